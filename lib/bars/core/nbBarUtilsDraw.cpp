// The drawing primitives of the bar routines (nbBarUtils.h).
#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlImages.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace {

// Pattern brush made by nbCreateCheckerBrush and handed out by nbCheckerBrush; it is kept next to
// the bitmap it was made from, and both are freed together.
win::HBRUSH gCheckerBrush = nullptr;
win::HBITMAP gCheckerBitmap = nullptr;
// Set by nbBarUtilsDrawShutdown so that a late call to nbCreateCheckerBrush makes no new GDI
// objects after the old ones were freed; nbBarUtilsDrawStartup clears it.
Boolean gFinalizing = false;
// Lets nbGetGlyphDrawMode choose idmDingy for idle glyphs; on by default, and callers can change
// it through the reference nbDingyGlyphs returns.
Boolean gDingyGlyphs = true;

win::COLORREF SysRGB(Integer AIndex) { return win::GetSysColor(AIndex); }

// System colour brushes belong to the system and are not deleted here.
void FillSys(win::HDC DC, const TRect& R, Integer AIndex) { win::FillRect(DC, &R, win::GetSysColorBrush(AIndex)); }

// A glyph of 32 bits a pixel that uses its alpha bytes.
Boolean HasAlphaChannel(TBitmap* AGlyph) {
  // Only 32-bit glyphs are checked; a missing, empty or lower-depth bitmap counts as having no
  // alpha.
  if (!AGlyph || AGlyph->Empty() || AGlyph->PixelFormat() != pf32bit) return false;
  const Integer width = AGlyph->Width();
  for (Integer y = 0; y < AGlyph->Height(); ++y) {
    // Each pixel takes four bytes, so byte x * 4 + 3 is the fourth byte of pixel x. The scan stops
    // at the first nonzero one, and a glyph whose alpha bytes are all zero is read in full on
    // every call.
    const Byte* row = static_cast<const Byte*>(AGlyph->ScanLine(y));
    for (Integer x = 0; x < width; ++x)
      if (row[x * 4 + 3] != 0) return true;
  }
  return false;
}

// A memory DC holding a bitmap compatible with ADC.
struct TMemoryPicture {
  win::HDC DC{};
  win::HBITMAP Bitmap{};
  win::HGDIOBJ Previous{};
  // The DC and bitmap are made compatible with ADC, or the bitmap is 1 bit a pixel when
  // AMonochrome is set, for use as a mask.
  TMemoryPicture(win::HDC ADC, Integer AWidth, Integer AHeight, Boolean AMonochrome = false) {
    DC = win::CreateCompatibleDC(ADC);
    Bitmap = AMonochrome ? win::CreateBitmap(AWidth, AHeight, 1, 1, nullptr)
                         : win::CreateCompatibleBitmap(ADC, AWidth, AHeight);
    Previous = win::SelectObject(DC, Bitmap);
  }
  ~TMemoryPicture() {
    // The earlier object is selected back first, because a bitmap still selected into a DC cannot
    // be deleted.
    win::SelectObject(DC, Previous);
    win::DeleteObject(Bitmap);
    win::DeleteDC(DC);
  }
  // Copying is forbidden so that each DC and bitmap is deleted only once.
  TMemoryPicture(const TMemoryPicture&) = delete;
  TMemoryPicture& operator=(const TMemoryPicture&) = delete;
};

}  // namespace

// Zero width and height.
const TSize nbNullSize{};

void nbBarUtilsDrawStartup() {
  gFinalizing = false;
  // gFinalizing is cleared first, or nbCreateCheckerBrush would return without making the brush.
  nbCreateCheckerBrush();
}

void nbBarUtilsDrawShutdown() {
  // Set before the objects are freed, so nothing can make them again afterwards.
  gFinalizing = true;
  nbFreeGdiObject(gCheckerBrush);
  nbFreeGdiObject(gCheckerBitmap);
}

// --- GDI and clip helpers -----------------------------------------------------

void nbDeleteGdiObject(win::HGDIOBJ AObject) { win::DeleteObject(AObject); }

