// The flat bar painter, items and menus: glyph frames and backgrounds, the
// one-colour check sign, arrow parts, menu items with their tinted glyph
// column, menu borders, separators and the detach caption, edits, combos,
// spin edits, statics and date navigator buttons.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/painters/nbBarSysPanel.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Moves every side inward by D, so a negative D grows the rectangle; for example R={0,0,10,10}
// with D=1 gives {1,1,9,9}, and D=-1 gives {-1,-1,11,11}.
TRect FlatItDeflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Skips the fill when the brush is null or the rectangle is empty, so callers can pass a fallback
// brush or a degenerate rectangle without checking first.
void FlatItFill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

// FrameRect paints a one-pixel border inside R; like FlatItFill, it does nothing for a null brush
// or an empty rectangle.
void FlatItFrame(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FrameRect(DC, &R, ABrush);
}

TCustomnbBarControl* FlatItParent(TnbBarItemControl* AControl) { return AControl ? AControl->Parent() : nullptr; }

// Brush for the tinted glyph column and the toolbar face; falls back to the system button face
// when there is no control or no manager.
win::HBRUSH FlatItToolbarsBrush(TnbBarItemControl* AControl) {
  TnbBarManager* manager = AControl ? AControl->BarManager() : nullptr;
  return manager ? manager->FlatToolbarsBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE);
}

// Frames painted with this brush match the bar's own background, so they disappear into it. A
// missing control or parent falls back to the system button face.
win::HBRUSH FlatItParentBk(TnbBarItemControl* AControl) {
  TCustomnbBarControl* parent = FlatItParent(AControl);
  return parent ? parent->BkBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE);
}

Boolean FlatItInMenu(const TnbBarItemControlDrawParams& ADrawParams) { return ADrawParams.PaintType == ptMenu; }

win::HDC FlatItDC(const TnbBarItemControlDrawParams& ADrawParams) {
  return ADrawParams.Canvas ? ADrawParams.Canvas->Handle() : nullptr;
}

// A null control counts as recent, so it never triggers the non-recent opaque painting.
Boolean FlatItNonRecent(TnbBarItemControl* AControl) { return AControl && AControl->NonRecent(); }

// Fits a triangle into an AWidth by AHeight box, with its apex centred. For example, AWidth=5 and
// AHeight=3 give h=2; the up triangle then has its base from (X,Y+2) to (X+4,Y+2) and its apex at
// (X+2,Y). The same colour is used for the outline and the fill.
void FlatItTriangle(win::HDC DC, Integer X, Integer Y, Integer AWidth, Integer AHeight, Boolean AUp, TColor AColor) {
  const Integer h = std::max<Integer>(AHeight - 1, 0);
  const TPoint up[3] = {{X, Y + h}, {X + AWidth - 1, Y + h}, {X + (AWidth - 1) / 2, Y}};
  const TPoint down[3] = {{X, Y}, {X + AWidth - 1, Y}, {X + (AWidth - 1) / 2, Y + h}};
  nbDrawColoredPolygon(DC, AUp ? up : down, 2, AColor, AColor);
}

}  // namespace

// --- New operations --------------------------------------------------------------------------------

void TnbBarFlatPainter::DrawButtonArrowFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, Boolean ADowned,
                                             Boolean ADrawSelected, TnbBarPaintType APaintType, win::HBRUSH,
                                             const TRect& R) {
  // Nothing is drawn for an empty rectangle, so callers may pass a zero-width arrow part.
  if (nb_painters::IsEmptyRect(R)) return;
  // There are three cases. An idle toolbar arrow gets a frame in the parent background, which
  // makes it look borderless. An unselected menu arrow gets a shadow outline, even when pressed.
  // Every other case (selected, or pressed on a toolbar) gets the selection frame. The brush
  // parameter is not used.
  if (APaintType != ptMenu && !ADrawSelected && !ADowned)
    FlatItFrame(DC, R, FlatItParentBk(ABarItemControl));
  else if (APaintType == ptMenu && !ADrawSelected)
    FlatItFrame(DC, R, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  else
    FrameSelectedRect(DC, R);
}

win::HBRUSH TnbBarFlatPainter::GetMenuGlyphAreaBrush(TnbBarItemControl* ABarItemControl) {
  return FlatItToolbarsBrush(ABarItemControl);
}

win::HBRUSH TnbBarFlatPainter::StaticBorderBrush(TnbBarItemControl*, TnbBarStaticBorderStyle) {
  return nb_painters::SysBrush(win::COLOR_BTNSHADOW);
}

// SubMenuControlDrawSeparator reads this colour, so changing it recolours every menu separator and
// begin-group line.
TColor TnbBarFlatPainter::SubMenuControlGetSeparatorColor() { return nb_painters::SysColor(win::COLOR_BTNSHADOW); }

// --- Glyphs and item backgrounds -----------------------------------------------------------------------

void TnbBarFlatPainter::DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush,
                                      Boolean ANeedBorder, const TRect& R, TnbBarPaintType APaintType, Boolean,
                                      Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                                      Boolean) {
  if (nb_painters::IsEmptyRect(R)) return;
  // A dropped-down item hands its border to the owner-border routine, which links the item to its
  // open submenu. This check must come first, because a dropped-down item is usually selected too.
  if (ADroppedDown && ABarItemControl) {
    BarDrawBarControlOwnerBorder(ABarItemControl->Parent(), DC, R, ABarItemControl,
                                 ABarItemControl->GetOwnedSubMenu());
    return;
  }
  // A selected item gets the plain selection frame on toolbars only; selected menu items fall
  // through to the background frame below.
  if (ADowned || (ASelected && APaintType != ptMenu)) {
    FrameSelectedRect(DC, R);
    return;
  }
  if (!ANeedBorder) return;
  // When this line is reached, a pressed item has already returned, so the opaque background comes
  // from a selected menu item, a drawn-down state, a non-recent item or a control with its own
  // background brush.
  const Boolean opaque = ADowned || ASelected || ADrawDowned || FlatItNonRecent(ABarItemControl) ||
                         (ABarItemControl && ABarItemControl->HasOwnBkBrush());
  DrawBackgroundFrameRect(ABarItemControl, DC, R, ABrush, opaque);
}

