// The cost of a weak reference and of a mouse move over a library control.
// Reported, in one run on the headless screen (thread CPU time, best of the
// iterations):
// - ns per weak reference taken and dropped on a live control, alone and
//   while 1,000 other references to the same control are held, beside a raw
//   pointer stored and tested (the floor: what any reference must do);
// - ns per WM_MOUSEMOVE sent to a library control beside the same message
//   sent to a plain custom control of the platform (the floor), 1,000,000
//   moves each, and their ratio (goal: within 1.1). Both go through the
//   dispatch hold that makes freeing from a handler safe.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "lib/lookandfeel/vlControls.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

namespace {

using namespace win;

constexpr int kRounds = 1000000;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class F>
double NsPerRound(F&& AStep) {
  const double t0 = ThreadCpuSeconds();
  for (int i = 0; i < kRounds; ++i) AStep(i);
  return (ThreadCpuSeconds() - t0) * 1e9 / kRounds;
}

// The platform's custom control: the message path with no weak reference.
class TPlainControl : public TCustomControl {
  CL_CLASS(TPlainControl, TCustomControl)
};
CL_IMPLEMENT_CLASS(TPlainControl)

class TLibraryControl : public TvlControl {
  CL_CLASS(TLibraryControl, TvlControl)
};
CL_IMPLEMENT_CLASS(TLibraryControl)

void BM_WeakRef(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 600, 400);
  TPlainControl* plain = New<TPlainControl>(static_cast<TComponent*>(form));
  plain->SetBounds(10, 10, 200, 200);
  plain->SetParent(form);
  TLibraryControl* library = New<TLibraryControl>(static_cast<TComponent*>(form));
  library->SetBounds(220, 10, 200, 200);
  library->SetParent(form);
  form->Show();
  Application->ProcessMessages();
  double best[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
  TComponent* volatile target = library;
  TComponent* volatile stored = nullptr;
  volatile int alive = 0;
  auto takeAndDrop = [&](int) {
    TWeakRef<TComponent> self(target);
    alive = alive + (self.Get() != nullptr);
  };
  for (auto _ : state) {
    best[0] = std::min(best[0], NsPerRound([&](int) {
                         stored = target;
                         alive = alive + (stored != nullptr);
                       }));
    best[1] = std::min(best[1], NsPerRound(takeAndDrop));
    {
      std::vector<TWeakRef<TComponent>> others(1000, TWeakRef<TComponent>(target));
      best[2] = std::min(best[2], NsPerRound(takeAndDrop));
    }
    for (int k = 0; k < 2; ++k) {
      HWND wnd = (k == 0 ? static_cast<TWinControl*>(plain) : library)->Handle();
      best[3 + k] = std::min(best[3 + k], NsPerRound([&](int i) {
                               SendMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(20 + i % 100, 20 + i % 50));
                             }));
    }
    Application->ProcessMessages();
  }
  state.counters["floor_raw_pointer_ns"] = best[0];
  state.counters["weak_ref_take_drop_ns"] = best[1];
  state.counters["weak_ref_take_drop_with_1000_ns"] = best[2];
  state.counters["floor_plain_mouse_move_ns"] = best[3];
  state.counters["library_mouse_move_ns"] = best[4];
  state.counters["library_over_plain"] = best[4] / best[3];
  state.counters["goal_library_over_plain"] = 1.1;
  Free(form);
}
BENCHMARK(BM_WeakRef)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
