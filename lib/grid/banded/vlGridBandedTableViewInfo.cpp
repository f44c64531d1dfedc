/*
 * The layout side of the banded table view. It narrows the horizontal scrollable area to the space
 * between fixed bands, multiplies cell and row heights by the header's line counts, and supplies
 * the banded painter and view-info classes. The rows view info decides whether each row shows
 * per-band cells areas and whether grid lines are drawn inside bands. A data row's cells area
 * holds one item per bottom band, lays the items out along the band bounds, and each item computes
 * its inner grid-line rectangles and its fixed-band separator. The footer orders summaries by
 * column position and resolves hit tests so that fixed-band cells win over scrolled ones at the
 * same point. Most methods read the header view info and fall back to inherited behaviour or
 * defaults when it is absent.
 */
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"

#include <algorithm>
#include <cstdint>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedPainters.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridBandedTableViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedRowsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedDataRowCellsAreaViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedDataRowCellsAreaItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedFooterViewInfo)

namespace {

// Clamps a 64-bit product into 0..MaxInt/4 so that heights multiplied by line counts fit an
// Integer. For example, 20 * 3 gives 60, and a negative product gives 0.
Integer BandedRowsClamp(int64_t V) { return static_cast<Integer>(std::clamp<int64_t>(V, 0, MaxInt / 4)); }

// Returns null for an index outside the visible columns instead of calling VisibleColumns with it.
// Callers treat null as "keep the default".
TvlGridBandedColumn* BandedVisibleColumn(TvlGridBandedTableView* AView, Integer AIndex) {
  return AIndex >= 0 && AIndex < AView->VisibleColumnCount() ? AView->VisibleColumns(AIndex) : nullptr;
}

// The column's band is fixed (left or right).
Boolean BandedColumnIsFixed(TvlCustomGridTableItem* AItem) {
  // A non-banded item, a null item or a column without a band all count as not fixed.
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(AItem);
  TvlGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  return Band && Band->FixedKind() != fkNone;
}

}  // namespace

// --- View info ----------------------------------------------------------------------------------------

TvlGridBandedTableView* TvlGridBandedTableViewInfo::GridView() const {
  return static_cast<TvlGridBandedTableView*>(inherited::GridView());
}

TvlGridBandedHeaderViewInfo* TvlGridBandedTableViewInfo::HeaderViewInfo() const {
  return static_cast<TvlGridBandedHeaderViewInfo*>(inherited::HeaderViewInfo());
}

// Returns the bands view info only while it matches the view's current state: the header is
// calculated, no calculation is running, neither the view nor the grid is update-locked, and the
// band and column counts agree with the view. Otherwise it returns null, so callers never read
// geometry left over from an older layout.
TvlGridBandsViewInfo* TvlGridBandedTableViewInfo::CurrentBandsViewInfo() {
  TvlGridBandedTableView* View = GridView();
  TvlGridBandedHeaderViewInfo* Header = HeaderViewInfo();
  if (!Header || !Header->Calculated() || IsCalculating() || View->IsUpdateLocked() ||
      (View->Grid() && View->Grid()->UpdateLocked()))
    return nullptr;
  TvlGridBandsViewInfo* Bands = Header->BandsViewInfo();
  if (Bands->Count() != View->Bands()->VisibleCount() || Header->Count() != View->VisibleColumnCount()) return nullptr;
  return Bands;
}

TColor TvlGridBandedTableViewInfo::FixedBandSeparatorColor() {
  return GridView()->OptionsView()->GetFixedBandSeparatorColor();
}

Integer TvlGridBandedTableViewInfo::FixedBandSeparatorWidth() {
  return GridView()->OptionsView()->FixedBandSeparatorWidth();
}

TClassOf<TvlCustomGridRecordsViewInfo> TvlGridBandedTableViewInfo::GetRecordsViewInfoClass() {
  return ClassOf<TvlGridBandedRowsViewInfo>();
}

TvlCustomGridCellPainterClass TvlGridBandedTableViewInfo::GetFooterPainterClass() {
  return ClassOf<TvlGridBandedFooterPainter>();
}

