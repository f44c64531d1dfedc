/*
 * Keeps the bar library's process-wide state: the registered bar managers paired with their
 * components, the live bar windows, the active bar window, the application-activity flags, the
 * cached display depth and the layered-window entry point. A nested counter lets only the first
 * Startup and the last matching Shutdown do work; Startup loads user32 and reads the display depth
 * before starting the drawing half, and Shutdown stops the other halves before unloading user32.
 * The lookups turn components, controls and window handles into forms and managers by climbing
 * Owner, Parent or window-parent chains and asking FindControl at each window. The remaining
 * routines are small helpers for message pumps, timers, window styles, sounds, fonts, shortcut and
 * accelerator text, and DPI rounding.
 */
#include "lib/bars/core/nbBarUtils.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlControlBasics.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Messages.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"

namespace {

// One registered manager with the component the lookups compare: nbFindBarManagerOf matches either
// this component or its owner.
struct TLiveBarManager {
  TnbBarManager* Manager;
  TComponent* Component;
};

// Holds no manager twice, because nbAddBarManager refuses one already present; every search is
// linear.
std::vector<TLiveBarManager> gBarManagers;
// Adding does not check for duplicates, so one control may appear more than once; removal deletes
// only the last copy.
std::vector<TCustomnbBarControl*> gLiveBarControls;
// Cleared when this control leaves the live list and at the last Shutdown, so it does not keep
// pointing at a removed window.
TCustomnbBarControl* gActiveBarControl = nullptr;
// Written only by nbSetApplicationActiveState and reset by Startup; nbIsApplicationActive needs
// this true and gDeactivating false.
Boolean gApplicationActive = true;
Boolean gDeactivating = false;
// nbPlayMenuSound returns at once while this is false.
Boolean gMenuSoundsEnabled = true;
// Stays 0 until Startup calls nbRefreshDisplayBitsPerPixel.
Integer gDisplayBitsPerPixel = 0;

using TSetLayeredWindowAttributes = win::BOOL (*)(win::HWND, win::COLORREF, Byte, win::DWORD);
// Taken from slot 0 of gUser32 in Startup and set back to nil in Shutdown before the library is
// unloaded, so no call goes through a pointer into an unloaded module.
TSetLayeredWindowAttributes gSetLayeredWindowAttributes = nullptr;
TnbBoundLibrary gUser32;
// Proc indexes follow this order: Proc(0) is SetLayeredWindowAttributes.
const char* const kUser32Names[] = {"SetLayeredWindowAttributes"};

// Indexed by the sound kind in nbPlayMenuSound; any other kind gets a null alias.
const Char* const kMenuSounds[] = {u"MenuPopup", u"MenuCommand"};

// Nesting depth of Startup calls that Shutdown has not yet matched.
Integer gStartCount = 0;

}  // namespace

// The drawing half of the unit (nbBarUtilsDraw.cpp) keeps the checker brush.
void nbBarUtilsDrawStartup();
void nbBarUtilsDrawShutdown();
// The half that reads the bar classes (nbBarUtilsBars.cpp) keeps the shared
// flat painter.
void nbBarUtilsBarsShutdown();

namespace {

// Tests the WS_CHILD style, so top-level and owned popup windows answer false; the parent climbs
// below use this to stop at the first top-level window.
Boolean IsChildWindow(win::HWND AWnd) {
  return (win::GetWindowLongW(AWnd, win::GWL_STYLE) & win::WS_CHILD) != 0;
}

// Linear scan; nil for a manager that was never added or has already been removed.
TComponent* ManagerComponent(TnbBarManager* AManager) {
  for (const TLiveBarManager& m : gBarManagers)
    if (m.Manager == AManager) return m.Component;
  return nullptr;
}

// Nil when the manager has no component or its owner is not a windowed control.
TWinControl* ManagerOwner(TnbBarManager* AManager) {
  TComponent* component = ManagerComponent(AManager);
  return component ? dynamic_cast<TWinControl*>(component->Owner()) : nullptr;
}

// Tests HandleAllocated before reading Handle, so asking never creates a window; AWnd is nil
// whenever the result is false.
Boolean HandleOf(TWinControl* AControl, win::HWND& AWnd) {
  AWnd = AControl && AControl->HandleAllocated() ? AControl->Handle() : nullptr;
  return AWnd != nullptr;
}

// Only the call that raises the count from 0 to 1 runs the body; the display depth is read before
// the drawing half starts.
void Startup() {
  if (++gStartCount != 1) return;
  gApplicationActive = true;
  gDeactivating = false;
  // Missing on systems without layered windows: nbSetWindowAlpha does nothing then.
  gUser32.Load(u"user32.dll", kUser32Names, 1);
  gSetLayeredWindowAttributes = reinterpret_cast<TSetLayeredWindowAttributes>(gUser32.Proc(0));
  nbRefreshDisplayBitsPerPixel();
  nbBarUtilsDrawStartup();
}

void Shutdown() {
  // An unmatched call at count 0 returns without decrementing, so the count never goes negative.
  if (gStartCount == 0 || --gStartCount != 0) return;
  // The halves are shut down before the entry point is cleared and user32 is unloaded; the two
  // lists are left as they are.
  nbBarUtilsBarsShutdown();
  nbBarUtilsDrawShutdown();
  gSetLayeredWindowAttributes = nullptr;
  gUser32.Unload();
  gActiveBarControl = nullptr;
}

}  // namespace

