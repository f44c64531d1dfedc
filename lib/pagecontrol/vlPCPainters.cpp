// The standard tab painter, the colours the styles share and the start-up
// step that registers the styles.
#include "lib/pagecontrol/vlPCPainters.h"

#include <algorithm>
#include <cmath>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlSystemPalette.h"
#include "lib/pagecontrol/vlPCButtonsPainter.h"
#include "lib/pagecontrol/vlPCExtraFlatPainter.h"
#include "lib/pagecontrol/vlPCImageList.h"
#include "lib/pagecontrol/vlPCOffice11Painter.h"
#include "lib/pagecontrol/vlPCOneNotePainter.h"
#include "lib/pagecontrol/vlPCSlantedPainter.h"
#include "lib/pagecontrol/vlPCTabsPainter.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace {

// Decides which axis a row runs along: rows on the top or bottom run along X, rows on the left or
// right run along Y. The button and layout code below uses it to choose between widths and
// heights.
Boolean IsHorizontalRow(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpBottom; }

// Deflates R by insets (left, top, right, bottom).
TRect DeflateBy(const TRect& R, const TRect& AInsets) {
  // The insets are subtracted, not clamped, so a negative inset grows the rectangle. Example: R
  // (0, 0, 100, 50) with insets (2, 3, 4, 5) gives (2, 3, 96, 45).
  return TRect{R.Left + AInsets.Left, R.Top + AInsets.Top, R.Right - AInsets.Right, R.Bottom - AInsets.Bottom};
}

// A polyline that includes its end pixel.
void PolylineWithEnd(TvlCanvas* ACanvas, std::initializer_list<TPoint> APoints, TColor AColor) {
  // APoints must not be empty, because back() is read from the copied vector.
  std::vector<TPoint> points(APoints);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  // Line drawing leaves out the last pixel of a line, so one more point is added one pixel down
  // and right of the last one. That makes the given end point get drawn. Example: a last point of
  // (10, 0) adds (11, 1).
  const TPoint last = points.back();
  points.push_back(TPoint{last.X + 1, last.Y + 1});
  ACanvas->Polyline(points);
}

}  // namespace

// R's Right and Bottom are exclusive, so the dark edges lie on r - 1 and b - 1. The light top-left
// lines stop at r - 2 and b - 2, which gives the bottom-left and top-right corner pixels to the
// dark lines. A raised bevel is light at the top-left and dark at the bottom-right; ASunken swaps
// the colours of each pair. AThick adds a second, inner line on each side.
void vlPCDraw3DBevel(TvlCanvas* ACanvas, const TRect& R, Boolean ASunken, Boolean AThick) {
  const Integer l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  if (AThick) {
    const TColor outerLight = ASunken ? clBtnShadow : cl3DLight;
    const TColor innerLight = ASunken ? cl3DDkShadow : clBtnHighlight;
    const TColor outerDark = ASunken ? clBtnHighlight : cl3DDkShadow;
    const TColor innerDark = ASunken ? cl3DLight : clBtnShadow;
    PolylineWithEnd(ACanvas, {{l, b - 2}, {l, t}, {r - 2, t}}, outerLight);
    PolylineWithEnd(ACanvas, {{l + 1, b - 3}, {l + 1, t + 1}, {r - 3, t + 1}}, innerLight);
    PolylineWithEnd(ACanvas, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}}, outerDark);
    PolylineWithEnd(ACanvas, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}}, innerDark);
  } else {
    PolylineWithEnd(ACanvas, {{l, b - 2}, {l, t}, {r - 2, t}}, ASunken ? cl3DDkShadow : cl3DLight);
    PolylineWithEnd(ACanvas, {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}}, ASunken ? cl3DLight : cl3DDkShadow);
  }
}

// --- TvlPCStandardPainter ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCStandardPainter)

void TvlPCStandardPainter::Create(TvlCustomTabControl* AParent) {
  inherited::Create(AParent);
  // Starts with an empty button queue, so hit tests and go dialog lookups find nothing until
  // CalculateTabsPosition has laid the buttons out.
  FButtonsQueue.clear();
}

void TvlPCStandardPainter::Destroy() {
  FButtonsQueue.clear();
  inherited::Destroy();
}

// Takes the larger of the content height and the style's minimum. With Rotate, an image, and an
// odd gap between height and image height, it adds one so the image can be centred evenly. The
// control's TabHeight is then a floor. Example: content 25 with a 16-pixel image gives a gap of 9,
// which is odd, so 26; a TabHeight of 30 then gives 30.
Integer TvlPCStandardPainter::CalculateTabNormalHeight() {
  Integer h = std::max(GetTabContentHeight(), GetMinTabNormalHeight());
  const Integer imageHeight = GetImageSize().cy;
  if (ParentControl()->Rotate() && imageHeight > 0 && (h - imageHeight) % 2 != 0) ++h;
  if (h < ParentControl()->TabHeight()) h = ParentControl()->TabHeight();
  return h;
}

