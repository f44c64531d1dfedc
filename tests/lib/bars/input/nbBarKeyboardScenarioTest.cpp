// The main window's menu bar reached by the keyboard: Alt selects
// "&Sistem Ayarları", the arrows move, Down opens, Enter runs, Escape steps
// back; held Alt shows the key tips and typing one opens or runs its item.
#include "tests/lib/bars/input/KeyboardFixture.h"

namespace {

using keyboardtest::KeyboardFixture;
using navtest::Narrow;

class KeyboardScenarioTest : public KeyboardFixture {
 protected:
  void SetUp() override {
    KeyboardFixture::SetUp();
    ShowMainWindow();
    Item(u"nbBarButton2")->OnClick = TNotifyEvent(Log, &submenutest::TEventLog::Click);
  }
};

TEST_F(KeyboardScenarioTest, AltReleasedSelectsTheFirstEntry) {
  // The root the menu key reaches from the form is the menu bar's helper.
  EXPECT_EQ(nbGetRootAccessibleObject(MainForm->Handle()), Root());
  EXPECT_EQ(nbGetRootAccessibleObject(nullptr), nullptr);
  AltTap();
  EXPECT_EQ(nbGetActiveBarControl(), MenuBar->Control());
  EXPECT_EQ(Selected(), u"Sistem Ayarları");
  EXPECT_TRUE(Controller()->NavigationMode());
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_EQ(Tips(), (std::vector<String>{u"S", u"Y"}));
}

TEST_F(KeyboardScenarioTest, ArrowsDownEnterAndEscape) {
  AltTap();
  Press(win::VK_RIGHT);
  EXPECT_EQ(Selected(), u"Yardım");
  EXPECT_EQ(MenuOf(SubItem(1)), nullptr);
  Press(win::VK_RIGHT);  // around the bar
  EXPECT_EQ(Selected(), u"Sistem Ayarları");
  Press(win::VK_LEFT);
  EXPECT_EQ(Selected(), u"Yardım");
  Press(win::VK_DOWN);
  TnbBarSubMenuControl* help = MenuOf(SubItem(1));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), help);
  EXPECT_EQ(Selected(), u"Program Hakkında..");
  // Escape closes only the menu; the bar keeps its entry.
  Press(win::VK_ESCAPE);
  EXPECT_EQ(MenuOf(SubItem(1)), nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), MenuBar->Control());
  EXPECT_EQ(Selected(), u"Yardım");
  Press(win::VK_LEFT);
  Press(win::VK_DOWN);
  ASSERT_NE(MenuOf(SubItem(0)), nullptr);
  EXPECT_EQ(Selected(), u"Seri Port Seç..");
  Press(win::VK_RETURN);
  EXPECT_EQ(Log->Count(u"click"), 1);
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
  // The next Alt starts again; Escape then leaves the bar.
  AltTap();
  EXPECT_EQ(Selected(), u"Sistem Ayarları");
  Controller()->SetKeyTipsShowingState(nullptr, String());
  Press(win::VK_ESCAPE);
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
  EXPECT_EQ(MenuBar->Control()->GetSelectedControl(), nullptr);
  EXPECT_EQ(Log->Count(u"click"), 1);
}

TEST_F(KeyboardScenarioTest, HeldAltShowsTheKeyTipsAndTypingOpensAndRuns) {
  AltDown();
  Wait(500);
  EXPECT_TRUE(Controller()->KeyTipsHandlingMode());
  EXPECT_EQ(Tips(), (std::vector<String>{u"S", u"Y"}));
  // Typing S opens "&Sistem Ayarları" and shows its menu's tips.
  Press('S');
  TnbBarSubMenuControl* menu = MenuOf(SubItem(0));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), nbGetBarHelper(menu));
  EXPECT_EQ(Tips(), (std::vector<String>{u"Y"}));
  // Escape: back to the bar's tips, the menu closed.
  Press(win::VK_ESCAPE);
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), Root());
  EXPECT_EQ(Tips(), (std::vector<String>{u"S", u"Y"}));
  // S again, then the menu's Y runs "Seri Port Seç.." once.
  Press('S');
  Press('Y');
  EXPECT_EQ(Log->Count(u"click"), 1);
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  // Escape at the top stops.
  AltTap();
  Press(win::VK_ESCAPE);
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
}

