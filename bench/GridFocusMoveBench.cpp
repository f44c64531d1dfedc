// Holding Down through 10,000 records of a 1,000,000-record table (a SQLite
// file read through the data-set controller) shown in a record view of 25
// rows: each step is the table controller's GoToNext (the focus moves, the
// view scrolls one record once the focus passes the last row) and a
// repaint of the view's site (`grid_step_us`). Beside it, in the same run,
// the floor: the data controller's own focus moves over a plain controller
// of 1,000,000 records (`floor_step_us`), which any focus move of the grid
// makes too; `ratio` is the one over the other (goal: a grid step under
// 0.2 ms). Then the visible-record count asked from another start than the
// shown top record (the view laid out once more for it and put back,
// `count_other_start_us`) beside the count for the shown top record
// (`count_shown_top_us`). Times are thread CPU time.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/data/vlDBData.h"
#include "lib/data/vlDataController.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridRowsTestView.h"
#include "CpuClock.h"

using gridrows::RowHeight;
using gridrows::TRowsView;

namespace {

constexpr Integer kRecords = 1000000, kSteps = 10000, kRows = 25;

struct TFixture {
  TFixture() : Display(800, 600) {
    char Dir[] = "/tmp/grid_focus_bench_XXXXXX";
    if (!mkdtemp(Dir)) std::abort();
    DirName = Dir;
    const String File = UTF8ToUTF16(DirName + "/sales.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(nullptr));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE sale (Id INTEGER PRIMARY KEY, Customer VARCHAR(20), Amount INTEGER)");
    Conn->Execute(
        u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
        u"INSERT INTO sale SELECT x, 'Customer ' || (x % 9973), x * 10 FROM n");
    Set = New<TADODataSet>(static_cast<TComponent*>(Conn));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetLockType(ltOptimistic);
    Set->SetCommandText(u"select * from sale order by Id");
    Source = New<TDataSource>(static_cast<TComponent*>(Conn));
    Source->SetDataSet(Set);

    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, kRows * RowHeight + 40);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetBounds(0, 0, 2 * gridrows::ColumnWidth, kRows * RowHeight);
    Grid->SetBorderStyle(vlcbsNone);
    Grid->SetParent(Form);
    View = static_cast<TRowsView*>(Grid->CreateView(ClassOf<TRowsView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->AddField(u"Customer");
    View->AddField(u"Amount");
    View->DB()->SetKeyFieldNames(u"Id");
    View->DB()->SetDataSource(Source);
    Set->Open();
    Form->Show();
    Grid->SetFocusedView(View);
    Application->ProcessMessages();
    View->Site()->SetFocus();
    Application->ProcessMessages();
    if (View->DataController()->GetRowCount() != kRecords) std::abort();

    Plain = New<TvlCustomDataController>(nullptr);
    Plain->AddItem(nullptr)->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    Plain->SetRecordCount(kRecords);
    Plain->ChangeFocusedRowIndex(0);
  }
  ~TFixture() {
    Free(Plain);
    Free(Form);
    Free(Conn);
    std::system(("rm -rf " + DirName).c_str());
  }
  TModulesScope Modules;
  backend::THeadlessBackend Display;
  std::string DirName;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TForm* Form{};
  TvlGrid* Grid{};
  TRowsView* View{};
  TvlCustomDataController* Plain{};
};

TFixture* Fixture() {
  static TFixture* F = new TFixture;
  return F;
}

void BM_HoldDownThrough10000Records(benchmark::State& State) {
  TFixture* F = Fixture();
  TvlCustomGridTableController* C = F->View->Controller();
  TvlGridSite* Site = F->View->Site();
  double Grid = 1e9, Floor = 1e9;
  for (auto _ : State) {
    C->FocusRecord(0, false);
    Site->Update();
    const double T0 = ThreadCpuSeconds();
    for (Integer Step = 0; Step < kSteps; ++Step) {
      C->GoToNext(false, false);
      Site->Update();
    }
    const double T1 = ThreadCpuSeconds();
    if (C->FocusedRecordIndex() != kSteps) State.SkipWithError("the focus did not move through the records");
    F->Plain->ChangeFocusedRowIndex(0);
    const double T2 = ThreadCpuSeconds();
    for (Integer Step = 1; Step <= kSteps; ++Step) F->Plain->ChangeFocusedRowIndex(Step);
    const double T3 = ThreadCpuSeconds();
    Grid = std::min(Grid, T1 - T0);
    Floor = std::min(Floor, T3 - T2);
  }
  State.counters["grid_step_us"] = Grid / kSteps * 1e6;
  State.counters["floor_step_us"] = Floor / kSteps * 1e6;
  State.counters["ratio"] = Grid / Floor;
  State.counters["top_record"] = C->TopRecordIndex();
}
BENCHMARK(BM_HoldDownThrough10000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// The count the controller's own rule gives (the rows view answers from its
// row height; here the view is laid out from the asked record).
void BM_VisibleRecordCount(benchmark::State& State) {
  TFixture* F = Fixture();
  TvlCustomGridTableController* C = F->View->Controller();
  constexpr int kAsks = 200;
  double Other = 1e9, Shown = 1e9;
  for (auto _ : State) {
    const double T0 = ThreadCpuSeconds();
    for (int I = 0; I < kAsks; ++I)
      benchmark::DoNotOptimize(C->TvlCustomGridTableController::GetVisibleRecordCount(kRecords - 1 - I, false));
    const double T1 = ThreadCpuSeconds();
    for (int I = 0; I < kAsks; ++I)
      benchmark::DoNotOptimize(C->TvlCustomGridTableController::GetVisibleRecordCount(C->TopRecordIndex(), true));
    const double T2 = ThreadCpuSeconds();
    Other = std::min(Other, T1 - T0);
    Shown = std::min(Shown, T2 - T1);
  }
  State.counters["count_other_start_us"] = Other / kAsks * 1e6;
  State.counters["count_shown_top_us"] = Shown / kAsks * 1e6;
}
BENCHMARK(BM_VisibleRecordCount)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
