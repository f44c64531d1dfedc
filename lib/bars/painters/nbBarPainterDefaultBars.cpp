// The base bar painter's drawing of a toolbar window's frame: where the
// content starts for each docking style, the background chain (own picture,
// status-bar fill, bar colour, the dock's or the floating background), the
// etched begin groups, a floating bar's caption with its mark and close
// button, the mark at the end of a docked bar (customize arrow, chevrons) and
// the grip and top border of a status-bar-like bar.
#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/effects/nbBarFadingHelpers.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"

namespace {

// A null pointer counts as empty, so callers can pass a bitmap that was never assigned without
// checking it first.
Boolean BarsIsEmptyBitmap(TBitmap* ABitmap) { return !ABitmap || ABitmap->Empty(); }

// Returns the manager's bar background bitmap. The result is null when there is no control, no
// manager or no backgrounds object.
TBitmap* BarsManagerBarBitmap(TCustomnbBarControl* ABarControl) {
  TnbBarManager* manager = ABarControl ? ABarControl->BarManager() : nullptr;
  return manager && manager->Backgrounds() ? manager->Backgrounds()->Bar() : nullptr;
}

// A filled triangle (pen and brush in one colour, so its edges count).
void BarsFillTriangle(win::HDC DC, const TPoint& A, const TPoint& B, const TPoint& C, TColor AColor) {
  const TPoint points[3] = {A, B, C};
  nbDrawColoredPolygon(DC, points, 2, AColor, AColor);
}

// A polyline in a one-pixel pen; its last point is not drawn.
void BarsStroke(win::HDC DC, std::initializer_list<TPoint> APoints, TColor AColor) {
  // The new pen is selected into the DC, and whatever was selected before is kept so that
  // nbRestoreGdiObject can put it back once the strokes are drawn.
  const win::HGDIOBJ previous = win::SelectObject(DC, win::CreatePen(win::PS_SOLID, 1, ColorToRGB(AColor)));
  Boolean first = true;
  // The first point only moves the current position. Each later point draws a LineTo from the one
  // before it. An empty list selects and restores the pen without drawing anything.
  for (const TPoint& p : APoints) {
    if (first)
      win::MoveToEx(DC, p.X, p.Y, nullptr);
    else
      win::LineTo(DC, p.X, p.Y);
    first = false;
  }
  nbRestoreGdiObject(DC, previous);
}

// The whole window in its own coordinates: the origin is 0,0 and the size is the control's full
// size, frame included.
TRect BarsWindowRectOf(TnbBarControl* ABarControl) { return TRect{0, 0, ABarControl->Width(), ABarControl->Height()}; }

// A rectangle in client coordinates moved into window coordinates.
TRect BarsClientToWindow(TnbBarControl* ABarControl, const TRect& R) {
  // Shifts both corners by the client origin. For example, an origin of (3,20) moves the client
  // rect (0,0,10,10) to (3,20,13,30).
  const TPoint o = ABarControl->ClientOriginInWindow();
  return TRect{R.Left + o.X, R.Top + o.Y, R.Right + o.X, R.Bottom + o.Y};
}

}  // namespace

// --- Content offsets ----------------------------------------------------------------------

