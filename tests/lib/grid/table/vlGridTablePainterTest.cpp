// The table painter: the grid lines of all rows in one poly-polyline per
// paint; the scrolling decision; a scroll invalidating only what it uncovers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiCallCounts.h"
#include "platform/win/Windows.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;

class TablePainterTest : public TablePaintTest {
 protected:
  void AddManyLoads(Integer ACount) {
    for (Integer I = 0; I < ACount; ++I) AddRecord(1000 + I, I % 2 ? u"İzmir" : u"Rize", 2.5 * I);
  }
  // PolyPolyline calls made by one paint of the site.
  unsigned long PolyPolylinesOfOnePaint() {
    Pump();
    const unsigned long Before = win::PolyPolylineCallCount();
    Site()->Invalidate();
    Site()->Update();
    return win::PolyPolylineCallCount() - Before;
  }
  TColor PixelAt(Integer X, Integer Y) {
    Display.Compose();
    const TPoint P = Site()->ClientToScreen(TPoint{X, Y});
    return TColor(Display.Pixel(P.X, P.Y) & 0xFFFFFF);
  }
};

// Every data cell's borders go into one call after all rows; without grid
// lines nothing is collected and nothing is drawn; without visible columns
// the rows draw their cells areas with their own borders.
TEST_F(TablePainterTest, AllGridLinesOfAPaintAreOnePolyPolyline) {
  AddManyLoads(8);
  View->OptionsView()->SetGridLineColor(clMaroon);
  struct Case {
    TvlGridLines Lines;
    Boolean HideColumns;
    unsigned long Calls;
  };
  for (Case C : {Case{glBoth, false, 1}, Case{glVertical, false, 1}, Case{glHorizontal, false, 1},
                 Case{glNone, false, 0}, Case{glBoth, true, 0}}) {
    SCOPED_TRACE(testing::Message() << "lines " << Integer(C.Lines) << ", columns hidden " << C.HideColumns);
    View->OptionsView()->SetGridLines(C.Lines);
    for (TvlGridColumn* Col : {SeriNo, Sehir, Fiyat}) Col->SetVisible(!C.HideColumns);
    Relayout();
    ASSERT_GT(Rows()->VisibleCount(), 3);
    EXPECT_EQ(C.Calls, PolyPolylinesOfOnePaint());
    if (C.Lines == glBoth && !C.HideColumns) {
      // The right line of the first data cell and the bottom line of the first row.
      auto* First = static_cast<TvlGridDataRowViewInfo*>(Row(0));
      const TRect Cell = First->CellViewInfos(0)->Bounds;
      EXPECT_EQ(clMaroon, PixelAt(Cell.Right - 1, Cell.Top + 2));
      EXPECT_EQ(clMaroon, PixelAt(Cell.Left + 2, Cell.Bottom - 1));
    }
  }
}

