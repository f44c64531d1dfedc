/*
 * Implements an editor for large values that shows a closed value as an icon or a line of text
 * and, for memos and pictures, edits it in a drop-down popup. TvlCustomBlobEditProperties holds
 * the settings and resolves the kind of value (memo, picture, OLE or raw blob); that kind drives
 * display text, icons, validation and the button kind. The view data lays out TvlBlobEditViewInfo,
 * which paints the closed editor. On drop-down, TvlCustomBlobEdit creates or reuses a memo or
 * image storage control plus OK/Cancel buttons in the popup, and when the popup closes SaveStorage
 * copies the storage's content back into the edit value.
 */
#include "lib/editors/images/vlBlobEdit.h"

#include <algorithm>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Shared by all blob editors. It is null before Startup and after Shutdown; then painting takes
// the text path and layout uses the system small-icon size.
TCustomImageList* gIcons = nullptr;
// Size of each image in gIcons; ContentSizeOfValue and Calculate read the size back from the list
// rather than from these constants.
constexpr Integer kIconWidth = 18, kIconHeight = 16;

// The first line of a text, cut at a carriage return or line feed.
String FirstLine(const String& AText) {
  // Example: "ab\r\ncd" gives "ab"; a text with neither character comes back whole.
  const size_t end = AText.find_first_of(u"\r\n");
  return end == String::npos ? AText : AText.substr(0, end);
}

// The text of a string value; a byte string keeps its bytes as characters of the code page.
Boolean CanHoldBlob(const Variant& AValue) {
  // True for any string and for a one-dimensional variant array such as a byte array;
  // multi-dimensional arrays and other types give false.
  return VarIsStr(AValue) || (VarIsArray(AValue) && VarArrayDimCount(AValue) == 1);
}

}  // namespace

// Exposes the shared icon list; it is null outside the span between the unit's startup and
// shutdown.
TCustomImageList* vlBlobEditIcons() { return gIcons; }

// --- Properties --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomBlobEditProperties)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlBlobEditProperties, P) {
  using T = TvlBlobEditProperties;
  // Each Default here matches the value set in Create, so a property left at its initial value is
  // not written when the component is streamed.
  P.Property(u"AlwaysSaveData", &T::AlwaysSaveData, &T::SetAlwaysSaveData).Default(true);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"BlobEditKind", &T::BlobEditKind, &T::SetBlobEditKind).Default(bekAuto);
  P.Property(u"BlobPaintStyle", &T::BlobPaintStyle, &T::SetBlobPaintStyle).Default(bpsIcon);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediatePopup", &T::ImmediatePopup, &T::SetImmediatePopup).Default(true);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"MemoAutoReplace", &T::MemoAutoReplace, &T::SetMemoAutoReplace).Default(false);
  P.Property(u"MemoCharCase", &T::MemoCharCase, &T::SetMemoCharCase).Default(ecNormal);
  P.Property(u"MemoMaxLength", &T::MemoMaxLength, &T::SetMemoMaxLength).Default(0);
  P.Property(u"MemoOEMConvert", &T::MemoOEMConvert, &T::SetMemoOEMConvert).Default(false);
  P.Property(u"MemoScrollBars", &T::MemoScrollBars, &T::SetMemoScrollBars).Default(ssNone);
  P.Property(u"MemoWantReturns", &T::MemoWantReturns, &T::SetMemoWantReturns).Default(true);
  P.Property(u"MemoWantTabs", &T::MemoWantTabs, &T::SetMemoWantTabs).Default(true);
  P.Property(u"MemoWordWrap", &T::MemoWordWrap, &T::SetMemoWordWrap).Default(true);
  P.Property(u"PictureAutoSize", &T::PictureAutoSize, &T::SetPictureAutoSize).Default(true);
  P.Property(u"PictureFilter", &T::PictureFilter, &T::SetPictureFilter);
  // There is no default here. IsPictureGraphicClassNameStored decides whether the name is written,
  // and an empty class is recorded separately through DefineProperties.
  P.Property(u"PictureGraphicClassName", &T::PictureGraphicClassName, &T::SetPictureGraphicClassName)
      .Stored(&T::IsPictureGraphicClassNameStored);
  P.Property(u"PictureTransparency", &T::PictureTransparency, &T::SetPictureTransparency).Default(gtDefault);
  P.Property(u"PopupHeight", &T::PopupHeight, &T::SetPopupHeight).Default(200);
  P.Property(u"PopupWidth", &T::PopupWidth, &T::SetPopupWidth).Default(250);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"ShowExPopupItems", &T::ShowExPopupItems, &T::SetShowExPopupItems).Default(true);
  P.Property(u"ShowPicturePopup", &T::ShowPicturePopup, &T::SetShowPicturePopup).Default(true);
  P.Property(u"OnAssignPicture", &T::OnAssignPicture, &T::SetOnAssignPicture);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseQuery", &T::OnCloseQuery, &T::SetOnCloseQuery);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnGetGraphicClass", &T::OnGetGraphicClass, &T::SetOnGetGraphicClass);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// Sets the initial values that the published defaults expect. Popup size and kind go through
// setters, so their Changed and button logic runs; plain fields are assigned directly.
void TvlCustomBlobEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FAlwaysSaveData = true;
  FBlobPaintStyle = bpsIcon;
  FMemoWantReturns = true;
  FMemoWantTabs = true;
  FMemoWordWrap = true;
  FPictureAutoSize = true;
  // A new properties object starts with the library's default graphic class, not an empty one;
  // DefineProperties records the case where it was cleared.
  FPictureGraphicClass = vlGetDefaultGraphicClass();
  FShowExPopupItems = true;
  FShowPicturePopup = true;
  SetImmediatePopup(true);
  SetPopupWidth(250);
  SetPopupHeight(200);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
  SetPopupSizeable(true);
  FApplyStyleToButtons = true;
  // Kind is set last so that SetBlobEditKind can switch the first button, if there is one, to the
  // drop-down or ellipsis kind.
  SetBlobEditKind(bekAuto);
}

