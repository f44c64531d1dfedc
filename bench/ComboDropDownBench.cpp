// Opening and closing a combo box of 10,000 items on the headless screen:
// the popup sizes itself from the widest item (each item measured in the
// list's font), the list is filled and shown, then closed. The floor, in the
// same run: the same 10,000 texts measured once straight from FreeType's
// advances of the list's face (bench/TextFloors.h; a table read a
// character, none of the project's code). Reported: thread CPU ms of one
// open-and-close and of the floor (the best of the rounds), and their ratio.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlContainer.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

#include "TextFloors.h"
#include "CpuClock.h"

namespace {

constexpr int kItems = 10000;

void BM_ComboOpenClose(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  TvlComboBox* combo = New<TvlComboBox>(static_cast<TComponent*>(form));
  combo->SetBounds(10, 10, 150, 21);
  combo->SetParent(form);
  std::vector<String> texts;
  for (int i = 0; i < kItems; ++i) texts.push_back(u"Sayaç " + IntToStr(i * 7919 % 100000) + u" Kontör");
  combo->Properties()->Items()->BeginUpdate();
  for (const String& s : texts) combo->Properties()->Items()->Add(s);
  combo->Properties()->Items()->EndUpdate();
  Application->ProcessMessages();

  TFont* listFont = combo->GetVisibleFont();
  floors::TTextFloor floor(listFont->Name(), std::abs(listFont->Height()));
  std::vector<std::u16string> floorTexts;
  for (const String& s : texts) {
    floorTexts.emplace_back(s.begin(), s.end());
    floor.Prepare(floorTexts.back());
  }
  double bestOpen = 1e9, bestFloor = 1e9;
  Integer sink = 0;
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
    bestOpen = std::min(bestOpen, ThreadCpuSeconds() - t0);
    t0 = ThreadCpuSeconds();
    for (const std::u16string& s : floorTexts) sink = std::max(sink, Integer(floor.Width(s.data(), s.size())));
    bestFloor = std::min(bestFloor, ThreadCpuSeconds() - t0);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["open_close_ms"] = bestOpen * 1e3;
  state.counters["measure_once_ms"] = bestFloor * 1e3;
  state.counters["ratio"] = bestOpen / bestFloor;
  Free(form);
}
BENCHMARK(BM_ComboOpenClose)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
