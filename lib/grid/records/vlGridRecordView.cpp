/*
 * Implements the table view of a grid: it owns an ordered list of column items and keeps two lists
 * derived from it, the visible items and the filterable items. Items join through AddItem and
 * leave through RemoveItem, which keep indexes, IDs, the controller's references and the data
 * controller in step. Group, sort and restored positions read while assigning or restoring are
 * gathered in sorted sparse lists and applied once, at EndAssignItems or AfterRestoring.
 * Data-controller notifications arrive in DataControllerUpdate and become layout, focus, selection
 * and navigator refreshes. The file also copies rows to the clipboard as tab-separated text
 * written straight into a global memory block, and stores filters in layouts as hexadecimal text.
 */
#include "lib/grid/records/vlGridRecordView.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/records/vlGridRecordViewBackgroundBitmaps.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/customization/vlGridCustomizationPopup.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/data/vlFilter.h"
#include "lib/data/vlFilterConsts.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/foundation/vlStorage.h"
#include "platform/classes/Streams.h"
#include "platform/win/Windows.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"

// Registers the published properties by name, each with its getter and setter, so that streaming
// and property code can read and write them by name.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableView, P) {
  using V = TvlCustomGridTableView;
  // The DataController setter copies into the view's own controller through Assign, so the view
  // keeps the controller it created.
  P.Property(u"DataController", &V::DataController, &V::SetDataController);
  P.Property(u"NavigatorButtons", &V::NavigatorButtons, &V::SetNavigatorButtons);
  P.Property(u"FilterBox", &V::FilterBox, &V::SetFilterBox);
  P.Property(u"OnCanFocusRecord", &V::OnCanFocusRecord, &V::SetOnCanFocusRecord);
  P.Property(u"OnCanSelectRecord", &V::OnCanSelectRecord, &V::SetOnCanSelectRecord);
  P.Property(u"OnCellClick", &V::OnCellClick, &V::SetOnCellClick);
  P.Property(u"OnCellDblClick", &V::OnCellDblClick, &V::SetOnCellDblClick);
  P.Property(u"OnCustomDrawCell", &V::OnCustomDrawCell, &V::SetOnCustomDrawCell);
  P.Property(u"OnCustomDrawPartBackground", &V::OnCustomDrawPartBackground, &V::SetOnCustomDrawPartBackground);
  P.Property(u"OnEditing", &V::OnEditing, &V::SetOnEditing);
  P.Property(u"OnEditChanged", &V::OnEditChanged, &V::SetOnEditChanged);
  P.Property(u"OnEditKeyDown", &V::OnEditKeyDown, &V::SetOnEditKeyDown);
  P.Property(u"OnEditKeyPress", &V::OnEditKeyPress, &V::SetOnEditKeyPress);
  P.Property(u"OnEditKeyUp", &V::OnEditKeyUp, &V::SetOnEditKeyUp);
  P.Property(u"OnEditValueChanged", &V::OnEditValueChanged, &V::SetOnEditValueChanged);
  P.Property(u"OnFilterControlDialogShow", &V::OnFilterControlDialogShow, &V::SetOnFilterControlDialogShow);
  P.Property(u"OnFilterCustomization", &V::OnFilterCustomization, &V::SetOnFilterCustomization);
  P.Property(u"OnFilterDialogShow", &V::OnFilterDialogShow, &V::SetOnFilterDialogShow);
  P.Property(u"OnFocusedItemChanged", &V::OnFocusedItemChanged, &V::SetOnFocusedItemChanged);
  P.Property(u"OnFocusedRecordChanged", &V::OnFocusedRecordChanged, &V::SetOnFocusedRecordChanged);
  P.Property(u"OnGetCellHeight", &V::OnGetCellHeight, &V::SetOnGetCellHeight);
  P.Property(u"OnGetDragDropText", &V::OnGetDragDropText, &V::SetOnGetDragDropText);
  P.Property(u"OnInitEdit", &V::OnInitEdit, &V::SetOnInitEdit);
  P.Property(u"OnInitEditValue", &V::OnInitEditValue, &V::SetOnInitEditValue);
  P.Property(u"OnInitFilteringDateRanges", &V::OnInitFilteringDateRanges, &V::SetOnInitFilteringDateRanges);
  P.Property(u"OnSelectionChanged", &V::OnSelectionChanged, &V::SetOnSelectionChanged);
  P.Property(u"OnTopRecordIndexChanged", &V::OnTopRecordIndexChanged, &V::SetOnTopRecordIndexChanged);
}

namespace {

// Form files name the items' data binding class.
void Startup() { RegisterClasses({ClassOf<TvlGridItemDataBinding>()}); }
// Undoes Startup's registration, so the class is known exactly while the unit is loaded.
void Shutdown() { UnRegisterClasses({ClassOf<TvlGridItemDataBinding>()}); }

}  // namespace

// Ties Startup and Shutdown to the unit's initialization and finalization steps.
CL_UNIT_STEPS(vlGridCustomTableView, &Startup, &Shutdown);

// --- The view -----------------------------------------------------------------------------------

namespace {

// Comparator for std::lower_bound: entries are kept sorted by their index key, so a lookup is a
// binary search.
bool EntryBefore(const TvlGridOpenTableItemList::TEntry& AEntry, Integer AIndex) { return AEntry.first < AIndex; }

}  // namespace

// Finds the item stored under AIndex, or nullptr. With entries (0,A),(3,B), Get(2) lands on (3,B),
// whose key differs, so the result is nullptr.
TvlCustomGridTableItem* TvlGridOpenTableItemList::Get(Integer AIndex) const {
  auto It = std::lower_bound(FEntries.begin(), FEntries.end(), AIndex, EntryBefore);
  return It != FEntries.end() && It->first == AIndex ? It->second : nullptr;
}

// Keeps the entries sorted and with unique keys: a second Put at the same index replaces the item,
// and a negative index is dropped. With (0,A),(3,B), Put(1,C) inserts between them to give
// (0,A),(1,C),(3,B).
void TvlGridOpenTableItemList::Put(Integer AIndex, TvlCustomGridTableItem* AItem) {
  if (AIndex < 0) return;
  auto It = std::lower_bound(FEntries.begin(), FEntries.end(), AIndex, EntryBefore);
  if (It != FEntries.end() && It->first == AIndex)
    It->second = AItem;
  else
    FEntries.insert(It, TEntry(AIndex, AItem));
}

void TvlCustomGridTableView::Initialize() {
  // The lists and the notifier exist before the handlers (the data controller
  // asks for items while it is made); the navigator buttons after them.
  FNavigatorNotifier = New<TvlNavigatorControlNotifier>();
  inherited::Initialize();
}

// Builds the navigator buttons from the overridable class once the base handlers exist, since
// their owner is the view info cast to the navigator-owner interface.
void TvlCustomGridTableView::CreateHandlers() {
  inherited::CreateHandlers();
  FNavigatorButtons = static_cast<TvlNavigatorControlButtons*>(CreateFrom(
      GetNavigatorButtonsClass(), &TvlCustomNavigatorButtons::Create, dynamic_cast<IvlNavigatorOwner*>(ViewInfo())));
  // The buttons ask the view for the control they act on through GetNavigatorControl.
  FNavigatorButtons->SetOnGetControl(
      TvlNavigatorControlButtonsGetControl(this, &TvlCustomGridTableView::GetNavigatorControl));
  // The buttons themselves ask for no confirmation; the delete button goes straight to the
  // controller's DeleteSelection.
  FNavigatorButtons->SetConfirmDelete(false);
}

void TvlCustomGridTableView::DestroyHandlers() {
  // Items are freed while the base handlers still exist, because removing an item clears
  // references held by the controller.
  ClearItems();
  FreeAndNil(FNavigatorButtons);
  inherited::DestroyHandlers();
}

void TvlCustomGridTableView::Destroy() {
  // The editing item is cleared before the base class tears the view down.
  if (Controller()) Controller()->SetEditingItem(nullptr);
  inherited::Destroy();
  // The notifier is freed last, mirroring Initialize, where it was made before everything else.
  FreeAndNil(FNavigatorNotifier);
}

TvlCustomGridPainterClass TvlCustomGridTableView::GetPainterClass() { return ClassOf<TvlCustomGridTablePainter>(); }

void TvlCustomGridTableView::SetDataController(TvlCustomDataController* Value) {
  DataController()->Assign(Value);
}

// Each Get...Class method returns the class the matching part is created from. A descendant
// overrides one to plug in a subclass, and the static casts in TableOptionsBehavior, Styles and
// the like depend on that subclass deriving from the class returned here.
TvlCustomGridOptionsClass TvlCustomGridTableView::GetBackgroundBitmapsClass() {
  return ClassOf<TvlCustomGridTableBackgroundBitmaps>();
}

TClass TvlCustomGridTableView::GetDataControllerClass() { return ClassOf<TvlGridDataController>(); }

TvlCustomGridOptionsClass TvlCustomGridTableView::GetOptionsBehaviorClass() {
  return ClassOf<TvlCustomGridTableOptionsBehavior>();
}
TvlCustomGridOptionsClass TvlCustomGridTableView::GetOptionsDataClass() {
  return ClassOf<TvlCustomGridTableOptionsData>();
}
TvlCustomGridOptionsClass TvlCustomGridTableView::GetOptionsSelectionClass() {
  return ClassOf<TvlCustomGridTableOptionsSelection>();
}
TvlCustomGridOptionsClass TvlCustomGridTableView::GetOptionsViewClass() {
  return ClassOf<TvlCustomGridTableOptionsView>();
}
TvlCustomGridStylesClass TvlCustomGridTableView::GetStylesClass() {
  return ClassOf<TvlCustomGridTableViewStyles>();
}
TClassOf<TvlCustomGridTableItem> TvlCustomGridTableView::GetItemClass() { return ClassOf<TvlCustomGridTableItem>(); }
TvlCustomGridOptionsClass TvlCustomGridTableView::GetDateTimeHandlingClass() {
  return ClassOf<TvlCustomGridTableDateTimeHandling>();
}
TvlCustomGridOptionsClass TvlCustomGridTableView::GetFilterBoxClass() { return ClassOf<TvlGridFilterBox>(); }
TvlCustomGridOptionsClass TvlCustomGridTableView::GetFilteringClass() {
  return ClassOf<TvlCustomGridTableFiltering>();
}
TvlCustomNavigatorButtonsClass TvlCustomGridTableView::GetNavigatorButtonsClass() {
  return ClassOf<TvlNavigatorControlButtons>();
}
TvlCustomGridOptionsClass TvlCustomGridTableView::GetOptionsCustomizeClass() {
  return ClassOf<TvlCustomGridTableOptionsCustomize>();
}

