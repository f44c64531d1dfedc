// The operator's everyday actions on the program's log grid (the main
// window made from its form file) over a log of 1,000,000 loads, on the
// headless screen, each beside floors measured in the same run that are not
// the project's code. Times are the process's CPU (every thread), best of
// the rounds unless said otherwise.
//
// BM_FirstOpen: a fresh process (this program started again) creates the
// window, which opens the log, and paints its first frame (`open_s`);
// another fresh process does the same on an empty log. Floor: SQLite
// stepping "select * from log" and reading every column of every row
// (`sqlite_read_all_s`); goal: within 2 times. Memory: the resident size
// after the first frame with the log minus that with the empty log, a row
// (`bytes_per_row`); goal: under 250. Its floor: the values' own bytes as
// SQLite reads them, 8 a number and a text's bytes (`data_bytes_per_row`).
//
// BM_HeaderClick/<field>: a real left click on the column's header (its
// sort order turns), the messages handled and the grid painted
// (`click_ms`; `first_click_ms` the first click on the column after the
// open). Floors: ICU's Turkish sort keys of the same 1,000,000 texts (one
// ucol_getSortKey each) and std::sort of the keys (`icu_keys_sort_ms`);
// SQLite's ORDER BY of the column, every row stepped (`sqlite_order_by_ms`);
// one frame of the grid painted without a change (`frame_ms`, our own code:
// the goal's "one frame"). Goal: click_ms within 1.5 times
// icu_keys_sort_ms plus frame_ms, and at most 320 ms (5 times faster than
// the 1.6 s measured for Qt 5.15's QSortFilterProxyModel on the same data).
//
// BM_GroupBy/<field>: the column's header dragged by the mouse onto the
// group-by box (pressed, moved there in four steps, released), handled and
// painted (`group_ms`), then the grouping removed (not timed). Floor: the
// ICU keys and sort above; goal: within 2 times.
//
// BM_ValueList/<field>: a click on the column's filter button (shown once
// the mouse is over its header) until the popup with the column's values is
// open and the grid painted (`value_list_ms`); the popup then closed by a
// second click (not timed). `first_value_list_ms`: the same click as the
// first action of a fresh process after the open (no sort before, nothing
// of the column worked out yet). Floor: the distinct texts by a hash set of
// string views, sorted (`hash_distinct_ms`); goal: under 100 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unicode/ucol.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "LogBenchSupport.h"
#include "app/MainForm.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/data/vlDataController.h"
#include "lib/data/vlDataStorage.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

