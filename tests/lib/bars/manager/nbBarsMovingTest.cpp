// The modal moving of a bar window, driven from inside the loop by the
// script of the fake bar window: the cursor is set and mouse and key
// messages are posted as the steps say, the manual clock stands for the
// resting time before docking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "tests/lib/bars/manager/FakeBarWindows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

using barstest::TFakeBar;
using barstest::TFakeBarControl;

class BarMovingTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Manager->SetHideFloatingBarsWhenInactive(false);
    TFakeBarControl::Log().clear();
    TFakeBarControl::Script().clear();
    Bar = New<TFakeBar>(static_cast<TComponent*>(Form));
    Bar->SetParentComponent(Manager);
    Bar->SetCaption(u"Moved");
  }
  void TearDown() override {
    TFakeBarControl::Script().clear();
    ManagerFixture::TearDown();
  }
  void ShowFloating(Integer X, Integer Y) {
    Bar->Move(X, Y);
    Bar->SetVisible(true);
    Pump();
  }
  void ShowDocked() {
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Pump();
  }
  // Script steps.
  static void CursorTo(Integer X, Integer Y) {
    win::SetCursorPos(X, Y);
    win::PostMessageW(win::GetCapture(), win::WM_MOUSEMOVE, 0, 0);
  }
  static void Post(win::UINT AMsg, win::WPARAM AParam = 0) { win::PostMessageW(win::GetCapture(), AMsg, AParam, 0); }
  void Then(std::function<void()> AStep) {
    TFakeBarControl::Script().push_back([this, AStep] {
      AStep();
      if (!TFakeBarControl::Script().empty() && Bar->Control()) TFakeBarControl::PostStep(Bar->Control());
    });
  }
  // Advances the clock by AMilliseconds and runs AStep once the timers due
  // by then were handled.
  void AfterTime(win::UINT AMilliseconds, std::function<void()> AStep) {
    TFakeBarControl::Script().push_back([AMilliseconds] {
      TFakeBarControl::NextStepAfter(AMilliseconds);
      win::AdvanceManualClock(AMilliseconds);
    });
    Then(AStep);
  }
  // Grabs the window at (AGrabX, AGrabY) of its client area and runs the
  // loop with the steps given by Then (the first runs when the moving
  // starts, each posts the next).
  void Drag(Integer AGrabX, Integer AGrabY) {
    const TPoint grab = Bar->Control()->ClientToScreen(TPoint{AGrabX, AGrabY});
    win::SetCursorPos(grab.X, grab.Y);
    Manager->Bars()->MoveBarControl(Bar->Control());
  }
  TRect DockRect(TnbBarDockingStyle ASide) {
    TnbDockControl* d = Manager->BuiltInDockControl(ASide);
    const TPoint o = d->ClientToScreen(TPoint{0, 0});
    return TRect{o.X, o.Y, o.X + d->Width(), o.Y + d->Height()};
  }
  bool Logged(const char* AEntry) {
    const auto& log = TFakeBarControl::Log();
    return std::find(log.begin(), log.end(), AEntry) != log.end();
  }

  TnbBarManager* Manager{};
  TnbBar* Bar{};
};

// The form's client area is (100, 100) - (500, 400) on the screen; the top
// dock is empty, so its docking zone is the band 23 pixels below the top.

TEST_F(BarMovingTest, AFloatingBarDocksOnlyAfterTheMouseRestsOverTheDock) {
  ShowFloating(250, 250);
  TnbBarDockingStyle whileWaiting = dsTop;
  Then([] { CursorTo(260, 110); });
  Then([&] { whileWaiting = Bar->DockingStyle(); });
  AfterTime(win::UINT(Manager->WaitForDockingTime()) + 5, [] { Post(win::WM_LBUTTONUP); });
  Drag(5, 5);
  EXPECT_EQ(whileWaiting, dsNone) << "still floating before the resting time";
  EXPECT_EQ(Bar->DockingStyle(), dsTop);
  EXPECT_EQ(Bar->RealDockControl(), Manager->BuiltInDockControl(dsTop));
  ASSERT_NE(Bar->Control(), nullptr);
  EXPECT_EQ(Bar->Control()->Parent(), Manager->BuiltInDockControl(dsTop));
  EXPECT_FALSE(Manager->Bars()->IsMoving());
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_TRUE(Logged("moving") && Logged("moved"));
}

