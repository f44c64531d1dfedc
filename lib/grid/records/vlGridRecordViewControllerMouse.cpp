// The table controller: selection by keys and mouse, pull focusing, record
// drag and drop.
#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/rtl/Finally.h"

namespace {

// Expands a record when the drag-opening wait is over.
class TvlGridDragOpenInfoExpand : public TvlCustomGridDragOpenInfo {
  CL_CLASS(TvlGridDragOpenInfoExpand, TvlCustomGridDragOpenInfo)
 public:
  // Keeps the view and the record's index rather than the record itself. Run looks the record up
  // again by that index when the wait ends, and does nothing if GetRecordByIndex finds no record
  // there.
  virtual void Create(TvlCustomGridRecord* ARecord) {
    GridView = ARecord->GridView();
    RecordIndex = ARecord->Index();
  }
  // Two infos match only when the other is also an expand info (dynamic_cast gives null for any
  // other type or a null argument) and names the same view and the same record index.
  Boolean Equals(TvlCustomGridDragOpenInfo* AInfo) override {
    auto* Other = dynamic_cast<TvlGridDragOpenInfoExpand*>(AInfo);
    return Other && Other->GridView == GridView && Other->RecordIndex == RecordIndex;
  }
  void Run() override {
    if (TvlCustomGridRecord* R = GridView->ViewData()->GetRecordByIndex(RecordIndex)) R->SetExpanded(true);
  }
  TvlCustomGridTableView* GridView{};
  // Stays -1 until Create copies the record's index.
  Integer RecordIndex{-1};
};

// True when the view, or the grid that holds it, is being destroyed. The handlers below call it
// after each step that can fire events (base handlers, focusing, scrolling, repainting) and return
// at once when it holds.
Boolean ViewGone(TvlCustomGridView* AView) {
  if (AView->IsDestroying()) return true;
  TvlCustomGrid* Grid = AView->Grid();
  return Grid && Grid->IsDestroying();
}

// Strips the button and double-click flags so the rest compares against plain modifier sets. For
// example, {ssLeft, ssCtrl} becomes {ssCtrl}.
TShiftState WithoutButtons(TShiftState AShift) {
  return AShift - TShiftState{ssLeft, ssRight, ssMiddle, ssDouble};
}

}  // namespace

CL_IMPLEMENT_CLASS(TvlGridDragOpenInfoExpand)

// --- Selection ----------------------------------------------------------------------------------

Boolean TvlCustomGridTableController::MultiSelect() { return GridView()->TableOptionsSelection()->MultiSelect(); }

// With ACheckFocus false, the view's focus is ignored. The mouse path (IsMouseSelectionNeeded)
// passes false; the key path (ProcessMultiSelectKey) passes true.
Boolean TvlCustomGridTableController::IsMultiSelectPossible(Boolean ACheckFocus) {
  return MultiSelect() && (!ACheckFocus || GridView()->Focused());
}

Integer TvlCustomGridTableController::SelectedRecordCount() { return GridView()->DataController()->GetSelectedCount(); }

// An index outside 0..GetSelectedCount()-1 gives nullptr. Otherwise the AIndex-th selected row is
// mapped to its record through the view data.
TvlCustomGridRecord* TvlCustomGridTableController::SelectedRecords(Integer AIndex) {
  TvlCustomDataController* DC = GridView()->DataController();
  if (AIndex < 0 || AIndex >= DC->GetSelectedCount()) return nullptr;
  return GridView()->ViewData()->GetRecordByIndex(DC->GetSelectedRowIndex(AIndex));
}

Boolean TvlCustomGridTableController::IsRecordSelected(TvlCustomGridRecord* ARecord) {
  return GridView()->DataController()->IsRowSelected(ARecord->Index());
}

void TvlCustomGridTableController::ChangeRecordSelection(TvlCustomGridRecord* ARecord, Boolean Value) {
  // Without multiselect the call changes nothing.
  if (MultiSelect()) GridView()->DataController()->ChangeRowSelection(ARecord->Index(), Value);
}

void TvlCustomGridTableController::ClearSelection() { GridView()->DataController()->ClearSelection(); }

void TvlCustomGridTableController::SelectAll() { GridView()->DataController()->SelectAll(); }

void TvlCustomGridTableController::SetSelectionAnchor(Integer ARecordIndex) {
  // -1, as FocusedRecordIndex gives with no focused record, leaves the anchor where it was.
  if (ARecordIndex != -1) GridView()->DataController()->SetSelectionAnchor(ARecordIndex);
}

