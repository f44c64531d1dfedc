/*
 * Lays out, hit-tests, handles clicks on and paints the rows inside a card of a card grid view.
 * Each row view info finds its row by index in the view's visible rows and owns a caption cell and
 * a data cell; the class of each cell comes from virtual hooks that the data, caption and category
 * row kinds override. A caption cell may also own a filter drop-down button. A recalculation
 * clears the cached height and visibility flags, RowHeight fills the height lazily, and Calculate
 * splits the row's width into a leading area (indent and expand button), the caption and the data,
 * with the cells asking the row back for their widths. Painters draw the indent, expand button,
 * borders and then both cells, and also draw the card's scroll and expand buttons.
 */
#include "lib/grid/card/vlGridCardRowCells.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/card/vlGridCardHitTests.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/card/vlGridCardViewRows.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

namespace {

// The common part of two rectangles (empty when they do not meet).
TRect CardCellIntersect(const TRect& A, const TRect& B) {
  // Takes the larger left/top and the smaller right/bottom. Rectangles that miss each other give a
  // reversed edge, which is clamped to a zero size: A=(0,0,10,10) and B=(20,0,30,10) give Left 20,
  // Right 10, which becomes Right 20, so the width is 0.
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return R;
}

}  // namespace

CL_IMPLEMENT_CLASS(TvlGridCardRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardCaptionRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardCategoryRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardRowCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardRowCaptionViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardRowDataViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardDataRowDataViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardCaptionRowCaptionViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardCaptionRowDataViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardRowFilterButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridCardRowPainter)
CL_IMPLEMENT_CLASS(TvlGridCardRowCaptionPainter)
CL_IMPLEMENT_CLASS(TvlGridCardRowFilterButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridCardScrollButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridCardExpandButtonPainter)

namespace {

// The expand area in front of a row with an expand button.
Integer CardRowExpandAreaWidth(TvlCustomLookAndFeelPainterClass APainter) { return APainter->ExpandButtonSize() + 6; }

// Clamps to at least one line, so a position that reports zero or a negative line count still
// gives every height that is multiplied by it at least one line.
Integer CardRowLineCount(TvlGridCardViewRow* ARow) { return std::max(1, ARow->Position()->LineCount()); }

}  // namespace

// --- Row view info ------------------------------------------------------------------------------

void TvlGridCardRowViewInfo::Create(TvlGridCardViewInfo* ACardViewInfo, Integer AIndex) {
  // FIndex is set before the cells are made because each cell's Create calls Row(), which looks
  // the row up by FIndex.
  inherited::Create(ACardViewInfo->GridViewInfo());
  FCardViewInfo = ACardViewInfo;
  FIndex = AIndex;
  // The cell classes come from the virtual hooks, so each row kind decides which caption and data
  // cell types it gets.
  FCaptionViewInfo = static_cast<TvlGridCardRowCaptionViewInfo*>(
      CreateFrom(GetCaptionViewInfoClass(), &TvlGridCardRowCaptionViewInfo::Create, this));
  FDataViewInfo = static_cast<TvlGridCardRowDataViewInfo*>(
      CreateFrom(GetDataViewInfoClass(), &TvlGridCardRowDataViewInfo::Create, this));
}

// Returns true only if this view info still fits the current state of its row. The visible row at
// FIndex must exist and must still map to this class. Both cells must still point at that row.
// Whether a filter button exists must match the row's current filterability, which was fixed when
// the caption cell was made. No cell may be clicked, busy or editing, and the row itself must be
// quiet.
Boolean TvlGridCardRowViewInfo::CanShowRecord() {
  TvlGridCardViewRow* R = Row();
  // Row() is looked up again by index each time, so a reordering of the visible rows shows up here
  // as a class or item mismatch.
  if (!R || ClassType() != FCardViewInfo->GetRowViewInfoClass(R)) return false;
  if (FCaptionViewInfo->Item() != R || FDataViewInfo->Item() != R) return false;
  if (FCaptionViewInfo->HasFilterButton() != R->CanFilter(true)) return false;
  // A filter button that is hot or pressed keeps the row from being reused.
  if (TvlGridCardRowFilterButtonViewInfo* B = FCaptionViewInfo->FilterButtonViewInfo(); B && !B->IsQuiet())
    return false;
  TvlCustomGridCellViewInfo* Clicked = CardView()->Controller()->ClickedCellViewInfo();
  for (TvlGridCardRowCellViewInfo* Cell :
       {static_cast<TvlGridCardRowCellViewInfo*>(FCaptionViewInfo), static_cast<TvlGridCardRowCellViewInfo*>(FDataViewInfo)})
    if (Cell == Clicked || !Cell->IsQuiet() || Cell->Editing()) return false;
  return IsQuiet();
}

// Drops every cached size and placement, in the row and in both cells, so the next layout measures
// everything again for the new record. The filter button only forgets its calculation; it keeps
// its state.
void TvlGridCardRowViewInfo::RecordChanged() {
  ForgetCalculation();
  FHeight = 0;
  FRowWidth = 0;
  FPartVisible = false;
  FFullyVisible = false;
  FPlaced = false;
  FCaptionViewInfo->RecordChanged();
  FDataViewInfo->RecordChanged();
  if (TvlGridCardRowFilterButtonViewInfo* B = FCaptionViewInfo->FilterButtonViewInfo()) B->ForgetCalculation();
}

void TvlGridCardRowViewInfo::Destroy() {
  FreeAndNil(FDataViewInfo);
  FreeAndNil(FCaptionViewInfo);
  inherited::Destroy();
}

TClassOf<TvlGridCardRowCaptionViewInfo> TvlGridCardRowViewInfo::GetCaptionViewInfoClass() {
  return ClassOf<TvlGridCardRowCaptionViewInfo>();
}

