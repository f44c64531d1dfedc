// The base bar painter's drawing of a drop-down menu's frame and furniture:
// the border and client border, the detach caption, the begin-group bands,
// the scroll buttons (each step leaves what it drew out of the clip region)
// and the expand mark's chevrons.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace {

// Insets every side by N without checking for a turned-over result; callers test for emptiness
// themselves.
TRect MenuShrunk(const TRect& R, Integer N) { return TRect{R.Left + N, R.Top + N, R.Right - N, R.Bottom - N}; }

void MenuFrameWith(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  // Nothing is drawn for an empty or turned-over rectangle.
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  const win::RECT r{R.Left, R.Top, R.Right, R.Bottom};
  win::FrameRect(DC, &r, ABrush);
}

void MenuEdge(win::HDC DC, const TRect& R, Cardinal AEdge, Cardinal AFlags) {
  win::RECT r{R.Left, R.Top, R.Right, R.Bottom};
  win::DrawEdge(DC, &r, AEdge, AFlags);
}

// True only when the button face colour's low 24 bits are pure white.
Boolean MenuBtnFaceWhite() { return (nb_painters::SysColor(win::COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF; }

}  // namespace

// --- Border, client border, detach caption -------------------------------------------------------

void TnbBarPainter::SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  // The light side is the button face; the dark side a raised outer edge.
  const win::HBRUSH face = nb_painters::SysBrush(win::COLOR_BTNFACE);
  // The left strip stops one pixel above the bottom, and the top strip spans only between the two
  // side columns.
  const win::RECT left{R.Left, R.Top, R.Left + 1, R.Bottom - 1};
  const win::RECT top{R.Left + 1, R.Top, R.Right - 1, R.Top + 1};
  win::FillRect(DC, &left, face);
  win::FillRect(DC, &top, face);
  MenuEdge(DC, R, win::BDR_RAISEDOUTER, win::BF_RIGHT | win::BF_BOTTOM);
  if (!ABarSubMenuControl || !ABarSubMenuControl->IsDetachable()) return;
  // Detachable menus get a raised inner edge one pixel in, on every side but the bottom. Another
  // pixel in, a face-coloured frame as tall as the detach caption height less 1 is drawn, then the
  // caption itself at the control's own caption rectangle.
  R = MenuShrunk(R, 1);
  MenuEdge(DC, R, win::BDR_RAISEDINNER, win::BF_LEFT | win::BF_TOP | win::BF_RIGHT);
  R = MenuShrunk(R, 1);
  R.Bottom = R.Top + ABarSubMenuControl->DetachCaptionHeight() - 1;
  MenuFrameWith(DC, R, face);
  SubMenuControlDrawDetachCaption(ABarSubMenuControl, DC, ABarSubMenuControl->GetDetachCaptionRect());
}

void TnbBarPainter::SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                   const TRect& R, win::HBRUSH ABrush) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  TRect r = R;
  // For detachable menus, the client border starts two pixels higher.
  if (ABarSubMenuControl && ABarSubMenuControl->IsDetachable()) r.Top -= 2;
  MenuEdge(DC, r, win::BDR_RAISEDINNER, win::BF_RECT);
  // The frame one pixel inside the edge uses ABrush, or the button face when ABrush is null.
  MenuFrameWith(DC, MenuShrunk(r, 1), ABrush ? ABrush : nb_painters::SysBrush(win::COLOR_BTNFACE));
}

void TnbBarPainter::SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  // The caption fills with the active caption colour while selected, and the inactive one
  // otherwise.
  const Boolean selected = ABarSubMenuControl && ABarSubMenuControl->DetachCaptionSelected();
  const win::RECT r{R.Left, R.Top, R.Right, R.Bottom};
  win::FillRect(DC, &r, nb_painters::SysBrush(selected ? win::COLOR_ACTIVECAPTION : win::COLOR_INACTIVECAPTION));
}

// --- Begin groups --------------------------------------------------------------------------------

TRect TnbBarPainter::SubMenuControlBeginGroupRect(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                                  const TRect& AItemRect) {
  // Without a menu or control the result is an empty rectangle. Otherwise it is a band
  // GetBeginGroupSize tall that ends at the item's top, one pixel higher where a non-recent item
  // starts a group change. For example, a top of 40 and a size of 9 give 31 to 40, or 30 to 39 at
  // a group change.
  if (!ABarSubMenuControl || !AControl) return TRect{};
  TRect r = AItemRect;
  if (AControl->ChangeRecentGroup() && AControl->NonRecent()) --r.Top;
  r.Bottom = r.Top;
  r.Top = r.Bottom - ABarSubMenuControl->GetBeginGroupSize();
  return r;
}

