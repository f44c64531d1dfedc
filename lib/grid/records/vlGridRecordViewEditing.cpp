// The in-place editing controller of the record views.
#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Exceptions.h"

// A view counts as gone once it or its grid is being destroyed; a view with no grid counts as
// alive. Callers test it after every call that can run handlers, because a handler may free the
// grid.
CL_IMPLEMENT_CLASS(TvlGridEditingController)

namespace {

Boolean ViewGone(TvlCustomGridView* AView) {
  if (AView->IsDestroying()) return true;
  TvlCustomGrid* Grid = AView->Grid();
  return Grid && Grid->IsDestroying();
}

// Used on the editor after calls that run handlers, which may have started freeing the editor
// itself.
Boolean Freed(TComponent* C) { return C->ComponentState().Contains(csDestroying); }

// Raises the platform's silent abort.
[[noreturn]] void SilentAbort() { Abort(); }

}  // namespace

// The notificator has no owner and tells EditFreed when a registered editor is freed, so FEdit is
// dropped rather than left pointing at a freed editor.
void TvlGridEditingController::Create(TvlCustomGridTableController* AController) {
  inherited::Create();
  FController = AController;
  FEditList = NewBy<TvlInplaceEditList>(&TvlInplaceEditList::Create, AController->GridView());
  FEditNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FEditNotificator->SetOnFreeNotification(TvlFreeNotificationEvent(this, &TvlGridEditingController::EditFreed));
}

// The timer is stopped first so its handler cannot fire during teardown. Events are unassigned
// while FEdit is still set, because UnassignEditEvents does nothing without it and must hand the
// properties back their saved handlers. SetEdit(nullptr) unregisters the editor before the
// notificator is freed.
void TvlGridEditingController::Destroy() {
  StopEditShowingTimer();
  if (FEdit) UnassignEditEvents();
  SetEdit(nullptr);
  FreeAndNil(FEditData);
  FreeAndNil(FEditList);
  FreeAndNil(FEditNotificator);
  inherited::Destroy();
}

TvlCustomGridTableView* TvlGridEditingController::GridView() const { return FController->GridView(); }

// Keeps the notificator registered for exactly the current editor; setting the same editor again
// is a no-op, so the editor is never added twice.
void TvlGridEditingController::SetEdit(TvlCustomEdit* Value) {
  if (FEdit == Value) return;
  if (FEdit) FEditNotificator->RemoveSender(FEdit);
  FEdit = Value;
  if (FEdit) FEditNotificator->AddSender(FEdit);
}

// Only the current editor matters. It is already gone, so the editing state is cleared directly
// without hiding. The edit data is freed once it no longer refers to any editor.
void TvlGridEditingController::EditFreed(TComponent* Sender) {
  if (!FEdit || FEdit != Sender) return;
  FEdit = nullptr;
  FEditProperties = nullptr;
  FEditingItem = nullptr;
  if (FEditData && FEditData->Edit() == nullptr) FreeAndNil(FEditData);
}

// Nil until both an editor and an editing item exist, so callers cannot read the properties of an
// editor that is cached but inactive.
TvlCustomEditProperties* TvlGridEditingController::EditingProperties() const {
  return FEdit && FEditingItem ? FEdit->ActiveProperties() : nullptr;
}

// --- Showing ------------------------------------------------------------------------------------

void TvlGridEditingController::ShowEdit(TvlCustomGridTableItem* AItem) {
  // A nil item means the focused item. PrepareEdit's answer is kept in FEditPrepared, which
  // SetEditingItem reads after this returns. FEditData is passed with every activation, so it
  // carries over while the same editor is reused.
  if (!AItem) AItem = FController->FocusedItem();
  FEditPrepared = PrepareEdit(AItem, false);
  if (FEditPrepared && FEdit) FEdit->Activate(FEditData);
}

