/*
 * Keeps a list of open popup windows, oldest first, and three hooks on the calling thread that
 * close those popups. A popup closes on an outside click, when its owner is hidden, closed or
 * destroyed, or when the application loses activation. TvlCustomPopupWindow::Popup adds itself to
 * the list, shows itself and takes the focus; a capturing modal popup then runs its own message
 * loop until it is hidden. CloseUp removes the popup from the list first, fires the closing
 * events, hides it and redraws an inactive owner form's frame. Focus moves are bracketed by
 * FocusingLock and PopupFocusing, which tell the call-window hook to swallow the activation
 * messages such moves cause. The vlIsWindow… helpers decide whether a window belongs to a control,
 * its form, its MDI frame or a popup opened from it.
 */
#include "lib/lookandfeel/vlCustomPopup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Open popups in the order they opened, newest at the back; vlAddVisiblePopupWindow keeps each
// pointer at most once, and closing newest-first walks from the back.
std::vector<TvlCustomPopupWindow*> OpenPopups;
// Nesting count kept by vlChangeFocusingLock around CloseUp and SetFocusedControl; while it is
// above zero the call-window hook swallows CM_ACTIVATE and CM_DEACTIVATE, and DoDeactivate returns
// at once.
Integer FocusingLock = 0;
// Set while Popup shows and focuses a popup and while ProcessOutsideClick closes one; the hook
// then swallows WM_NCACTIVATE with wParam 0, and DoDeactivate returns early.
Boolean PopupFocusing = false;
// Null while not installed; vlInstallPopupHooks sets only the null ones, so a second install adds
// no hooks, and each hook passes its own handle to CallNextHookEx.
HHOOK CallWndHook{}, GetMessageHook{}, MouseHook{};

// A null component, or one already flagged csDestroying, counts as gone, so the hooks never act on
// a popup or owner that is being freed.
Boolean Alive(TComponent* C) { return C && !C->ComponentState().Contains(csDestroying); }

// Null when the control is null, has no parent form, or that form has no handle yet; a handle is
// never created by asking.
HWND FormWindowOf(TWinControl* AControl) {
  TCustomForm* form = AControl ? GetParentForm(AControl) : nullptr;
  return form && form->HandleAllocated() ? form->WindowHandle() : nullptr;
}

// Open means listed in OpenPopups, not merely having a visible window: a popup counts as open only
// between vlAddVisiblePopupWindow and vlRemoveVisiblePopupWindow.
Boolean IsOpen(TvlCustomPopupWindow* P) {
  return std::find(OpenPopups.begin(), OpenPopups.end(), P) != OpenPopups.end();
}

