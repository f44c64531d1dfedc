// The dock's rows on the headless screen: the zones across the rows that
// decide where a dragged bar lands, the sizes of rows and of the dock, and
// the sunken frame of the dock's own non-client area.
#include <gtest/gtest.h>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"
#include "platform/vcl/Graphics.h"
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

namespace {

TColor RGBColor(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

// A picture of 4 x 4 pixels, each of its own colour (x * 40, y * 40, 200).
TBitmap* Gradient() {
  TBitmap* b = New<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) b->Canvas()->SetPixels(x, y, RGBColor(x * 40, y * 40, 200));
  return b;
}

// A 12 x 8 bitmap to paint into, filled white.
TBitmap* Target() {
  TBitmap* b = New<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(12, 8);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, 12, 8});
  return b;
}

}  // namespace

// The dock's background: its own picture, else the manager's bar picture,
// else the painter's fill in the dock's colour; WM_ERASEBKGND paints it and
// answers 1. A docked bar window's parent background is the part of the
// dock's picture under the window.
TEST_F(DockRowsTest, TheBackgroundComesFromTheOwnPictureTheManagersOrThePainter) {
  TnbBar* bar = DockedBar(dsTop, 22);
  TnbDockControl* dock = Manager->BuiltInDockControl(dsTop);
  bar->SetDockedLeft(5);
  dock->UpdateDock();
  TBitmap* picture = Gradient();
  TBitmap* target = Target();
  Finally freeBitmaps([&] {
    Free(picture);
    Free(target);
  });
  auto erase = [&] {
    target->Canvas()->Brush()->SetColor(clWhite);
    target->Canvas()->FillRect(TRect{0, 0, 12, 8});
    return win::SendMessageW(dock->Handle(), win::WM_ERASEBKGND, reinterpret_cast<WPARAM>(target->Canvas()->Handle()),
                             0);
  };
  const TColor plain = TColor(ColorToRGB(dock->Color()));
  EXPECT_FALSE(dock->HasBackground());
  EXPECT_EQ(erase(), 1);
  EXPECT_EQ(target->Canvas()->Pixels(6, 3), plain);
  // The manager's bar picture, tiled from the dock's origin.
  Manager->Backgrounds()->SetBar(picture);
  EXPECT_TRUE(dock->HasBackground());
  erase();
  EXPECT_EQ(target->Canvas()->Pixels(6, 3), RGBColor(2 * 40, 3 * 40, 200));
  // The dock's own picture wins; shifted by one pixel to tell them apart.
  TBitmap* own = Gradient();
  own->Canvas()->SetPixels(2, 3, clRed);
  dock->SetBackgroundBitmap(own);
  Free(own);
  EXPECT_TRUE(dock->HasBackgroundBitmap());
  erase();
  EXPECT_EQ(target->Canvas()->Pixels(6, 3), clRed);
  // Behind the bar window at (5, 0): the window's pixel (1, 3) is the dock's (6, 3).
  TnbBarControl* window = bar->Control();
  ASSERT_EQ(window->Left(), 5);
  ASSERT_EQ(window->Top(), 0);
  target->Canvas()->FillRect(TRect{0, 0, 12, 8});
  Manager->DefaultPainter()->BarFillParentBackground(window, target->Canvas()->Handle(), TRect{0, 0, 12, 8},
                                                     TRect{0, 0, 12, 8}, nullptr, clWhite);
  EXPECT_EQ(target->Canvas()->Pixels(1, 3), clRed);
  EXPECT_EQ(target->Canvas()->Pixels(0, 0), RGBColor(40, 0, 200));
  // A floating window has no parent background.
  bar->SetDockingStyle(dsNone);
  Pump();
  target->Canvas()->FillRect(TRect{0, 0, 12, 8});
  Manager->DefaultPainter()->BarFillParentBackground(bar->Control(), target->Canvas()->Handle(), TRect{0, 0, 12, 8},
                                                     TRect{0, 0, 12, 8}, nullptr, clWhite);
  EXPECT_EQ(target->Canvas()->Pixels(1, 3), clWhite);
  dock->SetBackgroundBitmap(nullptr);
  Free(bar);
}

