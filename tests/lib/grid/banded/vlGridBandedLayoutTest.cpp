// Where the banded view puts things: bands, band headers, column headers
// and cells of one-row, two-row and nested layouts; fixed bands at the
// edges, scrolled and not; band widths and their limits; header heights;
// the features a layout of several lines or rows turns off; grid lines
// inside a record; the fixed band separator.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/lib/grid/banded/BandedLayoutFixture.h"

namespace {

using namespace gridbandedlayouttest;

class BandedLayoutTableTest : public BandedLayoutTest {
 protected:
  // A column's expected place: left from the origin, width, band row line and lines.
  struct ColumnPlace {
    const char16_t* Caption;
    Integer Left, Width, Line, Lines;
  };
  // A band's expected place: left from the origin, width, its header's top and height in band header rows.
  struct BandPlace {
    const char16_t* Caption;
    Integer Left, Width, HeaderRow, HeaderRows;
  };
  TvlGridBandedColumn* ColumnOf(const char16_t* ACaption) {
    for (Integer I = 0; I < View->ColumnCount(); ++I)
      if (View->Columns(I)->Caption() == ACaption) return View->Columns(I);
    return nullptr;
  }
  TvlGridBand* BandOf(const char16_t* ACaption) {
    for (Integer I = 0; I < View->Bands()->Count(); ++I)
      if (View->Bands()->Items(I)->Caption() == ACaption) return View->Bands()->Items(I);
    return nullptr;
  }
  // Checks bands, their headers, the column headers and the first record's cells.
  void Check(const std::vector<BandPlace>& ABands, const std::vector<ColumnPlace>& AColumns, Integer AHeaderRows,
             Integer ALines) {
    const TPoint O = Origin();
    const Integer BH = BandRowHeight(), H = ItemHeight();
    const Integer LH = Info()->RecordsViewInfo()->RowHeight();
    EXPECT_EQ(AHeaderRows, Bands()->BandHeaderRowCount());
    EXPECT_EQ(ALines, Header()->LineCount());
    EXPECT_EQ(AHeaderRows * BH + ALines * H, Header()->Bounds.Height());
    for (const BandPlace& B : ABands) {
      SCOPED_TRACE(std::string(B.Caption, B.Caption + std::char_traits<char16_t>::length(B.Caption)));
      TvlGridBandViewInfo* Item = BandInfo(BandOf(B.Caption));
      ASSERT_TRUE(Item);
      EXPECT_EQ(RectText(TRect{O.X + B.Left, O.Y + B.HeaderRow * BH, O.X + B.Left + B.Width, Header()->Bounds.Bottom}),
                RectText(Item->Bounds));
      EXPECT_EQ(RectText(TRect{O.X + B.Left, O.Y + B.HeaderRow * BH, O.X + B.Left + B.Width,
                               O.Y + (B.HeaderRow + B.HeaderRows) * BH}),
                RectText(Item->HeaderViewInfo()->Bounds));
    }
    const Integer Top = DataRow(0)->Bounds.Top;
    EXPECT_EQ(ALines * LH, DataRow(0)->Bounds.Height());
    for (const ColumnPlace& C : AColumns) {
      SCOPED_TRACE(std::string(C.Caption, C.Caption + std::char_traits<char16_t>::length(C.Caption)));
      TvlGridBandedColumn* Column = ColumnOf(C.Caption);
      ASSERT_TRUE(Column);
      const Integer HeaderTop = O.Y + AHeaderRows * BH + C.Line * H;
      EXPECT_EQ(RectText(TRect{O.X + C.Left, HeaderTop, O.X + C.Left + C.Width, HeaderTop + C.Lines * H}),
                RectText(ColumnHeader(Column)->RealBounds()));
      EXPECT_EQ(RectText(TRect{O.X + C.Left, Top + C.Line * LH, O.X + C.Left + C.Width, Top + (C.Line + C.Lines) * LH}),
                RectText(Cell(0, Column)->Bounds));
    }
  }
};

TEST_F(BandedLayoutTableTest, OneRowBandsStandSideBySide) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  TvlGridBand* C = AddBand(u"C");
  AddColumn(u"a1", A, 80);
  AddColumn(u"a2", A, 60);
  AddColumn(u"b1", B, 100);
  AddColumn(u"c1", C, 50);
  AddColumn(u"c2", C, 50);
  AddRecords(3);
  Relayout();
  Check({{u"A", 0, 140, 0, 1}, {u"B", 140, 100, 0, 1}, {u"C", 240, 100, 0, 1}},
        {{u"a1", 0, 80, 0, 1}, {u"a2", 80, 60, 0, 1}, {u"b1", 140, 100, 0, 1}, {u"c1", 240, 50, 0, 1},
         {u"c2", 290, 50, 0, 1}},
        1, 1);
  EXPECT_EQ(340, Info()->DataWidth());
}

