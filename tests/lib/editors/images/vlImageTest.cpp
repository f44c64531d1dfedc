// The image editor: where a picture is drawn, how a BLOB value becomes a
// picture (the graphic header, damaged and foreign bytes, metafiles), the
// context menu's item states, a bitmap pasted from the clipboard, the
// cleared graphic class through a form file, a picture typed into a real
// SQLite BLOB column and read back byte for byte, a damaged BLOB left as it
// is in the file, the scroll bars (when they show, the offset's limits, the
// real mouse on arrows, track and thumb) and the reference pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/images/vlImage.h"
#include "platform/classes/Streams.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/JPEG.h"
#include "platform/vcl/Menus.h"
#include "tests/lib/editors/FormFromText.h"
#include "tests/lib/editors/ScreenSheet.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;

namespace {

// The form in the text form format.
std::string FormToText(TForm* AForm) {
  TMemoryStream* out = New<TMemoryStream>();
  Finally freeOut([&] { Free(out); });
  out->WriteComponent(AForm);
  return ObjectBinaryToText(RawByteString(static_cast<const char*>(out->Memory()), size_t(out->Size())));
}

// A bitmap of the size, filled with AColor, with a black pixel at the top left.
TBitmap* MakeBitmap(Integer AWidth, Integer AHeight, TColor AColor) {
  TBitmap* b = New<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(AWidth, AHeight);
  b->Canvas()->Brush()->SetColor(AColor);
  b->Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
  b->Canvas()->SetPixels(0, 0, clBlack);
  return b;
}

// The saved bytes of a graphic.
AnsiString BytesOf(TGraphic* AGraphic) {
  TMemoryStream* s = New<TMemoryStream>();
  Finally freeStream([&] { Free(s); });
  AGraphic->SaveToStream(s);
  return AnsiString(static_cast<const char*>(s->Memory()), size_t(s->Size()));
}

AnsiString BitmapBytes(Integer AWidth, Integer AHeight, TColor AColor = clRed) {
  TBitmap* b = MakeBitmap(AWidth, AHeight, AColor);
  Finally freeBitmap([&] { Free(b); });
  return BytesOf(b);
}

// The 8-byte graphic header before ABytes.
AnsiString WithHeader(const AnsiString& ABytes) {
  const uint32_t n = uint32_t(ABytes.size());
  const char header[8] = {1, 0, 0, 1, char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF), char(n >> 24)};
  return AnsiString(header, 8) + ABytes;
}

// --- Geometry -------------------------------------------------------------------------------------------

TEST(ImageGeometryTest, TargetRectangles) {
  struct Case {
    const char* name;
    TSize picture;
    Boolean center, proportional, stretch;
    TPoint scroll;
    TRect expected;
  };
  const TRect area{0, 0, 200, 200};
  const Case cases[] = {
      {"wide, scaled down and centred", {400, 100}, true, true, false, {}, {0, 75, 200, 125}},
      {"tall, scaled down and centred", {100, 400}, true, true, false, {}, {75, 0, 125, 200}},
      {"small, centred, not scaled", {50, 20}, true, true, false, {}, {75, 90, 125, 110}},
      {"small, stretched proportionally", {50, 20}, true, true, true, {}, {0, 60, 200, 140}},
      {"stretched without proportion", {50, 20}, true, false, true, {}, {0, 0, 200, 200}},
      {"large without proportion: own size", {400, 100}, true, false, false, {}, {-100, 50, 300, 150}},
      {"not centred: the scroll offset moves it", {400, 300}, false, false, false, {30, 40}, {-30, -40, 370, 260}},
      {"not centred, scaled: top left", {400, 100}, false, true, false, {}, {0, 0, 200, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect r = TvlImageViewInfo::CalcPictureRect(area, c.picture, c.center, c.proportional, c.stretch, c.scroll);
    EXPECT_EQ(r, c.expected);
  }
}

// --- BLOB reading ----------------------------------------------------------------------------------------

TEST(ImageBlobTest, ValuesToPictures) {
  const AnsiString bmp = BitmapBytes(7, 5);
  struct Case {
    const char* name;
    Variant value;
    TGraphicClass cls;
    TvlPictureReadResult result;
    Integer width;
  };
  const Case cases[] = {
      {"Null", Null(), ClassOf<TBitmap>(), prrEmpty, 0},
      {"a number is no BLOB", Variant(12), ClassOf<TBitmap>(), prrEmpty, 0},
      {"empty bytes", Variant(AnsiString()), ClassOf<TBitmap>(), prrEmpty, 0},
      {"a header of size 0", Variant(WithHeader(AnsiString())), ClassOf<TBitmap>(), prrEmpty, 0},
      {"a bitmap", Variant(bmp), ClassOf<TBitmap>(), prrPicture, 7},
      {"a bitmap after the header", Variant(WithHeader(bmp)), ClassOf<TBitmap>(), prrPicture, 7},
      {"no class: the bitmap reads it", Variant(bmp), TGraphicClass(), prrPicture, 7},
      {"text is unreadable", Variant(AnsiString("not a picture at all")), ClassOf<TBitmap>(), prrUnreadable, 0},
      {"a cut bitmap is unreadable", Variant(bmp.substr(0, 40)), ClassOf<TBitmap>(), prrUnreadable, 0},
      {"a bitmap read as JPEG is unreadable", Variant(bmp), ClassOf<TJPEGImage>(), prrUnreadable, 0},
      {"a header before garbage", Variant(WithHeader(AnsiString("garbage!"))), ClassOf<TBitmap>(), prrUnreadable, 0},
      {"metafiles are refused", Variant(bmp), ClassOf<TMetafile>(), prrUnreadable, 0},
  };
  TPicture* picture = New<TPicture>();
  Finally freePicture([&] { Free(picture); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A picture from before is replaced whatever the outcome.
    TBitmap* before = MakeBitmap(3, 3, clBlue);
    picture->SetGraphic(before);
    Free(before);
    String reason;
    EXPECT_EQ(vlLoadPicture(picture, c.cls, c.value, &reason), c.result);
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(reason.empty(), c.result != prrUnreadable) << UTF16ToUTF8(reason);
  }
  String reason;
  vlLoadPicture(picture, ClassOf<TMetafile>(), Variant(bmp), &reason);
  EXPECT_EQ(reason, vlSImageMetafileNotSupported);
}

TEST(ImageBlobTest, SavedBytesReadBackTheSame) {
  TPicture* picture = New<TPicture>();
  Finally freePicture([&] { Free(picture); });
  const AnsiString bmp = BitmapBytes(9, 4);
  ASSERT_EQ(vlLoadPicture(picture, ClassOf<TBitmap>(), Variant(bmp)), prrPicture);
  const Variant saved = vlPictureToBlobValue(picture);
  EXPECT_EQ(saved.AsAnsiString(), bmp);
  String text;
  vlSavePicture(picture, text);
  ASSERT_EQ(text.size(), bmp.size());
  EXPECT_EQ(Byte(text[0]), Byte('B'));
  picture->SetGraphic(nullptr);
  EXPECT_TRUE(VarIsNull(vlPictureToBlobValue(picture)));
}

TEST(ImageBlobTest, GraphicClassesByName) {
  EXPECT_EQ(vlGetDefaultGraphicClass(), ClassOf<TBitmap>());
  EXPECT_EQ(vlGetGraphicClassByName(u"tjpegimage"), ClassOf<TJPEGImage>());
  EXPECT_EQ(vlGetGraphicClassByName(u"TIcon"), ClassOf<TIcon>());
  EXPECT_EQ(vlGetGraphicClassByName(u"TNoSuchGraphic"), nullptr);
  TvlImageProperties* p = New<TvlImageProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(p); });
  p->SetGraphicClassName(u"TJPEGImage");
  p->SetGraphicClassName(u"TUnknown");
  EXPECT_EQ(p->GraphicClass(), ClassOf<TJPEGImage>());
  p->SetGraphicClassName(u"");
  EXPECT_EQ(p->GraphicClass(), nullptr);
  // Pasting falls back to bitmaps.
  EXPECT_EQ(p->GetGraphicClass(nullptr, -1, true), ClassOf<TBitmap>());
  EXPECT_EQ(p->GetGraphicClass(nullptr, -1, false), nullptr);
}

// Grid cells decode a record's picture once and keep it until its bytes change.
TEST(ImageCellTest, CellPicturesAreDecodedOncePerValue) {
  TvlImageProperties* props = New<TvlImageProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(props); });
  TvlEditStyle* style = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false);
  Finally freeStyle([&] { Free(style); });
  auto* data = static_cast<TvlImageViewData*>(props->CreateViewData(style, true));
  Finally freeData([&] { Free(data); });
  auto* info = static_cast<TvlImageViewInfo*>(CreateFrom(props->GetViewInfoClass()));
  Finally freeInfo([&] { Free(info); });
  TObject* column = props;  // any object stands for the grid's item
  const Variant first{BitmapBytes(8, 8)}, second{BitmapBytes(5, 3)};
  data->InplaceEditParams.Position = TvlInplaceEditPosition{column, 3};
  data->EditValueToDrawValue(nullptr, first, info);
  TPicture* kept = info->Picture;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Width(), 8);
  data->EditValueToDrawValue(nullptr, first, info);
  EXPECT_EQ(info->Picture, kept);
  // Another record has its own picture; the first keeps its own.
  data->InplaceEditParams.Position = TvlInplaceEditPosition{column, 4};
  data->EditValueToDrawValue(nullptr, second, info);
  EXPECT_EQ(info->Picture->Width(), 5);
  data->InplaceEditParams.Position = TvlInplaceEditPosition{column, 3};
  data->EditValueToDrawValue(nullptr, first, info);
  EXPECT_EQ(info->Picture, kept);
  // New bytes in the record: decoded again.
  data->EditValueToDrawValue(nullptr, second, info);
  EXPECT_EQ(info->Picture->Width(), 5);
  // Damaged bytes in a cell: unreadable, with its reason.
  data->EditValueToDrawValue(nullptr, Variant(AnsiString("junk")), info);
  EXPECT_TRUE(info->Unreadable);
  EXPECT_FALSE(info->UnreadableReason.empty());
}

