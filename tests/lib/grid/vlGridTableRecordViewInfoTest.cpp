// The records area: record view infos made only for the records on screen,
// scrolling by reusing them, heights kept in the view-info cache, hit tests
// and clicks on records.
#include <gtest/gtest.h>

#include <vector>

#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "tests/lib/grid/GridRowsFixture.h"

namespace {

using gridtest::RowsFixture;

class RecordViewInfoTest : public RowsFixture {
 protected:
  std::vector<TvlCustomGridRecordViewInfo*> List() {
    std::vector<TvlCustomGridRecordViewInfo*> Result;
    for (Integer I = 0; I < Rows()->Count(); ++I) Result.push_back(Rows()->GetItem(I));
    return Result;
  }
  // Every entry shows the record at its position and lies right below the one above.
  void ExpectContiguous(Integer AFirst) {
    for (Integer I = 0; I < Rows()->Count(); ++I) {
      SCOPED_TRACE(I);
      TvlCustomGridRecordViewInfo* Row = Rows()->GetItem(I);
      ASSERT_NE(nullptr, Row);
      EXPECT_EQ(AFirst + I, Row->GridRecord()->Index());
      EXPECT_EQ(Row, Row->GridRecord()->ViewInfo());
      EXPECT_EQ(I == 0 ? Rows()->ContentBounds().Top : Rows()->GetItem(I - 1)->Bounds.Bottom, Row->Bounds.Top);
      EXPECT_TRUE(Row->Calculated());
    }
  }
};

TEST_F(RecordViewInfoTest, OnlyTheRecordsOnScreenGetViewInfos) {
  const Integer N = Rows()->Count();
  ASSERT_GT(N, 2);
  EXPECT_EQ(N, View->Counters.Made);
  // The last entry reaches the bottom; the one before does not.
  EXPECT_GE(Rows()->GetItem(N - 1)->Bounds.Bottom, Rows()->ContentBounds().Bottom);
  EXPECT_LT(Rows()->GetItem(N - 2)->Bounds.Bottom, Rows()->ContentBounds().Bottom);
  ExpectContiguous(0);
  // Fully visible are those that end inside the area.
  EXPECT_EQ(Rows()->GetItem(N - 1)->Bounds.Bottom == Rows()->ContentBounds().Bottom ? N : N - 1,
            Rows()->VisibleCount());
  EXPECT_TRUE(Rows()->GetItem(0)->FullyVisible());
  TvlCustomGridRecord* Beyond = View->ViewData()->GetRecord(N);
  EXPECT_EQ(nullptr, Beyond->ViewInfo());
  EXPECT_EQ(nullptr, Rows()->GetRealItem(Beyond));
  EXPECT_EQ(Rows()->GetItem(1), Rows()->GetRealItem(View->ViewData()->GetRecord(1)));
}

// Scrolling by Delta records frees exactly the view infos that leave, keeps
// the others (moved), and makes one for each record that comes in.
TEST_F(RecordViewInfoTest, ScrollingReusesTheViewInfosThatStay) {
  const struct {
    Integer Top, Delta;
  } Cases[] = {{0, 1}, {1, -1}, {5, 3}, {8, -3}, {10, 2}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "top " << C.Top << ", delta " << C.Delta);
    View->SetTop(C.Top);
    Calculate();
    const std::vector<TvlCustomGridRecordViewInfo*> Before = List();
    const Integer N = Rows()->Count();
    ASSERT_TRUE(Rows()->CanOffset(C.Delta));
    const int Made = View->Counters.Made, Freed = View->Counters.Freed;
    View->SetTop(C.Top + C.Delta);
    Rows()->Offset(C.Delta);
    EXPECT_EQ(std::abs(C.Delta), View->Counters.Made - Made);
    EXPECT_EQ(std::abs(C.Delta), View->Counters.Freed - Freed);
    ASSERT_EQ(N, Rows()->Count());
    const Integer D = std::abs(C.Delta);
    for (Integer I = 0; I < N - D; ++I)  // the kept view infos, in their new places
      EXPECT_EQ(C.Delta > 0 ? Before[size_t(I + D)] : Before[size_t(I)], Rows()->GetItem(C.Delta > 0 ? I : I + D));
    ExpectContiguous(C.Top + C.Delta);
  }
}

TEST_F(RecordViewInfoTest, ScrollingByAWholeScreenOrOnEmptyRecordsRecalculatesInstead) {
  EXPECT_FALSE(Rows()->CanOffset(Rows()->Count()));
  EXPECT_FALSE(Rows()->CanOffset(-Rows()->Count()));
  EXPECT_TRUE(Rows()->CanOffset(Rows()->Count() - 1));
  View->SetRecordCount(0);
  Calculate();
  EXPECT_EQ(0, Rows()->Count());
  EXPECT_FALSE(Rows()->CanOffset(1));
}

