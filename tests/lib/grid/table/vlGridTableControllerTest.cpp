// The table view's controller on the headless screen, over loads read from a
// real SQLite table: the horizontal position, the special rows' focus by
// keys, header clicks that sort (checked against the database's own order),
// the cell range selection, and the moving and sizing of columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/classes/WeakRef.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace win;

// Counts the view's events; a handler may raise or free the grid.
class TEvents : public TObject {
  // The counters are reset by each test before use. FreeAndNil sets FreeOnMove to null, so only
  // the first move report frees the grid. Raise and RefusePost throw, and those exceptions are
  // expected to reach the application's exception handler.
  CL_CLASS(TEvents, TObject)
 public:
  int LeftPos = 0, Selection = 0, Sizes = 0;
  std::vector<std::string> Moved;
  TvlGrid* FreeOnMove{};
  void LeftPosChanged(TObject*) { ++LeftPos; }
  void SelectionChanged(TObject*) { ++Selection; }
  void SizeChanged(TvlGridTableView*, TvlGridColumn*) { ++Sizes; }
  void PosChanged(TvlGridTableView*, TvlGridColumn* C) {
    // Each report adds the moved column's caption. Dragging SeriNo onto the group-by box and back
    // gives {"SeriNo", "SeriNo"}.
    Moved.push_back(UTF16ToUTF8(C->Caption()));
    if (FreeOnMove) FreeAndNil(FreeOnMove);
  }
  void Raise(TObject*) { throw Exception(u"refused"); }
  void RefusePost(TvlCustomDataController*) { throw Exception(u"refused post"); }
  TvlGrid* Disable{};
  // Disables the grid from inside the sort event; the test then checks the click still finishes.
  void DisableGrid(TObject*) { Disable->SetEnabledProp(false); }
};
CL_IMPLEMENT_CLASS(TEvents)

class TFailures : public TObject {
  // Collects the messages of exceptions the application's OnException receives. Tests use it to
  // check that a refusal was reported once, or that nothing failed.
  CL_CLASS(TFailures, TObject)
 public:
  std::vector<std::string> Messages;
  void Failed(TObject*, const Exception& E) { Messages.push_back(UTF16ToUTF8(E.Message())); }
};
CL_IMPLEMENT_CLASS(TFailures)

class TableViewControllerTest : public controltest::ControlFixture {
 protected:
  // The order matters. The exception handler is installed first. Then the database is built, with
  // seven rows in a table named loads. Then come the grid, level, view and three columns. Then the
  // rows are copied into the view's records in Id order. Last, the site takes the focus so that
  // pressed keys reach it.
  void SetUp() override {
    ControlFixture::SetUp();
    Failures = New<TFailures>();
    // Exceptions thrown by handlers while messages are pumped end up in Failures instead of
    // leaving the test.
    Application->SetOnException(TExceptionEvent(Failures, &TFailures::Failed));
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_table_view_controller") + "/loads.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(Owner.get());
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    // Id is the primary key. The ORDER BY clauses in Stored end with it to break ties.
    Conn->Execute(u"CREATE TABLE loads (Id INTEGER PRIMARY KEY, SeriNo INTEGER, Sehir VARCHAR(20), Kredi INTEGER)");
    const struct {
      int SeriNo;
      const char16_t* Sehir;
      int Kredi;
    } Rows[] = {{1234, u"İzmir", 50}, {99, u"Isparta", 20}, {1234, u"Ankara", 70}, {7, u"Bursa", 20},
                {99, u"Çorum", 10},   {500, u"Adana", 90},  {7, u"Edirne", 30}};
    int Id = 0;
    // Ids are 1 to 7 in the order of Rows.
    for (const auto& R : Rows)
      Conn->Execute(Format(u"INSERT INTO loads VALUES (%d, %d, '%s', %d)", {++Id, R.SeriNo, String(R.Sehir), R.Kredi}));

    // The grid is 300 by 200 pixels, small enough for the customization form test to run out of
    // room.
    Grid = Add<TvlGrid>(0, 0, 300, 200);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    // The columns are created in the order SeriNo, Sehir, Kredi, so their item indices are 0, 1
    // and 2. SetValue and Shown use these indices.
    SeriNo = AddColumn(u"SeriNo", ClassOf<TvlIntegerValueType>());
    Sehir = AddColumn(u"Sehir", ClassOf<TvlStringValueType>());
    Kredi = AddColumn(u"Kredi", ClassOf<TvlIntegerValueType>());
    // The data-set bound view comes later: the loads are read into the view's records.
    auto* Set = New<TADODataSet>(Owner.get());
    // The loads are read in Id order, so record index i holds the row whose Id is i + 1.
    Set->SetConnection(Conn);
    Set->SetCommandText(u"select * from loads order by Id");
    Set->Open();
    for (; !Set->Eof(); Set->Next()) {
      const Integer R = DC()->AppendRecord();
      DC()->SetValue(R, 0, Set->FieldByName(u"SeriNo")->AsInteger());
      DC()->SetValue(R, 1, Variant(Set->FieldByName(u"Sehir")->AsString()));
      DC()->SetValue(R, 2, Set->FieldByName(u"Kredi")->AsInteger());
    }
    Events = New<TEvents>();
    // The focused view and the site's focus are each followed by Pump so the focus is settled
    // before any key is pressed.
    Grid->SetFocusedView(View);
    Pump();
    View->Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    // The form, and with it the grid, goes first. Then the owner with the connection and data
    // sets. The exception handler is cleared before Failures is freed, so nothing points at freed
    // handler objects.
    FreeAndNil(Form);
    Owner.reset();
    Application->SetOnException(TExceptionEvent());
    Free(Failures);
    Free(Events);
    ControlFixture::TearDown();
  }
  // Each column starts 80 pixels wide, so the three columns are 240 pixels wide together. The
  // horizontal position test builds its widths from this.
  TvlGridColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(80);
    return C;
  }
  TvlGridTableController* C() const { return View->Controller(); }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlGridTableViewInfo* Info() const { return static_cast<TvlGridTableViewInfo*>(View->ViewInfo()); }
  // Modifier keys go down in order, the key is pressed, and the modifiers come up in reverse
  // order. Pump lets the site handle all of it.
  void Press(UINT Key, std::vector<UINT> Held = {}) {
    for (UINT H : Held) Display.KeyDown(H);
    Display.KeyPress(Key);
    for (auto It = Held.rbegin(); It != Held.rend(); ++It) Display.KeyUp(*It);
    Pump();
  }
  void ClickHeader(TvlGridColumn* AColumn, std::vector<UINT> Held = {}) {
    // Clicks the middle of the header in screen coordinates. The ASSERT ends this helper early
    // when the header has no bounds.
    TRect R;
    ASSERT_TRUE(Info()->GetColumnHeaderBounds(AColumn, R));
    const TPoint P = View->Site()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    for (UINT H : Held) Display.KeyDown(H);
    Display.Click(P.X, P.Y);
    for (auto It = Held.rbegin(); It != Held.rend(); ++It) Display.KeyUp(*It);
    Pump();
    Wait(1000);  // the next click is no double click
  }
  // The cities in the order the view shows its rows.
  std::vector<std::string> Shown() {
    // Reads item 1 (Sehir) of each row's record, in the order the rows are shown.
    std::vector<std::string> R;
    TvlGridViewData* D = View->ViewData();
    for (Integer I = 0; I < D->RowCount(); ++I)
      R.push_back(UTF16ToUTF8(VarToStr(DC()->GetValue(D->Rows(I)->RecordIndex(), 1))));
    return R;
  }
  // The cities in the database's own order.
  std::vector<std::string> Stored(const String& AOrderBy) {
    // The ORDER BY clause is the caller's. Each caller ends it with Id, so ties come back in
    // insertion order, matching the view's order.
    auto* Q = New<TADODataSet>(Owner.get());
    Q->SetConnection(Conn);
    Q->SetCommandText(u"select Sehir from loads order by " + AOrderBy);
    Q->Open();
    std::vector<std::string> R;
    for (; !Q->Eof(); Q->Next()) R.push_back(UTF16ToUTF8(Q->FieldByName(u"Sehir")->AsString()));
    Free(Q);
    return R;
  }
  std::vector<std::string> SelectedColumns() {
    std::vector<std::string> R;
    for (Integer I = 0; I < C()->SelectedColumnCount(); ++I) R.push_back(UTF16ToUTF8(C()->SelectedColumns(I)->Caption()));
    return R;
  }
  // A sizing drag started by the real mouse: the left button goes down at
  // From (site coordinates, on an edge) and the site's drag object is then
  // the sizing object the edge's hit test answers; the mouse then moves and
  // is released, or Esc cancels.
  template <class T>
  T* BeginSizing(TvlGridSite* S, TPoint From) {
    // The checks are EXPECTs because the helper returns a value. The caller checks the returned
    // pointer against null.
    const TPoint P = S->ClientToScreen(From);
    Display.MouseMove(P.X, P.Y);
    Display.MouseDown(P.X, P.Y);
    Pump();
    EXPECT_NE(ddsNone, S->DragAndDropState());
    auto* Obj = dynamic_cast<T*>(S->DragAndDropObject());
    EXPECT_NE(nullptr, Obj);
    return Obj;
  }
  // Steps of a selection, each with the selected columns and rows it leaves and the reports it makes.
  struct SelectionStep {
    // Columns are the captions of the selected columns after the step. Rows is the selected row
    // count. Reports is the number of selection-changed events the step alone must cause.
    const char* Name;
    std::function<void()> Do;
    std::vector<std::string> Columns;
    Integer Rows;
    int Reports;
  };
  void RunSelectionSteps(const std::vector<SelectionStep>& ASteps) {
    for (const SelectionStep& T : ASteps) {
      SCOPED_TRACE(T.Name);
      // Zeroed before each step, so Reports counts only that step's events.
      Events->Selection = 0;
      T.Do();
      EXPECT_EQ(T.Columns, SelectedColumns());
      EXPECT_EQ(T.Rows, DC()->GetSelectedCount());
      EXPECT_EQ(T.Reports, Events->Selection);
    }
  }
  std::vector<std::string> VisibleOrder() {
    std::vector<std::string> R;
    // Captions in display order; grouped and hidden columns are left out.
    for (Integer I = 0; I < View->VisibleColumnCount(); ++I) R.push_back(UTF16ToUTF8(View->VisibleColumns(I)->Caption()));
    return R;
  }

  // Owns the connection and the data sets. TearDown frees it after the form.
  std::unique_ptr<TComponent, TObjectFree> Owner{New<TComponent>(nullptr)};
  String File;
  TADOConnection* Conn{};
  TvlGrid* Grid{};
  TvlGridTableView* View{};
  TvlGridColumn* SeriNo{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Kredi{};
  TEvents* Events{};
  TFailures* Failures{};
};

