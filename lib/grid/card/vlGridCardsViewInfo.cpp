/*
 * Lays out the card view's cards and paints them. TvlGridCardsViewInfo recalculates from scratch
 * in CalculateBounds: it sizes the cards, then a direction subclass's PlaceCards walks the cards
 * down columns or along lines, fills a shared columns grid and counts whole and part visible
 * cards. The separators view info turns that grid into separator bands and hit rects, so
 * TvlGridCardViewViewInfo::Calculate runs it after the records; that class also picks both classes
 * by layout direction and recreates them when it changes. TvlGridCardViewPainter draws separators
 * and background, and TvlGridCardPainter clips to each card and draws its borders, scroll buttons,
 * layer separators and rows.
 */
#include "lib/grid/card/vlGridCardsViewInfo.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/card/vlGridCardHitTests.h"
#include "lib/grid/card/vlGridCardRowCells.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

namespace {

// The common part of two rectangles (empty when they do not meet).
TRect CardIntersect(const TRect& A, const TRect& B) {
  // Clamping keeps rectangles that do not meet from getting a negative size: A from 0 to 10 and B
  // from 20 to 30 give Left 20, Right 10, clamped to an empty rectangle at 20.
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return R;
}

}  // namespace

CL_IMPLEMENT_CLASS(TvlGridCardViewColumn)
CL_IMPLEMENT_CLASS(TvlGridCardViewColumns)
CL_IMPLEMENT_CLASS(TvlGridCardsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardsHorizontalViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardsVerticalViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardViewSeparatorsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardViewSeparatorsHorizontalViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardViewSeparatorsVerticalViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardViewViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardViewPainter)
CL_IMPLEMENT_CLASS(TvlGridCardPainter)

// --- Columns ------------------------------------------------------------------------------------

void TvlGridCardViewColumn::Create(TvlGridCardsViewInfo* ACardsViewInfo, Integer AIndex) {
  inherited::Create();
  FCardsViewInfo = ACardsViewInfo;
  FIndex = AIndex;
}

TvlGridCardViewInfo* TvlGridCardViewColumn::GetNearestRow(Integer APos) {
  for (TvlGridCardViewInfo* Card : FRows)
    if (Card->Bounds.Bottom > APos) return Card;
  return FRows.empty() ? nullptr : FRows.back();
}

void TvlGridCardViewColumn::SetRow(Integer AIndex, TvlGridCardViewInfo* ACard) {
  // An index past the end appends rather than filling a gap, so rows must be set in order, as
  // PlaceCards does; the card is then given its column and row.
  if (AIndex < Integer(FRows.size()))
    FRows[size_t(AIndex)] = ACard;
  else
    FRows.push_back(ACard);
  ACard->SetCol(FIndex);
  ACard->SetRow(AIndex);
}

// The last card counted as visible, which may come before the last card placed.
TvlGridCardViewInfo* TvlGridCardViewColumn::LastRow() {
  const Integer N = VisibleRowCount();
  return N > 0 ? FRows[size_t(N - 1)] : nullptr;
}

Integer TvlGridCardViewColumn::VisibleRowCount() {
  // Scans from the end for the last card whose index is below the visible count: cards 5, 6 and 7
  // with a visible count of 7 give 2.
  for (Integer I = Integer(FRows.size()) - 1; I >= 0; --I)
    if (FRows[size_t(I)]->Index() < FCardsViewInfo->VisibleCount()) return I + 1;
  return 0;
}

void TvlGridCardViewColumns::Create(TvlGridCardsViewInfo* ACardsViewInfo) {
  inherited::Create();
  FCardsViewInfo = ACardsViewInfo;
}

void TvlGridCardViewColumns::Destroy() {
  Clear();
  inherited::Destroy();
}

void TvlGridCardViewColumns::Clear() {
  for (TvlGridCardViewColumn* C : FItems) Free(C);
  FItems.clear();
}

TvlGridCardViewColumn* TvlGridCardViewColumns::Items(Integer AIndex) {
  // Asking for the index just past the end creates that column, which is how PlaceCards grows the
  // grid; any larger index throws from at.
  if (AIndex == Count()) FItems.push_back(New<TvlGridCardViewColumn>(FCardsViewInfo, AIndex));
  return FItems.at(size_t(AIndex));
}

Integer TvlGridCardViewColumns::VisibleCount() {
  // Columns count as visible up to the last one whose first card is within the visible count;
  // empty columns are skipped.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (FItems[size_t(I)]->RowCount() > 0 && FItems[size_t(I)]->Rows(0)->Index() < FCardsViewInfo->VisibleCount())
      return I + 1;
  return 0;
}

// --- Cards view info ----------------------------------------------------------------------------

void TvlGridCardsViewInfo::Create(TvlCustomGridTableViewInfo* AGridViewInfo) {
  inherited::Create(AGridViewInfo);
  // -1 marks a card height not yet calculated; AfterCalculating skips the buffer update while the
  // previous height is -1.
  FCardHeight = -1;
  FColumns = New<TvlGridCardViewColumns>(this);
}

