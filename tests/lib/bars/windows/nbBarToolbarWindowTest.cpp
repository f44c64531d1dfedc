// The toolbar window on the headless screen with the manager's real docks:
// the program's menu bar, dragging with the injected mouse (driven from
// inside the modal moving loop by timed steps), the double click that
// floats and docks, the bar focus given back, popup placement, alpha, the
// window messages, and the window or its form freed from its own handlers.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using toolbartest::TTestButton;

// The steps a test runs inside the moving loop, one per thread timer tick;
// each tick advances the manual clock by 10 ms, so that timers due earlier
// (the docking delay) come first.
std::deque<std::function<void()>>& Steps() {
  static std::deque<std::function<void()>> steps;
  return steps;
}

void RunStep(win::HWND, win::UINT, win::UINT_PTR AId, win::DWORD) {
  win::KillTimer(nullptr, AId);
  if (Steps().empty()) return;
  std::function<void()> step = Steps().front();
  Steps().pop_front();
  step();
  if (!Steps().empty()) {
    win::SetTimer(nullptr, 0, 10, &RunStep);
    win::AdvanceManualClock(10);
  }
}

// A toolbar window that starts the steps when its moving starts.
class TSteppedToolbar : public TnbBarControl {
  CL_CLASS(TSteppedToolbar, TnbBarControl)
 public:
  void MovingChanged(Boolean AMoving) override {
    inherited::MovingChanged(AMoving);
    if (AMoving && !Steps().empty()) {
      win::SetTimer(nullptr, 0, 10, &RunStep);
      win::AdvanceManualClock(10);
    }
  }
};

class TSteppedBar : public TnbBar {
  CL_CLASS(TSteppedBar, TnbBar)
 public:
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<TSteppedToolbar>(); }
};

// A toolbar window that counts how often it takes its drawing constants.
class TCountingToolbar : public TnbBarControl {
  CL_CLASS(TCountingToolbar, TnbBarControl)
 public:
  static int& Count() {
    static int count = 0;
    return count;
  }
  void CalcDrawingConsts() override {
    ++Count();
    inherited::CalcDrawingConsts();
  }
};

class TCountingBar : public TnbBar {
  CL_CLASS(TCountingBar, TnbBar)
 public:
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<TCountingToolbar>(); }
};

// A toolbar window whose grip covers its first 10 client columns.
class TGripToolbar : public TnbBarControl {
  CL_CLASS(TGripToolbar, TnbBarControl)
 public:
  TRect GetGripRect() override { return TRect{0, 0, 10, 100}; }
};

class TGripBar : public TnbBar {
  CL_CLASS(TGripBar, TnbBar)
 public:
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<TGripToolbar>(); }
};

// A popup toolbar of a fixed size.
class TSizedPopup : public TnbBarControl {
  CL_CLASS(TSizedPopup, TnbBarControl)
 public:
  TPoint GetPopupSize() override { return TPoint{120, 80}; }
};

class TFreer : public TObject {
  CL_CLASS(TFreer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    TComponent* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Docking(TnbBar*, TnbBarDockingStyle, TnbDockControl*, Boolean&) { Drop(); }
};

class ToolbarWindowTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Steps().clear();
    Manager->SetHideFloatingBarsWhenInactive(false);
  }
  void TearDown() override {
    Steps().clear();
    ToolbarFixture::TearDown();
  }
  // A bar whose window runs the steps: 30, 30, a group, 30 (the group's
  // separator, x 60 to 66 when docked at the top, is empty: it drags).
  TnbBar* NewSteppedBar() {
    auto* bar = New<TSteppedBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetCaption(u"Stepped");
    for (const TTestButton& b : {TTestButton{30, 22}, TTestButton{30, 22}, TTestButton{30, 22, true}}) AddButton(bar, b);
    return bar;
  }
  void Then(std::function<void()> AStep) { Steps().push_back(std::move(AStep)); }
  static TPoint ScreenOf(TControl* AControl, Integer X, Integer Y) { return AControl->ClientToScreen(TPoint{X, Y}); }
  // Presses on the drag area of a docked stepped bar; the steps run inside.
  void DragFrom(TnbBarControl* AControl, Integer X = 62, Integer Y = 10) {
    const TPoint p = ScreenOf(AControl, X, Y);
    Display.MouseMove(p.X, p.Y);
    Pump();
    Display.MouseDown(p.X, p.Y);
    Pump();
  }
  TnbDockControl* Dock(TnbBarDockingStyle ASide) { return Manager->BuiltInDockControl(ASide); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TSteppedToolbar)
