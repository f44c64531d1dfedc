/*
 * Lays out the table view. It creates the group-by box, header, footer and indicator parts through
 * overridable class getters and calculates them around the base's record layout. From these parts
 * it answers widths, level indents, grid borders, scroll areas and drop-down heights. Calculate
 * remakes the parts, calculates them, places the indicator beside the header, and lets the base
 * calculation run last, at scope exit. The data width is cached until the parts are remade. The
 * cache items clear their assigned flags, and a master row's item also clears its active detail
 * view's cache.
 */
#include "lib/grid/table/vlGridTableViewInfo.h"

#include <algorithm>
#include <cstdint>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowPainters.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

CL_IMPLEMENT_CLASS(TvlGridTableViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableViewInfoCacheItem)
CL_IMPLEMENT_CLASS(TvlGridMasterTableViewInfoCacheItem)

namespace {

template <class T>
T* CreatePart(TClassOf<T> AClass, TvlCustomGridViewInfo* AViewInfo) {
  // Builds an instance of AClass through the cell view info constructor, owned by AViewInfo, and
  // casts it to the part type the caller asked for.
  return static_cast<T*>(CreateFrom(AClass, &TvlCustomGridViewCellViewInfo::Create, AViewInfo));
}

}  // namespace

TvlGridTableView* TvlGridTableViewInfo::GridView() const {
  // The base returns its own general types; these casts narrow them to the table view's types.
  return static_cast<TvlGridTableView*>(TvlCustomGridViewInfo::GridView());
}

TvlGridTableController* TvlGridTableViewInfo::Controller() const {
  return static_cast<TvlGridTableController*>(TvlCustomGridViewInfo::Controller());
}

TvlGridRowsViewInfo* TvlGridTableViewInfo::RecordsViewInfo() const {
  return static_cast<TvlGridRowsViewInfo*>(TvlCustomGridTableViewInfo::RecordsViewInfo());
}

TClassOf<TvlCustomGridRecordsViewInfo> TvlGridTableViewInfo::GetRecordsViewInfoClass() {
  return ClassOf<TvlGridRowsViewInfo>();
}

// --- Class-returning operations -----------------------------------------------------------------

TvlCustomGridCellPainterClass TvlGridTableViewInfo::GetFooterPainterClass() {
  return ClassOf<TvlGridFooterPainter>();
}

TClassOf<TvlGridFooterViewInfo> TvlGridTableViewInfo::GetFooterViewInfoClass() {
  return ClassOf<TvlGridFooterViewInfo>();
}

TClassOf<TvlGridGroupByBoxViewInfo> TvlGridTableViewInfo::GetGroupByBoxViewInfoClass() {
  return ClassOf<TvlGridGroupByBoxViewInfo>();
}

TClassOf<TvlGridHeaderViewInfo> TvlGridTableViewInfo::GetHeaderViewInfoClass() {
  return ClassOf<TvlGridHeaderViewInfo>();
}

TClassOf<TvlGridIndicatorViewInfo> TvlGridTableViewInfo::GetIndicatorViewInfoClass() {
  return ClassOf<TvlGridIndicatorViewInfo>();
}

TClassOf<TvlGridHeaderViewInfoSpecific> TvlGridTableViewInfo::GetHeaderViewInfoSpecificClass() {
  return ClassOf<TvlGridHeaderViewInfoSpecific>();
}

// --- Parts --------------------------------------------------------------------------------------

void TvlGridTableViewInfo::CreateViewInfos() {
  auto* Self = static_cast<TvlCustomGridViewInfo*>(this);
  // Each part's class comes from a virtual getter, so a subclass swaps a part by overriding that
  // getter.
  FGroupByBoxViewInfo = CreatePart(GetGroupByBoxViewInfoClass(), Self);
  FHeaderViewInfo = CreatePart(GetHeaderViewInfoClass(), Self);
  FFooterViewInfo = CreatePart(GetFooterViewInfoClass(), Self);
  FIndicatorViewInfo = CreatePart(GetIndicatorViewInfoClass(), Self);
  inherited::CreateViewInfos();
  // The filter box joined the list last: it goes above the header or below the footer.
  if (TvlCustomGridPartViewInfo* Filter = FilterViewInfo())
    Filter->SetIndex(Filter->Alignment() == gpaTop ? FHeaderViewInfo->Index() : FFooterViewInfo->Index());
}

