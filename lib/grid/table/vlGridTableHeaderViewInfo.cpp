/*
 * Lays out the table view's column headers and handles their mouse input. A column container,
 * which is either the header row or the group-by box, keeps one slot per column. Items fills each
 * slot with a header view info the first time it is asked for; the subclasses supply the columns,
 * their count and the kind. Each column header builds its area view infos once, at creation. On
 * Calculate it widens its bounds over borders the look leaves out, then lets each area carve its
 * piece from the text area. The header row can compute auto widths and places its items left to
 * right. The group-by box steps each item down by half an item height. Mouse code covers header
 * presses, best fit on a double click on the sizing edge, and opening and closing the filter
 * popup.
 */
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"

#include <algorithm>
#include <cstdint>

#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlAutoWidth.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderPainters.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlGridColumnContainerViewInfo)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderViewInfo)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderAreaViewInfo)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderHorzSizingEdgeViewInfo)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderFilterButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderSortingMarkViewInfo)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderGlyphViewInfo)
CL_IMPLEMENT_CLASS(TvlGridHeaderViewInfoSpecific)
CL_IMPLEMENT_CLASS(TvlGridHeaderViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupByBoxViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupByBoxColumnHeaderViewInfo)

namespace {

// Sums of widths are built in 64 bits and brought back here, so MaxInt + 10 becomes MaxInt instead
// of wrapping to a negative value.
Integer ClampToInteger(int64_t V) { return static_cast<Integer>(std::clamp<int64_t>(V, -MaxInt, MaxInt)); }

// Cells are kept within this distance of the origin, so that a stored layout
// with huge widths cannot make a rectangle's right edge overflow.
constexpr Integer LayoutLimit = MaxInt / 4;

// Sets a column hit test's column and container kind.
void InitColumnHitTest(TvlCustomGridHitTest* AHitTest, TvlGridColumn* AColumn, Integer AKind) {
  // Hit tests that are not column hit tests are left as they are.
  if (auto* H = dynamic_cast<TvlCustomGridColumnHitTest*>(AHitTest)) {
    H->SetColumn(AColumn);
    H->ColumnContainerKind = AKind;
  }
}

}  // namespace

// --- Column container ---------------------------------------------------------------------------

void TvlGridColumnContainerViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) {
  inherited::Create(AGridViewInfo);
  // CreateItems only reserves one empty slot per column; the header view infos are built on demand
  // by Items.
  CreateItems();
}

void TvlGridColumnContainerViewInfo::Destroy() {
  DestroyItems();
  inherited::Destroy();
}

TvlGridTableView* TvlGridColumnContainerViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlGridColumnContainerViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

TvlGridColumnHeaderViewInfo* TvlGridColumnContainerViewInfo::CreateItem(Integer AIndex) {
  // The class comes from GetItemClass, so the group-by box builds its own header class from the
  // same code.
  return static_cast<TvlGridColumnHeaderViewInfo*>(CreateFrom(TvlGridColumnHeaderViewInfoClass(GetItemClass()),
                                                              &TvlGridColumnHeaderViewInfo::Create, this,
                                                              GetColumn(AIndex)));
}

// A negative column count is treated as zero slots.
void TvlGridColumnContainerViewInfo::CreateItems() { FItems.assign(size_t(std::max(0, GetColumnCount())), nullptr); }

void TvlGridColumnContainerViewInfo::DestroyItems() {
  // After this the vector is empty, so Items throws through at() until CreateItems fills it again.
  for (TvlGridColumnHeaderViewInfo*& Item : FItems) FreeAndNil(Item);
  FItems.clear();
}

TvlGridColumn* TvlGridColumnContainerViewInfo::GetColumn(Integer AIndex) { AbstractError(); }
Integer TvlGridColumnContainerViewInfo::GetColumnCount() { AbstractError(); }
Integer TvlGridColumnContainerViewInfo::GetKind() { AbstractError(); }

TClass TvlGridColumnContainerViewInfo::GetItemClass() { return TvlGridColumnHeaderViewInfo::StaticClass(); }

TvlGridColumnHeaderViewInfo* TvlGridColumnContainerViewInfo::Items(Integer AIndex) {
  // at() throws std::out_of_range for a bad index. The reference to the slot lets the newly built
  // item be stored in place.
  TvlGridColumnHeaderViewInfo*& Item = FItems.at(size_t(AIndex));
  if (!Item) Item = CreateItem(AIndex);
  return Item;
}

Integer TvlGridColumnContainerViewInfo::ItemHeight() {
  // A negative FItemHeight means the height is not yet known. The result is kept between 0 and
  // LayoutLimit and reused on later calls.
  if (FItemHeight < 0) FItemHeight = std::clamp(CalculateItemHeight(), 0, LayoutLimit);
  return FItemHeight;
}

Integer TvlGridColumnContainerViewInfo::CalculateItemHeight() {
  // The view params are calculated first, so Params.Font is current when it is measured.
  CalculateViewParams();
  // The item class's formula adds the text offset and the border on both sides. With text height
  // 13, TextOffset 2 and border 1 this gives 13 + 4 + 2 = 19.
  return TvlGridColumnHeaderViewInfoClass(GetItemClass())
      ->GetCellHeightForTextHeight(GridViewInfo()->GetFontHeight(Params.Font), LookAndFeelPainter());
}

Integer TvlGridColumnContainerViewInfo::GetItemMinWidth(TvlGridColumn* AColumn) {
  Integer Result = AColumn->MinWidth();
  // The leftmost column also carries the grid's first-item extra width. The sum is taken in 64
  // bits, then clamped.
  if (AColumn->IsMostLeft()) Result = ClampToInteger(int64_t{Result} + GridViewInfo()->FirstItemAdditionalWidth());
  return Result;
}

Integer TvlGridColumnContainerViewInfo::GetItemWidth(TvlGridColumn* AColumn) {
  Integer Result = AColumn->Width();
  if (AColumn->IsMostLeft()) Result = ClampToInteger(int64_t{Result} + GridViewInfo()->FirstItemAdditionalWidth());
  return Result;
}

// Headers count as visible only inside the horizontally scrollable area of the grid.
TRect TvlGridColumnContainerViewInfo::GetItemVisibleBounds() { return GridViewInfo()->ScrollableAreaBoundsHorz(); }

TvlCustomGridHitTest* TvlGridColumnContainerViewInfo::GetItemsHitTest(const TPoint& P) {
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Item = Items(I);
    // Items builds a header on request, but one that has not yet been calculated has no bounds to
    // test, so it is skipped.
    if (!Item->Calculated()) continue;
    if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
  }
  return nullptr;
}