// Selects APrevObject back and deletes the object it replaces. The object that was in the DC must
// therefore belong to the caller, such as a pen or brush the caller just made.
void nbRestoreGdiObject(win::HDC DC, win::HGDIOBJ APrevObject) {
  win::DeleteObject(win::SelectObject(DC, APrevObject));
}

void nbDrawColoredPolygon(win::HDC DC, const TPoint* APoints, Integer AIndexOfLastPoint, TColor AFillColor,
                          TColor APenColor) {
  const win::HGDIOBJ prevPen = win::SelectObject(DC, win::CreatePen(win::PS_SOLID, 1, ColorToRGB(APenColor)));
  const win::HGDIOBJ prevBrush = win::SelectObject(DC, win::CreateSolidBrush(ColorToRGB(AFillColor)));
  // The count is one more than the last index: nbDrawArrow passes 2 for its three points.
  win::Polygon(DC, APoints, AIndexOfLastPoint + 1);
  nbRestoreGdiObject(DC, prevBrush);
  nbRestoreGdiObject(DC, prevPen);
}

void nbClipToFrame(TCanvas* ACanvas, const TRect& AFrameRect, const TRect& AContentRect) {
  const win::HRGN frame = win::CreateRectRgnIndirect(&AFrameRect);
  const win::HRGN content = win::CreateRectRgnIndirect(&AContentRect);
  // The clip becomes the frame minus the content, so painting lands only on the border band
  // between them. Any clip region already on the canvas is replaced, not narrowed.
  win::CombineRgn(frame, frame, content, win::RGN_DIFF);
  win::SelectClipRgn(ACanvas->Handle(), frame);
  // SelectClipRgn keeps its own copy of the region, so both regions can be deleted at once.
  win::DeleteObject(content);
  win::DeleteObject(frame);
}

void nbPushClipRegion(win::HDC DC, win::HRGN& ASavedRegion, Boolean& AHadRegion) {
  // GetClipRgn needs an existing region to copy into. It returns 1 only when the DC has a clip
  // region, and 0 when it has none.
  ASavedRegion = win::CreateRectRgn(0, 0, 0, 0);
  AHadRegion = win::GetClipRgn(DC, ASavedRegion) == 1;
}

void nbPopClipRegion(win::HDC DC, win::HRGN ASavedRegion, Boolean AHadRegion) {
  // With no earlier region, selecting null takes the clip off again. Each push must be followed by
  // exactly one pop, which deletes the saved region.
  win::SelectClipRgn(DC, AHadRegion ? ASavedRegion : nullptr);
  win::DeleteObject(ASavedRegion);
}

void nbAddClipRect(win::HDC DC, const TRect& ARect) {
  win::IntersectClipRect(DC, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
}

// Tiles the bitmap so that source coordinates repeat every bitmap width and height, and maps the
// source rectangle onto the destination. An empty bitmap or source rectangle draws nothing.
void nbFillRectByBitmap(win::HDC DC, const TRect& ADestRect, const TRect& ASourceRect, TBitmap* ABitmap) {
  const Integer w = ABitmap ? ABitmap->Width() : 0, h = ABitmap ? ABitmap->Height() : 0;
  if (w <= 0 || h <= 0 || ASourceRect.Right <= ASourceRect.Left || ASourceRect.Bottom <= ASourceRect.Top) return;
  win::HRGN saved;
  Boolean hadRegion;
  nbPushClipRegion(DC, saved, hadRegion);
  // The clip is put back even if a blit throws.
  Finally restore([&] { nbPopClipRegion(DC, saved, hadRegion); });
  nbAddClipRect(DC, ADestRect);
  // Example: a 16-pixel-wide bitmap with a source rectangle running from 20 to 50 takes columns 1
  // to 3. Column 1 is copied at ADestRect.Left + 16 - 20, four pixels left of the destination, and
  // the clip trims it.
  const win::HDC source = ABitmap->Canvas()->Handle();
  // The tiles of the source rectangle's grid, each copied whole: the clip
  // cuts them at the destination.
  for (Integer row = ASourceRect.Top / h; row <= (ASourceRect.Bottom - 1) / h; ++row)
    for (Integer col = ASourceRect.Left / w; col <= (ASourceRect.Right - 1) / w; ++col)
      win::BitBlt(DC, ADestRect.Left + col * w - ASourceRect.Left, ADestRect.Top + row * h - ASourceRect.Top, w, h,
                  source, 0, 0, win::SRCCOPY);
}

void nbFillRectBackground(win::HDC DC, const TRect& ADestRect, const TRect& ASourceRect, win::HBRUSH ABrush,
                          TColor AColor, TBitmap* ABitmap) {
  // Chooses in order: a non-empty bitmap is tiled, otherwise the given brush is used, otherwise a
  // solid brush of AColor is made for this fill and deleted right after.
  if (ABitmap && !ABitmap->Empty()) {
    nbFillRectByBitmap(DC, ADestRect, ASourceRect, ABitmap);
  } else if (ABrush) {
    win::FillRect(DC, &ADestRect, ABrush);
  } else {
    win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(AColor));
    win::FillRect(DC, &ADestRect, brush);
    win::DeleteObject(brush);
  }
}

