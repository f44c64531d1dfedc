/*
 * Implements the shared drawing and measuring helpers declared in the header. Arrows are built
 * from one-pixel-thick FillRect strips. Frames and polylines go through vlDrawPolyline. Glyphs are
 * drawn by BrushCopy when enabled and through a one-image masked image list when disabled. Button
 * widths combine a theme content margin, or a fixed four-pixel allowance, with the glyph width,
 * the caption width or the scroll-bar height. Both flag converters walk one table of pairs, so the
 * two directions stay in step. Every brush comes from the solid brush cache, and none is freed
 * here.
 */
#include "lib/editors/framework/vlEditUtils.h"

#include <algorithm>

#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImageList.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "lib/lookandfeel/vlSolidBrushCache.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The frame allowance of a button drawn without themes.
constexpr Integer kButtonFrameWidth = 4;

// Flag pairs: the library's text-output flag and its DrawText flag.
struct TFlagPair {
  Integer TextOut, DrawText;
};
// Each pair maps one bit in both directions. A bit found in no pair is dropped by either
// converter, so vlTextOutRight | 64 maps to DT_RIGHT alone.
constexpr TFlagPair kFlagPairs[] = {{vlTextOutVCenter, DT_VCENTER},       {vlTextOutRight, DT_RIGHT},
                                    {vlTextOutSingleLine, DT_SINGLELINE}, {vlTextOutWordBreak, DT_WORDBREAK},
                                    {vlTextOutExpandTabs, DT_EXPANDTABS}, {vlTextOutCalcRect, DT_CALCRECT}};

}  // namespace

CL_UNIT_STEPS(vlEditUtils, nullptr, nullptr);

// --- Arrows, frames, polylines -------------------------------------------------------------------------------

TSize vlCalculateArrowSize(const TSize& ASize, TvlArrowDirection AArrowDirection) {
  const Integer s = std::min(ASize.cx, ASize.cy);
  // The width is kept odd so the arrow ends in a one-pixel apex. A 10 x 10 size gives s = 10 and w
  // = 4, bumped to 5, then h = 5 / 2 + 1 = 3. A 20 x 15 size gives s = 15, w = 7 and h = 4.
  Integer w = (s - 1) / 2;
  if (w % 2 == 0) ++w;
  const Integer h = w / 2 + 1;
  // Horizontal arrows swap the pair, so their base is the odd, vertical side.
  if (AArrowDirection == adLeft || AArrowDirection == adRight) return TSize{h, w};
  return TSize{w, h};
}

void vlDrawButtonArrow(TvlCanvas* ACanvas, Integer AArrowSize, const TRect& AContentRect, TColor AColor,
                       Boolean AOffsetContent, Boolean AIsDoubleArrow, TvlArrowDirection AArrowDirection) {
  // A zero or negative size draws nothing.
  if (AArrowSize <= 0) return;
  const Integer n = AIsDoubleArrow ? 2 : 1;
  const Boolean vertical = AArrowDirection == adUp || AArrowDirection == adDown;
  // The base of a size-n arrow is 2n - 1 pixels wide. A double arrow puts two arrows one after the
  // other along the pointing axis, so size 4 pointing up or down and doubled gives a 7 x 8 block.
  const Integer blockW = vertical ? 2 * AArrowSize - 1 : n * AArrowSize;
  const Integer blockH = vertical ? n * AArrowSize : 2 * AArrowSize - 1;
  // The block is centred with integer division. A content rect 16 wide with a 7-wide block starts
  // 4 pixels in.
  Integer x = AContentRect.Left + (AContentRect.Width() - blockW) / 2;
  Integer y = AContentRect.Top + (AContentRect.Height() - blockH) / 2;
  if (AOffsetContent) {
    ++x;
    ++y;
  }
  HBRUSH brush = vlGetSolidBrush(AColor);
  for (Integer arrow = 0; arrow < n; ++arrow) {
    for (Integer i = 0; i < AArrowSize; ++i) {
      TRect r;
      switch (AArrowDirection) {
        case adUp:  // the apex first, one pixel wider on both sides each row
          r = TRect{x + AArrowSize - 1 - i, y + i, x + AArrowSize + i, y + i + 1};
          break;
        // Row i spans x + i to x + blockW - i. The first row is the full base, and the last row (i
        // = size - 1) is blockW - 2(size - 1) = 1 pixel.
        case adDown:
          r = TRect{x + i, y + i, x + blockW - i, y + i + 1};
          break;
        // Column i runs from y + size - 1 - i to y + size + i, so the apex column comes first, at
        // the left.
        case adLeft:
          r = TRect{x + i, y + AArrowSize - 1 - i, x + i + 1, y + AArrowSize + i};
          break;
        // The base column comes first and the columns narrow towards the right.
        default:  // adRight
          r = TRect{x + i, y + i, x + i + 1, y + blockH - i};
          break;
      }
      FillRect(ACanvas->Handle(), &r, brush);
    }
    // The second arrow starts exactly where the first one's block ends, so the two touch.
    if (vertical)
      y += AArrowSize;
    else
      x += AArrowSize;
  }
}

