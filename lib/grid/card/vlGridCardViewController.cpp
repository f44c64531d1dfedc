/*
 * Drives keyboard, scroll-bar and hover scrolling for a card grid view whose cards are laid out
 * either in columns (horizontal layout) or in rows (vertical layout). TvlGridCardViewController
 * owns one implementation object, chosen from the view's layout direction and rebuilt when that
 * direction changes. It forwards scroll-bar setup, scroll delta, wheel kind and arrow-key
 * navigation to that object, which calls back into the controller through FController to focus,
 * scroll and reveal records. Steps that can run event handlers hold the view with TDispatchHold
 * and check IsDestroying afterwards, stopping early when it is true. Scrolling rows inside a
 * single card is tracked by record index in FScrollCardRecordIndex, which hit tests set and
 * ScrollData, CanScroll and GetScrollDelay read.
 */
#include "lib/grid/card/vlGridCardViewController.h"

#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/grid/card/vlGridCardHitTests.h"
#include "lib/grid/card/vlGridCardRowMoving.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/core/vlGrid.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlGridCardViewControllerImpl)
CL_IMPLEMENT_CLASS(TvlGridCardViewControllerHorizontalImpl)
CL_IMPLEMENT_CLASS(TvlGridCardViewControllerVerticalImpl)
CL_IMPLEMENT_CLASS(TvlGridCardViewController)

namespace {

// True once the view has begun destruction; callers test it after every call that may run
// handlers, before touching the view again.
Boolean CardViewGone(TvlCustomGridView* AView) { return AView->IsDestroying(); }

// Casts the view's view info to the card view info without a check, so it assumes a card view. The
// result can be null, and callers test it before use.
TvlGridCardsViewInfo* CardsOf(TvlGridCardViewController* AController) {
  return static_cast<TvlGridCardViewViewInfo*>(AController->GridView()->ViewInfo())->RecordsViewInfo();
}

}  // namespace

// --- Implementation objects ---------------------------------------------------------------------

void TvlGridCardViewControllerImpl::Create(TvlGridCardViewController* AController) {
  inherited::Create();
  // Stored back-pointer used by every navigation method; the implementation never outlives the
  // controller, which frees it in Destroy.
  FController = AController;
}

Boolean TvlGridCardViewControllerImpl::GetIsRecordsScrollHorizontal() { AbstractError(); }
TvlMouseWheelScrollingKind TvlGridCardViewControllerImpl::GetMouseWheelScrollingKind() { AbstractError(); }
Integer TvlGridCardViewControllerImpl::GetScrollDelta() { AbstractError(); }
void TvlGridCardViewControllerImpl::InitScrollBarsParameters() { AbstractError(); }

// The flag passed on is true when Shift is not held, so Shift turns a plain step into a selecting
// step.
void TvlGridCardViewControllerImpl::GoToPrev(TShiftState Shift) { FController->GoToPrev(!Shift.Contains(ssShift)); }
void TvlGridCardViewControllerImpl::GoToNext(TShiftState Shift) { FController->GoToNext(!Shift.Contains(ssShift)); }

// Fills the scroll bar for the record direction and blanks the other one. Only the horizontal bar
// may hide itself, and only when CanHideHorzScrollBar allows it.
void TvlGridCardViewControllerImpl::InitRecordsScrollBar(TScrollBarKind AKind) {
  TvlGridCardViewController* C = FController;
  const TScrollBarKind Other = AKind == sbHorizontal ? sbVertical : sbHorizontal;
  // Range is 0..record count - 1, the page is the visible record count, and the line step is
  // GetScrollDelta, at least 1. For example, 3 cards per column in horizontal layout gives a step
  // of 3 records.
  C->SetScrollBarInfo(AKind, 0, C->GetScrollBarRecordCount() - 1, std::max(1, GetScrollDelta()),
                      C->VisibleRecordCount(), C->GetScrollBarPos(), true,
                      AKind == sbHorizontal ? C->CanHideHorzScrollBar() : true);
  // Range 0..-1 with a zero page leaves the cross-direction bar with no records to scroll.
  C->SetScrollBarInfo(Other, 0, -1, 0, 0, 0, true, Other == sbHorizontal ? C->CanHideHorzScrollBar() : true);
}

