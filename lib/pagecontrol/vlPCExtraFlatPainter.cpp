// The ExtraFlat and UltraFlat tab styles: measures, the tab area, row bands
// with their lines, separators, the main tab's frame joined to the page and
// the three-sided page frame.
#include "lib/pagecontrol/vlPCExtraFlatPainter.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/pagecontrol/vlPCImageList.h"
#include "platform/vcl/Graphics.h"

namespace {

// Top and bottom tabs form horizontal rows; left and right tabs form vertical ones.
Boolean IsHorizontalRow(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpBottom; }

// Moves each side of R inward by its own inset, and a negative inset moves that side outward; e.g.
// R {0,0,100,20} with insets {6,3,6,0} gives {6,3,94,20}.
TRect DeflateBy(const TRect& R, const TRect& AInsets) {
  return TRect{R.Left + AInsets.Left, R.Top + AInsets.Top, R.Right - AInsets.Right, R.Bottom - AInsets.Bottom};
}

}  // namespace

// --- TvlPCExtraFlatPainter -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCExtraFlatPainter)

Integer TvlPCExtraFlatPainter::CalculateTabNormalHeight() {
  // Starts from the larger of the content height and the 17-pixel minimum.
  Integer h = std::max(GetTabContentHeight(), GetMinTabNormalHeight());
  const Integer imageHeight = GetImageSize().cy;
  // When tabs are rotated and have an image, h is raised by one if h minus the image height is
  // odd; e.g. h 20 with a 15-pixel image becomes 21.
  if (ParentControl()->Rotate() && imageHeight > 0 && (h - imageHeight) % 2 != 0) ++h;
  const Integer fixed = ParentControl()->TabHeight() - 4;
  // TabHeight minus 4 only counts from 17 upward (TabHeight 21 or more), and it can only raise h:
  // TabHeight 30 gives at least 26, while TabHeight 20 gives 16 and is ignored.
  if (fixed >= 17) h = std::max(h, fixed);
  return h;
}

Integer TvlPCExtraFlatPainter::CalculateTabNormalWidth(TvlTab* ATab) {
  const Integer v = ATab->VisibleIndex();
  Integer result = ParentControl()->TabWidth();
  // A TabWidth below 1 means automatic width: image extent, plus caption width plus 9, or 12 when
  // the caption is empty. E.g. no images and a 40-pixel caption give 49.
  if (result < 1) {
    result = GetTabContentExtent(v);
    result += ATab->Caption().empty() ? 12 : vlPCGetTabTextSize(ATab, ATab->Caption()).cx + 9;
  }
  // Either way the width never drops below GetMinTabNormalWidth, which here equals the image
  // extent.
  return std::max(result, GetMinTabNormalWidth(v));
}

Integer TvlPCExtraFlatPainter::GetTabContentExtent(Integer ATabVisibleIndex) {
  if (!HasImages()) return 0;
  // Index -1 asks about tabs in general. A particular tab without its own image reserves nothing
  // unless tabs are rotated, in which case every tab keeps the space.
  if (ATabVisibleIndex != -1 && !HasTabImage(ATabVisibleIndex) && !ParentControl()->Rotate()) return 0;
  // Image width, plus the border on both sides, plus 4; e.g. a 16-pixel image with ImageBorder 2
  // gives 24.
  return GetImageSize().cx + 2 * ParentControl()->ImageBorder() + 4;
}

void TvlPCExtraFlatPainter::GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  AMargins = TRect{ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() ? 3 : 2, 0, 0, 0};
}

void TvlPCExtraFlatPainter::GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  const Boolean main = ATabVisibleIndex == ParentControl()->MainTabVisibleIndex();
  AMargins = TRect{main ? 6 : 5, 2, 3, 0};
  const Integer index = ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex();
  // For painting positions 5, 7 and 10 the top and bottom text margins are cleared.
  if (index == 5 || index == 7 || index == 10) {
    AMargins.Top = 0;
    AMargins.Bottom = 0;
  }
  // With images both kinds of tab end with a left margin of 7: the main tab goes from 6 to 7, the
  // others from 5 to 7.
  if (HasImages()) AMargins.Left += main ? 1 : 2;
}

void TvlPCExtraFlatPainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  AMargins = ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() ? TvlPCMarginPair{3, 3}
                                                                         : TvlPCMarginPair{2, 2};
}

void TvlPCExtraFlatPainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  GetTextHorzMargins(ATabVisibleIndex, AMargins);
}

void TvlPCExtraFlatPainter::GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) {
  ACorrection = TvlPCRectCorrection{};
  // Only the main tab gets the {-1,-1,1,1} correction; other tabs and index -1 keep the empty one.
  if (ATabVisibleIndex != -1 && ATabVisibleIndex == ParentControl()->MainTabVisibleIndex())
    ACorrection = TvlPCRectCorrection{-1, -1, 1, 1};
}

void TvlPCExtraFlatPainter::GetTabsDistance(TPoint& ADistance) {
  // X is the gap between neighbouring tabs (the separator width, 1). Y is the gap between rows:
  // the row line count plus 3, which is 6 with the default 3 lines. Rotated tabs swap the two.
  ADistance = TPoint{GetTabSeparatorWidth(), GetRowBorderLineCount() + 3};
  if (ParentControl()->Rotate()) std::swap(ADistance.X, ADistance.Y);
}

TColor TvlPCExtraFlatPainter::GetDefaultClientColor() {
  // With an active page the client takes the control's Color; with none it takes the painter's
  // background color.
  return ParentInfo()->ActivePage() ? ParentControl()->Color() : GetBackgroundColor();
}

TColor TvlPCExtraFlatPainter::GetTabColor(Integer ATabVisibleIndex) {
  // Precedence: highlighted, then the tab's own color, then button face for the main tab and the
  // light color for the rest.
  if (ParentInfo()->GetTab(ATabVisibleIndex)->Highlighted()) return clHighlight;
  const TColor own = GetTabOwnColor(ATabVisibleIndex);
  if (own != clDefault) return own;
  return ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() ? clBtnFace : GetLightColor();
}

TColor TvlPCExtraFlatPainter::GetLightColor() {
  // Inside a tabs container, the light color follows the control's Color.
  return ParentControl()->IsTabsContainer() ? ParentControl()->Color() : vlPCLightColor();
}

Integer TvlPCExtraFlatPainter::GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) {
  const Boolean go = AButton1 == nbGoDialog || AButton2 == nbGoDialog;
  const Boolean close = AButton1 == nbClose || AButton2 == nbClose;
  // A pair that includes the go-dialog button but not close gets no gap; every other pair,
  // go-dialog with close included, gets 3 pixels.
  return go && !close ? 0 : 3;
}

// One pixel, plus the frame width when an outer frame is drawn, which this class never does.
Integer TvlPCExtraFlatPainter::GetButtonsRegionEndOffset() { return IsOuterFrameDrawn() ? GetFrameWidth() + 1 : 1; }

TColor TvlPCExtraFlatPainter::GetButtonColor(TvlPCNavigatorButtonState AState) {
  return AState == nbsPressed || AState == nbsHot ? clBtnFace : GetLightColor();
}

TColor TvlPCExtraFlatPainter::GetButtonGlyphColor(TvlPCNavigatorButtonState AState) {
  // Pressed glyphs use the highlight color, normal and hot ones button text; a disabled control or
  // button turns the glyph to the shadow color.
  if (ParentControl()->Enabled() && AState != nbsDisabled) return AState == nbsPressed ? clBtnHighlight : clBtnText;
  return clBtnShadow;
}

void TvlPCExtraFlatPainter::GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) {
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  AColors.OutlineColor = GetButtonGlyphColor(state);
  AColors.FillColor = AColors.OutlineColor;
  AColors.Coloured = true;
  AColors.CompactClose = AButton == nbClose;
  // Closed glyphs stay hollow: the close button, and every glyph while disabled.
  if (AButton == nbClose || !ParentControl()->Enabled() || state == nbsDisabled) AColors.FillColor = vlPCLightColor();
}

TvlPCNavigatorButtonState TvlPCExtraFlatPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                        TPoint& APosition) {
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  // Vertical rows swap each offset's x and y, except for the go-dialog button, which only moves
  // down one pixel while pressed.
  const Boolean horizontal = IsHorizontalRow(ParentControl()->TabPosition());
  switch (AButton) {
    case nbGoDialog: APosition = TPoint{3, state == nbsPressed ? 5 : 4}; break;
    case nbClose: APosition = horizontal ? TPoint{2, 3} : TPoint{3, 2}; break;
    // Left or up.
    case nbTopLeft: APosition = horizontal ? TPoint{5, 2} : TPoint{2, 5}; break;
    // Right or down.
    case nbBottomRight: APosition = horizontal ? TPoint{3, 2} : TPoint{2, 3}; break;
  }
  return state;
}

