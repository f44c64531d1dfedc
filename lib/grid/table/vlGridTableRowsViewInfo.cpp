/*
 * Lays out the rows of a grid table view: row heights, which rows fit the content area, and the
 * bounds of the filter row, the new-item row, data rows, their cells, preview cells and group
 * footers. TvlGridRowsViewInfo owns the two special rows and drives each row's Calculate. Each row
 * registers an indicator item and rebuilds its footers, and a data row creates one cell view info
 * per laid-out column on first request. Cell merging is a second pass that runs after calculation
 * and after offsetting, once BeforeOffset has reset it: a cell stretches over the matching cells
 * of the following rows and links them back to itself. Sizes read from options pass through
 * Limited or Narrowed so that sums of positions and sizes stay within Integer.
 */
#include "lib/grid/table/vlGridTableRowsViewInfo.h"

#include <algorithm>
#include <cstdint>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowPainters.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridRowsViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDataCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDataRowCellsAreaViewInfo)
CL_IMPLEMENT_CLASS(TvlGridPreviewCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridNewItemRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterRowViewInfo)

namespace {

// True for glBoth and glHorizontal. Decides whether a grid line width is added to cell heights and
// taken off the bottom of focus rectangles.
Boolean HasHorzLines(TvlGridLines ALines) { return ALines == glBoth || ALines == glHorizontal; }

// Sums taken wide: a stored layout may make the data wider than an Integer.
Integer Narrowed(int64_t AValue) { return static_cast<Integer>(std::clamp<int64_t>(AValue, -MaxInt, MaxInt)); }

// Sizes from the options (a hostile form gives the largest integers) are
// held where positions plus sizes still fit an Integer.
constexpr Integer SizeLimit = MaxInt / 16;
// Clamps to 0..SizeLimit. For example, a negative option gives 0 and MaxInt gives MaxInt/16.
Integer Limited(int64_t AValue) { return static_cast<Integer>(std::clamp<int64_t>(AValue, 0, SizeLimit)); }

}  // namespace

// --- Rows view info ---------------------------------------------------------------------------

void TvlGridRowsViewInfo::Create(TvlCustomGridTableViewInfo* AGridViewInfo) { inherited::Create(AGridViewInfo); }

// The filter and new-item row view infos live in their own fields, not among Items, so they are
// freed here before the base class tears down.
void TvlGridRowsViewInfo::Destroy() {
  DestroySpecialRows();
  inherited::Destroy();
}

// Each special row is made only when its options are visible and the view data has that record.
// CalculateBounds calls this only while both fields are null.
void TvlGridRowsViewInfo::CreateSpecialRows() {
  TvlGridViewData* Data = GridView()->ViewData();
  // The filter row is built first; CalculateBounds and CalculateContentBounds stack it above the
  // new-item row.
  if (ShowFilterRow() && Data->FilterRow())
    FFilterRowViewInfo = static_cast<TvlCustomGridRowViewInfo*>(
        CreateFrom(GetFilterRowViewInfoClass(), &TvlCustomGridRecordViewInfo::Create,
                   static_cast<TvlCustomGridRecordsViewInfo*>(this), static_cast<TvlCustomGridRecord*>(Data->FilterRow())));
  if (ShowNewItemRow() && Data->NewItemRow())
    FNewItemRowViewInfo = static_cast<TvlCustomGridRowViewInfo*>(
        CreateFrom(GetNewItemRowViewInfoClass(), &TvlCustomGridRecordViewInfo::Create,
                   static_cast<TvlCustomGridRecordsViewInfo*>(this), static_cast<TvlCustomGridRecord*>(Data->NewItemRow())));
}

void TvlGridRowsViewInfo::DestroySpecialRows() {
  FreeAndNil(FNewItemRowViewInfo);
  FreeAndNil(FFilterRowViewInfo);
}

TvlGridTableView* TvlGridRowsViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlGridRowsViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

TvlCustomGridRowViewInfo* TvlGridRowsViewInfo::FilterRowViewInfo() const {
  // Gives null both when the view info was never made and when it has lost its record, so callers
  // test a single pointer.
  return FFilterRowViewInfo && FFilterRowViewInfo->GridRecord() ? FFilterRowViewInfo : nullptr;
}

TvlCustomGridRowViewInfo* TvlGridRowsViewInfo::NewItemRowViewInfo() const {
  return FNewItemRowViewInfo && FNewItemRowViewInfo->GridRecord() ? FNewItemRowViewInfo : nullptr;
}

TvlGridLines TvlGridRowsViewInfo::GridLines() { return GridViewInfo()->GridLines(); }

TvlCustomGridRowViewInfo* TvlGridRowsViewInfo::Rows(Integer AIndex) {
  return static_cast<TvlCustomGridRowViewInfo*>(Items(AIndex));
}

// Row heights

void TvlGridRowsViewInfo::CalculateRowHeights() {
  // All three heights are clamped so that later sums with positions and separators cannot overflow
  // an Integer.
  FRowHeight = Limited(CalculateRowHeight());
  FDataRowHeight = Limited(CalculateDataRowHeight());
  FGroupRowHeight = Limited(CalculateGroupRowHeight());
}

Integer TvlGridRowsViewInfo::CalculateRowHeight() {
  // An explicit DataRowHeight counts only when the view info supports auto height; otherwise the
  // height is measured from the column fonts.
  if (IsDataRowHeightAssigned()) return GridView()->OptionsView()->DataRowHeight();
  return CalculateRowDefaultHeight();
}

Integer TvlGridRowsViewInfo::CalculateRowDefaultHeight() {
  TvlGridTableView* View = GridView();
  Integer Result = 0;
  // Takes the tallest default cell height over the visible columns, each measured with the content
  // font its style gives.
  for (Integer I = 0; I < View->VisibleColumnCount(); ++I) {
    TvlGridColumn* Column = View->VisibleColumns(I);
    TvlViewParams Params{};
    View->Styles()->GetContentParams(nullptr, Column, Params);
    Result = std::max(Result, Column->CalculateDefaultCellHeight(Canvas(), Params.Font));
  }
  // Without visible columns (or without editors to measure them): one line
  // of the content font with the text offsets.
  if (Result == 0) {
    TvlViewParams Params{};
    View->Styles()->GetContentParams(nullptr, nullptr, Params);
    // For example, a font 13 pixels high gives 17, and GetCellHeight then adds the grid line width
    // when horizontal lines are drawn.
    Result = (Params.Font ? vlMeasureTextHeight(Params.Font, u"Wg") : 0) + 4;
  }
  return GetCellHeight(Result);
}

Integer TvlGridRowsViewInfo::CalculateGroupRowHeight() {
  const Integer Height = GridView()->OptionsView()->GroupRowHeight();
  // A GroupRowHeight of zero means the height is measured from the group style font.
  return Height != 0 ? Height : CalculateGroupRowDefaultHeight(false);
}

Integer TvlGridRowsViewInfo::CalculateGroupRowDefaultHeight(Boolean AMinHeight) {
  TvlViewParams Params{};
  GridView()->Styles()->GetGroupParams(nullptr, 0, Params);
  return CalculateCustomGroupRowHeight(AMinHeight, Params);
}

Integer TvlGridRowsViewInfo::CalculateCustomGroupRowHeight(Boolean AMinHeight, const TvlViewParams& AParams) {
  const Integer FontHeight = AParams.Font ? vlMeasureTextHeight(AParams.Font, u"Wg") : 0;
  // For example, font 13 and expand button 9 give 17. The office11 style doubles this to 34 unless
  // AMinHeight is set, then adds its 2-pixel separator for 36. Other styles only add the
  // horizontal grid line.
  Integer Result = std::max(FontHeight, GridViewInfo()->LookAndFeelPainter()->ExpandButtonSize()) + 4;
  if (GridView()->OptionsView()->GroupRowStyle() == grsOffice11) {
    if (!AMinHeight) Result *= 2;
    Result += GroupRowSeparatorWidth();
  } else {
    Result = GetCellHeight(Result);
  }
  return Result;
}

Integer TvlGridRowsViewInfo::GetGroupRowSeparatorWidth() {
  // Only office11 group rows draw a separator, and it is 2 pixels wide.
  return GridView()->OptionsView()->GroupRowStyle() == grsOffice11 ? 2 : 0;
}

Integer TvlGridRowsViewInfo::CalculateRestHeight(Integer ATopBound) { return ContentBounds().Bottom - ATopBound; }

Integer TvlGridRowsViewInfo::GetRestHeight(Integer ATopBound) {
  // While CalculateVisibleCount runs, this returns the space it stored before asking the current
  // row its MaxHeight, instead of measuring from ATopBound.
  return FCalculatingVisibleCount ? FRestHeight : CalculateRestHeight(ATopBound);
}

Boolean TvlGridRowsViewInfo::IsDataRowHeightAssigned() {
  // Needs both auto-height support and a nonzero DataRowHeight; a zero option means no fixed
  // height.
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsView()->DataRowHeight() != 0;
}

