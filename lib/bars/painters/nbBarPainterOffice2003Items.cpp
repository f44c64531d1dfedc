// The Office 2003 bar painter, items and menus: gradient-filled hot and
// pressed elements framed in the scheme's frame colour, drop-down owners
// joined by a gradient, the scheme's text colours and arrows, menus with a
// gradient band behind the glyph column, their borders and detach caption,
// edits, combos and the other item kinds.
#include <algorithm>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainterOffice2003Colors.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Moves each side inward by D, so a negative D grows the rectangle instead: {0,0,10,10} with D=1
// gives {1,1,9,9}, and with D=-1 it gives {-1,-1,11,11}.
TRect O11ItDeflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Skips a null brush and an empty rectangle, so callers can pass a palette brush or a parent's
// brush without checking it first.
void O11ItFill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

// Applies the same null-brush and empty-rectangle guard as O11ItFill, but draws only the one-pixel
// outline.
void O11ItFrame(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FrameRect(DC, &R, ABrush);
}

// Returns null for a null control, so the helpers below accept a null control.
TCustomnbBarControl* O11ItParent(TnbBarItemControl* AControl) { return AControl ? AControl->Parent() : nullptr; }

// Uses the parent bar's background brush, or the system button-face brush when the control has no
// parent, so a frame drawn with it blends into whatever surrounds the item.
win::HBRUSH O11ItParentBk(TnbBarItemControl* AControl) {
  TCustomnbBarControl* parent = O11ItParent(AControl);
  return parent ? parent->BkBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE);
}

Boolean O11ItInMenu(const TnbBarItemControlDrawParams& ADrawParams) { return ADrawParams.PaintType == ptMenu; }

// Yields null when the draw params carry no canvas; each caller returns early on a null DC.
win::HDC O11ItDC(const TnbBarItemControlDrawParams& ADrawParams) {
  return ADrawParams.Canvas ? ADrawParams.Canvas->Handle() : nullptr;
}

// The two colours of an element's active fill (equal for a solid fill).
void O11ItActiveColors(TCustomnbBarControl* AParent, Boolean APressed, Boolean AHot, TColor& AColor1,
                       TColor& AColor2) {
  // Inside a popup bar the fill is always solid and AHot is ignored: the owner colour when
  // pressed, otherwise hot colour 1.
  if (AParent && AParent->BelongsToPopupBar()) {
    AColor1 = AColor2 = APressed ? nbOffice11OwnerColor() : nbOffice11HotColor1();
    return;
  }
  // On a toolbar, an element that is hot but not pressed gets the hot gradient from colour 1 to
  // colour 2.
  if (!APressed) {
    AColor1 = nbOffice11HotColor1();
    AColor2 = nbOffice11HotColor2();
  } else if (AHot) {
    AColor1 = nbOffice11PressedHotColor2();
    AColor2 = nbOffice11PressedHotColor1();
  } else if (nbOffice11PressedHotColor1() == nbOffice11PressedHotColor2()) {
    AColor1 = AColor2 = nbOffice11PressedColor();
  } else {
    AColor1 = nbOffice11PressedHotColor1();
    AColor2 = nbOffice11PressedHotColor2();
  }
}

// An owner whose drop-down joins it with the gradient of the link colours:
// a control that opens a sub-menu, or a button with a drop-down part.
Boolean O11ItJoinable(TnbBarItemControl* AControl) {
  // Null is never joinable. A control that opens a sub-menu always is, whatever its type.
  if (!AControl) return false;
  if (AControl->OwnsSubMenu()) return true;
  // Other controls qualify only if they are button controls and also report a drop-down part.
  return dynamic_cast<TnbBarButtonControl*>(AControl) && AControl->HasDropDownPart();
}

Boolean O11ItParentVertical(TnbBarItemControl* AControl) {
  TCustomnbBarControl* parent = O11ItParent(AControl);
  return parent && parent->IsVertical();
}

}  // namespace

// --- Colours, arrows, text -----------------------------------------------------------------------------------

void TnbBarOffice11Painter::FrameSelectedRect(win::HDC DC, const TRect& R) {
  // An empty rectangle draws nothing, so callers can pass a rectangle that has collapsed.
  if (!nb_painters::IsEmptyRect(R)) nbOffice11FrameRect(DC, R);
}

