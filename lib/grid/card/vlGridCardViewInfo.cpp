/*
 * Computes the view info of one card in a card grid: its rows are placed through a row layout made
 * of layers, and it also holds the card's scroll and expand buttons and answers hit tests.
 * TvlGridCardViewInfo owns one row view info per visible row, a layout object and three buttons.
 * Calculate first works out the layout, at most once per recalculation, then places rows from
 * TopRowIndex through the layout's layers, then places the scroll buttons and counts the visible
 * rows again. A horizontal layout stacks its layers downward, with the rows of each layer side by
 * side; a vertical layout sets its layers side by side, and they share the card's width. Each
 * layer stores its length and thickness until ResetCache clears them. The top row index is kept in
 * the view's info cache item of the record when there is one, and otherwise in the card's own
 * field.
 */
#include "lib/grid/card/vlGridCardViewInfo.h"

#include <algorithm>

#include "lib/foundation/vlAutoWidth.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardHitTests.h"
#include "lib/grid/card/vlGridCardRowCells.h"
#include "lib/grid/card/vlGridCardViewRows.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/rtl/Numbers.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlGridCardViewInfoCacheItem)
CL_IMPLEMENT_CLASS(TvlGridCardRowLayer)
CL_IMPLEMENT_CLASS(TvlGridCardRowHorizontalLayer)
CL_IMPLEMENT_CLASS(TvlGridCardRowVerticalLayer)
CL_IMPLEMENT_CLASS(TvlGridCardRowLayout)
CL_IMPLEMENT_CLASS(TvlGridCardRowHorizontalLayout)
CL_IMPLEMENT_CLASS(TvlGridCardRowVerticalLayout)
CL_IMPLEMENT_CLASS(TvlCustomGridCardScrollButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardScrollButtonDownViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardScrollButtonUpViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardExpandButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardViewInfo)

namespace {

// Shares AAvailable among requests: a request of 0 enters as 20 and not
// fixed, any other as fixed; when all are fixed, or the width is too small
// for them, none is.
std::vector<Integer> ShareWidth(const std::vector<Integer>& ARequests, Integer AAvailable) {
  // The Finally guard frees the auto-width object when the function leaves, including when
  // Calculate throws.
  auto* Widths = New<TvlAutoWidthObject>(Integer(ARequests.size()));
  Finally FreeWidths([&] { Free(Widths); });
  Widths->SetAvailableWidth(AAvailable);
  Integer Sum = 0;
  Boolean AllFixed = true;
  for (Integer R : ARequests) {
    TvlAutoWidthItem* Item = Widths->AddItem();
    // Example: requests {0, 50} give items of 20 (free) and 50 (fixed), so AllFixed stays false
    // and Sum is 70.
    Item->Width = R == 0 ? 20 : R;
    Item->Fixed = R != 0;
    AllFixed = AllFixed && Item->Fixed;
    Sum += Item->Width;
  }
  // When every item is fixed nothing could be stretched, and when the fixed widths add up to more
  // than AAvailable they cannot all be kept; in both cases every item is made free. Example:
  // requests {60, 50} with 100 available give Sum 110 > 100, so both are freed.
  if (AllFixed || AAvailable < Sum)
    for (Integer I = 0; I < Widths->Count(); ++I) Widths->Items(I)->Fixed = false;
  Widths->Calculate();
  std::vector<Integer> Result;
  // The result holds one width per request, in request order; an empty request list gives an empty
  // result.
  for (Integer I = 0; I < Widths->Count(); ++I) Result.push_back(Widths->Items(I)->AutoWidth);
  return Result;
}

}  // namespace

// --- Cache item -------------------------------------------------------------------------------

void TvlGridCardViewInfoCacheItem::UnassignValues(Boolean AKeepMaster) {
  inherited::UnassignValues(AKeepMaster);
  // With the flag cleared, the next TvlGridCardViewInfo::TopRowIndex read through this item sets
  // it to 0, so the card starts again at its first row.
  FIsTopRowIndexAssigned = false;
}

// --- Layers -----------------------------------------------------------------------------------

void TvlGridCardRowLayer::Create(TvlGridCardRowLayout* AOwner, Integer AIndex) {
  inherited::Create();
  FOwner = AOwner;
  FIndex = AIndex;
}

void TvlGridCardRowLayer::ResetCache() {
  // -1 marks a value as not calculated; the next Length or Thickness call computes it and stores
  // it.
  FLength = -1;
  FThickness = -1;
}

// The base bodies throw; each layer class must override these.
Integer TvlGridCardRowLayer::CalculateLength() { throw EAbstractError(u"Abstract error"); }
Integer TvlGridCardRowLayer::CalculateThickness() { throw EAbstractError(u"Abstract error"); }
void TvlGridCardRowLayer::CalculateRows(const TRect&, Integer, Integer&, Integer&) {
  throw EAbstractError(u"Abstract error");
}
Boolean TvlGridCardRowLayer::HasPoint(const TPoint&) { throw EAbstractError(u"Abstract error"); }

void TvlGridCardRowLayer::SetThickness(Integer Value) { FThickness = Value; }

Integer TvlGridCardRowLayer::Length() {
  if (FLength == -1) FLength = CalculateLength();
  return FLength;
}

Integer TvlGridCardRowLayer::Thickness() {
  if (FThickness == -1) FThickness = CalculateThickness();
  return FThickness;
}

// A layer stores no rows of its own. Its rows are a run of the layout's rows starting at
// LayerFirstRowIndex, and RowViewInfo maps each one to the card's row view info through the row's
// visible index.
Integer TvlGridCardRowLayer::RowCount() { return FOwner->LayerRowCount(FIndex); }

TvlGridCardRowViewInfo* TvlGridCardRowLayer::Rows(Integer AIndex) {
  return FOwner->RowViewInfo(FOwner->LayerFirstRowIndex(FIndex) + AIndex);
}

TRect TvlGridCardRowLayer::Bounds() {
  // A layer with no rows gives the empty rect; otherwise the rect runs from the first row's
  // top-left corner to the last row's bottom-right corner.
  if (RowCount() == 0) return TRect{};
  const TRect& First = Rows(0)->Bounds;
  const TRect& Last = Rows(RowCount() - 1)->Bounds;
  return TRect{First.Left, First.Top, Last.Right, Last.Bottom};
}

void TvlGridCardRowLayer::CalculateRow(TvlGridCardRowViewInfo* ARow, const TRect& ABounds,
                                       Integer& APartVisibleRowCount, Integer& AVisibleRowCount) {
  ARow->Calculate(ABounds);
  // Placed is set before the card is asked, because in a simple layout IsRowPartVisible and
  // IsRowFullyVisible count only placed rows.
  ARow->SetPlaced(true);
  TvlGridCardViewInfo* Card = FOwner->CardViewInfo();
  ARow->SetPartVisible(Card->IsRowPartVisible(ARow));
  ARow->SetFullyVisible(Card->IsRowFullyVisible(ARow));
  if (ARow->PartVisible()) ++APartVisibleRowCount;
  if (ARow->FullyVisible()) ++AVisibleRowCount;
}

