// In-place editing: activation of an editor over a cell, the messages that
// replay the activating key or click, and the cache of in-place editors.
#include <algorithm>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "lib/foundation/vlClasses.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Every live in-place editor list; made with the first list, freed with the last.
std::vector<TvlInplaceEditList*>* gInplaceEditLists = nullptr;

// Maps the shift set onto the MK_ flags a Windows mouse message carries in wParam. Only these five
// members are mapped, so ssAlt is dropped. For example, {ssShift, ssLeft} gives MK_SHIFT |
// MK_LBUTTON.
WPARAM KeysOfShift(TShiftState AShift) {
  WPARAM keys = 0;
  if (AShift.Contains(ssShift)) keys |= MK_SHIFT;
  if (AShift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (AShift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (AShift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (AShift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

}  // namespace

// --- Sending messages -------------------------------------------------------------------------------------

void vlSendMouseMessage(TWinControl* AReceiver, UINT AMessage, TShiftState AShift, const TPoint& APoint) {
  // WORD keeps the low 16 bits of each coordinate, and MAKELPARAM puts X in the low word and Y in
  // the high word.
  SendMessageW(AReceiver->Handle(), AMessage, KeysOfShift(AShift), MAKELPARAM(WORD(APoint.X), WORD(APoint.Y)));
}

void vlSendKeyMessage(TWinControl* AReceiver, UINT AMessage, Word AKey, TShiftState) {
  // The shift state is ignored and lParam is 0, so the message carries no repeat count or scan
  // code.
  SendMessageW(AReceiver->Handle(), AMessage, WPARAM(AKey), 0);
}

void vlSendKeyDownMessage(TWinControl* AReceiver, Word AKey, TShiftState AShift) {
  vlSendKeyMessage(AReceiver, WM_KEYDOWN, AKey, AShift);
}

void vlSendCharMessage(TWinControl* AReceiver, Word AKey) { vlSendKeyMessage(AReceiver, WM_CHAR, AKey, TShiftState{}); }

Boolean vlSelectInplaceEditProperties(TvlCustomEditProperties* AOwnProperties, TvlEditRepositoryItem* ARepositoryItem,
                                      TvlCustomEditProperties*& AProperties) {
  // True only when the caller's properties are the repository item's own properties and their
  // class derives from AOwnProperties' class. Only in that case is AProperties replaced by
  // AOwnProperties; otherwise it is left untouched.
  const Boolean result = AOwnProperties && ARepositoryItem && AProperties == ARepositoryItem->Properties() &&
                         AProperties->InheritsFrom(AOwnProperties->ClassType());
  if (result) AProperties = AOwnProperties;
  return result;
}

// --- Activation ---------------------------------------------------------------------------------------------

void TvlCustomEdit::Activate(TvlCustomEditData*& AEditData) {
  // Edit data is created only when the caller passed none and the class names an edit data class;
  // it is written back through the reference so the caller can hand it in again next time.
  if (!AEditData && EditDataClass()) AEditData = CreateFrom(EditDataClass(), this);
  FEditData = AEditData;
  // Cleared data is applied once and the flag is then reset, so a later activation with the same
  // data does not apply it again.
  if (FEditData && FEditData->FCleared) {
    ApplyClearedEditData(FEditData);
    FEditData->FCleared = false;
  }
  SetVisible(true);
  // Focus, and with it AutoSelect, is only attempted when a window handle exists and the control
  // can take focus.
  if (HandleAllocated() && CanFocus()) {
    SetFocus();
    if (ActiveProperties()->AutoSelect()) SelectAll();
  }
  SynchronizeDisplayValue();
  SetEditModified(false);
  InplaceParams.MultiRowParent = true;
}

void TvlCustomEdit::ActivateByKey(Char AKey, TvlCustomEditData*& AEditData) {
  // OnEnter or a key handler may free the editor.
  TDispatchHold hold(this);
  // While the hook is in place, the replayed key is handled by the inner control's own window
  // procedure, as InnerEditHookWndProc describes.
  HookInnerEditWindow();
  // The Finally removes the hook even if Activate throws; the removal is skipped when the editor
  // is already being destroyed.
  Finally unhook([&] {
    if (!IsDestroying()) UnhookInnerEditWindow();
  });
  Activate(AEditData);
  // The key is replayed as WM_CHAR only if the editor survived activation and
  // ShouldReplayActivationKey accepts it.
  if (!IsDestroying() && ShouldReplayActivationKey(Word(AKey))) vlSendCharMessage(this, Word(AKey));
}

void TvlCustomEdit::ActivateByMouse(TShiftState AShift, Integer AX, Integer AY, TvlCustomEditData*& AEditData) {
  // OnEnter or the replayed click (a button's click handler) may free the editor.
  TDispatchHold hold(this);
  Activate(AEditData);
  if (IsDestroying()) return;
  TPoint p{AX, AY};
  // AX and AY are taken as client coordinates of the parent and converted to this editor's client
  // coordinates; without a parent they are used as given.
  if (Parent()) p = ScreenToClient(Parent()->ClientToScreen(p));
  // A left press is replayed as a move followed by a button-down; any other shift set sends only a
  // button-up. Every send is followed by a destruction check.
  if (AShift.Contains(ssLeft)) {
    vlSendMouseMessage(this, WM_MOUSEMOVE, TShiftState{}, p);
    if (IsDestroying()) return;
    vlSendMouseMessage(this, WM_LBUTTONDOWN, AShift, p);
    if (IsDestroying()) return;
    // The button was released before the press reached the editor: no capture stays behind.
    if (HandleAllocated() && GetCapture() == WindowHandle() && GetAsyncKeyState(VK_LBUTTON) >= 0) ReleaseCapture();
  } else {
    vlSendMouseMessage(this, WM_LBUTTONUP, AShift, p);
    if (IsDestroying()) return;
  }
  // The double-click timer starts only after the replay has finished; Deactivate stops it.
  FDblClickTimer->SetEnabled(true);
}

Boolean TvlCustomEdit::Deactivate() {
  // The timer and the keyboard flag are cleared first, so they are reset even when validation
  // fails.
  FDblClickTimer->SetEnabled(false);
  FKeyboardAction = false;
  // A validation handler may free the editor (with its list): then editing did not end here.
  TDispatchHold hold(this);
  // False means editing continues: either validation failed or the editor was freed while
  // validating. Only on success is the display value synced and the edit marked validated.
  if (!ValidateEdit(true) || IsDestroying()) return false;
  SynchronizeDisplayValue();
  FIsEditValidated = true;
  return true;
}

void TvlCustomEdit::HookInnerEditWindow() {
  // Hooking twice would save the hook itself as the original procedure, so the flag makes the call
  // idempotent.
  if (!FInnerEdit || FInnerEditHooked) return;
  TWinControl* inner = FInnerEdit->GetControl();
  FSavedInnerEditWndProc = inner->WindowProc();
  inner->SetWindowProc(TWndMethod(this, &TvlCustomEdit::InnerEditHookWndProc));
  FInnerEditHooked = true;
}

void TvlCustomEdit::UnhookInnerEditWindow() {
  if (!FInnerEditHooked) return;
  // The flag is cleared even when the inner edit is gone, and the saved method is emptied so no
  // stale procedure is called later.
  FInnerEditHooked = false;
  if (FInnerEdit) FInnerEdit->GetControl()->SetWindowProc(FSavedInnerEditWndProc);
  FSavedInnerEditWndProc = TWndMethod();
}

void TvlCustomEdit::InnerEditHookWndProc(TMessage& Message) {
  // While the activating key is replayed the inner control's own window
  // procedure handles everything, as typed into it; the notifications it
  // sends back (its change among them) still reach the control, so the
  // editor learns of the text the key made.
  if (Message.Msg >= CN_BASE && FSavedInnerEditWndProc)
    FSavedInnerEditWndProc(Message);
  else if (FInnerEdit)
    FInnerEdit->CallDefWndProc(Message);
  else if (FSavedInnerEditWndProc)
    FSavedInnerEditWndProc(Message);
}

// --- TvlInplaceEditList ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlInplaceEditList)

void TvlInplaceEditList::Create(TComponent* AEditorOwner) {
  inherited::Create();
  // Every editor this list creates is constructed with FEditorOwner as its owner.
  FEditorOwner = AEditorOwner;
  FNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  // Freeing an editor elsewhere reaches EditFreed through this notificator, so the list never
  // keeps a dangling editor.
  FNotificator->SetOnFreeNotification(TvlFreeNotificationEvent(this, &TvlInplaceEditList::EditFreed));
  // The shared registry is created with the first list; Destroy deletes it with the last one.
  if (!gInplaceEditLists) gInplaceEditLists = new std::vector<TvlInplaceEditList*>();
  gInplaceEditLists->push_back(this);
}

void TvlInplaceEditList::Destroy() {
  while (!FItems.empty()) RemoveAt(0);
  FreeAndNil(FNotificator);
  if (gInplaceEditLists) {
    auto it = std::find(gInplaceEditLists->begin(), gInplaceEditLists->end(), this);
    if (it != gInplaceEditLists->end()) gInplaceEditLists->erase(it);
    if (gInplaceEditLists->empty()) {
      delete gInplaceEditLists;
      gInplaceEditLists = nullptr;
    }
  }
  inherited::Destroy();
}

Integer TvlInplaceEditList::FindItem(TvlCustomEditProperties* AProperties, Boolean AReuse) {
  // Exact matches win. With AReuse, a free item whose editor has the matching class is claimed by
  // storing AProperties in it. Example: for [{EditA, P1}, {EditB, nil}], FindItem(P2, true), with
  // P2 needing EditB's class, returns 1, and item 1 then holds P2.
  if (!AProperties) return -1;  // nil is the mark of a free item, not properties
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Properties == AProperties) return Integer(i);
  if (!AReuse) return -1;
  const Integer free = FindFreeItem(TvlCustomEditPropertiesClass(AProperties->ClassType()));
  if (free >= 0) FItems[size_t(free)].Properties = AProperties;
  return free;
}

Integer TvlInplaceEditList::FindFreeItem(TvlCustomEditPropertiesClass APropertiesClass) {
  TClass editClass = APropertiesClass->GetContainerClass().Class();
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!FItems[i].Properties && FItems[i].Edit->ClassType() == editClass) return Integer(i);
  return -1;
}

TvlCustomEdit* TvlInplaceEditList::CreateEdit(TvlCustomEditPropertiesClass APropertiesClass) {
  // Uses the two-argument Create with FEditorOwner and true; the new editor stays hidden until it
  // is activated.
  TvlCustomEdit* edit =
      CreateFrom(APropertiesClass->GetContainerClass(),
                 static_cast<void (TvlCustomEdit::*)(TComponent*, Boolean)>(&TvlCustomEdit::Create), FEditorOwner, true);
  edit->SetVisible(false);
  FNotificator->AddSender(edit);
  return edit;
}

void TvlInplaceEditList::EditFreed(TComponent* Sender) {
  // Drops each item holding the freed editor, so any index taken before the notification may no
  // longer be valid.
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [&](const TvlEditListItem& AItem) { return AItem.Edit == Sender; }),
               FItems.end());
}

