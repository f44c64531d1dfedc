// The bar routines: lookups on a headless screen, accelerators and key
// messages, rounding, message pumps, sounds, key tips, directional search,
// glyph modes, the checker brush, focus frames and tiled backgrounds.
#include <gtest/gtest.h>

#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlImages.h"
#include "platform/backend/Headless.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Messages.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/BarsTestSupport.h"

namespace {

using bars_test::TTestPicture;

// A form holding a chain of panels, each inside the one before, and a
// stand-in manager component owned by the form.
class BarLookups : public ::testing::Test {
 protected:
  // Builds six nested panels, each offset (2,2) in the one before and 10 pixels smaller per step
  // (300x200 down to 250x150), so Panels[0] sits on the form and Panels.back() is five levels
  // below it; the form is shown before any test runs its window checks.
  void SetUp() override {
    // CreateNew builds the form without loading a form resource; the nil owner leaves freeing it
    // to TearDown.
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 400, 300);
    TWinControl* parent = Form;
    for (int i = 0; i < 6; ++i) {
      // Each panel is owned by the form, so FreeAndNil(Form) in TearDown frees the whole chain,
      // but parented to the previous panel to make the nesting.
      TPanel* panel = New<TPanel>(Form);
      panel->SetParent(parent);
      panel->SetBounds(2, 2, 300 - 10 * i, 200 - 10 * i);
      Panels.push_back(panel);
      parent = panel;
    }
    Form->Show();
    // The manager is a plain component owned by the form; the lookups below reach it through that
    // ownership.
    Manager = New<TComponent>(Form);
    // Registration pairs the manager pointer with its component; this must happen before any test
    // calls the lookups.
    nbAddBarManager(AsManager(Manager), Manager);
  }
  // Unregisters before freeing the form, because the form owns the registered component; the
  // reverse order would leave the registry pointing at a freed component.
  void TearDown() override {
    nbRemoveBarManager(AsManager(Manager));
    FreeAndNil(Form);
  }
  // The lookups keep the manager as an opaque pointer beside its component.
  static TnbBarManager* AsManager(TComponent* AComponent) { return reinterpret_cast<TnbBarManager*>(AComponent); }

  // Declared first, so it is built before and destroyed after the other members; tests use it to
  // press keys and mouse buttons and to read the sounds played.
  backend::THeadlessBackend Display;
  TForm* Form{};
  std::vector<TPanel*> Panels;
  TComponent* Manager{};
};

TEST_F(BarLookups, ManagerLookupsWalkUpToTheManagersOwner) {
  TPanel* deepest = Panels.back();
  // From the deepest panel the search climbs past all six panels to the form, whose owned
  // component is the registered manager.
  EXPECT_EQ(nbGetBarManagerForComponent(deepest), AsManager(Manager));
  EXPECT_EQ(nbGetBarManagerForComponent(Form), AsManager(Manager));
  EXPECT_EQ(nbGetBarManagerForComponent(Manager), AsManager(Manager));
  // This lookup matches only the manager's component or the form that owns it, not a control lower
  // down, hence nil for the deepest panel.
  EXPECT_EQ(nbFindBarManagerOf(Manager), AsManager(Manager));
  EXPECT_EQ(nbFindBarManagerOf(Form), AsManager(Manager));
  EXPECT_EQ(nbFindBarManagerOf(deepest), nullptr);
  // By handle, only the owner form's window maps to the manager; a child panel's window does not.
  EXPECT_EQ(nbGetBarManagerByHandle(Form->Handle()), AsManager(Manager));
  EXPECT_EQ(nbGetBarManagerByHandle(deepest->Handle()), nullptr);
  EXPECT_EQ(nbGetBarManagerForm(AsManager(Manager), 2), Form);
  EXPECT_TRUE(nbIsBarManagerOwnerWindow(AsManager(Manager), Form->Handle()));
  EXPECT_FALSE(nbIsBarManagerOwnerWindow(AsManager(Manager), deepest->Handle()));
  // Containment counts parenting at any depth under the owner form.
  EXPECT_TRUE(nbBarManagerOwnerContains(AsManager(Manager), deepest));
}

TEST_F(BarLookups, NilAndHandleLessControlsAnswerNil) {
  EXPECT_EQ(nbGetBarManagerForComponent(nullptr), nullptr);
  EXPECT_EQ(nbFindBarManagerOf(nullptr), nullptr);
  EXPECT_EQ(nbGetBarManagerByHandle(nullptr), nullptr);
  EXPECT_EQ(nbFindControlForm(nullptr, 0), nullptr);
  EXPECT_EQ(nbGetComponentForm(nullptr), nullptr);
  EXPECT_EQ(nbGetWinControlOwner(nullptr), nullptr);
  EXPECT_EQ(nbGetWinControlOrParent(nullptr), nullptr);
  EXPECT_FALSE(nbControlContains(nullptr, Form));
  EXPECT_FALSE(nbIsControlWindowVisible(nullptr));
  EXPECT_EQ(nbFindOwnerPopupWindow(nullptr, true), nullptr);
  EXPECT_FALSE(nbIsLoadingAsAncestor(nullptr));
  // A panel without a parent has no window.
  TPanel* lone = New<TPanel>(Form);
  EXPECT_EQ(nbGetBarManagerForComponent(lone), nullptr);
  EXPECT_EQ(nbFindControlForm(lone, 2), nullptr);
  EXPECT_FALSE(nbIsControlWindowVisible(lone));
  // A panel is itself a windowed control, so it is its own answer even without a parent.
  EXPECT_EQ(nbGetWinControlOwner(lone), lone);
  EXPECT_EQ(nbGetBarManagerForm(nullptr, 0), nullptr);
  EXPECT_FALSE(nbIsBarManagerOwnerWindow(nullptr, Form->Handle()));
}

