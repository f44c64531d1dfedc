// The bar painter's operations for drop-down menus: metrics and queries (the
// default drawing of the frame, bands, scroll buttons and expand mark is in
// nbBarPainterDefaultMenus.cpp).
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

Boolean TnbBarPainter::SubMenuPaintsNonRecentItems() { return false; }

TRect TnbBarPainter::SubMenuControlScrollButtonRect(TnbBarSubMenuControl* ABarSubMenuControl,
                                                    TvlArrowDirection ADirection) {
  // Without a menu the result is an empty rect.
  if (!ABarSubMenuControl) return TRect{};
  TRect r = ABarSubMenuControl->ItemsRect();
  const Integer height = SubMenuControlScrollButtonHeight(ABarSubMenuControl);
  // Up takes a strip of the scroll-button height at the top of the items rect, and down takes one
  // at the bottom. Any other direction returns the whole items rect.
  if (ADirection == adUp)
    r.Bottom = r.Top + height;
  else if (ADirection == adDown)
    r.Top = r.Bottom - height;
  return r;
}

Integer TnbBarPainter::SubMenuControlScrollButtonHeight(TnbBarSubMenuControl* ABarSubMenuControl) {
  return ABarSubMenuControl ? ABarSubMenuControl->TextSize() : 0;
}

// One third of the text size, minus one. For example, a text size of 12 gives 3.
Integer TnbBarPainter::GetScrollArrowSize(Integer ATextSize) { return ATextSize / 3 - 1; }

Boolean TnbBarPainter::SubMenuScrollButtonsTakeSpace() { return false; }

void TnbBarPainter::DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams&, TRect) {}

Integer TnbBarPainter::SubMenuBeginGroupIndent() const { return 0; }

Boolean TnbBarPainter::SubMenuControlHasBand() const { return false; }

Boolean TnbBarPainter::SubMenuControlIsOffsetRecentGroupNeeded() const { return false; }

Integer TnbBarPainter::SubMenuControlArrowsOffset() const { return 2; }

// The division comes first. For example, a text size of 13 gives 13 / 4 = 3, then 3 * 3 + 1 = 10.
Integer TnbBarPainter::SubMenuControlArrowWidth(Integer ATextSize) const { return ATextSize / 4 * 3 + 1; }

Integer TnbBarPainter::SubMenuControlBeginGroupSize() { return 10; }

// Sums the non-client and client borders, so overriding either changes this total; with both
// defaults it is 2.
Integer TnbBarPainter::SubMenuControlBorderSize() const {
  return SubMenuControlNCBorderSize() + SubMenuControlClientBorderSize();
}

Integer TnbBarPainter::SubMenuControlNCBorderSize() const { return 1; }

Integer TnbBarPainter::SubMenuControlClientBorderSize() const { return 1; }

TRect TnbBarPainter::SubMenuControlContentRectOffset(TnbBarSubMenuControl*) const {
  return nb_painters::AllSides(SubMenuControlClientBorderSize());
}

Integer TnbBarPainter::SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const {
  // The 3 is added even without a menu, so the area is never smaller than 3.
  return (ABarSubMenuControl ? ABarSubMenuControl->DetachCaptionHeight() : 0) + 3;
}

Integer TnbBarPainter::SubMenuControlGetBandSize(TnbBarSubMenuControl* ABarSubMenuControl) const {
  return ABarSubMenuControl ? ABarSubMenuControl->IconAreaSize() : 0;
}

Integer TnbBarPainter::SubMenuControlInternalBorderSize() const { return 0; }

Integer TnbBarPainter::SubMenuControlInternalBorderOffset() const { return 0; }

// For example, a mark size of 16 gives (16 - 6) / 2 = 5. A mark smaller than 6 gives a negative
// size.
Integer TnbBarPainter::SubMenuControlMarkArrowSize(Integer AMarkSize) const { return (AMarkSize - 6) / 2; }

Integer TnbBarPainter::SubMenuControlNormalItemHeight() const { return 19; }

// The icon rect keeps the item's full height and takes the left AIconAreaSize pixels of its width.
TRect TnbBarPainter::SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) const {
  TRect r = AItemRect;
  r.Right = r.Left + AIconAreaSize;
  return r;
}

TRect TnbBarPainter::SubMenuControlGetItemTextRect(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                   const TRect& AItemRect) const {
  TRect r = AItemRect;
  r.Left += SubMenuControlGetItemTextIndent(ADrawParams);
  return r;
}