TvlMouseWheelScrollingKind TvlGridCardViewControllerHorizontalImpl::GetMouseWheelScrollingKind() {
  return mwskHorizontal;
}

// One horizontal line step is one column of cards, taken from the first column's row count; it is
// 0 when no columns are laid out, and callers raise it to 1.
Integer TvlGridCardViewControllerHorizontalImpl::GetScrollDelta() {
  TvlGridCardsViewInfo* Cards = CardsOf(Controller());
  if (!Cards || Cards->Columns()->Count() == 0) return 0;
  return Cards->Columns()->Items(0)->RowCount();
}

void TvlGridCardViewControllerHorizontalImpl::InitScrollBarsParameters() { InitRecordsScrollBar(sbHorizontal); }

void TvlGridCardViewControllerHorizontalImpl::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case win::VK_LEFT:
      FocusRecordInNextColumn(dirLeft, Shift.Contains(ssShift));
      break;
    case win::VK_RIGHT:
      FocusRecordInNextColumn(dirRight, Shift.Contains(ssShift));
      break;
    case win::VK_UP:
      GoToPrev(Shift);
      break;
    case win::VK_DOWN:
      GoToNext(Shift);
      break;
    default:
      break;
  }
}

// Left/Right in horizontal layout. With no focused record it jumps to the first or last record.
// Otherwise it moves to the card in the adjacent column nearest to the current card's top,
// scrolling the data when the card sits in the edge column.
void TvlGridCardViewControllerHorizontalImpl::FocusRecordInNextColumn(TvlDirection ADirection, Boolean AIsSelecting) {
  TvlGridCardViewController* C = Controller();
  TvlGridCardView* View = C->GridView();
  TDispatchHold Hold(View);  // focusing and scrolling run handlers that may free the view
  // Run on every successful path; skipped if the view began destruction while focus moved.
  auto Finish = [&] {
    if (!CardViewGone(View)) C->MakeFocusedItemVisible();
  };
  if (!C->FocusedRecord()) {
    if (ADirection == dirLeft)
      C->GoToFirst(true);
    else
      C->GoToLast(false, true);
    Finish();
    return;
  }
  // The focused card must be laid out before its Bounds and Col are read below.
  C->MakeFocusedRecordVisible();
  if (CardViewGone(View)) return;
  TvlGridCardViewInfo* Card = C->FocusedCardViewInfo();
  if (!Card) return;
  // Remembered before any scrolling so the target column is matched at the same height the user
  // started from.
  const Integer TopY = Card->Bounds.Top;
  TvlGridCardsViewInfo* Cards = CardsOf(C);
  // The edge is column 0 going left, or the last visible column going right. With 4 visible
  // columns the right edge is 3.
  const Integer EdgeColumn = ADirection == dirLeft ? 0 : std::max(0, Cards->Columns()->VisibleCount() - 1);
  if (Card->Col() == EdgeColumn) {
    C->ScrollData(ADirection);
    if (CardViewGone(View)) return;
    // ScrollData rebuilds the layout, so both the cards and the focused card are fetched again.
    Cards = CardsOf(C);
    Card = C->FocusedCardViewInfo();
    const Integer Edge = ADirection == dirLeft ? 0 : std::max(0, Cards->Columns()->VisibleCount() - 1);
    // Still at the edge after scrolling means no more columns came in.
    if (Card && Card->Col() == Edge) {
      if (Card->Bounds.Top != TopY) {
        C->GoToPrev(!AIsSelecting);
      } else if (View->IsDetail()) {
        // In a detail view focus is handed on from the first or last record index through
        // FocusNextRecord.
        const Integer From = ADirection == dirLeft ? 0 : View->ViewData()->RecordCount() - 1;
        C->FocusNextRecord(From, ADirection == dirRight, true, !AIsSelecting, !AIsSelecting);
      }
      Finish();
      return;
    }
  }
  // Reached either without scrolling or after scrolling moved the card off the edge; in both cases
  // the layout is read fresh.
  Cards = CardsOf(C);
  Card = C->FocusedCardViewInfo();
  Integer Target = 0;
  if (Card)
    Target = Card->Col() + (ADirection == dirLeft ? -1 : 1);
  else
    Target = ADirection == dirLeft ? std::max(0, Cards->Columns()->VisibleCount() - 1) : 0;
  // Target is checked against all columns, so a move past either end focuses nothing and only
  // Finish runs.
  if (Target >= 0 && Target < Cards->Columns()->Count())
    if (TvlGridCardViewInfo* Nearest = Cards->Columns()->Items(Target)->GetNearestRow(TopY))
      C->FocusRecord(Nearest->GridRecord()->Index(), !AIsSelecting);
  Finish();
}

