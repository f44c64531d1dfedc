// The memory of a record view's data over 1,000,000 records, beyond the data
// controller's own: after one screen (50 records) was shown, and after a
// full data change. The figures are heap bytes per record, measured around
// each step (mallinfo2); the floor is a plain list of one pointer per row,
// measured the same way in the same run. The time of a data change (freeing
// the records made and resizing the list) is measured beside a plain
// vector assign of the same size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <vector>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestTableView.h"

using gridtest::TTestTableView;

namespace {

constexpr Integer kRecords = 1000000;
constexpr Integer kScreen = 50;

size_t HeapInUse() { return mallinfo2().uordblks; }

TModulesScope* Modules() {
  static TModulesScope Scope;
  return &Scope;
}

struct TFixture {
  TFixture() {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
  }
  ~TFixture() { FreeAndNil(Form); }
  TForm* Form{};
  TvlGrid* Grid{};
  TTestTableView* View{};
};

void BM_ViewDataMemory(benchmark::State& State) {
  Modules();
  TFixture F;
  TvlCustomGridTableViewData* Data = F.View->ViewData();
  // The controller's records; the view data is emptied so the figures count it alone.
  F.View->DataController()->SetRecordCount(kRecords);
  Data->Refresh(0);
  double Screen = 0, AfterChange = 0, Floor = 0;
  for (auto _ : State) {
    const size_t Before = HeapInUse();
    Data->Refresh(kRecords);
    for (Integer I = 0; I < kScreen; ++I) benchmark::DoNotOptimize(Data->GetRecordByIndex(I * 97));
    Screen = double(HeapInUse() - Before) / kRecords;
    Data->Refresh(kRecords);  // a full data change
    AfterChange = double(HeapInUse() - Before) / kRecords;
    Data->Refresh(0);
    const size_t FloorBefore = HeapInUse();
    {
      std::vector<void*> Slots(kRecords);
      benchmark::DoNotOptimize(Slots.data());
      Floor = double(HeapInUse() - FloorBefore) / kRecords;
    }
  }
  State.counters["bytes_per_record_screen"] = Screen;
  State.counters["bytes_per_record_after_change"] = AfterChange;
  State.counters["floor_bytes_per_record"] = Floor;
  State.counters["goal_bytes_per_record"] = 16;
}
BENCHMARK(BM_ViewDataMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// A data change: the records made for one screen freed, the list renewed.
void BM_DataChange(benchmark::State& State) {
  Modules();
  TFixture F;
  TvlCustomGridTableViewData* Data = F.View->ViewData();
  F.View->DataController()->SetRecordCount(kRecords);
  for (auto _ : State) {
    for (Integer I = 0; I < kScreen; ++I) benchmark::DoNotOptimize(Data->GetRecordByIndex(I));
    Data->Refresh(kRecords);
  }
}
BENCHMARK(BM_DataChange)->Unit(benchmark::kMillisecond);

void BM_Floor_VectorAssign(benchmark::State& State) {
  std::vector<void*> Slots(kRecords);
  for (auto _ : State) {
    Slots.assign(kRecords, nullptr);
    benchmark::DoNotOptimize(Slots.data());
  }
}
BENCHMARK(BM_Floor_VectorAssign)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