TClassOf<TvlGridFooterViewInfo> TvlGridBandedTableViewInfo::GetFooterViewInfoClass() {
  return ClassOf<TvlGridBandedFooterViewInfo>();
}

TClassOf<TvlGridHeaderViewInfo> TvlGridBandedTableViewInfo::GetHeaderViewInfoClass() {
  return ClassOf<TvlGridBandedHeaderViewInfo>();
}

TClassOf<TvlGridIndicatorViewInfo> TvlGridBandedTableViewInfo::GetIndicatorViewInfoClass() {
  return ClassOf<TvlGridBandedIndicatorViewInfo>();
}

TClassOf<TvlGridHeaderViewInfoSpecific> TvlGridBandedTableViewInfo::GetHeaderViewInfoSpecificClass() {
  return ClassOf<TvlGridBandedHeaderViewInfoSpecific>();
}

// The left edge moves to the right edge of the last left-fixed root band, and the right edge moves
// to the left edge of the first right-fixed root band. For example, with 5 visible root bands of
// which 2 are right-fixed, root item 3 gives the right edge. An edge is taken only from a
// calculated band view info.
TRect TvlGridBandedTableViewInfo::GetScrollableAreaBoundsHorz() {
  TRect R = inherited::GetScrollableAreaBoundsHorz();
  TvlGridBandedHeaderViewInfo* Header = HeaderViewInfo();
  if (!Header) return R;
  TvlGridBands* Bands = GridView()->Bands();
  TvlGridBandsViewInfo* BandsInfo = Header->BandsViewInfo();
  const Integer Count = Bands->VisibleRootItemCount();
  if (Bands->VisibleRootLeftFixedCount() > 0)
    if (TvlGridBandViewInfo* Last = BandsInfo->RootItems(Bands->VisibleRootLeftFixedCount() - 1);
        Last && Last->Calculated())
      R.Left = Last->Bounds.Right;
  if (Bands->VisibleRootRightFixedCount() > 0)
    if (TvlGridBandViewInfo* First = BandsInfo->RootItems(Count - Bands->VisibleRootRightFixedCount());
        First && First->Calculated())
      R.Right = First->Bounds.Left;
  return R;
}

// Takes the top and bottom from the inherited edit area but the left and right from the horizontal
// scrollable area, so an editor in a scrolled column stops at the fixed bands.
TRect TvlGridBandedTableViewInfo::GetScrollableAreaBoundsForEdit() {
  TRect R = inherited::GetScrollableAreaBoundsForEdit();
  const TRect Horz = ScrollableAreaBoundsHorz();
  R.Left = Horz.Left;
  R.Right = Horz.Right;
  return R;
}

// Auto height is offered only when the header lays columns out on a single line. With no header
// view info, the inherited answer stands.
Boolean TvlGridBandedTableViewInfo::SupportsAutoHeight() {
  return inherited::SupportsAutoHeight() && (!HeaderViewInfo() || HeaderViewInfo()->LineCount() == 1);
}

// Needs a single header row and a layout without fixed bands, on top of the inherited conditions.
Boolean TvlGridBandedTableViewInfo::SupportsGroupSummaryLayout() {
  return inherited::SupportsGroupSummaryLayout() && (!HeaderViewInfo() || HeaderViewInfo()->RowCount() == 1) &&
         GridView()->Bands()->Layout() == blNonFixed;
}

Boolean TvlGridBandedTableViewInfo::SupportsMultipleFooterSummaries() {
  return inherited::SupportsMultipleFooterSummaries() && (!HeaderViewInfo() || HeaderViewInfo()->RowCount() == 1);
}

Boolean TvlGridBandedTableViewInfo::CanOffset(Integer ARecordCountDelta, Integer AOffsetX, Integer AOffsetY) {
  if (!inherited::CanOffset(ARecordCountDelta, AOffsetX, AOffsetY)) return false;
  // Fixed bands stay while the rest moves: a horizontal scroll repaints.
  return ARecordCountDelta != 0 || GridView()->Bands()->Layout() == blNonFixed;
}

