// The Tabs and Flat tab styles: tab corrections and margins, the tab area,
// the classic outline with the main tab joining the page frame, the flat
// outline, and the corners cut off by the outline's diagonals.
#include "lib/pagecontrol/vlPCTabsPainter.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "lib/foundation/nbUxTheme.h"

namespace {

// Each inset moves its own side inward, so R {0,0,100,50} with insets {1,2,3,4} gives {1,2,97,46};
// negative insets grow the rect instead.
TRect DeflateBy(const TRect& R, const TRect& AInsets) {
  return TRect{R.Left + AInsets.Left, R.Top + AInsets.Top, R.Right - AInsets.Right, R.Bottom - AInsets.Bottom};
}

// Top and bottom tabs form rows that run horizontally, so widths measure the row; left and right
// tabs form vertical rows measured by heights.
Boolean IsHorizontalRow(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpBottom; }

// A linear search over a short literal list, used to test painting-position indexes against small
// fixed sets.
Boolean IsOneOf(Integer AValue, std::initializer_list<Integer> AValues) {
  for (Integer v : AValues)
    if (v == AValue) return true;
  return false;
}

// R grown by ADistance on the side that faces the page.
TRect ExtendTowardPage(const TRect& R, TvlTabPosition APosition, Integer ADistance) {
  // A position outside the four cases returns R unchanged; a negative ADistance shrinks the rect
  // toward the tab instead, as DrawTab does for the main tab's focus rect.
  TRect result = R;
  switch (APosition) {
    case tpTop: result.Bottom += ADistance; break;
    case tpBottom: result.Top -= ADistance; break;
    case tpLeft: result.Right += ADistance; break;
    case tpRight: result.Left -= ADistance; break;
  }
  return result;
}

// Offsets given on the screen's sides turned to the tab side (the inverse of
// vlPCRotateRect).
TRect TurnToTabSide(const TRect& R, TvlTabPosition APosition) {
  switch (APosition) {
    case tpLeft: return vlPCRotateRect(R, tpRight);
    case tpRight: return vlPCRotateRect(R, tpLeft);
    default: return vlPCRotateRect(R, APosition);
  }
}

// Copies the four edges into the Win32 RECT that the theme calls take.
win::RECT ToRECT(const TRect& R) { return win::RECT{R.Left, R.Top, R.Right, R.Bottom}; }

}  // namespace

// --- TvlPCTabsPainter ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCTabsPainter)

Boolean TvlPCTabsPainter::HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const {
  // The tabs painter serves both the standard and the native style reported by the look-and-feel's
  // tab painter; the flat style goes to TvlPCFlatPainter.
  const TvlLookAndFeelStyle style = ALookAndFeel->GetAvailablePainter(totTab)->LookAndFeelStyle();
  return style == lfsStandard || style == lfsNative;
}

Boolean TvlPCTabsPainter::IsDefault(TvlLookAndFeel* ALookAndFeel) const { return ALookAndFeel->NativeStyle(); }

// Adds the pixel row between the tab and the page, so the clip region and invalidation of the main
// tab also cover the frame line it joins.
TRect TvlPCTabsPainter::ExtendedTowardPage(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  return ExtendTowardPage(tab->VisibleRect(), tab->PaintingPosition(), 1);
}

void TvlPCTabsPainter::GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) {
  // Reset first, so that -1 and every tab other than the main tab get an empty correction.
  ACorrection = TvlPCRectCorrection{};
  if (ATabVisibleIndex == -1 || ATabVisibleIndex != ParentControl()->MainTabVisibleIndex()) return;
  // PaintingPosition indexes this table directly, so it needs one entry per tab position; each
  // entry has magnitude 2 on three sides and 1 on the remaining side.
  static const TvlPCRectCorrection kCorrections[4] = {{-2, -2, 2, 1}, {-2, -1, 2, 2}, {-2, -2, 1, 2}, {-1, -2, 2, 2}};
  ACorrection = kCorrections[ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPosition()];
}

void TvlPCTabsPainter::GetTabsRectOffsets(TRect& R) {
  // The offsets are in tab-side terms, with Top on the side that holds the tabs; DrawNativePane
  // turns them to screen sides with vlPCRotateRect.
  inherited::GetTabsRectOffsets(R);
  // The frame's edge lies under the tabs.
  if (!ParentControl()->HideTabs() && ParentControl()->RowCount() > 0) R.Top -= 1;
}

