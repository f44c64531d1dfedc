// The themed bar painter, items and menus: glyph edges as toolbar buttons,
// the arrow parts of buttons, combo buttons, edit borders and colours, spin
// buttons, progress bars, the menu's borders and separators, colour combo
// buttons.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Draws bar items with the system visual styles. Each painter method picks a theme part and a
// state from the item's flags and passes them to XPItDraw. XPItDraw paints through
// DrawThemeBackground only when there is a device context, a non-empty rectangle and an open theme
// handle for the object type. Where the themed image may be partly transparent, or the item must
// blend with its bar, the area is filled first through DrawBackground or a brush, usually the
// parent bar's brush from XPItParentBk. Check signs and combo list items go to the shared flat
// painter. The edit border and progress background shrink the rectangle they are given to the
// theme's content area, so the caller then draws inside it.
void XPItDraw(TnbThemedObjectType AType, win::HDC DC, Integer APart, Integer AState, const TRect& R) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  if (const win::HTHEME theme = nbGetThemeHandle(AType)) ::DrawThemeBackground(theme, DC, APart, AState, &R, nullptr);
}

// Without a theme handle this gives false, so callers skip the fill they would otherwise do before
// the themed image.
Boolean XPItTransparent(TnbThemedObjectType AType, Integer APart, Integer AState) {
  const win::HTHEME theme = nbGetThemeHandle(AType);
  return theme && ::IsThemeBackgroundPartiallyTransparent(theme, APart, AState);
}

// Does nothing when the context or brush is null or the rectangle is empty, so callers can pass
// system brushes without checking them.
void XPItFill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (DC && ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

// A draw-params object with no canvas gives a null context, and each drawing method here returns
// early on that.
win::HDC XPItDC(const TnbBarItemControlDrawParams& ADrawParams) {
  return ADrawParams.Canvas ? ADrawParams.Canvas->Handle() : nullptr;
}

// Uses the parent bar's own background brush when there is a parent and it has one. Otherwise it
// uses the button-face system brush, so a control without a parent still gets a brush.
win::HBRUSH XPItParentBk(TnbBarItemControl* AControl) {
  TCustomnbBarControl* parent = AControl ? AControl->Parent() : nullptr;
  return parent && parent->BkBrush() ? parent->BkBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE);
}

}  // namespace

// --- Glyphs and item backgrounds ----------------------------------------------------------------------------

void TnbBarXPPainter::DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean,
                                    const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty,
                                    Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                                    Boolean AIsSplit) {
  // The unnamed Boolean parameter is ignored.
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  const Boolean nonRecent = ABarItemControl && ABarItemControl->NonRecent();
  const Boolean menu = APaintType == ptMenu;
  // In a menu, an item with no glyph that is selected or non-recent and not checked gets a flat
  // fill with ABrush. Any control with its own background brush gets the same fill. No themed
  // button is drawn in either case.
  if ((menu && AGlyphEmpty && (ASelected || nonRecent) && !ADowned) ||
      (ABarItemControl && ABarItemControl->HasOwnBkBrush())) {
    XPItFill(DC, R, ABrush);
    return;
  }
  // The bar background goes down first, so the transparent corners of the themed button show the
  // bar behind them.
  DrawBackground(ABarItemControl, DC, R, ABrush, false);
  // On bars, a control shown as a menu item gets a solid highlight fill instead of a themed button
  // while it is hot, pressed, checked or dropped down.
  if (IsItemControlFlatHighlighted(ABarItemControl) && !menu && (ADrawDowned || ASelected || ADowned || ADroppedDown)) {
    XPItFill(DC, R, nb_painters::SysBrush(win::COLOR_HIGHLIGHT));
    return;
  }
  // A null control counts as enabled.
  const Boolean enabled = !ABarItemControl || ABarItemControl->Enabled();
  // The checks run in priority order: disabled, then pressed, then checked, then hot. For example,
  // an enabled split button that is dropped down and selected gets TS_HOT, because dropped-down
  // counts as checked only for buttons that are not split.
  Integer state = win::TS_NORMAL;
  if (!enabled)
    state = win::TS_DISABLED;
  else if (ADrawDowned)
    state = win::TS_PRESSED;
  else if (ADowned || (ADroppedDown && !AIsSplit))
    state = win::TS_CHECKED;
  else if (ASelected)
    state = win::TS_HOT;
  // For a split button this draws the main part of the split button, and the arrow part is drawn
  // separately.
  XPItDraw(totToolBar, DC, AIsSplit ? win::TP_SPLITBUTTON : win::TP_BUTTON, state, R);
}

