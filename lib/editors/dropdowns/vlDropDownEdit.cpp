/*
 * Implements the drop-down editor and its popup window. The popup's view info works out the
 * border, client edge, shadow and an optional system panel holding a size grip and a close button,
 * and paints them; the popup window sizes and places itself against the editor and lets the user
 * resize it through one sizing state shared by the whole process. An opening runs InitializePopup,
 * then InitializePopupWindow, then posts VLM_POPUPREOPEN to the popup, which shows it when the
 * message is dispatched. A closing goes through CloseUp, which selects the lookup item and may
 * post the value; the popup's closed event then stores the user's size, finalises the opening and
 * fires the close events. Most steps that call user handlers hold the editor and test IsDestroying
 * afterwards, because a handler may free it.
 */
#include "lib/editors/dropdowns/vlDropDownEdit.h"

#include <algorithm>

#include "lib/editors/dropdowns/vlDropDownInnerEdit.h"
#include "lib/editors/text/vlEditListBox.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/editors/text/vlInnerTextEdit.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Width of the shadow strip along the right and bottom edges: it is added to the border extent and
// to the owner bounds, and taken off the painted body and the sizing region.
constexpr Integer ShadowSize = 3;

// The grip corner fixes the popup's free sides: a left corner makes the left edge the moving one
// and a top corner the top edge, and the close button sits at the opposite end of the panel.
Boolean IsLeftCorner(TvlEditCorner C) { return C == ecoTopLeft || C == ecoBottomLeft; }
Boolean IsTopCorner(TvlEditCorner C) { return C == ecoTopLeft || C == ecoTopRight; }

// One sizing at a time for the whole process.
struct TSizingState {
  // The popup being resized, null when none is; the popup's Destroy clears the whole state when it
  // is the one being sized.
  TvlCustomEditPopupWindow* Popup{};
  // Each is -1, 0 or 1 as reported by IsSizingPlace: which vertical and horizontal edge follows
  // the mouse, 0 for an edge that stays.
  Integer Horz{}, Vert{};
  // Distance from the grabbed point to the moving edge, kept for the whole drag. Grabbing 3 pixels
  // left of a right edge at 300 gives Delta.X = 3, so a cursor at 350 puts the edge at 353.
  TPoint Delta{};
  // Last rectangle worked out during the drag: a move giving the same rectangle does nothing, and
  // with a size frame it is the rectangle applied on release.
  TRect FrameRect{};
  // Whether a sizing cursor was set; it survives the end of a drag so the default cursor is
  // restored exactly once, by UpdateSizingCursor or MouseLeave.
  Boolean CursorShown{};
} Sizing;

Integer RectWidth(const TRect& R) { return R.Right - R.Left; }
Integer RectHeight(const TRect& R) { return R.Bottom - R.Top; }

// The theme's size of a part (0 x 0 without the theme).
TSize ThemePartSize(TnbThemedObjectType AType, int APart, int AState) {
  HTHEME theme = nbGetThemeHandle(AType);
  SIZE size{};
  // Any failure, including a missing theme, gives 0 x 0; GetSysPanelBasis and the grip size take
  // the maximum with it, so there the system metric decides.
  if (!theme || GetThemePartSize(theme, nullptr, APart, AState, nullptr, TS_TRUE, &size) != S_OK) return TSize{};
  return TSize{size.cx, size.cy};
}

}  // namespace

// --- Popup window view info ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomEditPopupWindowViewInfo)

Integer TvlCustomEditPopupWindowViewInfo::GetBorderWidth() {
  // The handler is asked with a null canvas, only for the width; when it reports handled, that
  // width replaces the built-in ones, as DrawBorder deflates by the same width after the handler
  // paints.
  if (Assigned(OnCustomDrawBorder)) {
    Boolean handled = false;
    Integer width = 0;
    OnCustomDrawBorder(this, nullptr, Bounds, handled, width);
    if (handled) return width;
  }
  // A native or skinned border is one pixel, matching the single ring DrawBorder draws for both.
  if (NativeStyle || Painter) return 1;
  // These widths match the rings DrawBorder draws: Frame3D draws two edges and then two more rings
  // (4), Flat only the two edges (2), Single one frame (1).
  switch (BorderStyle) {
    case epbsSingle: return 1;
    case epbsFrame3D: return 4;
    case epbsFlat: return 2;
    default: return 0;
  }
}

Integer TvlCustomEditPopupWindowViewInfo::GetClientEdgeWidth() {
  // The client edge is drawn around ClientRect in DoPaint, twice when this width is 2 and once
  // when it is 1.
  if (!ClientEdge) return 0;
  if (NativeStyle || Painter) return 2;
  switch (BorderStyle) {
    case epbsSingle:
    case epbsFrame3D: return 2;
    case epbsFlat: return 1;
    default: return 0;
  }
}

Boolean TvlCustomEditPopupWindowViewInfo::UsesWindowTheme() const {
  // The window theme is consulted only for a system panel in native style, and only when a theme
  // handle exists.
  return SysPanelStyle && NativeStyle && nbGetThemeHandle(totWindow) != nullptr;
}

Integer TvlCustomEditPopupWindowViewInfo::GetSysPanelBasis() {
  // The panel's base height is the larger of the horizontal scroll bar height and the caption
  // button size; with the window theme it also grows to the themed close button and size box
  // heights. The grip and the close button are sized from it.
  Integer h = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  if (UsesWindowTheme())
    h = std::max({h, ThemePartSize(totWindow, WP_CLOSEBUTTON, CBS_NORMAL).cy,
                  ThemePartSize(totScrollBar, SBP_SIZEBOX, SZB_RIGHTALIGN).cy});
  return h;
}

Integer TvlCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  Integer h = GetSysPanelBasis();
  // MinSysPanelHeight can only raise the panel, never lower it; 0 or less leaves the base.
  if (MinSysPanelHeight > 0) h = std::max(h, MinSysPanelHeight);
  return h;
}

TRect TvlCustomEditPopupWindowViewInfo::GetBorderExtent() {
  // Every side starts with border plus client edge. With a single border and a client edge, w = 1
  // + 2 = 3; a shadow makes right and bottom 6; a bottom panel of 17 plus its one-pixel separator
  // makes the bottom 6 + 18 = 24.
  const Integer w = GetBorderWidth() + GetClientEdgeWidth();
  TRect r{w, w, w, w};
  if (Shadow) {
    r.Right += ShadowSize;
    r.Bottom += ShadowSize;
  }
  if (SysPanelStyle) {
    // The extra pixel is the separator line, drawn by DoPaint under the same condition (native,
    // single border or skin), so the panel and the client area do not overlap it.
    const Integer panel =
        GetSysPanelHeight() + ((NativeStyle || BorderStyle == epbsSingle || Painter) ? 1 : 0);
    if (IsTopCorner(SizeGripCorner))
      r.Top += panel;
    else
      r.Bottom += panel;
  }
  return r;
}