// --- Horizontal position ---------------------------------------------------------------------------

TEST_F(TableViewControllerTest, LeftPosIsClampedToTheDataWiderThanTheClientArea) {
  View->SetOnLeftPosChanged(TNotifyEvent(Events, &TEvents::LeftPosChanged));
  // The client area's width before the data is widened.
  const Integer Client = Info()->ScrollableAreaWidth();
  ASSERT_GT(Client, 0);
  // The data 300 pixels wider than the client area.
  Kredi->SetWidth(Client + 300 - 160);
  Pump();
  // SeriNo and Sehir are 80 pixels each, 160 together, so setting Kredi to Client + 140 gives a
  // data width of Client + 300.
  ASSERT_EQ(Client + 300, Info()->DataWidth());
  // Once the horizontal bar shows, the rows may need the vertical one too.
  const Integer Area = Info()->ScrollableAreaWidth();
  // Area may be narrower than Client once the scroll bars show, so the largest position is at
  // least 300.
  const Integer Max = Info()->DataWidth() - Area;
  ASSERT_GE(Max, 300);
  // The cases run in sequence. Tracing them: 10000 is clamped to Max with one event. Max again
  // changes nothing and reports nothing. 120 is kept. -5 is clamped to 0. 0 again reports nothing.
  // An event comes only when the position really changes.
  struct Case {
    const char* Name;
    Integer Set, Expected;
    int Events;
  } Cases[] = {{"far beyond", 10000, Max, 1}, {"unchanged", Max, Max, 0}, {"inside", 120, 120, 1},
               {"negative", -5, 0, 1},        {"zero again", 0, 0, 0}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Events->LeftPos = 0;
    C()->SetLeftPos(T.Set);
    EXPECT_EQ(T.Expected, C()->LeftPos());
    EXPECT_EQ(T.Events, Events->LeftPos);
  }
  // The horizontal bar's codes.
  struct Bar {
    // The bar cases run in sequence from 0. A line step is 10 pixels and a page step is Area.
    // Tracking to 55 moves there, while scPosition with 200 leaves 55. Each result is clamped to
    // Max and written back to Pos.
    const char* Name;
    TScrollCode Code;
    Integer Pos, Expected;
  } Bars[] = {{"line right", scLineDown, 0, 10},        {"line left", scLineUp, 0, 0},
              {"page right", scPageDown, 0, Area},     {"tracking", scTrack, 55, 55},
              {"the thumb released alone", scPosition, 200, 55}, {"page left", scPageUp, 0, 0}};
  C()->SetLeftPos(0);
  for (const Bar& B : Bars) {
    SCOPED_TRACE(B.Name);
    Integer Pos = B.Pos;
    C()->Scroll(sbHorizontal, B.Code, Pos);
    EXPECT_EQ(std::min<Integer>(B.Expected, Max), C()->LeftPos());
    EXPECT_EQ(C()->LeftPos(), Pos);
  }
  // Narrower data: the position falls back to 0.
  C()->SetLeftPos(200);
  // The data is now 80 + 80 + 20 = 180 pixels wide. CheckCoordinates brings the position back to
  // 0.
  Kredi->SetWidth(20);
  Pump();
  C()->CheckCoordinates();
  EXPECT_EQ(0, C()->LeftPos());
  // Right at the last cell scrolls by 10 pixels.
  Kredi->SetWidth(Client + 300 - 160);
  Pump();
  C()->SetFocusedRecordIndex(0);
  C()->SetFocusedItem(Kredi);  // wider than the client area: its left edge shown
  const Integer Shown = C()->LeftPos();
  // 160 is the combined width of SeriNo and Sehir, which is where Kredi's left edge starts.
  EXPECT_EQ(160, Shown);
  // Inside a cell wider than the area, Right scrolls by 10 pixels instead of leaving the cell.
  // Left then moves the focus to Sehir.
  Press(VK_RIGHT);
  EXPECT_EQ(Shown + 10, C()->LeftPos());
  Press(VK_LEFT);
  EXPECT_EQ(Sehir, C()->FocusedItem());
}

