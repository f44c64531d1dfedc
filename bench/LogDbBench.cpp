// The card-load log at 1,000,000 rows: "select * from log" opened through the
// ADO-style data set and walked with Next, against SQLite stepping through
// the same query itself; and single appends through the procedure "Ekle".
//
// The database is built once per run in a temporary folder (the log's own
// schema, rows inserted with SQLite in one transaction) and removed at exit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/classes/Classes.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"

#include "LogBenchSupport.h"

namespace {

constexpr int kRows = 1000000;

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The log with kRows rows inserted with SQLite in one transaction.
class TLogFile : public TTempLog {
 public:
  TLogFile() : TTempLog("logdbbench") {
    if (!Ok()) return;
    const bool filled = FillLogWithLoads(Path(), kRows);
    if (!filled) Fail();
  }
};

TLogFile& LogFile() {
  static TLogFile file;
  return file;
}

// The process's resident size now, in bytes.
double ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// SQLite alone: every row stepped and, with readColumns, every column read by
// its type. Answers the thread's CPU seconds.
double SqliteWalkSeconds(const std::string& path, bool readColumns, long long& rows) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const double t0 = ThreadCpu();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select * from log", -1, &st, nullptr);
  rows = 0;
  long long sink = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    ++rows;
    if (!readColumns) continue;
    sink += ReadColumns(st);
  }
  sqlite3_finalize(st);
  const double t = ThreadCpu() - t0;
  sqlite3_close(db);
  benchmark::DoNotOptimize(sink);
  return t;
}

// The system's part of writing Bytes into memory new to the process: fresh
// pages mapped, on huge pages where the system gives them (one fault for
// 2 MB), touched once a 4 KiB page, so that the kernel clears them; the
// thread's CPU seconds. What a first open that stores the rows must pay at
// least on top of SQLite's stepping and reading.
double FreshPagesSeconds(size_t bytes) {
  constexpr size_t kHuge = size_t(2) << 20;
  const size_t size = (bytes + kHuge - 1) & ~(kHuge - 1);
  void* map = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return 0;
  char* p = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(map) + kHuge - 1) & ~uintptr_t(kHuge - 1));
  madvise(p, size, MADV_HUGEPAGE);
  const double t0 = ThreadCpu();
  for (size_t i = 0; i < size; i += 4096) p[i] = 1;
  benchmark::ClobberMemory();
  const double t = ThreadCpu() - t0;
  munmap(map, size + kHuge);
  return t;
}

struct TAdo {
  TComponent* Owner{};
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TADOStoredProc* Proc{};

  explicit TAdo(const std::string& path) {
    Owner = New<TComponent>(nullptr);
    Conn = New<TADOConnection>(Owner);
    Conn->SetLoginPrompt(false);
    Conn->SetMode(cmShareDenyNone);
    Conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(path)));
    Set = New<TADODataSet>(Owner);
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from log");
    Proc = New<TADOStoredProc>(Owner);
    Proc->SetConnection(Conn);
    Proc->SetProcedureName(u"Ekle");
  }
  ~TAdo() { Free(Owner); }
};