// Copies the blob settings through their setters between BeginUpdate and EndUpdate; the Finally
// guard ends the update even if a setter throws. The two event handlers are copied as fields. A
// source of another class goes straight to the base Assign.
void TvlCustomBlobEditProperties::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TvlCustomBlobEditProperties*>(Source)) {
    BeginUpdate();
    Finally done([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetAlwaysSaveData(src->AlwaysSaveData());
    SetApplyStyleToButtons(src->ApplyStyleToButtons());
    SetBlobEditKind(src->BlobEditKind());
    SetBlobPaintStyle(src->BlobPaintStyle());
    SetMemoAutoReplace(src->MemoAutoReplace());
    SetMemoCharCase(src->MemoCharCase());
    SetMemoMaxLength(src->MemoMaxLength());
    SetMemoOEMConvert(src->MemoOEMConvert());
    SetMemoScrollBars(src->MemoScrollBars());
    SetMemoWantReturns(src->MemoWantReturns());
    SetMemoWantTabs(src->MemoWantTabs());
    SetMemoWordWrap(src->MemoWordWrap());
    SetPictureAutoSize(src->PictureAutoSize());
    SetPictureFilter(src->PictureFilter());
    SetPictureGraphicClass(src->PictureGraphicClass());
    SetPictureTransparency(src->PictureTransparency());
    SetShowExPopupItems(src->ShowExPopupItems());
    SetShowPicturePopup(src->ShowPicturePopup());
    FOnAssignPicture = src->FOnAssignPicture;
    FOnGetGraphicClass = src->FOnGetGraphicClass;
    return;
  }
  inherited::Assign(Source);
}

TvlCustomEditClass TvlCustomBlobEditProperties::GetContainerClass() const { return ClassOf<TvlBlobEdit>(); }
TvlCustomEditViewDataClass TvlCustomBlobEditProperties::EditViewDataClass() const {
  return ClassOf<TvlBlobEditViewData>();
}
TvlCustomEditViewInfoClass TvlCustomBlobEditProperties::GetViewInfoClass() const {
  return ClassOf<TvlBlobEditViewInfo>();
}
TvlCustomEditPopupWindowClass TvlCustomBlobEditProperties::GetPopupWindowClass() const {
  return ClassOf<TvlBlobEditPopupWindow>();
}

// True when the properties are attached to a default-values provider.
Boolean TvlCustomBlobEditProperties::HasProvider() { return IDefaultValuesProvider() != nullptr; }

// Resolves bekAuto to a concrete kind and caches it in FBlobEditKind. Without a provider the kind
// becomes bekBlob. Example: a provider with data that reports bkMemo turns the kind into bekMemo
// for all later calls.
TvlBlobEditKind TvlCustomBlobEditProperties::ResolvedKind() {
  if (FBlobEditKind != bekAuto) return FBlobEditKind;
  IvlEditDefaultValuesProvider* p = IDefaultValuesProvider();
  if (!p) {
    FBlobEditKind = bekBlob;
    return FBlobEditKind;
  }
  // Not cached: while the provider has no data the kind stays bekAuto, so a later call tries
  // again.
  if (!p->IsDataAvailable()) return bekAuto;
  switch (p->DefaultBlobKind()) {
    case bkGraphic: FBlobEditKind = bekPict; break;
    case bkMemo: FBlobEditKind = bekMemo; break;
    case bkOle: FBlobEditKind = bekOle; break;
    default: FBlobEditKind = bekBlob; break;
  }
  return FBlobEditKind;
}

// With AFullText, a memo's string value is returned whole. Otherwise the paint style decides.
// bpsDefault gives a fixed resource caption for memos and pictures, chosen by whether the value is
// null. bpsText gives the first line of a memo value. Other styles give no text.
String TvlCustomBlobEditProperties::MemoText(const Variant& AValue, Boolean AFullText) {
  const TvlBlobEditKind kind = ResolvedKind();
  if (AFullText && kind == bekMemo && VarIsStr(AValue)) return VarToStr(AValue);
  switch (FBlobPaintStyle) {
    case vlBlobEdit::bpsDefault:
      if (kind == bekMemo)
        return vlGetResourceStringText(VarIsNull(AValue) ? vlSBlobMemoEmpty : vlSBlobMemo);
      if (kind == bekPict)
        return vlGetResourceStringText(VarIsNull(AValue) ? vlSBlobPictureEmpty : vlSBlobPicture);
      return String();
    case bpsText:
      if (kind == bekMemo && CanHoldBlob(AValue)) return FirstLine(VarToStr(AValue));
      return String();
    default:
      return String();
  }
}

// Picks an image from gIcons: 0 for blob, 2 for memo, 4 for picture and 6 for OLE, plus one when
// the value is not soft-null. Example: a picture with data gives 4 + 1 = 5, which is the
// VLBMBLOB_PICT bitmap loaded sixth in Startup. Any paint style other than bpsIcon returns -1,
// which makes DoPaint draw text instead.
Integer TvlCustomBlobEditProperties::IconIndex(const Variant& AValue) {
  if (FBlobPaintStyle != bpsIcon) return -1;
  Integer r = 0;
  switch (ResolvedKind()) {
    case bekMemo: r = 2; break;
    case bekPict: r = 4; break;
    case bekOle: r = 6; break;
    default: r = 0; break;
  }
  if (!vlIsSoftNullVariant(AValue)) ++r;
  return r;
}

// A null value shows as no text, and the trailing flag is ignored. Only memos derive their text
// from the value; the other kinds show a fixed label.
String TvlCustomBlobEditProperties::GetDisplayText(const Variant& AEditValue, Boolean AFullText, Boolean) {
  if (VarIsNull(AEditValue)) return String();
  switch (ResolvedKind()) {
    case bekMemo: return MemoText(AEditValue, AFullText);
    case bekPict: return vlGetResourceStringText(vlSBlobPicture);
    case bekOle: return u"OLE";
    case bekBlob: return u"BLOB";
    default: return String();
  }
}

Integer TvlCustomBlobEditProperties::GetEditValueSource(Boolean) {
  IvlEditDefaultValuesProvider* p = IDefaultValuesProvider();
  // Returns 1 for a memo whose provider is absent or is not a blob, and 0 otherwise.
  return ResolvedKind() == bekMemo && (!p || !p->IsBlob()) ? 1 : 0;  // evsText : evsValue
}

// Two values count as showing the same only for a text-painted memo whose two values are equal
// strings; every other case returns false.
Boolean TvlCustomBlobEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  return FBlobPaintStyle == bpsText && ResolvedKind() == bekMemo && VarIsStr(AEditValue1) && VarIsStr(AEditValue2) &&
         VarToStr(AEditValue1) == VarToStr(AEditValue2);
}

TvlEditSpecialFeatures TvlCustomBlobEditProperties::GetSpecialFeatures() {
  TvlEditSpecialFeatures r = inherited::GetSpecialFeatures();
  if (ResolvedKind() == bekPict) r.Include(esfBlobEditValue);
  return r;
}

