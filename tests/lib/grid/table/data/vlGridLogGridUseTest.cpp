// The log grid used as a user uses it, over a real SQLite log on the headless
// screen: the copy keys, the view's editing, focus and scroll events fired by
// real keys, clicks and header clicks whose handlers free the clicked column,
// the grid freed from a handler while an editor is open, and closing the data
// set after a post the database refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "lib/editors/framework/vlEdit.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"
#include "tests/support/InjectedInput.h"

namespace {

// The clipboard's text (its Unicode text format).
String ClipboardText() {
  using namespace win;
  String Text;
  if (!OpenClipboard(nullptr)) return Text;
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT))
    if (auto* P = static_cast<const Char*>(GlobalLock(H))) {
      const size_t Max = GlobalSize(H) / sizeof(Char);
      size_t N = 0;
      while (N < Max && P[N]) ++N;
      Text.assign(P, N);
      GlobalUnlock(H);
    }
  CloseClipboard();
  return Text;
}

std::string Utf8(const String& S) { return UTF16ToUTF8(S); }

// The log grid with three columns shown (Kontor, SeriNo, FaturaNo), on a
// shown form, the grid focused on the first load.
class LogGridUseTest : public gridtabletest::LogTableViewTest {
 protected:
  void SetUp() override {
    LogTableViewTest::SetUp();
    OpenWithAllColumns();
    ShowThreeColumns();
    Form->SetBounds(0, 0, 920, 340);
    Form->Show();
    View->Site()->SetFocus();
    Set->First();
    Application->ProcessMessages();
  }
  // Every field a column again (a freed one comes back), three of them shown,
  // the Kontor column focused.
  void ShowThreeColumns() {
    Link()->CreateAllItems(true);
    for (Integer I = 0; I < View->ColumnCount(); ++I) {
      const String Name = View->Columns(I)->DataBinding()->FieldName();
      View->Columns(I)->SetVisible(Name == u"Kontor" || Name == u"SeriNo" || Name == u"FaturaNo");
    }
    Controller()->SetFocusedItem(Column(u"Kontor"));
    Application->ProcessMessages();
  }
  void TearDown() override {
    Application->ProcessMessages();  // paints pending, which a bare queue drain would meet for ever
    testing_support::ReleaseInjectedInput();
    LogTableViewTest::TearDown();
  }

  TvlGridTableViewInfo* Info() const { return View->ViewInfo(); }
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // A left click at a point of the site.
  void Click(const TPoint& ASitePoint) {
    const TPoint P = View->Site()->ClientToScreen(ASitePoint);
    win::InjectMouseMove(win::POINT{P.X, P.Y});
    win::InjectMouseButton(win::VK_LBUTTON, true, win::POINT{P.X, P.Y});
    win::InjectMouseButton(win::VK_LBUTTON, false, win::POINT{P.X, P.Y});
    Application->ProcessMessages();
  }
  // The middle of the data cell of AColumn in the row ARow.
  TPoint CellPoint(Integer ARow, TvlGridColumn* AColumn) {
    TvlCustomGridRecord* Record = View->ViewData()->Rows(ARow);
    return Middle(Record->ViewInfo()->GetCellViewInfoByItem(AColumn)->Bounds);
  }
  TPoint HeaderPoint(TvlGridColumn* AColumn) {
    TvlGridHeaderViewInfo* H = Info()->HeaderViewInfo();
    for (Integer I = 0; I < H->Count(); ++I)
      if (H->Items(I)->Column() == AColumn) return Middle(H->Items(I)->Bounds);
    ADD_FAILURE() << "no header cell";
    return TPoint{};
  }
  // A key pressed and released, with Ctrl or Shift held around it.
  void Key(win::UINT AKey, TShiftState AShift = {}) {
    if (AShift.Contains(ssCtrl)) win::InjectKey(win::VK_CONTROL, true);
    if (AShift.Contains(ssShift)) win::InjectKey(win::VK_SHIFT, true);
    win::InjectKey(AKey, true);
    win::InjectKey(AKey, false);
    if (AShift.Contains(ssShift)) win::InjectKey(win::VK_SHIFT, false);
    if (AShift.Contains(ssCtrl)) win::InjectKey(win::VK_CONTROL, false);
    Application->ProcessMessages();
  }
  TvlGridTableController* Controller() const { return View->Controller(); }
  String Caption(const String& AFieldName) { return Column(AFieldName)->Caption(); }
};

// --- The copy keys ------------------------------------------------------------------------------

