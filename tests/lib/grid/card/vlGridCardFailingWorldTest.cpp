// The card view in a failing world, on the headless screen over a real
// SQLite log: handlers of the row events freeing the row, the view or the
// grid, whatever input reached them; a card's scroll button held while the
// grid is disabled, relaid out or freed; damaged stored layouts from an ini
// file and a stream; a stored layout opened a second time and in a fresh view.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lib/grid/card/vlGridCardRowCells.h"
#include "lib/grid/card/vlGridCardRowMoving.h"
#include "lib/grid/table/vlGridOperationHelpers.h"
#include "platform/classes/Streams.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/grid/card/CardPaintFixture.h"

namespace {

using cardpainttest::CardPaintTest;

// The view's layers as text: "[Kontör] [Seri No Fatura]".
std::string LayersOf(TvlGridCardView* AView) {
  // Walks the layout object's layers in order and each layer's rows in order, bracketing each
  // layer and joining captions with single spaces; a layer of Kontör and one of Seri No and Fatura
  // give "[Kontör] [Seri No Fatura]", and a layout with no layers gives "".
  TvlGridCardViewRowLayoutObject* L = AView->RowLayoutController()->LayoutObject();
  std::string S;
  for (Integer Layer = 0; Layer < L->LayerCount(); ++Layer) {
    // The space goes before every layer but the first, so the text never starts or ends with one.
    if (!S.empty()) S += ' ';
    S += '[';
    for (Integer I = 0; I < L->LayerRowCount(Layer); ++I) {
      // Rows inside a layer are joined the same way, with no space after the opening bracket.
      if (I) S += ' ';
      S += UTF16ToUTF8(L->LayerRow(Layer, I)->Caption());
    }
    S += ']';
  }
  return S;
}

// What breaks the layer structure: counts not adding up to the rows, an
// empty layer, a category link not following the item order.
std::string BrokenInvariant(TvlGridCardView* AView) {
  // Checks the rules in a fixed order and returns the first one broken as text, or "" when all
  // hold: every layer count positive, the counts summing to RowCount, each non-category row linked
  // to the nearest category row above it, and the view not left update-locked. Counts is a
  // reference into the layout object, so it is read before anything else can change the layout.
  const std::vector<Integer>& Counts = AView->RowLayoutController()->LayoutObject()->LayerRowCounts();
  Integer Sum = 0;
  for (Integer C : Counts) {
    // An empty layer is reported before the total, so counts {2, 0, 3} name the empty layer and
    // not the sum.
    if (C <= 0) return "an empty layer";
    Sum += C;
  }
  // Counts {1, 2} over six rows give "the layers hold 3 rows".
  if (Sum != AView->RowCount()) return "the layers hold " + std::to_string(Sum) + " rows";
  // Holds the last category row met in item order; rows before any category must have no category
  // row at all.
  TvlGridCardViewRow* Category = nullptr;
  for (Integer I = 0; I < AView->RowCount(); ++I) {
    TvlGridCardViewRow* R = AView->Rows(I);
    if (R->Kind() == rkCategory) {
      Category = R;
    } else if (R->CategoryRow() != Category) {
      return "a category link";
    }
  }
  // Checked last, so a lock is named only when the layers and links are otherwise sound.
  if (AView->IsUpdateLocked()) return "left locked";
  return "";
}

// --- Handlers freeing the row, the view or the grid ---------------------------------------------

enum class TVictim { Row, View, Grid };
// The order must match EventNames below, which is indexed by int(E).
enum class TEvent { Expanding, Expanded, Collapsing, Collapsed };
// The order must match HowNames below; DragHover is used with the expanding events only.
enum class THow { Program, ButtonClick, NumericKey, DoubleClick, DragHover };

// Target for the row events: Changing fits the events that carry an Allow flag, Changed the ones
// that follow. Both free the single component in Victim at most once and count the run, so the
// test can see that the handler fired exactly once.
class TRowEventFreer : public TObject {
  CL_CLASS(TRowEventFreer, TObject)
 public:
  // Not owned by the freer until Drop frees it; null means nothing is left to free.
  TComponent* Victim{};
  Integer Runs = 0;
  void Drop() {
    // Once Victim is cleared, any later event in the same run, such as Expanded after Expanding,
    // does nothing and Runs stays at 1.
    if (!Victim) return;
    ++Runs;
    // Victim is cleared before Free, so an event raised again while the component is destroyed
    // finds nothing and cannot free it a second time.
    TComponent* V = Victim;
    Victim = nullptr;
    Free(V);
  }
  // The Allow flag is left as the view passed it, so the change itself is not refused.
  void Changing(TvlGridCardView*, TvlGridCardViewRow*, Boolean&) { Drop(); }
  void Changed(TvlGridCardView*, TvlGridCardViewRow*) { Drop(); }
};
CL_IMPLEMENT_CLASS(TRowEventFreer)

class CardFreedTest : public CardPaintTest {
 protected:
  void SetUp() override {
    CardPaintTest::SetUp();
    // Made after the base setup, so each rebuilt fixture gets a new freer.
    Freer = New<TRowEventFreer>();
  }
  void TearDown() override {
    // The base teardown runs first, so the grid, whose events may still point at the freer, is
    // gone before the freer is freed.
    CardPaintTest::TearDown();
    Free(Freer);
  }
  // The log's rows with a category "Sayaç" before Fatura and T1.
  void Build(Boolean AExpanded) {
    AddLogRows();
    // Five log rows, to which Category is added as a sixth.
    LoadLog(3);  // the log's values go to the first five rows
    Category = View->CreateRow();
    Category->SetCaption(u"Sayaç");
    Category->SetKind(rkCategory);
    // Index 2 puts the category third, after Kontör and Seri No, so Fatura, T1 and Kart follow it.
    Category->SetIndex(2);
    // Row moving lets a held row caption start the drag that the DragHover case needs.
    View->OptionsCustomize()->SetRowMoving(true);
    Category->SetExpanded(AExpanded);
    Relayout();
    // The grid takes the keyboard focus so that Key reaches it.
    Grid->SetFocus();
    Pump();
  }
  // Display takes screen points, while view infos give client points of the site.
  TPoint Screen(const TPoint& P) const { return Site()->ClientToScreen(P); }
  TvlGridCardRowViewInfo* RowInfo(TvlGridCardViewRow* ARow) {
    // Row view infos are indexed by the row's visible index, and always come from the first card.
    return Card(0)->RowViewInfos(ARow->VisibleIndex());
  }
  TRowEventFreer* Freer{};
  TvlGridCardViewRow* Category{};
};

TEST_F(CardFreedTest, RowEventsMayFreeTheRowTheViewOrTheGrid) {
  const TEvent Events[] = {TEvent::Expanding, TEvent::Expanded, TEvent::Collapsing, TEvent::Collapsed};
  const TVictim Victims[] = {TVictim::Row, TVictim::View, TVictim::Grid};
  const THow Hows[] = {THow::Program, THow::ButtonClick, THow::NumericKey, THow::DoubleClick, THow::DragHover};
  const char* EventNames[] = {"expanding", "expanded", "collapsing", "collapsed"};
  const char* VictimNames[] = {"row", "view", "grid"};
  const char* HowNames[] = {"program", "button click", "numeric key", "double click", "drag hover"};
  // Four events, three victims and five ways make 60 runs; DragHover skips the two collapsing
  // events for every victim, leaving 54, each on a fresh fixture.
  for (TEvent E : Events)
    for (TVictim V : Victims)
      for (THow H : Hows) {
        // True for both expanding events; the category then starts collapsed so that the action
        // can expand it.
        const Boolean Expanding = E == TEvent::Expanding || E == TEvent::Expanded;
        // The drag's timer only expands.
        if (H == THow::DragHover && !Expanding) continue;
        SCOPED_TRACE(std::string(EventNames[int(E)]) + " frees the " + VictimNames[int(V)] + " by " +
                     HowNames[int(H)]);
        // The whole fixture is rebuilt for each run, so a grid or view freed in the run before is
        // never touched again.
        TearDown();
        SetUp();
        // Opposite of the action's target, so the action always changes the state and raises the
        // event.
        Build(!Expanding);
        Freer->Victim = V == TVictim::Row ? static_cast<TComponent*>(Category)
                        : V == TVictim::View ? static_cast<TComponent*>(View)
                                             : static_cast<TComponent*>(Grid);
        // Only one handler is set per run, so Runs counts the event under test alone.
        switch (E) {
          case TEvent::Expanding:
            View->SetOnRowExpanding(TvlGridCardRowChangingEvent(Freer, &TRowEventFreer::Changing));
            break;
          case TEvent::Expanded:
            View->SetOnRowExpanded(TvlGridCardRowEvent(Freer, &TRowEventFreer::Changed));
            break;
          case TEvent::Collapsing:
            View->SetOnRowCollapsing(TvlGridCardRowChangingEvent(Freer, &TRowEventFreer::Changing));
            break;
          case TEvent::Collapsed:
            View->SetOnRowCollapsed(TvlGridCardRowEvent(Freer, &TRowEventFreer::Changed));
            break;
        }
        // The weak references turn false when their object is freed, letting the checks see which
        // objects died without touching a freed pointer.
        TWeakRef<TvlGrid> GridAlive(Grid);
        TWeakRef<TvlGridCardView> ViewAlive(View);
        switch (H) {
          case THow::Program:
            Category->SetExpanded(Expanding);
            break;
          case THow::ButtonClick: {
            // Clicks the centre of the category's expand button in the first card.
            const TPoint P = Screen(Center(RowInfo(Category)->ExpandButtonAreaBounds()));
            Display.Click(P.X, P.Y);
            Pump();
            break;
          }
          case THow::NumericKey:
            // The numeric keys act on the focused row, so record 0 and the category row are
            // focused first.
            View->Controller()->SetFocusedRecordIndex(0);
            View->Controller()->SetFocusedItem(Category);
            Pump();
            // VK_ADD expands and VK_SUBTRACT collapses, matching the event under test.
            Key(Expanding ? win::VK_ADD : win::VK_SUBTRACT);
            break;
          case THow::DoubleClick: {
            // Two clicks at the same point on the category's caption, pumped in between, make a
            // double click.
            const TPoint P = Screen(Center(RowInfo(Category)->CaptionViewInfo()->Bounds));
            Display.Click(P.X, P.Y);
            Pump();
            Display.Click(P.X, P.Y);
            Pump();
            break;
          }
          case THow::DragHover: {
            // Kontör's caption held over the collapsed category's button until the 800 ms timer.
            const TPoint From = Screen(Center(RowInfo(Kontor)->CaptionViewInfo()->Bounds));
            // Ends on the category's expand button, where the hover timer runs.
            const TPoint To = Screen(Center(RowInfo(Category)->ExpandButtonAreaBounds()));
            Display.MouseMove(From.X, From.Y);
            Display.MouseDown(From.X, From.Y);
            Pump();
            // Four equal steps: step k goes to From + (To − From)·k/4, so From.X 10 and To.X 50
            // give 20, 30, 40 and 50.
            for (int Step = 1; Step <= 4; ++Step) {
              Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
              Pump();
            }
            // 900 ms outlasts the 800 ms hover timer named above.
            Wait(900);
            Display.MouseUp(To.X, To.Y);
            Pump();
            break;
          }
        }
        // Lets pending timers and messages run before the checks, so a second firing would show in
        // Runs.
        Wait(600);
        EXPECT_EQ(Freer->Runs, 1);
        // Only the grid victim frees the grid; the view dies with itself or with its grid, so it
        // lives only when the row is the victim.
        EXPECT_EQ(V == TVictim::Grid, !GridAlive);
        EXPECT_EQ(V != TVictim::Row, !ViewAlive);
        if (V == TVictim::Row) {
          // With the category freed, the five log rows remain.
          EXPECT_EQ(View->RowCount(), 5);
          EXPECT_EQ(BrokenInvariant(View), "");
          // The view must still lay out after losing the category.
          Relayout();
        }
      }
}

// The option changes and steps that take the focus from a row, with
// OnFocusedItemChanged freeing the view or the grid.
class TFocusedItemFreer : public TObject {
  CL_CLASS(TFocusedItemFreer, TObject)
 public:
  TComponent* Victim{};
  Integer Runs = 0;
  // Same once-only pattern as the row freer: Victim is cleared before Free, and the event's
  // arguments are not used.
  void Changed(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomGridTableItem*) {
    if (!Victim) return;
    ++Runs;
    TComponent* V = Victim;
    Victim = nullptr;
    Free(V);
  }
};
CL_IMPLEMENT_CLASS(TFocusedItemFreer)

TEST_F(CardFreedTest, TakingTheFocusFromARowMayFreeTheViewOrTheGrid) {
  struct {
    const char* Name;
    std::function<void()> Act;
  } Steps[] = {
      {"CardExpanding turned on", [this] { View->OptionsCustomize()->SetCardExpanding(true); }},
      {"EmptyRows turned off", [this] { View->OptionsView()->SetEmptyRows(false); }},
      {"the focused row made a caption row", [this] { SeriNo->SetKind(rkCaption); }},
      {"the focused card collapsed", [this] { View->CardViewData()->Cards(0)->SetExpanded(false); }},
  };
  // Made once for all runs and freed by the Finally when the test leaves, even through a failed
  // assertion; it is not rebuilt by the fixture.
  auto* Freer2 = New<TFocusedItemFreer>();
  Finally FreeFreer([&] { Free(Freer2); });
  for (auto& Step : Steps)
    for (TVictim V : {TVictim::View, TVictim::Grid}) {
      SCOPED_TRACE(std::string(Step.Name) + (V == TVictim::View ? " frees the view" : " frees the grid"));
      TearDown();
      SetUp();
      Build(true);
      // For the collapsing step, card expanding is turned on before the focus is set, so the step
      // itself only collapses the card; the step is picked by its name.
      if (std::string(Step.Name) == "the focused card collapsed") View->OptionsCustomize()->SetCardExpanding(true);
      View->Controller()->SetFocusedRecordIndex(0);
      // Seri No is the row that each step takes the focus from.
      View->Controller()->SetFocusedItem(SeriNo);
      ASSERT_EQ(View->Controller()->FocusedItem(), SeriNo);
      // The freer is shared by all runs, so its count is reset each time.
      Freer2->Runs = 0;
      Freer2->Victim = V == TVictim::View ? static_cast<TComponent*>(View) : static_cast<TComponent*>(Grid);
      // Set after the focus is placed on Seri No, so focusing it does not free the victim.
      View->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(Freer2, &TFocusedItemFreer::Changed));
      TWeakRef<TvlGridCardView> ViewAlive(View);
      Step.Act();
      Pump();
      EXPECT_EQ(Freer2->Runs, 1);
      // The view is gone in both cases: freed itself, or freed with its grid.
      EXPECT_FALSE(ViewAlive);
    }
}

