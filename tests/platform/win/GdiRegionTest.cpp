// Regions: construction, combination, queries, region data and the
// round-rectangle and ellipse pixel membership.
#include <cstring>
#include <functional>

#include "platform/win/GdiInternal.h"
#include "tests/platform/win/GdiFixture.h"

namespace {

using namespace gditest;

// The region's pixels in [0, w) x [0, h) as '#' rows.
std::string Pixels(HRGN r, int w, int h) {
  std::string s;
  for (int y = 0; y < h; ++y) {
    // Each row ends with a newline, so a region covering only (0, 0) in a 3 x 1 grid prints as
    // "#..\n".
    for (int x = 0; x < w; ++x) s += PtInRegion(r, x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST(GdiRegions, CombineModesAndComplexity) {
  struct {
    int Mode;
    int Result;
    RECT Box;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {2, 2, 4, 4}},
      {RGN_OR, COMPLEXREGION, {0, 0, 6, 6}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 6, 6}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 4, 4}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 4, 4}},
  };
  // The same two 4 x 4 squares overlap in the 2 x 2 square (2, 2)-(4, 4). AND leaves just that
  // square, one rectangle and so SIMPLEREGION. OR and XOR need several bands and report
  // COMPLEXREGION with the box (0, 0, 6, 6). DIFF cuts the corner from a and leaves an L inside
  // (0, 0, 4, 4). COPY ignores b.
  for (auto& k : cases) {
    // Fresh regions for each case keep one mode's result from feeding the next; d starts empty
    // because CombineRgn replaces its contents.
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(2, 2, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
    // The mode number is streamed because the cases carry no names.
    EXPECT_EQ(CombineRgn(d, a, b, k.Mode), k.Result) << k.Mode;
    RECT box{};
    GetRgnBox(d, &box);
    EXPECT_EQ(box, k.Box) << k.Mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
  // These squares share no pixel, so their intersection is empty.
  HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(5, 5, 6, 6), d = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(d, a, b, RGN_AND), NULLREGION);
  // The box is preset to nonzero values so the check below proves GetRgnBox writes zeros for an
  // empty region rather than leaving the RECT as it was.
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
  EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
  // A null second source makes the combination fail with ERROR.
  EXPECT_EQ(CombineRgn(d, a, nullptr, RGN_OR), ERROR);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(d);
}

TEST(GdiRegions, QueriesAreHalfOpen) {
  HRGN r = CreateRectRgn(1, 1, 3, 3);
  EXPECT_TRUE(PtInRegion(r, 1, 1));
  EXPECT_TRUE(PtInRegion(r, 2, 2));
  // x = 3 is the right edge of (1, 1, 3, 3) and lies outside: right and bottom edges are excluded.
  EXPECT_FALSE(PtInRegion(r, 3, 2));
  RECT touching{3, 1, 5, 3}, overlapping{2, 2, 9, 9};
  // This rectangle begins at x = 3, where r ends, so the two share no pixel.
  EXPECT_FALSE(RectInRegion(r, &touching));
  EXPECT_TRUE(RectInRegion(r, &overlapping));
  // OffsetRgn reports the complexity; a moved rectangle stays one rectangle.
  EXPECT_EQ(OffsetRgn(r, 10, 0), SIMPLEREGION);
  // After the offset of 10, the old pixel (1, 1) is found at (11, 1).
  EXPECT_TRUE(PtInRegion(r, 11, 1));
  // empty regions anywhere are equal
  HRGN e1 = CreateRectRgn(5, 5, 5, 9), e2 = CreateRectRgn(50, 50, 40, 50);
  // e1 has zero width and e2 zero height, so both have no area.
  EXPECT_TRUE(EqualRgn(e1, e2));
  EXPECT_FALSE(EqualRgn(e1, r));
  SetRectRgn(e1, 13, 3, 11, 1);  // normalized
  // (13, 3, 11, 1) normalizes to (11, 1, 13, 3), which is r after its offset of 10.
  EXPECT_TRUE(EqualRgn(e1, r));
  DeleteObject(r);
  DeleteObject(e1);
  DeleteObject(e2);
}

TEST(GdiRegions, RoundRectAndEllipseLeaveOutRightAndBottom) {
  // the platform's regions are one pixel smaller than the rectangle given
  HRGN rr = CreateRoundRectRgn(0, 0, 10, 10, 4, 4);
  RECT box{};
  GetRgnBox(rr, &box);
  // The box given is (0, 0, 10, 10); the region's box ends one pixel short at (9, 9).
  EXPECT_EQ(box, (RECT{0, 0, 9, 9}));
  // (0, 0) lies outside the curve of the 4 x 4 corner ellipse.
  EXPECT_FALSE(PtInRegion(rr, 0, 0));  // rounded corner
  // (4, 0) and (0, 4) lie past the corner curves on the straight top and left edges.
  EXPECT_TRUE(PtInRegion(rr, 4, 0));
  EXPECT_TRUE(PtInRegion(rr, 0, 4));
  // the library's round corners over (0, 0, 10, 10) start at (1, 1)
  HRGN corners = CreateRoundRectRgn(1, 1, 10, 10, 2, 2);
  GetRgnBox(corners, &box);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.top, 1);
  HRGN el = CreateEllipticRgn(0, 0, 9, 9);
  GetRgnBox(el, &box);
  // The ellipse given (0, 0, 9, 9) shrinks by the same one pixel to an 8 x 8 box.
  EXPECT_EQ(box, (RECT{0, 0, 8, 8}));
  // symmetric about the centre of the 8 x 8 box
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PtInRegion(el, x, y), PtInRegion(el, 7 - x, 7 - y)) << x << "," << y;
  DeleteObject(rr);
  DeleteObject(corners);
  DeleteObject(el);
}

