// The table controller: focused item and record, navigation, editing support,
// the top record and the scroll bar, keys and incremental search.
#include "lib/grid/records/vlGridRecordViewController.h"

#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/customization/vlGridCustomizationPopup.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

// Keeps the focused item and the focused record of a table view, moves focus between cells,
// records and master or detail views, scrolls by moving the top record index, and passes editor
// events on to the view with the editing item. A step that can run handlers holds dispatch with
// TDispatchHold and checks ViewGone after each such call, returning at once when the view or its
// grid is being destroyed. Every change of the top record goes through SetTopRecordIndex:
// CheckTopRecordIndex clamps the value (scrolling the provider in grid mode), then
// DoSetTopRecordIndex offsets the rows or lays the view out again. The editing controller made in
// Create takes part in focus, offset and key steps. The popups are made on first use and freed in
// Destroy.
CL_IMPLEMENT_CLASS(TvlCustomGridTableController)

namespace {

// Null when the data controller does not implement the interface; each caller then falls back to
// its own computation.
IvlGridDataServices* GridDataServices(TvlCustomDataController* ADataController) {
  return dynamic_cast<IvlGridDataServices*>(ADataController);
}

// A popup of class AClass (a grid popup) for AView.
TvlCustomGridPopup* NewGridPopup(TClass AClass, TvlCustomGridView* AView) {
  // The popup is created through the class reference with the view passed to Create; the
  // controller owns it and frees it in Destroy.
  return static_cast<TvlCustomGridPopup*>(CreateFrom(
      AClass, static_cast<void (TvlCustomGridPopup::*)(TvlCustomGridView*)>(&TvlCustomGridPopup::Create), AView));
}

// The view or its grid went while a handler ran.
Boolean ViewGone(TvlCustomGridView* AView) {
  // Both the object's own flag and the component state count, for the view and for its grid; a
  // view without a grid is judged by its own state only.
  if (AView->IsDestroying() || AView->ComponentState().Contains(csDestroying)) return true;
  TvlCustomGrid* Grid = AView->Grid();
  return Grid && (Grid->IsDestroying() || Grid->ComponentState().Contains(csDestroying));
}

}  // namespace

// --- Creation -----------------------------------------------------------------------------------

void TvlCustomGridTableController::Create(TvlCustomGridView* AGridView) {
  // Appending, edit checks and focusing the view on record focusing are all on by default; the
  // editing controller's class comes from the overridable GetEditingControllerClass.
  inherited::Create(AGridView);
  FAllowAppendRecord = true;
  FAllowCheckEdit = true;
  FFocusOnRecordFocusing = true;
  FEditingController = CreateFrom(GetEditingControllerClass(), &TvlGridEditingController::Create, this);
}

// Pull focusing is stopped before the timers are freed, and the editing controller and popups go
// before the inherited destruction; each popup pointer is cleared, so a later read such as
// HasFocusedControls sees no popup.
void TvlCustomGridTableController::Destroy() {
  StopPullFocusing();
  FreeAndNil(FGridModeBufferCountUpdateTimer);
  FreeAndNil(FPullFocusingScrollingTimer);
  FreeAndNil(FDragScrollTimer);
  FreeAndNil(FScrollTimer);
  FreeAndNil(FEditingController);
  Free(FFilterPopup);
  FFilterPopup = nullptr;
  Free(FFilterMRUItemsPopup);
  FFilterMRUItemsPopup = nullptr;
  Free(FItemsCustomizationPopup);
  FItemsCustomizationPopup = nullptr;
  inherited::Destroy();
}

// Made on the first read from GetFilterPopupClass and kept until Destroy; the next two getters
// follow the same rule.
TvlCustomGridPopup* TvlCustomGridTableController::FilterPopup() {
  if (!FFilterPopup) FFilterPopup = NewGridPopup(GetFilterPopupClass(), GridView());
  return FFilterPopup;
}

TvlCustomGridPopup* TvlCustomGridTableController::FilterMRUItemsPopup() {
  if (!FFilterMRUItemsPopup) FFilterMRUItemsPopup = NewGridPopup(GetFilterMRUItemsPopupClass(), GridView());
  return FFilterMRUItemsPopup;
}

TvlCustomGridPopup* TvlCustomGridTableController::ItemsCustomizationPopup() {
  if (!FItemsCustomizationPopup)
    FItemsCustomizationPopup = NewGridPopup(GetItemsCustomizationPopupClass(), GridView());
  return FItemsCustomizationPopup;
}

// Class hooks for the popups and the editing controller; descendants override them to supply their
// own classes.
TClass TvlCustomGridTableController::GetItemsCustomizationPopupClass() {
  return ClassOf<TvlCustomGridItemsCustomizationPopup>();
}
TClass TvlCustomGridTableController::GetFilterPopupClass() { return ClassOf<TvlGridFilterPopup>(); }
TClass TvlCustomGridTableController::GetFilterMRUItemsPopupClass() { return ClassOf<TvlGridFilterMRUItemsPopup>(); }

TvlGridEditingControllerClass TvlCustomGridTableController::GetEditingControllerClass() {
  return ClassOf<TvlGridEditingController>();
}

// --- The view's events ----------------------------------------------------------------------------

Boolean TvlCustomGridTableController::CanStartEditing(TvlCustomGridTableItem* AItem) {
  // The view's OnEditing answer for AItem decides whether editing may start.
  return GridView()->DoEditing(AItem);
}

// Only a data cell with a style takes part; its style is brought up to date first, so the copy the
// editor takes matches what the cell shows.
void TvlCustomGridTableController::InitEditStyle(TvlCustomEdit* AEdit, TvlCustomGridCellViewInfo* ACell) {
  auto* Cell = dynamic_cast<TvlGridTableDataCellViewInfo*>(ACell);
  if (!Cell || !Cell->Style()) return;
  Cell->UpdateEditStyle();
  // The editor's style becomes a copy of the cell's.
  AEdit->Style()->Assign(Cell->Style());
}

void TvlCustomGridTableController::DoInitEdit(TvlCustomEdit* AEdit) {
  GridView()->DoInitEdit(EditingItem(), AEdit);
}

void TvlCustomGridTableController::DoInitEditValue(TvlCustomEdit* AEdit, Variant& AValue) {
  GridView()->DoInitEditValue(EditingItem(), AEdit, AValue);
}

// True when either editing event of the view has a handler.
Boolean TvlCustomGridTableController::HasEditingHandlers() {
  TvlCustomGridTableView* V = GridView();
  return Assigned(V->OnEditing()) || Assigned(V->OnInitEdit());
}

// The key and change events of the in-place editor reach the view together with the current
// editing item.
void TvlCustomGridTableController::DoEditKeyDownEvent(TvlCustomEdit* AEdit, Word& Key, TShiftState Shift) {
  GridView()->DoEditKeyDown(EditingItem(), AEdit, Key, Shift);
}

void TvlCustomGridTableController::DoEditKeyPressEvent(TvlCustomEdit* AEdit, Char& Key) {
  GridView()->DoEditKeyPress(EditingItem(), AEdit, Key);
}

void TvlCustomGridTableController::DoEditKeyUpEvent(TvlCustomEdit* AEdit, Word& Key, TShiftState Shift) {
  GridView()->DoEditKeyUp(EditingItem(), AEdit, Key, Shift);
}

void TvlCustomGridTableController::DoEditChangedEvent(TvlCustomEdit*) { GridView()->DoEditChanged(EditingItem()); }

void TvlCustomGridTableController::DoEditValueChangedEvent(TvlCustomEdit*) {
  GridView()->DoEditValueChanged(EditingItem());
}

void TvlCustomGridTableController::CopyToClipboard() { GridView()->CopyToClipboard(false); }

void TvlCustomGridTableController::DoFocusedItemChanged(TvlCustomGridTableItem* APrev,
                                                        TvlCustomGridTableItem* ACurrent) {
  GridView()->DoFocusedItemChanged(APrev, ACurrent);
}

void TvlCustomGridTableController::DoTopRecordIndexChanged() { GridView()->DoTopRecordIndexChanged(); }

// The handler's view is always a table view for this controller, so the static cast holds.
TvlCustomGridTableView* TvlCustomGridTableController::GridView() const {
  return static_cast<TvlCustomGridTableView*>(TvlGridViewHandler::GridView());
}

// --- Focused item -------------------------------------------------------------------------------

