// Paging in grid mode over a real SQLite log: the view holds a buffer of the
// data set, so a page beyond it moves the data set itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"

namespace {

using namespace win;

class GridModePagingTest : public gridtabletest::LogTableViewTest {
 protected:
  void SetUp() override {
    LogTableViewTest::SetUp();
    // 200 loads in all, Index 1 to 200 in the set's order.
    for (Integer I = gridtabletest::kLoads; I < 200; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, CokluTarife, YuklemeTS, KartSeriNo) "
                           u"VALUES (%d, '%d', 'F%d', 1.5, 0, 45000.5, 'K%d')",
                           {100 + I, 20000000 + I, I, I}));
    DC()->DataModeController()->SetGridMode(true);
    OpenWithAllColumns();
    Form->SetBounds(0, 0, 920, 320);
    Form->Show();
    Grid->SetFocus();
    Application->ProcessMessages();
  }
  TvlGridTableController* C() const { return View->Controller(); }
  // The log's Index of the view's row AIndex.
  Integer IndexOfRow(Integer AIndex) const {
    TvlCustomGridRecord* R = View->ViewData()->GetRecordByIndex(AIndex);
    return R ? DC()->GetValue(R->RecordIndex(), const_cast<GridModePagingTest*>(this)->Column(u"Index")->Index())
                   .AsInteger()
             : -1;
  }
  Integer TopIndex() const { return IndexOfRow(C()->TopRecordIndex()); }
  Integer FocusedIndex() const { return IndexOfRow(C()->FocusedRecordIndex()); }
  void Key(WORD AKey) {
    SendMessage(View->Site()->Handle(), WM_KEYDOWN, AKey, 0);
    SendMessage(View->Site()->Handle(), WM_KEYUP, AKey, 0);
    Application->ProcessMessages();
  }
};

// Page Down moves the focus to the last whole row, then a page on: the last
// row becomes the top row; Page Up moves it to the top row, then a page
// back: the top row becomes the last. The pages run past the buffer the view
// holds, through the data set, and back to the log's start, where Page Up
// stays. A page is the visible rows less one.
TEST_F(GridModePagingTest, PageKeysMoveTheFocusAPageThroughTheDataSet) {
  ASSERT_TRUE(DC()->IsGridMode());
  ASSERT_LT(View->ViewData()->RecordCount(), 100) << "the view holds a buffer, not the log";
  const Integer Page = C()->VisibleRecordCount();
  ASSERT_GT(Page, 3);
  ASSERT_EQ(1, FocusedIndex());
  Key(VK_NEXT);
  EXPECT_EQ(Page, FocusedIndex());
  EXPECT_EQ(1, TopIndex());
  Integer Top = 1;
  for (Integer I = 0; I < 9; ++I) {
    SCOPED_TRACE(testing::Message() << "page down " << I);
    Key(VK_NEXT);
    Top += Page - 1;
    ASSERT_EQ(Top, TopIndex());
    ASSERT_EQ(Top + Page - 1, FocusedIndex());
  }
  EXPECT_GT(FocusedIndex(), 100) << "the data set moved past the first buffer";
  Key(VK_PRIOR);
  EXPECT_EQ(Top, TopIndex());
  EXPECT_EQ(Top, FocusedIndex());
  while (Top > 1) {
    SCOPED_TRACE(testing::Message() << "page up from " << Top);
    Key(VK_PRIOR);
    Top = std::max<Integer>(1, Top - (Page - 1));
    ASSERT_EQ(Top, TopIndex());
    ASSERT_EQ(Top, FocusedIndex());
  }
  Key(VK_PRIOR);
  EXPECT_EQ(1, TopIndex());
  EXPECT_EQ(1, FocusedIndex());
}

}  // namespace