// A positive TabWidth fixes the width. Otherwise the width is the content extent plus the
// caption's text width. Either way it is raised to the tab's minimum. Example: TabWidth 0, no
// images and a 40-pixel caption give 12 + 40 = 52.
Integer TvlPCStandardPainter::CalculateTabNormalWidth(TvlTab* ATab) {
  const Integer v = ATab->VisibleIndex();
  Integer result = ParentControl()->TabWidth();
  if (result <= 0) {
    result = GetTabContentExtent(v);
    if (!ATab->Caption().empty()) result += vlPCGetTabTextSize(ATab, ATab->Caption()).cx;
  }
  return std::max(result, GetMinTabNormalWidth(v));
}

// Reads the queue built by the last CalculateButtonPositions call. It returns an empty rectangle
// when the go dialog button is not shown.
TRect TvlPCStandardPainter::GetGoDialogButtonBounds() {
  for (const TvlPCNavigatorButtonPosition& p : FButtonsQueue)
    if (p.Button == nbGoDialog) return p.ButtonRect;
  return TRect{};
}

// The tables are indexed by GetStandardStyle(), which must be 0, 1 or 2. Each entry holds (left,
// top, right, bottom) margins. Where the two tables differ, the main tab gets wider margins, for
// example 8/3 instead of 6/0 for left/bottom in entry 0.
void TvlPCStandardPainter::GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  static const TRect kOther[3] = {{6, 1, 0, 0}, {6, -1, 0, 1}, {6, -1, 0, 1}};
  static const TRect kSelected[3] = {{8, 1, 0, 3}, {7, -1, 0, 1}, {7, -1, 0, 1}};
  AMargins = IsTabPaintedSelected(ATabVisibleIndex) ? kSelected[GetStandardStyle()] : kOther[GetStandardStyle()];
}

void TvlPCStandardPainter::GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  AMargins = TvlPCMarginPair{};
}

// Same indexing as the image margins. In entry 0 the main tab's bottom margin is 2 instead of -1;
// the other entries do not change when selected.
void TvlPCStandardPainter::GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  static const TRect kOther[3] = {{5, 1, 5, -1}, {6, 0, 4, 1}, {6, 0, 4, 1}};
  static const TRect kSelected[3] = {{5, 1, 5, 2}, {6, 0, 4, 1}, {6, 0, 4, 1}};
  AMargins = IsTabPaintedSelected(ATabVisibleIndex) ? kSelected[GetStandardStyle()] : kOther[GetStandardStyle()];
}

void TvlPCStandardPainter::GetGoDialogPosition(const TSize& AMenuSize, TPoint& APosition) {
  // Indexed by [tab position][navigator position], so both values must be 0 to 3. Codes 2 and 3
  // line the menu's right edge up with the button's right edge. Codes 1 and 3 put the menu above
  // the button instead of below it.
  static const Integer kCodes[4][4] = {{0, 0, 2, 2}, {1, 1, 3, 3}, {0, 1, 0, 1}, {2, 3, 2, 3}};
  Boolean found = false;
  TRect r;
  for (const TvlPCNavigatorButtonPosition& p : FButtonsQueue)
    if (p.Button == nbGoDialog) {
      r = p.ButtonRect;
      found = true;
      break;
    }
  // When there is no go dialog button, APosition keeps whatever the caller passed in.
  if (!found) return;
  const Integer c = kCodes[ParentControl()->TabPosition()][ParentControl()->NavigatorPosition()];
  // Example: code 3, button (100, 10, 112, 30) and a menu of 80 by 50 give X = 112 - 80 = 32 and Y
  // = 10 - 50 = -40.
  APosition.X = c == 2 || c == 3 ? r.Right - AMenuSize.cx : r.Left;
  APosition.Y = c == 1 || c == 3 ? r.Top - AMenuSize.cy : r.Bottom;
}

Integer TvlPCStandardPainter::GetMinTabNormalWidth(Integer ATabVisibleIndex) {
  // An index of -1 skips the per-tab image check in GetTabContentExtent, so it measures a tab with
  // room for an image whenever the control has images.
  return std::max(GetTabContentExtent(ATabVisibleIndex), GetMinTabWidth());
}

void TvlPCStandardPainter::GetTabsDistance(TPoint& ADistance) {
  // Indexed by standard style like the margin tables. X is the gap between neighbouring tabs and Y
  // the gap between rows.
  static const TPoint kDistances[3] = {{0, 0}, {3, 3}, {10, 3}};
  ADistance = kDistances[GetStandardStyle()];
}

