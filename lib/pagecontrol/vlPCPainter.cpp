/*
 * Implements the base tab-control painter, a helper that gives painters read access to the parent
 * control, and a registry of painter classes. The painter derives the client and page-frame
 * rectangles from tab-area offsets, which are given as if the tabs were on top. It lays out each
 * tab's image and caption along the row for horizontal, +90 or −90 text. It paints captions
 * through themed text, through temporary bitmaps, or through a rotated bitmap that is cached on
 * the tab. PaintContent paints the buttons, then the tabs (only when the strip around the page is
 * in the clip), then the frame and client area. A single global factory is created on the first
 * registration and freed when its last class is unregistered.
 */
#include "lib/pagecontrol/vlPCPainter.h"

#include <algorithm>

#include "lib/foundation/nbCore.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "lib/pagecontrol/vlPCImageList.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

namespace {

// Global factory behind the free functions at the end of the file. RegisterPCPainterClass creates
// it on first use, and the factory's Destroy clears it when that factory is the global one.
TvlPCPaintersFactory* gFactory = nullptr;

}  // namespace

// --- TvlPCCustomPainter -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCCustomPainter)

void TvlPCCustomPainter::Create(TvlCustomTabControl* AParent) {
  inherited::Create();
  FParentControl = AParent;
  // The painter owns this helper, and Destroy frees it before the inherited teardown runs.
  FParentInfo = New<TvlPCPainterParentInfo>(AParent);
}

void TvlPCCustomPainter::Destroy() {
  FreeAndNil(FParentInfo);
  inherited::Destroy();
}

// All painting and text measuring go through the parent control's canvas.
TvlCanvas* TvlPCCustomPainter::Canvas() { return FParentControl->Canvas(); }

// These layout, hit-test and drawing hooks only call AbstractError. A concrete style painter must
// override every one it can reach, because CalculateTabImageAndTextRects, DrawTabImageAndText and
// PaintContent call several of them.
Integer TvlPCCustomPainter::CalculateTabNormalWidth(TvlTab* ATab) { AbstractError(); }
Integer TvlPCCustomPainter::CalculateTabNormalHeight() { AbstractError(); }
Integer TvlPCCustomPainter::GetMinTabNormalWidth(Integer ATabVisibleIndex) { AbstractError(); }
void TvlPCCustomPainter::CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& ATabsPosition) {
  AbstractError();
}
void TvlPCCustomPainter::GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) { AbstractError(); }
void TvlPCCustomPainter::GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  AbstractError();
}
void TvlPCCustomPainter::GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) { AbstractError(); }
void TvlPCCustomPainter::GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  AbstractError();
}
void TvlPCCustomPainter::GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) {
  AbstractError();
}
Integer TvlPCCustomPainter::GetImageTextDistance(Integer ATabVisibleIndex) { AbstractError(); }
void TvlPCCustomPainter::SetTabImageAndTextRects(Integer ATabVisibleIndex, const TRect& AImageRect,
                                                 const TRect& ATextRect) {
  AbstractError();
}
TColor TvlPCCustomPainter::GetTabColor(Integer ATabVisibleIndex) { AbstractError(); }
Boolean TvlPCCustomPainter::GetButtonAtPos(Integer X, Integer Y, TvlPCNavigatorButton& AButton) { AbstractError(); }
TRect TvlPCCustomPainter::GetGoDialogButtonBounds() { AbstractError(); }
void TvlPCCustomPainter::GetGoDialogPosition(const TSize& AMenuSize, TPoint& APosition) { AbstractError(); }
Boolean TvlPCCustomPainter::IsTabPaintedSelected(Integer ATabVisibleIndex) { AbstractError(); }
void TvlPCCustomPainter::PaintButtons() { AbstractError(); }
void TvlPCCustomPainter::PaintTabs() { AbstractError(); }
void TvlPCCustomPainter::DrawFrame() { AbstractError(); }

void TvlPCCustomPainter::GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) {
  // The base painter applies no correction to tab rectangles.
  ACorrection = TvlPCRectCorrection{};
}

// Defaults to the parent's Color through GetDefaultClientColor, so a descendant can override
// either one.
TColor TvlPCCustomPainter::GetClientColor() { return GetDefaultClientColor(); }

TColor TvlPCCustomPainter::GetDefaultClientColor() { return FParentControl->Color(); }

// Offsets are expressed as if the tabs were on top: Top is the tabs side and Bottom is the
// opposite side. When a frame is drawn, its width is added on all four sides. Example: rows 22
// deep and a frame of 2 give Left 2, Top 24, Right 2, Bottom 2.
void TvlPCCustomPainter::GetClientRectOffsets(TRect& R) {
  GetTabsRectOffsets(R);
  if (!IsFrameDrawn()) return;
  const Integer frame = GetFrameWidth();
  R.Left += frame;
  R.Top += frame;
  R.Right += frame;
  R.Bottom += frame;
}