void TnbBarPainter::SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                                 TvlCanvas* ACanvas, const TRect& ABeginGroupRect) {
  if (!ABarSubMenuControl || !AControl || !ACanvas || nb_painters::IsEmptyRect(ABeginGroupRect)) return;
  // Inside the non-recent part the band takes the light background and
  // reaches over the items' frame.
  const Integer n = AControl->NonRecent() && !AControl->ChangeRecentGroup() ? 1 : 0;
  // The toolbar-items brush is used only for an item that is non-recent and changes the recent
  // group; every other band uses the menu background.
  const win::HBRUSH brush = AControl->ChangeRecentGroup() && AControl->NonRecent()
                                ? ABarSubMenuControl->GetToolbarItemsBrush()
                                : ABarSubMenuControl->BkBrush();
  TRect r = ABeginGroupRect;
  if (ABarSubMenuControl->GetSideBarSize() == 0) r.Left -= n;
  r.Right += 2 * n;
  ABarSubMenuControl->DrawBackground(ACanvas->Handle(), r, brush, clNone, true);
  const Integer indent = SubMenuBeginGroupIndent();
  // The separator sits 4 pixels inside the band at the top and bottom and is indented at both
  // sides.
  r = TRect{r.Left + indent, r.Top + 4, r.Right - indent, r.Bottom - 4};
  SubMenuControlDrawSeparator(ACanvas, r);
}

// --- Scroll buttons ------------------------------------------------------------------------------

void TnbBarPainter::DrawScrollArrow(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas, const TRect& R,
                                    TColor AColor, TvlArrowDirection ADirection) {
  if (!ABarSubMenuControl || !ACanvas || nb_painters::IsEmptyRect(R)) return;
  TvlArrowPoints p;
  // Filling the arrow's bounding rectangle through a clip set to the triangle paints only the
  // triangle. The saved region comes back even if the fill throws.
  CalculateArrowPoints(R, GetScrollArrowSize(ABarSubMenuControl->TextSize()), ADirection, p);
  ACanvas->SaveClipRegion();
  {
    Finally restore([&] { ACanvas->RestoreClipRegion(); });
    SetArrowRegion(ACanvas, ADirection, p, roIntersect);
    FillArrowRect(ACanvas, GetArrowRectByPoints(p, ADirection), AColor);
  }
  // The triangle stays out of the later fills.
  SetArrowRegion(ACanvas, ADirection, p, roSubtract);
}

void TnbBarPainter::SubMenuControlPaintScrollButton(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                    TvlArrowDirection ADirection) {
  if (!ABarSubMenuControl || !ACanvas) return;
  const TRect r = SubMenuControlScrollButtonRect(ABarSubMenuControl, ADirection);
  // The arrow is drawn first and left out of the clip, then the button and the recent line. The
  // final background fill of the button rectangle then covers only what is still clipped in.
  DrawScrollArrow(ABarSubMenuControl, ACanvas, r, nb_painters::SysColor(win::COLOR_BTNTEXT), ADirection);
  SubMenuControlDrawScrollButton(ABarSubMenuControl, ACanvas, ADirection);
  SubMenuControlDrawScrollRecentLine(ABarSubMenuControl, ACanvas, ADirection);
  SubMenuControlFillScrollButton(ABarSubMenuControl, ACanvas, ADirection);
}

void TnbBarPainter::SubMenuControlDrawScrollRecentLine(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                       TvlArrowDirection ADirection) {
  // Only the down button draws the line, and only when the last visible control changes the recent
  // group.
  if (!ABarSubMenuControl || !ACanvas || ADirection != adDown) return;
  TnbBarItemControl* last = ABarSubMenuControl->GetLastVisibleControl();
  if (!last || !last->ChangeRecentGroup()) return;
  const TRect item = last->ItemBounds();
  // The line is one pixel tall along the item's top and one pixel wider on each side. It uses the
  // shadow colour for a non-recent item and the highlight colour otherwise, and is then excluded
  // from the clip.
  const TRect line{item.Left - 1, item.Top, item.Right + 1, item.Top + 1};
  ABarSubMenuControl->DrawBackground(ACanvas->Handle(), line,
                                     nb_painters::SysBrush(last->NonRecent() ? win::COLOR_BTNSHADOW
                                                                             : win::COLOR_BTNHIGHLIGHT),
                                     clNone, true);
  ACanvas->ExcludeClipRect(line);
}

void TnbBarPainter::SubMenuControlFillScrollButton(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                   TvlArrowDirection ADirection) {
  if (!ABarSubMenuControl || !ACanvas) return;
  const TRect r = SubMenuControlScrollButtonRect(ABarSubMenuControl, ADirection);
  if (nb_painters::IsEmptyRect(r)) return;
  // The background fill is excluded at once, so later painting of the menu leaves the button as it
  // is.
  ABarSubMenuControl->DrawBackground(ACanvas->Handle(), r, ABarSubMenuControl->BkBrush(), clNone, true);
  ACanvas->ExcludeClipRect(r);
}