void TvlPCTabsPainter::GetClientRectOffsets(TRect& R) {
  inherited::GetClientRectOffsets(R);
  // In native painting each side drops by 2 and takes the theme's content offset instead, turned
  // to the tab side; for example an inherited Left of 4 with a content Left of 1 becomes 3.
  if (IsNativePainting()) {
    TRect content;
    GetNativeContentOffsets(content);
    content = TurnToTabSide(content, ParentControl()->TabPosition());
    R = TRect{R.Left - 2 + content.Left, R.Top - 2 + content.Top, R.Right - 2 + content.Right,
              R.Bottom - 2 + content.Bottom};
  } else if (ParentControl()->IsTabsContainer()) {
    // A tabs container moves the top by 3 minus the frame width, so a 2-pixel frame adds 1.
    R.Top += 3 - GetFrameWidth();
  }
}

Boolean TvlPCTabsPainter::IsNativePainting() {
  // All four conditions must hold. The destroying check comes first, so during teardown the
  // look-and-feel and the theme are never queried.
  TvlCustomTabControl* c = ParentControl();
  return !c->IsDestroying() && c->LookAndFeel()->NativeStyle() && nbAreThemesAvailable(TnbThemedObjectTypes{totTab}) &&
         nbGetThemeHandle(totTab) != nullptr;
}

Integer TvlPCTabsPainter::GetButtonWidth(TvlPCNavigatorButton AButton) {
  // Native navigator buttons are 17 pixels wide. The go-dialog button instead takes the width of
  // the theme's spin-down part, and falls back to 17 when there is no theme or the size query
  // returns anything but S_OK.
  if (!IsNativePainting()) return inherited::GetButtonWidth(AButton);
  if (AButton != nbGoDialog) return 17;
  const win::HTHEME theme = nbGetThemeHandle(totSpin);
  win::SIZE size{};
  if (!theme || ::GetThemePartSize(theme, Canvas()->Handle(), win::SPNP_DOWN, 1, nullptr, win::TS_TRUE, &size) != 0)
    return 17;
  return size.cx;
}

void TvlPCTabsPainter::GetNativeTabPartAndState(Integer ATabVisibleIndex, Integer& APart, Integer& AState) {
  // Chooses a theme part from two things, whether the tab is the main tab and its place in its
  // row, and takes the state from GetTabNativeState.
  TvlCustomTabControl* c = ParentControl();
  const Boolean main = ATabVisibleIndex == c->MainTabVisibleIndex();
  AState = GetTabNativeState(ATabVisibleIndex);
  // The tab's place in its row: 0 first, 1 inside, 2 last.
  Integer place = 1;
  // In a tabs container every tab keeps place 1.
  if (!c->IsTabsContainer()) {
    const TvlPCLineIndexBoundsArray bounds = vlPCGetVisibleRowBounds(c);
    const Integer row = ParentInfo()->GetTab(ATabVisibleIndex)->VisibleRow();
    // A row outside the bounds array leaves known false, so the tab can be neither first nor last
    // by row bounds.
    const Boolean known = row >= 0 && row < Integer(bounds.size());
    const Boolean first = known && bounds[size_t(row)].Left == ATabVisibleIndex;
    // On one line or with ragged rows, being first in the row wins. Only a non-main tab can be
    // last, and only as the last visible tab overall: with 5 visible tabs, a non-main tab at index
    // 4 gets place 2.
    if (!c->MultiLine() || c->RaggedRight()) {
      if (first)
        place = 0;
      else if (!main && ATabVisibleIndex == c->VisibleTabList()->Count() - 1)
        place = 2;
    } else {
      // On evenly filled multi-line rows the row's right bound is tested first, so a tab alone in
      // its row gets place 2, not 0.
      if (known && bounds[size_t(row)].Right == ATabVisibleIndex)
        place = 2;
      else if (first)
        place = 0;
    }
  }
  // Row 0 is for the other tabs and row 1 for the main tab; columns follow place. For example, a
  // main tab that is first in its row gets kParts[1][0] = 6.
  static const Integer kParts[2][3] = {{2, 1, 3}, {6, 5, 7}};
  APart = kParts[main ? 1 : 0][place];
}

// Containers keep the navigator buttons 2 pixels off the row side; other controls use 0.
Integer TvlPCTabsPainter::GetButtonsRegionSideOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

