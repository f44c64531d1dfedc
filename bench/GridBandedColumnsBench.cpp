// The banded view's visible column order: 1,000 columns moved one by one
// among 100 bands (each move puts the column in its place in the visible
// columns' order by band, row and column). The floor sorts a list of the
// same 1,000 columns with std::sort once per move, each column's keys read
// once, as a view re-sorting its list on each move must at least.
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

// The floor: per move, what any re-sort of the visible columns must do at
// least: read each column's keys once (its band's kind and visible index,
// its visible row and column) into a list in the order the previous move
// left, and std::sort that list. The moves themselves are simulated (the
// moved column's band key changes), so the model's work is not in it.
void BM_Floor_SortPerMove(benchmark::State& State) {
  Modules();
  TFixture F;
  struct TKey {
    int Kind, Band, Row, Col, Prev, Column;
  };
  std::vector<TvlGridBandedColumn*> Columns;
  std::vector<int> BandOf, Order;
  for (int I = 0; I < kColumns; ++I) {
    Columns.push_back(F.View->Columns(I));
    BandOf.push_back(Columns.back()->Position()->VisibleBandIndex());
  }
  for (int I = 0; I < kColumns; ++I) Order.push_back(F.View->VisibleColumns(I)->Index());
  std::vector<TKey> Keys;
  Keys.reserve(kColumns);
  int Shift = 1;
  for (auto _ : State) {
    for (int I = 0; I < kColumns; ++I) {
      BandOf[size_t(I)] = (I + Shift) % kBands;
      Keys.clear();
      for (int Prev = 0; Prev < kColumns; ++Prev) {
        const int C = Order[size_t(Prev)];
        TvlGridBandedColumnPosition* P = Columns[size_t(C)]->Position();
        const TvlGridBandFixedKind Kind = P->Band()->FixedKind();
        Keys.push_back({Kind == fkLeft ? 0 : Kind == fkNone ? 1 : 2, BandOf[size_t(C)], P->VisibleRowIndex(),
                        P->VisibleColIndex(), Prev, C});
      }
      std::sort(Keys.begin(), Keys.end(), [](const TKey& A, const TKey& B) {
        if (A.Kind != B.Kind) return A.Kind < B.Kind;
        if (A.Band != B.Band) return A.Band < B.Band;
        if (A.Row != B.Row) return A.Row < B.Row;
        if (A.Col != B.Col) return A.Col < B.Col;
        return A.Prev < B.Prev;
      });
      for (int J = 0; J < kColumns; ++J) Order[size_t(J)] = Keys[size_t(J)].Column;
    }
    benchmark::DoNotOptimize(Order.data());
    ++Shift;
  }
  State.SetItemsProcessed(State.iterations() * kColumns);
}
BENCHMARK(BM_Floor_SortPerMove)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