// Rounds of SQLite's step, SQLite's step reading every column, and the data
// set's open and walk, interleaved so that the machine's load touches all
// alike; each figure is the best round, in thread CPU seconds (the machine
// is shared with parallel builds, so wall times wander).
void BM_OpenAndWalk(benchmark::State& state) {
  TLogFile& file = LogFile();
  if (!file.Ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  TAdo ado(file.Path());
  ado.Conn->Open();
  const double before = ResidentBytes();
  double data = 0;
  long long sqliteRows = 0, walked = 0;
  double stepOnly = 1e9, stepRead = 1e9, open = 1e9, walk = 1e9, total = 1e9, wall = 1e9, first = 0, firstFaults = 0;
  for (auto _ : state) {
    stepOnly = std::min(stepOnly, SqliteWalkSeconds(file.Path(), false, sqliteRows));
    stepRead = std::min(stepRead, SqliteWalkSeconds(file.Path(), true, sqliteRows));
    rusage r0{};
    getrusage(RUSAGE_THREAD, &r0);
    const double w0 = Now(), t0 = ThreadCpu();
    ado.Set->Open();
    const double t1 = ThreadCpu();
    walked = 0;
    while (!ado.Set->Eof()) {
      ado.Set->Next();
      ++walked;
    }
    const double t2 = ThreadCpu();
    wall = std::min(wall, Now() - w0);
    open = std::min(open, t1 - t0);
    walk = std::min(walk, t2 - t1);
    total = std::min(total, t2 - t0);
    if (first == 0) {
      first = t2 - t0;
      rusage r1{};
      getrusage(RUSAGE_THREAD, &r1);
      firstFaults = double(r1.ru_minflt - r0.ru_minflt);
    }
    data = double(ado.Set->StoredBytes());
    ado.Set->Close();
  }
  if (walked != kRows || sqliteRows != kRows) state.SkipWithError("row count differs");
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  // after the peak is taken: these pages are not the data set's
  const double fresh = FreshPagesSeconds(size_t(data));
  state.counters["ado_s"] = total;
  // The first round alone: its memory comes fresh from the system (later
  // rounds reuse the blocks the previous one freed, as a reopened grid does).
  state.counters["ado_first_s"] = first;
  state.counters["ratio_first_to_step_read"] = first / stepRead;
  // The first open's floor: SQLite's stepping and reading plus the system's
  // clearing of as many fresh bytes as the rows take (`fresh_pages_s`).
  state.counters["fresh_pages_s"] = fresh;
  state.counters["first_page_faults"] = firstFaults;
  state.counters["ratio_first_to_step_read_and_fresh_pages"] = first / (stepRead + fresh);
  state.counters["ado_wall_s"] = wall;
  state.counters["ado_open_s"] = open;
  state.counters["ado_walk_s"] = walk;
  state.counters["sqlite_step_s"] = stepOnly;
  state.counters["sqlite_step_read_s"] = stepRead;
  state.counters["ratio_to_step"] = total / stepOnly;
  state.counters["ratio_to_step_read"] = total / stepRead;
  state.counters["goal_ratio"] = 1.2;
  // Memory: the process's peak beyond what it held before the first open,
  // against the bytes the rows themselves take in the store.
  const double peak = double(ru.ru_maxrss) * 1024.0;
  state.counters["peak_rss_mb"] = peak / 1e6;
  state.counters["rss_before_mb"] = before / 1e6;
  state.counters["rows_mb"] = data / 1e6;
  state.counters["peak_over_rows"] = data > 0 ? (peak - before) / data : 0;
  state.counters["goal_peak_over_rows"] = 1.2;
}
BENCHMARK(BM_OpenAndWalk)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppendThroughEkle(benchmark::State& state) {
  TLogFile& file = LogFile();
  if (!file.Ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  TAdo ado(file.Path());
  ado.Conn->Open();
  // Argument 1: the commit synced only at checkpoints (synchronous=NORMAL),
  // the choice not taken, to show what the per-commit sync costs.
  if (state.range(0) == 1)
    sqlite3_exec(ado.Conn->Handle(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  Integer i = 0;
  const double t0 = Now(), c0 = std::clock() / double(CLOCKS_PER_SEC);
  for (auto _ : state) {
    // As the program logs a load: parameters by position, prepared, run.
    TParameters* p = ado.Proc->Parameters();
    p->Items(0)->SetValue(Variant(static_cast<Word>(100 + i % 500)));
    p->Items(1)->SetValue(Variant(String(u"12345678")));
    p->Items(2)->SetValue(Variant(String(u"F00001")));
    for (int t = 0; t < 5; ++t) p->Items(3 + t)->SetValue(Variant(0.5 * t));
    p->Items(8)->SetValue(Variant(static_cast<Byte>(1)));
    p->Items(9)->SetValue(Variant(true));
    p->Items(10)->SetValue(Variant(static_cast<Byte>(20)));
    p->Items(11)->SetValue(Variant(String(u"AB12")));
    p->Items(12)->SetValue(VarFromDateTime(EncodeDateTime(2026, 12, 10, 12, 0, 0, 0)));
    p->Items(13)->SetValue(Variant(String(u"0A1B2C3D4E")));
    p->Items(14)->SetValue(Variant(0));
    ado.Proc->SetPrepared(true);
    ado.Proc->ExecProc();
    ++i;
  }
  const double n = double(state.iterations());
  state.counters["wall_ms_per_append"] = (Now() - t0) * 1e3 / n;
  state.counters["cpu_ms_per_append"] = (std::clock() / double(CLOCKS_PER_SEC) - c0) * 1e3 / n;
  state.counters["goal_ms"] = 1.0;
}
BENCHMARK(BM_AppendThroughEkle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
