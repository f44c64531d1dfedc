// The table view's layout: automatic column widths, level indents, the
// parts stacked around the rows, the hidden header, cell borders, the
// scrollable areas and the rectangles of a scroll, popup heights.
#include <gtest/gtest.h>

#include <vector>

#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/TableLayoutFixture.h"

namespace {

using namespace gridlayouttest;

class TableViewInfoTest : public TableLayoutTest {};

TEST_F(TableViewInfoTest, AutoWidthSharesTheClientWidthByTheColumnsWidths) {
  struct Case {
    const char* Name;
    std::vector<Integer> Widths, MinWidths;
    Integer Fixed;  // the column whose width cannot change (-1: none)
    // The space the columns are sized to, taken as the client width by SetClientWidth.
    Integer Available;
    std::vector<Integer> Expected;
  } Cases[] = {
      {"cumulative rounding", {100, 100, 101}, {20, 20, 20}, -1, 300, {100, 99, 101}},
      {"a minimum above its share", {100, 110, 100}, {20, 110, 20}, -1, 240, {65, 110, 65}},
      {"a fixed column keeps its width", {100, 100, 100}, {20, 20, 20}, 2, 250, {75, 75, 100}},
      {"wider than the widths", {50, 50, 100}, {20, 20, 20}, -1, 400, {100, 100, 200}},
  };
  // Each case's Widths, MinWidths and Expected are indexed in this column order.
  TvlGridColumn* Columns[] = {SeriNo, Sehir, Kredi};
  View->OptionsView()->SetColumnAutoWidth(true);
  // In "cumulative rounding" the widths total 301 for 300 pixels, and rounding each running total
  // gives 100, then 199 (99 more), then 300 (101 more). In "a minimum above its share" the middle
  // share would be 240*110/310, about 85, so it takes its 110 and the other two split 130 as 65
  // each.
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    for (int I = 0; I < 3; ++I) {
      // The fixed case turns horizontal sizing off for that column, so it keeps 100 and the other
      // two share 150 as 75 each.
      Columns[I]->Options()->SetHorzSizing(I != T.Fixed);
      Columns[I]->SetMinWidth(T.MinWidths[size_t(I)]);
      Columns[I]->SetWidth(T.Widths[size_t(I)]);
    }
    SetClientWidth(T.Available);
    EXPECT_EQ(T.Expected, HeaderWidths());
    EXPECT_EQ(T.Available, Info()->DataWidth());
    // Auto widths live only in the header view infos; each column's own Width is still what the
    // case set.
    for (int I = 0; I < 3; ++I) EXPECT_EQ(T.Widths[size_t(I)], Columns[I]->Width()) << "the column's own width stays";
  }
  // Sizing a column under auto width writes the shares back to the columns.
  Info()->AssignColumnWidths();
  // After the loop the last case is in effect, so its shares 100, 100 and 200 become the columns'
  // widths.
  EXPECT_EQ((std::vector<Integer>{SeriNo->Width(), Sehir->Width(), Kredi->Width()}), (std::vector<Integer>{100, 100, 200}));
}

