/*
 * Lays out, hit-tests and feeds text to the table view's footer, the group footers under a row,
 * and the indicator column at the left. There is one footer cell per chosen summary item, placed
 * under its column's header cell; several summaries of one column stack in rows. A summary whose
 * text raises shows the error mark, and its exception waits in a queue. A message posted to a
 * hidden window reports it later, outside calculation and painting. The indicator owns its header,
 * row and footer items, and each item takes itself off the indicator's list when freed.
 */
#include "lib/grid/table/vlGridTableFooterViewInfo.h"

#include <algorithm>
#include <cstdint>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableRowPainters.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"

CL_IMPLEMENT_CLASS(TvlGridFooterViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFooterCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridRowFooterViewInfo)
CL_IMPLEMENT_CLASS(TvlGridRowFooterCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridRowFootersViewInfo)
CL_IMPLEMENT_CLASS(TvlGridIndicatorViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridIndicatorItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHeaderItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridIndicatorRowItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridIndicatorFooterItemViewInfo)

const char16_t* const vlGridSummaryErrorMark = u"#ERR";

// --- Failures of summary texts ----------------------------------------------------------------

namespace {

// The message the failure window answers by reporting the queue. Because it is posted, the report
// runs only after the current calculation or paint has returned.
constexpr Cardinal VLM_REPORTSUMMARYFAILURES = 0x80A0;

// Failures noted since the last report, in the order they were met. As a function-local static, it
// is built on first use.
std::vector<std::exception_ptr>& PendingSummaryFailures() {
  static std::vector<std::exception_ptr> List;
  return List;
}

// The hidden window whose posted message reports the pending failures.
class TSummaryFailureWindow : public TvlMessageWindow {
  CL_CLASS(TSummaryFailureWindow, TvlMessageWindow)
 protected:
  // Any other message goes to the base window procedure.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == VLM_REPORTSUMMARYFAILURES)
      vlGridReportSummaryTextFailures();
    else
      inherited::WndProc(Message);
  }
};

// Made on the first call and reused by every later post.
TSummaryFailureWindow* SummaryFailureWindow() {
  static TSummaryFailureWindow* Window = New<TSummaryFailureWindow>();
  return Window;
}

// Gives the text that tells one failure of an item from the next. Every exception outside the
// class framework gives the same "?", so a run of them on one item is reported once.
String MessageOf(std::exception_ptr AError) {
  try {
    std::rethrow_exception(AError);
  } catch (const Exception& E) {
    return E.Message();
  } catch (...) {
    return u"?";  // not an exception of the class framework: compared as one kind
  }
}

}  // namespace

CL_IMPLEMENT_CLASS(TSummaryFailureWindow)

void vlGridNoteSummaryTextFailure(TvlDataSummaryItem* AItem, std::exception_ptr AError) {
  auto* Item = dynamic_cast<TvlGridTableSummaryItem*>(AItem);
  // Only table summary items keep a reported message; other items and empty errors are dropped.
  if (!Item || !AError) return;
  // An empty message still marks the failure as reported.
  String Message = MessageOf(AError);
  if (Message.empty()) Message = u" ";
  // The same message as the last one noted for this item is not queued again. For example, a
  // summary failing with the same text on three repaints reports once.
  if (Item->ReportedTextFailure == Message) return;
  Item->ReportedTextFailure = Message;
  std::vector<std::exception_ptr>& Pending = PendingSummaryFailures();
  Pending.push_back(AError);
  // Only the first failure in an empty queue posts the message. Later ones join the queue before
  // it is handled, and the report takes the whole queue. For example, three failures before the
  // message loop runs make one post and three reports.
  if (Pending.size() == 1) win::PostMessageW(SummaryFailureWindow()->Handle(), VLM_REPORTSUMMARYFAILURES, 0, 0);
}

void vlGridNoteSummaryTextProduced(TvlDataSummaryItem* AItem) {
  // A produced text clears the item's mark, so a later failure with the same message is queued and
  // reported anew.
  if (auto* Item = dynamic_cast<TvlGridTableSummaryItem*>(AItem)) Item->ReportedTextFailure = String();
}

void vlGridReportSummaryTextFailures() {
  std::vector<std::exception_ptr> Pending;
  // The queue is emptied before reporting. A failure noted while a handler runs, such as during a
  // repaint it causes, then finds an empty queue, starts it anew and posts again.
  Pending.swap(PendingSummaryFailures());
  for (const std::exception_ptr& Error : Pending) {
    try {
      // Each failure is rethrown so that the application's handler sees it as the current
      // exception. With no handler set, the failures are dropped.
      std::rethrow_exception(Error);
    } catch (...) {
      if (ApplicationHandleException) ApplicationHandleException(nullptr);
    }
  }
}

namespace {

TvlCustomLookAndFeelPainterClass PainterOf(TvlCustomGridViewInfo* AViewInfo) {
  return AViewInfo->LookAndFeelPainter();
}

// Sizes from the options (a hostile form gives the largest integers) are
// held where positions plus sizes still fit an Integer.
constexpr Integer SizeLimit = MaxInt / 16;
// Callers sum in 64 bits before calling. For example, 3 rows times a height near MaxInt gives
// SizeLimit instead of wrapping, and a negative sum gives 0.
Integer Limited(int64_t AValue) { return static_cast<Integer>(std::clamp<int64_t>(AValue, 0, SizeLimit)); }

// The view's summary items as the columns they belong to.
TvlGridColumn* ColumnOf(TvlDataSummaryItem* AItem) { return dynamic_cast<TvlGridColumn*>(AItem->ItemLink()); }

}  // namespace

// --- Footer -----------------------------------------------------------------------------------

void TvlGridFooterViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) { inherited::Create(AGridViewInfo); }

void TvlGridFooterViewInfo::Destroy() {
  // The list only points at the data controller's summary items; clearing it frees none of them.
  FSummaryItems.clear();
  inherited::Destroy();
}

TvlDataSummaryItems* TvlGridFooterViewInfo::GetSummaryItems() {
  return GridView()->DataController()->Summary()->FooterSummaryItems();
}

Boolean TvlGridFooterViewInfo::CanShowMultipleSummaries() {
  return GridView()->OptionsView()->CanShowFooterMultiSummaries();
}