// The checks run in priority order: dropped down, selected, pressed, the menu glyph column, and
// finally the control's own background. With a null control, the last case returns a null brush.
win::HBRUSH TnbBarFlatPainter::GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType,
                                               Boolean, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned,
                                               Boolean ADroppedDown, Boolean AForceUseBkBrush, Boolean) const {
  TCustomnbBarControl* parent = FlatItParent(ABarItemControl);
  // GetMenuGlyphAreaBrush is not const, so this const method casts away const to call it.
  auto* self = const_cast<TnbBarFlatPainter*>(this);
  if (ADroppedDown)
    return ADowned ? BarToolbarDownedSelBrush(parent)
                   : BarControlOwnerBrush(ABarItemControl ? ABarItemControl->BarManager() : nullptr);
  if (ASelected) return ADowned || ADrawDowned ? BarToolbarDownedSelBrush(parent) : BarToolbarSelBrush(parent);
  if (ADowned) return BarToolbarDownedBrush(parent);
  if (APaintType == ptMenu && !AForceUseBkBrush) return self->GetMenuGlyphAreaBrush(ABarItemControl);
  return ABarItemControl ? ABarItemControl->GetBkBrush() : nullptr;
}

void TnbBarFlatPainter::DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y,
                                      Integer AScale) {
  const Integer s = AScale;
  // A null control is treated as enabled.
  const Boolean enabled = !ABarItemControl || ABarItemControl->Enabled();
  // k is the vertical start offset. Disabled checks start one pixel lower and use the shadow
  // colour.
  Integer k = enabled ? 0 : 1;
  win::COLORREF color;
  if (enabled)
    color = nbIsBtnFaceWhite() || nbIsBlackFaceDarkText() ? win::RGB(255, 255, 255) : win::RGB(0, 0, 0);
  else
    color = win::GetSysColor(win::COLOR_BTNSHADOW);
  const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, color);
  const win::HGDIOBJ old = win::SelectObject(DC, pen);
  // Draws 2*s copies of the same two-segment tick, each one row lower, to make a stroke 2*s pixels
  // thick. For s=1, the rows are k=0 and k=1, each going from (X+1,Y+k+2) down to (X+3,Y+k+4) and
  // up to (X+8,Y+k-1).
  for (Integer i = 0; i < 2 * s; ++i, ++k) {
    win::MoveToEx(DC, X + s, Y + k + 2 * s, nullptr);
    win::LineTo(DC, X + 3 * s, Y + k + 4 * s);
    win::LineTo(DC, X + 8 * s, Y + k - s);
  }
  // The old object is selected back before the pen is deleted, because a pen that is still
  // selected into a DC should not be deleted.
  win::SelectObject(DC, old);
  win::DeleteObject(pen);
}

Boolean TnbBarFlatPainter::IsFlatGlyphImage() const { return true; }

Boolean TnbBarFlatPainter::IsFlatItemText() const { return true; }

Boolean TnbBarFlatPainter::IsGlyphImageBackgroundOpaque(TnbBarItemControl* ABarItemControl, Boolean ADown,
                                                        Boolean ADrawDowned, Boolean ASelected,
                                                        Boolean AGlyphEmpty) const {
  // For an empty glyph, the base rule decides alone. Otherwise any pressed, drawn-down or selected
  // state also makes the glyph background opaque.
  const Boolean base =
      TnbBarPainter::IsGlyphImageBackgroundOpaque(ABarItemControl, ADown, ADrawDowned, ASelected, AGlyphEmpty);
  if (AGlyphEmpty) return base;
  return ADown || ADrawDowned || ASelected || base;
}

