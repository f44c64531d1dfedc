// Input through the headless backend: activation and focus on click, capture
// and mouse leave, double clicks, keyboard translation with the layouts, key
// state, the caret; and the system information, clipboard and message box.
#include <cstring>
#include <utility>
#include <vector>

#include "WindowsFixture.h"
#include "platform/rtl/CodePages.h"

using namespace win;
using namespace wintest;
using Strings = std::vector<std::string>;

namespace {

// Adds nothing to WindowsFixture; it only gives these input tests their own suite name.
class WindowsInputTest : public WindowsFixture {};

// A click on the inactive window b. Activation is settled before the click is delivered: b is
// asked with WM_MOUSEACTIVATE, a deactivates, b activates, the focus moves from a to b (kill
// before set), and only then does b get WM_LBUTTONDOWN.
TEST_F(WindowsInputTest, ClickActivatesTheWindowBehindAndMovesTheFocus) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
  SetActiveWindow(a);
  Pump();
  ASSERT_EQ(GetActiveWindow(), a);
  ASSERT_EQ(GetFocus(), a);
  // Only the listed messages are recorded. Clear empties the log so that Take returns just the
  // messages caused by the click.
  LogFilter() = {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_LBUTTONDOWN};
  Clear();
  Screen.Click(250, 50);
  Pump();
  EXPECT_EQ(Take(), (Strings{"b:WM_MOUSEACTIVATE", "a:WM_NCACTIVATE", "a:WM_ACTIVATE", "b:WM_NCACTIVATE",
                             "b:WM_ACTIVATE", "a:WM_KILLFOCUS", "b:WM_SETFOCUS", "b:WM_LBUTTONDOWN"}));
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
}

// The tool window answers WM_MOUSEACTIVATE itself. MA_NOACTIVATE still delivers the click but
// leaves a active. MA_NOACTIVATEANDEAT also drops the button-down, so only the button-up arrives.
TEST_F(WindowsInputTest, MouseActivateAnswersKeepTheWindowInactiveOrEatTheClick) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND tool = Make("tool", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100}, nullptr, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  SetActiveWindow(a);
  Pump();
  LRESULT answer = MA_NOACTIVATE;
  // Returning true with r set answers the message. Returning false leaves it to the default
  // handling, as for every other window and message here.
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (h != tool || m != WM_MOUSEACTIVATE) return false;
    r = answer;
    return true;
  };
  LogFilter() = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_ACTIVATE};
  Clear();
  Screen.Click(250, 50);
  Pump();
  // WM_ACTIVATE is in the filter but absent from the log, which confirms that no activation
  // happened at all.
  EXPECT_EQ(Take(), (Strings{"tool:WM_LBUTTONDOWN", "tool:WM_LBUTTONUP"}));
  EXPECT_EQ(GetActiveWindow(), a);
  answer = MA_NOACTIVATEANDEAT;
  Screen.Click(250, 60);
  Pump();
  // The press was eaten, so only the release reaches the tool window.
  EXPECT_EQ(Take(), (Strings{"tool:WM_LBUTTONUP"}));
  EXPECT_EQ(GetActiveWindow(), a);
}