TvlCustomGridHitTest* TvlGridColumnContainerViewInfo::GetHitTest(const TPoint& P) {
  // Items are tested before the container itself, so a header wins over the container's background
  // under the same point.
  if (TvlCustomGridHitTest* Result = GetItemsHitTest(P)) return Result;
  return inherited::GetHitTest(P);
}

void TvlGridColumnContainerViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TvlCustomGridColumnHitTest*>(AHitTest)) H->ColumnContainerKind = Kind();
}

TRect TvlGridColumnContainerViewInfo::GetZoneAreaBounds() {
  TRect R = Bounds;
  // The zone reaches the client's right edge, so a drop to the right of the last item still lands
  // in this container.
  R.Right = GridViewInfo()->ClientBounds().Right;
  return R;
}

TvlGridItemContainerZone* TvlGridColumnContainerViewInfo::GetZone(const TPoint& P) {
  if (!Visible() || !vlPointInRect(GetZoneAreaBounds(), P)) return nullptr;
  // Count is the default, meaning after the last item. It is replaced by the first item whose
  // horizontal midpoint lies right of P. With items at [0,100) and [100,200), P.X = 120 fails 120
  // < 50 but passes 120 < 150, so Index is 1.
  Integer Index = Count();
  for (Integer I = 0; I < Count(); ++I) {
    const TRect R = Items(I)->RealBounds();
    if (P.X < R.Left + R.Width() / 2) {
      Index = I;
      break;
    }
  }
  return CreateFrom(ClassOf<TvlGridItemContainerZone>(), &TvlGridItemContainerZone::Create, Index);
}

void TvlGridColumnContainerViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  // Only slots that hold an item are moved; empty slots have no bounds.
  for (TvlGridColumnHeaderViewInfo* Item : FItems)
    if (Item) Item->DoOffset(AOffsetX, AOffsetY);
}

// --- Column header --------------------------------------------------------------------------------

void TvlGridColumnHeaderViewInfo::Create(TvlGridColumnContainerViewInfo* AContainer, TvlGridColumn* AColumn) {
  inherited::Create(AContainer->GridViewInfo());
  FContainer = AContainer;
  FColumn = AColumn;
  // The set of areas is fixed here from the column's state at creation time.
  CreateAreaViewInfos();
}

void TvlGridColumnHeaderViewInfo::Destroy() {
  DestroyAreaViewInfos();
  inherited::Destroy();
}

TvlGridTableView* TvlGridColumnHeaderViewInfo::GridView() const {
  return static_cast<TvlGridTableView*>(inherited::GridView());
}

TvlGridTableViewInfo* TvlGridColumnHeaderViewInfo::GridViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::GridViewInfo());
}

void TvlGridColumnHeaderViewInfo::EnumAreaClasses(std::vector<TClass>& AClasses) {
  // The order here becomes the order in which areas are calculated, hit-tested and painted. The
  // sizing edge comes first, so it wins a point it shares with a later area.
  if (HasSizingEdge()) AClasses.push_back(TvlGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  if (HasFilterButton()) AClasses.push_back(TvlGridColumnHeaderFilterButtonViewInfo::StaticClass());
  if (HasSortingMark()) AClasses.push_back(TvlGridColumnHeaderSortingMarkViewInfo::StaticClass());
  if (HasGlyph()) AClasses.push_back(TvlGridColumnHeaderGlyphViewInfo::StaticClass());
}

void TvlGridColumnHeaderViewInfo::CreateAreaViewInfos() {
  std::vector<TClass> Classes;
  EnumAreaClasses(Classes);
  for (TClass C : Classes)
    FAreaViewInfos.push_back(static_cast<TvlGridColumnHeaderAreaViewInfo*>(
        CreateFrom(TvlGridColumnHeaderAreaViewInfoClass(C), &TvlGridColumnHeaderAreaViewInfo::Create, this)));
}

void TvlGridColumnHeaderViewInfo::DestroyAreaViewInfos() {
  for (TvlGridColumnHeaderAreaViewInfo*& Area : FAreaViewInfos) FreeAndNil(Area);
  FAreaViewInfos.clear();
}

Boolean TvlGridColumnHeaderViewInfo::HasSizingEdge() {
  // Only headers in the header row get a sizing edge, never those in the group-by box.
  return FColumn->CanHorzSize() && FContainer->Kind() == vlGridContainerKindHeader;
}

Boolean TvlGridColumnHeaderViewInfo::HasFilterButton() { return FColumn->CanFilter(true); }

Boolean TvlGridColumnHeaderViewInfo::HasSortingMark() { return FColumn->SortOrder() != soNone; }

// A glyph counts only if it exists and is not empty.
Boolean TvlGridColumnHeaderViewInfo::HasGlyph() { return FColumn->HeaderGlyph() && !FColumn->HeaderGlyph()->Empty(); }

Boolean TvlGridColumnHeaderViewInfo::HasAreaAligned(TAlignment AAlignment) {
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos)
    if (Area->OccupiesSpace() && Area->AreaAlignmentHorz() == AAlignment) return true;
  return false;
}

String TvlGridColumnHeaderViewInfo::GetCaption() {
  // With the caption hidden the text is empty, so CaptionWidthWithOffset gives 0 and centred areas
  // do not leave room for text.
  return FColumn->Options()->ShowCaption() ? FColumn->VisibleCaption() : String();
}

Integer TvlGridColumnHeaderViewInfo::CaptionWidthWithOffset() {
  return Text().empty() ? 0 : TextWidthWithOffset();
}

Integer TvlGridColumnHeaderViewInfo::GetCellBorderWidth() const { return LookAndFeelPainter()->HeaderBorderSize(); }

Integer TvlGridColumnHeaderViewInfo::GetCellHeightForTextHeight(Integer ATextHeight,
                                                                TvlCustomLookAndFeelPainterClass APainter) const {
  return ATextHeight + 2 * TextOffset + 2 * APainter->HeaderBorderSize();
}

Integer TvlGridColumnHeaderViewInfo::GetCellHeight(Integer ATextHeight) const {
  return GetCellHeightForTextHeight(ATextHeight, LookAndFeelPainter());
}

Integer TvlGridColumnHeaderViewInfo::GetBorderWidth(TvlBorder ASide) { return GetCellBorderWidth(); }

TvlBorders TvlGridColumnHeaderViewInfo::GetBorders() { return vlBordersAll; }

TAlignment TvlGridColumnHeaderViewInfo::GetAlignmentHorz() { return FColumn->HeaderAlignmentHorz(); }