// The rows of a horizontal layer sit side by side, so its length is the sum of the row widths and
// its thickness is the height of its tallest row.
Integer TvlGridCardRowHorizontalLayer::CalculateLength() {
  Integer Result = 0;
  for (Integer I = 0; I < RowCount(); ++I) Result += Rows(I)->RowWidth();
  return Result;
}

Integer TvlGridCardRowHorizontalLayer::CalculateThickness() {
  Integer Result = 0;
  for (Integer I = 0; I < RowCount(); ++I) Result = std::max(Result, Rows(I)->RowHeight());
  return Result;
}

void TvlGridCardRowHorizontalLayer::Calculate(Integer AOwnerWidth) { CalculateRowWidths(AOwnerWidth); }

void TvlGridCardRowHorizontalLayer::CalculateRowWidths(Integer AOwnerWidth) {
  std::vector<Integer> Requests;
  // Each row asks for its RequestedWidth and ShareWidth divides AOwnerWidth among the requests; a
  // request of 0 joins as a free share of the width.
  for (Integer I = 0; I < RowCount(); ++I) Requests.push_back(Rows(I)->RequestedWidth());
  const std::vector<Integer> Widths = ShareWidth(Requests, AOwnerWidth);
  for (Integer I = 0; I < RowCount(); ++I) Rows(I)->SetRowWidth(Widths[size_t(I)]);
}

void TvlGridCardRowHorizontalLayer::CalculateRows(const TRect& ABounds, Integer, Integer& APartVisibleRowCount,
                                                  Integer& AVisibleRowCount) {
  // Rows are placed left to right over the full height of ABounds. The top row index is not used
  // here, because for simple layouts TvlGridCardRowHorizontalLayout::IsLayerCalculated skips whole
  // layers.
  Integer Left = ABounds.Left;
  for (Integer I = 0; I < RowCount(); ++I) {
    TvlGridCardRowViewInfo* Row = Rows(I);
    CalculateRow(Row, TRect{Left, ABounds.Top, Left + Row->RowWidth(), ABounds.Bottom}, APartVisibleRowCount,
                 AVisibleRowCount);
    Left += Row->RowWidth();
  }
}

Boolean TvlGridCardRowHorizontalLayer::HasPoint(const TPoint& P) {
  // Only the first row's vertical span is tested, since every row of the layer is placed with the
  // same top and bottom.
  if (RowCount() == 0) return false;
  const TRect& R = Rows(0)->Bounds;
  return P.Y >= R.Top && P.Y < R.Bottom;
}

// The rows of a vertical layer are stacked, so its length is the sum of the row heights and its
// thickness is the widest requested width.
Integer TvlGridCardRowVerticalLayer::CalculateLength() {
  Integer Result = 0;
  for (Integer I = 0; I < RowCount(); ++I) Result += Rows(I)->RowHeight();
  return Result;
}

Integer TvlGridCardRowVerticalLayer::CalculateThickness() {
  Integer Result = 0;
  for (Integer I = 0; I < RowCount(); ++I) Result = std::max(Result, Rows(I)->RequestedWidth());
  return Result;
}

void TvlGridCardRowVerticalLayer::SetThickness(Integer Value) {
  inherited::SetThickness(Value);
  // Every row takes the layer's width, so the rows fill the width that the layout shared out to
  // this column.
  for (Integer I = 0; I < RowCount(); ++I) Rows(I)->SetRowWidth(Value);
}

void TvlGridCardRowVerticalLayer::Calculate(Integer) { CalculateRowsHeaderWidth(); }

void TvlGridCardRowVerticalLayer::CalculateRowsHeaderWidth() {
  std::vector<TvlGridCardRowViewInfo*> RowList;
  for (Integer I = 0; I < RowCount(); ++I) RowList.push_back(Rows(I));
  // The result is the widest limited header in the column, clamped to [0, Thickness].
  FRowsHeaderWidth = Owner()->GetMaxHeaderWidth(RowList, Thickness());
}

void TvlGridCardRowVerticalLayer::CalculateRows(const TRect& ABounds, Integer ATopRowIndex,
                                                Integer& APartVisibleRowCount, Integer& AVisibleRowCount) {
  Integer Top = ABounds.Top;
  // Rows start at ATopRowIndex, with a negative value taken as 0, and stack downward. In a simple
  // layout the loop ends after the first row that is not even partly visible, so the rows below it
  // stay unplaced; in other layouts every row counts as partly visible, so all rows are placed.
  for (Integer I = std::max(0, ATopRowIndex); I < RowCount(); ++I) {
    TvlGridCardRowViewInfo* Row = Rows(I);
    CalculateRow(Row, TRect{ABounds.Left, Top, ABounds.Right, Top + Row->RowHeight()}, APartVisibleRowCount,
                 AVisibleRowCount);
    Top += Row->RowHeight();
    if (!Row->PartVisible()) break;
  }
}

Boolean TvlGridCardRowVerticalLayer::HasPoint(const TPoint& P) {
  // Only the first row's horizontal span is tested, because every row of a column gets the same
  // left and right edges.
  if (RowCount() == 0) return false;
  const TRect& R = Rows(0)->Bounds;
  return P.X >= R.Left && P.X < R.Right;
}

// --- Layouts ----------------------------------------------------------------------------------

void TvlGridCardRowLayout::Create(TvlGridCardViewInfo* ACardViewInfo, Boolean ASimple) {
  // The base object is built over the card's record, and one layer object is then made for each of
  // its LayerCount layers, of the class the subclass returns and with its index.
  inherited::Create(ACardViewInfo->GridRecord());
  FCardViewInfo = ACardViewInfo;
  FSimple = ASimple;
  for (Integer I = 0; I < LayerCount(); ++I)
    FLayers.push_back(CreateFrom(GetLayerClass(), &TvlGridCardRowLayer::Create, this, I));
}

void TvlGridCardRowLayout::Destroy() {
  for (TvlGridCardRowLayer* L : FLayers) Free(L);
  FLayers.clear();
  inherited::Destroy();
}

TvlGridCardRowViewInfo* TvlGridCardRowLayout::RowViewInfo(Integer AIndex) {
  TvlGridCardViewRow* Row = GetRow(AIndex);
  // Gives nil when the layout has no row at AIndex; otherwise it gives the card's row view info at
  // the row's visible index.
  return Row ? FCardViewInfo->RowViewInfos(Row->VisibleIndex()) : nullptr;
}

