// Where the cards go and how they look: the card width (fixed, automatic,
// never below 40), the card height, cards down columns and along lines with
// the cards that count as visible, the separators and their hit strips, the
// rows' cells inside a card, and reference pictures of whole views.
#include <gtest/gtest.h>

#include "tests/lib/grid/card/CardPaintFixture.h"

namespace {

using cardpainttest::CardPaintTest;
using cardpainttest::CardPictureTest;

// Every test starts with the five log rows over 1000 loads, which is more cards than the view
// shows, and one layout.
class CardArrangementTest : public CardPaintTest {
 protected:
  void SetUp() override {
    CardPaintTest::SetUp();
    AddLogRows();
    LoadLog(1000);
    Relayout();
  }
};

TEST_F(CardArrangementTest, AutoWidthFillsTheContentWithWholeColumns) {
  struct TCase {
    Integer Content, CardWidth, Expected;
  };
  View->OptionsView()->SetCardIndent(7);
  View->OptionsView()->SetSeparatorWidth(2);
  View->OptionsView()->SetCardAutoWidth(true);
  // Frame is the grid width minus its client area plus two card indents of 7, so a grid of Content
  // + Frame leaves exactly Content pixels for the cards.
  const Integer Frame = Grid->Width() - Site()->ClientWidth() + 14;
  // (content + 16) div (card width + 16) columns, each (content + 16) div n - 16 wide, at least 40.
  for (const TCase& C : {TCase{1000, 200, 238}, TCase{1000, 1000, 1000}, TCase{600, 200, 292}, TCase{20, 200, 40},
                         TCase{1000, 40, 40}}) {
    Grid->SetBounds(0, 0, C.Content + Frame, 400);
    View->OptionsView()->SetCardWidth(C.CardWidth);
    Relayout();
    ASSERT_EQ(Cards()->ContentBounds().Width(), C.Content);
    EXPECT_EQ(Cards()->CardWidth(), C.Expected) << "content " << C.Content << ", card width " << C.CardWidth;
  }
}

TEST_F(CardArrangementTest, ThousandPixelsOfContentHoldFourCardsOf238) {
  View->OptionsView()->SetCardIndent(7);
  View->OptionsView()->SetSeparatorWidth(2);
  View->OptionsView()->SetCardWidth(200);
  View->OptionsView()->SetCardAutoWidth(true);
  // The 14 added to the frame is the two indents, which leaves 1000 pixels of content.
  Grid->SetBounds(0, 0, 1014 + Grid->Width() - Site()->ClientWidth(), 400);
  Relayout();
  ASSERT_EQ(Cards()->ContentBounds().Width(), 1000);
  EXPECT_EQ(Cards()->CardWidth(), 238);
  EXPECT_EQ(Cards()->ColumnSpacing(), 16);
  // Four columns of 238 and three gaps of 16 fill 1000 pixels exactly.
  EXPECT_EQ(Cards()->Columns()->VisibleCount(), 4);
}

TEST_F(CardArrangementTest, CardsWithoutVisibleRowsAre30PixelsHigh) {
  // Every row is hidden, so the card has nothing to measure and keeps its 30-pixel floor.
  for (Integer I = 0; I < View->RowCount(); ++I) View->Rows(I)->SetVisible(false);
  Relayout();
  EXPECT_EQ(Cards()->CardHeight(), 30);
  ASSERT_GT(Cards()->Count(), 0);
  EXPECT_EQ(Card(0)->Bounds.Height(), 30);
}

TEST_F(CardArrangementTest, TheCardHeightIsTheRowsDefaultHeightsAndTheBorders) {
  View->OptionsView()->SetCardBorderWidth(3);
  Relayout();
  Integer Sum = 0;
  for (Integer H : Cards()->CardRowHeights) Sum += H;
  ASSERT_EQ(Integer(Cards()->CardRowHeights.size()), View->VisibleRowCount());
  // The border of 3 counts twice, at the top and at the bottom: 6.
  EXPECT_EQ(Cards()->CardHeight(), 6 + Sum);
  EXPECT_EQ(Card(0)->Bounds.Height(), Cards()->CardHeight());
}

TEST_F(CardArrangementTest, CardsRunDownColumnsThenIntoTheNext) {
  const Integer Spacing = Cards()->LineSpacing();
  ASSERT_GE(Cards()->Count(), 4);
  const TRect& A = Card(0)->Bounds;
  const TRect& B = Card(1)->Bounds;
  EXPECT_EQ(B.Left, A.Left);
  EXPECT_EQ(B.Top, A.Bottom + Spacing);
  // The first card of the second column starts at the content's top again.
  TvlGridCardViewColumn* Second = Cards()->Columns()->Items(1);
  ASSERT_GT(Second->RowCount(), 0);
  EXPECT_EQ(Second->Rows(0)->Bounds.Top, Cards()->ContentBounds().Top);
  EXPECT_EQ(Second->Rows(0)->Bounds.Left, A.Right + Cards()->ColumnSpacing());
  EXPECT_EQ(Second->Rows(0)->Col(), 1);
  EXPECT_EQ(Second->Rows(0)->Row(), 0);
}

TEST_F(CardArrangementTest, TheFirstColumnCountsAsVisibleEvenWhenWiderThanTheView) {
  // A card of 900 is wider than the 600-pixel grid, yet the first column still counts.
  View->OptionsView()->SetCardWidth(900);
  Relayout();
  ASSERT_GT(Cards()->Columns()->Count(), 0);
  const Integer InFirstColumn = Cards()->Columns()->Items(0)->RowCount();
  EXPECT_GT(InFirstColumn, 0);
  EXPECT_EQ(Cards()->VisibleCount(), InFirstColumn);
  EXPECT_EQ(Cards()->Columns()->VisibleCount(), 1);
}

TEST_F(CardArrangementTest, AlongLinesOnlyWholeLinesCountButTheFirstAlways) {
  // Along lines, each column holds one card of every line, so the column count is the number of
  // cards per line.
  View->SetLayoutDirection(ldVertical);
  Relayout();
  TvlGridCardViewColumns* Cols = Cards()->Columns();
  ASSERT_GT(Cols->Count(), 1);
  const Integer PerLine = Cols->Count();
  EXPECT_EQ(Cards()->VisibleCount() % PerLine, 0) << "only whole lines count";
  // The last, partly shown line counts only in PartVisibleCount.
  EXPECT_LT(Cards()->VisibleCount(), Cards()->PartVisibleCount());
  // A view lower than one card: the first line still counts.
  Grid->SetBounds(0, 0, 600, 40);
  Relayout();
  EXPECT_EQ(Cards()->VisibleCount(), PerLine);
}

TEST_F(CardArrangementTest, SeparatorsAreHitOnlyWithCardSizingAndInsideTheClient) {
  View->OptionsView()->SetSeparatorWidth(2);
  Relayout();
  TvlGridCardViewSeparatorsViewInfo* S = Info()->SeparatorsViewInfo();
  ASSERT_GT(S->Count(), 0);
  // The hit point is taken once; the sizing option is toggled between tests without a relayout.
  const TPoint OnBar = Center(S->Items(0));
  View->OptionsCustomize()->SetCardSizing(false);
  EXPECT_EQ(S->GetHitTest(OnBar), nullptr);
  View->OptionsCustomize()->SetCardSizing(true);
  TvlCustomGridHitTest* H = S->GetHitTest(OnBar);
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->HitTestCode(), 157);
  EXPECT_EQ(static_cast<TvlGridCardViewSeparatorHitTest*>(H)->Index, 0);
  // Three pixels either side of the bar still hit it; four do not.
  EXPECT_NE(S->GetHitTest(TPoint{S->Items(0).Left - 3, OnBar.Y}), nullptr);
  EXPECT_EQ(S->GetHitTest(TPoint{S->Items(0).Left - 4, OnBar.Y}), nullptr);
  // A point below the client area misses even though it lies in the bar's column.
  EXPECT_EQ(S->GetHitTest(TPoint{OnBar.X, Info()->ClientBounds().Bottom + 5}), nullptr);
}

