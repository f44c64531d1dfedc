// The table view's layout used as a user and a failing world use it: huge and
// zero sizes from options or a stored layout, columns taken away by handlers
// that run while the view is laid out or painted.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"

namespace {

using rowslayouttest::RowsLayoutFixture;

class TableLayoutUseTest : public RowsLayoutFixture {
 protected:
  // Paints the grid and asks for the hit test at a grid of points across it.
  void PaintAndProbe() {
    View->Site()->Invalidate();
    Pump();
    for (Integer Y = -5; Y < Grid->Height() + 5; Y += 7)
      for (Integer X = -5; X < Grid->Width() + 5; X += 9) Info()->GetHitTest(TPoint{X, Y});
  }
};

// Sizes no screen can show, reached through the options or a stored layout:
// the view lays out, paints and answers hit tests without overflowing.
TEST_F(TableLayoutUseTest, HugeAndZeroSizesLayOutPaintAndHitTest) {
  AddLoads();
  const struct {
    const char* Case;
    std::function<void(TvlGridTableView*, TvlGrid*)> Apply;
  } Cases[] = {
      {"indicator as wide as can be", [](TvlGridTableView* V, TvlGrid*) {
         V->OptionsView()->SetIndicator(true);
         V->OptionsView()->SetIndicatorWidth(MaxInt);
       }},
      {"header as high as can be", [](TvlGridTableView* V, TvlGrid*) { V->OptionsView()->SetHeaderHeight(MaxInt); }},
      {"row separator as wide as can be",
       [](TvlGridTableView* V, TvlGrid*) { V->OptionsView()->SetRowSeparatorWidth(MaxInt); }},
      {"rows as high as can be", [](TvlGridTableView* V, TvlGrid*) { V->OptionsView()->SetDataRowHeight(MaxInt); }},
      {"group rows as high as can be", [](TvlGridTableView* V, TvlGrid*) {
         V->OptionsView()->SetGroupRowHeight(MaxInt);
         V->Columns(1)->SetGroupIndex(0);
       }},
      {"columns as wide as can be", [](TvlGridTableView* V, TvlGrid*) {
         for (Integer I = 0; I < V->ColumnCount(); ++I) V->Columns(I)->SetWidth(MaxInt);
       }},
      {"columns as wide as can be, auto width", [](TvlGridTableView* V, TvlGrid*) {
         for (Integer I = 0; I < V->ColumnCount(); ++I) V->Columns(I)->SetWidth(MaxInt);
         V->OptionsView()->SetColumnAutoWidth(true);
       }},
      {"minimum widths as wide as can be, auto width", [](TvlGridTableView* V, TvlGrid*) {
         for (Integer I = 0; I < V->ColumnCount(); ++I) V->Columns(I)->SetMinWidth(MaxInt);
         V->OptionsView()->SetColumnAutoWidth(true);
       }},
      {"every part shown in a grid of no size", [](TvlGridTableView* V, TvlGrid* G) {
         V->OptionsView()->SetIndicator(true);
         V->OptionsView()->SetFooter(true);
         V->OptionsView()->SetGroupByBox(true);
         V->Columns(0)->SetGroupIndex(0);
         G->SetBounds(0, 0, 0, 0);
       }},
      {"a grid one pixel square, auto width", [](TvlGridTableView* V, TvlGrid* G) {
         V->OptionsView()->SetColumnAutoWidth(true);
         G->SetBounds(0, 0, 1, 1);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    C.Apply(View, Grid);
    Pump();
    Relayout();
    PaintAndProbe();
    // Back to the fixture's view for the next case.
    View->OptionsView()->SetIndicator(false);
    View->OptionsView()->SetIndicatorWidth(12);
    View->OptionsView()->SetHeaderHeight(0);
    View->OptionsView()->SetRowSeparatorWidth(0);
    View->OptionsView()->SetDataRowHeight(0);
    View->OptionsView()->SetGroupRowHeight(0);
    View->OptionsView()->SetColumnAutoWidth(false);
    View->OptionsView()->SetFooter(false);
    View->OptionsView()->SetGroupByBox(false);
    for (Integer I = 0; I < View->ColumnCount(); ++I) {
      View->Columns(I)->SetGroupIndex(-1);
      View->Columns(I)->SetMinWidth(20);
      View->Columns(I)->SetWidth(80);
    }
    Grid->SetBounds(0, 0, 380, 260);
    Pump();
  }
}

// Handlers that take a column away while the view paints its headers, its
// footer or measures its rows: the paint ends or goes on over the view as it
// is now, never over the freed column.
TEST_F(TableLayoutUseTest, DISABLED_AColumnFreedByAHandlerDuringPaintingOrLayout) {
  AddLoads();
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skSum);
  DC()->Summary()->FooterSummaryItems()->Add(Sehir, spFooter, skCount);
  struct TTaker {
    TvlGridColumn* Victim{};
    Integer Calls{};
    void Take() {
      ++Calls;
      if (Victim) {
        TvlGridColumn* C = Victim;
        Victim = nullptr;
        Free(C);
      }
    }
    void Header(TvlGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Take(); }
    void Indicator(TvlGridTableView*, TvlCanvas*, TvlCustomGridIndicatorItemViewInfo*, Boolean&) { Take(); }
  } Taker;
  const struct {
    const char* Case;
    std::function<void()> Hook;
  } Cases[] = {
      {"column header custom draw",
       [&] { View->SetOnCustomDrawColumnHeader(TvlGridColumnCustomDrawHeaderEvent(&Taker, &TTaker::Header)); }},
      {"footer cell custom draw",
       [&] { View->SetOnCustomDrawFooterCell(TvlGridColumnCustomDrawHeaderEvent(&Taker, &TTaker::Header)); }},
      {"indicator cell custom draw", [&] {
         View->SetOnCustomDrawIndicatorCell(TvlGridIndicatorCellCustomDrawEvent(&Taker, &TTaker::Indicator));
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TvlGridColumn* Extra = AddColumn(u"Ek", ClassOf<TvlIntegerValueType>(), 60);
    Pump();
    Taker.Victim = Extra;
    Taker.Calls = 0;
    C.Hook();
    PaintAndProbe();
    EXPECT_GT(Taker.Calls, 0);
    EXPECT_EQ(nullptr, Taker.Victim);
    EXPECT_EQ(3, View->ColumnCount());
    View->SetOnCustomDrawColumnHeader(TvlGridColumnCustomDrawHeaderEvent());
    View->SetOnCustomDrawFooterCell(TvlGridColumnCustomDrawHeaderEvent());
    View->SetOnCustomDrawIndicatorCell(TvlGridIndicatorCellCustomDrawEvent());
    // The view is whole again: laid out for the three columns left.
    PaintAndProbe();
    EXPECT_EQ(3, Info()->HeaderViewInfo()->Count());
  }
}

}  // namespace

namespace {

// The mouse over a row's indicator item: with MultiSelect the window shows
// the grid's select-row cursor (registered at start-up), else the default;
// over the row's bottom edge the vertical sizing cursor.
TEST_F(TableLayoutUseTest, TheSelectRowCursorOverTheIndicatorWithMultiSelect) {
  ASSERT_NE(nullptr, Screen->Cursors(crvlGridSelectRow));
  EXPECT_NE(Screen->Cursors(crDefault), Screen->Cursors(crvlGridSelectRow));
  AddLoads();
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetIndicatorWidth(24);
  View->OptionsCustomize()->SetDataRowSizing(true);
  TvlGridSite* S = View->Site();
  const struct {
    const char* Case;
    Boolean MultiSelect;
    Integer DY;  // from the row's top
    TCursor Expected;
  } Cases[] = {
      {"middle of the item, multiselect", true, 5, crvlGridSelectRow},
      {"middle of the item", false, 5, crDefault},
      {"the row's bottom edge", true, -1, crvlVertSize},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    Relayout();
    Pump();
    const TRect Item = Indicator()->GetRowItemBounds(Rows()->Rows(1)->GridRecord());
    ASSERT_FALSE(vlIsRectEmpty(Item));
    const Integer Y = C.DY >= 0 ? Item.Top + C.DY : Item.Bottom + C.DY;
    auto* H = Info()->GetHitTest(TPoint{Item.Left + 5, Y});
    EXPECT_EQ(C.Expected, H->Cursor());
    const TPoint P = S->ClientToScreen(TPoint{Item.Left + 5, Y});
    Display.MouseMove(P.X + 1, P.Y);
    Pump();
    Display.MouseMove(P.X, P.Y);
    Pump();
    EXPECT_EQ(Screen->Cursors(C.Expected), Display.Cursor());
  }
}

}  // namespace