void TvlGridCardRowLayout::ResetLayers() {
  for (TvlGridCardRowLayer* L : FLayers) L->ResetCache();
}

void TvlGridCardRowLayout::AdvanceLayerBounds(TRect&, const TRect&, TvlGridCardRowLayer*, Boolean, Integer) {
  throw EAbstractError(u"Abstract error");
}

void TvlGridCardRowLayout::CalculateLayers(Integer AWidth) {
  for (TvlGridCardRowLayer* L : FLayers) L->Calculate(AWidth);
}

Integer TvlGridCardRowLayout::GetMaxHeaderWidth(const std::vector<TvlGridCardRowViewInfo*>& ARows, Integer ALimit) {
  Integer Result = 0;
  // Only rows with limited header space count. The result is clamped to [0, max(0, ALimit)].
  // Example: header widths 40 and 90 with limit 60 give 60, and a negative limit gives 0.
  for (TvlGridCardRowViewInfo* R : ARows)
    if (R->HasLimitedHeaderSpace()) Result = std::max(Result, R->HeaderWidth());
  return std::clamp(Result, 0, std::max(0, ALimit));
}

TvlGridCardRowLayerClass TvlGridCardRowLayout::GetLayerClass() { throw EAbstractError(u"Abstract error"); }
Integer TvlGridCardRowLayout::GetLayersHeight() { throw EAbstractError(u"Abstract error"); }
Integer TvlGridCardRowLayout::GetHeaderWidth(TvlGridCardRowViewInfo*) { throw EAbstractError(u"Abstract error"); }
TRect TvlGridCardRowLayout::GetSeparatorBounds(Integer) { throw EAbstractError(u"Abstract error"); }
Boolean TvlGridCardRowLayout::IsLeft(TvlGridCardRowViewInfo*) { throw EAbstractError(u"Abstract error"); }
Boolean TvlGridCardRowLayout::IsTop(TvlGridCardRowViewInfo*) { throw EAbstractError(u"Abstract error"); }

Integer TvlGridCardRowLayout::GetMaxLayerLength() {
  Integer Result = 0;
  for (TvlGridCardRowLayer* L : FLayers) Result = std::max(Result, L->Length());
  return Result;
}

Integer TvlGridCardRowLayout::GetLayersThicknessWithSeparators() {
  // Example: with SeparatorCount 2, separator width 4 and layers 50, 60 and 70 thick, the result
  // is 188.
  Integer Result = GetTotalSeparatorWidth();
  for (TvlGridCardRowLayer* L : FLayers) Result += L->Thickness();
  return Result;
}

Integer TvlGridCardRowLayout::GetTotalSeparatorWidth() { return SeparatorCount() * FSeparatorWidth; }

void TvlGridCardRowLayout::Calculate(Integer AWidth) {
  // The caches are cleared first, so that Length and Thickness are computed again from the new row
  // widths.
  ResetLayers();
  CalculateLayers(AWidth);
}

void TvlGridCardRowLayout::CalculateRows(const TRect& ABounds, Integer ATopRowIndex, Integer& APartVisibleRowCount,
                                         Integer& AVisibleRowCount, Integer AMaxRowHeight) {
  APartVisibleRowCount = 0;
  AVisibleRowCount = 0;
  // R starts as an empty rect at the top-left corner of ABounds. AdvanceLayerBounds moves it on
  // for each calculated layer, with no separator before the first one. Layers that are skipped do
  // not move R.
  TRect R{ABounds.Left, ABounds.Top, ABounds.Left, ABounds.Top};
  Boolean First = true;
  for (TvlGridCardRowLayer* L : FLayers) {
    if (!IsLayerCalculated(L, ATopRowIndex)) continue;
    AdvanceLayerBounds(R, ABounds, L, First, AMaxRowHeight);
    First = false;
    // A layer outside the bounds still moves R forward, but its rows stay unplaced and are not
    // counted.
    if (IsLayerInBounds(R, ABounds)) L->CalculateRows(R, ATopRowIndex, APartVisibleRowCount, AVisibleRowCount);
  }
}

Integer TvlGridCardRowLayout::GetIndexInLayer(TvlGridCardRowViewInfo* ARowViewInfo) {
  return TvlCustomGridCardRowLayoutObject::GetIndexInLayer(ARowViewInfo->Row());
}

Integer TvlGridCardRowLayout::GetLayerIndexOf(TvlGridCardRowViewInfo* ARowViewInfo) {
  return TvlCustomGridCardRowLayoutObject::GetLayerIndex(ARowViewInfo->Row());
}

Integer TvlGridCardRowLayout::GetLayerIndexAt(const TPoint& P) {
  // The first layer that contains P wins; -1 means no layer contains it.
  for (TvlGridCardRowLayer* L : FLayers)
    if (L->HasPoint(P)) return L->Index();
  return -1;
}

void TvlGridCardRowHorizontalLayout::Create(TvlGridCardViewInfo* ACardViewInfo, Boolean ASimple) {
  inherited::Create(ACardViewInfo, ASimple);
  // -1 until Calculate sets the first-column header width.
  FFirstColumnRowsHeaderWidth = -1;
}

void TvlGridCardRowHorizontalLayout::AdvanceLayerBounds(TRect& ARunning, const TRect& ABounds,
                                                        TvlGridCardRowLayer* ALayer, Boolean AFirst,
                                                        Integer AMaxRowHeight) {
  // Layers stack downward. Each layer starts one separator below the previous bottom (with no gap
  // before the first) and is as tall as its thickness, capped at AMaxRowHeight. Example: previous
  // bottom 40, separator 2, thickness 30 and cap 25 give top 42 and bottom 67.
  const Integer Top = ARunning.Bottom + (AFirst ? 0 : SeparatorWidth());
  ARunning = TRect{ABounds.Left, Top, ABounds.Right, Top + std::min(ALayer->Thickness(), AMaxRowHeight)};
}

void TvlGridCardRowHorizontalLayout::Calculate(Integer AWidth) {
  inherited::Calculate(AWidth);
  // The widest limited header among the rows that start a layer is clamped to [0, AWidth];
  // GetHeaderWidth gives that width to those rows only, so their headers line up in the first
  // column.
  Integer Width = 0;
  for (Integer I = 0; I < LayerObjectCount(); ++I)
    if (Layers(I)->RowCount() > 0) {
      TvlGridCardRowViewInfo* First = Layers(I)->Rows(0);
      if (First->HasLimitedHeaderSpace()) Width = std::max(Width, First->HeaderWidth());
    }
  FFirstColumnRowsHeaderWidth = std::clamp(Width, 0, std::max(0, AWidth));
}