// --- Special rows ----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, UpDownAndPageKeysMoveThroughTheSpecialRows) {
  // Start and Expected are "filter", "new" or a record index, written in the form that Where
  // returns.
  struct Case {
    const char* Name;
    Boolean FilterRow, NewItemRow;
    UINT Key;
    const char* Start;  // "filter", "new" or a row index
    const char* Expected;
  } Cases[] = {
      {"Up on the first row: the new-item row", true, true, VK_UP, "0", "new"},
      {"Up on the first row: the filter row without a new-item row", true, false, VK_UP, "0", "filter"},
      {"Up from the new-item row: the filter row", true, true, VK_UP, "new", "filter"},
      {"Page Up inside the filter row does nothing", true, false, VK_PRIOR, "filter", "filter"},
      {"Page Up on the first row: the filter row", true, false, VK_PRIOR, "0", "filter"},
      {"Down from the filter row: the new-item row", true, true, VK_DOWN, "filter", "new"},
      {"Down from the filter row: the top row", true, false, VK_DOWN, "filter", "0"},
      {"Down from the new-item row: the top row", false, true, VK_DOWN, "new", "0"},
      {"Page Down from the filter row: the top row", true, false, VK_NEXT, "filter", "0"},
      {"Up on a middle row: the row above", true, true, VK_UP, "3", "2"},
  };
  // The filter row is checked before the new-item row, and a data row is reported by its record
  // index.
  auto Where = [&]() -> std::string {
    if (C()->IsFilterRowFocused()) return "filter";
    if (C()->IsNewItemRowFocused()) return "new";
    return std::to_string(C()->FocusedRecordIndex());
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    // Both special rows are set for each case, and Pump lays them out before any focus is moved.
    View->FilterRow()->SetVisible(T.FilterRow);
    View->NewItemRow()->SetVisible(T.NewItemRow);
    Pump();
    // A data row is focused first, then the starting row is chosen from that state.
    C()->SetFocusedRecordIndex(0);
    const std::string Start = T.Start;
    if (Start == "filter")
      View->ViewData()->FilterRow()->SetSelected(true);
    else if (Start == "new")
      C()->SetNewItemRecordFocused(true);
    else
      C()->SetFocusedRecordIndex(std::stoi(Start));
    ASSERT_EQ(Start, Where());
    Press(T.Key);
    EXPECT_EQ(T.Expected, Where());
    // Any special row's focus is cleared so the next case starts on a data row.
    if (C()->IsFilterRowFocused()) View->ViewData()->FilterRow()->SetSelected(false);
    C()->SetNewItemRecordFocused(false);
  }
  // No deleting while a special row has the focus.
  View->FilterRow()->SetVisible(true);
  View->ViewData()->FilterRow()->SetSelected(true);
  // With the filter row focused, the controller allows neither deleting nor inserting.
  EXPECT_FALSE(C()->CanDeleteRecord(false));
  EXPECT_FALSE(C()->CanInsertRecord(false));
}

TEST_F(TableViewControllerTest, TheFilterRowsCellsMayAllBeEditedAndEditAtOnce) {
  // Sehir is read-only, and the cases check when it may still begin editing.
  Sehir->Options()->SetEditing(false);
  TvlGridTableEditingController* E = C()->EditingController();
  struct Case {
    const char* Name;
    Boolean FilterRowShown, FilterRowFocused, ImmediateEditor;
    // Showing the filter row alone makes editing immediate even on a data row. Only a focused
    // filter row lets the read-only column begin editing.
    Boolean ReadOnlyColumnEdits, Immediate;
  } Cases[] = {{"a data row", false, false, false, false, false},
               {"a data row with the immediate editor", false, false, true, false, true},
               {"a data row while a filter row shows", true, false, false, false, true},
               {"the filter row", true, true, false, true, true}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    View->FilterRow()->SetVisible(T.FilterRowShown);
    View->OptionsBehavior()->SetImmediateEditor(T.ImmediateEditor);
    C()->SetFocusedRecordIndex(1);
    if (T.FilterRowFocused) View->ViewData()->FilterRow()->SetSelected(true);
    EXPECT_EQ(T.FilterRowFocused, C()->IsFilterRowFocused());
    EXPECT_EQ(T.ReadOnlyColumnEdits, E->ItemCanInitEditing(Sehir));
    EXPECT_EQ(T.Immediate, E->IsImmediateEditing());
  }
}

