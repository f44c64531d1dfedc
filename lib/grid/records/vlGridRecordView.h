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
#include "lib/editors/buttons/vlNavigator.h"
#include "lib/editors/filter/vlFilterControlIntf.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"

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
class TvlCustomEdit;
class TvlCanvas;
class TvlGridFilterBox;
class TvlCustomGridTableFiltering;
class TvlCustomGridTableViewStyles;
class TvlDataFilterCriteria;
class TvlSelectionChangedInfo;
using TvlGridItemDataBindingClass = TClassOf<TvlGridItemDataBinding>;

using TvlGridCanFocusRecordEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridRecord* ARecord, Boolean& AAllow)>;
using TvlGridViewInitDateRangesEvent = TDelegate<void(TObject* Sender, TvlGridDateRanges* ADateRanges)>;
using TvlGridCellClickEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton,
                   TShiftState AShift, Boolean& AHandled)>;
using TvlGridTableCustomDrawEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                   Boolean& ADone)>;
using TvlGridEditingEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem, Boolean& AAllow)>;
using TvlGridCustomTableItemEvent = TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem)>;
using TvlGridEditKeyEvent = TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem,
                                           TvlCustomEdit* AEdit, Word& Key, TShiftState Shift)>;
using TvlGridEditKeyPressEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Char& Key)>;
using TvlGridFilterCustomizationEvent = TDelegate<void(TvlCustomGridTableView* Sender, Boolean& ADone)>;
using TvlGridFilterDialogShowEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem, Boolean& ADone)>;
using TvlGridFocusedItemChangedEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* APrevFocusedItem,
                   TvlCustomGridTableItem* AFocusedItem)>;
using TvlGridFocusedRecordChangedEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridRecord* APrevFocusedRecord,
                   TvlCustomGridRecord* AFocusedRecord, Boolean ANewItemRecordFocusingChanged)>;
using TvlGridGetCellHeightEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                   TvlCustomGridCellViewInfo* ACellViewInfo, Integer& AHeight)>;
using TvlGridGetDragDropTextEvent = TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridRecord* ARecord,
                                                   TvlCustomGridTableItem* AItem, String& AText)>;
using TvlGridInitEditEvent =
    TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit)>;
using TvlGridInitEditValueEvent = TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridTableItem* AItem,
                                                 TvlCustomEdit* AEdit, Variant& AValue)>;

// A list that can be written at any index: writing past the end grows it
// with nil entries; reading past the end gives nil.
class TvlGridOpenTableItemList {
 public:
  using TEntry = std::pair<Integer, TvlCustomGridTableItem*>;
  TvlCustomGridTableItem* Get(Integer AIndex) const;
  // A later item at the same index takes its place. The indexes come from
  // stored layouts: any of them may be huge, so only the entries are kept.
  void Put(Integer AIndex, TvlCustomGridTableItem* AItem);
  // The entries by ascending index.
  const std::vector<TEntry>& Entries() const { return FEntries; }

 private:
  std::vector<TEntry> FEntries;
};

// The filter control's item count under a name of its own, so that a view's
// ItemCount stays the count of its items.
class TvlGridFilterControlItems : public IvlFilterControl {
 public:
  Integer ItemCount() final { return FilterControlItemCount(); }
  virtual Integer FilterControlItemCount() = 0;
};

// The base of the record views: the items with their IDs and the visible
// items, the reactions to the data controller's notifications, the events,
// the navigator, the clipboard, the filter and the stored-layout additions.
class TvlCustomGridTableView : public TvlCustomGridView, public IvlNavigator, public TvlGridFilterControlItems {
  CL_CLASS(TvlCustomGridTableView, TvlCustomGridView)
 public:
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  void SetName(const String& NewName) override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void Loaded() override;

  // Published: the data controller, written by assignment.
  void SetDataController(TvlCustomDataController* Value);