void TvlCustomGridTableController::SelectFocusedRecordOnly() {
  TvlCustomDataController* DC = GridView()->DataController();
  TvlCustomGridRecord* R = FocusedRecord();
  // When the focused record is already the only selected one, nothing is done, which skips the
  // update bracket and its repaint.
  if (DC->GetSelectedCount() == 1 && R && DC->GetSelectedRowIndex(0) == R->Index()) return;
  TvlCustomGridTableView* V = GridView();
  V->BeginUpdate();
  // Finally runs EndUpdate even if clearing or selecting throws, so the clear and the new
  // selection land in one update. With no focused record the selection just ends up empty.
  Finally End([&] { V->EndUpdate(); });
  ClearSelection();
  if (R) R->SetSelected(true);
}

void TvlCustomGridTableController::SyncSelectionWithFocus(Boolean ASelectFocusedOnly) {
  // The anchor always moves to the focused record. With ASelectFocusedOnly false (a Ctrl-only
  // key), the existing selection is kept.
  SetSelectionAnchor(FocusedRecordIndex());
  if (ASelectFocusedOnly) SelectFocusedRecordOnly();
}

void TvlCustomGridTableController::SyncSelectionAfterFocusing() {
  if (IsMultiSelectPossible(true)) SyncSelectionWithFocus(true);
}

void TvlCustomGridTableController::SelectFromAnchorToFocused(Boolean AReplace) {
  // With no focused record nothing changes. The data controller gets the focused index and the
  // inverse of AReplace.
  if (FocusedRecord()) GridView()->DataController()->SelectFromAnchor(FocusedRecordIndex(), !AReplace);
}

void TvlCustomGridTableController::DoNormalSelection() { SelectFocusedRecordOnly(); }

void TvlCustomGridTableController::DoRangeSelection(Boolean AReplace) { SelectFromAnchorToFocused(AReplace); }

void TvlCustomGridTableController::ToggleFocusedRecordSelection() {
  if (TvlCustomGridRecord* R = FocusedRecord()) R->SetSelected(!R->Selected());
}

void TvlCustomGridTableController::UnselectFocusedRecordOnExit(TvlCustomGridRecord* ARecord) {
  // Unselects ARecord only when it is the one and only selected row, so a selection of several
  // rows survives the focus leaving.
  if (!ARecord || !GridView()->TableOptionsSelection()->UnselectFocusedRecordOnExit() || !MultiSelect()) return;
  TvlCustomDataController* DC = GridView()->DataController();
  if (DC->GetSelectedCount() == 1 && DC->GetSelectedRowIndex(0) == ARecord->Index()) ARecord->SetSelected(false);
}

void TvlCustomGridTableController::InvalidateFocusedRecord() {
  // While invalidation is held, the repaint is only noted in FFocusedRecordInvalidationMissed.
  if (FFocusedRecordInvalidationHeld) {
    FFocusedRecordInvalidationMissed = true;
    return;
  }
  if (TvlCustomGridRecord* R = FocusedRecord()) R->Invalidate();
}

void TvlCustomGridTableController::InvalidateSelection() {
  TvlCustomDataController* DC = GridView()->DataController();
  TvlCustomGridTableViewData* D = GridView()->ViewData();
  // GetSelectedCount is read again on each pass. Selected rows with no record in the view data
  // give null and are skipped.
  for (Integer I = 0; I < DC->GetSelectedCount(); ++I)
    if (TvlCustomGridRecord* R = D->GetRecordByIndex(DC->GetSelectedRowIndex(I))) R->Invalidate();
  // The focused record is repainted too, whether or not it is selected.
  InvalidateFocusedRecord();
}

void TvlCustomGridTableController::ResetRecordUnselecting() {
  // Drops the postponed unselect that DoMouseSelection set up for mouse up.
  FIsRecordUnselecting = false;
  FUnselectingRecordIndex = -1;
}

Boolean TvlCustomGridTableController::IsKeyForMultiSelect(Word AKey, TShiftState AShift,
                                                         Boolean AFocusedRecordChanged) {
  // Space, Page Up and Page Down always count.
  if (AKey == win::VK_SPACE || AKey == win::VK_PRIOR || AKey == win::VK_NEXT) return true;
  // Exactly Ctrl+Insert or Ctrl+C never counts, even when focus moved. Any other key counts only
  // if it moved the focused record; for example, Down that moved focus gives true.
  if ((AKey == win::VK_INSERT || AKey == 'C') && AShift == TShiftState{ssCtrl}) return false;
  return AFocusedRecordChanged;
}

Boolean TvlCustomGridTableController::ProcessMultiSelectKey(Word AKey, TShiftState AShift,
                                                           Boolean AFocusedRecordChanged) {
  return IsMultiSelectPossible(true) && IsKeyForMultiSelect(AKey, AShift, AFocusedRecordChanged);
}

