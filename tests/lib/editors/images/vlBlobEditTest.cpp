// The BLOB editor: the closed display (icons and texts by kind and paint
// style), the picture class by name, the text by kind and in design state,
// the popup's buttons, the save rules
// driven with real keys (Escape never saves; F4 saves with AlwaysSaveData;
// Enter where the storage does not take it; OK), a picture pasted into the
// popup landing in a real SQLite BLOB column, and the reference pictures of
// the closed editors and the open popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/dropdowns/vlDropDownEdit.h"
#include "lib/editors/images/vlBlobEdit.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/Streams.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/editors/FormFromText.h"
#include "tests/lib/editors/ScreenSheet.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;

namespace {


TEST(BlobEditDisplayTest, TextsAndIconsByKindAndPaintStyle) {
  struct Case {
    const char* name;
    TvlBlobEditKind kind;
    TvlBlobPaintStyle style;
    Variant value;
    const char16_t* text;
    Integer icon;
  };
  const Case cases[] = {
      {"memo, Null, default", bekMemo, vlBlobEdit::bpsDefault, Null(), u"(memo)", -1},
      {"memo, empty, default", bekMemo, vlBlobEdit::bpsDefault, Variant(String()), u"(MEMO)", -1},
      {"memo, Null, icon", bekMemo, bpsIcon, Null(), u"", 2},
      {"memo, empty, icon: the empty memo", bekMemo, bpsIcon, Variant(String()), u"", 2},
      {"memo, text, icon", bekMemo, bpsIcon, Variant(String(u"a")), u"", 3},
      {"memo, two lines, text: the first", bekMemo, bpsText, Variant(String(u"first\r\nsecond")), u"first", -1},
      {"picture, Null, default", bekPict, vlBlobEdit::bpsDefault, Null(), u"(picture)", -1},
      {"picture, bytes, default", bekPict, vlBlobEdit::bpsDefault, Variant(AnsiString("x")), u"(PICTURE)", -1},
      {"picture, text style: nothing", bekPict, bpsText, Variant(AnsiString("x")), u"", -1},
      {"picture, bytes, icon", bekPict, bpsIcon, Variant(AnsiString("x")), u"", 5},
      {"OLE, Null, icon", bekOle, bpsIcon, Null(), u"", 6},
      {"BLOB, bytes, icon", bekBlob, bpsIcon, Variant(AnsiString("x")), u"", 1},
      {"BLOB, default: no text", bekBlob, vlBlobEdit::bpsDefault, Variant(AnsiString("x")), u"", -1},
  };
  TvlBlobEditProperties* p = New<TvlBlobEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(p); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p->SetBlobEditKind(c.kind);
    p->SetBlobPaintStyle(c.style);
    EXPECT_EQ(c.style == bpsIcon ? String() : p->MemoText(c.value, false), String(c.text));
    EXPECT_EQ(p->IconIndex(c.value), c.icon);
  }
  // The display texts of the kinds.
  p->SetBlobPaintStyle(vlBlobEdit::bpsDefault);
  const Variant bytes{AnsiString("x")};
  p->SetBlobEditKind(bekPict);
  EXPECT_EQ(p->GetDisplayText(bytes), u"(PICTURE)");
  p->SetBlobEditKind(bekOle);
  EXPECT_EQ(p->GetDisplayText(bytes), u"OLE");
  p->SetBlobEditKind(bekBlob);
  EXPECT_EQ(p->GetDisplayText(bytes), u"BLOB");
  EXPECT_EQ(p->GetDisplayText(Null()), u"");
  p->SetBlobEditKind(bekMemo);
  EXPECT_EQ(p->GetDisplayText(Variant(String(u"a\nb")), true), u"a\nb");
  // Only text cells of memos compare equal.
  p->SetBlobPaintStyle(bpsText);
  EXPECT_TRUE(p->CompareDisplayValues(Variant(String(u"a")), Variant(String(u"a"))));
  p->SetBlobEditKind(bekBlob);
  EXPECT_FALSE(p->CompareDisplayValues(Variant(String(u"a")), Variant(String(u"a"))));
  // Without a provider the automatic kind is BLOB.
  p->SetBlobEditKind(bekAuto);
  EXPECT_EQ(p->ResolvedKind(), bekBlob);
}