void TvlCustomGridTableController::SetFocusedItem(TvlCustomGridTableItem* Value) {
  // An item that cannot be focused in the focused record is ignored; refocusing the same item only
  // scrolls it into view. The editor is hidden with its value accepted unless the editing
  // controller is itself setting the editing item, and CheckEdit runs last so an always-shown
  // editor comes back on the new item.
  if (Value && !Value->CanFocus(FocusedRecord())) return;
  if (Value == FFocusedItem) {
    if (Value) MakeItemVisible(Value);
    return;
  }
  if (FFocusedItem && FEditingController && !FEditingController->EditingItemSetting())
    FEditingController->HideEdit(true);
  TvlCustomGridTableItem* Prev = FFocusedItem;
  FFocusedItem = Value;
  FocusedItemChanged(Prev);
  CheckEdit();
}

// The visible index of the focused item, or -1 when none is focused.
Integer TvlCustomGridTableController::FocusedItemIndex() const {
  return FFocusedItem ? FFocusedItem->VisibleIndex() : -1;
}

// -1 clears the focus; any other value outside the visible items is ignored, and the item is found
// by a linear search on VisibleIndex.
void TvlCustomGridTableController::SetFocusedItemIndex(Integer Value) {
  TvlCustomGridTableView* V = GridView();
  if (Value == -1) {
    SetFocusedItem(nullptr);
    return;
  }
  if (Value < 0 || Value >= V->VisibleItemCount()) return;
  for (Integer I = 0; I < V->ItemCount(); ++I)
    if (V->Items(I)->VisibleIndex() == Value) {
      SetFocusedItem(V->Items(I));
      return;
    }
}

// Skipped while the view loads or is destroyed. Immediate editing and incremental search end, the
// old and new cells of the focused record are repainted, and the navigators refresh only when
// focus goes from no item to one or from one to none.
void TvlCustomGridTableController::FocusedItemChanged(TvlCustomGridTableItem* APrevFocusedItem) {
  TvlCustomGridTableView* V = GridView();
  if (V->IsLoading() || V->IsDestroying()) return;
  FIsReadyForImmediateEditing = false;
  CancelIncSearching();
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
  if (TvlCustomGridRecord* R = FocusedRecord()) {
    if (APrevFocusedItem) R->Invalidate(APrevFocusedItem);
    if (FFocusedItem) R->Invalidate(FFocusedItem);
  }
  if (!APrevFocusedItem || !FFocusedItem) V->RefreshNavigators();
  DoFocusedItemChanged(APrevFocusedItem, FFocusedItem);
}

// Forward from -1 without cycling, so the first focusable visible item gets focus.
void TvlCustomGridTableController::FocusFirstAvailableItem() { FocusNextItem(-1, true, false, false, true); }

// Starts after AItem and cycles; true only when focus ended on another item, so a single focusable
// item gives False.
Boolean TvlCustomGridTableController::FocusNextItem(TvlCustomGridTableItem* AItem) {
  return FocusNextItem(AItem ? AItem->VisibleIndex() : -1, true, true, false, true) && FFocusedItem != AItem;
}

// Walks the indexes from AFocusedIndex in one direction, optionally wrapping, until ATest passes.
// Example, ACount 5, focused 3, forward with cycle: tests 4, wraps (ACycleChanged true), tests 0,
// 1, 2, then meets 3 and returns False. From -1 forward the walk starts at 0; from -1 backward it
// starts at the last index only when cycling, otherwise nothing is found. ACount 0 or less finds
// nothing.
Boolean TvlCustomGridTableController::FindNextIndex(Integer AFocusedIndex, Integer ACount, Boolean AGoForward,
                                                    Boolean AGoOnCycle, Boolean& ACycleChanged,
                                                    const std::function<Boolean(Integer)>& ATest,
                                                    Integer& AResult) {
  ACycleChanged = false;
  AResult = -1;
  if (ACount <= 0) return false;
  Integer Start;
  if (AFocusedIndex != -1)
    Start = AGoForward ? AFocusedIndex + 1 : AFocusedIndex - 1;
  else if (AGoForward)
    Start = 0;
  else if (AGoOnCycle)
    Start = ACount - 1;
  else
    return false;
  Integer I = Start;
  Boolean First = true;
  for (;;) {
    if (I >= ACount || I < 0) {
      if (!AGoOnCycle) return false;
      I = I >= ACount ? 0 : ACount - 1;
      ACycleChanged = true;
    }
    // Back at the starting index after a full turn: every index was tried.
    if (!First && I == Start) return false;
    // Reaching the focused index after a wrap also means the whole range was tried.
    if (I == AFocusedIndex && (ACycleChanged || AFocusedIndex == -1)) return false;
    First = false;
    if (ATest(I)) {
      AResult = I;
      return true;
    }
    I += AGoForward ? 1 : -1;
  }
}

// The items with a visible index are sorted by it, so a position in the list matches the visible
// index the caller passes and gets back; the test is whether each item can be focused in ARecord.
Integer TvlCustomGridTableController::FindNextItem(Integer AFocusedItemIndex, Boolean AGoForward,
                                                   Boolean AGoOnCycle, Boolean AFollowVisualOrder,
                                                   Boolean& ACycleChanged, TvlCustomGridRecord* ARecord) {
  TvlCustomGridTableView* V = GridView();
  std::vector<TvlCustomGridTableItem*> Visible;
  for (Integer I = 0; I < V->ItemCount(); ++I)
    if (V->Items(I)->VisibleIndex() >= 0) Visible.push_back(V->Items(I));
  std::sort(Visible.begin(), Visible.end(),
            [](TvlCustomGridTableItem* A, TvlCustomGridTableItem* B) { return A->VisibleIndex() < B->VisibleIndex(); });
  Integer Result = -1;
  FindNextIndex(AFocusedItemIndex, Integer(Visible.size()), AGoForward, AGoOnCycle, ACycleChanged,
                [&](Integer I) { return Visible[size_t(I)]->CanFocus(ARecord); }, Result);
  return Result;
}

// Base rule: any item found may get focus; descendants judge with the other arguments.
Boolean TvlCustomGridTableController::CanFocusNextItem(Integer, Integer ANextItemIndex, Boolean, Boolean, Boolean) {
  return ANextItemIndex != -1;
}

// Cycling among items is allowed when either cycle flag is set. A cycle that should move records
// either posts the new item row and focuses it again, or steps one record in the same direction;
// focus then goes to item N. When the record step fails the focused item stays.
Boolean TvlCustomGridTableController::FocusNextItem(Integer AFocusedItemIndex, Boolean AGoForward,
                                                    Boolean AGoOnCycle, Boolean AGoToNextRecordOnCycle,
                                                    Boolean AFollowVisualOrder) {
  Boolean Cycled = false;
  const Integer N = FindNextItem(AFocusedItemIndex, AGoForward, AGoOnCycle || AGoToNextRecordOnCycle,
                                 AFollowVisualOrder, Cycled, FocusedRecord());
  Boolean Result = CanFocusNextItem(AFocusedItemIndex, N, AGoForward, AGoOnCycle, AGoToNextRecordOnCycle);
  if (!Result) return false;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  if (Cycled && AGoToNextRecordOnCycle) {
    TvlCustomGridRecord* R = FocusedRecord();
    if (R && R->IsNewItemRecord()) {
      V->DataController()->Post();
      if (ViewGone(V)) return false;
      if (TvlCustomGridRecord* NewItem = V->ViewData()->NewItemRecord()) NewItem->SetFocused(true);
      Result = true;
    } else {
      Result = FocusNextRecord(FocusedRecordIndex(), AGoForward, false, false, false);
    }
    if (ViewGone(V)) return false;
  }
  if (Result) SetFocusedItemIndex(N);
  return Result;
}

// A record with focusable cells steps between items, going on to the next record on a cycle only
// when both AAllowCellsCycle and the FocusCellOnCycle option are set. A record without them moves
// to the next record (unless only cells are processed or the option is off) and then focuses the
// first item, or the last one when going back, since FocusNextItem from -1 with cycling starts at
// the end.
Boolean TvlCustomGridTableController::FocusNextCell(Boolean AGoForward, Boolean AProcessCellsOnly,
                                                    Boolean AAllowCellsCycle, Boolean AFollowVisualOrder) {
  TvlCustomGridTableOptionsBehavior* B = GridView()->TableOptionsBehavior();
  TvlCustomGridRecord* R = FocusedRecord();
  if (R && R->HasCells() && R->CanFocusCells())
    return FocusNextItem(FocusedItemIndex(), AGoForward, false, AAllowCellsCycle && B->FocusCellOnCycle(),
                         AFollowVisualOrder);
  if (AProcessCellsOnly || !B->FocusCellOnCycle()) return false;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  const Boolean Result = FocusNextRecord(FocusedRecordIndex(), AGoForward, false, false, false);
  if (ViewGone(V)) return false;
  R = FocusedRecord();
  if (R && R->HasCells() && R->CanFocusCells()) FocusNextItem(-1, AGoForward, true, false, AFollowVisualOrder);
  return Result;
}

