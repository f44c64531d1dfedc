// Reference pictures of what the base bar painter draws by itself: drop-down
// arrows sized from their rectangles and by size, the lowered frame, the
// drop-down list border, the menu separator, the disabled shadow, the opaque
// background frame, a filled arrow rectangle and the arrow regions; the
// glyph edge and the selection frame, which the base leaves to the looks,
// draw nothing. Enlarged four times so that every pixel shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/backend/Headless.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/support/ReferencePictures.h"

namespace {

using bars_test::TTestPicture;

constexpr int kCell = 24;

TRect Cell(int AColumn, int ARow, int AInset = 2) {
  return TRect{AColumn * kCell + AInset, ARow * kCell + AInset, (AColumn + 1) * kCell - AInset,
               (ARow + 1) * kCell - AInset};
}

TEST(BarPainterPictures, WhatTheBasePainterDraws) {
  backend::THeadlessBackend display;
  TTestPicture picture(8 * kCell, 4 * kCell, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  TnbBarPainter* painter = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
  const win::HDC dc = picture.DC();
  const win::HBRUSH shadow = win::GetSysColorBrush(win::COLOR_BTNSHADOW);

  // Row 0: arrows sized from their rectangles, framed: down in widths 12,
  // 16 and 19, right in heights 12, 16 and 17, a disabled and a selected one.
  const TRect small[] = {{2, 3, 14, 21}, {26, 3, 42, 21}, {50, 3, 69, 21}, {74, 6, 92, 18},
                         {98, 4, 116, 20}, {122, 3, 140, 20}};
  for (int i = 0; i < 6; ++i) {
    win::FrameRect(dc, &small[i], shadow);
    painter->DrawSmallArrow(dc, small[i], i < 3 ? adDown : adRight, true, false, false, clDefault);
  }
  painter->DrawSmallArrow(dc, Cell(6, 0), adDown, false, false, false, clDefault);
  const TRect selected = Cell(7, 0);
  win::FillRect(dc, &selected, win::GetSysColorBrush(win::COLOR_HIGHLIGHT));
  painter->DrawSmallArrow(dc, selected, adDown, true, true, false, clDefault);

  // Row 1: arrows by size: down 2 to 5, right 3 and 5, disabled size 4 with
  // and without the flat look (the highlight edge only without it).
  const Integer sizes[] = {2, 3, 4, 5, 3, 5};
  for (int i = 0; i < 6; ++i)
    painter->DrawSizedArrow(dc, Cell(i, 1), i < 4 ? adDown : adRight, sizes[i], false, true, false, clDefault);
  painter->DrawSizedArrow(dc, Cell(6, 1), adDown, 4, false, false, false, clDefault);
  painter->DrawSizedArrow(dc, Cell(7, 1), adDown, 4, false, false, true, clDefault);

  // Row 2: lowered frame, drop-down list border in the highlight colour,
  // menu separator on the window colour, disabled shadow, opaque background
  // frame, arrow rectangle in red, and two blank cells where the glyph edge
  // and the selection frame were asked for.
  TRect lowered = Cell(0, 2, 4);
  painter->DrawLowered(dc, lowered);
  painter->DropDownListBoxDrawBorder(dc, clHighlight, Cell(1, 2, 4));
  const TRect menu = Cell(2, 2, 2);
  win::FillRect(dc, &menu, win::GetSysColorBrush(win::COLOR_WINDOW));
  painter->SubMenuControlDrawSeparator(canvas, TRect{menu.Left + 2, menu.Top + 9, menu.Right - 2, menu.Top + 11});
  painter->DrawDisabledShadowRect(nullptr, dc, Cell(3, 2, 6));
  painter->DrawBackgroundFrameRect(nullptr, dc, Cell(4, 2, 4), win::GetSysColorBrush(win::COLOR_WINDOWTEXT), true);
  painter->FillArrowRect(canvas, Cell(5, 2, 7), clRed);
  painter->DrawGlyphEdge(nullptr, dc, shadow, true, Cell(6, 2), ptHorz, false, true, true, true, false, false);
  painter->FrameSelectedRect(dc, Cell(7, 2));

  // Row 3: the arrow regions of the four directions (size 5) filled in the
  // button text colour.
  const TvlArrowDirection directions[] = {adUp, adDown, adLeft, adRight};
  for (int i = 0; i < 4; ++i) {
    const TRect cell = Cell(i, 3, 0);
    TvlArrowPoints p{};
    painter->CalculateArrowPoints(cell, 5, directions[i], p);
    canvas->SaveClipRegion();
    painter->SetArrowRegion(canvas, directions[i], p, roSet);
    canvas->FillRect(cell, clBtnText);
    canvas->RestoreClipRegion();
  }

  const int scale = 4, w = picture.Width() * scale, h = picture.Height() * scale;
  std::vector<uint32_t> big(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = picture.Pixel(x / scale, y / scale);
  testing_support::ExpectMatchesReference(
      big.data(), w, h, std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/bar-painter-base.png",
      "bar-painter-base");
  Free(painter);
  Free(canvas);
}

}  // namespace
