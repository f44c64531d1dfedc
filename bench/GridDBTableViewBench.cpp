// Opening the log grid's data-set bound table view on a card-load log of
// 1,000,000 rows: the data set opened and the view filled (its sixteen
// columns made from the fields, key field "Index", smart refresh, as the
// program's grid), beside opening the same data set into a data-set
// controller with one item per field and no view, in the same iteration.
// The view's time includes its first frame painted on the headless screen.
// Both are printed with SQLite alone stepping "select * from log" and
// reading every column (the floor). Times are the thread's CPU seconds,
// best of the iterations (the machine is shared with parallel builds).
//
// Then the opened log grid shown on the headless screen (1200 x 700):
// - a real left click on the Seri No header, which sorts the 1,000,000 rows
//   (ascending and descending in turn), and the painted frame after it
//   (`click_sort_and_frame_ms`), beside the data-set controller alone
//   sorting by the same field (`controller_sort_ms`) plus one frame of the
//   view painted without a change (`frame_ms`), and beside SQLite's own
//   ORDER BY of the same rows by the same field, every sorted row stepped
//   and its key read (`sqlite_order_by_ms`);
// - PageDown through the view, each page painted (`page_scroll_ms`, CPU
//   per page), beside the floor of a memory pass writing every pixel of
//   the view's site once from a ready frame (`memory_frame_floor_ms`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "platform/backend/Headless.h"
#include "platform/win/Backend.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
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

backend::THeadlessBackend* Display() {
  static backend::THeadlessBackend D(1200, 700);
  return &D;
}