// Unselected or flat items use the scheme's text colour. A selected, raised item uses white on a
// white button face, and the scheme's selected text colour otherwise.
TColor TnbBarOffice11Painter::GetSystemTextColor(TnbBarItemControl*, Boolean ASelected, Boolean AFlat) {
  if (!ASelected || AFlat) return nbOffice11TextColor;
  return nbIsBtnFaceWhite() ? clWhite : nbOffice11SelectedTextColor();
}

// Both colours of the pair are the same disabled colour, so disabled text gets no second, offset
// shade.
void TnbBarOffice11Painter::GetDisabledTextColorPair(TnbBarItemControl*, Boolean, Boolean, TColor& AColor1,
                                                     TColor& AColor2) {
  AColor1 = nbOffice11DisabledTextColor;
  AColor2 = nbOffice11DisabledTextColor;
}

Boolean TnbBarOffice11Painter::UseFadedDisabledImages(TCustomnbBarControl*) { return true; }

Boolean TnbBarOffice11Painter::SubMenuPaintsNonRecentItems() { return true; }

Boolean TnbBarOffice11Painter::IsFlatGlyphImage() const { return false; }

Boolean TnbBarOffice11Painter::IsGlyphImageHasShadow() const { return false; }

// With the scheme's own colours, selected text is never inverted. Otherwise the flat painter's
// answer applies.
Boolean TnbBarOffice11Painter::IsItemTextSelectedInverted() const {
  return nbUsesOffice11SchemeColors() ? false : TnbBarFlatPainter::IsItemTextSelectedInverted();
}

void TnbBarOffice11Painter::DrawSmallArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Boolean AEnabled,
                                           Boolean ASelected, Boolean, TColor AColor) {
  // The boolean passed on is true for up and down arrows and false for left and right ones.
  nbDrawOffice11ItemArrow(DC, R, ADirection == adDown || ADirection == adUp, AEnabled, ASelected, AColor);
}

void TnbBarOffice11Painter::DrawSizedArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Integer ASize,
                                           Boolean, Boolean, Boolean, TColor AColor) {
  // Uses the same direction mapping as DrawSmallArrow, plus the caller's size; the three state
  // flags are ignored.
  nbDrawOffice11ArrowSized(DC, R, ADirection == adDown || ADirection == adUp, AColor, ASize);
}

// --- Glyphs and item backgrounds ---------------------------------------------------------------------------------

void TnbBarOffice11Painter::DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush,
                                          Boolean ANeedBorder, const TRect& R, TnbBarPaintType APaintType,
                                          Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned,
                                          Boolean ADrawDowned, Boolean ADroppedDown, Boolean) {
  if (nb_painters::IsEmptyRect(R)) return;
  const Boolean menu = APaintType == ptMenu;
  // A selected menu item with no glyph that is not pressed, and any control with its own
  // background brush, get only a plain fill: no gradient and no frame.
  if ((menu && ASelected && AGlyphEmpty && !ADowned) || (ABarItemControl && ABarItemControl->HasOwnBkBrush())) {
    O11ItFill(DC, R, ABrush);
    return;
  }
  // An element counts as active if it is selected, pressed, or drawn as pressed. This flag picks
  // the fill and is passed on as DrawBackground's last argument.
  const Boolean active = ASelected || ADowned || ADrawDowned;
  const Boolean vertical = O11ItParentVertical(ABarItemControl);
  // A dropped-down owner joined to its drop-down, and not pressed, gets the link gradient. The
  // gradient follows the parent bar's orientation.
  if (ADroppedDown && O11ItJoinable(ABarItemControl) && !ADowned) {
    nbFillGradientRect(DC, R, nbOffice11OwnerLinkColor1(), vertical, nbOffice11OwnerLinkColor2());
  } else if (!menu && active) {
    TColor c1, c2;
    O11ItActiveColors(O11ItParent(ABarItemControl), ADowned || ADrawDowned, ASelected, c1, c2);
    nbFillGradientRect(DC, R, c1, vertical, c2);
  } else {
    DrawBackground(ABarItemControl, DC, R, ABrush, active);
  }
  // Only pressed elements, selected toolbar elements and dropped-down owners get a frame.
  // Everything else can at most get the optional background frame below.
  if (ADowned || (ASelected && !menu) || ADroppedDown) {
    // A dropped-down owner's border is drawn as the owner border against its owned sub-menu, and
    // no other frame is drawn over it.
    if (ADroppedDown && ABarItemControl) {
      BarDrawBarControlOwnerBorder(ABarItemControl->Parent(), DC, R, ABarItemControl,
                                   ABarItemControl->GetOwnedSubMenu());
      return;
    }
    auto* button = dynamic_cast<TnbBarButtonControl*>(ABarItemControl);
    // A button whose item is Down, and is also pressed, gets the scheme's frame; so does any
    // selected element. A pressed element that is neither gets the thinner frame brush.
    const Boolean down = button && button->ButtonItem() && button->ButtonItem()->Down();
    if (ASelected || (ADowned && down))
      nbOffice11FrameRect(DC, R);
    else
      O11ItFrame(DC, R, nbOffice11FrameBrush());
    return;
  }
  if (ANeedBorder) DrawBackgroundFrameRect(ABarItemControl, DC, R, ABrush, active);
}

