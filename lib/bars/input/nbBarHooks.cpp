/*
 * Installs the bars' thread hooks (keyboard, mouse and call-window-procedure) with the first
 * registered manager and releases them with the last, and finds a manager's shortcuts and
 * accelerators. A key goes first through the bar-key step, where navigation or an open bar window
 * takes it. Then, when no window holds the mouse capture, it goes through the menu-key step: Alt
 * or F10 pressed and released alone selects the menu, and other keys run as shortcuts and
 * accelerators. Mouse messages close open bar windows on outside clicks and pass hot tracking on
 * to bar windows. Window-procedure calls keep the activation state and relay messages to managers.
 * All steps share one THookState, and a nonzero step result swallows the message.
 */
#include "lib/bars/input/nbBarHooks.h"

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/input/nbBarHints.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Messages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

namespace {

// The hook handles and the flags the steps carry from one message to the next. KeyPending and
// PendingKey mark a key whose release must be swallowed. AltPending marks Alt or F10 pressed with
// no other key so far. MouseGuard and CallWndGuard stop re-entry. KeysBlocked swallows every key.
// DirectCall marks a call made through nbBarCallKeyboardHookDirectly.
struct THookState {
  win::HHOOK Keyboard{}, Mouse{}, CallWnd{};
  Boolean KeyPending{}, AltPending{}, MouseGuard{}, CallWndGuard{}, KeysBlocked{}, DirectCall{};
  Boolean AppDeactivatedToOther{};
  Word PendingKey{};
};

// A function-local static made on first use, so every step and every exported accessor reads and
// writes the same state.
THookState& State() {
  static THookState s;
  return s;
}

// A negative GetKeyState value (high bit set) means the key is down as of the message now being
// processed, not the physical key state at this moment.
TShiftState CurrentShiftState() {
  TShiftState shift;
  if (win::GetKeyState(win::VK_SHIFT) < 0) shift.Include(ssShift);
  if (win::GetKeyState(win::VK_MENU) < 0) shift.Include(ssAlt);
  if (win::GetKeyState(win::VK_CONTROL) < 0) shift.Include(ssCtrl);
  return shift;
}

// Bit 31 of keyboard-hook key data is the transition state: 0 for a press, 1 for a release. For
// example, data 0xC0000001 has bit 31 set and counts as a release.
Boolean IsKeyDownData(LPARAM AKeyData) { return (AKeyData & (LPARAM(1) << 31)) == 0; }

Boolean IsChildWindow(win::HWND AWnd) {
  return (win::GetWindowLongW(AWnd, win::GWL_STYLE) & win::WS_CHILD) != 0;
}

// Runs a hook step; an exception goes to the application's handler once and
// the step counts as not taken.
template <class F>
Boolean Guarded(F&& AStep) {
  try {
    AStep();
    return true;
  } catch (...) {
    // The handler is called with no sender; when no handler is set, the exception is dropped.
    if (ApplicationHandleException) ApplicationHandleException(nullptr);
    return false;
  }
}

// --- Managers of windows -----------------------------------------------------------------

// The manager of the window or of the nearest parent window (child windows
// only); nil when none.
TnbBarManager* ManagerUpFrom(win::HWND AWnd) {
  // Climbs only through child windows. A top-level window is checked itself and then ends the
  // walk, so its owner is never reached. A handle that is no longer a window also ends the walk.
  for (win::HWND w = AWnd; w && win::IsWindow(w);) {
    if (TnbBarManager* m = nbGetBarManagerByHandle(w)) return m;
    if (!IsChildWindow(w)) break;
    w = win::GetParent(w);
  }
  return nullptr;
}

// Linear search of the registered managers; returns -1 when AManager is not in the list.
Integer IndexOfManager(TnbBarManager* AManager) {
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (nbBarManagers(i) == AManager) return i;
  return -1;
}

// Every other manager after AManager in the list, cyclic.
template <class F>
Boolean ForOtherManagers(TnbBarManager* AManager, F&& AAsk) {
  // Example: with 4 managers and AManager at index 2, steps 1 to 3 visit indices 3, 0 and 1. The
  // first manager that answers true ends the walk.
  const Integer start = IndexOfManager(AManager);
  const Integer count = nbBarManagerCount();
  for (Integer step = 1; step < count; ++step) {
    if (nbBarManagerCount() != count) return false;  // a handler changed the list
    TnbBarManager* m = nbBarManagers((start + step) % count);
    if (m != AManager && AAsk(m)) return true;
  }
  return false;
}

// A focused bar control of any registered manager counts, so nbGetTargetBarManager gives nil while
// any bar control holds the focus.
Boolean HasFocusedBarControl(TnbBarManager* AManager) {
  if (TnbBarControl::GetFocusedBarControl(AManager)) return true;
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (TnbBarControl::GetFocusedBarControl(nbBarManagers(i))) return true;
  return false;
}

// --- The keyboard steps ------------------------------------------------------------------

void RememberKey(Word AKey) {
  // The press was taken by the bars, so its later release, matched at the start of BarKeyStep,
  // must be swallowed too.
  State().KeyPending = true;
  State().PendingKey = AKey;
}

// An item control whose own window (or a child of it) has the focus keeps its keys and wheel
// messages.
Boolean IsFocusedEditWindow(TnbBarItemControl* AControl) {
  return AControl && AControl->HasWindow() && AControl->IsChildWindow(win::GetFocus());
}

// The bar-key step: true when the key is the bars' (the caller stops).
Boolean BarKeyStep(Word AKey, LPARAM AKeyData, LRESULT& AResult) {
  // The checks run in order: the pending release, then navigation, then the open bar window, then
  // Escape releasing a bar window's capture. Returning false lets the key go on to MenuKeyStep.
  THookState& s = State();
  const Boolean down = IsKeyDownData(AKeyData);
  // A release of the remembered key is swallowed and forgotten; its press was already taken.
  if (s.KeyPending && AKey == s.PendingKey && !down) {
    s.KeyPending = false;
    AResult = 1;
    return true;
  }
  TnbBarNavigationCalls& nav = nbBarNavigationCalls();
  const TShiftState shift = CurrentShiftState();
  // When navigation wants the key, both press and release are swallowed, but only the press is
  // handled and remembered.
  if (nav.NeedsKey && nav.NeedsKey(AKey, shift)) {
    if (down) {
      RememberKey(AKey);
      if (nav.HandleKey) nav.HandleKey(AKey, shift);
    }
    AResult = 1;
    return true;
  }
  // A key for which nbIsKeyTipTextChar holds ends the navigation's keyboard handling, and the key
  // then goes on through the later checks.
  if (nbIsKeyTipTextChar(AKey) && nav.IsKeyboardHandling && nav.IsKeyboardHandling() && nav.StopKeyboardHandling)
    nav.StopKeyboardHandling();
  TCustomnbBarControl* active = nbGetActiveBarControl();
  // An open, accessible bar window that is not being customized is sent every key directly as
  // WM_KEYDOWN or WM_KEYUP, and the hooked message itself is swallowed.
  if (active && nbIsActiveBarControlAccessible() && !active->IsCustomizing()) {
    if (IsFocusedEditWindow(active->GetSelectedControl())) return false;
    if (down) RememberKey(AKey);
    win::SendMessageW(active->Handle(), down ? win::WM_KEYDOWN : win::WM_KEYUP, AKey, AKeyData);
    // The window that took the key may be gone: its release is swallowed
    // while the key is still held.
    const Boolean gone = !nbGetActiveBarControl();
    // Otherwise the pending flag is cleared at once, because the bar window has already seen this
    // key.
    if (!(gone && win::GetAsyncKeyState(AKey) < 0)) s.KeyPending = false;
    AResult = 1;
    return true;
  }
  switch (AKey) {
    case win::VK_ESCAPE:
      // With no accessible bar window, Escape is taken only to cancel a bar window's mouse
      // capture.
      if (active && active->HandleAllocated() && win::GetCapture() == active->Handle()) {
        win::ReleaseCapture();
        AResult = 1;
        return true;
      }
      return false;
    default:
      return false;
  }
}

// The accelerator of an Alt key: a single match is clicked (a sub-item
// opens its menu), two matches only select the first.
Boolean AcceleratorStep(TnbBarManager* AManager, Word AKey) {
  // The accelerator is looked up with the other modifiers only, since Alt is what makes this an
  // accelerator key.
  TShiftState shift = CurrentShiftState();
  shift.Exclude(ssAlt);
  TnbBarItemLink* link = AManager->FindAccelLink(AKey, shift);
  // No link or a disabled item returns false, so the key is not swallowed.
  if (!link || !link->Item() || !link->Item()->Enabled()) return false;
  TnbBarItemLinks* links = link->Owner();
  // The owner's links are searched again with the found link as the third argument; getting that
  // same link back, or having no owner, counts as a single match.
  const Boolean single = !links || links->FindLinkByAccel(AKey, shift, link) == link;
  TnbBarItemControl* control = link->Control();
  auto* bar = dynamic_cast<TnbBarControl*>(link->BarControl());
  // The key still counts as used when the link has no control or its bar is not a TnbBarControl.
  if (!control || !bar) return true;
  // The scope and the hold let the code see afterwards whether focusing freed the control or the
  // bar window; in that case nothing more is done.
  TvlObjectLinkScope alive(control);
  TDispatchHold hold(bar);
  // Several matches only move the focus to the first. A single match with its own window is
  // focused before it is pressed, and a single windowless match is pressed directly.
  if (!control->HasWindow() || !single) bar->BarGetFocus(control);
  if (!alive.Alive() || nbFreedInDispatch(bar) || !single) return true;
  // For a sub-item, the bar is put in its down state before the press, which opens the sub-item's
  // menu.
  if (Is<TnbBarSubItem>(control->Item())) bar->SetIsDowned(true);
  control->Press(false);
  return true;
}

void ShortCutStep(TnbBarManager* AManager, Word AKey, LPARAM AKeyData, LRESULT& AResult) {
  // A WM_KEYDOWN message is rebuilt from the hook's key and data only so that
  // nbGetShortCutFromKeyMessage can turn it into a shortcut value.
  TMessage message;
  message.Msg = win::WM_KEYDOWN;
  message.WParam = AKey;
  message.LParam = AKeyData;
  TDispatchHold hold(AManager);
  if (AManager->ExecuteShortCut(nbGetShortCutFromKeyMessage(message))) {
    AResult = 1;
    return;
  }
  // A handler that freed the manager ends the step before the manager is touched again.
  if (nbFreedInDispatch(AManager)) return;
  // Accelerators are tried only while Alt is held.
  if (win::GetKeyState(win::VK_MENU) < 0 && AcceleratorStep(AManager, AKey)) AResult = 1;
}

TnbBarControl* MainMenuWindow(TnbBarManager* AManager) {
  TnbBar* bar = AManager ? AManager->MainMenuBar() : nullptr;
  return bar ? bar->Control() : nullptr;
}

void MenuKeyStep(Word AKey, LPARAM AKeyData, LRESULT& AResult) {
  THookState& s = State();
  // Alt and F10 ask for a target manager with AMenuKey set, which skips the active-window fallback
  // in nbGetTargetBarManager.
  const Boolean menuKey = AKey == win::VK_F10 || AKey == win::VK_MENU;
  TnbBarManager* manager = nbGetTargetBarManager(menuKey);
  if (!manager) return;
  TnbBarNavigationCalls& nav = nbBarNavigationCalls();
  const Boolean shiftDown = win::GetKeyState(win::VK_SHIFT) < 0;
  const Boolean ctrlDown = win::GetKeyState(win::VK_CONTROL) < 0;
  // F10 counts only when the manager uses it for the menu and neither Shift nor Ctrl is held, so
  // Shift+F10 and Ctrl+F10 go on as ordinary keys.
  const Boolean f10 = manager->UseF10ForMenu() && AKey == win::VK_F10 && !shiftDown && !ctrlDown;
  if (IsKeyDownData(AKeyData)) {
    // A press of Alt without Ctrl, or of F10, only arms AltPending (unless the bars already hold
    // that key's press), and the menu waits for the release. The press itself is not swallowed.
    if (((AKey == win::VK_MENU && !ctrlDown) || f10) && !(s.KeyPending && s.PendingKey == AKey)) {
      manager->HideHint();
      s.AltPending = true;
      if (nav.BeginKeyTipsWaiting) nav.BeginKeyTipsWaiting(manager);
      return;
    }
    // Any other key: the menu key no longer goes up alone.
    s.AltPending = false;
    if (nav.EndKeyTipsWaiting) nav.EndKeyTipsWaiting(false);
    ShortCutStep(manager, AKey, AKeyData, AResult);
    return;
  }
  // The release of the armed key selects the navigation's default object, or else the main menu's
  // first item, and is swallowed.
  if ((AKey == win::VK_MENU && s.AltPending) || (f10 && s.AltPending)) {
    s.AltPending = false;
    // With neither a main menu window nor a default-object call, the release passes on
    // unswallowed, though AltPending is already cleared.
    if (!MainMenuWindow(manager) && !nav.SelectDefaultObject) return;
    if (nav.SelectDefaultObject)
      nav.SelectDefaultObject(manager);
    else
      nbSelectMainMenuFirstItem(manager);
    AResult = 1;
    if (nav.EndKeyTipsWaiting) nav.EndKeyTipsWaiting(true);
    return;
  }
  // Any other release only ends key-tips waiting without selecting.
  if (nav.EndKeyTipsWaiting) nav.EndKeyTipsWaiting(false);
}

void KeyboardSteps(int ACode, WPARAM AKey, LPARAM AKeyData, LRESULT& AResult) {
  // HC_NOREMOVE means the message was only peeked and will come again, so it is not handled twice.
  if (ACode == win::HC_NOREMOVE) return;
  // Blocked keys are swallowed before any other check, even for negative codes.
  if (State().KeysBlocked) {
    AResult = 1;
    return;
  }
  // VK_PROCESSKEY is left to the input method.
  if (AKey == win::VK_PROCESSKEY || ACode < 0) return;
  if (BarKeyStep(Word(AKey), AKeyData, AResult)) return;
  // While any window holds the mouse capture, menu keys, shortcuts and accelerators are not
  // handled.
  if (!win::GetCapture()) MenuKeyStep(Word(AKey), AKeyData, AResult);
}

// --- The mouse steps ---------------------------------------------------------------------

// Whether AWnd belongs to the chain of open bar windows, and whether it is
// the owner window of an open drop-down (the click passes to it).
Boolean BelongsToActiveChain(win::HWND AWnd, Boolean& APass) {
  // The walk goes from the active bar window up through GetParentBarInChain. A disabled active
  // window that is not customizing claims every window, so no outside click closes anything.
  APass = false;
  TCustomnbBarControl* active = nbGetActiveBarControl();
  if (!active) return false;
  if (!active->IsWindowEnabled() && !active->IsCustomizing()) return true;
  for (TCustomnbBarControl* c = active; c; c = c->GetParentBarInChain()) {
    if (c->HandleAllocated() && (AWnd == c->Handle() || win::IsChild(c->Handle(), AWnd))) return true;
    if (TnbBarItemControl* selected = c->GetSelectedControl())
      if (selected->HasWindow() && selected->IsChildWindow(AWnd)) return true;
    if (auto* menu = dynamic_cast<TnbBarSubMenuControl*>(c))
      if (win::HWND owner = menu->ParentWnd(); owner && AWnd == owner) {
        APass = true;
        return true;
      }
  }
  return false;
}

// Only right- and middle-button releases are checked; left releases always pass.
Boolean IsButtonUpToSwallow(win::UINT AMsg) {
  return AMsg == win::WM_RBUTTONUP || AMsg == win::WM_NCRBUTTONUP || AMsg == win::WM_MBUTTONUP ||
         AMsg == win::WM_NCMBUTTONUP;
}

// The outside click: true when the message is swallowed.
Boolean OutsideClickStep(win::UINT AMsg, const win::MOUSEHOOKSTRUCT& ARecord) {
  THookState& s = State();
  if (s.MouseGuard || !nbGetActiveBarControl()) return false;
  s.MouseGuard = true;
  Finally guard([&] { s.MouseGuard = false; });
  Boolean pass = false;
  // A right or middle release is swallowed when it is neither over the selected item (its
  // rectangle or its window) nor inside the chain.
  if (IsButtonUpToSwallow(AMsg)) {
    TCustomnbBarControl* active = nbGetActiveBarControl();
    TnbBarItemControl* selected = active->GetSelectedControl();
    Boolean overSelected = false;
    if (selected && active->HandleAllocated()) {
      TRect r{};
      active->GetItemRect(selected, r);
      const TPoint p = active->ScreenToClient(TPoint{ARecord.pt.x, ARecord.pt.y});
      // Half-open rectangle test in the active window's client coordinates: a point on the Right
      // or Bottom edge is outside.
      overSelected = (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) ||
                     (selected->HasWindow() && selected->IsChildWindow(ARecord.hwnd));
    }
    if (!overSelected && !BelongsToActiveChain(ARecord.hwnd, pass)) return true;
    return false;
  }
  if (!nbIsMouseDownMessage(AMsg)) return false;
  Boolean swallowed = false;
  // Each pass closes the active bar window and looks again, since closing can leave a parent bar
  // active. The walk stops when the target belongs to the chain, when nothing is active, when a
  // window refuses to close, or after 64 passes.
  for (Integer guard = 0; guard < 64; ++guard) {
    TCustomnbBarControl* active = nbGetActiveBarControl();
    if (!active) break;
    if (BelongsToActiveChain(ARecord.hwnd, pass)) break;
    active->HideAll();
    // A click whose target window is no longer visible after the closing is swallowed.
    if (!win::IsWindowVisible(ARecord.hwnd)) swallowed = true;
    if (nbGetActiveBarControl() == active) break;  // refused to close
  }
  return swallowed;
}

Boolean IsFocusedEditOfActiveBar() {
  TCustomnbBarControl* active = nbGetActiveBarControl();
  return active && IsFocusedEditWindow(active->GetSelectedControl());
}

void MouseSteps(int ACode, WPARAM AMsg, win::MOUSEHOOKSTRUCT& ARecord, LRESULT& AResult) {
  const win::UINT msg = win::UINT(AMsg);
  TnbBarNavigationCalls& nav = nbBarNavigationCalls();
  if (ACode == win::HC_ACTION && nbIsMouseDownMessage(msg) && nav.ClearNavigationMode) nav.ClearNavigationMode();
  // While a bar window is open, wheel messages are swallowed unless its own edit has the focus.
  if (ACode >= 0 && msg == win::WM_MOUSEWHEEL && nbGetActiveBarControl() && !IsFocusedEditOfActiveBar()) {
    AResult = 1;
    return;
  }
  // Messages aimed at the window holding the capture pass untouched, except right-button releases.
  if (ARecord.hwnd && win::GetCapture() == ARecord.hwnd && msg != win::WM_RBUTTONUP) return;
  if (ACode >= 0 && OutsideClickStep(msg, ARecord)) {
    AResult = 1;
    return;
  }
  if (nbIsMouseDownMessage(msg) && nav.IsKeyboardHandling && nav.IsKeyboardHandling() && nav.StopKeyboardHandling)
    nav.StopKeyboardHandling();
  // Hot tracking over the child windows of a bar window (an edit item's).
  if (msg == win::WM_MOUSEMOVE && ARecord.hwnd) {
    // Walks up through child windows to the first VCL control. When that control is a bar window
    // other than the target itself, the move is re-sent to it in its client coordinates, so its
    // item under the mouse is hot-tracked. Only the first control found is used.
    for (win::HWND w = ARecord.hwnd; w; w = IsChildWindow(w) ? win::GetParent(w) : nullptr)
      if (TWinControl* control = FindControl(w)) {
        auto* bar = dynamic_cast<TCustomnbBarControl*>(control);
        if (bar && w != ARecord.hwnd && bar->HandleAllocated()) {
          const TPoint p = bar->ScreenToClient(TPoint{ARecord.pt.x, ARecord.pt.y});
          // MAKELPARAM puts x in the low word and y in the high word; negative coordinates become
          // their 16-bit two's complement.
          win::SendMessageW(bar->Handle(), win::WM_MOUSEMOVE, 0, win::MAKELPARAM(Word(p.X), Word(p.Y)));
        }
        break;
      }
  }
}

// --- The call-window-procedure steps ------------------------------------------------------

void CallWndSteps(const win::CWPSTRUCT& ARecord) {
  THookState& s = State();
  // The flag is set when the deactivation goes to another application's window, and cleared on
  // WM_ACTIVATEAPP, which also passes the new active state on.
  if (ARecord.message == win::WM_ACTIVATE && win::LOWORD(ARecord.wParam) == win::WA_INACTIVE &&
      ARecord.lParam && nbIsAnotherApplicationWindow(win::HWND(ARecord.lParam)))
    s.AppDeactivatedToOther = true;
  else if (ARecord.message == win::WM_ACTIVATEAPP) {
    s.AppDeactivatedToOther = false;
    nbSetApplicationActiveState(ARecord.wParam != 0, false);
  }
  // A window that loses the mouse capture or is sent cancel mode no longer
  // holds a caption or MDI button.
  if (ARecord.message == win::WM_CAPTURECHANGED || ARecord.message == win::WM_CANCELMODE) s.KeysBlocked = false;
}

Boolean IsFormWideMessage(win::UINT AMsg) {
  switch (AMsg) {
    case win::WM_ACTIVATE: case win::WM_SYSCOLORCHANGE: case win::WM_SETTINGCHANGE: case win::WM_ACTIVATEAPP:
    case win::WM_CHILDACTIVATE: case win::WM_WINDOWPOSCHANGING: case win::WM_WINDOWPOSCHANGED:
    case win::WM_SYSCOMMAND: case win::WM_MDIACTIVATE:
      return true;
    default:
      return false;
  }
}

// The message of a window reaches the manager serving it and, for the
// messages that concern whole forms, the managers of forms inside it.
void DispatchToManagers(const win::CWPSTRUCT& ARecord) {
  THookState& s = State();
  auto handle = nbBarManagerMessageCalls().HandleMessage;
  if (!handle) return;
  win::HWND wnd = ARecord.hwnd;
  const win::UINT msg = ARecord.message;
  // Activation passing between a window and its direct parent or child, both in this application,
  // is not relayed.
  if (msg == win::WM_ACTIVATE) {
    const auto other = win::HWND(ARecord.lParam);
    if (other && (win::GetParent(wnd) == other || win::GetParent(other) == wnd) &&
        !nbIsAnotherApplicationWindow(wnd) && !nbIsAnotherApplicationWindow(other))
      return;
  }
  // F1 while a bar window is open goes to the active manager's form when the target window has no
  // form or a form the manager's owner does not contain.
  if (msg == win::WM_HELP && nbGetActiveBarControl())
    if (TnbBarManager* active = nbGetActiveBarManager()) {
      TCustomForm* form = nbGetComponentForm(active);
      TWinControl* control = FindControl(wnd);
      TCustomForm* own = control ? GetParentForm(control) : nullptr;
      if (form && form->HandleAllocated() && (!own || !nbBarManagerOwnerContains(active, own))) wnd = form->Handle();
    }
  TnbBarManager* manager = nullptr;
  {
    // While the guard is set, a message sent during the lookup reaches the hook but is not
    // relayed.
    s.CallWndGuard = true;
    Finally unguard([&] { s.CallWndGuard = false; });
    manager = nbGetBarManagerByHandle(wnd);
    // A WM_ACTIVATE for a window with no manager falls back to the manager of its visible parent.
    if (!manager && msg == win::WM_ACTIVATE)
      if (win::HWND parent = win::GetParent(wnd); parent && win::IsWindowVisible(parent))
        manager = nbGetBarManagerByHandle(parent);
  }
  if (manager) {
    TDispatchHold hold(manager);
    handle(manager, wnd, msg, ARecord.wParam, ARecord.lParam);
  }
  if (!IsFormWideMessage(msg)) return;
  // Form-wide messages also go to each other manager that has a form and for which
  // nbIsBarManagerOwnerWindow holds for this window, skipping a manager whose owner is the window
  // itself.
  for (Integer i = 0; i < nbBarManagerCount(); ++i) {
    TnbBarManager* m = nbBarManagers(i);
    auto* owner = dynamic_cast<TWinControl*>(m->Owner());
    if (m == manager || !owner || !owner->HandleAllocated() || owner->Handle() == wnd) continue;
    if (!nbIsBarManagerOwnerWindow(m, wnd) || !nbGetBarManagerForm(m, 0)) continue;
    const Integer count = nbBarManagerCount();
    handle(m, wnd, msg, ARecord.wParam, ARecord.lParam);
    if (nbBarManagerCount() != count) break;  // a handler freed a manager
  }
}

// An MDI child's window went, or became active: the main form's manager
// follows.
void AfterCallWnd(const win::CWPSTRUCT& ARecord) {
  const win::UINT msg = ARecord.message;
  // Only destruction, child activation and MDI activation can change the MDI state.
  if (msg != win::WM_DESTROY && msg != win::WM_CHILDACTIVATE && msg != win::WM_MDIACTIVATE) return;
  auto changed = nbBarManagerMessageCalls().MDIStateChanged;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  if (!changed || !main || !main->HandleAllocated()) return;
  const win::HWND parent = win::GetParent(ARecord.hwnd);
  if (!parent) return;
  win::WCHAR name[32]{};
  win::GetClassNameW(parent, name, 32);
  // Only children of the MDI client window count. The buffer holds 31 characters plus the
  // terminator, which is enough for the 9-character name.
  if (String(name) != u"MDICLIENT") return;
  // The main form's manager is told only while it is not being destroyed.
  if (TnbBarManager* m = nbGetBarManagerByHandle(main->Handle()); m && !m->IsDestroying()) changed(m);
}

}  // namespace