void TvlGridEditingController::ShowEdit(TvlCustomGridTableItem* AItem, Char AKey) {
  if (!AItem) AItem = FController->FocusedItem();
  // As above, but the editor opens with the typed character.
  FEditPrepared = PrepareEdit(AItem, false);
  if (FEditPrepared && FEdit) FEdit->ActivateByKey(AKey, FEditData);
}

void TvlGridEditingController::ShowEdit(TvlCustomGridTableItem* AItem, TShiftState AShift, Integer X, Integer Y) {
  if (!AItem) AItem = FController->FocusedItem();
  // Passing true lets a re-show of the current item succeed even when the site lacks focus, since
  // a mouse click may come before the focus arrives.
  FEditPrepared = PrepareEdit(AItem, true);
  if (FEditPrepared && FEdit) FEdit->ActivateByMouse(AShift, X, Y, FEditData);
}

void TvlGridEditingController::SetEditingItem(TvlCustomGridTableItem* Value) {
  // Returns at once for the current item and for calls made while one is already running, such as
  // calls reached through ShowEdit.
  if (Value == FEditingItem || FEditingItemSetting) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  // The guard is reset on every exit, including early returns and exceptions.
  FEditingItemSetting = true;
  Finally Done([&] { FEditingItemSetting = false; });
  if (Value) {
    // OnEditing and the focusing's handlers may free the item.
    TvlObjectLinkScope ItemAlive(Value);
    // Both the item and the controller can refuse editing before anything changes.
    if (!ItemCanInitEditing(Value) || !FController->CanStartEditing(Value)) return;
    if (ViewGone(V) || !ItemAlive.Alive()) return;
    // Focusing runs handlers. If the view or item is gone afterwards, or the item did not keep the
    // focus, editing is not started.
    Value->FocusWithSelection();
    if (ViewGone(V) || !ItemAlive.Alive() || !Value->Focused()) return;
  }
  // The previous editor is closed without posting its value before the editing item changes.
  HideEdit(false);
  if (ViewGone(V)) return;
  FEditingItem = Value;
  if (!FEditingItem) return;
  // Cleared so that only this ShowEdit's preparation decides whether the item stays.
  FEditPrepared = false;
  try {
    ShowEdit(Value);
  } catch (...) {
    FEditingItem = nullptr;
    throw;
  }
  if (ViewGone(V)) return;
  // During a nested call (PrepareEdit already running), the outer PrepareEdit checks FEditingItem
  // itself, so the item is kept. Otherwise an editor that was not prepared also ends the editing.
  if (!FEditPreparing && !FEditPrepared) FEditingItem = nullptr;
}

Boolean TvlGridEditingController::IsEditCut() {
  // Having no editing item, or no focused cell, counts as cut.
  TvlCustomGridCellViewInfo* Cell = FEditingItem ? FEditingItem->FocusedCellViewInfo() : nullptr;
  return !Cell || FController->IsCellCutForEditing(Cell);
}