Boolean TvlGridRowsViewInfo::CanDataRowSize() {
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsCustomize()->DataRowSizing();
}

Boolean TvlGridRowsViewInfo::GetAutoDataCellHeight() {
  // A fixed row height turns auto cell height off, unless the view has a cell height handler
  // (HasGetCellHeight).
  return inherited::GetAutoDataCellHeight() && GridViewInfo()->SupportsAutoHeight() &&
         (!IsDataRowHeightAssigned() || GridView()->HasGetCellHeight());
}

Integer TvlGridRowsViewInfo::GetCellHeight(Integer ACellContentHeight) {
  // For example, content 17 with a 1-pixel line gives 18 when horizontal lines show, and stays 17
  // otherwise.
  return HasHorzLines(GridLines()) ? ACellContentHeight + GridViewInfo()->GridLineWidth() : ACellContentHeight;
}

Boolean TvlGridRowsViewInfo::IsCellMultiLine(TvlCustomGridTableItem* AItem) {
  // Cells wrap whenever rows may grow with their content or have a fixed height that can hold
  // several lines.
  return inherited::IsCellMultiLine(AItem) || AutoDataCellHeight() || IsDataRowHeightAssigned();
}

TBitmap* TvlGridRowsViewInfo::GetGroupBackgroundBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbGroup); }

Boolean TvlGridRowsViewInfo::IsScrollable() {
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  // Without a header there is nothing to follow, so the rows are treated as scrolling
  // horizontally.
  return Header ? Header->IsScrollable() : true;
}

// The row width follows the total data width of the view info, clamped like the other sizes.
Integer TvlGridRowsViewInfo::GetRowWidth() { return Limited(GridViewInfo()->DataWidth()); }

Integer TvlGridRowsViewInfo::GetSeparatorWidth() { return Limited(GridView()->OptionsView()->RowSeparatorWidth()); }

// The step from one data row to the next when all rows are equal, e.g. 18 + 2 separator = 20.
// GetEqualHeightVisibleCount divides by it.
Integer TvlGridRowsViewInfo::GetCommonDataRowHeight() { return Limited(int64_t{FDataRowHeight} + SeparatorWidth()); }

Boolean TvlGridRowsViewInfo::HasLastHorzGridLine(TvlCustomGridRowViewInfo* ARowViewInfo) {
  // A row draws its own last horizontal line only with vertical-only grid lines and no separator.
  // A null row asks about the general case and gets true; a real row needs a record that is last.
  if (GridLines() != glVertical || SeparatorWidth() != 0) return false;
  return !ARowViewInfo || (ARowViewInfo->GridRecord() && ARowViewInfo->GridRecord()->IsLast());
}

Boolean TvlGridRowsViewInfo::ShowFilterRow() { return GridView()->FilterRow()->Visible(); }

Boolean TvlGridRowsViewInfo::ShowNewItemRow() { return GridView()->NewItemRow()->Visible(); }

TClassOf<TvlCustomGridRowViewInfo> TvlGridRowsViewInfo::GetFilterRowViewInfoClass() {
  return ClassOf<TvlGridFilterRowViewInfo>();
}

TClassOf<TvlCustomGridRowViewInfo> TvlGridRowsViewInfo::GetNewItemRowViewInfoClass() {
  return ClassOf<TvlGridNewItemRowViewInfo>();
}

TClassOf<TvlGridDataRowCellsAreaViewInfo> TvlGridRowsViewInfo::GetDataRowCellsAreaViewInfoClass() {
  return ClassOf<TvlGridDataRowCellsAreaViewInfo>();
}

TClassOf<TvlCustomGridRecordsPainter> TvlGridRowsViewInfo::GetPainterClass() { return ClassOf<TvlGridRowsPainter>(); }

// Bounds and visible rows

void TvlGridRowsViewInfo::CalculateBounds() {
  // Made here, when the indicator that lists their items exists.
  if (!FFilterRowViewInfo && !FNewItemRowViewInfo) CreateSpecialRows();
  // Heights come first because the special rows and the visible count use DataRowHeight.
  CalculateRowHeights();
  inherited::CalculateBounds();
  const TRect& Bounds = this->Bounds();
  // The special rows are placed only when calculating downward: the filter row at the top of
  // Bounds, the new-item row directly below it.
  if (GridViewInfo()->CalculateDown()) {
    Integer Top = Bounds.Top;
    if (TvlCustomGridRowViewInfo* Row = FilterRowViewInfo()) {
      Row->MainCalculate(ContentBounds().Left, Top);
      Top += Row->Height();
    }
    if (TvlCustomGridRowViewInfo* Row = NewItemRowViewInfo()) Row->MainCalculate(ContentBounds().Left, Top);
  }
  // The count reads ContentBounds, which already sits below the special rows placed above.
  SetVisibleCount(CalculateVisibleCount());
  // Only the part-visible rows are positioned, and only when the view has a first record.
  if (GridViewInfo()->CalculateDown() && GridViewInfo()->FirstRecordIndex() != -1)
    for (Integer I = 0; I < FPartVisibleCount; ++I)
      if (TvlCustomGridRecordViewInfo* Row = Items(I)) CalculateItem(Row, I);
}

// The client bounds, moved left by LeftPos while the header scrolls, as wide as a row.
void TvlGridRowsViewInfo::CalculateBounds(TRect& R) {
  R = GridViewInfo()->ClientBounds();
  // Narrowed keeps Left minus a large LeftPos within Integer; the same holds for Left plus
  // RowWidth below.
  if (IsScrollable()) R.Left = Narrowed(int64_t{R.Left} - GridViewInfo()->LeftPos());
  R.Right = Narrowed(int64_t{R.Left} + RowWidth());
}

// Below the filter row and the new-item row.
void TvlGridRowsViewInfo::CalculateContentBounds(TRect& R) {
  R = Bounds();
  // Each special row that exists pushes the top of the content down by its height.
  if (TvlCustomGridRowViewInfo* Row = FilterRowViewInfo()) R.Top += Row->Height();
  if (TvlCustomGridRowViewInfo* Row = NewItemRowViewInfo()) R.Top += Row->Height();
}

// Sets FPartVisibleCount to the rows touching the area and returns the rows shown whole, at least
// one. FIsFirstRowFullyVisible records whether that minimum was forced.
Integer TvlGridRowsViewInfo::CalculateVisibleCount() {
  Integer Visible = 0;
  FPartVisibleCount = 0;
  FIsFirstRowFullyVisible = true;
  // With no first record or no possible items, both counts stay 0 and the first row counts as
  // fully visible.
  if (GridViewInfo()->FirstRecordIndex() == -1 || MaxCount() == 0) return 0;
  FCalculatingVisibleCount = true;
  // Finally clears the flag on every way out, including the early breaks, so GetRestHeight goes
  // back to measuring.
  Finally Done([&] { FCalculatingVisibleCount = false; });
  const int64_t Bottom = ContentBounds().Bottom;
  int64_t Top = ContentBounds().Top;
  const Integer Possible = MaxCount();
  Boolean AllCounted = true;
  for (Integer I = 0; I < Possible; ++I) {
    auto* Row = static_cast<TvlCustomGridRowViewInfo*>(Items(I));
    if (!Row) break;
    ++FPartVisibleCount;
    // Stored before MaxHeight is asked, so a row that sizes itself through GetRestHeight sees the
    // space left from its own top.
    FRestHeight = Narrowed(Bottom - Top);
    Top += Row->MaxHeight();
    // A row crossing the bottom is partly visible: it is in FPartVisibleCount but not in the
    // result. For example, an area of 100 with rows of 40 gives part 3 and visible 2.
    if (Top > Bottom) {
      AllCounted = false;
      break;
    }
    ++Visible;
    // An exact fit stops the loop without counting the following row as partly visible.
    if (Top == Bottom) break;
  }
  // Reached after an exact fit or a missing row with rows left. Then the row at the edge must also
  // report ShowsFullHeight, or it is dropped from the whole-row count.
  if (AllCounted && Visible > 0 && FPartVisibleCount < Possible) {
    // Rows remain: the row counted last (first when calculating upward) must show whole.
    const Integer Check = GridViewInfo()->CalculateDown() ? Visible - 1 : 0;
    if (!Rows(Check)->ShowsFullHeight()) --Visible;
  }
  // Even when no row fits whole, one row is reported, and the flag tells that it is cut off.
  if (Visible == 0) {
    Visible = 1;
    FIsFirstRowFullyVisible = false;
  }
  return Visible;
}