void TnbBarXPPainter::DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y,
                                    Integer AScale) {
  nbGetSharedFlatPainter()->DrawCheckSign(ABarItemControl, DC, X, Y, AScale);
}

Boolean TnbBarXPPainter::IsItemControlFlatHighlighted(TnbBarItemControl* ABarItemControl) {
  return ABarItemControl && ABarItemControl->IsShownAsMenuItem();
}

// Only a selected, glyph-less, unchecked menu item gets the selection brush; this matches the
// flat-fill case of DrawGlyphEdge. Every other item gets the control's own brush, or null when
// there is no control.
win::HBRUSH TnbBarXPPainter::GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType,
                                             Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean,
                                             Boolean, Boolean, Boolean) const {
  if (APaintType == ptMenu && ASelected && AGlyphEmpty && !ADowned)
    return BarToolbarSelBrush(ABarItemControl ? ABarItemControl->Parent() : nullptr);
  return ABarItemControl ? ABarItemControl->GetBkBrush() : nullptr;
}

void TnbBarXPPainter::DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  // The parts are painted over the parent bar's background brush, so all four inputs must be
  // present.
  if (!control || !parent || !ADrawParams.Canvas || nb_painters::IsEmptyRect(R)) return;
  nb_painters::DrawSubMenuItemBackgroundParts(this, ADrawParams, R, XPItParentBk(control));
}

// --- Arrow parts of buttons ------------------------------------------------------------------------------------

void TnbBarXPPainter::DrawButtonControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R1) {
  // On bars the themed drop-down part shows the arrow itself.
  if (ADrawParams.PaintType == ptMenu) TnbBarPainter::DrawButtonControlArrow(ADrawParams, R1);
}

void TnbBarXPPainter::DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                       TRect& R1, win::HBRUSH ABrush) {
  // The base painter paints the arrow area first, and the themed part is drawn over it.
  TnbBarPainter::DrawButtonControlArrowBackground(ADrawParams, R1, ABrush);
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  Integer state = win::TS_NORMAL;
  // In menus, the pressed and checked flags are ignored. For example, a menu item that is pressed
  // and selected but not dropped down shows TS_HOT.
  if (!ADrawParams.Enabled || !ADrawParams.DropDownEnabled)
    state = win::TS_DISABLED;
  else if (ADrawParams.DroppedDown || (ADrawParams.IsPressed && !menu))
    state = win::TS_PRESSED;
  else if (ADrawParams.Downed && !menu)
    state = win::TS_CHECKED;
  else if (ADrawParams.DrawSelected)
    state = win::TS_HOT;
  // Menus use the plain button part; bars use the drop-down half of a split button.
  XPItDraw(totToolBar, XPItDC(ADrawParams), menu ? win::TP_BUTTON : win::TP_SPLITBUTTONDROPDOWN, state, R1);
}

// --- Combos and edits --------------------------------------------------------------------------------------------------

void TnbBarXPPainter::ComboControlDrawArrowButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect,
                                                  Boolean) {
  const win::HDC dc = XPItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  // Disabled wins over dropped down, which wins over hot.
  const Integer state = !ADrawParams.Enabled       ? win::CBXS_DISABLED
                        : ADrawParams.DroppedDown  ? win::CBXS_PRESSED
                        : ADrawParams.DrawSelected ? win::CBXS_HOT
                                                   : win::CBXS_NORMAL;
  // Any transparent parts of the button image are filled with the edit's background colour, so the
  // button blends with the edit box.
  if (XPItTransparent(totComboBox, win::CP_DROPDOWNBUTTON, state))
    nb_painters::FillSolid(dc, ARect, TColor(EditGetBkColor(ADrawParams)));
  XPItDraw(totComboBox, dc, win::CP_DROPDOWNBUTTON, state, ARect);
}