void nbFrameSelectionRect(win::HDC DC, const TRect& ARect) {
  win::FrameRect(DC, &ARect, win::GetSysColorBrush(win::COLOR_HIGHLIGHT));
}

// Two nested one-pixel frames, the second inset by one, giving a frame two pixels thick.
void nbDrawDoubleFrame(win::HDC DC, const TRect& ARect, Integer ASysColor) {
  const win::HBRUSH brush = win::GetSysColorBrush(ASysColor);
  TRect r = ARect;
  win::FrameRect(DC, &r, brush);
  win::InflateRect(&r, -1, -1);
  win::FrameRect(DC, &r, brush);
}

void nbDrawDottedFocusRect(win::HDC DC, const TRect& ARect) {
  const win::COLORREF color = ColorToRGB(clBtnText);
  auto dot = [&](Integer x, Integer y) {
    // Only pixels with an even x + y are set. The dots follow device coordinates, so neighbouring
    // rectangles keep the same dot phase. Corner pixels are visited twice, which does no harm.
    if (((x + y) & 1) == 0) win::SetPixel(DC, x, y, color);
  };
  for (Integer x = ARect.Left; x < ARect.Right; ++x) {
    dot(x, ARect.Top);
    dot(x, ARect.Bottom - 1);
  }
  for (Integer y = ARect.Top; y < ARect.Bottom; ++y) {
    dot(ARect.Left, y);
    dot(ARect.Right - 1, y);
  }
}

// The inner ring is inset by one. Its dots fall on the pixels that sit diagonally next to the
// outer dots, which gives a checkered band two pixels wide.
void nbDrawDoubleFocusRect(win::HDC DC, const TRect& ARect) {
  nbDrawDottedFocusRect(DC, ARect);
  TRect inner = ARect;
  win::InflateRect(&inner, -1, -1);
  nbDrawDottedFocusRect(DC, inner);
}

TColor nbGetNearestScreenColor(TColor AColor) {
  // The screen DC decides which colour is nearest, so the result depends on the current display
  // mode.
  const win::HDC dc = win::GetDC(nullptr);
  const TColor result = TColor(win::GetNearestColor(dc, ColorToRGB(AColor)));
  win::ReleaseDC(nullptr, dc);
  return result;
}

void nbHatchDisabledArea(win::HDC DC, const TRect& ARect) {
  vlDrawHatchRect(DC, ARect, clBlack, clBtnFace, 20, 170, 2);
}

void nbDrawGlyphBitmap(win::HDC DC, const TRect& ARect, TBitmap* ABitmap, Boolean AEnabled) {
  // ARect serves as both the glyph and the background rectangle, with no brush and no transparent
  // colour. Disabled bitmaps use idmDisabled.
  vlDrawImageEx(DC, ARect, ARect, ABitmap, nullptr, -1, AEnabled ? idmNormal : idmDisabled, false, nullptr, clNone,
                true);
}

