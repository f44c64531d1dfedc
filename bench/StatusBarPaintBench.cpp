// The main window's status bar painted: the bar of the program's window
// (no panels, the standard painter, the size grip shown) at the bottom of a
// sizeable form with a client area of 607 x 411 on the headless screen.
// Reported (thread CPU time, best of the iterations):
// - status_bar_paint_us: one paint of the bar's window (invalidated and
//   updated: the off-screen buffer, the top band, the sunken empty panel,
//   the grip, the copy to the window);
// - floor_fill_blit_us: the least any paint of it does, in the same run: a
//   plain fill of the bar's rectangle on its window and one blit of a 16 x
//   16 grip picture, and the ratio (goal: within 2).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "lib/bars/statusbar/nbStatusBar.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "CpuClock.h"

namespace {

constexpr int kRounds = 10000;

void BM_StatusBarPaint(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBorderStyle(bsSizeable);
  form->SetClientWidth(607);
  form->SetClientHeight(411);
  form->Show();
  TnbStatusBar* bar = New<TnbStatusBar>(static_cast<TComponent*>(form));
  bar->SetParent(form);
  bar->Font()->SetName(u"Tahoma");
  bar->Font()->SetHeight(-11);
  Application->ProcessMessages();
  if (!bar->IsSizeGripVisible()) state.SkipWithError("the grip is not shown");
  const win::HWND window = bar->Handle();
  const TRect r{0, 0, bar->Width(), bar->Height()};
  // The floor's grip picture, made once.
  const win::HDC screen = win::GetDC(nullptr);
  const win::HDC gripDC = win::CreateCompatibleDC(screen);
  const win::HBITMAP grip = win::CreateCompatibleBitmap(screen, 16, 16);
  const win::HGDIOBJ old = win::SelectObject(gripDC, grip);
  win::ReleaseDC(nullptr, screen);
  const win::HBRUSH face = win::GetSysColorBrush(win::COLOR_BTNFACE);
  double best[2] = {1e9, 1e9};
  for (auto _ : state) {
    best[0] = std::min(best[0], SecondsFor(kRounds, [&](int) {
                                  const win::HDC dc = win::GetDC(window);
                                  win::FillRect(dc, &r, face);
                                  win::BitBlt(dc, r.Right - 17, r.Bottom - 17, 16, 16, gripDC, 0, 0, win::SRCCOPY);
                                  win::ReleaseDC(window, dc);
                                }));
    best[1] = std::min(best[1], SecondsFor(kRounds, [&](int) {
                                  win::RedrawWindow(window, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
                                }));
  }
  state.counters["floor_fill_blit_us"] = best[0] * 1e6 / kRounds;
  state.counters["status_bar_paint_us"] = best[1] * 1e6 / kRounds;
  state.counters["ratio"] = best[1] / best[0];
  win::SelectObject(gripDC, old);
  win::DeleteObject(grip);
  win::DeleteDC(gripDC);
  Free(form);
}

}  // namespace

BENCHMARK(BM_StatusBarPaint)->Iterations(3);
BENCHMARK_MAIN();