TClassOf<TvlGridCardRowDataViewInfo> TvlGridCardRowViewInfo::GetDataViewInfoClass() {
  return ClassOf<TvlGridCardRowDataViewInfo>();
}

// The row is fetched from the view's visible rows by position, not held as a pointer.
TvlGridCardViewRow* TvlGridCardRowViewInfo::Row() const { return FCardViewInfo->GridView()->VisibleRows(FIndex); }
TvlGridCard* TvlGridCardRowViewInfo::GridRecord() const { return FCardViewInfo->GridRecord(); }
TvlGridCardView* TvlGridCardRowViewInfo::CardView() const { return FCardViewInfo->GridView(); }

// Unlike RecordChanged, this keeps FRowWidth and FPlaced. Only the height and the visibility flags
// are reset, so RowHeight measures again.
void TvlGridCardRowViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  FCaptionViewInfo->BeforeRecalculation();
  FDataViewInfo->BeforeRecalculation();
  FPartVisible = false;
  FFullyVisible = false;
  FHeight = 0;
}

// FHeight acts as the cache, and 0 means not yet measured. A row whose measured height is really 0
// is therefore measured again on each call.
Integer TvlGridCardRowViewInfo::RowHeight() {
  if (FHeight == 0) FHeight = DoCalculateRowHeight();
  return FHeight;
}

// Heights shared across cards take priority when the cards view info asks for them and holds an
// entry for this index. In that case AdjustHeight is not applied, so expand buttons and the
// category separator do not change the shared value.
Integer TvlGridCardRowViewInfo::DoCalculateRowHeight() {
  if (TvlGridCardsViewInfo* Cards = FCardViewInfo->CardsViewInfo())
    if (Cards->UseCardRowHeights() && FIndex < Integer(Cards->CardRowHeights.size()))
      return Cards->CardRowHeights[size_t(FIndex)];
  // The row is as tall as its taller visible cell, and 0 if neither cell is visible, before the
  // button minimums are applied.
  Integer Result = 0;
  if (FCaptionViewInfo->Visible()) Result = FCaptionViewInfo->CalculateHeight();
  if (FDataViewInfo->Visible()) Result = std::max(Result, FDataViewInfo->CalculateHeight());
  AdjustHeight(Result);
  return Result;
}

void TvlGridCardRowViewInfo::AdjustHeight(Integer& AHeight) {
  TvlGridCardViewRow* R = Row();
  // Both buttons only raise the height to their own size; they never add to it.
  if (R->HasCardExpandButton()) AHeight = std::max(AHeight, FCardViewInfo->GetExpandButtonSize());
  if (HasExpandButton()) AHeight = std::max(AHeight, CardRowExpandAreaWidth(LookAndFeelPainter()));
}

// Estimates a row's height from its options and styles alone, without a view info. It takes the
// caption text height and the data cell height per line, times the row's line count. For example,
// a font height of 13 and a TextOffset of 2 give 17 per line, so 34 for two lines. The larger of
// caption and data wins, then the expand button minimums apply.
Integer TvlGridCardRowViewInfo::GetDefaultHeight(TvlGridCardView* AView, TvlGridCardViewRow* ARow,
                                                 TvlCanvas* ACanvas) {
  TvlCustomGridViewInfo* VI = AView->ViewInfo();
  const Integer Lines = CardRowLineCount(ARow);
  Integer Result = 0;
  if (ARow->Options()->ShowCaption()) {
    TvlViewParams P{};
    AView->Styles()->GetDataCellContentParams(nullptr, ARow, P);
    Result = (VI->GetFontHeight(P.Font) + 2 * TvlCustomGridCellViewInfo::TextOffset) * Lines;
  }
  if (ARow->Options()->ShowData()) {
    TvlViewParams P{};
    ARow->Styles()->GetContentParams(nullptr, P);
    Result = std::max(Result, ARow->CalculateDefaultCellHeight(ACanvas, P.Font) * Lines);
  }
  TvlCustomLookAndFeelPainterClass Painter = AView->LookAndFeelPainter();
  if (ARow->HasCardExpandButton()) Result = std::max(Result, Painter->GroupExpandButtonSize());
  if (ARow->HasExpandButton()) Result = std::max(Result, CardRowExpandAreaWidth(Painter));
  // Only a category row that is not the first visible row and takes a whole line gets room for the
  // separator above it.
  if (ARow->Kind() == rkCategory && ARow->Position()->VisibleRowIndex() != 0 && ARow->Position()->IsWholeLine())
    Result += AView->OptionsView()->CategorySeparatorWidth();
  return Result;
}

Integer TvlGridCardRowViewInfo::RequestedWidth() {
  // A simple layout gives every row the layout's width; otherwise the row's own position decides
  // it.
  if (FCardViewInfo->Layout() && FCardViewInfo->Layout()->Simple()) return FCardViewInfo->LayoutWidth();
  return Row()->Position()->Width();
}

Boolean TvlGridCardRowViewInfo::HasExpandButton() { return Row()->HasExpandButton(); }
Boolean TvlGridCardRowViewInfo::HasIndent() { return FCardViewInfo->HasIndent(this); }
Integer TvlGridCardRowViewInfo::GetIndentWidth() { return CardView()->OptionsView()->CategoryIndent(); }

// The space before the caption: the category indent plus, when the row has an expand button, the
// button size plus 6.
Integer TvlGridCardRowViewInfo::LeadingWidth() {
  Integer Result = 0;
  if (HasIndent()) Result += GetIndentWidth();
  if (HasExpandButton()) Result += CardRowExpandAreaWidth(LookAndFeelPainter());
  return Result;
}

void TvlGridCardRowViewInfo::GetIndentViewParams(TvlViewParams& AParams) {
  TvlGridCardViewRow* Category = Row()->CategoryRow();
  CardView()->Styles()->GetDataCellContentParams(GridRecord(), Category ? Category : Row(), AParams);
}