Boolean TnbBarFlatPainter::IsGlyphImageHasShadow() const { return true; }

Integer TnbBarFlatPainter::LoweredBorderSize(TnbBarItemControl*) const { return 1; }

// Gives the width of the menu glyph column: the submenu text size plus 3 (a text size of 20 gives
// 23). Outside a submenu it returns 0. SubMenuControlDrawBeginGroup uses it to split the separator
// band.
Integer TnbBarFlatPainter::TextAreaOffset(TnbBarItemControl* ABarItemControl) const {
  TnbBarSubMenuControl* menu = ABarItemControl ? ABarItemControl->GetSubMenuParent() : nullptr;
  return menu ? menu->TextSize() + 3 : 0;
}

// Draws a one-pixel shadow frame and shrinks R by that pixel, so callers paint the content inside
// it. This matches LoweredBorderSize returning 1.
void TnbBarFlatPainter::DrawLowered(win::HDC DC, TRect& R) const {
  FlatItFrame(DC, R, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  R = FlatItDeflated(R, 1);
}

// R is an in/out parameter. After the call, it always holds the one-pixel-inset interior that was
// filled. The enabled flag is ignored.
void TnbBarFlatPainter::FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, Boolean,
                                         Boolean Selected, Boolean Pressed) const {
  if (nb_painters::IsEmptyRect(R)) return;
  TCustomnbBarControl* parent = FlatItParent(ABarItemControl);
  if (Selected) {
    const_cast<TnbBarFlatPainter*>(this)->FrameSelectedRect(DC, R);
    R = FlatItDeflated(R, 1);
    // A pressed selected part uses the darker pressed-selection brush, and a merely hovered part
    // uses the plain selection brush.
    FlatItFill(DC, R, Pressed ? BarToolbarDownedSelBrush(parent) : BarToolbarSelBrush(parent));
    return;
  }
  // An unselected part is framed and filled with the parent background, so it blends into the bar.
  const win::HBRUSH background = FlatItParentBk(ABarItemControl);
  FlatItFrame(DC, R, background);
  R = FlatItDeflated(R, 1);
  FlatItFill(DC, R, background);
}

// --- Arrow parts ------------------------------------------------------------------------------------------

win::HBRUSH TnbBarFlatPainter::ButtonControlArrowBrush(const TnbBarItemControlDrawParams& ADrawParams) {
  TCustomnbBarControl* parent = FlatItParent(ADrawParams.BarItemControl());
  // A selected arrow uses the pressed-selection brush when its list is dropped down or the face is
  // white, and the normal selection brush otherwise. Unselected arrows keep the base brush.
  if (ADrawParams.DrawSelected)
    return ADrawParams.DroppedDown || nbIsBtnFaceWhite() ? BarToolbarDownedSelBrush(parent)
                                                         : BarToolbarSelBrush(parent);
  return TnbBarPainter::ButtonControlArrowBrush(ADrawParams);
}

void TnbBarFlatPainter::DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                         TRect& R1, win::HBRUSH ABrush) {
  // The base painter fills the arrow part first; the frame is added afterwards so the fill does
  // not cover it.
  TnbBarPainter::DrawButtonControlArrowBackground(ADrawParams, R1, ABrush);
  // A dropped-down arrow on a toolbar gets no frame here, because its border is drawn as part of
  // the owner border linked to the open list.
  if (ADrawParams.DroppedDown && !FlatItInMenu(ADrawParams)) return;
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc) return;
  DrawButtonArrowFrame(ADrawParams.BarItemControl(), dc, ADrawParams.Downed, ADrawParams.DrawSelected,
                       ADrawParams.PaintType, ABrush, R1);
}

// --- Menus ------------------------------------------------------------------------------------------------

