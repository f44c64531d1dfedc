/*
 * Holds the base bar painter TnbBarPainter, which gives the default sizes, brushes, colours and
 * flags, and default drawing for bars, docks, captions, menus, status bars and hints. It also
 * holds the nb_painters helpers used by the painter files. Many methods are empty or return
 * constants; several chain into one another, for example BarToolbarBrushEx2 to BarToolbarBrushEx
 * to BarToolbarBrush, and BarCloseButtonSize and BarCaptionAreaSize from BarCaptionSize. The arrow
 * methods work as a group: CalculateArrowPoints builds and corrects a triangle,
 * GetArrowRectByPoints bounds it and SetArrowRegion clips a canvas to it.
 */
#include "lib/bars/painters/nbBarPainters.h"

#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarPainter)
CL_IMPLEMENT_CLASS(TnbBarStandardPainter)
CL_IMPLEMENT_CLASS(TnbBarEnhancedPainter)
CL_IMPLEMENT_CLASS(TnbBarFlatPainter)
CL_IMPLEMENT_CLASS(TnbBarXPPainter)
CL_IMPLEMENT_CLASS(TnbBarOffice11Painter)

namespace nb_painters {

TColor SysColor(int AIndex) { return TColor(win::GetSysColor(AIndex)); }

// GetSysColorBrush returns a shared system brush, so no caller here deletes it.
win::HBRUSH SysBrush(int AIndex) { return win::GetSysColorBrush(AIndex); }

// Puts the same value on all four sides, e.g. 2 gives {2,2,2,2}.
TRect AllSides(Integer AValue) { return TRect{AValue, AValue, AValue, AValue}; }

// A rectangle with zero or negative width or height counts as empty, e.g. Left 10 with Right 10.
Boolean IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// An empty rectangle returns before any brush is made. Otherwise a temporary brush is created,
// used and deleted in each call, and ColorToRGB resolves system colour constants first.
void FillSolid(win::HDC DC, const TRect& R, TColor AColor) {
  if (IsEmptyRect(R)) return;
  const win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(AColor));
  win::FillRect(DC, &R, brush);
  win::DeleteObject(brush);
}

// The first part gets the whole item rectangle and every other part is zeroed. A null array or a
// count of zero or less leaves nothing written.
void FillItemParts(TRect* AParts, Integer APartCount, const TRect& AItemRect) {
  if (!AParts) return;
  for (Integer i = 0; i < APartCount; ++i) AParts[i] = i == 0 ? AItemRect : TRect{};
}

}  // namespace nb_painters

// The static local is initialised once, to the standard painter, on the first call. It is returned
// by reference, so callers can replace the shared value.
TnbBarPainterClass& nbBarSkinPainterClass() {
  static TnbBarPainterClass Value = ClassOf<TnbBarStandardPainter>();
  return Value;
}

// --- Creation and general metrics --------------------------------------------------------

void TnbBarPainter::Create(TvlCustomLookAndFeelPainterClass AData) {
  inherited::Create();
  // The look-and-feel painter class is kept in FData after the inherited creation.
  FData = AData;
}

Boolean TnbBarPainter::CanUseLargeIcons() { return true; }

Boolean TnbBarPainter::IsStandardLook() { return false; }

// The existing comment already gives the reason this base painter answers false.
Boolean TnbBarPainter::IsFadingSupported() {
  // The fading interface is answered only by the skin painter, which comes
  // with its own area; a painter that answers no interface cannot fade.
  return false;
}

Integer TnbBarPainter::GetToolbarsOffsetForAutoAlign() { return 0; }

Integer TnbBarPainter::GetBorderSize() { return 0; }

Integer TnbBarPainter::GetIconAreaSize(TCustomnbBarControl* ABarControl) {
  // With large menu items the size is 40 scaled by the control's ratio, e.g. ratio 1.5 gives 60.
  // Otherwise it is the text size, and zero without a control. Every result then passes through
  // CorrectButtonControlDefaultHeight.
  Integer result = 0;
  if (ABarControl) {
    if (ABarControl->UsesLargeMenuItems())
      result = Integer(Round(40 * ABarControl->Ratio()));
    else
      result = ABarControl->TextSize();
  }
  CorrectButtonControlDefaultHeight(result);
  return result;
}