TEST_F(CardArrangementTest, AlongLinesTheBarsAreHorizontalAndTheHitStripsVertical) {
  View->SetLayoutDirection(ldVertical);
  View->OptionsCustomize()->SetCardSizing(true);
  Relayout();
  TvlGridCardViewSeparatorsViewInfo* S = Info()->SeparatorsViewInfo();
  ASSERT_GT(S->Count(), 0);
  EXPECT_GT(S->Items(0).Width(), S->Items(0).Height());
  ASSERT_EQ(S->GetHitRectCount(), Cards()->Columns()->Count());
  const TRect Strip = S->GetHitRect(0);
  // The strip is centred in the gap. For a spacing of 16 it starts (16 - 7) / 2 = 4 pixels after
  // the card.
  EXPECT_EQ(Strip.Width(), 7);
  // In the middle of the gap after the first column of cards.
  const Integer Right = Card(0)->Bounds.Right;
  EXPECT_EQ(Strip.Left, Right + (Cards()->ColumnSpacing() - 7) / 2);
  EXPECT_NE(S->GetHitTest(TPoint{Strip.Left + 3, Card(0)->Bounds.Top + 5}), nullptr);
}

TEST_F(CardArrangementTest, ARowsCellsShareItsWidth) {
  struct TCase {
    Boolean ShowCaption, ShowData;
  };
  for (const TCase& C : {TCase{true, true}, TCase{false, true}, TCase{true, false}}) {
    // Data is switched on first, so each case sets caption and data starting from a row whose data
    // is shown.
    SeriNo->Options()->SetShowData(true);
    SeriNo->Options()->SetShowCaption(C.ShowCaption);
    SeriNo->Options()->SetShowData(C.ShowData);
    Relayout();
    // Row view infos are indexed by visible index, not by the row's index.
    TvlGridCardRowViewInfo* Row = Card(0)->RowViewInfos(SeriNo->VisibleIndex());
    const Integer Content = Row->ContentBounds().Width();
    if (!C.ShowCaption) EXPECT_EQ(Row->DataViewInfo()->Bounds.Width(), Content);
    if (!C.ShowData) EXPECT_EQ(Row->CaptionViewInfo()->Bounds.Width(), Content);
    if (C.ShowCaption && C.ShowData)
      EXPECT_EQ(Row->CaptionViewInfo()->Bounds.Width() + Row->DataViewInfo()->Bounds.Width(), Content);
  }
}

