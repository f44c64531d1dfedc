// The table customization form used with the real mouse and keys on the
// headless screen over the card-load log in a real SQLite database (the
// data-set bound view): columns dragged out of the form and into it, Esc,
// closing and opening again; and the form and its drags while a handler
// frees the grid, the view or the dragged column, or the data set closes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableCustomizationForm.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/WeakRef.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/grid/table/TableCustomizationFormProbe.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace probe = tablecustomizationtest;

// The view's handlers: the moves and, once armed, a mouse move that frees
// or closes something.
struct TLog {
  std::vector<std::string> Moved;
  std::vector<std::string> Failures;
  TObject* FreeOnMouseMove{};
  TDataSet* CloseOnMouseMove{};
  void PosChanged(TvlGridTableView*, TvlGridColumn* C) { Moved.push_back(UTF16ToUTF8(C->Caption())); }
  void MouseMove(TObject*, TShiftState, Integer, Integer) {
    if (TObject* V = std::exchange(FreeOnMouseMove, nullptr)) Free(V);
    if (TDataSet* S = std::exchange(CloseOnMouseMove, nullptr)) S->Close();
  }
  void Failed(TObject*, const Exception& E) { Failures.push_back(UTF16ToUTF8(E.Message())); }
};

class CustomizationFormUseTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Application->SetOnException(TExceptionEvent(&Log, &TLog::Failed));
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_table_customization_form") + "/log.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    for (Integer I = 0; I < 5; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, T1) VALUES (%d, '%d', %d.5)", {100 + I, 5000 + I % 2, I}));
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select \"Index\", Kontor, SeriNo, T1 from log order by \"Index\"");
    Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    Grid = Add<TvlGrid>(0, 0, 380, 200);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->DataController()->SetKeyFieldNames(u"Index");
    View->DataController()->SetDataSource(Source);
    Set->Open();
    static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
    for (const char16_t* F : {u"Index", u"Kontor", u"SeriNo", u"T1"}) View->GetColumnByFieldName(F)->SetWidth(80);
    View->SetOnColumnPosChanged(TvlGridColumnEvent(&Log, &TLog::PosChanged));
    View->SetOnMouseMove(TMouseMoveEvent(&Log, &TLog::MouseMove));
    Grid->SetFocusedView(View);
    // The form beside the grid, clear of the header.
    const TPoint At = Grid->ClientToScreen(TPoint{0, 0});
    Ctl()->SetCustomizationFormBounds(TRect{At.X + 400, At.Y, At.X + 580, At.Y + 200});
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Application->SetOnException(TExceptionEvent());
    ControlFixture::TearDown();
  }

  TvlGridTableController* Ctl() const { return View->Controller(); }
  TvlGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TvlGridDBColumn* Column(const String& AFieldName) { return View->GetColumnByFieldName(AFieldName); }
  TvlGridTableCustomizationForm* OpenForm() {
    Ctl()->SetCustomization(true);
    Pump();
    return dynamic_cast<TvlGridTableCustomizationForm*>(Ctl()->CustomizationForm());
  }
  std::vector<std::string> Listed() {
    auto* F = dynamic_cast<TvlGridTableCustomizationForm*>(Ctl()->CustomizationForm());
    return F ? probe::Probe(F->ItemsListBox()).Entries : std::vector<std::string>{};
  }
  TPoint Entry(Integer AIndex) {
    return probe::EntryScreenPoint(static_cast<TvlGridTableCustomizationForm*>(Ctl()->CustomizationForm())->ItemsListBox(),
                                   AIndex);
  }
  // A point over a column's header ADX pixels from its left edge.
  TPoint Header(TvlGridColumn* AColumn, Integer ADX) {
    TRect R;
    EXPECT_TRUE(Info()->GetColumnHeaderBounds(AColumn, R));
    return View->Site()->ClientToScreen(TPoint{R.Left + ADX, (R.Top + R.Bottom) / 2});
  }
  TPoint OverForm() {
    const TRect F = Ctl()->CustomizationForm()->BoundsRect();
    return TPoint{(F.Left + F.Right) / 2, F.Bottom - 30};
  }
  TPoint OverGroupByBox() {
    const TRect B = Info()->GroupByBoxViewInfo()->Bounds;
    return View->Site()->ClientToScreen(TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  }
  // The left button pressed at AFrom and the mouse moved to ATo in steps.
  void Pull(const TPoint& AFrom, const TPoint& ATo) {
    Display.MouseMove(AFrom.X, AFrom.Y);
    Display.MouseDown(AFrom.X, AFrom.Y);
    Pump();
    for (int Step = 1; Step <= 5; ++Step) {
      Display.MouseMove(AFrom.X + (ATo.X - AFrom.X) * Step / 5, AFrom.Y + (ATo.Y - AFrom.Y) * Step / 5);
      Pump();
    }
  }
  // Released at AAt, with Esc first when ACancel.
  void Release(const TPoint& AAt, bool ACancel = false) {
    if (ACancel) {
      Display.KeyDown(win::VK_ESCAPE);
      Display.KeyUp(win::VK_ESCAPE);
      Pump();
    }
    Display.MouseUp(AAt.X, AAt.Y);
    Pump();
    Wait(1000);  // the next press is no double click
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> R;
    for (Integer I = 0; I < View->VisibleColumnCount(); ++I) R.push_back(UTF16ToUTF8(View->VisibleColumns(I)->Caption()));
    return R;
  }

  TLog Log;
  String File;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
};

