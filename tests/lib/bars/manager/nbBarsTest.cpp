// Bars and the bar collection: properties and their rules, rows, docking
// and floating through the bar windows of the fake layer, Move, the queries
// the bar windows ask, caption buttons, form data (the main window's bar,
// and refused data), and handlers that hide or free the bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "tests/lib/bars/manager/FakeBarWindows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

using barstest::TFakeBar;
using barstest::TFakeBarControl;

// Runs Action on its first call only, while Runs counts every call; a second call would show
// OnBarAdd firing again for the same bar.
class TBarAddFreer : public TObject {
  CL_CLASS(TBarAddFreer, TObject)
 public:
  std::function<void(TnbBar*)> Action;
  int Runs = 0;
  void Bar(TnbBarManager*, TnbBar* ABar) {
    if (++Runs == 1) Action(ABar);
  }
};

// Names the manager "Manager", from which new bar names are built, and clears the fake bar
// windows' log before each test.
class BarsTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Manager->SetName(u"Manager");
    TFakeBarControl::Log().clear();
  }
  // A bar of the fake layer joined to the manager.
  TnbBar* NewBar(const String& ACaption, TnbBarManager* AManager = nullptr) {
    // A fake-layer bar owned by the form. SetParentComponent joins it to the manager's bars, so
    // the bar windows it gets are the fake ones.
    TnbBar* bar = New<TFakeBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(AManager ? AManager : Manager);
    bar->SetCaption(ACaption);
    return bar;
  }
  TnbBar* NewDockedBar(const String& ACaption, TnbBarDockingStyle ASide = dsTop) {
    TnbBar* bar = NewBar(ACaption);
    bar->SetDockingStyle(ASide);
    bar->SetVisible(true);
    return bar;
  }
  TnbDockControl* Dock(TnbBarDockingStyle ASide) { return Manager->BuiltInDockControl(ASide); }
  static Integer RowOf(TnbBar* ABar) {
    // Answers the index of the bar's row within its dock, or -1 when the bar sits in no row
    // (floating or hidden).
    return ABar->DockRow() ? ABar->DockRow()->DockControl()->IndexOfRow(ABar->DockRow()) : -1;
  }

  TnbBarManager* Manager{};
};

TEST_F(BarsTest, ANewBarIsNamedAfterTheManagerAndStartsFloatingHiddenWithTheDefaults) {
  TnbBar* bar = Manager->Bars()->Add();
  // Names are the manager's name followed by a running number, "ManagerBar1" then "ManagerBar2".
  EXPECT_EQ(bar->Name(), u"ManagerBar1");
  EXPECT_EQ(Manager->Bars()->Add()->Name(), u"ManagerBar2");
  EXPECT_TRUE(bar->AllowClose() && bar->AllowCustomizing() && bar->AllowQuickCustomizing() && bar->AllowReset());
  EXPECT_EQ(bar->AlphaBlendValue(), 255);
  EXPECT_EQ(bar->BorderStyle(), bbsSingle);
  EXPECT_EQ(bar->Color(), clDefault);
  EXPECT_EQ(bar->DockedDockingStyle(), dsTop);
  EXPECT_EQ(bar->DockingStyle(), dsNone);
  EXPECT_TRUE(bar->RotateWhenVertical() && bar->ShowMark() && bar->SizeGrip() && bar->UseRecentItems());
  EXPECT_FALSE(bar->Visible());
  // A new bar is hidden and floating, so it has no window until it is shown.
  EXPECT_EQ(bar->Control(), nullptr);
  EXPECT_EQ(bar->Row(), 0);
  EXPECT_EQ(bar->BarManager(), Manager);
}

TEST_F(BarsTest, ACaptionAnotherBarHasIsRefusedWithAnErrorNamingItAndTheCaptionStays) {
  TnbBar* first = NewBar(u"Standard");
  TnbBar* second = NewBar(u"Format");
  try {
    // The caption is already used by another bar of the same manager, so setting it throws, and
    // the message quotes the caption.
    second->SetCaption(u"Standard");
    FAIL() << "no error";
  } catch (const EnbException& e) {
    EXPECT_NE(e.Message().find(u"'Standard'"), String::npos) << UTF16ToUTF8(e.Message());
  }
  EXPECT_EQ(second->Caption(), u"Format");
  EXPECT_EQ(Manager->BarByCaption(u"Standard"), first);
  // Its own caption again, or a free one, is taken.
  first->SetCaption(u"Standard");
  second->SetCaption(u"Standard 2");
  EXPECT_EQ(second->Caption(), u"Standard 2");
  // A bar of another manager may have the caption.
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  TnbBarManager* otherManager = New<TnbBarManager>(static_cast<TComponent*>(other));
  TnbBar* foreign = otherManager->Bars()->Add();
  // Captions need to differ only among one manager's bars; a bar of the other manager takes the
  // same caption.
  foreign->SetCaption(u"Standard");
  EXPECT_EQ(foreign->Caption(), u"Standard");
}

TEST_F(BarsTest, TheMainMenuMovesFromBarToBarAndKeepsItsWholeRowAndMultiLine) {
  TnbBar* a = NewBar(u"A");
  TnbBar* b = NewBar(u"B");
  a->SetIsMainMenu(true);
  // Becoming the main menu turns on WholeRow and MultiLine.
  EXPECT_TRUE(a->WholeRow() && a->MultiLine());
  EXPECT_EQ(Manager->MainMenuBar(), a);
  a->SetMultiLine(false);
  EXPECT_TRUE(a->MultiLine()) << "the main menu stays multi-line";
  // A manager has one main menu bar: marking b takes the mark from a, and a loses the WholeRow and
  // MultiLine the mark gave it.
  b->SetIsMainMenu(true);
  EXPECT_FALSE(a->IsMainMenu());
  EXPECT_FALSE(a->WholeRow() || a->MultiLine());
  EXPECT_EQ(Manager->MainMenuBar(), b);
  b->SetIsMainMenu(false);
  EXPECT_EQ(Manager->MainMenuBar(), nullptr);
  EXPECT_FALSE(b->MultiLine());
  // Without the mark, MultiLine follows each set.
  b->SetMultiLine(true);
  b->SetMultiLine(false);
  EXPECT_FALSE(b->MultiLine());
}

TEST_F(BarsTest, ARowPastTheLastAppendsOneRowOutsideAnUpdateAndRowsUpToItInside) {
  struct TCase {
    const char* Name;
    bool InsideUpdate;
    Integer RowsAfter;
    Integer BarRowAfter;
  };
  // "outside" ends with 3 rows and the bar in row 2; "inside" BeginUpdate ends with 6 rows and the
  // bar in row 5.
  for (const TCase& c : {TCase{"outside", false, 3, 2}, TCase{"inside", true, 6, 5}}) {
    SCOPED_TRACE(c.Name);
    TnbBarManager* m = Manager;
    TnbBar* a = NewDockedBar(u"A");
    TnbBar* b = NewDockedBar(u"B");
    TnbBar* moved = NewDockedBar(u"Moved");
    b->SetRow(1);
    ASSERT_EQ(Dock(dsTop)->RowCount(), 2);
    ASSERT_EQ(RowOf(moved), 0);
    if (c.InsideUpdate) m->BeginUpdate();
    // Row 5 lies past the last of two rows. Outside an update one row is appended (rows 0 to 2);
    // inside, rows up to 5 are created (rows 0 to 5).
    moved->SetRow(5);
    EXPECT_EQ(Dock(dsTop)->RowCount(), c.RowsAfter);
    EXPECT_EQ(RowOf(moved), c.BarRowAfter);
    EXPECT_EQ(RowOf(a), 0);
    if (c.InsideUpdate) m->EndUpdate();
    Free(a);
    Free(b);
    Free(moved);
    // Freeing the bars leaves empty rows, so DeleteEmptyRows empties the dock for the next case.
    Dock(dsTop)->DeleteEmptyRows();
    EXPECT_EQ(Dock(dsTop)->RowCount(), 0);
  }
}

