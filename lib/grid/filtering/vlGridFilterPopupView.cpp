// The grid side of the filter popups (vlGridFilterPopupBridge.h): the
// item's filter values and options, the view's filter and its MRU list.
#include "lib/data/vlFilter.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/filtering/vlGridFilterPopupBridge.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/rtl/Finally.h"

TvlGridFilterPopupSettings vlGridFilterPopupSettings(TvlCustomGridTableItem* AItem) {
  TvlGridFilterPopupSettings S;
  TvlCustomGridTableView* View = AItem->GridView();
  // All four settings stay zero or false when the item belongs to no view.
  if (!View) return S;
  TvlGridItemFilterPopupOptions* O = View->Filtering()->ItemPopup();
  S.MaxDropDownItemCount = O->MaxDropDownItemCount();
  S.DropDownWidth = O->DropDownWidth();
  // The item decides check filtering; the other three settings come from the view's item popup
  // options.
  S.MultiSelect = AItem->CanFilterUsingChecks();
  // Any mode other than fpacImmediately defers checks to the Apply button.
  S.ApplyImmediately = O->ApplyMultiSelectChanges() == fpacImmediately;
  return S;
}

TvlGridFilterValueList* vlGridCreateFilterValueList(TvlCustomGridView* AView) {
  // The cast is unchecked: AView must be a table view.
  return static_cast<TvlCustomGridTableView*>(AView)->ViewData()->CreateFilterValueList();
}

void vlGridFreeFilterValueList(TvlGridFilterValueList* AValueList) { Free(AValueList); }

void vlGridGetFilterStrings(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList, TStrings* AStrings) {
  AItem->DataBinding()->GetFilterStrings(AStrings, AValueList);
}

std::vector<Integer> vlGridFilterActiveValueIndexes(TvlCustomGridTableItem* AItem,
                                                    TvlGridFilterValueList* AValueList) {
  TvlGridIndexes Indexes;
  AItem->DataBinding()->GetFilterActiveValueIndexes(AValueList, Indexes);
  return Indexes;
}

Integer vlGridFilterFocusedValueIndex(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList) {
  TvlFilterCriteriaItem* Leaf = AItem->DataBinding()->FilterCriteriaItem();
  // -1 when the item has no condition; otherwise the value list maps the condition to its entry.
  return Leaf ? AValueList->GetIndexByCriteriaItem(Leaf) : -1;
}

void vlGridSetFilterActiveValueIndexes(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList,
                                       const std::vector<Integer>& AIndexes) {
  AItem->DataBinding()->SetFilterActiveValueIndexes(AValueList, AIndexes);
}

void vlGridApplyFilterValue(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList, Integer AIndex) {
  TvlCustomGridTableView* View = AItem->GridView();
  if (!View) return;
  TDispatchHold Hold(View);  // the user entry's handler and the dialog may free the grid
  // The kind is read before applying, so the MRU decision does not depend on the list after the
  // entry's handler or dialog ran.
  const TvlFilterValueItemKind Kind = AValueList->Items(AIndex).Kind;
  AValueList->ApplyFilter(AItem, AIndex, View->DataController()->Filter()->Root(), true, true);
  // A (Custom...) entry, a user entry or a grid being destroyed leaves the view's MRU list alone.
  if (View->IsDestroying() || Kind == fviCustom || Kind == fviUser) return;
  View->Filtering()->AddFilterToMRUItems(nullptr);
}

void vlGridAddFilterToMRUItems(TvlCustomGridView* AView) {
  // Nothing is remembered for a view that is being torn down.
  if (AView->IsDestroying()) return;
  static_cast<TvlCustomGridTableView*>(AView)->Filtering()->AddFilterToMRUItems(nullptr);
}

void vlGridGetFilterMRUItems(TvlCustomGridView* AView, TStrings* AStrings) {
  TvlGridFilterMRUItems* Items = static_cast<TvlCustomGridTableView*>(AView)->Filtering()->MRUItems();
  AStrings->BeginUpdate();
  // EndUpdate runs even if filling throws, keeping BeginUpdate balanced.
  Finally End([&] { AStrings->EndUpdate(); });
  AStrings->Clear();
  // Only visible items are listed, so the filter equal to the current one is left out.
  for (Integer I = 0; I < Items->VisibleCount(); ++I)
    AStrings->AddObject(Items->VisibleItems(I)->Caption(), Items->VisibleItems(I));
}

Integer vlGridFilterMRUItemsDropDownCount(TvlCustomGridView* AView) {
  // The value comes from the filter box setting, which is never below 0.
  return static_cast<TvlCustomGridTableView*>(AView)->Filtering()->MRUItemsListDropDownCount();
}

void vlGridApplyFilterMRUItem(TvlCustomGridView* AView, TObject* AMRUItem) {
  auto* View = static_cast<TvlCustomGridTableView*>(AView);
  // The program may have changed the list since the popup opened: a line
  // whose filter has gone applies nothing.
  TvlGridFilterMRUItems* Items = View->Filtering()->MRUItems();
  Boolean Listed = false;
  // Matched by identity over all remembered filters, the hidden one included.
  for (Integer I = 0; I < Items->Count() && !Listed; ++I) Listed = Items->Items(I) == AMRUItem;
  if (!Listed) return;
  TDispatchHold Hold(View);  // the filter's change handlers may free the grid
  TvlDataFilterCriteria* Filter = View->DataController()->Filter();
  // The assignment and the activation are bracketed in one update.
  Filter->BeginUpdate();
  {
    Finally End([&] { Filter->EndUpdate(); });
    static_cast<TvlGridFilterMRUItem*>(AMRUItem)->AssignTo(Filter);
    // A filter picked from the list filters, even when the one it replaces was switched off.
    Filter->SetActive(true);
  }
  // Unless the grid is going away, the filter now in force is remembered again.
  if (!View->IsDestroying()) View->Filtering()->AddFilterToMRUItems(nullptr);
}