Integer TvlGridCardRowViewInfo::CalculateHeaderWidth() {
  return LeadingWidth() + FCaptionViewInfo->RealWidth() + 2;
}

// A non-zero CaptionWidth option fixes the header width for all rows. Otherwise it is the leading
// area plus the caption text's real width plus 2.
Integer TvlGridCardRowViewInfo::HeaderWidth() {
  const Integer Fixed = CardView()->OptionsView()->CaptionWidth();
  return Fixed != 0 ? Fixed : CalculateHeaderWidth();
}

Boolean TvlGridCardRowViewInfo::HasLimitedHeaderSpace() {
  TvlGridCardViewRowOptions* O = Row()->Options();
  return O->ShowCaption() && O->ShowData();
}

// The data cell gets what is left of FRowWidth after the header, but never more than the width
// after the leading area. With no caption it takes the whole content width. Example: FRowWidth
// 200, leading 16 and header 80 give min(184, 120) = 120, and CalculateCaptionWidth then gives 200
// - 16 - 120 = 64.
Integer TvlGridCardRowViewInfo::CalculateDataWidth() {
  if (!FDataViewInfo->Visible()) return 0;
  const Integer Content = std::max(0, FRowWidth - LeadingWidth());
  if (!FCaptionViewInfo->Visible()) return Content;
  // A layout may dictate the header width; -1, from the layout or when there is no layout, falls
  // back to HeaderWidth.
  Integer Header = FCardViewInfo->Layout() ? FCardViewInfo->Layout()->GetHeaderWidth(this) : -1;
  if (Header == -1) Header = HeaderWidth();
  return std::min(Content, std::max(0, FRowWidth - Header));
}

Integer TvlGridCardRowViewInfo::CalculateCaptionWidth() {
  return std::max(0, FRowWidth - LeadingWidth() - CalculateDataWidth());
}

TRect TvlGridCardRowViewInfo::CalculateContentBounds() {
  TRect R = inherited::CalculateContentBounds();
  // Content starts after the leading area, but never beyond the right edge.
  R.Left = std::min(R.Right, R.Left + LeadingWidth());
  return R;
}

TRect TvlGridCardRowViewInfo::IndentBounds() {
  if (!HasIndent()) return TRect{};
  TRect R = Bounds;
  R.Right = std::min(R.Right, R.Left + GetIndentWidth());
  return R;
}

TRect TvlGridCardRowViewInfo::ExpandButtonAreaBounds() {
  if (!HasExpandButton()) return TRect{};
  const TRect C = ContentBounds();
  // The expand area sits just left of the content bounds, inside the leading area, and spans the
  // full content height.
  return TRect{C.Left - CardRowExpandAreaWidth(LookAndFeelPainter()), C.Top, C.Left, C.Bottom};
}

TRect TvlGridCardRowViewInfo::ExpandButtonBounds() {
  const TRect A = ExpandButtonAreaBounds();
  if (vlIsRectEmpty(A)) return TRect{};
  const Integer Size = LookAndFeelPainter()->ExpandButtonSize();
  // Centres the button in its area. A 15-wide, 20-high area with a button size of 9 gives offsets
  // of 3 and 5, since integer division rounds (20-9)/2 down.
  const Integer L = A.Left + (A.Width() - Size) / 2;
  const Integer T = A.Top + (A.Height() - Size) / 2;
  return TRect{L, T, L + Size, T + Size};
}

Boolean TvlGridCardRowViewInfo::Expanded() { return Row()->Expanded(); }
void TvlGridCardRowViewInfo::SetExpanded(Boolean Value) { Row()->SetExpanded(Value); }

Boolean TvlGridCardRowViewInfo::Hidden() {
  // A row counts as hidden when there is no layout or the layout has no index for it.
  return !FCardViewInfo->Layout() || FCardViewInfo->Layout()->GetRowIndex(Row()) < 0;
}

void TvlGridCardRowViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  // A negative AHeight keeps the cached height; a value of zero or more overrides it.
  if (AHeight >= 0) FHeight = AHeight;
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The content bounds are reset because they depend on the new bounds and on LeadingWidth, which
  // can change between layouts.
  ResetContentBounds();
  const TRect C = ContentBounds();
  // The caption takes the left part of the content and the data cell the rest. When the caption is
  // hidden, the data cell starts at the content's left edge.
  const Integer CaptionWidth = FCaptionViewInfo->Visible() ? CalculateCaptionWidth() : 0;
  if (FCaptionViewInfo->Visible()) FCaptionViewInfo->Calculate(C.Left, C.Top, CaptionWidth, C.Height());
  if (FDataViewInfo->Visible())
    FDataViewInfo->Calculate(C.Left + CaptionWidth, C.Top, std::max(0, C.Width() - CaptionWidth), C.Height());
}

// Tests the indent first, then the expand area, then the caption (its filter button first) and
// then the data cell. The first match wins, and nullptr means the point hits none of them.
TvlCustomGridHitTest* TvlGridCardRowViewInfo::GetHitTest(const TPoint& P) {
  // Fills in the view, record and row on record-cell hit tests, so the indent and expand hit tests
  // carry the same context as cell hit tests.
  auto Record = [&](TvlCustomGridHitTest* H) {
    if (auto* R = dynamic_cast<TvlGridRecordCellHitTest*>(H)) {
      R->SetGridView(CardView());
      R->SetGridRecord(GridRecord());
      R->Item = Row();
    }
    return H;
  };
  if (HasIndent() && vlPointInRect(IndentBounds(), P)) {
    TvlCustomGridHitTest* H = ClassOf<TvlGridCardRowIndentHitTest>()->Instance(P);
    // The indent hit test is bound to the card's view info, not to this row.
    H->SetViewInfo(FCardViewInfo);
    return Record(H);
  }
  if (HasExpandButton() && vlPointInRect(ExpandButtonAreaBounds(), P)) {
    TvlCustomGridHitTest* H = ClassOf<TvlGridCardRowExpandButtonHitTest>()->Instance(P);
    H->SetViewInfo(this);
    return Record(H);
  }
  if (FCaptionViewInfo->Visible())
    if (TvlCustomGridHitTest* H = FCaptionViewInfo->GetHitTest(P)) return H;
  if (FDataViewInfo->Visible())
    if (TvlCustomGridHitTest* H = FDataViewInfo->GetHitTest(P)) return H;
  return nullptr;
}