TvlAlignmentVert TvlGridColumnHeaderViewInfo::GetAlignmentVert() { return FColumn->HeaderAlignmentVert(); }

Boolean TvlGridColumnHeaderViewInfo::GetMultiLine() { return FContainer->GetItemsMultiLine(); }

Boolean TvlGridColumnHeaderViewInfo::CalculateMultiLinePainting() {
  // Multi-line painting follows the header's MultiLine setting or the container's choice for this
  // item; either one turns it on.
  return MultiLine || FContainer->GetItemMultiLinePainting(this);
}

Boolean TvlGridColumnHeaderViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->HeaderEndEllipsis(); }

TRect TvlGridColumnHeaderViewInfo::GetVisibleBounds() { return FContainer->GetItemVisibleBounds(); }

void TvlGridColumnHeaderViewInfo::GetViewParams(TvlViewParams& AParams) { FColumn->Styles()->GetHeaderParams(AParams); }

Boolean TvlGridColumnHeaderViewInfo::HasCustomDraw() {
  return FColumn->HasCustomDrawHeader() || GridView()->HasCustomDrawColumnHeader();
}

Boolean TvlGridColumnHeaderViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  Boolean Done = false;
  TvlGridTableView* View = GridView();
  TvlGridColumn* Column = FColumn;
  TDispatchHold Hold(View);  // a handler may free the grid
  // The column's handler goes first. The view's handler runs only if the column's did not finish
  // the drawing and neither the view nor the column is being destroyed.
  Column->DoCustomDrawHeader(ACanvas, this, Done);
  if (!Done && !View->IsDestroying() && !Column->IsDestroying())
    View->DoCustomDrawColumnHeader(ACanvas, this, Done);
  return Done;
}

Boolean TvlGridColumnHeaderViewInfo::HasHint() { return GridView()->OptionsBehavior()->ColumnHeaderHints(); }

Boolean TvlGridColumnHeaderViewInfo::GetHotTrack() {
  // Hot tracking is needed when the look-and-feel painter tracks it, or when any area depends on
  // the header's state, such as a filter button shown only while the header is selected.
  if (LookAndFeelPainter()->IsHeaderHotTrack()) return true;
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos)
    if (Area->DependsOnHeaderState()) return true;
  return false;
}

TClass TvlGridColumnHeaderViewInfo::GetHitTestClass() { return TvlGridColumnHeaderHitTest::StaticClass(); }

TvlCustomGridCellPainterClass TvlGridColumnHeaderViewInfo::GetPainterClass() {
  return ClassOf<TvlGridColumnHeaderPainter>();
}

void TvlGridColumnHeaderViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  InitColumnHitTest(AHitTest, FColumn, FContainer->Kind());
}

TvlCustomGridHitTest* TvlGridColumnHeaderViewInfo::GetHitTest(const TPoint& P) {
  if (!Visible()) return nullptr;
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos)
    if (Area->Calculated())
      if (TvlCustomGridHitTest* Result = Area->GetHitTest(P)) return Result;
  return inherited::GetHitTest(P);
}

Integer TvlGridColumnHeaderViewInfo::CalculateWidth() {
  if (FWidth == -1) {
    // The group-by box measures the header, which needs the look first.
    CalculateViewParams();
    // The second check keeps a width that may have been set while the view params were calculated.
    if (FWidth == -1) FWidth = FContainer->GetItemWidth(FColumn);
  }
  return FWidth;
}

Integer TvlGridColumnHeaderViewInfo::CalculateHeight() { return FContainer->ItemHeight(); }

// Width and height leave out the strip the cell reaches over a neighbour's border; the extra is
// added in Calculate.
Integer TvlGridColumnHeaderViewInfo::GetWidth() { return Bounds.Width() - FAdditionalWidthAtLeft; }

Integer TvlGridColumnHeaderViewInfo::GetHeight() { return Bounds.Height() - FAdditionalHeightAtTop; }

TRect TvlGridColumnHeaderViewInfo::GetRealBounds() {
  TRect R = Bounds;
  R.Left += FAdditionalWidthAtLeft;
  R.Top += FAdditionalHeightAtTop;
  return R;
}

void TvlGridColumnHeaderViewInfo::SetWidth(Integer Value) {
  // A new width is held to the header's limits; the look's calculation
  // hands the calculated width back, which stays as it is.
  if (Value != FWidth) CheckWidth(Value);
  FWidth = Value;
  // Zero marks the real width as stale, so the next RealWidth call measures it again from the new
  // width.
  FRealWidth = 0;
  inherited::SetWidth(Value);
}

Integer TvlGridColumnHeaderViewInfo::Index() { return FColumn->VisibleIndex(); }

Boolean TvlGridColumnHeaderViewInfo::IsFixed() { return FColumn->IsWidthFixed(); }

Boolean TvlGridColumnHeaderViewInfo::GetIsPressed() {
  // A header counts as pressed by its own state, or when the controller names its column as the
  // pressed one.
  return State() == gcsPressed || GridView()->Controller()->PressedColumn() == FColumn;
}

Integer TvlGridColumnHeaderViewInfo::GetMinWidth() {
  // A fixed column's minimum equals its current width, so CheckWidth can never shrink it.
  return IsFixed() ? CalculateWidth() : FContainer->GetItemMinWidth(FColumn);
}

Integer TvlGridColumnHeaderViewInfo::GetMaxWidth() {
  // Without auto width there is no limit from the other columns.
  if (!GridView()->OptionsView()->ColumnAutoWidth()) return MaxInt;
  const Integer Own = Index();
  const Integer Count = FContainer->Count();
  int64_t Others = 0;
  // Under auto width the maximum is the client width minus what the other columns need. The last
  // column leaves every other column at its minimum. Any other column keeps the ones before it at
  // their current widths and shrinks the ones after it to their minimums. For example, with client
  // width 500 and three columns, the middle one gets 500 - 150 - 40 = 310 if the first is 150 wide
  // and the third has a minimum of 40.
  if (Own == Count - 1) {
    for (Integer I = 0; I < Own; ++I) Others += FContainer->Items(I)->MinWidth();
  } else {
    for (Integer I = 0; I < Own && I < Count; ++I) Others += FContainer->Items(I)->CalculateWidth();
    for (Integer I = Own + 1; I < Count; ++I) Others += FContainer->Items(I)->MinWidth();
  }
  // The maximum is never allowed below MinWidth.
  return std::max(MinWidth(), ClampToInteger(int64_t{GridViewInfo()->ClientWidth()} - Others));
}