// The result stays all zero when tabs are hidden or there are no rows. Otherwise Top gets the
// depth of the rows on the tabs side. Bottom gets the depth of the rows on the opposite side, but
// only when rows are split across both sides.
void TvlPCCustomPainter::GetTabsRectOffsets(TRect& R) {
  R = TRect{};
  TvlCustomTabControl* c = FParentControl;
  if (c->HideTabs() || c->RowCount() == 0) return;
  const TRect topOrLeft = c->ExtendedTopOrLeftTabsRect();
  const TRect bottomOrRight = c->ExtendedBottomOrRightTabsRect();
  // Same rule as TvlPCPainterParentInfo::TabsOnBothSides. For top or left tabs, rows are on both
  // sides when not every row is in the top-or-left part. For bottom or right tabs, they are when
  // any row is.
  const Boolean bothSides = (c->TabPosition() == tpTop || c->TabPosition() == tpLeft)
                                ? c->TopOrLeftPartRowCount() != c->RowCount()
                                : c->TopOrLeftPartRowCount() != 0;
  // With a normal row width below 1, tpBottom and tpRight take Top from the top-or-left
  // rectangle's near edge instead of measuring from the far rectangle.
  const Boolean noRowWidth = c->TabsPosition().NormalRowWidth < 1;
  switch (c->TabPosition()) {
    case tpTop:
      R.Top = topOrLeft.Bottom;
      // Depth measured from the bottom edge. Example: Height 200 with far rows starting at 180
      // gives Bottom 20.
      if (bothSides) R.Bottom = c->Height() - bottomOrRight.Top;
      break;
    case tpBottom:
      // The main rows of bottom tabs sit in the bottom-or-right rectangle, so Top is their depth
      // from the bottom edge. Any rows in the top part set Bottom.
      R.Top = noRowWidth ? topOrLeft.Top : c->Height() - bottomOrRight.Top;
      if (c->TopOrLeftPartRowCount() != 0) R.Bottom = topOrLeft.Bottom;
      break;
    case tpLeft:
      // Left and right tabs use X coordinates and Width, but the results still go into Top and
      // Bottom because the offsets are kept in top-tab terms.
      R.Top = topOrLeft.Right;
      if (bothSides) R.Bottom = c->Width() - bottomOrRight.Left;
      break;
    case tpRight:
      R.Top = noRowWidth ? topOrLeft.Left : c->Width() - bottomOrRight.Left;
      if (c->TopOrLeftPartRowCount() != 0) R.Bottom = topOrLeft.Right;
      break;
  }
}

Boolean TvlPCCustomPainter::IsFrameDrawn() { return FParentControl->ShowFrame(); }

namespace {

// Offsets given for tabs on top, turned to the tab position.
TRect DeflateByOffsets(const TRect& ABounds, const TRect& O, TvlTabPosition APosition) {
  TRect d;
  // The mapping puts each top-based offset on its real side. tpBottom swaps top with bottom and
  // left with right. tpLeft puts O.Top on the left edge, and tpRight puts it on the right edge.
  // Example: tpLeft with O.Top 30 moves the left edge in by 30.
  switch (APosition) {
    case tpTop: d = O; break;
    case tpBottom: d = TRect{O.Right, O.Bottom, O.Left, O.Top}; break;
    case tpLeft: d = TRect{O.Top, O.Right, O.Bottom, O.Left}; break;
    case tpRight: d = TRect{O.Bottom, O.Left, O.Top, O.Right}; break;
  }
  return vlPCNormalizeRect(
      TRect{ABounds.Left + d.Left, ABounds.Top + d.Top, ABounds.Right - d.Right, ABounds.Bottom - d.Bottom});
}

}  // namespace

// The control bounds shrunk by the tab and frame offsets, which gives the area inside the frame.
TRect TvlPCCustomPainter::GetClientRect() {
  TRect offsets;
  GetClientRectOffsets(offsets);
  return DeflateByOffsets(TRect{0, 0, FParentControl->Width(), FParentControl->Height()}, offsets,
                          FParentControl->TabPosition());
}

// Shrunk by the tab offsets only, so this rectangle still contains the frame. Its difference from
// GetClientRect is the frame band.
TRect TvlPCCustomPainter::GetPageFrameRect() {
  TRect offsets;
  GetTabsRectOffsets(offsets);
  return DeflateByOffsets(TRect{0, 0, FParentControl->Width(), FParentControl->Height()}, offsets,
                          FParentControl->TabPosition());
}

// Priority is highlighted, then hot-tracked, then clBtnText.
TColor TvlPCCustomPainter::GetTabTextColor(Integer ATabVisibleIndex) {
  TvlTab* tab = FParentControl->VisibleTabList()->GetTab(ATabVisibleIndex);
  if (tab->Highlighted()) return GetHighlightedTextColor(ATabVisibleIndex, clHighlightText);
  if (tab->HotTrack()) return GetHotTrackTextColor();
  return clBtnText;
}

TColor TvlPCCustomPainter::GetHighlightedTextColor(Integer ATabVisibleIndex, TColor AFallback) {
  // The theme colour is used only for native painting. A missing theme or a failing GetThemeColor
  // call (any result other than S_OK, which is 0) returns AFallback.
  if (!IsNativePainting()) return AFallback;
  const win::HTHEME theme = nbGetThemeHandle(totTab);
  win::COLORREF color = 0;
  if (!theme || ::GetThemeColor(theme, 1, GetTabNativeState(ATabVisibleIndex), win::TMT_TEXTCOLOR, &color) != 0)
    return AFallback;
  return TColor(color);
}

TColor TvlPCCustomPainter::GetHotTrackTextColor() { return clHotLight; }

// Fills the client rectangle with a solid brush in GetClientColor.
void TvlPCCustomPainter::DrawClientArea() {
  TvlCanvas* canvas = FParentControl->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(GetClientRect(), GetClientColor());
}

void TvlPCCustomPainter::InvalidateTab(Integer ATabVisibleIndex) {
  // Only the tab's visible rectangle is invalidated, not the whole tabs area; InvalidateTabsArea
  // does that.
  FParentControl->InvalidateRect(FParentControl->VisibleTabList()->GetTab(ATabVisibleIndex)->VisibleRect(), false);
}

TColor TvlPCCustomPainter::GetTabOwnColor(Integer ATabVisibleIndex) {
  // Delegates to the parent info, which applies the tab-colour then page-colour rule.
  return FParentInfo->GetTabColor(ATabVisibleIndex);
}