// A child-style window moved onto the desktop floats there but is never
// activated: not when shown, asked to, or clicked.
TEST_F(WindowsInputTest, ChildStyleWindowOnTheDesktopNeverActivates) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND tool = Make("tool", WS_CHILD, RECT{200, 0, 300, 100}, a, WS_EX_TOOLWINDOW);
  // Reparenting to the desktop keeps the WS_CHILD style, so the window becomes a top-level window
  // that still has the child style.
  SetParent(tool, nullptr);
  SetActiveWindow(a);
  Pump();
  ShowWindow(tool, SW_SHOW);
  SetWindowPos(tool, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_EQ(GetActiveWindow(), a);
  // Neither an explicit SetActiveWindow nor a click on the window may move the activation away
  // from a.
  SetActiveWindow(tool);
  Screen.Click(250, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(WindowsInputTest, FocusChangesSendKillAndSetFocusWithTheOtherWindow) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND e1 = Make("e1", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, top);
  HWND e2 = Make("e2", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, top);
  SetFocus(e1);
  Pump();
  // a control that moves the focus on Tab, as the framework's dialogs do
  std::vector<std::pair<HWND, HWND>> changes;
  // Tab swaps the focus between the two children from inside WM_KEYDOWN. Each focus change is
  // recorded as (new, old). WM_SETFOCUS's wParam is the window that lost the focus, and
  // WM_KILLFOCUS's wParam is the one that gains it, so both messages of one change give the same
  // pair.
  Handler() = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
    if (m == WM_KEYDOWN && w == VK_TAB) SetFocus(h == e1 ? e2 : e1);
    if (m == WM_SETFOCUS) changes.emplace_back(h, reinterpret_cast<HWND>(w));
    if (m == WM_KILLFOCUS) changes.emplace_back(reinterpret_cast<HWND>(w), h);
    return false;
  };
  Screen.KeyPress(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), e2);
  Screen.KeyPress(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), e1);
  // each change: (new, old) from the kill-focus and then from the set-focus
  EXPECT_EQ(changes, (std::vector<std::pair<HWND, HWND>>{{e2, e1}, {e2, e1}, {e1, e2}, {e1, e2}}));
  // disabling the focused window takes the focus away
  LogFilter() = {WM_CANCELMODE, WM_ENABLE, WM_KILLFOCUS};
  Clear();
  // Disabling the focused child cancels any mode first, then takes the focus away, and only then
  // sends WM_ENABLE. Afterwards no window has the focus.
  EnableWindow(e1, FALSE);
  EXPECT_EQ(Take(), (Strings{"e1:WM_CANCELMODE", "e1:WM_KILLFOCUS", "e1:WM_ENABLE"}));
  EXPECT_EQ(GetFocus(), nullptr);
  // EnableWindow returns nonzero when the window was disabled before the call, which shows that
  // the disabling above took effect.
  EXPECT_TRUE(EnableWindow(e1, TRUE));
}

TEST_F(WindowsInputTest, CaptureRoutesTheMouseAndMouseLeaveIsPostedOnce) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
  Pump();
  std::vector<std::pair<HWND, POINT>> moves;
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_MOUSEMOVE) moves.emplace_back(h, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
    return false;
  };
  // SetCapture returns the previous holder, and nothing held the capture yet.
  EXPECT_EQ(SetCapture(a), nullptr);
  // The cursor is over b, but the captured a gets the move. a's client origin is at screen (0,0),
  // so the point stays (250,10), outside a's 100x100 client area.
  Screen.MouseMove(250, 10);
  Pump();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].first, a);
  EXPECT_EQ(moves[0].second, (POINT{250, 10}));
  LogFilter() = {WM_CAPTURECHANGED, WM_MOUSELEAVE};
  Clear();
  // Starting at -1 tells "no WM_CAPTURECHANGED seen" apart from a release, which brings lParam 0.
  LPARAM changedTo = -1;
  Handler() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_CAPTURECHANGED) changedTo = l;
    return false;
  };
  // Moving the capture to b tells the old holder a, with lParam set to the new holder.
  // ReleaseCapture then tells b, with lParam 0.
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(changedTo, LPARAM(b));
  ReleaseCapture();
  EXPECT_EQ(changedTo, 0);
  EXPECT_EQ(Take(), (Strings{"a:WM_CAPTURECHANGED", "b:WM_CAPTURECHANGED"}));

  // The cursor is put over a before tracking starts, so the request waits for the mouse to leave.
  Screen.MouseMove(50, 50);
  Pump();
  TRACKMOUSEEVENT t;
  t.cbSize = sizeof t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = a;
  ASSERT_TRUE(TrackMouseEvent(&t));
  // A move that stays inside a posts nothing.
  Screen.MouseMove(60, 60);
  Pump();
  EXPECT_TRUE(Take().empty());
  // Out, back in and out again gives a single WM_MOUSELEAVE, because the leave ends the tracking.
  Screen.MouseMove(250, 50);
  Screen.MouseMove(10, 10);
  Screen.MouseMove(250, 50);
  Pump();
  EXPECT_EQ(Take(), (Strings{"a:WM_MOUSELEAVE"}));
  // tracking a window the mouse is not over answers at once
  TrackMouseEvent(&t);
  Pump();
  EXPECT_EQ(Take(), (Strings{"a:WM_MOUSELEAVE"}));

  // hovering: WM_MOUSEHOVER once the mouse rested for the hover time
  SetManualClock(true);
  Screen.MouseMove(50, 50);
  Pump();
  t.dwFlags = TME_HOVER;
  t.dwHoverTime = 100;
  ASSERT_TRUE(TrackMouseEvent(&t));
  LogFilter() = {WM_MOUSEHOVER};
  Clear();
  // After 50 of the 100 ms hover time nothing is posted. The next step brings the total to 110,
  // past the hover time.
  AdvanceManualClock(50);
  Pump();
  EXPECT_TRUE(Take().empty());
  AdvanceManualClock(60);
  Pump();
  Pump();
  // WM_MOUSEHOVER appears in the log under its number, 0x02A1.
  EXPECT_EQ(Take(), (Strings{"a:0x02A1"}));
}