// The operation helper on the shown card view: the customization form (100)
// opened and closed, the layout direction (111) switched and laid out.
TEST_F(CardFreedTest, TheOperationHelperDrivesTheShownCardView) {
  Build(true);
  // The helper is made with the form as its component argument.
  auto* Helper = New<TvlGridOperationHelper>(static_cast<TComponent*>(Form));
  Helper->SetGrid(Grid);
  // The helper acts on the grid's focused view, so the card view is made focused first.
  Grid->SetFocusedView(View);
  EXPECT_FALSE(Helper->IsColumnsCustomizingShowing());
  Helper->DoShowColumnCustomizing(true);
  Pump();
  // The cast gives null when no form is open or it is of another class, and the assertion then
  // fails.
  auto* Customization = dynamic_cast<TvlGridCardViewCustomizationForm*>(View->Controller()->CustomizationForm());
  ASSERT_NE(Customization, nullptr);
  EXPECT_TRUE(Helper->IsColumnsCustomizingShowing());
  Helper->DoShowColumnCustomizing(false);
  Pump();
  EXPECT_FALSE(Helper->IsColumnsCustomizingShowing());
  // True selects the vertical direction, in which records scroll vertically; false switches back.
  Helper->DoLayoutDirection(true);
  Relayout();
  EXPECT_TRUE(Helper->IsVertLayoutDirection());
  EXPECT_FALSE(Controller()->IsRecordsScrollHorizontal());
  Helper->DoLayoutDirection(false);
  Relayout();
  EXPECT_TRUE(Controller()->IsRecordsScrollHorizontal());
}