void TvlPCStandardPainter::CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) {
  TvlCustomTabControl* c = ParentControl();
  const TvlTabPosition position = c->TabPosition();
  // The button region width is measured from AButtons, but the branch below tests the control's
  // current NavigatorButtons.
  const Integer w = GetButtonsRegionWidth(AButtons);
  TRect containerOffsets{};
  if (c->IsTabsContainer()) GetTabsContainerOffsets(containerOffsets);
  TRect extension;
  GetTabsRectExtension(extension);
  // The tab area starts as the control's bounds less the style's extension.
  TRect e = DeflateBy(TRect{0, 0, c->Width(), c->Height()}, extension);
  if (!c->NavigatorButtons().Empty()) {
    // With buttons, the container's top offset is applied first, turned to the tab position. Along
    // the row, the full button region is reserved at the navigator's end, and only the turned
    // container offset at the other end. Example: top tabs, navigator on the right, width 300, w =
    // 50 and a turned left of 2 give Left = 2 and Right = 250.
    e = DeflateBy(e, vlPCRotateRect(TRect{0, containerOffsets.Top, 0, 0}, position));
    const TRect turned = vlPCRotateRect(containerOffsets, position);
    const TvlPCNavigatorPosition np = c->NavigatorPosition();
    if (!IsHorizontalRow(position)) {
      if (np == npLeftBottom || np == npRightBottom) {
        e.Bottom -= w;
        e.Top += turned.Top;
      } else {
        e.Top += w;
        e.Bottom -= turned.Bottom;
      }
    } else if (np == npRightTop || np == npRightBottom) {
      e.Right -= w;
      e.Left += turned.Left;
    } else {
      e.Left += w;
      e.Right -= turned.Right;
    }
  } else {
    e = DeflateBy(e, vlPCRotateRect(containerOffsets, position));
  }
  P.ExtendedTabsRect = e;
  // The row length runs along the row's axis: the width for top or bottom tabs, the height for
  // left or right tabs.
  P.NormalRowWidth = IsHorizontalRow(position) ? e.Width() : e.Height();
  P.NormalTabsRect = e;
  P.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = 0;
  P.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = 0;
  TPoint distance;
  GetTabsDistance(distance);
  // The extended and normal rectangles are the same here and have no border offsets. The only gap
  // required between the two extended areas is the row distance.
  P.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = distance.Y;
  // Laying the buttons out here keeps FButtonsQueue in step with each layout; hit tests, repaints
  // and the go dialog read it.
  CalculateButtonPositions(AButtons);
}

void TvlPCStandardPainter::SetTabImageAndTextRects(Integer ATabVisibleIndex, const TRect& AImageRect,
                                                   const TRect& ATextRect) {
  // PaintTab later excludes these stored rectangles from the clip when the tab is transparent.
  FOutTabImageAndTextData.TabImageRect = AImageRect;
  FOutTabImageAndTextData.TabTextRect = ATextRect;
}

Boolean TvlPCStandardPainter::GetButtonAtPos(Integer X, Integer Y, TvlPCNavigatorButton& AButton) {
  // Returns the first queued button whose rectangle holds the point. AButton is left unchanged
  // when the result is false.
  for (const TvlPCNavigatorButtonPosition& p : FButtonsQueue)
    if (vlPointInRect(p.ButtonRect, TPoint{X, Y})) {
      AButton = p.Button;
      return true;
    }
  return false;
}

Boolean TvlPCStandardPainter::IsTabPaintedSelected(Integer ATabVisibleIndex) {
  // Only the main tab counts as selected, so selected margins and offsets apply to one tab at a
  // time.
  return ATabVisibleIndex == ParentControl()->MainTabVisibleIndex();
}

void TvlPCStandardPainter::Paint() {
  // An OnDrawTab handler may free the control, and this painter with it.
  TWeakRef<TvlCustomTabControl> self(ParentControl());
  inherited::Paint();
  // After the handler freed the control, no member is touched again.
  if (!self) return;
  TvlCustomTabControl* c = ParentControl();
  const TRect bounds{0, 0, c->Width(), c->Height()};
  // The background comes last. PaintButtons and PaintTab remove what they drew from the clip, so
  // this fill only reaches what remains.
  if (IsNativePainting() && c->ParentBackground())
    vlDrawTransparentBackground(c, Canvas(), bounds);
  else
    Canvas()->FillRect(bounds, GetBackgroundColor());
}

void TvlPCStandardPainter::PaintButtons() {
  if (ParentControl()->NavigatorButtons().Empty()) return;
  for (const TvlPCNavigatorButtonPosition& p : FButtonsQueue) {
    // ClipToRect saves the clip only when it returns true, so a skipped button needs no restore.
    if (!ClipToRect(p.ButtonRect)) continue;
    DrawButton(p.Button, p.ButtonRect);
    RestoreClipRegion();
    // Excluding the button after drawing keeps later tab and background painting off it.
    Canvas()->ExcludeClipRect(p.ButtonRect);
  }
}

void TvlPCStandardPainter::DrawFrame() {
  TRect offsets;
  GetTabsRectOffsets(offsets);
  // The frame is the control's bounds less the tab offsets turned to the tab position.
  TRect r = DeflateBy(TRect{0, 0, ParentControl()->Width(), ParentControl()->Height()},
                      vlPCRotateRect(offsets, ParentControl()->TabPosition()));
  const Integer least = GetMinClientSize();
  // A control smaller than the least client size still gets a frame of that size, grown to the
  // right and downward. Example: width 10 with a least size of 20 sets Right to Left + 20.
  if (r.Width() < least) r.Right = r.Left + least;
  if (r.Height() < least) r.Bottom = r.Top + least;
  DrawFrameRect(r);
}

void TvlPCStandardPainter::PaintTabs() {
  Integer first, last;
  vlPCGetShownTabRange(ParentControl(), first, last);
  TWeakRef<TvlCustomTabControl> self(ParentControl());
  // Painting stops as soon as an owner-draw handler frees the control.
  for (Integer i = first; i <= last && self; ++i) PaintTab(i);
}

void TvlPCStandardPainter::RepaintButton(TvlPCNavigatorButton AButton, Integer AOldState) {
  // Invalidates each queued entry for AButton, whatever its old state; the button is redrawn on
  // the next paint.
  for (const TvlPCNavigatorButtonPosition& p : FButtonsQueue)
    if (p.Button == AButton) InvalidateRect(p.ButtonRect);
}

