/*
 * Implements an image combo box whose items each pair a value with a description, an image index
 * and a tag, kept in a collection owned by the properties. Any change to an item, to the items or
 * to either image list goes through ItemsChanged or ImagesChanged, which raise a list version
 * before notifying. The drop-down list box compares that version with its own to decide when its
 * cached row heights must be measured again. The edit value is matched to an item by value. The
 * lookup data's current key (an item index) carries a choice made in the list back into the edit
 * value, and the view data turns either one into the description and image index that the view
 * info paints. With MultiLineText the list wraps descriptions to the popup's width, so rows take
 * their own heights. Unit start-up registers the properties class with the properties registry and
 * the filter controller.
 */
#include "lib/editors/images/vlImageComboBox.h"

#include <algorithm>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// True only for an assigned image list and an index in [0, Count); drawing code checks this so
// that -1 (no image) or an index left over from a larger list draws nothing.
Boolean ImageIndexValid(TCustomImageList* AImages, Integer AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->Count();
}

}  // namespace

// --- Items -----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlImageComboBoxItem, P) {
  using T = TvlImageComboBoxItem;
  P.Property(u"Description", &T::Description, &T::SetDescription);
  // -1 is the value Create starts from, so an index that Create gave from the item's position
  // differs from the default and is streamed.
  P.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  P.Property(u"Tag", &T::Tag, &T::SetTag).Stored(&T::IsTagStored);
  P.Property(u"Value", &T::Value, &T::SetValue).Stored(&T::IsValueStored);
}

// Value starts as Null, so a new item matches no edit value until one is set.
void TvlImageComboBoxItem::Create(TCollection* ACollection) {
  inherited::Create(ACollection);
  FValue = Null();
  FImageIndex = -1;
  // With enough images each new item takes the image of its own number.
  if (auto* owner = ACollection ? dynamic_cast<TvlCustomImageComboBoxProperties*>(ACollection->GetOwner()) : nullptr)
    if (TCustomImageList* images = owner->Images(); images && images->Count() >= ACollection->Count())
      FImageIndex = ACollection->Count() - 1;
}

// Copies the four fields directly rather than through the setters, so a copy raises one Changed
// notice instead of up to four.
void TvlImageComboBoxItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TvlImageComboBoxItem*>(Source)) {
    FDescription = src->FDescription;
    FImageIndex = src->FImageIndex;
    FTag = src->FTag;
    FValue = src->FValue;
    Changed(false);
    return;
  }
  inherited::Assign(Source);
}

// Each setter returns early when nothing changes; otherwise Changed(false) reaches the
// collection's Update, which bumps the owner's list version.
void TvlImageComboBoxItem::SetDescription(const String& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed(false);
}

void TvlImageComboBoxItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

void TvlImageComboBoxItem::SetTag(Integer Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed(false);
}

// Compares with vlVarEqualsStrict, not with the vlEditValuesEqual that FindItemByValue uses for
// lookups.
void TvlImageComboBoxItem::SetValue(const Variant& Value) {
  if (vlVarEqualsStrict(FValue, Value)) return;
  FValue = Value;
  Changed(false);
}

CL_IMPLEMENT_CLASS(TvlImageComboBoxItems)

void TvlImageComboBoxItems::Update(TCollectionItem*) {
  // Reacts to a single item's change and to a change of the whole collection alike. The list
  // version is raised in both cases, so the list box measures every row again rather than only the
  // changed one.
  if (auto* owner = dynamic_cast<TvlCustomImageComboBoxProperties*>(GetOwner())) owner->ItemsChanged();
}