// Editing is always included; hot tracking is added only when the editor has at least one button.
TvlEditSupportedOperations TvlCustomBlobEditProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r{esoEditing};
  if (Buttons()->Count() > 0) r.Include(esoHotTrack);
  return r;
}

Boolean TvlCustomBlobEditProperties::ValidationSupported() { return ResolvedKind() == bekMemo; }

void TvlCustomBlobEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  // A variant array has no display form here, so it becomes an empty string instead of going
  // through the base conversion.
  if (VarIsArray(AEditValue)) {
    DisplayValue = Variant(String());
    return;
  }
  inherited::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
}

void TvlCustomBlobEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                       TvlCustomEdit* AEdit) {
  // Only memo text is validated; for other kinds the display value, error text and error flag stay
  // as they were passed in.
  if (ResolvedKind() != bekMemo) return;
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// Starts from the configured class; an empty class falls back to TBitmap only when pasting from
// the clipboard. The OnGetGraphicClass handler, if set, can then replace the result; it receives
// nullptr as its third argument.
TGraphicClass TvlCustomBlobEditProperties::GetGraphicClass(TObject* AItem, Integer ARecordIndex,
                                                          Boolean APastingFromClipboard) {
  TGraphicClass r = FPictureGraphicClass;
  if (!r && APastingFromClipboard) r = ClassOf<TBitmap>();
  if (Assigned(FOnGetGraphicClass)) FOnGetGraphicClass(AItem, ARecordIndex, nullptr, r);
  return r;
}

// Generates a setter that returns early for an equal value, so Changed fires only on a real
// change.
#define CL_BLOB_SETTER(NAME, TYPE, FIELD) \
  void TvlCustomBlobEditProperties::Set##NAME(TYPE Value) { \
    if (FIELD == Value) return;                             \
    FIELD = Value;                                          \
    Changed();                                              \
  }
CL_BLOB_SETTER(AlwaysSaveData, Boolean, FAlwaysSaveData)
CL_BLOB_SETTER(ApplyStyleToButtons, Boolean, FApplyStyleToButtons)
CL_BLOB_SETTER(BlobPaintStyle, TvlBlobPaintStyle, FBlobPaintStyle)
CL_BLOB_SETTER(MemoAutoReplace, Boolean, FMemoAutoReplace)
CL_BLOB_SETTER(MemoCharCase, TEditCharCase, FMemoCharCase)
CL_BLOB_SETTER(MemoMaxLength, Integer, FMemoMaxLength)
CL_BLOB_SETTER(MemoOEMConvert, Boolean, FMemoOEMConvert)
CL_BLOB_SETTER(MemoScrollBars, TScrollStyle, FMemoScrollBars)
CL_BLOB_SETTER(MemoWantReturns, Boolean, FMemoWantReturns)
CL_BLOB_SETTER(MemoWantTabs, Boolean, FMemoWantTabs)
CL_BLOB_SETTER(MemoWordWrap, Boolean, FMemoWordWrap)
CL_BLOB_SETTER(PictureAutoSize, Boolean, FPictureAutoSize)
CL_BLOB_SETTER(PictureFilter, const String&, FPictureFilter)
CL_BLOB_SETTER(PictureGraphicClass, TGraphicClass, FPictureGraphicClass)
CL_BLOB_SETTER(PictureTransparency, TvlImageTransparency, FPictureTransparency)
CL_BLOB_SETTER(ShowExPopupItems, Boolean, FShowExPopupItems)
CL_BLOB_SETTER(ShowPicturePopup, Boolean, FShowPicturePopup)
#undef CL_BLOB_SETTER

void TvlCustomBlobEditProperties::SetBlobEditKind(TvlBlobEditKind Value) {
  // Unlike the generated setters, this one always stores the value and calls Changed, even when
  // the value is unchanged.
  FBlobEditKind = Value;
  // A drop-down arrow for memos and pictures, an ellipsis for the rest.
  if (Buttons()->Count() > 0)
    Buttons()->Items(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
  Changed();
}

// Empty when no graphic class is set.
String TvlCustomBlobEditProperties::PictureGraphicClassName() const {
  return FPictureGraphicClass ? FPictureGraphicClass->ClassName() : String();
}

// An empty name clears the class. A name that vlGetGraphicClassByName does not find leaves the
// current class as it is.
void TvlCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value) {
  if (Value.empty()) {
    SetPictureGraphicClass(TGraphicClass());
    return;
  }
  if (TGraphicClass cls = vlGetGraphicClassByName(Value)) SetPictureGraphicClass(cls);
}

// The flag is written only when the graphic class is empty, because the filer calls the writer
// only when the last argument is true. On loading, the flag clears the default class that Create
// set, so a cleared class survives a save and load.
void TvlCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(u"IsPictureGraphicClassNameEmpty",
                        TReaderProc(this, &TvlCustomBlobEditProperties::ReadIsPictureGraphicClassNameEmpty),
                        TWriterProc(this, &TvlCustomBlobEditProperties::WriteIsPictureGraphicClassNameEmpty),
                        !FPictureGraphicClass);
}

void TvlCustomBlobEditProperties::ReadIsPictureGraphicClassNameEmpty(TReader* Reader) {
  if (Reader->ReadBoolean()) SetPictureGraphicClass(TGraphicClass());
}

// Always writes true, because it runs only when the class is empty.
void TvlCustomBlobEditProperties::WriteIsPictureGraphicClassNameEmpty(TWriter* Writer) { Writer->WriteBoolean(true); }

// --- View data and view info -----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlBlobEditViewInfo)
CL_IMPLEMENT_CLASS(TvlBlobEditViewData)

void TvlBlobEditViewInfo::Offset(Integer DX, Integer DY) {
  // Moves IconRect by the same amount as the rectangles that the base Offset moves, so the icon
  // keeps its place within the editor.
  inherited::Offset(DX, DY);
  IconRect = TRect{IconRect.Left + DX, IconRect.Top + DY, IconRect.Right + DX, IconRect.Bottom + DY};
}