TEST(BlobEditDisplayTest, PictureClassByName) {
  TvlBlobEditProperties* p = New<TvlBlobEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(p); });
  EXPECT_EQ(p->PictureGraphicClassName(), u"TBitmap");
  EXPECT_FALSE(p->IsPictureGraphicClassNameStored());
  p->SetPictureGraphicClassName(u"tjpegimage");
  EXPECT_EQ(p->PictureGraphicClassName(), u"TJPEGImage");
  p->SetPictureGraphicClassName(u"TNoSuchPicture");
  EXPECT_EQ(p->PictureGraphicClassName(), u"TJPEGImage");
  p->SetPictureGraphicClassName(u"");
  EXPECT_EQ(p->PictureGraphicClass(), nullptr);
  EXPECT_TRUE(p->IsPictureGraphicClassNameStored());
  EXPECT_EQ(p->PopupWidth(), 250);
  EXPECT_EQ(p->PopupHeight(), 200);
  EXPECT_EQ(p->PopupMinWidth(), 160);
  EXPECT_EQ(p->PopupMinHeight(), 140);
}

class BlobEditTest : public controltest::ControlFixture {
 protected:
  TvlBlobEdit* AddEdit(TvlBlobEditKind AKind) {
    TvlBlobEdit* e = Add<TvlBlobEdit>(10, 10, 150, 21);
    e->Properties()->SetBlobEditKind(AKind);
    e->PopupWindow()->SetModalMode(false);
    e->SetFocus();
    Pump();
    return e;
  }
  void Open(TvlBlobEdit* AEdit) {
    Display.MouseMove(1270, 10);
    AEdit->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(AEdit->DroppedDown());
    ASSERT_NE(AEdit->Storage(), nullptr);
  }
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
  void TearDown() override {
    Clipboard()->Clear();
    ControlFixture::TearDown();
  }
};

// The editor's text: a memo editor's is its value; a picture's or other
// BLOB's is none, and a text set there leaves the bytes alone (they were
// replaced by the text); a byte array is no text (its conversion raised).
// In design state (a form designer's) the text is the value as a string
// and setting the text sets the value, for every kind.
TEST_F(BlobEditTest, TheTextByKindAndInDesignState) {
  struct Case {
    const char* name;
    TvlBlobEditKind kind;
    Boolean hasText;
  };
  const Case cases[] = {{"memo", bekMemo, true}, {"picture", bekPict, false}, {"binary", bekBlob, false}};
  const String value = u"first line\r\nsecond";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvlBlobEdit* e = AddEdit(c.kind);
    e->SetEditValue(VarArrayOf({Variant(65), Variant(66)}));
    EXPECT_EQ(e->Text(), String());
    e->SetEditValue(Variant(value));
    EXPECT_EQ(e->Text(), c.hasText ? value : String());
    e->SetTextProp(u"typed");
    EXPECT_EQ(VarToStr(e->EditValue()), c.hasText ? String(u"typed") : value);
    e->SetEditValue(Variant(value));
    e->SetDesigning(true);
    EXPECT_EQ(e->Text(), value);
    e->SetTextProp(u"set through the text");
    EXPECT_EQ(VarToStr(e->EditValue()), u"set through the text");
    EXPECT_EQ(e->Text(), u"set through the text");
    e->SetEditValue(VarArrayOf({Variant(65), Variant(66)}));
    EXPECT_EQ(e->Text(), String());
    e->SetEditValue(Null());
    EXPECT_EQ(e->Text(), String());
    e->SetDesigning(false);
    Free(e);
  }
}