void TvlGridCardsViewInfo::Destroy() {
  FreeAndNil(FColumns);
  inherited::Destroy();
}

TvlGridCardView* TvlGridCardsViewInfo::GridView() const {
  return static_cast<TvlGridCardView*>(inherited::GridView());
}

TvlGridCardViewViewInfo* TvlGridCardsViewInfo::GridViewInfo() const {
  return static_cast<TvlGridCardViewViewInfo*>(inherited::GridViewInfo());
}

TvlGridCardViewInfo* TvlGridCardsViewInfo::Cards(Integer AIndex) {
  return static_cast<TvlGridCardViewInfo*>(Items(AIndex));
}

TvlGridCardViewInfo* TvlGridCardsViewInfo::TakeCard(Integer AIndex) {
  return static_cast<TvlGridCardViewInfo*>(GetItem(AIndex));
}

Integer TvlGridCardsViewInfo::CardBorderWidth() { return GridView()->OptionsView()->CardBorderWidth(); }

void TvlGridCardsViewInfo::CalculateContentBounds(TRect& R) {
  // Inset by the card indent on every side, clamped so a small area becomes empty: bounds 100 by
  // 50 with indent 30 give left 30, right 70, top 30 and bottom 20, clamped to 30.
  const Integer I = GridView()->OptionsView()->CardIndent();
  R = Bounds();
  R = TRect{R.Left + I, R.Top + I, R.Right - I, R.Bottom - I};
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
}

Boolean TvlGridCardsViewInfo::GetAutoCellHeight() {
  TvlGridCardViewOptionsView* O = GridView()->OptionsView();
  return O->CellAutoHeight() || O->RowCaptionAutoHeight();
}

Boolean TvlGridCardsViewInfo::GetAutoRecordHeight() {
  // Cards differ in height when cells size themselves, when empty rows are hidden, or when cards
  // can be expanded and collapsed.
  return AutoCellHeight() || !GridView()->OptionsView()->EmptyRows() ||
         GridView()->OptionsCustomize()->CardExpanding();
}

Boolean TvlGridCardsViewInfo::UseCardRowHeights() {
  // The cached row heights are used only if CalculateCardHeight filled them, cells do not size
  // themselves, and cards do not both differ in height and draw category separators.
  return !CardRowHeights.empty() && !AutoCellHeight() &&
         !(AutoRecordHeight() && GridView()->OptionsView()->CategorySeparatorWidth() != 0);
}

Boolean TvlGridCardsViewInfo::UseCardHeight() {
  // One height for every card needs fixed row heights, no per-card height and a simple row layout;
  // GetEqualSizeVisibleCount requires it.
  return UseCardRowHeights() && !AutoRecordHeight() && GridView()->RowLayoutController()->IsSimpleLayout();
}

Integer TvlGridCardsViewInfo::CalculateCardRowDefaultHeight(Integer AVisibleIndex) {
  TvlGridCardView* View = GridView();
  return TvlGridCardRowViewInfo::GetDefaultHeight(View, View->VisibleRows(AVisibleIndex), Canvas());
}

Integer TvlGridCardsViewInfo::CalculateCardHeight() {
  TvlGridCardView* View = GridView();
  CardRowHeights.clear();
  // With no visible rows 30 is returned and CardRowHeights stays empty, which turns
  // UseCardRowHeights off.
  if (View->VisibleRowCount() == 0) return 30;
  Integer Sum = 0;
  for (Integer I = 0; I < View->VisibleRowCount(); ++I) {
    CardRowHeights.push_back(CalculateCardRowDefaultHeight(I));
    Sum += CardRowHeights.back();
  }
  // The border twice plus the rows: heights 18, 18 and 20 with border 2 give 4 + 56 = 60.
  return 2 * CardBorderWidth() + Sum;
}

Integer TvlGridCardsViewInfo::CalculateCardWidth() {
  TvlGridCardViewOptionsView* O = GridView()->OptionsView();
  if (!O->CardAutoWidth()) return O->CardWidth();
  const Integer Spacing = GetColumnSpacing();
  const Integer Content = ContentBounds().Width();
  // Automatic width fits as many cards of the set width as it can, at least one, then shares the
  // content among them. Content 500, spacing 10, card width 150: N = 510 / 160 = 3 and width = 510
  // / 3 - 10 = 160, never below MinCardWidth.
  const Integer N = std::max(1, (Content + Spacing) / std::max(1, O->CardWidth() + Spacing));
  return std::max(TvlGridCardViewOptionsView::MinCardWidth, (Content + Spacing) / N - Spacing);
}

Integer TvlGridCardsViewInfo::CalculateMaxCardHeight() { return std::max(0, ContentBounds().Height()); }

Integer TvlGridCardsViewInfo::CalculateDataHeight() {
  const Integer Indent = GridView()->OptionsView()->CardIndent();
  // With no columns laid out, the height is one card plus an indent above and below.
  if (FColumns->Count() == 0) return 2 * Indent + FCardHeight;
  Integer Result = 0;
  for (Integer I = 0; I < FColumns->Count(); ++I)
    if (TvlGridCardViewColumn* C = FColumns->Items(I); C->RowCount() > 0)
      Result = std::max(Result, C->Rows(C->RowCount() - 1)->Bounds.Bottom);
  return Result + Indent;
}

