// The DB lookup edit and the lookup combo box: the lookup edit base bound
// to a list data set (the list source) through a lookup DB grid. The value
// is the key field value(s) of the chosen record, the text the value of one
// list field. In grid mode the list is not loaded: texts are looked up on
// the data set and cached, and typed text is located on the data set. The
// same properties serve a data-set lookup field, whose key fields, result
// field and lookup data set then define the list.
#pragma once

#include "lib/editors/dropdowns/vlLookupEdit.h"
#include "lib/editors/framework/vlEditRepository.h"

class TDataSet;
class TDataSource;
class TField;
class TvlDBDataController;
class TvlLookupList;
class TvlFreeNotificator;
class TvlCustomLookupDBGrid;
class TvlLookupDBGridColumns;
class TvlLookupDBGridOptions;
using TvlCustomLookupDBGridClass = TClassOf<TvlCustomLookupDBGrid>;

class TvlCustomDBLookupEditProperties : public TvlCustomLookupEditProperties {
  CL_CLASS(TvlCustomDBLookupEditProperties, TvlCustomLookupEditProperties)
 public:
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomTextEditLookupDataClass LookupDataClass() const override;
  Integer GetEditValueSource(Boolean AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;

  // The list's data controller (nil here; the combo box answers with its grid's).
  virtual TvlDBDataController* DataController() { return nullptr; }
  TvlCustomDataController* GetListDataController() override;
  Integer FindByText(Integer AItemIndex, const String& AText, Boolean APartialCompare) override;
  void GetDisplayText(const Variant& AKey, String& AText) override;
  Boolean GetIncrementalFiltering() override;
  Variant GetNullEditValue() override;
  Boolean IsEditValueDisplayText() override;
  Boolean IsLookupField() override { return GetLookupField() != nullptr; }
  void LockDataChanged() override;
  void UnlockDataChanged() override;
  // The list's data changed: the grid-mode text cache is emptied first, so a
  // text changed in the list table does not stay stale.
  void GridDataChanged(TObject* Sender) override;

  // Column operations (the combo box answers them).
  virtual void BeginListColumnsUpdate() {}
  virtual void EndListColumnsUpdate() {}
  virtual void AddListColumn(const String& AFieldName) {}
  virtual void CreateListColumns(const String& AFieldNames) {}
  virtual TField* GetListColumnField(Integer AIndex) { return nullptr; }
  virtual String GetListColumnFieldName(Integer AIndex) { return String(); }
  virtual Integer GetListColumnIndexByFieldName(const String& AFieldName) { return -1; }

  // The key field is the list field: one key name, naming the list field of
  // the list data set, and lsEditList or a string field.
  Boolean IsKeyFieldListField();
  // The data field of the editor's binding, and it when it is a lookup field.
  TField* GetDataField();
  TField* GetLookupField();
  // The text of a key in grid mode, through the cache.
  String GetLookupText(const Variant& AKey);
  void LockGridModeNotify();
  void UnlockGridModeNotify();
  // Raises "Circular datalinks are not allowed" when ASource's data set is
  // the edited data set or one of its masters.
  void CheckCircularLink(TDataSource* ASource);

  Boolean CaseSensitiveSearch() const { return FCaseSensitiveSearch; }
  void SetCaseSensitiveSearch(Boolean Value);
  Boolean GridMode() const { return FLookupList != nullptr; }
  void SetGridMode(Boolean Value);
  String KeyFieldNames();
  void SetKeyFieldNames(const String& Value);
  String ListFieldNames();
  void SetListFieldNames(const String& Value);
  Integer ListFieldIndex();
  void SetListFieldIndex(Integer Value);
  TField* ListField();
  TvlLookupList* LookupList() const { return FLookupList; }

 protected:
  void FirePropertiesChanged() override;
  // Raises "Property already defined by lookup field" while bound to one.
  void CheckDefinedByLookup();
  void UpdateLookupField();
  void SetLookupField(TField* Value);
  void LookupFieldFreed(TComponent* Sender);
  void AddLookupResultColumn();
  Boolean SyncLookup() const { return FSyncLookup; }

 private:
  Boolean FCaseSensitiveSearch{};
  TvlLookupList* FLookupList{};
  TField* FLookupField{};
  TDataSource* FLookupSource{};
  TDataSource* FCachedLookupSource{};
  TvlFreeNotificator* FLookupSourceFreeNotificator{};
  Boolean FSyncLookup{};
  Integer FLockGridModeCount{};
  Boolean FInChangeHandling{};
};

class TvlCustomDBLookupEditLookupData : public TvlCustomLookupEditLookupData {
  CL_CLASS(TvlCustomDBLookupEditLookupData, TvlCustomLookupEditLookupData)
 public:
  void SetCurrentKeyByRecord(Integer ARecordIndex) override;
  void SyncListByKey() override;
  void CloseUp() override;
  TvlCustomDBLookupEditProperties* DBProperties() const {
    return static_cast<TvlCustomDBLookupEditProperties*>(LookupProperties());
  }
};

class TvlCustomDBLookupEdit : public TvlCustomLookupEdit {
  CL_CLASS(TvlCustomDBLookupEdit, TvlCustomLookupEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCustomDBLookupEditProperties>();
  }
  TvlCustomDBLookupEditProperties* ActiveProperties() {
    return static_cast<TvlCustomDBLookupEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomDBLookupEditProperties* Properties() const {
    return static_cast<TvlCustomDBLookupEditProperties*>(TvlCustomEdit::Properties());
  }

 protected:
  Boolean IsCharAcceptable(Char AChar) override;
};

class TvlLookupComboBoxProperties : public TvlCustomDBLookupEditProperties {
  CL_CLASS(TvlLookupComboBoxProperties, TvlCustomDBLookupEditProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  virtual TvlCustomLookupDBGridClass GetLookupGridClass() const;

  TvlDBDataController* DataController() override;
  Integer GetListColumnCount() override;
  TWinControl* GetListControl() override;
  Integer GetListWidth() override;
  Integer GetNearestListHeight(Integer AHeight) override;
  Integer GetListHeight(Integer ARowCount) override;
  Boolean IsMouseOverList(const TPoint& P) override;
  void SetListEvents(const TvlLookupGridCloseUpEvent& AOnCloseUp, const TNotifyEvent& AOnFocusedRowChanged,
                     const TNotifyEvent& AOnClick) override;
  void SetListStyle(TvlLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) override;
  void LockListMouseMove() override;
  void MakeFocusedRowVisible() override;
  void ReleaseListMouseCapture() override;

  void BeginListColumnsUpdate() override;
  void EndListColumnsUpdate() override;
  void AddListColumn(const String& AFieldName) override;
  void CreateListColumns(const String& AFieldNames) override;
  TField* GetListColumnField(Integer AIndex) override;
  String GetListColumnFieldName(Integer AIndex) override;
  Integer GetListColumnIndexByFieldName(const String& AFieldName) override;

  TvlCustomLookupDBGrid* Grid() const { return FGrid; }
  TDataSource* ListSource();
  void SetListSource(TDataSource* Value);
  TvlLookupDBGridColumns* ListColumns() const;
  void SetListColumns(TvlLookupDBGridColumns* Value);
  TvlLookupDBGridOptions* ListOptions() const;
  void SetListOptions(TvlLookupDBGridOptions* Value);
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(const TNotifyEvent& Value);

 private:
  void OptionsChanged(TObject* Sender) { Changed(); }
  TvlCustomLookupDBGrid* FGrid{};
};

class TvlCustomLookupComboBox : public TvlCustomDBLookupEdit {
  CL_CLASS(TvlCustomLookupComboBox, TvlCustomDBLookupEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlLookupComboBoxProperties>();
  }
  TvlLookupComboBoxProperties* ActiveProperties() {
    return static_cast<TvlLookupComboBoxProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlLookupComboBoxProperties* Properties() const {
    return static_cast<TvlLookupComboBoxProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlLookupComboBoxProperties* Value) { TvlCustomEdit::SetProperties(Value); }
};

class TvlLookupComboBox : public TvlCustomLookupComboBox {
  CL_CLASS(TvlLookupComboBox, TvlCustomLookupComboBox)
};

class TvlEditRepositoryLookupComboBoxItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryLookupComboBoxItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TvlLookupComboBoxProperties* Properties() const;
  void SetProperties(TvlLookupComboBoxProperties* Value);
};

class TvlFilterLookupComboBoxHelper : public TvlFilterComboBoxHelper {
  CL_CLASS(TvlFilterLookupComboBoxHelper, TvlFilterComboBoxHelper)
 public:
  TvlCustomEditClass GetFilterEditClass() const override;
  void GetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties, Variant& V,
                      String& S) const override;
  TvlFilterControlOperators GetSupportedFilterOperators(TvlCustomEditProperties* AProperties,
                                                        TvlValueTypeClass AValueTypeClass,
                                                        Boolean AExtendedSet = false) const override;
  void InitializeProperties(TvlCustomEditProperties* AProperties, TvlCustomEditProperties* AEditProperties,
                            Boolean AHasButtons) const override;
  Boolean IsValueValid(TvlValueTypeClass AValueTypeClass, Variant& AValue) const override { return true; }
  Boolean KeepsDefaultValuesProvider(TvlCustomEditProperties* AEditProperties) const override;
};
