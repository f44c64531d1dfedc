// Sorting a manager's categories, whose items follow them: 200 categories
// holding 5,000 items in all (25 each), their names in a shuffled order,
// sorted by name (CustomSort with a case-insensitive comparison). Reported,
// in one run on the headless screen (thread CPU time, best of the
// iterations), microseconds per sort:
// - the sort of the categories (TnbBarManagerCategories::CustomSort) of a
//   manager made afresh (not timed) for each sort;
// - the floor: std::sort of the same 200 names with the same comparison,
//   which any sort of the categories must do;
// and their ratio (goal: within 3); beside them, for the record, the same
// sort made by exchanging the categories pair by pair (each exchange
// renumbers the items of both categories through their setter), which is
// what CustomSort did before it renumbered once after the sort.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <random>
#include <vector>

#include "lib/bars/manager/nbBarManager.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "CpuClock.h"

namespace {

constexpr int kCategories = 200;
constexpr int kItems = 5000;
constexpr int kRounds = 20;

Integer CompareNames(TStringList* L, Integer I1, Integer I2) { return CompareText(L->StringRef(I1), L->StringRef(I2)); }

// The list's quicksort (middle pivot) swapping through Exchange.
void SortBySwaps(TStringList* L, Integer Lo, Integer Hi) {
  Integer i, j, p;
  do {
    i = Lo;
    j = Hi;
    p = (Lo + Hi) >> 1;
    do {
      while (CompareNames(L, i, p) < 0) ++i;
      while (CompareNames(L, j, p) > 0) --j;
      if (i <= j) {
        if (i != j) L->Exchange(i, j);
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (Lo < j) SortBySwaps(L, Lo, j);
    Lo = i;
  } while (i < Hi);
}

// A form with a manager holding the categories in ANames' order and their
// items.
TnbBarManager* NewManager(const std::vector<String>& ANames) {
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->Categories()->Clear();
  for (const String& name : ANames) manager->Categories()->Add(name);
  for (int i = 0; i < kItems; ++i) New<TnbBarButton>(static_cast<TComponent*>(form))->SetCategory(i % kCategories);
  return manager;
}

void BM_BarCategorySort(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  std::vector<String> names;
  for (int i = 0; i < kCategories; ++i) names.push_back(u"Category " + IntToStr(i * 7919 % 10007));
  std::mt19937 random(42);
  std::shuffle(names.begin(), names.end(), random);

  double best[3] = {1e12, 1e12, 1e12};
  bool kept = true;
  for (auto _ : state) {
    // The floor, averaged over several sorts of the shuffled names.
    double t0 = ThreadCpuSeconds();
    for (int r = 0; r < kRounds; ++r) {
      std::vector<String> plain = names;
      std::sort(plain.begin(), plain.end(), [](const String& A, const String& B) { return CompareText(A, B) < 0; });
      benchmark::DoNotOptimize(plain.data());
    }
    best[0] = std::min(best[0], (ThreadCpuSeconds() - t0) * 1e6 / kRounds);

    // A manager with the shuffled categories and their items (not timed).
    TnbBarManager* manager = NewManager(names);
    auto* categories = static_cast<TnbBarManagerCategories*>(manager->Categories());
    std::vector<String> expected;
    for (Integer i = 0; i < manager->ItemCount(); ++i)
      expected.push_back(categories->Strings(manager->Items(i)->Category()));

    t0 = ThreadCpuSeconds();
    categories->CustomSort(&CompareNames);
    best[1] = std::min(best[1], (ThreadCpuSeconds() - t0) * 1e6);

    for (Integer i = 0; i < manager->ItemCount(); ++i)
      kept = kept && expected[size_t(i)] == categories->Strings(manager->Items(i)->Category());
    Free(manager->TComponent::Owner());

    manager = NewManager(names);
    t0 = ThreadCpuSeconds();
    SortBySwaps(static_cast<TStringList*>(manager->Categories()), 0, kCategories - 1);
    best[2] = std::min(best[2], (ThreadCpuSeconds() - t0) * 1e6);
    Free(manager->TComponent::Owner());
  }
  if (!kept) state.SkipWithError("an item lost its category");
  state.counters["floor_plain_sort_us"] = best[0];
  state.counters["category_sort_us"] = best[1];
  state.counters["sort_over_plain"] = best[1] / best[0];
  state.counters["goal_sort_over_plain"] = 3;
  state.counters["pair_by_pair_sort_us"] = best[2];
  state.counters["pair_by_pair_over_plain"] = best[2] / best[0];
}
BENCHMARK(BM_BarCategorySort)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