TEST_F(BarLookups, WindowsControlsAndForms) {
  TPanel* deepest = Panels.back();
  EXPECT_EQ(nbFindWinControl(deepest->Handle()), deepest);
  // A child window's control is its parent panel, the second-last one; the form's window is
  // top-level and has none.
  EXPECT_EQ(nbFindControlOfChildWindow(deepest->Handle()), Panels[Panels.size() - 2]);
  EXPECT_EQ(nbFindControlOfChildWindow(Form->Handle()), nullptr);
  // A non-windowed component resolves to its owner, the form.
  EXPECT_EQ(nbGetWinControlOwner(Manager), Form);
  // Containment by window handle holds only downward: the outer panel contains the deepest one's
  // window, not the reverse.
  EXPECT_TRUE(nbControlWindowContains(Panels[0], deepest->Handle()));
  EXPECT_FALSE(nbControlWindowContains(deepest, Panels[0]->Handle()));
  EXPECT_TRUE(nbControlContains(Panels[1], deepest));
  EXPECT_FALSE(nbControlContains(deepest, Panels[1]));
  EXPECT_TRUE(nbIsWindowOwnedBy(deepest->Handle(), Form->Handle()));
  EXPECT_FALSE(nbIsWindowOwnedBy(Form->Handle(), deepest->Handle()));
  EXPECT_TRUE(nbIsControlWindowVisible(deepest));
  // The form belongs to this program; a nil handle counts as another program's window.
  EXPECT_FALSE(nbIsAnotherApplicationWindow(Form->Handle()));
  EXPECT_TRUE(nbIsAnotherApplicationWindow(nullptr));
  // No popup window holds the panels.
  EXPECT_EQ(nbFindOwnerPopupWindow(deepest, true), nullptr);

  // A form inside a panel of the outer form: kind 2 finds the nearest
  // form, kind 0 the outermost; kind 1 without an MDI child the outermost.
  TForm* inner = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(Form), 0);
  inner->SetBorderStyle(bsNone);
  inner->SetParent(Panels[2]);
  inner->SetBounds(0, 0, 50, 50);
  inner->Show();
  TPanel* inInner = New<TPanel>(inner);
  inInner->SetParent(inner);
  EXPECT_EQ(nbFindControlForm(inInner, 2), inner);
  EXPECT_EQ(nbFindControlForm(inInner, 0), Form);
  EXPECT_EQ(nbFindControlForm(inInner, 1), Form);
  EXPECT_EQ(nbGetComponentForm(inInner), inner);

  // The check looks only upward from the given window, so focus on a panel in another branch does
  // not count for the deepest panel, even though Panels[2] is among its parents.
  inInner->SetFocus();
  EXPECT_TRUE(nbIsWindowOrParentFocused(inInner->Handle()));
  EXPECT_FALSE(nbIsWindowOrParentFocused(deepest->Handle()));
}

TEST_F(BarLookups, TheActiveFormAndTheApplicationsState) {
  // The ASSERT stops the test if the form did not become active, since every check after it
  // depends on that.
  win::SetActiveWindow(Form->Handle());
  Application->ProcessMessages();
  ASSERT_EQ(win::GetActiveWindow(), Form->Handle());
  EXPECT_EQ(nbGetActiveForm(), Form);
  EXPECT_TRUE(nbIsApplicationActive());
  // Deactivating toward another program, then the program inactive.
  nbSetApplicationActiveState(true, true);
  EXPECT_FALSE(nbIsApplicationActive());
  nbSetApplicationActiveState(false, false);
  EXPECT_FALSE(nbIsApplicationActive());
  // Passing (true, false) makes the application active again after the two inactive states.
  nbSetApplicationActiveState(true, false);
  EXPECT_TRUE(nbIsApplicationActive());
  // A disabled active form is none.
  win::EnableWindow(Form->Handle(), false);
  EXPECT_EQ(nbGetActiveForm(), nullptr);
  win::EnableWindow(Form->Handle(), true);
  // Given a child panel's handle, the call activates that panel's top-level window, the form.
  nbActivateTopLevelWindow(Panels.back()->Handle());
  EXPECT_EQ(win::GetActiveWindow(), Form->Handle());
}

