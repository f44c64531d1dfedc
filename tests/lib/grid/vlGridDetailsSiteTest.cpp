// The details site: the top levels as tabs on the left or top of the grid,
// their accelerators, hit tests, the site's size rules and its cached first
// tab, and pictures of both tab placements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Controls.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestView.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

class TTabLog : public TObject {
  CL_CLASS(TTabLog, TObject)
 public:
  std::vector<TvlGridLevel*>* Log{};
  void Changed(TvlCustomGrid*, TvlGridLevel* L) { Log->push_back(L); }
};
CL_IMPLEMENT_CLASS(TTabLog)

class DetailsSiteTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    MakeGrid();
  }
  // A grid with three top levels, each with its view.
  void MakeGrid() {
    Views.clear();
    Levels.clear();
    Grid = Add<TvlGrid>(10, 10, 300, 160);
    for (const char16_t* Caption : {u"&Orders", u"Cus&tomers", u"Pay && Go"}) {
      auto* V = static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
      TvlGridLevel* L = Grid->Levels()->Add();
      L->SetGridView(V);
      L->SetCaption(Caption);
      Views.push_back(V);
      Levels.push_back(L);
    }
    Pump();
  }
  void ShowTabs(TvlGridDetailTabsPosition APosition) {
    Grid->RootLevelOptions()->SetDetailTabsPosition(APosition);
    Pump();
  }
  TvlGridTopDetailsSiteViewInfo* Site() { return Grid->ViewInfo()->DetailsSiteViewInfo(); }
  TvlGridLevelTabControl* Tabs() { return Site()->TabsViewInfo() ? Site()->TabsViewInfo()->TabControl() : nullptr; }
  // The centre of tab I in the tab control's client coordinates.
  TPoint TabCentre(Integer I) {
    const TRect R = Tabs()->Tabs()->Tabs(I)->VisibleRect();
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }

  TvlGrid* Grid{};
  std::vector<gridtest::TTestView*> Views;
  std::vector<TvlGridLevel*> Levels;
};

TEST_F(DetailsSiteTest, TheTabsStandOnTheLeftOrTopAndTheViewTakesTheRest) {
  struct Case {
    TvlGridDetailTabsPosition Position;
    TClass TabsClass;
    TvlTabPosition TabPosition;
    Boolean Rotate;
  } const Cases[] = {
      {dtpNone, nullptr, tpTop, false},
      {dtpLeft, TvlGridDetailsSiteLeftTabsViewInfo::StaticClass(), tpLeft, true},
      {dtpTop, TvlGridDetailsSiteTopTabsViewInfo::StaticClass(), tpTop, false},
  };
  const TRect Client = Grid->ClientBounds();
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Position));
    ShowTabs(C.Position);
    TvlGridSite* ViewSite = Views[0]->Site();
    if (!C.TabsClass) {
      EXPECT_EQ(nullptr, Site()->TabsViewInfo());
      EXPECT_EQ(Client, Site()->ClientBounds());
      EXPECT_EQ(Client, ViewSite->BoundsRect());
      continue;
    }
    ASSERT_NE(nullptr, Site()->TabsViewInfo());
    EXPECT_EQ(C.TabsClass, Site()->TabsViewInfo()->ClassType());
    TvlGridLevelTabControl* T = Tabs();
    EXPECT_EQ(Grid, T->Parent());
    EXPECT_EQ(3, T->LevelCount());
    EXPECT_EQ(Levels[0], T->ActiveLevel());
    EXPECT_EQ(C.TabPosition, T->TabPosition());
    EXPECT_EQ(C.Rotate, T->Rotate());
    EXPECT_FALSE(T->Focusable());
    EXPECT_TRUE(T->Visible());
    // The view's site fills what the tabs leave.
    TRect Expected = Client;
    if (C.Position == dtpLeft) {
      Expected.Left += Site()->TabsViewInfo()->Width();
      EXPECT_EQ((TRect{Client.Left, Client.Top, Expected.Left, Client.Bottom}), T->BoundsRect());
    } else {
      Expected.Top += Site()->TabsViewInfo()->Height();
      EXPECT_EQ((TRect{Client.Left, Client.Top, Client.Right, Expected.Top}), T->BoundsRect());
    }
    EXPECT_GT(Expected.Left + Expected.Top, Client.Left + Client.Top);
    EXPECT_EQ(Expected, ViewSite->BoundsRect());
    EXPECT_TRUE(ViewSite->Visible());
  }
}

