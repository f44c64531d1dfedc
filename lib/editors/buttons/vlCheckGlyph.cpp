// The check mark: its size, border offset, the cell of a user glyph strip,
// and the drawing by glyph, painter, theme or classic frame.
#include "lib/editors/buttons/vlCheckBox.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlSolidBrushCache.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The brush where the mask is black, the destination where it is white.
constexpr DWORD kRopMaskToBrush = 0x00B8074A;

// The mask made by vlCreateCheckMarkMask and freed by vlFreeCheckMarkMask; while it is null, flat
// content draws no mark and the cached classic path declines.
TBitmap* gCheckMarkMask = nullptr;

// The border width a style draws around the mark.
Integer BorderWidthOfStyle(TvlEditBorderStyle AStyle) {
  // Feeds vlCheckGlyphBorderOffset, which returns 2 minus this width: ebsNone gives an offset of
  // 2, ebsSingle 1, ebsThick 0.
  switch (AStyle) {
    case ebsNone: return 0;
    case ebsSingle: case ebsUltraFlat: case ebsOffice11: return 1;
    default: return 2;
  }
}

// The same widths by look-and-feel kind, for callers holding a kind instead of a border style:
// only the ultra-flat and Office 11 kinds draw one pixel.
Integer BorderWidthOfKind(TvlLookAndFeelKind AKind) {
  return (AKind == lfUltraFlat || AKind == lfOffice11) ? 1 : 2;
}

// Cuts one cell out of a horizontal strip of AGlyphCount equal cells and draws it at R;
// AGlyphCount > 0 is guaranteed by vlIsCheckGlyphUsable in the caller.
void DrawUserGlyph(TvlCanvas* ACanvas, const TRect& R, TvlCheckBoxState AState, Boolean AGrayedGlyphsPresent,
                   Integer AGlyphCount, TBitmap* AGlyph, TColor ABackgroundColor, TvlEditCheckState AEditState) {
  const Integer w = R.Width(), h = R.Height();
  // An empty rectangle draws nothing, and no bitmap is made for it.
  if (w <= 0 || h <= 0) return;
  TBitmap* cell = New<TBitmap>();
  // The cell bitmap is freed on every exit, including when a copy or draw throws.
  Finally freeCell([&] { Free(cell); });
  cell->SetSize(w, h);
  const Integer index = vlCheckGlyphImageIndex(AState, AEditState, AGrayedGlyphsPresent, AGlyphCount);
  // Cell width is the strip width divided by the count, rounded down: a 78-pixel strip of 6 cells
  // gives 13, and cell 4 starts at x 52.
  const Integer cellWidth = AGlyph->Width() / AGlyphCount;
  const TRect dest{0, 0, w, h};
  // The rows come from the middle of the strip: a 20-pixel strip drawn in 16 pixels starts at row
  // 2. Only the rectangle's width is copied, from the cell's left edge.
  const Integer srcTop = (AGlyph->Height() - h) / 2;
  const TRect src{index * cellWidth, srcTop, index * cellWidth + w, srcTop + h};
  cell->Canvas()->CopyRect(dest, AGlyph->Canvas(), src);
  // The cell keeps the strip's transparency so vlDrawEditGlyph can let the background through; it
  // draws enabled in every state but ecsDisabled.
  cell->SetTransparentColor(AGlyph->TransparentColor());
  cell->SetTransparent(AGlyph->Transparent());
  vlDrawEditGlyph(ACanvas, R.Left, R.Top, cell, ColorToRGB(ABackgroundColor), AEditState != ecsDisabled);
}

// The one-pixel frame colour of the flat styles.
TColor FlatFrameColor(TvlEditBorderStyle AStyle, TvlEditCheckState AEditState, Boolean AIsDesigning,
                      Boolean AFocused) {
  // Office 11 alone shows a text-coloured frame at rest: normal, not designing, not focused.
  if (AStyle == ebsOffice11 && AEditState == ecsNormal && !AIsDesigning && !AFocused) return clBtnText;
  // Hot, pressed, design time unless disabled, and a focused normal mark take the flat edit border
  // colour; everything left, a disabled mark included, gets the shadow colour.
  if (AEditState == ecsHot || AEditState == ecsPressed || (AIsDesigning && AEditState != ecsDisabled) ||
      (AEditState == ecsNormal && AFocused))
    return vlGetFlatEditBorderColor(AStyle == ebsOffice11);
  return clBtnShadow;
}

