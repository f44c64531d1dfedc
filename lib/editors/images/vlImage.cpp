/*
 * Turns BLOB values into pictures and back, lists the known picture formats, and implements the
 * image editor built on them. BLOB bytes come from 8-bit strings, character strings or
 * one-dimensional arrays; an optional eight-byte header is skipped, and unreadable data is
 * reported rather than thrown. The properties object keeps the editor's options and a per-cell
 * cache of decoded pictures; a change of graphic class or transparency empties that cache. The
 * editor holds one TPicture. A value arriving from outside is loaded into it under
 * FInternalChanging, while a user change (paste, load, delete) goes through PictureChanged, which
 * writes the picture's bytes back as the edit value and raises the change events. Menu commands,
 * shortcut keys and scroll bars drive the editor, and Startup and Shutdown build and free the
 * shared menu images and registrations.
 */
#include "lib/editors/images/vlImage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/JPEG.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

using namespace win;

const char16_t* const vlSImageUnreadable = u"(unreadable picture)";
// Given as the error for a metafile class in vlLoadPicture, and thrown by LoadPictureFromFile when
// the chosen file holds a metafile.
const char16_t* const vlSImageMetafileNotSupported =
    u"Metafile pictures cannot be shown: this system has no metafile reader";

namespace {

// The menu images, indices 0 to 5 (the menu tags of cut .. save).
TCustomImageList* gMenuImages = nullptr;
// Built on the first call of vlGetGraphicClasses and freed by Shutdown; its first entry, the
// bitmap class, is the default graphic class.
std::vector<TGraphicClass>* gGraphicClasses = nullptr;

// A command's menu tag.
enum : Integer { kTagCut, kTagCopy, kTagPaste, kTagDelete, kTagLoad, kTagSave, kTagCustom };
// Keyboard menus show at this client point.
constexpr TPoint kKeyboardMenuPoint{10, 10};

// The graphic header some writers put before a picture's bytes.
constexpr size_t kGraphicHeaderSize = 8;

// Reads the first eight bytes little-endian as a 16-bit count, a 16-bit type and a 32-bit size. It
// is true only for count 1, type 0x0100 and a size equal to the number of bytes after the header.
// Example: 108 bytes whose fields hold 1, 0x0100 and 100 have a header; with a size of 99 they do
// not. Fewer than eight bytes never have one.
Boolean HasGraphicHeader(const std::string& ABytes) {
  if (ABytes.size() < kGraphicHeaderSize) return false;
  const auto* p = reinterpret_cast<const Byte*>(ABytes.data());
  const uint16_t count = uint16_t(p[0] | p[1] << 8);
  const uint16_t type = uint16_t(p[2] | p[3] << 8);
  const uint32_t size = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
  return count == 1 && type == 0x0100 && size == ABytes.size() - kGraphicHeaderSize;
}

// The bytes of a BLOB value: an 8-bit string, a string of characters taken
// as bytes, or a one-dimensional array of numbers. False for anything else.
Boolean BlobBytes(const Variant& AValue, std::string& ABytes) {
  // Cleared first, so a false result leaves no bytes behind.
  ABytes.clear();
  if (VarIsArray(AValue)) {
    // Only one-dimensional arrays are taken; each element is cut to its low byte, so an element of
    // 300 gives 44.
    if (VarArrayDimCount(AValue) != 1) return false;
    const Integer lo = VarArrayLowBound(AValue, 1), hi = VarArrayHighBound(AValue, 1);
    for (Integer i = lo; i <= hi; ++i) ABytes.push_back(char(Byte(VarArrayGet(AValue, {i}).AsInteger())));
    return true;
  }
  // An 8-bit string is copied byte for byte.
  if (AValue.VType() == varString) {
    const AnsiString s = AValue.AsAnsiString();
    ABytes.assign(s.data(), s.size());
    return true;
  }
  // Any other string kind keeps only the low byte of each character, which reads back exactly what
  // vlSavePicture writes with one character per byte.
  if (VarIsStr(AValue)) {
    const String s = VarToStr(AValue);
    for (Char c : s) ABytes.push_back(char(Byte(c)));
    return true;
  }
  return false;
}

// Reads ASize bytes into a new graphic of the class (or the picture's bitmap).
void ReadGraphic(TPicture* APicture, TGraphicClass AGraphicClass, const char* AData, size_t ASize) {
  // The bytes are copied into a memory stream and rewound, since the graphic reads from the
  // stream's current position.
  TMemoryStream* stream = New<TMemoryStream>();
  Finally freeStream([&] { Free(stream); });
  stream->WriteBuffer(AData, Integer(ASize));
  stream->SetPosition(0);
  // With a class, a graphic that loads as empty counts as a failure, which vlLoadPicture catches
  // and reports. With no class, the bytes are read as a bitmap.
  if (AGraphicClass) {
    TGraphic* graphic = CreateFrom(AGraphicClass, &TGraphic::Create);
    Finally freeGraphic([&] { Free(graphic); });
    graphic->LoadFromStream(stream);
    if (graphic->Empty()) throw EInvalidGraphic(u"The data holds no picture");
    // The picture takes its own copy of the graphic (TPicture assigns it), so the temporary
    // graphic can be freed when the block ends.
    APicture->SetGraphic(graphic);
  } else {
    TBitmap* bitmap = New<TBitmap>();
    Finally freeBitmap([&] { Free(bitmap); });
    bitmap->LoadFromStream(stream);
    APicture->SetGraphic(bitmap);
  }
}

}  // namespace

// --- Picture formats -------------------------------------------------------------------------------

const std::vector<TGraphicClass>& vlGetGraphicClasses() {
  // The list is built once. The add step skips nil and duplicates, so it holds only available
  // classes, in the order they are added.
  if (!gGraphicClasses) {
    gGraphicClasses = new std::vector<TGraphicClass>();
    auto add = [](TClass cls) {
      if (cls && std::find(gGraphicClasses->begin(), gGraphicClasses->end(), cls) == gGraphicClasses->end())
        gGraphicClasses->push_back(TGraphicClass(cls));
    };
    add(ClassOf<TBitmap>());
    add(ClassOf<TIcon>());
    add(ClassOf<TMetafile>());
    // Looked up by name, so this class joins the list only when a class of that name has been
    // registered.
    add(GetClass(u"TnbPNGImage"));
    add(ClassOf<TJPEGImage>());
  }
  return *gGraphicClasses;
}

// Matches class names without regard to case; returns nil when no listed format has the name.
TGraphicClass vlGetGraphicClassByName(const String& AName) {
  for (TGraphicClass cls : vlGetGraphicClasses())
    if (CompareText(cls->ClassName(), AName) == 0) return cls;
  return TGraphicClass();
}