// R is in and out: on return it has been moved one pixel inward on each side, so the caller draws
// its content inside the frame. An empty R is left unchanged.
void TnbBarOffice11Painter::FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R,
                                             Boolean Enabled, Boolean Selected, Boolean Pressed) const {
  if (nb_painters::IsEmptyRect(R)) return;
  TCustomnbBarControl* parent = O11ItParent(ABarItemControl);
  // A selected element gets the scheme's frame, filled with the downed-selected brush while
  // pressed and the selected brush otherwise.
  if (Selected) {
    nbOffice11FrameRect(DC, R);
    R = O11ItDeflated(R, 1);
    O11ItFill(DC, R, Pressed ? BarToolbarDownedSelBrush(parent) : BarToolbarSelBrush(parent));
  } else if (Enabled) {
    // An enabled, unselected element is framed in the parent's background, so the frame disappears
    // into the bar, and its inside takes the owner brush.
    O11ItFrame(DC, R, O11ItParentBk(ABarItemControl));
    R = O11ItDeflated(R, 1);
    O11ItFill(DC, R, nbOffice11OwnerBrush());
  } else {
    // A disabled element is outlined in the disabled text colour and filled with button face.
    nbSolidFrameRect(DC, R, nbOffice11DisabledTextColor);
    R = O11ItDeflated(R, 1);
    O11ItFill(DC, R, nb_painters::SysBrush(win::COLOR_BTNFACE));
  }
}

// Draws nothing unless selected. The whole rectangle gets the scheme's frame, and a two-pixel
// strip just right of R is filled with the selected brush so it joins the neighbouring part.
void TnbBarOffice11Painter::DrawQuickCustItemFrameSelected(TnbBarItemControl* ABarItemControl, win::HDC DC,
                                                           TRect WholeR, TRect R, Boolean Selected) const {
  if (!Selected) return;
  nbOffice11FrameRect(DC, WholeR);
  O11ItFill(DC, TRect{R.Right, R.Top, R.Right + 2, R.Bottom}, BarToolbarSelBrush(O11ItParent(ABarItemControl)));
}

// --- New operations of the flat look ---------------------------------------------------------------------------------

void TnbBarOffice11Painter::DrawButtonArrowFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, Boolean ADowned,
                                                 Boolean ADrawSelected, TnbBarPaintType APaintType,
                                                 win::HBRUSH ABrush, const TRect& R) {
  // Three cases. A toolbar arrow that is neither selected nor pressed gets only the background
  // frame. A menu arrow that is not selected gets a frame in the dark separator brush. Any other
  // case, whether selected or pressed on a toolbar, gets the scheme's frame.
  if (nb_painters::IsEmptyRect(R)) return;
  if (APaintType != ptMenu && !ADrawSelected && !ADowned)
    DrawBackgroundFrameRect(ABarItemControl, DC, R, ABrush, false);
  else if (APaintType == ptMenu && !ADrawSelected)
    O11ItFrame(DC, R, nbOffice11SeparatorDarkBrush());
  else
    nbOffice11FrameRect(DC, R);
}

win::HBRUSH TnbBarOffice11Painter::GetMenuGlyphAreaBrush(TnbBarItemControl* ABarItemControl) {
  // The glyph column of a menu item is painted with its parent's toolbar brush.
  return BarToolbarBrush(O11ItParent(ABarItemControl));
}

win::HBRUSH TnbBarOffice11Painter::StaticBorderBrush(TnbBarItemControl*, TnbBarStaticBorderStyle) {
  return nbOffice11BorderBrush();
}

void TnbBarOffice11Painter::BarDrawBarControlOwnerFrame(TCustomnbBarControl*, win::HDC DC, TRect R) {
  O11ItFrame(DC, R, nbOffice11BorderBrush());
}