void TvlPCCustomPainter::GetNativeContentOffsets(TRect& R) {
  // Margins stay zero when no tab theme is open.
  R = TRect{};
  const win::HTHEME theme = nbGetThemeHandle(totTab);
  if (!theme) return;
  // Asks the theme for the content rectangle of a 100×100 box and turns it into four margins.
  // Example: content {3,3,96,96} gives {3,3,4,4}.
  const win::RECT bounds{0, 0, 100, 100};
  win::RECT content{};
  ::GetThemeBackgroundContentRect(theme, Canvas()->Handle(), 9, 0, &bounds, &content);
  R = TRect{content.left, content.top, 100 - content.right, 100 - content.bottom};
  // With the default XP theme file the margins are replaced by a uniform v: 3 for a tabs
  // container, otherwise the larger of Left and Top. Right and Bottom get 2v. Example: Left 2 and
  // Top 4 give {4,4,8,8}.
  if (nbIsDefaultXPThemeFile()) {
    const Integer v = FParentControl->IsTabsContainer() ? 3 : std::max(R.Left, R.Top);
    R = TRect{v, v, 2 * v, 2 * v};
  }
}

void TvlPCCustomPainter::GetNativeTabPartAndState(Integer ATabVisibleIndex, Integer& APart, Integer& AState) {
  // The base painter reports part and state 0. DrawTabText passes these values to DrawThemeText.
  APart = 0;
  AState = 0;
}

TvlRegion* TvlPCCustomPainter::GetTabClipRegion(Integer ATabVisibleIndex) {
  // Returns a newly created region covering the tab's visible rectangle. ExcludeTabContentFromClip
  // intersects the tab's content with it.
  return New<TvlRegion>(FParentInfo->GetTab(ATabVisibleIndex)->VisibleRect());
}

void TvlPCCustomPainter::NotifyTabPainted(Integer ATabVisibleIndex) {
  // Reports the image and text rectangles held in FOutTabImageAndTextData. Call it after
  // DrawTabImageAndText has filled them for the same tab.
  FParentControl->AfterPaintTab(Canvas()->Canvas(), FParentInfo->GetTab(ATabVisibleIndex),
                                FOutTabImageAndTextData.TabImageRect, FOutTabImageAndTextData.TabTextRect);
}

// --- Painting -------------------------------------------------------------------------------------

void TvlPCCustomPainter::PaintContent() {
  // Buttons and tabs are painted only when tabs are shown. The page area is painted in every case.
  if (!FParentControl->HideTabs()) {
    PaintButtons();
    const TRect frame = GetPageFrameRect();
    const Integer w = FParentControl->Width(), h = FParentControl->Height();
    TvlCanvas* canvas = Canvas();
    // The four bands around the page frame hold the tabs. If none of them intersects the clip, the
    // repaint lies inside the page and PaintTabs is skipped.
    if (canvas->RectVisible(TRect{0, 0, w, frame.Top}) || canvas->RectVisible(TRect{0, frame.Bottom, w, h}) ||
        canvas->RectVisible(TRect{0, frame.Top, frame.Left, frame.Bottom}) ||
        canvas->RectVisible(TRect{frame.Right, frame.Top, w, frame.Bottom})) {
      // An OnDrawTab handler may free the control, and this painter with it.
      TWeakRef<TvlCustomTabControl> self(FParentControl);
      PaintTabs();
      // If the control was freed during PaintTabs, this painter is gone too, so nothing more may
      // be touched.
      if (!self) return;
    }
  }
  PaintPageArea();
}

void TvlPCCustomPainter::PaintPageArea() {
  // The frame is drawn before the client fill, and both are drawn before the page frame rectangle
  // is removed from the clip. After that, further drawing on this canvas leaves the page area
  // untouched.
  if (IsFrameDrawn()) DrawFrame();
  DrawClientArea();
  Canvas()->ExcludeClipRect(GetPageFrameRect());
}

void TvlPCCustomPainter::DrawTabImageAndText(TvlTab* ATab, Integer ATabVisibleIndex) {
  FOutTabImageAndTextData.TabVisibleIndex = ATabVisibleIndex;
  TvlCanvas* canvas = Canvas();
  // The font is prepared first because CalculateTabImageAndTextRects measures the caption with the
  // canvas font.
  FParentControl->PrepareTabCanvasFont(ATab, canvas->Canvas());
  TRect imageRect, textRect;
  CalculateTabImageAndTextRects(ATab, ATabVisibleIndex, imageRect, textRect);
  // This hook records the rectangles that ExcludeTabContentFromClip and NotifyTabPainted later
  // read from FOutTabImageAndTextData.
  SetTabImageAndTextRects(ATabVisibleIndex, imageRect, textRect);
  const TColor background = GetTabColor(ATabVisibleIndex);
  const Integer imageIndex = FParentControl->GetImageIndex(ATab->Index());
  // An image index of -1 means the tab has no image.
  if (imageIndex != -1) {
    // With native painting, the image goes into the tab's own bitmap. Its coordinates are local
    // because the layout places the frame at the origin in native mode.
    if (IsNativePainting() && ATab->PaintBitmap()) {
      TvlCanvas* bitmapCanvas = New<TvlCanvas>(ATab->PaintBitmap()->Canvas());
      // The wrapper canvas is freed on every exit path, including exceptions from Draw.
      Finally done([&] { Free(bitmapCanvas); });
      FParentControl->ImageList()->Draw(bitmapCanvas, imageRect.Left, imageRect.Top, imageIndex, background,
                                        ATab->RealEnabled());
    } else {
      FParentControl->ImageList()->Draw(canvas, imageRect.Left, imageRect.Top, imageIndex, background,
                                        ATab->RealEnabled());
    }
  }
  if (!ATab->Caption().empty()) DrawCaption(ATab, ATabVisibleIndex, textRect, background);
  // Runs even when neither image nor caption was drawn; in that case the stored rectangles are
  // empty.
  ExcludeTabContentFromClip(ATabVisibleIndex);
}

void TvlPCCustomPainter::DrawCaptionText(TCanvas* ACanvas, TvlTab* ATab, Integer ATabVisibleIndex, const TRect& R) {
  // A clear brush keeps the text from painting over the background already drawn.
  ACanvas->Brush()->SetStyle(bsClear);
  if (!ATab->RealEnabled()) {
    // An embossed disabled caption is drawn twice: a light copy offset by (1,1), then the dark
    // copy on top. Enabled captions keep the current font colour.
    if (IsDisabledTextEmbossed()) {
      ACanvas->Font()->SetColor(GetDisabledTextLightColor());
      DrawTabText(ACanvas, ATab->Caption(), ATabVisibleIndex, vlOffsetRect(R, 1, 1));
    }
    ACanvas->Font()->SetColor(GetDisabledTextDarkColor());
  }
  DrawTabText(ACanvas, ATab->Caption(), ATabVisibleIndex, R);
}