// The loop of CalculateVisibleCount over rows of one height H in an area of
// height A: the rows that fit whole, at most the records there are, at least one.
Boolean TvlGridRowsViewInfo::GetEqualHeightVisibleCount(Integer AFirstRecordIndex, Boolean ACalculateDown,
                                                       Integer& ACount) {
  TvlGridTableView* View = GridView();
  TvlGridTableViewInfo* Info = GridViewInfo();
  const Integer Records = View->ViewData()->RecordCount();
  // Returns false with ACount untouched when there are no records, a calculation or update lock is
  // in progress, or the records may differ in height.
  if (AFirstRecordIndex < 0 || Records == 0 || Info->IsInternalUse() || Info->IsCalculating() ||
      View->IsUpdateLocked() || (View->Grid() && View->Grid()->UpdateLocked()) || !View->IsEqualHeightRecords())
    return false;
  const int64_t Height = CommonDataRowHeight();
  const int64_t Area = int64_t{ContentBounds().Bottom} - ContentBounds().Top;
  // Zero heights, a negative area or an empty view also leave the count to the general loop.
  if (FRowHeight <= 0 || Height <= 0 || Area < 0 || vlIsRectEmpty(Info->Bounds())) return false;
  // Counts the records in the direction of travel: downward from the first index to the end,
  // upward from it back to record 0.
  const int64_t Possible = ACalculateDown ? int64_t{Records} - AFirstRecordIndex : int64_t{AFirstRecordIndex} + 1;
  // A first index past the last record when going down leaves nothing to show, reported as a valid
  // count of 0.
  if (Possible <= 0) {
    ACount = 0;
    return true;
  }
  // For example, an area of 250 with a step of 20 gives 12; with only 5 records left it gives 5;
  // an area of 10 still gives 1.
  ACount = static_cast<Integer>(std::max<int64_t>(1, std::min(Possible, Area / Height)));
  return true;
}

Integer TvlGridRowsViewInfo::GetItemLeftBound(Integer AIndex) { return ContentBounds().Left; }

Integer TvlGridRowsViewInfo::GetItemTopBound(Integer AIndex) {
  // The first row starts at the content top; every other row starts where the row before it ends.
  if (AIndex == 0) return ContentBounds().Top;
  TvlCustomGridRecordViewInfo* Prev = Items(AIndex - 1);
  // A missing previous item falls back to the content top.
  return Prev ? Prev->Bounds.Bottom : ContentBounds().Top;
}

Integer TvlGridRowsViewInfo::GetItemsOffset(Integer ARecordCountDelta) {
  Integer Result = 0;
  // Sums the heights of the first |delta| rows, never more than Count.
  for (Integer I = 0; I < std::min(std::abs(ARecordCountDelta), Count()); ++I)
    if (TvlCustomGridRecordViewInfo* Row = Items(I)) Result += Row->Height();
  // A positive delta gives a negative offset. For example, delta 2 with heights 20 and 25 gives
  // -45.
  return ARecordCountDelta > 0 ? -Result : Result;
}

void TvlGridRowsViewInfo::OffsetItem(Integer AIndex, Integer AOffset) {
  // Rows shift only vertically here.
  if (TvlCustomGridRecordViewInfo* Row = Items(AIndex)) Row->DoOffset(0, AOffset);
}

void TvlGridRowsViewInfo::Offset(Integer AOffsetX, Integer AOffsetY) {
  inherited::Offset(AOffsetX, AOffsetY);
  // Rows and special rows take only the horizontal part; the vertical part is left to the
  // inherited Offset.
  for (Integer I = 0; I < Count(); ++I)
    if (TvlCustomGridRecordViewInfo* Row = Items(I)) Row->DoOffset(AOffsetX, 0);
  if (TvlCustomGridRowViewInfo* Row = FilterRowViewInfo()) Row->DoOffset(AOffsetX, 0);
  if (TvlCustomGridRowViewInfo* Row = NewItemRowViewInfo()) Row->DoOffset(AOffsetX, 0);
}

void TvlGridRowsViewInfo::AfterCalculate() {
  inherited::AfterCalculate();
  // Merging runs after all rows are calculated, because a cell compares itself with cells of the
  // rows below it.
  for (Integer I = 0; I < Count(); ++I)
    if (TvlCustomGridRowViewInfo* Row = Rows(I)) Row->CalculateCellsMerging();
}

void TvlGridRowsViewInfo::BeforeOffset() {
  inherited::BeforeOffset();
  // Merge links span rows, so they are cleared before the rows move and rebuilt in AfterOffset.
  for (Integer I = 0; I < Count(); ++I)
    if (TvlCustomGridRowViewInfo* Row = Rows(I)) Row->ResetCellsMerging();
}

void TvlGridRowsViewInfo::AfterOffset() {
  inherited::AfterOffset();
  for (Integer I = 0; I < Count(); ++I)
    if (TvlCustomGridRowViewInfo* Row = Rows(I)) Row->CalculateCellsMerging();
}

TvlCustomGridHitTest* TvlGridRowsViewInfo::GetHitTest(const TPoint& P) {
  // Regular rows are tested first, then the filter row, then the new-item row.
  if (TvlCustomGridHitTest* Result = inherited::GetHitTest(P)) return Result;
  if (TvlCustomGridRowViewInfo* Row = FilterRowViewInfo())
    if (TvlCustomGridHitTest* Result = Row->GetHitTest(P)) return Result;
  if (TvlCustomGridRowViewInfo* Row = NewItemRowViewInfo())
    if (TvlCustomGridHitTest* Result = Row->GetHitTest(P)) return Result;
  return nullptr;
}

TvlCustomGridRecordViewInfo* TvlGridRowsViewInfo::GetRealItem(TvlCustomGridRecord* ARecord) {
  if (!ARecord) return nullptr;
  TvlGridViewData* Data = GridView()->ViewData();
  // Special records map to the special row view infos. The new-item row view info is found through
  // NewItemRecord, not NewItemRow.
  if (ARecord == Data->FilterRow()) return FilterRowViewInfo();
  if (ARecord == Data->NewItemRecord()) return NewItemRowViewInfo();
  return inherited::GetRealItem(ARecord);
}

Integer TvlGridRowsViewInfo::GetFooterCellBestFitWidth(TvlGridColumn* AColumn) {
  Integer Result = 0;
  // The best fit is the widest footer cell among the part-visible rows that have footers.
  for (Integer I = 0; I < PartVisibleCount(); ++I)
    if (TvlCustomGridRowViewInfo* Row = Rows(I))
      if (Row->HasFooters() && Row->FootersViewInfo())
        Result = std::max(Result, Row->FootersViewInfo()->GetCellBestFitWidth(AColumn));
  return Result;
}

// --- Row view info ----------------------------------------------------------------------------

void TvlCustomGridRowViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  inherited::Create(ARecordsViewInfo, ARecord);
  // A row registers itself with the indicator when there is one. Destroy unlinks and frees that
  // item.
  if (TvlGridIndicatorViewInfo* Indicator = GridViewInfo()->IndicatorViewInfo())
    FIndicatorItem = Indicator->AddRowItem(this);
}

void TvlCustomGridRowViewInfo::Destroy() {
  FreeAndNil(FFootersViewInfo);
  if (FIndicatorItem) {
    auto* Item = static_cast<TvlGridIndicatorRowItemViewInfo*>(FIndicatorItem);
    // The field is cleared and the item's link back to this row is cut before the item is freed.
    FIndicatorItem = nullptr;
    Item->SetRowViewInfo(nullptr);
    Free(Item);
  }
  inherited::Destroy();
}

TvlGridTableView* TvlCustomGridRowViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlCustomGridRowViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

TvlGridRowsViewInfo* TvlCustomGridRowViewInfo::RecordsViewInfo() const {
  return static_cast<TvlGridRowsViewInfo*>(inherited::RecordsViewInfo());
}

TvlCustomGridRow* TvlCustomGridRowViewInfo::GridRecord() const {
  return static_cast<TvlCustomGridRow*>(inherited::GridRecord());
}

TvlGridLines TvlCustomGridRowViewInfo::GridLines() { return GridViewInfo()->GridLines(); }

Integer TvlCustomGridRowViewInfo::Level() { return GridRecord() ? GridRecord()->Level() : 0; }

Integer TvlCustomGridRowViewInfo::VisualLevel() { return GridViewInfo()->GetVisualLevel(Level()); }

void TvlCustomGridRowViewInfo::RecreateFooters() {
  FreeAndNil(FFootersViewInfo);
  if (HasFooters())
    FFootersViewInfo = CreateFrom(GetFootersViewInfoClass(), &TvlGridRowFootersViewInfo::Create, this);
}

TClassOf<TvlGridRowFootersViewInfo> TvlCustomGridRowViewInfo::GetFootersViewInfoClass() {
  return ClassOf<TvlGridRowFootersViewInfo>();
}

Integer TvlCustomGridRowViewInfo::GetWidth() { return RecordsViewInfo()->RowWidth(); }

Integer TvlCustomGridRowViewInfo::GetHeight() {
  // The footers object (which the bottom part measures) exists before the height is asked.
  if (!FFootersViewInfo && HasFooters()) RecreateFooters();
  return inherited::GetHeight();
}

Integer TvlCustomGridRowViewInfo::CalculateHeight() { return GetBottomPartHeight(); }

Integer TvlCustomGridRowViewInfo::GetBottomPartHeight() {
  // The bottom part is separator + footers + own last grid line, e.g. 2 + 18 + 1 = 21, clamped.
  int64_t Result = SeparatorWidth();
  if (HasFooters() && FFootersViewInfo) Result += FFootersViewInfo->Height();
  if (HasLastHorzGridLine()) Result += GridViewInfo()->GridLineWidth();
  return Limited(Result);
}

