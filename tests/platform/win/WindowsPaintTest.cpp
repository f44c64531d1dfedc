// Painting: invalidation, the WM_PAINT order and clipping, window DCs,
// scrolling, the standard scroll bars, and composition on the headless
// screen.
#include <fstream>
#include <map>

#include "WindowsFixture.h"
#include "platform/win/ImageCodecs.h"
#include "tests/support/TestSupport.h"

using namespace win;
using namespace wintest;
using Strings = std::vector<std::string>;

namespace {

class WindowsPaintTest : public WindowsFixture {
 protected:
  // The handler paints only windows registered in Colors. Each such window's client area is filled
  // with its colour, the paint order goes into Paints, and the update rectangle from BeginPaint
  // goes into LastPaint. Other windows and messages fall through to the default handling.
  void SetUp() override {
    WindowsFixture::SetUp();
    Colors.clear();
    Paints.clear();
    Handler() = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
      if (m != WM_PAINT || !Colors.count(h)) return false;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paints.push_back(h);
      LastPaint[h] = ps.rcPaint;
      HBRUSH b = CreateSolidBrush(Colors[h]);
      RECT c;
      GetClientRect(h, &c);
      FillRect(dc, &c, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      r = 0;
      return true;
    };
  }
  // The colour is set right after creation. Painting happens only when a test pumps, so the first
  // WM_PAINT already finds it.
  HWND Painted(const std::string& name, COLORREF color, DWORD style, RECT r, HWND parent = nullptr, DWORD ex = 0) {
    HWND h = Make(name, style, r, parent, ex);
    Colors[h] = color;
    return h;
  }
  std::map<HWND, COLORREF> Colors;
  std::map<HWND, RECT> LastPaint;
  std::vector<HWND> Paints;
};

// In a COLORREF, red is the low byte, so these values compare directly with pixels read back.
constexpr COLORREF Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 255, 0);

TEST_F(WindowsPaintTest, ParentsPaintBeforeChildrenAndClipChildrenDecidesWhoRepaints) {
  HWND clip = Painted("clip", Red, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 200, 200});
  HWND a = Painted("a", Blue, WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, clip);
  HWND plain = Painted("plain", Red, WS_POPUP | WS_VISIBLE, RECT{300, 0, 500, 200});
  HWND b = Painted("b", Blue, WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 60}, plain);
  Pump();
  // plain was created later, so it is above clip in z-order and paints first.
  EXPECT_EQ(Paints, (std::vector<HWND>{plain, b, clip, a}));  // top-level windows by z-order, parents first

  Paints.clear();
  // Invalidating a parent does not invalidate its children. Without WS_CLIPCHILDREN, plain's fill
  // covers b, so b has to repaint; a is not touched, so it does not.
  InvalidateRect(clip, nullptr, TRUE);
  InvalidateRect(plain, nullptr, TRUE);
  Pump();
  // without WS_CLIPCHILDREN the parent paints over its child, which repaints
  EXPECT_EQ(Paints, (std::vector<HWND>{plain, b, clip}));
  Screen.Compose();
  EXPECT_EQ(Screen.Pixel(30, 30), Blue);
  EXPECT_EQ(Screen.Pixel(330, 30), Blue);
  EXPECT_EQ(Screen.Pixel(100, 100), Red);

  // the parent's DC is clipped around its children only with WS_CLIPCHILDREN
  RedrawWindow(clip, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  RedrawWindow(plain, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  Screen.Compose();
  EXPECT_EQ(Screen.Pixel(30, 30), Blue);
  EXPECT_EQ(Screen.Pixel(330, 30), Red);
}

TEST_F(WindowsPaintTest, UpdateRegionsAccumulateAndValidate) {
  HWND h = Painted("w", Green, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
  Pump();
  RECT u;
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  RECT r1{10, 10, 20, 20}, r2{50, 40, 60, 80};
  InvalidateRect(h, &r1, FALSE);
  InvalidateRect(h, &r2, FALSE);
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  // The update rectangle is the bounding box of both rectangles: from (10,10) to (60,80).
  EXPECT_EQ(u, (RECT{10, 10, 60, 80}));
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // Two separate rectangles make a complex region. Validating r2 leaves only r1, a simple region.
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), COMPLEXREGION);
  ValidateRect(h, &r2);
  EXPECT_EQ(GetUpdateRgn(h, rgn, FALSE), SIMPLEREGION);
  DeleteObject(rgn);
  Paints.clear();
  // UpdateWindow paints at once, a single time, with exactly r1 as the paint rectangle.
  UpdateWindow(h);
  ASSERT_EQ(Paints.size(), 1u);
  EXPECT_EQ(LastPaint[h], r1);
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
  // a hidden window collects nothing
  ShowWindow(h, SW_HIDE);
  InvalidateRect(h, nullptr, TRUE);
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
}