TEST_F(DetailsSiteTest, CaptionsShowTheirAcceleratorOnlyWhereTheSiteTakesAccelerators) {
  struct Case {
    const char16_t* Caption;
    const char16_t* Underlined;  // with accelerators
    const char16_t* Literal;     // without: shown as written, no underline
  } const Cases[] = {
      {u"&Orders", u"&Orders", u"Orders"},
      {u"Pay && Go", u"Pay && Go", u"Pay && Go"},
      {u"A&&B &C", u"A&&B &C", u"A&&B C"},
      {u"Plain", u"Plain", u"Plain"},
      {u"Last&", u"Last&", u"Last"},
  };
  ShowTabs(dtpTop);
  TvlGridLevelTabControl* T = Tabs();
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Caption, C.Caption + std::char_traits<char16_t>::length(C.Caption)));
    Levels[2]->SetCaption(C.Caption);
    Pump();
    T = Tabs();
    EXPECT_TRUE(T->UnderlineHotKeys());
    EXPECT_EQ(String(C.Underlined), T->Tabs()->Tabs(2)->Caption());
    T->SetUnderlineHotKeys(false);
    EXPECT_EQ(String(C.Literal), T->Tabs()->Tabs(2)->Caption());
    EXPECT_EQ(String(C.Literal), vlGridLiteralLevelCaption(C.Caption));
    T->SetUnderlineHotKeys(true);
    EXPECT_EQ(String(C.Underlined), T->Tabs()->Tabs(2)->Caption());
  }
}

TEST_F(DetailsSiteTest, AClickOnATabChangesTheLevelWithoutMovingTheFocus) {
  ShowTabs(dtpLeft);
  Grid->SetFocusedView(Views[0]);
  Views[0]->Site()->SetFocus();
  Pump();
  ASSERT_TRUE(Views[0]->Site()->Focused());
  std::vector<TvlGridLevel*> Changed;
  TTabLog* H = New<TTabLog>();
  H->Log = &Changed;
  Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(H, &TTabLog::Changed));
  const TPoint P = TabCentre(1);
  ClickAt(Tabs(), P.X, P.Y);
  EXPECT_EQ(Levels[1], Grid->ActiveLevel());
  EXPECT_EQ(std::vector<TvlGridLevel*>{Levels[1]}, Changed);
  EXPECT_FALSE(Views[1]->Site()->Focused());
  EXPECT_FALSE(Tabs()->Focused());
  // The new tab control shows the new level.
  EXPECT_EQ(Levels[1], Tabs()->ActiveLevel());
  Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent());
  Free(H);
}

TEST_F(DetailsSiteTest, AnAcceleratorChangesTheLevelAndTakesTheFocusAlongWhenTheViewHadIt) {
  ShowTabs(dtpTop);
  // Without the focus in the grid's view: the level changes, the focus stays.
  EXPECT_EQ(1, Grid->Perform(CM_DIALOGCHAR, 'T', 0));
  EXPECT_EQ(Levels[1], Grid->ActiveLevel());
  EXPECT_FALSE(Views[1]->Site()->Focused());
  // A character without a tab goes on.
  EXPECT_EQ(0, Grid->Perform(CM_DIALOGCHAR, 'X', 0));
  EXPECT_EQ(Levels[1], Grid->ActiveLevel());
  // "Pay && Go" has no accelerator.
  EXPECT_EQ(0, Grid->Perform(CM_DIALOGCHAR, 'G', 0));
  // With the focus in the active view, it follows into the new level's view.
  Grid->SetFocusedView(Views[1]);
  Views[1]->Site()->SetFocus();
  Pump();
  ASSERT_TRUE(Views[1]->Site()->Focused());
  EXPECT_EQ(1, Grid->Perform(CM_DIALOGCHAR, 'o', 0));
  Pump();
  EXPECT_EQ(Levels[0], Grid->ActiveLevel());
  EXPECT_TRUE(Views[0]->Site()->Focused());
  // Without tabs, nothing is taken.
  ShowTabs(dtpNone);
  EXPECT_EQ(0, Grid->Perform(CM_DIALOGCHAR, 'T', 0));
  EXPECT_EQ(Levels[0], Grid->ActiveLevel());
}

