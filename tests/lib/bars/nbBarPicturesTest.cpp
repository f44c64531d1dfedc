// Reference pictures of the bar drawing primitives: arrows, the checker
// brush, the dotted focus frame, tiled backgrounds and the size grips,
// enlarged so that every pixel shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "platform/backend/Headless.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/support/ReferencePictures.h"

namespace {

using bars_test::TTestPicture;

void ExpectPicture(TTestPicture& APicture, int AScale, const std::string& AName) {
  const int w = APicture.Width() * AScale, h = APicture.Height() * AScale;
  std::vector<uint32_t> big(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = APicture.Pixel(x / AScale, y / AScale);
  testing_support::ExpectMatchesReference(big.data(), w, h,
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                          AName);
}

class BarPictures : public ::testing::Test {
 protected:
  backend::THeadlessBackend Display;
};

// Columns: sizes 3 to 8. Rows: down then right arrows, each enabled,
// disabled, enabled flat and disabled flat, on the button face.
TEST_F(BarPictures, Arrows) {
  constexpr int kCell = 22;
  TTestPicture picture(6 * kCell, 8 * kCell, clBtnFace);
  for (int row = 0; row < 8; ++row)
    for (int size = 3; size <= 8; ++size) {
      const Boolean down = row < 4, enabled = row % 2 == 0, flat = (row / 2) % 2 == 1;
      const TRect cell{(size - 3) * kCell, row * kCell, (size - 2) * kCell, (row + 1) * kCell};
      nbDrawArrow(picture.DC(), cell, down, nbArrowDefaultColor, enabled, false, flat, size);
    }
  ExpectPicture(picture, 4, "arrows");
}

// The arrows sized from their rectangles (widths 12, 18, 19 for down
// arrows, heights 12, 16, 17 for right ones), framed, and a selected one.
TEST_F(BarPictures, ArrowsInRectangles) {
  TTestPicture picture(90, 48, clBtnFace);
  const win::HBRUSH frame = win::GetSysColorBrush(win::COLOR_BTNSHADOW);
  const TRect downs[] = {{2, 2, 14, 20}, {18, 2, 36, 20}, {40, 2, 59, 20}};
  for (const TRect& r : downs) {
    win::FrameRect(picture.DC(), &r, frame);
    nbDrawArrowInRect(picture.DC(), r, 1, nbArrowDefaultColor, true, false, false);
  }
  const TRect rights[] = {{2, 24, 16, 36}, {20, 24, 34, 40}, {38, 24, 52, 41}};
  for (const TRect& r : rights) {
    win::FrameRect(picture.DC(), &r, frame);
    nbDrawArrowInRect(picture.DC(), r, 0, nbArrowDefaultColor, true, false, false);
  }
  const TRect selected{62, 2, 88, 20};
  win::FillRect(picture.DC(), &selected, win::GetSysColorBrush(win::COLOR_HIGHLIGHT));
  nbDrawArrowInRect(picture.DC(), selected, 1, nbArrowDefaultColor, true, true, false);
  ExpectPicture(picture, 4, "arrows-in-rectangles");
}

// On the button shadow, so that both colours of the pattern show.
TEST_F(BarPictures, CheckerBrush) {
  TTestPicture picture(20, 12, clBtnShadow);
  const TRect r{2, 2, 18, 10};
  win::FillRect(picture.DC(), &r, nbCheckerBrush());
  ExpectPicture(picture, 8, "checker-brush");
}

// Dotted frames on even and odd corners, and a double one.
TEST_F(BarPictures, DottedFocusFrames) {
  TTestPicture picture(48, 20, clBtnFace);
  nbDrawDottedFocusRect(picture.DC(), TRect{1, 1, 14, 10});
  nbDrawDottedFocusRect(picture.DC(), TRect{16, 2, 28, 11});
  nbDrawDoubleFocusRect(picture.DC(), TRect{30, 1, 46, 18});
  ExpectPicture(picture, 6, "dotted-focus-frames");
}

// A 6 x 5 tile (a dark corner mark on a light ground) over two areas: one
// whose tiling starts at its own origin, one that continues the tiling of
// a source rectangle offset by (4, 3).
TEST_F(BarPictures, TiledBackgrounds) {
  TBitmap* tile = New<TBitmap>();
  tile->SetPixelFormat(pf32bit);
  tile->SetSize(6, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      uint32_t c = 0xD8E8F8;
      if (x == 0 || y == 0) c = 0x3060A0;
      if (x == 1 && y == 1) c = 0xC03020;
      static_cast<uint32_t*>(tile->ScanLine(y))[x] = c;
    }
  tile->Modified();
  TTestPicture picture(52, 24, clWhite);
  nbFillRectBackground(picture.DC(), TRect{2, 2, 24, 22}, TRect{0, 0, 22, 20}, nullptr, clNone, tile);
  nbFillRectBackground(picture.DC(), TRect{28, 2, 50, 22}, TRect{4, 3, 26, 23}, nullptr, clNone, tile);
  Free(tile);
  ExpectPicture(picture, 6, "tiled-backgrounds");
}

// The themed grips of the four corners (top-left, top-right, bottom-left,
// bottom-right), each in a framed 30 x 30 area, and the classic grip over
// a coloured ground that shows through it.
TEST_F(BarPictures, SizeGrips) {
  TTestPicture picture(4 * 34 + 34, 34, clWhite);
  for (int corner = 0; corner < 4; ++corner) {
    TRect area{2 + corner * 34, 2, 32 + corner * 34, 32};
    win::FrameRect(picture.DC(), &area, win::GetSysColorBrush(win::COLOR_BTNSHADOW));
    win::InflateRect(&area, -1, -1);
    TRect grip = area;
    nbDrawThemedSizeGrip(picture.DC(), grip, corner);
    const TSize size = nbThemedSizeGripSize();
    EXPECT_EQ(grip.Right - grip.Left, size.cx + 1) << corner;
    EXPECT_EQ(grip.Bottom - grip.Top, size.cy) << corner;
    EXPECT_EQ(corner == 1 || corner == 3 ? grip.Right : grip.Left, corner == 1 || corner == 3 ? area.Right : area.Left);
    EXPECT_EQ(corner <= 1 ? grip.Top : grip.Bottom, corner <= 1 ? area.Top : area.Bottom);
  }
  const TRect ground{4 * 34 + 2, 2, 4 * 34 + 32, 32};
  const win::HBRUSH brush = win::CreateSolidBrush(0x40A0E0);
  win::FillRect(picture.DC(), &ground, brush);
  win::DeleteObject(brush);
  nbDrawClassicSizeGrip(picture.DC(), TRect{4 * 34 + 10, 10, 4 * 34 + 30, 30});
  ExpectPicture(picture, 4, "size-grips");
}

TEST_F(BarPictures, ThemedCloseButtons) {
  TTestPicture picture(90, 26, clWhite);
  const TRect areas[] = {{2, 2, 30, 24}, {32, 2, 60, 24}, {62, 2, 88, 24}};
  const Integer sides[] = {1, 0, 3};
  for (int i = 0; i < 3; ++i) {
    TRect r = areas[i];
    win::FrameRect(picture.DC(), &r, win::GetSysColorBrush(win::COLOR_BTNSHADOW));
    win::InflateRect(&r, -1, -1);
    nbDrawThemedCloseButton(picture.DC(), r, i == 1, sides[i], i == 2);
    EXPECT_EQ(r.Right - r.Left, nbThemedCloseButtonSize().cx);
  }
  ExpectPicture(picture, 4, "themed-close-buttons");
}

}  // namespace
