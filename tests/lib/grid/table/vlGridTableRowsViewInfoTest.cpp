// The rows of the table view laid out on the headless screen: how many rows
// fit, row heights (a set data row height, automatic cell heights, the
// closing grid line, the handler that measures cells), the separator under
// the last row of nested groups, cell merging and the preview's heights.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"

namespace {

using rowslayouttest::RowsLayoutFixture;

class RowsLayoutTest : public RowsLayoutFixture {
 protected:
  Integer RowHeight(Integer AIndex) { return Rows()->Items(AIndex)->Bounds.Height(); }
  Integer ContentHeight() { return Rows()->ContentBounds().Height(); }
};

// Rows fitting the content area, partly or not at all. The content area
// keeps its height; the rows' height and number change.
TEST_F(RowsLayoutTest, VisibleRowsAreTheRowsShownWhole) {
  for (Integer I = 0; I < 30; ++I) AddLoad(I, u"İzmir", I);
  Relayout();
  const Integer Content = ContentHeight();
  const Integer Least = Rows()->CalculateRowDefaultHeight();
  ASSERT_GT(Content, 4 * Least);
  // A row height that divides the content area, one that leaves half a row.
  Integer Exact = Content / 4;
  while (Content % Exact != 0) --Exact;
  ASSERT_GE(Exact, Least);
  const Integer Half = Content * 2 / 7;  // three rows and a half
  const struct {
    const char* Case;
    Integer Records, RowHeight;
    Integer Visible, PartVisible;
    Boolean FirstFully;
  } Cases[] = {
      {"rows filling the area exactly", 30, Exact, Content / Exact, Content / Exact, true},
      {"the last row shown in part", 30, Half, 3, 4, true},
      {"room for more rows than there are", 2, Half, 2, 2, true},
      {"too short for one row", 30, Content + 10, 1, 1, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    while (DC()->RecordCount() > C.Records) DC()->DeleteRecord(DC()->RecordCount() - 1);
    View->OptionsView()->SetDataRowHeight(C.RowHeight);
    Relayout();
    // (A view whose rows all fit may be sized to them by the grid.)
    if (C.Records == 30) ASSERT_EQ(Content, ContentHeight());
    ASSERT_EQ(C.RowHeight, RowHeight(0));
    EXPECT_EQ(C.Visible, Rows()->VisibleCount());
    EXPECT_EQ(C.PartVisible, Rows()->PartVisibleCount());
    EXPECT_EQ(C.FirstFully, Rows()->IsFirstRowFullyVisible());
    // A row shown in part is painted, though not counted as visible.
    if (C.PartVisible > C.Visible) EXPECT_TRUE(Rows()->Items(C.PartVisible - 1)->GetIsVisibleForPainting());
  }
}

// Scrolling asks how many rows fit from other records than the top one (the
// last record upward, for the greatest top record). Rows of one height are
// counted without being laid out; the count is the one the laid-out rows give,
// and views whose rows differ keep laying them out.
TEST_F(RowsLayoutTest, RowsOfOneHeightAreCountedAsTheLayoutCountsThem) {
  for (Integer I = 0; I < 30; ++I) AddLoad(I, u"İzmir", I);
  const struct {
    const char* Case;
    std::function<void()> Set;
    Boolean Counted;  // without a layout
  } Cases[] = {
      {"plain", [] {}, true},
      {"a row separator", [this] { View->OptionsView()->SetRowSeparatorWidth(3); }, true},
      {"a set height leaving part of a row", [this] { View->OptionsView()->SetDataRowHeight(37); },
       true},
      {"filter and new-item rows on top",
       [this] {
         View->FilterRow()->SetVisible(true);
         View->NewItemRow()->SetVisible(true);
       },
       true},
      {"no grid lines", [this] { View->OptionsView()->SetGridLines(glNone); }, true},
      {"a horizontal scroll bar", [this] { Grid->SetBounds(0, 0, 150, 260); }, true},
      {"rows taller than the area", [this] { View->OptionsView()->SetDataRowHeight(400); }, true},
      {"the last row closed by its own line",
       [this] { View->OptionsView()->SetGridLines(glVertical); }, false},
      {"grouped", [this] { SeriNo->SetGroupIndex(0); }, false},
  };
  TvlGridTableController* C = View->Controller();
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Case);
    K.Set();
    Pump();
    Relayout();
    const Integer Count = Data()->RecordCount();
    for (Integer First : {0, 1, 7, Count - 3, Count - 1})
      for (Boolean Down : {true, false}) {
        SCOPED_TRACE(testing::Message() << "from " << First << (Down ? " down" : " up"));
        Integer Counted = -1;
        EXPECT_EQ(K.Counted, Rows()->GetEqualHeightVisibleCount(First, Down, Counted));
        EXPECT_EQ(C->TvlCustomGridTableController::GetVisibleRecordCount(First, Down),
                  C->GetVisibleRecordCount(First, Down));
      }
    SeriNo->SetGroupIndex(-1);
    Grid->SetBounds(0, 0, 380, 260);
    View->FilterRow()->SetVisible(false);
    View->NewItemRow()->SetVisible(false);
    View->OptionsView()->SetRowSeparatorWidth(0);
    View->OptionsView()->SetDataRowHeight(0);
    View->OptionsView()->SetGridLines(glBoth);
  }
}