void TvlGridColumnHeaderViewInfo::CheckWidth(Integer& AValue) {
  const Integer Max = MaxWidth();
  // The value is capped at Max first, then raised to MinWidth, so the minimum wins when Max is
  // smaller than MinWidth.
  AValue = std::max(MinWidth(), std::min(AValue, Max));
}

Integer TvlGridColumnHeaderViewInfo::RealWidth() {
  if (FRealWidth == 0) {
    FRealWidth = CalculateWidth();
    // The first-item extra width is taken off, so RealWidth is the column's own width without the
    // grid's leftmost indent.
    if (FColumn->IsMostLeft()) FRealWidth -= GridViewInfo()->FirstItemAdditionalWidth();
  }
  return FRealWidth;
}

// The data starts RealWidth to the left of the header's right edge, so the leftmost indent lies
// before it.
Integer TvlGridColumnHeaderViewInfo::GetDataOffset() { return Bounds.Right - RealWidth(); }

void TvlGridColumnHeaderViewInfo::InitAutoWidthItem(TvlAutoWidthItem* AAutoWidthItem) {
  AAutoWidthItem->MinWidth = MinWidth();
  AAutoWidthItem->Width = CalculateWidth();
  AAutoWidthItem->Fixed = IsFixed();
}

void TvlGridColumnHeaderViewInfo::CalculateVisible(Integer ALeftBound, Integer AWidth) {
  const TRect Client = GridViewInfo()->ClientBounds();
  // Overlap with the client area is tested strictly. With a client area of [0,500), an item whose
  // left edge is at 500 is invisible.
  FIsVisible = ALeftBound < Client.Right && Client.Left < ALeftBound + AWidth;
}

Boolean TvlGridColumnHeaderViewInfo::GetVisible() { return FIsVisible; }

void TvlGridColumnHeaderViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                            Integer AHeight) {
  FAdditionalWidthAtLeft = 0;
  FAdditionalHeightAtTop = 0;
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  // The inputs are clamped to LayoutLimit, so Bounds.Right cannot overflow when a stored layout
  // holds huge widths.
  ALeftBound = std::clamp(ALeftBound, -LayoutLimit, LayoutLimit);
  AWidth = std::clamp(AWidth, 0, LayoutLimit);
  AHeight = std::clamp(AHeight, 0, LayoutLimit);
  CalculateVisible(ALeftBound, AWidth);
  // Where the painter leaves a border out to share the neighbour's, the cell
  // reaches over that border and draws all four.
  const TvlBorders Own = LookAndFeelPainter()->HeaderBorders(FNeighbors);
  // If the painter gives up the left border to a neighbour and the border is 1 pixel wide, the
  // cell starts 1 pixel further left and gets 1 pixel wider.
  if (!Own.Contains(bLeft)) FAdditionalWidthAtLeft = GetCellBorderWidth();
  if (!Own.Contains(bTop)) FAdditionalHeightAtTop = GetCellBorderWidth();
  inherited::Calculate(ALeftBound - FAdditionalWidthAtLeft, ATopBound - FAdditionalHeightAtTop,
                       AWidth + FAdditionalWidthAtLeft, AHeight + FAdditionalHeightAtTop);
  CalculateTextAreaBounds();
}

void TvlGridColumnHeaderViewInfo::CalculateTextAreaBounds() {
  // The text area starts as the content inset by TextOffset. Each area then takes its piece from
  // it, in creation order.
  FTextAreaBounds = vlInflateRectBy(ContentBounds(), -TextOffset, -TextOffset);
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos) Area->Calculate(Bounds, FTextAreaBounds);
  if (!Text().empty()) {
    // When a caption is shown, a gap of TextOffset separates it from an area on that side.
    if (HasAreaAligned(taLeftJustify)) FTextAreaBounds.Left += TextOffset;
    if (HasAreaAligned(taRightJustify)) FTextAreaBounds.Right -= TextOffset;
  }
}

void TvlGridColumnHeaderViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  FTextAreaBounds = vlOffsetRect(FTextAreaBounds, AOffsetX, AOffsetY);
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos) Area->DoOffset(AOffsetX, AOffsetY);
}

void TvlGridColumnHeaderViewInfo::StateChanged(TvlGridCellState APrevState) {
  Boolean Depends = false;
  // A single area that depends on the header's state is enough to redo the text area.
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos) Depends = Depends || Area->DependsOnHeaderState();
  // Areas shown only while the header is hot take their room again.
  if (Depends && Calculated() && !IsDestroying()) CalculateTextAreaBounds();
  inherited::StateChanged(APrevState);
}

Integer TvlGridColumnHeaderViewInfo::GetBestFitWidth() {
  CalculateViewParams();
  // The best fit adds both borders, the text with its offset, the caption gaps and every area that
  // takes room. The left overlap onto a neighbour's border is then taken off.
  int64_t Result = int64_t{GetBorderWidth(bLeft)} + TextWidthWithOffset() + GetBorderWidth(bRight) -
                   FAdditionalWidthAtLeft;
  if (!Text().empty()) {
    if (HasAreaAligned(taLeftJustify)) Result += TextOffset;
    if (HasAreaAligned(taRightJustify)) Result += TextOffset;
  }
  for (TvlGridColumnHeaderAreaViewInfo* Area : FAreaViewInfos)
    if (Area->OccupiesSpace()) Result += Area->AreaWidth();
  return ClampToInteger(Result);
}

Boolean TvlGridColumnHeaderViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                               TShiftState AShift) {
  const Boolean Result = inherited::MouseDown(AHitTest, AButton, AShift);
  // Only single left clicks on a header that can be pressed press it; everything else keeps only
  // the inherited result.
  if (AButton != mbLeft || AShift.Contains(ssDouble) || !CanPress()) return Result;
  TvlGridTableView* View = GridView();
  // At design time the header is not pressed and no click is raised.
  if (View->ComponentState().Contains(csDesigning)) return Result;
  TvlGridColumn* Column = FColumn;
  TDispatchHold Hold(View);  // the header click handlers may free the grid
  View->Controller()->SetPressedColumn(Column);
  // If the grid was freed while the column was being pressed, the method returns without touching
  // the column.
  if (View->IsDestroying()) return true;
  Column->DoHeaderClick();
  return true;
}

// --- Header areas -----------------------------------------------------------------------------------

void TvlGridColumnHeaderAreaViewInfo::Create(TvlGridColumnHeaderViewInfo* AColumnHeaderViewInfo) {
  inherited::Create(AColumnHeaderViewInfo->GridViewInfo());
  FColumnHeaderViewInfo = AColumnHeaderViewInfo;
}