namespace {

constexpr int kRows = 1000000;

double ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

std::string gSelf;

// The log and an empty one, made once per run.
struct TLogs {
  TTempLog Full{"loggridactions"};
  TTempLog Empty{"loggridactions-empty"};
  bool Ok = Full.Ok() && Empty.Ok() && FillLogWithLoads(Full.Path(), kRows);
};
TLogs& Logs() {
  static TLogs* L = new TLogs();
  return *L;
}

// --- The window -------------------------------------------------------------------

TMainForm* ShowWindow(const std::string& APath) {
  TMainForm::SetMessageBoxProc([](const String&, Integer) { return Integer(1); });
  TMainForm* Form = New<TMainForm>(static_cast<TComponent*>(nullptr));
  Form->SettingsFile = UTF8ToUTF16(APath + ".ini");
  Form->LogFile = UTF8ToUTF16(APath);
  Form->Show();
  Application->ProcessMessages();
  return Form;
}

struct TWorld {
  TModulesScope Modules;
  backend::THeadlessBackend Display;
};
TWorld& World() {
  static TWorld* W = new TWorld();
  return *W;
}

void Paint(TMainForm* AForm) {
  AForm->twGrid->Site()->Update();
  World().Display.Compose();
}

TvlGridColumn* ColumnOf(TMainForm* AForm, const char16_t* AField) {
  for (Integer I = 0; I < AForm->twGrid->ColumnCount(); ++I)
    if (static_cast<TvlGridDBColumn*>(AForm->twGrid->Columns(I))->DataBinding()->FieldName() == AField)
      return AForm->twGrid->Columns(I);
  return nullptr;
}

// A screen point of the grid whose hit test AMatch accepts; (-1, -1) when none.
template <class F>
TPoint FindPoint(TMainForm* AForm, F AMatch) {
  auto* Site = AForm->twGrid->Site();
  TvlCustomGridViewInfo* Info = static_cast<TvlCustomGridView*>(AForm->twGrid)->ViewInfo();
  for (int Y = 1; Y < Site->ClientHeight(); Y += 2)
    for (int X = 2; X < Site->ClientWidth(); X += 2)
      if (AMatch(Info->GetHitTest(X, Y))) return Site->ClientToScreen(TPoint{X, Y});
  return TPoint{-1, -1};
}

TPoint HeaderPoint(TMainForm* AForm, TvlGridColumn* AColumn) {
  TPoint P = FindPoint(AForm, [&](TvlCustomGridHitTest* H) {
    auto* C = dynamic_cast<TvlGridColumnHeaderHitTest*>(H);
    return C && C->Column() == AColumn;
  });
  // Inside the header, clear of its left edge.
  if (P.X >= 0) P.X += 8;
  return P;
}

TPoint GroupByBoxPoint(TMainForm* AForm) {
  TPoint P = FindPoint(AForm, [](TvlCustomGridHitTest* H) { return dynamic_cast<TvlGridGroupByBoxHitTest*>(H) != nullptr; });
  // Clear of the box's corner.
  if (P.X >= 0) P = TPoint{P.X + 40, P.Y + 8};
  return P;
}

// The column's filter button, shown once the mouse is over its header.
TPoint FilterButtonPoint(TMainForm* AForm, TvlGridColumn* AColumn) {
  const TPoint H = HeaderPoint(AForm, AColumn);
  if (H.X < 0) return H;
  World().Display.MouseMove(H.X, H.Y);
  Application->ProcessMessages();
  Paint(AForm);
  TPoint P = FindPoint(AForm, [&](TvlCustomGridHitTest* T) {
    auto* B = dynamic_cast<TvlGridColumnHeaderFilterButtonHitTest*>(T);
    return B && B->Column() == AColumn;
  });
  // Inside the button.
  if (P.X >= 0) P = TPoint{P.X + 3, P.Y + 3};
  return P;
}

Boolean FilterPopupOpen(TMainForm* AForm) {
  auto* C = AForm->twGrid->Controller();
  return C->HasFilterPopup() && C->FilterPopup()->Visible();
}

// A click on the filter button: the popup opened (or closed), the grid painted.
void ClickFilterButton(TMainForm* AForm, TPoint AAt) {
  World().Display.MouseMove(AAt.X, AAt.Y);
  Application->ProcessMessages();
  World().Display.Click(AAt.X, AAt.Y);
  Application->ProcessMessages();
  Paint(AForm);
}

// --- Floors --------------------------------------------------------------------

std::vector<std::u16string> ColumnTexts(const std::string& APath, const char* AField) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(APath.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::u16string> Texts;
  sqlite3_stmt* St = nullptr;
  sqlite3_prepare_v2(Db, (std::string("select ") + AField + " from log").c_str(), -1, &St, nullptr);
  while (sqlite3_step(St) == SQLITE_ROW) {
    const void* P = sqlite3_column_text16(St, 0);
    Texts.emplace_back(P ? static_cast<const char16_t*>(P) : u"");
  }
  sqlite3_finalize(St);
  sqlite3_close(Db);
  return Texts;
}

// ICU's Turkish sort keys of the texts, one call each into one buffer, and
// the records sorted by them with std::sort.
double IcuKeysSortCpu(const std::vector<std::u16string>& ATexts) {
  UErrorCode Err = U_ZERO_ERROR;
  UCollator* C = ucol_open("tr", &Err);
  const double T0 = ProcessCpu();
  std::vector<uint8_t> Keys;
  Keys.reserve(ATexts.size() * 16);
  std::vector<uint32_t> Ends(ATexts.size());
  uint8_t Key[512];
  for (size_t I = 0; I < ATexts.size(); ++I) {
    const int32_t L = ucol_getSortKey(C, reinterpret_cast<const UChar*>(ATexts[I].data()),
                                      int32_t(ATexts[I].size()), Key, sizeof Key);
    Keys.insert(Keys.end(), Key, Key + std::min<int32_t>(L, sizeof Key));
    Ends[I] = uint32_t(Keys.size());
  }
  std::vector<uint32_t> Order(ATexts.size());
  for (uint32_t I = 0; I < Order.size(); ++I) Order[I] = I;
  std::sort(Order.begin(), Order.end(), [&](uint32_t A, uint32_t B) {
    const uint32_t SA = A ? Ends[A - 1] : 0, SB = B ? Ends[B - 1] : 0;
    const int R = std::strcmp(reinterpret_cast<const char*>(&Keys[SA]), reinterpret_cast<const char*>(&Keys[SB]));
    return R != 0 ? R < 0 : A < B;
  });
  const double T = ProcessCpu() - T0;
  benchmark::DoNotOptimize(Order.data());
  ucol_close(C);
  return T;
}

// The distinct texts by a hash set of views, then sorted.
double HashDistinctCpu(const std::vector<std::u16string>& ATexts) {
  const double T0 = ProcessCpu();
  std::unordered_set<std::u16string_view> Set;
  Set.reserve(1 << 17);
  for (const std::u16string& S : ATexts) Set.insert(S);
  std::vector<std::u16string_view> Distinct(Set.begin(), Set.end());
  std::sort(Distinct.begin(), Distinct.end());
  const double T = ProcessCpu() - T0;
  benchmark::DoNotOptimize(Distinct.data());
  return T;
}

double SqliteOrderByCpu(const std::string& APath, const char* AField) {
  sqlite3* Db = nullptr;
  sqlite3_open_v2(APath.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
  long long Rows = 0, Sink = 0;
  const std::string Sql = std::string("select \"Index\", ") + AField + " from log order by " + AField;
  const double T0 = ProcessCpu();
  sqlite3_stmt* St = nullptr;
  sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr);
  while (sqlite3_step(St) == SQLITE_ROW) {
    ++Rows;
    Sink += ReadColumns(St);
  }
  sqlite3_finalize(St);
  const double T = ProcessCpu() - T0;
  benchmark::DoNotOptimize(Sink);
  sqlite3_close(Db);
  return T;
}

struct TFloors {
  double Icu = 1e9, Distinct = 1e9, OrderBy = 1e9;
};
TFloors FloorsOf(const char* AField) {
  const std::vector<std::u16string> Texts = ColumnTexts(Logs().Full.Path(), AField);
  TFloors F;
  for (int I = 0; I < 3; ++I) {
    F.Icu = std::min(F.Icu, IcuKeysSortCpu(Texts));
    F.Distinct = std::min(F.Distinct, HashDistinctCpu(Texts));
    F.OrderBy = std::min(F.OrderBy, SqliteOrderByCpu(Logs().Full.Path(), AField));
  }
  return F;
}

// --- The open, in fresh processes -------------------------------------------------

// In the started process: the window on the log, to its first frame.
int OpenChild(const char* APath) {
  World();
  const long Before = ResidentBytes();
  const double T0 = ProcessCpu();
  TMainForm* Form = ShowWindow(APath);
  Paint(Form);
  const double T = ProcessCpu() - T0;
  const long After = ResidentBytes();
  printf("%.6f %ld %ld %d\n", T, Before, After, Form->twGrid->DataController()->RecordCount());
  // Where the rows' memory is, for the notes.
  const TvlDataStorage* S = Form->twGrid->DataController()->DataStorage();
  fprintf(stderr, "storage: records %zu bytes, texts %zu bytes (%zu held)\n", S->RecordBytesHeld(),
          S->Texts().BytesHeld(), S->Texts().Live());
  fflush(stdout);
  _exit(0);
}

const char16_t* FieldOf(int AArg) { return AArg == 0 ? u"SeriNo" : u"FaturaNo"; }
const char* FieldName(int AArg) { return AArg == 0 ? "SeriNo" : "FaturaNo"; }

// In the started process: the window on the log, then the column's filter
// button clicked as the first action; prints the click's CPU seconds (-1
// when no popup opened).
int FirstValueListChild(const char* APath, int AField) {
  World();
  TMainForm* Form = ShowWindow(APath);
  Paint(Form);
  TvlGridColumn* Column = ColumnOf(Form, FieldOf(AField));
  const TPoint P = Column ? FilterButtonPoint(Form, Column) : TPoint{-1, -1};
  double T = -1;
  if (P.X >= 0) {
    win::SetManualClock(true);
    win::AdvanceManualClock(2000);
    const double T0 = ProcessCpu();
    ClickFilterButton(Form, P);
    T = ProcessCpu() - T0;
    if (!FilterPopupOpen(Form)) T = -1;
  }
  printf("%.6f\n", T);
  fflush(stdout);
  _exit(0);
}

double FirstValueListInFreshProcess(const std::string& APath, int AField) {
  const std::string Cmd = gSelf + " --value-list-child '" + APath + "' " + std::to_string(AField);
  FILE* P = popen(Cmd.c_str(), "r");
  if (!P) return -1;
  double T = -1;
  if (fscanf(P, "%lf", &T) != 1) T = -1;
  pclose(P);
  return T;
}

struct TOpen {
  double Cpu = 0;
  long Resident = 0;
  int Rows = -1;
};
TOpen OpenInFreshProcess(const std::string& APath) {
  TOpen R;
  const std::string Cmd = gSelf + " --open-child '" + APath + "'";
  FILE* P = popen(Cmd.c_str(), "r");
  if (!P) return R;
  long Before = 0, After = 0;
  if (fscanf(P, "%lf %ld %ld %d", &R.Cpu, &Before, &After, &R.Rows) != 4) R.Rows = -1;
  pclose(P);
  R.Resident = After;
  return R;
}

// The values' own bytes of every row: 8 a number, a text's bytes, nothing a Null.
double DataBytesPerRow(sqlite3* ADb) {
  sqlite3_stmt* St = nullptr;
  sqlite3_prepare_v2(ADb, "select * from log", -1, &St, nullptr);
  long long Rows = 0, Bytes = 0;
  while (sqlite3_step(St) == SQLITE_ROW) {
    ++Rows;
    for (int C = 0; C < sqlite3_column_count(St); ++C) {
      const int T = sqlite3_column_type(St, C);
      Bytes += T == SQLITE_INTEGER || T == SQLITE_FLOAT ? 8 : T == SQLITE_NULL ? 0 : sqlite3_column_bytes(St, C);
    }
  }
  sqlite3_finalize(St);
  return Rows ? double(Bytes) / double(Rows) : 0;
}

void BM_FirstOpen(benchmark::State& State) {
  if (!Logs().Ok) return State.SkipWithError("no log");
  sqlite3* Db = nullptr;
  sqlite3_open_v2(Logs().Full.Path().c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
  const double DataBytes = DataBytesPerRow(Db);
  double Open = 1e9, Floor = 1e9;
  long Full = 0, Empty = 0;
  int Rows = 0;
  for (auto _ : State) {
    long long N = 0, Sink = 0;
    const double T0 = ProcessCpu();
    SqliteQueryCpu(Db, "select * from log", nullptr, N, Sink);
    Floor = std::min(Floor, ProcessCpu() - T0);
    benchmark::DoNotOptimize(Sink);
    const TOpen F = OpenInFreshProcess(Logs().Full.Path());
    const TOpen E = OpenInFreshProcess(Logs().Empty.Path());
    if (F.Rows != kRows || E.Rows != 0) return State.SkipWithError("the window did not show the log");
    Open = std::min(Open, F.Cpu);
    Full = F.Resident;
    Empty = E.Resident;
    Rows = F.Rows;
  }
  sqlite3_close(Db);
  State.counters["open_s"] = Open;
  State.counters["sqlite_read_all_s"] = Floor;
  State.counters["ratio"] = Open / Floor;
  State.counters["goal_ratio"] = 2;
  State.counters["bytes_per_row"] = double(Full - Empty) / Rows;
  State.counters["data_bytes_per_row"] = DataBytes;
  State.counters["ratio_to_data_bytes"] = double(Full - Empty) / Rows / DataBytes;
  State.counters["goal_bytes_per_row"] = 250;
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- Actions in the window ----------------------------------------------------

TMainForm* SharedWindow() {
  static TMainForm* Form = [] {
    World();
    return Logs().Ok ? ShowWindow(Logs().Full.Path()) : nullptr;
  }();
  return Form;
}

double FrameCpu(TMainForm* AForm) {
  double Best = 1e9;
  for (int I = 0; I < 3; ++I) {
    const double T0 = ProcessCpu();
    AForm->twGrid->Site()->Invalidate();
    Paint(AForm);
    Best = std::min(Best, ProcessCpu() - T0);
  }
  return Best;
}

void BM_HeaderClick(benchmark::State& State) {
  TMainForm* Form = SharedWindow();
  if (!Form) return State.SkipWithError("no log");
  TvlGridColumn* Column = ColumnOf(Form, FieldOf(int(State.range(0))));
  Form->twGrid->DataController()->ClearSorting(false);
  Paint(Form);
  const TPoint P = Column ? HeaderPoint(Form, Column) : TPoint{-1, -1};
  if (P.X < 0) return State.SkipWithError("no header");
  win::SetManualClock(true);
  double First = -1, Best = 1e9;
  int Turned = 0, Clicks = 0;
  for (auto _ : State) {
    const TvlDataSortOrder Before = Column->SortOrder();
    win::AdvanceManualClock(2000);  // not a double click
    const double T0 = ProcessCpu();
    World().Display.Click(P.X, P.Y);
    Application->ProcessMessages();
    Paint(Form);
    const double T = ProcessCpu() - T0;
    if (First < 0) First = T;
    Best = std::min(Best, T);
    ++Clicks;
    Turned += Column->SortOrder() != Before && Column->SortOrder() != soNone;
  }
  win::SetManualClock(false);
  if (Turned != Clicks) return State.SkipWithError("a click did not sort");
  const double Frame = FrameCpu(Form);
  const TFloors F = FloorsOf(FieldName(int(State.range(0))));
  State.counters["click_ms"] = Best * 1e3;
  State.counters["first_click_ms"] = First * 1e3;
  State.counters["icu_keys_sort_ms"] = F.Icu * 1e3;
  State.counters["frame_ms"] = Frame * 1e3;
  State.counters["sqlite_order_by_ms"] = F.OrderBy * 1e3;
  State.counters["ratio_to_icu_plus_frame"] = Best / (F.Icu + Frame);
  State.counters["goal_ratio"] = 1.5;
  State.counters["goal_click_ms"] = 320;
  Form->twGrid->DataController()->ClearSorting(false);
}
BENCHMARK(BM_HeaderClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_GroupBy(benchmark::State& State) {
  TMainForm* Form = SharedWindow();
  if (!Form) return State.SkipWithError("no log");
  TvlGridColumn* Column = ColumnOf(Form, FieldOf(int(State.range(0))));
  Form->twGrid->DataController()->ClearSorting(false);
  Paint(Form);
  const TPoint Box = GroupByBoxPoint(Form);
  if (Box.X < 0) return State.SkipWithError("no group-by box");
  const Integer Index = Column ? Column->Index() : 0;
  win::SetManualClock(true);
  double Best = 1e9;
  int Grouped = 0, Rounds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    const TPoint From = Column ? HeaderPoint(Form, Column) : TPoint{-1, -1};
    if (From.X < 0) {
      State.SkipWithError("no header to drag");
      break;
    }
    win::AdvanceManualClock(2000);  // not a double click
    World().Display.MouseMove(From.X, From.Y);
    Application->ProcessMessages();
    State.ResumeTiming();
    // The header pressed, dragged onto the box and dropped, then painted.
    const double T0 = ProcessCpu();
    World().Display.MouseDown(From.X, From.Y);
    Application->ProcessMessages();
    for (int Step = 1; Step <= 4; ++Step) {
      World().Display.MouseMove(From.X + (Box.X - From.X) * Step / 4, From.Y + (Box.Y - From.Y) * Step / 4);
      Application->ProcessMessages();
    }
    World().Display.MouseUp(Box.X, Box.Y);
    Application->ProcessMessages();
    Paint(Form);
    Best = std::min(Best, ProcessCpu() - T0);
    ++Rounds;
    Grouped += Column->GroupIndex() == 0 &&
               Form->twGrid->DataController()->DataControllerInfo()->DataGroups()->Count() > 1;
    State.PauseTiming();
    // Back where it was in the header.
    Column->SetGroupIndex(-1);
    Column->SetVisible(true);
    Column->SetIndex(Index);
    Form->twGrid->DataController()->ClearSorting(false);
    Application->ProcessMessages();
    Paint(Form);
    State.ResumeTiming();
  }
  win::SetManualClock(false);
  if (Grouped != Rounds) return State.SkipWithError("not grouped");
  const TFloors F = FloorsOf(FieldName(int(State.range(0))));
  State.counters["group_ms"] = Best * 1e3;
  State.counters["icu_keys_sort_ms"] = F.Icu * 1e3;
  State.counters["ratio_to_icu"] = Best / F.Icu;
  State.counters["goal_ratio"] = 2;
}
BENCHMARK(BM_GroupBy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ValueList(benchmark::State& State) {
  TMainForm* Form = SharedWindow();
  if (!Form) return State.SkipWithError("no log");
  TvlGridColumn* Column = ColumnOf(Form, FieldOf(int(State.range(0))));
  Form->twGrid->DataController()->ClearSorting(false);
  Application->ProcessMessages();
  Paint(Form);
  const TPoint P = Column ? FilterButtonPoint(Form, Column) : TPoint{-1, -1};
  if (P.X < 0) return State.SkipWithError("no filter button");
  win::SetManualClock(true);
  double Best = 1e9;
  int Opened = 0, Rounds = 0;
  for (auto _ : State) {
    win::AdvanceManualClock(2000);
    const double T0 = ProcessCpu();
    ClickFilterButton(Form, P);
    Best = std::min(Best, ProcessCpu() - T0);
    ++Rounds;
    Opened += FilterPopupOpen(Form);
    State.PauseTiming();
    win::AdvanceManualClock(2000);
    ClickFilterButton(Form, P);  // closes it
    State.ResumeTiming();
  }
  win::SetManualClock(false);
  if (Opened != Rounds || FilterPopupOpen(Form)) return State.SkipWithError("the filter button did not open and close the popup");
  const double First = FirstValueListInFreshProcess(Logs().Full.Path(), int(State.range(0)));
  if (First < 0) return State.SkipWithError("no popup in a fresh process");
  const TFloors F = FloorsOf(FieldName(int(State.range(0))));
  State.counters["value_list_ms"] = Best * 1e3;
  State.counters["first_value_list_ms"] = First * 1e3;
  State.counters["hash_distinct_ms"] = F.Distinct * 1e3;
  State.counters["ratio_to_hash_distinct"] = Best / F.Distinct;
  State.counters["goal_ms"] = 100;
}
BENCHMARK(BM_ValueList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  gSelf = "/proc/" + std::to_string(getpid()) + "/exe";
  {
    char Buf[4096];
    const ssize_t L = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    if (L > 0) gSelf.assign(Buf, size_t(L));
  }
  if (argc == 3 && std::strcmp(argv[1], "--open-child") == 0) return OpenChild(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "--value-list-child") == 0)
    return FirstValueListChild(argv[2], std::atoi(argv[3]));
  // A log of the benchmark's rows made at the given path, for profiling the
  // open with `--open-child PATH` under perf.
  if (argc == 3 && std::strcmp(argv[1], "--make-log") == 0) {
    CreateLogDatabase(UTF8ToUTF16(argv[2]));
    return FillLogWithLoads(argv[2], kRows) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