void TvlPCExtraFlatPainter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  // Only hot and pressed buttons get a bevel, sunk when pressed, and R then shrinks by one pixel
  // so the face fills inside it; other states leave R as it is.
  if (AState != nbsHot && AState != nbsPressed) return;
  vlPCDraw3DBevel(Canvas(), R, AState == nbsPressed, false);
  R = vlInflateRectBy(R, -1, -1);
}

void TvlPCExtraFlatPainter::GetTabsRectOffsets(TRect& R) {
  inherited::GetTabsRectOffsets(R);
  // With visible rows and tabs on both sides, 3 more pixels are added to the bottom offset.
  if (!ParentControl()->HideTabs() && ParentControl()->RowCount() > 0 && ParentInfo()->TabsOnBothSides())
    R.Bottom += 3;
}

void TvlPCExtraFlatPainter::GetClientRectOffsets(TRect& R) {
  inherited::GetClientRectOffsets(R);
  // Two pixels for the main-row band that PaintPageArea fills between page and tabs;
  // CorrectClientRectOffsets takes one of them back when the frame is drawn.
  if (!ParentControl()->HideTabs() && ParentControl()->RowCount() > 0) R.Top += 2;
  CorrectClientRectOffsets(R);
}

void TvlPCExtraFlatPainter::CorrectClientRectOffsets(TRect& R) {
  if (IsFrameDrawn() && !ParentControl()->HideTabs() && ParentControl()->RowCount() > 0) R.Top -= 1;
}

void TvlPCExtraFlatPainter::CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) {
  TvlCustomTabControl* c = ParentControl();
  const TvlTabPosition position = c->TabPosition();
  const Integer w = GetButtonsRegionWidth(AButtons);
  // 6 pixels at each end of the row and 3 on the side away from the page, before rotation to the
  // tab position.
  TRect insets{6, 3, 6, 0};
  if (IsOuterFrameDrawn()) {
    insets.Top += GetFrameWidth();
    insets.Bottom += GetFrameWidth();
  }
  // The outer frame, when drawn, adds its width above and below before the insets are rotated.
  TRect n = DeflateBy(TRect{0, 0, c->Width(), c->Height()}, vlPCRotateRect(insets, position));
  const Boolean horizontal = IsHorizontalRow(position);
  // Full side less the button region and both 6-pixel ends; e.g. width 300 with 40 pixels of
  // buttons gives 248.
  P.NormalRowWidth = (horizontal ? c->Width() : c->Height()) - w - 12;
  const TvlPCNavigatorPosition np = c->NavigatorPosition();
  // The button region is cut off the end where the navigator sits.
  if (horizontal) {
    if (np == npRightTop || np == npRightBottom)
      n.Right -= w;
    else
      n.Left += w;
  } else if (np == npLeftBottom || np == npRightBottom) {
    n.Bottom -= w;
  } else {
    n.Top += w;
  }
  P.NormalTabsRect = n;
  // The extended rect grows one pixel at both ends and on the side away from the page, but not
  // toward it.
  P.ExtendedTabsRect = DeflateBy(n, vlPCRotateRect(TRect{-1, -1, -1, 0}, position));
  P.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = position == tpTop || position == tpLeft ? 1 : 0;
  P.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = position == tpBottom || position == tpRight ? -1 : 0;
  TPoint distance;
  GetTabsDistance(distance);
  // Takes Y from GetTabsDistance, which holds the separator width instead of the row gap when
  // Rotate has swapped the axes.
  P.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = distance.Y - 1;
  CalculateButtonPositions(AButtons);
}

void TvlPCExtraFlatPainter::PaintContent() {
  // The page and its main-row band are painted first, so buttons and tabs land on top; with hidden
  // tabs only the page is painted.
  PaintPageArea();
  if (ParentControl()->HideTabs()) return;
  PaintButtons();
  PaintTabs();
}