// A single process-wide table of optional calls; every use checks a call for null before calling
// it.
TnbBarManagerMessageCalls& nbBarManagerMessageCalls() {
  static TnbBarManagerMessageCalls calls;
  return calls;
}

// --- Navigation ----------------------------------------------------------------------------

TnbBarNavigationCalls& nbBarNavigationCalls() {
  static TnbBarNavigationCalls calls;
  return calls;
}

void nbSelectMainMenuFirstItem(TnbBarManager* AManager) {
  TnbBarControl* window = MainMenuWindow(AManager);
  // The main menu bar takes the focus only when its window exists and is visible.
  if (window && window->HandleAllocated() && win::IsWindowVisible(window->Handle())) window->BarGetFocus();
}

// --- Registration --------------------------------------------------------------------------

void nbBarHooksManagerAdded(TnbBarManager* AManager) {
  THookState& s = State();
  // The keyboard handle marks whether the hooks are installed, so all three are set on the first
  // registration only.
  if (!s.Keyboard) {
    vlSetThreadHook(s.Keyboard, win::WH_KEYBOARD, &nbBarKeyboardHookProc);
    vlSetThreadHook(s.Mouse, win::WH_MOUSE, &nbBarMouseHookProc);
    vlSetThreadHook(s.CallWnd, win::WH_CALLWNDPROC, &nbBarCallWndProcHookProc);
  }
  // Designing managers get the hooks but no hint window.
  if (AManager && !AManager->Designing()) nbBarHintsManagerAdded(AManager);
}

