// The table controller and its in-place editing controller on the headless
// screen, over a real SQLite table through the data-set controller: keys,
// appending and deleting, selection by keys and mouse, pull focusing, the
// editor shown by click, key and timer, posting read back through a second
// connection, and handlers that free the grid on the way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/WeakRef.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/grid/GridRowsTestView.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/SurfaceDump.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace win;
using gridrows::RowHeight;
using gridrows::ColumnWidth;
using gridrows::TRowsView;

constexpr int kRecords = 12;

// Answers the next form that becomes active (a modal dialog) with a key,
// noting its caption and message text.
class TDialogAnswer : public TObject {
  CL_CLASS(TDialogAnswer, TObject)
 public:
  UINT Key{};
  TForm* Owner{};
  bool Ran = false;
  std::string Caption, Text;
  void Changed(TObject*) {
    TCustomForm* F = Screen->ActiveForm();
    if (Ran || !F || F == Owner) return;
    Ran = true;
    Caption = UTF16ToUTF8(F->Caption());
    for (Integer I = 0; I < F->ControlCount(); ++I)
      if (F->Controls(I)->Name() == u"Message") Text = UTF16ToUTF8(F->Controls(I)->Caption());
    Display->KeyPress(Key);
  }
  backend::THeadlessBackend* Display{};
};
CL_IMPLEMENT_CLASS(TDialogAnswer)

// Notes the exceptions that reach the application (a refused value's error).
class TFailures : public TObject {
  CL_CLASS(TFailures, TObject)
 public:
  std::vector<std::string> Messages;
  void Failed(TObject*, const Exception& E) { Messages.push_back(UTF16ToUTF8(E.ClassName() + u": " + E.Message())); }
};
CL_IMPLEMENT_CLASS(TFailures)

class TableControllerTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Failures = New<TFailures>();
    Application->SetOnException(TExceptionEvent(Failures, &TFailures::Failed));
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_table_controller") + "/sales.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(Owner.get());
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE sale (Id INTEGER PRIMARY KEY, Customer VARCHAR(20), Amount INTEGER)");
    const char16_t* Names[kRecords] = {u"Ada", u"Bea", u"Cem", u"Abe", u"Deniz", u"Eda",
                                       u"Ferit", u"Gul", u"Hale", u"Ilker", u"Jale", u"Kaan"};
    for (int I = 0; I < kRecords; ++I)
      Conn->Execute(Format(u"INSERT INTO sale VALUES (%d, '%s', %d)", {I + 1, String(Names[I]), (I + 1) * 10}));
    Set = New<TADODataSet>(Owner.get());
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetLockType(ltOptimistic);
    Set->SetCommandText(u"select * from sale order by Id");
    Source = New<TDataSource>(Owner.get());
    Source->SetDataSet(Set);

    Grid = Add<TvlGrid>(0, 0, 2 * ColumnWidth, 5 * RowHeight);
    Grid->SetBorderStyle(vlcbsNone);
    View = static_cast<TRowsView*>(Grid->CreateView(ClassOf<TRowsView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Customer = View->AddField(u"Customer");
    Amount = View->AddField(u"Amount");
    View->DB()->SetKeyFieldNames(u"Id");
    View->DB()->SetDataSource(Source);
    Set->Open();
    Grid->SetFocusedView(View);
    Pump();
    Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Owner.reset();
    Application->SetOnException(TExceptionEvent());
    Free(Failures);
    ControlFixture::TearDown();
  }

  TvlGridSite* Site() const { return View->Site(); }
  TvlCustomGridTableController* C() const { return View->Controller(); }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlGridEditingController* Editing() const { return C()->EditingController(); }
  Integer Focused() const { return C()->FocusedRecordIndex(); }
  // Presses a key with modifiers held.
  void Press(UINT Key, std::vector<UINT> Held = {}) {
    for (UINT H : Held) Display.KeyDown(H);
    Display.KeyPress(Key);
    for (auto It = Held.rbegin(); It != Held.rend(); ++It) Display.KeyUp(*It);
    Pump();
  }
  // The middle of a record's cell on the screen, counted from the top row.
  TPoint CellPoint(int Row, int Column) {
    return Site()->ClientToScreen(TPoint{Column * ColumnWidth + ColumnWidth / 2, Row * RowHeight + RowHeight / 2});
  }
  void Click(int Row, int Column, std::vector<UINT> Held = {}) {
    for (UINT H : Held) Display.KeyDown(H);
    const TPoint P = CellPoint(Row, Column);
    Display.Click(P.X, P.Y);
    for (auto It = Held.rbegin(); It != Held.rend(); ++It) Display.KeyUp(*It);
    Pump();
  }
  std::vector<Integer> Selected() {
    std::vector<Integer> R;
    for (Integer I = 0; I < kRecords + 1; ++I)
      if (I < DC()->GetRowCount() && DC()->IsRowSelected(I)) R.push_back(I);
    return R;
  }
  // The table as a second connection reads it: "Id:Customer:Amount" rows.
  std::vector<std::string> Stored() {
    auto* Other = New<TADOConnection>(static_cast<TComponent*>(nullptr));
    Other->SetLoginPrompt(false);
    Other->SetConnectionString(LogConnectionString(File));
    Other->Open();
    auto* Q = New<TADODataSet>(static_cast<TComponent*>(Other));
    Q->SetConnection(Other);
    Q->SetCommandText(u"select * from sale order by Id");
    Q->Open();
    std::vector<std::string> R;
    for (; !Q->Eof(); Q->Next())
      R.push_back(UTF16ToUTF8(Q->FieldByName(u"Id")->AsString() + u":" + Q->FieldByName(u"Customer")->AsString() +
                              u":" + Q->FieldByName(u"Amount")->AsString()));
    Free(Other);
    return R;
  }
  String EditorText() {
    TvlCustomEdit* E = Editing()->Edit();
    return E ? VarToStr(E->EditingValue()) : String(u"<none>");
  }
  Boolean EditorShown() {
    TvlCustomEdit* E = Editing()->Edit();
    return E && E->Visible() && Editing()->EditingItem();
  }
  // Presses Key (with its answer to the dialog it opens).
  void PressAnswering(UINT Key, UINT AAnswer) {
    Answer.reset(New<TDialogAnswer>());
    Answer->Key = AAnswer;
    Answer->Owner = Form;
    Answer->Display = &Display;
    Screen->SetOnActiveFormChange(TNotifyEvent(Answer.get(), &TDialogAnswer::Changed));
    Press(Key);
    Screen->SetOnActiveFormChange(TNotifyEvent());
    DialogCaption = Answer->Caption;
    DialogText = Answer->Text;
  }

  std::unique_ptr<TComponent, TObjectFree> Owner{New<TComponent>(nullptr)};
  String File;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TRowsView* View{};
  TvlCustomGridTableItem* Customer{};
  TvlCustomGridTableItem* Amount{};
  std::unique_ptr<TDialogAnswer, TObjectFree> Answer;
  std::string DialogCaption, DialogText;
  TFailures* Failures{};
};

TEST_F(TableControllerTest, TheViewShowsTheTableAndFiveRowsFit) {
  ASSERT_EQ(kRecords, View->ViewData()->RecordCount());
  EXPECT_EQ(5, C()->VisibleRecordCount());
  EXPECT_EQ(0, Focused());
  EXPECT_EQ(u"Ada", View->ViewData()->GetRecord(0)->GetDisplayText(Customer->Index()));
}

TEST_F(TableControllerTest, PageKeysMoveByTheVisibleRecordsAndScroll) {
  struct TStep {
    UINT Key;
    Integer Focus, Top;
  };
  const TStep Steps[] = {
      {VK_NEXT, 4, 0},   // to the last visible record
      {VK_NEXT, 9, 5},   // on it: a page further
      {VK_NEXT, 11, 7},  // the last page stops at the end
      {VK_PRIOR, 7, 7},  // to the top record
      {VK_PRIOR, 2, 2},  // on it: a page back
      {VK_PRIOR, 0, 0},
  };
  for (const TStep& S : Steps) {
    Press(S.Key);
    EXPECT_EQ(S.Focus, Focused()) << S.Key;
    EXPECT_EQ(S.Top, C()->TopRecordIndex()) << S.Key;
  }
  EXPECT_EQ(kRecords, DC()->GetRowCount());
}