// Any requested height below 1 becomes 1.
void TvlCustomGridRowViewInfo::CheckHeight(Integer& AValue) { AValue = std::max(AValue, 1); }

// The data part is the whole height minus separator, footers and last line.
Integer TvlCustomGridRowViewInfo::GetDataHeight() { return Height() - GetBottomPartHeight(); }

Integer TvlCustomGridRowViewInfo::GetContentIndent() {
  // Each visual level adds one indent. For example, Left 10, level 2 and indent 20 give 50.
  return Bounds.Left + VisualLevel() * GridViewInfo()->LevelIndent();
}

Integer TvlCustomGridRowViewInfo::GetDataWidth() {
  return RecordsViewInfo()->RowWidth() - VisualLevel() * GridViewInfo()->LevelIndent();
}

TRect TvlCustomGridRowViewInfo::GetContentBounds() {
  TRect R = Bounds;
  R.Left = ContentIndent();
  R.Bottom = R.Top + DataHeight();
  return R;
}

Integer TvlCustomGridRowViewInfo::GetSeparatorWidth() { return ShowSeparator() ? RecordsViewInfo()->SeparatorWidth() : 0; }

TColor TvlCustomGridRowViewInfo::GetSeparatorColor() { return GridView()->OptionsView()->RowSeparatorColor(); }

TRect TvlCustomGridRowViewInfo::GetSeparatorBounds() {
  // Under the last row of groups the separator reaches under their indents.
  const Integer Closed = GridRecord() ? GridRecord()->GetLastAtLevelCount() : 0;
  // For example, VisualLevel 3 with Level minus Closed mapping to visual level 1 and indent 20
  // extends it 40 pixels.
  const Integer Extend =
      (VisualLevel() - GridViewInfo()->GetVisualLevel(Level() - Closed)) * GridViewInfo()->LevelIndent();
  TRect R{ContentIndent() - Extend, Bounds.Bottom - SeparatorWidth(), ContentIndent() + ContentBounds().Width(),
          Bounds.Bottom};
  return R;
}

Boolean TvlCustomGridRowViewInfo::HasLastHorzGridLine() { return RecordsViewInfo()->HasLastHorzGridLine(this); }

TRect TvlCustomGridRowViewInfo::GetLastHorzGridLineBounds() {
  TRect R = Bounds;
  R.Top = R.Bottom - GridViewInfo()->GridLineWidth();
  return R;
}

Boolean TvlCustomGridRowViewInfo::HasFooter(Integer ALevel) {
  TvlGridTableView* View = GridView();
  const TvlGridGroupFootersMode Mode = View->OptionsView()->GroupFooters();
  if (Mode == gfInvisible || !GridRecord()) return false;
  // In gfAlwaysVisible mode the footer levels are numbered one higher, so the level is shifted
  // down before the checks.
  if (Mode == gfAlwaysVisible) --ALevel;
  const Integer RowLevel = Level();
  // The footer level must lie inside the row's nesting, and the row must close that group.
  if (ALevel < 0 || ALevel >= RowLevel || !IsLastAtLevel(ALevel)) return false;
  // Level 0 is the innermost group. For example, RowLevel 3 and ALevel 0 give grouped column 2.
  const Integer GroupIndex = RowLevel - ALevel - 1;
  if (GroupIndex < 0 || GroupIndex >= View->GroupedColumnCount()) return false;
  return TvlGridColumnAccess::CanShowGroupFooters(View->GroupedColumns(GroupIndex));
}

// Being the last row of a group implies being the last of every group inside it.
Boolean TvlCustomGridRowViewInfo::IsLastAtLevel(Integer ALevel) {
  return GridRecord() && ALevel >= 0 && ALevel < GridRecord()->GetLastAtLevelCount();
}

TRect TvlCustomGridRowViewInfo::GetLevelIndentBounds(Integer AIndex) {
  const Integer Indent = GridViewInfo()->LevelIndent();
  TRect R{Bounds.Left + AIndex * Indent, Bounds.Top, Bounds.Left + (AIndex + 1) * Indent, Bounds.Bottom};
  Integer FooterTop = 0;
  // The indent strip stops where the footer of the group at Level minus AIndex begins, when the
  // footers report one.
  if (FFootersViewInfo && FFootersViewInfo->GetTopBound(Level() - AIndex, FooterTop)) R.Bottom = FooterTop;
  return R;
}

TRect TvlCustomGridRowViewInfo::GetFocusRectBounds() {
  TRect R = Bounds;
  R.Left = DataIndent();
  R.Bottom = R.Top + DataHeight();
  const TvlGridLines Lines = GridLines();
  // The right grid line is excluded whenever any lines are drawn; the bottom one only with
  // horizontal lines.
  if (Lines != glNone) R.Right -= GridViewInfo()->GridLineWidth();
  if (HasHorzLines(Lines)) R.Bottom -= GridViewInfo()->GridLineWidth();
  return R;
}

void TvlCustomGridRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  const TRect Area = GetExpandButtonAreaBounds();
  // A row with empty bounds gets an empty button rectangle.
  if (vlIsRectEmpty(Bounds)) {
    R = TRect{};
    return;
  }
  const Integer Size = GridViewInfo()->ExpandButtonSize();
  R.Left = Area.Left + GridViewInfo()->ExpandButtonIndent();
  // Centred vertically in the button area. For example, an area from 20 to 40 with size 9 gives a
  // top of 25.
  R.Top = (Area.Top + Area.Bottom - Size) / 2;
  R.Right = R.Left + Size;
  R.Bottom = R.Top + Size;
}

void TvlCustomGridRowViewInfo::ShowRecord(TvlCustomGridRecord* ARecord) {
  // The footers belong to the old record; GetHeight or Calculate rebuild them.
  FreeAndNil(FFootersViewInfo);
  inherited::ShowRecord(ARecord);
  // The indicator item must be calculated again for the new record.
  if (FIndicatorItem) FIndicatorItem->ForgetCalculation();
}

void TvlCustomGridRowViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  // Footers are rebuilt before the inherited Calculate, because the height reads their size
  // through GetBottomPartHeight.
  RecreateFooters();
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  if (FIndicatorItem) GridViewInfo()->IndicatorViewInfo()->CalculateRowItem(this, FIndicatorItem);
  // The footers go below the data part: the row's top plus its height minus the bottom part.
  if (HasFooters() && FFootersViewInfo)
    FFootersViewInfo->Calculate(Bounds.Left, ATopBound + Bounds.Height() - GetBottomPartHeight());
}

void TvlCustomGridRowViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  if (FIndicatorItem) FIndicatorItem->DoOffset(0, AOffsetY);
  if (FFootersViewInfo) FFootersViewInfo->Offset(AOffsetX, AOffsetY);
}

Boolean TvlCustomGridRowViewInfo::Click(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (!inherited::Click(AHitTest, AButton, AShift)) return false;
  // Expansion toggles only after the inherited click succeeds, on a left double click, when the
  // record allows expanding on double click.
  if (AShift.Contains(ssDouble) && AButton == mbLeft && GridRecord() && GridRecord()->ExpandOnDblClick())
    GridRecord()->ToggleExpanded();
  return true;
}

TRect TvlCustomGridRowViewInfo::GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) {
  TRect R = inherited::GetBoundsForInvalidate(AItem);
  // Invalidating the whole row (no item) reaches left over the indicator item while the indicator
  // is visible.
  if (!AItem && FIndicatorItem && GridViewInfo()->IndicatorViewInfo()->Visible())
    R.Left = std::min(R.Left, FIndicatorItem->Bounds.Left);
  return R;
}

TvlCustomGridHitTest* TvlCustomGridRowViewInfo::GetHitTest(const TPoint& P) {
  if (FFootersViewInfo)
    if (TvlCustomGridHitTest* Result = FFootersViewInfo->GetHitTest(P)) return Result;
  // Footers are tested first. A point left of the content indent on a nested row hits the level
  // indent area.
  if (VisibleForHitTest() && vlPointInRect(Bounds, P) && P.X < ContentIndent() && VisualLevel() > 0) {
    TvlCustomGridHitTest* Result = TvlCustomGridHitTestClass(ClassOf<TvlGridRowLevelIndentHitTest>())->Instance(P);
    InitHitTest(Result);
    return Result;
  }
  return inherited::GetHitTest(P);
}

TvlCustomGridCellPainterClass TvlCustomGridRowViewInfo::GetPainterClass() { return ClassOf<TvlCustomGridRowPainter>(); }

Boolean TvlCustomGridRowViewInfo::GetIsVisibleForPainting() {
  const Integer I = Index();
  // Negative indexes (the special rows) are always painted; other rows only while part visible.
  return I < 0 || I < RecordsViewInfo()->PartVisibleCount();
}

// --- Cells of a row ---------------------------------------------------------------------------