Integer TnbBarPainter::GetControlCaptionOffset(TnbBarItemControl* ABarItemControl) const {
  if (!ABarItemControl || !ABarItemControl->Parent()) return 0;
  // This is the negated half of the parent font's Height. Integer division truncates toward zero,
  // so Height -15 gives 7 and Height 16 gives -8.
  return -ABarItemControl->Parent()->Font()->Height() / 2;
}

Integer TnbBarPainter::GetDefaultTextSize(TvlCanvas* ACanvas) const {
  // Six pixels are added to the text height of a sample string; a null canvas gives 6.
  return (ACanvas ? ACanvas->TextHeight(u"Wg") : 0) + 6;
}

Integer TnbBarPainter::GetPopupWindowBorderWidth() const { return 2; }

void TnbBarPainter::SetWindowRgn(Cardinal, const TRect&, Boolean) const {}

Boolean TnbBarPainter::CanUpdateBarPartly() { return false; }

// --- Bar and dock backgrounds, brushes, borders and shadows -------------------------------

Boolean TnbBarPainter::BarHasCustomBackground() { return false; }

Boolean TnbBarPainter::BarNeedsDoubleBuffering() { return false; }

// A bar shorter than 17 pixels counts as small, e.g. a height of 16.
Boolean TnbBarPainter::IsBarRectSmall(TnbBarControl*, const TRect& R) { return R.Bottom - R.Top < 17; }

Integer TnbBarPainter::BorderSizeX() const { return win::GetSystemMetrics(win::SM_CXFRAME); }

Integer TnbBarPainter::BorderSizeY() const { return win::GetSystemMetrics(win::SM_CYFRAME); }

void TnbBarPainter::DockControlFillBackground(TnbDockControl*, win::HDC DC, TRect ADestR, TRect ASourceR, TRect,
                                              win::HBRUSH ABrush, TColor AColor) {
  // An empty target is skipped; the source rectangle is passed on unchanged to
  // nbFillRectBackground.
  if (nb_painters::IsEmptyRect(ADestR)) return;
  nbFillRectBackground(DC, ADestR, ASourceR, ABrush, AColor, nullptr);
}

Boolean TnbBarPainter::IsNativeBackground() const { return false; }

Boolean TnbBarPainter::BarChildrenHaveShadows(TCustomnbBarControl*) const { return false; }

Boolean TnbBarPainter::BarHasShadow(TCustomnbBarControl* ABarControl) {
  // Only floating bars (dsNone) cast a shadow, and only for painters whose button arrows are flat.
  return ABarControl && IsButtonControlArrowFlat() && ABarControl->DockingStyle() == dsNone;
}

Boolean TnbBarPainter::BarLinkedOwnerHasShadow(TCustomnbBarControl* ABarControl) {
  if (!BarHasShadow(ABarControl)) return false;
  TCustomnbBarControl* parent = ABarControl->ParentBar();
  // The linked owner has a shadow only when the bar does, and its parent bar is missing or docked.
  return !parent || parent->DockingStyle() != dsNone;
}

win::HBRUSH TnbBarPainter::BarControlOwnerBrush(TnbBarManager* ABarManager) const {
  // A null manager gives a null brush.
  return ABarManager ? ABarManager->FlatToolbarsBrush() : nullptr;
}

Integer TnbBarPainter::BarDockedGetRowIndent() const { return 0; }

void TnbBarPainter::BarDrawDockedBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                            win::HBRUSH ABrush, TColor AColor) {
  // A docked bar's background is the dock background under it, as drawn by
  // BarFillParentBackground.
  BarFillParentBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
}

void TnbBarPainter::BarDrawOwnerLink(TCustomnbBarControl* ABarControl, win::HDC DC) const {
  if (!ABarControl) return;
  const TRect r = ABarControl->GetOwnerLinkRect();
  // The owner-link strip is filled only when the bar reports a non-empty link rectangle.
  if (!nb_painters::IsEmptyRect(r)) win::FillRect(DC, &r, ABarControl->GetOwnerBrush());
}

win::HBRUSH TnbBarPainter::BarToolbarBrush(TCustomnbBarControl*) const { return nb_painters::SysBrush(win::COLOR_BTNFACE); }

win::HBRUSH TnbBarPainter::BarToolbarBrushEx(TnbBarControl* ABarControl) const { return BarToolbarBrush(ABarControl); }