TEST_F(TableControllerTest, KeyTable) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  struct TCase {
    const char* Name;
    std::function<void()> Setup;
    UINT Key;
    std::vector<UINT> Held;
    std::function<void()> Check;
  };
  auto Events = [&] { return View->Rows()->Events; };
  const TCase Cases[] = {
      {"Ctrl+A selects all", nullptr, 'A', {VK_CONTROL},
       [&] { EXPECT_EQ(size_t(kRecords), Selected().size()); }},
      {"Ctrl+C copies and keeps the selection", [&] { C()->SelectAll(); }, 'C', {VK_CONTROL},
       [&] {
         EXPECT_EQ(std::vector<std::string>{"copy"}, Events());
         EXPECT_EQ(size_t(kRecords), Selected().size());
       }},
      {"Ctrl+Insert copies", nullptr, VK_INSERT, {VK_CONTROL},
       [&] { EXPECT_EQ(std::vector<std::string>{"copy"}, Events()); }},
      {"Shift+Insert does nothing", nullptr, VK_INSERT, {VK_SHIFT},
       [&] {
         EXPECT_TRUE(Events().empty());
         EXPECT_FALSE(DC()->IsEditing());
       }},
      {"Tab with FocusCellOnTab goes to the next cell",
       [&] {
         View->TableOptionsBehavior()->SetFocusCellOnTab(true);
         Customer->SetFocused(true);
       },
       VK_TAB, {}, [&] { EXPECT_EQ(Amount, C()->FocusedItem()); }},
      {"Shift+Tab goes back",
       [&] {
         View->TableOptionsBehavior()->SetFocusCellOnTab(true);
         Amount->SetFocused(true);
       },
       VK_TAB, {VK_SHIFT}, [&] { EXPECT_EQ(Customer, C()->FocusedItem()); }},
      {"Enter with GoToNextCellOnEnter goes to the next cell (no editing)",
       [&] {
         View->TableOptionsData()->SetEditing(false);
         View->TableOptionsBehavior()->SetGoToNextCellOnEnter(true);
         Customer->SetFocused(true);
       },
       VK_RETURN, {},
       [&] {
         EXPECT_EQ(Amount, C()->FocusedItem());
         EXPECT_FALSE(EditorShown());
       }},
      {"Enter on the last cell without cycling moves nothing",
       [&] {
         View->TableOptionsData()->SetEditing(false);
         View->TableOptionsBehavior()->SetGoToNextCellOnEnter(true);
         Amount->SetFocused(true);
       },
       VK_RETURN, {},
       [&] {
         EXPECT_EQ(Amount, C()->FocusedItem());
         EXPECT_EQ(0, Focused());
       }},
      {"Enter without the option opens the editor",
       [&] { Customer->SetFocused(true); }, VK_RETURN, {},
       [&] {
         EXPECT_TRUE(EditorShown());
         EXPECT_EQ(Customer, C()->EditingItem());
       }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    C()->ClearSelection();
    View->Rows()->Events.clear();
    if (K.Setup) K.Setup();
    Pump();
    Press(K.Key, K.Held);
    K.Check();
    Editing()->HideEdit(false);
    DC()->Cancel();
    View->TableOptionsBehavior()->SetFocusCellOnTab(false);
    View->TableOptionsBehavior()->SetGoToNextCellOnEnter(false);
    View->TableOptionsData()->SetEditing(true);
    Site()->SetFocus();
    Pump();
  }
}

TEST_F(TableControllerTest, AForwardMovePastTheLastRecordAppendsAndAnUnmodifiedAppendIsCancelled) {
  View->TableOptionsBehavior()->SetFocusCellOnTab(true);
  View->TableOptionsBehavior()->SetFocusCellOnCycle(true);
  View->TableOptionsData()->SetAppending(true);
  C()->GoToLast(false);
  Amount->SetFocused(true);
  Pump();
  ASSERT_EQ(kRecords - 1, Focused());
  Press(VK_TAB);  // past the last cell of the last record
  EXPECT_TRUE(DC()->EditState() & dceInsert);
  EXPECT_EQ(kRecords + 1, DC()->GetRowCount());
  EXPECT_EQ(kRecords, Focused());
  // Going forward again from the unmodified appended record appends nothing more.
  EXPECT_FALSE(C()->GoToNext(false));
  EXPECT_EQ(kRecords + 1, DC()->GetRowCount());
  // Back from it: cancelled, the move ends there.
  Press(VK_TAB, {VK_SHIFT});
  Press(VK_TAB, {VK_SHIFT});
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(kRecords, DC()->GetRowCount());
  EXPECT_EQ(size_t(kRecords), Stored().size());
}