TvlCustomGridCellPainterClass TvlGridCardRowViewInfo::GetPainterClass() { return ClassOf<TvlGridCardRowPainter>(); }

Boolean TvlGridCardRowViewInfo::GetIsDesignSelected() { return false; }

Boolean TvlGridCardRowViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  Boolean Result = inherited::MouseDown(AHitTest, AButton, AShift);
  // Only an unhandled left click whose hit-test code is 152 goes on to the card-level click and
  // expansion.
  if (Result || AButton != mbLeft || !AHitTest || AHitTest->HitTestCode() != 152) return Result;
  TvlGridCardView* View = CardView();
  TDispatchHold Hold(View);  // the focusing and the expansion's events may free the view
  // The row is read before the click, so the expansion is applied to the row that was under the
  // mouse.
  TvlGridCardViewRow* R = Row();
  Result = FCardViewInfo->Click(AHitTest, AButton, AShift);
  if (View->IsDestroying()) return Result;
  // In design mode the row is toggled even when the card click was not handled.
  if (Result || View->ComponentState().Contains(csDesigning)) {
    R->SetExpanded(!R->Expanded());
    if (View->IsDestroying()) return Result;
    View->Controller()->MakeFocusedRecordVisible();
  }
  return Result;
}

// --- Row kinds ----------------------------------------------------------------------------------

TClassOf<TvlGridCardRowDataViewInfo> TvlGridCardDataRowViewInfo::GetDataViewInfoClass() {
  return ClassOf<TvlGridCardDataRowDataViewInfo>();
}

TClassOf<TvlGridCardRowCaptionViewInfo> TvlGridCardCaptionRowViewInfo::GetCaptionViewInfoClass() {
  return ClassOf<TvlGridCardCaptionRowCaptionViewInfo>();
}

TClassOf<TvlGridCardRowDataViewInfo> TvlGridCardCaptionRowViewInfo::GetDataViewInfoClass() {
  return ClassOf<TvlGridCardCaptionRowDataViewInfo>();
}

Boolean TvlGridCardCategoryRowViewInfo::HasCategorySeparator() { return CardViewInfo()->HasCategorySeparator(this); }

// The separator width is added on top of the height, because the separator is drawn as a top
// border inside the row's bounds.
void TvlGridCardCategoryRowViewInfo::AdjustHeight(Integer& AHeight) {
  inherited::AdjustHeight(AHeight);
  if (HasCategorySeparator()) AHeight += CardView()->OptionsView()->CategorySeparatorWidth();
}

TColor TvlGridCardCategoryRowViewInfo::GetCategorySeparatorColor() {
  TvlViewParams P{};
  CardView()->Styles()->GetViewParams(vsCategorySeparator, GridRecord(), nullptr, P);
  return P.Color;
}

TvlBorders TvlGridCardCategoryRowViewInfo::GetBorders() {
  // Only the top border is drawn, and only when the separator has a positive width. A zero width
  // leaves no borders at all.
  if (HasCategorySeparator() && CardView()->OptionsView()->CategorySeparatorWidth() > 0) return TvlBorders{bTop};
  return TvlBorders();
}

Integer TvlGridCardCategoryRowViewInfo::GetBorderWidth(TvlBorder ASide) {
  return ASide == bTop ? CardView()->OptionsView()->CategorySeparatorWidth() : 0;
}

TColor TvlGridCardCategoryRowViewInfo::GetBorderColor(TvlBorder) { return GetCategorySeparatorColor(); }

TvlCustomGridHitTest* TvlGridCardCategoryRowViewInfo::GetHitTest(const TPoint& P) {
  // A click on the separator stripe counts as a click on the row's caption cell.
  if (Borders().Contains(bTop) && vlPointInRect(GetBorderBounds(bTop), P)) {
    TvlCustomGridHitTest* H = ClassOf<TvlGridCardRowCellHitTest>()->Instance(P);
    H->SetViewInfo(CaptionViewInfo());
    auto* R = static_cast<TvlGridCardRowCellHitTest*>(H);
    R->SetGridView(CardView());
    R->SetGridRecord(GridRecord());
    R->Item = Row();
    return H;
  }
  return inherited::GetHitTest(P);
}

// --- Cells --------------------------------------------------------------------------------------

void TvlGridCardRowCellViewInfo::Create(TvlGridCardRowViewInfo* ARowViewInfo) {
  // FRowViewInfo is set before the inherited Create, because the accessors below go through it.
  FRowViewInfo = ARowViewInfo;
  inherited::Create(ARowViewInfo->CardViewInfo(), ARowViewInfo->Row());
}

TvlGridCardViewInfo* TvlGridCardRowCellViewInfo::CardViewInfo() const { return FRowViewInfo->CardViewInfo(); }
TvlGridCardView* TvlGridCardRowCellViewInfo::CardView() const { return FRowViewInfo->CardView(); }
TvlGridCardViewRow* TvlGridCardRowCellViewInfo::Row() const { return static_cast<TvlGridCardViewRow*>(Item()); }
Integer TvlGridCardRowCellViewInfo::LineCount() const { return CardRowLineCount(Row()); }