// The downed brush is the checker pattern rather than a solid colour.
win::HBRUSH TnbBarPainter::BarToolbarDownedBrush(TCustomnbBarControl*) const { return nbCheckerBrush(); }

win::HBRUSH TnbBarPainter::BarToolbarDownedSelBrush(TCustomnbBarControl*) const {
  return nb_painters::SysBrush(win::COLOR_BTNFACE);
}

win::HBRUSH TnbBarPainter::BarToolbarSelBrush(TCustomnbBarControl*) const { return nb_painters::SysBrush(win::COLOR_HIGHLIGHT); }

Boolean TnbBarPainter::BarAllowHotTrack() const { return true; }

Boolean TnbBarPainter::BarAllowQuickCustomizing() const { return true; }

// Every side equals BarBorderSize, which is 1 for this painter.
void TnbBarPainter::BarBorderPaintSizes(TnbBarControl*, TRect& R) { R = nb_painters::AllSides(BarBorderSize()); }

Integer TnbBarPainter::BarBorderSize() const { return 1; }

// Gives 2 on every side, whatever the bar and docking style.
void TnbBarPainter::BarBorderSizes(TnbBar*, TnbBarDockingStyle, TRect& R) { R = nb_painters::AllSides(2); }

void TnbBarPainter::BarDrawDockedBarBorder(TnbBarControl*, win::HDC, TRect, win::HBRUSH) {}

void TnbBarPainter::BarDrawFloatingBarBorder(TnbBarControl*, win::HDC, TRect, TRect, win::HBRUSH) {}

Integer TnbBarPainter::BarHorSize() const { return 0; }

Integer TnbBarPainter::BarTopSize() const { return 0; }

Integer TnbBarPainter::BarBottomSize() const { return 0; }

Boolean TnbBarPainter::BarUseSystemNCBorder() const { return false; }

win::HBRUSH TnbBarPainter::BarToolbarBrushEx2(TnbBarControl* ABarControl) const {
  return BarToolbarBrushEx(ABarControl);
}

// --- Captions of floating bars, close and MDI buttons ---------------------------------------

TRect TnbBarPainter::BarFloatingCaptionRect(const TRect& AWindowRect) {
  // The caption is inset by the frame size on the left, top and right, and is one small caption
  // tall. For example, window (0,0,200,100), frame 4 and caption 15 give (4,4,196,19).
  TRect r{AWindowRect.Left + BorderSizeX(), AWindowRect.Top + BorderSizeY(), AWindowRect.Right - BorderSizeX(), 0};
  r.Bottom = r.Top + BarCaptionSize();
  return r;
}

TColor TnbBarPainter::GetBarCaptionBackgroundColor(TnbBarControl*, Boolean AActive) {
  return nb_painters::SysColor(AActive ? win::COLOR_ACTIVECAPTION : win::COLOR_INACTIVECAPTION);
}

TColor TnbBarPainter::GetBarCaptionTextColor(TnbBarControl*) { return nb_painters::SysColor(win::COLOR_CAPTIONTEXT); }

// The caption area is one pixel taller than the caption itself.
Integer TnbBarPainter::BarCaptionAreaSize() const { return BarCaptionSize() + 1; }

void TnbBarPainter::BarCaptionFillBackground(TnbBarControl*, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) {
  if (!nb_painters::IsEmptyRect(R) && AToolbarBrush) win::FillRect(DC, &R, AToolbarBrush);
}

