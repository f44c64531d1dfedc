// A column header dragged with the real mouse on the headless screen: the
// two drop arrows stand at the place the column would go, in the header and
// in the group-by box, and hide where a drop would change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using rowslayouttest::RowsLayoutFixture;

class ColumnMovingTest : public RowsLayoutFixture {
 protected:
  TvlGridSite* Site() const { return View->Site(); }
  TvlGridColumnHeaderViewInfo* HeaderCell(Integer I) { return Info()->HeaderViewInfo()->Items(I); }
  TvlGridColumnHeaderViewInfo* BoxCell(Integer I) { return Info()->GroupByBoxViewInfo()->Items(I); }
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

  // Presses at AFrom (site coordinates) and moves to ATo in steps, the button held.
  TvlGridColumnHeaderDragObject* Pull(const TPoint& AFrom, const TPoint& ATo) {
    const TPoint From = Site()->ClientToScreen(AFrom), To = Site()->ClientToScreen(ATo);
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
    return dynamic_cast<TvlGridColumnHeaderDragObject*>(Site()->DragAndDropObject());
  }
  void Drop(const TPoint& AAt) {
    const TPoint P = Site()->ClientToScreen(AAt);
    Display.MouseUp(P.X, P.Y);
    Pump();
    Wait(1000);  // the next press is no double click
  }
  // The screen rectangle of an arrow pointing at the area (site coordinates).
  TRect ArrowAt(const TRect& AArea, TvlArrowPlace APlace) {
    TRect Client = Info()->Bounds();
    Client.Left = std::max(Client.Left, Info()->ClientBounds().Left);
    Client.Right = std::min(Client.Right, Info()->ClientBounds().Right);
    const TRect R = vlGetDragAndDropArrowBounds(AArea, Client, APlace);
    const TPoint TL = Site()->ClientToScreen(TPoint{R.Left, R.Top});
    return TRect{TL.X, TL.Y, TL.X + R.Width(), TL.Y + R.Height()};
  }
  static TRect ScreenBounds(TvlDragAndDropArrow* A) {
    return TRect{A->Left(), A->Top(), A->Left() + A->Width(), A->Top() + A->Height()};
  }
};

TEST_F(ColumnMovingTest, DropArrowsStandWhereTheColumnWouldGo) {
  AddLoads();
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetIndicator(true);
  Relayout();
  Pump();
  const TRect Box = Info()->GroupByBoxViewInfo()->Bounds;
  const TRect Seri = HeaderCell(0)->Bounds, Kred = HeaderCell(2)->Bounds;
  const struct {
    const char* Case;
    Integer From;     // header cell dragged
    TPoint To;        // site coordinates
    Boolean Visible;  // the arrows show
    TRect Area;       // their area when they show
  } Cases[] = {
      {"Kredi over the left half of Seri No: before it", 2, TPoint{Seri.Left + 5, Seri.Top + 5}, true, Seri},
      {"Seri No over the right half of Kredi: after the last cell", 0, TPoint{Kred.Right - 5, Kred.Top + 5}, true,
       TRect{Kred.Right, Kred.Top, Kred.Right, Kred.Bottom}},
      {"Seri No over its own place: nothing would change", 0, TPoint{Seri.Left + 4, Seri.Top + 3}, false, {}},
      {"Seri No over the empty group-by box", 0, Middle(Box), true,
       TRect{Box.Left + 6, Box.Top + 8, Box.Right, Box.Bottom - 8}},
      {"Seri No over the rows: hidden", 0, TPoint{Seri.Left + 20, Seri.Bottom + 60}, false, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TvlGridColumnHeaderDragObject* D = Pull(Middle(HeaderCell(C.From)->Bounds), C.To);
    ASSERT_TRUE(D);
    ASSERT_TRUE(D->Arrows(0) && D->Arrows(1));
    EXPECT_EQ(C.Visible, D->Arrows(0)->Visible());
    EXPECT_EQ(C.Visible, D->Arrows(1)->Visible());
    if (C.Visible) {
      EXPECT_EQ(ArrowAt(C.Area, apTop), ScreenBounds(D->Arrows(0)));
      EXPECT_EQ(ArrowAt(C.Area, apBottom), ScreenBounds(D->Arrows(1)));
    }
    // Escape ends the drag without a drop.
    Display.KeyDown(win::VK_ESCAPE);
    Display.KeyUp(win::VK_ESCAPE);
    Pump();
    const TPoint P = Site()->ClientToScreen(C.To);
    Display.MouseUp(P.X, P.Y);
    Pump();
    Wait(1000);
    EXPECT_EQ(-1, SeriNo->GroupIndex());
  }

  // With Seri No grouped: Kredi beside its cell in the group-by box goes after
  // it, 2 pixels right of its right edge; over its left half, before it.
  SeriNo->SetGroupIndex(0);
  Relayout();
  Pump();
  const TRect Grouped = BoxCell(0)->Bounds;
  const Integer KrediCell = Kredi->VisibleIndex();
  TvlGridColumnHeaderDragObject* D =
      Pull(Middle(HeaderCell(KrediCell)->Bounds), TPoint{Grouped.Right + 20, Grouped.Top + 3});
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->Arrows(0)->Visible());
  EXPECT_EQ(ArrowAt(TRect{Grouped.Right + 2, Grouped.Top, Grouped.Right + 2, Grouped.Bottom}, apTop),
            ScreenBounds(D->Arrows(0)));
  Drop(TPoint{Grouped.Right + 20, Grouped.Top + 3});
  EXPECT_EQ(1, Kredi->GroupIndex());
  // The third zone's arrows: at the second grouped cell, 2 pixels to its left
  // and a half step of the staircase lower.
  Relayout();
  Pump();
  const TRect Second = BoxCell(1)->Bounds;
  const Integer Step = Info()->GroupByBoxViewInfo()->ItemHeight() / 2;
  D = Pull(Middle(HeaderCell(Sehir->VisibleIndex())->Bounds), TPoint{Second.Left + 3, Second.Top + 3});
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->Arrows(0)->Visible());
  EXPECT_EQ(ArrowAt(vlOffsetRect(TRect{Second.Left - 2, Second.Top, Second.Right, Second.Bottom}, 0, Step / 2), apTop),
            ScreenBounds(D->Arrows(0)));
  Drop(TPoint{Second.Left + 3, Second.Top + 3});
  EXPECT_EQ(1, Sehir->GroupIndex());
  EXPECT_EQ(2, Kredi->GroupIndex());
}

