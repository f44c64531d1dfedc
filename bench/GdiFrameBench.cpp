// A full 1920 x 1080 frame of grid content drawn into a memory DC: banded cell
// fills, a highlighted row, grid lines, and about 2000 short texts (numbers
// right-aligned with ExtTextOutW, words through DrawTextW), glyph cache warm.
// Reported: CPU ms per frame against the goal of 1 ms, its ratio to a plain
// fill of the same pixels (the floor of touching every pixel once), and to
// the same frame drawn straight on pixman and FreeType (bands and lines by
// pixman_image_fill_boxes, each text blended from a picture of the whole
// text FreeType rendered beforehand, one composite per text,
// bench/TextFloors.h; no clipping to the cells): a real lower bound of the
// drawing, which the glyph-by-glyph composite of before was not (it came out
// slower than the frame it bounds).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

#include "TextFloors.h"
#include "CpuClock.h"

namespace {

using namespace win;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kRowHeight = 16, kColWidth = 64;
constexpr int kRows = (kHeight + kRowHeight - 1) / kRowHeight;  // 68, the last one cut
constexpr int kCols = kWidth / kColWidth;                       // 30

// A 32-bit top-down DIB selected into a memory DC.
struct TFrame {
  HDC DC{};
  HBITMAP Bitmap{};
  HGDIOBJ Old{};
  uint32_t* Bits{};

  TFrame() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kWidth;
    bi.bmiHeader.biHeight = -kHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    Bits = static_cast<uint32_t*>(bits);
    Old = SelectObject(DC, Bitmap);
  }
  ~TFrame() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
};

// What one frame draws with: brushes, pen, font and the cell texts, made once.
struct TGridContent {
  HBRUSH Band[2]{};
  HBRUSH Selected{};
  HPEN Line{};
  HFONT Font{};
  std::vector<std::u16string> Texts;  // kRows * kCols

  TGridContent() {
    Band[0] = CreateSolidBrush(RGB(255, 255, 255));
    Band[1] = CreateSolidBrush(RGB(240, 244, 250));
    Selected = CreateSolidBrush(RGB(49, 106, 197));
    Line = CreatePen(PS_SOLID, 1, RGB(208, 215, 229));
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    const char16_t face[] = u"Tahoma";
    std::copy(face, face + 7, lf.lfFaceName);
    Font = CreateFontIndirectW(&lf);
    static const char16_t* const words[] = {u"Kontör", u"Tarife", u"Evet", u"Hayır", u"Merkez", u"Şube 4",
                                            u"Yüklendi", u"Açık"};
    Texts.reserve(kRows * kCols);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        if (c % 3 == 2)
          Texts.emplace_back(words[(r * 7 + c) % 8]);
        else {
          const std::string n = std::to_string((r * 7919 + c * 104729) % 1000000);
          Texts.emplace_back(n.begin(), n.end());
        }
      }
  }
  ~TGridContent() {
    DeleteObject(Band[0]);
    DeleteObject(Band[1]);
    DeleteObject(Selected);
    DeleteObject(Line);
    DeleteObject(Font);
  }
};

void DrawGridFrame(HDC dc, const TGridContent& g) {
  constexpr int selectedRow = 12;
  // Cell fills: one per row band, the selected row in highlight colour.
  for (int r = 0; r < kRows; ++r) {
    RECT rc{0, r * kRowHeight, kWidth, std::min(kHeight, (r + 1) * kRowHeight)};
    FillRect(dc, &rc, r == selectedRow ? g.Selected : g.Band[r & 1]);
  }
  // Grid lines: the bottom of every row and the right of every column.
  HGDIOBJ oldPen = SelectObject(dc, g.Line);
  for (int r = 1; r <= kRows; ++r) {
    MoveToEx(dc, 0, r * kRowHeight - 1, nullptr);
    LineTo(dc, kWidth, r * kRowHeight - 1);
  }
  for (int c = 1; c <= kCols; ++c) {
    MoveToEx(dc, c * kColWidth - 1, 0, nullptr);
    LineTo(dc, c * kColWidth - 1, kHeight);
  }
  SelectObject(dc, oldPen);
  // Texts: numbers right-aligned and clipped, words through DrawTextW.
  HGDIOBJ oldFont = SelectObject(dc, g.Font);
  SetBkMode(dc, TRANSPARENT);
  for (int r = 0; r < kRows; ++r) {
    SetTextColor(dc, r == selectedRow ? RGB(255, 255, 255) : RGB(0, 0, 0));
    for (int c = 0; c < kCols; ++c) {
      const std::u16string& s = g.Texts[size_t(r) * kCols + c];
      RECT cell{c * kColWidth + 2, r * kRowHeight, (c + 1) * kColWidth - 3, (r + 1) * kRowHeight - 1};
      if (c % 3 == 2) {
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(s.c_str()), int(s.size()), &cell,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      } else {
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        ExtTextOutW(dc, cell.right, cell.top + 1, ETO_CLIPPED, &cell, reinterpret_cast<LPCWSTR>(s.c_str()),
                    UINT(s.size()), nullptr);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
      }
    }
  }
  SelectObject(dc, oldFont);
}