Boolean TvlGridCardRowHorizontalLayout::IsLayerCalculated(TvlGridCardRowLayer* ALayer, Integer ATopRowIndex) {
  // In a simple layout, a layer whose index is below the top row index is skipped, so the
  // following layers move up; non-simple layouts calculate every layer.
  return !Simple() || ALayer->Index() >= ATopRowIndex;
}

Boolean TvlGridCardRowHorizontalLayout::IsLayerInBounds(const TRect& ALayerBounds, const TRect& ABounds) {
  // Simple layouts place no rows in a layer that starts at or below the bottom of the bounds.
  return !Simple() || ALayerBounds.Top < ABounds.Bottom;
}

Integer TvlGridCardRowHorizontalLayout::GetHeaderWidth(TvlGridCardRowViewInfo* ARowViewInfo) {
  return IsFirstInLayer(ARowViewInfo->Row()) ? FFirstColumnRowsHeaderWidth : -1;
}

TRect TvlGridCardRowHorizontalLayout::GetSeparatorBounds(Integer AIndex) {
  TRect R = CardViewInfo()->ContentBounds();
  // The separator after layer AIndex is a strip SeparatorWidth high that ends at the next layer's
  // top and spans the content width; when there is no next layer the rect is empty.
  if (AIndex + 1 >= LayerObjectCount()) return TRect{};
  R.Bottom = Layers(AIndex + 1)->Bounds().Top;
  R.Top = R.Bottom - SeparatorWidth();
  return R;
}

Boolean TvlGridCardRowHorizontalLayout::IsLeft(TvlGridCardRowViewInfo* ARowViewInfo) {
  return IsFirstInLayer(ARowViewInfo->Row());
}

Boolean TvlGridCardRowHorizontalLayout::IsTop(TvlGridCardRowViewInfo* ARowViewInfo) {
  return GetLayerIndexOf(ARowViewInfo) == 0;
}

void TvlGridCardRowVerticalLayout::AdvanceLayerBounds(TRect& ARunning, const TRect& ABounds,
                                                      TvlGridCardRowLayer* ALayer, Boolean AFirst, Integer) {
  // Columns sit side by side. Each starts one separator right of the previous column (with no gap
  // before the first), has its shared thickness as its width, and spans the full height.
  const Integer Left = ARunning.Right + (AFirst ? 0 : SeparatorWidth());
  ARunning = TRect{Left, ABounds.Top, Left + ALayer->Thickness(), ABounds.Bottom};
}

void TvlGridCardRowVerticalLayout::Calculate(Integer AWidth) {
  ResetLayers();
  // Separators are taken off before the layer widths are shared. Example: width 300 with a total
  // separator width of 8 shares 292 among the layers; each layer then computes the header width of
  // its rows.
  CalculateLayerWidths(AWidth - GetTotalSeparatorWidth());
  CalculateLayers(AWidth);
}

void TvlGridCardRowVerticalLayout::CalculateLayerWidths(Integer AWidth) {
  std::vector<Integer> Requests;
  // Each layer asks for its thickness; SetThickness then stores the shared width and passes it on
  // to the layer's rows.
  for (Integer I = 0; I < LayerObjectCount(); ++I) Requests.push_back(Layers(I)->Thickness());
  const std::vector<Integer> Widths = ShareWidth(Requests, AWidth);
  for (Integer I = 0; I < LayerObjectCount(); ++I) Layers(I)->SetThickness(Widths[size_t(I)]);
}

Integer TvlGridCardRowVerticalLayout::GetHeaderWidth(TvlGridCardRowViewInfo* ARowViewInfo) {
  const Integer L = GetLayerIndexOf(ARowViewInfo);
  // -1 when the row belongs to no layer of this layout.
  if (L < 0 || L >= LayerObjectCount()) return -1;
  return static_cast<TvlGridCardRowVerticalLayer*>(Layers(L))->RowsHeaderWidth();
}

TRect TvlGridCardRowVerticalLayout::GetSeparatorBounds(Integer AIndex) {
  TRect R = CardViewInfo()->ContentBounds();
  if (AIndex + 1 >= LayerObjectCount()) return TRect{};
  // The strip ends at the next column's left edge and is SeparatorWidth wide.
  R.Right = Layers(AIndex + 1)->Bounds().Left;
  R.Left = R.Right - SeparatorWidth();
  return R;
}

Boolean TvlGridCardRowVerticalLayout::IsTop(TvlGridCardRowViewInfo* ARowViewInfo) {
  return IsFirstInLayer(ARowViewInfo->Row());
}

// --- Scroll and expand buttons ----------------------------------------------------------------

void TvlCustomGridCardScrollButtonViewInfo::Create(TvlGridCardViewInfo* ACardViewInfo) {
  inherited::Create(ACardViewInfo->GridViewInfo());
  FCardViewInfo = ACardViewInfo;
}

void TvlCustomGridCardScrollButtonViewInfo::Destroy() {
  FreeAndNil(FScrollTimer);
  inherited::Destroy();
}

Boolean TvlCustomGridCardScrollButtonViewInfo::GetIsDownButton() { return false; }

Boolean TvlCustomGridCardScrollButtonViewInfo::GetVisible() {
  // A button is visible exactly when the card can scroll in that button's direction.
  return IsDownButton() ? FCardViewInfo->NeedsScrollingDown() : FCardViewInfo->NeedsScrollingUp();
}

void TvlCustomGridCardScrollButtonViewInfo::Scroll() {
  // One row per step. SetTopRowIndex clamps the value at 0 and recalculates the card when it
  // already has bounds.
  FCardViewInfo->SetTopRowIndex(FCardViewInfo->TopRowIndex() + (IsDownButton() ? 1 : -1));
}

void TvlCustomGridCardScrollButtonViewInfo::StopScrolling() { FreeAndNil(FScrollTimer); }

void TvlCustomGridCardScrollButtonViewInfo::StateChanged(TvlGridCellState APrevState) {
  inherited::StateChanged(APrevState);
  if (State() == gcsPressed) {
    // One step at once: the card recalculates, its buttons stay.
    Scroll();
    // A button has at most one timer, so a further press while a timer runs keeps the running
    // timer.
    if (!FScrollTimer) {
      // The timer has no owner component. StopScrolling and Destroy free it and set the field to
      // nil.
      FScrollTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
      FScrollTimer->SetInterval(ScrollInterval);
      FScrollTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomGridCardScrollButtonViewInfo::ScrollTimerHandler));
      FScrollTimer->SetEnabled(true);
    }
  } else if (State() == gcsNone || State() == gcsSelected) {
    // Going back to the normal or selected state ends the repeat; any other state leaves the timer
    // as it is.
    StopScrolling();
  }
}

