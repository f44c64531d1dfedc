// The table view's controller on the headless screen, over loads read from a
// real SQLite table: the horizontal position, the special rows' focus by
// keys, header clicks that sort (checked against the database's own order),
// the cell range selection, and the moving and sizing of columns.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableStandIns.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridDataController.h"
#include "lib/grid/vlGridItemDataBinding.h"
#include "lib/grid/vlGridLevel.h"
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
  CL_CLASS(TEvents, TObject)
 public:
  int LeftPos = 0, Selection = 0, Sizes = 0;
  std::vector<std::string> Moved;
  TvlGrid* FreeOnMove{};
  void LeftPosChanged(TObject*) { ++LeftPos; }
  void SelectionChanged(TObject*) { ++Selection; }
  void SizeChanged(TvlGridTableView*, TvlGridColumn*) { ++Sizes; }
  void PosChanged(TvlGridTableView*, TvlGridColumn* C) {
    Moved.push_back(UTF16ToUTF8(C->Caption()));
    if (FreeOnMove) FreeAndNil(FreeOnMove);
  }
  void Raise(TObject*) { throw Exception(u"refused"); }
};
CL_IMPLEMENT_CLASS(TEvents)

class TFailures : public TObject {
  CL_CLASS(TFailures, TObject)
 public:
  std::vector<std::string> Messages;
  void Failed(TObject*, const Exception& E) { Messages.push_back(UTF16ToUTF8(E.Message())); }
};
CL_IMPLEMENT_CLASS(TFailures)

class TableViewControllerTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Failures = New<TFailures>();
    Application->SetOnException(TExceptionEvent(Failures, &TFailures::Failed));
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_table_view_controller") + "/loads.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(Owner.get());
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE loads (Id INTEGER PRIMARY KEY, SeriNo INTEGER, Sehir VARCHAR(20), Kredi INTEGER)");
    const struct {
      int SeriNo;
      const char16_t* Sehir;
      int Kredi;
    } Rows[] = {{1234, u"İzmir", 50}, {99, u"Isparta", 20}, {1234, u"Ankara", 70}, {7, u"Bursa", 20},
                {99, u"Çorum", 10},   {500, u"Adana", 90},  {7, u"Edirne", 30}};
    int Id = 0;
    for (const auto& R : Rows)
      Conn->Execute(Format(u"INSERT INTO loads VALUES (%d, %d, '%s', %d)", {++Id, R.SeriNo, String(R.Sehir), R.Kredi}));

    Grid = Add<TvlGrid>(0, 0, 300, 200);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    SeriNo = AddColumn(u"SeriNo", ClassOf<TvlIntegerValueType>());
    Sehir = AddColumn(u"Sehir", ClassOf<TvlStringValueType>());
    Kredi = AddColumn(u"Kredi", ClassOf<TvlIntegerValueType>());
    // The data-set bound view comes later: the loads are read into the view's records.
    auto* Set = New<TADODataSet>(Owner.get());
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
    Grid->SetFocusedView(View);
    Pump();
    View->Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Owner.reset();
    Application->SetOnException(TExceptionEvent());
    Free(Failures);
    Free(Events);
    ControlFixture::TearDown();
  }
  TvlGridColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(80);
    return C;
  }
  TvlGridTableController* C() const { return View->Controller(); }
  TvlGridDataController* DC() const { return View->DataController(); }
  TvlGridTableViewInfo* Info() const { return static_cast<TvlGridTableViewInfo*>(View->ViewInfo()); }
  void Press(UINT Key, std::vector<UINT> Held = {}) {
    for (UINT H : Held) Display.KeyDown(H);
    Display.KeyPress(Key);
    for (auto It = Held.rbegin(); It != Held.rend(); ++It) Display.KeyUp(*It);
    Pump();
  }
  void ClickHeader(TvlGridColumn* AColumn, std::vector<UINT> Held = {}) {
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
    std::vector<std::string> R;
    TvlGridViewData* D = View->ViewData();
    for (Integer I = 0; I < D->RowCount(); ++I)
      R.push_back(UTF16ToUTF8(VarToStr(DC()->GetValue(D->Rows(I)->RecordIndex(), 1))));
    return R;
  }
  // The cities in the database's own order.
  std::vector<std::string> Stored(const String& AOrderBy) {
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
  std::vector<std::string> VisibleOrder() {
    std::vector<std::string> R;
    for (Integer I = 0; I < View->VisibleColumnCount(); ++I) R.push_back(UTF16ToUTF8(View->VisibleColumns(I)->Caption()));
    return R;
  }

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
  const Integer Client = Info()->ScrollableAreaWidth();
  ASSERT_GT(Client, 0);
  // The data 300 pixels wider than the client area.
  Kredi->SetWidth(Client + 300 - 160);
  Pump();
  ASSERT_EQ(Client + 300, Info()->DataWidth());
  // Once the horizontal bar shows, the rows may need the vertical one too.
  const Integer Area = Info()->ScrollableAreaWidth();
  const Integer Max = Info()->DataWidth() - Area;
  ASSERT_GE(Max, 300);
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
  EXPECT_EQ(160, Shown);
  Press(VK_RIGHT);
  EXPECT_EQ(Shown + 10, C()->LeftPos());
  Press(VK_LEFT);
  EXPECT_EQ(Sehir, C()->FocusedItem());
}

