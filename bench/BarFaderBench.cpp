// The fader and the skin painter, as the user meets them.
//
// 1. A frame of ten running fades: one timer tick of the fader with ten
//    buttons (24 x 22) fading, each element blending its two looks into its
//    frame and the button drawing that frame onto the window's DC. Beside
//    it, the floor: ten pixman composites of the same images (the in look
//    over the out look through a solid mask of the frame's weight). The
//    tick alone (the blending without the drawing) is reported too.
// 2. A toolbar of 12 buttons docked at the top in the skin style (the
//    built-in skin), its frame and client area repainted into an
//    off-screen bitmap, beside the floor: one blit of the toolbar's cached
//    background picture of the same size.
// Reported (thread CPU time, best of the iterations) with the ratios; goals
// 1.5 and 2.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <vector>

#include "lib/bars/effects/nbFader.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbGDIPlusClasses.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "CpuClock.h"

namespace {

constexpr int kRounds = 500;
constexpr int kFades = 10;
constexpr int kW = 24, kH = 22;

TBitmap* BenchLook(Cardinal AColor) {
  TBitmap* b = New<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(kW, kH);
  for (int y = 0; y < kH; ++y) {
    auto* row = static_cast<Cardinal*>(b->ScanLine(y));
    for (int x = 0; x < kW; ++x) row[x] = 0xFF000000u | (AColor + Cardinal(x * 3 + y));
  }
  return b;
}

// A button that fades: its frame drawn at its place on the window's DC.
class TBenchFadingButton : public TvlIUnknownObject, public InbFadingObject {
  CL_CLASS(TBenchFadingButton, TvlIUnknownObject)
 public:
  Boolean AgreesToFade() override { return true; }
  void RepaintFadeFrame() override {
    if (Draw && Data) Data->DrawFrame(DC, Place);
  }
  void FadeStarted(InbFadingElementData* AData) override { Data = AData; }
  void FadeFinished() override { Data = nullptr; }
  void ProvideFadeImages(TBitmap*& AOut, TBitmap*& AIn, Integer&, Integer& AInDelay, Integer& AOutCount,
                         Integer& AOutDelay) override {
    AOut = BenchLook(0x203040);
    AIn = BenchLook(0x90A0B0);
    AInDelay = 10;
    AOutCount = 32;
    AOutDelay = 10;
  }
  InbFadingElementData* Data{};
  win::HDC DC{};
  TRect Place{};
  bool Draw = true;
};

void BM_FaderFrame(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(800, 600);
  TnbFader* fader = New<TnbFader>();
  fader->SetState(fasEnabled);
  const win::HDC screen = win::GetDC(nullptr);
  const win::HDC dc = win::CreateCompatibleDC(screen);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, 400, 40);
  win::ReleaseDC(nullptr, screen);
  const win::HGDIOBJ previous = win::SelectObject(dc, bitmap);
  std::vector<TBenchFadingButton*> buttons;
  for (int i = 0; i < kFades; ++i) {
    buttons.push_back(New<TBenchFadingButton>());
    buttons.back()->DC = dc;
    buttons.back()->Place = TRect{i * kW, 0, (i + 1) * kW, kH};
  }
  // Each fade turns at its ends, so that ten always run.
  auto tick = [&](int) {
    fader->DoTimer();
    for (TBenchFadingButton* b : buttons) {
      TnbFadingElement* e = nullptr;
      if (!fader->Find(b, e))
        fader->FadeOut(b);
      else if (e->State() == fsFadeOut && e->Stage() >= e->FadeOutAnimationFrameCount() - 1)
        fader->FadeIn(b);
      else if (e->State() == fsFadeIn && e->Stage() >= e->FadeInAnimationFrameCount() - 1)
        fader->FadeOut(b);
    }
  };
  for (TBenchFadingButton* b : buttons) fader->FadeOut(b);

