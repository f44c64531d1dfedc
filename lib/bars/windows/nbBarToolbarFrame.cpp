// The toolbar window's frame: the size of its non-client area (borders, a
// floating window's caption, the status-bar border and size grip), the hit
// testing that makes every empty place of the bar a handle for the bars' own
// drag (the window system never gets HTCAPTION), the drawing of the frame and
// of the client area in a fixed order, and the hatched look of a bar while
// another bar manager of the process customizes.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

Boolean PointIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

Boolean IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

TRect Moved(const TRect& R, Integer DX, Integer DY) { return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY}; }

// The window layer answers HTBORDER for a non-client place of a window
// without a system frame, where the platform answers HTNOWHERE: both mean
// "no part the window system knows".
Boolean IsNowhere(Integer AHit) { return AHit == Integer(win::HTNOWHERE) || AHit == Integer(win::HTBORDER); }

}  // namespace

// --- Geometry ----------------------------------------------------------------------------

TPoint TnbBarControl::ClientOriginInWindow() { return HandleAllocated() ? FClientOrigin : TPoint{}; }

void TnbBarControl::GetCaptionRect(TRect& ARect) {
  TnbBarPainter* painter = GetPainter();
  ARect = painter ? painter->BarFloatingCaptionRect(TRect{0, 0, Width(), Height()}) : TRect{};
}

TRect TnbBarControl::GetCaptionRectInClient() {
  TRect r{};
  GetCaptionRect(r);
  const TPoint origin = ClientOriginInWindow();
  return Moved(r, -origin.X, -origin.Y);
}

void TnbBarControl::GetMarkRect(TRect& ARect) {
  TnbBarPainter* painter = GetPainter();
  ARect = painter && IsMarkVisible() ? painter->BarMarkRect(this) : TRect{};
}

TRect TnbBarControl::GetCloseButtonRect() {
  TnbBarPainter* painter = GetPainter();
  if (!painter || !HasCloseButton()) return TRect{};
  const TRect caption = GetCaptionRectInClient();
  const TSize size = painter->BarCloseButtonSize();
  return TRect{std::max(caption.Left, caption.Right - size.cx), caption.Top, caption.Right, caption.Bottom};
}

TRect TnbBarControl::GetSizeGripRect() {
  TnbBarPainter* painter = GetPainter();
  if (!painter || !FHasSizeGrip) return TRect{};
  // The grip lies in the right margin, in the bottom-right corner of the
  // window less the status-bar border offsets.
  const TPoint origin = ClientOriginInWindow();
  const TRect offsets = painter->StatusBarBorderOffsets();
  const TSize grip = painter->StatusBarGripSize(BarManager());
  const Integer right = Width() - offsets.Right - origin.X;
  const Integer bottom = Height() - offsets.Bottom - origin.Y;
  return TRect{right - grip.cx, bottom - grip.cy, right, bottom};
}

Boolean TnbBarControl::IsOnCaptionButton(const TPoint& P) { return PointIn(GetCloseButtonRect(), P); }

Boolean TnbBarControl::IsCaptionActive() {
  if (!HandleAllocated()) return false;
  const win::HWND active = win::GetActiveWindow();
  return active && (active == Handle() || active == win::GetAncestor(Handle(), win::GA_ROOTOWNER) ||
                    win::GetWindow(Handle(), win::GW_OWNER) == active);
}

win::HBRUSH TnbBarControl::GetToolbarBrush() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->BarToolbarBrushEx(this) : win::GetSysColorBrush(win::COLOR_BTNFACE);
}

Boolean TnbBarControl::IsOtherManagerCustomizing() {
  TnbBarManager* own = BarManager();
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (TnbBarManager* m = nbBarManagers(i); m && m != own && m->IsCustomizing() && !m->Designing()) return true;
  return false;
}

// --- Non-client size and hit testing -----------------------------------------------------