TEST_F(BlobEditTest, MemoSaveRules) {
  struct Case {
    const char* name;
    Boolean alwaysSave;
    UINT key, modifier;
    Boolean saved;
  };
  const Case cases[] = {
      {"Escape never saves", true, VK_ESCAPE, 0, false},
      {"F4 saves with AlwaysSaveData", true, VK_F4, 0, true},
      {"F4 does not save without it", false, VK_F4, 0, false},
      {"Alt+Up saves with AlwaysSaveData", true, VK_UP, VK_MENU, true},
      {"Ctrl+Enter saves", false, VK_RETURN, VK_CONTROL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvlBlobEdit* e = AddEdit(bekMemo);
    e->Properties()->SetAlwaysSaveData(c.alwaysSave);
    e->SetEditValue(Variant(String(u"old")));
    Open(e);
    Display.TypeText(u"new");
    Pump();
    EXPECT_TRUE(e->StorageModified());
    Key(c.key, c.modifier);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(VarToStr(e->EditValue()), c.saved ? String(u"newold") : String(u"old"));
    Free(e);
    Pump();
  }
}

// Closed neither by OK nor by Cancel (a click outside): saved under the
// AlwaysSaveData rule; Enter saves a memo that does not want returns.
TEST_F(BlobEditTest, OtherClosingsFollowAlwaysSaveData) {
  for (const Boolean always : {true, false}) {
    SCOPED_TRACE(always);
    TvlBlobEdit* e = AddEdit(bekMemo);
    e->Properties()->SetAlwaysSaveData(always);
    e->SetEditValue(Variant(String(u"old")));
    Open(e);
    Display.TypeText(u"x");
    Pump();
    Display.Click(Form->ClientToScreen(TPoint{380, 280}).X, Form->ClientToScreen(TPoint{380, 280}).Y);
    Pump();
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(VarToStr(e->EditValue()), always ? String(u"xold") : String(u"old"));
    Free(e);
    Pump();
  }
  TvlBlobEdit* e = AddEdit(bekMemo);
  e->Properties()->SetMemoWantReturns(false);
  e->SetEditValue(Variant(String(u"old")));
  Open(e);
  Display.TypeText(u"y");
  Pump();
  Key(VK_RETURN);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(VarToStr(e->EditValue()), u"yold");
}

TEST_F(BlobEditTest, ButtonsOfTheMemoPopup) {
  TvlBlobEdit* e = AddEdit(bekMemo);
  e->SetEditValue(Variant(String(u"text")));
  Open(e);
  ASSERT_NE(e->OkButton(), nullptr);
  ASSERT_NE(e->CancelButton(), nullptr);
  EXPECT_EQ(e->OkButton()->Caption(), u"&OK");
  EXPECT_EQ(e->CancelButton()->Caption(), u"&Cancel");
  // OK is enabled once the memo changes; a click on it saves.
  EXPECT_FALSE(e->OkButton()->Enabled());
  Display.TypeText(u"X");
  Pump();
  EXPECT_TRUE(e->OkButton()->Enabled());
  const TPoint ok = e->OkButton()->ClientToScreen(TPoint{5, 5});
  Display.Click(ok.X, ok.Y);
  Pump();
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(VarToStr(e->EditValue()), u"Xtext");
  // Read-only: one button, "&Close".
  e->Properties()->SetReadOnly(true);
  Open(e);
  EXPECT_EQ(e->OkButton(), nullptr);
  EXPECT_EQ(e->CancelButton()->Caption(), u"&Close");
  Key(VK_ESCAPE);
}

// The editor's font and colour changed while the memo popup is open reach
// the memo (font, colour) and the buttons (font size, with ApplyStyleToButtons).
TEST_F(BlobEditTest, FontAndColourChangesReachTheOpenPopup) {
  TvlBlobEdit* e = AddEdit(bekMemo);
  e->SetEditValue(Variant(String(u"text")));
  Open(e);
  auto* memo = static_cast<TvlCustomEdit*>(e->Storage());
  const Integer size = e->Style()->GetVisibleFont()->Size() + 6;
  e->Style()->Font()->SetSize(size);
  e->Style()->Font()->SetName(u"DejaVu Serif");
  e->Style()->SetColor(clYellow);
  Pump();
  ASSERT_TRUE(e->DroppedDown());
  EXPECT_EQ(memo->Style()->GetVisibleFont()->Size(), size);
  EXPECT_EQ(memo->Style()->GetVisibleFont()->Name(), u"DejaVu Serif");
  EXPECT_EQ(memo->Style()->Color(), clYellow);
  EXPECT_EQ(e->CancelButton()->Font()->Size(), size);
  EXPECT_EQ(e->OkButton()->Font()->Size(), size);
  Key(VK_ESCAPE);
  EXPECT_EQ(VarToStr(e->EditValue()), u"text");
}

// The buttons stand in the system panel beside the size grip: left of it
// and centred in the panel near the bottom when the popup opens downwards,
// near the top when it opens upwards (the grip then sits at a top corner).
TEST_F(BlobEditTest, ButtonsStandBesideTheSizeGrip) {
  const TRect work = vlGetDesktopWorkAreaAtPoint(TPoint{0, 0});
  for (const Boolean upwards : {false, true}) {
    SCOPED_TRACE(upwards ? "upwards" : "downwards");
    if (upwards) Form->SetBounds(100, work.Bottom - 60, 400, 50);
    TvlBlobEdit* e = AddEdit(bekMemo);
    e->SetEditValue(Variant(String(u"text")));
    Open(e);
    TvlCustomEditPopupWindowViewInfo* vi = e->PopupWindow()->ViewInfo();
    ASSERT_EQ(vi->SizeGripCorner, upwards ? ecoTopRight : ecoBottomRight);
    ASSERT_FALSE(vlIsRectEmpty(vi->SizeGripRect));
    const TRect grip = vi->SizeGripRect;
    TvlButton* cancel = e->CancelButton();
    TvlButton* ok = e->OkButton();
    const Integer h = cancel->Height(), panel = vi->SysPanelHeight;
    EXPECT_EQ(cancel->Left() + cancel->Width(), grip.Left - h / 6);
    EXPECT_EQ(cancel->Top(), upwards ? grip.Top + (panel - h) / 2 - 2 : grip.Bottom - h - (panel - h) / 2 + 2);
    EXPECT_EQ(ok->Left() + ok->Width(), cancel->Left() - h / 3);
    EXPECT_EQ(ok->Top(), cancel->Top());
    // Inside the panel, not over the memo.
    const TRect memo = e->Storage()->BoundsRect();
    if (upwards)
      EXPECT_LE(cancel->Top() + h, memo.Top);
    else
      EXPECT_GE(cancel->Top(), memo.Bottom);
    EXPECT_TRUE(cancel->Anchors().Contains(upwards ? akTop : akBottom));
    Key(VK_ESCAPE);
    Free(e);
    Pump();
  }
}

TEST_F(BlobEditTest, APictureIsSavedOnlyWhenChanged) {
  TvlBlobEdit* e = AddEdit(bekPict);
  const Variant damaged{AnsiString("not a picture")};
  e->SetEditValue(damaged);
  Open(e);
  auto* image = dynamic_cast<TvlPopupImage*>(e->Storage());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsPictureUnreadable());
  // Enter closes an image popup; nothing changed, nothing is written.
  Key(VK_RETURN);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(e->EditValue().AsAnsiString(), damaged.AsAnsiString());
  // A pasted bitmap, accepted with Enter.
  TBitmap* b = New<TBitmap>();
  b->SetSize(13, 7);
  Clipboard()->Assign(b);
  Free(b);
  Open(e);
  Key('V', VK_CONTROL);
  EXPECT_TRUE(e->StorageModified());
  Key(VK_RETURN);
  EXPECT_EQ(e->GraphicClass(), ClassOf<TBitmap>());
  TPicture* back = New<TPicture>();
  Finally freeBack([&] { Free(back); });
  ASSERT_EQ(vlLoadPicture(back, ClassOf<TBitmap>(), e->EditValue()), prrPicture);
  EXPECT_EQ(back->Width(), 13);
  // Pasted again and cancelled with Escape: the value stays.
  const AnsiString kept = e->EditValue().AsAnsiString();
  Open(e);
  image->DeletePicture();
  Key(VK_ESCAPE);
  EXPECT_EQ(e->EditValue().AsAnsiString(), kept);
}