// The inverse of RowAtPos for a drag that starts: the point moved into the
// row's own zone (or the band of a new row before it) falls back into that
// row; ColAtPos gives the column a bar dropped along the row lands before.
TEST_F(DockRowsTest, RowTargetPointsAndColumnsAtAPoint) {
  for (TnbBarDockingStyle side : {dsTop, dsLeft}) {
    SCOPED_TRACE(int(side));
    const bool vertical = side == dsLeft;
    TnbDockControl* dock = Manager->BuiltInDockControl(side);
    TnbBar* a = DockedBar(side, 26);
    TnbBar* b = DockedBar(side, 26);
    TnbBar* c = DockedBar(side, 22);
    b->SetRow(0);
    c->SetRow(1);
    if (vertical) {
      a->SetDockedTop(0);
      b->SetDockedTop(100);
    } else {
      a->SetDockedLeft(0);
      b->SetDockedLeft(100);
    }
    dock->UpdateDock();
    ASSERT_EQ(dock->RowCount(), 2);
    ASSERT_EQ(dock->GetRow(0)->ColCount(), 2);
    struct Case {
      Integer Row;
      Boolean NewRow;
      Integer Expected;
      Boolean ExpectedNew;
    };
    // Row 2 (= RowCount) drops the new-row wish.
    for (const Case& k : {Case{0, false, 0, false}, Case{1, false, 1, false}, Case{1, true, 1, true},
                          Case{0, true, 0, true}, Case{2, true, 2, true}}) {
      SCOPED_TRACE(testing::Message() << "row " << k.Row << " new " << k.NewRow);
      TPoint p = dock->ClientToScreen(TPoint{37, 37});
      dock->GetRowTargetPoint(k.Row, k.NewRow, p);
      const TPoint client = dock->ScreenToClient(p);
      EXPECT_EQ(vertical ? client.Y : client.X, 37);  // along the rows: kept
      Boolean newRow = false;
      EXPECT_EQ(dock->RowAtPos(client, newRow), k.Expected);
      EXPECT_EQ(newRow, k.ExpectedNew);
    }
    struct Col {
      Integer Row, Along, Expected;
    };
    for (const Col& k : {Col{0, -5, 0}, Col{0, 0, 0}, Col{0, 1, 1}, Col{0, 100, 1}, Col{0, 101, 2}, Col{1, 50, 1},
                         Col{2, 0, 0}, Col{-1, 0, 0}}) {
      SCOPED_TRACE(testing::Message() << "row " << k.Row << " at " << k.Along);
      const TPoint p = dock->ClientToScreen(vertical ? TPoint{3, k.Along} : TPoint{k.Along, 3});
      EXPECT_EQ(dock->ColAtPos(k.Row, p), k.Expected);
    }
    Free(a);
    Free(b);
    Free(c);
  }
}

// A placeable dock: top aligned when made; turned to the left its bar
// windows become vertical; empty at run time it takes no room; its sunken
// border and colour are its own once set; a manager freed before it is
// forgotten.
TEST_F(DockRowsTest, APlaceableDockTakesItsSideFromItsAlignment) {
  TnbBarDockControl* dock = New<TnbBarDockControl>(static_cast<TComponent*>(Form));
  dock->SetParent(Form);
  dock->SetBarManager(Manager);
  EXPECT_EQ(dock->Align(), dalTop);
  EXPECT_EQ(dock->DockingStyle(), dsTop);
  EXPECT_FALSE(dock->IsDocked());
  EXPECT_TRUE(dock->ParentColor());
  dock->UpdateDock();
  EXPECT_EQ(dock->Height(), 0);
  TnbBar* bar = New<barstest::TFakeBar>(static_cast<TComponent*>(Form));
  bar->SetParentComponent(Manager);
  bar->SetDockControl(dock);
  bar->SetVisible(true);
  Pump();
  ASSERT_NE(bar->Control(), nullptr);
  ASSERT_EQ(bar->Control()->DockControl(), dock);
  EXPECT_EQ(dock->Height(), barstest::TFakeBarControl::Height);
  struct Case {
    TnbBarDockAlign Align;
    TnbBarDockingStyle Side;
  };
  for (const Case& c : {Case{dalLeft, dsLeft}, Case{dalBottom, dsBottom}, Case{dalRight, dsRight},
                        Case{dalNone, dsTop}, Case{dalTop, dsTop}}) {
    SCOPED_TRACE(int(c.Align));
    dock->SetAlign(c.Align);
    EXPECT_EQ(dock->DockingStyle(), c.Side);
    EXPECT_EQ(bar->Control()->DockingStyle(), c.Side);
    EXPECT_EQ(bar->Control()->IsVertical(), c.Side == dsLeft || c.Side == dsRight);
  }
  // The sunken border: the manager's until set on the dock.
  Manager->SetSunkenBorder(true);
  EXPECT_TRUE(dock->SunkenBorder());
  dock->SetSunkenBorder(false);
  EXPECT_TRUE(dock->UseOwnSunkenBorder());
  EXPECT_FALSE(dock->SunkenBorder());
  dock->SetUseOwnSunkenBorder(false);
  EXPECT_TRUE(dock->SunkenBorder());
  Manager->SetSunkenBorder(false);
  // A colour set on the dock is its own: the manager's dock colour no longer reaches it.
  dock->SetColor(clYellow);
  EXPECT_TRUE(dock->UseOwnColor());
  EXPECT_TRUE(dock->IsColorStored());
  dock->UpdateColor();
  EXPECT_EQ(dock->Color(), clYellow);
  dock->SetUseOwnColor(false);
  EXPECT_TRUE(dock->ParentColor());
  Free(bar);
  dock->UpdateDock();
  EXPECT_EQ(dock->Height(), 0);
  // The manager goes first: the dock forgets it and stays usable.
  Free(Manager);
  Manager = nullptr;
  EXPECT_EQ(dock->BarManager(), nullptr);
  dock->UpdateDock();
  Free(dock);
}