void nbBarHooksManagerRemoved(TnbBarManager* AManager) {
  // The hints are told about every removal, even when other managers remain.
  nbBarHintsManagerRemoved(AManager);
  // The list still holds the leaving manager: others stay, the hooks too.
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (nbBarManagers(i) != AManager) return;
  THookState& s = State();
  // Released in reverse order of installation, then the hint window is freed and the pending flags
  // are cleared, so the next first manager starts fresh.
  vlReleaseThreadHook(s.CallWnd);
  vlReleaseThreadHook(s.Mouse);
  vlReleaseThreadHook(s.Keyboard);
  nbBarHintsReleased();
  s.KeyPending = s.AltPending = s.KeysBlocked = false;
}

Boolean nbBarHooksInstalled() { return State().Keyboard != nullptr; }

// --- The hook procedures -------------------------------------------------------------------

LRESULT nbBarKeyboardHookProc(int ACode, WPARAM AWParam, LPARAM ALParam) {
  THookState& s = State();
  LRESULT result = 0;
  // An exception in the steps leaves the key unswallowed.
  if (!Guarded([&] { KeyboardSteps(ACode, AWParam, ALParam, result); })) result = 0;
  // With DirectCall set, the steps have run but the next hook is not called and 0 is returned.
  if (s.DirectCall) return 0;
  const LRESULT next = win::CallNextHookEx(s.Keyboard, ACode, AWParam, ALParam);
  // The next hook is always called, and a nonzero step result wins over its answer.
  return result ? result : next;
}

