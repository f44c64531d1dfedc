// A toolbar of 30 buttons (16 x 16 glyphs) and a menu of 20 items painted in
// the flat and the Office 2003 looks, into an off-screen bitmap as a repaint
// does: the toolbar's frame (border, grip, the Office 2003 outline drawn
// pixel by pixel) and its client area with the buttons; the menu's border,
// background (the Office 2003 band gradient) and its items, through the
// look's menu operations. Beside it, in the same run, the floor: a pixman
// fill of the same areas and the same glyphs composited from a 32-bit
// picture. Reported (thread CPU time, best of the iterations): toolbar and
// menu microseconds per look, the floor's, the ratios (goal: within 3 for
// the flat look, 5 for the Office 2003 look, under 1 ms per toolbar).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "CpuClock.h"

namespace {

// Each timing paints this many times in a row; the totals are divided by kRounds at the end to
// give microseconds per paint.
constexpr int kRounds = 200;
constexpr int kButtons = 30;
constexpr int kMenuItems = 20;
// PaintMenu and the floor both paint the menu into a rectangle this many pixels wide, so the two
// cover the same area.
constexpr int kMenuWidth = 200;

// A drop-down menu window standing in for the menus' own: it shows a popup
// menu's links with their controls.
class TBenchMenuWindow : public TnbBarSubMenuControl {
  CL_CLASS(TBenchMenuWindow, TnbBarSubMenuControl)
 public:
  // The window takes the popup's links and becomes their bar control before its handle exists;
  // drawing constants are computed after HandleNeeded, and each link's control is created last, so
  // the height loop in the benchmark and PaintMenu can call Control() on every link.
  void ShowLinks(TnbBarPopupMenu* AMenu, TForm* AForm) {
    FMenu = AMenu;
    SetItemLinks(AMenu->ItemLinks());
    AMenu->ItemLinks()->SetBarControl(this);
    SetParentWindow(AForm->Handle());
    HandleNeeded();
    CalcDrawingConsts();
    for (Integer i = 0; i < AMenu->ItemLinks()->Count(); ++i) AMenu->ItemLinks()->Items(i)->CreateControl();
  }
  // Undoes ShowLinks in reverse: controls go first, then the links stop naming this window as
  // their bar control, so the popup can be shown again by the next look's window. Because FMenu is
  // cleared, a second call does nothing.
  void Release() {
    if (!FMenu) return;
    DestroyControls();
    FMenu->ItemLinks()->SetBarControl(nullptr);
    SetItemLinks(nullptr);
    FMenu = nullptr;
  }

 private:
  // Null while no links are shown; Release uses it as its guard.
  TnbBarPopupMenu* FMenu{};
};

// One 16 x 16 glyph, a navy square with a 10 x 10 yellow centre (3 to 13); every image index 0 in
// the benchmark refers to it.
TImageList* NewGlyphs() {
  TImageList* list = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
  TBitmap* b = New<TBitmap>();
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clNavy);
  b->Canvas()->FillRect(TRect{0, 0, 16, 16});
  b->Canvas()->Brush()->SetColor(clYellow);
  b->Canvas()->FillRect(TRect{3, 3, 13, 13});
  list->Add(b, nullptr);
  Free(b);
  return list;
}

struct TLookScene {
  TnbBarControl* Toolbar{};
  TBenchMenuWindow* Menu{};
  Integer MenuHeight{};
};

// The frame is drawn on the whole window's DC first. The viewport origin is then moved to the
// client origin so the client paint from WM_PRINTCLIENT lands inside the frame: with an origin of
// (3, 3), client point (0, 0) becomes DC pixel (3, 3). SaveDC and RestoreDC put the origin back
// for the next round.
void PaintToolbar(TnbBarControl* AToolbar, win::HDC DC) {
  AToolbar->DrawNonClient(DC);
  const TPoint origin = AToolbar->ClientOriginInWindow();
  const Integer saved = win::SaveDC(DC);
  win::SetViewportOrgEx(DC, origin.X, origin.Y, nullptr);
  win::SendMessageW(AToolbar->Handle(), win::WM_PRINTCLIENT, win::WPARAM(DC), 0);
  win::RestoreDC(DC, saved);
}