TvlGridTableView* TvlGridCellViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlGridCellViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

TvlCustomGridRowViewInfo* TvlGridCellViewInfo::RecordViewInfo() const {
  return static_cast<TvlCustomGridRowViewInfo*>(inherited::RecordViewInfo());
}

TColor TvlGridCellViewInfo::GetBorderColor(TvlBorder) { return GridViewInfo()->GridLineColor(); }

Integer TvlGridCellViewInfo::GetBorderWidth(TvlBorder) { return GridViewInfo()->GridLineWidth(); }

void TvlGridCellViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetDataCellParams(GridRecord(), nullptr, AParams, false, this);
}

// --- Data cell --------------------------------------------------------------------------------

void TvlGridDataCellViewInfo::Destroy() {
  // Both directions of the merge links are removed, so no other cell keeps a pointer to this one.
  if (FIsMerging)
    for (TvlGridDataCellViewInfo* Cell : FMergedCells) Cell->FMergingCell = nullptr;
  if (FMergingCell) {
    auto& List = FMergingCell->FMergedCells;
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
  }
  inherited::Destroy();
}

TvlGridColumn* TvlGridDataCellViewInfo::Item() const { return static_cast<TvlGridColumn*>(inherited::Item()); }

TvlGridDataRowViewInfo* TvlGridDataCellViewInfo::RecordViewInfo() const {
  return static_cast<TvlGridDataRowViewInfo*>(inherited::RecordViewInfo());
}

Integer TvlGridDataCellViewInfo::GetWidth() {
  // The width comes from the row by the column's visible index. Without a column, the inherited
  // width is used.
  return Item() ? RecordViewInfo()->GetCellWidth(Item()->VisibleIndex()) : inherited::GetWidth();
}

TvlBorders TvlGridDataCellViewInfo::GetBorders() {
  auto* Row = RecordViewInfo();
  const Boolean AreaBottom = !Row->CellsAreaViewInfo() || Row->CellsAreaViewInfo()->IsBottom();
  // The bottom border goes only on the bottom-most column, and only when no preview lies below the
  // cells area.
  return Row->GetCellBorders(Item()->IsMostRight(), Item()->IsMostBottom() && AreaBottom);
}

TColor TvlGridDataCellViewInfo::GetBorderColor(TvlBorder) {
  return static_cast<TvlGridTableViewInfo*>(GridViewInfo())->GridLineColor();
}

Integer TvlGridDataCellViewInfo::GetBorderWidth(TvlBorder) {
  return static_cast<TvlGridTableViewInfo*>(GridViewInfo())->GridLineWidth();
}

Boolean TvlGridDataCellViewInfo::GetMultiLine() { return inherited::GetMultiLine() || RecordViewInfo()->IsAutoHeight(); }

Boolean TvlGridDataCellViewInfo::HasHitTestPoint(const TPoint& P) {
  // A merging cell hit-tests only its own original area, so points over merged rows reach those
  // rows' cells.
  if (FIsMerging) return vlPointInRect(OriginalBounds, P);
  return inherited::HasHitTestPoint(P);
}

void TvlGridDataCellViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  RecordViewInfo()->BeforeCellRecalculation(this);
}

void TvlGridDataCellViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The original bounds are saved only while not merging, so the stretched bounds never overwrite
  // them.
  if (!FIsMerging) {
    OriginalBounds = Bounds;
    FOriginalHeight = Bounds.Height();
  }
  // A merged cell that moves recalculates the cell spanning over it.
  if (FIsMerged && FMergingCell) FMergingCell->Recalculate();
}

Boolean TvlGridDataCellViewInfo::MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  // Mouse moves over a merged cell go to the merging cell that draws over it.
  if (FIsMerged && FMergingCell) return FMergingCell->MouseMove(AHitTest, AShift);
  return inherited::MouseMove(AHitTest, AShift);
}

void TvlGridDataCellViewInfo::Paint(TvlCanvas* ACanvas) {
  inherited::Paint(ACanvas);
  // When the row is transparent, the merging cell is painted again over each merged cell so the
  // span shows.
  if (FIsMerged && FMergingCell && RecordViewInfo()->CellsAreaViewInfo() &&
      RecordViewInfo()->CellsAreaViewInfo()->DrawMergedCells())
    FMergingCell->Paint(ACanvas);
}

TvlCustomGridCellPainterClass TvlGridDataCellViewInfo::GetPainterClass() { return ClassOf<TvlGridDataCellPainter>(); }

Boolean TvlGridDataCellViewInfo::CanMergeWithNext() {
  // An expanded row does not merge with the rows below it.
  return !RecordViewInfo()->GridRecord() || !RecordViewInfo()->GridRecord()->Expanded();
}

Boolean TvlGridDataCellViewInfo::CanMerge() {
  return CanMergeWithNext() && Item() && TvlGridColumnAccess::CanCellMerging(Item());
}

void TvlGridDataCellViewInfo::ResetMerging() {
  FIsMerging = false;
  FIsMerged = false;
  FMergedCells.clear();
  FMergingCell = nullptr;
}

void TvlGridDataCellViewInfo::CalculateMerging() {
  if (FIsMerged) {
    // A merged cell that a previous span stretched gets its saved height back and nothing more.
    if (Bounds.Height() != FOriginalHeight) {
      Bounds.Bottom = Bounds.Top + FOriginalHeight;
      Recalculate();
    }
    return;
  }
  // Internal-use layouts never merge.
  if (!CanMerge() || GridViewInfo()->IsInternalUse()) return;
  TvlGridDataRowViewInfo* Row = RecordViewInfo();
  TvlGridRowsViewInfo* Rows = Row->RecordsViewInfo();
  const Integer Start = Rows->IndexOf(Row);
  if (Start < 0) return;
  const Variant Value = DisplayValue();
  TvlGridDataCellViewInfo* Last = nullptr;
  // Walks the following rows. It stops at a non-data row, at an uncalculated cell, or at a
  // differing value. For example, values A, A, B merge only the first two rows.
  for (Integer I = Start + 1; I < Rows->Count(); ++I) {
    auto* Next = dynamic_cast<TvlGridDataRowViewInfo*>(Rows->Items(I));
    if (!Next || !Next->GridRecord() || !Next->GridRecord()->IsData()) break;
    // The matching cell is the one in the same visible column slot of the next row.
    TvlGridDataCellViewInfo* Cell = Next->CellViewInfos(Item()->VisibleIndex());
    if (!Cell || !Cell->Calculated()) break;
    if (!Item()->DoCompareValuesForCellMerging(Row->GridRecord(), Properties(), Value, Next->GridRecord(),
                                               Cell->Properties(), Cell->DisplayValue()))
      break;
    FIsMerging = true;
    FMergedCells.push_back(Cell);
    Cell->FIsMerged = true;
    Cell->FMergingCell = this;
    Last = Cell;
    // An expanded row joins the span but ends it.
    if (Next->GridRecord()->Expanded()) break;
  }
  if (Last) {
    // The cell stretches down to the bottom of the last merged cell and is laid out again.
    Bounds.Bottom = Last->Bounds.Bottom;
    Recalculate();
  }
}

Boolean TvlGridDataCellViewInfo::CalculateSelected() {
  // For a merging cell, the selection state depends on which of the spanned rows is focused.
  if (!FIsMerging) return inherited::CalculateSelected();
  TvlGridTableView* View = static_cast<TvlGridTableView*>(GridView());
  const Boolean Own = inherited::CalculateSelected();
  auto AnySelected = [&] {
    if (Own) return true;
    for (TvlGridDataCellViewInfo* Cell : FMergedCells)
      if (Cell->inherited::CalculateSelected()) return true;
    return false;
  };
  // With plain multiselect while another column is focused, the span shows selected if any row in
  // it is selected.
  if (View->OptionsSelection()->MultiSelect() && !View->OptionsSelection()->InvertSelect() &&
      View->Controller()->FocusedItem() != Item())
    return AnySelected();
  // Otherwise the focused row of the span decides: first this row, then a merged row.
  if (RecordViewInfo()->GridRecord() && RecordViewInfo()->GridRecord()->Focused()) return Own;
  for (TvlGridDataCellViewInfo* Cell : FMergedCells)
    if (Cell->GridRecord() && Cell->GridRecord()->Focused()) return Cell->inherited::CalculateSelected();
  // With no focused row in the span, any selected row marks it.
  return AnySelected();
}

Boolean TvlGridDataCellViewInfo::GetFocused() {
  const Boolean Own = inherited::GetFocused();
  // A merging cell shows focus when a merged row below it is focused, using that cell's own focus
  // state.
  if (!FIsMerging || Own || (RecordViewInfo()->GridRecord() && RecordViewInfo()->GridRecord()->Focused())) return Own;
  for (TvlGridDataCellViewInfo* Cell : FMergedCells)
    if (Cell->GridRecord() && Cell->GridRecord()->Focused()) return Cell->inherited::GetFocused();
  return false;
}

// --- Cells area -------------------------------------------------------------------------------

