// The Office11 tab style: scheme gradients for rows, tabs, buttons and the
// page, frame-coloured lines and the two-coloured separators.
#include "lib/pagecontrol/vlPCOffice11Painter.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace {

// Each side of AInsets is an amount to move that edge of R inward, not a rectangle; e.g. R
// {0,0,100,50} with insets {1,1,1,0} gives {1,1,99,50}.
TRect DeflateBy(const TRect& R, const TRect& AInsets) {
  return TRect{R.Left + AInsets.Left, R.Top + AInsets.Top, R.Right - AInsets.Right, R.Bottom - AInsets.Bottom};
}

Boolean IsTopOrLeft(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpLeft; }
Boolean IsHorizontalRow(TvlTabPosition APosition) { return APosition == tpTop || APosition == tpBottom; }

}  // namespace

CL_IMPLEMENT_CLASS(TvlPCOffice11Painter)

void TvlPCOffice11Painter::Create(TvlCustomTabControl* AParent) {
  // The Office11 colours are acquired after the inherited setup, and Destroy drops them before the
  // inherited teardown, so each Create is paired with one drop.
  inherited::Create(AParent);
  nbAcquireOffice11Colors();
}

void TvlPCOffice11Painter::Destroy() {
  nbDropOffice11Colors();
  inherited::Destroy();
}

Boolean TvlPCOffice11Painter::HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const {
  // Matches only when no skin painter is active and the tab painter the look-and-feel offers has
  // the Office11 style.
  return !ALookAndFeel->SkinPainter() &&
         ALookAndFeel->GetAvailablePainter(totTab)->LookAndFeelStyle() == lfsOffice11;
}

TColor TvlPCOffice11Painter::GetFrameColor() { return nbOffice11FrameColor; }

TColor TvlPCOffice11Painter::GetTabColor(Integer ATabVisibleIndex) {
  // Highlighting takes precedence over the tab's own colour.
  if (ParentInfo()->GetTab(ATabVisibleIndex)->Highlighted()) return clHighlight;
  return GetTabOwnColor(ATabVisibleIndex);
}

Boolean TvlPCOffice11Painter::IsTabTransparent(Integer ATabVisibleIndex) {
  // GetTabColor is used rather than the own colour, so a highlighted tab is never transparent; the
  // main tab is never transparent either.
  return ATabVisibleIndex != ParentControl()->MainTabVisibleIndex() && GetTabColor(ATabVisibleIndex) == clDefault;
}

Boolean TvlPCOffice11Painter::NeedRedrawOnResize() {
  const TvlPCOptions o = ParentControl()->Options();
  // Only a client-area gradient depends on the control's size, so both options must be on before a
  // resize forces a full repaint.
  return o.Contains(pcoGradient) && o.Contains(pcoGradientClientArea);
}

void TvlPCOffice11Painter::GetTabSeparatorIndents(TvlPCMarginPair& AIndents) {
  // Top and left positions get the pair {0, 2}, bottom and right get {3, -1}.
  AIndents = IsTopOrLeft(ParentControl()->TabPosition()) ? TvlPCMarginPair{0, 2} : TvlPCMarginPair{3, -1};
}

void TvlPCOffice11Painter::GetMainTabFrameRect(TRect& R) {
  const Integer main = ParentControl()->MainTabVisibleIndex();
  R = TRect{};
  // With no main tab R stays empty.
  if (main == -1) return;
  TvlTab* tab = ParentInfo()->GetTab(main);
  // The inset {1,1,1,0} is rotated to the tab's painting position before it trims the tab's full
  // rectangle.
  R = DeflateBy(tab->FullRect(), vlPCRotateRect(TRect{1, 1, 1, 0}, tab->PaintingPosition()));
}

Boolean TvlPCOffice11Painter::NeedsFarEdgeLine() {
  TvlCustomTabControl* c = ParentControl();
  // No extra line is needed when a frame is already drawn, tabs are hidden or there are no rows.
  if (IsFrameDrawn() || c->HideTabs() || c->RowCount() == 0) return false;
  const Boolean allTopOrLeft = c->TopOrLeftPartRowCount() == c->RowCount();
  // For top or left tabs the line is needed when some rows lie outside the top/left part;
  // otherwise when any row lies in it. E.g. tpTop with 3 rows, 2 in the top part, gives true.
  return IsTopOrLeft(c->TabPosition()) ? !allTopOrLeft : c->TopOrLeftPartRowCount() > 0;
}

