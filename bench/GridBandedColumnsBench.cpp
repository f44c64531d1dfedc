// The banded view's visible column order: 1,000 columns moved one by one
// among 100 bands (each move re-sorts the visible columns by band, row and
// column). The floor sorts a list of the same 1,000 columns with std::sort
// once per move, by keys read through the column as the view's sort does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int kColumns = 1000;
constexpr int kBands = 100;

TModulesScope* Modules() {
  static TModulesScope Scope;
  return &Scope;
}

struct TFixture {
  TFixture() {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->BeginUpdate();
    for (int I = 0; I < kBands; ++I) View->Bands()->Add();
    for (int I = 0; I < kColumns; ++I) View->CreateColumn()->Position()->SetBandIndex(I % kBands);
    View->EndUpdate();
  }
  ~TFixture() { FreeAndNil(Form); }
  TForm* Form{};
  TvlGrid* Grid{};
  TvlGridBandedTableView* View{};
};

// Every column moves to the next band, inside the view's update lock as a
// layout restore or a drag runs it (the grid lays the view out once after).
void BM_MoveColumnsAmongBands(benchmark::State& State) {
  Modules();
  TFixture F;
  int Shift = 1;
  for (auto _ : State) {
    F.View->BeginUpdate();
    for (int I = 0; I < kColumns; ++I)
      F.View->Columns(I)->Position()->SetBandIndex((I + Shift) % kBands);
    F.View->EndUpdate();
    ++Shift;
  }
  State.SetItemsProcessed(State.iterations() * kColumns);
}
BENCHMARK(BM_MoveColumnsAmongBands)->Unit(benchmark::kMillisecond);

void BM_Floor_SortPerMove(benchmark::State& State) {
  Modules();
  TFixture F;
  std::vector<TvlGridBandedColumn*> List;
  for (int I = 0; I < kColumns; ++I) List.push_back(F.View->Columns(I));
  int Shift = 1;
  for (auto _ : State) {
    for (int I = 0; I < kColumns; ++I) {
      // The list as the previous move left it, rotated by one: one column out of place.
      std::rotate(List.begin(), List.begin() + 1, List.end());
      std::sort(List.begin(), List.end(), [](TvlGridBandedColumn* A, TvlGridBandedColumn* B) {
        TvlGridBandedColumnPosition *PA = A->Position(), *PB = B->Position();
        if (PA->VisibleBandIndex() != PB->VisibleBandIndex()) return PA->VisibleBandIndex() < PB->VisibleBandIndex();
        if (PA->VisibleColIndex() != PB->VisibleColIndex()) return PA->VisibleColIndex() < PB->VisibleColIndex();
        return A->Index() < B->Index();
      });
    }
    benchmark::DoNotOptimize(List.data());
    ++Shift;
  }
  State.SetItemsProcessed(State.iterations() * kColumns);
}
BENCHMARK(BM_Floor_SortPerMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
