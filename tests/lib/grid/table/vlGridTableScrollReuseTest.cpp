// Scrolling the rows by whole records: the row view infos that leave the
// screen show the rows that come in, and what the view paints after any
// scroll is what it paints when laid out afresh at the same top row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;

class ScrollReuseTest : public TablePaintTest {
 protected:
  void AddManyLoads(Integer ACount) {
    for (Integer I = 0; I < ACount; ++I) AddRecord(1000 + I, I % 3 ? u"İzmir" : u"Rize", 2.5 * I);
  }
  Integer Top() const { return View->Controller()->TopRecordIndex(); }
  // The whole records shown from the top row (a page).
  Integer Page() const { return Rows()->VisibleCount(); }
  void ScrollTo(Integer ATop) {
    View->Controller()->SetTopRecordIndex(ATop);
    Pump();
  }
  // The site as the scrolled rows paint it, then laid out afresh at the same top row.
  void ExpectTheFrameOfAFreshLayout() {
    std::vector<uint32_t> Scrolled, Fresh;
    int W = 0, H = 0;
    AppendSitePixels(Scrolled, W, H);
    const Integer Shown = Top();
    View->LayoutChanged();
    Pump();
    ASSERT_EQ(Shown, Top());
    H = 0;
    AppendSitePixels(Fresh, W, H);
    size_t Unlike = 0;
    for (size_t I = 0; I < Scrolled.size() && I < Fresh.size(); ++I) Unlike += Scrolled[I] != Fresh[I];
    EXPECT_EQ(Scrolled.size(), Fresh.size());
    EXPECT_EQ(0u, Unlike) << "pixels unlike the fresh layout at top row " << Shown;
  }
};

// A page down and a row down turn the leaving row view infos to the
// entering records: none is made or freed; the entering rows show their
// own records' values, and the records that left have no view info.
TEST_F(ScrollReuseTest, APageScrollTurnsTheLeavingRowsToTheEnteringRecords) {
  AddManyLoads(80);
  Relayout();
  ASSERT_GT(Page(), 3);
  struct Case {
    const char* Name;
    std::function<Integer()> Delta;
  };
  const Case Cases[] = {{"a page down", [&] { return Page(); }},
                        {"a row down", [] { return 1; }},
                        {"a row up", [] { return -1; }},
                        {"a page up", [&] { return -Page(); }}};
  ScrollTo(20);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Integer Made = Rows()->MadeItemCount(), Freed = Rows()->FreedItemCount();
    const Integer Reused = Rows()->ReusedItemCount();
    const Integer From = Top(), Delta = C.Delta();
    TvlCustomGridRecord* Leaving = Data()->GetRecord(Delta > 0 ? From : From + Rows()->Count() - 1);
    ScrollTo(From + Delta);
    ASSERT_EQ(From + Delta, Top());
    EXPECT_EQ(Made, Rows()->MadeItemCount());
    EXPECT_EQ(Freed, Rows()->FreedItemCount());
    EXPECT_EQ(Reused + std::abs(Delta), Rows()->ReusedItemCount());
    EXPECT_EQ(nullptr, Rows()->GetRealItem(Leaving));
    for (Integer I = 0; I < Rows()->Count(); ++I) {
      auto* R = dynamic_cast<TvlGridDataRowViewInfo*>(Row(I));
      ASSERT_NE(nullptr, R);
      ASSERT_EQ(Top() + I, R->GridRecord()->Index());
      EXPECT_EQ(R, R->GridRecord()->ViewInfo());
      EXPECT_EQ(Variant(1000 + Top() + I), R->CellViewInfos(0)->DisplayValue());
    }
    ExpectTheFrameOfAFreshLayout();
  }
}

// Each case scrolls through the rows (page and row steps down and up) with
// a change between the steps; after every step the view paints as when laid
// out afresh at that top row.
TEST_F(ScrollReuseTest, EveryScrollPaintsAsAFreshLayout) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    // Run before each scroll (the step's number given).
    std::function<void(int)> Between;
  };
  const Case Cases[] = {
      {"plain", [] {}, nullptr},
      {"grouped, group rows among the data rows",
       [this] {
         Sehir->SetGroupIndex(0);
         DC()->Groups()->FullExpand();
       },
       nullptr},
      {"auto height, rows of their own heights",
       [this] {
         View->OptionsView()->SetCellAutoHeight(true);
         for (Integer R = 0; R < DC()->RecordCount(); R += 4)
           DC()->SetValue(R, 1, Variant(String(u"Kart yüklendi, sayaç okundu ve kredi aktarıldı")));
       },
       nullptr},
      {"a value changed between the scrolls",
       [] {},
       [this](int AStep) {
         // A record below the screen, then one on it.
         const Integer Below = std::min(Top() + Rows()->Count() + 2, DC()->RecordCount() - 1);
         DC()->SetValue(Below, 1, Variant(String(u"Değişti ") + String(1, Char(u'A' + AStep))));
         DC()->SetValue(Top(), 2, 7000.0 + AStep);
         Pump();
       }},
      {"a column hidden between the scrolls",
       [] {},
       [this](int AStep) {
         if (AStep == 1) Sehir->SetVisible(false);
         if (AStep == 3) Sehir->SetVisible(true);
         Pump();
       }},
      {"the focused and selected rows scroll in",
       [this] {
         View->OptionsSelection()->SetMultiSelect(true);
         DC()->SetFocusedRowIndex(25);
         DC()->ChangeRowSelection(12, true);
         DC()->ChangeRowSelection(30, true);
       },
       nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    AddManyLoads(60);
    C.Prepare();
    Relayout();
    ASSERT_GT(Page(), 3);
    const Integer Steps[] = {Page(), 1, Page(), -1, -Page(), 3};
    int Step = 0;
    for (Integer Delta : Steps) {
      SCOPED_TRACE(testing::Message() << "step " << Step << " from top row " << Top() << " by " << Delta);
      if (C.Between) C.Between(Step);
      ScrollTo(std::max(0, Top() + Delta));
      ExpectTheFrameOfAFreshLayout();
      ++Step;
    }
  }
}

}  // namespace