Boolean TvlGridEditingController::PrepareEdit(TvlCustomGridTableItem* AItem, Boolean AOnMouseEvent) {
  // Refuses re-entry, calls made while hiding, a nil item and a view with no focused record.
  // Returns true only when FEdit is ready to be activated.
  FController->DropCheckEdit();
  if (FEditPreparing || FEditHiding || !AItem || !FController->FocusedRecord()) return false;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  FEditPreparing = true;
  Finally Done([&] { FEditPreparing = false; });
  TvlGridSite* S = V->Site();
  // Re-showing the current item needs an existing editor. It succeeds when the site is focused, or
  // for a mouse event. The record's cell is repainted.
  if (AItem == FEditingItem && !FEditingItemSetting) {
    if (!FEdit) return false;
    Boolean Result = S && S->Focused() ? true : AOnMouseEvent;
    if (Result)
      if (TvlCustomGridRecord* R = FController->FocusedRecord()) R->Invalidate(AItem);
    return Result;
  }
  // A new editor is only prepared while the site has the focus.
  if (!S || !S->Focused()) return false;
  // SetEditing runs handlers that may refuse the item, pick another one, or free the view.
  if (AItem != FEditingItem) {
    AItem->SetEditing(true);
    if (ViewGone(V)) return false;
  }
  // Preparation continues only if AItem is now the editing item; any other outcome prepares
  // nothing.
  if (FEditingItem != AItem) return false;
  TvlCustomGridCellViewInfo* Cell = AItem->FocusedCellViewInfo();
  // An editor cannot sit in a cell that is missing or cut, so editing ends instead.
  if (!Cell || FController->IsCellCutForEditing(Cell)) {
    FEditingItem = nullptr;
    return false;
  }
  TvlCustomEditProperties* Properties = nullptr;
  TvlEditRepositoryItem* Repository = nullptr;
  try {
    Properties = AItem->GetPropertiesForEdit();
    if (ViewGone(V)) return false;
    // With no properties there is no editor to build; aborting lets the catch below reset the
    // state.
    if (!Properties) SilentAbort();
    TvlCustomEditProperties* Own = AItem->Properties();
    Repository = AItem->RepositoryItem();
    // The repository item is kept only when the item has properties of its own, has a repository
    // item, and vlSelectInplaceEditProperties agrees. That function takes Properties by reference.
    if (!(Own && Repository && vlSelectInplaceEditProperties(Own, Repository, Properties))) Repository = nullptr;
    // The edit list hands out one cached editor per properties object. Edit data that belongs to
    // another editor is freed, so data never passes between editors.
    TvlCustomEdit* E = FEditList->GetEdit(Properties);
    if (FEditData && FEditData->Edit() != E) FreeAndNil(FEditData);
    SetEdit(E);
    FEditProperties = Properties;
    if (Repository) FEdit->SetRepositoryItem(Repository);
  } catch (...) {
    FEditingItem = nullptr;
    SetEdit(nullptr);
    throw;
  }
  if (TvlCustomGridRecord* R = FController->FocusedRecord()) R->Invalidate(AItem);
  // InitEdit runs handlers; the view or the editor may be gone when it returns.
  InitEdit();
  if (ViewGone(V) || !FEdit) return false;
  // While the editor is shown the view leaves the tab order. HideEdit restores it when the view is
  // focused.
  V->SetTabStop(false);
  return true;
}

void TvlGridEditingController::InitEditPosition() {
  if (!FEdit || !FEditingItem) return;
  TvlCustomGridRecord* R = FController->FocusedRecord();
  FEdit->InplaceParams.Position.Item = FEditingItem;
  // -1 marks a position with no focused record.
  FEdit->InplaceParams.Position.RecordIndex = R ? R->RecordIndex() : -1;
}

void TvlGridEditingController::InitEdit() {
  TvlCustomEditProperties* P = FEdit->ActiveProperties();
  // The properties' own change handlers are saved and cleared while the editor is set up, so
  // placing and loading it fires no user handlers. AssignEditEvents then installs the controller's
  // handlers, which call the saved ones; UnassignEditEvents puts the saved ones back.
  FPrevEditOnChange = P->OnChange();
  FPrevEditOnEditValueChanged = P->OnEditValueChanged();
  P->SetOnChange(TNotifyEvent());
  P->SetOnEditValueChanged(TNotifyEvent());
  InitEditPosition();
  // The parent is set before UpdateEdit places the editor, the value is loaded next, and the
  // events are hooked last.
  FEdit->SetParent(GridView()->Site());
  UpdateEdit();
  UpdateEditValue();
  AssignEditEvents();
}

Boolean TvlGridEditingController::CanUpdateEditValue() {
  // FPosting stops the value from being reloaded while UpdateValue writes it back through the
  // item. FInitiatingEditing stops it while the editor is asking whether it may edit.
  return !GridView()->IsPattern() && FEdit && FEditingItem && !FEditHiding && !FInitiatingEditing && !FPosting;
}