TEST_F(RecordViewInfoTest, ScrollingNearTheEndCutsTheList) {
  View->SetTop(95);
  Calculate();
  ASSERT_EQ(5, Rows()->Count());  // records 95 to 99 leave the area's bottom empty
  View->SetTop(97);
  Rows()->Offset(2);
  EXPECT_EQ(3, Rows()->Count());
  ExpectContiguous(97);
  EXPECT_EQ(nullptr, Rows()->GetRealItem(View->ViewData()->GetRecord(96)));
  EXPECT_EQ(nullptr, View->ViewData()->GetRecord(96)->ViewInfo());
}

// Record heights are measured once and kept in the view-info cache: a new
// calculation and the kept rows of a scroll measure nothing again; the rows
// that come in are measured once; the cache forgetting its values measures
// all again.
TEST_F(RecordViewInfoTest, HeightsAreMeasuredOnceAndReused) {
  View->TableOptionsView()->SetCellAutoHeight(true);
  Pump();
  const int Base = View->Counters.Measured;
  View->ViewInfoCache()->UnassignValues(true);
  Calculate();
  const Integer N = Rows()->Count();
  EXPECT_EQ(N, View->Counters.Measured - Base);
  Calculate();
  EXPECT_EQ(N, View->Counters.Measured - Base);
  View->SetTop(1);
  Rows()->Offset(1);
  EXPECT_EQ(N + 1, View->Counters.Measured - Base);
  View->SetTop(0);
  Rows()->Offset(-1);
  EXPECT_EQ(N + 1, View->Counters.Measured - Base);  // record 0's height is still in the cache
  View->ViewInfoCache()->UnassignValues(true);
  Calculate();
  EXPECT_EQ(2 * N + 1, View->Counters.Measured - Base);
}

// With CellAutoHeight, scrolling one page lays out and measures only the
// rows of the new page.
TEST_F(RecordViewInfoTest, APageScrollMeasuresOnlyThePageShown) {
  View->TableOptionsView()->SetCellAutoHeight(true);
  Calculate();
  const int Measured = View->Counters.Measured, Made = View->Counters.Made;
  const Integer Page = Rows()->VisibleCount();
  View->SetTop(Page);
  Calculate();
  EXPECT_LE(View->Counters.Measured - Measured, Rows()->Count());
  EXPECT_EQ(Rows()->Count(), View->Counters.Made - Made);
}

TEST_F(RecordViewInfoTest, AFreedRecordLeavesItsViewInfoWithoutRecord) {
  TvlCustomGridRecordViewInfo* Row = Rows()->GetItem(2);
  ASSERT_NE(nullptr, Row);
  Grid->BeginUpdate();  // no recalculation meanwhile
  View->ViewData()->Refresh(View->ViewData()->RecordCount());  // the record objects go
  EXPECT_EQ(nullptr, Row->GridRecord());
  EXPECT_EQ(nullptr, Rows()->GetItem(2));  // an entry that lost its record answers nil
  Grid->EndUpdate();
  Calculate();
  EXPECT_NE(nullptr, Rows()->GetItem(2));
}

TEST_F(RecordViewInfoTest, HitTestsNameTheRecordAndCell) {
  TvlCustomGridRecordViewInfo* Row = Rows()->GetItem(3);
  const TPoint P{Row->Bounds.Left + 130, Row->Bounds.Top + 2};  // in the "Total" cell
  TvlCustomGridHitTest* H = View->ViewInfo()->GetHitTest(P);
  auto* CellHit = dynamic_cast<TvlGridRecordCellHitTest*>(H);
  ASSERT_NE(nullptr, CellHit);
  EXPECT_EQ(Total, CellHit->Item);
  EXPECT_EQ(Row->GridRecord(), CellHit->GridRecord());
  EXPECT_EQ(Row->GridRecord(), static_cast<TvlGridRecordHitTest*>(Rows()->GetHitTest(P))->GridRecord());
  // Right of the last column: the records area has nothing there.
  EXPECT_EQ(nullptr, Rows()->GetHitTest(TPoint{Row->Bounds.Right + 5, Row->Bounds.Top + 2}));
}

