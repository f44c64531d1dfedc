// The tab layout: rows broken greedily and balanced (also rows with more
// than 1,023 pixels free), stretching, a scrolled single row, rows on both
// sides, reversed rows and the optimal size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/rtl/Conversions.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

// A style whose tab width is the number its caption spells; the whole
// control is the tab area, tabs are 20 high, with the given gaps.
class TExtentPainter : public TTestTabsPainter {
  CL_CLASS(TExtentPainter, TTestTabsPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 20; }
  Integer CalculateTabNormalWidth(TvlTab* ATab) override { return StrToInt(ATab->Caption()); }
  void GetTabsDistance(TPoint& ADistance) override { ADistance = Gap; }
  static inline TPoint Gap{};
};
CL_IMPLEMENT_CLASS(TExtentPainter)

class PCLayout : public TabControlFixture {
 protected:
  void SetUp() override {
    TabControlFixture::SetUp();
    TExtentPainter::Gap = TPoint{};
    RegisterPCPainterClass(ClassOf<TExtentPainter>());
  }
  void TearDown() override {
    TabControlFixture::TearDown();
    UnregisterPCPainterClass(ClassOf<TExtentPainter>());
  }

  // A multi-line control AWidth wide with tabs of the given extents.
  TvlTabControl* MultiLine(Integer AWidth, const std::vector<Integer>& AExtents, Boolean ARagged = true) {
    TvlTabControl* c = AddTabControl();
    c->SetStyle(20);
    c->SetBounds(0, 0, AWidth, 200);
    c->SetMultiLine(true);
    c->SetRaggedRight(ARagged);
    c->Tabs()->BeginUpdate();
    for (Integer e : AExtents) c->Tabs()->Add(IntToStr(e));
    c->Tabs()->EndUpdate();
    return c;
  }

  // The rows as "40,40|20,30": each tab's width, rows apart.
  static std::string Rows(TvlTabControl* AControl) {
    std::string result;
    for (Integer i = 0; i < AControl->Tabs()->Count(); ++i) {
      TvlTab* tab = AControl->Tabs()->Tabs(i);
      if (i > 0) result += tab->Row() != AControl->Tabs()->Tabs(i - 1)->Row() ? "|" : ",";
      result += std::to_string(tab->TabPosition().TabNormalWidth);
    }
    return result;
  }
};

// Rows are broken greedily and balanced; only a strictly smaller sum of
// 2^(free length) is taken. Rows with more than 1,023 pixels free (where
// that sum overflows a double) still balance.
TEST_F(PCLayout, RowsAreBalanced) {
  const struct {
    Integer Width;
    std::vector<Integer> Extents;
    std::string Rows;
  } cases[] = {
      {120, {50, 50, 50}, "50,50|50"},
      {100, {40, 40, 20, 30}, "40,40|20,30"},
      {120, {60, 30, 30, 50, 50}, "60,30,30|50,50"},
      {100, {100}, "100"},
      {100, {60, 60, 60}, "60|60|60"},
      // Wide rows: greedy (1200,400,400)(300).
      {2000, {1200, 400, 400, 300}, "1200|400,400,300"},
      {1500, {1000, 400, 300, 50}, "1000|400,300,50"},
      {3000, {2900, 50, 50, 40}, "2900|50,50,40"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Rows(MultiLine(c.Width, c.Extents)));
    EXPECT_EQ(c.Rows, Rows(MultiLine(c.Width, c.Extents)));
  }
}

// The rows before a tab wider than the row, and those after it, are
// balanced on their own; the wide tab stays alone in its row.
TEST_F(PCLayout, RowsAroundAWideTabBalanceApart) {
  const struct {
    Integer Width;
    std::vector<Integer> Extents;
    std::string Rows;
  } cases[] = {
      {100, {50, 30, 20, 50, 150}, "50,30|20,50|100"},
      {100, {150, 50, 30, 20, 50}, "100|50,30|20,50"},
      {100, {50, 30, 20, 50, 150, 50, 30, 20, 50}, "50,30|20,50|100|50,30|20,50"},
      {100, {150, 30}, "100|30"},
      {100, {30, 150}, "30|100"},
  };
  for (const auto& c : cases) {
    TvlTabControl* control = MultiLine(c.Width, c.Extents);
    EXPECT_EQ(c.Rows, Rows(control));
  }
}

// The optimiser on its own: the same choices where the double sum is
// finite, and rows far wider than 1,023 pixels still balance.
TEST_F(PCLayout, TheOptimiserComparesWideRowsExactly) {
  const struct {
    Integer Width;
    std::vector<Integer> Extents;
    TvlPCLineIndexBoundsArray Bounds;
    std::vector<Integer> Rights;
  } cases[] = {
      {100, {40, 40, 20, 30}, {{0, 2}, {3, 3}}, {1, 3}},
      {2000, {1200, 400, 400, 300}, {{0, 2}, {3, 3}}, {0, 3}},
      {5000, {100, 100, 100, 100}, {{0, 2}, {3, 3}}, {1, 3}},
  };
  for (const auto& c : cases) {
    TvlPCLineIndexBoundsArray bounds = c.Bounds;
    vlPCBalanceRows(bounds, c.Extents, c.Width, 0);
    ASSERT_EQ(c.Rights.size(), bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i) EXPECT_EQ(c.Rights[i], bounds[i].Right) << c.Width << " row " << i;
  }
}