TvlGridDataRowViewInfo* TvlGridDataRowCellsAreaViewInfo::RecordViewInfo() const {
  return static_cast<TvlGridDataRowViewInfo*>(inherited::RecordViewInfo());
}

// The cells area is visible only when the view has no visible columns.
Boolean TvlGridDataRowCellsAreaViewInfo::GetVisible() { return GridView()->VisibleColumnCount() == 0; }

Boolean TvlGridDataRowCellsAreaViewInfo::GetIsBottom() {
  TvlGridDataRowViewInfo* Row = RecordViewInfo();
  // It is the bottom part unless a preview with a nonzero height sits below it.
  return !(Row->HasPreview() && GridView()->Preview()->Place() != ppTop && Row->PreviewViewInfo()->PreviewHeight() != 0);
}

TvlBorders TvlGridDataRowCellsAreaViewInfo::GetBorders() { return GridViewInfo()->GetCellBorders(true, IsBottom()); }

// Merged cells are painted over only when the row is transparent.
Boolean TvlGridDataRowCellsAreaViewInfo::DrawMergedCells() { return RecordViewInfo()->Transparent(); }

TClass TvlGridDataRowCellsAreaViewInfo::GetHitTestClass() { return ClassOf<TvlGridRecordHitTest>(); }

// --- Preview ----------------------------------------------------------------------------------

Integer TvlGridPreviewCellViewInfo::PreviewHeight() {
  TvlCustomGridRecord* Record = GridRecord();
  // The cache is used only when it exists and the record's index is inside it; otherwise the
  // height is measured each time.
  auto* Cache = Record ? dynamic_cast<TvlGridTableViewInfoCacheItem*>(
                             GridView()->ViewInfoCache() && Record->Index() < GridView()->ViewInfoCache()->Count()
                                 ? GridView()->ViewInfoCache()->Items(Record->Index())
                                 : nullptr)
                       : nullptr;
  // A cached preview height is reused; otherwise the measured value is stored for the next call.
  if (Cache && Cache->IsPreviewHeightAssigned()) return Cache->PreviewHeight();
  const Integer Result = CalculateHeight();
  if (Cache) Cache->SetPreviewHeight(Result);
  return Result;
}

Integer TvlGridPreviewCellViewInfo::CalculateHeight() {
  TvlGridPreview* Preview = static_cast<TvlGridTableView*>(GridView())->Preview();
  Integer Result = 0;
  if (Preview->AutoHeight()) {
    // Measured at the width the text wraps in; a cell already laid out (its
    // row is asked its height again after a data change) keeps its place.
    const TRect Placed = Bounds;
    // The height is measured at the preview's full width with zero height; the placed bounds are
    // put back below.
    Bounds = TRect{0, 0, Width(), 0};
    ResetContentBounds();
    Result = inherited::CalculateHeight();
    Bounds = Placed;
    ResetContentBounds();
  } else {
    CalculateViewParams();
    const Integer FontHeight = Params.Font ? vlMeasureTextHeight(Params.Font, u"Wg") : 0;
    // For example, 3 lines with a 13-pixel font give 43. MaxLineCount 0 gives 0, so the preview
    // takes no space.
    Result = Preview->MaxLineCount() == 0 ? 0 : Limited(int64_t{Preview->MaxLineCount()} * FontHeight + 4);
  }
  // A nonzero preview gets the horizontal grid line width like other cells.
  if (Result != 0) Result = Limited(RecordViewInfo()->RecordsViewInfo()->GetCellHeight(Result));
  return Result;
}

Integer TvlGridPreviewCellViewInfo::GetMaxLineCount() {
  return static_cast<TvlGridTableView*>(GridView())->Preview()->MaxLineCount();
}

Integer TvlGridPreviewCellViewInfo::GetWidth() { return RecordViewInfo()->DataWidth(); }

TRect TvlGridPreviewCellViewInfo::GetTextAreaBounds() {
  TvlGridPreview* Preview = static_cast<TvlGridTableView*>(GridView())->Preview();
  TRect R = inherited::GetTextAreaBounds();
  // The text area moves in by the indents minus 2. For example, Left 10 with LeftIndent 5 gives
  // 13; Right is never left of Left.
  R.Left = Narrowed(int64_t{R.Left} - 2 + Preview->LeftIndent());
  R.Right = std::max(R.Left, Narrowed(int64_t{R.Right} + 2 - Preview->RightIndent()));
  return R;
}

TRect TvlGridPreviewCellViewInfo::GetEditContentOffsets() {
  TvlGridPreview* Preview = static_cast<TvlGridTableView*>(GridView())->Preview();
  TRect R = inherited::GetEditContentOffsets();
  // The editor offsets are the indents minus 1, clamped at 0.
  R.Left = Limited(int64_t{Preview->LeftIndent()} - 1);
  R.Right = Limited(int64_t{Preview->RightIndent()} - 1);
  return R;
}

TvlBorders TvlGridPreviewCellViewInfo::GetBorders() {
  const Boolean AtTop = static_cast<TvlGridTableView*>(GridView())->Preview()->Place() == ppTop;
  const Boolean HasCells = GridView()->VisibleItemCount() > 0;
  // The preview draws its bottom border unless it sits above visible cells.
  return static_cast<TvlGridTableViewInfo*>(GridViewInfo())->GetCellBorders(true, !(AtTop && HasCells));
}

TBitmap* TvlGridPreviewCellViewInfo::GetBackgroundBitmap() {
  return static_cast<TvlGridTableView*>(GridView())->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbPreview);
}

TClass TvlGridPreviewCellViewInfo::GetHitTestClass() { return ClassOf<TvlGridPreviewHitTest>(); }

// --- Data row ---------------------------------------------------------------------------------

void TvlGridDataRowViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  inherited::Create(ARecordsViewInfo, ARecord);
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  // One slot per header item, or per visible column when there is no header. Cells are made on
  // first use by CellViewInfos.
  FCellViewInfos.assign(size_t(Header ? Header->Count() : GridView()->VisibleColumnCount()), nullptr);
  FCellsAreaViewInfo = static_cast<TvlGridDataRowCellsAreaViewInfo*>(
      CreateFrom(GetCellsAreaViewInfoClass(), &TvlGridTableCellViewInfo::Create,
                 static_cast<TvlCustomGridRecordViewInfo*>(this)));
  // A preview cell exists only while the preview is active and has a column.
  if (ShowPreview() && GridView()->Preview()->Column())
    FPreviewViewInfo = static_cast<TvlGridPreviewCellViewInfo*>(
        CreateFrom(GetPreviewViewInfoClass(), &TvlGridTableDataCellViewInfo::Create,
                   static_cast<TvlCustomGridRecordViewInfo*>(this),
                   static_cast<TvlCustomGridTableItem*>(GridView()->Preview()->Column())));
}

void TvlGridDataRowViewInfo::Destroy() {
  FreeAndNil(FPreviewViewInfo);
  // Each created cell is freed and its slot nulled before the list is cleared.
  for (TvlGridDataCellViewInfo*& Cell : FCellViewInfos) FreeAndNil(Cell);
  FCellViewInfos.clear();
  FreeAndNil(FCellsAreaViewInfo);
  inherited::Destroy();
}

Boolean TvlGridDataRowViewInfo::CanShowRecord(TvlCustomGridRecord* ARecord) {
  // Reuse is allowed only for this exact class, and only for records that ask for it.
  if (!ARecord || ClassType() != ClassOf<TvlGridDataRowViewInfo>() || ARecord->RecordViewInfoClass() != ClassType())
    return false;
  // Group footers below the row (the footers object itself is made again at each calculation).
  if ((FootersViewInfo() && FootersViewInfo()->Count() > 0) || !IsQuiet() ||
      (IndicatorItem() && !IndicatorItem()->IsQuiet()))
    return false;
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  // The slot count must still match the current layout.
  if (CellViewInfoCount() != (Header ? Header->Count() : GridView()->VisibleColumnCount())) return false;
  // Preview presence and column must still match the current settings.
  if (HasPreview() != (ShowPreview() && GridView()->Preview()->Column() != nullptr)) return false;
  if (FPreviewViewInfo && (FPreviewViewInfo->Item() != GridView()->Preview()->Column() || !FPreviewViewInfo->IsQuiet()))
    return false;
  if (!FCellsAreaViewInfo->IsQuiet()) return false;
  TvlCustomGridCellViewInfo* Clicked = GridView()->Controller()->ClickedCellViewInfo();
  // Every created cell must still sit on its laid-out column and must not be clicked, busy or
  // editing.
  for (Integer I = 0; I < CellViewInfoCount(); ++I) {
    TvlGridDataCellViewInfo* Cell = FCellViewInfos[size_t(I)];
    if (!Cell) continue;
    if (Cell->Item() != LaidOutColumn(I) || Cell == Clicked || !Cell->IsQuiet() || Cell->Editing())
      return false;
  }
  return !FPreviewViewInfo || FPreviewViewInfo != Clicked;
}

