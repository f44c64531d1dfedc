// The drop-down system panel: the corner from where a list opens beside its
// combo, the panel height and close button size rules, the frame and panel
// of a sizable drop-down window on its four corners (rectangles in screen
// coordinates, ready for the non-client hit test; pictures of the base and
// the themed look), a window that cannot be resized keeping only its frame,
// and the window resized from its grip by the mouse on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarSysPanel.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

// A drop-down window whose non-client area the painter measures and paints;
// its grip sizes it, its close button hides it.
struct TPanelWindow {
  TnbBarPainter* Painter{};
  TnbCorner Corner{coBottomRight};
  Boolean Resizable{true};
  TRect Close{}, Grip{};
  win::HWND Handle{};
};

win::LRESULT PanelProc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
  auto* self = reinterpret_cast<TPanelWindow*>(win::GetWindowLongPtrW(h, win::GWLP_USERDATA));
  if (!self) return win::DefWindowProcW(h, m, w, l);
  switch (m) {
    case win::WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<win::RECT*>(l);
      TRect rect{r->left, r->top, r->right, r->bottom};
      self->Painter->SysPanelCalcSize(h, rect, self->Corner, nullptr, self->Resizable);
      *r = win::RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
      return 0;
    }
    case win::WM_NCPAINT:
      self->Painter->SysPanelDraw(h, self->Resizable, false, false, self->Close, self->Grip, self->Corner);
      return 0;
    case win::WM_NCHITTEST: {
      const win::POINT p{win::GET_X_LPARAM(l), win::GET_Y_LPARAM(l)};
      const win::RECT grip{self->Grip.Left, self->Grip.Top, self->Grip.Right, self->Grip.Bottom};
      const win::RECT close{self->Close.Left, self->Close.Top, self->Close.Right, self->Close.Bottom};
      if (win::PtInRect(&grip, p)) {
        switch (self->Corner) {
          case coTopLeft: return win::HTTOPLEFT;
          case coTopRight: return win::HTTOPRIGHT;
          case coBottomLeft: return win::HTBOTTOMLEFT;
          default: return win::HTBOTTOMRIGHT;
        }
      }
      if (win::PtInRect(&close, p)) return win::HTCLOSE;
      return win::DefWindowProcW(h, m, w, l);
    }
    case win::WM_PAINT: {
      win::PAINTSTRUCT ps{};
      const win::HDC dc = win::BeginPaint(h, &ps);
      win::RECT client{};
      win::GetClientRect(h, &client);
      win::FillRect(dc, &client, win::GetSysColorBrush(win::COLOR_WINDOW));
      win::EndPaint(h, &ps);
      return 0;
    }
    default: return win::DefWindowProcW(h, m, w, l);
  }
}

class SysPanelTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    win::WNDCLASSW wc{};
    wc.lpfnWndProc = &PanelProc;
    wc.lpszClassName = u"SysPanelTestWindow";
    wc.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
    win::RegisterClassW(&wc);
    Standard = CreateFrom(ClassOf<TnbBarStandardPainter>(), &TnbBarPainter::Create, TvlCustomLookAndFeelPainterClass());
    XP = CreateFrom(ClassOf<TnbBarXPPainter>(), &TnbBarPainter::Create, TvlCustomLookAndFeelPainterClass());
  }
  void TearDown() override {
    for (TPanelWindow* w : Windows) {
      if (win::IsWindow(w->Handle)) win::DestroyWindow(w->Handle);
      delete w;
    }
    Windows.clear();
    Free(Standard);
    Free(XP);
    ToolbarFixture::TearDown();
  }
  TPanelWindow* Open(TnbBarPainter* APainter, TnbCorner ACorner, Boolean AResizable, const TRect& R) {
    auto* w = new TPanelWindow{APainter, ACorner, AResizable};
    Windows.push_back(w);
    w->Handle = win::CreateWindowExW(win::WS_EX_TOPMOST, u"SysPanelTestWindow", u"", win::WS_POPUP, R.Left, R.Top,
                                     R.Width(), R.Height(), nullptr, nullptr, nullptr, nullptr);
    win::SetWindowLongPtrW(w->Handle, win::GWLP_USERDATA, reinterpret_cast<win::LONG_PTR>(w));
    win::SetWindowPos(w->Handle, nullptr, 0, 0, 0, 0,
                      win::SWP_FRAMECHANGED | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                          win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
    win::RedrawWindow(w->Handle, nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    Pump();
    return w;
  }
  static TRect ScreenRect(win::HWND h) {
    win::RECT r{};
    win::GetWindowRect(h, &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  static TRect ClientOnScreen(win::HWND h) {
    win::RECT r{};
    win::GetClientRect(h, &r);
    win::POINT p{0, 0};
    win::ClientToScreen(h, &p);
    return TRect{p.x, p.y, p.x + r.right, p.y + r.bottom};
  }
  static bool Inside(const TRect& AInner, const TRect& AOuter) {
    return AInner.Left >= AOuter.Left && AInner.Top >= AOuter.Top && AInner.Right <= AOuter.Right &&
           AInner.Bottom <= AOuter.Bottom;
  }

  TnbBarPainter* Standard{};
  TnbBarPainter* XP{};
  std::vector<TPanelWindow*> Windows;
};

bool Empty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

const char* CornerName(TnbCorner C) {
  switch (C) {
    case coTopLeft: return "top left";
    case coTopRight: return "top right";
    case coBottomLeft: return "bottom left";
    default: return "bottom right";
  }
}

}  // namespace

// Right when the control's left is before the drop-down's right, bottom
// when the control's bottom is above the drop-down's bottom.
TEST(SysPanelRules, CornerFromWhereTheListOpens) {
  const TRect combo{100, 100, 160, 120};
  struct Case {
    const char* Name;
    TRect DropDown;
    TnbCorner Corner;
  };
  const Case cases[] = {
      {"below, to the right", {100, 120, 250, 220}, coBottomRight},
      {"above", {100, 0, 250, 100}, coTopRight},
      {"below, wholly to the left", {0, 120, 100, 220}, coBottomLeft},
      {"above, wholly to the left", {0, 0, 100, 100}, coTopLeft},
      {"below, ending at the combo's right", {20, 120, 160, 220}, coBottomRight},
      {"bottom level with the combo", {100, 20, 250, 120}, coTopRight},
  };
  for (const Case& k : cases) EXPECT_EQ(nbGetDropDownCorner(combo, k.DropDown), k.Corner) << k.Name;
}

// Panel height: C + 1 when H + 2 < C, else H + 3; close button: the caption
// button width, at most panel - 4, odd.
TEST(SysPanelRules, PanelHeightAndCloseButtonSize) {
  struct Height {
    Integer ScrollBar, Caption, Panel;
  };
  for (const Height& k : {Height{17, 22, 23}, Height{17, 19, 20}, Height{17, 20, 21}, Height{14, 16, 17}, Height{14, 30, 31}})
    EXPECT_EQ(nbDropDownPanelHeightFor(k.ScrollBar, k.Caption), k.Panel) << k.ScrollBar << " " << k.Caption;
  struct Close {
    Integer CaptionButton, Panel, Size;
  };
  const Close cases[] = {
      {18, 17, 13},  // 17 - 4 = 13, odd
      {36, 23, 19},  // the system's own: 23 - 4
      {16, 23, 15},  // even width, made odd
      {12, 30, 11},
      {20, 4, 0},  // no room
      {8, 6, 1},
  };
  for (const Close& k : cases)
    EXPECT_EQ(nbDropDownCloseButtonSize(k.CaptionButton, k.Panel), k.Size) << k.CaptionButton << " " << k.Panel;
  EXPECT_EQ(nbDropDownPanelHeight(),
            nbDropDownPanelHeightFor(win::GetSystemMetrics(win::SM_CYHSCROLL), win::GetSystemMetrics(win::SM_CYSIZE)));
}

// On each corner, in the base and the themed look: the panel takes its
// height off the client area on the corner's side, the grip lies in that
// corner and the close button at the other end, both in screen coordinates
// inside the panel's rows; a window that cannot be resized keeps only its
// one-pixel frame and both rectangles are empty.
TEST_F(SysPanelTest, PanelOnEachCorner) {
  for (TnbBarPainter* painter : {Standard, XP}) {
    const bool themed = painter == XP;
    for (const TnbCorner corner : {coTopLeft, coTopRight, coBottomLeft, coBottomRight}) {
      SCOPED_TRACE(std::string(themed ? "themed, " : "base, ") + CornerName(corner));
      TPanelWindow* w = Open(painter, corner, true, TRect{200, 150, 340, 270});
      const TRect window = ScreenRect(w->Handle), client = ClientOnScreen(w->Handle);
      const Integer panel = painter->SysPanelSize();
      const bool top = corner == coTopLeft || corner == coTopRight;
      const bool left = corner == coTopLeft || corner == coBottomLeft;
      EXPECT_EQ(client.Left, window.Left + 1);
      EXPECT_EQ(client.Right, window.Right - 1);
      EXPECT_EQ(client.Top, window.Top + 1 + (top ? panel : 0));
      EXPECT_EQ(client.Bottom, window.Bottom - 1 - (top ? 0 : panel));
      const TRect rows = top ? TRect{window.Left + 1, window.Top + 1, window.Right - 1, client.Top}
                             : TRect{window.Left + 1, client.Bottom, window.Right - 1, window.Bottom - 1};
      ASSERT_FALSE(Empty(w->Grip));
      ASSERT_FALSE(Empty(w->Close));
      // The themed grip's rectangle is the grip inflated by 2, cut to the
      // panel's rows only.
      const TRect gripRows = themed ? TRect{rows.Left - 2, rows.Top, rows.Right + 2, rows.Bottom} : rows;
      EXPECT_TRUE(Inside(w->Grip, gripRows));
      EXPECT_TRUE(Inside(w->Close, rows));
      const Integer middle = (window.Left + window.Right) / 2;
      EXPECT_EQ(w->Grip.Right <= middle, left) << "the grip in the corner";
      EXPECT_EQ(w->Close.Left >= middle, left) << "the close button at the other end";
      if (left)
        EXPECT_LE(w->Grip.Left, rows.Left + 2);
      else
        EXPECT_GE(w->Grip.Right, rows.Right - 2);
      if (!themed) {
        // The classic grip is a scroll bar's size, flush in the corner.
        EXPECT_EQ(w->Grip.Width(), win::GetSystemMetrics(win::SM_CXVSCROLL));
        EXPECT_EQ(top ? w->Grip.Top : w->Grip.Bottom, top ? rows.Top : rows.Bottom);
        EXPECT_EQ(w->Close.Width(), nbDropDownCloseButtonSize(win::GetSystemMetrics(win::SM_CXSIZE), panel));
      } else {
        EXPECT_EQ(w->Close.Width(), XP->BarCloseButtonSize().cx);
      }
      // The hit test reads the rectangles.
      const win::POINT inGrip{(w->Grip.Left + w->Grip.Right) / 2, (w->Grip.Top + w->Grip.Bottom) / 2};
      const win::LRESULT code = win::SendMessageW(w->Handle, win::WM_NCHITTEST, 0, win::MAKELPARAM(inGrip.x, inGrip.y));
      EXPECT_EQ(code, top ? (left ? win::HTTOPLEFT : win::HTTOPRIGHT) : (left ? win::HTBOTTOMLEFT : win::HTBOTTOMRIGHT));
      win::DestroyWindow(w->Handle);
    }
    TPanelWindow* fixed = Open(painter, coBottomRight, false, TRect{200, 150, 340, 270});
    EXPECT_TRUE(Empty(fixed->Grip));
    EXPECT_TRUE(Empty(fixed->Close));
    const TRect window = ScreenRect(fixed->Handle), client = ClientOnScreen(fixed->Handle);
    EXPECT_EQ(client, (TRect{window.Left + 1, window.Top + 1, window.Right - 1, window.Bottom - 1}));
    Display.Compose();
    const win::COLORREF frame = win::GetSysColor(themed ? win::COLOR_BTNSHADOW : win::COLOR_WINDOWFRAME);
    EXPECT_EQ(Display.Pixel(window.Left, window.Top + 50), frame);
    EXPECT_EQ(Display.Pixel(window.Right - 1, window.Bottom - 1), frame);
    EXPECT_EQ(Display.Pixel(window.Left + 1, window.Bottom - 2), win::GetSysColor(win::COLOR_WINDOW))
        << "no panel: the client area reaches the frame";
    win::DestroyWindow(fixed->Handle);
  }
}

// A list resized from its grip by the mouse: the grip's corner follows the
// pointer, the opposite corner stays.
TEST_F(SysPanelTest, ResizedByItsGripWithTheMouse) {
  struct Case {
    TnbCorner Corner;
    Integer Dx, Dy;
  };
  for (TnbBarPainter* painter : {Standard, XP})
    for (const Case& k : {Case{coBottomRight, 40, 30}, Case{coTopLeft, -40, -30}, Case{coTopRight, 25, -20},
                          Case{coBottomLeft, -25, 20}}) {
      SCOPED_TRACE(std::string(painter == XP ? "themed, " : "base, ") + CornerName(k.Corner));
      TPanelWindow* w = Open(painter, k.Corner, true, TRect{300, 300, 440, 420});
      const TRect before = ScreenRect(w->Handle);
      const Integer x = (w->Grip.Left + w->Grip.Right) / 2, y = (w->Grip.Top + w->Grip.Bottom) / 2;
      Display.MouseMove(x, y);
      Pump();
      Display.MouseDown(x, y);
      Display.MouseMove(x + k.Dx, y + k.Dy);
      Display.MouseUp(x + k.Dx, y + k.Dy);
      Pump();
      TRect expected = before;
      (k.Corner == coTopLeft || k.Corner == coBottomLeft ? expected.Left : expected.Right) += k.Dx;
      (k.Corner == coTopLeft || k.Corner == coTopRight ? expected.Top : expected.Bottom) += k.Dy;
      EXPECT_EQ(ScreenRect(w->Handle), expected);
      // The panel followed: the grip is again in the new corner.
      const bool left = k.Corner == coTopLeft || k.Corner == coBottomLeft;
      EXPECT_EQ(left ? w->Grip.Left <= expected.Left + 3 : w->Grip.Right >= expected.Right - 3, true);
      win::DestroyWindow(w->Handle);
    }
}

// Pictures: a drop-down on each corner in the base and the themed look,
// enlarged twice (frame, panel line, mirrored grip, close button).
TEST_F(SysPanelTest, PicturesOfTheFourCorners) {
  struct Look {
    const char* Name;
    TnbBarPainter* Painter;
  };
  for (const Look& look : {Look{"syspanel-standard", Standard}, Look{"syspanel-xp", XP}}) {
    SCOPED_TRACE(look.Name);
    const TnbCorner corners[] = {coTopLeft, coTopRight, coBottomLeft, coBottomRight};
    for (Integer i = 0; i < 4; ++i) {
      const Integer x = 10 + (i % 2) * 100, y = 10 + (i / 2) * 90;
      Open(look.Painter, corners[i], true, TRect{x, y, x + 90, y + 80});
    }
    Display.Compose();
    const int w = 200, h = 180, scale = 2;
    std::vector<uint32_t> big(size_t(w * scale) * size_t(h * scale));
    for (int py = 0; py < h * scale; ++py)
      for (int px = 0; px < w * scale; ++px)
        big[size_t(py) * size_t(w * scale) + size_t(px)] =
            Display.Pixels()[size_t(py / scale) * size_t(Display.Width()) + size_t(px / scale)];
    testing_support::ExpectMatchesReference(big.data(), w * scale, h * scale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + look.Name + ".png",
                                            look.Name);
    for (TPanelWindow* p : Windows) win::DestroyWindow(p->Handle);
  }
}