void TvlPCOffice11Painter::GetClientRectOffsets(TRect& R) {
  inherited::GetClientRectOffsets(R);
  // Reserves the one pixel that PaintPageArea fills with the far-edge line.
  if (NeedsFarEdgeLine()) R.Bottom += 1;
}

TColor TvlPCOffice11Painter::GetButtonGlyphColor(TvlPCNavigatorButtonState AState) {
  return AState == nbsDisabled ? nbOffice11DisabledTextColor : nbOffice11TextColor;
}

void TvlPCOffice11Painter::DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) {
  const Boolean disabled = !ParentControl()->Enabled() || AState == nbsDisabled;
  Canvas()->FrameRect(R, disabled ? nbOffice11DisabledTextColor : GetFrameColor());
  // Shrinks R past the one-pixel frame so the caller fills only the inside.
  R = vlInflateRectBy(R, -1, -1);
}

void TvlPCOffice11Painter::FillGradient(TvlCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                                        Boolean AHorizontal) {
  // Without the gradient option the rectangle gets one flat colour halfway between the two.
  if (ParentControl()->Options().Contains(pcoGradient))
    nbFillGradientRect(ACanvas->Handle(), R, AColor1, AHorizontal, AColor2);
  else
    ACanvas->FillRect(R, nbBlendColors(AColor1, AColor2, 50));
}

void TvlPCOffice11Painter::FillButton(const TRect& R, TvlPCNavigatorButtonState AState) {
  // When clipping fails nothing is drawn and the clip region is not restored.
  if (!ClipToRect(R)) return;
  TvlCustomTabControl* c = ParentControl();
  // The gradient lies over the whole first row and shows through the button.
  TRect row = R;
  const TvlPCLineIndexBoundsArray rows = vlPCGetVisibleRowBounds(c);
  // The first visible row's first tab gives the row rectangle; with no visible row the button's
  // own rectangle is filled.
  if (!rows.empty() && rows[0].Left != -1) GetTabRowRect(rows[0].Left, true, row);
  // The flag is true for left and right tab positions.
  const Boolean horizontal = !IsHorizontalRow(c->TabPosition());
  if (AState == nbsPressed)
    FillGradient(Canvas(), row, nbOffice11PressedColor1, nbOffice11PressedColor2, horizontal);
  else if (AState == nbsHot)
    FillGradient(Canvas(), row, nbOffice11SelectedColor1, nbOffice11SelectedColor2, horizontal);
  else
    FillTabBackground(Canvas(), row, -1);
  // Undoes the clipping set by ClipToRect above.
  RestoreClipRegion();
}

void TvlPCOffice11Painter::DrawMainTabFrame(TRect& R) { DrawMainTabFrameIn(R, GetFrameColor(), GetFrameColor()); }

void TvlPCOffice11Painter::DrawRowBottomLines(TRect R, Integer ARow) {
  TvlCanvas* canvas = Canvas();
  switch (ParentControl()->TabPosition()) {
    // Each case fills a one-pixel frame-coloured line along the row edge that faces the page.
    case tpTop: canvas->FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, GetFrameColor()); break;
    case tpBottom: canvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + 1}, GetFrameColor()); break;
    case tpLeft: canvas->FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, GetFrameColor()); break;
    case tpRight: canvas->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, GetFrameColor()); break;
  }
}

void TvlPCOffice11Painter::DrawTabSeparator(const TRect& R) {
  TvlCanvas* canvas = Canvas();
  // Dark is R without its last column and row; light is the same rectangle moved by one pixel.
  // E.g. R {10,0,12,20} gives dark {10,0,11,19} and light {11,1,12,20}.
  const TRect dark{R.Left, R.Top, R.Right - 1, R.Bottom - 1};
  canvas->FillRect(dark, nbOffice11SeparatorDarkColor);
  // Excluding dark first leaves the light fill only on the one-pixel strip to its right and
  // bottom, and both exclusions keep later painting off the separator.
  canvas->ExcludeClipRect(dark);
  const TRect light = vlOffsetRect(dark, 1, 1);
  canvas->FillRect(light, nbOffice11SeparatorLightColor);
  canvas->ExcludeClipRect(light);
}