TvlMouseWheelScrollingKind TvlGridCardViewControllerVerticalImpl::GetMouseWheelScrollingKind() {
  return mwskVertical;
}

// One vertical line step is one row of cards, equal to the column count. With 4 columns, Up from
// record 10 targets record 6.
Integer TvlGridCardViewControllerVerticalImpl::GetScrollDelta() {
  TvlGridCardsViewInfo* Cards = CardsOf(Controller());
  return Cards ? Cards->Columns()->Count() : 0;
}

void TvlGridCardViewControllerVerticalImpl::InitScrollBarsParameters() { InitRecordsScrollBar(sbVertical); }

// In vertical layout Left/Right step one record at a time and Up/Down move a whole row of cards.
void TvlGridCardViewControllerVerticalImpl::KeyDown(Word& Key, TShiftState Shift) {
  TvlGridCardView* View = Controller()->GridView();
  TDispatchHold Hold(View);
  switch (Key) {
    case win::VK_LEFT:
      GoToPrev(Shift);
      if (!CardViewGone(View)) Controller()->MakeFocusedItemVisible();
      break;
    case win::VK_RIGHT:
      GoToNext(Shift);
      if (!CardViewGone(View)) Controller()->MakeFocusedItemVisible();
      break;
    case win::VK_UP:
      FocusRecordInNextRow(dirUp, Shift.Contains(ssShift));
      break;
    case win::VK_DOWN:
      FocusRecordInNextRow(dirDown, Shift.Contains(ssShift));
      break;
    default:
      break;
  }
}

