// The bar window base on the headless screen: its life cycle and the list
// of live windows, the chain of open windows, the painter lookup, the
// active chain and the window procedure (never taking the focus, the forced
// caption activation, swallowed mouse messages, focus lost to no window),
// and bar windows and docks freed from their own handlers.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/bars/manager/FakeBarWindows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

// A toolbar and a drop-down that record the messages they handle after
// the base let them through.
class TestBar : public TnbBarControl {
  CL_CLASS(TestBar, TnbBarControl)
 public:
  // Counts the MouseDown calls that get past the base window procedure; the swallowing test reads
  // it to see whether a click was let through.
  int MouseDowns = 0;
  // The base handler still runs after counting, so the bar behaves as an ordinary one.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    ++MouseDowns;
    inherited::MouseDown(Button, Shift, X, Y);
  }
};

// A toolbar that paints its client area in one colour.
class PaintingBar : public TnbBarControl {
  CL_CLASS(PaintingBar, TnbBarControl)
 public:
  // Lets the WM_PRINTCLIENT test check that exactly one Paint ran for each message that carries a
  // DC.
  int Paints = 0;
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(TColor(0x3366CC));
    // The whole client rect is filled, so any pixel inside it reads back as this colour.
    Canvas()->FillRect(ClientRect());
  }
};

class TestMenu : public TnbBarSubMenuControl {
  CL_CLASS(TestMenu, TnbBarSubMenuControl)
 public:
  // A closed drop-down frees itself, as the menu kind does.
  void DoHideAll() override {
    inherited::DoHideAll();
    // This window may be freed during inherited::DoHideAll, so Hide is called only if it is still
    // on the list of live windows.
    if (nbIsBarControlAlive(this)) Hide();
  }
};

// A parent window that counts the caption activations sent to it and the
// commands a child window answers.
class CountingPanel : public TCustomControl {
  CL_CLASS(CountingPanel, TCustomControl)
 public:
  std::vector<WPARAM> NcActivates;
  int Commands = 0;

 protected:
  // WM_NCACTIVATE is recorded and still passed to the base procedure; WM_COMMAND is answered with
  // 77 without it, so the sender's result proves the command reached this window.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == win::WM_NCACTIVATE) NcActivates.push_back(Message.WParam);
    if (Message.Msg == win::WM_COMMAND) {
      ++Commands;
      Message.Result = 77;
      return;
    }
    inherited::WndProc(Message);
  }
};

// Notes the order its notifications came in.
int gNotifications = 0;
class Recorder : public TObject {
  CL_CLASS(Recorder, TObject)
 public:
  int At = 0;
  void Notify(TObject*) { At = ++gNotifications; }
};

// Frees Victim from within whichever handler it is bound to; each handler shape just forwards to
// Drop.
class Freer : public TObject {
  CL_CLASS(Freer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    TComponent* v = Victim;
    // Victim is cleared before Free, so a second Drop reached while the first is still freeing
    // finds nothing to free.
    Victim = nullptr;
    Free(v);
  }
  void Notify(TObject*) { Drop(); }
  void Mouse(TObject*, TMouseButton, TShiftState, Integer, Integer) { Drop(); }
  void Move(TObject*, TShiftState, Integer, Integer) { Drop(); }
  void Key(TObject*, Word&, TShiftState) { Drop(); }
};

class BarWindowTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
  }
  void TearDown() override {
    nbSetActiveBarControl(nullptr);
    ManagerFixture::TearDown();
  }
  // Each bar is owned by the manager component; AParent, when given, makes it a child window of
  // that control.
  template <class T>
  T* NewBar(TWinControl* AParent = nullptr) {
    T* bar = New<T>(static_cast<TComponent*>(Manager));
    if (AParent) bar->SetParent(AParent);
    return bar;
  }
  // A docked toolbar on the form (a child window).
  TestBar* ShownBar(int Left) {
    TestBar* bar = NewBar<TestBar>();
    // The docking style is set before the parent so the window is made as a docked toolbar; the
    // Left argument keeps two bars (10 and 200) from overlapping.
    bar->SetDockingStyle(dsTop);
    bar->SetParent(Form);
    bar->SetBounds(Left, 10, 80, 24);
    bar->SetVisible(true);
    Pump();
    return bar;
  }
  // A left click sent to the window.
  static void SendClick(TWinControl* AControl) {
    // The handle is taken once because the button-down handler may free the control; the button-up
    // is sent only if that window still exists.
    const win::HWND h = AControl->Handle();
    win::SendMessageW(h, win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(2, 2));
    if (win::IsWindow(h)) win::SendMessageW(h, win::WM_LBUTTONUP, 0, win::MAKELPARAM(2, 2));
  }
  // A placeable dock on the form at (0, 100), not aligned, 200 x 30 until
  // laid out, holding one bar (an empty one takes no room).
  TnbBarDockControl* PlaceableDock() {
    TnbBarDockControl* dock = New<TnbBarDockControl>(static_cast<TComponent*>(Form));
    // dalNone keeps alignment from overriding the bounds set below.
    dock->SetAlign(dalNone);
    dock->SetParent(Form);
    dock->SetBarManager(Manager);
    // The fake bar docked here keeps the dock from shrinking to nothing when laid out.
    TnbBar* bar = New<barstest::TFakeBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetDockControl(dock);
    bar->SetVisible(true);
    Pump();
    dock->SetBounds(0, 100, 200, 30);
    Pump();
    return dock;
  }
  TnbBarManager* Manager{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TestBar)
CL_IMPLEMENT_CLASS(PaintingBar)
CL_IMPLEMENT_CLASS(TestMenu)
CL_IMPLEMENT_CLASS(CountingPanel)
CL_IMPLEMENT_CLASS(Freer)
CL_IMPLEMENT_CLASS(Recorder)

TEST_F(BarWindowTest, ANewWindowIsLiveHiddenAndPlacedUntilLaidOut) {
  TestBar* bar = NewBar<TestBar>();
  EXPECT_TRUE(nbIsBarControlAlive(bar));
  EXPECT_FALSE(bar->Visible());
  // A new window sits at (100, 100), 30 wide and 50 high, until a layout moves it.
  EXPECT_EQ(bar->BoundsRect(), (TRect{100, 100, 130, 150}));
  EXPECT_EQ(bar->Color(), clBtnFace);
  EXPECT_EQ(bar->Kind(), bkBarControl);
  Free(bar);
  // Free takes the window off the list of live windows.
  EXPECT_FALSE(nbIsBarControlAlive(bar));
}

TEST_F(BarWindowTest, ChainPointsBothWaysAndAFreedWindowFreesItsDropDownFirst) {
  struct Case {
    const char* Name;
    bool FreeParent;
  };
  // One case frees the middle drop-down with its child still attached; the other frees only the
  // child.
  for (const Case& c : {Case{"parent freed", true}, Case{"drop-down freed", false}}) {
    SCOPED_TRACE(c.Name);
    TestBar* bar = ShownBar(10);
    TestMenu* menu = NewBar<TestMenu>();
    menu->SetParentBar(bar);
    EXPECT_EQ(bar->ChildBar(), menu);
    TestMenu* sub = NewBar<TestMenu>();
    menu->SetChildBar(sub);
    EXPECT_EQ(sub->ParentBar(), menu);
    EXPECT_TRUE(bar->IsChildBar(sub));
    EXPECT_FALSE(sub->IsChildBar(bar));
    gNotifications = 0;
    Recorder menuGone, subGone;
    menu->OnDestroy = TNotifyEvent(&menuGone, &Recorder::Notify);
    sub->OnDestroy = TNotifyEvent(&subGone, &Recorder::Notify);
    if (c.FreeParent) {
      Free(menu);
      // The child's At is smaller, so the child's OnDestroy fired before the parent's.
      EXPECT_LT(subGone.At, menuGone.At);
      EXPECT_FALSE(nbIsBarControlAlive(sub));
      EXPECT_EQ(bar->ChildBar(), nullptr);
    } else {
      Free(sub);
      // The counter was reset just before, so the first and only notification gets 1.
      EXPECT_EQ(subGone.At, 1);
      EXPECT_EQ(menu->ChildBar(), nullptr);
      EXPECT_TRUE(nbIsBarControlAlive(menu));
      Free(menu);
    }
    Free(bar);
  }
}