// Deactivating the application takes the capture away in the middle of a
// press: the window that held it is told (released, LParam 0) before its
// deactivation, and the mouse-up then goes to the window under the cursor.
TEST_F(WindowsInputTest, DeactivatingTheApplicationReleasesTheCapture) {
  HWND a = Make("a", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  HWND b = Make("b", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
  SetActiveWindow(a);
  Pump();
  // The button is pressed over a and held while a takes the capture, as a drag would.
  Screen.MouseDown(50, 50);
  Pump();
  SetCapture(a);
  LogFilter() = {WM_CAPTURECHANGED, WM_ACTIVATE, WM_ACTIVATEAPP, WM_LBUTTONUP};
  Clear();
  LPARAM changedTo = -1;
  Handler() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_CAPTURECHANGED) changedTo = l;
    return false;
  };
  // The capture is taken away before any activation message. Then a deactivates, and each of the
  // two windows gets WM_ACTIVATEAPP.
  InjectAppActivation(false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(changedTo, 0);
  EXPECT_EQ(Take(), (Strings{"a:WM_CAPTURECHANGED", "a:WM_ACTIVATE", "a:WM_ACTIVATEAPP", "b:WM_ACTIVATEAPP"}));
  // Released over the other window, the button goes up there, not to the old holder.
  Screen.MouseUp(250, 50);
  Pump();
  EXPECT_EQ(Take(), (Strings{"b:WM_LBUTTONUP"}));
  // Deactivating again tells nobody.
  InjectAppActivation(false);
  EXPECT_TRUE(Take().empty());
}

TEST_F(WindowsInputTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
  SetManualClock(true);
  // The last argument picks the window class. The test expects the "WinTestDbl" class to produce
  // double clicks and the default class used for plain not to.
  HWND dbl = Make("dbl", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0, u"WinTestDbl");
  HWND plain = Make("plain", WS_POPUP | WS_VISIBLE, RECT{200, 0, 300, 100});
  SetActiveWindow(dbl);
  Pump();
  LogFilter() = {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
  Clear();
  // The second press of a double click arrives as WM_LBUTTONDBLCLK instead of a second
  // WM_LBUTTONDOWN.
  Screen.DoubleClick(50, 50);
  Pump();
  EXPECT_EQ(Take(), (Strings{"dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONDBLCLK"}));
  // Right after a double click, the next press starts a new sequence, so it is a plain press even
  // at the same place.
  Screen.Click(50, 50);
  // The clock moves one past the double-click time, so the next press cannot pair with this one.
  AdvanceManualClock(GetDoubleClickTime() + 1);
  Screen.Click(50, 50);
  Screen.Click(60, 50);  // too far from the last press
  Pump();
  EXPECT_EQ(Take(), (Strings{"dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONDOWN", "dbl:WM_LBUTTONDOWN"}));
  SetActiveWindow(plain);
  Pump();
  Clear();
  // A class without double clicks gets both presses as plain button-downs.
  Screen.DoubleClick(250, 50);
  Pump();
  EXPECT_EQ(Take(), (Strings{"plain:WM_LBUTTONDOWN", "plain:WM_LBUTTONDOWN"}));
}

TEST_F(WindowsInputTest, NonClientMouseMessagesCarryTheHitCode) {
  HWND h = Make("w", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{0, 0, 200, 150});
  SetActiveWindow(h);
  Pump();
  std::vector<std::pair<UINT, WPARAM>> seen;
  Handler() = [&](HWND, UINT m, WPARAM w, LPARAM l, LRESULT&) {
    if (m == WM_NCLBUTTONDOWN) seen.emplace_back(m, w);
    // WM_SETCURSOR for a non-client press carries the hit code in the low word of lParam and the
    // mouse message in the high word. It is sent before the WM_NCLBUTTONDOWN itself.
    if (m == WM_SETCURSOR && HIWORD(l) == WM_NCLBUTTONDOWN) seen.emplace_back(m, LOWORD(l));
    return false;
  };
  // The point (60,10) lies in the caption, so both messages carry HTCAPTION.
  Screen.Click(60, 10);
  Pump();
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_SETCURSOR, HTCAPTION}, {WM_NCLBUTTONDOWN, HTCAPTION}}));
  // The client and non-client button messages sit 0x160 apart: 0x0201 - 0x00A1.
  EXPECT_EQ(WM_LBUTTONDOWN - WM_NCLBUTTONDOWN, 0x160u);
}

