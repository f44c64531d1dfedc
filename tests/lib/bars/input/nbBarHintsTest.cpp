// The hints of the bars on the manual clock: a toolbar of the main window
// with the menu's buttons, hovered with the mouse; the plain hint's box.
#include <gtest/gtest.h>

#include "lib/bars/input/nbBarHints.h"
#include "lib/bars/input/nbBarHooks.h"
#include "lib/foundation/vlGraphics.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"

namespace submenutest {
namespace {

class BarHintsTest : public SubMenuFixture {
 protected:
  void SetUp() override {
    SubMenuFixture::SetUp();
    ShowMainWindow();
    // "Seri Port Seç.." and "Program Hakkında.." on a toolbar of their own,
    // docked below the menu bar.
    Toolbar = Manager->Bars()->Add();
    Toolbar->SetCaption(u"Araçlar");
    First = Toolbar->ItemLinks()->Add();
    First->SetItem(Item(u"nbBarButton2"));
    Second = Toolbar->ItemLinks()->Add();
    Second->SetItem(Item(u"nbBarButton1"));
    Toolbar->SetDockingStyle(dsTop);
    Toolbar->SetRow(1);
    Toolbar->SetVisible(true);
    Pump();
  }
  void Hover(TnbBarItemLink* ALink) {
    const TPoint p = Middle(ScreenRect(ALink));
    Display.MouseMove(p.X, p.Y);
    Pump();
  }
  void LeaveBars() {
    const TPoint p = MainForm->ClientToScreen(TPoint{300, 300});
    Display.MouseMove(p.X, p.Y);
    Pump();
  }
  Boolean HintVisible() {
    TnbBarHintWindow* w = nbBarHintWindow();
    return w && w->HandleAllocated() && win::IsWindowVisible(w->Handle());
  }
  String HintText() { return nbBarHintWindow()->Caption(); }

  TnbBar* Toolbar{};
  TnbBarItemLink* First{};
  TnbBarItemLink* Second{};
};

TEST_F(BarHintsTest, AHintShowsAfterItsPauseAndHidesAfterItsTime) {
  ASSERT_NE(First->Control(), nullptr);
  Hover(First);
  Wait(990);
  EXPECT_FALSE(HintVisible());
  Wait(20);
  ASSERT_TRUE(HintVisible());
  EXPECT_EQ(HintText(), u"Seri Port Se\u00E7..");
  EXPECT_EQ(nbBarHintManager(), Manager);
  // The plain hint's box: 6 pixels wider and higher than the text.
  TnbBarHintWindow* w = nbBarHintWindow();
  TvlCanvas* canvas = New<TvlCanvas>(w->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  const TSize text = w->Canvas()->TextExtent(u"Seri Port Se\u00E7..");
  EXPECT_EQ(w->Width(), text.cx + 6);
  EXPECT_EQ(w->Height(), text.cy + 6);
  Wait(10000);
  EXPECT_FALSE(HintVisible());
}

TEST_F(BarHintsTest, TheNextHintShowsAtOnceWithin400MsOfTheLastHiding) {
  Hover(First);
  Wait(1010);
  ASSERT_TRUE(HintVisible());
  LeaveBars();
  EXPECT_FALSE(HintVisible());
  EXPECT_TRUE(nbBarHintRecentlyHidden());
  Wait(200);
  Hover(Second);
  EXPECT_TRUE(HintVisible());
  EXPECT_EQ(HintText(), u"Program Hakk\u0131nda..");
  // Straight from one button to the next: at once too.
  Hover(First);
  EXPECT_TRUE(HintVisible());
  EXPECT_EQ(HintText(), u"Seri Port Se\u00E7..");
  // Past the 400 ms the pause is back.
  LeaveBars();
  Wait(410);
  EXPECT_FALSE(nbBarHintRecentlyHidden());
  Hover(First);
  EXPECT_FALSE(HintVisible());
  Wait(1010);
  EXPECT_TRUE(HintVisible());
}

TEST_F(BarHintsTest, NoHintWithoutShowHintNorForAnEmptyText) {
  struct Case {
    const char* Name;
    Boolean ShowHint;
    const char16_t* Hint;
  };
  const Case cases[] = {{"ShowHint off", false, u"Seri Port Se\u00E7.."}, {"empty hint", true, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetShowHint(c.ShowHint);
    Item(u"nbBarButton2")->SetHint(c.Hint);
    // An empty hint shows nothing even with a shortcut.
    Item(u"nbBarButton2")->SetShortCut(Word('K') | 0x4000);
    Manager->SetShowShortCutInHint(true);
    LeaveBars();
    Hover(First);
    Wait(1500);
    EXPECT_FALSE(HintVisible());
  }
}

// The shortcut shows with the manager's ShowShortCutInHint or the
// application's HintShortCuts.
TEST_F(BarHintsTest, TheShortCutJoinsTheHintWithShowShortCutInHint) {
  const Boolean saved = Application->HintShortCuts();
  Application->SetHintShortCuts(false);
  Finally restore([&] { Application->SetHintShortCuts(saved); });
  Item(u"nbBarButton2")->SetShortCut(Word('K') | 0x4000);
  for (Boolean show : {false, true}) {
    SCOPED_TRACE(show);
    Manager->SetShowShortCutInHint(show);
    LeaveBars();
    Wait(500);
    Hover(First);
    Wait(1010);
    ASSERT_TRUE(HintVisible());
    // The window's text is the hint; the box shows the shortcut after it.
    EXPECT_EQ(HintText(), u"Seri Port Se\u00E7..");
    auto* info = dynamic_cast<TnbBarHintViewInfo*>(nbBarHintWindow()->ViewInfo());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Text(), show ? u"Seri Port Se\u00E7.. (Ctrl+K)" : u"Seri Port Se\u00E7..");
  }
}

// The main window freed while its hint shows, and while the hint's pause
// runs: the timers and the shared window forget it.
TEST_F(BarHintsTest, TheFormFreedWithItsHintPending) {
  Hover(First);
  Wait(500);
  FreeAndNil(MainForm);
  Wait(1000);
  EXPECT_EQ(nbBarHintWindow(), nullptr);
  EXPECT_EQ(nbBarHintManager(), nullptr);
}

}  // namespace
}  // namespace submenutest