TEST_F(BarsTest, ShowingDocksTheWindowInTheRealDockAndFloatingPlacesItAtTheFloatPosition) {
  TnbBar* bar = NewDockedBar(u"Docked");
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), Dock(dsTop));
  EXPECT_EQ(bar->RealDockControl(), Dock(dsTop));
  EXPECT_TRUE(bar->Control()->Visible());
  // A single bar in a docked row makes the top dock exactly as tall as a fake bar window.
  EXPECT_EQ(Dock(dsTop)->Height(), TFakeBarControl::Height) << "the dock takes its row";
  // Moving to a point floats the bar: its window leaves the dock, takes the fake window size at
  // (300, 200), and the dock loses its row.
  bar->Move(300, 200);
  EXPECT_EQ(bar->DockingStyle(), dsNone);
  EXPECT_EQ(bar->RealDockControl(), nullptr);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), nullptr);
  EXPECT_EQ(bar->Control()->BoundsRect(), (TRect{300, 200, 300 + TFakeBarControl::Width, 200 + TFakeBarControl::Height}));
  EXPECT_EQ(Dock(dsTop)->RowCount(), 0);
  bar->SetVisible(false);
  // Hiding frees the window, but the float position stays stored.
  EXPECT_EQ(bar->Control(), nullptr);
  EXPECT_EQ(bar->FloatLeft(), 300);
}

TEST_F(BarsTest, MoveDocksAtARowAndPositionAndIgnoresAnotherManagersDock) {
  TnbBar* a = NewDockedBar(u"A");
  TnbBar* b = NewBar(u"B");
  b->SetVisible(true);
  // Docks b at the top in row 0 at 120 pixels from the dock's left, and its window follows.
  b->Move(dsTop, 0, 120);
  EXPECT_EQ(b->DockingStyle(), dsTop);
  EXPECT_EQ(RowOf(b), 0);
  EXPECT_EQ(b->DockedLeft(), 120);
  EXPECT_EQ(b->Control()->Left(), 120);
  // A row past the last appends one.
  b->Move(Dock(dsTop), 7, 40);
  EXPECT_EQ(Dock(dsTop)->RowCount(), 2);
  EXPECT_EQ(RowOf(b), 1);
  EXPECT_EQ(b->Row(), 1);
  EXPECT_EQ(b->DockedLeft(), 40);
  // Beside another bar, after it.
  b->Move(a, true);
  EXPECT_EQ(RowOf(b), 0);
  // Placed after a, so b's left is a's left plus a's window width.
  EXPECT_EQ(b->DockedLeft(), a->DockedLeft() + a->Control()->Width());
  // The dock of another manager changes nothing.
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  TnbBarManager* otherManager = New<TnbBarManager>(static_cast<TComponent*>(other));
  // Neither Move nor SetDockControl accepts a dock of another manager; b stays in its own top
  // dock.
  b->Move(otherManager->BuiltInDockControl(dsLeft), 0, 0);
  b->SetDockControl(otherManager->BuiltInDockControl(dsLeft));
  EXPECT_EQ(b->DockingStyle(), dsTop);
  EXPECT_EQ(b->RealDockControl(), Dock(dsTop));
}

TEST_F(BarsTest, CloseDockAndStatusBarQueries) {
  TnbBar* bar = NewBar(u"Bar");
  struct TCloseCase {
    bool AllowClose, MainMenu, WindowAgrees, Expected;
  };
  bar->SetVisible(true);
  // Each case changes one condition from the first; any one of them (no AllowClose, being the main
  // menu, the window refusing) makes CanClose false.
  for (const TCloseCase& c : {TCloseCase{true, false, true, true}, TCloseCase{false, false, true, false},
                              TCloseCase{true, true, true, false}, TCloseCase{true, false, false, false}}) {
    bar->SetAllowClose(c.AllowClose);
    bar->SetIsMainMenu(c.MainMenu);
    static_cast<TFakeBarControl*>(bar->Control())->AllowClosing = c.WindowAgrees;
    EXPECT_EQ(bar->CanClose(), c.Expected) << c.AllowClose << c.MainMenu << c.WindowAgrees;
  }
  struct TDockCase {
    TnbBarDockingStyles BarRefuses, ManagerRefuses;
    bool Expected;
  };
  const TnbBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  for (const TDockCase& c : {TDockCase{{}, {}, true}, TDockCase{all, {}, false}, TDockCase{{}, all, false},
                             TDockCase{{dsNone, dsLeft}, {dsTop, dsRight}, true},
                             // Only a set that holds all five on its own refuses.
                             TDockCase{{dsNone, dsLeft}, {dsTop, dsRight, dsBottom}, true},
                             TDockCase{all, {dsTop}, false}, TDockCase{{dsBottom}, all, false}}) {
    // Both sets change every round, so each case sees only its own pair.
    bar->SetNotDocking(c.BarRefuses);
    Manager->SetNotDocking(c.ManagerRefuses);
    EXPECT_EQ(bar->CanDock(), c.Expected);
  }
  // Clears both refusals so the status-bar checks below see a bar free to dock.
  Manager->SetNotDocking({});
  bar->SetNotDocking({});
  // Status-bar-like: no border, bottom, whole row; the grip also needs SizeGrip.
  bar->SetIsMainMenu(false);
  bar->SetBorderStyle(bbsNone);
  bar->SetDockingStyle(dsBottom);
  // No border and the bottom side are not enough without WholeRow.
  EXPECT_FALSE(bar->IsStatusBarLike());
  bar->SetWholeRow(true);
  EXPECT_TRUE(bar->IsStatusBarLike());
  EXPECT_TRUE(bar->IsSizeGripShown());
  bar->SetSizeGrip(false);
  EXPECT_FALSE(bar->IsSizeGripShown());
  bar->SetSizeGrip(true);
  // A maximized form hides the grip even on a status-bar-like bar with SizeGrip.
  Form->SetWindowState(wsMaximized);
  EXPECT_FALSE(bar->IsSizeGripShown()) << "no grip on a maximized form";
  Form->SetWindowState(wsNormal);
  bar->SetBorderStyle(bbsSingle);
  EXPECT_FALSE(bar->IsStatusBarLike());
}