Integer TnbBarPainter::SubMenuControlGetItemTextIndent(const TnbBarItemControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbBarSubMenuControl* menu = control ? control->GetSubMenuParent() : nullptr;
  // The text starts 3 pixels past the menu's band (its icon area). Without a submenu parent the
  // band is 0 and the indent is 3.
  return SubMenuControlGetBandSize(menu) + 3;
}

// Shrinks the caption rect by 3 pixels on each side.
void TnbBarPainter::SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl*, TRect& R) const {
  R.Left += 3;
  R.Top += 3;
  R.Right -= 3;
  R.Bottom -= 3;
}

void TnbBarPainter::SubMenuControlDrawScrollButton(TnbBarSubMenuControl*, TvlCanvas*, TvlArrowDirection) {}

void TnbBarPainter::SubMenuControlDrawBackground(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                 TRect ARect, win::HBRUSH ABrush, TColor AColor) {
  if (!ACanvas || nb_painters::IsEmptyRect(ARect)) return;
  // The same rect is passed as both the target and the reference area, and the menu's background
  // bitmap is passed when there is a menu.
  nbFillRectBackground(ACanvas->Handle(), ARect, ARect, ABrush, AColor,
                       ABarSubMenuControl ? ABarSubMenuControl->GetBackgroundBitmap() : nullptr);
}

void TnbBarPainter::SubMenuControlDrawItemFrame(TnbBarSubMenuControl*, TnbBarItemControl*, win::HDC, TRect,
                                                Integer) const {}

void TnbBarPainter::SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) {
  if (!ACanvas || nb_painters::IsEmptyRect(ARect)) return;
  TRect r = ARect;
  // Only the top edge of an etched line is drawn, along the top of ARect. A copy is used because
  // DrawEdge takes a non-const rect.
  win::DrawEdge(ACanvas->Handle(), &r, win::EDGE_ETCHED, win::BF_TOP);
}

void TnbBarPainter::SubMenuControlPrepareBkBrush(TnbBarSubMenuControl* ABarSubMenuControl,
                                                 win::HBRUSH& ABkBrush) const {
  // The brush is replaced only when hot tracking is allowed; otherwise the caller's brush is kept.
  if (BarAllowHotTrack()) ABkBrush = SubMenuControlToolbarItemsBrush(ABarSubMenuControl);
}

Integer TnbBarPainter::SubMenuControlTextSize(TvlCanvas* ACanvas) const { return GetDefaultTextSize(ACanvas); }

win::HBRUSH TnbBarPainter::SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl*) const {
  return nb_painters::SysBrush(win::COLOR_BTNFACE);
}

void TnbBarPainter::ApplicationMenuDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC,
                                              const TRect& ARect) {
  SubMenuControlDrawBorder(ABarSubMenuControl, DC, ARect);
}

void TnbBarPainter::ApplicationMenuDrawButton(const TnbBarApplicationMenuButtonControlDrawParams&, TRect&) {}

void TnbBarPainter::ApplicationMenuDrawContentArea(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                   const TRect& AContentRect, const TRect& AItemsArea) {
  if (!ACanvas) return;
  // The items area is clipped out so the content fill does not paint over the items. The clip must
  // be restored after the fill so later drawing is not clipped.
  ACanvas->SaveClipRegion();
  ACanvas->ExcludeClipRect(AItemsArea);
  // Falls back to a null brush without a menu, with clBtnFace as the colour.
  SubMenuControlDrawBackground(ABarSubMenuControl, ACanvas, AContentRect,
                               ABarSubMenuControl ? ABarSubMenuControl->ContentBrush() : nullptr, clBtnFace);
  ACanvas->RestoreClipRegion();
}

TRect TnbBarPainter::ApplicationMenuGetFrameSizes() { return TRect{}; }

void TnbBarPainter::ExtraMenuControlDrawBackground(TCustomnbBarControl* AExtraMenuControl, TvlCanvas* ACanvas,
                                                   TRect ARect, win::HBRUSH ABrush, TColor AColor) {
  if (!ACanvas || nb_painters::IsEmptyRect(ARect)) return;
  // Same fill as the submenu background, with the bitmap taken from the extra menu control.
  nbFillRectBackground(ACanvas->Handle(), ARect, ARect, ABrush, AColor,
                       AExtraMenuControl ? AExtraMenuControl->GetBackgroundBitmap() : nullptr);
}