TEST_F(BandedLayoutTableTest, TwoRowBandsStackTheirLines) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  AddColumn(u"a1", A, 80);
  AddColumn(u"a2", A, 60);
  AddColumn(u"a3", A, 80, 1, 2);
  AddColumn(u"a4", A, 60, 1, 1);
  AddColumn(u"b1", B, 100);
  AddColumn(u"b2", B, 100, 1);
  AddRecords(2);
  Relayout();
  // Three header lines: the record is three line heights high; a one-line
  // column of the second row (a4, b2) sits one line below the record's top.
  Check({{u"A", 0, 140, 0, 1}, {u"B", 140, 100, 0, 1}},
        {{u"a1", 0, 80, 0, 1}, {u"a2", 80, 60, 0, 1}, {u"a3", 0, 80, 1, 2}, {u"a4", 80, 60, 1, 1},
         {u"b1", 140, 100, 0, 1}, {u"b2", 140, 100, 1, 1}},
        1, 3);
  EXPECT_EQ(2, Header()->RowCount());
  // The second record starts where the first ends.
  EXPECT_EQ(DataRow(0)->Bounds.Bottom, DataRow(1)->Bounds.Top);
}

TEST_F(BandedLayoutTableTest, NestedBandsReachDownToTheColumnHeaders) {
  TvlGridBand* Year = AddBand(u"Year");
  TvlGridBand* S = AddBand(u"S", Year);
  TvlGridBand* T = AddBand(u"T", Year);
  TvlGridBand* Q = AddBand(u"Q");
  AddColumn(u"s1", S, 100);
  AddColumn(u"t1", T, 60);
  AddColumn(u"t2", T, 40);
  AddColumn(u"q1", Q, 70);
  AddRecords(1);
  Relayout();
  // The level-1 bands' headers take the second row only; the root bottom
  // band's header takes both.
  Check({{u"Year", 0, 200, 0, 1}, {u"S", 0, 100, 1, 1}, {u"T", 100, 100, 1, 1}, {u"Q", 200, 70, 0, 2}},
        {{u"s1", 0, 100, 0, 1}, {u"t1", 100, 60, 0, 1}, {u"t2", 160, 40, 0, 1}, {u"q1", 200, 70, 0, 1}}, 2, 1);
  EXPECT_EQ(1, BandInfo(Year)->HeaderViewInfo()->RowCount());
  EXPECT_EQ(1, BandInfo(S)->HeaderViewInfo()->RowCount());
  EXPECT_EQ(2, BandInfo(Q)->HeaderViewInfo()->RowCount());
}

TEST_F(BandedLayoutTableTest, ARowOfAShorterBandFillsItsBand) {
  // Row 1 (60 wide) is stretched over the band's 140 pixels; a band
  // without rows is 50 wide; the band's own width wins over its rows.
  TvlGridBand* A = AddBand(u"A");
  AddBand(u"E");
  TvlGridBand* W = AddBand(u"W");
  AddColumn(u"a1", A, 80);
  AddColumn(u"a2", A, 60);
  AddColumn(u"a3", A, 60, 1);
  AddColumn(u"w1", W, 30);
  W->SetWidth(90);
  AddRecords(1);
  Relayout();
  Check({{u"A", 0, 140, 0, 1}, {u"E", 140, 50, 0, 1}, {u"W", 190, 90, 0, 1}},
        {{u"a1", 0, 80, 0, 1}, {u"a2", 80, 60, 0, 1}, {u"a3", 0, 140, 1, 1}, {u"w1", 190, 90, 0, 1}}, 1, 2);
}