void TvlGridEditingController::UpdateEditValue() {
  if (!CanUpdateEditValue()) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  InitEditPosition();
  TvlCustomEdit* E = FEdit;
  TWinControl* C = E;
  TDispatchHold HoldEdit(C);
  // Change events stay locked while the value is loaded. The unlock is skipped if the editor
  // started being freed meanwhile.
  E->LockChangeEvents(true, false);
  Finally Unlock([&] {
    if (!Freed(C)) E->LockChangeEvents(false, false);
  });
  Variant Value = FEditingItem->EditValue();
  if (ViewGone(V) || Freed(C)) return;
  // The controller's hook receives the value by reference and may change it before it reaches the
  // editor.
  FController->DoInitEditValue(E, Value);
  if (ViewGone(V) || Freed(C)) return;
  E->SetEditValue(Value);
  E->SelectAll();
}

void TvlGridEditingController::UpdateEdit(Boolean AInCalculation) {
  if (!FEdit || !FEditingItem) return;
  TvlCustomGridCellViewInfo* Cell = FEditingItem->FocusedCellViewInfo();
  if (!Cell || vlIsRectEmpty(Cell->Bounds)) return;
  // The editor is placed immediately only while PrepareEdit runs outside a calculation and outside
  // an editing request. Otherwise it is marked for a later DoUpdateEdit.
  if (AInCalculation || FInitiatingEditing || !FEditPreparing)
    FEditUpdateNeeded = true;
  else
    DoUpdateEdit();
  // Set whenever the focused cell has bounds, even if placement is deferred, so
  // AfterViewInfoCalculate knows the cell is on screen.
  FIsEditPlaced = true;
}

void TvlGridEditingController::DoUpdateEdit() {
  // Cleared first so an early return below does not leave a placement pending.
  FEditUpdateNeeded = false;
  if (!FEdit || !FEditingItem) return;
  TvlCustomGridCellViewInfo* Cell = FEditingItem->FocusedCellViewInfo();
  if (!Cell || FController->IsCellCutForEditing(Cell) || vlIsRectEmpty(Cell->Bounds)) return;
  // Bounds first, then the style, then the controller's hook, which sees the editor already
  // placed.
  FEdit->SetBoundsRect(FController->GetCellEditBounds(Cell));
  FController->InitEditStyle(FEdit, Cell);
  FController->DoInitEdit(FEdit);
}

// UpdateEdit sets it again during the calculation if the editing cell still has bounds.
void TvlGridEditingController::BeforeViewInfoCalculate() { FIsEditPlaced = false; }

void TvlGridEditingController::AfterViewInfoCalculate() {
  if (!FEdit || !FEditingItem) return;
  // When the cell got no place in this pass, or is cut, the pending placement is dropped. Unless
  // it is still being prepared, the editor moves to ParkedEditLeft and keeps its top and size.
  if (FIsEditPlaced && !IsEditCut()) return;
  FEditUpdateNeeded = false;
  if (FEditPreparing) return;
  TWinControl* C = FEdit;
  C->SetBounds(ParkedEditLeft, C->Top(), C->Width(), C->Height());
}

// --- Hiding -------------------------------------------------------------------------------------