void TvlCustomGridCardScrollButtonViewInfo::ScrollTimerHandler(TObject*) {
  // The grid (or a parent) disabled under the held button ends the press:
  // the capture stays with the grid's site, which is told nothing of it.
  for (TControl* C = FCardViewInfo->GridView()->Site(); C; C = C->Parent())
    if (!C->Enabled()) {
      SetState(gcsNone);
      StopScrolling();
      return;
    }
  // Repeating stops by itself once the button hides, that is when the top is reached or the last
  // row is shown.
  if (Visible())
    Scroll();
  else
    StopScrolling();
}

TClass TvlCustomGridCardScrollButtonViewInfo::GetHitTestClass() {
  return IsDownButton() ? ClassOf<TvlGridCardScrollButtonDownHitTest>() : ClassOf<TvlGridCardScrollButtonUpHitTest>();
}

void TvlCustomGridCardScrollButtonViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  // Record hit tests are filled with the card's view and record before the base fills in the rest.
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest)) {
    H->SetGridView(FCardViewInfo->GridView());
    H->SetGridRecord(FCardViewInfo->GridRecord());
  }
  inherited::InitHitTest(AHitTest);
}

TvlCustomGridCellPainterClass TvlCustomGridCardScrollButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridCardScrollButtonPainter>();
}

Boolean TvlGridCardExpandButtonViewInfo::HasPoint(const TPoint& P) {
  // Inside the bounds, only the points the painter reports as over the button's shape count as a
  // hit.
  return inherited::HasPoint(P) && LookAndFeelPainter()->IsPointOverGroupExpandButton(Bounds, P);
}

TClass TvlGridCardExpandButtonViewInfo::GetHitTestClass() { return ClassOf<TvlGridExpandButtonHitTest>(); }

void TvlGridCardExpandButtonViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest)) {
    H->SetGridView(FCardViewInfo->GridView());
    H->SetGridRecord(FCardViewInfo->GridRecord());
  }
  inherited::InitHitTest(AHitTest);
}

TvlCustomGridCellPainterClass TvlGridCardExpandButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridCardExpandButtonPainter>();
}

void TvlGridCardExpandButtonViewInfo::Click() {
  TvlGridCard* Card = FCardViewInfo->GridRecord();
  // A view info with no record ignores the click.
  if (Card) Card->ToggleExpanded();
}

void TvlGridCardExpandButtonViewInfo::Create(TvlGridCardViewInfo* ACardViewInfo) {
  inherited::Create(ACardViewInfo->GridViewInfo());
  FCardViewInfo = ACardViewInfo;
}

Boolean TvlGridCardExpandButtonViewInfo::GetVisible() {
  // Visibility depends only on the view option; MainCalculate can still give the button empty
  // bounds when no row offers a place for it.
  return FCardViewInfo->GridView()->OptionsCustomize()->CardExpanding();
}

// --- The card ---------------------------------------------------------------------------------

void TvlGridCardViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  inherited::Create(ARecordsViewInfo, ARecord);
  TvlGridCardView* View = GridView();
  // There is one row view info per visible row, in visible-index order, so
  // RowViewInfos(Row->VisibleIndex()) finds a row's info.
  for (Integer I = 0; I < View->VisibleRowCount(); ++I)
    FRowViewInfos.push_back(CreateFrom(GetRowViewInfoClass(View->VisibleRows(I)), &TvlGridCardRowViewInfo::Create,
                                       this, I));
  CreateLayout();
  FScrollButtonDown = New<TvlGridCardScrollButtonDownViewInfo>(this);
  FScrollButtonUp = New<TvlGridCardScrollButtonUpViewInfo>(this);
  FExpandButtonViewInfo = New<TvlGridCardExpandButtonViewInfo>(this);
}

void TvlGridCardViewInfo::Destroy() {
  // Frees the buttons, the layout and the row infos in reverse order of creation.
  FreeAndNil(FExpandButtonViewInfo);
  FreeAndNil(FScrollButtonUp);
  FreeAndNil(FScrollButtonDown);
  FreeAndNil(FLayout);
  for (TvlGridCardRowViewInfo* R : FRowViewInfos) Free(R);
  FRowViewInfos.clear();
  inherited::Destroy();
}

void TvlGridCardViewInfo::CreateLayout() {
  TvlGridCardView* View = GridView();
  FLayout = View->RowLayoutController()->CreateCardRowLayout(this);
  // HasLayerSeparators reads FLayout, so the separator width can only be set after the layout
  // exists.
  if (HasLayerSeparators()) FLayout->SetSeparatorWidth(View->OptionsView()->LayerSeparatorWidth());
}

Boolean TvlGridCardViewInfo::CanShowRecord(TvlCustomGridRecord* ARecord) {
  // This view info can be reused for another record only when the record uses this class, the
  // visible row count is unchanged, and the card, its three buttons and every row report quiet.
  if (!ARecord || ARecord->RecordViewInfoClass() != ClassType()) return false;
  TvlGridCardView* View = GridView();
  if (RowViewInfoCount() != View->VisibleRowCount() || !IsQuiet()) return false;
  for (TvlCustomGridViewCellViewInfo* B : {static_cast<TvlCustomGridViewCellViewInfo*>(FScrollButtonUp),
                                          static_cast<TvlCustomGridViewCellViewInfo*>(FScrollButtonDown),
                                          static_cast<TvlCustomGridViewCellViewInfo*>(FExpandButtonViewInfo)})
    if (!B->IsQuiet()) return false;
  // A filter button made while its popup is open takes the popup over: new cards then.
  if (TvlCustomGridTableController* C = View->Controller(); C && C->HasFilterPopup() && C->FilterPopup()->Visible())
    return false;
  for (TvlGridCardRowViewInfo* R : FRowViewInfos)
    if (!R->CanShowRecord()) return false;
  return true;
}

void TvlGridCardViewInfo::ShowRecord(TvlCustomGridRecord* ARecord) {
  inherited::ShowRecord(ARecord);
  // The layout is rebuilt for the new record and every calculated value is reset. The offline top
  // row index goes back to 0, while a cached index stays in the view's cache.
  FreeAndNil(FLayout);
  CreateLayout();
  FLayoutCalculated = false;
  FPartVisibleRowCount = 0;
  FVisibleRowCount = 0;
  FTopRowIndexOffline = 0;
  FCalculatedBounds = TRect{};
  FCol = 0;
  FRow = 0;
  for (TvlGridCardRowViewInfo* R : FRowViewInfos) R->RecordChanged();
  for (TvlCustomGridViewCellViewInfo* B : {static_cast<TvlCustomGridViewCellViewInfo*>(FScrollButtonUp),
                                          static_cast<TvlCustomGridViewCellViewInfo*>(FScrollButtonDown),
                                          static_cast<TvlCustomGridViewCellViewInfo*>(FExpandButtonViewInfo)}) {
    B->ForgetCalculation();
    B->Bounds = TRect{};
  }
}

