/*
 * Implements the row record view for the tests. A row view info makes one data cell per visible
 * item when created, frees them when destroyed, and lays them left to right at each item's width;
 * its height is the tallest cell's. The records view info lays rows from the content top down
 * until one reaches the content bottom, and counts as visible only rows wholly inside.
 * TRowsView::SetRecordCount resizes the data, the view data and the view info cache, then points
 * the records view info at the view's counters.
 */
#include "tests/lib/grid/GridTestRows.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"

CL_IMPLEMENT_CLASS(gridtest::TRowViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TRowsViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TRowsTableViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TRowRecord)
CL_IMPLEMENT_CLASS(gridtest::TRowsViewData)
CL_IMPLEMENT_CLASS(gridtest::TExpandableRowRecord)
CL_IMPLEMENT_CLASS(gridtest::TRowsPainter)
CL_IMPLEMENT_CLASS(gridtest::TRowsController)
CL_IMPLEMENT_CLASS(gridtest::TRowsEditingController)
CL_IMPLEMENT_CLASS(gridtest::TRowsView)

namespace gridtest {

namespace {

// Null until SetRecordCount sets it; then nothing is counted.
TRowCounters* CountersOf(TvlCustomGridRecordsViewInfo* ARows) { return static_cast<TRowsViewInfo*>(ARows)->Counters; }

}  // namespace

// Cells are made for the items visible at creation; showing or hiding an item later does not
// change an existing row.
void TRowViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  inherited::Create(ARecordsViewInfo, ARecord);
  if (TRowCounters* C = CountersOf(ARecordsViewInfo)) ++C->Made;
  TvlCustomGridTableView* View = GridView();
  for (Integer I = 0; I < View->ItemCount(); ++I)
    if (View->Items(I)->Visible())
      Cells.push_back(New<TvlGridTableDataCellViewInfo>(static_cast<TvlCustomGridRecordViewInfo*>(this),
                                                        View->Items(I)));
}

// The records view info can be null while the row is destroyed, hence the check before counting.
void TRowViewInfo::Destroy() {
  if (RecordsViewInfo())
    if (TRowCounters* C = CountersOf(RecordsViewInfo())) ++C->Freed;
  for (TvlGridTableDataCellViewInfo* Cell : Cells) Free(Cell);
  // Cleared before the base Destroy, so no freed cell pointer stays in the row.
  Cells.clear();
  inherited::Destroy();
}

// Each cell starts where the previous one ended: widths 50 and 30 from left 10 give cells at
// 10..60 and 60..90, all at the row's height from the base calculation.
void TRowViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  Integer X = ALeftBound;
  for (TvlGridTableDataCellViewInfo* Cell : Cells) {
    const Integer W = Cell->Item()->Width();
    Cell->Calculate(X, ATopBound, W, Bounds.Height());
    X += W;
  }
}

// The tallest cell's height when records size to their content, else the
// tallest default cell height.
Integer TRowViewInfo::CalculateHeight() {
  if (TRowCounters* C = CountersOf(RecordsViewInfo())) ++C->Measured;
  Integer Result = 0;
  const Boolean Auto = IsAutoHeight();
  for (TvlGridTableDataCellViewInfo* Cell : Cells) {
    if (Auto) {
      // A zero-height rectangle at the item's width, so the wrapped text's height is measured
      // afresh.
      Cell->Bounds = TRect{0, 0, Cell->Item()->Width(), 0};  // the width the text wraps in
      Cell->ResetContentBounds();
      Result = std::max(Result, Cell->CalculateHeight());
    } else {
      // View params come first because the default height depends on the cell's font.
      Cell->CalculateViewParams();
      Result = std::max(Result, Cell->Item()->CalculateDefaultCellHeight(GetCanvas(), Cell->Params.Font));
    }
  }
  return Result;
}

Integer TRowViewInfo::GetWidth() {
  Integer Result = 0;
  for (TvlGridTableDataCellViewInfo* Cell : Cells) Result += Cell->Item()->Width();
  return Result;
}

Boolean TRowViewInfo::IsAutoHeight() { return RecordsViewInfo()->AutoDataRecordHeight(); }

TvlCustomGridCellViewInfo* TRowViewInfo::GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) {
  for (TvlGridTableDataCellViewInfo* Cell : Cells)
    if (Cell->Item() == AItem) return Cell;
  return nullptr;
}

TRect TRowViewInfo::GetBoundsForItem(TvlCustomGridTableItem* AItem) {
  TvlCustomGridCellViewInfo* Cell = GetCellViewInfoByItem(AItem);
  // An item without a cell in this row yields an empty rectangle.
  return Cell ? Cell->Bounds : TRect{};
}

TvlCustomGridHitTest* TRowViewInfo::GetHitTest(const TPoint& P) {
  for (TvlGridTableDataCellViewInfo* Cell : Cells)
    if (TvlCustomGridHitTest* Result = Cell->GetHitTest(P)) return Result;
  return inherited::GetHitTest(P);
}

void TRowViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  for (TvlGridTableDataCellViewInfo* Cell : Cells) Cell->DoOffset(AOffsetX, AOffsetY);
}

void TRowViewInfo::Paint(TvlCanvas* ACanvas) { vlGridPaintDataCells(ACanvas, Cells.data(), Integer(Cells.size())); }