// Takes one of two paths. Without an icon (ImageIndex below zero or no list) it draws the
// background, the buttons and Text. With an icon it draws the icon clipped to ClientRect and then
// the background around it. The focus rectangle, when requested, is drawn last in both cases.
void TvlBlobEditViewInfo::DoPaint(TvlCanvas* ACanvas) {
  if (!ACanvas->RectVisible(Bounds)) return;
  if (ImageIndex < 0 || !gIcons) {
    vlDrawEditBackgroundAndButtons(ACanvas, this, true);
    if (!Text.empty()) {
      ACanvas->SetFont(Font);
      ACanvas->Font()->SetColor(TextColor);
      // A clear brush keeps the text from painting a box over the background; the solid brush is
      // restored afterwards.
      ACanvas->Brush()->SetStyle(bsClear);
      ACanvas->DrawTexT(Text, TextRect, Integer(DrawTextFlags), Enabled);
      ACanvas->Brush()->SetStyle(bsSolid);
    }
  } else {
    // The Finally guard restores the saved clipping, so the IntersectClipRect limit does not carry
    // over to the background drawing below.
    ACanvas->SaveClipRegion();
    {
      Finally restore([&] { ACanvas->RestoreClipRegion(); });
      ACanvas->IntersectClipRect(ClientRect);
      if (!IsBackgroundTransparent()) ACanvas->FillRect(IconRect, BackgroundColor());
      ACanvas->DrawImage(gIcons, IconRect.Left, IconRect.Top, ImageIndex, Enabled);
    }
    if (!IsBackgroundTransparent()) {
      ACanvas->SaveClipRegion();
      Finally restore([&] { ACanvas->RestoreClipRegion(); });
      // The icon is excluded so that the opaque background drawn next does not cover it.
      ACanvas->ExcludeClipRect(IconRect);
      vlDrawEditBackgroundAndButtons(ACanvas, this, true);
    } else {
      vlDrawEditBackgroundAndButtons(ACanvas, this, true);
    }
  }
  if (ShowsFocusRect) {
    // Inset by one pixel on each side so the dotted rectangle lies inside the client area's edge.
    const TRect r{ClientRect.Left + 1, ClientRect.Top + 1, ClientRect.Right - 1, ClientRect.Bottom - 1};
    ACanvas->DrawFocusRect(r);
  }
}

// Uses the short form (AFullText false), so a memo shows according to its paint style rather than
// its whole text.
void TvlBlobEditViewData::DisplayTextOfValue(const Variant& AEditValue, String& AText) {
  AText = BlobProperties()->MemoText(AEditValue, false);
}

// Fills the view info from the value. Icon style gives an image index and no text; other styles
// give text and index -1. The canvas is not used, so DisplayValueToDrawValue can pass nullptr.
void TvlBlobEditViewData::EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                               TvlCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TvlBlobEditViewInfo*>(AViewInfo);
  TvlCustomBlobEditProperties* p = BlobProperties();
  if (p->BlobPaintStyle() == bpsIcon) {
    vi->Text.clear();
    vi->ImageIndex = p->IconIndex(AEditValue);
  } else {
    vi->Text = p->MemoText(AEditValue, false);
    vi->ImageIndex = -1;
  }
}

void TvlBlobEditViewData::DisplayValueToDrawValue(const Variant& ADisplayValue, TvlCustomEditViewInfo* AViewInfo) {
  // The closed editor shows its value as a cell does, whatever its inner text holds.
  if (auto* edit = dynamic_cast<TvlCustomBlobEdit*>(Edit()))
    EditValueToDrawValue(nullptr, edit->EditValue(), AViewInfo);
  else
    inherited::DisplayValueToDrawValue(ADisplayValue, AViewInfo);
}

// After the base layout, centres the icon in ClientRect and insets the text by 2 horizontally and
// 1 vertically. Example: a 100x20 client area at (0,0) and an 18x16 icon give x = (100 - 18) / 2 =
// 41 and y = (20 - 16) / 2 = 2, so IconRect is (41,2,59,18).
void TvlBlobEditViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                                    TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TvlBlobEditViewInfo*>(AViewInfo);
  const TSize icon = gIcons ? TSize{gIcons->Width(), gIcons->Height()}
                            : TSize{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  const TRect& c = vi->ClientRect;
  const Integer x = c.Left + (c.Width() - icon.cx) / 2, y = c.Top + (c.Height() - icon.cy) / 2;
  vi->IconRect = TRect{x, y, x + icon.cx, y + icon.cy};
  vi->TextRect = TRect{c.Left + 2, c.Top + 1, c.Right - 2, c.Bottom - 1};
  vi->DrawTextFlags = VLTO_SINGLELINE | VLTO_CENTER_VERTICALLY;
  // Standalone editors always shorten cut-off text with an ellipsis; in-place ones do so only when
  // the paint options ask for it.
  if (!IsInplace() || GetPaintOptions().Contains(epoShowEndEllipsis)) vi->DrawTextFlags |= VLTO_END_ELLIPSIS;
  vi->ShowsFocusRect = false;
  if (auto* edit = dynamic_cast<TvlCustomBlobEdit*>(Edit())) {
    EditValueToDrawValue(ACanvas, edit->EditValue(), vi);
    // The focus rectangle shows only for a standalone, focused editor whose popup is closed.
    vi->ShowsFocusRect = !IsInplace() && edit->Focused() && !edit->DroppedDown();
  }
}

TSize TvlBlobEditViewData::ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                              const TvlEditSizeProperties& AEditSizeProperties) {
  // With an icon, its width is added beside the content and the height grows to at least the
  // icon's height.
  TSize r = inherited::ContentSizeOfValue(ACanvas, AEditValue, AEditSizeProperties);
  if (BlobProperties()->BlobPaintStyle() == bpsIcon && gIcons) {
    r.cx += gIcons->Width();
    r.cy = std::max(r.cy, gIcons->Height());
  }
  return r;
}

// --- Popup window --------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPopupMemo)
CL_IMPLEMENT_CLASS(TvlPopupImage)
CL_IMPLEMENT_CLASS(TvlBlobEditPopupWindow)

void TvlBlobEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // When a storage control exists, keys that close the popup are handled here before the popup's
  // own handling.
  auto* edit = dynamic_cast<TvlCustomBlobEdit*>(Edit());
  if (edit && edit->Storage()) {
    const Integer result = edit->ClosingResultOfKey(Key, Shift);
    if (result != mrNone) {
      Key = 0;
      // The character the key would type goes too.
      MSG msg{};
      PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
      edit->CloseWithResult(result);
      return;
    }
  }
  inherited::KeyDown(Key, Shift);
}

