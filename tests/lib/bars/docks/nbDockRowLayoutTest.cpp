// The layout of a dock row with real toolbar windows: windows at their bars'
// positions when the row holds them all, pushed back from the row's end,
// pressed together and shortened with their last items behind the mark when
// the row is too short, a whole-row bar across the row, and the rest of the
// row to a bar that uses it.
#include <gtest/gtest.h>

#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using toolbartest::TTestButton;

class DockRowLayoutTest : public toolbartest::ToolbarFixture {
 protected:
  // A bar of two 50-pixel items in row 0 of the top dock at APosition.
  TnbBar* RowBar(Integer APosition) {
    TnbBar* bar = NewToolbar({{50, 22}, {50, 22}});
    bar->SetDockedLeft(APosition);
    bar->SetRow(0);
    return bar;
  }
};

constexpr Integer Mark = 11;
constexpr Integer Items = 100 + Mark;

}  // namespace

TEST_F(DockRowLayoutTest, WindowsOfARow) {
  // The frame the bars' windows have docked at the top.
  TnbBar* probe = RowBar(0);
  Show(probe, dsTop);
  const TPoint f = FrameOf(probe);
  Free(probe);
  const Integer Full = Items + f.X, Thick = 22 + f.Y;
  struct Case {
    const char* Name;
    Integer DockWidth;
    Integer FirstAt, SecondAt;
    bool WholeRowFirst, RestSpaceSecond;
    TRect First, Second;  // left and width along the row
    bool SecondTruncated;
  };
  const Case cases[] = {
      {"both at their places", 400, 0, 200, false, false, {0, 0, Full, Thick}, {200, 0, 200 + Full, Thick}, false},
      {"the last pushed back from the end", 400, 0, 350, false, false, {0, 0, Full, Thick}, {400 - Full, 0, 400, Thick},
       false},
      // Room for the first and the second's first item with its mark.
      {"too short: the last shortened", 180 + 2 * f.X, 0, 150, false, false, {0, 0, Full, Thick},
       {Full, 0, 180 + 2 * f.X, Thick}, true},
      // A bar using the rest of the row follows the bar before it.
      {"rest space to the row's end", 400, 0, 150, false, true, {0, 0, Full, Thick}, {Full, 0, 400, Thick}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Form->SetWidth(k.DockWidth);
    TnbBar* first = RowBar(k.FirstAt);
    TnbBar* second = RowBar(k.SecondAt);
    second->SetUseRestSpace(k.RestSpaceSecond);
    Show(first, dsTop);
    Show(second, dsTop);
    TnbDockControl* dock = Manager->BuiltInDockControl(dsTop);
    ASSERT_EQ(dock->RowCount(), 1);
    dock->UpdateDock();
    EXPECT_EQ(first->Control()->BoundsRect(), k.First);
    EXPECT_EQ(second->Control()->BoundsRect(), k.Second);
    EXPECT_EQ(second->Control()->Truncated(), k.SecondTruncated);
    EXPECT_FALSE(first->Control()->Truncated());
    // A shortened window shows the items that fit (the most recently used
    // of a personalized toolbar); the others have no place: they are the
    // ones behind its mark.
    int placed = 0;
    for (const TRect& r : ItemRects(second)) placed += r.Right > r.Left ? 1 : 0;
    EXPECT_EQ(placed, k.SecondTruncated ? 1 : 2);
    Free(first);
    Free(second);
  }
}

TEST_F(DockRowLayoutTest, AWholeRowBarTakesTheRowAndALeftDockLaysOutDownwards) {
  TnbBar* whole = NewToolbar({{50, 22}});
  whole->SetWholeRow(true);
  TnbBarControl* c = Show(whole, dsTop);
  EXPECT_EQ(c->BoundsRect(), (TRect{0, 0, Form->ClientWidth(), 22 + FrameOf(whole).Y}));
  TnbBar* side = NewToolbar({{50, 22}, {50, 22}});
  side->SetDockedTop(30);
  TnbBarControl* s = Show(side, dsLeft);
  const TPoint f = FrameOf(side);
  EXPECT_EQ(s->BoundsRect(), (TRect{0, 30, 22 + f.X, 30 + Items + f.Y}));
  EXPECT_EQ(Manager->BuiltInDockControl(dsLeft)->Width(), 22 + f.X);
}