TEST_F(DetailsSiteTest, HitTestsNameTheTabsLevelAndTheGridAndDragOpenIt) {
  ShowTabs(dtpLeft);
  const TPoint P = TabCentre(2);
  const TPoint InGrid{P.X + Tabs()->Left(), P.Y + Tabs()->Top()};
  TvlCustomGridHitTest* H = Grid->ViewInfo()->GetHitTest(InGrid.X, InGrid.Y);
  ASSERT_NE(nullptr, H);
  EXPECT_EQ(50, H->HitTestCode());
  auto* Tab = static_cast<TvlGridDetailsSiteTabHitTest*>(H);
  EXPECT_EQ(Levels[2], Tab->Level);
  EXPECT_EQ(Grid, Tab->Owner);
  EXPECT_EQ(nullptr, H->ViewInfo());
  // Below the last tab: no tab, and the tab strip is no view.
  const TRect Strip = Tabs()->BoundsRect();
  TvlCustomGridHitTest* Below = Grid->ViewInfo()->GetHitTest(Strip.Left + 2, Strip.Bottom - 2);
  ASSERT_NE(nullptr, Below);
  EXPECT_NE(50, Below->HitTestCode());
  // Over the view: the view's answer, in the site's coordinates.
  const TRect ViewBounds = Views[0]->Site()->BoundsRect();
  TvlCustomGridHitTest* OverView = Grid->ViewInfo()->GetHitTest(ViewBounds.Left + 5, ViewBounds.Top + 6);
  ASSERT_NE(nullptr, OverView);
  EXPECT_EQ((TPoint{5, 6}), OverView->Pos());
  // Dragging over a tab opens its level after the wait.
  H = Grid->ViewInfo()->GetHitTest(InGrid.X, InGrid.Y);
  TvlCustomGridDragOpenInfo* Info = Grid->Controller()->GetDragOpenInfo(H);
  ASSERT_NE(nullptr, Info);
  EXPECT_EQ(Levels[2], static_cast<TvlGridDragOpenInfoTab*>(Info)->Level);
  Info->Run();
  Free(Info);
  EXPECT_EQ(Levels[2], Grid->ActiveLevel());
  EXPECT_EQ(nullptr, Grid->Controller()->GetDragOpenInfo(Grid->ViewInfo()->GetHitTest(
                         Views[2]->Site()->Left() + 5, Views[2]->Site()->Top() + 5)));
}

TEST_F(DetailsSiteTest, WithoutTabsForEmptyDetailsOnlyTheActiveLevelKeepsATab) {
  ShowTabs(dtpTop);
  Grid->RootLevelOptions()->SetTabsForEmptyDetails(false);
  Pump();
  ASSERT_NE(nullptr, Tabs());
  EXPECT_EQ(1, Tabs()->LevelCount());
  EXPECT_EQ(Levels[0], Tabs()->Levels(0));
  // A level that is no tab selects the first.
  Tabs()->SetActiveLevel(Levels[2]);
  EXPECT_EQ(0, Tabs()->TabIndex());
  Tabs()->SetActiveLevel(nullptr);
  EXPECT_EQ(0, Tabs()->TabIndex());
}

TEST_F(DetailsSiteTest, AFreedLevelLeavesItsTab) {
  ShowTabs(dtpTop);
  TvlGridLevelTabControl* T = New<TvlGridLevelTabControl>(static_cast<TvlCustomGridDetailsSiteViewInfo*>(nullptr));
  for (TvlGridLevel* L : Levels) T->AddLevel(L);
  ASSERT_EQ(3, T->LevelCount());
  T->SetActiveLevel(Levels[1]);
  EXPECT_EQ(1, T->TabIndex());
  Free(Levels[1]);
  Pump();
  EXPECT_EQ(2, T->LevelCount());
  EXPECT_EQ(Levels[0], T->Levels(0));
  EXPECT_EQ(Levels[2], T->Levels(1));
  // The grid's own tab control has let the level go too.
  EXPECT_EQ(2, Tabs()->LevelCount());
  Free(T);
}