// One typing case: the layout to activate, the keys to press, and the single character message
// those keys must produce.
struct TKeyCase {
  HKL Layout;
  std::vector<UINT> Keys;  // pressed in order, released in reverse
  char16_t Expected;
};

TEST_F(WindowsInputTest, TranslateMessageFollowsTheKeyboardLayout) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  SetFocus(h);
  Pump();
  // On the Turkish Q layout, the 'I' key gives dotless ı and VK_OEM_7 gives dotted i, with İ on
  // Shift. Ctrl+Alt acts as AltGr, so Ctrl+Alt+Q gives '@'. Ctrl+C gives the control character
  // 0x03.
  const TKeyCase cases[] = {
      {HKL_TURKISH_Q, {'I'}, u'ı'},
      {HKL_TURKISH_Q, {VK_SHIFT, 'I'}, u'I'},
      {HKL_TURKISH_Q, {VK_OEM_7}, u'i'},
      {HKL_TURKISH_Q, {VK_SHIFT, VK_OEM_7}, u'İ'},
      {HKL_TURKISH_Q, {VK_OEM_1}, u'ş'},
      {HKL_TURKISH_Q, {VK_SHIFT, VK_OEM_4}, u'Ğ'},
      {HKL_TURKISH_Q, {VK_OEM_2}, u'ö'},
      {HKL_TURKISH_Q, {VK_OEM_5}, u'ç'},
      {HKL_TURKISH_Q, {VK_OEM_6}, u'ü'},
      {HKL_TURKISH_Q, {VK_SHIFT, '2'}, u'\''},
      {HKL_TURKISH_Q, {VK_CONTROL, VK_MENU, 'Q'}, u'@'},
      {HKL_US, {VK_OEM_1}, u';'},
      {HKL_US, {VK_SHIFT, '2'}, u'@'},
      {HKL_US, {'I'}, u'i'},
      {HKL_US, {VK_CONTROL, 'C'}, 0x03},
      {HKL_US, {VK_RETURN}, 0x0D},
  };
  for (const TKeyCase& c : cases) {
    ActivateKeyboardLayout(c.Layout, 0);
    std::vector<WPARAM> chars;
    // The handler is rebuilt on each pass, so it refers to this pass's vector.
    Handler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
      if (m == WM_CHAR) chars.push_back(w);
      return false;
    };
    // Modifiers go down first and come up last, so they stay held around the main key.
    for (UINT k : c.Keys) Screen.KeyDown(k);
    for (auto it = c.Keys.rbegin(); it != c.Keys.rend(); ++it) Screen.KeyUp(*it);
    Pump();
    // Exactly one WM_CHAR is expected. The failure message names the last key of the case.
    EXPECT_EQ(chars, (std::vector<WPARAM>{WPARAM(c.Expected)})) << "key " << c.Keys.back();
  }
  // Alt+key: WM_SYSCHAR with the character the key gives without Alt (the
  // accelerators of labels and buttons), never WM_CHAR.
  const TKeyCase altCases[] = {
      {HKL_TURKISH_Q, {VK_MENU, 'A'}, u'a'},
      {HKL_TURKISH_Q, {VK_MENU, 'I'}, u'ı'},
      {HKL_TURKISH_Q, {VK_MENU, VK_SHIFT, 'D'}, u'D'},
      {HKL_US, {VK_MENU, '1'}, u'1'},
  };
  for (const TKeyCase& c : altCases) {
    ActivateKeyboardLayout(c.Layout, 0);
    std::vector<WPARAM> sysChars;
    int chars = 0;
    Handler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
      if (m == WM_SYSCHAR) sysChars.push_back(w);
      // A bool adds as 0 or 1, so this counts every WM_CHAR.
      chars += m == WM_CHAR;
      return false;
    };
    for (UINT k : c.Keys) Screen.KeyDown(k);
    for (auto it = c.Keys.rbegin(); it != c.Keys.rend(); ++it) Screen.KeyUp(*it);
    Pump();
    EXPECT_EQ(sysChars, (std::vector<WPARAM>{WPARAM(c.Expected)})) << "Alt key " << c.Keys.back();
    EXPECT_EQ(chars, 0);
  }
  ActivateKeyboardLayout(HKL_TURKISH_Q, 0);
  // VkKeyScanW puts the virtual key in the low byte and the shift state in the high byte. 0x100
  // means Shift, so İ is Shift+VK_OEM_7.
  EXPECT_EQ(VkKeyScanW(u'ş'), SHORT(VK_OEM_1));
  EXPECT_EQ(VkKeyScanW(u'İ'), SHORT(0x100 | VK_OEM_7));
  // MAPVK_VK_TO_CHAR gives the unshifted character. Going from the virtual key to the scan code
  // and back must return the same key.
  EXPECT_EQ(MapVirtualKeyW('A', MAPVK_VK_TO_CHAR), UINT('A'));
  EXPECT_EQ(MapVirtualKeyW(MapVirtualKeyW('A', MAPVK_VK_TO_VSC), MAPVK_VSC_TO_VK), UINT('A'));
  std::u16string typed;
  Handler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
    if (m == WM_CHAR) typed.push_back(char16_t(w));
    return false;
  };
  // TypeText has to find keys in the Turkish layout for every character, including ö, ü and €, and
  // the resulting WM_CHARs must rebuild the text unchanged.
  Screen.TypeText(u"Kontör Yükle 5€");
  Pump();
  EXPECT_EQ(typed, u"Kontör Yükle 5€");
}