// A column spanning several lines gets that many cell heights. For example, 18 * 2 lines gives 36.
// An index with no visible column keeps ACellHeight.
Integer TvlGridBandedTableViewInfo::GetCellHeight(Integer AIndex, Integer ACellHeight) {
  TvlGridBandedColumn* Column = BandedVisibleColumn(GridView(), AIndex);
  if (!Column) return ACellHeight;
  return BandedRowsClamp(int64_t{ACellHeight} * Column->Position()->LineCount());
}

Integer TvlGridBandedTableViewInfo::GetCellTopOffset(Integer AIndex, Integer ACellHeight) {
  TvlGridBandedColumn* Column = BandedVisibleColumn(GridView(), AIndex);
  TvlGridBandRow* Row = Column ? Column->Position()->Row() : nullptr;
  if (!Row) return 0;
  return BandedRowsClamp(int64_t{ACellHeight} * Row->LineOffset());
}

// The data width is the total width of the bands. When that is 0 and ColumnAutoWidth is on, the
// client width is used instead.
Integer TvlGridBandedTableViewInfo::CalculateDataWidth() {
  TvlGridBandedHeaderViewInfo* Header = HeaderViewInfo();
  Integer Result = Header ? Header->BandsViewInfo()->ItemsWidth() : 0;
  if (Result == 0 && GridView()->OptionsView()->ColumnAutoWidth()) Result = ClientWidth();
  return Result;
}

// For a column of a fixed band, the horizontal visible bounds become the band's own area, so the
// scrollable-area clipping does not cut it. Scrolled columns and columns without a band keep R
// unchanged.
void TvlGridBandedTableViewInfo::CheckColumnVisibleBoundsHorz(TvlGridColumn* AColumn, TRect& R) {
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(AColumn);
  TvlGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  TvlGridBandedHeaderViewInfo* Header = HeaderViewInfo();
  if (!Band || Band->FixedKind() == fkNone || !Header) return;
  TRect Area{};
  Header->BandsViewInfo()->GetItemAreaBounds(Band, Area);
  R.Left = Area.Left;
  R.Right = Area.Right;
}

// --- Rows ---------------------------------------------------------------------------------------------

TvlGridBandedTableViewInfo* TvlGridBandedRowsViewInfo::GridViewInfo() const {
  return static_cast<TvlGridBandedTableViewInfo*>(inherited::GridViewInfo());
}

TvlGridBandedTableView* TvlGridBandedRowsViewInfo::GridView() const {
  return static_cast<TvlGridBandedTableView*>(inherited::GridView());
}

// The flag is computed before the inherited step runs, so it is already set while that step works.
void TvlGridBandedRowsViewInfo::AfterConstruction() {
  FRowCellsAreaVisible = CalculateRowCellsAreaVisible();
  inherited::AfterConstruction();
}

// Returns false only when the header is single-line, the bands view info is non-empty and current,
// and every band has columns, is not fixed and has at least one column that is not fixed. Any
// other case, including a missing header, shows the cells area.
Boolean TvlGridBandedRowsViewInfo::CalculateRowCellsAreaVisible() {
  TvlGridBandedHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  if (!Header || Header->LineCount() > 1) return true;
  TvlGridBandsViewInfo* Bands = Header->BandsViewInfo();
  if (Bands->Count() == 0 || !Bands->IsCurrent()) return true;
  for (Integer I = 0; I < Bands->Count(); ++I) {
    TvlGridBandViewInfo* Band = Bands->Items(I);
    if (Band->ColumnViewInfoCount() == 0 || Band->FixedKind() != fkNone || Band->AreAllColumnsFixed()) return true;
  }
  return false;
}

// Vertical lines inside a band need a multi-line header and grid lines that include vertical ones.
Boolean TvlGridBandedRowsViewInfo::HasVertLinesInsideBand() {
  TvlGridBandedHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  return Header && Header->LineCount() > 1 && (GridLines() == glBoth || GridLines() == glVertical);
}