void TvlPCStandardPainter::RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) {
  // Vertical captions are kept as a bitmap per tab, so the bitmap is reset to make the caption
  // render again.
  if (vlPCIsVerticalText(ParentControl())) ParentInfo()->GetTab(ATabVisibleIndex)->ResetVerticalTextBitmap();
  InvalidateTab(ATabVisibleIndex);
}

void TvlPCStandardPainter::PaintTab(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  TvlRegion* region = GetTabClipRegion(ATabVisibleIndex);
  // The region is freed on every exit, including the early return after the control is freed.
  Finally freeRegion([&] { Free(region); });
  const TvlRegionOperation operation = GetTabClipOperation(ATabVisibleIndex);
  SaveClipRegion();
  Canvas()->SetClipRegion(region, operation, true, false);
  TWeakRef<TvlCustomTabControl> self(ParentControl());
  // The default drawing runs only when the control has no owner draw or the custom draw returns
  // false.
  const Boolean ownerDrawn = IsOwnerDraw() && DoCustomDrawTab(ATabVisibleIndex);
  if (!self) return;
  if (!ownerDrawn) {
    tab->InitializePaintBitmap();
    Finally release([&] { tab->ResetPaintBitmap(); });
    if (IsNativePainting()) PrepareNativeTabBitmap(tab, ATabVisibleIndex);
    // The image and caption are drawn before the tab's shape, which each style supplies in
    // DrawTab.
    DrawTabImageAndText(tab, ATabVisibleIndex);
    DrawTab(tab, ATabVisibleIndex);
  }
  RestoreClipRegion();
  // An opaque or owner-drawn tab has its whole region subtracted from the clip, so later tabs and
  // the background cannot paint over it. A transparent tab gives up only its image and caption
  // rectangles, the ones last stored by SetTabImageAndTextRects.
  if (ownerDrawn || !IsTabTransparent(ATabVisibleIndex)) {
    NotifyTabPainted(ATabVisibleIndex);
    Canvas()->SetClipRegion(region, roSubtract, true, false);
  } else {
    Canvas()->ExcludeClipRect(OutTabImageAndTextData().TabImageRect);
    Canvas()->ExcludeClipRect(OutTabImageAndTextData().TabTextRect);
  }
}

void TvlPCStandardPainter::GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) {
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  AColors.FillColor = GetButtonGlyphColor(state);
  AColors.OutlineColor = AColors.FillColor;
  // A disabled control or button clears Coloured, so DrawButtonGlyph draws the embossed grey glyph
  // instead. CompactClose false selects the six-line close cross.
  AColors.Coloured = ParentControl()->Enabled() && state != nbsDisabled;
  AColors.CompactClose = false;
}

void TvlPCStandardPainter::GetButtonsQueue(TvlPCNavigatorButtons AButtons, TvlPCNavigatorButtonPositions& AQueue) {
  const TvlTabPosition position = ParentControl()->TabPosition();
  const TvlPCNavigatorPosition np = ParentControl()->NavigatorPosition();
  // For top or bottom rows, left navigator positions put the buttons at the start. For left or
  // right rows, the top positions do.
  const Boolean atStart = IsHorizontalRow(position) ? np == npLeftTop || np == npLeftBottom
                                                    : np == npLeftTop || np == npRightTop;
  // Both orders keep the close button at the outer end, next to the control's edge. Only buttons
  // in AButtons are queued, with empty rectangles that CalculateButtonPositions fills in later.
  static const TvlPCNavigatorButton kStart[4] = {nbClose, nbTopLeft, nbBottomRight, nbGoDialog};
  static const TvlPCNavigatorButton kEnd[4] = {nbGoDialog, nbTopLeft, nbBottomRight, nbClose};
  AQueue.clear();
  for (TvlPCNavigatorButton b : atStart ? kStart : kEnd)
    if (AButtons.Contains(b)) AQueue.push_back(TvlPCNavigatorButtonPosition{b, TRect{}});
}

void TvlPCStandardPainter::CalculateButtonsRegion(TvlPCNavigatorButtons AButtons) {
  TvlPCNavigatorButtonPositions queue;
  GetButtonsQueue(AButtons, queue);
  TvlCustomTabControl* c = ParentControl();
  const Integer h = GetButtonHeight();
  Integer l = 0;
  // The region length is the buttons' widths plus the gaps between neighbours only. Example: three
  // 20-pixel buttons and a 12-pixel go dialog with no gaps give 72.
  for (size_t i = 0; i < queue.size(); ++i) {
    l += GetButtonWidth(queue[i].Button);
    if (i + 1 < queue.size()) l += GetButtonsDistance(queue[i].Button, queue[i + 1].Button);
  }
  const TvlPCNavigatorPosition np = c->NavigatorPosition();
  if (!IsHorizontalRow(c->TabPosition())) {
    // For left or right rows the region is h wide and l tall. It sits at the side offset from the
    // tab edge, and at the end offset from the top or the bottom.
    const Integer left =
        c->TabPosition() == tpLeft ? GetButtonsRegionSideOffset() : c->Width() - h - GetButtonsRegionSideOffset();
    const Integer top = np == npLeftTop || np == npRightTop ? GetButtonsRegionEndOffset()
                                                           : c->Height() - l - GetButtonsRegionEndOffset();
    FButtonsRect = TRect{left, top, left + h, top + l};
  } else {
    // For top or bottom rows the region is l wide and h tall. Example: navigator on the right,
    // width 400, l = 72 and an end offset of 0 give left = 328.
    const Integer left = np == npRightTop || np == npRightBottom ? c->Width() - l - GetButtonsRegionEndOffset()
                                                                 : GetButtonsRegionEndOffset();
    const Integer top =
        c->TabPosition() == tpTop ? GetButtonsRegionSideOffset() : c->Height() - h - GetButtonsRegionSideOffset();
    FButtonsRect = TRect{left, top, left + l, top + h};
  }
}