// Scrolls the focused item into view; the same call is made for any focused item.
void TvlCustomGridTableController::MakeFocusedItemVisible() { MakeItemVisible(FFocusedItem); }

// --- Focused record -----------------------------------------------------------------------------

Integer TvlCustomGridTableController::FocusedRecordIndex() { return GridView()->DataController()->FocusedRowIndex(); }

// Ignored while leaving the editor failed, and for a valid index whose record refuses focus; an
// invalid index such as -1 goes to the data controller. When focus did not move, the record is
// only made visible; with FFocusOnRecordFocusing off the method stops once the data controller
// accepted the index, so the view does not take focus.
void TvlCustomGridTableController::SetFocusedRecordIndex(Integer Value) {
  if (FEditingController->IsErrorOnEditExit()) return;
  TvlCustomGridTableView* V = GridView();
  TvlCustomGridTableViewData* D = V->ViewData();
  if (D->IsRecordIndexValid(Value) && !D->GetRecord(Value)->CanFocus()) return;
  const Integer Prev = FocusedRecordIndex();
  TDispatchHold Hold(V);
  if (!V->DataController()->ChangeFocusedRowIndex(Value) || ViewGone(V) || !FFocusOnRecordFocusing) return;
  if (FocusedRecordIndex() == Prev) MakeFocusedRecordVisible();
  if (ViewGone(V)) return;
  if (FocusedRecord()) V->SetFocused(true);
}

// The new item row wins over the data controller's focused index when it is present and focused.
TvlCustomGridRecord* TvlCustomGridTableController::GetFocusedRecord() {
  TvlCustomGridTableView* V = GridView();
  TvlCustomGridTableViewData* D = V->ViewData();
  if (D->HasNewItemRecord() && V->DataController()->NewItemRowFocused()) return D->NewItemRecord();
  return D->GetRecordByIndex(FocusedRecordIndex());
}

void TvlCustomGridTableController::SetFocusedRecord(TvlCustomGridRecord* Value) {
  SetFocusedRecordIndex(Value ? Value->Index() : -1);
}

// An editor that must be hidden on record change goes first; a selection without an anchor gets
// the newly focused record as its anchor, then the change is handed to the view as a
// focused-record change object.
void TvlCustomGridTableController::FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                                        Boolean ANewItemRecordFocusingChanged) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  FIsReadyForImmediateEditing = false;
  if (FEditingController->IsEditing() && FEditingController->IsNeedingEditHiding()) {
    FEditingController->HideEdit(true);
    if (ViewGone(V)) return;
  }
  TvlCustomDataController* DC = V->DataController();
  if (DC->DataControllerInfo()->Selection()->AnchorRowIndex() == -1 && AFocusedRecordIndex >= 0)
    DC->SetSelectionAnchor(AFocusedRecordIndex);
  V->Changed(New<TvlGridFocusedRecordChange>(static_cast<TvlCustomGridView*>(V), APrevFocusedRecordIndex,
                                             AFocusedRecordIndex, ANewItemRecordFocusingChanged));
}

// The master's record follows its focused detail, but with FFocusOnRecordFocusing off until the
// method returns, so the master neither scrolls to it nor takes focus from the detail.
void TvlCustomGridTableController::DetailFocused(TvlCustomGridView* ADetail) {
  const Boolean Was = FFocusOnRecordFocusing;
  FFocusOnRecordFocusing = false;
  Finally Restore([&] { FFocusOnRecordFocusing = Was; });
  inherited::DetailFocused(ADetail);
  SetFocusedRecordIndex(ADetail->MasterGridRecordIndex());
}

Boolean TvlCustomGridTableController::NewItemRecordFocused() {
  return GridView()->DataController()->NewItemRowFocused();
}

void TvlCustomGridTableController::SetNewItemRecordFocused(Boolean Value) {
  GridView()->DataController()->SetNewItemRowFocused(Value);
}

// The controller of the master view when this view is a detail with a table master; null
// otherwise.
TvlCustomGridTableController* TvlCustomGridTableController::MasterController() {
  TvlCustomGridView* Master = GridView()->IsDetail() ? GridView()->MasterGridView() : nullptr;
  return Master ? dynamic_cast<TvlCustomGridTableController*>(Master->Controller()) : nullptr;
}

// In grid mode the buffer's start says nothing about the data, so BOF answers; otherwise it is the
// start when no focusable record lies before the focused one. IsFinish mirrors this with EOF.
Boolean TvlCustomGridTableController::IsStart() {
  TvlCustomDataController* DC = GridView()->DataController();
  if (DC->IsGridMode()) return DC->IsBOF();
  Boolean Cycled = false;
  return FindNextRecord(FocusedRecordIndex(), false, false, Cycled) == -1;
}

Boolean TvlCustomGridTableController::IsFinish() {
  TvlCustomDataController* DC = GridView()->DataController();
  if (DC->IsGridMode()) return DC->IsEOF();
  Boolean Cycled = false;
  return FindNextRecord(FocusedRecordIndex(), true, false, Cycled) == -1;
}

// --- Navigation ---------------------------------------------------------------------------------

Boolean TvlCustomGridTableController::GoToFirst(Boolean ASyncSelection) {
  // From -1 forward: the first focusable record.
  return FocusNextRecordWithSelection(-1, true, false, false, ASyncSelection);
}

// From -1 backward with cycling on, since FindNextIndex starts at the last index from -1 only when
// cycling.
Boolean TvlCustomGridTableController::GoToLast(Boolean AGoIntoDetail, Boolean ASyncSelection) {
  return FocusNextRecordWithSelection(-1, false, true, AGoIntoDetail, ASyncSelection);
}

Boolean TvlCustomGridTableController::GoToNext(Boolean AGoIntoDetail, Boolean ASyncSelection) {
  return FocusNextRecordWithSelection(FocusedRecordIndex(), true, false, AGoIntoDetail, ASyncSelection);
}

Boolean TvlCustomGridTableController::GoToPrev(Boolean AGoIntoDetail, Boolean ASyncSelection) {
  return FocusNextRecordWithSelection(FocusedRecordIndex(), false, false, AGoIntoDetail, ASyncSelection);
}

// AGoIntoDetail is passed as both the into-detail and the out-of-detail flag; the selection
// follows focus only when the move succeeded.
Boolean TvlCustomGridTableController::FocusNextRecordWithSelection(Integer AFocusedRecordIndex, Boolean AGoForward,
                                                                   Boolean AGoOnCycle, Boolean AGoIntoDetail,
                                                                   Boolean ASyncSelection) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  const Boolean Result = FocusNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle, AGoIntoDetail, AGoIntoDetail);
  if (ViewGone(V)) return Result;
  if (Result && ASyncSelection) SyncSelectionAfterFocusing();
  return Result;
}

// Succeeds only when the data controller's focused index equals the requested one afterwards.
Boolean TvlCustomGridTableController::FocusRecord(Integer AFocusedRecordIndex, Boolean ASyncSelection) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  SetFocusedRecordIndex(AFocusedRecordIndex);
  if (ViewGone(V)) return false;
  const Boolean Result = FocusedRecordIndex() == AFocusedRecordIndex;
  if (Result && ASyncSelection) SyncSelectionAfterFocusing();
  return Result;
}

// In grid mode a step past either end of the buffer first scrolls the provider by one record.
// Example: 10 buffered records, focused 9, forward: after the scroll the same record sits at 8
// unless the data reached its end, so the search from 8 finds 9, the record that entered the
// buffer.
Integer TvlCustomGridTableController::FindNextRecord(Integer AFocusedRecordIndex, Boolean AGoForward,
                                                     Boolean AGoOnCycle, Boolean& ACycleChanged) {
  TvlCustomGridTableView* V = GridView();
  TvlCustomDataController* DC = V->DataController();
  TvlCustomGridTableViewData* D = V->ViewData();
  if (DC->IsGridMode()) {
    if (AGoForward && AFocusedRecordIndex == D->RecordCount() - 1 && !DC->IsEOF()) {
      DC->Provider()->Scroll(1);
      if (!DC->IsEOF()) --AFocusedRecordIndex;
    } else if (!AGoForward && AFocusedRecordIndex == 0 && !DC->IsBOF()) {
      DC->Provider()->Scroll(-1);
      if (!DC->IsBOF()) ++AFocusedRecordIndex;
    }
  }
  Integer Result = -1;
  FindNextIndex(AFocusedRecordIndex, D->RecordCount(), AGoForward, AGoOnCycle, ACycleChanged,
                [&](Integer I) { return D->GetRecord(I)->CanFocus(); }, Result);
  return Result;
}