LRESULT nbBarMouseHookProc(int ACode, WPARAM AWParam, LPARAM ALParam) {
  THookState& s = State();
  LRESULT result = 0;
  auto* record = reinterpret_cast<win::MOUSEHOOKSTRUCT*>(ALParam);
  // Without a record the steps are skipped and the message passes on.
  if (record && !Guarded([&] { MouseSteps(ACode, AWParam, *record, result); })) result = 0;
  const LRESULT next = win::CallNextHookEx(s.Mouse, ACode, AWParam, ALParam);
  return result ? result : next;
}

LRESULT nbBarCallWndProcHookProc(int ACode, WPARAM AWParam, LPARAM ALParam) {
  THookState& s = State();
  // Negative codes pass straight to the next hook with no steps.
  const auto* record = ACode >= 0 ? reinterpret_cast<const win::CWPSTRUCT*>(ALParam) : nullptr;
  if (record)
    Guarded([&] {
      CallWndSteps(*record);
      // Messages sent during the manager lookup in DispatchToManagers update the state but are not
      // relayed again.
      if (!s.CallWndGuard) DispatchToManagers(*record);
    });
  const LRESULT next = win::CallNextHookEx(s.CallWnd, ACode, AWParam, ALParam);
  // The MDI check runs after the rest of the hook chain has been called.
  if (record) Guarded([&] { AfterCallWnd(*record); });
  return next;
}