TEST_F(TableViewInfoTest, GroupLevelsAndMasterRowsWidenTheFirstColumn) {
  struct Case {
    const char* Name;
    int Grouped;
    Boolean Office11, Master;
    Integer Levels, VisualLevelOfLast;
  } Cases[] = {
      {"no grouping", 0, false, false, 0, 0},
      {"one group, Office 2003 group rows", 1, true, false, 0, 0},
      {"two groups, standard group rows", 2, false, false, 2, 2},
      {"a master view with two groups", 2, false, true, 3, 2},
      {"a master view with two Office 2003 groups", 2, true, true, 2, 1},
  };
  // The detail level is made only once and stays for the rest of the loop, so the master cases
  // must come last or the IsMaster check would fail.
  TvlGridLevel* Detail = nullptr;
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    // One grouped column sets only Kredi's group index; two also group Sehir below it.
    Kredi->SetGroupIndex(T.Grouped >= 1 ? 0 : -1);
    Sehir->SetGroupIndex(T.Grouped >= 2 ? 1 : -1);
    View->OptionsView()->SetGroupRowStyle(T.Office11 ? grsOffice11 : grsStandard);
    if (T.Master && !Detail) {
      Detail = Level->Add();
      Detail->SetGridView(Grid->CreateView(ClassOf<TvlGridTableView>()));
    }
    Relayout();
    ASSERT_EQ(T.Master, View->IsMaster());
    EXPECT_EQ(3, Info()->ExpandButtonIndent());
    // One level's indent is the expand button's size plus six pixels; ExpandButtonIndent is fixed
    // at 3 here.
    EXPECT_EQ(Info()->ExpandButtonSize() + 6, Info()->LevelIndent());
    EXPECT_EQ(T.Levels, Info()->VisualLevelCount());
    // Grouped is used as the group level, so with two groups this asks the visual level of level
    // 2, for example 1 under a master view with Office 2003 group rows.
    EXPECT_EQ(T.VisualLevelOfLast, Info()->GetVisualLevel(T.Grouped));
    // The first visible column's header covers the indents; its cells start after them.
    TvlGridColumnHeaderViewInfo* First = Header()->Items(0);
    // For example, a master view with two standard groups has 3 visual levels, so the first header
    // is 3*LevelIndent wider than its column.
    const Integer Indents = T.Levels * Info()->LevelIndent();
    EXPECT_EQ(First->Column()->Width() + Indents, First->Width());
    EXPECT_EQ(First->Column()->Width(), First->RealWidth());
    EXPECT_EQ(First->Bounds.Left + Indents, First->DataOffset());
    // A later column has no indents, so its data starts where its column's width, counted back
    // from its right edge, begins.
    EXPECT_EQ(Header()->Items(1)->Bounds.Right - Header()->Items(1)->Column()->Width(), Header()->Items(1)->DataOffset());
  }
}

TEST_F(TableViewInfoTest, PartsStackAroundTheRows) {
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetIndicatorWidth(24);
  // With group-by box, footer and a 24-pixel indicator on, every part takes room around the rows.
  Relayout();
  const TRect V = Info()->Bounds();
  const TRect Client = Info()->ClientBounds();
  const TRect BoxR = Box()->Bounds;
  const TRect HeaderR = Header()->Bounds;
  const TRect FooterR = Info()->FooterViewInfo()->Bounds;
  EXPECT_EQ((TRect{V.Left, V.Top, V.Right, V.Top + Box()->PartHeight()}), BoxR) << "the box spans the view";
  EXPECT_EQ(BoxR.Bottom, HeaderR.Top);
  EXPECT_EQ(HeaderR.Bottom, Client.Top);
  EXPECT_EQ(V.Left + 24, Client.Left) << "the indicator's width";
  EXPECT_EQ(Client.Left, HeaderR.Left);
  EXPECT_EQ(Info()->DataWidth(), HeaderR.Width());
  EXPECT_EQ(Client.Bottom, FooterR.Top);
  EXPECT_EQ(V.Bottom, FooterR.Bottom);
  // The indicator runs from the header's top to the footer's bottom, beside the parts that scroll,
  // but not beside the group-by box.
  EXPECT_EQ((TRect{V.Left, HeaderR.Top, V.Left + 24, FooterR.Bottom}), Info()->IndicatorViewInfo()->Bounds);
  // The scrollable areas: the header and footer scroll sideways with the rows.
  EXPECT_EQ((TRect{Client.Left, HeaderR.Top, Client.Right, FooterR.Bottom}), Info()->ScrollableAreaBoundsHorz());
  // The vertical scrollable area starts at the view's left edge, so it takes in the indicator
  // column.
  EXPECT_EQ(V.Left, Info()->ScrollableAreaBoundsVert().Left);

  // Scrolled sideways, the header moves and the group-by box stays.
  Kredi->SetWidth(600);
  // Kredi at 600 makes the rows wider than the client area, so a left position of 50 has room to
  // scroll.
  Relayout();
  View->Controller()->SetLeftPos(50);
  Relayout();
  EXPECT_EQ(Client.Left - 50, Header()->Bounds.Left);
  EXPECT_EQ(Client.Left - 50, Header()->Items(0)->Bounds.Left);
  // The box keeps the view's left edge, while the header and its first item move left by the
  // scrolled 50 pixels.
  EXPECT_EQ(V.Left, Box()->Bounds.Left);
}