// A category collapsed and expanded by its button in any card: every card
// shows the change, on the screen.
TEST_F(CardFreedTest, ACategoryToggledInAnyCardChangesEveryCard) {
  Build(true);
  // Captions of the rows in a card's layout, joined by commas, so a collapsed category shows no
  // rows after it.
  auto RowsOf = [this](Integer ACard) {
    std::string S;
    TvlGridCardViewInfo* C = Card(ACard);
    for (Integer I = 0; I < C->Layout()->GetRowCount(); ++I) {
      if (!S.empty()) S += ",";
      S += UTF16ToUTF8(C->Layout()->GetRow(I)->Caption());
    }
    return S;
  };
  // Collapsed drops Fatura, T1 and Kart, the rows after Sayaç.
  const std::string Expanded = "Kontör,Seri No,Sayaç,Fatura,T1,Kart";
  const std::string Collapsed = "Kontör,Seri No,Sayaç";
  ASSERT_EQ(RowsOf(0), Expanded);
  // Clicks in cards 1 and 2 before card 0 show that a card other than the first changes them all.
  for (Integer Clicked : {1, 2, 0}) {
    SCOPED_TRACE(Clicked);
    // Two clicks per card: the first collapses and the second expands, leaving the state the next
    // card's clicks start from.
    for (const std::string* Expected : {&Collapsed, &Expanded}) {
      // Looked up again for each click, since every toggle lays the cards out anew.
      TvlGridCardRowViewInfo* Info = Card(Clicked)->RowViewInfos(Category->VisibleIndex());
      const TPoint P = Screen(Center(Info->ExpandButtonAreaBounds()));
      Display.Click(P.X, P.Y);
      Pump();
      Wait(600);  // no double click with the next
      for (Integer C = 0; C < 3; ++C) EXPECT_EQ(RowsOf(C), *Expected) << "card " << C;
    }
  }
}

