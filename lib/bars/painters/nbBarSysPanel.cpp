// The drop-down system panel: corner, panel height, close button and the
// mirrored size grip, and the painter interface's SysPanel operations.
#include "lib/bars/painters/nbBarSysPanel.h"

#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Shifts a rectangle from window coordinates to screen coordinates by adding the window's top-left
// corner. An empty rectangle maps to TRect{}, so an unused button or grip reports an empty
// rectangle, not a point near the window's corner.
TRect ToScreen(const TRect& R, const win::RECT& AWindow) {
  if (nb_painters::IsEmptyRect(R)) return TRect{};
  return TRect{R.Left + AWindow.left, R.Top + AWindow.top, R.Right + AWindow.left, R.Bottom + AWindow.top};
}

// Takes R out of the clip region, so the closing FillRect of the panel leaves what is already
// drawn untouched. Empty rectangles are skipped.
void ExcludeRect(win::HDC DC, const TRect& R) {
  if (!nb_painters::IsEmptyRect(R)) win::ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
}

// R framed with lines AWidth thick.
void FrameThick(win::HDC DC, const TRect& R, Integer AWidth, win::HBRUSH ABrush) {
  // Draws AWidth nested one-pixel frames, each inset one more pixel. For example, width 3 frames
  // the rectangle at insets 0, 1 and 2. Width 0 draws nothing, and the loop stops early once an
  // inset rectangle collapses.
  for (Integer i = 0; i < AWidth; ++i) {
    const TRect r{R.Left + i, R.Top + i, R.Right - i, R.Bottom - i};
    if (nb_painters::IsEmptyRect(r)) return;
    win::FrameRect(DC, &r, ABrush);
  }
}

}  // namespace

TnbCorner nbGetDropDownCorner(const TRect& AControlRect, const TRect& ADropDownRect) {
  // Example: control Left 10 and drop-down Right 200 give right. Control Bottom 30 and drop-down
  // Bottom 230 give bottom, so the result is coBottomRight.
  const Boolean right = AControlRect.Left < ADropDownRect.Right;
  const Boolean bottom = AControlRect.Bottom < ADropDownRect.Bottom;
  if (right) return bottom ? coBottomRight : coTopRight;
  return bottom ? coBottomLeft : coTopLeft;
}

Boolean nbIsTopCorner(TnbCorner ACorner) { return ACorner == coTopLeft || ACorner == coTopRight; }

Boolean nbIsLeftCorner(TnbCorner ACorner) { return ACorner == coTopLeft || ACorner == coBottomLeft; }

Integer nbDropDownPanelHeightFor(Integer AScrollBarHeight, Integer ACaptionButtonHeight) {
  // The result is max(C + 1, H + 3). For example, H 17 and C 22 give 23, because 19 < 22. H 17 and
  // C 18 give 20.
  return AScrollBarHeight + 2 < ACaptionButtonHeight ? ACaptionButtonHeight + 1 : AScrollBarHeight + 3;
}

Integer nbDropDownPanelHeight() {
  return nbDropDownPanelHeightFor(win::GetSystemMetrics(win::SM_CYHSCROLL), win::GetSystemMetrics(win::SM_CYSIZE));
}

Integer nbDropDownCloseButtonSize(Integer ACaptionButtonWidth, Integer APanelHeight) {
  // Example: caption width 18 and panel 20 give min(18, 16) = 16, made odd as 15. A panel of 4
  // gives 0, then -1, then 0. A panel of 3 gives -1, which is odd in C++, so it is clamped to 0.
  Integer s = std::min(ACaptionButtonWidth, APanelHeight - 4);
  if (s % 2 == 0) --s;
  return std::max<Integer>(s, 0);
}