void TnbBarOffice11Painter::BarDrawBarControlOwnerLink(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R,
                                                       TRect ALinkR, TnbBarItemControl* ABarItemControl) {
  // Owners that are not joinable keep the flat painter's link.
  if (!O11ItJoinable(ABarItemControl)) {
    TnbBarFlatPainter::BarDrawBarControlOwnerLink(ACustomBarControl, DC, R, ALinkR, ABarItemControl);
    return;
  }
  // A link exactly one pixel high is treated as a horizontal strip; any other height as a vertical
  // one.
  const Boolean horizontalStrip = ALinkR.Height() == 1;
  // The strip takes link colour 2 when it lies in the lower or right half of R, and colour 1
  // otherwise. For example, with R.Top=0 and R.Bottom=20, a strip at Top=19 gives 19 >= 10, so
  // colour 2.
  const Boolean farSide = horizontalStrip ? ALinkR.Top >= (R.Top + R.Bottom) / 2 : ALinkR.Left >= (R.Left + R.Right) / 2;
  nbSolidFillRect(DC, ALinkR, farSide ? nbOffice11OwnerLinkColor2() : nbOffice11OwnerLinkColor1());
}

TColor TnbBarOffice11Painter::SubMenuControlGetSeparatorColor() { return nbOffice11SeparatorDarkColor; }

// --- Arrow parts and combos -------------------------------------------------------------------------------------------

win::HBRUSH TnbBarOffice11Painter::ButtonControlArrowBrush(const TnbBarItemControlDrawParams& ADrawParams) {
  TCustomnbBarControl* parent = O11ItParent(ADrawParams.BarItemControl());
  // The checks run in order: disabled gives button face; enabled but not selected gives the
  // parent's background; selected gives the downed-selected brush when dropped down and the
  // selected brush otherwise.
  if (!ADrawParams.Enabled) return nb_painters::SysBrush(win::COLOR_BTNFACE);
  if (!ADrawParams.DrawSelected) return O11ItParentBk(ADrawParams.BarItemControl());
  return ADrawParams.DroppedDown ? BarToolbarDownedSelBrush(parent) : BarToolbarSelBrush(parent);
}

TColor TnbBarOffice11Painter::ComboControlArrowColor(const TnbBarItemControlDrawParams& ADrawParams) {
  // The order matters: disabled wins over everything. A selected combo on a white button face gets
  // white.
  if (!ADrawParams.Enabled) return nbOffice11DisabledTextColor;
  if (!ADrawParams.DrawSelected) return nbOffice11TextColor;
  if (nbIsBtnFaceWhite()) return clWhite;
  // The system highlight-text colour is used only when the combo is dropped down and the scheme's
  // colours are not in use. Otherwise the selected arrow keeps the scheme's text colour.
  if (ADrawParams.DroppedDown && !nbUsesOffice11SchemeColors()) return clHighlightText;
  return nbOffice11TextColor;
}

win::HBRUSH TnbBarOffice11Painter::ComboControlButtonBrush(const TnbBarItemControlDrawParams& ADrawParams) {
  TCustomnbBarControl* parent = O11ItParent(ADrawParams.BarItemControl());
  // Selection is tested before drop-down, so a selected, dropped-down combo gets the plain
  // selected brush. Only an unselected dropped-down combo gets the downed one. The fallback call
  // then sees DrawSelected as false.
  if (ADrawParams.DrawSelected) return BarToolbarSelBrush(parent);
  if (ADrawParams.DroppedDown) return BarToolbarDownedSelBrush(parent);
  return ButtonControlArrowBrush(ADrawParams);
}

