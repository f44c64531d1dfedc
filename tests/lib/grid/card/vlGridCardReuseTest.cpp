// Scrolling through cards keeps the card view infos and turns them to the
// records that come in: after every step the site shows what a layout with
// cards made anew shows (records collapsed or with their rows scrolled among
// them). Cards of one size are counted from a record without a layout, as
// many as a layout from there counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/lookandfeel/vlControls.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/grid/card/CardPaintFixture.h"

namespace {

using cardpainttest::CardPaintTest;

class CardReuseTest : public CardPaintTest {
 protected:
  void SetUp() override {
    CardPaintTest::SetUp();
    AddLogRows();
    LoadLog(1000);
  }

  // The site laid out again (its cards turned to the same records) against
  // the site after its view infos were made anew and laid out.
  void ExpectTheScreenOfNewCards(const std::string& AWhere) {
    View->LayoutChanged();
    Pump();
    const std::vector<uint32_t> Shown = SitePixels();
    const Integer Top = Controller()->TopRecordIndex();
    Info()->RecreateViewInfos();
    View->LayoutChanged();
    Pump();
    const std::vector<uint32_t> Fresh = SitePixels();
    ASSERT_EQ(Top, Controller()->TopRecordIndex()) << AWhere;
    ASSERT_EQ(Shown.size(), Fresh.size()) << AWhere;
    size_t Unlike = 0;
    const size_t W = size_t(Site()->Width());
    size_t X0 = W, X1 = 0, Y0 = Shown.size(), Y1 = 0;
    for (size_t I = 0; I < Shown.size(); ++I)
      if (Shown[I] != Fresh[I]) {
        ++Unlike;
        X0 = std::min(X0, I % W), X1 = std::max(X1, I % W), Y0 = std::min(Y0, I / W), Y1 = std::max(Y1, I / W);
      }
    EXPECT_EQ(0u, Unlike) << "pixels unlike a layout of new cards, within " << X0 << ".." << X1 << " x " << Y0
                          << ".." << Y1 << AWhere;
  }
};

struct TScrollCase {
  const char* Name;
  // Given the view whose rows are Kontör, Seri No, Fatura, T1 and Kart.
  std::function<void(TvlGridCardView*)> Setup;
  std::vector<win::UINT> Keys;
};

const std::vector<TScrollCase>& ScrollCases() {
  static const std::vector<TScrollCase> Cases = {
      {"down columns", [](TvlGridCardView*) {}, {win::VK_NEXT, win::VK_NEXT, win::VK_RIGHT, win::VK_PRIOR, win::VK_END}},
      {"along lines, auto width",
       [](TvlGridCardView* V) {
         V->SetLayoutDirection(ldVertical);
         V->OptionsView()->SetCardAutoWidth(true);
       },
       {win::VK_NEXT, win::VK_DOWN, win::VK_DOWN, win::VK_NEXT, win::VK_PRIOR, win::VK_HOME}},
      // Every other record collapsed: cards of two heights turn to each other.
      {"collapsed cards",
       [](TvlGridCardView* V) {
         V->OptionsCustomize()->SetCardExpanding(true);
         for (Integer I = 0; I < 200; I += 2) V->ViewData()->GetRecordByIndex(I)->SetExpanded(false);
       },
       {win::VK_NEXT, win::VK_RIGHT, win::VK_NEXT, win::VK_PRIOR}},
      // Cards lower than their rows: the focused card's rows scrolled stay with its record.
      {"rows scrolled in a card",
       [](TvlGridCardView* V) {
         V->Control()->SetBounds(0, 0, 600, 110);
         V->Controller()->SetFocusedItem(V->Rows(0));
       },
       {win::VK_DOWN, win::VK_DOWN, win::VK_RIGHT, win::VK_LEFT, win::VK_NEXT, win::VK_PRIOR}},
      // A category and filter buttons: rows of three kinds in every card.
      {"category, filter buttons, cell focus",
       [](TvlGridCardView* V) {
         TvlGridCardViewRow* Meter = V->CreateRow();
         Meter->SetKind(rkCategory);
         Meter->SetCaption(u"Sayaç");
         Meter->SetIndex(1);
         V->OptionsCustomize()->SetRowFiltering(true);
         V->OptionsView()->SetShowRowFilterButtons(sfbAlways);
         V->OptionsView()->SetCategorySeparatorWidth(2);
         V->Controller()->SetFocusedItem(V->Rows(3));
       },
       {win::VK_NEXT, win::VK_RIGHT, win::VK_DOWN, win::VK_NEXT}},
  };
  return Cases;
}

class CardReuseStepTest : public CardReuseTest, public testing::WithParamInterface<size_t> {};

TEST_P(CardReuseStepTest, EveryStepShowsWhatNewCardsShow) {
  const TScrollCase& C = ScrollCases()[GetParam()];
  View->Controller()->SetFocusedRecordIndex(0);
  C.Setup(View);
  Relayout();
  Site()->SetFocus();
  Pump();
  for (size_t K = 0; K < C.Keys.size(); ++K) {
    const Integer Reused = Cards()->ReusedItemCount();
    const Integer Top = Controller()->TopRecordIndex();
    Key(C.Keys[K]);
    const std::string Where = std::string(", ") + C.Name + ", key " + std::to_string(K) + ", top " +
                              std::to_string(Controller()->TopRecordIndex());
    if (Controller()->TopRecordIndex() != Top) EXPECT_GT(Cards()->ReusedItemCount(), Reused) << Where;
    ExpectTheScreenOfNewCards(Where);
    if (HasFatalFailure()) return;
  }
}

// The site's paint leaves the records area uncleared (whatever the last paint
// left in the off-screen picture lies under it): painted over magenta there,
// every step must look as painted over white.
TEST_P(CardReuseStepTest, EveryStepPaintsOverWhateverLayUnderTheCards) {
  const TScrollCase& C = ScrollCases()[GetParam()];
  View->Controller()->SetFocusedRecordIndex(0);
  C.Setup(View);
  Relayout();
  Site()->SetFocus();
  Pump();
  Finally Reset([] { vlSetOpaquePaintCheckColor(clNone); });
  for (size_t K = 0; K <= C.Keys.size(); ++K) {
    if (K > 0) Key(C.Keys[K - 1]);
    vlSetOpaquePaintCheckColor(clWhite);
    const std::vector<uint32_t> OverWhite = SitePixels();
    vlSetOpaquePaintCheckColor(clFuchsia);
    const std::vector<uint32_t> OverMagenta = SitePixels();
    vlSetOpaquePaintCheckColor(clNone);
    size_t Unlike = 0;
    for (size_t I = 0; I < OverWhite.size(); ++I) Unlike += OverWhite[I] != OverMagenta[I];
    EXPECT_EQ(0u, Unlike) << C.Name << ", after key " << K;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CardReuseStepTest, testing::Range<size_t>(0, 5));

// A scroll turns the cards shown to the new records: no card is made.
TEST_F(CardReuseTest, APageDownTurnsTheCardsShown) {
  View->Controller()->SetFocusedRecordIndex(0);
  Relayout();
  Site()->SetFocus();
  Pump();
  Key(win::VK_NEXT);  // the focus to the last card shown
  const Integer Made = Cards()->MadeItemCount();
  const std::vector<TvlGridCardViewInfo*> Before = [&] {
    std::vector<TvlGridCardViewInfo*> L;
    for (Integer I = 0; I < Cards()->Count(); ++I) L.push_back(Card(I));
    return L;
  }();
  Key(win::VK_NEXT);
  ASSERT_GT(Controller()->TopRecordIndex(), 0);
  EXPECT_LE(Cards()->MadeItemCount() - Made, 1) << "cards made anew on a page down";
  for (Integer I = 0; I < Cards()->Count(); ++I)
    EXPECT_EQ(Controller()->TopRecordIndex() + I, Card(I)->GridRecord()->Index());
  Integer Kept = 0;
  for (Integer I = 0; I < Cards()->Count(); ++I)
    Kept += std::find(Before.begin(), Before.end(), Card(I)) != Before.end();
  EXPECT_GE(Kept, Cards()->Count() - 1);
}

// A card that is hot or pressed is not turned to another record: it is made anew.
TEST_F(CardReuseTest, APressedScrollButtonKeepsItsCard) {
  Grid->SetBounds(0, 0, 600, 110);
  Relayout();
  TvlGridCardViewInfo* First = Card(0);
  ASSERT_TRUE(First->ScrollButtonDown()->Visible());
  First->ScrollButtonDown()->SetState(gcsPressed);
  Controller()->SetTopRecordIndex(3);
  Pump();
  for (Integer I = 0; I < Cards()->Count(); ++I) EXPECT_NE(First, Card(I)) << I;
  First = nullptr;
  ExpectTheScreenOfNewCards(", after a pressed button");
}

// Cards counted from a record without a layout, against a layout from there,
// down and up, in both directions, near both ends of the records.
TEST_F(CardReuseTest, EqualCardsAreCountedAsALayoutCountsThem) {
  struct TCountCase {
    TvlGridCardViewLayoutDirection Direction;
    Integer Width, Height, CardWidth, Indent;
    Boolean AutoWidth;
  };
  const TCountCase Cases[] = {
      {ldHorizontal, 600, 400, 180, 7, false}, {ldHorizontal, 600, 90, 180, 7, false},
      {ldHorizontal, 150, 400, 180, 3, false}, {ldHorizontal, 601, 233, 120, 0, true},
      {ldVertical, 600, 400, 180, 7, false},   {ldVertical, 600, 40, 250, 5, false},
      {ldVertical, 170, 400, 180, 7, true},    {ldVertical, 599, 301, 90, 0, false},
  };
  const Integer Records = View->ViewData()->RecordCount();
  const Integer Firsts[] = {0, 1, 17, Records - 30, Records - 2, Records - 1};
  for (const TCountCase& C : Cases) {
    View->SetLayoutDirection(C.Direction);
    View->OptionsView()->SetCardWidth(C.CardWidth);
    View->OptionsView()->SetCardIndent(C.Indent);
    View->OptionsView()->SetCardAutoWidth(C.AutoWidth);
    Grid->SetBounds(0, 0, C.Width, C.Height);
    Relayout();
    ASSERT_TRUE(Cards()->UseCardHeight());
    for (Integer First : Firsts)
      for (Boolean Down : {true, false}) {
        Integer Counted = -1;
        ASSERT_TRUE(Cards()->GetEqualSizeVisibleCount(First, Down, Counted));
        // A locked view lays out to count.
        View->BeginUpdate();
        const Integer LaidOut = Controller()->GetVisibleRecordCount(First, Down);
        View->EndUpdate();
        Pump();
        EXPECT_EQ(LaidOut, Counted) << (C.Direction == ldHorizontal ? "columns " : "lines ") << C.Width << "x"
                                    << C.Height << " card " << C.CardWidth << " indent " << C.Indent << " from "
                                    << First << (Down ? " down" : " up");
      }
  }
}

// Cards of several heights are laid out to be counted.
TEST_F(CardReuseTest, CardsOfSeveralHeightsAreNotCountedWithoutALayout) {
  View->OptionsCustomize()->SetCardExpanding(true);
  Relayout();
  Integer Counted = 0;
  EXPECT_FALSE(Cards()->GetEqualSizeVisibleCount(10, true, Counted));
}

// A page key that only moves the focus to the other end of the cards shown
// (no scroll): the card left shows its rows unfocused at once, as a layout
// of new cards shows them, without waiting for another layout.
TEST_F(CardReuseTest, APageKeyWithoutAScrollLeavesNoFocusedLookBehind) {
  struct TPageCase {
    const char* Name;
    win::UINT Key;
    Boolean FromLastShown, RowFocused;
  };
  const TPageCase Cases[] = {{"PageDown to the last card shown, a row focused", win::VK_NEXT, false, true},
                             {"PageUp to the first card shown, a row focused", win::VK_PRIOR, true, true},
                             {"PageDown to the last card shown, no row focused", win::VK_NEXT, false, false}};
  for (const TPageCase& C : Cases) {
    Controller()->SetTopRecordIndex(0);
    View->Controller()->SetFocusedRecordIndex(0);
    Controller()->SetFocusedItem(C.RowFocused ? FaturaNo : nullptr);
    Info()->RecreateViewInfos();
    Relayout();
    Site()->SetFocus();
    Pump();
    if (C.FromLastShown) {
      View->Controller()->SetFocusedRecordIndex(Controller()->TopRecordIndex() + Cards()->VisibleCount() - 1);
      Pump();
    }
    const Integer Top = Controller()->TopRecordIndex(), Before = Focused();
    Key(C.Key);
    ASSERT_EQ(Top, Controller()->TopRecordIndex()) << C.Name;
    ASSERT_NE(Before, Focused()) << C.Name;
    // What the screen shows now, without a paint of the whole site.
    Display.Compose();
    std::vector<uint32_t> Shown;
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < Site()->Width(); ++x)
        Shown.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    Info()->RecreateViewInfos();
    View->LayoutChanged();
    Pump();
    const std::vector<uint32_t> Fresh = SitePixels();
    ASSERT_EQ(Shown.size(), Fresh.size());
    size_t Unlike = 0;
    for (size_t I = 0; I < Shown.size(); ++I) Unlike += Shown[I] != Fresh[I];
    EXPECT_EQ(0u, Unlike) << "pixels unlike a layout of new cards: " << C.Name;
  }
}

}  // namespace