void vlDrawPolyline(TvlCanvas* ACanvas, const TPoint* APoints, Integer ACount, Boolean AFillMode, TColor AColor) {
  // ACount counts segments, so APoints must hold ACount + 1 points. ACount = 0 draws only the
  // single point.
  if (ACount < 0 || !APoints) return;
  const TPoint last = APoints[ACount];
  if (!AFillMode) {
    ACanvas->Pen()->SetColor(AColor);
    ACanvas->Polyline(std::vector<TPoint>(APoints, APoints + ACount + 1));
    // GDI pen lines leave out their end pixel, so the last point is set explicitly.
    ACanvas->SetPixel(last.X, last.Y, AColor);
    return;
  }
  HBRUSH brush = vlGetSolidBrush(AColor);
  // Each segment fills its inclusive bounding box. That is exact for horizontal and vertical
  // segments; a diagonal segment fills its whole box.
  for (Integer i = 0; i < ACount; ++i) {
    const TPoint a = APoints[i], b = APoints[i + 1];
    const TRect r{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
    FillRect(ACanvas->Handle(), &r, brush);
  }
  const TRect dot{last.X, last.Y, last.X + 1, last.Y + 1};
  FillRect(ACanvas->Handle(), &dot, brush);
}

void vlDrawEditButtonFrame(TvlCanvas* ACanvas, TRect& ARect, Integer ASides, TColor AColor) {
  // Right and Bottom are exclusive, so the lines run on the last pixel inside. For 0,0,10,10 the
  // right line is at x = 9.
  const TRect r{ARect.Left, ARect.Top, ARect.Right - 1, ARect.Bottom - 1};
  auto line = [&](TPoint a, TPoint b) {
    const TPoint pts[2] = {a, b};
    vlDrawPolyline(ACanvas, pts, 1, false, AColor);
  };
  if (ASides & vlEditFrameLeft) line({r.Left, r.Top}, {r.Left, r.Bottom});
  if (ASides & vlEditFrameRight) line({r.Right, r.Top}, {r.Right, r.Bottom});
  if (ASides & vlEditFrameTop) line({r.Left, r.Top}, {r.Right, r.Top});
  if (ASides & vlEditFrameBottom) line({r.Left, r.Bottom}, {r.Right, r.Bottom});
  // Each drawn side moves one pixel inward, so a caller can draw the button face inside the frame.
  // Undrawn sides stay put.
  if (ASides & vlEditFrameLeft) ++ARect.Left;
  if (ASides & vlEditFrameTop) ++ARect.Top;
  if (ASides & vlEditFrameRight) --ARect.Right;
  if (ASides & vlEditFrameBottom) --ARect.Bottom;
}

// --- Glyphs ------------------------------------------------------------------------------------------------

Boolean vlIsGlyphValid(TBitmap* ABitmap) {
  return ABitmap && !ABitmap->Empty() && ABitmap->Width() >= 1 && ABitmap->Height() >= 1;
}

Boolean vlIsImageListValid(TCustomImageList* AImageList) {
  return AImageList && AImageList->Width() > 0 && AImageList->Height() > 0;
}

void vlDrawEditGlyph(TvlCanvas* ACanvas, Integer X, Integer Y, TBitmap* AGlyph, TColor ABrushColor,
                     Boolean AEnabled, TBitmap* ABackgroundBitmap) {
  if (!vlIsGlyphValid(AGlyph)) return;
  const TRect source{0, 0, AGlyph->Width(), AGlyph->Height()};
  // When enabled, the glyph is copied with its transparent colour replaced through the brush. It
  // goes straight onto the canvas at X, Y, or onto the background bitmap at its origin, and that
  // bitmap is then drawn at X, Y. Only the brush style is put back afterwards.
  if (AEnabled) {
    TCanvas* target = ABackgroundBitmap ? ABackgroundBitmap->Canvas() : ACanvas->Canvas();
    const TBrushStyle oldStyle = target->Brush()->Style();
    if (ABackgroundBitmap || ABrushColor == clNone)
      target->Brush()->SetStyle(bsClear);
    else
      target->Brush()->SetColor(ABrushColor);
    const TPoint at = ABackgroundBitmap ? TPoint{0, 0} : TPoint{X, Y};
    target->BrushCopy(vlRectFromBounds(at.X, at.Y, source.Width(), source.Height()), AGlyph, source,
                      AGlyph->TransparentColor());
    target->Brush()->SetStyle(oldStyle);
    if (ABackgroundBitmap) ACanvas->Draw(X, Y, ABackgroundBitmap);
    return;
  }
  // When disabled, a one-image masked list is drawn with Enabled false. The mask keeps only the
  // low three bytes of the transparent colour. Both Finally guards free the list and the temporary
  // bitmap on every exit; temp stays nil when it is never made.
  TCustomImageList* list = NewBy<TCustomImageList>(&TCustomImageList::CreateSize, AGlyph->Width(), AGlyph->Height());
  Finally freeList([&] { Free(list); });
  list->AddMasked(AGlyph, AGlyph->TransparentColor() & 0xFFFFFF);
  TBitmap* temp = nullptr;
  Finally freeTemp([&] { Free(temp); });
  TBitmap* into = ABackgroundBitmap;
  // The disabled glyph goes into the background bitmap if one is given. Otherwise it goes into a
  // glyph-sized bitmap filled with ABrushColor. With clNone and no background it is drawn
  // directly, with no fill.
  if (!into && ABrushColor != clNone) {
    temp = New<TBitmap>();
    temp->SetWidth(AGlyph->Width());
    temp->SetHeight(AGlyph->Height());
    temp->Canvas()->Brush()->SetColor(ABrushColor);
    temp->Canvas()->FillRect(source);
    into = temp;
  }
  if (into) {
    list->Draw(into->Canvas(), 0, 0, 0, false);
    ACanvas->Draw(X, Y, into);
  } else {
    list->Draw(ACanvas->Canvas(), X, Y, 0, false);
  }
}

void vlDrawImageListGlyph(TvlCanvas* ACanvas, TCustomImageList* AImageList, Integer AIndex, TBitmap* ABitmap,
                          Boolean AEnabled, TColor ABrushColor, const TRect& ARect) {
  if (!vlIsImageListValid(AImageList)) return;
  TBitmap* temp = nullptr;
  Finally freeTemp([&] { Free(temp); });
  TBitmap* into = ABitmap;
  // Without ABitmap, a list-sized bitmap filled with ABrushColor serves as the backdrop. ARect
  // supplies only the top-left corner; its size is not used.
  if (!into) {
    temp = New<TBitmap>();
    temp->SetWidth(AImageList->Width());
    temp->SetHeight(AImageList->Height());
    temp->Canvas()->Brush()->SetColor(ABrushColor);
    temp->Canvas()->FillRect(TRect{0, 0, AImageList->Width(), AImageList->Height()});
    into = temp;
  }
  AImageList->Draw(into->Canvas(), 0, 0, AIndex, AEnabled);
  ACanvas->Draw(ARect.Left, ARect.Top, into);
}

// --- Painters, sizes, colours ----------------------------------------------------------------------------------

TvlCustomLookAndFeelPainterClass vlGetButtonPainterClass(Boolean ANativeStyle, TvlLookAndFeelKind AKind) {
  // The themed painter is used only when native style is asked for and the button theme exists.
  // Otherwise the painter of AKind is used.
  if (ANativeStyle && nbIsThemeAvailable(totButton)) return ClassOf<TvlWinXPLookAndFeelPainter>();
  return vlLookAndFeelPainterOfKind(AKind);
}

TRect vlGetThemeContentMargins(TnbThemedObjectType AType, Integer APart, Integer AState) {
  // The margins are the content rectangle of a 100 x 100 background subtracted from its outer
  // edges. Content 3,3,97,97 gives 3,3,3,3.
  const TRect outer{0, 0, 100, 100};
  TRect content = outer;
  ::GetThemeBackgroundContentRect(nbGetThemeHandle(AType), nullptr, APart, AState, &outer, &content);
  return TRect{content.Left - outer.Left, content.Top - outer.Top, outer.Right - content.Right,
               outer.Bottom - content.Bottom};
}

Integer vlCalculateEditButtonWidth(TvlCanvas* ACanvas, TvlEditButtonViewInfo* AButtonViewInfo) {
  TvlEditButtonViewInfoData& d = AButtonViewInfo->Data;
  const TnbThemedObjectType type = d.ComboBoxStyle ? totComboBox : totButton;
  // NativeStyle is cleared in the button's own data when the theme is unavailable. Later painting
  // of this button therefore sees the corrected value.
  if (d.NativeStyle) d.NativeStyle = nbIsThemeAvailable(type);
  Integer frame = kButtonFrameWidth;
  if (d.NativeStyle) {
    const TRect m = vlGetThemeContentMargins(type, d.ComboBoxStyle ? CP_DROPDOWNBUTTON : BP_PUSHBUTTON,
                                             d.ComboBoxStyle ? CBXS_NORMAL : PBS_NORMAL);
    frame = m.Left + m.Right;
  }
  // An explicit width wins, but never below the frame allowance.
  if (AButtonViewInfo->Width >= 1) return std::max(AButtonViewInfo->Width, frame);
  if (d.Kind == bkGlyph && vlIsGlyphValid(AButtonViewInfo->Glyph)) return AButtonViewInfo->Glyph->Width() + frame;
  // Buttons that are neither a valid glyph nor text take the horizontal scroll bar height. A text
  // button takes the larger of that height and frame + caption + 3: a 20-pixel caption with the
  // 4-pixel frame gives 27.
  const Integer arrow = GetSystemMetrics(SM_CYHSCROLL);
  if (d.Kind == bkText) return std::max(arrow, frame + ACanvas->TextWidth(d.VisibleCaption) + 3);
  return arrow;
}

void vlFillRectByColor(TvlCanvas* ACanvas, const TRect& ARect, TColor AColor) {
  FillRect(ACanvas->Handle(), &ARect, vlGetSolidBrush(AColor));
}

void vlFillRectByBrush(HDC ADC, const TRect& ARect, HBRUSH ABrush) { FillRect(ADC, &ARect, ABrush); }

Boolean vlIsDigitCharacter(Char AChar) { return AChar >= u'0' && AChar <= u'9'; }

Boolean vlIsBlankChar(Char AChar) {
  // Counts NUL, tab, line feed, form feed, carriage return and space as blank. Vertical tab is not
  // included.
  return AChar == 0 || AChar == 9 || AChar == 10 || AChar == 12 || AChar == 13 || AChar == 32;
}

Integer vlMapTextOutFlagsToDrawText(Integer AFlags) {
  Integer r = 0;
  for (const TFlagPair& p : kFlagPairs)
    if (AFlags & p.TextOut) r |= p.DrawText;
  return r;
}

Integer vlConvertDrawTextFlags(Integer AFlags) {
  Integer r = 0;
  for (const TFlagPair& p : kFlagPairs)
    if (AFlags & p.DrawText) r |= p.TextOut;
  return r;
}

void vlFillRectExceptInner(TvlCanvas* ACanvas, const TRect& ARect, const TRect& AInnerRect, HBRUSH ABrush) {
  // Nothing is drawn when the outer rect is empty or equals the inner one. An empty inner rect
  // fills the whole outer rect.
  if (vlIsRectEmpty(ARect) || vlRectsEqual(ARect, AInnerRect)) return;
  HDC dc = ACanvas->Handle();
  if (vlIsRectEmpty(AInnerRect)) {
    FillRect(dc, &ARect, ABrush);
    return;
  }
  // The left and right bands run the full height, and the top and bottom bands fill only between
  // them. Outer 0,0,10,10 with inner 2,2,8,8 gives 0-2 x 0-10, 2-8 x 0-2, 8-10 x 0-10 and 2-8 x
  // 8-10. Bands left empty when the inner rect touches an edge are skipped.
  const TRect bands[4] = {
      {ARect.Left, ARect.Top, AInnerRect.Left, ARect.Bottom},
      {AInnerRect.Left, ARect.Top, AInnerRect.Right, AInnerRect.Top},
      {AInnerRect.Right, ARect.Top, ARect.Right, ARect.Bottom},
      {AInnerRect.Left, AInnerRect.Bottom, AInnerRect.Right, ARect.Bottom},
  };
  for (const TRect& b : bands)
    if (!vlIsRectEmpty(b)) FillRect(dc, &b, ABrush);
}

Integer vlGetButtonContentVerticalIndent(TvlCanvas*, TvlEditButtonStyle AButtonsStyle, Boolean ANativeStyle) {
  // Native buttons use the theme's top plus bottom content margins. Without themes the indent is 0
  // for btsDefault, 4 for bts3D and 2 for every other style.
  if (ANativeStyle) {
    const TRect m = vlGetThemeContentMargins(totButton, BP_PUSHBUTTON, PBS_NORMAL);
    return m.Top + m.Bottom;
  }
  if (AButtonsStyle == btsDefault) return 0;
  return AButtonsStyle == bts3D ? 4 : 2;
}

Integer vlNativeInplaceButtonHeightFix(TvlCustomEditProperties* AProperties, Boolean AIsInplace) {
  // Adds one pixel for in-place editors that have any button, visible or not.
  return AIsInplace && AProperties->Buttons()->Count() > 0 ? 1 : 0;
}

TColor vlGetFlatEditBorderColor(Boolean AOffice11) {
  if (!AOffice11) return clHighlight;
  // The Office 2003 colours are held only around the read and dropped on every exit by the Finally
  // guard.
  nbAcquireOffice11Colors();
  Finally drop([] { nbDropOffice11Colors(); });
  return nbOffice11HighlightBorderColor;
}

TColor vlGetFlatButtonColor(Boolean APressed, Boolean AOffice11) {
  const TvlButtonState state = APressed ? vlbsPressed : vlbsHot;
  // Pressed buttons take the painter's pressed colour; all others take its hot colour.
  if (AOffice11) return ClassOf<TvlOffice11LookAndFeelPainter>()->ButtonColor(state);
  return ClassOf<TvlUltraFlatLookAndFeelPainter>()->ButtonColor(state);
}

void vlSetCanvasFontFromLogFont(TvlCanvas* ACanvas, const LOGFONTW& ALogFont) {
  ACanvas->Font()->SetHandle(CreateFontIndirectW(&ALogFont));
}

Boolean vlGetCanvasLogFont(TvlCanvas* ACanvas, LOGFONTW& ALogFont) {
  // Returns true only when GetObjectW filled a whole LOGFONTW.
  return GetObjectW(ACanvas->Font()->Handle(), sizeof(LOGFONTW), &ALogFont) == sizeof(LOGFONTW);
}

void vlDrawEditBackgroundAndButtons(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo, Boolean AFill,
                                    TvlEditBackgroundPaintingStyle ABackgroundStyle) {
  // The background is painted unless the view info draws a custom background with painting style
  // 0. The buttons are always drawn last, over the background.
  if (!AViewInfo->DrawsCustomBackground() || AViewInfo->GetBackgroundPaintingStyle() != 0) {
    if (AViewInfo->NativeStyle)
      AViewInfo->DrawNativeStyleEditBackground(ACanvas, AFill, AViewInfo->BackgroundColor(), ABackgroundStyle);
    else
      AViewInfo->DrawUsualEditBackground(ACanvas, AFill);
  }
  AViewInfo->DrawButtons(ACanvas);
}