void TvlPCStandardPainter::CalculateButtonPositions(TvlPCNavigatorButtons AButtons) {
  // With no buttons, the queue is emptied, so GetButtonAtPos and the go dialog lookup find
  // nothing.
  if (AButtons.Empty()) {
    FButtonsQueue.clear();
    return;
  }
  CalculateButtonsRegion(AButtons);
  GetButtonsQueue(AButtons, FButtonsQueue);
  const Boolean horizontal = IsHorizontalRow(ParentControl()->TabPosition());
  const Integer h = GetButtonHeight();
  // The buttons follow each other from the region's start in queue order. Each is w long along the
  // row and h across it, with the style's distance between neighbours.
  Integer start = horizontal ? FButtonsRect.Left : FButtonsRect.Top;
  for (size_t i = 0; i < FButtonsQueue.size(); ++i) {
    TvlPCNavigatorButtonPosition& p = FButtonsQueue[i];
    const Integer w = GetButtonWidth(p.Button);
    p.ButtonRect = horizontal ? TRect{start, FButtonsRect.Top, start + w, FButtonsRect.Top + h}
                              : TRect{FButtonsRect.Left, start, FButtonsRect.Left + h, start + w};
    start += w;
    if (i + 1 < FButtonsQueue.size()) start += GetButtonsDistance(p.Button, FButtonsQueue[i + 1].Button);
  }
}

Integer TvlPCStandardPainter::GetButtonsRegionWidth(TvlPCNavigatorButtons AButtons) {
  TvlPCNavigatorButtonPositions queue;
  GetButtonsQueue(AButtons, queue);
  Integer l = 0;
  for (size_t i = 0; i < queue.size(); ++i) {
    l += GetButtonWidth(queue[i].Button);
    if (i + 1 < queue.size()) l += GetButtonsDistance(queue[i].Button, queue[i + 1].Button);
  }
  // The end offset and the gap to the tabs are added only when there are buttons, so an empty set
  // leaves the tabs the whole row. Example: 72 with offsets of 2 and 3 gives 77.
  return l > 0 ? l + GetButtonsRegionEndOffset() + GetButtonsToTabsDistance() : 0;
}

TColor TvlPCStandardPainter::GetButtonGlyphColor(TvlPCNavigatorButtonState AState) {
  // A hot button takes the system hot-light colour; every other state uses the button text colour.
  return AState == nbsHot ? TColor(win::GetSysColor(win::COLOR_HOTLIGHT)) : clBtnText;
}

TvlPCNavigatorButtonState TvlPCStandardPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                       TPoint& APosition) {
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  const Boolean horizontal = IsHorizontalRow(ParentControl()->TabPosition());
  TSize glyph;
  // The glyph sizes match the shapes DrawButtonGlyph draws. Arrows are 5 by 9 and the go dialog
  // triangle 4 by 7, swapped for the go dialog or for left or right rows.
  if (AButton == nbClose) {
    glyph = horizontal ? TSize{8, 7} : TSize{7, 8};
  } else {
    const Integer s = AButton == nbGoDialog ? 4 : 5;
    glyph = TSize{s, 2 * s - 1};
    if (AButton == nbGoDialog || !horizontal) std::swap(glyph.cx, glyph.cy);
  }
  const TSize button = horizontal ? TSize{GetButtonWidth(AButton), GetButtonHeight()}
                                  : TSize{GetButtonHeight(), GetButtonWidth(AButton)};
  // The glyph is centred in the button, rounding down. Example: a horizontal arrow in a 20-wide
  // button gives X = (20 - 5) / 2 = 7.
  APosition = TPoint{(button.cx - glyph.cx) / 2, (button.cy - glyph.cy) / 2};
  if (AButton == nbGoDialog) ++APosition.Y;
  // A pressed button moves its glyph one pixel down and right; the go dialog glyph moves only
  // down.
  if (state == nbsPressed) {
    if (AButton != nbGoDialog) ++APosition.X;
    ++APosition.Y;
  }
  return state;
}

TvlPCNavigatorButtonState TvlPCStandardPainter::GetFixedButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                            TPoint& APosition) {
  // Fixed offsets per button are used instead of centring, with the same one-pixel shift when
  // pressed.
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  const Boolean horizontal = IsHorizontalRow(ParentControl()->TabPosition());
  switch (AButton) {
    case nbTopLeft: APosition = horizontal ? TPoint{6, 5} : TPoint{5, 7}; break;
    case nbBottomRight: APosition = horizontal ? TPoint{8, 5} : TPoint{5, 7}; break;
    case nbClose: APosition = TPoint{5, 5}; break;
    case nbGoDialog: APosition = horizontal ? TPoint{2, 8} : TPoint{6, 4}; break;
  }
  if (state == nbsPressed) {
    ++APosition.X;
    ++APosition.Y;
  }
  return state;
}

