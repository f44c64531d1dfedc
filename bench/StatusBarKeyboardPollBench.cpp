// The keyboard-state panel's polling while no key changes: a status bar on
// the headless screen with a four-key keyboard-state panel, its notifier's
// timer tick run 10,000 times (what the 100 ms timer does).
// Reported (thread CPU time, best of the iterations):
// - poll_us: one tick of the notifier over its four watched keys;
// - floor_four_key_states_us: the least any poll does, in the same run:
//   reading the four keys' states directly from the window system;
// - ratio (goal: within 2);
// - recalculations and repaints_pending: the bar's recalculations during
//   the polls and whether its window was invalidated (both must be 0).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "lib/bars/statusbar/nbStatusBar.h"
#include "lib/bars/statusbar/nbStatusBarKeyboardState.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "CpuClock.h"

namespace {

constexpr int kRounds = 10000;

// The bar's recalculations, each a new layout and a repaint.
class TBenchCountingStatusBar : public TnbStatusBar {
  CL_CLASS(TBenchCountingStatusBar, TnbStatusBar)
 public:
  void Recalculate() override {
    ++Recalculations;
    inherited::Recalculate();
  }
  int Recalculations = 0;
};

}  // namespace

CL_IMPLEMENT_CLASS(TBenchCountingStatusBar)

namespace {

void BM_KeyboardStatePoll(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetClientWidth(607);
  form->SetClientHeight(411);
  form->Show();
  auto* bar = New<TBenchCountingStatusBar>(static_cast<TComponent*>(form));
  bar->SetParent(form);
  TnbStatusBarPanel* panel = bar->Panels()->Add();
  panel->SetPanelStyleClassName(u"TnbStatusBarKeyboardStatePanelStyle");
  auto* style = dynamic_cast<TnbStatusBarKeyboardStatePanelStyle*>(panel->PanelStyle());
  if (!style) {
    state.SkipWithError("no keyboard-state style");
    Free(form);
    return;
  }
  Application->ProcessMessages();
  TnbStatusBarKeyboardStateNotifier* notifier = style->Notifier();
  const int codes[4] = {win::VK_CAPITAL, win::VK_NUMLOCK, win::VK_SCROLL, win::VK_INSERT};
  volatile int sink = 0;
  const int recalculationsBefore = bar->Recalculations;
  double best[2] = {1e9, 1e9};
  for (auto _ : state) {
    best[0] = std::min(best[0], SecondsFor(kRounds, [&](int) {
                                  int states = 0;
                                  for (int code : codes) states += win::GetKeyState(code) & 0xFF;
                                  sink = sink + states;
                                }));
    best[1] = std::min(best[1], SecondsFor(kRounds, [&](int) { notifier->TimerTick(nullptr); }));
  }
  win::RECT update{};
  state.counters["floor_four_key_states_us"] = best[0] * 1e6 / kRounds;
  state.counters["poll_us"] = best[1] * 1e6 / kRounds;
  state.counters["ratio"] = best[1] / best[0];
  state.counters["recalculations"] = bar->Recalculations - recalculationsBefore;
  state.counters["repaints_pending"] = win::GetUpdateRect(bar->Handle(), &update, false) ? 1 : 0;
  Free(form);
}

}  // namespace

BENCHMARK(BM_KeyboardStatePoll)->Iterations(5);
BENCHMARK_MAIN();