// The table-only option objects are made after the base ones, each from its overridable class and
// owned by the view.
void TvlCustomGridTableView::CreateOptions() {
  inherited::CreateOptions();
  auto Make = [this](TvlCustomGridOptionsClass C) { return CreateFrom(C, &TvlCustomGridOptions::Create, this); };
  FDateTimeHandling = static_cast<TvlCustomGridTableDateTimeHandling*>(Make(GetDateTimeHandlingClass()));
  FFilterBox = static_cast<TvlGridFilterBox*>(Make(GetFilterBoxClass()));
  FFiltering = static_cast<TvlCustomGridTableFiltering*>(Make(GetFilteringClass()));
  FOptionsCustomize = static_cast<TvlCustomGridTableOptionsCustomize*>(Make(GetOptionsCustomizeClass()));
}

// Frees the table-only option objects in the reverse of their creation order, then lets the base
// free its own.
void TvlCustomGridTableView::DestroyOptions() {
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FFiltering);
  FreeAndNil(FFilterBox);
  FreeAndNil(FDateTimeHandling);
  inherited::DestroyOptions();
}

// Safe as a static cast only because GetOptionsBehaviorClass makes the base create this type; the
// same holds for the other table accessors below.
TvlCustomGridTableOptionsBehavior* TvlCustomGridTableView::TableOptionsBehavior() const {
  return static_cast<TvlCustomGridTableOptionsBehavior*>(OptionsBehavior());
}
TvlCustomGridTableOptionsData* TvlCustomGridTableView::TableOptionsData() const {
  return static_cast<TvlCustomGridTableOptionsData*>(OptionsData());
}
TvlCustomGridTableOptionsSelection* TvlCustomGridTableView::TableOptionsSelection() const {
  return static_cast<TvlCustomGridTableOptionsSelection*>(OptionsSelection());
}
TvlCustomGridTableOptionsView* TvlCustomGridTableView::TableOptionsView() const {
  return static_cast<TvlCustomGridTableOptionsView*>(OptionsView());
}
TvlCustomGridTableViewStyles* TvlCustomGridTableView::Styles() const {
  return static_cast<TvlCustomGridTableViewStyles*>(TvlCustomGridView::Styles());
}

// The option setters copy Value into the view's own object; the view keeps ownership of its
// objects and never stores Value.
void TvlCustomGridTableView::SetDateTimeHandling(TvlCustomGridTableDateTimeHandling* Value) {
  FDateTimeHandling->Assign(Value);
}
void TvlCustomGridTableView::SetFilterBox(TvlGridFilterBox* Value) { FFilterBox->Assign(Value); }
void TvlCustomGridTableView::SetFiltering(TvlCustomGridTableFiltering* Value) { FFiltering->Assign(Value); }
void TvlCustomGridTableView::SetOptionsCustomize(TvlCustomGridTableOptionsCustomize* Value) {
  FOptionsCustomize->Assign(Value);
}
void TvlCustomGridTableView::SetNavigatorButtons(TvlNavigatorControlButtons* Value) {
  FNavigatorButtons->Assign(Value);
}
// The click event is stored on the buttons object, not on the view.
TvlNavigatorButtonClickEvent TvlCustomGridTableView::NavigatorButtonsEvents() const {
  return FNavigatorButtons->OnButtonClick();
}
void TvlCustomGridTableView::SetNavigatorButtonsEvents(const TvlNavigatorButtonClickEvent& Value) {
  FNavigatorButtons->SetOnButtonClick(Value);
}

// The FilteringItem... accessors pass straight through to the filtering options.
Boolean TvlCustomGridTableView::FilteringItemPopupMultiSelect() const { return FFiltering->ItemPopupMultiSelect(); }
void TvlCustomGridTableView::SetFilteringItemPopupMultiSelect(Boolean Value) {
  FFiltering->SetItemPopupMultiSelect(Value);
}
Boolean TvlCustomGridTableView::FilteringItemFilteredItemsList() const { return FFiltering->ItemFilteredItemsList(); }
void TvlCustomGridTableView::SetFilteringItemFilteredItemsList(Boolean Value) {
  FFiltering->SetItemFilteredItemsList(Value);
}
Boolean TvlCustomGridTableView::FilteringItemMRUItemsList() const { return FFiltering->ItemMRUItemsList(); }
void TvlCustomGridTableView::SetFilteringItemMRUItemsList(Boolean Value) { FFiltering->SetItemMRUItemsList(Value); }
Integer TvlCustomGridTableView::FilteringItemMRUItemsListCount() const { return FFiltering->ItemMRUItemsListCount(); }

// --- Items --------------------------------------------------------------------------------------

TvlCustomGridTableItem* TvlCustomGridTableView::CreateItem() {
  // The item is owned by the view's owner (the form), not by the view, so the form frees and
  // streams it; AddItem then makes it a member.
  TvlCustomGridTableItem* Item = CreateFrom(GetItemClass(), &TvlCustomGridTableItem::Create, Owner());
  AddItem(Item);
  return Item;
}

void TvlCustomGridTableView::AddItem(TvlCustomGridTableItem* AItem) {
  // Adding an item that is already a member does nothing.
  if (AItem->GridView() == this) return;
  // An item can belong to one view only, so it first leaves its previous view.
  if (AItem->GridView()) AItem->GridView()->RemoveItem(AItem);
  FItems.push_back(AItem);
  // Renumbers every item, so the appended item gets index ItemCount() - 1.
  ItemIndexChanged(AItem, -1);
  AItem->SetID(GetNextID());
  // The data controller learns of the item before SetGridView runs, so the item's handlers find
  // its data in place.
  DataController()->AddItem(AItem);
  TDispatchHold Hold(AItem);  // the date-range handlers may free the item as it joins
  AItem->SetGridView(this);
  if (AItem->IsDestroying()) return;  // it leaves the view when the hold lets go
  // A new item shows; a form file stores only a hidden item's Visible.
  if (AItem->Visible())
    RefreshVisibleItemsList();
  else
    AItem->SetVisible(true);
  // Rebuilt last, once the item knows its view and is visible, since whether it can filter may
  // depend on both.
  RefreshFilterableItemsList();
}

// Takes an item out of the view; an item that is not a member is ignored. Every reference held
// elsewhere (options, controller, popups, moving objects) is cleared first, all inside one update.
void TvlCustomGridTableView::RemoveItem(TvlCustomGridTableItem* AItem) {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  if (It == FItems.end()) return;
  {
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    if (TableOptionsBehavior()->IncSearchItem() == AItem) TableOptionsBehavior()->SetIncSearchItem(nullptr);
    if (TvlCustomGridTableController* C = Controller()) {
      if (C->EditingItem() == AItem) C->SetEditingItem(nullptr);
      if (C->IncSearchingItem() == AItem) C->CancelIncSearching();
      if (C->ForcingWidthItem() == AItem) C->SetForcingWidthItem(nullptr);
      if (C->MovingItem() == AItem) C->SetMovingItem(nullptr);
      if (C->HasFilterPopup()) static_cast<TvlGridFilterPopup*>(C->FilterPopup())->ItemRemoved(AItem);
      if (C->HasItemsCustomizationPopup())
        if (auto* Popup = dynamic_cast<TvlCustomGridCustomizationPopup*>(C->ItemsCustomizationPopup()))
          Popup->ObjectRemoved(AItem);
    }
    TvlCustomGridMovingObject::ItemRemoved(Site(), AItem);
    // Hiding the item while it is still listed lets the visibility handling move focus to the next
    // item.
    AItem->SetVisible(false);
    if (TvlCustomGridTableController* C = Controller())
      if (C->FocusedItem() == AItem) C->SetFocusedItem(nullptr);
    // Looked up again because handlers run by the steps above may have changed FItems, leaving the
    // first iterator stale.
    It = std::find(FItems.begin(), FItems.end(), AItem);
    const Integer OldIndex = AItem->Index();
    FItems.erase(It);
    AItem->SetIndexQuietly(-1);
    // Renumbers the remaining items, so later items each move down by one.
    ItemIndexChanged(AItem, OldIndex);
    FVisibleItems.erase(std::remove(FVisibleItems.begin(), FVisibleItems.end(), AItem), FVisibleItems.end());
    AItem->SetVisibleIndex(-1);
    DataController()->RemoveItem(AItem);
  }
  // Runs after EndUpdate, so the update's closing work still sees the item attached to this view.
  AItem->SetGridView(nullptr);
  // Drops MRU filter entries left with no conditions once the item's conditions are gone.
  if (FFiltering) FFiltering->MRUItems()->DeleteEmptyItems();
  // Gives back the item's ID when it was the last one issued.
  ReleaseID(AItem->ID());
  RefreshFilterableItemsList();
  RefreshCustomizationForm();
  SynchronizeClones(true);
}

// Only the most recently issued ID is reused: with FNextID 5, releasing 4 sets it to 4, while
// releasing 2 leaves a gap and FNextID stays 5.
void TvlCustomGridTableView::ReleaseID(Integer AID) {
  if (AID == FNextID - 1) --FNextID;
}

// Moves an item to a clamped position and shifts the items between. With 3 items, ANewIndex 7
// becomes 2. For [A,B,C] and A to 2, erasing gives [B,C] and inserting at 2 gives [B,C,A], so the
// item lands exactly at ANewIndex.
void TvlCustomGridTableView::ChangeItemIndex(TvlCustomGridTableItem* AItem, Integer ANewIndex) {
  if (ItemCount() == 0) return;
  ANewIndex = std::clamp(ANewIndex, 0, ItemCount() - 1);
  const Integer Old = AItem->Index();
  // A negative Index means the item is not in this view; staying put triggers no refresh.
  if (Old < 0 || Old == ANewIndex) return;
  FItems.erase(FItems.begin() + Old);
  FItems.insert(FItems.begin() + ANewIndex, AItem);
  ItemIndexChanged(AItem, Old);
  // Only a visible item's move changes the visible order.
  if (AItem->ActuallyVisible()) RefreshVisibleItemsList();
  // The data controller refers to items by index, so it must be renumbered after every move.
  DataController()->UpdateItemIndexes();
  Changed(vcSize);
}

// Ignores its arguments and renumbers every item from its list position, so indexes always match
// FItems after an insert, erase or move.
void TvlCustomGridTableView::ItemIndexChanged(TvlCustomGridTableItem*, Integer) {
  for (Integer I = 0; I < ItemCount(); ++I) FItems[size_t(I)]->SetIndexQuietly(I);
}