// A grid works out the view infos of all its visible cells before it paints
// them: the picture a cell shows stays alive while other cells are decoded,
// also when the kept pictures are let go (past the limit of kept cells, or
// after a change of the properties).
TEST(ImageCellTest, ShownCellPicturesOutliveTheKeptPictures) {
  TvlImageProperties* props = New<TvlImageProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(props); });
  TvlEditStyle* style = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false);
  Finally freeStyle([&] { Free(style); });
  auto* data = static_cast<TvlImageViewData*>(props->CreateViewData(style, true));
  Finally freeData([&] { Free(data); });
  auto* shown = static_cast<TvlImageViewInfo*>(CreateFrom(props->GetViewInfoClass()));
  Finally freeShown([&] { Free(shown); });
  auto* other = static_cast<TvlImageViewInfo*>(CreateFrom(props->GetViewInfoClass()));
  Finally freeOther([&] { Free(other); });
  TObject* column = props;
  const Variant first{BitmapBytes(8, 8)}, second{BitmapBytes(2, 2)};
  data->InplaceEditParams.Position = TvlInplaceEditPosition{column, 0};
  data->EditValueToDrawValue(nullptr, first, shown);
  ASSERT_NE(shown->Picture, nullptr);
  // Far more cells than are kept.
  for (Integer record = 1; record <= 5000; ++record) {
    data->InplaceEditParams.Position = TvlInplaceEditPosition{column, record};
    data->EditValueToDrawValue(nullptr, second, other);
  }
  EXPECT_EQ(shown->Picture->Width(), 8);
  // A changed transparency lets every kept picture go.
  data->InplaceEditParams.Position = TvlInplaceEditPosition{column, 1};
  data->EditValueToDrawValue(nullptr, second, other);
  props->SetGraphicTransparency(gtOpaque);
  EXPECT_EQ(shown->Picture->Width(), 8);
  EXPECT_EQ(other->Picture->Width(), 2);
}

// --- The editor --------------------------------------------------------------------------------------------

class ImageEditTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Edit = Add<TvlImage>(10, 10, 200, 200);
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    Clipboard()->Clear();
    ControlFixture::TearDown();
  }
  void PutBitmapOnClipboard(Integer AWidth, Integer AHeight) {
    TBitmap* b = MakeBitmap(AWidth, AHeight, clLime);
    Finally freeBitmap([&] { Free(b); });
    Clipboard()->Assign(b);
  }
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
  TvlImage* Edit{};
};

TEST_F(ImageEditTest, DamagedBytesAreShownUnreadableAndKept) {
  const Variant damaged{AnsiString("BM\x10\x00 this is not really a bitmap")};
  Edit->SetEditValue(damaged);
  EXPECT_TRUE(Edit->IsPictureUnreadable());
  EXPECT_FALSE(Edit->UnreadableReason().empty());
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), damaged.AsAnsiString());
  EXPECT_FALSE(Edit->EditModified());
  // Validating and posting keep the bytes as they came.
  EXPECT_TRUE(Edit->ValidateEdit(false));
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), damaged.AsAnsiString());
  // A pasted picture replaces them.
  PutBitmapOnClipboard(6, 4);
  Key('V', VK_CONTROL);
  EXPECT_FALSE(Edit->IsPictureUnreadable());
  EXPECT_EQ(Edit->Picture()->Width(), 6);
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), BytesOf(Edit->Picture()->Graphic()));
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
}

TEST_F(ImageEditTest, PastedBitmapFromTheClipboard) {
  PutBitmapOnClipboard(12, 8);
  Key(VK_INSERT, VK_SHIFT);
  ASSERT_TRUE(Is<TBitmap>(Edit->Picture()->Graphic()));
  EXPECT_EQ(Edit->Picture()->Width(), 12);
  EXPECT_EQ(Edit->Picture()->Height(), 8);
  // Copy and delete, then paste the copy back.
  Key('C', VK_CONTROL);
  Edit->RunCommand(3);
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  Key('V', VK_CONTROL);
  EXPECT_EQ(Edit->Picture()->Width(), 12);
  // A JPEG editor turns the pasted bitmap into a JPEG picture.
  Edit->Properties()->SetGraphicClassName(u"TJPEGImage");
  Key('X', VK_CONTROL);
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  Key('V', VK_CONTROL);
  ASSERT_TRUE(Is<TJPEGImage>(Edit->Picture()->Graphic()));
  EXPECT_EQ(Edit->Picture()->Width(), 12);
  const AnsiString bytes = Edit->EditValue().AsAnsiString();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(Byte(bytes[0]), 0xFF);
  EXPECT_EQ(Byte(bytes[1]), 0xD8);
}

TEST_F(ImageEditTest, MenuItemStates) {
  // Items: Cut, Copy, Paste, Delete, -, Load, Save As, -, Custom.
  struct Case {
    const char* name;
    Boolean picture, readOnly, clipboard;
    const char* graphicClass;
    const char* enabled;  // one flag per item, separators "-"
  };
  const Case cases[] = {
      {"empty, writable, nothing to paste", false, false, false, "TBitmap", "0000-10-?"},
      {"empty, writable, a bitmap to paste", false, false, true, "TBitmap", "0010-10-?"},
      {"a picture, writable", true, false, true, "TBitmap", "1111-11-?"},
      {"a picture, read-only", true, true, true, "TBitmap", "0100-01-?"},
      {"icons are neither cut, copied nor pasted", true, false, true, "TIcon", "0001-11-?"},
  };
  const AnsiString bmp = BitmapBytes(5, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->Properties()->SetGraphicClassName(UTF8ToUTF16(c.graphicClass));
    Edit->Properties()->SetReadOnly(c.readOnly);
    Edit->SetEditValue(c.picture ? Variant(bmp) : Null());
    if (c.picture && std::string(c.graphicClass) == "TIcon") {
      // Icons hold their own picture; a bitmap stands in.
      TBitmap* b = MakeBitmap(5, 5, clRed);
      Edit->Picture()->SetGraphic(b);
      Free(b);
    }
    if (c.clipboard) PutBitmapOnClipboard(3, 3);
    else Clipboard()->Clear();
    Edit->PrepareEditPopupMenu();
    TMenuItem* items = Edit->EditPopupMenu()->Items();
    ASSERT_EQ(items->Count(), 9);
    for (Integer i = 0; i < 9; ++i) {
      const char flag = c.enabled[i];
      if (flag == '-' || flag == '?') continue;
      EXPECT_EQ(items->Items(i)->Enabled(), flag == '1') << "item " << i;
    }
  }
}