TEST_F(TableControllerTest, TheDeleteConfirmationAnsweredBothWays) {
  C()->FocusRecord(2, true);
  PressAnswering(VK_DELETE, VK_ESCAPE);
  ASSERT_TRUE(Answer->Ran);
  EXPECT_EQ("Confirm", DialogCaption);
  EXPECT_EQ("Delete record?", DialogText);
  EXPECT_EQ(kRecords, DC()->GetRowCount());
  EXPECT_EQ(size_t(kRecords), Stored().size());

  PressAnswering(VK_DELETE, VK_RETURN);
  ASSERT_TRUE(Answer->Ran);
  EXPECT_EQ(kRecords - 1, DC()->GetRowCount());
  const std::vector<std::string> Rows = Stored();
  ASSERT_EQ(size_t(kRecords - 1), Rows.size());
  EXPECT_EQ("4:Abe:40", Rows[2]);

}

TEST_F(TableControllerTest, MouseSelectionDefersTheUnselectionToMouseUp) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  Click(0, 0);  // A
  Click(3, 0, {VK_SHIFT});  // D: A..D
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3}), Selected());

  // Ctrl+click B: still selected while the button is down, unselected at mouse up.
  TPoint P = CellPoint(1, 0);
  Display.KeyDown(VK_CONTROL);
  Display.MouseDown(P.X, P.Y);
  Pump();
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3}), Selected());
  Display.MouseUp(P.X, P.Y);
  Display.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ((std::vector<Integer>{0, 2, 3}), Selected());

  // A plain click on C (selected): the selection stays while down, narrows at mouse up.
  P = CellPoint(2, 0);
  Display.MouseDown(P.X, P.Y);
  Pump();
  EXPECT_EQ((std::vector<Integer>{0, 2, 3}), Selected());
  Display.MouseUp(P.X, P.Y);
  Pump();
  EXPECT_EQ(std::vector<Integer>{2}, Selected());
  EXPECT_EQ(2, Focused());

  // Ctrl+Shift+click adds a range to the selection.
  Click(4, 0, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ((std::vector<Integer>{2, 3, 4}), Selected());
}

TEST_F(TableControllerTest, CtrlSpaceTogglesAndTheSpaceReachesNoSearchNorEditor) {
  View->TableOptionsSelection()->SetMultiSelect(true);
  View->TableOptionsBehavior()->SetImmediateEditor(false);  // the click leaves the keys to the grid
  View->TableOptionsBehavior()->SetIncSearch(true);
  Click(1, 0);
  ASSERT_EQ(std::vector<Integer>{1}, Selected());
  // Page keys with Shift extend from the anchor; with Ctrl the selection stays.
  Press(VK_NEXT, {VK_SHIFT});
  EXPECT_EQ((std::vector<Integer>{1, 2, 3, 4}), Selected());
  Press(VK_PRIOR, {VK_CONTROL});
  EXPECT_EQ(0, Focused());
  EXPECT_EQ((std::vector<Integer>{1, 2, 3, 4}), Selected());
  // Ctrl+Space toggles the focused record only.
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3, 4}), Selected());
  EXPECT_FALSE(C()->IsIncSearching());
  EXPECT_FALSE(EditorShown());
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ((std::vector<Integer>{1, 2, 3, 4}), Selected());
  EXPECT_FALSE(EditorShown());
  Press(VK_NEXT);
  EXPECT_EQ(std::vector<Integer>{4}, Selected());
}

