// A toolbar window's sizes and rows on the headless screen: row breaks with
// groups, the single-line truncation, the floating minimum, the sizes per
// side, recent-item fitting, the floating window's border snapping and its
// placing back onto a monitor.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using toolbartest::TTestButton;

class ToolbarSizingTest : public toolbartest::ToolbarFixture {};

// The default painter's begin-group size and mark size.
constexpr Integer Group = 6;
constexpr Integer Mark = 11;

}  // namespace

TEST_F(ToolbarSizingTest, PainterSizesTheTablesRelyOn) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsTop);
  EXPECT_EQ(c->GetBeginGroupSize(), Group);
  EXPECT_EQ(c->GetMarkSize(), Mark);
  c->Bar()->SetShowMark(false);
  EXPECT_EQ(c->GetMarkSize(), 0);
}

TEST_F(ToolbarSizingTest, RowBreaksKeepGroupsTogether) {
  struct Case {
    const char* Name;
    std::initializer_list<TTestButton> Buttons;
    Integer Extent;
    std::vector<bool> Breaks;
    TPoint Size;
  };
  const Case cases[] = {
      {"no groups", {{30, 22}, {30, 22}, {30, 22}, {30, 22}, {30, 22}}, 70, {false, false, true, false, true}, {60, 66}},
      // The row overflows inside the group of c: it breaks before c, and the
      // separator's thickness lies between the rows.
      {"break before the group",
       {{20, 22}, {20, 22}, {20, 22, true}, {20, 22}, {20, 22}},
       70,
       {false, false, true, false, false},
       {60, 22 + Group + 22}},
      // d splits a row with no group start in it: the group of e, which
      // would fit, starts a new row.
      {"split group forces the next group down",
       {{20, 22}, {20, 22}, {20, 22}, {20, 22}, {20, 22, true}},
       70,
       {false, false, false, true, true},
       {60, 22 + 22 + Group + 22}},
      {"a first item wider than the extent stays", {{100, 22}, {20, 22}}, 60, {false, true}, {100, 44}},
      {"rows as thick as their thickest item", {{30, 22}, {30, 30}, {30, 22}}, 70, {false, false, true}, {60, 52}},
      {"the extent is at least the floating minimum", {{20, 22}, {20, 22}, {20, 22}}, 10, {false, false, true}, {51, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbBar* bar = NewToolbar(c.Buttons);
    TnbBarControl* control = Show(bar, dsNone);
    const TPoint size = control->GetSizeForWidth(dsNone, c.Extent);
    EXPECT_EQ(RowBreaks(bar), c.Breaks);
    EXPECT_EQ(size, c.Size);
    bar->SetVisible(false);
  }
}

TEST_F(ToolbarSizingTest, MultiLineRowsAreCentredAcrossTheirThickness) {
  TnbBar* bar = NewToolbar({{30, 22}, {30, 30}, {30, 22, true}, {30, 22}});
  bar->SetFloatClientWidth(70);
  TnbBarControl* c = Show(bar, dsNone);
  EXPECT_EQ(c->ClientWidth(), 60);
  EXPECT_EQ(c->ClientHeight(), 30 + Group + 22);
  const std::vector<TRect> expected{{0, 4, 30, 26}, {30, 0, 60, 30}, {0, 36, 30, 58}, {30, 36, 60, 58}};
  EXPECT_EQ(ItemRects(bar), expected);
  // The row's thickness widens each item across its row.
  EXPECT_EQ(c->GetItemRectEx(bar->ItemLinks()->Items(0)), (TRect{0, 0, 30, 30}));
  EXPECT_TRUE(c->IsLastInRow(bar->ItemLinks()->Items(1)));
  EXPECT_FALSE(c->IsLastInRow(bar->ItemLinks()->Items(2)));
  // The group's separator is a line across the whole bar above its row.
  ASSERT_EQ(c->Separators().size(), 1u);
  EXPECT_TRUE(c->Separators()[0].Horizontal);
  EXPECT_EQ(c->Separators()[0].Bounds, (TRect{0, 30, 60, 36}));
}

TEST_F(ToolbarSizingTest, ASingleLineBarStopsAtTheFirstItemThatCrossesItsLength) {
  struct Case {
    TnbBarDockingStyle Side;
    Integer Length;  // the client's length along the dock
    std::vector<TRect> Rects;
  };
  // Four 40-pixel items, the mark at the end (11 pixels).
  const TRect none{};
  const Case cases[] = {
      {dsTop, 100, {{0, 0, 40, 22}, {40, 0, 80, 22}, none, none}},
      {dsTop, 171, {{0, 0, 40, 22}, {40, 0, 80, 22}, {80, 0, 120, 22}, {120, 0, 160, 22}}},
      // The first item is placed even when it is longer than the bar.
      {dsTop, 30, {{0, 0, 40, 22}, none, none, none}},
      {dsLeft, 100, {{0, 0, 22, 40}, {0, 40, 22, 80}, none, none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Side) << " " << c.Length);
    TnbBar* bar = NewToolbar({{40, 22}, {40, 22}, {40, 22}, {40, 22}});
    TnbBarControl* control = Show(bar, c.Side);
    const TPoint f = FrameOf(bar);
    if (c.Side == dsLeft)
      control->SetBounds(control->Left(), control->Top(), 22 + f.X, c.Length + f.Y);
    else
      control->SetBounds(control->Left(), control->Top(), c.Length + f.X, 22 + f.Y);
    control->CalcViewInfo();
    EXPECT_EQ(ItemRects(bar), c.Rects);
    bar->SetVisible(false);
  }
}

TEST_F(ToolbarSizingTest, SeparatorsOfASingleLineBarRunAcrossTheRow) {
  TnbBar* bar = NewToolbar({{30, 22}, {40, 18, true}});
  TnbBarControl* c = Show(bar, dsTop);
  EXPECT_EQ(c->ClientWidth(), 30 + Group + 40 + Mark);
  EXPECT_EQ(ItemRects(bar), (std::vector<TRect>{{0, 0, 30, 22}, {36, 2, 76, 20}}));
  ASSERT_EQ(c->Separators().size(), 1u);
  EXPECT_FALSE(c->Separators()[0].Horizontal);
  EXPECT_EQ(c->Separators()[0].Bounds, (TRect{30, 0, 36, 22}));
}

TEST_F(ToolbarSizingTest, SizesForEachSide) {
  struct Case {
    const char* Name;
    TnbBarDockingStyle Side;
    bool WholeRow;
    Boolean MultiLine;
    TPoint Size;  // the client's (a whole-row bar: the window's width)
  };
  // 30, a group, 40, 30: 106 long in one row.
  const Integer dockWidth = Form->ClientWidth();
  const Case cases[] = {
      {"top", dsTop, false, false, {106 + Mark, 22}},
      {"bottom", dsBottom, false, false, {106 + Mark, 22}},
      {"left, turned", dsLeft, false, false, {22, 106 + Mark}},
      // Floating from FloatClientWidth 0: at least 51 wide, so each item on
      // a row of its own, the group's separator between the first rows.
      {"floating", dsNone, false, false, {51, 22 + Group + 22 + 22}},
      {"whole row", dsTop, true, false, {dockWidth, 22}},
      {"multi-line top", dsTop, false, true, {106 + Mark, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbBar* bar = NewToolbar({{30, 22}, {40, 22, true}, {30, 22}});
    bar->SetWholeRow(c.WholeRow);
    bar->SetMultiLine(c.MultiLine);
    TnbBarControl* control = Show(bar, c.Side);
    const TPoint f = FrameOf(bar);
    const TPoint expected{c.WholeRow ? c.Size.X : c.Size.X + f.X, c.Size.Y + f.Y};
    EXPECT_EQ(control->CalcSize(c.Side), expected);
    EXPECT_EQ((TPoint{control->Width(), control->Height()}), expected);
    bar->SetVisible(false);
  }
}

TEST_F(ToolbarSizingTest, AFloatingBarIsAtLeast51Wide) {
  struct Case {
    std::initializer_list<TTestButton> Buttons;
    Integer MinWidth;
  };
  const Case cases[] = {{{}, 51}, {{{30, 22}}, 51}, {{{80, 22}, {30, 22}}, 80}};
  for (const Case& c : cases) {
    TnbBar* bar = NewToolbar(c.Buttons);
    TnbBarControl* control = Show(bar, dsNone);
    EXPECT_EQ(control->GetMinWidth(dsNone), c.MinWidth);
    EXPECT_GE(control->Width(), 51);
    bar->SetVisible(false);
  }
}

TEST_F(ToolbarSizingTest, APersonalizedToolbarShowsTheRecentItemsThatFit) {
  struct Case {
    TnbBarManagerStyle Style;
    Integer Width;
    Integer RecentItemCount;
    Integer Visible;
    Integer SizeX;
  };
  // Five 40-pixel items; the mark takes 11 of the width.
  const Case cases[] = {
      {bmsFlat, 100, 2, 2, 80 + Mark},
      {bmsFlat, 140, 3, 3, 120 + Mark},
      {bmsFlat, 1000, -1, 5, 200 + Mark},
      // Without recent items every item stays visible; the size ends at the
      // first item that does not fit. The standard look has no quick
      // customization: no mark.
      {bmsStandard, 100, -1, 5, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Style) << " " << c.Width);
    Manager->SetStyle(c.Style);
    TnbBar* bar = NewToolbar({{40, 22}, {40, 22}, {40, 22}, {40, 22}, {40, 22}});
    TnbBarControl* control = Show(bar, dsTop);
    const TPoint size = control->GetSizeForWidth(dsTop, c.Width);
    EXPECT_EQ(bar->ItemLinks()->RecentItemCount(), c.RecentItemCount);
    EXPECT_EQ(bar->ItemLinks()->VisibleItemCount(), c.Visible);
    EXPECT_EQ(size.X, c.SizeX);
    // CalcSize leaves the recent count as it found it.
    bar->ItemLinks()->SetRecentItemCount(-1);
    control->CalcSize(dsTop);
    EXPECT_EQ(bar->ItemLinks()->RecentItemCount(), -1);
    bar->SetVisible(false);
  }
}

TEST_F(ToolbarSizingTest, AVerticalMultiLineBarTakesTheTallestColumnsThatReachTheWidth) {
  TnbBar* bar = NewToolbar({{30, 20}, {30, 20}, {30, 20}, {30, 20}, {30, 20}, {30, 20}});
  bar->SetMultiLine(true);
  TnbBarControl* c = Show(bar, dsLeft);
  // Turned: each item is 20 wide and 30 long down the column. The column
  // length leaves out the mark (11), and each narrower try asks for one
  // pixel less than the last column length, so the mark is taken off again;
  // a column is never shorter than the longest item and the mark.
  struct Case {
    Integer Width;
    TPoint Size;
  };
  for (const Case& k : {Case{0, {20, 180}}, Case{20, {20, 180}}, Case{21, {40, 150}}, Case{40, {40, 150}},
                        Case{41, {60, 60}}, Case{200, {120, 41}}}) {
    SCOPED_TRACE(k.Width);
    EXPECT_EQ(c->GetSizeForWidth(dsLeft, k.Width), k.Size);
  }
}

TEST_F(ToolbarSizingTest, AFloatingBorderSnapsToTheRowsAndCornersDoNothing) {
  TnbBar* bar = NewToolbar({{30, 22}, {30, 22}, {30, 22}, {30, 22}, {30, 22}});
  TnbBarControl* c = Show(bar, dsNone);
  auto sizing = [&](win::WPARAM AEdge, TRect AProposed) {
    win::RECT r{AProposed.Left, AProposed.Top, AProposed.Right, AProposed.Bottom};
    EXPECT_EQ(win::SendMessageW(c->Handle(), win::WM_SIZING, AEdge, win::LPARAM(&r)), 1);
    return TRect{r.left, r.top, r.right, r.bottom};
  };
  // Client rectangles; the window's adds the frame.
  const TPoint f = FrameOf(bar);
  auto window = [&](Integer L, Integer T, Integer W, Integer H) { return TRect{L, T, L + W + f.X, T + H + f.Y}; };
  auto above = [&](Integer L, Integer B, Integer W, Integer H) { return TRect{L, B - H - f.Y, L + W + f.X, B}; };
  struct Case {
    const char* Name;
    win::WPARAM Edge;
    TRect Proposed;
    TRect Result;
  };
  const Case cases[] = {
      {"right: three on a row", win::WMSZ_RIGHT, window(300, 300, 100, 40), window(300, 300, 90, 44)},
      {"right: one row", win::WMSZ_RIGHT, window(300, 300, 170, 40), window(300, 300, 150, 22)},
      {"left keeps the right edge", win::WMSZ_LEFT, window(310, 300, 90, 40), window(310, 300, 90, 44)},
      // Narrower widths until the rows are at least as high as asked.
      {"bottom: three rows", win::WMSZ_BOTTOM, window(300, 300, 51, 50), window(300, 300, 60, 66)},
      {"top keeps the bottom edge", win::WMSZ_TOP, above(300, 300, 51, 50), above(300, 300, 60, 66)},
      {"top never above -15", win::WMSZ_TOP, above(300, -10, 51, 50), window(300, -15, 60, 66)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(sizing(k.Edge, k.Proposed), k.Result);
  }
  const TRect bounds = c->BoundsRect();
  EXPECT_EQ(sizing(win::WMSZ_BOTTOMRIGHT, TRect{0, 0, 500, 500}), bounds);
  // The right border gives only the widths the wrapping makes.
  std::set<Integer> widths;
  for (Integer w = 51; w <= 200; ++w)
    widths.insert(sizing(win::WMSZ_RIGHT, window(300, 300, w, 40)).Width() - f.X);
  EXPECT_EQ(widths, (std::set<Integer>{51, 60, 90, 120, 150}));
}

TEST_F(ToolbarSizingTest, AFloatingBarOffEveryMonitorComesBackUnderTheCursor) {
  const win::SIZE screen = win::ScreenSize();
  const win::RECT second{screen.cx, 0, screen.cx + 800, 600};
  win::SetExtraMonitors({{second, second}});
  Finally restore([] { win::SetExtraMonitors({}); });
  const TRect primary = nbGetWorkAreaAtPoint(TPoint{10, 10});
  struct Case {
    const char* Name;
    TPoint Cursor;
    TRect Bounds;
    TPoint Result;
  };
  const Case cases[] = {
      {"on the second monitor", {10, 10}, {screen.cx + 700, 100, screen.cx + 800, 130}, {screen.cx + 700, 100}},
      {"past the second, cursor there", {screen.cx + 10, 10}, {screen.cx + 900, 100, screen.cx + 1000, 130},
       {screen.cx + 700, 100}},
      {"past the second, cursor on the first", {10, 10}, {screen.cx + 900, 100, screen.cx + 1000, 130},
       {primary.Right - 100, 100}},
      {"left of all", {10, 10}, {-300, 100, -200, 130}, {primary.Left, 100}},
      {"above all", {10, 10}, {100, -100, 200, -70}, {100, primary.Top}},
      {"below the second", {screen.cx + 10, 10}, {screen.cx + 10, 700, screen.cx + 110, 730},
       {screen.cx + 10, 570}},
      // Off a corner: back on both axes (one axis alone leaves it off).
      {"off the top-left corner", {10, 10}, {-300, -100, -200, -70}, {primary.Left, primary.Top}},
      {"left of all, below the second", {screen.cx + 10, 10}, {-300, 700, -200, 730}, {screen.cx, 570}},
      {"far past the bottom-right", {10, 10}, {INT32_MAX - 50, INT32_MAX - 20, INT32_MAX - 10, INT32_MAX},
       {primary.Right - 40, primary.Bottom - 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    win::SetCursorPos(c.Cursor.X, c.Cursor.Y);
    Integer x = c.Bounds.Left, y = c.Bounds.Top;
    TnbBarControl::KeepOnMonitors(x, y, c.Bounds.Width(), c.Bounds.Height());
    EXPECT_EQ((TPoint{x, y}), c.Result);
  }
  // A real floating window placed off every monitor.
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsNone);
  win::SetCursorPos(10, 10);
  c->SetBounds(-500, 200, c->Width(), c->Height());
  EXPECT_EQ(c->Left(), primary.Left);
  EXPECT_EQ(c->Bar()->FloatLeft(), primary.Left);
  // A floating bar opened at a stored place off every monitor (another
  // screen's layout, or a damaged one) opens on the monitor under the cursor.
  const TPoint stored[] = {{-500, 200}, {-100000, -100000}, {INT32_MAX - 5, INT32_MIN + 5}, {INT32_MIN, INT32_MAX}};
  for (const TPoint& place : stored) {
    SCOPED_TRACE(std::to_string(place.X) + ", " + std::to_string(place.Y));
    TnbBar* bar = NewToolbar({{30, 22}, {40, 22}});
    bar->SetFloatLeft(place.X);
    bar->SetFloatTop(place.Y);
    bar->SetDockingStyle(dsNone);
    bar->SetVisible(true);
    Pump();
    TnbBarControl* w = bar->Control();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsShowing());
    const TRect r = w->BoundsRect();
    EXPECT_TRUE(std::max(r.Left, primary.Left) < std::min(r.Right, primary.Right) &&
                std::max(r.Top, primary.Top) < std::min(r.Bottom, primary.Bottom));
    EXPECT_EQ(bar->FloatLeft(), r.Left);
    EXPECT_EQ(bar->FloatTop(), r.Top);
    Free(bar);
  }
}

TEST_F(ToolbarSizingTest, TheRecentItemsThatFitAreFoundAsOneCountAtATimeWould) {
  Manager->SetStyle(bmsFlat);
  TnbBar* bar = NewToolbar({{40, 22}, {15, 22}, {70, 22, true}, {25, 22}, {55, 22}, {30, 22, true}, {45, 22}});
  TnbBarControl* c = Show(bar, dsTop);
  TnbBarItemLinks* links = bar->ItemLinks();
  const Integer count = links->CanVisibleItemCount();
  // The row of the n most recent items, as the layout sums it.
  auto rowOf = [&](Integer n) {
    links->SetRecentItemCount(n);
    Integer sum = 0;
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      TnbBarItemLink* link = links->VisibleItems(i);
      sum += (link->BeginGroup() ? c->GetBeginGroupSize() : 0) + Integer(link->Item()->Tag() / 1000);
    }
    return sum;
  };
  for (Integer width = 20; width <= 330; width += 5) {
    SCOPED_TRACE(width);
    const Integer available = std::max(width, c->GetMinWidth(dsTop)) - Mark;
    Integer expected = -1;
    for (Integer n = 2; n <= count && expected == -1; ++n)
      if (rowOf(n) > available) expected = n - 1;
    const Integer expectedRow = rowOf(expected);
    const TPoint size = c->GetSizeForWidth(dsTop, width);
    EXPECT_EQ(links->RecentItemCount(), expected);
    EXPECT_EQ(size.X, std::max(c->GetMinWidth(dsTop), expectedRow + Mark));
  }
}
