// Group rows: the summary list after the caption, summaries aligned under
// their columns (and stretched over them), the Office 2003 row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableGroupRows.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;
using tablepainttest::TablePictureTest;

class GroupRowsTest : public TablePaintTest {
 protected:
  // Grouped by Şehir with a count and the sum and largest of Fiyatı.
  void GroupWithSummaries() {
    AddLoads();
    TvlDataSummaryItems* Items = DC()->Summary()->DefaultGroupSummaryItems();
    Items->Add(SeriNo, spGroup, skCount);
    Items->Add(Fiyat, spGroup, skSum);
    Items->Add(Fiyat, spGroup, skMax);
    Sehir->SetGroupIndex(0);
    Relayout();
  }
  TvlGridGroupRowViewInfo* GroupRow(Integer AIndex) {
    auto* R = dynamic_cast<TvlGridGroupRowViewInfo*>(Row(AIndex));
    EXPECT_NE(nullptr, R) << "row " << AIndex << " is a group row";
    return R;
  }
  TRect HeaderBounds(TvlGridColumn* AColumn) { return Info()->GetColumnHeaderViewInfo(AColumn)->Bounds; }
  Integer DataOffset(TvlGridColumn* AColumn) { return Info()->GetColumnHeaderViewInfo(AColumn)->DataOffset(); }
};

// The list: " (" right after the caption, the values each but the last
// followed by ", ", then ")"; every piece starts where the one before ends.
TEST_F(GroupRowsTest, TheStandardLayoutListsTheSummariesAfterTheCaption) {
  GroupWithSummaries();
  TvlGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_EQ(3, R->SummaryCellViewInfoCount());
  ASSERT_NE(nullptr, R->SummaryBeginningSpacerViewInfo());
  EXPECT_EQ(u" (", R->SummaryBeginningSpacerViewInfo()->Text());
  EXPECT_EQ(u")", R->SummaryEndingSpacerViewInfo()->Text());
  const TRect Caption = R->CellViewInfo()->TextAreaBounds();
  EXPECT_EQ(Caption.Left + vlMeasureTextWidth(R->CellViewInfo()->Params.Font, R->CellViewInfo()->Text()),
            R->SummaryBeginningSpacerViewInfo()->Bounds.Left);
  EXPECT_GT(R->SummaryCellViewInfos(0)->Bounds.Width(), 10);
  Integer Left = R->SummaryBeginningSpacerViewInfo()->Bounds.Right;
  const std::vector<String> Separators{u", ", u", ", u""};
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    TvlGridGroupSummaryCellViewInfo* Cell = R->SummaryCellViewInfos(I);
    EXPECT_EQ(I == 2, Cell->IsLast());
    EXPECT_EQ(Separators[size_t(I)], Cell->SeparatorViewInfo()->Text());
    EXPECT_EQ(Left, Cell->Bounds.Left);
    EXPECT_EQ(Cell->SeparatorViewInfo()->Bounds.Right, Cell->Bounds.Right);
    Left = Cell->Bounds.Right;
  }
  EXPECT_EQ(Left, R->SummaryEndingSpacerViewInfo()->Bounds.Left);
  // Isparta first: two loads of 10 (the default formats, Turkish numbers).
  EXPECT_EQ(u"COUNT=2", R->SummaryCellViewInfos(0)->Text());
  EXPECT_EQ(u"SUM=20,00", R->SummaryCellViewInfos(1)->Text());
}