TEST_F(WindowsPaintTest, EraseBackgroundAndTheEraseFlag) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  Pump();
  bool erase = false;
  BOOL fErase = -1;
  // The handler answers WM_ERASEBKGND with 1 (erased) or 0 (not erased). fErase reports what
  // BeginPaint learned: true when the background is still to be erased.
  Handler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m == WM_ERASEBKGND) {
      r = erase ? 1 : 0;
      return true;
    }
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      fErase = ps.fErase;
      EndPaint(h, &ps);
      return true;
    }
    return false;
  };
  LogFilter() = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT};
  Clear();
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  // WM_ERASEBKGND is logged after WM_PAINT because BeginPaint sends it from inside the paint.
  EXPECT_EQ(Take(), (Strings{"w:WM_PAINT", "w:WM_ERASEBKGND"}));
  EXPECT_TRUE(fErase);  // not erased: the painter must
  erase = true;
  InvalidateRect(h, nullptr, TRUE);
  Pump();
  EXPECT_FALSE(fErase);
  InvalidateRect(h, nullptr, FALSE);
  Pump();
  // This log holds the second and third rounds. The third was invalidated without erasing, so it
  // has no WM_ERASEBKGND.
  EXPECT_EQ(Take(), (Strings{"w:WM_PAINT", "w:WM_ERASEBKGND", "w:WM_PAINT"}));
  // a frame change asks for WM_NCPAINT first
  SetWindowLongPtrW(h, GWL_STYLE, LONG_PTR(WS_POPUP | WS_VISIBLE | WS_BORDER));
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  Clear();
  Pump();
  // After a frame change, BeginPaint sends WM_NCPAINT before erasing.
  EXPECT_EQ(Take(), (Strings{"w:WM_PAINT", "w:WM_NCPAINT", "w:WM_ERASEBKGND"}));
}