// An empty inherited rectangle means the whole scrollable area of the card. Otherwise the cell is
// clipped to that area, so the part that is scrolled out is not treated as visible.
TRect TvlGridCardRowCellViewInfo::GetVisibleBounds() {
  TRect R = inherited::GetVisibleBounds();
  const TRect Area = CardViewInfo()->ScrollableAreaBounds();
  if (vlIsRectEmpty(R)) return Area;
  return CardCellIntersect(R, Area);
}

// Text wrapping by auto height only applies to single-line rows. Rows that span several lines get
// multi-line painting through CalculateMultiLinePainting instead.
Boolean TvlGridCardRowCellViewInfo::GetMultiLine() { return LineCount() == 1 && IsAutoHeightCell(); }

Boolean TvlGridCardRowCellViewInfo::CalculateMultiLinePainting() { return MultiLine || LineCount() > 1; }

void TvlGridCardRowCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest)) H->SetGridRecord(GridRecord());
}

// A double-click that the inherited handler accepted toggles an expandable row when the view's
// ExpandRowOnDblClick option is on, then scrolls the focused record into view.
Boolean TvlGridCardRowCellViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                              TShiftState AShift) {
  TvlGridCardView* View = CardView();
  TDispatchHold Hold(View);  // handlers of the click may free the view
  TvlGridCardViewRow* R = Row();
  const Boolean Result = inherited::MouseDown(AHitTest, AButton, AShift);
  if (View->IsDestroying() || AButton != mbLeft) return Result;
  if (AShift.Contains(ssDouble) && Result && R->CanExpand() && View->OptionsBehavior()->ExpandRowOnDblClick()) {
    R->SetExpanded(!R->Expanded());
    if (!View->IsDestroying()) View->Controller()->MakeFocusedRecordVisible();
  }
  return Result;
}

// Caption

void TvlGridCardRowCaptionViewInfo::Create(TvlGridCardRowViewInfo* ARowViewInfo) {
  inherited::Create(ARowViewInfo);
  // Whether the button exists is fixed here. CanShowRecord later compares it with the row's
  // current filterability to detect a change.
  if (Row()->CanFilter(true)) FFilterButtonViewInfo = New<TvlGridCardRowFilterButtonViewInfo>(this);
}

void TvlGridCardRowCaptionViewInfo::Destroy() {
  FreeAndNil(FFilterButtonViewInfo);
  inherited::Destroy();
}

Boolean TvlGridCardRowCaptionViewInfo::GetVisible() { return Row()->Options()->ShowCaption(); }
TAlignment TvlGridCardRowCaptionViewInfo::GetAlignmentHorz() { return Row()->CaptionAlignmentHorz(); }
TvlAlignmentVert TvlGridCardRowCaptionViewInfo::GetAlignmentVert() { return Row()->CaptionAlignmentVert(); }
Boolean TvlGridCardRowCaptionViewInfo::GetShowEndEllipsis() {
  return CardView()->OptionsView()->RowCaptionEndEllipsis();
}
Boolean TvlGridCardRowCaptionViewInfo::IsAutoHeightCell() { return CardView()->OptionsView()->RowCaptionAutoHeight(); }
Boolean TvlGridCardRowCaptionViewInfo::GetShowCellHints() { return CardView()->OptionsBehavior()->RowCaptionHints(); }

// The caption height from the font alone: the font height plus the text offsets on both sides,
// times the number of lines.
Integer TvlGridCardRowCaptionViewInfo::CalculateCaptionHeight() {
  CalculateViewParams();
  return (GridViewInfo()->GetFontHeight(Params.Font) + 2 * TextOffset) * LineCount();
}

Integer TvlGridCardRowCaptionViewInfo::CalculateHeight() {
  CalculateViewParams();
  // Auto-height captions use their measured text height. All others use the fixed font-based
  // height.
  if (MultiLine) return TextHeight() + 2 * TextOffset;
  return CalculateCaptionHeight();
}

// Returns 0 while CalculateRealWidth runs. This cuts the loop in which measuring the caption text
// could ask for the caption width, which comes from HeaderWidth, which in turn needs the real
// width being measured.
Integer TvlGridCardRowCaptionViewInfo::CalculateWidth() {
  if (FCalculatingRealWidth) return 0;
  return RowViewInfo()->CalculateCaptionWidth();
}

// Measures the caption's natural width: the text with its offsets, plus room for the card expand
// button when that button falls in the caption, plus the filter button and a 2-pixel gap when the
// button is always shown. The Finally clears the flag even if measuring throws.
Integer TvlGridCardRowCaptionViewInfo::CalculateRealWidth() {
  FCalculatingRealWidth = true;
  Integer Result = 0;
  {
    Finally Done([&] { FCalculatingRealWidth = false; });
    CalculateViewParams();
    SetText(Row()->VisibleCaption());
    Result = TextWidthWithOffset();
  }
  TvlGridCardViewRow* R = Row();
  if (R->HasCardExpandButton()) {
    const TvlGridCardExpandButtonAlignment A = CardView()->OptionsView()->CardExpandButtonAlignment();
    // A right-aligned card expand button lands in the caption only when the row has no data cell.
    if (A == cebaLeft || (A == cebaRight && !R->Options()->ShowData()))
      Result += CardViewInfo()->GetExpandButtonAreaWidth();
  }
  if (IsFilterButtonAlwaysShown()) Result += LookAndFeelPainter()->FilterDropDownButtonSize().X + 2;
  return Result;
}

Boolean TvlGridCardRowCaptionViewInfo::HasFilterButton() { return FFilterButtonViewInfo != nullptr; }

Boolean TvlGridCardRowCaptionViewInfo::IsFilterButtonAlwaysShown() {
  return FFilterButtonViewInfo && FFilterButtonViewInfo->AlwaysShown();
}