TvlCustomGridCellPainterClass TRowViewInfo::GetPainterClass() { return ClassOf<TvlCustomGridCellPainter>(); }

void TRowViewInfo::GetViewParams(TvlViewParams& AParams) {
  AParams.Color = clWindow;
  AParams.TextColor = clWindowText;
}

// A full calculation lays the rows out anew from the first record (the
// heights come from the cache).
void TRowsViewInfo::CalculateBounds() {
  inherited::CalculateBounds();
  TruncateTo(0);
  const TRect& Area = ContentBounds();
  for (Integer I = 0;; ++I) {
    // Stops after the first row whose bottom reaches the content bottom, so the last laid row may
    // be partly shown: rows of 20 in an area 0..50 are laid at 0, 20 and 40.
    if (I > 0 && GetItem(I - 1) && GetItem(I - 1)->Bounds.Bottom >= Area.Bottom) break;
    TvlCustomGridRecordViewInfo* Row = GetItem(I);
    // GetItem yields null past the last record, which ends the loop.
    if (!Row) break;
    // Rows already calculated keep their place.
    if (!Row->Calculated()) Row->MainCalculate(GetItemLeftBound(I), GetItemTopBound(I));
  }
  SetVisibleCount(CalculateVisibleCount());
}

Integer TRowsViewInfo::CalculateVisibleCount() {
  Integer Result = 0;
  while (Result < Count() && GetItem(Result) && GetItem(Result)->Bounds.Bottom <= ContentBounds().Bottom) ++Result;
  return Result;
}

Integer TRowsViewInfo::GetItemTopBound(Integer AIndex) {
  // The first row starts at the content top; a later row starts at the bottom of the row above, or
  // at the content top if that row is missing.
  if (AIndex == 0) return ContentBounds().Top;
  TvlCustomGridRecordViewInfo* Above = GetItem(AIndex - 1);
  return Above ? Above->Bounds.Bottom : ContentBounds().Top;
}

// Scrolling down, the kept rows rise by the height of the rows that leave;
// scrolling up, they sink by the height of the rows that came in above.
Integer TRowsViewInfo::GetItemsOffset(Integer ARecordCountDelta) {
  Integer Result = 0;
  for (Integer I = 0; I < std::abs(ARecordCountDelta) && I < Count(); ++I)
    if (TvlCustomGridRecordViewInfo* Row = GetItem(I)) Result += Row->Bounds.Height();
  // Counts at most Count rows. Example: front rows of heights 20 and 25, delta 2 gives -45 and
  // delta -2 gives +45.
  return ARecordCountDelta > 0 ? -Result : Result;
}

void TRowsViewInfo::OffsetItem(Integer AIndex, Integer AOffset) {
  // Rows move only vertically.
  if (TvlCustomGridRecordViewInfo* Row = GetItem(AIndex)) Row->DoOffset(0, AOffset);
}

Integer TRowsController::GetVisibleRecordCount(Integer AFirst, Boolean ADown) {
  const Integer Count = GridView()->ViewData()->RecordCount();
  // No records or a negative start gives 0.
  if (AFirst < 0 || Count == 0) return 0;
  const Integer Fit = std::max<Integer>(1, static_cast<TRowsView*>(GridView())->Rows()->VisibleCount());
  // Capped by the rows the area fits, at least 1, and by the records left in the chosen direction:
  // 10 records, first 7, fit 5 give 3 down and 5 up.
  return std::min(Fit, ADown ? Count - AFirst : AFirst + 1);
}

// Only counts the toggle; the expanded state is not changed.
void TExpandableRowRecord::ToggleExpanded() { ++static_cast<TRowsView*>(GridView())->Counters.Toggles; }

TvlCustomGridRecordClass TRowsViewData::GetRecordClass(const TvlRowInfo&) {
  if (static_cast<TRowsView*>(GridView())->ExpandableRecords) return ClassOf<TExpandableRowRecord>();
  return ClassOf<TRowRecord>();
}

void TRowsPainter::PaintContent() {
  auto* Rows = static_cast<TRowsTableViewInfo*>(PaintViewInfo())->Rows();
  // Each row's bounds are then excluded from the background, so it is not painted over them.
  Rows->Paint(Canvas());
  for (Integer I = 0; I < Rows->Count(); ++I)
    if (TvlCustomGridRecordViewInfo* Row = Rows->GetItem(I)) ExcludeFromBackground(Row->Bounds);
}

TvlCustomGridTableItem* TRowsView::AddColumn(const String& ACaption, TClass AValueType, Integer AWidth) {
  // The item is owned by the view as a component.
  auto* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(this));
  Item->SetCaption(ACaption);
  AddItem(Item);
  // The value type is set by the item's index in the data controller, so the item must be added
  // first.
  DataController()->ChangeValueTypeClass(Item->Index(), TvlValueTypeClass(AValueType));
  Item->SetWidth(AWidth);
  return Item;
}

void TRowsView::SetRecordCount(Integer ACount) {
  DataController()->SetRecordCount(ACount);
  // Announces the data change first so the view data has the new record count before the cache is
  // sized from it.
  Changed(New<TvlGridDataChange>(static_cast<TvlCustomGridView*>(this)));  // the view data follows the rows
  ViewInfoCache()->SetCount(ViewData()->RecordCount());
  // Points the records view info at the view's counters again on every call; rows made before this
  // are not counted.
  Rows()->Counters = &Counters;
}

}  // namespace gridtest