// --- Properties ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomImageComboBoxProperties)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlImageComboBoxProperties, P) {
  using T = TvlImageComboBoxProperties;
  // Alignment and ReadOnly are streamed through their Stored functions rather than by comparison
  // with a fixed default.
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"DefaultDescription", &T::DefaultDescription, &T::SetDefaultDescription);
  P.Property(u"DefaultImageIndex", &T::DefaultImageIndex, &T::SetDefaultImageIndex).Default(-1);
  P.Property(u"DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property(u"ImageAlign", &T::ImageAlign, &T::SetImageAlign).Default(iaLeft);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"Images", &T::Images, &T::SetImages);
  P.Property(u"ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  P.Property(u"Items", &T::Items, &T::SetItems);
  P.Property(u"LargeImages", &T::LargeImages, &T::SetLargeImages);
  P.Property(u"MultiLineText", &T::MultiLineText, &T::SetMultiLineText).Default(false);
  P.Property(u"PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property(u"PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property(u"ShowDescriptions", &T::ShowDescriptions, &T::SetShowDescriptions).Default(true);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnButtonClick", &T::OnButtonClick, &T::SetOnButtonClick);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseQuery", &T::OnCloseQuery, &T::SetOnCloseQuery);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// The defaults set here (DefaultImageIndex -1, ShowDescriptions true, immediate drop-down,
// validate on Enter) match the Default values published for these properties, so unchanged
// settings are not streamed.
void TvlCustomImageComboBoxProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FDefaultImageIndex = -1;
  FShowDescriptions = true;
  // The collection is owned by these properties; its Update finds them through GetOwner, and that
  // is how item edits reach ItemsChanged.
  FItems = New<TvlImageComboBoxItems>(static_cast<TPersistent*>(this), ClassOf<TvlImageComboBoxItem>());
  // Both change links call ImagesChanged, so a change in either image list raises the list version
  // and remeasures rows.
  FImagesChangeLink = New<TChangeLink>();
  FImagesChangeLink->SetOnChange(TNotifyEvent(this, &TvlCustomImageComboBoxProperties::ImagesChanged));
  FLargeImagesChangeLink = New<TChangeLink>();
  FLargeImagesChangeLink->SetOnChange(TNotifyEvent(this, &TvlCustomImageComboBoxProperties::ImagesChanged));
  SetDropDownListStyle(lsFixedList);
  SetImmediateDropDown(true);
  SetValidateOnEnter(true);
}

// The links are unregistered from any image list that still exists before they are freed, so the
// lists do not keep pointers to freed links.
void TvlCustomImageComboBoxProperties::Destroy() {
  if (TCustomImageList* l = FImages.Get()) l->UnRegisterChanges(FImagesChangeLink);
  if (TCustomImageList* l = FLargeImages.Get()) l->UnRegisterChanges(FLargeImagesChangeLink);
  FreeAndNil(FImagesChangeLink);
  FreeAndNil(FLargeImagesChangeLink);
  FreeAndNil(FItems);
  inherited::Destroy();
}

// BeginUpdate with EndUpdate in a Finally keeps the run of setter calls inside one update and ends
// it even if a setter raises.
void TvlCustomImageComboBoxProperties::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TvlCustomImageComboBoxProperties*>(Source)) {
    BeginUpdate();
    Finally done([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetDefaultDescription(src->DefaultDescription());
    SetDefaultImageIndex(src->DefaultImageIndex());
    SetImageAlign(src->ImageAlign());
    // Goes through LinkImages, so the change links move to the source's image lists rather than
    // only copying the references.
    SetImages(src->Images());
    SetItems(src->Items());
    SetLargeImages(src->LargeImages());
    SetMultiLineText(src->MultiLineText());
    SetShowDescriptions(src->ShowDescriptions());
    return;
  }
  inherited::Assign(Source);
}

TvlCustomEditClass TvlCustomImageComboBoxProperties::GetContainerClass() const { return ClassOf<TvlImageComboBox>(); }
TvlCustomEditViewDataClass TvlCustomImageComboBoxProperties::EditViewDataClass() const {
  return ClassOf<TvlImageComboBoxViewData>();
}
TvlCustomEditViewInfoClass TvlCustomImageComboBoxProperties::GetViewInfoClass() const {
  return ClassOf<TvlImageComboBoxViewInfo>();
}
TvlCustomTextEditLookupDataClass TvlCustomImageComboBoxProperties::LookupDataClass() const {
  return ClassOf<TvlImageComboBoxLookupData>();
}

// The version is only ever increased. The list box keeps the last version it measured with and
// remeasures whenever the two differ.
void TvlCustomImageComboBoxProperties::ItemsChanged() {
  ++FListVersion;
  Changed();
}

void TvlCustomImageComboBoxProperties::ImagesChanged(TObject*) {
  ++FListVersion;
  Changed();
}

// A list equal to the current one is a no-op and does not raise the version. A weak reference
// whose list has already been freed answers nil, so nothing is unregistered for it.
void TvlCustomImageComboBoxProperties::LinkImages(TWeakRef<TCustomImageList>& AField, TChangeLink* ALink,
                                                  TCustomImageList* AValue) {
  if (AField.Get() == AValue) return;
  if (TCustomImageList* old = AField.Get()) old->UnRegisterChanges(ALink);
  AField = AValue;
  if (AValue) AValue->RegisterChanges(ALink);
  // Called whether the new list is nil or not: removing the images also changes row heights and
  // widths.
  ImagesChanged(nullptr);
}

void TvlCustomImageComboBoxProperties::SetImages(TCustomImageList* Value) {
  LinkImages(FImages, FImagesChangeLink, Value);
}

void TvlCustomImageComboBoxProperties::SetLargeImages(TCustomImageList* Value) {
  LinkImages(FLargeImages, FLargeImagesChangeLink, Value);
}

// ItemsChanged is called even when the Assign itself has already raised the version through the
// collection's Update; a second increase only causes one extra remeasure.
void TvlCustomImageComboBoxProperties::SetItems(TvlImageComboBoxItems* Value) {
  FItems->Assign(Value);
  ItemsChanged();
}

void TvlCustomImageComboBoxProperties::SetDefaultDescription(const String& Value) {
  if (FDefaultDescription == Value) return;
  FDefaultDescription = Value;
  Changed();
}

void TvlCustomImageComboBoxProperties::SetDefaultImageIndex(Integer Value) {
  if (FDefaultImageIndex == Value) return;
  FDefaultImageIndex = Value;
  Changed();
}

void TvlCustomImageComboBoxProperties::SetImageAlign(TvlImageAlign Value) {
  if (FImageAlign == Value) return;
  FImageAlign = Value;
  Changed();
}

// Wrapping changes every row's height, so the version is raised here as well as Changed.
void TvlCustomImageComboBoxProperties::SetMultiLineText(Boolean Value) {
  if (FMultiLineText == Value) return;
  FMultiLineText = Value;
  ++FListVersion;
  Changed();
}

void TvlCustomImageComboBoxProperties::SetShowDescriptions(Boolean Value) {
  if (FShowDescriptions == Value) return;
  FShowDescriptions = Value;
  Changed();
}

// Linear search that answers the first match. With duplicate values the later items are never
// found, and nil means no item has the value.
TvlImageComboBoxItem* TvlCustomImageComboBoxProperties::FindItemByValue(const Variant& AValue) {
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (vlEditValuesEqual(FItems->Items(i)->Value(), AValue)) return FItems->Items(i);
  return nullptr;
}

// Case-insensitive match against descriptions. It answers nil whenever descriptions are hidden, so
// typed text can then never pick an item.
TvlImageComboBoxItem* TvlCustomImageComboBoxProperties::FindItemByText(const String& AText) {
  if (!FShowDescriptions) return nullptr;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (AnsiCompareText(FItems->Items(i)->Description(), AText) == 0) return FItems->Items(i);
  return nullptr;
}

// The text is cleared first and filled only when descriptions are shown or AShowAnyway is set. The
// image index is always filled, falling back to DefaultImageIndex and DefaultDescription for a nil
// item.
void TvlCustomImageComboBoxProperties::GetDescriptionAndImage(TvlImageComboBoxItem* AItem, Boolean AShowAnyway,
                                                              String& AText, Integer& AImageIndex) {
  AText.clear();
  if (AShowAnyway || FShowDescriptions) AText = AItem ? AItem->Description() : FDefaultDescription;
  AImageIndex = AItem ? AItem->ImageIndex() : FDefaultImageIndex;
}

void TvlCustomImageComboBoxProperties::GetImageComboBoxDisplayValue(const Variant& AEditValue, String& AText,
                                                                    Integer& AImageIndex) {
  GetDescriptionAndImage(FindItemByValue(AEditValue), false, AText, AImageIndex);
}

// Unlike GetImageComboBoxDisplayValue, this answers the description even when ShowDescriptions is
// off, so display text and sorting by it still see the description.
void TvlCustomImageComboBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                           Boolean) {
  TvlImageComboBoxItem* item = FindItemByValue(AEditValue);
  DisplayValue = Variant(item ? item->Description() : FDefaultDescription);
}