// --- A card's scroll button held ---------------------------------------------------------------

class CardHeldScrollTest : public CardPaintTest {
 public:
  void SetUp() override {
    CardPaintTest::SetUp();
    AddLogRows();
    LoadLog(8);
    // Eight records in a grid 90 high, so the first card's rows do not all fit and need scrolling.
    Grid->SetBounds(0, 0, 600, 90);
    Relayout();
  }
  // The down button of the first card pressed by the mouse and held.
  void PressDown() {
    ASSERT_TRUE(Card(0)->NeedsScrollingDown());
    const TPoint P = Screen(Center(Card(0)->ScrollButtonDown()->Bounds));
    // The hit test at the button's centre must give the code compared here, so the press reaches
    // the scroll button.
    ASSERT_EQ(Info()->GetHitTest(Center(Card(0)->ScrollButtonDown()->Bounds))->HitTestCode(), 156);
    Display.MouseMove(P.X, P.Y);
    Display.MouseDown(P.X, P.Y);
    Pump();
    Held = P;
    // The press scrolls one row at once, before any repeat.
    ASSERT_EQ(Card(0)->TopRowIndex(), 1) << "the first row at once";
  }
  void Release() {
    Display.MouseUp(Held.X, Held.Y);
    Pump();
  }
  // Screen point of the press, so that Release lets go where the button was pressed.
  TPoint Held{};
};