Integer TvlGridCardsViewInfo::CalculateDataWidth(Integer AWidth) {
  if (FColumns->Count() == 0) return 0;
  // If some column holds no visible card, the full AWidth is reported; otherwise the right edge of
  // the last column's first card plus the indent.
  if (FColumns->VisibleCount() < FColumns->Count()) return AWidth;
  TvlGridCardViewColumn* Last = FColumns->Last();
  if (Last->RowCount() == 0) return AWidth;
  return Last->Rows(0)->Bounds.Right + GridView()->OptionsView()->CardIndent();
}

// Each direction class supplies both spacings.
Integer TvlGridCardsViewInfo::GetColumnSpacing() { AbstractError(); }
Integer TvlGridCardsViewInfo::GetLineSpacing() { AbstractError(); }

TvlGridItemContainerZone* TvlGridCardsViewInfo::GetZone(TvlCustomGridHitTest* AHitTest) {
  auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest);
  // Only record hit tests of this view that carry a record are handled; the card showing that
  // record gives the zone.
  if (!H || H->GridView() != GridView() || !H->GridRecord()) return nullptr;
  auto* Card = dynamic_cast<TvlGridCardViewInfo*>(GetRealItem(H->GridRecord()));
  return Card ? Card->GetZone(AHitTest) : nullptr;
}

void TvlGridCardsViewInfo::CalculateBounds() {
  // Every calculation lays the cards out afresh from the first record; the
  // cards of before show the records laid out where they can.
  BeginReuse();
  Finally Done([&] { EndReuse(); });
  inherited::CalculateBounds();
  FColumns->Clear();
  FPartVisibleCount = 0;
  FVisible = 0;
  // Width, height and height limit are set before PlaceCards, which places cards of that size; the
  // two counts start at zero because PlaceCards only adds to them.
  FCardWidth = CalculateCardWidth();
  FCardHeight = CalculateCardHeight();
  FMaxCardHeight = CalculateMaxCardHeight();
  // With no first record or no room for a card, no card is placed and both counts stay zero.
  if (GridViewInfo()->FirstRecordIndex() != -1 && MaxCount() > 0) PlaceCards();
  // Cards beyond those placed are dropped; the visible count is FVisible, whole cards only.
  TruncateTo(FPartVisibleCount);
  SetVisibleCount(CalculateVisibleCount());
}

Integer TvlGridCardsViewInfo::CalculateVisibleCount() { return FVisible; }

namespace {

// The places after the first at a step of AStep whose far edge (the place
// plus ASize) stays within ASpace: the other whole cards of a column, of a
// line or of the area.
Integer FurtherPlaces(Integer ASpace, Integer ASize, Integer AStep) {
  // Worked in 64 bits so the subtraction cannot overflow. Space 300, size 100, step 110: 200 / 110
  // = 1 further place, 2 cards in all.
  const int64_t Free = int64_t{ASpace} - ASize;
  return Free < 0 ? 0 : Integer(Free / AStep);
}

}  // namespace

Boolean TvlGridCardsViewInfo::GetEqualSizeVisibleCount(Integer AFirstRecordIndex, Boolean ACalculateDown,
                                                       Integer& ACount) {
  TvlGridCardView* View = GridView();
  TvlGridCardViewViewInfo* Info = GridViewInfo();
  const Integer Records = View->ViewData()->RecordCount();
  // False means no count was produced: during internal or calculating passes, under an update
  // lock, with no card height, without one height for every card, or with an empty area.
  if (AFirstRecordIndex < 0 || Records == 0 || Info->IsInternalUse() || Info->IsCalculating() ||
      View->IsUpdateLocked() || (View->Grid() && View->Grid()->UpdateLocked()) || FCardHeight <= 0 ||
      !UseCardHeight() || vlIsRectEmpty(Info->Bounds()))
    return false;
  // The card height is capped at the area's height, so an oversize card still counts as one per
  // column or line.
  const Integer H = std::min(FCardHeight, FMaxCardHeight), W = FCardWidth;
  const Integer Across = W + ColumnSpacing(), Down = H + LineSpacing();
  if (W <= 0 || H <= 0 || Across <= 0 || Down <= 0) return false;
  const TRect C = ContentBounds(), B = Bounds();
  // Down counts from the first record to the end, up counts it and those before it: 10 records
  // from index 3 give 7 down and 4 up.
  const int64_t Possible = ACalculateDown ? int64_t{Records} - AFirstRecordIndex : int64_t{AFirstRecordIndex} + 1;
  if (Possible <= 0) {
    ACount = 0;
    return true;
  }
  int64_t Whole = 0;
  if (Is<TvlGridCardsHorizontalViewInfo>(this)) {
    // Cards a column holds (the first always) times the columns that end inside the area (the first always).
    Whole = int64_t{1 + FurtherPlaces(C.Height(), H, Down)} * (1 + FurtherPlaces(B.Right - C.Left, W, Across));
  } else {
    // Cards a line holds (the first always) times the lines that end inside the area (the first always).
    Whole = int64_t{1 + FurtherPlaces(C.Width(), W, Across)} * (1 + FurtherPlaces(B.Bottom - C.Top, H, Down));
  }
  // Horizontal example: content height 300, H 100 and line step 110 give 2 per column; 500 across,
  // W 150 and step 170 give 1 + 350 / 170 = 3 columns; 6 in all, capped by Possible.
  ACount = Integer(std::min(Possible, Whole));
  return true;
}

