// The drop-down menu window and the sub-item control: placing in the work
// area (flips and cuts, on two monitors), the animation choice, and the main
// window's menu on the headless screen: opening by click and by keys,
// closing by a click on an item, Escape, Left and Right, the right button,
// the hover delay, the second press, and handlers that free the menu.
#include <gtest/gtest.h>

#include "lib/bars/items/nbBarPopupMenus.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Backend.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"

namespace {

using submenutest::SubMenuFixture;
using submenutest::TEventLog;

class SubMenuTest : public SubMenuFixture {};

// --- Placing ----------------------------------------------------------------------------------

TEST_F(SubMenuTest, PlacingFlipsAndCutsInsideTheWorkAreaOfItsMonitor) {
  // A second monitor right of the screen, 800 x 600 with a 30-pixel task bar
  // at the bottom: its work area is 800 x 570.
  const win::SIZE screen = win::ScreenSize();
  const Integer x0 = screen.cx;
  win::SetExtraMonitors({{win::RECT{x0, 0, x0 + 800, 600}, win::RECT{x0, 0, x0 + 800, 570}}});
  Finally restore([] { win::SetExtraMonitors({}); });
  ShowMainWindow();
  struct Case {
    const char* Name;
    TPoint At;  // on the second monitor, from its top left
    TSize Size;
    Integer OwnerWidth, OwnerHeight;
    TRect Bounds;  // expected, from the monitor's top left
    bool FlippedX, FlippedY;
  };
  const Case cases[] = {
      {"fits below its item", {100, 100}, {200, 300}, 0, 20, {100, 100, 300, 400}, false, false},
      {"a bar's menu crossing the right edge moves left", {700, 100}, {200, 100}, 0, 20, {600, 100, 800, 200},
       false, false},
      {"a sub-menu opens left of its item with more room there", {700, 100}, {200, 100}, 150, 0,
       {350, 100, 550, 200}, true, false},
      {"a sub-menu with more room right stays, moved in", {200, 100}, {700, 100}, 150, 0, {100, 100, 800, 200},
       false, false},
      {"a menu at a point opens left of it", {700, 100}, {200, 100}, 0, 0, {500, 100, 700, 200}, true, false},
      {"a menu at a point without room left moves in", {150, 100}, {700, 100}, 0, 0, {100, 100, 800, 200}, false,
       false},
      {"a bar's menu opens above with more room there", {100, 400}, {200, 300}, 0, 20, {100, 80, 300, 380}, false,
       true},
      {"a bar's menu stays below, shortened", {100, 200}, {200, 500}, 0, 20, {100, 200, 300, 570}, false, false},
      {"opened above and still crossing the top: cut to the room above", {100, 300}, {200, 500}, 0, 20,
       {100, 0, 300, 280}, false, true},
      {"a menu at a point opens above it", {100, 500}, {200, 200}, 0, 0, {100, 300, 300, 500}, false, true},
      {"a sub-menu crossing the bottom moves up", {100, 500}, {200, 200}, 150, 0, {100, 370, 300, 570}, false,
       false},
      {"taller than the work area: from its top, cut", {100, 100}, {200, 700}, 0, 0, {100, 0, 300, 570}, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* menu = New<TnbBarSubMenuControl>(static_cast<TComponent*>(Manager));
    Finally freeMenu([&] { Free(menu); });
    menu->SetBounds(x0 + c.At.X, c.At.Y, 10, 10);
    menu->SetOwnerWidth(c.OwnerWidth);
    menu->SetOwnerHeight(c.OwnerHeight);
    Boolean fx = false, fy = false;
    menu->CalcPosition(c.Size, fx, fy);
    const TRect b = menu->BoundsRect();
    EXPECT_EQ((TRect{b.Left - x0, b.Top, b.Right - x0, b.Bottom}), c.Bounds);
    EXPECT_EQ(fx, c.FlippedX);
    EXPECT_EQ(fy, c.FlippedY);
  }
  // The same menu on the primary screen keeps to the primary's work area.
  const TRect primary = nbGetWorkAreaAtPoint(TPoint{10, 10});
  auto* menu = New<TnbBarSubMenuControl>(static_cast<TComponent*>(Manager));
  Finally freeMenu([&] { Free(menu); });
  menu->SetBounds(primary.Right - 50, 100, 10, 10);
  menu->SetOwnerHeight(20);
  Boolean fx = false, fy = false;
  menu->CalcPosition(TSize{200, 100}, fx, fy);
  EXPECT_EQ(menu->Left(), primary.Right - 200);
  // Left of every monitor: the nearest one's work area, from its left edge.
  menu->SetBounds(primary.Left - 50, 100, 10, 10);
  menu->SetOwnerHeight(0);
  menu->CalcPosition(TSize{200, 100}, fx, fy);
  EXPECT_EQ(menu->BoundsRect(), (TRect{primary.Left, 100, primary.Left + 200, 200}));
}

TEST(SubMenuAnimation, RandomSplitsThirtyThreeThirtyThreeThirtyFour) {
  struct Case {
    Integer Number;
    TnbBarMenuAnimations Result;
  };
  for (const Case& c : {Case{0, maUnfold}, Case{32, maUnfold}, Case{33, maSlide}, Case{65, maSlide},
                        Case{66, maFade}, Case{99, maFade}})
    EXPECT_EQ(nbResolveMenuAnimation(maRandom, c.Number), c.Result) << c.Number;
  Integer counts[5] = {};
  for (Integer n = 0; n < 100; ++n) ++counts[nbResolveMenuAnimation(maRandom, n)];
  EXPECT_EQ(counts[maUnfold], 33);
  EXPECT_EQ(counts[maSlide], 33);
  EXPECT_EQ(counts[maFade], 34);
  // A fixed choice is itself.
  for (TnbBarMenuAnimations a : {maNone, maUnfold, maSlide, maFade}) EXPECT_EQ(nbResolveMenuAnimation(a, 10), a);
}

// --- The main window's menu -------------------------------------------------------------------

TEST_F(SubMenuTest, AClickOnTheBarEntryOpensItsMenuBelowItWithoutTakingTheActivation) {
  ShowMainWindow();
  TnbBarItemLink* entry = MenuBar->ItemLinks()->Items(0);
  const TRect entryRect = ScreenRect(entry);
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->HandleAllocated());
  EXPECT_TRUE(win::IsWindowVisible(menu->Handle()));
  EXPECT_TRUE(EntryControl(0)->IsDroppedDown());
  EXPECT_EQ(menu->ParentItemControl(), EntryControl(0));
  EXPECT_EQ(menu->ParentBar(), MenuBar->Control());
  // Below the entry, its left edges lined up; a top-level window owned by
  // the form, which stays the active window.
  EXPECT_EQ(menu->Left(), entryRect.Left);
  EXPECT_EQ(menu->Top(), entryRect.Bottom);
  EXPECT_EQ(menu->OwnerHeight(), entryRect.Height());
  EXPECT_EQ(menu->OwnerWidth(), 0);
  EXPECT_EQ(win::GetWindow(menu->Handle(), win::GW_OWNER), MainForm->Handle());
  EXPECT_EQ(win::GetActiveWindow(), MainForm->Handle());
  EXPECT_EQ(nbGetActiveBarControl(), menu);
  // The display shows it as a popup at exactly those coordinates.
  bool shown = false;
  for (const win::TTopLevelView& v : win::VisibleTopLevelWindows())
    if (v.Handle == menu->Handle()) {
      shown = true;
      EXPECT_EQ((TRect{v.Rect.left, v.Rect.top, v.Rect.right, v.Rect.bottom}), menu->BoundsRect());
    }
  EXPECT_TRUE(shown);
  // It lists "Seri Port Seç.." inside its border.
  ASSERT_EQ(menu->ItemLinks()->VisibleItemCount(), 1);
  TnbBarItemLink* item = menu->ItemLinks()->VisibleItems(0);
  EXPECT_EQ(item->Item()->Caption(), u"Seri Port Seç..");
  TRect content{}, border{};
  menu->GetContentOffsets(content);
  menu->GetBorderOffsets(true, border);
  EXPECT_EQ(border, (TRect{1, 1, 1, 1}));
  EXPECT_EQ(item->ItemRect().Left, content.Left);
  EXPECT_EQ(item->ItemRect().Top, content.Top);
  EXPECT_EQ(menu->ClientWidth(), item->ItemRect().Right + content.Right);
  EXPECT_EQ(menu->ClientHeight(), item->ItemRect().Bottom + content.Bottom);
  EXPECT_EQ(menu->Width(), menu->ClientWidth() + 2);
}

TEST_F(SubMenuTest, AnOpenMenuIsPlacedAgainWhenItsLinksChange) {
  ShowMainWindow();
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  const TRect before = menu->BoundsRect();
  // Another item: once rebuilt the menu is taller, from where it was opened.
  SubItem(0)->ItemLinks()->Add(Item(u"nbBarButton1"));
  menu->RefreshBar(true);
  Pump();
  ASSERT_EQ(MenuOf(SubItem(0)), menu);
  EXPECT_EQ(menu->Left(), before.Left);
  EXPECT_EQ(menu->Top(), before.Top);
  EXPECT_GT(menu->Height(), before.Height());
  EXPECT_GT(menu->ItemLinks()->VisibleItems(1)->ItemRect().Height(), 0);
}

TEST_F(SubMenuTest, AClickOnAnItemClosesTheChainAndRunsItsClickOnce) {
  ShowMainWindow();
  Item(u"nbBarButton2")->OnClick = TNotifyEvent(Log, &TEventLog::Click);
  SubItem(0)->OnCloseUp = TNotifyEvent(Log, &TEventLog::CloseUp);
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  TvlObjectLinkScope menuAlive(menu);
  ClickLink(menu->ItemLinks()->VisibleItems(0));
  EXPECT_EQ(Log->Count(u"click"), 1);
  EXPECT_EQ(Log->Count(u"closeup"), 1);
  EXPECT_FALSE(menuAlive.Alive());
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_FALSE(EntryControl(0)->IsActive());
  EXPECT_EQ(MenuBar->Control()->GetSelectedControl(), nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
}

TEST_F(SubMenuTest, EntryEventsRunPopupThenClickOnEveryOpening) {
  ShowMainWindow();
  SubItem(0)->OnPopup = TNotifyEvent(Log, &TEventLog::Popup);
  SubItem(0)->OnClick = TNotifyEvent(Log, &TEventLog::Click);
  SubItem(0)->OnCloseUp = TNotifyEvent(Log, &TEventLog::CloseUp);
  ASSERT_NE(OpenFirst(), nullptr);
  EXPECT_EQ(Log->Events, (std::vector<String>{u"popup", u"click"}));
  Key(MenuOf(SubItem(0)), 27);
  EXPECT_EQ(Log->Events, (std::vector<String>{u"popup", u"click", u"closeup"}));
  ASSERT_NE(OpenFirst(), nullptr);
  EXPECT_EQ(Log->Count(u"popup"), 2);
  EXPECT_EQ(Log->Count(u"click"), 2);
}

TEST_F(SubMenuTest, EscapeClosesOnlyThatMenuAndTheBarKeepsItsEntry) {
  ShowMainWindow();
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  TvlObjectLinkScope menuAlive(menu);
  Key(menu, 27);
  EXPECT_FALSE(menuAlive.Alive());
  EXPECT_FALSE(EntryControl(0)->IsDroppedDown());
  EXPECT_EQ(MenuBar->Control()->GetSelectedControl(), EntryControl(0));
  EXPECT_FALSE(MenuBar->Control()->IsDowned());
}

TEST_F(SubMenuTest, LeftAndRightMoveAlongTheMenuBarOpeningTheNextMenu) {
  ShowMainWindow();
  struct Case {
    const char* Name;
    Word Key;
    Integer Opened;  // the entry whose menu is open afterwards
  };
  for (const Case& c : {Case{"Right", 39, 1}, Case{"Left wraps to the last", 37, 1}}) {
    SCOPED_TRACE(c.Name);
    TnbBarSubMenuControl* menu = OpenFirst();
    ASSERT_NE(menu, nullptr);
    TvlObjectLinkScope menuAlive(menu);
    Key(menu, c.Key);
    EXPECT_FALSE(menuAlive.Alive());
    TnbBarSubMenuControl* next = MenuOf(SubItem(c.Opened));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(EntryControl(c.Opened)->IsDroppedDown());
    // Opened by the keyboard: its first entry is selected.
    EXPECT_EQ(next->GetSelectedControl(), next->ItemLinks()->VisibleItems(0)->Control());
    EXPECT_EQ(next->Left(), ScreenRect(MenuBar->ItemLinks()->Items(c.Opened)).Left);
    Key(next, 27);
    Key(MenuBar->Control(), 27);
  }
}

TEST_F(SubMenuTest, TheRightButtonClicksOnlyInAMenuNotOpenedFromAnItem) {
  ShowMainWindow();
  Item(u"nbBarButton2")->OnClick = TNotifyEvent(Log, &TEventLog::Click);
  // From the bar's entry: the right button does nothing.
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->AcceptsRightClick());
  ClickLink(menu->ItemLinks()->VisibleItems(0), 0x02);
  EXPECT_EQ(Log->Count(u"click"), 0);
  ASSERT_EQ(MenuOf(SubItem(0)), menu);
  Key(menu, 27);
  // A menu shown at a point (no item under it): the right button clicks.
  TnbBarItemLinks* links = SubItem(0)->ItemLinks();
  auto* popup = New<TnbBarSubMenuControl>(static_cast<TComponent*>(Manager));
  popup->SetItemLinks(links);
  links->SetBarControl(popup);
  popup->SetBounds(300, 300, 0, 0);
  popup->Show();
  Pump();
  EXPECT_TRUE(popup->AcceptsRightClick());
  TvlObjectLinkScope popupAlive(popup);
  ClickLink(links->VisibleItems(0), 0x02);
  EXPECT_EQ(Log->Count(u"click"), 1);
  EXPECT_FALSE(popupAlive.Alive());
}

TEST_F(SubMenuTest, AnEntryInAMenuOpensBesideItAfterTheDelayAndASecondPressFollowsTheStyle) {
  ShowMainWindow();
  // "&Sistem Ayarları" gets a sub-item "Bağlantı" holding one button.
  auto* inner = New<TnbBarSubItem>(static_cast<TComponent*>(MainForm));
  inner->SetCaption(u"Bağlantı");
  auto* button = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
  button->SetCaption(u"COM1");
  inner->ItemLinks()->Add(button);
  SubItem(0)->ItemLinks()->Add(inner);
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  TnbBarItemLink* entry = menu->ItemLinks()->VisibleItems(1);
  const TRect entryRect = ScreenRect(entry);
  Display.MouseMove(Middle(entryRect).X, Middle(entryRect).Y);
  Pump();
  Wait(300);
  EXPECT_EQ(MenuOf(inner), nullptr);
  Wait(150);
  TnbBarSubMenuControl* innerMenu = MenuOf(inner);
  ASSERT_NE(innerMenu, nullptr);
  EXPECT_EQ(innerMenu->ParentBar(), menu);
  // Beside its entry, its first item level with it; opened by the mouse,
  // nothing selected.
  EXPECT_EQ(innerMenu->Left(), entryRect.Right);
  TRect content{}, border{};
  innerMenu->GetContentOffsets(content);
  innerMenu->GetBorderOffsets(true, border);
  EXPECT_EQ(innerMenu->Top() + border.Top + content.Top, entryRect.Top);
  EXPECT_EQ(innerMenu->OwnerWidth(), entryRect.Width());
  EXPECT_EQ(innerMenu->GetSelectedControl(), nullptr);
  // Escape in the inner menu closes only it.
  TvlObjectLinkScope innerAlive(innerMenu);
  Key(innerMenu, 27);
  EXPECT_FALSE(innerAlive.Alive());
  EXPECT_EQ(MenuOf(SubItem(0)), menu);
  // Right on the entry opens it by the keyboard, its first item selected.
  Key(menu, 39);
  innerMenu = MenuOf(inner);
  ASSERT_NE(innerMenu, nullptr);
  EXPECT_EQ(innerMenu->GetSelectedControl(), innerMenu->ItemLinks()->VisibleItems(0)->Control());
  // Left in it goes back to the parent menu.
  TvlObjectLinkScope innerAgain(innerMenu);
  Key(innerMenu, 37);
  EXPECT_FALSE(innerAgain.Alive());
  EXPECT_EQ(MenuOf(SubItem(0)), menu);
  Key(menu, 27);
  // A second press on an open bar entry: the standard style closes it, the
  // others keep it open.
  struct Case {
    TnbBarManagerStyle Style;
    bool Closes;
  };
  for (const Case& c : {Case{bmsStandard, true}, Case{bmsEnhanced, false}, Case{bmsFlat, false}}) {
    SCOPED_TRACE(Integer(c.Style));
    Manager->SetStyle(c.Style);
    Pump();
    ASSERT_NE(OpenFirst(), nullptr);
    EntryControl(0)->Pressed(true);
    Pump();
    EXPECT_EQ(MenuOf(SubItem(0)) == nullptr, c.Closes);
    if (TnbBarSubMenuControl* open = MenuOf(SubItem(0))) Key(open, 27);
    Key(MenuBar->Control(), 27);
  }
}

TEST_F(SubMenuTest, TheMouseCrossingAnotherEntryOnItsWayIntoASubMenuKeepsItOpen) {
  ShowMainWindow();
  auto* inner = New<TnbBarSubItem>(static_cast<TComponent*>(MainForm));
  inner->SetCaption(u"Bağlantı");
  auto* button = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
  button->SetCaption(u"COM1");
  inner->ItemLinks()->Add(button);
  SubItem(0)->ItemLinks()->Add(inner);
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  const TPoint entry = Middle(ScreenRect(menu->ItemLinks()->VisibleItems(1)));
  const TPoint other = Middle(ScreenRect(menu->ItemLinks()->VisibleItems(0)));
  Display.MouseMove(entry.X, entry.Y);
  Pump();
  Wait(450);
  TnbBarSubMenuControl* innerMenu = MenuOf(inner);
  ASSERT_NE(innerMenu, nullptr);
  // On its way the mouse crosses "Seri Port Seç.." (the sub-menu starts its
  // close delay), then enters the sub-menu before the delay ends.
  Display.MouseMove(other.X, other.Y);
  Pump();
  Wait(100);
  const TPoint into = Middle(ScreenRect(innerMenu->ItemLinks()->VisibleItems(0)));
  Display.MouseMove(into.X, into.Y);
  Pump();
  Wait(500);
  EXPECT_EQ(MenuOf(inner), innerMenu);
  EXPECT_EQ(menu->GetSelectedControl(), menu->ItemLinks()->VisibleItems(1)->Control());
  EXPECT_EQ(TnbBarButtonLikeControl::PendingCloseControl(), nullptr);
  // Staying on the other entry closes it after the delay.
  Display.MouseMove(other.X, other.Y);
  Pump();
  Wait(450);
  EXPECT_EQ(MenuOf(inner), nullptr);
}

TEST_F(SubMenuTest, AnItemHiddenOrShownWhileAMenuIsOpen) {
  struct Case {
    const char* Name;
    bool Entry;      // the bar's entry, else the item in its menu
    bool InUpdate;   // inside a manager update
  };
  for (const Case& c : {Case{"the entry", true, false}, Case{"the entry in an update", true, true},
                        Case{"the menu's item", false, false}, Case{"the menu's item in an update", false, true}}) {
    SCOPED_TRACE(c.Name);
    ShowMainWindow();
    Finally closeForm([&] {
      FreeAndNil(MainForm);
      nbSetActiveBarControl(nullptr);
    });
    TnbBarItem* item = c.Entry ? static_cast<TnbBarItem*>(SubItem(0)) : Item(u"nbBarButton2");
    TnbBarSubMenuControl* menu = OpenFirst();
    ASSERT_NE(menu, nullptr);
    const Integer openHeight = menu->Height();
    TvlObjectLinkScope menuAlive(menu);
    auto setVisible = [&](TnbBarItemVisible AVisible) {
      const Integer before = menuAlive.Alive() ? menu->Height() : 0;
      if (c.InUpdate) Manager->BeginUpdate();
      item->SetVisible(AVisible);
      if (c.InUpdate) {
        // Rebuilt only once the update ends.
        if (!c.Entry) EXPECT_EQ(menu->Height(), before);
        Manager->EndUpdate();
      }
      Pump();
    };
    setVisible(ivNever);
    if (c.Entry) {
      // The entry's control goes, and its menu with it.
      EXPECT_FALSE(menuAlive.Alive());
      EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
      EXPECT_EQ(MenuBar->ItemLinks()->Items(0)->Control(), nullptr);
      setVisible(ivAlways);
      // Shown again: the second opening opens it.
      TnbBarSubMenuControl* again = OpenFirst();
      ASSERT_NE(again, nullptr);
      EXPECT_TRUE(EntryControl(0)->IsDroppedDown());
      EXPECT_EQ(again->Top(), ScreenRect(MenuBar->ItemLinks()->Items(0)).Bottom);
    } else {
      // The menu stays, laid out without it, and grows back.
      ASSERT_TRUE(menuAlive.Alive());
      EXPECT_EQ(menu->ItemLinks()->VisibleItemCount(), 0);
      EXPECT_LT(menu->Height(), openHeight);
      setVisible(ivAlways);
      ASSERT_TRUE(menuAlive.Alive());
      EXPECT_EQ(menu->Height(), openHeight);
      TnbBarItemLink* link = menu->ItemLinks()->VisibleItems(0);
      ASSERT_NE(link->Control(), nullptr);
      EXPECT_GT(link->ItemRect().Height(), 0);
      EXPECT_EQ(Manager->ChangedSubMenu(), nullptr);
    }
  }
}

// --- A split button's drop-down --------------------------------------------------------------

// Stands in for the popup menu's own window until popup menus show one: in
// the menu's OnPopup, a menu window for its links, given what PopupEx handed
// over, shown at the popup point.
class TDropDownStandIn : public TObject {
  CL_CLASS(TDropDownStandIn, TObject)
 public:
  TnbBarManager* Manager{};
  Integer OwnerWidth{-1}, OwnerHeight{-1};
  TControl* OwnerControl{};
  Boolean OwnLoop{true};
  TnbBarSubMenuControl* Window{};
  void Popup(TObject* Sender) {
    auto* menu = static_cast<TnbBarPopupMenu*>(Sender);
    OwnerWidth = menu->OwnerWidth();
    OwnerHeight = menu->OwnerHeight();
    OwnerControl = menu->OwnerControl();
    OwnLoop = menu->UseOwnMessageLoop();
    Window = New<TnbBarSubMenuControl>(static_cast<TComponent*>(Manager));
    Window->SetItemLinks(menu->ItemLinks());
    menu->ItemLinks()->SetBarControl(Window);
    Window->SetOwnerWidth(OwnerWidth);
    Window->SetOwnerHeight(OwnerHeight);
    Window->SetBounds(menu->PopupPoint().X, menu->PopupPoint().Y, 0, 0);
    auto* opener = dynamic_cast<TnbBarItemControl*>(menu->OwnerItemControl());
    if (opener && opener->Parent()) opener->Parent()->SetChildBar(Window);
    Window->Show();
  }
};

CL_IMPLEMENT_CLASS(TDropDownStandIn)

TEST_F(SubMenuTest, ASplitButtonDropsDownBesideOrBelowItselfAndClosesWithItsMenu) {
  struct Case {
    const char* Name;
    bool InMenu;    // in "&Sistem Ayarları"'s menu, else on the menu bar
    bool ByMouse;   // the arrow part pressed, else the arrow key
  };
  for (const Case& c : {Case{"on the bar, by the mouse", false, true}, Case{"on the bar, by Down", false, false},
                        Case{"in a menu, by the mouse", true, true}, Case{"in a menu, by Right", true, false}}) {
    SCOPED_TRACE(c.Name);
    ShowMainWindow();
    Finally closeForm([&] {
      FreeAndNil(MainForm);
      nbSetActiveBarControl(nullptr);
    });
    auto* standIn = New<TDropDownStandIn>();
    Finally freeStandIn([&] { Free(standIn); });
    standIn->Manager = Manager;
    auto* split = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
    split->SetCaption(u"Kart Yükle");
    split->SetButtonStyle(bsDropDown);
    auto* dropDown = New<TnbBarPopupMenu>(static_cast<TComponent*>(MainForm));
    dropDown->ItemLinks()->Add(Item(u"nbBarButton1"));
    dropDown->OnPopup = TNotifyEvent(standIn, &TDropDownStandIn::Popup);
    split->SetDropDownMenu(dropDown);
    TCustomnbBarControl* bar = nullptr;
    TnbBarItemLink* link = nullptr;
    if (c.InMenu) {
      link = SubItem(0)->ItemLinks()->Add(split);
      bar = OpenFirst();
    } else {
      link = MenuBar->ItemLinks()->Add(split);
      bar = MenuBar->Control();
      link->CreateControl();
      bar->RepaintBar();
      Pump();
    }
    ASSERT_NE(bar, nullptr);
    auto* control = dynamic_cast<TnbBarButtonControl*>(link->Control());
    ASSERT_NE(control, nullptr);
    const TRect r = ScreenRect(link);
    if (c.ByMouse) {
      // The arrow part: the right end of the button (held while the press
      // is handled, as a hand does).
      Display.MouseDown(r.Right - 3, (r.Top + r.Bottom) / 2);
      Pump();
      Display.MouseUp(r.Right - 3, (r.Top + r.Bottom) / 2);
      Pump();
    } else {
      bar->SetKeySelectedControl(control);
      Key(bar, c.InMenu ? 39 : 40);
    }
    TnbBarSubMenuControl* window = standIn->Window;
    ASSERT_NE(window, nullptr);
    // Beside the button in a menu (its first entry level with it), below it
    // on the bar; the bar window is the owner control; no own loop.
    TRect border{}, content{};
    if (c.InMenu) {
      static_cast<TnbBarSubMenuControl*>(bar)->GetBorderOffsets(true, border);
      static_cast<TnbBarSubMenuControl*>(bar)->GetContentOffsets(content);
    }
    const TPoint at = dropDown->PopupPoint();
    EXPECT_EQ(at, (c.InMenu ? TPoint{r.Right, r.Top - border.Top - content.Top} : TPoint{r.Left, r.Bottom}));
    EXPECT_EQ(standIn->OwnerWidth, c.InMenu ? r.Width() : 0);
    EXPECT_EQ(standIn->OwnerHeight, c.InMenu ? 0 : r.Height());
    EXPECT_EQ(standIn->OwnerControl, bar);
    EXPECT_FALSE(standIn->OwnLoop);
    // PopupEx gave the defaults back.
    EXPECT_EQ(dropDown->OwnerControl(), nullptr);
    EXPECT_EQ(dropDown->OwnerItemControl(), nullptr);
    EXPECT_TRUE(dropDown->UseOwnMessageLoop());
    EXPECT_EQ(dropDown->OwnerHeight() + dropDown->OwnerWidth(), 0);
    // The window knows the button; by the key its first entry is selected.
    EXPECT_EQ(window->ParentItemControl(), control);
    EXPECT_EQ(window->DropDownButton(), control);
    EXPECT_TRUE(control->IsDroppedDown());
    EXPECT_EQ(window->GetSelectedControl(),
              c.ByMouse ? nullptr : window->ItemLinks()->VisibleItems(0)->Control());
    if (c.InMenu) EXPECT_EQ(bar->ChildBar(), window);
    // The menu closing on its own (Escape) tells the button, which drops
    // down again at the second opening.
    TvlObjectLinkScope windowAlive(window);
    Key(window, 27);
    EXPECT_FALSE(windowAlive.Alive());
    EXPECT_FALSE(control->DroppedDown());
    EXPECT_FALSE(control->IsDroppedDown());
    standIn->Window = nullptr;
    control->DropDown(false);
    Pump();
    ASSERT_NE(standIn->Window, nullptr);
    EXPECT_TRUE(control->IsDroppedDown());
    // The button closing it: the menu forgets the button first and goes.
    TvlObjectLinkScope secondAlive(standIn->Window);
    control->Inactivate(true);
    Pump();
    EXPECT_FALSE(secondAlive.Alive());
    EXPECT_FALSE(control->DroppedDown());
    EXPECT_EQ(dropDown->ItemLinks()->BarControl(), nullptr);
  }
}

// --- Handlers that free -----------------------------------------------------------------------

enum class TMenuVictim { MenuWindow, EntryControl, SubItem, MenuItem, MenuBar, Manager, Form };
const char* const MenuVictimNames[] = {"menu window", "entry control", "sub-item", "menu's item",
                                       "menu bar",    "manager",       "form"};

class SubMenuFreedFromHandlerTest : public SubMenuFixture {
 public:
  struct Event {
    const char* Name;
    // Runs while the menu is open (else the opening fires it).
    bool WhileOpen;
    void (SubMenuFreedFromHandlerTest::*Hook)();
    void (SubMenuFreedFromHandlerTest::*Fire)();
  };
  void HookPopup() { SubItem(0)->OnPopup = TNotifyEvent(Log, &TEventLog::Popup); }
  void HookEntryClick() { SubItem(0)->OnClick = TNotifyEvent(Log, &TEventLog::Click); }
  void HookItemClick() { Item(u"nbBarButton2")->OnClick = TNotifyEvent(Log, &TEventLog::Click); }
  void HookCloseUp() { SubItem(0)->OnCloseUp = TNotifyEvent(Log, &TEventLog::CloseUp); }
  void FireOpen() { ClickLink(MenuBar->ItemLinks()->Items(0)); }
  void FireItemClick() { ClickLink(MenuOf(SubItem(0))->ItemLinks()->VisibleItems(0)); }
  void FireEscape() { Key(MenuOf(SubItem(0)), 27); }
  void FireRightKey() { Key(MenuOf(SubItem(0)), 39); }
};

TEST_F(SubMenuFreedFromHandlerTest, EveryEventAndVictim) {
  using T = SubMenuFreedFromHandlerTest;
  const Event events[] = {
      {"the entry's OnPopup", false, &T::HookPopup, &T::FireOpen},
      {"the entry's OnClick", false, &T::HookEntryClick, &T::FireOpen},
      {"an item's OnClick", true, &T::HookItemClick, &T::FireItemClick},
      {"the entry's OnCloseUp by Escape", true, &T::HookCloseUp, &T::FireEscape},
      {"the entry's OnCloseUp by Right", true, &T::HookCloseUp, &T::FireRightKey},
      {"the entry's OnCloseUp by an item's click", true, &T::HookCloseUp, &T::FireItemClick},
  };
  for (const Event& e : events)
    for (Integer v = 0; v <= Integer(TMenuVictim::Form); ++v) {
      const TMenuVictim victim = TMenuVictim(v);
      // Before the opening there is no menu to free.
      if (victim == TMenuVictim::MenuWindow && !e.WhileOpen) continue;
      SCOPED_TRACE(std::string(e.Name) + " frees the " + MenuVictimNames[v]);
      ShowMainWindow();
      Log->Events.clear();
      (this->*e.Hook)();
      if (e.WhileOpen) ASSERT_NE(OpenFirst(), nullptr);
      TWeakRef<TForm> formRef(MainForm);
      TnbBarItemLink* entryLink = MenuBar->ItemLinks()->Items(0);
      TnbBar* bar = MenuBar;
      TCustomnbBarSubItem* sub = SubItem(0);
      TnbBarSubMenuControl* menu = MenuOf(sub);
      TForm* form = MainForm;
      TnbBarItem* clicked = Item(u"nbBarButton2");
      TnbBarManager* manager = Manager;
      switch (victim) {
        case TMenuVictim::MenuWindow: Log->Drop = [menu] { Free(menu); }; break;
        case TMenuVictim::EntryControl: Log->Drop = [entryLink] { entryLink->DestroyControl(); }; break;
        case TMenuVictim::SubItem: Log->Drop = [sub] { Free(sub); }; break;
        case TMenuVictim::MenuItem: Log->Drop = [clicked] { Free(clicked); }; break;
        case TMenuVictim::Manager: Log->Drop = [manager] { Free(manager); }; break;
        case TMenuVictim::MenuBar: Log->Drop = [bar] { Free(bar); }; break;
        case TMenuVictim::Form: Log->Drop = [form] { Free(form); }; break;
      }
      (this->*e.Fire)();
      Pump();
      EXPECT_EQ(Log->Events.size(), 1u);
      EXPECT_FALSE(Log->Drop);
      if (victim == TMenuVictim::Form) EXPECT_FALSE(formRef);
      if (formRef) Free(MainForm);
      MainForm = nullptr;
      nbSetActiveBarControl(nullptr);
    }
}

}  // namespace