void BM_OpenLogGrid(benchmark::State& state) {
  Modules();
  Display();
  static TLogFile file;
  if (!file.Ok()) {
    state.SkipWithError("no log");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  TLogGrid grid(file.Path());
  // Shown, so that its first frame is painted once the data set opens.
  grid.Form->SetPosition(poDesigned);
  grid.Form->SetBorderStyle(bsNone);
  grid.Form->SetBounds(0, 0, 1200, 700);
  grid.Form->Show();
  Application->ProcessMessages();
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
    grid.View->Site()->Update();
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

// The log grid shown: a borderless form filling the headless screen.
struct TShownLogGrid : TLogGrid {
  explicit TShownLogGrid(const std::string& APath) : TLogGrid(APath) {
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 1200, 700);
    Set->Open();
    Form->Show();
    Application->ProcessMessages();
    View->Site()->SetFocus();
    Application->ProcessMessages();
  }
  TvlGridColumn* Column(const char16_t* AField) {
    for (Integer I = 0; I < View->ColumnCount(); ++I)
      if (static_cast<TvlGridDBColumn*>(View->Columns(I))->DataBinding()->FieldName() == AField)
        return View->Columns(I);
    return nullptr;
  }
  // A screen point on AColumn's header (-1, -1 when none is shown).
  TPoint HeaderPoint(TvlGridColumn* AColumn) {
    TvlCustomGridViewInfo* Info = static_cast<TvlCustomGridView*>(View)->ViewInfo();
    for (int Y = 1; Y < View->Site()->ClientHeight(); Y += 2)
      for (int X = 2; X < View->Site()->ClientWidth(); X += 4) {
        auto* H = dynamic_cast<TvlGridColumnHeaderHitTest*>(Info->GetHitTest(X, Y));
        if (H && H->Column() == AColumn) return View->Site()->ClientToScreen(TPoint{X + 10, Y});
      }
    return TPoint{-1, -1};
  }
  void Paint() { View->Site()->Update(); }
};

void BM_HeaderClickSort(benchmark::State& state) {
  Modules();
  Display();
  static TLogFile file;
  if (!file.Ok()) {
    state.SkipWithError("no log");
    return;
  }
  win::SetManualClock(true);
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  TShownLogGrid grid(file.Path());
  TLogController alone(file.Path());
  alone.Set->Open();
  TvlGridColumn* SeriNo = grid.Column(u"SeriNo");
  const TPoint P = SeriNo ? grid.HeaderPoint(SeriNo) : TPoint{-1, -1};
  if (P.X < 0 || grid.View->ViewData()->RecordCount() != kRows || alone.DC->RecordCount() != kRows) {
    state.SkipWithError("the log grid is not shown");
    sqlite3_close(db);
    return;
  }
  Integer AloneItem = -1;
  for (Integer I = 0; I < alone.DC->GetItemCount(); ++I)
    if (String(kFields[I]) == u"SeriNo") AloneItem = I;
  double click = 1e9, sort = 1e9, frame = 1e9, sqlite = 1e9;
  int clicks = 0, sorted = 0;
  long long rows = 0;
  for (auto _ : state) {
    for (int Round = 0; Round < 2; ++Round) {
      const TvlDataSortOrder Before = SeriNo->SortOrder();
      // Far enough apart in time not to make a double click.
      win::AdvanceManualClock(2000);
      double t0 = ThreadCpu();
      Display()->Click(P.X, P.Y);
      Application->ProcessMessages();
      grid.Paint();
      click = std::min(click, ThreadCpu() - t0);
      ++clicks;
      if (SeriNo->SortOrder() != Before && SeriNo->SortOrder() != soNone) ++sorted;

      t0 = ThreadCpu();
      alone.DC->ChangeSorting(AloneItem, Round == 0 ? soAscending : soDescending);
      sort = std::min(sort, ThreadCpu() - t0);

      t0 = ThreadCpu();
      grid.View->Site()->Invalidate();
      grid.Paint();
      frame = std::min(frame, ThreadCpu() - t0);

      long long sink = 0;
      sqlite = std::min(sqlite, SqliteQueryCpu(db, Round == 0 ? "select \"Index\" from log order by SeriNo"
                                                              : "select \"Index\" from log order by SeriNo desc",
                                               nullptr, rows, sink));
      benchmark::DoNotOptimize(sink);
    }
  }
  win::SetManualClock(false);
  sqlite3_close(db);
  if (sorted != clicks || rows != kRows) state.SkipWithError("a click did not sort the rows");
  state.counters["click_sort_and_frame_ms"] = click * 1e3;
  state.counters["controller_sort_ms"] = sort * 1e3;
  state.counters["frame_ms"] = frame * 1e3;
  state.counters["sqlite_order_by_ms"] = sqlite * 1e3;
  state.counters["ratio_to_sort_plus_frame"] = click / (sort + frame);
  state.counters["goal_ratio_to_sort_plus_frame"] = 1.2;
  state.counters["ratio_to_sqlite"] = click / sqlite;
}
BENCHMARK(BM_HeaderClickSort)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageScroll(benchmark::State& state) {
  Modules();
  Display();
  static TLogFile file;
  if (!file.Ok()) {
    state.SkipWithError("no log");
    return;
  }
  TShownLogGrid grid(file.Path());
  if (grid.View->ViewData()->RecordCount() != kRows) {
    state.SkipWithError("the log grid is not shown");
    return;
  }
  constexpr int kPages = 200;
  auto* C = grid.View->Controller();
  // The floor: every pixel of the site's frame written once from a ready frame.
  const size_t Pixels = size_t(grid.View->Site()->ClientWidth()) * size_t(grid.View->Site()->ClientHeight());
  std::vector<uint32_t> Ready(Pixels, 0xFFFFFFu), Frame(Pixels);
  double page = 1e9, floor = 1e9;
  Integer moved = 0;
  for (auto _ : state) {
    C->FocusRecord(0, false);
    grid.Paint();
    const double t0 = ThreadCpu();
    for (int I = 0; I < kPages; ++I) {
      Display()->KeyPress(win::VK_NEXT);
      Application->ProcessMessages();
      grid.Paint();
    }
    page = std::min(page, (ThreadCpu() - t0) / kPages);
    moved = C->FocusedRecordIndex();
    for (int I = 0; I < 20; ++I) {
      const double t1 = ThreadCpu();
      std::memcpy(Frame.data(), Ready.data(), Pixels * sizeof(uint32_t));
      benchmark::ClobberMemory();
      floor = std::min(floor, ThreadCpu() - t1);
      Ready[size_t(I)] ^= 1u;
    }
  }
  if (moved < kPages * 10) state.SkipWithError("PageDown did not move through the view");
  state.counters["rows_per_page"] = double(moved) / kPages;
  state.counters["page_scroll_ms"] = page * 1e3;
  state.counters["goal_page_scroll_ms"] = 1.0;
  state.counters["memory_frame_floor_ms"] = floor * 1e3;
  state.counters["ratio_to_floor"] = page / floor;
}
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