LRESULT nbBarCallKeyboardHookDirectly(WPARAM AKey, LPARAM AKeyData) {
  THookState& s = State();
  // Saving and restoring the old value keeps nested direct calls right. Code 0 is HC_ACTION.
  const Boolean was = s.DirectCall;
  s.DirectCall = true;
  Finally restore([&] { s.DirectCall = was; });
  return nbBarKeyboardHookProc(0, AKey, AKeyData);
}

// --- State ---------------------------------------------------------------------------------

void nbSetKeysBlocked(Boolean AValue) { State().KeysBlocked = AValue; }
Boolean nbKeysBlocked() { return State().KeysBlocked; }
// Like WM_CAPTURECHANGED in CallWndSteps, a released capture unblocks the keys.
void nbBarCaptureReleased() { State().KeysBlocked = false; }
Boolean nbBarKeyPending() { return State().KeyPending; }
Boolean nbBarAltPending() { return State().AltPending; }
Boolean nbAppDeactivatedToOther() { return State().AppDeactivatedToOther; }

// Looks in order at the manager of the focused window, then of the active form, then of the
// enabled main form when it allows calls from another form, then, for non-menu keys, a manager
// whose form is the active window's form. Gives nil while the found manager is customizing or any
// bar control has the focus.
TnbBarManager* nbGetTargetBarManager(Boolean AMenuKey) {
  TnbBarManager* manager = ManagerUpFrom(win::GetFocus());
  if (!manager)
    if (TCustomForm* form = nbGetActiveForm(); form && form->HandleAllocated())
      manager = ManagerUpFrom(form->Handle());
  if (!manager && Application)
    if (TCustomForm* main = Application->MainForm();
        main && main->HandleAllocated() && win::IsWindowEnabled(main->Handle()))
      if (TnbBarManager* m = ManagerUpFrom(main->Handle()); m && m->AllowCallFromAnotherForm()) manager = m;
  if (!manager && !AMenuKey)
    if (win::HWND active = win::GetActiveWindow(); active && win::IsWindowEnabled(active))
      if (auto* form = dynamic_cast<TCustomForm*>(FindControl(active)))
        for (Integer i = 0; i < nbBarManagerCount() && !manager; ++i)
          if (nbGetBarManagerForm(nbBarManagers(i), 0) == form) manager = nbBarManagers(i);
  if (!manager || manager->IsCustomizing() || HasFocusedBarControl(manager)) return nullptr;
  return manager;
}