void TvlPCOffice11Painter::GetMainRowAreaRect(TRect& R) {
  R = TRect{};
  TvlCustomTabControl* c = ParentControl();
  if (c->HideTabs() || c->RowCount() == 0) return;
  TRect offsets;
  GetTabsRectOffsets(offsets);
  // The whole control rectangle, reduced by the tab offsets rotated to the tab position.
  const TRect f = DeflateBy(TRect{0, 0, c->Width(), c->Height()}, vlPCRotateRect(offsets, c->TabPosition()));
  switch (c->TabPosition()) {
    // Each case takes a two-pixel strip along the tab side of that area.
    case tpTop: R = TRect{f.Left, f.Top, f.Right, f.Top + 2}; break;
    case tpBottom: R = TRect{f.Left, f.Bottom - 2, f.Right, f.Bottom}; break;
    case tpLeft: R = TRect{f.Left, f.Top, f.Left + 2, f.Bottom}; break;
    case tpRight: R = TRect{f.Right - 2, f.Top, f.Right, f.Bottom}; break;
  }
}

TColor TvlPCOffice11Painter::GetMainTabRowColor() {
  const Integer main = ParentControl()->MainTabVisibleIndex();
  if (main != -1) {
    const TColor own = GetTabOwnColor(main);
    // A main tab with its own colour gives the row that colour.
    if (own != clDefault) return own;
  }
  if (!ParentControl()->Options().Contains(pcoGradient))
    return nbBlendColors(nbOffice11SelectedColor1, nbOffice11SelectedColor2, 50);
  // With gradients, top and left positions use the second selected colour and the others use the
  // first.
  return IsTopOrLeft(ParentControl()->TabPosition()) ? nbOffice11SelectedColor2 : nbOffice11SelectedColor1;
}

void TvlPCOffice11Painter::DrawFrame() {
  // The frame is one pixel outside the client rectangle on every side.
  Canvas()->FrameRect(vlInflateRectBy(GetClientRect(), 1, 1), GetFrameColor());
}

void TvlPCOffice11Painter::PaintPageArea() {
  if (NeedsFarEdgeLine()) {
    const TRect client = GetClientRect();
    TRect line;
    switch (ParentControl()->TabPosition()) {
      // Each line lies one pixel outside the client rectangle, on the side away from the tab
      // position.
      case tpTop: line = TRect{client.Left, client.Bottom, client.Right, client.Bottom + 1}; break;
      case tpBottom: line = TRect{client.Left, client.Top - 1, client.Right, client.Top}; break;
      case tpLeft: line = TRect{client.Right, client.Top, client.Right + 1, client.Bottom}; break;
      case tpRight: line = TRect{client.Left - 1, client.Top, client.Left, client.Bottom}; break;
    }
    Canvas()->FillRect(line, GetFrameColor());
  }
  // The line is drawn before the inherited page painting.
  inherited::PaintPageArea();
}

void TvlPCOffice11Painter::DrawClientArea() {
  TvlCustomTabControl* c = ParentControl();
  const TRect client = GetClientRect();
  // The cast yields null when the active page is not a TControl, and then the scheme fill below is
  // used.
  TControl* page = dynamic_cast<TControl*>(ParentInfo()->ActivePage());
  if (page && !page->ParentColor()) {
    Canvas()->FillRect(client, page->Color());
    // A page with its own colour gets a flat fill and no gradient.
    return;
  }
  const TvlPCOptions o = c->Options();
  if (o.Contains(pcoGradient) && o.Contains(pcoGradientClientArea))
    nbFillGradientRect(Canvas()->Handle(), client, nbOffice11BackgroundColor1, !IsHorizontalRow(c->TabPosition()),
                       nbOffice11BackgroundColor2);
  else
    Canvas()->FillRect(client, nbBlendColors(nbOffice11BackgroundColor1, nbOffice11BackgroundColor2, 50));
}

