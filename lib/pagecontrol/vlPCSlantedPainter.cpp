// The Slanted tab style: the tab outline as points of a shape frame turned to
// the painting position, the exact pixel regions inside and around it, the
// gradient fill, highlight band, main tab base and the row lines.
#include "lib/pagecontrol/vlPCSlantedPainter.h"

#include <algorithm>
#include <map>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace {

// Tabs on top or bottom form horizontal rows. Tabs on the left or right form vertical rows, and
// the shape helpers below swap width and height for them.
Boolean IsHorizontalRow(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpBottom; }

// The pixels of a polyline whose segments are horizontal, vertical or
// diagonal, both ends included.
std::vector<TPoint> RasterizePolyline(const std::vector<TPoint>& APoints) {
  // Walks from each point to the next one pixel at a time, moving X and Y each by -1, 0 or +1
  // toward the target. A shared vertex is emitted once, and an empty input gives an empty result.
  // Example: (0,0),(2,2),(2,4) yields (0,0),(1,1),(2,2),(2,3),(2,4).
  std::vector<TPoint> result;
  if (APoints.empty()) return result;
  TPoint p = APoints[0];
  result.push_back(p);
  for (size_t i = 1; i < APoints.size(); ++i) {
    const TPoint q = APoints[i];
    while (p.X != q.X || p.Y != q.Y) {
      // The difference of the two comparisons is the sign of q.X - p.X: 1, 0 or -1.
      p.X += (q.X > p.X) - (q.X < p.X);
      p.Y += (q.Y > p.Y) - (q.Y < p.Y);
      result.push_back(p);
    }
  }
  return result;
}

}  // namespace

CL_IMPLEMENT_CLASS(TvlPCSlantedPainter)

// --- Shape --------------------------------------------------------------------------------------

TvlTabSlantPositions TvlPCSlantedPainter::GetSlantedSides() {
  // Slanted sides count only for the skSlant kind on an unrotated control. Cut corners and rotated
  // tabs report an empty set, so overlaps, row lines and base pixels treat them as square.
  TvlCustomTabControl* c = ParentControl();
  if (c->TabSlants()->Kind() == skSlant && !c->Rotate()) return c->TabSlants()->Positions();
  return TvlTabSlantPositions{};
}

Integer TvlPCSlantedPainter::CalculateCutValue() {
  // For slants the cut spans the whole normal tab height less one pixel, making a 45-degree side.
  // Example: a normal height of 21 gives 20. Other kinds use a fixed 6.
  return ParentControl()->TabSlants()->Kind() == skSlant ? CalculateTabNormalHeight() - 1 : 6;
}

TSize TvlPCSlantedPainter::ShapeSize(TvlTab* ATab) {
  // Shape coordinates: s runs along the row and d across it. The shape's width is always measured
  // along the row, whatever the tab position.
  const TRect f = ATab->FullRect();
  return IsHorizontalRow(ATab->PaintingPosition()) ? TSize{f.Width(), f.Height()} : TSize{f.Height(), f.Width()};
}

// Maps shape point (S, D) to control pixels. D = 0 is the page-side edge of the full rect and D =
// h-1 the outer edge. S = 0 is the left end for top or bottom tabs and the bottom end for left or
// right tabs. Example: tpTop, full rect (10,0,60,20), S = 0, D = 0 gives (10,19).
TPoint TvlPCSlantedPainter::ShapeToControl(TvlTab* ATab, Integer S, Integer D) {
  const TRect f = ATab->FullRect();
  switch (ATab->PaintingPosition()) {
    case tpTop: return TPoint{f.Left + S, f.Bottom - 1 - D};
    case tpBottom: return TPoint{f.Left + S, f.Top + D};
    case tpLeft: return TPoint{f.Right - 1 - D, f.Bottom - 1 - S};
    case tpRight: return TPoint{f.Left + D, f.Bottom - 1 - S};
  }
  return TPoint{};
}

