// The Tabs and Flat tab styles: tab corrections and margins, the tab area,
// the classic outline with the main tab joining the page frame, the flat
// outline, and the corners cut off by the outline's diagonals.
#include "lib/pagecontrol/vlPCTabsPainter.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/vcl/Graphics.h"

namespace {

Boolean IsHorizontalRow(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpBottom; }

Boolean IsOneOf(Integer AValue, std::initializer_list<Integer> AValues) {
  for (Integer v : AValues)
    if (v == AValue) return true;
  return false;
}

// R grown by ADistance on the side that faces the page.
TRect ExtendTowardPage(const TRect& R, TvlTabPosition APosition, Integer ADistance) {
  TRect result = R;
  switch (APosition) {
    case tpTop: result.Bottom += ADistance; break;
    case tpBottom: result.Top -= ADistance; break;
    case tpLeft: result.Right += ADistance; break;
    case tpRight: result.Left -= ADistance; break;
  }
  return result;
}

}  // namespace

// --- TvlPCTabsPainter ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCTabsPainter)

Boolean TvlPCTabsPainter::HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const {
  const TvlLookAndFeelStyle style = ALookAndFeel->GetAvailablePainter(totTab)->LookAndFeelStyle();
  return style == lfsStandard || style == lfsNative;
}

Boolean TvlPCTabsPainter::IsDefault(TvlLookAndFeel* ALookAndFeel) const { return ALookAndFeel->NativeStyle(); }

TRect TvlPCTabsPainter::ExtendedTowardPage(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  return ExtendTowardPage(tab->VisibleRect(), tab->PaintingPosition(), 1);
}

void TvlPCTabsPainter::GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) {
  ACorrection = TvlPCRectCorrection{};
  if (ATabVisibleIndex == -1 || ATabVisibleIndex != ParentControl()->MainTabVisibleIndex()) return;
  static const TvlPCRectCorrection kCorrections[4] = {{-2, -2, 2, 1}, {-2, -1, 2, 2}, {-2, -2, 1, 2}, {-1, -2, 2, 2}};
  ACorrection = kCorrections[ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPosition()];
}

void TvlPCTabsPainter::GetTabsRectOffsets(TRect& R) {
  inherited::GetTabsRectOffsets(R);
  // The frame's edge lies under the tabs.
  if (!ParentControl()->HideTabs() && ParentControl()->RowCount() > 0) R.Top -= 1;
}

void TvlPCTabsPainter::GetClientRectOffsets(TRect& R) {
  inherited::GetClientRectOffsets(R);
  if (ParentControl()->IsTabsContainer()) R.Top += 3 - GetFrameWidth();
}

Integer TvlPCTabsPainter::GetButtonsRegionSideOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

Integer TvlPCTabsPainter::GetButtonsRegionEndOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

TvlPCNavigatorButtonState TvlPCTabsPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                   TPoint& APosition) {
  return GetFixedButtonGlyphPosition(AButton, APosition);
}

Integer TvlPCTabsPainter::GetMinClientSize() {
  return ParentControl()->IsTabsContainer() ? 3 + GetFrameWidth() : 2 * GetFrameWidth();
}

Integer TvlPCTabsPainter::GetTabContentHeight() {
  return inherited::GetTabContentHeight() - (ParentControl()->Rotate() ? 2 : 3);
}

void TvlPCTabsPainter::GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  inherited::GetImageAreaMargins(ATabVisibleIndex, AMargins);
  if (IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {5, 7, 10})) ++AMargins.Bottom;
}

void TvlPCTabsPainter::GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() && ParentControl()->Rotate()) {
    if (IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {3, 6, 11}))
      AMargins = TvlPCMarginPair{2, 1};
    else
      AMargins = TvlPCMarginPair{1, 2};
    return;
  }
  inherited::GetImageOnlyMargins(ATabVisibleIndex, AMargins);
}

void TvlPCTabsPainter::GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  inherited::GetTextAreaMargins(ATabVisibleIndex, AMargins);
  if (IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {5, 7, 10})) ++AMargins.Bottom;
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() && !HasImages()) AMargins.Left += 2;
}

void TvlPCTabsPainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  if (ATabVisibleIndex != ParentControl()->MainTabVisibleIndex())
    AMargins = TvlPCMarginPair{3, 3};
  else
    AMargins = ParentControl()->Rotate() ? TvlPCMarginPair{4, 5} : TvlPCMarginPair{5, 5};
  if (IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {3, 6, 11}))
    std::swap(AMargins.First, AMargins.Second);
}

void TvlPCTabsPainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  GetTextHorzMargins(ATabVisibleIndex, AMargins);
}

TColor TvlPCTabsPainter::GetTabColor(Integer ATabVisibleIndex) {
  if (ParentInfo()->GetTab(ATabVisibleIndex)->Highlighted()) return clHighlight;
  const TColor own = GetTabOwnColor(ATabVisibleIndex);
  return own == clDefault ? clBtnFace : own;
}

TvlRegion* TvlPCTabsPainter::GetTabClipRegion(Integer ATabVisibleIndex) {
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex())
    return New<TvlRegion>(ExtendedTowardPage(ATabVisibleIndex));
  return inherited::GetTabClipRegion(ATabVisibleIndex);
}

TvlRegionOperation TvlPCTabsPainter::GetTabClipOperation(Integer ATabVisibleIndex) {
  // The main tab may paint over the frame.
  return ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() ? roSet : roIntersect;
}

void TvlPCTabsPainter::CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) {
  TvlCustomTabControl* c = ParentControl();
  const TvlTabPosition position = c->TabPosition();
  const Integer w = GetButtonsRegionWidth(AButtons);
  TRect insets{};
  if (c->IsTabsContainer()) GetTabsContainerOffsets(insets);
  const TRect bounds{0, 0, c->Width(), c->Height()};
  const Boolean horizontal = IsHorizontalRow(position);
  const Integer length = horizontal ? c->Width() : c->Height();
  // Across the row: the extended area keeps the container's inset on the
  // tab side; the normal area sits two pixels further in.
  TRect e = bounds, n = bounds;
  switch (position) {
    case tpTop: e.Top += insets.Top; n.Top += insets.Top + 2; break;
    case tpBottom: e.Bottom -= insets.Top; n.Bottom -= insets.Top + 2; break;
    case tpLeft: e.Left += insets.Top; n.Left += insets.Top + 2; break;
    case tpRight: e.Right -= insets.Top; n.Right -= insets.Top + 2; break;
  }
  // Along the row.
  Integer extStart, extEnd;
  if (c->MultiLine() || c->NavigatorButtons().Empty()) {
    extStart = insets.Left;
    extEnd = length - insets.Left;
  } else {
    const TvlPCNavigatorPosition np = c->NavigatorPosition();
    const Boolean buttonsAtEnd = horizontal ? np == npRightTop || np == npRightBottom
                                            : np == npLeftBottom || np == npRightBottom;
    if (buttonsAtEnd) {
      extStart = insets.Left;
      extEnd = length - w;
    } else {
      extStart = w;
      extEnd = length - insets.Left;
    }
  }
  const Integer normalStart = extStart + 2, normalEnd = extEnd - 2;
  if (horizontal) {
    e.Left = extStart;
    e.Right = extEnd;
    n.Left = normalStart;
    n.Right = normalEnd;
  } else {
    e.Top = extStart;
    e.Bottom = extEnd;
    n.Top = normalStart;
    n.Bottom = normalEnd;
  }
  P.ExtendedTabsRect = e;
  P.NormalTabsRect = n;
  P.NormalRowWidth = normalEnd - normalStart;
  P.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = position == tpTop || position == tpLeft ? 1 : 0;
  P.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = position == tpBottom || position == tpRight ? -1 : 0;
  P.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = 0;
  CalculateButtonPositions(AButtons);
}

void TvlPCTabsPainter::InvalidateTab(Integer ATabVisibleIndex) { InvalidateRect(ExtendedTowardPage(ATabVisibleIndex)); }

void TvlPCTabsPainter::RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) {
  if (AReason == tcrMainTab && ATabVisibleIndex != ParentControl()->MainTabVisibleIndex()) {
    InvalidateTabsArea(ATabVisibleIndex);
    return;
  }
  inherited::RepaintTab(ATabVisibleIndex, AReason);
}