void TvlCustomEditPopupWindowViewInfo::Calculate() {
  // Thickness of the band along the free edges where the cursor starts a resize (see
  // IsSizingPlace).
  SizingOffset = std::max(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  SysPanelHeight = SysPanelStyle ? GetSysPanelHeight() : 0;
  const TRect local{0, 0, RectWidth(Bounds), RectHeight(Bounds)};
  ClientRect = vlDeflateRectByBorders(local, GetBorderExtent());
  const Integer bw = GetBorderWidth();
  // Points outside SizingRegionBounds but inside the window are the sizing ring; with a system
  // panel the client edge is not part of it, without one it is.
  const Integer inner = SysPanelStyle ? bw : bw + GetClientEdgeWidth();
  SizingRegionBounds = TRect{local.Left + inner, local.Top + inner, local.Right - inner, local.Bottom - inner};
  if (Shadow) {
    SizingRegionBounds.Right -= ShadowSize;
    SizingRegionBounds.Bottom -= ShadowSize;
  }
  // Rectangles from an earlier calculation are cleared so that a popup without a panel, grip or
  // close button keeps none for hit tests and painting.
  CloseButtonNativeState = 0;
  SizeGripSizingRect = SizeGripRect = CloseButtonRect = TRect{};
  if (!SysPanelStyle) return;
  const Boolean themed = UsesWindowTheme();
  // 0 means no themed close button: DoPaint then draws it with the button painter. Any unmapped
  // state also gives 0.
  if (themed) {
    switch (CloseButtonState) {
      case vlbsNormal: CloseButtonNativeState = CBS_NORMAL; break;
      case vlbsHot: CloseButtonNativeState = CBS_HOT; break;
      case vlbsPressed: CloseButtonNativeState = CBS_PUSHED; break;
      case vlbsDisabled: CloseButtonNativeState = CBS_DISABLED; break;
      default: CloseButtonNativeState = 0;
    }
  }
  const Integer p = GetSysPanelBasis();
  const TRect& s = SizingRegionBounds;
  const Boolean left = IsLeftCorner(SizeGripCorner), top = IsTopCorner(SizeGripCorner);
  // SizeGripSizingRect is the hit area, SizeGripRect the drawn part. With p = 17, no theme and the
  // grip at the bottom right of a region ending at 200, 150: hit {185, 135, 200, 150}, drawn {185,
  // 135, 198, 148}.
  if (Sizeable) {
    Integer w = p - 2, h = p - 2;
    if (themed) {
      const TSize box = ThemePartSize(totScrollBar, SBP_SIZEBOX, SZB_RIGHTALIGN);
      w = std::max(w, box.cx + 2);
      h = std::max(h, box.cy + 2);
    }
    TRect g;
    g.Left = left ? s.Left : s.Right - w;
    g.Right = g.Left + w;
    g.Top = top ? s.Top : s.Bottom - h;
    g.Bottom = g.Top + h;
    SizeGripSizingRect = g;
    // The drawn grip keeps 2 pixels off the popup's edges.
    if (left) g.Left += 2; else g.Right -= 2;
    if (top) g.Top += 2; else g.Bottom -= 2;
    SizeGripRect = g;
  }
  // The close button goes to the side away from the grip. Without a theme it is (p - 4) square, 3
  // pixels in and 2 from the panel's outer edge; e.g. p = 17 and the region's left at 3 give a
  // 13-pixel button starting at 6.
  if (CloseButton) {
    TSize size{p - 4, p - 4};
    Integer inset = 3;
    if (themed) {
      size = ThemePartSize(totWindow, WP_CLOSEBUTTON, CBS_NORMAL);
      inset = 1;
    }
    TRect c;
    c.Left = left ? s.Right - inset - size.cx : s.Left + inset;
    c.Right = c.Left + size.cx;
    if (themed) {
      // Centred in the panel.
      const Integer panelTop = top ? s.Top : s.Bottom - SysPanelHeight;
      c.Top = panelTop + (SysPanelHeight - size.cy) / 2;
    } else
      c.Top = top ? s.Top + 2 : s.Bottom - 2 - size.cy;
    c.Bottom = c.Top + size.cy;
    CloseButtonRect = c;
  }
}

// Reports the edges the point would move. The grip moves both, towards its corner; outside the
// sizing region only the SizingOffset band on the grip's sides counts, so the edges facing the
// editor never resize. E.g. grip bottom right, offset 17, width 200: X = 190 gives AHorz = 1.
Boolean TvlCustomEditPopupWindowViewInfo::IsSizingPlace(Integer X, Integer Y, Integer& AHorz, Integer& AVert) {
  AHorz = AVert = 0;
  if (!Sizeable) return false;
  const TRect local{0, 0, RectWidth(Bounds), RectHeight(Bounds)};
  const TPoint p{X, Y};
  if (!vlPointInRect(local, p)) return false;
  const Boolean left = IsLeftCorner(SizeGripCorner), top = IsTopCorner(SizeGripCorner);
  if (!vlIsRectEmpty(SizeGripSizingRect) && vlPointInRect(SizeGripSizingRect, p)) {
    AHorz = left ? -1 : 1;
    AVert = top ? -1 : 1;
    return true;
  }
  // Inside the region (the panel or the client area, outside the grip) the mouse does not resize.
  if (vlPointInRect(SizingRegionBounds, p)) return false;
  if (left && X < SizingOffset) AHorz = -1;
  if (!left && X >= local.Right - SizingOffset) AHorz = 1;
  if (top && Y < SizingOffset) AVert = -1;
  if (!top && Y >= local.Bottom - SizingOffset) AVert = 1;
  return AHorz != 0 || AVert != 0;
}

// Draws the border rings from the outside in and shrinks R past each ring, so the caller gets the
// area inside the border in R.
void TvlCustomEditPopupWindowViewInfo::DrawBorder(TvlCanvas* ACanvas, TRect& R) {
  if (Assigned(OnCustomDrawBorder)) {
    Boolean handled = false;
    Integer width = 0;
    OnCustomDrawBorder(this, ACanvas, R, handled, width);
    if (handled) {
      R = vlInflateRectBy(R, -width, -width);
      return;
    }
  }
  // One ring of one pixel in the given colour, leaving R one pixel smaller on every side.
  auto frame = [&](TColor AColor) {
    ACanvas->FrameRect(R, AColor);
    R = vlInflateRectBy(R, -1, -1);
  };
  if (NativeStyle) {
    // The themed list-box border from Vista on: only its one-pixel ring is
    // drawn, the inside belongs to the panel and the client area.
    HTHEME theme = nbOSWindowsVistaOrLater ? nbGetThemeHandle(totListBox) : nullptr;
    // Without the list-box theme a plain one-pixel ring takes its place.
    if (!theme) {
      frame(clBtnText);
      return;
    }
    // The inside is clipped out, so only the outer pixel of the themed background is painted;
    // clipping is restored before R moves in by one.
    const TRect inner = vlInflateRectBy(R, -1, -1);
    ACanvas->SaveClipRegion();
    ACanvas->ExcludeClipRect(inner);
    DrawThemeBackground(theme, ACanvas->Handle(), LBCP_BORDER_NOSCROLL, 1, &R, nullptr);
    ACanvas->RestoreClipRegion();
    R = inner;
    return;
  }
  if (Painter) {
    frame(Painter->GetContainerBorderColor(false));
    return;
  }
  switch (BorderStyle) {
    case epbsSingle:
      frame(clBtnText);
      break;
    // Frame3D and Flat start with two one-pixel edges; Frame3D adds two more rings (two
    // face-coloured frames with a client edge, else a frame and a further edge), four pixels in
    // all as GetBorderWidth reports.
    case epbsFrame3D:
    case epbsFlat:
      ACanvas->DrawEdge(R, false, true);
      R = vlInflateRectBy(R, -1, -1);
      ACanvas->DrawEdge(R, false, false);
      R = vlInflateRectBy(R, -1, -1);
      if (BorderStyle == epbsFrame3D) {
        frame(ClientEdge ? clInactiveBorder : clBtnFace);
        if (ClientEdge)
          frame(clBtnFace);
        else {
          ACanvas->DrawEdge(R, true, true);
          R = vlInflateRectBy(R, -1, -1);
        }
      }
      break;
    default:
      break;
  }
}

namespace {

// The system's size grip: three pairs of diagonal lines in the grip's corner.
void DrawSizeGrip(TvlCanvas* ACanvas, const TRect& R, TvlEditCorner ACorner) {
  ACanvas->FillRect(R, clBtnFace);
  const Boolean left = IsLeftCorner(ACorner), top = IsTopCorner(ACorner);
  // The grip's lines are placed within the shorter side of R.
  const Integer size = std::min(RectWidth(R), RectHeight(R));
  // Corner pixel and the directions towards the opposite corner.
  const Integer cx = left ? R.Left : R.Right - 1, cy = top ? R.Top : R.Bottom - 1;
  const Integer dx = left ? 1 : -1, dy = top ? 1 : -1;
  // Groups of three anti-diagonal lines start at distances 2, 6, 10 ... from the corner pixel: one
  // highlight line then two shadow lines. With size 13 the lines lie at 2 to 4, 6 to 8 and 10 to
  // 12; each pixel is filled separately.
  for (Integer k = 2; k < size; k += 4)
    for (Integer j = 0; j < 3 && k + j < size; ++j) {
      const TColor color = j == 0 ? clBtnHighlight : clBtnShadow;
      for (Integer i = 0; i <= k + j; ++i) {
        const Integer x = cx + dx * i, y = cy + dy * (k + j - i);
        ACanvas->FillRect(TRect{x, y, x + 1, y + 1}, color);
      }
    }
}

// The themed size box, drawn for the bottom-right corner on the face colour
// and mirrored into the grip's corner.
void DrawThemedSizeGrip(TvlCanvas* ACanvas, const TRect& R, TvlEditCorner ACorner) {
  const Integer w = RectWidth(R), h = RectHeight(R);
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  bitmap->SetWidth(w);
  bitmap->SetHeight(h);
  const TRect local{0, 0, w, h};
  bitmap->Canvas()->Brush()->SetColor(clBtnFace);
  bitmap->Canvas()->FillRect(local);
  // The theme's size box is drawn for the bottom-right corner into a bitmap of the grip's size,
  // over the face colour.
  DrawThemeBackground(nbGetThemeHandle(totScrollBar), bitmap->Canvas()->Handle(), SBP_SIZEBOX, SZB_RIGHTALIGN,
                      &local, nullptr);
  const Boolean flipX = IsLeftCorner(ACorner), flipY = IsTopCorner(ACorner);
  // Negative destination extents mirror the copy; the origin moves to the last column or row of R,
  // so a left corner copies from R.Right - 1 with width -w and the image still lands inside R.
  StretchBlt(ACanvas->Handle(), flipX ? R.Right - 1 : R.Left, flipY ? R.Bottom - 1 : R.Top, flipX ? -w : w,
             flipY ? -h : h, bitmap->Canvas()->Handle(), 0, 0, w, h, SRCCOPY);
}

// The skin's size grip on the skin's window background, drawn for the
// bottom-right corner and turned into the grip's corner.
void DrawSkinSizeGrip(TvlCanvas* ACanvas, TvlCustomLookAndFeelPainterClass APainter, const TRect& R,
                      TvlEditCorner ACorner) {
  const Integer w = RectWidth(R), h = RectHeight(R);
  // An empty grip rectangle makes no bitmap.
  if (w <= 0 || h <= 0) return;
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  bitmap->SetWidth(w);
  bitmap->SetHeight(h);
  TvlCanvas* canvas = New<TvlCanvas>(bitmap->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  const TRect local{0, 0, w, h};
  APainter->DrawWindowContent(canvas, local);
  APainter->DrawSizeGrip(canvas, local, clDefault);
  // The skin's grip is rotated from the bottom-right corner: 180 degrees for top-left and a
  // quarter turn either way for the other two.
  const TvlRotationAngle angle = ACorner == ecoTopLeft      ? ra180
                                 : ACorner == ecoTopRight   ? raPlus90
                                 : ACorner == ecoBottomLeft ? raMinus90
                                                            : ra0;
  canvas->RotateBitmap(bitmap, angle);
  ACanvas->Draw(R.Left, R.Top, bitmap);
}

}  // namespace

void TvlCustomEditPopupWindowViewInfo::DoPaint(TvlCanvas* ACanvas) {
  // Paint order: shadow, border, panel with separator, grip and close button, panel fill, client
  // edge, client fill. Each drawn panel part is clipped out before the fill so the fill leaves it
  // alone.
  TRect r{0, 0, RectWidth(Bounds), RectHeight(Bounds)};
  // The shadow lies outside the body; the border is then drawn on the body only.
  if (Shadow) {
    r.Right -= ShadowSize;
    r.Bottom -= ShadowSize;
    vlDrawShadow(ACanvas, r);
  }
  DrawBorder(ACanvas, r);
  // The panel and the client area take the skin's window background or the face colour.
  auto fill = [&](const TRect& AR) {
    if (Painter)
      Painter->DrawWindowContent(ACanvas, AR);
    else
      ACanvas->FillRect(AR, clBtnFace);
  };
  if (SysPanelStyle) {
    const Boolean top = IsTopCorner(SizeGripCorner);
    TRect panel = r;
    // The panel runs from inside the border to the outer side of the client edge, on the grip's
    // side of the client area.
    if (top)
      panel.Bottom = ClientRect.Top - GetClientEdgeWidth();
    else
      panel.Top = ClientRect.Bottom + GetClientEdgeWidth();
    // Same condition as the extra pixel in GetBorderExtent: the separator fills that pixel, and
    // the panel shrinks by it before filling.
    if (BorderStyle == epbsSingle || NativeStyle || Painter) {
      // The separator between the panel and the client area.
      TRect line = panel;
      if (top)
        line.Top = line.Bottom - 1;
      else
        line.Bottom = line.Top + 1;
      ACanvas->FillRect(line, Painter ? Painter->GetContainerBorderColor(false) : clBtnText);
      if (top)
        panel.Bottom -= 1;
      else
        panel.Top += 1;
    }
    if (Sizeable && !vlIsRectEmpty(SizeGripRect)) {
      if (Painter)
        DrawSkinSizeGrip(ACanvas, Painter, SizeGripRect, SizeGripCorner);
      else if (NativeStyle && nbGetThemeHandle(totScrollBar))
        DrawThemedSizeGrip(ACanvas, SizeGripRect, SizeGripCorner);
      else
        DrawSizeGrip(ACanvas, SizeGripRect, SizeGripCorner);
      ACanvas->ExcludeClipRect(SizeGripRect);
    }
    if (CloseButton && !vlIsRectEmpty(CloseButtonRect)) {
      if (Painter) {
        Painter->DrawWindowContent(ACanvas, CloseButtonRect);
        Painter->DrawEditorButton(ACanvas, CloseButtonRect, vlbkCloseBtn, CloseButtonState);
      } else if (CloseButtonNativeState != 0) {
        HTHEME theme = nbGetThemeHandle(totWindow);
        if (IsThemeBackgroundPartiallyTransparent(theme, WP_CLOSEBUTTON, CloseButtonNativeState))
          ACanvas->FillRect(CloseButtonRect, clBtnFace);
        DrawThemeBackground(theme, ACanvas->Handle(), WP_CLOSEBUTTON, CloseButtonNativeState, &CloseButtonRect,
                            nullptr);
      } else
        vlGetButtonPainterClass(NativeStyle, CloseButtonStyle)->DrawFilterCloseButton(ACanvas, CloseButtonRect,
                                                                                     CloseButtonState);
      ACanvas->ExcludeClipRect(CloseButtonRect);
    }
    fill(panel);
  }
  // The edge wraps ClientRect by the client edge width; the second edge is drawn only when that
  // width is above 1.
  if (ClientEdge) {
    const Integer ce = GetClientEdgeWidth();
    TRect e = vlInflateRectBy(ClientRect, ce, ce);
    ACanvas->DrawEdge(e, true, true);
    if (ce > 1) ACanvas->DrawEdge(vlInflateRectBy(e, -1, -1), true, false);
  }
  fill(ClientRect);
}

// --- Popup window ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomEditPopupWindow)

void TvlCustomEditPopupWindow::Create(TWinControl* AOwnerControl) {
  inherited::Create(AOwnerControl);
  ViewInfo()->CloseButtonState = vlbsNormal;
}

void TvlCustomEditPopupWindow::Destroy() {
  // A popup freed in the middle of a drag leaves no stale pointer in the shared state.
  if (Sizing.Popup == this) Sizing = TSizingState{};
  FreeAndNil(FSizeFrame);
  inherited::Destroy();
}

// The state is shared, so this is true while any popup of the process is being resized, not only
// this one.
Boolean TvlCustomEditPopupWindow::IsSizing() { return Sizing.Popup != nullptr; }

TvlCustomDropDownEdit* TvlCustomEditPopupWindow::Edit() const {
  // Null when the owner is not a drop-down editor; the methods below check for that before using
  // the editor.
  return dynamic_cast<TvlCustomDropDownEdit*>(OwnerControl());
}

void TvlCustomEditPopupWindow::SetBorderStyle(TvlEditPopupBorderStyle Value) {
  // Each setter also copies the value into the view info, because Calculate, the hit tests and the
  // painting read the view info's copies.
  FBorderStyle = Value;
  ViewInfo()->BorderStyle = Value;
}
void TvlCustomEditPopupWindow::SetClientEdge(Boolean Value) {
  FClientEdge = Value;
  ViewInfo()->ClientEdge = Value;
}
void TvlCustomEditPopupWindow::SetCloseButton(Boolean Value) {
  FCloseButton = Value;
  ViewInfo()->CloseButton = Value;
}
void TvlCustomEditPopupWindow::SetNativeStyle(Boolean Value) {
  FNativeStyle = Value;
  ViewInfo()->NativeStyle = Value;
}
void TvlCustomEditPopupWindow::SetShadow(Boolean Value) {
  FShadow = Value;
  ViewInfo()->Shadow = Value;
}
void TvlCustomEditPopupWindow::SetSizeable(Boolean Value) {
  FSizeable = Value;
  ViewInfo()->Sizeable = Value;
}
void TvlCustomEditPopupWindow::SetSysPanelStyle(Boolean Value) {
  FSysPanelStyle = Value;
  ViewInfo()->SysPanelStyle = Value;
}

Boolean TvlCustomEditPopupWindow::CanShrinkToWorkArea() {
  TvlCustomDropDownEdit* edit = Edit();
  // Shrinking to the work area is allowed only for a drop-down editor whose properties permit it.
  return edit && edit->ActiveProperties()->PopupWindowCanShrink();
}

void TvlCustomEditPopupWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (!FNativeStyle || !nbOSWindowsVistaOrLater) return;
  // The system drop shadow is used for native style from Vista on; SetPopupWindowRegion then sets
  // no shadow region.
  Params.WindowClass.style |= CS_DROPSHADOW;
  // A class is registered once under its name: the shadowed windows get a
  // class of their own, so a popup created first without it does not decide
  // for the others.
  static constexpr char16_t suffix[] = u"Shadow";
  // The suffix is appended within the array's room (size minus 1 minus the current length) and cut
  // short when there is too little; the terminator follows the copied characters.
  const size_t n = std::char_traits<char16_t>::length(Params.WinClassName);
  const size_t room = std::size(Params.WinClassName) - 1 - n;
  for (size_t i = 0; i < std::min(room, std::size(suffix) - 1); ++i) Params.WinClassName[n + i] = suffix[i];
  Params.WinClassName[n + std::min(room, std::size(suffix) - 1)] = 0;
}

void TvlCustomEditPopupWindow::ModalCloseUp() {
  TvlCustomDropDownEdit* edit = Edit();
  if (!edit) {
    inherited::ModalCloseUp();
    return;
  }
  // OK closes as Enter and Cancel as cancel; any other result closes with an unknown reason, going
  // through the editor's CloseUp so its selection and posting rules apply.
  const Integer r = ModalResult();
  edit->CloseUp(r == mrOk ? crEnter : r == mrCancel ? crCancel : crUnknown);
}

void TvlCustomEditPopupWindow::AdjustClientRect(TRect& Rect) {
  // The client rectangle is the window less the view info's client extent.
  Rect = vlDeflateRectByBorders(TRect{0, 0, Width(), Height()}, ViewInfo()->GetClientExtent());
}

void TvlCustomEditPopupWindow::Resize() {
  inherited::Resize();
  // The non-native shadow region depends on the width and height, so it is rebuilt after each
  // resize.
  if (HandleAllocated()) SetPopupWindowRegion();
}

void TvlCustomEditPopupWindow::RecalculateViewInfo() {
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // The view info works in the popup's own coordinates, with its origin at 0, 0.
  vi->Bounds = TRect{0, 0, Width(), Height()};
  vi->Calculate();
  if (TvlCustomDropDownEdit* edit = Edit())
    vi->CloseButtonStyle = edit->PopupControlsLookAndFeel() ? edit->PopupControlsLookAndFeel()->Kind()
                                                            : vlGetEditButtonsLookAndFeelKind(edit);
  vi->Painter = Style()->LookAndFeel()->SkinPainter();
}

void TvlCustomEditPopupWindow::DoPopupChar(Char AChar) {
  // The character is sent as WM_CHAR to whichever window has the focus, normally the popup's list,
  // so a key typed in the editor reaches it.
  if (HWND f = GetFocus()) SendMessageW(f, WM_CHAR, WPARAM(AChar), 0);
}

TSize TvlCustomEditPopupWindow::GetMinSize() {
  // The minimum is the border extent on both axes; a sizeable panel also needs room across for the
  // close button, the grip and 10 pixels between them, so Calculate runs first to get their
  // current rectangles.
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  const TRect e = vi->GetClientExtent();
  TSize r{e.Left + e.Right, e.Top + e.Bottom};
  if (FSizeable && FSysPanelStyle) {
    vi->Calculate();
    r.cx += RectWidth(vi->CloseButtonRect) + RectWidth(vi->SizeGripSizingRect) + 10;
  }
  return r;
}

void TvlCustomEditPopupWindow::CalculateSize() {
  TvlCustomDropDownEdit* edit = Edit();
  if (!edit) return;
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // The grip starts at the bottom right; CalculatePosition moves it once the side the popup opens
  // on is known.
  vi->SizeGripCorner = ecoBottomRight;
  const TRect owner = edit->GetPopupOwnerBounds();
  SetOwnerBounds(owner);
  const TRect e = vi->GetClientExtent();
  const TSize m = MinSize();
  TSize c{};
  edit->GetPopupContentPreferredSize(c);
  Integer w, h;
  // Auto size takes the content's preferred width plus the extents; otherwise the stored width, or
  // the owner's width when it is 0. A 120-pixel editor with PopupWidth 0 gives w = 120. The
  // minimum size is applied last on both axes.
  if (FPopupAutoSize)
    w = e.Left + e.Right + c.cx;
  else
    w = FPopupWidth != 0 ? FPopupWidth : RectWidth(owner);
  if (FSizeable && FMinWidth > 0) w = std::max(w, FMinWidth);
  if (FPopupAutoSize)
    h = e.Top + e.Bottom + c.cy;
  else
    h = FPopupHeight > 0 ? FPopupHeight : std::max(FMinHeight, m.cy);
  if (FSizeable && FMinHeight > 0) h = std::max(h, FMinHeight);
  SetWidth(std::max(w, m.cx));
  SetHeight(std::max(h, m.cy));
}

TPoint TvlCustomEditPopupWindow::CalculatePosition() {
  // The placed position is compared with the owner and the work area to learn which way the popup
  // went; the grip goes to the corner away from the editor, e.g. p.Y + h == o.Top (popup right
  // above the editor) counts as upwards and puts it at the top.
  TPoint p = inherited::CalculatePosition();
  const Integer w = Width(), h = Height();
  const TRect o = OwnerScreenBounds();
  const TRect a = vlGetDesktopWorkAreaAtPoint(p);
  const Boolean leftwards = (AlignHorz() == pahRight && p.X + w == o.Right && p.X > a.Left) || p.X + w == o.Left ||
                            (p.X + w == a.Right && p.X < o.Right);
  const Boolean upwards = (AlignVert() == pavBottom && p.Y + h == o.Bottom && p.Y > a.Top) || p.Y + h == o.Top ||
                          (p.Y + h == a.Bottom && p.Y < o.Bottom);
  TvlEditCorner corner = ecoBottomRight;
  if (leftwards && upwards)
    corner = ecoTopLeft;
  else if (leftwards)
    corner = ecoBottomLeft;
  else if (upwards)
    corner = ecoTopRight;
  const Boolean changed = ViewInfo()->SizeGripCorner != corner;
  ViewInfo()->SizeGripCorner = corner;
  // The panel moves to the other side: the height stays, the client area moves.
  if (changed) RecalculateViewInfo();
  // An upward popup moves down by the shadow width so its body, not its shadow, meets the editor's
  // top; the shadow strip then lies over the editor, where SetPopupWindowRegion cuts it out.
  if (upwards && FShadow) p.Y += ShadowSize;
  return p;
}

void TvlCustomEditPopupWindow::PlaceForEditor() {
  // CanResizePopup accepts every size while the size and position are worked out; the Finally
  // clears the flag even when a step throws.
  FLockCheckSize = true;
  TPoint p{};
  {
    Finally unlock([&] { FLockCheckSize = false; });
    CalculateSize();
    p = CalculatePosition();
    CorrectBoundsWithDesktopWorkArea(p);
  }
  SetBounds(p.X, p.Y, Width(), Height());
  RecalculateViewInfo();
  Realign();
}

void TvlCustomEditPopupWindow::GetMaxContentSize(TSize& ASize) {
  TvlCustomDropDownEdit* edit = Edit();
  const TRect o = OwnerScreenBounds();
  const TRect a = vlGetDesktopWorkAreaAtPoint(TPoint{o.Left, o.Top});
  const TRect e = ViewInfo()->GetClientExtent();
  const Integer shadow = FShadow ? ShadowSize : 0;
  // Vertically the content may use the work area's width and the larger of the space below and
  // above the editor; e.g. a work area 0 to 1000 and an editor from 600 to 620 give max(380, 603).
  // Sideways, the larger space left or right plus 1 and the full height.
  if (!edit || edit->ActiveProperties()->PopupDirection() == pdVertical) {
    ASize.cx = RectWidth(a);
    ASize.cy = std::max(a.Bottom - o.Bottom, o.Top - a.Top + shadow);
  } else {
    ASize.cx = std::max(a.Right - o.Right, o.Left - a.Left + shadow) + 1;
    ASize.cy = RectHeight(a);
  }
  ASize.cx -= e.Left + e.Right;
  ASize.cy -= e.Top + e.Bottom;
}

void TvlCustomEditPopupWindow::SetPopupWindowRegion() {
  if (!HandleAllocated()) return;
  HRGN region = nullptr;
  // Only a non-native popup with a shadow gets a region; otherwise null is set, so the window
  // keeps its whole rectangle.
  if (FShadow && !FNativeStyle) {
    const TRect body{0, 0, Width() - ShadowSize, Height() - ShadowSize};
    TRect cut{};
    TvlCustomDropDownEdit* edit = Edit();
    if (IsTopCorner(ViewInfo()->SizeGripCorner) && edit) {
      // The editor stays visible under the shadow strip of an upward popup,
      // from its left edge to 3 pixels left of its right edge (the owner
      // bounds may be a cell's or grown by the editor's own shadow).
      const TPoint e = edit->Parent() ? edit->Parent()->ClientToScreen(TPoint{edit->Left(), edit->Top()})
                                      : edit->ClientToScreen(TPoint{0, 0});
      // The cut is in popup coordinates, taken from the bottom shadow strip where the editor lies
      // under it.
      cut = TRect{e.X - Left(), Height() - ShadowSize, e.X + edit->Width() - ShadowSize - Left(), Height()};
    }
    region = vlCreateShadowRegion(WindowHandle(), body, TRect{}, cut, true, false);
  }
  vlSetRegionToWindow(WindowHandle(), region);
}

Boolean TvlCustomEditPopupWindow::ProcessOutsideClick(HWND, Cardinal AMessage, const TPoint& APoint, TShiftState) {
  TvlCustomDropDownEdit* edit = Edit();
  // True only for a left press or double click on the editor's drop-down place, as IsDropDownPlace
  // decides.
  return edit && (AMessage == WM_LBUTTONDOWN || AMessage == WM_LBUTTONDBLCLK) && edit->IsDropDownPlace(APoint);
}

void TvlCustomEditPopupWindow::CloseUp() {
  // Ending any drag first releases the mouse capture and frees the size frame before the window
  // closes.
  EndSizing();
  inherited::CloseUp();
}

void TvlCustomEditPopupWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case VLM_POPUPCHAR:
      // A typed character queued for the popup is dropped when the popup is not showing.
      if (IsVisible()) DoPopupChar(Char(Message.WParam));
      break;
    case VLM_POPUPREOPEN: {
      TvlCustomDropDownEdit* owner = Edit();
      // A disabled editor gets no popup: the queued opening is reported as not shown instead of
      // being dispatched.
      if (owner && !owner->Enabled()) {
        owner->PopupNotShown();
        break;
      }
      inherited::Dispatch(Message);
      // When dispatching the opening left the popup hidden, the editor is told so it can finalise
      // the opening; not while the popup is being destroyed.
      if (!ComponentState().Contains(csDestroying) && !IsVisible())
        if (TvlCustomDropDownEdit* edit = Edit()) edit->PopupNotShown();
      break;
    }
    default:
      inherited::Dispatch(Message);
  }
}

