// The table view whose records come from a data set: its data controller is
// the data-set controller joined to the grid (it answers the grid's
// questions through the view and tells the view of data-set events), each
// column is bound to a field by name, and a column without settings of its
// own takes the field's caption, width, alignment, formats and editor.
// Registered as the view kind "DB Table".
#pragma once

#include "lib/data/vlDBData.h"
#include "lib/data/vlDBDataFields.h"
#include "lib/editors/framework/vlDBEditDefaultValuesProvider.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/table/vlGridTableView.h"

class TDataSource;
class TField;
class TvlGridDBTableView;

// The data-set controller of the view: the view is its owner.
class TvlGridDBDataController : public TvlDBDataController,
                                public IvlGridDataServices,
                                public IvlGridOwnerLink {
  CL_CLASS(TvlGridDBDataController, TvlDBDataController)
 public:
  // The grid view that owns the controller.
  TvlCustomGridTableView* GridView() const;
  // Published sub-objects are written by assignment.
  void SetFilter(TvlDBDataFilterCriteria* Value);
  void SetSummary(TvlDataSummary* Value);
  void SetDataModeController(TvlDBDataModeController* Value);

  // Grid mode over a sequenced data set whose view shows records of equal
  // height: the scroll bar and the line and page scrolling follow the data set.
  Boolean IsRecordsScrollMode();

  // IInterface: the two grid interfaces, not counted.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // IvlGridDataServices
  void RefreshGridModeBufferCount() override;
  Boolean ScrollByRecord(Boolean AForward) override;
  Boolean ScrollByPage(Boolean AForward) override;
  TClass GetDataBindingClass() override;
  TClass GetValuesProviderClass() override;
  Boolean IsNavigatorAtStart() override;
  Boolean IsNavigatorAtEnd() override;
  Integer GetScrollPosition() override;
  Integer GetScrollRecordCount() override;
  Boolean SetScrollPosition(Integer APosition) override;

  // IvlGridOwnerLink
  void CopyDataFrom(TvlCustomDataController* ADataController) override {}
  // One column per field of the data set, in field order (only the fields
  // without a column when AMissingItemsOnly), under the hourglass.
  void CreateAllItems(Boolean AMissingItemsOnly) override;
  void RemoveAllItems() override;
  // The data source's owner, once, when it is not the view's owner.
  void AddLinkedComponents(TList* AList) override;
  TvlCustomGridView* GetGridView() override;
  Boolean HasAllItems() override;
  Boolean KeepsOwnRecords() override { return false; }
  Boolean IsDataLinked() override { return DataSet() != nullptr; }
  Boolean CanCreateAllItems() override { return true; }

  // The data controller's operations, through the view.
  TObject* GetItem(Integer AIndex) override;
  Integer GetItemID(TObject* AItem) override;
  String GetFilterItemFieldCaption(TObject* AItem) override;
  Boolean GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) override;
  TvlDataEditValueSource GetItemValueSource(Integer AItemIndex) override;
  using TvlDBDataController::GetDisplayText;
  String GetDisplayText(Integer ARecordIndex, Integer AItemIndex) override;
  String GetFilterValueDisplayText(Integer ARecordIndex, Integer AItemIndex) override;
  Variant GetFilterDataValue(Integer ARecordIndex, TvlCustomDataField* AField) override;
  TvlValueDef* GetFilterValueDef(TvlCustomDataField* AField) override;
  Integer CompareByField(Integer ARecordIndex1, Integer ARecordIndex2, TvlCustomDataField* AField,
                         TvlDataControllerComparisonMode AMode) override;
  Boolean NeedsValueComparison(TvlCustomDataField* AField) override;
  Boolean HasCustomComparison(TvlCustomDataField* AField) override;
  Boolean CanSelectRow(Integer ARowIndex) override;
  Integer GetDefaultActiveRelationIndex() override;
  Boolean IsDetailsFocusSynchronized() override;
  TvlDataSummaryItemClass GetSummaryItemClass() override;
  TvlDataSummaryGroupItemLinkClass GetSummaryGroupItemLinkClass() override;
  TvlSortingBySummaryEngineClass GetSortingBySummaryEngineClass() override;
  void FilterChanged() override;
  void ItemValueTypeClassChanged(Integer AItemIndex) override;
  void FocusControl(Integer AItemIndex, Boolean& ADone) override;
  void UpdateData() override;
  void BeginFullUpdate() override;
  void EndFullUpdate() override;
  TObject* CreateDetailLinkObject(TvlCustomDataRelation* ARelation, Integer ARecordIndex) override;
  IvlDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override;
  // The view info's default when it gives one, else the inherited 100.
  Integer GetDefaultGridModeBufferCount() override;
  // The data set's current record changed: the view's navigators follow.
  void DataSetCurrentChanged(Boolean AValue) override;
  // The controller's scroll bars follow the data set.
  void SequencedScrolled() override;

 private:
  // The position answered last, kept while a record is being inserted.
  Integer FPrevScrollBarPos{};
  // A page scroll is under way (ScrollByPage).
  Boolean FScrollingByPage{};
};