// Builds an open polyline in shape coordinates. It rises from (0,0) on the start side to the outer
// edge and falls to (w-1,0) on the end side, so the page side stays open. Example: w = 50, h = 20,
// skSlant on the left only gives (0,0),(19,19),(47,19),(49,17),(49,0).
std::vector<TPoint> TvlPCSlantedPainter::GetTabOutlinePoints(Integer AWidth, Integer AHeight) {
  TvlCustomTabControl* c = ParentControl();
  const TvlTabSlantKind kind = c->TabSlants()->Kind();
  const TvlTabSlantPositions positions = c->TabSlants()->Positions();
  // On a rotated control slants are ignored, so both sides fall to the plain corner cases below.
  const Boolean dropSlants = c->Rotate() && kind == skSlant;
  const Integer w = AWidth, h = AHeight;
  std::vector<TPoint> points;
  auto cornerCut = [&](Integer a) {
    points.push_back({0, 0});
    points.push_back({0, h - 1 - a});
    points.push_back({a, h - 1});
  };
  auto endCut = [&](Integer b) {
    points.push_back({w - b - 1, h - 1});
    points.push_back({w - 1, h - 1 - b});
    points.push_back({w - 1, 0});
  };
  if (positions.Contains(spLeft) && !dropSlants) {
    if (kind == skSlant) {
      points.push_back({0, 0});
      points.push_back({h - 1, h - 1});
    } else {
      // A listed side of a cut-corner kind runs straight up to d = h-7, then cuts 6 pixels
      // diagonally to the outer edge.
      cornerCut(6);
    }
  } else if (kind == skCutCorner && !positions.Empty()) {
    // With cut corners on, a side not listed is square: a straight run from the page edge to the
    // outer edge.
    points.push_back({0, 0});
    points.push_back({0, h - 1});
  } else {
    // The default is a 2-pixel corner cut. It applies when no side is listed, to the unlisted side
    // of a slanted tab, and to rotated slanted tabs.
    cornerCut(2);
  }
  if (positions.Contains(spRight) && !dropSlants) {
    if (kind == skSlant) {
      points.push_back({w - h, h - 1});
      points.push_back({w - 1, 0});
    } else {
      endCut(6);
    }
  } else if (kind == skCutCorner && !positions.Empty()) {
    points.push_back({w - 1, h - 1});
    points.push_back({w - 1, 0});
  } else {
    endCut(2);
  }
  return points;
}

// Returns a new region of exact pixel rows in control coordinates. With AInner false it covers the
// outline and interior; with AInner true it covers only the pixels strictly between the outline,
// excluding the outer-edge row. The region returned by GetTabClipRegion is freed by IsTabAtPos.
TvlRegion* TvlPCSlantedPainter::GetTabRegion(Integer ATabVisibleIndex, Boolean AInner) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TSize size = ShapeSize(tab);
  const Integer w = size.cx, h = size.cy;
  TvlRegion* region = New<TvlRegion>(TRect{});
  // A degenerate shape yields the empty region.
  if (w <= 0 || h <= 0) return region;
  // Per row d of the shape: the outline's extreme pixels on the start edge
  // (the points up to the outer edge) and on the end edge.
  const std::vector<TPoint> points = GetTabOutlinePoints(w, h);
  std::vector<TPoint> startEdge, endEdge;
  // split is the first point on the outer edge (d = h-1). The start edge is every point up to and
  // including it.
  size_t split = 0;
  while (split < points.size() && points[split].Y != h - 1) ++split;
  startEdge.assign(points.begin(), points.begin() + std::ptrdiff_t(std::min(split + 1, points.size())));
  size_t endFrom = split + 1;
  // Skips the outer-edge run up to its last point, where the end edge's descent begins. In the
  // example above the end edge becomes (47,19),(49,17),(49,0).
  while (endFrom < points.size() && points[endFrom].Y == h - 1 && endFrom + 1 < points.size() &&
         points[endFrom + 1].Y == h - 1)
    ++endFrom;
  endEdge.assign(points.begin() + std::ptrdiff_t(std::min(endFrom, points.size())), points.end());
  // For each row d, the smallest and largest s the rasterised edge touches. A diagonal touches one
  // s per row, a vertical run many rows at the same s.
  std::map<Integer, std::pair<Integer, Integer>> starts, ends;  // d -> (min s, max s)
  auto collect = [](const std::vector<TPoint>& AEdge, std::map<Integer, std::pair<Integer, Integer>>& AOut) {
    for (const TPoint& p : RasterizePolyline(AEdge)) {
      auto it = AOut.find(p.Y);
      if (it == AOut.end())
        AOut[p.Y] = {p.X, p.X};
      else
        it->second = {std::min(it->second.first, p.X), std::max(it->second.second, p.X)};
    }
  };
  collect(startEdge, starts);
  collect(endEdge, ends);
  const TvlTabPosition position = tab->PaintingPosition();
  const TRect f = tab->FullRect();
  // Each row becomes a one-pixel strip. The outer region spans from the start edge's leftmost
  // pixel to the end edge's rightmost. The inner region spans from one past the start edge's
  // rightmost to one before the end edge's leftmost. Example: left slant, h = 20, row d = 5: the
  // start pixel is s = 5, so the inner strip begins at s = 6.
  for (Integer d = 0; d < h; ++d) {
    if (AInner && d == h - 1) break;  // the outer edge is outline throughout
    auto s = starts.find(d);
    auto e = ends.find(d);
    // Rows missing from either edge, and rows where the inner span is empty, add nothing.
    if (s == starts.end() || e == ends.end()) continue;
    const Integer s1 = AInner ? s->second.second + 1 : s->second.first;
    const Integer s2 = AInner ? e->second.first - 1 : e->second.second;
    if (s1 > s2) continue;
    TRect r;
    switch (position) {
      // For left or right tabs s grows upward, so s2 gives the strip's top and s1 its bottom.
      case tpTop: r = TRect{f.Left + s1, f.Bottom - 1 - d, f.Left + s2 + 1, f.Bottom - d}; break;
      case tpBottom: r = TRect{f.Left + s1, f.Top + d, f.Left + s2 + 1, f.Top + d + 1}; break;
      case tpLeft: r = TRect{f.Right - 1 - d, f.Bottom - 1 - s2, f.Right - d, f.Bottom - s1}; break;
      case tpRight: r = TRect{f.Left + d, f.Bottom - 1 - s2, f.Left + d + 1, f.Bottom - s1}; break;
    }
    region->Combine(New<TvlRegion>(r), roAdd);
  }
  return region;
}

