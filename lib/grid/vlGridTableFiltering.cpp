/*
 * Holds a record view's filter-box settings and its list of remembered filters. Each setter clamps
 * or compares its value and reports a change kind only when the value really changes.
 * AddFilterToMRUItems copies a filter into a new item that owns the copy, then rebuilds the
 * visible subset. The visible subset leaves out every item whose serialized filter matches the
 * view's current filter. When the visible count moves to or from zero, the owning filtering object
 * reports a size change so the list can appear or vanish.
 */
#include "lib/grid/vlGridTableFiltering.h"

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/grid/vlGridCustomTableView.h"
#include "lib/grid/vlGridItemDataBinding.h"
#include "lib/grid/vlGridTableItem.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"

// Publishes the two filter-box settings under these names, read and written through the getters
// and setters below.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridFilterBox, P) {
  using F = TvlGridFilterBox;
  P.Property(u"CustomizeDialog", &F::CustomizeDialog, &F::SetCustomizeDialog);
  P.Property(u"MRUItemsListDropDownCount", &F::MRUItemsListDropDownCount, &F::SetMRUItemsListDropDownCount);
}
CL_IMPLEMENT_CLASS(TvlGridFilterMRUItem)
CL_IMPLEMENT_CLASS(TvlGridFilterMRUItems)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableFiltering, P) {
  using F = TvlCustomGridTableFiltering;
  P.Property(u"MRUItemsList", &F::MRUItemsList, &F::SetMRUItemsList);
  P.Property(u"MRUItemsListCount", &F::MRUItemsListCount, &F::SetMRUItemsListCount);
}

// --- Filter box ---------------------------------------------------------------------------------

void TvlGridFilterBox::Create(TvlCustomGridView* AGridView) { inherited::Create(AGridView); }

// Copies the four settings through their setters, so each difference reports its own change kind,
// and then always calls the inherited Assign, whatever the source is.
void TvlGridFilterBox::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridFilterBox*>(Source)) {
    SetCustomizeDialog(S->CustomizeDialog());
    SetMRUItemsListDropDownCount(S->MRUItemsListDropDownCount());
    SetPosition(S->Position());
    SetVisible(S->Visible());
  }
  inherited::Assign(Source);
}

void TvlGridFilterBox::SetCustomizeDialog(Boolean Value) {
  if (FCustomizeDialog == Value) return;
  FCustomizeDialog = Value;
  Changed(vcLayout);
}

// Negative counts are stored as 0 (for example, -3 becomes 0), and an unchanged value reports
// nothing.
void TvlGridFilterBox::SetMRUItemsListDropDownCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMRUItemsListDropDownCount == Value) return;
  FMRUItemsListDropDownCount = Value;
  Changed(vcProperty);
}

void TvlGridFilterBox::SetPosition(TvlGridFilterPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(vcLayout);
}

// Reported as a size change, unlike position and the dialog flag, which report a layout change.
void TvlGridFilterBox::SetVisible(TvlGridFilterVisible Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(vcSize);
}

// --- Remembered filters -------------------------------------------------------------------------

void TvlGridFilterMRUItem::Destroy() {
  // The item owns its filter copy, so the copy is freed together with the item.
  FreeAndNil(Filter);
  inherited::Destroy();
}

// With no filter the stream is empty, so any two items without a filter compare equal through
// their streams.
TMemoryStream* TvlGridFilterMRUItem::GetStream() {
  TMemoryStream* Stream = New<TMemoryStream>();
  if (Filter) Filter->WriteData(Stream);
  return Stream;
}

// Equality means byte-equal serialized filters. A nil AFilter writes nothing and matches only an
// item whose filter writes nothing. The Finally frees both streams even if writing raises.
Boolean TvlGridFilterMRUItem::FilterEquals(TvlDataFilterCriteria* AFilter) {
  TMemoryStream* Mine = GetStream();
  TMemoryStream* Other = New<TMemoryStream>();
  Finally Done([&] {
    Free(Mine);
    Free(Other);
  });
  if (AFilter) AFilter->WriteData(Other);
  return vlMemoryStreamsEqual(Mine, Other);
}

// An item of any other class is never equal.
Boolean TvlGridFilterMRUItem::Equals(TvlMRUItem* AItem) {
  auto* Other = dynamic_cast<TvlGridFilterMRUItem*>(AItem);
  return Other && FilterEquals(Other->Filter);
}

void TvlGridFilterMRUItem::AssignTo(TvlDataFilterCriteria* AFilter) { AFilter->AssignItems(Filter, false); }

// Without a filter the caption is an empty string.
String TvlGridFilterMRUItem::Caption() { return Filter ? Filter->FilterCaption() : String(); }

void TvlGridFilterMRUItems::Create(TvlCustomGridTableFiltering* AFiltering) {
  inherited::Create();
  FFiltering = AFiltering;
}

// Rebuilds the visible list from scratch and skips every item equal to the view's current filter.
// With no owner, view or current filter, all items are visible. For example, three items with one
// matching the filter in force give two visible items, and the owner is told (3, 2).
void TvlGridFilterMRUItems::RefreshVisibleItemsList() {
  const Integer OldCount = VisibleCount();
  FVisibleItems.clear();
  TvlCustomGridTableView* View = FFiltering ? FFiltering->TableView() : nullptr;
  TvlDataFilterCriteria* Current = View ? View->DataController()->Filter() : nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridFilterMRUItem* Item = FilterItems(I);
    if (!Current || !Item->FilterEquals(Current)) FVisibleItems.push_back(Item);
  }
  // The owner is notified only when the count actually changes.
  if (FFiltering && OldCount != VisibleCount()) FFiltering->MRUItemsVisibleCountChanged(OldCount, VisibleCount());
}