void TvlGridEditingController::HideEdit(Boolean Accept) {
  // The pending placement and any delayed show are cancelled even when nothing is being edited.
  FController->DropCheckEdit();
  FEditUpdateNeeded = false;
  StopEditShowingTimer();
  // Re-entry, for example from handlers run during the hide, returns at once.
  if (FEditHiding || !FEditingItem) return;
  TvlCustomGridTableView* V = GridView();
  // A grid on its way out (freed from a handler, its levels letting the view
  // go) takes no value from its editor: nothing could report a refused one.
  if (ViewGone(V)) Accept = false;
  TDispatchHold Hold(V);
  FEditHiding = true;
  Finally Done([&] { FEditHiding = false; });
  if (Accept && FEdit) {
    TDispatchHold HoldEdit(FEdit);
    // A refused deactivation aborts, and the editor stays open.
    if (!FEdit->Deactivate()) SilentAbort();
    if (ViewGone(V)) return;
    // The editor validates without posting: its value goes to the record here (a
    // value the field refuses raises, and the editor stays with what was typed).
    UpdateValue();
    // UpdateValue may raise for a value the field refuses. Editing then stays open with the typed
    // text.
    if (ViewGone(V) || !FEditingItem) return;
    DoPostEditingData();
    if (ViewGone(V)) return;
    // The editor's properties are refreshed from the item's current properties after the post.
    if (FEdit && FEditingItem) FEdit->ActiveProperties()->Update(FEditingItem->GetProperties());
  }
  // The item is cleared before the editor is taken down, so handlers run from here already see no
  // editing.
  FEditingItem = nullptr;
  if (V->Focused()) V->SetTabStop(true);
  if (TvlCustomEdit* E = FEdit) {
    TWinControl* C = E;
    TDispatchHold HoldEdit(C);
    DoHideEdit();
    TvlGridSite* S = V->Site();
    // If the editor held the focus, the focus returns to the site with edit checking switched off
    // for the move. The old setting comes back even if SetFocus raises.
    if (C->Focused() && V->Focused() && !Freed(C)) {
      E->SetEditModified(false);
      if (!V->IsDestroying() && S && S->CanFocus()) {
        const Boolean Was = FController->AllowCheckEdit();
        FController->SetAllowCheckEdit(false);
        Finally Restore([&] { FController->SetAllowCheckEdit(Was); });
        S->SetFocus();
      }
    } else if (TvlCustomGridRecord* R = FController->FocusedRecord()) {
      R->Invalidate();
    }
    // An editor being freed is not touched. Any other editor is hidden, detached and keeps no
    // repository item, so it can be reused from the edit list.
    if (!Freed(C)) {
      C->SetVisible(false);
      C->SetParent(nullptr);
      E->SetRepositoryItem(nullptr);
    }
    SetEdit(nullptr);
    FEditProperties = nullptr;
  }
  FIsErrorOnEditExit = false;
}

void TvlGridEditingController::DoHideEdit() { UnassignEditEvents(); }

void TvlGridEditingController::DoPostEditingData() { GridView()->DataController()->PostEditingData(); }

// If the cached editor for these properties is the active one, editing ends without posting. Edit
// data tied to that editor is freed before the list entry goes.
void TvlGridEditingController::RemoveEdit(TvlCustomEditProperties* AProperties) {
  TvlCustomEdit* Cached = FEditList->FindEdit(AProperties);
  if (FEdit && Cached == FEdit) SetEditingItem(nullptr);
  if (FEditData && Cached && Cached == FEditData->Edit()) FreeAndNil(FEditData);
  FEditList->RemoveItem(AProperties);
}

// --- Posting ------------------------------------------------------------------------------------

void TvlGridEditingController::UpdateValue() {
  // Only a modified editor writes back.
  if (!FEditingItem || !FEdit || !FEdit->EditModified()) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  TvlCustomEdit* E = FEdit;
  TWinControl* C = E;
  TDispatchHold HoldEdit(C);
  // Passing true makes an invalid value raise, so nothing reaches the item.
  E->ValidateEdit(true);
  if (ViewGone(V) || Freed(C) || !FEditingItem) return;
  // Saved and restored rather than set to false, so a nested call does not end an outer post
  // early.
  const Boolean Was = FPosting;
  FPosting = true;
  Finally Restore([&] { FPosting = Was; });
  FEditingItem->SetEditValue(E->EditValue());
  if (ViewGone(V) || Freed(C)) return;
  // After a post, ModifiedAfterEnter is false, so a following Esc is passed on to the grid (see
  // VK_ESCAPE).
  E->SetModifiedAfterEnter(false);
}