void TvlPCTabsPainter::PaintTabs() {
  Integer first, last;
  vlPCGetShownTabRange(ParentControl(), first, last);
  const Integer main = ParentControl()->MainTabVisibleIndex();
  const Boolean mainShown = main >= first && main <= last && ParentInfo()->GetTab(main)->RealVisible();
  if (mainShown) PaintTab(main);
  for (Integer i = first; i <= last; ++i)
    if (i != main || !mainShown) PaintTab(i);
}

void TvlPCTabsPainter::DrawFrame() {
  inherited::DrawFrame();
  if (!ParentControl()->IsTabsContainer()) return;
  const Integer fw = GetFrameWidth();
  Canvas()->FillRect(vlInflateRectBy(GetPageFrameRect(), -fw, -fw), clBtnFace);
}

TRect TvlPCTabsPainter::CalculateFocusRect(const TRect& R) { return vlInflateRectBy(R, -2, -2); }

void TvlPCTabsPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  const TvlTabPosition position = ATab->PaintingPosition();
  const TRect full = ATab->FullRect();
  TRect r = ExtendTowardPage(vlInflateRectBy(full, -2, -2), position, 2);
  Canvas()->FillRect(r, GetTabColor(ATabVisibleIndex));
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex()) {
    DrawTabFocusRect(ATabVisibleIndex, ExtendTowardPage(r, position, -1));
  } else {
    TRect strip = r;
    switch (position) {
      case tpTop: strip = TRect{r.Left, r.Bottom, r.Right, r.Bottom + 2}; break;
      case tpBottom: strip = TRect{r.Left, r.Top - 2, r.Right, r.Top}; break;
      case tpLeft: strip = TRect{r.Right, r.Top, r.Right + 2, r.Bottom}; break;
      case tpRight: strip = TRect{r.Left - 2, r.Top, r.Left, r.Bottom}; break;
    }
    Canvas()->FillRect(strip, ParentControl()->Color());
  }
  DrawTabBorder(ATabVisibleIndex);
}