// Order matters: a pending edit is resolved first and may consume the move; grid mode from -1
// jumps to the data's first or last record; going forward into detail targets the first focusable
// child. Without a next record, going forward may append a new record (not while inserting), and a
// detail going out either focuses its master record (backward) or hands the move to the master
// controller from the master record's index. When the move changed whether the view has focus, the
// record left behind gets its on-exit unselecting.
Boolean TvlCustomGridTableController::FocusNextRecord(Integer AFocusedRecordIndex, Boolean AGoForward,
                                                      Boolean AGoOnCycle, Boolean AGoIntoDetail,
                                                      Boolean AGoOutOfDetail) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  if (CheckEditing(AFocusedRecordIndex, AGoForward)) return true;
  TvlCustomDataController* DC = V->DataController();
  if (DC->IsGridMode() && AFocusedRecordIndex == -1) {
    if (AGoForward)
      DC->GotoFirst();
    else if (AGoOnCycle)
      DC->GotoLast();
    if (ViewGone(V)) return false;
  }
  const Boolean WasFocused = V->Focused();
  const Integer PrevIndex = FocusedRecordIndex();
  TvlCustomGridTableViewData* D = V->ViewData();
  TvlCustomGridRecord* Target = nullptr;
  Boolean Result = false;
  if (AGoForward && AGoIntoDetail && V->IsMaster() && D->IsRecordIndexValid(AFocusedRecordIndex))
    Target = D->GetRecord(AFocusedRecordIndex)->GetFirstFocusableChild();
  if (!Target) {
    Boolean Cycled = false;
    const Integer R = FindNextRecord(AFocusedRecordIndex, AGoForward, AGoOnCycle, Cycled);
    if (ViewGone(V)) return false;
    if (R != -1) {
      Target = D->GetRecord(R);
      // Going backward into detail, the record found is replaced by its last focusable child when
      // it has one.
      if (!AGoForward && AGoIntoDetail && V->IsMaster())
        if (TvlCustomGridRecord* Child = Target->GetLastFocusableChild(true)) Target = Child;
    } else if (AGoForward && CanAppendRecord(true) && !(DC->EditState() == dceInsert)) {
      CreateNewRecord(true);
      return true;
    } else if (V->IsDetail() && AGoOutOfDetail) {
      TvlCustomGridView* Master = V->MasterGridView();
      auto* MasterController = MasterGridController(Master);
      TvlCustomGridRecord* MasterRecord =
          Master ? static_cast<TvlCustomGridTableView*>(Master)->ViewData()->GetRecordByIndex(
                       V->MasterGridRecordIndex())
                 : nullptr;
      if (!AGoForward && MasterRecord && MasterRecord->CanFocus())
        Target = MasterRecord;
      else if (!DC->IsGridMode() && MasterController)
        return MasterController->FocusNextRecord(V->MasterGridRecordIndex(), AGoForward, AGoOnCycle, !AGoForward,
                                                 true);
      else
        return false;
    }
  }
  if (Target) {
    Target->SetFocused(true);
    Result = true;
  }
  if (ViewGone(V)) return Result;
  if (Result && WasFocused != V->Focused())
    if (TvlCustomGridRecord* Prev = D->GetRecordByIndex(PrevIndex)) UnselectFocusedRecordOnExit(Prev);
  return Result;
}

// The table controller of AMaster, or null for no master or another kind of controller.
TvlCustomGridTableController* TvlCustomGridTableController::MasterGridController(TvlCustomGridView* AMaster) {
  return AMaster ? dynamic_cast<TvlCustomGridTableController*>(AMaster->Controller()) : nullptr;
}

void TvlCustomGridTableController::FocusNextPage(Boolean ASyncSelection) { FocusPage(true, ASyncSelection); }

void TvlCustomGridTableController::FocusPrevPage(Boolean ASyncSelection) { FocusPage(false, ASyncSelection); }

// Makes the focused record visible, and when it already sits on the page edge scrolls one page
// first. Then focuses the last visible record (forward) or the top one. Example: top 10, 5
// visible, focused 14, forward: 14 + 1 equals 10 + 5, so the page scrolls and the last record
// visible after it gets focus.
void TvlCustomGridTableController::FocusPage(Boolean AForward, Boolean ASyncSelection) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  MakeFocusedRecordVisible();
  if (ViewGone(V)) return;
  const Integer Focused = FocusedRecordIndex();
  // While the page scrolls, repaints of the focused record are held; a nested page step leaves an
  // outer hold and its missed flag alone.
  if (AForward ? Focused + 1 == FTopRecordIndex + VisibleRecordCount() : Focused == FTopRecordIndex) {
    const Boolean WasHeld = FFocusedRecordInvalidationHeld;
    FFocusedRecordInvalidationHeld = true;
    if (!WasHeld) FFocusedRecordInvalidationMissed = false;
    {
      Finally Release([&] {
        // Not restored once the view is gone, since the controller may be freed with it.
        if (!ViewGone(V)) FFocusedRecordInvalidationHeld = WasHeld;
      });
      ScrollPage(AForward);
    }
    if (ViewGone(V)) return;
  }
  // Held by an outer page step, the miss stays for it.
  const Boolean Missed = FFocusedRecordInvalidationMissed && !FFocusedRecordInvalidationHeld;
  if (!FFocusedRecordInvalidationHeld) FFocusedRecordInvalidationMissed = false;
  FocusRecord(AForward ? FTopRecordIndex + VisibleRecordCount() - 1 : FTopRecordIndex, ASyncSelection);
  if (ViewGone(V)) return;
  if (Missed && FocusedRecordIndex() == Focused) InvalidateFocusedRecord();
  if (ViewGone(V)) return;
  // The site is updated at once unless several records can be selected.
  if (!MultiSelect())
    if (TvlGridSite* S = Site()) S->Update();
}

// Compares with the top record; IsLastVisibleRecord needs at least one visible record and compares
// with top plus the visible count minus one.
Boolean TvlCustomGridTableController::IsFirstVisibleRecord(TvlCustomGridRecord* ARecord) {
  return ARecord && ARecord->Index() == FTopRecordIndex;
}

Boolean TvlCustomGridTableController::IsLastVisibleRecord(TvlCustomGridRecord* ARecord) {
  return ARecord && VisibleRecordCount() > 0 && ARecord->Index() == FTopRecordIndex + VisibleRecordCount() - 1;
}

// Only the focused record offers tab accelerators.
Boolean TvlCustomGridTableController::SupportsTabAccelerators(TvlCustomGridRecord* ARecord) {
  return ARecord && ARecord->Focused();
}

// Not while focusing is under way.
void TvlCustomGridTableController::MakeFocusedRecordVisible() {
  if (!IsFocusing()) MakeRecordVisible(FocusedRecord());
}

// A record is scrolled into view and then its master record in the master view; the new item row
// has no scrolling of its own, only the master step.
void TvlCustomGridTableController::MakeRecordVisible(TvlCustomGridRecord* ARecord) {
  if (!ARecord || !Control()) return;
  TvlCustomGridTableView* V = GridView();
  // A detail of this view that is posting on its way out keeps its master still.
  if (auto* Focused = dynamic_cast<TvlCustomGridTableView*>(Control()->FocusedView()))
    if (Focused != V && Focused->IsDetail() && Focused->MasterGridView() == V && Focused->DontMakeMasterRecordVisible())
      return;
  TDispatchHold Hold(V);
  // The new item row is not among the indexed records, so only the master step applies to it.
  if (!ARecord->IsNewItemRecord()) ScrollToRecord(ARecord->Index());
  if (!ViewGone(V)) V->MakeMasterGridRecordVisible();
}