void TnbBarFlatPainter::DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = FlatItParent(control);
  const win::HDC dc = FlatItDC(ADrawParams);
  // Without a control, a parent, a DC or a non-empty rectangle there is nothing to tint, so the
  // whole method is skipped.
  if (!control || !parent || !dc || nb_painters::IsEmptyRect(R)) return;
  const Integer iconArea = parent->IconAreaSize();
  const TRect icon = SubMenuControlGetItemIconRect(R, iconArea);
  const Boolean selected = ADrawParams.DrawSelected;
  const Boolean opaque = selected || control->NonRecent();
  const win::HBRUSH toolbars = FlatItToolbarsBrush(control);
  const win::HBRUSH background = parent->BkBrush();
  // The outer one-pixel ring is either the selection frame, or two coloured strips that follow the
  // glyph column and text area below.
  if (selected) {
    FrameSelectedRect(dc, R);
  } else {
    // split is where the glyph column ends on the ring: left edge plus icon area plus one. For
    // example, Left=0 and IconAreaSize=22 give split=23. The min keeps split inside the item when
    // the item is narrower than the column.
    const Integer split = std::min(R.Right, R.Left + iconArea + 1);
    DrawBackground(control, dc, TRect{R.Left, R.Top, split, R.Top + 1}, toolbars, opaque);
    DrawBackground(control, dc, TRect{R.Left, R.Bottom - 1, split, R.Bottom}, toolbars, opaque);
    DrawBackground(control, dc, TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, toolbars, opaque);
    DrawBackground(control, dc, TRect{split, R.Top, R.Right, R.Top + 1}, background, opaque);
    DrawBackground(control, dc, TRect{split, R.Bottom - 1, R.Right, R.Bottom}, background, opaque);
    DrawBackground(control, dc, TRect{R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}, background, opaque);
  }
  // Everything from here on paints inside the ring, around the icon rectangle. The icon rectangle
  // itself is left unpainted by this method.
  R = FlatItDeflated(R, 1);
  const win::HBRUSH column = selected ? BarToolbarSelBrush(parent) : toolbars;
  // The 2-pixel strip right of the icon, the strips above and below it, and the text area each get
  // their own fill. Selection recolours all of them with the selection brush.
  DrawBackground(control, dc, TRect{icon.Right, icon.Top, icon.Right + 2, icon.Bottom}, column, opaque);
  DrawBackground(control, dc, TRect{icon.Left, R.Top, icon.Right, icon.Top}, column, opaque);
  DrawBackground(control, dc, TRect{icon.Left, icon.Bottom, icon.Right, R.Bottom}, column, opaque);
  DrawBackground(control, dc, TRect{icon.Right + 2, R.Top, R.Right, R.Bottom},
                 selected ? BarToolbarSelBrush(parent) : control->GetBkBrush(), opaque);
}

// The flat style draws no line between recent and non-recent items when scrolling.
void TnbBarFlatPainter::SubMenuControlDrawScrollRecentLine(TnbBarSubMenuControl*, TvlCanvas*, TvlArrowDirection) {}

void TnbBarFlatPainter::SubMenuControlDrawMarkFrame(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                    const TRect& R) {
  if (nb_painters::IsEmptyRect(R)) return;
  FrameSelectedRect(DC, R);
  // The fill is inset by one pixel so it does not cover the selection frame just drawn.
  FlatItFill(DC, FlatItDeflated(R, 1), BarToolbarSelBrush(ABarSubMenuControl));
}

Integer TnbBarFlatPainter::SubMenuControlArrowsOffset() const { return 1; }

Integer TnbBarFlatPainter::SubMenuControlBeginGroupSize() { return 5; }

// After the base sizes are computed, an odd arrow size derived from AMarkSize-2 rebuilds the mark
// as 2n+4. For example, a base AMarkSize of 13 gives n=(11-4)/2=3, which is odd, so AMarkSize
// becomes 10.
void TnbBarFlatPainter::SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize,
                                                        Integer& AMenuArrowWidth, Integer& AMarkSize) {
  TnbBarPainter::SubMenuControlCalcDrawingConsts(ACanvas, ATextSize, AMenuArrowWidth, AMarkSize);
  const Integer n = SubMenuControlMarkArrowSize(AMarkSize - 2);
  if (n % 2 != 0) AMarkSize = 2 * n + 4;
}

Integer TnbBarFlatPainter::SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const {
  // The extra pixel is the window-coloured line that SubMenuControlDrawBorder paints above the
  // caption. A null submenu has no caption area.
  return ABarSubMenuControl ? ABarSubMenuControl->DetachCaptionHeight() + 1 : 0;
}

// Half of the mark size minus 4, rounded toward zero. An odd result above 4 is lowered to even: 18
// gives 7, which becomes 6. Sizes of 4 or below stay as they are, so 12 gives 4.
Integer TnbBarFlatPainter::SubMenuControlMarkArrowSize(Integer AMarkSize) const {
  Integer n = (AMarkSize - 4) / 2;
  if (n > 4 && n % 2 != 0) --n;
  return n;
}

Integer TnbBarFlatPainter::SubMenuControlNormalItemHeight() const { return 20; }

TRect TnbBarFlatPainter::SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) const {
  // The icon is placed inside the item minus its one-pixel ring, with an area 2 pixels smaller.
  // This matches the ring painted by DrawItemBackgroundInSubMenu.
  return TnbBarPainter::SubMenuControlGetItemIconRect(FlatItDeflated(AItemRect, 1), AIconAreaSize - 2);
}

TRect TnbBarFlatPainter::SubMenuControlGetItemTextRect(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                       const TRect& AItemRect) const {
  // Only the top, bottom and right edges are inset by the ring pixel; the left edge stays, because
  // the glyph column already lies between it and the text.
  return TnbBarPainter::SubMenuControlGetItemTextRect(
      ADrawParams, TRect{AItemRect.Left, AItemRect.Top + 1, AItemRect.Right - 1, AItemRect.Bottom - 1});
}

Integer TnbBarFlatPainter::SubMenuControlGetItemTextIndent(const TnbBarItemControlDrawParams& ADrawParams) const {
  return TnbBarPainter::SubMenuControlGetItemTextIndent(ADrawParams) + 6;
}

