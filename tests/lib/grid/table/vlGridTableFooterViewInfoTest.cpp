// The footer, the group footers and the indicator laid out on the headless
// screen: summaries stacked in rows under their columns, the footer's hit
// tests, group footers when expanded and always, the indicator's width and
// the kinds of its row items, and a summary whose text raises.
#include <gtest/gtest.h>

#include <string>

#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"

namespace {

using rowslayouttest::RowsLayoutFixture;

class FooterLayoutTest : public RowsLayoutFixture {
 protected:
  TvlDataSummaryItem* AddFooterSummary(TvlGridColumn* AColumn, TvlSummaryKind AKind) {
    return DC()->Summary()->FooterSummaryItems()->Add(AColumn, spFooter, AKind);
  }
  TvlDataSummaryItem* AddGroupFooterSummary(TvlGridColumn* AColumn, TvlSummaryKind AKind) {
    return DC()->Summary()->DefaultGroupSummaryItems()->Add(AColumn, spFooter, AKind);
  }
  TvlGridFooterCellViewInfo* Cell(Integer AIndex) {
    return static_cast<TvlGridFooterCellViewInfo*>(Footer()->Items(AIndex));
  }
};

// Two summaries under Kredi and one under Seri No.
TEST_F(FooterLayoutTest, SeveralSummariesOfAColumnStackInRows) {
  AddLoads();
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(Kredi, skSum);
  AddFooterSummary(SeriNo, skCount);
  AddFooterSummary(Kredi, skMax);
  View->OptionsView()->SetFooterMultiSummaries(false);
  Relayout();
  // Without several summaries per column only a column's first one shows.
  ASSERT_EQ(2, Footer()->Count());
  EXPECT_EQ(1, Footer()->RowCount());
  const Integer OneRow = Footer()->Bounds.Height();

  View->OptionsView()->SetFooterMultiSummaries(true);
  View->OptionsView()->SetFooterAutoHeight(true);
  Relayout();
  ASSERT_EQ(3, Footer()->Count());
  EXPECT_EQ(2, Footer()->RowCount());
  EXPECT_TRUE(Footer()->MultipleSummaries());
  EXPECT_FALSE(Footer()->GetItemsMultiLine());  // FooterAutoHeight has no effect
  const struct {
    Integer Item, Row;
  } Rows[] = {{0, 0}, {1, 0}, {2, 1}};
  for (const auto& R : Rows) EXPECT_EQ(R.Row, Footer()->GetItemRowIndex(R.Item)) << R.Item;
  EXPECT_EQ(Cell(0)->Bounds.Top + Footer()->RowHeight(), Cell(2)->Bounds.Top);
  EXPECT_EQ(Cell(0)->Bounds.Left, Cell(2)->Bounds.Left);
  EXPECT_EQ(Footer()->SeparatorWidth() + 2 * Footer()->RowHeight() +
                (Footer()->Borders().Contains(bTop) ? Footer()->GetBorderWidth(bTop) : 0) +
                (Footer()->Borders().Contains(bBottom) ? Footer()->GetBorderWidth(bBottom) : 0),
            Footer()->Bounds.Height());
  EXPECT_GT(Footer()->Bounds.Height(), OneRow);
  // The texts: Kredi's sum and maximum, the count of loads (the summaries' default formats).
  EXPECT_EQ(u"290,00", Cell(0)->Text());
  EXPECT_EQ(u"7", Cell(1)->Text());
  EXPECT_EQ(u"MAX=90,00", Cell(2)->Text());
}

TEST_F(FooterLayoutTest, ASummaryOfAHiddenColumnIsNotShown) {
  AddLoads();
  View->OptionsView()->SetFooter(true);
  AddFooterSummary(Kredi, skSum);
  AddFooterSummary(Sehir, skCount);
  Sehir->SetVisible(false);
  Relayout();
  ASSERT_EQ(1, Footer()->Count());
  EXPECT_EQ(Kredi, Cell(0)->Column());
}

TEST_F(FooterLayoutTest, HitTestsUnderAColumnCarryTheColumnAndTheSummary) {
  AddLoads();
  View->OptionsView()->SetFooter(true);
  TvlDataSummaryItem* Sum = AddFooterSummary(Kredi, skSum);
  Relayout();
  const TRect R = Cell(0)->Bounds;
  auto* OnCell = dynamic_cast<TvlGridFooterCellHitTest*>(Info()->GetHitTest(TPoint{R.Left + 2, R.Top + 2}));
  ASSERT_TRUE(OnCell);
  EXPECT_EQ(206, OnCell->HitTestCode());
  EXPECT_EQ(Kredi, OnCell->Column());
  EXPECT_EQ(Sum, OnCell->SummaryItem);
  // Under Şehir, which has no summary: the column, no summary item.
  TRect H{};
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(Sehir, H));
  auto* Empty = dynamic_cast<TvlGridFooterCellHitTest*>(Info()->GetHitTest(TPoint{H.Left + 5, R.Top + 2}));
  ASSERT_TRUE(Empty);
  EXPECT_EQ(Sehir, Empty->Column());
  EXPECT_EQ(nullptr, Empty->SummaryItem);
}

