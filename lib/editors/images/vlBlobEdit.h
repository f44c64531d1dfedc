// The BLOB editor: a large binary or text value (memo, graphic, OLE or
// binary field) shown closed as an icon, a placeholder text or a memo's first
// line; its button drops down a memo or an image editor (the storage) with OK
// and Cancel, whose content becomes the value when the user accepts it.
//
// Saving rules: Escape never saves; OK, Enter (where the storage does not
// take it) and, with AlwaysSaveData, F4 and Alt+Up/Down save a modified
// storage; a popup closed otherwise (a click outside) saves under the same
// AlwaysSaveData rule. A picture's bytes are written only when the user
// changed the picture: an unreadable BLOB stays as it is.
#pragma once

#include "lib/editors/dropdowns/vlPopupEdit.h"
#include "lib/editors/images/vlImage.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/text/vlTextEditViewInfo.h"

class TvlButton;
class TvlCustomBlobEdit;

CL_ENUM(TvlBlobEditKind, Byte, bekAuto, bekMemo, bekPict, bekOle, bekBlob)
// The paint style's bpsDefault is also a value of the buttons' paint style:
// the enumeration lives in the namespace vlBlobEdit (vlBlobEdit::bpsDefault).
namespace vlBlobEdit {
CL_ENUM(TvlBlobPaintStyle, Byte, bpsDefault, bpsIcon, bpsText)
}
using vlBlobEdit::TvlBlobPaintStyle;
using vlBlobEdit::bpsIcon;
using vlBlobEdit::bpsText;

// The shared icon list (18 x 16): BLOB, memo, picture, OLE, each empty then
// filled (indexes 0 to 7); nil outside start-up and shut-down.
TCustomImageList* vlBlobEditIcons();

// --- Properties -----------------------------------------------------------------------------------