TEST_F(TableControllerTest, IncrementalSearchFindsBackspacesAndGoesToTheNextMatch) {
  View->TableOptionsBehavior()->SetIncSearch(true);
  View->TableOptionsSelection()->SetCellSelect(false);
  Display.TypeText(u"ab");
  Pump();
  EXPECT_EQ(3, Focused());  // "Abe": case-insensitive, from the beginning
  EXPECT_EQ(u"ab", C()->IncSearchingText());
  Press(VK_BACK);
  EXPECT_EQ(u"a", C()->IncSearchingText());
  Press(VK_UP, {VK_CONTROL});
  EXPECT_EQ(0, Focused());
  const String Text = View->ViewData()->GetRecord(Focused())->GetDisplayText(Customer->Index());
  EXPECT_TRUE(!Text.empty() && (Text[0] == u'A' || Text[0] == u'a')) << UTF16ToUTF8(Text);
  Press(VK_ESCAPE);
  EXPECT_FALSE(C()->IsIncSearching());
}

TEST_F(TableControllerTest, PullFocusingBelowTheRecordsScrollsEvery50MsAndNeverAppends) {
  View->TableOptionsBehavior()->SetPullFocusing(true);
  View->TableOptionsSelection()->SetMultiSelect(true);
  View->TableOptionsData()->SetAppending(true);
  const TPoint P = CellPoint(3, 0);
  Display.MouseDown(P.X, P.Y);
  Pump();
  ASSERT_TRUE(C()->IsPullFocusing());
  const TPoint Below = Site()->ClientToScreen(TPoint{10, 5 * RowHeight + 30});
  Display.MouseMove(P.X, P.Y + RowHeight);
  Pump();
  EXPECT_EQ(4, Focused());
  Display.MouseMove(Below.X, Below.Y);
  Pump();
  ASSERT_NE(nullptr, C()->PullFocusingScrollingTimer());
  EXPECT_EQ(50u, C()->PullFocusingScrollingTimer()->Interval());
  Wait(60);
  EXPECT_EQ(5, Focused());
  Wait(2000);
  EXPECT_EQ(kRecords - 1, Focused());
  // The origin is kept as it was, though every move asked for hit tests.
  auto* Origin = dynamic_cast<TvlGridRecordHitTest*>(C()->PullFocusingOriginHitTest());
  ASSERT_NE(nullptr, Origin);
  EXPECT_EQ(3, Origin->GridRecordIndex());
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(kRecords, DC()->GetRowCount());
  Display.MouseUp(Below.X, Below.Y);
  Pump();
  EXPECT_FALSE(C()->IsPullFocusing());
  EXPECT_EQ(nullptr, C()->PullFocusingScrollingTimer());
  EXPECT_EQ(nullptr, C()->PullFocusingOriginHitTest());
  EXPECT_EQ((std::vector<Integer>{3, 4, 5, 6, 7, 8, 9, 10, 11}), Selected());
}

TEST_F(TableControllerTest, TheEditorShowsByClickKeyAndTimer) {
  View->TableOptionsBehavior()->SetImmediateEditor(false);  // on by default
  // Typing on a focused cell: the character is the editor's first input.
  Customer->SetFocused(true);
  Display.TypeText(u"Z");
  Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(u"Z", EditorText());
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  EXPECT_FALSE(EditorShown());

  // A click on the focused cell: after the double-click time.
  Click(0, 0);
  EXPECT_FALSE(EditorShown());
  ASSERT_NE(nullptr, Editing()->EditShowingTimer());
  Wait(vlGetDoubleClickTime() + 20);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(u"Ada", EditorText());
  Press(VK_ESCAPE);

  // A double click shows none.
  const TPoint P = CellPoint(0, 0);
  Display.DoubleClick(P.X, P.Y);
  Pump();
  Wait(vlGetDoubleClickTime() + 20);
  EXPECT_FALSE(EditorShown());

  // ImmediateEditor: the click shows it at once, over its cell.
  View->TableOptionsBehavior()->SetImmediateEditor(true);
  Click(1, 1);
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Amount, C()->EditingItem());
  EXPECT_EQ(u"20", EditorText());
  EXPECT_EQ((TRect{ColumnWidth, RowHeight, 2 * ColumnWidth, 2 * RowHeight}),
            Editing()->Edit()->BoundsRect());
}