TEST_F(WindowsPaintTest, WindowDcsDrawOnTheBackingStoreAtTheWindowsPlace) {
  HWND top = Painted("top", Red, WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{100, 100, 300, 300});
  Pump();
  HDC dc = GetDC(top);
  RECT r{0, 0, 10, 10};
  // The client DC has its origin at the client's top-left, one pixel inside the border.
  FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  EXPECT_EQ(WindowFromDC(dc), top);
  ReleaseDC(top, dc);
  // The window DC starts at the window's outer corner, so (1,1) here is (0,0) of the client. A
  // point outside the window gives CLR_INVALID.
  HDC wdc = GetWindowDC(top);
  EXPECT_EQ(GetPixel(wdc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border drawn by WM_NCPAINT
  EXPECT_EQ(GetPixel(wdc, 1, 1), GetSysColor(COLOR_HIGHLIGHT));    // the client starts inside it
  EXPECT_EQ(GetPixel(wdc, 500, 500), CLR_INVALID);
  ReleaseDC(top, wdc);
  Screen.Compose();
  // The backing store lands on the screen at the window's place: window (100,100) plus the 1-pixel
  // border gives (101,101).
  EXPECT_EQ(Screen.Pixel(101, 101), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Screen.Pixel(150, 150), Red);
}

TEST_F(WindowsPaintTest, ScrollWindowMovesPixelsAndInvalidatesTheExposedStrip) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  Pump();
  HDC dc = GetDC(h);
  // Each row gets a red value equal to its y in column 5, so a pixel's value shows which row it
  // came from.
  for (int y = 0; y < 100; ++y) SetPixel(dc, 5, y, RGB(y, 0, 0));
  ReleaseDC(h, dc);
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  RECT ur;
  // Scrolling up by 10 exposes the bottom 10 rows. SW_INVALIDATE adds them to the update region,
  // as the following GetUpdateRect shows.
  EXPECT_EQ(ScrollWindowEx(h, 0, -10, nullptr, nullptr, upd, &ur, SW_INVALIDATE), SIMPLEREGION);
  EXPECT_EQ(ur, (RECT{0, 90, 100, 100}));
  RECT u;
  GetUpdateRect(h, &u, FALSE);
  EXPECT_EQ(u, (RECT{0, 90, 100, 100}));
  dc = GetDC(h);
  // Each pixel now holds the colour from 10 rows further down: row 0 shows 10, and row 50 shows
  // 60.
  EXPECT_EQ(GetPixel(dc, 5, 0), RGB(10, 0, 0));
  EXPECT_EQ(GetPixel(dc, 5, 50), RGB(60, 0, 0));
  ReleaseDC(h, dc);
  DeleteObject(upd);
}

// A child window away from its top-level window's corner scrolled every
// way, with and without a scroll and a clip rectangle, and with a window of
// its own covering its middle (the pixels move around it, in several boxes a
// row): each pixel is the one from (x - dx, y - dy) where the scroll moved
// one in, else as it was, and the parent around the child keeps its pixels.
TEST_F(WindowsPaintTest, ScrollWindowMovesEachPixelFromItsSourceInAnyDirection) {
  // Dx and Dy are the scroll amounts. Scroll and Clip choose whether the fixed scroll and clip
  // rectangles are passed. Covered adds a child window over the middle of the scrolled window.
  struct Case {
    int Dx, Dy;
    bool Scroll, Clip, Covered;
  };
  const RECT ScrollRect{5, 8, 50, 40}, ClipRect{10, 0, 60, 30}, Cover{25, 18, 35, 28};
  // Within the 60x50 client, x*3 goes up to 177 and y*3 up to 147, so neither red nor green wraps,
  // and each pixel's colour is unique.
  auto Pattern = [](int x, int y) { return RGB(x * 3, y * 3, (x + y) & 0xFF); };
  for (const Case& k : {Case{0, -10, false, false, false}, Case{7, 0, false, false, false},
                        Case{-6, 5, false, false, false}, Case{4, 9, true, false, false},
                        Case{-3, -4, true, true, false}, Case{70, 0, false, false, false},
                        Case{0, 6, false, false, true}, Case{0, -7, false, false, true},
                        Case{5, 3, false, false, true}, Case{-4, -2, true, false, true}}) {
    SCOPED_TRACE(std::to_string(k.Dx) + "," + std::to_string(k.Dy) + (k.Scroll ? " scroll" : "") +
                 (k.Clip ? " clip" : "") + (k.Covered ? " covered" : ""));
    HWND parent = Make("parent", WS_POPUP | WS_VISIBLE, RECT{30, 40, 130, 130});
    HWND h = Make("child", WS_CHILD | WS_VISIBLE | (k.Covered ? WS_CLIPCHILDREN : 0), RECT{20, 15, 80, 65}, parent);
    if (k.Covered) Make("cover", WS_CHILD | WS_VISIBLE, Cover, h);
    Pump();
    HDC pdc = GetDC(parent);
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 100; ++x) SetPixel(pdc, x, y, RGB(1, 2, 3));
    ReleaseDC(parent, pdc);
    HDC dc = GetDC(h);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) SetPixel(dc, x, y, Pattern(x, y));
    ReleaseDC(h, dc);
    ScrollWindowEx(h, k.Dx, k.Dy, k.Scroll ? &ScrollRect : nullptr, k.Clip ? &ClipRect : nullptr, nullptr, nullptr, 0);
    // A rectangle that is not passed means the whole 60x50 client.
    const RECT sr = k.Scroll ? ScrollRect : RECT{0, 0, 60, 50}, clip = k.Clip ? ClipRect : RECT{0, 0, 60, 50};
    auto Inside = [](const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    auto Hidden = [&](int x, int y) { return k.Covered && Inside(Cover, x, y); };
    dc = GetDC(h);
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) {
        if (Hidden(x, y)) continue;
        // A pixel gets a new value only if it is inside the clip rectangle and its source is
        // inside the scroll rectangle and not under the cover. Otherwise it keeps its old value,
        // since no invalidation flag is given. For example, with dx 70 every source lies outside
        // the 60-pixel width, so nothing changes.
        const bool moved = Inside(clip, x, y) && Inside(sr, x - k.Dx, y - k.Dy) && !Hidden(x - k.Dx, y - k.Dy);
        ASSERT_EQ(GetPixel(dc, x, y), moved ? Pattern(x - k.Dx, y - k.Dy) : Pattern(x, y)) << x << "," << y;
      }
    ReleaseDC(h, dc);
    pdc = GetDC(parent);
    // These points lie just outside the child, which spans (20,15) to (80,65) in the parent, and
    // at the parent's corners. None of them may be touched by the scroll.
    for (const POINT p : {POINT{19, 14}, POINT{80, 65}, POINT{0, 0}, POINT{99, 89}, POINT{50, 66}, POINT{81, 30}})
      EXPECT_EQ(GetPixel(pdc, p.x, p.y), RGB(1, 2, 3)) << p.x << "," << p.y;
    ReleaseDC(parent, pdc);
    // The parent is destroyed so the next case starts with fresh windows at the same places.
    DestroyWindow(parent);
  }
}

