// The grid's change queue: N mixed changes (layout, size, rectangle and
// whole-view repaints of a master, its detail clone and another top view)
// queued under one lock and run at the unlock. The floor is one linear pass
// over the same number of changes asking each its kind (a virtual call).
#include <benchmark/benchmark.h>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestView.h"

using gridtest::TTestView;

namespace {

struct TFixture {
  TFixture() {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    TvlGridLevel* Top = Grid->Levels()->Add();
    Master = static_cast<TTestView*>(Grid->CreateView(ClassOf<TTestView>()));
    Top->SetGridView(Master);
    TvlGridLevel* DetailLevel = Top->Add();
    Pattern = static_cast<TTestView*>(Grid->CreateView(ClassOf<TTestView>()));
    DetailLevel->SetGridView(Pattern);
    Detail = static_cast<TTestView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 0));
    Master->DetailsShown = true;
    TvlGridLevel* Second = Grid->Levels()->Add();
    Other = static_cast<TTestView*>(Grid->CreateView(ClassOf<TTestView>()));
    Second->SetGridView(Other);
  }
  ~TFixture() {
    Free(Detail);
    FreeAndNil(Form);
  }
  void Queue(int N) {
    TvlCustomGridView* Views[] = {Master, Detail, Other};
    for (int I = 0; I < N; ++I) {
      TvlCustomGridView* V = Views[I % 3];
      switch ((I / 3) % 5) {
        case 0: V->ViewChanged(TRect{0, I, 100, I + 1}); break;
        case 1: V->ViewChanged(); break;
        case 2: V->SizeChanged(true, true); break;
        case 3: V->ViewChanged(TRect{0, I, 50, I + 2}); break;
        default: V->LayoutChanged(true); break;
      }
    }
  }
  TForm* Form{};
  TvlGrid* Grid{};
  TTestView *Master{}, *Pattern{}, *Detail{}, *Other{};
};

TModulesScope* Modules() {
  static TModulesScope Scope;
  return &Scope;
}

void BM_QueueAndRun(benchmark::State& State) {
  Modules();
  TFixture F;
  for (auto _ : State) {
    F.Grid->BeginUpdate();
    F.Queue(int(State.range(0)));
    F.Grid->EndUpdate();
  }
}
BENCHMARK(BM_QueueAndRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Floor_LinearPass(benchmark::State& State) {
  Modules();
  TFixture F;
  std::vector<TvlCustomGridChange*> L;
  for (int I = 0; I < State.range(0); ++I) L.push_back(New<TvlGridLayoutChange>(F.Master));
  for (auto _ : State) {
    int Count = 0;
    for (TvlCustomGridChange* C : L) Count += C->IsLockable();
    benchmark::DoNotOptimize(Count);
  }
  for (TvlCustomGridChange* C : L) Free(C);
}
BENCHMARK(BM_Floor_LinearPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