// Up/Down in vertical layout: move by one row of cards, scrolling when the target is off screen.
// At the very first or last row of a detail view, focus is handed on through FocusNextRecord.
void TvlGridCardViewControllerVerticalImpl::FocusRecordInNextRow(TvlDirection ADirection, Boolean AIsSelecting) {
  TvlGridCardViewController* C = Controller();
  TvlGridCardView* View = C->GridView();
  TDispatchHold Hold(View);
  if (!C->FocusedRecord()) {
    if (ADirection == dirUp)
      C->GoToFirst(true);
    else
      C->GoToLast(false, true);
    return;
  }
  C->MakeFocusedRecordVisible();
  if (CardViewGone(View)) return;
  // Last is -1 for an empty view, which makes every target out of range.
  const Integer Last = View->ViewData()->RecordCount() - 1;
  const Integer Delta = std::max(1, GetScrollDelta());
  // For example, with focused index 10, a delta of 4 and Last = 12, Down gives 14, which is out of
  // range.
  Integer Target = C->FocusedRecordIndex() + (ADirection == dirUp ? -Delta : Delta);
  const Boolean OutOfRange = Target < 0 || Target > Last;
  TvlCustomDataController* DC = View->DataController();
  const Boolean GridMode = DC->IsGridMode();
  // In grid mode the data controller's BOF/EOF decides the edge, not the local index range.
  const Boolean AtEdge = GridMode ? (ADirection == dirUp ? DC->IsBOF() : DC->IsEOF()) : OutOfRange;
  if (AtEdge) {
    if (View->IsDetail()) {
      const Integer From = ADirection == dirUp ? 0 : Last;
      C->FocusNextRecord(From, ADirection == dirDown, true, !AIsSelecting, !AIsSelecting);
    }
    return;
  }
  // Shown means counted as visible: a line cut at the bottom scrolls in whole.
  TvlCustomGridRecord* TargetRecord = OutOfRange ? nullptr : View->ViewData()->GetRecordByIndex(Target);
  TvlCustomGridRecordViewInfo* TargetCard = TargetRecord ? TargetRecord->ViewInfo() : nullptr;
  const Boolean Shown = TargetCard && TargetCard->Index() >= 0 && TargetCard->Index() < CardsOf(C)->VisibleCount();
  if ((GridMode && OutOfRange) || !Shown) {
    C->ScrollData(ADirection);
    if (CardViewGone(View)) return;
    // After a scroll, an out-of-range target is clamped to the new record range; in the example
    // above 14 becomes 12.
    if (OutOfRange) Target = std::clamp(Target, 0, std::max(0, View->ViewData()->RecordCount() - 1));
  }
  C->FocusRecord(Target, !AIsSelecting);
}

// --- Controller ---------------------------------------------------------------------------------

void TvlGridCardViewController::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // GetImplementationObjectClass reads GridView(), so this comes after inherited::Create received
  // AGridView.
  FImplementationObject =
      CreateFrom(GetImplementationObjectClass(), &TvlGridCardViewControllerImpl::Create, this);
}

void TvlGridCardViewController::Destroy() {
  FreeAndNil(FImplementationObject);
  inherited::Destroy();
}

TvlGridCardView* TvlGridCardViewController::GridView() const {
  return static_cast<TvlGridCardView*>(inherited::GridView());
}

// Vertical layout gets the vertical implementation; every other direction gets the horizontal one.
TvlGridCardViewControllerImplClass TvlGridCardViewController::GetImplementationObjectClass() {
  if (GridView()->LayoutDirection() == ldVertical) return ClassOf<TvlGridCardViewControllerVerticalImpl>();
  return ClassOf<TvlGridCardViewControllerHorizontalImpl>();
}

void TvlGridCardViewController::LayoutDirectionChanged() {
  // The old object is freed before the new one is built, so nothing may call through
  // FImplementationObject in between.
  FreeAndNil(FImplementationObject);
  FImplementationObject =
      CreateFrom(GetImplementationObjectClass(), &TvlGridCardViewControllerImpl::Create, this);
}

TvlGridCard* TvlGridCardViewController::FocusedCard() { return static_cast<TvlGridCard*>(FocusedRecord()); }
void TvlGridCardViewController::SetFocusedCard(TvlGridCard* Value) { SetFocusedRecord(Value); }
TvlGridCardViewRow* TvlGridCardViewController::FocusedRow() const {
  return static_cast<TvlGridCardViewRow*>(FocusedItem());
}
void TvlGridCardViewController::SetFocusedRow(TvlGridCardViewRow* Value) { SetFocusedItem(Value); }

// Null when no record is focused or its view info is not a card view info.
TvlGridCardViewInfo* TvlGridCardViewController::FocusedCardViewInfo() {
  TvlCustomGridRecord* R = FocusedRecord();
  return R ? dynamic_cast<TvlGridCardViewInfo*>(R->ViewInfo()) : nullptr;
}

void TvlGridCardViewController::RowExpandedChanging(TvlGridCardViewRow*) { BeforeViewChange(); }