// A negative index is ignored; an index above the top becomes the top; below the shown records the
// top moves down until the index shows whole. Example: top 0, 10 visible, index 30, and 8 records
// fit upward from 30: the top becomes max(1, 23), which is 23. The loop repeats because the count
// at the new top may differ, and it stops when the top no longer moves or the view is gone.
void TvlCustomGridTableController::ScrollToRecord(Integer Index) {
  TvlCustomGridTableView* V = GridView();
  if (Index < 0) return;
  if (Index < FTopRecordIndex) {
    SetTopRecordIndex(Index);
  } else if (VisibleRecordCount() > 0) {
    for (;;) {
      const Integer Visible = VisibleRecordCount();
      if (Index < FTopRecordIndex + Visible) break;
      const Integer Prev = FTopRecordIndex;
      // The record just below the last whole one (a step down): the rows
      // step by one until it shows whole, each step laying out the entering
      // row only. The top so found is the least that shows it, as counting
      // the records that fit above it would find, without laying out the
      // view from there (rows of their own heights, group rows).
      if (Index == Prev + Visible)
        SetTopRecordIndex(Prev + 1);
      else
        SetTopRecordIndex(std::max(Prev + 1, Index - GetVisibleRecordCount(Index, false) + 1));
      if (FTopRecordIndex == Prev || ViewGone(V)) break;
    }
  } else if (Index > FTopRecordIndex) {
    // No records visible: the index itself becomes the top.
    SetTopRecordIndex(Index);
  }
}

// --- Editing support ----------------------------------------------------------------------------

Boolean TvlCustomGridTableController::CanAppendRecord(Boolean ACheckOptions) {
  // FAllowAppendRecord is off for the length of ScrollData, so plain scrolling never appends;
  // ACheckOptions adds the view's Appending option to the data controller's operations.
  TvlCustomGridTableView* V = GridView();
  return FAllowAppendRecord && (V->DataController()->EditOperations() & dceoAppend) &&
         (!ACheckOptions || V->TableOptionsData()->Appending());
}

// Insert and delete need the data controller's operation and, when asked, the matching view
// option.
Boolean TvlCustomGridTableController::CanInsertRecord(Boolean ACheckOptions) {
  TvlCustomGridTableView* V = GridView();
  return (V->DataController()->EditOperations() & dceoInsert) &&
         (!ACheckOptions || V->TableOptionsData()->Inserting());
}

Boolean TvlCustomGridTableController::CanDeleteRecord(Boolean ACheckOptions) {
  TvlCustomGridTableView* V = GridView();
  return (V->DataController()->EditOperations() & dceoDelete) &&
         (!ACheckOptions || V->TableOptionsData()->Deleting());
}

// Needs a focused item, the view's Editing option, and both the edit and show-edit operations of
// the data controller.
Boolean TvlCustomGridTableController::CanEdit() {
  TvlCustomGridTableView* V = GridView();
  const Byte Ops = V->DataController()->EditOperations();
  return FFocusedItem && V->TableOptionsData()->Editing() && (Ops & dceoEdit) && (Ops & dceoShowEdit);
}

// Only an inserted record that has not been changed or modified is cancelled on exit, and only
// with the CancelOnExit option.
Boolean TvlCustomGridTableController::IsCancelOnExitNeeded() {
  TvlCustomGridTableView* V = GridView();
  const Byte S = V->DataController()->EditState();
  return V->TableOptionsData()->CancelOnExit() && (S & dceInsert) && !(S & (dceChanging | dceModified));
}

// The view takes focus first. AtEnd appends; otherwise the record is inserted and, with
// multi-select, the new row is selected. After an insert, the FocusFirstCellOnNewRecord option
// focuses the first item and reopens the editor when one was open before.
void TvlCustomGridTableController::CreateNewRecord(Boolean AtEnd) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  const Boolean WasEditing = FEditingController->IsEditing();
  V->SetFocused(true);
  if (ViewGone(V)) return;
  TvlCustomDataController* DC = V->DataController();
  if (AtEnd) {
    if (CanAppendRecord(false)) DC->Append();
  } else if (CanInsertRecord(false)) {
    DC->Insert();
    if (ViewGone(V)) return;
    if (MultiSelect())
      if (TvlCustomGridRecord* NewItem = V->ViewData()->NewItemRecord()) NewItem->SetSelected(true);
  }
  if (ViewGone(V)) return;
  if ((DC->EditState() & dceInsert) && V->TableOptionsBehavior()->FocusFirstCellOnNewRecord()) {
    FocusFirstAvailableItem();
    if (ViewGone(V)) return;
    if (WasEditing) FEditingController->ShowEdit();
  }
}

// Several means multi-select with either more than one selected row or one that is not the focused
// row. Example: one selected row that is the focused one counts as the focused record, for both
// the message and the deletion. With confirmation, anything but OK, or the view going during the
// dialog, deletes nothing; the dialog is freed on every path.
void TvlCustomGridTableController::DeleteSelection() {
  if (!CanDeleteRecord(false)) return;
  TvlCustomGridTableView* V = GridView();
  TvlCustomDataController* DC = V->DataController();
  const Integer Count = DC->GetSelectedCount();
  const Boolean Several =
      MultiSelect() && Count > 0 && (Count > 1 || DC->GetSelectedRowIndex(0) != DC->FocusedRowIndex());
  TDispatchHold Hold(V);
  if (V->TableOptionsData()->DeletingConfirmation()) {
    const String Text = vlGetResourceStringText(Several ? &svlGridDeletingSelectedConfirmationText
                                                        : &svlGridDeletingFocusedConfirmationText);
    TForm* Dialog = CreateMessageDialog(Text, mtConfirmation, TMsgDlgButtons{mbOK, mbCancel});
    Finally FreeDialog([&] { Free(Dialog); });
    Dialog->SetCaption(vlGetResourceStringText(&svlGridDeletingConfirmationCaption));
    const Integer Answer = Dialog->ShowModal();
    if (Answer != mrOk || ViewGone(V)) return;
  }
  if (Several)
    DC->DeleteSelection();
  else
    DC->DeleteFocused();
}

// True means the move is settled and the caller must not step. The editor's value goes to the data
// first; a modified record is posted and the step goes on, from the focused index read again after
// the post unless it started from -1. An untouched insert is cancelled when going forward short of
// EOF, or backward at EOF, and that cancel counts as the move.
Boolean TvlCustomGridTableController::CheckEditing(Integer& AFocusedRecordIndex, Boolean AGoForward) {
  TvlCustomGridTableView* V = GridView();
  TvlCustomDataController* DC = V->DataController();
  if (!DC->IsEditing()) return false;
  TDispatchHold Hold(V);
  FEditingController->UpdateValue();
  if (ViewGone(V)) return true;
  const Byte S = DC->EditState();
  if (S & dceModified) {
    DC->Post();
    if (ViewGone(V)) return true;
    if (AFocusedRecordIndex != -1) AFocusedRecordIndex = FocusedRecordIndex();
    return false;
  }
  if (S == dceInsert && AGoForward != DC->IsEOF()) {
    DC->Cancel();
    return true;
  }
  return ViewGone(V);
}

// Clears the pending flag; the editor is checked only with AlwaysShowEditor and FAllowCheckEdit,
// and during an update lock the check is posted again instead.
void TvlCustomGridTableController::CheckEdit() {
  FCheckEditNeeded = false;
  TvlCustomGridTableView* V = GridView();
  if (!FAllowCheckEdit || !V->TableOptionsBehavior()->AlwaysShowEditor()) return;
  if (V->IsUpdateLocked() || (Control() && Control()->UpdateLocked())) {
    PostCheckEdit();
    return;
  }
  FEditingController->CheckEditShowing();
}

void TvlCustomGridTableController::PostCheckEdit() {
  if (!FAllowCheckEdit) return;
  // AfterViewChange also runs the check when this flag is set.
  FCheckEditNeeded = true;
  // The check runs at the next paint; the focused record is painted again so
  // that one comes (the site entered from another control repaints nothing).
  if (GridView()->TableOptionsBehavior()->AlwaysShowEditor()) InvalidateFocusedRecord();
}

// These getters allow a missing editing controller (as during destruction); SetEditingItem and the
// update calls expect it to exist.
TvlCustomGridTableItem* TvlCustomGridTableController::EditingItem() const {
  return FEditingController ? FEditingController->EditingItem() : nullptr;
}

void TvlCustomGridTableController::SetEditingItem(TvlCustomGridTableItem* Value) {
  FEditingController->SetEditingItem(Value);
}

Boolean TvlCustomGridTableController::IsEditing() const {
  return FEditingController && FEditingController->IsEditing();
}

void TvlCustomGridTableController::RemoveEdit(TvlCustomEditProperties* AProperties) {
  if (FEditingController) FEditingController->RemoveEdit(AProperties);
}

TvlCustomEditProperties* TvlCustomGridTableController::EditingProperties() {
  return FEditingController ? FEditingController->EditingProperties() : nullptr;
}

void TvlCustomGridTableController::UpdateEditValue() { FEditingController->UpdateEditValue(); }