TEST_F(WindowsInputTest, QueueKeyStateFollowsRetrievalAndAsyncStateFollowsTheKeys) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  SetFocus(h);
  Pump();
  // Only the toggle bit (bit 0) of this starting state is compared later.
  SHORT caps = GetKeyState(VK_CAPITAL);
  LPARAM lp = 0;
  Handler() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) lp = l;
    return false;
  };
  // The asynchronous state follows the injected key at once. The queue state GetKeyState changes
  // only when Pump retrieves the message.
  Screen.KeyDown(VK_CAPITAL);
  EXPECT_TRUE(GetAsyncKeyState(VK_CAPITAL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CAPITAL) & 0x8000);  // not retrieved yet
  Pump();
  EXPECT_TRUE(GetKeyState(VK_CAPITAL) & 0x8000);
  EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, caps & 1);  // toggled
  // On the first press, bit 30 (previous state) and bit 31 (transition) of lParam are both clear.
  EXPECT_EQ(lp & 0xC0000000, 0);
  Screen.KeyUp(VK_CAPITAL);
  Pump();
  EXPECT_EQ(uint32_t(lp) & 0xC0000000u, 0xC0000000u);  // previous state down, transition up
  // A full press toggles Caps Lock again, so after two toggles bit 0 is back to where it started.
  Screen.KeyPress(VK_CAPITAL);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, caps & 1);
  // Alt makes system keys with bit 29
  Screen.KeyDown(VK_MENU);
  Screen.KeyDown('X');
  Pump();
  // With Alt held, the key arrives as a system key, and lParam has the context bit 29 set.
  EXPECT_EQ(uint32_t(lp) & (1u << 29), 1u << 29);
  Screen.KeyUp('X');
  Screen.KeyUp(VK_MENU);
  Pump();
  BYTE ks[256];
  GetKeyboardState(ks);
  // In GetKeyboardState, the bit 0x80 of an entry means the key is down. Alt must be up after its
  // release.
  EXPECT_EQ(ks[VK_MENU] & 0x80, 0);
}