void TvlCustomEditPopupWindow::SetCloseButtonState(TvlButtonState AState) {
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  if (vi->CloseButtonState == AState) return;
  vi->CloseButtonState = AState;
  // Calculate maps the new state to the themed one; only the button's rectangle is invalidated.
  vi->Calculate();  // the themed state follows
  if (HandleAllocated()) InvalidateRect(WindowHandle(), &vi->CloseButtonRect, false);
}

void TvlCustomEditPopupWindow::UpdateSizingCursor(Integer X, Integer Y) {
  Integer h = 0, v = 0;
  if (ViewInfo()->IsSizingPlace(X, Y, h, v)) {
    TCursor c = crSizeNS;
    // Equal directions mean the top-left or bottom-right corner (NW-SE), unequal ones the other
    // diagonal; e.g. h = 1, v = 1 at the bottom right gives crSizeNWSE.
    if (h != 0 && v != 0)
      c = h == v ? crSizeNWSE : crSizeNESW;
    else if (h != 0)
      c = crSizeWE;
    Screen->SetCursor(c);
    Sizing.CursorShown = true;
  } else if (Sizing.CursorShown) {
    Screen->SetCursor(crDefault);
    Sizing.CursorShown = false;
  }
}

void TvlCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // A press on the close button only marks it pressed; MouseUp decides whether it closes.
  if (vi->CloseButton && vlPointInRect(vi->CloseButtonRect, TPoint{X, Y})) {
    SetCloseButtonState(vlbsPressed);
    return;
  }
  Integer h = 0, v = 0;
  if (!vi->IsSizingPlace(X, Y, h, v)) return;
  const TPoint pt = ClientToScreen(TPoint{X, Y});
  const TRect b = BoundsRect();
  // The delta keeps the moving edges at their distance from the cursor, e.g. bottom at 400 and a
  // press at 396 give Delta.Y = 4; the cursor flag is carried over.
  Sizing = TSizingState{this, h, v, TPoint{h < 0 ? b.Left - pt.X : b.Right - pt.X, v < 0 ? b.Top - pt.Y : b.Bottom - pt.Y},
                        b, Sizing.CursorShown};
  SetCapture(WindowHandle());
  // When the content is not redrawn during the drag, a separate frame at least 2 pixels wide shows
  // the size, starting at the current bounds.
  if (!FShowContentWhileResize) {
    FreeAndNil(FSizeFrame);
    FSizeFrame = New<TvlSizeFrame>(std::max(vi->GetBorderWidth(), 2));
    FSizeFrame->DrawSizeFrame(b);
  }
}