// The view scrolled under the drag (the mouse at its edge): the arrows hide,
// and the next move places them at the destination's new place.
TEST_F(ColumnMovingTest, DropArrowsFollowAScrollUnderTheDrag) {
  AddLoads();
  for (TvlGridColumn* C : {SeriNo, Sehir, Kredi}) C->SetWidth(150);  // 450 wide in a 380-pixel view
  Relayout();
  Pump();
  const TRect Target = HeaderCell(1)->Bounds;
  const TPoint At{Target.Left + 5, Target.Top + 4};
  const TRect Source = HeaderCell(2)->Bounds;  // shown up to the view's right edge
  TvlGridColumnHeaderDragObject* D = Pull(TPoint{Source.Left + 20, Source.Top + 4}, At);
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->Arrows(0)->Visible());
  EXPECT_EQ(ArrowAt(Target, apTop), ScreenBounds(D->Arrows(0)));
  D->BeforeScrolling();
  View->Controller()->SetLeftPos(60);
  Pump();
  D->AfterScrolling();
  EXPECT_FALSE(D->Arrows(0)->Visible());
  EXPECT_FALSE(D->Arrows(1)->Visible());
  const TPoint S = Site()->ClientToScreen(At);
  Display.MouseMove(S.X, S.Y);
  Pump();
  // The same point is over Şehir's left half still, which moved 60 pixels left.
  ASSERT_TRUE(D->Arrows(0)->Visible());
  EXPECT_EQ(ArrowAt(HeaderCell(1)->Bounds, apTop), ScreenBounds(D->Arrows(0)));
  EXPECT_EQ(ArrowAt(HeaderCell(1)->Bounds, apBottom), ScreenBounds(D->Arrows(1)));
  Display.KeyDown(win::VK_ESCAPE);
  Display.KeyUp(win::VK_ESCAPE);
  Pump();
  Display.MouseUp(S.X, S.Y);
  Pump();
}

// The grid freed while a header is dragged with its arrows shown (a timer's
// handler): the drag ends with the grid, its arrows and picture go.
TEST_F(ColumnMovingTest, AGridFreedWhileAHeaderIsDraggedTakesTheArrowsWithIt) {
  AddLoads();
  Relayout();
  Pump();
  const TRect Seri = HeaderCell(0)->Bounds;
  TvlGridColumnHeaderDragObject* D = Pull(Middle(HeaderCell(2)->Bounds), TPoint{Seri.Left + 5, Seri.Top + 4});
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->Arrows(0)->Visible());
  FreeAndNil(Grid);
  View = nullptr;
  Pump();
  const TPoint P = Form->ClientToScreen(TPoint{Seri.Left + 5, Seri.Top + 4});
  Display.MouseMove(P.X + 3, P.Y);
  Pump();
  Display.MouseUp(P.X + 3, P.Y);
  Pump();
}