TvlGridCard* TvlGridCardViewInfo::GridRecord() const {
  return static_cast<TvlGridCard*>(TvlCustomGridRecordViewInfo::GridRecord());
}

TvlGridCardView* TvlGridCardViewInfo::GridView() const {
  return static_cast<TvlGridCardView*>(TvlCustomGridRecordViewInfo::GridView());
}

TvlGridCardRowViewInfoClass TvlGridCardViewInfo::GetRowViewInfoClass(TvlGridCardViewRow* ARow) {
  switch (ARow->Kind()) {
    case rkCaption: return ClassOf<TvlGridCardCaptionRowViewInfo>();
    case rkCategory: return ClassOf<TvlGridCardCategoryRowViewInfo>();
    default: return ClassOf<TvlGridCardDataRowViewInfo>();
  }
}

TvlGridCardViewInfoCacheItem* TvlGridCardViewInfo::CacheItem() {
  TvlCustomGridViewInfoCache* Cache = GridView()->ViewInfoCache();
  if (!Cache || !GridRecord()) return nullptr;
  // The item is looked up by record index. The result is nil without a cache or a record, and also
  // when the item is not a card cache item.
  return dynamic_cast<TvlGridCardViewInfoCacheItem*>(Cache->Items(GridRecord()->Index()));
}

Integer TvlGridCardViewInfo::TopRowIndex() {
  TvlGridCardViewInfoCacheItem* Item = CacheItem();
  if (!Item) return FTopRowIndexOffline;
  // An item that was never assigned, or was reset by UnassignValues, starts at row 0.
  if (!Item->IsTopRowIndexAssigned()) Item->SetTopRowIndex(0);
  return Item->TopRowIndex();
}

void TvlGridCardViewInfo::SetTopRowIndex(Integer Value) {
  // Negative values become 0 and an unchanged value does nothing.
  Value = std::max(Value, 0);
  if (Value == TopRowIndex()) return;
  if (TvlGridCardViewInfoCacheItem* Item = CacheItem())
    Item->SetTopRowIndex(Value);
  else
    FTopRowIndexOffline = Value;
  // Once the card has been calculated with a non-empty rect, it is calculated again at the same
  // place and invalidated, so each scroll step shows at once.
  if (FCalculatedBounds.Width() > 0 || FCalculatedBounds.Height() > 0) {
    Calculate(FCalculatedBounds.Left, FCalculatedBounds.Top, FCalculatedBounds.Width(), FCalculatedBounds.Height());
    Invalidate();
  }
}

Integer TvlGridCardViewInfo::CardBorderWidth() { return GridView()->OptionsView()->CardBorderWidth(); }

TvlGridCardsViewInfo* TvlGridCardViewInfo::CardsViewInfo() const {
  return dynamic_cast<TvlGridCardsViewInfo*>(RecordsViewInfo());
}

Integer TvlGridCardViewInfo::CalculateWidth() {
  if (TvlGridCardsViewInfo* Cards = CardsViewInfo()) return Cards->CardWidth();
  return GridView()->OptionsView()->CardWidth();
}

Integer TvlGridCardViewInfo::GetHeight() {
  const Integer Result = inherited::GetHeight();
  // The cards view caps every card at MaxCardHeight.
  if (TvlGridCardsViewInfo* Cards = CardsViewInfo()) return std::min(Result, Cards->MaxCardHeight());
  return Result;
}

Boolean TvlGridCardViewInfo::GetVisible() {
  TvlGridCardsViewInfo* Cards = CardsViewInfo();
  // Cards with an index at or past the cards view's part-visible count are not visible; without a
  // cards view every card is visible.
  return !Cards || Index() < Cards->PartVisibleCount();
}

// Example: card width 200 with border 2 leaves a layout width of 196; the result never goes below
// 0.
Integer TvlGridCardViewInfo::LayoutWidth() { return std::max(0, CalculateWidth() - 2 * CardBorderWidth()); }

Integer TvlGridCardViewInfo::CalculateHeight() {
  // A fixed card height is used when the cards view asks for it or when there are no rows.
  // Otherwise the height is the layers' height plus both borders; for example, layers 120 high
  // with border 1 give 122.
  if (TvlGridCardsViewInfo* Cards = CardsViewInfo();
      Cards && (Cards->UseCardHeight() || GridView()->VisibleRowCount() == 0))
    return Cards->CardHeight();
  CalculateLayout();
  return 2 * CardBorderWidth() + FLayout->LayersHeight();
}

Boolean TvlGridCardViewInfo::GetFullyVisible() {
  TvlGridCardsViewInfo* Cards = CardsViewInfo();
  // A card is fully visible unless its natural height is more than the cap that GetHeight applies.
  return !Cards || Cards->MaxCardHeight() >= inherited::GetHeight();
}

void TvlGridCardViewInfo::CalculateLayout() {
  // The layout is computed at most once per recalculation; BeforeRecalculation and ShowRecord
  // clear the flag.
  if (FLayoutCalculated) return;
  FLayout->Calculate(LayoutWidth());
  FLayoutCalculated = true;
}

void TvlGridCardViewInfo::BeforeRecalculation() {
  FPartVisibleRowCount = 0;
  FVisibleRowCount = 0;
  FLayoutCalculated = false;
  inherited::BeforeRecalculation();
  for (TvlGridCardRowViewInfo* R : FRowViewInfos) R->BeforeRecalculation();
  FExpandButtonViewInfo->BeforeRecalculation();
}

Integer TvlGridCardViewInfo::GetScrollButtonHeight() {
  // Three quarters of the system horizontal scroll bar height, rounded by MulDiv: 17 gives 13.
  return MulDiv(win::GetSystemMetrics(win::SM_CYHSCROLL), 3, 4);
}

TRect TvlGridCardViewInfo::GetContentBounds() {
  TRect R = Bounds;
  const Integer B = CardBorderWidth();
  // Example: bounds (0,0,200,150) with border 1, an up button 13 high and a down button 0 high
  // give content (1,14,199,149).
  R = TRect{R.Left + B, R.Top + B, R.Right - B, R.Bottom - B};
  // Without the scroll buttons once they are placed: a row under one is not fully visible.
  if (FScrollButtonUp) R.Top += FScrollButtonUp->Bounds.Height();
  if (FScrollButtonDown) R.Bottom -= FScrollButtonDown->Bounds.Height();
  return R;
}

TRect TvlGridCardViewInfo::GetScrollableAreaBounds() {
  TRect R = ContentBounds();
  // A button takes its room only when it is placed and visible.
  if (FScrollButtonUp->Bounds.Height() > 0 && FScrollButtonUp->Visible()) R.Top = FScrollButtonUp->Bounds.Bottom;
  if (FScrollButtonDown->Bounds.Height() > 0 && FScrollButtonDown->Visible()) R.Bottom = FScrollButtonDown->Bounds.Top;
  return R;
}

