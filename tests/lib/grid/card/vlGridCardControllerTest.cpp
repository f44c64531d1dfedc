// Keys in the card view on the headless screen: arrows between cards down
// columns and along lines (scrolling a column or a line first), between the
// rows of a card and on into the next card, a scrolled card's rows, numeric
// plus and minus on a category row, Escape with InvertSelect; the scroll
// bars of both directions.
#include <gtest/gtest.h>

#include "tests/lib/grid/card/CardPaintFixture.h"

namespace {

using cardpainttest::CardPaintTest;

// With the fixed test font: the cards' heights, and so how many cards a
// column holds, follow the font.
class CardKeysTest : public cardpainttest::CardPictureTest {
 protected:
  void SetUp() override {
    CardPictureTest::SetUp();
    if (IsSkipped()) return;
    AddLogRows();
    LoadLog(1000);
    View->OptionsSelection()->SetCellSelect(false);
    Relayout();
    Grid->SetFocus();
    Pump();
  }
  void FocusRecord(Integer AIndex) {
    View->Controller()->SetFocusedRecordIndex(AIndex);
    Pump();
  }
  // The records of column AColumn, top to bottom.
  std::vector<Integer> Column(Integer AColumn) {
    std::vector<Integer> R;
    TvlGridCardViewColumn* C = Cards()->Columns()->Items(AColumn);
    for (Integer I = 0; I < C->RowCount(); ++I) R.push_back(C->Rows(I)->GridRecord()->Index());
    return R;
  }
};

TEST_F(CardKeysTest, DownColumnsTheArrowsFollowTheCards) {
  ASSERT_EQ(Column(0), (std::vector<Integer>{0, 1, 2}));
  ASSERT_EQ(Column(1), (std::vector<Integer>{3, 4, 5}));
  struct TCase {
    Integer From;
    win::UINT Key;
    Integer To;
  };
  // Down from a column's last card goes on to the next column's first; Right
  // takes the next column's card nearest to the card's top; Left back.
  for (const TCase& C : {TCase{2, win::VK_DOWN, 3}, TCase{3, win::VK_UP, 2}, TCase{1, win::VK_RIGHT, 4},
                         TCase{5, win::VK_LEFT, 2}, TCase{0, win::VK_LEFT, 0}}) {
    FocusRecord(C.From);
    Key(C.Key);
    EXPECT_EQ(Focused(), C.To) << "from " << C.From << " key " << C.Key;
    EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
  }
}

TEST_F(CardKeysTest, RightFromTheLastVisibleColumnScrollsOneColumnFirst) {
  ASSERT_EQ(Cards()->Columns()->VisibleCount(), 3);
  FocusRecord(7);
  Key(win::VK_RIGHT);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 3);
  EXPECT_EQ(Focused(), 10);
  // The horizontal bar follows: one step is a column of three records.
  EXPECT_EQ(Site()->HScrollBar()->Position(), 3);
  EXPECT_EQ(Integer(Site()->HScrollBar()->SmallChange()), 3);
}

TEST_F(CardKeysTest, AlongLinesUpAndDownMoveByALine) {
  View->SetLayoutDirection(ldVertical);
  Relayout();
  const Integer PerLine = Cards()->Columns()->Count();
  ASSERT_EQ(PerLine, 3);
  FocusRecord(1);
  Key(win::VK_DOWN);
  EXPECT_EQ(Focused(), 1 + PerLine);
  Key(win::VK_UP);
  EXPECT_EQ(Focused(), 1);
  Key(win::VK_RIGHT);
  EXPECT_EQ(Focused(), 2);
  // Down from the last visible line scrolls one line.
  FocusRecord(7);
  Key(win::VK_DOWN);
  EXPECT_EQ(Focused(), 10);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 3);
}

TEST_F(CardKeysTest, TheScrollBarsFollowTheDirection) {
  struct TCase {
    TvlGridCardViewLayoutDirection Direction;
    Boolean Horizontal;
  };
  for (const TCase& C : {TCase{ldHorizontal, true}, TCase{ldVertical, false}}) {
    View->SetLayoutDirection(C.Direction);
    Relayout();
    EXPECT_EQ(Site()->HScrollBarVisible(), C.Horizontal);
    EXPECT_EQ(Site()->VScrollBarVisible(), !C.Horizontal);
    EXPECT_EQ(Controller()->IsRecordsScrollHorizontal(), C.Horizontal);
  }
}