void TvlGridEditingController::CheckEditShowing() {
  // An editing item whose cell has scrolled out of view loses its editor; otherwise the editor
  // follows the focused item.
  if (FEditingItem && !FEditingItem->FocusedCellViewInfo())
    HideEdit(false);
  else
    ShowEdit(FController->FocusedItem());
}

Boolean TvlGridEditingController::IsNeedingEditHiding() {
  TvlCustomGridTableView* V = GridView();
  // Without AlwaysShowEditor the editor always needs hiding. With it, only items whose editor can
  // differ per record, shows buttons, hot-tracks, or is watched by the controller's handlers need
  // hiding.
  if (!V->TableOptionsBehavior()->AlwaysShowEditor()) return true;
  if (!FEditingItem) return false;
  if (FEditingItem->HasPropertiesHandler() || Assigned(FEditingItem->OnGetPropertiesForEdit())) return true;
  if (FEditingItem->ShowButtons(false)) return true;
  if (FEdit && FEdit->ActiveProperties()->GetSupportedOperations().Contains(esoAlwaysHotTrack)) return true;
  return FController->HasEditingHandlers();
}

Boolean TvlGridEditingController::IsImmediateEditing() {
  return GridView()->TableOptionsBehavior()->ImmediateEditor();
}

// The focus may leave while there is no editor, while the editor is unfocused, or during a hide.
Boolean TvlGridEditingController::CanRemoveEditFocus() { return !FEdit || !FEdit->Focused() || FEditHiding; }

Boolean TvlGridEditingController::ItemCanInitEditing(TvlCustomGridTableItem* AItem) { return AItem->CanInitEditing(); }

Boolean TvlGridEditingController::CanInitEditing() {
  return FEditingItem && FEditingItem->CanDataInitEditing();
}

// --- The edit showing timer ---------------------------------------------------------------------

void TvlGridEditingController::StartEditShowingTimer(TvlCustomGridTableItem* AItem) {
  // Only one delayed show can be pending; a new one replaces the old.
  StopEditShowingTimer();
  FEditShowingTimerItem = AItem;
  FEditShowingTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  // Waiting one double-click interval lets a double click arrive before the item is put into
  // editing.
  FEditShowingTimer->SetInterval(vlGetDoubleClickTime());
  FEditShowingTimer->SetOnTimer(TNotifyEvent(this, &TvlGridEditingController::EditShowingTimerHandler));
  FEditShowingTimer->SetEnabled(true);
}

void TvlGridEditingController::StopEditShowingTimer() {
  FreeAndNil(FEditShowingTimer);
  FEditShowingTimerItem = nullptr;
}

void TvlGridEditingController::EditShowingTimerHandler(TObject*) {
  // The item is read before StopEditShowingTimer clears it. It is used only if the view still
  // lists it.
  TvlCustomGridTableItem* Item = FEditShowingTimerItem;
  StopEditShowingTimer();
  if (Item && GridView()->IndexOfItem(Item) >= 0) Item->SetEditing(true);
}

// --- The editor's events ------------------------------------------------------------------------

void TvlGridEditingController::AssignEditEvents() {
  // The controller's handlers are installed on the editor, on the window control and on the
  // properties. UnassignEditEvents undoes all three.
  FEdit->SetOnAfterKeyDown(TKeyEvent(this, &TvlGridEditingController::EditAfterKeyDown));
  FEdit->SetOnEditing(TvlEditEditingEvent(this, &TvlGridEditingController::EditEditing));
  FEdit->SetOnPostEditValue(TNotifyEvent(this, &TvlGridEditingController::EditPostEditValue));
  FEdit->SetOnFocusChanged(TNotifyEvent(this, &TvlGridEditingController::EditFocusChanged));
  TWinControl* C = FEdit;
  C->SetOnExit(TNotifyEvent(this, &TvlGridEditingController::EditExit));
  C->SetOnKeyDown(TKeyEvent(this, &TvlGridEditingController::EditKeyDown));
  C->SetOnKeyPress(TKeyPressEvent(this, &TvlGridEditingController::EditKeyPress));
  C->SetOnKeyUp(TKeyEvent(this, &TvlGridEditingController::EditKeyUp));
  TvlCustomEditProperties* P = FEdit->ActiveProperties();
  P->SetOnChange(TNotifyEvent(this, &TvlGridEditingController::EditChangedHandler));
  P->SetOnEditValueChanged(TNotifyEvent(this, &TvlGridEditingController::EditValueChangedHandler));
}