CL_UNIT_STEPS(nbBarUtils, &Startup, &Shutdown);

// --- Unit-wide lists --------------------------------------------------------

void nbAddBarManager(TnbBarManager* AManager, TComponent* AComponent) {
  // A nil manager or one already registered is ignored, so the component from the first
  // registration stays.
  if (!AManager || ManagerComponent(AManager)) return;
  gBarManagers.push_back({AManager, AComponent});
}

// Removes the first entry for the manager, which is the only one given the duplicate check; an
// unknown manager changes nothing.
void nbRemoveBarManager(TnbBarManager* AManager) {
  for (auto it = gBarManagers.begin(); it != gBarManagers.end(); ++it)
    if (it->Manager == AManager) {
      gBarManagers.erase(it);
      return;
    }
}

Integer nbBarManagerCount() { return Integer(gBarManagers.size()); }

// at() throws std::out_of_range outside 0..count-1; a negative index becomes a huge size_t and
// throws as well.
TnbBarManager* nbBarManagers(Integer AIndex) { return gBarManagers.at(size_t(AIndex)).Manager; }

void nbAddLiveBarControl(TCustomnbBarControl* AControl) {
  if (AControl) gLiveBarControls.push_back(AControl);
}

// Searches backwards and removes the most recently added copy only.
void nbRemoveLiveBarControl(TCustomnbBarControl* AControl) {
  for (auto it = gLiveBarControls.end(); it != gLiveBarControls.begin();) {
    --it;
    if (*it == AControl) {
      gLiveBarControls.erase(it);
      break;
    }
  }
  // Runs even when the control was not in the list, so the active pointer never outlives a
  // removal.
  if (gActiveBarControl == AControl) gActiveBarControl = nullptr;
}

Boolean nbIsBarControlAlive(TCustomnbBarControl* AControl) {
  if (!AControl) return false;
  for (TCustomnbBarControl* c : gLiveBarControls)
    if (c == AControl) return true;
  return false;
}

TCustomnbBarControl* nbGetActiveBarControl() { return gActiveBarControl; }

void nbSetActiveBarControl(TCustomnbBarControl* AControl) {
  // A window freed while it was not the head is still named as the previous
  // head by the windows activated after it: it never becomes the head again.
  gActiveBarControl = nbIsBarControlAlive(AControl) ? AControl : nullptr;
}

// --- Lookups ----------------------------------------------------------------

TWinControl* nbGetWinControlOwner(TComponent* AComponent) {
  // The climb begins with the component itself, so a windowed control returns itself.
  for (TComponent* c = AComponent; c; c = c->Owner())
    if (c->InheritsFrom(TWinControl::StaticClass())) return static_cast<TWinControl*>(c);
  return nullptr;
}

// Two full passes: a manager's own component wins before any owner match. Example: form F owns the
// component C of manager M; passing C finds M in the first pass, and passing F finds M in the
// second.
TnbBarManager* nbFindBarManagerOf(TObject* AObject) {
  if (!AObject) return nullptr;
  for (const TLiveBarManager& m : gBarManagers)
    if (static_cast<TObject*>(m.Component) == AObject) return m.Manager;
  for (const TLiveBarManager& m : gBarManagers)
    if (m.Component && static_cast<TObject*>(m.Component->Owner()) == AObject) return m.Manager;
  return nullptr;
}

TnbBarManager* nbGetBarManagerForComponent(TComponent* AComponent) {
  TWinControl* control = nbGetWinControlOwner(AComponent);
  win::HWND wnd;
  // Nothing can match without a handle to climb from or with no managers registered.
  if (!HandleOf(control, wnd) || gBarManagers.empty()) return nullptr;
  // The climb of nbFindControlOfChildWindow, from the window of each control
  // met (this runs for every key and mouse message).
  const win::HWND desktop = win::GetDesktopWindow();
  while (true) {
    if (TnbBarManager* manager = nbFindBarManagerOf(control)) return manager;
    control = nullptr;
    // Windows that FindControl does not know are skipped; the climb ends at nil or at the desktop.
    while (!control) {
      wnd = win::GetAncestor(wnd, win::GA_PARENT);
      if (!wnd || wnd == desktop) return nullptr;
      control = FindControl(wnd);
    }
  }
}

TnbBarManager* nbGetBarManagerByHandle(win::HWND AWnd) {
  // Looks only at the control of this exact window, with no climb; nil when the window has no
  // control or its control is neither a manager's component nor its owner.
  return AWnd ? nbFindBarManagerOf(FindControl(AWnd)) : nullptr;
}

