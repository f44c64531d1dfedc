// The lookup edit base: a combo box whose list is the rows of a data
// controller shown in a drop-down lookup grid. The editor's value (the key)
// and its text (one list column's display text) are kept apart: typing
// finds or, with the list open, filters the rows; choosing a row sets the
// key; the key is turned back into text for display. The base has no list
// and answers "none" everywhere; the DB lookup edit binds it to a data set.
#pragma once

#include "lib/editors/dropdowns/vlComboBox.h"

class TvlCustomLookupEdit;
class TvlCustomLookupEditLookupData;
class TvlCustomDataController;
class TvlLookAndFeel;
class TFont;

using TvlLookupGridCloseUpEvent = TDelegate<void(TObject* Sender, Boolean AAccept)>;

class TvlCustomLookupEditProperties : public TvlCustomComboBoxProperties {
  CL_CLASS(TvlCustomLookupEditProperties, TvlCustomComboBoxProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomTextEditLookupDataClass LookupDataClass() const override;
  // The value-to-text conversion does not depend on the editor's focus.
  Boolean DisplayDependsOnFocus() const override { return false; }
  Integer GetEditValueSource(Boolean AEditFocused) override;
  TvlEditSupportedOperations GetSupportedOperations() override;
  Boolean IsEditValueValid(Variant& EditValue, Boolean AEditFocused) override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;
  Boolean FindLookupItem(const String& AText) override { return FindLookupText(AText); }
  // PgUp, PgDn, Up, Down without Alt and Ctrl+Home, Ctrl+End go to the open list.
  Boolean ForwardsKeyToList(Word Key, TShiftState Shift) override;

  // List side (the base has no list).
  virtual TWinControl* GetActiveControl() { return GetListControl(); }
  virtual Boolean CanSnapListHeight() { return true; }
  virtual Integer GetListColumnCount() { return 0; }
  virtual TWinControl* GetListControl() { return nullptr; }
  virtual TvlCustomDataController* GetListDataController() { return nullptr; }
  virtual Integer GetListWidth() { return 0; }
  virtual Integer GetNearestListHeight(Integer AHeight) { return AHeight; }
  virtual Integer GetListHeight(Integer ARowCount) { return 0; }
  virtual Boolean IsMouseOverList(const TPoint& P) { return false; }
  virtual void ListClosed() {}
  virtual void ListDroppedDown(const String& AFindText) {}
  virtual void BeforeListEventsLinked() {}
  virtual void SetListEvents(const TvlLookupGridCloseUpEvent& AOnCloseUp, const TNotifyEvent& AOnFocusedRowChanged,
                             const TNotifyEvent& AOnClick) {}
  virtual void SetListStyle(TvlLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {}
  virtual void LockListMouseMove() {}
  virtual void MakeFocusedRowVisible() {}
  virtual void ReleaseListMouseCapture() {}
  virtual void RemoveDataChangedListener();
  virtual void AddDataChangedListener();
  // The first record from 0 whose display text for the item equals AText
  // (starts with it when partial), ignoring case; -1.
  virtual Integer FindByText(Integer AItemIndex, const String& AText, Boolean APartialCompare);
  virtual Integer GetDisplayColumnIndex() { return FDisplayColumnIndex; }
  using TvlCustomComboBoxProperties::GetDisplayText;
  virtual void GetDisplayText(const Variant& AKey, String& AText) { AText.clear(); }
  virtual Boolean GetIncrementalFiltering() { return FIncrementalFiltering; }
  Integer GetListIndex();
  virtual Variant GetNullEditValue() { return Null(); }
  virtual void GridDataChanged(TObject* Sender);
  Boolean IsChangingLocked() const { return FLockCount > 0; }
  Boolean IsDataChangedNotifyLocked();
  virtual Boolean IsEditValueDisplayText() { return false; }
  virtual void LockDataChanged();
  virtual void UnlockDataChanged();
  virtual void SetDisplayColumnIndex(Integer AIndex);
  virtual void DeinitializeList();
  virtual Boolean IsDefinedByLookup() { return IsLookupField(); }
  virtual Boolean IsLookupField() { return false; }
  void ClampDisplayColumnIndex();
  Boolean FindLookupText(const String& AText);
  // The display text of a key (GetDisplayText as a function).
  String DisplayTextOfKey(const Variant& AKey) {
    String s;
    GetDisplayText(AKey, s);
    return s;
  }

  Boolean InGridDataChanged() const { return FInGridDataChanged; }
  Integer LockCount() const { return FLockCount; }
  void IncLockCount() { ++FLockCount; }
  void DecLockCount() { --FLockCount; }
  Boolean ImmediateUpdateText() const { return FImmediateUpdateText; }
  void SetImmediateUpdateText(Boolean Value) { FImmediateUpdateText = Value; }
  Boolean IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(Boolean Value) { FIncrementalFiltering = Value; }
  Integer DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(Integer Value) { SetPopupHeight(Value); }
  Boolean DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(Boolean Value) { SetPopupAutoSize(Value); }

 private:
  Integer FDisplayColumnIndex{};
  Integer FLockCount{};
  Boolean FImmediateUpdateText{};
  Boolean FIncrementalFiltering{};
  Boolean FInGridDataChanged{};
};

// The lookup data: no list of its own; every question goes to the active
// properties of its editor. It derives from the combo box's lookup data
// (and so from the text editor's), which the combo base reaches it as; the
// integer key of those follows the record index of the current key, so the
// text editor's change checks see a new choice.
class TvlCustomLookupEditLookupData : public TvlComboBoxLookupData {
  CL_CLASS(TvlCustomLookupEditLookupData, TvlComboBoxLookupData)
 public:
  void Create(TPersistent* AOwner) override;
  TvlCustomEditListBoxClass ListBoxClass() const override { return TvlCustomEditListBoxClass(); }
  String GetItemText(Integer AIndex) override;
  Integer GetItemCount() override;

  // IvlTextEditLookupData
  Boolean CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight, Integer AMaxWidth) override;
  void CloseUp() override;
  void Deinitialize() override;
  void DropDown() override;
  void DroppedDown(const String& AFindStr) override;
  Boolean Find(const String& AText) override;
  TWinControl* GetActiveControl() override;
  Variant GetCurrentKey() override { return FCurrentKey; }
  String GetDisplayText(const Variant& AKey) override;
  TSize GetVisualAreaPreferredSize(Integer AMaxHeight, Integer AWidth) override;
  void Go(TvlEditLookupDataGoDirection ADirection, Boolean ACircular) override;
  void Initialize(TWinControl* AVisualControlsParent) override;
  Boolean IsEmpty() override;
  Boolean IsMouseOverList(const TPoint& P) override;
  Boolean Locate(String& AText, String& ATail, Boolean ANext) override;
  void PositionVisualArea(const TRect& AClientRect) override;
  void PropertiesChanged() override {}
  void SelectItem() override;
  void SetCurrentKey(const Variant& AKey) override;
  void TextChanged() override;

  virtual void DoCurrentKeyChanged();
  virtual void DoSelectItem();
  virtual void SetCurrentKeyByRecord(Integer ARecordIndex);
  virtual void SyncListByKey();
  virtual void ListClick(TObject* Sender) { SelectItem(); }
  virtual void ListCloseUp(TObject* Sender, Boolean AAccept);
  virtual void ListFocusedRowChanged(TObject* Sender) {}
  virtual Boolean IsSelectionOnFocusedRow();
  virtual Boolean LocateText(const String& AText);
  virtual void ResetIncrementalFilter();
  virtual void SynchronizeList();
  virtual void HandleTextChanged();
  virtual void UpdateDropDownSize();
  void DisableChanging();
  void EnableChanging();

  TvlCustomLookupEdit* LookupEdit() const;
  TvlCustomLookupEditProperties* LookupProperties() const;
  TvlCustomDataController* DataController() const;
  Boolean Visible() const { return FVisible; }

 protected:
  // The current key without the list synchronized (a record found by text).
  void StoreCurrentKey(const Variant& AKey, Integer ARecordIndex);

 private:
  Boolean FVisible{};
  Variant FCurrentKey;
};

class TvlCustomLookupEdit : public TvlCustomComboBox {
  CL_CLASS(TvlCustomLookupEdit, TvlCustomComboBox)
 public:
  void Initialize() override;
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCustomLookupEditProperties>();
  }
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) override;
  void DropDown() override;
  Variant LookupKeyToEditValue(const Variant& AKey) override;
  Integer LookupKeyToItemIndex(const Variant& AKey) override;
  void InternalPostEditValue(Boolean AValidateFirst) override;

  TvlCustomLookupEditProperties* ActiveProperties() {
    return static_cast<TvlCustomLookupEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomLookupEditProperties* Properties() const {
    return static_cast<TvlCustomLookupEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomLookupEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  TvlCustomLookupEditLookupData* LookupEditData() const {
    return static_cast<TvlCustomLookupEditLookupData*>(LookupData());
  }
  // The list's row count changed: the popup is laid out again at its natural height.
  void ResizeDropDown();

 protected:
  void DoEnter() override;
  void SynchronizeDisplayValue() override;
  void DoFinalizePopup() override;
};
