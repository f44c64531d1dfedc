// The base of the record views (table, banded and card views): the view with
// its items, the item, the record, the table view data, the table controller
// and the record view infos.
//
// These classes carry only what the grid data controller, the item data
// binding, the item options and the data changes call; the table item, the
// records, the table view and its controller fill them in.
#pragma once

#include <vector>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataController.h"
#include "lib/foundation/vlClasses.h"
#include "lib/grid/vlGridCustomView.h"

class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridTableItemOptions;
class TvlCustomGridTableItemStyles;
class TvlGridItemDataBinding;
class TvlGridFilterValueList;
class TvlDataSummaryItem;
class TvlDataSummaryGroupItemLink;
using TvlGridItemDataBindingClass = TClassOf<TvlGridItemDataBinding>;

// The data operations whose values the view data may handle itself.
enum TvlGridDataOperation { doSorting, doGrouping, doFiltering };

// A record of a record view: the view data's entry for one row.
class TvlCustomGridRecord : public TObject {
  CL_CLASS(TvlCustomGridRecord, TObject)
 public:
  virtual void Create(TvlCustomGridViewData* AViewData, Integer AIndex);
  Integer Index() const { return FIndex; }
  TvlCustomGridViewData* ViewData() const { return FViewData; }

 private:
  TvlCustomGridViewData* FViewData{};
  Integer FIndex{};
};

// The view data of a record view: the records by index, and the hooks that
// let items shape what the data controller displays, filters and compares.
class TvlCustomGridTableViewData : public TvlCustomGridViewData {
  CL_CLASS(TvlCustomGridTableViewData, TvlCustomGridViewData)
 public:
  void Destroy() override;
  Boolean IsEmpty() override { return RecordCount() == 0; }
  // Renews the records for ARecordCount rows.
  virtual void Refresh(Integer ARecordCount);
  Integer RecordCount() const { return static_cast<Integer>(FRecords.size()); }
  // nil for an index out of range.
  TvlCustomGridRecord* GetRecordByIndex(Integer AIndex) const;
  virtual Boolean HasNewItemRecord() { return false; }
  virtual TvlCustomGridRecord* NewItemRecord() { return nullptr; }

  // The display text of a cell through the item's editor properties; False
  // when the view data declines.
  virtual Boolean GetDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText) { return false; }
  virtual Boolean HasCustomDataHandling(TvlCustomDataField* AField, TvlGridDataOperation AOperation) {
    return false;
  }
  virtual String GetCustomDataDisplayText(Integer ARecordIndex, Integer AItemIndex,
                                          TvlGridDataOperation AOperation) {
    return String();
  }
  virtual Variant GetCustomDataValue(TvlCustomDataField* AField, const Variant& AValue,
                                     TvlGridDataOperation AOperation) {
    return AValue;
  }
  virtual Boolean NeedsCustomDataComparison(TvlCustomDataField* AField,
                                            TvlDataControllerComparisonMode AMode) {
    return false;
  }
  virtual Integer CustomCompareDataValues(TvlCustomDataField* AField, const Variant& AValue1,
                                          const Variant& AValue2, TvlDataControllerComparisonMode AMode);
  // Adds a criteria leaf for AItem under AParent (the binding's AddToFilter).
  virtual TvlFilterCriteriaItem* AddItemToFilter(TvlFilterCriteriaItemList* AParent,
                                                 TvlCustomGridTableItem* AItem,
                                                 TvlFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                 String ADisplayText, Boolean AReplaceExistent);

 protected:
  virtual TClassOf<TvlCustomGridRecord> GetRecordClass() { return ClassOf<TvlCustomGridRecord>(); }

 private:
  std::vector<TvlCustomGridRecord*> FRecords;
};

// The geometry of one shown record.
class TvlCustomGridRecordViewInfo : public TObject {
  CL_CLASS(TvlCustomGridRecordViewInfo, TObject)
 public:
  virtual void Recalculate() {}
  // What to repaint of the record for AItem (the whole record for nil).
  virtual TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) { return TRect{}; }
};

// The shown records of a view info.
class TvlCustomGridRecordsViewInfo : public TObject {
  CL_CLASS(TvlCustomGridRecordsViewInfo, TObject)
 public:
  // The view info that shows ARecord; nil when it is not shown.
  virtual TvlCustomGridRecordViewInfo* GetRealItem(TvlCustomGridRecord* ARecord) { return nullptr; }
};

class TvlCustomGridTableViewInfo : public TvlCustomGridViewInfo {
  CL_CLASS(TvlCustomGridTableViewInfo, TvlCustomGridViewInfo)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;
  TvlCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }

 protected:
  virtual TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() {
    return ClassOf<TvlCustomGridRecordsViewInfo>();
  }

 private:
  TvlCustomGridRecordsViewInfo* FRecordsViewInfo{};
};