void TvlGridTableViewInfo::DestroyViewInfos(Boolean AIsRecreating) {
  // The base's parts go first, then these four in reverse order of creation.
  inherited::DestroyViewInfos(AIsRecreating);
  FreeAndNil(FIndicatorViewInfo);
  FreeAndNil(FFooterViewInfo);
  FreeAndNil(FHeaderViewInfo);
  FreeAndNil(FGroupByBoxViewInfo);
}

void TvlGridTableViewInfo::RecreateViewInfos() {
  // Zero marks the data width as not yet computed, so DataWidth measures it again from the new
  // header.
  FDataWidth = 0;
  inherited::RecreateViewInfos();
}

void TvlGridTableViewInfo::CalculateExpandButtonParams() {
  FExpandButtonIndent = 3;
  // The level indent is the expand button plus 3 pixels on each side: a button of 11 gives 17.
  FLevelIndent = ExpandButtonSize() + 2 * FExpandButtonIndent;
}

void TvlGridTableViewInfo::CalculateParts() {
  // The parts are calculated in this order: group-by box, filter box, header, footer.
  FGroupByBoxViewInfo->MainCalculate();
  if (TvlCustomGridPartViewInfo* Filter = FilterViewInfo()) Filter->MainCalculate();
  FHeaderViewInfo->MainCalculate();
  FFooterViewInfo->MainCalculate();
}

void TvlGridTableViewInfo::Calculate() {
  // The parts are remade before each layout, which also drops the cached data width.
  RecreateViewInfos();
  // The rows and the navigator are laid out even when a part fails.
  Finally rows([&] { inherited::Calculate(); });
  // The Finally above runs the base's Calculate when this function ends, so the records are laid
  // out after the parts and the indicator are placed.
  CalculateExpandButtonParams();
  CalculateParts();
  SetClientBounds(ClientBounds());
  // The indicator starts one header height above the client area, level with the header.
  FIndicatorViewInfo->Calculate(Bounds().Left, ClientBounds().Top - FHeaderViewInfo->PartHeight());
}

// Records are measured only when the site's visibility may change.
Boolean TvlGridTableViewInfo::CanCalculateRecords() { return CanChangeSiteVisibility(); }

void TvlGridTableViewInfo::BeforeCalculating() {
  inherited::BeforeCalculating();
  CalculateExpandButtonParams();
  // The row height before layout, compared again in AfterCalculating.
  if (CanCalculateRecords()) FPrevDataRowHeight = RecordsViewInfo()->DataRowHeight();
}

void TvlGridTableViewInfo::AfterCalculating() {
  // A changed data row height changes how many rows fit, so a recount of the grid-mode buffer is
  // posted.
  if (CanCalculateRecords() && RecordsViewInfo()->DataRowHeight() != FPrevDataRowHeight)
    Controller()->PostGridModeBufferCountUpdate();
  inherited::AfterCalculating();
}

void TvlGridTableViewInfo::CalculateClientBounds(TRect& R) {
  inherited::CalculateClientBounds(R);
  // The indicator takes its width from the left, capped at the right edge: left 0, right 10 and an
  // indicator of 20 give left 10.
  if (FIndicatorViewInfo) R.Left = std::min(R.Right, R.Left + FIndicatorViewInfo->CalculateWidth());
}

void TvlGridTableViewInfo::CalculatePartBounds(TvlCustomGridPartViewInfo* APart, TRect& R) {
  inherited::CalculatePartBounds(APart, R);
  // Scrollable parts shift with the horizontal scroll position: a LeftPos of 50 moves them 50
  // pixels left.
  if (APart->IsScrollable()) R = vlOffsetRect(R, -LeftPos(), 0);
}

TvlCustomGridHitTest* TvlGridTableViewInfo::GetContentHitTest(const TPoint& APos) {
  // Points in the view are offered to the indicator first; the base is asked when the indicator
  // finds nothing.
  if (FIndicatorViewInfo && vlPointInRect(Bounds(), APos))
    if (TvlCustomGridHitTest* Result = FIndicatorViewInfo->GetHitTest(APos)) return Result;
  return inherited::GetContentHitTest(APos);
}

// --- Widths and levels --------------------------------------------------------------------------

Integer TvlGridTableViewInfo::DataWidth() {
  // Computed lazily; a result of 0 is measured again on every call.
  if (FDataWidth == 0) FDataWidth = CalculateDataWidth();
  return FDataWidth;
}