void PaintMenu(TBenchMenuWindow* AMenu, TvlCanvas* ACanvas, Integer AHeight) {
  auto* look = static_cast<TnbBarFlatPainter*>(AMenu->GetPainter());
  const win::HDC dc = ACanvas->Handle();
  const TRect whole{0, 0, kMenuWidth, AHeight};
  // The background fills the rectangle inset by 2 pixels, the border takes the whole rectangle and
  // the client border sits 1 pixel in; items then stack from y = 2. With 20 items of height 22 and
  // AHeight 444, the last item ends at 442, which is AHeight - 2.
  look->SubMenuControlDrawBackground(AMenu, ACanvas, TRect{2, 2, kMenuWidth - 2, AHeight - 2}, AMenu->BkBrush(),
                                     clWindow);
  look->SubMenuControlDrawBorder(AMenu, dc, whole);
  look->SubMenuControlDrawClientBorder(AMenu, dc, TRect{1, 1, kMenuWidth - 1, AHeight - 1},
                                       look->BarToolbarBrush(AMenu));
  Integer top = 2;
  TnbBarItemLinks* links = AMenu->ItemLinks();
  for (Integer i = 0; i < links->Count(); ++i) {
    TnbBarItemControl* control = links->Items(i)->Control();
    const Integer h = control->GetHeight();
    control->Paint(ACanvas, TRect{2, top, kMenuWidth - 2, top + h}, ptMenu);
    top += h;
  }
}

// The floor: the areas filled and the glyphs composited with pixman.
void PaintFloor(pixman_image_t* ADest, pixman_image_t* AGlyph, const TRect& AToolbar, Integer AMenuHeight) {
  // pixman colours have 16 bits per channel, so 0xF000 matches the 0xF0 channels the destination
  // pixels start with.
  const pixman_color_t face{0xF000, 0xF000, 0xF000, 0xFFFF};
  const pixman_box32_t toolbar{0, 0, AToolbar.Width(), AToolbar.Height()};
  pixman_image_fill_boxes(PIXMAN_OP_SRC, ADest, &face, 1, &toolbar);
  // Toolbar glyphs sit 24 pixels apart from x = 12: the 30th starts at 12 + 29 * 24 = 708.
  for (int i = 0; i < kButtons; ++i)
    pixman_image_composite32(PIXMAN_OP_OVER, AGlyph, nullptr, ADest, 0, 0, 0, 0, 12 + i * 24, 4, 16, 16);
  // The menu area is filled below the toolbar, from y = 40, in the same image.
  const pixman_box32_t menu{0, 40, kMenuWidth, 40 + AMenuHeight};
  pixman_image_fill_boxes(PIXMAN_OP_SRC, ADest, &face, 1, &menu);
  // The menu's height is split evenly among its items: a height of 444 gives (444 - 4) / 20 = 22
  // pixels per item, and the first glyph is drawn at y = 44.
  const Integer item = (AMenuHeight - 4) / kMenuItems;
  for (int i = 0; i < kMenuItems; ++i)
    pixman_image_composite32(PIXMAN_OP_OVER, AGlyph, nullptr, ADest, 0, 0, 0, 0, 4, 42 + i * item + 2, 16, 16);
}