// Keeps each footer-position summary item whose column is shown. With multiple summaries off, only
// the first item of each column is kept. For example, items A and B on column 1 and C on column 2
// give A, C with the option off, and A, B, C with it on.
void TvlGridFooterViewInfo::CreateItems() {
  FSummaryItems.clear();
  // 0 marks the row count as not counted, so RowCount counts again from the new list.
  FRowCount = 0;
  TvlDataSummaryItems* Source = SummaryItems();
  const Boolean Multiple = CanShowMultipleSummaries();
  if (Source) {
    std::vector<TvlGridColumn*> Taken;
    for (Integer I = 0; I < Source->Count(); ++I) {
      auto* Item = static_cast<TvlDataSummaryItem*>(Source->Items(I));
      if (Item->Position() != spFooter) continue;
      TvlGridColumn* Column = ColumnOf(Item);
      if (!Column || Column->VisibleIndex() < 0) continue;
      if (!Multiple && std::find(Taken.begin(), Taken.end(), Column) != Taken.end()) continue;
      Taken.push_back(Column);
      FSummaryItems.push_back(Item);
    }
  }
  // The list is prepared before the base creates the cells, since CreateItem and GetColumn index
  // FSummaryItems by the cell's index.
  PrepareSummaryItems(FSummaryItems);
  inherited::CreateItems();
}

Integer TvlGridFooterViewInfo::GetColumnCount() { return SummaryItemCount(); }

// AIndex must lie within FSummaryItems; it is not checked.
TvlGridColumn* TvlGridFooterViewInfo::GetColumn(Integer AIndex) { return ColumnOf(FSummaryItems[size_t(AIndex)]); }

TvlGridColumnHeaderViewInfo* TvlGridFooterViewInfo::CreateItem(Integer AIndex) {
  auto* Cell = static_cast<TvlGridFooterCellViewInfo*>(inherited::CreateItem(AIndex));
  Cell->SetSummaryItem(FSummaryItems[size_t(AIndex)]);
  return Cell;
}

TClass TvlGridFooterViewInfo::GetItemClass() { return ClassOf<TvlGridFooterCellViewInfo>(); }

Integer TvlGridFooterViewInfo::RowCount() {
  // CalculateRowCount returns at least 1, so 0 can stand for "not counted yet".
  if (FRowCount == 0) FRowCount = CalculateRowCount();
  return FRowCount;
}

// The number of stacked rows is the most summaries any one column has. For example, A and B on
// column 1 and C on column 2 give row indexes 0, 1 and 0, so 2 rows; no items give 1.
Integer TvlGridFooterViewInfo::CalculateRowCount() {
  Integer Result = 1;
  for (Integer I = 0; I < SummaryItemCount(); ++I) Result = std::max(Result, GetItemRowIndex(I) + 1);
  return Result;
}

// The item's row is the count of earlier items on the same column, so summaries of a column stack
// in list order.
Integer TvlGridFooterViewInfo::GetItemRowIndex(Integer AIndex) {
  TvlGridColumn* Column = GetColumn(AIndex);
  Integer Result = 0;
  for (Integer I = 0; I < AIndex; ++I)
    if (GetColumn(I) == Column) ++Result;
  return Result;
}

// Takes the tallest visible cell, or the base height when none is visible or all measure 0. It
// adds the painter's cell offset above and below, which TvlGridFooterCellViewInfo::Calculate takes
// off again. For example, cells of 15 and 18 with offset 2 give 22.
Integer TvlGridFooterViewInfo::CalculateItemHeight() {
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (IsItemVisible(I)) Result = std::max(Result, Items(I)->CalculateHeight());
  if (Result == 0) Result = inherited::CalculateItemHeight();
  return Result + 2 * PainterOf(GridViewInfo())->FooterCellOffset();
}

Boolean TvlGridFooterViewInfo::GetItemsMultiLine() {
  // Stacked summaries use fixed row heights, so wrapping is only allowed with a single summary per
  // column.
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsView()->FooterAutoHeight() && !MultipleSummaries();
}

Boolean TvlGridFooterViewInfo::GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo*) { return GetItemsMultiLine(); }

// Stacked rows are each one item height tall.
Integer TvlGridFooterViewInfo::RowHeight() { return MultipleSummaries() ? ItemHeight() : Specific()->Height(); }

Integer TvlGridFooterViewInfo::GetSeparatorWidth() {
  return HasSeparator() ? PainterOf(GridViewInfo())->FooterSeparatorSize() : 0;
}

// The separator is a strip along the footer's top; borders and items start below it.
TRect TvlGridFooterViewInfo::GetSeparatorBounds() {
  return TRect{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + SeparatorWidth()};
}

TRect TvlGridFooterViewInfo::GetBordersBounds() {
  TRect R = Bounds;
  R.Top += SeparatorWidth();
  return R;
}

TvlBorders TvlGridFooterViewInfo::GetBorders() { return PainterOf(GridViewInfo())->FooterBorders(); }

Integer TvlGridFooterViewInfo::GetBorderWidth(TvlBorder) { return PainterOf(GridViewInfo())->FooterBorderSize(); }

// The border area minus each border the painter draws.
TRect TvlGridFooterViewInfo::GetItemsAreaBounds() {
  TRect R = BordersBounds();
  const TvlBorders B = Borders();
  if (B.Contains(bLeft)) R.Left += GetBorderWidth(bLeft);
  if (B.Contains(bTop)) R.Top += GetBorderWidth(bTop);
  if (B.Contains(bRight)) R.Right -= GetBorderWidth(bRight);
  if (B.Contains(bBottom)) R.Bottom -= GetBorderWidth(bBottom);
  return R;
}

// Adds the top border, the rows times the row height, the bottom border and the separator in 64
// bits, then limits the sum. For example, border 1, 2 rows of 20 and separator 2 give 1 + 40 + 1 +
// 2 = 44.
Integer TvlGridFooterViewInfo::CalculateHeight() {
  const TvlBorders B = GetBorders();
  return Limited(int64_t{B.Contains(bTop) ? GetBorderWidth(bTop) : 0} + int64_t{RowCount()} * RowHeight() +
                 (B.Contains(bBottom) ? GetBorderWidth(bBottom) : 0) + SeparatorWidth());
}