// The outside-click routine: closes the popups the click is outside of;
// answers whether the click may reach its target.
Boolean ProcessOutsideClick(HWND AWnd, UINT AMessage, const TPoint& APoint) {
  // Becomes false when a closed popup reopened itself, or when a popup's own ProcessOutsideClick
  // consumed the click; the mouse hook then returns 1 and the click is dropped.
  Boolean passClick = true;
  // The click closes the popups open before it, each once: one that its
  // closing events open again (or open anew) stays open, and the click,
  // taken back by the reopening, goes no further (it would deactivate a
  // capturing popup again).
  std::vector<TWeakRef<TvlCustomPopupWindow>> before(OpenPopups.begin(), OpenPopups.end());
  // True while p is still in the snapshot, that is, it was open before the click and has not yet
  // been closed here; popups opened during the loop are never pending and are skipped.
  auto pending = [&](TvlCustomPopupWindow* p) {
    for (TWeakRef<TvlCustomPopupWindow>& b : before)
      if (b.Get() == p) return true;
    return false;
  };
  // Clears p from the snapshot before closing it, so it is closed at most once even if its events
  // reopen it; if it survives and is open again, the click goes no further.
  auto closeUp = [&](TvlCustomPopupWindow* p) {
    for (TWeakRef<TvlCustomPopupWindow>& b : before)
      if (b.Get() == p) b = nullptr;
    TWeakRef<TvlCustomPopupWindow> self(p);
    p->CloseUp();
    if (self && IsOpen(p)) passClick = false;
  };
  // The index restarts at 0 after every close, because closing events may add, remove or reorder
  // entries. Each close clears one pending entry, so the loop ends. With A and B open and a click
  // outside both, A closes, the scan restarts, A is no longer pending, and B closes.
  for (size_t i = 0; i < OpenPopups.size();) {
    TvlCustomPopupWindow* p = OpenPopups[i];
    if (!pending(p)) {
      ++i;
      continue;
    }
    // Skipped when this is a capturing popup that is not the screen's active form, or when the
    // click lands on the popup's own windows or on popups opened from it.
    const Boolean skip = (p->CaptureFocus() && Screen && Screen->ActiveForm() != p) || vlIsWindowOwnedBy(p, AWnd, true);
    TWinControl* owner = p->OwnerControl();
    if (!skip && !owner) {
      // Its owner was freed while it was open: any click outside closes it.
      closeUp(p);
      i = 0;
      continue;
    }
    // Set when the owner sits on another popup window, so a nested popup follows the popup it was
    // opened from.
    TCustomForm* ownerForm = owner ? GetParentForm(owner) : nullptr;
    TvlCustomPopupWindow* ownerPopup = dynamic_cast<TvlCustomPopupWindow*>(ownerForm);
    // Closes when the click is anywhere on the owner's form, including the owner itself, or when
    // the owner's popup form has already closed.
    if (!skip && owner && (vlIsWindowInControlForm(owner, AWnd) || (ownerPopup && !IsOpen(ownerPopup)))) {
      Boolean areaClick = false, asked = false;
      // A left press or double-click on the owner, inside its screen bounds, is an area click. The
      // popup is asked once, here, and a true answer is recorded with SetJustClosed, which
      // JustClosed reports once and then clears.
      if (vlIsWindowOwnedBy(owner, AWnd, true) && (AMessage == WM_LBUTTONDOWN || AMessage == WM_LBUTTONDBLCLK) &&
          vlPointInRect(p->OwnerScreenBounds(), APoint)) {
        areaClick = true;
        asked = true;
        if (p->ProcessOutsideClick(AWnd, AMessage, APoint, vlGetShiftStateNow())) p->SetJustClosed();
      }
      // PopupFocusing and the deactivate lock keep the activation messages that the closing causes
      // from running DoDeactivate, which would close other popups while this loop is still walking
      // the list.
      PopupFocusing = true;
      p->LockDeactivate(true);
      // The closing events may free the popup or its owner.
      TWeakRef<TvlCustomPopupWindow> popupRef(p);
      TWeakRef<TWinControl> ownerRef(owner);
      {
        // Runs even if closing raises. The lock is undone only while the weak reference still
        // points at p and p is open or not being destroyed, so a freed popup is never touched.
        Finally unlock([&] {
          PopupFocusing = false;
          if (popupRef && (IsOpen(p) || Alive(p))) p->LockDeactivate(false);
        });
        // Once any popup has consumed the click, later popups are not asked, but they still close.
        if (!asked && passClick) passClick = !p->ProcessOutsideClick(AWnd, AMessage, APoint, vlGetShiftStateNow());
        closeUp(p);
      }
      // An area click that closed the popup is dropped when its owner is gone, being destroyed or
      // hidden afterwards, since its target is no longer there.
      if (areaClick && (!ownerRef || !Alive(ownerRef) || !ownerRef->Visible())) passClick = false;
      i = 0;  // start again from the oldest
      continue;
    }
    // The owner's form is an MDI child: a click on the client window around
    // it, the frame or another child of the frame closes the popup too.
    if (!skip && owner && vlIsWindowInMDIFrame(ownerForm, AWnd)) {
      if (passClick) passClick = !p->ProcessOutsideClick(AWnd, AMessage, APoint, vlGetShiftStateNow());
      closeUp(p);
      i = 0;
      continue;
    }
    ++i;
  }
  return passClick;
}

// The procedures of windows whose next message is swallowed, by window.
std::vector<std::pair<HWND, WNDPROC>> SwallowedProcs;

// Answers 1 without handling, after putting the window's procedure back.
LRESULT SwallowingProc(HWND hWnd, UINT, WPARAM, LPARAM) {
  // The entry is erased as well, so the same window can be set to swallow again later; a window
  // without an entry simply gets 1.
  for (auto it = SwallowedProcs.begin(); it != SwallowedProcs.end(); ++it)
    if (it->first == hWnd) {
      SetWindowLongPtrW(hWnd, GWLP_WNDPROC, it->second.ToLongPtr());
      SwallowedProcs.erase(it);
      break;
    }
  return 1;
}

// The message about to reach AWnd is swallowed: its procedure is replaced for this one message.
void SwallowMessage(HWND AWnd) {
  // A window already waiting to swallow keeps its first saved procedure; saving again would store
  // SwallowingProc itself and lose the real one.
  for (const auto& e : SwallowedProcs)
    if (e.first == AWnd) return;
  // The current procedure is saved before the window is subclassed, so that SwallowingProc can
  // restore it after the one message.
  const WNDPROC previous = WNDPROC::FromLongPtr(GetWindowLongPtrW(AWnd, GWLP_WNDPROC));
  SwallowedProcs.emplace_back(AWnd, previous);
  SetWindowLongPtrW(AWnd, GWLP_WNDPROC, WNDPROC(&SwallowingProc).ToLongPtr());
}

// WM_CLOSE with popups open: closes the popup the window belongs to (and
// then its owner's top-level window), or a non-capturing popup whose owner
// form closes.
void PopupsWindowClosing(HWND AWnd) {
  // Iterates over a copy, because CloseUp removes entries from OpenPopups.
  for (TvlCustomPopupWindow* p : std::vector<TvlCustomPopupWindow*>(OpenPopups)) {
    if (!Alive(p) || !IsOpen(p)) continue;
    TWinControl* owner = p->OwnerControl();
    // When the popup's own window is closing, CloseQuery may refuse. If it closed and captures
    // focus, the top-level window holding its owner is closed as well.
    if (p->HandleAllocated() && p->WindowHandle() == AWnd) {
      if (p->CloseQuery()) p->CloseUp();
      if (!IsOpen(p) && p->CaptureFocus() && Alive(owner) && owner->HandleAllocated())
        SendMessageW(GetAncestor(owner->WindowHandle(), GA_ROOT), WM_CLOSE, 0, 0);
      // Returns after the first match, so one WM_CLOSE closes at most one popup.
      return;
    }
    // Capturing popups do not follow their owner form's closing; only non-capturing ones do.
    if (p->CaptureFocus()) continue;
    if (Alive(owner)) {
      TCustomForm* form = GetParentForm(owner);
      // An owner form without a handle counts as closing too.
      if (form && (!form->HandleAllocated() || form->WindowHandle() == AWnd)) {
        p->CloseUp();
        return;
      }
    }
  }
}