TEST_F(BarLookups, WindowAlphaAddsAndRemovesTheLayeredStyle) {
  const win::HWND wnd = Form->Handle();
  nbSetWindowAlpha(wnd, 128);
  EXPECT_NE(win::GetWindowLongW(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED, 0);
  // Full opacity needs no layering, so the style bit is removed again.
  nbSetWindowAlpha(wnd, 255);
  EXPECT_EQ(win::GetWindowLongW(wnd, win::GWL_EXSTYLE) & win::WS_EX_LAYERED, 0);
}

TEST_F(BarLookups, TimersAndWindowHandles) {
  win::UINT_PTR id = win::SetTimer(Form->Handle(), 7, 1000, nullptr);
  ASSERT_NE(id, 0u);
  // The timer id is passed by reference: stopping zeroes the variable, so the second call has no
  // timer and returns false.
  EXPECT_TRUE(nbStopWindowTimer(Form->Handle(), id));
  EXPECT_EQ(id, 0u);
  EXPECT_FALSE(nbStopWindowTimer(Form->Handle(), id));
  win::HWND kept = Form->Handle();
  // The variable is cleared in either case; Form->Handle() still yields a live window afterwards.
  nbDestroyWindowHandle(kept, false);
  EXPECT_EQ(kept, nullptr);
  EXPECT_TRUE(win::IsWindow(Form->Handle()));
}

TEST_F(BarLookups, CharMessagesAreDiscardedAndAQuitRequestSurvives) {
  const win::HWND wnd = Form->Handle();
  // Nothing is queued yet, so there is nothing to drop and the answer is false.
  EXPECT_FALSE(nbDiscardCharMessages(wnd));
  win::PostMessageW(wnd, win::WM_CHAR, 'a', 0);
  win::PostMessageW(wnd, win::WM_CHAR, 'b', 0);
  win::PostMessageW(wnd, win::WM_KEYDOWN, 'C', 0);
  // Only the WM_CHAR messages are removed; the key-down posted after them stays queued, as the two
  // peeks confirm.
  EXPECT_TRUE(nbDiscardCharMessages(wnd));
  win::MSG msg;
  EXPECT_FALSE(win::PeekMessageW(&msg, wnd, win::WM_CHAR, win::WM_CHAR, win::PM_NOREMOVE));
  EXPECT_TRUE(win::PeekMessageW(&msg, wnd, win::WM_KEYDOWN, win::WM_KEYDOWN, win::PM_REMOVE));
  // A pump that meets a quit request posts it again and stops.
  win::PostQuitMessage(7);
  // Both pumps run over the queue; the WM_QUIT with exit code 7 must still be there afterwards.
  nbProcessPaintMessages();
  nbProcessMouseMessages();
  ASSERT_TRUE(win::PeekMessageW(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(BarLookups, MenuSoundsGoThroughThePlatformsSoundCall) {
  Display.Sounds().clear();
  // Kind 0 plays the popup sound and kind 1 the command sound; stopping plays an empty name, and
  // all three reach the backend's log in call order.
  nbPlayMenuSound(0);
  nbPlayMenuSound(1);
  nbStopMenuSound();
  ASSERT_EQ(Display.Sounds().size(), 3u);
  EXPECT_EQ(Display.Sounds()[0], u"MenuPopup");
  EXPECT_EQ(Display.Sounds()[1], u"MenuCommand");
  EXPECT_EQ(Display.Sounds()[2], u"");
}

TEST_F(BarLookups, ShortCutFromAKeyMessage) {
  TMessage m{};
  m.Msg = win::WM_KEYDOWN;
  // A WParam of zero is no key, so there is no shortcut.
  EXPECT_EQ(nbGetShortCutFromKeyMessage(m), 0);
  m.WParam = 'S';
  EXPECT_EQ(nbGetShortCutFromKeyMessage(m), 'S');
  m.LParam = LPARAM(1) << 29;  // Alt held
  // Alt adds 0x8000 to the key code.
  EXPECT_EQ(nbGetShortCutFromKeyMessage(m), 0x8000 | 'S');
  // Ctrl and Shift come from the keyboard state, not from the message, so they are pressed on the
  // backend and pumped first; Ctrl adds 0x4000 and Shift 0x2000.
  Display.KeyDown(win::VK_CONTROL);
  Display.KeyDown(win::VK_SHIFT);
  Application->ProcessMessages();
  EXPECT_EQ(nbGetShortCutFromKeyMessage(m), 0x8000 | 0x4000 | 0x2000 | 'S');
  Display.KeyUp(win::VK_SHIFT);
  Display.KeyUp(win::VK_CONTROL);
  Application->ProcessMessages();
  // Clearing bit 29 drops Alt; with both keys released only the bare key remains.
  m.LParam = 0;
  EXPECT_EQ(nbGetShortCutFromKeyMessage(m), 'S');
  // The suffix is the formatted shortcut in parentheses after a space; no shortcut gives an empty
  // suffix.
  EXPECT_EQ(nbFormatShortCutSuffix(0x4000 | 'S'), u" (Ctrl+S)");
  EXPECT_EQ(nbFormatShortCutSuffix(0), u"");
}

TEST_F(BarLookups, KeyTipCharactersThroughTheTurkishLayout) {
  struct TCase {
    Word Key;
    Boolean Text;
  } const cases[] = {
      {'A', true},        {'I', true},  // the dotless i's key
      {win::VK_OEM_1, true},            // ş
      {0xDB, true},                     // ğ
      {0xDC, true},                     // ç
      {0xDE, true},                     // i
      {win::VK_SPACE, false}, {win::VK_RETURN, false}, {win::VK_F1, false}, {win::VK_LEFT, false},
  };
  // Keys producing letters count as key-tip text, including the OEM keys carrying Turkish letters;
  // space, Enter, function and arrow keys do not.
  for (const TCase& c : cases) EXPECT_EQ(nbIsKeyTipTextChar(c.Key), c.Text) << c.Key;
}

TEST_F(BarLookups, MouseButtonsFollowTheSwappedSetting) {
  EXPECT_FALSE(nbIsLeftMouseButtonDown());
  Display.MouseDown(100, 100);
  EXPECT_TRUE(nbIsLeftMouseButtonDown());
  EXPECT_FALSE(nbIsRightMouseButtonDown());
  Display.MouseUp(100, 100);
  EXPECT_FALSE(nbIsLeftMouseButtonDown());
  // Swapped buttons: the physical right button is the logical left one.
  win::SwapMouseButton(true);
  Display.MouseDown(100, 100, win::VK_RBUTTON);
  EXPECT_TRUE(nbIsLeftMouseButtonDown());
  EXPECT_FALSE(nbIsRightMouseButtonDown());
  Display.MouseUp(100, 100, win::VK_RBUTTON);
  Display.MouseDown(100, 100, win::VK_LBUTTON);
  EXPECT_TRUE(nbIsRightMouseButtonDown());
  EXPECT_FALSE(nbIsLeftMouseButtonDown());
  Display.MouseUp(100, 100, win::VK_LBUTTON);
  // The setting is restored before the last check, with no button held.
  win::SwapMouseButton(false);
  EXPECT_FALSE(nbIsLeftMouseButtonDown() || nbIsRightMouseButtonDown());
}

TEST(nbBarUtils, AcceleratorPositions) {
  struct TCase {
    const char16_t* Caption;
    Boolean Strip;
    Integer Position;
    const char16_t* Result;
  } const cases[] = {
      {u"&Dosya", false, 2, u"&Dosya"},
      {u"&Dosya", true, 1, u"Dosya"},
      {u"Seri Port Se&ç..", false, 14, u"Seri Port Se&ç.."},
      {u"Seri Port Se&ç..", true, 13, u"Seri Port Seç.."},
      {u"A && B", false, 0, u"A && B"},
      {u"A && B", true, 0, u"A & B"},
      {u"&&&Yardım", true, 2, u"&Yardım"},
      {u"&A&B", true, 2, u"AB"},  // the last accelerator wins
      {u"Son&", false, 0, u"Son&"},
      {u"", true, 0, u""},
      {u"Kaydet", false, 0, u"Kaydet"},
  };
  // The result is the 1-based index of the accelerator character, in the caption as given when not
  // stripping and in the stripped caption otherwise: in "Seri Port Se&ç.." the '&' is at offset
  // 12, giving 14 unstripped and 13 stripped. "&&" is a literal ampersand, halved only when
  // stripping, and a trailing '&' marks nothing.
  for (const auto& c : cases) {
    String caption = c.Caption;
    EXPECT_EQ(nbProcessAccelChar(caption, c.Strip), c.Position) << String(c.Caption).size();
    EXPECT_EQ(caption, String(c.Result));
  }
  // This variant returns the stripped text directly instead of changing a variable.
  EXPECT_EQ(nbStripCaptionAccels(u"&Sistem Ayarları"), u"Sistem Ayarları");
}

TEST(nbBarUtils, ScalingRoundsHalvesToEvenUnlikeMulDiv) {
  // The expectations assume a 96-DPI screen, so scaling against base B computes Value * 96 / B.
  ASSERT_EQ(nbScreenPixelsPerInch(), 96);
  struct TCase {
    Integer Value, Base;
    Integer Scaled;  // halves to even
    Integer MulDivResult;  // halves away from zero
  } const cases[] = {
      {1, 64, 2, 2},          // 1.5
      {5, 192, 2, 3},         // 2.5
      {7, 192, 4, 4},         // 3.5
      {-5, 192, -2, -3},      // -2.5
      {-7, 192, -4, -4},      // -3.5
      {1, 192, 0, 1},         // 0.5
      {-1, 192, 0, -1},       // -0.5
      {100, 96, 100, 100},
      {10, 72, 13, 13},       // 13.33
      {1 << 30, 64, 1610612736, 1610612736},
      {1073741823, 128, 805306367, 805306367},  // 805306367.25
      {2147483647, 192, 1073741824, 1073741824},  // 1073741823.5
  };
  // The two roundings differ only at exact halves: 5 * 96 / 192 = 2.5 gives 2 here but 3 through
  // MulDiv; 10 * 96 / 72 = 13.33 rounds the same in both. In the last row 2147483647 * 96 needs
  // more than 32 bits, yet the result is still 1073741824.
  for (const auto& c : cases) {
    EXPECT_EQ(nbScaleByScreenDpi(c.Value, c.Base), c.Scaled) << c.Value << "/" << c.Base;
    EXPECT_EQ(MulDiv(c.Value, 96, c.Base), c.MulDivResult) << c.Value << "/" << c.Base;
  }
  // With no base given the value comes back as 11, so the default base acts as 96 here.
  EXPECT_EQ(nbScaleByScreenDpi(11), 11);
  // A zero base is a clear error, not a crash.
  EXPECT_THROW(nbScaleByScreenDpi(5, 0), EDivByZero);
}

TEST(nbBarUtils, SmallValueHelpers) {
  // Pairs of (level set, largest level): the answer is the index of the highest set bit, so 7
  // gives 2 and 8 gives 3; an empty set gives 255.
  const std::pair<Byte, Byte> levels[] = {{0, 255}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {15, 3}};
  for (const auto& [set, level] : levels) EXPECT_EQ(nbGetLargestViewLevel(set), level) << int(set);
  // The width is only ever raised: 5 becomes 9, and a smaller minimum of 3 leaves 9.
  Integer width = 5;
  nbEnsureMinWidth(width, 9);
  EXPECT_EQ(width, 9);
  nbEnsureMinWidth(width, 3);
  EXPECT_EQ(width, 9);
  // Down and double-click messages, client and non-client, for the left, right and middle buttons
  // count as mouse-down.
  const win::UINT downs[] = {win::WM_NCLBUTTONDOWN, win::WM_NCLBUTTONDBLCLK, win::WM_NCRBUTTONDOWN,
                             win::WM_NCRBUTTONDBLCLK, win::WM_NCMBUTTONDOWN, win::WM_NCMBUTTONDBLCLK,
                             win::WM_LBUTTONDOWN,     win::WM_LBUTTONDBLCLK,  win::WM_RBUTTONDOWN,
                             win::WM_RBUTTONDBLCLK,   win::WM_MBUTTONDOWN,    win::WM_MBUTTONDBLCLK};
  for (win::UINT m : downs) EXPECT_TRUE(nbIsMouseDownMessage(m)) << m;
  // Button-up, move, X-button and key messages are not mouse-down.
  for (win::UINT m : {win::WM_LBUTTONUP, win::WM_MOUSEMOVE, win::WM_NCLBUTTONUP, win::WM_XBUTTONDOWN, win::WM_KEYDOWN})
    EXPECT_FALSE(nbIsMouseDownMessage(m)) << m;
}

TEST(nbBarUtils, LiveBarWindowsAndTheActiveOne) {
  auto* a = reinterpret_cast<TCustomnbBarControl*>(uintptr_t(0x1000));
  auto* b = reinterpret_cast<TCustomnbBarControl*>(uintptr_t(0x2000));
  EXPECT_FALSE(nbIsBarControlAlive(a));
  EXPECT_FALSE(nbIsBarControlAlive(nullptr));
  // The two addresses have no objects behind them; the calls in this test only register, compare
  // and remove them.
  nbAddLiveBarControl(a);
  nbAddLiveBarControl(b);
  nbSetActiveBarControl(b);
  EXPECT_TRUE(nbIsBarControlAlive(a));
  EXPECT_EQ(nbGetActiveBarControl(), b);
  nbRemoveLiveBarControl(b);
  EXPECT_FALSE(nbIsBarControlAlive(b));
  // Removing the active window from the live set also clears the active mark.
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);  // a destroyed window is not the active one
  nbRemoveLiveBarControl(a);
  EXPECT_FALSE(nbIsBarControlAlive(a));
}

TEST(nbBarUtils, ObjectLinksAndFreeing) {
  TObject* object = New<TObject>();
  // The link follows the object until vlClearObjectLinks detaches it; after that it answers nil,
  // although the link itself still exists.
  TvlObjectLink* link = vlAddObjectLink(object);
  EXPECT_EQ(nbGetObjectOfLink(link), object);
  EXPECT_EQ(nbGetObjectOfLink(nullptr), nullptr);
  // The classes that clear their links do so when they go.
  vlClearObjectLinks(object);
  EXPECT_EQ(nbGetObjectOfLink(link), nullptr);
  // nbFreeAndNil frees the object and nils the variable.
  nbFreeAndNil(object);
  EXPECT_EQ(object, nullptr);
  // Releasing nils the link variable, so the second release is called with nil.
  nbReleaseObjectLink(link);
  EXPECT_EQ(link, nullptr);
  nbReleaseObjectLink(link);
}

// A helper with a fixed screen rectangle.
class TRectHelper : public TvlAccessibilityHelper {
  CL_CLASS(TRectHelper, TvlAccessibilityHelper)
 public:
  // The rectangle returned for every part index; the test sets it before the search.
  TRect Bounds;
  TRect GetScreenRect(Integer) override { return Bounds; }
};

CL_IMPLEMENT_CLASS(TRectHelper)

TEST(nbBarUtils, DirectionalSearch) {
  // A row of three items and one below the middle one.
  const TRect rects[] = {{0, 0, 20, 10}, {30, 0, 50, 10}, {60, 0, 80, 10}, {30, 20, 50, 30}, {65, 20, 85, 30}};
  // keep holds an interface reference to each helper for the whole test; the TList stores plain
  // pointers only.
  std::vector<TInterfacePtr<IvlAccessibilityHelper>> keep;
  TList* list = New<TList>();
  std::vector<TRectHelper*> h;
  for (const TRect& r : rects) {
    TRectHelper* helper = New<TRectHelper>(nullptr);
    helper->Bounds = r;
    keep.emplace_back(helper);
    h.push_back(helper);
    list->Add(helper);
  }
  EXPECT_EQ(nbFindObjectInDirection(h[1], list, ndRight, false), h[2]);
  EXPECT_EQ(nbFindObjectInDirection(h[1], list, ndLeft, false), h[0]);
  EXPECT_EQ(nbFindObjectInDirection(h[1], list, ndDown, false), h[3]);  // nearer in line than h[4]
  EXPECT_EQ(nbFindObjectInDirection(h[3], list, ndUp, false), h[1]);
  // Nothing lies above the top row.
  EXPECT_EQ(nbFindObjectInDirection(h[0], list, ndUp, false), nullptr);
  // Left from the leftmost: nothing, or with wrapping the rightmost (the
  // one whose right edge is furthest right).
  EXPECT_EQ(nbFindObjectInDirection(h[0], list, ndLeft, false), nullptr);
  EXPECT_EQ(nbFindObjectInDirection(h[0], list, ndLeft, true), h[4]);
  // Right from the rightmost item of the top row wraps to h[0], whose left edge 0 is furthest
  // left.
  EXPECT_EQ(nbFindObjectInDirection(h[2], list, ndRight, true), h[0]);
  // Up and down do not wrap; the order directions give nothing.
  EXPECT_EQ(nbFindObjectInDirection(h[0], list, ndUp, true), nullptr);
  EXPECT_EQ(nbFindObjectInDirection(h[1], list, ndNext, true), nullptr);
  // Freeing the TList leaves its items; the helpers stay referenced through keep.
  Free(list);
}

TEST(nbBarUtils, GlyphDrawModes) {
  // The modes below are written for displays with more than 8 bits per pixel; the assertion stops
  // the test on any other display.
  ASSERT_GT(nbDisplayBitsPerPixel(), 8);
  struct TCase {
    Boolean Enabled, Grayscale, Effects, Selected, Down, Pressed, Shadows, Faded;
    TvlImageDrawMode Mode;
  } const cases[] = {
      {false, true, true, true, false, false, true, false, idmDisabled},
      {false, false, false, false, false, false, false, true, idmFaded},
      {true, true, true, false, false, false, false, true, idmGrayScale},
      {true, false, false, false, false, false, true, false, idmNormal},
      {true, false, true, false, false, false, true, false, idmDingy},
      {true, false, true, false, true, false, true, false, idmNormal},
      {true, false, true, true, false, false, true, false, idmShadowed},
      {true, false, true, true, false, true, true, false, idmNormal},
      {true, false, true, true, false, false, false, false, idmNormal},
  };
  // A disabled glyph draws disabled, or faded when Faded is set; an enabled grayscale one draws
  // grayscale; with effects, an idle glyph is dingy, a selected one is shadowed when shadows are
  // on, and a down or pressed one is normal.
  for (const auto& c : cases)
    EXPECT_EQ(nbGetGlyphDrawMode(c.Enabled, c.Grayscale, c.Effects, c.Selected, c.Down, c.Pressed, c.Shadows, c.Faded),
              c.Mode)
        << int(&c - cases);
  // With the global dingy switch off, the idle case of row five draws normal; the switch is set
  // back to true afterwards.
  nbDingyGlyphs() = false;
  EXPECT_EQ(nbGetGlyphDrawMode(true, false, true, false, false, false, true, false), idmNormal);
  nbDingyGlyphs() = true;
}

TEST(nbBarUtils, AnAlphaGlyphIgnoresTheTransparentColour) {
  // Glyphs entirely of the transparent colour (red): the one without alpha
  // leaves the background, the one with alpha is drawn.
  for (const Boolean alpha : {false, true}) {
    TBitmap* glyph = New<TBitmap>();
    // pf32bit carries an alpha channel and pf24bit none; both glyphs are filled entirely with the
    // transparent colour.
    glyph->SetPixelFormat(alpha ? pf32bit : pf24bit);
    glyph->SetSize(4, 4);
    for (Integer y = 0; y < 4; ++y) {
      if (alpha) {
        auto* row = static_cast<uint32_t*>(glyph->ScanLine(y));
        for (Integer x = 0; x < 4; ++x) row[x] = 0xFFFF0000;  // opaque red, premultiplied
      } else {
        auto* row = static_cast<Byte*>(glyph->ScanLine(y));
        for (Integer x = 0; x < 4; ++x) {
          // 24-bit rows are stored blue, green, red, so byte 2 at 255 with the others 0 is pure
          // red.
          row[x * 3] = 0;
          row[x * 3 + 1] = 0;
          row[x * 3 + 2] = 255;
        }
      }
    }
    // Modified tells the bitmap its pixels changed after the direct scan-line writes.
    glyph->Modified();
    TTestPicture picture(8, 8, clWhite);
    const TRect r{2, 2, 6, 6};
    nbDrawTransparentGlyph(picture.DC(), nullptr, r, r, glyph, nullptr, -1, clRed, true, false, false, false, false,
                           false, false, false, false, false);
    EXPECT_EQ(picture.Pixel(3, 3), alpha ? 0xFF0000u : 0xFFFFFFu) << (alpha ? "alpha" : "no alpha");
    Free(glyph);
  }
}

TEST(nbBarUtils, TheCheckerBrushFollowsTheSystemColours) {
  auto check = [](uint32_t AFace, uint32_t AHighlight) {
    TTestPicture picture(8, 8);
    const TRect r{0, 0, 8, 8};
    // The brush pattern alternates per pixel: button face where x and y share parity, highlight
    // elsewhere.
    win::FillRect(picture.DC(), &r, nbCheckerBrush());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(picture.Pixel(x, y), (x % 2 == y % 2) ? AFace : AHighlight) << x << "," << y;
  };
  ASSERT_NE(nbCheckerBrush(), nullptr);
  check(TTestPicture::RGBOf(clBtnFace), TTestPicture::RGBOf(clBtnHighlight));
  const int indexes[] = {win::COLOR_BTNFACE, win::COLOR_BTNHIGHLIGHT};
  const win::COLORREF saved[] = {win::GetSysColor(indexes[0]), win::GetSysColor(indexes[1])};
  const win::COLORREF changed[] = {win::RGB(0x20, 0x40, 0x60), win::RGB(0xF0, 0xE0, 0xD0)};
  win::SetSysColors(2, indexes, changed);
  // nbCreateCheckerBrush rebuilds the brush from the current system colours, so it is called after
  // each change before checking.
  nbCreateCheckerBrush();
  check(0x204060, 0xF0E0D0);
  // The saved colours are restored and the brush rebuilt from them.
  win::SetSysColors(2, indexes, saved);
  nbCreateCheckerBrush();
  check(TTestPicture::RGBOf(clBtnFace), TTestPicture::RGBOf(clBtnHighlight));
}

TEST(nbBarUtils, TheDottedFocusFrameSetsPixelsByParity) {
  TTestPicture picture(12, 9, clWhite);
  const TRect r{1, 2, 10, 8};
  nbDrawDottedFocusRect(picture.DC(), r);
  const uint32_t text = TTestPicture::RGBOf(clBtnText);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) {
      // The border is the one-pixel outline of r with right and bottom exclusive, meaning columns
      // 1 and 9 and rows 2 and 7; only the pixels of it with even x + y take the text colour, so
      // (2,2) is drawn and (1,2) stays white.
      const bool border = (x >= 1 && x < 10 && (y == 2 || y == 7)) || (y >= 2 && y < 8 && (x == 1 || x == 9));
      EXPECT_EQ(picture.Pixel(x, y), border && (x + y) % 2 == 0 ? text : 0xFFFFFFu) << x << "," << y;
    }
}

TEST(nbBarUtils, TiledBackgroundsAlignToTheSourceRectangle) {
  // A 3 x 2 tile of six colours.
  TBitmap* tile = New<TBitmap>();
  tile->SetPixelFormat(pf32bit);
  tile->SetSize(3, 2);
  const uint32_t colours[2][3] = {{0x101010, 0x202020, 0x303030}, {0x404040, 0x505050, 0x606060}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) static_cast<uint32_t*>(tile->ScanLine(y))[x] = colours[y][x];
  tile->Modified();
  TTestPicture picture(20, 16, clWhite);
  // A clip set before stays after.
  const win::HRGN before = win::CreateRectRgn(0, 0, 19, 16);
  win::SelectClipRgn(picture.DC(), before);
  // dest is 9 x 7 at (5,4); source picks which part of the endlessly repeated tile lands there, so
  // dest pixel (5,4) maps to source (4,1) and tile pixel (4 % 3, 1 % 2) = (1,1), which is
  // 0x505050.
  const TRect dest{5, 4, 14, 11}, source{4, 1, 13, 8};
  nbFillRectBackground(picture.DC(), dest, source, nullptr, clRed, tile);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= dest.Left && x < dest.Right && y >= dest.Top && y < dest.Bottom;
      const int sx = x - dest.Left + source.Left, sy = y - dest.Top + source.Top;
      EXPECT_EQ(picture.Pixel(x, y), inside ? colours[sy % 2][sx % 3] : 0xFFFFFFu) << x << "," << y;
    }
  // Column 19 lies outside the region selected before the fill, so this black fill must not show;
  // the earlier clip is still in force.
  const TRect outside{19, 0, 20, 16};
  win::FillRect(picture.DC(), &outside, static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH)));
  EXPECT_EQ(picture.Pixel(19, 0), 0xFFFFFFu);
  win::SelectClipRgn(picture.DC(), nullptr);
  win::DeleteObject(before);
  // Without a bitmap the brush, else the colour.
  TBitmap* empty = New<TBitmap>();
  // A bitmap with no pixels counts as none; with no brush either, the colour fills in red.
  nbFillRectBackground(picture.DC(), TRect{0, 0, 2, 2}, TRect{0, 0, 2, 2}, nullptr, clRed, empty);
  EXPECT_EQ(picture.Pixel(1, 1), 0xFF0000u);
  // A given brush takes precedence over the colour, so the fill is black.
  nbFillRectBackground(picture.DC(), TRect{0, 0, 2, 2}, TRect{0, 0, 2, 2},
                       static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH)), clRed, nullptr);
  EXPECT_EQ(picture.Pixel(1, 1), 0u);
  // An empty source rectangle draws nothing.
  picture.Fill(clWhite);
  nbFillRectByBitmap(picture.DC(), dest, TRect{4, 1, 4, 8}, tile);
  EXPECT_EQ(picture.Pixel(6, 6), 0xFFFFFFu);
  Free(empty);
  Free(tile);
}

