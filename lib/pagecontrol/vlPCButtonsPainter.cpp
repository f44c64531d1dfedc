// The Buttons and FlatButtons tab styles.
#include "lib/pagecontrol/vlPCButtonsPainter.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Graphics.h"

// --- TvlPCButtonedPainter ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCButtonedPainter)

TvlPCNavigatorButtonState TvlPCButtonedPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                       TPoint& APosition) {
  // Delegates to the fixed glyph layout, so both button styles place navigator glyphs the same
  // way.
  return GetFixedButtonGlyphPosition(AButton, APosition);
}

// Two pixels when the control is a tabs container and zero otherwise, and the same rule applies at
// the region's end below.
Integer TvlPCButtonedPainter::GetButtonsRegionSideOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

Integer TvlPCButtonedPainter::GetButtonsRegionEndOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

void TvlPCButtonedPainter::GetTabsRectOffsets(TRect& R) {
  // The inherited offsets come first, and the two-pixel gap is added on top of them; with tabs
  // hidden or no rows there is nothing to separate, so Top is left alone.
  inherited::GetTabsRectOffsets(R);
  // A gap between the buttons and the page.
  if (!ParentControl()->HideTabs() && ParentControl()->RowCount() > 0) R.Top += 2;
}

TColor TvlPCButtonedPainter::GetTabColor(Integer ATabVisibleIndex) {
  // Order matters: highlighting beats the tab's own colour, and an own colour of clDefault falls
  // through to the main-tab check (clBtnHighlight) or plain clBtnFace.
  if (ParentInfo()->GetTab(ATabVisibleIndex)->Highlighted()) return clHighlight;
  const TColor own = GetTabOwnColor(ATabVisibleIndex);
  if (own != clDefault) return own;
  return ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() ? clBtnHighlight : clBtnFace;
}

void TvlPCButtonedPainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  // With images the first margin shrinks from 4 to 3; the second stays 4.
  AMargins = HasImages() ? TvlPCMarginPair{3, 4} : TvlPCMarginPair{4, 4};
}

void TvlPCButtonedPainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  // Cut text gets exactly the same margins as full text.
  GetTextHorzMargins(ATabVisibleIndex, AMargins);
}

Boolean TvlPCButtonedPainter::IsTabPaintedSelected(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  // In the shared rule a tab being tracked is never drawn down, even if it is also selected or the
  // main tab.
  if (tab->Tracking()) return false;
  return tab->Pressed() || tab->Selected() || ATabVisibleIndex == ParentControl()->MainTabVisibleIndex();
}

// --- TvlPCButtonsPainter -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCButtonsPainter)

Boolean TvlPCButtonsPainter::IsTabPaintedSelected(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  // Unlike the shared rule, tracking here draws the button pushed in while the mouse holds it.
  return tab->Tracking() || tab->Pressed() || tab->Selected() ||
         ATabVisibleIndex == ParentControl()->MainTabVisibleIndex();
}

void TvlPCButtonsPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  const TRect r = ATab->FullRect();
  const Boolean down = IsTabPaintedSelected(ATabVisibleIndex);
  TvlCanvas* canvas = Canvas();
  // Two nested one-pixel frames whose light and dark colours swap when down, so the same geometry
  // reads as raised or sunk; the fill then starts two pixels in.
  canvas->DrawComplexFrame(r, down ? cl3DDkShadow : clBtnHighlight, down ? clBtnHighlight : cl3DDkShadow);
  canvas->DrawComplexFrame(vlInflateRectBy(r, -1, -1), down ? clBtnShadow : cl3DLight,
                           down ? cl3DLight : clBtnShadow);
  canvas->FillRect(vlInflateRectBy(r, -2, -2), GetTabColor(ATabVisibleIndex));
  DrawTabFocusRect(ATabVisibleIndex, vlInflateRectBy(r, -1, -1));
}

// --- TvlPCFlatButtonsPainter ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCFlatButtonsPainter)

void TvlPCFlatButtonsPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  TRect r = ATab->FullRect();
  const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // Same test as the shared IsTabPaintedSelected, inlined: such tabs get a sunk bevel and a fill
  // inset by 2.
  if (!ATab->Tracking() &&
      (ATab->Pressed() || ATab->Selected() || ATabVisibleIndex == ParentControl()->MainTabVisibleIndex())) {
    vlPCDraw3DBevel(Canvas(), r, true, true);
    r = vlInflateRectBy(r, -2, -2);
  } else if (ATab->HotTrack() || ATab->Tracking()) {
    // Hot or tracked tabs get a one-pixel raised edge, light on top and left, shadow on bottom and
    // right, and a fill inset by 1; other tabs fill the whole rect.
    DrawPolylineWithEnd({{L, B - 2}, {L, T}, {R - 2, T}}, clBtnHighlight);
    DrawPolylineWithEnd({{L, B - 1}, {R - 1, B - 1}, {R - 1, T}}, clBtnShadow);
    r = vlInflateRectBy(r, -1, -1);
  }
  Canvas()->FillRect(r, GetTabColor(ATabVisibleIndex));
  // The focus rect is one pixel outside the fill: for a {0,0,50,20} sunk tab the fill is
  // {2,2,48,18} and the focus rect is {1,1,49,19}.
  DrawTabFocusRect(ATabVisibleIndex, vlInflateRectBy(r, 1, 1));
}

Boolean TvlPCFlatButtonsPainter::HasNextTabBeside(Integer ATabVisibleIndex) {
  TvlCustomTabControl* c = ParentControl();
  Integer first, last;
  vlPCGetShownTabRange(c, first, last);
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  if (!c->Rotate()) {
    // Unrotated, the neighbour is the next shown visible index, and only if it sits in the same
    // row.
    if (ATabVisibleIndex + 1 > last) return false;
    return ParentInfo()->GetTab(ATabVisibleIndex + 1)->VisibleRow() == tab->VisibleRow();
  }
  // Rotated, a neighbour lies in the next row, so a single row or the last row never has one; a
  // match must share the tab's leading edge.
  if (c->RowCount() <= 1 || tab->VisibleRow() >= c->RowCount() - 1) return false;
  const Boolean horizontal = c->TabPosition() == tpTop || c->TabPosition() == tpBottom;
  const TRect own = tab->NormalRect();
  for (Integer i = first; i <= last; ++i) {
    TvlTab* other = ParentInfo()->GetTab(i);
    if (other->VisibleRow() != tab->VisibleRow() + 1) continue;
    const TRect r = other->NormalRect();
    if (horizontal ? r.Left == own.Left : r.Top == own.Top) return true;
  }
  return false;
}

void TvlPCFlatButtonsPainter::PaintTab(Integer ATabVisibleIndex) {
  inherited::PaintTab(ATabVisibleIndex);
  if (!HasNextTabBeside(ATabVisibleIndex)) return;
  TvlCustomTabControl* c = ParentControl();
  TPoint distance;
  GetTabsDistance(distance);
  // The offset centres the two-pixel etched line in the gap: with g = 6, offset = 2, shadow at +2,
  // light at +3.
  const Integer g = distance.X, offset = (g - 2) / 2;
  const TRect f = ParentInfo()->GetTab(ATabVisibleIndex)->FullRect();
  TRect gap;
  TRect shadow, light;
  if (vlPCIsVerticalText(c)) {
    const Boolean upward = vlPCIsBottomToTopSideText(c);
    // The gap goes before the tab when text runs bottom to top, else after it.
    gap = upward ? TRect{f.Left, f.Top - g, f.Right, f.Top} : TRect{f.Left, f.Bottom, f.Right, f.Bottom + g};
    shadow = TRect{f.Left + 1, gap.Top + offset, f.Right - 1, gap.Top + offset + 1};
    light = TRect{f.Left + 1, gap.Top + offset + 1, f.Right - 1, gap.Top + offset + 2};
  } else {
    const Boolean leftward = vlPCIsTopToBottomRotatedText(c);
    gap = leftward ? TRect{f.Left - g, f.Top, f.Left, f.Bottom} : TRect{f.Right, f.Top, f.Right + g, f.Bottom};
    shadow = TRect{gap.Left + offset, f.Top + 1, gap.Left + offset + 1, f.Bottom - 1};
    light = TRect{gap.Left + offset + 1, f.Top + 1, gap.Left + offset + 2, f.Bottom - 1};
  }
  TvlCanvas* canvas = Canvas();
  // Nothing to paint when the gap lies outside the clip.
  if (!canvas->RectVisible(gap)) return;
  SaveClipRegion();
  canvas->FillRect(shadow, clBtnShadow);
  canvas->FillRect(light, clBtnHighlight);
  // Excluding the lines keeps the background fill of the gap from covering them.
  canvas->ExcludeClipRect(shadow);
  canvas->ExcludeClipRect(light);
  canvas->FillRect(gap, c->Color());
  RestoreClipRegion();
  // After restoring the clip, the whole gap is excluded so later painting leaves the separator
  // intact.
  canvas->ExcludeClipRect(gap);
}