// Rows restored while the manager reads its bars: a bar stored in row 3 of
// an empty dock makes rows 0 to 3 and lies in row 3; the rows before it
// stay empty and take no room. Read again the layout is the same.
TEST_F(DockRowsTest, RowsAreRestoredFromTheBarsRowWhileLoading) {
  const char* const text = R"(object RestoredForm: TForm
  Left = 0
  Top = 0
  ClientHeight = 300
  ClientWidth = 500
  object RestoredManager: TnbBarManager
    object Tools: TnbBar
      Caption = 'Tools'
      DockingStyle = dsTop
      DockedLeft = 40
      Row = 3
      Visible = True
    end
    object Cards: TnbBar
      Caption = 'Cards'
      DockingStyle = dsTop
      DockedLeft = 0
      Row = 1
      Visible = True
    end
  end
end
)";
  TForm* form = ReadForm(RawByteString(text));
  Finally freeForm([&] { Free(form); });
  TnbBarManager* m = ManagerOf(form);
  ASSERT_NE(m, nullptr);
  TnbDockControl* dock = m->BuiltInDockControl(dsTop);
  TnbBar* tools = m->BarByCaption(u"Tools");
  TnbBar* cards = m->BarByCaption(u"Cards");
  ASSERT_EQ(dock->RowCount(), 4);
  EXPECT_EQ(dock->IndexOfRow(tools->DockRow()), 3);
  EXPECT_EQ(dock->IndexOfRow(cards->DockRow()), 1);
  EXPECT_EQ(dock->GetRow(0)->ColCount(), 0);
  EXPECT_EQ(dock->GetRow(2)->ColCount(), 0);
  for (Integer i : {0, 2}) EXPECT_EQ(dock->GetRowSize(i), 0) << i;
  const Integer thick = tools->Control()->Height();
  EXPECT_EQ(dock->GetRowsSize(), cards->Control()->Height() + thick);
  EXPECT_EQ(dock->Height(), dock->GetDockSize());
  EXPECT_EQ(cards->Control()->Top(), 0);
  EXPECT_EQ(tools->Control()->Top(), cards->Control()->Height());
  EXPECT_EQ(tools->Control()->Left(), 40);
}

namespace {
// A look whose bar windows have grip fingers 7 pixels wide.
class TFingersPainter : public TnbBarPainter {
  CL_CLASS(TFingersPainter, TnbBarPainter)
 public:
  Integer FingersSize(TnbBarControl*) override { return 7; }
};
}  // namespace
CL_IMPLEMENT_CLASS(TFingersPainter)

// A docked bar's window shows its fingers, a floating one and a bar
// without window do not.
TEST_F(DockRowsTest, FingersOfDockedBarWindowsOnly) {
  TnbBarPainter* painter = New<TFingersPainter>(TvlCustomLookAndFeelPainterClass());
  Finally freePainter([&] { Free(painter); });
  TnbBar* bar = DockedBar(dsTop, 22);
  EXPECT_EQ(painter->BarFingersSize(bar), 7);
  bar->SetDockingStyle(dsNone);
  Pump();
  EXPECT_EQ(painter->BarFingersSize(bar), painter->EmptyFingersSize());
  bar->SetVisible(false);
  Pump();
  if (!bar->Control()) EXPECT_EQ(painter->BarFingersSize(bar), painter->EmptyFingersSize());
  EXPECT_EQ(painter->BarFingersSize(nullptr), painter->EmptyFingersSize());
  Free(bar);
}