// The input of a record view: focus, navigation, in-place editing and
// incremental search as far as the data changes and the items ask.
class TvlCustomGridTableController : public TvlCustomGridController {
  CL_CLASS(TvlCustomGridTableController, TvlCustomGridController)
 public:
  // No record before (after) the focused one.
  virtual Boolean IsStart() { return true; }
  virtual Boolean IsFinish() { return true; }
  virtual void MakeFocusedRecordVisible() {}
  virtual void UpdateScrollBars() {}
  // Shows the focused item's editor when the editor is always shown.
  virtual void CheckEdit() {}
  // The editing controller loads the editing item's value into its editor.
  virtual void UpdateEditValue() {}
  // The editing controller writes a pending editor value into the data.
  virtual void UpdateRecord() {}

  TvlCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  virtual void SetFocusedItem(TvlCustomGridTableItem* Value) { FFocusedItem = Value; }
  TvlCustomGridTableItem* EditingItem() const { return FEditingItem; }
  virtual void SetEditingItem(TvlCustomGridTableItem* Value) { FEditingItem = Value; }
  TvlCustomGridTableItem* IncSearchingItem() const { return FIncSearchingItem; }
  void SetIncSearchingItem(TvlCustomGridTableItem* Value) { FIncSearchingItem = Value; }
  virtual void CancelIncSearching() { FIncSearchingItem = nullptr; }

 private:
  TvlCustomGridTableItem* FEditingItem{};
  TvlCustomGridTableItem* FFocusedItem{};
  TvlCustomGridTableItem* FIncSearchingItem{};
};

using TvlGetDataTextEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, Integer ARecordIndex, String& AText)>;
using TvlGetFilterDisplayTextEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, const Variant& AValue, String& ADisplayText)>;
using TvlGetFilterValuesEvent =
    TDelegate<void(TvlCustomGridTableItem* Sender, TvlDataFilterValueList* AValueList)>;

// An item (column, card row): its field in the data controller is its index
// in the view.
class TvlCustomGridTableItem : public TComponent {
  CL_CLASS(TvlCustomGridTableItem, TComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Reports a change of the item to its view.
  virtual void Changed(TvlGridViewChangeKind AChangeKind);
  virtual String GetAlternateCaption() { return Caption(); }
  // Lets OnGetDataText change the display text of a record.
  void DoGetDataText(Integer ARecordIndex, String& AText);
  // The sort-by-display-text answer of the item (its option, else the view's).
  virtual Boolean GetSortByDisplayText(Boolean ASortByDisplayText);
  // The data controller changed the field's value type.
  virtual void ValueTypeClassChanged() {}
  // The item offers filtered value lists and MRU filter values.
  Boolean CanFilterUsingFilteredItemsList();
  Boolean CanFilterMRUValueItems();

  TvlCustomGridTableView* GridView() const { return FGridView; }
  void SetGridView(TvlCustomGridTableView* Value);
  Integer Index();
  Integer ID() const { return FID; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value) { FVisible = Value; }
  Boolean Editing();
  void SetEditing(Boolean Value);
  Boolean Focused();
  void SetFocused(Boolean Value);
  // Published sub-objects, written by assignment.
  TvlGridItemDataBinding* DataBinding() const { return FDataBinding; }
  void SetDataBinding(TvlGridItemDataBinding* Value);
  TvlCustomGridTableItemOptions* Options() const { return FOptions; }
  void SetOptions(TvlCustomGridTableItemOptions* Value);
  TvlCustomGridTableItemStyles* Styles() const { return FStyles; }
  void SetStyles(TvlCustomGridTableItemStyles* Value);
  TvlCustomDataController* DataController();

  const TvlGetDataTextEvent& OnGetDataText() const { return FOnGetDataText; }
  void SetOnGetDataText(const TvlGetDataTextEvent& Value) { FOnGetDataText = Value; }
  const TvlGetFilterDisplayTextEvent& OnGetFilterDisplayText() const { return FOnGetFilterDisplayText; }
  void SetOnGetFilterDisplayText(const TvlGetFilterDisplayTextEvent& Value) {
    FOnGetFilterDisplayText = Value;
  }
  const TvlGetFilterValuesEvent& OnGetFilterValues() const { return FOnGetFilterValues; }
  void SetOnGetFilterValues(const TvlGetFilterValuesEvent& Value) { FOnGetFilterValues = Value; }

 protected:
  virtual TClassOf<TvlCustomGridTableItemOptions> GetOptionsClass();
  virtual TClassOf<TvlCustomGridTableItemStyles> GetStylesClass();
  void CreateDataBinding();

 private:
  friend class TvlCustomGridTableView;
  String FCaption;
  TvlGridItemDataBinding* FDataBinding{};
  TvlCustomGridTableView* FGridView{};
  Integer FID{};
  TvlCustomGridTableItemOptions* FOptions{};
  TvlCustomGridTableItemStyles* FStyles{};
  Boolean FVisible{};
  TvlGetDataTextEvent FOnGetDataText;
  TvlGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  TvlGetFilterValuesEvent FOnGetFilterValues;
};

// A record view: its items are its data controller's items.
class TvlCustomGridTableView : public TvlCustomGridView {
  CL_CLASS(TvlCustomGridTableView, TvlCustomGridView)
 public:
  void Destroy() override;