// A session of the user: a hidden column pulled from the form into the
// header shows there with the log's values; a header pulled onto the form
// hides; Esc during either drag changes nothing; the form closed and opened
// again lists what is hidden and works as before.
TEST_F(CustomizationFormUseTest, TheFormUsedWithTheMouseOverTheLog) {
  TvlGridDBColumn* Kontor = Column(u"Kontor");
  TvlGridDBColumn* SeriNo = Column(u"SeriNo");
  Kontor->SetVisible(false);
  ASSERT_TRUE(OpenForm());
  ASSERT_EQ(Listed(), std::vector<std::string>{"Kontor"});

  // Onto the left part of T1's header: before it.
  Pull(Entry(0), Header(Column(u"T1"), 6));
  Release(Header(Column(u"T1"), 6));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Index", "SeriNo", "Kontor", "T1"}));
  EXPECT_EQ(View->DataController()->GetDisplayText(0, Kontor->Index()), u"100");
  EXPECT_TRUE(Listed().empty());

  Pull(Header(SeriNo, 40), OverForm());
  Release(OverForm());
  EXPECT_FALSE(SeriNo->Visible());
  EXPECT_EQ(Listed(), std::vector<std::string>{"SeriNo"});
  EXPECT_EQ(Log.Moved, (std::vector<std::string>{"Kontor", "SeriNo"}));

  // Esc in the middle of a drag from the form and of one onto it.
  Pull(Entry(0), Header(Kontor, 6));
  Release(Header(Kontor, 6), true);
  Pull(Header(Column(u"T1"), 40), OverForm());
  Release(OverForm(), true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Index", "Kontor", "T1"}));
  EXPECT_EQ(Listed(), std::vector<std::string>{"SeriNo"});
  EXPECT_EQ(Log.Moved.size(), 2u);
  EXPECT_EQ(ddsNone, View->Site()->DragAndDropState());
  EXPECT_EQ(nullptr, Ctl()->MovingItem());

  // Closed as its close button does, then opened again.
  Ctl()->CustomizationForm()->Close();
  Pump();
  EXPECT_FALSE(Ctl()->Customization());
  EXPECT_EQ(nullptr, Ctl()->CustomizationForm());
  ASSERT_TRUE(OpenForm());
  EXPECT_EQ(Listed(), std::vector<std::string>{"SeriNo"});
  Pull(Entry(0), Header(Column(u"T1"), 70));  // T1's right part: after it
  Release(Header(Column(u"T1"), 70));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Index", "Kontor", "T1", "SeriNo"}));
  EXPECT_TRUE(Listed().empty());
  Ctl()->SetCustomization(false);
  Pump();
  EXPECT_TRUE(Log.Failures.empty());
}

// The world fails under the form: a handler of the view's mouse moves frees
// the grid, the view or the column being dragged, or closes the data set,
// while the form is open or while a column is pulled from it. Nothing reads
// what went, the drag ends, the form goes with its view, and what is left
// works with the log again.
enum TWhat { wGrid, wView, wColumn, wDataSet };
struct TFailingWorld {
  const char* Case;
  TWhat What;
  bool DuringDrag;
};
class FailingWorldUnderTheForm : public CustomizationFormUseTest, public testing::WithParamInterface<TFailingWorld> {};

TEST_P(FailingWorldUnderTheForm, NothingReadsWhatWent) {
  const TFailingWorld& C = GetParam();
  TvlGridDBColumn* Kontor = Column(u"Kontor");
  Kontor->SetVisible(false);
  ASSERT_TRUE(OpenForm());
  TWeakRef<TControl> HeldGrid(Grid);
  TWeakRef<TComponent> HeldView(View);
  TWeakRef<TComponent> HeldColumn(Kontor);
  TWeakRef<TComponent> HeldForm(Ctl()->CustomizationForm());
  const TPoint From = Entry(0), To = Header(Column(u"T1"), 6);
  if (C.DuringDrag) {
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    Display.MouseMove(From.X - 40, From.Y);
    Pump();
    ASSERT_NE(ddsNone, View->Site()->DragAndDropState());
    ASSERT_EQ(Kontor, Ctl()->MovingItem());
  }
  switch (C.What) {
    case wGrid: Log.FreeOnMouseMove = Grid; break;
    case wView: Log.FreeOnMouseMove = View; break;
    case wColumn: Log.FreeOnMouseMove = Kontor; break;
    case wDataSet: Log.CloseOnMouseMove = Set; break;
  }
  for (int Step = 1; Step <= 5; ++Step) {
    Display.MouseMove(From.X + (To.X - From.X) * Step / 5, From.Y + (To.Y - From.Y) * Step / 5);
    Pump();
  }
  if (C.DuringDrag) Display.MouseUp(To.X, To.Y);
  Pump();
  Wait(300);  // the form's hook timer ticks
  EXPECT_TRUE(Log.Failures.empty()) << (Log.Failures.empty() ? "" : Log.Failures[0]);
  EXPECT_EQ(C.What == wGrid, !HeldGrid);
  EXPECT_EQ(C.What == wGrid || C.What == wView, !HeldView);
  EXPECT_EQ(C.What == wGrid || C.What == wView, !HeldForm) << "the form goes with its view only";
  if (!HeldView) return;
  EXPECT_EQ(ddsNone, View->Site()->DragAndDropState());
  EXPECT_EQ(nullptr, Ctl()->MovingItem());
  if (C.What == wColumn) {
    EXPECT_FALSE(HeldColumn);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Index", "SeriNo", "T1"}));
    EXPECT_TRUE(Log.Moved.empty());
  } else {
    // Dropped on a closed set the column shows; the reopened log fills it.
    EXPECT_EQ(C.DuringDrag, Kontor->Visible());
    EXPECT_EQ(Listed(), C.DuringDrag ? std::vector<std::string>{} : std::vector<std::string>{"Kontor"});
    Set->Open();
    Pump();
    EXPECT_EQ(View->DataController()->GetDisplayText(0, Kontor->Index()), u"100");
  }
  Ctl()->SetCustomization(false);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(
    TheTableView, FailingWorldUnderTheForm,
    testing::Values(TFailingWorld{"TheGridFreedWhileTheFormIsOpen", wGrid, false},
                    TFailingWorld{"TheViewFreedWhileTheFormIsOpen", wView, false},
                    TFailingWorld{"TheHiddenColumnFreedWhileTheFormListsIt", wColumn, false},
                    TFailingWorld{"TheDataSetClosedWhileTheFormIsOpen", wDataSet, false},
                    TFailingWorld{"TheGridFreedWhileAColumnIsPulledFromTheForm", wGrid, true},
                    TFailingWorld{"TheViewFreedWhileAColumnIsPulledFromTheForm", wView, true},
                    TFailingWorld{"ThePulledColumnFreed", wColumn, true},
                    TFailingWorld{"TheDataSetClosedWhileAColumnIsPulledFromTheForm", wDataSet, true}),
    [](const testing::TestParamInfo<TFailingWorld>& I) { return std::string(I.param.Case); });

// The data set closed while a header is dragged to the group-by box: the drop
// groups an empty view, and the reopened log shows grouped.
TEST_F(CustomizationFormUseTest, TheDataSetClosedDuringAHeaderDragToTheGroupByBox) {
  TvlGridDBColumn* SeriNo = Column(u"SeriNo");
  const TPoint From = Header(SeriNo, 40), To = OverGroupByBox();
  Display.MouseMove(From.X, From.Y);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X, From.Y - 10);
  Pump();
  ASSERT_NE(ddsNone, View->Site()->DragAndDropState());
  Log.CloseOnMouseMove = Set;
  for (int Step = 1; Step <= 4; ++Step) {
    Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y - 10 + (To.Y - From.Y + 10) * Step / 4);
    Pump();
  }
  EXPECT_FALSE(Set->Active());
  Release(To);
  EXPECT_EQ(0, SeriNo->GroupIndex());
  EXPECT_EQ(Log.Moved, std::vector<std::string>{"SeriNo"});
  EXPECT_EQ(1, View->DataController()->Groups()->GroupingItemCount());
  Set->Open();
  Pump();
  EXPECT_EQ(5, View->DataController()->RecordCount());
  EXPECT_EQ(1, View->DataController()->Groups()->GroupingItemCount());
  EXPECT_TRUE(Log.Failures.empty());
}