// --- Arrows -------------------------------------------------------------------

void nbDrawArrow(win::HDC DC, const TRect& R, Boolean ADown, TColor AColor, Boolean AEnabled, Boolean ASelected,
                 Boolean AFlat, Integer ASize) {
  TColor color = AColor;
  // Only nbArrowDefaultColor is replaced: disabled arrows get button shadow, idle ones button
  // text, and selected ones button face or highlight text depending on nbIsBtnFaceWhite.
  if (color == nbArrowDefaultColor) {
    if (!AEnabled)
      color = clBtnShadow;
    else if (!ASelected)
      color = clBtnText;
    else
      color = nbIsBtnFaceWhite() ? clBtnFace : clHighlightText;
  }
  color = ColorToRGB(color);
  const Integer s = ASize;
  Integer x, y;
  TPoint points[3];
  if (ADown) {
    // A down arrow is 2s-1 wide and s high, centred in R. Example: R of 20 by 10 with s of 4 gives
    // x 6 and y 3, and the points (6,3), (12,3) and (9,6).
    x = (R.Left + R.Right - (2 * s - 1)) / 2;
    y = (R.Top + R.Bottom - s) / 2;
    points[0] = {x, y};
    points[1] = {x + 2 * s - 2, y};
    points[2] = {x + s - 1, y + s - 1};
  } else {
    // The other case is a right-pointing arrow, s wide and 2s-1 high, with its tip at x + s - 1.
    x = (R.Left + R.Right - s) / 2;
    y = (R.Top + R.Bottom - (2 * s - 1)) / 2;
    points[0] = {x, y};
    points[1] = {x, y + 2 * s - 2};
    points[2] = {x + s - 1, y + s - 1};
  }
  nbDrawColoredPolygon(DC, points, 2, color, color);
  // The highlight lines are drawn only for arrows that are disabled and not flat.
  if (AEnabled || AFlat) return;
  // The embossed look of a disabled arrow: two highlight lines along its
  // lower edge, one pixel apart.
  const win::HGDIOBJ prevPen = win::SelectObject(DC, win::CreatePen(win::PS_SOLID, 1, SysRGB(win::COLOR_BTNHIGHLIGHT)));
  auto line = [&](Integer x1, Integer y1, Integer x2, Integer y2) {
    win::MoveToEx(DC, x1, y1, nullptr);
    win::LineTo(DC, x2, y2);
  };
  if (ADown) {
    line(x + s, y + s - 1, x + 2 * s - 1, y);
    line(x + s, y + s, x + 2 * s, y);
  } else {
    line(x + s - 1, y + s, x, y + 2 * s - 1);
    line(x + s, y + s, x, y + 2 * s);
  }
  nbRestoreGdiObject(DC, prevPen);
}

Integer nbArrowSizeInRect(const TRect& R, Integer AOrientation) {
  // Orientation 1 measures the width less 8, any other orientation the height less 6. Example: n
  // of 10 gives 4, and n of 11 gives 5 + 1 = 6.
  const Integer n = AOrientation == 1 ? R.Right - R.Left - 8 : R.Bottom - R.Top - 6;
  // Rectangles too small, even those giving a negative n, still get an arrow of size 3.
  return std::max(3, (n - 1) / 2 + ((n % 2) != 0 ? 1 : 0));
}

void nbDrawArrowInRect(win::HDC DC, const TRect& R, Integer AOrientation, TColor AColor, Boolean AEnabled,
                       Boolean ASelected, Boolean AFlat) {
  // Orientation 1 draws a down arrow sized from the width, and any other value a right arrow sized
  // from the height.
  nbDrawArrow(DC, R, AOrientation == 1, AColor, AEnabled, ASelected, AFlat, nbArrowSizeInRect(R, AOrientation));
}

// --- Glyphs -------------------------------------------------------------------

Boolean& nbDingyGlyphs() { return gDingyGlyphs; }