// Rebuilds the visible list from scratch in item order: visible items get dense indexes from 0,
// hidden ones -1. For [A hidden, B, C], B gets 0, C gets 1 and A gets -1.
void TvlCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->ActuallyVisible()) {
      Item->SetVisibleIndex(Integer(FVisibleItems.size()));
      FVisibleItems.push_back(Item);
    } else {
      Item->SetVisibleIndex(-1);
    }
}

// Reacts to one item being shown or hidden after the visible list may have changed. A newly shown
// item takes focus only when nothing is focused and it can be focused.
void TvlCustomGridTableView::ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible) {
  TvlCustomGridTableController* C = Controller();
  if (AVisible) {
    RefreshVisibleItemsList();
    Changed(vcSize);
    if (C && !C->FocusedItem() && AItem->CanFocus(nullptr)) C->SetFocusedItem(AItem);
  } else {
    // Incremental search is cancelled before the list is rebuilt, while the item is still the
    // searching one.
    if (C && C->IncSearchingItem() == AItem) C->CancelIncSearching();
    RefreshVisibleItemsList();
    Changed(vcSize);
    // A hidden focused item hands focus to the item after it; when none can take it, focus stays
    // empty.
    if (C && C->FocusedItem() == AItem) {
      C->SetFocusedItem(nullptr);
      if (!C->FocusNextItem(AItem)) C->SetFocusedItem(nullptr);
    }
  }
}

// Snapshots every item's visibility; it must come before a change that may affect many items, so
// that ItemVisibilityChanged can tell which ones flipped.
void TvlCustomGridTableView::ItemVisibilityChanging(TvlCustomGridTableItem*) {
  for (TvlCustomGridTableItem* Item : FItems) Item->SaveVisible();
}

// Compares each item with its snapshot and runs the show or hide handling once per item that
// flipped, all inside one update.
void TvlCustomGridTableView::ItemVisibilityChanged(TvlCustomGridTableItem*) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  RefreshVisibleItemsList();
  // Walks a copy because the toggle handling may remove items; IndexOfItem skips any that have
  // already left.
  for (TvlCustomGridTableItem* Item : std::vector<TvlCustomGridTableItem*>(FItems))
    if (IndexOfItem(Item) >= 0 && Item->SavedVisible() != Item->ActuallyVisible())
      ItemVisibilityToggled(Item, Item->ActuallyVisible());
}

void TvlCustomGridTableView::ItemCaptionChanged(TvlCustomGridTableItem* AItem) {
  // A caption change can change layout when the item is shown, grouped or filtered (or is
  // unknown), so a size change is raised; a hidden, ungrouped, unfiltered item needs only a
  // property change.
  if (!AItem || IndexOfItem(AItem) < 0 || AItem->ActuallyVisible() || AItem->GroupIndex() != -1 ||
      AItem->Filtered())
    Changed(vcSize);
  else
    Changed(vcProperty);
  RefreshCustomizationForm();
}

void TvlCustomGridTableView::ItemValueTypeClassChanged(Integer AItemIndex) {
  // AItemIndex must be a valid item index; Items is called without a range check.
  Items(AItemIndex)->ValueTypeClassChanged();
}

// Frees every item inside one update, last first. The loop ends only because freeing an item takes
// it out of FItems. IDs restart at 0 either way.
void TvlCustomGridTableView::ClearItems() {
  if (FItems.empty()) {
    FNextID = 0;
    return;
  }
  BeginUpdate();
  {
    Finally End([&] { EndUpdate(); });
    while (!FItems.empty()) Free(FItems.back());
  }
  FNextID = 0;
}

// Index-to-component callback handed to vlRenameOwnedItems in SetName.
TComponent* TvlCustomGridTableView::ItemAsComponent(Integer AIndex) { return Items(AIndex); }

TvlCustomGridTableItem* TvlCustomGridTableView::FindItemByID(Integer AID) const {
  // Linear search returning the first match; IDs are meant to be unique, while names and tags may
  // repeat.
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->ID() == AID) return Item;
  return nullptr;
}

TvlCustomGridTableItem* TvlCustomGridTableView::FindItemByName(const String& AName) const {
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->Name() == AName) return Item;
  return nullptr;
}

TvlCustomGridTableItem* TvlCustomGridTableView::FindItemByTag(NativeInt ATag) const {
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->Tag() == ATag) return Item;
  return nullptr;
}

// Resolves an item from a stored object name, which is either its name or its ID written in
// decimal, depending on StoresItemsByID. With IDs, "12" finds ID 12, while "" or "abc" finds
// nothing.
TvlCustomGridTableItem* TvlCustomGridTableView::FindItemByObjectName(const String& AName) {
  if (!StoresItemsByID()) return FindItemByName(AName);
  if (AName.empty()) return nullptr;
  Integer ID = 0;
  if (!TryStrToInt(AName, ID)) return nullptr;
  return FindItemByID(ID);
}

// Returns -1 for a non-member, which is why the file uses it as its membership test.
Integer TvlCustomGridTableView::IndexOfItem(TvlCustomGridTableItem* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

Boolean TvlCustomGridTableView::IsItemVisible(TvlCustomGridTableItem* AItem) { return AItem->ActuallyVisible(); }

// Not rebuilt while the view is destroyed. The list keeps item order, and its positions are the
// indexes the filter-control methods below receive.
void TvlCustomGridTableView::RefreshFilterableItemsList() {
  if (IsDestroying()) return;
  FFilterableItems.clear();
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->CanFilter(false)) FFilterableItems.push_back(Item);
}

// The data controller keeps grouping and sorting as item indexes; these methods map them back to
// items.
Integer TvlCustomGridTableView::GroupedItemCount() const { return DataController()->Groups()->GroupingItemCount(); }

TvlCustomGridTableItem* TvlCustomGridTableView::GroupedItems(Integer AIndex) const {
  return Items(DataController()->Groups()->ItemOfGroupingLevel(AIndex));
}

Integer TvlCustomGridTableView::SortedItemCount() const { return DataController()->GetSortingItemCount(); }

TvlCustomGridTableItem* TvlCustomGridTableView::SortedItems(Integer AIndex) const {
  return Items(DataController()->GetSortingItemIndex(AIndex));
}

// Streams only the items whose owner is Root, after the base's children.
void TvlCustomGridTableView::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->Owner() == Root) Proc(Item);
}

// While a form is read, an item is placed at its order in the stream.
void TvlCustomGridTableView::SetChildOrder(TComponent* Child, Integer Order) {
  inherited::SetChildOrder(Child, Order);
  if (auto* Item = dynamic_cast<TvlCustomGridTableItem*>(Child))
    if (IndexOfItem(Item) >= 0) Item->SetIndex(Order);
}

void TvlCustomGridTableView::ReadState(TReader* Reader) {
  // Group and sort indexes read from the stream are gathered, then applied together when reading
  // ends, once every item exists.
  BeginAssignItems();
  Finally End([&] { EndAssignItems(); });
  inherited::ReadState(Reader);
}

void TvlCustomGridTableView::SetName(const String& NewName) {
  const String OldName = Name();
  inherited::SetName(NewName);
  // Owned items are renamed only when the view's name actually changed; the old name is passed so
  // their names can follow the new one.
  if (OldName == Name()) return;
  vlRenameOwnedItems(Owner(), Owner(), Name(),
                     TvlGetComponentItemEvent(this, &TvlCustomGridTableView::ItemAsComponent), ItemCount(),
                     OldName);
}

// --- Assigning and restoring --------------------------------------------------------------------

void TvlCustomGridTableView::BeforeAssignItems() {
  // Sparse lists, keyed by group and sort index, that gather the items while an assignment runs.
  FAssigningGroupedItems = new TvlGridOpenTableItemList;
  FAssigningSortedItems = new TvlGridOpenTableItemList;
}

void TvlCustomGridTableView::AfterAssignItems() {
  // Takes the lists over so they are freed even if applying throws. The fields are cleared first,
  // so calls made by SetGroupIndex or SetSortIndex are no longer gathered.
  std::unique_ptr<TvlGridOpenTableItemList> Grouped(FAssigningGroupedItems), Sorted(FAssigningSortedItems);
  FAssigningGroupedItems = nullptr;
  FAssigningSortedItems = nullptr;
  // Entries come in ascending index order: with (0,B),(1,A), B gets group index 0 before A gets 1.
  for (const auto& [I, Item] : Grouped->Entries())
    if (Item) Item->SetGroupIndex(I);
  for (const auto& [I, Item] : Sorted->Entries())
    if (Item) Item->SetSortIndex(I);
}

void TvlCustomGridTableView::BeginAssignItems() {
  // Assignments do not nest: a second Begin does nothing, and the first End closes it.
  if (FIsAssigningItems) return;
  BeforeAssignItems();
  FIsAssigningItems = true;
}

void TvlCustomGridTableView::EndAssignItems() {
  if (!FIsAssigningItems) return;
  FIsAssigningItems = false;
  // FIsAfterAssigningItems is true only while the gathered indexes are applied, and is cleared
  // even if applying throws.
  FIsAfterAssigningItems = true;
  Finally Done([&] { FIsAfterAssigningItems = false; });
  AfterAssignItems();
}

void TvlCustomGridTableView::AddItemSortIndex(TvlCustomGridTableItem* AItem, Integer AIndex) {
  // Outside an assignment the index is dropped, and so is a negative index (Put ignores it).
  if (FAssigningSortedItems) FAssigningSortedItems->Put(AIndex, AItem);
}

void TvlCustomGridTableView::AddItemGroupIndex(TvlCustomGridTableItem* AItem, Integer AIndex) {
  if (FAssigningGroupedItems) FAssigningGroupedItems->Put(AIndex, AItem);
}

void TvlCustomGridTableView::AddItemRestoredIndex(TvlCustomGridTableItem* AItem, Integer AIndex) {
  // During a restore, positions are gathered and applied in AfterRestoring; otherwise the item
  // moves at once.
  if (FRestoringItems)
    FRestoringItems->Put(AIndex, AItem);
  else
    ChangeItemIndex(AItem, AIndex);
}

void TvlCustomGridTableView::BeforeRestoring() {
  inherited::BeforeRestoring();
  // A restore is also an assignment, so group and sort indexes read during it are gathered too.
  BeginAssignItems();
  // Any list left from an earlier restore is freed before a new one starts.
  delete FRestoringItems;
  FRestoringItems = new TvlGridOpenTableItemList;
}