// ARect is in and out: on return it is the area left for the arrow. When dropped down it is also
// shifted one pixel right and down.
void TnbBarOffice11Painter::ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                                         TRect& ARect, win::HBRUSH ABrush) const {
  const win::HDC dc = O11ItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (ADrawParams.DrawSelected) {
    // A selected button's frame is first grown one pixel so it overlaps the surroundings. The
    // rectangle is then restored, filled with the active gradient as hot, and moved in once more
    // for the content. For example, {10,0,20,16} is framed as {9,-1,21,17}, filled as
    // {10,0,20,16}, and returned as {11,1,19,15}.
    ARect = O11ItDeflated(ARect, -1);
    nbOffice11FrameRect(dc, ARect);
    ARect = O11ItDeflated(ARect, 1);
    TColor c1, c2;
    O11ItActiveColors(O11ItParent(control), ADrawParams.DroppedDown, true, c1, c2);
    nbFillGradientRect(dc, ARect, c1, false, c2);
    ARect = O11ItDeflated(ARect, 1);
    return;
  }
  // An enabled button is outlined in the parent's background; a disabled one uses the caller's
  // brush.
  const win::HBRUSH side = ADrawParams.Enabled ? O11ItParentBk(control) : ABrush;
  O11ItFrame(dc, ARect, side);
  // The one-pixel column just left of the button is painted with the same side brush.
  O11ItFill(dc, TRect{ARect.Left - 1, ARect.Top, ARect.Left, ARect.Bottom}, side);
  ARect = O11ItDeflated(ARect, 1);
  // An enabled button inside a menu is filled with the owner brush. Toolbar buttons and disabled
  // buttons go to DrawBackground, which gets true as its last argument only when the button is
  // disabled.
  if (ADrawParams.Enabled && O11ItInMenu(ADrawParams))
    O11ItFill(dc, ARect, nbOffice11OwnerBrush());
  else
    DrawBackground(control, dc, ARect, ABrush, !ADrawParams.Enabled);
  // Shifts the content one pixel right and down while dropped down, so it looks pressed.
  if (ADrawParams.DroppedDown) ARect = TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right + 1, ARect.Bottom + 1};
}

void TnbBarOffice11Painter::DropDownListBoxDrawBorder(win::HDC DC, TColor, TRect ARect) {
  // The list gets an outer frame in the border brush and a second frame, one pixel inside, in the
  // menu face brush. The colour parameter is ignored.
  O11ItFrame(DC, ARect, nbOffice11BorderBrush());
  O11ItFrame(DC, O11ItDeflated(ARect, 1), nbOffice11MenuFaceBrush());
}

// --- Menus ---------------------------------------------------------------------------------------------------------------

Boolean TnbBarOffice11Painter::SubMenuControlIsSingleMenuBorder(TnbBarSubMenuControl* ABarSubMenuControl) {
  if (!ABarSubMenuControl) return false;
  // The owner's side band comes with the menu windows' owners; until then a
  // background bitmap is what makes a single border.
  TBitmap* bitmap = ABarSubMenuControl->GetBackgroundBitmap();
  return bitmap && !bitmap->Empty();
}

Boolean TnbBarOffice11Painter::SubMenuControlHasBand() const { return true; }

void TnbBarOffice11Painter::SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize,
                                                            Integer& AMenuArrowWidth, Integer& AMarkSize) {
  // The flat painter's values come first; the mark size is then replaced by the expand glyph's
  // height plus 2 when the glyph exists. A glyph 10 pixels high gives 12.
  TnbBarFlatPainter::SubMenuControlCalcDrawingConsts(ACanvas, ATextSize, AMenuArrowWidth, AMarkSize);
  if (TBitmap* glyph = nbOffice11ExpandGlyph()) AMarkSize = glyph->Height() + 2;
}

Integer TnbBarOffice11Painter::SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const {
  // The caption height plus 5, which is the height of the caption block painted in
  // SubMenuControlDrawBorder. A null menu gives 0.
  return ABarSubMenuControl ? ABarSubMenuControl->DetachCaptionHeight() + 5 : 0;
}

void TnbBarOffice11Painter::SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl*, TRect& R) const {
  // Insets the caption by 2 pixels left and right and by 4 at the top and bottom.
  R = TRect{R.Left + 2, R.Top + 4, R.Right - 2, R.Bottom - 4};
}

win::HBRUSH TnbBarOffice11Painter::SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl*) const {
  return nbOffice11MenuFaceBrush();
}

void TnbBarOffice11Painter::SubMenuControlDrawMarkContent(TnbBarSubMenuControl*, win::HDC DC, TRect R, Boolean) {
  TBitmap* glyph = nbOffice11ExpandGlyph();
  if (!glyph || glyph->Empty() || nb_painters::IsEmptyRect(R)) return;
  // Centres a square of side R.Height()-2 horizontally, one pixel below the top, then centres the
  // glyph in that square. For R={0,0,20,14} and an 8×6 glyph: side 12, square {4,1,16,13}, glyph
  // at {6,4,14,10}.
  const Integer side = R.Height() - 2;
  const TRect square{(R.Left + R.Right - side) / 2, R.Top + 1, (R.Left + R.Right - side) / 2 + side, R.Top + 1 + side};
  const TRect at{(square.Left + square.Right - glyph->Width()) / 2, (square.Top + square.Bottom - glyph->Height()) / 2,
                 (square.Left + square.Right - glyph->Width()) / 2 + glyph->Width(),
                 (square.Top + square.Bottom - glyph->Height()) / 2 + glyph->Height()};
  nbDrawTransparentGlyph(DC, nullptr, at, at, glyph, nullptr, -1, clDefault, true, false, false, false, false, false,
                         false, false, false, true);
}