void TvlGridEditingController::UnassignEditEvents() {
  if (!FEdit) return;
  FEdit->SetOnAfterKeyDown(TKeyEvent());
  FEdit->SetOnEditing(TvlEditEditingEvent());
  FEdit->SetOnPostEditValue(TNotifyEvent());
  FEdit->SetOnFocusChanged(TNotifyEvent());
  TWinControl* C = FEdit;
  C->SetOnExit(TNotifyEvent());
  C->SetOnKeyDown(TKeyEvent());
  C->SetOnKeyPress(TKeyPressEvent());
  C->SetOnKeyUp(TKeyEvent());
  TvlCustomEditProperties* P = FEdit->ActiveProperties();
  // The saved handlers return to the properties, and the saved copies are cleared so they are not
  // restored twice.
  P->SetOnChange(FPrevEditOnChange);
  P->SetOnEditValueChanged(FPrevEditOnEditValueChanged);
  FPrevEditOnChange = TNotifyEvent();
  FPrevEditOnEditValueChanged = TNotifyEvent();
}

void TvlGridEditingController::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Keys other than Shift, Ctrl and Alt alone first bring the focused item into view.
  if (Key != win::VK_SHIFT && Key != win::VK_CONTROL && Key != win::VK_MENU) {
    TvlCustomGridTableView* V = GridView();
    TDispatchHold Hold(V);
    FController->MakeFocusedItemVisible();
    if (ViewGone(V)) return;
  }
  DoEditKeyDown(Key, Shift);
}

void TvlGridEditingController::EditAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // Keys the controller claims are handed to its own key handling after the editor has processed
  // them.
  if (FController->IsKeyForController(Key, Shift)) FController->DoKeyDown(Key, Shift);
}

void TvlGridEditingController::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  TvlCustomEdit* E = FEdit;
  FController->DoEditKeyDownEvent(E, Key, Shift);
  if (ViewGone(V)) return;
  // A handler that ended the editing stops the key here.
  if (EditPutAway(E, Key)) return;
  switch (Key) {
    case win::VK_RETURN: {
      // Enter posts the value. With GoToNextCellOnEnter, the controller moves on with record
      // keyboard handling blocked, and the block is lifted even if that raises. The editor then
      // opens on the new focused item.
      HideEdit(true);
      if (ViewGone(V)) return;
      if (V->TableOptionsBehavior()->GoToNextCellOnEnter()) {
        Word K = Key;
        FController->SetBlockRecordKeyboardHandling(true);
        {
          Finally Unblock([&] { FController->SetBlockRecordKeyboardHandling(false); });
          FController->DoKeyDown(K, Shift);
        }
        if (ViewGone(V)) return;
        ShowEdit(FController->FocusedItem());
      } else {
        FController->CheckEdit();
      }
      Key = 0;
      break;
    }
    case win::VK_ESCAPE: {
      // Read before HideEdit, because the hide tears down the editor's state.
      const Boolean Modified = FEdit && FEdit->ModifiedAfterEnter();
      HideEdit(false);
      if (ViewGone(V)) return;
      FController->CheckEdit();
      if (ViewGone(V)) return;
      // Hidden, the editor no longer passes keys on: an Esc that dropped no
      // typed value goes to the grid here (it cancels the record's editing).
      if (!Modified) FController->DoKeyDown(Key, Shift);
      Key = 0;
      break;
    }
    case win::VK_DELETE:
      // Only Ctrl+Delete goes to the controller (Ctrl+Shift+Delete does not). The key is not
      // cleared, so the editor still receives it.
      if (Shift == TShiftState{ssCtrl}) FController->DoKeyDown(Key, Shift);
      break;
    default:
      break;
  }
}