Integer TvlPCTabsPainter::GetButtonsRegionEndOffset() { return ParentControl()->IsTabsContainer() ? 2 : 0; }

TvlPCNavigatorButtonState TvlPCTabsPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                   TPoint& APosition) {
  // Always uses the fixed glyph placement, whatever the inherited painter computes.
  return GetFixedButtonGlyphPosition(AButton, APosition);
}

Integer TvlPCTabsPainter::GetMinClientSize() {
  // For example, a frame width of 2 gives 5 for a tabs container and 4 otherwise.
  return ParentControl()->IsTabsContainer() ? 3 + GetFrameWidth() : 2 * GetFrameWidth();
}

Integer TvlPCTabsPainter::GetTabContentHeight() {
  // Content loses 2 pixels when rotated and 3 otherwise.
  return inherited::GetTabContentHeight() - (ParentControl()->Rotate() ? 2 : 3);
}

void TvlPCTabsPainter::GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) {
  inherited::GetImageAreaMargins(ATabVisibleIndex, AMargins);
  // Painting positions 5, 7 and 10 get one extra bottom pixel. GetTextAreaMargins uses the same
  // set, and so does the native one-pixel shift in SetTabImageAndTextRects.
  if (IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {5, 7, 10})) ++AMargins.Bottom;
}

void TvlPCTabsPainter::GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  // A rotated main tab gets fixed image margins instead of the inherited ones. Positions 3, 6 and
  // 11 reverse the pair, the same set that swaps text margins in GetTextHorzMargins.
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
  // A main tab with no images gets 2 more pixels before its text.
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() && !HasImages()) AMargins.Left += 2;
}

void TvlPCTabsPainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  // Other tabs get 3 and 3; the main tab gets 5 and 5, or 4 and 5 when rotated. For example, a
  // rotated main tab at position 6 ends with {5,4} after the swap below.
  if (ATabVisibleIndex != ParentControl()->MainTabVisibleIndex())
    AMargins = TvlPCMarginPair{3, 3};
  else
    AMargins = ParentControl()->Rotate() ? TvlPCMarginPair{4, 5} : TvlPCMarginPair{5, 5};
  if (IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {3, 6, 11}))
    std::swap(AMargins.First, AMargins.Second);
}

void TvlPCTabsPainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  // Cut text uses the same horizontal margins as full text.
  GetTextHorzMargins(ATabVisibleIndex, AMargins);
}

TColor TvlPCTabsPainter::GetTabColor(Integer ATabVisibleIndex) {
  // Highlighting overrides the tab's own colour, and an own colour of clDefault falls back to
  // clBtnFace.
  if (ParentInfo()->GetTab(ATabVisibleIndex)->Highlighted()) return clHighlight;
  const TColor own = GetTabOwnColor(ATabVisibleIndex);
  return own == clDefault ? clBtnFace : own;
}