// Keys typed into a window that is destroyed before they are read (a
// control freed by Ctrl+Z while Ctrl is still to go up) go to no window,
// not even to the focus that follows, yet their releases count: Ctrl is up
// afterwards.
TEST_F(WindowsInputTest, KeysOfADestroyedWindowGoNowhereButLeaveTheirKeysUp) {
  HWND other = Make("other", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  // Both windows cover the same rectangle, so no focus or mouse position can tell them apart.
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  SetFocus(h);
  Pump();
  std::vector<std::pair<HWND, UINT>> seen;
  Handler() = [&](HWND w, UINT m, WPARAM k, LPARAM, LRESULT&) {
    if (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP) seen.push_back({w, UINT(k)});
    // IsWindow keeps the destroy-and-refocus step from running more than once.
    if (m == WM_KEYDOWN && k == 'Z' && IsWindow(h)) {
      DestroyWindow(h);
      SetFocus(other);
    }
    return false;
  };
  Screen.KeyDown(VK_CONTROL);
  Screen.KeyPress('Z');
  Screen.KeyUp(VK_CONTROL);
  Pump();
  // The releases of Z and Ctrl are queued for h and are not redirected to other, which has the
  // focus by then. Yet the key state below shows both keys up.
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{h, VK_CONTROL}, {h, 'Z'}}));
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState('Z') & 0x8000);
}

TEST_F(WindowsInputTest, CaretInvertsItsRectangleWhileShown) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  Pump();
  HDC dc = GetDC(h);
  COLORREF back = GetPixel(dc, 10, 10);
  // A 2x16 caret at (10,10) covers x 10..11 and y 10..25, so the pixel at (10,10) lies inside it.
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 16));
  SetCaretPos(10, 10);
  EXPECT_EQ(GetPixel(dc, 10, 10), back);  // a new caret is hidden
  ShowCaret(h);
  // A shown caret XORs its rectangle, which inverts each colour channel of the pixel.
  EXPECT_EQ(GetPixel(dc, 10, 10), back ^ 0xFFFFFF);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p, (POINT{10, 10}));
  HideCaret(h);
  EXPECT_EQ(GetPixel(dc, 10, 10), back);
  ShowCaret(h);
  // Destroying a shown caret removes its inversion as well.
  DestroyCaret();
  EXPECT_EQ(GetPixel(dc, 10, 10), back);
  ReleaseDC(h, dc);
}