// Frees a level or a view when the active tab changes.
class TTabFreer : public TObject {
  CL_CLASS(TTabFreer, TObject)
 public:
  TComponent* Victim{};
  void Changed(TvlCustomGrid*, TvlGridLevel*) { FreeAndNil(Victim); }
};
CL_IMPLEMENT_CLASS(TTabFreer)

// The handler of the change frees the level or the view of the tab just
// chosen or left, from a click and from an accelerator: the grid goes on
// with the levels and views that are left.
TEST_F(DetailsSiteTest, ALevelOrViewFreedAsItsTabIsChosenLeavesTheGridWhole) {
  struct TCase {
    const char* Name;
    Boolean Level;  // else the view
    Integer Index;  // 1: the tab chosen; 0: the tab left
    Boolean Accelerator;
  };
  for (const TCase& C : {TCase{"new level, click", true, 1, false}, TCase{"old level, click", true, 0, false},
                         TCase{"new view, click", false, 1, false}, TCase{"old view, click", false, 0, false},
                         TCase{"new level, key", true, 1, true}, TCase{"new view, key", false, 1, true}}) {
    SCOPED_TRACE(C.Name);
    Free(Grid);
    MakeGrid();
    ShowTabs(dtpTop);
    Grid->SetFocusedView(Views[0]);
    Views[0]->Site()->SetFocus();
    Pump();
    TTabFreer* H = New<TTabFreer>();
    H->Victim = C.Level ? static_cast<TComponent*>(Levels[C.Index]) : Views[C.Index];
    Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(H, &TTabFreer::Changed));
    if (C.Accelerator) {
      Grid->Perform(CM_DIALOGCHAR, 'T', 0);
    } else {
      const TPoint P = TabCentre(1);
      ClickAt(Tabs(), P.X, P.Y);
    }
    Pump();
    Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent());
    EXPECT_EQ(nullptr, H->Victim);
    Free(H);
    const Integer LevelsLeft = C.Level ? 2 : 3;
    EXPECT_EQ(LevelsLeft, Grid->Levels()->Count());
    TvlGridLevel* Active = Grid->ActiveLevel();
    for (Integer I = 0; I < Grid->Levels()->Count(); ++I)
      if (Grid->Levels()->Items(I) == Active) Active = nullptr;
    EXPECT_EQ(nullptr, Active) << "the active level is one of the grid's";
    ASSERT_NE(nullptr, Tabs());
    EXPECT_EQ(LevelsLeft, Tabs()->LevelCount());
    Grid->Repaint();
    Pump();
  }
}

TEST_F(DetailsSiteTest, AScrolledTabRowKeepsItsFirstTabAcrossRecalculations) {
  for (int I = 0; I < 8; ++I) {
    TvlGridLevel* L = Grid->Levels()->Add();
    L->SetCaption(u"Level number " + IntToStr(I));
  }
  ShowTabs(dtpTop);
  Grid->SetWidth(160);
  Pump();
  ASSERT_GT(Tabs()->Tabs()->Count(), 3);
  Tabs()->SetFirstVisibleTab(3);
  Pump();
  ASSERT_EQ(3, Tabs()->FirstVisibleTab());
  // A layout change makes the site and its tab control anew.
  Grid->LayoutChanged();
  Pump();
  EXPECT_EQ(3, Tabs()->FirstVisibleTab());
}

// A details site of a detail level with its sizes set by the test.
class TTestSite : public TvlCustomGridDetailsSiteViewInfo {
  CL_CLASS(TTestSite, TvlCustomGridDetailsSiteViewInfo)
 public:
  Integer MaxHeight = 500;
  Integer MaxWidth = 280;
  TvlControl* Container{};
  TvlControl* GetContainer() override { return Container; }