void TnbBarControl::CalcNonClientSize(TRect& AClientRect) {
  if (FBar) FHasSizeGrip = FBar->IsSizeGripShown();
  const TRect window = AClientRect;
  TnbBarPainter* painter = GetPainter();
  if (painter && FBar) {
    const TRect offsets = painter->GetToolbarContentOffsets(FBar, FDockingStyle, FHasSizeGrip);
    AClientRect.Left += offsets.Left;
    AClientRect.Top += offsets.Top;
    AClientRect.Right -= offsets.Right;
    AClientRect.Bottom -= offsets.Bottom;
  }
  // A window smaller than its frame keeps its client area inside it.
  AClientRect.Left = std::min(AClientRect.Left, window.Right);
  AClientRect.Top = std::min(AClientRect.Top, window.Bottom);
  AClientRect.Right = std::max(AClientRect.Right, AClientRect.Left);
  AClientRect.Bottom = std::max(AClientRect.Bottom, AClientRect.Top);
  // Kept for the painting, which asks it often.
  FClientOrigin = TPoint{AClientRect.Left - window.Left, AClientRect.Top - window.Top};
}

Integer TnbBarControl::NonClientHitTest(Integer ADefault, const TPoint& AScreenPoint) {
  if (GetBehaviorOptions().Contains(bboUnmoved)) {
    FHitTest = ADefault;
    return ADefault;
  }
  FHitTest = 0;
  if (!HandleAllocated()) return ADefault;
  const TPoint p = ScreenToClient(AScreenPoint);
  TnbBarManager* manager = BarManager();
  const Boolean customizing = manager && manager->IsCustomizing();
  const Integer client = Integer(win::HTCLIENT);
  auto emptyPlace = [&]() {
    // An item control that takes the mouse keeps its press (while
    // customizing every item does).
    TnbBarItemControl* control = ItemAtPos(p);
    return !control || (!customizing && !control->AcceptsMouseClick());
  };
  if (IsFloating()) {
    if (ADefault == client) {
      if (emptyPlace() && !IsOnCaptionButton(p)) FHitTest = Integer(win::HTCAPTION);
      return client;
    }
    if (IsNowhere(ADefault)) {
      TnbBarPainter* painter = GetPainter();
      win::RECT w{};
      win::GetWindowRect(Handle(), &w);
      const Integer bx = painter ? painter->BorderSizeX() : 0;
      const Integer by = painter ? painter->BorderSizeY() : 0;
      const TPoint s = AScreenPoint;
      // Top, right, bottom, left: the first strip that holds the point
      // wins, so the corners go to the top and right strips.
      Integer border = 0;
      if (s.Y < w.top + by)
        border = Integer(win::HTTOP);
      else if (s.X >= w.right - bx)
        border = Integer(win::HTRIGHT);
      else if (s.Y >= w.bottom - by)
        border = Integer(win::HTBOTTOM);
      else if (s.X < w.left + bx)
        border = Integer(win::HTLEFT);
      if (border != 0) {
        FHitTest = border;
        return border;
      }
      TRect mark{};
      GetMarkRect(mark);
      if (!customizing && IsMarkVisible() && PointIn(mark, p)) {
        FHitTest = client;
        return client;
      }
      if (PointIn(GetCloseButtonRect(), p)) {
        if (painter && painter->BarUseSystemClose()) {
          FHitTest = client;
          return Integer(win::HTCLOSE);
        }
        FHitTest = Integer(win::HTCLOSE);
        return client;
      }
      FHitTest = Integer(win::HTCAPTION);
      return client;
    }
    FHitTest = ADefault;
    return ADefault;
  }
  // Docked.
  if (IsNowhere(ADefault) || (ADefault == client && emptyPlace())) {
    const Boolean along = IsDockedHorizontally() ? p.X >= 0 : p.Y >= 0;
    TRect mark{};
    GetMarkRect(mark);
    if (along && (IsOnCaptionButton(p) || (IsMarkVisible() && PointIn(mark, p)))) return ADefault;
    if (FHasSizeGrip && PointIn(GetSizeGripRect(), p)) {
      FHitTest = Integer(win::HTBOTTOMRIGHT);
      return FHitTest;
    }
    FHitTest = Integer(win::HTCAPTION);
    return client;
  }
  FHitTest = ADefault;
  return client;
}