TvlCustomGridHitTest* TvlGridCardsViewInfo::GetHitTest(const TPoint& P) {
  // The first calculated card that reports a hit wins; cards not calculated are skipped.
  for (Integer I = 0; I < Count(); ++I)
    if (TvlCustomGridRecordViewInfo* Card = Items(I); Card && Card->Calculated())
      if (TvlCustomGridHitTest* H = Card->GetHitTest(P)) return H;
  return nullptr;
}

TvlCustomGridRecordViewInfo* TvlGridCardsViewInfo::GetRealItem(TvlCustomGridRecord* ARecord) {
  return inherited::GetRealItem(ARecord);
}

// Card cells are never reported as multi-line here.
Boolean TvlGridCardsViewInfo::IsCellMultiLine(TvlCustomGridTableItem*) { return false; }

// Down columns.
Integer TvlGridCardsHorizontalViewInfo::GetColumnSpacing() {
  TvlGridCardViewOptionsView* O = GridView()->OptionsView();
  // Columns are one indent from each side of the separator: indent 5 and separator 2 give 12;
  // cards within a column are one indent apart.
  return 2 * O->CardIndent() + O->SeparatorWidth();
}

Integer TvlGridCardsHorizontalViewInfo::GetLineSpacing() { return GridView()->OptionsView()->CardIndent(); }

void TvlGridCardsHorizontalViewInfo::PlaceCards() {
  const TRect C = ContentBounds();
  const Boolean Down = GridViewInfo()->CalculateDown();
  Integer X = C.Left, Y = C.Top, Col = 0, InCol = 0, PrevWidth = 0;
  for (Integer I = 0;; ++I) {
    TvlGridCardViewInfo* Card = TakeCard(I);
    if (!Card) break;
    // A card that does not fit below starts a new column, except the first card, which is placed
    // even if too tall. The new column starts right of the previous card by the column spacing; if
    // that is at or past the right edge, placing stops.
    if (I > 0 && Y + Card->Height() > C.Bottom) {
      X += PrevWidth + ColumnSpacing();
      if (X >= Bounds().Right) break;
      Y = C.Top;
      ++Col;
      InCol = 0;
    }
    // Only a downward calculation fills the column grid and positions the cards; otherwise cards
    // are only counted.
    if (Down) {
      Columns()->Items(Col)->SetRow(InCol, Card);
      Card->MainCalculate(X, Y);
    }
    // A card is whole if it is in the first column or ends within the right edge; every placed
    // card counts as part visible.
    if (Col == 0 || X + Card->Width() <= Bounds().Right) ++FVisible;
    ++FPartVisibleCount;
    Y += Card->Height() + LineSpacing();
    PrevWidth = Card->Width();
    ++InCol;
  }
}

// Along lines.
Integer TvlGridCardsVerticalViewInfo::GetColumnSpacing() { return GridView()->OptionsView()->CardIndent(); }

Integer TvlGridCardsVerticalViewInfo::GetLineSpacing() {
  // Lines are spaced the way columns are in the other direction: the indent twice plus the
  // separator width.
  TvlGridCardViewOptionsView* O = GridView()->OptionsView();
  return 2 * O->CardIndent() + O->SeparatorWidth();
}

void TvlGridCardsVerticalViewInfo::PlaceCards() {
  const TRect C = ContentBounds();
  const Boolean Down = GridViewInfo()->CalculateDown();
  Integer X = C.Left, Y = C.Top, Line = 0, InLine = 0, LineHeight = 0, CountedInLine = 0;
  Boolean Counting = true;
  for (Integer I = 0;; ++I) {
    TvlGridCardViewInfo* Card = TakeCard(I);
    if (!Card) break;
    // Crossing the right edge starts a new line below the tallest card of the current one; a line
    // starting at or past the bottom stops placing.
    if (I > 0 && X + Card->Width() > C.Right) {
      InLine = 0;
      X = C.Left;
      Y += LineHeight + LineSpacing();
      LineHeight = 0;
      ++Line;
      CountedInLine = 0;
      if (Y >= Bounds().Bottom) break;
    }
    if (Down) {
      Columns()->Items(InLine)->SetRow(Line, Card);
      Card->MainCalculate(X, Y);
    }
    ++FPartVisibleCount;
    if (Counting) {
      // The first line always counts. If cards 1 and 2 of the second line fit and card 3 overruns,
      // FVisible drops by 2 and no later card is counted.
      if (Line > 0 && Y + Card->Height() > Bounds().Bottom) {
        // Only whole lines count: this line's cards counted so far are taken off.
        Counting = false;
        FVisible -= CountedInLine;
      } else {
        ++FVisible;
        ++CountedInLine;
      }
    }
    LineHeight = std::max(LineHeight, Card->Height());
    X += Card->Width() + ColumnSpacing();
    ++InLine;
  }
}