TEST_F(KeyboardScenarioTest, AltOrF10InAnOpenMenuClosesTheChain) {
  for (const Word key : {Word(win::VK_MENU), Word(win::VK_F10)}) {
    Manager->SetUseF10ForMenu(true);
    ASSERT_NE(OpenFirst(), nullptr);
    Key(MenuOf(SubItem(0)), key);
    EXPECT_EQ(MenuOf(SubItem(0)), nullptr) << key;
    EXPECT_EQ(nbGetActiveBarControl(), nullptr) << key;
  }
  // Without UseF10ForMenu F10 is an ordinary key.
  Manager->SetUseF10ForMenu(false);
  ASSERT_NE(OpenFirst(), nullptr);
  Key(MenuOf(SubItem(0)), win::VK_F10);
  EXPECT_NE(MenuOf(SubItem(0)), nullptr);
}

TEST_F(KeyboardScenarioTest, TheMenuBarsHelperTree) {
  AltTap();
  TnbBarAccessibilityHelper* bar = Root();
  // The two entries and the caption buttons; the top dock holds the bar.
  ASSERT_EQ(bar->ChildCount(), 3);
  EXPECT_NE(dynamic_cast<TnbBarSubItemControlAccessibilityHelper*>(bar->GetChildHelper(0)), nullptr);
  EXPECT_NE(dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(bar->GetChildHelper(2)), nullptr);
  EXPECT_FALSE(static_cast<TnbBarAccessibilityHelper*>(bar->GetChildHelper(2))->Visible());
  auto* dock = dynamic_cast<TnbDockControlAccessibilityHelper*>(bar->Parent());
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->IndexOfChild(bar), 0);
  EXPECT_EQ(bar->RootNavigationObject(), dock);
  // The menu's children are its items; its key tips belong below the entry.
  Press(win::VK_DOWN);
  TnbBarAccessibilityHelper* menu = nbGetBarHelper(MenuOf(SubItem(0)));
  ASSERT_EQ(menu->ChildCount(), 1);
  EXPECT_EQ(menu->KeyTipParent(), nbGetBarHelper(EntryControl(0)));
  EXPECT_EQ(nbGetKeyTipContainerParent(menu), bar);
  // Key-tip positions: centred on a bar's entry, at the glyph column's
  // middle in a menu.
  TnbBarKeyTipInfo info;
  static_cast<TnbBarAccessibilityHelper*>(bar->GetChildHelper(1))->FillKeyTipInfo(info);
  const TRect entry = bar->GetChildHelper(1)->GetScreenRect(0);
  EXPECT_EQ(info.BasePoint, (TPoint{(entry.Left + entry.Right) / 2, (entry.Top + entry.Bottom) / 2}));
  EXPECT_EQ(info.HorzAlign, taCenter);
  static_cast<TnbBarAccessibilityHelper*>(menu->GetChildHelper(0))->FillKeyTipInfo(info);
  EXPECT_EQ(info.HorzAlign, taRightJustify);
  EXPECT_EQ(info.VertAlign, vaBottom);
  const TRect item = menu->GetChildHelper(0)->GetScreenRect(0);
  EXPECT_EQ(info.BasePoint.Y, (item.Top + item.Bottom) / 2);
  EXPECT_GT(info.BasePoint.X, menu->GetScreenRect(0).Left);
  EXPECT_LT(info.BasePoint.X, item.Left + 30);
}

TEST_F(KeyboardScenarioTest, AFreedHelperOwnerLeavesTheControllerClean) {
  AltTap();
  Press(win::VK_DOWN);
  ASSERT_NE(MenuOf(SubItem(0)), nullptr);
  TnbBarAccessibilityHelper* menu = nbGetBarHelper(MenuOf(SubItem(0)));
  TInterfacePtr<InbBarAccessibilityHelper> hold(menu);
  Controller()->SetKeyTipsShowingState(menu, String());
  Free(MainForm);
  MainForm = nullptr;
  EXPECT_FALSE(menu->IsOwnerObjectLive());
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
  EXPECT_EQ(Controller()->SelectedObject(), nullptr);
  // Asking the freed helper answers nothing and raises nothing.
  EXPECT_EQ(menu->ChildCount(), 0);
  EXPECT_NO_THROW(Controller()->HandleKey(win::VK_DOWN, {}));
}

}  // namespace