TEST_F(WindowsInputTest, WheelGoesToTheFocusAndCursorsAreSet) {
  HWND top = Make("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, top);
  SetFocus(child);
  Pump();
  LogFilter() = {WM_MOUSEWHEEL};
  Clear();
  // The cursor at (150,150) is outside the 50x50 child, yet the wheel goes to the child because it
  // has the focus. -WHEEL_DELTA is one notch.
  Screen.Wheel(150, 150, -WHEEL_DELTA);
  Pump();
  // the child leaves it to DefWindowProc, which hands it to the parent
  EXPECT_EQ(Take(), (Strings{"child:WM_MOUSEWHEEL", "top:WM_MOUSEWHEEL"}));
  Screen.MouseMove(100, 100);
  Pump();
  // The test expects the standard arrow over a window of the fixture's default class.
  EXPECT_EQ(Screen.Cursor(), LoadCursorW(nullptr, IDC_ARROW));
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{100, 100}));
  ICONINFO ii{};
  // GetIconInfo creates bitmaps the caller must delete. The colour bitmap may be null for a
  // monochrome cursor, hence the check below.
  ASSERT_TRUE(GetIconInfo(LoadCursorW(nullptr, IDC_HAND), &ii));
  EXPECT_EQ(ii.xHotspot, 5u);
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
}

TEST_F(WindowsInputTest, SystemInformationAnswersTheReportedPlatform) {
  // The headless screen reports 1280x1024 and version 6.1 of the NT platform.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 6u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // A point far outside the one screen finds that screen with MONITOR_DEFAULTTONEAREST and finds
  // nothing with MONITOR_DEFAULTTONULL.
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONEAREST), &mi));
  EXPECT_EQ(mi.rcMonitor, (RECT{0, 0, 1280, 1024}));
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  BOOL anim = FALSE;
  SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &anim, 0);
  EXPECT_TRUE(anim);
  // SPI_GETMENUANIMATION + 1 is the matching set action. It takes the new value in pvParam itself,
  // so nullptr turns the animation off.
  SystemParametersInfoW(SPI_GETMENUANIMATION + 1, 0, nullptr, 0);
  SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &anim, 0);
  EXPECT_FALSE(anim);
  // Passing 1 turns the menu animation back on.
  SystemParametersInfoW(SPI_GETMENUANIMATION + 1, 0, reinterpret_cast<LPVOID>(1), 0);
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  // While this second backend of 640x480 exists, the system metrics and the work area follow it.
  // The work area is the whole screen, with nothing reserved.
  backend::THeadlessBackend small(640, 480);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work, (RECT{0, 0, 640, 480}));
}

TEST_F(WindowsInputTest, ClipboardKeepsUnicodeTextAndConvertsToAnsi) {
  HWND h = Make("w", WS_POPUP, RECT{0, 0, 10, 10});
  ASSERT_TRUE(OpenClipboard(h));
  EmptyClipboard();
  const char16_t text[] = u"Kontör şı";
  // sizeof text includes the terminating zero, so the copy stays terminated.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof text);
  std::memcpy(GlobalLock(g), text, sizeof text);
  GlobalUnlock(g);
  // After SetClipboardData succeeds, the clipboard owns the block, so the test does not free g.
  SetClipboardData(CF_UNICODETEXT, g);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // CF_TEXT was never set, but it is offered because it can be converted from the Unicode text.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);  // closed
  ASSERT_TRUE(OpenClipboard(h));
  auto* u = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  EXPECT_EQ(String(u), String(text));
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  // The ANSI form is produced on request and must match StringToAnsi of the same text.
  HANDLE a = GetClipboardData(CF_TEXT);
  ASSERT_NE(a, nullptr);
  auto* bytes = static_cast<const char*>(GlobalLock(a));
  EXPECT_EQ(AnsiString(bytes), StringToAnsi(String(text)));
  GlobalUnlock(a);
  // Emptying while the clipboard is open drops every format.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // Registered format names match without regard to case, so both spellings get the same id.
  EXPECT_EQ(RegisterClipboardFormatW(u"Picture"), RegisterClipboardFormatW(u"PICTURE"));
}