  // Published: the data controller, written by assignment.
  void SetDataController(TvlCustomDataController* Value);

  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  TvlCustomGridTableItem* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  Integer IndexOfItem(TvlCustomGridTableItem* AItem) const;
  virtual Boolean IsItemVisible(TvlCustomGridTableItem* AItem);

  // What the grid data controller asks of its view.
  virtual Boolean GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText);
  virtual TvlDataEditValueSource GetItemValueSource(Integer AItemIndex) { return evsText; }
  virtual Boolean CanSelectRecord(Integer ARecordIndex) { return true; }
  // The index of the level's first available child level; -1 when none.
  virtual Integer GetDefaultActiveDetailIndex();
  virtual TClassOf<TvlDataSummaryItem> GetSummaryItemClass() { return nullptr; }
  virtual TClassOf<TvlDataSummaryGroupItemLink> GetSummaryGroupItemLinkClass() { return nullptr; }
  virtual void FilterChanged() {}
  virtual void ItemValueTypeClassChanged(Integer AItemIndex);
  // Starts editing the item; ADone tells whether editing started.
  virtual void FocusEdit(Integer AItemIndex, Boolean& ADone);
  void UpdateRecord();
  // The binding class of the view's items, from the data controller's
  // grid-data services (nil without them).
  virtual TvlGridItemDataBindingClass GetItemDataBindingClass();
  // The items the view rebuilds its filterable list from.
  virtual void RefreshFilterableItemsList() {}
  // The view's filtering options as far as the items ask.
  Boolean FilteringItemFilteredItemsList() const { return FFilteringItemFilteredItemsList; }
  void SetFilteringItemFilteredItemsList(Boolean Value) { FFilteringItemFilteredItemsList = Value; }
  Boolean FilteringItemMRUItemsList() const { return FFilteringItemMRUItemsList; }
  void SetFilteringItemMRUItemsList(Boolean Value) { FFilteringItemMRUItemsList = Value; }
  Integer FilteringItemMRUItemsListCount() const { return FFilteringItemMRUItemsListCount; }
  // The focused record moved (the focused-record change's announcement).
  virtual void FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                    Boolean ANewItemRecordFocusingChanged) {}
  // The view's content parameters of a record's cell of AItem (the item
  // styles' default content).
  virtual void GetRecordContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                      TvlViewParams& AParams) {}
  // The records take their height from their content.
  virtual Boolean IsRecordHeightDependsOnData() { return false; }
  // Edit buttons are shown for the focused record only.
  virtual Boolean ShowEditButtonsForFocusedRecordOnly() { return false; }
  TvlCustomGridTableViewData* ViewData() const {
    return static_cast<TvlCustomGridTableViewData*>(TvlCustomGridView::ViewData());
  }
  TvlCustomGridTableController* Controller() const {
    return static_cast<TvlCustomGridTableController*>(TvlCustomGridView::Controller());
  }
  TvlCustomGridTableViewInfo* ViewInfo() const {
    return static_cast<TvlCustomGridTableViewInfo*>(TvlCustomGridView::ViewInfo());
  }

 protected:
  void Initialize() override;
  TvlCustomGridControllerClass GetControllerClass() override {
    return ClassOf<TvlCustomGridTableController>();
  }
  TClass GetDataControllerClass() override;
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TvlCustomGridPainter>(); }
  TvlCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TvlCustomGridTableViewData>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TvlCustomGridTableViewInfo>(); }

 private:
  friend class TvlCustomGridTableItem;
  void AddItem(TvlCustomGridTableItem* AItem);
  void RemoveItem(TvlCustomGridTableItem* AItem);
  std::vector<TvlCustomGridTableItem*> FItems;
  Integer FNextItemID{};
  Boolean FFilteringItemFilteredItemsList{};
  Boolean FFilteringItemMRUItemsList{};
  Integer FFilteringItemMRUItemsListCount{};
};

// A recently used filter value of an item.
class TvlGridFilterMRUValueItem : public TvlMRUItem {
  CL_CLASS(TvlGridFilterMRUValueItem, TvlMRUItem)
 public:
  Boolean Equals(TvlMRUItem* AItem) override;
  Variant Value;
  String DisplayText;
};

// An item's recently used filter values, most recent first.
class TvlGridFilterMRUValueItems : public TvlMRUItems {
  CL_CLASS(TvlGridFilterMRUValueItems, TvlMRUItems)
 public:
  void Add(const Variant& AValue, const String& ADisplayText);
  // Every item, most recent first, as fviMRU entries.
  void AddItemsTo(TvlDataFilterValueList* AValueList);
};

// The entries of an item's filter drop-down, and how an entry applies to the filter.
class TvlGridFilterValueList : public TvlDataFilterValueList {
  CL_CLASS(TvlGridFilterValueList, TvlDataFilterValueList)
 public:
  using TvlDataFilterValueList::Load;
  void Load(TvlCustomGridTableItem* AItem, Boolean AInitSortByDisplayText, Boolean AUseFilteredValues);
  void ApplyFilter(TvlCustomGridTableItem* AItem, Integer AIndex, TvlFilterCriteriaItemList* AFilterList,
                   Boolean AReplaceExistent, Boolean AAddToMRUItemsList);
};