TRect TvlGridCardRowCaptionViewInfo::GetTextAreaBounds() {
  TRect R = AdjustTextAreaForExpandButton(inherited::GetTextAreaBounds());
  // Keeps room for an always-shown filter button and its 2-pixel gap at the right of the text. The
  // area is clamped so that it never turns negative.
  if (IsFilterButtonAlwaysShown())
    R.Right = std::max(R.Left, R.Right - (LookAndFeelPainter()->FilterDropDownButtonSize().X + 2));
  return R;
}

TRect TvlGridCardRowCaptionViewInfo::GetFilterButtonBounds() {
  const TRect T = TextAreaBounds();
  const Integer W = LookAndFeelPainter()->FilterDropDownButtonSize().X;
  // An always-shown button sits in the space reserved past the text area. A hot-only button
  // overlaps the right end of the text. Neither starts left of the text area, and the button spans
  // the full content height.
  const Integer Left = std::max(T.Left, IsFilterButtonAlwaysShown() ? T.Right + 2 : T.Right - W);
  const TRect C = ContentBounds();
  return TRect{Left, C.Top, Left + W, C.Bottom};
}

TClass TvlGridCardRowCaptionViewInfo::GetHitTestClass() { return ClassOf<TvlGridCardRowCaptionHitTest>(); }

TvlCustomGridHitTest* TvlGridCardRowCaptionViewInfo::GetHitTest(const TPoint& P) {
  // The filter button is tested before the caption, so clicks on it never reach the caption.
  if (FFilterButtonViewInfo && FFilterButtonViewInfo->Visible())
    if (TvlCustomGridHitTest* H = FFilterButtonViewInfo->GetHitTest(P)) return H;
  TvlCustomGridHitTest* H = inherited::GetHitTest(P);
  if (auto* C = dynamic_cast<TvlGridCardRowCaptionHitTest*>(H)) C->RowContainerKind = 2;
  return H;
}

TvlCustomGridCellPainterClass TvlGridCardRowCaptionViewInfo::GetPainterClass() {
  return ClassOf<TvlGridCardRowCaptionPainter>();
}

Boolean TvlGridCardRowCaptionViewInfo::GetHotTrack() {
  // Hot tracking is on only when the button appears just on hover, so state changes reach
  // StateChanged and redraw it.
  return FFilterButtonViewInfo && FFilterButtonViewInfo->IsShownOnlyWhenHot();
}

// The button's visibility follows the caption's state, so the button is placed again and the
// caption repainted. This is skipped while destroying or before the first calculation.
void TvlGridCardRowCaptionViewInfo::StateChanged(TvlGridCellState APrevState) {
  inherited::StateChanged(APrevState);
  if (FFilterButtonViewInfo && !IsDestroying() && Calculated()) {
    FFilterButtonViewInfo->Calculate(GetFilterButtonBounds());
    Invalidate();
  }
}

// Hints show only when enabled, only over the text area, and only when the text is wider than that
// area. The hint covers the text area on a single line.
Boolean TvlGridCardRowCaptionViewInfo::NeedShowHint(const TPoint& P, String& AText, TRect& ATextRect,
                                                    Boolean& AIsMultiLine) {
  if (!GetShowCellHints()) return false;
  const TRect T = TextAreaBounds();
  if (!vlPointInRect(T, P) || TextWidth() <= T.Width()) return false;
  AText = Text();
  ATextRect = T;
  AIsMultiLine = false;
  return true;
}

void TvlGridCardRowCaptionViewInfo::BeforeRecalculation() {
  inherited::BeforeRecalculation();
  if (FFilterButtonViewInfo) FFilterButtonViewInfo->BeforeRecalculation();
}

void TvlGridCardRowCaptionViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                              Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The text is set after the bounds, from the row's current visible caption.
  SetText(Row()->VisibleCaption());
  if (FFilterButtonViewInfo && FFilterButtonViewInfo->Visible())
    FFilterButtonViewInfo->Calculate(GetFilterButtonBounds());
}

Boolean TvlGridCardRowCaptionViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                 TShiftState AShift) {
  return inherited::MouseDown(AHitTest, AButton, AShift);
}

// Mirrors CalculateRealWidth. A left-aligned card expand button always takes room on the left.
// Otherwise the button takes the right end only when there is no data cell. Both edges are clamped
// so the area stays non-negative.
TRect TvlGridCardCaptionRowCaptionViewInfo::AdjustTextAreaForExpandButton(const TRect& R) {
  TvlGridCardViewRow* Rw = Row();
  if (!Rw->HasCardExpandButton()) return R;
  const Integer Area = CardViewInfo()->GetExpandButtonAreaWidth();
  TRect Result = R;
  const TvlGridCardExpandButtonAlignment A = CardView()->OptionsView()->CardExpandButtonAlignment();
  if (A == cebaLeft)
    Result.Left = std::min(Result.Right, Result.Left + Area);
  else if (!Rw->Options()->ShowData())
    Result.Right = std::max(Result.Left, Result.Right - Area);
  return Result;
}

// Value

Boolean TvlGridCardRowDataViewInfo::GetVisible() { return Row()->Options()->ShowData(); }
Boolean TvlGridCardRowDataViewInfo::IsAutoHeightCell() { return CardView()->OptionsView()->CellAutoHeight(); }
Boolean TvlGridCardRowDataViewInfo::IsAutoHeight() { return IsAutoHeightCell(); }
Integer TvlGridCardRowDataViewInfo::CalculateWidth() { return RowViewInfo()->CalculateDataWidth(); }

Integer TvlGridCardRowDataViewInfo::CalculateDataHeight() {
  CalculateViewParams();
  return Row()->CalculateDefaultCellHeight(GetCanvas(), Params.Font) * LineCount();
}

// The measured height passes through the cards view info when there is one, which may adjust it to
// a shared cell height.
Integer TvlGridCardRowDataViewInfo::CalculateHeight() {
  const Integer H = MultiLine ? inherited::CalculateHeight() : CalculateDataHeight();
  TvlGridCardsViewInfo* Cards = CardViewInfo()->CardsViewInfo();
  return Cards ? Cards->GetCellHeight(H) : H;
}