void TvlBlobEditPopupWindow::KeyPress(Char& Key) {
  auto* edit = dynamic_cast<TvlCustomBlobEdit*>(Edit());
  auto* memo = edit ? dynamic_cast<TvlPopupMemo*>(edit->Storage()) : nullptr;
  // Only printable characters (codes from space upward) trigger the replacement, and only when
  // MemoAutoReplace is on and the memo is editable. Enter, Tab and other control characters go to
  // the base handler.
  if (memo && Key >= u' ' && edit->ActiveProperties()->MemoAutoReplace() && !memo->ActiveProperties()->ReadOnly()) {
    // The typed character replaces the whole text.
    memo->SetTextProp(String(1, Key));
    // Puts the caret after the single character and flags the memo as modified, as typing would.
    memo->SetSelStart(1);
    memo->SetModifiedAfterEnter(true);
    Key = 0;
    return;
  }
  inherited::KeyPress(Key);
}

// --- The editor -----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomBlobEdit)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlBlobEdit, P) {
  using T = TvlBlobEdit;
  PublishControlProperties(P, {u"Align", u"Anchors"});
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode", u"Enabled", u"ParentColor",
                               u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder", u"TabStop", u"Visible", u"OnClick", u"OnEnter", u"OnExit",
                               u"OnKeyDown", u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseMove",
                               u"OnMouseUp"});
  P.Property(u"OnEditing", &T::OnEditing, &T::SetOnEditing);
}

// Blob editors are reached by Tab unless this is turned off later.
void TvlCustomBlobEdit::Initialize() {
  inherited::Initialize();
  SetTabStop(true);
}

// The storage and the popup buttons are created without an owner, so they are freed here before
// the base destruction.
void TvlCustomBlobEdit::Destroy() {
  FreeStorage();
  inherited::Destroy();
}

// Also called when the popup needs a storage of another class. FreeAndNil leaves the fields null,
// so the next InitializePopup or InitializePopupWindow creates them again.
void TvlCustomBlobEdit::FreeStorage() {
  FreeAndNil(FOkButton);
  FreeAndNil(FCancelButton);
  FreeAndNil(FStorage);
}

void TvlCustomBlobEdit::SetUpInnerControl() {
  inherited::SetUpInnerControl();
  // The closed editor shows its value through the view info only.
  if (InnerEdit() && InnerEdit()->GetControl()) InnerEdit()->GetControl()->SetVisible(false);
}

// In place, the properties' version is used with the cell's item and record index. Standalone, the
// same TBitmap fallback for pasting applies, and the editor's own OnGetGraphicClass can replace
// the result.
TGraphicClass TvlCustomBlobEdit::GetGraphicClass(Boolean APastingFromClipboard) {
  TvlCustomBlobEditProperties* p = ActiveProperties();
  if (IsInplace())
    return p->GetGraphicClass(InplaceParams.Position.Item, InplaceParams.Position.RecordIndex, APastingFromClipboard);
  TGraphicClass r = p->PictureGraphicClass();
  if (!r && APastingFromClipboard) r = ClassOf<TBitmap>();
  if (Assigned(FOnGetGraphicClass)) FOnGetGraphicClass(this, APastingFromClipboard, r);
  return r;
}

// Only memos and pictures have a popup; OLE values and plain blobs do not drop down.
Boolean TvlCustomBlobEdit::CanDropDown() {
  const TvlBlobEditKind kind = ActiveProperties()->ResolvedKind();
  return kind == bekMemo || kind == bekPict;
}

// Handler for the storage's OnChange. It records the change and makes OK enabled and the default
// button, so Enter in the popup accepts.
void TvlCustomBlobEdit::StorageChanged(TObject*) {
  FStorageModified = true;
  if (FOkButton) {
    FOkButton->SetEnabledProp(true);
    FOkButton->SetDefault(true);
  }
}

// Editable only if the editor is not read-only and the data binding has data and allows changes.
Boolean TvlCustomBlobEdit::CanModifyValue() {
  return !ActiveProperties()->ReadOnly() && DataBinding()->IsDataAvailable() && DataBinding()->CanModify();
}

// Handler for the storage's OnEditing: the popup control may edit only when the blob value itself
// can be modified.
void TvlCustomBlobEdit::StorageEditing(TObject*, Boolean& CanEdit) { CanEdit = CanModifyValue(); }

void TvlCustomBlobEdit::ImageGraphicClass(TObject*, Boolean APasting, TGraphicClass& AClass) {
  AClass = GetGraphicClass(APasting);
}

// When the image control's own popup closes with Enter while the blob popup is not dropped down,
// the image's content is saved as accepted.
void TvlCustomBlobEdit::ImageClosePopup(TObject*, TvlEditCloseUpReason AReason) {
  if (!DroppedDown() && AReason == crEnter) SaveStorage(true);
}

