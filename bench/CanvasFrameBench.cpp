// A grid-like 1280 x 720 frame drawn through the library's canvas (TvlCanvas)
// and the same frame drawn directly on the graphics layer, in one run: row
// fills, a highlighted row, grid lines, and per cell a clip saved, narrowed
// to the cell and restored around a text (numbers right-aligned on one line,
// words centred vertically with an end ellipsis). Reported: CPU ms per frame
// of each and the canvas's ratio to the direct drawing (goal: under 1.2).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "platform/classes/ModuleInit.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "CpuClock.h"

namespace {

using namespace win;

// Both sizes divide the frame exactly, so the grid fills it with no partial row or column.
constexpr int kWidth = 1280, kHeight = 720;
constexpr int kRowHeight = 18, kColWidth = 80;
constexpr int kRows = kHeight / kRowHeight;  // 40
constexpr int kCols = kWidth / kColWidth;    // 16
// Row 7 gets the kSelected fill and white text in both drawings. Every other row takes kBand[r &
// 1], so even and odd rows alternate.
constexpr int kSelectedRow = 7;
constexpr TColor kBand[2] = {0xFFFFFF, 0xFAF4F0};
constexpr TColor kSelected = 0xC56A31;
constexpr TColor kLine = 0xE5D7D0;

// Returns one text per cell in row-major order, 640 in all, which both drawings index as r * kCols
// + c. Odd columns take one of the eight words. Even columns take a number, for example r = 1, c =
// 2 gives (7919 + 209458) % 1000000 = 217377.
std::vector<String> CellTexts() {
  static const char16_t* const words[] = {u"Kontör yüklemesi", u"Tarife", u"Evet", u"Hayır", u"Merkez şubesi",
                                          u"Şube 4", u"Yüklendi", u"Açık"};
  std::vector<String> texts;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      if (c % 2 == 1) {
        texts.emplace_back(words[(r * 7 + c) % 8]);
      } else {
        const std::string n = std::to_string((r * 7919 + c * 104729) % 1000000);
        // The digits are ASCII, so each char becomes one code unit of the String.
        texts.emplace_back(n.begin(), n.end());
      }
    }
  return texts;
}

// The cell is inset 2 pixels on the left and 3 on the right, and its bottom stops one pixel short,
// so text stays off the grid lines. For r = 0, c = 0 it is {2, 0, 77, 17}; the lines lie at x = 79
// and y = 17.
TRect CellRect(int r, int c) {
  return TRect{c * kColWidth + 2, r * kRowHeight, (c + 1) * kColWidth - 3, (r + 1) * kRowHeight - 1};
}

// Fills come first, then lines, then texts, so each layer lies over the one before. The direct
// drawing keeps the same order, so both produce the same frame.
void DrawWithCanvas(TvlCanvas* canvas, const std::vector<String>& texts) {
  for (int r = 0; r < kRows; ++r)
    canvas->FillRect(TRect{0, r * kRowHeight, kWidth, (r + 1) * kRowHeight},
                     r == kSelectedRow ? kSelected : kBand[r & 1]);
  canvas->Pen()->SetColor(kLine);
  for (int r = 1; r <= kRows; ++r) {
    canvas->MoveTo(0, r * kRowHeight - 1);
    canvas->LineTo(kWidth, r * kRowHeight - 1);
  }
  for (int c = 1; c <= kCols; ++c) {
    canvas->MoveTo(c * kColWidth - 1, 0);
    canvas->LineTo(c * kColWidth - 1, kHeight);
  }
  // Texts are drawn with a clear brush. The brush is set back to solid after the last cell.
  canvas->Brush()->SetStyle(bsClear);
  for (int r = 0; r < kRows; ++r) {
    canvas->Font()->SetColor(r == kSelectedRow ? clWhite : clBlack);
    for (int c = 0; c < kCols; ++c) {
      const TRect cell = CellRect(r, c);
      // Saving before and restoring after each cell keeps the narrowing to that one cell. Without
      // the restore, each intersection would shrink the previous one and the clip would soon be
      // empty.
      canvas->SaveClipRegion();
      canvas->IntersectClipRect(cell);
      // Words are left-aligned with an end ellipsis and numbers are right-aligned, matching the
      // two branches of DrawDirectly.
      const Integer flags = c % 2 == 1 ? vlAlignLeft | vlAlignVCenter | vlSingleLine | vlShowEndEllipsis
                                       : vlAlignRight | vlAlignVCenter | vlSingleLine;
      canvas->DrawTexT(texts[size_t(r) * kCols + c], cell, flags);
      canvas->RestoreClipRegion();
    }
  }
  canvas->Brush()->SetStyle(bsSolid);
}