  // --- Items ---
  TvlCustomGridTableItem* CreateItem();
  virtual void AddItem(TvlCustomGridTableItem* AItem);
  virtual void RemoveItem(TvlCustomGridTableItem* AItem);
  // Moves AItem to ANewIndex, clamped to 0..ItemCount-1.
  virtual void ChangeItemIndex(TvlCustomGridTableItem* AItem, Integer ANewIndex);
  // Renumbers every item's Index from its position.
  virtual void ItemIndexChanged(TvlCustomGridTableItem* AItem, Integer AOldIndex);
  virtual void ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible);
  virtual void RefreshVisibleItemsList();
  // Around a batch of visibility changes: every item keeps, then compares, its actual visibility.
  virtual void ItemVisibilityChanging(TvlCustomGridTableItem* AItem);
  virtual void ItemVisibilityChanged(TvlCustomGridTableItem* AItem);
  virtual void ItemCaptionChanged(TvlCustomGridTableItem* AItem);
  virtual void ItemValueTypeClassChanged(Integer AItemIndex);
  void ClearItems();
  TvlCustomGridTableItem* FindItemByID(Integer AID) const;
  TvlCustomGridTableItem* FindItemByName(const String& AName) const;
  TvlCustomGridTableItem* FindItemByTag(NativeInt ATag) const;
  virtual TvlCustomGridTableItem* FindItemByObjectName(const String& AName);
  Integer IndexOfItem(TvlCustomGridTableItem* AItem) const;
  Integer GetNextID() { return FNextID++; }
  void ReleaseID(Integer AID);
  Integer NextID() const { return FNextID; }
  virtual void RefreshFilterableItemsList();
  // Items are stored in layouts by ID (the table views of data sets by name).
  virtual Boolean StoresItemsByID() { return true; }

  Integer ItemCount() const { return Integer(FItems.size()); }
  TvlCustomGridTableItem* Items(Integer AIndex) const { return FItems.at(size_t(AIndex)); }
  Integer VisibleItemCount() const { return Integer(FVisibleItems.size()); }
  TvlCustomGridTableItem* VisibleItems(Integer AIndex) const { return FVisibleItems.at(size_t(AIndex)); }
  Integer FilterableItemCount() const { return Integer(FFilterableItems.size()); }
  TvlCustomGridTableItem* FilterableItems(Integer AIndex) const { return FFilterableItems.at(size_t(AIndex)); }
  // The data controller's grouping (sorting) items in grouping (sorting) order.
  Integer GroupedItemCount() const;
  TvlCustomGridTableItem* GroupedItems(Integer AIndex) const;
  Integer SortedItemCount() const;
  TvlCustomGridTableItem* SortedItems(Integer AIndex) const;
  virtual Boolean IsItemVisible(TvlCustomGridTableItem* AItem);

  // --- Assigning and restoring items ---
  void BeginAssignItems();
  void EndAssignItems();
  Boolean IsAssigningItems() const { return FIsAssigningItems; }
  Boolean IsFinishingItemsAssignment() const { return FIsAfterAssigningItems; }
  // While assigning, an item's group or sort index waits at that position.
  void AddItemSortIndex(TvlCustomGridTableItem* AItem, Integer AIndex);
  void AddItemGroupIndex(TvlCustomGridTableItem* AItem, Integer AIndex);
  // While restoring, an item waits at its stored index.
  void AddItemRestoredIndex(TvlCustomGridTableItem* AItem, Integer AIndex);
  // Takes back the item layout edited in a copy made by PrepareLayoutCopy.
  virtual void AssignLayoutFrom(TvlCustomGridTableView* AView);
  virtual void PrepareLayoutCopy(TvlCustomGridTableView* AView);
  void RestoreDefaults() override;

  // --- Data-controller notifications ---
  void DataControllerUpdate(TvlUpdateControlInfo* AInfo) override;
  virtual void DataChanged();
  // The data controller's layout changed (records refreshed, a size change).
  virtual void DataLayoutChanged();
  virtual void RecordChanged(Integer ARecordIndex);
  virtual void RecordCountChanged();
  virtual void SearchChanged();
  virtual void SelectionChanged(TvlSelectionChangedInfo* AInfo);
  virtual void GroupingChanging();
  virtual void FilterChanged();
  // Queues the focused-record change (called by the controller).
  virtual void FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                    Boolean ANewItemRecordFocusingChanged);
  void DetailVisibleChanged(TvlGridLevel* ADetailLevel, Integer APrevVisibleDetailCount,
                            Integer AVisibleDetailCount) override;
  Boolean IsDetailVisible(TvlCustomGridView* ADetail) override;
  // Properties changes of the items are ignored (while the data loads or an editor is taken).
  virtual Boolean IgnoresPropertiesChanges();
  Boolean IgnorePropertiesChanges() const { return FIgnorePropertiesChanges; }
  void SetIgnorePropertiesChanges(Boolean Value) { FIgnorePropertiesChanges = Value; }

  // --- Event firing ---
  virtual Boolean CanSelectRecord(Integer ARecordIndex);
  // OnCanSelectRecord for ARecord (a record outside the rows too).
  Boolean CanSelectRecord(TvlCustomGridRecord* ARecord);
  virtual void DoCanFocusRecord(TvlCustomGridRecord* ARecord, Boolean& AAllow);
  virtual void DoCellClick(TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift,
                           Boolean& AHandled);
  virtual void DoCellDblClick(TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift,
                              Boolean& AHandled);
  virtual void DoCustomDrawCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  virtual void DoCustomDrawPartBackground(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  Boolean HasCustomDrawCell() const { return Assigned(FOnCustomDrawCell); }
  Boolean HasCustomDrawPartBackground() const { return Assigned(FOnCustomDrawPartBackground); }
  virtual Boolean DoEditing(TvlCustomGridTableItem* AItem);
  virtual void DoEditChanged(TvlCustomGridTableItem* AItem);
  virtual void DoEditKeyDown(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditKeyPress(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Char& Key);
  virtual void DoEditKeyUp(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditValueChanged(TvlCustomGridTableItem* AItem);
  virtual Boolean DoFilterCustomization();
  virtual Boolean DoFilterDialogShow(TvlCustomGridTableItem* AItem);
  virtual void DoFocusedItemChanged(TvlCustomGridTableItem* APrevFocusedItem, TvlCustomGridTableItem* AFocusedItem);
  // Sends gnkFocusedRecordChanged, then fires OnFocusedRecordChanged.
  virtual void DoFocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                      Boolean ANewItemRecordFocusingChanged);
  virtual void DoGetCellHeight(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                               TvlCustomGridCellViewInfo* ACellViewInfo, Integer& AHeight);
  Boolean HasGetCellHeight() const { return Assigned(FOnGetCellHeight); }
  virtual void DoGetDragDropText(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem, String& AText);
  virtual void DoInitEdit(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit);
  virtual void DoInitEditValue(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Variant& AValue);
  virtual void DoInitFilteringDateRanges(TvlCustomGridTableItem* AItem);
  virtual void DoInitGroupingDateRanges(TvlCustomGridTableItem* AItem);
  virtual void DoSelectionChanged();
  virtual void DoTopRecordIndexChanged();

  // --- Drawing decisions ---
  virtual Boolean DrawSelection();
  virtual Boolean DrawRecordActive(TvlCustomGridRecord* ARecord);
  virtual Boolean DrawRecordFocused(TvlCustomGridRecord* ARecord);
  virtual Boolean DrawRecordSelected(TvlCustomGridRecord* ARecord);
  virtual Boolean DrawDataCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                       TvlCustomGridCellViewInfo* ACellViewInfo = nullptr,
                                       Boolean AUseViewInfo = false);
  virtual Boolean IsCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                 TvlCustomGridCellViewInfo* ACellViewInfo, Boolean AUseViewInfo);

  // --- Other operations ---
  // Puts the display texts of all (or the selected) rows on the clipboard as text.
  void CopyToClipboard(Boolean ACopyAll);
  virtual void ApplyBestFit(TvlCustomGridTableItem* AItem = nullptr, Boolean ACheckSizingAbility = false,
                            Boolean AFireEvents = false);
  void MakeMasterGridRecordVisible();
  Boolean DontMakeMasterRecordVisible() const { return FDontMakeMasterRecordVisible; }
  void SetDontMakeMasterRecordVisible(Boolean Value) { FDontMakeMasterRecordVisible = Value; }
  TvlCustomGridRecord* MasterGridRecord();
  virtual Boolean CanOffset(Integer ARecordCountDelta);
  virtual void Offset(Integer ARecordCountDelta, Integer ADeltaX, Integer ADeltaY);
  virtual Boolean IsEqualHeightRecords();
  virtual Boolean IsRecordHeightDependsOnData();
  virtual Boolean IsRecordHeightDependsOnFocus();
  // Edit buttons are shown for the focused record only.
  virtual Boolean ShowEditButtonsForFocusedRecordOnly();
  // The index of the level's first available child level; -1 when none.
  virtual Integer GetDefaultActiveDetailIndex();
  // Starts editing the item; ADone tells whether editing started.
  virtual void FocusEdit(Integer AItemIndex, Boolean& ADone);
  virtual void UpdateRecord();
  virtual Boolean CanBeLookupList() { return false; }
  // The binding class of the view's items, from the data controller's
  // grid-data services (nil without them).
  virtual TvlGridItemDataBindingClass GetDataBindingClass();
  TvlGridItemDataBindingClass GetItemDataBindingClass() { return GetDataBindingClass(); }
  // What the grid data controller asks of its view.
  virtual Boolean GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText);
  virtual TvlDataEditValueSource GetItemValueSource(Integer AItemIndex);
  virtual TClassOf<TvlDataSummaryItem> GetSummaryItemClass() { return nullptr; }
  virtual TClassOf<TvlDataSummaryGroupItemLink> GetSummaryGroupItemLinkClass() { return nullptr; }
  // The view's content look of a record's cell of AItem (the styles' answer).
  virtual void GetRecordContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                      TvlViewParams& AParams);

  // --- Navigator ---
  // Carries out standard navigator button AIndex (0 to 15).
  virtual void NavigatorButtonClick(Integer AIndex);
  virtual void RefreshNavigators();
  TvlNavigatorControlButtons* NavigatorButtons() const { return FNavigatorButtons; }
  void SetNavigatorButtons(TvlNavigatorControlButtons* Value);
  TvlNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier; }
  TvlNavigatorButtonClickEvent NavigatorButtonsEvents() const;
  void SetNavigatorButtonsEvents(const TvlNavigatorButtonClickEvent& Value);
  // IvlNavigator
  Boolean IsAppendAllowed() override;
  Boolean IsDeleteAllowed() override;
  Boolean IsEditAllowed() override;
  Boolean IsInsertAllowed() override;
  Boolean IsDataActive() override;
  Boolean IsAtFirstRecord() override;
  Boolean HasSavedBookmark() override;
  Boolean IsInEditState() override;
  Boolean IsAtLastRecord() override;
  void DropSavedBookmark() override;
  void ExecuteNavigatorAction(Integer AButtonIndex) override { NavigatorButtonClick(AButtonIndex); }
  TvlNavigatorControlNotifier* GetControlNotifier() override { return FNavigatorNotifier; }
  Boolean IsNavigatorSupported() override { return true; }

  // --- IvlFilterControl (the filter builder reads the view through it) ---
  void ItemCaption(Integer AIndex, String& ACaption) override;
  Integer FilterControlItemCount() override { return FilterableItemCount(); }
  TvlFilterCriteria* FilterCriteria() override;
  TObject* ItemLink(Integer AIndex) override;
  Integer ItemLinkID(Integer AIndex) override;
  void ItemLinkName(Integer AIndex, String& AName) override;
  void ItemFieldName(Integer AIndex, String& AName) override;
  TvlCustomEditProperties* ItemProperties(Integer AIndex) override;
  TvlValueTypeClass ItemValueType(Integer AIndex) override;

  // --- Stored layouts ---
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  void GetStoredChildren(TStringList* AChildren) override;

  // --- Owned objects and typed handlers ---
  TvlCustomGridTableDateTimeHandling* DateTimeHandling() const { return FDateTimeHandling; }
  void SetDateTimeHandling(TvlCustomGridTableDateTimeHandling* Value);
  TvlGridFilterBox* FilterBox() const { return FFilterBox; }
  void SetFilterBox(TvlGridFilterBox* Value);
  TvlCustomGridTableFiltering* Filtering() const { return FFiltering; }
  void SetFiltering(TvlCustomGridTableFiltering* Value);
  TvlCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize; }
  void SetOptionsCustomize(TvlCustomGridTableOptionsCustomize* Value);
  TvlCustomGridTableOptionsBehavior* TableOptionsBehavior() const;
  TvlCustomGridTableOptionsData* TableOptionsData() const;
  TvlCustomGridTableOptionsSelection* TableOptionsSelection() const;
  TvlCustomGridTableOptionsView* TableOptionsView() const;
  TvlCustomGridTableViewStyles* Styles() const;
  TvlCustomGridTableView* PatternGridView() {
    return static_cast<TvlCustomGridTableView*>(TvlCustomGridView::PatternGridView());
  }
  TvlCustomGridTableViewData* ViewData() const {
    return static_cast<TvlCustomGridTableViewData*>(TvlCustomGridView::ViewData());
  }
  TvlCustomGridTableController* Controller() const {
    return static_cast<TvlCustomGridTableController*>(TvlCustomGridView::Controller());
  }
  TvlCustomGridTableViewInfo* ViewInfo() const {
    return static_cast<TvlCustomGridTableViewInfo*>(TvlCustomGridView::ViewInfo());
  }
  // The filtering options as far as the items ask (forwarded to Filtering).
  Boolean FilteringItemPopupMultiSelect() const;
  void SetFilteringItemPopupMultiSelect(Boolean Value);
  Boolean FilteringItemFilteredItemsList() const;
  void SetFilteringItemFilteredItemsList(Boolean Value);
  Boolean FilteringItemMRUItemsList() const;
  void SetFilteringItemMRUItemsList(Boolean Value);
  Integer FilteringItemMRUItemsListCount() const;

  // --- Events (a different handler reports a property change) ---