TRect TnbBarPainter::GetToolbarContentOffsets(TnbBar* ABar, TnbBarDockingStyle ADockingStyle, Boolean AHasSizeGrip) {
  // The result holds insets for each side, not coordinates. With no bar, all four are zero. A
  // docked bar that has neither a single border nor a status-bar-like style also gets all zeros.
  TRect r{};
  if (!ABar) return r;
  // A floating bar always gets the border sizes. The caption and side sizes are added only when
  // there is no control yet or the control shows a caption. For example, a border of 3 and a
  // BarHorSize of 2 give Left = 5.
  if (ADockingStyle == dsNone) {
    r = TRect{BorderSizeX(), BorderSizeY(), BorderSizeX(), BorderSizeY()};
    TnbBarControl* control = ABar->Control();
    if (!control || control->HasCaption()) {
      r.Left += BarHorSize();
      r.Right += BarHorSize();
      r.Top += BarCaptionAreaSize() + BarTopSize();
      r.Bottom += BarBottomSize();
    }
  } else if (ABar->BorderStyle() == bbsSingle) {
    BarBorderSizes(ABar, ADockingStyle, r);
    const Integer fingers = BarFingersSize(ABar);
    if (ADockingStyle == dsTop || ADockingStyle == dsBottom)
      r.Left += fingers;
    else
      r.Top += fingers;
  } else if (ABar->IsStatusBarLike()) {
    r.Top += StatusBarTopBorderSize();
    const TRect offsets = StatusBarBorderOffsets();
    r.Left += offsets.Left;
    r.Top += offsets.Top;
    r.Right += offsets.Right;
    r.Bottom += offsets.Bottom;
    if (AHasSizeGrip) r.Right += StatusBarGripSize(ABar->BarManager()).cx;
  }
  return r;
}

// --- Backgrounds ------------------------------------------------------------------------------

void TnbBarPainter::BarDrawBackground(TnbBarControl* ABarControl, win::HDC ADC, const TRect& ADestRect,
                                      const TRect& ASourceRect, win::HBRUSH ABrush, TColor AColor) {
  // The order of the tests sets the precedence. The bar's own bitmap comes first. The status-bar
  // fill is used only when the manager has no bar bitmap. After that comes an explicit bar colour,
  // and last the docked or floating default.
  if (!ABarControl || nb_painters::IsEmptyRect(ADestRect)) return;
  TnbBar* bar = ABarControl->Bar();
  if (bar && !BarsIsEmptyBitmap(bar->BackgroundBitmap()))
    nbFillRectBackground(ADC, ADestRect, ASourceRect, nullptr, clNone, bar->BackgroundBitmap());
  else if (bar && bar->IsStatusBarLike() && BarsIsEmptyBitmap(BarsManagerBarBitmap(ABarControl)))
    StatusBarFillBackground(ABarControl, ADC, ADestRect, ASourceRect, BarsWindowRectOf(ABarControl), ABrush, AColor);
  else if (bar && bar->Color() != clDefault)
    nb_painters::FillSolid(ADC, ADestRect, bar->Color());
  else if (ABarControl->DockingStyle() != dsNone)
    BarDrawDockedBackground(ABarControl, ADC, ADestRect, ASourceRect, ABrush, AColor);
  else
    BarDrawFloatingBackground(ABarControl, ADC, ADestRect, ASourceRect, ABrush, AColor);
}

void TnbBarPainter::BarDrawFloatingBackground(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ADestR,
                                              TRect ASourceR, win::HBRUSH ABrush, TColor AColor) {
  // Uses the manager's bar bitmap when it has one. Otherwise the background is filled with the
  // given brush or colour.
  if (nb_painters::IsEmptyRect(ADestR)) return;
  TBitmap* bitmap = BarsManagerBarBitmap(ABarControl);
  nbFillRectBackground(DC, ADestR, ASourceR, ABrush, AColor, BarsIsEmptyBitmap(bitmap) ? nullptr : bitmap);
}

void TnbBarPainter::BarFillClientArea(TCustomnbBarControl* ABarControl, TvlCanvas* ACanvas) {
  if (!ABarControl || !ACanvas) return;
  // Toolbar windows (TnbBarControl) get the brush chosen by BarToolbarBrushEx. Any other bar
  // control gets BarToolbarBrush.
  auto* toolbar = dynamic_cast<TnbBarControl*>(ABarControl);
  const win::HBRUSH brush = toolbar ? BarToolbarBrushEx(toolbar) : BarToolbarBrush(ABarControl);
  ABarControl->DrawBackground(ACanvas->Handle(), ABarControl->ClientRect(), brush, clNone, true);
}

