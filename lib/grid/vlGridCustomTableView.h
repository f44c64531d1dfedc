// The base of the record views (table, banded and card views): the view with
// its items, the item, the record, the table view data, the table controller
// and the record view infos.
//
// These classes carry only what the grid data controller, the item data
// binding, the item options and the data changes call; the table item, the
// records, the table view and its controller fill them in.
#pragma once

#include <utility>
#include <vector>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataController.h"
#include "lib/foundation/vlClasses.h"
#include "lib/grid/vlGridCustomView.h"
#include "lib/grid/vlGridTableController.h"
#include "lib/grid/vlGridTableRecords.h"

class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridTableItemOptions;
class TvlCustomGridTableItemStyles;
class TvlCustomGridTableDateTimeHandling;
class TvlCustomGridTableOptionsBehavior;
class TvlCustomGridTableOptionsCustomize;
class TvlCustomGridTableOptionsData;
class TvlCustomGridTableOptionsSelection;
class TvlCustomGridTableOptionsView;
class TvlGridItemDataBinding;
class TvlGridFilterValueList;
class TvlGridDateRanges;
class TvlCustomEditProperties;
class TvlDataSummaryItem;
class TvlDataSummaryGroupItemLink;
using TvlGridItemDataBindingClass = TClassOf<TvlGridItemDataBinding>;

// The geometry of one shown record.
class TvlCustomGridRecordViewInfo : public TObject {
  CL_CLASS(TvlCustomGridRecordViewInfo, TObject)
 public:
  void Destroy() override;
  virtual void Recalculate() {}
  // What to repaint of the record for AItem (the whole record for nil).
  virtual TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) { return TRect{}; }
  // The whole record is inside the records area.
  virtual Boolean FullyVisible() { return true; }
  // The cell of AItem; nil when the record shows no cell of it.
  virtual TvlCustomGridCellViewInfo* GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) { return nullptr; }
  // The record shown (the record links itself while laid out; its destructor unlinks).
  TvlCustomGridRecord* GridRecord() const { return FGridRecord; }
  void SetGridRecord(TvlCustomGridRecord* Value);

 private:
  TvlCustomGridRecord* FGridRecord{};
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

using TvlGridCanFocusRecordEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridRecord* ARecord, Boolean& AAllow)>;
using TvlGridViewInitDateRangesEvent = TDelegate<void(TObject* Sender, TvlGridDateRanges* ADateRanges)>;

// A record view: its items are its data controller's items.
class TvlCustomGridTableView : public TvlCustomGridView {
  CL_CLASS(TvlCustomGridTableView, TvlCustomGridView)
 public:
  void Destroy() override;

  // Published: the data controller, written by assignment.
  void SetDataController(TvlCustomDataController* Value);

  // Adds AItem (an ID and a data-controller field) and removes it again.
  void AddItem(TvlCustomGridTableItem* AItem);
  void RemoveItem(TvlCustomGridTableItem* AItem);
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  Integer VisibleItemCount();
  // Moves AItem to ANewIndex (clamped to the list).
  virtual void ChangeItemIndex(TvlCustomGridTableItem* AItem, Integer ANewIndex);
  // An item's caption changed: a size change.
  virtual void ItemCaptionChanged(TvlCustomGridTableItem* AItem) { Changed(vcSize); }
  // Around an item's visibility change: every item keeps, then compares, its actual visibility.
  virtual void ItemVisibilityChanging(TvlCustomGridTableItem* AItem);
  virtual void ItemVisibilityChanged(TvlCustomGridTableItem* AItem);
  virtual void ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible) { Changed(vcSize); }
  // Properties changes of the items are ignored (while the data loads).
  virtual Boolean IgnoresPropertiesChanges();
  virtual void RefreshNavigators() {}
  // Copying items from another view collects sort and group indexes (none here).
  virtual Boolean IsAssigningItems() { return false; }
  virtual Boolean IsFinishingItemsAssignment() { return false; }
  virtual void AddItemSortIndex(TvlCustomGridTableItem* AItem, Integer AIndex) {}
  virtual void AddItemGroupIndex(TvlCustomGridTableItem* AItem, Integer AIndex) {}
  // A restore collects item indexes and applies them when it ends.
  void AddItemRestoredIndex(TvlCustomGridTableItem* AItem, Integer AIndex);
  void DoCanFocusRecord(TvlCustomGridRecord* ARecord, Boolean& AAllow);
  const TvlGridCanFocusRecordEvent& OnCanFocusRecord() const { return FOnCanFocusRecord; }
  void SetOnCanFocusRecord(const TvlGridCanFocusRecordEvent& Value) { FOnCanFocusRecord = Value; }
  const TvlGridViewInitDateRangesEvent& OnInitFilteringDateRanges() const { return FOnInitFilteringDateRanges; }
  void SetOnInitFilteringDateRanges(const TvlGridViewInitDateRangesEvent& Value) {
    FOnInitFilteringDateRanges = Value;
  }
  const TvlGridViewInitDateRangesEvent& OnInitGroupingDateRanges() const { return FOnInitGroupingDateRanges; }
  void SetOnInitGroupingDateRanges(const TvlGridViewInitDateRangesEvent& Value) {
    FOnInitGroupingDateRanges = Value;
  }
  // The option objects of a record view.
  TvlCustomGridTableDateTimeHandling* DateTimeHandling() const { return FDateTimeHandling; }
  TvlCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize; }
  TvlCustomGridTableOptionsBehavior* TableOptionsBehavior() const;
  TvlCustomGridTableOptionsData* TableOptionsData() const;
  TvlCustomGridTableOptionsSelection* TableOptionsSelection() const;
  TvlCustomGridTableOptionsView* TableOptionsView() const;
  // The filtering options' popup multi-select (the item popup options).
  Boolean FilteringItemPopupMultiSelect() const { return FFilteringItemPopupMultiSelect; }
  void SetFilteringItemPopupMultiSelect(Boolean Value) { FFilteringItemPopupMultiSelect = Value; }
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
  TvlCustomGridOptionsClass GetOptionsBehaviorClass() override;
  TvlCustomGridOptionsClass GetOptionsDataClass() override;
  TvlCustomGridOptionsClass GetOptionsSelectionClass() override;
  TvlCustomGridOptionsClass GetOptionsViewClass() override;
  virtual TvlCustomGridOptionsClass GetDateTimeHandlingClass();
  virtual TvlCustomGridOptionsClass GetOptionsCustomizeClass();
  void CreateOptions() override;
  void DestroyOptions() override;
  void AfterRestoring() override;

 private:
  void UpdateItemIndexes();
  TvlCustomGridTableDateTimeHandling* FDateTimeHandling{};
  TvlCustomGridTableOptionsCustomize* FOptionsCustomize{};
  TvlGridCanFocusRecordEvent FOnCanFocusRecord;
  TvlGridViewInitDateRangesEvent FOnInitFilteringDateRanges;
  TvlGridViewInitDateRangesEvent FOnInitGroupingDateRanges;
  Boolean FFilteringItemPopupMultiSelect{};
  std::vector<std::pair<TvlCustomGridTableItem*, Integer>> FRestoredIndexes;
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