CL_IMPLEMENT_CLASS(TSteppedBar)
CL_IMPLEMENT_CLASS(TSizedPopup)
CL_IMPLEMENT_CLASS(TCountingToolbar)
CL_IMPLEMENT_CLASS(TCountingBar)
CL_IMPLEMENT_CLASS(TGripToolbar)
CL_IMPLEMENT_CLASS(TGripBar)
CL_IMPLEMENT_CLASS(TFreer)

TEST_F(ToolbarWindowTest, TheMenuBarShowsInTheTopDockWithItsTwoSubItems) {
  // The items measured by their controls, as the program's are.
  nbSetToolbarItemMeasure(nullptr);
  TnbBar* bar = Manager->Bars()->Add();
  bar->SetAllowClose(false);
  bar->SetAllowCustomizing(false);
  bar->SetAllowQuickCustomizing(false);
  bar->SetIsMainMenu(true);
  bar->SetOneOnRow(true);
  bar->SetNotDocking(TnbBarDockingStyles{dsNone});
  bar->SetSizeGrip(false);
  for (const char16_t* caption : {u"&Sistem Ayarları", u"&Yardım"}) {
    auto* item = New<TnbBarSubItem>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    item->SetCaption(caption);
    bar->ItemLinks()->Add(item);
  }
  TnbBarControl* c = Show(bar, dsTop);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Parent(), Dock(dsTop));
  EXPECT_TRUE(c->IsShowing());
  EXPECT_EQ(c->Width(), Dock(dsTop)->ClientWidth());
  EXPECT_EQ(Dock(dsTop)->Height(), c->Height());
  const TRect first = bar->ItemLinks()->Items(0)->ItemRect();
  const TRect second = bar->ItemLinks()->Items(1)->ItemRect();
  EXPECT_EQ(first.Left, 0);
  EXPECT_EQ(second.Left, first.Right);
  ASSERT_NE(bar->ItemLinks()->Items(0)->Control(), nullptr);
  EXPECT_EQ(first.Width(), bar->ItemLinks()->Items(0)->Control()->GetWidth());
  EXPECT_GT(second.Width(), 0);
  // measured with the bar font's text size, though laid out before the
  // window had a handle
  EXPECT_EQ(first.Height(), c->TextSize());
  EXPECT_GT(first.Height(), 10);
  EXPECT_EQ(first.Top, second.Top);
  // It never floats: its double click does nothing.
  const TPoint empty = ScreenOf(c, c->ClientWidth() - 40, 5);
  Display.DoubleClick(empty.X, empty.Y);
  Pump();
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->Control(), c);
}

TEST_F(ToolbarWindowTest, ADraggedToolbarFloatsAndDocksWhereTheMouseRests) {
  struct Case {
    const char* Name;
    bool HoldCtrl;
    bool Escape;
    bool LoseCapture;
    TnbBarDockingStyle End;
  };
  const Case cases[] = {
      {"rests over the left dock", false, false, false, dsLeft},
      {"Ctrl keeps it floating", true, false, false, dsNone},
      {"Escape stops it where it is", false, true, false, dsNone},
      {"capture lost", false, false, true, dsNone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = NewSteppedBar();
    Show(bar, dsTop);
    std::vector<TnbBarDockingStyle> seen;
    const TPoint middle = ScreenOf(Form, 200, 200);
    const TPoint overLeftDock = ScreenOf(Form, 5, 200);
    Then([&] { Display.MouseMove(middle.X, middle.Y); });
    Then([&] { seen.push_back(bar->DockingStyle()); });
    if (k.HoldCtrl) Then([&] { Display.KeyDown(win::VK_CONTROL); });
    if (k.Escape) Then([&] { Display.KeyDown(win::VK_ESCAPE); });
    if (k.LoseCapture) Then([&] { win::ReleaseCapture(); });
    Then([&] { Display.MouseMove(overLeftDock.X, overLeftDock.Y); });
    Then([&] { win::AdvanceManualClock(win::DWORD(Manager->WaitForDockingTime()) + 50); });
    Then([&] { seen.push_back(bar->DockingStyle()); });
    Then([&] { Display.MouseUp(overLeftDock.X, overLeftDock.Y); });
    DragFrom(bar->Control());
    Pump();
    if (k.HoldCtrl) Display.KeyUp(win::VK_CONTROL);
    if (k.Escape) Display.KeyUp(win::VK_ESCAPE);
    Display.MouseUp(overLeftDock.X, overLeftDock.Y);
    Pump();
    Steps().clear();
    ASSERT_FALSE(Manager->Bars()->IsMoving());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), dsNone);
    EXPECT_EQ(bar->DockingStyle(), k.End);
    TnbBarControl* c = bar->Control();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsShowing());
    EXPECT_FALSE(c->Moving());
    if (k.End == dsLeft)
      EXPECT_EQ(c->Parent(), Dock(dsLeft));
    else {
      // Floating where the drag left it, its place stored in the bar.
      EXPECT_EQ(c->Parent(), nullptr);
      EXPECT_EQ(bar->FloatLeft(), c->Left());
      EXPECT_EQ(bar->FloatTop(), c->Top());
    }
    Free(bar);
    Pump();
  }
}