void TvlPCExtraFlatPainter::GetMainRowAreaRect(TRect& R) {
  R = TRect{};
  TvlCustomTabControl* c = ParentControl();
  // Empty when tabs are hidden or there are no rows, so PaintPageArea then fills no band.
  if (c->HideTabs() || c->RowCount() == 0) return;
  const TRect client = GetClientRect();
  switch (c->TabPosition()) {
    // The 2-pixel strip just outside the client rect on the tab side, the same 2 pixels
    // GetClientRectOffsets reserved.
    case tpTop: R = TRect{client.Left, client.Top - 2, client.Right, client.Top}; break;
    case tpBottom: R = TRect{client.Left, client.Bottom, client.Right, client.Bottom + 2}; break;
    case tpLeft: R = TRect{client.Left - 2, client.Top, client.Left, client.Bottom}; break;
    case tpRight: R = TRect{client.Right, client.Top, client.Right + 2, client.Bottom}; break;
  }
}

TColor TvlPCExtraFlatPainter::GetMainTabRowColor() {
  const Integer main = ParentControl()->MainTabVisibleIndex();
  if (main == -1) return clBtnFace;
  const TColor own = GetTabOwnColor(main);
  // The band follows the main tab's own color; a default color, or no main tab, gives button face.
  return own == clDefault ? clBtnFace : own;
}

void TvlPCExtraFlatPainter::PaintPageArea() {
  TRect band;
  GetMainRowAreaRect(band);
  // The band is filled before the inherited page painting.
  if (!vlIsRectEmpty(band)) Canvas()->FillRect(band, GetMainTabRowColor());
  inherited::PaintPageArea();
}

void TvlPCExtraFlatPainter::GetTabRowRect(Integer ATabVisibleIndex, Boolean AWholeRow, TRect& R) {
  TvlCustomTabControl* c = ParentControl();
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  // A whole row or a non-main tab takes its normal rect, grown 3 pixels away from the page and by
  // the row line count toward it, both rotated to the tab position.
  if (AWholeRow || ATabVisibleIndex != c->MainTabVisibleIndex()) {
    R = DeflateBy(tab->NormalRect(), vlPCRotateRect(TRect{0, -3, 0, -GetRowBorderLineCount()}, c->TabPosition()));
    // A whole row then spans the control's full width or height.
    if (AWholeRow) {
      if (IsHorizontalRow(c->TabPosition())) {
        R.Left = 0;
        R.Right = c->Width();
      } else {
        R.Top = 0;
        R.Bottom = c->Height();
      }
    }
    return;
  }
  // The main tab takes its full rect narrowed by one pixel on three sides, and not on the side
  // facing the page.
  R = DeflateBy(tab->FullRect(), vlPCRotateRect(TRect{1, 1, 1, 0}, tab->PaintingPosition()));
}

void TvlPCExtraFlatPainter::PaintTabs() {
  TvlCustomTabControl* c = ParentControl();
  const TvlPCLineIndexBoundsArray rows = vlPCGetVisibleRowBounds(c);
  const Integer main = c->MainTabVisibleIndex();
  const Boolean horizontal = IsHorizontalRow(c->TabPosition());
  TvlPCMarginPair indents;
  GetTabSeparatorIndents(indents);
  const Integer sw = GetTabSeparatorWidth();
  for (Integer row = 0; row < Integer(rows.size()); ++row) {
    const TvlPCIndexInterval bounds = rows[size_t(row)];
    // Rows with a Left of -1 have no visible tabs and are skipped.
    if (bounds.Left == -1) continue;
    // Separators cut themselves out of the clip, so their exclusions are saved and dropped again
    // for each row.
    SaveClipRegion();
    for (Integer i = bounds.Left; i <= bounds.Right; ++i) {
      PaintTab(i);
      // No separator follows the main tab, the last tab or the tab just before the main one; e.g.
      // tabs 0 to 4 with main 2 get separators only after 0 and 3.
      if (i == main || i + 1 > bounds.Right || i + 1 == main) continue;
      const TRect f = ParentInfo()->GetTab(i)->FullRect();
      TRect s;
      if (horizontal) {
        // Separators sit at each tab's right edge, or to its left when text is rotated top to
        // bottom; vertical rows use the bottom edge, or above when side text runs bottom to top.
        const Integer x = vlPCIsTopToBottomRotatedText(c) ? f.Left - sw : f.Right;
        s = TRect{x, f.Top + indents.First, x + sw, f.Bottom - indents.Second};
      } else {
        const Integer y = vlPCIsBottomToTopSideText(c) ? f.Top - sw : f.Bottom;
        s = TRect{f.Left + indents.First, y, f.Right - indents.Second, y + sw};
      }
      DrawTabSeparator(s);
    }
    TRect rowRect;
    GetTabRowRect(bounds.Left, true, rowRect);
    if (IsOuterFrameDrawn()) {
      if (horizontal) {
        ++rowRect.Left;
        --rowRect.Right;
      } else {
        ++rowRect.Top;
        --rowRect.Bottom;
      }
    }
    DrawRowBottomLines(rowRect, row);
    // The rest of the row, above its lines.
    TRect rest = rowRect;
    const Integer lines = GetRowBorderLineCount();
    switch (c->TabPosition()) {
      case tpTop: rest.Bottom -= lines; break;
      case tpBottom: rest.Top += lines; break;
      case tpLeft: rest.Right -= lines; break;
      case tpRight: rest.Left += lines; break;
    }
    // The rest of the row is filled in the light color after its tabs and separators, which it
    // must not cover.
    FillTabBackground(Canvas(), rest, -1);
    RestoreClipRegion();
    // The finished row is cut from the clip, so later rows cannot paint over it.
    Canvas()->ExcludeClipRect(rowRect);
  }
}