void TvlPCTabsPainter::DrawTabBorder(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TRect f = tab->FullRect();
  const Integer L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  switch (tab->PaintingPosition()) {
    case tpTop:
      DrawPolylineWithEnd({{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}}, clBtnHighlight);
      DrawPolylineWithEnd({{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}}, cl3DLight);
      DrawPolylineWithEnd({{R - 1, B - 1}, {R - 1, T + 2}, {R - 2, T + 1}}, cl3DDkShadow);
      DrawPolylineWithEnd({{R - 2, B - 1}, {R - 2, T + 2}}, clBtnShadow);
      break;
    case tpBottom:
      DrawPolylineWithEnd({{L, T}, {L, B - 3}, {L + 1, B - 2}}, clBtnHighlight);
      DrawPolylineWithEnd({{L + 1, T}, {L + 1, B - 3}}, cl3DLight);
      DrawPolylineWithEnd({{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}, cl3DDkShadow);
      DrawPolylineWithEnd({{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}, clBtnShadow);
      break;
    case tpLeft:
      DrawPolylineWithEnd({{L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}, clBtnHighlight);
      DrawPolylineWithEnd({{L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}}, cl3DLight);
      DrawPolylineWithEnd({{L + 2, B - 2}, {L + 3, B - 1}, {R - 1, B - 1}}, cl3DDkShadow);
      DrawPolylineWithEnd({{L + 1, B - 2}, {L + 2, B - 1}, {L + 3, B - 2}, {R - 1, B - 2}}, clBtnShadow);
      break;
    case tpRight:
      DrawPolylineWithEnd({{L, T}, {R - 3, T}, {R - 2, T + 1}}, clBtnHighlight);
      DrawPolylineWithEnd({{L, T + 1}, {R - 3, T + 1}}, cl3DLight);
      DrawPolylineWithEnd({{L, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T + 2}}, cl3DDkShadow);
      DrawPolylineWithEnd({{L, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T + 2}}, clBtnShadow);
      break;
  }
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex()) {
    // The main tab replaces the frame line under itself with its colour,
    // keeping the frame's corners where it touches the control's edge.
    TvlCanvas* canvas = Canvas();
    const TColor color = GetTabColor(ATabVisibleIndex);
    const Integer width = ParentControl()->Width(), height = ParentControl()->Height();
    auto line = [&](Integer AFrom, Integer ATo, Integer AAt, Boolean AHorizontal, TColor AColor) {
      for (Integer i = AFrom; i <= ATo; ++i)
        if (AHorizontal)
          canvas->SetPixel(i, AAt, AColor);
        else
          canvas->SetPixel(AAt, i, AColor);
    };
    switch (tab->PaintingPosition()) {
      case tpTop:
      case tpLeft: {
        const Boolean horizontal = tab->PaintingPosition() == tpTop;
        const Integer start = horizontal ? L : T, end = horizontal ? R : B;
        const Integer at = horizontal ? B : R, edge = horizontal ? width : height;
        Integer from = start;
        if (start == 0) {
          line(0, 0, at, horizontal, clBtnHighlight);
          from = 1;
        }
        line(from, start + 1, at, horizontal, cl3DLight);
        if (end == edge) {
          line(start + 2, end - 3, at, horizontal, color);
          line(end - 2, end - 2, at, horizontal, clBtnShadow);
          line(end - 1, end - 1, at, horizontal, cl3DDkShadow);
        } else {
          line(start + 2, end - 1, at, horizontal, color);
        }
        break;
      }
      case tpBottom:
      case tpRight: {
        const Boolean horizontal = tab->PaintingPosition() == tpBottom;
        const Integer start = horizontal ? L : T, end = horizontal ? R : B;
        const Integer at = horizontal ? T - 1 : L - 1, edge = horizontal ? width : height;
        Integer from = start;
        if (start == 0) {
          line(0, 0, at, horizontal, clBtnHighlight);
          line(1, 1, at, horizontal, cl3DLight);
          from = 2;
        }
        line(from, end - 3, at, horizontal, color);
        if (end == edge) {
          line(end - 2, end - 2, at, horizontal, clBtnShadow);
          line(end - 1, end - 1, at, horizontal, cl3DDkShadow);
        } else {
          line(end - 2, end - 1, at, horizontal, clBtnShadow);
        }
        break;
      }
    }
  }
  DrawTabCorners(ATabVisibleIndex);
}

void TvlPCTabsPainter::GetTabCornerColors(Integer ATabVisibleIndex, TColor& ALeftColor, TColor& ARightColor) {
  TvlCustomTabControl* c = ParentControl();
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const Integer row = tab->VisibleRow();
  const Boolean outermost = (row == 0 && c->TopOrLeftPartRowCount() > 0) ||
                            (row == c->RowCount() - 1 && c->TopOrLeftPartRowCount() != c->RowCount());
  if (outermost) {
    ALeftColor = c->Color();
    ARightColor = c->Color();
  } else {
    ALeftColor = clBtnFace;
    ARightColor = clBtnFace;
    if (ATabVisibleIndex == c->MainTabVisibleIndex() && !c->Rotate()) {
      const TvlPCLineIndexBoundsArray bounds = vlPCGetVisibleRowBounds(c);
      if (row >= 0 && row < Integer(bounds.size())) {
        if (bounds[size_t(row)].Left == ATabVisibleIndex) ALeftColor = c->Color();
        if (bounds[size_t(row)].Right == ATabVisibleIndex) ARightColor = c->Color();
      }
    }
  }
  const TvlTabPosition position = c->TabPosition();
  if ((position == tpLeft || position == tpRight) && !c->Options().Contains(pcoTopToBottomText))
    std::swap(ALeftColor, ARightColor);
}

void TvlPCTabsPainter::DrawTabCorners(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  TColor left, right;
  GetTabCornerColors(ATabVisibleIndex, left, right);
  const TRect f = tab->FullRect();
  const Integer L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  switch (tab->PaintingPosition()) {
    case tpTop:
      DrawPolylineWithEnd({{L, T + 1}, {L, T}, {L + 1, T}}, left);
      DrawPolylineWithEnd({{R - 2, T}, {R - 1, T}, {R - 1, T + 1}}, right);
      break;
    case tpBottom:
      DrawPolylineWithEnd({{L, B - 2}, {L, B - 1}, {L + 1, B - 1}}, left);
      DrawPolylineWithEnd({{R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}}, right);
      break;
    case tpLeft:
      DrawPolylineWithEnd({{L, T + 1}, {L, T}, {L + 1, T}}, left);
      DrawPolylineWithEnd({{L, B - 2}, {L, B - 1}, {L + 1, B - 1}}, right);
      break;
    case tpRight:
      DrawPolylineWithEnd({{R - 2, T}, {R - 1, T}, {R - 1, T + 1}}, left);
      DrawPolylineWithEnd({{R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}}, right);
      break;
  }
}

// --- TvlPCFlatPainter ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCFlatPainter)

Boolean TvlPCFlatPainter::HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const {
  return ALookAndFeel->GetAvailablePainter(totTab)->LookAndFeelStyle() == lfsFlat;
}

Integer TvlPCFlatPainter::GetButtonWidth(TvlPCNavigatorButton AButton) {
  return TvlPCStandardPainter::GetButtonWidth(AButton) - 2;
}

TvlPCNavigatorButtonState TvlPCFlatPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                   TPoint& APosition) {
  const TvlPCNavigatorButtonState state = inherited::GetButtonGlyphPosition(AButton, APosition);
  APosition.X -= 1;
  APosition.Y -= 1;
  return state;
}

TvlRegion* TvlPCFlatPainter::GetTabClipRegion(Integer ATabVisibleIndex) {
  return TvlPCCustomPainter::GetTabClipRegion(ATabVisibleIndex);
}

void TvlPCFlatPainter::DrawFrameRect(const TRect& R) { Canvas()->DrawComplexFrame(R, clBtnHighlight, clBtnShadow); }

void TvlPCFlatPainter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  if (AState == nbsPressed)
    Canvas()->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  else
    Canvas()->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
  R = vlInflateRectBy(R, -1, -1);
}