TWinControl* nbFindControlOfChildWindow(win::HWND AWnd) {
  // The parent window of a child window is never the desktop, which is the
  // parent of every top-level one: one query per window tells both whether
  // the window is a child and its parent (this runs for every key and mouse
  // message through the manager lookup).
  const win::HWND desktop = win::GetDesktopWindow();
  // The first step goes to the parent, so the control of AWnd itself is never returned. Example:
  // an edit window parented to a form returns the form.
  while (AWnd) {
    AWnd = win::GetAncestor(AWnd, win::GA_PARENT);
    if (!AWnd || AWnd == desktop) return nullptr;
    if (TWinControl* control = FindControl(AWnd)) return control;
  }
  return nullptr;
}

TWinControl* nbFindWinControl(win::HWND AWnd) {
  // Starts with AWnd itself and follows GetParent, which answers the owner of a top-level window,
  // so the climb can pass from an owned popup into its owner.
  for (; AWnd; AWnd = win::GetParent(AWnd))
    if (TWinControl* control = FindControl(AWnd)) return control;
  return nullptr;
}

TCustomForm* nbFindControlForm(TWinControl* AControl, Integer AFormKind) {
  win::HWND wnd;
  if (!HandleOf(AControl, wnd)) return nullptr;
  TCustomForm* result = nullptr;
  // Keeps the last form met. Kind 2 stops at the first form and kind 1 at the first MDI child;
  // kind 0 goes on to the top-level window. Example: a control on an MDI child gives the child for
  // kinds 1 and 2 and the MDI frame for kind 0.
  for (; wnd; wnd = win::GetParent(wnd)) {
    if (TCustomForm* form = dynamic_cast<TCustomForm*>(FindControl(wnd))) {
      result = form;
      if (AFormKind == 2 || (AFormKind == 1 && form->FormStyle() == fsMDIChild)) break;
    }
    // The top-level window is examined before the climb stops, so a top-level form is still
    // counted.
    if (!IsChildWindow(wnd)) break;
  }
  return result;
}

TCustomForm* nbGetComponentForm(TComponent* AComponent) {
  return nbFindControlForm(nbGetWinControlOwner(AComponent), 2);
}

TCustomForm* nbGetBarManagerForm(TnbBarManager* ABarManager, Integer AFormKind) {
  return nbFindControlForm(ManagerOwner(ABarManager), AFormKind);
}

Boolean nbIsBarManagerOwnerWindow(TnbBarManager* ABarManager, win::HWND AWnd) {
  win::HWND wnd;
  if (!HandleOf(ManagerOwner(ABarManager), wnd)) return false;
  // True when AWnd is the owner's window or one of its parents up to and including the first
  // top-level window.
  while (true) {
    if (wnd == AWnd) return true;
    if (!IsChildWindow(wnd)) return false;
    wnd = win::GetParent(wnd);
    if (!wnd) return false;
  }
}

TWinControl* nbGetWinControlOrParent(TControl* AControl) {
  if (!AControl) return nullptr;
  if (TWinControl* control = dynamic_cast<TWinControl*>(AControl)) return control;
  // A non-windowed control gives its Parent, which may be nil.
  return AControl->Parent();
}

Boolean nbControlWindowContains(TWinControl* AControl, win::HWND AWnd) {
  win::HWND wnd;
  // IsChild follows child windows only, so an owned popup of the control's window is not counted.
  return HandleOf(AControl, wnd) && AWnd && (AWnd == wnd || win::IsChild(wnd, AWnd));
}

Boolean nbControlContains(TWinControl* AControl, TControl* AOtherControl) {
  if (!AControl || !AOtherControl) return false;
  TWinControl* other = nbGetWinControlOrParent(AOtherControl);
  win::HWND wnd, otherWnd;
  // With both windows present the window test decides, using the windowed control that holds
  // AOtherControl.
  if (HandleOf(AControl, wnd) && HandleOf(other, otherWnd)) return nbControlWindowContains(AControl, otherWnd);
  // Without windows the Parent chain decides; the chain starts at AOtherControl, so a control
  // contains itself.
  for (TControl* c = AOtherControl; c; c = c->Parent())
    if (c == AControl) return true;
  return false;
}

Boolean nbBarManagerOwnerContains(TnbBarManager* ABarManager, TControl* AControl) {
  return nbControlContains(ManagerOwner(ABarManager), AControl);
}

TCustomForm* nbGetActiveForm() {
  const win::HWND wnd = win::GetActiveWindow();
  TCustomForm* form = wnd ? dynamic_cast<TCustomForm*>(FindControl(wnd)) : nullptr;
  // Nil when no window is active, when it is not a form, or when the window is disabled.
  if (!form || !win::IsWindowEnabled(wnd)) return nullptr;
  // An MDI frame answers its active MDI child when it has one, else itself.
  if (form->FormStyle() == fsMDIForm)
    if (TForm* child = form->ActiveMDIChild()) return child;
  return form;
}