// A menu's links take part in personalized menus only when its parent
// window's links do, and take the options they do not assign from the
// parent windows' links, up the chain.
// A toolbar's links stored in a layout, read back and stored again, twice:
// the same layout each time, and the links keep every stored value.
TEST_F(BarsTest, AToolbarsLinksStoredAndReadBackTwiceKeepTheirValues) {
  TnbBar* bar = NewDockedBar(u"Standard");
  TnbBarItemLinks* links = bar->ItemLinks();
  const auto button = [this](const char16_t* AName) {
    TnbBarItem* item = Manager->AddButton();
    item->SetCategory(0);
    item->SetName(AName);
    item->SetCaption(AName);
    return item;
  };
  // Each link gets its own user values, covering every field the layout stores; save is also
  // hidden.
  TnbBarItemLink* open = links->Add(button(u"btnOpen"));
  TnbBarItemLink* save = links->Add(button(u"btnSave"));
  links->Add(button(u"btnPrint"));
  open->SetUserCaption(u"A\u00e7");
  open->SetUserWidth(40);
  open->SetButtonGroup(bgpStart);
  open->SetPosition(ipContinuesRow);
  open->SetViewLevels(TnbBarItemViewLevels{ivlSmallIcon});
  save->SetBeginGroup(true);
  save->SetVisible(false);
  save->SetButtonGroup(bgpMember);
  save->SetPosition(ipBeginsNewColumn);
  // Stores the links into a new in-memory ini under the section "Bar" and returns its text, the
  // form every round compares against.
  const auto stored = [links] {
    TMemIniFile* ini = New<TMemIniFile>(String());
    TStringList* text = New<TStringList>();
    Finally freeBoth([&] {
      Free(ini);
      Free(text);
    });
    links->SaveToIni(ini, u"Bar", skIni);
    ini->GetStrings(text);
    return text->Text();
  };
  const String first = stored();
  // Loads the first text back and stores again, twice. Each round must give the same text, so a
  // load followed by a store loses nothing and adds nothing.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TMemIniFile* ini = New<TMemIniFile>(String());
    TStringList* text = New<TStringList>();
    Finally freeBoth([&] {
      Free(ini);
      Free(text);
    });
    text->SetText(first);
    ini->SetStrings(text);
    links->LoadFromIni(ini, u"Bar", skIni);
    ASSERT_EQ(links->Count(), 3);
    TnbBarItemLink* o = links->Items(0);
    TnbBarItemLink* s = links->Items(1);
    EXPECT_EQ(o->Item()->Name(), u"btnOpen");
    EXPECT_EQ(o->Caption(), u"A\u00e7");
    EXPECT_EQ(o->UserWidth(), 40);
    EXPECT_EQ(o->ButtonGroup(), bgpStart);
    EXPECT_EQ(o->Position(), ipContinuesRow);
    EXPECT_EQ(o->ViewLevels(), TnbBarItemViewLevels{ivlSmallIcon});
    EXPECT_TRUE(o->Visible());
    EXPECT_EQ(s->Item()->Name(), u"btnSave");
    // Begin-group is read back as the link's own setting, not taken from the item.
    EXPECT_TRUE(s->OwnBeginGroup());
    EXPECT_FALSE(s->Visible());
    EXPECT_EQ(s->ButtonGroup(), bgpMember);
    EXPECT_EQ(s->Position(), ipBeginsNewColumn);
    EXPECT_EQ(links->Items(2)->Item()->Name(), u"btnPrint");
    // Save is hidden, so two of the three links count as visible.
    EXPECT_EQ(links->VisibleItemCount(), 2);
    EXPECT_EQ(stored(), first);
  }
}

TEST_F(BarsTest, AMenusRecentItemsAndOptionsFollowItsParentWindowsLinks) {
  TnbBar* top = NewDockedBar(u"Top");
  TnbBar* parent = NewDockedBar(u"Parent");
  TnbBar* stand = NewDockedBar(u"Stand-in");
  auto* sub = static_cast<TCustomnbBarSubItem*>(Manager->AddSubItem());
  TnbBarItemLinks* links = sub->ItemLinks();
  // The sub-item's menu window is stood in for by a bar window whose parent
  // is the parent bar's window, whose parent is the top bar's window.
  links->SetBarControl(stand->Control());
  stand->Control()->SetParentBar(parent->Control());
  parent->Control()->SetParentBar(top->Control());
  // Detaches the links and windows from each other on every exit, so none of them refers to the
  // others when the bars go.
  Finally unhook([&] {
    links->SetBarControl(nullptr);
    stand->Control()->SetParentBar(nullptr);
    parent->Control()->SetParentBar(nullptr);
  });
  ASSERT_EQ(links->ParentLinks(), parent->ItemLinks());
  EXPECT_TRUE(links->CanUseRecentItems());
  // Turning recent items off on either bar up the chain turns them off for the sub-item's links,
  // and then the recent item count answers -1.
  for (TnbBar* off : {parent, top}) {
    off->SetUseRecentItems(false);
    EXPECT_FALSE(links->CanUseRecentItems()) << UTF16ToUTF8(off->Caption());
    EXPECT_EQ(links->CalcRecentItemCount(), -1);
    off->SetUseRecentItems(true);
  }
  EXPECT_TRUE(links->CanUseRecentItems());

  // With nothing assigned anywhere, the links answer no descriptions, shortcuts shown and normal
  // size.
  EXPECT_FALSE(links->GetShowDescriptionsOption());
  EXPECT_TRUE(links->GetShowShortCutsOption());
  EXPECT_EQ(links->GetItemSizeOption(), misNormal);
  top->ItemLinks()->ItemOptions()->SetShowDescriptions(true);
  top->ItemLinks()->ItemOptions()->SetSize(misLarge);
  parent->ItemLinks()->ItemOptions()->SetShowShortCuts(false);
  EXPECT_TRUE(links->GetShowDescriptionsOption()) << "from the top bar, two windows up";
  EXPECT_FALSE(links->GetShowShortCutsOption()) << "from the parent bar";
  EXPECT_EQ(links->GetItemSizeOption(), misLarge);
  parent->ItemLinks()->ItemOptions()->SetShowDescriptions(false);
  // Now the parent bar assigns a value of its own, and the nearer assignment overrides the top
  // bar's.
  EXPECT_FALSE(links->GetShowDescriptionsOption()) << "the nearest assigned value wins";
  links->ItemOptions()->SetShowShortCuts(true);
  EXPECT_TRUE(links->GetShowShortCutsOption()) << "an own value wins";
  // The size comes from the top bar, answered as an integer.
  EXPECT_EQ(links->GetItemOptionValue(ioSize, links), Integer(misLarge));
}