TEST_F(CardArrangementTest, AnEmptyValueUnderAHiddenCaptionShowsTheCaption) {
  // Clears record 0's FaturaNo; the row's index is its controller column.
  View->DataController()->SetValue(0, FaturaNo->Index(), Variant());
  FaturaNo->Options()->SetShowCaption(false);
  Relayout();
  TvlGridCardRowViewInfo* Row = Card(0)->RowViewInfos(FaturaNo->VisibleIndex());
  EXPECT_EQ(UTF16ToUTF8(VarToStr(Row->DataViewInfo()->DisplayValue())), "<Fatura>");
  // Another card with a value shows it.
  EXPECT_EQ(UTF16ToUTF8(VarToStr(Card(1)->RowViewInfos(FaturaNo->VisibleIndex())->DataViewInfo()->DisplayValue())),
            "F1");
}

TEST_F(CardArrangementTest, TwoLinesDoubleTheCaptionHeight) {
  const Integer One = Card(0)->RowViewInfos(SeriNo->VisibleIndex())->CaptionViewInfo()->CalculateCaptionHeight();
  SeriNo->Position()->SetLineCount(2);
  Relayout();
  EXPECT_EQ(Card(0)->RowViewInfos(SeriNo->VisibleIndex())->CaptionViewInfo()->CalculateCaptionHeight(), 2 * One);
}

TEST_F(CardArrangementTest, ACaptionWidthOfZeroLinesUpTheFirstRowsOfAllLayers) {
  View->OptionsCustomize()->SetLayeredRows(true);
  // Two lines: [Kontör Seri No] [Fatura T1] [Kart]
  SeriNo->Position()->SetBeginsLayer(false);
  T1->Position()->SetBeginsLayer(false);
  Relayout();
  TvlGridCardViewInfo* C = Card(0);
  ASSERT_FALSE(C->Layout()->Simple());
  // Kontör and Fatura are the first rows of their layers.
  const Integer A = C->RowViewInfos(Kontor->VisibleIndex())->DataViewInfo()->Bounds.Left;
  const Integer B = C->RowViewInfos(FaturaNo->VisibleIndex())->DataViewInfo()->Bounds.Left;
  EXPECT_EQ(A, B);
}