void nbCancelActiveFormMode() {
  const win::HWND wnd = win::GetActiveWindow();
  // Sent synchronously, and only when the active window belongs to a form.
  if (wnd && dynamic_cast<TCustomForm*>(FindControl(wnd))) win::SendMessageW(wnd, win::WM_CANCELMODE, 0, 0);
}

void nbActivateTopLevelWindow(win::HWND AWnd) {
  while (AWnd && IsChildWindow(AWnd)) AWnd = win::GetParent(AWnd);
  if (AWnd) win::SetActiveWindow(AWnd);
}

Boolean nbIsWindowOrParentFocused(win::HWND AWnd) {
  const win::HWND focus = win::GetFocus();
  // True when the focus is AWnd or one of its parents up to the first top-level window; focus on a
  // child of AWnd does not count.
  for (; AWnd; AWnd = win::GetParent(AWnd)) {
    if (AWnd == focus) return true;
    if (!IsChildWindow(AWnd)) return false;
  }
  return false;
}

Boolean nbIsWindowOwnedBy(win::HWND AWnd, win::HWND AOwner) {
  if (!AWnd || !AOwner) return false;
  // Parents and owners: GetParent answers the owner of a top-level window.
  for (win::HWND wnd = win::GetParent(AWnd); wnd; wnd = win::GetParent(wnd))
    if (wnd == AOwner) return true;
  // The owner chain starting at AWnd itself finds owners that the GetParent climb does not reach.
  for (win::HWND wnd = win::GetWindow(AWnd, win::GW_OWNER); wnd; wnd = win::GetWindow(wnd, win::GW_OWNER))
    if (wnd == AOwner) return true;
  return false;
}

Boolean nbIsAnotherApplicationWindow(win::HWND AWnd) {
  // A nil window counts as belonging to another application.
  if (!AWnd) return true;
  // The window layer holds this process's windows only: a window it does
  // not know (process 0) belongs to another application.
  win::DWORD process = 0;
  win::GetWindowThreadProcessId(AWnd, &process);
  return process == 0;
}

Boolean nbIsControlWindowVisible(TWinControl* AControl) {
  win::HWND wnd;
  return HandleOf(AControl, wnd) && win::IsWindowVisible(wnd);
}

Boolean nbIsLoadingAsAncestor(TComponent* AComponent) {
  if (!AComponent) return false;
  const auto state = AComponent->ComponentState();
  // True only with both csLoading and csAncestor set while csReading is clear.
  return state.Contains(csLoading) && state.Contains(csAncestor) && !state.Contains(csReading);
}

Boolean nbFreedInDispatch(TComponent* AComponent) {
  // The component itself is tested in the parent-component climb; the owner climb starts at the
  // owner.
  for (TComponent* c = AComponent; c; c = c->GetParentComponent())
    if (c->FreePending()) return true;
  for (TComponent* c = AComponent ? AComponent->Owner() : nullptr; c; c = c->Owner())
    if (c->FreePending()) return true;
  return false;
}

// --- Nil-safe accessors -----------------------------------------------------

TObject* nbGetObjectOfLink(TvlObjectLink* ALink) { return ALink ? ALink->Ref : nullptr; }

void nbFreeObject(TObject* AObject) { Free(AObject); }

void nbReleaseObjectLink(TvlObjectLink*& ALink) {
  // The caller's variable is cleared before removal, so code that reads it while the link is being
  // removed finds nil.
  TvlObjectLink* link = ALink;
  ALink = nullptr;
  vlRemoveObjectLink(link);
}

// --- Accessibility, key tips and selection ----------------------------------

Boolean nbQueryBarAccessibilityHelper(IInterface* AObject, TInterfacePtr<InbBarAccessibilityHelper>& AHelper) {
  AHelper = nullptr;
  void* helper = nullptr;
  // The reference the query returns is released once AHelper holds its own, which leaves one
  // reference on the helper.
  if (AObject && AObject->QueryInterface(InbBarAccessibilityHelper::IID, &helper) == S_OK && helper) {
    InbBarAccessibilityHelper* intf = static_cast<InbBarAccessibilityHelper*>(helper);
    AHelper = intf;
    intf->_Release();
  }
  return AHelper != nullptr;
}

Boolean nbQueryLinksOwner(TObject* AObject, TInterfacePtr<InbBarLinksOwner>& ALinksOwner) {
  // Uses dynamic_cast, not QueryInterface, so only objects whose class derives from the interface
  // are found.
  ALinksOwner = dynamic_cast<InbBarLinksOwner*>(AObject);
  return ALinksOwner != nullptr;
}

Boolean nbIsSelectableItem(TObject* AObject) { return dynamic_cast<InbBarSelectableItem*>(AObject) != nullptr; }

InbBarSelectableItem* nbGetSelectableItem(TObject* AObject) { return dynamic_cast<InbBarSelectableItem*>(AObject); }