// Aligned under the columns: a summary of Fiyatı lies 2 pixels inside the
// column's extent, left-aligned; the count of a column that is grouped away
// has no header, so it still forms a list after the caption. Distributed,
// one summary fills the column and its text follows the column's alignment.
TEST_F(GroupRowsTest, AlignedSummariesLieInsideTheirColumns) {
  GroupWithSummaries();
  TvlDataSummaryItems* Items = DC()->Summary()->DefaultGroupSummaryItems();
  Items->Delete(2);  // one summary of Fiyatı
  Items->Add(nullptr, spGroup, skCount);  // no column
  struct Case {
    TvlGridGroupSummaryLayout Layout;
    TAlignment Alignment;
  };
  for (Case C : {Case{gslAlignWithColumns, taLeftJustify}, Case{gslAlignWithColumnsAndDistribute, taLeftJustify},
                 Case{gslAlignWithColumnsAndDistribute, taRightJustify},
                 Case{gslAlignWithColumnsAndDistribute, taCenter}}) {
    SCOPED_TRACE(testing::Message() << "layout " << Integer(C.Layout) << ", alignment " << Integer(C.Alignment));
    View->OptionsView()->SetGroupSummaryLayout(C.Layout);
    Fiyat->SetGroupSummaryAlignment(C.Alignment);
    Relayout();
    TvlGridGroupRowViewInfo* R = GroupRow(0);
    ASSERT_EQ(3, R->SummaryCellViewInfoCount());
    TvlGridGroupSummaryCellViewInfo* Sum = R->SummaryCellViewInfos(1);
    ASSERT_EQ(Fiyat, Sum->Column());
    const TRect Column = HeaderBounds(Fiyat);
    EXPECT_GE(Sum->Bounds.Left, DataOffset(Fiyat) + 2);
    EXPECT_LE(Sum->Bounds.Right, Column.Right - 2);
    EXPECT_GT(Sum->Bounds.Width(), 10);
    const Boolean Distributed = C.Layout == gslAlignWithColumnsAndDistribute;
    if (Distributed) {
      EXPECT_EQ(DataOffset(Fiyat) + 2, Sum->Bounds.Left) << "the cell fills the column";
      EXPECT_EQ(std::min(Column.Right - 2, R->CellViewInfo()->TextAreaBounds().Right), Sum->Bounds.Right);
    } else {
      EXPECT_EQ(DataOffset(Fiyat) + 2, Sum->Bounds.Left);
    }
    EXPECT_EQ(Distributed ? C.Alignment : taLeftJustify, Sum->AlignmentHorz());
    // The count of Seri No (visible) and the summary without a column.
    EXPECT_EQ(SeriNo, R->SummaryCellViewInfos(0)->Column());
    TvlGridGroupSummaryCellViewInfo* Free = R->SummaryCellViewInfos(2);
    EXPECT_EQ(nullptr, Free->Column());
    ASSERT_NE(nullptr, R->SummaryBeginningSpacerViewInfo()) << "cells without a column form a list";
    EXPECT_EQ(R->SummaryBeginningSpacerViewInfo()->Bounds.Right, Free->Bounds.Left);
    EXPECT_TRUE(Free->IsLast());
  }
}

// Office 2003: twice the caption's least height plus the 2-pixel line, no
// separator, the caption at the bottom, the line in the scheme's colour.
TEST_F(GroupRowsTest, TheOffice2003RowIsTallerWithItsCaptionAtTheBottom) {
  GroupWithSummaries();
  View->OptionsView()->SetRowSeparatorWidth(3);
  struct Case {
    TvlGridGroupRowStyle Style;
  };
  Integer StandardHeight = 0;
  for (Case C : {Case{grsStandard}, Case{grsOffice11}}) {
    SCOPED_TRACE(Integer(C.Style));
    View->OptionsView()->SetGroupRowStyle(C.Style);
    Relayout();
    TvlGridGroupRowViewInfo* R = GroupRow(0);
    TvlGridGroupCellViewInfo* Cell = R->CellViewInfo();
    // The least height counts the line once and the caption's height once.
    const Integer Least = Rows()->CalculateCustomGroupRowHeight(true, Cell->Params) - 2;
    if (C.Style == grsStandard) {
      StandardHeight = R->DataHeight();
      EXPECT_EQ(vaCenter, Cell->AlignmentVert());
      EXPECT_TRUE(R->HasSeparator());
    } else {
      EXPECT_EQ(2 * Least + 2, R->DataHeight());
      EXPECT_GT(R->DataHeight(), StandardHeight);
      EXPECT_EQ(vaBottom, Cell->AlignmentVert());
      EXPECT_FALSE(R->HasSeparator());
      EXPECT_TRUE(Cell->Borders().Contains(bBottom));
      EXPECT_EQ(2, Cell->GetBorderBounds(bBottom).Height());
      // The expand button sits in the caption's line at the bottom.
      EXPECT_GE(R->ExpandButtonBounds().Top, Cell->Bounds.Top + R->DataHeight() / 2 - 2);
    }
  }
}

// Sizing a group row: the separator below is the fixed part, taken off the
// height stored in the options and kept out of the least height's check, so
// a row sized by N grows by N (it grew by N plus the separator before).
TEST_F(GroupRowsTest, SizingAGroupRowKeepsItsSeparatorOutOfTheStoredHeight) {
  GroupWithSummaries();
  View->OptionsView()->SetRowSeparatorWidth(3);
  Relayout();
  TvlGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_EQ(3, R->SeparatorWidth());
  EXPECT_EQ(3, R->GetFixedHeight());
  const Integer Least = Rows()->CalculateGroupRowDefaultHeight(true);
  struct Case {
    Integer Asked, Checked;
  };
  for (Case C : {Case{Least + 3 - 1, Least + 3}, Case{0, Least + 3}, Case{Least + 10, Least + 10}}) {
    SCOPED_TRACE(C.Asked);
    Integer H = C.Asked;
    R->CheckHeight(H);
    EXPECT_EQ(C.Checked, H);
  }
  const Integer Before = R->Height();
  R->ApplyHeight(Before + 5);
  EXPECT_EQ(Before + 5 - 3, View->OptionsView()->GroupRowHeight());
  Relayout();
  EXPECT_EQ(Before + 5, GroupRow(0)->Height());
}