void CallWndProcHookWork(int code, LPARAM lParam);

// The hooks close popups, whose closing events may raise: the error goes to
// the application's handler, never out through the system's hook call.
LRESULT CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
  HandleExceptionsOf(nullptr, [&] { CallWndProcHookWork(code, lParam); });
  // A WH_CALLWNDPROC hook cannot stop the message, so the chain always continues; dropping a
  // message is done by subclassing in SwallowMessage instead.
  return CallNextHookEx(CallWndHook, code, wParam, lParam);
}

void CallWndProcHookWork(int code, LPARAM lParam) {
  const CWPSTRUCT* cwp = reinterpret_cast<CWPSTRUCT*>(lParam);
  // While a focus move is locked, the activation notice about to reach this window is swallowed.
  if (code == HC_ACTION && FocusingLock > 0 && (cwp->message == CM_ACTIVATE || cwp->message == CM_DEACTIVATE))
    SwallowMessage(cwp->hwnd);
  if (code == HC_ACTION && !OpenPopups.empty()) {
    const CWPSTRUCT& m = *cwp;
    switch (m.message) {
      case WM_CLOSE:
        PopupsWindowClosing(m.hwnd);
        break;
      // WM_NCACTIVATE with wParam 0 draws a frame as inactive. It is swallowed for the form of any
      // open popup's owner, so that form keeps an active caption while its popup has focus, and
      // for every window while PopupFocusing is set.
      case WM_NCACTIVATE:
        if (m.wParam == 0) {
          Boolean swallow = PopupFocusing;
          for (TvlCustomPopupWindow* p : OpenPopups)
            if (!swallow && Alive(p) && FormWindowOf(p->OwnerControl()) == m.hwnd) swallow = true;
          if (swallow) SwallowMessage(m.hwnd);
        }
        break;
      // When a popup's own window is destroyed, the popup is closed; if it closed and
      // TerminateOnDestroy is set, the application is told to terminate.
      case WM_DESTROY:
        for (TvlCustomPopupWindow* p : std::vector<TvlCustomPopupWindow*>(OpenPopups))
          if (Alive(p) && p->HandleAllocated() && p->WindowHandle() == m.hwnd) {
            p->Close();
            if (!IsOpen(p) && Alive(p) && p->TerminateOnDestroy()) Application->Terminate();
            break;
          }
        break;
      case WM_SHOWWINDOW:
        if (m.wParam == 0)
          for (size_t i = OpenPopups.size(); i-- > 0;) {
            TvlCustomPopupWindow* p = OpenPopups[i];
            TWinControl* owner = p->OwnerControl();
            // The owner's own window, or a window holding it (its form hidden by Close).
            if (Alive(p) && Alive(owner) && owner->HandleAllocated() &&
                (owner->WindowHandle() == m.hwnd || IsChild(m.hwnd, owner->WindowHandle()))) {
              // That popup and every newer one close, the newest first.
              while (OpenPopups.size() > i) OpenPopups.back()->CloseUp();
              break;
            }
          }
        break;
      // When the application loses activation, every owner form gets an inactive frame. Then the
      // first enabled popup that is non-capturing, or not the active form, is closed, and the scan
      // starts again on a fresh copy until a pass closes nothing.
      case WM_ACTIVATEAPP:
        if (m.wParam == 0) {
          for (Boolean again = true; again;) {
            again = false;
            for (TvlCustomPopupWindow* p : std::vector<TvlCustomPopupWindow*>(OpenPopups)) {
              // Posted rather than sent, so the form handles it after this hook returns.
              if (HWND f = FormWindowOf(p->OwnerControl())) PostMessageW(f, WM_NCACTIVATE, 0, 0);
              if ((!p->CaptureFocus() || (Screen && Screen->ActiveForm() != p)) && p->HandleAllocated() &&
                  IsWindowEnabled(p->WindowHandle())) {
                // A weak reference, because CloseUp may free the owner along with the popup.
                TWeakRef<TWinControl> owner = p->OwnerControl();
                p->CloseUp();
                if (TvlContainer* c = dynamic_cast<TvlContainer*>(owner.Get())) c->FocusChanged();
                again = true;
                break;
              }
            }
          }
        }
        break;
      // A position change that leaves an owner's window invisible closes that owner's popups, one
      // per pass, repeating until none match.
      case WM_WINDOWPOSCHANGED:
        for (Boolean again = true; again;) {
          again = false;
          for (TvlCustomPopupWindow* p : std::vector<TvlCustomPopupWindow*>(OpenPopups)) {
            TWinControl* owner = p->OwnerControl();
            if (Alive(p) && p->HandleAllocated() && Alive(owner) && owner->HandleAllocated() &&
                owner->WindowHandle() == m.hwnd && !IsWindowVisible(m.hwnd)) {
              p->CloseUp();
              again = true;
              break;
            }
          }
        }
        break;
      default:
        break;
    }
  }
}