Integer TvlGridTableViewInfo::CalculateDataWidth() {
  Integer Result = FHeaderViewInfo ? FHeaderViewInfo->HeaderWidth() : 0;
  // A header of no width under column auto width counts the client width as the data width.
  if (Result == 0 && GridView()->OptionsView()->ColumnAutoWidth()) Result = ClientWidth();
  return Result;
}

Integer TvlGridTableViewInfo::GetFirstItemAdditionalWidth() {
  // Wide: a hostile layout may group many columns under a wide expand button.
  const int64_t W = int64_t{VisualLevelCount()} * FLevelIndent;
  // The product is capped at MaxInt / 2.
  return static_cast<Integer>(std::min<int64_t>(W, MaxInt / 2));
}

Integer TvlGridTableViewInfo::GetVisualLevelCount() {
  TvlGridTableView* V = GridView();
  Integer Result = V->GroupedColumnCount();
  // In the Office11 style the deepest group level gets no indent of its own: 3 grouped columns
  // give 2, and a master view adds one, giving 3.
  if (Result > 0 && V->OptionsView()->GroupRowStyle() == grsOffice11) --Result;
  if (V->IsMaster()) ++Result;
  return Result;
}

Integer TvlGridTableViewInfo::GetVisualLevel(Integer ALevel) {
  TvlGridTableView* V = GridView();
  // In the Office11 style the deepest group level shares its parent's indent: with 2 grouped
  // columns, level 2 maps to 1, while levels 0 and 1 stay.
  if (V->OptionsView()->GroupRowStyle() == grsOffice11 && ALevel > 0 && ALevel == V->GroupedColumnCount())
    return ALevel - 1;
  return ALevel;
}

TvlBorders TvlGridTableViewInfo::GetCellBorders(Boolean AIsRight, Boolean AIsBottom) {
  switch (GridLines()) {
    case glBoth:
      return TvlBorders{bRight, bBottom};
    case glVertical:
      return TvlBorders{bRight};
    case glHorizontal:
      // With horizontal lines only, the rightmost cell also gets a right border.
      return AIsRight ? TvlBorders{bRight, bBottom} : TvlBorders{bBottom};
    default:
      return TvlBorders();
  }
}

TColor TvlGridTableViewInfo::GridLineColor() { return GridView()->OptionsView()->GridLineColor(); }

TvlGridLines TvlGridTableViewInfo::GridLines() { return GridView()->OptionsView()->GridLines(); }

Integer TvlGridTableViewInfo::LeftPos() { return Controller()->LeftPos(); }

TBitmap* TvlGridTableViewInfo::LevelIndentBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbGroup);
}

TColor TvlGridTableViewInfo::GetLevelColor(Integer ALevel) {
  TvlViewParams P{};
  // No record is passed, so the colour depends on the level alone.
  GridView()->Styles()->GetGroupParams(nullptr, ALevel, P);
  return P.Color;
}

// --- Sizes of the whole view ----------------------------------------------------------------------

Integer TvlGridTableViewInfo::GetNonRecordsAreaHeight(Boolean ACheckScrollBar) {
  Integer Result = inherited::GetNonRecordsAreaHeight(ACheckScrollBar);
  TvlGridRowsViewInfo* Rows = RecordsViewInfo();
  // The filter row and the new-item row sit outside the scrolled records, so their heights count
  // as non-record area.
  if (Rows && Rows->FilterRowViewInfo()) Result += Rows->FilterRowViewInfo()->Height();
  if (Rows && Rows->NewItemRowViewInfo()) Result += Rows->NewItemRowViewInfo()->Height();
  return Result;
}

void TvlGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible) {
  // Only a detail view (or a view in a drop-down) is sized by its content;
  // a grid's top view fills the grid.
  TvlCustomGrid* Control_ = Control();
  if (!GridView()->IsDetail() && !(Control_ && Control_->IsPopupControl())) {
    inherited::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
    return;
  }
  {
    // Laying out at the parked place moves the site, which reports a size
    // change; the measurement's caller (a details site being calculated)
    // must not be laid out anew meanwhile, so those changes are dropped.
    TvlCustomGrid* Grid = Control();
    if (Grid) Grid->BeginUpdate();
    Finally Drop([&] {
      if (Grid) Grid->CancelUpdate();
    });
    // The view is laid out at ParkedSiteLeft with the maximum size, purely to measure it.
    MainCalculate(TRect{ParkedSiteLeft, 0, ParkedSiteLeft + AMaxSize.X, AMaxSize.Y});
  }
  TvlGridRowsViewInfo* Rows = RecordsViewInfo();
  const Integer Count = Rows->VisibleCount();
  // Count is checked against the row list, so a visible count larger than the list gives no last
  // row.
  TvlCustomGridRecordViewInfo* Last = Count > 0 && Count <= Rows->Count() ? Rows->Items(Count - 1) : nullptr;
  // The height runs to the last visible row's bottom plus the bottom parts; with no rows, room is
  // kept for the non-record area and one data row.
  if (Last)
    AHeight = Last->Bounds.Bottom + PartsBottomHeight();
  else
    AHeight = GetNonRecordsAreaHeight(false) + Rows->DataRowHeight();
  // Fully visible when no rows show, or when every record from the first shown one is visible and
  // the controller agrees.
  AFullyVisible = Count == 0 || (GridView()->ViewData()->RecordCount() - FirstRecordIndex() == Count &&
                                 Controller()->IsDataFullyVisible());
  inherited::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

void TvlGridTableViewInfo::CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) {
  // Auto width takes the site's client width (the view's own width without a site); otherwise it
  // is the indicator plus the data width, clamped at MaxInt.
  if (GridView()->OptionsView()->ColumnAutoWidth())
    AWidth = Site() ? Site()->ClientWidth() : Bounds().Width();
  else
    AWidth = static_cast<Integer>(std::min<int64_t>(
        int64_t{FIndicatorViewInfo ? FIndicatorViewInfo->CalculateWidth() : 0} + DataWidth(), MaxInt));
  // The scroll bar is added next and the whole limited to the maximum width.
  AWidth = std::min(AWidth, AMaxSize.X);
  inherited::CalculateWidth(AMaxSize, AWidth);
}

Integer TvlGridTableViewInfo::GetEqualHeightRecordCount(Integer& ARestHeight) {
  // Room is never negative: 100 pixels of room and rows of 18 give 5 rows with 10 pixels left
  // over.
  const Integer Room = std::max(0, Bounds().Height() - GetNonRecordsAreaHeight(false));
  const Integer RowHeight = RecordsViewInfo()->CommonDataRowHeight();
  // A row height of 0 fits no rows and leaves the whole room over.
  if (RowHeight <= 0) {
    ARestHeight = Room;
    return 0;
  }
  ARestHeight = Room % RowHeight;
  return Room / RowHeight;
}

Integer TvlGridTableViewInfo::GetDefaultGridModeBufferCount() {
  const Integer H = RecordsViewInfo()->DataRowHeight();
  // A row height not yet known posts a recount and returns 0 for now.
  if (H <= 0) {
    Controller()->PostGridModeBufferCountUpdate();
    return 0;
  }
  // Enough rows for a full screen plus 2: a screen 1080 high with rows of 20 gives 56.
  return Screen->Height() / H + 2;
}

// --- Scrolling ----------------------------------------------------------------------------------

TRect TvlGridTableViewInfo::GetScrollableAreaBoundsHorz() {
  TRect R = ClientBounds();
  // The horizontal scroll area also takes in the header above and the footer below the client
  // area.
  if (FHeaderViewInfo) R.Top -= FHeaderViewInfo->PartHeight();
  if (FFooterViewInfo) R.Bottom += FFooterViewInfo->PartHeight();
  return R;
}

TRect TvlGridTableViewInfo::GetScrollableAreaBoundsVert() {
  TRect R = ClientBounds();
  // The vertical scroll area reaches over the indicator, and its top moves to the rows' content
  // top when that content is not empty.
  if (FIndicatorViewInfo) R.Left -= FIndicatorViewInfo->CalculateWidth();
  TvlGridRowsViewInfo* Rows = RecordsViewInfo();
  if (Rows && !vlIsRectEmpty(Rows->ContentBounds())) R.Top = Rows->ContentBounds().Top;
  return R;
}

void TvlGridTableViewInfo::OffsetView(Integer AOffsetX, Integer AOffsetY) {
  for (Integer I = 0; I < PartCount(); ++I) {
    TvlCustomGridPartViewInfo* Part = Parts(I);
    // Parts move only horizontally, and parts not yet calculated are left alone; the base applies
    // the rest.
    if (Part->IsScrollable() && Part->Calculated()) Part->DoOffset(AOffsetX, 0);
  }
  inherited::OffsetView(AOffsetX, AOffsetY);
}