void TvlPCExtraFlatPainter::DrawTabSeparator(const TRect& R) {
  Canvas()->FillRect(R, clBtnShadow);
  // The separator leaves the clip, so the row background filled afterwards in PaintTabs keeps it
  // visible.
  Canvas()->ExcludeClipRect(R);
}

Integer TvlPCExtraFlatPainter::PageRow() {
  TvlCustomTabControl* c = ParentControl();
  const Integer main = c->MainTabVisibleIndex();
  if (main != -1) return ParentInfo()->GetTab(main)->VisibleRow();
  // With no main tab the last row is used for top and left tabs, and row 0 for bottom and right.
  return c->TabPosition() == tpTop || c->TabPosition() == tpLeft ? c->RowCount() - 1 : 0;
}

void TvlPCExtraFlatPainter::DrawRowBottomLines(TRect R, Integer ARow) {
  const TvlTabPosition position = ParentControl()->TabPosition();
  // Lines go from the page-side edge inward: two button-face lines, then white for top and left
  // tabs, or black for bottom and right.
  const TColor last = position == tpTop || position == tpLeft ? clWhite : clBlack;
  const TColor colors[3] = {clBtnFace, clBtnFace, last};
  TvlCanvas* canvas = Canvas();
  // Capped at 3 because the color table has three entries; each line moves R's edge inward by one.
  for (Integer k = 0; k < GetRowBorderLineCount() && k < 3; ++k) {
    switch (position) {
      case tpTop: canvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, colors[k]); --R.Bottom; break;
      case tpBottom: canvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, colors[k]); ++R.Top; break;
      case tpLeft: canvas->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, colors[k]); --R.Right; break;
      case tpRight: canvas->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, colors[k]); ++R.Left; break;
    }
  }
}

void TvlPCExtraFlatPainter::FillTabBackground(TvlCanvas* ACanvas, TRect R, Integer ATabVisibleIndex) {
  // Index -1 fills the row background in the light color.
  if (ATabVisibleIndex == -1) {
    ACanvas->FillRect(R, GetLightColor());
    return;
  }
  // A non-main tab gets a light 1-pixel frame with its color inside; the main tab is filled edge
  // to edge.
  if (ATabVisibleIndex != ParentControl()->MainTabVisibleIndex()) {
    ACanvas->FrameRect(R, GetLightColor());
    R = vlInflateRectBy(R, -1, -1);
  }
  ACanvas->FillRect(R, GetTabColor(ATabVisibleIndex));
}

void TvlPCExtraFlatPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  TRect r = ATab->FullRect();
  const Boolean main = ATabVisibleIndex == ParentControl()->MainTabVisibleIndex();
  // The main tab's frame is drawn first and narrows r, so the fill stays inside it. A transparent
  // tab keeps its frame but gets no fill.
  if (main) DrawMainTabFrame(r);
  if (!IsTabTransparent(ATabVisibleIndex)) FillTabBackground(Canvas(), r, ATabVisibleIndex);
  if (main) {
    TRect focus;
    // The focus rect comes from GetMainTabFrameRect, not from the narrowed r.
    GetMainTabFrameRect(focus);
    DrawTabFocusRect(ATabVisibleIndex, focus);
  }
}

