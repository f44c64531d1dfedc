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
#include "lib/grid/vlGridTableRecordViewInfo.h"
#include "lib/grid/vlGridTableRecords.h"
#include "lib/grid/vlGridTableViewInfo.h"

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

// The input of a record view: focus, navigation, in-place editing and
// incremental search as far as the data changes and the items ask.
class TvlCustomGridTableController : public TvlCustomGridController {
  CL_CLASS(TvlCustomGridTableController, TvlCustomGridController)
 public:
  // Around a scroll by offsetting.
  virtual void BeforeOffset() {}
  virtual void AfterOffset() {}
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
  // Only an item that may be edited becomes the editing item.
  virtual void SetEditingItem(TvlCustomGridTableItem* Value);
  TvlCustomGridTableItem* IncSearchingItem() const { return FIncSearchingItem; }
  void SetIncSearchingItem(TvlCustomGridTableItem* Value) { FIncSearchingItem = Value; }
  virtual void CancelIncSearching() { FIncSearchingItem = nullptr; }
  // The editing controller drops the editor it keeps for AProperties.
  virtual void RemoveEdit(TvlCustomEditProperties* AProperties) {}
  // The active editor's properties while an item is edited; nil otherwise.
  virtual TvlCustomEditProperties* EditingProperties() { return nullptr; }
  // Focuses the first item that can take focus.
  virtual void FocusFirstAvailableItem();
  // Focuses the next focusable item after AItem, wrapping around; False when none.
  virtual Boolean FocusNextItem(TvlCustomGridTableItem* AItem);
  virtual void MakeItemVisible(TvlCustomGridTableItem* AItem) {}
  // Records: focus and selection through the data controller's rows.
  virtual TvlCustomGridRecord* FocusedRecord();
  virtual void SetFocusedRecord(TvlCustomGridRecord* Value);
  virtual Boolean IsRecordSelected(TvlCustomGridRecord* ARecord);
  virtual void ChangeRecordSelection(TvlCustomGridRecord* ARecord, Boolean Value);
  virtual void MakeRecordVisible(TvlCustomGridRecord* ARecord) {}
  virtual Boolean CanFocusCells() { return true; }

  // What the records and data cells ask of the controller on clicks.
  // Whether a click at the hit test may focus its record.
  virtual Boolean IsClickHitTest(TvlCustomGridHitTest* AHitTest) { return true; }
  // Focuses ARecord after a click on it.
  virtual void FocusRecordOnClick(TvlCustomGridRecord* ARecord, TShiftState AShift) { SetFocusedRecord(ARecord); }
  // The data cell pressed by the mouse, until mouse up.
  TvlCustomGridCellViewInfo* ClickedCellViewInfo() const { return FClickedCellViewInfo; }
  void SetClickedCellViewInfo(TvlCustomGridCellViewInfo* Value) { FClickedCellViewInfo = Value; }
  // Off while a data cell handles a mouse down (no editor check meanwhile).
  Boolean AllowCheckEdit() const { return !FCheckEditBlocked; }
  void SetAllowCheckEdit(Boolean Value) { FCheckEditBlocked = !Value; }
  Boolean DontMakeMasterRecordVisible() const { return FDontMakeMasterRecordVisible; }
  void SetDontMakeMasterRecordVisible(Boolean Value) { FDontMakeMasterRecordVisible = Value; }
  // A click focused the item; the editor shows on mouse up with ImmediateEditor.
  Boolean IsReadyForImmediateEditing() const { return FIsReadyForImmediateEditing; }
  void SetIsReadyForImmediateEditing(Boolean Value) { FIsReadyForImmediateEditing = Value; }
  virtual Boolean IsIncSearching() { return FIncSearchingItem != nullptr; }
  virtual String IncSearchingText() { return FIncSearchingText; }
  void SetIncSearchingText(const String& Value) { FIncSearchingText = Value; }
  // The editing controller's side, as the data cells use it.
  // Leaving the editor failed (its value was refused).
  virtual Boolean IsErrorOnEditExit() { return false; }
  // Shows the editor of AItem (at the mouse position with the shift state).
  virtual void ShowEdit(TvlCustomGridTableItem* AItem) {}
  virtual void ShowEdit(TvlCustomGridTableItem* AItem, TShiftState AShift, Integer X, Integer Y) {}
  // AItem starts editing after the double-click time unless stopped first.
  virtual void StartEditShowingTimer(TvlCustomGridTableItem* AItem) {}
  // The editing cell was calculated again: place and restyle the editor.
  virtual void UpdateEdit() {}
  // The editing cell's look changed under the mouse.
  virtual void EditViewInfoChanged() {}
  // Checks the editor once the current handling ends.
  virtual void PostCheckEdit() {}
  // Around the records' calculation: the editor is parked or placed after it.
  virtual void BeforeViewInfoCalculate() {}
  virtual void AfterViewInfoCalculate() {}
  Integer TopRecordIndex() const { return FTopRecordIndex; }
  void SetTopRecordIndex(Integer Value) { FTopRecordIndex = Value; }
  Boolean NewItemRecordFocused() const { return FNewItemRecordFocused; }
  void SetNewItemRecordFocused(Boolean Value) { FNewItemRecordFocused = Value; }
  TvlCustomGridRecord* DragHighlightedRecord() const { return FDragHighlightedRecord; }
  Boolean EatKeyPress() const { return FEatKeyPress; }
  void SetEatKeyPress(Boolean Value) { FEatKeyPress = Value; }
  // The item ForceWidth is sizing (its fixed width yields meanwhile).
  TvlCustomGridTableItem* ForcingWidthItem() const { return FForcingWidthItem; }
  void SetForcingWidthItem(TvlCustomGridTableItem* Value) { FForcingWidthItem = Value; }

