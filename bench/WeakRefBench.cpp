// The cost of a weak reference and of a mouse move over a library control.
// Reported, in one run on the headless screen (thread CPU time, best of the
// iterations):
// - ns per weak reference taken and dropped on a live control, alone and
//   while 1,000 other references to the same control are held, beside a raw
//   pointer stored and tested (the floor: what any reference must do);
// - ns per WM_MOUSEMOVE sent to a library control beside the same message
//   sent to a plain custom control of the platform (the floor), 1,000,000
//   moves each, and their ratio (goal: within 1.1). Both go through the
//   dispatch hold that makes freeing from a handler safe. The moves are
//   timed in chunks of 10,000, the controls in turn; the fastest chunk of
//   each is reported too (the least disturbed by other processes).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "lib/lookandfeel/vlControls.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "CpuClock.h"

namespace {

using namespace win;

// 1,000,000 rounds; a profile under valgrind may ask for fewer
// (CL_BENCH_ROUNDS=10000).
const int kRounds = [] {
  const char* rounds = getenv("CL_BENCH_ROUNDS");
  return rounds && atoi(rounds) > 0 ? atoi(rounds) : 1000000;
}();

template <class F>
double NsPerRound(int ARounds, F&& AStep) {
  const double t0 = ThreadCpuSeconds();
  for (int i = 0; i < ARounds; ++i) AStep(i);
  return (ThreadCpuSeconds() - t0) * 1e9 / ARounds;
}
template <class F>
double NsPerRound(F&& AStep) {
  return NsPerRound(kRounds, AStep);
}
constexpr int kChunk = 10000;  // mouse moves timed at a time

// The moves over each control, kept apart so that a profile
// (valgrind --tool=callgrind --toggle-collect=...MoveOverPlain...) tells them apart.
[[gnu::noinline]] void MoveOverPlain(HWND AWnd, int I) {
  SendMessageW(AWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20 + I % 100, 20 + I % 50));
}
[[gnu::noinline]] void MoveOverLibrary(HWND AWnd, int I) {
  SendMessageW(AWnd, WM_MOUSEMOVE, 0, MAKELPARAM(20 + I % 100, 20 + I % 50));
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
  double quiet[2] = {1e9, 1e9};  // the fastest chunk of each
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
    // The moves go in chunks, the two controls in turn (each chunk starting
    // with the other one), and the leave messages the moves post are
    // handled between chunks, outside the timing, as a program's message
    // loop would: so both run under the same load, on a short queue.
    const HWND plainWnd = plain->Handle(), libraryWnd = library->Handle();
    const int chunk = std::min(kChunk, kRounds), chunks = kRounds / chunk;
    double total[2] = {0, 0};
    for (int c = 0; c < chunks; ++c) {
      for (int k = 0; k < 2; ++k) {
        const bool isPlain = (k + c) % 2 == 0;
        const double ns = isPlain ? NsPerRound(chunk, [&](int i) { MoveOverPlain(plainWnd, i); })
                                  : NsPerRound(chunk, [&](int i) { MoveOverLibrary(libraryWnd, i); });
        total[isPlain ? 0 : 1] += ns * chunk;
        quiet[isPlain ? 0 : 1] = std::min(quiet[isPlain ? 0 : 1], ns);
      }
      Application->ProcessMessages();
    }
    best[3] = std::min(best[3], total[0] / (chunks * chunk));
    best[4] = std::min(best[4], total[1] / (chunks * chunk));
  }
  state.counters["floor_raw_pointer_ns"] = best[0];
  state.counters["weak_ref_take_drop_ns"] = best[1];
  state.counters["weak_ref_take_drop_with_1000_ns"] = best[2];
  state.counters["floor_plain_mouse_move_ns"] = best[3];
  state.counters["library_mouse_move_ns"] = best[4];
  state.counters["library_over_plain"] = best[4] / best[3];
  state.counters["goal_library_over_plain"] = 1.1;
  state.counters["quietest_chunk_plain_ns"] = quiet[0];
  state.counters["quietest_chunk_library_ns"] = quiet[1];
  state.counters["quietest_library_over_plain"] = quiet[1] / quiet[0];
  Free(form);
}
BENCHMARK(BM_WeakRef)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