TRect TvlGridTableViewInfo::GetOffsetBounds(Integer AItemsOffset, TRect& AUpdateBounds) {
  TRect Result = ScrollableAreaBoundsVert();
  AUpdateBounds = Result;
  TvlGridRowsViewInfo* Rows = RecordsViewInfo();
  if (AItemsOffset < 0) {
    // A negative offset moves the copied area's top down by its size, and its bottom stops at the
    // second-last fully visible row; the update strip starts at offset plus that bottom, so offset
    // -20 and bottom 200 give 180.
    Result.Top -= AItemsOffset;
    // The rows fully visible from the top.
    Integer Full = 0;
    while (Full < Rows->Count() && Rows->Items(Full) && Rows->Items(Full)->FullyVisible()) ++Full;
    if (Full > 1) Result.Bottom = Rows->Items(Full - 2)->Bounds.Bottom;
    AUpdateBounds.Top = AItemsOffset + Result.Bottom;
  } else {
    // A positive offset moves the copied area's bottom up by its size, and with more than one
    // partly visible row its top moves to the second row; the update strip ends at offset plus
    // that top.
    Result.Bottom -= AItemsOffset;
    // Rows made beyond the partly visible ones are not laid out.
    if (Rows->PartVisibleCount() > 1 && Rows->Items(1)) Result.Top = Rows->Items(1)->Bounds.Top;
    AUpdateBounds.Bottom = AItemsOffset + Result.Top;
  }
  return Result;
}

TRect TvlGridTableViewInfo::GetOffsetBounds(Integer ADX, Integer ADY, TRect& AUpdateBounds) {
  TRect Result = ScrollableAreaBoundsHorz();
  AUpdateBounds = Result;
  if (ADX < 0) {
    // A negative ADX leaves a strip of its width at the right to repaint: an area from 0 to 500
    // with ADX -30 updates 470 to 500.
    Result.Left -= ADX;
    AUpdateBounds.Left = std::max(AUpdateBounds.Left, AUpdateBounds.Right + ADX);
  } else {
    Result.Right -= ADX;
    // A positive ADX repaints a strip of its width at the left: ADX 30 over 0 to 500 updates 0 to
    // 30.
    AUpdateBounds.Right = std::min(AUpdateBounds.Left + ADX, AUpdateBounds.Right);
  }
  return Result;
}

// --- A view shown as a drop-down list ---------------------------------------------------------------

Integer TvlGridTableViewInfo::GetNearestPopupHeight(Integer AHeight, Boolean AAdditionalRecord) {
  const Integer NonRecords = GetNonRecordsAreaHeight(true);
  const Integer RowHeight = RecordsViewInfo()->DataRowHeight();
  // Rows that fit: a height of 200, a non-record area of 40 and rows of 18 give 8, at least 1;
  // capped below at the record count (plus one with AAdditionalRecord), 5 records give 40 + 90 =
  // 130.
  Integer N = RowHeight > 0 ? (AHeight - NonRecords) / RowHeight : 1;
  N = std::max(N, 1);
  const Integer Rows = GridView()->ViewData()->RecordCount() + (AAdditionalRecord ? 1 : 0);
  // With no records and no additional record, N drops to 0 and only the non-record area is left.
  if (Rows < N) N = Rows;
  return NonRecords + N * RowHeight;
}

Integer TvlGridTableViewInfo::GetPopupHeight(Integer ADropDownRecordCount) {
  Integer Result = GetNonRecordsAreaHeight(true) + ADropDownRecordCount * RecordsViewInfo()->DataRowHeight();
  // Without horizontal lines, one grid line width is added.
  if (GridLines() == glNone || GridLines() == glVertical) Result += GridLineWidth();
  return Result;
}

// --- What columns and the controller ask ----------------------------------------------------------

void TvlGridTableViewInfo::AssignColumnWidths() {
  if (FHeaderViewInfo) FHeaderViewInfo->AssignColumnWidths();
}