void TvlPCOffice11Painter::FillOffice11Tab(TvlCanvas* ACanvas, TRect R, Integer ATabVisibleIndex,
                                           Boolean AHorizontal, Boolean ASwap) {
  TvlCustomTabControl* c = ParentControl();
  // Index -1 is used for backgrounds that belong to no tab and never counts as the main tab.
  const Boolean main = ATabVisibleIndex != -1 && ATabVisibleIndex == c->MainTabVisibleIndex();
  TColor c1 = main ? nbOffice11SelectedColor1 : nbOffice11BackgroundColor1;
  TColor c2 = main ? nbOffice11SelectedColor2 : nbOffice11BackgroundColor2;
  if (!c->Options().Contains(pcoGradient)) {
    c1 = nbBlendColors(c1, c2, 50);
    // Without gradients both ends are the same blend, so the swap below would have no effect.
    c2 = c1;
  } else if (ASwap) {
    std::swap(c1, c2);
  }
  const TColor own = ATabVisibleIndex == -1 ? clDefault : GetTabColor(ATabVisibleIndex);
  if (own == clDefault) {
    // Tabs without their own colour, and index -1, get only the scheme gradient.
    nbFillGradientRect(ACanvas->Handle(), R, c1, AHorizontal, c2);
    return;
  }
  // A non-main tab with its own colour keeps a one-pixel scheme-coloured line on its page side: c2
  // for top and left, c1 for bottom and right; R loses that pixel.
  if (!main) {
    // A line along the page side, in the gradient's colour there.
    TRect line = R;
    switch (c->TabPosition()) {
      case tpTop: line.Top = R.Bottom - 1; R.Bottom = line.Top; ACanvas->FillRect(line, c2); break;
      case tpBottom: line.Bottom = R.Top + 1; R.Top = line.Bottom; ACanvas->FillRect(line, c1); break;
      case tpLeft: line.Left = R.Right - 1; R.Right = line.Left; ACanvas->FillRect(line, c2); break;
      case tpRight: line.Right = R.Left + 1; R.Left = line.Right; ACanvas->FillRect(line, c1); break;
    }
  }
  // A main tab with its own colour is filled entirely with it.
  ACanvas->FillRect(R, own);
}

void TvlPCOffice11Painter::FillTabBackground(TvlCanvas* ACanvas, TRect R, Integer ATabVisibleIndex) {
  FillOffice11Tab(ACanvas, R, ATabVisibleIndex, !IsHorizontalRow(ParentControl()->TabPosition()), false);
}

void TvlPCOffice11Painter::DrawTextBitmapBackground(TBitmap* ABitmap, const TRect& ARect, Integer ATabVisibleIndex) {
  TvlCustomTabControl* c = ParentControl();
  TRect r;
  GetTabRowRect(ATabVisibleIndex, false, r);
  const Integer lines = GetRowBorderLineCount();
  switch (c->TabPosition()) {
    // Trims the row's border lines from its page side so they are not repainted.
    case tpTop: r.Bottom -= lines; break;
    case tpBottom: r.Top += lines; break;
    case tpLeft: r.Right -= lines; break;
    case tpRight: r.Left += lines; break;
  }
  TPoint origin{ARect.Left, ARect.Top};
  if (vlPCIsVerticalText(c)) {
    // The caption bitmap of vertical text is drawn unturned.
    r = TRect{r.Top, r.Left, r.Bottom, r.Right};
    // X and Y are exchanged in both the rectangle and the origin.
    origin = TPoint{origin.Y, origin.X};
  }
  // Moves the row rectangle into the bitmap's coordinates.
  r = vlOffsetRect(r, -origin.X, -origin.Y);
  const Boolean vertical = vlPCIsVerticalText(c);
  const Boolean topToBottom = vertical && c->Options().Contains(pcoTopToBottomText);
  const Boolean bottomToTop = vertical && !topToBottom;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  if (c->Rotate() && bottomToTop)
    r = TRect{w - r.Right, r.Top, w - r.Left, r.Bottom};
  else if (!c->Rotate() && topToBottom)
    r = TRect{r.Left, h - r.Bottom, r.Right, h - r.Top};
  // Exactly the mirrored cases reverse the gradient, so its colours stay on the same sides of the
  // row.
  const Boolean swap = (!c->Rotate() && topToBottom) || (c->Rotate() && bottomToTop);
  TvlCanvas* canvas = New<TvlCanvas>(ABitmap->Canvas());
  // The canvas wrapper is freed even if the fill throws.
  Finally done([&] { Free(canvas); });
  // The gradient direction follows Rotate, because the bitmap is filled in its own unturned frame.
  FillOffice11Tab(canvas, r, ATabVisibleIndex, c->Rotate(), swap);
}