// Lines between band rows need at least two header rows, and only glBoth qualifies;
// horizontal-only grid lines do not draw them.
Boolean TvlGridBandedRowsViewInfo::HasHorzLinesBetweenBandRows() {
  TvlGridBandedHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  return Header && Header->RowCount() >= 2 && GridLines() == glBoth;
}

// The row height is multiplied by the header line count. For example, 20 with 3 lines gives 60.
// Without a header the inherited height is used.
Integer TvlGridBandedRowsViewInfo::CalculateDataRowHeight() {
  const Integer Result = inherited::CalculateDataRowHeight();
  TvlGridBandedHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  const Integer Lines = Header ? Header->LineCount() : 0;
  return Lines == 0 ? Result : BandedRowsClamp(int64_t{Result} * Lines);
}

// Cells of columns in scrolled bands are clipped to the horizontal scrollable area. Fixed-band
// columns, columns without a band and non-data cells use the inherited bounds.
void TvlGridBandedRowsViewInfo::GetCellVisibleBounds(TvlCustomGridCellViewInfo* ACell, TRect& R) {
  auto* Cell = dynamic_cast<TvlGridTableDataCellViewInfo*>(ACell);
  auto* Column = Cell ? dynamic_cast<TvlGridBandedColumn*>(Cell->Item()) : nullptr;
  if (Column && Column->Position()->Band() && Column->Position()->Band()->FixedKind() == fkNone)
    R = GridViewInfo()->ScrollableAreaBoundsHorz();
  else
    inherited::GetCellVisibleBounds(ACell, R);
}

// Only a row wider than the client area is adjusted. For example, take a width of 800, a client
// width of 500 and LeftPos 100. Left-fixed gives 700, right-fixed gives 600, left-and-right-fixed
// gives 500, and a non-fixed layout keeps 800.
Integer TvlGridBandedRowsViewInfo::GetRowWidth() {
  const Integer Result = inherited::GetRowWidth();
  const Integer Client = GridViewInfo()->ClientWidth();
  if (Result <= Client) return Result;
  const Integer LeftPos = GridViewInfo()->LeftPos();
  switch (GridView()->Bands()->Layout()) {
    case blLeftFixed:
      return BandedRowsClamp(int64_t{Result} - LeftPos);
    case blRightFixed:
      return BandedRowsClamp(int64_t{Client} + LeftPos);
    case blLeftRightFixed:
      return Client;
    default:
      return Result;
  }
}

TClassOf<TvlCustomGridRecordsPainter> TvlGridBandedRowsViewInfo::GetPainterClass() {
  return ClassOf<TvlGridBandedRowsPainter>();
}

TClassOf<TvlGridDataRowCellsAreaViewInfo> TvlGridBandedRowsViewInfo::GetDataRowCellsAreaViewInfoClass() {
  return ClassOf<TvlGridBandedDataRowCellsAreaViewInfo>();
}

// A column whose position spans more than one line is drawn as multi-line even when the inherited
// rule says no.
Boolean TvlGridBandedRowsViewInfo::IsCellMultiLine(TvlCustomGridTableItem* AItem) {
  if (inherited::IsCellMultiLine(AItem)) return true;
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(AItem);
  return Column && Column->Position()->LineCount() > 1;
}

// --- Cells area -----------------------------------------------------------------------------------------

void TvlGridBandedDataRowCellsAreaViewInfo::Create(TvlCustomGridRecordViewInfo* ARecordViewInfo) {
  inherited::Create(ARecordViewInfo);
  auto* Header = static_cast<TvlGridBandedHeaderViewInfo*>(GridViewInfo()->HeaderViewInfo());
  TvlGridBandsViewInfo* Bands = Header->BandsViewInfo();
  for (Integer I = 0; I < Bands->BottomItemCount(); ++I)
    if (TvlGridBandViewInfo* Band = Bands->BottomItems(I))
      FItems.push_back(static_cast<TvlGridBandedDataRowCellsAreaItemViewInfo*>(
          CreateFrom(ClassOf<TvlGridBandedDataRowCellsAreaItemViewInfo>(),
                     &TvlGridBandedDataRowCellsAreaItemViewInfo::Create, this, Band)));
}