TRect TnbBarFlatPainter::SubMenuControlBeginGroupRect(TnbBarSubMenuControl*, TnbBarItemControl*,
                                                      const TRect& AItemRect) {
  // The begin-group band is the SubMenuControlBeginGroupSize pixels (5) directly above the item's
  // top edge, across its full width.
  return TRect{AItemRect.Left, AItemRect.Top - SubMenuControlBeginGroupSize(), AItemRect.Right, AItemRect.Top};
}

void TnbBarFlatPainter::SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl*, TRect& R) const {
  // Insets the caption by 2 on every side: the border pixel plus one more.
  R = FlatItDeflated(R, 2);
}

void TnbBarFlatPainter::SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) {
  if (!ABarSubMenuControl || nb_painters::IsEmptyRect(R)) return;
  TnbBarManager* manager = ABarSubMenuControl->BarManager();
  // The outer frame comes first. A null manager falls back to the system shadow colour.
  FlatItFrame(DC, R, manager ? manager->FlatToolbarsBorderBrush() : nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  BarDrawOwnerLink(ABarSubMenuControl, DC);
  const Integer caption = ABarSubMenuControl->DetachCaptionHeight();
  // A menu that is not detachable needs only the frame and the owner link.
  if (caption <= 0) return;
  R = FlatItDeflated(R, 1);
  const win::HBRUSH window = nb_painters::SysBrush(win::COLOR_WINDOW);
  // Paints a window-coloured line across the top and columns down both sides, framing the caption
  // band. For example, R={0,0,100,200} with caption 8 becomes {1,1,99,199}; the line is on row 1
  // and the side strips cover rows 2 to 9.
  FlatItFill(DC, TRect{R.Left, R.Top, R.Right, R.Top + 1}, window);
  FlatItFill(DC, TRect{R.Left, R.Top + 1, R.Left + 1, R.Top + 1 + caption}, window);
  FlatItFill(DC, TRect{R.Right - 1, R.Top + 1, R.Right, R.Top + 1 + caption}, window);
  // The caption rectangle is caption+2 rows tall from the inner top, and then inset by 2. In the
  // example above, {1,1,99,11} becomes {3,3,97,9}.
  TRect detach{R.Left, R.Top, R.Right, R.Top + caption + 2};
  SubMenuControlOffsetDetachCaptionRect(ABarSubMenuControl, detach);
  SubMenuControlDrawDetachCaption(ABarSubMenuControl, DC, detach);
}

void TnbBarFlatPainter::SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                       const TRect& R, win::HBRUSH ABrush) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Frames with the window brush, then repaints the inner left column with ABrush. The corner
  // pixels keep the frame colour.
  FlatItFrame(DC, R, SubMenuControlToolbarItemsBrush(ABarSubMenuControl));
  FlatItFill(DC, TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, ABrush);
}

void TnbBarFlatPainter::SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                                        TRect R) {
  if (nb_painters::IsEmptyRect(R)) return;
  // A null submenu is drawn as not selected.
  const Boolean selected = ABarSubMenuControl && ABarSubMenuControl->MarkState() == msSelected;
  if (selected) {
    FrameSelectedRect(DC, R);
    R = FlatItDeflated(R, 1);
    FlatItFill(DC, R, BarToolbarSelBrush(ABarSubMenuControl));
  } else {
    TnbBarManager* manager = ABarSubMenuControl ? ABarSubMenuControl->BarManager() : nullptr;
    FlatItFill(DC, R, manager ? manager->FlatToolbarsBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE));
  }
  // The grip is a 33-pixel-wide pattern centred horizontally. For R.Left=3 and R.Right=97,
  // left=(100-33)/2=33, so the stripes span 33 to 66.
  const Integer left = (R.Left + R.Right - 33) / 2;
  const win::HBRUSH stripe = nb_painters::SysBrush(selected ? win::COLOR_BTNTEXT : win::COLOR_BTNSHADOW);
  // One-pixel stripes on every other row, starting one row below the top and stopping before the
  // last row. Selected captions use button text colour; others use shadow.
  for (Integer y = R.Top + 1; y < R.Bottom - 1; y += 2) FlatItFill(DC, TRect{left, y, left + 33, y + 1}, stripe);
}

