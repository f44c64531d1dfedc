// The content of one card: how a layer shares the card's width among its
// rows (and a vertical layout among its layers), the layout's height with
// layer separators, the top row kept in the record's cache and clamped,
// the scroll buttons with their 300 ms repeat on the manual clock, and the
// rest space under the last row.
#include <gtest/gtest.h>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "tests/lib/grid/card/CardViewFixture.h"

namespace {

using gridcardtest::CardViewTest;

class CardContentTest : public CardViewTest {
 public:
  void SetUp() override {
    CardViewTest::SetUp();
    win::SetManualClock(true);
    View->OptionsView()->SetCardBorderWidth(1);
  }
  void TearDown() override {
    FreeAndNil(Card);
    CardViewTest::TearDown();
    win::SetManualClock(false);
  }
  // The card view info of the first record, its content ALayoutWidth wide.
  TvlGridCardViewInfo* MakeCard(Integer ALayoutWidth) {
    View->OptionsView()->SetCardWidth(ALayoutWidth + 2);
    if (View->DataController()->RecordCount() == 0) View->DataController()->SetRecordCount(1);
    TvlCustomGridRecordsViewInfo* Records = View->ViewInfo()->RecordsViewInfo();
    EXPECT_NE(Records, nullptr);
    Card = static_cast<TvlGridCardViewInfo*>(CreateFrom(ClassOf<TvlGridCardViewInfo>(),
                                                         &TvlCustomGridRecordViewInfo::Create, Records,
                                                         View->ViewData()->GetRecord(0)));
    return Card;
  }
  void Wait(win::DWORD AMilliseconds) {
    for (win::DWORD T = 0; T < AMilliseconds; T += 10) {
      win::AdvanceManualClock(10);
      Application->ProcessMessages();
    }
  }
  TvlGridCardViewInfo* Card{};
};

TEST_F(CardContentTest, AHorizontalLayerSharesTheWidthAmongItsRows) {
  struct TCase {
    Integer Width1, Width2, Share1, Share2;
  };
  for (const TCase& C : {TCase{0, 0, 100, 100}, TCase{50, 0, 50, 150}, TCase{300, 100, 150, 50},
                         TCase{120, 80, 120, 80}}) {
    TearDown();
    SetUp();
    AddRows(2);
    View->Rows(1)->Position()->SetBeginsLayer(false);
    ASSERT_EQ(Layers(), "[a b]");
    View->Rows(0)->Position()->SetWidth(C.Width1);
    View->Rows(1)->Position()->SetWidth(C.Width2);
    MakeCard(200)->CalculateLayout();
    EXPECT_EQ(Card->RowViewInfos(0)->RowWidth(), C.Share1) << C.Width1 << " and " << C.Width2;
    EXPECT_EQ(Card->RowViewInfos(1)->RowWidth(), C.Share2) << C.Width1 << " and " << C.Width2;
  }
}

TEST_F(CardContentTest, ASimpleLayoutGivesEveryRowTheWholeWidth) {
  AddRows(2);
  View->Rows(0)->Position()->SetWidth(30);
  MakeCard(200)->CalculateLayout();
  ASSERT_TRUE(Card->Layout()->Simple());
  EXPECT_EQ(Card->RowViewInfos(0)->RowWidth(), 200);
  EXPECT_EQ(Card->RowViewInfos(1)->RowWidth(), 200);
}

TEST_F(CardContentTest, AVerticalLayoutSharesTheWidthAmongItsLayers) {
  View->SetRowLayout(rlVertical);
  AddRows(3);
  View->Rows(2)->Position()->SetBeginsLayer(true);
  View->OptionsView()->SetLayerSeparatorWidth(4);
  ASSERT_EQ(Layers(), "[a b] [c]");
  View->Rows(0)->Position()->SetWidth(60);
  MakeCard(204)->CalculateLayout();
  // 200 after the separator: the layer asking 60 keeps it, the other takes the rest.
  EXPECT_EQ(Card->RowViewInfos(0)->RowWidth(), 60);
  EXPECT_EQ(Card->RowViewInfos(1)->RowWidth(), 60);
  EXPECT_EQ(Card->RowViewInfos(2)->RowWidth(), 140);
}

TEST_F(CardContentTest, LayersHeightAddsTheSeparatorsInAHorizontalLayout) {
  AddRows(3);
  View->Rows(1)->Position()->SetBeginsLayer(false);
  View->OptionsView()->SetLayerSeparatorWidth(3);
  ASSERT_EQ(Layers(), "[a b] [c]");
  MakeCard(200);
  Card->RowViewInfos(0)->SetRowHeight(20);
  Card->RowViewInfos(1)->SetRowHeight(30);
  Card->RowViewInfos(2)->SetRowHeight(10);
  EXPECT_EQ(Card->Layout()->LayersHeight(), 30 + 10 + 3);
  Card->Calculate(0, 0);
  EXPECT_EQ(Card->Bounds.Height(), 2 + 43);
  EXPECT_EQ(Card->Bounds.Width(), 202);
  // The rows sit layer by layer, the separator between.
  EXPECT_EQ(Card->RowViewInfos(0)->Bounds.Top, 1);
  EXPECT_EQ(Card->RowViewInfos(2)->Bounds.Top, 1 + 30 + 3);
  EXPECT_EQ(Card->Layout()->GetSeparatorBounds(0).Top, 1 + 30);
}

TEST_F(CardContentTest, TopRowIndexIsClampedAndKeptInTheRecordsCache) {
  AddRows(3);
  MakeCard(200);
  EXPECT_EQ(Card->TopRowIndex(), 0);
  Card->SetTopRowIndex(-3);
  EXPECT_EQ(Card->TopRowIndex(), 0);
  Card->SetTopRowIndex(2);
  FreeAndNil(Card);
  MakeCard(200);
  EXPECT_EQ(Card->TopRowIndex(), 2) << "a new view info of the record reads the cache";
  View->ViewInfoCache()->UnassignValues(false);
  EXPECT_EQ(Card->TopRowIndex(), 0) << "a reset cache starts at row 0";
}

// Five rows of 20 pixels in a card 50 pixels high: the rows scroll.
class CardScrollTest : public CardContentTest {
 public:
  void SetUp() override {
    CardContentTest::SetUp();
    AddRows(5);
    MakeCard(200);
    for (Integer I = 0; I < 5; ++I) Card->RowViewInfos(I)->SetRowHeight(20);
  }
  void Layout() { Card->Calculate(0, 0, 202, 52); }
};

TEST_F(CardScrollTest, ACardWhoseRowsFitShowsNoScrollButtons) {
  Card->Calculate(0, 0, 202, 102);
  EXPECT_FALSE(Card->NeedsScrollingUp());
  EXPECT_FALSE(Card->NeedsScrollingDown());
  EXPECT_EQ(Card->ContentBounds(), (TRect{1, 1, 201, 101}));
  EXPECT_EQ(Card->VisibleRowCount(), 5);
}

TEST_F(CardScrollTest, ScrolledToItsLastRowsItShowsTheUpButtonAndTheRestSpace) {
  Layout();
  EXPECT_TRUE(Card->NeedsScrollingDown());
  EXPECT_FALSE(Card->NeedsScrollingUp());
  EXPECT_GT(Card->ScrollButtonDown()->Bounds.Height(), 0);
  // With the up button the last row fits fully only as the top row.
  Card->SetTopRowIndex(3);
  EXPECT_TRUE(Card->NeedsScrollingDown());
  Card->SetTopRowIndex(4);
  EXPECT_TRUE(Card->NeedsScrollingUp());
  EXPECT_FALSE(Card->NeedsScrollingDown());
  EXPECT_EQ(Card->ScrollButtonDown()->Bounds.Height(), 0);
  const TRect Rest = Card->RestSpaceBounds();
  EXPECT_GT(Rest.Height(), 0);
  EXPECT_EQ(Rest.Top, Card->RowViewInfos(4)->Bounds.Bottom);
  EXPECT_EQ(Rest.Bottom, Card->ContentBounds().Bottom);
}

TEST_F(CardScrollTest, PressingTheDownButtonScrollsAtOnceThenEvery300Ms) {
  Layout();
  Card->ScrollButtonDown()->SetState(gcsPressed);
  EXPECT_EQ(Card->TopRowIndex(), 1) << "the first row at once";
  Wait(290);
  EXPECT_EQ(Card->TopRowIndex(), 1);
  Wait(20);
  EXPECT_EQ(Card->TopRowIndex(), 2);
  Wait(300);
  EXPECT_EQ(Card->TopRowIndex(), 3);
  Wait(300);
  EXPECT_EQ(Card->TopRowIndex(), 4);
  // The last row is shown: the button goes and the repeat stops.
  Wait(900);
  EXPECT_EQ(Card->TopRowIndex(), 4);
  EXPECT_FALSE(Card->NeedsScrollingDown());
  EXPECT_FALSE(Card->ScrollButtonDown()->IsScrolling());
  // Releasing stops it too.
  Card->ScrollButtonUp()->SetState(gcsPressed);
  EXPECT_EQ(Card->TopRowIndex(), 3);
  Card->ScrollButtonUp()->SetState(gcsNone);
  Wait(600);
  EXPECT_EQ(Card->TopRowIndex(), 3);
}

}  // namespace