// Meter 1234 holds İzmir (two loads) and Ankara; meter 99 and 7 two cities each.
TEST_F(FooterLayoutTest, GroupFootersCloseTheGroupsOfTheirRow) {
  AddLoads();
  AddGroupFooterSummary(Kredi, skSum);
  SeriNo->Options()->SetGroupFooters(true);
  Sehir->Options()->SetGroupFooters(true);
  SeriNo->SetGroupIndex(0);
  Sehir->SetGroupIndex(1);
  DC()->Groups()->FullExpand();
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  Grid->SetBounds(0, 0, 380, 700);  // every row in view
  Pump();
  Relayout();
  // Find the last load of a city that is also the last of its meter.
  Integer Found = 0;
  for (Integer I = 0; I < Rows()->PartVisibleCount(); ++I) {
    TvlCustomGridRowViewInfo* Row = Rows()->Rows(I);
    if (!Row || !Row->GridRecord()->IsData()) continue;
    TvlGridRowFootersViewInfo* Footers = Row->FootersViewInfo();
    ASSERT_TRUE(Footers);
    const Integer Closed = Row->GridRecord()->GetLastAtLevelCount();
    ASSERT_EQ(Closed, Footers->Count()) << "row " << I;
    if (Closed != 2) continue;
    ++Found;
    TvlGridRowFooterViewInfo* Inner = Footers->Items(0);
    TvlGridRowFooterViewInfo* Outer = Footers->Items(1);
    EXPECT_EQ(0, Inner->Level());
    EXPECT_EQ(1, Inner->GroupLevel());
    EXPECT_EQ(1, Outer->Level());
    EXPECT_EQ(0, Outer->GroupLevel());
    EXPECT_EQ(Inner->Bounds.Bottom, Outer->Bounds.Top);
    EXPECT_EQ(Info()->LevelIndent(), Inner->Bounds.Left - Outer->Bounds.Left);
    EXPECT_EQ(Row->DataHeight() + Footers->Height() + Row->SeparatorWidth(), Row->Bounds.Height());
    // The inner group's indent stops at the outer footer, which spans it;
    // the outer group's indent runs beside both footers.
    EXPECT_EQ(Outer->Bounds.Top, Row->GetLevelIndentBounds(1).Bottom);
    EXPECT_EQ(Row->Bounds.Bottom, Row->GetLevelIndentBounds(0).Bottom);
  }
  EXPECT_EQ(3, Found);
  // A column's best fit takes its widest group footer cell into account.
  EXPECT_GT(Info()->GetGroupFootersBestFitWidth(Kredi), 0);
  EXPECT_EQ(0, Info()->GetGroupFootersBestFitWidth(SeriNo));
  // A grouped column without group footers: its groups close without one.
  Sehir->Options()->SetGroupFooters(false);
  Relayout();
  for (Integer I = 0; I < Rows()->PartVisibleCount(); ++I)
    if (TvlCustomGridRowViewInfo* Row = Rows()->Rows(I); Row && Row->GridRecord()->IsData())
      for (Integer F = 0; F < Row->FootersViewInfo()->Count(); ++F)
        EXPECT_EQ(0, Row->FootersViewInfo()->Items(F)->GroupLevel());
}

// Always visible, an expanded group's footer follows its last row and shows
// that group's summaries (a collapsed group row's own footer is the group
// row's).
TEST_F(FooterLayoutTest, AlwaysVisibleGroupFootersOfExpandedGroups) {
  AddLoads();
  AddGroupFooterSummary(Kredi, skSum);
  SeriNo->Options()->SetGroupFooters(true);
  SeriNo->SetGroupIndex(0);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  DC()->Groups()->FullExpand();
  Relayout();
  // Meter 7 sorts first: its group row, then Bursa (90) and Edirne (30).
  ASSERT_GE(Rows()->PartVisibleCount(), 3);
  EXPECT_EQ(0, Rows()->Rows(1)->FootersViewInfo()->Count());
  TvlGridRowFootersViewInfo* Footers = Rows()->Rows(2)->FootersViewInfo();
  ASSERT_EQ(1, Footers->Count());
  EXPECT_EQ(1, Footers->Items(0)->Level());
  EXPECT_EQ(0, Footers->Items(0)->GroupLevel());
  EXPECT_EQ(u"120,00", static_cast<TvlGridFooterCellViewInfo*>(Footers->Items(0)->Items(0))->Text());
}