TEST_F(LogGridUseTest, CtrlCAndCtrlInsertCopyTheSelectedLoadsAndNothingWhileAnEditorIsShown) {
  const String Expected = Caption(u"Kontor") + u"\t" + Caption(u"SeriNo") + u"\t" + Caption(u"FaturaNo") +
                          u"\r\n" + Text(2, u"Kontor") + u"\t" + Text(2, u"SeriNo") + u"\t" + Text(2, u"FaturaNo");
  struct TCase {
    const char* Name;
    win::UINT Key;
  } Cases[] = {{"Ctrl+C", 'C'}, {"Ctrl+Insert", win::VK_INSERT}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Set->First();
    Set->MoveBy(2);
    Application->ProcessMessages();
    ASSERT_EQ(Controller()->FocusedRecordIndex(), 2);
    Clipboard()->Clear();
    Key(C.Key, TShiftState{ssCtrl});
    EXPECT_EQ(Utf8(ClipboardText()), Utf8(Expected));
    // With the editor shown the key is the editor's: the grid copies nothing.
    Clipboard()->Clear();
    Controller()->SetFocusedItem(Column(u"SeriNo"));
    Key(win::VK_F2);
    ASSERT_TRUE(Controller()->IsEditing());
    Key(C.Key, TShiftState{ssCtrl});
    EXPECT_EQ(ClipboardText().find(u'\t'), String::npos) << "the grid copied records: " << Utf8(ClipboardText());
    Key(win::VK_ESCAPE);
    Key(win::VK_ESCAPE);
    EXPECT_FALSE(Controller()->IsEditing());
  }
}

// Several loads picked with clicks and Ctrl+clicks are copied in their row
// order, one line each, the last without its line end.
TEST_F(LogGridUseTest, CtrlCCopiesEverySelectedLoadInRowOrder) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsBehavior()->SetImmediateEditor(false);
  Application->ProcessMessages();
  Click(CellPoint(3, Column(u"Kontor")));
  win::InjectKey(win::VK_CONTROL, true);
  Application->ProcessMessages();
  Click(CellPoint(1, Column(u"Kontor")));
  Click(CellPoint(4, Column(u"FaturaNo")));
  win::InjectKey(win::VK_CONTROL, false);
  Application->ProcessMessages();
  ASSERT_EQ(DC()->GetSelectedCount(), 3);
  auto Line = [&](Integer R) {
    return Text(R, u"Kontor") + u"\t" + Text(R, u"SeriNo") + u"\t" + Text(R, u"FaturaNo");
  };
  const String Expected = Caption(u"Kontor") + u"\t" + Caption(u"SeriNo") + u"\t" + Caption(u"FaturaNo") +
                          u"\r\n" + Line(1) + u"\r\n" + Line(3) + u"\r\n" + Line(4);
  Clipboard()->Clear();
  Key('C', TShiftState{ssCtrl});
  EXPECT_EQ(Utf8(ClipboardText()), Utf8(Expected));
  // Without the captions line.
  View->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
  Clipboard()->Clear();
  Key(win::VK_INSERT, TShiftState{ssCtrl});
  EXPECT_EQ(Utf8(ClipboardText()), Utf8(Line(1) + u"\r\n" + Line(3) + u"\r\n" + Line(4)));
  // An editor opened on the focused load keeps the selection, and the keys are its own.
  Key(win::VK_F2);
  ASSERT_TRUE(Controller()->IsEditing());
  Clipboard()->Clear();
  Key('C', TShiftState{ssCtrl});
  EXPECT_EQ(ClipboardText().find(u"\r\n"), String::npos) << Utf8(ClipboardText());
  Key(win::VK_ESCAPE);
  Key(win::VK_ESCAPE);
}

// --- The view's events, fired by keys -------------------------------------------------------------

struct TEventLog {
  std::vector<std::string> Events;
  TvlCustomGridTableItem* Refused{};
  std::string Name(TvlCustomGridTableItem* AItem) {
    auto* C = dynamic_cast<TvlGridDBColumn*>(AItem);
    return C ? Utf8(C->DataBinding()->FieldName()) : std::string("nil");
  }
  void Add(const std::string& E) { Events.push_back(E); }
  Boolean Has(const std::string& E) const { return std::find(Events.begin(), Events.end(), E) != Events.end(); }
  void Editing(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, Boolean& AAllow) {
    Add("Editing " + Name(AItem));
    if (AItem == Refused) AAllow = false;
  }
  void InitEdit(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, TvlCustomEdit* AEdit) {
    Add(std::string("InitEdit ") + Name(AItem) + (AEdit ? "" : " without an editor"));
  }
  void InitEditValue(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, TvlCustomEdit*, Variant&) {
    Add("InitEditValue " + Name(AItem));
  }
  void KeyDown(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, TvlCustomEdit*, Word&, TShiftState) {
    Add("EditKeyDown " + Name(AItem));
  }
  void KeyUp(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, TvlCustomEdit*, Word&, TShiftState) {
    Add("EditKeyUp " + Name(AItem));
  }
  void KeyPress(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, TvlCustomEdit*, Char& AKey) {
    Add("EditKeyPress " + Name(AItem) + " " + char(AKey));
  }
  void Changed(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem) { Add("EditChanged " + Name(AItem)); }
  void ValueChanged(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem) {
    Add("EditValueChanged " + Name(AItem));
  }
  void FocusedItem(TvlCustomGridTableView*, TvlCustomGridTableItem* APrev, TvlCustomGridTableItem* AFocused) {
    Add("FocusedItemChanged " + Name(APrev) + " " + Name(AFocused));
  }
  void TopRecord(TObject*) { Add("TopRecordIndexChanged"); }
};