// Picks the storage class from the resolved kind (memo or image, none otherwise). It reuses an
// existing storage of that class, or frees it and creates a new one, then copies the current
// settings and edit value into it. A new storage gets no border and is wired to this editor's
// editing and change handlers.
void TvlCustomBlobEdit::InitializePopup() {
  inherited::InitializePopup();
  TvlCustomBlobEditProperties* p = ActiveProperties();
  const TvlBlobEditKind kind = p->ResolvedKind();
  TClass needed = kind == bekMemo ? TClass(ClassOf<TvlPopupMemo>())
                  : kind == bekPict ? TClass(ClassOf<TvlPopupImage>())
                                    : TClass(nullptr);
  if (!needed) return;
  // A storage of the wrong class is dropped together with both buttons.
  if (FStorage && FStorage->ClassType() != needed) FreeStorage();
  // Computed on every drop-down and applied to a reused storage as well, so read-only follows the
  // current binding state.
  const Boolean readOnly = !CanModifyValue();
  if (!FStorage) {
    FStorage = static_cast<TvlCustomEdit*>(CreateFrom(needed, &TComponent::Create, static_cast<TComponent*>(nullptr)));
    FStorage->Style()->SetEditBorderStyle(ebsNone);
    FStorage->SetOnEditing(TvlEditEditingEvent(this, &TvlCustomBlobEdit::StorageEditing));
    FStorage->Properties()->SetOnChange(TNotifyEvent(this, &TvlCustomBlobEdit::StorageChanged));
  }
  FStorageModified = false;
  FStorage->Properties()->SetReadOnly(readOnly);
  if (auto* memo = dynamic_cast<TvlPopupMemo*>(FStorage)) {
    memo->FBlobEdit = this;
    TvlMemoProperties* mp = memo->Properties();
    mp->SetCharCase(p->MemoCharCase());
    mp->SetImeMode(p->ImeMode());
    mp->SetImeName(p->ImeName());
    mp->SetMaxLength(p->MemoMaxLength());
    mp->SetOEMConvert(p->MemoOEMConvert());
    mp->SetScrollBars(p->MemoScrollBars());
    mp->SetWantReturns(p->MemoWantReturns());
    mp->SetWantTabs(p->MemoWantTabs());
    mp->SetWordWrap(p->MemoWordWrap());
    // Memo popups use the fixed PopupWidth and PopupHeight; picture popups size to the picture
    // when PictureAutoSize is set.
    p->SetPopupAutoSize(false);
    // A null value opens as an empty text; any other value goes in as its string form.
    memo->SetEditValue(VarIsNull(EditValue()) ? Variant(String()) : Variant(VarToStr(EditValue())));
    memo->Style()->SetFont(Style()->GetVisibleFont());
    memo->Style()->SetColor(ViewInfo()->BackgroundColor());
  } else if (auto* image = dynamic_cast<TvlPopupImage*>(FStorage)) {
    image->FBlobEdit = this;
    TvlCustomImageProperties* ip = image->Properties();
    ip->SetShowFocusRect(false);
    ip->SetStretch(true);
    ip->SetCustomFilter(p->PictureFilter());
    ip->SetGraphicTransparency(p->PictureTransparency());
    ip->SetGraphicClass(p->PictureGraphicClass());
    image->SetOnClosePopup(TvlCustomImage::TvlImageClosePopupEvent(this, &TvlCustomBlobEdit::ImageClosePopup));
    image->SetOnGetGraphicClass(TvlImageEditGraphicClassEvent(this, &TvlCustomBlobEdit::ImageGraphicClass));
    TvlPopupMenuItems items{};
    if (p->ShowPicturePopup()) {
      // Load and Save stay only with ShowExPopupItems; without ShowPicturePopup the menu gets no
      // items.
      items = TvlPopupMenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
      if (!p->ShowExPopupItems()) {
        items.Exclude(pmiLoad);
        items.Exclude(pmiSave);
      }
    }
    ip->PopupMenuLayout()->SetMenuItems(items);
    image->SetEditValue(EditValue());
    image->SetEditModified(false);
    p->SetPopupAutoSize(p->PictureAutoSize());
  }
  // Cleared again after the value is loaded, so any StorageChanged raised by SetEditValue above
  // does not count as a user change.
  FStorageModified = false;
}

// Parents the storage and the buttons to the popup, then measures the button size in the popup's
// font. A read-only or data-less editor gets only a Cancel button captioned Close, and any
// existing OK button is freed.
void TvlCustomBlobEdit::InitializePopupWindow() {
  TvlCustomEditPopupWindow* w = PopupWindow();
  if (FStorage && w) {
    FStorage->SetParent(w);
    const Boolean close = ActiveProperties()->ReadOnly() || !DataBinding()->IsDataAvailable();
    const String cancelCaption = vlGetResourceStringText(close ? vlSBlobButtonClose : vlSBlobButtonCancel);
    const String okCaption = vlGetResourceStringText(vlSBlobButtonOK);
    if (!FCancelButton) {
      FCancelButton = New<TvlButton>(static_cast<TComponent*>(nullptr));
      FCancelButton->SetCancel(true);
      FCancelButton->SetModalResult(mrCancel);
      FCancelButton->SetOnClick(TNotifyEvent(this, &TvlCustomBlobEdit::ButtonClicked));
    }
    FCancelButton->SetUseSystemPaint(false);
    FCancelButton->SetCaption(cancelCaption);
    FCancelButton->SetParent(w);
    if (!close) {
      if (!FOkButton) {
        FOkButton = New<TvlButton>(static_cast<TComponent*>(nullptr));
        FOkButton->SetModalResult(mrOk);
        FOkButton->SetOnClick(TNotifyEvent(this, &TvlCustomBlobEdit::ButtonClicked));
      }
      FOkButton->SetUseSystemPaint(false);
      FOkButton->SetCaption(okCaption);
      FOkButton->SetParent(w);
      // OK is enabled only if the storage has already changed.
      FOkButton->SetEnabledProp(FStorageModified);
    } else {
      FreeAndNil(FOkButton);
    }
    // The popup's font size follows the editor's visible font only with ApplyStyleToButtons; both
    // buttons copy the popup's font either way.
    if (ActiveProperties()->ApplyStyleToButtons()) w->Font()->SetSize(Style()->GetVisibleFont()->Size());
    FCancelButton->Font()->Assign(w->Font());
    if (FOkButton) FOkButton->Font()->Assign(w->Font());
    // Measured in the popup's font (the popup has no window yet).
    TBitmap* measure = New<TBitmap>();
    Finally freeMeasure([&] { Free(measure); });
    measure->SetSize(1, 1);
    TCanvas* canvas = measure->Canvas();
    canvas->Font()->Assign(w->Font());
    // Width is the wider caption plus two digit widths of padding. Height is 20/13 of the text
    // height; for example, a 13-pixel text height gives MulDiv(13, 20, 13) = 20.
    FButtonWidth = std::max(canvas->TextWidth(okCaption + u"00"), canvas->TextWidth(cancelCaption + u"00"));
    FButtonHeight = MulDiv(canvas->TextHeight(u"Wg"), 20, 13);
  }
  inherited::InitializePopupWindow();
}

// Sizes the popup so its system panel can hold the buttons. Example: h = 26 and a button width of
// 80 give a panel of 26 + 8 = 34. With OK present the buttons need (8 + 80) * 2 = 176; adding a
// 17-pixel scroll bar and 13 gives a minimum width of 206, unless the current minimum is larger.
void TvlCustomBlobEdit::SetupPopupWindow() {
  inherited::SetupPopupWindow();
  TvlCustomEditPopupWindow* w = PopupWindow();
  if (!FStorage || !w) return;
  // Reset so that SaveStorage does not see the result of an earlier closing.
  w->SetModalResult(mrNone);
  w->SetSysPanelStyle(true);
  w->SetCloseButton(false);
  const Integer h = FButtonHeight;
  w->SetMinSysPanelHeight(h + h / 3);
  Integer minWidth = h / 3 + FButtonWidth;
  // Doubled when OK is shown, to leave room for two buttons and their gaps.
  if (FOkButton) minWidth *= 2;
  w->SetMinWidth(std::max(w->MinWidth(), GetSystemMetrics(SM_CXVSCROLL) + minWidth + h / 2));
}

// The storage control receives focus when the popup opens.
TWinControl* TvlCustomBlobEdit::GetPopupFocusedControl() { return FStorage; }