TEST(nbBarUtils, ArrowSizesInARectangle) {
  struct TCase {
    TRect R;
    Integer Orientation, Size;
  } const cases[] = {
      {{0, 0, 18, 10}, 1, 4}, {{0, 0, 19, 10}, 1, 6}, {{0, 0, 12, 10}, 1, 3}, {{0, 0, 4, 10}, 1, 3},
      {{0, 0, 10, 16}, 0, 4}, {{0, 0, 10, 17}, 0, 6}, {{0, 0, 10, 6}, 0, 3}, {{0, 0, 10, 19}, 0, 7},
  };
  // The rows vary the width for orientation 1 and the height for orientation 0; a side of 4 or 6
  // still gives a size of 3.
  for (const auto& c : cases) EXPECT_EQ(nbArrowSizeInRect(c.R, c.Orientation), c.Size) << int(&c - cases);
}

TEST(nbBarUtils, OnlyADisabledRaisedArrowHasHighlightLines) {
  const uint32_t highlight = TTestPicture::RGBOf(clBtnHighlight);
  for (const Boolean flat : {false, true})
    for (const Boolean enabled : {false, true}) {
      TTestPicture picture(20, 20, clBlack);
      // Drawn on black so that any highlight pixel stands out; only flat and enabled vary between
      // the four drawings.
      nbDrawArrow(picture.DC(), TRect{0, 0, 20, 20}, true, nbArrowDefaultColor, enabled, false, flat, 5);
      int lit = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) lit += picture.Pixel(x, y) == highlight;
      EXPECT_EQ(lit > 0, !enabled && !flat) << "flat " << flat << " enabled " << enabled;
    }
}

}  // namespace