// A wide docked bar grabbed near either end floats narrower: the floating
// window stays under the cursor, at the same share of its width.
TEST_F(ToolbarWindowTest, AFloatedBarStaysUnderTheCursorWhereItWasGrabbed) {
  struct Case {
    const char* Name;
    Integer GrabX;  // client X in the docked bar: the group's gap
  };
  for (const Case& k : {Case{"grabbed near the right end", 218}, Case{"grabbed near the left end", 32}}) {
    SCOPED_TRACE(k.Name);
    auto* bar = New<TSteppedBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetCaption(u"Wide");
    for (int i = 0; i < 8; ++i) AddButton(bar, TTestButton{30, 22, i == 1 || i == 7});
    bar->SetFloatClientWidth(60);
    TnbBarControl* c = Show(bar, dsTop);
    const Integer dockedWidth = c->Width();
    const Integer dockedLeft = c->Parent()->ClientToScreen(TPoint{c->Left(), c->Top()}).X;
    const TPoint grab = ScreenOf(c, k.GrabX, 10);
    const TPoint origin = c->ClientToScreen(TPoint{0, 0});
    TPoint dockedOffset{-1, -1};
    TRect floating{};
    const TPoint middle = ScreenOf(Form, 300, 250);
    Then([&] {
      // Still docked: the offset is the moving's own.
      dockedOffset = c->GetDragOffset(dsTop);
      Display.MouseMove(middle.X, middle.Y);
    });
    Then([&] { floating = bar->Control()->BoundsRect(); });
    Then([&] { Display.MouseUp(middle.X, middle.Y); });
    Display.MouseMove(grab.X, grab.Y);
    Pump();
    Display.MouseDown(grab.X, grab.Y);
    Pump();
    Display.MouseUp(middle.X, middle.Y);
    Pump();
    Steps().clear();
    EXPECT_EQ(dockedOffset, (TPoint{grab.X - origin.X, 0}));
    ASSERT_EQ(bar->DockingStyle(), dsNone);
    EXPECT_LT(floating.Width(), dockedWidth);
    EXPECT_TRUE(middle.X >= floating.Left && middle.X < floating.Right && middle.Y >= floating.Top &&
                middle.Y < floating.Bottom);
    // The same share of the width, to a pixel.
    EXPECT_NEAR(middle.X - floating.Left, Double(grab.X - dockedLeft) * floating.Width() / dockedWidth, 1.0);
    Free(bar);
    Pump();
  }
}