// Defaults to PopupWidth x PopupHeight. An auto-sized picture popup uses the picture's size plus
// 4; for example, a 100x60 picture gives 104x64.
void TvlCustomBlobEdit::GetPopupContentPreferredSize(TSize& ASize) {
  ASize = TSize{ActiveProperties()->PopupWidth(), ActiveProperties()->PopupHeight()};
  if (auto* image = dynamic_cast<TvlPopupImage*>(FStorage); image && ActiveProperties()->PictureAutoSize())
    ASize = TSize{image->Picture()->Width() + 4, image->Picture()->Height() + 4};
}

// The storage fills the whole client area, while the buttons are placed in the system panel.
void TvlCustomBlobEdit::PositionPopupContent(const TRect& AClientRect) {
  if (FStorage)
    FStorage->SetBounds(AClientRect.Left, AClientRect.Top, AClientRect.Width(), AClientRect.Height());
  PlaceButtons(AClientRect);
}

// Right-aligns the buttons beside the size grip in the system panel and anchors them to the grip's
// corner so they follow resizing; the rectangle argument is not used. Example: h = 26, button
// width 80, grip on the right. The Cancel button's right edge is grip.Left - 4, and OK sits 80 + 8
// pixels further left.
void TvlCustomBlobEdit::PlaceButtons(const TRect&) {
  TvlCustomEditPopupWindow* w = PopupWindow();
  if (!FCancelButton || !w) return;
  w->SetCloseButton(false);
  TvlCustomEditPopupWindowViewInfo* vi = w->ViewInfo();
  const Integer h = FButtonHeight, panel = vi->SysPanelHeight;
  const TvlEditCorner corner = vi->SizeGripCorner;
  const Boolean gripRight = corner == ecoBottomRight || corner == ecoTopRight;
  const Boolean gripBottom = corner == ecoBottomRight || corner == ecoBottomLeft;
  // The grip's place in the system panel; a popup that cannot be sized has
  // an empty grip at the sizing region's corner.
  TRect grip = vi->SizeGripRect;
  if (grip.Right <= grip.Left) {
    const TRect& r = vi->SizingRegionBounds;
    grip.Left = grip.Right = gripRight ? r.Right : r.Left;
    grip.Top = gripBottom ? r.Bottom - panel : r.Top;
    grip.Bottom = grip.Top + panel;
  }
  // Beside the grip on its side; else near the popup's right edge, never
  // over the grip.
  const Integer right = gripRight ? grip.Left - h / 6
                                  : std::max(vi->Bounds.Width() - 2 * (h / 6), grip.Left + FButtonWidth);
  // Centred in the panel, near the popup's edge on the grip's side.
  const Integer top = gripBottom ? grip.Bottom - h - (panel - h) / 2 + 2 : grip.Top + (panel - h) / 2 - 2;
  const TAnchors anchors = gripBottom ? TAnchors{akRight, akBottom} : TAnchors{akTop, akRight};
  // Example for a bottom grip: a panel of 34 and h of 26 give top = grip.Bottom - 26 - 4 + 2 =
  // grip.Bottom - 28.
  FCancelButton->SetBounds(right - FButtonWidth, top, FButtonWidth, h);
  FCancelButton->SetAnchors(anchors);
  if (FOkButton) {
    FOkButton->SetBounds(right - FButtonWidth - h / 3 - FButtonWidth, top, FButtonWidth, h);
    FOkButton->SetAnchors(anchors);
  }
}

// Maps a key to the popup's closing result. Escape cancels. F4 without Alt, or Alt with Up or
// Down, saves only with AlwaysSaveData and cancels otherwise. Enter accepts unless the storage is
// a memo that takes returns; there only Ctrl+Enter accepts. Other keys return mrNone and stay with
// the popup.
Integer TvlCustomBlobEdit::ClosingResultOfKey(Word AKey, TShiftState AShift) {
  const Boolean alt = AShift.Contains(ssAlt);
  const Boolean always = ActiveProperties()->AlwaysSaveData();
  if (AKey == VK_ESCAPE) return mrCancel;
  if ((AKey == VK_F4 && !alt) || (alt && (AKey == VK_UP || AKey == VK_DOWN))) return always ? mrOk : mrCancel;
  if (AKey == VK_RETURN) {
    auto* memo = dynamic_cast<TvlPopupMemo*>(FStorage);
    const Boolean takesEnter = memo && ActiveProperties()->MemoWantReturns();
    if (!takesEnter || AShift.Contains(ssCtrl)) return mrOk;
  }
  return mrNone;
}

void TvlCustomBlobEdit::ButtonClicked(TObject* Sender) {
  // The popup is not always shown modally: its buttons close it themselves.
  CloseWithResult(Sender == FOkButton ? mrOk : mrCancel);
}

// Sets the modal result before closing, because SaveStorage reads it to decide whether to save.
// mrOk closes with crEnter and any other result with crCancel. Does nothing when there is no
// popup.
void TvlCustomBlobEdit::CloseWithResult(Integer AModalResult) {
  if (TvlCustomEditPopupWindow* w = PopupWindow()) {
    w->SetModalResult(AModalResult);
    ClosePopupWithReason(AModalResult == mrOk ? crEnter : crCancel);
  }
}

// Copies the storage's content into the edit value only if the storage changed and saving is
// wanted. Saving is wanted when the caller accepted, when the popup closed with OK, or with
// AlwaysSaveData unless the popup closed with Cancel. The editing event must also allow it. Change
// events are locked during the copy, and each handler call is followed by an IsDestroying check,
// because a handler may destroy the editor.
void TvlCustomBlobEdit::SaveStorage(Boolean AAccepted) {
  if (!FStorage || !FStorageModified) return;
  // Without a popup the result is mrNone, so only AAccepted or AlwaysSaveData can lead to a save.
  const Integer result = PopupWindow() ? PopupWindow()->ModalResult() : mrNone;
  const Boolean save = AAccepted || result == mrOk || (result != mrCancel && ActiveProperties()->AlwaysSaveData());
  if (!save || !DoEditing() || IsDestroying()) return;
  TDispatchHold hold(this);
  LockChangeEvents(true);
  {
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    if (auto* memo = dynamic_cast<TvlPopupMemo*>(FStorage)) {
      InternalSetEditValue(Variant(memo->Text()), false);
    } else if (auto* image = dynamic_cast<TvlPopupImage*>(FStorage)) {
      TGraphic* graphic = image->Picture()->Graphic();
      // Remembers the class of the pasted or loaded graphic, or no class for an empty picture.
      FGraphicClass = graphic ? TGraphicClass(graphic->ClassType()) : TGraphicClass();
      InternalSetEditValue(image->EditValue(), false);
    }
    if (IsDestroying()) return;
    SetModifiedAfterEnter(true);
    if (auto* image = dynamic_cast<TvlPopupImage*>(FStorage)) {
      LockEditValueChanging(true);
      Finally unlockValue([&] {
        if (!IsDestroying()) LockEditValueChanging(false);
      });
      TvlCustomBlobEditProperties* own = Properties();
      // The editor's own OnAssignPicture runs first; when a repository item supplies different
      // active properties, their handler runs as well.
      if (Assigned(own->OnAssignPicture())) own->OnAssignPicture()(this, image->Picture());
      if (IsDestroying()) return;
      if (RepositoryItem() && ActiveProperties() != own && Assigned(ActiveProperties()->OnAssignPicture()))
        ActiveProperties()->OnAssignPicture()(this, image->Picture());
      if (IsDestroying()) return;
    }
    // The editing event is raised again with the modified flag cleared; the saved modified state
    // is then restored and the flag is set.
    SaveModifiedState();
    SetEditModified(false);
    DoEditing();
    if (!IsDestroying()) RestoreModifiedState();
    if (IsDestroying()) return;
    SetEditModified(true);
  }
  // Reached only after a complete save; any early return leaves FStorageModified set.
  FStorageModified = false;
  // With ImmediatePost, the new value is posted at once if it can be posted and passes validation.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false)) InternalPostEditValue(false);
}

void TvlCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  // A refused save (an error from a value-change handler or a post) still
  // finishes the closing (close-up event, popup state); the error goes on
  // after it. The value keeps what was saved before the refusal.
  TDispatchHold hold(this);
  Finally close([&] {
    if (IsDestroying()) return;
    inherited::PopupWindowClosed(Sender);
    if (!IsDestroying()) Invalidate();
  });
  // Runs before the Finally block, so the base closing sees the saved value.
  SaveStorage(false);
}

// While the popup is dropped down, the graphic class and IME settings are pushed to the open
// storage at once; other settings reach it at the next InitializePopup.
void TvlCustomBlobEdit::PropertiesChanged(TObject* Sender) {
  if (auto* image = dynamic_cast<TvlPopupImage*>(FStorage); image && DroppedDown())
    image->Properties()->SetGraphicClass(ActiveProperties()->PictureGraphicClass());
  if (auto* memo = dynamic_cast<TvlPopupMemo*>(FStorage); memo && DroppedDown()) {
    memo->Properties()->SetImeMode(ActiveProperties()->ImeMode());
    memo->Properties()->SetImeName(ActiveProperties()->ImeName());
  }
  inherited::PropertiesChanged(Sender);
}

// Keeps an open memo's font and colour, and the buttons' font, in step with the editor's style
// while the popup is shown.
void TvlCustomBlobEdit::StyleChanged(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::StyleChanged(Sender);
  if (IsDestroying() || !DroppedDown() || !FStorage) return;
  if (auto* memo = dynamic_cast<TvlPopupMemo*>(FStorage)) {
    memo->Style()->SetFont(Style()->GetVisibleFont());
    memo->Style()->SetColor(ViewInfo()->BackgroundColor());
  }
  TvlCustomEditPopupWindow* w = PopupWindow();
  if (!w || !FCancelButton) return;
  if (ActiveProperties()->ApplyStyleToButtons()) w->Font()->SetSize(Style()->GetVisibleFont()->Size());
  FCancelButton->Font()->Assign(w->Font());
  if (FOkButton) FOkButton->Font()->Assign(w->Font());
}

void TvlCustomBlobEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying()) return;
  // A left click into the client area of the focused editor opens the popup.
  if (Button == mbLeft && Focused() && !DroppedDown() && CanDropDown() &&
      PtInRect(&ViewInfo()->ClientRect, TPoint{X, Y}))
    DropDown();
}

// At run time only memos report their text. At design time the raw value is reported, and an array
// gives no text.
String TvlCustomBlobEdit::GetTextForMessage() {
  if (!IsDesigning())
    return ActiveProperties()->ResolvedKind() == bekMemo ? inherited::GetTextForMessage() : String();
  // A byte array has no text form: it shows as no text.
  if (VarIsArray(FEditValue)) return String();
  return VarToStr(FEditValue);
}

// At design time any text becomes the edit value directly. At run time the text is taken only by
// memos, through the base handler.
Boolean TvlCustomBlobEdit::SetTextFromMessage(const String& AText) {
  if (!IsDesigning()) {
    // A picture's or other BLOB's bytes are never replaced by a text.
    if (ActiveProperties()->ResolvedKind() != bekMemo) return false;
    return inherited::SetTextFromMessage(AText);
  }
  SetEditValue(Variant(AText));
  return true;
}

// --- The unit ------------------------------------------------------------------------------------------------

namespace {

// Builds the shared icon list from eight bitmap resources in the order IconIndex expects: null
// forms at even indices, filled forms at odd ones. It then registers the properties class with the
// edit repository and both classes for streaming.
void Startup() {
  static const char16_t* const kNames[] = {u"VLBMBLOB_BLOB_NULL", u"VLBMBLOB_BLOB", u"VLBMBLOB_MEMO_NULL",
                                           u"VLBMBLOB_MEMO",      u"VLBMBLOB_PICT_NULL", u"VLBMBLOB_PICT",
                                           u"VLBMBLOB_OLE_NULL",  u"VLBMBLOB_OLE"};
  gIcons = New<TImageList>(nullptr);
  gIcons->SetWidth(kIconWidth);
  gIcons->SetHeight(kIconHeight);
  for (const char16_t* name : kNames) {
    TBitmap* bitmap = New<TBitmap>();
    // Each bitmap is freed after it is added; clOlive is the mask colour, so pixels of that colour
    // are transparent in the list.
    Finally freeBitmap([&] { Free(bitmap); });
    bitmap->LoadFromResourceName(HInstance, name);
    gIcons->AddMasked(bitmap, clOlive);
  }
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlBlobEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryBlobItem));
  RegisterClasses({ClassOf<TvlBlobEdit>(), ClassOf<TvlBlobEditProperties>()});
}

// Unregisters only if the registry still exists, then frees the icon list and nulls gIcons, which
// sends painting back to the text path.
void Shutdown() {
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlBlobEditProperties>());
  FreeAndNil(gIcons);
}

}  // namespace

// Registers Startup and Shutdown to run when the unit is initialised and finalised.
CL_UNIT_STEPS(vlBlobEdit, &Startup, &Shutdown);
