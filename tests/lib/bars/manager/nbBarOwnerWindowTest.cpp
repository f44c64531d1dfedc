// The manager and its owner's window on the headless screen: deactivation
// closes an open menu, floating bars hide while another program is active,
// a work-area change brings a floating bar back, a system font change
// reaches the menu bar, the layout is stored once when the window goes, and
// an MDI frame shows a maximized child's system menu and merged menu. The
// messages are handed to the manager as the window hooks hand them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarMerging.h"
#include "lib/bars/manager/nbBarSystemMenu.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Conversions.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMenus.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Hands the owner's WM_DESTROY to the manager twice, as two hooks might.
class TOwnerDestroyRelay : public TObject {
  CL_CLASS(TOwnerDestroyRelay, TObject)
 public:
  TnbBarManager* Manager{};
  TForm* Form{};
  TWndMethod Previous;
  // Hands a WM_DESTROY to HandleOwnerMessage twice with the form's handle, as two hooks on one
  // window would, and then passes every message on to Previous. Previous must hold the form's old
  // window procedure before SetWindowProc installs Proc; otherwise the form's own handling is
  // skipped.
  void Proc(TMessage& AMessage) {
    if (AMessage.Msg == win::WM_DESTROY)
      for (int i = 0; i < 2; ++i) Manager->HandleOwnerMessage(Form->Handle(), AMessage.Msg, AMessage.WParam, AMessage.LParam);
    Previous(AMessage);
  }
};

// Counts the manager's layout writes. Written has the signature TvlEventHandler takes, so it can
// be added to WriteIniFileHandlers.
class TOwnerWriteCount : public TObject {
  CL_CLASS(TOwnerWriteCount, TObject)
 public:
  Integer Writes = 0;
  void Written(TObject*, const void*) { ++Writes; }
};

// Records the AAddItems flag of each merge callback in the order the calls come. It serves as both
// OnMenuMerge and OnMerge, so the vector interleaves the calls of the two events.
class TMDIMergeLog : public TObject {
  CL_CLASS(TMDIMergeLog, TObject)
 public:
  std::vector<Boolean> Calls;
  void Merge(TnbBarManager*, TnbBarManager*, Boolean AAddItems) { Calls.push_back(AAddItems); }
};

