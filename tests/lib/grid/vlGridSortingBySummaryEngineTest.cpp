// Group rows ordered by a group summary: level by level, sub-groups kept
// under their group, equal summaries in grouping-value order, and the same
// order from one regrouping to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridSortingBySummaryEngine.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestTableView.h"

namespace {

using gridtest::TTestTableView;

// A view with the items A, B (grouped, integers) and V (summed).
class SortingBySummaryTest : public ::testing::Test {
 protected:
  // Builds a form holding a grid with one level that shows a test table view, then adds one more
  // item to that view. Columns 0 and 2 get integer value types, so the sum over column 2 is an
  // integer sum and Rows can read column 0 with AsInteger.
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    auto* V = New<TvlCustomGridTableItem>(static_cast<TComponent*>(View));
    View->AddItem(V);
    DC = View->DataController();
    DC->ChangeValueTypeClass(0, ClassOf<TvlIntegerValueType>());
    DC->ChangeValueTypeClass(2, ClassOf<TvlIntegerValueType>());
  }
  void TearDown() override { FreeAndNil(Form); }

  // The record count and all three columns are set inside one BeginUpdate/EndUpdate pair, so the
  // controller takes in the new data as a single update.
  void Fill(const std::vector<std::tuple<int, int, int>>& ARows) {
    DC->BeginUpdate();
    DC->SetRecordCount(Integer(ARows.size()));
    for (Integer R = 0; R < Integer(ARows.size()); ++R) {
      DC->SetValue(R, 0, std::get<0>(ARows[size_t(R)]));
      DC->SetValue(R, 1, std::get<1>(ARows[size_t(R)]));
      DC->SetValue(R, 2, std::get<2>(ARows[size_t(R)]));
    }
    DC->EndUpdate();
  }
  // Grouping is cleared first, so each call regroups from nothing. Column L becomes grouping level
  // L, so Group(2) groups by A and then by B within each A.
  void Group(Integer ALevels) {
    DC->BeginUpdate();
    DC->ClearGrouping();
    for (Integer L = 0; L < ALevels; ++L) DC->ChangeGrouping(L, L);
    DC->EndUpdate();
  }
  // Adds a sum of column 2 to the given summary items and marks it sorted, which makes the group
  // rows order by that sum instead of by grouping value.
  TvlDataSummaryItem* SortBySum(TvlDataGroupSummaryItems* AItems) {
    TvlDataSummaryItem* Sum = AItems->Add(View->Items(2), spGroup, skSum);
    Sum->SetSorted(true);
    return Sum;
  }
  // The group rows in order: level and grouping value.
  std::vector<std::pair<int, int>> Rows() {
    TvlCustomDataControllerInfo* Info = DC->DataControllerInfo();
    TvlDataGroups* Groups = Info->DataGroups();
    std::vector<std::pair<int, int>> Result;
    for (Integer I = 0; I < Groups->Count(); ++I) {
      const Integer L = Groups->Items(I)->Level;
      // The group's data record list index is mapped to an internal record index, and that
      // record's column L is read. This gives the group's grouping value because level L groups by
      // column L.
      const Integer R = Info->GetInternalRecordIndex(Groups->GetDataRecordListIndex(I));
      Result.emplace_back(L, DC->GetValue(R, L).AsInteger());
    }
    return Result;
  }

  TForm* Form{};
  TTestTableView* View{};
  TvlCustomDataController* DC{};
};