// As wide as the header, scrolling with it.
void TvlGridFooterViewInfo::CalculatePartBounds(TRect& R) {
  // Top and bottom stay as the base gives them. Left and right are taken from the header's bounds
  // for the same rectangle; with no header view info, the base bounds stand.
  TvlCustomGridPartViewInfo::CalculatePartBounds(R);
  if (TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo()) {
    TRect H = R;
    Header->CalculatePartBounds(H);
    R.Left = H.Left;
    R.Right = H.Right;
  }
}

// Not the header's: a footer has no column widths to work out, and an
// invisible footer is never calculated.
void TvlGridFooterViewInfo::CalculateVisible() { TvlCustomGridPartViewInfo::CalculateVisible(); }

void TvlGridFooterViewInfo::CalculateInvisible() { TvlCustomGridPartViewInfo::CalculateInvisible(); }

// Auto width and scrolling follow the header so that footer cells keep lining up with the header
// cells.
Boolean TvlGridFooterViewInfo::GetIsAutoWidth() { return GridViewInfo()->HeaderViewInfo()->IsAutoWidth(); }

Boolean TvlGridFooterViewInfo::GetIsScrollable() { return GridViewInfo()->HeaderViewInfo()->IsScrollable(); }

Boolean TvlGridFooterViewInfo::GetVisible() { return GridView()->OptionsView()->Footer(); }

Integer TvlGridFooterViewInfo::GetItemLeftBound(TvlGridColumn* AColumn) {
  // The leftmost column's cell starts at the items area (inside the left border) rather than at
  // its header cell. A column without a header cell also falls back to the area's left.
  if (AColumn->IsMostLeft()) return ItemsAreaBounds().Left;
  TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->GetColumnHeaderViewInfo(AColumn);
  return Header ? Header->RealBounds().Left : ItemsAreaBounds().Left;
}

// The header cell's width, or the column's Width without one. The leftmost cell loses the left
// border and the left indent, and the rightmost loses the right border, so both end inside the
// borders. For example, a leftmost header of 100 with border 1 and indent 0 gives 99.
Integer TvlGridFooterViewInfo::GetItemWidth(TvlGridColumn* AColumn) {
  TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->GetColumnHeaderViewInfo(AColumn);
  Integer Result = Header ? Header->RealBounds().Width() : AColumn->Width();
  const TvlBorders B = Borders();
  if (AColumn->IsMostLeft()) {
    if (B.Contains(bLeft)) Result -= GetBorderWidth(bLeft);
    Result -= GetLeftMostIndent();
  }
  if (AColumn->IsMostRight() && B.Contains(bRight)) Result -= GetBorderWidth(bRight);
  return Result;
}

// The items area top, plus the view info's top offset for the column's visible index, plus one row
// height per earlier summary of the same column. For example, a column's second summary with
// offset 0 and row height 20 sits 20 below the area top.
Integer TvlGridFooterViewInfo::GetItemTopBoundByIndex(Integer AIndex) {
  TvlGridColumn* Column = GetColumn(AIndex);
  return ItemsAreaBounds().Top + GridViewInfo()->GetCellTopOffset(Column->VisibleIndex(), ItemHeight()) +
         GetItemRowIndex(AIndex) * RowHeight();
}

Integer TvlGridFooterViewInfo::GetItemTopBound(TvlGridColumn* AColumn) {
  return ItemsAreaBounds().Top + GridViewInfo()->GetCellTopOffset(AColumn->VisibleIndex(), ItemHeight());
}

Integer TvlGridFooterViewInfo::GetItemHeight(TvlGridColumn* AColumn) {
  // Stacked summaries take one row each; otherwise the height comes from the view info's cell
  // height for the column's visible index.
  return MultipleSummaries() ? ItemHeight() : GridViewInfo()->GetCellHeight(AColumn->VisibleIndex(), ItemHeight());
}

// A footer cell counts only when its column's header cell exists, is visible and is calculated. A
// column scrolled out of the header thus has no calculated footer cell.
Boolean TvlGridFooterViewInfo::IsItemVisible(Integer AIndex) {
  TvlGridColumnHeaderViewInfo* Header = GridViewInfo()->GetColumnHeaderViewInfo(GetColumn(AIndex));
  return Header && Header->Visible() && Header->Calculated();
}

void TvlGridFooterViewInfo::CalculateItem(Integer AIndex) {
  TvlGridColumn* Column = GetColumn(AIndex);
  Items(AIndex)->Calculate(GetItemLeftBound(Column), GetItemTopBoundByIndex(AIndex), GetItemWidth(Column),
                           GetItemHeight(Column));
}

void TvlGridFooterViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  // The footer's own bounds come first, since the item positions read ItemsAreaBounds from them.
  TvlCustomGridViewCellViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  for (Integer I = 0; I < Count(); ++I)
    if (IsItemVisible(I)) CalculateItem(I);
}

// Cells whose column scrolled out are no longer painted; cells whose
// column scrolled in are calculated.
void TvlGridFooterViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  TvlCustomGridViewCellViewInfo::OffsetBounds(AOffsetX, AOffsetY);
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Cell = InternalItems(I);
    // Emptied bounds send a column that scrolls back in to CalculateItem. A cell already
    // calculated with non-empty bounds is only shifted.
    if (!IsItemVisible(I)) {
      if (Cell) Cell->Bounds = TRect{};
    } else if (Cell && Cell->Calculated() && !vlIsRectEmpty(Cell->Bounds)) {
      Cell->DoOffset(AOffsetX, AOffsetY);
    } else {
      CalculateItem(I);
    }
  }
}

void TvlGridFooterViewInfo::AddIndicatorItem(TvlGridIndicatorViewInfo* AIndicatorViewInfo, Integer) {
  // The footer's indicator item fills the indicator's bottom, as tall as the footer; the second
  // argument is not used.
  AIndicatorViewInfo->AddItem(AIndicatorViewInfo->Bounds.Bottom - Bounds.Height(), Bounds.Height(),
                              ClassOf<TvlGridIndicatorFooterItemViewInfo>());
}

TBitmap* TvlGridFooterViewInfo::GetItemsAreaBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbFooter);
}

void TvlGridFooterViewInfo::GetFooterParams(TvlGridColumn* AColumn, TvlDataSummaryItem* ASummaryItem,
                                            TvlViewParams& AParams) {
  // The view footer passes no row and group level -1; the group footer's override passes its row
  // and level.
  GridView()->Styles()->GetFooterParams(nullptr, AColumn, -1, ASummaryItem, AParams);
}