TEST_F(FooterLayoutTest, TheIndicatorAndItsRowItems) {
  AddLoads();
  View->OptionsView()->SetIndicatorWidth(24);
  View->OptionsView()->SetIndicator(false);
  Relayout();
  EXPECT_EQ(0, Indicator()->Bounds.Width());
  EXPECT_FALSE(Indicator()->Visible());
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetFooter(true);
  Relayout();
  EXPECT_EQ(24, Indicator()->Bounds.Width());
  // The header item, an item per row, the footer item.
  ASSERT_GE(Indicator()->Count(), 2 + Rows()->Count());
  EXPECT_TRUE(dynamic_cast<TvlGridIndicatorHeaderItemViewInfo*>(Indicator()->Items(0)));
  EXPECT_EQ(Rows()->Items(0)->Bounds.Top, Indicator()->GetRowItemBounds(Rows()->Items(0)->GridRecord()).Top);
  TvlCustomGridIndicatorItemViewInfo* FooterItem = nullptr;
  for (Integer I = 0; I < Indicator()->Count(); ++I)
    if (dynamic_cast<TvlGridIndicatorFooterItemViewInfo*>(Indicator()->Items(I))) FooterItem = Indicator()->Items(I);
  ASSERT_TRUE(FooterItem);
  EXPECT_EQ(Footer()->Bounds.Top, FooterItem->Bounds.Top);
  EXPECT_EQ(Footer()->Bounds.Bottom, FooterItem->Bounds.Bottom);
  EXPECT_EQ(Info()->HeaderViewInfo()->Bounds.Top, Indicator()->Items(0)->Bounds.Top);

  View->OptionsSelection()->SetMultiSelect(true);
  const struct {
    const char* Case;
    Integer Focused;
    std::vector<Integer> Selected;
    TvlIndicatorKind Row0, Row1;
  } Cases[] = {
      {"focused", 0, {}, ikArrow, ikNone},
      {"focused and selected, another selected", 0, {0, 1}, ikMultiArrow, ikMultiDot},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    DC()->ClearSelection();
    DC()->ChangeFocusedRowIndex(C.Focused);
    for (Integer S : C.Selected) DC()->ChangeRowSelection(S, true);
    Relayout();
    auto Kind = [&](Integer I) {
      return static_cast<TvlGridIndicatorRowItemViewInfo*>(Rows()->Rows(I)->IndicatorItem())->IndicatorKind();
    };
    EXPECT_EQ(C.Row0, Kind(0));
    EXPECT_EQ(C.Row1, Kind(1));
  }
  // A record being inserted.
  DC()->ClearSelection();
  DC()->Append();
  Pump();
  Relayout();
  TvlCustomGridRecord* Editing = Data()->EditingRecord();
  ASSERT_TRUE(Editing);
  TvlCustomGridRecordViewInfo* Row = Rows()->GetRealItem(Editing);
  ASSERT_TRUE(Row);
  EXPECT_EQ(ikInsert, static_cast<TvlGridIndicatorRowItemViewInfo*>(
                          static_cast<TvlCustomGridRowViewInfo*>(Row)->IndicatorItem())->IndicatorKind());
  DC()->Cancel();
}

// A summary's text that raises shows the error mark, the view goes on
// painting, and the failure is reported once, after the paint, however
// often the view paints again.
TEST_F(FooterLayoutTest, ARaisingSummaryIsReportedOnceAndPaintsOn) {
  struct TRaise {
    Integer Calls = 0;
    void GetText(TvlDataSummaryItem*, const Variant&, Boolean, String&) {
      ++Calls;
      throw Exception(u"Özet hesaplanamadı");
    }
  } Raise;
  AddLoads();
  View->OptionsView()->SetFooter(true);
  TvlDataSummaryItem* Sum = AddFooterSummary(Kredi, skSum);
  AddFooterSummary(SeriNo, skCount);
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Raise, &TRaise::GetText));
  Relayout();
  // Inside the layout nothing is reported yet.
  EXPECT_TRUE(Failures.Messages.empty());
  EXPECT_EQ(String(vlGridSummaryErrorMark), Cell(0)->Text());
  EXPECT_EQ(u"7", Cell(1)->Text());
  for (int I = 0; I < 3; ++I) {
    Grid->Invalidate();
    Pump();
    Relayout();
    Pump();
  }
  EXPECT_GT(Raise.Calls, 1);
  ASSERT_EQ(1u, Failures.Messages.size());
  EXPECT_EQ(u"Özet hesaplanamadı", Failures.Messages[0]);
  // Produced again, then failing again: the new failure is reported.
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent());
  Relayout();
  EXPECT_EQ(u"290,00", Cell(0)->Text());
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Raise, &TRaise::GetText));
  Relayout();
  Pump();
  EXPECT_EQ(2u, Failures.Messages.size());
}

}  // namespace