// A drag is in progress only while the site reports ddsInProcess; without a site the answer is
// false.
Boolean TvlGridCardViewController::IsDragging() {
  TvlGridSite* S = Site();
  return S && S->DragAndDropState() == ddsInProcess;
}

TvlCustomGridDragAndDropObjectClass TvlGridCardViewController::GetRowMovingObjectClass() {
  return ClassOf<TvlGridCardRowMovingObject>();
}

TClass TvlGridCardViewController::GetCustomizationFormClass() { return ClassOf<TvlGridCardViewCustomizationForm>(); }

TvlMouseWheelScrollingKind TvlGridCardViewController::GetMouseWheelScrollingKind() {
  return FImplementationObject->GetMouseWheelScrollingKind();
}

Boolean TvlGridCardViewController::IsRecordsScrollHorizontal() {
  return FImplementationObject->GetIsRecordsScrollHorizontal();
}

void TvlGridCardViewController::InitScrollBarsParameters() { FImplementationObject->InitScrollBarsParameters(); }

// Scroll-bar line steps move records backward or forward through ScrollData, and page steps go
// through ScrollPage.
void TvlGridCardViewController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  TvlGridCardView* V = GridView();
  TDispatchHold Hold(V);  // scrolling reports to handlers that may free the grid
  const Boolean GridMode = V->DataController()->IsGridMode();
  switch (AScrollCode) {
    case scLineUp:
      ScrollData(dirLeft);
      break;
    case scLineDown:
      ScrollData(dirRight);
      break;
    case scPageUp:
      ScrollPage(false);
      break;
    case scPageDown:
      ScrollPage(true);
      break;
    case scPosition:
      // In grid mode the thumb position applies only when released (scPosition); otherwise it
      // follows live while dragging (scTrack).
      if (GridMode) SetScrollBarPos(AScrollPos);
      break;
    case scTrack:
      if (!GridMode) SetScrollBarPos(AScrollPos);
      break;
    default:
      break;
  }
  // Reports the position after scrolling back to the caller, unless the view is gone.
  if (!CardViewGone(V)) AScrollPos = GetScrollBarPos();
}

// During a drag, Up/Down scroll rows inside the hovered card one at a time and Left/Right do
// nothing. Otherwise the records scroll by the layout's delta, forward for Right or Down.
void TvlGridCardViewController::ScrollData(TvlDirection ADirection) {
  if (IsDragging()) {
    TvlGridCardViewInfo* Card = ScrollCardViewInfo();
    if (!Card) return;
    if (ADirection == dirUp) Card->SetTopRowIndex(Card->TopRowIndex() - 1);
    if (ADirection == dirDown) Card->SetTopRowIndex(Card->TopRowIndex() + 1);
    return;
  }
  const Integer Delta = std::max(1, FImplementationObject->GetScrollDelta());
  inherited::ScrollData(ADirection == dirRight || ADirection == dirDown, Delta);
}

// Up/Down refer to rows inside the hovered card; Left/Right refer to records, bounded by 0 and
// GetMaxTopRecordIndex.
Boolean TvlGridCardViewController::CanScroll(TvlDirection ADirection) {
  if (ADirection == dirUp || ADirection == dirDown) {
    TvlGridCardViewInfo* Card = ScrollCardViewInfo();
    return Card && (ADirection == dirUp ? Card->NeedsScrollingUp() : Card->NeedsScrollingDown());
  }
  if (ADirection == dirLeft) return TopRecordIndex() > 0;
  if (ADirection == dirRight) return TopRecordIndex() < GetMaxTopRecordIndex();
  return false;
}

void TvlGridCardViewController::DoScroll(TvlDirection ADirection) { ScrollData(ADirection); }

Cardinal TvlGridCardViewController::GetScrollDelay() {
  // While a card's rows are being scrolled, the delay is a fixed 300 instead of the inherited
  // value.
  return FScrollCardRecordIndex >= 0 ? 300 : inherited::GetScrollDelay();
}