// --- Header clicks -----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, HeaderClicksSortAsTheDatabaseOrdersTheRows) {
  // Plain clicks clear the other sorted columns; Shift keeps them; Ctrl removes the column's own.
  ClickHeader(Kredi);
  // Ascending by Kredi. The tie at 20 (Isparta with Id 2, Bursa with Id 4) must stay in Id order,
  // as the ORDER BY on Id expects.
  EXPECT_EQ(soAscending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi, Id"), Shown());
  ClickHeader(Kredi);
  EXPECT_EQ(soDescending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi DESC, Id"), Shown());
  // A plain click on another column clears Kredi's sort and sorts by SeriNo alone.
  ClickHeader(SeriNo);
  EXPECT_EQ(soNone, Kredi->SortOrder());
  EXPECT_EQ(soAscending, SeriNo->SortOrder());
  EXPECT_EQ(Stored(u"SeriNo, Id"), Shown());
  // Shift adds Kredi as the second sort key and keeps SeriNo first.
  ClickHeader(Kredi, {VK_SHIFT});
  EXPECT_EQ(soAscending, SeriNo->SortOrder());
  EXPECT_EQ(soAscending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"SeriNo, Kredi, Id"), Shown());
  // Shift on an already sorted column flips it to descending while SeriNo stays first.
  ClickHeader(Kredi, {VK_SHIFT});
  EXPECT_EQ(Stored(u"SeriNo, Kredi DESC, Id"), Shown());
  // Ctrl removes SeriNo's own sort and leaves Kredi descending.
  ClickHeader(SeriNo, {VK_CONTROL});
  EXPECT_EQ(soNone, SeriNo->SortOrder());
  EXPECT_EQ(soDescending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi DESC, Id"), Shown());
  // After all the clicks no header is left pressed and no exception was reported.
  EXPECT_EQ(nullptr, C()->PressedColumn());
  EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(TableViewControllerTest, HeaderClicksGroupWithGroupBySorting) {
  // With this option a header click groups by the column instead of sorting by it.
  View->OptionsCustomize()->SetGroupBySorting(true);
  ClickHeader(SeriNo);
  EXPECT_EQ(0, SeriNo->GroupIndex());
  ClickHeader(Kredi);  // a grouped column before: the grouping is cleared, the clicked column groups
  EXPECT_EQ(-1, SeriNo->GroupIndex());
  EXPECT_TRUE(SeriNo->Visible());
  EXPECT_EQ(0, Kredi->GroupIndex());
  ClickHeader(Kredi, {VK_CONTROL});  // ungrouped, shown and unsorted
  EXPECT_EQ(-1, Kredi->GroupIndex());
  EXPECT_TRUE(Kredi->Visible());
  EXPECT_EQ(soNone, Kredi->SortOrder());
}

TEST_F(TableViewControllerTest, AHandlerRaisingDuringASortClickLeavesTheViewUsable) {
  // The handler throws while the sort changes. The exception must reach Failures exactly once.
  DC()->SetOnSortingChanged(TNotifyEvent(Events, &TEvents::Raise));
  ClickHeader(Kredi);
  EXPECT_EQ(std::vector<std::string>{"refused"}, Failures->Messages);
  // After the exception the header is not left pressed and the view's update lock is released, so
  // the next click can still sort.
  EXPECT_EQ(nullptr, C()->PressedColumn());
  EXPECT_FALSE(View->IsUpdateLocked());
  DC()->SetOnSortingChanged(TNotifyEvent());
  ClickHeader(Sehir);
  EXPECT_EQ(soAscending, Sehir->SortOrder());
  EXPECT_EQ(Stored(u"Sehir, Id").size(), Shown().size());
}

// --- Cell selection ----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, CellRangeSelectionFollowsTheKeysAndIsReportedOnce) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  View->SetOnSelectionChanged(TNotifyEvent(Events, &TEvents::SelectionChanged));
  C()->SetFocusedRecordIndex(1);
  C()->SetFocusedItem(SeriNo);
  // The selection starts with SeriNo alone, and SeriNo is also the anchor.
  C()->SelectColumns(SeriNo, SeriNo);
  C()->SetCellSelectionAnchor(SeriNo);
  // Shift+Right extends the selection from the anchor to Sehir.
  Press(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ((std::vector<std::string>{"SeriNo", "Sehir"}), SelectedColumns());
  // A plain Right moves the focus to Kredi, shrinks the selection to Kredi and makes it the
  // anchor.
  Press(VK_RIGHT);
  EXPECT_EQ(std::vector<std::string>{"Kredi"}, SelectedColumns());
  EXPECT_EQ(Kredi, C()->CellSelectionAnchor());
  // The same range twice: one report.
  Events->Selection = 0;
  // The first call changes the selection from Kredi alone to all three columns and reports once.
  // The second call names the same range in the other order and reports nothing.
  C()->SelectColumns(Kredi, SeriNo);
  C()->SelectColumns(SeriNo, Kredi);
  EXPECT_EQ(1, Events->Selection);
  EXPECT_EQ(3, C()->SelectedColumnCount());
  // Rows 2 to 4 inclusive make three selected rows.
  C()->SelectCells(Sehir, Sehir, 2, 4);
  EXPECT_EQ(std::vector<std::string>{"Sehir"}, SelectedColumns());
  EXPECT_EQ(3, DC()->GetSelectedCount());
  C()->ClearSelection();
  EXPECT_EQ(0, C()->SelectedColumnCount());
}

TEST_F(TableViewControllerTest, EachCellSelectionStepIsReportedOnce) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  View->SetOnSelectionChanged(TNotifyEvent(Events, &TEvents::SelectionChanged));
  C()->SetFocusedRecordIndex(1);
  C()->SetFocusedItem(SeriNo);
  // The starting point is row 1 alone, with the focus on SeriNo.
  C()->SelectFocusedRecordOnly();
  // Tracing the steps: Shift+Down adds row 2, making 2 rows. Left alone goes back to one row and
  // Sehir. Rows 3 to 5 are 3 rows. SelectAll gives all 7 rows and all three columns. Each step
  // reports once.
  RunSelectionSteps({
      {"Right alone", [&] { Press(VK_RIGHT); }, {"Sehir"}, 1, 1},
      {"Shift+Right", [&] { Press(VK_RIGHT, {VK_SHIFT}); }, {"Sehir", "Kredi"}, 1, 1},
      {"Shift+Down", [&] { Press(VK_DOWN, {VK_SHIFT}); }, {"Sehir", "Kredi"}, 2, 1},
      {"Left alone on another row", [&] { Press(VK_LEFT); }, {"Sehir"}, 1, 1},
      {"cells of other rows", [&] { C()->SelectCells(SeriNo, Sehir, 3, 5); }, {"SeriNo", "Sehir"}, 3, 1},
      {"the focused record only", [&] { C()->SelectFocusedRecordOnly(); }, {"Sehir"}, 1, 1},
      {"everything", [&] { C()->SelectAll(); }, {"SeriNo", "Sehir", "Kredi"}, 7, 1},
  });
}

TEST_F(TableViewControllerTest, HomeAndEndMoveAlongTheRecordAndWithCtrlThroughTheRecords) {
  // Each case starts on record 3 in Sehir. Home and End move along the record; with Ctrl they go
  // to the first and last of the seven records and keep the column.
  struct Case {
    const char* Name;
    UINT Key;
    std::vector<UINT> Held;
    Integer Record;
    const char* Column;
  } Cases[] = {{"Home", VK_HOME, {}, 3, "SeriNo"},
               {"End", VK_END, {}, 3, "Kredi"},
               {"Ctrl+Home", VK_HOME, {VK_CONTROL}, 0, "Sehir"},
               {"Ctrl+End", VK_END, {VK_CONTROL}, 6, "Sehir"}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    C()->SetFocusedRecordIndex(3);
    C()->SetFocusedItem(Sehir);
    Press(T.Key, T.Held);
    EXPECT_EQ(T.Record, C()->FocusedRecordIndex());
    ASSERT_NE(nullptr, C()->FocusedColumn());
    EXPECT_EQ(T.Column, UTF16ToUTF8(C()->FocusedColumn()->Caption()));
  }
}

TEST_F(TableViewControllerTest, ARefusedPostKeepsTheFocusAndTheValueOutOfTheFilterRow) {
  View->FilterRow()->SetVisible(true);
  Pump();
  C()->SetFocusedRecordIndex(0);
  DC()->SetOnBeforePost(TvlDataControllerNotifyEvent(Events, &TEvents::RefusePost));
  DC()->Edit();
  // The new value goes into item 1 (Sehir) of record 0 while the record is being edited.
  DC()->SetEditValue(1, Variant(String(u"Kars")));
  // Up from record 0 would move to the filter row, which first needs a post. The post is refused,
  // so the focus, the editing and the new value all stay, and the refusal is reported once.
  Press(VK_UP);
  EXPECT_FALSE(C()->IsFilterRowFocused());
  EXPECT_EQ(0, C()->FocusedRecordIndex());
  EXPECT_TRUE(DC()->IsEditing());
  EXPECT_EQ("Kars", UTF16ToUTF8(VarToStr(DC()->GetEditValue(1))));
  EXPECT_EQ(std::vector<std::string>{"refused post"}, Failures->Messages);
  // Once the refusal is lifted the same key posts and moves.
  DC()->SetOnBeforePost(TvlDataControllerNotifyEvent());
  // The post now succeeds, the filter row takes the focus, and the value is stored in record 0.
  Press(VK_UP);
  EXPECT_TRUE(C()->IsFilterRowFocused());
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ("Kars", UTF16ToUTF8(VarToStr(DC()->GetValue(0, 1))));
}

TEST_F(TableViewControllerTest, AGridDisabledWhileASortClickRunsIsLeftUsable) {
  // The handler disables the grid while the sort click is still running.
  Events->Disable = Grid;
  DC()->SetOnSortingChanged(TNotifyEvent(Events, &TEvents::DisableGrid));
  ClickHeader(Kredi);
  // The click finishes anyway: the sort is applied, the header is released and the update lock is
  // lifted, while the grid stays disabled.
  EXPECT_FALSE(Grid->Enabled());
  EXPECT_EQ(soAscending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi, Id"), Shown());
  EXPECT_EQ(nullptr, C()->PressedColumn());
  EXPECT_FALSE(View->IsUpdateLocked());
  // A click on the disabled grid does nothing; enabled again, clicks sort.
  ClickHeader(Kredi);
  EXPECT_EQ(soAscending, Kredi->SortOrder());
  DC()->SetOnSortingChanged(TNotifyEvent());
  Grid->SetEnabledProp(true);
  // Re-enabling does not restore the focus, so the site is focused again before the next click.
  View->Site()->SetFocus();
  ClickHeader(Kredi);
  EXPECT_EQ(soDescending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi DESC, Id"), Shown());
}

// The record cells' mouse rules under cell multi-selection, given the hit
// test a data cell gives (the data cells are laid out with the rows).
TEST_F(TableViewControllerTest, MouseSelectionOfCellsByPressesRangesRightClicksAndPulls) {
  View->OptionsSelection()->SetCellMultiSelect(true);
  View->FilterRow()->SetVisible(true);
  View->SetOnSelectionChanged(TNotifyEvent(Events, &TEvents::SelectionChanged));
  // A hit test built by hand stands in for the mouse. It is set to each record and column in turn
  // and freed at the end.
  auto* H = New<TvlGridRecordCellHitTest>();
  H->SetGridView(View);
  // The record and cell under the mouse are focused first (the cell's own handling), then the selection follows.
  auto Press = [&](TvlCustomGridRecord* ARecord, TvlGridColumn* AColumn, TShiftState AShift) {
    C()->SetFocusedRecordValue(ARecord);
    C()->SetFocusedItem(AColumn);
    H->SetGridRecord(ARecord);
    H->Item = AColumn;
    if (C()->IsMouseSelectionNeeded(H, AShift)) C()->DoMouseSelection(H, AShift);
    if (!AShift.Contains(ssRight) && C()->IsMouseSelectionNeeded(H, AShift - TShiftState{ssLeft}))
      C()->DoMouseUpSelection(H, AShift - TShiftState{ssLeft});
  };
  // Looks the record up by its index in the view data.
  auto Row = [&](Integer I) { return View->ViewData()->GetRecordByIndex(I); };
  RunSelectionSteps({
      {"a left press on a cell selects it alone", [&] { Press(Row(1), SeriNo, {ssLeft}); }, {"SeriNo"}, 1, 1},
      {"Shift extends rows and columns from the anchors", [&] { Press(Row(3), Kredi, {ssLeft, ssShift}); },
       {"SeriNo", "Sehir", "Kredi"}, 3, 1},
      {"a right click on a selected cell keeps every selected cell", [&] { Press(Row(2), Sehir, {ssRight}); },
       {"SeriNo", "Sehir", "Kredi"}, 3, 0},
      {"a left press on a selected cell selects it alone at once", [&] { Press(Row(2), Sehir, {ssLeft}); },
       {"Sehir"}, 1, 1},
      {"a right click on another cell selects it alone", [&] { Press(Row(5), Kredi, {ssRight}); }, {"Kredi"}, 1, 1},
      {"pulled past the data area's left edge: the cell to the left joins",
       [&] { C()->DoPullFocusingScrolling(C()->GetPullFocusingScrollingDirection(-5, 40)); }, {"Sehir", "Kredi"}, 1,
       1},
      {"the filter row selects nothing", [&] { Press(View->ViewData()->FilterRow(), SeriNo, {ssLeft}); },
       {"Sehir", "Kredi"}, 1, 0},
  });
  Free(H);
}

TEST_F(TableViewControllerTest, TheCustomizationFormOpensNoHigherThanTheHeader) {
  TRect R;
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(SeriNo, R));
  // The header's top in screen coordinates, to compare with the form's Top.
  const Integer HeaderTop = View->Site()->ClientToScreen(TPoint{0, R.Top}).Y;
  // The form (300 pixels high) at the site's bottom right would reach above the 200-pixel grid.
  C()->SetCustomization(true);
  Pump();
  ASSERT_NE(nullptr, C()->CustomizationForm());
  // The form's top is placed no higher than the header's top, and the form keeps its default
  // height.
  EXPECT_EQ(HeaderTop, C()->CustomizationForm()->Top());
  EXPECT_EQ(TvlCustomGridController::CustomizationFormDefaultHeight, C()->CustomizationForm()->Height());
  C()->SetCustomization(false);
  Pump();
}

// --- Column moving -----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, MovingAHeaderToItsOwnPlaceChangesNothing) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  // Zone is the drop position among the header's places. Zones 1 and 2 lie on either side of
  // Sehir's own place, so dropping there leaves the order unchanged.
  struct Case {
    const char* Name;
    Integer Zone;
    std::vector<std::string> Order;
  } Cases[] = {{"its own place", 1, {"SeriNo", "Sehir", "Kredi"}},
               {"just right of it", 2, {"SeriNo", "Sehir", "Kredi"}},
               {"before the first", 0, {"Sehir", "SeriNo", "Kredi"}},
               {"after the last", 3, {"SeriNo", "Kredi", "Sehir"}}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    // Resets the order to SeriNo, Sehir, Kredi before each case.
    Sehir->SetIndex(1);
    SeriNo->SetIndex(0);
    Events->Moved.clear();
    // The moving object is created directly for Sehir from the header. EndDragAndDrop(true)
    // completes the drop.
    auto* M = New<TvlGridColumnHeaderMovingObject>(Sehir, vlGridItemContainerHeader);
    M->SetDestination(vlGridItemContainerHeader, T.Zone);
    M->EndDragAndDrop(true);
    Free(M);
    EXPECT_EQ(T.Order, VisibleOrder());
    // A report comes only when Sehir really moves, which is when it no longer sits second.
    EXPECT_EQ(T.Order[1] == "Sehir" ? 0u : 1u, Events->Moved.size());
  }
}

TEST_F(TableViewControllerTest, GroupingByDraggingAHeaderAndUngroupingByDraggingItBack) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  // Drops AColumn from one container onto a zone of another, without the mouse.
  auto Drag = [&](TvlGridColumn* AColumn, Integer AFrom, Integer ATo, Integer AZone) {
    auto* M = New<TvlGridColumnHeaderMovingObject>(AColumn, AFrom);
    M->SetDestination(ATo, AZone);
    M->EndDragAndDrop(true);
    Free(M);
  };
  // A drop on the group-by box at zone 0 groups by SeriNo first.
  Drag(SeriNo, vlGridItemContainerHeader, vlGridItemContainerGroupByBox, 0);
  EXPECT_EQ(0, SeriNo->GroupIndex());
  EXPECT_EQ(1, DC()->Groups()->GroupingItemCount());
  // Back onto the header after Kredi: ungrouped and shown there.
  Drag(SeriNo, vlGridItemContainerGroupByBox, vlGridItemContainerHeader, View->VisibleColumnCount());
  EXPECT_EQ(-1, SeriNo->GroupIndex());
  EXPECT_TRUE(SeriNo->Visible());
  EXPECT_EQ((std::vector<std::string>{"Sehir", "Kredi", "SeriNo"}), VisibleOrder());
  // One report for grouping and one for moving back, each giving the moved column's caption.
  EXPECT_EQ((std::vector<std::string>{"SeriNo", "SeriNo"}), Events->Moved);

  // From is where Kredi is dragged from. Visible and GroupIndex are expected after it is dropped
  // outside the view.
  struct Case {
    const char* Name;
    Boolean Hiding, FormOpen;
    Integer From;
    Boolean Visible;
    Integer GroupIndex;
  } Cases[] = {
      {"a header out of the view without hiding snaps back", false, false, vlGridItemContainerHeader, true, -1},
      {"a header out of the view with hiding is hidden", true, false, vlGridItemContainerHeader, false, -1},
      {"a header out of the view with the customization form open is hidden", false, true,
       vlGridItemContainerHeader, false, -1},
      {"a grouped column out of the view without hiding: ungrouped and shown", false, false,
       vlGridItemContainerGroupByBox, true, -1},
      {"a grouped column out of the view with hiding: ungrouped and hidden", true, false,
       vlGridItemContainerGroupByBox, false, -1},
      {"a grouped column out of the view with the customization form open: ungrouped and hidden", false, true,
       vlGridItemContainerGroupByBox, false, -1}};
  // Tracing the cases: a drop outside the view always ungroups, and it hides the column only when
  // item hiding is on or the customization form is open. Otherwise the column is shown again.
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Kredi->SetVisible(true);
    View->OptionsCustomize()->SetItemHiding(T.Hiding);
    C()->SetCustomization(T.FormOpen);
    if (T.From == vlGridItemContainerGroupByBox) Kredi->GroupBy(0, false);
    Drag(Kredi, T.From, vlGridItemContainerNone, -1);
    EXPECT_EQ(T.Visible, Kredi->Visible());
    EXPECT_EQ(T.GroupIndex, Kredi->GroupIndex());
  }
  // Closes the customization form the last cases opened.
  C()->SetCustomization(false);
}