// Draws the frame for AStyle inside R. The flat and 3D styles shrink R by one pixel after their
// outer edge, so R on return lies just inside that ring; ebsNone draws nothing.
void DrawFrame(TvlCanvas* ACanvas, TRect& R, TvlEditBorderStyle AStyle, TColor ABorderColor,
               TvlEditCheckState AEditState, Boolean AIsDesigning, Boolean AFocused) {
  switch (AStyle) {
    case ebsNone: break;
    case ebsSingle: ACanvas->FrameRect(R, ABorderColor); break;
    case ebsThick: ACanvas->FrameRect(R, ABorderColor, 2); break;
    case ebsFlat:
      ACanvas->DrawEdge(R, true, true);
      R = vlInflateRectBy(R, -1, -1);
      ACanvas->FrameRect(R, clBtnFace);
      break;
    case ebs3D:
      ACanvas->DrawEdge(R, true, true);
      R = vlInflateRectBy(R, -1, -1);
      ACanvas->DrawComplexFrame(R, cl3DDkShadow, cl3DLight);
      break;
    case ebsUltraFlat:
    case ebsOffice11:
      ACanvas->FrameRect(R, FlatFrameColor(AStyle, AEditState, AIsDesigning, AFocused));
      break;
  }
}

// Fill inside the frame: the window colour at rest, the face colour for a grayed state shown
// inactive or a disabled mark, the flat button colours while hot or pressed.
TColor FlatContentColor(TvlEditBorderStyle AStyle, TvlCheckBoxState AState, TvlCheckBoxNullValueShowingStyle ANull,
                        TvlEditCheckState AEditState) {
  switch (AEditState) {
    case ecsNormal: return (AState == cbsGrayed && ANull == nssInactive) ? clBtnFace : clWindow;
    case ecsHot:
    case ecsPressed: return vlGetFlatButtonColor(AEditState == ecsPressed, AStyle == ebsOffice11);
    default: return clBtnFace;
  }
}