// The layout's helpers on a toolbar's links: the fully visible links (the
// bar window is 80 x 22), the cyclic walks among them, the item rectangles
// and points, the distribution marks, the item controls.
TEST_F(BarsTest, TheLinksOfAToolbarAnswerTheLayoutAndTheSelectionWalks) {
  TnbBar* bar = NewDockedBar(u"Tools");
  TnbBarItemLinks* links = bar->ItemLinks();
  std::vector<TnbBarItemLink*> l;
  for (const char16_t* caption : {u"A", u"B", u"C", u"D"}) {
    TnbBarItem* item = Manager->AddButton();
    item->SetCaption(caption);
    l.push_back(links->Add(item));
  }
  // A, B and C end at or before 80, but D runs from 80 to 100, past the 80-pixel window, so three
  // links are fully visible.
  const TRect rects[] = {{0, 0, 20, 22}, {20, 0, 40, 22}, {40, 0, 80, 22}, {80, 0, 100, 22}};
  for (size_t i = 0; i < l.size(); ++i) l[i]->SetItemRect(rects[i]);
  EXPECT_EQ(links->GetFullyVisibleCount(), 3) << "D lies past the window's edge";
  struct TWalk {
    const char* Name;
    TnbBarItemLink* Got;
    TnbBarItemLink* Expected;
  };
  // With true the walks go cyclically among the fully visible links: after C comes A, before A
  // comes C.
  for (const TWalk& w : {TWalk{"next from nil", links->GetNextSelectableLink(nullptr, true), l[0]},
                         TWalk{"next after the last shown", links->GetNextSelectableLink(l[2], true), l[0]},
                         TWalk{"next", links->GetNextSelectableLink(l[0], true), l[1]},
                         TWalk{"previous from nil", links->GetPrevSelectableLink(nullptr, true), l[2]},
                         TWalk{"previous before the first", links->GetPrevSelectableLink(l[0], true), l[2]},
                         // The fake bar window makes no item controls: no link can be selected.
                         TWalk{"first selectable", links->GetFirstSelectableLink(), nullptr},
                         TWalk{"last selectable", links->GetLastSelectableLink(), nullptr},
                         TWalk{"next selectable", links->GetNextSelectableLink(l[0], false), nullptr}})
    EXPECT_EQ(w.Got, w.Expected) << w.Name;
  // B's rectangle has zero width; the count stops there and counts only A.
  l[1]->SetItemRect(TRect{20, 0, 20, 22});
  EXPECT_EQ(links->GetFullyVisibleCount(), 1) << "stops before an empty rectangle";
  EXPECT_EQ(links->GetNextSelectableLink(l[0], true), nullptr) << "a full turn";
  // A menu's links are all shown.
  auto* sub = static_cast<TCustomnbBarSubItem*>(Manager->AddSubItem());
  sub->ItemLinks()->Add(Manager->AddButton());
  EXPECT_EQ(sub->ItemLinks()->GetFullyVisibleCount(), 1);

  l[2]->SetItemRect(TRect{40, 2, 60, 20});
  const TPoint origin = bar->Control()->ClientToScreen(TPoint{0, 0});
  // C's rectangle starts at (40, 2) in the window, so the screen point 45, 7 from the window's
  // origin becomes (45 - 40, 7 - 2) = (5, 5) in the link.
  EXPECT_EQ(l[2]->ScreenToLinkPoint(TPoint{origin.X + 45, origin.Y + 7}), (TPoint{5, 5}));
  links->ClearItemRects();
  for (TnbBarItemLink* link : l) EXPECT_EQ(link->ItemRect(), TRect{});

  // A link is not primary for distribution until it is set explicitly; SetDistributedSilently
  // changes Distributed and drops the mark.
  EXPECT_FALSE(l[0]->IsPrimaryForDistribution());
  l[0]->SetDistributed(false);
  EXPECT_TRUE(l[0]->IsPrimaryForDistribution()) << "set explicitly";
  l[0]->SetDistributedSilently(true);
  EXPECT_TRUE(l[0]->Distributed());
  EXPECT_FALSE(l[0]->IsPrimaryForDistribution()) << "taken by the layout";
  EXPECT_FALSE(links->IsControlExists(nullptr));
}