// --- Fixed bands ---------------------------------------------------------------------------------

struct FixedCase {
  const char* Name;
  TvlGridBandFixedKind LeftKind, RightKind;
  Integer LeftPos;
  // Band lefts from the client's left (a right-fixed band's from the client's right).
  Integer L, M1, M2, R;
  Integer LWidth, RWidth;
};

class BandedFixedLayoutTest : public BandedLayoutTest, public testing::WithParamInterface<FixedCase> {};

TEST_P(BandedFixedLayoutTest, FixedBandsStayAtTheEdges) {
  const FixedCase& Case = GetParam();
  TvlGridBand* L = AddBand(u"L", nullptr, Case.LeftKind);
  TvlGridBand* M1 = AddBand(u"M1");
  TvlGridBand* M2 = AddBand(u"M2");
  TvlGridBand* R = AddBand(u"R", nullptr, Case.RightKind);
  TvlGridBandedColumn* l1 = AddColumn(u"l1", L, 100);
  TvlGridBandedColumn* m1 = AddColumn(u"m1", M1, 300);
  AddColumn(u"m2", M2, 300);
  TvlGridBandedColumn* r1 = AddColumn(u"r1", R, 80);
  AddRecords(2);
  Relayout();
  SetLeftPos(Case.LeftPos);
  ASSERT_EQ(Case.LeftPos, View->Controller()->LeftPos());
  const TRect Client = Info()->ClientBounds();
  EXPECT_EQ(Client.Left + Case.L, BandInfo(L)->Bounds.Left);
  EXPECT_EQ(Case.LWidth, BandInfo(L)->Bounds.Width());
  EXPECT_EQ(Client.Left + Case.M1, BandInfo(M1)->Bounds.Left);
  EXPECT_EQ(Client.Left + Case.M2, BandInfo(M2)->Bounds.Left);
  EXPECT_EQ(Case.RightKind == fkRight ? Client.Right + Case.R : Client.Left + Case.R, BandInfo(R)->Bounds.Left);
  EXPECT_EQ(Case.RWidth, BandInfo(R)->Bounds.Width());
  // Column headers and cells follow their bands.
  for (TvlGridBandedColumn* C : {l1, m1, r1}) {
    TvlGridBandViewInfo* Band = BandInfo(C->Position()->Band());
    EXPECT_EQ(Band->ContentBounds().Left, ColumnHeader(C)->RealBounds().Left);
    if (ColumnHeader(C)->Visible()) EXPECT_EQ(ColumnHeader(C)->RealBounds().Left, Cell(0, C)->Bounds.Left);
  }
  // The scrolled part lies between the fixed groups.
  const TRect Area = Info()->ScrollableAreaBoundsHorz();
  EXPECT_EQ(Case.LeftKind == fkLeft ? BandInfo(L)->Bounds.Right : Client.Left, Area.Left);
  EXPECT_EQ(Case.RightKind == fkRight ? BandInfo(R)->Bounds.Left : Client.Right, Area.Right);
  // Without left-fixed bands the whole header moves with the scroll.
  EXPECT_EQ(Case.LeftKind == fkNone, Header()->IsScrollable());
}

// Separators of 2 pixels widen the fixed bands on their inner edge.
const FixedCase FixedCases[] = {
    {"NoneFixed", fkNone, fkNone, 0, 0, 100, 400, 700, 100, 80},
    {"NoneFixedScrolled", fkNone, fkNone, 50, -50, 50, 350, 650, 100, 80},
    {"LeftFixed", fkLeft, fkNone, 0, 0, 102, 402, 702, 102, 80},
    {"LeftFixedScrolled", fkLeft, fkNone, 50, 0, 52, 352, 652, 102, 80},
    {"RightFixed", fkNone, fkRight, 0, 0, 100, 400, -82, 100, 82},
    {"RightFixedScrolled", fkNone, fkRight, 50, -50, 50, 350, -82, 100, 82},
    {"BothFixed", fkLeft, fkRight, 0, 0, 102, 402, -82, 102, 82},
    {"BothFixedScrolled", fkLeft, fkRight, 50, 0, 52, 352, -82, 102, 82},
};
INSTANTIATE_TEST_SUITE_P(Layouts, BandedFixedLayoutTest, testing::ValuesIn(FixedCases),
                         [](const testing::TestParamInfo<FixedCase>& I) { return std::string(I.param.Name); });