TEST_F(CardKeysTest, WithCellSelectionTheArrowsWalkTheRowsOfALayerThenTheNextCard) {
  View->OptionsSelection()->SetCellSelect(true);
  View->OptionsCustomize()->SetLayeredRows(true);
  // [Kontör Seri No] [Fatura T1] [Kart]
  SeriNo->Position()->SetBeginsLayer(false);
  T1->Position()->SetBeginsLayer(false);
  Relayout();
  FocusRecord(0);
  View->Controller()->SetFocusedItem(Kontor);
  Key(win::VK_RIGHT);
  EXPECT_EQ(Focused(), 0);
  EXPECT_EQ(View->Controller()->FocusedItem(), SeriNo);
  const Integer NextColumnTop = Column(1).front();
  Key(win::VK_RIGHT);
  // The next column's card, entered on the first row of the layer.
  EXPECT_EQ(Focused(), NextColumnTop);
  EXPECT_EQ(View->Controller()->FocusedItem(), Kontor);
  Key(win::VK_DOWN);
  EXPECT_EQ(View->Controller()->FocusedItem(), FaturaNo);
}

TEST_F(CardKeysTest, UpOnTheFirstRowOfAScrolledCardScrollsItsRows) {
  for (Boolean CellSelect : {false, true}) {
    View->OptionsSelection()->SetCellSelect(CellSelect);
    Grid->SetBounds(0, 0, 600, 80);
    Relayout();
    FocusRecord(0);
    TvlGridCardViewInfo* C = Controller()->FocusedCardViewInfo();
    ASSERT_NE(C, nullptr);
    ASSERT_TRUE(C->NeedsScrollingDown());
    C->SetTopRowIndex(2);
    View->Controller()->SetFocusedItem(FaturaNo);
    Pump();
    Key(win::VK_UP);
    C = Controller()->FocusedCardViewInfo();
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(Focused(), 0) << "cell selection " << CellSelect;
    EXPECT_EQ(C->TopRowIndex(), 1) << "cell selection " << CellSelect;
  }
}

TEST_F(CardKeysTest, NumericPlusAndMinusExpandAndCollapseWithoutTypingACharacter) {
  TvlGridCardViewRow* Category = View->CreateRow();
  Category->SetKind(rkCategory);
  Category->SetCaption(u"Sayaç");
  Category->SetIndex(1);
  View->OptionsCustomize()->SetRowExpanding(true);
  View->OptionsSelection()->SetCellSelect(true);
  View->OptionsBehavior()->SetIncSearch(true);
  Category->SetExpanded(false);
  Relayout();
  FocusRecord(0);
  View->Controller()->SetFocusedItem(Category);
  ASSERT_EQ(View->Controller()->FocusedItem(), Category);
  Key(win::VK_ADD);
  EXPECT_TRUE(Category->Expanded());
  EXPECT_FALSE(View->Controller()->IsEditing());
  EXPECT_TRUE(View->Controller()->IncSearchingText().empty());
  Key(win::VK_SUBTRACT);
  EXPECT_FALSE(Category->Expanded());
  EXPECT_FALSE(View->Controller()->IsEditing());
}

TEST_F(CardKeysTest, EscapeWithInvertSelectLeavesTheCardFocusedWithoutARow) {
  View->OptionsSelection()->SetCellSelect(true);
  View->OptionsSelection()->SetInvertSelect(true);
  FocusRecord(4);
  View->Controller()->SetFocusedItem(SeriNo);
  Key(win::VK_ESCAPE);
  EXPECT_EQ(View->Controller()->FocusedItem(), nullptr);
  EXPECT_EQ(Focused(), 4);
  // F2 then focuses the first row again.
  Key(win::VK_F2);
  EXPECT_EQ(View->Controller()->FocusedItem(), Kontor);
}

TEST_F(CardKeysTest, HomeAndEndGoToTheFirstAndLastCard) {
  FocusRecord(5);
  Key(win::VK_END);
  EXPECT_EQ(Focused(), View->ViewData()->RecordCount() - 1);
  EXPECT_GT(View->Controller()->TopRecordIndex(), 0);
  Key(win::VK_HOME);
  EXPECT_EQ(Focused(), 0);
  EXPECT_EQ(View->Controller()->TopRecordIndex(), 0);
}

}  // namespace
