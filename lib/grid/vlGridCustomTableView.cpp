/*
 * Keeps a record view's items in an ordered vector, giving each one an index, a visible index and
 * an ID that grows with every add, and mirrors each add and remove into the view's data
 * controller. Date-time handling and customize options are created after the inherited options and
 * freed before them. Item indexes read during a restore are queued and applied in AfterRestoring.
 * The table view info owns a records view info of an overridable class, and each record view info
 * links to its record in both directions. Filter value lists turn a chosen drop-down entry into a
 * change to the item binding's criteria and can record the entry as recently used.
 */
#include "lib/grid/vlGridCustomTableView.h"

#include <algorithm>

#include "lib/foundation/vlVariants.h"
#include "lib/grid/vlGridBackgroundBitmaps.h"
#include "lib/grid/vlGridDataController.h"
#include "lib/grid/vlGridItemDataBinding.h"
#include "lib/grid/vlGridLevel.h"
#include "lib/grid/vlGridTableItem.h"
#include "lib/grid/vlGridTableItemOptions.h"
#include "lib/grid/vlGridTableOptions.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlCustomGridRecordViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridRecordsViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewInfo)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableView, P) {
  using V = TvlCustomGridTableView;
  P.Property(u"DataController", &V::DataController, &V::SetDataController);
}
CL_IMPLEMENT_CLASS(TvlGridFilterMRUValueItem)
CL_IMPLEMENT_CLASS(TvlGridFilterMRUValueItems)
CL_IMPLEMENT_CLASS(TvlGridFilterValueList)

namespace {

// Form files name the items' data binding class.
void Startup() { RegisterClasses({ClassOf<TvlGridItemDataBinding>()}); }
void Shutdown() { UnRegisterClasses({ClassOf<TvlGridItemDataBinding>()}); }

}  // namespace

// Runs Startup and Shutdown as this unit's initialization and finalization steps, so the binding
// class is registered only while the unit is loaded.
CL_UNIT_STEPS(vlGridCustomTableView, &Startup, &Shutdown);

// --- View infos ---------------------------------------------------------------------------------

void TvlCustomGridTableViewInfo::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // The class comes from a virtual so descendants can supply their own records view info; this
  // object owns it and frees it in Destroy before the inherited teardown.
  FRecordsViewInfo = CreateFrom(GetRecordsViewInfoClass());
}

void TvlCustomGridTableViewInfo::Destroy() {
  FreeAndNil(FRecordsViewInfo);
  inherited::Destroy();
}

void TvlCustomGridRecordViewInfo::Destroy() {
  // Unlinks the record so it no longer points at this view info once it is freed.
  if (FGridRecord) FGridRecord->SetViewInfo(nullptr);
  inherited::Destroy();
}

void TvlCustomGridRecordViewInfo::SetGridRecord(TvlCustomGridRecord* Value) {
  // A same-record check skips the unlink and relink, which would briefly leave Value without a
  // view info.
  if (FGridRecord == Value) return;
  // The old record is unlinked before the new one links, so the old record no longer points here.
  if (FGridRecord) FGridRecord->SetViewInfo(nullptr);
  FGridRecord = Value;
  if (Value) Value->SetViewInfo(this);
}

// --- The view -----------------------------------------------------------------------------------

void TvlCustomGridTableView::Initialize() {
  inherited::Initialize();
  FFilteringItemMRUItemsList = true;
  // The recently used filter list holds 5 entries by default.
  FFilteringItemMRUItemsListCount = 5;
  FFilteringItemPopupMultiSelect = true;
}

void TvlCustomGridTableView::Destroy() {
  while (!FItems.empty()) RemoveItem(FItems.back());
  inherited::Destroy();
}

void TvlCustomGridTableView::SetDataController(TvlCustomDataController* Value) {
  // Value is passed to Assign on the view's own controller and is not stored, so the view keeps
  // the same controller object.
  DataController()->Assign(Value);
}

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
TvlCustomGridOptionsClass TvlCustomGridTableView::GetDateTimeHandlingClass() {
  return ClassOf<TvlCustomGridTableDateTimeHandling>();
}
TvlCustomGridOptionsClass TvlCustomGridTableView::GetOptionsCustomizeClass() {
  return ClassOf<TvlCustomGridTableOptionsCustomize>();
}