// Each item is freed and nulled before the inherited teardown, and the list is emptied so no freed
// pointer remains in it.
void TvlGridBandedDataRowCellsAreaViewInfo::Destroy() {
  for (TvlGridBandedDataRowCellsAreaItemViewInfo*& Item : FItems) FreeAndNil(Item);
  FItems.clear();
  inherited::Destroy();
}

TvlGridBandedRowsViewInfo* TvlGridBandedDataRowCellsAreaViewInfo::RecordsViewInfo() const {
  return static_cast<TvlGridBandedRowsViewInfo*>(RecordViewInfo()->RecordsViewInfo());
}

// Every row reads the same flag from the records view info, so all rows show or hide their cells
// areas together.
Boolean TvlGridBandedDataRowCellsAreaViewInfo::GetVisible() { return RecordsViewInfo()->RowCellsAreaVisible(); }

void TvlGridBandedDataRowCellsAreaViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  for (TvlGridBandedDataRowCellsAreaItemViewInfo* Item : FItems) Item->BeforeRecalculation();
}

// Each item spans the area's full height and its band's horizontal extent. The first item starts
// at the area's left edge instead of its band's left edge, and an item's right edge is never less
// than its left. For example, with the area starting at 0 and the first band at 10..110, the first
// item covers 0..110.
void TvlGridBandedDataRowCellsAreaViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                                      Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  for (size_t I = 0; I < FItems.size(); ++I) {
    TvlGridBandedDataRowCellsAreaItemViewInfo* Item = FItems[I];
    const TRect Band = Item->BandViewInfo()->Bounds;
    const Integer Left = I == 0 ? Bounds.Left : Band.Left;
    Item->Calculate(TRect{Left, Bounds.Top, std::max(Left, Band.Right), Bounds.Bottom});
  }
}

// Only calculated items are shifted; items never laid out have no bounds to move.
void TvlGridBandedDataRowCellsAreaViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  for (TvlGridBandedDataRowCellsAreaItemViewInfo* Item : FItems)
    if (Item->Calculated()) Item->DoOffset(AOffsetX, AOffsetY);
}

// --- Cells area item ------------------------------------------------------------------------------------

void TvlGridBandedDataRowCellsAreaItemViewInfo::Create(TvlGridBandedDataRowCellsAreaViewInfo* ACellsAreaViewInfo,
                                                       TvlGridBandViewInfo* ABandViewInfo) {
  // Both links are stored before the inherited Create runs, so they are already set while it runs.
  FCellsAreaViewInfo = ACellsAreaViewInfo;
  FBandViewInfo = ABandViewInfo;
  inherited::Create(ACellsAreaViewInfo->RecordViewInfo());
}

void TvlGridBandedDataRowCellsAreaItemViewInfo::Destroy() {
  FLineBounds.clear();
  inherited::Destroy();
}

// A left border takes priority over a right border; a band with neither has no separator.
TvlGridFixedBandsSeparatorLocation TvlGridBandedDataRowCellsAreaItemViewInfo::FixedBandsSeparatorLocation() {
  if (FBandViewInfo->HasLeftBorder()) return slLeft;
  if (FBandViewInfo->HasRightBorder()) return slRight;
  return slNone;
}

// The separator is a strip FixedBandSeparatorWidth wide on the bordered side, kept inside the
// content bounds. For example, content 100..200 with width 2 on the left gives 100..102. With no
// separator location the result is an empty rect.
TRect TvlGridBandedDataRowCellsAreaItemViewInfo::FixedBandsSeparatorBounds() {
  TRect R = ContentBounds();
  const Integer Width = FBandViewInfo->GridView()->OptionsView()->FixedBandSeparatorWidth();
  switch (FixedBandsSeparatorLocation()) {
    case slLeft:
      R.Right = std::min(R.Right, R.Left + Width);
      break;
    case slRight:
      R.Left = std::max(R.Left, R.Right - Width);
      break;
    default:
      return TRect{};
  }
  return R;
}