namespace {

TEST(nbBarUtils, StoringAndVisibilityValues) {
  // INI sections nest with a dot and registry keys with a backslash.
  EXPECT_EQ(nbGetSectionDelimiter(skIni), u".");
  EXPECT_EQ(nbGetSectionDelimiter(skReg), u"\\");
  EXPECT_EQ(nbVisibleToItemVisible(true), ivAlways);
  EXPECT_EQ(nbVisibleToItemVisible(false), ivNever);
  TStringList* names = New<TStringList>();
  nbGetEnumNames(TypeInfoOf(static_cast<TnbBarItemVisible*>(nullptr)), names);
  // Names come in the order the enumeration declares them.
  EXPECT_EQ(names->CommaText(), u"ivNever,ivInCustomizing,ivAlways");
  names->Clear();
  nbGetEnumNames(TypeInfoOf(static_cast<TFontStyles*>(nullptr)), names);
  EXPECT_EQ(names->CommaText(), u"fsBold,fsItalic,fsUnderline,fsStrikeOut");
  // The set routine: a set's element names; an enumeration or nil adds nothing.
  struct Case {
    PTypeInfo Type;
    const Char* Names;
  };
  for (const Case& c : {Case{TypeInfoOf(static_cast<TFontStyles*>(nullptr)), u"fsBold,fsItalic,fsUnderline,fsStrikeOut"},
                        Case{TypeInfoOf(static_cast<TnbBarItemVisible*>(nullptr)), u""}, Case{nullptr, u""}}) {
    names->Clear();
    nbGetSetElementNames(c.Type, names);
    EXPECT_EQ(names->CommaText(), c.Names);
  }
  Free(names);
}

// Counts the changes of a bitmap.
class TChangeCounter : public TObject {
  CL_CLASS(TChangeCounter, TObject)
 public:
  // Counts every notification it receives, starting from zero.
  Integer Changes{};
  // Matches TNotifyEvent's signature so it can be bound to the bitmap's change event.
  void Changed(TObject*) { ++Changes; }
};

CL_IMPLEMENT_CLASS(TChangeCounter)

TEST(nbBarUtils, ANotifyingBitmapTellsItsChanges) {
  TChangeCounter* counter = New<TChangeCounter>();
  // The bitmap is created with the handler already bound; it starts empty.
  TBitmap* bitmap = nbCreateNotifyingBitmap(TNotifyEvent(counter, &TChangeCounter::Changed));
  EXPECT_TRUE(bitmap->Empty());
  bitmap->SetSize(4, 4);
  // Only a positive count is required, not an exact number of notifications per SetSize.
  EXPECT_GT(counter->Changes, 0);
  // The bitmap is freed first, while the object its handler points to still exists.
  Free(bitmap);
  Free(counter);
}

}  // namespace
