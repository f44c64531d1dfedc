// Opening the log grid's data-set bound table view on a card-load log of
// 1,000,000 rows: the data set opened and the view filled (its sixteen
// columns made from the fields, key field "Index", smart refresh, as the
// program's grid), beside opening the same data set into a data-set
// controller with one item per field and no view, in the same iteration.
// Both are printed with SQLite alone stepping "select * from log" and
// reading every column (the floor). Times are the thread's CPU seconds,
// best of the iterations (the machine is shared with parallel builds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridLevel.h"
#include "platform/classes/ModuleInit.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"

#include "LogBenchSupport.h"

namespace {

constexpr int kRows = 1000000;
const char16_t* const kFields[] = {u"Index", u"Kontor", u"SeriNo", u"FaturaNo", u"T1", u"T2",
                                   u"T3", u"T4", u"T0", u"TarifeYapisi", u"CokluTarife", u"DusukAlarm",
                                   u"TahsilatYeri", u"YuklemeTS", u"KartSeriNo", u"CihazID"};

TModulesScope* Modules() {
  static TModulesScope Scope;
  return &Scope;
}

// The log, its rows appended through the statement of "Ekle" in one transaction.
class TLogFile : public TTempLog {
 public:
  TLogFile() : TTempLog("griddbtablebench") {
    if (!Ok()) return;
    const bool filled = FillLogWithLoads(Path(), kRows);
    if (!filled) Fail();
  }
};

// A data set of the log on its own connection.
TADODataSet* OpenableLog(TComponent* AOwner, const std::string& APath) {
  auto* Conn = New<TADOConnection>(AOwner);
  Conn->SetLoginPrompt(false);
  Conn->SetMode(cmShareDenyNone);
  Conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(APath)));
  Conn->Open();
  auto* Set = New<TADODataSet>(AOwner);
  Set->SetConnection(Conn);
  Set->SetCursorType(ctStatic);
  Set->SetCommandText(u"select * from log");
  return Set;
}

// The program's log grid: a form, the grid and its bound view over the log.
struct TLogGrid {
  TForm* Form{};
  TADODataSet* Set{};
  TvlGridDBTableView* View{};
  explicit TLogGrid(const std::string& APath) {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Set = OpenableLog(Form, APath);
    auto* Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 1200, 700);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    for (const char16_t* Name : kFields) View->CreateColumn()->DataBinding()->SetFieldName(Name);
    View->DataController()->SetKeyFieldNames(u"Index");
    View->DataController()->DataModeController()->SetSmartRefresh(true);
    View->DataController()->SetDataSource(Source);
  }
  ~TLogGrid() { Free(Form); }
};

// The data-set controller alone with one item per field, as the view's.
struct TLogController {
  TComponent* Owner{};
  TADODataSet* Set{};
  TvlDBDataController* DC{};
  explicit TLogController(const std::string& APath) {
    Owner = New<TComponent>(nullptr);
    Set = OpenableLog(Owner, APath);
    auto* Source = New<TDataSource>(Owner);
    Source->SetDataSet(Set);
    DC = New<TvlDBDataController>(nullptr);
    for (const char16_t* Name : kFields) DC->AddItemForField(New<TComponent>(Owner), Name);
    DC->SetKeyFieldNames(u"Index");
    DC->DataModeController()->SetSmartRefresh(true);
    DC->SetDataSource(Source);
  }
  ~TLogController() {
    Free(DC);
    Free(Owner);
  }
};

void BM_OpenLogGrid(benchmark::State& state) {
  Modules();
  static TLogFile file;
  if (!file.Ok()) {
    state.SkipWithError("no log");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  TLogGrid grid(file.Path());
  TLogController alone(file.Path());
  double view = 1e9, controller = 1e9, floor = 1e9;
  Integer shown = 0, loaded = 0;
  long long rows = 0;
  for (auto _ : state) {
    // SQLite alone: the statement stepped to its end, every column read.
    long long sink = 0;
    floor = std::min(floor, SqliteQueryCpu(db, "select * from log", nullptr, rows, sink));
    benchmark::DoNotOptimize(sink);

    double t0 = ThreadCpu();
    alone.Set->Open();
    controller = std::min(controller, ThreadCpu() - t0);
    loaded = alone.DC->RecordCount();
    alone.Set->Close();

    t0 = ThreadCpu();
    grid.Set->Open();
    Application->ProcessMessages();
    view = std::min(view, ThreadCpu() - t0);
    shown = grid.View->ViewData()->RecordCount();
    grid.Set->Close();
    Application->ProcessMessages();
  }
  sqlite3_close(db);
  if (shown != kRows || loaded != kRows || rows != kRows) state.SkipWithError("row count differs");
  state.counters["view_open_s"] = view;
  state.counters["controller_alone_s"] = controller;
  state.counters["sqlite_read_all_s"] = floor;
  state.counters["view_vs_controller"] = view / controller;
  state.counters["goal_view_vs_controller"] = 1.3;
  state.counters["view_vs_sqlite"] = view / floor;
}
BENCHMARK(BM_OpenLogGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