void TvlGridDataRowViewInfo::ShowRecord(TvlCustomGridRecord* ARecord) {
  // Cells and preview are told of the new record, and the cells area must be calculated again.
  inherited::ShowRecord(ARecord);
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos)
    if (Cell) Cell->RecordChanged();
  if (FPreviewViewInfo) FPreviewViewInfo->RecordChanged();
  FCellsAreaViewInfo->ForgetCalculation();
}

TvlGridDataRow* TvlGridDataRowViewInfo::GridRecord() const {
  return static_cast<TvlGridDataRow*>(inherited::GridRecord());
}

TvlGridColumn* TvlGridDataRowViewInfo::LaidOutColumn(Integer AIndex) {
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  // The header's item order decides the column when a header exists; otherwise the visible column
  // list does.
  if (Header && AIndex < Header->Count())
    if (TvlGridColumnHeaderViewInfo* Item = Header->InternalItems(AIndex)) return Item->Column();
  return GridView()->VisibleColumns(AIndex);
}

TvlGridDataCellViewInfo* TvlGridDataRowViewInfo::CellViewInfos(Integer AIndex) {
  // Out-of-range indexes give null. A slot is filled with a new cell on first request.
  if (AIndex < 0 || AIndex >= CellViewInfoCount()) return nullptr;
  TvlGridDataCellViewInfo*& Cell = FCellViewInfos[size_t(AIndex)];
  if (!Cell) {
    TvlGridColumn* Column = LaidOutColumn(AIndex);
    Cell = static_cast<TvlGridDataCellViewInfo*>(CreateFrom(GetCellViewInfoClass(AIndex),
                                                           &TvlGridTableDataCellViewInfo::Create,
                                                           static_cast<TvlCustomGridRecordViewInfo*>(this),
                                                           static_cast<TvlCustomGridTableItem*>(Column)));
  }
  return Cell;
}

TClassOf<TvlGridDataCellViewInfo> TvlGridDataRowViewInfo::GetCellViewInfoClass(Integer) {
  return ClassOf<TvlGridDataCellViewInfo>();
}

TClassOf<TvlGridDataRowCellsAreaViewInfo> TvlGridDataRowViewInfo::GetCellsAreaViewInfoClass() {
  return RecordsViewInfo()->GetDataRowCellsAreaViewInfoClass();
}

TClassOf<TvlGridPreviewCellViewInfo> TvlGridDataRowViewInfo::GetPreviewViewInfoClass() {
  return ClassOf<TvlGridPreviewCellViewInfo>();
}

Boolean TvlGridDataRowViewInfo::ShowPreview() { return GridView()->Preview()->Active(); }

Boolean TvlGridDataRowViewInfo::IsAutoHeight() { return RecordsViewInfo()->AutoDataCellHeight(); }

Integer TvlGridDataRowViewInfo::PreviewHeight() { return FPreviewViewInfo ? FPreviewViewInfo->PreviewHeight() : 0; }

Integer TvlGridDataRowViewInfo::CalculateHeight() {
  TvlGridRowsViewInfo* Rows = RecordsViewInfo();
  Integer Result = 0;
  // In auto height the tallest cell decides.
  if (IsAutoHeight()) {
    for (Integer I = 0; I < CellViewInfoCount(); ++I) {
      TvlGridDataCellViewInfo* Cell = CellViewInfos(I);
      if (!Cell) continue;
      // Measured at the width the text wraps in; a cell already laid out
      // keeps its place: a kept row is asked its height again when the view
      // scrolls after a data change emptied the height cache, and a cell
      // left at the measuring bounds paints nothing.
      const TRect Placed = Cell->Bounds;
      Cell->Bounds = TRect{0, 0, GetCellWidth(I), 0};
      Cell->ResetContentBounds();
      Result = std::max(Result, Cell->CalculateHeight());
      Cell->Bounds = Placed;
      Cell->ResetContentBounds();
    }
    // A handler for cell heights lets rows go below DataRowHeight; otherwise DataRowHeight is the
    // least.
    Result = Rows->GetCellHeight(Result);
    if (!GridView()->HasGetCellHeight()) Result = std::max(Result, Rows->DataRowHeight());
  } else {
    Result = Rows->DataRowHeight();
  }
  // For example, cells 18 + preview 43 + bottom part 3 give 64, clamped.
  return Limited(int64_t{Result} + PreviewHeight() + GetBottomPartHeight());
}

Integer TvlGridDataRowViewInfo::CalculateCellsHeight() {
  // In auto height the cells take the data height left over after the preview; otherwise the fixed
  // RowHeight.
  return IsAutoHeight() ? DataHeight() - PreviewHeight() : RecordsViewInfo()->RowHeight();
}

Integer TvlGridDataRowViewInfo::GetSizableHeight() { return DataHeight() - PreviewHeight(); }

TRect TvlGridDataRowViewInfo::GetCellsAreaBounds() {
  // The cells area spans the data indent and width; the preview takes a strip at the top or
  // bottom.
  TRect R{DataIndent(), Bounds.Top, DataIndent() + DataWidth(), Bounds.Top + DataHeight()};
  if (FPreviewViewInfo) {
    if (GridView()->Preview()->Place() == ppTop)
      R.Top += PreviewHeight();
    else
      R.Bottom -= PreviewHeight();
  }
  return R;
}

Integer TvlGridDataRowViewInfo::GetCellLeftBound(Integer AIndex) {
  TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo()->Items(AIndex);
  // This needs a header: the left edge is its column's DataOffset.
  return Header->DataOffset();
}

Integer TvlGridDataRowViewInfo::GetCellTopBound(Integer AIndex) {
  // Each cell's top is offset from the top of the cells area by the view info for its index.
  return FCellsAreaBounds.Top + GridViewInfo()->GetCellTopOffset(AIndex, FCellHeight);
}

Integer TvlGridDataRowViewInfo::GetCellHeightByIndex(Integer AIndex) {
  return GridViewInfo()->GetCellHeight(AIndex, FCellHeight);
}

Integer TvlGridDataRowViewInfo::GetCellWidth(Integer AIndex) {
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  // The header's real width is used when the header has that index; otherwise the visible column's
  // own width.
  if (Header && AIndex >= 0 && AIndex < Header->Count()) return Header->Items(AIndex)->RealWidth();
  return GridView()->VisibleColumns(AIndex)->Width();
}

Boolean TvlGridDataRowViewInfo::IsCellVisible(Integer AIndex) {
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  // Without a header no cell counts as visible, so Calculate places none.
  return Header && AIndex < Header->Count() && Header->Items(AIndex)->Visible();
}

TvlBorders TvlGridDataRowViewInfo::GetCellBorders(Boolean AIsRight, Boolean AIsBottom) {
  return GridViewInfo()->GetCellBorders(AIsRight, AIsBottom);
}

void TvlGridDataRowViewInfo::CalculateCellViewInfo(Integer AIndex) {
  TvlGridDataCellViewInfo* Cell = CellViewInfos(AIndex);
  // A merging cell keeps its stretched height instead of the layout's height.
  const Integer Height = Cell->IsMerging() ? Cell->Bounds.Height() : GetCellHeightByIndex(AIndex);
  Cell->Calculate(GetCellLeftBound(AIndex), GetCellTopBound(AIndex), GetCellWidth(AIndex), Height);
}

void TvlGridDataRowViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos)
    if (Cell) Cell->BeforeRecalculation();
  if (FPreviewViewInfo) FPreviewViewInfo->BeforeRecalculation();
}

void TvlGridDataRowViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The order matters: the row bounds, then the cells area, then the preview inside it, then
  // FCellHeight, which the cells' tops and heights read.
  FCellsAreaBounds = CellsAreaBounds();
  if (FPreviewViewInfo) {
    const Integer Top = GridView()->Preview()->Place() == ppTop ? Bounds.Top : FCellsAreaBounds.Bottom;
    FPreviewViewInfo->Calculate(FCellsAreaBounds.Left, Top, DataWidth(), PreviewHeight());
  }
  FCellHeight = CalculateCellsHeight();
  for (Integer I = 0; I < CellViewInfoCount(); ++I)
    if (IsCellVisible(I)) CalculateCellViewInfo(I);
  // The cells area is laid out only when visible, that is when there are no columns.
  if (FCellsAreaViewInfo->Visible()) FCellsAreaViewInfo->Calculate(FCellsAreaBounds);
}

void TvlGridDataRowViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  FCellsAreaBounds = vlOffsetRect(FCellsAreaBounds, AOffsetX, AOffsetY);
  for (Integer I = 0; I < CellViewInfoCount(); ++I) {
    TvlGridDataCellViewInfo*& Cell = FCellViewInfos[size_t(I)];
    // Visible cells are shifted, or calculated if they have not been. Hidden cells are freed on
    // horizontal moves.
    if (IsCellVisible(I)) {
      if (Cell && Cell->Calculated())
        Cell->DoOffset(AOffsetX, AOffsetY);
      else
        CalculateCellViewInfo(I);
    } else if (Cell && AOffsetX != 0) {
      FreeAndNil(Cell);
    }
  }
  if (FCellsAreaViewInfo->Calculated()) FCellsAreaViewInfo->DoOffset(AOffsetX, AOffsetY);
  if (FPreviewViewInfo && FPreviewViewInfo->Calculated()) FPreviewViewInfo->DoOffset(AOffsetX, AOffsetY);
}