// --- Begin groups ------------------------------------------------------------------------------

void TnbBarPainter::BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect,
                                      win::HBRUSH AToolbarBrush, Boolean AHorz) {
  // r refers to the by-value parameter, so trimming it does not affect the caller. For example,
  // with a horizontal group of height 10 and a side of 2, the strips 0–2 and 8–10 are painted with
  // background, and the etched top edge is drawn in 2–8.
  if (!ABarControl || nb_painters::IsEmptyRect(ABeginGroupRect)) return;
  const Integer side = BarBeginGroupSideSize();
  TRect& r = ABeginGroupRect;
  if (AHorz) {
    ABarControl->DrawBackground(DC, TRect{r.Left, r.Top, r.Right, r.Top + side}, AToolbarBrush, clNone, true);
    ABarControl->DrawBackground(DC, TRect{r.Left, r.Bottom - side, r.Right, r.Bottom}, AToolbarBrush, clNone, true);
    r.Top += side;
    r.Bottom -= side;
    // When the two side strips use up the whole rect, no edge is drawn.
    if (!nb_painters::IsEmptyRect(r)) win::DrawEdge(DC, &r, win::EDGE_ETCHED, win::BF_TOP);
  } else {
    ABarControl->DrawBackground(DC, TRect{r.Left, r.Top, r.Left + side, r.Bottom}, AToolbarBrush, clNone, true);
    ABarControl->DrawBackground(DC, TRect{r.Right - side, r.Top, r.Right, r.Bottom}, AToolbarBrush, clNone, true);
    r.Left += side;
    r.Right -= side;
    if (!nb_painters::IsEmptyRect(r)) win::DrawEdge(DC, &r, win::EDGE_ETCHED, win::BF_LEFT);
  }
}

// --- Floating caption ---------------------------------------------------------------------------

void TnbBarPainter::AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect&) {
  // The X passed in is replaced, not added to: the text starts 3 pixels past the mark's right
  // side. The rect parameter is not used here.
  if (!ABarControl) return;
  TRect mark{};
  ABarControl->GetMarkRect(mark);
  // The caption is drawn in window coordinates, the mark is kept in client
  // coordinates.
  X = BarsClientToWindow(ABarControl, mark).Right + 3;
}

void TnbBarPainter::BarDrawFloatingBarCaption(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect,
                                              win::HBRUSH AToolbarBrush) {
  if (!ABarControl) return;
  // Fills the one-pixel row just below the caption with the toolbar brush, when a brush is given.
  const TRect under{R.Left, R.Bottom, R.Right, R.Bottom + 1};
  if (AToolbarBrush && !nb_painters::IsEmptyRect(under)) win::FillRect(DC, &under, AToolbarBrush);
  const Boolean transparent = BarCaptionTransparent();
  if (transparent) BarCaptionFillBackground(ABarControl, DC, R, AToolbarBrush);
  // The close button takes BarCaptionSize pixels from the right. R shrinks by the same amount, so
  // the clipped text stops before the button.
  if (ABarControl->HasCloseButton()) {
    R.Right -= BarCaptionSize();
    BarDrawCloseButton(ABarControl, DC, TRect{R.Right, R.Top, R.Right + BarCaptionSize(), R.Bottom});
  }
  Integer x = R.Left + 2;
  const Boolean markShown = ABarControl->IsMarkVisible();
  if (markShown) AdjustFloatingCaptionTextStart(ABarControl, x, R);
  if (!nb_painters::IsEmptyRect(R)) {
    TnbBarManager* manager = ABarControl->BarManager();
    // The caption uses a small-caption font built from the bar's font. The system font is used
    // when there is no manager or the manager asks for it.
    const win::HFONT font =
        nbCreateSmallCaptionFont(ABarControl->GetBarFont(), !manager || manager->UseSystemFont());
    const win::HGDIOBJ previousFont = win::SelectObject(DC, font);
    const win::COLORREF previousText = win::SetTextColor(DC, ColorToRGB(GetBarCaptionTextColor(ABarControl)));
    const win::COLORREF previousBk =
        win::SetBkColor(DC, ColorToRGB(GetBarCaptionBackgroundColor(ABarControl, ABarControl->IsCaptionActive())));
    const int previousMode = win::SetBkMode(DC, transparent ? win::TRANSPARENT : win::OPAQUE);
    const String caption = ABarControl->GetCaption();
    win::SIZE extent{};
    win::GetTextExtentPoint32W(DC, caption.c_str(), int(caption.size()), &extent);
    const win::UINT options = win::ETO_CLIPPED | (transparent ? 0u : win::UINT(win::ETO_OPAQUE));
    // Centres the text vertically: for Top 0, Bottom 16 and a text height of 13, y = 1. When the
    // caption is not transparent, ETO_OPAQUE paints R in the background colour.
    win::ExtTextOutW(DC, x, (R.Top + R.Bottom - extent.cy) / 2, options, &R, caption.c_str(), win::UINT(caption.size()),
                     nullptr);
    // The previous DC state is restored before the font is deleted, so the font is no longer
    // selected when DeleteObject runs.
    win::SetBkMode(DC, previousMode);
    win::SetBkColor(DC, previousBk);
    win::SetTextColor(DC, previousText);
    win::SelectObject(DC, previousFont);
    win::DeleteObject(font);
  }
  // The mark is drawn after the text so that it stays on top of an opaque caption fill.
  if (markShown) {
    TRect mark{};
    ABarControl->GetMarkRect(mark);
    BarDrawMark(ABarControl, DC, BarsClientToWindow(ABarControl, mark));
  }
}