Integer TnbBarPainter::BarCaptionSize() const {
  win::NONCLIENTMETRICS metrics{};
  // cbSize has to be set before SystemParametersInfo fills the structure.
  metrics.cbSize = sizeof(metrics);
  // If the system call fails, the caption size is zero, and so are the close button size and the
  // floating caption height.
  if (!win::SystemParametersInfo(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return 0;
  return metrics.iSmCaptionHeight;
}

Boolean TnbBarPainter::BarCaptionTransparent() const { return false; }

// The close button is a square, one caption height on each side.
TSize TnbBarPainter::BarCloseButtonSize() const { return TSize{BarCaptionSize(), BarCaptionSize()}; }

void TnbBarPainter::BarDrawCloseButton(TnbBarControl*, win::HDC, TRect) {}

void TnbBarPainter::BarDrawMDIButton(TnbBarControl*, TnbBarMDIButton, Integer, win::HDC, TRect) {}

Boolean TnbBarPainter::BarUseSystemClose() const { return false; }

// --- Bar mark, fingers and quick customization -----------------------------------------------

TColor TnbBarPainter::GetBarMarkSignColor(TnbBarControl*, TnbBarMarkState) { return nb_painters::SysColor(win::COLOR_CAPTIONTEXT); }

void TnbBarPainter::DrawBarMarkBackground(TnbBarControl*, win::HDC, const TRect&, win::HBRUSH) {}

Integer TnbBarPainter::GetMarkSignColorIndex(TnbBarControl*) { return win::COLOR_BTNTEXT; }

Integer TnbBarPainter::BeforeFingersSize() { return 0; }

Integer TnbBarPainter::EmptyFingersSize() const { return 0; }

Integer TnbBarPainter::FingersSize(TnbBarControl*) { return 0; }

Integer TnbBarPainter::GripperSize(TnbBarControl*) { return 3; }

void TnbBarPainter::BarDrawMark(TnbBarControl* ABarControl, win::HDC DC, TRect MarkR) {
  DrawBarCaptionMarkSign(ABarControl, DC, MarkR);
}

TRect TnbBarPainter::BarMarkRect(TnbBarControl* ABarControl) { return BarMarkItemRect(ABarControl); }

Integer TnbBarPainter::MarkSizeX(TnbBarControl*) { return 11; }

void TnbBarPainter::DrawQuickCustItemFrame(TnbBarItemControl*, win::HDC, TRect& R, TRect& ARect, Boolean) const {
  // R becomes a square as tall as it is, at its left edge, and ARect starts where the square ends.
  // For example, R (10,0,100,20) becomes (10,0,30,20) and ARect.Left becomes 30.
  R.Right = R.Left + (R.Bottom - R.Top);
  ARect.Left = R.Right;
}

void TnbBarPainter::DrawQuickCustItemFrameSelected(TnbBarItemControl*, win::HDC, TRect, TRect, Boolean) const {}

Boolean TnbBarPainter::IsQuickControlPopupOnRight() const { return false; }

// --- Begin groups and separators -------------------------------------------------------------

Integer TnbBarPainter::BarBeginGroupSideSize() { return (BarBeginGroupSize() - 2) / 2; }

Integer TnbBarPainter::BarBeginGroupSize() { return 6; }

void TnbBarPainter::ExtraMenuControlDrawBeginGroup(TCustomnbBarControl* AExtraMenuControl, TvlCanvas* ACanvas,
                                                   TRect ABeginGroupRect, win::HBRUSH AToolbarBrush, Boolean AHorz) {
  // A null canvas draws nothing; otherwise the canvas handle goes to BarDrawBeginGroup.
  if (ACanvas) BarDrawBeginGroup(AExtraMenuControl, ACanvas->Handle(), ABeginGroupRect, AToolbarBrush, AHorz);
}

TRect TnbBarPainter::SeparatorControlGetIndents(const TnbBarSeparatorControlDrawParams&, TnbBarItemControlPart) const {
  // Only the left side gets an indent, of 6 pixels.
  return TRect{6, 0, 0, 0};
}

Integer TnbBarPainter::SubMenuGetSeparatorSize() { return 2; }

void TnbBarPainter::DrawSeparatorGlyphAndCaption(const TnbBarSeparatorControlDrawParams& ADrawParams,
                                                 const TRect& ARect) {
  DrawStaticGlyphAndCaption(ADrawParams, ARect);
}

// --- Status-bar-like bars --------------------------------------------------------------------

void TnbBarPainter::BarDrawStatusBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R,
                                           win::HBRUSH AToolbarBrush) {
  if (!ABarControl) return;
  // Only the top strip is painted, at most StatusBarTopBorderSize rows high. For example, R.Top 50
  // limits Bottom to 52, and a shorter R keeps its own Bottom.
  R.Bottom = std::min(R.Bottom, R.Top + StatusBarTopBorderSize());
  // clNone and false are passed, so the strip is drawn with the toolbar brush alone.
  if (!nb_painters::IsEmptyRect(R)) ABarControl->DrawBackground(DC, R, AToolbarBrush, clNone, false);
}

void TnbBarPainter::StatusBarFillBackground(TnbBarControl*, win::HDC DC, TRect ADestR, TRect ASourceR, TRect,
                                            win::HBRUSH ABrush, TColor AColor) {
  // Themed drawing needs a native background, which the base painter has not.
  if (nb_painters::IsEmptyRect(ADestR)) return;
  nbFillRectBackground(DC, ADestR, ASourceR, ABrush, AColor, nullptr);
}

TRect TnbBarPainter::StatusBarBorderOffsets() { return TRect{}; }

Integer TnbBarPainter::StatusBarTopBorderSize() const { return 2; }

TSize TnbBarPainter::StatusBarGripSize(TnbBarManager*) {
  // The themed grip size is used only when the painter reports a native background and the status
  // theme is available. This base painter reports false, so it always uses the scroll-bar metrics.
  if (IsNativeBackground() && nbIsThemeAvailable(totStatus)) return TnbBarXPPainter::StatusBarNativeGripSize(nullptr);
  return TSize{win::GetSystemMetrics(win::SM_CXHSCROLL), win::GetSystemMetrics(win::SM_CYHSCROLL)};
}

// --- Hints and screen tips --------------------------------------------------------------------

void TnbBarPainter::CalculateHintPosition(TCustomnbBarControl*, const TRect&, const TPoint& ACursorPos, Integer,
                                          TPoint& APosition) {
  // The bar window places the hint (with the hint windows); until then the
  // hint stays at the cursor.
  APosition = ACursorPos;
}

TnbBarHintViewInfo* TnbBarPainter::CreateHintViewInfo(TnbBarManager*, const String&, const String&,
                                                      TnbBarScreenTip*) {
  // The base painter gives no hint view info, so callers receive null.
  return nullptr;
}

// clDefault leaves the choice of colour to the code that draws the tip.
TColor TnbBarPainter::ScreenTipGetDescriptionTextColor() { return clDefault; }

TColor TnbBarPainter::ScreenTipGetTitleTextColor() { return clDefault; }

Integer TnbBarPainter::ScreenTipGetFooterLineSize() { return 3; }

void TnbBarPainter::ScreenTipDrawBackground(TvlCanvas*, TRect) {}

void TnbBarPainter::ScreenTipDrawFooterLine(TvlCanvas*, const TRect&) {}

// --- Not overridable ------------------------------------------------------------------------------

void TnbBarPainter::CalculateArrowPoints(const TRect& ARect, Integer AArrowSize, TvlArrowDirection AArrowDirection,
                                         TvlArrowPoints& P) const {
  // The look-and-feel painter gives the two ends of the base, then the apex;
  // the bar arrows number them as the up arrow turned: one end of the base,
  // the apex, the other end (up: bottom-left, apex, bottom-right; down:
  // top-right, apex, top-left; left: bottom-right, apex, top-right; right:
  // top-left, apex, bottom-left). The corrections then move the right and
  // bottom corners one pixel out, since a filled polygon leaves its right
  // and bottom edges out.
  TvlArrowPoints base{};
  ClassOf<TvlCustomLookAndFeelPainter>()->CalculateArrowPoints(ARect, base, AArrowDirection, false, AArrowSize);
  // Up and right keep the base's order of ends; down and left swap them.
  const Boolean turnedFromFirst = AArrowDirection == adUp || AArrowDirection == adRight;
  P[0] = turnedFromFirst ? base[0] : base[1];
  P[1] = base[2];
  P[2] = turnedFromFirst ? base[1] : base[0];
  switch (AArrowDirection) {
    case adUp:
      P[0].Y += 1;
      P[2].X += 1;
      P[2].Y += 1;
      break;
    case adDown:
      P[0].X += 1;
      P[1].Y += 1;
      // When the height plus the arrow size is odd, the whole arrow moves up one pixel. For
      // example, height 16 and size 5 give 21, so every Y drops by 1.
      if ((ARect.Bottom - ARect.Top + AArrowSize) % 2 != 0)
        for (TPoint& point : P) point.Y -= 1;
      break;
    case adLeft:
      P[0].X += 1;
      P[0].Y += 1;
      P[2].X += 1;
      break;
    case adRight:
      // The apex moves out by one like the down arrow's (taking it to the
      // base's corner instead would leave a sliver, not an arrow).
      P[2].Y += 1;
      P[1].X += 1;
      // This is the same parity correction on X for the right arrow. For example, width 15 and
      // size 4 give 19, so every X drops by 1.
      if ((ARect.Right - ARect.Left + AArrowSize) % 2 != 0)
        for (TPoint& point : P) point.X -= 1;
      break;
  }
}

TRect TnbBarPainter::GetArrowRectByPoints(const TvlArrowPoints& P, TvlArrowDirection) const {
  // Right and Bottom are the largest coordinates themselves, not one past them, so the rectangle's
  // edges pass through the points.
  TRect r{P[0].X, P[0].Y, P[0].X, P[0].Y};
  for (const TPoint& point : P) {
    r.Left = std::min(r.Left, point.X);
    r.Top = std::min(r.Top, point.Y);
    r.Right = std::max(r.Right, point.X);
    r.Bottom = std::max(r.Bottom, point.Y);
  }
  return r;
}

void TnbBarPainter::SetArrowRegion(TvlCanvas* ACanvas, TvlArrowDirection AArrowDirection, const TvlArrowPoints& P,
                                   TvlRegionOperation AOperation) const {
  if (!ACanvas) return;
  // The corrections apply to a copy, so the caller's points stay as CalculateArrowPoints left
  // them.
  TPoint p[3] = {P[0], P[1], P[2]};
  switch (AArrowDirection) {
    case adUp:
      p[0].X -= 1;
      p[2].X += 1;
      p[1].Y -= 1;
      break;
    case adLeft:
      p[2].X += 1;
      p[2].Y -= 2;
      p[1].X -= 1;
      break;
    case adRight:
      p[0].X -= 1;
      p[0].Y -= 2;
      break;
    case adDown:
      break;
  }
  // The polygon region is wrapped in a TvlRegion and combined with the canvas clip by AOperation.
  const win::HRGN region = win::CreatePolygonRgn(p, 3, win::WINDING);
  ACanvas->SetClipRegion(New<TvlRegion>(region), AOperation);
}

Integer TnbBarPainter::BarFingersSize(TnbBar* ABar) {
  TnbBarControl* control = ABar ? ABar->Control() : nullptr;
  // The fingers size applies only when the bar has a control that shows fingers. Otherwise, and
  // for a null bar, EmptyFingersSize is used.
  return control && control->ShowsFingers() ? FingersSize(control) : EmptyFingersSize();
}

void TnbBarPainter::BarFillParentBackground(TCustomnbBarControl* ABarControl, win::HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, win::HBRUSH ABrush, TColor AColor) {
  // A docked window shows the dock's background behind it: the part of the
  // dock's picture under the window.
  if (!ABarControl || ABarControl->DockingStyle() == dsNone) return;
  TnbDockControl* dock = ABarControl->DockControl();
  if (!dock) return;
  // The source rectangle is moved by the bar's position into dock coordinates. For example, a bar
  // at Left 30, Top 5 turns (0,0,10,10) into (30,5,40,15).
  TRect source = ASourceR;
  source.Left += ABarControl->Left();
  source.Right += ABarControl->Left();
  source.Top += ABarControl->Top();
  source.Bottom += ABarControl->Top();
  dock->FillBackground(DC, ADestR, source, ABrush, AColor);
}

void TnbBarPainter::GetEditTextParams(TRect& AOffsets, Integer& AHeightCorrection) const {
  // Starts from the caption offsets and replaces only their top and bottom with the edit's
  // vertical offsets.
  AOffsets = GetCaptionOffsets();
  const Integer oldSum = AOffsets.Top + AOffsets.Bottom;
  GetEditTextVerticalOffsets(AOffsets.Top, AOffsets.Bottom);
  // The correction is the old vertical sum minus the new one. For example, old 2+2 and new 1+1
  // give 2.
  AHeightCorrection = oldSum - (AOffsets.Top + AOffsets.Bottom);
}

TRect TnbBarPainter::EditControlGetContentRect(TnbBarPaintType APaintType, const TRect& ARect) const {
  // The content rectangle is ARect inset on each side by the border offsets for the paint type.
  const TRect offsets = EditControlBorderOffsets(APaintType);
  return TRect{ARect.Left + offsets.Left, ARect.Top + offsets.Top, ARect.Right - offsets.Right,
               ARect.Bottom - offsets.Bottom};
}