TEST_F(WindowsPaintTest, PrintDrawsIntoAnyDc) {
  HWND top = Painted("top", Red, WS_POPUP, RECT{0, 0, 40, 40});
  Painted("child", Blue, WS_CHILD | WS_VISIBLE, RECT{10, 10, 20, 20}, top);
  // WM_PRINTCLIENT is answered by painting into the DC it brings
  Handler() = [this, old = Handler()](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) {
    if (m == WM_PRINTCLIENT && Colors.count(h)) {
      HBRUSH b = CreateSolidBrush(Colors[h]);
      RECT c;
      GetClientRect(h, &c);
      FillRect(reinterpret_cast<HDC>(w), &c, b);
      DeleteObject(b);
      return true;
    }
    return old(h, m, w, l, r);
  };
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 40, 40);
  HGDIOBJ old = SelectObject(mem, bm);
  // top is not visible, yet WM_PRINT draws it into the memory DC. With PRF_CHILDREN the child's
  // client lands at (10,10)..(20,20).
  SendMessageW(top, WM_PRINT, WPARAM(mem), PRF_CLIENT | PRF_CHILDREN);
  EXPECT_EQ(GetPixel(mem, 5, 5), Red);
  EXPECT_EQ(GetPixel(mem, 15, 15), Blue);
  // The bitmap that was selected first is put back before the bitmap and the DC are deleted.
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