void TnbBarPainter::BarDrawCaptionElement(TnbBarControl* ABarControl, win::HDC DC, TRect R,
                                          TnbBarMarkState AState) const {
  // msNone just fills the caption's background colour for its active state. msSelected uses the
  // selected brush, and any other state uses the pressed (downed) selected brush. const_cast is
  // needed because these helpers are not const.
  if (nb_painters::IsEmptyRect(R)) return;
  auto* self = const_cast<TnbBarPainter*>(this);
  if (AState == msNone) {
    nb_painters::FillSolid(DC, R, self->GetBarCaptionBackgroundColor(ABarControl,
                                                                      ABarControl && ABarControl->IsCaptionActive()));
    return;
  }
  self->FrameSelectedRect(DC, R);
  // The one-pixel frame is kept, and only its inside is filled. A rect two pixels wide or less
  // stops after the frame.
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (nb_painters::IsEmptyRect(R)) return;
  const win::HBRUSH brush =
      AState == msSelected ? self->BarToolbarSelBrush(ABarControl) : self->BarToolbarDownedSelBrush(ABarControl);
  win::FillRect(DC, &R, brush);
}

void TnbBarPainter::DrawBarCaptionMarkSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Centres a triangle 7 pixels wide and 4 high. For Top 0 and Bottom 16, sum = 12 and y = 6, so
  // the points are (x,6), (x+6,6) and an apex at (x+3,9). A non-negative odd sum rounds up: 11
  // gives 6.
  const Integer x = (R.Left + R.Right - 7) / 2;
  const Integer sum = R.Top + R.Bottom - 4;
  const Integer y = sum >= 0 ? (sum + 1) / 2 : sum / 2;
  // Without a control, the colour is looked up for msNone.
  const TColor color = GetBarMarkSignColor(ABarControl, ABarControl ? ABarControl->MarkState() : msNone);
  BarsFillTriangle(DC, TPoint{x, y}, TPoint{x + 6, y}, TPoint{x + 3, y + 3}, color);
}

// --- Mark of a docked bar ---------------------------------------------------------------------