TEST_F(TableViewInfoTest, AHiddenHeaderKeepsItsWidthsButTakesNoRoom) {
  View->OptionsView()->SetIndicator(true);
  Relayout();
  const Integer HeaderHeight = Header()->PartHeight();
  ASSERT_GT(HeaderHeight, 0);
  // With the header shown, the indicator starts at the header's top, one header height above the
  // client area.
  EXPECT_EQ(Info()->ClientBounds().Top - HeaderHeight, Info()->IndicatorViewInfo()->Bounds.Top);

  View->OptionsView()->SetHeader(false);
  Relayout();
  EXPECT_EQ(0, Header()->PartHeight());
  EXPECT_TRUE(vlIsRectEmpty(Header()->Bounds));
  // The three headers still get 100 pixels each, and the rows are laid out by those widths.
  EXPECT_EQ((std::vector<Integer>{100, 100, 100}), HeaderWidths()) << "the rows are laid out by them";
  EXPECT_EQ(300, Info()->DataWidth());
  EXPECT_EQ(Info()->Bounds().Top + Box()->PartHeight(), Info()->ClientBounds().Top) << "the rows right below the box";
  EXPECT_EQ(Info()->ClientBounds().Top, Info()->IndicatorViewInfo()->Bounds.Top);
  // Nothing of the hidden header answers a hit test.
  EXPECT_NE(202, CodeAt(TPoint{Info()->ClientBounds().Left + 5, Info()->ClientBounds().Top + 2}));
}

TEST_F(TableViewInfoTest, CellBordersFollowTheGridLines) {
  struct Case {
    TvlGridLines Lines;
    Boolean IsRight;
    TvlBorders Expected;
  } Cases[] = {
      {glBoth, false, TvlBorders{bRight, bBottom}}, {glBoth, true, TvlBorders{bRight, bBottom}},
      {glNone, true, TvlBorders()},                 {glVertical, false, TvlBorders{bRight}},
      {glVertical, true, TvlBorders{bRight}},       {glHorizontal, false, TvlBorders{bBottom}},
      {glHorizontal, true, TvlBorders{bRight, bBottom}},
  };
  for (const Case& T : Cases) {
    View->OptionsView()->SetGridLines(T.Lines);
    // With horizontal lines only, a cell with IsRight set still gets a right border; glNone gives
    // no borders even then.
    EXPECT_EQ(T.Expected, Info()->GetCellBorders(T.IsRight, true)) << int(T.Lines) << " right " << T.IsRight;
  }
  EXPECT_EQ(1, Info()->GridLineWidth());
  EXPECT_EQ(Info()->GridLineColor(), Info()->LevelSeparatorColor());
}

TEST_F(TableViewInfoTest, PopupHeightsCountWholeRows) {
  // The part of a popup that holds no records, such as the header; rows are added on top of it.
  const Integer NonRecords = Info()->GetNonRecordsAreaHeight(true);
  const Integer Row = Info()->RecordsViewInfo()->DataRowHeight();
  ASSERT_GT(Row, 0);
  struct Case {
    TvlGridLines Lines;
    Integer Extra;
  } Cases[] = {{glBoth, 0}, {glHorizontal, 0}, {glNone, 1}, {glVertical, 1}};
  for (const Case& T : Cases) {
    View->OptionsView()->SetGridLines(T.Lines);
    // A data row carries its bottom grid line only with horizontal lines.
    const Integer Lined = Info()->RecordsViewInfo()->DataRowHeight();
    // With glNone or glVertical the popup is one pixel taller than its eight rows add up to.
    EXPECT_EQ(NonRecords + 8 * Lined + T.Extra, Info()->GetPopupHeight(8)) << "no line closes the last row";
  }
  View->OptionsView()->SetGridLines(glBoth);
  // The nearest height shows whole rows, at least one, no more than the records (and one more when asked).
  EXPECT_EQ(NonRecords + 2 * Row, Info()->GetNearestPopupHeight(NonRecords + 2 * Row + Row / 2, false));
  EXPECT_EQ(NonRecords + Row, Info()->GetNearestPopupHeight(0, false));
  // The fixture's view has three records, so any larger height stops at three rows, or at four
  // when the last argument asks for one more.
  EXPECT_EQ(NonRecords + 3 * Row, Info()->GetNearestPopupHeight(NonRecords + 50 * Row, false));
  EXPECT_EQ(NonRecords + 4 * Row, Info()->GetNearestPopupHeight(NonRecords + 50 * Row, true));
}