#define CL_TABLE_VIEW_EVENT(Type, Name)            \
  const Type& Name() const { return F##Name; }     \
  void Set##Name(const Type& Value) {              \
    if (F##Name == Value) return;                  \
    F##Name = Value;                               \
    Changed(vcProperty);                           \
  }
  CL_TABLE_VIEW_EVENT(TvlGridCanFocusRecordEvent, OnCanFocusRecord)
  CL_TABLE_VIEW_EVENT(TvlGridCanFocusRecordEvent, OnCanSelectRecord)
  CL_TABLE_VIEW_EVENT(TvlGridCellClickEvent, OnCellClick)
  CL_TABLE_VIEW_EVENT(TvlGridCellClickEvent, OnCellDblClick)
  CL_TABLE_VIEW_EVENT(TvlGridTableCustomDrawEvent, OnCustomDrawCell)
  CL_TABLE_VIEW_EVENT(TvlGridTableCustomDrawEvent, OnCustomDrawPartBackground)
  CL_TABLE_VIEW_EVENT(TvlGridEditingEvent, OnEditing)
  CL_TABLE_VIEW_EVENT(TvlGridCustomTableItemEvent, OnEditChanged)
  CL_TABLE_VIEW_EVENT(TvlGridEditKeyEvent, OnEditKeyDown)
  CL_TABLE_VIEW_EVENT(TvlGridEditKeyPressEvent, OnEditKeyPress)
  CL_TABLE_VIEW_EVENT(TvlGridEditKeyEvent, OnEditKeyUp)
  CL_TABLE_VIEW_EVENT(TvlGridCustomTableItemEvent, OnEditValueChanged)
  CL_TABLE_VIEW_EVENT(TNotifyEvent, OnFilterControlDialogShow)
  CL_TABLE_VIEW_EVENT(TvlGridFilterCustomizationEvent, OnFilterCustomization)
  CL_TABLE_VIEW_EVENT(TvlGridFilterDialogShowEvent, OnFilterDialogShow)
  CL_TABLE_VIEW_EVENT(TvlGridFocusedItemChangedEvent, OnFocusedItemChanged)
  CL_TABLE_VIEW_EVENT(TvlGridFocusedRecordChangedEvent, OnFocusedRecordChanged)
  CL_TABLE_VIEW_EVENT(TvlGridGetCellHeightEvent, OnGetCellHeight)
  CL_TABLE_VIEW_EVENT(TvlGridGetDragDropTextEvent, OnGetDragDropText)
  CL_TABLE_VIEW_EVENT(TvlGridInitEditEvent, OnInitEdit)
  CL_TABLE_VIEW_EVENT(TvlGridInitEditValueEvent, OnInitEditValue)
  CL_TABLE_VIEW_EVENT(TvlGridViewInitDateRangesEvent, OnInitFilteringDateRanges)
  CL_TABLE_VIEW_EVENT(TvlGridViewInitDateRangesEvent, OnInitGroupingDateRanges)
  CL_TABLE_VIEW_EVENT(TNotifyEvent, OnSelectionChanged)
  CL_TABLE_VIEW_EVENT(TNotifyEvent, OnTopRecordIndexChanged)
#undef CL_TABLE_VIEW_EVENT

 protected:
  // The visible items as RefreshVisibleItemsList built them, for a view
  // kind that orders them its own way.
  std::vector<TvlCustomGridTableItem*>& VisibleItemsList() { return FVisibleItems; }
  void Initialize() override;
  void CreateHandlers() override;
  void DestroyHandlers() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  // A form file's items are read inside the assigning bracket.
  void ReadState(TReader* Reader) override;
  void GetFakeComponentLinks(TList* AList) override;
  void AssignProperties(TvlCustomGridView* ASource) override;
  void BeforeRestoring() override;
  void AfterRestoring() override;
  TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) override;
  virtual void BeforeAssignItems();
  virtual void AfterAssignItems();
  virtual TvlGridOpenTableItemList* RestoringItems() const { return FRestoringItems; }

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
  TvlCustomGridStylesClass GetStylesClass() override;
  virtual TClassOf<TvlCustomGridTableItem> GetItemClass();
  virtual TvlCustomGridOptionsClass GetDateTimeHandlingClass();
  virtual TvlCustomGridOptionsClass GetFilterBoxClass();
  virtual TvlCustomGridOptionsClass GetFilteringClass();
  virtual TvlCustomNavigatorButtonsClass GetNavigatorButtonsClass();
  virtual TvlCustomGridOptionsClass GetOptionsCustomizeClass();
  // The items CopyToClipboard writes (the visible items).
  virtual void GetItemsListForClipboard(std::vector<TvlCustomGridTableItem*>& AList);
  // Inside CopyToClipboard: every row is copied, not only the selected ones.
  Boolean IsCopyingAllToClipboard() const { return FCopyToClipboardAll; }
  virtual void GetVisibleItemsList(std::vector<TvlCustomGridTableItem*>& AList);

 private:
  void CopyRowToClipboard(Integer ARowIndex, const TvlRowInfo& ARowInfo);
  IvlNavigator* GetNavigatorControl() { return this; }
  TComponent* ItemAsComponent(Integer AIndex);
  void ReadFilterText(const String& AText, TvlDataFilterCriteria* AFilter);

  TvlGridOpenTableItemList* FAssigningGroupedItems{};
  TvlGridOpenTableItemList* FAssigningSortedItems{};
  Boolean FCopyToClipboardAll{};
  std::vector<TvlCustomGridTableItem*>* FCopyToClipboardItems{};
  String FCopyToClipboardStr;
  // The rows the copy will write and those written so far: after the first
  // rows the text reserves its estimated size once.
  Integer FCopyToClipboardRowCount{};
  Integer FCopyToClipboardRowsDone{};
  TvlCustomGridTableDateTimeHandling* FDateTimeHandling{};
  Boolean FDontMakeMasterRecordVisible{};
  std::vector<TvlCustomGridTableItem*> FFilterableItems;
  TvlGridFilterBox* FFilterBox{};
  TvlCustomGridTableFiltering* FFiltering{};
  Boolean FIgnorePropertiesChanges{};
  Boolean FIsAfterAssigningItems{};
  Boolean FIsAssigningItems{};
  std::vector<TvlCustomGridTableItem*> FItems;
  TvlNavigatorControlButtons* FNavigatorButtons{};
  TvlNavigatorControlNotifier* FNavigatorNotifier{};
  Integer FNextID{};
  TvlCustomGridTableOptionsCustomize* FOptionsCustomize{};
  TvlGridOpenTableItemList* FRestoringItems{};
  std::vector<TvlCustomGridTableItem*> FVisibleItems;

  TvlGridCanFocusRecordEvent FOnCanFocusRecord;
  TvlGridCanFocusRecordEvent FOnCanSelectRecord;
  TvlGridCellClickEvent FOnCellClick;
  TvlGridCellClickEvent FOnCellDblClick;
  TvlGridTableCustomDrawEvent FOnCustomDrawCell;
  TvlGridTableCustomDrawEvent FOnCustomDrawPartBackground;
  TvlGridEditingEvent FOnEditing;
  TvlGridCustomTableItemEvent FOnEditChanged;
  TvlGridEditKeyEvent FOnEditKeyDown;
  TvlGridEditKeyPressEvent FOnEditKeyPress;
  TvlGridEditKeyEvent FOnEditKeyUp;
  TvlGridCustomTableItemEvent FOnEditValueChanged;
  TNotifyEvent FOnFilterControlDialogShow;
  TvlGridFilterCustomizationEvent FOnFilterCustomization;
  TvlGridFilterDialogShowEvent FOnFilterDialogShow;
  TvlGridFocusedItemChangedEvent FOnFocusedItemChanged;
  TvlGridFocusedRecordChangedEvent FOnFocusedRecordChanged;
  TvlGridGetCellHeightEvent FOnGetCellHeight;
  TvlGridGetDragDropTextEvent FOnGetDragDropText;
  TvlGridInitEditEvent FOnInitEdit;
  TvlGridInitEditValueEvent FOnInitEditValue;
  TvlGridViewInitDateRangesEvent FOnInitFilteringDateRanges;
  TvlGridViewInitDateRangesEvent FOnInitGroupingDateRanges;
  TNotifyEvent FOnSelectionChanged;
  TNotifyEvent FOnTopRecordIndexChanged;
};

// A view filter as a stored layout keeps it: "Hex:" and two upper-case hex
// digits per byte of the criteria stream ("" for an empty stream).
String vlGridFilterToHexText(TvlDataFilterCriteria* AFilter);
// Reads such a text into AFilter. A text of five characters or fewer reads
// nothing; an odd digit count, a non-hex digit or a criteria stream that does
// not read raises EPropertyConvertError and leaves AFilter as it was.
void vlGridReadFilterHexText(const String& AText, TvlDataFilterCriteria* AFilter);
// Puts AText on the clipboard as plain text.
void vlGridPutClipboardText(const String& AText);

// The filter value lists and the items' recently used filter values are in
// vlGridRecordViewFiltering.h.