void TvlCustomGridTableController::DoMultiSelectKey(Word AKey, TShiftState AShift) {
  // Ctrl+Space toggles the focused record and sets FEatKeyPress.
  if (AShift == TShiftState{ssCtrl} && AKey == win::VK_SPACE) {
    ToggleFocusedRecordSelection();
    FEatKeyPress = true;
  } else if (AShift.Contains(ssShift) && AKey != 0) {
    SelectFromAnchorToFocused(true);
  } else {
    // Otherwise the anchor moves to the focused record. The selection shrinks to that record
    // unless the shift state is exactly Ctrl, so Ctrl+Down moves the anchor and keeps the
    // selection.
    SyncSelectionWithFocus(AShift != TShiftState{ssCtrl});
  }
}

Boolean TvlCustomGridTableController::IsMouseSelectionNeeded(TvlCustomGridHitTest* AHitTest, TShiftState) {
  auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest);
  // Only a clickable record hit test qualifies, and only when the record under the mouse is
  // already the focused one.
  if (!IsMultiSelectPossible(false) || !H || !H->CanClick()) return false;
  TvlCustomGridRecord* R = H->GridRecord();
  return R && R->Focused();
}

Boolean TvlCustomGridTableController::CanPostponeRecordSelection(TShiftState AShift) {
  // A left press while editing, and a double click without the right button, must be acted on at
  // once. Any other press may leave a selected record's unselect until mouse up.
  if (AShift.Contains(ssLeft) && FEditingController->IsEditing()) return false;
  if (AShift.Contains(ssDouble) && !AShift.Contains(ssRight)) return false;
  return true;
}

void TvlCustomGridTableController::DoMouseSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift) {
  // S is the pure modifier state; the raw AShift still goes to CanPostponeRecordSelection, which
  // looks at the buttons.
  const TShiftState S = WithoutButtons(AShift);
  TvlCustomGridRecord* R = AHitTest->GridRecord();
  if (!R) return;
  const Boolean OnlyCtrl = S == TShiftState{ssCtrl};
  // A plain or Ctrl-only click moves the anchor to the clicked record. Shift clicks keep the old
  // anchor, so the range starts where it was.
  if (S.Empty() || OnlyCtrl) SetSelectionAnchor(R->Index());
  if (OnlyCtrl && SupportsRecordSelectionToggle()) {
    // A Ctrl click on a record that is already selected, when it can wait, is only marked here.
    // DoMouseUpSelection toggles it if the release lands on the same record.
    if (CanPostponeRecordSelection(AShift) && R->Selected()) {
      FIsRecordUnselecting = true;
      FUnselectingRecordIndex = R->Index();
    } else {
      ToggleFocusedRecordSelection();
    }
    return;
  }
  if (S == TShiftState{ssShift} || S == TShiftState{ssShift, ssCtrl}) {
    // The range replaces the selection unless Ctrl is held and additive range selection is
    // supported. For example, Shift+Ctrl with support passes false.
    DoRangeSelection(!(S.Contains(ssCtrl) && SupportsAdditiveRangeSelection()));
    return;
  }
  // Every other modifier mix (no modifiers, or Alt, for example) ends here: a selected record
  // waits for mouse up, otherwise the selection becomes this record alone.
  if (CanPostponeRecordSelection(AShift) && R->Selected()) {
    FIsRecordUnselecting = true;
    FUnselectingRecordIndex = R->Index();
  } else {
    DoNormalSelection();
  }
}

void TvlCustomGridTableController::DoMouseUpSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift) {
  TvlCustomGridRecord* R = AHitTest->GridRecord();
  // Acts only on a postponed unselect whose release lands on the same record index as the press.
  if (!FIsRecordUnselecting || !R || R->Index() != FUnselectingRecordIndex) return;
  const TShiftState S = WithoutButtons(AShift);
  // A Ctrl release toggles the focused record off; any other release narrows the selection to the
  // focused record.
  if (S == TShiftState{ssCtrl} && SupportsRecordSelectionToggle())
    ToggleFocusedRecordSelection();
  else
    SelectFocusedRecordOnly();
}

// --- Mouse --------------------------------------------------------------------------------------

TvlCustomGridHitTest* TvlCustomGridTableController::HitTestAt(Integer X, Integer Y) {
  return ViewInfo()->GetHitTest(X, Y);
}

void TvlCustomGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  // The pending timer that would show the editor is stopped, and immediate editing is disarmed
  // before the base handler runs.
  FEditingController->StopEditShowingTimer();
  FIsReadyForImmediateEditing = false;
  inherited::MouseDown(Button, Shift, X, Y);
  // The base handler can fire events that free the view.
  if (ViewGone(V)) return;
  // The hit test again: the cell's own handling may have scrolled the records.
  TvlCustomGridHitTest* HitTest = HitTestAt(X, Y);
  // The hit test is held until the end of the handler.
  TvlGridHitTestHold HoldHitTest(HitTest);
  if (!HitTestBelongsToView(HitTest)) return;
  if (IsMouseSelectionNeeded(HitTest, Shift)) {
    DoMouseSelection(static_cast<TvlGridRecordHitTest*>(HitTest), Shift);
    if (ViewGone(V)) return;
  }
  auto* RecordHitTest = dynamic_cast<TvlGridRecordHitTest*>(HitTest);
  TvlGridSite* S = Site();
  // Pull focusing starts only on a left press with no modifiers, over a clickable record, with the
  // option on, the site capturing the mouse and the view in manual drag mode.
  if (Shift == TShiftState{ssLeft} && RecordHitTest && RecordHitTest->CanClick() && IsPullFocusingEnabled() && S &&
      S->MouseCapture() && V->DragMode() == dmManual)
    StartPullFocusing(HitTest);
}

void TvlCustomGridTableController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::MouseMove(Shift, X, Y);
  // Outside pull focusing, only the base handler runs.
  if (ViewGone(V) || !FIsPullFocusing) return;
  const TPoint P{X, Y};
  TvlCustomGridHitTest* HitTest = HitTestAt(X, Y);
  auto* RecordHitTest = dynamic_cast<TvlGridRecordHitTest*>(HitTest);
  if (RecordHitTest && HitTestBelongsToView(HitTest)) {
    // A move that leaves the point unchanged does nothing. Otherwise any auto-scrolling stops, the
    // record and cell under the mouse take focus, and the new focus is saved for the next
    // comparison.
    if (P != FPullFocusingMousePos) {
      TvlGridHitTestHold HoldHitTest(HitTest);
      StopPullFocusingScrolling();
      DoPullFocusing(RecordHitTest);
      if (ViewGone(V)) return;
      SavePullFocusingPos();
      if (TvlGridSite* S = Site()) S->Update();
    }
  } else {
    // Off the records, the direction comes from the records area bounds. dirNone leaves a running
    // scroll timer as it is, so scrolling goes on until the mouse is back over a record or
    // released.
    const TvlDirection D = GetPullFocusingScrollingDirection(X, Y);
    if (D != dirNone) StartPullFocusingScrolling(D);
  }
  // Stored on every move, including those that did nothing else.
  FPullFocusingMousePos = P;
}

void TvlCustomGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::MouseUp(Button, Shift, X, Y);
  if (ViewGone(V)) return;
  // Pull focusing ends on any button's release, before the postponed selection is settled.
  FClickedCellViewInfo = nullptr;
  StopPullFocusing();
  if (Button == mbLeft) {
    TvlCustomGridHitTest* HitTest = HitTestAt(X, Y);
    TvlGridHitTestHold HoldHitTest(HitTest);
    // Only a left release can complete a postponed unselect.
    if (IsMouseSelectionNeeded(HitTest, Shift)) DoMouseUpSelection(static_cast<TvlGridRecordHitTest*>(HitTest), Shift);
    if (ViewGone(V)) return;
  }
  // Reached on every release that the view survives, so a postponed unselect never outlives the
  // click.
  ResetRecordUnselecting();
}

void TvlCustomGridTableController::DoCancelMode() {
  // Drops the same state as MouseUp, but any postponed unselect is discarded rather than
  // completed.
  inherited::DoCancelMode();
  FClickedCellViewInfo = nullptr;
  StopPullFocusing();
  ResetRecordUnselecting();
}

Boolean TvlCustomGridTableController::CanFocusOnClick(Integer X, Integer Y) {
  if (!inherited::CanFocusOnClick(X, Y)) return false;
  TvlGridSite* S = Site();
  // While the site has focus and an edit is open, a click whose hit-test code is 1 does not move
  // focus.
  if (S && S->Focused() && FEditingController->IsEditing() && HitTestAt(X, Y)->HitTestCode() == 1) return false;
  return true;
}

// --- Pull focusing ------------------------------------------------------------------------------

Boolean TvlCustomGridTableController::IsPullFocusingEnabled() {
  return GridView()->TableOptionsBehavior()->PullFocusing();
}