TRect TvlGridCardViewInfo::GetRestSpaceBounds() {
  // Only a card that is scrolled to its end (scrolling up possible, down not) and shows rows has
  // rest space: the content area below the last visible row.
  if (FPartVisibleRowCount == 0 || !(NeedsScrollingUp() && !NeedsScrollingDown())) return TRect{};
  TRect R = ContentBounds();
  // Under the last visible row.
  if (TvlGridCardRowViewInfo* Last = FLayout->RowViewInfo(TopRowIndex() + FPartVisibleRowCount - 1))
    R.Top = std::max(R.Top, Last->Bounds.Bottom);
  return R;
}

Boolean TvlGridCardViewInfo::HasLayerSeparators() {
  return !FLayout->Simple() && GridView()->OptionsView()->LayerSeparatorWidth() != 0;
}

Integer TvlGridCardViewInfo::GetMaxRowHeight() {
  // Calculate empties the button bounds before the rows are placed, so ContentBounds is the full
  // inner rect here and the up button's room has to be taken off explicitly.
  return ContentBounds().Height() - (NeedsScrollingUp() ? GetScrollButtonHeight() : 0);
}

// Only simple layouts scroll their rows or show scroll buttons.
Boolean TvlGridCardViewInfo::CanScrollRows() { return FLayout->Simple(); }

Boolean TvlGridCardViewInfo::IsRowPartVisible(TvlGridCardRowViewInfo* ARowViewInfo) {
  // Every row of a non-simple layout counts as visible; in a simple layout a row must be placed
  // and start above the content bottom.
  return !FLayout->Simple() || (ARowViewInfo->Placed() && ARowViewInfo->Bounds.Top < ContentBounds().Bottom);
}

Boolean TvlGridCardViewInfo::IsRowFullyVisible(TvlGridCardRowViewInfo* ARowViewInfo) {
  return !FLayout->Simple() || (ARowViewInfo->Placed() && ARowViewInfo->Bounds.Bottom <= ContentBounds().Bottom);
}

Boolean TvlGridCardViewInfo::NeedsScrollingUp() { return TopRowIndex() > 0; }

Boolean TvlGridCardViewInfo::NeedsScrollingDown() {
  // Scrolling down is needed while rows remain past the fully visible ones, except when none is
  // fully visible and the top is already the last row. Example: with 6 rows, top 2 and 3 fully
  // visible, 5 < 6, so it is needed; with top 5 and 0 visible it is not.
  const Integer RowCount = FLayout->GetRowCount();
  if (TopRowIndex() + FVisibleRowCount >= RowCount) return false;
  return !(FVisibleRowCount == 0 && TopRowIndex() == RowCount - 1);
}

Integer TvlGridCardViewInfo::GetExpandButtonSize() {
  return GridView()->LookAndFeelPainter()->GroupExpandButtonSize();
}

// The area is the button size plus 10.
Integer TvlGridCardViewInfo::GetExpandButtonAreaWidth() { return GetExpandButtonSize() + 10; }

TvlGridCardExpandButtonAlignment TvlGridCardViewInfo::GetExpandButtonAlignment() {
  return GridView()->OptionsView()->CardExpandButtonAlignment();
}

TColor TvlGridCardViewInfo::GetLayerSeparatorColor() {
  TvlViewParams P{};
  GridView()->Styles()->GetViewParams(vsLayerSeparator, GridRecord(), nullptr, P);
  return P.Color;
}

Boolean TvlGridCardViewInfo::HasCategorySeparator(TvlGridCardRowViewInfo* ARowViewInfo) {
  TvlGridCardViewRow* Row = ARowViewInfo->Row();
  return !FLayout->IsTop(ARowViewInfo) && FLayout->IsWholeLine(Row);
}

Boolean TvlGridCardViewInfo::HasIndent(TvlGridCardRowViewInfo* ARowViewInfo) {
  TvlGridCardViewRow* Row = ARowViewInfo->Row();
  return Row->CategoryRow() != nullptr && FLayout->GetRowIndex(Row) >= 0 && FLayout->IsLeft(ARowViewInfo);
}

void TvlGridCardViewInfo::GetCardBorderViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetCardBorderVisualParams(GridRecord(), AParams);
}

void TvlGridCardViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetContentParams(GridRecord(), nullptr, AParams);
}

TvlGridCardRowViewInfo* TvlGridCardViewInfo::ExpandButtonRowViewInfo() {
  // The first partly visible row from the top whose row has a card expand button; the search ends
  // at the first row that is not visible.
  for (Integer I = TopRowIndex(); I < FLayout->GetRowCount(); ++I) {
    TvlGridCardRowViewInfo* Row = FLayout->RowViewInfo(I);
    if (!Row || !Row->PartVisible()) break;
    if (Row->Row()->HasCardExpandButton()) return Row;
  }
  return nullptr;
}

TRect TvlGridCardViewInfo::GetExpandButtonAreaBounds() {
  TvlGridCardRowViewInfo* Row = ExpandButtonRowViewInfo();
  if (!Row) return TRect{};
  TRect R = Row->ContentBounds();
  const Integer W = GetExpandButtonAreaWidth();
  TvlGridCardRowCellViewInfo* Over = nullptr;
  // A strip of the area's width is cut from the left or the right of the row content. On the left
  // the caption cell is checked, or the data cell when there is no caption; on the right the data
  // cell, or the caption when there is no data.
  if (GetExpandButtonAlignment() == cebaLeft) {
    R.Right = std::min(R.Right, R.Left + W);
    Over = Row->CaptionViewInfo()->Visible() ? static_cast<TvlGridCardRowCellViewInfo*>(Row->CaptionViewInfo())
                                             : Row->DataViewInfo();
  } else {
    R.Left = std::max(R.Left, R.Right - W);
    Over = Row->DataViewInfo()->Visible() ? static_cast<TvlGridCardRowCellViewInfo*>(Row->DataViewInfo())
                                          : Row->CaptionViewInfo();
  }
  // When the chosen cell is hidden or its text area is empty, the area is empty and no button is
  // drawn.
  if (!Over->Visible() || vlIsRectEmpty(Over->TextAreaBounds())) return TRect{};
  return R;
}

void TvlGridCardViewInfo::CalculateExpandButtonBounds(TRect& R) {
  const TRect A = GetExpandButtonAreaBounds();
  if (vlIsRectEmpty(A)) {
    R = TRect{};
    return;
  }
  const Integer S = GetExpandButtonSize();
  // The button is centred in the area. Example: area (0,0,30,20) with size 9 gives left 10 and top
  // 5.
  const Integer L = A.Left + (A.Width() - S) / 2, T = A.Top + (A.Height() - S) / 2;
  R = TRect{L, T, L + S, T + S};
}