TEST_F(BandedLayoutTest, AScrolledBandUnderALeftFixedBandIsNotHitAndRepaintsInsteadOfShifting) {
  TvlGridBand* L = AddBand(u"L", nullptr, fkLeft);
  TvlGridBand* M = AddBand(u"M");
  TvlGridBandedColumn* l1 = AddColumn(u"l1", L, 100);
  TvlGridBandedColumn* m1 = AddColumn(u"m1", M, 300);
  AddColumn(u"m2", M, 300);
  AddRecords(2);
  Relayout();
  const TRect FixedCell = Cell(0, l1)->Bounds;
  const TRect ScrolledCell = Cell(0, m1)->Bounds;
  EXPECT_FALSE(Info()->CanOffset(0, -60, 0));
  EXPECT_TRUE(Info()->CanOffset(1, 0, 0));
  SetLeftPos(60);
  EXPECT_EQ(RectText(FixedCell), RectText(Cell(0, l1)->Bounds));
  EXPECT_EQ(RectText(vlOffsetRect(ScrolledCell, -60, 0)), RectText(Cell(0, m1)->Bounds));
  // m1 reaches under l1 now: the point there belongs to the fixed band.
  const TPoint UnderFixed{BandInfo(L)->Bounds.Right - 10, Middle(Cell(0, l1)->Bounds).Y};
  ASSERT_LT(Cell(0, m1)->Bounds.Left, UnderFixed.X);
  EXPECT_EQ(l1, ColumnAt(UnderFixed));
  const TPoint HeaderUnderFixed{UnderFixed.X, Middle(BandInfo(L)->HeaderViewInfo()->Bounds).Y};
  EXPECT_EQ(L, BandAt(HeaderUnderFixed));
  EXPECT_EQ(l1, ColumnAt(TPoint{UnderFixed.X, Middle(ColumnHeader(l1)->RealBounds()).Y}));
  // Scrolled cells are clipped at the fixed band's inner edge.
  TRect Clip{};
  Info()->RecordsViewInfo()->GetCellVisibleBounds(Cell(0, m1), Clip);
  EXPECT_EQ(BandInfo(L)->Bounds.Right, Clip.Left);
}

TEST_F(BandedLayoutTest, NestedFixedBandsHaveOneSeparatorAtTheInnerEdgeOfEachLevel) {
  View->OptionsView()->SetFixedBandSeparatorWidth(3);
  TvlGridBand* L1 = AddBand(u"L1", nullptr, fkLeft);
  TvlGridBand* L2 = AddBand(u"L2", nullptr, fkLeft);
  TvlGridBand* A = AddBand(u"A", L2);
  TvlGridBand* B = AddBand(u"B", L2);
  TvlGridBand* M = AddBand(u"M");
  TvlGridBand* R = AddBand(u"R", nullptr, fkRight);
  TvlGridBand* RA = AddBand(u"RA", R);
  TvlGridBand* RB = AddBand(u"RB", R);
  for (TvlGridBand* Band : {L1, A, B, M, RA, RB}) AddColumn(Band->Caption() + u"1", Band, 40);
  Relayout();
  struct {
    TvlGridBand* Band;
    Boolean Left, Right;
  } Expected[] = {{L1, false, false}, {L2, false, true}, {A, false, false}, {B, false, true},
                  {M, false, false},  {R, true, false},  {RA, true, false}, {RB, false, false}};
  for (const auto& E : Expected) {
    SCOPED_TRACE(std::string(E.Band->Caption().begin(), E.Band->Caption().end()));
    EXPECT_EQ(E.Left, BandInfo(E.Band)->HasLeftBorder());
    EXPECT_EQ(E.Right, BandInfo(E.Band)->HasRightBorder());
    EXPECT_EQ(BandInfo(E.Band)->Bounds.Width() - (E.Left + E.Right) * 3, BandInfo(E.Band)->ContentWidth());
  }
  // B's separator ends the band's content; the parent's lies over it.
  EXPECT_EQ(BandInfo(L2)->Bounds.Right, BandInfo(B)->Bounds.Right);
  EXPECT_EQ(BandInfo(B)->ContentBounds().Right + 3, BandInfo(B)->Bounds.Right);
}