TEST_F(TableControllerTest, EnterPostsAndAPostedValueIsInTheFile) {
  Customer->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  Display.TypeText(u"Zeynep");
  Press(VK_RETURN);  // posts into the record and closes the editor
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(Customer, C()->FocusedItem());
  Press(VK_NEXT);  // leaving the record posts it
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ("1:Zeynep:10", Stored()[0]);

  // With GoToNextCellOnEnter the editor moves on to the next cell, open.
  View->TableOptionsBehavior()->SetGoToNextCellOnEnter(true);
  C()->FocusRecord(1, true);
  Customer->SetFocused(true);
  Press(VK_RETURN);
  Display.TypeText(u"Yakup");
  Press(VK_RETURN);
  EXPECT_EQ(Amount, C()->FocusedItem());
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Amount, C()->EditingItem());
  Display.TypeText(u"77");
  Press(VK_RETURN);
  C()->FocusRecord(0, true);
  EXPECT_EQ("2:Yakup:77", Stored()[1]);
}

TEST_F(TableControllerTest, EscapeDropsTheTypedValueOrCancelsTheRecord) {
  Customer->SetFocused(true);
  Press(VK_RETURN);
  Display.TypeText(u"Nope");
  Pump();
  ASSERT_TRUE(DC()->IsEditing());
  Press(VK_ESCAPE);  // modified: only the typed value goes
  EXPECT_FALSE(EditorShown());
  EXPECT_TRUE(DC()->IsEditing());
  EXPECT_EQ(u"Ada", View->ViewData()->GetRecord(0)->GetDisplayText(Customer->Index()));
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  Press(VK_ESCAPE);  // unmodified: the record's editing is cancelled too
  EXPECT_FALSE(EditorShown());
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ("1:Ada:10", Stored()[0]);
}

TEST_F(TableControllerTest, ARefusedValueKeepsTheFocusInTheCellAndLosesNothingTyped) {
  Amount->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  Display.TypeText(u"12x");
  Pump();
  Press(VK_RETURN);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(Amount, C()->EditingItem());
  EXPECT_EQ(u"12x", EditorText());
  EXPECT_TRUE(Editing()->Edit()->Focused());
  Press(VK_NEXT);  // the focus stays in the record
  EXPECT_EQ(0, Focused());
  EXPECT_EQ(u"12x", EditorText());
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  EXPECT_EQ("1:Ada:10", Stored()[0]);
}

TEST_F(TableControllerTest, TheEditorParksWhileItsCellIsScrolledOutAndComesBack) {
  Customer->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  TWinControl* E = Editing()->Edit();
  C()->SetTopRecordIndex(3);
  Pump();
  EXPECT_EQ(TvlGridEditingController::ParkedEditLeft, E->Left());
  EXPECT_TRUE(E->Focused());
  C()->SetTopRecordIndex(0);
  Pump();
  EXPECT_EQ(0, E->Left());
  EXPECT_EQ(0, E->Top());
}

TEST_F(TableControllerTest, AlwaysShowEditorKeepsOneEditorAcrossRecords) {
  auto* Other = Add<TEdit>(0, 5 * RowHeight + 10, 80, 22);
  View->TableOptionsBehavior()->SetAlwaysShowEditor(true);
  // Focusing another item checks the editor: it shows at once.
  Amount->SetFocused(true);
  Pump();
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(Amount, C()->EditingItem());
  EXPECT_EQ(u"10", EditorText());
  Customer->SetFocused(true);
  Pump();
  ASSERT_TRUE(EditorShown());
  TvlCustomEdit* First = Editing()->Edit();
  EXPECT_EQ(u"Ada", EditorText());
  // A record move keeps the editor and refills it.
  Press(VK_NEXT);
  EXPECT_EQ(4, Focused());
  EXPECT_EQ(First, Editing()->Edit());
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(u"Deniz", EditorText());
  // Leaving the grid hides it; coming back by a click on the focused cell
  // asks for the check, which the next paint runs.
  Other->SetFocus();
  Pump();
  EXPECT_FALSE(EditorShown());
  Click(4, 0);
  EXPECT_TRUE(EditorShown());
  EXPECT_EQ(u"Deniz", EditorText());
  Other->SetFocus();
  Pump();
  Site()->SetFocus();
  Pump();
  EXPECT_TRUE(EditorShown());
}