void TvlCustomGridTableView::AfterRestoring() {
  std::unique_ptr<TvlGridOpenTableItemList> Restoring(FRestoringItems);
  FRestoringItems = nullptr;
  // Applies restored positions in ascending target order, skipping items that have left the view.
  // From [B,A] with A at 0 and B at 1, moving A gives [A,B], and B is then already at 1.
  if (Restoring)
    for (const auto& [I, Item] : Restoring->Entries())
      if (Item && IndexOfItem(Item) >= 0) ChangeItemIndex(Item, I);
  // Group and sort indexes are applied after the positions and before the base finishes the
  // restore.
  EndAssignItems();
  inherited::AfterRestoring();
}

void TvlCustomGridTableView::Assign(TPersistent* Source) {
  // For a table-view source, the copy runs inside one update and then focuses the first available
  // item when nothing is focused, except while loading.
  if (auto* S = dynamic_cast<TvlCustomGridTableView*>(Source)) {
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    inherited::Assign(S);
    if (!IsLoading()) {
      TvlCustomGridTableController* C = Controller();
      if (C && !C->FocusedItem()) C->FocusFirstAvailableItem();
    }
    return;
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableView::AssignProperties(TvlCustomGridView* ASource) {
  auto* S = static_cast<TvlCustomGridTableView*>(ASource);
  // Items are copied unless only settings are assigned. They are matched by ID. With this view
  // [ID1, ID2] and the source [ID2, ID5]: ID2 moves to 0 giving [2,1]; ID5 is created, appended
  // and moved to 1 giving [2,5,1]; the extra ID1 is then freed from the end.
  if (!AssigningSettings()) {
    BeginAssignItems();
    Finally End([&] { EndAssignItems(); });
    for (Integer I = 0; I < S->ItemCount(); ++I) {
      TvlCustomGridTableItem* From = S->Items(I);
      TvlCustomGridTableItem* Item = FindItemByID(From->ID());
      if (!Item) {
        Item = CreateItem();
        // A new item gives back the ID CreateItem issued and takes the source's ID.
        ReleaseID(Item->ID());
        Item->SetID(From->ID());
      }
      ChangeItemIndex(Item, I);
      Item->Assign(From);
    }
    while (ItemCount() > S->ItemCount()) Free(FItems.back());
    // Copying the source's next ID keeps later new items from reusing one of the copied IDs.
    FNextID = S->FNextID;
  }
  FDateTimeHandling->Assign(S->DateTimeHandling());
  FFilterBox->Assign(S->FilterBox());
  FFiltering->Assign(S->Filtering());
  FNavigatorButtons->Assign(S->NavigatorButtons());
  FOptionsCustomize->Assign(S->OptionsCustomize());
  // Event handlers are copied as they are, so both views call the same handlers.
  FOnCanFocusRecord = S->FOnCanFocusRecord;
  FOnCanSelectRecord = S->FOnCanSelectRecord;
  FOnCellClick = S->FOnCellClick;
  FOnCellDblClick = S->FOnCellDblClick;
  FOnCustomDrawCell = S->FOnCustomDrawCell;
  FOnCustomDrawPartBackground = S->FOnCustomDrawPartBackground;
  FOnEditing = S->FOnEditing;
  FOnEditChanged = S->FOnEditChanged;
  FOnEditKeyDown = S->FOnEditKeyDown;
  FOnEditKeyPress = S->FOnEditKeyPress;
  FOnEditKeyUp = S->FOnEditKeyUp;
  FOnEditValueChanged = S->FOnEditValueChanged;
  FOnFilterControlDialogShow = S->FOnFilterControlDialogShow;
  FOnFilterCustomization = S->FOnFilterCustomization;
  FOnFilterDialogShow = S->FOnFilterDialogShow;
  FOnFocusedItemChanged = S->FOnFocusedItemChanged;
  FOnFocusedRecordChanged = S->FOnFocusedRecordChanged;
  FOnGetCellHeight = S->FOnGetCellHeight;
  FOnGetDragDropText = S->FOnGetDragDropText;
  FOnInitEdit = S->FOnInitEdit;
  FOnInitEditValue = S->FOnInitEditValue;
  FOnInitFilteringDateRanges = S->FOnInitFilteringDateRanges;
  FOnInitGroupingDateRanges = S->FOnInitGroupingDateRanges;
  FOnSelectionChanged = S->FOnSelectionChanged;
  FOnTopRecordIndexChanged = S->FOnTopRecordIndexChanged;
  inherited::AssignProperties(ASource);
}

// Copies item settings back from a layout copy whose items are linked to this view's items through
// their data bindings (see PrepareLayoutCopy). A source item whose link is missing or no longer in
// this view is skipped.
void TvlCustomGridTableView::AssignLayoutFrom(TvlCustomGridTableView* AView) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  BeginAssignItems();
  // Declared after End, so EndAssignItems runs before EndUpdate when the method leaves.
  Finally EndItems([&] { EndAssignItems(); });
  for (Integer I = 0; I < AView->ItemCount(); ++I) {
    TvlCustomGridTableItem* From = AView->Items(I);
    auto* Item = From->DataBinding() ? dynamic_cast<TvlCustomGridTableItem*>(From->DataBinding()->Data()) : nullptr;
    if (!Item || IndexOfItem(Item) < 0) continue;
    // The item keeps its own Tag; Assign would otherwise overwrite it with the copy's.
    const NativeInt Tag = Item->Tag();
    Item->Assign(From);
    Item->SetTag(Tag);
    Item->SetIndex(From->Index());
  }
}

// Prepares AView as an editable copy of this view: all data operations, cell selection and the
// navigator are switched on. Its i-th item is bound to this view's i-th item, pairing by position
// up to the shorter list.
void TvlCustomGridTableView::PrepareLayoutCopy(TvlCustomGridTableView* AView) {
  TvlCustomGridTableOptionsData* Data = AView->TableOptionsData();
  Data->SetAppending(true);
  Data->SetDeleting(true);
  Data->SetEditing(true);
  Data->SetInserting(true);
  AView->TableOptionsSelection()->SetCellSelect(true);
  AView->TableOptionsView()->SetNavigator(true);
  for (Integer I = 0; I < AView->ItemCount() && I < ItemCount(); ++I)
    if (TvlGridItemDataBinding* B = AView->Items(I)->DataBinding()) B->SetData(Items(I));
}

void TvlCustomGridTableView::RestoreDefaults() {
  inherited::RestoreDefaults();
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Walks a copy of the list because an item's restore may change it.
  for (TvlCustomGridTableItem* Item : std::vector<TvlCustomGridTableItem*>(FItems)) Item->RestoreDefaults();
}

void TvlCustomGridTableView::Loaded() {
  BeginUpdate();
  {
    Finally End([&] { EndUpdate(); });
    // DataChanged runs after the base has loaded, inside the same update, so items see their data
    // once.
    inherited::Loaded();
    DataChanged();
  }
  TvlCustomGridTableController* C = Controller();
  // Focus is chosen after EndUpdate, once the layout is built.
  if (C && !C->FocusedItem()) C->FocusFirstAvailableItem();
}

void TvlCustomGridTableView::GetFakeComponentLinks(TList* AList) {
  inherited::GetFakeComponentLinks(AList);
  // Adds the links held by each item's styles to the base's links.
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->Styles()) Item->Styles()->GetFakeComponentLinks(AList);
}

// --- Data-controller notifications --------------------------------------------------------------

void TvlCustomGridTableView::DataControllerUpdate(TvlUpdateControlInfo* AInfo) {
  // Nor while its grid is destroyed: the levels letting go of their views
  // clear the selection, which no handler may see.
  if (IsDestroying() || (Grid() && Grid()->ComponentState().Contains(csDestroying))) return;
  // Keeps the view in memory while the handlers run.
  TDispatchHold Hold(this);  // a handler below may free the view
  // The info is dispatched by its type, and only the first match runs; an unknown kind still
  // reaches the navigator refresh and the base.
  if (dynamic_cast<TvlDataChangedInfo*>(AInfo))
    DataChanged();
  else if (dynamic_cast<TvlLayoutChangedInfo*>(AInfo))
    DataLayoutChanged();
  else if (auto* F = dynamic_cast<TvlFocusedRecordChangedInfo*>(AInfo))
    Controller()->FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, F->NewItemRowFocusingChanged);
  else if (auto* S = dynamic_cast<TvlSelectionChangedInfo*>(AInfo))
    SelectionChanged(S);
  else if (dynamic_cast<TvlSearchChangedInfo*>(AInfo))
    SearchChanged();
  else if (auto* R = dynamic_cast<TvlUpdateRecordInfo*>(AInfo))
    RecordChanged(R->RecordIndex);
  else if (dynamic_cast<TvlGroupingChangingInfo*>(AInfo))
    GroupingChanging();
  // Checked again because a handler above may have started freeing the view.
  if (IsDestroying()) return;
  RefreshNavigators();
  inherited::DataControllerUpdate(AInfo);
}

void TvlCustomGridTableView::DataChanged() {
  // The drag highlight is cleared before the data is refreshed.
  if (TvlCustomGridTableController* C = Controller()) C->SetDragHighlightedRecord(nullptr);
  // Walks a copy because an item's DataChanged may remove items; removed ones are skipped.
  for (TvlCustomGridTableItem* Item : std::vector<TvlCustomGridTableItem*>(FItems))
    if (IndexOfItem(Item) >= 0) Item->DataChanged();
  Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(this)));
  // The editor's value is reloaded after the change is posted, so it shows the new data.
  if (TvlCustomGridTableController* C = Controller()) C->UpdateEditValue();
  SynchronizeClones(true);
}

void TvlCustomGridTableView::DataLayoutChanged() {
  const Integer Count = DataController()->GetRowCount();
  // Resized to the new row count before the view data is refreshed.
  if (ViewInfoCache()) ViewInfoCache()->SetCount(Count);  // the rows' order or grouping changed
  ViewData()->Refresh(Count);
  SizeChanged();
  Controller()->UpdateEditValue();
  SynchronizeClones(true);
}

void TvlCustomGridTableView::RecordChanged(Integer ARecordIndex) {
  // When record heights follow the data, the whole size is recomputed; otherwise only the record
  // is repainted, or the whole layout when the record is not in the view data.
  if (IsRecordHeightDependsOnData()) {
    SizeChanged();
  } else {
    TvlCustomGridRecord* Record = ViewData()->GetRecordByRecordIndex(ARecordIndex);
    if (Record)
      Record->Invalidate();
    else
      LayoutChanged();
  }
  Controller()->UpdateEditValue();
}

// Like DataLayoutChanged but without the size and editor refresh; the grid is notified that the
// count changed.
void TvlCustomGridTableView::RecordCountChanged() {
  const Integer Count = DataController()->GetRowCount();
  if (ViewInfoCache()) ViewInfoCache()->SetCount(Count);
  ViewData()->Refresh(Count);
  if (TvlCustomGrid* G = Grid()) G->SendNotifications(gnkRecordCountChanged);
}