// Blocks of every size, small ones and large ones mapped on their own (a
// few bytes either side of a huge page): zeros to their last byte, their
// exact size, writable throughout, and freed.
TEST_F(WindowsInputTest, GlobalBlocksAreZeroedAndKeepTheirSize) {
  // Huge is 2 MiB, 2097152 bytes. The largest size, 3 * 2097152 + 12345 = 6303801 bytes, is not a
  // multiple of the page size.
  const size_t Huge = size_t(2) << 20;
  for (size_t n : {size_t(1), size_t(4096), Huge - 1, Huge, Huge + 1, 3 * Huge + 12345}) {
    SCOPED_TRACE(n);
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, n);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(GlobalSize(g), n);
    auto* p = static_cast<unsigned char*>(GlobalLock(g));
    ASSERT_NE(p, nullptr);
    // The first, middle and last bytes are checked for zero. Filling the whole block then proves
    // every byte is writable.
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[n / 2], 0);
    EXPECT_EQ(p[n - 1], 0);
    std::memset(p, 0xA5, n);
    EXPECT_EQ(p[n - 1], 0xA5);
    GlobalUnlock(g);
    // GlobalFree returns null on success.
    EXPECT_EQ(GlobalFree(g), nullptr);
    EXPECT_EQ(GlobalSize(g), 0u);  // gone
  }
  // The test expects a request of 2^31 + 1 bytes to fail with null.
  EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, (size_t(1) << 31) + 1), nullptr);
}

}  // namespace

namespace {

// Tests of MessageBoxW as a modal box over an owner window, driven by typed keys.
class WindowsMessageBoxTest : public WindowsFixture {};

TEST_F(WindowsMessageBoxTest, MessageBoxIsAnsweredByKeys) {
  HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  SetActiveWindow(owner);
  Pump();
  // Keys are typed once the box runs its loop: a posted message does it.
  std::vector<UINT> keys;
  bool ownerEnabled = true;
  // WM_USER is posted before the box opens, so the box's own message loop dispatches it. The
  // handler then notes whether the owner is disabled at that moment and types the case's keys,
  // which that same loop reads.
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (h == owner && m == WM_USER) {
      ownerEnabled = IsWindowEnabled(owner) != 0;
      for (UINT k : keys) Screen.KeyPress(k);
      return true;
    }
    return false;
  };
  struct TCase {
    UINT Type;
    std::vector<UINT> Keys;
    int Expected;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, {'H'}, IDNO},
      {MB_YESNO, {VK_ESCAPE, VK_RETURN}, IDYES},  // no cancel button: Escape does nothing
      {MB_OKCANCEL | MB_DEFBUTTON2, {VK_RETURN}, IDCANCEL},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_OK | MB_ICONWARNING, {VK_ESCAPE}, IDOK},
      {MB_YESNOCANCEL, {VK_TAB, VK_SPACE}, IDNO},
  };
  // Per case: the box style, the keys typed while it is open, and the button id MessageBoxW must
  // return.
  for (const TCase& c : cases) {
    keys = c.Keys;
    PostMessageW(owner, WM_USER, 0, 0);
    EXPECT_EQ(MessageBoxW(owner, u"Kart yüklensin mi?", u"Onay", c.Type), c.Expected) << c.Type;
    // While the box was up, its owner was disabled. Afterwards the owner is enabled again and has
    // the activation back.
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
  }
}

}  // namespace