Integer TvlPCStandardPainter::GetButtonWidth(TvlPCNavigatorButton AButton) {
  // The value is the button's length along the row; its thickness comes from GetButtonHeight.
  if (AButton == nbGoDialog) return IsHorizontalRow(ParentControl()->TabPosition()) ? 12 : 13;
  return 20;
}

Integer TvlPCStandardPainter::GetMinTabNormalHeight() {
  // Indexed by standard style, which must be 0 to 2.
  static const Integer kHeights[3] = {18, 20, 20};
  return kHeights[GetStandardStyle()];
}

TColor TvlPCStandardPainter::GetBackgroundColor() { return ParentControl()->Color(); }

Integer TvlPCStandardPainter::GetTabContentExtent(Integer ATabVisibleIndex) {
  // Without images a tab needs 12 pixels besides its caption. A tab without its own image also
  // needs only 12, unless Rotate is set, in which case every tab keeps room for an image. Example:
  // a 16-pixel image with a border of 2 gives 16 + 4 + 18 = 38.
  if (!HasImages()) return 12;
  if (ATabVisibleIndex != -1 && !HasTabImage(ATabVisibleIndex) && !ParentControl()->Rotate()) return 12;
  return GetImageSize().cx + 2 * ParentControl()->ImageBorder() + 18;
}

Integer TvlPCStandardPainter::GetTabContentHeight() {
  // Example: a 16-pixel image with a border of 2 needs 26, and 13-pixel text needs 21, so the
  // result is 26.
  const Integer imageHeight = HasImages() ? GetImageSize().cy + 2 * ParentControl()->ImageBorder() + 6 : 0;
  return std::max(imageHeight, GetMaxTabTextHeight() + 8);
}

void TvlPCStandardPainter::DrawTabFocusRect(Integer ATabVisibleIndex, const TRect& R) {
  TvlCustomTabControl* c = ParentControl();
  // The focus rectangle is drawn only on the main tab, and only when it is enabled, the control
  // has focus and the tab's visible rectangle is not empty.
  if (ATabVisibleIndex != c->MainTabVisibleIndex()) return;
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TRect visible = tab->VisibleRect();
  if (!tab->Enabled() || !c->Focused() || vlIsRectEmpty(visible)) return;
  SaveClipRegion();
  Finally restore([&] { RestoreClipRegion(); });
  // Clipping to the visible rectangle keeps the focus rectangle off the parts of the tab hidden by
  // overlapping tabs; Finally restores the clip.
  Canvas()->SetClipRegion(New<TvlRegion>(visible), roSet);
  Canvas()->Pen()->SetColor(c->Font()->Color());
  Canvas()->DrawFocusRect(vlInflateRectBy(R, -1, -1));
}

void TvlPCStandardPainter::DrawButton(TvlPCNavigatorButton AButton, const TRect& R) {
  const TvlPCNavigatorButtonState state = ParentInfo()->GetNavigatorButtonState(AButton);
  TRect face = R;
  // The border shrinks face by 2 on each side, so the fill covers only the inside. The glyph
  // offset is still measured from the outer rectangle R.
  DrawButtonBorder(face, state);
  FillButton(face, state);
  TvlPCButtonGlyphColors colors;
  GetButtonGlyphColors(AButton, colors);
  TPoint origin;
  GetButtonGlyphPosition(AButton, origin);
  DrawButtonGlyph(AButton, TPoint{R.Left + origin.X, R.Top + origin.Y}, colors);
  // Leaves the brush solid for whatever fills come after.
  Canvas()->Brush()->SetStyle(bsSolid);
}