void TvlCustomGridTableController::UpdateRecord() { FEditingController->UpdateValue(); }

// --- Top record and scroll bar ------------------------------------------------------------------

// Checking and scrolling lay rows out, whose handlers may free a column or
// the grid: the view is in use until the scroll ends.
void TvlCustomGridTableController::SetTopRecordIndex(Integer Value) {
  TvlGridUse Use(GridView());
  // Value may come back changed: clamped to the records, and in grid mode after the provider
  // scrolled.
  CheckTopRecordIndex(Value);
  DoSetTopRecordIndex(Value);
}

// A nested call returns the value unchanged. Negative values scroll a grid-mode provider backward
// by that amount and give 0; values past the last record scroll it forward and give the last
// index. Grid-mode scrolling is skipped while inserting or while coordinates are checked.
void TvlCustomGridTableController::CheckTopRecordIndex(Integer& AValue) {
  if (FCheckingCoordinate) return;
  FCheckingCoordinate = true;
  // The site stays while the top record is checked (its view may show no records meanwhile).
  TvlCustomGridViewInfo* VI = ViewInfo();
  const Boolean AllowHide = VI->AllowHideSite();
  VI->SetAllowHideSite(false);
  Finally Done([&] {
    FCheckingCoordinate = false;
    VI->SetAllowHideSite(AllowHide);
  });
  TvlCustomGridTableView* V = GridView();
  TvlCustomDataController* DC = V->DataController();
  const Boolean GridMode = DC->IsGridMode() && !(DC->EditState() & dceInsert) && !IsCheckingCoordinates();
  const Integer Count = V->ViewData()->RecordCount();
  if (AValue < 0) {
    if (GridMode && !DC->IsBOF()) DC->Provider()->Scroll(AValue);
    AValue = 0;
    return;
  }
  if (AValue > Count - 1) {
    if (GridMode && !DC->IsEOF()) DC->Provider()->Scroll(AValue - (Count - 1));
    // The count is read again because the provider's scroll may have changed the buffer.
    AValue = std::max(V->ViewData()->RecordCount() - 1, 0);
  }
  if (AValue > 0) {
    // While records lie below the whole ones shown, the top may stay or
    // move down by one row: the greatest top (the records that fit above the
    // last one) is past it. Counting those would lay the view out from the
    // last record. (Other moves still count: that layout measures rows
    // again, and a handler changing the view while its rows are measured
    // relies on it, see docs/grid-table.md, "Decisions".)
    if (!DC->IsGridMode() && (AValue == FTopRecordIndex || AValue == FTopRecordIndex + 1) &&
        VisibleRecordCount() < Count - FTopRecordIndex)
      return;
    // When the value lies past the greatest top and more data follows, the provider scrolls by the
    // excess and the greatest top is measured again before the clamp.
    Integer Max = GetMaxTopRecordIndex();
    if (AValue > Max && GridMode && !DC->IsEOF()) {
      DC->Provider()->Scroll(AValue - Max);
      Max = GetMaxTopRecordIndex();
    }
    AValue = std::max(0, std::min(AValue, Max));
  }
}

// The record count minus the records that fit when laid out upward from the last one. Example: 100
// records, 8 fit ending with the last: the greatest top is 92.
Integer TvlCustomGridTableController::GetMaxTopRecordIndex() {
  const Integer Count = GridView()->ViewData()->RecordCount();
  return std::max(0, Count - GetVisibleRecordCount(Count - 1, false));
}

// Zero for no records, a negative start or an empty view. A start other than the shown top is
// measured by laying the view info out from AFirstRecordIndex, upward or downward, then restoring
// its first index and direction and laying it out again.
Integer TvlCustomGridTableController::GetVisibleRecordCount(Integer AFirstRecordIndex, Boolean ACalculateDown) {
  const Integer Count = GridView()->ViewData()->RecordCount();
  auto* VI = static_cast<TvlCustomGridTableViewInfo*>(ViewInfo());
  if (Count == 0 || AFirstRecordIndex < 0 || vlIsRectEmpty(VI->Bounds())) return 0;
  // The shown layout answers for the top record; any other start is laid out
  // once as an internal calculation (no scroll bars, no editor) and put back.
  if (AFirstRecordIndex == FTopRecordIndex && ACalculateDown && !VI->IsInternalUse())
    return VI->VisibleRecordCount();
  if (FCountingVisibleRecords)
    return ACalculateDown ? std::max(0, Count - AFirstRecordIndex) : std::min(AFirstRecordIndex + 1, Count);
  FCountingVisibleRecords = true;
  const Integer PrevFirst = VI->FirstRecordIndex() == FTopRecordIndex ? -1 : VI->FirstRecordIndex();
  const Boolean PrevDown = VI->CalculateDown();
  Integer Result = 0;
  {
    Finally Done([&] {
      VI->SetFirstRecordIndex(PrevFirst);
      VI->SetCalculateDown(PrevDown);
      FCountingVisibleRecords = false;
    });
    VI->SetFirstRecordIndex(AFirstRecordIndex);
    VI->SetCalculateDown(ACalculateDown);
    VI->Recalculate();
    Result = VI->VisibleRecordCount();
  }
  VI->Recalculate();
  return Result;
}

// False when the view cannot shift its rows by ADelta; the caller then lays the view out again.
Boolean TvlCustomGridTableController::OffsetRecords(Integer ADelta) {
  TvlCustomGridTableView* V = GridView();
  if (!V->CanOffset(ADelta)) return false;
  V->Offset(ADelta, 0, 0);
  return true;
}

// Setting the same top does nothing, not even the event. When the rows cannot be shifted, a master
// view has its size changed (telling it whether it is also a detail) and any other view its
// layout, between the controller's before and after offset steps. A top of -1 only stores the
// value and fires the event.
void TvlCustomGridTableController::DoSetTopRecordIndex(Integer AValue) {
  if (AValue == FTopRecordIndex) return;
  const Integer Delta = AValue - FTopRecordIndex;
  FTopRecordIndex = AValue;
  TvlCustomGridTableView* V = GridView();
  TvlGridUse Use(V);
  // Offsetting runs the controller's own before/after steps (the view info calls them).
  if (AValue != -1 && !OffsetRecords(Delta)) {
    BeforeOffset();
    if (V->IsMaster())
      V->SizeChanged(false, V->IsDetail());
    else
      V->LayoutChanged();
    AfterOffset();
  }
  DoTopRecordIndexChanged();
}

// In grid mode one extra scroll position stands for data before the buffer; GetScrollBarOffsetEnd
// does the same for data after it. Example: 20 buffered records, neither BOF nor EOF: 22
// positions, and the position is top plus 1.
Integer TvlCustomGridTableController::GetScrollBarOffsetBegin() {
  TvlCustomDataController* DC = GridView()->DataController();
  return DC->IsGridMode() && !DC->IsBOF() ? 1 : 0;
}

Integer TvlCustomGridTableController::GetScrollBarOffsetEnd() {
  TvlCustomDataController* DC = GridView()->DataController();
  return DC->IsGridMode() && !DC->IsEOF() ? 1 : 0;
}

// The data services' position wins unless it is -1; the record count below follows the same rule.
Integer TvlCustomGridTableController::GetScrollBarPos() {
  if (IvlGridDataServices* S = GridDataServices(GridView()->DataController()))
    if (const Integer P = S->GetScrollPosition(); P != -1) return P;
  return GetScrollBarOffsetBegin() + FTopRecordIndex;
}

Integer TvlCustomGridTableController::GetScrollBarRecordCount() {
  if (IvlGridDataServices* S = GridDataServices(GridView()->DataController()))
    if (const Integer N = S->GetScrollRecordCount(); N != -1) return N;
  return GetScrollBarOffsetBegin() + GridView()->ViewData()->RecordCount() + GetScrollBarOffsetEnd();
}

// Services that take the position end it. In grid mode the position, less the leading offset, goes
// through the check; otherwise it is set as the top without the check.
void TvlCustomGridTableController::SetScrollBarPos(Integer APos) {
  TvlCustomDataController* DC = GridView()->DataController();
  if (IvlGridDataServices* S = GridDataServices(DC))
    if (S->SetScrollPosition(APos)) return;
  if (DC->IsGridMode())
    SetTopRecordIndex(APos - GetScrollBarOffsetBegin());
  else
    DoSetTopRecordIndex(APos);
}

