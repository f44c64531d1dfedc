// Rearranging the cards with the injected mouse: a row caption dragged onto
// another row (a new line, beside it with LayeredRows), onto its own place
// (refused), out of the cards (hidden only with RowHiding or the
// customization form, never the last row), over a collapsed category's
// expand button (expanded after 800 ms) and over a card's scroll button (its
// rows scroll every 300 ms); a separator dragged to size the cards with
// inverted marks; the customization form's list of hidden rows.
#include <gtest/gtest.h>

#include "lib/grid/card/vlGridCardRowMoving.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "tests/lib/grid/card/CardPaintFixture.h"

namespace {

using cardpainttest::CardPaintTest;

class CardMovingTest : public CardPaintTest {
 protected:
  void SetUp() override {
    CardPaintTest::SetUp();
    AddLogRows();
    // Two records give two cards. Moved is cleared here because the case tables call TearDown and
    // SetUp for every round.
    LoadLog(2);
    Moved.clear();
    View->OptionsCustomize()->SetRowMoving(true);
    // Each row that the view reports as moved is added to Moved, so a test can check both which
    // rows moved and how many times.
    View->SetOnRowPosChanged(TvlGridCardRowEvent(this, &CardMovingTest::RowPosChanged));
    Relayout();
  }
  void RowPosChanged(TvlGridCardView*, TvlGridCardViewRow* ARow) { Moved.push_back(ARow); }