void TvlCustomGridTableController::StartPullFocusing(TvlCustomGridHitTest* AHitTest) {
  FIsPullFocusing = true;
  // The start point comes from the hit test's own position.
  FPullFocusingMousePos = AHitTest->Pos();
  // The origin stays as it was while later requests reuse hit tests.
  if (FPullFocusingOriginHitTest) FPullFocusingOriginHitTest->Release();
  // The previous origin, if any, is released and the new one held.
  FPullFocusingOriginHitTest = AHitTest;
  AHitTest->Hold();
  // Clearing the saved position makes IsPullFocusingPosChanged true on the first DoPullFocusing.
  FPullFocusingRecordIdSet = false;
  FPullFocusingRecordId = -1;
}

void TvlCustomGridTableController::StopPullFocusing() {
  // Runs on every mouse release and cancel: the scroll timer is freed and the origin released,
  // then the saved record, item and flag are reset.
  StopPullFocusingScrolling();
  if (FPullFocusingOriginHitTest) FPullFocusingOriginHitTest->Release();
  FPullFocusingOriginHitTest = nullptr;
  FPullFocusingRecordIdSet = false;
  FPullFocusingRecordId = -1;
  FPullFocusingItem = nullptr;
  FIsPullFocusing = false;
}

void TvlCustomGridTableController::SavePullFocusingPos() {
  TvlCustomGridRecord* R = FocusedRecord();
  FPullFocusingRecordIdSet = R != nullptr;
  // The snapshot uses RecordIndex(), the same value IsPullFocusingPosChanged compares.
  FPullFocusingRecordId = R ? R->RecordIndex() : -1;
  FPullFocusingItem = FocusedItem();
}

Boolean TvlCustomGridTableController::IsPullFocusingPosChanged() {
  TvlCustomGridRecord* R = FocusedRecord();
  const Integer Id = R ? R->RecordIndex() : -1;
  // True with no snapshot yet, or when the focused record or item differs from it. Moving to
  // another cell of the same record changes only the item, and still gives true.
  return !FPullFocusingRecordIdSet || Id != FPullFocusingRecordId || FocusedItem() != FPullFocusingItem;
}

void TvlCustomGridTableController::DoPullFocusing(TvlGridRecordHitTest* AHitTest) {
  TvlCustomGridTableView* V = GridView();
  TvlCustomGridRecord* R = AHitTest->GridRecord();
  if (!R) return;
  // Focusing can fire events, so the view is checked after each focus call.
  R->SetFocused(true);
  if (ViewGone(V)) return;
  if (auto* Cell = dynamic_cast<TvlGridRecordCellHitTest*>(AHitTest); Cell && Cell->Item) {
    Cell->Item->SetFocused(true);
    if (ViewGone(V)) return;
  }
  // The range from the anchor is reselected only when the focus really moved since the last save.
  if (MultiSelect() && IsPullFocusingPosChanged()) DoRangeSelection(true);
}

TRect TvlCustomGridTableController::GetRecordsAreaBounds() { return ViewInfo()->Bounds(); }

TvlDirection TvlCustomGridTableController::GetPullFocusingScrollingDirection(Integer X, Integer Y) {
  const TRect R = GetRecordsAreaBounds();
  // A horizontal layout tests X against the left and right edges, a vertical one tests Y. Before
  // the start gives dirUp, at or past the end gives dirDown. For example, with Top 20 and Bottom
  // 300, Y = 310 gives dirDown.
  if (IsRecordsScrollHorizontal()) {
    if (X < R.Left) return dirUp;
    if (X >= R.Right) return dirDown;
  } else {
    if (Y < R.Top) return dirUp;
    if (Y >= R.Bottom) return dirDown;
  }
  return dirNone;
}

void TvlCustomGridTableController::StartPullFocusingScrolling(TvlDirection ADirection) {
  // The direction is updated on each call. The timer is made only once, so later calls just
  // retarget it.
  FPullFocusingScrollingDirection = ADirection;
  if (FPullFocusingScrollingTimer) return;
  FPullFocusingScrollingTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FPullFocusingScrollingTimer->SetInterval(PullFocusingScrollInterval);
  FPullFocusingScrollingTimer->SetOnTimer(
      TNotifyEvent(this, &TvlCustomGridTableController::PullFocusingScrollingTimerHandler));
  FPullFocusingScrollingTimer->SetEnabled(true);
}

// Freeing the timer is what stops pull scrolling.
void TvlCustomGridTableController::StopPullFocusingScrolling() { FreeAndNil(FPullFocusingScrollingTimer); }

void TvlCustomGridTableController::PullFocusingScrollingTimerHandler(TObject*) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  DoPullFocusingScrolling(FPullFocusingScrollingDirection);
  if (ViewGone(V)) return;
  if (TvlGridSite* S = Site()) S->Update();
  // The position is saved after each tick, so the next mouse move compares against the scrolled
  // focus.
  SavePullFocusingPos();
}

