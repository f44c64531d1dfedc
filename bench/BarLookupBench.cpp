// The bar manager lookup that runs for every key and mouse message while a
// bar library is loaded: from a control ten windows deep to the manager of
// its form. Reported, in one run on the headless screen (thread CPU time,
// best of the iterations), ns per lookup over 1,000,000 lookups:
// - the lookup (nbGetBarManagerForComponent);
// - the floor: a plain walk of the same parent chain through the window
//   layer (GetParent, and FindControl of each window until the manager's
//   owner is met), which any lookup from a window to its manager must do;
// and their ratio (goal: within 1.5).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "CpuClock.h"

namespace {

const int kRounds = [] {
  const char* rounds = getenv("CL_BENCH_ROUNDS");
  return rounds && atoi(rounds) > 0 ? atoi(rounds) : 1000000;
}();
constexpr int kDepth = 10;

template <class F>
double NsPerRound(F&& AStep) {
  const double t0 = ThreadCpuSeconds();
  for (int i = 0; i < kRounds; ++i) AStep();
  return (ThreadCpuSeconds() - t0) * 1e9 / kRounds;
}

[[gnu::noinline]] TComponent* PlainWalk(win::HWND AWnd, TWinControl* AOwner) {
  for (win::HWND wnd = AWnd; wnd; wnd = win::GetParent(wnd)) {
    TWinControl* control = FindControl(wnd);
    if (control == AOwner) return control;
  }
  return nullptr;
}

void BM_BarManagerLookup(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 600, 400);
  TWinControl* parent = form;
  for (int i = 0; i < kDepth; ++i) {
    TPanel* panel = New<TPanel>(form);
    panel->SetParent(parent);
    panel->SetBounds(1, 1, 500 - 10 * i, 300 - 10 * i);
    parent = panel;
  }
  form->Show();
  Application->ProcessMessages();
  // The form's manager (its four docks join the form's children).
  TnbBarManager* asManager = New<TnbBarManager>(static_cast<TComponent*>(form));
  TWinControl* deepest = parent;
  const win::HWND deepWnd = deepest->Handle();
  volatile int found = 0;
  double best[2] = {1e9, 1e9};
  for (auto _ : state) {
    best[0] = std::min(best[0], NsPerRound([&] { found = found + (PlainWalk(deepWnd, form) != nullptr); }));
    best[1] = std::min(best[1], NsPerRound([&] { found = found + (nbGetBarManagerForComponent(deepest) == asManager); }));
  }
  if (found != 2 * kRounds * int(state.iterations())) state.SkipWithError("a lookup missed its manager");
  state.counters["floor_plain_walk_ns"] = best[0];
  state.counters["manager_lookup_ns"] = best[1];
  state.counters["lookup_over_walk"] = best[1] / best[0];
  state.counters["goal_lookup_over_walk"] = 1.5;
  Free(form);
}
BENCHMARK(BM_BarManagerLookup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