TEST_F(BarWindowTest, BehaviorOptionsComeFromTheParentBarElseTheDefaults) {
  TestBar* bar = NewBar<TestBar>();
  EXPECT_EQ(bar->GetBehaviorOptions(), (TnbBarBehaviorOptions{bboAllowDetach, bboAllowSelectWindowItemsWithoutFocusing,
                                                              bboExtendItemWhenAlignedToClient}));
  TestMenu* menu = NewBar<TestMenu>();
  menu->SetParentBar(bar);
  // A drop-down with a parent bar reports exactly its parent's options.
  EXPECT_EQ(menu->GetBehaviorOptions(), bar->GetBehaviorOptions());
}

TEST_F(BarWindowTest, PainterLookupGoesWindowParentDockManager) {
  TnbBarPainter* own = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
  TnbBarPainter* parents = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
  // Made without an owner, so the test frees it itself.
  TnbDockControl* dock = NewBy<TnbDockControl>(&TnbDockControl::CreateEx, static_cast<TComponent*>(nullptr),
                                               dsNone, Manager);
  TestBar* parent = NewBar<TestBar>();
  TestBar* bar = NewBar<TestBar>();
  struct Case {
    const char* Name;
    TnbBarPainter* Own;
    TCustomnbBarControl* Parent;
    TnbDockControl* Dock;
    TnbBarPainter* Expected;
  };
  // Lookup order: the bar's own painter, then its parent bar's; with neither, both the dock case
  // and the no-dock case end at the manager's default painter.
  const Case cases[] = {
      {"own", own, parent, dock, own},
      {"parent's", nullptr, parent, dock, parents},
      {"dock's", nullptr, nullptr, dock, Manager->DefaultPainter()},
      {"manager's", nullptr, nullptr, nullptr, Manager->DefaultPainter()},
  };
  parent->SetPainter(parents);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->SetPainter(c.Own);
    bar->SetParentBar(c.Parent);
    bar->SetDockControl(c.Dock);
    EXPECT_EQ(bar->GetPainter(), c.Expected);
  }
  // The parent and dock links are cleared before those objects are freed.
  bar->SetParentBar(nullptr);
  bar->SetDockControl(nullptr);
  Free(bar);
  Free(parent);
  Free(dock);
  Free(own);
  Free(parents);
}

TEST_F(BarWindowTest, AVerticalToolbarTurnsItsCanvasFont) {
  TestBar* bar = ShownBar(10);
  struct Case {
    TnbBarDockingStyle Style;
    Integer Orientation;
  };
  // Both vertical sides turn the font by -900 and paint vertically; the top side and floating keep
  // 0 and paint horizontally.
  for (const Case& c : {Case{dsLeft, -900}, Case{dsTop, 0}, Case{dsRight, -900}, Case{dsNone, 0}}) {
    SCOPED_TRACE(int(c.Style));
    bar->SetDockingStyle(c.Style);
    EXPECT_EQ(bar->Canvas()->Font()->Orientation(), c.Orientation);
    EXPECT_EQ(bar->GetPaintType(), c.Orientation ? ptVert : ptHorz);
  }
}