void BM_BarLooksPaint(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1600, 1200);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 1000, 700);
  form->Show();
  TImageList* glyphs = NewGlyphs();
  TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->SetImages(glyphs);
  TnbBar* bar = manager->Bars()->Add();
  bar->SetCaption(u"Araçlar");
  for (int i = 0; i < kButtons; ++i) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(form));
    item->SetCaption(u"Kart Yükle");
    item->SetImageIndex(0);
    bar->ItemLinks()->Add(item)->SetBeginGroup(i % 6 == 5);
  }
  TnbBarPopupMenu* popup = New<TnbBarPopupMenu>(static_cast<TComponent*>(form));
  for (int i = 0; i < kMenuItems; ++i) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(form));
    item->SetCaption(u"Sayaç Kartını Yükle");
    item->SetImageIndex(i % 3 == 0 ? 0 : -1);
    popup->ItemLinks()->Add(item);
  }
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Application->ProcessMessages();

  // The screen DC only serves to make a compatible memory DC and bitmap, so it is released at
  // once; the toolbar and the menu both paint into this 1000 x 700 bitmap.
  const win::HDC screen = win::GetDC(nullptr);
  const win::HDC dc = win::CreateCompatibleDC(screen);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, 1000, 700);
  win::ReleaseDC(nullptr, screen);
  const win::HGDIOBJ previous = win::SelectObject(dc, bitmap);
  // menuCanvas wraps the memory DC, and the TvlCanvas on top of it is what PaintMenu draws
  // through.
  TCanvas* menuCanvas = New<TCanvas>();
  menuCanvas->SetHandle(dc);
  TvlCanvas* canvas = New<TvlCanvas>(menuCanvas);

  std::vector<uint32_t> pixels(1000 * 700, 0xFFF0F0F0);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1000, 700, pixels.data(), 1000 * 4);
  std::vector<uint32_t> glyphBits(16 * 16, 0xFF304060);
  pixman_image_t* glyph = pixman_image_create_bits(PIXMAN_a8r8g8b8, 16, 16, glyphBits.data(), 16 * 4);

  // styles and names are parallel: index s picks both the look and its counter prefix.
  const TnbBarManagerStyle styles[] = {bmsFlat, bmsOffice11};
  const char* const names[] = {"flat", "office2003"};
  double bestToolbar[2] = {1e9, 1e9}, bestMenu[2] = {1e9, 1e9}, bestFloor = 1e9;
  TRect toolbarRect{};
  Integer menuHeight = 0;
  for (auto _ : state) {
    for (int s = 0; s < 2; ++s) {
      // The toolbar's size is read only after the new look is set and pending messages have run,
      // so toolbarRect belongs to the current look.
      manager->SetStyle(styles[s]);
      Application->ProcessMessages();
      TnbBarControl* toolbar = bar->Control();
      toolbarRect = TRect{0, 0, toolbar->Width(), toolbar->Height()};
      // A fresh menu window for each look takes its painter and background brush from the look
      // just set; it is released and freed before the next look.
      TBenchMenuWindow* menu = New<TBenchMenuWindow>(static_cast<TComponent*>(manager));
      menu->SetPainter(manager->DefaultPainter());
      menu->SetBkBrush(manager->DefaultPainter()->SubMenuControlToolbarItemsBrush(menu));
      menu->ShowLinks(popup, form);
      // 4 covers the 2-pixel inset at the top and bottom that PaintMenu leaves, plus each item's
      // own height.
      menuHeight = 4;
      for (Integer i = 0; i < popup->ItemLinks()->Count(); ++i)
        menuHeight += popup->ItemLinks()->Items(i)->Control()->GetHeight();
      // One untimed paint of each before the timed rounds.
      PaintToolbar(toolbar, dc);
      PaintMenu(menu, canvas, menuHeight);
      bestToolbar[s] = std::min(bestToolbar[s], SecondsFor(kRounds, [&](int) { PaintToolbar(toolbar, dc); }));
      bestMenu[s] = std::min(bestMenu[s], SecondsFor(kRounds, [&](int) { PaintMenu(menu, canvas, menuHeight); }));
      menu->Release();
      Free(menu);
    }
    // The floor runs after both looks, so it uses the Office 2003 look's toolbar size and menu
    // height.
    bestFloor = std::min(bestFloor, SecondsFor(kRounds, [&](int) { PaintFloor(dest, glyph, toolbarRect, menuHeight); }));
  }
  // Seconds for kRounds paints become microseconds per paint: 0.02 s over 200 rounds gives 100 us.
  const double floor = bestFloor * 1e6 / kRounds;
  state.counters["floor_fill_composite_us"] = floor;
  for (int s = 0; s < 2; ++s) {
    const double toolbar = bestToolbar[s] * 1e6 / kRounds, menu = bestMenu[s] * 1e6 / kRounds;
    state.counters[std::string(names[s]) + "_toolbar_us"] = toolbar;
    state.counters[std::string(names[s]) + "_menu_us"] = menu;
    // The one floor covers both the toolbar and the menu, so it is compared with their sum.
    state.counters[std::string(names[s]) + "_ratio"] = (toolbar + menu) / floor;
  }
  pixman_image_unref(glyph);
  pixman_image_unref(dest);
  Free(canvas);
  // The canvas is detached from the DC before it is freed, because the DC is deleted separately
  // below.
  menuCanvas->SetHandle(nullptr);
  Free(menuCanvas);
  // The previous object is selected back into the DC so the bitmap is no longer selected when it
  // is deleted.
  win::SelectObject(dc, previous);
  win::DeleteObject(bitmap);
  win::DeleteDC(dc);
  Free(form);
  Free(glyphs);
}

}  // namespace

CL_IMPLEMENT_CLASS(TBenchMenuWindow)

BENCHMARK(BM_BarLooksPaint)->Iterations(5);
BENCHMARK_MAIN();
