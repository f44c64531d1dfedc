// The standard bar painter: the classic three-dimensional look drawn with
// the platform's edges and frame controls and the system colours. Docked
// bars have a raised border and a grip of two fingers, floating bars a
// raised frame and a caption with the system's close button, items raised
// and sunken glyph frames and a three-dimensional check mark.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Moves each side inward by D, so a negative D grows the rectangle: {0,0,10,10} with D=2 gives
// {2,2,8,8}.
TRect StdDeflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// By default all four sides get the edge; an empty rectangle draws nothing.
void StdEdge(win::HDC DC, TRect R, win::UINT AEdge, win::UINT AFlags = win::BF_RECT) {
  if (!nb_painters::IsEmptyRect(R)) win::DrawEdge(DC, &R, AEdge, AFlags);
}

// The sunken outer edge of a pressed element, the raised inner edge of a
// released one.
void StdPressedEdge(win::HDC DC, const TRect& R, Boolean APressed) {
  StdEdge(DC, R, APressed ? win::BDR_SUNKENOUTER : win::BDR_RAISEDINNER);
}

void StdFill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

// Sets the pixel to the current value of the given system colour.
void StdSetPixelColor(win::HDC DC, Integer X, Integer Y, int ASysColor) {
  win::SetPixel(DC, X, Y, win::GetSysColor(ASysColor));
}

// Draws lines with a pen made for the call, deleted afterwards.
class TStandardPen {
 public:
  // Selects a one-pixel solid pen into the DC and keeps the object it replaced. The destructor
  // puts that object back before deleting the pen, because a pen that is still selected into a DC
  // cannot be deleted. Copying is disabled so the pen is deleted only once.
  TStandardPen(win::HDC DC, win::COLORREF AColor) : FDC(DC) {
    FPen = win::CreatePen(win::PS_SOLID, 1, AColor);
    FPrevious = win::SelectObject(DC, FPen);
  }
  ~TStandardPen() {
    win::SelectObject(FDC, FPrevious);
    win::DeleteObject(FPen);
  }
  TStandardPen(const TStandardPen&) = delete;
  TStandardPen& operator=(const TStandardPen&) = delete;
  // The first point only moves the current position; each later point draws a line to it. A single
  // point draws nothing. GDI's LineTo leaves out the final pixel of each segment.
  void Line(std::initializer_list<TPoint> APoints) const {
    Boolean first = true;
    for (const TPoint& p : APoints) {
      if (first)
        win::MoveToEx(FDC, p.X, p.Y, nullptr);
      else
        win::LineTo(FDC, p.X, p.Y);
      first = false;
    }
  }

 private:
  win::HDC FDC;
  win::HPEN FPen{};
  win::HGDIOBJ FPrevious{};
};

// Returns null when there is no control; StdFill then skips the fill.
win::HBRUSH StdItemBackgroundBrush(TnbBarItemControl* AControl) { return AControl ? AControl->GetBkBrush() : nullptr; }

// The bar cannot be moved when either the bar or its manager forbids all five docking styles. In
// that case no grip is drawn. ABarControl must not be null.
Boolean StdCannotMove(TnbBarControl* ABarControl) {
  const TnbBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TnbBar* bar = ABarControl->Bar();
  TnbBarManager* manager = ABarControl->BarManager();
  return (bar && bar->NotDocking() == all) || (manager && manager->NotDocking() == all);
}

}  // namespace

// --- Bars: border, grip, floating frame, caption buttons ---------------------------------------------

Integer TnbBarStandardPainter::FingersSize(TnbBarControl* ABarControl) {
  // Two grip widths, the space before the fingers, and one pixel. For example, grip 3 and a space
  // of 2 give 2*3+2+1 = 9.
  return 2 * GripperSize(ABarControl) + BeforeFingersSize() + 1;
}

void TnbBarStandardPainter::DrawFinger(TnbBarControl* ABarControl, win::HDC DC, const TRect& AR, Boolean AEnhanced) {
  if (nb_painters::IsEmptyRect(AR)) return;
  // Raised one-pixel edge. The plain style then lights one more pixel: the bottom-left corner on a
  // horizontally docked bar, the top-right one otherwise.
  StdEdge(DC, AR, win::BDR_RAISEDINNER);
  if (!AEnhanced) {
    if (ABarControl->IsDockedHorizontally())
      StdSetPixelColor(DC, AR.Left, AR.Bottom - 1, win::COLOR_BTNHIGHLIGHT);
    else
      StdSetPixelColor(DC, AR.Right - 1, AR.Top, win::COLOR_BTNHIGHLIGHT);
  }
  // The inside of the finger is then filled with button face.
  StdFill(DC, StdDeflated(AR, 1), nb_painters::SysBrush(win::COLOR_BTNFACE));
  // Later drawing (the background of the frame) leaves the finger alone.
  win::ExcludeClipRect(DC, AR.Left, AR.Top, AR.Right, AR.Bottom);
}