void TvlGridFooterViewInfo::GetViewParams(TvlViewParams& AParams) { GetFooterParams(nullptr, nullptr, AParams); }

TClass TvlGridFooterViewInfo::GetHitTestClass() { return ClassOf<TvlGridFooterHitTest>(); }

TClass TvlGridFooterViewInfo::GetCellHitTestClass() { return ClassOf<TvlGridFooterCellHitTest>(); }

TvlCustomGridCellPainterClass TvlGridFooterViewInfo::GetPainterClass() { return GridViewInfo()->GetFooterPainterClass(); }

// Returns the first calculated cell whose hit test answers, or nil.
TvlCustomGridHitTest* TvlGridFooterViewInfo::GetItemsHitTest(const TPoint& P) {
  for (Integer I = 0; I < Count(); ++I)
    if (TvlGridColumnHeaderViewInfo* Cell = InternalItems(I))
      if (Cell->Calculated())
        if (TvlCustomGridHitTest* Result = Cell->GetHitTest(P)) return Result;
  return nullptr;
}

// Answers points of the footer over a visible column that no summary cell takes, as a cell hit
// test with the column and no summary item. A stacked footer uses the whole items area height;
// otherwise it uses the column's cell top and height.
TvlCustomGridHitTest* TvlGridFooterViewInfo::GetColumnAreaHitTest(const TPoint& P) {
  TvlGridTableView* View = GridView();
  const TRect Area = ItemsAreaBounds();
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
    auto* Result = static_cast<TvlGridFooterCellHitTest*>(
        TvlCustomGridHitTestClass(GetCellHitTestClass())->Instance(P));
    InitHitTest(Result);
    Result->SetColumn(Column);
    Result->SummaryItem = nullptr;
    return Result;
  }
  return nullptr;
}

TvlCustomGridHitTest* TvlGridFooterViewInfo::GetHitTest(const TPoint& P) {
  // Cells are tried before the footer's bounds are checked, then the column areas, and last the
  // footer itself.
  if (!Visible() || !Calculated()) return nullptr;
  if (TvlCustomGridHitTest* Result = GetItemsHitTest(P)) return Result;
  if (!vlPointInRect(Bounds, P)) return nullptr;
  if (TvlCustomGridHitTest* Result = GetColumnAreaHitTest(P)) return Result;
  return TvlCustomGridViewCellViewInfo::GetHitTest(P);
}

// The widest of the column's summary cells, or 0 when it has none.
Integer TvlGridFooterViewInfo::GetCellBestFitWidth(TvlGridColumn* AColumn) {
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (GetColumn(I) == AColumn) Result = std::max(Result, Items(I)->GetBestFitWidth());
  return Result;
}

// --- Footer cell ------------------------------------------------------------------------------

TAlignment TvlGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

TRect TvlGridFooterCellViewInfo::GetVisibleBounds() {
  // Clipped horizontally to where the column is visible.
  TRect R = inherited::GetVisibleBounds();
  Container()->GridViewInfo()->CheckColumnVisibleBoundsHorz(Column(), R);
  return R;
}

TvlBorders TvlGridFooterCellViewInfo::GetBorders() { return TvlBorders{bLeft, bTop, bRight, bBottom}; }

Integer TvlGridFooterCellViewInfo::GetBorderWidth(TvlBorder) {
  return PainterOf(GridViewInfo())->FooterCellBorderSize();
}

TRect TvlGridFooterCellViewInfo::GetTextAreaBounds() {
  TRect R = ContentBounds();
  // The content inset by TextOffset on every side.
  return vlInflateRectBy(R, -TextOffset, -TextOffset);
}

Integer TvlGridFooterCellViewInfo::GetCellHeightForTextHeight(Integer ATextHeight,
                                                              TvlCustomLookAndFeelPainterClass APainter) const {
  // The inverse of the text area's inset. For example, text 13 with TextOffset 3 and border 1
  // gives 13 + 6 + 2 = 21.
  return ATextHeight + 2 * TextOffset + 2 * APainter->FooterCellBorderSize();
}

Integer TvlGridFooterCellViewInfo::CalculateHeight() {
  // The view params come first, since the measuring uses Params.Font.
  CalculateViewParams();
  Integer Text = 0;
  if (MultiLine) {
    // Wrapped in the width the cell will have.
    const Integer Width = Container()->GetItemWidth(Column()) - 2 * PainterOf(GridViewInfo())->FooterCellOffset();
    // Wrapped text is measured at the cell's coming width: the footer's item width less the offset
    // on both sides, at least 0. The bounds stand at the origin until Calculate places the cell.
    Bounds = TRect{0, 0, std::max(0, Width), 0};
    ResetContentBounds();
    Text = MeasureTextHeight();
  } else {
    // A single line is measured with "Wg" in the cell's font; without a font it counts as 0.
    Text = Params.Font ? vlMeasureTextHeight(Params.Font, u"Wg") : 0;
  }
  return GetCellHeightForTextHeight(Text, PainterOf(GridViewInfo()));
}

void TvlGridFooterCellViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  const Integer Offset = PainterOf(GridViewInfo())->FooterCellOffset();
  // The cell is inset by the offset that CalculateItemHeight added around it; the content bounds
  // then follow the new bounds.
  Bounds = vlInflateRectBy(Bounds, -Offset, -Offset);
  ResetContentBounds();
}

Integer TvlGridFooterCellViewInfo::GetBestFitWidth() {
  // The offset on both sides is added back, so the column fits the cell's inset.
  return inherited::GetBestFitWidth() + 2 * PainterOf(GridViewInfo())->FooterCellOffset();
}

String TvlGridFooterCellViewInfo::GetSummaryText() {
  TvlDataSummary* Summary = GridView()->DataController()->Summary();
  return Summary->FooterSummaryTexts(FSummaryItem->Index());
}

// The text of a summary that raises shows the error mark; the failure is
// reported once, outside the calculation and painting that met it.
String TvlGridFooterCellViewInfo::GetText() {
  // A cell without a summary item has no text.
  if (!FSummaryItem) return String();
  try {
    String Result = GetSummaryText();
    // A produced text clears the item's failure mark, so a later failure is reported again.
    vlGridNoteSummaryTextProduced(FSummaryItem);
    return Result;
  } catch (...) {
    // Any exception, of any type, is noted and shows the error mark in place of the text.
    vlGridNoteSummaryTextFailure(FSummaryItem, std::current_exception());
    return vlGridSummaryErrorMark;
  }
}