// Repaints the incremental-search cell of the focused record; with no focused record there is
// nothing to repaint.
void TvlCustomGridTableView::SearchChanged() {
  TvlCustomGridTableController* C = Controller();
  if (TvlCustomGridRecord* Record = C->FocusedRecord()) Record->Invalidate(C->IncSearchingItem());
}

// Repaints only the rows listed in the info; a missing or empty list means the whole layout. The
// selection event is not fired while loading.
void TvlCustomGridTableView::SelectionChanged(TvlSelectionChangedInfo* AInfo) {
  if (AInfo && AInfo->Count() > 0) {
    for (Integer I = 0; I < AInfo->Count(); ++I)
      if (TvlCustomGridRecord* Record = ViewData()->GetRecordByIndex(AInfo->RowIndexes(I))) Record->Invalidate();
  } else {
    LayoutChanged();
  }
  if (!IsLoading()) DoSelectionChanged();
}

void TvlCustomGridTableView::GroupingChanging() {}

void TvlCustomGridTableView::FilterChanged() {
  if (FFiltering) FFiltering->FilterChanged();
}

// Posts the focus move as a change object, to be handled with the other changes.
void TvlCustomGridTableView::FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                                  Boolean ANewItemRecordFocusingChanged) {
  Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(this), APrevFocusedRecordIndex,
                                          AFocusedRecordIndex, ANewItemRecordFocusingChanged));
}

// A pattern view forwards the change to each clone inside one update. A clone refreshes its data
// only when the visible detail count goes to or from zero, as in 0 to 2 or 3 to 0; a move from 2
// to 3 changes nothing here.
void TvlCustomGridTableView::DetailVisibleChanged(TvlGridLevel* ADetailLevel, Integer APrevVisibleDetailCount,
                                                  Integer AVisibleDetailCount) {
  if (IsPattern()) {
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    for (Integer I = 0; I < CloneCount(); ++I)
      Clones(I)->DetailVisibleChanged(ADetailLevel, APrevVisibleDetailCount, AVisibleDetailCount);
  } else if (APrevVisibleDetailCount == 0 || AVisibleDetailCount == 0) {
    DataChanged();
  }
}

// False when the detail's master record index is out of range or the record has no view info yet.
Boolean TvlCustomGridTableView::IsDetailVisible(TvlCustomGridView* ADetail) {
  const Integer Index = ADetail->MasterRecordIndex();
  if (!ViewData()->IsRecordIndexValid(Index)) return false;
  TvlCustomGridRecord* Record = ViewData()->GetRecordByIndex(Index);
  return Record && Record->ViewInfo() && Record->ViewInfo()->IsDetailVisible(ADetail);
}

Boolean TvlCustomGridTableView::IgnoresPropertiesChanges() {
  // Property changes are ignored while loading data, as well as when FIgnorePropertiesChanges is
  // set.
  return FIgnorePropertiesChanges || DataController()->IsDataLoading();
}

// --- Events -------------------------------------------------------------------------------------

Boolean TvlCustomGridTableView::CanSelectRecord(Integer ARecordIndex) {
  // Without a handler every record can be selected, and the record is never looked up.
  if (!Assigned(FOnCanSelectRecord)) return true;
  return CanSelectRecord(ViewData()->GetRecordByIndex(ARecordIndex));
}

Boolean TvlCustomGridTableView::CanSelectRecord(TvlCustomGridRecord* ARecord) {
  // Selection is allowed unless the handler sets Allow to false.
  Boolean Allow = true;
  if (Assigned(FOnCanSelectRecord)) FOnCanSelectRecord(this, ARecord, Allow);
  return Allow;
}

void TvlCustomGridTableView::DoCanFocusRecord(TvlCustomGridRecord* ARecord, Boolean& AAllow) {
  if (Assigned(FOnCanFocusRecord)) FOnCanFocusRecord(this, ARecord, AAllow);
}

void TvlCustomGridTableView::DoCellClick(TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                         TShiftState AShift, Boolean& AHandled) {
  if (Assigned(FOnCellClick)) FOnCellClick(this, ACellViewInfo, AButton, AShift, AHandled);
}

void TvlCustomGridTableView::DoCellDblClick(TvlCustomGridCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                            TShiftState AShift, Boolean& AHandled) {
  if (Assigned(FOnCellDblClick)) FOnCellDblClick(this, ACellViewInfo, AButton, AShift, AHandled);
}

void TvlCustomGridTableView::DoCustomDrawCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                              Boolean& ADone) {
  if (Assigned(FOnCustomDrawCell)) FOnCustomDrawCell(this, ACanvas, AViewInfo, ADone);
}

void TvlCustomGridTableView::DoCustomDrawPartBackground(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                                        Boolean& ADone) {
  if (Assigned(FOnCustomDrawPartBackground)) FOnCustomDrawPartBackground(this, ACanvas, AViewInfo, ADone);
}

Boolean TvlCustomGridTableView::DoEditing(TvlCustomGridTableItem* AItem) {
  // Editing is allowed unless the handler sets Allow to false.
  Boolean Allow = true;
  if (Assigned(FOnEditing)) FOnEditing(this, AItem, Allow);
  return Allow;
}

void TvlCustomGridTableView::DoEditChanged(TvlCustomGridTableItem* AItem) {
  if (Assigned(FOnEditChanged)) FOnEditChanged(this, AItem);
}

void TvlCustomGridTableView::DoEditKeyDown(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Word& Key,
                                           TShiftState Shift) {
  if (Assigned(FOnEditKeyDown)) FOnEditKeyDown(this, AItem, AEdit, Key, Shift);
}

void TvlCustomGridTableView::DoEditKeyPress(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Char& Key) {
  if (Assigned(FOnEditKeyPress)) FOnEditKeyPress(this, AItem, AEdit, Key);
}

void TvlCustomGridTableView::DoEditKeyUp(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Word& Key,
                                         TShiftState Shift) {
  if (Assigned(FOnEditKeyUp)) FOnEditKeyUp(this, AItem, AEdit, Key, Shift);
}

void TvlCustomGridTableView::DoEditValueChanged(TvlCustomGridTableItem* AItem) {
  if (Assigned(FOnEditValueChanged)) FOnEditValueChanged(this, AItem);
}

Boolean TvlCustomGridTableView::DoFilterCustomization() {
  // False unless the handler sets Done, which tells the caller to run its own customization.
  Boolean Done = false;
  if (Assigned(FOnFilterCustomization)) FOnFilterCustomization(this, Done);
  return Done;
}

Boolean TvlCustomGridTableView::DoFilterDialogShow(TvlCustomGridTableItem* AItem) {
  // Same rule as DoFilterCustomization: the caller shows its dialog unless the handler sets Done.
  Boolean Done = false;
  if (Assigned(FOnFilterDialogShow)) FOnFilterDialogShow(this, AItem, Done);
  return Done;
}

void TvlCustomGridTableView::DoFocusedItemChanged(TvlCustomGridTableItem* APrevFocusedItem,
                                                  TvlCustomGridTableItem* AFocusedItem) {
  if (Assigned(FOnFocusedItemChanged)) FOnFocusedItemChanged(this, APrevFocusedItem, AFocusedItem);
}

void TvlCustomGridTableView::DoFocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                                    Boolean ANewItemRecordFocusingChanged) {
  // Grid notifications may free the view; the link scope tells whether it is still alive before
  // the handler is called.
  TvlObjectLinkScope Alive(this);
  if (TvlCustomGrid* G = Grid()) G->SendNotifications(gnkFocusedRecordChanged);
  if (!Alive.Alive() || !Assigned(FOnFocusedRecordChanged)) return;
  TvlCustomGridTableViewData* Data = ViewData();
  // An out-of-range index, such as -1 when nothing was focused, is passed to the handler as a
  // nullptr record.
  auto RecordAt = [Data](Integer I) { return Data->IsRecordIndexValid(I) ? Data->GetRecordByIndex(I) : nullptr; };
  FOnFocusedRecordChanged(this, RecordAt(APrevFocusedRecordIndex), RecordAt(AFocusedRecordIndex),
                          ANewItemRecordFocusingChanged);
}

void TvlCustomGridTableView::DoGetCellHeight(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                             TvlCustomGridCellViewInfo* ACellViewInfo, Integer& AHeight) {
  if (Assigned(FOnGetCellHeight)) FOnGetCellHeight(this, ARecord, AItem, ACellViewInfo, AHeight);
}

void TvlCustomGridTableView::DoGetDragDropText(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                               String& AText) {
  if (Assigned(FOnGetDragDropText)) FOnGetDragDropText(this, ARecord, AItem, AText);
}

void TvlCustomGridTableView::DoInitEdit(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit) {
  if (Assigned(FOnInitEdit)) FOnInitEdit(this, AItem, AEdit);
}

void TvlCustomGridTableView::DoInitEditValue(TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit, Variant& AValue) {
  if (Assigned(FOnInitEditValue)) FOnInitEditValue(this, AItem, AEdit, AValue);
}

void TvlCustomGridTableView::DoInitFilteringDateRanges(TvlCustomGridTableItem* AItem) {
  if (Assigned(FOnInitFilteringDateRanges)) FOnInitFilteringDateRanges(AItem, AItem->FilteringDateRanges());
}

void TvlCustomGridTableView::DoInitGroupingDateRanges(TvlCustomGridTableItem* AItem) {
  if (Assigned(FOnInitGroupingDateRanges)) FOnInitGroupingDateRanges(AItem, AItem->GroupingDateRanges());
}

// The notify events go through vlCallNotifyEvent, which is handed the event and the view.
void TvlCustomGridTableView::DoSelectionChanged() { vlCallNotifyEvent(FOnSelectionChanged, this); }

void TvlCustomGridTableView::DoTopRecordIndexChanged() { vlCallNotifyEvent(FOnTopRecordIndexChanged, this); }

// --- Drawing decisions --------------------------------------------------------------------------

Boolean TvlCustomGridTableView::DrawSelection() {
  // Selection is drawn while the control has focus, and otherwise only when HideSelection is off.
  return IsControlFocused() || !TableOptionsSelection()->HideSelection();
}

Boolean TvlCustomGridTableView::DrawRecordActive(TvlCustomGridRecord* ARecord) {
  return IsControlFocused() || (ARecord && ARecord->DragHighlighted());
}

Boolean TvlCustomGridTableView::DrawRecordFocused(TvlCustomGridRecord* ARecord) {
  return ARecord && ARecord->Focused() && Focused();
}

