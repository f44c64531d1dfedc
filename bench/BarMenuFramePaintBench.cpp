// The program's menu bar painted by the enhanced painter: the frame of the
// docked bar (border, grip, the background ring) and its client area with
// its two items ("&Sistem Ayarları", "&Yardım", buttons with the menu's
// captions) and the background around
// them, into an off-screen bitmap, as a repaint of the bar does. Reported
// (thread CPU time, best of the iterations):
// - menu_bar_paint_us: the window's non-client drawing and its client
//   painting (WM_PRINTCLIENT) through the painter;
// - floor_direct_us: the same fills, edges and texts drawn directly with the
//   platform's calls (the ring filled, the raised edge, the grip's finger,
//   the client background, the two captions), and the ratio (goal: within
//   1.5).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "CpuClock.h"

namespace {

constexpr int kRounds = 2000;

void BM_MenuBarFramePaint(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 640, 480);
  form->Show();
  TnbBarManager* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  TnbBar* bar = manager->Bars()->Add();
  bar->SetAllowClose(false);
  bar->SetAllowQuickCustomizing(false);
  bar->SetIsMainMenu(true);
  bar->SetNotDocking(TnbBarDockingStyles{dsNone});
  const char16_t* captions[] = {u"&Sistem Ayarları", u"&Yardım"};
  for (const char16_t* caption : captions) {
    // Buttons with the menu's captions: drawn by the button drawing, as the
    // menu bar's sub-items are.
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(form));
    item->SetCaption(caption);
    bar->ItemLinks()->Add(item);
  }
  bar->SetDockingStyle(dsTop);
  bar->SetVisible(true);
  Application->ProcessMessages();
  TnbBarControl* c = bar->Control();
  const Integer w = c->Width(), h = c->Height();
  const win::HDC screen = win::GetDC(nullptr);
  const win::HDC dc = win::CreateCompatibleDC(screen);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, w, h);
  win::ReleaseDC(nullptr, screen);
  const win::HGDIOBJ previous = win::SelectObject(dc, bitmap);
  const TPoint origin = c->ClientOriginInWindow();
  const TRect client{origin.X, origin.Y, origin.X + c->ClientWidth(), origin.Y + c->ClientHeight()};
  TRect items[2];
  for (int i = 0; i < 2; ++i) items[i] = bar->ItemLinks()->Items(i)->ItemRect();
  const win::HFONT font = win::CreateFontW(-11, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  const win::HBRUSH face = win::GetSysColorBrush(win::COLOR_BTNFACE);
  const String texts[] = {u"Sistem Ayarları", u"Yardım"};
  double best[4] = {1e9, 1e9, 1e9, 1e9};
  for (auto _ : state) {
    best[0] = std::min(best[0], SecondsFor(kRounds, [&](int) {
                                  // The frame: the ring around the client, the edge, one finger.
                                  const TRect ring[] = {{0, 0, w, client.Top},
                                                        {0, client.Bottom, w, h},
                                                        {0, client.Top, client.Left, client.Bottom},
                                                        {client.Right, client.Top, w, client.Bottom}};
                                  for (const TRect& r : ring) win::FillRect(dc, &r, face);
                                  TRect edge{0, 0, w, h};
                                  win::DrawEdge(dc, &edge, win::BDR_RAISEDINNER, win::BF_RECT);
                                  TRect finger{3, 3, 6, h - 3};
                                  win::DrawEdge(dc, &finger, win::BDR_RAISEDINNER, win::BF_RECT);
                                  const TRect inside{4, 4, 5, h - 4};
                                  win::FillRect(dc, &inside, face);
                                  // The client: the items' captions and the background after them.
                                  const win::HGDIOBJ old = win::SelectObject(dc, font);
                                  win::SetBkMode(dc, win::TRANSPARENT);
                                  for (int i = 0; i < 2; ++i) {
                                    const TRect r{client.Left + items[i].Left, client.Top + items[i].Top,
                                                  client.Left + items[i].Right, client.Top + items[i].Bottom};
                                    win::FillRect(dc, &r, face);
                                    win::ExtTextOutW(dc, r.Left + 6, r.Top + 3, win::ETO_CLIPPED, &r,
                                                     texts[i].c_str(), win::UINT(texts[i].size()), nullptr);
                                  }
                                  const TRect rest{client.Left + items[1].Right, client.Top, client.Right,
                                                   client.Bottom};
                                  win::FillRect(dc, &rest, face);
                                  win::SelectObject(dc, old);
                                }));
    best[1] = std::min(best[1], SecondsFor(kRounds, [&](int) {
                                  c->DrawNonClient(dc);
                                  const Integer saved = win::SaveDC(dc);
                                  win::SetViewportOrgEx(dc, origin.X, origin.Y, nullptr);
                                  win::SendMessageW(c->Handle(), win::WM_PRINTCLIENT, win::WPARAM(dc), 0);
                                  win::RestoreDC(dc, saved);
                                }));
    best[2] = std::min(best[2], SecondsFor(kRounds, [&](int) { c->DrawNonClient(dc); }));
    best[3] = std::min(best[3], SecondsFor(kRounds, [&](int) {
                                  win::SendMessageW(c->Handle(), win::WM_PRINTCLIENT, win::WPARAM(dc), 0);
                                }));
  }
  state.counters["frame_us"] = best[2] * 1e6 / kRounds;
  state.counters["client_us"] = best[3] * 1e6 / kRounds;
  state.counters["floor_direct_us"] = best[0] * 1e6 / kRounds;
  state.counters["menu_bar_paint_us"] = best[1] * 1e6 / kRounds;
  state.counters["ratio"] = best[1] / best[0];
  win::DeleteObject(font);
  win::SelectObject(dc, previous);
  win::DeleteObject(bitmap);
  win::DeleteDC(dc);
  Free(form);
}

}  // namespace

BENCHMARK(BM_MenuBarFramePaint)->Iterations(3);
BENCHMARK_MAIN();