TEST_F(LogGridUseTest, TheViewsEditingFocusAndScrollEventsFireFromKeys) {
  TEventLog Log;
  Log.Refused = Column(u"Kontor");
  View->SetOnEditing(TvlGridEditingEvent(&Log, &TEventLog::Editing));
  View->SetOnInitEdit(TvlGridInitEditEvent(&Log, &TEventLog::InitEdit));
  View->SetOnInitEditValue(TvlGridInitEditValueEvent(&Log, &TEventLog::InitEditValue));
  View->SetOnEditKeyDown(TvlGridEditKeyEvent(&Log, &TEventLog::KeyDown));
  View->SetOnEditKeyUp(TvlGridEditKeyEvent(&Log, &TEventLog::KeyUp));
  View->SetOnEditKeyPress(TvlGridEditKeyPressEvent(&Log, &TEventLog::KeyPress));
  View->SetOnEditChanged(TvlGridCustomTableItemEvent(&Log, &TEventLog::Changed));
  View->SetOnEditValueChanged(TvlGridCustomTableItemEvent(&Log, &TEventLog::ValueChanged));
  View->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(&Log, &TEventLog::FocusedItem));
  View->SetOnTopRecordIndexChanged(TNotifyEvent(&Log, &TEventLog::TopRecord));
  View->OptionsBehavior()->SetImmediateEditor(false);

  // A click on the SeriNo cell focuses that column.
  Click(CellPoint(0, Column(u"SeriNo")));
  EXPECT_TRUE(Log.Has("FocusedItemChanged Kontor SeriNo")) << testing::PrintToString(Log.Events);
  Log.Events.clear();
  // F2 asks OnEditing, loads the value and places the editor.
  Key(win::VK_F2);
  ASSERT_TRUE(Controller()->IsEditing());
  EXPECT_TRUE(Log.Has("Editing SeriNo"));
  EXPECT_TRUE(Log.Has("InitEditValue SeriNo"));
  EXPECT_TRUE(Log.Has("InitEdit SeriNo"));
  Log.Events.clear();
  // A typed character goes through the editor's key events and changes its text.
  Key('7');
  EXPECT_TRUE(Log.Has("EditKeyDown SeriNo")) << testing::PrintToString(Log.Events);
  EXPECT_TRUE(Log.Has("EditKeyPress SeriNo 7"));
  EXPECT_TRUE(Log.Has("EditKeyUp SeriNo"));
  EXPECT_TRUE(Log.Has("EditChanged SeriNo"));
  // Enter posts the typed value into the edited record.
  Key(win::VK_RETURN);
  EXPECT_FALSE(Controller()->IsEditing());
  EXPECT_TRUE(Log.Has("EditValueChanged SeriNo")) << testing::PrintToString(Log.Events);
  Log.Events.clear();
  // Shift+Tab would leave the grid: the Kontor column is focused by a click.
  Click(CellPoint(0, Column(u"Kontor")));
  EXPECT_TRUE(Log.Has("FocusedItemChanged SeriNo Kontor")) << testing::PrintToString(Log.Events);
  Log.Events.clear();
  // The program refuses editing of the Kontor column: F2 and a typed digit open nothing.
  Key(win::VK_F2);
  Key('5');
  EXPECT_FALSE(Controller()->IsEditing());
  EXPECT_TRUE(Log.Has("Editing Kontor"));
  EXPECT_FALSE(Log.Has("InitEdit Kontor"));
  EXPECT_EQ(Text(0, u"Kontor"), u"100");
  // A grid two loads high scrolls on Down past its last row shown.
  Key(win::VK_ESCAPE);
  Grid->SetHeight(Info()->HeaderViewInfo()->Bounds.Bottom + 2 * (View->ViewData()->Rows(0)->ViewInfo()->Bounds.Bottom -
                                                                  View->ViewData()->Rows(0)->ViewInfo()->Bounds.Top) + 4);
  Application->ProcessMessages();
  Log.Events.clear();
  for (Integer I = 0; I < 4; ++I) Key(win::VK_DOWN);
  EXPECT_GT(Controller()->TopRecordIndex(), 0);
  EXPECT_TRUE(Log.Has("TopRecordIndexChanged")) << testing::PrintToString(Log.Events);
}

// --- The in-place editor's look -----------------------------------------------------------------------