// A picture pasted into the popup of an editor on a BLOB column lands in the
// file; Escape after a change leaves the file as it was.
TEST_F(BlobEditTest, PicturesInASQLiteBlobColumn) {
  const std::string file = testing_support::MakeTempDir("blobedit") + "/pictures.db";
  std::unique_ptr<TComponent, TObjectFree> owner{New<TComponent>(nullptr)};
  auto* conn = New<TADOConnection>(owner.get());
  conn->SetLoginPrompt(false);
  // The program's database file, with a picture table beside its log.
  CreateLogDatabase(UTF8ToUTF16(file));
  conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(file)));
  conn->Execute(u"create table pictures (id integer primary key, picture blob)");
  conn->Execute(u"insert into pictures (id, picture) values (1, null)");
  auto* set = New<TADODataSet>(owner.get());
  set->SetConnection(conn);
  set->SetCursorType(ctStatic);
  set->SetCommandText(u"select * from pictures");
  set->Open();
  TvlBlobEdit* e = AddEdit(bekPict);
  e->SetEditValue(set->FieldByName(u"picture")->Value());
  auto store = [&] {
    set->Edit();
    set->FieldByName(u"picture")->SetValue(e->EditValue());
    set->Post();
  };
  // Escape after a paste: nothing changes.
  TBitmap* b = New<TBitmap>();
  b->SetSize(21, 5);
  Clipboard()->Assign(b);
  Free(b);
  Open(e);
  Key('V', VK_CONTROL);
  Key(VK_ESCAPE);
  EXPECT_TRUE(VarIsNull(e->EditValue()));
  store();
  // Pasted and accepted with F4.
  Open(e);
  Key('V', VK_CONTROL);
  Key(VK_F4);
  const AnsiString pasted = e->EditValue().AsAnsiString();
  ASSERT_FALSE(pasted.empty());
  store();
  set->Close();
  auto* check = New<TADODataSet>(owner.get());
  check->SetConnection(conn);
  check->SetCursorType(ctStatic);
  check->SetCommandText(u"select picture from pictures");
  check->Open();
  EXPECT_EQ(check->FieldByName(u"picture")->Value().AsAnsiString(), pasted);
  check->Close();
}

