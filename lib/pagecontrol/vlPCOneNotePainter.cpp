// The OneNote tab style: its curved shape through path regions, outlines in
// the scheme's OneNote colours blended with what lies beyond, and the base
// of the main tab.
#include "lib/pagecontrol/vlPCOneNotePainter.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

CL_IMPLEMENT_CLASS(TvlPCOneNotePainter)

void TvlPCOneNotePainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  TvlCustomTabControl* c = ParentControl();
  AMargins = TvlPCMarginPair{CutValue(), 4};
  const TvlTabPosition position =
      ATabVisibleIndex == -1 ? c->TabPosition() : ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPosition();
  if ((position == tpLeft || position == tpRight) && c->Options().Contains(pcoTopToBottomText))
    std::swap(AMargins.First, AMargins.Second);
}

void TvlPCOneNotePainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  GetTextHorzMargins(ATabVisibleIndex, AMargins);
}

Integer TvlPCOneNotePainter::CoveredCaptionPart(Integer ATabVisibleIndex, const TRect& ATextRect, Integer ABaseLine,
                                                Integer ALetterTop, Boolean& AAtStart) {
  AAtStart = false;
  TvlCustomTabControl* c = ParentControl();
  const Integer main = c->MainTabVisibleIndex();
  // Only the main tab is painted over a neighbour: its start slope covers
  // the end of the tab before it, or, with tabs at a side whose text runs
  // top to bottom (the rows run against the shapes), the start of the tab
  // after it.
  if (main == -1 || (main != ATabVisibleIndex + 1 && main != ATabVisibleIndex - 1)) return 0;
  if (ATextRect.Right <= ATextRect.Left || ATextRect.Bottom <= ATextRect.Top) return 0;
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  TvlTab* next = ParentInfo()->GetTab(main);
  const TvlTabPosition position = tab->PaintingPosition();
  if (position != next->PaintingPosition()) return 0;
  const TRect own = tab->FullRect(), m = next->FullRect();
  // The slope runs at 45 degrees from the main tab's start on the page side
  // (grown by a pixel for its outline): it is nearest the caption where the
  // letters stand nearest the page. depth is that distance from the page
  // side; the slope covers what lies that far or farther into the main tab.
  if (position == tpTop || position == tpBottom) {
    if (own.Top != m.Top || m.Left <= own.Left || m.Left >= own.Right) return 0;
    // On top the base line is nearest the page, at the bottom the letters' top.
    const Integer depth =
        position == tpTop ? m.Bottom - (ATextRect.Top + ABaseLine) : ATextRect.Top + ALetterTop - m.Top;
    // The slope's outline passes x = Left - 1 + depth on that row; the last
    // column of a caption's rectangle is its letters' spacing, which may
    // touch the line.
    return std::max<Integer>(ATextRect.Right - (m.Left + std::max<Integer>(depth, 0)), 0);
  }
  // At a side the shapes start at their bottom: the main tab covers the
  // top of the tab below it.
  if (own.Left != m.Left || own.Bottom <= m.Bottom || own.Top >= m.Bottom) return 0;
  // The caption's letters stand across the tab: bottom to top with their
  // top toward the left, top to bottom with their top toward the right.
  const Boolean upward = !c->Options().Contains(pcoTopToBottomText);
  const Integer lettersLeft = upward ? ATextRect.Left + ALetterTop : ATextRect.Right - ABaseLine;
  const Integer lettersRight = upward ? ATextRect.Left + ABaseLine : ATextRect.Right - ALetterTop;
  const Integer depth = position == tpLeft ? m.Right - lettersRight : lettersLeft - m.Left;
  // The slope's outline passes row Bottom - depth on the letters' nearest
  // column. An upward caption ends at the top of its rectangle, where its
  // last letter's spacing may touch the line; a downward one starts there
  // with ink, kept a row off it.
  AAtStart = !upward;
  const Integer clear = m.Bottom - std::max<Integer>(depth, 0) + (upward ? 0 : 1);
  return std::max<Integer>(clear - ATextRect.Top, 0);
}