TEST_F(ImageEditTest, MenuItemVisibility) {
  Edit->PrepareEditPopupMenu();
  TMenuItem* items = Edit->EditPopupMenu()->Items();
  auto visible = [&] {
    std::string s;
    for (Integer i = 0; i < items->Count(); ++i) s += items->Items(i)->Visible() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(visible(), "111111100");
  Edit->Properties()->PopupMenuLayout()->SetMenuItems(TvlPopupMenuItems{pmiCustom});
  Edit->Properties()->PopupMenuLayout()->SetCustomMenuItemCaption(u"Tara");
  Edit->PrepareEditPopupMenu();
  EXPECT_EQ(visible(), "000000011");
  EXPECT_EQ(items->Items(8)->Caption(), u"Tara");
  Edit->Properties()->PopupMenuLayout()->SetMenuItems(TvlPopupMenuItems{pmiCopy, pmiSave});
  Edit->PrepareEditPopupMenu();
  EXPECT_EQ(visible(), "010010100");
  // The custom command runs the properties' handler.
  struct TCounter : TObject {
    int N = 0;
    void Click(TObject*) { ++N; }
  } counter;
  Edit->Properties()->SetOnCustomClick(TNotifyEvent(&counter, &TCounter::Click));
  Edit->RunCommand(6);
  EXPECT_EQ(counter.N, 1);
}

TEST_F(ImageEditTest, LoadingAFileAndRefusingMetafiles) {
  const std::string dir = testing_support::MakeTempDir("imageedit");
  const String bmpFile = UTF8ToUTF16(dir + "/picture.bmp");
  TBitmap* b = MakeBitmap(11, 3, clYellow);
  b->SaveToFile(bmpFile);
  Free(b);
  Edit->LoadPictureFromFile(bmpFile);
  EXPECT_EQ(Edit->Picture()->Width(), 11);
  // A metafile file: a clear error, the picture stays.
  const String wmfFile = UTF8ToUTF16(dir + "/picture.wmf");
  {
    TFileStream* f = New<TFileStream>(wmfFile, fmCreate);
    const Byte placeable[22] = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 0x60, 0};
    f->WriteBuffer(placeable, 22);
    Free(f);
  }
  try {
    Edit->LoadPictureFromFile(wmfFile);
    ADD_FAILURE() << "a metafile was loaded";
  } catch (const EInvalidGraphic& E) {
    EXPECT_EQ(E.Message(), vlSImageMetafileNotSupported);
  }
  EXPECT_EQ(Edit->Picture()->Width(), 11);
}

TEST_F(ImageEditTest, ClearedGraphicClassSurvivesTheFormFile) {
  Edit->Properties()->SetGraphicClassName(u"");
  static_cast<TComponent*>(Edit)->SetName(u"Image1");
  const std::string text = FormToText(Form);
  EXPECT_NE(text.find("IsGraphicClassNameEmpty = True"), std::string::npos) << text;
  TForm* copy = NewFormFromText(text);
  Finally freeCopy([&] { Free(copy); });
  auto* image = dynamic_cast<TvlImage*>(copy->FindComponent(u"Image1"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Properties()->GraphicClass(), nullptr);
  // The default class is not written at all.
  Edit->Properties()->SetGraphicClassName(u"TBitmap");
  const std::string plain = FormToText(Form);
  EXPECT_EQ(plain.find("GraphicClassName"), std::string::npos);
  EXPECT_EQ(plain.find("IsGraphicClassNameEmpty"), std::string::npos);
}

// A picture pasted into the editor lands in a real SQLite BLOB column byte
// for byte; a damaged BLOB shown by the editor goes back unchanged.
TEST_F(ImageEditTest, PicturesInASQLiteBlobColumn) {
  const std::string file = testing_support::MakeTempDir("imageblob") + "/pictures.db";
  std::unique_ptr<TComponent, TObjectFree> owner{New<TComponent>(nullptr)};
  auto* conn = New<TADOConnection>(owner.get());
  conn->SetLoginPrompt(false);
  // The program's database file, with a picture table beside its log.
  CreateLogDatabase(UTF8ToUTF16(file));
  conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(file)));
  conn->Execute(u"create table pictures (id integer primary key, picture blob)");
  conn->Execute(u"insert into pictures (id, picture) values (1, null)");
  conn->Execute(u"insert into pictures (id, picture) values (2, x'424d0000dead00beef')");
  auto* set = New<TADODataSet>(owner.get());
  set->SetConnection(conn);
  set->SetCursorType(ctStatic);
  set->SetCommandText(u"select * from pictures order by id");
  set->Open();
  // Row 1: a pasted bitmap.
  Edit->SetEditValue(set->FieldByName(u"picture")->Value());
  PutBitmapOnClipboard(17, 9);
  Key('V', VK_CONTROL);
  ASSERT_TRUE(Edit->ValidateEdit(false));
  const AnsiString pasted = Edit->EditValue().AsAnsiString();
  set->Edit();
  set->FieldByName(u"picture")->SetValue(Edit->EditValue());
  set->Post();
  // Row 2: damaged bytes shown, then written back as the editor holds them.
  set->Next();
  const AnsiString damaged = set->FieldByName(u"picture")->Value().AsAnsiString();
  Edit->SetEditValue(set->FieldByName(u"picture")->Value());
  EXPECT_TRUE(Edit->IsPictureUnreadable());
  set->Edit();
  set->FieldByName(u"picture")->SetValue(Edit->EditValue());
  set->Post();
  set->Close();

  auto* check = New<TADODataSet>(owner.get());
  check->SetConnection(conn);
  check->SetCursorType(ctStatic);
  check->SetCommandText(u"select hex(picture) as h, picture from pictures order by id");
  check->Open();
  EXPECT_EQ(check->FieldByName(u"picture")->Value().AsAnsiString(), pasted);
  TPicture* back = New<TPicture>();
  Finally freeBack([&] { Free(back); });
  ASSERT_EQ(vlLoadPicture(back, ClassOf<TBitmap>(), check->FieldByName(u"picture")->Value()), prrPicture);
  EXPECT_EQ(back->Width(), 17);
  check->Next();
  EXPECT_EQ(UTF16ToUTF8(check->FieldByName(u"h")->AsString()), "424D0000DEAD00BEEF");
  EXPECT_EQ(check->FieldByName(u"picture")->Value().AsAnsiString(), damaged);
  check->Close();
}