void TvlPCCustomPainter::DrawCaption(TvlTab* ATab, Integer ATabVisibleIndex, const TRect& ATextRect,
                                     TColor ABackgroundColor) {
  TCanvas* canvas = Canvas()->Canvas();
  // Native painting draws every caption horizontally into the tab's bitmap,
  // which is turned afterwards.
  if (IsNativePainting() && ATab->PaintBitmap()) {
    TCanvas* target = ATab->PaintBitmap()->Canvas();
    target->Font()->Assign(canvas->Font());
    DrawTextBitmapBackground(ATab->PaintBitmap(), ATextRect, ATabVisibleIndex);
    DrawCaptionText(target, ATab, ATabVisibleIndex, ATextRect);
    return;
  }
  // Vertical bitmap text is drawn horizontally into a bitmap, which is then rotated. It is built
  // once and stored on the tab, and later paints draw the stored bitmap without rebuilding it.
  if (vlPCIsVerticalBitmapText(FParentControl)) {
    if (!ATab->VerticalTextBitmap()) {
      TBitmap* bitmap = New<TBitmap>();
      bitmap->SetPixelFormat(pf32bit);
      // Width and height are swapped because the text is drawn before rotation. Example: a 20×80
      // text rectangle gives an 80×20 bitmap.
      const TRect r{0, 0, ATextRect.Height(), ATextRect.Width()};
      vlPCPrepareBitmap(bitmap, TSize{r.Right, r.Bottom}, canvas, ABackgroundColor);
      DrawTextBitmapBackground(bitmap, ATextRect, ATabVisibleIndex);
      DrawCaptionText(bitmap->Canvas(), ATab, ATabVisibleIndex, r);
      Canvas()->RotateBitmap(bitmap, vlPCGetTextRotationAngle(FParentControl));
      ATab->SetVerticalTextBitmap(bitmap);
    }
    canvas->Draw(ATextRect.Left, ATextRect.Top, ATab->VerticalTextBitmap());
    return;
  }
  // Horizontal captions are drawn into a temporary bitmap at the origin, then copied to the text
  // rectangle. The bitmap is freed on exit.
  TBitmap* bitmap = New<TBitmap>();
  Finally done([&] { Free(bitmap); });
  bitmap->SetPixelFormat(pf32bit);
  const TRect r{0, 0, ATextRect.Width(), ATextRect.Height()};
  // The bitmap is sized to the text rectangle and prepared with the background colour before the
  // text background and the caption are drawn into it.
  vlPCPrepareBitmap(bitmap, TSize{r.Right, r.Bottom}, canvas, ABackgroundColor);
  DrawTextBitmapBackground(bitmap, ATextRect, ATabVisibleIndex);
  DrawCaptionText(bitmap->Canvas(), ATab, ATabVisibleIndex, r);
  canvas->Draw(ATextRect.Left, ATextRect.Top, bitmap);
}

void TvlPCCustomPainter::DrawTabText(TCanvas* ACanvas, const String& AText, Integer ATabVisibleIndex,
                                     const TRect& R) {
  // Themed text is used only for enabled tabs. Disabled captions always go through TextRect, so
  // the light and dark colours set by DrawCaptionText take effect.
  if (IsNativePainting() && FParentInfo->GetTab(ATabVisibleIndex)->RealEnabled() &&
      nbAreThemesAvailable(TnbThemedObjectTypes{totTab})) {
    Integer part, state;
    GetNativeTabPartAndState(ATabVisibleIndex, part, state);
    const win::RECT r{R.Left, R.Top, R.Right, R.Bottom};
    ::DrawThemeText(nbGetThemeHandle(totTab), ACanvas->Handle(), part, state, AText, -1,
                    win::DT_SINGLELINE | win::DT_END_ELLIPSIS, 0, r);
    return;
  }
  // Copies are needed because TextRect takes the rectangle and string as modifiable arguments.
  TRect r = R;
  String text = AText;
  ACanvas->TextRect(r, text, TTextFormat{tfSingleLine, tfEndEllipsis});
}

// Returns the start offset of a block AWidth long within ASpace, which is normally centred.
// Rotated tabs of automatic width align against the widest caption m, so captions line up across
// tabs. Example: ASpace 100, m 60, AWidth 40 gives 20 for left, 40 for right and 30 for centre.
Integer TvlPCCustomPainter::AlignmentOffset(Integer AWidth, Integer ASpace) {
  TvlCustomTabControl* c = FParentControl;
  if (c->Rotate() && c->TabWidth() == 0 && c->MaxRotatedTabWidth() == 0) {
    const Integer m = c->MaxTabCaptionWidth();
    switch (c->TabCaptionAlignment()) {
      case taLeftJustify: return (ASpace - m) / 2;
      case taRightJustify: return m + (ASpace - m) / 2 - AWidth;
      default: return (ASpace - AWidth) / 2;
    }
  }
  return (ASpace - AWidth) / 2;
}