TvlRegion* TvlPCTabsPainter::GetTabClipRegion(Integer ATabVisibleIndex) {
  // The main tab gets a fresh region of its rect grown one pixel toward the page; with roSet from
  // GetTabClipOperation this region replaces the clip instead of narrowing it.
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
  // Insets stay zero unless the control is a tabs container.
  if (c->IsTabsContainer()) GetTabsContainerOffsets(insets);
  const TRect bounds{0, 0, c->Width(), c->Height()};
  const Boolean horizontal = IsHorizontalRow(position);
  // The length along the row is the control's width for horizontal rows and its height for
  // vertical ones.
  const Integer length = horizontal ? c->Width() : c->Height();
  // Across the row: the extended area keeps the container's inset on the
  // tab side; the normal area sits two pixels further in.
  TRect e = bounds, n = bounds;
  switch (position) {
    // The container's Top inset is applied on whichever side holds the tabs, because the offsets
    // are given in tab-side terms.
    case tpTop: e.Top += insets.Top; n.Top += insets.Top + 2; break;
    case tpBottom: e.Bottom -= insets.Top; n.Bottom -= insets.Top + 2; break;
    case tpLeft: e.Left += insets.Top; n.Left += insets.Top + 2; break;
    case tpRight: e.Right -= insets.Top; n.Right -= insets.Top + 2; break;
  }
  // Along the row.
  Integer extStart, extEnd;
  // With several lines, or with no navigator buttons, the row spans the whole length less
  // insets.Left at each end.
  if (c->MultiLine() || c->NavigatorButtons().Empty()) {
    extStart = insets.Left;
    extEnd = length - insets.Left;
  } else {
    const TvlPCNavigatorPosition np = c->NavigatorPosition();
    // The buttons sit at the row's end when they are on the right of a horizontal row or at the
    // bottom of a vertical one. The row then stops w short of the end; otherwise it starts at w.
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
  // The normal area is 2 pixels inside the extended one at both ends. For example, a width of 300,
  // w = 40 and zero insets with buttons at the end give an extended area from 0 to 260, a normal
  // area from 2 to 258 and a row width of 256.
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
  // Top and left rows get +1 on their page-side border and bottom and right rows get -1, matching
  // the one pixel the main tab extends toward the page.
  P.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = position == tpTop || position == tpLeft ? 1 : 0;
  P.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = position == tpBottom || position == tpRight ? -1 : 0;
  P.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = 0;
  CalculateButtonPositions(AButtons);
}

void TvlPCTabsPainter::SetTabImageAndTextRects(Integer ATabVisibleIndex, const TRect& AImageRect,
                                               const TRect& ATextRect) {
  // A native main tab at positions 5, 7 or 10 has its image and text moved one pixel down
  // together; every other case passes the rects through unchanged.
  if (IsNativePainting() && ATabVisibleIndex == ParentControl()->MainTabVisibleIndex() &&
      IsOneOf(ParentInfo()->GetTab(ATabVisibleIndex)->PaintingPositionIndex(), {5, 7, 10})) {
    inherited::SetTabImageAndTextRects(ATabVisibleIndex, vlOffsetRect(AImageRect, 0, 1), vlOffsetRect(ATextRect, 0, 1));
    return;
  }
  inherited::SetTabImageAndTextRects(ATabVisibleIndex, AImageRect, ATextRect);
}

// Invalidates the tab grown one pixel toward the page, so the pixels where a main tab joins the
// frame are repainted too.
void TvlPCTabsPainter::InvalidateTab(Integer ATabVisibleIndex) { InvalidateRect(ExtendedTowardPage(ATabVisibleIndex)); }

void TvlPCTabsPainter::RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) {
  // For a main-tab change reported on a tab that is not the current main tab, InvalidateTabsArea
  // is used instead of the inherited repaint.
  if (AReason == tcrMainTab && ATabVisibleIndex != ParentControl()->MainTabVisibleIndex()) {
    InvalidateTabsArea(ATabVisibleIndex);
    return;
  }
  inherited::RepaintTab(ATabVisibleIndex, AReason);
}

void TvlPCTabsPainter::PaintTabs() {
  Integer first, last;
  // The main tab is painted before the other shown tabs, and the loop then skips it. If the main
  // tab is out of range or not really visible, the loop paints every tab from first to last.
  vlPCGetShownTabRange(ParentControl(), first, last);
  const Integer main = ParentControl()->MainTabVisibleIndex();
  // Short-circuiting means GetTab(main) is called only when main lies within the shown range.
  const Boolean mainShown = main >= first && main <= last && ParentInfo()->GetTab(main)->RealVisible();
  if (mainShown) PaintTab(main);
  for (Integer i = first; i <= last; ++i)
    if (i != main || !mainShown) PaintTab(i);
}

void TvlPCTabsPainter::PaintPageArea() {
  // In native painting the theme pane replaces the inherited page painting.
  if (IsNativePainting())
    DrawNativePane(Canvas());
  else
    inherited::PaintPageArea();
}

void TvlPCTabsPainter::DrawNativePane(TvlCanvas* ACanvas) {
  TvlCustomTabControl* c = ParentControl();
  TRect offsets;
  GetTabsRectOffsets(offsets);
  // The page rect is the control's bounds less the tab-rect offsets, turned from the tab side to
  // the screen sides.
  TRect r = DeflateBy(TRect{0, 0, c->Width(), c->Height()}, vlPCRotateRect(offsets, c->TabPosition()));
  // An empty page area draws nothing and leaves the clip untouched.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  const win::HTHEME theme = nbGetThemeHandle(totTab);
  TRect content;
  GetNativeContentOffsets(content);
  // The rect is grown to at least the theme's content offsets; for example, offsets of 2 and 4
  // with a width of 3 give a width of 6.
  r.Right = std::max(r.Right, r.Left + content.Left + content.Right);
  r.Bottom = std::max(r.Bottom, r.Top + content.Top + content.Bottom);
  // Parent-background drawing and the clip exclusion happen only on the control's own canvas; any
  // other canvas gets a plain fill in the control's colour.
  const Boolean own = ACanvas == Canvas();
  if (own && c->ParentBackground() && ::IsThemeBackgroundPartiallyTransparent(theme, win::TABP_PANE, 0))
    vlDrawParentBackground(c, ACanvas, r);
  else
    ACanvas->FillRect(r, c->Color());
  const win::RECT rr = ToRECT(r);
  ::DrawThemeBackground(theme, ACanvas->Handle(), win::TABP_PANE, 0, &rr, nullptr);
  // Excluding the pane keeps later painting on this canvas from drawing over it.
  if (own) ACanvas->ExcludeClipRect(r);
}

