// Sizing and laying out a toolbar of 30 captioned buttons, what a bar does
// whenever it is docked, floated or resized: CalcSize for each side (the
// items measured through the bar window's canvas, the rows and the item
// rectangles), and a floating width sweep (WM_SIZING of the right border
// from 51 to 800 pixels, each answered with the snapped rectangle and the
// layout for it). Beside it, in the same run, the floor: the 30 captions
// measured straight on FreeType (bench/TextFloors.h, advances summed from a
// table), what any layout of these items must at least do. Reported (thread
// CPU time, best of ten interleaved rounds): microseconds per layout and
// their ratio to the floor (goal: within 2).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

#include "TextFloors.h"
#include "CpuClock.h"

namespace {

constexpr int kItems = 30;
constexpr int kRounds = 200;

const char16_t* const kCaptions[] = {u"Kart Yükle", u"Sayaç No", u"Kontör", u"Tarife 1", u"Ödeme", u"Şebeke",
                                     u"Bağlantı",   u"Hakkında", u"İptal",  u"Tamam",    u"Sil",   u"Yedekle"};
constexpr int kCaptionCount = int(sizeof(kCaptions) / sizeof(kCaptions[0]));

[[gnu::noinline]] int MeasureFloor(const floors::TTextFloor& AFloor, const std::vector<std::u16string>& ATexts) {
  int total = 0;
  for (const std::u16string& s : ATexts) total += AFloor.Width(s.data(), s.size()) + 12;
  return total;
}

void BM_BarToolbarLayout(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  auto* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->SetHideFloatingBarsWhenInactive(false);
  TnbBar* bar = manager->Bars()->Add();
  std::vector<std::u16string> texts;
  for (int i = 0; i < kItems; ++i) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(form));
    item->SetCategory(0);
    item->SetCaption(kCaptions[i % kCaptionCount]);
    TnbBarItemLink* link = bar->ItemLinks()->Add(item);
    link->SetBeginGroup(i % 7 == 6);
    texts.emplace_back(kCaptions[i % kCaptionCount]);
  }
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Application->ProcessMessages();
  TnbBarControl* c = bar->Control();
  const std::u16string face(c->Canvas()->Font()->Name().begin(), c->Canvas()->Font()->Name().end());
  floors::TTextFloor floor(face, std::max<int>(1, -c->Canvas()->Font()->Height()));
  for (const std::u16string& s : texts) floor.Prepare(s);

  // The same layouts outside the timing: the floating window for the sweep.
  volatile Integer sink = 0;
  for (TnbBarDockingStyle s : {dsTop, dsLeft, dsNone}) sink = sink + c->CalcSize(s).X;
  TnbBar* floating = manager->Bars()->Add();
  for (int i = 0; i < kItems; ++i) floating->ItemLinks()->Add(bar->ItemLinks()->Items(i)->Item());
  floating->SetFloatLeft(100);
  floating->SetFloatTop(100);
  floating->SetVisible(true);
  Application->ProcessMessages();
  TnbBarControl* f = floating->Control();
  const win::HWND fh = f->Handle();

  double best[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
  const TnbBarDockingStyle styles[] = {dsTop, dsLeft, dsNone};
  for (auto _ : state) {
    best[0] = std::min(best[0], SecondsFor(kRounds, [&](int) { sink = sink + MeasureFloor(floor, texts); }));
    for (int k = 0; k < 3; ++k)
      best[1 + k] = std::min(best[1 + k], SecondsFor(kRounds, [&](int) {
                                sink = sink + c->CalcSize(styles[k]).X;
                                c->CalcViewInfo();
                              }));
    best[4] = std::min(best[4], SecondsFor(1, [&](int) {
                                  for (int w = 51; w <= 800; ++w) {
                                    win::RECT r{100, 100, 100 + w, 140};
                                    win::SendMessageW(fh, win::WM_SIZING, win::WMSZ_RIGHT, win::LPARAM(&r));
                                    sink = sink + r.right;
                                  }
                                }));
  }
  const double floorUs = best[0] * 1e6 / kRounds;
  const char* const names[] = {"top_us", "left_us", "floating_us"};
  state.counters["floor_freetype_us"] = floorUs;
  for (int k = 0; k < 3; ++k) {
    state.counters[names[k]] = best[1 + k] * 1e6 / kRounds;
    state.counters[std::string(names[k]) + "_ratio"] = best[1 + k] * 1e6 / kRounds / floorUs;
  }
  const double sweepUs = best[4] * 1e6 / 750;
  state.counters["sweep_per_width_us"] = sweepUs;
  state.counters["sweep_ratio"] = sweepUs / floorUs;
  Free(form);
}

}  // namespace

BENCHMARK(BM_BarToolbarLayout)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