String TvlCustomImageComboBoxProperties::GetDisplayText(const Variant& AEditValue, Boolean, Boolean) {
  Variant v;
  PrepareDisplayValue(AEditValue, v, false);
  return VarToStr(v);
}

// Image indexes count only when an image list is assigned. For example, two values that match no
// item both give the default text and index, so they compare equal.
Boolean TvlCustomImageComboBoxProperties::CompareDisplayValues(const Variant& AEditValue1,
                                                              const Variant& AEditValue2) {
  String t1, t2;
  Integer i1 = -1, i2 = -1;
  GetImageComboBoxDisplayValue(AEditValue1, t1, i1);
  GetImageComboBoxDisplayValue(AEditValue2, t2, i2);
  return t1 == t2 && (!Images() || i1 == i2);
}

// Hot tracking is added only when the editor has buttons, and incremental search only when
// descriptions are shown, since the search is over the descriptions.
TvlEditSupportedOperations TvlCustomImageComboBoxProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r{esoEditing, esoFiltering, esoHorzAlignment, esoSorting, esoSortingByDisplayText};
  if (Buttons()->Count() > 0) r.Include(esoHotTrack);
  if (FShowDescriptions) r.Include(esoIncSearch);
  return r;
}

// --- The list ------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlImageComboBoxListBox)

TvlCustomImageComboBoxProperties* TvlImageComboBoxListBox::ImageProperties() {
  // Nil when the list has no combo box or when the combo box's active properties are not image
  // combo box properties; every caller checks this.
  TvlCustomComboBox* combo = ComboBox();
  return combo ? dynamic_cast<TvlCustomImageComboBoxProperties*>(combo->ActiveProperties()) : nullptr;
}