// A tab wider than the row sits alone and is narrowed to the row; short
// rows are stretched to fill the row exactly.
TEST_F(PCLayout, WideTabsAndStretching) {
  EXPECT_EQ("30|100|30", Rows(MultiLine(100, {30, 150, 30})));
  TvlTabControl* c = MultiLine(100, {40, 40, 20, 30}, false);
  EXPECT_EQ("50,50|40,60", Rows(c));
  std::vector<Integer> lefts;
  for (Integer i = 0; i < 4; ++i) lefts.push_back(c->Tabs()->Tabs(i)->NormalRect().Left);
  EXPECT_EQ((std::vector<Integer>{0, 50, 0, 40}), lefts);
}

// A scrolled single row never ends with empty space while earlier tabs are
// scrolled out; the first shown tab moves back as far as the last stays whole.
TEST_F(PCLayout, AScrolledRowLeavesNoEmptySpace) {
  TvlTabControl* c = AddTabControl({u"30", u"30", u"30", u"30", u"30", u"30"});
  c->SetStyle(20);
  c->SetBounds(0, 0, 100, 100);
  c->ScrollTabs(5);
  EXPECT_EQ(3, c->FirstVisibleTab());
  EXPECT_EQ(5, c->LastVisibleTab());
  EXPECT_TRUE(c->IsLastTabFullyVisible());
  EXPECT_EQ(0, c->Tabs()->Tabs(3)->NormalRect().Left);
  EXPECT_EQ(60, c->Tabs()->Tabs(5)->NormalRect().Left);
  // Scrolling back shows a cut last tab.
  c->ScrollTabs(-3);
  EXPECT_EQ(0, c->FirstVisibleTab());
  EXPECT_EQ(3, c->LastVisibleTab());
  EXPECT_FALSE(c->IsLastTabFullyVisible());
  // Activating a tab scrolls it into view, preceded by as many tabs as fit.
  c->SetTabIndex(4);
  EXPECT_EQ(2, c->FirstVisibleTab());
  EXPECT_EQ(5, c->LastVisibleTab());
}

// Rows on the bottom are counted from the page area; with ScrollOpposite the
// rows after the main tab's go to the other side.
TEST_F(PCLayout, RowsAcross) {
  TvlTabControl* c = MultiLine(100, {60, 60, 60});
  c->SetTabIndex(-1);
  EXPECT_EQ(3, c->RowCount());
  std::vector<Integer> tops;
  for (Integer i = 0; i < 3; ++i) tops.push_back(c->Tabs()->Tabs(i)->NormalRect().Top);
  EXPECT_EQ((std::vector<Integer>{0, 20, 40}), tops);
  EXPECT_EQ(60, c->ExtendedTopOrLeftTabsRect().Bottom);

  // The main tab's row goes next to the page area.
  c->SetTabIndex(0);
  EXPECT_EQ(40, c->Tabs()->Tabs(0)->NormalRect().Top);
  EXPECT_EQ(0, c->Tabs()->Tabs(1)->NormalRect().Top);

  c->SetScrollOpposite(true);
  c->SetTabIndex(1);
  EXPECT_EQ(2, c->TopOrLeftPartRowCount());
  EXPECT_EQ(20, c->Tabs()->Tabs(1)->NormalRect().Top);
  EXPECT_EQ(180, c->Tabs()->Tabs(2)->NormalRect().Top);  // on the bottom side
  EXPECT_EQ(40, c->ExtendedTopOrLeftTabsRect().Bottom);
  EXPECT_EQ(180, c->ExtendedBottomOrRightTabsRect().Top);

  c->SetScrollOpposite(false);
  c->SetTabPosition(tpBottom);
  c->SetTabIndex(2);
  EXPECT_EQ(0, c->TopOrLeftPartRowCount());
  EXPECT_EQ(140, c->Tabs()->Tabs(2)->NormalRect().Top);  // next to the page area
  EXPECT_EQ(160, c->Tabs()->Tabs(0)->NormalRect().Top);
  EXPECT_EQ(180, c->Tabs()->Tabs(1)->NormalRect().Top);
}