Cardinal TnbBarXPPainter::EditGetEnabledBkColor(TnbBarCustomEditControl*) {
  // An enabled edit uses the system window colour rather than a theme colour.
  return Cardinal(nb_painters::SysColor(win::COLOR_WINDOW));
}

Cardinal TnbBarXPPainter::EditGetDisabledBkColor(TnbBarCustomEditControl*) {
  // ColorToRGB turns the themed colour into a plain RGB value before it is returned as a Cardinal.
  return Cardinal(ColorToRGB(nbThemedEditBackgroundColor(nbGetEditThemeState(false))));
}

Cardinal TnbBarXPPainter::EditGetEnabledTextColor() {
  return Cardinal(ColorToRGB(nbThemedEditTextColor(nbGetEditThemeState(true))));
}

Cardinal TnbBarXPPainter::EditGetDisabledTextColor() {
  return Cardinal(ColorToRGB(nbThemedEditTextColor(nbGetEditThemeState(false))));
}

void TnbBarXPPainter::CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                          TRect ARect, TOwnerDrawState AState, Boolean AInteriorIsDrawing) const {
  // The flat painter draws the combo list items; the result does not depend on the theme.
  nbGetSharedFlatPainter()->CustomComboDrawItem(ABarCustomCombo, ACanvas, AIndex, ARect, AState, AInteriorIsDrawing);
}

void TnbBarXPPainter::EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) {
  const win::HDC dc = XPItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  const Integer state = nbGetEditThemeState(ADrawParams.Enabled);
  const TRect outer = ARect;
  const win::HTHEME theme = nbGetThemeHandle(totEdit);
  // The content rectangle starts as the whole rectangle, so without a theme handle ARect comes
  // back unchanged.
  win::RECT content{outer.Left, outer.Top, outer.Right, outer.Bottom};
  if (theme) ::GetThemeBackgroundContentRect(theme, dc, win::EP_EDITTEXT, state, &outer, &content);
  ARect = TRect{content.left, content.top, content.right, content.bottom};
  // The border only: the caller draws the inside.
  const win::HRGN saved = win::CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only when the context already had a clip region. Otherwise the clip is
  // later removed by selecting null.
  const Boolean hadClip = win::GetClipRgn(dc, saved) == 1;
  // Excluding the content area leaves only the border ring paintable.
  win::ExcludeClipRect(dc, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  // An enabled, unselected edit on a bar, and any transparent edit, shows the bar background
  // instead of a themed frame. Selected, disabled and menu edits get the themed border.
  if ((!ADrawParams.DrawSelected && ADrawParams.Enabled && !menu) || ADrawParams.IsTransparent)
    DrawBackground(control, dc, outer, XPItParentBk(control), control && control->NonRecent());
  else
    XPItDraw(totEdit, dc, win::EP_EDITTEXT, state, outer);
  // The saved region is put back and then deleted on every path after it was created.
  win::SelectClipRgn(dc, hadClip ? saved : nullptr);
  win::DeleteObject(saved);
}

Boolean TnbBarXPPainter::EditControlCaptionRightIndentIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The indent is opaque only in menus, and only when the item is selected or non-recent.
  return ADrawParams.PaintType == ptMenu && (ADrawParams.DrawSelected || (control && control->NonRecent()));
}

win::HBRUSH TnbBarXPPainter::EditControlGetRightCaptionIndentBrush(TnbBarCustomEditControl* ABarEditControl) const {
  auto* control = reinterpret_cast<TnbBarItemControl*>(ABarEditControl);
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  // A selected edit in a menu paints its caption indent with the selection brush; every other edit
  // uses the parent bar's background.
  if (control && parent && control->IsSelected() && parent->GetPaintType() == ptMenu) return BarToolbarSelBrush(parent);
  return XPItParentBk(control);
}

// --- Colour combos -------------------------------------------------------------------------------------------------------

Integer TnbBarXPPainter::CustomColorButtonDotOffset(Integer ADotSize) {
  // The dot offset is twice the base painter's value for the same dot size.
  return 2 * TnbBarPainter::CustomColorButtonDotOffset(ADotSize);
}