LRESULT GetMsgHook(int code, WPARAM wParam, LPARAM lParam) {
  // Only messages being removed from the queue are looked at. An Alt-key press that the newest
  // popup does not accept is voided by setting the message to 0; a capturing modal popup lets
  // every such key through.
  if (code == HC_ACTION && wParam == PM_REMOVE && !OpenPopups.empty()) {
    MSG& m = *reinterpret_cast<MSG*>(lParam);
    TvlCustomPopupWindow* newest = OpenPopups.back();
    if (m.message == WM_SYSKEYDOWN && !(newest->CaptureFocus() && newest->ModalMode()) &&
        !newest->IsSysKeyAccepted(Word(m.wParam)))
      m.message = 0;  // voided
  }
  return CallNextHookEx(GetMessageHook, code, wParam, lParam);
}

// Any press or double-click of any button, in the client or the non-client area, runs the
// outside-click routine; returning 1 from this hook stops the mouse message.
LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && !OpenPopups.empty()) {
    switch (wParam) {
      case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK:
      case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: {
        const MOUSEHOOKSTRUCT& h = *reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
        Boolean pass = true;
        // pass stays true if the routine raises, so an error never eats the click.
        HandleExceptionsOf(nullptr, [&] { pass = ProcessOutsideClick(h.hwnd, UINT(wParam), h.pt); });
        if (!pass) return 1;
        break;
      }
      default:
        break;
    }
  }
  return CallNextHookEx(MouseHook, code, wParam, lParam);
}

// Unit start-up, run through CL_UNIT_STEPS; the hooks go on the thread that runs it.
void Startup() {
  GroupDescendentsWith(ClassOf<TvlStyleController>(), ClassOf<TControl>());
  vlInstallPopupHooks();
}

void Shutdown() { vlRemovePopupHooks(); }

}  // namespace

CL_UNIT_STEPS(vlContainer, &Startup, &Shutdown);

Integer vlOpenPopupCount() { return Integer(OpenPopups.size()); }
// No range check: AIndex must lie in 0 .. vlOpenPopupCount() - 1, and 0 is the oldest popup.
TvlCustomPopupWindow* vlOpenPopup(Integer AIndex) { return OpenPopups[size_t(AIndex)]; }

void vlAddVisiblePopupWindow(TvlCustomPopupWindow* APopup) {
  // Adding a popup that is already listed does nothing.
  if (!IsOpen(APopup)) OpenPopups.push_back(APopup);
}

void vlRemoveVisiblePopupWindow(TvlCustomPopupWindow* APopup) {
  auto it = std::find(OpenPopups.begin(), OpenPopups.end(), APopup);
  if (it != OpenPopups.end()) OpenPopups.erase(it);
}

void vlInstallPopupHooks() {
  // Hooks bound to the calling thread's id with no module handle watch only that thread's
  // messages.
  const DWORD thread = GetCurrentThreadId();
  if (!CallWndHook) CallWndHook = SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProcHook, nullptr, thread);
  if (!GetMessageHook) GetMessageHook = SetWindowsHookExW(WH_GETMESSAGE, &GetMsgHook, nullptr, thread);
  if (!MouseHook) MouseHook = SetWindowsHookExW(WH_MOUSE, &MouseHookProc, nullptr, thread);
}

void vlRemovePopupHooks() {
  // Each handle goes back to null, so vlInstallPopupHooks can install again.
  for (HHOOK* h : {&CallWndHook, &GetMessageHook, &MouseHook})
    if (*h) {
      UnhookWindowsHookEx(*h);
      *h = nullptr;
    }
}

// An unlock at zero is ignored, so the count never goes negative.
void vlChangeFocusingLock(Boolean ALock) {
  if (ALock)
    ++FocusingLock;
  else if (FocusingLock > 0)
    --FocusingLock;
}

// --- Window ownership -----------------------------------------------------------------------

Boolean vlIsWindowOwnedBy(TWinControl* AControl, HWND AWnd, Boolean ADeep) {
  // A null control, a null window or a control without a handle gives false, and no handle is
  // created.
  if (!AControl || !AWnd || !AControl->HandleAllocated()) return false;
  if (AControl->WindowHandle() == AWnd) return true;
  if (!ADeep) return false;
  // IsChild covers every native descendant window; the recursion over Controls then checks each
  // child control in turn.
  if (IsChild(AControl->WindowHandle(), AWnd)) return true;
  for (Integer i = 0; i < AControl->ControlCount(); ++i)
    if (TWinControl* w = dynamic_cast<TWinControl*>(AControl->Controls(i)))
      if (vlIsWindowOwnedBy(w, AWnd, true)) return true;
  // Windows of popups opened from this control count as its own. When the control is itself a
  // popup, so do windows of popups opened from any control on it, which makes a click inside a
  // nested popup count as inside the outer one.
  for (TvlCustomPopupWindow* p : OpenPopups) {
    if (p == AControl) continue;
    TWinControl* owner = p->OwnerControl();
    const Boolean fromHere = owner == AControl || (dynamic_cast<TvlCustomPopupWindow*>(AControl) && owner &&
                                                   GetParentForm(owner) == AControl);
    if (fromHere && vlIsWindowOwnedBy(p, AWnd, true)) return true;
  }
  return false;
}