void TnbBarOffice11Painter::DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                        TRect R) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = O11ItParent(control);
  const win::HDC dc = O11ItDC(ADrawParams);
  // Needs a control, its parent and a DC; without any of them, or with an empty R, nothing is
  // drawn.
  if (!control || !parent || !dc || nb_painters::IsEmptyRect(R)) return;
  const TRect icon = SubMenuControlGetItemIconRect(R, parent->IconAreaSize());
  const Boolean selected = ADrawParams.DrawSelected;
  const win::HBRUSH background = parent->BkBrush();
  // A selected item is framed. Otherwise only the four one-pixel edges are repainted in the
  // parent's background, so an earlier selection frame is wiped.
  if (selected) {
    FrameSelectedRect(dc, R);
  } else {
    DrawBackground(control, dc, TRect{R.Left, R.Top, R.Right, R.Top + 1}, background, false);
    DrawBackground(control, dc, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, background, false);
    DrawBackground(control, dc, TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, background, false);
    DrawBackground(control, dc, TRect{R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, background, false);
  }
  // Inside the edge, four parts are painted around the icon rectangle: a two-pixel strip right of
  // it, the parts above and below it, and the text area to the right. The icon rectangle itself is
  // left alone.
  R = O11ItDeflated(R, 1);
  const win::HBRUSH brush = selected ? BarToolbarSelBrush(parent) : background;
  DrawBackground(control, dc, TRect{icon.Right, icon.Top, icon.Right + 2, icon.Bottom}, brush, selected);
  DrawBackground(control, dc, TRect{icon.Left, R.Top, icon.Right, icon.Top}, brush, selected);
  DrawBackground(control, dc, TRect{icon.Left, icon.Bottom, icon.Right, R.Bottom}, brush, selected);
  DrawBackground(control, dc, TRect{icon.Right + 2, R.Top, R.Right, R.Bottom}, brush, selected);
}

void TnbBarOffice11Painter::SubMenuControlDrawBackground(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                         TRect ARect, win::HBRUSH ABrush, TColor AColor) {
  if (!ABarSubMenuControl || !ACanvas || nb_painters::IsEmptyRect(ARect)) return;
  TBitmap* bitmap = ABarSubMenuControl->GetBackgroundBitmap();
  // A menu with a non-empty background bitmap is drawn entirely by the flat painter.
  if (bitmap && !bitmap->Empty()) {
    TnbBarFlatPainter::SubMenuControlDrawBackground(ABarSubMenuControl, ACanvas, ARect, ABrush, AColor);
    return;
  }
  const win::HDC dc = ACanvas->Handle();
  // The DC state is saved and clipped to ARect, so the band, which is laid out from client x=0,
  // cannot spill outside the area being repainted; RestoreDC undoes both.
  const Integer saved = win::SaveDC(dc);
  win::IntersectClipRect(dc, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  // The band is as wide as the menu's content indent and uses a vertical gradient of the two band
  // colours. The rest, from the band to ARect's right edge, takes the caller's brush.
  const Integer band = SubMenuControlGetControlContentIndent(ABarSubMenuControl);
  // Non-recent items are painted by the menu itself; the band keeps the
  // recent colours unless every item shown is non-recent.
  nbFillGradientRect(dc, TRect{0, ARect.Top, band, ARect.Bottom}, nbOffice11MenuBandColor1(), true,
                     nbOffice11MenuBandColor2());
  O11ItFill(dc, TRect{band, ARect.Top, ARect.Right, ARect.Bottom}, ABrush);
  win::RestoreDC(dc, saved);
}

void TnbBarOffice11Painter::SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) {
  if (!ABarSubMenuControl || nb_painters::IsEmptyRect(R)) return;
  // The outer border comes first; the owner link rectangle is then painted over with the menu
  // face.
  O11ItFrame(DC, R, nbOffice11BorderBrush());
  O11ItFill(DC, ABarSubMenuControl->GetOwnerLinkRect(), nbOffice11MenuFaceBrush());
  const Integer caption = ABarSubMenuControl->DetachCaptionHeight();
  // Without a detach caption, only the border and the link are drawn.
  if (caption <= 0) return;
  R = O11ItDeflated(R, 1);
  // The caption block is caption+5 high, inside the border. For caption 10 and a deflated top of
  // 1, the block spans rows 1 to 16. Face is painted on its outline, rows 2–3 and row 14, and the
  // caption is then drawn in the offset rectangle, rows 5–12.
  const TRect block{R.Left, R.Top, R.Right, R.Top + caption + 5};
  const win::HBRUSH face = nbOffice11MenuFaceBrush();
  O11ItFrame(DC, block, face);
  O11ItFill(DC, TRect{block.Left, block.Top + 1, block.Right, block.Top + 3}, face);
  O11ItFill(DC, TRect{block.Left, block.Bottom - 2, block.Right, block.Bottom - 1}, face);
  TRect detach = block;
  SubMenuControlOffsetDetachCaptionRect(ABarSubMenuControl, detach);
  SubMenuControlDrawDetachCaption(ABarSubMenuControl, DC, detach);
}