// --- Separators ---------------------------------------------------------------------------------

void TvlGridCardViewSeparatorsViewInfo::Create(TvlGridCardViewViewInfo* AGridViewInfo) {
  inherited::Create();
  FGridViewInfo = AGridViewInfo;
}

void TvlGridCardViewSeparatorsViewInfo::Destroy() { inherited::Destroy(); }

TvlGridCardsViewInfo* TvlGridCardViewSeparatorsViewInfo::CardsViewInfo() const {
  return FGridViewInfo->RecordsViewInfo();
}

TColor TvlGridCardViewSeparatorsViewInfo::Color() { return FGridViewInfo->GridView()->OptionsView()->SeparatorColor(); }
Integer TvlGridCardViewSeparatorsViewInfo::Width() { return FGridViewInfo->GridView()->OptionsView()->SeparatorWidth(); }

TRect TvlGridCardViewSeparatorsViewInfo::GetAreaBounds() {
  const Integer I = FGridViewInfo->GridView()->OptionsView()->CardIndent();
  const TRect R = FGridViewInfo->ClientBounds();
  // The client area inset by the card indent, without clamping.
  return TRect{R.Left + I, R.Top + I, R.Right - I, R.Bottom - I};
}

TRect TvlGridCardViewSeparatorsViewInfo::GetHitRect(Integer) { AbstractError(); }
Integer TvlGridCardViewSeparatorsViewInfo::GetHitRectCount() { AbstractError(); }
void TvlGridCardViewSeparatorsViewInfo::Calculate() { AbstractError(); }

TvlCustomGridHitTest* TvlGridCardViewSeparatorsViewInfo::GetHitTest(const TPoint& P) {
  TvlGridCardView* View = FGridViewInfo->GridView();
  // Separators are hit only while card sizing is allowed and the point is in the client area; the
  // first hit rect holding the point gives a new separator hit test that carries its index.
  if (!View->CanCardSizing() || !vlPointInRect(FGridViewInfo->ClientBounds(), P)) return nullptr;
  for (Integer I = 0; I < GetHitRectCount(); ++I)
    if (vlPointInRect(GetHitRect(I), P)) {
      auto* H = static_cast<TvlGridCardViewSeparatorHitTest*>(
          ClassOf<TvlGridCardViewSeparatorHitTest>()->Instance(P));
      H->SetGridView(View);
      H->SetViewInfo(nullptr);
      H->Separators = this;
      H->Index = I;
      return H;
    }
  return nullptr;
}

void TvlGridCardViewSeparatorsHorizontalViewInfo::Calculate() {
  FItems.clear();
  TvlGridCardsViewInfo* Cards = CardsViewInfo();
  const TRect Area = GetAreaBounds();
  const Integer Indent = GridViewInfo()->GridView()->OptionsView()->CardIndent();
  for (Integer I = 0; I < Cards->Columns()->Count(); ++I) {
    TvlGridCardViewColumn* C = Cards->Columns()->Items(I);
    if (C->RowCount() == 0) continue;
    // One vertical band per non-empty column, an indent right of its first card, over the area's
    // height: card right 200, indent 5 and width 2 give 205 to 207.
    const Integer X = C->Rows(0)->Bounds.Right + Indent;
    FItems.push_back(TRect{X, Area.Top, X + Width(), Area.Bottom});
  }
}

TRect TvlGridCardViewSeparatorsHorizontalViewInfo::GetHitRect(Integer AIndex) {
  const TRect& R = Items(AIndex);
  // Widened by 3 pixels on each side: 205 to 207 becomes 202 to 210.
  return TRect{R.Left - 3, R.Top, R.Right + 3, R.Bottom};
}

void TvlGridCardViewSeparatorsVerticalViewInfo::Calculate() {
  FItems.clear();
  TvlGridCardsViewInfo* Cards = CardsViewInfo();
  TvlGridCardViewColumns* Cols = Cards->Columns();
  // Lines are taken from the first column, which holds the first card of every line.
  if (Cols->Count() == 0 || Cols->Items(0)->RowCount() == 0) return;
  const TRect Area = GetAreaBounds();
  const Integer Indent = GridViewInfo()->GridView()->OptionsView()->CardIndent();
  // Bands reach at least to the first card's right edge, even past a narrower area.
  const Integer Right = std::max(Area.Right, Cols->Items(0)->Rows(0)->Bounds.Right);
  for (Integer Line = 0; Line < Cols->Items(0)->RowCount(); ++Line) {
    Integer Bottom = 0;
    for (Integer I = 0; I < Cols->Count(); ++I)
      if (Cols->Items(I)->RowCount() > Line) Bottom = std::max(Bottom, Cols->Items(I)->Rows(Line)->Bounds.Bottom);
    const Integer Y = Bottom + Indent;
    FItems.push_back(TRect{Area.Left, Y, Right, Y + Width()});
  }
}