// Taken from the container, so group footer cells give group footer cell hit tests.
TClass TvlGridFooterCellViewInfo::GetHitTestClass() { return Container()->GetCellHitTestClass(); }

void TvlGridFooterCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // The hit test carries the cell's summary item.
  if (auto* H = dynamic_cast<TvlGridFooterCellHitTest*>(AHitTest)) H->SummaryItem = FSummaryItem;
}

TvlCustomGridCellPainterClass TvlGridFooterCellViewInfo::GetPainterClass() {
  return ClassOf<TvlGridFooterCellPainter>();
}

void TvlGridFooterCellViewInfo::GetViewParams(TvlViewParams& AParams) {
  // In a group footer, the row and its group level are passed; in the view footer, no row and -1.
  auto* Row = dynamic_cast<TvlGridRowFooterViewInfo*>(Container());
  GridView()->Styles()->GetFooterCellParams(Row ? Row->GridRecord() : nullptr, Column(), Row ? Row->GroupLevel() : -1,
                                            FSummaryItem, AParams);
}

Boolean TvlGridFooterCellViewInfo::HasCustomDraw() {
  return GridView()->HasCustomDrawFooterCell() || TvlGridColumnAccess::HasCustomDrawFooterCell(Column());
}

Boolean TvlGridFooterCellViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  Boolean Done = false;
  TvlGridColumnAccess::DoCustomDrawFooterCell(Column(), ACanvas, this, Done);
  // The column's handler draws first. The view's handler runs only when the column's did not draw
  // and the cell is not being destroyed.
  if (!Done && !IsDestroying()) GridView()->DoCustomDrawFooterCell(ACanvas, this, Done);
  return Done;
}

Boolean TvlGridFooterCellViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                             TShiftState AShift) {
  // Goes straight to TvlCustomGridViewCellViewInfo's handling, passing over the classes between.
  return TvlCustomGridViewCellViewInfo::MouseDown(AHitTest, AButton, AShift);
}

// --- Group footers ----------------------------------------------------------------------------

void TvlGridRowFooterViewInfo::Create(TvlGridRowFootersViewInfo* AContainer, Integer ALevel) {
  FContainer = AContainer;
  FLevel = ALevel;
  inherited::Create(AContainer->GridViewInfo());
}

TvlCustomGridRowViewInfo* TvlGridRowFooterViewInfo::RowViewInfo() const { return FContainer->RowViewInfo(); }

TvlCustomGridRow* TvlGridRowFooterViewInfo::GridRecord() const { return RowViewInfo()->GridRecord(); }

Integer TvlGridRowFooterViewInfo::GroupLevel() {
  // The row's level less this footer's level, and one less again when group footers show only for
  // expanded groups. For example, row level 2 and footer level 0 give 2, or 1 with
  // gfVisibleWhenExpanded.
  Integer Result = RowViewInfo()->Level() - FLevel;
  if (GridView()->OptionsView()->GroupFooters() == gfVisibleWhenExpanded) --Result;
  return Result;
}

Integer TvlGridRowFooterViewInfo::GetVisualLevel() {
  // Unlike GroupLevel, the expanded-groups correction is not applied here.
  return GridViewInfo()->GetVisualLevel(RowViewInfo()->Level() - FLevel);
}

TvlDataSummaryItems* TvlGridRowFooterViewInfo::GetSummaryItems() {
  return GridView()->DataController()->Summary()->GetGroupSummaryItemsByLevel(GroupLevel());
}

Boolean TvlGridRowFooterViewInfo::CanShowMultipleSummaries() {
  return GridView()->OptionsView()->CanShowGroupFooterMultiSummaries();
}

void TvlGridRowFooterViewInfo::PrepareSummaryItems(std::vector<TvlDataSummaryItem*>& AList) {
  // Prepared the same way as the view footer's list, when the view has a footer view info.
  if (TvlGridFooterViewInfo* Footer = GridViewInfo()->FooterViewInfo()) Footer->PrepareSummaryItems(AList);
}

TClass TvlGridRowFooterViewInfo::GetItemClass() { return ClassOf<TvlGridRowFooterCellViewInfo>(); }

TClass TvlGridRowFooterViewInfo::GetCellHitTestClass() { return ClassOf<TvlGridGroupFooterCellHitTest>(); }

TClass TvlGridRowFooterViewInfo::GetHitTestClass() { return ClassOf<TvlGridGroupFooterHitTest>(); }

// Cells are visible only within the view's horizontally scrolling area.
TRect TvlGridRowFooterViewInfo::GetItemVisibleBounds() { return GridViewInfo()->ScrollableAreaBoundsHorz(); }

// The group indents to its visual level, so the first cell starts right of them.
Integer TvlGridRowFooterViewInfo::GetLeftMostIndent() { return VisualLevel() * GridViewInfo()->LevelIndent(); }

Integer TvlGridRowFooterViewInfo::GetItemWidth(TvlGridColumn* AColumn) { return inherited::GetItemWidth(AColumn); }

Integer TvlGridRowFooterViewInfo::CalculateWidth() {
  // The row's width less the indent. For example, 600 wide at visual level 2 with indent 16 gives
  // 568.
  return RowViewInfo()->RecordsViewInfo()->RowWidth() - VisualLevel() * GridViewInfo()->LevelIndent();
}

void TvlGridRowFooterViewInfo::GetFooterParams(TvlGridColumn* AColumn, TvlDataSummaryItem* ASummaryItem,
                                               TvlViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(GridRecord(), AColumn, GroupLevel(), ASummaryItem, AParams);
}

void TvlGridRowFooterViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // Record hit tests also carry the footer's row.
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest)) H->SetGridRecord(GridRecord());
}

TvlCustomGridRow* TvlGridRowFooterCellViewInfo::GridRecord() const { return Container()->GridRecord(); }

String TvlGridRowFooterCellViewInfo::GetSummaryText() {
  TvlDataSummary* Summary = GridView()->DataController()->Summary();
  // The text is looked up by the row's index, the footer's group level and the summary item's
  // index.
  return Summary->GroupFooterSummaryTexts(GridRecord()->Index(), Container()->GroupLevel(), SummaryItem()->Index());
}