TEST_F(BarMovingTest, WithCtrlHeldTheBarKeepsFloatingOverTheDock) {
  ShowFloating(250, 250);
  Display.KeyDown(win::VK_CONTROL);
  Pump();
  Then([] { CursorTo(260, 110); });
  AfterTime(win::UINT(Manager->WaitForDockingTime()) * 3, [] { Post(win::WM_LBUTTONUP); });
  Drag(5, 5);
  Display.KeyUp(win::VK_CONTROL);
  EXPECT_EQ(Bar->DockingStyle(), dsNone);
  // The window follows the cursor: grabbed at 5, 5 of its client area, it
  // keeps the cursor there (its frame and caption do not shift it).
  EXPECT_EQ(Bar->Control()->ScreenToClient(TPoint{260, 110}), (TPoint{5, 5}));
}

TEST_F(BarMovingTest, BeforeTheRestingTimeTheBarStillFloatsAtTheCursor) {
  ShowFloating(250, 250);
  Then([] { CursorTo(260, 110); });
  AfterTime(win::UINT(Manager->WaitForDockingTime()) - 5, [] { Post(win::WM_LBUTTONUP); });
  Drag(5, 5);
  EXPECT_EQ(Bar->DockingStyle(), dsNone);
  EXPECT_EQ(Bar->Control()->ScreenToClient(TPoint{260, 110}), (TPoint{5, 5}));
}

TEST_F(BarMovingTest, EscapeEndsTheDragWhereTheBarIs) {
  ShowFloating(250, 250);
  Then([] { CursorTo(300, 280); });
  Then([] { Post(win::WM_KEYDOWN, win::VK_ESCAPE); });
  Then([] { CursorTo(350, 350); });  // never reached
  Drag(5, 5);
  EXPECT_EQ(Bar->DockingStyle(), dsNone);
  EXPECT_EQ(Bar->Control()->ScreenToClient(TPoint{300, 280}), (TPoint{5, 5}));
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_EQ(TFakeBarControl::Script().size(), 1u);
}

TEST_F(BarMovingTest, ABarThatCannotFloatStaysInItsDock) {
  ShowDocked();
  Bar->SetNotDocking({dsNone});
  Then([] { CursorTo(300, 300); });
  Then([] { Post(win::WM_LBUTTONUP); });
  Drag(10, 5);
  EXPECT_EQ(Bar->DockingStyle(), dsTop);
  EXPECT_EQ(Bar->Control()->Parent(), Manager->BuiltInDockControl(dsTop));
}

TEST_F(BarMovingTest, ADockedBarMovesAlongItsDockAndTheDockStoresThePosition) {
  ShowDocked();
  ASSERT_EQ(Bar->DockedLeft(), 0);
  Then([] { CursorTo(170, 105); });
  Then([] { Post(win::WM_LBUTTONUP); });
  Drag(10, 5);
  EXPECT_EQ(Bar->DockingStyle(), dsTop);
  EXPECT_EQ(Bar->Control()->Left(), 60) << "grabbed at 10 of 110, dragged 60 to the right";
  EXPECT_EQ(Bar->DockedLeft(), 60);
  EXPECT_EQ(Bar->Row(), 0);
}

TEST_F(BarMovingTest, LosingTheCaptureMidDragEndsTheLoopAndCleansUp) {
  ShowFloating(250, 250);
  Then([] { CursorTo(260, 110); });  // over the dock: the docking timer runs
  Then([] { win::ReleaseCapture(); });
  Drag(5, 5);
  EXPECT_FALSE(Manager->Bars()->IsMoving());
  EXPECT_EQ(Manager->Bars()->CaptureWindow(), nullptr);
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_TRUE(Logged("moved"));
  // No docking timer is left: the time passing docks nothing.
  Wait(100);
  EXPECT_EQ(Bar->DockingStyle(), dsNone);
}