TEST_F(CardHeldScrollTest, DisablingTheGridStopsTheRepeat) {
  PressDown();
  // Disabled while held: 900 ms later the card still shows row 1, so no repeat step ran.
  Grid->SetEnabledProp(false);
  Pump();
  Wait(900);
  EXPECT_EQ(Card(0)->TopRowIndex(), 1);
  Release();
  // Enabling the grid after the release must not start the repeat again.
  Grid->SetEnabledProp(true);
  Wait(600);
  EXPECT_EQ(Card(0)->TopRowIndex(), 1);
}

TEST_F(CardHeldScrollTest, ARelayoutOrTheViewOrGridFreedWhileHeldIsSafe) {
  struct {
    const char* Name;
    std::function<void()> Act;
    // False for the cases that detach or free the view, so the view is not touched afterwards.
    Boolean ViewLives;
  } Cases[] = {
      {"the view laid out afresh", [this] { View->LayoutChanged(); }, true},
      {"the records changed", [this] { View->DataController()->SetRecordCount(4); }, true},
      {"the row layout switched", [this] { View->SetRowLayout(rlVertical); }, true},
      {"the view taken from its level", [this] { Level->SetGridView(nullptr); }, false},
      {"the view freed", [this] { Free(View); }, false},
      {"the grid freed", [this] { Free(Grid); }, false},
  };
  // Each case starts from a fresh fixture with the button pressed anew.
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    PressDown();
    C.Act();
    Pump();
    Wait(900);
    Release();
    Wait(600);
    // A new layout is made only when the view lives and its site still has a parent.
    if (C.ViewLives && View->Site() && View->Site()->Parent()) Relayout();
  }
}

// A row's caption dragged over a card's scroll-down button (its rows
// scroll every 300 ms) while the grid is disabled, or the view or grid freed.
TEST_F(CardHeldScrollTest, ADragOverTheScrollButtonEndsWithTheGridDisabledOrFreed) {
  // Case 0 disables the grid, case 1 frees the view, case 2 frees the grid.
  for (int Case = 0; Case < 3; ++Case) {
    SCOPED_TRACE(Case);
    TearDown();
    SetUp();
    // Row moving lets the held caption start a drag.
    View->OptionsCustomize()->SetRowMoving(true);
    Relayout();
    ASSERT_TRUE(Card(0)->NeedsScrollingDown());
    const TPoint From = Screen(Center(Card(0)->RowViewInfos(Kontor->VisibleIndex())->CaptionViewInfo()->Bounds));
    const TPoint To = Screen(Center(Card(0)->ScrollButtonDown()->Bounds));
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
    // 310 ms outlasts one 300 ms scroll step, so exactly one row has scrolled.
    Wait(310);
    ASSERT_EQ(Card(0)->TopRowIndex(), 1);
    if (Case == 0) Grid->SetEnabledProp(false);
    if (Case == 1) Free(View);
    if (Case == 2) Free(Grid);
    Pump();
    Wait(900);
    // Only in case 0 are the view and grid still alive to be inspected.
    if (Case == 0) {
      EXPECT_EQ(Card(0)->TopRowIndex(), 1);
      EXPECT_EQ(Site()->DragAndDropState(), ddsNone) << "the drag is cancelled";
    }
    Display.MouseUp(To.X, To.Y);
    Pump();
    Wait(600);
    // Every row stays alone in its layer, so the cancelled drag moved nothing.
    if (Case == 0) EXPECT_EQ(LayersOf(View), "[Kontör] [Seri No] [Fatura] [T1] [Kart]") << "nothing moved";
  }
}