// --- Non-client drawing ------------------------------------------------------------------

void TnbBarControl::DrawNonClient(win::HDC DC) {
  if (!DC || !HandleAllocated()) return;
  if (!IsOtherManagerCustomizing()) {
    // The grip's fingers take themselves out of the clip region: the
    // caller's DC gets its state back.
    const Integer saved = win::SaveDC(DC);
    DrawNonClientArea(DC);
    win::RestoreDC(DC, saved);
    return;
  }
  // Drawn off-screen, hatched and copied: the frame looks disabled while
  // another manager customizes.
  const Integer w = Width(), h = Height();
  if (w <= 0 || h <= 0) return;
  const win::HDC memDC = win::CreateCompatibleDC(DC);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(DC, w, h);
  const win::HGDIOBJ previous = win::SelectObject(memDC, bitmap);
  Finally release([&] {
    win::SelectObject(memDC, previous);
    win::DeleteObject(bitmap);
    win::DeleteDC(memDC);
  });
  DrawNonClientArea(memDC);
  nbHatchDisabledArea(memDC, TRect{0, 0, w, h});
  const TPoint origin = ClientOriginInWindow();
  const Integer saved = win::SaveDC(DC);
  win::ExcludeClipRect(DC, origin.X, origin.Y, origin.X + ClientWidth(), origin.Y + ClientHeight());
  win::BitBlt(DC, 0, 0, w, h, memDC, 0, 0, win::SRCCOPY);
  win::RestoreDC(DC, saved);
}

void TnbBarControl::DrawNonClientArea(win::HDC DC) {
  TnbBarPainter* painter = GetPainter();
  if (!painter || !FBar) return;
  const TRect r{0, 0, Width(), Height()};
  const TPoint origin = ClientOriginInWindow();
  TRect c{origin.X, origin.Y, origin.X + ClientWidth(), origin.Y + ClientHeight()};
  const win::HBRUSH brush = GetToolbarBrush();
  if (IsFloating() || FBar->BorderStyle() != bbsNone) {
    TRect outer = r;
    if (IsFloating()) {
      painter->BarDrawFloatingBarBorder(this, DC, r, c, brush);
      outer = c;
      if (HasCaption()) {
        outer.Left -= painter->BarHorSize();
        outer.Right += painter->BarHorSize();
        outer.Top -= painter->BarTopSize();
        outer.Bottom += painter->BarBottomSize();
      }
    } else {
      TRect sizes{};
      painter->BarBorderPaintSizes(this, sizes);
      outer = TRect{r.Left + sizes.Left, r.Top + sizes.Top, r.Right - sizes.Right, r.Bottom - sizes.Bottom};
    }
    // The ring between the outer rectangle and the client area gets the bar
    // background: above, below, left and right of the client area.
    const TRect ring[] = {{outer.Left, outer.Top, outer.Right, std::min(c.Top, outer.Bottom)},
                          {outer.Left, std::max(c.Bottom, outer.Top), outer.Right, outer.Bottom},
                          {outer.Left, std::max(c.Top, outer.Top), std::min(c.Left, outer.Right),
                           std::min(c.Bottom, outer.Bottom)},
                          {std::max(c.Right, outer.Left), std::max(c.Top, outer.Top), outer.Right,
                           std::min(c.Bottom, outer.Bottom)}};
    for (const TRect& part : ring)
      if (!IsEmpty(part)) DrawBackground(DC, part, brush, clNone, false);
    if (!IsFloating())
      painter->BarDrawDockedBarBorder(this, DC, r, brush);
    else if (HasCaption()) {
      TRect caption{};
      GetCaptionRect(caption);
      painter->BarDrawFloatingBarCaption(this, DC, caption, caption, brush);
    }
  } else if (FBar->IsStatusBarLike()) {
    painter->BarDrawStatusBarBorder(this, DC, r, brush);
    if (FHasSizeGrip) painter->BarDrawStatusBarGrip(this, DC, r, brush);
  }
}