// The editor shown by F2 takes the look of the cell it covers: the view's
// content style, a column's own over it, the odd records' style.
TEST_F(LogGridUseTest, TheInPlaceEditorTakesTheLookOfItsCell) {
  struct TCase {
    const char* Name;
    Integer Row;
    Boolean ColumnStyle;
    Boolean OddStyle;
    TColor Color, TextColor;
    Integer FontSize;
  };
  const TCase Cases[] = {
      {"the view's content style", 0, false, false, clInfoBk, clMaroon, 11},
      {"the column's own style over the view's", 0, true, false, clYellow, clNavy, 13},
      {"the odd record's style", 1, false, true, clMoneyGreen, clPurple, 9},
  };
  View->OptionsBehavior()->SetImmediateEditor(false);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto NewStyle = [&](TColor AColor, TColor ATextColor, Integer ASize) {
      TvlStyle* S = New<TvlStyle>(static_cast<TComponent*>(Form));
      S->SetColor(AColor);
      S->SetTextColor(ATextColor);
      S->Font()->SetSize(ASize);
      S->Font()->SetStyle(TFontStyles{fsBold});
      return S;
    };
    TvlGridColumn* SeriNo = Column(u"SeriNo");
    View->Styles()->SetContent(NewStyle(clInfoBk, clMaroon, 11));
    SeriNo->Styles()->SetContent(C.ColumnStyle ? NewStyle(clYellow, clNavy, 13) : nullptr);
    View->Styles()->SetContentOdd(C.OddStyle ? NewStyle(clMoneyGreen, clPurple, 9) : nullptr);
    Click(CellPoint(C.Row, SeriNo));
    Key(win::VK_F2);
    ASSERT_TRUE(Controller()->IsEditing());
    TvlCustomEdit* E = Controller()->EditingController()->Edit();
    ASSERT_NE(E, nullptr);
    EXPECT_EQ(E->Style()->Color(), C.Color);
    EXPECT_EQ(E->Style()->TextColor(), C.TextColor);
    EXPECT_EQ(E->Style()->Font()->Size(), C.FontSize);
    EXPECT_TRUE(E->Style()->Font()->Style().Contains(fsBold));
    Key(win::VK_ESCAPE);
    ASSERT_FALSE(Controller()->IsEditing());
  }
}

// --- Handlers that free the clicked column ----------------------------------------------------------

struct TColumnFreer {
  TvlGridColumn* Victim{};
  Integer Runs = 0;
  void Drop() {
    ++Runs;
    FreeAndNil(Victim);
  }
  void FocusedRecord(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
  void HeaderClick(TObject*) { Drop(); }
  void ColumnHeaderClick(TvlGridTableView*, TvlGridColumn*) { Drop(); }
};

TEST_F(LogGridUseTest, AClickWhoseFocusedRecordChangeFreesTheClickedColumnStops) {
  for (Integer Round = 0; Round < 4; ++Round) {
    const Boolean Immediate = Round % 2 == 1, EditorOpen = Round >= 2;
    SCOPED_TRACE(std::string(Immediate ? "immediate editor" : "editor on a second click") +
                 (EditorOpen ? ", the Kontor cell's editor open" : ""));
    View->OptionsBehavior()->SetImmediateEditor(Immediate);
    TvlGridColumn* Clicked = Column(u"SeriNo");
    TColumnFreer F{Clicked};
    const Integer Row = Controller()->FocusedRecordIndex() == 3 ? 4 : 3;
    const TPoint P = CellPoint(Row, Clicked);
    if (EditorOpen) {
      Controller()->SetFocusedItem(Column(u"Kontor"));
      Key(win::VK_F2);
      ASSERT_TRUE(Controller()->IsEditing());
      Key('4');
    }
    View->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(&F, &TColumnFreer::FocusedRecord));
    Click(P);
    View->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent());
    EXPECT_EQ(F.Runs, 1);
    EXPECT_EQ(Column(u"SeriNo"), nullptr);
    EXPECT_EQ(Controller()->FocusedRecordIndex(), Row);
    EXPECT_FALSE(Controller()->IsEditing());
    // The grid goes on: a click on another column focuses it.
    Click(CellPoint(1, Column(u"FaturaNo")));
    EXPECT_EQ(Controller()->FocusedItem(), Column(u"FaturaNo"));
    // Back to three columns for the next round.
    ShowThreeColumns();
  }
}

TEST_F(LogGridUseTest, AHeaderClickWhoseHandlerFreesTheColumnSortsNothing) {
  for (Boolean ViewEvent : {false, true}) {
    SCOPED_TRACE(ViewEvent ? "the view's OnColumnHeaderClick" : "the column's OnHeaderClick");
    TvlGridColumn* Clicked = Column(u"FaturaNo");
    TColumnFreer F{Clicked};
    if (ViewEvent)
      View->SetOnColumnHeaderClick(TvlGridColumnEvent(&F, &TColumnFreer::ColumnHeaderClick));
    else
      Clicked->SetOnHeaderClick(TNotifyEvent(&F, &TColumnFreer::HeaderClick));
    Click(HeaderPoint(Clicked));
    View->SetOnColumnHeaderClick(TvlGridColumnEvent());
    EXPECT_EQ(F.Runs, 1);
    EXPECT_EQ(Column(u"FaturaNo"), nullptr);
    EXPECT_EQ(Controller()->PressedColumn(), nullptr);
    EXPECT_EQ(View->SortedItemCount(), 0);
    // Another header still sorts.
    Click(HeaderPoint(Column(u"Kontor")));
    EXPECT_EQ(Column(u"Kontor")->SortOrder(), soAscending);
    Column(u"Kontor")->SetSortOrder(soNone);
    ShowThreeColumns();
  }
}

