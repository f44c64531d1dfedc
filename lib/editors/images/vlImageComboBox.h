// The image combo box: a value chosen from a fixed list of items, each a
// value with a description and an image. The closed editor shows the chosen
// item's image and description; the drop-down list shows every item with its
// image (from LargeImages when given), optionally with word-wrapped
// descriptions. The value is always one of the items' values or Null.
//
// The list's item heights are measured once per change of the items, the
// images, the fonts or the list's width, and kept; painting reads them.
#pragma once

#include <vector>

#include "lib/editors/dropdowns/vlComboBox.h"
#include "platform/classes/WeakRef.h"

class TChangeLink;
class TCustomImageList;
class TvlCustomImageComboBox;

CL_ENUM(TvlImageAlign, Byte, iaLeft, iaRight)

// --- Items -------------------------------------------------------------------------------------------

class TvlImageComboBoxItem : public TCollectionItem {
  CL_CLASS(TvlImageComboBoxItem, TCollectionItem)
 public:
  void Create(TCollection* ACollection) override;
  void Assign(TPersistent* Source) override;
  const String& Description() const { return FDescription; }
  void SetDescription(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value);
  Boolean IsTagStored() { return FTag != 0; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);
  Boolean IsValueStored() { return !VarIsNull(FValue); }

 private:
  String FDescription;
  Integer FImageIndex{};
  Integer FTag{};
  Variant FValue;
};

class TvlImageComboBoxItems : public TOwnedCollection {
  CL_CLASS(TvlImageComboBoxItems, TOwnedCollection)
 public:
  TvlImageComboBoxItem* Add() { return static_cast<TvlImageComboBoxItem*>(TCollection::Add()); }
  TvlImageComboBoxItem* Items(Integer Index) const {
    return static_cast<TvlImageComboBoxItem*>(TCollection::Items(Index));
  }

 protected:
  void Update(TCollectionItem* Item) override;
};

// --- Properties --------------------------------------------------------------------------------------------

class TvlCustomImageComboBoxProperties : public TvlCustomComboBoxProperties {
  CL_CLASS(TvlCustomImageComboBoxProperties, TvlCustomComboBoxProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomEditViewDataClass EditViewDataClass() const override;
  TvlCustomEditViewInfoClass GetViewInfoClass() const override;
  TvlCustomTextEditLookupDataClass LookupDataClass() const override;
  Boolean CanCompareEditValue() override { return true; }
  Boolean CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, Boolean AFullText = false, Boolean AIsInplace = true) override;
  Integer GetEditValueSource(Boolean AEditFocused) override { return 0; }  // evsValue
  TvlEditSupportedOperations GetSupportedOperations() override;
  Boolean IsEditValueValid(Variant& EditValue, Boolean AEditFocused) override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;
  Integer FormatOptionFlags() const override { return 0; }

  // The first item of that value (editor value equality), nil for none.
  TvlImageComboBoxItem* FindItemByValue(const Variant& AValue);
  // nil unless ShowDescriptions; else the first item of that description (case ignored).
  TvlImageComboBoxItem* FindItemByText(const String& AText);
  void GetDescriptionAndImage(TvlImageComboBoxItem* AItem, Boolean AShowAnyway, String& AText,
                              Integer& AImageIndex);
  void GetImageComboBoxDisplayValue(const Variant& AEditValue, String& AText, Integer& AImageIndex);
  // Counts the changes that touch the list's item heights.
  Cardinal ListVersion() const { return FListVersion; }

  const String& DefaultDescription() const { return FDefaultDescription; }
  void SetDefaultDescription(const String& Value);
  Integer DefaultImageIndex() const { return FDefaultImageIndex; }
  void SetDefaultImageIndex(Integer Value);
  TvlImageAlign ImageAlign() const { return FImageAlign; }
  void SetImageAlign(TvlImageAlign Value);
  TCustomImageList* Images() const { return FImages.Get(); }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages.Get(); }
  void SetLargeImages(TCustomImageList* Value);
  TvlImageComboBoxItems* Items() const { return FItems; }
  void SetItems(TvlImageComboBoxItems* Value);
  Boolean MultiLineText() const { return FMultiLineText; }
  void SetMultiLineText(Boolean Value);
  Boolean ShowDescriptions() const { return FShowDescriptions; }
  void SetShowDescriptions(Boolean Value);

 private:
  void ImagesChanged(TObject* Sender);
  void ItemsChanged();
  void LinkImages(TWeakRef<TCustomImageList>& AField, TChangeLink* ALink, TCustomImageList* AValue);

  String FDefaultDescription;
  Integer FDefaultImageIndex{};
  TvlImageAlign FImageAlign{};
  TWeakRef<TCustomImageList> FImages;
  TChangeLink* FImagesChangeLink{};
  TvlImageComboBoxItems* FItems{};
  TWeakRef<TCustomImageList> FLargeImages;
  TChangeLink* FLargeImagesChangeLink{};
  Boolean FMultiLineText{};
  Boolean FShowDescriptions{};
  Cardinal FListVersion{};

  friend class TvlImageComboBoxItems;
};

class TvlImageComboBoxProperties : public TvlCustomImageComboBoxProperties {
  CL_CLASS(TvlImageComboBoxProperties, TvlCustomImageComboBoxProperties)
};

// --- The list and the lookup data ----------------------------------------------------------------------------