// The editor defaults of a column read from its bound field.
class TvlGridDBDefaultValuesProvider : public TvlCustomDBEditDefaultValuesProvider {
  CL_CLASS(TvlGridDBDefaultValuesProvider, TvlCustomDBEditDefaultValuesProvider)
 public:
  // True without a field name, else the field's answer.
  Boolean DefaultCanModify() override;
  // The binding's answer.
  Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) override;
  const String& FieldName() const { return FFieldName; }
  void SetFieldName(const String& Value) { FFieldName = Value; }

 private:
  String FFieldName;
};

// A column's binding to a field of the data set by name.
class TvlGridItemDBDataBinding : public TvlGridItemDataBinding {
  CL_CLASS(TvlGridItemDBDataBinding, TvlGridItemDataBinding)
 public:
  void Assign(TPersistent* Source) override;
  // None: the field decides the value type.
  TvlValueTypeClass GetDefaultValueTypeClass() override { return nullptr; }
  String GetFilterFieldName() override;
  void InitDefaultValuesProvider() override;
  // ValueType is written only while no field name is set.
  Boolean IsValueTypeStored() override;
  // The field's display name, else the field name.
  String DefaultCaption() override;
  // The editor registered for the field's type.
  TvlEditRepositoryItem* DefaultRepositoryItem() override;
  // The width of DisplayWidth zeros in the column's content font plus 4,
  // held to the column's minimum width; 64 without a field.
  Integer DefaultWidth(Boolean ATakeHeaderIntoAccount = true) override;

  TvlGridDBDataController* DataController();
  // The data set's field; nil when no field of that name exists.
  TField* Field();
  String FieldName();
  // Another name clears the item's recent filter values.
  void SetFieldName(const String& Value);
};

class TvlGridDBColumn : public TvlGridColumn {
  CL_CLASS(TvlGridDBColumn, TvlGridColumn)
 public:
  TvlGridItemDBDataBinding* DataBinding() const;
  void SetDataBinding(TvlGridItemDBDataBinding* Value);
  void DataChanged() override;
  // The bound field may be another (renamed, or the data set reopened with
  // other fields): the editor defaults follow, and the default editor when
  // the field's type asks for another.
  void FieldChanged();

 private:
  TvlEditRepositoryItem* FLastDefaultRepositoryItem{};
};

// A data-set summary item of the view, linked to a column.
class TvlGridDBTableSummaryItem : public TvlDBDataSummaryItem,
                                  public IvlStoredPropertiesProvider,
                                  public IvlGridSummaryItem {
  CL_CLASS(TvlGridDBTableSummaryItem, TvlDBDataSummaryItem)
 public:
  void Create(TCollection* Collection) override;
  void Assign(TPersistent* Source) override;
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // IvlStoredPropertiesProvider: "Column", the column's stored name.
  String GetStoredObjectName() override { return String(); }
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // IvlGridSummaryItem
  String GetDisplayText() override { return FDisplayText; }
  Boolean GetVisibleForCustomization() override { return FVisibleForCustomization; }

  TvlGridColumn* Column() const;
  void SetColumn(TvlGridColumn* Value);
  const String& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const String& Value);
  Boolean VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(Boolean Value);
  TvlGridTableView* GridView();

 private:
  String FDisplayText;
  Boolean FVisibleForCustomization{};
};

class TvlGridDBTableView : public TvlGridTableView {
  CL_CLASS(TvlGridDBTableView, TvlGridTableView)
 public:
  TvlGridDBDataController* DataController() const;
  void SetDataController(TvlGridDBDataController* Value);
  // The column bound to the field; nil.
  TvlGridDBColumn* GetColumnByFieldName(const String& AFieldName);
  TvlGridDBColumn* CreateColumn();
  TvlGridDBColumn* Columns(Integer AIndex) const;
  // The columns' fields may have changed.
  void DataLayoutChanged() override;

 protected:
  TClass GetDataControllerClass() override;
  TClassOf<TvlCustomGridTableItem> GetItemClass() override;
  TClassOf<TvlDataSummaryItem> GetSummaryItemClass() override;
};