TEST_F(RowsLayoutTest, RowHeights) {
  AddLoads();
  Relayout();
  const Integer Default = Rows()->DataRowHeight();
  EXPECT_EQ(Rows()->CalculateRowDefaultHeight(), Default);
  EXPECT_EQ(Default, RowHeight(0));
  View->OptionsView()->SetCellAutoHeight(true);
  Relayout();
  EXPECT_TRUE(Rows()->AutoDataCellHeight());
  EXPECT_EQ(Default, RowHeight(1));
  // A set data row height turns automatic heights off; cells still wrap.
  View->OptionsView()->SetDataRowHeight(30);
  Relayout();
  EXPECT_FALSE(Rows()->AutoDataCellHeight());
  EXPECT_TRUE(Rows()->IsCellMultiLine(Sehir));
  EXPECT_EQ(30, RowHeight(0));
  EXPECT_EQ(30, RowHeight(1));
}

// With automatic heights a row is as high as its tallest cell; measured by
// a handler, it may be lower than the default data row height.
TEST_F(RowsLayoutTest, AutomaticHeightsFollowTheTallestCell) {
  struct TMeasure {
    TvlGridColumn* Tall{};
    void Measure(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                 TvlCustomGridCellViewInfo*, Integer& AHeight) {
      AHeight = ARecord && ARecord->Index() == 0 && AItem == Tall ? 40 : 6;
    }
  } Measure{Sehir};
  AddLoads();
  View->OptionsView()->SetCellAutoHeight(true);
  Relayout();
  const Integer Default = Rows()->DataRowHeight();
  View->SetOnGetCellHeight(TvlGridGetCellHeightEvent(&Measure, &TMeasure::Measure));
  Relayout();
  EXPECT_EQ(Rows()->GetCellHeight(40), RowHeight(0));
  EXPECT_EQ(Rows()->GetCellHeight(6), RowHeight(1));
  EXPECT_LT(RowHeight(1), Default);
  // The cells of the tall row take the row's cell height.
  EXPECT_EQ(RowHeight(0), DataRow(0)->CellViewInfos(SeriNo->VisibleIndex())->Bounds.Height());
}

TEST_F(RowsLayoutTest, VerticalGridLinesCloseTheLastRowWithALineOfItsOwn) {
  AddLoads();
  View->OptionsView()->SetGridLines(glVertical);
  Relayout();
  const Integer Last = DC()->RecordCount() - 1;
  ASSERT_EQ(DC()->RecordCount(), Rows()->PartVisibleCount());
  EXPECT_EQ(RowHeight(0) + 1, RowHeight(Last));
  auto* Row = static_cast<TvlCustomGridRowViewInfo*>(Rows()->Items(Last));
  EXPECT_TRUE(Row->HasLastHorzGridLine());
  EXPECT_EQ(Row->Bounds.Bottom - 1, Row->GetLastHorzGridLineBounds().Top);
  // A separator closes the rows instead.
  View->OptionsView()->SetRowSeparatorWidth(2);
  Relayout();
  EXPECT_FALSE(Rows()->Rows(Last)->HasLastHorzGridLine());
  EXPECT_EQ(RowHeight(0), RowHeight(Last));
}

TEST_F(RowsLayoutTest, TheSeparatorUnderTheLastRowOfNestedGroupsReachesUnderTheirIndents) {
  AddLoads();
  View->OptionsView()->SetRowSeparatorWidth(3);
  SeriNo->SetGroupIndex(0);
  Sehir->SetGroupIndex(1);
  View->DataController()->Groups()->FullExpand();
  Relayout();
  const Integer Indent = Info()->LevelIndent();
  ASSERT_GT(Indent, 0);
  // The rows: 7 / Bursa / load, 7 / Edirne / load, ... (sorted by the grouped columns).
  Integer Checked = 0;
  for (Integer I = 0; I < Rows()->PartVisibleCount(); ++I) {
    TvlCustomGridRowViewInfo* Row = Rows()->Rows(I);
    if (!Row || !Row->GridRecord()->IsData()) continue;
    const TRect S = Row->SeparatorBounds();
    EXPECT_EQ(3, S.Height());
    const Integer Closed = Row->GridRecord()->GetLastAtLevelCount();
    EXPECT_EQ(Row->ContentIndent() - Closed * Indent, S.Left) << "row " << I;
    if (Closed == 2) ++Checked;
  }
  EXPECT_GT(Checked, 0);
}