void TnbBarStandardPainter::DrawDockedBorderAndGrip(TnbBarControl* ABarControl, win::HDC DC, TRect R,
                                                    Integer AFingers) {
  // A null bar draws nothing. A bar that cannot move still gets the raised border but no grip.
  if (!ABarControl) return;
  StdEdge(DC, R, win::BDR_RAISEDINNER);
  R = StdDeflated(R, 2);
  if (StdCannotMove(ABarControl)) return;
  const Integer grip = GripperSize(ABarControl);
  const Boolean horizontal = ABarControl->IsDockedHorizontally();
  // The grip area is one grip wide and begins BeforeFingersSize past the inner edge, across the
  // bar's length. For example, on a horizontal bar with inner R {2,2,100,24}, a space of 2 and
  // grip 3, the fingers are {4,2,7,24} and then {7,2,10,24}.
  TRect area = horizontal ? TRect{R.Left + BeforeFingersSize(), R.Top, R.Left + BeforeFingersSize() + grip, R.Bottom}
                          : TRect{R.Left, R.Top + BeforeFingersSize(), R.Right, R.Top + BeforeFingersSize() + grip};
  // One finger means the enhanced style: the finger is shortened by a pixel at each end and the
  // corner pixel is not set.
  const Boolean enhanced = AFingers == 1;
  if (enhanced) {
    if (horizontal) {
      area.Top += 1;
      area.Bottom -= 1;
    } else {
      area.Left += 1;
      area.Right -= 1;
    }
  }
  for (Integer i = 0; i < AFingers; ++i) {
    DrawFinger(ABarControl, DC, area, enhanced);
    if (horizontal) {
      area.Left += grip;
      area.Right += grip;
    } else {
      area.Top += grip;
      area.Bottom += grip;
    }
  }
}

void TnbBarStandardPainter::BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH) {
  // Always draws two fingers, so docked bars here use the plain finger style.
  DrawDockedBorderAndGrip(ABarControl, DC, R, 2);
}

void TnbBarStandardPainter::BarDrawFloatingBarBorder(TnbBarControl*, win::HDC DC, TRect R, TRect, win::HBRUSH) {
  // A raised two-pixel edge, then frames 2 and 3 pixels in, painted in button face.
  StdEdge(DC, R, win::EDGE_RAISED);
  const win::HBRUSH face = nb_painters::SysBrush(win::COLOR_BTNFACE);
  for (Integer i = 2; i <= 3; ++i) {
    const TRect frame = StdDeflated(R, i);
    if (!nb_painters::IsEmptyRect(frame)) win::FrameRect(DC, &frame, face);
  }
}

void TnbBarStandardPainter::BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  // A brush is made for the frame in the caption background colour for the caption's active state,
  // and deleted right after use.
  const win::HBRUSH frame =
      win::CreateSolidBrush(ColorToRGB(GetBarCaptionBackgroundColor(ABarControl, ABarControl->IsCaptionActive())));
  win::FrameRect(DC, &R, frame);
  win::DeleteObject(frame);
  TRect inner = StdDeflated(R, 1);
  // The system close glyph fills the frame's inside and is drawn pushed while the close button
  // state is msPressed.
  if (nb_painters::IsEmptyRect(inner)) return;
  win::DrawFrameControl(DC, &inner, win::DFC_CAPTION,
                        win::DFCS_CAPTIONCLOSE | (ABarControl->CloseButtonState() == msPressed ? win::DFCS_PUSHED : 0));
}