void TnbBarOffice11Painter::SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                           const TRect& R, win::HBRUSH) {
  if (nb_painters::IsEmptyRect(R)) return;
  const win::HBRUSH face = nbOffice11MenuFaceBrush();
  // The face frame goes just inside the border.
  O11ItFrame(DC, R, face);
  // With a single border (a background bitmap), nothing more is drawn. Otherwise the frame's left
  // column, apart from its end pixels, takes band colour 1, so the band reaches the edge.
  if (SubMenuControlIsSingleMenuBorder(ABarSubMenuControl)) return;
  nbSolidFillRect(DC, TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, nbOffice11MenuBandColor1());
}

void TnbBarOffice11Painter::SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                            TRect R) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Only a menu whose mark state is msSelected draws the caption as hot; a null menu counts as not
  // selected.
  const Boolean selected = ABarSubMenuControl && ABarSubMenuControl->MarkState() == msSelected;
  if (selected) {
    nbOffice11FrameRect(DC, R);
    R = O11ItDeflated(R, 1);
    O11ItFill(DC, R, nbOffice11HotBrush());
  } else {
    O11ItFill(DC, R, nbOffice11DetachCaptionBrush());
  }
  const Integer w = R.Width();
  // The selected case shrinks R by one pixel first, and the different insets make up for it, so
  // the dots land in the same place. For an outer width of 102: selected, w=100 and dx=25;
  // unselected, w=102 and dx=26. Both give dots from outer x 26 to 76, starting 2 pixels below the
  // outer top.
  const Integer dx = selected ? w / 4 : (w + 2) / 4, dy = selected ? 1 : 2;
  const TRect dots{R.Left + dx, R.Top + dy, R.Right - dx, R.Bottom - dy};
  if (!nb_painters::IsEmptyRect(dots)) DrawGripDots(ABarSubMenuControl, DC, false, dots);
}

// --- Edits ---------------------------------------------------------------------------------------------------------------------

Cardinal TnbBarOffice11Painter::EditGetDisabledBkColor(TnbBarCustomEditControl*) { return Cardinal(clBtnFace); }

Cardinal TnbBarOffice11Painter::EditGetDisabledTextColor() { return Cardinal(nbOffice11DisabledTextColor); }

Boolean TnbBarOffice11Painter::EditButtonIsCustomBackground(Integer AState) { return AState == 0 || AState == 3; }

void TnbBarOffice11Painter::EditButtonDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams, Integer,
                                                     TRect ARect, win::HBRUSH ABrush) {
  const win::HDC dc = O11ItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // In a menu the button background is the owner brush. Otherwise DrawBackground gets true as its
  // last argument only for a non-recent control.
  if (O11ItInMenu(ADrawParams))
    O11ItFill(dc, ARect, nbOffice11OwnerBrush());
  else
    DrawBackground(control, dc, ARect, ABrush, control && control->NonRecent());
}

// One pixel on every side, matching the single deflate at the end of EditControlDrawBorder.
TRect TnbBarOffice11Painter::EditControlBorderOffsets(TnbBarPaintType) const { return nb_painters::AllSides(1); }