 protected:
  Integer GetMaxHeight() override { return MaxHeight; }
  Integer GetMaxWidth() override { return MaxWidth; }
};
CL_IMPLEMENT_CLASS(TTestSite)

TEST_F(DetailsSiteTest, AnEmptySiteIsAHundredPixelsPlusFrameAndTabsWithinTheMaximum) {
  TvlGridLevel* Detail = Levels[0]->Add();
  Detail->SetCaption(u"Detail");
  Levels[0]->Options()->SetDetailFrameWidth(3);
  struct Case {
    TvlGridDetailTabsPosition Tabs;
    Integer MaxHeight;
    Integer TabsHeight;  // 1: the tabs' own height is added
    Integer Expected;    // without the tabs' height
  } const Cases[] = {
      {dtpNone, 500, 0, 106},
      {dtpNone, 50, 0, 50},
      {dtpLeft, 500, 0, 106},
      {dtpTop, 500, 1, 106},
      {dtpTop, 60, 0, 60},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(int(C.Tabs) * 1000 + C.MaxHeight);
    Levels[0]->Options()->SetDetailTabsPosition(C.Tabs);
    TTestSite* S = New<TTestSite>(Levels[0]);
    S->Container = Grid;
    S->MaxHeight = C.MaxHeight;
    S->Calculate(4, 8);
    const Integer TabsHeight = C.TabsHeight ? S->TabsViewInfo()->Height() : 0;
    EXPECT_EQ(C.Expected + TabsHeight, S->Height());
    EXPECT_EQ(C.Expected + TabsHeight, S->Bounds.Bottom - S->Bounds.Top);
    EXPECT_TRUE(S->FullyVisible());
    EXPECT_GE(S->NormalHeight(), S->Height());
    // The width is always the whole width given.
    EXPECT_EQ(280, S->Width());
    EXPECT_EQ(4, S->Bounds.Left);
    // The client part is what the tabs and the frame leave.
    TRect Client = S->Bounds;
    if (C.Tabs == dtpLeft) Client.Left += S->TabsViewInfo()->Width();
    if (C.Tabs == dtpTop) Client.Top += S->TabsViewInfo()->Height();
    Client = TRect{Client.Left + 3, Client.Top + 3, Client.Right - 3, Client.Bottom - 3};
    EXPECT_EQ(Client, S->ClientBounds());
    EXPECT_EQ((TRect{Client.Left - 3, Client.Top - 3, Client.Right + 3, Client.Bottom + 3}), S->FrameBounds());
    Free(S);
  }
}

// --- Pictures -----------------------------------------------------------------------------------

class DetailsSitePictureTest : public DetailsSiteTest {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    DetailsSiteTest::SetUp();
  }
  void TearDown() override {
    DetailsSiteTest::TearDown();
    Font.reset();
  }
  void AppendGridPixels(std::vector<uint32_t>& APixels, int& AWidth, int& AHeight) {
    Grid->InvalidateWithChildren();
    Pump();
    Display.Compose();
    const TPoint Origin = Grid->ClientToScreen(TPoint{0, 0});
    AWidth = Grid->ClientWidth();
    for (int y = 0; y < Grid->ClientHeight(); ++y)
      for (int x = 0; x < AWidth; ++x)
        APixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    AHeight += Grid->ClientHeight();
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// Three top levels, the second active: tabs on the left (captions stacked
// down the side), then tabs on top; the active view's site fills the rest.
TEST_F(DetailsSitePictureTest, LeftAndTopLevelTabs) {
  Grid->SetBounds(10, 10, 260, 90);
  Grid->LookAndFeel()->SetNativeStyle(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  Grid->SetActiveLevel(Levels[1]);
  std::vector<uint32_t> Pixels;
  int W = 0, H = 0;
  for (TvlGridDetailTabsPosition P : {dtpLeft, dtpTop}) {
    ShowTabs(P);
    AppendGridPixels(Pixels, W, H);
  }
  testing_support::ExpectMatchesReference(
      Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-level-tabs.png",
      "grid-level-tabs");
}

}  // namespace