TRect TvlCustomEditPopupWindow::SizingRect(const TPoint& AScreenPoint) {
  const TRect b = BoundsRect();
  TRect r = b;
  // Only the edges chosen at the press move; the others keep the current bounds.
  if (Sizing.Horz < 0) r.Left = AScreenPoint.X + Sizing.Delta.X;
  if (Sizing.Horz > 0) r.Right = AScreenPoint.X + Sizing.Delta.X;
  if (Sizing.Vert < 0) r.Top = AScreenPoint.Y + Sizing.Delta.Y;
  if (Sizing.Vert > 0) r.Bottom = AScreenPoint.Y + Sizing.Delta.Y;
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  // Inside the window, away from the grip, the popup can only shrink; widening or lengthening
  // needs the cursor outside or on the grip.
  if (FSysPanelStyle && vlPointInRect(b, AScreenPoint) &&
      !vlPointInRect(vi->SizeGripSizingRect, ScreenToClient(AScreenPoint))) {
    // Inside the window only the grip itself widens or lengthens the popup.
    if (r.Right > b.Right) r.Right = b.Right;
    if (r.Bottom > b.Bottom) r.Bottom = b.Bottom;
  }
  Integer w = RectWidth(r), h = RectHeight(r);
  // CanResizePopup may raise the size to the minimums or snap it to whole rows of the lookup list,
  // so the rectangle is rebuilt from the adjusted width and height.
  CanResizePopup(w, h);
  // Anchored at the corner opposite the grip.
  if (Sizing.Horz < 0)
    r.Left = r.Right - w;
  else
    r.Right = r.Left + w;
  if (Sizing.Vert < 0)
    r.Top = r.Bottom - h;
  else
    r.Bottom = r.Top + h;
  const TRect o = OwnerScreenBounds();
  // The popup keeps at least one pixel of horizontal overlap with the owner, then is clamped to
  // the work area under the cursor.
  if (r.Left > o.Right - 1) r.Left = o.Right - 1;
  if (r.Right < o.Left + 1) r.Right = o.Left + 1;
  const TRect a = vlGetDesktopWorkAreaAtPoint(AScreenPoint);
  r.Left = std::max(r.Left, a.Left);
  r.Top = std::max(r.Top, a.Top);
  r.Right = std::min(r.Right, a.Right);
  r.Bottom = std::min(r.Bottom, a.Bottom);
  return r;
}

void TvlCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // During a drag each move either redraws the size frame or resizes the popup at once; an
  // unchanged rectangle is skipped.
  if (Sizing.Popup == this) {
    const TRect r = SizingRect(ClientToScreen(TPoint{X, Y}));
    if (r == Sizing.FrameRect) return;
    Sizing.FrameRect = r;
    if (FSizeFrame)
      FSizeFrame->DrawSizeFrame(r);
    else
      ApplyUserSize(r);
    return;
  }
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  if (vi->CloseButton) {
    const Boolean over = vlPointInRect(vi->CloseButtonRect, TPoint{X, Y});
    // The button turns hot only when no mouse button or modifier is held, and returns to normal as
    // soon as the cursor leaves it.
    if (!over && vi->CloseButtonState != vlbsNormal)
      SetCloseButtonState(vlbsNormal);
    else if (over && vi->CloseButtonState == vlbsNormal && Shift.Empty())
      SetCloseButtonState(vlbsHot);
  }
  UpdateSizingCursor(X, Y);
}

void TvlCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  if (Sizing.Popup == this) {
    const TRect r = Sizing.FrameRect;
    // Only a drag with a size frame is applied on release; a live drag has already been applied
    // during the moves.
    const Boolean withFrame = FSizeFrame != nullptr;
    EndSizing();
    if (withFrame && r != BoundsRect()) ApplyUserSize(r);
    UpdateSizingCursor(X, Y);
    return;
  }
  TvlCustomEditPopupWindowViewInfo* vi = ViewInfo();
  if (vi->CloseButtonState != vlbsPressed) return;
  // Releasing off the button cancels the press.
  if (!vlPointInRect(vi->CloseButtonRect, TPoint{X, Y})) {
    SetCloseButtonState(vlbsNormal);
    return;
  }
  // The close button closes through the editor with an unknown reason, after the close query; when
  // the popup is still open (the query refused), the button goes back to hot.
  if (CloseQuery())
    if (TvlCustomDropDownEdit* edit = Edit()) edit->CloseUp(crUnknown);
  if (!ComponentState().Contains(csDestroying) && IsVisible()) SetCloseButtonState(vlbsHot);
}

void TvlCustomEditPopupWindow::MouseLeave(TControl* AControl) {
  SetCloseButtonState(vlbsNormal);
  // The sizing cursor is restored on leaving unless this popup is in a drag, which holds the
  // capture.
  if (Sizing.CursorShown && Sizing.Popup != this) {
    Screen->SetCursor(crDefault);
    Sizing.CursorShown = false;
  }
}

void TvlCustomEditPopupWindow::EndSizing() {
  if (Sizing.Popup == this) {
    if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
    // CursorShown is kept so that a later mouse move or leave can restore the default cursor.
    Sizing = TSizingState{nullptr, 0, 0, TPoint{}, TRect{}, Sizing.CursorShown};
  }
  FreeAndNil(FSizeFrame);
}