TEST_F(WindowsPaintTest, StandardScrollBarsShowReportAndScroll) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  SetFocus(h);
  Pump();
  SCROLLINFO si;
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 500;  // clamped to max - page + 1
  // A range of 0 to 99 with a page of 10 leaves positions 0 to 90.
  EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 90);
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_STYLE) & WS_VSCROLL);
  RECT c;
  GetClientRect(h, &c);
  // Showing the bar takes SM_CXVSCROLL from the client width. The bar fills the strip to the right
  // of the client.
  EXPECT_EQ(c.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLBARINFO sbi;
  sbi.cbSize = sizeof sbi;
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &sbi));
  EXPECT_EQ(sbi.rcScrollBar, (RECT{c.right, 0, 200, 200}));
  // Element 0 of rgstate is the state of the whole bar: 0 when shown and usable. The horizontal
  // bar was never set, so it is invisible.
  EXPECT_EQ(sbi.rgstate[0], 0u);
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &sbi));
  EXPECT_EQ(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);

  std::vector<std::pair<WORD, WORD>> scrolls;
  Handler() = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
    if (m == WM_VSCROLL) scrolls.emplace_back(LOWORD(w), HIWORD(w));
    return false;
  };
  // The position goes back to the top so that the arrow click and the drag can move down.
  SetScrollPos(h, SB_VERT, 0, TRUE);
  int x = c.right + 5;
  // Pressing the down arrow sends one SB_LINEDOWN, and releasing it sends SB_ENDSCROLL.
  Screen.MouseDown(x, 195);  // the down arrow
  Screen.MouseUp(x, 195);
  Pump();
  EXPECT_EQ(scrolls, (std::vector<std::pair<WORD, WORD>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  scrolls.clear();
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_VSCROLL, &sbi));
  int thumbMid = (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
  Screen.MouseDown(x, thumbMid);
  // Dragging the thumb 40 pixels down reports tracking positions. The release repeats the last one
  // as SB_THUMBPOSITION and then ends the scroll.
  Screen.MouseMove(x, thumbMid + 40);
  Screen.MouseUp(x, thumbMid + 40);
  Pump();
  ASSERT_EQ(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[0].first, SB_THUMBTRACK);
  EXPECT_GT(scrolls[0].second, 0);
  EXPECT_EQ(scrolls[1], std::make_pair(WORD(SB_THUMBPOSITION), scrolls[0].second));
  EXPECT_EQ(scrolls[2].first, SB_ENDSCROLL);
  // nothing left to scroll: the bar goes
  si.fMask = SIF_PAGE;
  // A page of 100 covers the whole range of 100 positions, so nothing is left to scroll and the
  // bar is hidden.
  si.nPage = 100;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongPtrW(h, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(WindowsPaintTest, ExtremeRangesAndCoordinatesStayDefined) {
  HWND h = Make("w", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  SCROLLINFO si;
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = INT32_MIN;
  si.nMax = INT32_MAX;
  // This page is larger than any range. It must not break the bar, which gets a normal page of 10
  // right after.
  si.nPage = 0xFFFFFFFFu;
  si.nPos = INT32_MAX;
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  // With a page of 10, the highest position is INT32_MAX - 10 + 1 = INT32_MAX - 9. That is where
  // the requested INT32_MAX is clamped.
  si.nPage = 10;
  SetScrollInfo(h, SB_HORZ, &si, TRUE);
  SCROLLBARINFO sbi;
  sbi.cbSize = sizeof sbi;
  ASSERT_TRUE(GetScrollBarInfo(h, OBJID_HSCROLL, &sbi));
  // The thumb must stay within the bar's own length, even for a range this wide.
  EXPECT_LE(sbi.xyThumbBottom, sbi.rcScrollBar.right - sbi.rcScrollBar.left);
  Screen.MouseDown(sbi.rcScrollBar.left + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2, sbi.rcScrollBar.top + 2);
  Screen.MouseMove(0, sbi.rcScrollBar.top + 2);
  Screen.MouseUp(0, sbi.rcScrollBar.top + 2);
  Pump();
  EXPECT_EQ(GetScrollPos(h, SB_HORZ), INT32_MAX - 9);  // the application did not move it
  // The rectangle's coordinates must not wrap: right stays above left. The conversion,
  // invalidation and painting that follow must all finish.
  SetWindowPos(h, nullptr, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_GT(r.right, r.left);
  POINT p{INT32_MAX, INT32_MAX};
  ScreenToClient(h, &p);
  InvalidateRect(h, nullptr, TRUE);
  Pump();
}

TEST_F(WindowsPaintTest, ScreenComposesRegionsAlphaAndColorKey) {
  Painted("back", Red, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND alpha = Painted("alpha", Blue, WS_POPUP | WS_VISIBLE, RECT{100, 0, 300, 100}, nullptr, WS_EX_LAYERED);
  SetLayeredWindowAttributes(alpha, 0, 128, LWA_ALPHA);
  HWND shaped = Painted("shaped", Green, WS_POPUP | WS_VISIBLE, RECT{0, 100, 100, 200});
  SetWindowRgn(shaped, CreateEllipticRgn(0, 0, 100, 100), TRUE);
  HWND keyed = Painted("keyed", RGB(255, 0, 255), WS_POPUP | WS_VISIBLE, RECT{150, 150, 250, 250}, nullptr,
                       WS_EX_LAYERED);
  SetLayeredWindowAttributes(keyed, RGB(255, 0, 255), 0, LWA_COLORKEY);
  Pump();
  Screen.Compose();
  // Blue at alpha 128 over red: red is 255*127/255 = 127, and blue is 255*128/255 = 128.
  COLORREF mix = Screen.Pixel(150, 50);
  EXPECT_NEAR(GetRValue(mix), 127, 1);
  EXPECT_NEAR(GetBValue(mix), 128, 1);
  // At (250,50) the red window has ended at x 200, so the blue blends with the desktop colour
  // instead.
  COLORREF desk = GetSysColor(COLOR_DESKTOP), overDesk = Screen.Pixel(250, 50);
  EXPECT_NEAR(GetBValue(overDesk), (255 * 128 + GetBValue(desk) * 127) / 255, 1);
  EXPECT_NEAR(GetGValue(overDesk), GetGValue(desk) * 127 / 255, 1);
  EXPECT_EQ(Screen.Pixel(50, 150), Green);  // inside the ellipse
  // Window point (2,2) is in the ellipse's corner, outside the region, so the window below shows
  // through.
  EXPECT_EQ(Screen.Pixel(2, 102), Red);     // outside it: the window below
  EXPECT_EQ(Screen.Pixel(180, 180), Red);   // the key colour is see-through
  // At (240,240) the keyed window's key colour shows the desktop, since the red window ends at
  // 200.
  EXPECT_EQ(Screen.Pixel(240, 240), GetSysColor(COLOR_DESKTOP));

  std::string dir = testing_support::MakeTempDir("screenshot");
  String file = UTF8ToUTF16(dir + "/screen.png");
  ASSERT_TRUE(Screen.SaveScreenshot(file));
  std::ifstream f(dir + "/screen.png", std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The saved PNG is decoded again to check that it has the screen's size.
  TDecodedImage img = DecodePng(bytes.data(), bytes.size());
  EXPECT_EQ(img.Width, Screen.Width());
  EXPECT_EQ(img.Height, Screen.Height());
  EXPECT_FALSE(Screen.WindowPng(shaped).empty());
}

}  // namespace