// The one-pixel strip just outside the visible rect on the page side, beneath the tab toward the
// client area.
TRect TvlPCSlantedPainter::BaseStrip(TvlTab* ATab) {
  const TRect v = ATab->VisibleRect();
  switch (ATab->PaintingPosition()) {
    case tpTop: return TRect{v.Left, v.Bottom, v.Right, v.Bottom + 1};
    case tpBottom: return TRect{v.Left, v.Top - 1, v.Right, v.Top};
    case tpLeft: return TRect{v.Right, v.Top, v.Right + 1, v.Bottom};
    case tpRight: return TRect{v.Left - 1, v.Top, v.Left, v.Bottom};
  }
  return TRect{};
}

// Clipping to the visible rect removes the parts of a tab scrolled out of view. The main tab also
// gets its base strip, so hit tests and clipping include the pixel row joining it to the page. The
// caller frees the result.
TvlRegion* TvlPCSlantedPainter::GetTabClipRegion(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  TvlRegion* region = GetTabRegion(ATabVisibleIndex, false);
  region->Combine(New<TvlRegion>(tab->VisibleRect()), roIntersect);
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex())
    region->Combine(New<TvlRegion>(BaseStrip(tab)), roAdd);
  return region;
}

// Hit test on the exact clipped shape. Because slanted neighbours overlap, a point inside this tab
// that also lies inside the following tab loses to it when that tab is the main one.
Boolean TvlPCSlantedPainter::IsTabAtPos(Integer ATabVisibleIndex, Integer X, Integer Y) {
  TvlRegion* region = GetTabClipRegion(ATabVisibleIndex);
  Finally freeRegion([&] { Free(region); });
  if (!region->PtInRegion(X, Y)) return false;
  // The main tab lies on top of its neighbours.
  Integer first, last;
  vlPCGetShownTabRange(ParentControl(), first, last);
  const Integer next = ATabVisibleIndex + 1;
  // A following tab outside the shown range, or one that is not the main tab, cannot claim the
  // point.
  if (next > last || next != ParentControl()->MainTabVisibleIndex()) return true;
  TvlRegion* nextRegion = GetTabClipRegion(next);
  Finally freeNext([&] { Free(nextRegion); });
  return !nextRegion->PtInRegion(X, Y);
}

// --- Measures -----------------------------------------------------------------------------------

Integer TvlPCSlantedPainter::GetMinTabExtent() {
  // The smallest extent a tab's content may have, so the slants or cuts fit. Rotated gives 0 and
  // no listed sides give 8. For slants with FCutValue 20 and both sides: 20*2 - 4 + 8 = 44. For
  // cut corners with FCutValue 6, one side and frame width 2: 6 + 2 + 4 = 12.
  TvlCustomTabControl* c = ParentControl();
  if (c->Rotate()) return 0;
  const TvlTabSlantPositions positions = c->TabSlants()->Positions();
  if (positions.Empty()) return 8;
  const Integer n = positions.Contains(spLeft) + positions.Contains(spRight);
  if (c->TabSlants()->Kind() == skSlant) return FCutValue * n - 2 * n + 8;
  return FCutValue * n + GetFrameWidth() * (2 - n) + 4;
}

// The border is added on both sides only to a non-zero dimension, so an absent image keeps an
// extent of 0.
void TvlPCSlantedPainter::GetImageExtent(TSize& ASize) {
  ASize = GetImageSize();
  const Integer border = ParentControl()->ImageBorder();
  if (ASize.cx > 0) ASize.cx += 2 * border;
  if (ASize.cy > 0) ASize.cy += 2 * border;
}

// A fixed TabWidth of 1 or more overrides the measured width. Otherwise the width is content
// extent + caption width (+ image-to-text distance when an image sits beside the text), at least
// the minimum. Example: 20 + 40 + 6 = 66.
Integer TvlPCSlantedPainter::CalculateTabNormalWidth(TvlTab* ATab) {
  if (!ATab->Visible()) return 0;
  TvlCustomTabControl* c = ParentControl();
  const Integer v = ATab->VisibleIndex();
  if (c->TabWidth() >= 1) return c->TabWidth();
  Integer result = GetTabContentExtent(v);
  if (!ATab->Caption().empty()) {
    result += vlPCGetTabTextSize(ATab, ATab->Caption()).cx;
    // A rotated control reserves image space on every tab when images exist, so the distance is
    // added even without this tab's own image.
    if (HasTabImage(v) || (HasImages() && c->Rotate())) result += GetImageTextDistance(v);
  }
  return std::max(result, GetMinTabNormalWidth(v));
}