// The handler of a key ended the editing (it freed the edited column, say): the
// editor, hidden and off the grid, takes the key no further.
Boolean TvlGridEditingController::EditPutAway(TvlCustomEdit* AEdit, Word& Key) {
  // Returns false while AEdit is still the current editor and an item is being edited. Otherwise
  // the key is cleared.
  if (AEdit && FEdit == AEdit && FEditingItem) return false;
  Key = 0;
  return true;
}

void TvlGridEditingController::EditKeyPress(TObject*, Char& Key) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  TvlCustomEdit* E = FEdit;
  FController->DoEditKeyPressEvent(E, Key);
  if (ViewGone(V)) return;
  // EditPutAway takes a Word, so a copy is used and a cleared copy clears the character.
  Word K = Key;
  if (EditPutAway(E, K)) Key = 0;
}

void TvlGridEditingController::EditKeyUp(TObject*, Word& Key, TShiftState Shift) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  TvlCustomEdit* E = FEdit;
  FController->DoEditKeyUpEvent(E, Key, Shift);
  if (ViewGone(V)) return;
  // The cleared key is passed back through the reference.
  EditPutAway(E, Key);
}

void TvlGridEditingController::EditEditing(TObject*, Boolean& CanEdit) {
  // Only the outermost call sets and clears the flag; nested calls just answer. While it is set,
  // UpdateEditValue does nothing and UpdateEdit defers placement.
  if (!FInitiatingEditing) {
    FInitiatingEditing = true;
    Finally Done([&] { FInitiatingEditing = false; });
    CanEdit = CanInitEditing();
  } else {
    CanEdit = CanInitEditing();
  }
}

// The editor's own post request writes the value to the item, as a hide would.
void TvlGridEditingController::EditPostEditValue(TObject*) { UpdateValue(); }

void TvlGridEditingController::EditExit(TObject*) {
  // The value is kept unless the controller asks for a cancel on exit.
  if (!CanHideEditOnExit()) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  try {
    HideEdit(!FController->IsCancelOnExitNeeded());
  } catch (...) {
    // If the value is refused, the focus goes back to the editor and the error is noted before the
    // exception propagates.
    if (!ViewGone(V) && FEditingItem && FEdit) {
      FEdit->SetFocus();
      FIsErrorOnEditExit = true;
    }
    throw;
  }
}

// The editor holds the focus for the site: the grid hears of its focus moves
// as of the site's, so that it learns when the focus leaves it from the
// editor and runs its focus-change step again when the focus comes back.
void TvlGridEditingController::EditFocusChanged(TObject*) {
  TvlCustomGridTableView* V = GridView();
  TvlGridSite* S = V->Site();
  if (!S) return;
  TDispatchHold Hold(V);
  // The site is repainted to show its new focus state.
  S->Invalidate();
  if (TvlCustomGrid* G = S->Container()) G->UpdateFocusState(S->Focused());
}

void TvlGridEditingController::EditChangedHandler(TObject* Sender) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  // Order: the controller's own reaction, then the saved user handler with the editor as sender,
  // then the controller's event. The view is checked after each step.
  EditChanged(Sender);
  if (ViewGone(V)) return;
  if (Assigned(FPrevEditOnChange)) FPrevEditOnChange(FEdit);
  if (ViewGone(V)) return;
  FController->DoEditChangedEvent(FEdit);
}

void TvlGridEditingController::EditValueChangedHandler(TObject*) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  // The saved user handler runs before the controller's event.
  if (Assigned(FPrevEditOnEditValueChanged)) FPrevEditOnEditValueChanged(FEdit);
  if (ViewGone(V)) return;
  FController->DoEditValueChangedEvent(FEdit);
}