// --- Shortcuts and accelerators of the manager ---------------------------------------------

namespace {

// One manager's own answer: main menu, other shown bars, popup menus.
Boolean ManagerExecutesShortCut(TnbBarManager* AManager, Word AShortCut) {
  // True is returned once a handler frees the manager, so the callers stop walking.
  TDispatchHold hold(AManager);
  TnbBar* main = AManager->MainMenuBar();
  if (main && main->ItemLinks() && main->ItemLinks()->FindShortCut(AShortCut)) return true;
  if (nbFreedInDispatch(AManager)) return true;
  TnbBars* bars = AManager->Bars();
  for (Integer i = 0; bars && i < bars->Count(); ++i) {
    TnbBar* bar = bars->Bars(i);
    // Hidden bars and bars without an allocated window are skipped.
    if (bar == main || !bar->Visible() || !bar->Control() || !bar->Control()->HandleAllocated()) continue;
    if (bar->ItemLinks() && bar->ItemLinks()->FindShortCut(AShortCut)) return true;
    if (nbFreedInDispatch(AManager)) return true;
  }
  return nbPopupMenusHandleShortCut(AManager, AShortCut);
}

// The main menu is searched first (it needs a control but not a handle), then the other visible
// bars that have a control, in list order.
TnbBarItemLink* ManagerAccelLink(TnbBarManager* AManager, Word AKey, TShiftState AShift) {
  TnbBar* main = AManager->MainMenuBar();
  if (main && main->Control() && main->ItemLinks())
    if (TnbBarItemLink* link = main->ItemLinks()->FindLinkByAccel(AKey, AShift, nullptr)) return link;
  TnbBars* bars = AManager->Bars();
  for (Integer i = 0; bars && i < bars->Count(); ++i) {
    TnbBar* bar = bars->Bars(i);
    if (bar == main || !bar->Visible() || !bar->Control() || !bar->ItemLinks()) continue;
    if (TnbBarItemLink* link = bar->ItemLinks()->FindLinkByAccel(AKey, AShift, nullptr)) return link;
  }
  return nullptr;
}

win::HWND OwnerWindowOf(TnbBarManager* AManager) {
  auto* owner = dynamic_cast<TWinControl*>(AManager->Owner());
  return owner && owner->HandleAllocated() ? owner->Handle() : nullptr;
}

}  // namespace

