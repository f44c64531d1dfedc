// Measurement and painting of item controls, which every bar layout and
// menu paint runs: 1,000 buttons (16 x 16 glyphs from an image list, the
// program's captions) on a toolbar window, each measured at its level
// (GetWidth and GetHeight, which measure anew each time) and painted (Paint: the canvas state, the style font, the draw parameters,
// then the glyph through the control's glyph cache and the caption). The
// base control paints nothing of its own; the benchmark's kind paints the
// glyph and the caption as a button does.
//
// Beside it, in the same run, the floors of bench/TextFloors.h: the same
// captions measured on FreeType (advances from a table) and drawn with
// pixman from FreeType's cached glyph images, the same glyphs composited by
// pixman from a 32-bit picture. Reported: thread CPU ms per 1,000 buttons
// (best of ten interleaved rounds) and the ratio (goal: within 1.5).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

#include "TextFloors.h"
#include "CpuClock.h"

namespace {

constexpr int kButtons = 1000;

const char16_t* const kCaptions[] = {u"Sistem Ayarları", u"Yardım",          u"Kart Yükle", u"Sayaç No",
                                     u"Kontör",          u"Çıkış",           u"Tarife 1",   u"Ödeme",
                                     u"Şebeke",          u"Bağlantı Noktası", u"Hakkında",   u"İptal",
                                     u"Tamam",           u"Kayıtları Sil",    u"Veritabanı Yedekle"};
constexpr int kCaptionCount = int(sizeof(kCaptions) / sizeof(kCaptions[0]));

class TBenchButtonControl : public TnbBarItemControl {
  CL_CLASS(TBenchButtonControl, TnbBarItemControl)
 public:
  void DoPaint(const TRect& ARect, TnbBarPaintType) override {
    TvlCanvas* canvas = GetCanvas();
    const TnbBarItemControlDrawParams* p = DrawParams();
    Integer index = -1;
    TCustomImageList* images = nullptr;
    TBitmap* glyph = nullptr;
    TRect text = ARect;
    if (p->ViewStructure.Contains(cpIcon) && GetImageParams(p->ViewSize(), false, index, images, glyph)) {
      const Integer left = ARect.Left + (p->DefaultButtonSize.cx - 16) / 2;
      const Integer top = ARect.Top + (ARect.Height() - 16) / 2;
      nbDrawItemGlyph(this, canvas->Handle(), TRect{left, top, left + 16, top + 16}, glyph, images, index, idmNormal);
      text.Left = ARect.Left + p->DefaultButtonSize.cx;
    }
    if (p->ViewStructure.Contains(cpText)) canvas->DrawTexT(p->Caption, text, taCenter, vaCenter, false, false);
  }
};

class TBenchButton : public TnbBarButton {
  CL_CLASS(TBenchButton, TnbBarButton)
};

[[gnu::noinline]] long MeasureAndPaint(const std::vector<TnbBarItemControl*>& AControls, TvlCanvas* ACanvas) {
  long total = 0;
  Integer x = 0, y = 0;
  for (TnbBarItemControl* c : AControls) {
    const Integer w = c->GetWidth(), h = c->GetHeight();
    total += w + h;
    if (x + w > 1000) {
      x = 0;
      y = (y + 24) % 600;
    }
    c->Paint(ACanvas, TRect{x, y, x + w, y + h}, ptHorz);
    x += w;
  }
  return total;
}

[[gnu::noinline]] long FloorMeasureAndPaint(floors::TTextFloor& AFloor, pixman_image_t* ADest,
                                            pixman_image_t* AColor, pixman_image_t* AGlyph,
                                            const std::u16string* ACaptions) {
  long total = 0;
  int x = 0, y = 0;
  for (int i = 0; i < kButtons; ++i) {
    const std::u16string& s = ACaptions[i % kCaptionCount];
    const int w = 22 + AFloor.Width(s.data(), s.size()) + 4, h = 22;
    total += w + h;
    if (x + w > 1000) {
      x = 0;
      y = (y + 24) % 600;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, AGlyph, nullptr, ADest, 0, 0, 0, 0, x + 3, y + 3, 16, 16);
    AFloor.Draw(ADest, AColor, x + 22, y + 4, s.data(), s.size());
    x += w;
  }
  return total;
}

void BM_BarItemControls(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  nbRegisterItemControlClass(TBenchButton::StaticClass(), ClassOf<TBenchButtonControl>());
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->ImageOptions()->SetCacheGlyphs(true);
  TImageList* images = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
  for (int i = 0; i < 8; ++i) {
    TBitmap* b = New<TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(TColor(0x203040 * (i + 1) & 0xFFFFFF));
    b->Canvas()->FillRect(TRect{1, 1, 15, 15});
    images->Add(b, nullptr);
    Free(b);
  }
  manager->SetImages(images);
  TnbBar* bar = manager->Bars()->Add();
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  bar->Control()->HandleNeeded();
  std::vector<TnbBarItemControl*> controls;
  manager->BeginUpdate();
  for (int i = 0; i < kButtons; ++i) {
    TBenchButton* item = New<TBenchButton>(static_cast<TComponent*>(form));
    item->SetCategory(0);
    item->SetCaption(kCaptions[i % kCaptionCount]);
    item->SetImageIndex(i % 8);
    TnbBarItemLink* link = bar->ItemLinks()->Add(item);
    link->CreateControl();
    link->Control()->ViewInfo()->SetViewLevel(ivlSmallIconWithText);
    controls.push_back(link->Control());
  }
  manager->EndUpdate();
  TBitmap* surface = New<TBitmap>();
  surface->SetPixelFormat(pf32bit);
  surface->SetSize(1000, 640);
  TvlCanvas* canvas = New<TvlCanvas>(surface->Canvas());
  canvas->Font()->Assign(bar->Control()->Canvas()->Font());
  canvas->Brush()->SetStyle(bsClear);

  // The floor's surface, glyph and font: the face and size the bar window uses.
  std::vector<uint32_t> pixels(1000 * 640, 0xFFF0F0F0);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1000, 640, pixels.data(), 1000 * 4);
  std::vector<uint32_t> glyphBits(16 * 16, 0xFF304060);
  pixman_image_t* glyph = pixman_image_create_bits(PIXMAN_a8r8g8b8, 16, 16, glyphBits.data(), 16 * 4);
  pixman_image_t* black = floors::SolidColour(0x000000);
  TFont* font = bar->Control()->Canvas()->Font();
  floors::TTextFloor floor(font->Name(), std::abs(font->Height()));
  std::u16string captions[kCaptionCount];
  for (int i = 0; i < kCaptionCount; ++i) {
    captions[i] = kCaptions[i];
    floor.Prepare(captions[i]);
  }