// Damaged pictures of every format in a BLOB column: whole, cut short at
// several lengths, behind a graphic header, and a bitmap whose header claims
// a huge size. Each is shown (a picture or unreadable, never a crash), painted,
// validated and written back; the file keeps every byte as it was.
TEST_F(ImageEditTest, TruncatedPicturesInASQLiteBlobColumn) {
  TBitmap* source = MakeBitmap(16, 12, clBlue);
  Finally freeSource([&] { Free(source); });
  TJPEGImage* jpeg = New<TJPEGImage>();
  Finally freeJpeg([&] { Free(jpeg); });
  jpeg->Assign(source);
  struct Format {
    const char* name;
    AnsiString bytes;
  };
  std::vector<Format> formats = {{"TBitmap", BytesOf(source)}, {"TJPEGImage", BytesOf(jpeg)}};
  if (TGraphicClass png = vlGetGraphicClassByName(u"TnbPNGImage")) {
    TGraphic* g = CreateFrom(png, &TGraphic::Create);
    Finally freePng([&] { Free(g); });
    g->Assign(source);
    formats.push_back({"TnbPNGImage", BytesOf(g)});
  }
  // A bitmap file header and info header for 100000 x 100000 pixels, 24 bits, and no pixels.
  AnsiString huge("BM", 2);
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) huge.push_back(char(v >> (8 * i) & 0xFF)); };
  auto put16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) huge.push_back(char(v >> (8 * i) & 0xFF)); };
  put32(54); put32(0); put32(54); put32(40); put32(100000); put32(100000); put16(1); put16(24);
  put32(0); put32(0); put32(0); put32(0); put32(0); put32(0);

  const std::string file = testing_support::MakeTempDir("imagecut") + "/pictures.db";
  std::unique_ptr<TComponent, TObjectFree> owner{New<TComponent>(nullptr)};
  auto* conn = New<TADOConnection>(owner.get());
  conn->SetLoginPrompt(false);
  CreateLogDatabase(UTF8ToUTF16(file));
  conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(file)));
  conn->Execute(u"create table pictures (id integer primary key, kind text, picture blob)");
  auto* set = New<TADODataSet>(owner.get());
  set->SetConnection(conn);
  set->SetCursorType(ctStatic);
  set->SetCommandText(u"select * from pictures order by id");
  set->Open();
  std::vector<std::pair<std::string, AnsiString>> rows;
  for (const Format& f : formats) {
    const size_t n = f.bytes.size();
    for (size_t cut : {n, size_t(1), size_t(8), size_t(20), n / 2, n - 1}) {
      rows.push_back({f.name, f.bytes.substr(0, cut)});
      rows.push_back({f.name, WithHeader(f.bytes.substr(0, cut))});
    }
  }
  rows.push_back({"TBitmap", huge});
  for (const auto& [kind, bytes] : rows) {
    set->Append();
    set->FieldByName(u"kind")->SetValue(Variant(UTF8ToUTF16(kind)));
    set->FieldByName(u"picture")->SetValue(Variant(bytes));
    set->Post();
  }
  set->First();
  Integer shown = 0, unreadable = 0;
  while (!set->Eof()) {
    SCOPED_TRACE(set->RecNo());
    Edit->Properties()->SetGraphicClassName(set->FieldByName(u"kind")->AsString());
    const AnsiString stored = set->FieldByName(u"picture")->Value().AsAnsiString();
    Edit->SetEditValue(set->FieldByName(u"picture")->Value());
    if (Edit->IsPictureUnreadable()) {
      ++unreadable;
      EXPECT_FALSE(Edit->UnreadableReason().empty());
    } else if (!Edit->Picture()->Graphic() || Edit->Picture()->Graphic()->Empty()) {
      ADD_FAILURE() << "bytes shown as an empty picture";
    } else {
      ++shown;
    }
    Edit->Repaint();
    Pump();
    EXPECT_TRUE(Edit->ValidateEdit(false));
    EXPECT_EQ(Edit->EditValue().AsAnsiString(), stored);
    set->Edit();
    set->FieldByName(u"picture")->SetValue(Edit->EditValue());
    set->Post();
    set->Next();
  }
  // The whole pictures (and those behind a header) are shown.
  EXPECT_GE(shown, Integer(2 * formats.size()));
  EXPECT_GT(unreadable, 0);
  set->Close();
  auto* check = New<TADODataSet>(owner.get());
  check->SetConnection(conn);
  check->SetCursorType(ctStatic);
  check->SetCommandText(u"select picture from pictures order by id");
  check->Open();
  for (const auto& row : rows) {
    EXPECT_EQ(check->FieldByName(u"picture")->Value().AsAnsiString(), row.second);
    check->Next();
  }
  check->Close();
}

// A metafile class refuses its bytes; the clipboard's unsupported contents
// (text, a picture of an unknown kind) paste nothing and keep the picture.
TEST_F(ImageEditTest, MetafilesAndUnsupportedClipboardContents) {
  Edit->Properties()->SetGraphicClassName(u"TMetafile");
  const Variant bytes{BitmapBytes(4, 4)};
  Edit->SetEditValue(bytes);
  EXPECT_TRUE(Edit->IsPictureUnreadable());
  EXPECT_EQ(Edit->UnreadableReason(), String(vlSImageMetafileNotSupported));
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), bytes.AsAnsiString());
  PutBitmapOnClipboard(3, 3);
  EXPECT_FALSE(Edit->CanPasteFromClipboard());
  Key('V', VK_CONTROL);
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), bytes.AsAnsiString());

  Edit->Properties()->SetGraphicClassName(u"TBitmap");
  Edit->SetEditValue(bytes);
  ASSERT_FALSE(Edit->IsPictureUnreadable());
  // Text only.
  Clipboard()->Clear();
  ASSERT_TRUE(OpenClipboard(nullptr));
  const char16_t text[] = u"not a picture";
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
  std::memcpy(GlobalLock(g), text, sizeof(text));
  GlobalUnlock(g);
  SetClipboardData(CF_UNICODETEXT, g);
  CloseClipboard();
  EXPECT_FALSE(Edit->CanPasteFromClipboard());
  Key('V', VK_CONTROL);
  Key(VK_INSERT, VK_SHIFT);
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), bytes.AsAnsiString());
  EXPECT_FALSE(Edit->EditModified());
  // A picture of an unknown kind under the picture format (which a PNG
  // editor takes): a clear error, the picture kept.
  if (!vlGetGraphicClassByName(u"TnbPNGImage")) return;
  Edit->Properties()->SetGraphicClassName(u"TnbPNGImage");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char unknown[] = "\x08TUnknown\x01\x02\x03";
  g = GlobalAlloc(GMEM_MOVEABLE, sizeof(unknown) - 1);
  std::memcpy(GlobalLock(g), unknown, sizeof(unknown) - 1);
  GlobalUnlock(g);
  SetClipboardData(CF_PICTURE(), g);
  CloseClipboard();
  ASSERT_TRUE(Edit->CanPasteFromClipboard());
  EXPECT_THROW(Edit->PasteFromClipboard(), EInvalidGraphic);
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), bytes.AsAnsiString());
}

// 400 x 100 in the editor: scaled to 200 x 50 in a 200 x 200 client area,
// vertically centred; a small picture centred unscaled; the caption without
// a picture; an unreadable value.
TEST_F(ImageEditTest, ReferencePicture) {
  Form->SetBounds(100, 100, 460, 260);
  Edit->SetBounds(10, 10, 202, 202);
  Edit->Properties()->SetShowFocusRect(false);
  TvlImage* small = Add<TvlImage>(230, 10, 202, 82);
  small->Properties()->SetShowFocusRect(false);
  TvlImage* caption = Add<TvlImage>(230, 100, 202, 52);
  caption->Properties()->SetCaption(u"No picture");
  caption->Properties()->SetShowFocusRect(false);
  TvlImage* broken = Add<TvlImage>(230, 160, 202, 52);
  broken->Properties()->SetShowFocusRect(false);
  broken->SetEditValue(Variant(AnsiString("damaged")));
  EXPECT_TRUE(broken->IsPictureUnreadable());
  // A wide picture: blue with a red band at the left and a black pixel.
  TBitmap* wide = MakeBitmap(400, 100, clBlue);
  wide->Canvas()->Brush()->SetColor(clRed);
  wide->Canvas()->FillRect(TRect{0, 0, 40, 100});
  Edit->Picture()->SetGraphic(wide);
  Free(wide);
  TBitmap* tiny = MakeBitmap(30, 20, clGreen);
  small->Picture()->SetGraphic(tiny);
  Free(tiny);
  Display.MouseMove(1270, 1010);
  Pump();
  EXPECT_TRUE(broken->ViewInfo()->Unreadable);
  EXPECT_TRUE(broken->IsPictureUnreadable());
  // The client area is 200 x 200 inside the 1-pixel border: the picture
  // fills its rows 75 to 124.
  const TRect client = Edit->ClientBounds();
  ASSERT_EQ(client.Width(), 200);
  ASSERT_EQ(client.Height(), 200);
  editors_test::TScreenSheet sheet(202, 202, 2, 1);
  sheet.Put(Display, Edit, 0, 0);
  sheet.PutArea(Display, small->ClientToScreen(TPoint{0, 0}), 1, 0);
  sheet.Expect("image-edit");
}

// --- Scrolling ---------------------------------------------------------------------------------------------

// The editor with a client area of 200 x 200 drawing its picture at its own
// size from the top left, where a picture larger than the area scrolls.
class ImageScrollTest : public ImageEditTest {
 protected:
  void SetUp() override {
    ImageEditTest::SetUp();
    Edit->SetBounds(10, 10, 202, 202);
    Edit->Properties()->SetCenter(false);
    Edit->Properties()->SetProportional(false);
    Edit->Properties()->SetShowFocusRect(false);
    Pump();
  }
  void Show(TvlImage* AEdit, Integer AWidth, Integer AHeight) {
    TBitmap* b = MakeBitmap(AWidth, AHeight, clBlue);
    Finally freeBitmap([&] { Free(b); });
    AEdit->Picture()->SetGraphic(b);
    Pump();
  }
  static Boolean Shown(TvlScrollBar* ABar) { return ABar && ABar->Visible(); }
  const Integer BarW = GetSystemMetrics(SM_CXVSCROLL);
  const Integer BarH = GetSystemMetrics(SM_CYHSCROLL);
};