Boolean TvlCustomGridTableView::DrawRecordSelected(TvlCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  // A selected record is drawn selected when the view is focused or multi-select is on; a
  // drag-highlighted record is always drawn selected.
  return (ARecord->Selected() && (Focused() || TableOptionsSelection()->MultiSelect())) || ARecord->DragHighlighted();
}

Boolean TvlCustomGridTableView::DrawDataCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                     TvlCustomGridCellViewInfo* ACellViewInfo, Boolean AUseViewInfo) {
  // A cell that cannot be drawn selected, or a missing record, is never selected.
  if (ACellViewInfo && !ACellViewInfo->CanDrawSelected()) return false;
  if (!ARecord) return false;
  // With AUseViewInfo the record's computed state is used when it has view info; otherwise the
  // state is worked out from the record.
  const Boolean RecordSelected =
      AUseViewInfo && ARecord->ViewInfo() ? ARecord->ViewInfo()->Selected() : DrawRecordSelected(ARecord);
  if (!RecordSelected) return false;
  const Boolean CellSelected = (ACellViewInfo && ACellViewInfo->IsAlwaysSelected()) ||
                               IsCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
  return CellSelected && DrawSelection();
}

Boolean TvlCustomGridTableView::IsCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                               TvlCustomGridCellViewInfo* ACellViewInfo, Boolean AUseViewInfo) {
  // A record without focusable cells is selected as a whole, so each of its cells counts as
  // selected.
  if (!ARecord->HasCells() || !ARecord->CanFocusCells()) return true;
  const Boolean RecordFocused =
      AUseViewInfo && ARecord->ViewInfo() ? ARecord->ViewInfo()->Focused() : DrawRecordFocused(ARecord);
  const Boolean FocusedCell = RecordFocused && AItem && Controller()->FocusedItem() == AItem;
  // With inverted selection every cell but the focused one is highlighted.
  if (TableOptionsSelection()->InvertSelect()) return !FocusedCell;
  // The cell being edited is not drawn selected.
  if (ACellViewInfo && ACellViewInfo->IsEditing()) return false;
  // Otherwise only the focused cell is selected, or every cell when multi-select is on.
  return FocusedCell || TableOptionsSelection()->MultiSelect();
}

// --- Clipboard ----------------------------------------------------------------------------------

void TvlCustomGridTableView::GetVisibleItemsList(std::vector<TvlCustomGridTableItem*>& AList) {
  // Copies the visible list; the caller's vector is replaced.
  AList = FVisibleItems;
}

void TvlCustomGridTableView::GetItemsListForClipboard(std::vector<TvlCustomGridTableItem*>& AList) {
  // Descendants override this to choose the copied columns; FCopyToClipboardAll is set while it
  // runs.
  GetVisibleItemsList(AList);
}

namespace {

// Appends one cell text: a text holding a tab or a line break, or starting
// with a quote, goes in quotes (inner quotes doubled), so that it stays one
// cell where the text is pasted.
void AppendClipboardField(String& AText, const String& AField) {
  // Text with a tab or line break is quoted, with its inner quotes doubled: a two-line say "hi"
  // becomes "say ""hi""" across the break. Text with neither, such as a"b, is copied unchanged.
  if (AField.find_first_of(u"\t\r\n") == String::npos && !AField.starts_with(u'"')) {
    AText += AField;
    return;
  }
  AText += u'"';
  for (Char C : AField) {
    if (C == u'"') AText += u'"';
    AText += C;
  }
  AText += u'"';
}

// The clipboard's text block, written as the copy goes: the rows gather in
// a small text (kept in the cache) and move into the block, which is the
// one handed to the clipboard, so that a large copy touches its memory once
// instead of building a text and copying it into a second fresh block.
class TClipboardTextBlock {
 public:
  TClipboardTextBlock() = default;
  TClipboardTextBlock(const TClipboardTextBlock&) = delete;
  TClipboardTextBlock& operator=(const TClipboardTextBlock&) = delete;
  ~TClipboardTextBlock() {
    if (FHandle) {
      win::GlobalUnlock(FHandle);
      win::GlobalFree(FHandle);
    }
  }
  size_t Size() const { return FSize; }
  size_t Capacity() const { return FCapacity; }
  // Room for ACount characters and the terminating zero; false when the
  // memory cannot be had.
  bool Reserve(size_t ACount) {
    // Never shrinks: a block already big enough is kept.
    if (FHandle && ACount <= FCapacity) return true;
    // Refuses more than 2^30 characters, keeping the byte size well within range.
    if (ACount >= (size_t(1) << 30)) return false;
    // Allocates one more character for the closing zero that Release writes.
    win::HGLOBAL H = win::GlobalAlloc(win::GMEM_MOVEABLE, (ACount + 1) * sizeof(Char));
    if (!H) return false;
    auto* P = static_cast<Char*>(win::GlobalLock(H));
    // The text written so far moves into the new block before the old one is freed.
    if (FSize) std::copy(FText, FText + FSize, P);
    if (FHandle) {
      win::GlobalUnlock(FHandle);
      win::GlobalFree(FHandle);
    }
    FHandle = H;
    FText = P;
    FCapacity = ACount;
    return true;
  }
  bool Append(const String& AText) {
    const size_t Needed = FSize + AText.size();
    // Grows by half again: with capacity 1000 and 1100 needed, it reserves 1500. The first append,
    // with no block yet, reserves exactly what it needs.
    if (!FHandle || Needed > FCapacity)
      if (!Reserve(FHandle ? std::max(Needed, FCapacity + FCapacity / 2) : Needed)) return false;
    std::copy(AText.begin(), AText.end(), FText + FSize);
    FSize += AText.size();
    return true;
  }
  // Drops a closing line break.
  void TrimLineBreak() {
    // Only a final CR LF pair is dropped; a lone LF stays.
    if (FSize >= 2 && FText[FSize - 2] == u'\r' && FText[FSize - 1] == u'\n') FSize -= 2;
  }
  // The finished block (its text ends with a zero), no longer this object's.
  win::HGLOBAL Release() {
    // Makes sure a block exists even for empty text, which keeps room for the zero at
    // FText[FSize].
    if (!Reserve(FSize)) return nullptr;
    FText[FSize] = 0;
    win::GlobalUnlock(FHandle);
    // The handle is cleared so the destructor does not free the block handed out.
    return std::exchange(FHandle, nullptr);
  }

 private:
  win::HGLOBAL FHandle{};
  Char* FText{};
  size_t FSize{}, FCapacity{};
};

// The block of the copy under way (copies nest only through handlers,
// each restoring the one before).
thread_local TClipboardTextBlock* CopyBlock = nullptr;
// The rows gathered before they move into the block.
constexpr size_t kCopyChunk = 32768;

// Puts a finished block on the clipboard; it is freed when it cannot be.
void PutClipboardBlock(win::HGLOBAL H) {
  using namespace win;
  if (!H) return;
  // When the clipboard cannot be opened, the block is freed here.
  if (!OpenClipboard(nullptr)) {
    GlobalFree(H);
    return;
  }
  // The clipboard is closed on every path once it is open.
  Finally Close([] { CloseClipboard(); });
  EmptyClipboard();
  // On success the clipboard holds the block; on failure it is freed here.
  if (!SetClipboardData(CF_UNICODETEXT, H)) GlobalFree(H);
}

}  // namespace

// Called by ForEachRow for each copied row; it appends the row's cells, separated by tabs and
// ending in CR LF.
void TvlCustomGridTableView::CopyRowToClipboard(Integer, const TvlRowInfo& ARowInfo) {
  TvlCustomDataController* DC = DataController();
  const std::vector<TvlCustomGridTableItem*>& List = *FCopyToClipboardItems;
  // A group row writes its value up to the column of its level only.
  const Boolean IsGroupRow = ARowInfo.Level < DC->Groups()->GroupingItemCount();
  for (size_t I = 0; I < List.size(); ++I) {
    if (IsGroupRow && Integer(I) > ARowInfo.Level) break;
    if (I > 0) FCopyToClipboardStr += u'\t';
    AppendClipboardField(FCopyToClipboardStr, DC->GetRowDisplayText(ARowInfo, List[I]->Index()));
  }
  FCopyToClipboardStr += u"\r\n";
  TClipboardTextBlock* Block = CopyBlock;
  // Without a block the text stays in FCopyToClipboardStr.
  if (!Block) return;
  // A large copy takes its room from the length of its rows so far, instead
  // of growing step by step: twice the estimate after the first rows (pages
  // the text does not reach are never touched), a quarter more than a new
  // estimate should the rows grow longer still.
  constexpr Integer kSampleRows = 1024;
  ++FCopyToClipboardRowsDone;
  const size_t Written = Block->Size() + FCopyToClipboardStr.size();
  auto Estimate = [&](double AFactor) {
    // Average characters per row so far, times all rows, times the factor, plus 64: with 51,200
    // characters after 1024 rows and 100,000 rows, twice the estimate is 10,000,064 characters.
    const double E = double(Written) / FCopyToClipboardRowsDone * FCopyToClipboardRowCount * AFactor + 64;
    // An estimate of 2^29 characters or more falls back to the text written so far.
    return E < double(size_t(1) << 29) ? size_t(E) : Written;
  };
  if (FCopyToClipboardRowsDone == kSampleRows && FCopyToClipboardRowCount > kSampleRows)
    Block->Reserve(Estimate(2));
  // The gathered rows move into the block in chunks of about kCopyChunk characters, so the text
  // never holds more than one chunk.
  if (FCopyToClipboardStr.size() >= kCopyChunk) {
    // Only when the rows ran past the reservation and more rows remain is a new estimate reserved.
    if (Written > Block->Capacity() && FCopyToClipboardRowsDone < FCopyToClipboardRowCount)
      Block->Reserve(Estimate(1.25));
    // Failing to grow throws; the cleanup in CopyToClipboard then restores the state, and the
    // block frees its memory.
    if (!Block->Append(FCopyToClipboardStr)) throw std::bad_alloc();
    FCopyToClipboardStr.clear();
  }
}