// Row 1: closed editors with the eight icons; row 2: the memo popup open
// under its editor, with OK (enabled after typing) and Cancel.
TEST_F(BlobEditTest, ReferencePictures) {
  editors_test::TScreenSheet sheet(260, 240, 1, 2);
  struct Icon {
    TvlBlobEditKind kind;
    Variant value;
  };
  const Icon icons[] = {{bekBlob, Null()}, {bekBlob, Variant(AnsiString("x"))}, {bekMemo, Null()},
                        {bekMemo, Variant(String(u"x"))}, {bekPict, Null()}, {bekPict, Variant(AnsiString("x"))},
                        {bekOle, Null()}, {bekOle, Variant(AnsiString("x"))}};
  std::vector<TvlBlobEdit*> edits;
  for (Integer i = 0; i < 8; ++i) {
    TvlBlobEdit* e = Add<TvlBlobEdit>(10 + (i % 4) * 62, 10 + (i / 4) * 26, 58, 21);
    e->Properties()->SetBlobEditKind(icons[i].kind);
    e->SetEditValue(icons[i].value);
    edits.push_back(e);
  }
  TvlBlobEdit* text = Add<TvlBlobEdit>(10, 70, 120, 21);
  text->Properties()->SetBlobEditKind(bekMemo);
  text->Properties()->SetBlobPaintStyle(bpsText);
  text->SetEditValue(Variant(String(u"Kontör yüklendi\r\nikinci satır")));
  TvlBlobEdit* def = Add<TvlBlobEdit>(134, 70, 120, 21);
  def->Properties()->SetBlobEditKind(bekPict);
  def->Properties()->SetBlobPaintStyle(vlBlobEdit::bpsDefault);
  Pump();
  for (Integer i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    edits[size_t(i)]->Invalidate();
    Pump();
    EXPECT_EQ(static_cast<TvlBlobEditViewInfo*>(edits[size_t(i)]->ViewInfo())->ImageIndex, i);
  }
  sheet.PutArea(Display, Form->ClientToScreen(TPoint{4, 4}), 0, 0);
  for (TvlBlobEdit* e : edits) Free(e);
  Free(text);
  Free(def);
  Pump();
  TvlBlobEdit* memo = AddEdit(bekMemo);
  memo->SetEditValue(Variant(String(u"Sayaç notu")));
  Open(memo);
  Display.TypeText(u"Yeni ");
  Pump();
  sheet.PutArea(Display, memo->ClientToScreen(TPoint{-4, -4}), 0, 1);
  Key(VK_ESCAPE);
  sheet.Expect("blob-edit");
}

// The editor freed or disabled while its popup is open with a change in it:
// nothing outlives the editor, and a disabled editor's popup closes.
TEST_F(BlobEditTest, FreedOrDisabledWhileThePopupIsOpen) {
  TBitmap* b = New<TBitmap>();
  b->SetSize(9, 9);
  Clipboard()->Assign(b);
  Free(b);
  for (const TvlBlobEditKind kind : {bekMemo, bekPict}) {
    SCOPED_TRACE(int(kind));
    auto change = [&](TvlBlobEdit* AEdit) {
      if (kind == bekMemo)
        Display.TypeText(u"x");
      else
        Key('V', VK_CONTROL);
      Pump();
      EXPECT_TRUE(AEdit->StorageModified());
    };
    TvlBlobEdit* e = AddEdit(kind);
    Open(e);
    change(e);
    Free(e);
    Pump();
    Display.TypeText(u"y");
    Key(VK_F4);
    e = AddEdit(kind);
    Open(e);
    change(e);
    e->SetEnabledProp(false);
    Pump();
    EXPECT_FALSE(e->DroppedDown());
    Display.TypeText(u"y");
    Key(VK_F4);
    Free(e);
    Pump();
  }
}