TvlGridColumn* TvlGridColumnHeaderAreaViewInfo::Column() const { return FColumnHeaderViewInfo->Column(); }

void TvlGridColumnHeaderAreaViewInfo::GetViewParams(TvlViewParams& AParams) {
  FColumnHeaderViewInfo->CalculateViewParams();
  AParams = FColumnHeaderViewInfo->Params;
}

void TvlGridColumnHeaderAreaViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  InitColumnHitTest(AHitTest, Column(), FColumnHeaderViewInfo->Container()->Kind());
}

void TvlGridColumnHeaderAreaViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  // An area that ResidesInContent is placed within the text area; any other area uses the whole
  // header bounds.
  TRect R = ResidesInContent() ? ATextAreaBounds : ABounds;
  const Integer W = AreaWidth();
  const Integer H = AreaHeight();
  TvlGridColumnHeaderViewInfo* Header = FColumnHeaderViewInfo;
  // An area with a width of zero or less keeps the full width of its box.
  if (W > 0) {
    switch (AreaAlignmentHorz()) {
      case taLeftJustify:
        R.Right = R.Left + W;
        // A left area that takes room moves the text area's left edge to its own right edge.
        if (OccupiesSpace()) ATextAreaBounds.Left = R.Right;
        break;
      case taRightJustify:
        R.Left = R.Right - W;
        if (OccupiesSpace()) ATextAreaBounds.Right = R.Left;
        break;
      case taCenter: {
        const Integer Space = R.Width();
        const TvlAlignmentVert AreaVert = AreaAlignmentVert(), TextVert = Header->AlignmentVert();
        // When the area and the caption are aligned to opposite vertical edges, they sit on
        // different lines, so they are not centred side by side.
        const Boolean Opposite =
            (AreaVert == vaTop && TextVert == vaBottom) || (AreaVert == vaBottom && TextVert == vaTop);
        if (OccupiesSpace() && Header->AlignmentHorz() == taCenter && !Opposite) {
          // Area and caption centred together, side by side.
          const Integer CaptionWidth = Header->CaptionWidthWithOffset();
          // With Space 100, an area width of 16 and a caption width of 40, the area starts (100 -
          // 56) / 2 = 22 in. The text area then starts at its right edge, 38, and is capped to 38
          // + 40 = 78.
          R.Left += std::max(0, Space - W - CaptionWidth) / 2;
          R.Right = R.Left + W;
          ATextAreaBounds.Left = R.Right;
          ATextAreaBounds.Right = std::min(ATextAreaBounds.Right, ATextAreaBounds.Left + CaptionWidth);
        } else {
          R.Left += (Space - W) / 2;
          R.Right = R.Left + W;
        }
        break;
      }
    }
  }
  if (H > 0) {
    switch (AreaAlignmentVert()) {
      case vaTop:
        R.Bottom = R.Top + H;
        break;
      case vaBottom:
        R.Top = R.Bottom - H;
        break;
      case vaCenter:
        R.Top += (R.Height() - H) / 2;
        R.Bottom = R.Top + H;
        break;
    }
  }
  // Once R is final, the bounds are set through the cell base class's Calculate.
  TvlCustomGridCellViewInfo::Calculate(R);
}

// Sizing edge

void TvlGridColumnHeaderHorzSizingEdgeViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  inherited::Calculate(ABounds, ATextAreaBounds);
  // Half inside the header, half over the next one.
  Bounds = vlOffsetRect(Bounds, SizingEdgeWidth / 2, 0);
  ResetContentBounds();
}

TClass TvlGridColumnHeaderHorzSizingEdgeViewInfo::GetHitTestClass() {
  return TvlGridColumnHeaderHorzSizingEdgeHitTest::StaticClass();
}

Boolean TvlGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                             TShiftState AShift) {
  // Any press other than a left double click goes to the inherited handling.
  if (AButton != mbLeft || !AShift.Contains(ssDouble)) return inherited::MouseDown(AHitTest, AButton, AShift);
  // A double click on the edge fits the column to its content.
  Column()->ApplyBestFit(true, true);
  return true;
}

// Filter button