TvlCustomEdit* TvlInplaceEditList::GetEdit(TvlCustomEditProperties* AProperties) {
  // AProperties must not be nil: a nil value finds no item, and its class is then read to create a
  // new editor.
  Integer index = FindItem(AProperties, true);
  if (index < 0) {
    FItems.push_back({CreateEdit(TvlCustomEditPropertiesClass(AProperties->ClassType())), AProperties});
    index = Integer(FItems.size()) - 1;
  }
  TvlCustomEdit* edit = FItems[size_t(index)].Edit;
  // Change events stay locked while the properties are copied, and the Finally unlocks them even
  // if Assign throws.
  edit->LockChangeEvents(true);
  Finally unlock([&] { edit->LockChangeEvents(false, false); });
  edit->Properties()->Assign(AProperties);
  return edit;
}

TvlCustomEdit* TvlInplaceEditList::GetEdit(TvlCustomEditPropertiesClass APropertiesClass) {
  // The free item is returned without being claimed; its Properties stays nil, so a later GetEdit
  // or FindEdit by properties can still claim it.
  const Integer index = FindFreeItem(APropertiesClass);
  if (index >= 0) return FItems[size_t(index)].Edit;
  FItems.push_back({CreateEdit(APropertiesClass), nullptr});
  return FItems.back().Edit;
}