Integer TvlPCSlantedPainter::GetTabContentExtent(Integer ATabVisibleIndex) {
  TvlPCMarginPair margins;
  GetTextHorzMargins(ATabVisibleIndex, margins);
  Integer result = margins.First + margins.Second;
  // Index -1 asks for any tab, so image space is counted whenever images exist at all.
  if (HasImages() && (ATabVisibleIndex == -1 || HasTabImage(ATabVisibleIndex) || ParentControl()->Rotate())) {
    TSize image;
    GetImageExtent(image);
    result += image.cx;
  }
  // The minimum extent keeps even an empty tab wide enough for its slanted or cut ends.
  return std::max(result, GetMinTabExtent());
}

Integer TvlPCSlantedPainter::GetTabContentHeight() {
  TRect text, image;
  GetTextAreaMargins(-1, text);
  GetImageAreaMargins(-1, image);
  TSize extent;
  GetImageExtent(extent);
  // The taller of the tallest caption with its text margins and the image with its image margins,
  // both taken for any tab (-1).
  return std::max(GetMaxTabTextHeight() + text.Top + text.Bottom, extent.cy + image.Top + image.Bottom);
}

void TvlPCSlantedPainter::GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  TvlCustomTabControl* c = ParentControl();
  if (!c->Rotate()) {
    // Unrotated tabs push the image away from the outer edge: with frame width 2, top 5 and bottom
    // 1.
    AMargins = TRect{0, GetFrameWidth() + 3, 0, 1};
    return;
  }
  // Rotated tabs use equal margins, one pixel larger when cut corners are on.
  const Integer m = c->TabSlants()->Kind() == skCutCorner && !c->TabSlants()->Positions().Empty()
                        ? GetFrameWidth() + 2
                        : GetFrameWidth() + 1;
  AMargins = TRect{0, m, 0, m};
}

void TvlPCSlantedPainter::GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  AMargins = ParentControl()->Rotate() ? TRect{0, 4, 0, 2} : TRect{0, 5, 0, 1};
}

// First is the margin at the text's start, Second at its end. Unrotated, a slanted or cut side
// reserves the cut (6 for cut corners, FCutValue for slants) and a plain side 3. Example: left
// slant only, FCutValue 20, gives {20, 3}.
void TvlPCSlantedPainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  TvlCustomTabControl* c = ParentControl();
  const TvlTabSlantPositions positions = c->TabSlants()->Positions();
  const Boolean cutCorner = c->TabSlants()->Kind() == skCutCorner;
  const Boolean topToBottom = c->Options().Contains(pcoTopToBottomText);
  // Index -1 falls back to the control's tab position.
  const TvlTabPosition position =
      ATabVisibleIndex == -1 ? c->TabPosition() : ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPosition();
  if (!c->Rotate()) {
    const Integer cut = cutCorner ? 6 : FCutValue;
    AMargins = TvlPCMarginPair{positions.Contains(spLeft) ? cut : 3, positions.Contains(spRight) ? cut : 3};
    // In vertical rows shape s starts at the bottom, so top-to-bottom text runs opposite it and
    // the pair is swapped.
    if (!IsHorizontalRow(position) && topToBottom) std::swap(AMargins.First, AMargins.Second);
    return;
  }
  // Rotated: 2 at the start and 6 at the end (7 with cut corners on). The pair is swapped where
  // the reading direction runs against the shape's s axis.
  AMargins = TvlPCMarginPair{2, cutCorner && !positions.Empty() ? 7 : 6};
  if ((position == tpTop && topToBottom) || (position == tpBottom && !topToBottom) || position == tpLeft)
    std::swap(AMargins.First, AMargins.Second);
}

void TvlPCSlantedPainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  GetTextHorzMargins(ATabVisibleIndex, AMargins);
}

// X is the gap between neighbouring tabs in a row. It is 1 without slants; otherwise the tabs
// overlap by half the cut per slanted side. Example: FCutValue 21, both sides: -(21/2)*2 = -20. Y
// = -3 makes rows overlap by 3 pixels. Rotated controls exchange the two.
void TvlPCSlantedPainter::GetTabsDistance(TPoint& ADistance) {
  const TvlTabSlantPositions sides = GetSlantedSides();
  const Integer n = sides.Contains(spLeft) + sides.Contains(spRight);
  ADistance = TPoint{n == 0 ? 1 : -(FCutValue / 2) * n, -3};
  if (ParentControl()->Rotate()) std::swap(ADistance.X, ADistance.Y);
}