Boolean TvlGridColumnHeaderFilterButtonViewInfo::DependsOnHeaderState() {
  // The button depends on the header's state only when the view has a controller and the buttons
  // show only while the header is selected.
  return GridView()->Controller() &&
         static_cast<TvlGridTableView*>(GridView())->OptionsView()->ShowColumnFilterButtons() == sfbWhenSelected;
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::GetVisible() {
  auto* View = static_cast<TvlGridTableView*>(GridView());
  // The button shows always, or whenever the header or the button itself is in any state other
  // than none.
  return View->OptionsView()->ShowColumnFilterButtons() == sfbAlways ||
         ColumnHeaderViewInfo()->State() != gcsNone || State() != gcsNone;
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::OccupiesSpace() {
  // In the group-by box's width measuring, the header reserves the button's room even while it is
  // hidden, so the best fit leaves space for it.
  return ColumnHeaderViewInfo()->ReserveAreasSpace() || Visible();
}

Integer TvlGridColumnHeaderFilterButtonViewInfo::GetAreaWidth() {
  return LookAndFeelPainter()->FilterDropDownButtonSize().X;
}

Integer TvlGridColumnHeaderFilterButtonViewInfo::GetAreaHeight() {
  return LookAndFeelPainter()->FilterDropDownButtonSize().Y;
}

TClass TvlGridColumnHeaderFilterButtonViewInfo::GetHitTestClass() {
  // At design time no hit test class is returned for the button.
  if (GridView()->ComponentState().Contains(csDesigning)) return nullptr;
  return TvlGridColumnHeaderFilterButtonHitTest::StaticClass();
}

TvlCustomGridCellPainterClass TvlGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridColumnHeaderFilterButtonPainter>();
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::Active() { return Column()->Filtered(); }

void TvlGridColumnHeaderFilterButtonViewInfo::StateChanged(TvlGridCellState APrevState) {
  inherited::StateChanged(APrevState);
  // A button that stops showing takes the header's text area back with it.
  if (!Visible() && !IsDestroying() && !ColumnHeaderViewInfo()->IsDestroying()) ColumnHeaderViewInfo()->Update();
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  const Boolean Result = inherited::MouseMove(AHitTest, AShift);
  // While the button is pressed the header stays hot under the mouse.
  if (State() == gcsPressed && ColumnHeaderViewInfo()->HasHitTestPoint(AHitTest->Pos()))
    ColumnHeaderViewInfo()->SetState(gcsSelected);
  return Result;
}

TvlCustomGridTableItem* TvlGridColumnHeaderFilterButtonViewInfo::GetItem() { return Column(); }

static TvlGridTableController* TableController(TvlCustomGridView* AView) {
  return static_cast<TvlGridTableView*>(AView)->Controller();
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::HasPopup() { return TableController(GridView()) != nullptr; }

TvlCustomGridPopup* TvlGridColumnHeaderFilterButtonViewInfo::GetPopup() {
  TvlGridTableController* C = TableController(GridView());
  // The popup is returned only if the controller already has one, so GetPopup never creates it.
  return C && C->HasFilterPopup() ? C->FilterPopup() : nullptr;
}

TRect TvlGridColumnHeaderFilterButtonViewInfo::GetPopupOwnerBounds() {
  // Below the button, against the whole header's width.
  const TRect Header = ColumnHeaderViewInfo()->Bounds;
  // The popup's owner rectangle has the button's vertical extent and the header's full width.
  return TRect{Header.Left, Bounds.Top, Header.Right, Bounds.Bottom};
}

// The item a column filter popup lists (nil: none, or no popup).
static TvlCustomGridTableItem* FilterPopupItem(TvlCustomGridPopup* APopup) {
  return APopup ? static_cast<TvlGridFilterPopup*>(APopup)->Item() : nullptr;
}

static Boolean IsHeaderRow(TvlGridColumnContainerViewInfo* AContainer) {
  return AContainer->Kind() == vlGridContainerKindHeader;
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::CanReclaimPopup() {
  TvlGridTableController* C = TableController(GridView());
  // A popup is reclaimed only if it lists this column and was opened from the same kind of
  // container. A grouped column can have a header both in the header row and in the group-by box.
  return inherited::CanReclaimPopup() && FilterPopupItem(GetPopup()) == Column() &&
         C->IsFilterPopupOpenedFromHeader() == IsHeaderRow(ColumnHeaderViewInfo()->Container());
}

void TvlGridColumnHeaderFilterButtonViewInfo::ShowPopup() {
  TvlGridTableController* C = TableController(GridView());
  if (!C) return;
  // Asking the controller for FilterPopup here makes sure the popup exists before the inherited
  // ShowPopup reads it through GetPopup.
  C->FilterPopup();
  C->SetIsFilterPopupOpenedFromHeader(IsHeaderRow(ColumnHeaderViewInfo()->Container()));
  inherited::ShowPopup();
}

void TvlGridColumnHeaderFilterButtonViewInfo::CellPopupClosed() {
  // The popup closes at a press outside it, before that press reaches the
  // grid: a close at a message over this button (its press) is remembered
  // so that the press does not open the popup again.
  FClosedByPressTime = 0;
  if (GridView()->Site() && GridView()->Site()->HandleAllocated()) {
    const win::DWORD Pos = win::GetMessagePos();
    // GetMessagePos packs the screen x and y into the low and high 16-bit words. Each word is read
    // as signed, so positions on monitors left of or above the primary one stay negative.
    const TPoint P = GridView()->Site()->ScreenToClient(
        TPoint{Integer(int16_t(Pos & 0xFFFF)), Integer(int16_t((Pos >> 16) & 0xFFFF))});
    // OR-ing with 1 makes the stored time non-zero, so 0 always means that no close was caused by
    // a press here.
    if (vlPointInRect(Bounds, P)) FClosedByPressTime = Integer(win::GetMessageTime()) | 1;
  }
  inherited::CellPopupClosed();
}

Boolean TvlGridColumnHeaderFilterButtonViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                           TShiftState AShift) {
  const Integer ClosedBy = FClosedByPressTime;
  // The stored time is used by one press at most; it is cleared before anything else runs.
  FClosedByPressTime = 0;
  if (AButton == mbLeft && IsOwnHitTest(AHitTest) && State() == gcsPressed)
    if (TvlCustomGridPopup* Popup = GetPopup(); Popup && Popup->Visible()) {
      // The second press closes the popup it opened.
      Popup->CloseUp();
      FClosedByPressTime = 0;
      SetState(gcsSelected);
      return true;
    }
  // The same message time means this is the very press that closed the popup, so it must not open
  // it again.
  if (ClosedBy != 0 && AButton == mbLeft && IsOwnHitTest(AHitTest) &&
      ClosedBy == (Integer(win::GetMessageTime()) | 1)) {
    // The press that closed the popup: the button stays hot, closed.
    SetState(gcsSelected);
    return true;
  }
  return inherited::MouseDown(AHitTest, AButton, AShift);
}

// Sorting mark

Integer TvlGridColumnHeaderSortingMarkViewInfo::GetAreaWidth() { return LookAndFeelPainter()->SortingMarkAreaSize().X; }

Integer TvlGridColumnHeaderSortingMarkViewInfo::GetAreaHeight() {
  return LookAndFeelPainter()->SortingMarkAreaSize().Y;
}

TvlCustomGridCellPainterClass TvlGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return ClassOf<TvlGridColumnHeaderSortingMarkPainter>();
}

Boolean TvlGridColumnHeaderSortingMarkViewInfo::SortOrderAscending() { return Column()->SortOrder() == soAscending; }

// Glyph

TBitmap* TvlGridColumnHeaderGlyphViewInfo::Glyph() const { return Column()->HeaderGlyph(); }

TAlignment TvlGridColumnHeaderGlyphViewInfo::GetAreaAlignmentHorz() { return Column()->HeaderGlyphAlignmentHorz(); }

TvlAlignmentVert TvlGridColumnHeaderGlyphViewInfo::GetAreaAlignmentVert() {
  return Column()->HeaderGlyphAlignmentVert();
}

Integer TvlGridColumnHeaderGlyphViewInfo::GetAreaWidth() { return Glyph()->Width(); }

Integer TvlGridColumnHeaderGlyphViewInfo::GetAreaHeight() { return Glyph()->Height(); }

TvlCustomGridCellPainterClass TvlGridColumnHeaderGlyphViewInfo::GetPainterClass() {
  return ClassOf<TvlGridColumnHeaderGlyphPainter>();
}

// --- Header -------------------------------------------------------------------------------------------

TvlGridTableViewInfo* TvlGridHeaderViewInfoSpecific::GridViewInfo() const { return FContainerViewInfo->GridViewInfo(); }

// The header's height is the container's single item height.
Integer TvlGridHeaderViewInfoSpecific::CalculateHeight() { return ItemHeight(); }

Integer TvlGridHeaderViewInfoSpecific::ItemHeight() { return FContainerViewInfo->ItemHeight(); }

void TvlGridHeaderViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) {
  inherited::Create(AGridViewInfo);
  // The specific part's class comes from the grid view info, and the header owns it until Destroy.
  FSpecific = CreateFrom(GridViewInfo()->GetHeaderViewInfoSpecificClass(), &TvlGridHeaderViewInfoSpecific::Create, this);
}

void TvlGridHeaderViewInfo::Destroy() {
  FreeAndNil(FSpecific);
  inherited::Destroy();
}

TvlGridColumn* TvlGridHeaderViewInfo::GetColumn(Integer AIndex) { return GridView()->VisibleColumns(AIndex); }

Integer TvlGridHeaderViewInfo::GetColumnCount() { return GridView()->VisibleColumnCount(); }

Integer TvlGridHeaderViewInfo::GetKind() { return vlGridContainerKindHeader; }

Boolean TvlGridHeaderViewInfo::GetVisible() { return GridView()->OptionsView()->Header(); }

// A HeaderHeight of 0 means the height is computed from the captions.
Boolean TvlGridHeaderViewInfo::IsHeightAssigned() { return GridView()->OptionsView()->HeaderHeight() != 0; }

Boolean TvlGridHeaderViewInfo::GetItemsMultiLine() {
  return GridViewInfo()->SupportsAutoHeight() && GridView()->OptionsView()->HeaderAutoHeight();
}

Boolean TvlGridHeaderViewInfo::GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) {
  // A fixed header height turns on multi-line painting, so captions wrap within that height.
  return IsHeightAssigned();
}