// A click focuses the record while the site has the focus; a double click
// does not focus it again.
TEST_F(RecordViewInfoTest, AClickFocusesTheRecordButADoubleClickDoesNot) {
  View->Site()->SetFocus();
  Pump();
  TvlCustomGridRecordViewInfo* Row = Rows()->GetItem(4);
  TvlCustomGridHitTest* H = View->ViewInfo()->GetHitTest(TPoint{Row->Bounds.Left + 5, Row->Bounds.Top + 2});
  EXPECT_TRUE(Row->Click(H, mbLeft, TShiftState{ssDouble}));
  EXPECT_NE(4, View->DataController()->FocusedRowIndex());
  EXPECT_TRUE(Row->Click(H, mbLeft, TShiftState{}));
  EXPECT_EQ(4, View->DataController()->FocusedRowIndex());
}

// An expandable record answers the expand-button hit test over its button;
// a left press there toggles the record and does not click it.
TEST_F(RecordViewInfoTest, TheExpandButtonTogglesTheRecord) {
  View->ExpandableRecords = true;
  View->ViewData()->Refresh(View->ViewData()->RecordCount());  // records made anew, expandable
  Calculate();
  View->Site()->SetFocus();
  Pump();
  TvlCustomGridRecordViewInfo* Row = Rows()->GetItem(4);
  EXPECT_EQ((TRect{Row->Bounds.Left, Row->Bounds.Top, Row->Bounds.Left + 10, Row->Bounds.Bottom}),
            Row->ExpandButtonBounds());
  const TPoint OnButton{Row->Bounds.Left + 3, Row->Bounds.Top + 3};
  TvlCustomGridHitTest* H = Rows()->GetHitTest(OnButton);
  ASSERT_NE(nullptr, dynamic_cast<TvlGridExpandButtonHitTest*>(H));
  EXPECT_EQ(108, H->GetHitTestCode());
  EXPECT_EQ(Row->GridRecord(), static_cast<TvlGridRecordHitTest*>(H)->GridRecord());
  const Integer Focused = View->DataController()->FocusedRowIndex();
  EXPECT_TRUE(Row->MouseDown(H, mbLeft, TShiftState{}));
  EXPECT_EQ(1, View->Counters.Toggles);
  EXPECT_EQ(Focused, View->DataController()->FocusedRowIndex());
  // The right button does not toggle; beside the button the cell answers.
  Row->MouseDown(Rows()->GetHitTest(OnButton), mbRight, TShiftState{});
  EXPECT_EQ(1, View->Counters.Toggles);
  EXPECT_EQ(nullptr, dynamic_cast<TvlGridExpandButtonHitTest*>(Rows()->GetHitTest(TPoint{Row->Bounds.Left + 12, Row->Bounds.Top + 3})));
}

}  // namespace

namespace {

using gridtest::RowsFixture;

// Scrolling by records (by reuse where the records view info allows it,
// else laid out anew, as the view does) ends where a full layout from the
// new top record would: the same records at the same places, by large
// deltas, near the end of the data and where the records end inside the
// area (scrolling up then keeps the bottom records: nothing leaves).
class RecordOffsetTest : public RowsFixture {
 protected:
  struct TEntry {
    Integer Record;
    TRect Bounds;
    bool operator==(const TEntry& A) const { return Record == A.Record && Bounds == A.Bounds; }
  };
  std::vector<TEntry> Layout() {
    std::vector<TEntry> Result;
    for (Integer I = 0; I < Rows()->Count(); ++I) {
      TvlCustomGridRecordViewInfo* Row = Rows()->GetItem(I);
      Result.push_back({Row ? Row->GridRecord()->Index() : -1, Row ? Row->Bounds : TRect{}});
    }
    return Result;
  }
};

TEST_F(RecordOffsetTest, EndsAsAFullLayoutWould) {
  const struct {
    Integer Top, Delta;
    bool Reuses;
  } Cases[] = {{0, 1, true},    {0, 7, true},    {20, -7, true},   {90, 9, true},  {92, 5, true},
               {95, -3, false}, {97, -1, false}, {99, -5, false},  {98, 1, true},  {0, 60, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "top " << C.Top << ", delta " << C.Delta);
    View->SetTop(C.Top);
    Calculate();
    EXPECT_EQ(C.Reuses, Rows()->CanOffset(C.Delta));
    View->SetTop(C.Top + C.Delta);
    if (Rows()->CanOffset(C.Delta))
      Rows()->Offset(C.Delta);
    else
      Calculate();
    const std::vector<TEntry> Offset = Layout();
    const Integer Visible = Rows()->VisibleCount();
    Calculate();
    EXPECT_EQ(Layout().size(), Offset.size());
    EXPECT_TRUE(Layout() == Offset);
    EXPECT_EQ(Rows()->VisibleCount(), Visible);
  }
}

}  // namespace
