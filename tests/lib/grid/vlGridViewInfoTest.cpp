// The view info base: the calculation protocol (also after a calculation
// raised), where the site goes when the view shows or hides, the hit-test
// order with the design selector, the active cells, and the view-info cache
// with its walk up the masters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestView.h"

namespace {

// A view info whose calculation may raise, and that records its steps.
class TProtocolViewInfo : public gridtest::TTestViewInfo {
  CL_CLASS(TProtocolViewInfo, gridtest::TTestViewInfo)
 public:
  std::vector<std::string>* Steps{};
  Boolean Fail{};
  void BeforeCalculating() override {
    inherited::BeforeCalculating();
    if (Steps) Steps->push_back("before");
  }
  void Calculate() override {
    inherited::Calculate();
    if (Steps) Steps->push_back(IsCalculating() ? "calculate" : "calculate?");
    if (Fail) throw EAbort(u"calculation failed");
  }
  void AfterCalculating() override {
    inherited::AfterCalculating();
    if (Steps) Steps->push_back(IsCalculating() ? "after?" : "after");
  }
  void VisibilityChanged(Boolean AVisible) override {
    inherited::VisibilityChanged(AVisible);
    if (Steps) Steps->push_back(AVisible ? "shown" : "hidden");
  }
};
CL_IMPLEMENT_CLASS(TProtocolViewInfo)

// A cache item that counts how often its values were dropped.
class TCountingCacheItem : public TvlCustomGridViewInfoCacheItem {
  CL_CLASS(TCountingCacheItem, TvlCustomGridViewInfoCacheItem)
 public:
  Integer Unassigned{};
  void UnassignValues(Boolean) override { ++Unassigned; }
};
CL_IMPLEMENT_CLASS(TCountingCacheItem)

class TCountingCache : public TvlCustomGridViewInfoCache {
  CL_CLASS(TCountingCache, TvlCustomGridViewInfoCache)
 public:
  TCountingCacheItem* Item(Integer I) { return static_cast<TCountingCacheItem*>(InternalItems(I)); }

 protected:
  TvlCustomGridViewInfoCacheItemClass GetItemClass(Integer) override { return ClassOf<TCountingCacheItem>(); }
};
CL_IMPLEMENT_CLASS(TCountingCache)

class TProtocolView : public gridtest::TTestView {
  CL_CLASS(TProtocolView, gridtest::TTestView)
 public:
  TProtocolViewInfo* Info() const { return static_cast<TProtocolViewInfo*>(ViewInfo()); }
  TCountingCache* Cache() const { return static_cast<TCountingCache*>(ViewInfoCache()); }

 protected:
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TProtocolViewInfo>(); }
  TvlCustomGridViewInfoCacheClass GetViewInfoCacheClass() override { return ClassOf<TCountingCache>(); }
};
CL_IMPLEMENT_CLASS(TProtocolView)

class ViewInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetBounds(0, 0, 400, 300);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 300, 200);
  }
  void TearDown() override { FreeAndNil(Form); }
  TProtocolView* AddTop() {
    auto* V = static_cast<TProtocolView*>(Grid->CreateView(ClassOf<TProtocolView>()));
    Grid->Levels()->Add()->SetGridView(V);
    return V;
  }

  // The steps a view info records (it records until the form goes).
  std::vector<std::string> Steps;
  TForm* Form{};
  TvlGrid* Grid{};
};

TEST_F(ViewInfoTest, ACalculationThatRaisesStillEndsTheProtocol) {
  TProtocolView* V = AddTop();
  V->Info()->Steps = &Steps;
  V->Info()->Fail = true;
  EXPECT_THROW(V->Info()->MainCalculate(TRect{0, 0, 120, 80}), EAbort);
  EXPECT_EQ((std::vector<std::string>{"before", "calculate", "after", "shown"}), Steps);
  EXPECT_FALSE(V->Info()->IsCalculating());
  // The site took the bounds; the view info's bounds are its client area.
  EXPECT_EQ((TRect{0, 0, 120, 80}), V->Site()->BoundsRect());
  EXPECT_EQ((TRect{0, 0, 120, 80}), V->Info()->Bounds());
  EXPECT_TRUE(V->Info()->Calculated());

  // It runs again, and a nested MainCalculate does nothing.
  Steps.clear();
  V->Info()->Fail = false;
  V->Info()->Recalculate();
  EXPECT_EQ((std::vector<std::string>{"before", "calculate", "after", "shown"}), Steps);
}