void TnbBarStandardPainter::BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState,
                                             win::HDC DC, TRect R) {
  if (nb_painters::IsEmptyRect(R)) return;
  win::UINT state = AButton == mdibMinimize ? win::DFCS_CAPTIONMIN
                    : AButton == mdibRestore ? win::DFCS_CAPTIONRESTORE
                                             : win::DFCS_CAPTIONCLOSE;
  if (AState == 1) state |= win::DFCS_INACTIVE;
  if (AState == 4) state |= win::DFCS_PUSHED;
  TnbBarManager* manager = ABarControl ? ABarControl->BarManager() : nullptr;
  TnbBar* bar = ABarControl ? ABarControl->Bar() : nullptr;
  // The manager's own close button on the main menu bar (no maximized child
  // form shows its buttons here) may be flat.
  const Boolean flat = AButton == mdibClose && manager && manager->FlatCloseButton() && bar && bar->IsMainMenu() &&
                       manager->ShowCloseButton();
  if (!flat) {
    win::DrawFrameControl(DC, &R, win::DFC_CAPTION, state);
    return;
  }
  // The flat close button is drawn clipped one pixel inside R, which cuts off its own border. The
  // painter's edge then replaces it: sunken when state 4, raised otherwise.
  const Integer saved = win::SaveDC(DC);
  const TRect clip = StdDeflated(R, 1);
  win::IntersectClipRect(DC, clip.Left, clip.Top, clip.Right, clip.Bottom);
  win::DrawFrameControl(DC, &R, win::DFC_CAPTION, state | win::DFCS_FLAT);
  win::RestoreDC(DC, saved);
  StdPressedEdge(DC, R, AState == 4);
}

TRect TnbBarStandardPainter::BarMarkItemRect(TnbBarControl* ABarControl) {
  // Docked bars keep the base rectangle. A floating bar's mark sits at the left of its caption and
  // is at most 13 pixels wide.
  if (!ABarControl || ABarControl->DockingStyle() != dsNone) return TnbBarPainter::BarMarkItemRect(ABarControl);
  const TRect caption = ABarControl->GetCaptionRectInClient();
  return TRect{caption.Left, caption.Top, std::min(caption.Right, caption.Left + 13), caption.Bottom};
}

// --- Mark --------------------------------------------------------------------------------------------------

void TnbBarStandardPainter::DrawBarChevronSign(TnbBarControl* ABarControl, win::HDC DC, const TRect&,
                                               Integer APosition) {
  if (!ABarControl) return;
  const Integer p = APosition;
  const win::COLORREF highlight = win::GetSysColor(win::COLOR_BTNHIGHLIGHT);
  const win::COLORREF shadow = win::GetSysColor(win::COLOR_BTNSHADOW);
  // The chevron is drawn as light and dark strokes one pixel apart to give it relief. On a
  // horizontal bar it hangs near the top at x=APosition; otherwise it sits 8 pixels from the right
  // edge at y=APosition. The R parameter is not used.
  if (ABarControl->IsDockedHorizontally()) {
    {
      TStandardPen pen(DC, highlight);
      pen.Line({TPoint{p - 1, 1}, TPoint{p + 2, 4}});
      pen.Line({TPoint{p + 3, 4}, TPoint{p - 1, 8}});
    }
    TStandardPen pen(DC, shadow);
    pen.Line({TPoint{p, 1}, TPoint{p + 2, 3}, TPoint{p + 2, 4}, TPoint{p - 1, 7}});
  } else {
    const Integer q = ABarControl->ClientWidth() - 8;
    {
      TStandardPen pen(DC, shadow);
      pen.Line({TPoint{q, p}, TPoint{q + 4, p + 4}});
      pen.Line({TPoint{q + 4, p + 1}, TPoint{q + 6, p - 1}});
    }
    TStandardPen pen(DC, highlight);
    pen.Line({TPoint{q + 1, p}, TPoint{q + 3, p + 2}, TPoint{q + 4, p + 2}, TPoint{q + 7, p - 1}});
  }
}

void TnbBarStandardPainter::DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                                  win::HBRUSH AToolbarBrush) {
  if (ABarControl && !nb_painters::IsEmptyRect(R)) ABarControl->DrawBackground(DC, R, AToolbarBrush, clNone, true);
}

// --- Items ---------------------------------------------------------------------------------------------------

void TnbBarStandardPainter::DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush,
                                          Boolean ANeedBorder, const TRect& R, TnbBarPaintType APaintType,
                                          Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned,
                                          Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Pressed elements, and selected ones except glyphless menu items, get only an edge. It is
  // sunken when downed, drawn downed, or dropped down without being split, and raised otherwise.
  if (ADowned || (ASelected && (APaintType != ptMenu || !AGlyphEmpty))) {
    StdPressedEdge(DC, R, ADowned || ADrawDowned || (ADroppedDown && !AIsSplit));
    return;
  }
  if (!ANeedBorder) return;
  const Boolean nonRecent = ABarItemControl && ABarItemControl->NonRecent();
  const Boolean own = ABarItemControl && ABarItemControl->HasOwnBkBrush();
  // Otherwise, when a border is needed, the background frame is drawn. Its last argument is true
  // for a selected element, a non-recent item, or a control with its own brush.
  DrawBackgroundFrameRect(ABarItemControl, DC, R, ABrush, ADowned || ASelected || ADrawDowned || nonRecent || own);
}