  // The floor: the same looks as pixman images.
  std::vector<uint32_t> outBits(kW * kH), inBits(kW * kH), work(kW * kH * kFades);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      outBits[size_t(y * kW + x)] = 0xFF000000u | (0x203040u + uint32_t(x * 3 + y));
      inBits[size_t(y * kW + x)] = 0xFF000000u | (0x90A0B0u + uint32_t(x * 3 + y));
    }
  pixman_image_t* outImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, outBits.data(), kW * 4);
  pixman_image_t* inImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, inBits.data(), kW * 4);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW * kFades, kH, work.data(), kW * kFades * 4);
  auto floor = [&](int i) {
    const pixman_color_t weight{0, 0, 0, uint16_t(((i * 8) & 0xFF) * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&weight);
    for (int f = 0; f < kFades; ++f) {
      pixman_image_composite32(PIXMAN_OP_SRC, outImage, nullptr, dest, 0, 0, 0, 0, f * kW, 0, kW, kH);
      pixman_image_composite32(PIXMAN_OP_OVER, inImage, mask, dest, 0, 0, 0, 0, f * kW, 0, kW, kH);
    }
    pixman_image_unref(mask);
  };

  double bestFrame = 1e9, bestBlend = 1e9, bestFloor = 1e9;
  for (auto _ : state) {
    for (TBenchFadingButton* b : buttons) b->Draw = true;
    bestFrame = std::min(bestFrame, SecondsFor(kRounds, tick));
    for (TBenchFadingButton* b : buttons) b->Draw = false;
    bestBlend = std::min(bestBlend, SecondsFor(kRounds, tick));
    bestFloor = std::min(bestFloor, SecondsFor(kRounds, floor));
  }
  const double frame = bestFrame * 1e6 / kRounds, blend = bestBlend * 1e6 / kRounds,
               floorUs = bestFloor * 1e6 / kRounds;
  state.counters["frame_of_ten_fades_us"] = frame;
  state.counters["blend_only_us"] = blend;
  state.counters["floor_ten_pixman_composites_us"] = floorUs;
  state.counters["ratio"] = frame / floorUs;
  state.counters["blend_ratio"] = blend / floorUs;
  fader->Clear();
  for (TBenchFadingButton* b : buttons) Free(b);
  Free(fader);
  pixman_image_unref(dest);
  pixman_image_unref(inImage);
  pixman_image_unref(outImage);
  win::SelectObject(dc, previous);
  win::DeleteObject(bitmap);
  win::DeleteDC(dc);
}

void BM_SkinToolbarRepaint(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1200, 800);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 800, 400);
  form->Show();
  TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->SetStyle(bmsUseLookAndFeel);
  manager->LookAndFeel()->SetSkinName(u"UserSkin");
  TnbBar* bar = manager->Bars()->Add();
  bar->SetCaption(u"Araçlar");
  for (int i = 0; i < 12; ++i) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(form));
    item->SetCaption(u"Yükle");
    bar->ItemLinks()->Add(item)->SetBeginGroup(i % 4 == 3);
  }
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Application->ProcessMessages();
  TnbBarControl* toolbar = bar->Control();
  const Integer w = toolbar->Width(), h = toolbar->Height();
  const win::HDC screen = win::GetDC(nullptr);
  const win::HDC dc = win::CreateCompatibleDC(screen);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, w, h);
  win::ReleaseDC(nullptr, screen);
  const win::HGDIOBJ previous = win::SelectObject(dc, bitmap);
  auto repaint = [&](int) {
    toolbar->DrawNonClient(dc);
    const TPoint origin = toolbar->ClientOriginInWindow();
    const Integer saved = win::SaveDC(dc);
    win::SetViewportOrgEx(dc, origin.X, origin.Y, nullptr);
    win::SendMessageW(toolbar->Handle(), win::WM_PRINTCLIENT, win::WPARAM(dc), 0);
    win::RestoreDC(dc, saved);
  };
  repaint(0);
  TBitmap* cached = toolbar->BackgroundTempBitmap();
  auto floor = [&](int) {
    win::BitBlt(dc, 0, 0, w, h, cached->Canvas()->Handle(), 0, 0, win::SRCCOPY);
  };
  double bestRepaint = 1e9, bestFloor = 1e9;
  for (auto _ : state) {
    bestRepaint = std::min(bestRepaint, SecondsFor(kRounds, repaint));
    bestFloor = std::min(bestFloor, SecondsFor(kRounds, floor));
  }
  const double repaintUs = bestRepaint * 1e6 / kRounds, floorUs = bestFloor * 1e6 / kRounds;
  state.counters["skin_toolbar_repaint_us"] = repaintUs;
  state.counters["floor_blit_cached_background_us"] = floorUs;
  state.counters["ratio"] = repaintUs / floorUs;
  win::SelectObject(dc, previous);
  win::DeleteObject(bitmap);
  win::DeleteDC(dc);
  Free(form);
}

}  // namespace

CL_IMPLEMENT_CLASS(TBenchFadingButton)

BENCHMARK(BM_FaderFrame)->Iterations(5);
BENCHMARK(BM_SkinToolbarRepaint)->Iterations(5);
BENCHMARK_MAIN();