// The real mouse: a header pulled onto the group-by box groups by its
// column, pulled back onto the header ungroups it; a press and release
// without moving only sorts.
TEST_F(TableViewControllerTest, AHeaderDraggedByTheMouseGroupsAndDraggedBackUngroups) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  TvlGridSite* S = View->Site();
  auto Middle = [&](const TRect& R) { return S->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}); };
  // The mouse moves in four steps so the drag starts and follows the pointer. A header drag object
  // must exist before the release, and none after it.
  auto Drag = [&](TPoint From, TPoint To) {
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
    EXPECT_NE(nullptr, dynamic_cast<TvlGridColumnHeaderDragObject*>(S->DragAndDropObject()));
    Display.MouseUp(To.X, To.Y);
    Pump();
    EXPECT_EQ(ddsNone, S->DragAndDropState());
    Wait(1000);  // the next press is no double click
  };
  ASSERT_TRUE(Info()->GroupByBoxViewInfo()->Visible());
  TRect R;
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(SeriNo, R));
  // From the middle of SeriNo's header to the middle of the group-by box.
  Drag(Middle(R), Middle(Info()->GroupByBoxViewInfo()->Bounds));
  EXPECT_EQ(0, SeriNo->GroupIndex());
  EXPECT_EQ(1, DC()->Groups()->GroupingItemCount());
  // The grouped column leaves the header's visible order.
  EXPECT_EQ((std::vector<std::string>{"Sehir", "Kredi"}), VisibleOrder());

  // From the group-by box back onto the header, over Kredi's right half: after it.
  TvlGridColumnHeaderViewInfo* Grouped = Info()->GroupByBoxViewInfo()->Items(0);
  ASSERT_EQ(SeriNo, Grouped->Column());
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(Kredi, R));
  // A point three pixels inside Kredi's right edge is over its right half, so the drop puts SeriNo
  // after Kredi.
  const TPoint OverKredi = S->ClientToScreen(TPoint{R.Right - 3, (R.Top + R.Bottom) / 2});
  Drag(Middle(Grouped->Bounds), OverKredi);
  EXPECT_EQ(-1, SeriNo->GroupIndex());
  EXPECT_EQ(0, DC()->Groups()->GroupingItemCount());
  EXPECT_EQ((std::vector<std::string>{"Sehir", "Kredi", "SeriNo"}), VisibleOrder());
  EXPECT_EQ((std::vector<std::string>{"SeriNo", "SeriNo"}), Events->Moved);

  // Pressed and released in place: a click, which sorts and moves nothing.
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(Sehir, R));
  // A press and release in place with no move in between is handled as a click.
  const TPoint P = Middle(R);
  Display.Click(P.X, P.Y);
  Pump();
  Wait(1000);
  EXPECT_EQ(soAscending, Sehir->SortOrder());
  EXPECT_EQ((std::vector<std::string>{"Sehir", "Kredi", "SeriNo"}), VisibleOrder());
}