void nbDrawMirroredSizeGrip(win::HDC DC, TRect& ARect, TnbCorner ACorner) {
  const Integer w = win::GetSystemMetrics(win::SM_CXVSCROLL), h = win::GetSystemMetrics(win::SM_CYHSCROLL);
  const Boolean left = nbIsLeftCorner(ACorner), top = nbIsTopCorner(ACorner);
  // The grip square is cut out of ARect's corner. Its width is that of a vertical scroll bar and
  // its height that of a horizontal one. ARect is left holding that square for the caller.
  if (left)
    ARect.Right = ARect.Left + w;
  else
    ARect.Left = ARect.Right - w;
  if (top)
    ARect.Bottom = ARect.Top + h;
  else
    ARect.Top = ARect.Bottom - h;
  if (nb_painters::IsEmptyRect(ARect)) return;
  // The outer strips are button face; the glyph fills the rest.
  const win::HBRUSH face = nb_painters::SysBrush(win::COLOR_BTNFACE);
  const TRect side = left ? TRect{ARect.Left, ARect.Top, ARect.Left + 2, ARect.Bottom}
                          : TRect{ARect.Right - 2, ARect.Top, ARect.Right, ARect.Bottom};
  const TRect edge = top ? TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + 2}
                         : TRect{ARect.Left, ARect.Bottom - 2, ARect.Right, ARect.Bottom};
  win::FillRect(DC, &side, face);
  win::FillRect(DC, &edge, face);
  // The glyph area is the square less the two face strips on the outer sides.
  TRect glyph = ARect;
  if (left) glyph.Left += 2; else glyph.Right -= 2;
  if (top) glyph.Top += 2; else glyph.Bottom -= 2;
  const Integer gw = glyph.Right - glyph.Left, gh = glyph.Bottom - glyph.Top;
  if (gw <= 0 || gh <= 0) return;
  // The system glyph points to the bottom right: drawn off-screen, then
  // stretched onto the DC mirrored towards the corner.
  const win::HDC memory = win::CreateCompatibleDC(DC);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(DC, gw, gh);
  const win::HGDIOBJ old = win::SelectObject(memory, bitmap);
  TRect local{0, 0, gw, gh};
  win::DrawFrameControl(memory, &local, win::DFC_SCROLL, win::DFCS_SCROLLSIZEGRIP);
  // A negative destination width or height mirrors the copy on that axis, with the origin moved to
  // the far pixel. A left corner flips horizontally, a top corner flips vertically, and the
  // bottom-right corner copies unchanged.
  win::StretchBlt(DC, left ? glyph.Right - 1 : glyph.Left, top ? glyph.Bottom - 1 : glyph.Top, left ? -gw : gw,
                  top ? -gh : gh, memory, 0, 0, gw, gh, win::SRCCOPY);
  // The bitmap is deselected before it is deleted, because GDI does not delete an object still
  // selected into a DC.
  win::SelectObject(memory, old);
  win::DeleteObject(bitmap);
  win::DeleteDC(memory);
}

void nbDrawDropDownSysPanel(win::HWND AHandle, Boolean AllowResizing, Boolean AFlat, Boolean MouseAboveCloseButton,
                            Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect,
                            TnbCorner Corner) {
  // Both outputs are cleared first, so every early return reports empty rectangles.
  CloseButtonRect = TRect{};
  GripRect = TRect{};
  if (!AHandle || !win::IsWindow(AHandle)) return;
  win::RECT window{}, client{};
  win::GetWindowRect(AHandle, &window);
  win::GetClientRect(AHandle, &client);
  win::POINT origin{0, 0};
  win::ClientToScreen(AHandle, &origin);
  // Window coordinates: the origin at the window's top-left corner.
  const TRect W{0, 0, window.right - window.left, window.bottom - window.top};
  const Integer dx = origin.x - window.left, dy = origin.y - window.top;
  // The client rectangle is moved into window coordinates by the client origin's offset from the
  // window's top-left corner.
  const TRect CR{client.left + dx, client.top + dy, client.right + dx, client.bottom + dy};
  // The frame thickness is the client area's left offset, never below 0.
  const Integer B = std::max<Integer>(CR.Left, 0);
  const win::HDC dc = win::GetWindowDC(AHandle);
  if (!dc) return;
  // SaveDC/RestoreDC undoes the clip changes below. Finally releases the DC on every return path.
  const Integer saved = win::SaveDC(dc);
  Finally release([&] {
    win::RestoreDC(dc, saved);
    win::ReleaseDC(AHandle, dc);
  });
  const win::HBRUSH frame = nb_painters::SysBrush(AFlat ? win::COLOR_BTNSHADOW : win::COLOR_WINDOWFRAME);
  FrameThick(dc, W, B, frame);
  if (!AllowResizing) return;
  const Boolean top = nbIsTopCorner(Corner), left = nbIsLeftCorner(Corner);
  // P is the band between the frame and the client area on the grip's side: above the client area
  // for a top corner, below it otherwise.
  TRect P{W.Left + B, W.Top + B, W.Right - B, W.Bottom - B};
  if (top)
    P.Bottom = CR.Top;
  else
    P.Top = CR.Bottom;
  if (nb_painters::IsEmptyRect(P)) return;
  // SelectClipRgn copies the region, so it can be deleted at once.
  const win::HRGN clip = win::CreateRectRgn(P.Left, P.Top, P.Right, P.Bottom);
  win::SelectClipRgn(dc, clip);
  win::DeleteObject(clip);
  // The panel's edge towards the client area.
  const TRect line = top ? TRect{P.Left, P.Bottom - B, P.Right, P.Bottom} : TRect{P.Left, P.Top, P.Right, P.Top + B};
  if (!nb_painters::IsEmptyRect(line)) win::FillRect(dc, &line, frame);
  ExcludeRect(dc, line);
  // The grip in the corner.
  TRect grip = P;
  nbDrawMirroredSizeGrip(dc, grip, Corner);
  ExcludeRect(dc, grip);
  GripRect = ToScreen(grip, window);
  // The close button at the other end.
  const Integer s = nbDropDownCloseButtonSize(win::GetSystemMetrics(win::SM_CXSIZE), P.Bottom - P.Top);
  if (s > 0) {
    // The button column is s + 4 wide and sits at the end of P opposite the grip: the right end
    // for a left corner, the left end otherwise.
    const TRect column = left ? TRect{P.Right - (s + 4), P.Top, P.Right, P.Bottom}
                              : TRect{P.Left, P.Top, P.Left + s + 4, P.Bottom};
    Integer x = column.Left + (column.Right - column.Left - s) / 2;
    Integer y = column.Top + (column.Bottom - column.Top - s) / 2;
    // In a bottom panel the square moves down one pixel.
    if (!top) ++y;
    TRect square{x, y, x + s, y + s};
    // The button is hot while tracking or hovered, and pressed only when both hold. The flat style
    // never draws it pushed.
    const Boolean hot = CloseButtonIsTracking || MouseAboveCloseButton;
    const Boolean pressed = CloseButtonIsTracking && MouseAboveCloseButton;
    win::UINT state = win::DFCS_CAPTIONCLOSE | win::DFCS_FLAT;
    if (pressed && !AFlat) state |= win::DFCS_PUSHED;
    TRect glyph = square;
    win::DrawFrameControl(dc, &glyph, win::DFC_CAPTION, state);
    const win::HBRUSH face = nb_painters::SysBrush(win::COLOR_BTNFACE);
    // A hot non-flat button gets a one-pixel 3D edge. Otherwise the outer ring is overdrawn with
    // button face. The ring inside is button face in both cases.
    if (hot && !AFlat) {
      TRect edge = square;
      win::DrawEdge(dc, &edge, pressed ? win::BDR_SUNKENOUTER : win::BDR_RAISEDINNER, win::BF_RECT);
    } else {
      win::FrameRect(dc, &square, face);
    }
    const TRect inner{square.Left + 1, square.Top + 1, square.Right - 1, square.Bottom - 1};
    if (!nb_painters::IsEmptyRect(inner)) win::FrameRect(dc, &inner, face);
    ExcludeRect(dc, square);
    CloseButtonRect = ToScreen(square, window);
  }
  // Filled last: the clip already excludes the line, the grip and the button, so only the
  // remaining background is painted.
  win::FillRect(dc, &P, nb_painters::SysBrush(win::COLOR_BTNFACE));
}