  // Row view infos are indexed by the row's visible index in the given card.
  TvlGridCardRowViewInfo* RowInfo(TvlGridCardViewRow* ARow, Integer ACard = 0) {
    return Card(ACard)->RowViewInfos(ARow->VisibleIndex());
  }
  TPoint CaptionOf(TvlGridCardViewRow* ARow) { return Center(RowInfo(ARow)->CaptionViewInfo()->Bounds); }
  // Presses at AFrom (site coordinates) and moves to ATo in steps, the button held.
  TvlCustomGridDragAndDropObject* Pull(const TPoint& AFrom, const TPoint& ATo) {
    // Display takes screen coordinates, and the cases give site coordinates.
    const TPoint From = Screen(AFrom), To = Screen(ATo);
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    // Four pumped moves, a quarter of the way each (integer division). From (0, 0) to (100, 40)
    // they go through (25, 10), (50, 20), (75, 30) and (100, 40).
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
    // Null when no drag and drop object is running, or when it is of another kind.
    return dynamic_cast<TvlCustomGridDragAndDropObject*>(Site()->DragAndDropObject());
  }
  void Drop(const TPoint& AAt) {
    const TPoint P = Screen(AAt);
    Display.MouseUp(P.X, P.Y);
    Pump();
    Wait(1000);  // the next press is no double click
  }
  // The view's layers as text: "[Kontör Seri No] [Fatura]".
  std::string Layers() {
    TvlGridCardViewRowLayoutObject* L = View->RowLayoutController()->LayoutObject();
    std::string S;
    for (Integer Layer = 0; Layer < L->LayerCount(); ++Layer) {
      if (!S.empty()) S += ' ';
      S += '[';
      for (Integer I = 0; I < L->LayerRowCount(Layer); ++I) {
        if (I) S += ' ';
        S += UTF16ToUTF8(L->LayerRow(Layer, I)->Caption());
      }
      S += ']';
    }
    return S;
  }
  std::vector<TvlGridCardViewRow*> Moved;
};

TEST_F(CardMovingTest, ACaptionDroppedOnAnotherRowMovesTheRow) {
  struct TCase {
    const char* Name;
    Boolean LayeredRows;
    Integer DX, DY;  // from the target's content top-left; -1 for its lower half
    const char* Layers;
  };
  const TCase Cases[] = {
      {"lower half: a line of its own after the row", false, 40, -1, "[Seri No] [Fatura] [Kontör] [T1] [Kart]"},
      {"left edge without layers: a new line before", false, 5, 2, "[Seri No] [Kontör] [Fatura] [T1] [Kart]"},
      {"left edge with layers: beside the row", true, 5, 2, "[Seri No] [Kontör Fatura] [T1] [Kart]"},
      {"right edge with layers: after the row", true, -5, 2, "[Seri No] [Fatura Kontör] [T1] [Kart]"},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    View->OptionsCustomize()->SetLayeredRows(C.LayeredRows);
    Relayout();
    const TRect Target = RowInfo(FaturaNo)->ContentBounds();
    // A negative DX counts from the target's right edge (-5 is Right - 5), and DY -1 puts the
    // point 2 pixels above the bottom.
    const TPoint At{C.DX >= 0 ? Target.Left + C.DX : Target.Right + C.DX,
                    C.DY >= 0 ? Target.Top + C.DY : Target.Bottom - 2};
    auto* Drag = dynamic_cast<TvlGridCardRowMovingObject*>(Pull(CaptionOf(Kontor), At));
    ASSERT_NE(Drag, nullptr) << C.Name;
    EXPECT_TRUE(Drag->IsValidDestination()) << C.Name;
    Drop(At);
    EXPECT_EQ(Layers(), C.Layers) << C.Name;
    // A drop that moves a row reports it exactly once.
    EXPECT_EQ(Moved, std::vector<TvlGridCardViewRow*>{Kontor}) << C.Name;
  }
}

TEST_F(CardMovingTest, ARowDroppedOnItsOwnPlaceIsRefused) {
  // Each case drags Fatura to a point that would leave it where it is. The layers must stay as
  // they were, and no move may be reported.
  const std::string Before = Layers();
  struct TCase {
    const char* Name;
    TvlGridCardViewRow* Target;
    Boolean Lower;
  };
  for (const TCase& C : {TCase{"its own lower half", FaturaNo, true}, TCase{"its own upper half", FaturaNo, false},
                         TCase{"the upper half of the next row", T1, false}}) {
    const TRect R = RowInfo(C.Target)->ContentBounds();
    const TPoint At{R.Left + 40, C.Lower ? R.Bottom - 2 : R.Top + 2};
    auto* Drag = dynamic_cast<TvlGridCardRowMovingObject*>(Pull(CaptionOf(FaturaNo), At));
    ASSERT_NE(Drag, nullptr) << C.Name;
    EXPECT_FALSE(Drag->IsValidDestination()) << C.Name;
    Drop(At);
    EXPECT_EQ(Layers(), Before) << C.Name;
    EXPECT_TRUE(Moved.empty()) << C.Name;
  }
}

TEST_F(CardMovingTest, ARowDraggedOutOfTheCardsIsHiddenOnlyWhenItMayBe) {
  struct TCase {
    const char* Name;
    Boolean RowHiding, FormOpen, LastRow, Hidden;
  };
  for (const TCase& C : {TCase{"by default", false, false, false, false},
                         TCase{"with RowHiding", true, false, false, true},
                         TCase{"with the customization form open", false, true, false, true},
                         TCase{"the last visible row", true, false, true, false}}) {
    TearDown();
    SetUp();
    View->OptionsCustomize()->SetRowHiding(C.RowHiding);
    if (C.LastRow)
      for (TvlGridCardViewRow* R : {SeriNo, FaturaNo, T1, Kart}) R->SetVisible(false);
    Relayout();
    if (C.FormOpen) {
      View->Controller()->SetCustomization(true);
      Pump();
    }
    // Right of the two cards: no card there.
    const TPoint Out{Site()->ClientWidth() - 30, Site()->ClientHeight() / 2};
    // No record is hit at that point, so the drop lands outside every card.
    ASSERT_EQ(dynamic_cast<TvlGridRecordHitTest*>(Info()->GetHitTest(Out)), nullptr) << C.Name;
    Pull(CaptionOf(Kontor), Out);
    Drop(Out);
    EXPECT_EQ(!Kontor->Visible(), C.Hidden) << C.Name;
    EXPECT_EQ(Moved.size(), C.Hidden ? 1u : 0u) << C.Name;
    // The form is closed after each round, so the next round starts without it.
    View->Controller()->SetCustomization(false);
    Pump();
  }
}

TEST_F(CardMovingTest, HoveringOverACollapsedCategorysButtonExpandsItAfter800Ms) {
  TvlGridCardViewRow* Category = View->CreateRow();
  Category->SetKind(rkCategory);
  Category->SetCaption(u"Sayaç");
  Category->SetIndex(3);  // T1 and Kart belong to it
  View->OptionsCustomize()->SetRowExpanding(true);
  Category->SetExpanded(false);
  Relayout();
  ASSERT_LT(T1->VisibleIndex(), 0 + View->VisibleRowCount());
  const TPoint Button = Center(RowInfo(Category)->ExpandButtonAreaBounds());
  // The point must hit what the category's expand button area reports there, or the hover would be
  // over something else.
  ASSERT_EQ(Info()->GetHitTest(Button)->HitTestCode(), 152);
  auto* Drag = dynamic_cast<TvlGridCardRowMovingObject*>(Pull(CaptionOf(Kontor), Button));
  ASSERT_NE(Drag, nullptr);
  EXPECT_TRUE(Drag->IsExpandTimerRunning());
  // At 780 ms the category is still collapsed, and at 810 ms it is expanded. This brackets the 800
  // ms delay, and the timer stops once the category is open.
  Wait(780);
  EXPECT_FALSE(Category->Expanded());
  Wait(30);
  EXPECT_TRUE(Category->Expanded());
  EXPECT_FALSE(Drag->IsExpandTimerRunning());
  Drop(Button);
}

TEST_F(CardMovingTest, DraggingOverACardsScrollDownButtonScrollsItsRowsEvery300Ms) {
  // A height of 90 leaves the first card too low for its rows, so its scroll-down button is shown.
  Grid->SetBounds(0, 0, 600, 90);
  Relayout();
  ASSERT_TRUE(Card(0)->NeedsScrollingDown());
  const TPoint Button = Center(Card(0)->ScrollButtonDown()->Bounds);
  ASSERT_EQ(Info()->GetHitTest(Button)->HitTestCode(), 156);
  Pull(CaptionOf(Kontor), Button);
  // No scroll at 290 ms, one row at 310 ms and two at 610 ms: one row every 300 ms while the drag
  // stays over the button.
  EXPECT_EQ(Card(0)->TopRowIndex(), 0);
  Wait(290);
  EXPECT_EQ(Card(0)->TopRowIndex(), 0);
  Wait(20);
  EXPECT_EQ(Card(0)->TopRowIndex(), 1);
  Wait(300);
  EXPECT_EQ(Card(0)->TopRowIndex(), 2);
  Drop(Button);
}

// --- Card sizing --------------------------------------------------------------------------------

class CardSizingTest : public CardPaintTest {
 protected:
  void SetUp() override {
    CardPaintTest::SetUp();
    AddLogRows();
    // Thirty records give several columns of cards, 120 wide with separators 2 wide.
    LoadLog(30);
    View->OptionsCustomize()->SetCardSizing(true);
    View->OptionsView()->SetCardWidth(120);
    View->OptionsView()->SetSeparatorWidth(2);
    Relayout();
  }
  TPoint SeparatorCenter(Integer AIndex) { return Center(Info()->SeparatorsViewInfo()->Items(AIndex)); }
};

TEST_F(CardSizingTest, TheSeparatorAfterTheSecondColumnSharesTheDragAmongTwoColumns) {
  struct TCase {
    Integer DX, Width;
  };
  // Dragging separator 1 shares the distance between two columns: 120 + 60 / 2 = 150 and 120 - 30
  // / 2 = 105. A drag of -500 gives 40, the least width reached.
  for (const TCase& C : {TCase{60, 150}, TCase{-30, 105}, TCase{-500, 40}}) {
    // The width is reset each round, because the previous drop stored its own width.
    View->OptionsView()->SetCardWidth(120);
    Relayout();
    const TPoint From = SeparatorCenter(1);
    const TPoint A = Screen(From), B = Screen(TPoint{From.X + C.DX, From.Y});
    Display.MouseMove(A.X, A.Y);
    Display.MouseDown(A.X, A.Y);
    Pump();
    auto* Sizing = dynamic_cast<TvlGridCardSizingObject*>(Site()->DragAndDropObject());
    ASSERT_NE(Sizing, nullptr) << C.DX;
    Display.MouseMove(B.X, B.Y);
    Pump();
    EXPECT_EQ(Sizing->GetCurrentWidth(), C.Width) << C.DX;
    Display.MouseUp(B.X, B.Y);
    Pump();
    // The wait keeps the next round's press from counting as a double click.
    Wait(1000);
    EXPECT_EQ(View->OptionsView()->CardWidth(), C.Width) << C.DX;
  }
}

TEST_F(CardSizingTest, TheMarksAreInvertedSoDrawingThemTwiceLeavesTheScreen) {
  const std::vector<uint32_t> Before = SitePixels();
  const TPoint From = SeparatorCenter(0);
  const TPoint A = Screen(From), B = Screen(TPoint{From.X + 40, From.Y});
  Display.MouseMove(A.X, A.Y);
  Display.MouseDown(A.X, A.Y);
  Pump();
  Display.MouseMove(B.X, B.Y);
  Pump();
  auto* Sizing = dynamic_cast<TvlGridCardSizingObject*>(Site()->DragAndDropObject());
  ASSERT_NE(Sizing, nullptr);
  ASSERT_FALSE(Sizing->Separators().empty());
  // One mark per card column for the width being dragged, as wide as the separators.
  EXPECT_EQ(Sizing->Separators().front().Width(), 2);
  EXPECT_EQ(Sizing->Separators().front().Left, Info()->ClientBounds().Left + 7 + 160 + 7);
  Display.Compose();
  const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
  auto Pixel = [&](const TPoint& P) {
    return Display.Pixels()[size_t(Origin.Y + P.Y) * Display.Width() + size_t(Origin.X + P.X)];
  };
  // The pixel at the middle of the mark differs from the site before the drag. Drawn once more it
  // returns to its old value, and a third drawing brings the mark back: each drawing inverts the
  // pixels.
  const TPoint OnMark = Center(Sizing->Separators().front());
  const uint32_t Marked = Pixel(OnMark);
  EXPECT_NE(Marked, Before[size_t(OnMark.Y) * Site()->Width() + size_t(OnMark.X)]);
  Sizing->SetDirty(true);  // drawn again: erased
  Display.Compose();
  EXPECT_EQ(Pixel(OnMark), Before[size_t(OnMark.Y) * Site()->Width() + size_t(OnMark.X)]);
  Sizing->SetDirty(false);
  Display.Compose();
  EXPECT_EQ(Pixel(OnMark), Marked);
  Display.MouseUp(B.X, B.Y);
  Pump();
}

// --- The customization form's rows ----------------------------------------------------------------

TEST_F(CardMovingTest, TheCustomizationFormListsTheHiddenRowsAndGivesThemBack) {
  // Two rows are hidden, so the form's list holds Kart and T1.
  Kart->SetVisible(false);
  T1->SetVisible(false);
  View->Controller()->SetCustomization(true);
  Pump();
  auto* Form = dynamic_cast<TvlGridCardViewCustomizationForm*>(View->Controller()->CustomizationForm());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(UTF16ToUTF8(Form->GetHiddenItemsPageCaption()), "Rows");
  auto* List = dynamic_cast<TvlGridCardRowsListBox*>(Form->ItemsListBox());
  ASSERT_NE(List, nullptr);
  ASSERT_EQ(List->Items()->Count(), 2);
  EXPECT_EQ(UTF16ToUTF8(List->Items()->Strings(0)), "Kart");
  EXPECT_EQ(UTF16ToUTF8(List->Items()->Strings(1)), "T1");
  // The entry dragged back onto the lower half of Kontör.
  TvlCustomGridItemsInnerListBox* Inner = List->ItemsInnerListBox();
  // Entry 1 is T1, as the list strings show.
  const TRect Entry = Inner->ItemRect(1);
  const TPoint From = Inner->ClientToScreen(Center(Entry));
  const TRect Target = RowInfo(Kontor)->ContentBounds();
  // The lower half of Kontör, which gives T1 a line of its own right after Kontör.
  const TPoint To = Screen(TPoint{Target.Left + 40, Target.Bottom - 2});
  Display.MouseMove(From.X, From.Y);
  Display.MouseDown(From.X, From.Y);
  Pump();
  for (int Step = 1; Step <= 6; ++Step) {
    Display.MouseMove(From.X + (To.X - From.X) * Step / 6, From.Y + (To.Y - From.Y) * Step / 6);
    Pump();
  }
  Display.MouseUp(To.X, To.Y);
  Pump();
  EXPECT_TRUE(T1->Visible());
  // rfind from position 0 only tests that the layers begin with this text.
  EXPECT_EQ(Layers().rfind("[Kontör] [T1] [Seri No]", 0), 0u) << Layers();
  EXPECT_EQ(Moved, std::vector<TvlGridCardViewRow*>{T1});
  // Only Kart is still hidden, so the list keeps one entry.
  ASSERT_EQ(List->Items()->Count(), 1);
  View->Controller()->SetCustomization(false);
  Pump();
}

}  // namespace