void TvlPCSlantedPainter::GetTabsContainerOffsets(TRect& R) {
  R = TRect{};
  TvlCustomTabControl* c = ParentControl();
  if (!c->IsTabsContainer()) return;
  const TvlTabSlantPositions sides = GetSlantedSides();
  const Boolean topOrLeft = c->TabPosition() == tpTop || c->TabPosition() == tpLeft;
  // near and far are the row's start and end in shape terms. For tabs on the bottom or right the
  // row's left-or-top end is its far end.
  const Boolean near = sides.Contains(topOrLeft ? spLeft : spRight);
  const Boolean far = sides.Contains(topOrLeft ? spRight : spLeft);
  // A slanted end leaves a 1-pixel offset and a square end 2. The tabs side is offset by 2.
  R = TRect{near ? 1 : 2, 2, far ? 1 : 2, 0};
}

void TvlPCSlantedPainter::GetTabsRectExtension(TRect& AInsets) {
  AInsets = TRect{};
  const TvlTabSlantPositions sides = GetSlantedSides();
  if (IsHorizontalRow(ParentControl()->TabPosition())) {
    // One extra pixel on each slanted end of the tabs rect; in vertical rows the start lies at the
    // bottom and the end at the top.
    if (sides.Contains(spLeft)) AInsets.Left = 1;
    if (sides.Contains(spRight)) AInsets.Right = 1;
  } else {
    if (sides.Contains(spLeft)) AInsets.Bottom = 1;
    if (sides.Contains(spRight)) AInsets.Top = 1;
  }
}

void TvlPCSlantedPainter::GetClientRectOffsets(TRect& R) {
  inherited::GetClientRectOffsets(R);
  TvlCustomTabControl* c = ParentControl();
  // The extra offsets apply only when at least one tab row is actually shown.
  const Boolean tabsShown = !c->HideTabs() && c->RowCount() > 0;
  if (c->IsTabsContainer() && tabsShown) R.Top += 2;
  // Without a frame, one pixel is added on the tabs side, and on the opposite side too when tabs
  // lie on both sides.
  if (!IsFrameDrawn() && tabsShown) {
    R.Top += 1;
    if (ParentInfo()->TabsOnBothSides()) R.Bottom += 1;
  }
}

// --- Colours ------------------------------------------------------------------------------------

TColor TvlPCSlantedPainter::GetClientColor() {
  TvlCustomTabControl* c = ParentControl();
  const Integer main = c->MainTabVisibleIndex();
  // In container mode the page takes the main tab's colour (clBtnFace when it has none), so the
  // main tab and the page read as one surface.
  if (c->IsTabsContainer() && main != -1) {
    const TColor own = GetTabOwnColor(main);
    return own == clDefault ? clBtnFace : own;
  }
  return inherited::GetClientColor();
}

TColor TvlPCSlantedPainter::GetTabColor(Integer ATabVisibleIndex) {
  // A highlighted tab is always clHighlight, ahead of its own colour.
  if (ParentInfo()->GetTab(ATabVisibleIndex)->Highlighted()) return clHighlight;
  const TColor own = GetTabOwnColor(ATabVisibleIndex);
  if (own != clDefault) return own;
  // The fallback matches GetClientColor in container mode, so an uncoloured main tab blends with
  // the page.
  return ParentControl()->IsTabsContainer() ? clBtnFace : ParentControl()->Color();
}

void TvlPCSlantedPainter::GetTabGradientColors(Integer ATabVisibleIndex, TColor& AColor1, TColor& AColor2) {
  const TColor c = GetTabColor(ATabVisibleIndex);
  // The hot tab blends from its colour raised 20 per cent down to the colour itself. The other
  // tabs run from raised 13 per cent to the colour passed through nbScaleColorBrightness with 90.
  if (ATabVisibleIndex == ParentControl()->HotTrackTabVisibleIndex()) {
    AColor1 = Light(c, 20);
    AColor2 = c;
  } else {
    AColor1 = Light(c, 13);
    AColor2 = nbScaleColorBrightness(c, 90);
  }
}

// --- Buttons ------------------------------------------------------------------------------------

Integer TvlPCSlantedPainter::GetButtonWidth(TvlPCNavigatorButton AButton) {
  switch (AButton) {
    case nbGoDialog: return 13;
    case nbClose: return 16;
    default: return 17;
  }
}

Integer TvlPCSlantedPainter::GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) {
  // The close button keeps 3 pixels from its neighbours; every other pair is 1 apart.
  return AButton1 == nbClose || AButton2 == nbClose ? 3 : 1;
}

Integer TvlPCSlantedPainter::GetButtonsRegionSideOffset() { return ParentControl()->IsTabsContainer() ? 2 : 1; }

Integer TvlPCSlantedPainter::GetButtonsRegionEndOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

TColor TvlPCSlantedPainter::GetButtonColor(TvlPCNavigatorButtonState AState) {
  if (AState == nbsHot) return nbBlendColors(clBtnFace, clWhite, 35);
  if (AState == nbsPressed) return nbBlendColors(clBtnFace, clBlack, 90);
  return clBtnFace;
}