TEST_F(ViewInfoTest, AFocusedInvisibleSiteIsParkedAndComesBack) {
  TProtocolView* V = AddTop();
  TProtocolView* Other = AddTop();
  Form->Show();
  V->Info()->MainCalculate(TRect{5, 6, 105, 56});
  ASSERT_EQ(Grid, V->Site()->Parent());

  // An invisible view whose site is not focused leaves the window tree.
  Other->Info()->MainCalculate(TRect{0, 0, 50, 50});
  Other->Info()->DoVisibilityChanged(false);
  EXPECT_EQ(nullptr, Other->Site()->Parent());

  // Focused, it is parked at Left 30000 and keeps its parent and the focus.
  V->Site()->SetFocus();
  ASSERT_TRUE(V->Site()->Focused());
  V->Info()->DoVisibilityChanged(false);
  EXPECT_EQ(Grid, V->Site()->Parent());
  EXPECT_EQ(TvlCustomGridViewInfo::ParkedSiteLeft, V->Site()->Left());
  EXPECT_TRUE(V->Site()->Focused());
  // A parked site does not take the mouse position.
  V->Info()->BeforeCalculating();
  // The next calculation brings it back.
  V->Info()->MainCalculate(TRect{5, 6, 105, 56});
  EXPECT_EQ(5, V->Site()->Left());
  EXPECT_EQ(Grid, V->Site()->Parent());

  // With AllowHideSite False the site is parked too, even unfocused.
  Other->Site()->SetParent(Grid);
  Other->Info()->SetAllowHideSite(false);
  Other->Info()->DoVisibilityChanged(false);
  EXPECT_EQ(Grid, Other->Site()->Parent());
  EXPECT_EQ(TvlCustomGridViewInfo::ParkedSiteLeft, Other->Site()->Left());
}

TEST_F(ViewInfoTest, ADetailSiteIsParentedToItsMastersSite) {
  TProtocolView* Master = AddTop();
  TvlGridLevel* DetailLevel = Master->Level()->Add();
  auto* Pattern = static_cast<TProtocolView*>(Grid->CreateView(ClassOf<TProtocolView>()));
  DetailLevel->SetGridView(Pattern);
  auto* Detail = static_cast<TProtocolView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 0));
  ASSERT_NE(nullptr, Detail);
  EXPECT_EQ(Master->Site(), Detail->Info()->GetSiteParent());
  EXPECT_EQ(Grid, Master->Info()->GetSiteParent());
  Master->DetailsShown = true;
  Detail->Info()->MainCalculate(TRect{0, 0, 40, 40});
  EXPECT_EQ(Master->Site(), Detail->Site()->Parent());
  // A detail of an internal-use view info is internal too.
  Master->Info()->SetIsInternalUse(true);
  EXPECT_TRUE(Detail->Info()->IsInternalUse());
  EXPECT_FALSE(Detail->Info()->CanChangeSiteVisibility());
  Master->Info()->SetIsInternalUse(false);
  Free(Detail);
}

TEST_F(ViewInfoTest, AtDesignTimeTheSelectorAnswersOnlyOnItsTriangle) {
  TProtocolView* V = AddTop();
  EXPECT_EQ(nullptr, V->Info()->DesignSelectorViewInfo());
  V->SetDesigning(true, false);
  V->Info()->RecreateViewInfos();
  ASSERT_NE(nullptr, V->Info()->DesignSelectorViewInfo());
  V->Info()->MainCalculate(TRect{0, 0, 100, 100});
  // Calculated at design time, the mouse position is unknown.
  EXPECT_EQ((TPoint{MaxInt, MaxInt}), V->Info()->MousePos());
  struct Case {
    TPoint P;
    Integer Code;
  } const Cases[] = {
      {{1, 1}, 3},    // inside the triangle's corner
      {{15, 2}, 3},   // along its top edge
      {{2, 15}, 3},   // along its left edge
      {{15, 15}, 0},  // past the hypotenuse: the view itself
      {{50, 50}, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.P.X * 100 + C.P.Y);
    TvlCustomGridHitTest* H = V->Info()->GetHitTest(C.P);
    ASSERT_NE(nullptr, H);
    EXPECT_EQ(C.Code, H->HitTestCode());
    EXPECT_EQ(V, static_cast<TvlCustomGridViewHitTest*>(H)->GridView());
    if (C.Code == 3) EXPECT_EQ(V->Info()->DesignSelectorViewInfo(), H->ViewInfo());
  }
  TvlCustomGridHitTest* H = V->Info()->GetHitTest(TPoint{1, 1});
  EXPECT_TRUE(V->Info()->DesignSelectorViewInfo()->MouseDown(H, mbLeft, TShiftState{}));
  EXPECT_FALSE(V->Info()->DesignSelectorViewInfo()->MouseDown(H, mbRight, TShiftState{}));
}