void TvlCustomGridTableController::DoPullFocusingScrolling(TvlDirection ADirection) {
  TvlCustomGridTableView* V = GridView();
  const Integer Visible = VisibleRecordCount();
  // Focus first jumps to the edge record: the top visible one for dirUp, the last visible for
  // dirDown. With top 10 and 5 visible, that is 14. With no visible records and dirDown, this jump
  // is skipped.
  if (ADirection == dirUp)
    FocusRecord(FTopRecordIndex, false);
  else if (Visible > 0)
    FocusRecord(FTopRecordIndex + Visible - 1, false);
  if (ViewGone(V)) return;
  {
    const Boolean Was = FAllowAppendRecord;
    FAllowAppendRecord = false;
    // The one-record step runs with FAllowAppendRecord cleared. Finally restores the old value
    // even if the step throws.
    Finally Restore([&] { FAllowAppendRecord = Was; });
    FocusNextRecord(FocusedRecordIndex(), ADirection != dirUp, false, false, false);
  }
  if (ViewGone(V)) return;
  if (MultiSelect() && IsPullFocusingPosChanged()) DoRangeSelection(true);
}

// --- Drag and drop ------------------------------------------------------------------------------

Boolean TvlCustomGridTableController::CanDrag(Integer X, Integer Y) {
  if (!inherited::CanDrag(X, Y)) return false;
  auto* H = dynamic_cast<TvlGridRecordHitTest*>(HitTestAt(X, Y));
  // A drag can start only from a clickable record hit test.
  return H && H->CanClick();
}

void TvlCustomGridTableController::BeforeStartDrag() {
  inherited::BeforeStartDrag();
  TvlCustomDataController* DC = GridView()->DataController();
  if (!DC->IsEditing()) return;
  // An open edit is posted when its state has the modified bit, and cancelled otherwise. Either
  // way, the drag starts with no edit in progress.
  if (DC->EditState() & dceModified)
    DC->Post();
  else
    DC->Cancel();
}

void TvlCustomGridTableController::StartDrag(TDragObject*& DragObject) {
  inherited::StartDrag(DragObject);
  // Fewer than two selected records (0 or 1) gives the single-record cursor.
  if (TvlGridSite* S = Site()) S->SetDragCursor(SelectedRecordCount() < 2 ? crDragRecord : crDragRecords);
  // The text is taken once, at drag start, and kept for sizing and drawing the image.
  FDragDropText = GetDragDropText();
}

String TvlCustomGridTableController::GetDragDropText() {
  TvlCustomGridTableView* V = GridView();
  // Empty when the option is off, or when there is no focused record or item. Otherwise it is the
  // focused record's display text for the focused item's index.
  if (!V->TableOptionsBehavior()->DragDropText()) return String();
  TvlCustomGridRecord* R = FocusedRecord();
  String Text;
  if (R && FocusedItem()) Text = R->GetDisplayText(FocusedItem()->Index());
  return Text;
}

void TvlCustomGridTableController::GetDragDropTextViewParams(TvlViewParams& AParams) {
  GridView()->GetRecordContentParams(nullptr, nullptr, AParams);
  // Falls back to the site's font, or null without a site.
  if (!AParams.Font) AParams.Font = Site() ? Site()->Font() : nullptr;
}

TPoint TvlCustomGridTableController::GetDragImagesSize() {
  // Empty text gives a zero size. Otherwise, text 100 wide and 16 high gives (135, 26).
  if (FDragDropText.empty()) return TPoint{0, 0};
  TvlViewParams Params{};
  GetDragDropTextViewParams(Params);
  TvlCanvas* Canvas = ViewInfo()->Canvas();
  Canvas->SetFont(Params.Font);
  return TPoint{Canvas->TextWidth(FDragDropText) + 35, Canvas->TextHeight(FDragDropText) + 10};
}

void TvlCustomGridTableController::DrawDragImage(TvlCanvas* ACanvas, const TRect& R) {
  // The background fills all of R. Three nested focus rects follow, starting 25 in from the left
  // and 1 pixel smaller each time. Then the text goes into R, 25 in from the left and inset by 5.
  // With R = (0,0,135,26): focus rects at (25,0,135,26), (26,1,134,25) and (27,2,133,24), and text
  // in (30,5,130,21).
  if (FDragDropText.empty()) return;
  TvlViewParams Params{};
  GetDragDropTextViewParams(Params);
  TRect B = R;
  ACanvas->FillRect(B, Params.Color);
  B.Left += 25;
  for (int I = 0; I < 3; ++I) {
    ACanvas->DrawFocusRect(B);
    B = vlInflateRectBy(B, -1, -1);
  }
  B = R;
  B.Left += 25;
  B = vlInflateRectBy(B, -5, -5);
  ACanvas->SetFont(Params.Font);
  ACanvas->Font()->SetColor(Params.TextColor);
  // A clear brush keeps the text from painting its own background; the brush is set back to solid
  // after.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(FDragDropText, B, 1);
  ACanvas->Brush()->SetStyle(bsSolid);
}