// LargeImages takes precedence in the drop-down list, while the editor itself (Calculate) always
// uses Images.
TCustomImageList* TvlImageComboBoxListBox::ListImages() {
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return nullptr;
  return p->LargeImages() ? p->LargeImages() : p->Images();
}

// The text width is the client width less 2, and less a further image width plus 4 when there are
// images; the row is at least image height plus 2. For example, with 16x16 images and a client
// width of 200, text wraps in 178 pixels, and two lines of 13 pixels give max(18, 28) = 28.
Integer TvlImageComboBoxListBox::MeasureItemHeight(Integer AIndex) {
  ++FMeasureCount;
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  TCustomImageList* images = ListImages();
  Integer w = FClientWidth - 2, a = 0;
  if (images) {
    a = images->Height() + 2;
    w -= images->Width() + 4;
  }
  Integer h = 0;
  // FClientWidth is 0 outside multi-line mode, so w is not positive and the single-line height is
  // used.
  if (p && p->MultiLineText() && w > 0) {
    const String text = AIndex >= 0 && AIndex < p->Items()->Count() ? p->Items()->Items(AIndex)->Description() : String();
    TRect r{0, 0, w, 0};
    Canvas()->SetFont(Font());
    Canvas()->TextExtent(text, r, VLTO_WORDBREAK | VLTO_EXPANDTABS);
    h = std::max(a, r.Height() + 2);
  } else {
    h = std::max(MeasureText(u"Wg").cy + 2, a);
  }
  TvlCustomComboBox* combo = ComboBox();
  // The program's measure handler gets the final word, but only for real rows, not for the -1
  // probe.
  if (AIndex >= 0 && combo && combo->HasMeasureItemHandler()) combo->DoMeasureItem(AIndex, Canvas(), h);
  return h;
}

// The cached heights stay valid while the list version, the client width and the item count are
// all unchanged; any difference remeasures every row.
void TvlImageComboBoxListBox::CheckHeights() {
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  const Cardinal version = p ? p->ListVersion() : 0;
  const Integer count = p ? p->Items()->Count() : 0;
  if (version == FHeightsVersion && FClientWidth == FHeightsWidth && Integer(FHeights.size()) == count) return;
  FHeights.resize(size_t(count));
  for (Integer i = 0; i < count; ++i) FHeights[size_t(i)] = MeasureItemHeight(i);
  FHeightsVersion = version;
  FHeightsWidth = FClientWidth;
}

// Index -1 is measured each time and never cached; an index beyond the cache is measured directly.
Integer TvlImageComboBoxListBox::GetItemHeight(Integer AIndex) {
  if (AIndex < 0) return MeasureItemHeight(-1);
  CheckHeights();
  return AIndex < Integer(FHeights.size()) ? FHeights[size_t(AIndex)] : MeasureItemHeight(AIndex);
}

void TvlImageComboBoxListBox::MeasureItem(Integer Index, Integer& Height) { Height = GetItemHeight(Index); }

// Answers the height of the first ARowCount rows. In multi-line mode it also fixes the width that
// the rows wrap in, which is why FClientWidth is set before summing.
Integer TvlImageComboBoxListBox::GetHeight(Integer ARowCount, Integer AMaxHeight) {
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  TvlCustomComboBox* combo = ComboBox();
  const Boolean multi = p && p->MultiLineText();
  FHasScrollbar = false;
  if (multi && combo && combo->PopupWindow()) {
    // The popup's size is worked out after its content's: the width it
    // takes when the list imposes none (the user's or the set width, else
    // the editor's), not the width it had last.
    TvlCustomEditPopupWindow* popup = combo->PopupWindow();
    // The popup's client extent (its frame and borders) is taken off the chosen width to give the
    // list's client width.
    const TRect ext = popup->ViewInfo()->GetClientExtent();
    Integer w = popup->OwnerBounds().Width();
    if ((combo->PopupSizeChanged() && popup->Sizeable()) || (!popup->PopupAutoSize() && popup->PopupWidth() > 0))
      w = popup->PopupWidth();
    if (popup->Sizeable()) w = std::max(w, popup->MinWidth());
    FClientWidth = w - ext.Left - ext.Right;
  } else {
    FClientWidth = 0;
  }
  auto sum = [&] {
    Integer h = 0;
    for (Integer i = 0; i < ARowCount; ++i) h += GetItemHeight(i);
    return h;
  };
  Integer h = sum();
  // A scroll bar is needed when the rows overflow AMaxHeight or there are more items than rows. It
  // narrows the text, so the rows are measured again. For example, 10 items in 8 rows with a width
  // of 296 wrap again in 296 less the system scroll bar width.
  if (multi && (h > AMaxHeight || (p && p->Items()->Count() > ARowCount))) {
    FHasScrollbar = true;
    FClientWidth -= GetSystemMetrics(SM_CXVSCROLL);
    h = sum();
  }
  return h;
}