// The bitmap class, since it is added first and is never nil.
TGraphicClass vlGetDefaultGraphicClass() { return vlGetGraphicClasses().front(); }

// --- BLOB reading and writing -----------------------------------------------------------------------

TvlPictureReadResult vlLoadPicture(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue,
                                   String* AError) {
  // The picture always ends with either the decoded graphic or none, and the result says which:
  // prrEmpty, prrPicture, or prrUnreadable with a reason in AError when one is asked for.
  if (AError) AError->clear();
  std::string bytes;
  // A value that is no byte source (Null, a number) and an empty byte string both mean no picture.
  if (!BlobBytes(AValue, bytes) || bytes.empty()) {
    APicture->SetGraphic(nullptr);
    return prrEmpty;
  }
  const Boolean header = HasGraphicHeader(bytes);
  // A header declaring zero bytes, with nothing after it, is an empty value, not an unreadable
  // one.
  if (header && bytes.size() == kGraphicHeaderSize) {
    APicture->SetGraphic(nullptr);
    return prrEmpty;
  }
  // Metafile classes are refused before any reading, with their own message.
  if (AGraphicClass && AGraphicClass->InheritsFrom(ClassOf<TMetafile>())) {
    APicture->SetGraphic(nullptr);
    if (AError) *AError = vlSImageMetafileNotSupported;
    return prrUnreadable;
  }
  // Example: 108 bytes with a header are read from byte 8 first; if that throws, all 108 are read
  // again from byte 0. Without a header, only one attempt from byte 0 is made. The first attempt's
  // message is the one reported.
  String reason;
  // After the header first, then (raw data that only looked like a header)
  // from the start.
  for (size_t start : {header ? kGraphicHeaderSize : size_t(0), size_t(0)}) {
    try {
      ReadGraphic(APicture, AGraphicClass, bytes.data() + start, bytes.size() - start);
      return prrPicture;
    } catch (const Exception& E) {
      if (reason.empty()) reason = E.Message();
    }
    if (!header) break;
    if (start == 0) break;
  }
  APicture->SetGraphic(nullptr);
  // A fallback text is used when no exception gave a message.
  if (AError) *AError = reason.empty() ? String(u"The data is not a picture") : reason;
  return prrUnreadable;
}

// A missing or empty graphic gives an empty string. Otherwise the string holds the graphic's own
// stream format, one character per byte, which BlobBytes turns back into the same bytes.
void vlSavePicture(TPicture* APicture, String& AValue) {
  AnsiString bytes;
  TGraphic* graphic = APicture->Graphic();
  if (graphic && !graphic->Empty()) {
    TMemoryStream* stream = New<TMemoryStream>();
    Finally freeStream([&] { Free(stream); });
    graphic->SaveToStream(stream);
    bytes.assign(static_cast<const char*>(stream->Memory()), size_t(stream->Size()));
  }
  // One character per byte.
  AValue.clear();
  for (char c : bytes) AValue.push_back(Char(Byte(c)));
}

// Unlike vlSavePicture, an empty picture becomes Null here, and the bytes form an 8-bit string
// value.
Variant vlPictureToBlobValue(TPicture* APicture) {
  TGraphic* graphic = APicture->Graphic();
  if (!graphic || graphic->Empty()) return Null();
  TMemoryStream* stream = New<TMemoryStream>();
  Finally freeStream([&] { Free(stream); });
  graphic->SaveToStream(stream);
  return Variant(AnsiString(static_cast<const char*>(stream->Memory()), size_t(stream->Size())));
}

// --- Popup menu layout -----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlPopupMenuLayout, P) {
  using T = TvlPopupMenuLayout;
  // The menu items are stored only when they differ from the six defaults.
  P.Property(u"MenuItems", &T::MenuItems, &T::SetMenuItems).Stored(&T::IsMenuItemsStored);
  P.Property(u"CustomMenuItemCaption", &T::CustomMenuItemCaption, &T::SetCustomMenuItemCaption);
  P.Property(u"CustomMenuItemGlyph", &T::CustomMenuItemGlyph, &T::SetCustomMenuItemGlyph)
      .Stored(&T::IsCustomMenuItemGlyphStored);
}

namespace {
// The default set holds every command but the custom one.
const TvlPopupMenuItems kDefaultMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
}

void TvlPopupMenuLayout::Create() { FMenuItems = kDefaultMenuItems; }

void TvlPopupMenuLayout::Destroy() {
  FreeAndNil(FCustomMenuItemGlyph);
  inherited::Destroy();
}

Boolean TvlPopupMenuLayout::IsMenuItemsStored() { return FMenuItems != kDefaultMenuItems; }

// The glyph goes through SetCustomMenuItemGlyph, so a source without one frees this layout's
// glyph; otherwise the bitmap is copied, never shared.
void TvlPopupMenuLayout::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TvlPopupMenuLayout*>(Source)) {
    FMenuItems = src->FMenuItems;
    FCustomMenuItemCaption = src->FCustomMenuItemCaption;
    SetCustomMenuItemGlyph(src->FCustomMenuItemGlyph);
    return;
  }
  inherited::Assign(Source);
}

void TvlPopupMenuLayout::SetMenuItems(TvlPopupMenuItems Value) { FMenuItems = Value; }

void TvlPopupMenuLayout::SetCustomMenuItemCaption(const String& Value) { FCustomMenuItemCaption = Value; }

// Created on first read, so reading the property always yields a bitmap; PrepareEditPopupMenu
// reads the glyph through CustomMenuItemGlyphOrNil instead.
TBitmap* TvlPopupMenuLayout::CustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = New<TBitmap>();
  return FCustomMenuItemGlyph;
}

// Nil frees the glyph; any other bitmap is copied into this layout's own bitmap.
void TvlPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FreeAndNil(FCustomMenuItemGlyph);
    return;
  }
  CustomMenuItemGlyph()->Assign(Value);
}

// --- Properties --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomImageProperties)

// The kept cell pictures by item and record.
struct TvlCustomImageProperties::TCellPictures {
  // Bytes, the BLOB flag and the graphic class decide the cached outcome. Picture is shared, so a
  // view info still drawing it keeps it alive after the cache drops the entry.
  struct TEntry {
    std::string Bytes;
    Boolean IsBlob{};
    TGraphicClass GraphicClass{};
    std::shared_ptr<TPicture> Picture;
    TvlPictureReadResult Result{};
    String Reason;
  };
  // Past this many cells the kept pictures are all let go.
  static constexpr size_t kMaxEntries = 4096;
  // There is one entry per item and record index.
  std::map<std::pair<TObject*, Integer>, TEntry> Entries;
  // A picture still shown by a view info lives on with it.
  void Clear() { Entries.clear(); }
};