void TnbBarOffice11Painter::EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) {
  const win::HDC dc = O11ItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The checks run in order. A selected edit gets the scheme's frame. A disabled, opaque edit gets
  // the disabled outline. A toolbar edit or a transparent one gets the background frame in the
  // parent's colour. Only an enabled, opaque edit in a menu gets the owner-brush frame.
  if (ADrawParams.DrawSelected)
    nbOffice11FrameRect(dc, ARect);
  else if (!ADrawParams.Enabled && !ADrawParams.IsTransparent)
    nbSolidFrameRect(dc, ARect, nbOffice11DisabledTextColor);
  else if (!O11ItInMenu(ADrawParams) || ADrawParams.IsTransparent)
    DrawBackgroundFrameRect(control, dc, ARect, O11ItParentBk(control), false);
  else
    O11ItFrame(dc, ARect, nbOffice11OwnerBrush());
  // Always moves ARect in by one pixel, whichever border was drawn, so it agrees with
  // EditControlBorderOffsets.
  ARect = O11ItDeflated(ARect, 1);
}

Boolean TnbBarOffice11Painter::EditControlCaptionBackgroundIsOpaque(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  // The caption area is painted opaque only for a selected edit inside a menu.
  return O11ItInMenu(ADrawParams) && ADrawParams.DrawSelected;
}

Boolean TnbBarOffice11Painter::EditControlCaptionRightIndentIsOpaque(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  return O11ItInMenu(ADrawParams) && ADrawParams.DrawSelected;
}

Boolean TnbBarOffice11Painter::EditControlShowIconDefault(const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  return O11ItInMenu(ADrawParams);
}

Integer TnbBarOffice11Painter::EditControlCaptionAbsoluteLeftIndent(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  // In a menu the caption starts at the sub-menu's text indent, so it lines up with the other
  // items; on a toolbar it uses the control's caption margin, or 0 without a control.
  if (O11ItInMenu(ADrawParams)) return SubMenuControlGetItemTextIndent(ADrawParams);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  return control ? control->GetCaptionMargin() : 0;
}

TRect TnbBarOffice11Painter::EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = O11ItParent(control);
  // The left indent is the parent's icon area minus the control's own icon width, so the glyph is
  // aligned inside the menu's icon column. For example, 24 − 16 = 8. A missing parent or control
  // counts as 0.
  return TRect{(parent ? parent->IconAreaSize() : 0) - (control ? control->GetIconAreaWidth() : 0), 0, 0, 0};
}

// --- Other item kinds --------------------------------------------------------------------------------------------------------------

void TnbBarOffice11Painter::DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption,
                                                    Boolean APressed) {
  // The themed button comes with the themed look; this look draws the flat one.
  TnbBarFlatPainter::DateNavigatorDrawButton(ABarItem, DC, R, ACaption, APressed);
}

TColor TnbBarOffice11Painter::DateNavigatorHeaderColor() { return nbOffice11DateHeaderColor(); }

Integer TnbBarOffice11Painter::ProgressControlIndent(const TnbBarItemControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbBarSubMenuControl* menu = control ? control->GetSubMenuParent() : nullptr;
  // A progress item in a menu whose view structure has no icon starts after the menu's content
  // indent. Anywhere else the indent is 0.
  if (menu && !ADrawParams.ViewStructure.Contains(cpIcon)) return SubMenuControlGetControlContentIndent(menu);
  return 0;
}

win::HBRUSH TnbBarOffice11Painter::InPlaceSubItemControlBrush() const { return nbOffice11InPlaceSubItemBrush(); }

void TnbBarOffice11Painter::DrawSeparatorGlyphAndCaption(const TnbBarSeparatorControlDrawParams& ADrawParams,
                                                         const TRect& ARect) {
  // A separator with a brush of its own keeps it; the control owns the
  // brush it is given and frees it when it is replaced.
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || control->HasOwnBkBrush()) {
    TnbBarFlatPainter::DrawSeparatorGlyphAndCaption(ADrawParams, ARect);
    return;
  }
  // Lends the control a brush of band colour 2 for the flat painter's call only. Resetting it to
  // null afterwards means the check above finds no brush of its own on the next paint, so the band
  // colour is applied again each time.
  control->SetOwnBkBrush(win::CreateSolidBrush(ColorToRGB(nbOffice11MenuBandColor2())));
  TnbBarFlatPainter::DrawSeparatorGlyphAndCaption(ADrawParams, ARect);
  control->SetOwnBkBrush(nullptr);
}