void TvlPCFlatPainter::DrawTabBorder(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TRect f = tab->FullRect();
  const Integer L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  const TColor e = Light(GetTabColor(ATabVisibleIndex), 85);
  switch (tab->PaintingPosition()) {
    case tpTop:
      DrawPolylineWithEnd({{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}, {R - 2, T + 1}}, clBtnHighlight);
      DrawPolylineWithEnd({{R - 1, T + 2}, {R - 1, B - 1}}, clBtnShadow);
      DrawPolylineWithEnd({{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}, {R - 2, T + 2}, {R - 2, B - 1}},
                          e);
      break;
    case tpBottom:
      DrawPolylineWithEnd({{L, T}, {L, B - 3}, {L + 1, B - 2}}, clBtnHighlight);
      DrawPolylineWithEnd({{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}, clBtnShadow);
      DrawPolylineWithEnd({{L + 1, T}, {L + 1, B - 3}}, e);
      DrawPolylineWithEnd({{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}, clBtnFace);
      break;
    case tpLeft:
      DrawPolylineWithEnd({{R - 1, B - 1}, {L + 2, B - 1}}, clBtnShadow);
      DrawPolylineWithEnd({{L + 1, B - 2}, {L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}, clBtnHighlight);
      DrawPolylineWithEnd({{R - 1, B - 2}, {L + 2, B - 2}, {L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}},
                          e);
      break;
    case tpRight:
      DrawPolylineWithEnd({{L, T}, {R - 3, T}, {R - 2, T + 1}}, clBtnHighlight);
      DrawPolylineWithEnd({{R - 1, T + 2}, {R - 1, B - 3}, {R - 3, B - 1}, {L, B - 1}}, clBtnShadow);
      DrawPolylineWithEnd({{L, T + 1}, {R - 3, T + 1}}, e);
      DrawPolylineWithEnd({{R - 2, T + 2}, {R - 2, B - 3}, {R - 3, B - 2}, {L, B - 2}}, clBtnFace);
      break;
  }
  DrawTabCorners(ATabVisibleIndex);
}