// Called when the graphic class or the transparency changes, since either alters what the same
// bytes decode to.
void TvlCustomImageProperties::ClearCellPictures() {
  if (FCellPictures) FCellPictures->Clear();
}

// Returns a cell's decoded picture, decoding only when the value differs from the cached one for
// that item and record. Example: drawing a record twice with unchanged bytes and class reuses the
// entry, with its result and reason. New bytes erase the entry and decode again.
std::shared_ptr<TPicture> TvlCustomImageProperties::CellPicture(TObject* AItem, Integer ARecordIndex, const Variant& AValue,
                                                TGraphicClass AGraphicClass, TvlPictureReadResult& AResult,
                                                String& AReason) {
  // The cache is made on first use.
  if (!FCellPictures) FCellPictures = std::make_unique<TCellPictures>();
  std::string bytes;
  const Boolean blob = BlobBytes(AValue, bytes);
  auto found = FCellPictures->Entries.find({AItem, ARecordIndex});
  if (found != FCellPictures->Entries.end()) {
    TCellPictures::TEntry& e = found->second;
    // All three must match: the same bytes from a non-BLOB value, or under another class, may
    // decode differently.
    if (e.IsBlob == blob && e.GraphicClass == AGraphicClass && e.Bytes == bytes) {
      AResult = e.Result;
      AReason = e.Reason;
      return e.Picture;
    }
    FCellPictures->Entries.erase(found);
  }
  // At 4096 entries everything is dropped rather than one entry evicted, so the cache never holds
  // more than that count.
  if (FCellPictures->Entries.size() >= TCellPictures::kMaxEntries) FCellPictures->Clear();
  TCellPictures::TEntry e;
  e.Bytes = std::move(bytes);
  e.IsBlob = blob;
  e.GraphicClass = AGraphicClass;
  // The shared pointer frees the picture with Free, the counterpart of New.
  e.Picture = std::shared_ptr<TPicture>(New<TPicture>(), [](TPicture* APicture) { Free(APicture); });
  e.Result = vlLoadPicture(e.Picture.get(), AGraphicClass, AValue, &e.Reason);
  // Transparency is set only on freshly decoded pictures. Cached ones were made under the current
  // setting, because changing it clears the cache.
  if (TGraphic* g = e.Picture->Graphic(); g && FGraphicTransparency != gtDefault)
    g->SetTransparent(FGraphicTransparency == gtTransparent);
  AResult = e.Result;
  AReason = e.Reason;
  // A copy of the pointer is taken before the entry is moved into the map.
  std::shared_ptr<TPicture> picture = e.Picture;
  FCellPictures->Entries.emplace(std::make_pair(AItem, ARecordIndex), std::move(e));
  return picture;
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlImageProperties, P) {
  using T = TvlImageProperties;
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"Caption", &T::Caption, &T::SetCaption);
  // These published defaults match the values Create sets (Center, Proportional and ShowFocusRect
  // true), so streaming stores only real differences.
  P.Property(u"Center", &T::Center, &T::SetCenter).Default(true);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"CustomFilter", &T::CustomFilter, &T::SetCustomFilter);
  P.Property(u"GraphicClassName", &T::GraphicClassName, &T::SetGraphicClassName)
      .Stored(&T::IsGraphicClassNameStored);
  P.Property(u"GraphicTransparency", &T::GraphicTransparency, &T::SetGraphicTransparency).Default(gtDefault);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"PopupMenuLayout", &T::PopupMenuLayout, &T::SetPopupMenuLayout);
  P.Property(u"Proportional", &T::Proportional, &T::SetProportional).Default(true);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"ShowFocusRect", &T::ShowFocusRect, &T::SetShowFocusRect).Default(true);
  P.Property(u"Stretch", &T::Stretch, &T::SetStretch).Default(false);
  P.Property(u"OnAssignPicture", &T::OnAssignPicture, &T::SetOnAssignPicture);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCustomClick", &T::OnCustomClick, &T::SetOnCustomClick);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnGetGraphicClass", &T::OnGetGraphicClass, &T::SetOnGetGraphicClass);
}

// The graphic class starts as the default bitmap class. The menu layout is owned here and freed in
// Destroy.
void TvlCustomImageProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FCenter = true;
  FGraphicClass = vlGetDefaultGraphicClass();
  FPopupMenuLayout = New<TvlPopupMenuLayout>();
  FProportional = true;
  FShowFocusRect = true;
}

void TvlCustomImageProperties::Destroy() {
  // The cache goes first; pictures still held by view infos outlive it through their shared
  // pointers.
  FCellPictures.reset();
  FreeAndNil(FPopupMenuLayout);
  inherited::Destroy();
}

// The copying runs between BeginUpdate and EndUpdate, and Finally ensures EndUpdate runs even when
// a setter throws.
void TvlCustomImageProperties::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TvlCustomImageProperties*>(Source)) {
    BeginUpdate();
    Finally done([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetCaption(src->Caption());
    SetCenter(src->Center());
    SetCustomFilter(src->CustomFilter());
    SetGraphicClass(src->GraphicClass());
    SetGraphicTransparency(src->GraphicTransparency());
    // The layout is copied into this object's own layout, never shared.
    FPopupMenuLayout->Assign(src->PopupMenuLayout());
    SetShowFocusRect(src->ShowFocusRect());
    SetProportional(src->Proportional());
    SetStretch(src->Stretch());
    FOnAssignPicture = src->FOnAssignPicture;
    FOnCustomClick = src->FOnCustomClick;
    FOnGetGraphicClass = src->FOnGetGraphicClass;
    return;
  }
  inherited::Assign(Source);
}

TvlCustomEditViewDataClass TvlCustomImageProperties::EditViewDataClass() const { return ClassOf<TvlImageViewData>(); }
TvlCustomEditClass TvlCustomImageProperties::GetContainerClass() const { return ClassOf<TvlImage>(); }
TvlCustomEditViewInfoClass TvlCustomImageProperties::GetViewInfoClass() const { return ClassOf<TvlImageViewInfo>(); }

// Null shows no text; any other value shows the fixed caption, whatever its bytes.
String TvlCustomImageProperties::GetDisplayText(const Variant& AEditValue, Boolean, Boolean) {
  return VarIsNull(AEditValue) ? String() : FCaption;
}

TvlEditSpecialFeatures TvlCustomImageProperties::GetSpecialFeatures() {
  TvlEditSpecialFeatures r = inherited::GetSpecialFeatures();
  r.Include(esfBlobEditValue);
  return r;
}

TvlEditSupportedOperations TvlCustomImageProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r = inherited::GetSupportedOperations();
  r.Include(esoAutoHeight);
  r.Include(esoEditing);
  return r;
}

