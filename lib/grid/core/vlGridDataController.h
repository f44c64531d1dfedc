// The data controller of the record views that are not bound to a data set:
// its items are the view's items, display texts, filter values and
// comparisons go through the view, its records can be kept in the form file
// ("Data"), and it answers the grid's own questions through
// IvlGridDataServices and IvlGridOwnerLink.
#pragma once

#include "lib/data/vlData.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/core/vlGridCustomView.h"

class TMemoryStream;
class TFiler;
class TvlCustomGridTableView;
class TvlGridItemDataBinding;

// Questions that only the grid's own data controllers answer.
class IvlGridDataServices : public virtual IInterface {
  CL_INTERFACE(IvlGridDataServices, "{FEEE7E69-BD54-4B5D-BA0B-B6116B69C0CC}")
 public:
  virtual void RefreshGridModeBufferCount() = 0;
  virtual Boolean ScrollByRecord(Boolean AForward) = 0;
  virtual Boolean ScrollByPage(Boolean AForward) = 0;
  virtual TClass GetDataBindingClass() = 0;
  virtual TClass GetValuesProviderClass() = 0;
  virtual Boolean IsNavigatorAtStart() = 0;
  virtual Boolean IsNavigatorAtEnd() = 0;
  virtual Integer GetScrollPosition() = 0;
  virtual Integer GetScrollRecordCount() = 0;
  virtual Boolean SetScrollPosition(Integer APosition) = 0;
};

// The default-values provider an item's data binding hands to editor
// properties; owned by the binding.
class TvlGridDefaultValuesProvider : public TvlCustomEditDefaultValuesProvider {
  CL_CLASS(TvlGridDefaultValuesProvider, TvlCustomEditDefaultValuesProvider)
 public:
  Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) override;
};
using TvlGridDefaultValuesProviderClass = TClassOf<TvlCustomEditDefaultValuesProvider>;

class TvlGridDataController : public TvlDataController, public IvlGridDataServices, public IvlGridOwnerLink {
  CL_CLASS(TvlGridDataController, TvlDataController)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Loaded() override;
  TvlCustomGridTableView* GridView();
  // The published Filter and Summary are written by assignment.
  void SetFilter(TvlDataFilterCriteria* Value);
  void SetSummary(TvlDataSummary* Value);

  // IInterface: the two grid interfaces, not counted.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // IvlGridDataServices
  void RefreshGridModeBufferCount() override {}
  Boolean ScrollByRecord(Boolean AForward) override { return false; }
  Boolean ScrollByPage(Boolean AForward) override { return false; }
  TClass GetDataBindingClass() override;
  TClass GetValuesProviderClass() override;
  Boolean IsNavigatorAtStart() override;
  Boolean IsNavigatorAtEnd() override;
  Integer GetScrollPosition() override { return -1; }
  Integer GetScrollRecordCount() override { return -1; }
  Boolean SetScrollPosition(Integer APosition) override { return false; }

  // IvlGridOwnerLink
  void CopyDataFrom(TvlCustomDataController* ADataController) override;
  void CreateAllItems(Boolean AMissingItemsOnly) override {}
  void RemoveAllItems() override {}
  void AddLinkedComponents(TList* AList) override {}
  TvlCustomGridView* GetGridView() override;
  Boolean HasAllItems() override { return true; }
  Boolean KeepsOwnRecords() override { return true; }
  Boolean IsDataLinked() override { return false; }
  Boolean CanCreateAllItems() override { return false; }

  // The data controller's operations, through the view.
  TObject* GetItem(Integer AIndex) override;
  Integer GetItemID(TObject* AItem) override;
  String GetFilterItemFieldCaption(TObject* AItem) override;
  Boolean GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) override;
  TvlDataEditValueSource GetItemValueSource(Integer AItemIndex) override;
  using TvlDataController::GetDisplayText;
  String GetDisplayText(Integer ARecordIndex, Integer AItemIndex) override;
  String GetFilterValueDisplayText(Integer ARecordIndex, Integer AItemIndex) override;
  Variant GetFilterDataValue(Integer ARecordIndex, TvlCustomDataField* AField) override;
  TvlValueDef* GetFilterValueDef(TvlCustomDataField* AField) override;
  Integer CompareByField(Integer ARecordIndex1, Integer ARecordIndex2, TvlCustomDataField* AField,
                         TvlDataControllerComparisonMode AMode) override;
  // Fields the view data compares itself are compared through CompareByField,
  // never by the storage's prepared keys.
  Boolean NeedsValueComparison(TvlCustomDataField* AField) override;
  Boolean HasCustomComparison(TvlCustomDataField* AField) override;
  Boolean CanSelectRow(Integer ARowIndex) override;
  // The detail shown first: the view's first available child level.
  Integer GetDefaultActiveRelationIndex() override;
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

 protected:
  void DefineProperties(TFiler* Filer) override;

 public:
  // The form-file property "Data": a 32-bit byte count, then exactly that
  // many bytes of the saved records. Reading keeps the records until Loaded;
  // a count that is negative or exceeds what follows raises EReadError and
  // keeps nothing.
  void ReadData(TStream* AStream);
  void WriteData(TStream* AStream);

 private:
  // The records as SaveToStream writes them.
  void SaveRecords(TMemoryStream* AStream);
  Boolean HasDataToWrite(TFiler* Filer);

  TMemoryStream* FLoadedData{};
};