// The borders start from the row's cell borders, with the band treated as the rightmost cell if it
// is at the right and the area as the bottom if it is at the bottom. When the separator width is
// non-zero, the border on the separator's side is dropped so only the separator is drawn there.
TvlBorders TvlGridBandedDataRowCellsAreaItemViewInfo::GetBorders() {
  auto* Row = static_cast<TvlGridDataRowViewInfo*>(RecordViewInfo());
  TvlBorders Result = Row->GetCellBorders(FBandViewInfo->IsRight(), FCellsAreaViewInfo->IsBottom());
  if (FBandViewInfo->GridView()->OptionsView()->FixedBandSeparatorWidth() != 0) {
    if (FBandViewInfo->HasLeftBorder()) Result.Exclude(bLeft);
    if (FBandViewInfo->HasRightBorder()) Result.Exclude(bRight);
  }
  return Result;
}

// A selected record keeps the inherited params. Otherwise the band's content style is resolved for
// a cell position with the record and no item. The Finally frees Pos on every path, including the
// early return for a missing band.
void TvlGridBandedDataRowCellsAreaItemViewInfo::GetViewParams(TvlViewParams& AParams) {
  TvlCustomGridRecord* Record = GridRecord();
  if (Record && Record->Selected()) {
    inherited::GetViewParams(AParams);
    return;
  }
  TvlGridDataCellPos* Pos = New<TvlGridDataCellPos>(Record, static_cast<TvlCustomGridTableItem*>(nullptr));
  Finally FreePos([&] { Free(Pos); });
  TvlGridBand* Band = FBandViewInfo->Band();
  if (!Band) return inherited::GetViewParams(AParams);
  Band->Styles()->GetViewParams(TvlGridBandStyles::bsContent, Pos, nullptr, AParams);
}

TvlCustomGridCellPainterClass TvlGridBandedDataRowCellsAreaItemViewInfo::GetPainterClass() {
  return ClassOf<TvlGridBandedDataRowCellsAreaItemPainter>();
}

// The old line rectangles are dropped before recalculation, and the row is then told that this
// item is being recalculated.
void TvlGridBandedDataRowCellsAreaItemViewInfo::BeforeRecalculation() {
  FLineBounds.clear();
  inherited::BeforeRecalculation();
  static_cast<TvlGridDataRowViewInfo*>(RecordViewInfo())->BeforeCellRecalculation(this);
}

void TvlGridBandedDataRowCellsAreaItemViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                                          Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateLineBounds();
}

void TvlGridBandedDataRowCellsAreaItemViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  CalculateLineBounds();
}

// Collects one rectangle per inner grid line of the band. A vertical line LineWidth wide lies left
// of each cell that is not in the first visible column, and a horizontal line lies above each cell
// that is not in the first visible row. For example, a cell at 100..180 by 40..60 with width 1 in
// column 1 gives 99..100 by 40..60. Columns with no cell in the row and cells not yet calculated
// are skipped.
void TvlGridBandedDataRowCellsAreaItemViewInfo::CalculateLineBounds() {
  FLineBounds.clear();
  if (Borders().Empty()) return;
  auto* Row = static_cast<TvlGridDataRowViewInfo*>(RecordViewInfo());
  TvlGridBandedRowsViewInfo* Rows = FCellsAreaViewInfo->RecordsViewInfo();
  const Boolean Vert = Rows->HasVertLinesInsideBand() && Rows->HasVertLinesBetweenBandColumns();
  const Boolean Horz = Rows->HasHorzLinesBetweenBandRows();
  if (!Vert && !Horz) return;
  const Integer LineWidth = FCellsAreaViewInfo->GridViewInfo()->GridLineWidth();
  for (Integer I = 0; I < FBandViewInfo->ColumnViewInfoCount(); ++I) {
    TvlGridBandedColumn* Column = FBandViewInfo->ColumnViewInfos(I)->Column();
    const Integer Index = Column->VisibleIndex();
    if (Index < 0 || Index >= Row->CellViewInfoCount()) continue;
    TvlGridDataCellViewInfo* Cell = Row->InternalCellViewInfo(Index);
    if (!Cell || !Cell->Calculated()) continue;
    const TRect C = Cell->Bounds;
    if (Vert && Column->Position()->VisibleColIndex() > 0)
      FLineBounds.push_back(TRect{C.Left - LineWidth, C.Top, C.Left, C.Bottom});
    if (Horz && Column->Position()->VisibleRowIndex() >= 1)
      FLineBounds.push_back(TRect{C.Left, C.Top - LineWidth, C.Right, C.Top});
  }
}