// 100000 seeded random records with A in 0..39, B in 0..24 and V in -300..699, so group sums can
// be negative and can tie.
TEST_F(SortingBySummaryTest, TwoLevelsOnManyRecordsAreOrderedAsByHand) {
  std::mt19937 Random(67);
  std::vector<std::tuple<int, int, int>> Data;
  for (int I = 0; I < 100000; ++I)
    Data.emplace_back(int(Random() % 40), int(Random() % 25), int(Random() % 1000) - 300);
  Fill(Data);
  Group(2);
  SortBySum(DC->Summary()->DefaultGroupSummaryItems());
  // Both grouping columns get the same direction. That direction flips both the order of the sums
  // and the order of tied grouping values, as Before does.
  for (TvlDataSortOrder Order : {soAscending, soDescending}) {
    SCOPED_TRACE(int(Order));
    DC->ChangeSorting(0, Order);
    DC->ChangeSorting(1, Order);
    // By hand: sums per A and per (A, B); groups by sum, ties by grouping value.
    std::map<int, long> SumA;
    std::map<std::pair<int, int>, long> SumAB;
    for (const auto& [A, B, V] : Data) {
      SumA[A] += V;
      SumAB[{A, B}] += V;
    }
    // Compares by sum and falls back to the grouping value only when the sums are equal. For
    // example, with soAscending and two sums of 5 under keys 2 and 4, key 2 comes first.
    auto Before = [&](long S1, int K1, long S2, int K2) {
      if (S1 != S2) return Order == soDescending ? S1 > S2 : S1 < S2;
      return Order == soDescending ? K1 > K2 : K1 < K2;
    };
    std::vector<int> As;
    for (const auto& E : SumA) As.push_back(E.first);
    // Keys are distinct and ties on sum are broken by key, so the comparison is a total order and
    // an unstable std::sort still gives exactly one expected sequence.
    std::sort(As.begin(), As.end(), [&](int X, int Y) { return Before(SumA[X], X, SumA[Y], Y); });
    std::vector<std::pair<int, int>> Expected;
    for (int A : As) {
      Expected.emplace_back(0, A);
      std::vector<int> Bs;
      for (const auto& E : SumAB)
        if (E.first.first == A) Bs.push_back(E.first.second);
      std::sort(Bs.begin(), Bs.end(), [&](int X, int Y) {
        return Before(SumAB[{A, X}], X, SumAB[{A, Y}], Y);
      });
      for (int B : Bs) Expected.emplace_back(1, B);
    }
    EXPECT_EQ(Expected, Rows());
  }
}

// The sums per A are 1:10, 2:10, 3:5, 4:5, 5:10, 6:5. Ascending puts the 5s first in key order (3,
// 4, 6) and then the 10s (1, 2, 5). Descending is the exact reverse.
TEST_F(SortingBySummaryTest, EqualSummariesKeepTheGroupingOrderFromOneRegroupingToTheNext) {
  // A groups 1..6 whose sums tie in pairs: 10, 10, 5, 5, 10, 5 (records in a scrambled order).
  Fill({{5, 0, 10}, {2, 0, 4}, {3, 0, 5}, {1, 0, 3}, {6, 0, 5}, {4, 0, 5}, {2, 0, 6}, {1, 0, 7}, {5, 0, 0}});
  SortBySum(DC->Summary()->DefaultGroupSummaryItems());
  for (TvlDataSortOrder Order : {soAscending, soDescending}) {
    SCOPED_TRACE(int(Order));
    Group(1);
    DC->ChangeSorting(0, Order);
    const std::vector<std::pair<int, int>> Expected =
        Order == soAscending
            ? std::vector<std::pair<int, int>>{{0, 3}, {0, 4}, {0, 6}, {0, 1}, {0, 2}, {0, 5}}
            : std::vector<std::pair<int, int>>{{0, 5}, {0, 2}, {0, 1}, {0, 6}, {0, 4}, {0, 3}};
    EXPECT_EQ(Expected, Rows());
    // Regrouping from scratch and then refreshing must both reproduce the same order of tied
    // groups.
    Group(1);
    DC->ChangeSorting(0, Order);
    EXPECT_EQ(Expected, Rows());
    DC->Refresh();
    EXPECT_EQ(Expected, Rows());
  }
}

// The sums per (A, B) are (1,1)=9, (1,2)=1, (2,1)=1, (2,2)=5, (3,1)=0 and (3,2)=0. The B rows sort
// by these sums, and the zero tie under A=3 falls back to B order, while the A rows stay in
// grouping order 1, 2, 3.
TEST_F(SortingBySummaryTest, ALevelWithoutASortedSummaryKeepsItsOrderWhileDeeperLevelsSort) {
  Fill({{1, 1, 9}, {1, 2, 1}, {2, 1, 1}, {2, 2, 5}, {3, 1, 0}, {3, 2, 0}, {2, 2, 0}});
  // Only level B (the second grouping level) has a sorted summary.
  TvlDataSummaryGroup* ForB = DC->Summary()->SummaryGroups()->Add();
  // The summary group is linked to item B, so its sorted sum applies only to the level grouped by
  // B.
  ForB->Links()->Add()->SetItemLink(View->Items(1));
  SortBySum(ForB->SummaryItems());
  Group(2);
  EXPECT_EQ((std::vector<std::pair<int, int>>{
                {0, 1}, {1, 2}, {1, 1}, {0, 2}, {1, 1}, {1, 2}, {0, 3}, {1, 1}, {1, 2}}),
            Rows());
  // One grouping level: the top rows only (sums A 10, 6, 0).
  SortBySum(DC->Summary()->DefaultGroupSummaryItems());
  Group(1);
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 3}, {0, 2}, {0, 1}}), Rows());
}

}  // namespace
