#include "tests/lib/grid/GridRowsTestView.h"

#include "lib/grid/vlGridDataChange.h"
#include "lib/grid/vlGridHitTest.h"

namespace gridrows {

CL_IMPLEMENT_CLASS(TRowRecord)
CL_IMPLEMENT_CLASS(TRowsViewData)
CL_IMPLEMENT_CLASS(TRowsDataController)
CL_IMPLEMENT_CLASS(TRowCell)
CL_IMPLEMENT_CLASS(TRowViewInfo)
CL_IMPLEMENT_CLASS(TRowsViewInfo)
CL_IMPLEMENT_CLASS(TRowsController)
CL_IMPLEMENT_CLASS(TRowsView)

void TRowCell::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  auto* H = static_cast<TvlGridRecordCellHitTest*>(AHitTest);
  auto* V = static_cast<TvlCustomGridTableView*>(GridView());
  H->SetGridRecord(V->ViewData()->GetRecordByIndex(RecordIndex));
  H->Item = Item;
}

Boolean TRowCell::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  auto* V = static_cast<TvlCustomGridTableView*>(GridView());
  TvlCustomGridTableController* C = V->Controller();
  TvlCustomGridRecord* R = V->ViewData()->GetRecordByIndex(RecordIndex);
  if (!R || AButton != mbLeft) return inherited::MouseDown(AHitTest, AButton, AShift);
  const Boolean WasFocused = R->Focused() && Item->Focused();
  TDispatchHold Hold(V);
  inherited::MouseDown(AHitTest, AButton, AShift);
  if (V->IsDestroying()) return true;
  R->SetFocused(true);
  // Focusing may post the record and renew the record objects.
  R = V->ViewData()->GetRecordByIndex(RecordIndex);
  if (V->IsDestroying() || !R || !R->Focused()) return true;
  Item->SetFocused(true);
  if (V->IsDestroying()) return true;
  static_cast<TRowsController*>(C)->WasFocusedBeforeClick = WasFocused;
  // The rows' cells never hot-track: the editor shows on mouse down only for
  // AlwaysShowEditor, else at mouse up.
  const TShiftState Keys = AShift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
  if (!Keys.Empty() || !V->TableOptionsBehavior()->AlwaysShowEditor())
    C->SetIsReadyForImmediateEditing(true);
  else
    C->EditingController()->ShowEdit(Item);
  return true;
}

Boolean TRowCell::MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  auto* V = static_cast<TvlCustomGridTableView*>(GridView());
  auto* C = static_cast<TRowsController*>(V->Controller());
  inherited::MouseUp(AHitTest, AButton, AShift);
  const Boolean Ready = C->IsReadyForImmediateEditing();
  C->SetIsReadyForImmediateEditing(false);
  const TShiftState Keys = AShift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
  TvlCustomGridRecord* R = V->ViewData()->GetRecordByIndex(RecordIndex);
  if (AButton != mbLeft || !Keys.Empty() || !R || !R->Focused() || !Item->Focused()) return true;
  TvlGridEditingController* E = C->EditingController();
  if (E->EditingItem() == Item) return true;
  if (V->TableOptionsBehavior()->ImmediateEditor()) {
    if (Ready) {
      const TPoint P = AHitTest->Pos();
      E->ShowEdit(Item, AShift, P.X, P.Y);
    }
  } else if (C->WasFocusedBeforeClick && !C->IsDblClick()) {
    E->StartEditShowingTimer(Item);
  }
  return true;
}

void TRowRecord::Invalidate(TvlCustomGridTableItem* AItem) {
  auto* V = static_cast<TRowsView*>(GridView());
  for (TRowViewInfo* Row : V->Info()->Rows)
    if (Row->GridRecord() == this) {
      V->ViewChanged(Row->GetBoundsForInvalidate(AItem));
      return;
    }
}

TRect TRowViewInfo::GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) {
  if (AItem)
    if (auto* C = GetCellViewInfoByItem(AItem)) return C->Bounds;
  return Bounds;
}

void TRowsViewInfo::Calculate() {
  inherited::Calculate();
  ++Calculations;
  ClearRows();
  auto* V = static_cast<TRowsView*>(GridView());
  TvlCustomGridTableController* C = V->Controller();
  TvlCustomGridTableViewData* D = V->ViewData();
  const Integer Fit = RowsThatFit();
  for (Integer K = 0; K < Fit; ++K) {
    const Integer Index = C->TopRecordIndex() + K;
    TvlCustomGridRecord* R = D->GetRecordByIndex(Index);
    if (!R) break;
    auto* Row = static_cast<TRowViewInfo*>(
        CreateFrom(ClassOf<TRowViewInfo>(), &TvlCustomGridRecordViewInfo::Create, RecordsViewInfo(), R));
    Row->Bounds = TRect{Bounds().Left, Bounds().Top + K * RowHeight, Bounds().Right, Bounds().Top + (K + 1) * RowHeight};
    for (Integer I = 0; I < V->ItemCount(); ++I) {
      TvlCustomGridTableItem* Item = V->Items(I);
      if (Item->VisibleIndex() < 0) continue;
      auto* Cell = New<TRowCell>(static_cast<TvlCustomGridViewInfo*>(this));
      Cell->Item = Item;
      Cell->RecordIndex = Index;
      const Integer Left = Bounds().Left + Item->VisibleIndex() * ColumnWidth;
      Cell->Calculate(TRect{Left, Row->Bounds.Top, Left + ColumnWidth, Row->Bounds.Bottom});
      Row->Cells.push_back(Cell);
    }
    Rows.push_back(Row);
  }
}

TvlCustomGridHitTest* TRowsViewInfo::GetContentHitTest(const TPoint& APos) {
  for (TRowViewInfo* Row : Rows) {
    for (TRowCell* Cell : Row->Cells)
      if (TvlCustomGridHitTest* H = Cell->GetHitTest(APos)) return H;
    if (APos.Y >= Row->Bounds.Top && APos.Y < Row->Bounds.Bottom && APos.X >= Row->Bounds.Left &&
        APos.X < Row->Bounds.Right) {
      auto* H = static_cast<TvlGridRecordHitTest*>(ClassOf<TvlGridRecordHitTest>()->Instance(APos));
      InitHitTest(H);
      H->SetGridRecord(Row->GridRecord());
      return H;
    }
  }
  return inherited::GetContentHitTest(APos);
}

void TRowsView::DataControllerUpdate(TvlUpdateControlInfo* AInfo) {
  if (auto* F = dynamic_cast<TvlFocusedRecordChangedInfo*>(AInfo)) {
    if (!IsLoading() && !IsDestroying())
      Controller()->FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, F->NewItemRowFocusingChanged);
    return;
  }
  if (auto* F = dynamic_cast<TvlFocusedRowChangedInfo*>(AInfo)) {
    if (!IsLoading() && !IsDestroying()) Controller()->FocusedRecordChanged(F->PrevFocusedRowIndex, F->FocusedRowIndex, false);
    return;
  }
  inherited::DataControllerUpdate(AInfo);
  if (IsLoading() || IsDestroying()) return;
  if (dynamic_cast<TvlDataChangedInfo*>(AInfo)) Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(this)));
  if (dynamic_cast<TvlDataChangedInfo*>(AInfo) || dynamic_cast<TvlLayoutChangedInfo*>(AInfo)) LayoutChanged();
}

}  // namespace gridrows