TvlDirection TvlCustomGridTableController::GetDragScrollDirection(Integer X, Integer Y) {
  auto* H = dynamic_cast<TvlGridRecordHitTest*>(HitTestAt(X, Y));
  if (!H) return dirNone;
  const Integer Index = H->GridRecordIndex();
  const Boolean Horizontal = IsRecordsScrollHorizontal();
  // Dragging over the top visible record scrolls back, but only if it is not the first record.
  // Dragging over the last visible one or beyond scrolls forward. With top 10 and 5 visible, index
  // 10 gives up (or left) and index 14 gives down (14 - 10 >= 4).
  if (Index == FTopRecordIndex && FTopRecordIndex > 0) return Horizontal ? dirLeft : dirUp;
  const Integer Visible = VisibleRecordCount();
  if (Visible > 0 && Index - FTopRecordIndex >= Visible - 1) return Horizontal ? dirRight : dirDown;
  return dirNone;
}

TvlCustomGridDragOpenInfo* TvlCustomGridTableController::GetDragOpenInfo(TvlCustomGridHitTest* AHitTest) {
  // Only an expand-button hit test that has a record gives an info; everything else gives nullptr.
  auto* H = dynamic_cast<TvlGridExpandButtonHitTest*>(AHitTest);
  TvlCustomGridRecord* R = H ? H->GridRecord() : nullptr;
  return R ? NewBy<TvlGridDragOpenInfoExpand>(&TvlGridDragOpenInfoExpand::Create, R) : nullptr;
}

void TvlCustomGridTableController::StartDragScroll(TvlDirection ADirection) {
  FDragScrollDirection = ADirection;
  // Same pattern as pull scrolling: the direction is updated, and the timer is made once.
  if (FDragScrollTimer) return;
  FDragScrollTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FDragScrollTimer->SetInterval(GetDragScrollInterval());
  FDragScrollTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomGridTableController::DragScrollTimerHandler));
  FDragScrollTimer->SetEnabled(true);
}

void TvlCustomGridTableController::StopDragScroll() {
  FreeAndNil(FDragScrollTimer);
  FDragScrollDirection = dirNone;
}

void TvlCustomGridTableController::DragScrollTimerHandler(TObject*) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  // Only dirDown and dirRight count as forward. Each tick scrolls the data by one.
  const Boolean Forward = FDragScrollDirection == dirDown || FDragScrollDirection == dirRight;
  ScrollData(Forward, 1);
  if (ViewGone(V)) return;
  if (TvlGridSite* S = Site()) S->Update();
}

void TvlCustomGridTableController::DragOver(TObject* Source, Integer X, Integer Y, TDragState State,
                                           Boolean& Accept) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::DragOver(Source, X, Y, State, Accept);
  if (ViewGone(V)) return;
  TvlCustomGridTableOptionsBehavior* B = V->TableOptionsBehavior();
  const Boolean Leaving = State == dsDragLeave;
  // With drag scrolling on, leaving the view, or being off the edge records, stops the timer.
  if (B->DragScrolling()) {
    const TvlDirection D = GetDragScrollDirection(X, Y);
    if (D != dirNone && !Leaving)
      StartDragScroll(D);
    else
      StopDragScroll();
  }
  TvlCustomGridHitTest* HitTest = HitTestAt(X, Y);
  TvlGridHitTestHold HoldHitTest(HitTest);
  if (B->DragOpening())
    if (TvlCustomGrid* G = Control()) {
      // On leave, or when there is no expand button under the point, any pending drag opening is
      // stopped.
      TvlCustomGridDragOpenInfo* Info = Leaving ? nullptr : GetDragOpenInfo(HitTest);
      if (Info)
        G->Controller()->StartDragOpen(Info);
      else
        G->Controller()->StopDragOpen();
      if (ViewGone(V)) return;
    }
  if (B->DragHighlighting()) {
    auto* H = dynamic_cast<TvlGridRecordHitTest*>(HitTest);
    // The highlight follows the record under the point and is cleared on leave or off the records.
    SetDragHighlightedRecord(!Leaving && H ? H->GridRecord() : nullptr);
  }
  if (B->DragFocusing() == dfDragOver && !Leaving) FocusRecordAtPos(X, Y);
}