// Bars only where the picture is larger than the area left beside the other
// bar, and none while the picture is centred, stretched or proportional.
TEST_F(ImageScrollTest, TheBarsFollowThePictureAndTheSettings) {
  struct Case {
    const char* name;
    TSize picture;
    Boolean center, stretch, proportional, autoSize;
    Boolean h, v;
  };
  const Case cases[] = {
      {"fits", {150, 150}, false, false, false, false, false, false},
      {"as large as the area", {200, 200}, false, false, false, false, false, false},
      {"wider", {400, 100}, false, false, false, false, true, false},
      {"higher", {100, 400}, false, false, false, false, false, true},
      {"wider; the horizontal bar leaves too little height", {400, 200 - BarH / 2}, false, false, false, false, true, true},
      {"larger both ways", {400, 300}, false, false, false, false, true, true},
      {"centred", {400, 300}, true, false, false, false, false, false},
      {"stretched", {400, 300}, false, true, false, false, false, false},
      {"proportional: scaled down to fit", {400, 300}, false, false, true, false, false, false},
      {"auto-sized", {400, 300}, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->SetAutoSize(false);
    Edit->SetBounds(10, 10, 202, 202);
    Edit->Properties()->SetCenter(c.center);
    Edit->Properties()->SetStretch(c.stretch);
    Edit->Properties()->SetProportional(c.proportional);
    Show(Edit, c.picture.Width, c.picture.Height);
    Edit->SetAutoSize(c.autoSize);
    Pump();
    EXPECT_EQ(Shown(Edit->HScrollBar()), c.h);
    EXPECT_EQ(Shown(Edit->VScrollBar()), c.v);
    // The bars take their room from the client area.
    if (!c.autoSize) {
      EXPECT_EQ(Edit->ClientBounds().Width(), 200 - (c.v ? BarW : 0));
      EXPECT_EQ(Edit->ClientBounds().Height(), 200 - (c.h ? BarH : 0));
    }
    // Only a way with a bar scrolls, up to picture size - client size.
    Edit->ScrollTo(30, 30);
    const TRect client = Edit->ClientBounds();
    const TPoint expected{c.h ? std::min(30, c.picture.Width - client.Width()) : 0,
                          c.v ? std::min(30, c.picture.Height - client.Height()) : 0};
    EXPECT_EQ(Edit->ScrollOffset(), expected);
    EXPECT_EQ(Edit->ViewInfo()->TopLeft, expected);
  }
  // An editor grown past its picture loses its bars and its offset.
  Edit->SetAutoSize(false);
  Edit->SetBounds(10, 10, 202, 202);
  Edit->Properties()->SetCenter(false);
  Edit->Properties()->SetStretch(false);
  Edit->Properties()->SetProportional(false);
  Show(Edit, 400, 300);
  Edit->ScrollTo(100, 100);
  EXPECT_EQ(Edit->ScrollOffset(), (TPoint{100, 100}));
  Edit->SetBounds(10, 10, 452, 352);
  Pump();
  EXPECT_FALSE(Shown(Edit->HScrollBar()));
  EXPECT_FALSE(Shown(Edit->VScrollBar()));
  EXPECT_EQ(Edit->ScrollOffset(), TPoint{});
}

// The offset stays within 0 .. picture size - client size, and the bars
// stand where it is.
TEST_F(ImageScrollTest, OffsetsAreLimitedToThePicture) {
  Show(Edit, 400, 300);
  const Integer cw = 200 - BarW, ch = 200 - BarH;
  struct Case {
    const char* name;
    TPoint asked, expected;
  };
  const Case cases[] = {
      {"inside", {50, 40}, {50, 40}},
      {"before the start", {-5, -7}, {0, 0}},
      {"past the end", {10000, 10000}, {400 - cw, 300 - ch}},
      {"at the end exactly", {400 - cw, 300 - ch}, {400 - cw, 300 - ch}},
      {"one past the end", {401 - cw, 301 - ch}, {400 - cw, 300 - ch}},
      {"one way only", {-1, 100}, {0, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->ScrollTo(c.asked.X, c.asked.Y);
    EXPECT_EQ(Edit->ScrollOffset(), c.expected);
    EXPECT_EQ(Edit->HScrollBar()->Position(), c.expected.X);
    EXPECT_EQ(Edit->VScrollBar()->Position(), c.expected.Y);
  }
  // The bars' ranges: 0 .. size - 1 in pages of the client size, 8-pixel lines.
  EXPECT_EQ(Edit->HScrollBar()->Max(), 399);
  EXPECT_EQ(Edit->HScrollBar()->PageSize(), cw);
  EXPECT_EQ(Edit->VScrollBar()->Max(), 299);
  EXPECT_EQ(Edit->VScrollBar()->PageSize(), ch);
  // Another picture starts at the top left again.
  Show(Edit, 500, 500);
  EXPECT_EQ(Edit->ScrollOffset(), TPoint{});
  EXPECT_EQ(Edit->HScrollBar()->Position(), 0);
  EXPECT_EQ(Edit->VScrollBar()->Max(), 499);
}

// The user scrolls with the mouse: the arrows by 8 pixels, the track by a
// page, the thumb where it is dragged; the picture follows the bars.
TEST_F(ImageScrollTest, TheMouseScrollsThePicture) {
  Show(Edit, 400, 300);
  TvlScrollBar* h = Edit->HScrollBar();
  TvlScrollBar* v = Edit->VScrollBar();
  ASSERT_TRUE(Shown(h));
  ASSERT_TRUE(Shown(v));
  const Integer cw = 200 - BarW, ch = 200 - BarH;
  struct Case {
    const char* name;
    TvlScrollBar* bar;
    TPoint at;  // in the bar
    TPoint expected;
  };
  const Case clicks[] = {
      {"right arrow", h, {h->Width() - 3, h->Height() / 2}, {8, 0}},
      {"right arrow again", h, {h->Width() - 3, h->Height() / 2}, {16, 0}},
      {"down arrow", v, {v->Width() / 2, v->Height() - 3}, {16, 8}},
      {"left arrow", h, {3, h->Height() / 2}, {8, 8}},
      {"the track right of the thumb: a page", h, {h->Width() - h->Height() - 3, h->Height() / 2}, {8 + cw, 8}},
      {"the track below the thumb: a page, up to the end", v, {v->Width() / 2, v->Height() - v->Width() - 3},
       {8 + cw, 300 - ch}},
      {"up arrow", v, {v->Width() / 2, 3}, {8 + cw, 300 - ch - 8}},
  };
  for (const Case& c : clicks) {
    SCOPED_TRACE(c.name);
    ClickAt(c.bar, c.at.X, c.at.Y);
    EXPECT_EQ(Edit->ScrollOffset(), c.expected);
    EXPECT_EQ(Edit->ViewInfo()->TopLeft, c.expected);
    EXPECT_EQ(h->Position(), c.expected.X);
    EXPECT_EQ(v->Position(), c.expected.Y);
  }
  // Dragging the horizontal thumb to the left end and the vertical one
  // down by 40 pixels: the picture follows while the thumb moves.
  auto drag = [&](TvlScrollBar* ABar, TPoint AFrom, TPoint ATo) {
    const TPoint from = ABar->ClientToScreen(AFrom), to = ABar->ClientToScreen(ATo);
    Display.MouseDown(from.X, from.Y);
    Pump();
    Display.MouseMove((from.X + to.X) / 2, (from.Y + to.Y) / 2);
    Pump();
    Display.MouseMove(to.X, to.Y);
    Pump();
    const TPoint during = Edit->ScrollOffset();
    Display.MouseUp(to.X, to.Y);
    Pump();
    return during;
  };
  // The horizontal thumb stands at 8 + cw of 400 along the track between the arrows.
  const Integer hTrack = h->Width() - 2 * h->Height();
  const Integer hThumbX = h->Height() + Integer((Int64(8 + cw) * hTrack) / 400) + 4;
  TPoint during = drag(h, {hThumbX, h->Height() / 2}, {h->Height() + 1, h->Height() / 2});
  EXPECT_EQ(during.X, 0);
  EXPECT_EQ(Edit->ScrollOffset().X, 0);
  EXPECT_EQ(h->Position(), 0);
  // The vertical thumb from the top.
  Edit->ScrollTo(0, 0);
  EXPECT_EQ(v->Position(), 0);
  during = drag(v, {v->Width() / 2, v->Width() + 4}, {v->Width() / 2, v->Width() + 44});
  EXPECT_GT(during.Y, 0);
  EXPECT_GT(Edit->ScrollOffset().Y, 8);
  EXPECT_EQ(Edit->ScrollOffset().Y, v->Position());
  EXPECT_EQ(Edit->ViewInfo()->TopLeft.Y, v->Position());
  EXPECT_EQ(Edit->ScrollOffset().X, 0);
}

// A picture scrolled to (60, 50) with both bars, in two looks: the red band
// at the left has gone, the yellow square at (100, 80) of the picture stands
// at (40, 30) of the client area, the grid lines every 50 pixels of the
// picture at 40, 90 and 140 across and at 0, 50, 100 and 150 down.
TEST_F(ImageScrollTest, ReferencePicture) {
  Form->SetBounds(100, 100, 460, 260);
  TvlImage* flat = Add<TvlImage>(230, 10, 202, 202);
  flat->Properties()->SetCenter(false);
  flat->Properties()->SetProportional(false);
  flat->Properties()->SetShowFocusRect(false);
  Edit->Style()->LookAndFeel()->SetNativeStyle(false);
  Edit->Style()->LookAndFeel()->SetKind(lfStandard);
  flat->Style()->LookAndFeel()->SetNativeStyle(false);
  flat->Style()->LookAndFeel()->SetKind(lfUltraFlat);
  TBitmap* b = MakeBitmap(400, 300, clBlue);
  Finally freeBitmap([&] { Free(b); });
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect{0, 0, 40, 300});
  c->Brush()->SetColor(clYellow);
  c->FillRect(TRect{100, 80, 140, 120});
  c->Brush()->SetColor(clWhite);
  for (Integer x = 0; x < 400; x += 50) c->FillRect(TRect{x, 0, x + 1, 300});
  for (Integer y = 0; y < 300; y += 50) c->FillRect(TRect{0, y, 400, y + 1});
  for (TvlImage* e : {Edit, flat}) {
    e->Picture()->SetGraphic(b);
    e->ScrollTo(60, 50);
  }
  Display.MouseMove(1270, 1010);
  Pump();
  for (TvlImage* e : {Edit, flat}) {
    EXPECT_EQ(e->ScrollOffset(), (TPoint{60, 50}));
    EXPECT_TRUE(Shown(e->HScrollBar()));
    EXPECT_TRUE(Shown(e->VScrollBar()));
  }
  editors_test::TScreenSheet sheet(202, 202, 2, 1);
  sheet.Put(Display, Edit, 0, 0);
  sheet.Put(Display, flat, 1, 0);
  sheet.Expect("image-scrolled");
}


// --- Driven as a user -----------------------------------------------------------------------------------------

// A picture whose every 8 x 8 block has a colour of its own: the colour at a
// point of the client area tells which point of the picture is drawn there.
TColor BlockColour(Integer AX, Integer AY) { return TColor(RGB(Byte(AX / 8 * 5), Byte(AY / 8 * 5), 100)); }
TBitmap* MakeBlockBitmap(Integer AWidth, Integer AHeight) {
  TBitmap* b = New<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(AWidth, AHeight);
  for (Integer y = 0; y < AHeight; y += 8)
    for (Integer x = 0; x < AWidth; x += 8) {
      b->Canvas()->Brush()->SetColor(BlockColour(x, y));
      b->Canvas()->FillRect(TRect{x, y, x + 8, y + 8});
    }
  return b;
}

// Answers the image editor's context menu as it shows (its OnPopup) and
// the next modal dialog as it becomes the active form, with keys the menu's
// or the dialog's loop then reads.
class TUserAnswers : public TObject {
  CL_CLASS(TUserAnswers, TObject)
 public:
  void Start(TvlImage* AEdit) {
    AEdit->PrepareEditPopupMenu();
    AEdit->EditPopupMenu()->SetOnPopup(TNotifyEvent(this, &TUserAnswers::MenuShows));
    Screen->SetOnActiveFormChange(TNotifyEvent(this, &TUserAnswers::ActiveFormChanged));
    FWnd = AllocateHWnd(TWndMethod(this, &TUserAnswers::WndProc));
  }
  void Destroy() override {
    Screen->SetOnActiveFormChange(TNotifyEvent());
    if (FWnd) DeallocateHWnd(FWnd);
    inherited::Destroy();
  }
  std::vector<std::function<void()>> Menu, Dialog;
  Integer Ran = 0;

 private:
  void MenuShows(TObject*) { RunNext(Menu); }
  // The dialog is answered from inside its loop, once it has shown.
  void ActiveFormChanged(TObject*) {
    TForm* f = Screen->ActiveForm();
    if (f && f->FormState().Contains(fsModal) && !Dialog.empty()) PostMessageW(FWnd, WM_USER, 0, 0);
  }
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_USER)
      RunNext(Dialog);
    else
      Message.Result = DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
  }
  void RunNext(std::vector<std::function<void()>>& ASteps) {
    if (ASteps.empty()) return;
    std::function<void()> step = std::move(ASteps.front());
    ASteps.erase(ASteps.begin());
    ++Ran;
    step();
  }
  HWND FWnd{};
};
CL_IMPLEMENT_CLASS(TUserAnswers)

