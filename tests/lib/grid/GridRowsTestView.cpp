/*
 * Gives the rows test view its behaviour: the view info builds one row per record from the
 * controller's top record, with a cell per visible item. On a small scroll it keeps the rows that
 * stay, moves them, and builds only the rows that come into view, while the painter scrolls the
 * window's pixels to match. Row cells turn mouse down and up into record and item focusing and
 * into showing the editor, through the table controller and its editing controller. Records
 * repaint their shown row through the view. The view sends focus changes from the data controller
 * to its controller and turns data changes into a change and a layout.
 */
#include "tests/lib/grid/GridRowsTestView.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/core/vlGridHitTest.h"

namespace gridrows {

CL_IMPLEMENT_CLASS(TRowRecord)
CL_IMPLEMENT_CLASS(TRowsViewData)
CL_IMPLEMENT_CLASS(TRowsDataController)
CL_IMPLEMENT_CLASS(TRowCell)
CL_IMPLEMENT_CLASS(TRowViewInfo)
CL_IMPLEMENT_CLASS(TRowsRecordsViewInfo)
CL_IMPLEMENT_CLASS(TRowsPainter)
CL_IMPLEMENT_CLASS(TRowsViewInfo)
CL_IMPLEMENT_CLASS(TRowsController)
CL_IMPLEMENT_CLASS(TRowsView)

void TRowCell::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  // After the base setup, the record hit test gets this cell's record (looked up by RecordIndex,
  // so it may be null) and this cell's item.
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
  // A click other than the left button, or a click on a record no longer present, only gets the
  // base behaviour.
  if (!R || AButton != mbLeft) return inherited::MouseDown(AHitTest, AButton, AShift);
  // Read before anything changes, since the focusing below would always make it true.
  const Boolean WasFocused = R->Focused() && Item->Focused();
  TDispatchHold Hold(V);
  inherited::MouseDown(AHitTest, AButton, AShift);
  // The base handler and each focusing step can destroy the view, so each check returns handled
  // without touching the view again.
  if (V->IsDestroying()) return true;
  R->SetFocused(true);
  // Focusing may post the record and renew the record objects.
  R = V->ViewData()->GetRecordByIndex(RecordIndex);
  if (V->IsDestroying() || !R || !R->Focused()) return true;
  Item->SetFocused(true);
  if (V->IsDestroying()) return true;
  // MouseUp reads this flag to decide whether to start the delayed editor.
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
  // The ready flag is read and then cleared, so it applies to this one click only.
  const Boolean Ready = C->IsReadyForImmediateEditing();
  C->SetIsReadyForImmediateEditing(false);
  const TShiftState Keys = AShift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
  TvlCustomGridRecord* R = V->ViewData()->GetRecordByIndex(RecordIndex);
  // Only a plain left click on a cell whose record and item are still focused can start editing.
  if (AButton != mbLeft || !Keys.Empty() || !R || !R->Focused() || !Item->Focused()) return true;
  TvlGridEditingController* E = C->EditingController();
  // When the editor already edits this item, nothing more is done.
  if (E->EditingItem() == Item) return true;
  // With ImmediateEditor, the editor shows at the click point only when MouseDown readied it.
  // Otherwise the timer starts only if the cell was focused before the click and this is not a
  // double click, so a first click on an unfocused cell only focuses it.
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
  // A record that is not shown in any row causes no repaint.
  for (TRowViewInfo* Row : V->Info()->Rows)
    if (Row->GridRecord() == this) {
      V->ViewChanged(Row->GetBoundsForInvalidate(AItem));
      return;
    }
}

TRect TRowViewInfo::GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) {
  // A null item, or an item without a cell in this row, repaints the whole row.
  if (AItem)
    if (auto* C = GetCellViewInfoByItem(AItem)) return C->Bounds;
  return Bounds;
}

void TRowsViewInfo::Calculate() {
  // The base runs first, then the rows are rebuilt from scratch.
  inherited::Calculate();
  ++Calculations;
  ClearRows();
  auto* V = static_cast<TRowsView*>(GridView());
  TvlCustomGridTableViewData* D = V->ViewData();
  const Integer Top = V->Controller()->TopRecordIndex();
  // Stops when the bounds are full or there is no record; for example, a 95-pixel height fits 4
  // rows, but with top 98 of 100 records only rows for 98 and 99 are built.
  for (Integer K = 0; K < RowsThatFit() && D->GetRecordByIndex(Top + K); ++K) Rows.push_back(CreateRow(K, Top + K));
}