win::HBRUSH TnbBarStandardPainter::GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType,
                                                   Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned,
                                                   Boolean, Boolean, Boolean, Boolean) const {
  TCustomnbBarControl* parent = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  // Only an enabled, pressed control gets a downed brush, with the selected variant when it is
  // also selected. A disabled pressed control falls through to the checks below.
  if (ADowned && ABarItemControl && ABarItemControl->Enabled())
    return ASelected ? BarToolbarDownedSelBrush(parent) : BarToolbarDownedBrush(parent);
  // A selected glyphless menu item takes the selected brush; everything else takes the item's own
  // background brush.
  if (ASelected && APaintType == ptMenu && AGlyphEmpty && !ADowned) return BarToolbarSelBrush(parent);
  return StdItemBackgroundBrush(ABarItemControl);
}

void TnbBarStandardPainter::DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y,
                                          Integer AScale) {
  const Integer s = AScale;
  Integer k = 0;
  // Each stroke draws the three-point tick, (X+s,Y+2s)→(X+3s,Y+4s)→(X+8s,Y−s), moved down by k
  // pixels, then increases k, so the strokes stack downwards. With s=1, X=0, Y=0 the first stroke
  // runs (1,2)→(3,4)→(8,−1).
  auto stroke = [&](const TStandardPen& APen) {
    APen.Line({TPoint{X + s, Y + k + 2 * s}, TPoint{X + 3 * s, Y + k + 4 * s}, TPoint{X + 8 * s, Y + k - s}});
    ++k;
  };
  const Boolean enabled = !ABarItemControl || ABarItemControl->Enabled();
  if (enabled) {
    // Black and white swap on a black button face, so the mark keeps its
    // relief.
    const Boolean blackFace = (win::GetSysColor(win::COLOR_BTNFACE) & 0xFFFFFF) == 0;
    const win::COLORREF dark = blackFace ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0);
    const win::COLORREF light = blackFace ? win::RGB(0, 0, 0) : win::RGB(255, 255, 255);
    {
      // Enabled marks use s silver strokes, 2s dark ones and s light ones, 4s rows in all. Two
      // light vertical lines at the tick's left and right ends then finish the relief.
      TStandardPen silver(DC, win::RGB(192, 192, 192));
      for (Integer i = 0; i < s; ++i) stroke(silver);
    }
    {
      TStandardPen black(DC, dark);
      for (Integer i = 0; i < 2 * s; ++i) stroke(black);
    }
    TStandardPen white(DC, light);
    for (Integer i = 0; i < s; ++i) stroke(white);
    white.Line({TPoint{X + s - 1, Y + 2 * s + 1}, TPoint{X + s - 1, Y + 6 * s - 1}});
    white.Line({TPoint{X + 8 * s, Y - s + 2}, TPoint{X + 8 * s, Y + 3 * s}});
    return;
  }
  // A disabled mark starts one row lower and uses 2s shadow strokes, then s pairs of highlight
  // lines up the right arm, each pair one row higher than the last.
  k = 1;
  {
    TStandardPen shadow(DC, win::GetSysColor(win::COLOR_BTNSHADOW));
    for (Integer i = 0; i < 2 * s; ++i) stroke(shadow);
  }
  TStandardPen highlight(DC, win::GetSysColor(win::COLOR_BTNHIGHLIGHT));
  for (Integer i = 0; i < s; ++i) {
    highlight.Line({TPoint{X + 3 * s + 1, Y + 7 * s - i - 1}, TPoint{X + 9 * s, Y + s - i}});
    highlight.Line({TPoint{X + 4 * s, Y + 7 * s - i}, TPoint{X + 9 * s, Y + 2 * s - i}});
  }
}