TEST_F(TableViewControllerTest, AViewFreedDuringAHeaderDragEndsTheDrop) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  // The first move report frees the grid while EndDragAndDrop is still running.
  Events->FreeOnMove = Grid;
  // The weak reference is cleared when the grid is freed, which the final check relies on.
  TWeakRef<TControl> Held(Grid);
  auto* M = New<TvlGridColumnHeaderMovingObject>(SeriNo, vlGridItemContainerHeader);
  M->SetDestination(vlGridItemContainerGroupByBox, 0);
  M->EndDragAndDrop(true);
  Free(M);
  EXPECT_FALSE(Held);
  EXPECT_EQ(std::vector<std::string>{"SeriNo"}, Events->Moved);
}

// The grid freed by OnColumnPosChanged while the site ends the mouse's drop.
TEST_F(TableViewControllerTest, AGridFreedByTheDropOfAMouseDraggedHeaderGoesQuietly) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  // The same freeing handler, now reached through a real mouse drag from SeriNo's header to the
  // group-by box.
  Events->FreeOnMove = Grid;
  TWeakRef<TControl> Held(Grid);
  TvlGridSite* S = View->Site();
  TRect R;
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(SeriNo, R));
  const TPoint From = S->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  const TRect Box = Info()->GroupByBoxViewInfo()->Bounds;
  const TPoint To = S->ClientToScreen(TPoint{(Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2});
  Display.MouseMove(From.X, From.Y);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove((From.X + To.X) / 2, (From.Y + To.Y) / 2);
  Pump();
  Display.MouseMove(To.X, To.Y);
  Pump();
  Display.MouseUp(To.X, To.Y);
  Pump();
  // The grid is gone, and the move was reported exactly once before it went.
  EXPECT_FALSE(Held);
  EXPECT_EQ(std::vector<std::string>{"SeriNo"}, Events->Moved);
}