TPersistent* nbGetSelectableItemInstance(InbBarSelectableItem* AItem) {
  return AItem ? AItem->GetInstance() : nullptr;
}

void nbDetachAccessibilityHelper(TInterfacePtr<IvlAccessibilityHelper>& AHelper) {
  // A nil helper is ignored.
  if (!AHelper) return;
  AHelper->OwnerObjectFreed();
  AHelper = nullptr;
}

namespace {

// Deviation is the angle in degrees, from 0 to 180, between the wanted direction and the line to
// the candidate's centre; Distance is the gap between the facing edges.
struct TDirectionCandidate {
  Double Deviation;
  Integer Distance;
};

// Candidates that lie behind or overlap the current edge are skipped. The smallest gap wins and
// the deviation only breaks ties, so a far but well-aligned item loses to a nearer one off the
// axis.
TvlAccessibilityHelper* FindInDirection(const TRect& ACurrent, TList* AList, TvlNavigationDirection ADirection) {
  // Turns the angle so that the wanted direction lands on 0. Example for up: a candidate straight
  // above gives atan2(-10, 0) = -90, which becomes 270 and then 0 after the turn.
  static const Double kTurn[] = {-180, -270, 0, -90};
  const Double cx = (ACurrent.Left + ACurrent.Right) / 2.0, cy = (ACurrent.Top + ACurrent.Bottom) / 2.0;
  TvlAccessibilityHelper* best = nullptr;
  TDirectionCandidate bestValue{};
  for (Integer i = 0; i < AList->Count(); ++i) {
    TvlAccessibilityHelper* candidate = static_cast<TvlAccessibilityHelper*>(AList->Items(i));
    if (!candidate) continue;
    const TRect r = candidate->GetScreenRect(0);
    const Double x = (r.Left + r.Right) / 2.0, y = (r.Top + r.Bottom) / 2.0;
    // Screen y grows downward: up is 270 degrees from the positive x axis.
    Double angle = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
    if (angle < 0) angle += 360;
    angle += kTurn[ADirection];
    // Measures the turned angle modulo 360. Example: 350 gives min(350, 10, 710) = 10.
    const Double deviation = std::min({std::fabs(angle), std::fabs(angle - 360), std::fabs(angle + 360)});
    Int64 distance = 0;
    switch (ADirection) {
      case ndLeft: distance = Int64(ACurrent.Left) - r.Right; break;
      case ndUp: distance = Int64(ACurrent.Top) - r.Bottom; break;
      case ndRight: distance = Int64(r.Left) - ACurrent.Right; break;
      default: distance = Int64(r.Top) - ACurrent.Bottom; break;
    }
    // Touching edges give 0 and are kept.
    if (distance < 0) continue;
    if (!best || distance < bestValue.Distance ||
        (distance == bestValue.Distance && deviation < bestValue.Deviation)) {
      best = candidate;
      // Caps the Int64 gap at the Integer maximum, since the wrapped search places the current
      // rectangle far off screen.
      bestValue = {deviation, Integer(std::min<Int64>(distance, 0x7FFFFFFF))};
    }
  }
  return best;
}

}  // namespace

TvlAccessibilityHelper* nbFindObjectInDirection(TvlAccessibilityHelper* ACurrent, TList* AList,
                                                TvlNavigationDirection ADirection, Boolean AWrap) {
  // Nil for nil arguments or for a direction past ndDown.
  if (!ACurrent || !AList || ADirection > ndDown) return nullptr;
  TRect current = ACurrent->GetScreenRect(0);
  TvlAccessibilityHelper* result = FindInDirection(current, AList, ADirection);
  // Only left and right wrap. The current rectangle keeps its width and vertical place but moves
  // beyond the far edge. Example, moving right with nothing to the right: Left becomes
  // -0x3FFFFFFF, every item then lies to its right, and the leftmost one wins.
  if (!result && AWrap && (ADirection == ndLeft || ADirection == ndRight)) {
    const Integer width = current.Right - current.Left;
    if (ADirection == ndLeft) {
      // 0x3FFFFFFF leaves room for Right - width and for the gaps without Integer overflow.
      current.Right = 0x3FFFFFFF;
      current.Left = current.Right - width;
    } else {
      current.Left = -0x3FFFFFFF;
      current.Right = current.Left + width;
    }
    result = FindInDirection(current, AList, ADirection);
  }
  return result;
}

TnbBarItemLinks* nbGetOwnedLinks(TObject* AObject) {
  InbBarLinksOwner* owner = dynamic_cast<InbBarLinksOwner*>(AObject);
  return owner ? owner->GetItemLinks() : nullptr;
}

void nbRemoveUnselectableItems(TList* AList) {
  if (!AList) return;
  // Walks down from the end, so a deletion does not shift entries still to be visited.
  for (Integer i = AList->Count() - 1; i >= 0; --i)
    if (!nbIsSelectableItem(static_cast<TObject*>(AList->Items(i)))) AList->Delete(i);
}