// --- Special rows ----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, UpDownAndPageKeysMoveThroughTheSpecialRows) {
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
  auto Where = [&]() -> std::string {
    if (C()->IsFilterRowFocused()) return "filter";
    if (C()->IsNewItemRowFocused()) return "new";
    return std::to_string(C()->FocusedRecordIndex());
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    View->FilterRow()->SetVisible(T.FilterRow);
    View->NewItemRow()->SetVisible(T.NewItemRow);
    Pump();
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
    if (C()->IsFilterRowFocused()) View->ViewData()->FilterRow()->SetSelected(false);
    C()->SetNewItemRecordFocused(false);
  }
  // No deleting while a special row has the focus.
  View->FilterRow()->SetVisible(true);
  View->ViewData()->FilterRow()->SetSelected(true);
  EXPECT_FALSE(C()->CanDeleteRecord(false));
  EXPECT_FALSE(C()->CanInsertRecord(false));
}

// --- Header clicks -----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, HeaderClicksSortAsTheDatabaseOrdersTheRows) {
  // Plain clicks clear the other sorted columns; Shift keeps them; Ctrl removes the column's own.
  ClickHeader(Kredi);
  EXPECT_EQ(soAscending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi, Id"), Shown());
  ClickHeader(Kredi);
  EXPECT_EQ(soDescending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi DESC, Id"), Shown());
  ClickHeader(SeriNo);
  EXPECT_EQ(soNone, Kredi->SortOrder());
  EXPECT_EQ(soAscending, SeriNo->SortOrder());
  EXPECT_EQ(Stored(u"SeriNo, Id"), Shown());
  ClickHeader(Kredi, {VK_SHIFT});
  EXPECT_EQ(soAscending, SeriNo->SortOrder());
  EXPECT_EQ(soAscending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"SeriNo, Kredi, Id"), Shown());
  ClickHeader(Kredi, {VK_SHIFT});
  EXPECT_EQ(Stored(u"SeriNo, Kredi DESC, Id"), Shown());
  ClickHeader(SeriNo, {VK_CONTROL});
  EXPECT_EQ(soNone, SeriNo->SortOrder());
  EXPECT_EQ(soDescending, Kredi->SortOrder());
  EXPECT_EQ(Stored(u"Kredi DESC, Id"), Shown());
  EXPECT_EQ(nullptr, C()->PressedColumn());
  EXPECT_TRUE(Failures->Messages.empty());
}

TEST_F(TableViewControllerTest, HeaderClicksGroupWithGroupBySorting) {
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
  DC()->SetOnSortingChanged(TNotifyEvent(Events, &TEvents::Raise));
  ClickHeader(Kredi);
  EXPECT_EQ(std::vector<std::string>{"refused"}, Failures->Messages);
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
  C()->SelectColumns(SeriNo, SeriNo);
  C()->SetCellSelectionAnchor(SeriNo);
  Press(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ((std::vector<std::string>{"SeriNo", "Sehir"}), SelectedColumns());
  Press(VK_RIGHT);
  EXPECT_EQ(std::vector<std::string>{"Kredi"}, SelectedColumns());
  EXPECT_EQ(Kredi, C()->CellSelectionAnchor());
  // The same range twice: one report.
  Events->Selection = 0;
  C()->SelectColumns(Kredi, SeriNo);
  C()->SelectColumns(SeriNo, Kredi);
  EXPECT_EQ(1, Events->Selection);
  EXPECT_EQ(3, C()->SelectedColumnCount());
  C()->SelectCells(Sehir, Sehir, 2, 4);
  EXPECT_EQ(std::vector<std::string>{"Sehir"}, SelectedColumns());
  EXPECT_EQ(3, DC()->GetSelectedCount());
  C()->ClearSelection();
  EXPECT_EQ(0, C()->SelectedColumnCount());
}

// --- Column moving -----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, MovingAHeaderToItsOwnPlaceChangesNothing) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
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
    Sehir->SetIndex(1);
    SeriNo->SetIndex(0);
    Events->Moved.clear();
    auto* M = New<TvlGridColumnHeaderMovingObject>(Sehir, vlGridItemContainerHeader);
    M->SetDestination(vlGridItemContainerHeader, T.Zone);
    M->EndDragAndDrop(true);
    Free(M);
    EXPECT_EQ(T.Order, VisibleOrder());
    EXPECT_EQ(T.Order[1] == "Sehir" ? 0u : 1u, Events->Moved.size());
  }
}