void TnbBarXPPainter::DrawCustomColorButtonDot(const TnbBarColorComboControlDrawParams& ADrawParams, const TRect& R) {
  // Disabled dots keep the base painter's look; enabled dots are solid button-text squares.
  if (!ADrawParams.Enabled) {
    TnbBarPainter::DrawCustomColorButtonDot(ADrawParams, R);
    return;
  }
  XPItFill(XPItDC(ADrawParams), R, nb_painters::SysBrush(win::COLOR_BTNTEXT));
}

void TnbBarXPPainter::ColorComboDrawCustomButton(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect) {
  const win::HDC dc = XPItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The custom button is drawn as a glyph-less, non-split, horizontal toolbar button over the bar
  // background. Selected maps to hot and pressed maps to TS_PRESSED. It is never checked or
  // dropped down.
  DrawGlyphEdge(control, dc, XPItParentBk(control), true, ARect, ptHorz, true, ADrawParams.DrawSelected, false,
                ADrawParams.IsPressed, false, false);
  // The dots go on after the button face, so they stay visible.
  DrawCustomColorButtonDots(ADrawParams, ARect);
}

void TnbBarXPPainter::ColorComboDrawCustomButtonAdjacentZone(const TnbBarColorComboControlDrawParams& ADrawParams,
                                                             TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The zone next to the custom button shows only the bar background.
  DrawBackground(control, XPItDC(ADrawParams), ARect, XPItParentBk(control), false);
}

// --- Spin edits and progress bars ---------------------------------------------------------------------------------------

void TnbBarXPPainter::SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                                Integer AButtonIndex) {
  const win::HDC dc = XPItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The bar background goes down first, under any transparent parts of the spin button image.
  DrawBackground(control, dc, ARect, XPItParentBk(control), false);
  Integer state = win::UPS_NORMAL;
  // Hot, pressed and disabled map to the matching spin states; any other state draws as normal.
  switch (GetSpinEditButtonState(ADrawParams, AButtonIndex)) {
    case vlbsHot: state = win::UPS_HOT; break;
    case vlbsPressed: state = win::UPS_PRESSED; break;
    case vlbsDisabled: state = win::UPS_DISABLED; break;
    default: break;
  }
  // Only nbSpinUpPart draws the up arrow; every other index draws the down arrow.
  XPItDraw(totSpin, dc, AButtonIndex == nbSpinUpPart ? win::SPNP_UP : win::SPNP_DOWN, state, ARect);
}

Cardinal TnbBarXPPainter::ProgressControlBarBrushColor() const {
  const win::HTHEME theme = nbGetThemeHandle(totProgress);
  win::COLORREF color = 0;
  // The chunk fill colour for state 0 is read from the theme. If there is no theme or the call
  // fails, the base painter's colour is used.
  if (theme && ::GetThemeColor(theme, win::PP_CHUNK, 0, win::TMT_FILLCOLOR, &color) == S_OK) return Cardinal(color);
  return TnbBarPainter::ProgressControlBarBrushColor();
}

void TnbBarXPPainter::ProgressControlDrawBackground(const TnbBarItemControlDrawParams& ADrawParams, TRect& BarR) {
  const win::HDC dc = XPItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(BarR)) return;
  // A vertical paint type uses the vertical bar frame; every other paint type uses the horizontal
  // one.
  const Integer part = ADrawParams.PaintType == ptVert ? win::PP_BARVERT : win::PP_BAR;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The bar background is filled only when the themed frame has transparent parts.
  if (XPItTransparent(totProgress, part, 0)) DrawBackground(control, dc, BarR, XPItParentBk(control), false);
  XPItDraw(totProgress, dc, part, 0, BarR);
  // After the frame is drawn, BarR shrinks to the theme's content area so the chunks land inside
  // it. BarR stays unchanged if there is no theme or the call fails.
  if (const win::HTHEME theme = nbGetThemeHandle(totProgress)) {
    const win::RECT bounds{BarR.Left, BarR.Top, BarR.Right, BarR.Bottom};
    win::RECT content = bounds;
    if (::GetThemeBackgroundContentRect(theme, dc, part, 0, &bounds, &content) == S_OK)
      BarR = TRect{content.left, content.top, content.right, content.bottom};
  }
}