void TvlPCExtraFlatPainter::GetMainTabFrameRect(TRect& R) {
  const Integer main = ParentControl()->MainTabVisibleIndex();
  R = TRect{};
  if (main == -1) return;
  TvlTab* tab = ParentInfo()->GetTab(main);
  // One correction per painting position, indexed by its value, so PaintingPosition must be one of
  // the four positions.
  static const TvlPCRectCorrection kCorrections[4] = {{0, 0, -1, 1}, {1, -1, -1, -1}, {0, 0, 1, -1}, {-1, 1, -1, -1}};
  R = tab->FullRect();
  vlPCApplyRectCorrection(R, kCorrections[tab->PaintingPosition()]);
}

void TvlPCExtraFlatPainter::DrawMainTabFrame(TRect& R) { DrawMainTabFrameIn(R, clWhite, clBlack); }

void TvlPCExtraFlatPainter::DrawMainTabFrameIn(TRect& R, TColor ALight, TColor ADark) {
  const Integer main = ParentControl()->MainTabVisibleIndex();
  if (main == -1) return;
  TvlCanvas* canvas = Canvas();
  const Integer L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  auto left = [&](TColor c) { canvas->FillRect(TRect{L, T, L + 1, B}, c); };
  auto top = [&](TColor c) { canvas->FillRect(TRect{L, T, Rt, T + 1}, c); };
  auto right = [&](TColor c) { canvas->FillRect(TRect{Rt - 1, T, Rt, B}, c); };
  auto bottom = [&](TColor c) { canvas->FillRect(TRect{L, B - 1, Rt, B}, c); };
  // Light sides go top and left, dark sides bottom and right, and the side facing the page is
  // skipped; R then narrows inside the sides drawn.
  switch (ParentInfo()->GetTab(main)->PaintingPosition()) {
    case tpTop:
      left(ALight);
      top(ALight);
      right(ADark);
      R = TRect{L + 1, T + 1, Rt - 1, B};
      break;
    case tpBottom:
      left(ALight);
      bottom(ADark);
      right(ADark);
      // Bottom tabs also get one dark pixel at (L-1,T), and right tabs one at (L,T-1).
      canvas->SetPixel(L - 1, T, ADark);
      R = TRect{L + 1, T, Rt - 1, B - 1};
      break;
    case tpLeft:
      top(ALight);
      left(ALight);
      bottom(ADark);
      R = TRect{L + 1, T + 1, Rt, B - 1};
      break;
    case tpRight:
      top(ALight);
      right(ADark);
      bottom(ADark);
      canvas->SetPixel(L, T - 1, ADark);
      R = TRect{L, T + 1, Rt - 1, B - 1};
      break;
  }
}

void TvlPCExtraFlatPainter::DrawFrame() { DrawSideFrame(clBtnHighlight, clBtnShadow); }

void TvlPCExtraFlatPainter::DrawSideFrame(TColor ALight, TColor ADark) {
  TvlCustomTabControl* c = ParentControl();
  const TRect r = GetPageFrameRect();
  TvlCanvas* canvas = Canvas();
  // With no visible tabs the full frame is drawn; otherwise the side facing the tabs stays open
  // where the main tab joins the page.
  if (c->HideTabs() || c->RowCount() == 0) {
    canvas->DrawComplexFrame(r, ALight, ADark);
    return;
  }
  auto left = [&](TColor cl) { canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, cl); };
  auto top = [&](TColor cl) { canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, cl); };
  auto right = [&](TColor cl) { canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, cl); };
  auto bottom = [&](TColor cl) { canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, cl); };
  switch (c->TabPosition()) {
    // Light sides are drawn last, so they keep the corner pixels they share with dark ones.
    case tpTop: right(ADark); bottom(ADark); left(ALight); break;
    case tpBottom: right(ADark); top(ALight); left(ALight); break;
    case tpLeft: bottom(ADark); right(ADark); top(ALight); break;
    case tpRight: bottom(ADark); left(ALight); top(ALight); break;
  }
}