TEST_F(TableViewControllerTest, GroupingByDraggingAHeaderAndUngroupingByDraggingItBack) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  auto Drag = [&](TvlGridColumn* AColumn, Integer AFrom, Integer ATo, Integer AZone) {
    auto* M = New<TvlGridColumnHeaderMovingObject>(AColumn, AFrom);
    M->SetDestination(ATo, AZone);
    M->EndDragAndDrop(true);
    Free(M);
  };
  Drag(SeriNo, vlGridItemContainerHeader, vlGridItemContainerGroupByBox, 0);
  EXPECT_EQ(0, SeriNo->GroupIndex());
  EXPECT_EQ(1, DC()->Groups()->GroupingItemCount());
  // Back onto the header after Kredi: ungrouped and shown there.
  Drag(SeriNo, vlGridItemContainerGroupByBox, vlGridItemContainerHeader, View->VisibleColumnCount());
  EXPECT_EQ(-1, SeriNo->GroupIndex());
  EXPECT_TRUE(SeriNo->Visible());
  EXPECT_EQ((std::vector<std::string>{"Sehir", "Kredi", "SeriNo"}), VisibleOrder());
  EXPECT_EQ((std::vector<std::string>{"SeriNo", "SeriNo"}), Events->Moved);

  struct Case {
    const char* Name;
    Boolean Hiding;
    Integer From;
    Boolean Visible;
    Integer GroupIndex;
  } Cases[] = {{"a header out of the view without hiding snaps back", false, vlGridItemContainerHeader, true, -1},
               {"a header out of the view with hiding is hidden", true, vlGridItemContainerHeader, false, -1},
               {"a grouped column out of the view without hiding: ungrouped and shown", false,
                vlGridItemContainerGroupByBox, true, -1},
               {"a grouped column out of the view with hiding: ungrouped and hidden", true,
                vlGridItemContainerGroupByBox, false, -1}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Kredi->SetVisible(true);
    View->OptionsCustomize()->SetItemHiding(T.Hiding);
    if (T.From == vlGridItemContainerGroupByBox) Kredi->GroupBy(0, false);
    Drag(Kredi, T.From, vlGridItemContainerNone, -1);
    EXPECT_EQ(T.Visible, Kredi->Visible());
    EXPECT_EQ(T.GroupIndex, Kredi->GroupIndex());
  }
}

TEST_F(TableViewControllerTest, AViewFreedDuringAHeaderDragEndsTheDrop) {
  View->SetOnColumnPosChanged(TvlGridColumnEvent(Events, &TEvents::PosChanged));
  Events->FreeOnMove = Grid;
  TWeakRef<TControl> Held(Grid);
  auto* M = New<TvlGridColumnHeaderMovingObject>(SeriNo, vlGridItemContainerHeader);
  M->SetDestination(vlGridItemContainerGroupByBox, 0);
  M->EndDragAndDrop(true);
  Free(M);
  EXPECT_FALSE(Held);
  EXPECT_EQ(std::vector<std::string>{"SeriNo"}, Events->Moved);
}

// --- Column sizing -----------------------------------------------------------------------------------

TEST_F(TableViewControllerTest, SizingStopsAtTheMinimumAndIsReportedOnlyForANewWidth) {
  View->SetOnColumnSizeChanged(TvlGridColumnEvent(Events, &TEvents::SizeChanged));
  Sehir->SetMinWidth(30);
  struct Case {
    const char* Name;
    Integer MoveBy;
    Boolean Accepted;
    Integer Width;
    int Events;
  } Cases[] = {{"wider", 25, true, 105, 1},          {"below the minimum", -90, true, 30, 1},
               {"back at the start width", 0, true, 30, 0}, {"cancelled", 40, false, 30, 0}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Events->Sizes = 0;
    const Integer Start = Sehir->Width();
    auto* S = New<TvlGridColumnHorzSizingObject>(Sehir, 100);
    EXPECT_EQ(Start, S->OriginalSize());
    EXPECT_EQ(Sehir, C()->HorzSizingColumn());
    S->DragAndDrop(100 + T.MoveBy);
    S->EndDragAndDrop(T.Accepted);
    Free(S);
    EXPECT_FALSE(C()->IsColumnHorzSizing());
    EXPECT_EQ(T.Width, Sehir->Width());
    EXPECT_EQ(T.Events, Events->Sizes);
  }
}

}  // namespace
