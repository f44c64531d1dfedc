// The card view, its cards and rows: registration, option clamps and what a
// change clears, the card's expansion, category rows across cards, the
// rules of a row in a card, the styles' fallbacks, the stored layout and
// the row events.
#include <gtest/gtest.h>

#include <functional>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/grid/table/vlGridOperationHelpers.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/grid/card/CardViewFixture.h"

namespace {

using gridcardtest::CardViewTest;

// A fresh view is found in the registered views under the "Cards" description, and it starts with
// horizontal layout direction and horizontal row layout.
TEST_F(CardViewTest, RegisteredAsCards) {
  EXPECT_EQ(vlGridRegisteredViews()->FindByDescription(u"Cards"), ClassOf<TvlGridCardView>());
  EXPECT_EQ(View->LayoutDirection(), ldHorizontal);
  EXPECT_EQ(View->RowLayout(), rlHorizontal);
  EXPECT_EQ(View->GetLayoutCustomizationFormCaption(), u"Rows customization");
}

// Each case writes Value and expects Stored back. CardWidth has a floor of 40 (10 gives 40, while
// 41 stays 41), CardBorderWidth has a floor of 1 (0 and -9 both give 1), and the indents, caption
// width and separator widths have a floor of 0.
TEST_F(CardViewTest, OptionsAreClampedToTheirLimits) {
  TvlGridCardViewOptionsView* O = View->OptionsView();
  // Pairing a setter lambda with a getter lambda lets one loop drive options whose accessors have
  // different names; Name only labels a failing case.
  struct TCase {
    const char* Name;
    std::function<void(Integer)> Set;
    std::function<Integer()> Get;
    Integer Value, Stored;
  };
  const TCase Cases[] = {
      {"CardWidth", [O](Integer V) { O->SetCardWidth(V); }, [O] { return O->CardWidth(); }, 10, 40},
      {"CardWidth", [O](Integer V) { O->SetCardWidth(V); }, [O] { return O->CardWidth(); }, 41, 41},
      {"CardBorderWidth", [O](Integer V) { O->SetCardBorderWidth(V); }, [O] { return O->CardBorderWidth(); }, 0, 1},
      {"CardBorderWidth", [O](Integer V) { O->SetCardBorderWidth(V); }, [O] { return O->CardBorderWidth(); }, -9,
       1},
      {"CardIndent", [O](Integer V) { O->SetCardIndent(V); }, [O] { return O->CardIndent(); }, -5, 0},
      {"CaptionWidth", [O](Integer V) { O->SetCaptionWidth(V); }, [O] { return O->CaptionWidth(); }, -1, 0},
      {"CategoryIndent", [O](Integer V) { O->SetCategoryIndent(V); }, [O] { return O->CategoryIndent(); }, -1, 0},
      {"CategorySeparatorWidth", [O](Integer V) { O->SetCategorySeparatorWidth(V); },
       [O] { return O->CategorySeparatorWidth(); }, -1, 0},
      {"LayerSeparatorWidth", [O](Integer V) { O->SetLayerSeparatorWidth(V); },
       [O] { return O->LayerSeparatorWidth(); }, -1, 0},
      {"SeparatorWidth", [O](Integer V) { O->SetSeparatorWidth(V); }, [O] { return O->SeparatorWidth(); }, -1, 0},
  };
  // Cases run in order on one options object, but each sets its value before reading it, so no
  // case's result depends on an earlier one.
  for (const TCase& C : Cases) {
    C.Set(C.Value);
    EXPECT_EQ(C.Get(), C.Stored) << C.Name << " := " << C.Value;
  }
  // A row's position has its own floors: a line count of 0 reads back as 1, and a negative width
  // reads back as 0.
  AddRows(1);
  View->Rows(0)->Position()->SetLineCount(0);
  EXPECT_EQ(View->Rows(0)->Position()->LineCount(), 1);
  View->Rows(0)->Position()->SetWidth(-1);
  EXPECT_EQ(View->Rows(0)->Position()->Width(), 0);
}

// Pins the values a new view starts with, across the view, behavior, customize, selection and
// filtering option groups.
TEST_F(CardViewTest, DefaultsOfTheOptions) {
  TvlGridCardViewOptionsView* O = View->OptionsView();
  EXPECT_EQ(O->CaptionSeparator(), u':');
  EXPECT_EQ(O->CardWidth(), 200);
  EXPECT_EQ(O->CardBorderWidth(), 3);
  EXPECT_EQ(O->CardIndent(), 7);
  EXPECT_EQ(O->CategoryIndent(), 17);
  EXPECT_EQ(O->CardExpandButtonAlignment(), cebaRight);
  EXPECT_TRUE(O->EmptyRows());
  EXPECT_TRUE(View->OptionsBehavior()->FocusCellOnCycle());
  EXPECT_TRUE(View->OptionsBehavior()->ExpandRowOnDblClick());
  EXPECT_FALSE(View->OptionsCustomize()->RowMoving());
  EXPECT_TRUE(View->OptionsCustomize()->CardSizing());
  EXPECT_TRUE(View->OptionsSelection()->CardBorderSelection());
  EXPECT_EQ(View->Filtering()->RowMRUItemsListCount(), 5);
}

// While no color has been set, SeparatorColor answers the look-and-feel painter's default
// separator color; once a color is set, that color is returned instead.
TEST_F(CardViewTest, SeparatorColorAtDefaultReadsThePainters) {
  TvlGridCardViewOptionsView* O = View->OptionsView();
  EXPECT_EQ(O->SeparatorColor(), View->LookAndFeelPainter()->DefaultSeparatorColor());
  O->SetSeparatorColor(clRed);
  EXPECT_EQ(O->SeparatorColor(), clRed);
}

// Each change starts from the same state: empty rows on, card expanding off and the second row
// focused. Either change must leave the controller with no focused item.
TEST_F(CardViewTest, EmptyRowsOffAndCardExpandingOnClearTheFocusedRow) {
  const std::function<void(TvlGridCardView*)> Changes[] = {
      [](TvlGridCardView* V) { V->OptionsView()->SetEmptyRows(false); },
      [](TvlGridCardView* V) { V->OptionsCustomize()->SetCardExpanding(true); },
  };
  AddRows(2);
  for (const auto& Change : Changes) {
    // Both options are reset on every pass, so the second change starts with empty rows back on
    // after the first pass turned them off.
    View->OptionsView()->SetEmptyRows(true);
    View->OptionsCustomize()->SetCardExpanding(false);
    View->Controller()->SetFocusedItem(View->Rows(1));
    // ASSERT stops the pass if the focus did not take, so a nullptr afterwards can only come from
    // the change.
    ASSERT_EQ(View->Controller()->FocusedItem(), View->Rows(1));
    Change(View);
    EXPECT_EQ(View->Controller()->FocusedItem(), nullptr);
  }
}

// While card expanding is off, every card reports expanded whatever it stored. The stored flag
// only shows through while expanding is on.
TEST_F(CardViewTest, ACardReportsExpandedWhileCardExpandingIsOff) {
  AddRows(1);
  // Two records give two cards; only card 0 is collapsed, and card 1 keeps its own state.
  View->DataController()->SetRecordCount(2);
  TvlGridCard* Card = View->CardViewData()->Cards(0);
  EXPECT_TRUE(Card->Expanded());
  View->OptionsCustomize()->SetCardExpanding(true);
  Card->SetExpanded(false);
  EXPECT_FALSE(Card->Expanded());
  EXPECT_TRUE(View->CardViewData()->Cards(1)->Expanded());
  // With expanding off again, Expanded reads true while StoredExpanded still reads false, so the
  // collapse was kept, not lost.
  View->OptionsCustomize()->SetCardExpanding(false);
  EXPECT_TRUE(Card->Expanded()) << "not expandable: expanded whatever it stored";
  EXPECT_FALSE(Card->StoredExpanded());
}

// Rows a (caption), b (category) with c and d, e (category without items)... as the cases need.
class CardRowsTest : public CardViewTest {
 protected:
  // Every test in this group starts with five rows captioned a to e and two records, which gives
  // two cards.
  void SetUp() override {
    CardViewTest::SetUp();
    AddRows(5);
    View->DataController()->SetRecordCount(2);
  }
  // Joins the captions of the card's visible rows in order. With one-letter captions this gives,
  // for example, "abcde" when all rows show and "ab" when b is a collapsed category.
  std::string VisibleIn(Integer ACard) {
    std::vector<TvlGridCardViewRow*> Rows;
    View->CardViewData()->Cards(ACard)->GetVisibleRows(Rows);
    std::string S;
    for (TvlGridCardViewRow* R : Rows) S += UTF16ToUTF8(R->Caption());
    return S;
  }
};

// Each item belongs to the nearest category row above it. With b a category, c, d and e belong to
// b (three items); making d a category too leaves b only c and gives e to d.
TEST_F(CardRowsTest, CategoryLinksFollowTheItemOrder) {
  Row('b')->SetKind(rkCategory);
  EXPECT_EQ(Row('a')->CategoryRow(), nullptr);
  EXPECT_EQ(Row('b')->CategoryRow(), nullptr);
  EXPECT_EQ(Row('c')->CategoryRow(), Row('b'));
  EXPECT_EQ(Row('e')->CategoryRow(), Row('b'));
  EXPECT_EQ(Row('b')->CategoryItemCount(), 3);
  Row('d')->SetKind(rkCategory);
  EXPECT_EQ(Row('b')->CategoryItemCount(), 1);
  EXPECT_EQ(Row('e')->CategoryRow(), Row('d'));
  // Writing CategoryRow moves the row to the category's end; nil moves it before the first category.
  Row('a')->SetCategoryRow(Row('d'));
  EXPECT_EQ(Row('a')->CategoryRow(), Row('d'));
  // a lands after e, d's last item, which makes it the view's last row.
  EXPECT_EQ(View->Rows(View->RowCount() - 1), Row('a'));
  Row('a')->SetCategoryRow(nullptr);
  EXPECT_EQ(Row('a')->CategoryRow(), nullptr);
  // After the move the order was b c d e a, so "before the first category" puts a back at index 0.
  EXPECT_EQ(Row('a')->Index(), 0);
}

// Expansion belongs to the category row, not to a card, so collapsing b hides c, d and e in both
// cards, and c's ActuallyVisible turns false.
TEST_F(CardRowsTest, CollapsingACategoryHidesItsItemsInEveryCard) {
  Row('b')->SetKind(rkCategory);
  // b is expanded explicitly so that the first visible set is known.
  Row('b')->SetExpanded(true);
  EXPECT_EQ(VisibleIn(0), "abcde");
  Row('b')->SetExpanded(false);
  EXPECT_EQ(VisibleIn(0), "ab");
  EXPECT_EQ(VisibleIn(1), "ab");
  EXPECT_FALSE(Row('c')->ActuallyVisible());
  Row('b')->SetExpanded(true);
  EXPECT_EQ(VisibleIn(1), "abcde");
}

// e is the last row, so as a category it has no items; the expand request is dropped and is not
// even stored.
TEST_F(CardRowsTest, ACategoryWithoutItemsNeverReportsExpanded) {
  Row('e')->SetKind(rkCategory);
  Row('e')->SetExpanded(true);
  EXPECT_FALSE(Row('e')->Expanded());
  EXPECT_FALSE(Row('e')->StoredExpanded());
}

// Both records get each row's index as its value, except row c. Record 0 gets a non-empty string
// for c, and record 1 ends with Null for c. With EmptyRows on, the null row still shows; once
// EmptyRows is off, c is missing only from card 1.
TEST_F(CardRowsTest, ARowWhoseValueIsNullIsMissingOnlyFromItsCardWithEmptyRowsOff) {
  View->DataController()->SetValue(0, Row('c')->Index(), Variant(String(u"dolu")));
  View->DataController()->SetValue(1, Row('c')->Index(), Variant(String(u"")));
  for (Integer I = 0; I < 5; ++I)
    if (I != Row('c')->Index()) View->DataController()->SetValue(0, I, Variant(I)), View->DataController()->SetValue(1, I, Variant(I));
  // Null overwrites the empty string written above, so the value the check runs on is Null.
  View->DataController()->SetValue(1, Row('c')->Index(), Null());
  EXPECT_EQ(VisibleIn(1), "abcde");
  View->OptionsView()->SetEmptyRows(false);
  EXPECT_EQ(VisibleIn(0), "abcde");
  EXPECT_EQ(VisibleIn(1), "abde");
}

// With card expanding on, a collapsed card keeps only its caption-kind rows while the other card
// still shows all five. Only the caption row carries the card's expand button.
TEST_F(CardRowsTest, ACollapsedCardShowsOnlyItsCaptionRows) {
  Row('a')->SetKind(rkCaption);
  View->OptionsCustomize()->SetCardExpanding(true);
  View->CardViewData()->Cards(0)->SetExpanded(false);
  EXPECT_EQ(VisibleIn(0), "a");
  EXPECT_EQ(VisibleIn(1), "abcde");
  EXPECT_TRUE(Row('a')->HasCardExpandButton());
  EXPECT_FALSE(Row('b')->HasCardExpandButton());
}

// Cell select is turned on so that a row can take the focus. Making the focused row a caption row
// then drops the focus, and a caption row refuses focus afterwards.
TEST_F(CardRowsTest, ACaptionRowCannotKeepTheFocus) {
  View->OptionsSelection()->SetCellSelect(true);
  View->Controller()->SetFocusedItem(Row('b'));
  ASSERT_EQ(View->Controller()->FocusedItem(), Row('b'));
  Row('b')->SetKind(rkCaption);
  EXPECT_EQ(View->Controller()->FocusedItem(), nullptr);
  EXPECT_FALSE(Row('b')->CanFocus(nullptr));
}

// Turning one of the two off while the other is already off turns the other back on. Traced:
// caption off, so data stays on; data off, so caption is forced on; caption off again, so data is
// forced on.
TEST_F(CardRowsTest, ShowDataAndShowCaptionNeverBothOff) {
  TvlGridCardViewRowOptions* O = Row('a')->Options();
  O->SetShowCaption(false);
  EXPECT_TRUE(O->ShowData());
  O->SetShowData(false);
  EXPECT_TRUE(O->ShowCaption()) << "the caption shows again";
  EXPECT_FALSE(O->ShowData());
  O->SetShowCaption(false);
  EXPECT_TRUE(O->ShowData());
  EXPECT_FALSE(O->ShowCaption());
}

// VisibleCaption appends the separator character to the caption ("a" plus ':' gives "a:"). A zero
// character adds nothing, and a row that does not show data gets no separator.
TEST_F(CardRowsTest, CaptionSeparatorFollowsTheCaptionOfRowsThatShowData) {
  EXPECT_EQ(Row('a')->VisibleCaption(), u"a:");
  View->OptionsView()->SetCaptionSeparator(Char(0));
  EXPECT_EQ(Row('a')->VisibleCaption(), u"a");
  View->OptionsView()->SetCaptionSeparator(u'=');
  EXPECT_EQ(Row('a')->VisibleCaption(), u"a=");
  Row('a')->Options()->SetShowData(false);
  EXPECT_EQ(Row('a')->VisibleCaption(), u"a");
}

// With the option on, an item's alternate caption is its category's caption, " - ", then its own
// caption. Row a, which lies outside any category, keeps its plain caption.
TEST_F(CardRowsTest, TheCategorysCaptionLeadsItsRowsAlternateCaptions) {
  Row('b')->SetKind(rkCategory);
  EXPECT_EQ(Row('c')->AlternateCaption(), u"c");
  View->OptionsView()->SetCategoryRowCaptionInRowAlternateCaption(true);
  EXPECT_EQ(Row('c')->AlternateCaption(), u"b - c");
  EXPECT_EQ(Row('a')->AlternateCaption(), u"a");
}

// The row events, each able to refuse or to report.
class TRowEvents : public TObject {
  CL_CLASS(TRowEvents, TObject)
 public:
  // Both changing handlers return Allow through their out parameter, so the test can switch
  // between refusing and accepting.
  Boolean Allow = true;
  // Each call is logged as the event word and the row caption, in call order.
  std::vector<std::string> Log;
  void Expanding(TvlGridCardView*, TvlGridCardViewRow* R, Boolean& A) {
    Log.push_back("expanding " + UTF16ToUTF8(R->Caption()));
    A = Allow;
  }
  void Collapsing(TvlGridCardView*, TvlGridCardViewRow* R, Boolean& A) {
    Log.push_back("collapsing " + UTF16ToUTF8(R->Caption()));
    A = Allow;
  }
  void Expanded(TvlGridCardView*, TvlGridCardViewRow* R) { Log.push_back("expanded " + UTF16ToUTF8(R->Caption())); }
  void Collapsed(TvlGridCardView*, TvlGridCardViewRow* R) { Log.push_back("collapsed " + UTF16ToUTF8(R->Caption())); }
};
CL_IMPLEMENT_CLASS(TRowEvents)

TEST_F(CardRowsTest, OnRowExpandingCanRefuse) {
  // The refused expand logs only "expanding b". The accepted expand logs expanding then expanded,
  // and the collapse logs collapsing then collapsed, which makes the five entries checked below.
  auto* E = New<TRowEvents>();
  View->SetOnRowExpanding(TvlGridCardRowChangingEvent(E, &TRowEvents::Expanding));
  View->SetOnRowExpanded(TvlGridCardRowEvent(E, &TRowEvents::Expanded));
  View->SetOnRowCollapsing(TvlGridCardRowChangingEvent(E, &TRowEvents::Collapsing));
  View->SetOnRowCollapsed(TvlGridCardRowEvent(E, &TRowEvents::Collapsed));
  Row('b')->SetKind(rkCategory);
  // A refused expand leaves b collapsed and fires no expanded event.
  E->Allow = false;
  Row('b')->SetExpanded(true);
  EXPECT_FALSE(Row('b')->Expanded());
  E->Allow = true;
  Row('b')->SetExpanded(true);
  Row('b')->SetExpanded(false);
  EXPECT_EQ(E->Log, (std::vector<std::string>{"expanding b", "expanding b", "expanded b", "collapsing b",
                                              "collapsed b"}));
  Free(E);
}

// With only the content bitmap set, the row caption bitmap falls back to it, as its width of 4
// shows. The layer separator style has no bitmap index and answers -1.
TEST_F(CardViewTest, RowCaptionBitmapFallsBackToContent) {
  auto* Content = New<TBitmap>();
  Content->SetSize(4, 4);
  View->BackgroundBitmaps()->SetContent(Content);
  TBitmap* RowCaption = View->BackgroundBitmaps()->GetBitmap(TvlGridCardViewBackgroundBitmaps::bbRowCaption);
  ASSERT_NE(RowCaption, nullptr);
  EXPECT_EQ(RowCaption->Width(), 4);
  EXPECT_EQ(View->Styles()->GetBackgroundBitmapIndex(vsRowCaption), 5);
  EXPECT_EQ(View->Styles()->GetBackgroundBitmapIndex(vsCaptionRow), 3);
  EXPECT_EQ(View->Styles()->GetBackgroundBitmapIndex(vsLayerSeparator), -1);
  EXPECT_NE(View->Styles()->GetBackgroundBitmap(vsRowCaption), nullptr);
  Free(Content);
}

// With no styles set, caption rows take the painter's header colors, category rows its group
// color, the layer separator its separator color and the category separator its record separator
// color.
TEST_F(CardViewTest, DefaultLooksOfTheCardStyles) {
  AddRows(1);
  View->DataController()->SetRecordCount(1);
  TvlGridCard* Card = View->CardViewData()->Cards(0);
  auto Painter = View->LookAndFeelPainter();
  TvlViewParams P;
  View->Styles()->GetCaptionRowParams(Card, View->Rows(0), P);
  EXPECT_EQ(P.Color, Painter->DefaultHeaderColor());
  EXPECT_EQ(P.TextColor, Painter->DefaultHeaderTextColor());
  View->Styles()->GetCategoryRowParams(Card, View->Rows(0), P);
  EXPECT_EQ(P.Color, Painter->DefaultGroupColor());
  View->Styles()->GetViewParams(vsLayerSeparator, nullptr, nullptr, P);
  EXPECT_EQ(P.Color, Painter->DefaultSeparatorColor());
  View->Styles()->GetViewParams(vsCategorySeparator, nullptr, nullptr, P);
  EXPECT_EQ(P.Color, Painter->DefaultRecordSeparatorColor());
  // A row's own caption row style goes before the view's default.
  auto* Style = New<TvlStyle>(static_cast<TComponent*>(Form));
  Style->SetColor(clLime);
  View->Rows(0)->Styles()->SetCaptionRow(Style);
  // The row-level call needs no row argument because the row itself is the one asked about.
  View->Rows(0)->Styles()->GetCaptionRowParams(Card, P);
  EXPECT_EQ(P.Color, clLime);
}

// --- Stored layouts ---------------------------------------------------------------------------

TEST_F(CardViewTest, StoredLayoutCarriesCardWidthAndLayerBreaks) {
  // Under vertical row layout, BeginsLayer on c splits the rows into the layers "[a b]" and "[c]".
  View->SetRowLayout(rlVertical);
  AddRows(3);
  View->Rows(1)->SetKind(rkCategory);
  View->Rows(1)->SetExpanded(true);
  View->Rows(2)->Position()->SetBeginsLayer(true);
  View->OptionsView()->SetCardWidth(260);
  ASSERT_EQ(Layers(), "[a b] [c]");
  // The stream captures card width, layer breaks and b's expansion; each is changed afterwards, so
  // the restore has to bring back all three.
  auto* Stream = New<TMemoryStream>();
  View->StoreToStream(Stream);
  // Change everything, then restore.
  View->OptionsView()->SetCardWidth(90);
  View->Rows(2)->Position()->SetBeginsLayer(false);
  View->Rows(1)->SetExpanded(false);
  ASSERT_EQ(Layers(), "[a b c]");
  // The stream is rewound first; reading from the end, where writing left it, would find nothing.
  Stream->SetPosition(0);
  View->RestoreFromStream(Stream);
  EXPECT_EQ(View->OptionsView()->CardWidth(), 260);
  EXPECT_EQ(Layers(), "[a b] [c]");
  EXPECT_TRUE(View->Rows(1)->Expanded());
  Free(Stream);
}

// Stored values that read as an integer are clamped to the floor of 40 (30 and -7 both give 40,
// while "300" gives 300). A string that does not read, the empty string, the fraction 2.5 and 2 to
// the 40th power all leave the current width unchanged.
TEST_F(CardViewTest, StoredValuesAreClampedOrIgnoredWhenTheyDoNotRead) {
  AddRows(2);
  struct TCase {
    Variant Value;
    Integer Width;
  };
  const TCase Cases[] = {{Variant(30), 40},           {Variant(String(u"300")), 300}, {Variant(String(u"x")), 300},
                         {Variant(String(u"")), 300}, {Variant(2.5), 300},            {Variant(Int64(1) << 40), 300},
                         {Variant(-7), 40}};
  View->OptionsView()->SetCardWidth(300);
  for (const TCase& C : Cases) {
    View->SetStoredPropertyValue(u"CardWidth", C.Value);
    EXPECT_EQ(View->OptionsView()->CardWidth(), C.Width) << UTF16ToUTF8(VarToStr(C.Value));
    // After a clamp, the width goes back to 300, so a following ignored value visibly keeps 300
    // rather than 40.
    if (C.Width == 40) View->OptionsView()->SetCardWidth(300);
  }
  // A begins-layer value that does not read leaves the layers.
  const std::string Before = Layers();
  // Strings that do not read as the property's type leave row 1's layer break and expansion
  // untouched, so the layers string is unchanged.
  View->Rows(1)->SetStoredPropertyValue(u"BeginsLayer", Variant(String(u"evet")));
  View->Rows(1)->SetStoredPropertyValue(u"Expanded", Variant(String(u"1.5")));
  EXPECT_EQ(Layers(), Before);
}

// The other view is created on the same grid; the only thing checked is that its card width
// reaches this view.
TEST_F(CardViewTest, AssigningALayoutFromAnotherCardViewCopiesCardWidth) {
  auto* Other = static_cast<TvlGridCardView*>(Grid->CreateView(ClassOf<TvlGridCardView>()));
  Other->OptionsView()->SetCardWidth(333);
  View->AssignLayoutFrom(Other);
  EXPECT_EQ(View->OptionsView()->CardWidth(), 333);
  Free(Other);
}

}  // namespace