Boolean vlIsWindowOfControl(TWinControl* AControl, HWND AWnd) { return vlIsWindowOwnedBy(AControl, AWnd, false); }

Boolean vlIsWindowInControlTree(TWinControl* AControl, HWND AWnd) {
  // True only for windows strictly below the control, never for the control's own window.
  return AControl && AControl->HandleAllocated() && AControl->WindowHandle() != AWnd &&
         vlIsWindowOwnedBy(AControl, AWnd, true);
}

Boolean vlIsWindowInControlForm(TWinControl* AControl, HWND AWnd) {
  TCustomForm* form = AControl ? GetParentForm(AControl) : nullptr;
  if (!form) return false;
  if (vlIsWindowOwnedBy(form, AWnd, true)) return true;
  if (!form->Parent() && form->HandleAllocated()) {
    // An embedded form: its chain of ancestor child windows counts as its own.
    for (HWND w = form->WindowHandle(); w && vlHasChildWindowStyle(w);) {
      w = GetParent(w);
      if (w == AWnd) return true;
    }
  }
  return false;
}

Boolean vlControlHasPopupWindow(TWinControl* AControl) {
  TvlContainer* c = vlGetContainerOfControl(AControl);
  return c && c->HasPopupWindow();
}

Boolean vlIsWindowInMDIFrame(TCustomForm* AForm, HWND AWnd) {
  // False for a form that is not an MDI child, a form without a handle, or a null window.
  if (!vlIsMDIChildForm(AForm) || !AForm->HandleAllocated() || !AWnd) return false;
  // An MDI child's parent window is the MDI client, whose parent is the frame form.
  const HWND client = GetParent(AForm->WindowHandle());
  if (AWnd == client) return true;
  auto* frame = dynamic_cast<TCustomForm*>(FindControl(GetParent(client)));
  if (!frame) return false;
  if (vlIsWindowOwnedBy(frame, AWnd, true)) return true;
  for (Integer i = 0; i < frame->MDIChildCount(); ++i) {
    TForm* child = frame->MDIChildren(i);
    if (child != AForm && vlIsWindowOwnedBy(child, AWnd, true)) return true;
  }
  return false;
}

Boolean vlCanControlHotTrack(TWinControl* AControl) {
  // Hot tracking needs an active application and a visible control under the cursor. Its top form
  // window must also be active, be the active MDI child or an MDI parent, or, while popups are
  // open, hold the owner of the oldest popup, so that owner keeps tracking while its popup has the
  // focus.
  if (!Application || !Application->Active() || !vlIsControlWindowVisible(AControl)) return false;
  if (FindVCLWindow(vlGetCursorPos()) != AControl) return false;
  const HWND top = vlGetTopFormWindow(AControl->WindowHandle());
  auto* form = dynamic_cast<TCustomForm*>(FindControl(top));
  if (vlIsActiveWindow(top) || (form && (vlIsActiveMDIChild(form) || vlIsMDIParentForm(form)))) return true;
  if (OpenPopups.empty()) return false;
  TWinControl* owner = OpenPopups.front()->OwnerControl();
  return owner && owner->HandleAllocated() && vlIsSelfOrChildWindow(top, owner->WindowHandle());
}

HWND vlGetTopFormWindow(HWND AWnd) {
  // Up through child windows to the first MDI child form or the first
  // window that is not a child.
  HWND w = AWnd;
  // Also stops at null, when the chain of child windows has no parent.
  while (w && vlHasChildWindowStyle(w) && !vlIsMDIChildForm(dynamic_cast<TCustomForm*>(FindControl(w))))
    w = GetParent(w);
  return w;
}

// --- TvlCustomPopupWindow ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomPopupWindow)

void TvlCustomPopupWindow::Create(TWinControl* AOwnerControl) {
  inherited::Create();
  SetFormStyle(fsNormal);
  SetVisible(false);
  // The style is made from the overridable GetStyleClass, and its change event goes to
  // StyleChanged; Destroy unhooks it before freeing the style.
  FStyle = CreateFrom(GetStyleClass(), static_cast<TPersistent*>(this), Boolean(false),
                      static_cast<TvlContainerStyle*>(nullptr), csNormal);
  FStyle->SetOnChanged(TNotifyEvent(this, &TvlCustomPopupWindow::StyleChanged));
  FViewInfo = CreateFrom(GetViewInfoClass());
  // A new popup captures focus and is modal, so Popup runs its own message loop until the popup
  // hides.
  FCaptureFocus = true;
  FOwnerControl = AOwnerControl;
  SetKeyPreview(true);
  FModalMode = true;
}

void TvlCustomPopupWindow::BeforeDestruction() {
  // Links are cleared and the popup leaves the open list first, so the hooks no longer see it
  // during destruction.
  vlClearObjectLinks(this);
  vlRemoveVisiblePopupWindow(this);
  // Marked as destroying first: the popup mode then changes without making
  // the window again.
  inherited::BeforeDestruction();
  SetPopupMode(pmNone);
}

void TvlCustomPopupWindow::Destroy() {
  vlRemoveVisiblePopupWindow(this);
  FreeAndNil(FViewInfo);
  // The change event is cleared before the style is freed, so no change notice reaches this popup
  // while it is being torn down.
  if (FStyle) FStyle->SetOnChanged(TNotifyEvent());
  FreeAndNil(FStyle);
  inherited::Destroy();
}