// Tabs on the left without Rotate run from the bottom upward.
TEST_F(PCLayout, ReversedRows) {
  TvlTabControl* c = AddTabControl({u"30", u"40"});
  c->SetStyle(20);
  c->SetBounds(0, 0, 100, 100);
  c->SetTabPosition(tpLeft);
  EXPECT_EQ((TRect{0, 70, 20, 100}), c->Tabs()->Tabs(0)->NormalRect());
  EXPECT_EQ((TRect{0, 30, 20, 70}), c->Tabs()->Tabs(1)->NormalRect());
  c->SetOptions(c->Options() + TvlPCOptions{pcoTopToBottomText});
  EXPECT_EQ((TRect{0, 0, 20, 30}), c->Tabs()->Tabs(0)->NormalRect());
}

// Which layouts run their rows backwards: side tabs without Rotate unless
// their text runs top to bottom; top or bottom tabs with Rotate only when it
// does.
TEST_F(PCLayout, WhichRowsRunBackwards) {
  TvlTabControl* c = AddTabControl({u"30"});
  c->SetStyle(20);
  for (TvlTabPosition p : {tpTop, tpBottom, tpLeft, tpRight})
    for (Boolean rotate : {false, true})
      for (Boolean topToBottom : {false, true}) {
        c->SetTabPosition(p);
        c->SetRotate(rotate);
        c->SetOptions(topToBottom ? c->Options() + TvlPCOptions{pcoTopToBottomText}
                                  : c->Options() - TvlPCOptions{pcoTopToBottomText});
        const Boolean side = p == tpLeft || p == tpRight;
        SCOPED_TRACE(testing::Message() << "position " << int(p) << " rotate " << rotate << " top-to-bottom "
                                        << topToBottom);
        EXPECT_EQ(side && !rotate && !topToBottom, vlPCIsBottomToTopSideText(c));
        EXPECT_EQ(!side && rotate && topToBottom, vlPCIsTopToBottomRotatedText(c));
        EXPECT_EQ(vlPCIsBottomToTopSideText(c) || vlPCIsTopToBottomRotatedText(c), vlPCIsReversedRow(c));
      }
}

// Scrolling a single row: a first tab below zero or on a multi-line control
// is refused; once the last tab fits, the row scrolls back to the first tab.
TEST_F(PCLayout, ScrollingASingleRow) {
  TvlTabControl* c = AddTabControl({u"30", u"30", u"30", u"30", u"30", u"30"});
  c->SetStyle(20);
  c->SetBounds(0, 0, 100, 100);
  c->ScrollTabs(5);
  Pump();
  ASSERT_EQ(3, c->FirstVisibleTab());
  c->SetFirstVisibleTab(-1);
  Pump();
  EXPECT_EQ(3, c->FirstVisibleTab());
  c->SetFirstVisibleTab(0);
  Pump();
  EXPECT_EQ(0, c->FirstVisibleTab());
  // Scrolled past the point where the last tab shows whole: back to it.
  c->SetFirstVisibleTab(5);
  Pump();
  EXPECT_EQ(3, c->FirstVisibleTab());
  // Three tabs fit the row whole: scrolled to the last, it goes back to the first.
  TvlTabControl* fits = AddTabControl({u"30", u"30", u"30"});
  fits->SetStyle(20);
  fits->SetBounds(0, 0, 100, 100);
  fits->SetFirstVisibleTab(2);
  Pump();
  EXPECT_EQ(0, fits->FirstVisibleTab());
  fits->SetMultiLine(true);
  fits->SetFirstVisibleTab(1);
  Pump();
  EXPECT_EQ(0, fits->FirstVisibleTab());
}

TEST_F(PCLayout, TheOptimalSize) {
  TExtentPainter::Gap = TPoint{5, 0};
  TvlTabControl* c = AddTabControl();
  c->SetStyle(20);
  c->SetBounds(0, 0, 100, 100);
  EXPECT_EQ(0, c->GetOptimalSize());
  c->Tabs()->Add(u"30");
  c->Tabs()->Add(u"90");
  // 30 + 5 + 90 along the row of 100.
  EXPECT_EQ(125, c->GetOptimalSize());
  EXPECT_FALSE(c->IsLastTabFullyVisible());
  c->Tabs()->Tabs(1)->SetVisible(false);
  EXPECT_EQ(30, c->GetOptimalSize());
}

// Deleting the active last tab leaves TabIndex on the new last tab, without events.
TEST_F(PCLayout, DeletingTheActiveLastTab) {
  struct TLog {
    int Changes = 0;
    void Changed(TObject*) { ++Changes; }
  } log;
  TvlTabControl* c = AddTabControl({u"30", u"30", u"30"});
  c->SetStyle(20);
  c->SetTabIndex(2);
  c->SetOnChange(TNotifyEvent(&log, &TLog::Changed));
  c->Tabs()->Delete(2);
  EXPECT_EQ(1, c->TabIndex());
  EXPECT_EQ(0, log.Changes);
  EXPECT_EQ(1, c->MainTabVisibleIndex());
}

}  // namespace
}  // namespace pagecontrol_test