void TvlPCExtraFlatPainter::RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) {
  TvlCustomTabControl* c = ParentControl();
  // With vertical text, the tab's vertical-text bitmap is reset so the next paint draws it again.
  if (vlPCIsVerticalText(c)) ParentInfo()->GetTab(ATabVisibleIndex)->ResetVerticalTextBitmap();
  // A main-tab change on a tab that is no longer the main one invalidates the whole tabs area, not
  // just that tab.
  if (AReason == tcrMainTab && ATabVisibleIndex != c->MainTabVisibleIndex())
    InvalidateTabsArea(ATabVisibleIndex);
  else
    InvalidateTab(ATabVisibleIndex);
  // The main tab also invalidates the main-row band, whose color follows that tab's own color.
  if (ATabVisibleIndex == c->MainTabVisibleIndex()) {
    TRect band;
    GetMainRowAreaRect(band);
    InvalidateRect(band);
  }
}

// --- TvlPCUltraFlatPainter -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCUltraFlatPainter)

Boolean TvlPCUltraFlatPainter::HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const {
  // Chosen for a look and feel whose tab painter reports the ultra-flat style.
  return ALookAndFeel->GetAvailablePainter(totTab)->LookAndFeelStyle() == lfsUltraFlat;
}

Integer TvlPCUltraFlatPainter::GetButtonWidth(TvlPCNavigatorButton AButton) {
  // One width per navigator button, indexed by the button's value.
  static const Integer kWidths[4] = {15, 15, 11, 14};
  return kWidths[AButton];
}

Integer TvlPCUltraFlatPainter::GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) {
  // 3 pixels beside the close button, 1 between any other pair.
  return AButton1 == nbClose || AButton2 == nbClose ? 3 : 1;
}

TColor TvlPCUltraFlatPainter::GetButtonColor(TvlPCNavigatorButtonState AState) {
  if (AState == nbsHot) return clBtnFace;
  if (AState == nbsPressed) return clBtnShadow;
  return vlPCLightColor();
}

void TvlPCUltraFlatPainter::GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) {
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  AColors.OutlineColor = GetButtonGlyphColor(state);
  AColors.FillColor = AColors.OutlineColor;
  // Glyphs are coloured only while the control is enabled, and the fill is never switched to the
  // light color as it is in ExtraFlat.
  AColors.Coloured = ParentControl()->Enabled();
  AColors.CompactClose = AButton == nbClose;
}

TvlPCNavigatorButtonState TvlPCUltraFlatPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                        TPoint& APosition) {
  // Skips ExtraFlat's glyph offsets and uses the standard painter's.
  return TvlPCStandardPainter::GetButtonGlyphPosition(AButton, APosition);
}

void TvlPCUltraFlatPainter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  // A border is drawn in every state, black when hot or pressed and shadow otherwise, so R always
  // shrinks by one, while ExtraFlat shrinks only hot and pressed buttons.
  Canvas()->FrameRect(R, AState == nbsHot || AState == nbsPressed ? clBlack : clBtnShadow);
  R = vlInflateRectBy(R, -1, -1);
}

void TvlPCUltraFlatPainter::DrawFrame() { DrawSideFrame(clBtnShadow, clBtnShadow); }

void TvlPCUltraFlatPainter::DrawMainTabFrame(TRect& R) { DrawMainTabFrameIn(R, clBlack, clBlack); }

void TvlPCUltraFlatPainter::GetMainTabFrameRect(TRect& R) {
  const Integer main = ParentControl()->MainTabVisibleIndex();
  R = TRect{};
  if (main == -1) return;
  TvlTab* tab = ParentInfo()->GetTab(main);
  // Same three-sided narrowing as the main-tab case of GetTabRowRect, with no extra correction per
  // position.
  R = DeflateBy(tab->FullRect(), vlPCRotateRect(TRect{1, 1, 1, 0}, tab->PaintingPosition()));
}

void TvlPCUltraFlatPainter::DrawRowBottomLines(TRect R, Integer ARow) {
  const TvlTabPosition position = ParentControl()->TabPosition();
  const Boolean pageRow = ARow == PageRow();
  // Always three lines whatever GetRowBorderLineCount returns. On the page row black is the third
  // line from the page edge; on the other rows it is the second.
  const TColor colors[3] = {clBtnFace, pageRow ? clBtnFace : clBlack, pageRow ? clBlack : clBtnFace};
  TvlCanvas* canvas = Canvas();
  for (Integer k = 0; k < 3; ++k) {
    switch (position) {
      case tpTop: canvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, colors[k]); --R.Bottom; break;
      case tpBottom: canvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, colors[k]); ++R.Top; break;
      case tpLeft: canvas->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, colors[k]); --R.Right; break;
      case tpRight: canvas->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, colors[k]); ++R.Left; break;
    }
  }
}