void TvlCustomGridTableView::CreateOptions() {
  inherited::CreateOptions();
  // Both objects are created with this view as owner; DestroyOptions frees them in reverse order
  // before the inherited options go.
  FDateTimeHandling = static_cast<TvlCustomGridTableDateTimeHandling*>(
      CreateFrom(GetDateTimeHandlingClass(), &TvlCustomGridOptions::Create, this));
  FOptionsCustomize = static_cast<TvlCustomGridTableOptionsCustomize*>(
      CreateFrom(GetOptionsCustomizeClass(), &TvlCustomGridOptions::Create, this));
}

void TvlCustomGridTableView::DestroyOptions() {
  FreeAndNil(FOptionsCustomize);
  FreeAndNil(FDateTimeHandling);
  inherited::DestroyOptions();
}

TvlCustomGridTableOptionsBehavior* TvlCustomGridTableView::TableOptionsBehavior() const {
  // The cast relies on GetOptionsBehaviorClass returning the table class or a descendant, and the
  // three getters below rely on their class getters the same way.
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

void TvlCustomGridTableView::AddItem(TvlCustomGridTableItem* AItem) {
  // Adding an item that is already in this view does nothing; an item in another view leaves that
  // view first.
  if (AItem->GridView() == this) return;
  if (AItem->GridView()) AItem->GridView()->RemoveItem(AItem);
  FItems.push_back(AItem);
  // The new item is last, so its index is the count minus one: after a fourth item is pushed, its
  // index is 3.
  AItem->SetIndexQuietly(ItemCount() - 1);
  // IDs only grow, so a removed item's ID is never handed out again by this view.
  AItem->SetID(FNextItemID++);
  DataController()->AddItem(AItem);
  TDispatchHold Hold(AItem);  // the date-range handlers may free the item as it joins
  AItem->SetGridView(this);
  if (AItem->IsDestroying()) return;  // it leaves the view when the hold lets go
  // A new item shows; a form file stores only a hidden item's Visible.
  AItem->SetVisible(true);
  // Recomputes every index and visible index now that the new item is shown.
  UpdateItemIndexes();
}

void TvlCustomGridTableView::RemoveItem(TvlCustomGridTableItem* AItem) {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  if (It == FItems.end()) return;
  // Every controller reference to the item is cleared before it leaves, so none of them keeps
  // pointing at it.
  if (Controller()) {
    if (Controller()->EditingItem() == AItem) Controller()->SetEditingItem(nullptr);
    if (Controller()->FocusedItem() == AItem) Controller()->SetFocusedItem(nullptr);
    if (Controller()->IncSearchingItem() == AItem) Controller()->CancelIncSearching();
    if (Controller()->ForcingWidthItem() == AItem) Controller()->SetForcingWidthItem(nullptr);
  }
  // The data controller drops the item's field before the list changes; afterwards both the view
  // and the data controller renumber.
  DataController()->RemoveItem(AItem);
  FItems.erase(It);
  AItem->SetGridView(nullptr);
  // An index of -1 marks an item outside any view, and ChangeItemIndex ignores such items.
  AItem->SetIndexQuietly(-1);
  UpdateItemIndexes();
  DataController()->UpdateItemIndexes();
}

void TvlCustomGridTableView::UpdateItemIndexes() {
  // Visible indexes count only shown items: for items hidden, shown, shown, hidden, the indexes
  // are 0 to 3 and the visible indexes are -1, 0, 1, -1.
  Integer Visible = 0;
  for (Integer I = 0; I < ItemCount(); ++I) {
    FItems[size_t(I)]->SetIndexQuietly(I);
    FItems[size_t(I)]->SetVisibleIndex(FItems[size_t(I)]->Visible() ? Visible++ : -1);
  }
}

void TvlCustomGridTableView::AddItemRestoredIndex(TvlCustomGridTableItem* AItem, Integer AIndex) {
  // Only queued here; AfterRestoring applies the indexes once the restore is over.
  FRestoredIndexes.emplace_back(AItem, AIndex);
}

void TvlCustomGridTableView::AfterRestoring() {
  inherited::AfterRestoring();
  // The pairs are moved out and the list is cleared, so each pair is applied once and the next
  // restore starts with an empty list; pairs whose item has left the view are skipped.
  auto Pairs = std::move(FRestoredIndexes);
  FRestoredIndexes.clear();
  for (auto& [Item, Index] : Pairs)
    if (IndexOfItem(Item) >= 0) ChangeItemIndex(Item, Index);
}

Integer TvlCustomGridTableView::VisibleItemCount() {
  Integer N = 0;
  for (TvlCustomGridTableItem* Item : FItems)
    if (Item->Visible()) ++N;
  return N;
}

void TvlCustomGridTableView::ChangeItemIndex(TvlCustomGridTableItem* AItem, Integer ANewIndex) {
  // The target is clamped to the list, so 9 in a five-item view becomes 4 and -2 becomes 0.
  ANewIndex = std::clamp(ANewIndex, 0, ItemCount() - 1);
  const Integer Old = AItem->Index();
  if (Old < 0 || Old == ANewIndex) return;
  // The item is erased and then inserted at the target index, so moving index 1 to index 3 turns
  // A,B,C,D,E into A,C,D,B,E.
  FItems.erase(FItems.begin() + Old);
  FItems.insert(FItems.begin() + ANewIndex, AItem);
  UpdateItemIndexes();
  Changed(vcSize);
}

void TvlCustomGridTableView::ItemVisibilityChanging(TvlCustomGridTableItem*) {
  // Every item saves its visibility first so ItemVisibilityChanged can tell which items actually
  // changed, not only the one that was set.
  for (TvlCustomGridTableItem* Item : FItems) Item->SaveVisible();
}

void TvlCustomGridTableView::ItemVisibilityChanged(TvlCustomGridTableItem*) {
  UpdateItemIndexes();
  // The loop runs over a copy, so a toggled handler that changes the item list cannot break the
  // iteration; only items whose actual visibility differs from the saved value are reported.
  for (TvlCustomGridTableItem* Item : std::vector<TvlCustomGridTableItem*>(FItems))
    if (Item->SavedVisible() != Item->ActuallyVisible()) ItemVisibilityToggled(Item, Item->ActuallyVisible());
}

// Item property changes are ignored for as long as the data controller reports that data is
// loading.
Boolean TvlCustomGridTableView::IgnoresPropertiesChanges() { return DataController()->IsDataLoading(); }

void TvlCustomGridTableView::DoCanFocusRecord(TvlCustomGridRecord* ARecord, Boolean& AAllow) {
  // With no handler assigned, AAllow keeps the value the caller passed in.
  if (Assigned(FOnCanFocusRecord)) FOnCanFocusRecord(this, ARecord, AAllow);
}

Integer TvlCustomGridTableView::IndexOfItem(TvlCustomGridTableItem* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

Boolean TvlCustomGridTableView::IsItemVisible(TvlCustomGridTableItem* AItem) { return AItem->Visible(); }

Boolean TvlCustomGridTableView::GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) {
  return Items(AItemIndex)->GetSortByDisplayText(ASortByDisplayText);
}

Integer TvlCustomGridTableView::GetDefaultActiveDetailIndex() {
  TvlGridLevel* L = Level();
  // With no level there is no detail; otherwise the result is the index of the first visible child
  // level, so 1 when child 0 is hidden and child 1 is shown.
  if (!L) return -1;
  for (Integer I = 0; I < L->Count(); ++I)
    if (L->Items(I)->Visible()) return I;
  return -1;
}

void TvlCustomGridTableView::ItemValueTypeClassChanged(Integer AItemIndex) {
  Items(AItemIndex)->ValueTypeClassChanged();
}

void TvlCustomGridTableView::FocusEdit(Integer AItemIndex, Boolean& ADone) {
  TvlCustomGridTableItem* Item = Items(AItemIndex);
  TDispatchHold Hold(Item);  // the editor's handlers may free the item
  Item->SetEditing(true);
  // Editing counts as started only if the item survived the editor's handlers and is still in
  // editing mode.
  ADone = !Item->IsDestroying() && Item->Editing();
}

void TvlCustomGridTableView::UpdateRecord() { Controller()->UpdateRecord(); }

TvlGridItemDataBindingClass TvlCustomGridTableView::GetItemDataBindingClass() {
  // The dynamic_cast tests whether the data controller offers grid data services; if it does, the
  // class it names is narrowed to the binding class.
  auto* Services = dynamic_cast<IvlGridDataServices*>(DataController());
  return Services ? ClassAs<TvlGridItemDataBinding>(Services->GetDataBindingClass()) : nullptr;
}

// --- Filter values ------------------------------------------------------------------------------

Boolean TvlGridFilterMRUValueItem::Equals(TvlMRUItem* AItem) {
  auto* Other = static_cast<TvlGridFilterMRUValueItem*>(AItem);
  // Two MRU entries are equal when their values compare equal, whatever their display texts; the
  // cast assumes the other entry is also a filter MRU value item.
  return vlCompareVariants(Value, Other->Value) == 0;
}

void TvlGridFilterMRUValueItems::Add(const Variant& AValue, const String& ADisplayText) {
  TvlGridFilterMRUValueItem* Item = New<TvlGridFilterMRUValueItem>();
  Item->Value = AValue;
  Item->DisplayText = ADisplayText;
  TvlMRUItems::Add(Item);
}

void TvlGridFilterMRUValueItems::AddItemsTo(TvlDataFilterValueList* AValueList) {
  for (Integer I = 0; I < Count(); ++I) {
    auto* Item = static_cast<TvlGridFilterMRUValueItem*>(Items(I));
    // Entries are added in this list's order, each one with the fviMRU kind.
    AValueList->Add(fviMRU, Item->Value, Item->DisplayText, false);
  }
}

void TvlGridFilterValueList::Load(TvlCustomGridTableItem* AItem, Boolean AInitSortByDisplayText,
                                  Boolean AUseFilteredValues) {
  // Loads by the item's index in its view, using the index-based Load of the base list.
  Load(AItem->Index(), AInitSortByDisplayText, AUseFilteredValues);
}

void TvlGridFilterValueList::ApplyFilter(TvlCustomGridTableItem* AItem, Integer AIndex,
                                         TvlFilterCriteriaItemList* AFilterList, Boolean AReplaceExistent,
                                         Boolean AAddToMRUItemsList) {
  TvlGridItemDataBinding* Binding = AItem->DataBinding();
  TvlDataFilterCriteria* Filter = Binding->Filter();
  // Batches the criteria changes; the Finally guard ends the update even if a step throws.
  Filter->BeginUpdate();
  Finally End([&] { Filter->EndUpdate(); });
  const TvlFilterValueItem E = Items(AIndex);
  switch (E.Kind) {
    case fviAll:
      // The All entry switches the item's filtering off.
      Binding->SetFiltered(false);
      break;
    case fviBlanks:
      // The Blanks and NonBlanks entries filter on equality or inequality with the entry's value
      // and show the text "blank".
      Binding->AddToFilter(AFilterList, foEqual, E.Value, u"blank", AReplaceExistent);
      break;
    case fviNonBlanks:
      Binding->AddToFilter(AFilterList, foNotEqual, E.Value, u"blank", AReplaceExistent);
      break;
    case fviValue:
    case fviMRU:
      Binding->AddToFilter(AFilterList, foEqual, E.Value, E.DisplayText, AReplaceExistent);
      // Only value and MRU entries are recorded as recently used, and only when the caller asks
      // for it.
      if (AAddToMRUItemsList) Binding->FilterMRUValueItems()->Add(E.Value, E.DisplayText);
      break;
    // Any other entry kind leaves the filter unchanged.
    default:
      break;
  }
}