TEST_F(TableViewControllerTest, ADragRestingOnAMasterRowsDetailTabOpensThatDetail) {
  // Two detail levels are added under the top level. Tabs for empty details make each data row
  // show its tabs even without detail data.
  TvlGridLevel* Top = Grid->Levels()->Items(0);
  TvlGridLevel* Levels[2];
  for (TvlGridLevel*& L : Levels) {
    L = Top->Add();
    L->SetGridView(Grid->CreateView(ClassOf<TvlGridTableView>()));
    L->Options()->SetTabsForEmptyDetails(true);
  }
  // A refresh makes the rows pick up the new detail levels, which is why the master rows are
  // looked up only after it.
  DC()->Refresh();
  // A change of the data renews the row objects: the row is asked for again.
  auto Master = [&](Integer I) { return View->ViewData()->Rows(I)->AsMasterDataRow(); };
  ASSERT_NE(nullptr, Master(2));
  // Row 2 starts on the first detail, so opening the second is a visible change.
  Master(2)->SetActiveDetailIndex(0);
  // Builds a tab hit test for a level and owner, asks the controller for its drag open info, frees
  // the hit test and wraps the result so it is freed when it goes out of scope.
  auto OpenInfo = [&](TvlGridLevel* ALevel, TObject* AOwner) {
    auto* H = New<TvlGridDetailsSiteTabHitTest>();
    H->Level = ALevel;
    H->Owner = AOwner;
    TvlCustomGridDragOpenInfo* Info = C()->GetDragOpenInfo(H);
    Free(H);
    return std::unique_ptr<TvlCustomGridDragOpenInfo, TObjectFree>(Info);
  };
  auto Info = OpenInfo(Levels[1], Master(2));
  ASSERT_NE(nullptr, dynamic_cast<TvlGridDragOpenInfoMasterDataRowTab*>(Info.get()));
  struct Case {
    const char* Name;
    TvlGridLevel* Level;
    Integer Row;
    Boolean Equal;
  } Cases[] = {{"the same tab of the same row", Levels[1], 2, true},
               {"another tab of the row", Levels[0], 2, false},
               {"the same tab of another row", Levels[1], 3, false}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    // Two open infos are equal only when both the level and the row match.
    EXPECT_EQ(T.Equal, Info->Equals(OpenInfo(T.Level, Master(T.Row)).get()));
  }
  // The refresh renews the row objects before Run. Run must still open the second detail on row 2,
  // and row 3 keeps its first detail.
  DC()->Refresh();
  Info->Run();
  EXPECT_EQ(1, Master(2)->ActiveDetailIndex());
  EXPECT_EQ(0, Master(3)->ActiveDetailIndex());
  // The grid's own level tabs are not a row's.
  EXPECT_EQ(nullptr, dynamic_cast<TvlGridDragOpenInfoMasterDataRowTab*>(OpenInfo(Levels[0], Grid).get()));
}