// Services that scroll by page end it; otherwise the controller scrolls its own records.
void TvlCustomGridTableController::ScrollPage(Boolean AForward) {
  if (IvlGridDataServices* S = GridDataServices(GridView()->DataController()))
    if (S->ScrollByPage(AForward)) return;
  if (AForward)
    ScrollPageDown();
  else
    ScrollPageUp();
}

// Appending is off while this scroll runs and back on after it, whatever the path.
void TvlCustomGridTableController::ScrollData(Boolean AForward, Integer ACount) {
  const Boolean Was = FAllowAppendRecord;
  FAllowAppendRecord = false;
  Finally Restore([&] { FAllowAppendRecord = Was; });
  if (IvlGridDataServices* S = GridDataServices(GridView()->DataController()))
    if (S->ScrollByRecord(AForward)) return;
  SetTopRecordIndex(FTopRecordIndex + (AForward ? ACount : -ACount));
}

// Down by the records now visible; up by the records that fit above the top, at least one, so the
// step always moves while records lie above.
void TvlCustomGridTableController::ScrollPageDown() { SetTopRecordIndex(FTopRecordIndex + VisibleRecordCount()); }

void TvlCustomGridTableController::ScrollPageUp() {
  SetTopRecordIndex(FTopRecordIndex - std::max(1, GetVisibleRecordCount(FTopRecordIndex, false)));
}

// Posted once in grid mode: a one-millisecond timer calls the handler. A second post while one
// waits does nothing.
void TvlCustomGridTableController::PostGridModeBufferCountUpdate() {
  if (!GridView()->DataController()->IsGridMode() || FGridModeBufferCountUpdateNeeded) return;
  FGridModeBufferCountUpdateNeeded = true;
  FGridModeBufferCountUpdateTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FGridModeBufferCountUpdateTimer->SetInterval(1);
  FGridModeBufferCountUpdateTimer->SetOnTimer(
      TNotifyEvent(this, &TvlCustomGridTableController::GridModeBufferCountUpdateTimerHandler));
  FGridModeBufferCountUpdateTimer->SetEnabled(true);
}

void TvlCustomGridTableController::GridModeBufferCountUpdateTimerHandler(TObject*) {
  // While the view info calculates, the handler returns with the timer still running, so it tries
  // again on the next tick.
  if (ViewInfo()->IsCalculating()) return;
  FreeAndNil(FGridModeBufferCountUpdateTimer);
  FGridModeBufferCountUpdateNeeded = false;
  if (IvlGridDataServices* S = GridDataServices(GridView()->DataController())) S->RefreshGridModeBufferCount();
}

void TvlCustomGridTableController::CheckCoordinates() {
  inherited::CheckCoordinates();
  // The top is checked again against the current records.
  SetTopRecordIndex(FTopRecordIndex);
}

// --- Keyboard -----------------------------------------------------------------------------------

Boolean TvlCustomGridTableController::IsKeyForController(Word AKey, TShiftState) {
  // Left and right belong to the controller only when the editor is always shown.
  switch (AKey) {
    case win::VK_TAB:
    case win::VK_ESCAPE:
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_UP:
    case win::VK_DOWN:
    case win::VK_INSERT:
      return true;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      return GridView()->TableOptionsBehavior()->AlwaysShowEditor();
    default:
      return false;
  }
}

// Incremental-search keys are handled first, then the inherited handling; the multi-select step
// sees the key as pressed and whether the focused record changed. A top that moved during the key
// updates the site at once.
void TvlCustomGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  const Integer PrevTop = FTopRecordIndex;
  if (IsIncSearching()) {
    DoIncSearchKeyDown(Key, Shift);
    if (ViewGone(V)) {
      Key = 0;
      return;
    }
  }
  const Integer PrevFocused = FocusedRecordIndex();
  const Word OriginalKey = Key;
  inherited::DoKeyDown(Key, Shift);
  if (ViewGone(V)) {
    Key = 0;
    return;
  }
  const Boolean Changed = FocusedRecordIndex() != PrevFocused;
  // A key the handling consumed (Key 0) moves the anchor rather than extending from it.
  if (ProcessMultiSelectKey(OriginalKey, Shift, Changed)) DoMultiSelectKey(Key, Shift);
  if (ViewGone(V)) {
    Key = 0;
    return;
  }
  if (FTopRecordIndex != PrevTop)
    if (TvlGridSite* S = Site()) S->Update();
}

// The focused record handles the key first unless record handling is blocked. Then: Tab and
// Shift+Tab step cells, or leave for the next control when no cell takes focus and nothing is
// edited; Ctrl+Tab with or without Shift always leaves. Enter steps cells with the option on;
// Escape cancels an edit and reselects the record under multi-select; Insert inserts, Ctrl+Insert
// and Ctrl+C copy when not editing; Delete and Ctrl+Delete delete; Ctrl+A selects all.
void TvlCustomGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::KeyDown(Key, Shift);
  if (ViewGone(V)) return;
  if (!FBlockRecordKeyboardHandling)
    if (TvlCustomGridRecord* R = FocusedRecord()) {
      R->KeyDown(Key, Shift);
      if (ViewGone(V)) return;
    }
  TvlCustomGridTableOptionsBehavior* B = V->TableOptionsBehavior();
  const TShiftState Keys = Shift;
  const Boolean NoShift = Keys.Empty(), OnlyShift = Keys == TShiftState{ssShift};
  const Boolean OnlyCtrl = Keys == TShiftState{ssCtrl};
  switch (Key) {
    case win::VK_TAB:
      if (B->FocusCellOnTab() && (NoShift || OnlyShift)) {
        if (FocusNextCell(NoShift, false, true, false))
          Key = 0;
        else if (!ViewGone(V) && !FEditingController->IsEditing())
          FocusNextControl(NoShift);
      } else if (B->FocusCellOnTab() && (OnlyCtrl || Keys == TShiftState{ssCtrl, ssShift})) {
        FocusNextControl(!Keys.Contains(ssShift));
      }
      break;
    case win::VK_RETURN:
      if (B->GoToNextCellOnEnter() && (NoShift || OnlyShift)) {
        FocusNextCell(NoShift, false, true, false);
        Key = 0;
      }
      break;
    case win::VK_ESCAPE: {
      TvlCustomDataController* DC = V->DataController();
      if (DC->IsEditing()) {
        DC->Cancel();
        if (ViewGone(V)) return;
        if (!DC->IsEditing() && MultiSelect())
          if (TvlCustomGridRecord* R = FocusedRecord()) R->SetSelected(true);
        Key = 0;
      }
      break;
    }
    case win::VK_PRIOR:
      FocusPrevPage(false);
      break;
    case win::VK_NEXT:
      FocusNextPage(false);
      break;
    case win::VK_INSERT:
      if (NoShift && CanInsertRecord(true))
        CreateNewRecord(false);
      else if (OnlyCtrl && !FEditingController->IsEditing())
        CopyToClipboard();
      break;
    case win::VK_DELETE:
      if ((NoShift || OnlyCtrl) && CanDeleteRecord(true)) {
        DeleteSelection();
        Key = 0;
      }
      break;
    case 'A':
      if (OnlyCtrl) SelectAll();
      break;
    case 'C':
      if (OnlyCtrl && !FEditingController->IsEditing()) CopyToClipboard();
      break;
    default:
      break;
  }
}

// One key press is swallowed when FEatKeyPress is set. A search character adds to the search text
// (Backspace is only swallowed here, since DoIncSearchKeyDown shortens the text); a character that
// starts editing opens the editor on the focused item with it, only in a record with cells.
void TvlCustomGridTableController::KeyPress(Char& Key) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::KeyPress(Key);
  if (ViewGone(V)) return;
  if (FEatKeyPress) {
    FEatKeyPress = false;
    return;
  }
  if (vlIsCharStartingIncrementalSearch(Key)) {
    TvlCustomGridTableItem* Item = GetIncSearchItem();
    if (Item && Item->CanIncSearch() && !V->DataController()->IsEditing()) {
      if (Key != Char(win::VK_BACK)) SetIncSearchingText(IncSearchingText() + String(1, Key));
      Key = 0;
      return;
    }
  }
  if (vlIsCharStartingEdit(Key)) {
    TvlCustomGridRecord* R = FocusedRecord();
    if (R && R->HasCells() && FFocusedItem) {
      const Char C = Key;
      Key = 0;
      FEditingController->ShowEdit(FFocusedItem, C);
    }
  }
}