// Resolves the stored record index on each call. It returns null when the index is -1 or beyond
// the record count, or when the record has no card view info.
TvlGridCardViewInfo* TvlGridCardViewController::ScrollCardViewInfo() {
  TvlCustomGridTableViewData* Data = GridView()->ViewData();
  if (FScrollCardRecordIndex < 0 || FScrollCardRecordIndex >= Data->RecordCount()) return nullptr;
  TvlCustomGridRecord* R = Data->GetRecordByIndex(FScrollCardRecordIndex);
  return R ? dynamic_cast<TvlGridCardViewInfo*>(R->ViewInfo()) : nullptr;
}

// Stores the card by record index, or -1 for none. Setting the same card does nothing. Otherwise
// scrolling stops first, and the previous direction is restored only when a new card is set.
void TvlGridCardViewController::SetScrollCardViewInfo(TvlGridCardViewInfo* Value) {
  const Integer Index = Value && Value->GridRecord() ? Value->GridRecord()->Index() : -1;
  if (FScrollCardRecordIndex == Index) return;
  const TvlDirection Prev = ScrollDirection();
  SetScrollDirection(dirNone);
  FScrollCardRecordIndex = Index;
  if (Index >= 0) SetScrollDirection(Prev);
}

void TvlGridCardViewController::CheckScrolling(const TPoint& P) {
  TvlCustomGridHitTest* H = ViewInfo()->GetHitTest(P);
  const Integer Code = H ? H->HitTestCode() : 0;
  // The code treats these two hit-test codes as a card scroll button, 155 scrolling up and 156
  // down; any other hit clears both the card and the direction.
  if (Code == 155 || Code == 156) {
    auto* Button = static_cast<TvlCustomGridCardScrollButtonViewInfo*>(H->ViewInfo());
    SetScrollCardViewInfo(Button ? Button->CardViewInfo() : nullptr);
    SetScrollDirection(Code == 155 ? dirUp : dirDown);
  } else {
    SetScrollDirection(dirNone);
    FScrollCardRecordIndex = -1;
  }
}

// The top record counted downward always goes to the base class. In every other case the records
// layout is asked first, and the base class is used when that returns false.
Integer TvlGridCardViewController::GetVisibleRecordCount(Integer AFirstRecordIndex, Boolean ACalculateDown) {
  // The shown layout answers for the top record.
  if (AFirstRecordIndex != TopRecordIndex() || !ACalculateDown)
    if (auto* VI = dynamic_cast<TvlGridCardViewViewInfo*>(ViewInfo()))
      if (Integer Count = 0; VI->RecordsViewInfo() &&
                             VI->RecordsViewInfo()->GetEqualSizeVisibleCount(AFirstRecordIndex, ACalculateDown, Count))
        return Count;
  return inherited::GetVisibleRecordCount(AFirstRecordIndex, ACalculateDown);
}

// A partly shown card makes the data not fully visible before the base class is asked.
Boolean TvlGridCardViewController::IsDataFullyVisible(Boolean AIsCallFromMaster) {
  TvlGridCardsViewInfo* Cards = CardsOf(this);
  if (Cards)
    for (Integer I = 0; I < Cards->Count(); ++I)
      if (TvlCustomGridRecordViewInfo* Card = Cards->Items(I); Card && !Card->FullyVisible()) return false;
  return inherited::IsDataFullyVisible(AIsCallFromMaster);
}

// Expands a collapsed category first so the row can be shown, then brings the focused card into
// view. It then scrolls that card's rows to the item, which is skipped while the grid's updates
// are locked.
void TvlGridCardViewController::MakeItemVisible(TvlCustomGridTableItem* AItem) {
  TvlGridCardView* View = GridView();
  TDispatchHold Hold(View);
  auto* Row = dynamic_cast<TvlGridCardViewRow*>(AItem);
  if (Row && Row->CategoryRow() && !Row->CategoryRow()->Expanded()) {
    Row->CategoryRow()->SetExpanded(true);
    if (CardViewGone(View)) return;
  }
  MakeFocusedRecordVisible();
  if (CardViewGone(View) || !Row) return;
  if (TvlGridCardViewInfo* Card = FocusedCardViewInfo(); Card && !(View->Grid() && View->Grid()->UpdateLocked()))
    Card->MakeRowVisible(Row);
}