Variant TvlGridCardRowDataViewInfo::GetDisplayValue() {
  // With the caption hidden, an empty value (null, unassigned or an empty string) shows the row
  // caption in angle brackets instead. A caption "Name" shows "<Name>", so the cell is not blank.
  Variant V = inherited::GetDisplayValue();
  if (Row()->Options()->ShowCaption()) return V;
  if (!VarIsNull(V) && !VarIsEmpty(V) && !VarToStr(V).empty()) return V;
  return Variant(u"<" + Row()->Caption() + u">");
}

TClass TvlGridCardRowDataViewInfo::GetHitTestClass() {
  TvlGridCardView* View = CardView();
  // In design mode or while the customization form is open, the data cell gives a plain row-cell
  // hit test instead of the inherited one.
  if (View->ComponentState().Contains(csDesigning) || View->Controller()->CustomizationForm())
    return ClassOf<TvlGridCardRowCellHitTest>();
  return inherited::GetHitTestClass();
}

void TvlGridCardDataRowDataViewInfo::GetViewParams(TvlViewParams& AParams) {
  Row()->Styles()->GetContentParams(GridRecord(), AParams);
}

void TvlGridCardCaptionRowDataViewInfo::GetViewParams(TvlViewParams& AParams) {
  TvlGridCardViewRow* R = Row();
  // An editable category row uses the row's own content style instead of the inherited params.
  if (R->Kind() == rkCategory && R->CanInitEditing()) {
    R->Styles()->GetContentParams(GridRecord(), AParams);
    return;
  }
  inherited::GetViewParams(AParams);
}

TClass TvlGridCardCaptionRowDataViewInfo::GetHitTestClass() { return ClassOf<TvlGridCardRowCellHitTest>(); }

// Works out how much room the card expand button takes from the data cell. A right-aligned button
// always takes the right side. A left-aligned one takes the left side only when there is no
// caption cell, because otherwise it sits in the caption.
void TvlGridCardCaptionRowDataViewInfo::ExpandRoom(Integer& ALeft, Integer& ARight) {
  ALeft = 0;
  ARight = 0;
  TvlGridCardViewRow* R = Row();
  if (!R->HasCardExpandButton()) return;
  const Integer Area = CardViewInfo()->GetExpandButtonAreaWidth();
  if (CardView()->OptionsView()->CardExpandButtonAlignment() == cebaRight)
    ARight = Area;
  else if (!R->Options()->ShowCaption())
    ALeft = Area;
}

TRect TvlGridCardCaptionRowDataViewInfo::GetTextAreaBounds() {
  TRect R = inherited::GetTextAreaBounds();
  Integer L = 0, Rt = 0;
  ExpandRoom(L, Rt);
  // Each edge is clamped, so the text area never gets a negative width.
  R.Left = std::min(R.Right, R.Left + L);
  R.Right = std::max(R.Left, R.Right - Rt);
  return R;
}

TRect TvlGridCardCaptionRowDataViewInfo::GetEditContentOffsets() {
  TRect R = inherited::GetEditContentOffsets();
  Integer L = 0, Rt = 0;
  ExpandRoom(L, Rt);
  // The editor's offsets grow by the same room, so an editor in the cell does not cover the expand
  // button.
  R.Left += L;
  R.Right += Rt;
  return R;
}

// Filter button

void TvlGridCardRowFilterButtonViewInfo::Create(TvlGridCardRowCaptionViewInfo* ARowCaptionViewInfo) {
  inherited::Create(ARowCaptionViewInfo->GridViewInfo());
  FRowCaptionViewInfo = ARowCaptionViewInfo;
  // Made anew while the popup is open for its row: it takes the popup over.
  TvlCustomGridTableController* C = FRowCaptionViewInfo->CardView()->Controller();
  if (C && C->HasFilterPopup()) {
    auto* Popup = static_cast<TvlGridFilterPopup*>(C->FilterPopup());
    // A button made while the popup is open for this row starts as pressed.
    if (Popup->Visible() && Popup->Item() == Row()) SetState(gcsPressed);
  }
}

TvlGridCardViewRow* TvlGridCardRowFilterButtonViewInfo::Row() const { return FRowCaptionViewInfo->Row(); }

Boolean TvlGridCardRowFilterButtonViewInfo::AlwaysShown() {
  return FRowCaptionViewInfo->CardView()->OptionsView()->ShowRowFilterButtons() == sfbAlways;
}

Boolean TvlGridCardRowFilterButtonViewInfo::IsShownOnlyWhenHot() { return !AlwaysShown(); }

Integer TvlGridCardRowFilterButtonViewInfo::GetWidth() { return LookAndFeelPainter()->FilterDropDownButtonSize().X; }

Boolean TvlGridCardRowFilterButtonViewInfo::GetVisible() {
  // Visible when the option says always, when the caption cell is selected, or while the button
  // has any state of its own, such as hot or pressed.
  return AlwaysShown() || FRowCaptionViewInfo->State() == gcsSelected || State() != gcsNone;
}

Boolean TvlGridCardRowFilterButtonViewInfo::Active() { return Row()->Filtered(); }

TClass TvlGridCardRowFilterButtonViewInfo::GetHitTestClass() {
  // Nullptr in design mode: the button gives no hit test there.
  if (FRowCaptionViewInfo->CardView()->ComponentState().Contains(csDesigning)) return nullptr;
  return ClassOf<TvlGridCardRowFilterButtonHitTest>();
}

void TvlGridCardRowFilterButtonViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TvlGridRecordCellHitTest*>(AHitTest)) {
    H->SetGridRecord(FRowCaptionViewInfo->GridRecord());
    H->Item = Row();
  }
}

TvlCustomGridCellPainterClass TvlGridCardRowFilterButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridCardRowFilterButtonPainter>();
}