void TvlPCCustomPainter::CalculateTabImageAndTextRects(TvlTab* ATab, Integer V, TRect& AImageRect,
                                                       TRect& ATextRect) {
  TvlCustomTabControl* c = FParentControl;
  const Boolean native = IsNativePainting();
  TRect frame = ATab->FullRect();
  // Native drawing targets the tab's own bitmap, so the frame starts at the origin. For vertical
  // text the bitmap holds horizontal text, so width and height are swapped.
  if (native) {
    frame = vlPCIsVerticalText(c) ? TRect{0, 0, frame.Height(), frame.Width()}
                                  : TRect{0, 0, frame.Width(), frame.Height()};
  }
  const TvlRotationAngle angle = vlPCGetTextPaintingKind(c);
  // kind 0 is horizontal, 1 is raPlus90 and 2 is raMinus90. "Along" runs in the reading direction
  // of the text; "across" is perpendicular to it.
  const Integer kind = angle == raPlus90 ? 1 : angle == raMinus90 ? 2 : 0;
  const Integer positionIndex = ATab->PaintingPositionIndex();
  const Boolean pressable = IsTabPressable();
  const Boolean selected = IsTabPaintedSelected(V);
  const Boolean hasImage = HasTabImage(V);
  // Rotated tabs reserve the image slot even for tabs without an image whenever the list has
  // images, so captions start at the same place.
  const Boolean imageRoom = hasImage || (HasImages() && c->Rotate());
  const TSize imageSize = GetImageSize();
  const TSize rotatedImageSize = GetRotatedImageSize();

  // Across the row: the margins (given for horizontal text) centre an
  // extent between the frame's sides.
  auto acrossMargins = [&](TRect m) {
    // A pressable tab shifts its content one pixel when selected, or when not selected for kind 2.
    // A non-pressable rotated tab drops the across margins entirely.
    if (pressable) {
      if (kind == 2 ? !selected : selected) {
        ++m.Top;
        --m.Bottom;
      }
    } else if (c->Rotate()) {
      m.Top = 0;
      m.Bottom = 0;
    }
    if (IsMainTabBoundWithClient() && (positionIndex == 5 || positionIndex == 7 || positionIndex == 10))
      std::swap(m.Top, m.Bottom);
    return m;
  };
  // The near edge across the row of an extent centred between the margins.
  auto centreAcross = [&](const TRect& m, Integer AExtent) {
    // For kind 1 the across axis is X with the Top margin at the left. For kind 2 the Bottom
    // margin is at the left. Example (kind 0): frame Top 0, Height 24, margins 4 and 2, extent 16
    // gives 0+4+(24-6-16)/2 = 5.
    switch (kind) {
      case 1: return frame.Left + m.Top + (frame.Width() - m.Top - m.Bottom - AExtent) / 2;
      case 2: return frame.Left + m.Bottom + (frame.Width() - m.Top - m.Bottom - AExtent) / 2;
      default: return frame.Top + m.Top + (frame.Height() - m.Top - m.Bottom - AExtent) / 2;
    }
  };
  auto adjustPair = [&](TvlPCMarginPair p, Boolean ACaption) {
    // For the listed painting positions, native painting swaps the two margins. A selected
    // pressable tab then moves one pixel along the row, in the reverse direction for kind 1.
    if (native && (positionIndex == 2 || positionIndex == 9 || positionIndex == 12)) std::swap(p.First, p.Second);
    if (pressable && selected) {
      if (kind == 1) {
        --p.First;
        ++p.Second;
      } else {
        ++p.First;
        --p.Second;
      }
    }
    if (ACaption && pressable && HasImages() && kind == 1) {
      ++p.First;
      --p.Second;
    }
    return p;
  };
  // A span [u, u + length) along the row, counted from the row's start in
  // the direction of the text, as a rectangle with the given across edges.
  auto alongRect = [&](Integer u, Integer ALength, Integer AAcrossNear, Integer AAcrossExtent) {
    switch (kind) {
      case 1:
        // Kind 1 counts u up from frame.Bottom because +90 text reads bottom to top, and kind 2
        // counts down from frame.Top. Example: frame.Bottom 100, u 5, length 20 gives Top 75 and
        // Bottom 95.
        return TRect{AAcrossNear, frame.Bottom - u - ALength, AAcrossNear + AAcrossExtent, frame.Bottom - u};
      case 2: return TRect{AAcrossNear, frame.Top + u, AAcrossNear + AAcrossExtent, frame.Top + u + ALength};
      default: return TRect{frame.Left + u, AAcrossNear, frame.Left + u + ALength, AAcrossNear + AAcrossExtent};
    }
  };
  // The image's across extent is its rotated height for horizontal text and its rotated width
  // otherwise.
  const Integer imageAcrossExtent = kind == 0 ? rotatedImageSize.cy : rotatedImageSize.cx;
  TRect imageMargins;
  GetImageAreaMargins(V, imageMargins);
  imageMargins = acrossMargins(imageMargins);
  const Integer imageAcross = centreAcross(imageMargins, imageAcrossExtent);
  // Along-row length: the frame height for vertical bitmap text, otherwise the width (native
  // vertical frames were already swapped above).
  const Integer extent = vlPCIsVerticalBitmapText(c) ? frame.Height() : frame.Width();

  // Both rectangles start empty, so a tab with no caption and no image reports empty rectangles.
  AImageRect = TRect{};
  ATextRect = TRect{};
  const String caption = ATab->Caption();
  if (caption.empty()) {
    if (!hasImage) return;
    TvlPCMarginPair pair;
    GetImageOnlyMargins(V, pair);
    pair = adjustPair(pair, false);
    // An image-only tab is centred along the row. Example: extent 60, margins 6 and 4, image 16
    // gives u = 6+(60-10-16)/2 = 23.
    const Integer u = pair.First + (extent - pair.First - pair.Second - imageSize.cx) / 2;
    AImageRect = alongRect(u, imageSize.cx, imageAcross, imageAcrossExtent);
    return;
  }
  TvlCanvas* canvas = Canvas();
  // The sample "Zg" has a capital and a descender, so it gives the full line height.
  const Integer textHeight = canvas->TextHeight(u"Zg");
  TRect textMargins;
  GetTextAreaMargins(V, textMargins);
  textMargins = acrossMargins(textMargins);
  const Integer textAcross = centreAcross(textMargins, textHeight);

  TvlPCMarginPair pair;
  GetTextHorzMargins(V, pair);
  pair = adjustPair(pair, true);
  Integer space = extent - pair.First - pair.Second;
  // The image slot is the image-text distance plus a border on each side plus the image width.
  // Example: 4+2×1+16 = 22.
  const Integer imagePart = imageRoom ? GetImageTextDistance(V) + 2 * c->ImageBorder() + imageSize.cx : 0;
  // The caption is cut when it does not fit beside the image slot; the cut margins then apply.
  // Example: extent 80, margins 5 and 5 give space 70; 70-22 = 48 < 60 caption width, so it is
  // cut.
  const Boolean cut = space - imagePart < canvas->TextWidth(caption);
  if (cut) {
    GetCutTextHorzMargins(V, pair);
    pair = adjustPair(pair, true);
    space = extent - pair.First - pair.Second;
  }
  // The caption's width within the space left, shortened with an ellipsis.
  Integer captionWidth = 0;
  if (space - imagePart > 0) {
    TRect r{0, 0, space - imagePart, textHeight};
    String text = caption;
    // tfCalcRect only measures, and tfModifyString writes back the shortened text. The width drops
    // to 0 if it still overflows or if only "&..." remains.
    canvas->Canvas()->TextRect(r, text, TTextFormat{tfCalcRect, tfSingleLine, tfEndEllipsis, tfModifyString});
    captionWidth = r.Width();
    if (space - imagePart < captionWidth || text == u"&...") captionWidth = 0;
  }
  Integer u = pair.First;
  // When not cut, the image and caption are aligned together as one block, except for rotated tabs
  // with images. There the image stays at the start and only the caption is aligned in the
  // remaining space.
  if (!cut && (!HasImages() || !c->Rotate())) u += AlignmentOffset(imagePart + captionWidth, space);
  // Inside its slot the image is inset by ImageBorder.
  if (hasImage) AImageRect = alongRect(u + c->ImageBorder(), imageSize.cx, imageAcross, imageAcrossExtent);
  if (imageRoom) u += imagePart;
  if (!cut && HasImages() && c->Rotate()) u += AlignmentOffset(captionWidth, extent - pair.Second - u);
  ATextRect = alongRect(u, captionWidth, textAcross, textHeight);
}

