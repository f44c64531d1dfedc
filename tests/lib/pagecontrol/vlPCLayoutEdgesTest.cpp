// Edges of the tab layout: the navigator button count of each set, and a
// single row exactly one pixel wide, which still places its shown tabs in
// row 0 (below one pixel nothing is laid out).
#include <gtest/gtest.h>

#include "lib/pagecontrol/vlPC.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

class PCLayoutEdges : public TabControlFixture {};

TEST_F(PCLayoutEdges, NavigatorButtonCount) {
  const struct {
    TvlPCNavigatorButtons Buttons;
    Integer Count;
  } cases[] = {
      {TvlPCNavigatorButtons{}, 0},
      {TvlPCNavigatorButtons{nbClose}, 1},
      {TvlPCNavigatorButtons{nbTopLeft, nbBottomRight}, 2},
      {TvlPCNavigatorButtons{nbTopLeft, nbBottomRight, nbGoDialog, nbClose}, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Count, vlPCGetNavigatorButtonCount(c.Buttons));
}

// Three tabs in three rows, then one row of a single pixel scrolled to the
// last tab: every shown tab is in row 0, at visible row 0.
TEST_F(PCLayoutEdges, ARowOfOnePixelStillPlacesItsTabs) {
  TvlTabControl* c = AddTabControl({u"A", u"B", u"C"});
  c->SetBounds(0, 0, 20, 100);
  c->SetMultiLine(true);
  c->SetTabIndex(0);
  Pump();
  ASSERT_EQ(3, c->RowCount());
  c->SetMultiLine(false);
  c->SetBounds(0, 0, 1, 100);
  c->SetFirstVisibleTab(2);  // a tab that lay in another row
  Pump();
  ASSERT_EQ(2, c->FirstVisibleTab());
  ASSERT_EQ(1, c->RowCount());
  ASSERT_LE(c->FirstVisibleTab(), c->LastVisibleTab());
  for (Integer i = 0; i < c->Tabs()->Count(); ++i) {
    TvlTab* t = c->Tabs()->Tabs(i);
    if (t->VisibleIndex() < c->FirstVisibleTab() || t->VisibleIndex() > c->LastVisibleTab()) continue;
    SCOPED_TRACE(i);
    EXPECT_EQ(0, t->Row());
    EXPECT_EQ(0, t->VisibleRow());
  }
}

}  // namespace
}  // namespace pagecontrol_test