TvlCustomGridPopup* TvlGridCardRowFilterButtonViewInfo::GetPopup() {
  TvlCustomGridTableController* C = FRowCaptionViewInfo->CardView()->Controller();
  return C && C->HasFilterPopup() ? C->FilterPopup() : nullptr;
}

TvlCustomGridTableItem* TvlGridCardRowFilterButtonViewInfo::GetItem() { return Row(); }

// FilterPopup is called for its effect before the inherited ShowPopup. GetPopup returns a popup
// only once HasFilterPopup reports one.
void TvlGridCardRowFilterButtonViewInfo::ShowPopup() {
  TvlCustomGridTableController* C = FRowCaptionViewInfo->CardView()->Controller();
  if (!C) return;
  C->FilterPopup();
  inherited::ShowPopup();
}

Boolean TvlGridCardRowFilterButtonViewInfo::CanReclaimPopup() {
  auto* Popup = static_cast<TvlGridFilterPopup*>(GetPopup());
  // The open popup is taken over only if it belongs to this row.
  return inherited::CanReclaimPopup() && Popup && Popup->Item() == Row();
}

TRect TvlGridCardRowFilterButtonViewInfo::GetPopupOwnerBounds() {
  // The popup lines up with the whole caption cell horizontally and with the button vertically.
  const TRect Caption = FRowCaptionViewInfo->Bounds;
  return TRect{Caption.Left, Bounds.Top, Caption.Right, Bounds.Bottom};
}

// --- Painters -----------------------------------------------------------------------------------

TvlGridCardRowViewInfo* TvlGridCardRowPainter::RowViewInfo() const {
  return static_cast<TvlGridCardRowViewInfo*>(ViewInfo());
}

void TvlGridCardRowPainter::DrawIndent() {
  TvlViewParams P{};
  RowViewInfo()->GetIndentViewParams(P);
  Canvas()->FillRect(RowViewInfo()->IndentBounds(), P.Color);
}

void TvlGridCardRowPainter::DrawExpandButton() {
  TvlGridCardRowViewInfo* R = RowViewInfo();
  // The expand area is filled with the caption's background. DoPaint computes the caption params
  // first, so that this color is current.
  Canvas()->FillRect(R->ExpandButtonAreaBounds(), R->CaptionViewInfo()->Params.Color);
  R->LookAndFeelPainter()->DrawExpandButton(Canvas(), R->ExpandButtonBounds(), R->Expanded());
}

void TvlGridCardRowPainter::DrawFocusRect() {
  TvlGridCardRowViewInfo* R = RowViewInfo();
  TvlGridCardRowDataViewInfo* Data = R->DataViewInfo();
  TvlCustomGridTableView* View = R->CardView();
  // The focus rectangle is drawn only on the focused row of the focused record. It is left out
  // when selection is inverted or while the data cell is editing.
  if (!View->Controller() || View->Controller()->FocusedItem() != R->Row()) return;
  if (!R->GridRecord() || !R->GridRecord()->Focused()) return;
  if (View->TableOptionsSelection()->InvertSelect() || (Data && Data->Editing())) return;
  View->Painter()->DrawFocusRect(R->ContentBounds(), R->CardViewInfo()->HideFocusRectOnExit());
}

// The row's params come first, then the indent and the expand button, then the borders. The cells
// paint last, on top of the row background.
void TvlGridCardRowPainter::DoPaint() {
  TvlGridCardRowViewInfo* R = RowViewInfo();
  R->CalculateViewParams();
  if (R->HasIndent()) DrawIndent();
  if (R->HasExpandButton()) {
    R->CaptionViewInfo()->CalculateViewParams();
    DrawExpandButton();
  }
  DrawBorders();
  if (R->CaptionViewInfo()->Visible()) R->CaptionViewInfo()->Paint(Canvas());
  if (R->DataViewInfo()->Visible()) R->DataViewInfo()->Paint(Canvas());
}

void TvlGridCardRowPainter::DrawDesignSelection() {
  // Design-time painting also draws the focus rectangle.
  inherited::DrawDesignSelection();
  DrawFocusRect();
}

void TvlGridCardRowCaptionPainter::DrawContent() {
  inherited::DrawContent();
  auto* Caption = static_cast<TvlGridCardRowCaptionViewInfo*>(ViewInfo());
  // The filter button is drawn over the caption content, but only once it has bounds from a
  // calculation.
  if (TvlGridCardRowFilterButtonViewInfo* B = Caption->FilterButtonViewInfo(); B && B->Visible() && B->Calculated())
    B->Paint(Canvas());
}

void TvlGridCardRowFilterButtonPainter::DoPaint() {
  auto* B = static_cast<TvlGridCardRowFilterButtonViewInfo*>(ViewInfo());
  // Active, meaning the row is filtered, selects the button's filtered look.
  B->LookAndFeelPainter()->DrawFilterDropDownButton(Canvas(), B->Bounds, B->ButtonState(), B->Active());
}

void TvlGridCardScrollButtonPainter::DoPaint() {
  auto* B = static_cast<TvlCustomGridCardScrollButtonViewInfo*>(ViewInfo());
  // The down/up flag picks which scroll bar arrow part is drawn.
  B->LookAndFeelPainter()->DrawScrollBarPart(Canvas(), false, B->Bounds, B->IsDownButton() ? sbpLineDown : sbpLineUp,
                                             B->ButtonState());
}

void TvlGridCardExpandButtonPainter::DoPaint() {
  auto* B = static_cast<TvlGridCardExpandButtonViewInfo*>(ViewInfo());
  // The glyph follows the expanded state of the card's record.
  B->LookAndFeelPainter()->DrawGroupExpandButton(Canvas(), B->Bounds, B->CardViewInfo()->GridRecord()->Expanded(),
                                                 B->ButtonState());
}