// The frame drawn straight on pixman and FreeType: the floor of its drawing.
struct TPixmanFrame {
  floors::TTextPictures Text{u"Tahoma", 11};
  pixman_image_t* Image{};
  pixman_image_t* Black = floors::SolidColour(0x000000);
  pixman_image_t* White = floors::SolidColour(0xFFFFFF);
  std::vector<const floors::TTextPictures::TPicture*> Pictures;

  TPixmanFrame(uint32_t* bits, const TGridContent& g) {
    Image = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, bits, kWidth * 4);
    for (const std::u16string& s : g.Texts) Pictures.push_back(&Text.Get(s));
  }
  ~TPixmanFrame() {
    pixman_image_unref(Black);
    pixman_image_unref(White);
    pixman_image_unref(Image);
  }
  static pixman_color_t Colour(uint32_t rgb) {
    return pixman_color_t{uint16_t(((rgb >> 16) & 0xFF) * 0x101), uint16_t(((rgb >> 8) & 0xFF) * 0x101),
                          uint16_t((rgb & 0xFF) * 0x101), 0xFFFF};
  }
  void Draw(const TGridContent& g) {
    constexpr int selectedRow = 12;
    const pixman_color_t band[2] = {Colour(0xFFFFFF), Colour(0xF0F4FA)}, selected = Colour(0x316AC5),
                         line = Colour(0xD0D7E5);
    for (int r = 0; r < kRows; ++r) {
      pixman_box32_t b{0, r * kRowHeight, kWidth, std::min(kHeight, (r + 1) * kRowHeight)};
      pixman_image_fill_boxes(PIXMAN_OP_SRC, Image, r == selectedRow ? &selected : &band[r & 1], 1, &b);
    }
    pixman_box32_t lines[kRows + kCols];
    for (int r = 1; r <= kRows; ++r)
      lines[r - 1] = {0, r * kRowHeight - 1, kWidth, std::min(kHeight, r * kRowHeight)};
    for (int c = 1; c <= kCols; ++c) lines[kRows + c - 1] = {c * kColWidth - 1, 0, c * kColWidth, kHeight};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, Image, &line, kRows + kCols, lines);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const floors::TTextPictures::TPicture& p = *Pictures[size_t(r) * kCols + c];
        const int left = c * kColWidth + 2, right = (c + 1) * kColWidth - 3, top = r * kRowHeight;
        const int x = c % 3 == 2 ? left : right - (p.Width - 2);
        floors::TTextPictures::Draw(Image, r == selectedRow ? White : Black, p, x, top + 1);
      }
  }
};

// The plain memory fill of the frame's pixels: the floor of touching every pixel once.
double FillSecondsPerFrame(uint32_t* bits) {
  constexpr int n = 200;
  const double t0 = ThreadCpuSeconds();
  for (int i = 0; i < n; ++i) {
    std::fill(bits, bits + size_t(kWidth) * kHeight, 0x00FFFFFFu - uint32_t(i));
    benchmark::ClobberMemory();
  }
  return (ThreadCpuSeconds() - t0) / n;
}

void BM_PlainFill(benchmark::State& state) {
  TFrame f;
  uint32_t v = 0;
  for (auto _ : state) {
    std::fill(f.Bits, f.Bits + size_t(kWidth) * kHeight, v++);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

void BM_GridFrame(benchmark::State& state) {
  TFrame f;
  TGridContent g;
  DrawGridFrame(f.DC, g);  // warms the glyph cache
  const double fill = FillSecondsPerFrame(f.Bits);
  std::vector<uint32_t> floorBits(size_t(kWidth) * kHeight);
  TPixmanFrame floor(floorBits.data(), g);
  floor.Draw(g);
  // Rounds of 20 frames of each, interleaved; each figure the best round
  // (the machine is shared).
  double perFrame = 1e9, perFloor = 1e9;
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    for (int i = 0; i < 20; ++i) DrawGridFrame(f.DC, g);
    benchmark::ClobberMemory();
    perFrame = std::min(perFrame, (ThreadCpuSeconds() - t0) / 20);
    t0 = ThreadCpuSeconds();
    for (int i = 0; i < 20; ++i) floor.Draw(g);
    benchmark::ClobberMemory();
    perFloor = std::min(perFloor, (ThreadCpuSeconds() - t0) / 20);
  }
  state.counters["cpu_ms_per_frame"] = perFrame * 1e3;
  state.counters["goal_ms"] = 1.0;
  state.counters["fill_ms"] = fill * 1e3;
  state.counters["ratio_to_fill"] = perFrame / fill;
  state.counters["pixman_frame_ms"] = perFloor * 1e3;
  state.counters["ratio_to_pixman"] = perFrame / perFloor;
  state.counters["texts"] = double(kRows * kCols);
}
BENCHMARK(BM_GridFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