void TvlCustomGridTableView::CopyToClipboard(Boolean ACopyAll) {
  std::vector<TvlCustomGridTableItem*> List;
  // Set only while the column list is chosen, so an override of GetItemsListForClipboard can tell
  // a full copy from a selection copy.
  FCopyToClipboardAll = ACopyAll;
  GetItemsListForClipboard(List);
  FCopyToClipboardAll = false;
  // CopyRowToClipboard reads the columns through this pointer to the local list; it is cleared
  // when the copy ends.
  FCopyToClipboardItems = &List;
  TClipboardTextBlock Block;
  // The outer copy's block is saved so a copy started by a handler restores it.
  TClipboardTextBlock* OuterBlock = std::exchange(CopyBlock, &Block);
  // Declared after Block, so it runs before the block is destroyed, even when an exception leaves.
  Finally Done([&] {
    CopyBlock = OuterBlock;
    FCopyToClipboardItems = nullptr;
    FCopyToClipboardStr = String();
  });
  FCopyToClipboardStr.clear();
  FCopyToClipboardStr.reserve(kCopyChunk + 1024);
  FCopyToClipboardRowsDone = 0;
  // The row count drives the size estimate: all rows for a full copy, otherwise the selected ones.
  FCopyToClipboardRowCount = ACopyAll ? DataController()->GetRowCount() : DataController()->GetSelectedCount();
  // An optional first line holds each column's alternate caption, quoted by the same rules as
  // cells.
  if (TableOptionsBehavior()->CopyCaptionsToClipboard()) {
    for (size_t I = 0; I < List.size(); ++I) {
      if (I > 0) FCopyToClipboardStr += u'\t';
      AppendClipboardField(FCopyToClipboardStr, List[I]->AlternateCaption());
    }
    FCopyToClipboardStr += u"\r\n";
  }
  {
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    // With ACopyAll false only the selected rows are walked.
    DataController()->ForEachRow(!ACopyAll,
                                 TvlDataControllerEachRowProc(this, &TvlCustomGridTableView::CopyRowToClipboard));
    // In grid mode the focused record is brought back into view after the rows are walked.
    if (DataController()->IsGridMode()) Controller()->MakeFocusedRecordVisible();
  }
  // Moves the last partial chunk into the block.
  if (!Block.Append(FCopyToClipboardStr)) throw std::bad_alloc();
  // The text ends without a closing line break.
  Block.TrimLineBreak();
  PutClipboardBlock(Block.Release());
}

void vlGridPutClipboardText(const String& AText) {
  TClipboardTextBlock Block;
  // Reserves the exact size first, so the text takes one allocation; if the memory cannot be had,
  // nothing reaches the clipboard.
  if (Block.Reserve(AText.size()) && Block.Append(AText)) PutClipboardBlock(Block.Release());
}

// --- Other operations ---------------------------------------------------------------------------

void TvlCustomGridTableView::ApplyBestFit(TvlCustomGridTableItem* AItem, Boolean ACheckSizingAbility,
                                          Boolean AFireEvents) {
  // With an item only that item is fitted; with nullptr every visible item is fitted inside one
  // update.
  if (AItem) {
    AItem->ApplyBestFit(ACheckSizingAbility, AFireEvents);
    return;
  }
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Walks a copy because best-fit handlers may change the items; items that have left are skipped.
  for (TvlCustomGridTableItem* Item : std::vector<TvlCustomGridTableItem*>(FVisibleItems))
    if (IndexOfItem(Item) >= 0) Item->ApplyBestFit(ACheckSizingAbility, AFireEvents);
}

TvlCustomGridRecord* TvlCustomGridTableView::MasterGridRecord() {
  auto* Master = dynamic_cast<TvlCustomGridTableView*>(MasterGridView());
  const Integer Index = MasterGridRecordIndex();
  // nullptr when the master is not a table view, no master record is set (-1), or the index is out
  // of range.
  if (!Master || Index == -1 || !Master->ViewData()->IsRecordIndexValid(Index)) return nullptr;
  return Master->ViewData()->GetRecordByIndex(Index);
}

void TvlCustomGridTableView::MakeMasterGridRecordVisible() {
  // Only a detail view does this, and not while FDontMakeMasterRecordVisible is set.
  if (!IsDetail() || FDontMakeMasterRecordVisible) return;
  if (TvlCustomGridRecord* Record = MasterGridRecord()) Record->MakeVisible();
}

Boolean TvlCustomGridTableView::CanOffset(Integer ARecordCountDelta) {
  // Scrolling by offset is refused while the grid's updates are locked or the view is hidden, and
  // otherwise left to the view info.
  return !(Grid() && Grid()->UpdateLocked()) && Visible() && ViewInfo()->CanOffsetView(ARecordCountDelta);
}

// The entering records' layout runs handlers (heights, properties, texts)
// that may free a column or the grid: the view is in use meanwhile.
void TvlCustomGridTableView::Offset(Integer ARecordCountDelta, Integer ADeltaX, Integer ADeltaY) {
  TvlGridUse Use(this);
  {
    // The previous state is restored afterwards, so nested offsets keep the outer one's state.
    const Boolean Was = IsOffsetting();
    SetOffsetting(true);
    Finally done([&] { SetOffsetting(Was); });
    ViewInfo()->DoOffset(ARecordCountDelta, ADeltaX, ADeltaY);
  }
  // If a handler freed the view, the painter is left alone.
  if (IsDestroying()) return;
  static_cast<TvlCustomGridTablePainter*>(Painter())
      ->DoOffset(ARecordCountDelta ? ViewInfo()->RecordsViewInfo()->ItemsOffset() : 0, ADeltaX, ADeltaY);
}

Boolean TvlCustomGridTableView::IsEqualHeightRecords() {
  // Records share one height unless data-driven record heights are on.
  return !ViewInfo()->RecordsViewInfo()->AutoDataRecordHeight();
}

Boolean TvlCustomGridTableView::IsRecordHeightDependsOnData() {
  TvlCustomGridRecordsViewInfo* Records = ViewInfo()->RecordsViewInfo();
  // Record heights depend on data when either auto height is on or an item has a height rule.
  return Records->AutoRecordHeight() || Records->AutoDataRecordHeight() || Records->HasItemHeightRule();
}

Boolean TvlCustomGridTableView::IsRecordHeightDependsOnFocus() {
  // Height follows focus only when heights follow data and edit buttons show just for the focused
  // record.
  return ViewInfo()->RecordsViewInfo()->AutoDataRecordHeight() &&
         TableOptionsView()->ShowEditButtons() == gsebForFocusedRecord;
}

Boolean TvlCustomGridTableView::ShowEditButtonsForFocusedRecordOnly() { return IsRecordHeightDependsOnFocus(); }

// Returns the first visible child level, or -1 when there is no level or no visible child.
Integer TvlCustomGridTableView::GetDefaultActiveDetailIndex() {
  TvlGridLevel* L = Level();
  if (!L) return -1;
  for (Integer I = 0; I < L->Count(); ++I)
    if (L->Items(I)->Visible()) return I;
  return -1;
}

void TvlCustomGridTableView::FocusEdit(Integer AItemIndex, Boolean& ADone) {
  TvlCustomGridTableItem* Item = Items(AItemIndex);
  // Keeps the item in memory while the editor starts.
  TDispatchHold Hold(Item);  // the editor's handlers may free the item
  Item->SetEditing(true);
  // Done only when the item still exists and is actually editing.
  ADone = !Item->IsDestroying() && Item->Editing();
}

void TvlCustomGridTableView::UpdateRecord() { Controller()->UpdateRecord(); }

TvlGridItemDataBindingClass TvlCustomGridTableView::GetDataBindingClass() {
  // nullptr when the data controller does not provide the grid data services.
  auto* Services = dynamic_cast<IvlGridDataServices*>(DataController());
  return Services ? ClassAs<TvlGridItemDataBinding>(Services->GetDataBindingClass()) : nullptr;
}

Boolean TvlCustomGridTableView::GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) {
  return Items(AItemIndex)->GetSortByDisplayText(ASortByDisplayText);
}

TvlDataEditValueSource TvlCustomGridTableView::GetItemValueSource(Integer AItemIndex) {
  TvlCustomEditProperties* P = Items(AItemIndex)->GetProperties();
  // An item without edit properties gives its value as text.
  return P ? static_cast<TvlDataEditValueSource>(P->GetEditValueSource(false)) : evsText;
}

void TvlCustomGridTableView::GetRecordContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                                    TvlViewParams& AParams) {
  Styles()->GetRecordContentParams(ARecord, AItem, AParams);
}

// --- Navigator ----------------------------------------------------------------------------------

void TvlCustomGridTableView::NavigatorButtonClick(Integer AIndex) {
  // A handler run by a step may free the view (or its grid): the view stays
  // until the button's work is done, and a freed view takes no further step.
  TDispatchHold Hold(this);
  TvlCustomGridTableController* C = Controller();
  TvlCustomDataController* DC = DataController();
  switch (AIndex) {
    case NBDI_FIRST: C->GoToFirst(true); break;
    case NBDI_PRIORPAGE: C->FocusPrevPage(true); break;
    case NBDI_PRIOR: C->GoToPrev(false, true); break;
    // Next must not append a new record at the end, so appending is turned off for this step and
    // restored afterwards, even on an exception.
    case NBDI_NEXT: {
      const Boolean Allow = C->AllowAppendRecord();
      C->SetAllowAppendRecord(false);
      Finally Back([&] { C->SetAllowAppendRecord(Allow); });
      C->GoToNext(false, true);
      break;
    }
    case NBDI_NEXTPAGE: C->FocusNextPage(true); break;
    case NBDI_LAST: C->GoToLast(false, true); break;
    case NBDI_INSERT: C->CreateNewRecord(false); break;
    case NBDI_APPEND: C->CreateNewRecord(true); break;
    case NBDI_DELETE: C->DeleteSelection(); break;
    case NBDI_EDIT: {
      DC->Edit();
      // Editing starts only once the data controller is editing and the view still exists.
      if (IsDestroying()) break;
      if (TvlCustomGridTableItem* Item = C->FocusedItem()) Item->SetEditing(true);
      break;
    }
    case NBDI_POST:
      // The editor's value is written into the record before the post.
      C->UpdateRecord();
      if (!IsDestroying()) DC->Post();
      break;
    case NBDI_CANCEL: DC->Cancel(); break;
    case NBDI_REFRESH: DC->Refresh(); break;
    case NBDI_SAVEBOOKMARK: DC->SaveBookmark(); break;
    case NBDI_GOTOBOOKMARK: DC->GotoBookmark(); break;
    case NBDI_FILTER: FFiltering->RunCustomizeDialog(nullptr); break;
    default: break;
  }
}

void TvlCustomGridTableView::RefreshNavigators() {
  ViewInfo()->RefreshNavigators();
  // The view's own notifier is refreshed first.
  if (FNavigatorNotifier) FNavigatorNotifier->RefreshNavigatorButtons();
  // The grid-wide notifier is refreshed only while this view has focus.
  if (Focused())
    if (TvlCustomGrid* G = Grid())
      if (G->NavigatorNotifier()) G->NavigatorNotifier()->RefreshNavigatorButtons();
}