// Left/Right always count for multi-select. Home, End, Up and Down count unless cell select is on
// with an item focused and the record unchanged, since those keys then move between rows inside
// the card.
Boolean TvlGridCardViewController::IsKeyForMultiSelect(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged) {
  if (inherited::IsKeyForMultiSelect(AKey, AShift, AFocusedRecordChanged)) return true;
  if (AKey == win::VK_LEFT || AKey == win::VK_RIGHT) return true;
  if (AKey == win::VK_HOME || AKey == win::VK_END || AKey == win::VK_UP || AKey == win::VK_DOWN)
    return !(GridView()->OptionsSelection()->CellSelect() && FocusedItem() && !AFocusedRecordChanged);
  return false;
}

Boolean TvlGridCardViewController::CanFocusNextItem(Integer AFocusedItemIndex, Integer ANextItemIndex,
                                                    Boolean AGoForward, Boolean AGoOnCycle,
                                                    Boolean AGoToNextRecordOnCycle) {
  Boolean Result =
      inherited::CanFocusNextItem(AFocusedItemIndex, ANextItemIndex, AGoForward, AGoOnCycle, AGoToNextRecordOnCycle);
  // Refuses a move that would wrap around inside the focused card while the card can still scroll
  // that way. Going back, a next index at or after the current one means it wrapped.
  if (Result && AGoToNextRecordOnCycle) {
    if (!AGoForward && CanScrollFocusedCard(false) && ANextItemIndex >= AFocusedItemIndex) Result = false;
    if (AGoForward && CanScrollFocusedCard(true) && ANextItemIndex <= AFocusedItemIndex) Result = false;
  }
  return Result;
}

Boolean TvlGridCardViewController::CanScrollFocusedCard(Boolean ADown) {
  TvlGridCardViewInfo* Card = FocusedCardViewInfo();
  return Card && (ADown ? Card->NeedsScrollingDown() : Card->NeedsScrollingUp());
}

// Returns true only if the top row actually changed, since SetTopRowIndex may leave it unchanged.
Boolean TvlGridCardViewController::ScrollFocusedCard(Boolean ADown) {
  if (!CanScrollFocusedCard(ADown)) return false;
  TvlGridCardViewInfo* Card = FocusedCardViewInfo();
  const Integer Before = Card->TopRowIndex();
  Card->SetTopRowIndex(Before + (ADown ? 1 : -1));
  return Card->TopRowIndex() != Before;
}

// Returns false when the card cannot focus cells or no next row exists. The Cycled result is not
// used.
Boolean TvlGridCardViewController::FocusNextRowHorizontally(Boolean AGoForward, Boolean AGoOnCycle) {
  auto* Card = static_cast<TvlGridCard*>(FocusedRecord());
  if (!Card || !Card->CanFocusCells()) return false;
  Boolean Cycled = false;
  TvlGridCardViewRow* Row =
      GridView()->RowLayoutController()->FindNextRowHorizontally(Card, FocusedRow(), AGoForward, AGoOnCycle, Cycled);
  if (Row) SetFocusedRow(Row);
  return Row != nullptr;
}

Boolean TvlGridCardViewController::FocusNextRowVertically(Boolean AGoForward, Boolean AGoOnCycle) {
  auto* Card = static_cast<TvlGridCard*>(FocusedRecord());
  if (!Card || !Card->CanFocusCells()) return false;
  Boolean Cycled = false;
  TvlGridCardViewRow* Row =
      GridView()->RowLayoutController()->FindNextRowVertically(Card, FocusedRow(), AGoForward, AGoOnCycle, Cycled);
  if (Row) SetFocusedRow(Row);
  return Row != nullptr;
}