// A nil class while pasting falls back to the bitmap class. The event then gets the item and
// record and may change the result.
TGraphicClass TvlCustomImageProperties::GetGraphicClass(TObject* AItem, Integer ARecordIndex,
                                                       Boolean APastingFromClipboard) {
  TGraphicClass r = FGraphicClass;
  if (!r && APastingFromClipboard) r = ClassOf<TBitmap>();
  if (Assigned(FOnGetGraphicClass)) FOnGetGraphicClass(AItem, ARecordIndex, nullptr, r);
  return r;
}

void TvlCustomImageProperties::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TvlCustomImageProperties::SetCenter(Boolean Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Changed();
}

void TvlCustomImageProperties::SetCustomFilter(const String& Value) {
  if (FCustomFilter == Value) return;
  FCustomFilter = Value;
  Changed();
}

// Cached cell pictures are dropped, since the same bytes decode differently under another class.
void TvlCustomImageProperties::SetGraphicClass(TGraphicClass Value) {
  if (FGraphicClass == Value) return;
  FGraphicClass = Value;
  ClearCellPictures();
  Changed();
}

String TvlCustomImageProperties::GraphicClassName() const {
  return FGraphicClass ? FGraphicClass->ClassName() : String();
}

// An empty name sets nil. An unknown name leaves the class unchanged rather than clearing it, and
// the lookup ignores case.
void TvlCustomImageProperties::SetGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetGraphicClass(TGraphicClass());
    return;
  }
  if (TGraphicClass cls = vlGetGraphicClassByName(Value)) SetGraphicClass(cls);
}

void TvlCustomImageProperties::SetGraphicTransparency(TvlImageTransparency Value) {
  if (FGraphicTransparency == Value) return;
  FGraphicTransparency = Value;
  ClearCellPictures();
  Changed();
}

void TvlCustomImageProperties::SetProportional(Boolean Value) {
  if (FProportional == Value) return;
  FProportional = Value;
  Changed();
}

void TvlCustomImageProperties::SetShowFocusRect(Boolean Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  Changed();
}

void TvlCustomImageProperties::SetStretch(Boolean Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Changed();
}

// The flag is written only when the class is nil; without it, loading would keep the default class
// that Create set.
void TvlCustomImageProperties::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(u"IsGraphicClassNameEmpty",
                        TReaderProc(this, &TvlCustomImageProperties::ReadIsGraphicClassNameEmpty),
                        TWriterProc(this, &TvlCustomImageProperties::WriteIsGraphicClassNameEmpty),
                        !FGraphicClass);
}

void TvlCustomImageProperties::ReadIsGraphicClassNameEmpty(TReader* Reader) {
  if (Reader->ReadBoolean()) SetGraphicClass(TGraphicClass());
}

// Called only when the flag is to be written, so it always writes true.
void TvlCustomImageProperties::WriteIsGraphicClassNameEmpty(TWriter* Writer) { Writer->WriteBoolean(true); }

// --- The editor ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomImage)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlImage, P) {
  using T = TvlImage;
  PublishControlProperties(P, {u"Align", u"Anchors"});
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode", u"Enabled",
                               u"ParentColor", u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"Picture", &T::Picture, &T::SetPicture);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder", u"TabStop"});
  P.Property(u"Transparent", &T::Transparent, &T::SetTransparent).Default(false);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDblClick", u"OnEnter", u"OnExit",
                               u"OnKeyDown", u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseMove",
                               u"OnMouseUp"});
  P.Property(u"OnGetGraphicClass", &T::OnGetGraphicClass, &T::SetOnGetGraphicClass);
}

void TvlCustomImage::Create(TComponent* AOwner) {
  FPicture = New<TPicture>();
  FPicture->SetOnChange(TNotifyEvent(this, &TvlCustomImage::PictureChanged));
  inherited::Create(AOwner);
}

// A new editor is 140 by 100 and not auto-sized.
void TvlCustomImage::Initialize() {
  inherited::Initialize();
  SetAutoSize(false);
  SetWidth(140);
  SetHeight(100);
}

void TvlCustomImage::Destroy() {
  // The handler is detached first, so picture changes during teardown no longer reach
  // PictureChanged; the picture itself is freed only after the inherited destruction.
  if (FPicture) FPicture->SetOnChange(TNotifyEvent());
  FreeAndNil(FEditPopupMenu);
  inherited::Destroy();
  FreeAndNil(FPicture);
}

// Same rules as the properties' GetGraphicClass, but here the event receives the editor and the
// pasting flag.
TGraphicClass TvlCustomImage::GetGraphicClass(Boolean APastingFromClipboard) {
  TGraphicClass r = ActiveProperties()->GraphicClass();
  if (!r && APastingFromClipboard) r = ClassOf<TBitmap>();
  if (Assigned(FOnGetGraphicClass)) FOnGetGraphicClass(this, APastingFromClipboard, r);
  return r;
}

void TvlCustomImage::LoadPictureFromValue(const Variant& AValue) {
  const Boolean saved = FInternalChanging;
  // Set so that PictureChanged, fired by the load, does not take the loaded picture for a user's
  // and write it back as the value. The former state is restored on leaving.
  FInternalChanging = true;
  Finally restore([&] { FInternalChanging = saved; });
  String reason;
  const Boolean was = FUnreadable;
  // Remembered so that PropertiesChanged can tell whether a different class needs a reload.
  FLoadedGraphicClass = GetGraphicClass(false);
  // The class event runs handler code; after it the editor may already be going away.
  if (IsDestroying()) return;
  // Unreadable bytes leave an empty picture and set the flag, while FEditValue keeps the bytes
  // unchanged.
  FUnreadable = vlLoadPicture(FPicture, FLoadedGraphicClass, AValue, &reason) == prrUnreadable;
  FUnreadableReason = reason;
  // The picture's change was shown before the outcome was known.
  if (was != FUnreadable && ViewInfo() && !IsDestroying()) {
    ShortRefreshContainer(false);
    Invalidate();
  }
}

void TvlCustomImage::InternalSetEditValue(const Variant& AValue, Boolean AValidate) {
  inherited::InternalSetEditValue(AValue, AValidate);
  if (IsDestroying()) return;
  // A value set from outside is the stored one, so the editor is not left modified by it.
  SetEditModified(false);
}

void TvlCustomImage::SynchronizeDisplayValue() {
  // Skipped while the editor itself is loading the picture or writing FEditValue from it.
  if (FInternalChanging) return;
  LoadPictureFromValue(FEditValue);
}

// gtDefault leaves the graphic's own transparency. Otherwise the graphic's OnChange is detached
// while transparency is set, so the adjustment does not reach PictureChanged as an edit; the
// handler is restored afterwards.
void TvlCustomImage::ApplyTransparency() {
  TGraphic* graphic = FPicture->Graphic();
  const TvlImageTransparency t = ActiveProperties()->GraphicTransparency();
  if (!graphic || t == gtDefault) return;
  const TNotifyEvent saved = graphic->OnChange();
  graphic->SetOnChange(TNotifyEvent());
  Finally restore([&] { graphic->SetOnChange(saved); });
  graphic->SetTransparent(t == gtTransparent);
}