void TvlPCCustomPainter::ExcludeTabContentFromClip(Integer ATabVisibleIndex) {
  // Native painting keeps content in the tab bitmap, so nothing is excluded from the canvas clip.
  if (IsNativePainting()) return;
  // The text and image rectangles, limited to the tab's clip region, are subtracted from the
  // canvas clip, so later drawing on the canvas leaves them intact.
  TvlRegion* region = New<TvlRegion>(FOutTabImageAndTextData.TabTextRect);
  region->Combine(New<TvlRegion>(FOutTabImageAndTextData.TabImageRect), roAdd);
  region->Combine(GetTabClipRegion(ATabVisibleIndex), roIntersect);
  Canvas()->SetClipRegion(region, roSubtract);
}

// --- Shared helpers -------------------------------------------------------------------------------

Boolean TvlPCCustomPainter::DoCustomDrawTab(Integer ATabVisibleIndex) {
  // Returns true only when an OnDrawTab handler cleared the flag, meaning it painted the tab
  // itself. Without a handler the result is false.
  Boolean defaultDraw = true;
  if (FParentControl->OnDrawTab())
    FParentControl->OnDrawTab()(FParentControl, FParentInfo->GetTab(ATabVisibleIndex), defaultDraw);
  return !defaultDraw;
}

Boolean TvlPCCustomPainter::IsOwnerDraw() {
  // Needs both the OwnerDraw setting and an assigned OnDrawTab handler.
  return FParentControl->OwnerDraw() && Assigned(FParentControl->OnDrawTab());
}

// Images count as present when the base image width is positive, whatever the list holds.
Boolean TvlPCCustomPainter::HasImages() { return FParentControl->ImageList()->BaseImageSize().cx > 0; }

Boolean TvlPCCustomPainter::HasTabImage(Integer ATabVisibleIndex) {
  // A tab has an image when images exist and its index, looked up by the tab's full Index, is 0 or
  // more.
  return HasImages() && FParentControl->GetImageIndex(FParentInfo->GetTab(ATabVisibleIndex)->Index()) >= 0;
}

TSize TvlPCCustomPainter::GetImageSize() { return FParentControl->ImageList()->BaseImageSize(); }

TSize TvlPCCustomPainter::GetRotatedImageSize() { return FParentControl->ImageList()->RotatedImageSize(); }

Integer TvlPCCustomPainter::GetMaxTabTextHeight() {
  // Returns the tallest "Zg" text height over the visible tabs, or 0 when there are none.
  Integer result = 0;
  TvlVisibleTabList* list = FParentControl->VisibleTabList();
  for (Integer i = 0; i < list->Count(); ++i)
    result = std::max(result, vlPCGetTabTextSize(list->GetTab(i), u"Zg").cy);
  return result;
}

Integer TvlPCCustomPainter::GetTabNativeState(Integer ATabVisibleIndex) {
  // The main tab is checked first, so a main tab that is also hot-tracked gets the main-tab state.
  if (ATabVisibleIndex == FParentControl->MainTabVisibleIndex()) return 3;
  if (ATabVisibleIndex == FParentControl->HotTrackTabVisibleIndex()) return 2;
  return 1;
}

void TvlPCCustomPainter::SaveClipRegion() { Canvas()->SaveClipRegion(); }

void TvlPCCustomPainter::RestoreClipRegion() { Canvas()->RestoreClipRegion(); }

Boolean TvlPCCustomPainter::ClipToRect(const TRect& R, Boolean AIntersect) {
  // Returns false without saving when R is empty or, when intersecting, not visible. On true the
  // clip was saved, and the caller must balance it with RestoreClipRegion. With AIntersect false
  // the clip is replaced by R.
  if (vlIsRectEmpty(R) || (AIntersect && !Canvas()->RectVisible(R))) return false;
  SaveClipRegion();
  if (AIntersect)
    Canvas()->IntersectClipRect(R);
  else
    Canvas()->SetClipRegion(New<TvlRegion>(R), roSet);
  return true;
}