void TvlImageComboBoxListBox::AfterInitialize() {
  inherited::AfterInitialize();
  // Wrapped descriptions make items of their own heights (the combo box's
  // list is of fixed height unless its items are measured by the program).
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  if (p && p->MultiLineText() && Style() != lbOwnerDrawVariable) SetStyle(lbOwnerDrawVariable);
}

// Takes off the scroll bar width that GetHeight decided on, so the rows wrap in the same width
// they were measured in.
void TvlImageComboBoxListBox::FitItemHeights(Integer AClientWidth) {
  FClientWidth = AClientWidth - (FHasScrollbar ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  // Without a window only the width is stored; the heights are sent once the list has a handle.
  if (!HandleAllocated()) return;
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  const Integer count = p ? p->Items()->Count() : 0;
  for (Integer i = 0; i < count; ++i)
    SendMessageW(WindowHandle(), LB_SETITEMHEIGHT, WPARAM(i), LPARAM(GetItemHeight(i)));
  Invalidate();
}

Integer TvlImageComboBoxListBox::GetItemWidth(Integer AIndex) {
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  // Multi-line rows report no width, so the list never takes a horizontal scroll width from them.
  if (p && p->MultiLineText()) return 0;
  return inherited::GetItemWidth(AIndex);
}

// Width is the widest description plus an image column (image width plus 8, or 4 without images).
// For example, 16-pixel images and a widest text of 120 give 144, plus a scroll bar width when
// DropDownRows is smaller than the item count.
Integer TvlImageComboBoxListBox::PreferredWidth() {
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  if (!p) return 0;
  TCustomImageList* images = ListImages();
  const Integer a = images ? images->Width() + 8 : 4;
  Integer r = a;
  for (Integer i = 0; i < p->Items()->Count(); ++i)
    r = std::max(r, a + MeasureText(p->Items()->Items(i)->Description()).cx);
  if (p->DropDownRows() < p->Items()->Count()) r += GetSystemMetrics(SM_CXVSCROLL);
  return r;
}

Boolean TvlImageComboBoxListBox::DrawItemHook(Integer Index, const TRect& Rect, TOwnerDrawState State) {
  // When the inherited hook has drawn the row, nothing more is painted.
  if (inherited::DrawItemHook(Index, Rect, State)) return true;
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  TCanvas* canvas = Canvas()->Canvas();
  // The whole row is filled before the range check, so an index with no item still shows as
  // background.
  canvas->FillRect(Rect);
  if (!p || Index < 0 || Index >= p->Items()->Count()) return true;
  TvlImageComboBoxItem* item = p->Items()->Items(Index);
  const Boolean rtl = UseRightToLeftReading();
  TRect text = Rect;
  if (rtl) text.Right -= 2;
  else text.Left += 2;
  // DT_NOPREFIX makes an ampersand in a description show as itself; single-line rows are centred
  // vertically, while wrapped rows start at the top.
  UINT flags = p->MultiLineText() ? DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (rtl) flags |= DT_RTLREADING | DT_RIGHT;
  if (TCustomImageList* images = ListImages()) {
    const Integer column = images->Width() + 4;
    TRect image = text;
    // The image column (image width plus 4) goes on the side ImageAlign names, whatever the
    // reading order. Its room is taken from the text even when the index is invalid, so texts stay
    // aligned.
    if (p->ImageAlign() == iaRight) {
      image.Left = image.Right - column;
      text.Right = image.Left;
    } else {
      image.Right = image.Left + column;
      text.Left = image.Right;
    }
    if (ImageIndexValid(images, item->ImageIndex()))
      images->Draw(canvas, image.Left + 1, image.Top + (image.Height() - images->Height()) / 2, item->ImageIndex(),
                   Enabled());
  }
  if (text.Width() > 0 && text.Height() > 0) {
    // Transparent text mode lets the fill drawn above show behind the text.
    SetBkMode(canvas->Handle(), TRANSPARENT);
    const String s = item->Description();
    DrawTextW(canvas->Handle(), s.c_str(), Integer(s.size()), &text, flags);
  }
  return true;
}

// --- Lookup data ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlImageComboBoxLookupData)

namespace {
TvlCustomImageComboBoxProperties* PropertiesOf(TvlCustomTextEdit* AEdit) {
  return AEdit ? dynamic_cast<TvlCustomImageComboBoxProperties*>(AEdit->ActiveProperties()) : nullptr;
}
}  // namespace

// An index out of range gives an empty text rather than failing.
String TvlImageComboBoxLookupData::GetItemText(Integer AIndex) {
  TvlCustomImageComboBoxProperties* p = PropertiesOf(Edit());
  return p && AIndex >= 0 && AIndex < p->Items()->Count() ? p->Items()->Items(AIndex)->Description() : String();
}

Integer TvlImageComboBoxLookupData::GetItemCount() {
  TvlCustomImageComboBoxProperties* p = PropertiesOf(Edit());
  return p ? p->Items()->Count() : 0;
}

// Skipped while the editor is setting edit mode. Otherwise the current key follows the item whose
// value equals the edit value, with -1 when none matches.
void TvlImageComboBoxLookupData::TextChanged() {
  TvlCustomTextEdit* edit = Edit();
  if (!edit || edit->IsEditModeSetting()) return;
  TvlCustomImageComboBoxProperties* p = PropertiesOf(edit);
  TvlImageComboBoxItem* item = p ? p->FindItemByValue(edit->EditValue()) : nullptr;
  const Integer index = item ? item->Index() : -1;
  InternalSetCurrentKey(index);
}

// --- View data and view info ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlImageComboBoxViewInfo)
CL_IMPLEMENT_CLASS(TvlImageComboBoxViewData)

void TvlImageComboBoxViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  ImageRect = TRect{ImageRect.Left + DX, ImageRect.Top + DY, ImageRect.Right + DX, ImageRect.Bottom + DY};
}