void TnbBarStandardPainter::DrawDisabledShadowRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect R) const {
  if (nb_painters::IsEmptyRect(R)) return;
  // Highlight is filled one pixel right of and below R. The base painter's drawing at R then goes
  // over it, so the highlight shows only along the right and bottom.
  const TRect moved{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
  win::FillRect(DC, &moved, nb_painters::SysBrush(win::COLOR_BTNHIGHLIGHT));
  TnbBarPainter::DrawDisabledShadowRect(ABarItemControl, DC, R);
}

// R is in and out and ends one pixel smaller on each side. A selected element gets a sunken edge
// when pressed and a raised one otherwise; an unselected one is outlined in the parent's
// background. The inside is always filled with that background. The Enabled flag is ignored.
void TnbBarStandardPainter::FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, Boolean,
                                             Boolean Selected, Boolean Pressed) const {
  if (nb_painters::IsEmptyRect(R)) return;
  TCustomnbBarControl* parent = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  const win::HBRUSH background = parent ? parent->BkBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE);
  if (Selected)
    StdPressedEdge(DC, R, Pressed);
  else if (background)
    win::FrameRect(DC, &R, background);
  R = StdDeflated(R, 1);
  StdFill(DC, R, background);
}

void TnbBarStandardPainter::GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) const {
  ATop = 0;
  ABottom = 2;
}

void TnbBarStandardPainter::DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                             TRect& R1, win::HBRUSH ABrush) {
  TnbBarPainter::DrawButtonControlArrowBackground(ADrawParams, R1, ABrush);
  // The edges go where the fill went: the canvas being painted, which need
  // not be the bar window's own.
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(R1)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  // A selected arrow part gets a sunken edge while dropped down and a raised one otherwise.
  if (ADrawParams.DrawSelected)
    StdPressedEdge(dc, R1, ADrawParams.DroppedDown);
  else if (ADrawParams.PaintType == ptMenu)
    // A menu item's arrow part is set off from the item by an etched strip.
    StdEdge(dc, TRect{R1.Left - 1, R1.Top, R1.Left + 1, R1.Bottom}, win::EDGE_ETCHED, win::BF_LEFT | win::BF_RIGHT);
}

void TnbBarStandardPainter::ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                                         TRect& ARect, win::HBRUSH ABrush) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  // A parent, a canvas and a non-empty rectangle are needed. Otherwise ARect is returned
  // unchanged.
  if (!parent || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  // The side brush: the parent's background, which is also the frame brush
  // of an enabled edit.
  const win::HBRUSH side = parent->BkBrush();
  // Only a selected, enabled combo gets an edge. Any other combo is outlined in the side brush,
  // and the column just left of it takes the same brush.
  if (ADrawParams.DrawSelected && ADrawParams.Enabled)
    StdPressedEdge(dc, ARect, ADrawParams.DroppedDown);
  else if (side)
    win::FrameRect(dc, &ARect, side);
  StdFill(dc, TRect{ARect.Left - 1, ARect.Top, ARect.Left, ARect.Bottom}, side);
  // ARect ends one pixel smaller and filled with the caller's brush. While dropped down it is also
  // shifted one pixel right and down, so the arrow looks pressed.
  ARect = StdDeflated(ARect, 1);
  StdFill(dc, ARect, ABrush);
  if (ADrawParams.DroppedDown) ARect = TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right + 1, ARect.Bottom + 1};
}

void TnbBarStandardPainter::DropDownListBoxDrawBorder(win::HDC DC, TColor, TRect ARect) {
  // The list border is a raised edge; the colour parameter is ignored.
  StdEdge(DC, ARect, win::EDGE_RAISED);
}

namespace nb_painters {

// Does no null checks, so the control, its parent and the canvas must exist;
// DrawItemBackgroundInSubMenu checks them first. The item is painted in four parts around the icon
// rectangle: a one-pixel strip to its right, the parts above and below it, and the text area. The
// icon rectangle itself is not painted.
void DrawSubMenuItemBackgroundParts(TnbBarPainter* APainter, const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                    const TRect& R, win::HBRUSH ABackground) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control->Parent();
  const win::HDC dc = ADrawParams.Canvas->Handle();
  const TRect icon = APainter->SubMenuControlGetItemIconRect(R, parent->IconAreaSize());
  const win::HBRUSH selected = APainter->BarToolbarSelBrush(parent);
  const Boolean showsImage = control->HasImage(ADrawParams.ViewSize());
  // The glyph column takes the selected brush only for a selected item that is not pressed and
  // shows no image at the current view size. The text area takes it whenever the item is selected.
  // DrawBackground gets true as its last argument for selected or non-recent items.
  const win::HBRUSH glyphBrush = ADrawParams.DrawSelected && !ADrawParams.Downed && !showsImage ? selected : ABackground;
  const win::HBRUSH textBrush = ADrawParams.DrawSelected ? selected : ABackground;
  const Boolean opaque = ADrawParams.DrawSelected || control->NonRecent();
  APainter->DrawBackground(control, dc, TRect{icon.Right, icon.Top, icon.Right + 1, icon.Bottom}, glyphBrush, opaque);
  APainter->DrawBackground(control, dc, TRect{icon.Left, R.Top, icon.Right, icon.Top}, glyphBrush, opaque);
  APainter->DrawBackground(control, dc, TRect{icon.Left, icon.Bottom, icon.Right, R.Bottom}, glyphBrush, opaque);
  APainter->DrawBackground(control, dc, TRect{icon.Right + 1, R.Top, R.Right, R.Bottom}, textBrush, opaque);
}

}  // namespace nb_painters