class TvlImageComboBoxListBox : public TvlComboBoxListBox {
  CL_CLASS(TvlImageComboBoxListBox, TvlComboBoxListBox)
 public:
  Integer GetHeight(Integer ARowCount, Integer AMaxHeight) override;
  Integer GetItemHeight(Integer AIndex = -1) override;
  Integer GetItemWidth(Integer AIndex) override;
  Boolean DrawItemHook(Integer Index, const TRect& Rect, TOwnerDrawState State) override;
  // The widest entry: image column and description, plus a scroll bar when
  // the list scrolls.
  Integer PreferredWidth();
  // One item's height (see the unit's rules); measured, not cached.
  Integer MeasureItemHeight(Integer AIndex);
  // How often items were measured (the cache's misses).
  Integer MeasureCount() const { return FMeasureCount; }
  // With MultiLineText: the items measured for a list AClientWidth wide
  // (less its scroll bar), and the list's own item heights set to them.
  void FitItemHeights(Integer AClientWidth);
  void AfterInitialize() override;
  TCustomImageList* ListImages();

  Integer FClientWidth{};
  Boolean FHasScrollbar{};

 protected:
  void MeasureItem(Integer Index, Integer& Height) override;

 private:
  TvlCustomImageComboBoxProperties* ImageProperties();
  // Makes the kept heights valid for the current items and width.
  void CheckHeights();
  std::vector<Integer> FHeights;
  Cardinal FHeightsVersion{~0u};
  Integer FHeightsWidth{-1};
  Integer FMeasureCount{};
};

class TvlImageComboBoxLookupData : public TvlComboBoxLookupData {
  CL_CLASS(TvlImageComboBoxLookupData, TvlComboBoxLookupData)
 public:
  TvlCustomEditListBoxClass ListBoxClass() const override { return ClassOf<TvlImageComboBoxListBox>(); }
  String GetItemText(Integer AIndex) override;
  Integer GetItemCount() override;
  void TextChanged() override;
};

// --- View data and view info -----------------------------------------------------------------------------

class TvlImageComboBoxViewInfo : public TvlCustomTextEditViewInfo {
  CL_CLASS(TvlImageComboBoxViewInfo, TvlCustomTextEditViewInfo)
 public:
  void DoPaint(TvlCanvas* ACanvas) override;
  void Offset(Integer DX, Integer DY) override;
  TRect ImageRect{};
  Boolean ShowDescriptions{};
  TvlImageAlign ImageAlign{};
  Integer ImageIndex{-1};
  TCustomImageList* Images{};
};

class TvlImageComboBoxViewData : public TvlCustomDropDownEditViewData {
  CL_CLASS(TvlImageComboBoxViewData, TvlCustomDropDownEditViewData)
 public:
  void Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                 TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) override;
  void EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue, TvlCustomEditViewInfo* AViewInfo) override;
  void DisplayTextOfValue(const Variant& AEditValue, String& AText) override;
  // An editor's current state: its current item's text and image.
  void DisplayValueToDrawValue(const Variant& ADisplayValue, TvlCustomEditViewInfo* AViewInfo) override;
  TSize ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                           const TvlEditSizeProperties& AEditSizeProperties) override;
  TvlCustomImageComboBoxProperties* ImageProperties() const {
    return static_cast<TvlCustomImageComboBoxProperties*>(Properties());
  }
};

// --- The editor ---------------------------------------------------------------------------------------------

class TvlCustomImageComboBox : public TvlCustomComboBox {
  CL_CLASS(TvlCustomImageComboBox, TvlCustomComboBox)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlImageComboBoxProperties>();
  }
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) override;
  void GetPopupContentPreferredSize(TSize& ASize) override;
  void PositionPopupContent(const TRect& AClientRect) override;

  TvlCustomImageComboBoxProperties* ActiveProperties() {
    return static_cast<TvlCustomImageComboBoxProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomImageComboBoxProperties* Properties() const {
    return static_cast<TvlCustomImageComboBoxProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomImageComboBoxProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  // The list of the open popup (nil while closed).
  TvlImageComboBoxListBox* ImageList();

 protected:
  Boolean IsCharAcceptable(Char AChar) override;
  Boolean AcceptsDisplayText(const String& AText) override;
  // The inner text is what the closed editor shows: the item's description,
  // or nothing while descriptions are off.
  void ShowDisplayValue(const Variant& ADisplayValue) override;
  // The current item follows the value (OnClick when it moves), then the text.
  void SynchronizeDisplayValue() override;
  // The value of the item number AKey (Null for -1).
  Variant LookupKeyToEditValue(const Variant& AKey) override;
};

class TvlImageComboBox : public TvlCustomImageComboBox {
  CL_CLASS(TvlImageComboBox, TvlCustomImageComboBox)
 public:
  TvlImageComboBoxProperties* Properties() const {
    return static_cast<TvlImageComboBoxProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlImageComboBoxProperties* Value) { TvlCustomEdit::SetProperties(Value); }
};

class TvlFilterImageComboBoxHelper : public TvlFilterComboBoxHelper {
  CL_CLASS(TvlFilterImageComboBoxHelper, TvlFilterComboBoxHelper)
 public:
  TvlCustomEditClass GetFilterEditClass() const override;
  TvlFilterControlOperators GetSupportedFilterOperators(TvlCustomEditProperties* AProperties,
                                                        TvlValueTypeClass AValueTypeClass,
                                                        Boolean AExtendedSet) const override;
  void InitializeProperties(TvlCustomEditProperties* AProperties, TvlCustomEditProperties* AEditProperties,
                            Boolean AHasButtons) const override;
};