TvlImageDrawMode nbGetGlyphDrawMode(Boolean AEnabled, Boolean AGrayscale, Boolean AEffects, Boolean ASelected,
                                    Boolean ADown, Boolean APressed, Boolean AShadows, Boolean AFadedWhenDisabled) {
  // The checks run in order and the first match wins. Disabled overrides everything, grayscale
  // comes next, and without effects the glyph is normal.
  if (!AEnabled) return AFadedWhenDisabled ? idmFaded : idmDisabled;
  if (AGrayscale) return idmGrayScale;
  if (!AEffects) return idmNormal;
  // Only an idle glyph on a display of more than 8 bits a pixel is dingy, and only while
  // nbDingyGlyphs is on.
  if (!ASelected && !ADown && gDingyGlyphs && nbDisplayBitsPerPixel() > 8) return idmDingy;
  // A hot glyph that is not pressed gets a shadow. This mode skips the glyph cache in
  // nbDrawItemGlyphInMode.
  if (AShadows && ASelected && !APressed) return idmShadowed;
  return idmNormal;
}

void nbDrawItemGlyph(TnbBarItemControl* AItemControl, win::HDC DC, win::HBRUSH ABrush, const TRect& ABackgroundRect,
                     const TRect& AGlyphRect, TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
                     TColor ATransparentColor, Boolean AEnabled, Boolean AGrayscale, Boolean AEffects,
                     Boolean ASelected, Boolean ADown, Boolean APressed, Boolean AShadows,
                     Boolean AFadedWhenDisabled, Boolean ASmooth, Boolean AUseGlyphTransparency) {
  // A glyph with its own alpha needs no transparent colour.
  if (HasAlphaChannel(AGlyph)) ATransparentColor = clNone;
  // Example: enabled, no grayscale, effects on, selected, not pressed and shadows on gives
  // idmShadowed.
  const TvlImageDrawMode mode =
      nbGetGlyphDrawMode(AEnabled, AGrayscale, AEffects, ASelected, ADown, APressed, AShadows, AFadedWhenDisabled);
  // Uses the item control's glyph cache when the manager's image options allow it.
  nbDrawItemGlyphInMode(AItemControl, DC, ABrush, ABackgroundRect, AGlyphRect, AGlyph, AImages, AImageIndex,
                        ATransparentColor, mode, ASmooth, AUseGlyphTransparency);
}

void nbDrawTransparentGlyph(win::HDC DC, win::HBRUSH ABrush, const TRect& ABackgroundRect, const TRect& AGlyphRect,
                            TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
                            TColor ATransparentColor, Boolean AEnabled, Boolean AGrayscale, Boolean AEffects,
                            Boolean ASelected, Boolean ADown, Boolean APressed, Boolean AShadows,
                            Boolean AFadedWhenDisabled, Boolean ASmooth, Boolean AUseGlyphTransparency) {
  // With no item control there is no manager or cache, so the glyph is always drawn directly.
  nbDrawItemGlyph(nullptr, DC, ABrush, ABackgroundRect, AGlyphRect, AGlyph, AImages, AImageIndex, ATransparentColor,
                  AEnabled, AGrayscale, AEffects, ASelected, ADown, APressed, AShadows, AFadedWhenDisabled, ASmooth,
                  AUseGlyphTransparency);
}

// --- Checker brush --------------------------------------------------------------

win::HBRUSH nbCheckerBrush() { return gCheckerBrush; }