TEST_F(ViewInfoTest, ActiveCellsAreTrackedUntilTheyGo) {
  TProtocolView* V = AddTop();
  auto* Cell = New<TvlGridDesignSelectorViewInfo>(static_cast<TvlCustomGridViewInfo*>(V->Info()));
  V->Info()->AddActiveViewInfo(Cell);
  V->Info()->AddActiveViewInfo(Cell);
  EXPECT_TRUE(V->Info()->IsViewInfoActive(Cell));
  V->Info()->RemoveActiveViewInfo(Cell);
  EXPECT_TRUE(V->Info()->IsViewInfoActive(Cell));  // one occurrence left
  V->Info()->AddActiveViewInfo(Cell);
  V->Info()->RemoveActiveViewInfo(Cell, true);
  EXPECT_FALSE(V->Info()->IsViewInfoActive(Cell));
  // A cell freed while handling a click is no longer active.
  V->Info()->AddActiveViewInfo(Cell);
  V->Info()->AddActiveViewInfo(Cell);
  Free(Cell);
  EXPECT_FALSE(V->Info()->IsViewInfoActive(Cell));
}

TEST_F(ViewInfoTest, SizesAndClientBounds) {
  TProtocolView* V = AddTop();
  V->Info()->MainCalculate(TRect{0, 0, 200, 100});
  EXPECT_EQ((TRect{0, 0, 200, 100}), V->Info()->ClientBounds());
  V->Info()->SetClientBounds(TRect{1, 2, 11, 22});
  EXPECT_EQ(10, V->Info()->ClientWidth());
  EXPECT_EQ(20, V->Info()->ClientHeight());
  V->Info()->RecreateViewInfos();
  EXPECT_EQ((TRect{0, 0, 200, 100}), V->Info()->ClientBounds());
  Integer Width = 500;
  V->Info()->GetWidth(TPoint{300, 300}, Width);
  EXPECT_EQ(300, Width);  // capped at the maximum
  Integer Height = 40;
  Boolean FullyVisible = true;
  V->Info()->GetHeight(TPoint{300, 300}, Height, FullyVisible);
  EXPECT_EQ(40 + (V->Site()->HScrollBarVisible() ? V->Site()->HScrollBar()->Height() : 0), Height);
  Form->Show();
  EXPECT_GT(V->Info()->GetFontHeight(Grid->Font()), 0);
}

// Master M shows detail D1 (a clone for M's record 1), which shows D2 (a
// clone for D1's record 0).
TEST_F(ViewInfoTest, UnassigningADetailsCacheReachesEveryMasterRowUpTheChain) {
  TProtocolView* Master = AddTop();
  TvlGridLevel* Level1 = Master->Level()->Add();
  auto* Pattern1 = static_cast<TProtocolView*>(Grid->CreateView(ClassOf<TProtocolView>()));
  Level1->SetGridView(Pattern1);
  TvlGridLevel* Level2 = Level1->Add();
  auto* Pattern2 = static_cast<TProtocolView*>(Grid->CreateView(ClassOf<TProtocolView>()));
  Level2->SetGridView(Pattern2);
  Master->DataController()->SetRecordCount(3);
  auto* D1 = static_cast<TProtocolView*>(Level1->CreateLinkObject(Level1->DataRelation(), 1));
  ASSERT_NE(nullptr, D1);
  D1->DataController()->SetRecordCount(2);
  auto* D2 = static_cast<TProtocolView*>(
      D1->DataController()->CreateDetailLinkObject(D1->DataController()->Relations()->Items(0), 0));
  ASSERT_NE(nullptr, D2);
  ASSERT_EQ(1, D1->MasterGridRecordIndex());
  ASSERT_EQ(0, D2->MasterGridRecordIndex());

  Master->Cache()->SetCount(3);
  D1->Cache()->SetCount(2);
  D2->Cache()->SetCount(1);
  D2->Cache()->Items(0);
  EXPECT_EQ(nullptr, Master->Cache()->Item(1));

  D2->Cache()->UnassignValues(true);  // the own cache only
  EXPECT_EQ(1, D2->Cache()->Item(0)->Unassigned);
  EXPECT_EQ(nullptr, D1->Cache()->Item(0));
  EXPECT_EQ(nullptr, Master->Cache()->Item(1));

  D2->Cache()->UnassignValues(false);
  EXPECT_EQ(2, D2->Cache()->Item(0)->Unassigned);
  ASSERT_NE(nullptr, D1->Cache()->Item(0));  // made to be told
  EXPECT_EQ(1, D1->Cache()->Item(0)->Unassigned);
  ASSERT_NE(nullptr, Master->Cache()->Item(1));
  EXPECT_EQ(1, Master->Cache()->Item(1)->Unassigned);
  EXPECT_EQ(nullptr, Master->Cache()->Item(0));
  EXPECT_EQ(1, Master->Cache()->Items(1)->Index());

  // Setting the count empties every slot.
  Master->Cache()->SetCount(2);
  EXPECT_EQ(nullptr, Master->Cache()->Item(1));
  Free(D2);
  Free(D1);
}

}  // namespace