void TvlPCStandardPainter::DrawButtonGlyph(TvlPCNavigatorButton AButton, const TPoint& AOrigin,
                                           const TvlPCButtonGlyphColors& AColors) {
  TvlCanvas* canvas = Canvas();
  const Boolean horizontal = IsHorizontalRow(ParentControl()->TabPosition());
  auto draw = [&](const TPoint& o, TColor AFill, TColor AOutline) {
    if (AButton == nbClose) {
      struct TLine {
        Integer X1, Y1, X2, Y2;
      };
      static const TLine kNormal[6] = {{1, 0, 8, 7}, {0, 0, 8, 8}, {0, 1, 7, 8},
                                       {0, 7, 7, 0}, {0, 8, 8, 0}, {1, 8, 8, 1}};
      static const TLine kCompactVertical[4] = {{0, 0, 6, 6}, {0, 1, 6, 7}, {0, 6, 6, 0}, {0, 7, 6, 1}};
      static const TLine kCompact[4] = {{1, 0, 7, 6}, {0, 0, 6, 6}, {0, 6, 6, 0}, {1, 6, 7, 0}};
      // The normal cross draws three lines per diagonal. The compact one draws two, with its shape
      // chosen by the row orientation.
      const TLine* lines = AColors.CompactClose ? (horizontal ? kCompact : kCompactVertical) : kNormal;
      const Integer count = AColors.CompactClose ? 4 : 6;
      for (Integer i = 0; i < count; ++i)
        PolylineWithEnd(canvas, {{o.X + lines[i].X1, o.Y + lines[i].Y1}, {o.X + lines[i].X2, o.Y + lines[i].Y2}},
                        AOutline);
      return;
    }
    // The arrow's direction: up, down, left, right. The go dialog's points down.
    static const TPoint kPoints[4][3] = {
        {{0, 1}, {1, 0}, {2, 1}},
        {{0, 0}, {2, 0}, {1, 1}},
        {{0, 1}, {1, 0}, {1, 2}},
        {{0, 0}, {1, 1}, {0, 2}},
    };
    Integer row = 1;
    if (AButton == nbTopLeft) row = horizontal ? 2 : 0;
    if (AButton == nbBottomRight) row = horizontal ? 3 : 1;
    // The triangle's points are scaled by the glyph size less one: 4 for arrows and 3 for the go
    // dialog, giving the 5 by 9 and 4 by 7 sizes GetButtonGlyphPosition centres.
    const Integer k = (AButton == nbGoDialog ? 4 : 5) - 1;
    std::vector<TPoint> points;
    for (const TPoint& p : kPoints[row]) points.push_back(TPoint{o.X + p.X * k, o.Y + p.Y * k});
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(AFill);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(AOutline);
    canvas->Polygon(points);
  };
  if (AColors.Coloured) {
    draw(AOrigin, AColors.FillColor, AColors.OutlineColor);
  } else {
    // Disabled glyphs are drawn twice: a highlight copy one pixel down and right, then a shadow
    // copy on top, which gives an embossed look.
    draw(TPoint{AOrigin.X + 1, AOrigin.Y + 1}, clBtnHighlight, clBtnHighlight);
    draw(AOrigin, clBtnShadow, clBtnShadow);
  }
}

void TvlPCStandardPainter::FillButton(const TRect& R, TvlPCNavigatorButtonState AState) {
  Canvas()->FillRect(R, GetButtonColor(AState));
}

void TvlPCStandardPainter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  // The thick bevel is two pixels on each side, which is why R shrinks by 2 to the face inside it.
  vlPCDraw3DBevel(Canvas(), R, AState == nbsPressed, true);
  R = vlInflateRectBy(R, -2, -2);
}

void TvlPCStandardPainter::DrawFrameRect(const TRect& R) {
  // Two nested one-pixel frames: the outer in highlight and dark shadow, the inner in light and
  // shadow.
  Canvas()->DrawComplexFrame(R, clBtnHighlight, cl3DDkShadow);
  Canvas()->DrawComplexFrame(vlInflateRectBy(R, -1, -1), cl3DLight, clBtnShadow);
}

// Every derived style must draw its own tab shape; the base raises an error.
void TvlPCStandardPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) { AbstractError(); }

// --- Colours ---------------------------------------------------------------------------------------

namespace {

// Holds clNone until start-up computes it from the button face colour.
TColor gLightColor = clNone;
// Border, outline, hot and tint colours of the OneNote style.
TColor gOneNoteColors[4] = {clBtnShadow, clBtnShadow, TColor(0x6A240A), clBtnFace};
// Created on the first start-up and freed on the last shutdown.
TvlSystemPaletteChangedNotifier* gPaletteNotifier = nullptr;
// Counts nested start-ups so that only the first and the last call do any work.
Integer gStartCount = 0;

// Red goes in the low byte and blue in the high byte. Example: RGBColor(1, 2, 3) is 0x030201.
TColor RGBColor(Integer R, Integer G, Integer B) { return TColor(R | (G << 8) | (B << 16)); }

void CalculateLightColor() {
  const Integer face = ColorToRGB(clBtnFace);
  // Each channel of the button face is raised by 20 and capped at 255. Example: 200 becomes 220,
  // and 240 becomes 255. It is computed only at start-up; palette changes do not recompute it.
  auto channel = [](Integer c) { return c + 20 >= 256 || c >= 236 ? 255 : c + 20; };
  gLightColor = RGBColor(channel(face & 0xFF), channel((face >> 8) & 0xFF), channel((face >> 16) & 0xFF));
}

void CopyOneNoteColors() {
  static const TColor kColors[4][4] = {
      {clBtnShadow, clBtnShadow, RGBColor(10, 36, 106), clBtnFace},
      {RGBColor(59, 97, 156), RGBColor(0, 53, 154), RGBColor(0, 0, 128), RGBColor(117, 166, 241)},
      {RGBColor(96, 128, 88), RGBColor(96, 119, 107), RGBColor(63, 93, 56), RGBColor(176, 194, 140)},
      {RGBColor(124, 124, 148), RGBColor(118, 116, 146), RGBColor(75, 75, 111), RGBColor(186, 185, 206)},
  };
  const Byte scheme = nbOffice11ColorScheme();
  // Each row holds border, outline, hot and tint. A scheme value above 3 falls back to row 0.
  const TColor* row = kColors[scheme <= 3 ? scheme : 0];
  std::copy(row, row + 4, gOneNoteColors);
}

// Copies the OneNote colours again on every system colour change.
class TvlPaletteChangedNotifier : public TvlSystemPaletteChangedNotifier {
  CL_CLASS(TvlPaletteChangedNotifier, TvlSystemPaletteChangedNotifier)
 public:
  // Only the OneNote colours are refreshed here; the light colour stays as computed at start-up.
  void FireChanged() override { CopyOneNoteColors(); }
};
CL_IMPLEMENT_CLASS(TvlPaletteChangedNotifier)

void Startup() { vlPCPaintersStartup(); }
void Shutdown() { vlPCPaintersShutdown(); }

}  // namespace