// --- Expand mark ---------------------------------------------------------------------------------

void TnbBarPainter::SubMenuControlDrawExpandMark(TnbBarSubMenuControl* ABarSubMenuControl, const TRect& R,
                                                 Boolean ASelected) {
  // Without a window handle there is no canvas to draw on, so nothing is drawn.
  if (!ABarSubMenuControl || nb_painters::IsEmptyRect(R) || !ABarSubMenuControl->HandleAllocated()) return;
  TvlCanvas* canvas = ABarSubMenuControl->GetCanvas();
  const win::HDC target = canvas->Handle();
  // Drawn off screen at R's size, then copied in one step.
  const Integer w = R.Width(), h = R.Height();
  const win::HDC dc = win::CreateCompatibleDC(target);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(target, w, h);
  const win::HGDIOBJ old = win::SelectObject(dc, bitmap);
  Finally release([&] {
    win::SelectObject(dc, old);
    win::DeleteObject(bitmap);
    win::DeleteDC(dc);
  });
  const TRect local{0, 0, w, h};
  const win::RECT lr{0, 0, w, h};
  // The background is the menu's brush, or the button face when there is none.
  win::FillRect(dc, &lr, ABarSubMenuControl->BkBrush() ? ABarSubMenuControl->BkBrush()
                                                      : nb_painters::SysBrush(win::COLOR_BTNFACE));
  if (ASelected) SubMenuControlDrawMarkFrame(ABarSubMenuControl, dc, local);
  SubMenuControlDrawMarkContent(ABarSubMenuControl, dc, local, ASelected);
  win::BitBlt(target, R.Left, R.Top, w, h, dc, 0, 0, win::SRCCOPY);
  canvas->ExcludeClipRect(R);
}

void TnbBarPainter::SubMenuControlDrawMarkFrame(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R) {
  if (!ABarSubMenuControl || !DC || nb_painters::IsEmptyRect(R)) return;
  MenuEdge(DC, R, win::BDR_RAISEDINNER, win::BF_RECT);
  // When the menu has a light palette, it is selected and realized before filling and deselected
  // afterwards.
  const win::HPALETTE palette = ABarSubMenuControl->LightPalette();
  const win::HPALETTE oldPalette = palette ? win::SelectPalette(DC, palette, false) : nullptr;
  if (palette) win::RealizePalette(DC);
  // The area inside the raised edge fills with the light brush, falling back to the background
  // brush and then to the button face.
  const win::HBRUSH brush = ABarSubMenuControl->LightBrush() ? ABarSubMenuControl->LightBrush()
                                                               : ABarSubMenuControl->BkBrush();
  const TRect inner = MenuShrunk(R, 1);
  if (!nb_painters::IsEmptyRect(inner)) {
    const win::RECT r{inner.Left, inner.Top, inner.Right, inner.Bottom};
    win::FillRect(DC, &r, brush ? brush : nb_painters::SysBrush(win::COLOR_BTNFACE));
  }
  if (palette) win::SelectPalette(DC, oldPalette, false);
}

void TnbBarPainter::SubMenuControlDrawMarkContent(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R,
                                                  Boolean ASelected) {
  if (!ABarSubMenuControl || !DC) return;
  const Integer markSize = ABarSubMenuControl->MarkSize();
  const Integer n = SubMenuControlMarkArrowSize(markSize);
  if (n <= 0) return;
  // The pen takes the button face colour only for a selected mark drawn with flat text while the
  // face is white; otherwise it uses the button text colour.
  const Boolean faceColoured = MenuBtnFaceWhite() && IsFlatItemText() && ASelected;
  const win::HPEN pen =
      win::CreatePen(win::PS_SOLID, 1, nb_painters::SysColor(faceColoured ? win::COLOR_BTNFACE : win::COLOR_BTNTEXT));
  const win::HGDIOBJ old = win::SelectObject(DC, pen);
  Finally release([&] {
    win::SelectObject(DC, old);
    win::DeleteObject(pen);
  });
  // Two chevrons pointing down: the first n div 2 strokes the upper one, the
  // others n rows below the first stroke.
  const Integer x = (R.Left + R.Right - n - 1) / 2;
  const Integer y0 = R.Top + (markSize - 2 * n) / 2;
  for (Integer i = 0; i < n; ++i) {
    const Integer y = y0 + i + (i >= n / 2 ? n / 2 : 0);
    win::MoveToEx(DC, x, y, nullptr);
    win::LineTo(DC, x + n / 2, y + n / 2);
    win::LineTo(DC, x + n + 1, y - 1);
  }
}
