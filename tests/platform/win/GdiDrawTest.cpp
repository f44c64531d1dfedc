// Drawing primitives: end points, half-open rectangles, origins with
// clipping, ROP2 mixes, pens and brushes.
#include <iterator>
#include <vector>

#include "tests/platform/win/GdiFixture.h"

namespace {

using namespace gditest;

// LineTo draws x from 1 up to 4 and leaves the end pixel x 5 white, yet the current position still
// moves to the end point (5, 1).
TEST(GdiLines, EndPointIsNotDrawn) {
  TCanvas c(8, 4);
  MoveToEx(c.DC, 1, 1, nullptr);
  LineTo(c.DC, 5, 1);
  EXPECT_EQ(c.Pattern(Black, 0, 1, 8, 1), ".####...\n");
  POINT cur{};
  GetCurrentPositionEx(c.DC, &cur);
  EXPECT_EQ(cur, (POINT{5, 1}));
}

// With dx 4 and dy 2 the exact y is 0.5 at x 1 and 1.5 at x 3. Going right, those ties resolve to
// y 0 and y 1, giving (0,0) (1,0) (2,1) (3,1). Going left from (4,2) they resolve the same way,
// giving (4,2) (3,1) (2,1) (1,0).
TEST(GdiLines, SlopesCoverTheSamePixelsBothWays) {
  // ties on the minor axis go to the smaller coordinate, in either direction
  TCanvas a(6, 4), b(6, 4);
  MoveToEx(a.DC, 0, 0, nullptr);
  LineTo(a.DC, 4, 2);
  EXPECT_EQ(a.Pattern(Black, 0, 0, 5, 3), "##...\n..##.\n.....\n");
  MoveToEx(b.DC, 4, 2, nullptr);
  LineTo(b.DC, 0, 0);
  EXPECT_EQ(b.Pattern(Black, 0, 0, 5, 3), ".#...\n..##.\n....#\n");
  // the same pixels apart from the end points
  for (int x = 1; x < 4; ++x)
    for (int y = 0; y < 3; ++y) EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
  // The two directions differ only in which end pixel is skipped: a keeps its start (0,0), and b
  // keeps its start (4,2).
  EXPECT_EQ(a.At(0, 0), Black);
  EXPECT_EQ(b.At(0, 0), White);
  EXPECT_EQ(b.At(4, 2), Black);
}

TEST(GdiLines, PolylineJoinsDrawEachPixelOnce) {
  TCanvas c(6, 6);
  // The white pen XORed onto black inverts each pixel it touches. A corner drawn by two segments
  // would flip back to black and leave a gap, so the unbroken outline shows each segment stops
  // short of its end point.
  SetROP2(c.DC, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(c.DC, pen);
  c.Fill(Black);
  // Five points give four segments. The last one ends on the first point, which the first segment
  // has already drawn.
  POINT pts[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}};
  Polyline(c.DC, pts, 5);
  // a closed square outline with no pixel inverted twice
  EXPECT_EQ(c.Pattern(White, 0, 0, 6, 6), "......\n.####.\n.#..#.\n.#..#.\n.####.\n......\n");
  // The custom pen is swapped out for a stock one before it is deleted, because the DC still holds
  // it while it is selected. The same order is kept after every custom pen and brush below.
  SelectObject(c.DC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiRects, FillRectIsHalfOpen) {
  TCanvas c(6, 6);
  RECT r{1, 1, 4, 3};
  FillRect(c.DC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Right 4 and bottom 3 are excluded, so columns 1 to 3 on rows 1 to 2 are filled. That is the 6
  // black pixels counted next.
  EXPECT_EQ(c.Pattern(Black), "......\n.###..\n.###..\n......\n......\n......\n");
  // an inverted rectangle fills nothing; a colour index + 1 is a brush
  RECT inv{4, 4, 2, 2};
  FillRect(c.DC, &inv, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Count(Black), 6);
  RECT r2{0, 5, 2, 6};
  // A system colour index plus one passed where a brush is expected is taken as that system
  // colour's brush.
  FillRect(c.DC, &r2, reinterpret_cast<HBRUSH>(intptr_t(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(c.At(0, 5), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(GdiRects, RectangleOutlineAndInterior) {
  TCanvas c(7, 6);
  HBRUSH red = CreateSolidBrush(Red);
  SelectObject(c.DC, red);
  Rectangle(c.DC, 1, 1, 6, 5);
  // The default pen draws the outline on x 1 to 5 and y 1 to 4, with the right and bottom edges
  // inside the box. The red brush fills only the 3 by 2 interior between them.
  EXPECT_EQ(c.Pattern(Black), ".......\n.#####.\n.#...#.\n.#...#.\n.#####.\n.......\n");
  EXPECT_EQ(c.Pattern(Red), ".......\n.......\n..###..\n..###..\n.......\n.......\n");
  // without a pen the fill is one pixel smaller on the right and bottom
  c.Fill(White);
  SelectObject(c.DC, GetStockObject(NULL_PEN));
  Rectangle(c.DC, 1, 1, 6, 5);
  // With NULL_PEN nothing is outlined, and the fill spans x 1 to 4 and y 1 to 3.
  EXPECT_EQ(c.Pattern(Red), ".......\n.####..\n.####..\n.####..\n.......\n.......\n");
  SelectObject(c.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(GdiRects, FrameAndInvert) {
  TCanvas c(5, 5);
  RECT r{0, 0, 4, 4};
  FrameRect(c.DC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // FrameRect paints a one-pixel border inside the half-open rectangle, so the right edge is
  // column 3, not 4.
  EXPECT_EQ(c.Pattern(Black), "####.\n#..#.\n#..#.\n####.\n.....\n");
  RECT i{1, 1, 3, 3};
  // The 2 by 2 interior is still white, so inverting it turns it black and fills the square.
  InvertRect(c.DC, &i);
  EXPECT_EQ(c.Pattern(Black), "####.\n####.\n####.\n####.\n.....\n");
}

TEST(GdiOrigins, DrawingIsLogicalClippingIsDevice) {
  TCanvas c(10, 10);
  SetViewportOrgEx(c.DC, 3, 0, nullptr);
  SetWindowOrgEx(c.DC, 1, -2, nullptr);  // device = logical - (1, -2) + (3, 0)
  HRGN clip = CreateRectRgn(0, 0, 5, 10);  // device coordinates
  SelectClipRgn(c.DC, clip);
  RECT r{0, 0, 5, 1};
  // Logical x 0 to 4 at y 0 maps to device x 2 to 6 at y 2. The clip keeps device x below 5,
  // leaving x 2, 3 and 4.
  FillRect(c.DC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // logical (0..5, 0) -> device (2..7, 2), clipped at device x 5
  EXPECT_EQ(c.Pattern(Black, 0, 2, 10, 1), "..###.....\n");
  RECT box{};
  EXPECT_EQ(GetClipBox(c.DC, &box), SIMPLEREGION);
  // The clip box is reported in logical terms. Device (0,0) to (5,10) becomes x 0+1-3 = -2 to
  // 5+1-3 = 3, and y 0+(-2)-0 = -2 to 10-2 = 8.
  EXPECT_EQ(box, (RECT{-2, -2, 3, 8}));  // logical = device + window origin - viewport origin
  POINT p{0, 0};
  LPtoDP(c.DC, &p, 1);
  EXPECT_EQ(p, (POINT{2, 2}));
  DPtoLP(c.DC, &p, 1);
  EXPECT_EQ(p, (POINT{0, 0}));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 and copies the clip in device coordinates, which is why it equals the
  // region that was selected. It returns 0 once no clip is set.
  EXPECT_EQ(GetClipRgn(c.DC, got), 1);
  EXPECT_TRUE(EqualRgn(got, clip));
  SelectClipRgn(c.DC, nullptr);
  EXPECT_EQ(GetClipRgn(c.DC, got), 0);
  DeleteObject(got);
  DeleteObject(clip);
}

TEST(GdiOrigins, IntersectAndExcludeTakeLogicalCoordinates) {
  TCanvas c(8, 3);
  SetWindowOrgEx(c.DC, -2, 0, nullptr);  // logical 0 is device 2
  IntersectClipRect(c.DC, 0, 0, 4, 3);   // device 2..6
  ExcludeClipRect(c.DC, 1, 0, 2, 3);     // device 3
  RECT all{-2, 0, 6, 3};
  FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The fill spans device x 0 to 7. The intersect keeps x 2 to 5 and the exclude removes x 3,
  // leaving 2, 4 and 5.
  EXPECT_EQ(c.Pattern(Black, 0, 0, 8, 1), "..#.##..\n");
  RECT vis{1, 0, 2, 1};
  // Logical x 1 is device x 3, the excluded column.
  EXPECT_FALSE(RectVisible(c.DC, &vis));
  EXPECT_TRUE(PtVisible(c.DC, 0, 0));
  // Logical 5 is device 7, outside the intersected range.
  EXPECT_FALSE(PtVisible(c.DC, 5, 0));
}

TEST(GdiState, SaveAndRestoreWithRelativeLevels) {
  TCanvas c(4, 4);
  SetTextColor(c.DC, Red);
  // The colour, origin and clip are changed only after this first save, so restoring to it must
  // undo all three.
  int one = SaveDC(c.DC);
  SetTextColor(c.DC, Blue);
  SetWindowOrgEx(c.DC, 5, 5, nullptr);
  IntersectClipRect(c.DC, 0, 0, 1, 1);
  int two = SaveDC(c.DC);
  EXPECT_EQ(two, one + 1);
  SetTextColor(c.DC, Black);
  // A negative level counts back from the most recent save, so -2 passes level two and lands on
  // level one. Both saved states are dropped from the stack.
  EXPECT_TRUE(RestoreDC(c.DC, -2));  // back to the first saved state
  EXPECT_EQ(GetTextColor(c.DC), Red);
  POINT org{};
  GetWindowOrgEx(c.DC, &org);
  EXPECT_EQ(org, (POINT{0, 0}));
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.DC, r), 0);
  DeleteObject(r);
  // After the restore the stack is empty, so a relative restore fails. The absolute level 3 was
  // never saved, so it fails too.
  EXPECT_FALSE(RestoreDC(c.DC, -1));  // nothing left
  EXPECT_FALSE(RestoreDC(c.DC, 3));
}

// The table is indexed by mix number. R2_BLACK (1) maps to 0x00, R2_NOP (11) keeps the destination
// 0xAA, R2_COPYPEN (13) gives the pen's 0xCC, and R2_WHITE (16) gives 0xFF. Index 0 is never read.
TEST(GdiRop2, EveryMixOnKnownPixels) {
  // pen P = 0xCC, destination D = 0xAA in every channel: the result byte is
  // the mix's truth table
  const uint8_t expected[17] = {0,    0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
    TCanvas c(3, 1, RGB(0xAA, 0xAA, 0xAA));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xCC, 0xCC, 0xCC));
    SelectObject(c.DC, pen);
    // Each fresh canvas is expected to start in R2_COPYPEN, and SetROP2 returns the previous mix.
    EXPECT_EQ(SetROP2(c.DC, rop), R2_COPYPEN);
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 2, 0);
    uint8_t v = expected[rop];
    EXPECT_EQ(c.At(0, 0), RGB(v, v, v)) << "ROP2 " << rop;
    // The line stops before x 2, so that pixel keeps the destination colour whatever the mix.
    EXPECT_EQ(c.At(2, 0), RGB(0xAA, 0xAA, 0xAA));
    SelectObject(c.DC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(GdiPens, DashPatternsAndOpaqueGaps) {
  struct {
    int Style;
    const char* Row;
  } cases[] = {
      {PS_DOT, "###...###...###...\n"},
      {PS_DASHDOT, "#########......###\n"},
  };
  // The line ends at x 18, one past the last column, so all 18 pixels are drawn. With TRANSPARENT
  // the gaps stay white.
  for (auto& k : cases) {
    TCanvas c(18, 1);
    SetBkMode(c.DC, TRANSPARENT);
    HPEN pen = CreatePen(k.Style, 1, Black);
    SelectObject(c.DC, pen);
    MoveToEx(c.DC, 0, 0, nullptr);
    LineTo(c.DC, 18, 0);
    EXPECT_EQ(c.Pattern(Black), k.Row) << k.Style;
    SelectObject(c.DC, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
  // opaque: gaps take the background colour
  TCanvas c(6, 1);
  SetBkColor(c.DC, Red);
  HPEN pen = CreatePen(PS_DOT, 1, Black);
  SelectObject(c.DC, pen);
  MoveToEx(c.DC, 0, 0, nullptr);
  LineTo(c.DC, 6, 0);
  EXPECT_EQ(c.Pattern(Red), "...###\n");
  SelectObject(c.DC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiPens, WidePenCoversItsWidth) {
  TCanvas c(12, 9);
  HPEN pen = CreatePen(PS_SOLID, 3, Black);
  SelectObject(c.DC, pen);
  MoveToEx(c.DC, 2, 4, nullptr);
  LineTo(c.DC, 9, 4);
  // The 3-pixel pen is centred on row 4, so it covers rows 3 to 5. Only x 3 to 8 is checked, which
  // leaves the pixels near the end points out of the test.
  for (int x = 3; x <= 8; ++x) {
    EXPECT_EQ(c.At(x, 3), Black);
    EXPECT_EQ(c.At(x, 4), Black);
    EXPECT_EQ(c.At(x, 5), Black);
    EXPECT_EQ(c.At(x, 2), White);
    EXPECT_EQ(c.At(x, 6), White);
  }
  SelectObject(c.DC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(GdiBrushes, HatchFollowsTheBrushOrigin) {
  TCanvas a(16, 2), b(16, 2);
  HBRUSH h = CreateHatchBrush(HS_VERTICAL, Black);
  RECT r{0, 0, 16, 2};
  SetBkMode(a.DC, TRANSPARENT);
  FillRect(a.DC, &r, h);
  SetBkMode(b.DC, TRANSPARENT);
  SetBrushOrgEx(b.DC, 3, 0, nullptr);
  FillRect(b.DC, &r, h);
  // The vertical hatch repeats every 8 pixels from the brush origin: x 0 and 8 by default, and x 3
  // and 11 with the origin at 3.
  EXPECT_EQ(a.Pattern(Black, 0, 0, 16, 1), "#.......#.......\n");
  EXPECT_EQ(b.Pattern(Black, 0, 0, 16, 1), "...#.......#....\n");
  // opaque hatches fill the gaps with the background colour
  SetBkMode(a.DC, OPAQUE);
  SetBkColor(a.DC, Red);
  FillRect(a.DC, &r, h);
  // An opaque fill paints the hatch's gaps red but leaves the hatch lines themselves at x 0 and 8.
  EXPECT_EQ(a.Pattern(Red, 0, 0, 16, 1), ".#######.#######\n");
  DeleteObject(h);
}

TEST(GdiBrushes, MonochromePatternUsesTextAndBackgroundColours) {
  TCanvas c(8, 2);
  // Each row is a WORD because CreateBitmap rows are padded to 16 bits. Only the first byte of
  // each row holds the 8 pixels.
  const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH br = CreatePatternBrush(bm);
  SetTextColor(c.DC, Red);
  SetBkColor(c.DC, Blue);
  RECT r{0, 0, 8, 2};
  FillRect(c.DC, &r, br);
  // 1 bits (0xAA: the left pixel) take the background colour
  EXPECT_EQ(c.Pattern(Blue), "#.#.#.#.\n.#.#.#.#\n");
  EXPECT_EQ(c.Pattern(Red), ".#.#.#.#\n#.#.#.#.\n");
  DeleteObject(br);
  DeleteObject(bm);
}

TEST(GdiShapes, PolygonFillAndOutlineInOneColour) {
  TCanvas c(9, 6);
  HBRUSH br = CreateSolidBrush(Black);
  SelectObject(c.DC, br);
  POINT tri[] = {{1, 4}, {4, 1}, {7, 4}};
  Polygon(c.DC, tri, 3);
  // The brush and the default black pen share one colour, so the outline and the interior merge
  // into a single solid triangle.
  EXPECT_EQ(c.Pattern(Black), ".........\n....#....\n...###...\n..#####..\n.#######.\n.........\n");
  SelectObject(c.DC, GetStockObject(WHITE_BRUSH));
  DeleteObject(br);
}

TEST(GdiShapes, PolygonFillModes) {
  // a pentagram: the centre is inside with WINDING only
  POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  TCanvas a(21, 21), w(21, 21);
  SelectObject(a.DC, GetStockObject(BLACK_BRUSH));
  SelectObject(a.DC, GetStockObject(NULL_PEN));
  Polygon(a.DC, star, 5);
  SelectObject(w.DC, GetStockObject(BLACK_BRUSH));
  SelectObject(w.DC, GetStockObject(NULL_PEN));
  SetPolyFillMode(w.DC, WINDING);
  Polygon(w.DC, star, 5);
  EXPECT_EQ(a.At(10, 10), White);
  EXPECT_EQ(w.At(10, 10), Black);
  // (10, 3) lies in the top point of the star, which is inside once, so it is filled in either
  // mode.
  EXPECT_EQ(a.At(10, 3), Black);
}

TEST(GdiShapes, EllipseIsSymmetricAndTouchesItsBox) {
  TCanvas c(12, 12);
  SelectObject(c.DC, GetStockObject(BLACK_BRUSH));
  Ellipse(c.DC, 1, 1, 11, 11);
  // The sentinels 99 and -1 lie outside the 12 by 12 canvas, so any black pixel replaces them.
  int minX = 99, maxX = -1, minY = 99, maxY = -1;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x)
      if (c.At(x, y) == Black) {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        // 11 - x and 11 - y mirror about 5.5, the centre of the box from 1 to 11 with its right
        // and bottom edges excluded.
        EXPECT_EQ(c.At(11 - x, y), Black);
        EXPECT_EQ(c.At(x, 11 - y), Black);
      }
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 10);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 10);
  // The box's extremes 1 and 10 are reached along the axes, not at the corners.
  EXPECT_EQ(c.At(1, 1), White);  // corners stay outside
}

TEST(GdiPatBlt, RasterOperations) {
  struct {
    DWORD Rop;
    COLORREF Expected;
  } cases[] = {
      {PATCOPY, Red},
      {PATINVERT, RGB(0xFF ^ 0x12, 0x34, 0x56)},
      {DSTINVERT, RGB(0xED, 0xCB, 0xA9)},
      {BLACKNESS, Black},
      {WHITENESS, White},
  };
  for (auto& k : cases) {
    TCanvas c(4, 4, RGB(0x12, 0x34, 0x56));
    HBRUSH br = CreateSolidBrush(Red);
    SelectObject(c.DC, br);
    EXPECT_TRUE(PatBlt(c.DC, 1, 1, 2, 2, k.Rop));
    EXPECT_EQ(c.At(1, 1), k.Expected) << std::hex << k.Rop;
    // PatBlt covers x 1 to 2 and y 1 to 2, so (3, 3) must keep the starting colour.
    EXPECT_EQ(c.At(3, 3), RGB(0x12, 0x34, 0x56));
    SelectObject(c.DC, GetStockObject(WHITE_BRUSH));
    DeleteObject(br);
  }
  TCanvas c(2, 2);
  // SRCCOPY reads a source DC, which PatBlt lacks, so the call fails.
  EXPECT_FALSE(PatBlt(c.DC, 0, 0, 1, 1, SRCCOPY));  // needs a source
}

TEST(GdiPixels, SetAndGetPixelRespectClipAndOrigin) {
  TCanvas c(4, 4);
  SetViewportOrgEx(c.DC, 1, 1, nullptr);
  // With the viewport at (1, 1), logical (0, 0) is device (1, 1). SetPixel returns the colour it
  // actually set.
  EXPECT_EQ(SetPixel(c.DC, 0, 0, Red), Red);
  EXPECT_EQ(c.At(1, 1), Red);
  EXPECT_EQ(GetPixel(c.DC, 0, 0), Red);
  // Logical (10, 10) lands beyond the bitmap, so the read fails with CLR_INVALID.
  EXPECT_EQ(GetPixel(c.DC, 10, 10), CLR_INVALID);
  // The clip covers logical (1, 1) only, which is device (2, 2). Reads and writes at logical (0,
  // 0) now both fail.
  IntersectClipRect(c.DC, 1, 1, 2, 2);
  EXPECT_EQ(GetPixel(c.DC, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(c.DC, 0, 0, Blue), CLR_INVALID);
}

}  // namespace

namespace {

using namespace gditest;

// Extreme coordinates must neither overflow nor take long: everything is
// clamped and only the visible rows are computed.
TEST(GdiHostile, ExtremeCoordinatesAreHarmless) {
  TCanvas c(8, 8);
  // These are INT_MAX and INT_MIN, so widths and sums built from them overflow int.
  const int big = 0x7FFFFFFF, small = -0x7FFFFFFF - 1;
  SelectObject(c.DC, GetStockObject(BLACK_BRUSH));
  MoveToEx(c.DC, small, small, nullptr);
  LineTo(c.DC, big, big);
  Rectangle(c.DC, small, small, big, big);
  Ellipse(c.DC, small, 0, big, 8);
  RoundRect(c.DC, small, small, big, big, big, big);
  POINT pts[] = {{small, small}, {big, 0}, {0, big}};
  Polygon(c.DC, pts, 3);
  RECT r{small, small, big, big};
  FillRect(c.DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  PatBlt(c.DC, small, small, big, big, PATINVERT);
  // With the window origin at the extremes, the logical-to-device shift of the already extreme
  // rectangle leaves the int range.
  SetWindowOrgEx(c.DC, small, big, nullptr);
  FillRect(c.DC, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetWindowOrgEx(c.DC, 0, 0, nullptr);
  TCanvas src(2, 2);
  StretchBlt(c.DC, 0, 0, big, big, src.DC, 0, 0, 2, 2, SRCCOPY);
  // A negative destination width combined with INT_MIN.
  StretchBlt(c.DC, 0, 0, small, 2, src.DC, 0, 0, 2, 2, SRCCOPY);
  HPEN wide = CreatePen(PS_SOLID, 5, Red);
  SelectObject(c.DC, wide);
  MoveToEx(c.DC, small, 3, nullptr);
  LineTo(c.DC, big, 3);
  SelectObject(c.DC, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  HRGN e = CreateEllipticRgn(small, small, big, big);
  HRGN p = CreatePolygonRgn(pts, 3, WINDING);
  // No pixels are checked. Only the regions built from extreme points must be created.
  EXPECT_NE(e, nullptr);
  EXPECT_NE(p, nullptr);
  DeleteObject(e);
  DeleteObject(p);
  SelectObject(c.DC, GetStockObject(WHITE_BRUSH));
}

}  // namespace

namespace {

using namespace gditest;

TEST(GdiArcs, PieFollowsTheArcDirection) {
  TCanvas ccw(21, 21), cw(21, 21);
  // The ellipse is centred at (10, 10). The radial (20, 10) points right and (10, 0) points up.
  for (TCanvas* c : {&ccw, &cw}) SelectObject(c->DC, GetStockObject(BLACK_BRUSH));
  // from the radial at angle 0 (right) to the one at 90 degrees (up)
  Pie(ccw.DC, 0, 0, 21, 21, 20, 10, 10, 0);
  SetArcDirection(cw.DC, AD_CLOCKWISE);
  Pie(cw.DC, 0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(ccw.At(15, 5), Black);   // the top-right quarter
  EXPECT_EQ(ccw.At(5, 15), White);
  // Clockwise, the sweep from right to up passes through the bottom and the left, so the pie
  // covers three quarters.
  EXPECT_EQ(cw.At(15, 5), White);    // the other three quarters
  EXPECT_EQ(cw.At(5, 15), Black);
  EXPECT_EQ(cw.At(5, 5), Black);
  TCanvas arc(21, 21);
  Arc(arc.DC, 0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(arc.At(10, 10), White);  // an arc has no interior
  EXPECT_GT(arc.Count(Black), 10);
  // (3, 17) is in the lower left, which the counterclockwise arc from right to up never reaches.
  EXPECT_EQ(arc.At(3, 17), White);
}

TEST(GdiPens, AlternatePenLightsEveryOtherPixel) {
  TCanvas c(8, 1);
  LOGBRUSH lb{BS_SOLID, Black, 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  ASSERT_NE(pen, nullptr);
  SetBkMode(c.DC, TRANSPARENT);
  SelectObject(c.DC, pen);
  MoveToEx(c.DC, 0, 0, nullptr);
  LineTo(c.DC, 8, 0);
  // The line ends at x 8, so x 0 to 7 is drawn, with the pen on at even x.
  EXPECT_EQ(c.Pattern(Black), "#.#.#.#.\n");
  SelectObject(c.DC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  // a geometric pen cannot alternate; a cosmetic one is one pixel wide
  EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC | PS_ALTERNATE, 1, &lb, 0, nullptr), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &lb, 0, nullptr), nullptr);
}

}  // namespace

namespace {

// A canvas of the given depth whose pixels all differ, for comparing fills.
struct TDepthCanvas {
  // Each pixel's red is x*6 and green is y*8, at most 234 and 232. These never wrap, so every (x,
  // y) starts with its own colour. At 1 bpp that spread cannot survive the conversion into the
  // DIB.
  static constexpr int W = 40, H = 30;
  explicit TDepthCanvas(int bpp) {
    DC = CreateCompatibleDC(nullptr);
    Bitmap = MakeDib(W, H, bpp);
    std::vector<uint32_t> start(size_t(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) start[size_t(y) * W + x] = uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | ((x * y) & 0xFF);
    BITMAPINFO bi = Info();
    // The 32-bit top-down start image is converted into the DIB's own depth.
    SetDIBits(nullptr, Bitmap, 0, H, start.data(), &bi, DIB_RGB_COLORS);
    Old = SelectObject(DC, Bitmap);
  }
  static BITMAPINFO Info() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = W;
    // A negative height makes the layout top-down, so vector index y*W + x is row y counted from
    // the top.
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return bi;
  }
  ~TDepthCanvas() {
    // The original bitmap is restored before the DIB is deleted, because a bitmap still selected
    // into a DC cannot be deleted.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> v(size_t(W) * H);
    BITMAPINFO bi = Info();
    // Every depth is read back as 32 bits, so the results of both fill ways compare as plain
    // vectors. All H rows must be returned.
    EXPECT_EQ(GetDIBits(DC, Bitmap, 0, H, v.data(), &bi, DIB_RGB_COLORS), H);
    return v;
  }
  HDC DC{};
  HBITMAP Bitmap{};
  HGDIOBJ Old{};
};

}  // namespace

// A rectangle is filled through the target's clip narrowed to it, other
// regions band by band: both must give the same pixels, for every clip,
// origin, brush, mix and picture depth. The region way is made to run by a
// second rectangle far outside the picture.
TEST(GdiFills, ARectangleFillsAsTheSameRegionDoes) {
  enum TClip { NoClip, RectClip, HoleClip, TwoPieceClip };
  enum TOp { Fill, Invert, PaintXor, PaintCopy };
  const WORD rows[8] = {0xAA, 0x55, 0xCC, 0x33, 0xF0, 0x0F, 0x81, 0x7E};
  HBITMAP patternBits = CreateBitmap(8, 8, 1, 1, rows);
  const HBRUSH brushes[] = {CreateSolidBrush(RGB(10, 200, 30)), CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 90)),
                            CreatePatternBrush(patternBits), reinterpret_cast<HBRUSH>(intptr_t(COLOR_HIGHLIGHT + 1))};
  // The target overhangs the left edge at x -3 and stays inside the other edges, so clipping at
  // the picture edge is part of every case.
  const RECT target{-3, 4, 27, 25};
  for (int bpp : {32, 24, 1})
    for (TClip clip : {NoClip, RectClip, HoleClip, TwoPieceClip})
      for (int origin : {0, 5})
        for (TOp op : {Fill, Invert, PaintXor, PaintCopy})
          for (size_t b = 0; b < std::size(brushes); ++b) {
            // Invert uses no brush, and PaintRgn uses the selected brush, which is always
            // brushes[0]. Skipping b above 0 for these ops avoids repeating identical cases.
            if (op != Fill && b > 0) continue;  // the other ways take the DC's brush or none
            SCOPED_TRACE(testing::Message() << "bpp " << bpp << ", clip " << clip << ", origin " << origin
                                            << ", op " << op << ", brush " << b);
            std::vector<uint32_t> result[2];
            for (int way = 0; way < 2; ++way) {
              TDepthCanvas c(bpp);
              switch (clip) {
                case NoClip: break;
                // The clip is set while the window origin is still 0, so these logical coordinates
                // equal device coordinates.
                case RectClip: IntersectClipRect(c.DC, 2, 1, 35, 20); break;
                case HoleClip: ExcludeClipRect(c.DC, 6, 8, 14, 15); break;
                case TwoPieceClip: {
                  HRGN r = CreateRectRgn(0, 0, 12, 12);
                  HRGN s = CreateRectRgn(15, 10, 40, 28);
                  CombineRgn(r, r, s, RGN_OR);
                  // SelectClipRgn keeps its own copy of the region, so r and s can be deleted
                  // right after.
                  SelectClipRgn(c.DC, r);
                  DeleteObject(r);
                  DeleteObject(s);
                  break;
                }
              }
              // A window origin of (origin, -origin) moves every logical point by (-origin,
              // +origin) in device space, while the clip chosen above stays where it is.
              SetWindowOrgEx(c.DC, origin, -origin, nullptr);
              SetBkColor(c.DC, RGB(250, 240, 10));
              SetTextColor(c.DC, RGB(0, 0, 160));
              HRGN rgn = CreateRectRgnIndirect(&target);
              if (way == 1) {
                // Way 1 adds a 1 by 1 piece far outside the picture, so the region is no longer a
                // single rectangle. The shared code then takes the band-by-band path, even though
                // the visible pixels are unchanged.
                HRGN far = CreateRectRgn(5000, 5000, 5001, 5001);
                CombineRgn(rgn, rgn, far, RGN_OR);
                DeleteObject(far);
              }
              // brushes[0] is selected so that PaintRgn has a known brush. The previous brush is
              // restored before the canvas goes away.
              HGDIOBJ oldBrush = SelectObject(c.DC, brushes[0]);
              switch (op) {
                case Fill:
                  if (way == 0)
                    FillRect(c.DC, &target, brushes[b]);
                  else
                    FillRgn(c.DC, rgn, brushes[b]);
                  break;
                case Invert:
                  if (way == 0)
                    InvertRect(c.DC, &target);
                  else
                    InvertRgn(c.DC, rgn);
                  break;
                case PaintXor:
                case PaintCopy:
                  // For the paint ops both ways call PaintRgn, differing only in whether the
                  // region is simple or complex, under either mix.
                  SetROP2(c.DC, op == PaintXor ? R2_XORPEN : R2_COPYPEN);
                  PaintRgn(c.DC, rgn);
                  break;
              }
              SelectObject(c.DC, oldBrush);
              DeleteObject(rgn);
              result[way] = c.Pixels();
            }
            // The whole pictures are compared at once, so a mismatch reports only the trace of
            // that case, not the pixel that differs.
            EXPECT_TRUE(result[0] == result[1]);
          }
  // The loop stops before the last brush, the system colour index, which is not an object created
  // here and is never deleted.
  for (size_t b = 0; b + 1 < std::size(brushes); ++b) DeleteObject(brushes[b]);
  DeleteObject(patternBits);
}