TEST_F(CardArrangementTest, AMiddleCategoryRowIsTallerByItsSeparatorAndTheFirstIsNot) {
  TvlGridCardViewRow* Category = View->CreateRow();
  Category->SetKind(rkCategory);
  Category->SetCaption(u"Sayaç");
  // Placed after Seri No; inserting First at 0 below pushes it to index 3, between the data rows.
  Category->SetIndex(2);
  TvlGridCardViewRow* First = View->CreateRow();
  First->SetKind(rkCategory);
  First->SetCaption(u"Yük");
  First->SetIndex(0);
  View->OptionsView()->SetCategorySeparatorWidth(4);
  Relayout();
  TvlGridCardRowViewInfo* Middle = Card(0)->RowViewInfos(Category->VisibleIndex());
  TvlGridCardRowViewInfo* Top = Card(0)->RowViewInfos(First->VisibleIndex());
  // The separator width of 4 goes into the middle category's height and top border; the category
  // at the top of the card gets neither.
  EXPECT_EQ(Middle->RowHeight(), Top->RowHeight() + 4);
  EXPECT_TRUE(Middle->Borders().Contains(bTop));
  EXPECT_FALSE(Top->Borders().Contains(bTop));
  // The band answers as a row cell that drags the row.
  TvlCustomGridHitTest* H = Middle->GetHitTest(TPoint{Middle->Bounds.Left + 20, Middle->Bounds.Top + 1});
  ASSERT_NE(H, nullptr);
  EXPECT_EQ(H->HitTestCode(), 107);
}

TEST_F(CardArrangementTest, AFilterButtonShownWhenSelectedKeepsTheCaptionsTextWidth) {
  View->OptionsCustomize()->SetRowFiltering(true);
  View->OptionsView()->SetShowRowFilterButtons(sfbWhenSelected);
  Relayout();
  TvlGridCardRowCaptionViewInfo* Caption = Card(0)->RowViewInfos(SeriNo->VisibleIndex())->CaptionViewInfo();
  ASSERT_NE(Caption->FilterButtonViewInfo(), nullptr);
  const Integer Width = Caption->TextAreaBounds().Width();
  EXPECT_FALSE(Caption->FilterButtonViewInfo()->Visible());
  // The state is set on the caption view info directly, without a relayout.
  Caption->SetState(gcsSelected);
  EXPECT_TRUE(Caption->FilterButtonViewInfo()->Visible());
  EXPECT_EQ(Caption->TextAreaBounds().Width(), Width);
  View->OptionsView()->SetShowRowFilterButtons(sfbAlways);
  Relayout();
  Caption = Card(0)->RowViewInfos(SeriNo->VisibleIndex())->CaptionViewInfo();
  // Always shown, the button takes its room beside the text: the caption widens.
  EXPECT_TRUE(Caption->FilterButtonViewInfo()->Visible());
  EXPECT_EQ(Caption->TextAreaBounds().Width(), Width);
  // The button starts at least 2 pixels right of the text area.
  EXPECT_GE(Caption->FilterButtonViewInfo()->Bounds.Left, Caption->TextAreaBounds().Right + 2);
}

// --- Pictures -------------------------------------------------------------------------------------

class CardPicturesTest : public CardPictureTest {
 protected:
  void SetUp() override {
    CardPictureTest::SetUp();
    // When the base setup skipped the test, no rows or data are made.
    if (!Font) return;
    AddLogRows();
    LoadLog(40);
    // 330 pixels high, so the 40 cards of the log fill several columns but not all of them.
    Grid->SetBounds(0, 0, 600, 330);
    View->OptionsView()->SetSeparatorWidth(2);
    Relayout();
  }
};

TEST_F(CardPicturesTest, CardsDownColumnsWithASelectedCard) {
  // The focused record and item together give the selected card and cell in the picture.
  View->Controller()->SetFocusedRecordIndex(4);
  View->Controller()->SetFocusedItem(SeriNo);
  Relayout();
  ExpectSite("cards-horizontal");
}