Boolean nbIsKeyTipTextChar(Word AKey) {
  // Values of 65536 and above, which include the dead-key flag bit, are refused, and so is a
  // space.
  const win::UINT c = win::MapVirtualKeyW(AKey, win::MAPVK_VK_TO_CHAR);
  return c < 65536 && c != u' ' && vlIsTextInputChar(Char(c));
}

// --- Messages, timers and windows ---------------------------------------------

Boolean nbIsMouseDownMessage(win::UINT AMsg) {
  // Counts presses and double-clicks of the left, right and middle buttons, in both the client and
  // non-client areas.
  switch (AMsg) {
    case win::WM_NCLBUTTONDOWN:
    case win::WM_NCLBUTTONDBLCLK:
    case win::WM_NCRBUTTONDOWN:
    case win::WM_NCRBUTTONDBLCLK:
    case win::WM_NCMBUTTONDOWN:
    case win::WM_NCMBUTTONDBLCLK:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK: return true;
    default: return false;
  }
}

// True when at least one character message was removed; a quit message does not count.
Boolean nbDiscardCharMessages(win::HWND AWnd) {
  Boolean result = false;
  win::MSG msg;
  while (win::PeekMessageW(&msg, AWnd, win::WM_CHAR, win::WM_CHAR, win::PM_REMOVE)) {
    // A quit request met among them is posted again.
    if (msg.message == win::WM_QUIT) {
      // The quit is posted again so the main loop still sees it.
      win::PostQuitMessage(Integer(msg.wParam));
      break;
    }
    result = true;
  }
  return result;
}

namespace {

// Peeks without removal to find a message in the range, then takes it with GetMessageW. It stops
// on error or at a quit, which is posted again. Messages are dispatched without TranslateMessage,
// so no character messages come from them.
void ProcessMessages(win::UINT AFirst, win::UINT ALast) {
  win::MSG msg;
  while (win::PeekMessageW(&msg, nullptr, AFirst, ALast, win::PM_NOREMOVE)) {
    const win::BOOL got = win::GetMessageW(&msg, nullptr, AFirst, ALast);
    if (got == -1) return;
    if (got == 0 || msg.message == win::WM_QUIT) {
      win::PostQuitMessage(Integer(msg.wParam));
      return;
    }
    win::DispatchMessageW(&msg);
  }
}

}  // namespace

// Pumps from WM_MOUSEFIRST through 526, for every window of the thread.
void nbProcessMouseMessages() { ProcessMessages(win::WM_MOUSEFIRST, 526); }

void nbProcessPaintMessages() { ProcessMessages(win::WM_PAINT, win::WM_PAINT); }

Boolean nbStopWindowTimer(win::HWND AWnd, win::UINT_PTR& ATimerID) {
  // A zero id counts as no timer; when KillTimer fails the id is kept and false is returned.
  if (ATimerID == 0 || !win::KillTimer(AWnd, ATimerID)) return false;
  ATimerID = 0;
  return true;
}

void nbDestroyWindowHandle(win::HWND& AWnd, Boolean ADestroy) {
  if (!AWnd) return;
  // With ADestroy false the handle is only forgotten.
  if (ADestroy) win::DestroyWindow(AWnd);
  AWnd = nullptr;
}

void nbSetWindowZOrder(win::HWND AWnd, win::HWND AWndInsertAfter, Boolean AActivate, win::UINT AExtraFlags) {
  // SWP_NOMOVE and SWP_NOSIZE make the zero position and size arguments ignored, so only the
  // z-order and the extra flags apply.
  win::UINT flags = win::SWP_NOMOVE | win::SWP_NOSIZE | AExtraFlags;
  if (!AActivate) flags |= win::SWP_NOACTIVATE;
  win::SetWindowPos(AWnd, AWndInsertAfter, 0, 0, 0, 0, flags);
}

void nbSetWindowAlpha(win::HWND AWnd, Byte AAlpha) {
  if (!gSetLayeredWindowAttributes || !AWnd) return;
  const win::LONG_PTR exStyle = win::GetWindowLongPtrW(AWnd, win::GWL_EXSTYLE);
  // Below 255 the window is made layered and given the alpha; at 255 the layered style is removed
  // and the whole window, frame and children included, is invalidated for repaint.
  if (AAlpha < 255) {
    if ((exStyle & win::WS_EX_LAYERED) == 0) win::SetWindowLongPtrW(AWnd, win::GWL_EXSTYLE, exStyle | win::WS_EX_LAYERED);
    gSetLayeredWindowAttributes(AWnd, 0, AAlpha, win::LWA_ALPHA);
  } else if ((exStyle & win::WS_EX_LAYERED) != 0) {
    win::SetWindowLongPtrW(AWnd, win::GWL_EXSTYLE, exStyle & ~win::LONG_PTR(win::WS_EX_LAYERED));
    win::RedrawWindow(AWnd, nullptr, nullptr,
                      win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_ERASE | win::RDW_INVALIDATE);
  }
}

