// The thread hooks of the bars: keyboard, mouse and call-window-procedure
// hooks installed with the first bar manager and removed with the last.
// Through them the bars see every key and mouse message of the thread
// before its window: Alt or F10 selects the main menu, keys go to the active
// bar window (an open menu, a toolbar in keyboard mode) and their releases
// are swallowed, item shortcuts and Alt+letter accelerators run, a click
// outside the open menus closes them, the wheel does nothing while a menu is
// open, and the managers see the messages of their owner windows.
//
// Every hook step runs inside the hook's boundary: an exception goes to the
// application's handler once and the message passes on as if the hook had
// not taken it.
#pragma once

#include "platform/classes/Sets.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

class TnbBarManager;
class TCustomnbBarControl;
enum TShiftStateItem : Byte;
using TShiftState = TSet<TShiftStateItem, 2>;

// The keyboard navigation the hooks hand keys to. Each entry may be nil;
// the defaults select the main menu's first item through its toolbar
// window's own key selection and do nothing else. The keyboard navigation
// fills this with its controller's operations.
struct TnbBarNavigationCalls {
  // The controller wants the key (a navigation mode or key-tip mode is on).
  Boolean (*NeedsKey)(Word AKey, TShiftState AShift) = nullptr;
  void (*HandleKey)(Word AKey, TShiftState AShift) = nullptr;
  // Key tips are waiting for the menu key's release, shown, or an object
  // is selected by the keyboard.
  Boolean (*IsKeyboardHandling)() = nullptr;
  void (*StopKeyboardHandling)() = nullptr;
  void (*ClearNavigationMode)() = nullptr;
  // The menu key went down alone (key tips wait) or up (AShow: they show).
  void (*BeginKeyTipsWaiting)(TnbBarManager* AManager) = nullptr;
  void (*EndKeyTipsWaiting)(Boolean AShow) = nullptr;
  // The menu key's selection: the first item of the manager's main menu.
  void (*SelectDefaultObject)(TnbBarManager* AManager) = nullptr;
};
TnbBarNavigationCalls& nbBarNavigationCalls();
// The default selection of the menu key: the main menu bar's window takes
// the bar focus with its first selectable item selected.
void nbSelectMainMenuFirstItem(TnbBarManager* AManager);

// The managers' handling of the messages of the windows they serve (the
// owner-window integration fills it; nil: the messages reach no manager).
// AWnd is the window the message is attributed to.
struct TnbBarManagerMessageCalls {
  void (*HandleMessage)(TnbBarManager* AManager, win::HWND AWnd, win::UINT AMsg, WPARAM AWParam,
                        LPARAM ALParam) = nullptr;
  // An MDI child window was destroyed, activated or made the active child.
  void (*MDIStateChanged)(TnbBarManager* AManager) = nullptr;
};
TnbBarManagerMessageCalls& nbBarManagerMessageCalls();

// Registration, called by the manager after it joined the manager list and
// before it leaves it: the first installs the three hooks (keyboard, mouse,
// call-window procedure, in that order) and every one outside designing
// makes the shared hint window when there is none; the last removes them
// (call-window, mouse, keyboard) and frees the hint window.
void nbBarHooksManagerAdded(TnbBarManager* AManager);
void nbBarHooksManagerRemoved(TnbBarManager* AManager);
Boolean nbBarHooksInstalled();

// The hook procedures (tests and the benchmark call them through the
// platform's queue; they are public for the edit windows' direct call).
LRESULT nbBarKeyboardHookProc(int ACode, WPARAM AWParam, LPARAM ALParam);
LRESULT nbBarMouseHookProc(int ACode, WPARAM AWParam, LPARAM ALParam);
LRESULT nbBarCallWndProcHookProc(int ACode, WPARAM AWParam, LPARAM ALParam);
// An edit item window hands its key to the keyboard steps itself: the
// steps run as for a hook call, the next hook is not called, the answer is
// 0 whatever the steps decided.
LRESULT nbBarCallKeyboardHookDirectly(WPARAM AKey, LPARAM AKeyData);

// Set while a caption or MDI button of a bar window is held with the mouse:
// every key is swallowed. Cleared by the holding window's release, and by
// any loss of the mouse capture or cancel mode (a release the window never
// saw must not block the keyboard for good).
void nbSetKeysBlocked(Boolean AValue);
Boolean nbKeysBlocked();
// The mouse capture of the thread changed or a window was sent cancel mode.
void nbBarCaptureReleased();

// The manager that a key typed now concerns (the focused window's, the
// active form's, the main form's with AllowCallFromAnotherForm, for other
// keys the first of the active form's managers); nil while it customizes
// or one of its related managers has a toolbar in keyboard mode.
TnbBarManager* nbGetTargetBarManager(Boolean AMenuKey);

// The state the hooks keep (tests read them).
Boolean nbBarKeyPending();
Boolean nbBarAltPending();
Boolean nbAppDeactivatedToOther();