// --- Client drawing ----------------------------------------------------------------------

void TnbBarControl::DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor,
                                   Boolean AToClient) {
  TnbBarPainter* painter = GetPainter();
  // A window without a bar has nothing of the bar's to show: the plain fill.
  if (!painter || !FBar) {
    inherited::DrawBackground(DC, ARect, ABrush, AColor, AToClient);
    return;
  }
  TRect source = ARect;
  if (AToClient) {
    const TPoint origin = ClientOriginInWindow();
    source = Moved(ARect, origin.X, origin.Y);
  }
  painter->BarDrawBackground(this, DC, ARect, source, ABrush, AColor);
}

void TnbBarControl::Paint() {
  TvlCanvas* canvas = GetCanvas();
  if (!canvas || !FBar) return;
  canvas->SaveClipRegion();
  {
    Finally restore([&] { canvas->RestoreClipRegion(); });
    DrawBar();
  }
  if (IsOtherManagerCustomizing()) nbHatchDisabledArea(canvas->Handle(), ClientRect());
}

void TnbBarControl::DrawBar() {
  TnbBarPainter* painter = GetPainter();
  TvlCanvas* canvas = GetCanvas();
  if (!painter || !canvas) return;
  // The items that want to know tell their controls not shown now (behind
  // the mark, or not recently used) that they are hidden.
  TnbBarManager* manager = BarManager();
  if (FItemLinks && !(manager && manager->Designing()))
    for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i) {
      TnbBarItemLink* link = FItemLinks->CanVisibleItems(i);
      TnbBarItem* item = link->Item();
      if (item && item->NeedsHideControl() && link->VisibleIndex() == -1) item->HideControl(link->Control());
    }
  canvas->SaveClipRegion();
  Finally restore([&] { canvas->RestoreClipRegion(); });
  const Boolean custom = painter->BarHasCustomBackground();
  if (custom) DrawBarBackground();
  DrawItems();
  if (!nbIsBarControlAlive(this)) return;
  for (const TSeparator& separator : FSeparators) {
    DrawSeparator(separator.Bounds, separator.Horizontal);
    canvas->ExcludeClipRect(separator.Bounds);
  }
  if (!IsFloating() && IsMarkVisible()) {
    DrawMarks();
    TRect mark{};
    GetMarkRect(mark);
    canvas->ExcludeClipRect(mark);
  }
  if (!custom) DrawBarBackground();
}

void TnbBarControl::DrawBarBackground() {
  if (TnbBarPainter* painter = GetPainter()) painter->BarFillClientArea(this, GetCanvas());
}

void TnbBarControl::DrawItems() {
  TvlCanvas* canvas = GetCanvas();
  if (!FItemLinks || !canvas) return;
  const TnbBarPaintType paintType = GetPaintType();
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TnbBarItemControl* control = FItemLinks->VisibleItems(i)->Control();
    if (!control) continue;
    const TRect bounds = control->ItemBounds();
    if (IsEmpty(bounds)) continue;
    canvas->SaveClipRegion();
    {
      Finally restore([&] { canvas->RestoreClipRegion(); });
      canvas->IntersectClipRect(bounds);
      // An item without a brush of its own is drawn on the bar's.
      FBkBrush = GetToolbarBrush();
      control->Paint(canvas, bounds, paintType);
    }
    canvas->ExcludeClipRect(bounds);
  }
}

void TnbBarControl::DrawMarks() {
  TnbBarPainter* painter = GetPainter();
  if (!painter) return;
  TRect mark{};
  GetMarkRect(mark);
  if (!IsEmpty(mark)) painter->BarDrawMarks(this, GetCanvas(), mark, GetToolbarBrush());
}

void TnbBarControl::DrawSeparator(const TRect& ARect, Boolean AHorizontal) {
  if (TnbBarPainter* painter = GetPainter())
    painter->BarDrawBeginGroup(this, GetCanvas()->Handle(), ARect, GetToolbarBrush(), AHorizontal);
}