// The picture is where the scroll offset says: client points show the
// picture's points moved by the offset, and the bars stand at the offset.
class ImageDrivenTest : public ImageScrollTest {
 protected:
  void SetUp() override {
    ImageScrollTest::SetUp();
    Form->SetBounds(100, 100, 600, 450);
    Pump();
  }
  void ShowBlocks(Integer AWidth, Integer AHeight) {
    TBitmap* b = MakeBlockBitmap(AWidth, AHeight);
    Finally freeBitmap([&] { Free(b); });
    Edit->Picture()->SetGraphic(b);
    Pump();
  }
  TColor ScreenAt(TPoint AClient) {
    const TRect client = Edit->ClientBounds();
    const TPoint p = Edit->ClientToScreen(TPoint{client.Left + AClient.X, client.Top + AClient.Y});
    Display.Compose();
    return TColor(Display.Pixel(p.X, p.Y));
  }
  // The client area's corners and centre show the picture at the offset.
  void ExpectDrawnAtTheOffset(Integer APictureWidth, Integer APictureHeight) {
    const TRect client = Edit->ClientBounds();
    const TPoint off = Edit->ScrollOffset();
    EXPECT_EQ(Edit->ViewInfo()->TopLeft, off);
    EXPECT_LE(off.X + client.Width(), std::max(APictureWidth, client.Width()));
    EXPECT_LE(off.Y + client.Height(), std::max(APictureHeight, client.Height()));
    if (Shown(Edit->HScrollBar())) EXPECT_EQ(Edit->HScrollBar()->Position(), off.X);
    if (Shown(Edit->VScrollBar())) EXPECT_EQ(Edit->VScrollBar()->Position(), off.Y);
    const Integer w = std::min(client.Width(), APictureWidth), h = std::min(client.Height(), APictureHeight);
    for (TPoint p : {TPoint{0, 0}, TPoint{w - 1, h - 1}, TPoint{w / 2, h / 2}, TPoint{w - 1, 0}}) {
      SCOPED_TRACE(testing::Message() << "client point " << p.X << ", " << p.Y);
      EXPECT_EQ(ScreenAt(p), BlockColour(p.X + off.X, p.Y + off.Y));
    }
  }
};