// The arrows and the dragged header's picture on the screen, Kredi pulled
// before Seri No and then into the group-by box after the grouped Şehir.
TEST_F(ColumnMovingTest, DropArrowsPicture) {
  AddLoads();
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetIndicator(true);
  Sehir->SetGroupIndex(0);
  Relayout();
  Pump();
  std::vector<uint32_t> Pixels;
  int Height = 0;
  const TRect Seri = HeaderCell(0)->Bounds;
  const TRect Grouped = BoxCell(0)->Bounds;
  for (const TPoint To : {TPoint{Seri.Left + 6, Seri.Top + 4}, TPoint{Grouped.Right + 30, Grouped.Top + 4}}) {
    ASSERT_TRUE(Pull(Middle(HeaderCell(Kredi->VisibleIndex())->Bounds), To));
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    for (int Y = 0; Y < 120; ++Y)
      for (int X = 0; X < Site()->Width(); ++X)
        Pixels.push_back(Display.Pixels()[size_t(Origin.Y + Y) * Display.Width() + size_t(Origin.X + X)]);
    Height += 120;
    Display.KeyDown(win::VK_ESCAPE);
    Display.KeyUp(win::VK_ESCAPE);
    Pump();
    const TPoint P = Site()->ClientToScreen(To);
    Display.MouseUp(P.X, P.Y);
    Pump();
    Wait(1000);
  }
  testing_support::ExpectMatchesReference(Pixels.data(), Site()->Width(), Height,
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/table-drop-arrows.png",
                                          "table-drop-arrows");
}

}  // namespace

namespace {

// A column freed while the mouse holds it (its header pressed, dragged or its
// edge sized), as a data reload or a timer's handler may do: the drag goes
// on without it and the release changes nothing of the other columns.
TEST_F(ColumnMovingTest, AColumnFreedWhileTheMouseHoldsIt) {
  AddLoads();
  View->OptionsView()->SetGroupByBox(true);
  Relayout();
  Pump();
  enum TGrip { gPress, gDrag, gSize };
  const struct {
    const char* Case;
    TGrip Grip;
  } Cases[] = {{"pressed", gPress}, {"dragged", gDrag}, {"edge sized", gSize}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TvlGridColumn* Extra = AddColumn(u"Ek", ClassOf<TvlIntegerValueType>(), 60);
    Relayout();
    Pump();
    TvlGridColumnHeaderViewInfo* H = HeaderCell(Extra->VisibleIndex());
    const TPoint From = C.Grip == gSize ? TPoint{H->Bounds.Right - 1, H->Bounds.Top + 4} : Middle(H->Bounds);
    const TPoint S = Site()->ClientToScreen(From);
    Display.MouseMove(S.X, S.Y);
    Display.MouseDown(S.X, S.Y);
    Pump();
    if (C.Grip != gPress) {
      Display.MouseMove(S.X - 20, S.Y + (C.Grip == gDrag ? -15 : 0));
      Pump();
      Display.MouseMove(S.X - 30, S.Y + (C.Grip == gDrag ? -25 : 0));
      Pump();
      ASSERT_NE(nullptr, Site()->DragAndDropObject());
    }
    Free(Extra);
    Pump();
    Display.MouseMove(S.X - 35, S.Y - 2);
    Pump();
    Display.MouseUp(S.X - 35, S.Y - 2);
    Pump();
    Wait(1000);
    EXPECT_EQ(ddsNone, Site()->DragAndDropState());
    EXPECT_EQ(3, View->ColumnCount());
    EXPECT_EQ(-1, SeriNo->GroupIndex());
    EXPECT_EQ(soNone, SeriNo->SortOrder());
    EXPECT_EQ(80, SeriNo->Width());
  }
}

}  // namespace