void TvlPCCustomPainter::InvalidateRect(const TRect& R) { FParentControl->InvalidateRect(R, false); }

void TvlPCCustomPainter::InvalidateTabsArea(Integer ATabVisibleIndex) {
  // Invalidates the whole tabs rectangle on the side where this tab is painted, not just the tab
  // itself.
  TvlTab* tab = FParentInfo->GetTab(ATabVisibleIndex);
  const TvlTabPosition p = tab->PaintingPosition();
  InvalidateRect(p == tpTop || p == tpLeft ? FParentControl->ExtendedTopOrLeftTabsRect()
                                           : FParentControl->ExtendedBottomOrRightTabsRect());
}

void TvlPCCustomPainter::DrawPolyline(const TRect& ABounds, const TPoint* APoints, Integer ACount, TColor AColor,
                                      TvlTabPosition APosition) {
  // Points are given in top-tab coordinates and rotated into APosition. A negative count yields an
  // empty vector and draws nothing.
  std::vector<TPoint> points(size_t(std::max(ACount, 0)));
  for (Integer i = 0; i < ACount; ++i) points[size_t(i)] = RotatePoint(ABounds, APoints[i], APosition);
  DrawPolylineWithEnd(points, AColor);
}

void TvlPCCustomPainter::DrawPolylineWithEnd(const std::vector<TPoint>& APoints, TColor AColor) {
  if (APoints.empty()) return;
  TvlCanvas* canvas = Canvas();
  canvas->Pen()->SetColor(AColor);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  // Polyline leaves out its final pixel, so the extra one-pixel segment from the last point paints
  // it. A single point draws just that pixel.
  if (APoints.size() > 1) canvas->Polyline(APoints);
  const TPoint last = APoints.back();
  canvas->Polyline({last, TPoint{last.X + 1, last.Y + 1}});
}

TPoint TvlPCCustomPainter::RotatePoint(const TRect& R, const TPoint& P, TvlTabPosition APosition) {
  switch (APosition) {
    // tpBottom flips vertically within R. Example: R.Top 0, R.Bottom 20, Y 2 becomes 17. tpLeft
    // and tpRight turn X distances from the left into Y distances from the bottom, and Y into X.
    case tpBottom: return TPoint{P.X, R.Bottom - 1 - (P.Y - R.Top)};
    case tpLeft: return TPoint{R.Right - R.Bottom + P.Y, R.Bottom - 1 - (P.X - R.Left)};
    case tpRight: return TPoint{R.Left + R.Bottom - 1 - P.Y, R.Bottom - 1 - (P.X - R.Left)};
    default: return P;
  }
}

// --- TvlPCPainterParentInfo -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCPainterParentInfo)

void TvlPCPainterParentInfo::Create(TvlCustomTabControl* AParent) {
  inherited::Create();
  // Keeps a plain pointer to the parent. The helper does not own it.
  FParent = AParent;
}

// These accessors forward straight to the parent control, giving painters a read view of its
// state.
TObject* TvlPCPainterParentInfo::ActivePage() { return FParent->GetActivePage(); }
TvlCanvas* TvlPCPainterParentInfo::Canvas() { return FParent->Canvas(); }
TColor TvlPCPainterParentInfo::Color() { return FParent->Color(); }
TRect TvlPCPainterParentInfo::ExtendedBottomOrRightTabsRect() { return FParent->ExtendedBottomOrRightTabsRect(); }
TRect TvlPCPainterParentInfo::ExtendedTopOrLeftTabsRect() { return FParent->ExtendedTopOrLeftTabsRect(); }
TFont* TvlPCPainterParentInfo::Font() { return FParent->Font(); }
Integer TvlPCPainterParentInfo::Height() { return FParent->Height(); }
Boolean TvlPCPainterParentInfo::HideTabs() { return FParent->HideTabs(); }
Integer TvlPCPainterParentInfo::ImageBorder() { return FParent->ImageBorder(); }
Boolean TvlPCPainterParentInfo::IsTabsContainer() { return FParent->IsTabsContainer(); }
Integer TvlPCPainterParentInfo::MainTabVisibleIndex() { return FParent->MainTabVisibleIndex(); }
Boolean TvlPCPainterParentInfo::MultiLine() { return FParent->MultiLine(); }
TvlPCNavigatorButtons TvlPCPainterParentInfo::NavigatorButtons() { return FParent->NavigatorButtons(); }
TvlPCNavigatorPosition TvlPCPainterParentInfo::NavigatorPosition() { return FParent->NavigatorPosition(); }
TvlPCOptions TvlPCPainterParentInfo::Options() { return FParent->Options(); }
Boolean TvlPCPainterParentInfo::RaggedRight() { return FParent->RaggedRight(); }
Boolean TvlPCPainterParentInfo::Rotate() { return FParent->Rotate(); }
Integer TvlPCPainterParentInfo::RowCount() { return FParent->RowCount(); }
Boolean TvlPCPainterParentInfo::ScrollOpposite() { return FParent->ScrollOpposite(); }
Boolean TvlPCPainterParentInfo::ShowFrame() { return FParent->ShowFrame(); }
SmallInt TvlPCPainterParentInfo::TabHeight() { return FParent->TabHeight(); }
SmallInt TvlPCPainterParentInfo::TabWidth() { return FParent->TabWidth(); }
TvlTabPosition TvlPCPainterParentInfo::TabPosition() { return FParent->TabPosition(); }
TvlTabSlants* TvlPCPainterParentInfo::TabSlants() { return FParent->TabSlants(); }
Integer TvlPCPainterParentInfo::TopOrLeftPartRowCount() { return FParent->TopOrLeftPartRowCount(); }
Integer TvlPCPainterParentInfo::Width() { return FParent->Width(); }