// A shortcut of 0 is none. The lookup tries the popup-menu links of the focused control's manager,
// then the managers up the owner window's parent chain, then every other manager cyclically. A
// freed manager ends the lookup with true.
Boolean TnbBarManager::ExecuteShortCut(Word AShortCut) {
  if (AShortCut == 0) return false;
  TDispatchHold hold(this);
  if (TWinControl* focused = nbFindWinControl(win::GetFocus()))
    if (TnbBarManager* m = nbGetBarManagerForComponent(focused); m && m->PopupMenuLinks())
      if (m->PopupMenuLinks()->IsShortCut(focused, AShortCut)) return true;
  if (nbFreedInDispatch(this)) return true;
  for (win::HWND w = OwnerWindowOf(this); w && win::IsWindow(w);) {
    if (TnbBarManager* m = nbGetBarManagerByHandle(w))
      if (ManagerExecutesShortCut(m, AShortCut)) return true;
    if (nbFreedInDispatch(this)) return true;
    if (!IsChildWindow(w)) break;
    w = win::GetParent(w);
  }
  return ForOtherManagers(this, [&](TnbBarManager* m) { return ManagerExecutesShortCut(m, AShortCut); });
}

// Same search order as ExecuteShortCut, without popup links or freed checks; the lambda keeps the
// found link so the cyclic walk can stop at it.
TnbBarItemLink* TnbBarManager::FindAccelLink(Word AKey, TShiftState AShift) {
  for (win::HWND w = OwnerWindowOf(this); w && win::IsWindow(w);) {
    if (TnbBarManager* m = nbGetBarManagerByHandle(w))
      if (TnbBarItemLink* link = ManagerAccelLink(m, AKey, AShift)) return link;
    if (!IsChildWindow(w)) break;
    w = win::GetParent(w);
  }
  TnbBarItemLink* result = nullptr;
  ForOtherManagers(this, [&](TnbBarManager* m) { return (result = ManagerAccelLink(m, AKey, AShift)) != nullptr; });
  return result;
}