// Nothing beyond the inherited painting when the index is not valid for the list. The clip is
// narrowed to both the border and the image rectangle and restored by the Finally even if drawing
// raises.
void TvlImageComboBoxViewInfo::DoPaint(TvlCanvas* ACanvas) {
  inherited::DoPaint(ACanvas);
  if (!ImageIndexValid(Images, ImageIndex)) return;
  ACanvas->SaveClipRegion();
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(BorderRect);
  ACanvas->IntersectClipRect(ImageRect);
  // Over a transparent background the image is drawn as is. Otherwise vlDrawImageListGlyph also
  // paints the background colour across ImageRect.
  if (Transparent || IsBackgroundTransparent())
    ACanvas->DrawImage(Images, ImageRect.Left, ImageRect.Top, ImageIndex, Enabled);
  else
    vlDrawImageListGlyph(ACanvas, Images, ImageIndex, nullptr, Enabled, BackgroundColor(), ImageRect);
}

// The image index is worked out and discarded; the text is empty when descriptions are hidden.
void TvlImageComboBoxViewData::DisplayTextOfValue(const Variant& AEditValue, String& AText) {
  Integer index = -1;
  ImageProperties()->GetImageComboBoxDisplayValue(AEditValue, AText, index);
}

// Works from the value alone, with no editor, as a grid cell needs.
void TvlImageComboBoxViewData::EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                    TvlCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TvlImageComboBoxViewInfo*>(AViewInfo);
  String text;
  Integer index = -1;
  ImageProperties()->GetImageComboBoxDisplayValue(AEditValue, text, index);
  vi->ImageIndex = index;
  vi->Text = text;
}

// The display value is ignored. The item is the one the list's current key names, else the one
// matching the editor's edit value, so a choice not yet posted already shows.
void TvlImageComboBoxViewData::DisplayValueToDrawValue(const Variant&, TvlCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TvlImageComboBoxViewInfo*>(AViewInfo);
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  auto* combo = dynamic_cast<TvlCustomImageComboBox*>(Edit());
  // Only an image combo box editor has the lookup data this needs; for any other editor the view
  // info is left as it is.
  if (!combo) return;
  // The editor's current item: the one chosen in the list, else its value's.
  TvlComboBoxLookupData* lookup = combo->ComboLookupData();
  const Integer key = lookup ? lookup->CurrentKey() : -1;
  TvlImageComboBoxItem* item =
      key >= 0 && key < p->Items()->Count() ? p->Items()->Items(key) : p->FindItemByValue(combo->EditValue());
  String text;
  Integer index = -1;
  p->GetDescriptionAndImage(item, false, text, index);
  vi->ImageIndex = index;
  vi->Text = text;
}

void TvlImageComboBoxViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                         TvlMouseButton Button, TShiftState Shift, TvlCustomEditViewInfo* AViewInfo,
                                         Boolean AIsMouseEvent) {
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TvlImageComboBoxViewInfo*>(AViewInfo);
  TvlCustomImageComboBoxProperties* p = ImageProperties();
  vi->ImageAlign = p->ImageAlign();
  vi->Images = p->Images();
  vi->ShowDescriptions = p->ShowDescriptions();
  // In place, the text area starts from the text rectangle; otherwise it starts from the whole
  // client area, which is then cut down to it.
  TRect work = IsInplace() ? vi->TextRect : vi->ClientRect;
  if (TCustomImageList* images = p->Images()) {
    // The image area is the client area less 2 pixels on each side. For example, a client of
    // 0..100 by 0..21 with 16x16 images and left alignment gives an image at 2..18 horizontally
    // and (21-16)/2 = 2, so 2..18 vertically; text starts at 22.
    TRect ir{vi->ClientRect.Left + 2, vi->ClientRect.Top, vi->ClientRect.Right - 2, vi->ClientRect.Bottom};
    // An image at least as wide as that area leaves the text a zero-width strip at its right edge.
    if (images->Width() >= ir.Width()) {
      work = TRect{work.Right, work.Top, work.Right, work.Bottom};
    } else if (!vi->ShowDescriptions) {
      ir.Left += (ir.Width() - images->Width()) / 2;
      ir.Right = ir.Left + images->Width();
    } else if (vi->ImageAlign == iaRight) {
      ir.Left = ir.Right - images->Width();
      work.Right = ir.Left - 4;
    } else {
      ir.Right = ir.Left + images->Width();
      work.Left = ir.Right + 4;
    }
    if (images->Height() < ir.Height()) {
      ir.Top += (ir.Height() - images->Height()) / 2;
      ir.Bottom = ir.Top + images->Height();
    }
    vi->ImageRect = ir;
  } else {
    vi->ImageRect = TRect{};
  }
  // For a stand-alone editor the client rectangle shrinks to the text area, and the text rectangle
  // is inset by 2 horizontally and 1 vertically.
  if (!IsInplace()) {
    vi->ClientRect = work;
    vi->TextRect = TRect{work.Left + 2, work.Top + 1, work.Right - 2, work.Bottom - 1};
  } else {
    vi->TextRect = work;
  }
  // Only an editor has a current key or edit value to show; a cell's view info gets its text and
  // image through EditValueToDrawValue.
  if (Edit()) DisplayValueToDrawValue(Variant(), vi);
  if (!vi->ShowDescriptions) vi->Text.clear();
}

// Widens the inherited content size by the image width plus 5 and makes it at least as tall as the
// image; without images it adds 1 pixel.
TSize TvlImageComboBoxViewData::ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                   const TvlEditSizeProperties& AEditSizeProperties) {
  TSize r = inherited::ContentSizeOfValue(ACanvas, AEditValue, AEditSizeProperties);
  if (TCustomImageList* images = ImageProperties()->Images()) {
    r.cy = std::max(r.cy, images->Height());
    r.cx += images->Width() + 5;
  } else {
    r.cx += 1;
  }
  return r;
}