TRect TnbBarPainter::BarMarkItemRect(TnbBarControl* ABarControl) {
  // Left and right docks take a strip of mark size across the bottom of the client area. Top and
  // bottom docks take a strip down its right side.
  if (!ABarControl) return TRect{};
  const Integer size = ABarControl->GetMarkSize();
  const TRect client = ABarControl->ClientRect();
  switch (ABarControl->DockingStyle()) {
    case dsLeft:
    case dsRight:
      return TRect{client.Left, client.Bottom - size, client.Right, client.Bottom};
    case dsTop:
    case dsBottom:
      return TRect{client.Right - size, client.Top, client.Right, client.Bottom};
    default: {
      // A floating bar's mark is a square as tall as the caption, at the caption's right end. For
      // example, caption (2,2,100,18) gives (84,2,100,18). A close button of width 14 shifts it
      // left by 15, to (69,2,85,18). The left edge is never moved past the caption's left.
      const TRect caption = ABarControl->GetCaptionRectInClient();
      TRect r{caption.Right - (caption.Bottom - caption.Top), caption.Top, caption.Right, caption.Bottom};
      if (ABarControl->HasCloseButton()) {
        const Integer shift = BarCloseButtonSize().cx + 1;
        r.Left -= shift;
        r.Right -= shift;
      }
      r.Left = std::max(r.Left, caption.Left);
      return r;
    }
  }
}

void TnbBarPainter::BarMarkRectInvalidate(TnbBarControl* ABarControl) {
  // Without a window handle, nothing is done.
  if (!ABarControl || !ABarControl->HandleAllocated()) return;
  TRect mark{};
  ABarControl->GetMarkRect(mark);
  // A docked mark lies in the client area, so it is only invalidated (without erasing) and
  // repainted later. A floating mark lies in the non-client caption, so it is drawn at once
  // through the window DC, in window coordinates.
  if (ABarControl->DockingStyle() != dsNone) {
    win::InvalidateRect(ABarControl->Handle(), &mark, false);
    return;
  }
  const win::HDC dc = win::GetWindowDC(ABarControl->Handle());
  BarDrawMark(ABarControl, dc, BarsClientToWindow(ABarControl, mark));
  win::ReleaseDC(ABarControl->Handle(), dc);
}

void TnbBarPainter::BarDrawMarks(TnbBarControl* ABarControl, TvlCanvas* ACanvas, const TRect& AItemRect,
                                 win::HBRUSH AToolbarBrush) {
  if (!ABarControl || !ACanvas || nb_painters::IsEmptyRect(AItemRect)) return;
  // A fading mark shows the fade's frame.
  TnbBarControlMarkFadingHelper* fading = nbBarControlMarkFadingHelper(ABarControl);
  // When the fading helper has drawn the fade's frame, nothing else is painted.
  if (fading && fading->DrawImage(ACanvas->Handle(), AItemRect)) return;
  // No fading object holds an image: the background, then the signs.
  DrawBarMarkBackground(ABarControl, ACanvas->Handle(), AItemRect, AToolbarBrush);
  BarDrawMarkElements(ABarControl, ACanvas->Handle(), AItemRect);
}

void TnbBarPainter::BarDrawMarkElements(TnbBarControl* ABarControl, win::HDC DC, TRect ItemRect) {
  if (!ABarControl || nb_painters::IsEmptyRect(ItemRect)) return;
  const Boolean horizontal = !ABarControl->IsRealVertical();
  // The customize arrow appears only when quick customizing is allowed.
  if (BarAllowQuickCustomizing()) {
    const TColor color = nb_painters::SysColor(GetMarkSignColorIndex(ABarControl));
    if (horizontal) {
      const Integer x = ItemRect.Left + 3;
      // On a horizontal bar it is a downward triangle 5 pixels wide, 7 pixels above the mark's
      // bottom, or 6 when the mark is small. On a vertical bar it points left, 5 pixels in from
      // the left.
      const Integer y = ItemRect.Bottom - 7 + (IsBarRectSmall(ABarControl, ItemRect) ? 1 : 0);
      BarsFillTriangle(DC, TPoint{x, y}, TPoint{x + 4, y}, TPoint{x + 2, y + 2}, color);
    } else {
      const Integer x = ItemRect.Left + 5;
      const Integer y = ItemRect.Top + 3;
      BarsFillTriangle(DC, TPoint{x, y}, TPoint{x, y + 4}, TPoint{x - 2, y + 2}, color);
    }
  }
  // A truncated bar gets two chevrons, 2 and 6 pixels past the mark's start.
  if (ABarControl->Truncated()) {
    const Integer start = horizontal ? ItemRect.Left : ItemRect.Top;
    DrawBarChevronSign(ABarControl, DC, ItemRect, start + 2);
    DrawBarChevronSign(ABarControl, DC, ItemRect, start + 6);
  }
}