void TvlCustomImage::PictureChanged(TObject*) {
  // Nothing to show yet while the editor is being made.
  if (IsDestroying() || !ViewInfo() || !Properties()) return;
  // The change's handlers may free the editor; what follows them reads it.
  TDispatchHold hold(this);
  ApplyTransparency();
  // While loading from a stream the scroll position is kept; otherwise every picture change
  // returns the view to the top left.
  if (!ComponentState().Contains(csLoading)) {
    FScrollOffset = TPoint{};
    ViewInfo()->TopLeft = FScrollOffset;
  }
  if (!FInternalChanging) {
    // The user gave another picture: its bytes are the value now.
    FUnreadable = false;
    FUnreadableReason.clear();
    const Boolean saved = FInternalChanging;
    FInternalChanging = true;
    {
      Finally restore([&] { FInternalChanging = saved; });
      // The new value is Null for an empty picture and otherwise the graphic's stream bytes as an
      // 8-bit string.
      FEditValue = vlPictureToBlobValue(FPicture);
    }
    // Keyboard and menu commands (RunCommand sets the flag) also mark the editor as modified since
    // entering.
    if (KeyboardAction()) SetModifiedAfterEnter(true);
    SetEditModified(true);
    RaiseEditValueChanged();
    // Each event may free the editor, so destruction is checked after every one.
    if (IsDestroying()) return;
    RaiseChange();
    if (IsDestroying()) return;
    // With ImmediatePost the value is posted at once, but only when posting is possible and
    // validation passes.
    if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false) && !IsDestroying())
      InternalPostEditValue(false);
    if (IsDestroying()) return;
  }
  // Size, layout, repaint and scroll bars follow the new picture for a user change and a load
  // alike.
  if (AutoSizingActive()) UpdateInnerControlBounds();
  ShortRefreshContainer(false);
  Invalidate();
  UpdateScrollBars();
}

void TvlCustomImage::PropertiesChanged(TObject* Sender) {
  if (!IsDestroying() && FPicture && !FInternalChanging) {
    // Another graphic class reads the value anew; otherwise the picture
    // stays as it is (it may be one the user gave, of another format than
    // the class reads) and only goes back to the top left.
    if (GetGraphicClass(false) != FLoadedGraphicClass) {
      LoadPictureFromValue(FEditValue);
    } else if (ViewInfo() && !ComponentState().Contains(csLoading)) {
      FScrollOffset = TPoint{};
      ViewInfo()->TopLeft = FScrollOffset;
    }
    if (IsDestroying()) return;
    ApplyTransparency();
  }
  // The inherited handling runs after the picture has been brought up to date.
  inherited::PropertiesChanged(Sender);
  // Centring, stretching or scaling may have started or ended scrolling.
  UpdateScrollBars();
}

// Runs OnAssignPicture of the editor's own properties, then that of the active (repository)
// properties when they differ and have one. Edit value changes stay locked meanwhile. It always
// returns true, so a picture never fails validation.
Boolean TvlCustomImage::ValidateEdit(Boolean) {
  // OnAssignPicture may free the editor; the unlock below still reads it.
  TDispatchHold hold(this);
  LockEditValueChanging(true);
  {
    Finally unlock([&] { LockEditValueChanging(false); });
    TvlCustomImageProperties* own = Properties();
    if (Assigned(own->OnAssignPicture())) own->OnAssignPicture()(this, FPicture);
    if (IsDestroying()) return true;
    if (RepositoryItem()) {
      auto* active = ActiveProperties();
      if (active != own && Assigned(active->OnAssignPicture())) active->OnAssignPicture()(this, FPicture);
      if (IsDestroying()) return true;
    }
  }
  // DoEditing runs with the modified flag cleared, and the former flag comes back afterwards.
  SaveModifiedState();
  Finally restore([&] { RestoreModifiedState(); });
  SetEditModified(false);
  DoEditing();
  return true;
}

Boolean TvlCustomImage::ValueCanBeModified() { return inherited::ValueCanBeModified(); }

// Both the editor's read-only state and the properties' ReadOnly block changes.
Boolean TvlCustomImage::CanModifyNow() { return !IsReadOnlyNow() && !ActiveProperties()->ReadOnly(); }

// Example: with the JPEG class, a clipboard holding a bitmap, or a picture whose class is JPEG,
// can be pasted. With no class, a bitmap or any picture format will do.
Boolean TvlCustomImage::CanPasteFromClipboard() {
  TGraphicClass cls = GetGraphicClass(true);
  // Icons never come from the clipboard; metafiles have no reader here.
  if (cls && (cls->InheritsFrom(ClassOf<TIcon>()) || cls->InheritsFrom(ClassOf<TMetafile>()))) return false;
  if (cls && (cls->InheritsFrom(ClassOf<TBitmap>()) || cls->InheritsFrom(ClassOf<TJPEGImage>())))
    return Clipboard()->HasFormat(CF_BITMAP) || ClipboardHoldsOwnPicture(cls);
  return Clipboard()->HasFormat(CF_BITMAP) || Clipboard()->HasFormat(CF_PICTURE());
}

// Nil and bitmap classes never count, since for them the bitmap format is what gets pasted.
// Otherwise it is true when the clipboard's picture class is the class or inherits from it.
Boolean TvlCustomImage::ClipboardHoldsOwnPicture(TGraphicClass AClass) {
  if (!AClass || AClass->InheritsFrom(ClassOf<TBitmap>())) return false;
  TClass own = Clipboard()->PictureClass();
  return own && own->InheritsFrom(AClass);
}

void TvlCustomImage::CopyToClipboard() {
  // An empty picture leaves the clipboard as it was.
  if (!PictureEmpty()) Clipboard()->Assign(FPicture);
}

// Cut is copy then delete, so the deletion is still subject to DoEditing.
void TvlCustomImage::CutToClipboard() {
  CopyToClipboard();
  DeletePicture();
}