class TvlCustomBlobEditProperties : public TvlCustomPopupEditProperties {
  CL_CLASS(TvlCustomBlobEditProperties, TvlCustomPopupEditProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomEditViewDataClass EditViewDataClass() const override;
  TvlCustomEditViewInfoClass GetViewInfoClass() const override;
  TvlCustomEditPopupWindowClass GetPopupWindowClass() const override;
  Boolean IsResetEditClass() override { return true; }
  Boolean CanCompareEditValue() override { return true; }
  Boolean CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, Boolean AFullText = false, Boolean AIsInplace = true) override;
  Integer GetEditValueSource(Boolean AEditFocused) override;
  TvlEditSpecialFeatures GetSpecialFeatures() override;
  TvlEditSupportedOperations GetSupportedOperations() override;
  Boolean IsEditValueValid(Variant& EditValue, Boolean AEditFocused) override { return true; }
  // A byte array has no text form: it shows as no text (never a conversion error).
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;
  Boolean ValidationSupported() override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                            TvlCustomEdit* AEdit) override;

  // The kind with bekAuto resolved through the default values provider
  // (stored while the provider's data is available).
  TvlBlobEditKind ResolvedKind();
  // The closed editor's text of a value (see the header of the unit).
  String MemoText(const Variant& AValue, Boolean AFullText);
  // The icon of a value with bpsIcon (-1 for other paint styles).
  Integer IconIndex(const Variant& AValue);
  TGraphicClass GetGraphicClass(TObject* AItem, Integer ARecordIndex, Boolean APastingFromClipboard);

  Boolean AlwaysSaveData() const { return FAlwaysSaveData; }
  void SetAlwaysSaveData(Boolean Value);
  Boolean ApplyStyleToButtons() const { return FApplyStyleToButtons; }
  void SetApplyStyleToButtons(Boolean Value);
  TvlBlobEditKind BlobEditKind() const { return FBlobEditKind; }
  void SetBlobEditKind(TvlBlobEditKind Value);
  TvlBlobPaintStyle BlobPaintStyle() const { return FBlobPaintStyle; }
  void SetBlobPaintStyle(TvlBlobPaintStyle Value);
  Boolean MemoAutoReplace() const { return FMemoAutoReplace; }
  void SetMemoAutoReplace(Boolean Value);
  TEditCharCase MemoCharCase() const { return FMemoCharCase; }
  void SetMemoCharCase(TEditCharCase Value);
  Integer MemoMaxLength() const { return FMemoMaxLength; }
  void SetMemoMaxLength(Integer Value);
  Boolean MemoOEMConvert() const { return FMemoOEMConvert; }
  void SetMemoOEMConvert(Boolean Value);
  TScrollStyle MemoScrollBars() const { return FMemoScrollBars; }
  void SetMemoScrollBars(TScrollStyle Value);
  Boolean MemoWantReturns() const { return FMemoWantReturns; }
  void SetMemoWantReturns(Boolean Value);
  Boolean MemoWantTabs() const { return FMemoWantTabs; }
  void SetMemoWantTabs(Boolean Value);
  Boolean MemoWordWrap() const { return FMemoWordWrap; }
  void SetMemoWordWrap(Boolean Value);
  Boolean PictureAutoSize() const { return FPictureAutoSize; }
  void SetPictureAutoSize(Boolean Value);
  const String& PictureFilter() const { return FPictureFilter; }
  void SetPictureFilter(const String& Value);
  TGraphicClass PictureGraphicClass() const { return FPictureGraphicClass; }
  void SetPictureGraphicClass(TGraphicClass Value);
  String PictureGraphicClassName() const;
  // Empty sets nil; a known format sets it; an unknown name is ignored.
  void SetPictureGraphicClassName(const String& Value);
  Boolean IsPictureGraphicClassNameStored() { return FPictureGraphicClass != vlGetDefaultGraphicClass(); }
  TvlImageTransparency PictureTransparency() const { return FPictureTransparency; }
  void SetPictureTransparency(TvlImageTransparency Value);
  Boolean ShowExPopupItems() const { return FShowExPopupItems; }
  void SetShowExPopupItems(Boolean Value);
  Boolean ShowPicturePopup() const { return FShowPicturePopup; }
  void SetShowPicturePopup(Boolean Value);
  const TvlImageAssignPictureEvent& OnAssignPicture() const { return FOnAssignPicture; }
  void SetOnAssignPicture(const TvlImageAssignPictureEvent& Value) { FOnAssignPicture = Value; }
  const TvlImageGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TvlImageGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  void ReadIsPictureGraphicClassNameEmpty(TReader* Reader);
  void WriteIsPictureGraphicClassNameEmpty(TWriter* Writer);
  Boolean HasProvider();

  Boolean FAlwaysSaveData{};
  Boolean FApplyStyleToButtons{};
  TvlBlobEditKind FBlobEditKind{};
  TvlBlobPaintStyle FBlobPaintStyle{};
  Boolean FMemoAutoReplace{};
  Boolean FMemoWantReturns{};
  Boolean FMemoWantTabs{};
  Boolean FMemoOEMConvert{};
  Boolean FMemoWordWrap{};
  Integer FMemoMaxLength{};
  TEditCharCase FMemoCharCase{};
  TScrollStyle FMemoScrollBars{};
  Boolean FPictureAutoSize{};
  String FPictureFilter;
  TGraphicClass FPictureGraphicClass{};
  TvlImageTransparency FPictureTransparency{};
  Boolean FShowExPopupItems{};
  Boolean FShowPicturePopup{};
  TvlImageAssignPictureEvent FOnAssignPicture;
  TvlImageGraphicClassEvent FOnGetGraphicClass;
};

class TvlBlobEditProperties : public TvlCustomBlobEditProperties {
  CL_CLASS(TvlBlobEditProperties, TvlCustomBlobEditProperties)
};

// --- View data and view info ---------------------------------------------------------------------------

class TvlBlobEditViewInfo : public TvlCustomTextEditViewInfo {
  CL_CLASS(TvlBlobEditViewInfo, TvlCustomTextEditViewInfo)
 public:
  void DoPaint(TvlCanvas* ACanvas) override;
  void Offset(Integer DX, Integer DY) override;
  Boolean NeedShowHint(TvlCanvas*, const TPoint&, TRect&, Boolean&, String&, TRect&) override { return false; }
  TRect IconRect{};
  Integer ImageIndex{-1};
  Boolean ShowsFocusRect{};
};

class TvlBlobEditViewData : public TvlCustomDropDownEditViewData {
  CL_CLASS(TvlBlobEditViewData, TvlCustomDropDownEditViewData)
 public:
  void Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                 TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) override;
  void EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue, TvlCustomEditViewInfo* AViewInfo) override;
  void DisplayTextOfValue(const Variant& AEditValue, String& AText) override;
  void DisplayValueToDrawValue(const Variant& ADisplayValue, TvlCustomEditViewInfo* AViewInfo) override;
  TSize ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                           const TvlEditSizeProperties& AEditSizeProperties) override;
  TvlCustomBlobEditProperties* BlobProperties() const {
    return static_cast<TvlCustomBlobEditProperties*>(Properties());
  }
};