// The control resized while scrolled far: bars come and go with the room,
// the offset stays within the picture and the picture stays where the bars say.
TEST_F(ImageDrivenTest, ResizedWhileScrolled) {
  Edit->SetBounds(10, 10, 452, 352);
  ShowBlocks(400, 300);
  EXPECT_FALSE(Shown(Edit->HScrollBar()));
  EXPECT_FALSE(Shown(Edit->VScrollBar()));
  ExpectDrawnAtTheOffset(400, 300);
  struct Case {
    const char* name;
    TSize size;  // of the control
    Boolean h, v;
  };
  const Case cases[] = {
      {"shrunk: both bars", {202, 202}, true, true},
      {"grown a little at the far end", {302, 252}, true, true},
      {"wide enough: the vertical bar alone", {452, 252}, false, true},
      {"high enough: the horizontal bar alone", {252, 352}, true, false},
      {"shrunk again", {150, 120}, true, true},
      {"large: no bars", {452, 352}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->ScrollTo(10000, 10000);
    Edit->SetBounds(10, 10, c.size.cx, c.size.cy);
    Pump();
    EXPECT_EQ(Shown(Edit->HScrollBar()), c.h);
    EXPECT_EQ(Shown(Edit->VScrollBar()), c.v);
    ExpectDrawnAtTheOffset(400, 300);
    // Scrolled to the far end in the new size: the picture's last pixel
    // stands at the client area's bottom right.
    Edit->ScrollTo(10000, 10000);
    Pump();
    const TRect client = Edit->ClientBounds();
    EXPECT_EQ(Edit->ScrollOffset(),
              (TPoint{std::max(0, 400 - client.Width()), std::max(0, 300 - client.Height())}));
    ExpectDrawnAtTheOffset(400, 300);
  }
}

// Another picture while scrolled far starts at the top left; a smaller one
// loses the bars. Centre, stretch and proportion switched on while scrolled
// take the offset and the bars away; switched off, the bars come back at 0.
TEST_F(ImageDrivenTest, PictureAndSettingsChangedWhileScrolled) {
  ShowBlocks(400, 300);
  Edit->ScrollTo(150, 120);
  ShowBlocks(380, 290);
  EXPECT_EQ(Edit->ScrollOffset(), TPoint{});
  ExpectDrawnAtTheOffset(380, 290);
  Edit->ScrollTo(10000, 10000);
  ShowBlocks(120, 90);
  EXPECT_FALSE(Shown(Edit->HScrollBar()));
  EXPECT_FALSE(Shown(Edit->VScrollBar()));
  ExpectDrawnAtTheOffset(120, 90);
  ShowBlocks(400, 300);
  using TSetter = void (TvlCustomImageProperties::*)(Boolean);
  struct Case {
    const char* name;
    TSetter set;
  };
  const Case cases[] = {{"centred", &TvlCustomImageProperties::SetCenter},
                        {"stretched", &TvlCustomImageProperties::SetStretch},
                        {"proportional", &TvlCustomImageProperties::SetProportional}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit->ScrollTo(10000, 10000);
    ASSERT_NE(Edit->ScrollOffset(), TPoint{});
    (Edit->Properties()->*c.set)(true);
    Pump();
    EXPECT_FALSE(Shown(Edit->HScrollBar()));
    EXPECT_FALSE(Shown(Edit->VScrollBar()));
    EXPECT_EQ(Edit->ScrollOffset(), TPoint{});
    EXPECT_EQ(Edit->ViewInfo()->TopLeft, TPoint{});
    (Edit->Properties()->*c.set)(false);
    Pump();
    EXPECT_TRUE(Shown(Edit->HScrollBar()));
    EXPECT_TRUE(Shown(Edit->VScrollBar()));
    ExpectDrawnAtTheOffset(400, 300);
  }
  // Centred without scaling: the middle of the picture in the middle.
  Edit->Properties()->SetCenter(true);
  Pump();
  const TRect client = Edit->ClientBounds();
  EXPECT_EQ(ScreenAt(TPoint{0, 0}), BlockColour((400 - client.Width()) / 2, (300 - client.Height()) / 2));
}

// A picture loaded from a file of another format than the editor's graphic
// class is what the user gave: a later change of the settings keeps it.
TEST_F(ImageDrivenTest, ALoadedPictureOfAnotherFormatSurvivesASettingsChange) {
  const std::string dir = testing_support::MakeTempDir("imageformat");
  const String jpegFile = UTF8ToUTF16(dir + "/picture.jpg");
  {
    TBitmap* b = MakeBitmap(40, 30, clTeal);
    Finally freeBitmap([&] { Free(b); });
    TJPEGImage* jpeg = New<TJPEGImage>();
    Finally freeJpeg([&] { Free(jpeg); });
    jpeg->Assign(b);
    jpeg->SaveToFile(jpegFile);
  }
  for (const char16_t* className : {u"TBitmap", u""}) {
    SCOPED_TRACE(UTF16ToUTF8(className));
    Edit->Properties()->SetGraphicClassName(className);
    Edit->SetEditValue(Null());
    Edit->LoadPictureFromFile(jpegFile);
    ASSERT_TRUE(Is<TJPEGImage>(Edit->Picture()->Graphic()));
    const AnsiString loaded = Edit->EditValue().AsAnsiString();
    Edit->Properties()->SetCaption(u"Resim");
    Edit->Properties()->SetCenter(!Edit->Properties()->Center());
    Pump();
    EXPECT_FALSE(Edit->IsPictureUnreadable());
    EXPECT_TRUE(Is<TJPEGImage>(Edit->Picture()->Graphic()));
    EXPECT_EQ(Edit->Picture()->Width(), 40);
    EXPECT_EQ(Edit->EditValue().AsAnsiString(), loaded);
  }
  // A change of the graphic class itself reads the value with the new class.
  Edit->Properties()->SetGraphicClassName(u"TBitmap");
  Edit->SetEditValue(Variant(BitmapBytes(9, 9)));
  Edit->Properties()->SetGraphicClassName(u"TJPEGImage");
  EXPECT_TRUE(Edit->IsPictureUnreadable());
  Edit->Properties()->SetGraphicClassName(u"TBitmap");
  EXPECT_FALSE(Edit->IsPictureUnreadable());
  EXPECT_EQ(Edit->Picture()->Width(), 9);
}

// The wheel over a scrolled picture keeps the picture and the bars in step.
TEST_F(ImageDrivenTest, TheWheelKeepsPictureAndBarsInStep) {
  ShowBlocks(400, 300);
  const TPoint centre = Edit->ClientToScreen(TPoint{50, 50});
  for (Integer delta : {-120, -120, 120, -360}) {
    Display.Wheel(centre.X, centre.Y, delta);
    Pump();
    ExpectDrawnAtTheOffset(400, 300);
  }
}

// The context menu through the real mouse and keys: item states as it
// shows, each command by its accelerator, cut and paste through the
// clipboard, save and load through the file dialogs.
TEST_F(ImageEditTest, TheContextMenuDrivenByTheUser) {
  const std::string dir = testing_support::MakeTempDir("imagemenu");
  TUserAnswers* answers = New<TUserAnswers>();
  Finally freeAnswers([&] { Free(answers); });
  answers->Start(Edit);
  struct TCloses : TObject {
    std::vector<TvlEditCloseUpReason> Reasons;
    void Closed(TObject*, TvlEditCloseUpReason AReason) { Reasons.push_back(AReason); }
  } closes;
  Edit->SetOnClosePopup(TvlCustomImage::TvlImageClosePopupEvent(&closes, &TCloses::Closed));
  // The menu's items as it shows: "E" enabled, "V" visible only, "-" hidden.
  std::string shown;
  auto rightClick = [&](UINT AKey, std::function<void()> AInDialog = nullptr) {
    answers->Menu.push_back([&, AKey] {
      shown.clear();
      TMenuItem* root = Edit->EditPopupMenu()->Items();
      for (Integer i = 0; i < root->Count(); ++i)
        shown += !root->Items(i)->Visible() ? '-' : root->Items(i)->Enabled() ? 'E' : 'V';
      Display.KeyPress(AKey);
    });
    if (AInDialog) answers->Dialog.push_back(AInDialog);
    const TPoint p = Edit->ClientToScreen(TPoint{60, 60});
    Display.Click(p.X, p.Y, VK_RBUTTON);
    Pump();
  };
  auto typeName = [&](const String& AName) {
    return [this, AName] {
      Display.TypeText(AName);
      Display.KeyPress(VK_RETURN);
    };
  };
  Clipboard()->Clear();
  rightClick(VK_ESCAPE);
  //             Cut Copy Paste Delete - Load Save - Custom
  EXPECT_EQ(shown, "VVVVEEV--");
  PutBitmapOnClipboard(30, 20);
  rightClick('P');
  EXPECT_EQ(shown, "VVEVEEV--");
  ASSERT_EQ(Edit->Picture()->Width(), 30);
  EXPECT_TRUE(Edit->ModifiedAfterEnter());
  Clipboard()->Clear();
  rightClick('T');
  EXPECT_EQ(shown, "EEVEEEE--");
  EXPECT_EQ(Edit->Picture()->Width(), 0);
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  // The cut picture is on the clipboard: pasted back.
  rightClick('P');
  ASSERT_EQ(Edit->Picture()->Width(), 30);
  const AnsiString pasted = Edit->EditValue().AsAnsiString();
  // Save As: the dialog answered with a file name.
  const String saved = UTF8ToUTF16(dir + "/saved.bmp");
  rightClick('A', typeName(saved));
  {
    TFileStream* f = New<TFileStream>(saved, fmOpenRead);
    Finally freeFile([&] { Free(f); });
    AnsiString bytes(size_t(f->Size()), '\0');
    f->ReadBuffer(bytes.data(), Integer(bytes.size()));
    EXPECT_EQ(bytes, pasted);
  }
  rightClick('D');
  EXPECT_EQ(Edit->Picture()->Width(), 0);
  // Load: cancelled, then the saved file chosen.
  rightClick('L', [this] { Display.KeyPress(VK_ESCAPE); });
  EXPECT_EQ(Edit->Picture()->Width(), 0);
  rightClick('L', typeName(saved));
  EXPECT_EQ(Edit->Picture()->Width(), 30);
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), pasted);
  EXPECT_EQ(closes.Reasons, (std::vector<TvlEditCloseUpReason>{crCancel, crEnter}));
  // The keyboard's menu key opens the same menu; a read-only editor offers
  // only what reads the picture.
  Edit->Properties()->SetReadOnly(true);
  Edit->SetFocus();
  Pump();
  answers->Menu.push_back([&] {
    shown.clear();
    TMenuItem* root = Edit->EditPopupMenu()->Items();
    for (Integer i = 0; i < root->Count(); ++i)
      shown += !root->Items(i)->Visible() ? '-' : root->Items(i)->Enabled() ? 'E' : 'V';
    Display.KeyPress(VK_ESCAPE);
  });
  Display.KeyDown(VK_SHIFT);
  Display.KeyPress(VK_F10);
  Display.KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(shown, "VEVVEVE--");
  EXPECT_EQ(answers->Ran, 12);
}