void TnbBarXPPainter::ProgressControlDrawChunks(const TnbBarItemControlDrawParams& ADrawParams, TRect BarR,
                                                win::HBRUSH) {
  // The brush parameter is ignored. The chunk part for the orientation is stretched over the whole
  // BarR that the caller passes in.
  XPItDraw(totProgress, XPItDC(ADrawParams), ADrawParams.PaintType == ptVert ? win::PP_CHUNKVERT : win::PP_CHUNK, 0,
           BarR);
}

// --- Menus ----------------------------------------------------------------------------------------------------------------

Integer TnbBarXPPainter::SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const {
  // This is one pixel more than the detach caption height, and zero without a submenu.
  return ABarSubMenuControl ? ABarSubMenuControl->DetachCaptionHeight() + 1 : 0;
}

TRect TnbBarXPPainter::SubMenuControlBeginGroupRect(TnbBarSubMenuControl*, TnbBarItemControl*, const TRect& AItemRect) {
  // This is a strip as tall as SubMenuControlBeginGroupSize, directly above the item. For example,
  // a size of 3 and an item at Top 40 give Top 37, Bottom 40.
  return TRect{AItemRect.Left, AItemRect.Top - SubMenuControlBeginGroupSize(), AItemRect.Right, AItemRect.Top};
}

void TnbBarXPPainter::SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl*, TRect& R) const {
  // Insets by 2 on every side, e.g. (0,0,100,20) becomes (2,2,98,18).
  R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
}

void TnbBarXPPainter::SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  // The outer frame is always drawn; the caption block is drawn only when the detach caption
  // height is positive.
  win::FrameRect(DC, &R, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  const Integer caption = ABarSubMenuControl ? ABarSubMenuControl->DetachCaptionHeight() : 0;
  if (caption <= 0) return;
  // The block sits inside the outer frame, and its height is the caption area size plus one. For
  // example, R.Top 0 with caption height 10 gives an area of 11, so the block runs from Top 1 to
  // Bottom 13. The detach caption then runs from 3 to 11.
  const TRect block{R.Left + 1, R.Top + 1, R.Right - 1,
                    R.Top + 1 + SubMenuControlDetachCaptionAreaSize(ABarSubMenuControl) + 1};
  if (!nb_painters::IsEmptyRect(block)) win::FrameRect(DC, &block, SubMenuControlToolbarItemsBrush(ABarSubMenuControl));
  TRect detach = block;
  SubMenuControlOffsetDetachCaptionRect(ABarSubMenuControl, detach);
  SubMenuControlDrawDetachCaption(ABarSubMenuControl, DC, detach);
}

void TnbBarXPPainter::SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                     const TRect& R, win::HBRUSH) {
  // The brush parameter is ignored; the client border always uses the menu-colour brush.
  if (DC && !nb_painters::IsEmptyRect(R)) win::FrameRect(DC, &R, SubMenuControlToolbarItemsBrush(ABarSubMenuControl));
}

void TnbBarXPPainter::SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl,
                                                   TnbBarItemControl* AControl, TvlCanvas* ACanvas,
                                                   const TRect& ABeginGroupRect) {
  if (!ABarSubMenuControl || !ACanvas || nb_painters::IsEmptyRect(ABeginGroupRect)) return;
  // The begin-group strip is painted opaque only for a non-recent control that does not change the
  // recent group.
  const Boolean opaque = AControl && AControl->NonRecent() && !AControl->ChangeRecentGroup();
  DrawBackground(AControl, ACanvas->Handle(), ABeginGroupRect, ABarSubMenuControl->BkBrush(), opaque);
  // The separator is drawn over the background just painted.
  SubMenuControlDrawSeparator(ACanvas, ABeginGroupRect);
}

void TnbBarXPPainter::SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) {
  // The separator is the toolbar's vertical separator part; a null canvas draws nothing.
  if (ACanvas) XPItDraw(totToolBar, ACanvas->Handle(), win::TP_SEPARATORVERT, 1, ARect);
}

win::HBRUSH TnbBarXPPainter::SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl*) const {
  // Gives the menu system brush for every submenu.
  return nb_painters::SysBrush(win::COLOR_MENU);
}