void nbCreateCheckerBrush() {
  // After shutdown nothing is made, and the existing handles are left as they are.
  if (gFinalizing) return;
  const win::HDC screen = win::GetDC(nullptr);
  const win::HBITMAP bitmap = win::CreateCompatibleBitmap(screen, 8, 8);
  const win::HDC dc = win::CreateCompatibleDC(screen);
  // The screen DC is needed only to make the compatible bitmap and DC, so it is released early.
  win::ReleaseDC(nullptr, screen);
  const win::HGDIOBJ previous = win::SelectObject(dc, bitmap);
  const TRect all{0, 0, 8, 8};
  FillSys(dc, all, win::COLOR_BTNHIGHLIGHT);
  const win::COLORREF face = SysRGB(win::COLOR_BTNFACE);
  // Pixels whose x and y have the same parity get button face and the rest stay button highlight,
  // an alternating checkerboard.
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x)
      if ((x & 1) == (y & 1)) win::SetPixel(dc, x, y, face);
  win::SelectObject(dc, previous);
  win::DeleteDC(dc);
  // The old brush and bitmap are freed before being replaced, so calling this again, for example
  // after a colour change, keeps a single pair.
  nbFreeGdiObject(gCheckerBrush);
  nbFreeGdiObject(gCheckerBitmap);
  gCheckerBitmap = bitmap;
  gCheckerBrush = win::CreatePatternBrush(bitmap);
}

// --- Themes ---------------------------------------------------------------------

namespace {

TColor ThemeColor(TnbThemedObjectType AType, Integer APart, Integer AState, Integer AProperty, TColor ADefault) {
  const win::HTHEME theme = nbGetThemeHandle(AType);
  win::COLORREF color = 0;
  // The default is returned when there is no theme handle or the theme call fails.
  if (theme && ::GetThemeColor(theme, APart, AState, AProperty, &color) == S_OK) return TColor(color);
  return ADefault;
}

TSize ThemePartSize(TnbThemedObjectType AType, Integer APart, Integer AState) {
  win::SIZE size{};
  const win::HTHEME theme = nbGetThemeHandle(AType);
  // A zero size is returned when there is no theme or the query fails.
  if (!theme || ::GetThemePartSize(theme, nullptr, APart, AState, nullptr, win::TS_TRUE, &size) != S_OK) return TSize();
  return size;
}

}  // namespace

TSize nbThemedCloseButtonSize() { return ThemePartSize(totWindow, 19, 1); }

TSize nbThemedSizeGripSize() {
  TSize size = ThemePartSize(totScrollBar, 10, 1);
  // Two pixels are added to each side length. Without a theme the size is 2 by 2.
  size.cx += 2;
  size.cy += 2;
  return size;
}

TColor nbThemedEditBackgroundColor(Integer AEditState) {
  const TColor window = TColor(SysRGB(win::COLOR_WINDOW));
  // Only state 4, which nbGetEditThemeState returns for a disabled edit, asks the theme for a fill
  // colour. Every other state uses the window colour.
  return AEditState == 4 ? ThemeColor(totEdit, 1, AEditState, win::TMT_FILLCOLOR, window) : window;
}

TColor nbThemedEditTextColor(Integer AEditState) {
  const TColor fallback = TColor(SysRGB(AEditState == 4 ? win::COLOR_GRAYTEXT : win::COLOR_WINDOWTEXT));
  return ThemeColor(totEdit, 1, AEditState, win::TMT_TEXTCOLOR, fallback);
}

Integer nbGetEditThemeState(Boolean AEnabled) { return AEnabled ? 1 : 4; }

TColor nbThemedToolbarColor() {
  return ThemeColor(totToolBar, 0, 0, win::TMT_FILLCOLOR, TColor(SysRGB(win::COLOR_BTNFACE)));
}

void nbDrawThemedCloseButton(win::HDC DC, TRect& R, Boolean AHot, Integer ASide, Boolean APressed) {
  // Pressed gives 3, hot gives 2, and anything else gives 1.
  const Integer state = APressed ? 3 : (AHot ? 2 : 1);
  const TSize size = nbThemedCloseButtonSize();
  const Integer height = R.Bottom - R.Top;
  // Example: R 20 high with a 16 by 14 part gives b of 3, which is used both as the top margin and
  // as the side margin.
  const Integer b = size.cy < height ? (height - size.cy) / 2 : 0;
  const Integer left = ASide == 1 || ASide == 3 ? R.Left + b : R.Right - b - size.cx;
  // R is an out value and is replaced by the button rectangle. Sides 1 and 3 put the button at the
  // left, any other side at the right.
  R = TRect{left, R.Top + b, left + size.cx, R.Top + b + size.cy};
  // The area gets button face first, so it is painted even when there is no theme.
  FillSys(DC, R, win::COLOR_BTNFACE);
  if (const win::HTHEME theme = nbGetThemeHandle(totWindow)) ::DrawThemeBackground(theme, DC, 19, state, &R, nullptr);
}