void TvlCustomImage::PasteFromClipboard() {
  // Nothing happens when the clipboard offers no usable format or editing is refused.
  if (!CanPasteFromClipboard() || !DoEditing()) return;
  if (IsDestroying()) return;
  // Without a bitmap, whatever the picture format holds.
  if (!Clipboard()->HasFormat(CF_BITMAP)) {
    // Without a bitmap, the clipboard's picture format is assigned to the picture, whatever
    // graphic it holds.
    FPicture->Assign(Clipboard());
    return;
  }
  // The picture in its own format is taken as it is when it is of the class
  // wanted (a JPEG copied from another JPEG editor is not encoded again); one
  // that cannot be read leaves the bitmap beside it to be taken.
  if (ClipboardHoldsOwnPicture(GetGraphicClass(true))) {
    TPicture* own = New<TPicture>();
    Finally freeOwn([&] { Free(own); });
    Boolean read = true;
    try {
      own->Assign(Clipboard());
      // A JPEG is decoded when first drawn: decoded here, so that damaged
      // bytes show now.
      if (auto* jpeg = dynamic_cast<TJPEGImage*>(own->Graphic())) jpeg->DIBNeeded();
      read = own->Graphic() && !own->Graphic()->Empty();
    } catch (const Exception&) {
      read = false;
    }
    if (read) {
      FPicture->Assign(own);
      return;
    }
  }
  // A JPEG class with only the bitmap usable: the bitmap is encoded into a new JPEG.
  if (GetGraphicClass(true) == ClassOf<TJPEGImage>()) {
    TBitmap* bitmap = New<TBitmap>();
    Finally freeBitmap([&] { Free(bitmap); });
    bitmap->Assign(Clipboard());
    TJPEGImage* jpeg = New<TJPEGImage>();
    Finally freeJpeg([&] { Free(jpeg); });
    jpeg->Assign(bitmap);
    FPicture->SetGraphic(jpeg);
    return;
  }
  // Every other case stores the clipboard's bitmap as a bitmap.
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  bitmap->Assign(Clipboard());
  FPicture->SetBitmap(bitmap);
}

void TvlCustomImage::DeletePicture() {
  // A refused edit leaves the picture as it is; the cleared picture turns the value into Null
  // through PictureChanged.
  if (!DoEditing() || IsDestroying()) return;
  // Also a change when nothing was shown (unreadable bytes go).
  FPicture->SetGraphic(nullptr);
}

// The file is loaded into a separate picture first, so a metafile or a failed load leaves the
// shown picture untouched. Load errors reach the caller.
void TvlCustomImage::LoadPictureFromFile(const String& AFileName) {
  TPicture* loaded = New<TPicture>();
  Finally freeLoaded([&] { Free(loaded); });
  loaded->LoadFromFile(AFileName);
  if (Is<TMetafile>(loaded->Graphic())) throw EInvalidGraphic(vlSImageMetafileNotSupported);
  FPicture->Assign(loaded);
}

// Does nothing when the editor cannot be modified. The dialog filter is the custom filter when
// set; otherwise it is the filter for the class to read, or for all graphic classes when that
// class is nil.
void TvlCustomImage::LoadFromFile() {
  if (!CanModifyNow()) return;
  TOpenPictureDialog* dialog = New<TOpenPictureDialog>(nullptr);
  Finally freeDialog([&] { Free(dialog); });
  const String filter = ActiveProperties()->CustomFilter();
  TGraphicClass cls = GetGraphicClass(false);
  dialog->SetFilter(!filter.empty() ? filter : GraphicFilter(cls ? cls : TGraphicClass(ClassOf<TGraphic>())));
  Boolean chosen = false;
  // The dialog and the handlers after it may free the editor; the
  // processing after them reads it.
  TDispatchHold hold(this);
  {
    // FIsDialogShowed is true only while the dialog is open, and Finally resets it even on an
    // exception.
    FIsDialogShowed = true;
    Finally shown([&] { FIsDialogShowed = false; });
    chosen = dialog->Execute();
    if (IsDestroying()) return;
    if (chosen && DoEditing() && !IsDestroying()) {
      LoadPictureFromFile(dialog->FileName());
      // A chosen file that editing accepts reports Enter to the close handler; any other outcome,
      // a cancelled dialog or refused editing, reports Cancel.
      DoClosePopup(crEnter);
    } else if (!IsDestroying()) {
      DoClosePopup(crCancel);
    }
  }
  // Pending messages are processed once the dialog and its handlers are done.
  if (!IsDestroying()) Application->ProcessMessages();
}

void TvlCustomImage::SaveToFile() {
  if (PictureEmpty()) return;
  TSavePictureDialog* dialog = New<TSavePictureDialog>(nullptr);
  Finally freeDialog([&] { Free(dialog); });
  // The dialog offers the current graphic's own format and extension unless a custom filter is
  // set; an empty picture returns before this point.
  TGraphicClass cls = TGraphicClass(FPicture->Graphic()->ClassType());
  const String filter = ActiveProperties()->CustomFilter();
  dialog->SetFilter(!filter.empty() ? filter : GraphicFilter(cls));
  dialog->SetDefaultExt(GraphicExtension(cls));
  TDispatchHold hold(this);
  if (dialog->Execute() && !IsDestroying()) FPicture->SaveToFile(dialog->FileName());
}

void TvlCustomImage::DoClosePopup(TvlEditCloseUpReason AReason) {
  if (Assigned(FOnClosePopup)) FOnClosePopup(this, AReason);
}

// Every command runs as a keyboard action, so PictureChanged sets modified-after-enter. The former
// flag is restored unless the editor was destroyed. The custom command runs the own properties'
// OnCustomClick, then the active properties' one when they differ.
void TvlCustomImage::RunCommand(Integer ATag) {
  TDispatchHold hold(this);
  const Boolean saved = KeyboardAction();
  SetKeyboardAction(true);
  Finally restore([&] {
    if (!IsDestroying()) SetKeyboardAction(saved);
  });
  switch (ATag) {
    case kTagCut: CutToClipboard(); break;
    case kTagCopy: CopyToClipboard(); break;
    case kTagPaste: PasteFromClipboard(); break;
    case kTagDelete: DeletePicture(); break;
    case kTagLoad: LoadFromFile(); break;
    case kTagSave: SaveToFile(); break;
    case kTagCustom: {
      TvlCustomImageProperties* own = Properties();
      if (Assigned(own->OnCustomClick())) own->OnCustomClick()(this);
      if (IsDestroying()) return;
      if (RepositoryItem() && ActiveProperties() != own && Assigned(ActiveProperties()->OnCustomClick()))
        ActiveProperties()->OnCustomClick()(this);
      break;
    }
    default: break;
  }
}

void TvlCustomImage::MenuItemClick(TObject* Sender) {
  // Only items built with a click handler reach here, so the tag is always a command.
  if (auto* item = dynamic_cast<TMenuItem*>(Sender)) RunCommand(item->Tag());
}