// A scroll by a record moves the shown rows and the window's pixels and
// paints only the rows that came into view or changed focus: after each run
// of record steps the frame equals the one a fresh layout of the same state
// paints, and no layout ran on the way.
TEST_F(TableControllerTest, AFrameAfterRecordStepsEqualsAFreshlyLaidOutFrame) {
  auto Frame = [&] {
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    std::vector<uint32_t> Pixels;
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < Site()->Width(); ++x)
        Pixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    return Pixels;
  };
  struct TCase {
    const char* Name;
    Boolean Forward;
    int Steps;
    Integer Focused, Top;
  } Cases[] = {
      {"down past the last row", true, 6, 6, 2},
      {"down to the last record", true, 5, 11, 7},
      {"up past the first row", false, 8, 3, 3},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const int Layouts = View->Info()->Calculations;
    for (int I = 0; I < Case.Steps; ++I) {
      if (Case.Forward)
        C()->GoToNext(false, false);
      else
        C()->GoToPrev(false, false);
      Pump();
    }
    ASSERT_EQ(Case.Focused, Focused());
    ASSERT_EQ(Case.Top, C()->TopRecordIndex());
    EXPECT_EQ(Layouts, View->Info()->Calculations);
    const std::vector<uint32_t> Stepped = Frame();
    View->LayoutChanged();
    Pump();
    EXPECT_GT(View->Info()->Calculations, Layouts);
    const std::vector<uint32_t> Fresh = Frame();
    EXPECT_TRUE(Stepped == Fresh);
    if (Stepped != Fresh) {
      testing_support::DumpIfFailed(Stepped.data(), Site()->Width(), Site()->Height(), Site()->Width(), "stepped");
      testing_support::DumpIfFailed(Fresh.data(), Site()->Width(), Site()->Height(), Site()->Width(), "fresh");
    }
  }
}

// The editor holds the focus for the grid: the focus leaving from it and
// coming back by a click runs the focus-change step both ways (the
// selection is repainted for the grid's focus state).
TEST_F(TableControllerTest, TheFocusLeavingFromTheEditorAndComingBackIsNoticed) {
  auto* Other = Add<TEdit>(0, 5 * RowHeight + 10, 80, 22);
  Customer->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  ASSERT_TRUE(Editing()->Edit()->Focused());
  EXPECT_TRUE(View->IsControlFocused());
  std::vector<std::string>& Steps = View->Rows()->FocusSteps;
  Steps.clear();
  Other->SetFocus();
  Pump();
  EXPECT_TRUE(Other->Focused());
  EXPECT_FALSE(EditorShown());
  EXPECT_FALSE(View->IsControlFocused());
  EXPECT_EQ(std::vector<std::string>{"out"}, Steps);
  Steps.clear();
  Click(1, 0);
  EXPECT_TRUE(View->IsControlFocused());
  EXPECT_EQ(1, Focused());
  EXPECT_EQ(std::vector<std::string>{"in"}, Steps);
}

// --- The failing world --------------------------------------------------------------------------

TEST_F(TableControllerTest, AGridFreedOrDisabledByAHandlerStopsTheKeyClickOrPost) {
  struct TCase {
    const char* Name;
    Boolean Free;  // else disable
    std::function<void()> Act;
  };
  const TCase Cases[] = {
      {"freed by a key", true, [&] { Press(VK_NEXT); }},
      {"disabled by a key", false, [&] { Press(VK_NEXT); }},
      {"freed by a click", true, [&] { Click(2, 0); }},
      {"disabled by a click", false, [&] { Click(2, 0); }},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TvlGrid* G = Grid;
    TWeakRef<TvlGrid> Alive(G);
    struct THandler {
      TvlGrid* Grid;
      Boolean Free;
      void Run(TvlCustomGridTableView*, TvlCustomGridRecord* R, Boolean&) {
        if (R->Index() == 0) return;
        if (Free)
          ::Free(Grid);
        else
          Grid->SetEnabledProp(false);
      }
    } H{G, K.Free};
    View->SetOnCanFocusRecord(TvlGridCanFocusRecordEvent(&H, &THandler::Run));
    K.Act();
    Pump();
    if (K.Free) {
      EXPECT_EQ(nullptr, Alive.Get());
      return;  // the fixture's grid is gone
    }
    EXPECT_FALSE(G->Enabled());
    View->SetOnCanFocusRecord(TvlGridCanFocusRecordEvent());
    G->SetEnabledProp(true);
    C()->FocusRecord(0, false);
    Site()->SetFocus();
    Pump();
  }
}