void TvlGridCardViewInfo::MainCalculate(Integer ALeftBound, Integer ATopBound) {
  inherited::MainCalculate(ALeftBound, ATopBound);
  // An empty rect from CalculateExpandButtonBounds still goes to the button, which leaves it with
  // empty bounds.
  if (FExpandButtonViewInfo->Visible()) {
    TRect R{};
    CalculateExpandButtonBounds(R);
    FExpandButtonViewInfo->Calculate(R);
  }
}

TvlCustomGridHitTest* TvlGridCardViewInfo::GetHitTest(const TPoint& P) {
  for (TvlCustomGridViewCellViewInfo* B : {static_cast<TvlCustomGridViewCellViewInfo*>(FScrollButtonUp),
                                          static_cast<TvlCustomGridViewCellViewInfo*>(FScrollButtonDown),
                                          static_cast<TvlCustomGridViewCellViewInfo*>(FExpandButtonViewInfo)})
    if (B->Calculated() && B->Visible() && !vlIsRectEmpty(B->Bounds))
      if (TvlCustomGridHitTest* H = B->GetHitTest(P)) return H;
  TvlCustomGridHitTest* Result = inherited::GetHitTest(P);
  if (!Result) return nullptr;
  TvlGridHitTestHold Hold(Result);
  // The card's own hit test must succeed before any row is tried. Rows are tried from the top
  // index, rows that are not visible are skipped, and the first row that answers wins.
  for (Integer I = TopRowIndex(); I < FLayout->GetRowCount(); ++I) {
    TvlGridCardRowViewInfo* Row = FLayout->RowViewInfo(I);
    if (!Row || !Row->PartVisible()) continue;
    if (TvlCustomGridHitTest* H = Row->GetHitTest(P)) return H;
  }
  return Result;
}

TvlCustomGridCellPainterClass TvlGridCardViewInfo::GetPainterClass() { return ClassOf<TvlGridCardPainter>(); }

TvlCustomGridCellViewInfo* TvlGridCardViewInfo::GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) {
  auto* Row = dynamic_cast<TvlGridCardViewRow*>(AItem);
  // Gives nil for items that are not card rows and for visible indexes outside the row infos.
  if (!Row || Row->VisibleIndex() < 0 || Row->VisibleIndex() >= RowViewInfoCount()) return nullptr;
  return RowViewInfos(Row->VisibleIndex())->DataViewInfo();
}

void TvlGridCardViewInfo::CalculateRows() {
  TRect R = ContentBounds();
  // When the card is scrolled, the rows start below the room kept for the up button; the buttons
  // themselves are placed only after the rows.
  if (NeedsScrollingUp()) R.Top += GetScrollButtonHeight();
  FLayout->CalculateRows(R, TopRowIndex(), FPartVisibleRowCount, FVisibleRowCount, GetMaxRowHeight());
}

// After the buttons are placed ContentBounds shrinks by their heights, so the counts are taken
// again: a row under the down button stops counting as fully visible.
void TvlGridCardViewInfo::RecountVisibleRows() {
  FPartVisibleRowCount = 0;
  FVisibleRowCount = 0;
  for (Integer I = TopRowIndex(); I < FLayout->GetRowCount(); ++I) {
    TvlGridCardRowViewInfo* Row = FLayout->RowViewInfo(I);
    Row->SetPartVisible(IsRowPartVisible(Row));
    Row->SetFullyVisible(IsRowFullyVisible(Row));
    if (Row->PartVisible()) ++FPartVisibleRowCount;
    if (Row->FullyVisible()) ++FVisibleRowCount;
    // Counting stops at the first row that is not partly visible, like the placement loop in the
    // vertical layer.
    if (!Row->PartVisible()) break;
  }
}

void TvlGridCardViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  TvlCustomGridRecordViewInfo::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // Stored so that SetTopRowIndex can recalculate the card at the same place.
  FCalculatedBounds = Bounds;
  CalculateLayout();
  // Emptied so that ContentBounds ignores the buttons of the previous calculation while the rows
  // are placed.
  FScrollButtonDown->Bounds = TRect{};
  FScrollButtonUp->Bounds = TRect{};
  // A row the layout does not place this time keeps no bounds of an earlier
  // place (nor the empty ones it was made with) that would count as visible.
  for (TvlGridCardRowViewInfo* Row : FRowViewInfos) {
    Row->SetPartVisible(false);
    Row->SetFullyVisible(false);
    Row->SetPlaced(false);
  }
  CalculateRows();
  // Non-simple layouts never scroll, so their buttons stay with empty bounds.
  if (!CanScrollRows()) return;
  const TRect Content = ContentBounds();
  const Integer H = GetScrollButtonHeight();
  // Visible reads NeedsScrollingDown, which uses the counts that CalculateRows has just set.
  if (FScrollButtonDown->Visible()) {
    FScrollButtonDown->Calculate(Content.Left, Content.Bottom - H, Content.Width(), H);
  }
  if (FScrollButtonUp->Visible()) {
    // The up button sits at the card's top, just inside the border.
    FScrollButtonUp->Calculate(Content.Left, Bounds.Top + CardBorderWidth(), Content.Width(), H);
  }
  RecountVisibleRows();
}

void TvlGridCardViewInfo::MakeRowVisible(TvlGridCardViewRow* ARow) {
  // A row above the top becomes the top row. For a row below it, the top moves on one row at a
  // time, and each step recalculates the card, until the row is fully visible or becomes the top.
  // Example: row 7 with top 2 and 4 fully visible moves the top to 3, then 4, and so on.
  const Integer Index = FLayout->GetRowIndex(ARow);
  if (Index < 0) return;
  if (Index < TopRowIndex()) {
    SetTopRowIndex(Index);
    return;
  }
  while (Index >= TopRowIndex() + FVisibleRowCount && TopRowIndex() < Index) {
    const Integer Before = TopRowIndex();
    SetTopRowIndex(TopRowIndex() + 1);
    // Ends the loop when a step leaves the top unchanged.
    if (TopRowIndex() == Before) break;
    TvlGridCardRowViewInfo* Row = FLayout->RowViewInfo(Index);
    if (Row && Row->FullyVisible()) break;
  }
}

TRect TvlGridCardViewInfo::GetBoundsForItem(TvlCustomGridTableItem* AItem) {
  auto* Row = dynamic_cast<TvlGridCardViewRow*>(AItem);
  // Gives the empty rect for items that are not card rows and for visible indexes outside the row
  // infos.
  if (!Row || Row->VisibleIndex() < 0 || Row->VisibleIndex() >= RowViewInfoCount()) return TRect{};
  return RowViewInfos(Row->VisibleIndex())->Bounds;
}