// The log is reopened after every card load: a grouped (collapsed), sorted
// or filtered view shows the same rows after its data set is closed and
// opened again, or refreshed.
TEST_F(CustomizationFormUseTest, AGroupedSortedOrFilteredLogShowsTheSameRowsAfterAReopen) {
  struct TCase {
    const char* Name;
    Boolean Group, Sort, Filter;
    const char* Rows;  // each row: its level and, for a record row, its Kontor
  };
  // SeriNo 5000 holds Kontor 100, 102, 104; SeriNo 5001 holds 101, 103.
  const TCase Cases[] = {{"grouped", true, false, false, "0/- 0/-"},
                         {"sorted", false, true, false, "0/104 0/103 0/102 0/101 0/100"},
                         {"filtered", false, false, true, "0/102 0/103 0/104"},
                         {"grouped+sorted", true, true, false, "0/- 0/-"}};
  for (const TCase& C : Cases)
    for (const char* How : {"close+open", "refresh"}) {
      SCOPED_TRACE(std::string(C.Name) + ", " + How);
      auto* DC = View->DataController();
      auto Rows = [&] {
        std::string S;
        for (Integer R = 0; R < DC->GetRowCount(); ++R) {
          const TvlRowInfo Info = DC->GetRowInfo(R);
          const Boolean Record = Info.Level == DC->Groups()->GroupingItemCount();
          S += (R ? " " : "") + std::to_string(Info.Level) + "/" +
               (Record ? UTF16ToUTF8(VarToStr(DC->GetValue(Info.RecordIndex, Column(u"Kontor")->Index()))) : "-");
        }
        return S;
      };
      Column(u"SeriNo")->SetGroupIndex(C.Group ? 0 : -1);
      // Ascending: the data set's first record stays the first of its group.
      Column(u"Kontor")->SetSortOrder(C.Sort ? (C.Group ? soAscending : soDescending) : soNone);
      DC->Filter()->Clear();
      if (C.Filter) {
        Column(u"Kontor")->DataBinding()->AddToFilter(nullptr, foGreaterEqual, Variant(102), u"102");
        DC->Filter()->SetActive(true);
      }
      Pump();
      ASSERT_EQ(C.Rows, Rows());
      const Integer ViewRows = View->ViewData()->RowCount();
      for (Integer Time = 0; Time < 2; ++Time) {
        if (std::string(How) == "refresh") {
          Set->Refresh();
        } else {
          Set->Close();
          Pump();
          EXPECT_EQ(0, View->ViewData()->RowCount());
          Set->Open();
        }
        Pump();
        EXPECT_EQ(C.Rows, Rows());
        EXPECT_EQ(ViewRows, View->ViewData()->RowCount());
        EXPECT_EQ(C.Group ? 1 : 0, DC->Groups()->GroupingItemCount());
      }
    }
  EXPECT_TRUE(Log.Failures.empty());
}

}  // namespace