  MeasureAndPaint(controls, canvas);
  FloorMeasureAndPaint(floor, dest, black, glyph, captions);
  double bestControls = 1e9, bestFloor = 1e9;
  volatile long sink = 0;
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    sink = sink + MeasureAndPaint(controls, canvas);
    bestControls = std::min(bestControls, ThreadCpuSeconds() - t0);
    t0 = ThreadCpuSeconds();
    sink = sink + FloorMeasureAndPaint(floor, dest, black, glyph, captions);
    bestFloor = std::min(bestFloor, ThreadCpuSeconds() - t0);
  }
  state.counters["controls_ms"] = bestControls * 1e3;
  state.counters["floor_ms"] = bestFloor * 1e3;
  state.counters["ratio"] = bestControls / bestFloor;
  state.counters["glyph_renders"] = double(controls[0]->CachedImageOptions()->RenderCount());

  pixman_image_unref(black);
  pixman_image_unref(glyph);
  pixman_image_unref(dest);
  Free(canvas);
  Free(surface);
  Free(form);
  Free(images);
  nbUnregisterItemControlClass(TBenchButton::StaticClass());
}
BENCHMARK(BM_BarItemControls)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

CL_IMPLEMENT_CLASS(TBenchButtonControl)
CL_IMPLEMENT_CLASS(TBenchButton)

BENCHMARK_MAIN();