// Shift+Insert pastes, Ctrl+Insert copies and Shift+Delete cuts; Ctrl+X, Ctrl+C and Ctrl+V without
// Shift cut, copy and paste.
void TvlCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  const Boolean shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
  Integer tag = -1;
  if (Key == VK_INSERT && shift) tag = kTagPaste;
  else if (Key == VK_INSERT && ctrl) tag = kTagCopy;
  else if (Key == VK_DELETE && shift) tag = kTagCut;
  else if (ctrl && !shift && (Key == 'X' || Key == 'C' || Key == 'V'))
    tag = Key == 'X' ? kTagCut : Key == 'C' ? kTagCopy : kTagPaste;
  if (tag >= 0) {
    RunCommand(tag);
    // Insert and Delete are consumed; the letter keys still go on to the inherited handling.
    if (Key == VK_INSERT || Key == VK_DELETE) Key = 0;
    if (IsDestroying()) return;
  }
  if (Key != 0) inherited::KeyDown(Key, Shift);
}

Boolean TvlCustomImage::CanKeyDownModify(Word Key, TShiftState Shift) {
  // Insert without Shift or Ctrl and Delete without Shift: the editors' usual handling.
  if ((Key == VK_INSERT && (Shift.Contains(ssShift) || Shift.Contains(ssCtrl))) ||
      (Key == VK_DELETE && Shift.Contains(ssShift)))
    return false;
  return inherited::CanKeyDownModify(Key, Shift);
}

void TvlCustomImage::PrepareEditPopupMenu() {
  // The nine items are built only once; later calls only update the custom item, visibility and
  // enabled states.
  const Boolean rebuild = !FEditPopupMenu;
  if (rebuild) {
    FEditPopupMenu = New<TPopupMenu>(nullptr);
    FEditPopupMenu->SetImages(vlImageMenuImages());
    // Entries 4 and 7 are separators. Entry 8 is the custom item, whose caption comes from the
    // layout on each call.
    const TResStringRec* captions[] = {&vlSMenuItemCaptionCut,    &vlSMenuItemCaptionCopy,
                                       &vlSMenuItemCaptionPaste,  &vlSMenuItemCaptionDelete,
                                       nullptr,                   &vlSMenuItemCaptionLoad,
                                       &vlSMenuItemCaptionSave,   nullptr,
                                       nullptr};
    const Integer tags[] = {kTagCut, kTagCopy, kTagPaste, kTagDelete, -1, kTagLoad, kTagSave, -1, kTagCustom};
    for (Integer i = 0; i < 9; ++i) {
      TMenuItem* item = New<TMenuItem>(FEditPopupMenu);
      if (tags[i] < 0) {
        item->SetCaption(cLineCaption);
      } else {
        item->SetTag(tags[i]);
        item->SetOnClick(TNotifyEvent(this, &TvlCustomImage::MenuItemClick));
        if (captions[i]) {
          item->SetCaption(vlGetResourceStringText(*captions[i]));
          // The image index equals the tag, matching the menu images loaded in the same order, 0
          // to 5.
          item->SetImageIndex(tags[i]);
        }
      }
      FEditPopupMenu->Items()->Add(item);
    }
  }
  TvlPopupMenuLayout* layout = ActiveProperties()->PopupMenuLayout();
  const TvlPopupMenuItems items = layout->MenuItems();
  TMenuItem* root = FEditPopupMenu->Items();
  // Item 8 is always the custom item, by construction.
  TMenuItem* custom = root->Items(8);
  custom->SetCaption(layout->CustomMenuItemCaption());
  if (TBitmap* glyph = layout->CustomMenuItemGlyphOrNil(); glyph && !glyph->Empty()) {
    custom->SetBitmap(glyph);
    custom->Bitmap()->SetTransparent(true);
  } else {
    custom->SetBitmap(nullptr);
  }
  const Boolean modify = CanModifyNow();
  const Boolean empty = PictureEmpty();
  // With the icon class, cut and copy are disabled.
  const Boolean icon = GetGraphicClass(false) == ClassOf<TIcon>();
  root->Items(0)->SetVisible(items.Contains(pmiCut));
  root->Items(0)->SetEnabled(modify && !empty && !icon);
  root->Items(1)->SetVisible(items.Contains(pmiCopy));
  root->Items(1)->SetEnabled(!empty && !icon);
  root->Items(2)->SetVisible(items.Contains(pmiPaste));
  root->Items(2)->SetEnabled(modify && CanPasteFromClipboard());
  root->Items(3)->SetVisible(items.Contains(pmiDelete));
  // Delete is offered for an unreadable value even though no picture shows, so its bytes can be
  // removed.
  root->Items(3)->SetEnabled(modify && (!empty || FUnreadable));
  // The separator before load and save shows when either of them does.
  root->Items(4)->SetVisible(items.Contains(pmiLoad) || items.Contains(pmiSave));
  root->Items(5)->SetVisible(items.Contains(pmiLoad));
  root->Items(5)->SetEnabled(modify);
  root->Items(6)->SetVisible(items.Contains(pmiSave));
  root->Items(6)->SetEnabled(!empty);
  root->Items(7)->SetVisible(items.Contains(pmiCustom));
  custom->SetVisible(items.Contains(pmiCustom));
}

void TvlCustomImage::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled || IsDestroying()) return;
  // A control with its own PopupMenu, or an empty item set, returns with the event left unhandled.
  if (PopupMenu() || ActiveProperties()->PopupMenuLayout()->MenuItems().Empty()) return;
  PrepareEditPopupMenu();
  TPoint p = MousePos;
  // A menu opened from the keyboard comes with negative coordinates and is shown at client point
  // (10, 10).
  if (p.X < 0 || p.Y < 0) p = kKeyboardMenuPoint;
  p = ClientToScreen(p);
  Handled = true;
  FEditPopupMenu->SetPopupComponent(this);
  FEditPopupMenu->Popup(p.X, p.Y);
}

void TvlCustomImage::AutoSizeLimits(TvlEditSizeProperties& AEditSizeProperties) {
  inherited::AutoSizeLimits(AEditSizeProperties);
}

// Scrolling needs an editor that is neither inplace nor auto-sized. It must show a non-empty
// picture at its own size (no centring, stretching or scaling) in a client area of positive size.
Boolean TvlCustomImage::CanScrollPicture() {
  TvlCustomImageProperties* p = ActiveProperties();
  const TRect client = ClientBounds();
  // A proportional picture is never larger than the area (it is scaled
  // down to fit): moving it would only uncover the background.
  return !IsInplace() && !AutoSizingActive() && !p->Center() && !p->Stretch() && !p->Proportional() &&
         !PictureEmpty() && client.Width() > 0 && client.Height() > 0;
}