// --- The editor ------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomImageComboBox)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlImageComboBox, P) {
  using T = TvlImageComboBox;
  PublishControlProperties(P, {u"Anchors"});
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode"});
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue);
  PublishControlProperties(P, {u"Enabled"});
  P.Property(u"ItemIndex", &T::ItemIndex, &T::SetItemIndex).Stored(false);
  PublishControlProperties(P, {u"ParentColor", u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDblClick", u"OnDragDrop",
                               u"OnDragOver", u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown",
                               u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseEnter", u"OnMouseLeave",
                               u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
  P.Property(u"OnEditing", &T::OnEditing, &T::SetOnEditing);
}

// The edit value comes from the lookup's current key, not from the display value, and is Null when
// no item is chosen.
void TvlCustomImageComboBox::PrepareEditValue(const Variant&, Variant& EditValue, Boolean) {
  TvlCustomImageComboBoxProperties* p = ActiveProperties();
  TvlComboBoxLookupData* lookup = ComboLookupData();
  const Integer key = lookup ? lookup->CurrentKey() : -1;
  EditValue = key >= 0 && key < p->Items()->Count() ? p->Items()->Items(key)->Value() : Null();
}

Variant TvlCustomImageComboBox::LookupKeyToEditValue(const Variant& AKey) {
  TvlCustomImageComboBoxProperties* p = ActiveProperties();
  // Null or Empty keys mean no item, and any other key is read as an integer, so an out-of-range
  // index gives Null.
  const Integer key = VarIsNull(AKey) || VarIsEmpty(AKey) ? -1 : AKey.AsInteger();
  return key >= 0 && key < p->Items()->Count() ? p->Items()->Items(key)->Value() : Null();
}

// Nil when there is no lookup data or its list is not the image list box.
TvlImageComboBoxListBox* TvlCustomImageComboBox::ImageList() {
  TvlComboBoxLookupData* lookup = ComboLookupData();
  return lookup ? dynamic_cast<TvlImageComboBoxListBox*>(lookup->ComboList()) : nullptr;
}

void TvlCustomImageComboBox::GetPopupContentPreferredSize(TSize& ASize) {
  inherited::GetPopupContentPreferredSize(ASize);
  TvlImageComboBoxListBox* list = ImageList();
  if (!list) return;
  TvlCustomImageComboBoxProperties* p = ActiveProperties();
  // The returned width of 0 leaves the popup's width to the popup itself. The height is that of
  // min(DropDownRows, item count) rows, wrapped in the width GetHeight works out and limited by
  // the popup's largest content height.
  if (p->MultiLineText()) {
    // Wrapped descriptions impose no width and never scroll sideways: the
    // height is that of the rows wrapped in the popup's width.
    TSize maxSize{};
    PopupWindow()->GetMaxContentSize(maxSize);
    list->SetListScrollWidth(0);
    ASize = TSize{0, list->GetHeight(std::min(p->DropDownRows(), p->Items()->Count()), maxSize.cy)};
    return;
  }
  // Single-line rows widen the popup to fit the widest description and its image column.
  ASize.cx = std::max(ASize.cx, list->PreferredWidth());
}

void TvlCustomImageComboBox::PositionPopupContent(const TRect& AClientRect) {
  inherited::PositionPopupContent(AClientRect);
  // Nothing is done while the editor is being destroyed, or for single-line rows, whose heights do
  // not depend on the width.
  if (IsDestroying() || !ActiveProperties()->MultiLineText()) return;
  // The list's own item heights follow the descriptions wrapped in the
  // popup's width, as it opens and as the user sizes it.
  if (TvlImageComboBoxListBox* list = ImageList()) list->FitItemHeights(AClientRect.Width());
}

// Characters below space are refused before the inherited check.
Boolean TvlCustomImageComboBox::IsCharAcceptable(Char AChar) { return AChar >= u' ' && inherited::IsCharAcceptable(AChar); }

void TvlCustomImageComboBox::SynchronizeDisplayValue() {
  // OnClick may free the editor.
  TDispatchHold hold(this);
  // The modified state is saved and restored around the sync, so bringing the key into line with
  // the value does not mark the editor as modified.
  if (TvlComboBoxLookupData* lookup = ComboLookupData()) {
    SaveModifiedState();
    Finally restore([&] {
      if (!IsDestroying()) RestoreModifiedState();
    });
    const Integer prevKey = lookup->CurrentKey();
    {
      // Clicks are locked while the key is recomputed, and then one modified click is raised only
      // if the key really changed.
      LockClick(true);
      Finally unlock([&] {
        if (!IsDestroying()) LockClick(false);
      });
      lookup->TextChanged();
    }
    if (lookup->CurrentKey() != prevKey) DoModifiedClick();
    // The click handler may have freed the editor; if so, the inherited sync must not run.
    if (IsDestroying()) return;
  }
  inherited::SynchronizeDisplayValue();
}

void TvlCustomImageComboBox::ShowDisplayValue(const Variant& ADisplayValue) {
  // With descriptions hidden the editor shows an empty text whatever the value.
  inherited::ShowDisplayValue(ActiveProperties()->ShowDescriptions() ? ADisplayValue : Variant(String()));
}

Boolean TvlCustomImageComboBox::AcceptsDisplayText(const String& AText) {
  // Only a text equal (case ignored) to some item's description is accepted; with descriptions
  // hidden no text is.
  return ActiveProperties()->FindItemByText(AText) != nullptr;
}

// --- Filter helper ------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterImageComboBoxHelper)

TvlCustomEditClass TvlFilterImageComboBoxHelper::GetFilterEditClass() const { return ClassOf<TvlImageComboBox>(); }

TvlFilterControlOperators TvlFilterImageComboBoxHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                                   TvlValueTypeClass,
                                                                                   Boolean AExtendedSet) const {
  // Filters on an image combo box compare whole values only: equality and blanks, plus list
  // membership in the extended set.
  TvlFilterControlOperators r{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
  if (AExtendedSet) {
    r.Include(fcoInList);
    r.Include(fcoNotInList);
  }
  return r;
}

// A filter editor always uses a fixed list with descriptions shown, whatever the source properties
// set.
void TvlFilterImageComboBoxHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                        TvlCustomEditProperties* AEditProperties,
                                                        Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* p = static_cast<TvlCustomImageComboBoxProperties*>(AProperties);
  p->SetDropDownListStyle(lsFixedList);
  p->SetImmediateDropDown(true);
  p->SetShowDescriptions(true);
}

// --- The unit -------------------------------------------------------------------------------------------------------

namespace {

// Counts unmatched Startup calls, so that only the first Startup registers and only the last
// Shutdown unregisters.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlImageComboBoxProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryImageComboBoxItem));
  vlFilterEditsController()->Register(ClassOf<TvlImageComboBoxProperties>(),
                                      ClassOf<TvlFilterImageComboBoxHelper>());
  RegisterClasses({ClassOf<TvlImageComboBox>(), ClassOf<TvlImageComboBoxProperties>()});
}

void Shutdown() {
  // A Shutdown with no Startup before it does nothing. The registry is looked up again and may be
  // nil by the time the unit shuts down.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlImageComboBoxProperties>(),
                                        ClassOf<TvlFilterImageComboBoxHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlImageComboBoxProperties>());
}

}  // namespace

// Ties Startup and Shutdown to the unit's start-up and shut-down steps.
CL_UNIT_STEPS(vlImageComboBox, &Startup, &Shutdown);