void TvlCustomGridTableController::DragDrop(TObject* Source, Integer X, Integer Y) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  // The record at the drop point is focused before the base drop handler runs.
  if (V->TableOptionsBehavior()->DragFocusing() == dfDragDrop) FocusRecordAtPos(X, Y);
  if (!ViewGone(V)) inherited::DragDrop(Source, X, Y);
}

void TvlCustomGridTableController::EndDrag(TObject* Target, Integer X, Integer Y) {
  SetDragHighlightedRecord(nullptr);
  // The drag open is not stopped while the grid is being destroyed.
  if (TvlCustomGrid* G = Control(); G && !G->IsDestroying()) G->Controller()->StopDragOpen();
  StopDragScroll();
  inherited::EndDrag(Target, X, Y);
}

void TvlCustomGridTableController::FocusRecordAtPos(Integer X, Integer Y) {
  TvlCustomGridHitTest* HitTest = HitTestAt(X, Y);
  // A record hit focuses that record. A hit on the view that is not a record hit focuses the view.
  // Any other hit does nothing.
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(HitTest)) {
    if (TvlCustomGridRecord* R = H->GridRecord()) R->SetFocused(true);
  } else if (dynamic_cast<TvlCustomGridViewHitTest*>(HitTest)) {
    GridView()->SetFocused(true);
  }
}

TvlCustomGridRecord* TvlCustomGridTableController::DragHighlightedRecord() const {
  // With no highlighted record the index is -1, and the result is whatever GetRecordByIndex gives
  // for it.
  return GridView()->ViewData()->GetRecordByIndex(FDragHighlightedRecordIndex);
}

void TvlCustomGridTableController::SetDragHighlightedRecord(TvlCustomGridRecord* Value) {
  const Integer Index = Value ? Value->Index() : -1;
  // The same record again means no repaint. Otherwise the old record is repainted to clear its
  // highlight, then the new one is repainted. The highlight is kept by index, not by pointer.
  if (Index == FDragHighlightedRecordIndex) return;
  if (TvlCustomGridRecord* Old = DragHighlightedRecord()) Old->Invalidate();
  FDragHighlightedRecordIndex = Index;
  if (Value) Value->Invalidate();
}

void TvlCustomGridTableController::BeginDragAndDrop() {
  // The editor is hidden before the base handler begins the drag.
  FEditingController->HideEdit(true);
  inherited::BeginDragAndDrop();
}

void TvlCustomGridTableController::EndDragAndDrop(Boolean Accepted) {
  // dirNone frees the scroll timer before the base handler ends the drag.
  SetScrollDirection(dirNone);
  inherited::EndDragAndDrop(Accepted);
  CheckEdit();
}

void TvlCustomGridTableController::SetScrollDirection(TvlDirection ADirection) {
  // The same direction keeps the running timer. A new direction makes a fresh timer, so its
  // interval starts over; dirNone leaves no timer at all.
  if (ADirection == FScrollDirection) return;
  FreeAndNil(FScrollTimer);
  FScrollDirection = ADirection;
  if (ADirection == dirNone) return;
  FScrollTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FScrollTimer->SetInterval(GetScrollDelay());
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomGridTableController::ScrollTimerHandler));
  FScrollTimer->SetEnabled(true);
}

// The scroll's reports (the view's position changed, the repaint) may free
// the grid or end the drag: the view is held, and the site's drag object is
// asked for again after each of them.
void TvlCustomGridTableController::ScrollTimerHandler(TObject*) {
  // Each tick is skipped entirely while scrolling that way is not possible.
  if (!CanScroll(FScrollDirection)) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  auto DragObject = [this, V]() -> TvlCustomGridDragAndDropObject* {
    TvlGridSite* S = ViewGone(V) ? nullptr : Site();
    return S ? dynamic_cast<TvlCustomGridDragAndDropObject*>(S->DragAndDropObject()) : nullptr;
  };
  if (TvlCustomGridDragAndDropObject* Obj = DragObject()) Obj->BeforeScrolling();
  if (ViewGone(V)) return;
  DoScroll(FScrollDirection);
  if (ViewGone(V)) return;
  if (TvlGridSite* S = Site()) S->Update();
  if (TvlCustomGridDragAndDropObject* Obj = DragObject()) Obj->AfterScrolling();
  TvlCustomGridDragAndDropObject* Obj = DragObject();
  if (!Obj) return;
  Boolean Accepted = false;
  win::POINT P{};
  win::GetCursorPos(&P);
  // The drag is replayed at the current cursor, so the target under it updates although the mouse
  // did not move. The acceptance result is not used here.
  Obj->DragAndDrop(Site()->ScreenToClient(TPoint{P.x, P.y}), Accepted);
}