Boolean nbIsMouseButtonDown(Boolean ALeft) {
  // With swapped buttons the physical keys are read the other way round: asking for the left
  // (primary) button reads VK_RBUTTON.
  if (win::GetSystemMetrics(win::SM_SWAPBUTTON) != 0) ALeft = !ALeft;
  // The high bit of the async state means the button is down now.
  return (win::GetAsyncKeyState(ALeft ? win::VK_LBUTTON : win::VK_RBUTTON) & 0x8000) != 0;
}

Boolean nbIsLeftMouseButtonDown() { return nbIsMouseButtonDown(true); }

Boolean nbIsRightMouseButtonDown() { return nbIsMouseButtonDown(false); }

// Also needs an active window in the calling thread.
Boolean nbIsApplicationActive() { return gApplicationActive && !gDeactivating && win::GetActiveWindow() != nullptr; }

void nbSetApplicationActiveState(Boolean AActive, Boolean ADeactivating) {
  gApplicationActive = AActive;
  gDeactivating = ADeactivating;
}

TRect nbGetWorkAreaAtPoint(const TPoint& P) { return vlGetDesktopWorkAreaAtPoint(P); }

// Reads the screen DC; call again after a display mode change to refresh the cached value.
void nbRefreshDisplayBitsPerPixel() {
  const win::HDC dc = win::GetDC(nullptr);
  gDisplayBitsPerPixel = win::GetDeviceCaps(dc, win::BITSPIXEL);
  win::ReleaseDC(nullptr, dc);
}

Integer nbDisplayBitsPerPixel() { return gDisplayBitsPerPixel; }

void nbPlayMenuSound(Integer ASoundKind) {
  if (!gMenuSoundsEnabled) return;
  // Any kind outside 0..1, such as 2, passes a null alias, which stops the sound playing.
  // SND_NODEFAULT keeps silence for a missing alias.
  const Char* alias = ASoundKind >= 0 && ASoundKind < Integer(std::size(kMenuSounds)) ? kMenuSounds[ASoundKind] : nullptr;
  win::PlaySoundW(alias, nullptr, win::SND_ALIAS | win::SND_NOWAIT | win::SND_NODEFAULT | win::SND_ASYNC);
}

void nbStopMenuSound() { nbPlayMenuSound(2); }

Integer nbMessageBox(const String& AText, Integer AFlags) {
  // Uses the application title as the caption and returns the pressed button's id.
  return Application->MessageBox(AText, Application->Title(), AFlags);
}

// --- Text, values and scaling -----------------------------------------------

String nbGetSectionDelimiter(TnbBarStoringKind AStoringKind) { return AStoringKind == skReg ? u"\\" : u"."; }

TnbBarItemVisible nbVisibleToItemVisible(Boolean AVisible) { return AVisible ? ivAlways : ivNever; }

void nbGetEnumNames(PTypeInfo ATypeInfo, TStrings* AList) {
  if (!ATypeInfo || !AList) return;
  // A set type is replaced by its element type; anything that is not then an enumeration adds
  // nothing.
  if (ATypeInfo->Kind == tkSet) ATypeInfo = ATypeInfo->CompType;
  if (!ATypeInfo || ATypeInfo->Kind != tkEnumeration) return;
  // The counter is Int64, so a MaxValue at the Integer limit cannot overflow it.
  for (Int64 value = ATypeInfo->MinValue; value <= ATypeInfo->MaxValue; ++value)
    AList->Add(GetEnumName(ATypeInfo, Integer(value)));
}

void nbGetSetElementNames(PTypeInfo ATypeInfo, TStrings* AList) {
  if (ATypeInfo && ATypeInfo->Kind == tkSet) nbGetEnumNames(ATypeInfo, AList);
}

TBitmap* nbCreateNotifyingBitmap(const TNotifyEvent& AOnChange) {
  TBitmap* bitmap = New<TBitmap>();
  bitmap->SetOnChange(AOnChange);
  return bitmap;
}

Word nbGetShortCutFromKeyMessage(const TMessage& AMessage) {
  const Word key = Word(AMessage.WParam);
  if (key == 0) return 0;
  Word result = key;
  // Modifier bits are added to the virtual key: Shift 0x2000, Ctrl 0x4000, and Alt (lParam bit 29)
  // 0x8000. Example: Ctrl+S, key 0x53, gives 0x4053.
  if (win::GetKeyState(win::VK_SHIFT) < 0) result += 0x2000;
  if (win::GetKeyState(win::VK_CONTROL) < 0) result += 0x4000;
  if ((AMessage.LParam & (LPARAM(1) << 29)) != 0) result += 0x8000;
  return result;
}

String nbFormatShortCutSuffix(Word AShortCut) {
  const String text = ShortCutToText(AShortCut);
  // Empty when the shortcut has no text, e.g. shortcut 0.
  return text.empty() ? String() : u" (" + text + u")";
}