// Disabling the grid cancels only what the grid and its sites hold: another
// window's capture stays.
TEST_F(CardHeldScrollTest, DisablingTheGridLeavesAnotherWindowsCapture) {
  Relayout();
  // The capture goes to the form's window, not to the grid.
  win::SetCapture(Form->Handle());
  Grid->SetEnabledProp(false);
  Pump();
  EXPECT_EQ(Form->Handle(), win::GetCapture());
  // Released so the capture does not outlast the test.
  win::ReleaseCapture();
}

// Down through the rows of a card whose rows scroll: the focused row is
// never left under a scroll button (cards with room for a row between them).
TEST_F(CardHeldScrollTest, TheFocusedRowIsNeverLeftUnderAScrollButton) {
  for (Integer Height : {90, 100, 120}) {
    SCOPED_TRACE(Height);
    Grid->SetBounds(0, 0, 600, Height);
    View->OptionsSelection()->SetCellSelect(true);
    Relayout();
    Grid->SetFocus();
    View->Controller()->SetFocusedRecordIndex(0);
    View->Controller()->SetFocusedItem(Kontor);
    // Each height starts with the card's rows scrolled to the top.
    Controller()->FocusedCardViewInfo()->SetTopRowIndex(0);
    Pump();
    // Down visits Seri No, Fatura, T1 and Kart in turn.
    for (TvlGridCardViewRow* Next : {SeriNo, FaturaNo, T1, Kart}) {
      Key(win::VK_DOWN);
      ASSERT_EQ(View->Controller()->FocusedItem(), Next);
      TvlGridCardViewInfo* C = Controller()->FocusedCardViewInfo();
      ASSERT_NE(C, nullptr);
      const TRect Row = C->RowViewInfos(Next->VisibleIndex())->Bounds;
      // Only visible buttons are checked: the row must end at or above the down button's top and
      // begin at or below the up button's bottom.
      if (C->ScrollButtonDown()->Visible())
        EXPECT_LE(Row.Bottom, C->ScrollButtonDown()->Bounds.Top) << UTF16ToUTF8(Next->Caption());
      if (C->ScrollButtonUp()->Visible())
        EXPECT_GE(Row.Top, C->ScrollButtonUp()->Bounds.Bottom) << UTF16ToUTF8(Next->Caption());
    }
  }
}

// --- Damaged stored layouts ----------------------------------------------------------------------