Boolean TvlCustomEditPopupWindow::CanResizePopup(Integer& NewWidth, Integer& NewHeight) {
  // The size is passed through unchanged when the popup is not sizeable, during placement or when
  // nothing changes. The method returns true on every path; it adjusts the size instead of
  // refusing.
  if (!FSizeable || FLockCheckSize || (NewWidth == Width() && NewHeight == Height())) return true;
  const TSize m = MinSize();
  NewWidth = std::max({NewWidth, m.cx, FMinWidth});
  NewHeight = std::max({NewHeight, m.cy, FMinHeight});
  TvlCustomDropDownEdit* edit = Edit();
  // With the lookup list in the popup, the list sets the content size (for instance snapping to
  // rows within the largest possible content); when it refuses, the current size stays.
  if ((NewWidth != Width() || NewHeight != Height()) && edit && edit->ILookupData() &&
      edit->ActiveProperties()->LookupListInPopup()) {
    const TRect e = ViewInfo()->GetClientExtent();
    TSize content{NewWidth - e.Left - e.Right, NewHeight - e.Top - e.Bottom};
    TSize maxSize{};
    GetMaxContentSize(maxSize);
    if (edit->ILookupData()->CanResizeVisualArea(content, maxSize.cy, maxSize.cx)) {
      NewWidth = std::max(content.cx + e.Left + e.Right, m.cx);
      NewHeight = std::max(content.cy + e.Top + e.Bottom, m.cy);
    } else {
      NewWidth = Width();
      NewHeight = Height();
    }
  }
  return true;
}

void TvlCustomEditPopupWindow::ApplyUserSize(const TRect& ABounds) {
  TvlCustomDropDownEdit* edit = Edit();
  // The editor is told the user sized the popup before the new bounds are applied, then the view
  // info, the alignment and the content follow the new size.
  if (edit) edit->MarkPopupSized();
  SetBounds(ABounds.Left, ABounds.Top, RectWidth(ABounds), RectHeight(ABounds));
  RecalculateViewInfo();
  Realign();
  if (edit) edit->PositionPopupContent(ViewInfo()->ClientRect);
  Invalidate();
}

// --- Properties ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterDropDownEditHelper)

CL_IMPLEMENT_CLASS(TvlCustomDropDownEditProperties)

void TvlCustomDropDownEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // Defaults: drop down on typing, auto size, vertical direction, left and bottom alignment, and
  // one arrow button at index 0, which is also the glyph button.
  FImmediateDropDown = true;
  FPopupAutoSize = true;
  FPopupDirection = pdVertical;
  FPopupHorzAlignment = pahLeft;
  FPopupVertAlignment = pavBottom;
  Buttons()->Add()->SetKind(bkDown);
  FGlyphButtonIndex = 0;
}

TvlCustomEditViewDataClass TvlCustomDropDownEditProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomDropDownEditViewData>();
}

TvlCustomEditClass TvlCustomDropDownEditProperties::GetContainerClass() const {
  return ClassOf<TvlCustomDropDownEdit>();
}

void TvlCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomDropDownEditProperties*>(Source);
  // Other sources go to the base class unchanged.
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  // Changes are batched between BeginUpdate and EndUpdate; the Finally ends the update even when a
  // step throws.
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  SetButtonGlyph(s->ButtonGlyph());
  FImmediateDropDown = s->FImmediateDropDown;
  FImmediatePopup = s->FImmediatePopup;
  SetKeepArrowButtonPressedWhenDroppedDown(s->FKeepArrowButtonPressedWhenDroppedDown);
  FPopupAutoSize = s->FPopupAutoSize;
  SetPopupClientEdge(s->FPopupClientEdge);
  FPopupDirection = s->FPopupDirection;
  FPopupHorzAlignment = s->FPopupHorzAlignment;
  FPopupVertAlignment = s->FPopupVertAlignment;
  // Setters are used where they clamp or notify; the minimums go before the height and width so
  // those are clamped against the new minimums.
  SetPopupMinHeight(s->FPopupMinHeight);
  SetPopupMinWidth(s->FPopupMinWidth);
  SetPopupHeight(s->FPopupHeight);
  SetPopupWidth(s->FPopupWidth);
  SetPopupSizeable(s->FPopupSizeable);
  SetPopupSysPanelStyle(s->FPopupSysPanelStyle);
  FPostPopupValueOnTab = s->FPostPopupValueOnTab;
  SetOnClosePopup(s->OnClosePopup());
  FOnCloseQuery = s->FOnCloseQuery;
  FOnCloseUp = s->FOnCloseUp;
  FOnInitPopup = s->FOnInitPopup;
  FOnPopup = s->FOnPopup;
}

TBitmap* TvlCustomDropDownEditProperties::ButtonGlyph() {
  // An out-of-range glyph button index has no glyph.
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return nullptr;
  return Buttons()->Items(FGlyphButtonIndex)->Glyph();
}

void TvlCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return;
  TvlEditButton* b = Buttons()->Items(FGlyphButtonIndex);
  b->SetGlyph(Value);
  // A valid glyph makes the button a glyph button; without one it draws the arrow again.
  const Boolean valid = b->GlyphOrNil() && !b->GlyphOrNil()->Empty();
  if (valid)
    b->SetKind(bkGlyph);
  else if (b->Kind() == bkGlyph)
    b->SetKind(bkDown);
}

void TvlCustomDropDownEditProperties::SetKeepArrowButtonPressedWhenDroppedDown(Boolean Value) {
  if (FKeepArrowButtonPressedWhenDroppedDown == Value) return;
  FKeepArrowButtonPressedWhenDroppedDown = Value;
  Changed();
}

TAlignment TvlCustomDropDownEditProperties::PopupAlignment() const {
  switch (FPopupHorzAlignment) {
    case pahCenter: return taCenter;
    case pahRight: return taRightJustify;
    default: return taLeftJustify;
  }
}

void TvlCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  const TvlPopupAlignHorz a = Value == taCenter ? pahCenter : Value == taRightJustify ? pahRight : pahLeft;
  if (a == FPopupHorzAlignment) return;
  FPopupHorzAlignment = a;
  Changed();
}

void TvlCustomDropDownEditProperties::SetPopupClientEdge(Boolean Value) {
  if (FPopupClientEdge == Value) return;
  FPopupClientEdge = Value;
  Changed();
}

// The height is never below the minimum height.
void TvlCustomDropDownEditProperties::SetPopupHeight(Integer Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }

void TvlCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  // A negative minimum becomes 0, and the stored height is clamped again against the new minimum.
  FPopupMinHeight = std::max(Value, 0);
  SetPopupHeight(FPopupHeight);
}

void TvlCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  FPopupMinWidth = std::max(Value, 0);
  SetPopupWidth(FPopupWidth);
}

void TvlCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  // 0 or less means no width (the owner's width is used when sizing); a positive value is raised
  // to the minimum, e.g. minimum 150 turns 100 into 150.
  FPopupWidth = Value <= 0 ? 0 : std::max(Value, FPopupMinWidth);
}

void TvlCustomDropDownEditProperties::SetPopupSizeable(Boolean Value) {
  if (FPopupSizeable == Value) return;
  FPopupSizeable = Value;
  Changed();
}

void TvlCustomDropDownEditProperties::SetPopupSysPanelStyle(Boolean Value) {
  if (FPopupSysPanelStyle == Value) return;
  FPopupSysPanelStyle = Value;
  Changed();
}

// --- View data ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDropDownEditViewData)

void TvlCustomDropDownEditViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              TvlMouseButton Button, TShiftState Shift,
                                              TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  const Boolean vistaNative = NativeStyle && nbOSWindowsVistaOrLater;
  // In native style from Vista on the arrow button stays pressed while the popup is open, whatever
  // the property says.
  KeepArrowButtonPressedWhenDroppedDown = Properties()->KeepArrowButtonPressedWhenDroppedDown() || vistaNative;
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TvlCustomTextEditViewInfo*>(AViewInfo);
  const TvlEditEditingStyle style = Properties()->GetTextEditingStyle();
  auto* edit = dynamic_cast<TvlCustomTextEdit*>(Edit());
  // A fixed list whose text shows the found selection draws that selection instead.
  const Boolean showsFoundText =
      edit && style == esFixedList && Properties()->FixedListSelection() && edit->FindSelection();
  // The selection bar is painted only for a focused, closed, opaque fixed list outside a cell, not
  // in Vista native style, and not when the found text is shown instead.
  vi->DrawSelectionBar = !IsInplace() && !showsFoundText && style == esFixedList && Focused && !vi->Transparent &&
                         !HasPopupWindow && !vistaNative;
}

Boolean TvlCustomDropDownEditViewData::ButtonMayBePressed(TvlCustomEditViewInfo* AViewInfo, Integer AIndex) {
  // While the popup is open and the mouse is over the editor, the drop-down button cannot be
  // pressed again.
  if (IsHotAndPopup && AIndex == Properties()->GetDropDownButtonVisibleIndex()) return false;
  return inherited::ButtonMayBePressed(AViewInfo, AIndex);
}

Integer TvlCustomDropDownEditViewData::CalculateNativeState() {
  const Integer state = inherited::CalculateNativeState();
  // A closed fixed list shows its selected native state as hot or normal, depending on hot
  // tracking.
  if (state == ETS_SELECTED && Properties()->GetTextEditingStyle() == esFixedList && !HasPopupWindow)
    return ContainerState.Contains(csHotTrack) ? ETS_HOT : ETS_NORMAL;
  return state;
}

Boolean TvlCustomDropDownEditViewData::ButtonIsPressed(TvlCustomEditViewInfo* AViewInfo, Integer AIndex) {
  if (inherited::ButtonIsPressed(AViewInfo, AIndex)) return true;
  // The drop-down button looks pressed while the popup is open, or hot with the popup, when
  // KeepArrowButtonPressedWhenDroppedDown is set.
  return Edit() && (HasPopupWindow || IsHotAndPopup) && KeepArrowButtonPressedWhenDroppedDown &&
         AIndex == Properties()->GetDropDownButtonVisibleIndex();
}

// --- The popup controls' look and feel -------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditPopupControlLookAndFeel)

void TvlEditPopupControlLookAndFeel::Create(TvlCustomDropDownEdit* AEdit) {
  // The editor is stored before the base is created, so the three getters below read the editor's
  // values.
  FEdit = AEdit;
  inherited::Create(AEdit);
  FKind = InternalGetKind();
  FNativeStyle = InternalGetNativeStyle();
  FSkinName = InternalGetSkinName();
}

TvlLookAndFeelKind TvlEditPopupControlLookAndFeel::InternalGetKind() const {
  return FEdit ? vlGetEditButtonsLookAndFeelKind(FEdit) : inherited::InternalGetKind();
}

Boolean TvlEditPopupControlLookAndFeel::InternalGetNativeStyle() const {
  return FEdit ? FEdit->ViewInfo()->NativeStyle : inherited::InternalGetNativeStyle();
}

String TvlEditPopupControlLookAndFeel::InternalGetSkinName() const {
  return FEdit ? String(FEdit->Style()->LookAndFeel()->SkinName()) : inherited::InternalGetSkinName();
}

void TvlEditPopupControlLookAndFeel::Refresh() {
  const TvlLookAndFeelKind kind = InternalGetKind();
  const Boolean native = InternalGetNativeStyle();
  const String skin = InternalGetSkinName();
  // Only the values that differ are reported, and no event fires when none does.
  TvlLookAndFeelValues changed;
  if (kind != FKind) changed.Include(lfvKind);
  if (native != FNativeStyle) changed.Include(lfvNativeStyle);
  if (skin != FSkinName) changed.Include(lfvSkinName);
  FKind = kind;
  FNativeStyle = native;
  FSkinName = skin;
  if (!changed.Empty()) Changed(changed);
}