String nbStripCaptionAccels(const String& ACaption) { return vlStripAccelChars(ACaption); }

Integer nbProcessAccelChar(String& ACaption, Boolean AStrip) {
  Integer result = 0;
  // Positions are 1-based; the length is read again at every step.
  for (Integer i = 1; i <= Integer(ACaption.size()) - 1; ++i) {
    if (ACaption[size_t(i - 1)] != u'&') continue;
    // Stripping deletes the mark, pulling the next character into position i; otherwise i steps
    // over it. In both cases "&&" leaves one literal '&' and records nothing. Example: "Fi&le"
    // gives 4 unstripped, or 3 with the caption turned into "File".
    if (AStrip)
      ACaption.erase(size_t(i - 1), 1);
    else
      ++i;
    // A later accelerator overwrites an earlier one, so the last one wins.
    if (ACaption[size_t(i - 1)] != u'&') result = i;
  }
  return result;
}

void nbEnsureMinWidth(Integer& AWidth, Integer AMinWidth) {
  if (AWidth < AMinWidth) AWidth = AMinWidth;
}

Byte nbGetLargestViewLevel(Byte AViewLevels) {
  // Only bits 3 down to 0 are tested, highest first.
  for (Integer level = 3; level >= 0; --level)
    if ((AViewLevels & (1u << level)) != 0) return Byte(level);
  return 255;
}

Integer nbScreenPixelsPerInch() {
  const win::HDC dc = win::GetDC(nullptr);
  // The horizontal resolution only.
  const Integer ppi = win::GetDeviceCaps(dc, win::LOGPIXELSX);
  win::ReleaseDC(nullptr, dc);
  return ppi;
}

Integer nbScaleByScreenDpi(Integer AValue, Integer ABase) {
  // The exact quotient rounded with halves to even (the platform's Round),
  // which MulDiv does not do: it rounds halves away from zero. A zero base
  // is refused with the division error, as the division itself would.
  if (ABase == 0) throw EDivByZero(u"Division by zero");
  const Int64 num = Int64(AValue) * nbScreenPixelsPerInch();
  Int64 q = num / ABase, r = num % ABase;
  // C++ division truncates toward zero and the remainder takes the sign of num, so its size is
  // taken and the rounding step moves away from zero.
  if (r < 0) r = -r;
  const Int64 twice = 2 * r, base = ABase < 0 ? -Int64(ABase) : Int64(ABase);
  const Boolean negative = (num < 0) != (ABase < 0);
  // Example at 144 ppi, base 96: value 1 gives 144/96 = 1 r 48, a half with odd q, so 2; value 3
  // gives 432/96 = 4 r 48, a half with even q, so 4 stays.
  if (twice > base || (twice == base && (q % 2) != 0)) q += negative ? -1 : 1;
  return Integer(q);
}

win::HFONT nbCreateSmallCaptionFont(TFont* AFont, Boolean AUseSystemFont) {
  win::NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // Starts from the system small-caption font; without the system font only the height and face
  // change.
  win::LOGFONTW font = metrics.lfSmCaptionFont;
  if (!AUseSystemFont && AFont) {
    // Heights are negative character heights, so min(-11, h) makes the font at least 11 units
    // tall.
    font.lfHeight = std::min<win::LONG>(-11, font.lfHeight);
    // At most 31 characters, after zero-filling, so the 32-character face field keeps its
    // terminator.
    const String face = AFont->Name().substr(0, 31);
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), Char(0));
    std::copy(face.begin(), face.end(), font.lfFaceName);
  }
  return win::CreateFontIndirectW(&font);
}

void nbAssignIconTitleFont(TFont* ATarget, TFont* AFont, Boolean AUseSystemFont) {
  if (!ATarget || !AFont) return;
  if (!AUseSystemFont) {
    // Without the system font the target gets an exact copy of AFont's font.
    ATarget->SetHandle(nbCopyFontHandle(AFont->Handle()));
    return;
  }
  win::LOGFONTW font{};
  win::GetObjectW(AFont->Handle(), sizeof(font), &font);
  win::LOGFONTW iconFont{};
  win::SystemParametersInfoW(win::SPI_GETICONTITLELOGFONT, sizeof(iconFont), &iconFont, 0);
  // Keeps AFont's other attributes and takes the icon-title height, but any height of -10 or above
  // becomes -11.
  font.lfHeight = iconFont.lfHeight >= -10 ? -11 : iconFont.lfHeight;
  ATarget->SetHandle(win::CreateFontIndirectW(&font));
}

win::HFONT nbCopyFontHandle(win::HFONT AFont) {
  win::LOGFONTW font{};
  // Nil for a nil handle or when GetObjectW cannot read it.
  if (!AFont || win::GetObjectW(AFont, sizeof(font), &font) == 0) return nullptr;
  return win::CreateFontIndirectW(&font);
}