// A value the program refuses when it changes (a failed post raising from
// OnEditValueChanged): the popup still closes as a popup does, the typed
// text is not lost, and the editor opens and saves again afterwards.
TEST_F(BlobEditTest, ARefusedChangeLosesNothing) {
  struct TRefuser : TObject {
    Integer Refusals = 0;
    void Changed(TObject*) {
      if (Refusals > 0) {
        --Refusals;
        throw Exception(u"The record cannot be saved");
      }
    }
  };
  TRefuser refuserObject;
  TRefuser* refuser = &refuserObject;
  TvlBlobEdit* e = AddEdit(bekMemo);
  e->SetEditValue(Variant(String(u"old")));
  e->Properties()->SetOnEditValueChanged(TNotifyEvent(refuser, &TRefuser::Changed));
  Integer closeUps = 0;
  struct TCounter : TObject {
    Integer* Count{};
    void CloseUp(TObject*) { ++*Count; }
  };
  TCounter counter;
  counter.Count = &closeUps;
  e->Properties()->SetOnCloseUp(TNotifyEvent(&counter, &TCounter::CloseUp));
  Open(e);
  Display.TypeText(u"new");
  Pump();
  // The refusal reaches the application's handler, as any error in a message.
  struct TErrors : TObject {
    Integer Count = 0;
    void Failed(TObject*, const Exception&) { ++Count; }
  } errors;
  Application->SetOnException(TExceptionEvent(&errors, &TErrors::Failed));
  Finally noHandler([&] { Application->SetOnException(TExceptionEvent()); });
  refuser->Refusals = 1;
  Key(VK_F4);
  EXPECT_EQ(errors.Count, 1);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(VarToStr(e->EditValue()), u"newold");
  // Opened again: it shows the kept text and saves a further change.
  Open(e);
  EXPECT_EQ(e->Storage()->Text(), u"newold");
  Display.TypeText(u"z");
  Pump();
  Key(VK_F4);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(closeUps, 2);
  EXPECT_EQ(VarToStr(e->EditValue()).size(), 7u);
}

