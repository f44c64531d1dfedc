// Adding links to one toolbar one by one, as a program building its bars
// does: 10,000 buttons (made beforehand, not timed) each linked to the bar
// with ItemLinks()->Add(item). Every link change rebuilds the bar's lists
// (available, can-visible, visible); after links were only appended the
// rebuild extends them. Reported, in one run on the headless screen (thread
// CPU time, best of the iterations), milliseconds for the 10,000 adds:
// - the adds to the bar's links;
// - the floor: appending the same 10,000 item pointers one by one to a
//   plain vector, which any list of the links must at least do;
// and their ratio; beside them, for the record, the same adds with the
// lists rebuilt from all links after each add, which is what every add
// cost before the rebuild extended the lists.
#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "CpuClock.h"

namespace {

constexpr int kLinks = 10000;

struct TScene {
  TForm* Form{};
  TnbBarManager* Manager{};
  TnbBar* Bar{};
  std::vector<TnbBarItem*> Items;
};

TScene NewScene() {
  TScene s;
  s.Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  s.Manager = New<TnbBarManager>(static_cast<TComponent*>(s.Form));
  s.Bar = s.Manager->Bars()->Add();
  for (int i = 0; i < kLinks; ++i) {
    TnbBarItem* item = s.Manager->AddButton();
    item->SetCategory(0);
    s.Items.push_back(item);
  }
  return s;
}

void BM_BarItemLinksAdd(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  double best[3] = {1e12, 1e12, 1e12};
  bool complete = true;
  for (auto _ : state) {
    TScene s = NewScene();
    double t0 = ThreadCpuSeconds();
    std::vector<TnbBarItem*> plain;
    for (TnbBarItem* item : s.Items) {
      plain.push_back(item);
      benchmark::DoNotOptimize(plain.data());
    }
    best[0] = std::min(best[0], (ThreadCpuSeconds() - t0) * 1e3);

    TnbBarItemLinks* links = s.Bar->ItemLinks();
    t0 = ThreadCpuSeconds();
    for (TnbBarItem* item : s.Items) links->Add(item);
    best[1] = std::min(best[1], (ThreadCpuSeconds() - t0) * 1e3);
    complete = complete && links->VisibleItemCount() == kLinks && links->AvailableItemCount() == kLinks;
    Free(s.Form);

    // For the record: every add followed by a rebuild from all links.
    TScene r = NewScene();
    links = r.Bar->ItemLinks();
    t0 = ThreadCpuSeconds();
    for (TnbBarItem* item : r.Items) {
      links->Add(item);
      links->RebuildLists();
    }
    best[2] = std::min(best[2], (ThreadCpuSeconds() - t0) * 1e3);
    Free(r.Form);
  }
  if (!complete) state.SkipWithError("the lists miss links");
  state.counters["floor_vector_append_ms"] = best[0];
  state.counters["links_add_ms"] = best[1];
  state.counters["add_over_append"] = best[1] / best[0];
  state.counters["rebuild_every_add_ms"] = best[2];
  state.counters["rebuild_every_add_over_append"] = best[2] / best[0];
}
BENCHMARK(BM_BarItemLinksAdd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