void nbDrawThemedSizeGrip(win::HDC DC, TRect& R, Integer ACorner) {
  const TSize size = nbThemedSizeGripSize();
  // One pixel is added to the width. R is replaced by the grip rectangle at the corner: corners 1
  // and 3 are on the right, and 0 and 1 at the top.
  const Integer w = size.cx + 1, h = size.cy;
  const Boolean right = ACorner == 1 || ACorner == 3, top = ACorner == 0 || ACorner == 1;
  const Integer left = right ? R.Right - w : R.Left;
  const Integer y = top ? R.Top : R.Bottom - h;
  R = TRect{left, y, left + w, y + h};
  FillSys(DC, R, win::COLOR_BTNFACE);
  if (w <= 0 || h <= 0) return;
  const win::HTHEME theme = nbGetThemeHandle(totScrollBar);
  if (!theme) return;
  TMemoryPicture picture(DC, w, h);
  const TRect local{0, 0, w, h};
  FillSys(picture.DC, local, win::COLOR_BTNFACE);
  ::DrawThemeBackground(theme, picture.DC, 10, 1, &local, nullptr);
  // The size box points to the bottom right: turned to the corner.
  const Boolean flipX = ACorner == 0 || ACorner == 2, flipY = ACorner == 0 || ACorner == 1;
  // Negative extents mirror the picture. Corner 0 is flipped both ways, starting at (R.Right - 1,
  // R.Bottom - 1) with -w and -h, while corner 3 is copied unflipped.
  win::StretchBlt(DC, flipX ? R.Right - 1 : R.Left, flipY ? R.Bottom - 1 : R.Top, flipX ? -w : w, flipY ? -h : h,
                  picture.DC, 0, 0, w, h, win::SRCCOPY);
}

void nbDrawClassicSizeGrip(win::HDC DC, const TRect& R) {
  const Integer w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (w <= 0 || h <= 0) return;
  TMemoryPicture background(DC, w, h), grip(DC, w, h), mask(DC, w, h, true);
  // Keeps what is already on screen under R so the grip can be laid over it.
  win::BitBlt(background.DC, 0, 0, w, h, DC, R.Left, R.Top, win::SRCCOPY);
  TRect local{0, 0, w, h};
  win::DrawFrameControl(grip.DC, &local, win::DFC_SCROLL, win::DFCS_SCROLLSIZEGRIP);
  // The mask: white where the grip shows button face, black on its marks.
  win::SetBkColor(grip.DC, ColorToRGB(clBtnFace));
  // When colour is copied to 1 bit, pixels matching the background colour become white and all
  // others black.
  win::BitBlt(mask.DC, 0, 0, w, h, grip.DC, 0, 0, win::SRCCOPY);
  for (win::HDC dc : {background.DC, grip.DC}) {
    // With a white background and black text, mask bits turn into white and black when the mask is
    // combined with these colour DCs.
    win::SetBkColor(dc, 0xFFFFFF);
    win::SetTextColor(dc, 0);
  }
  // NOT mask OR background turns the background white under the grip marks and leaves it alone
  // elsewhere.
  win::BitBlt(background.DC, 0, 0, w, h, mask.DC, 0, 0, win::MERGEPAINT);
  // The grip turns white everywhere except on its marks.
  win::BitBlt(grip.DC, 0, 0, w, h, mask.DC, 0, 0, win::SRCPAINT);
  // ANDing the two leaves the old background with only the grip marks over it, which is then
  // copied back to R.
  win::BitBlt(background.DC, 0, 0, w, h, grip.DC, 0, 0, win::SRCAND);
  win::BitBlt(DC, R.Left, R.Top, w, h, background.DC, 0, 0, win::SRCCOPY);
}