void TnbBarFlatPainter::SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl,
                                                     TnbBarItemControl* AControl, TvlCanvas* ACanvas,
                                                     const TRect& ABeginGroupRect) {
  if (!ABarSubMenuControl || !ACanvas || nb_painters::IsEmptyRect(ABeginGroupRect)) return;
  const win::HDC dc = ACanvas->Handle();
  const Boolean paintsNonRecent = SubMenuPaintsNonRecentItems();
  const Boolean nonRecent = FlatItNonRecent(AControl);
  const Boolean newGroup = AControl && AControl->ChangeRecentGroup();
  // The text part of the band gets the submenu's toolbar-items brush only when the painter does
  // not paint non-recent items itself and this non-recent item starts a new recent group.
  // Otherwise it gets the submenu background.
  const win::HBRUSH textBrush = !paintsNonRecent && nonRecent && newGroup
                                    ? SubMenuControlToolbarItemsBrush(ABarSubMenuControl)
                                    : ABarSubMenuControl->BkBrush();
  // The band is opaque only for non-recent items inside a group, so the non-recent tint continues
  // across the gap.
  const Boolean opaque = !paintsNonRecent && nonRecent && !newGroup;
  const TRect& r = ABeginGroupRect;
  // a is where the glyph column ends. The min and max clamps keep both background rectangles valid
  // when the offset exceeds the band width.
  const Integer a = r.Left + TextAreaOffset(AControl);
  TnbBarManager* manager = ABarSubMenuControl->BarManager();
  DrawBackground(AControl, dc, TRect{r.Left, r.Top, std::min(a, r.Right), r.Bottom},
                 manager ? manager->FlatToolbarsBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE), opaque);
  DrawBackground(AControl, dc, TRect{std::max(a, r.Left), r.Top, r.Right, r.Bottom}, textBrush, opaque);
  const Integer y = (r.Top + r.Bottom) / 2;
  // The line starts after the begin-group indent and sits on the band's middle row. It extends one
  // pixel past the right edge.
  SubMenuControlDrawSeparator(ACanvas, TRect{a + SubMenuBeginGroupIndent(), y, r.Right + 1, y + 1});
}

void TnbBarFlatPainter::SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) {
  // Only ARect.Top is used: the separator is always one pixel tall, whatever ARect's height. A
  // zero or negative width draws nothing.
  if (!ACanvas || ARect.Right <= ARect.Left) return;
  nbSolidFillRect(ACanvas->Handle(), TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + 1},
                  SubMenuControlGetSeparatorColor());
}

Integer TnbBarFlatPainter::SubMenuControlTextSize(TvlCanvas* ACanvas) const {
  return TnbBarPainter::SubMenuControlTextSize(ACanvas) + 1;
}

win::HBRUSH TnbBarFlatPainter::SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl*) const {
  return nb_painters::SysBrush(win::COLOR_WINDOW);
}

// --- Combos and edits ----------------------------------------------------------------------------------------

TColor TnbBarFlatPainter::ComboControlArrowColor(const TnbBarItemControlDrawParams& ADrawParams) {
  // A selected arrow gets highlight text colour when its list is dropped down or the face is
  // white. A disabled unselected arrow gets shadow colour. All other cases use the base colour.
  if (ADrawParams.DrawSelected && (ADrawParams.DroppedDown || nbIsBtnFaceWhite())) return clHighlightText;
  if (!ADrawParams.DrawSelected && !ADrawParams.Enabled) return clBtnShadow;
  return TnbBarPainter::ComboControlArrowColor(ADrawParams);
}

win::HBRUSH TnbBarFlatPainter::ComboControlButtonBrush(const TnbBarItemControlDrawParams& ADrawParams) {
  // Inside a menu, an unselected combo button takes the parent's toolbar brush instead of the base
  // brush.
  if (FlatItInMenu(ADrawParams) && !ADrawParams.DrawSelected)
    return BarToolbarBrush(FlatItParent(ADrawParams.BarItemControl()));
  return TnbBarPainter::ComboControlButtonBrush(ADrawParams);
}

void TnbBarFlatPainter::ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect,
                                                     win::HBRUSH ABrush) const {
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  // When selected, the frame is drawn one pixel outside the button; the deflate at the end brings
  // ARect back to its original size before the fill.
  if (ADrawParams.DrawSelected) {
    ARect = FlatItDeflated(ARect, -1);
    const_cast<TnbBarFlatPainter*>(this)->FrameSelectedRect(dc, ARect);
  } else {
    // The frame brush of an enabled edit is the parent's background.
    const win::HBRUSH side = FlatItParentBk(ADrawParams.BarItemControl());
    // This also fills an extra one-pixel column just left of the button, in the same background
    // colour.
    FlatItFrame(dc, ARect, side);
    FlatItFill(dc, TRect{ARect.Left - 1, ARect.Top, ARect.Left, ARect.Bottom}, side);
  }
  // ARect is left holding the filled interior, so callers continue inside the button.
  ARect = FlatItDeflated(ARect, 1);
  FlatItFill(dc, ARect, ABrush);
}

void TnbBarFlatPainter::CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                            TRect ARect, TOwnerDrawState AState, Boolean AInteriorIsDrawing) const {
  // Moves the item two pixels down while the interior is being drawn; the height does not change.
  if (AInteriorIsDrawing) {
    ARect.Top += 2;
    ARect.Bottom += 2;
  }
  TnbBarPainter::CustomComboDrawItem(ABarCustomCombo, ACanvas, AIndex, ARect, AState, AInteriorIsDrawing);
}