TColor TvlPCSlantedPainter::GetButtonGlyphColor(TvlPCNavigatorButtonState AState) {
  // A disabled control greys every glyph whatever the button's own state.
  if (AState == nbsDisabled || !ParentControl()->Enabled()) return clBtnShadow;
  if (AState == nbsPressed) return nbBlendColors(ParentControl()->Color(), clWhite, 10);
  return clBtnText;
}

void TvlPCSlantedPainter::GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) {
  AColors.FillColor = GetButtonGlyphColor(ParentInfo()->GetNavigatorButtonState(AButton));
  AColors.OutlineColor = AColors.FillColor;
  // Fill and outline share one colour. Coloured is on, so glyphs are never embossed here, and only
  // the close button uses the compact shape.
  AColors.Coloured = true;
  AColors.CompactClose = AButton == nbClose;
}

void TvlPCSlantedPainter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  // A one-pixel frame, black while hot or pressed and shadow otherwise.
  Canvas()->FrameRect(R, AState == nbsHot || AState == nbsPressed ? clBlack : clBtnShadow);
  R = vlInflateRectBy(R, -1, -1);
}

// --- Page ---------------------------------------------------------------------------------------

namespace {

// R grown by ADistance on the tab side.
TRect GrowTowardTabs(TRect R, TvlTabPosition APosition, Integer ADistance) {
  // Only the edge facing the tabs moves, by ADistance.
  switch (APosition) {
    case tpTop: R.Top -= ADistance; break;
    case tpBottom: R.Bottom += ADistance; break;
    case tpLeft: R.Left -= ADistance; break;
    case tpRight: R.Right += ADistance; break;
  }
  return R;
}

}  // namespace

void TvlPCSlantedPainter::DrawClientArea() {
  TvlCustomTabControl* c = ParentControl();
  TRect r = GetClientRect();
  // In container mode the fill extends 2 pixels toward the tabs, matching the 2 pixels
  // GetClientRectOffsets adds there, so the gap under the tabs takes the page colour.
  if (c->IsTabsContainer()) r = GrowTowardTabs(r, c->TabPosition(), 2);
  Canvas()->FillRect(r, GetClientColor());
}

void TvlPCSlantedPainter::DrawFrame() {
  TvlCustomTabControl* c = ParentControl();
  // A one-pixel border just outside the client rect, extended toward the tabs like the client
  // fill.
  TRect r = vlInflateRectBy(GetClientRect(), 1, 1);
  if (c->IsTabsContainer()) r = GrowTowardTabs(r, c->TabPosition(), 2);
  Canvas()->FrameRect(r, GetTabBorderColor());
}

// --- Tabs ---------------------------------------------------------------------------------------

void TvlPCSlantedPainter::FillTabShape(TvlCanvas* ACanvas, const TRect& R, Boolean ASwapColors,
                                       Boolean AHorizontalGradient, Integer ATabVisibleIndex) {
  TvlCustomTabControl* c = ParentControl();
  const Boolean main = ATabVisibleIndex == c->MainTabVisibleIndex();
  const Boolean hotMain = main && IsMainTabHotTracked() && ATabVisibleIndex == c->HotTrackTabVisibleIndex();
  if (main && !hotMain) {
    ACanvas->FillRect(R, GetTabColor(ATabVisibleIndex));
    return;
  }
  TColor c1, c2;
  if (c->Options().Contains(pcoGradient)) {
    GetTabGradientColors(ATabVisibleIndex, c1, c2);
  } else {
    c1 = GetTabColor(ATabVisibleIndex);
    c2 = c1;
  }
  const TvlTabPosition position = ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPosition();
  // For a hot main tab on the bottom or right the gradient ends swap, so it runs the same way
  // relative to the page as on top or left.
  if (hotMain && (position == tpBottom || position == tpRight)) std::swap(c1, c2);
  if (ASwapColors) std::swap(c1, c2);
  nbFillGradientRect(ACanvas->Handle(), R, c1, AHorizontalGradient, c2);
}

// The outline polyline is mapped point by point from shape to control coordinates and drawn in the
// border colour.
void TvlPCSlantedPainter::DrawTabOutline(Integer ATabVisibleIndex, const TRect& R) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TSize size = ShapeSize(tab);
  std::vector<TPoint> points = GetTabOutlinePoints(size.cx, size.cy);
  for (TPoint& p : points) p = ShapeToControl(tab, p.X, p.Y);
  DrawPolylineWithEnd(points, GetTabBorderColor());
}