// --- Widths ------------------------------------------------------------------------------------

TEST_F(BandedLayoutTest, BandWidthLimits) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* E = AddBand(u"E");
  TvlGridBand* F = AddBand(u"F");
  AddColumn(u"a1", A, 80);
  AddColumn(u"a2", A, 60);
  F->Options()->SetSizing(false);
  F->SetWidth(70);
  Relayout();
  struct {
    TvlGridBand* Band;
    Integer Width, MinWidth;
  } Cases[] = {
      {A, 140, 2 * View->Columns(0)->MinWidth()},  // the columns' minimums
      {E, 50, 20},                                   // an empty sizable band
      {F, 70, 70},                                   // no sizing: its own width
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Band->Caption().begin(), C.Band->Caption().end()));
    EXPECT_EQ(C.Width, BandInfo(C.Band)->CalculateWidth());
    EXPECT_EQ(C.MinWidth, BandInfo(C.Band)->MinWidth());
    EXPECT_EQ(MaxInt, BandInfo(C.Band)->MaxWidth());
  }
  // An empty sizable band given a width below 20 is 20 wide.
  E->SetWidth(5);
  Relayout();
  EXPECT_EQ(20, BandInfo(E)->CalculateWidth());

  // With automatic column width the root bands share the client width and
  // a band's maximum leaves its neighbours their minimums.
  View->OptionsView()->SetColumnAutoWidth(true);
  Relayout();
  const Integer Client = Info()->ClientWidth();
  EXPECT_EQ(Client, BandInfo(A)->Bounds.Width() + BandInfo(E)->Bounds.Width() + BandInfo(F)->Bounds.Width());
  EXPECT_EQ(70, BandInfo(F)->Bounds.Width());
  EXPECT_EQ(Client - BandInfo(E)->MinWidth() - BandInfo(F)->MinWidth(), BandInfo(A)->MaxWidth());
  EXPECT_EQ(Client - BandInfo(A)->MinWidth() - BandInfo(E)->MinWidth(), BandInfo(F)->MaxWidth());
  // The columns of a row fill their band.
  EXPECT_EQ(BandInfo(A)->ContentWidth(),
            ColumnHeader(View->Columns(0))->Width() + ColumnHeader(View->Columns(1))->Width());
}

TEST_F(BandedLayoutTest, AColumnsMaximumFollowsABandWithAWidth) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, 80);
  TvlGridBandedColumn* a2 = AddColumn(u"a2", A, 60);
  Relayout();
  EXPECT_EQ(MaxInt, ColumnHeader(a1)->MaxWidth());
  A->SetWidth(200);
  Relayout();
  // The row's width less the next column's minimum; the last column: less the previous minimums.
  EXPECT_EQ(200 - ColumnHeader(a2)->MinWidth(), ColumnHeader(a1)->MaxWidth());
  EXPECT_EQ(200 - ColumnHeader(a1)->MinWidth(), ColumnHeader(a2)->MaxWidth());
}

// --- Heights -------------------------------------------------------------------------------------