// One pixel on each side, matching the single deflate in EditControlDrawBorder.
TRect TnbBarFlatPainter::EditControlBorderOffsets(TnbBarPaintType) const { return nb_painters::AllSides(1); }

void TnbBarFlatPainter::EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) {
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = FlatItParent(control);
  // The cases are: selected gives the selection frame; a menu edit that is not transparent gives
  // the toolbar brush; enabled or transparent gives a frame in the parent background (opaque only
  // when transparent and non-recent); disabled gives a shadow frame.
  if (ADrawParams.DrawSelected)
    FrameSelectedRect(dc, ARect);
  else if (FlatItInMenu(ADrawParams) && !ADrawParams.IsTransparent)
    FlatItFrame(dc, ARect, BarToolbarBrush(parent));
  else if (ADrawParams.Enabled || ADrawParams.IsTransparent)
    DrawBackgroundFrameRect(control, dc, ARect, FlatItParentBk(control),
                            ADrawParams.IsTransparent && FlatItNonRecent(control));
  else
    FlatItFrame(dc, ARect, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  // The deflate applies in every case, so callers always paint the edit content one pixel inside.
  ARect = FlatItDeflated(ARect, 1);
}

void TnbBarFlatPainter::EditControlDrawSelectionFrame(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                                      const TRect& ARect) {
  TnbBarPainter::EditControlDrawSelectionFrame(ADrawParams, ARect);
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  // The ring stays as drawn: later fills go inside it.
  const win::HRGN ring = win::CreateRectRgn(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  const win::HRGN inner = win::CreateRectRgn(ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1);
  // ring becomes the one-pixel band between ARect and its interior. RGN_DIFF then removes that
  // band from the DC's current clip. The clip stays in effect after this method returns.
  win::CombineRgn(ring, ring, inner, win::RGN_DIFF);
  win::ExtSelectClipRgn(dc, ring, win::RGN_DIFF);
  // ExtSelectClipRgn copies the region into the DC, so both handles can be deleted straight away.
  win::DeleteObject(inner);
  win::DeleteObject(ring);
}

Boolean TnbBarFlatPainter::EditControlCaptionRightIndentIsOpaque(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  // The right caption indent is opaque only in menus, and only when the edit is selected or
  // non-recent.
  return FlatItInMenu(ADrawParams) && (ADrawParams.DrawSelected || FlatItNonRecent(ADrawParams.BarItemControl()));
}

Integer TnbBarFlatPainter::EditControlCaptionRelativeLeftIndent(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  TCustomnbBarControl* parent = FlatItParent(ADrawParams.BarItemControl());
  // Measured from the end of the icon column: the menu text indent minus the parent's icon area.
  // For example, an indent of 28 with an icon area of 22 gives 6. A null parent subtracts nothing.
  return SubMenuControlGetItemTextIndent(ADrawParams) - (parent ? parent->IconAreaSize() : 0);
}

Integer TnbBarFlatPainter::EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams&) const {
  return 6;
}

Integer TnbBarFlatPainter::EditControlCaptionRightIndent() const { return 5; }

TRect TnbBarFlatPainter::EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams&) const {
  // A 7-pixel left indent before the glyph of an edit inside a submenu, with no other indents.
  return TRect{7, 0, 0, 0};
}

win::HBRUSH TnbBarFlatPainter::EditControlGetRightCaptionIndentBrush(TnbBarCustomEditControl* ABarEditControl) const {
  // This relies on the custom edit control being a bar item control.
  auto* control = static_cast<TnbBarItemControl*>(ABarEditControl);
  TCustomnbBarControl* parent = FlatItParent(control);
  // Uses the same test as EditControlGlyphIsDrawSelected: a selected edit inside a menu gets the
  // selection brush, and every other case gets the parent background.
  if (control && parent && control->IsSelected() && parent->GetPaintType() == ptMenu) return BarToolbarSelBrush(parent);
  return FlatItParentBk(control);
}

Boolean TnbBarFlatPainter::EditControlGlyphIsDrawSelected(TnbBarCustomEditControl* ABarEditControl) const {
  auto* control = static_cast<TnbBarItemControl*>(ABarEditControl);
  TCustomnbBarControl* parent = FlatItParent(control);
  return control && parent && control->IsSelected() && parent->GetPaintType() == ptMenu;
}

Boolean TnbBarFlatPainter::HasEditControlExternalFrame(TnbBarPaintType APaintType, Boolean ASelected) const {
  // Only a selected edit in a menu gets an external frame, which matches the selection frame drawn
  // in EditControlDrawBorder.
  return ASelected && APaintType == ptMenu;
}

// --- Spin edits ------------------------------------------------------------------------------------------------