// Only the hot and main tabs get a band, frame width + 3 pixels deep, along the outer edge.
// Excluding the band from the clip keeps the later fill from covering it, so this must run before
// FillTabShape.
void TvlPCSlantedPainter::DrawTabHighlight(Integer ATabVisibleIndex) {
  TvlCustomTabControl* c = ParentControl();
  if (ATabVisibleIndex != c->HotTrackTabVisibleIndex() && ATabVisibleIndex != c->MainTabVisibleIndex()) return;
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TRect f = tab->FullRect();
  const Integer band = GetFrameWidth() + 3;
  TRect r = f;
  switch (tab->PaintingPosition()) {
    case tpTop: r.Bottom = f.Top + band; break;
    case tpBottom: r.Top = f.Bottom - band; break;
    case tpLeft: r.Right = f.Left + band; break;
    case tpRight: r.Left = f.Right - band; break;
  }
  Canvas()->FillRect(r, clHighlight);
  Canvas()->ExcludeClipRect(r);
}

void TvlPCSlantedPainter::DrawMainTabBase(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  // Painting the base strip in the tab colour covers the page-side line beneath the main tab,
  // joining it to the page.
  Canvas()->FillRect(BaseStrip(tab), GetTabColor(ATabVisibleIndex));
  const TvlTabSlantPositions sides = GetSlantedSides();
  const TSize size = ShapeSize(tab);
  // A square side continues one pixel past the page-side edge (d = -1) in the border colour, so
  // its vertical line meets the page line across the base strip.
  if (!sides.Contains(spLeft)) {
    const TPoint p = ShapeToControl(tab, 0, -1);
    Canvas()->SetPixel(p.X, p.Y, GetTabBorderColor());
  }
  if (!sides.Contains(spRight)) {
    const TPoint p = ShapeToControl(tab, size.cx - 1, -1);
    Canvas()->SetPixel(p.X, p.Y, GetTabBorderColor());
  }
}

void TvlPCSlantedPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  TvlCustomTabControl* c = ParentControl();
  // Order matters. The outline is drawn unclipped first, then the clip narrows to the inner region
  // so the highlight and fill cannot overwrite outline pixels. The clip is restored before the
  // base strip, which lies outside the shape.
  SaveClipRegion();
  const TRect r = ATab->FullRect();
  DrawTabOutline(ATabVisibleIndex, r);
  Canvas()->SetClipRegion(GetTabRegion(ATabVisibleIndex, true), roIntersect);
  DrawTabHighlight(ATabVisibleIndex);
  FillTabShape(Canvas(), r, false, !IsHorizontalRow(ATab->PaintingPosition()), ATabVisibleIndex);
  RestoreClipRegion();
  if (ATabVisibleIndex == c->MainTabVisibleIndex()) DrawMainTabBase(ATabVisibleIndex);
  TRect text = OutTabImageAndTextData().TabTextRect;
  if (!vlIsRectEmpty(text)) {
    // The focus rect frames the text with 3 pixels along the text and 2 across it; vertical text
    // swaps the two.
    text = vlPCIsVerticalText(c) ? vlInflateRectBy(text, 2, 3) : vlInflateRectBy(text, 3, 2);
    Canvas()->Brush()->SetColor(GetTabColor(ATabVisibleIndex));
    DrawTabFocusRect(ATabVisibleIndex, text);
  }
}

// Repaints the tab's fill into a caption bitmap at ARect by moving the full rect into bitmap
// coordinates. Example: horizontal text, ARect at (30,5), full rect (10,0,90,20) gives
// (-20,-5,60,15).
void TvlPCSlantedPainter::DrawTextBitmapBackground(TBitmap* ABitmap, const TRect& ARect, Integer ATabVisibleIndex) {
  TvlCustomTabControl* c = ParentControl();
  TRect r = ParentInfo()->GetTab(ATabVisibleIndex)->FullRect();
  TPoint origin{ARect.Left, ARect.Top};
  const Boolean vertical = vlPCIsVerticalText(c);
  if (vertical) {
    // The caption bitmap of vertical text is drawn unturned.
    r = TRect{r.Top, r.Left, r.Bottom, r.Right};
    origin = TPoint{origin.Y, origin.X};
  }
  r = vlOffsetRect(r, -origin.X, -origin.Y);
  const Boolean topToBottom = vertical && c->Options().Contains(pcoTopToBottomText);
  const Boolean bottomToTop = vertical && !topToBottom;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  // Mirrors the rect across the bitmap where the text's direction runs against the bitmap axis, so
  // the gradient lines up with the tab behind it.
  if (c->Rotate() && bottomToTop)
    r = TRect{w - r.Right, r.Top, w - r.Left, r.Bottom};
  else if (!c->Rotate() && topToBottom)
    r = TRect{r.Left, h - r.Bottom, r.Right, h - r.Top};
  // The gradient ends swap in exactly the cases mirrored above, keeping the colours in the same
  // place as on the tab.
  const Boolean swap = (!c->Rotate() && topToBottom) || (c->Rotate() && bottomToTop);
  TvlCanvas* canvas = New<TvlCanvas>(ABitmap->Canvas());
  Finally done([&] { Free(canvas); });
  FillTabShape(canvas, r, swap, c->Rotate(), ATabVisibleIndex);
}