Integer TvlGridCardViewSeparatorsVerticalViewInfo::GetHitRectCount() { return CardsViewInfo()->Columns()->Count(); }

TRect TvlGridCardViewSeparatorsVerticalViewInfo::GetHitRect(Integer AIndex) {
  TvlGridCardsViewInfo* Cards = CardsViewInfo();
  TvlGridCardViewColumn* C = Cards->Columns()->Items(AIndex);
  if (C->RowCount() == 0) return TRect{};
  const TRect Area = GetAreaBounds();
  // A 7-pixel band centred in the column spacing after the column's first card: right 200 with
  // spacing 15 gives X from 204 to 211.
  const Integer X = C->Rows(0)->Bounds.Right + (Cards->ColumnSpacing() - 7) / 2;
  return TRect{X, Area.Top, X + 7, Area.Bottom};
}

// --- The view's view info -----------------------------------------------------------------------

TvlGridCardView* TvlGridCardViewViewInfo::GridView() const {
  return static_cast<TvlGridCardView*>(inherited::GridView());
}

TvlGridCardsViewInfo* TvlGridCardViewViewInfo::RecordsViewInfo() const {
  return static_cast<TvlGridCardsViewInfo*>(inherited::RecordsViewInfo());
}

TvlGridCardViewSeparatorsViewInfoClass TvlGridCardViewViewInfo::GetSeparatorsViewInfoClass() {
  // The vertical direction lays cards along lines with horizontal separators; any other direction
  // uses columns.
  if (GridView()->LayoutDirection() == ldVertical) return ClassOf<TvlGridCardViewSeparatorsVerticalViewInfo>();
  return ClassOf<TvlGridCardViewSeparatorsHorizontalViewInfo>();
}

TClassOf<TvlCustomGridRecordsViewInfo> TvlGridCardViewViewInfo::GetRecordsViewInfoClass() {
  if (GridView()->LayoutDirection() == ldVertical) return ClassOf<TvlGridCardsVerticalViewInfo>();
  return ClassOf<TvlGridCardsHorizontalViewInfo>();
}

void TvlGridCardViewViewInfo::CreateViewInfos() {
  inherited::CreateViewInfos();
  // Created after the base's view infos, and freed before them in DestroyViewInfos.
  FSeparatorsViewInfo =
      CreateFrom(GetSeparatorsViewInfoClass(), &TvlGridCardViewSeparatorsViewInfo::Create, this);
}

void TvlGridCardViewViewInfo::DestroyViewInfos(Boolean AIsRecreating) {
  FreeAndNil(FSeparatorsViewInfo);
  inherited::DestroyViewInfos(AIsRecreating);
}

void TvlGridCardViewViewInfo::Calculate() {
  // A new direction brings records and separators of its own kind.
  if (!RecordsViewInfo() || RecordsViewInfo()->ClassType() != GetRecordsViewInfoClass().Class() ||
      !FSeparatorsViewInfo || FSeparatorsViewInfo->ClassType() != GetSeparatorsViewInfoClass().Class())
    RecreateViewInfos();
  // The filter bar is calculated before the client bounds are worked out.
  if (TvlCustomGridPartViewInfo* Filter = FilterViewInfo()) Filter->MainCalculate();
  TRect Client{};
  CalculateClientBounds(Client);
  SetClientBounds(Client);
  // The base calculates the records first, since the separators read card bounds from the columns
  // grid.
  inherited::Calculate();
  FSeparatorsViewInfo->Calculate();
}

void TvlGridCardViewViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible) {
  inherited::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

TvlCustomGridHitTest* TvlGridCardViewViewInfo::GetContentHitTest(const TPoint& APos) {
  // Separators are tested before the content, so a separator hit rect takes precedence over a card
  // under it.
  if (FSeparatorsViewInfo)
    if (TvlCustomGridHitTest* H = FSeparatorsViewInfo->GetHitTest(APos)) return H;
  return inherited::GetContentHitTest(APos);
}

TRect TvlGridCardViewViewInfo::GetScrollableAreaBoundsForEdit() {
  TRect R = inherited::GetScrollableAreaBoundsForEdit();
  if (TvlCustomGridRecord* Focused = Controller()->FocusedRecord())
    if (auto* Card = dynamic_cast<TvlGridCardViewInfo*>(Focused->ViewInfo()))
      R = CardIntersect(R, Card->ScrollableAreaBounds());
  return R;
}

Integer TvlGridCardViewViewInfo::GetDefaultGridModeBufferCount() {
  TvlGridCardsViewInfo* Cards = RecordsViewInfo();
  // With no known card size, 0 is returned and an update is posted for later.
  if (!Cards || Cards->CardWidth() == 0 || Cards->CardHeight() <= 0) {
    Controller()->PostGridModeBufferCountUpdate();
    return 0;
  }
  auto DivUp = [](Integer A, Integer B) { return B <= 0 ? 0 : A / B + (A % B != 0 ? 1 : 0); };
  // Cards that fit the screen, rounded up each way, plus 2: 1920 by 1080 with column width 250 and
  // row height 200 give 8 * 6 + 2 = 50.
  return DivUp(Screen->Width(), Cards->ColumnWidth()) * DivUp(Screen->Height(), Cards->RowHeight()) + 2;
}

void TvlGridCardViewViewInfo::BeforeCalculating() {
  inherited::BeforeCalculating();
  // Internal passes are ignored; a real pass that changes the card height posts a buffer count
  // update, except after the first calculation, whose previous height is -1.
  if (!IsInternalUse() && RecordsViewInfo()) FPrevCardHeight = RecordsViewInfo()->CardHeight();
}

void TvlGridCardViewViewInfo::AfterCalculating() {
  inherited::AfterCalculating();
  if (!IsInternalUse() && RecordsViewInfo() && FPrevCardHeight != RecordsViewInfo()->CardHeight() &&
      FPrevCardHeight != -1)
    Controller()->PostGridModeBufferCountUpdate();
}

// --- Painters -----------------------------------------------------------------------------------

void TvlGridCardViewPainter::DrawSeparators() {
  auto* VI = static_cast<TvlGridCardViewViewInfo*>(ViewInfo());
  TvlGridCardViewSeparatorsViewInfo* S = VI->SeparatorsViewInfo();
  if (!S) return;
  const TColor Color = S->Color();
  for (Integer I = 0; I < S->Count(); ++I) {
    // Each band is excluded from the background, so the later background fill leaves it alone.
    Canvas()->FillRect(S->Items(I), Color);
    ExcludeFromBackground(S->Items(I));
  }
}

// The records area: the separators are filled, every card fills its frame,
// rows and the rest of its content, and the background fills what they
// leave in one colour. A background bitmap or a transparent card (its
// bitmap drawn as it is) leaves the area to the white clear.
Integer TvlGridCardViewPainter::GetOpaqueRects(TRect* ARects, Integer ACapacity) {
  auto* VI = static_cast<TvlGridCardViewViewInfo*>(ViewInfo());
  // 0 means no rectangle is promised opaque.
  if (!VI || ACapacity <= 0 || VI->BackgroundBitmap()) return 0;
  const TColor Background = VI->BackgroundColor();
  if (Background == clNone || Background == clDefault) return 0;
  TvlGridCardsViewInfo* Cards = VI->RecordsViewInfo();
  if (!Cards) return 0;
  for (Integer I = 0; I < Cards->Count(); ++I) {
    TvlGridCardViewInfo* Card = Cards->Cards(I);
    // A transparent card lets what is behind it show, so nothing is promised.
    if (Card && Card->Calculated() && Card->Transparent()) return 0;
  }
  const TRect Client = VI->ClientBounds();
  TRect R;
  // The one rectangle is the records area within the client area; when they do not overlap, 0 is
  // returned.
  if (!win::IntersectRect(&R, &Cards->Bounds(), &Client)) return 0;
  ARects[0] = R;
  return 1;
}

void TvlGridCardViewPainter::DrawBackground() {
  // Separators go first, so their exclusion is in place before the base fills the background.
  DrawSeparators();
  inherited::DrawBackground();
}

void TvlGridCardViewPainter::PaintContent() {
  // The filter bar is drawn before the rest of the content.
  DrawFilterBar();
  inherited::PaintContent();
}

void TvlGridCardPainter::Destroy() {
  // Frees a clip region still held if DrawDesignSelection did not take it back.
  FreeAndNil(FClipRegion);
  inherited::Destroy();
}

TvlGridCardViewInfo* TvlGridCardPainter::CardViewInfo() const {
  return static_cast<TvlGridCardViewInfo*>(ViewInfo());
}

void TvlGridCardPainter::BeforePaint() {
  // The canvas clip is saved and narrowed to the card; DrawDesignSelection puts it back, so the
  // two run as a pair.
  FClipRegion = Canvas()->GetClipRegion();
  Canvas()->IntersectClipRect(CardViewInfo()->Bounds);
  inherited::BeforePaint();
}

void TvlGridCardPainter::DrawBackground() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  const TRect Rest = Card->RestSpaceBounds();
  // Nothing to fill when the rest space is empty.
  if (vlIsRectEmpty(Rest)) return;
  if (Card->Transparent())
    inherited::DrawBackground();
  else
    Canvas()->FillRect(Rest, Card->Params.Color);
}

void TvlGridCardPainter::DrawBorders() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  TvlViewParams P{};
  Card->GetCardBorderViewParams(P);
  const TRect B = Card->Bounds;
  const Integer W = Card->CardBorderWidth();
  if (W <= 0) return;
  // Top and bottom bands span the full width and the side bands fit between them, so corners are
  // drawn once: bounds 0 to 100 by 0 to 60 with width 2 give sides from 2 to 58. A bitmap in the
  // params fills in place of the colour.
  const TRect Bands[] = {TRect{B.Left, B.Top, B.Right, B.Top + W}, TRect{B.Left, B.Top + W, B.Left + W, B.Bottom - W},
                         TRect{B.Right - W, B.Top + W, B.Right, B.Bottom - W},
                         TRect{B.Left, B.Bottom - W, B.Right, B.Bottom}};
  for (const TRect& R : Bands) {
    if (P.Bitmap)
      Canvas()->FillRect(R, P.Bitmap);
    else
      Canvas()->FillRect(R, P.Color);
  }
}