// --- The inner edit --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDropDownInnerEdit)

void TvlCustomDropDownInnerEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_HINTSHOW) {
    auto* edit = dynamic_cast<TvlCustomDropDownEdit*>(Container());
    if (edit && edit->DroppedDown()) {
      // While the editor is dropped down, the inner edit shows no hint.
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

// --- The editor ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDropDownEditData)
CL_IMPLEMENT_CLASS(TvlCustomDropDownEdit)

TvlCustomDropDownEditProperties* TvlCustomDropDownEdit::RepositoryProperties() {
  TvlEditRepositoryItem* item = RepositoryItem();
  // Null when there is no repository item or its properties are not drop-down properties.
  return item ? dynamic_cast<TvlCustomDropDownEditProperties*>(item->Properties()) : nullptr;
}

namespace {

// Fires a notify event of the editor's own properties, then of the
// repository item's; stops when a handler frees the editor.
template <class F>
void FireOnBoth(TvlCustomDropDownEdit* AEdit, TvlCustomDropDownEditProperties* AOwn,
                TvlCustomDropDownEditProperties* AItem, F AFire) {
  // The editor is held during the calls; a repository item sharing the editor's own properties is
  // not fired twice.
  TDispatchHold hold(AEdit);
  if (AOwn) AFire(AOwn);
  if (!AEdit->IsDestroying() && AItem && AItem != AOwn) AFire(AItem);
}

}  // namespace

void TvlCustomDropDownEdit::Initialize() {
  inherited::Initialize();
  // The popup window is created only at run time, not at design time.
  if (!ComponentState().Contains(csDesigning)) CreatePopupWindow();
  FSendChildrenStyle = true;
  FPopupControlsLookAndFeel = New<TvlEditPopupControlLookAndFeel>(this);
  FPopupControlsLookAndFeel->SetOnChanged(
      TvlLookAndFeelChangedEvent(this, &TvlCustomDropDownEdit::PopupControlsLookAndFeelNotify));
}

void TvlCustomDropDownEdit::PopupControlsLookAndFeelNotify(TvlLookAndFeel* Sender, TvlLookAndFeelValues) {
  PopupControlsLookAndFeelChanged(Sender);
}

TClass TvlCustomDropDownEdit::InnerControlClass() const { return ClassOf<TvlCustomDropDownInnerEdit>(); }

TvlCustomEditViewData* TvlCustomDropDownEdit::MakeViewData() {
  // The popup state is copied into the view data, which the pressed-button and native-state rules
  // above read.
  TvlCustomEditViewData* data = inherited::MakeViewData();
  if (auto* d = dynamic_cast<TvlCustomDropDownEditViewData*>(data)) {
    d->HasPopupWindow = HasPopupWindow();
    d->IsHotAndPopup = FIsHotAndPopup;
  }
  return data;
}

void TvlCustomDropDownEdit::StyleChanged(TObject* Sender) {
  inherited::StyleChanged(Sender);
  if (HandleAllocated() && FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->Refresh();
}

void TvlCustomDropDownEdit::ActivateByKey(Char AKey, TvlCustomEditData*& AEditData) {
  TDispatchHold hold(this);
  inherited::ActivateByKey(AKey, AEditData);
  if (IsDestroying()) return;
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  // Only a text character with immediate drop-down opens the popup here; with ImmediatePopup,
  // Activate has already opened it.
  if (!vlIsTextInputChar(AKey) || !p->ImmediateDropDown() || p->ImmediatePopup()) return;
  SetDroppedDown(true);
  // The character is posted after the opening message that DropDown posted, so the popup is shown
  // before it gets the key; Enter is not passed on.
  if (!IsDestroying() && FPopupWindow && FPopupWindow->CaptureFocus() && AKey != Char(VK_RETURN) && CanDropDown() &&
      FPopupWindow->HandleAllocated())
    PostMessageW(FPopupWindow->WindowHandle(), VLM_POPUPCHAR, WPARAM(AKey), 0);
}

void TvlCustomDropDownEdit::ActivateByMouse(TShiftState AShift, Integer AX, Integer AY,
                                            TvlCustomEditData*& AEditData) {
  TDispatchHold hold(this);
  // The flag keeps MouseDown from opening the popup for the click that activates the editor; it is
  // cleared even when activation throws.
  FIsActivatingByMouse = true;
  Finally unflag([&] {
    if (!IsDestroying()) FIsActivatingByMouse = false;
  });
  inherited::ActivateByMouse(AShift, AX, AY, AEditData);
}

void TvlCustomDropDownEdit::CreatePopupWindow() {
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  // The popup is topmost unless the editor sits in a cell; it follows the editor's look and feel
  // and bidi mode and reports its events back to the editor.
  FPopupWindow = CreateFrom(p->GetPopupWindowClass(), static_cast<TWinControl*>(this));
  FPopupWindow->SetCaptureFocus(p->PopupWindowCapturesFocus());
  FPopupWindow->SetIsTopMost(!IsInplace());
  FPopupWindow->Style()->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->SetOnCloseQuery(TCloseQueryEvent(this, &TvlCustomDropDownEdit::PopupWindowCloseQuery));
  FPopupWindow->SetOnClosed(TNotifyEvent(this, &TvlCustomDropDownEdit::PopupWindowClosed));
  FPopupWindow->SetOnClosing(TNotifyEvent(this, &TvlCustomDropDownEdit::PopupWindowClosing));
  FPopupWindow->SetOnShowed(TNotifyEvent(this, &TvlCustomDropDownEdit::PopupWindowShowed));
  FPopupWindow->SetOnShowing(TNotifyEvent(this, &TvlCustomDropDownEdit::PopupWindowShowing));
}

void TvlCustomDropDownEdit::BeforeDestruction() {
  // An opening (open, queued or being initialised) goes with the editor: it
  // is finalised first.
  DoFinalizePopup();
  // The lookup data is released from the popup before the editor goes.
  if (IvlTextEditLookupData* l = ILookupData()) l->Deinitialize();
  inherited::BeforeDestruction();
}

void TvlCustomDropDownEdit::Destroy() {
  if (FPopupWindow) {
    // A queued opening is removed first, which runs the closed handling for it while the handlers
    // are still set.
    RemovePendingPopup();
    // The popup goes without telling the editor being freed.
    FPopupWindow->SetOnCloseQuery(TCloseQueryEvent());
    FPopupWindow->SetOnClosed(TNotifyEvent());
    FPopupWindow->SetOnClosing(TNotifyEvent());
    FPopupWindow->SetOnShowed(TNotifyEvent());
    FPopupWindow->SetOnShowing(TNotifyEvent());
    // A popup still showing is closed before it is freed; with the handlers cleared, nothing
    // reaches the editor.
    if (FPopupWindow->IsVisible()) FPopupWindow->CloseUp();
    FreeAndNil(FPopupWindow);
  }
  FreeAndNil(FPopupControlsLookAndFeel);
  inherited::Destroy();
}

void TvlCustomDropDownEdit::CreateWnd() {
  inherited::CreateWnd();
  // The lookup data is put into the popup once the editor has a handle.
  InitializeLookupData();
}

void TvlCustomDropDownEdit::DestroyWnd() {
  // A handle recreation closes the popup and drops its handle, to be made again at the next
  // opening; destruction leaves this to Destroy.
  if (FPopupWindow && !ComponentState().Contains(csDestroying)) {
    if (DroppedDown()) CloseUp(crUnknown);
    if (FPopupWindow && FPopupWindow->HandleAllocated()) FPopupWindow->DestroyHandle();
  }
  inherited::DestroyWnd();
}

// Only a visible popup counts; an opening still queued is not dropped down (see IsPopupPending).
Boolean TvlCustomDropDownEdit::DroppedDown() { return FPopupWindow && FPopupWindow->IsVisible(); }

Boolean TvlCustomDropDownEdit::HasPopupWindow() { return DroppedDown(); }

Boolean TvlCustomDropDownEdit::IsPopupPending() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return false;
  MSG m{};
  // The queued opening is the VLM_POPUPREOPEN message DropDown posts; it is looked for without
  // removing it.
  return PeekMessageW(&m, FPopupWindow->WindowHandle(), VLM_POPUPREOPEN, VLM_POPUPREOPEN, PM_NOREMOVE);
}

void TvlCustomDropDownEdit::SetDroppedDown(Boolean Value) {
  if (Value) {
    // No second opening while the popup is open or an opening is queued.
    if (DroppedDown() || IsPopupPending()) return;
    DropDown();
  } else {
    // The closing may free the editor; an opening still queued is cancelled
    // (and finalised) too.
    TDispatchHold hold(this);
    CloseUp(crUnknown);
    if (!IsDestroying()) RemovePendingPopup();
  }
}

void TvlCustomDropDownEdit::InitializePopup() {
  // Runs once per opening; DoFinalizePopup clears the flag, so each InitializePopup is matched by
  // a finalisation.
  if (FPopupInitialized) return;
  FPopupInitialized = true;
  TDispatchHold hold(this);
  try {
    FireOnBoth(this, Properties(), RepositoryProperties(), [&](TvlCustomDropDownEditProperties* p) {
      if (Assigned(p->OnInitPopup())) p->OnInitPopup()(this);
    });
  } catch (...) {
    // A throwing OnInitPopup leaves the opening uninitialised, so the next attempt runs the
    // handlers again.
    if (!IsDestroying()) FPopupInitialized = false;
    throw;
  }
  // OnInitPopup may free the editor.
  if (!IsDestroying() && ActiveProperties()->UsesLookupData() && ILookupData()) ILookupData()->DropDown();
}

void TvlCustomDropDownEdit::DropDown() {
  // The editor must have a visible window, be enabled and own a popup.
  if (!FPopupWindow || !HandleAllocated() || !IsWindowVisible(WindowHandle()) || !Enabled()) return;
  TDispatchHold hold(this);
  InitializePopup();
  if (IsDestroying()) return;
  // When the opening is refused after initialisation, it is finalised at once so the init and
  // finalise handlers stay paired.
  if (!CanDropDown()) {
    DoFinalizePopup();
    return;
  }
  try {
    InitializePopupWindow();
    if (IsDestroying()) return;
    FPopupWindow->HandleNeeded();
    FPopupWindow->SetFocusedControlProp(GetPopupFocusedControl());
  } catch (...) {
    // A failed attempt is finalised, so the next one initialises again.
    if (!IsDestroying()) DoFinalizePopup();
    throw;
  }
  // The popup is shown later, when this message is dispatched (see the popup's Dispatch).
  PostMessageW(FPopupWindow->WindowHandle(), VLM_POPUPREOPEN, 0, 0);
}

void TvlCustomDropDownEdit::InitializeLookupData() {
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  // The lookup list goes into the popup only at run time and when the properties place it there.
  if (ILookupData() && FPopupWindow && !ComponentState().Contains(csDesigning) && p->LookupListInPopup())
    ILookupData()->Initialize(FPopupWindow);
}

void TvlCustomDropDownEdit::SetupPopupWindow() {
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  TvlCustomEditPopupWindow* w = FPopupWindow;
  w->SetOwnerParent(Parent());
  w->SetDirection(p->PopupDirection());
  w->SetAlignHorz(p->PopupHorzAlignment());
  w->SetAlignVert(p->PopupVertAlignment());
  w->SetClientEdge(p->PopupClientEdge());
  w->SetMinHeight(p->PopupMinHeight());
  w->SetMinWidth(p->PopupMinWidth());
  w->SetPopupAutoSize(p->PopupAutoSize());
  w->SetSizeable(p->PopupSizeable());
  w->SetSysPanelStyle(p->PopupSysPanelStyle());
  auto* data = dynamic_cast<TvlCustomDropDownEditData*>(EditData());
  // A sizeable popup in a cell uses the size kept in the cell's edit data, stored at closing;
  // otherwise the properties' size.
  if (IsInplace() && p->PopupSizeable() && data) {
    w->SetPopupWidth(data->Width);
    w->SetPopupHeight(data->Height);
  } else {
    w->SetPopupWidth(p->PopupWidth());
    w->SetPopupHeight(p->PopupHeight());
  }
  w->SetCloseButton(Style()->PopupCloseButton());
  w->SetBorderStyle(ViewInfo()->PopupBorderStyle);
  w->SetNativeStyle(ViewInfo()->NativeStyle);
  w->SetShadow(ViewInfo()->Shadow);
}

void TvlCustomDropDownEdit::InitializePopupWindow() {
  // The order matters: the lookup data goes into the popup before placement, placement asks
  // GetPopupContentPreferredSize for the size, the content is then fitted into the client
  // rectangle, and the region is built from the final size.
  FPopupWindow->SetCaptureFocus(ActiveProperties()->PopupWindowCapturesFocus());
  InitializeLookupData();
  SetupPopupWindow();
  FPopupWindow->PlaceForEditor();
  PositionPopupContent(FPopupWindow->ViewInfo()->ClientRect);
  FPopupWindow->SetPopupWindowRegion();
  // The popup is as translucent as the form it drops from.
  if (TCustomForm* form = nbOSWindowsXPOrLater ? GetParentForm(this) : nullptr) {
    FPopupWindow->SetAlphaBlend(form->AlphaBlend());
    FPopupWindow->SetAlphaBlendValue(form->AlphaBlendValue());
    FPopupWindow->SetTransparentColor(form->TransparentColor());
    FPopupWindow->SetTransparentColorValue(form->TransparentColorValue());
  }
}

TWinControl* TvlCustomDropDownEdit::GetPopupFocusedControl() {
  TWinControl* result = InnerControl();
  // The list takes the focus when it is in the popup and the popup captures focus; otherwise the
  // inner edit keeps it.
  if (ILookupData() && ActiveProperties()->LookupListInPopup() && FPopupWindow && FPopupWindow->CaptureFocus())
    if (TWinControl* list = ILookupData()->GetActiveControl()) result = list;
  return result;
}

// Descendants must supply the content's size; this one throws.
void TvlCustomDropDownEdit::GetPopupContentPreferredSize(TSize&) { throw EAbstractError(u"Abstract error"); }

TRect TvlCustomDropDownEdit::GetPopupOwnerBounds() {
  // In a cell the popup is placed against the cell's content rectangle that
  // its host gives (in the parent's coordinates, as the editor's bounds).
  TRect r = IsInplace() && !vlIsRectEmpty(ContentParams.ExternalBorderBounds)
                ? ContentParams.ExternalBorderBounds
                : BoundsRect();
  // The owner bounds grow by the editor's shadow, as SetPopupWindowRegion allows for.
  if (ViewInfo()->Shadow) r.Right += ShadowSize;
  return r;
}

void TvlCustomDropDownEdit::PositionPopupContent(const TRect& AClientRect) {
  if (ILookupData()) ILookupData()->PositionVisualArea(AClientRect);
}

void TvlCustomDropDownEdit::PopupWindowShowed(TObject*) {
  TDispatchHold hold(this);
  // On showing, the editor is repainted for the open state, the popup's view info is recalculated
  // for its final bounds and the content is fitted before OnPopup fires.
  ShortRefreshContainer(false);
  FPopupWindow->RecalculateViewInfo();
  PositionPopupContent(FPopupWindow->ViewInfo()->ClientRect);
  DoPopup();
  if (IsDestroying()) return;
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  // With a found selection and a focus-capturing popup, the list gets the text before the
  // selection, e.g. "Apple" with SelStart 2 passes "Ap".
  if (ILookupData() && FindSelection() && p->ImmediateDropDown() && FPopupWindow->CaptureFocus())
    ILookupData()->DroppedDown(Text().substr(0, size_t(std::max(0, SelStart()))));
  FNeedStorePopupSize = false;
}

void TvlCustomDropDownEdit::DoPopup() {
  // Each opening starts with no reason, so the first reason CloseUp records in it is the one
  // OnClosePopup gets.
  FCloseUpReason = crUnknown;
  FireOnBoth(this, Properties(), RepositoryProperties(), [&](TvlCustomDropDownEditProperties* p) {
    if (Assigned(p->OnPopup())) p->OnPopup()(this);
  });
}

void TvlCustomDropDownEdit::CloseUp(TvlEditCloseUpReason AReason) {
  if (!DroppedDown()) return;
  // Only the first reason counts: a Tab after an Enter in the same opening still closes as Enter.
  if (FCloseUpReason == crUnknown) FCloseUpReason = AReason;
  TDispatchHold hold(this);
  // The popup closes however the step ends: a refused post leaves the value
  // in the editor. The change events are unlocked before it closes.
  Finally close([&] {
    // Declared first, this Finally runs last: the popup closes after the change events are
    // unlocked, even when selecting or posting throws or a post is refused.
    if (!IsDestroying() && FPopupWindow) FPopupWindow->CloseUp();
  });
  {
    LockChangeEvents(true);
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    // Only Tab, Close and Enter take the highlighted item; other reasons close without selecting.
    if (AReason == crTab || AReason == crClose || AReason == crEnter) {
      TvlCustomDropDownEditProperties* p = ActiveProperties();
      if (p->UsesLookupData() && LookupData()) {
        const Integer prevKey = LookupData()->CurrentKey();
        // Clicks are locked while the item is selected; a changed key then fires a single modified
        // click, only when the editor was modified after entering.
        LockClick(true);
        {
          Finally unlockClick([&] {
            if (!IsDestroying()) LockClick(false);
          });
          LookupData()->SelectItem();
        }
        if (IsDestroying()) return;
        if (ModifiedAfterEnter() && LookupData()->CurrentKey() != prevKey) DoModifiedClick();
        if (IsDestroying()) return;
      }
      // The value is posted here unless the properties post it after the popup has closed (see
      // PopupWindowClosed).
      if (!p->PostValueAfterPopupClosed() && p->ImmediatePost() && CanPostEditValue()) InternalPostEditValue(true);
      if (IsDestroying()) return;
    }
  }
}

void TvlCustomDropDownEdit::PopupWindowCloseQuery(TObject* Sender, Boolean& CanClose) {
  FireOnBoth(this, Properties(), RepositoryProperties(), [&](TvlCustomDropDownEditProperties* p) {
    if (Assigned(p->OnCloseQuery())) p->OnCloseQuery()(this, CanClose);
  });
}

void TvlCustomDropDownEdit::PopupWindowClosed(TObject*) {
  TDispatchHold hold(this);
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  // The user's size is kept per cell in the edit data in place, otherwise in the properties, and
  // only when the popup is sizeable and the size needs storing.
  if (p->PopupSizeable() && FNeedStorePopupSize && FPopupWindow) {
    auto* data = dynamic_cast<TvlCustomDropDownEditData*>(EditData());
    if (IsInplace() && data) {
      data->Initialized = true;
      data->Width = FPopupWindow->Width();
      data->Height = FPopupWindow->Height();
    } else {
      p->SetPopupWidth(FPopupWindow->Width());
      p->SetPopupHeight(FPopupWindow->Height());
    }
  }
  FNeedStorePopupSize = false;
  // Finalising comes before the close events, so OnCloseUp sees a finished opening.
  DoFinalizePopup();
  if (IsDestroying()) return;
  if (ActiveProperties()->GetTextEditingStyle() == esFixedList) ShortRefreshContainer(false);
  DoCloseUp();
  if (IsDestroying()) return;
  p = ActiveProperties();
  // Posting after closing runs with change events locked and only when validation passes.
  if (p->PostValueAfterPopupClosed() && p->ImmediatePost() && CanPostEditValue()) {
    LockChangeEvents(true);
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    if (ValidateEdit(true) && !IsDestroying()) InternalPostEditValue(false);
  }
  if (!IsDestroying()) ShortRefreshContainer(false);
}

void TvlCustomDropDownEdit::DoFinalizePopup() {
  // The flag makes a second finalisation of the same opening do nothing.
  if (!FPopupInitialized) return;
  FPopupInitialized = false;
  if (ILookupData()) ILookupData()->CloseUp();
  FireOnBoth(this, Properties(), RepositoryProperties(), [&](TvlCustomDropDownEditProperties* p) {
    if (Assigned(p->OnFinalizePopup())) p->OnFinalizePopup()(this);
  });
}

void TvlCustomDropDownEdit::DoCloseUp() {
  // The reason is read once, so both events report the same reason whatever the handlers do.
  const TvlEditCloseUpReason reason = FCloseUpReason;
  FireOnBoth(this, Properties(), RepositoryProperties(), [&](TvlCustomDropDownEditProperties* p) {
    if (Assigned(p->OnClosePopup())) p->OnClosePopup()(this, reason);
  });
  // OnClosePopup may free the editor.
  if (IsDestroying()) return;
  FireOnBoth(this, Properties(), RepositoryProperties(), [&](TvlCustomDropDownEditProperties* p) {
    if (Assigned(p->OnCloseUp())) p->OnCloseUp()(this);
  });
}

void TvlCustomDropDownEdit::RemovePendingPopup() {
  if (FPopupWindow && FPopupWindow->HandleAllocated() &&
      vlRemovePendingMessages(FPopupWindow->WindowHandle(), VLM_POPUPREOPEN, VLM_POPUPREOPEN, false))
    PopupWindowClosed(FPopupWindow);
}

Boolean TvlCustomDropDownEdit::IsDropDownPlace(const TPoint& AScreenPoint) {
  if (!HandleAllocated()) return false;
  const TPoint p = ScreenToClient(AScreenPoint);
  const Integer b = GetButtonIndexAt(p);
  // On a button, only the drop-down button counts; elsewhere the client area counts when clicking
  // opens the popup.
  if (b >= 0) return b == ActiveProperties()->GetDropDownButtonVisibleIndex();
  return ActiveProperties()->DropDownOnClick() && vlPointInRect(ViewInfo()->ClientRect, p);
}

// --- Keys and mouse --------------------------------------------------------------------------------------

void TvlCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const Word key = vlNormalizeKey(Key);
  const Boolean alt = Shift.Contains(ssAlt);
  // Alt+Up, Alt+Down and F4 without Alt toggle the popup, and the key is eaten.
  if (((key == VK_UP || key == VK_DOWN) && alt) || (key == VK_F4 && !alt)) {
    if (DroppedDown())
      CloseUp(crClose);
    else
      SetDroppedDown(true);
    Key = 0;
    return;
  }
  if ((key == VK_RETURN || key == VK_ESCAPE) && !alt && DroppedDown()) {
    SetPopupWindowJustClosed(true);
    SetKeyboardAction(true);
    // Enter closes as Enter when DoEditing allows it, otherwise the popup closes as cancelled;
    // Escape always cancels.
    if (key == VK_RETURN && DoEditing())
      CloseUp(crEnter);
    else if (!IsDestroying())
      CloseUp(crCancel);
    if (IsDestroying()) return;
    SetKeyboardAction(false);
    // The key is eaten only when the popup did close; a refused close passes the key on.
    if (!DroppedDown()) {
      if (key == VK_ESCAPE && GetCapture()) ReleaseCapture();
      Key = 0;
      return;
    }
  }
  inherited::DoEditKeyDown(Key, Shift);
}

void TvlCustomDropDownEdit::DoEditKeyPress(Char& Key) {
  TvlCustomDropDownEditProperties* p = ActiveProperties();
  if (vlIsTextInputChar(Key) && p->ImmediateDropDown() && !DroppedDown()) {
    SetDroppedDown(true);
    if (IsDestroying()) return;
    // The character is passed to the popup only when it captures focus and has a focused control;
    // then it is eaten so the inner edit does not also get it.
    if (FPopupWindow && FPopupWindow->CaptureFocus() && Key != Char(VK_RETURN) && CanDropDown() &&
        FPopupWindow->FocusedControl()) {
      PostMessageW(FPopupWindow->WindowHandle(), VLM_POPUPCHAR, WPARAM(Key), 0);
      Key = 0;
      return;
    }
  }
  inherited::DoEditKeyPress(Key);
}

void TvlCustomDropDownEdit::BeforeTabNavigation(TShiftState Shift) {
  // Tab closes with crTab, which takes the highlighted item, when the properties say so.
  if (DroppedDown() && ActiveProperties()->PostPopupValueOnTab()) CloseUp(crTab);
}

Boolean TvlCustomDropDownEdit::InPlaceMode() {
  // An open popup that posts on Tab makes the editor behave as in place.
  return inherited::InPlaceMode() || (DroppedDown() && ActiveProperties()->PostPopupValueOnTab());
}

Boolean TvlCustomDropDownEdit::IsClickKey(Word Key, TShiftState Shift) {
  if (inherited::IsClickKey(Key, Shift)) return true;
  // In a cell, an open popup also treats Alt, Ctrl and system keys as click keys.
  return IsInplace() && DroppedDown() && (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || vlIsSystemKey(Key));
}

Boolean TvlCustomDropDownEdit::ShouldReplayActivationKey(Word Key) {
  // The key is not replayed when ActivateByKey hands it to a focus-capturing popup; Enter is
  // replayed.
  return !(ActiveProperties()->ImmediateDropDown() && ActiveProperties()->PopupWindowCapturesFocus() &&
           Key != VK_RETURN);
}

Boolean TvlCustomDropDownEdit::AllowsLookupNavigation(Boolean AByMouseWheel) {
  if (ComponentState().Contains(csDestroying) || !InnerTextEdit()) return false;
  // In a cell of a multi-row parent the closed editor leaves the keys to the rows.
  return AByMouseWheel || !IsInplace() || !InplaceParams.MultiRowParent || DroppedDown();
}

void TvlCustomDropDownEdit::ButtonDown(Integer AButtonIndex) {
  inherited::ButtonDown(AButtonIndex);
  if (AButtonIndex != ActiveProperties()->GetDropDownButtonVisibleIndex()) return;
  // The click that just closed the popup does not reopen it.
  if (FPopupWindow && FPopupWindow->JustClosed()) return;
  DropDownButtonClick();
  SetDroppedDown(true);
}

void TvlCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying() || Button != mbLeft || FIsActivatingByMouse) return;
  if (!ActiveProperties()->DropDownOnClick() || DroppedDown() || FIsHotAndPopup) return;
  // Opening on a click needs a left click in the client area, off the buttons, on a focused editor
  // that is not being activated by this click.
  if (!vlPointInRect(ViewInfo()->ClientRect, TPoint{X, Y}) || GetButtonIndexAt(TPoint{X, Y}) >= 0) return;
  if (FPopupWindow && FPopupWindow->JustClosed()) return;
  if (InternalFocused()) SetDroppedDown(true);
}