// --- The group footers of a row ---------------------------------------------------------------

void TvlGridRowFootersViewInfo::Create(TvlCustomGridRowViewInfo* ARowViewInfo) {
  inherited::Create();
  FRowViewInfo = ARowViewInfo;
  // The footers are made once, when the container is created, from the footers the row has at that
  // time.
  CreateItems();
}

void TvlGridRowFootersViewInfo::Destroy() {
  // The container owns its footers.
  for (TvlGridRowFooterViewInfo*& Item : FItems) FreeAndNil(Item);
  FItems.clear();
  inherited::Destroy();
}

TvlGridTableViewInfo* TvlGridRowFootersViewInfo::GridViewInfo() const { return FRowViewInfo->GridViewInfo(); }

TClass TvlGridRowFootersViewInfo::GetItemClass() { return ClassOf<TvlGridRowFooterViewInfo>(); }

void TvlGridRowFootersViewInfo::CreateItems() {
  // Makes one footer for each level from 0 to the row's level that has a footer, in level order.
  // For example, a row at level 2 with footers at levels 0 and 2 gets two.
  for (Integer L = 0; L <= FRowViewInfo->Level(); ++L)
    if (FRowViewInfo->HasFooter(L)) {
      using TCreate = void (TvlGridRowFooterViewInfo::*)(TvlGridRowFootersViewInfo*, Integer);
      // The cast picks the (container, level) overload of Create.
      auto* Item = CreateFrom(ClassAs<TvlGridRowFooterViewInfo>(GetItemClass()),
                              static_cast<TCreate>(&TvlGridRowFooterViewInfo::Create), this, L);
      FItems.push_back(Item);
    }
}

void TvlGridRowFootersViewInfo::BeforeRecalculation() {
  for (TvlGridRowFooterViewInfo* Item : FItems) Item->BeforeRecalculation();
}

Integer TvlGridRowFootersViewInfo::Height() {
  // -1 means not yet calculated; the first call keeps the height.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

Integer TvlGridRowFootersViewInfo::CalculateHeight() {
  int64_t Result = 0;
  // Summed in 64 bits and then limited, so many tall footers cannot wrap.
  for (TvlGridRowFooterViewInfo* Item : FItems) Result += Item->CalculateHeight();
  return Limited(Result);
}

void TvlGridRowFootersViewInfo::Calculate(Integer ALeftBound, Integer ATopBound) {
  // The footers stack downward from ATopBound, each indented by its visual level and measured
  // again here.
  Integer Top = ATopBound;
  for (TvlGridRowFooterViewInfo* Item : FItems) {
    const Integer Height = Item->CalculateHeight();
    Item->Calculate(ALeftBound + Item->VisualLevel() * GridViewInfo()->LevelIndent(), Top, Item->CalculateWidth(),
                    Height);
    Top += Height;
  }
}

TvlCustomGridHitTest* TvlGridRowFootersViewInfo::GetHitTest(const TPoint& P) {
  // Returns the first footer whose hit test answers.
  for (TvlGridRowFooterViewInfo* Item : FItems)
    if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
  return nullptr;
}

void TvlGridRowFootersViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  for (TvlGridRowFooterViewInfo* Item : FItems) Item->DoOffset(ADeltaX, ADeltaY);
}

Integer TvlGridRowFootersViewInfo::GetCellBestFitWidth(TvlGridColumn* AColumn) {
  Integer Result = 0;
  for (TvlGridRowFooterViewInfo* Item : FItems) Result = std::max(Result, Item->GetCellBestFitWidth(AColumn));
  return Result;
}

Boolean TvlGridRowFootersViewInfo::GetTopBound(Integer ALevel, Integer& ATopBound) {
  // Gives the top of the first footer at ALevel or deeper and answers true; it answers false when
  // there is none. Level order makes that the shallowest such footer.
  for (TvlGridRowFooterViewInfo* Item : FItems)
    if (Item->Level() >= ALevel) {
      ATopBound = Item->Bounds.Top;
      return true;
    }
  return false;
}

void TvlGridRowFootersViewInfo::Paint() {
  for (TvlGridRowFooterViewInfo* Item : FItems) Item->Paint();
}

// --- Indicator --------------------------------------------------------------------------------

void TvlGridIndicatorViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) { inherited::Create(AGridViewInfo); }

void TvlGridIndicatorViewInfo::Destroy() {
  while (!FItems.empty()) Free(FItems.back());  // each item leaves the list
  inherited::Destroy();
}

TvlGridTableView* TvlGridIndicatorViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlGridIndicatorViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

// With quick customization the indicator shows even when the Indicator option is off, since its
// header item carries the customization mark.
Boolean TvlGridIndicatorViewInfo::GetAlwaysVisible() { return GridView()->OptionsCustomize()->ItemsQuickCustomization(); }

Boolean TvlGridIndicatorViewInfo::GetVisible() { return GridView()->OptionsView()->Indicator() || AlwaysVisible(); }

Integer TvlGridIndicatorViewInfo::CalculateWidth() {
  // 0 when hidden; otherwise the option, limited, so a negative width gives 0.
  return Visible() ? Limited(GridView()->OptionsView()->IndicatorWidth()) : 0;
}

// The client height plus the visible header and footer parts, so the indicator runs from the
// header's top to the footer's bottom. It is summed in 64 bits and limited.
Integer TvlGridIndicatorViewInfo::CalculateHeight() {
  TvlGridTableViewInfo* VI = GridViewInfo();
  int64_t Result = VI->ClientBounds().Height();
  if (VI->HeaderViewInfo() && VI->HeaderViewInfo()->Visible()) Result += VI->HeaderViewInfo()->PartHeight();
  if (VI->FooterViewInfo() && VI->FooterViewInfo()->Visible()) Result += VI->FooterViewInfo()->PartHeight();
  return Limited(Result);
}

TClass TvlGridIndicatorViewInfo::GetRowItemClass() { return ClassOf<TvlGridIndicatorRowItemViewInfo>(); }

TBitmap* TvlGridIndicatorViewInfo::GetBackgroundBitmap() { return GridViewInfo()->RecordsViewInfo()->BackgroundBitmap(); }

TClass TvlGridIndicatorViewInfo::GetHitTestClass() { return ClassOf<TvlGridIndicatorHitTest>(); }