// --- The grid freed from a handler by Down in an open editor ----------------------------------------

struct TGridFreer {
  TvlGrid** Grid{};
  Integer Runs = 0;
  void Drop() {
    if (++Runs == 1) FreeAndNil(*Grid);
  }
  void FocusedRecord(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
  void Selection(TObject*) { Drop(); }
};

TEST_F(LogGridUseTest, TheGridFreedByDownInAnOpenEditorGoesAndTheKeyReturns) {
  for (Boolean Selection : {true, false}) {
    SCOPED_TRACE(Selection ? "OnSelectionChanged" : "OnFocusedRecordChanged");
    if (!Grid) {
      Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
      Grid->SetParent(Form);
      Grid->SetBounds(0, 0, 900, 300);
      View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
      Grid->Levels()->Add()->SetGridView(View);
      DC()->SetKeyFieldNames(u"Index");
      DC()->SetDataSource(Source);
      Link()->CreateAllItems(false);
      Application->ProcessMessages();
    }
    View->OptionsSelection()->SetMultiSelect(Selection);
    View->Site()->SetFocus();
    Set->First();
    Controller()->SetFocusedItem(Column(u"SeriNo"));
    Application->ProcessMessages();
    Key(win::VK_F2);
    ASSERT_TRUE(Controller()->IsEditing());
    TGridFreer F{&Grid};
    if (Selection)
      View->SetOnSelectionChanged(TNotifyEvent(&F, &TGridFreer::Selection));
    else
      View->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(&F, &TGridFreer::FocusedRecord));
    Key(win::VK_DOWN);
    EXPECT_EQ(F.Runs, 1);
    EXPECT_EQ(Grid, nullptr);
    View = nullptr;
    EXPECT_TRUE(Set->Active());
  }
}

// --- Closing after a refused post ---------------------------------------------------------------

TEST_F(LogGridUseTest, CloseAfterARefusedPostCancelsTheEditAndCloses) {
  Conn->Execute(u"CREATE TRIGGER refuse BEFORE UPDATE ON log WHEN NEW.Kontor = 999 "
                u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Integer Kontor = Column(u"Kontor")->Index();
  DC()->SetFocusedRecordIndex(1);
  const Integer Index = DC()->GetValue(1, Column(u"Index")->Index()).AsInteger();
  DC()->Edit();
  DC()->SetEditValue(Kontor, Variant(999), evsValue);
  EXPECT_ANY_THROW(DC()->Post());
  ASSERT_TRUE(Set->State() == dsEdit);
  EXPECT_NO_THROW(Set->Close());
  EXPECT_FALSE(Set->Active());
  EXPECT_EQ(Stored(u"Kontor", Index), u"101");
  // A value typed after the refusal is posted by the close, as before.
  Set->Open();
  Application->ProcessMessages();
  DC()->SetFocusedRecordIndex(1);
  DC()->Edit();
  DC()->SetEditValue(Kontor, Variant(999), evsValue);
  EXPECT_ANY_THROW(DC()->Post());
  DC()->SetEditValue(Kontor, Variant(55), evsValue);
  EXPECT_NO_THROW(Set->Close());
  EXPECT_EQ(Stored(u"Kontor", Index), u"55");
}

}  // namespace