TvlGridColumnHeaderViewInfo* TvlGridTableViewInfo::GetColumnHeaderViewInfo(TvlGridColumn* AColumn) {
  // Nil without a header, without a column, or for a column of another view; the header item is
  // found by the column's visible index.
  if (!FHeaderViewInfo || !AColumn || AColumn->GridView() != GridView()) return nullptr;
  const Integer Index = AColumn->VisibleIndex();
  if (Index < 0 || Index >= FHeaderViewInfo->Count()) return nullptr;
  return FHeaderViewInfo->Items(Index);
}

Integer TvlGridTableViewInfo::GetColumnBordersWidth(TvlGridColumn* AColumn) {
  // Vertical grid lines give each column one grid line width of border.
  return GridLines() == glBoth || GridLines() == glVertical ? GridLineWidth() : 0;
}

Integer TvlGridTableViewInfo::GetHeaderBestFitWidth(TvlGridColumn* AColumn) {
  TvlGridColumnHeaderViewInfo* Item = GetColumnHeaderViewInfo(AColumn);
  return Item ? Item->GetBestFitWidth() : 0;
}

Integer TvlGridTableViewInfo::GetFooterBestFitWidth(TvlGridColumn* AColumn) {
  return FFooterViewInfo ? FFooterViewInfo->GetCellBestFitWidth(AColumn) : 0;
}

Integer TvlGridTableViewInfo::GetGroupFootersBestFitWidth(TvlGridColumn* AColumn) {
  return RecordsViewInfo() ? RecordsViewInfo()->GetFooterCellBestFitWidth(AColumn) : 0;
}

Boolean TvlGridTableViewInfo::GetColumnHeaderBounds(TvlGridColumn* AColumn, TRect& R) {
  TvlGridColumnHeaderViewInfo* Item = GetColumnHeaderViewInfo(AColumn);
  // Only a calculated header item has bounds to report.
  if (!Item || !Item->Calculated()) return false;
  R = Item->RealBounds();
  return true;
}

TvlGridColumn* TvlGridTableViewInfo::GetColumnAtHeaderPoint(const TPoint& P) {
  // A hidden header hits no column; otherwise the first calculated header item holding P wins.
  if (!FHeaderViewInfo || !FHeaderViewInfo->Visible()) return nullptr;
  for (Integer I = 0; I < FHeaderViewInfo->Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Item = FHeaderViewInfo->Items(I);
    if (Item->Calculated() && vlPointInRect(Item->RealBounds(), P)) return Item->Column();
  }
  return nullptr;
}

// --- Cache items ----------------------------------------------------------------------------------

void TvlGridTableViewInfoCacheItem::UnassignValues(Boolean AKeepMaster) {
  inherited::UnassignValues(AKeepMaster);
  // The preview height is measured again along with the base's values.
  FIsPreviewHeightAssigned = false;
}

void TvlGridMasterTableViewInfoCacheItem::Destroy() {
  // The details site's cached info is freed before the base is destroyed.
  FreeAndNil(DetailsSiteCachedInfo);
  inherited::Destroy();
}

void TvlGridMasterTableViewInfoCacheItem::UnassignValues(Boolean AKeepMaster) {
  // A nested call made while clearing returns at once; the flag is reset at scope exit, even if a
  // step throws.
  if (FUnassigningValues) return;
  FUnassigningValues = true;
  Finally Reset([&] { FUnassigningValues = false; });
  inherited::UnassignValues(AKeepMaster);
  // All four details-site measurements are taken anew.
  FIsDetailsSiteFullyVisibleAssigned = false;
  FIsDetailsSiteHeightAssigned = false;
  FIsDetailsSiteNormalHeightAssigned = false;
  FIsDetailsSiteWidthAssigned = false;
  auto* Row = dynamic_cast<TvlGridMasterDataRow*>(GridRecord());
  // Only a master row with an active detail view goes on to clear that view's cache.
  if (!Row || !Row->ActiveDetailGridViewExists()) return;
  // The detail as it stands: settling the row's active detail here could
  // renew the rows and this cache while it is being cleared.
  TvlCustomDataController* DC = Row->GridView()->DataController();
  const Integer Record = Row->RecordIndex();
  // The detail view is looked up through the data controller for the record's active relation, and
  // its cache is cleared with the same AKeepMaster.
  auto* Detail = dynamic_cast<TvlCustomGridView*>(
      DC->GetDetailLinkObject(Record, DC->GetDetailActiveRelationIndex(Record)));
  if (Detail)
    if (TvlCustomGridViewInfoCache* Cache = Detail->ViewInfoCache()) Cache->UnassignValues(AKeepMaster);
}