CL_UNIT_STEPS(vlPCPainters, &Startup, &Shutdown);

// These return the values from the latest CopyOneNoteColors call.
TColor vlPCLightColor() { return gLightColor; }
TColor OneNoteBorderColor() { return gOneNoteColors[0]; }
TColor OneNoteOutlineColor() { return gOneNoteColors[1]; }
TColor OneNoteHotColor() { return gOneNoteColors[2]; }
TColor OneNoteTintColor() { return gOneNoteColors[3]; }

void RGBToHSB(TColor AColor, double& AHue, double& ASaturation, double& ABrightness) {
  const Integer rgb = ColorToRGB(AColor);
  const double r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  const double maxValue = std::max({r, g, b}), minValue = std::min({r, g, b});
  // Brightness and saturation are 0 to 100, and hue is in degrees from 0 to 360. Example: pure
  // blue (0, 0, 255) gives B = 100, S = 100 and H = 240. A grey gives S = 0 and H = 0.
  ABrightness = maxValue * 100 / 255;
  ASaturation = maxValue == 0 ? 0 : 100 - minValue * 100 / maxValue;
  if (ASaturation == 0) {
    AHue = 0;
    return;
  }
  const double delta = maxValue - minValue;
  // When two channels tie for the maximum, red is checked first, then green.
  if (maxValue == r)
    AHue = (g - b) * 60 / delta;
  else if (maxValue == g)
    AHue = (b - r) * 60 / delta + 120;
  else
    AHue = (r - g) * 60 / delta + 240;
  if (AHue < 0) AHue += 360;
}

TColor HSBToRGB(double AHue, double ASaturation, double ABrightness) {
  // Zero brightness returns black early; below, a is the largest channel, m the smallest and k the
  // spread between them.
  if (ABrightness == 0) return clBlack;
  const double a = ABrightness * 255 / 100;
  const double m = a * (100 - ASaturation) / 100;
  const double k = a - m;
  const double h = AHue;
  double r, g, b;
  // Each 60-degree sector holds one channel at a and one at m, and moves the third between them.
  // Example: H = 240, S = 100, B = 100 gives (0, 0, 255). H = 30 gives a green of 127.5, cut to
  // 127.
  if (h <= 60) {
    r = a, g = m + k * h / 60, b = m;
  } else if (h <= 120) {
    r = a + k * (60 - h) / 60, g = a, b = m;
  } else if (h <= 180) {
    r = m, g = a, b = m + k * (h - 120) / 60;
  } else if (h <= 240) {
    r = m, g = a + k * (180 - h) / 60, b = a;
  } else if (h <= 300) {
    r = m + k * (h - 240) / 60, g = m, b = a;
  } else {
    r = a, g = m, b = a + k * (300 - h) / 60;
  }
  return RGBColor(Integer(std::trunc(r)), Integer(std::trunc(g)), Integer(std::trunc(b)));
}

TColor Light(TColor AColor, Integer APercent) {
  double h, s, b;
  RGBToHSB(AColor, h, s, b);
  // Scales the brightness by (100 + APercent)% and caps it at 100, keeping hue and saturation.
  // Example: 50 with 20 becomes 60; a negative percent darkens.
  b = std::min(100.0, b * (100 + APercent) / 100);
  return HSBToRGB(h, s, b);
}

// Used for both registering and unregistering, so the two stay in step. Per the registry, when
// several styles claim a look and feel the later one wins, and TvlPCTabsPainter, being first, is
// the fallback default.
std::vector<TvlPCPainterClass> vlPCRegisteredStyleOrder() {
  // The registration order decides the default style of a look and feel.
  return {ClassOf<TvlPCTabsPainter>(),     ClassOf<TvlPCButtonsPainter>(),   ClassOf<TvlPCFlatButtonsPainter>(),
          ClassOf<TvlPCExtraFlatPainter>(), ClassOf<TvlPCUltraFlatPainter>(), ClassOf<TvlPCFlatPainter>(),
          ClassOf<TvlPCOffice11Painter>(),  ClassOf<TvlPCSlantedPainter>(),   ClassOf<TvlPCOneNotePainter>()};
}

void vlPCPaintersStartup() {
  // Only the first call works, computing the colours before the styles are registered.
  if (gStartCount++ > 0) return;
  CalculateLightColor();
  CopyOneNoteColors();
  gPaletteNotifier = New<TvlPaletteChangedNotifier>(true);
  for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) RegisterPCPainterClass(c);
}

void vlPCPaintersShutdown() {
  // Calls beyond the start count are ignored. Only the call that brings the count to zero
  // unregisters the styles and frees the notifier; the colours keep their last values.
  if (gStartCount == 0 || --gStartCount > 0) return;
  for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) UnregisterPCPainterClass(c);
  FreeAndNil(gPaletteNotifier);
}