// The picture popup of an editor on a real SQLite BLOB column, driven with
// the mouse: a damaged BLOB shows as unreadable, and F4, OK, the Cancel
// button, a second opening and the popup's own menu leave its bytes as they
// are in the file (read back through a connection of its own); a pasted
// picture accepted with the OK button lands there byte for byte.
TEST_F(BlobEditTest, ThePicturePopupOnASQLiteColumnDrivenByTheMouse) {
  const std::string file = testing_support::MakeTempDir("blobpopup") + "/pictures.db";
  std::unique_ptr<TComponent, TObjectFree> owner{New<TComponent>(nullptr)};
  CreateLogDatabase(UTF8ToUTF16(file));
  auto open = [&](const String& ASql) {
    auto* conn = New<TADOConnection>(owner.get());
    conn->SetLoginPrompt(false);
    conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(file)));
    auto* set = New<TADODataSet>(owner.get());
    set->SetConnection(conn);
    set->SetCursorType(ctStatic);
    set->SetCommandText(ASql);
    return std::make_pair(conn, set);
  };
  const auto opened = open(u"select * from pictures");
  TADOConnection* conn = opened.first;
  TADODataSet* set = opened.second;
  conn->Execute(u"create table pictures (id integer primary key, picture blob)");
  conn->Execute(u"insert into pictures (id, picture) values (1, x'424d0000dead00beef')");
  set->Open();
  const AnsiString damaged = set->FieldByName(u"picture")->Value().AsAnsiString();
  ASSERT_EQ(damaged.size(), 9u);
  // What the file holds, through another connection.
  auto inFile = [&] {
    const auto other = open(u"select picture from pictures where id = 1");
    other.second->Open();
    const AnsiString bytes = other.second->FieldByName(u"picture")->Value().AsAnsiString();
    other.second->Close();
    other.first->Close();
    return bytes;
  };
  TvlBlobEdit* e = AddEdit(bekPict);
  struct TAssigned : TObject {
    int Count = 0;
    Integer Width = -1;
    void Assigned(TObject*, TPicture* const APicture) {
      ++Count;
      Width = APicture->Width();
    }
  } assigned;
  e->Properties()->SetOnAssignPicture(TvlImageAssignPictureEvent(&assigned, &TAssigned::Assigned));
  e->SetEditValue(set->FieldByName(u"picture")->Value());
  auto store = [&] {
    set->Edit();
    set->FieldByName(u"picture")->SetValue(e->EditValue());
    set->Post();
  };
  auto openByButton = [&] {
    Display.MouseMove(1270, 10);
    ClickAt(e, e->Width() - 8, e->Height() / 2);
    Pump();
    ASSERT_TRUE(e->DroppedDown());
    ASSERT_NE(dynamic_cast<TvlPopupImage*>(e->Storage()), nullptr);
  };
  auto click = [&](TControl* AControl) {
    ClickAt(AControl, 5, 5);
    Pump();
  };
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
    openByButton();
    auto* image = static_cast<TvlPopupImage*>(e->Storage());
    EXPECT_TRUE(image->IsPictureUnreadable());
    EXPECT_EQ(e->CancelButton()->Caption(), u"&Cancel");
    EXPECT_FALSE(e->OkButton()->Enabled());
    // Nothing changed: F4 (AlwaysSaveData) saves nothing.
    Key(VK_F4);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(e->EditValue().AsAnsiString(), damaged);
    // The popup's menu opened and left; then the Cancel button.
    openByButton();
    const TPoint p = e->Storage()->ClientToScreen(TPoint{30, 30});
    Display.Click(p.X, p.Y, VK_RBUTTON);
    Display.KeyPress(VK_ESCAPE);
    Pump();
    ASSERT_TRUE(e->DroppedDown());
    click(e->CancelButton());
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(e->EditValue().AsAnsiString(), damaged);
    EXPECT_EQ(assigned.Count, 0);
    store();
    EXPECT_EQ(inFile(), damaged);
  }
  // A pasted picture, accepted with the OK button.
  TBitmap* b = New<TBitmap>();
  b->SetSize(17, 6);
  Clipboard()->Assign(b);
  Free(b);
  openByButton();
  Key('V', VK_CONTROL);
  ASSERT_TRUE(e->OkButton()->Enabled());
  click(e->OkButton());
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(assigned.Count, 1);
  EXPECT_EQ(assigned.Width, 17);
  const AnsiString pasted = e->EditValue().AsAnsiString();
  ASSERT_NE(pasted, damaged);
  store();
  EXPECT_EQ(inFile(), pasted);
  // Opened once more: the saved picture; deleted and cancelled: kept.
  openByButton();
  auto* image = static_cast<TvlPopupImage*>(e->Storage());
  EXPECT_EQ(image->Picture()->Width(), 17);
  image->DeletePicture();
  EXPECT_TRUE(e->OkButton()->Enabled());
  click(e->CancelButton());
  EXPECT_EQ(e->EditValue().AsAnsiString(), pasted);
  set->Close();
  EXPECT_EQ(inFile(), pasted);
}

// A memo popup opened a second time after the editor was disabled while it
// was open, and an image popup disabled while open: each opens again and
// saves as before.
TEST_F(BlobEditTest, OpenedAgainAfterBeingDisabledWhileOpen) {
  for (const TvlBlobEditKind kind : {bekMemo, bekPict}) {
    SCOPED_TRACE(int(kind));
    TvlBlobEdit* e = AddEdit(kind);
    Finally freeEdit([&] { Free(e); });
    Open(e);
    e->SetEnabledProp(false);
    Pump();
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_TRUE(VarIsNull(e->EditValue()));
    e->SetEnabledProp(true);
    e->SetFocus();
    Pump();
    Open(e);
    if (kind == bekMemo) {
      Display.TypeText(u"ok");
      Pump();
    } else {
      TBitmap* b = New<TBitmap>();
      b->SetSize(5, 5);
      Clipboard()->Assign(b);
      Free(b);
      Key('V', VK_CONTROL);
    }
    Key(VK_F4);
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_FALSE(VarIsNull(e->EditValue()));
  }
}

}  // namespace