TEST_F(BarsTest, AddNewItemLinksANewItemOrLeavesNothingWhenTheBarRefusesIt) {
  TnbBar* bar = NewBar(u"Tools");
  TnbBarItemLinks* links = bar->ItemLinks();
  // With no owner given, the new item is created with the manager as its owner.
  TnbBarItemLink* link = links->AddNewItem(ClassOf<TnbBarButton>(), nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(Is<TnbBarButton>(link->Item()));
  EXPECT_EQ(link->Item()->BarManager(), Manager);
  EXPECT_EQ(link->Item()->Owner(), Manager) << "created with the manager when no owner is given";
  EXPECT_EQ(links->AddNewItem(ClassOf<TnbBarButton>(), Form)->Item()->Owner(), Form);
  const Integer items = Manager->ItemCount();
  // The bar refuses a separator: AddNewItem throws and leaves neither the new item nor its link.
  EXPECT_THROW(links->AddNewItem(ClassOf<TnbBarSeparator>(), nullptr), EnbException);
  EXPECT_EQ(Manager->ItemCount(), items) << "the refused item went";
  EXPECT_EQ(links->Count(), 2) << "and its link";
}

// A shortcut finds its item after the items' actions updated them: an
// action enabled by its OnUpdate runs.
TEST_F(BarsTest, FindShortCutUpdatesTheActionsFirst) {
  struct TUpdater : TObject {
    TAction* Action{};
    int Updates = 0, Runs = 0;
    void Update(TObject*) {
      ++Updates;
      Action->SetEnabled(true);
    }
    void Execute(TObject*) { ++Runs; }
  } updater;
  TnbBar* bar = NewBar(u"Tools");
  TAction* action = New<TAction>(static_cast<TComponent*>(Form));
  updater.Action = action;
  action->SetShortCut(0x4000 | 'K');
  // Starts disabled, so the shortcut can find the item only if OnUpdate enables the action before
  // the search.
  action->SetEnabled(false);
  action->SetOnUpdate(TNotifyEvent(&updater, &TUpdater::Update));
  action->SetOnExecute(TNotifyEvent(&updater, &TUpdater::Execute));
  TnbBarItem* item = Manager->AddButton();
  item->SetAction(action);
  bar->ItemLinks()->Add(item);
  // Shortcut 0 matches no item.
  EXPECT_FALSE(bar->ItemLinks()->FindShortCut(0));
  EXPECT_TRUE(bar->ItemLinks()->FindShortCut(0x4000 | 'K'));
  EXPECT_GE(updater.Updates, 1);
  // The item ran once through its action, after its OnUpdate had run.
  EXPECT_EQ(updater.Runs, 1);
}

TEST_F(BarsTest, AUserGlyphIsDefinedOnlyWhenItDiffersFromTheEffectiveOne) {
  TnbBar* bar = NewBar(u"Tools");
  TnbBarItem* item = Manager->AddButton();
  item->Glyph()->SetSize(4, 4);
  item->Glyph()->Canvas()->SetPixels(1, 1, clRed);
  TnbBarItemLink* link = bar->ItemLinks()->Add(item);
  TBitmap* same = New<TBitmap>();
  Finally freeSame([&] { Free(same); });
  same->Assign(item->Glyph());
  // A copy equal to the item's glyph does not count as a user glyph.
  link->SetUserGlyph(same);
  EXPECT_FALSE(link->UserDefine().Contains(udGlyph)) << "the item's own picture";
  // One pixel differing is enough to make the glyph the link's own, and the link then shows it.
  same->Canvas()->SetPixels(2, 2, clBlue);
  link->SetUserGlyph(same);
  EXPECT_TRUE(link->UserDefine().Contains(udGlyph));
  EXPECT_EQ(link->Glyph()->Canvas()->Pixels(2, 2), clBlue);
}

// Hiding a category's items hides the bars it left without links (not the
// ones empty before) and marks them; showing them again shows those bars.
TEST_F(BarsTest, AutoHideEmptyBarsFollowsTheCategorysItems) {
  Manager->Categories()->Add(u"Edit");
  // The category's index is what SetCategory and SetCategoryItemsVisible take.
  const Integer edit = Manager->Categories()->IndexOf(u"Edit");
  TnbBar* tools = NewDockedBar(u"Tools");
  TnbBar* empty = NewDockedBar(u"Empty");
  // Tools has only the Edit item, Empty has no links, and Mixed has one Edit and one other item,
  // so only Tools is emptied by hiding the category.
  TnbBar* mixed = NewDockedBar(u"Mixed");
  TnbBarItem* cut = Manager->AddButton();
  cut->SetCategory(edit);
  TnbBarItem* other = Manager->AddButton();
  other->SetCategory(0);
  tools->ItemLinks()->Add(cut);
  mixed->ItemLinks()->Add(cut);
  mixed->ItemLinks()->Add(other);
  for (bool autoHide : {false, true}) {
    SCOPED_TRACE(autoHide ? "AutoHideEmptyBars" : "off");
    // With auto-hide off, hiding the category leaves Tools visible and unmarked; with it on, Tools
    // is hidden and marked InternallyHidden.
    Manager->SetAutoHideEmptyBars(autoHide);
    Manager->SetCategoryItemsVisible(edit, ivNever);
    EXPECT_EQ(tools->Visible(), !autoHide);
    EXPECT_EQ(tools->InternallyHidden(), autoHide);
    EXPECT_TRUE(empty->Visible()) << "empty before";
    EXPECT_TRUE(mixed->Visible()) << "still has a link";
    // Showing the category again shows Tools and clears the mark, in both rounds.
    Manager->SetCategoryItemsVisible(edit, ivAlways);
    EXPECT_TRUE(tools->Visible());
    EXPECT_FALSE(tools->InternallyHidden());
  }
}

// A bar freed hides through Visible: OnBarVisibleChange tells it, but not
// while the manager goes.
TEST_F(BarsTest, AFreedBarTellsItsHidingUnlessTheManagerGoes) {
  struct TCounter : TObject {
    std::vector<String> Seen;
    // Records each bar's caption with its Visible state at the call: "-" for hidden, "+" for
    // shown.
    void Changed(TnbBarManager*, TnbBar* ABar) { Seen.push_back(ABar->Caption() + (ABar->Visible() ? u"+" : u"-")); }
  } counter;
  TnbBar* bar = NewDockedBar(u"Gone");
  NewDockedBar(u"Stays");
  Manager->OnBarVisibleChange = TnbBarVisibleChangeEvent(&counter, &TCounter::Changed);
  // The freed bar is reported hidden once, before it goes.
  Free(bar);
  EXPECT_EQ(counter.Seen, std::vector<String>{u"Gone-"});
  counter.Seen.clear();
  // Freeing the manager frees the Stays bar too, and that makes no call. Manager is nulled so
  // nothing later uses the freed pointer.
  Free(Manager);
  Manager = nullptr;
  EXPECT_TRUE(counter.Seen.empty());
}

// OnBarAdd may free the new bar, the manager or the form: Add and Insert
// answer nil then, never the freed bar.
TEST_F(BarsTest, AddAndInsertAnswerNilWhenOnBarAddFreedTheBar) {
  enum TVictim { NewBarGoes, ManagerGoes, FormGoes };
  // Six rounds: Add and Insert, each with the new bar, the manager or the form freed in OnBarAdd.
  for (const bool insert : {false, true})
    for (const TVictim victim : {NewBarGoes, ManagerGoes, FormGoes}) {
      SCOPED_TRACE(std::to_string(insert) + " " + std::to_string(victim));
      TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
      TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
      // Shows afterwards whether the form survived, so it is freed at the end of each round only
      // when still alive.
      TWeakRef<TForm> weakForm(form);
      TBarAddFreer* freer = New<TBarAddFreer>();
      Finally freeFreer([&] { Free(freer); });
      freer->Action = [victim, m, form](TnbBar* ABar) {
        if (victim == NewBarGoes) Free(ABar);
        if (victim == ManagerGoes) Free(m);
        if (victim == FormGoes) Free(form);
      };
      m->OnBarAdd = TnbBarEvent(freer, &TBarAddFreer::Bar);
      TnbBar* bar = insert ? m->Bars()->Insert(0) : m->Bars()->Add();
      // Add and Insert answer nil instead of the bar that was freed or went with its manager or
      // form.
      EXPECT_EQ(bar, nullptr);
      EXPECT_EQ(freer->Runs, 1);
      if (victim == NewBarGoes) EXPECT_EQ(m->Bars()->Count(), 0);
      if (weakForm.Get()) Free(form);
    }
}

TEST_F(BarsTest, CaptionButtonStatesFollowTheMouseAndTheKeyboard) {
  TnbBar* bar = NewBar(u"Bar");
  TnbBarCaptionButtons* buttons = bar->CaptionButtons();
  // Three 10-pixel buttons side by side, at x 0, 10 and 20.
  for (Integer i = 0; i < 3; ++i) buttons->Add()->SetRect(TRect{i * 10, 0, i * 10 + 10, 10});
  buttons->Items(2)->SetEnabled(false);
  EXPECT_EQ(buttons->Items(2)->State(), nbCaptionButtonDisabled);
  struct TCase {
    TPoint Mouse;
    bool Pressed;
    Integer Keyboard;
    Integer States[3];
  };
  // The third column is the disabled button, whose state stays 1 whatever the mouse or keyboard
  // does; the other columns follow the mouse point, pressed flag and keyboard index of each row.
  for (const TCase& c : {TCase{{5, 5}, true, -1, {4, 0, 1}}, TCase{{5, 5}, false, -1, {2, 0, 1}},
                         TCase{{25, 5}, false, -1, {0, 0, 1}}, TCase{{50, 50}, false, 1, {0, 2, 1}},
                         TCase{{15, 5}, true, 0, {4, 4, 1}}}) {
    buttons->UpdateButtonStates(c.Mouse, c.Pressed, c.Keyboard);
    for (Integer i = 0; i < 3; ++i)
      EXPECT_EQ(buttons->Items(i)->State(), c.States[i]) << c.Mouse.X << "," << c.Mouse.Y << " button " << i;
  }
  EXPECT_EQ(buttons->IndexOfButtonAt(TPoint{15, 5}), 1);
  // The point lies on the disabled third button.
  EXPECT_EQ(buttons->IndexOfButtonAt(TPoint{25, 5}), -1) << "a disabled button is not hit";
  EXPECT_EQ(buttons->IndexOfButtonAt(TPoint{50, 5}), -1);
  buttons->Add();  // an empty rectangle is left out of the union
  // The fourth button has an empty rectangle, so the union stays the three buttons' 0 to 30.
  EXPECT_EQ(buttons->Rect(), (TRect{0, 0, 30, 10}));
  buttons->Items(0)->SetHint(u"Close");
  buttons->Items(0)->SetState(nbCaptionButtonHot);
  EXPECT_EQ(buttons->Items(0)->GetHintText(), u"Close");
  buttons->Items(0)->SetState(nbCaptionButtonPressed);
  // A pressed button shows no hint.
  EXPECT_EQ(buttons->Items(0)->GetHintText(), u"");
  buttons->Items(2)->SetEnabled(true);
  EXPECT_EQ(buttons->Items(2)->State(), nbCaptionButtonNormal);
}

TEST_F(BarsTest, TheViewInfoKeepsItsControlsAndSeparators) {
  // Built for no bar control, so only the lists the calls below fill are looked at.
  TCustomnbBarControlViewInfo* info = New<TCustomnbBarControlViewInfo>(static_cast<TnbBarControl*>(nullptr));
  Finally freeInfo([&] { Free(info); });
  auto* c1 = reinterpret_cast<TnbBarItemControl*>(0x10);
  auto* c2 = reinterpret_cast<TnbBarItemControl*>(0x20);
  info->AddItemControlViewInfo(c1);
  info->AddItemControlViewInfo(c2);
  info->AddSeparatorInfo(TRect{0, 0, 2, 10}, skVertical, c2);
  Integer separator = -1;
  EXPECT_EQ(info->GetItemControlIndex(c2), 1);
  // The separator was added for c2, so the call answers true and returns the separator's index 0;
  // for c1 it answers false and sets the index to -1.
  EXPECT_TRUE(info->IsAssociatedWithSeparator(c2, separator));
  EXPECT_EQ(separator, 0);
  EXPECT_FALSE(info->IsAssociatedWithSeparator(c1, separator));
  EXPECT_EQ(separator, -1);
  info->RemoveItemControlViewInfo(c1);
  EXPECT_FALSE(info->IsItemControlVisible(c1));
  // Removing c1 moves c2 down to index 0.
  EXPECT_EQ(info->GetItemControlIndex(c2), 0);
  EXPECT_EQ(info->SeparatorInfos(0).Kind, skVertical);
  // There is one separator, so index 1 is out of range and throws EListError.
  EXPECT_THROW(info->SeparatorInfos(1), EListError);
  info->Calculate();
  // After Calculate both lists are empty.
  EXPECT_EQ(info->ItemControlCount(), 0);
  EXPECT_EQ(info->SeparatorCount(), 0);
}

// --- Form data ----------------------------------------------------------------------

const char* const MainWindowBar = R"(object MainForm: TForm
  Left = 0
  Top = 0
  ClientHeight = 411
  ClientWidth = 607
  object Manager: TnbBarManager
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    PopupMenuLinks = <>
    UseSystemFont = True
    DockControlHeights = (
      0
      0
      23
      0)
    object ManagerBar1: TnbBar
      AllowClose = False
      AllowCustomizing = False
      AllowQuickCustomizing = False
      Caption = 'Main Menu'
      CaptionButtons = <>
      DockedDockingStyle = dsTop
      DockedLeft = 0
      DockedTop = 0
      DockingStyle = dsTop
      FloatLeft = 618
      FloatTop = 8
      FloatClientWidth = 0
      FloatClientHeight = 0
      IsMainMenu = True
      MultiLine = True
      NotDocking = [dsNone]
      OneOnRow = True
      Row = 0
      SizeGrip = False
      UseOwnFont = False
      Visible = True
      WholeRow = True
    end%s
  end
end
)";

