// Measurement of item captions, which runs for every item on every relayout
// of a bar or menu: 10,000 captions (short Turkish texts, some with an
// accelerator) measured through the bar painter's single-row caption
// rectangle (CalculateButtonTextRect) on a canvas in the menu font. Beside
// it, in the same run, the floor: the same texts measured straight on
// FreeType (bench/TextFloors.h: the advances FreeType gave, summed from a
// table; the accelerator marks taken out beforehand). Reported: thread CPU
// ms per 10,000 captions (best of ten interleaved rounds), their ratio (goal:
// within 1.2), and the heap allocations per caption once warm (goal: 0; the
// painter makes no font per call).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Graphics.h"

#include "AllocationCounter.h"
#include "TextFloors.h"
#include "CpuClock.h"

namespace {

constexpr int kCaptions = 10000;

// As shown (the accelerator marks of the program's menus included) and as
// the floor measures them (marks taken out).
const char16_t* const kCaptionTexts[][2] = {
    {u"&Sistem Ayarları", u"Sistem Ayarları"}, {u"&Yardım", u"Yardım"},     {u"Kart &Yükle", u"Kart Yükle"},
    {u"Sayaç No", u"Sayaç No"},                {u"Kontör", u"Kontör"},      {u"&Çıkış", u"Çıkış"},
    {u"Tarife 1", u"Tarife 1"},                {u"Ödeme", u"Ödeme"},        {u"Şebeke", u"Şebeke"},
    {u"Bağlantı Noktası", u"Bağlantı Noktası"}, {u"&Hakkında", u"Hakkında"}, {u"İptal", u"İptal"},
    {u"Tamam", u"Tamam"},                      {u"Kayıtları Sil", u"Kayıtları Sil"},
    {u"Veritabanı &Yedekle", u"Veritabanı Yedekle"}};
constexpr int kTextCount = int(sizeof(kCaptionTexts) / sizeof(kCaptionTexts[0]));

[[gnu::noinline]] int MeasureThroughPainter(TnbBarPainter* APainter,
                                            const std::vector<TnbBarItemControlDrawParams*>& AParams) {
  int total = 0;
  for (int i = 0; i < kCaptions; ++i) {
    TRect r{0, 0, 0, 0};
    APainter->CalculateButtonTextRect(*AParams[size_t(i % kTextCount)], r);
    total += r.Right - r.Left;
  }
  return total;
}

[[gnu::noinline]] int MeasureFloor(const floors::TTextFloor& AFloor, const std::u16string* ATexts) {
  int total = 0;
  for (int i = 0; i < kCaptions; ++i) {
    const std::u16string& s = ATexts[i % kTextCount];
    total += AFloor.Width(s.data(), s.size());
  }
  return total;
}

void BM_BarCaptionMeasure(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TBitmap* bitmap = New<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(200, 40);
  TvlCanvas* canvas = New<TvlCanvas>(bitmap->Canvas());
  canvas->Font()->SetName(u"Segoe UI");
  canvas->Font()->SetHeight(-12);
  TnbBarPainter* painter = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
  std::vector<TnbBarItemControlDrawParams*> params;
  for (const auto& text : kCaptionTexts) {
    TnbBarItemControlDrawParams* p = New<TnbBarButtonLikeControlDrawParams>(static_cast<TnbBarItemControl*>(nullptr));
    p->Canvas = canvas;
    p->Caption = text[0];
    params.push_back(p);
  }
  floors::TTextFloor floor(u"Segoe UI", 12);
  std::u16string floorTexts[kTextCount];
  for (int i = 0; i < kTextCount; ++i) {
    floorTexts[i] = kCaptionTexts[i][1];
    floor.Prepare(floorTexts[i]);
  }

  // Warm: the canvas's font and DC, the glyph metrics.
  const int painterTotal = MeasureThroughPainter(painter, params);
  const int floorTotal = MeasureFloor(floor, floorTexts);

  double bestPainter = 1e9, bestFloor = 1e9;
  long allocations = 0;
  volatile int sink = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    double t0 = ThreadCpuSeconds();
    sink = sink + MeasureThroughPainter(painter, params);
    bestPainter = std::min(bestPainter, ThreadCpuSeconds() - t0);
    allocations = std::max(allocations, gAllocations.load() - before);
    t0 = ThreadCpuSeconds();
    sink = sink + MeasureFloor(floor, floorTexts);
    bestFloor = std::min(bestFloor, ThreadCpuSeconds() - t0);
  }
  state.counters["painter_ms"] = bestPainter * 1e3;
  state.counters["floor_freetype_ms"] = bestFloor * 1e3;
  state.counters["ratio"] = bestPainter / bestFloor;
  state.counters["allocs_per_caption"] = double(allocations) / kCaptions;
  // Both measure the same widths (within a pixel a caption for rounding).
  state.counters["width_painter_px"] = painterTotal / double(kCaptions);
  state.counters["width_floor_px"] = floorTotal / double(kCaptions);

  for (TnbBarItemControlDrawParams* p : params) Free(p);
  Free(painter);
  Free(canvas);
  Free(bitmap);
}
BENCHMARK(BM_BarCaptionMeasure)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