TEST_F(ToolbarWindowTest, WMQuitEndsADragAndIsPostedAgain) {
  TnbBar* bar = NewSteppedBar();
  TnbBarControl* c = Show(bar, dsTop);
  const TPoint at = ScreenOf(c, 62, 10);
  Display.MouseMove(at.X, at.Y);
  Pump();
  const TPoint middle = ScreenOf(Form, 200, 200);
  Then([&] { Display.MouseMove(middle.X, middle.Y); });
  Then([] { win::PostQuitMessage(7); });
  // Pressed straight through the window procedure: the quit message must
  // not reach the application's own loop afterwards.
  win::SendMessageW(c->Handle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(at.X, at.Y));
  win::SendMessageW(c->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(62, 10));
  win::MSG quit{};
  ASSERT_TRUE(win::PeekMessageW(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
  EXPECT_FALSE(Manager->Bars()->IsMoving());
  EXPECT_EQ(win::GetCapture(), nullptr);
  // The bar floats where the drag left it, shown.
  EXPECT_EQ(bar->DockingStyle(), dsNone);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_TRUE(bar->Control()->IsShowing());
  EXPECT_FALSE(bar->Control()->Moving());
  Display.MouseUp(middle.X, middle.Y);
  Pump();
}

TEST_F(ToolbarWindowTest, ADoubleClickFloatsADockedBarAndDocksItBack) {
  struct Case {
    const char* Name;
    TnbBarDockingStyle Start;
    bool NeverDocked;
    bool Refused;
    TnbBarDockingStyle End;
  };
  const Case cases[] = {
      {"docked at the left floats", dsLeft, false, false, dsNone},
      {"floating docks back to its last side", dsNone, false, false, dsBottom},
      {"never docked goes to the top", dsNone, true, false, dsTop},
      {"OnDocking refuses", dsTop, false, true, dsTop},
  };
  struct TRefuse : TObject {
    void Docking(TnbBar*, TnbBarDockingStyle, TnbDockControl*, Boolean& Can) { Can = false; }
  } refuse;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = NewToolbar({{30, 22}, {30, 22}, {30, 22, true}});
    if (k.NeverDocked)
      bar->SetDockedDockingStyle(dsNone);
    else {
      Show(bar, dsBottom);
      bar->SetVisible(false);
    }
    if (k.Refused)
      Manager->OnDocking = TnbBarCanDockingEvent(&refuse, &TRefuse::Docking);
    TnbBarControl* c = Show(bar, k.Start);
    // The empty area: the group's gap docked, past the item when floating
    // (one item a row at the floating minimum width).
    const TPoint at = k.Start == dsNone ? ScreenOf(c, 45, 5) : k.Start == dsLeft ? ScreenOf(c, 5, 62) : ScreenOf(c, 62, 5);
    Display.MouseMove(at.X, at.Y);
    Pump();
    Display.DoubleClick(at.X, at.Y);
    Pump();
    EXPECT_EQ(bar->DockingStyle(), k.End);
    ASSERT_NE(bar->Control(), nullptr);
    EXPECT_TRUE(bar->Control()->IsShowing());
    if (k.NeverDocked) EXPECT_TRUE(bar->OneOnRow());
    Manager->OnDocking = nullptr;
    Free(bar);
    Pump();
  }
}

TEST_F(ToolbarWindowTest, TheFocusedWindowGetsTheFocusBackWhenTheBarLetsGo) {
  auto* edit = New<TEdit>(static_cast<TComponent*>(Form));
  edit->SetBounds(10, 200, 100, 22);
  edit->SetParent(Form);
  TnbBarControl* a = Show(NewToolbar({{30, 22}}), dsTop);
  TnbBarControl* b = Show(NewToolbar({{30, 22}}), dsBottom);
  Pump();
  edit->SetFocus();
  ASSERT_EQ(win::GetFocus(), edit->Handle());
  a->BarGetFocus();
  EXPECT_TRUE(a->HasBarFocus());
  EXPECT_EQ(TnbBarControl::GetFocusedBarControl(Manager), a);
  // The Windows focus never goes to a bar window.
  win::SetFocus(a->Handle());
  EXPECT_NE(win::GetFocus(), a->Handle());
  // A second bar takes the bar focus and gives it back to the first.
  b->BarGetFocus();
  EXPECT_EQ(TnbBarControl::GetFocusedBarControl(Manager), b);
  win::SendMessageW(b->Handle(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  EXPECT_TRUE(b->ClosedByEscape());
  EXPECT_EQ(TnbBarControl::GetFocusedBarControl(Manager), a);
  win::SetFocus(Form->Handle());
  // Escape closes the chain, and the edit has its focus back.
  win::SendMessageW(a->Handle(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  EXPECT_EQ(TnbBarControl::GetFocusedBarControl(Manager), nullptr);
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(win::GetFocus(), edit->Handle());
  // A bar freed while it has the focus leaves no focused window behind.
  b->BarGetFocus();
  Free(b->Bar());
  EXPECT_EQ(TnbBarControl::GetFocusedBarControl(Manager), nullptr);
}

// Pressing and releasing the mouse on a toolbar's item, or Enter on its
// selection, clicks it; the bar lets go afterwards and the edit has its
// focus back. A disabled item is not clicked.
TEST_F(ToolbarWindowTest, AnItemIsClickedByTheMouseOrByEnter) {
  auto* edit = New<TEdit>(static_cast<TComponent*>(Form));
  edit->SetBounds(10, 200, 100, 22);
  edit->SetParent(Form);
  TnbBar* bar = NewToolbar({{30, 22}, {30, 22}, {30, 22}});
  TnbBarControl* c = Show(bar, dsTop);
  std::vector<std::string> clicks;
  struct TClicks : TObject {
    std::vector<std::string>* Log;
    void Click(TObject* Sender) { Log->push_back(std::to_string(static_cast<TnbBarItem*>(Sender)->Tag())); }
  } recorder;
  recorder.Log = &clicks;
  for (Integer i = 0; i < 3; ++i) {
    TnbBarItem* item = bar->ItemLinks()->Items(i)->Item();
    item->SetTag(i);
    item->OnClick = TNotifyEvent(&recorder, &TClicks::Click);
  }
  bar->ItemLinks()->Items(1)->Item()->SetEnabled(false);
  Pump();
  struct Case {
    const char* Name;
    std::function<void()> Act;
    std::vector<std::string> Clicked;
  };
  const auto click = [&](Integer AIndex) {
    const TRect r = bar->ItemLinks()->Items(AIndex)->ItemRect();
    const TPoint at = ScreenOf(c, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Display.MouseMove(at.X, at.Y);
    Pump();
    Display.MouseDown(at.X, at.Y);
    Pump();
    Display.MouseUp(at.X, at.Y);
    Pump();
    // The mouse goes on to the edit: the item it hovered is let go.
    const TPoint away = edit->ClientToScreen(TPoint{5, 5});
    Display.MouseMove(away.X, away.Y);
    Pump();
  };
  const Case cases[] = {
      {"a click on the first item", [&] { click(0); }, {"0"}},
      {"a click on the disabled item", [&] { click(1); }, {}},
      {"Enter on the first selectable item",
       [&] {
         c->BarGetFocus();
         EXPECT_EQ(c->SelectedLink(), bar->ItemLinks()->Items(0));
         EXPECT_TRUE(c->GetSelectedControl()->IsActive());
         win::SendMessageW(c->Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
       },
       {"0"}},
      {"Enter on the third item",
       [&] {
         c->BarGetFocus(bar->ItemLinks()->Items(2)->Control());
         win::SendMessageW(c->Handle(), win::WM_KEYDOWN, win::VK_RETURN, 0);
       },
       {"2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    edit->SetFocus();
    clicks.clear();
    k.Act();
    EXPECT_EQ(clicks, k.Clicked);
    EXPECT_FALSE(c->IsActive());
    EXPECT_FALSE(c->IsDowned());
    EXPECT_EQ(c->SelectedLink(), nullptr);
    EXPECT_EQ(TnbBarControl::GetFocusedBarControl(Manager), nullptr);
    EXPECT_EQ(win::GetFocus(), edit->Handle());
  }
}

// A press enters the toolbar downed; a press on another item while active
// presses again: the selection moves and the downed mark is taken again.
TEST_F(ToolbarWindowTest, APressOnAnItemDownsTheToolbarUntilItDeactivates) {
  TnbBar* bar = NewToolbar({{30, 22}, {30, 22}});
  TnbBarControl* c = Show(bar, dsTop);
  TnbBarItemControl* first = bar->ItemLinks()->Items(0)->Control();
  TnbBarItemControl* second = bar->ItemLinks()->Items(1)->Control();
  c->ItemMouseDown(first);
  EXPECT_TRUE(c->IsActive());
  EXPECT_TRUE(c->IsDowned());
  EXPECT_EQ(c->GetSelectedControl(), first);
  EXPECT_TRUE(c->HasBarFocus());
  Boolean handled = false;
  second->PressAgain(false, handled);
  EXPECT_FALSE(c->IsDowned());
  EXPECT_EQ(c->GetSelectedControl(), second);
  c->ItemMouseDown(first);
  EXPECT_TRUE(c->IsDowned());
  EXPECT_EQ(c->GetSelectedControl(), first);
  c->SetIsActive(false);
  EXPECT_FALSE(c->IsDowned());
  EXPECT_FALSE(c->HasBarFocus());
  EXPECT_EQ(c->SelectedLink(), nullptr);
  // A press on no control, or a disabled one, deactivates.
  c->BarGetFocus();
  bar->ItemLinks()->Items(1)->Item()->SetEnabled(false);
  c->ItemMouseDown(second);
  EXPECT_FALSE(c->IsActive());
}

// The mouse never activates a bar window; an inactive floating bar comes to
// the top of the windows over it.
TEST_F(ToolbarWindowTest, TheMouseBringsAFloatingBarToTheTopWithoutActivatingIt) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsNone);
  auto* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  other->SetBounds(c->Left() - 10, c->Top() - 10, 300, 200);
  other->Show();
  Pump();
  const win::HWND active = win::GetActiveWindow();
  ASSERT_NE(win::WindowFromPoint(win::POINT{c->Left() + 5, c->Top() + 5}), c->Handle());
  EXPECT_EQ(win::SendMessageW(c->Handle(), win::WM_MOUSEACTIVATE, win::WPARAM(other->Handle()),
                              win::MAKELPARAM(win::HTCLIENT, win::WM_LBUTTONDOWN)),
            win::MA_NOACTIVATE);
  EXPECT_EQ(win::WindowFromPoint(win::POINT{c->Left() + 5, c->Top() + 5}), c->Handle());
  EXPECT_EQ(win::GetActiveWindow(), active);
}

// A new style (painter) reaches every toolbar window: a docked one takes its
// measures again, a floating one is shown anew at its place; a visibility
// handler that frees the form meanwhile ends the change.
TEST_F(ToolbarWindowTest, AStyleChangeReachesEveryToolbarWindow) {
  auto newBar = [&](const char16_t* ACaption) {
    auto* bar = New<TCountingBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetCaption(ACaption);
    AddButton(bar, TTestButton{30, 22});
    return bar;
  };
  TnbBar* docked = newBar(u"Docked");
  TnbBar* floating = newBar(u"Floating");
  TnbBarControl* d = Show(docked, dsTop);
  TnbBarControl* f = Show(floating, dsNone);
  const TPoint place{f->Left(), f->Top()};
  TWeakReference oldFloating(f);
  TCountingToolbar::Count() = 0;
  Manager->SetStyle(bmsFlat);
  Pump();
  EXPECT_EQ(docked->Control(), d);
  EXPECT_GE(TCountingToolbar::Count(), 1);
  EXPECT_EQ(oldFloating.Get(), nullptr);
  ASSERT_NE(floating->Control(), nullptr);
  EXPECT_TRUE(floating->Control()->IsShowing());
  EXPECT_EQ((TPoint{floating->Control()->Left(), floating->Control()->Top()}), place);
  // The form freed by the first bar's visibility change.
  TFreer* freer = New<TFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Victim = Form;
  struct THook : TObject {
    TFreer* F;
    void Changed(TnbBarManager*, TnbBar*) {
      if (F->Victim) F->Drop();
    }
  } hook;
  hook.F = freer;
  Manager->OnBarVisibleChange = TnbBarVisibleChangeEvent(&hook, &THook::Changed);
  TWeakReference formRef(Form);
  Manager->SetStyle(bmsStandard);
  Pump();
  EXPECT_EQ(freer->Runs, 1);
  EXPECT_EQ(formRef.Get(), nullptr);
  Form = nullptr;
  Manager = nullptr;
  ControlFixture::SetUp();
  Manager = NewManager();
}

// The grip shows the moving cursor, as the window does while it is dragged.
TEST_F(ToolbarWindowTest, TheGripAndTheDragShowTheMovingCursor) {
  auto* bar = New<TGripBar>(static_cast<TComponent*>(Form));
  bar->SetParentComponent(Manager);
  bar->SetCaption(u"Grip");
  AddButton(bar, TTestButton{30, 22});
  AddButton(bar, TTestButton{30, 22, true});
  TnbBarControl* c = Show(bar, dsTop);
  const auto cursorAt = [&](Integer X) {
    const TPoint p = ScreenOf(c, X, 5);
    win::SetCursorPos(p.X, p.Y);
    win::SendMessageW(c->Handle(), win::WM_SETCURSOR, win::WPARAM(c->Handle()),
                      win::MAKELPARAM(win::HTCLIENT, win::WM_MOUSEMOVE));
    return c->Cursor();
  };
  EXPECT_EQ(cursorAt(5), crSizeAll);
  EXPECT_EQ(cursorAt(40), crDefault);
  // A bar that may not move shows no moving cursor.
  bar->SetNotDocking(TnbBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
  EXPECT_EQ(cursorAt(5), crDefault);
  bar->SetNotDocking(TnbBarDockingStyles{});
  c->MovingChanged(true);
  EXPECT_EQ(c->Cursor(), crSizeAll);
  EXPECT_EQ(cursorAt(40), crSizeAll);
  c->MovingChanged(false);
  EXPECT_EQ(c->Cursor(), crDefault);
}

TEST_F(ToolbarWindowTest, WindowMessages) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsTop);
  EXPECT_EQ(win::SendMessageW(c->Handle(), win::WM_GETDLGCODE, 0, 0),
            win::DLGC_WANTARROWS | win::DLGC_WANTTAB | win::DLGC_WANTALLKEYS);
  win::MINMAXINFO info{};
  win::SendMessageW(c->Handle(), win::WM_GETMINMAXINFO, 0, win::LPARAM(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 10);
  EXPECT_EQ(info.ptMinTrackSize.y, 10);
  EXPECT_EQ(info.ptMaxTrackSize.x, 30000);
  EXPECT_EQ(info.ptMaxSize.y, 30000);
  EXPECT_EQ(info.ptMaxPosition.x, 30000);
  const win::LONG style = win::GetWindowLongW(c->Handle(), win::GWL_STYLE);
  EXPECT_TRUE(style & win::WS_CHILD);
  EXPECT_TRUE(style & win::WS_CLIPSIBLINGS);
  EXPECT_TRUE(style & win::WS_CLIPCHILDREN);
}

TEST_F(ToolbarWindowTest, AFloatingBarIsBlendedAndADockedOneIsNot) {
  struct Case {
    TnbBarDockingStyle Side;
    Byte Alpha;
    bool Layered;
  };
  for (const Case& k : {Case{dsNone, 128, true}, Case{dsTop, 128, false}, Case{dsNone, 255, false}}) {
    SCOPED_TRACE(int(k.Side));
    TnbBar* bar = NewToolbar({{30, 22}});
    bar->SetAlphaBlendValue(k.Alpha);
    TnbBarControl* c = Show(bar, k.Side);
    const bool layered = (win::GetWindowLongW(c->Handle(), win::GWL_EXSTYLE) & win::WS_EX_LAYERED) != 0;
    EXPECT_EQ(layered, k.Layered);
    if (k.Layered) {
      Byte alpha = 0;
      win::DWORD flags = 0;
      ASSERT_TRUE(win::GetLayeredWindowAttributes(c->Handle(), nullptr, &alpha, &flags));
      EXPECT_EQ(alpha, k.Alpha);
    }
    Free(bar);
  }
}

TEST_F(ToolbarWindowTest, APopupToolbarOpensInsideTheWorkArea) {
  const TRect area = nbGetWorkAreaAtPoint(TPoint{10, 10});
  struct Case {
    const char* Name;
    TnbBarDockingStyle ParentSide;
    TXDirection Direction;
    TRect Owner;
    TPoint At;
  };
  const Case cases[] = {
      {"under a horizontal parent", dsTop, xdRight, {100, 100, 120, 120}, {100, 120}},
      {"right-aligned under the owner", dsTop, xdLeft, {300, 100, 320, 120}, {200, 120}},
      {"above when it would cross the bottom", dsTop, xdRight, {100, area.Bottom - 30, 120, area.Bottom - 10},
       {100, area.Bottom - 110}},
      {"kept from the right edge", dsTop, xdRight, {area.Right - 50, 100, area.Right - 30, 120},
       {area.Right - 120, 120}},
      {"beside a vertical parent", dsLeft, xdRight, {100, 100, 120, 120}, {120, 100}},
      {"left of the owner at the right edge", dsLeft, xdRight, {area.Right - 50, 100, area.Right - 30, 120},
       {area.Right - 170, 100}},
      {"kept from the bottom beside a vertical parent", dsLeft, xdRight, {100, area.Bottom - 30, 120, area.Bottom - 10},
       {120, area.Bottom - 80}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = NewToolbar({{30, 22}});
    TnbBarControl* parent = Show(bar, k.ParentSide);
    auto* popup = NewBy<TSizedPopup>(&TnbBarControl::CreateForPopup, static_cast<TCustomnbBarControl*>(parent), bar);
    EXPECT_TRUE(popup->IsPopup());
    EXPECT_NE(popup->Bar(), bar);
    EXPECT_TRUE(popup->Bar()->Hidden());
    popup->PopupEx(k.Owner, k.Direction);
    EXPECT_EQ(popup->BoundsRect(), (TRect{k.At.X, k.At.Y, k.At.X + 120, k.At.Y + 80}));
    EXPECT_TRUE(popup->IsShowing());
    TWeakReference hidden(popup->Bar());
    Free(popup);
    // The popup's own bar goes with it.
    EXPECT_EQ(hidden.Get(), nullptr);
    EXPECT_EQ(parent->ChildBar(), nullptr);
    Free(bar);
  }
}

TEST_F(ToolbarWindowTest, ABarWindowDestroyedWithItsFormsWindowLeavesItsBarHidden) {
  TnbBar* bar = NewToolbar({{30, 22}});
  Show(bar, dsTop);
  ASSERT_TRUE(bar->Visible());
  Form->RecreateWnd();
  Pump();
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(bar->Control(), nullptr);
}

TEST_F(ToolbarWindowTest, FreedFromItsOwnHandlers) {
  struct Case {
    const char* Name;
    bool FreeForm;  // else the bar
    bool DoubleClick;  // else the drag
  };
  const Case cases[] = {
      {"bar freed from its drag", false, false},
      {"form freed from the bar's drag", true, false},
      {"bar freed from its double click", false, true},
      {"form freed from the bar's double click", true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    if (!Form) {
      // The previous case freed the fixture's form: a new one.
      ControlFixture::SetUp();
      Manager = NewManager();
      Manager->SetHideFloatingBarsWhenInactive(false);
    }
    TnbBar* bar = NewSteppedBar();
    TnbBarControl* c = Show(bar, dsTop);
    TWeakReference formRef(Form), barRef(bar);
    TFreer* freer = New<TFreer>();
    freer->Victim = k.FreeForm ? static_cast<TComponent*>(Form) : static_cast<TComponent*>(bar);
    const TPoint at = ScreenOf(c, 62, 10);
    if (k.DoubleClick) {
      Manager->OnDocking = TnbBarCanDockingEvent(freer, &TFreer::Docking);
      Display.MouseMove(at.X, at.Y);
      Pump();
      // The first press starts a drag that the release ends.
      Then([&] { Display.MouseUp(at.X, at.Y); });
      Display.MouseDown(at.X, at.Y);
      Pump();
      Display.MouseDown(at.X, at.Y);
      Pump();
      Display.MouseUp(at.X, at.Y);
      Pump();
    } else {
      const TPoint away = ScreenOf(Form, 200, 150);
      Then([&] { Display.MouseMove(away.X, away.Y); });
      Then([&] { freer->Drop(); });
      Then([&] { Display.MouseUp(away.X, away.Y); });
      DragFrom(c);
      Display.MouseUp(away.X, away.Y);
      Pump();
    }
    Steps().clear();
    EXPECT_EQ(freer->Runs, 1);
    EXPECT_EQ(barRef.Get(), nullptr);
    EXPECT_EQ(formRef.Get() == nullptr, k.FreeForm);
    if (k.FreeForm) {
      Form = nullptr;
      Manager = nullptr;
    } else {
      EXPECT_FALSE(Manager->Bars()->IsMoving());
      Manager->OnDocking = nullptr;
    }
    Free(freer);
  }
  if (!Form) {
    ControlFixture::SetUp();
    Manager = NewManager();
  }
}