// Each of the three callbacks counts a run and then frees the form Victim points at. FreeAndNil
// goes through the pointer, so the fixture's Frame or Child field becomes null and Destroy skips
// it afterwards. Victim must be set before any event fires.
class TMDIFreer : public TObject {
  CL_CLASS(TMDIFreer, TObject)
 public:
  TForm** Victim{};
  Integer Runs = 0;
  void Drop() {
    ++Runs;
    FreeAndNil(*Victim);
  }
  void Merge(TnbBarManager*, TnbBarManager*, Boolean) { Drop(); }
  void State(TObject*, const void*) { Drop(); }
  void Notify(TObject*) { Drop(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TOwnerDestroyRelay)
CL_IMPLEMENT_CLASS(TOwnerWriteCount)
CL_IMPLEMENT_CLASS(TMDIMergeLog)
CL_IMPLEMENT_CLASS(TMDIFreer)

namespace {

// Shows the main window in SetUp, so the form has a live handle that activation and
// window-position messages can refer to.
class OwnerWindowTest : public submenutest::SubMenuFixture {
 protected:
  void SetUp() override {
    SubMenuFixture::SetUp();
    ShowMainWindow();
  }
  void TearDown() override {
    // Calls SystemParametersInfoW with no data for the work area and the non-client metrics, the
    // two settings the tests below change, before the fixture tears down.
    win::SystemParametersInfoW(win::SPI_SETWORKAREA, 0, nullptr, 0);
    win::SystemParametersInfoW(win::SPI_SETNONCLIENTMETRICS, 0, nullptr, 0);
    SubMenuFixture::TearDown();
  }
  // Does what the window hook does, handing the message to HandleOwnerMessage with the main form's
  // handle. It then pumps, so the work the manager posts (showing or hiding bar windows, closing
  // menus) is done before the test checks it.
  void Send(win::UINT AMsg, win::WPARAM AWParam, win::LPARAM ALParam) {
    Manager->HandleOwnerMessage(MainForm->Handle(), AMsg, AWParam, ALParam);
    Pump();
  }
  // A floating bar with one button, shown.
  TnbBar* NewFloatingBar(Integer ALeft, Integer ATop, const String& ACaption = u"Araçlar") {
    TnbBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->ItemLinks()->Add(Item(u"nbBarButton1"));
    bar->SetFloatLeft(ALeft);
    bar->SetFloatTop(ATop);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    Pump();
    return bar;
  }
  static Boolean Shown(TnbBar* ABar) {
    // Checks the window rather than the bar's Visible property: a bar may stay Visible while its
    // window is hidden, and this tells the two apart.
    return ABar->Control() && ABar->Control()->HandleAllocated() && win::IsWindowVisible(ABar->Control()->Handle());
  }
};

TEST_F(OwnerWindowTest, DeactivatingTheWindowClosesAnOpenMenu) {
  struct Case {
    const char* Name;
    win::UINT Msg;
    win::WPARAM WParam;
  };
  const Case cases[] = {
      {"another program's window activated", win::WM_ACTIVATE, win::WA_INACTIVE},
      {"the program deactivated", win::WM_ACTIVATEAPP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case first reactivates the form and opens the first menu, so the second case starts
    // from the same state as the first.
    Send(win::WM_ACTIVATE, win::WA_ACTIVE, 0);
    ASSERT_NE(OpenFirst(), nullptr);
    Send(c.Msg, c.WParam, 0);
    EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
    // No bar control stays active once the menu is closed, so keyboard input does not go to a bar
    // that is gone.
    EXPECT_EQ(nbGetActiveBarControl(), nullptr);
  }
}

TEST_F(OwnerWindowTest, FloatingBarsHideWhileAnotherProgramIsActive) {
  TnbBar* bar = NewFloatingBar(300, 200);
  // A child of MainForm: its handle, passed as the window being activated, stands for focus moving
  // inside the same form.
  TPanel* panel = Add<TPanel>(10, 60, 100, 50, MainForm);
  // A second top-level form with no owner; its handle stands for another form of the program
  // taking activation. The Finally frees it on every exit.
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  other->Show();
  Send(win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  ASSERT_TRUE(Shown(bar));
  struct Case {
    const char* Name;
    std::function<void()> Deactivate;
    Boolean Hides;
  };
  const Case cases[] = {
      {"another program", [&] { Send(win::WM_ACTIVATEAPP, 0, 0); }, true},
      {"another form of the program",
       [&] { Send(win::WM_ACTIVATE, win::WA_INACTIVE, win::LPARAM(other->Handle())); }, true},
      {"a child window of the same form",
       [&] { Send(win::WM_ACTIVATE, win::WA_INACTIVE, win::LPARAM(panel->Handle())); }, false},
      {"the form hidden", [&] {
         // SWP_HIDEWINDOW in a WM_WINDOWPOSCHANGING reports that the owner form is about to be
         // hidden.
         win::WINDOWPOS pos{};
         pos.flags = win::SWP_HIDEWINDOW;
         Send(win::WM_WINDOWPOSCHANGING, 0, win::LPARAM(&pos));
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Deactivate();
    EXPECT_EQ(Shown(bar), !c.Hides);
    EXPECT_TRUE(bar->Visible()) << "hidden windows, the bar still visible";
    // Reactivates both the program and the form after each case, so every case starts with the
    // bar's window shown.
    Send(win::WM_ACTIVATEAPP, 1, 0);
    Send(win::WM_ACTIVATE, win::WA_ACTIVE, 0);
    EXPECT_TRUE(Shown(bar));
  }
  // Without HideFloatingBarsWhenInactive they stay.
  Manager->SetHideFloatingBarsWhenInactive(false);
  Send(win::WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(Shown(bar));
}

TEST_F(OwnerWindowTest, AWorkAreaChangeBringsFloatingBarsBackBottomAndRightFirst) {
  TnbBar* bar = NewFloatingBar(900, 700);
  TnbBar* hidden = NewFloatingBar(10, 10, u"Gizli");
  // Hides the second bar before its float position is pushed far outside, so it has no window and
  // only the stored FloatLeft and FloatTop can be moved.
  hidden->SetVisible(false);
  hidden->SetFloatLeft(-500);
  hidden->SetFloatTop(900);
  const TRect before = bar->Control()->BoundsRect();
  // The new work area runs from (100, 50) to (800, 600). The bar at (900, 700) lies past its right
  // and bottom edges, so it is moved left and up until its right edge is 800 and its bottom is
  // 600, keeping its size.
  win::RECT work{100, 50, 800, 600};
  win::SystemParametersInfoW(win::SPI_SETWORKAREA, 0, &work, 0);
  Send(win::WM_SETTINGCHANGE, win::SPI_SETWORKAREA, 0);
  const TRect after = bar->Control()->BoundsRect();
  EXPECT_EQ(after.Right, 800);
  EXPECT_EQ(after.Bottom, 600);
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
  // Without a window the stored place moves; left beats right, top beats bottom.
  EXPECT_EQ(hidden->FloatLeft(), 100);
  EXPECT_EQ(hidden->FloatTop(), 600 - hidden->FloatClientHeight() - hidden->GetContentOffsetsHeight());
  // A bar larger than the work area keeps its top-left corner inside.
  bar->Control()->SetBounds(700, 500, 900, 700);
  Send(win::WM_DISPLAYCHANGE, 32, 0);
  EXPECT_EQ(bar->Control()->Left(), 100);
  EXPECT_EQ(bar->Control()->Top(), 50);
}

TEST_F(OwnerWindowTest, ASystemFontChangeReachesTheMenuBar) {
  ASSERT_TRUE(Manager->UseSystemFont());
  win::NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  // Reads the current metrics, changes only the menu font's height and face, and writes them back.
  // std::end(face) includes the terminating null, so lfFaceName is terminated.
  win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  metrics.lfMenuFont.lfHeight = -17;
  const char16_t face[] = u"DejaVu Serif";
  std::copy(std::begin(face), std::end(face), metrics.lfMenuFont.lfFaceName);
  win::SystemParametersInfoW(win::SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // Changing the system setting alone does not reach the manager; the WM_SETTINGCHANGE below does.
  EXPECT_NE(Manager->Font()->Name(), u"DejaVu Serif");
  Send(win::WM_SETTINGCHANGE, win::SPI_SETNONCLIENTMETRICS, 0);
  EXPECT_EQ(Manager->Font()->Name(), u"DejaVu Serif");
  EXPECT_EQ(Manager->Font()->Height(), -17);
  EXPECT_EQ(MenuBar->Font()->Name(), u"DejaVu Serif");
  // Another setting leaves the font alone.
  win::SystemParametersInfoW(win::SPI_SETNONCLIENTMETRICS, 0, nullptr, 0);
  // The metrics are reset but the notice names the work area, so the manager does not re-read the
  // font and keeps the face it took.
  Send(win::WM_SETTINGCHANGE, win::SPI_SETWORKAREA, 0);
  EXPECT_EQ(Manager->Font()->Name(), u"DejaVu Serif");
}

TEST_F(OwnerWindowTest, TheLayoutIsStoredOnceWhenTheOwnersWindowGoes) {
  const std::string dir = testing_support::MakeTempDir("ownerstore");
  const std::string file = dir + "/layout.ini";
  // The temporary directory gives every run a file that does not exist yet, so the existence check
  // below is meaningful.
  Manager->SetIniFileName(String(file.begin(), file.end()));
  Manager->SetStoreInIniFile(true);
  // While the form lives a WM_DESTROY of the owner writes nothing.
  Send(win::WM_DESTROY, 0, 0);
  EXPECT_FALSE(std::ifstream(file).good());
  // The form's destruction: its window's WM_DESTROY reaches the manager.
  TOwnerWriteCount* counter = New<TOwnerWriteCount>();
  Finally freeCounter([&] { Free(counter); });
  Manager->WriteIniFileHandlers()->Add(TvlEventHandler(counter, &TOwnerWriteCount::Written));
  TOwnerDestroyRelay* relay = New<TOwnerDestroyRelay>();
  Finally freeRelay([&] { Free(relay); });
  relay->Manager = Manager;
  relay->Form = MainForm;
  // Saves the old window procedure before installing the relay, so Proc can chain to it.
  relay->Previous = MainForm->WindowProc();
  MainForm->SetWindowProc(TWndMethod(relay, &TOwnerDestroyRelay::Proc));
  // Destroying the form destroys its window, and the relay then hands that WM_DESTROY to the
  // manager twice. One write shows the second call stores nothing again.
  FreeAndNil(MainForm);
  EXPECT_EQ(counter->Writes, 1);
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The section name joins the form's name, the manager's name and the bar's index.
  EXPECT_NE(text.str().find("[MainForm.Manager.Bar0]"), std::string::npos);
}

// --- MDI ----------------------------------------------------------------------------------

class MDITest : public managertest::ManagerFixture {
 public:
  using ManagerFixture::Pump;
  // Build runs after the fixture's SetUp, and TearDown runs Destroy before the fixture's TearDown,
  // so frame and child never outlive the fixture.
  void SetUp() override {
    ManagerFixture::SetUp();
    Build();
  }
  void TearDown() override {
    Destroy();
    ManagerFixture::TearDown();
  }
  void Destroy() {
    // Frees the child before its frame, skipping either field a test already freed through
    // TMDIFreer.
    if (Child) FreeAndNil(Child);
    if (Frame) FreeAndNil(Frame);
  }
  // Creates the MDI frame with its own manager and main menu (entry "Dosya"), then an ownerless
  // MDI child with its own manager and main menu (entry "Kart"). The captions are what the merge
  // tests compare against.
  void Build() {
    Application->CreateForm(Frame);
    Frame->SetFormStyle(fsMDIForm);
    Frame->SetBounds(20, 20, 600, 450);
    Frame->SetName(u"Frame");
    FrameManager = New<TnbBarManager>(static_cast<TComponent*>(Frame));
    FrameMenu = NewMenu(FrameManager, u"Dosya");
    Frame->Show();
    Child = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Child->SetFormStyle(fsMDIChild);
    Child->SetBounds(10, 10, 300, 200);
    ChildManager = New<TnbBarManager>(static_cast<TComponent*>(Child));
    ChildMenu = NewMenu(ChildManager, u"Kart");
    Child->Show();
    Pump();
  }
  static TnbBar* NewMenu(TnbBarManager* AManager, const String& AEntry) {
    TnbBar* bar = AManager->Bars()->Add();
    bar->SetCaption(u"Main Menu");
    bar->SetIsMainMenu(true);
    TnbBarItem* item = AManager->AddSubItem();
    item->SetCaption(AEntry);
    bar->ItemLinks()->Add(item);
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    return bar;
  }
  void SetMaximized(Boolean AValue) {
    Child->SetWindowState(AValue ? wsMaximized : wsNormal);
    Pump();
    // Calls UpdateMDIState itself after the child's window state changes, so the frame manager
    // takes up the new state before the test checks; the pumps around it let the window work
    // finish first.
    FrameManager->UpdateMDIState();
    Pump();
  }
  static std::vector<String> Captions(TnbBar* ABar) {
    std::vector<String> result;
    for (Integer i = 0; i < ABar->ItemLinks()->Count(); ++i) {
      TnbBarItem* item = ABar->ItemLinks()->Items(i)->Item();
      // The system menu item is listed as "<system>" rather than by its caption, so the expected
      // lists do not depend on what that caption is.
      result.push_back(Is<TSystemMenuSubItem>(item) ? String(u"<system>") : ABar->ItemLinks()->Items(i)->Caption());
    }
    return result;
  }

  TForm* Frame{};
  TnbBarManager* FrameManager{};
  TnbBar* FrameMenu{};
  TForm* Child{};
  TnbBarManager* ChildManager{};
  TnbBar* ChildMenu{};
  TMDIFreer* Freer{};
};

TEST_F(MDITest, AMaximizedChildShowsItsSystemMenuFirstAndMergesItsMenuUntilRestored) {
  // Before any maximizing, the frame manager sees the child as active but not maximized, and its
  // menu holds only its own entry.
  FrameManager->UpdateMDIState();
  EXPECT_EQ(FrameManager->ActiveMDIChild(), Child->Handle());
  EXPECT_FALSE(FrameManager->IsMDIMaximized());
  EXPECT_EQ(Captions(FrameMenu), std::vector<String>{u"Dosya"});
  SetMaximized(true);
  EXPECT_TRUE(FrameManager->IsMDIMaximized());
  // Maximized, the frame's menu gains the child's system menu item first, then keeps its own
  // entry, then the child's entry; the child's own menu bar is hidden.
  EXPECT_EQ(Captions(FrameMenu), (std::vector<String>{u"<system>", u"Dosya", u"Kart"}));
  EXPECT_FALSE(ChildMenu->Visible());
  // The system menu item lists the child's system menu and sends its commands.
  auto* system = static_cast<TSystemMenuSubItem*>(FrameMenu->ItemLinks()->Items(0)->Item());
  EXPECT_EQ(system->MDIChildHandle(), Child->Handle());
  EXPECT_NE(FrameMenu->ItemLinks()->Items(0)->Control(), nullptr) << "shown on the menu bar";
  system->BuildLinks();
  EXPECT_GT(system->ItemLinks()->Count(), 0);
  // BuildLinks fills the item's links from the child's system menu, one link for each menu entry.
  EXPECT_EQ(system->MenuItemCount(), system->ItemLinks()->Count());
  SetMaximized(false);
  EXPECT_FALSE(FrameManager->IsMDIMaximized());
  EXPECT_EQ(Captions(FrameMenu), std::vector<String>{u"Dosya"});
  // Restoring removes the system item, and the manager keeps no internal item after that.
  EXPECT_EQ(FrameManager->InternalItemCount(), 0);
  EXPECT_TRUE(ChildMenu->Visible());
  // The buttons act on the child.
  SetMaximized(true);
  // With the child maximized again, the restore command goes to the child and returns it to
  // wsNormal.
  FrameManager->DoMDIButtonCommand(mdibRestore);
  Pump();
  EXPECT_EQ(Child->WindowState(), wsNormal);
}

TEST_F(MDITest, OnMenuMergeTakesOverTheMerging) {
  TMDIMergeLog* merges = New<TMDIMergeLog>();
  Finally freeMerges([&] { Free(merges); });
  FrameManager->OnMenuMerge = TnbBarMergeEvent(merges, &TMDIMergeLog::Merge);
  FrameManager->OnMerge = TnbBarMergeEvent(merges, &TMDIMergeLog::Merge);
  FrameManager->UpdateMDIState();
  // Clears the calls UpdateMDIState may have made, so only the maximize and restore calls are
  // compared.
  merges->Calls.clear();
  SetMaximized(true);
  // With OnMenuMerge assigned, the child's entry is not added to the frame's menu, yet the child's
  // menu is still hidden and recorded as merged with the frame's menu.
  EXPECT_EQ(Captions(FrameMenu), (std::vector<String>{u"<system>", u"Dosya"}));
  EXPECT_FALSE(ChildMenu->Visible());
  EXPECT_EQ(ChildMenu->MergeData()->MergedWith, FrameMenu);
  SetMaximized(false);
  EXPECT_TRUE(ChildMenu->Visible());
  EXPECT_EQ(ChildMenu->MergeData()->MergedWith, nullptr);
  // Each event is called once with true on maximizing and once with false on restoring, so two
  // true flags come before two false ones.
  EXPECT_EQ(merges->Calls, (std::vector<Boolean>{true, true, false, false}));
}

// The MDI events, each with a handler that frees the child or the frame:
// the firing code touches nothing freed (the sanitizer build reports it).
TEST_F(MDITest, AHandlerMayFreeTheChildOrTheFrame) {
  using F = TMDIFreer*;
  struct Row {
    const char* Name;
    Boolean FreeFrame;
    std::function<void(MDITest*, F)> Hook;
    std::function<void(MDITest*)> Fire;
  };
  // Leaves out the final pump of SetMaximized; the loop pumps after Fire, when the victim may
  // already be gone.
  auto maximize = [](MDITest* T) {
    T->Child->SetWindowState(wsMaximized);
    T->Pump();
    T->FrameManager->UpdateMDIState();
  };
  const Row rows[] = {
      {"OnMenuMerge frees the child", false,
       [](MDITest* T, F f) { T->FrameManager->OnMenuMerge = TnbBarMergeEvent(f, &TMDIFreer::Merge); }, maximize},
      {"OnMenuMerge frees the frame", true,
       [](MDITest* T, F f) { T->FrameManager->OnMenuMerge = TnbBarMergeEvent(f, &TMDIFreer::Merge); }, maximize},
      {"OnMerge frees the child", false,
       [](MDITest* T, F f) { T->FrameManager->OnMerge = TnbBarMergeEvent(f, &TMDIFreer::Merge); }, maximize},
      {"OnMerge frees the frame", true,
       [](MDITest* T, F f) { T->FrameManager->OnMerge = TnbBarMergeEvent(f, &TMDIFreer::Merge); }, maximize},
      {"an MDI-state handler frees the frame", true,
       [](MDITest* T, F f) {
         T->FrameManager->MDIStateChangedHandlers()->Add(TvlEventHandler(f, &TMDIFreer::State));
       },
       maximize},
      {"the system menu item's OnPopup frees the frame", true, [](MDITest*, F) {},
       [](MDITest* T) {
         // The system item exists only after maximizing, so these rows assign OnPopup inside Fire,
         // through the fixture's Freer, rather than in Hook.
         T->SetMaximized(true);
         auto* system = static_cast<TSystemMenuSubItem*>(T->FrameManager->InternalItems(0));
         system->OnPopup = TNotifyEvent(T->Freer, &TMDIFreer::Notify);
         system->DoPopup();
       }},
      {"the system menu item's OnPopup frees the child", false, [](MDITest*, F) {},
       [](MDITest* T) {
         T->SetMaximized(true);
         auto* system = static_cast<TSystemMenuSubItem*>(T->FrameManager->InternalItems(0));
         system->OnPopup = TNotifyEvent(T->Freer, &TMDIFreer::Notify);
         system->DoPopup();
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row rebuilds frame and child, because the previous row freed one of them.
    Destroy();
    Build();
    TMDIFreer* freer = New<TMDIFreer>();
    // Freer is cleared when the freer is freed, so no later row reads a freed object through the
    // fixture.
    Finally freeFreer([&] {
      Free(freer);
      Freer = nullptr;
    });
    Freer = freer;
    // Victim points at the fixture's own field, so the freeing nils Frame or Child and Destroy
    // skips it.
    freer->Victim = row.FreeFrame ? &Frame : &Child;
    // Brings the MDI state up to date before the handler is hooked, so the call that fires it is
    // the one in Fire.
    FrameManager->UpdateMDIState();
    row.Hook(this, freer);
    row.Fire(this);
    Pump();
    EXPECT_EQ(freer->Runs, 1);
    // The handler ran exactly once and its victim's field is null; the sanitizer build reports any
    // use of the freed form by the firing code.
    EXPECT_EQ(row.FreeFrame ? Frame : Child, nullptr);
  }
}

}  // namespace