 private:
  TvlCustomGridRecord* FDragHighlightedRecord{};
  Boolean FCheckEditBlocked{};
  TvlCustomGridCellViewInfo* FClickedCellViewInfo{};
  Boolean FDontMakeMasterRecordVisible{};
  Boolean FIsReadyForImmediateEditing{};
  String FIncSearchingText;
  Boolean FEatKeyPress{};
  TvlCustomGridTableItem* FForcingWidthItem{};
  Boolean FNewItemRecordFocused{};
  Integer FTopRecordIndex{};
  TvlCustomGridTableItem* FEditingItem{};
  TvlCustomGridTableItem* FFocusedItem{};
  TvlCustomGridTableItem* FIncSearchingItem{};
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
  // The view's own navigator buttons (their owner is the view info).
  TvlNavigatorControlButtons* NavigatorButtons() const { return FNavigatorButtons; }
  // The parts' custom background drawing.
  Boolean HasCustomDrawPartBackground() const { return false; }
  virtual void DoCustomDrawPartBackground(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                          Boolean& ADone) {}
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
  // What the data cells ask of the view: the look of a data cell (the
  // selection look for a selected one unless AIgnoreSelection; selected is
  // the cell's own state when AUseViewInfo), the incremental-search look
  // (clDefault colours keep the cell's), custom drawing, cell heights and
  // clicks (True: the view handled it).
  virtual void GetDataCellParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                 Boolean AIgnoreSelection, TvlCustomGridCellViewInfo* ACellViewInfo,
                                 Boolean AUseViewInfo, TvlViewParams& AParams);
  virtual void GetIncSearchParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                  TvlViewParams& AParams);
  virtual Boolean HasCustomDrawCellHandler() { return false; }
  virtual void DoCustomDrawCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone) {}
  virtual Boolean HasGetCellHeightHandler() { return false; }
  virtual void DoGetCellHeight(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                               TvlCustomGridCellViewInfo* ACellViewInfo, Integer& AHeight) {}
  virtual Boolean DoCellClick(TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift) {
    return false;
  }
  virtual Boolean DoCellDblClick(TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                 TShiftState AShift) {
    return false;
  }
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
  void CreateHandlers() override;
  void DestroyHandlers() override;
  TvlCustomGridControllerClass GetControllerClass() override {
    return ClassOf<TvlCustomGridTableController>();
  }
  TClass GetDataControllerClass() override;
  TvlCustomGridPainterClass GetPainterClass() override;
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
  TvlNavigatorControlButtons* FNavigatorButtons{};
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