// The lines drawn for the cells' borders (joined where they continue each
// other) colour exactly the cells' border strips: within the rows' cells a
// pixel has the line colour where a border strip lies and nowhere else, with
// both, horizontal or vertical lines, with a part of the site repainted, and
// with rows wider than the site scrolled sideways.
TEST_F(TablePainterTest, GridLinesColourExactlyTheCellsBorders) {
  AddManyLoads(30);
  View->OptionsView()->SetGridLineColor(clMaroon);
  struct Case {
    const char* Name;
    TvlGridLines Lines;
    Integer FiyatWidth, LeftPos;
    Boolean Part;
  };
  const Case Cases[] = {
      {"both", glBoth, 120, 0, false},
      {"horizontal", glHorizontal, 120, 0, false},
      {"vertical", glVertical, 120, 0, false},
      {"both, a part repainted", glBoth, 120, 0, true},
      {"both, rows wider than the site, scrolled sideways", glBoth, 300, 57, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsView()->SetGridLines(C.Lines);
    Fiyat->SetWidth(C.FiyatWidth);
    Relayout();
    View->Controller()->SetLeftPos(C.LeftPos);
    Pump();
    if (C.Part) {
      // A band across the middle rows, its edges inside cells.
      const TRect Band{30, 50, 250, 97};
      Site()->InvalidateRect(Band, false);
      Site()->Update();
    } else {
      Site()->Invalidate();
      Site()->Update();
    }
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    const Integer Left = Info()->IndicatorViewInfo() ? Info()->IndicatorViewInfo()->Bounds.Right : 0;
    std::vector<TRect> Cells, Borders;
    for (Integer I = 0; I < Rows()->VisibleCount(); ++I) {
      auto* R = dynamic_cast<TvlGridDataRowViewInfo*>(Row(I));
      if (!R) continue;
      for (Integer K = 0; K < R->CellViewInfoCount(); ++K) {
        TvlGridDataCellViewInfo* Cell = R->CellViewInfos(K);
        Cells.push_back(Cell->Bounds);
        for (TvlBorder Side : {bLeft, bTop, bRight, bBottom})
          if (Cell->Borders().Contains(Side)) Borders.push_back(Cell->GetBorderBounds(Side));
      }
    }
    ASSERT_GT(Cells.size(), 20u);
    auto In = [](const std::vector<TRect>& ARects, Integer X, Integer Y) {
      for (const TRect& R : ARects)
        if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return true;
      return false;
    };
    int Lined = 0, Wrong = 0;
    // The site's client bounds leave out its scroll bars.
    const TRect Client = Site()->ClientBounds();
    for (Integer Y = Client.Top; Y < Client.Bottom; ++Y)
      for (Integer X = std::max(Left, Client.Left); X < Client.Right; ++X) {
        if (!In(Cells, X, Y)) continue;
        const Boolean Maroon =
            TColor(Display.Pixel(Origin.X + X, Origin.Y + Y) & 0xFFFFFF) == TColor(ColorToRGB(clMaroon));
        const Boolean Border = In(Borders, X, Y);
        Lined += Maroon;
        if (Maroon != Border && ++Wrong <= 5) ADD_FAILURE() << "pixel " << X << "," << Y << (Maroon ? " lined" : " not lined");
      }
    EXPECT_EQ(0, Wrong);
    EXPECT_GT(Lined, 100);
  }
}


// Neighbouring cells of one background share one fill, across the grid line
// between them (drawn over it after); a cell whose handler gives it a
// background of its own keeps it, and the grid lines around it stay.
TEST_F(TablePainterTest, CellsSharingAFillKeepTheirGridLinesAndAHandlersBackground) {
  AddManyLoads(8);
  View->OptionsView()->SetGridLineColor(clMaroon);
  View->OptionsView()->SetGridLines(glBoth);
  struct TRed {
    void Draw(TvlCustomGridView*, TvlCanvas* ACanvas, TObject*, Boolean&) { ACanvas->Brush()->SetColor(clRed); }
  } Red;
  for (Boolean Handler : {false, true}) {
    SCOPED_TRACE(Handler ? "a handler's background in the middle" : "one background");
    Sehir->SetOnCustomDrawCell(Handler ? TvlGridTableDataCellCustomDrawEvent(&Red, &TRed::Draw)
                                       : TvlGridTableDataCellCustomDrawEvent());
    Relayout();
    auto* Second = static_cast<TvlGridDataRowViewInfo*>(Row(1));
    const TRect A = Second->CellViewInfos(0)->Bounds, B = Second->CellViewInfos(1)->Bounds,
                C = Second->CellViewInfos(2)->Bounds;
    const TColor Content = TColor(ColorToRGB(Second->CellViewInfos(0)->Params.Color));
    const Integer Y = (A.Top + A.Bottom) / 2;
    EXPECT_EQ(Content, PixelAt(A.Left + 1, Y));
    EXPECT_EQ(clMaroon, PixelAt(A.Right - 1, Y));
    EXPECT_EQ(Handler ? TColor(clRed) : Content, PixelAt(B.Left + 1, Y));
    EXPECT_EQ(Handler ? TColor(clRed) : Content, PixelAt(B.Right - 2, Y));
    EXPECT_EQ(clMaroon, PixelAt(B.Right - 1, Y));
    EXPECT_EQ(Content, PixelAt(C.Left + 1, Y));
    EXPECT_EQ(clMaroon, PixelAt(C.Left + 2, A.Bottom - 1)) << "the row's bottom line";
  }
}

// Which settings let a scroll move the window's picture: by rows (18
// pixels) and sideways (20 pixels). A special row counts only while its info
// text is on screen: a focused new-item row shows its cells, which move.
TEST_F(TablePainterTest, TheScrollingDecisionAsATable) {
  AddManyLoads(40);
  TBitmap* Picture = New<TBitmap>();
  Picture->SetWidth(4);
  Picture->SetHeight(4);
  TBitmap* NoPicture = New<TBitmap>();
  Finally freeBitmaps([&] {
    Free(Picture);
    Free(NoPicture);
  });
  TvlGridTableBackgroundBitmaps* Bitmaps = View->BackgroundBitmaps();
  TvlGridLevel* DetailLevel = nullptr;
  const String FilterText = View->FilterRow()->InfoText();
  struct Case {
    const char* Name;
    std::function<void(Boolean)> Set;
    Boolean ByRows, Sideways;
  };
  const Case Cases[] = {
      {"nothing special", [](Boolean) {}, true, true},
      {"the view's background bitmap", [&](Boolean On) { Bitmaps->SetBackground(On ? Picture : NoPicture); }, false,
       false},
      {"the group rows' bitmap",
       [&](Boolean On) { Bitmaps->SetBitmapByIndex(TvlGridTableBackgroundBitmaps::bbGroup, On ? Picture : NoPicture); },
       false, false},
      {"the header's bitmap",
       [&](Boolean On) { Bitmaps->SetBitmapByIndex(TvlGridTableBackgroundBitmaps::bbHeader, On ? Picture : NoPicture); },
       true, false},
      {"the footer's bitmap",
       [&](Boolean On) {
         View->OptionsView()->SetFooter(On);
         Bitmaps->SetBitmapByIndex(TvlGridTableBackgroundBitmaps::bbFooter, On ? Picture : NoPicture);
       },
       false, false},
      {"a master view",
       [&](Boolean On) {
         if (On) {
           DetailLevel = Level->Add();
           DetailLevel->SetGridView(Grid->CreateView(ClassOf<TvlGridTableView>()));
         } else {
           FreeAndNil(DetailLevel);
         }
       },
       true, false},
      {"the filter row with its info text", [&](Boolean On) { View->FilterRow()->SetVisible(On); }, true, false},
      {"the filter row with an empty info text",
       [&](Boolean On) {
         View->FilterRow()->SetInfoText(On ? String() : FilterText);
         View->FilterRow()->SetVisible(On);
       },
       true, true},
      {"the new-item row with its info text", [&](Boolean On) { View->NewItemRow()->SetVisible(On); }, true, false},
      {"the new-item row focused, showing its cells",
       [&](Boolean On) {
         View->NewItemRow()->SetVisible(On);
         Pump();
         if (On) Data()->NewItemRow()->SetFocused(true);
         else DC()->SetFocusedRowIndex(0);
       },
       true, true},
      {"a column merging cells", [&](Boolean On) { Sehir->Options()->SetCellMerging(On); }, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Set(true);
    Relayout();
    ASSERT_GT(Rows()->VisibleCount(), 3);
    EXPECT_EQ(C.ByRows, View->ProbePainter()->CanOffset(Row(0)->Height(), 0, 0));
    EXPECT_EQ(C.Sideways, View->ProbePainter()->CanOffset(0, -20, 0));
    C.Set(false);
    Relayout();
    EXPECT_TRUE(View->ProbePainter()->CanOffset(0, -20, 0));
  }
}

// A scroll moves the picture and leaves only the uncovered strip to paint:
// by rows the site's pending update box starts below the rows that moved (the
// scroll bars' update does not widen it); sideways the strip at the side
// (and the focused row) is all. The picture then equals a full repaint.
TEST_F(TablePainterTest, AScrollLeavesOnlyTheUncoveredStripToPaint) {
  AddManyLoads(40);
  Fiyat->SetWidth(400);  // wider than the site: it scrolls sideways
  Relayout();
  const Integer RowHeight = Row(0)->Height();
  const TRect Area = Info()->ScrollableAreaBoundsVert();
  auto ExpectTheFrameOfAFullRepaint = [&] {
    std::vector<uint32_t> Scrolled, Full;
    int W = 0, H = 0;
    AppendSitePixels(Scrolled, W, H, false);
    H = 0;
    AppendSitePixels(Full, W, H, true);
    EXPECT_TRUE(Scrolled == Full);
  };
  struct RowCase {
    Integer Top;
    Integer UncoveredRows;  // rows painted anew from the bottom (> 0) or the top (< 0)
  };
  for (RowCase C : {RowCase{1, 1}, RowCase{4, 3}, RowCase{2, -2}}) {
    SCOPED_TRACE(testing::Message() << "top row " << C.Top);
    Pump();
    TRect Box{};
    ASSERT_FALSE(win::GetUpdateRect(Site()->Handle(), &Box, false));
    View->Controller()->SetTopRecordIndex(C.Top);
    ASSERT_TRUE(win::GetUpdateRect(Site()->Handle(), &Box, false));
    if (C.UncoveredRows > 0) {
      // The rows above moved; the last whole row and the partly shown one are drawn again.
      EXPECT_GE(Box.Top, Area.Bottom - (C.UncoveredRows + 2) * RowHeight);
    } else {
      EXPECT_LE(Box.Bottom, Area.Top + (1 - C.UncoveredRows) * RowHeight);
    }
    EXPECT_GT(Box.Height(), 0);
    ExpectTheFrameOfAFullRepaint();
  }
  // Sideways the site paints at once: no focused row, so the paint covers the strip alone.
  DC()->SetFocusedRowIndex(-1);
  const TRect Horz = Info()->ScrollableAreaBoundsHorz();
  for (Integer Delta : {30, -30}) {
    SCOPED_TRACE(testing::Message() << "sideways by " << Delta);
    Pump();
    const Integer Before = View->Controller()->LeftPos();
    TProbeTablePainter::PaintedBoxes().clear();
    View->Controller()->SetLeftPos(Before + Delta);
    ASSERT_EQ(Before + Delta, View->Controller()->LeftPos());
    ASSERT_EQ(1u, TProbeTablePainter::PaintedBoxes().size());
    const TRect Box = TProbeTablePainter::PaintedBoxes()[0];
    // The uncovered strip: at the right when the content moves left, else at the left.
    EXPECT_EQ(std::abs(Delta), Box.Width());
    if (Delta > 0)
      EXPECT_EQ(Horz.Right, Box.Right);
    else
      EXPECT_EQ(Horz.Left, Box.Left);
    ExpectTheFrameOfAFullRepaint();
  }
}

}  // namespace