class CardStoredLayoutTest : public CardPaintTest {
 protected:
  void SetUp() override {
    CardPaintTest::SetUp();
    // A temporary directory of its own holds the ini file.
    Dir = testing_support::MakeTempDir("grid_card_layout");
    // The stored sections carry this name, which WithValue searches for as "[Cards1:".
    View->SetName(u"Cards1");
    Build();
  }
  // Kontör, Sayaç (category) with Seri No and Fatura, T1, Kart; rows named after their order.
  void Build() {
    AddLogRows();
    LoadLog(3);  // the log's values go to the first five rows
    Category = View->CreateRow();
    Category->SetCaption(u"Sayaç");
    Category->SetKind(rkCategory);
    // Index 1 makes the category second, right after Kontör.
    Category->SetIndex(1);
    // Rows are named Row0 to Row5 by their place at this point, so the ini sections can be found
    // by name.
    for (Integer I = 0; I < View->RowCount(); ++I) View->Rows(I)->SetName(u"Row" + IntToStr(I));
    Category->SetExpanded(true);
    // [Kontör] [Sayaç Seri No] [Fatura T1] [Kart]
    View->Rows(3)->Position()->SetBeginsLayer(false);
    FaturaNo->Position()->SetBeginsLayer(true);
    T1->Position()->SetBeginsLayer(false);
    // The 230 that appears in the stored state.
    View->OptionsView()->SetCardWidth(230);
    Relayout();
  }
  String IniName() const { return UTF8ToUTF16(Dir + "/layout.ini"); }
  // Reads the whole file as bytes, with its line ends kept.
  std::string IniText() {
    std::ifstream In(Dir + "/layout.ini", std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  void SetIniText(const std::string& AText) {
    // Truncated, so no tail of the earlier text is left behind.
    std::ofstream Out(Dir + "/layout.ini", std::ios::binary | std::ios::trunc);
    Out << AText;
  }
  // Replaces (or adds) AKey's value in the section of the stored object ASection.
  static std::string WithValue(std::string AText, const std::string& ASection, const std::string& AKey,
                               const std::string& AValue) {
    // Finds a section header starting "[Name:"; failing that, the name after a slash, as in a
    // nested header.
    const size_t Section = AText.find("[" + ASection + ":");
    const size_t Named = Section == std::string::npos ? AText.find("/" + ASection + ":") : Section;
    EXPECT_NE(std::string::npos, Named) << ASection;
    if (Named == std::string::npos) return AText;
    // The key is searched as a line start from the section on; a match past the next header
    // belongs to another section.
    const size_t Key = AText.find("\n" + AKey + "=", Named);
    const size_t NextSection = AText.find("\n[", Named);
    if (Key == std::string::npos || Key > NextSection) {
      const size_t LineEnd = AText.find('\n', Named);
      // A missing key is inserted as a new line right after the section's header line.
      AText.insert(LineEnd + 1, AKey + "=" + AValue + "\n");
      return AText;
    }
    // Skips the newline, the key and the "=": a key found at 100 with the 9-letter "CardWidth"
    // puts the value at 111.
    const size_t From = Key + AKey.size() + 2;
    // The value ends at a CR or LF, so both line-end styles are kept; with no line end after it,
    // the rest of the text is replaced.
    AText.replace(From, AText.find_first_of("\r\n", From) - From, AValue);
    return AText;
  }
  // Layers, card width and category expansion: the parts of the layout the tests compare.
  std::string State() {
    std::string S = LayersOf(View) + " width " + std::to_string(View->OptionsView()->CardWidth());
    S += Category->Expanded() ? " expanded" : " collapsed";
    return S;
  }
  std::string Dir;
  TvlGridCardViewRow* Category{};
};

TEST_F(CardStoredLayoutTest, DamagedValuesInAnIniLayoutAreClampedIgnoredOrRefused) {
  const std::string Stored = "[Kontör] [Sayaç Seri No] [Fatura T1] [Kart] width 230 expanded";
  ASSERT_EQ(State(), Stored);
  View->StoreToIniFile(IniName());
  const std::string Text = IniText();
  struct {
    const char* Name;
    const char* Section;
    const char* Key;
    const char* Value;
    std::string Expected;  // empty: refused, the view as it was
  } Cases[] = {
      {"a card width below the least", "Cards1", "CardWidth", "30",
       "[Kontör] [Sayaç Seri No] [Fatura T1] [Kart] width 40 expanded"},
      {"a negative card width", "Cards1", "CardWidth", "-2147483648",
       "[Kontör] [Sayaç Seri No] [Fatura T1] [Kart] width 40 expanded"},
      // Values that do not read are passed over, as the grid's items do: the rest is restored.
      {"a card width beyond Integer", "Cards1", "CardWidth", "99999999999",
       "[Kontör] [Sayaç Seri No] [Fatura T1] [Kart] width 300 expanded"},
      {"a card width of letters", "Cards1", "CardWidth", "wide",
       "[Kontör] [Sayaç Seri No] [Fatura T1] [Kart] width 300 expanded"},
      {"the first row not beginning a layer", "Row0", "BeginsLayer", "False", Stored},
      {"every row beginning a layer", "Row2", "BeginsLayer", "True",
       "[Kontör] [Sayaç] [Seri No] [Fatura T1] [Kart] width 230 expanded"},
      {"a begins-layer of letters", "Row4", "BeginsLayer", "perhaps",
       "[Kontör] [Sayaç Seri No] [Fatura] [T1] [Kart] width 230 expanded"},
      {"a category collapsed", "Row1", "Expanded", "False",
       "[Kontör] [Sayaç Seri No] [Fatura T1] [Kart] width 230 collapsed"},
      {"an expansion of a row that is no category", "Row0", "Expanded", "True", Stored},
      {"a row index far beyond the rows goes last", "Row4", "Index", "1000000",
       "[Kontör] [Sayaç Seri No] [Fatura] [Kart T1] width 230 expanded"},
      {"a negative row index", "Row4", "Index", "-3", Stored},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from a layout unlike the stored one.
    Category->SetExpanded(false);
    T1->Position()->SetBeginsLayer(true);
    View->OptionsView()->SetCardWidth(300);
    const std::string Before = State();
    // Each case edits a single value of the text stored once before the loop.
    SetIniText(WithValue(Text, C.Section, C.Key, C.Value));
    Boolean Refused = false;
    // A refusal shows as an exception carrying a message.
    try {
      View->RestoreFromIniFile(IniName());
    } catch (const Exception& Error) {
      Refused = true;
      EXPECT_FALSE(Error.Message().empty());
    }
    // Every case listed carries an expected state, so each must restore without an exception.
    EXPECT_EQ(Refused, C.Expected.empty());
    EXPECT_EQ(State(), C.Expected.empty() ? Before : C.Expected);
    EXPECT_EQ(BrokenInvariant(View), "");
    // The view must still lay out after each restore.
    Relayout();
  }
}

TEST_F(CardStoredLayoutTest, EveryCutOfAStoredStreamRestoresWhollyOrNotAtAll) {
  const std::string Stored = State();
  auto* Whole = New<TMemoryStream>();
  Finally FreeWhole([&] { Free(Whole); });
  View->StoreToStream(Whole);
  const Int64 Size = Whole->Size();
  ASSERT_GT(Size, 0);
  Category->SetExpanded(false);
  FaturaNo->Position()->SetBeginsLayer(false);
  View->OptionsView()->SetCardWidth(300);
  const std::string Before = State();
  // Every prefix length from 0 to Size − 1: each cut copy of the stream, never the whole.
  for (Int64 Cut = 0; Cut < Size; ++Cut) {
    SCOPED_TRACE(Cut);
    auto* Part = New<TMemoryStream>();
    Finally FreePart([&] { Free(Part); });
    // The first Cut bytes are copied; the position is set back to 0 so the restore reads from the
    // start.
    Part->Write(static_cast<const Byte*>(Whole->Memory()), Cut);
    Part->SetPosition(0);
    try {
      View->RestoreFromStream(Part);
    } catch (const Exception&) {
    }
    const std::string After = State();
    // All or nothing: either the layout before the restore or the whole stored one.
    EXPECT_TRUE(After == Before || After == Stored) << After;
    EXPECT_EQ(BrokenInvariant(View), "");
    // When a restore took effect, the three changed settings are made again, so the next cut
    // starts from Before.
    if (After != Before) {
      Category->SetExpanded(false);
      FaturaNo->Position()->SetBeginsLayer(false);
      View->OptionsView()->SetCardWidth(300);
    }
  }
  Relayout();
}

TEST_F(CardStoredLayoutTest, ALayoutOpenedTwiceAndInAFreshViewGivesTheSameCards) {
  const std::string Stored = State();
  View->StoreToIniFile(IniName());
  Category->SetExpanded(false);
  T1->Position()->SetBeginsLayer(true);
  // Kart moved first too, so the restore must also put the row order back.
  Kart->SetIndex(0);
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ(State(), Stored);
  // Restoring over a layout already restored gives the same state.
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ(State(), Stored) << "the second opening";
  EXPECT_EQ(BrokenInvariant(View), "");
  // The program's next run: the rows made anew in their first order, then the layout.
  CardPaintTest::TearDown();
  CardPaintTest::SetUp();
  // The name again, so the restore finds the Cards1 sections.
  View->SetName(u"Cards1");
  AddLogRows();
  LoadLog(3);
  Category = View->CreateRow();
  Category->SetCaption(u"Sayaç");
  Category->SetKind(rkCategory);
  Category->SetIndex(1);
  // The same names in the same order as the first build, so each stored section matches its row.
  for (Integer I = 0; I < View->RowCount(); ++I) View->Rows(I)->SetName(u"Row" + IntToStr(I));
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ(State(), Stored);
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ(State(), Stored) << "the second opening in the fresh view";
  EXPECT_EQ(BrokenInvariant(View), "");
  Relayout();
}

// The rows made in another order than the stored one: the category last,
// without items until the layout puts them under it.
TEST_F(CardStoredLayoutTest, ALayoutOpenedOverRowsInAnotherOrderKeepsTheExpansion) {
  const std::string Stored = State();
  View->StoreToIniFile(IniName());
  CardPaintTest::TearDown();
  CardPaintTest::SetUp();
  View->SetName(u"Cards1");
  AddLogRows();
  LoadLog(3);
  // The log rows take every name but Row1, which goes to the category made last, so the names
  // match the stored rows while their places differ.
  const char16_t* Names[] = {u"Row0", u"Row2", u"Row3", u"Row4", u"Row5"};
  for (Integer I = 0; I < 5; ++I) View->Rows(I)->SetName(Names[I]);
  Category = View->CreateRow();
  Category->SetCaption(u"Sayaç");
  Category->SetKind(rkCategory);
  Category->SetName(u"Row1");
  // Made last, the category has no rows after it and so no items before the restore.
  ASSERT_FALSE(Category->HasCategoryItems());
  View->RestoreFromIniFile(IniName());
  // The restore must put the rows back under the category and keep it expanded.
  EXPECT_EQ(State(), Stored);
  EXPECT_EQ(BrokenInvariant(View), "");
  Relayout();
}

}  // namespace