namespace {

// The operation helper on a grid whose card view has the focus.
TEST_F(CardViewTest, TheOperationHelperSwitchesTheLayoutDirection) {
  // The helper acts on the grid's focused view, so the card view is focused before any query.
  // DoLayoutDirection(true) switches the view to vertical, and false switches it back to
  // horizontal.
  AddRows(1);
  auto* Helper = New<TvlGridOperationHelper>(static_cast<TComponent*>(Form));
  Helper->SetGrid(Grid);
  Grid->SetFocusedView(View);
  ASSERT_EQ(Helper->FocusedView(), View);
  EXPECT_FALSE(Helper->IsVertLayoutDirection());
  Helper->DoLayoutDirection(true);
  EXPECT_EQ(View->LayoutDirection(), ldVertical);
  EXPECT_TRUE(Helper->IsVertLayoutDirection());
  Helper->DoLayoutDirection(false);
  EXPECT_EQ(View->LayoutDirection(), ldHorizontal);
  EXPECT_FALSE(Helper->IsColumnsCustomizingShowing());
  // The table-only operations are not the card view's.
  EXPECT_FALSE(Helper->IsGroupingPanelShowing());
  Helper->DoShowGroupingPanel(true);
  EXPECT_FALSE(Helper->IsGroupingPanelShowing());
}

}  // namespace