Boolean TvlPCPainterParentInfo::TabsOnBothSides() {
  // For top or left tabs, rows are on both sides when not every row is in the top-or-left part.
  // For bottom or right tabs, they are when any row is.
  const TvlTabPosition p = FParent->TabPosition();
  if (p == tpTop || p == tpLeft) return FParent->TopOrLeftPartRowCount() != FParent->RowCount();
  return FParent->TopOrLeftPartRowCount() != 0;
}

TvlTab* TvlPCPainterParentInfo::GetTab(Integer ATabVisibleIndex) {
  return FParent->VisibleTabList()->GetTab(ATabVisibleIndex);
}

Integer TvlPCPainterParentInfo::GetNavigatorButtonState(TvlPCNavigatorButton AButton) {
  return FParent->NavigatorButtonState(AButton);
}

TObject* TvlPCPainterParentInfo::GetTabPage(Integer ATabVisibleIndex) {
  // The page is looked up by the tab's full Index, not by its visible index.
  return FParent->GetPage(GetTab(ATabVisibleIndex)->Index());
}

TColor TvlPCPainterParentInfo::GetTabColor(Integer ATabVisibleIndex) {
  // The tab's own colour wins unless it is clDefault. Otherwise the page colour is used when the
  // page is a TControl, the option or the painter asks for it, and the page does not take
  // ParentColor. If none of this applies, clDefault is returned.
  TColor result = GetTab(ATabVisibleIndex)->Color();
  if (result != clDefault) return result;
  auto* page = dynamic_cast<TControl*>(GetTabPage(ATabVisibleIndex));
  if (page && (FParent->Options().Contains(pcoUsePageColorForTab) || FParent->Painter()->UsePageColorForTab()) &&
      !page->ParentColor())
    result = page->Color();
  return result;
}

// --- TvlPCPaintersFactory ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCPaintersFactory)

void TvlPCPaintersFactory::Destroy() {
  // Clears the global pointer only when this is the global instance, so a later registration
  // creates a fresh factory.
  if (gFactory == this) gFactory = nullptr;
  inherited::Destroy();
}

void TvlPCPaintersFactory::RegisterPCPainterClass(TvlPCPainterClass APainterClass) {
  // A class registered twice is kept once, and registration order is preserved.
  if (std::find(FPainterClassList.begin(), FPainterClassList.end(), APainterClass) != FPainterClassList.end())
    return;
  FPainterClassList.push_back(APainterClass);
}

void TvlPCPaintersFactory::UnregisterPCPainterClass(TvlPCPainterClass APainterClass) {
  // Removes every matching entry; a class not in the list is ignored.
  std::erase(FPainterClassList, APainterClass);
}

TvlPCPainterClass TvlPCPaintersFactory::GetPainterClass(TvlPCStandardStyle AStandardStyle) {
  // Returns the first standard-style match in registration order, or an empty class when none
  // matches.
  for (const TvlPCPainterClass& c : FPainterClassList)
    if (c->IsStandardStyle() && c->GetStandardStyle() == AStandardStyle) return c;
  return TvlPCPainterClass();
}

TvlPCPainterClass TvlPCPaintersFactory::GetPainterClassByID(TvlPCStyleID AStyleID) {
  for (const TvlPCPainterClass& c : FPainterClassList)
    if (c->GetStyleID() == AStyleID) return c;
  return TvlPCPainterClass();
}

TvlPCPainterClass TvlPCPaintersFactory::GetPainterClass(const String& AStyleName) {
  // Names are compared case-insensitively by upper-casing both sides.
  const String name = AnsiUpperCase(AStyleName);
  for (const TvlPCPainterClass& c : FPainterClassList)
    if (AnsiUpperCase(c->GetStyleName()) == name) return c;
  return TvlPCPainterClass();
}

TvlPCStyleID TvlPCPaintersFactory::GetStyleID(TvlLookAndFeel* ALookAndFeel) {
  // Searches from the most recently registered class, so a later class wins. Returns -1 when none
  // has the look-and-feel.
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if ((*it)->HasLookAndFeel(ALookAndFeel)) return (*it)->GetStyleID();
  return -1;
}

TvlPCStyleID TvlPCPaintersFactory::GetDefaultStyleID(TvlLookAndFeel* ALookAndFeel) {
  // An empty registry raises. Otherwise the newest class that calls itself default wins, and the
  // fallback is the first registered class.
  if (FPainterClassList.empty())
    throw EnbException(u"TvlPCPaintersFactory.GetDefaultStyleID: " +
                       vlGetResourceStringText(svlPCNoRegisteredStyles));
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if ((*it)->IsDefault(ALookAndFeel)) return (*it)->GetStyleID();
  return FPainterClassList.front()->GetStyleID();
}

TvlPCCustomPainter* TvlPCPaintersFactory::GetPainterInstance(TvlPCPainterClass APainterClass,
                                                             TvlCustomTabControl* AParent) {
  // A null class raises. Otherwise CreateFrom builds the painter for AParent, and the caller
  // releases it through FreePainterInstance, which also nils the pointer.
  if (!APainterClass)
    throw EnbException(u"TvlPCPaintersFactory.GetPainterInstance: " +
                       vlGetResourceStringText(svlPCPainterClassError));
  return CreateFrom(APainterClass, AParent);
}

void TvlPCPaintersFactory::FreePainterInstance(TvlPCCustomPainter*& APainter) { FreeAndNil(APainter); }

void RegisterPCPainterClass(TvlPCPainterClass APainterClass) {
  // The global factory is created on the first registration.
  if (!gFactory) gFactory = New<TvlPCPaintersFactory>();
  gFactory->RegisterPCPainterClass(APainterClass);
}

void UnregisterPCPainterClass(TvlPCPainterClass APainterClass) {
  if (!gFactory) return;
  gFactory->UnregisterPCPainterClass(APainterClass);
  // Unregistering the last class frees the factory, and its Destroy clears gFactory.
  if (gFactory->GetPainterClassCount() == 0) Free(gFactory);
}

// Returns null before any class is registered or after the last one is unregistered.
TvlPCPaintersFactory* PaintersFactory() { return gFactory; }