TvlNeighbors TvlGridHeaderViewInfo::GetItemNeighbors(TvlGridColumn* AColumn) {
  TvlNeighbors Result;
  // A column that is not at the left or right edge has a neighbour on that side, which the painter
  // can use to share a border.
  if (!AColumn->IsLeft()) Result.Include(nLeft);
  if (!AColumn->IsRight()) Result.Include(nRight);
  return Result;
}

Integer TvlGridHeaderViewInfo::CalculateItemHeight() {
  // A height set in the options wins over any measuring.
  if (IsHeightAssigned()) return GridView()->OptionsView()->HeaderHeight();
  Integer Result = 0;
  const Boolean Multi = GetItemsMultiLine();
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Item = Items(I);
    // A wrapped caption is measured in the header's own text area.
    if (Multi) Item->Calculate(0, 0, -1, MeasureExtentHeight);
    Result = std::max(Result, Item->GetTextCellHeight(GridViewInfo(), Params.Font));
  }
  // The base formula is the fallback when there are no items or every measured height is 0.
  return Result > 0 ? Result : inherited::CalculateItemHeight();
}

TRect TvlGridHeaderViewInfo::GetZoneAreaBounds() {
  TRect R = inherited::GetZoneAreaBounds();
  R.Left = GridViewInfo()->ClientBounds().Left;
  // ZoneAreaMargin above and below makes drops near the header row count as drops on it.
  R.Top -= ZoneAreaMargin;
  R.Bottom += ZoneAreaMargin;
  return R;
}

Integer TvlGridHeaderViewInfo::CalculateHeight() { return FSpecific->Height(); }

Integer TvlGridHeaderViewInfo::CalculateWidth() {
  // The header is as wide as a row of the records, capped at LayoutLimit.
  return std::min(GridViewInfo()->RecordsViewInfo()->RowWidth(), LayoutLimit);
}

TClass TvlGridHeaderViewInfo::GetHitTestClass() { return TvlGridHeaderHitTest::StaticClass(); }

TvlCustomGridCellPainterClass TvlGridHeaderViewInfo::GetPainterClass() { return ClassOf<TvlGridHeaderPainter>(); }

void TvlGridHeaderViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetHeaderParams(nullptr, AParams);
}

TBitmap* TvlGridHeaderViewInfo::GetItemsAreaBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbHeader);
}

Boolean TvlGridHeaderViewInfo::DrawItemsAreaBackground(TvlCanvas* ACanvas, const TRect& ABounds) {
  TBitmap* Bitmap = GetItemsAreaBackgroundBitmap();
  // Without a non-empty bitmap this returns false and draws nothing.
  if (!Bitmap || Bitmap->Empty()) return false;
  ACanvas->FillRect(ABounds, Bitmap);
  return true;
}

Boolean TvlGridHeaderViewInfo::IsColumnAutoWidth() { return GridView()->OptionsView()->ColumnAutoWidth(); }

void TvlGridHeaderViewInfo::CalculateColumnWidths() {
  if (IsColumnAutoWidth()) CalculateColumnAutoWidths();
}

void TvlGridHeaderViewInfo::CalculateColumnAutoWidths() {
  TvlAutoWidthObject* AutoWidth = CreateFrom(ClassOf<TvlAutoWidthObject>(), &TvlAutoWidthObject::Create, Count());
  // The auto-width object is freed even if the calculation throws.
  Finally Free_([&] { Free(AutoWidth); });
  for (Integer I = 0; I < Count(); ++I) Items(I)->InitAutoWidthItem(AutoWidth->AddItem());
  AutoWidth->SetAvailableWidth(GridViewInfo()->ClientWidth());
  AutoWidth->Calculate();
  // Each column's computed auto width is applied through SetWidth, which holds it to the header's
  // limits.
  for (Integer I = 0; I < Count(); ++I) Items(I)->SetWidth(AutoWidth->Items(I)->AutoWidth);
}

void TvlGridHeaderViewInfo::CalculateVisible() {
  // Widths are settled before the inherited calculation, so items are placed at their final
  // widths.
  CalculateColumnWidths();
  inherited::CalculateVisible();
}

void TvlGridHeaderViewInfo::CalculateInvisible() {
  // The rows are laid out by the column widths, so the header is calculated
  // anyway; it only takes no room.
  CalculateVisible();
  // The header is calculated but then given no height and empty bounds.
  SetPartHeight(0);
  Bounds = TRect{};
  ResetContentBounds();
}

void TvlGridHeaderViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  CalculateItems();
}

void TvlGridHeaderViewInfo::CalculateItems() {
  const TRect Area = ItemsAreaBounds();
  // Left is kept in 64 bits and clamped per item, so the running sum of many wide columns cannot
  // wrap.
  int64_t Left = Area.Left;
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Item = Items(I);
    Item->SetNeighbors(GetItemNeighbors(Item->Column()));
    const Integer Width = Item->CalculateWidth();
    Item->Calculate(ClampToInteger(Left), Area.Top, Width, ItemHeight());
    Left += Width;
  }
}

void TvlGridHeaderViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  for (Integer I = 0; I < Count(); ++I)
    if (TvlGridColumnHeaderViewInfo* Item = InternalItems(I))
      Item->CalculateVisible(Item->RealBounds().Left, Item->Width());
}