// A summary cut by the group cell's right end: its focus rectangle is its
// bounds shrunk by 1 vertically, and its text is drawn with an ellipsis.
TEST_F(GroupRowsTest, ACutSummaryCellEndsWithAnEllipsis) {
  GroupWithSummaries();
  // Laid out wide first, then the last column narrowed so that the row ends
  // in the middle of the last summary, whatever the font's widths.
  const Integer Wide = 400;
  SeriNo->SetWidth(70);
  Fiyat->SetWidth(Wide);
  Relayout();
  TvlGridGroupRowViewInfo* R = GroupRow(0);
  ASSERT_EQ(3, R->SummaryCellViewInfoCount());
  TvlGridGroupSummaryCellViewInfo* Last = R->SummaryCellViewInfos(2);
  ASSERT_EQ(Last->CalculateWidth(), Last->Bounds.Width()) << "nothing is cut in the wide layout";
  Fiyat->SetWidth(Wide - (R->CellViewInfo()->Bounds.Right - (Last->Bounds.Left + Last->CalculateWidth() / 2)));
  Relayout();
  R = GroupRow(0);
  ASSERT_EQ(3, R->SummaryCellViewInfoCount());
  TvlGridGroupSummaryCellViewInfo* Cut = nullptr;
  for (Integer I = 0; I < R->SummaryCellViewInfoCount(); ++I)
    if (TvlGridGroupSummaryCellViewInfo* C = R->SummaryCellViewInfos(I);
        C->Bounds.Width() > 0 && C->Bounds.Width() < C->CalculateWidth())
      Cut = C;
  ASSERT_NE(nullptr, Cut) << "a summary is cut";
  EXPECT_TRUE(Cut->GetTextAttributes(true) & vlShowEndEllipsis);
  TRect Expected = Cut->Bounds;
  Expected.Top += 1;
  Expected.Bottom -= 1;
  EXPECT_EQ(Expected, Cut->FocusRectBounds());
}

}  // namespace

namespace {

using tablepainttest::TablePaintTest;

// The mouse on a group row's expand button and the keys on a focused group
// row: a click collapses an expanded group (its rows go, the next group row
// follows it), another expands it; Left collapses and Right expands. The
// button stays centred in the row while its rows come and go.
TEST_F(TablePaintTest, GroupRowsExpandAndCollapseByMouseAndKeys) {
  AddLoads();
  Sehir->SetGroupIndex(0);
  Data()->Expand(true);
  Relayout();
  Grid->SetFocus();
  Pump();
  auto* Group = dynamic_cast<TvlGridGroupRowViewInfo*>(Row(0));
  ASSERT_NE(nullptr, Group);
  ASSERT_TRUE(Group->Expanded());
  const Integer ExpandedCount = Data()->RowCount();
  auto ClickButton = [&] {
    const TRect B = Row(0)->ExpandButtonBounds();
    ClickAt(Site(), (B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2);
    Pump();
    Relayout();
    Wait(600);  // the next click is no double click
  };
  ClickButton();
  EXPECT_FALSE(Data()->Rows(0)->Expanded());
  EXPECT_LT(Data()->RowCount(), ExpandedCount);
  EXPECT_NE(nullptr, dynamic_cast<TvlGridGroupRowViewInfo*>(Row(1))) << "the next group follows";
  ClickButton();
  EXPECT_TRUE(Data()->Rows(0)->Expanded());
  EXPECT_EQ(ExpandedCount, Data()->RowCount());
  const TRect B = Row(0)->ExpandButtonBounds();
  EXPECT_NEAR((B.Top + B.Bottom) / 2, (Row(0)->Bounds.Top + Row(0)->Bounds.Top + Row(0)->Height()) / 2, 2);

  DC()->SetFocusedRowIndex(0);
  Pump();
  Display.KeyPress(win::VK_LEFT);
  Pump();
  EXPECT_FALSE(Data()->Rows(0)->Expanded());
  Display.KeyPress(win::VK_RIGHT);
  Pump();
  EXPECT_TRUE(Data()->Rows(0)->Expanded());
}

}  // namespace