namespace {

// A wide log (five columns of 150 pixels in a 380-pixel view): a header held
// at the data area's right edge scrolls the view right until it ends, and
// the drop there places the column at the end, out of the first visible
// area; held at the left edge, the view scrolls back to its start.
class EdgeScrollingTest : public ColumnMovingTest {
 protected:
  void SetUp() override {
    ColumnMovingTest::SetUp();
    AddLoads();
    AddColumn(u"Tutar", ClassOf<TvlIntegerValueType>(), 150);
    Tarih = AddColumn(u"Tarih", ClassOf<TvlIntegerValueType>(), 150);
    for (TvlGridColumn* C : {SeriNo, Sehir, Kredi}) C->SetWidth(150);
    Relayout();
    Pump();
  }
  Integer LeftPos() const { return View->Controller()->LeftPos(); }
  TRect Area() { return Info()->ScrollableAreaBoundsHorz(); }
  // The point AOffset pixels inside the data area's left (negative) or right edge, at the header's height.
  TPoint AtEdge(Integer AOffset) {
    const TRect H = HeaderCell(0)->Bounds;
    return TPoint{AOffset < 0 ? Area().Left - AOffset : Area().Right - AOffset, (H.Top + H.Bottom) / 2};
  }
  TvlGridColumn* Tarih{};
  TPoint HeaderOf(TvlGridColumn* C) {
    const TRect R = HeaderCell(C->VisibleIndex())->Bounds;
    return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
};

TEST_F(EdgeScrollingTest, AHeaderHeldAtAnEdgeScrollsTheViewUnderIt) {
  const Integer FirstAreaEnd = Area().Right;  // the columns starting left of it show at LeftPos 0
  ASSERT_EQ(0, LeftPos());
  ASSERT_TRUE(Pull(HeaderOf(SeriNo), AtEdge(5)));
  Wait(100);  // the timer steps 10 pixels every 35 ms
  const Integer Early = LeftPos();
  EXPECT_GE(Early, 20);
  EXPECT_LE(Early, 30);
  Wait(2000);
  const Integer End = View->ViewInfo()->DataWidth() - Area().Width();
  EXPECT_EQ(End, LeftPos());
  Drop(AtEdge(5));
  EXPECT_EQ(4, SeriNo->VisibleIndex());
  TRect R;
  Info()->GetColumnHeaderBounds(SeriNo, R);
  EXPECT_GT(R.Left + LeftPos(), FirstAreaEnd);

  // Outside the edge zones nothing scrolls; inside the left one the view goes back.
  const Integer Before = LeftPos();
  // Tarih shows at the scrolled view's left.
  ASSERT_TRUE(Pull(HeaderOf(Tarih), AtEdge(-20)));
  Wait(300);
  EXPECT_EQ(Before, LeftPos());
  const TPoint Edge = Site()->ClientToScreen(AtEdge(-5));
  Display.MouseMove(Edge.X, Edge.Y);
  Pump();
  Wait(3000);
  EXPECT_EQ(0, LeftPos());
  Drop(AtEdge(-5));
  EXPECT_EQ(0, Tarih->VisibleIndex());
  EXPECT_EQ(ddsNone, Site()->DragAndDropState());
}

// A handler of the scroll under the drag frees the dragged column or the
// grid: the timer's step stops there; without its column the drag goes on
// and its drop changes nothing of the other columns.
TEST_F(EdgeScrollingTest, TheScrollUnderTheDragFreesTheColumnOrTheGrid) {
  struct TFreeing : TObject {
    TComponent* Victim{};
    TvlGrid** Grid{};
    int Runs = 0;
    void Changed(TObject*) {
      ++Runs;
      if (Grid) FreeAndNil(*Grid);
      else if (Victim) FreeAndNil(Victim);
    }
  };
  for (const bool FreeGrid : {false, true}) {
    SCOPED_TRACE(FreeGrid ? "the grid" : "the column");
    TFreeing H;
    if (FreeGrid)
      H.Grid = &Grid;
    else
      H.Victim = Sehir;
    View->SetOnLeftPosChanged(TNotifyEvent(&H, &TFreeing::Changed));
    const TPoint To = AtEdge(5), S = Site()->ClientToScreen(To);
    ASSERT_TRUE(Pull(HeaderOf(FreeGrid ? Kredi : Sehir), To));
    Wait(300);
    if (FreeGrid)
      EXPECT_EQ(1, H.Runs) << "a handler of the freed grid ran";
    else
      EXPECT_LE(1, H.Runs);
    Display.MouseUp(S.X, S.Y);
    Pump();
    Wait(300);
    if (FreeGrid) {
      EXPECT_EQ(nullptr, Grid);
      View = nullptr;
      break;
    }
    View->SetOnLeftPosChanged(TNotifyEvent());
    Sehir = nullptr;
    EXPECT_EQ(ddsNone, Site()->DragAndDropState());
    ASSERT_EQ(4, View->ColumnCount());
    EXPECT_EQ(0, SeriNo->VisibleIndex());
    EXPECT_EQ(1, Kredi->VisibleIndex());
    Wait(1000);
    View->Controller()->SetLeftPos(0);
    Pump();
  }
}

}  // namespace