void TvlPCTabsPainter::DrawNativeTabSheetBackground(win::HDC DC, TObject* APage) {
  const win::HTHEME theme = nbGetThemeHandle(totTab);
  TControl* page = static_cast<TControl*>(APage);
  // Nothing is drawn without a theme or a page.
  if (!theme || !page) return;
  // The page frame is grown by 2 on each side, then shifted by the page's Left and Top into the
  // page's own coordinates, so the sheet's pane lines up with the control's pane.
  const TRect r = vlOffsetRect(vlInflateRectBy(GetPageFrameRect(), 2, 2), -page->Left(), -page->Top());
  const win::RECT rr = ToRECT(r);
  ::DrawThemeBackground(theme, DC, win::TABP_PANE, 0, &rr, nullptr);
}

void TvlPCTabsPainter::DrawButton(TvlPCNavigatorButton AButton, const TRect& R) {
  if (!IsNativePainting()) {
    inherited::DrawButton(AButton, R);
    return;
  }
  TvlCustomTabControl* c = ParentControl();
  // The close button is drawn with the window theme class; all other buttons use the spin class.
  const TnbThemedObjectType type = AButton == nbClose ? totWindow : totSpin;
  const win::HTHEME theme = nbGetThemeHandle(type);
  const Boolean horizontal = IsHorizontalRow(c->TabPosition());
  // Horizontal and vertical rows choose different parts for the two scroll buttons; any button not
  // listed keeps part 19.
  Integer part = 19;
  switch (AButton) {
    case nbTopLeft: part = horizontal ? 4 : 1; break;
    case nbBottomRight: part = horizontal ? 3 : 2; break;
    case nbGoDialog: part = 2; break;
    default: break;
  }
  // The navigator button state indexes this table directly, so it needs four entries; for example,
  // state 1 maps to theme state 3.
  static const Integer kStates[4] = {1, 3, 2, 4};
  const Integer state = kStates[ParentInfo()->GetNavigatorButtonState(AButton)];
  // The parent background is drawn only when it is enabled, a theme exists and the part is partly
  // transparent; otherwise the rect is filled. Without a theme only this fill is done.
  if (c->ParentBackground() && theme && ::IsThemeBackgroundPartiallyTransparent(theme, part, state))
    vlDrawParentBackground(c, Canvas(), R);
  else
    Canvas()->FillRect(R, c->Color());
  const win::RECT rr = ToRECT(R);
  if (theme) ::DrawThemeBackground(theme, Canvas()->Handle(), part, state, &rr, nullptr);
}

void TvlPCTabsPainter::DrawFrame() {
  inherited::DrawFrame();
  // For a tabs container, the inside of the page frame, inset by the frame width, is then filled
  // with clBtnFace.
  if (!ParentControl()->IsTabsContainer()) return;
  const Integer fw = GetFrameWidth();
  Canvas()->FillRect(vlInflateRectBy(GetPageFrameRect(), -fw, -fw), clBtnFace);
}

// The focus rect lies 2 pixels inside the given rect.
TRect TvlPCTabsPainter::CalculateFocusRect(const TRect& R) { return vlInflateRectBy(R, -2, -2); }

TRect TvlPCTabsPainter::NativeTabRect(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  // Other tabs use their full rect; the main tab's full rect is grown one pixel toward the page,
  // as ExtendedTowardPage does with the visible rect.
  if (ATabVisibleIndex != ParentControl()->MainTabVisibleIndex()) return tab->FullRect();
  return ExtendTowardPage(tab->FullRect(), tab->PaintingPosition(), 1);
}