// Walks backwards so that Delete(I) never shifts an index still to be visited. The visible list is
// rebuilt only if something was removed.
void TvlGridFilterMRUItems::DeleteEmptyItems() {
  Boolean Deleted = false;
  for (Integer I = Count() - 1; I >= 0; --I)
    if (!FilterItems(I)->Filter || FilterItems(I)->Filter->IsEmpty()) {
      Delete(I);
      Deleted = true;
    }
  if (Deleted) RefreshVisibleItemsList();
}

// --- Filtering ----------------------------------------------------------------------------------

void TvlCustomGridTableFiltering::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // The list class comes from a virtual factory, so a descendant can substitute its own list. The
  // capacity is one more than MRUItemsListCount (10 gives 11). One remembered filter can be hidden
  // as the filter in force.
  FMRUItems = CreateFrom(GetFilterMRUListClass(), &TvlGridFilterMRUItems::Create, this);
  FMRUItems->SetMaxCount(FMRUItemsListCount + 1);
}

void TvlCustomGridTableFiltering::Destroy() {
  FreeAndNil(FMRUItems);
  inherited::Destroy();
}

TvlCustomGridTableView* TvlCustomGridTableFiltering::TableView() const {
  return static_cast<TvlCustomGridTableView*>(GridView());
}

// Copies the six settings and returns without calling the inherited Assign. The remembered filters
// themselves are not copied. Other sources go to the inherited Assign.
void TvlCustomGridTableFiltering::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridTableFiltering*>(Source)) {
    SetItemFilteredItemsList(S->ItemFilteredItemsList());
    SetItemMRUItemsList(S->ItemMRUItemsList());
    SetItemMRUItemsListCount(S->ItemMRUItemsListCount());
    SetItemPopupMultiSelect(S->ItemPopupMultiSelect());
    SetMRUItemsList(S->MRUItemsList());
    SetMRUItemsListCount(S->MRUItemsListCount());
    return;
  }
  inherited::Assign(Source);
}

// Shared by the boolean setters: stores the value and reports AKind only on a real change.
void TvlCustomGridTableFiltering::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

void TvlCustomGridTableFiltering::SetItemFilteredItemsList(Boolean Value) {
  SetBoolean(FItemFilteredItemsList, Value, vcProperty);
}
void TvlCustomGridTableFiltering::SetItemMRUItemsList(Boolean Value) {
  SetBoolean(FItemMRUItemsList, Value, vcProperty);
}
void TvlCustomGridTableFiltering::SetItemPopupMultiSelect(Boolean Value) {
  SetBoolean(FItemPopupMultiSelect, Value, vcProperty);
}
// Reported as a size change because it decides whether the remembered-filter list takes space.
void TvlCustomGridTableFiltering::SetMRUItemsList(Boolean Value) { SetBoolean(FMRUItemsList, Value, vcSize); }

// Clamps at 0, then pushes the new maximum into every item's own list of remembered values. Items
// without a data binding are skipped.
void TvlCustomGridTableFiltering::SetItemMRUItemsListCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FItemMRUItemsListCount == Value) return;
  FItemMRUItemsListCount = Value;
  if (TvlCustomGridTableView* View = TableView())
    for (Integer I = 0; I < View->ItemCount(); ++I)
      if (TvlGridItemDataBinding* B = View->Items(I)->DataBinding()) B->FilterMRUValueItems()->SetMaxCount(Value);
  Changed(vcProperty);
}

void TvlCustomGridTableFiltering::SetMRUItemsListCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMRUItemsListCount == Value) return;
  FMRUItemsListCount = Value;
  // Positive counts get one extra slot (5 gives 6), while 0 stays 0 so nothing is remembered.
  FMRUItems->SetMaxCount(Value > 0 ? Value + 1 : 0);
  Changed(vcProperty);
}

// Needs a table view. A nil or empty source is ignored. The item gets its own filter created by
// the data controller and filled from the source. The refresh afterwards hides the item again if
// it equals the filter in force.
void TvlCustomGridTableFiltering::AddFilterToMRUItems(TvlDataFilterCriteria* AFilter) {
  TvlCustomGridTableView* View = TableView();
  TvlDataFilterCriteria* Source = AFilter ? AFilter : View->DataController()->Filter();
  if (!Source || Source->IsEmpty()) return;
  TvlGridFilterMRUItem* Item = New<TvlGridFilterMRUItem>();
  Item->Filter = View->DataController()->CreateFilter();
  Item->Filter->AssignItems(Source, false);
  FMRUItems->Add(Item);
  FMRUItems->RefreshVisibleItemsList();
}

// Every filter change recomputes which remembered filters are shown.
void TvlCustomGridTableFiltering::FilterChanged() { FMRUItems->RefreshVisibleItemsList(); }

Boolean TvlCustomGridTableFiltering::IsMRUItemsListAvailable() {
  return FMRUItemsList && FMRUItems->VisibleCount() > 0;
}

void TvlCustomGridTableFiltering::MRUItemsVisibleCountChanged(Integer AOldCount, Integer ANewCount) {
  // Only a change that crosses zero alters whether the list takes space. For example, 2 to 1
  // reports nothing, while 1 to 0 reports vcSize.
  if (FMRUItemsList && (AOldCount == 0 || ANewCount == 0)) Changed(vcSize);
}

// The view's handler goes first: if DoFilterDialogShow returns true, nothing else happens.
// Otherwise a nil item runs the view's filter customization. An item that was not taken over gets
// nothing more here.
void TvlCustomGridTableFiltering::RunCustomizeDialog(TvlCustomGridTableItem* AItem) {
  TvlCustomGridTableView* View = TableView();
  if (View->DoFilterDialogShow(AItem)) return;
  if (!AItem) View->DoFilterCustomization();
  // The filter dialogs themselves open from the filter box unit.
}