void TnbBarPainter::DrawBarChevronSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer APosition) {
  if (!ABarControl) return;
  const TColor color = nb_painters::SysColor(win::COLOR_BTNTEXT);
  const Integer p = APosition;
  // Two strokes one pixel apart make a chevron two pixels thick.
  if (!ABarControl->IsRealVertical()) {
    // The base test (a mark lower than 17 pixels) also where a look says
    // its bars are never small.
    const Integer y = TnbBarPainter::IsBarRectSmall(ABarControl, R) ? 3 : 4;
    BarsStroke(DC, {TPoint{p, y}, TPoint{p + 2, y + 2}, TPoint{p - 1, y + 5}}, color);
    BarsStroke(DC, {TPoint{p + 1, y}, TPoint{p + 3, y + 2}, TPoint{p, y + 5}}, color);
  } else {
    // On a vertical bar, x is measured from the client width, not from R.
    const Integer w = ABarControl->ClientWidth();
    BarsStroke(DC, {TPoint{w - 8, p}, TPoint{w - 6, p + 2}, TPoint{w - 3, p - 1}}, color);
    BarsStroke(DC, {TPoint{w - 8, p + 1}, TPoint{w - 6, p + 3}, TPoint{w - 3, p}}, color);
  }
}

// --- Status-bar-like bars ------------------------------------------------------------------------

void TnbBarPainter::BarDrawStatusBarGrip(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                         win::HBRUSH AToolbarBrush) {
  if (!ABarControl) return;
  // The grip sits inside the status-bar border offsets. A full-height column as wide as the grip
  // is repainted with the background, and then the grip itself is drawn in the bottom-right
  // corner, grip.cx by grip.cy.
  const TRect offsets = StatusBarBorderOffsets();
  const TRect c{R.Left + offsets.Left, R.Top + offsets.Top, R.Right - offsets.Right, R.Bottom - offsets.Bottom};
  const TSize grip = StatusBarGripSize(ABarControl->BarManager());
  const TRect column{c.Right - grip.cx, c.Top, c.Right, c.Bottom};
  if (!nb_painters::IsEmptyRect(column)) ABarControl->DrawBackground(DC, column, AToolbarBrush, clNone, false);
  DrawStatusBarSizeGrip(ABarControl, DC, TRect{c.Right - grip.cx, c.Bottom - grip.cy, c.Right, c.Bottom},
                        AToolbarBrush);
}

void TnbBarPainter::DrawStatusBarSizeGrip(TnbBarControl*, win::HDC DC, const TRect& R, win::HBRUSH) {
  if (nb_painters::IsEmptyRect(R)) return;
  // The themed gripper is drawn only when the painter uses native backgrounds and a status theme
  // is available. Otherwise the classic size grip is drawn. The control and brush arguments are
  // not used.
  if (IsNativeBackground() && nbIsThemeAvailable(totStatus)) {
    // The themed status-bar grip.
    const TRect r = R;
    ::DrawThemeBackground(nbGetThemeHandle(totStatus), DC, win::SP_GRIPPER, 0, &r, nullptr);
  } else
    nbDrawClassicSizeGrip(DC, R);
}