TvlCustomGridCellPainterClass TvlGridIndicatorViewInfo::GetPainterClass() {
  return ClassOf<TvlGridIndicatorPainter>();
}

void TvlGridIndicatorViewInfo::GetViewParams(TvlViewParams& AParams) {
  // Only the background colour is taken from the background style; every other param is reset.
  TvlViewParams Background{};
  GridView()->Styles()->GetViewParams(vsBackground, nullptr, nullptr, Background);
  AParams = TvlViewParams{};
  AParams.Color = Background.Color;
}

TvlCustomGridIndicatorItemViewInfo* TvlGridIndicatorViewInfo::AddItem(TClass AItemClass) {
  // The new item goes on the indicator's list, which Destroy frees.
  auto* Item = CreateFrom(ClassAs<TvlCustomGridIndicatorItemViewInfo>(AItemClass),
                          &TvlCustomGridIndicatorItemViewInfo::Create, this);
  FItems.push_back(Item);
  return Item;
}

TvlCustomGridIndicatorItemViewInfo* TvlGridIndicatorViewInfo::AddItem(Integer ATopBound, Integer AHeight,
                                                                       TClass AItemClass) {
  TvlCustomGridIndicatorItemViewInfo* Item = AddItem(AItemClass);
  // The item spans the indicator's full width at the given top and height.
  Item->Calculate(Bounds.Left, ATopBound, Bounds.Width(), AHeight);
  return Item;
}

TvlCustomGridIndicatorItemViewInfo* TvlGridIndicatorViewInfo::AddRowItem(TvlCustomGridRowViewInfo* ARowViewInfo) {
  auto* Item = static_cast<TvlGridIndicatorRowItemViewInfo*>(AddItem(GetRowItemClass()));
  Item->SetRowViewInfo(ARowViewInfo);
  return Item;
}

void TvlGridIndicatorViewInfo::CalculateRowItem(TvlCustomGridRowViewInfo* ARowViewInfo,
                                                TvlCustomGridIndicatorItemViewInfo* AItem) {
  // The row item takes the row's top and height.
  AItem->Calculate(Bounds.Left, ARowViewInfo->Bounds.Top, Bounds.Width(), ARowViewInfo->Bounds.Height());
}

void TvlGridIndicatorViewInfo::RemoveItem(TvlCustomGridIndicatorItemViewInfo* AItem) {
  // Called from an item's Destroy; removes every entry of the item.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), AItem), FItems.end());
}

// Gives the first row item whose row view info shows AGridRecord, or an empty rectangle.
TRect TvlGridIndicatorViewInfo::GetRowItemBounds(TvlCustomGridRecord* AGridRecord) {
  for (TvlCustomGridIndicatorItemViewInfo* Item : FItems)
    if (auto* Row = dynamic_cast<TvlGridIndicatorRowItemViewInfo*>(Item))
      if (Row->RowViewInfo() && Row->RowViewInfo()->GridRecord() == AGridRecord) return Row->Bounds;
  return TRect{};
}

void TvlGridIndicatorViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // Rows calculated before the indicator take its place now.
  for (TvlCustomGridIndicatorItemViewInfo* Item : std::vector<TvlCustomGridIndicatorItemViewInfo*>(FItems))
    if (auto* Row = dynamic_cast<TvlGridIndicatorRowItemViewInfo*>(Item))
      if (Row->RowViewInfo() && Row->Calculated()) CalculateRowItem(Row->RowViewInfo(), Row);
  // Header and footer items are added after the rows. The header's goes at the indicator's top;
  // the footer's is measured up from the bottom by the footer's height.
  TvlGridTableViewInfo* VI = GridViewInfo();
  if (VI->HeaderViewInfo() && VI->HeaderViewInfo()->Visible())
    VI->HeaderViewInfo()->AddIndicatorItem(this, Bounds.Top);
  if (VI->FooterViewInfo() && VI->FooterViewInfo()->Visible())
    VI->FooterViewInfo()->AddIndicatorItem(this, Bounds.Bottom);
}

void TvlGridIndicatorViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  // Items follow only horizontal offsets; their vertical places are left as they are.
  for (TvlCustomGridIndicatorItemViewInfo* Item : FItems) Item->DoOffset(AOffsetX, 0);
}

TvlCustomGridHitTest* TvlGridIndicatorViewInfo::GetHitTest(const TPoint& P) {
  // A hidden indicator answers nothing. Calculated items are tried before the indicator itself.
  if (!Visible()) return nullptr;
  for (TvlCustomGridIndicatorItemViewInfo* Item : FItems)
    if (Item->Calculated())
      if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
  return inherited::GetHitTest(P);
}

// --- Indicator items --------------------------------------------------------------------------

void TvlCustomGridIndicatorItemViewInfo::Create(TvlGridIndicatorViewInfo* AContainer) {
  FContainer = AContainer;
  inherited::Create(AContainer->GridViewInfo());
}

void TvlCustomGridIndicatorItemViewInfo::Destroy() {
  // Leaving the container's list lets the indicator's Destroy loop end and keeps freed items off
  // the list.
  if (FContainer) FContainer->RemoveItem(this);
  inherited::Destroy();
}

TvlGridTableView* TvlCustomGridIndicatorItemViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlCustomGridIndicatorItemViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

// An item is as wide as the indicator.
Integer TvlCustomGridIndicatorItemViewInfo::CalculateWidth() { return FContainer->Bounds.Width(); }

TClass TvlCustomGridIndicatorItemViewInfo::GetHitTestClass() { return ClassOf<TvlGridIndicatorHitTest>(); }

void TvlCustomGridIndicatorItemViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsIndicator, nullptr, nullptr, AParams);
}

Boolean TvlCustomGridIndicatorItemViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawIndicatorCell(); }

Boolean TvlCustomGridIndicatorItemViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  Boolean Done = false;
  GridView()->DoCustomDrawIndicatorCell(ACanvas, this, Done);
  return Done;
}

// Header item

Boolean TvlGridIndicatorHeaderItemViewInfo::IsCustomizationMarkVisible() {
  return GridView()->OptionsCustomize()->ItemsQuickCustomization();
}

String TvlGridIndicatorHeaderItemViewInfo::GetHintText() {
  // The hint shows only with the customization mark.
  return IsCustomizationMarkVisible() ? String(u"Click here to show/hide/move columns") : String();
}