// A brush is made and deleted for each row, while the pen and font are selected and then put back.
void DrawDirectly(HDC dc, HFONT font, const std::vector<String>& texts) {
  for (int r = 0; r < kRows; ++r) {
    RECT rc{0, r * kRowHeight, kWidth, (r + 1) * kRowHeight};
    HBRUSH brush = CreateSolidBrush(COLORREF(r == kSelectedRow ? kSelected : kBand[r & 1]));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, COLORREF(kLine));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int r = 1; r <= kRows; ++r) {
    MoveToEx(dc, 0, r * kRowHeight - 1, nullptr);
    LineTo(dc, kWidth, r * kRowHeight - 1);
  }
  for (int c = 1; c <= kCols; ++c) {
    MoveToEx(dc, c * kColWidth - 1, 0, nullptr);
    LineTo(dc, c * kColWidth - 1, kHeight);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  // This one region is reused for every cell to hold the DC's clip. GetClipRgn returns 1 only when
  // a clip exists.
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  for (int r = 0; r < kRows; ++r) {
    SetTextColor(dc, r == kSelectedRow ? RGB(255, 255, 255) : RGB(0, 0, 0));
    for (int c = 0; c < kCols; ++c) {
      const String& s = texts[size_t(r) * kCols + c];
      RECT cell = CellRect(r, c);
      const bool hadClip = GetClipRgn(dc, saved) == 1;
      IntersectClipRect(dc, cell.left, cell.top, cell.right, cell.bottom);
      if (c % 2 == 1) {
        DrawTextW(dc, s.c_str(), int(s.size()), &cell,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      } else {
        // The number is placed by its measured extent. Its x is right minus cx, and its y is
        // centred: with top 0, bottom 17 and cy 13, y = 2.
        SIZE size{};
        GetTextExtentPoint32W(dc, s.c_str(), int(s.size()), &size);
        ExtTextOutW(dc, cell.right - size.cx, (cell.top + cell.bottom - size.cy) / 2, ETO_CLIPPED, &cell,
                    s.c_str(), UINT(s.size()), nullptr);
      }
      // Puts back the saved clip, or clears clipping with nullptr when the DC had none.
      SelectClipRgn(dc, hadClip ? saved : nullptr);
    }
  }
  DeleteObject(saved);
  SelectObject(dc, oldFont);
}

void BM_CanvasFrame(benchmark::State& state) {
  TModulesScope modules;
  TBitmap* bitmap = New<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(kWidth, kHeight);
  TvlCanvas* canvas = New<TvlCanvas>(bitmap->Canvas());
  HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  const std::vector<String> texts = CellTexts();
  HDC dc = bitmap->Canvas()->Handle();
  // One frame of each before the loop, so neither timing pays for a first use.
  DrawWithCanvas(canvas, texts);  // warms the glyph cache
  DrawDirectly(dc, font, texts);

  // Rounds of both, interleaved, each figure the best round (the machine is shared).
  constexpr int kFramesPerRound = 20;
  double bestCanvas = 1e9, bestDirect = 1e9;
  // Each iteration times 20 frames of each drawing. The counters keep the best per-frame time over
  // the ten iterations.
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    for (int i = 0; i < kFramesPerRound; ++i) DrawWithCanvas(canvas, texts);
    bestCanvas = std::min(bestCanvas, (ThreadCpuSeconds() - t0) / kFramesPerRound);
    bitmap->Canvas()->Refresh();  // the direct drawing selects its own objects
    t0 = ThreadCpuSeconds();
    for (int i = 0; i < kFramesPerRound; ++i) DrawDirectly(dc, font, texts);
    bestDirect = std::min(bestDirect, (ThreadCpuSeconds() - t0) / kFramesPerRound);
    benchmark::ClobberMemory();
  }
  state.counters["canvas_ms_per_frame"] = bestCanvas * 1e3;
  state.counters["direct_ms_per_frame"] = bestDirect * 1e3;
  // A ratio above the reported goal of 1.2 means the canvas costs more than the aim over direct
  // drawing.
  state.counters["ratio"] = bestCanvas / bestDirect;
  state.counters["goal_ratio"] = 1.2;
  DeleteObject(font);
  Free(canvas);
  Free(bitmap);
}
BENCHMARK(BM_CanvasFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