// --- Footer ---------------------------------------------------------------------------------------------

Boolean TvlGridBandedFooterViewInfo::GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) {
  if (inherited::GetItemMultiLinePainting(AItem)) return true;
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(AItem->Column());
  return Column && Column->Position()->LineCount() > 1;
}

// Summary items are ordered by their linked column's visible index, then by their own index. Items
// without a linked column get -1 and come first. The sort is stable, so equal keys keep their
// incoming order.
void TvlGridBandedFooterViewInfo::PrepareSummaryItems(std::vector<TvlDataSummaryItem*>& AList) {
  auto Key = [](TvlDataSummaryItem* AItem) {
    auto* Column = dynamic_cast<TvlGridColumn*>(AItem->ItemLink());
    return std::make_pair(Column ? Column->VisibleIndex() : -1, AItem->Index());
  };
  std::stable_sort(AList.begin(), AList.end(),
                   [&](TvlDataSummaryItem* A, TvlDataSummaryItem* B) { return Key(A) < Key(B); });
}

// When several footer cells contain the point, the first one is kept unless a later one belongs to
// a fixed band, in which case that later one replaces it. Thus a fixed-band cell lying over a
// scrolled cell receives the hit.
TvlCustomGridHitTest* TvlGridBandedFooterViewInfo::GetItemsHitTest(const TPoint& P) {
  TvlGridColumnHeaderViewInfo* Found = nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Cell = InternalItems(I);
    if (!Cell || !Cell->Calculated() || !Cell->HasHitTestPoint(P) || !Cell->Visible()) continue;
    if (!Found || BandedColumnIsFixed(Cell->Column())) Found = Cell;
  }
  return Found ? Found->GetHitTest(P) : nullptr;
}

// Builds each visible column's footer rectangle from its left bound and width. With multiple
// summaries the rectangle spans the whole items area vertically; otherwise it uses the column's
// own top and height. Columns whose header view info is missing or hidden are skipped.
TvlCustomGridHitTest* TvlGridBandedFooterViewInfo::GetColumnAreaHitTest(const TPoint& P) {
  TvlGridTableView* View = GridView();
  const TRect Area = ItemsAreaBounds();
  TvlGridColumn* Found = nullptr;
  for (Integer I = 0; I < View->VisibleColumnCount(); ++I) {
    TvlGridColumn* Column = View->VisibleColumns(I);
    TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->GetColumnHeaderViewInfo(Column);
    if (!Header || !Header->Visible()) continue;
    TRect R{GetItemLeftBound(Column), 0, 0, 0};
    R.Right = R.Left + GetItemWidth(Column);
    if (MultipleSummaries()) {
      R.Top = Area.Top;
      R.Bottom = Area.Bottom;
    } else {
      R.Top = GetItemTopBound(Column);
      R.Bottom = R.Top + GetItemHeight(Column);
    }
    if (!vlPointInRect(R, P)) continue;
    // The first area holds the point; a later one takes it only for a fixed band.
    if (!Found || BandedColumnIsFixed(Column)) Found = Column;
  }
  if (!Found) return nullptr;
  auto* Result =
      static_cast<TvlGridFooterCellHitTest*>(TvlCustomGridHitTestClass(GetCellHitTestClass())->Instance(P));
  InitHitTest(Result);
  Result->SetColumn(Found);
  // The hit test names only the column; no summary item is attached, because the point was matched
  // against the column's area and not against a summary cell.
  Result->SummaryItem = nullptr;
  return Result;
}
