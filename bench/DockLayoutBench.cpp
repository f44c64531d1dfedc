// The dock's row layout, run on every realign, and the row lookup run on
// every mouse move while a bar is dragged. A top dock of 8 rows of 6 bars
// on the headless screen. Reported (thread CPU time, best of the
// iterations):
// - dock_layout_us: UpdateDock of the dock (every bar window placed from
//   its bar's row and position, the dock's size taken);
// - floor_plain_loop_us: a plain loop over sizes computed beforehand that
//   computes the same 48 rectangles (what any layout must at least do),
//   and the ratio (goal: within 3);
// - set_bounds_loop_us: the same loop placing the windows at those
//   rectangles (the windows' own SetBounds, which does nothing for a window
//   already there): the floor of earlier runs, not a lower bound since the
//   rows keep their last layout;
// - row_at_pos_ns: RowAtPos for one mouse move across the rows.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "CpuClock.h"

namespace {

constexpr int kRows = 8;
constexpr int kBarsPerRow = 6;
constexpr int kLayoutRounds = 2000;
constexpr int kLookupRounds = 1000000;

void BM_DockRowLayout(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  TnbDockControl* dock = manager->BuiltInDockControl(dsTop);
  std::vector<TnbBar*> bars;
  manager->BeginUpdate();
  for (int r = 0; r < kRows; ++r) {
    TnbDockRow* row = nullptr;
    for (int c = 0; c < kBarsPerRow; ++c) {
      TnbBar* bar = manager->Bars()->Add();
      bar->SetDockingStyle(dsTop);
      bar->SetVisible(true);
      if (!row) row = r == 0 ? bar->DockRow() : dock->AddRow();
      dock->MoveBarToRow(bar, row);
      bar->SetDockedLeft(c * 150);
      bars.push_back(bar);
    }
  }
  manager->EndUpdate();
  dock->UpdateDock();
  Application->ProcessMessages();
  // The rectangles the layout gives, as sizes known beforehand.
  std::vector<TnbBarControl*> windows;
  std::vector<TPoint> sizes;
  std::vector<Integer> lefts;
  for (TnbBar* bar : bars) {
    TnbBarControl* c = bar->Control();
    windows.push_back(c);
    sizes.push_back(TPoint{c->Width(), c->Height()});
    lefts.push_back(c->Left());
  }
  volatile Integer sink = 0;
  std::vector<TRect> rects(windows.size());
  double best[4] = {1e9, 1e9, 1e9, 1e9};
  for (auto _ : state) {
    best[0] = std::min(best[0], SecondsFor(kLayoutRounds, [&](int) {
                                  // A plain loop: rows stacked, each window's rectangle.
                                  Integer top = 0;
                                  for (int r = 0; r < kRows; ++r) {
                                    Integer thick = 0;
                                    for (int c = 0; c < kBarsPerRow; ++c) {
                                      const size_t i = size_t(r * kBarsPerRow + c);
                                      rects[i] = TRect{lefts[i], top, lefts[i] + sizes[i].X, top + sizes[i].Y};
                                      thick = std::max(thick, sizes[i].Y);
                                    }
                                    top += thick;
                                  }
                                  benchmark::DoNotOptimize(rects.data());
                                  benchmark::ClobberMemory();
                                  sink = sink + top;
                                }));
    best[3] = std::min(best[3], SecondsFor(kLayoutRounds, [&](int) {
                                  for (size_t i = 0; i < windows.size(); ++i)
                                    windows[i]->SetBounds(rects[i].Left, rects[i].Top, rects[i].Width(),
                                                          rects[i].Height());
                                }));
    best[1] = std::min(best[1], SecondsFor(kLayoutRounds, [&](int) { dock->UpdateDock(); }));
    const Integer rowsSize = dock->GetRowsSize();
    best[2] = std::min(best[2], SecondsFor(kLookupRounds, [&](int i) {
                                  Boolean newRow = false;
                                  sink = sink + dock->RowAtPos(TPoint{10, i % (rowsSize + 40) - 20}, newRow);
                                }));
  }
  state.counters["floor_plain_loop_us"] = best[0] * 1e6 / kLayoutRounds;
  state.counters["set_bounds_loop_us"] = best[3] * 1e6 / kLayoutRounds;
  state.counters["dock_layout_us"] = best[1] * 1e6 / kLayoutRounds;
  state.counters["ratio"] = best[1] / best[0];
  state.counters["row_at_pos_ns"] = best[2] * 1e9 / kLookupRounds;
  Free(form);
}

}  // namespace

BENCHMARK(BM_DockRowLayout)->Iterations(3);
BENCHMARK_MAIN();