TEST_F(RowsLayoutTest, EqualAdjacentValuesMergeIntoTheUpperCell) {
  AddLoads();  // İzmir, İzmir, Ankara, ...
  Sehir->Options()->SetCellMerging(true);
  Relayout();
  TvlGridDataCellViewInfo* Upper = DataRow(0)->CellViewInfos(Sehir->VisibleIndex());
  TvlGridDataCellViewInfo* Lower = DataRow(1)->CellViewInfos(Sehir->VisibleIndex());
  TvlGridDataCellViewInfo* Third = DataRow(2)->CellViewInfos(Sehir->VisibleIndex());
  ASSERT_TRUE(Upper && Lower && Third);
  EXPECT_TRUE(Upper->IsMerging());
  ASSERT_EQ(1, Upper->MergedCellCount());
  EXPECT_EQ(Lower, Upper->MergedCells(0));
  EXPECT_TRUE(Lower->IsMerged());
  EXPECT_EQ(Upper, Lower->MergingCell());
  EXPECT_FALSE(Lower->Visible());
  EXPECT_EQ(Lower->Bounds.Bottom, Upper->Bounds.Bottom);
  EXPECT_FALSE(Third->IsMerged());
  EXPECT_FALSE(Third->IsMerging());
  // The covered cell still answers hit tests; the covering one only within its own row.
  const TPoint InLower{Lower->Bounds.Left + 3, Lower->Bounds.Top + 3};
  TvlCustomGridHitTest* Hit = Rows()->GetHitTest(InLower);
  ASSERT_TRUE(Hit);
  EXPECT_EQ(Lower, Hit->ViewInfo());
  // Another column, the other values: nothing merges.
  EXPECT_FALSE(DataRow(0)->CellViewInfos(SeriNo->VisibleIndex())->IsMerging());
}

TEST_F(RowsLayoutTest, MergingStopsAboveAGroupRow) {
  AddLoads();
  AddLoad(5, u"Bursa", 10);  // Bursa twice, across two groups of meter 7 and 5
  Sehir->Options()->SetCellMerging(true);
  SeriNo->SetGroupIndex(0);
  View->DataController()->Groups()->FullExpand();
  Relayout();
  for (Integer I = 0; I < Rows()->PartVisibleCount(); ++I)
    if (TvlGridDataRowViewInfo* Row = DataRow(I))
      if (TvlGridDataCellViewInfo* Cell = Row->CellViewInfos(Sehir->VisibleIndex()))
        for (Integer M = 0; M < Cell->MergedCellCount(); ++M)
          EXPECT_EQ(Row->GridRecord()->Level(), Cell->MergedCells(M)->GridRecord()->Level());
}

TEST_F(RowsLayoutTest, PreviewHeights) {
  AddLoads();
  View->Preview()->SetColumn(Sehir);
  View->Preview()->SetVisible(true);
  Relayout();
  TvlGridDataRowViewInfo* Row = DataRow(0);
  ASSERT_TRUE(Row && Row->HasPreview());
  const Integer Cells = Rows()->DataRowHeight();
  TvlViewParams Params{};
  View->Styles()->GetPreviewParams(nullptr, Sehir, Params);
  const Integer Font = vlMeasureTextHeight(Params.Font, u"Wg");
  const struct {
    Integer MaxLineCount;
    Integer Preview;
  } Cases[] = {{0, 0}, {1, Rows()->GetCellHeight(Font + 4)}, {3, Rows()->GetCellHeight(3 * Font + 4)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.MaxLineCount);
    View->Preview()->SetAutoHeight(false);
    View->Preview()->SetMaxLineCount(C.MaxLineCount);
    Relayout();
    Row = DataRow(0);
    EXPECT_EQ(C.Preview, Row->PreviewViewInfo()->Bounds.Height());
    EXPECT_EQ(Cells + C.Preview, Row->Bounds.Height());
    EXPECT_EQ(Row->Bounds.Bottom - C.Preview, Row->CellsAreaBounds().Bottom);
    // With no preview height the cells keep their bottom border.
    EXPECT_EQ(C.Preview == 0, Row->CellsAreaViewInfo()->IsBottom());
  }
}

}  // namespace