TEST_F(BarWindowTest, FocusLostToNoWindowClosesTheChain) {
  TestBar* bar = ShownBar(10);
  TestMenu* menu = NewBar<TestMenu>(Form);
  menu->SetParentBar(bar);
  // The toolbar is marked active before the menu opens, so the menu extends an active chain.
  bar->SetIsActive(true);
  // A menu becomes active when its window is made.
  menu->SetVisible(true);
  Pump();
  ASSERT_EQ(nbGetActiveBarControl(), menu);
  // Focus going to another window keeps the chain.
  win::SendMessageW(menu->Handle(), win::WM_KILLFOCUS, WPARAM(Form->Handle()), 0);
  ASSERT_TRUE(nbIsBarControlAlive(menu));
  EXPECT_EQ(nbGetActiveBarControl(), menu);
  // A WM_KILLFOCUS whose wParam is 0 means no window took the focus: the menu is freed, the
  // toolbar loses its child and its active state, and no bar is active.
  win::SendMessageW(menu->Handle(), win::WM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(nbIsBarControlAlive(menu));
  EXPECT_EQ(bar->ChildBar(), nullptr);
  EXPECT_FALSE(bar->IsActive());
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
}

TEST_F(BarWindowTest, MouseMessagesOutsideTheActiveChainAreSwallowed) {
  TestBar* bar = ShownBar(10);
  TestBar* other = ShownBar(200);
  TestMenu* menu = NewBar<TestMenu>(Form);
  menu->SetBounds(10, 40, 80, 60);
  menu->SetParentBar(bar);
  menu->SetVisible(true);
  Pump();
  struct Case {
    const char* Name;
    TCustomnbBarControl* Active;
    bool Handled;
  };
  // The click reaches MouseDown unless a bar outside this toolbar's chain is active; the other
  // toolbar at 200 serves as that outside chain.
  const Case cases[] = {
      {"no chain", nullptr, true},
      {"own window active", bar, true},
      {"its drop-down active", menu, true},
      {"another chain active", other, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    nbSetActiveBarControl(c.Active);
    bar->MouseDowns = 0;
    win::SendMessageW(bar->Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(5, 5));
    win::SendMessageW(bar->Handle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(5, 5));
    EXPECT_EQ(bar->MouseDowns, c.Handled ? 1 : 0);
  }
  nbSetActiveBarControl(nullptr);
}

TEST_F(BarWindowTest, TheWindowNeverTakesTheFocus) {
  TEdit* edit = Add<TEdit>(10, 200, 100, 22);
  Pump();
  edit->SetFocus();
  TestBar* bar = ShownBar(10);
  win::SetFocus(bar->Handle());
  // SetFocus on the bar window does not leave the focus there; it stays on the form or one of its
  // children such as the edit.
  EXPECT_NE(win::GetFocus(), bar->Handle());
  EXPECT_TRUE(win::GetFocus() == Form->Handle() || win::IsChild(Form->Handle(), win::GetFocus()));
}

TEST_F(BarWindowTest, CaptionActivationIsForcedAndPassedToTheParent) {
  CountingPanel* panel = Add<CountingPanel>(0, 0, 300, 200);
  TestBar* bar = ShownBar(10);
  bar->SetParent(panel);
  Pump();
  struct Case {
    WPARAM Sent;
    std::vector<WPARAM> ParentGets;
  };
  // A caption activation of 1 reaches the parent as 1; 0 is not passed on at all.
  for (const Case& c : {Case{1, {1}}, Case{0, {}}}) {
    panel->NcActivates.clear();
    win::SendMessageW(bar->Handle(), win::WM_NCACTIVATE, c.Sent, 0);
    EXPECT_EQ(panel->NcActivates, c.ParentGets) << c.Sent;
  }
  // The background is never erased, and edit changes go on to the edit window.
  EXPECT_EQ(win::SendMessageW(bar->Handle(), win::WM_ERASEBKGND, 0, 0), 1);
  CountingPanel* editWindow = Add<CountingPanel>(0, 0, 10, 10);
  // The lParam names the window that sent the command; the bar passes the command on to it and
  // returns that window's answer, 77.
  const LRESULT answer = win::SendMessageW(bar->Handle(), win::WM_COMMAND, win::MAKEWPARAM(0, 0x0300),
                                           LPARAM(editWindow->Handle()));
  EXPECT_EQ(editWindow->Commands, 1);
  EXPECT_EQ(answer, 77);
}

// Bar windows and docks freed from their own handlers: the firing code
// touches nothing freed (sanitizers), the handler runs once.
TEST_F(BarWindowTest, FreedFromItsOwnHandler) {
  struct Row {
    const char* Name;
    std::function<TWinControl*(Freer&)> Make;
    std::function<void(TWinControl*)> Fire;
  };
  // Each row makes a control, binds a Freer handler to one of its events, then fires that event;
  // by default the handler frees the control whose event is running.
  const Row rows[] = {
      {"bar window, key",
       [this](Freer& f) {
         TestBar* bar = ShownBar(10);
         bar->SetOnKeyDown(TKeyEvent(&f, &Freer::Key));
         return bar;
       },
       [](TWinControl* c) { win::SendMessageW(c->Handle(), win::WM_KEYDOWN, 13, 0); }},
      {"bar window, mouse move",
       [this](Freer& f) {
         TestBar* bar = ShownBar(10);
         bar->SetOnMouseMove(TMouseMoveEvent(&f, &Freer::Move));
         return bar;
       },
       [this](TWinControl* c) { MoveTo(c, 5, 5); }},
      {"bar window, close",
       [this](Freer& f) {
         // The drop-down frees itself on closing; its destruction frees
         // the toolbar that opened it.
         TestBar* bar = ShownBar(10);
         TestMenu* menu = NewBar<TestMenu>(Form);
         menu->SetParentBar(bar);
         menu->SetVisible(true);
         menu->OnDestroy = TNotifyEvent(&f, &Freer::Notify);
         f.Victim = bar;
         return menu;
       },
       [](TWinControl* c) { static_cast<TestMenu*>(c)->HideAll(); }},
      {"dock, mouse down",
       [this](Freer& f) {
         // The dock has no owner, so the Freer is what frees it.
         TnbDockControl* dock = NewBy<TnbDockControl>(&TnbDockControl::CreateEx,
                                                      static_cast<TComponent*>(nullptr), dsNone, Manager);
         dock->SetParent(Form);
         dock->SetBounds(0, 100, 200, 30);
         dock->SetOnMouseDown(TMouseEvent(&f, &Freer::Mouse));
         Pump();
         return dock;
       },
       [this](TWinControl* c) { ClickAt(c, 5, 5); }},
      {"placeable dock, click",
       [this](Freer& f) {
         TnbBarDockControl* dock = PlaceableDock();
         dock->SetOnClick(TNotifyEvent(&f, &Freer::Notify));
         return dock;
       },
       [](TWinControl* c) { SendClick(c); }},
      {"placeable dock, double click",
       [this](Freer& f) {
         TnbBarDockControl* dock = PlaceableDock();
         dock->SetOnDblClick(TNotifyEvent(&f, &Freer::Notify));
         return dock;
       },
       [](TWinControl* c) {
         win::SendMessageW(c->Handle(), win::WM_LBUTTONDBLCLK, win::MK_LBUTTON, win::MAKELPARAM(5, 5));
       }},
      {"placeable dock, mouse up",
       [this](Freer& f) {
         TnbBarDockControl* dock = PlaceableDock();
         dock->SetOnMouseUp(TMouseEvent(&f, &Freer::Mouse));
         return dock;
       },
       [](TWinControl* c) { SendClick(c); }},
      {"placeable dock, resize",
       [this](Freer& f) {
         TnbBarDockControl* dock = PlaceableDock();
         dock->SetOnResize(TNotifyEvent(&f, &Freer::Notify));
         return dock;
       },
       // Its own layout resizes it: an empty dock shrinks to nothing.
       [](TWinControl* c) { static_cast<TnbDockControl*>(c)->UpdateDock(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    Freer* f = New<Freer>();
    TWinControl* c = r.Make(*f);
    // Only the close row sets its own victim; every other row frees the control being fired.
    if (!f->Victim) f->Victim = c;
    r.Fire(c);
    // Pumping after the event lets any work it queued run before the checks, so a touch of freed
    // memory shows up in this row.
    Pump();
    EXPECT_EQ(f->Runs, 1);
    // Both checks together mean the handler ran exactly once and freed its victim.
    EXPECT_EQ(f->Victim, nullptr);
    Free(f);
  }
}

TEST_F(BarWindowTest, AReparentedDropDownLeavesItsOldParent) {
  TestBar* first = NewBar<TestBar>();
  TestBar* second = NewBar<TestBar>();
  TestMenu* menu = NewBar<TestMenu>();
  menu->SetParentBar(first);
  // Setting a second parent bar unlinks the drop-down from the first.
  menu->SetParentBar(second);
  EXPECT_EQ(first->ChildBar(), nullptr);
  EXPECT_EQ(second->ChildBar(), menu);
  // Clearing the child from the parent side clears the drop-down's parent too.
  second->SetChildBar(nullptr);
  EXPECT_EQ(menu->ParentBar(), nullptr);
  // Freeing the old parents reaches nothing of the drop-down.
  Free(first);
  Free(second);
  // The drop-down outlives both old parents because neither still links to it.
  EXPECT_TRUE(nbIsBarControlAlive(menu));
}

// Before the window exists, items are measured on a screen canvas in the
// window's font (turned for a vertical bar), and measuring makes no window;
// once the window exists its own canvas is used, in the same font.
TEST_F(BarWindowTest, MeasuringBeforeTheWindowExistsUsesAScreenCanvas) {
  for (TnbBarDockingStyle side : {dsTop, dsLeft}) {
    SCOPED_TRACE(int(side));
    TestBar* bar = NewBar<TestBar>();
    bar->Font()->SetName(u"Segoe UI");
    bar->Font()->SetHeight(-15);
    bar->SetDockingStyle(side);
    // With no window yet, GetCanvas still answers with a canvas in the bar's font, turned for the
    // left side.
    TvlCanvas* early = bar->GetCanvas();
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->Font()->Height(), -15);
    EXPECT_EQ(early->Font()->Orientation(), side == dsLeft ? -900 : 0);
    const Integer before = early->TextWidth(u"Kart Yükle");
    EXPECT_GT(before, 0);
    bar->CalcDrawingConsts();
    // Neither GetCanvas nor CalcDrawingConsts makes the window.
    EXPECT_FALSE(bar->HandleAllocated());
    bar->SetParent(Form);
    bar->HandleNeeded();
    TvlCanvas* own = bar->GetCanvas();
    // Once the handle exists, the canvas returned wraps the bar's own Canvas.
    EXPECT_EQ(own->Canvas(), bar->Canvas());
    EXPECT_EQ(own->Font()->Height(), -15);
    EXPECT_EQ(own->Font()->Orientation(), side == dsLeft ? -900 : 0);
    // The same font on both canvases gives the same text width, so sizes measured before the
    // window existed stay valid.
    EXPECT_EQ(own->TextWidth(u"Kart Yükle"), before);
    Free(bar);
  }
}

// WM_PRINTCLIENT paints the client area into the DC it brings.
TEST_F(BarWindowTest, PrintClientPaintsIntoTheGivenDc) {
  PaintingBar* bar = NewBar<PaintingBar>();
  bar->SetDockingStyle(dsTop);
  bar->SetParent(Form);
  bar->SetBounds(0, 0, 40, 20);
  bar->HandleNeeded();
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  // A 32-bit bitmap filled white, so the pixel check can tell Paint's fill apart from the
  // background.
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(40, 20);
  bitmap->Canvas()->Brush()->SetColor(clWhite);
  bitmap->Canvas()->FillRect(TRect{0, 0, 40, 20});
  // Earlier painting of the window may already have been counted, so the count is taken as a
  // baseline.
  const int paints = bar->Paints;
  win::SendMessageW(bar->Handle(), win::WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap->Canvas()->Handle()),
                    win::PRF_CLIENT);
  EXPECT_EQ(bar->Paints, paints + 1);
  EXPECT_EQ(bitmap->Canvas()->Pixels(10, 10), TColor(0x3366CC));
  // Without a DC nothing is painted.
  win::SendMessageW(bar->Handle(), win::WM_PRINTCLIENT, 0, win::PRF_CLIENT);
  EXPECT_EQ(bar->Paints, paints + 1);
  Free(bar);
}