// Example: a 300 by 200 picture in a 200 by 150 client allows offsets 0 to 100 and 0 to 50, so
// (150, -5) becomes (100, 0). Without scrolling the offset resets to (0, 0). The view info always
// receives the result.
void TvlCustomImage::ClampScroll() {
  if (!CanScrollPicture()) {
    FScrollOffset = TPoint{};
  } else {
    // Ranges 0 .. size - 1 with pages of the client size: a position is at most size - page.
    const TRect client = ClientBounds();
    const Integer maxX = std::max(0, FPicture->Width() - client.Width());
    const Integer maxY = std::max(0, FPicture->Height() - client.Height());
    FScrollOffset.X = std::clamp(FScrollOffset.X, 0, maxX);
    FScrollOffset.Y = std::clamp(FScrollOffset.Y, 0, maxY);
  }
  ViewInfo()->TopLeft = FScrollOffset;
}

// Repaints only when the clamped offset differs from the former one.
void TvlCustomImage::SetScrollOffset(TPoint AOffset) {
  const TPoint was = FScrollOffset;
  FScrollOffset = AOffset;
  ClampScroll();
  if (FScrollOffset.X == was.X && FScrollOffset.Y == was.Y) return;
  Invalidate();
}

void TvlCustomImage::ScrollTo(Integer AX, Integer AY) {
  SetScrollOffset(TPoint{AX, AY});
  UpdateScrollBars();
}

// The bar visibility used for this view data is remembered, so UpdateScrollBars can tell when it
// changes.
void TvlCustomImage::FillViewDataState(TvlCustomEditViewData* AViewData) {
  inherited::FillViewDataState(AViewData);
  FViewHasHScrollBar = HScrollBarVisible();
  FViewHasVScrollBar = VScrollBarVisible();
  AViewData->HScrollBar = FViewHasHScrollBar ? HScrollBar() : nullptr;
  AViewData->VScrollBar = FViewHasVScrollBar ? VScrollBar() : nullptr;
}

void TvlCustomImage::InitScrollBarsParameters() {
  // The client area with the bars of this round (the view info is worked
  // out again: the bars asked for so far take their room).
  if (!AutoSizingActive()) ShortRefreshContainer(false);
  if (IsDestroying()) return;
  const Boolean can = CanScrollPicture();
  const TRect client = ClientBounds();
  // The offset as this round's client area limits it (it is limited for
  // good once the bars have settled: a round without bars must not cut it).
  const Integer x = std::clamp(FScrollOffset.X, 0, std::max(0, FPicture->Width() - client.Width()));
  const Integer y = std::clamp(FScrollOffset.Y, 0, std::max(0, FPicture->Height() - client.Height()));
  // Example: a picture 300 wide in a client 200 wide gives a range of 0 to 299 with a page of 200,
  // so the position reaches at most 100, the same limit ClampScroll uses.
  SetScrollBarInfo(sbHorizontal, 0, FPicture->Width() - 1, ScrollLineStep, client.Width(), x, can, true);
  SetScrollBarInfo(sbVertical, 0, FPicture->Height() - 1, ScrollLineStep, client.Height(), y, can, true);
}

void TvlCustomImage::UpdateScrollBars() {
  if (IsDestroying()) return;
  inherited::UpdateScrollBars();
  if (IsDestroying() || !ViewInfo()) return;
  // The view info is worked out with the bars as they stand now.
  if (HScrollBarVisible() != FViewHasHScrollBar || VScrollBarVisible() != FViewHasVScrollBar) {
    ShortRefreshContainer(false);
    if (IsDestroying()) return;
    Invalidate();
  }
  // The offset is clamped for good once the bars have settled.
  ClampScroll();
}

// Example with a 300-wide picture in a 200-wide client: page down from 0 asks for 200 and ends at
// 100, and scBottom asks for MaxInt / 2 and also ends at 100. Codes not listed change nothing.
void TvlCustomImage::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  const Boolean horizontal = AScrollBarKind == sbHorizontal;
  const TRect client = ClientBounds();
  Integer pos = horizontal ? FScrollOffset.X : FScrollOffset.Y;
  const Integer page = horizontal ? client.Width() : client.Height();
  switch (AScrollCode) {
    case scLineUp: pos -= ScrollLineStep; break;
    case scLineDown: pos += ScrollLineStep; break;
    case scPageUp: pos -= page; break;
    case scPageDown: pos += page; break;
    case scPosition:
    case scTrack: pos = AScrollPos; break;
    case scTop: pos = 0; break;
    case scBottom: pos = MaxInt / 2; break;
    default: return;
  }
  SetScrollOffset(horizontal ? TPoint{pos, FScrollOffset.Y} : TPoint{FScrollOffset.X, pos});
  // The caller gets the clamped position back.
  AScrollPos = horizontal ? FScrollOffset.X : FScrollOffset.Y;
  // A bar takes the limited offset as its position itself; the wheel and
  // panning scroll without the bar, which then follows here.
  TvlControlScrollBar* bar = horizontal ? HScrollBar() : VScrollBar();
  if (bar && bar->Position() != AScrollPos) UpdateScrollBars();
}

void TvlCustomImage::Dispatch(TMessage& Message) { inherited::Dispatch(Message); }

// --- Menu images and the unit ---------------------------------------------------------------------------

TCustomImageList* vlImageMenuImages() { return gMenuImages; }

namespace {

// The six menu bitmaps are loaded from resources in command order. The list takes its size from
// the first bitmap, and each bitmap is masked with the colour of its bottom-left pixel.
void Startup() {
  static const char16_t* const kNames[] = {u"VLMENUIMAGE_CUT",    u"VLMENUIMAGE_COPY", u"VLMENUIMAGE_PASTE",
                                           u"VLMENUIMAGE_DELETE", u"VLMENUIMAGE_LOAD", u"VLMENUIMAGE_SAVE"};
  gMenuImages = New<TImageList>(nullptr);
  for (Integer i = 0; i < 6; ++i) {
    TBitmap* bitmap = New<TBitmap>();
    Finally freeBitmap([&] { Free(bitmap); });
    bitmap->LoadFromResourceName(HInstance, kNames[i]);
    if (i == 0) {
      gMenuImages->SetWidth(bitmap->Width());
      gMenuImages->SetHeight(bitmap->Height());
    }
    gMenuImages->AddMasked(bitmap, bitmap->Canvas()->Pixels(0, bitmap->Height() - 1));
  }
  // The image properties are registered in the edit properties registry under their repository
  // caption, and both classes are registered so they can be found by name.
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlImageProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryImageItem));
  RegisterClasses({ClassOf<TvlImage>(), ClassOf<TvlImageProperties>()});
}

// Unregisters only while the registry still exists, then frees the menu images and the format
// list; a later vlGetGraphicClasses call would build a new list.
void Shutdown() {
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlImageProperties>());
  FreeAndNil(gMenuImages);
  delete gGraphicClasses;
  gGraphicClasses = nullptr;
}

}  // namespace

// Startup and Shutdown are bound to this unit as its start-up and shut-down steps.
CL_UNIT_STEPS(vlImage, &Startup, &Shutdown);