Boolean TvlCustomDropDownEdit::DoRefreshContainer(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                                                  Boolean AIsMouseEvent) {
  // A mouse event after the popup closed is no longer on an open editor: the
  // button may be pressed again.
  if (AIsMouseEvent && !DroppedDown()) FIsHotAndPopup = false;
  const Boolean r = inherited::DoRefreshContainer(P, Button, Shift, AIsMouseEvent);
  // Right-button events leave the flag as it is; otherwise it is true when the popup is open and
  // the mouse is over the editor.
  if (AIsMouseEvent && !(Button == vlmbRight && Shift.Contains(ssRight)))
    FIsHotAndPopup = DroppedDown() && ViewInfo()->ContainerState.Contains(csHotTrack);
  if (FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->Refresh();
  return r;
}

Boolean TvlCustomDropDownEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!DroppedDown() || !AllowsLookupNavigation(true) || !ActiveProperties()->UsesLookupData() || !LookupData() ||
      LookupData()->IsEmpty())
    return false;
  TWinControl* list = ILookupData()->GetActiveControl();
  if (!list || !list->HandleAllocated()) return false;
  // The wheel delta goes into the high word of WPARAM, e.g. 120 becomes 120 << 16.
  SendMessageW(list->WindowHandle(), WM_MOUSEWHEEL, WPARAM(UINT(WheelDelta) << 16), LPARAM(0));
  return true;
}