void TvlPCOneNotePainter::DrawTabText(TCanvas* ACanvas, const String& AText, Integer ATabVisibleIndex,
                                      const TRect& R) {
  const TRect& text = OutTabImageAndTextData().TabTextRect;
  win::TEXTMETRICW metrics{};
  win::GetTextMetricsW(ACanvas->Handle(), &metrics);
  // The caption is drawn at the top of its rectangle.
  Boolean atStart = false;
  const Integer covered =
      CoveredCaptionPart(ATabVisibleIndex, text, metrics.tmAscent, metrics.tmInternalLeading, atStart);
  TRect r = R;
  // R is the text rectangle itself or the caption's own bitmap (turned
  // afterwards for a side): either way the caption runs from R's left to
  // its right, and the covered part is cut from the end or the start.
  if (covered > 0) {
    if (atStart)
      r.Left = std::min(r.Right, r.Left + covered);
    else
      r.Right = std::max(r.Left, r.Right - covered);
  }
  inherited::DrawTabText(ACanvas, AText, ATabVisibleIndex, r);
}

void TvlPCOneNotePainter::GetTabsRectExtension(TRect& AInsets) {
  AInsets = vlPCRotateRect(TRect{4, 0, 4, 0}, ParentControl()->TabPosition());
}

void TvlPCOneNotePainter::GetTabsContainerOffsets(TRect& R) {
  R = ParentControl()->IsTabsContainer() ? TRect{0, 2, 0, 0} : TRect{};
}

Integer TvlPCOneNotePainter::GetButtonsRegionSideOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

TPoint TvlPCOneNotePainter::TurnPoint(TvlTabPosition APosition, const TRect& R, const TPoint& P) {
  // The top form's (x, y) is the shape point s = x - L, d = B - 1 - y.
  const Integer s = P.X - R.Left, d = R.Bottom - 1 - P.Y;
  switch (APosition) {
    case tpTop: return TPoint{R.Left + s, R.Bottom - 1 - d};
    case tpBottom: return TPoint{R.Left + s, R.Top + d};
    case tpLeft: return TPoint{R.Right - 1 - d, R.Bottom - 1 - s};
    case tpRight: return TPoint{R.Left + d, R.Bottom - 1 - s};
  }
  return P;
}

TvlRegion* TvlPCOneNotePainter::GetTabRegion(Integer ATabVisibleIndex, Boolean AInner) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TvlTabPosition position = tab->PaintingPosition();
  const Boolean across = position == tpTop || position == tpBottom;
  TRect f = tab->FullRect();
  std::vector<TPoint> path;
  if (!AInner) {
    f = vlInflateRectBy(f, 1, 1);
    const Integer L = f.Left, B = f.Bottom;
    const Integer w = across ? f.Width() : f.Height(), h = across ? f.Height() : f.Width();
    if (position == tpRight)
      path = {{L - 1, B - 1},         {L - 1, B - 3},     {L + 2, B - 3},         {L + h - 2, B - h + 2},
              {L + h + 2, B - h},     {L + w - 4, B - h}, {L + w - 1, B - h + 3}, {L + w - 1, B - 1}};
    else if (position == tpLeft)
      path = {{L, B - 2},         {L + 1, B - 2},     {L + h - 3, B - h + 3}, {L + h + 2, B - h},
              {L + w - 5, B - h}, {L + w - 1, B - h + 4}, {L + w - 1, B - 1}};
    else
      path = {{L, B - 2},         {L + 1, B - 2},         {L + h - 3, B - h + 3}, {L + h + 2, B - h},
              {L + w - 4, B - h}, {L + w - 1, B - h + 3}, {L + w - 1, B - 1}};
  } else {
    Integer a = 0, b = 3, cc = 0;
    switch (position) {
      case tpTop: f.Top += 1, f.Bottom += 1; break;
      case tpBottom: f.Left += 1, a = -1, b = 4; break;
      case tpLeft: f.Top += 1, f.Left += 1, f.Right += 1; break;
      case tpRight: f.Top += 1, a = 1, cc = 1; break;
    }
    const Integer L = f.Left, B = f.Bottom;
    const Integer w = across ? f.Width() : f.Height(), h = across ? f.Height() : f.Width();
    path = {{L + 2, B - 1}, {L + h - 2 + a, B - h + b}, {L + h + 2 + cc, B - h + 1}, {L + w - 2, B - h + 1},
            {L + w - 2, B - 1}};
  }
  std::vector<win::POINT> points;
  for (const TPoint& p : path) {
    const TPoint t = TurnPoint(position, f, p);
    points.push_back(win::POINT{t.X, t.Y});
  }
  // The path of the polyline, converted to a region.
  const win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::BeginPath(dc);
  win::Polygon(dc, points.data(), Integer(points.size()));
  win::EndPath(dc);
  TvlRegion* region = New<TvlRegion>(win::PathToRegion(dc));
  win::DeleteDC(dc);
  return region;
}