TEST(GdiRegions, PolygonMembership) {
  POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
  // A pixel (x, y) is inside when x + y < 4: row 0 has x 0 to 3 and row 4 none, so pixels on the
  // hypotenuse are left out.
  EXPECT_EQ(Pixels(r, 5, 5), "####.\n###..\n##...\n#....\n.....\n");
  DeleteObject(r);
  POINT square[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  r = CreatePolygonRgn(square, 4, WINDING);
  RECT box{};
  GetRgnBox(r, &box);
  // The box matches the vertices because the right and bottom vertices act as exclusive bounds.
  EXPECT_EQ(box, (RECT{1, 1, 4, 3}));
  DeleteObject(r);
  // One vertex cannot make a polygon, and the call returns null.
  EXPECT_EQ(CreatePolygonRgn(square, 1, WINDING), nullptr);
}

TEST(GdiRegions, RegionDataRoundTrip) {
  HRGN a = CreateRectRgn(0, 0, 4, 2), b = CreateRectRgn(2, 2, 6, 5), u = CreateRectRgn(0, 0, 0, 0);
  // a ends at y = 2 where b starts, so the union is two rectangles that do not overlap, one per
  // band.
  CombineRgn(u, a, b, RGN_OR);
  // A zero size with a null buffer only asks for the size needed.
  DWORD size = GetRegionData(u, 0, nullptr);
  ASSERT_EQ(size, sizeof(RGNDATAHEADER) + 2 * sizeof(RECT));
  std::vector<uint8_t> buf(size);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  // A buffer one byte short is refused with 0, and nothing is promised about its contents.
  EXPECT_EQ(GetRegionData(u, size - 1, data), 0u);
  ASSERT_EQ(GetRegionData(u, size, data), size);
  EXPECT_EQ(data->rdh.iType, RDH_RECTANGLES);
  EXPECT_EQ(data->rdh.nCount, 2u);
  // The bound spans both rectangles: left 0 and top 0 from a, right 6 and bottom 5 from b.
  EXPECT_EQ(data->rdh.rcBound, (RECT{0, 0, 6, 5}));
  // With no transform, the rebuilt region must equal the union it came from.
  HRGN back = ExtCreateRegion(nullptr, size, data);
  EXPECT_TRUE(EqualRgn(back, u));
  // a count beyond the buffer is refused
  data->rdh.nCount = 1000;
  EXPECT_EQ(ExtCreateRegion(nullptr, size, data), nullptr);
  for (HRGN h : {a, b, u, back}) DeleteObject(h);
}

TEST(GdiRegions, ManyRectanglesInOneBatch) {
  std::vector<RECT> rects;
  // Rectangle i is 2 x 2 at (i % 100 * 3, i / 100 * 3): 20 rows of 100, with one free pixel
  // between neighbours.
  for (int i = 0; i < 2000; ++i) rects.push_back(RECT{i % 100 * 3, i / 100 * 3, i % 100 * 3 + 2, i / 100 * 3 + 2});
  HRGN r = CreateRectsRgn(rects.data(), int(rects.size()));
  // i = 1999 gives x 297 to 298 and y 57 to 58, the last rectangle.
  EXPECT_TRUE(PtInRegion(r, 297, 57));
  // x = 2 is the gap after the first rectangle, which covers x 0 to 1.
  EXPECT_FALSE(PtInRegion(r, 2, 0));
  // The gaps keep any two rectangles from merging, so the region data holds all 2000.
  EXPECT_EQ(GetRegionData(r, 0, nullptr), sizeof(RGNDATAHEADER) + 2000 * sizeof(RECT));
  DeleteObject(r);
}

TEST(GdiRegions, FillAndFrameRegion) {
  TCanvas c(6, 6);
  HRGN r = CreateRectRgn(1, 1, 5, 5);
  // A frame of width and height 1 is drawn on the inside edge of (1, 1, 5, 5).
  FrameRgn(c.DC, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
  EXPECT_EQ(c.Pattern(Black), "......\n.####.\n.#..#.\n.#..#.\n.####.\n......\n");
  InvertRgn(c.DC, r);
  // InvertRgn flips every pixel in r: the black ring leaves the black set and the 2 x 2 inside
  // joins it.
  EXPECT_EQ(c.Pattern(Black), "......\n......\n..##..\n..##..\n......\n......\n");
  SetWindowOrgEx(c.DC, 1, 1, nullptr);  // regions given to FillRgn are logical
  FillRgn(c.DC, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The window origin (1, 1) maps logical (1, 1, 5, 5) to device (0, 0, 4, 4), so device row 0
  // shows x 0 to 3; only that row is checked.
  EXPECT_EQ(c.Pattern(Black, 0, 0, 6, 1), "####..\n");
  DeleteObject(r);
}

TEST(GdiRegions, SelectObjectWithARegionSetsTheClip) {
  TCanvas c(4, 4);
  HRGN r = CreateRectRgn(0, 0, 2, 2);
  // Selecting a region returns its complexity in place of the previous object.
  EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(c.DC, r)), SIMPLEREGION);
  RECT all{0, 0, 4, 4};
  FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The 4 x 4 fill reaches only the 2 x 2 clip, 4 pixels.
  EXPECT_EQ(c.Count(Black), 4);
  // the DC keeps a copy: changing the region afterwards does not matter
  OffsetRgn(r, 2, 2);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn copies the DC's clip into got, which must exist beforehand.
  GetClipRgn(c.DC, got);
  RECT box{};
  GetRgnBox(got, &box);
  EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
  DeleteObject(r);
  DeleteObject(got);
}

// Drawing calls start from a clip kept per DC. A drawing call made before
// the change keeps it; the change must show in the next call.
TEST(GdiRegions, KeptClipFollowsEveryChange) {
  // The region is deleted right after selection because the DC keeps its own copy, as the test
  // above shows.
  const auto clip = [](HDC dc, int l, int t, int r, int b) {
    HRGN h = CreateRectRgn(l, t, r, b);
    SelectClipRgn(dc, h);
    DeleteObject(h);
  };
  // Before runs ahead of the first fill and Change between the two fills; Painted is the black
  // pattern of the 6 x 4 canvas after the second fill.
  struct {
    const char* Name;
    std::function<void(HDC)> Before, Change;
    const char* Painted;
  } cases[] = {
      {"narrowed", nullptr, [](HDC dc) { IntersectClipRect(dc, 1, 1, 3, 3); },
       "......\n.##...\n.##...\n......\n"},
      {"excluded", nullptr, [](HDC dc) { ExcludeClipRect(dc, 0, 0, 5, 4); }, ".....#\n.....#\n.....#\n.....#\n"},
      {"region replaced", [&](HDC dc) { clip(dc, 0, 0, 2, 2); }, [&](HDC dc) { clip(dc, 4, 2, 6, 4); },
       "......\n......\n....##\n....##\n"},
      {"removed", [&](HDC dc) { clip(dc, 0, 0, 2, 2); }, [](HDC dc) { SelectClipRgn(dc, nullptr); },
       "######\n######\n######\n######\n"},
      {"offset", [&](HDC dc) { clip(dc, 0, 0, 2, 2); }, [](HDC dc) { OffsetClipRgn(dc, 3, 1); },
       "......\n...##.\n...##.\n......\n"},
      {"combined", [&](HDC dc) { clip(dc, 0, 0, 2, 2); },
       [](HDC dc) {
         // RGN_OR adds the strip (4, 3, 6, 4) to the 2 x 2 clip, two pixels at the bottom right.
         HRGN h = CreateRectRgn(4, 3, 6, 4);
         ExtSelectClipRgn(dc, h, RGN_OR);
         DeleteObject(h);
       },
       "##....\n##....\n......\n....##\n"},
      {"saved, then narrowed", [](HDC dc) { SaveDC(dc); }, [](HDC dc) { IntersectClipRect(dc, 0, 0, 1, 4); },
       "#.....\n#.....\n#.....\n#.....\n"},
      {"restored", [](HDC dc) { IntersectClipRect(dc, 0, 0, 3, 4); SaveDC(dc); IntersectClipRect(dc, 0, 0, 1, 1); },
       [](HDC dc) { RestoreDC(dc, -1); }, "###...\n###...\n###...\n###...\n"},
      {"bitmap reselected", [&](HDC dc) { clip(dc, 0, 0, 2, 2); },
       [](HDC dc) {
         // Swapping the bitmap out and back in drops the clip: all 24 pixels are expected to be
         // painted despite the 2 x 2 clip.
         HBITMAP other = CreateCompatibleBitmap(dc, 6, 4);
         HGDIOBJ mine = SelectObject(dc, other);
         SelectObject(dc, mine);
         DeleteObject(other);
       },
       "######\n######\n######\n######\n"},
      // The clip is in device coordinates: a new origin moves the drawing,
      // not the clip.
      {"origin moved", [&](HDC dc) { clip(dc, 0, 0, 2, 2); }, [](HDC dc) { SetViewportOrgEx(dc, 1, 1, nullptr); },
       "##....\n##....\n......\n......\n"},
  };
  // Each case gets its own canvas, so no clip carries over between cases.
  for (auto& k : cases) {
    TCanvas c(6, 4);
    if (k.Before) k.Before(c.DC);
    // The rectangle starts at (-1, -1) so the fill covers the canvas even after the viewport
    // origin moves by (1, 1), leaving the clip as the only limit.
    RECT all{-1, -1, 6, 4};
    // Drawing before the change makes the DC build its kept clip, so the second fill shows whether
    // the change reached it.
    FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));  // the clip is kept
    k.Change(c.DC);
    FillRect(c.DC, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.Pattern(Black), k.Painted) << k.Name;
    RECT box{};
    GetClipBox(c.DC, &box);
    // The box starts inverted (left 6, right 0) so the first black pixel sets all four sides.
    RECT painted{6, 4, 0, 0};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        if (c.At(x, y) == Black) painted = RECT{std::min<LONG>(painted.left, x), std::min<LONG>(painted.top, y),
                                                std::max<LONG>(painted.right, x + 1), std::max<LONG>(painted.bottom, y + 1)};
    POINT org{};
    GetViewportOrgEx(c.DC, &org);
    // GetClipBox is in logical units; adding the viewport origin gives device pixels. In "origin
    // moved" the box (-1, -1, 1, 1) becomes (0, 0, 2, 2), the painted pixels.
    OffsetRect(&box, org.x, org.y);
    EXPECT_EQ(box, painted) << k.Name;
  }
}