// Visible as a popup means listed as open, not whether its window is shown.
Boolean TvlCustomPopupWindow::IsVisible() { return IsOpen(this); }

Boolean TvlCustomPopupWindow::HasCapture() { return HandleAllocated() && GetCapture() == WindowHandle(); }

// Calls must pair, each true followed by a false; DoDeactivate treats only a count above zero as
// locked.
void TvlCustomPopupWindow::LockDeactivate(Boolean ALock) { FDeactivateLockCount += ALock ? 1 : -1; }

// A read-once flag: the first call after SetJustClosed answers true, and later calls answer false.
Boolean TvlCustomPopupWindow::JustClosed() {
  const Boolean r = FJustClosed;
  FJustClosed = false;
  return r;
}

// With Alt held, only the navigation keys VK_PRIOR to VK_DOWN (page up and down, end, home and the
// arrows) and F4 are accepted.
Boolean TvlCustomPopupWindow::IsSysKeyAccepted(Word AKey) { return (AKey >= VK_PRIOR && AKey <= VK_DOWN) || AKey == VK_F4; }

Boolean TvlCustomPopupWindow::IsShortCut(TWMKey& Message) {
  if (inherited::IsShortCut(Message)) return true;
  // Shortcuts the popup does not handle go to its owner's form, unless that form is the popup
  // itself.
  TCustomForm* form = FOwnerControl ? GetParentForm(FOwnerControl) : nullptr;
  return form && form != this && form->IsShortCut(Message);
}

Boolean TvlCustomPopupWindow::Focused() {
  // Focused only when the popup is open, captures focus, and the focus window is the popup or any
  // window it owns, including popups opened from it.
  if (!IsOpen(this) || !FCaptureFocus || !HandleAllocated()) return false;
  const HWND f = GetFocus();
  return f && (f == WindowHandle() || vlIsWindowOwnedBy(this, f, true));
}

// The capture mode decides the window styles in CreateParams, so an open popup is closed, its
// window is recreated, and it is reopened on its focused control.
void TvlCustomPopupWindow::SetCaptureFocus(Boolean Value) {
  if (FCaptureFocus == Value) return;
  const Boolean open = IsOpen(this);
  if (open) CloseUp();
  FCaptureFocus = Value;
  if (HandleAllocated()) RecreateWnd();
  if (open) Popup(FocusedControl());
}

// Topmost is also decided in CreateParams, so the same close, recreate and reopen is done.
void TvlCustomPopupWindow::SetIsTopMost(Boolean Value) {
  if (FIsTopMost == Value) return;
  const Boolean open = IsOpen(this);
  if (open) CloseUp();
  FIsTopMost = Value;
  if (HandleAllocated()) RecreateWnd();
  if (open) Popup(FocusedControl());
}

TRect TvlCustomPopupWindow::OwnerBoundsOnScreen() {
  // An owner with the child-window style uses the inherited screen bounds; any other owner uses
  // OwnerBounds.
  if (FOwnerControl && FOwnerControl->HandleAllocated() && vlHasChildWindowStyle(FOwnerControl->WindowHandle()))
    return inherited::OwnerBoundsOnScreen();
  return OwnerBounds();
}

void TvlCustomPopupWindow::CorrectBoundsWithDesktopWorkArea(TPoint& APosition) {
  // Left and top overhangs move the position into the work area and cut the size by the overhang.
  // Right and bottom are then clipped from the new position. With a work area of 0,0,1920,1040, a
  // position of (100,900) and a height of 300, the height becomes min(300, 1040 - 900) = 140.
  if (!CanShrinkToWorkArea()) return;
  const TRect work = vlGetDesktopWorkAreaAtPoint(APosition);
  Integer w = Width(), h = Height();
  if (APosition.X < work.Left) {
    w -= work.Left - APosition.X;
    APosition.X = work.Left;
  }
  if (APosition.Y < work.Top) {
    h -= work.Top - APosition.Y;
    APosition.Y = work.Top;
  }
  h = std::min(h, work.Bottom - APosition.Y);
  w = std::min(w, work.Right - APosition.X);
  // The height is read before resizing, because SetHeight may apply constraints; Height()
  // afterwards can differ from both asked and h.
  const Integer asked = Height();
  SetWidth(w);
  SetHeight(h);
  if (Height() != asked && APosition.Y == work.Top) APosition.Y += asked - Height();
}

// A capturing popup becomes a top-level popup owned by its owner's form window. It is topmost only
// when asked for, and only if that form is topmost or absent. A non-capturing popup becomes a
// child tool window, parented to the message window if it has no parent yet.
void TvlCustomPopupWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FCaptureFocus) {
    if (HWND f = FormWindowOf(FOwnerControl)) Params.WndParent = f;
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    TCustomForm* form = FOwnerControl ? GetParentForm(FOwnerControl) : nullptr;
    if (FIsTopMost && (!form || (form->HandleAllocated() &&
                                 (GetWindowLongW(form->WindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST))))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    Params.Style = (Params.Style & ~WS_POPUP) | WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    if (!Params.WndParent && vlGetMessageWindow()) Params.WndParent = vlGetMessageWindow()->Handle();
  }
  // WS_CLIPCHILDREN keeps the popup's own painting out of its child windows.
  Params.Style |= WS_CLIPCHILDREN;
}