// --- The storages and the popup window ---------------------------------------------------------------------

class TvlPopupMemo : public TvlMemo {
  CL_CLASS(TvlPopupMemo, TvlMemo)
 public:
  TvlCustomBlobEdit* FBlobEdit{};
};

class TvlPopupImage : public TvlImage {
  CL_CLASS(TvlPopupImage, TvlImage)
 public:
  TvlCustomBlobEdit* FBlobEdit{};
};

// Sees every key of the popup first: the BLOB editor's closing keys.
class TvlBlobEditPopupWindow : public TvlPopupEditPopupWindow {
  CL_CLASS(TvlBlobEditPopupWindow, TvlPopupEditPopupWindow)
 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
};

// --- The editor ------------------------------------------------------------------------------------------

class TvlCustomBlobEdit : public TvlCustomPopupEdit {
  CL_CLASS(TvlCustomBlobEdit, TvlCustomPopupEdit)
 public:
  void Destroy() override;
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TvlBlobEditProperties>(); }
  Boolean IsEditClass() override { return false; }
  Boolean CanDropDown() override;
  void InitializePopup() override;
  void InitializePopupWindow() override;
  void SetupPopupWindow() override;
  TWinControl* GetPopupFocusedControl() override;
  void GetPopupContentPreferredSize(TSize& ASize) override;
  void PositionPopupContent(const TRect& AClientRect) override;
  // The popup's key rules: the modal result a key closes it with (mrNone: it
  // does not close).
  Integer ClosingResultOfKey(Word AKey, TShiftState AShift);
  void CloseWithResult(Integer AModalResult);
  TGraphicClass GetGraphicClass(Boolean APastingFromClipboard);

  TvlCustomBlobEditProperties* ActiveProperties() {
    return static_cast<TvlCustomBlobEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomBlobEditProperties* Properties() const {
    return static_cast<TvlCustomBlobEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomBlobEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  // The popup's editor (nil before the first popup).
  TvlCustomEdit* Storage() const { return FStorage; }
  TvlButton* OkButton() const { return FOkButton; }
  TvlButton* CancelButton() const { return FCancelButton; }
  // The class of the last saved picture.
  TGraphicClass GraphicClass() const { return FGraphicClass; }
  Boolean StorageModified() const { return FStorageModified; }
  const TvlImageEditGraphicClassEvent& OnGetGraphicClass() const { return FOnGetGraphicClass; }
  void SetOnGetGraphicClass(const TvlImageEditGraphicClassEvent& Value) { FOnGetGraphicClass = Value; }

 protected:
  void Initialize() override;
  void PopupWindowClosed(TObject* Sender) override;
  void PropertiesChanged(TObject* Sender) override;
  // Font and colour changes reach an open popup's memo and buttons.
  void StyleChanged(TObject* Sender) override;
  void SetUpInnerControl() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // In design state (csDesigning, set by a form designer) the text is the
  // value converted to a string, and setting it sets the value. Outside it
  // only a memo editor has a text: other kinds show none and ignore one set.
  String GetTextForMessage() override;
  Boolean SetTextFromMessage(const String& AText) override;

 private:
  // Writes the storage's content into the value when the rules allow it.
  void SaveStorage(Boolean AAccepted);
  // Neither read-only nor without data.
  Boolean CanModifyValue();
  void StorageChanged(TObject* Sender);
  void ButtonClicked(TObject* Sender);
  void StorageEditing(TObject* Sender, Boolean& CanEdit);
  void ImageClosePopup(TObject* Sender, TvlEditCloseUpReason AReason);
  void ImageGraphicClass(TObject* Sender, Boolean APasting, TGraphicClass& AClass);
  void PlaceButtons(const TRect& AContentRect);
  void FreeStorage();

  TvlCustomEdit* FStorage{};
  TvlButton* FOkButton{};
  TvlButton* FCancelButton{};
  Integer FButtonWidth{};
  Integer FButtonHeight{};
  TGraphicClass FGraphicClass{};
  Boolean FStorageModified{};
  TvlImageEditGraphicClassEvent FOnGetGraphicClass;

  friend class TvlBlobEditPopupWindow;
};

class TvlBlobEdit : public TvlCustomBlobEdit {
  CL_CLASS(TvlBlobEdit, TvlCustomBlobEdit)
};