namespace {

// The form is written and read back: the rows keep their kinds and layer breaks.
TEST_F(CardViewTest, AFormKeepsTheRowsKindsAndLayers) {
  // The whole form is written out and read into a new form, and the copy is found by its component
  // name. Layer row counts of {2, 2} match "[a b] [c d]".
  View->SetRowLayout(rlVertical);
  AddRows(4);
  View->Rows(1)->SetKind(rkCategory);
  View->Rows(2)->Position()->SetBeginsLayer(true);
  View->Rows(3)->Position()->SetLineCount(2);
  View->OptionsView()->SetCardWidth(250);
  ASSERT_EQ(Layers(), "[a b] [c d]");
  TMemoryStream* Out = New<TMemoryStream>();
  WriteComponentToStream(Out, Form);
  Out->SetPosition(0);
  TForm* Read = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  ReadComponentFromStream(Out, Read);
  // dynamic_cast yields nullptr when the name is missing or the component is not a card view, and
  // the ASSERT stops the test in either case.
  auto* Copy = dynamic_cast<TvlGridCardView*>(Read->FindComponent(u"Grid1CardView1"));
  ASSERT_NE(Copy, nullptr);
  TvlGridCardViewRowLayoutObject* L = Copy->RowLayoutController()->LayoutObject();
  EXPECT_EQ(L->LayerRowCounts(), (std::vector<Integer>{2, 2}));
  EXPECT_EQ(Copy->RowLayout(), rlVertical);
  EXPECT_EQ(Copy->Rows(1)->Kind(), rkCategory);
  // The category link is rebuilt from the row order: row 2 follows category row 1, so it belongs
  // to it.
  EXPECT_EQ(Copy->Rows(2)->CategoryRow(), Copy->Rows(1));
  EXPECT_EQ(Copy->Rows(3)->Position()->LineCount(), 2);
  EXPECT_EQ(Copy->OptionsView()->CardWidth(), 250);
  Free(Read);
  Free(Out);
}

}  // namespace