void TvlCustomPopupWindow::CreateWnd() {
  // While the window is made the popup counts as open.
  const Boolean wasOpen = IsOpen(this);
  // Listing the popup as open while its window is made lets the hooks, which only act on listed
  // popups, see it; it is unlisted again afterwards unless it was already open.
  vlAddVisiblePopupWindow(this);
  Finally leave([&] {
    if (!wasOpen) vlRemoveVisiblePopupWindow(this);
  });
  // Set before the window is made: set after, it would make the window again,
  // and the hook would close the popup at the old window's WM_DESTROY.
  SetPopupParent(FCaptureFocus && OwnerControl() ? GetParentForm(OwnerControl()) : nullptr);
  inherited::CreateWnd();
  // The non-capturing window is detached from its creation parent and made a child of the desktop.
  if (!FCaptureFocus) win::SetParent(WindowHandle(), nullptr);
}

// Painting and the client area both come from the view info, which must be calculated before
// either is used.
void TvlCustomPopupWindow::Paint() { FViewInfo->Paint(Canvas()); }

void TvlCustomPopupWindow::AdjustClientRect(TRect& Rect) { Rect = FViewInfo->ClientRect; }

void TvlCustomPopupWindow::DoClosed() {
  if (Assigned(FOnClosed)) FOnClosed(this);
}
void TvlCustomPopupWindow::DoClosing() {
  if (Assigned(FOnClosing)) FOnClosing(this);
}
void TvlCustomPopupWindow::DoShowed() {
  if (Assigned(FOnShowed)) FOnShowed(this);
}
void TvlCustomPopupWindow::DoShowing() {
  if (Assigned(FOnShowing)) FOnShowing(this);
}