// A window's DC: its surface origin and visible region change as the window
// moves and is covered; the kept clip follows both.
TEST(GdiRegions, KeptClipFollowsTheSurfaceOriginAndVisibleRegion) {
  std::vector<uint32_t> px(6 * 4, 0xFFFFFF);
  const gdi::TSurface surface{px.data(), 6, 6, 4};
  HDC dc = gdi::CreateSurfaceDC(surface, POINT{0, 0});
  const auto paint = [&](COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    // The fill reaches well past the 6 x 4 surface, so only the clip and visible region limit it.
    RECT all{-10, -10, 10, 10};
    FillRect(dc, &all, b);
    DeleteObject(b);
  };
  const auto pattern = [&] {
    std::string s;
    for (int y = 0; y < 4; ++y, s += '\n')
      for (int x = 0; x < 6; ++x) s += (px[size_t(y * 6 + x)] & 0xFFFFFF) == 0 ? '#' : '.';
    return s;
  };
  HRGN vis = CreateRectRgn(0, 0, 2, 2);
  gdi::SetDCVisRgn(dc, vis);
  // Painting before the move makes the DC keep a clip for the old origin.
  paint(RGB(255, 255, 255));
  gdi::SetDCSurface(dc, surface, POINT{3, 1});  // the window moved
  paint(RGB(0, 0, 0));
  // The visible region (0, 0, 2, 2) is relative to the surface origin (3, 1) and lands on surface
  // x 3 to 4, y 1 to 2.
  EXPECT_EQ(pattern(), "......\n...##.\n...##.\n......\n");
  // Pixels go back to white so only the next paint shows.
  std::fill(px.begin(), px.end(), 0xFFFFFFu);
  SetRectRgn(vis, 0, 0, 3, 1);
  gdi::SetDCVisRgn(dc, vis);  // uncovered in part
  paint(RGB(0, 0, 0));
  // (0, 0, 3, 1) at origin (3, 1) covers x 3 to 5 of row 1.
  EXPECT_EQ(pattern(), "......\n...###\n......\n......\n");
  gdi::SetDCVisRgn(dc, nullptr);  // the whole surface
  paint(RGB(0, 0, 0));
  EXPECT_EQ(pattern(), "######\n######\n######\n######\n");
  DeleteObject(vis);
  DeleteDC(dc);
}

}  // namespace