// Backspace drops the last character, and an emptied text ends the search through
// SetIncSearchingText; Escape ends it; Ctrl+Up and Ctrl+Down move to the previous or next match.
void TvlCustomGridTableController::DoIncSearchKeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case win::VK_BACK: {
      String Text = IncSearchingText();
      if (!Text.empty()) Text.pop_back();
      SetIncSearchingText(Text);
      Key = 0;
      break;
    }
    case win::VK_ESCAPE:
      CancelIncSearching();
      Key = 0;
      break;
    case win::VK_UP:
    case win::VK_DOWN:
      if (Shift == TShiftState{ssCtrl}) {
        GridView()->DataController()->Search()->LocateNext(Key == win::VK_DOWN);
        Key = 0;
      }
      break;
    default:
      break;
  }
}

// With cell selection the focused item searches; otherwise the item set in the options, else the
// item with visible index 0; null when there is none.
TvlCustomGridTableItem* TvlCustomGridTableController::GetIncSearchItem() {
  TvlCustomGridTableView* V = GridView();
  if (V->TableOptionsSelection()->CellSelect()) return FFocusedItem;
  if (TvlCustomGridTableItem* Item = V->TableOptionsBehavior()->IncSearchItem()) return Item;
  for (Integer I = 0; I < V->ItemCount(); ++I)
    if (V->Items(I)->VisibleIndex() == 0) return V->Items(I);
  return nullptr;
}

TvlCustomGridTableItem* TvlCustomGridTableController::IncSearchingItem() { return FIncSearchingItem; }

String TvlCustomGridTableController::IncSearchingText() {
  return IsIncSearching() ? GridView()->DataController()->Search()->SearchText() : String();
}

// Searching needs both the controller's item and the data controller's search to be active.
Boolean TvlCustomGridTableController::IsIncSearching() {
  return FIncSearchingItem && GridView()->DataController()->Search()->Searching();
}

// An unchanged text is ignored. A running search keeps its item; an empty text ends it. When the
// search is not active after Locate, the item is cleared so IsIncSearching reads False.
void TvlCustomGridTableController::SetIncSearchingText(const String& Value) {
  if (Value == IncSearchingText()) return;
  TvlCustomGridTableItem* Item = IsIncSearching() ? FIncSearchingItem : GetIncSearchItem();
  if (!Item) return;
  if (Value.empty()) {
    CancelIncSearching();
    return;
  }
  FIncSearchingItem = Item;
  TvlDataControllerSearch* Search = GridView()->DataController()->Search();
  Search->Locate(Item->Index(), Value);
  if (!Search->Searching()) FIncSearchingItem = nullptr;
}

// The data controller's search is cancelled only when this controller started one.
void TvlCustomGridTableController::CancelIncSearching() {
  if (FIncSearchingItem) GridView()->DataController()->Search()->Cancel();
  FIncSearchingItem = nullptr;
}

// The parent form moves focus to the next or previous tab stop after the grid.
void TvlCustomGridTableController::FocusNextControl(Boolean AGoForward) {
  TvlCustomGrid* G = Control();
  if (TCustomForm* F = G ? GetParentForm(G) : nullptr) F->SelectNext(G, AGoForward, true);
}

// --- Focus and painting steps -------------------------------------------------------------------

void TvlCustomGridTableController::AfterViewChange() {
  // A check of the editor posted during the change runs now.
  inherited::AfterViewChange();
  if (FCheckEditNeeded) CheckEdit();
}

void TvlCustomGridTableController::BeforeViewChange() {
  inherited::BeforeViewChange();
  FEditingController->CheckPostponedPlacement();
}

// The editor is hidden, accepting its value unless the view is being destroyed. A pending edit
// then goes to browse mode with DontMakeMasterRecordVisible set, which MakeRecordVisible in the
// master reads, so the master does not scroll because of this post.
void TvlCustomGridTableController::DoFocusLost() {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  FEditingController->HideEdit(!V->IsDestroying());
  if (!ViewGone(V) && V->DataController()->IsEditing()) {
    // The post leaves the master's records where they are.
    const Boolean Was = V->DontMakeMasterRecordVisible();
    V->SetDontMakeMasterRecordVisible(true);
    Finally Restore([&] { V->SetDontMakeMasterRecordVisible(Was); });
    V->DataController()->CheckBrowseMode();
  }
  if (!ViewGone(V)) inherited::DoFocusLost();
}

// The focused record is unselected on exit where that applies, then repainted to show the lost
// focus.
void TvlCustomGridTableController::FocusLost() {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::FocusLost();
  if (ViewGone(V)) return;
  if (TvlCustomGridRecord* R = FocusedRecord()) {
    UnselectFocusedRecordOnExit(R);
    R->Invalidate();
  }
}

// Nothing happens while the editor refuses to give up focus; otherwise the focused record repaints
// and an editor check is posted.
void TvlCustomGridTableController::DoFocusGained(Boolean AFocusing) {
  if (!FEditingController->CanRemoveEditFocus()) return;
  inherited::DoFocusGained(AFocusing);
  if (TvlCustomGridRecord* R = FocusedRecord()) R->Invalidate();
  PostCheckEdit();
}

void TvlCustomGridTableController::DoEnter() {
  inherited::DoEnter();
  PostCheckEdit();
}

// An untouched insert is cancelled under CancelOnExit; any other edit is posted before the
// inherited exit.
void TvlCustomGridTableController::DoExit() {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  if (IsCancelOnExitNeeded())
    V->DataController()->Cancel();
  else
    V->DataController()->PostEditingData();
  if (!ViewGone(V)) inherited::DoExit();
}

// An open editor keeps focus while AlwaysShowEditor is on, and otherwise only when its value fails
// validation; a site without focus may always be focused.
Boolean TvlCustomGridTableController::MayFocus() {
  if (!inherited::MayFocus()) return false;
  TvlGridSite* S = Site();
  if (S && !S->Focused()) return true;
  TvlCustomEdit* E = FEditingController->Edit();
  if (!FEditingController->IsEditing() || !E) return true;
  return !GridView()->TableOptionsBehavior()->AlwaysShowEditor() && E->ValidateEdit(false);
}

void TvlCustomGridTableController::ControlFocusChanged() {
  inherited::ControlFocusChanged();
  InvalidateSelection();
}

// The in-place editor and any visible popup count as focus inside the view.
Boolean TvlCustomGridTableController::HasFocusedControls() {
  if (inherited::HasFocusedControls()) return true;
  TvlCustomEdit* E = FEditingController->Edit();
  if (E && E->Focused()) return true;
  // An open filter drop-down or customization popup keeps the view's focus.
  return (FFilterPopup && FFilterPopup->Visible()) ||
         (FFilterMRUItemsPopup && FFilterMRUItemsPopup->Visible()) ||
         (FItemsCustomizationPopup && FItemsCustomizationPopup->Visible());
}

// True when every record of the view data is shown.
Boolean TvlCustomGridTableController::IsDataFullyVisible(Boolean) {
  return VisibleRecordCount() == GridView()->ViewData()->RecordCount();
}

// An item is matched to the pattern view's item with the same ID; other objects go to the
// inherited lookup.
TPersistent* TvlCustomGridTableController::GetPatternObject(TPersistent* AObject) {
  if (auto* Item = dynamic_cast<TvlCustomGridTableItem*>(AObject)) {
    auto* Pattern = static_cast<TvlCustomGridTableView*>(GridView()->PatternGridView());
    for (Integer I = 0; I < Pattern->ItemCount(); ++I)
      if (Pattern->Items(I)->ID() == Item->ID()) return Pattern->Items(I);
  }
  return inherited::GetPatternObject(AObject);
}

// The edit bounds of a cell are its whole bounds here.
TRect TvlCustomGridTableController::GetCellEditBounds(TvlCustomGridCellViewInfo* ACell) { return ACell->Bounds; }

// Cut means the cell sticks out above or below the view, or lies wholly left or right of it.
// Example: a view from Top 0 to Bottom 300 and a cell from 290 to 310 is cut.
Boolean TvlCustomGridTableController::IsCellCutForEditing(TvlCustomGridCellViewInfo* ACell) {
  const TRect& V = ViewInfo()->Bounds();
  const TRect& R = ACell->Bounds;
  return R.Top < V.Top || R.Bottom > V.Bottom || R.Left >= V.Right || R.Right <= V.Left;
}

// BeforeOffset and AfterOffset bracket every offset or relayout: the editor is told before, then
// placed again and the scroll bars updated after.
void TvlCustomGridTableController::BeforeOffset() { FEditingController->BeforeViewInfoCalculate(); }

void TvlCustomGridTableController::AfterOffset() {
  FEditingController->UpdateEdit();
  FEditingController->AfterViewInfoCalculate();
  UpdateScrollBars();
}