TEST_F(CardPicturesTest, CardsAlongLines) {
  View->SetLayoutDirection(ldVertical);
  View->OptionsView()->SetCardWidth(170);
  Relayout();
  ExpectSite("cards-vertical");
}

// Categories expanded and collapsed (with their expand buttons and indents),
// cards too low for their rows (scroll buttons), filter buttons always shown,
// the cards' expand buttons on a caption row, and a focused card.
TEST_F(CardPicturesTest, CategoriesScrollButtonsFilterAndExpandButtons) {
  TvlGridCardViewRow* Caption = View->CreateRow();
  Caption->SetKind(rkCaption);
  Caption->SetCaption(u"Yükleme");
  Caption->SetIndex(0);
  TvlGridCardViewRow* Meter = View->CreateRow();
  Meter->SetKind(rkCategory);
  Meter->SetCaption(u"Sayaç");
  // Inserted at 2 after the caption row took index 0, so it falls between Kontör and Seri No.
  Meter->SetIndex(2);  // Seri No, Fatura, T1 and Kart belong to it
  // Each row on a line of its own, so with the 150-pixel grid below the cards are too low for
  // their rows.
  for (Integer I = 0; I < View->RowCount(); ++I) View->Rows(I)->Position()->SetBeginsLayer(true);
  View->OptionsCustomize()->SetRowExpanding(true);
  View->OptionsCustomize()->SetCardExpanding(true);
  View->OptionsCustomize()->SetRowFiltering(true);
  Meter->SetExpanded(true);
  View->OptionsView()->SetShowRowFilterButtons(sfbAlways);
  View->OptionsView()->SetCategorySeparatorWidth(2);
  View->OptionsView()->SetCardBorderWidth(2);
  View->OptionsView()->SetCardWidth(190);
  Grid->SetBounds(0, 0, 600, 150);
  Relayout();
  // The second card collapsed; below, the category collapsed in every card.
  View->ViewData()->GetRecordByIndex(1)->SetExpanded(false);
  View->Controller()->SetFocusedRecordIndex(2);
  View->Controller()->SetFocusedItem(Kontor);
  Relayout();
  std::vector<uint32_t> Pixels;
  int W = 0, H = 0;
  // Two site pictures of the same width stacked into one reference: category expanded above,
  // collapsed below.
  AppendSitePixels(Pixels, W, H);
  Meter->SetExpanded(false);
  Relayout();
  AppendSitePixels(Pixels, W, H);
  testing_support::ExpectMatchesReference(Pixels.data(), W, H, ReferencePath("cards-categories-buttons"),
                                          "cards-categories-buttons");
}

// The marks of a separator dragged 40 pixels right: one per column of the new width.
TEST_F(CardPicturesTest, SizingMarks) {
  View->OptionsCustomize()->SetCardSizing(true);
  Relayout();
  const TPoint From = Center(Info()->SeparatorsViewInfo()->Items(0));
  // The injected mouse takes screen points, so both the separator centre and the point 40 pixels
  // to its right are converted.
  const TPoint A = Screen(From), B = Screen(TPoint{From.X + 40, From.Y});
  Display.MouseMove(A.X, A.Y);
  Display.MouseDown(A.X, A.Y);
  // The press is handled before the move, so the move drags the separator.
  Pump();
  Display.MouseMove(B.X, B.Y);
  Pump();
  // Composed and read with no invalidate in between, so the picture is the screen as the drag left
  // it.
  Display.Compose();
  std::vector<uint32_t> Pixels;
  const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
  for (int y = 0; y < Site()->Height(); ++y)
    for (int x = 0; x < Site()->Width(); ++x)
      Pixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
  testing_support::ExpectMatchesReference(Pixels.data(), Site()->Width(), Site()->Height(),
                                          ReferencePath("cards-sizing-marks"), "cards-sizing-marks");
  // The button is released only after the comparison, so the drag and its marks last through the
  // capture.
  Display.MouseUp(B.X, B.Y);
  Pump();
}

}  // namespace