TEST_F(TableViewInfoTest, AScrollByPixelsMovesTheScrollableAreaAndRepaintsTheUncoveredStrip) {
  View->OptionsView()->SetFooter(true);
  Relayout();
  const TRect A = Info()->ScrollableAreaBoundsHorz();
  struct Case {
    Integer DX;
    TRect Scroll, Update;
  } Cases[] = {
      {-10, TRect{A.Left + 10, A.Top, A.Right, A.Bottom}, TRect{A.Right - 10, A.Top, A.Right, A.Bottom}},
      {10, TRect{A.Left, A.Top, A.Right - 10, A.Bottom}, TRect{A.Left, A.Top, A.Left + 10, A.Bottom}},
      {-5000, TRect{A.Left + 5000, A.Top, A.Right, A.Bottom}, A},
  };
  // A negative DX keeps the area's right part, which is moved, and repaints the strip left open at
  // the right; a positive DX does the same at the left. At -5000 the kept part is empty, so the
  // whole area is repainted.
  for (const Case& T : Cases) {
    TRect Update;
    EXPECT_EQ(T.Scroll, Info()->GetOffsetBounds(T.DX, 0, Update)) << T.DX;
    EXPECT_EQ(T.Update, Update) << T.DX;
  }
}

TEST_F(TableViewInfoTest, RowCountsFromTheDataRowHeight) {
  const Integer Row = Info()->RecordsViewInfo()->CommonDataRowHeight();
  ASSERT_GT(Row, 0);
  Integer Rest = -1;
  const Integer Room = Info()->Bounds().Height() - Info()->GetNonRecordsAreaHeight(false);
  // For example, room of 205 and rows of 20 give 10 records with 5 pixels left over in Rest.
  EXPECT_EQ(Room / Row, Info()->GetEqualHeightRecordCount(Rest));
  EXPECT_EQ(Room % Row, Rest);
  // The default buffer for grid mode is as many data rows as fit in the screen's height, plus two.
  EXPECT_EQ(Screen->Height() / Info()->RecordsViewInfo()->DataRowHeight() + 2, Info()->GetDefaultGridModeBufferCount());
}

TEST_F(TableViewInfoTest, AGridsTopViewFillsTheGrid) {
  // Its three rows would fit in far less; a top view is not sized by its content.
  const Integer Before = View->Site()->Height();
  Integer Height = 0, Width = 0;
  Boolean Fully = false;
  // Even 1000 pixels of height are not reported as showing the view fully.
  Info()->GetHeight(TPoint{300, 1000}, Height, Fully);
  EXPECT_FALSE(Fully);
  Info()->GetWidth(TPoint{1000, 1000}, Width);
  // The width is the three 100-pixel columns, plus the vertical scroll bar when the site shows
  // one.
  EXPECT_EQ(300 + (View->Site()->VScrollBarVisible() ? View->Site()->VScrollBar()->Width() : 0), Width)
      << "the data width, no indicator";
  Relayout();
  // A new layout leaves the site's height as it was, and it stays taller than its three rows need.
  EXPECT_EQ(Before, View->Site()->Height());
  EXPECT_GT(View->Site()->Height(), 250);
}

}  // namespace