// These methods answer the navigator's questions about which actions are allowed.
Boolean TvlCustomGridTableView::IsAppendAllowed() { return Controller()->CanAppendRecord(true); }
Boolean TvlCustomGridTableView::IsDeleteAllowed() { return Controller()->CanDeleteRecord(true); }
Boolean TvlCustomGridTableView::IsEditAllowed() { return Controller()->CanEdit(); }
Boolean TvlCustomGridTableView::IsInsertAllowed() { return Controller()->CanInsertRecord(true); }
Boolean TvlCustomGridTableView::IsDataActive() { return DataController()->Active(); }
Boolean TvlCustomGridTableView::IsAtFirstRecord() {
  // False when the data controller lacks the data services; the same holds for IsAtLastRecord.
  auto* Services = dynamic_cast<IvlGridDataServices*>(DataController());
  return Services && Services->IsNavigatorAtStart();
}
Boolean TvlCustomGridTableView::IsAtLastRecord() {
  auto* Services = dynamic_cast<IvlGridDataServices*>(DataController());
  return Services && Services->IsNavigatorAtEnd();
}
Boolean TvlCustomGridTableView::HasSavedBookmark() { return DataController()->IsBookmarkAvailable(); }
Boolean TvlCustomGridTableView::IsInEditState() { return DataController()->IsEditing(); }
void TvlCustomGridTableView::DropSavedBookmark() { DataController()->ClearBookmark(); }

// --- Filter control -----------------------------------------------------------------------------

void TvlCustomGridTableView::ItemCaption(Integer AIndex, String& ACaption) {
  // The filter-control methods take positions in the filterable-item list, not item indexes.
  ACaption = DataController()->GetFilterItemFieldCaption(FilterableItems(AIndex));
}

TvlFilterCriteria* TvlCustomGridTableView::FilterCriteria() { return DataController()->Filter(); }

TObject* TvlCustomGridTableView::ItemLink(Integer AIndex) { return FilterableItems(AIndex); }

Integer TvlCustomGridTableView::ItemLinkID(Integer AIndex) { return FilterableItems(AIndex)->ID(); }

void TvlCustomGridTableView::ItemLinkName(Integer AIndex, String& AName) { AName = FilterableItems(AIndex)->Name(); }

void TvlCustomGridTableView::ItemFieldName(Integer AIndex, String& AName) {
  TvlCustomGridTableItem* Item = FilterableItems(AIndex);
  // An item without a data binding has an empty filter field name.
  AName = Item->DataBinding() ? Item->DataBinding()->FilterFieldName() : String();
}

TvlCustomEditProperties* TvlCustomGridTableView::ItemProperties(Integer AIndex) {
  return FilterableItems(AIndex)->GetProperties();
}

TvlValueTypeClass TvlCustomGridTableView::ItemValueType(Integer AIndex) {
  TvlCustomGridTableItem* Item = FilterableItems(AIndex);
  // An item without a data binding has no value type (nullptr).
  return Item->DataBinding() ? Item->DataBinding()->ValueTypeClass() : nullptr;
}

// --- Stored layouts -----------------------------------------------------------------------------

namespace {

const char16_t* const kFilterActive = u"FilterActive";
const char16_t* const kFilter = u"Filter";
// Stored MRU filters are named by this prefix followed by their decimal index.
const char16_t* const kFilterMRUItem = u"FilterMRUItem";

// Returns the digit's value for 0-9, A-F and a-f, and -1 for anything else.
Integer HexValue(Char C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return -1;
}

// The criteria stream of a stored text; nil for a text that restores nothing.
std::unique_ptr<TMemoryStream, void (*)(TMemoryStream*)> HexTextToStream(const String& AText) {
  std::unique_ptr<TMemoryStream, void (*)(TMemoryStream*)> Stream(nullptr, [](TMemoryStream* S) { Free(S); });
  // The first four characters are taken as a prefix and skipped unchecked; a text of 5 or fewer
  // characters, including an empty one, restores nothing.
  if (AText.size() <= 5) return Stream;
  const size_t Digits = AText.size() - 4;
  // The digits must pair into bytes: with 7 characters there are 3 digits, which is odd and
  // throws.
  if (Digits % 2 != 0)
    throw EPropertyConvertError(u"Invalid stored filter: " + IntToStr(Integer(Digits)) +
                                u" hexadecimal digits, not a whole number of bytes");
  AnsiString Bytes(Digits / 2, '\0');
  for (size_t I = 0; I < Bytes.size(); ++I) {
    const Integer Hi = HexValue(AText[4 + 2 * I]), Lo = HexValue(AText[5 + 2 * I]);
    // The error names the bad pair and its 1-based digit position: the pair 0G in Hex:0G is
    // reported at digit 1.
    if (Hi < 0 || Lo < 0)
      throw EPropertyConvertError(u"Invalid stored filter: '" + AText.substr(4 + 2 * I, 2) +
                                  u"' at digit " + IntToStr(Integer(2 * I + 1)) + u" is not hexadecimal");
    Bytes[I] = static_cast<AnsiChar>((Hi << 4) | Lo);
  }
  Stream.reset(New<TMemoryStream>());
  Stream->WriteBuffer(Bytes.data(), Integer(Bytes.size()));
  // Rewound so the reader starts at the first byte.
  Stream->SetPosition(0);
  return Stream;
}

}  // namespace

String vlGridFilterToHexText(TvlDataFilterCriteria* AFilter) {
  TMemoryStream* Stream = New<TMemoryStream>();
  Finally FreeStream([&] { Free(Stream); });
  AFilter->WriteData(Stream);
  const Integer Size = Integer(Stream->Size());
  // An empty filter stores an empty text, which HexTextToStream turns back into nothing.
  if (Size == 0) return String();
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  String Result(4 + 2 * size_t(Size), u'0');
  Result.replace(0, 4, u"Hex:");
  const auto* P = static_cast<const uint8_t*>(Stream->Memory());
  for (Integer I = 0; I < Size; ++I) {
    // Two uppercase digits per byte, high half first: byte 0xA7 becomes A7.
    Result[4 + 2 * size_t(I)] = kDigits[P[I] >> 4];
    Result[5 + 2 * size_t(I)] = kDigits[P[I] & 15];
  }
  return Result;
}

void vlGridReadFilterHexText(const String& AText, TvlDataFilterCriteria* AFilter) {
  auto Stream = HexTextToStream(AText);
  if (!Stream) return;
  // Read into a copy first: a stream that does not read changes nothing.
  using TCreate = void (TvlDataFilterCriteria::*)(IvlDataController*);
  TvlDataFilterCriteria* Copy = CreateFrom<TvlDataFilterCriteria>(
      AFilter->ClassType(), static_cast<TCreate>(&TvlDataFilterCriteria::Create), AFilter->DataController());
  Finally FreeCopy([&] { Free(Copy); });
  try {
    Copy->ReadData(Stream.get());
  } catch (const EReadError& E) {
    throw EPropertyConvertError(u"Invalid stored filter: " + E.Message());
  }
  // The read conditions replace the filter's own.
  AFilter->AssignItems(Copy, false);
}

Boolean TvlCustomGridTableView::GetStoredProperties(TStrings* AProperties) {
  // Filter entries are stored only when the storage options include the filter.
  if (StorageOptions().Contains(gsoUseFilter)) {
    AProperties->Add(kFilterActive);
    AProperties->Add(kFilter);
    if (FFiltering->MRUItemsList())
      for (Integer I = FFiltering->MRUItems()->Count() - 1; I >= 0; --I)
        AProperties->Add(kFilterMRUItem + IntToStr(I));
  }
  return inherited::GetStoredProperties(AProperties);
}

Variant TvlCustomGridTableView::GetStoredPropertyValue(const String& AName) {
  if (StorageOptions().Contains(gsoUseFilter)) {
    TvlDataFilterCriteria* Filter = DataController()->Filter();
    if (AName == kFilterActive) return Variant(Filter->Active());
    if (AName == kFilter) return Variant(vlGridFilterToHexText(Filter));
    if (AName.starts_with(kFilterMRUItem)) {
      Integer Index = -1;
      // The 13 characters of the prefix are skipped: FilterMRUItem2 gives index 2. An unparsable
      // or out-of-range index gives an empty variant.
      if (TryStrToInt(AName.substr(13), Index) && Index >= 0 && Index < FFiltering->MRUItems()->Count())
        return Variant(vlGridFilterToHexText(FFiltering->MRUItems()->FilterItems(Index)->Filter));
      return Variant();
    }
  }
  return inherited::GetStoredPropertyValue(AName);
}

void TvlCustomGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (StorageOptions().Contains(gsoUseFilter)) {
    TvlDataFilterCriteria* Filter = DataController()->Filter();
    if (AName == kFilterActive) {
      // The stored value is read as text and then turned into a boolean.
      Filter->SetActive(vlTextToBoolean(VarToStr(AValue)));
      return;
    }
    if (AName == kFilter) {
      vlGridReadFilterHexText(VarToStr(AValue), Filter);
      return;
    }
    if (AName.starts_with(kFilterMRUItem)) {
      const String Text = VarToStr(AValue);
      auto Stream = HexTextToStream(Text);  // refuses a bad text before anything is made
      // A text too short to hold a filter adds no MRU entry.
      if (!Stream) return;
      TvlDataFilterCriteria* MRUFilter = DataController()->CreateFilter();
      Finally FreeFilter([&] { Free(MRUFilter); });
      // Reads into a new filter that is freed afterwards; the MRU list is handed it by
      // AddFilterToMRUItems.
      vlGridReadFilterHexText(Text, MRUFilter);
      FFiltering->AddFilterToMRUItems(MRUFilter);
      return;
    }
  }
  inherited::SetStoredPropertyValue(AName, AValue);
}

void TvlCustomGridTableView::GetStoredChildren(TStringList* AChildren) {
  // Each item is stored under its stored object name, the same form FindItemByObjectName resolves.
  for (TvlCustomGridTableItem* Item : FItems) AChildren->AddObject(Item->GetStoredObjectName(), Item);
}

TObject* TvlCustomGridTableView::CreateStoredObject(const String& AObjectName, const String& AClassName) {
  // Only the exact item class name makes an item; the object name is not used here, and the new
  // item gets a fresh ID from CreateItem.
  if (TClassOf<TvlCustomGridTableItem> C = GetItemClass(); C && AClassName == C->ClassName()) {
    TvlCustomGridTableItem* Item = CreateItem();
    return Item;
  }
  return inherited::CreateStoredObject(AObjectName, AClassName);
}