void TvlCustomDropDownEdit::FocusChanged() {
  inherited::FocusChanged();
  // Only a popup that does not capture focus is checked; it closes when the focus leaves both the
  // inner edit and the popup's windows.
  if (IsDestroying() || !DroppedDown() || FPopupWindow->CaptureFocus()) return;
  // The focus went elsewhere (another form activated): a popup that does not
  // take the focus closes unless the focus stays in the inner edit or the popup.
  const HWND focus = GetFocus();
  if (focus && InnerControl() && InnerControl()->HandleAllocated() && focus == InnerControl()->WindowHandle()) return;
  if (focus && vlIsWindowOwnedBy(FPopupWindow, focus, true)) return;
  CloseUp(crUnknown);
}

void TvlCustomDropDownEdit::DoExit() {
  CloseUp(crUnknown);
  // An opening still queued (asked for while the popup was closing, from its
  // OnCloseUp) would show a list for an editor without the focus.
  RemovePendingPopup();
  // The inherited exit runs only when the closing did not free the editor.
  if (!IsDestroying()) inherited::DoExit();
}

void TvlCustomDropDownEdit::PasteFromClipboard() {
  if (!InternalFocused()) {
    inherited::PasteFromClipboard();
    return;
  }
  const Boolean saved = KeyboardAction();
  // The paste runs as a keyboard action; the earlier flag is restored even when pasting throws.
  SetKeyboardAction(true);
  TDispatchHold hold(this);
  const String before = Text();
  {
    Finally restore([&] {
      if (!IsDestroying()) SetKeyboardAction(saved);
    });
    inherited::PasteFromClipboard();
  }
  if (IsDestroying() || Text() == before) return;
  if (ActiveProperties()->ImmediateDropDown() && !DroppedDown()) {
    SetDroppedDown(true);
    // The list search for the pasted text runs later, from the posted message, through
    // DropDownTextChanged.
    if (!IsDestroying() && ActiveProperties()->UsesLookupData() && HandleAllocated())
      PostMessageW(WindowHandle(), VLM_DROPDOWNTEXTCHANGED, 0, 0);
  }
}

void TvlCustomDropDownEdit::DropDownTextChanged() {
  if (!DroppedDown() || !LookupData()) return;
  // Clicks are locked during the search; one modified click fires afterwards when the key changed.
  const Integer prevKey = LookupData()->CurrentKey();
  LockClick(true);
  {
    Finally unlock([&] { LockClick(false); });
    LookupData()->TextChanged();
  }
  if (LookupData()->CurrentKey() != prevKey) DoModifiedClick();
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  // For an edit list the found selection holds only with the caret at the end and the text found;
  // a fixed list always keeps it.
  if (style == esEdit)
    SetFindSelection(SelStart() == Integer(Text().size()) && LookupData()->Find(Text()));
  else if (style == esFixedList)
    SetFindSelection(true);
}

void TvlCustomDropDownEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == VLM_DROPDOWNTEXTCHANGED) {
    DropDownTextChanged();
    return;
  }
  if (Message.Msg == CM_ENABLEDCHANGED) {
    // A disabled editor keeps no popup open.
    inherited::Dispatch(Message);
    // A disabled editor closes its popup.
    if (!IsDestroying() && !Enabled()) CloseUp(crUnknown);
    return;
  }
  if (Message.Msg == CM_HINTSHOW) {
    // No hint while dropped down.
    inherited::Dispatch(Message);
    // A hint is refused while dropped down, unless the base already refused it.
    if (DroppedDown() && Message.Result == 0) Message.Result = 1;
    return;
  }
  if (Message.Msg == CM_BIDIMODECHANGED) {
    inherited::Dispatch(Message);
    if (FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
    return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  inherited::PropertiesChanged(Sender);
  // A change of the list style decides whether the inner edit shows the text
  // (edit lists) or the editor draws it (fixed lists): the inner edit's window
  // region follows.
  if (HandleAllocated() && InnerControl() && InnerControl()->HandleAllocated()) {
    TRect r = ViewInfo()->ClientRect;
    AlignControls(InnerControl(), r);
  }
  // A popup that is not sizeable has no user size to keep.
  if (!ActiveProperties()->PopupSizeable()) FPopupSizeChanged = false;
  // An open popup is set up and placed again for the new properties.
  if (DroppedDown()) InitializePopupWindow();
}

void TvlCustomDropDownEdit::ApplyClearedEditData(TvlCustomEditData* AEditData) {
  if (auto* data = dynamic_cast<TvlCustomDropDownEditData*>(AEditData)) {
    // Cleared cell data takes the properties' size and is marked unset.
    data->Initialized = false;
    data->Width = ActiveProperties()->PopupWidth();
    data->Height = ActiveProperties()->PopupHeight();
  }
}

void TvlCustomDropDownEdit::Activate(TvlCustomEditData*& AEditData) {
  auto* data = dynamic_cast<TvlCustomDropDownEditData*>(AEditData);
  // The cell's popup counts as user sized only when the data holds a stored size and the popup is
  // sizeable.
  FPopupSizeChanged = data && data->Initialized && ActiveProperties()->PopupSizeable();
  TDispatchHold hold(this);
  inherited::Activate(AEditData);
  if (!IsDestroying() && ActiveProperties()->ImmediatePopup()) SetDroppedDown(true);
}

Boolean TvlCustomDropDownEdit::Deactivate() {
  CloseUp(crUnknown);
  if (auto* data = dynamic_cast<TvlCustomDropDownEditData*>(EditData()))
    data->Initialized = FPopupSizeChanged || data->Initialized;
  TDispatchHold hold(this);
  const Boolean r = inherited::Deactivate();
  // An opening still queued after deactivation is removed and counted as closed.
  if (!IsDestroying()) RemovePendingPopup();
  return r;
}