// Puts AExtra at the %s of the template, after ManagerBar1's end inside the manager object, so
// extra bars become the manager's children. snprintf cuts text past 4096 bytes.
std::string MainWindowText(const std::string& AExtra = "") {
  char buffer[4096];
  snprintf(buffer, sizeof buffer, MainWindowBar, AExtra.c_str());
  return buffer;
}

TEST_F(BarsTest, TheMainWindowsBarIsReadAsTheMainMenuDockedAtTheTop) {
  TForm* form = ReadForm(RawByteString(MainWindowText()));
  Finally freeForm([&] { Free(form); });
  // ManagerOf finds the manager the form data created.
  TnbBarManager* m = ManagerOf(form);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->Bars()->Count(), 1);
  TnbBar* bar = m->Bars()->Bars(0);
  EXPECT_EQ(bar->Name(), u"ManagerBar1");
  EXPECT_EQ(m->MainMenuBar(), bar);
  // Read from form data, the bar counts as predefined.
  EXPECT_TRUE(bar->IsPredefined());
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->RealDockControl(), m->BuiltInDockControl(dsTop));
  EXPECT_EQ(bar->Row(), 0);
  EXPECT_EQ(bar->NotDocking(), TnbBarDockingStyles{dsNone});
  EXPECT_TRUE(bar->WholeRow() && bar->MultiLine() && bar->OneOnRow());
  // AllowClose False and the main menu mark each make CanClose false.
  EXPECT_FALSE(bar->CanClose());
  EXPECT_FALSE(bar->AllowCustomizing());
  EXPECT_FALSE(bar->IsSizeGripShown());
  EXPECT_EQ(bar->FloatLeft(), 618);
  EXPECT_EQ(bar->FloatTop(), 8);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), m->BuiltInDockControl(dsTop));
  ASSERT_EQ(m->BuiltInDockControl(dsTop)->RowCount(), 1);
  // The bar is the only one in the top dock, in row 0, column 0.
  EXPECT_EQ(m->BuiltInDockControl(dsTop)->GetRow(0)->GetCol(0), bar);
  // Written back, the values the form gave are there again.
  const std::string text = WriteText(form);
  for (const char* line : {"IsMainMenu = True", "NotDocking = [dsNone]", "DockingStyle = dsTop", "FloatLeft = 618",
                           "SizeGrip = False", "AllowClose = False", "Visible = True", "WholeRow = True"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(BarsTest, RefusedBarFormDataIsAFormReadingErrorAndLeavesNothing) {
  struct TCase {
    const char* Name;
    std::string Extra;
    const char16_t* Mentions;
  };
  const std::vector<TCase> cases{
      {"two bars of one caption", "\n    object ManagerBar2: TnbBar\n      Caption = 'Main Menu'\n    end", u"'Main Menu'"},
      {"a row of a million", "\n    object ManagerBar2: TnbBar\n      Caption = 'Other'\n      Row = 1000000\n    end",
       u"Row"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The manager count before reading; equal afterwards means the failed reading left no manager
    // behind.
    const Integer managers = nbBarManagerCount();
    try {
      TForm* form = ReadForm(RawByteString(MainWindowText(c.Extra)));
      // Frees the form in case the reading did not throw, so the failure is reported without
      // leaking it.
      Free(form);
      ADD_FAILURE() << "read without error";
    } catch (const EReadError& e) {
      // The error is raised as EReadError, and its message names the refused caption or the Row
      // property.
      EXPECT_NE(e.Message().find(c.Mentions), String::npos) << UTF16ToUTF8(e.Message());
    }
    EXPECT_EQ(nbBarManagerCount(), managers);
  }
}

// A look with content offsets of its own, and a stand-alone dock with it.
class TOffsetsPainter : public TnbBarPainter {
  CL_CLASS(TOffsetsPainter, TnbBarPainter)
 public:
  // Offsets of 1 left, 2 top, 3 right and 5 bottom: width 1 + 3 = 4, height 2 + 5 = 7.
  TRect GetToolbarContentOffsets(TnbBar*, TnbBarDockingStyle, Boolean) override { return TRect{1, 2, 3, 5}; }
};
class TOffsetsDock : public TnbBarDockControl {
  CL_CLASS(TOffsetsDock, TnbBarDockControl)
 public:
  TnbBarPainter* Painter{};
  // Answers the test's painter for bars in this dock.
  TnbBarPainter* GetPainter() override { return Painter; }
};

}  // namespace

CL_IMPLEMENT_CLASS(TBarAddFreer)
CL_IMPLEMENT_CLASS(TOffsetsPainter)
CL_IMPLEMENT_CLASS(TOffsetsDock)

namespace {

// The content offsets come from the real dock's painter, the manager's
// while floating.
TEST_F(BarsTest, ContentOffsetsComeFromTheRealDocksPainter) {
  TnbBarPainter* painter = New<TOffsetsPainter>(TvlCustomLookAndFeelPainterClass());
  Finally freePainter([&] { Free(painter); });
  auto* dock = New<TOffsetsDock>(static_cast<TComponent*>(Form));
  dock->Painter = painter;
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  TnbBar* bar = NewBar(u"Tools");
  // With the stand-alone dock as its dock, the bar takes its offsets from the dock's painter: 4
  // and 7.
  bar->SetDockControl(dock);
  EXPECT_EQ(bar->GetContentOffsetsWidth(), 4);
  EXPECT_EQ(bar->GetContentOffsetsHeight(), 7);
  bar->SetDockControl(nullptr);
  bar->SetDockingStyle(dsNone);
  // Floating, the bar takes its offsets from the manager's default painter, asked for dsNone
  // without the third flag.
  const TRect own = Manager->DefaultPainter()->GetToolbarContentOffsets(bar, dsNone, false);
  EXPECT_EQ(bar->GetContentOffsetsWidth(), own.Left + own.Right);
  EXPECT_EQ(bar->GetContentOffsetsHeight(), own.Top + own.Bottom);
}

// --- Handlers that hide or free the bar -----------------------------------------------
//
// Every event of the bars and the item links, fired through each operation
// that fires it, with a handler that hides the bar or frees the bar, its
// link's item, its manager or its form (on its first run): the firing code
// touches nothing freed (the sanitizer build reports it) and what was freed
// is gone once the firing call returned.
//
// Adding an event: a row with its name, the hook that assigns the handler
// and the call that fires it.

class TBarHandler : public TObject {
  // The callbacks share Run, which runs Action on the first call only and counts all calls, so a
  // handler that freed something never frees again when the event fires once more.
  CL_CLASS(TBarHandler, TObject)
 public:
  std::function<void()> Action;
  int Runs = 0;
  void Run() {
    if (++Runs == 1) Action();
  }
  void Notify(TObject*) { Run(); }
  void Bar(TnbBarManager*, TnbBar*) { Run(); }
  void Link(TnbBarManager*, TnbBarItemLink*) { Run(); }
  // Matches the OnMergeItemLink signature; the merge kind and the integer are left as they are.
  void Merge(TnbBarManager*, TnbBarItemLinks*, TnbBarItemLinks*, TnbBarItemLink*, TnbBarItemMergeKind&, Integer&) {
    Run();
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TBarHandler)

namespace {

// One event of a table row: Hook assigns the handler on the bar, its manager or its links, and
// Fire makes the operation that fires it.
struct THandlerRow {
  const char* Event;
  std::function<void(TnbBar* ABar, TBarHandler* AHandler)> Hook;
  std::function<void(TnbBar* ABar)> Fire;
  // The operation shows the bar again after a handler that hid it.
  bool ShowsAgain = false;
  // The operation frees the bar in any case.
  bool FreesTheBar = false;
};

enum class TVictimKind { HidesTheBar, Bar, Item, Manager, Form };

struct TVictim {
  const char* Name;
  TVictimKind Kind;
};

// Runs every row of HandlerRows with every victim of Victims.
class BarFreedFromHandler : public managertest::ManagerFixture,
                            public testing::WithParamInterface<std::tuple<THandlerRow, TVictim>> {};

TEST_P(BarFreedFromHandler, TheFiringCodeTouchesNothingFreed) {
  const THandlerRow& row = std::get<0>(GetParam());
  const TVictim& victim = std::get<1>(GetParam());
  // Each run builds its own form, manager and fake bar with one button link, docked at the top, so
  // what a victim frees is never the fixture's.
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
  TnbBar* bar = New<TFakeBar>(static_cast<TComponent*>(form));
  bar->SetParentComponent(m);
  bar->SetCaption(u"Standard");
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  TnbBarItem* item = m->AddButton();
  item->SetCategory(0);
  bar->ItemLinks()->Add(item);
  Pump();
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbBar> weakBar(bar);
  TWeakRef<TnbBarItem> weakItem(item);
  TWeakRef<TnbBarManager> weakManager(m);
  TBarHandler* handler = New<TBarHandler>();
  Finally freeHandler([&] { Free(handler); });
  // Captures the victim by reference; the parameter lives for the whole test.
  handler->Action = [&victim, bar, item, m, form] {
    switch (victim.Kind) {
      case TVictimKind::HidesTheBar: bar->SetVisible(false); break;
      case TVictimKind::Bar: Free(bar); break;
      case TVictimKind::Item: Free(item); break;
      case TVictimKind::Manager: Free(m); break;
      case TVictimKind::Form: Free(form); break;
    }
  };
  // Hook and then Fire, then a pump so posted work that could touch the freed objects runs before
  // the checks.
  row.Hook(bar, handler);
  row.Fire(bar);
  Pump();
  EXPECT_GE(handler->Runs, 1);
  // Freeing the manager or the form also frees the bar, as does a row whose operation frees it.
  const bool barGoes = row.FreesTheBar || victim.Kind == TVictimKind::Bar || victim.Kind == TVictimKind::Manager ||
                       victim.Kind == TVictimKind::Form;
  // When the bar went and the operation does not show it again, a second run would mean an event
  // fired for a bar that was already gone.
  if (barGoes && !row.ShowsAgain) EXPECT_EQ(handler->Runs, 1);
  EXPECT_EQ(weakBar.Get() == nullptr, barGoes);
  EXPECT_EQ(weakForm.Get() == nullptr, victim.Kind == TVictimKind::Form);
  if (victim.Kind == TVictimKind::Manager || victim.Kind == TVictimKind::Form) EXPECT_EQ(weakManager.Get(), nullptr);
  if (victim.Kind == TVictimKind::Item || victim.Kind == TVictimKind::Form) EXPECT_EQ(weakItem.Get(), nullptr);
  // After the hiding handler, the bar is visible again only when the operation shows it again.
  if (victim.Kind == TVictimKind::HidesTheBar && !barGoes) EXPECT_EQ(bar->Visible(), row.ShowsAgain);
  // Frees the form when the victim left it alive.
  if (weakForm.Get()) Free(form);
}

void ReadLayout(TnbBar* ABar) {
  TnbBarItem* item = ABar->ItemLinks()->Items(0)->Item();
  // The layout refers to items by name, so an unnamed item is given one.
  if (item->Name().empty()) item->SetName(u"btnLayout");
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  // Two links: link 0 names the bar's item, and link 1 names an item the manager does not have.
  ini->WriteInteger(u"Bar", u"ItemLinkCount", 2);
  ini->WriteString(u"Bar.ItemLink0", u"ItemName", item->Name());
  ini->WriteString(u"Bar.ItemLink1", u"ItemName", u"NoSuchItem");
  ABar->ItemLinks()->LoadFromIni(ini, u"Bar", skIni);
}

std::vector<THandlerRow> HandlerRows() {
  using B = TnbBar*;
  using H = TBarHandler*;
  // Hooks reused by several rows; each assigns the handler to one manager event.
  const auto onVisible = [](B b, H h) {
    b->BarManager()->OnBarVisibleChange = TnbBarVisibleChangeEvent(h, &TBarHandler::Bar);
  };
  const auto onLinkAdd = [](B b, H h) { b->BarManager()->OnItemLinkAdd = TnbBarItemLinkEvent(h, &TBarHandler::Link); };
  const auto onLinkChange = [](B b, H h) {
    b->BarManager()->OnItemLinkChange = TnbBarItemLinkEvent(h, &TBarHandler::Link);
  };
  const auto onLinkDelete = [](B b, H h) {
    b->BarManager()->OnItemLinkDelete = TnbBarItemLinkEvent(h, &TBarHandler::Link);
  };
  const auto firstItem = [](B b) { return b->ItemLinks()->Items(0)->Item(); };
  return {
      {"caption button OnClick",
       [](B b, H h) { b->CaptionButtons()->Add()->OnClick = TNotifyEvent(h, &TBarHandler::Notify); },
       [](B b) { b->CaptionButtons()->Items(0)->Click(); }},
      {"item OnClick through a link of the bar",
       [](B b, H h) { b->ItemLinks()->Items(0)->Item()->OnClick = TNotifyEvent(h, &TBarHandler::Notify); },
       [](B b) {
         TnbBarItemLink* link = b->ItemLinks()->Items(0);
         // Clicks the item through the bar's first link, with the same link passed for both link
         // arguments.
         nbClickItemLink(link->Item(), link, link, true, true);
       }},
      {"OnBarVisibleChange by Visible", onVisible, [](B b) { b->SetVisible(false); }},
      {"OnBarVisibleChange by WholeRow", onVisible, [](B b) { b->SetWholeRow(true); }, true},
      {"OnBarVisibleChange by DockingStyle", onVisible, [](B b) { b->SetDockingStyle(dsLeft); }, true},
      {"OnBarVisibleChange by DockControl", onVisible,
       [](B b) { b->SetDockControl(b->BarManager()->BuiltInDockControl(dsBottom)); }, true},
      {"OnBarVisibleChange by IsMainMenu", onVisible, [](B b) { b->SetIsMainMenu(true); }, true},
      {"OnBarVisibleChange by Move to a dock", onVisible,
       [](B b) { b->Move(b->BarManager()->BuiltInDockControl(dsLeft), 0, 10); }, true},
      {"OnBarVisibleChange by Move to a side", onVisible, [](B b) { b->Move(dsBottom, 1, 0); }, true},
      {"OnBarVisibleChange by Move to a point", onVisible, [](B b) { b->Move(40, 50); }, true},
      {"OnBarVisibleChange by Assign", onVisible,
       [](B b) {
         // The source bar, docked on the right with a whole row, stays among the manager's bars;
         // Assign copies its docking and WholeRow into b.
         TnbBar* source = b->BarManager()->Bars()->Add();
         source->SetDockingStyle(dsRight);
         source->SetWholeRow(true);
         b->Assign(source);
       }},
      {"OnBarVisibleChange by Free", onVisible, [](B b) { Free(b); }, false, true},
      {"OnBarDockingStyleChange",
       [](B b, H h) { b->BarManager()->OnBarDockingStyleChange = TnbBarEvent(h, &TBarHandler::Bar); },
       [](B b) { b->SetDockingStyle(dsRight); }},
      {"bar OnDestroy", [](B b, H h) { b->OnDestroy = TNotifyEvent(h, &TBarHandler::Notify); }, [](B b) { Free(b); },
       false, true},
      {"OnBarDelete", [](B b, H h) { b->BarManager()->OnBarDelete = TnbBarEvent(h, &TBarHandler::Bar); },
       [](B b) { Free(b); }, false, true},
      {"OnItemLinkAdd by Add of an item", onLinkAdd, [firstItem](B b) { b->ItemLinks()->Add(firstItem(b)); }},
      {"OnItemLinkAdd by Add", onLinkAdd, [](B b) { b->ItemLinks()->Add(); }},
      {"OnItemLinkAdd by Insert", onLinkAdd, [](B b) { b->ItemLinks()->Insert(0); }},
      {"OnItemLinkAdd by the links' Assign", onLinkAdd,
       [firstItem](B b) {
         // A source without manager fires nothing while it is filled.
         TnbBarItemLinks* source = New<TnbBarItemLinks>(static_cast<TnbBarManager*>(nullptr),
                                                        static_cast<TComponent*>(nullptr));
         // The links without a manager are freed on every exit, even if Assign throws.
         Finally freeSource([&] { Free(source); });
         TnbBarItem* item = firstItem(b);
         source->Add(item);
         source->Add(item);
         b->ItemLinks()->Assign(source);
       }},
      {"OnItemLinkChange by Item", onLinkChange,
       [firstItem](B b) {
         TnbBarItem* item = firstItem(b);
         // A link added empty and then given its item, so the change comes from SetItem, not from
         // the adding.
         b->ItemLinks()->Add()->SetItem(item);
       },},
      {"OnItemLinkChange by a link's caption", onLinkChange,
       [](B b) { b->ItemLinks()->Items(0)->SetUserCaption(u"Other"); }},
      {"OnItemLinkDelete by Free", onLinkDelete, [](B b) { Free(b->ItemLinks()->Items(0)); }},
      {"OnItemLinkDelete by Item nil", onLinkDelete, [](B b) { b->ItemLinks()->Items(0)->SetItem(nullptr); }},
      {"OnItemLinkDelete by the bar's Free", onLinkDelete, [](B b) { Free(b); }, false, true},
      {"item links OnChange", [](B b, H h) { b->ItemLinks()->OnChange = TNotifyEvent(h, &TBarHandler::Notify); },
       [firstItem](B b) { b->ItemLinks()->Add(firstItem(b)); }},
      {"OnMergeItemLink",
       [](B b, H h) {
         b->BarManager()->OnMergeItemLink = TnbBarMergeItemLinkEvent(h, &TBarHandler::Merge);
       },
       [firstItem](B b) {
         TnbBarManager* m = b->BarManager();
         // A source of the same manager holding the bar's item twice, merged into the bar's links.
         TnbBarItemLinks* source = New<TnbBarItemLinks>(m, static_cast<TComponent*>(nullptr));
         Finally freeSource([&] { Free(source); });
         source->Add(firstItem(b));
         source->Add(firstItem(b));
         b->ItemLinks()->Merge(source);
       },},
      // A layout read into the bar's links: the clearing deletes the link
      // there is, link 1 names no item (added, then deleted), link 0 is
      // added and given its item; the update's end tells the change.
      {"OnItemLinkAdd by a layout's reading", onLinkAdd, ReadLayout},
      {"item links OnChange by a layout's reading",
       [](B b, H h) { b->ItemLinks()->OnChange = TNotifyEvent(h, &TBarHandler::Notify); }, ReadLayout},
      {"OnItemLinkDelete by a layout's reading", onLinkDelete, ReadLayout},
  };
}

std::vector<TVictim> Victims() {
  // Besides hiding the bar, four victims: the bar, its link's item, its manager, its form.
  return {{"hides the bar", TVictimKind::HidesTheBar},
          {"frees the bar", TVictimKind::Bar},
          {"frees the item", TVictimKind::Item},
          {"frees the manager", TVictimKind::Manager},
          {"frees the form", TVictimKind::Form}};
}

std::string HandlerRowName(const testing::TestParamInfo<std::tuple<THandlerRow, TVictim>>& Info) {
  // Joins the event and victim names and turns every character that is not a letter or a digit
  // into '_', so GoogleTest takes the result as a test name.
  std::string name = std::string(std::get<0>(Info.param).Event) + "_" + std::get<1>(Info.param).Name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// The Cartesian product of all rows and all victims, each run named by HandlerRowName.
INSTANTIATE_TEST_SUITE_P(Handlers, BarFreedFromHandler,
                         testing::Combine(testing::ValuesIn(HandlerRows()), testing::ValuesIn(Victims())),
                         HandlerRowName);

}  // namespace