TvlCustomGridPopup* TvlGridIndicatorHeaderItemViewInfo::GetPopup() {
  TvlCustomGridTableController* C = GridView()->Controller();
  // Gives nil unless the controller already has an items customization popup.
  return C && C->HasItemsCustomizationPopup() ? C->ItemsCustomizationPopup() : nullptr;
}

void TvlGridIndicatorHeaderItemViewInfo::ShowPopup() {
  if (TvlCustomGridTableController* C = GridView()->Controller()) C->ItemsCustomizationPopup();
  inherited::ShowPopup();
}

TClass TvlGridIndicatorHeaderItemViewInfo::GetHitTestClass() { return ClassOf<TvlGridIndicatorHeaderHitTest>(); }

TvlCustomGridCellPainterClass TvlGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return ClassOf<TvlGridIndicatorHeaderItemPainter>();
}

void TvlGridIndicatorHeaderItemViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetHeaderParams(nullptr, AParams);
}

// Row item

void TvlGridIndicatorRowItemViewInfo::Destroy() {
  // The row view info learns its indicator item is gone before the link is dropped.
  if (FRowViewInfo) FRowViewInfo->IndicatorItemFreed();
  FRowViewInfo = nullptr;
  inherited::Destroy();
}

TvlCustomGridRow* TvlGridIndicatorRowItemViewInfo::GridRecord() const {
  return FRowViewInfo ? FRowViewInfo->GridRecord() : nullptr;
}

// Checks in order: filter row, new item row, editing (insert mark in insert state, else the edit
// mark), selected under multi-select (arrow when focused, else dot), focused, none. For example, a
// focused row edited in insert state gives ikInsert.
TvlIndicatorKind TvlGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  TvlCustomGridRow* Row = GridRecord();
  if (!Row) return ikNone;
  if (Row->IsFilterRow()) return ikFilter;
  if (Row->IsNewItemRow()) return ikInsert;
  if (Row->IsEditing())
    return (GridView()->DataController()->EditState() & dceInsert) != 0 ? ikInsert : ikEdit;
  if (GridView()->OptionsSelection()->MultiSelect() && Row->Selected())
    return Row->Focused() ? ikMultiArrow : ikMultiDot;
  return Row->Focused() ? ikArrow : ikNone;
}

TBitmap* TvlGridIndicatorRowItemViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbIndicator);
}

Boolean TvlGridIndicatorRowItemViewInfo::CanSizeRow() {
  TvlCustomGridRow* Row = GridRecord();
  if (!Row || !FRowViewInfo) return false;
  // Group rows size as the GroupRowSizing option says; other rows as their row view info says.
  if (Row->AsGroupRow()) return GridView()->OptionsCustomize()->GroupRowSizing();
  return FRowViewInfo->CanSize();
}

TRect TvlGridIndicatorRowItemViewInfo::GetSizingEdgeBounds() {
  if (!CanSizeRow()) return TRect{};
  // An 8-pixel strip centred on the item's bottom edge: 4 above and 4 below.
  return TRect{Bounds.Left, Bounds.Bottom - 4, Bounds.Right, Bounds.Bottom + 4};
}

TvlCustomGridHitTest* TvlGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& P) {
  if (!FRowViewInfo || !Calculated()) return nullptr;
  const TRect Edge = GetSizingEdgeBounds();
  TClass Class = nullptr;
  // The edge is tested first, so near the bottom it wins over the row indicator. For example, with
  // the bottom at 100, points at y 97 to 103 hit the edge.
  if (!vlIsRectEmpty(Edge) && vlPointInRect(Edge, P))
    Class = ClassOf<TvlGridRowSizingEdgeHitTest>();
  else if (HasHitTestPoint(P))
    Class = ClassOf<TvlGridRowIndicatorHitTest>();
  if (!Class) return nullptr;
  TvlCustomGridHitTest* Result = TvlCustomGridHitTestClass(Class)->Instance(P);
  InitHitTest(Result);
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(Result)) H->SetGridRecord(GridRecord());
  if (auto* H = dynamic_cast<TvlGridRowIndicatorHitTest*>(Result)) {
    H->SetViewInfo(FRowViewInfo);
    // The hit test carries the row's view info and whether multi-select is on.
    H->MultiSelect = GridView()->OptionsSelection()->MultiSelect();
  }
  return Result;
}

// A double click on the sizing edge makes the row's height automatic again.
Boolean TvlGridIndicatorRowItemViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                   TShiftState AShift) {
  if (AButton == mbLeft && AShift.Contains(ssDouble) && dynamic_cast<TvlGridRowSizingEdgeHitTest*>(AHitTest) &&
      FRowViewInfo) {
    FRowViewInfo->ApplyHeight(0);
    return true;
  }
  // Any other click goes to the base handling.
  return inherited::MouseDown(AHitTest, AButton, AShift);
}

TvlCustomGridCellPainterClass TvlGridIndicatorRowItemViewInfo::GetPainterClass() {
  return ClassOf<TvlGridIndicatorRowItemPainter>();
}

// Footer item

TBitmap* TvlGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbFooter);
}

TvlBorders TvlGridIndicatorFooterItemViewInfo::GetBorders() { return PainterOf(GridViewInfo())->FooterBorders(); }

Integer TvlGridIndicatorFooterItemViewInfo::GetBorderWidth(TvlBorder ASide) {
  const Integer Width = PainterOf(GridViewInfo())->FooterBorderSize();
  // The top border includes the footer's separator, so this item's top border lines up with the
  // footer's.
  return ASide == bTop ? Width + SeparatorWidth() : Width;
}

Integer TvlGridIndicatorFooterItemViewInfo::SeparatorWidth() {
  TvlGridFooterViewInfo* Footer = GridViewInfo()->FooterViewInfo();
  // 0 when the view has no footer view info.
  return Footer ? Footer->SeparatorWidth() : 0;
}

TRect TvlGridIndicatorFooterItemViewInfo::GetSeparatorBounds() {
  return TRect{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + SeparatorWidth()};
}

TRect TvlGridIndicatorFooterItemViewInfo::GetBordersBounds() {
  TRect R = Bounds;
  R.Top += SeparatorWidth();
  return R;
}

TvlCustomGridCellPainterClass TvlGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return ClassOf<TvlGridIndicatorFooterItemPainter>();
}