TvlCustomEdit* TvlInplaceEditList::FindEdit(TvlCustomEditProperties* AProperties) {
  // Reuse is on here, so finding an editor can also claim a free item for these properties.
  const Integer index = FindItem(AProperties, true);
  return index < 0 ? nullptr : FItems[size_t(index)].Edit;
}

TvlCustomEdit* TvlInplaceEditList::FindEdit(TvlCustomEditPropertiesClass APropertiesClass) {
  const Integer index = FindFreeItem(APropertiesClass);
  return index < 0 ? nullptr : FItems[size_t(index)].Edit;
}

void TvlInplaceEditList::RemoveAt(Integer AIndex) {
  TvlCustomEdit* edit = FItems[size_t(AIndex)].Edit;
  // The item is erased and the editor is taken off the notificator before it is freed, so
  // EditFreed is not relied on for this removal.
  FItems.erase(FItems.begin() + AIndex);
  FNotificator->RemoveSender(edit);
  edit->SetParent(nullptr);
  Free(edit);
}

void TvlInplaceEditList::RemoveItem(TvlCustomEditProperties* AProperties) {
  // Reuse is off, so only an item already bound to these properties is removed, never a free one.
  const Integer index = FindItem(AProperties, false);
  if (index >= 0) RemoveAt(index);
}

void TvlInplaceEditList::RemoveItem(TvlCustomEditPropertiesClass APropertiesClass) {
  // Searches again after each removal, because indices shift; bound items of the same class are
  // kept.
  for (Integer index = FindFreeItem(APropertiesClass); index >= 0; index = FindFreeItem(APropertiesClass))
    RemoveAt(index);
}

void TvlInplaceEditList::DisconnectProperties(TvlCustomEditProperties* AProperties) {
  const Integer index = FindItem(AProperties, false);
  // The editor stays cached as a free item that can be reused.
  if (index >= 0) FItems[size_t(index)].Properties = nullptr;
}

void vlDisconnectPropertiesFromInplaceEditLists(TvlCustomEditProperties* AProperties) {
  // Does nothing when no list exists; otherwise every live list unbinds these properties.
  if (!gInplaceEditLists) return;
  for (TvlInplaceEditList* list : *gInplaceEditLists) list->DisconnectProperties(AProperties);
}