void TvlCustomPopupWindow::Popup(TWinControl* AFocusedControl) {
  // Does nothing when the popup is already open, or when the owner is missing, has no handle, or
  // is hidden.
  if (IsOpen(this) || !FOwnerControl || !FOwnerControl->HandleAllocated() ||
      !IsWindowVisible(FOwnerControl->WindowHandle()))
    return;
  InitPopup();
  CalculateSize();
  TPoint pos = CalculatePosition();
  CorrectBoundsWithDesktopWorkArea(pos);
  {
    // PopupFocusing stays set across showing and focusing, so the activation changes these cause
    // close no popup.
    PopupFocusing = true;
    Finally unflag([&] { PopupFocusing = false; });
    // Listed before DoShowing and Show, so the hooks see the popup as open while it appears.
    vlAddVisiblePopupWindow(this);
    DoShowing();
    SetBounds(pos.X, pos.Y, Width(), Height());
    Show();
    // The bounds are applied again after Show, so any change made while showing is undone.
    SetBounds(pos.X, pos.Y, Width(), Height());
    // A capturing popup focuses the requested control if it can take focus and is a tab stop, else
    // its first tab control, else itself; a non-capturing popup keeps the request, which may be
    // null.
    if (FCaptureFocus) {
      if (AFocusedControl && AFocusedControl->CanFocus() && AFocusedControl->TabStop())
        FFocusedControl = AFocusedControl;
      else if (TWinControl* first = FindNextControl(nullptr, true, true, false))
        FFocusedControl = first;
      else
        FFocusedControl = this;
    } else {
      FFocusedControl = AFocusedControl;
    }
    TWinControl* focus = FocusedControl() ? FocusedControl() : this;
    // Without a focusable child the popup's own window takes the focus: the
    // form cannot be its own active control.
    if (FCaptureFocus && focus == this && HandleAllocated())
      win::SetFocus(WindowHandle());
    else if (FCaptureFocus && focus->CanFocus())
      focus->SetFocus();
    TCustomForm* form = GetParentForm(FOwnerControl);
    // Topmost in z-order when the popup is non-capturing, has no owner form, or its owner form is
    // topmost; otherwise it is put on top without the topmost flag, and never activated.
    const Boolean top = !FCaptureFocus || !form ||
                        (form->HandleAllocated() && (GetWindowLongW(form->WindowHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    SetWindowPos(WindowHandle(), top ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  // Cleared so that a modal result left from an earlier opening does not close the popup at once.
  SetModalResult(0);
  // The owner's handler of the showing may free the popup with its owner.
  TDispatchHold hold(this);
  DoShowed();
  // Non-capturing or non-modal popups return here; a capturing modal popup loops until it hides or
  // is freed, or the application terminates.
  if (ComponentState().Contains(csDestroying) || !FCaptureFocus || !FModalMode) return;
  while (!ComponentState().Contains(csDestroying) && Visible() && !Application->Terminated()) {
    MSG m{};
    // Alt+Enter, Alt and Alt+Space presses are taken off the queue before HandleMessage can
    // deliver them.
    if (PeekMessageW(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (m.wParam == VK_RETURN || m.wParam == VK_MENU || m.wParam == VK_SPACE))
      PeekMessageW(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    // A set modal result closes the popup unless CloseQuery refuses; a refusal resets the result
    // so the loop goes on.
    if (ModalResult() != 0) {
      if (CloseQuery())
        ModalCloseUp();
      else
        SetModalResult(0);
    }
    if (ComponentState().Contains(csDestroying) || !Visible()) break;
    Application->HandleMessage();
  }
}

void TvlCustomPopupWindow::CloseUp() {
  // The popup leaves the list before DoClosing, so handlers and hooks see it as closed and a
  // nested CloseUp returns at once.
  if (!IsOpen(this)) return;
  // The closing events may free the popup: nothing of it is read after that.
  TDispatchHold hold(this);
  {
    // The focusing lock is held while the popup closes, so the activation messages this causes are
    // swallowed.
    vlChangeFocusingLock(true);
    Finally unlock([&] { vlChangeFocusingLock(false); });
    vlRemoveVisiblePopupWindow(this);
    DoClosing();
    if (ComponentState().Contains(csDestroying)) return;
    // The window is hidden directly first; Hide then brings the control's own state in line.
    if (HandleAllocated()) ShowWindow(WindowHandle(), SW_HIDE);
    Hide();
    DoClosed();
    if (ComponentState().Contains(csDestroying)) return;
    // Mouse capture held by a window inside the popup is released.
    if (TControl* capture = GetCaptureControl())
      if (TWinControl* w = dynamic_cast<TWinControl*>(capture); w && w->HandleAllocated() &&
                                                               vlIsWindowOwnedBy(this, w->WindowHandle(), true))
        SetCaptureControl(nullptr);
  }
  // After the last popup has closed, an owner form that is neither active nor an MDI parent is
  // sent an inactive frame message, since the hook swallowed that message while popups were open.
  if (OpenPopups.empty() && FOwnerControl) {
    TCustomForm* form = GetParentForm(FOwnerControl);
    if (form && form->HandleAllocated() && !vlIsMDIParentForm(form) && !form->Active())
      SendMessageW(form->WindowHandle(), WM_NCACTIVATE, 0, 0);
  }
}

Boolean TvlCustomPopupWindow::SetFocusedControl(TWinControl* Control) {
  // The focused control changes under the focusing lock, so the activation messages it causes are
  // swallowed by the hook.
  vlChangeFocusingLock(true);
  Finally unlock([&] { vlChangeFocusingLock(false); });
  return inherited::SetFocusedControl(Control);
}

void TvlCustomPopupWindow::ClosePopup() {
  // Posted so the popup closes after the current message is handled; without a handle nothing
  // happens.
  if (HandleAllocated()) PostMessageW(WindowHandle(), VLM_POPUPCLOSE, 0, 0);
}

void TvlCustomPopupWindow::DoDeactivate() {
  // The forms deactivate on WM_ACTIVATE, not on a CM_DEACTIVATE the hook could
  // swallow: a deactivation while focus moves into or out of a popup is
  // ignored here, as the swallowed message would be.
  if (FDeactivateLockCount > 0 || FocusingLock > 0 || PopupFocusing) return;
  const HWND active = GetActiveWindow();
  // Walks from newest to oldest and closes each enabled, unlocked popup, stopping at the popup
  // that is the active window. The index is checked again because closing shrinks the list. With
  // A, B and C open and B active, C closes. This popup then closes if it is still open.
  for (size_t i = OpenPopups.size(); i-- > 0;) {
    if (i >= OpenPopups.size()) continue;
    TvlCustomPopupWindow* p = OpenPopups[i];
    if (p->HandleAllocated() && p->WindowHandle() == active) break;
    if (p->HandleAllocated() && IsWindowEnabled(p->WindowHandle()) && p->DeactivateLockCount() == 0) p->CloseUp();
  }
  if (IsOpen(this)) CloseUp();
}

void TvlCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // Escape on an open popup that holds the mouse capture only releases the capture, and the key is
  // consumed.
  if (Key == VK_ESCAPE && IsOpen(this) && HasCapture()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TvlCustomPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case VLM_POPUPCLOSE: {
      // Closing runs the owner's handlers, which may free this window with its owner.
      LockDeactivate(true);
      CloseUp();
      if (ComponentState().Contains(csDestroying)) return;
      LockDeactivate(false);
      // WM_SETFOCUS is sent straight to the owner, telling it that it has focus without moving the
      // real focus.
      if (FOwnerControl && FOwnerControl->HandleAllocated())
        SendMessageW(FOwnerControl->WindowHandle(), WM_SETFOCUS, 0, 0);
      break;
    }
    case VLM_POPUPREOPEN:
      Popup(FocusedControl());
      break;
    case WM_ERASEBKGND:
      // Unless ErasesBackground is true, erasing is skipped and reported as done.
      if (ErasesBackground())
        inherited::Dispatch(Message);
      else
        Message.Result = 1;
      break;
    case WM_ACTIVATEAPP:
      Message.Result = 0;  // the call-window hook decides
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      vlNotifyMouseEnterLeave(this, this, Message);
      break;
    case CM_VISIBLECHANGED:
      inherited::Dispatch(Message);
      // When a capturing popup hides while focus sits on its owner's form window itself, focus
      // moves to the owner control, except at design time.
      if (FCaptureFocus && FOwnerControl && HandleAllocated() && !Visible()) {
        const HWND f = GetFocus();
        if (f && f == FormWindowOf(FOwnerControl) && FOwnerControl->CanFocus() &&
            !FOwnerControl->ComponentState().Contains(csDesigning))
          FOwnerControl->SetFocus();
      }
      break;
    default:
      inherited::Dispatch(Message);
  }
}