// A file that is no picture, chosen in the load dialog: a clear error
// through the application, the picture and the value stay.
TEST_F(ImageEditTest, ADamagedFileChosenInTheLoadDialog) {
  const std::string dir = testing_support::MakeTempDir("imagedamaged");
  const String file = UTF8ToUTF16(dir + "/broken.bmp");
  {
    TFileStream* f = New<TFileStream>(file, fmCreate);
    const char bytes[] = "BM this is not a bitmap";
    f->WriteBuffer(bytes, Integer(sizeof bytes));
    Free(f);
  }
  PutBitmapOnClipboard(12, 12);
  Key('V', VK_CONTROL);
  const AnsiString before = Edit->EditValue().AsAnsiString();
  struct TErrors : TObject {
    std::vector<String> Messages;
    void Failed(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
  } errors;
  Application->SetOnException(TExceptionEvent(&errors, &TErrors::Failed));
  Finally noHandler([&] { Application->SetOnException(TExceptionEvent()); });
  TUserAnswers* answers = New<TUserAnswers>();
  Finally freeAnswers([&] { Free(answers); });
  answers->Start(Edit);
  answers->Menu.push_back([this] { Display.KeyPress('L'); });
  answers->Dialog.push_back([this, file] {
    Display.TypeText(file);
    Display.KeyPress(VK_RETURN);
  });
  const TPoint p = Edit->ClientToScreen(TPoint{60, 60});
  Display.Click(p.X, p.Y, VK_RBUTTON);
  // The menu command's error reaches the application's handler, or leaves
  // the message loop the test runs (the program's own loop hands it on).
  try {
    Pump();
  } catch (const EInvalidGraphic& E) {
    errors.Messages.push_back(E.Message());
  }
  Pump();
  EXPECT_EQ(answers->Ran, 2);
  EXPECT_EQ(errors.Messages.size(), 1u);
  EXPECT_EQ(Edit->Picture()->Width(), 12);
  EXPECT_EQ(Edit->EditValue().AsAnsiString(), before);
  // The editor goes on working.
  Key(VK_DELETE, VK_SHIFT);
  EXPECT_EQ(Edit->Picture()->Width(), 0);
}

}  // namespace

// A JPEG copied from one JPEG editor pastes into another as the same JPEG
// (the copy used to put no bitmap on the clipboard, and the second editor
// refused it); a bitmap editor takes the copy as a bitmap, and a bitmap
// copied from it pastes into a JPEG editor as a new JPEG.
TEST_F(ImageEditTest, AJpegCopiedBetweenEditors) {
  TBitmap* source = MakeBitmap(16, 12, clBlue);
  Finally freeSource([&] { Free(source); });
  TJPEGImage* jpeg = New<TJPEGImage>();
  Finally freeJpeg([&] { Free(jpeg); });
  jpeg->Assign(source);
  const AnsiString jpegBytes = BytesOf(jpeg);
  Edit->Properties()->SetGraphicClassName(u"TJPEGImage");
  Edit->SetEditValue(Variant(jpegBytes));
  ASSERT_TRUE(Is<TJPEGImage>(Edit->Picture()->Graphic()));
  TvlImage* second = Add<TvlImage>(220, 10, 100, 100);
  second->Properties()->SetGraphicClassName(u"TJPEGImage");
  TvlImage* plain = Add<TvlImage>(220, 120, 100, 100);
  Pump();

  Edit->SetFocus();
  Pump();
  Key('C', VK_CONTROL);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
  second->SetFocus();
  Pump();
  ASSERT_TRUE(second->CanPasteFromClipboard());
  Key('V', VK_CONTROL);
  ASSERT_TRUE(Is<TJPEGImage>(second->Picture()->Graphic()));
  EXPECT_EQ(second->EditValue().AsAnsiString(), jpegBytes) << "the JPEG itself, not encoded again";

  plain->SetFocus();
  Pump();
  ASSERT_TRUE(plain->CanPasteFromClipboard());
  Key('V', VK_CONTROL);
  ASSERT_TRUE(Is<TBitmap>(plain->Picture()->Graphic()));
  EXPECT_EQ(plain->Picture()->Width(), 16);
  EXPECT_EQ(plain->Picture()->Height(), 12);
  // Blue, up to the JPEG's loss.
  const TColor c = static_cast<TBitmap*>(plain->Picture()->Graphic())->Canvas()->Pixels(8, 6);
  EXPECT_LT(GetRValue(COLORREF(c)), 40);
  EXPECT_GT(GetBValue(COLORREF(c)), 200);

  Key('C', VK_CONTROL);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_PICTURE()));
  second->SetFocus();
  Pump();
  Key('V', VK_CONTROL);
  ASSERT_TRUE(Is<TJPEGImage>(second->Picture()->Graphic()));
  EXPECT_EQ(second->Picture()->Width(), 16);
  const AnsiString bytes = second->EditValue().AsAnsiString();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(Byte(bytes[0]), 0xFF);
  EXPECT_EQ(Byte(bytes[1]), 0xD8);
}

// A picture under the picture format that cannot be read (a damaged JPEG)
// with a bitmap beside it: the paste takes the bitmap, with no error, and
// the JPEG editor holds a JPEG made from it.
TEST_F(ImageEditTest, ADamagedPictureOnTheClipboardLeavesTheBitmap) {
  TBitmap* source = MakeBitmap(16, 12, clBlue);
  Finally freeSource([&] { Free(source); });
  Clipboard()->Assign(source);
  // The picture format's bytes: the class name, then a JPEG's start and no more.
  const std::string damaged = std::string("\x0aTJPEGImage") + std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, damaged.size());
  std::memcpy(GlobalLock(g), damaged.data(), damaged.size());
  GlobalUnlock(g);
  SetClipboardData(CF_PICTURE(), g);
  CloseClipboard();
  ASSERT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  ASSERT_EQ(Clipboard()->PictureClass(), ClassOf<TJPEGImage>());

  Edit->Properties()->SetGraphicClassName(u"TJPEGImage");
  Edit->SetFocus();
  Pump();
  ASSERT_TRUE(Edit->CanPasteFromClipboard());
  struct TErrors : TObject {
    std::vector<String> Messages;
    void Failed(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
  } errors;
  Application->SetOnException(TExceptionEvent(&errors, &TErrors::Failed));
  Finally noHandler([&] { Application->SetOnException(TExceptionEvent()); });
  try {
    Key('V', VK_CONTROL);
  } catch (const Exception& E) {
    errors.Messages.push_back(E.Message());
  }
  EXPECT_TRUE(errors.Messages.empty()) << UTF16ToUTF8(errors.Messages.empty() ? String() : errors.Messages[0]);
  ASSERT_TRUE(Is<TJPEGImage>(Edit->Picture()->Graphic()));
  EXPECT_EQ(Edit->Picture()->Width(), 16);
  EXPECT_EQ(Edit->Picture()->Height(), 12);
}