void TvlGridDataRowViewInfo::CalculateCellsMerging() {
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos)
    if (Cell && Cell->Calculated()) Cell->CalculateMerging();
}

void TvlGridDataRowViewInfo::ResetCellsMerging() {
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos)
    if (Cell) Cell->ResetMerging();
}

Boolean TvlGridDataRowViewInfo::CanSize() { return RecordsViewInfo()->CanDataRowSize(); }

void TvlGridDataRowViewInfo::ApplyHeight(Integer AValue) {
  // The stored option excludes the fixed part. For example, resizing a row to 80 with fixed part
  // 20 stores 60.
  if (AValue != Height()) GridView()->OptionsView()->SetDataRowHeight(AValue - GetFixedHeight());
}

void TvlGridDataRowViewInfo::CheckHeight(Integer& AValue) {
  const Integer Fixed = GetFixedHeight();
  // Only the variable part is checked. For example, 30 with fixed part 20 gives 10, raised to a
  // default of 18, back to 38.
  AValue -= Fixed;
  inherited::CheckHeight(AValue);
  // Never below the least data row height (as OptionsView.DataRowHeight checks).
  AValue = std::max(AValue, RecordsViewInfo()->CalculateRowDefaultHeight());
  AValue += Fixed;
}

TRect TvlGridDataRowViewInfo::GetBackgroundBitmapBounds() {
  TRect R = ContentBounds();
  // With a preview bitmap, the row bitmap covers only the cells strip.
  if (FPreviewViewInfo && FPreviewViewInfo->BackgroundBitmap()) {
    R.Top = FCellsAreaBounds.Top;
    R.Bottom = FCellsAreaBounds.Bottom;
  }
  return R;
}

TRect TvlGridDataRowViewInfo::GetAreaBoundsForPainting() {
  TRect R = inherited::GetAreaBoundsForPainting();
  // Merging cells extend the painted area down to the bottom of their span.
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos)
    if (Cell && Cell->IsMerging()) R.Bottom = std::max(R.Bottom, Cell->Bounds.Bottom);
  return R;
}

TRect TvlGridDataRowViewInfo::GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) {
  TRect R = inherited::GetBoundsForInvalidate(AItem);
  // The invalidated area covers a span in both directions: down for a merging cell, up and down
  // for a merged one.
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos) {
    if (!Cell || (AItem && Cell->Item() != AItem)) continue;
    if (Cell->IsMerging()) R.Bottom = std::max(R.Bottom, Cell->Bounds.Bottom);
    if (Cell->IsMerged() && Cell->MergingCell()) {
      R.Top = std::min(R.Top, Cell->MergingCell()->Bounds.Top);
      R.Bottom = std::max(R.Bottom, Cell->MergingCell()->Bounds.Bottom);
    }
  }
  return R;
}

TRect TvlGridDataRowViewInfo::GetBoundsForItem(TvlCustomGridTableItem* AItem) {
  if (auto* Cell = dynamic_cast<TvlGridDataCellViewInfo*>(GetCellViewInfoByItem(AItem))) return Cell->Bounds;
  return inherited::GetBoundsForItem(AItem);
}

TvlCustomGridCellViewInfo* TvlGridDataRowViewInfo::GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) {
  if (!AItem) return nullptr;
  if (FPreviewViewInfo && AItem == GridView()->Preview()->Column()) return FPreviewViewInfo;
  // Hidden items, or a view under an update lock, give null.
  if (!AItem->Visible() || GridView()->IsUpdateLocked()) return nullptr;
  const Integer Index = AItem->VisibleIndex();
  // A slot never requested stays null.
  return Index >= 0 && Index < CellViewInfoCount() ? FCellViewInfos[size_t(Index)] : nullptr;
}

TvlCustomGridHitTest* TvlGridDataRowViewInfo::GetHitTest(const TPoint& P) {
  TvlCustomGridHitTest* Result = inherited::GetHitTest(P);
  // Cells are tested only when the inherited result points at this row: data cells first, then the
  // preview.
  if (!Result || Result->ViewInfo() != this) return Result;
  for (TvlGridDataCellViewInfo* Cell : FCellViewInfos)
    if (Cell && Cell->Calculated())
      if (TvlCustomGridHitTest* CellResult = Cell->GetHitTest(P)) return CellResult;
  if (FPreviewViewInfo && FPreviewViewInfo->Calculated())
    if (TvlCustomGridHitTest* CellResult = FPreviewViewInfo->GetHitTest(P)) return CellResult;
  return Result;
}

TvlCustomGridCellPainterClass TvlGridDataRowViewInfo::GetPainterClass() { return ClassOf<TvlGridDataRowPainter>(); }

// --- New-item and filter rows -----------------------------------------------------------------

TvlGridSpecialRowOptions* TvlGridNewItemRowViewInfo::GetOptions() { return GridView()->NewItemRow(); }

String TvlGridNewItemRowViewInfo::GetInfoText() { return GetOptions()->InfoText(); }

// The info text shows until the new-item row is focused.
Boolean TvlGridNewItemRowViewInfo::ShowInfoText() { return GridRecord() && !GridRecord()->Focused(); }

Integer TvlGridNewItemRowViewInfo::GetStyleIndex() { return vsNewItemRowInfoText; }

void TvlGridNewItemRowViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  // The data storage drops its internal records when its fields change (a
  // form being read adds the columns after the row's options): the record
  // then names an index the data controller no longer knows, and takes the
  // new one before its cells read their values.
  TvlCustomDataController* DC = ARecordsViewInfo->GridView()->TvlCustomGridView::DataController();
  if (ARecord->IsNewItemRecord() && !DC->IsNewItemRecord(ARecord->RecordIndex()) && DC->UseNewItemRowForEditing())
    ARecord->RefreshRecordInfo();
  inherited::Create(ARecordsViewInfo, ARecord);
}

Integer TvlGridNewItemRowViewInfo::GetHeight() {
  // The height is calculated once and kept in FHeight; zero means it has not been computed yet.
  if (FHeight == 0) FHeight = CalculateHeight();
  return FHeight;
}

Integer TvlGridNewItemRowViewInfo::CalculateHeight() {
  // One data row height plus the bottom part, clamped.
  return Limited(int64_t{RecordsViewInfo()->DataRowHeight()} + GetBottomPartHeight());
}

Integer TvlGridNewItemRowViewInfo::GetSeparatorWidth() { return Limited(GetOptions()->SeparatorWidth()); }

TColor TvlGridNewItemRowViewInfo::GetSeparatorColor() { return GetOptions()->SeparatorColor(); }

TRect TvlGridNewItemRowViewInfo::GetSeparatorBounds() {
  // The separator spans the full row bounds, not the indented content.
  return TRect{Bounds.Left, Bounds.Bottom - SeparatorWidth(), Bounds.Right, Bounds.Bottom};
}

Integer TvlGridNewItemRowViewInfo::GetCellLeftBound(Integer AIndex) {
  TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo()->Items(AIndex);
  // The cells follow the header's real bounds, so a header is required.
  return Header->RealBounds().Left;
}

Integer TvlGridNewItemRowViewInfo::GetCellWidth(Integer AIndex) {
  TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo()->Items(AIndex);
  return Header->RealBounds().Width();
}

String TvlGridNewItemRowViewInfo::GetText() { return ShowInfoText() ? GetInfoText() : String(); }

TRect TvlGridNewItemRowViewInfo::GetTextAreaBounds() {
  // The text sits in the horizontally scrollable area at the data height, clipped to the row; with
  // no overlap the result is empty.
  TRect R = GridViewInfo()->ScrollableAreaBoundsHorz();
  R.Top = Bounds.Top;
  R.Bottom = Bounds.Top + DataHeight();
  TRect Clipped{};
  win::IntersectRect(&Clipped, &R, &Bounds);
  return Clipped;
}

void TvlGridNewItemRowViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetViewParams(GetStyleIndex(), GridRecord(), nullptr, AParams);
}

TvlCustomGridCellPainterClass TvlGridNewItemRowViewInfo::GetPainterClass() {
  return ClassOf<TvlGridNewItemRowPainter>();
}

TvlGridSpecialRowOptions* TvlGridFilterRowViewInfo::GetOptions() { return GridView()->FilterRow(); }

// The filter row shows its info text only while it is empty and not focused.
Boolean TvlGridFilterRowViewInfo::ShowInfoText() { return inherited::ShowInfoText() && GridRecord()->IsEmpty(); }

Integer TvlGridFilterRowViewInfo::GetStyleIndex() { return vsFilterRowInfoText; }

TvlGridFilterRow* TvlGridFilterRowViewInfo::GridRecord() const {
  return static_cast<TvlGridFilterRow*>(inherited::GridRecord());
}