// --- The painter interface ----------------------------------------------------------------------------------

void TnbBarPainter::SysPanelCalcSize(win::HWND AHandle, TRect& ARect, TnbCorner& Corner, TnbBarItem* Combo,
                                     Boolean AllowResizing) const {
  // The rectangle shrinks by one pixel on each side. A non-resizing drop-down stops here and gets
  // no panel.
  ARect = TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1};
  if (!AllowResizing) return;
  TnbBarItemLink* link = Combo ? Combo->CurItemLink() : nullptr;
  TnbBarItemControl* control = link ? link->Control() : nullptr;
  TCustomnbBarControl* bar = link ? link->BarControl() : nullptr;
  // If any link in the chain is missing, Corner keeps the value passed in.
  if (control && bar && bar->HandleAllocated() && AHandle && win::IsWindow(AHandle)) {
    win::RECT drop{};
    win::GetWindowRect(AHandle, &drop);
    // The drop-down's screen rectangle is converted into the bar control's client coordinates
    // before it is compared with link->ItemRect().
    win::POINT corners[2] = {{drop.left, drop.top}, {drop.right, drop.bottom}};
    win::ScreenToClient(bar->Handle(), &corners[0]);
    win::ScreenToClient(bar->Handle(), &corners[1]);
    const TRect D{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    Corner = nbGetDropDownCorner(link->ItemRect(), D);
  }
  // The panel height is reserved on the grip's side: at the top for a top corner, at the bottom
  // otherwise.
  if (nbIsTopCorner(Corner))
    ARect.Top += SysPanelSize();
  else
    ARect.Bottom -= SysPanelSize();
}

void TnbBarPainter::SysPanelDraw(win::HWND AHandle, Boolean AllowResizing, Boolean MouseAboveCloseButton,
                                 Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect,
                                 TnbCorner Corner) const {
  // This painter always draws the non-flat variant.
  nbDrawDropDownSysPanel(AHandle, AllowResizing, false, MouseAboveCloseButton, CloseButtonIsTracking,
                         CloseButtonRect, GripRect, Corner);
}

Integer TnbBarPainter::SysPanelSize() const { return nbDropDownPanelHeight(); }
