// The main window on a log of 1,000,000 loads, on the headless screen.
//
// BM_StartUp: the window made from its form resource, shown (settings read,
// the log checked, connected and its data set opened) and painted once
// (`window_ms`), against the floor of the same data set opened through its
// own connection and shown by a bare grid of one data-set bound view in a
// bare form, painted once (`grid_alone_ms`); goal: within 1.3.
//
// BM_Load: one load from the button to the message, through the window's
// port to the device emulator on a pseudo-terminal, logged and shown
// (`window_ms`), against the device's own time (the protocol's exchange
// alone on a port of its own, `device_ms`) plus one append with SQLite on
// a connection opened beforehand as the log's connection is (write-ahead,
// synced at each commit): the procedure's statement prepared, its values
// bound, stepped and committed in its own transaction (`insert_ms`); goal:
// within 1.1.
//
// Wall times, best of the rounds; the machine's load is printed beside.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "LogBenchSupport.h"
#include "app/CardDeviceEmulator.h"
#include "app/CardReader.h"
#include "app/MainForm.h"
#include "app/ReaderPort.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/db/ADODB.h"
#include "platform/db/DB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int kRows = 1000000;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TWorld {
  TModulesScope Modules;
  backend::THeadlessBackend Display;
  TTempLog Log{"mainwindowbench"};
  bool Filled = Log.Ok() && FillLogWithLoads(Log.Path(), kRows);
};

TWorld& World() {
  static TWorld* world = new TWorld();
  return *world;
}

TMainForm* ShowWindow() {
  TMainForm* form = New<TMainForm>(static_cast<TComponent*>(nullptr));
  form->SettingsFile = UTF8ToUTF16(World().Log.Path() + ".ini");
  form->LogFile = UTF8ToUTF16(World().Log.Path());
  form->Show();
  World().Display.Compose();
  return form;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

void BM_StartUp(benchmark::State& state) {
  if (!World().Filled) {
    state.SkipWithError("no log");
    return;
  }
  TMainForm::SetMessageBoxProc([](const String&, Integer) { return Integer(1); });
  double window = 1e9, alone = 1e9;
  for (auto _ : state) {
    double t0 = Now();
    TMainForm* form = ShowWindow();
    window = std::min(window, Now() - t0);
    const bool open = form->aSet->Active();
    Free(form);
    if (!open) {
      state.SkipWithError("the window did not open the log");
      return;
    }

    t0 = Now();
    TForm* bare = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    bare->SetClientWidth(607);
    bare->SetClientHeight(411);
    auto* conn = New<TADOConnection>(bare);
    conn->SetLoginPrompt(false);
    conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(World().Log.Path())));
    auto* set = New<TADODataSet>(bare);
    set->SetConnection(conn);
    set->SetCommandText(u"select * from log");
    auto* source = New<TDataSource>(bare);
    source->SetDataSet(set);
    auto* grid = New<TvlGrid>(bare);
    grid->SetParent(bare);
    grid->SetAlign(alClient);
    auto* view = static_cast<TvlGridDBTableView*>(grid->CreateView(ClassOf<TvlGridDBTableView>()));
    grid->Levels()->Add()->SetGridView(view);
    view->DataController()->SetDataSource(source);
    view->DataController()->SetKeyFieldNames(u"Index");
    for (const char16_t* field : {u"Index", u"Kontor", u"SeriNo", u"FaturaNo", u"T1", u"T2", u"T3", u"T4", u"T0",
                                  u"TarifeYapisi", u"CokluTarife", u"DusukAlarm", u"TahsilatYeri", u"YuklemeTS",
                                  u"KartSeriNo", u"CihazID"})
      static_cast<TvlGridDBColumn*>(view->CreateColumn())->DataBinding()->SetFieldName(field);
    conn->Open();
    set->Open();
    bare->Show();
    World().Display.Compose();
    alone = std::min(alone, Now() - t0);
    Free(bare);
  }
  TMainForm::SetMessageBoxProc(nullptr);
  state.counters["rows"] = kRows;
  state.counters["window_ms"] = window * 1e3;
  state.counters["grid_alone_ms"] = alone * 1e3;
  state.counters["ratio_to_grid_alone"] = window / alone;
  state.counters["goal_ratio"] = 1.3;
  state.counters["load_average"] = LoadAverage();
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_Load(benchmark::State& state) {
  if (!World().Filled) {
    state.SkipWithError("no log");
    return;
  }
  TCardEmulatorServer server;
  if (!server.Start()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const std::string ports = World().Log.Path() + ".ports";
  std::ofstream(ports) << "COM1=" << server.SlavePath() << "\n";
  setenv("CL_PORTS_FILE", ports.c_str(), 1);
  SetReaderTimings(TReaderTimings{});  // the device's own
  static int messages = 0;
  static String last;
  TMainForm::SetMessageBoxProc([](const String& Text, Integer) {
    messages += Text == u"Yükleme işlemi başarılı (4)";
    last = Text;
    return Integer(1);
  });
  TMainForm* form = ShowWindow();
  Finally done([&] {
    Free(form);
    TMainForm::SetMessageBoxProc(nullptr);
    unsetenv("CL_PORTS_FILE");
    ::unlink(ports.c_str());
  });

  double window = 1e9, device = 1e9, insert = 1e9;
  for (auto _ : state) {
    messages = 0;
    const double t0 = Now();
    form->vlButton1Click(form);
    window = std::min(window, Now() - t0);
    if (messages != 1) {
      static std::string why;
      why = "the load failed: " + UTF16ToUTF8(last);
      state.SkipWithError(why.c_str());
      return;
    }
  }
  // The device alone, on a port of its own (the window's reader port is
  // put back when the window is freed), and one append with SQLite, synced
  // as the log's connection syncs, on a connection opened and a statement
  // read before the clock starts.
  TDirectReaderPort port;
  SetReaderPort(&port);
  sqlite3* db = nullptr;
  sqlite3_open_v2(World().Log.Path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  Finally closeDb([&] { sqlite3_close(db); });
  sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  const std::string ekle = ProcedureSql(db, "Ekle");
  for (int round = 0; round < 3; ++round) {
    double t0 = Now();
    TCardSerial serial;
    TCardRecord rec = DefaultCard;
    const bool ok = ResetReader(1) && ReaderPresent() && CardPresent() == 1 && ReadCardSerial(serial) &&
                    WriteCard(rec);
    port.Close();
    device = std::min(device, Now() - t0);
    if (!ok) {
      SetReaderPort(nullptr);
      state.SkipWithError("the device sequence failed");
      return;
    }
    t0 = Now();
    sqlite3_stmt* st = nullptr;
    bool inserted = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db, ekle.c_str(), -1, &st, nullptr) == SQLITE_OK;
    if (inserted) {
      BindLoad(st, kRows + round);
      inserted = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
    inserted = sqlite3_exec(db, inserted ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && inserted;
    insert = std::min(insert, Now() - t0);
    if (!inserted) {
      SetReaderPort(nullptr);
      state.SkipWithError("the floor's insert failed");
      return;
    }
  }
  SetReaderPort(nullptr);
  state.counters["window_ms"] = window * 1e3;
  state.counters["device_ms"] = device * 1e3;
  state.counters["insert_ms"] = insert * 1e3;
  state.counters["ratio_to_device_and_insert"] = window / (device + insert);
  state.counters["goal_ratio"] = 1.1;
  state.counters["load_average"] = LoadAverage();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