// What the loop dispatches may free the moving window's bar, its dock, the
// manager or the form, from a window's message or from a timer: the loop
// ends at once, touches nothing freed (the sanitizer build reports it) and
// gives the capture back; what was freed is gone afterwards.
TEST_F(BarMovingTest, AnythingFreedDuringTheLoopEndsItCleanly) {
  struct TCase {
    const char* Name;
    // Frees something of the scene: the bar, the manager or the form.
    std::function<void(TForm* F, TnbBarManager* M, TnbBar* B)> Free;
    bool FromTimer, BarGoes, ManagerGoes, FormGoes;
  };
  const std::vector<TCase> cases = {
      {"the bar, from a message", [](TForm*, TnbBarManager*, TnbBar* b) { Free(b); }, false, true, false, false},
      {"the bar, from a timer", [](TForm*, TnbBarManager*, TnbBar* b) { Free(b); }, true, true, false, false},
      {"the bar hidden, from a message", [](TForm*, TnbBarManager*, TnbBar* b) { b->SetVisible(false); }, false,
       false, false, false},
      {"the bar hidden, from a timer", [](TForm*, TnbBarManager*, TnbBar* b) { b->SetVisible(false); }, true, false,
       false, false},
      {"the dock, from a message",
       [](TForm*, TnbBarManager* m, TnbBar*) { Free(m->BuiltInDockControl(dsTop)); }, false, false, false, false},
      {"the manager, from a message", [](TForm*, TnbBarManager* m, TnbBar*) { Free(m); }, false, true, true, false},
      {"the manager, from a timer", [](TForm*, TnbBarManager* m, TnbBar*) { Free(m); }, true, true, true, false},
      {"the form, from a message", [](TForm* f, TnbBarManager*, TnbBar*) { Free(f); }, false, true, true, true},
      {"the form closing", [](TForm* f, TnbBarManager*, TnbBar*) { f->Release(); }, false, true, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFakeBarControl::Script().clear();
    TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
    auto* m = New<TnbBarManager>(static_cast<TComponent*>(form));
    TnbBar* bar = New<TFakeBar>(static_cast<TComponent*>(form));
    bar->SetParentComponent(m);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    Pump();
    TWeakRef<TForm> weakForm(form);
    TWeakRef<TnbBarManager> weakManager(m);
    TWeakRef<TnbBar> weakBar(bar);
    TWeakRef<TnbDockControl> weakDock(m->BuiltInDockControl(dsTop));
    TnbBarControl* control = bar->Control();
    const auto freeStep = [&] { c.Free(form, m, bar); };
    auto& script = TFakeBarControl::Script();
    const TPoint grab = control->ClientToScreen(TPoint{5, 5});
    script.push_back([control, grab] {
      win::SetCursorPos(grab.X + 20, grab.Y);  // along the dock
      win::PostMessageW(win::GetCapture(), win::WM_MOUSEMOVE, 0, 0);
      TFakeBarControl::PostStep(control);
    });
    if (c.FromTimer)
      script.push_back([] {
        TFakeBarControl::NextStepAfter(10);
        win::AdvanceManualClock(10);
      });
    script.push_back([&] {
      freeStep();
      // Would be the next step if the loop went on.
      win::PostMessageW(win::GetCapture(), win::WM_MOUSEMOVE, 0, 0);
    });
    script.push_back([] { ADD_FAILURE() << "the loop went on"; });
    win::SetCursorPos(grab.X, grab.Y);
    m->Bars()->MoveBarControl(control);
    Pump();
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_EQ(script.size(), 1u) << "the steps after the freeing never ran";
    EXPECT_EQ(weakBar.Get() == nullptr, c.BarGoes);
    EXPECT_EQ(weakManager.Get() == nullptr, c.ManagerGoes);
    EXPECT_EQ(weakForm.Get() == nullptr, c.FormGoes);
    if (!c.ManagerGoes) EXPECT_FALSE(m->Bars()->IsMoving());
    if (weakForm.Get()) Free(form);
    script.clear();
  }
}

// Links moved between the moving bar and another one while the loop runs
// (a handler's work): the drag goes on and docks, each bar shows the links
// it has at the end, the other bar's window untouched.
TEST_F(BarMovingTest, LinksMovedBetweenBarsMidDragLeaveBothBarsRight) {
  const auto button = [this](const char16_t* ACaption) {
    TnbBarItem* item = Manager->AddButton();
    item->SetCategory(0);
    item->SetCaption(ACaption);
    return item;
  };
  TnbBarItem* open = button(u"Open");
  TnbBarItem* save = button(u"Save");
  TnbBarItem* print = button(u"Print");
  Bar->ItemLinks()->Add(open);
  Bar->ItemLinks()->Add(save);
  TnbBar* other = New<TFakeBar>(static_cast<TComponent*>(Form));
  other->SetParentComponent(Manager);
  other->SetCaption(u"Other");
  other->ItemLinks()->Add(print);
  other->SetDockingStyle(dsBottom);
  other->SetVisible(true);
  ShowFloating(250, 250);
  TnbBarControl* otherControl = other->Control();
  ASSERT_NE(otherControl, nullptr);
  Then([] { CursorTo(260, 110); });  // over the top dock: the docking timer runs
  Then([&] {
    // Open goes to the other bar, Print comes to the moving one.
    Free(Bar->ItemLinks()->Items(0));
    other->ItemLinks()->Add(open);
    Free(other->ItemLinks()->Items(0));
    Bar->ItemLinks()->Add(print);
  });
  AfterTime(win::UINT(Manager->WaitForDockingTime()) + 5, [] { Post(win::WM_LBUTTONUP); });
  Drag(5, 5);
  EXPECT_FALSE(Manager->Bars()->IsMoving());
  EXPECT_EQ(win::GetCapture(), nullptr);
  EXPECT_EQ(Bar->DockingStyle(), dsTop);
  ASSERT_NE(Bar->Control(), nullptr);
  EXPECT_EQ(Bar->Control()->Parent(), Manager->BuiltInDockControl(dsTop));
  ASSERT_EQ(Bar->ItemLinks()->Count(), 2);
  EXPECT_EQ(Bar->ItemLinks()->Items(0)->Item(), save);
  EXPECT_EQ(Bar->ItemLinks()->Items(1)->Item(), print);
  EXPECT_EQ(Bar->ItemLinks()->VisibleItemCount(), 2);
  ASSERT_EQ(other->ItemLinks()->Count(), 1);
  EXPECT_EQ(other->ItemLinks()->Items(0)->Item(), open);
  EXPECT_EQ(other->ItemLinks()->VisibleItemCount(), 1);
  EXPECT_EQ(other->Control(), otherControl);
  EXPECT_EQ(other->DockingStyle(), dsBottom);
}

// A stand-alone dock on a panel takes a moved bar like a built-in one.
TEST_F(BarMovingTest, AFloatingBarDocksInAStandAloneDockToo) {
  TPanel* panel = New<TPanel>(static_cast<TComponent*>(Form));
  panel->SetParent(Form);
  panel->SetBounds(100, 150, 200, 100);
  TnbBarDockControl* dock = New<TnbBarDockControl>(static_cast<TComponent*>(Form));
  dock->SetParent(panel);
  dock->SetBarManager(Manager);
  dock->SetAlign(dalBottom);
  ShowFloating(40, 40);
  const TPoint bottom = panel->ClientToScreen(TPoint{60, panel->ClientHeight() - 2});
  Then([bottom] { CursorTo(bottom.X, bottom.Y); });
  AfterTime(win::UINT(Manager->WaitForDockingTime()) + 5, [] { Post(win::WM_LBUTTONUP); });
  Drag(5, 5);
  EXPECT_EQ(Bar->DockControl(), dock);
  EXPECT_EQ(Bar->DockingStyle(), dsBottom);
  ASSERT_NE(Bar->Control(), nullptr);
  EXPECT_EQ(Bar->Control()->Parent(), dock);
}

TEST_F(BarMovingTest, AWindowThatRefusesToMoveStartsNoLoop) {
  ShowDocked();
  static_cast<TFakeBarControl*>(Bar->Control())->AllowMoving = false;
  Manager->Bars()->MoveBarControl(Bar->Control());
  EXPECT_FALSE(Logged("moving"));
  EXPECT_EQ(win::GetCapture(), nullptr);
}

}  // namespace