void TvlPCSlantedPainter::PaintTabs() {
  // The main tab is painted before all others, then the rows are painted outward from the page.
  // The weak reference detects a control destroyed during a PaintTab call and stops painting.
  TvlCustomTabControl* c = ParentControl();
  Integer first, last;
  vlPCGetShownTabRange(c, first, last);
  const Integer main = c->MainTabVisibleIndex();
  TWeakRef<TvlCustomTabControl> self(c);
  if (main >= first && main <= last && main != -1) {
    PaintTab(main);
    if (!self) return;
  }
  const TvlPCLineIndexBoundsArray rows = vlPCGetVisibleRowBounds(c);
  const Integer rowCount = Integer(rows.size());
  // Example: topCount 2 and rowCount 3 give the order 1, 0, 2.
  const Integer topCount = std::min(c->TopOrLeftPartRowCount(), rowCount);
  // Rows from the one nearest the page outward, the top-or-left part first.
  std::vector<Integer> order;
  for (Integer row = topCount - 1; row >= 0; --row) order.push_back(row);
  for (Integer row = topCount; row < rowCount; ++row) order.push_back(row);
  const TvlTabPosition position = c->TabPosition();
  const Boolean horizontal = IsHorizontalRow(position);
  const TvlTabSlantPositions sides = GetSlantedSides();
  TPoint distance;
  GetTabsDistance(distance);
  // Unrotated rowGap is -3, so the row lines' ends start 3 pixels in from the row's outer side,
  // where the next row overlaps.
  const Integer rowGap = distance.Y;
  for (Integer row : order) {
    const TvlPCIndexInterval bounds = rows[size_t(row)];
    // A Left of -1 marks a row without visible tabs; it gets neither tabs nor lines.
    if (bounds.Left == -1) continue;
    for (Integer i = bounds.Left; i <= bounds.Right; ++i) {
      if (i == main || i < first || i > last) continue;
      PaintTab(i);
      if (!self) return;
    }
    // The row line: from the visible start of the row's first tab to the
    // visible end of its last, reaching the control's edge for the row
    // nearest the page and at a slanted end.
    const Boolean nearest = row == topCount - 1 || row == topCount;
    const Boolean outermost = (row == 0 && topCount > 0) || (row == rowCount - 1 && topCount != rowCount);
    TRect a = ParentInfo()->GetTab(bounds.Left)->VisibleRect();
    const TRect b = ParentInfo()->GetTab(bounds.Right)->VisibleRect();
    // The union of the first and last tabs' visible rects covers the whole row.
    TRect r{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
    // The start of a row (s = 0 of its tabs) lies left for tabs on top or
    // bottom, at the bottom for tabs left or right.
    if (horizontal) {
      // Stretching to the control's edge lets the page-side line span the full width and puts
      // slanted-end lines at the edge.
      if (nearest || sides.Contains(spLeft)) r.Left = 0;
      if (nearest || sides.Contains(spRight)) r.Right = c->Width();
    } else {
      if (nearest || sides.Contains(spLeft)) r.Bottom = c->Height();
      if (nearest || sides.Contains(spRight)) r.Top = 0;
    }
    TRect pageLine, startLine, endLine;
    switch (position) {
      case tpTop:
        r.Top -= rowGap;
        // The extra pixel puts the page line just outside the tabs, on the same row as the main
        // tab's base strip.
        r.Bottom += 1;
        pageLine = TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom};
        startLine = TRect{r.Left, r.Top, r.Left + 1, r.Bottom};
        endLine = TRect{r.Right - 1, r.Top, r.Right, r.Bottom};
        break;
      case tpBottom:
        r.Bottom += rowGap;
        r.Top -= 1;
        pageLine = TRect{r.Left, r.Top, r.Right, r.Top + 1};
        startLine = TRect{r.Left, r.Top, r.Left + 1, r.Bottom};
        endLine = TRect{r.Right - 1, r.Top, r.Right, r.Bottom};
        break;
      case tpLeft:
        r.Left -= rowGap;
        r.Right += 1;
        pageLine = TRect{r.Right - 1, r.Top, r.Right, r.Bottom};
        startLine = TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom};
        endLine = TRect{r.Left, r.Top, r.Right, r.Top + 1};
        break;
      case tpRight:
        r.Right += rowGap;
        r.Left -= 1;
        pageLine = TRect{r.Left, r.Top, r.Left + 1, r.Bottom};
        startLine = TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom};
        endLine = TRect{r.Left, r.Top, r.Right, r.Top + 1};
        break;
    }
    // Each line is excluded from the clip once drawn, so rows painted later, further out, cannot
    // paint over it.
    auto line = [&](const TRect& ALine) {
      Canvas()->FillRect(ALine, GetTabBorderColor());
      Canvas()->ExcludeClipRect(ALine);
    };
    line(pageLine);
    // End lines are drawn only on slanted sides, and never for the outermost row of a part.
    if (!outermost) {
      if (sides.Contains(spLeft)) line(startLine);
      if (sides.Contains(spRight)) line(endLine);
    }
  }
}