// R is in the coordinates of DC, here the tab bitmap when called from PrepareNativeTabBitmap.
void TvlPCTabsPainter::DrawNativeTab(win::HDC DC, Integer ATabVisibleIndex, const TRect& R) {
  Integer part, state;
  GetNativeTabPartAndState(ATabVisibleIndex, part, state);
  const win::RECT rr = ToRECT(R);
  ::DrawThemeBackground(nbGetThemeHandle(totTab), DC, part, state, &rr, nullptr);
}

void TvlPCTabsPainter::FillNativeTabBitmapBackground(TBitmap* ABitmap, const TRect& R, TvlTab* ATab) {
  TvlCustomTabControl* c = ParentControl();
  TvlCanvas* canvas = New<TvlCanvas>(ABitmap->Canvas());
  // The wrapper canvas is freed on every way out of this method.
  Finally done([&] { Free(canvas); });
  if (IsNativePainting() && c->ParentBackground()) {
    // The bitmap shows R of the control.
    canvas->SetWindowOrg(TPoint{R.Left, R.Top});
    vlDrawTransparentBackground(c, canvas, R, true);
    // The origin is reset so that later drawing on the bitmap canvas starts at its own top-left.
    canvas->SetWindowOrg(TPoint{0, 0});
  } else {
    canvas->FillRect(TRect{0, 0, ABitmap->Width(), ABitmap->Height()}, GetBackgroundColor());
  }
}

void TvlPCTabsPainter::PrepareNativeTabBitmap(TvlTab* ATab, Integer ATabVisibleIndex) {
  TBitmap* bitmap = ATab->PaintBitmap();
  // A tab without a paint bitmap is skipped.
  if (!bitmap) return;
  const TRect r = NativeTabRect(ATabVisibleIndex);
  const Boolean across = !IsHorizontalRow(ATab->PaintingPosition());
  // The bitmap is sized in the unturned layout, so on vertical rows the tab's width and height
  // swap; for example, a 20x80 tab rect on a left row gives an 80x20 bitmap.
  bitmap->SetSize(across ? r.Height() : r.Width(), across ? r.Width() : r.Height());
  const Integer index = ATab->PaintingPositionIndex();
  // Positions 4 to 9 are turned and positions 4 to 6 and 10 and up are mirrored; for example,
  // position 5 is both.
  const Boolean turned = index >= 4 && index <= 9;
  const Boolean mirrored = (index >= 4 && index <= 6) || index >= 10;
  // The background is painted as it lies on the control.
  if (turned || mirrored) Canvas()->RotateBitmap(bitmap, turned ? raMinus90 : ra0, mirrored);
  FillNativeTabBitmapBackground(bitmap, r, ATab);
  // Turning back with the opposite angle and the same mirroring puts the bitmap in the layout the
  // theme tab is drawn in, over the whole bitmap.
  if (turned || mirrored) Canvas()->RotateBitmap(bitmap, turned ? raPlus90 : ra0, mirrored);
  DrawNativeTab(bitmap->Canvas()->Handle(), ATabVisibleIndex, TRect{0, 0, bitmap->Width(), bitmap->Height()});
  // The finished tab is turned by a per-position angle; a mirrored position is mirrored even when
  // the angle is ra0, so position 5 gets RotateBitmap(ra0, mirrored).
  TvlRotationAngle angle = ra0;
  if (IsOneOf(index, {2, 9, 12}))
    angle = raMinus90;
  else if (IsOneOf(index, {3, 6, 11}))
    angle = raPlus90;
  else if (IsOneOf(index, {4, 7}))
    angle = ra180;
  if (angle != ra0 || mirrored) Canvas()->RotateBitmap(bitmap, angle, mirrored);
}