TEST_F(BandedLayoutTest, ATwoLineColumnMakesItsRowTwoLinesHighAndTheFixedHeaderHeightYields) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, 80);
  TvlGridBandedColumn* a2 = AddColumn(u"a2", A, 80, 0, 2);
  AddRecords(1);
  Relayout();
  const Integer H = ItemHeight();
  EXPECT_EQ(2, Header()->LineCount());
  EXPECT_EQ(H, ColumnHeader(a1)->RealBounds().Height());
  EXPECT_EQ(2 * H, ColumnHeader(a2)->RealBounds().Height());
  EXPECT_EQ(2 * H, BandInfo(A)->RowsViewInfo()->Items(0)->Height());
  EXPECT_TRUE(ColumnHeader(a2)->MultiLinePainting);
  // A fixed header height applies to one-line layouts only.
  View->OptionsView()->SetHeaderHeight(40);
  Relayout();
  EXPECT_EQ(H, ItemHeight());
  a2->Position()->SetLineCount(1);
  Relayout();
  EXPECT_EQ(40, ItemHeight());
  EXPECT_EQ(BandRowHeight() + 40, Header()->Bounds.Height());
}

TEST_F(BandedLayoutTest, BandHeaderHeightsFollowTheOptions) {
  TvlGridBand* A = AddBand(u"A");
  AddColumn(u"a1", A, 80);
  Relayout();
  const Integer One = BandRowHeight();
  ASSERT_GT(One, 0);
  View->OptionsView()->SetBandHeaderLineCount(2);
  Relayout();
  EXPECT_EQ(2 * One, BandRowHeight());
  View->OptionsView()->SetBandHeaderHeight(33);
  Relayout();
  EXPECT_EQ(33, BandRowHeight());
  EXPECT_TRUE(BandInfo(A)->HeaderViewInfo()->MultiLine);
  View->OptionsView()->SetBandHeaders(false);
  Relayout();
  EXPECT_EQ(0, Bands()->BandHeadersAreaHeight());
  EXPECT_EQ(ItemHeight(), Header()->Bounds.Height());
  View->OptionsView()->SetHeader(false);
  Relayout();
  EXPECT_FALSE(Header()->Visible());
  EXPECT_EQ(0, Header()->Bounds.Height());
}

// --- What a layout of several lines or rows turns off -------------------------------------------------

TEST_F(BandedLayoutTest, FeaturesTheLayoutCannotShow) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, 80);
  AddColumn(u"b1", B, 80);
  Relayout();
  struct {
    const char* Name;
    std::function<void()> Change;
    Boolean AutoHeight, GroupSummaryLayout, MultipleFooterSummaries;
  } Cases[] = {
      {"one line, one row", [] {}, true, true, true},
      {"a two-line column", [&] { a1->Position()->SetLineCount(2); }, false, true, true},
      {"a second row", [&] { a1->Position()->SetLineCount(1); AddColumn(u"a2", A, 80, 1); }, false, false, false},
      {"a fixed band only", [&] { View->Columns(2)->Position()->SetRowIndex(0); B->SetFixedKind(fkLeft); },
       true, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    Relayout();
    EXPECT_EQ(C.AutoHeight, Info()->SupportsAutoHeight());
    EXPECT_EQ(C.GroupSummaryLayout, Info()->SupportsGroupSummaryLayout());
    EXPECT_EQ(C.MultipleFooterSummaries, Info()->SupportsMultipleFooterSummaries());
  }
}

// --- Cells area, grid lines, separator ---------------------------------------------------------------

TEST_F(BandedLayoutTest, GridLinesInsideARecordFollowTheGridLinesOption) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  AddColumn(u"a1", A, 80);
  AddColumn(u"a2", A, 60);
  TvlGridBandedColumn* a3 = AddColumn(u"a3", A, 140, 1);
  AddColumn(u"b1", B, 100, 0, 2);
  AddRecords(1);
  struct {
    TvlGridLines Lines;
    Integer ALines;  // line rectangles in band A's item
  } Cases[] = {
      {glBoth, 2},        // between a1 and a2, and above a3
      {glHorizontal, 0},  // no lines between band rows inside a record
      {glVertical, 1},    // between a1 and a2
      {glNone, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    Relayout();
    auto* Rows = static_cast<TvlGridBandedRowsViewInfo*>(Info()->RecordsViewInfo());
    ASSERT_TRUE(Rows->RowCellsAreaVisible());
    auto* Area = static_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(DataRow(0)->CellsAreaViewInfo());
    ASSERT_TRUE(Area->Visible());
    ASSERT_EQ(2, Area->Count());
    TvlGridBandedDataRowCellsAreaItemViewInfo* Item = Area->Items(0);
    EXPECT_EQ(BandInfo(A)->Bounds.Right, Item->Bounds.Right);
    EXPECT_EQ(C.ALines, Item->LineCount());
    if (C.Lines == glBoth) {
      const TRect Above = Item->LineBounds(1);
      const TRect A3 = Cell(0, a3)->Bounds;
      EXPECT_EQ(RectText(TRect{A3.Left, A3.Top - 1, A3.Right, A3.Top}), RectText(Above));
    }
  }
}