TEST_F(TableControllerTest, AGridFreedWhileItPostsAnEditedValue) {
  struct TFreer {
    TvlGrid* Grid;
    void Changed(TField*) { Free(Grid); }
  } F{Grid};
  Customer->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  Display.TypeText(u"Q");
  Pump();
  TWeakRef<TvlGrid> Alive(Grid);
  Set->FieldByName(u"Customer")->SetOnChange(TFieldNotifyEvent(&F, &TFreer::Changed));
  Press(VK_RETURN);
  EXPECT_EQ(nullptr, Alive.Get());
  Pump();
}

// The data set refuses the record's post (its BeforePost raises): the move
// that wanted to post stops, the record stays in its edit with what was
// typed, and once the refusal is lifted the same move posts it.
TEST_F(TableControllerTest, ARefusedPostKeepsTheRecordAndItsValue) {
  struct TRefuser {
    bool Refuse = true;
    int Asked = 0;
    void BeforePost(TDataSet*) {
      ++Asked;
      if (Refuse) throw EDatabaseError(u"Kayıt reddedildi");
    }
  } R;
  Set->SetBeforePost(TDataSetNotifyEvent(&R, &TRefuser::BeforePost));
  Customer->SetFocused(true);
  Press(VK_RETURN);
  Display.TypeText(u"Refused");
  Press(VK_RETURN);  // into the record buffer
  ASSERT_TRUE(DC()->IsEditing());
  Press(VK_NEXT);  // leaving the record posts it: refused
  EXPECT_GE(R.Asked, 1);
  EXPECT_EQ(0, Focused());
  EXPECT_TRUE(DC()->IsEditing());
  EXPECT_EQ(u"Refused", View->ViewData()->GetRecord(0)->GetDisplayText(Customer->Index()));
  ASSERT_FALSE(Failures->Messages.empty());
  EXPECT_NE(std::string::npos, Failures->Messages.back().find("Kayıt reddedildi"));
  EXPECT_EQ("1:Ada:10", Stored()[0]);
  R.Refuse = false;
  Press(VK_NEXT);
  EXPECT_EQ(4, Focused());
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ("1:Refused:10", Stored()[0]);
  Set->SetBeforePost(TDataSetNotifyEvent());
}

// A handler that disables the grid while it posts (the field's OnChange):
// the post completes, the editor goes, and the grid works again once enabled.
TEST_F(TableControllerTest, AGridDisabledWhileItPostsAnEditedValue) {
  struct TDisabler {
    TvlGrid* Grid;
    void Changed(TField*) { Grid->SetEnabledProp(false); }
  } D{Grid};
  Customer->SetFocused(true);
  Press(VK_RETURN);
  Display.TypeText(u"Kapali");
  Pump();
  Set->FieldByName(u"Customer")->SetOnChange(TFieldNotifyEvent(&D, &TDisabler::Changed));
  Press(VK_RETURN);
  Set->FieldByName(u"Customer")->SetOnChange(TFieldNotifyEvent());
  EXPECT_FALSE(Grid->Enabled());
  EXPECT_FALSE(EditorShown());
  Grid->SetEnabledProp(true);
  Site()->SetFocus();
  Pump();
  Press(VK_NEXT);
  EXPECT_EQ(4, Focused());
  EXPECT_EQ("1:Kapali:10", Stored()[0]);
}

TEST_F(TableControllerTest, TheDataSetClosedWhileAnEditorIsOpen) {
  Customer->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  Display.TypeText(u"W");
  Pump();
  Set->Close();
  Pump();
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  Press(VK_NEXT);
  EXPECT_EQ(0, DC()->GetRowCount());
  Set->Open();
  Pump();
  EXPECT_EQ(kRecords, DC()->GetRowCount());
  EXPECT_EQ("1:W:10", Stored()[0]);  // the close posted what was typed
}

}  // namespace