void TvlPCTabsPainter::DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) {
  // Native tabs are copied from the bitmap that PaintBitmap returns, so no tab is drawn when it
  // has none.
  if (IsNativePainting()) {
    TBitmap* bitmap = ATab->PaintBitmap();
    if (!bitmap) return;
    const Integer index = ATab->PaintingPositionIndex();
    TvlRotationAngle angle = ra0;
    // This angle set differs from the one PrepareNativeTabBitmap uses: here positions 2, 4, 7 and
    // 11 turn +90 and 3, 5, 8 and 12 turn -90.
    if (IsOneOf(index, {2, 4, 7, 11}))
      angle = raPlus90;
    else if (IsOneOf(index, {3, 5, 8, 12}))
      angle = raMinus90;
    const TRect r = NativeTabRect(ATabVisibleIndex);
    if (angle != ra0) {
      Canvas()->RotateBitmap(bitmap, angle);
      TRect text = OutTabImageAndTextData().TabTextRect;
      const Integer w = bitmap->Height(), h = bitmap->Width();  // sizes before the turn
      // The text rect is turned with the bitmap and then moved into control coordinates. For
      // example, with w = 80 a +90 turn maps {10,2,30,18} to {2,50,18,70}.
      text = angle == raPlus90 ? TRect{text.Top, w - text.Right, text.Bottom, w - text.Left}
                               : TRect{h - text.Bottom, text.Left, h - text.Top, text.Right};
      FOutTabImageAndTextData.TabTextRect = vlOffsetRect(text, r.Left, r.Top);
    } else {
      FOutTabImageAndTextData.TabTextRect = vlOffsetRect(OutTabImageAndTextData().TabTextRect, r.Left, r.Top);
    }
    Canvas()->Canvas()->Draw(r.Left, r.Top, bitmap);
    DrawTabFocusRect(ATabVisibleIndex, CalculateFocusRect(r));
    return;
  }
  const TvlTabPosition position = ATab->PaintingPosition();
  const TRect full = ATab->FullRect();
  // Shrinking by 2 and then growing 2 toward the page keeps the fill clear of the border on three
  // sides but reaching the page side; for example, a top tab {10,0,60,20} gives {12,2,58,20}.
  TRect r = ExtendTowardPage(vlInflateRectBy(full, -2, -2), position, 2);
  Canvas()->FillRect(r, GetTabColor(ATabVisibleIndex));
  if (ATabVisibleIndex == ParentControl()->MainTabVisibleIndex()) {
    // The main tab's focus rect is its fill pulled back one pixel from the page.
    DrawTabFocusRect(ATabVisibleIndex, ExtendTowardPage(r, position, -1));
  } else {
    // Other tabs get a 2-pixel strip beyond the fill on the page side, painted in the control's
    // colour.
    TRect strip = r;
    switch (position) {
      case tpTop: strip = TRect{r.Left, r.Bottom, r.Right, r.Bottom + 2}; break;
      case tpBottom: strip = TRect{r.Left, r.Top - 2, r.Right, r.Top}; break;
      case tpLeft: strip = TRect{r.Right, r.Top, r.Right + 2, r.Bottom}; break;
      case tpRight: strip = TRect{r.Left - 2, r.Top, r.Left, r.Bottom}; break;
    }
    Canvas()->FillRect(strip, ParentControl()->Color());
  }
  // Non-native tabs draw the outline after the fill, so the border lines lie over it.
  DrawTabBorder(ATabVisibleIndex);
}

void TvlPCTabsPainter::DrawTabBorder(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TRect f = tab->FullRect();
  const Integer L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  // Each position draws two lit lines, clBtnHighlight outside and cl3DLight inside, and two
  // shadowed lines, cl3DDkShadow outside and clBtnShadow inside. The corners away from the page
  // are cut by 2-pixel diagonals.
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
    // Paints an inclusive run of pixels along one row or column at AAt; the run is empty when
    // AFrom is greater than ATo.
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
        // For top and left tabs, the frame line is the pixel row just past the tab's page side, at
        // B or R.
        const Integer at = horizontal ? B : R, edge = horizontal ? width : height;
        Integer from = start;
        // A tab that starts at the control's edge keeps the frame's highlight pixel at 0.
        if (start == 0) {
          line(0, 0, at, horizontal, clBtnHighlight);
          from = 1;
        }
        line(from, start + 1, at, horizontal, cl3DLight);
        // A tab ending at the far edge keeps the frame's two shadow pixels. For example, a top tab
        // from 0 to 80 in an 80-wide control paints 0 highlight, 1 light, 2 to 77 tab colour, 78
        // shadow and 79 dark shadow.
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
        // Bottom and right tabs join the frame at the row just before their page side, at T-1 or
        // L-1.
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
  // The corners are painted last, over the ends of the outline lines.
  DrawTabCorners(ATabVisibleIndex);
}

