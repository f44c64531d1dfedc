// The dock's rows on the headless screen: the zones across the rows that
// decide where a dragged bar lands, the sizes of rows and of the dock, and
// the sunken frame of the dock's own non-client area.
#include <gtest/gtest.h>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/manager/FakeBarWindows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

class DockRowsTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
  }
  // A docked bar whose window is ARowSize thick across the dock.
  TnbBar* DockedBar(TnbBarDockingStyle ASide, Integer ARowSize) {
    TnbBar* bar = New<barstest::TFakeBar>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetDockingStyle(ASide);
    bar->SetVisible(true);
    Pump();
    TnbBarControl* c = bar->Control();
    if (ASide == dsLeft || ASide == dsRight)
      c->SetWidth(ARowSize);
    else
      c->SetHeight(ARowSize);
    return bar;
  }
  TnbBarManager* Manager{};
};

}  // namespace

TEST_F(DockRowsTest, AnEmptyDockTakesTheBarIntoANewRowZero) {
  TnbDockControl* dock = Manager->BuiltInDockControl(dsTop);
  for (Integer y : {-30, 0, 40}) {
    Boolean newRow = false;
    EXPECT_EQ(dock->RowAtPos(TPoint{10, y}, newRow), 0) << y;
    EXPECT_TRUE(newRow) << y;
  }
}

TEST_F(DockRowsTest, ZonesAcrossOneRowDecideTheRow) {
  struct Case {
    TnbBarDockingStyle Side;
    Integer At;
    Integer Row;
    bool NewRow;
  };
  // One row 26 pixels thick, docking zone 23: near side docks put the
  // 5-pixel band of a new row after it at 9..13 of the row, far side docks
  // at 12..16.
  const Case cases[] = {
      {dsTop, 10, 1, true},    {dsTop, 20, 1, true},     {dsTop, 30, 1, true},     {dsTop, -12, 0, true},
      {dsTop, -20, 0, true},   {dsTop, -5, 0, false},    {dsTop, 5, 0, false},     {dsLeft, 10, 1, true},
      {dsLeft, -5, 0, false},  {dsLeft, 5, 0, false},    {dsBottom, 10, 0, false}, {dsBottom, 14, 1, true},
      {dsBottom, 20, 1, true}, {dsBottom, -12, 0, true}, {dsBottom, -5, 0, false}, {dsRight, 5, 0, false},
      {dsRight, 14, 1, true},
  };
  for (TnbBarDockingStyle side : {dsTop, dsLeft, dsBottom, dsRight}) {
    TnbBar* bar = DockedBar(side, 26);
    TnbDockControl* dock = Manager->BuiltInDockControl(side);
    ASSERT_EQ(Manager->Bars()->DockingZoneSize(), 23);
    ASSERT_EQ(dock->RowCount(), 1);
    ASSERT_EQ(dock->GetRowsSize(), 26);
    // The dock as thick as its row, so that far side zones start at 0.
    if (side == dsLeft || side == dsRight)
      dock->SetWidth(26);
    else
      dock->SetHeight(26);
    for (const Case& c : cases) {
      if (c.Side != side) continue;
      SCOPED_TRACE(testing::Message() << "side " << int(side) << " at " << c.At);
      const TPoint p = side == dsLeft || side == dsRight ? TPoint{c.At, 10} : TPoint{10, c.At};
      Boolean newRow = !c.NewRow;
      EXPECT_EQ(dock->RowAtPos(p, newRow), c.Row);
      EXPECT_EQ(newRow, c.NewRow);
    }
    Free(bar);
  }
}