Integer TvlGridHeaderViewInfo::HeaderWidth() {
  int64_t Result = 0;
  for (Integer I = 0; I < Count(); ++I) Result += Items(I)->CalculateWidth();
  return ClampToInteger(Result);
}

void TvlGridHeaderViewInfo::AddIndicatorItem(TvlGridIndicatorViewInfo* AIndicatorViewInfo, Integer ATopBound) {
  AIndicatorViewInfo->AddItem(ATopBound, PartHeight(), ClassOf<TvlGridIndicatorHeaderItemViewInfo>());
}

void TvlGridHeaderViewInfo::AssignColumnWidths() {
  TvlGridTableView* View = GridView();
  // The widths are read first: a column's new width recalculates nothing
  // inside the bracket, but keeps the items' list as it is.
  std::vector<std::pair<TvlGridColumn*, Integer>> Widths;
  for (Integer I = 0; I < Count(); ++I) Widths.emplace_back(Items(I)->Column(), Items(I)->RealWidth());
  // The new widths are set inside one BeginUpdate and EndUpdate pair, and the Finally ends the
  // update even if setting a width throws.
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  for (const auto& [Column, Width] : Widths) Column->SetWidth(Width);
}

// --- Group-by box -----------------------------------------------------------------------------------

TvlGridColumn* TvlGridGroupByBoxViewInfo::GetColumn(Integer AIndex) { return GridView()->GroupedColumns(AIndex); }

Integer TvlGridGroupByBoxViewInfo::GetColumnCount() { return GridView()->GroupedColumnCount(); }

TClass TvlGridGroupByBoxViewInfo::GetItemClass() { return TvlGridGroupByBoxColumnHeaderViewInfo::StaticClass(); }

Integer TvlGridGroupByBoxViewInfo::GetKind() { return vlGridContainerKindGroupByBox; }

Boolean TvlGridGroupByBoxViewInfo::GetVisible() { return GridView()->OptionsView()->GroupByBox(); }

Integer TvlGridGroupByBoxViewInfo::CalculateItemHeight() {
  Integer Result = 0;
  for (Integer I = 0; I < Count(); ++I)
    Result = std::max(Result, Items(I)->GetTextCellHeight(GridViewInfo(), Params.Font));
  return Result > 0 ? Result : inherited::CalculateItemHeight();
}

Integer TvlGridGroupByBoxViewInfo::GetItemWidth(TvlGridColumn* AColumn) {
  const Integer Index = AColumn->GroupIndex();
  // A column outside the box's range falls back to the inherited width from the column itself.
  if (Index < 0 || Index >= Count()) return inherited::GetItemWidth(AColumn);
  // While the flag is set, group-by box headers reserve room for their areas, so a hidden filter
  // button is included in the best fit.
  FCalculatingColumnWidth = true;
  Finally Reset([&] { FCalculatingColumnWidth = false; });
  return Items(Index)->GetBestFitWidth();
}

Integer TvlGridGroupByBoxViewInfo::CalculateHeight() {
  CalculateViewParams();
  if (Count() == 0)
    return GridViewInfo()->GetFontHeight(Params.Font) + 2 * TextOffset + 2 + 2 * ItemsTopOffset;
  const Integer H = ItemHeight();
  // Each item sits half an item height below the previous one. For an item height of 21 and 3
  // items this gives 10 × 4 + 1 = 41: the last top is at 20 and its bottom at 41, plus the two top
  // offsets.
  return std::min(ClampToInteger(int64_t{H / 2} * (Count() + 1) + H % 2 + 2 * ItemsTopOffset), LayoutLimit);
}

Integer TvlGridGroupByBoxViewInfo::CalculateWidth() { return GridViewInfo()->ClientWidth(); }

TBitmap* TvlGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridTableBackgroundBitmaps::bbGroupByBox);
}

TClass TvlGridGroupByBoxViewInfo::GetHitTestClass() { return TvlGridGroupByBoxHitTest::StaticClass(); }

TvlCustomGridCellPainterClass TvlGridGroupByBoxViewInfo::GetPainterClass() {
  return ClassOf<TvlGridGroupByBoxPainter>();
}

String TvlGridGroupByBoxViewInfo::GetText() {
  // The box shows its caption only while no column is grouped.
  return Count() == 0 ? vlGetResourceStringText(svlGridGroupByBoxCaption) : String();
}

TRect TvlGridGroupByBoxViewInfo::GetTextAreaBounds() {
  TRect R = inherited::GetTextAreaBounds();
  R.Left += ItemsLeftOffset;
  return R;
}

void TvlGridGroupByBoxViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsGroupByBox, nullptr, nullptr, AParams);
}

void TvlGridGroupByBoxViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  int64_t Left = int64_t{Bounds.Left} + ItemsLeftOffset;
  int64_t Top = int64_t{Bounds.Top} + ItemsTopOffset;
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Item = Items(I);
    Item->Calculate(ClampToInteger(Left), ClampToInteger(Top), -1, ItemHeight());
    // The next item starts ItemsSpacing to the right of this one's real right edge and half an
    // item height lower.
    Left = int64_t{Item->RealBounds().Right} + ItemsSpacing;
    Top += ItemHeight() / 2;
  }
}

void TvlGridGroupByBoxViewInfo::GetConnectorBounds(Integer AIndex, TRect& AVertical, TRect& AHorizontal) {
  const TRect R = Items(AIndex)->RealBounds();
  // The connector is a 1-pixel vertical line starting 2 × ItemsSpacing left of the item's right
  // edge. It runs ItemsSpacing down from the bottom, then goes right along its bottom row to the
  // next item's left edge at R.Right + ItemsSpacing.
  const Integer X = R.Right - 2 * ItemsSpacing;
  AVertical = TRect{X, R.Bottom, X + 1, R.Bottom + ItemsSpacing};
  AHorizontal = TRect{X, R.Bottom + ItemsSpacing - 1, R.Right + ItemsSpacing, R.Bottom + ItemsSpacing};
}

String TvlGridGroupByBoxColumnHeaderViewInfo::GetCaption() { return Column()->AlternateCaption(); }

// The box's headers reserve area space only while the box is working out a column's width.
Boolean TvlGridGroupByBoxColumnHeaderViewInfo::ReserveAreasSpace() { return Container()->CalculatingColumnWidth(); }

void TvlGridGroupByBoxColumnHeaderViewInfo::CalculateVisible(Integer ALeftBound, Integer AWidth) {
  // Headers in the group-by box are always visible; their position against the client area is
  // never checked.
  SetIsVisible(true);
}