TColor TvlPCOneNotePainter::ColorAt(const TPoint& P) {
  const Integer index = ParentControl()->IndexOfTabAt(P.X, P.Y);
  if (index == -1) return ParentControl()->Color();
  TvlTab* tab = ParentControl()->Tabs()->Tabs(index);
  if (!tab->RealVisible() || tab->VisibleIndex() < 0) return ParentControl()->Color();
  return GetTabColor(tab->VisibleIndex());
}

void TvlPCOneNotePainter::DrawTabOutline(Integer ATabVisibleIndex, const TRect& R) {
  TvlCustomTabControl* c = ParentControl();
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TvlTabPosition position = tab->PaintingPosition();
  const TColor color = GetTabColor(ATabVisibleIndex);
  TColor outline, inner, endLine;
  if (ATabVisibleIndex == c->HotTrackTabVisibleIndex()) {
    outline = inner = endLine = OneNoteHotColor();
  } else if (ATabVisibleIndex == c->MainTabVisibleIndex()) {
    outline = OneNoteBorderColor();
    inner = nbBlendColors(clWhite, color, 60);
    endLine = nbBlendColors(inner, color, 70);
  } else {
    outline = OneNoteOutlineColor();
    inner = nbBlendColors(nbBlendColors(clWhite, OneNoteTintColor(), 50), color, 50);
    endLine = nbBlendColors(OneNoteTintColor(), color, 50);
  }
  const TRect f = tab->FullRect();
  const Boolean across = position == tpTop || position == tpBottom;
  const Integer L = f.Left, B = f.Bottom;
  const Integer w = across ? f.Width() : f.Height(), h = across ? f.Height() : f.Width();
  auto turn = [&](const TPoint& p) { return TurnPoint(position, f, p); };
  auto line = [&](std::vector<TPoint> APoints, TColor AColor) {
    for (TPoint& p : APoints) p = turn(p);
    DrawPolylineWithEnd(APoints, AColor);
  };
  // The first pixel and the outer edge's start blend with what lies beyond.
  const TPoint first = turn({L, B - 1});
  const TPoint before = turn({L - 1, B - 1});
  Canvas()->SetPixel(first.X, first.Y, nbBlendColors(outline, ColorAt(before), 25));
  line({{L + 1, B - 1}, {L + h - 3, B - h + 3}, {L + h + 2, B - h}, {L + w - 3, B - h}, {L + w - 1, B - h + 2},
        {L + w - 1, B - 1}},
       outline);
  const TPoint curve = turn({L + h + 2, B - h});
  const TPoint beyond = turn({L + h + 1, B - h});
  Canvas()->SetPixel(curve.X, curve.Y, nbBlendColors(outline, ColorAt(beyond), 60));
  line({{L + 2, B - 1}, {L + h - 3, B - h + 4}, {L + h + 2, B - h + 1}, {L + w - 4, B - h + 1}}, inner);
  line({{L + w - 3, B - h + 1}, {L + w - 2, B - h + 2}, {L + w - 2, B - 1}}, endLine);
}

void TvlPCOneNotePainter::DrawMainTabBase(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TvlTabPosition position = tab->PaintingPosition();
  const TColor color = GetTabColor(ATabVisibleIndex);
  const TRect f = tab->FullRect();
  const Boolean across = position == tpTop || position == tpBottom;
  const Integer L = f.Left, B = f.Bottom;
  const Integer w = across ? f.Width() : f.Height();
  const TPoint first = TurnPoint(position, f, {L, B});
  Canvas()->SetPixel(first.X, first.Y, nbBlendColors(OneNoteBorderColor(), color, 50));
  for (Integer x = L + 1; x <= L + w - 1; ++x) {
    const TPoint p = TurnPoint(position, f, {x, B});
    Canvas()->SetPixel(p.X, p.Y, color);
  }
}