TEST_F(TableViewControllerTest, AHeaderDragDropsOverDataEmptiedMeanwhile) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  // A focused record gives the emptying step below something to drop.
  C()->SetFocusedRecordIndex(4);
  auto* M = New<TvlGridColumnHeaderMovingObject>(Sehir, vlGridItemContainerHeader);
  M->SetDestination(vlGridItemContainerGroupByBox, 0);
  // The data is emptied after the destination is set but before the drop completes.
  DC()->SetRecordCount(0);  // as when the data set closes during the drag
  Pump();
  M->EndDragAndDrop(true);
  Free(M);
  // The drop still groups by Sehir and reports the move once, over zero records, with no
  // exception.
  EXPECT_EQ(0, Sehir->GroupIndex());
  EXPECT_EQ(std::vector<std::string>{"Sehir"}, Events->Moved);
  EXPECT_EQ(0, View->ViewData()->RecordCount());
  EXPECT_TRUE(Failures->Messages.empty());
}

// --- Column sizing -----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, SizingAColumnFollowsTheMouseStopsAtTheMinimumAndReportsOnlyANewWidth) {
  View->SetOnColumnSizeChanged(TvlGridColumnEvent(Events, &TEvents::SizeChanged));
  // The width can be dragged no lower than 30 pixels.
  Sehir->SetMinWidth(30);
  // The cases run in sequence, each starting at the previous width. Tracing them: 80 + 25 = 105.
  // Then 105 - 90 = 15 is held at 30. Then no movement gives 30 and no report. Esc cancels a drag
  // to 70, leaving 30 and no report.
  struct Case {
    const char* Name;
    Integer MoveBy;
    Boolean Cancel;
    Integer Width;
    int Events;
  } Cases[] = {{"wider", 25, false, 105, 1},
               {"below the minimum", -90, false, 30, 1},
               {"back at the start width", 0, false, 30, 0},
               {"cancelled by Esc", 40, true, 30, 0}};
  TvlGridSite* S = View->Site();
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Events->Sizes = 0;
    const Integer Start = Sehir->Width();
    TRect R;
    ASSERT_TRUE(Info()->GetColumnHeaderBounds(Sehir, R));
    // One pixel inside the header's right edge and two below its top lands on the sizing edge.
    const TPoint From{R.Right - 1, R.Top + 2};
    auto* Obj = BeginSizing<TvlGridColumnHorzSizingObject>(S, From);
    ASSERT_NE(nullptr, Obj);
    EXPECT_EQ(Sehir, Obj->Column());
    EXPECT_EQ(Start, Obj->OriginalSize());
    EXPECT_EQ(Sehir, C()->HorzSizingColumn());
    const TPoint To = S->ClientToScreen(TPoint{From.X + T.MoveBy, From.Y + 7});
    Display.MouseMove(To.X, To.Y);
    Pump();
    // While dragging, the size follows the mouse but never goes below the minimum.
    EXPECT_EQ(std::max<Integer>(Start + T.MoveBy, 30), Obj->CurrentSize());
    EXPECT_EQ(crvlHorzSize, Screen->Cursor());
    // Esc ends the drag before the release, so the release that follows changes nothing.
    if (T.Cancel) {
      Press(VK_ESCAPE);
      EXPECT_EQ(ddsNone, S->DragAndDropState());
    }
    Display.MouseUp(To.X, To.Y);
    Pump();
    EXPECT_EQ(ddsNone, S->DragAndDropState());
    EXPECT_FALSE(C()->IsColumnHorzSizing());
    EXPECT_EQ(T.Width, Sehir->Width());
    EXPECT_EQ(T.Events, Events->Sizes);
    // Pressing and releasing on the sizing edge does not sort the column.
    EXPECT_EQ(soNone, Sehir->SortOrder());
    Wait(1000);  // the next press is no double click
  }
}

TEST_F(TableViewControllerTest, SizingTheRowsSetsTheDataRowHeightHeldAtTheLeast) {
  TvlGridSite* S = View->Site();
  View->OptionsView()->SetIndicator(true);
  View->OptionsCustomize()->SetDataRowSizing(true);
  Pump();
  // The least row height. A drag lower than this is held at it.
  const Integer Least = Info()->RowsViewInfo()->CalculateRowDefaultHeight();
  // The cases run in sequence. Tracing them: -100 is held at the least height, so DataRowHeight
  // stays 0. +12 gives Least + 12. 0 keeps that height. -5 from Least + 12 gives Least + 7.
  struct Case {
    const char* Name;
    Integer MoveBy;
    Integer DataRowHeight;
  } Cases[] = {{"lower than the least: held there, nothing changes", -100, 0},
               {"taller", 12, Least + 12},
               {"back at the start height", 0, Least + 12},
               {"lower again", -5, Least + 7}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    TvlCustomGridRow* Row = View->ViewData()->Rows(2);
    ASSERT_NE(nullptr, Row->ViewInfo());
    // The row's bottom edge in the indicator.
    const TPoint From{Info()->IndicatorViewInfo()->Bounds.Left + 3, Row->ViewInfo()->Bounds.Bottom - 1};
    auto* Obj = BeginSizing<TvlGridRowSizingObject>(S, From);
    ASSERT_NE(nullptr, Obj);
    EXPECT_EQ(Row, Obj->Row());
    // The starting size is the larger of the least height and the stored height, which is the
    // least height while DataRowHeight is 0.
    EXPECT_EQ(std::max(Least, View->OptionsView()->DataRowHeight()), Obj->OriginalSize());
    const TPoint To = S->ClientToScreen(TPoint{From.X + 30, From.Y + T.MoveBy});
    Display.MouseMove(To.X, To.Y);
    Pump();
    EXPECT_EQ(crvlVertSize, Screen->Cursor());
    Display.MouseUp(To.X, To.Y);
    Pump();
    EXPECT_EQ(T.DataRowHeight, View->OptionsView()->DataRowHeight());
    Wait(1000);
  }
}

TEST_F(TableViewControllerTest, AGridFreedDuringASizingDragEndsItQuietly) {
  View->SetOnColumnSizeChanged(TvlGridColumnEvent(Events, &TEvents::SizeChanged));
  TvlGridSite* S = View->Site();
  TRect R;
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(Sehir, R));
  const TPoint From{R.Right - 1, R.Top + 2};
  // A sizing drag on Sehir's right edge is started and moved before the grid is freed.
  ASSERT_NE(nullptr, BeginSizing<TvlGridColumnHorzSizingObject>(S, From));
  const TPoint To = S->ClientToScreen(TPoint{From.X + 30, From.Y});
  Display.MouseMove(To.X, To.Y);
  Pump();
  TWeakRef<TControl> Held(Grid);
  // FreeAndNil also sets the fixture's pointer to null. The release afterwards must end the drag
  // with no size report.
  FreeAndNil(Grid);
  Display.MouseUp(To.X, To.Y);
  Pump();
  EXPECT_FALSE(Held);
  EXPECT_EQ(0, Events->Sizes);
}

}  // namespace