TEST_F(DockRowsTest, RowBoundsAndDockSizeWithTheSunkenBorder) {
  TnbBar* first = DockedBar(dsTop, 26);
  TnbBar* second = DockedBar(dsTop, 22);
  TnbDockControl* dock = Manager->BuiltInDockControl(dsTop);
  dock->MoveBarToRow(second, dock->AddRow());
  ASSERT_EQ(dock->RowCount(), 2);
  // The rows take their thickest window (laid out again by the move).
  first->Control()->SetHeight(26);
  const Integer indent = Manager->DefaultPainter()->BarDockedGetRowIndent();
  EXPECT_EQ(dock->GetRowBounds(0), (TRect{0, 0, dock->ClientWidth(), 26 + indent}));
  EXPECT_EQ(dock->GetRowBounds(1), (TRect{0, 26 + indent, dock->ClientWidth(), 48 + indent}));
  EXPECT_EQ(dock->GetRowBounds(2), TRect{});
  EXPECT_EQ(dock->GetRowBounds(-1), TRect{});
  EXPECT_EQ(dock->GetDockSize(), 48 + indent);
  // The sunken border: two more pixels, and a client area one pixel in.
  Manager->SetSunkenBorder(true);
  EXPECT_EQ(dock->GetDockSize(), 50 + indent);
  win::SetWindowPos(dock->Handle(), nullptr, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED);
  EXPECT_EQ(dock->ClientWidth(), dock->Width() - 2);
  EXPECT_EQ(dock->ClientHeight(), dock->Height() - 2);
  // The frame is painted as a sunken edge: shadow above and left, light
  // below and right (the first ring of the edge).
  dock->Invalidate();
  win::RedrawWindow(dock->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  Pump();
  Display.Compose();
  const TPoint o = dock->ClientToScreen(TPoint{-1, -1});
  const TPoint far = dock->ClientToScreen(TPoint{dock->ClientWidth(), dock->ClientHeight()});
  EXPECT_EQ(Display.Pixel(o.X + 5, o.Y), win::GetSysColor(win::COLOR_BTNSHADOW));
  EXPECT_EQ(Display.Pixel(o.X, o.Y + 5), win::GetSysColor(win::COLOR_BTNSHADOW));
  EXPECT_EQ(Display.Pixel(far.X - 5, far.Y), win::GetSysColor(win::COLOR_BTNHIGHLIGHT));
  Free(first);
  Free(second);
}

// The layout places every window at its row's bounds (the spans RowAtPos
// reads) and its bar's position along the dock, takes the dock's size from
// the rows, and a layout again with nothing changed moves and repaints
// nothing; a changed position or window size is laid out on the next call.
TEST_F(DockRowsTest, TheLayoutPlacesWindowsAtTheirRowsOnceForEachChange) {
  for (TnbBarDockingStyle side : {dsTop, dsLeft, dsBottom, dsRight}) {
    SCOPED_TRACE(testing::Message() << "side " << int(side));
    const bool vertical = side == dsLeft || side == dsRight;
    TnbDockControl* dock = Manager->BuiltInDockControl(side);
    std::vector<TnbBar*> bars;
    for (int i = 0; i < 5; ++i) bars.push_back(DockedBar(side, 22));
    // Rows 0: bars 0, 1; 1: bar 2; 2: bars 3, 4.
    // Rows 0: bars 0, 1; 1: bar 2; 2: bars 3, 4 (placed by the bars' Row).
    const int rowOf[5] = {0, 0, 1, 2, 2};
    Integer along[5] = {0, 120, 35, 10, 200};
    for (int i = 0; i < 5; ++i) {
      bars[size_t(i)]->SetRow(rowOf[i]);
      if (vertical)
        bars[size_t(i)]->SetDockedTop(along[i]);
      else
        bars[size_t(i)]->SetDockedLeft(along[i]);
    }
    for (int i = 0; i < 5; ++i) ASSERT_EQ(dock->IndexOfRow(bars[size_t(i)]->DockRow()), rowOf[i]) << i;
    dock->UpdateDock();
    ASSERT_EQ(dock->RowCount(), 3);
    EXPECT_EQ(vertical ? dock->Width() : dock->Height(), dock->GetDockSize());
    auto expectPlaced = [&] {
      for (int i = 0; i < 5; ++i) {
        const TRect row = dock->GetRowBounds(rowOf[i]);
        const TRect r = bars[size_t(i)]->Control()->BoundsRect();
        EXPECT_EQ(vertical ? r.Left : r.Top, vertical ? row.Left : row.Top) << "bar " << i;
        EXPECT_EQ(vertical ? r.Top : r.Left, along[i]) << "bar " << i;
      }
    };
    expectPlaced();
    // Nothing changed: nothing moves, nothing is repainted.
    Pump();
    win::ValidateRect(dock->Handle(), nullptr);
    dock->UpdateDock();
    EXPECT_FALSE(win::GetUpdateRect(dock->Handle(), nullptr, false));
    // A window resized by hand is given its size again, a bar moved along
    // the dock moves.
    TnbBarControl* middle = bars[2]->Control();
    if (vertical)
      middle->SetWidth(40);
    else
      middle->SetHeight(40);
    dock->UpdateDock();
    expectPlaced();
    EXPECT_TRUE(win::GetUpdateRect(dock->Handle(), nullptr, false));
    if (vertical)
      bars[4]->SetDockedTop(along[4] = 150);
    else
      bars[4]->SetDockedLeft(along[4] = 150);
    dock->UpdateDock();
    expectPlaced();
    for (TnbBar* bar : bars) Free(bar);
    dock->UpdateDock();
    EXPECT_EQ(vertical ? dock->Width() : dock->Height(), 0);
  }
}

// A right or bottom dock that grows or shrinks keeps its far edge where it
// was, even while its parent does not align it.
TEST_F(DockRowsTest, ARightOrBottomDockKeepsItsFarEdge) {
  for (TnbBarDockingStyle side : {dsRight, dsBottom}) {
    SCOPED_TRACE(testing::Message() << "side " << int(side));
    TnbDockControl* dock = Manager->BuiltInDockControl(side);
    TnbBar* first = DockedBar(side, 22);
    const Integer edge = side == dsRight ? dock->Left() + dock->Width() : dock->Top() + dock->Height();
    Form->DisableAlign();
    TnbBar* second = DockedBar(side, 22);
    dock->MoveBarToRow(second, dock->AddRow());
    dock->UpdateDock();
    EXPECT_EQ(side == dsRight ? dock->Width() : dock->Height(), dock->GetDockSize());
    EXPECT_EQ(side == dsRight ? dock->Left() + dock->Width() : dock->Top() + dock->Height(), edge);
    Free(second);
    dock->UpdateDock();
    EXPECT_EQ(side == dsRight ? dock->Left() + dock->Width() : dock->Top() + dock->Height(), edge);
    Form->EnableAlign();
    Free(first);
  }
}
