#include "lib/grid/core/vlGridDataChange.h"

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"

CL_IMPLEMENT_CLASS(TvlGridDataChange)
CL_IMPLEMENT_CLASS(TvlGridRecordChange)
CL_IMPLEMENT_CLASS(TvlGridFocusedRecordChange)

// --- TvlGridDataChange --------------------------------------------------------------------------

void TvlGridDataChange::Execute() {
  auto* View = static_cast<TvlCustomGridTableView*>(TvlCustomGridViewChange::GridView());
  if (!View || View->GetIsDestroying()) return;
  // The record objects are renewed below: repaints queued for the old ones
  // (covered by this change) must not run after it.
  if (TvlCustomGrid* G = View->Grid()) G->RemoveChangesCoveredBy(this);
  // The view data, the view-info cache (one slot per row) and the grid's notifications.
  View->RecordCountChanged();
}

// --- TvlGridRecordChange ------------------------------------------------------------------------

void TvlGridRecordChange::Create(TvlCustomGridView* AGridView, TvlCustomGridRecord* ARecord,
                                 Integer ARecordIndex, TvlCustomGridTableItem* AItem) {
  inherited::Create(AGridView);
  FRecord = ARecord;
  FRecordIndex = ARecordIndex;
  FItem = AItem;
}

TvlCustomGridTableView* TvlGridRecordChange::GridView() const {
  return static_cast<TvlCustomGridTableView*>(TvlCustomGridViewChange::GridView());
}

TvlCustomGridRecordViewInfo* TvlGridRecordChange::RecordViewInfo() {
  return GridView()->ViewInfo()->RecordsViewInfo()->GetRealItem(FRecord);
}

void TvlGridRecordChange::Execute() {
  TvlCustomGridRecordViewInfo* ViewInfo = RecordViewInfo();
  if (!ViewInfo) return;
  TvlCustomGridTableView* View = GridView();
  if (FItem && (View->IndexOfItem(FItem) == -1 || !View->IsItemVisible(FItem))) return;
  if (!View->Changeable()) return;
  ViewInfo->Recalculate();
  View->ViewChanged(ViewInfo->GetBoundsForInvalidate(FItem));
}

Boolean TvlGridRecordChange::IsCompatibleWith(TvlCustomGridChange* AChange) {
  auto* C = dynamic_cast<TvlCustomGridViewChange*>(AChange);
  if (!C) return false;
  // A layout or size change of the whole grid, or of a master view, lays out
  // this view's records anew too: the record's view info may stand for an
  // item list that changed since (an item removed), so it must not run first.
  TvlCustomGridView* V = TvlCustomGridViewChange::GridView();
  if (dynamic_cast<TvlGridLayoutChange*>(C) || dynamic_cast<TvlGridSizeChange*>(C))
    return C->GridView() == V || !C->GridView() || (V && V->HasAsMaster(C->GridView()));
  return C->GridView() == V && dynamic_cast<TvlGridDataChange*>(C);
}

Boolean TvlGridRecordChange::IsEqual(TvlCustomGridChange* AChange) {
  if (!inherited::IsEqual(AChange)) return false;
  auto* C = static_cast<TvlGridRecordChange*>(AChange);
  return C->FRecord == FRecord && C->FRecordIndex == FRecordIndex && C->FItem == FItem;
}

// --- TvlGridFocusedRecordChange -----------------------------------------------------------------

void TvlGridFocusedRecordChange::Create(TvlCustomGridView* AGridView, Integer APrevFocusedRecordIndex,
                                        Integer AFocusedRecordIndex, Boolean ANewItemRecordFocusingChanged) {
  inherited::Create(AGridView);
  FPrevFocusedRecordIndex = APrevFocusedRecordIndex;
  FFocusedRecordIndex = AFocusedRecordIndex;
  FNewItemRecordFocusingChanged = ANewItemRecordFocusingChanged;
}

void TvlGridFocusedRecordChange::Execute() {
  auto* View = static_cast<TvlCustomGridTableView*>(GridView());
  TvlCustomGridTableController* Controller = View->Controller();
  TvlCustomGridTableViewData* ViewData = View->ViewData();
  if (View->DataController()->IsGridMode()) Controller->UpdateScrollBars();
  if (FFocusedRecordIndex != FPrevFocusedRecordIndex || FNewItemRecordFocusingChanged)
    Controller->MakeFocusedRecordVisible();
  if (View->IsRecordHeightDependsOnData() && View->ShowEditButtonsForFocusedRecordOnly()) {
    View->SizeChanged();
  } else {
    auto InvalidateRecord = [&](TvlCustomGridRecord* ARecord) {
      if (ARecord)
        View->Changed(New<TvlGridRecordChange>(View, ARecord, ARecord->Index(),
                                               static_cast<TvlCustomGridTableItem*>(nullptr)));
    };
    InvalidateRecord(ViewData->GetRecordByIndex(FPrevFocusedRecordIndex));
    InvalidateRecord(ViewData->GetRecordByIndex(FFocusedRecordIndex));
    if (FNewItemRecordFocusingChanged && ViewData->HasNewItemRecord())
      InvalidateRecord(ViewData->NewItemRecord());
  }
  // Showing the editor and loading its value run the program's handlers,
  // which may free the view: then nothing of it is touched any more.
  TvlObjectLinkScope Alive(View);
  Controller->CheckEdit();
  if (!Alive.Alive()) return;
  Controller->UpdateEditValue();
  if (!Alive.Alive()) return;
  View->DoFocusedRecordChanged(FPrevFocusedRecordIndex, FFocusedRecordIndex, FNewItemRecordFocusingChanged);
}