void TnbBarFlatPainter::DrawSpinArrow(const TnbBarSpinEditDrawParams& ADrawParams, const TPoint& P,
                                      Integer AButtonIndex) {
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc) return;
  const TSize arrow = ADrawParams.ArrowSize;
  const Boolean up = AButtonIndex == nbSpinUpPart;
  // The up arrow is placed so its base ends on row P.Y, and the down arrow starts there. With cy=3
  // and P.Y=10, up covers rows 8 to 10 and down covers rows 10 to 12.
  const Integer y = up ? P.Y - arrow.cy + 1 : P.Y;
  TColor color = clBtnShadow;
  // A disabled arrow stays in shadow. An enabled arrow uses face colour when the face is white and
  // the edit is selected, and text colour otherwise.
  if (ADrawParams.Enabled) color = nbIsBtnFaceWhite() && ADrawParams.DrawSelected ? clBtnFace : clBtnText;
  FlatItTriangle(dc, P.X, y, arrow.cx, arrow.cy, up, color);
}

void TnbBarFlatPainter::CalculateSpinEditParts(const TnbBarSpinEditDrawParams& ADrawParams, TRect* AParts,
                                               Integer APartCount, const TRect& AItemRect) {
  TnbBarPainter::CalculateSpinEditParts(ADrawParams, AParts, APartCount, AItemRect);
  // The up part, when present and non-empty, is made one pixel taller at the bottom. The guards
  // protect against a null or short parts array.
  if (AParts && APartCount > nbSpinUpPart && !nb_painters::IsEmptyRect(AParts[nbSpinUpPart]))
    AParts[nbSpinUpPart].Bottom += 1;
}

void TnbBarFlatPainter::SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                                  Integer AButtonIndex) {
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  // The whole rectangle is kept because FrameAndFillRect shrinks ARect, while the arrow position
  // is measured against the full button.
  const TRect whole = ARect;
  // A button is drawn pressed only when it is the spin edit's active button.
  FrameAndFillRect(ADrawParams.BarItemControl(), dc, ARect, ADrawParams.Enabled, ADrawParams.DrawSelected,
                   ADrawParams.ActiveButtonIndex == AButtonIndex);
  DrawSpinArrow(ADrawParams, GetSpinEditArrowPos(ADrawParams, whole, AButtonIndex), AButtonIndex);
}

// --- In-place sub-items, statics, drop-down windows, date navigator ------------------------------------------

Boolean TnbBarFlatPainter::InPlaceSubItemControlIsFlatItemText(
    const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) {
  return TnbBarPainter::InPlaceSubItemControlIsFlatItemText(ADrawParams) && IsFlatItemTextForMenu();
}

Boolean TnbBarFlatPainter::InPlaceSubItemControlIsArrowSelected(
    const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) {
  // Returns false only for a selected item on a face that is not white; in every other case the
  // arrow is treated as selected.
  return !(ADrawParams.DrawSelected && !nbIsBtnFaceWhite());
}

void TnbBarFlatPainter::DrawStaticBorder(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect) {
  const win::HDC dc = FlatItDC(ADrawParams);
  if (!dc || nb_painters::IsEmptyRect(ARect)) return;
  // BorderOffsets gives the border width on each side; inner is what is left for the content.
  const TRect& o = ADrawParams.BorderOffsets;
  const TRect inner{ARect.Left + o.Left, ARect.Top + o.Top, ARect.Right - o.Right, ARect.Bottom - o.Bottom};
  // The clip is narrowed to the frame band between ARect and inner, so filling the whole rectangle
  // paints only the border. SaveDC and RestoreDC put the previous clip back.
  const Integer saved = win::SaveDC(dc);
  win::IntersectClipRect(dc, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  win::ExcludeClipRect(dc, inner.Left, inner.Top, inner.Right, inner.Bottom);
  FlatItFill(dc, ARect, StaticBorderBrush(ADrawParams.BarItemControl(), ADrawParams.BorderStyle));
  win::RestoreDC(dc, saved);
  // ARect is left holding the content area inside the border.
  ARect = inner;
}

void TnbBarFlatPainter::SysPanelDraw(win::HWND AHandle, Boolean AllowResizing, Boolean MouseAboveCloseButton,
                                     Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect,
                                     TnbCorner Corner) const {
  // The close button and grip rectangles are filled in by nbDrawDropDownSysPanel through their
  // reference parameters.
  nbDrawDropDownSysPanel(AHandle, AllowResizing, true, MouseAboveCloseButton, CloseButtonIsTracking, CloseButtonRect,
                         GripRect, Corner);
}

Boolean TnbBarFlatPainter::IsDateNavigatorFlat() const { return true; }

void TnbBarFlatPainter::DateNavigatorDrawButton(TnbBarItem*, win::HDC DC, TRect R, const String& ACaption, Boolean) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Draws a shadow outer frame and a button-face inner frame, then centres the caption in the
  // rectangle inset by 2. The item and the last flag are not used.
  FlatItFrame(DC, R, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  FlatItFrame(DC, FlatItDeflated(R, 1), nb_painters::SysBrush(win::COLOR_BTNFACE));
  DrawCenteredText(DC, FlatItDeflated(R, 2), true, ACaption, 0);
}