TRowViewInfo* TRowsViewInfo::CreateRow(Integer K, Integer Index) {
  auto* V = static_cast<TRowsView*>(GridView());
  TvlCustomGridRecord* R = V->ViewData()->GetRecordByIndex(Index);
  auto* Row = static_cast<TRowViewInfo*>(
      CreateFrom(ClassOf<TRowViewInfo>(), &TvlCustomGridRecordViewInfo::Create, RecordsViewInfo(), R));
  // Row K spans RowHeight pixels from Top plus K times 20; for example, K = 2 covers Top+40 to
  // Top+60.
  Row->Bounds = TRect{Bounds().Left, Bounds().Top + K * RowHeight, Bounds().Right, Bounds().Top + (K + 1) * RowHeight};
  for (Integer I = 0; I < V->ItemCount(); ++I) {
    TvlCustomGridTableItem* Item = V->Items(I);
    // Items with a negative visible index get no cell.
    if (Item->VisibleIndex() < 0) continue;
    auto* Cell = New<TRowCell>(static_cast<TvlCustomGridViewInfo*>(this));
    Cell->Item = Item;
    Cell->RecordIndex = Index;
    // Cells are placed by visible index, so the item at visible index 1 starts 100 pixels right of
    // the left edge.
    const Integer Left = Bounds().Left + Item->VisibleIndex() * ColumnWidth;
    Cell->Calculate(TRect{Left, Row->Bounds.Top, Left + ColumnWidth, Row->Bounds.Bottom});
    Row->Cells.push_back(Cell);
  }
  return Row;
}

// The controller's top record is already the new one.
Boolean TRowsViewInfo::CanOffsetView(Integer ARecordCountDelta) {
  // Refuses a zero delta, a delta that leaves no row to keep, or a view that is not full of rows.
  const Integer Shown = Integer(Rows.size());
  if (ARecordCountDelta == 0 || std::abs(ARecordCountDelta) >= Shown || Shown != RowsThatFit()) return false;
  auto* V = static_cast<TRowsView*>(GridView());
  const Integer Top = V->Controller()->TopRecordIndex();
  TvlCustomGridTableViewData* D = V->ViewData();
  // Also requires the new top and the shown rows to lie within the records, and the first row to
  // still hold the old top record; for example, on a scroll from top 10 to 12 the first row must
  // show record 10.
  return Top >= 0 && Top + Shown <= D->RecordCount() && Rows.front()->GridRecord() &&
         Rows.front()->GridRecord() == D->GetRecordByIndex(Top - ARecordCountDelta);
}

void TRowsViewInfo::OffsetRecords(Integer ARecordCountDelta) {
  inherited::OffsetRecords(ARecordCountDelta);
  // For example, with 5 rows shown and a delta of 2, rows 0 and 1 are freed and the other three
  // move up 40 pixels. Rows 3 and 4 are then built for Top+3 and Top+4. With a delta of -2, rows 4
  // and 3 go, and rows 1 and then 0 are inserted at the front, so the rows stay in top-to-bottom
  // order.
  const Integer Shown = Integer(Rows.size()), Delta = std::abs(ARecordCountDelta);
  const Integer Top = static_cast<TRowsView*>(GridView())->Controller()->TopRecordIndex();
  // The rows that leave go; the kept ones move by whole rows.
  for (Integer I = 0; I < Delta; ++I) Free(Rows[size_t(ARecordCountDelta > 0 ? I : Shown - 1 - I)]);
  if (ARecordCountDelta > 0)
    Rows.erase(Rows.begin(), Rows.begin() + Delta);
  else
    Rows.erase(Rows.end() - Delta, Rows.end());
  const Integer DY = -ARecordCountDelta * RowHeight;
  for (TRowViewInfo* Row : Rows) {
    Row->Bounds = vlOffsetRect(Row->Bounds, 0, DY);
    for (TRowCell* Cell : Row->Cells) Cell->DoOffset(0, DY);
  }
  // The rows that come into view.
  if (ARecordCountDelta > 0)
    for (Integer K = Shown - Delta; K < Shown; ++K) Rows.push_back(CreateRow(K, Top + K));
  else
    for (Integer K = Delta - 1; K >= 0; --K) Rows.insert(Rows.begin(), CreateRow(K, Top + K));
}

void TRowsPainter::OffsetRecords(Integer AItemsOffset) {
  const TRect& R = ViewInfo()->Bounds();
  // Only whole rows are scrolled: in a 95-pixel-high view, the top 80 pixels move and the partial
  // strip below them does not.
  Site()->ScrollWindow(0, AItemsOffset, TRect{R.Left, R.Top, R.Right, R.Top + static_cast<TRowsViewInfo*>(ViewInfo())->RowsThatFit() * RowHeight});
}

TvlCustomGridHitTest* TRowsViewInfo::GetContentHitTest(const TPoint& APos) {
  for (TRowViewInfo* Row : Rows) {
    for (TRowCell* Cell : Row->Cells)
      if (TvlCustomGridHitTest* H = Cell->GetHitTest(APos)) return H;
    // A point inside a row but outside its cells, such as right of the last column, gets a record
    // hit test for that row.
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
  // Focus notices go straight to the controller and return without the base handler; none are
  // passed on while loading or destroying.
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
  // A data change produces both a change object and a layout, while a layout change produces only
  // a layout.
  if (dynamic_cast<TvlDataChangedInfo*>(AInfo)) Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(this)));
  if (dynamic_cast<TvlDataChangedInfo*>(AInfo) || dynamic_cast<TvlLayoutChangedInfo*>(AInfo)) LayoutChanged();
}

}  // namespace gridrows