// Handles keys that move the focused row inside the focused card. F2 with no row focuses the first
// item. The other keys need a focused row. Home and End act only without Shift.
// AFocusedRecordChanged is passed as AGoOnCycle, so arrows may wrap only right after the record
// changed.
Boolean TvlGridCardViewController::ProcessRowFocusKeys(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged) {
  if (AKey == win::VK_F2 && !FocusedRow()) {
    FocusNextItem(-1, true, false, false, true);
    return true;
  }
  if (!FocusedRow()) return false;
  const Boolean NoShift = !AShift.Contains(ssShift);
  switch (AKey) {
    case win::VK_ESCAPE:
      // Escape clears the row only when InvertSelect is on; otherwise the key is left to other
      // handlers.
      if (GridView()->OptionsSelection()->InvertSelect()) {
        SetFocusedRow(nullptr);
        return true;
      }
      return false;
    case win::VK_END:
      if (!NoShift) return false;
      FocusNextItem(-1, false, true, false, true);
      return true;
    case win::VK_HOME:
      if (!NoShift) return false;
      FocusNextItem(-1, true, false, false, true);
      return true;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      return FocusNextRowHorizontally(AKey == win::VK_RIGHT, AFocusedRecordChanged);
    case win::VK_UP:
    case win::VK_DOWN:
      return FocusNextRowVertically(AKey == win::VK_DOWN, AFocusedRecordChanged);
    default:
      return false;
  }
}

// Order matters. Numpad +/- first expands or collapses the focused row. Next come the base class,
// row moves for cell select, and Up/Down scrolling inside the card. Home/End follow, then the
// layout's arrow navigation. Finally, if the record changed, the row is placed in the new card.
void TvlGridCardViewController::KeyDown(Word& Key, TShiftState Shift) {
  TvlGridCardView* V = GridView();
  TDispatchHold Hold(V);  // every step below runs handlers that may free the view
  TvlGridCardViewRow* Row = FocusedRow();
  if (FocusedRecord() && Row && Row->CanExpand() && (Key == win::VK_ADD || Key == win::VK_SUBTRACT)) {
    const Boolean Expand = Key == win::VK_ADD;
    if (Row->Expanded() != Expand) {
      Row->SetExpanded(Expand);
      if (CardViewGone(V)) return;
      SetEatKeyPress(true);
      MakeFocusedRecordVisible();
      // Key = 0 marks the key as handled for the caller.
      Key = 0;
      return;
    }
  }
  inherited::KeyDown(Key, Shift);
  // A zeroed Key means the base class already handled it.
  if (CardViewGone(V) || Key == 0) return;
  const Boolean CellSelect = V->OptionsSelection()->CellSelect();
  if (FocusedRecord()) {
    if (CellSelect && ProcessRowFocusKeys(Key, Shift, false)) return;
    if (CardViewGone(V)) return;
    // Up/Down scroll inside a tall card before they move to another record.
    if ((Key == win::VK_UP || Key == win::VK_DOWN) && ScrollFocusedCard(Key == win::VK_DOWN)) return;
    if (CardViewGone(V)) return;
  }
  const Integer Before = FocusedRecordIndex();
  if (Key == win::VK_END) {
    GoToLast(false, false);
  } else if (Key == win::VK_HOME) {
    GoToFirst(false);
  }
  if (CardViewGone(V)) return;
  FImplementationObject->KeyDown(Key, Shift);
  if (CardViewGone(V)) return;
  // Runs again with AFocusedRecordChanged true, so row navigation may wrap to a row in the newly
  // focused card.
  if (FocusedRecordIndex() != Before && FocusedRecord() && CellSelect) ProcessRowFocusKeys(Key, Shift, true);
}