// The flat styles: the content filled, then the mask copied in the mark colour.
void DrawFlatContent(TvlCanvas* ACanvas, const TRect& ACheckRect, const TRect& AContent, TvlCheckBoxState AState,
                     TvlCheckBoxNullValueShowingStyle ANull, TvlEditBorderStyle AStyle, TvlEditCheckState AEditState) {
  const HDC dc = ACanvas->Handle();
  const TRect content = AContent;
  FillRect(dc, &content, vlGetSolidBrush(FlatContentColor(AStyle, AState, ANull, AEditState)));
  const Boolean grayed = AState == cbsGrayed;
  // Nothing more for an unchecked mark, a grayed one not shown as checked, or when the mask has
  // not been made.
  if (!(AState == cbsChecked || (grayed && ANull == nssGrayedChecked)) || !gCheckMarkMask) return;
  // Disabled and grayed marks take the shadow colour, others the text colour.
  const TColor mark = (AEditState == ecsDisabled || grayed) ? clBtnShadow : clBtnText;
  // The clip is narrowed to the content so the mask, placed at the check rectangle's corner with
  // its own size, cannot paint over the frame; the old clip returns on every exit.
  ACanvas->SaveClipRegion();
  Finally restoreClip([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(content);
  const HBRUSH oldBrush = HBRUSH(SelectObject(dc, vlGetSolidBrush(mark)));
  // Copying a monochrome bitmap to a colour device maps its 0 bits to the text colour and its 1
  // bits to the background colour, so black and white here keep the mask's black and white for the
  // raster operation.
  const COLORREF oldText = SetTextColor(dc, 0), oldBk = SetBkColor(dc, 0xFFFFFF);
  BitBlt(dc, ACheckRect.Left, ACheckRect.Top, gCheckMarkMask->Width(), gCheckMarkMask->Height(),
         gCheckMarkMask->Canvas()->Handle(), 0, 0, kRopMaskToBrush);
  // Device colours and brush are put back after the copy.
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  SelectObject(dc, oldBrush);
}

// The other styles: the system's frame control, clipped to the content.
void DrawFrameControlContent(TvlCanvas* ACanvas, const TRect& ACheckRect, const TRect& AContent,
                             TvlCheckBoxState AState, TvlCheckBoxNullValueShowingStyle ANull,
                             TvlEditBorderStyle AStyle, TvlEditCheckState AEditState) {
  // Disabled marks are pushed and three-state, with the checked flag when the mark shows and the
  // inactive flag otherwise.
  UINT flags = DFCS_BUTTONCHECK;
  const Boolean markShown = AState == cbsChecked || (AState == cbsGrayed && ANull == nssGrayedChecked);
  if (AEditState == ecsDisabled) {
    flags |= DFCS_PUSHED | DFCS_BUTTON3STATE | (markShown ? DFCS_CHECKED : DFCS_INACTIVE);
  } else {
    if (AState == cbsChecked) flags |= DFCS_CHECKED;
    // A grayed state is three-state, inactive or checked by the null-value style; nssUnchecked
    // never reaches here because vlPaintCheckGlyph turns it into cbsUnchecked first.
    if (AState == cbsGrayed) flags |= DFCS_BUTTON3STATE | (ANull == nssInactive ? DFCS_INACTIVE : DFCS_CHECKED);
    if (AEditState == ecsPressed) flags |= DFCS_PUSHED;
  }
  // Only the 3D style keeps the system's sunken look; every other style asks for the flat one.
  if (AStyle != ebs3D) flags |= DFCS_FLAT;
  ACanvas->SaveClipRegion();
  Finally restoreClip([&] { ACanvas->RestoreClipRegion(); });
  // The control is drawn over the whole check rectangle, but the clip keeps it inside the content
  // so the frame drawn before stays visible.
  ACanvas->IntersectClipRect(AContent);
  RECT r = ACheckRect;
  DrawFrameControl(ACanvas->Handle(), &r, DFC_BUTTON, flags);
}

// The classic mark: border, frame and content drawn one by one.
void DrawClassicCheck(TvlCanvas* ACanvas, const TRect& ACheckRect, TvlCheckBoxState AState,
                      TvlCheckBoxNullValueShowingStyle ANull, Boolean AFocused, Boolean AIsDesigning,
                      Boolean AFillBackground, TColor ABackgroundColor, TColor ABorderColor,
                      TvlEditBorderStyle ABorderStyle, TvlEditCheckState AEditCheckState) {
  TRect r = ACheckRect;
  // The offset comes from the style alone: a one-pixel style leaves a one-pixel ring and ebsNone a
  // two-pixel one, and when filling that ring gets the background colour.
  const Integer offset = vlCheckGlyphBorderOffset(ABorderStyle, false, false, nullptr);
  if (AFillBackground && offset > 0) ACanvas->FrameRect(r, ABackgroundColor, offset);
  r = vlInflateRectBy(r, -offset, -offset);
  DrawFrame(ACanvas, r, ABorderStyle, ABorderColor, AEditCheckState, AIsDesigning, AFocused);
  // The content is always two pixels in from the check rectangle, whatever frame was drawn.
  const TRect content = vlInflateRectBy(ACheckRect, -2, -2);
  if (ABorderStyle == ebsUltraFlat || ABorderStyle == ebsOffice11)
    DrawFlatContent(ACanvas, ACheckRect, content, AState, ANull, ABorderStyle, AEditCheckState);
  else
    DrawFrameControlContent(ACanvas, ACheckRect, content, AState, ANull, ABorderStyle, AEditCheckState);
}

// Pictures of classic marks, one for each look met (a grid paints the same
// few looks in every row): made once by drawing the mark, then copied. A
// look is kept only when its picture covers the mark's rectangle whatever
// lay under it (drawn on black and on white alike); the system colours the
// drawing reads are part of the look, so a colour change makes new ones.
using TCheckPictureKey = std::array<uint32_t, 20>;
// One cached look: a memory DC holding a 32-bit DIB section, the bitmap it displaced in that DC
// for restoring at free time, and whether the look covered its rectangle.
struct TCheckPicture {
  TCheckPictureKey Key;
  HDC DC{};
  HBITMAP Bitmap{};
  HGDIOBJ OldBitmap{};
  void* Bits{};  // the picture's pixels, 32 bits each, top row first
  Boolean Opaque{};
};
// Allocated on first use and deleted by FreeCheckPictures; null means no cache.
std::vector<TCheckPicture>* gCheckPictures = nullptr;
// When full, the whole cache is dropped and starts again rather than evicting one picture.
constexpr size_t kMaxCheckPictures = 64;

// Each DC gets its old bitmap back before the bitmap and the DC are deleted, so no bitmap is
// deleted while selected.
void FreeCheckPictures() {
  if (!gCheckPictures) return;
  for (TCheckPicture& P : *gCheckPictures) {
    SelectObject(P.DC, P.OldBitmap);
    DeleteObject(P.Bitmap);
    DeleteDC(P.DC);
  }
  delete gCheckPictures;
  gCheckPictures = nullptr;
}

// Draws the classic mark into its picture over AUnder and reads the pixels.
void DrawCheckPicture(TCheckPicture& APicture, Integer AWidth, Integer AHeight, COLORREF AUnder,
                      const std::function<void(TvlCanvas*, const TRect&)>& ADraw, std::vector<uint32_t>& APixels) {
  // The picture is first filled with AUnder so pixels the drawing leaves alone keep that colour
  // and show up in the comparison.
  const RECT all{0, 0, AWidth, AHeight};
  HBRUSH under = CreateSolidBrush(AUnder);
  FillRect(APicture.DC, &all, under);
  DeleteObject(under);
  TCanvas* Canvas = New<TCanvas>();
  TvlCanvas* Drawing = New<TvlCanvas>(Canvas);
  // The canvas is detached from the DC before it is freed so the DC stays with the picture; the
  // cleanup also runs if ADraw throws.
  Finally done([&] {
    Free(Drawing);
    Canvas->SetHandle(nullptr);
    Free(Canvas);
  });
  Canvas->SetHandle(APicture.DC);
  ADraw(Drawing, TRect{0, 0, AWidth, AHeight});
  Canvas->SetHandle(nullptr);
  const auto* bits = static_cast<const uint32_t*>(APicture.Bits);
  // AWidth times AHeight values are copied out: a 13 by 13 mark gives 169.
  APixels.assign(bits, bits + size_t(AWidth) * size_t(AHeight));
}

// Copies the mark from its picture; false where it must be drawn directly
// (a device with scaling or few colours, a look that does not cover its
// rectangle, no picture to be had).
Boolean DrawCachedClassicCheck(TvlCanvas* ACanvas, const TRect& ACheckRect, TvlCheckBoxState AState,
                               TvlCheckBoxNullValueShowingStyle ANull, Boolean AFocused, Boolean AIsDesigning,
                               TColor ABackgroundColor, TColor ABorderColor, TvlEditBorderStyle ABorderStyle,
                               TvlEditCheckState AEditCheckState) {
  const Integer w = ACheckRect.Width(), h = ACheckRect.Height();
  // Empty, over 64 pixels either way, or before the mask exists, the mark is drawn directly; a
  // false return makes vlPaintCheckGlyph do that.
  if (w <= 0 || h <= 0 || w > 64 || h > 64 || !gCheckMarkMask) return false;
  const HDC dc = ACanvas->Handle();
  const DWORD kind = GetObjectType(dc);
  // A bit copy stands in for direct drawing only on a plain screen or memory DC with pixel units,
  // no world transform and at least 24 bits per pixel.
  if ((kind != OBJ_DC && kind != OBJ_MEMDC) || GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE ||
      GetDeviceCaps(dc, BITSPIXEL) < 24)
    return false;
  const Boolean office11 = ABorderStyle == ebsOffice11;
  // The flat styles' frame and content colours as drawn (other styles keep
  // them 0): the hot and pressed ones ask the screen for its nearest colour
  // and are read only in those states.
  const Boolean flat = office11 || ABorderStyle == ebsUltraFlat;
  uint32_t flatFrame = 0, flatContent = 0;
  if (flat) {
    flatFrame = uint32_t(ColorToRGB(FlatFrameColor(ABorderStyle, AEditCheckState, AIsDesigning, AFocused)));
    flatContent = uint32_t(ColorToRGB(FlatContentColor(ABorderStyle, AState, ANull, AEditCheckState)));
  }
  // Colours go in resolved to RGB, so a system colour and the same explicit colour share one
  // picture.
  const TCheckPictureKey key{{uint32_t(w),
                              uint32_t(h),
                              uint32_t(AState),
                              uint32_t(ANull),
                              uint32_t(AFocused),
                              uint32_t(AIsDesigning),
                              uint32_t(ABorderStyle),
                              uint32_t(AEditCheckState),
                              uint32_t(ColorToRGB(ABackgroundColor)),
                              uint32_t(ColorToRGB(ABorderColor)),
                              uint32_t(ColorToRGB(clBtnFace)),
                              uint32_t(ColorToRGB(clBtnShadow)),
                              uint32_t(ColorToRGB(clBtnText)),
                              uint32_t(ColorToRGB(clBtnHighlight)),
                              uint32_t(ColorToRGB(clWindow)),
                              uint32_t(ColorToRGB(cl3DDkShadow)),
                              uint32_t(ColorToRGB(cl3DLight)),
                              uint32_t(ColorToRGB(clWindowFrame)),
                              flatFrame, flatContent}};
  if (!gCheckPictures) gCheckPictures = new std::vector<TCheckPicture>();
  TCheckPicture* Picture = nullptr;
  // A linear search over at most 64 entries.
  for (TCheckPicture& P : *gCheckPictures)
    if (P.Key == key) {
      Picture = &P;
      break;
    }
  if (!Picture) {
    // A new look arriving when 64 are held frees them all before it is added.
    if (gCheckPictures->size() >= kMaxCheckPictures) {
      FreeCheckPictures();
      gCheckPictures = new std::vector<TCheckPicture>();
    }
    TCheckPicture P;
    P.Key = key;
    // Each picture gets its own memory DC; if the DC or the DIB section fails, the cache is
    // skipped for this draw and the list stays as it was.
    P.DC = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height gives the top-down layout that Bits relies on.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    P.Bitmap = P.DC ? CreateDIBSection(P.DC, &bi, DIB_RGB_COLORS, &P.Bits, nullptr, 0) : nullptr;
    if (!P.Bitmap || !P.Bits) {
      if (P.Bitmap) DeleteObject(P.Bitmap);
      if (P.DC) DeleteDC(P.DC);
      return false;
    }
    P.OldBitmap = SelectObject(P.DC, P.Bitmap);
    // Drawn with filling on, matching the direct path whenever vlPaintCheckGlyph tries the cache.
    auto draw = [&](TvlCanvas* ACanvasOfPicture, const TRect& R) {
      DrawClassicCheck(ACanvasOfPicture, R, AState, ANull, AFocused, AIsDesigning, true, ABackgroundColor,
                       ABorderColor, ABorderStyle, AEditCheckState);
    };
    std::vector<uint32_t> onWhite, onBlack;
    DrawCheckPicture(P, w, h, 0xFFFFFF, draw, onWhite);
    DrawCheckPicture(P, w, h, 0, draw, onBlack);
    // Equal pixels on both backgrounds mean every pixel was painted. A look that differs is still
    // kept, so the two test drawings are not repeated, but it always returns false.
    P.Opaque = onWhite == onBlack;
    gCheckPictures->push_back(std::move(P));
    // The pointer is valid only until the next push_back, and it is used at once.
    Picture = &gCheckPictures->back();
  }
  if (!Picture->Opaque) return false;
  // A failed copy also returns false, so the caller draws the mark directly.
  return BitBlt(dc, ACheckRect.Left, ACheckRect.Top, w, h, Picture->DC, 0, 0, SRCCOPY) != FALSE;
}

}  // namespace

// A strip with cells (shared with vlCheckBoxView.cpp).
Boolean vlIsCheckGlyphUsable(TBitmap* AGlyph, Integer AGlyphCount) {
  // A positive count and a non-empty bitmap; AGlyphCount is then a valid divisor.
  return AGlyphCount > 0 && AGlyph && !AGlyph->Empty();
}

// --- Size, offsets, cells ----------------------------------------------------------------------------

void vlCheckGlyphSize(TvlCanvas*, Boolean ANativeStyle, TBitmap* AGlyph, TSize& ASize,
                      TvlCustomLookAndFeelPainterClass APainter, Integer AGlyphCount) {
  // The size follows the order vlPaintCheckGlyph draws in: the strip's cell, the painter, the
  // themed painter when a button theme is open, then the classic painter.
  if (vlIsCheckGlyphUsable(AGlyph, AGlyphCount))
    ASize = TSize{AGlyph->Width() / AGlyphCount, AGlyph->Height()};
  else if (APainter)
    ASize = APainter->CheckButtonSize();
  else if (ANativeStyle && nbGetThemeHandle(totButton))
    ASize = ClassOf<TvlWinXPLookAndFeelPainter>()->CheckButtonSize();
  else
    ASize = ClassOf<TvlCustomLookAndFeelPainter>()->CheckButtonSize();
}

Integer vlCheckGlyphBorderOffset(TvlEditBorderStyle ABorderStyle, Boolean ANativeStyle, Boolean AHasGlyph,
                                 TvlCustomLookAndFeelPainterClass APainter) {
  // Native, glyph and painter marks fill their rectangle, so they get no offset.
  if (ANativeStyle || AHasGlyph || APainter) return 0;
  return 2 - BorderWidthOfStyle(ABorderStyle);
}

Integer vlCheckGlyphBorderOffsetByKind(TvlLookAndFeelKind AKind, Boolean ANativeStyle, Boolean AHasGlyph,
                                       TvlCustomLookAndFeelPainterClass APainter) {
  if (ANativeStyle || AHasGlyph || APainter) return 0;
  return 2 - BorderWidthOfKind(AKind);
}

Integer vlCheckGlyphImageIndex(TvlCheckBoxState ACheckState, TvlEditCheckState AEditCheckState,
                               Boolean AGrayedShowingStyleIsChecked, Integer AGlyphCount) {
  // Cells per group: 3 when grayed has its own cells, when the count divides by 3, or when it is
  // odd; else 2. Six cells give 3, so a pressed state of value 1 uses cell 4; four cells give 2
  // and cell 3.
  const Integer statesPerGroup =
      (AGrayedShowingStyleIsChecked || AGlyphCount % 3 == 0 || AGlyphCount % 2 == 1) ? 3 : 2;
  Integer index = Integer(ACheckState);
  if (AEditCheckState == ecsPressed) index += statesPerGroup;
  // An index past the strip and beyond the first group falls back into it: with 2 cells, pressed
  // value 1 gives 3, and 3 mod 2 is 1. An index inside the first group stays even if the strip is
  // shorter.
  if (index >= AGlyphCount && index > statesPerGroup - 1) index %= statesPerGroup;
  return index;
}

Integer vlCheckBoxThemeState(TvlCheckBoxState ACheckState, TvlEditCheckState AEditCheckState) {
  // Four theme states per check state, offset by the edit state: check state 1 with edit state 2
  // gives 1 + 4 + 2 = 7.
  return 1 + 4 * Integer(ACheckState) + Integer(AEditCheckState);
}

TvlButtonState vlEditCheckStateToButtonState(TvlEditCheckState AState) {
  // Any state not listed, ecsNormal included, maps to vlbsNormal.
  switch (AState) {
    case ecsHot: return vlbsHot;
    case ecsPressed: return vlbsPressed;
    case ecsDisabled: return vlbsDisabled;
    default: return vlbsNormal;
  }
}

// --- Drawing -------------------------------------------------------------------------------------------

void vlPaintCheckGlyph(TvlCanvas* ACanvas, const TRect& ACheckRect, TvlCheckBoxState AState,
                       TvlCheckBoxNullValueShowingStyle ANullValueShowingStyle,
                       TvlCustomLookAndFeelPainterClass APainter, Boolean AGrayedGlyphsPresent, Boolean AFocused,
                       Boolean AIsDesigning, Boolean AFillBackground, TColor ABackgroundColor, TColor ABorderColor,
                       Boolean ANativeStyle, TvlEditBorderStyle ABorderStyle, Integer AGlyphCount, TBitmap* AGlyph,
                       TvlEditCheckState AEditCheckState) {
  // Without filling, clNone reaches the user glyph path, which passes it to vlDrawEditGlyph as the
  // background.
  if (!AFillBackground) ABackgroundColor = clNone;
  // Null shown as unchecked is drawn exactly as unchecked by every path below.
  if (AState == cbsGrayed && ANullValueShowingStyle == nssUnchecked) AState = cbsUnchecked;

  // The first match wins: strip, skin painter, theme, cached classic picture, direct classic
  // drawing.
  if (vlIsCheckGlyphUsable(AGlyph, AGlyphCount)) {
    DrawUserGlyph(ACanvas, ACheckRect, AState, AGrayedGlyphsPresent, AGlyphCount, AGlyph, ABackgroundColor,
                  AEditCheckState);
    return;
  }
  if (APainter) {
    // Painters draw only the mark, so the background is filled beforehand.
    if (AFillBackground) ACanvas->FillRect(ACheckRect, ABackgroundColor);
    APainter->DrawCheckButton(ACanvas, ACheckRect, vlEditCheckStateToButtonState(AEditCheckState), AState);
    return;
  }
  if (ANativeStyle) {
    // The theme path draws into the rectangle without filling it first.
    const RECT r = ACheckRect;
    DrawThemeBackground(nbGetThemeHandle(totButton), ACanvas->Handle(), BP_CHECKBOX,
                        vlCheckBoxThemeState(AState, AEditCheckState), &r, nullptr);
    return;
  }

  // The cache is tried only when filling, because its pictures are drawn with the background
  // filled.
  if (AFillBackground && DrawCachedClassicCheck(ACanvas, ACheckRect, AState, ANullValueShowingStyle, AFocused,
                                                 AIsDesigning, ABackgroundColor, ABorderColor, ABorderStyle,
                                                 AEditCheckState))
    return;
  DrawClassicCheck(ACanvas, ACheckRect, AState, ANullValueShowingStyle, AFocused, AIsDesigning, AFillBackground,
                   ABackgroundColor, ABorderColor, ABorderStyle, AEditCheckState);
}

// --- The check-mark mask --------------------------------------------------------------------------------

TBitmap* vlCheckMarkMask() { return gCheckMarkMask; }

// Black where the checked cell of the system picture differs from the
// unchecked one: exactly the pixels of the mark.
void vlCreateCheckMarkMask() {
  // The mask takes the classic painter's check size; each pixel compares the second cell of the
  // system picture, at x plus the width, with the first.
  const TSize size = ClassOf<TvlCustomLookAndFeelPainter>()->CheckButtonSize();
  gCheckMarkMask = New<TBitmap>();
  gCheckMarkMask->SetMonochrome(true);
  gCheckMarkMask->SetSize(size.cx, size.cy);
  const HBITMAP system = LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_CHECKBOXES));
  if (!system) return;
  const HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, system);
  TCanvas* mask = gCheckMarkMask->Canvas();
  for (Integer y = 0; y < size.cy; ++y)
    for (Integer x = 0; x < size.cx; ++x)
      mask->SetPixels(x, y, GetPixel(dc, x + size.cx, y) == GetPixel(dc, x, y) ? clWhite : clBlack);
  // The system bitmap is deselected before the DC and the bitmap are deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(system);
}

void vlFreeCheckMarkMask() {
  // Pictures of flat looks were drawn with this mask, so they are dropped with it.
  FreeCheckPictures();
  FreeAndNil(gCheckMarkMask);
}