TEST_F(BandedLayoutTest, TheCellsAreaShowsOnlyWhereTheCellsLeaveRoom) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, 80);
  AddRecords(1);
  Relayout();
  EXPECT_FALSE(static_cast<TvlGridBandedRowsViewInfo*>(Info()->RecordsViewInfo())->RowCellsAreaVisible());
  a1->Position()->SetLineCount(2);
  Relayout();
  EXPECT_TRUE(static_cast<TvlGridBandedRowsViewInfo*>(Info()->RecordsViewInfo())->RowCellsAreaVisible());
  a1->Position()->SetLineCount(1);
  A->SetFixedKind(fkLeft);
  Relayout();
  EXPECT_TRUE(static_cast<TvlGridBandedRowsViewInfo*>(Info()->RecordsViewInfo())->RowCellsAreaVisible());
}

TEST_F(BandedLayoutTest, ASeparatorOfWidthZeroKeepsTheGridLineBorders) {
  TvlGridBand* L = AddBand(u"L", nullptr, fkLeft);
  TvlGridBand* M = AddBand(u"M");
  AddColumn(u"l1", L, 80);
  AddColumn(u"m1", M, 80);
  AddRecords(1);
  View->OptionsView()->SetGridLines(glBoth);
  for (Integer Width : {2, 0}) {
    SCOPED_TRACE(Width);
    View->OptionsView()->SetFixedBandSeparatorWidth(Width);
    Relayout();
    auto* Area = static_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(DataRow(0)->CellsAreaViewInfo());
    TvlGridBandedDataRowCellsAreaItemViewInfo* Item = Area->Items(0);
    EXPECT_EQ(slRight, Item->FixedBandsSeparatorLocation());
    EXPECT_EQ(Width == 0, Item->Borders().Contains(bRight));
    EXPECT_EQ(Width, Item->FixedBandsSeparatorBounds().Width());
    EXPECT_EQ(slNone, Area->Items(1)->FixedBandsSeparatorLocation());
  }
}

}  // namespace

namespace {

using namespace gridbandedlayouttest;

TEST_F(BandedLayoutTest, HugeWidthsAndLineCountsLayOutWithinTheLimits) {
  // What a damaged stored layout may bring: nothing overflows, hits still answer.
  TvlGridBand* A = AddBand(u"A", nullptr, fkLeft);
  TvlGridBand* B = AddBand(u"B");
  TvlGridBand* C = AddBand(u"C", B);
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, MaxInt);
  AddColumn(u"c1", C, MaxInt, 0, 1000000);
  AddColumn(u"c2", C, 10, 1000000);
  A->SetWidth(MaxInt);
  View->OptionsView()->SetBandHeaderHeight(MaxInt);
  View->OptionsView()->SetFixedBandSeparatorWidth(MaxInt);
  AddRecords(2);
  Relayout();
  SetLeftPos(MaxInt);
  for (Integer Y = 0; Y < 300; Y += 20)
    for (Integer X = 0; X < 400; X += 20) HitAt(TPoint{X, Y});
  EXPECT_LE(Header()->Bounds.Height(), MaxInt / 4);
  EXPECT_LE(BandInfo(A)->CalculateWidth(), MaxInt / 4);
  a1->Position()->SetLineCount(3);
  View->OptionsView()->SetColumnAutoWidth(true);
  Relayout();
  EXPECT_EQ(Info()->ClientBounds().Left, BandInfo(A)->Bounds.Left);
}

}  // namespace
