// Opening a drop-down menu of 20 items from its entry on the menu bar and
// painting it, what the operator meets on every click of "&Sistem Ayarları":
// the sub-item drops down (the menu window made, its items measured and laid
// out, placed in the work area, shown without activation) and the window is
// painted to the screen buffer (border, client border, begin-group bands and
// the 20 items). The closing (the window destroyed and the menu freed) runs
// outside the timing.
//
// Beside it, in the same run, the floor of bench/TextFloors.h: the same
// menu's background filled once with pixman, the 20 captions drawn from
// FreeType's cached glyph images, the 20 glyphs composited and its frame and
// three group lines filled, what any menu showing these items must at least
// do. Reported (thread CPU time, best of the rounds): microseconds per
// opening, the floor's and their ratio (goals: within 2 of the floor and
// under 2 ms per opening).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"

#include "TextFloors.h"
#include "CpuClock.h"

namespace {

constexpr int kItems = 20;
constexpr int kRounds = 50;

const char16_t* const kCaptions[] = {u"Seri Port Seç..", u"Kart Yükle",  u"Sayaç No",     u"Kontör Bilgisi",
                                     u"Tarife 1",        u"Ödeme Al",    u"Şebeke Ayarı", u"Bağlantı Sına",
                                     u"Yedekle",         u"Geri Yükle",  u"Kayıtları Sil", u"Program Hakkında.."};
constexpr int kCaptionCount = int(sizeof(kCaptions) / sizeof(kCaptions[0]));

// The group band before an entry (as the menu's links are made below).
bool BeginsGroup(int AIndex) { return AIndex % 6 == 5; }

// The menu's frame, background, group lines, captions and glyphs drawn
// straight, at the places a menu of this font puts them: the same 20 texts,
// 20 glyphs and 3 lines the menu shows.
[[gnu::noinline]] long FloorPaint(floors::TTextFloor& AFloor, uint32_t* APixels, int AStride, pixman_image_t* ADest,
                                  pixman_image_t* AColor, pixman_image_t* AGlyph,
                                  const std::vector<std::u16string>& ACaptions, int AWidth, int AItemHeight,
                                  int ABandHeight) {
  long total = 0;
  int height = kItems * AItemHeight + 4;
  for (int i = 0; i < kItems; ++i) height += BeginsGroup(i) ? ABandHeight : 0;
  pixman_fill(APixels, AStride, 32, 0, 0, AWidth, height, 0xFFD4D0C8);
  // The two-pixel border: light top and left, dark right and bottom.
  pixman_fill(APixels, AStride, 32, 0, 0, AWidth, 1, 0xFFFFFFFF);
  pixman_fill(APixels, AStride, 32, 0, 0, 1, height, 0xFFFFFFFF);
  pixman_fill(APixels, AStride, 32, AWidth - 1, 0, 1, height, 0xFF404040);
  pixman_fill(APixels, AStride, 32, 0, height - 1, AWidth, 1, 0xFF404040);
  pixman_fill(APixels, AStride, 32, AWidth - 2, 1, 1, height - 2, 0xFF808080);
  pixman_fill(APixels, AStride, 32, 1, height - 2, AWidth - 2, 1, 0xFF808080);
  int y = 2;
  for (int i = 0; i < kItems; ++i) {
    if (BeginsGroup(i)) {
      // The etched line in the middle of the band.
      pixman_fill(APixels, AStride, 32, 2, y + 4, AWidth - 4, 1, 0xFF808080);
      pixman_fill(APixels, AStride, 32, 2, y + 5, AWidth - 4, 1, 0xFFFFFFFF);
      y += ABandHeight;
    }
    const std::u16string& s = ACaptions[size_t(i)];
    total += AFloor.Width(s.data(), s.size());
    pixman_image_composite32(PIXMAN_OP_OVER, AGlyph, nullptr, ADest, 0, 0, 0, 0, 4, y + 1, 16, 16);
    AFloor.Draw(ADest, AColor, 28, y + 2, s.data(), s.size());
    y += AItemHeight;
  }
  return total;
}

void BM_BarMenuOpen(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 800, 600);
  form->Show();
  auto* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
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
  bar->SetIsMainMenu(true);
  auto* entry = New<TnbBarSubItem>(static_cast<TComponent*>(form));
  entry->SetCategory(0);
  entry->SetCaption(u"&Sistem Ayarları");
  std::vector<std::u16string> captions;
  for (int i = 0; i < kItems; ++i) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(form));
    item->SetCategory(0);
    item->SetCaption(kCaptions[i % kCaptionCount]);
    item->SetImageIndex(i % 8);
    TnbBarItemLink* link = entry->ItemLinks()->Add(item);
    link->SetBeginGroup(BeginsGroup(i));
    captions.emplace_back(kCaptions[i % kCaptionCount]);
  }
  bar->ItemLinks()->Add(entry);
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Application->ProcessMessages();
  auto* control = dynamic_cast<TnbBarSubItemControl*>(bar->ItemLinks()->Items(0)->Control());
  if (!control) {
    state.SkipWithError("the menu bar's entry has no sub-item control");
    Free(form);
    return;
  }

  // One opening and painting (the entry pressed on the downed menu bar, as
  // a click does); the closing is not timed.
  TCustomnbBarControl* menuBar = bar->Control();
  auto open = [&] {
    menuBar->SetIsDowned(true);
    control->Pressed(true);
    win::PaintPendingWindows();
  };
  auto close = [&] {
    control->Inactivate(true);
    menuBar->SetIsDowned(false);
    Application->ProcessMessages();
  };
  open();
  TnbBarSubMenuControl* menu = control->SubMenuControl();
  // What the menu shows, for a look (CL_BENCH_SHOT=file.png).
  if (const char* shot = std::getenv("CL_BENCH_SHOT"))
    display.SaveScreenshot(String(std::u16string(shot, shot + std::strlen(shot))));
  const int bandHeight = menu ? menu->GetBeginGroupSize() : 10;
  const int menuWidth = menu ? menu->Width() : 200;
  const int itemHeight =
      menu && menu->ItemLinks()->VisibleItemCount() > 0 ? menu->ItemLinks()->VisibleItems(0)->ItemRect().Height() : 19;
  close();

  TFont* font = bar->Control()->Canvas()->Font();
  floors::TTextFloor floor(std::u16string(font->Name().begin(), font->Name().end()), std::abs(font->Height()));
  for (const std::u16string& s : captions) floor.Prepare(s);
  const int stride = 1280;
  std::vector<uint32_t> pixels(size_t(stride) * 1024, 0xFFFFFFFF);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1280, 1024, pixels.data(), stride * 4);
  std::vector<uint32_t> glyphBits(16 * 16, 0xFF304060);
  pixman_image_t* glyph = pixman_image_create_bits(PIXMAN_a8r8g8b8, 16, 16, glyphBits.data(), 16 * 4);
  pixman_image_t* black = floors::SolidColour(0x000000);

  double bestMenu = 1e9, bestFloor = 1e9;
  volatile long sink = 0;
  for (auto _ : state) {
    double menuSeconds = 0;
    for (int r = 0; r < kRounds; ++r) {
      const double t0 = ThreadCpuSeconds();
      open();
      menuSeconds += ThreadCpuSeconds() - t0;
      close();
    }
    bestMenu = std::min(bestMenu, menuSeconds / kRounds);
    bestFloor = std::min(bestFloor, SecondsFor(kRounds, [&](int) {
                                      sink = sink + FloorPaint(floor, pixels.data(), stride, dest, black, glyph,
                                                               captions, menuWidth, itemHeight, bandHeight);
                                    }) / kRounds);
  }
  state.counters["menu_us"] = bestMenu * 1e6;
  state.counters["floor_us"] = bestFloor * 1e6;
  state.counters["ratio"] = bestMenu / bestFloor;
  state.counters["menu_width"] = menuWidth;
  state.counters["item_height"] = itemHeight;

  pixman_image_unref(black);
  pixman_image_unref(glyph);
  pixman_image_unref(dest);
  Free(form);
  Free(images);
}

}  // namespace

BENCHMARK(BM_BarMenuOpen)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