void TvlPCTabsPainter::GetTabCornerColors(Integer ATabVisibleIndex, TColor& ALeftColor, TColor& ARightColor) {
  TvlCustomTabControl* c = ParentControl();
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const Integer row = tab->VisibleRow();
  // A tab in the outermost row on either side of the page gets both corners in the control's
  // colour; inner rows show clBtnFace behind the cut corners.
  const Boolean outermost = (row == 0 && c->TopOrLeftPartRowCount() > 0) ||
                            (row == c->RowCount() - 1 && c->TopOrLeftPartRowCount() != c->RowCount());
  if (outermost) {
    ALeftColor = c->Color();
    ARightColor = c->Color();
  } else {
    ALeftColor = clBtnFace;
    ARightColor = clBtnFace;
    // An unrotated main tab on an inner row still shows the control's colour at whichever row end
    // it occupies.
    if (ATabVisibleIndex == c->MainTabVisibleIndex() && !c->Rotate()) {
      const TvlPCLineIndexBoundsArray bounds = vlPCGetVisibleRowBounds(c);
      if (row >= 0 && row < Integer(bounds.size())) {
        if (bounds[size_t(row)].Left == ATabVisibleIndex) ALeftColor = c->Color();
        if (bounds[size_t(row)].Right == ATabVisibleIndex) ARightColor = c->Color();
      }
    }
  }
  const TvlTabPosition position = c->TabPosition();
  // On vertical rows without top-to-bottom text the two colours swap, so they follow the text's
  // direction.
  if ((position == tpLeft || position == tpRight) && !c->Options().Contains(pcoTopToBottomText))
    std::swap(ALeftColor, ARightColor);
}

void TvlPCTabsPainter::DrawTabCorners(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  TColor left, right;
  GetTabCornerColors(ATabVisibleIndex, left, right);
  const TRect f = tab->FullRect();
  const Integer L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  // Each far corner gets a three-pixel L in its corner colour, covering what lies outside the
  // outline's diagonal. For left and right tabs, "left" is the top corner and "right" the bottom
  // one.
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
  // Serves only the flat style of the look-and-feel's tab painter.
  return ALookAndFeel->GetAvailablePainter(totTab)->LookAndFeelStyle() == lfsFlat;
}

Integer TvlPCFlatPainter::GetButtonWidth(TvlPCNavigatorButton AButton) {
  // Calls the standard painter's width directly, skipping the tabs painter's native sizing, and
  // makes the button 2 pixels narrower.
  return TvlPCStandardPainter::GetButtonWidth(AButton) - 2;
}

TvlPCNavigatorButtonState TvlPCFlatPainter::GetButtonGlyphPosition(TvlPCNavigatorButton AButton,
                                                                   TPoint& APosition) {
  // The glyph moves one pixel up and left to match the narrower button.
  const TvlPCNavigatorButtonState state = inherited::GetButtonGlyphPosition(AButton, APosition);
  APosition.X -= 1;
  APosition.Y -= 1;
  return state;
}

TvlRegion* TvlPCFlatPainter::GetTabClipRegion(Integer ATabVisibleIndex) {
  // Goes straight to the custom painter's region, so the flat style does not use the tabs
  // painter's grown main-tab region.
  return TvlPCCustomPainter::GetTabClipRegion(ATabVisibleIndex);
}

void TvlPCFlatPainter::DrawFrameRect(const TRect& R) { Canvas()->DrawComplexFrame(R, clBtnHighlight, clBtnShadow); }

void TvlPCFlatPainter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  // A pressed button swaps highlight and shadow, so it looks sunken.
  if (AState == nbsPressed)
    Canvas()->DrawComplexFrame(R, clBtnShadow, clBtnHighlight);
  else
    Canvas()->DrawComplexFrame(R, clBtnHighlight, clBtnShadow);
  // R is returned one pixel smaller, as the area inside the border.
  R = vlInflateRectBy(R, -1, -1);
}

void TvlPCFlatPainter::DrawTabBorder(Integer ATabVisibleIndex) {
  TvlTab* tab = ParentInfo()->GetTab(ATabVisibleIndex);
  const TRect f = tab->FullRect();
  const Integer L = f.Left, T = f.Top, R = f.Right, B = f.Bottom;
  // The inner line uses the tab colour lightened by 85, instead of the classic style's cl3DLight.
  const TColor e = Light(GetTabColor(ATabVisibleIndex), 85);
  // One outer line of clBtnHighlight on the lit sides and clBtnShadow on the others; inside them a
  // line in the lightened colour, with clBtnFace on the shadowed inner sides of bottom and right
  // tabs.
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
  // The flat outline skips the main tab's join with the frame, but its corners are cut the same
  // way as the classic style.
  DrawTabCorners(ATabVisibleIndex);
}