// A value typed into the grid's open editor after the refusal, not yet
// written to the record, is no value lost: the close posts it.
TEST_F(LogGridUseTest, CloseAfterARefusedPostPostsAValueTypedSinceInTheOpenEditor) {
  Conn->Execute(u"CREATE TRIGGER refuse BEFORE UPDATE ON log WHEN NEW.Kontor = 999 "
                u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
  View->OptionsBehavior()->SetImmediateEditor(false);
  const Integer Kontor = Column(u"Kontor")->Index();
  Click(CellPoint(1, Column(u"Kontor")));
  ASSERT_EQ(Controller()->FocusedRecordIndex(), 1);
  const Integer Index = DC()->GetValue(1, Column(u"Index")->Index()).AsInteger();
  DC()->Edit();
  DC()->SetEditValue(Kontor, Variant(999), evsValue);
  EXPECT_ANY_THROW(DC()->Post());
  ASSERT_TRUE(Set->State() == dsEdit);
  Key(win::VK_F2);
  ASSERT_TRUE(Controller()->IsEditing());
  Key(win::VK_END);
  for (Integer I = 0; I < 6; ++I) Key(win::VK_BACK);
  Key('7');
  Key('7');
  ASSERT_TRUE(Controller()->IsEditing());
  EXPECT_NO_THROW(Set->Close());
  EXPECT_FALSE(Set->Active());
  EXPECT_EQ(Stored(u"Kontor", Index), u"77");
}

// --- The freed-from-handler table: event x victim, each row driven by real input ----------------

namespace freedlog {

enum class TVictim { Grid, View, Column, OtherColumn, Form };
const char* VictimName(TVictim V) {
  switch (V) {
    case TVictim::Grid: return "grid";
    case TVictim::View: return "view";
    case TVictim::Column: return "column";
    case TVictim::OtherColumn: return "other column";
    case TVictim::Form: return "form";
  }
  return "?";
}

// How an event is reached: the handler's hook and the input that fires it.
enum class TEvent {
  FocusedRecordByClick,
  FocusedRecordByDown,
  FocusedRecordByDownInEditor,
  SelectionByClick,
  SelectionByDownInEditor,
  CellClick,
  FocusedItemByClick,
  FocusedItemByRight,
  EditingByF2,
  EditingByClickOnFocusedCell,
  InitEditValueByF2,
  InitEditByF2,
  EditKeyDown,
  EditKeyPress,
  EditKeyUp,
  EditChanged,
  EditValueChanged,
  TopRecordByDown,
  TopRecordByPageDown,
  HeaderClick,
  ColumnHeaderClick,
};
const char* EventName(TEvent E) {
  switch (E) {
    case TEvent::FocusedRecordByClick: return "OnFocusedRecordChanged by a click";
    case TEvent::FocusedRecordByDown: return "OnFocusedRecordChanged by Down";
    case TEvent::FocusedRecordByDownInEditor: return "OnFocusedRecordChanged by Down in an editor";
    case TEvent::SelectionByClick: return "OnSelectionChanged by a click";
    case TEvent::SelectionByDownInEditor: return "OnSelectionChanged by Down in an editor";
    case TEvent::CellClick: return "OnCellClick";
    case TEvent::FocusedItemByClick: return "OnFocusedItemChanged by a click";
    case TEvent::FocusedItemByRight: return "OnFocusedItemChanged by Right";
    case TEvent::EditingByF2: return "OnEditing by F2";
    case TEvent::EditingByClickOnFocusedCell: return "OnEditing by a click on the focused cell";
    case TEvent::InitEditValueByF2: return "OnInitEditValue by F2";
    case TEvent::InitEditByF2: return "OnInitEdit by F2";
    case TEvent::EditKeyDown: return "OnEditKeyDown";
    case TEvent::EditKeyPress: return "OnEditKeyPress";
    case TEvent::EditKeyUp: return "OnEditKeyUp";
    case TEvent::EditChanged: return "OnEditChanged";
    case TEvent::EditValueChanged: return "OnEditValueChanged";
    case TEvent::TopRecordByDown: return "OnTopRecordIndexChanged by Down";
    case TEvent::TopRecordByPageDown: return "OnTopRecordIndexChanged by PageDown";
    case TEvent::HeaderClick: return "the column's OnHeaderClick";
    case TEvent::ColumnHeaderClick: return "the view's OnColumnHeaderClick";
  }
  return "?";
}

struct TRow {
  TEvent Event;
  TVictim Victim;
  // The clicked cell's column (the header's, for a header click) has its
  // editor open when the click comes.
  Boolean EditorOpen = false;
};

// The events a click fires, which may come while an editor is open.
Boolean ByClick(TEvent E) {
  switch (E) {
    case TEvent::FocusedRecordByClick:
    case TEvent::SelectionByClick:
    case TEvent::CellClick:
    case TEvent::FocusedItemByClick:
    case TEvent::HeaderClick:
    case TEvent::ColumnHeaderClick:
      return true;
    default:
      return false;
  }
}

std::vector<TRow> Rows() {
  std::vector<TRow> R;
  for (Integer E = 0; E <= Integer(TEvent::ColumnHeaderClick); ++E)
    for (Boolean Open : {false, true}) {
      if (Open && !ByClick(TEvent(E))) continue;
      for (TVictim V : {TVictim::Grid, TVictim::View, TVictim::Column, TVictim::OtherColumn, TVictim::Form})
        R.push_back(TRow{TEvent(E), V, Open});
    }
  return R;
}

}  // namespace freedlog

using freedlog::TEvent;
using freedlog::TVictim;

class LogGridFreedFromHandlerTest : public LogGridUseTest, public testing::WithParamInterface<freedlog::TRow> {
 protected:
  // An error the input raises would wait in a message box for ever: it is
  // taken as the row's failure instead.
  struct TErrors {
    std::vector<std::string> Messages;
    void Raised(TObject*, const Exception& E) { Messages.push_back(Utf8(E.Message())); }
  };
  TErrors Errors;
  void SetUp() override {
    LogGridUseTest::SetUp();
    Application->SetOnException(TExceptionEvent(&Errors, &TErrors::Raised));
  }
  void TearDown() override {
    LogGridUseTest::TearDown();
    Application->SetOnException(TExceptionEvent());
    for (const std::string& M : Errors.Messages) ADD_FAILURE() << "raised: " << M;
  }
  // The handler of every signature frees the victim the first time it runs.
  struct TFreer {
    LogGridFreedFromHandlerTest* T{};
    TVictim Victim{};
    TvlGridColumn* Concerned{};
    TvlGridColumn* Other{};
    Integer Runs = 0;
    void Drop() {
      if (Runs++ != 0) return;
      switch (Victim) {
        case TVictim::Grid:
          FreeAndNil(T->Grid);
          T->View = nullptr;
          break;
        case TVictim::View: FreeAndNil(T->View); break;
        case TVictim::Column: FreeAndNil(Concerned); break;
        case TVictim::OtherColumn: FreeAndNil(Other); break;
        case TVictim::Form:
          FreeAndNil(T->Form);
          T->Grid = nullptr;
          T->View = nullptr;
          T->Set = nullptr;
          T->Conn = nullptr;
          T->Source = nullptr;
          break;
      }
    }
    void Record(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
    void Notify(TObject*) { Drop(); }
    void Cell(TvlCustomGridTableView*, TvlCustomGridCellViewInfo*, TMouseButton, TShiftState, Boolean&) { Drop(); }
    void Item(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomGridTableItem*) { Drop(); }
    void Editing(TvlCustomGridTableView*, TvlCustomGridTableItem*, Boolean&) { Drop(); }
    void InitEditValue(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomEdit*, Variant&) { Drop(); }
    void InitEdit(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomEdit*) { Drop(); }
    void EditKey(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomEdit*, Word&, TShiftState) { Drop(); }
    void EditKeyPress(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomEdit*, Char&) { Drop(); }
    void EditItem(TvlCustomGridTableView*, TvlCustomGridTableItem*) { Drop(); }
    void ColumnClick(TvlGridTableView*, TvlGridColumn*) { Drop(); }
  };

  void OpenEditor() {
    Key(win::VK_F2);
    ASSERT_TRUE(Controller()->IsEditing());
  }
  // A grid two loads high.
  void ShowTwoRows() {
    const TRect R = View->ViewData()->Rows(0)->ViewInfo()->Bounds;
    Grid->SetHeight(Info()->HeaderViewInfo()->Bounds.Bottom + 2 * (R.Bottom - R.Top) + 4);
    Application->ProcessMessages();
  }
};

TEST_P(LogGridFreedFromHandlerTest, TheInputEndsCleanly) {
  const freedlog::TRow Row = GetParam();
  SCOPED_TRACE(std::string(freedlog::EventName(Row.Event)) + " frees the " + freedlog::VictimName(Row.Victim) +
               (Row.EditorOpen ? ", the clicked cell's editor open" : ""));
  View->OptionsBehavior()->SetImmediateEditor(false);
  TvlGridColumn* SeriNo = Column(u"SeriNo");
  TvlGridColumn* Kontor = Column(u"Kontor");
  TvlGridColumn* FaturaNo = Column(u"FaturaNo");
  Controller()->SetFocusedItem(SeriNo);
  Application->ProcessMessages();
  TFreer F{this, Row.Victim, SeriNo, FaturaNo};
  TvlGridDBTableView* V = View;
  switch (Row.Event) {
    case TEvent::FocusedRecordByClick:
    case TEvent::FocusedRecordByDown:
    case TEvent::FocusedRecordByDownInEditor:
      V->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(&F, &TFreer::Record));
      break;
    case TEvent::SelectionByClick:
    case TEvent::SelectionByDownInEditor:
      V->OptionsSelection()->SetMultiSelect(true);
      Application->ProcessMessages();
      V->SetOnSelectionChanged(TNotifyEvent(&F, &TFreer::Notify));
      break;
    case TEvent::CellClick: V->SetOnCellClick(TvlGridCellClickEvent(&F, &TFreer::Cell)); break;
    case TEvent::FocusedItemByClick:
    case TEvent::FocusedItemByRight:
      F.Concerned = FaturaNo;
      F.Other = Kontor;
      V->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(&F, &TFreer::Item));
      break;
    case TEvent::EditingByF2:
    case TEvent::EditingByClickOnFocusedCell:
      V->SetOnEditing(TvlGridEditingEvent(&F, &TFreer::Editing));
      break;
    case TEvent::InitEditValueByF2: V->SetOnInitEditValue(TvlGridInitEditValueEvent(&F, &TFreer::InitEditValue)); break;
    case TEvent::InitEditByF2: V->SetOnInitEdit(TvlGridInitEditEvent(&F, &TFreer::InitEdit)); break;
    case TEvent::EditKeyDown: V->SetOnEditKeyDown(TvlGridEditKeyEvent(&F, &TFreer::EditKey)); break;
    case TEvent::EditKeyUp: V->SetOnEditKeyUp(TvlGridEditKeyEvent(&F, &TFreer::EditKey)); break;
    case TEvent::EditKeyPress: V->SetOnEditKeyPress(TvlGridEditKeyPressEvent(&F, &TFreer::EditKeyPress)); break;
    case TEvent::EditChanged: V->SetOnEditChanged(TvlGridCustomTableItemEvent(&F, &TFreer::EditItem)); break;
    case TEvent::EditValueChanged:
      V->SetOnEditValueChanged(TvlGridCustomTableItemEvent(&F, &TFreer::EditItem));
      break;
    case TEvent::TopRecordByDown:
    case TEvent::TopRecordByPageDown:
      ShowTwoRows();
      V->SetOnTopRecordIndexChanged(TNotifyEvent(&F, &TFreer::Notify));
      break;
    case TEvent::HeaderClick:
      F.Concerned = FaturaNo;
      F.Other = Kontor;
      FaturaNo->SetOnHeaderClick(TNotifyEvent(&F, &TFreer::Notify));
      break;
    case TEvent::ColumnHeaderClick:
      F.Concerned = FaturaNo;
      F.Other = Kontor;
      V->SetOnColumnHeaderClick(TvlGridColumnEvent(&F, &TFreer::ColumnClick));
      break;
  }
  // The editor of the clicked cell's column, open before the click: the
  // SeriNo column's for a data cell (for a click on the FaturaNo cell the
  // SeriNo column is the other one), the FaturaNo column's for its header.
  if (Row.EditorOpen) {
    if (Row.Event == TEvent::FocusedItemByClick) F.Other = SeriNo;
    if (Row.Event == TEvent::HeaderClick || Row.Event == TEvent::ColumnHeaderClick) {
      Controller()->SetFocusedItem(FaturaNo);
      Application->ProcessMessages();
    }
    OpenEditor();
    // A typed value, posted by the click (for a cell click it would renew
    // the clicked cell, which then takes no click: the editor stays unchanged).
    if (Row.Event != TEvent::CellClick) Key('4');
  }
  // The input.
  switch (Row.Event) {
    case TEvent::FocusedRecordByClick:
    case TEvent::SelectionByClick:
    case TEvent::CellClick:
      Click(CellPoint(2, SeriNo));
      break;
    case TEvent::FocusedRecordByDown: Key(win::VK_DOWN); break;
    case TEvent::FocusedRecordByDownInEditor:
    case TEvent::SelectionByDownInEditor:
      OpenEditor();
      Key(win::VK_DOWN);
      break;
    case TEvent::FocusedItemByClick: Click(CellPoint(0, FaturaNo)); break;
    case TEvent::FocusedItemByRight: Key(win::VK_RIGHT); break;
    case TEvent::EditingByF2:
    case TEvent::InitEditValueByF2:
    case TEvent::InitEditByF2:
      Key(win::VK_F2);
      break;
    case TEvent::EditingByClickOnFocusedCell:
      // A second click on the focused cell shows the editor after the double-click time.
      Click(CellPoint(0, SeriNo));
      Sleep(win::GetDoubleClickTime() + 50);
      Application->ProcessMessages();
      break;
    case TEvent::EditKeyDown:
    case TEvent::EditKeyPress:
    case TEvent::EditKeyUp:
    case TEvent::EditChanged:
      OpenEditor();
      Key('4');
      break;
    case TEvent::EditValueChanged:
      OpenEditor();
      Key('4');
      Key(win::VK_RETURN);
      break;
    case TEvent::TopRecordByDown:
      for (Integer I = 0; I < 4 && F.Runs == 0; ++I) Key(win::VK_DOWN);
      break;
    case TEvent::TopRecordByPageDown:
      Key(win::VK_NEXT);
      Key(win::VK_NEXT);
      break;
    case TEvent::HeaderClick:
    case TEvent::ColumnHeaderClick:
      Click(HeaderPoint(FaturaNo));
      break;
  }
  Application->ProcessMessages();
  EXPECT_GE(F.Runs, 1) << "the event did not fire";
  // What is left goes on: the grid takes keys and clicks (a handler that
  // did not run in the input may run in these).
  auto Left = [&] { return Grid && View; };
  if (Left()) Key(win::VK_ESCAPE);
  if (Left()) Key(win::VK_UP);
  if (Left())
    if (TvlGridColumn* K = Column(u"Kontor")) Click(CellPoint(Controller()->TopRecordIndex(), K));
  if (Left()) EXPECT_EQ(Controller()->PressedColumn(), nullptr);
  if (Set) EXPECT_TRUE(Set->Active());
}

INSTANTIATE_TEST_SUITE_P(EventByVictim, LogGridFreedFromHandlerTest, testing::ValuesIn(freedlog::Rows()),
                         [](const testing::TestParamInfo<freedlog::TRow>& I) {
                           std::string N = std::string(freedlog::EventName(I.param.Event)) + "_" +
                                           freedlog::VictimName(I.param.Victim) +
                                           (I.param.EditorOpen ? "_editor_open" : "");
                           for (char& C : N)
                             if (!isalnum(static_cast<unsigned char>(C))) C = '_';
                           return N;
                         });