void TvlGridCardPainter::DrawScrollButtons() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  // Each of the two buttons paints only when calculated, visible and not empty.
  for (TvlCustomGridViewCellViewInfo* B :
       {static_cast<TvlCustomGridViewCellViewInfo*>(Card->ScrollButtonUp()),
        static_cast<TvlCustomGridViewCellViewInfo*>(Card->ScrollButtonDown())})
    if (B->Calculated() && B->Visible() && !vlIsRectEmpty(B->Bounds)) B->Paint(Canvas());
}

void TvlGridCardPainter::DrawLayerSeparators() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  const TColor Color = Card->GetLayerSeparatorColor();
  for (Integer I = 0; I < Card->Layout()->SeparatorCount(); ++I)
    Canvas()->FillRect(Card->Layout()->GetSeparatorBounds(I), Color);
}

void TvlGridCardPainter::DrawRows() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  TvlCanvas* C = Canvas();
  const TRect Content = Card->ContentBounds();
  C->SaveClipRegion();
  // The clip region is restored by the Finally even if a row's paint throws.
  Finally Restore([&] { C->RestoreClipRegion(); });
  C->IntersectClipRect(Card->ScrollableAreaBounds());
  TvlRegion* Rest = New<TvlRegion>(Content);
  Finally FreeRest([&] { Free(Rest); });
  // What the rows and separators cover is taken out of the content: rows
  // stacked one under another in a column are taken out as one rectangle.
  TRect Waiting{};
  auto TakeOut = [&](const TRect& R) {
    // A rectangle continues the waiting one when both share left and right and it starts at the
    // waiting bottom: rows 0 to 20 and 20 to 40 at the same x become one 0 to 40 rectangle.
    if (Waiting.Left < Waiting.Right && Waiting.Top < Waiting.Bottom && R.Left == Waiting.Left &&
        R.Right == Waiting.Right && R.Top == Waiting.Bottom && R.Top < R.Bottom) {
      Waiting.Bottom = R.Bottom;
      return;
    }
    // A rectangle that does not continue the run subtracts the waiting one from Rest and starts a
    // new run.
    if (Waiting.Left < Waiting.Right && Waiting.Top < Waiting.Bottom)
      Rest->Combine(New<TvlRegion>(Waiting), roSubtract);
    Waiting = R;
  };
  TvlGridCardRowLayout* Layout = Card->Layout();
  // Rows above TopRowIndex are scrolled out; rows not even partly visible are skipped and cover
  // nothing.
  for (Integer I = Card->TopRowIndex(); I < Layout->GetRowCount(); ++I) {
    TvlGridCardRowViewInfo* Row = Layout->RowViewInfo(I);
    if (!Row || !Row->PartVisible()) continue;
    Row->Paint(C);
    TakeOut(Row->Bounds);
  }
  for (Integer I = 0; I < Layout->SeparatorCount(); ++I) TakeOut(Layout->GetSeparatorBounds(I));
  // An empty rectangle flushes the last waiting run.
  TakeOut(TRect{});
  // Clipping to Rest makes the fill below touch only content that rows and separators left
  // uncovered.
  C->SetClipRegion(Rest, roIntersect);
  // Rest is nulled so FreeRest, which reads it by reference, frees nothing after the region has
  // gone to the canvas.
  Rest = nullptr;
  // Only a transparent card with a bitmap fills from that bitmap; every other card fills with its
  // colour.
  if (Card->Transparent() && Card->BackgroundBitmap())
    C->FillRect(Content, Card->BackgroundBitmap());
  else
    C->FillRect(Content, Card->Params.Color);
}

void TvlGridCardPainter::DoPaint() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  // These steps draw under the card-wide clip set in BeforePaint; DrawRows narrows the clip itself
  // and restores it.
  DrawBorders();
  DrawScrollButtons();
  if (Card->HasLayerSeparators()) DrawLayerSeparators();
  DrawRows();
}

void TvlGridCardPainter::DrawDesignSelection() {
  TvlGridCardViewInfo* Card = CardViewInfo();
  // The expand button is painted here, before the base's design selection, and only when visible,
  // calculated and not empty.
  if (TvlGridCardExpandButtonViewInfo* B = Card->ExpandButtonViewInfo();
      B && B->Visible() && B->Calculated() && !vlIsRectEmpty(B->Bounds))
    B->Paint(Canvas());
  inherited::DrawDesignSelection();
  // Puts back the region saved in BeforePaint and clears the field, so Destroy finds nothing to
  // free.
  Canvas()->SetClipRegion(FClipRegion, roSet);
  FClipRegion = nullptr;
}