// --- Menus ---------------------------------------------------------------------------------------------------

void TnbBarStandardPainter::DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                        TRect R) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  if (!control || !parent || !ADrawParams.Canvas || nb_painters::IsEmptyRect(R)) return;
  nb_painters::DrawSubMenuItemBackgroundParts(this, ADrawParams, R, StdItemBackgroundBrush(control));
}

TRect TnbBarStandardPainter::SubMenuControlContentRectOffset(TnbBarSubMenuControl* ABarSubMenuControl) const {
  TRect r = TnbBarPainter::SubMenuControlContentRectOffset(ABarSubMenuControl);
  // When the menu has a detach caption, the content's top offset is set to zero.
  if (ABarSubMenuControl && ABarSubMenuControl->DetachCaptionHeight() > 0) r.Top = 0;
  return r;
}

void TnbBarStandardPainter::SubMenuControlDrawItemFrame(TnbBarSubMenuControl* ABarSubMenuControl,
                                                        TnbBarItemControl* AControl, win::HDC DC, TRect AItemRect,
                                                        Integer AIndex) const {
  if (!ABarSubMenuControl || !AControl) return;
  // No side band in the menus of this system: the frame starts one pixel
  // left of the item.
  const Integer n = 1;
  const win::HBRUSH menuBrush = ABarSubMenuControl->BkBrush();
  const TRect& r = AItemRect;
  TnbBarItemLink* link = AControl->ItemLink();
  // An item that changes between the recent and non-recent groups gets a one-pixel line just above
  // it: shadow when non-recent, highlight when recent. For a recent item that begins a group and
  // is not the first visible one, the line is moved up by the group separator's size.
  if (AControl->ChangeRecentGroup()) {
    Integer y = r.Top - 1;
    if (!AControl->NonRecent() && link && link->BeginGroup() && link->VisibleIndex() > 0)
      y -= const_cast<TnbBarStandardPainter*>(this)->SubMenuControlBeginGroupSize();
    StdFill(DC, TRect{r.Left - n, y, r.Right + 1, y + 1},
         nb_painters::SysBrush(AControl->NonRecent() ? win::COLOR_BTNSHADOW : win::COLOR_BTNHIGHLIGHT));
  }
  // Only non-recent items get the rest: side strips in the menu brush, the row above the first
  // item when there is no detach caption, and the space below the last visible item down to the
  // client bottom, each with a highlight pixel at its corner.
  if (!AControl->NonRecent()) return;
  if (AIndex == 0 && ABarSubMenuControl->DetachCaptionHeight() == 0) {
    StdFill(DC, TRect{r.Left - n, r.Top - 1, r.Right + 2, r.Top}, menuBrush);
    StdSetPixelColor(DC, r.Right + 1, r.Top - 2, win::COLOR_BTNHIGHLIGHT);
  }
  StdFill(DC, TRect{r.Left - n, r.Top, r.Left, r.Bottom}, menuBrush);
  StdFill(DC, TRect{r.Right, r.Top, r.Right + 2, r.Bottom}, menuBrush);
  TnbBarItemLinks* links = ABarSubMenuControl->ItemLinks();
  if (links && link->VisibleIndex() == links->VisibleItemCount() - 1) {
    const Integer bottom = ABarSubMenuControl->ClientHeight();
    StdFill(DC, TRect{r.Left - n, r.Bottom, r.Right + 2, bottom}, menuBrush);
    StdSetPixelColor(DC, r.Left - 2, bottom - 1, win::COLOR_BTNHIGHLIGHT);
  }
}
