// The base bar painter's item metrics and text: the menu drawing constants,
// where an item's image goes, the caption rectangle of a button, and item
// text drawn horizontally or turned, enabled or embossed, in one line or
// word-wrapped, with a menu item's description and shortcut.
#include <algorithm>
#include <cmath>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// Moves all four edges by DX and DY, so the rectangle keeps its size. It is used for the glyph's
// pressed shifts, for the turned text's placement and for each pass of the embossed text.
void OffsetItemRect(TRect& R, Integer DX, Integer DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

// The caption without its accelerator marks: a single "&" goes, "&&" shows
// one "&". AMarked is the index of the character the last single mark
// stood before (-1 when none).
String StripItemAccelMarks(const String& S, Integer& AMarked) {
  String result;
  result.reserve(S.size());
  AMarked = -1;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'&') {
      // A lone "&" at the very end is dropped and nothing follows it. For example, "Save &" gives
      // "Save " and AMarked stays -1.
      if (i + 1 >= S.size()) break;
      // AMarked is the index the following character will take in the result. Tracing "a&&&b": the
      // first "&&" adds one "&" with no mark, then "&b" sets AMarked to 2, which gives "a&b" with
      // AMarked 2.
      if (S[i + 1] != u'&') AMarked = Integer(result.size());
      // Skips the mark, so that the next line appends the character after it. For "&&" that
      // character is the second "&".
      ++i;
    }
    result += S[i];
  }
  if (AMarked >= Integer(result.size())) AMarked = -1;
  return result;
}

// Returns a zero size without calling GDI when ALength is zero or negative. This lets a caller
// measure the prefix before a mark at index 0.
win::SIZE ItemTextExtent(win::HDC DC, const char16_t* AText, Integer ALength) {
  win::SIZE size{};
  if (ALength > 0) win::GetTextExtentPoint32W(DC, AText, int(ALength), &size);
  return size;
}

// Draws a one-pixel line from (X,Y1) to (X,Y2) with a temporary pen. The DC's previous pen is put
// back before the new pen is deleted, so a deleted pen is never left selected.
void DrawItemUnderline(win::HDC DC, TColor AColor, Integer X, Integer Y1, Integer Y2) {
  const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, ColorToRGB(AColor));
  const win::HGDIOBJ old = win::SelectObject(DC, pen);
  win::MoveToEx(DC, X, Y1, nullptr);
  win::LineTo(DC, X, Y2);
  win::SelectObject(DC, old);
  win::DeleteObject(pen);
}

}  // namespace

// --- Menu constants ------------------------------------------------------------------------

void TnbBarPainter::SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                                    Integer& AMarkSize) {
  AMenuArrowWidth = SubMenuControlArrowWidth(ATextSize);
  // Without a canvas the mark size is 1.
  AMarkSize = (ACanvas ? ACanvas->TextHeight(u"0") : 0) + 1;
  // The mark's arrow size comes out even.
  const Integer arrow = SubMenuControlMarkArrowSize(AMarkSize);
  // For example, an odd arrow size of 5 makes AMarkSize 14.
  if (arrow % 2 != 0) AMarkSize = (arrow - 1) * 2 + 6;
}

Integer TnbBarPainter::SubMenuControlGetControlContentIndent(TnbBarSubMenuControl* ABarSubMenuControl) const {
  // The menu owner's side band comes with the menu windows; without one it
  // takes no room.
  Integer result = ABarSubMenuControl ? ABarSubMenuControl->IconAreaSize() : 0;
  // The icon area size goes through the same correction as a button's default height.
  CorrectButtonControlDefaultHeight(result);
  return result;
}

// --- Images ------------------------------------------------------------------------------------

void TnbBarPainter::GetImageParams(TnbBarItemControl* AItemControl, const TRect& ADrawRect, TnbBarPaintType APaintType,
                                   TnbBarItemControlViewStructure AViewStructure,
                                   TnbBarItemControlViewSize AViewSize, Boolean ACenter, Boolean ASelected,
                                   Boolean ADowned, Boolean ADrawDowned, Boolean& AGlyphEmpty,
                                   TBitmap*& ACurrentGlyph, TCustomImageList*& ACurrentImages,
                                   Integer& ACurrentImageIndex, TRect& AImageBounds) {
  // The outputs are cleared first, so a failed or skipped lookup never leaves a glyph or list from
  // an earlier call.
  ACurrentGlyph = nullptr;
  ACurrentImages = nullptr;
  ACurrentImageIndex = -1;
  // With no control the glyph counts as empty and the image takes the whole draw rectangle.
  if (!AItemControl) {
    AGlyphEmpty = true;
    AImageBounds = ADrawRect;
    return;
  }
  TSize size{};
  AItemControl->GetGlyphSize(AViewSize, ASelected, size);
  // AGlyphEmpty is only ever set to true here. When the control does report image params, the
  // caller's value is kept.
  if (!AItemControl->GetImageParams(AViewSize, ASelected, ACurrentImageIndex, ACurrentImages, ACurrentGlyph))
    AGlyphEmpty = true;
  // A large view outside menus is laid out by the item's glyph layout, which falls back to glLeft
  // without an item. Menus and small views use the centred small bounds.
  if (AViewSize == cvsLarge && APaintType != ptMenu) {
    TnbBarItem* item = AItemControl->Item();
    AImageBounds = GetLargeImageBounds(AItemControl, size, ADrawRect, APaintType, AViewStructure,
                                       item ? item->GlyphLayout() : glLeft);
  } else {
    TnbBarManager* manager = AItemControl->BarManager();
    // Glyphs are not stretched when there is no manager or no image options.
    const Boolean stretch = manager && manager->ImageOptions() && manager->ImageOptions()->StretchGlyphs();
    AImageBounds = GetSmallImageBounds(AItemControl, size, ADrawRect, APaintType, AViewStructure, ACenter,
                                       AGlyphEmpty, stretch, ADowned, ADrawDowned);
  }
}

TRect TnbBarPainter::GetSmallImageBounds(TnbBarItemControl* AItemControl, const TSize& AImageSize,
                                         const TRect& ADrawRect, TnbBarPaintType APaintType,
                                         TnbBarItemControlViewStructure, Boolean ACenter, Boolean,
                                         Boolean AStretchGlyph, Boolean ADowned, Boolean ADrawDowned) const {
  Integer w = ADrawRect.Right - ADrawRect.Left;
  Integer h = ADrawRect.Bottom - ADrawRect.Top;
  const TnbBarItemControlDrawParams* params = AItemControl ? AItemControl->DrawParams() : nullptr;
  // When not centring, the cell is narrowed to the default button size along the bar, so the glyph
  // sits in the leading icon square. For example, a default width of 23 and an image of 16 put the
  // image 3 pixels in from the left.
  if (!ACenter && params) {
    if (APaintType == ptHorz) w = params->DefaultButtonSize.cx;
    if (APaintType == ptVert) h = params->DefaultButtonSize.cy;
  }
  Integer iw = AImageSize.cx, ih = AImageSize.cy;
  TCustomnbBarControl* parent = AItemControl ? AItemControl->Parent() : nullptr;
  TnbBarManager* manager = AItemControl ? AItemControl->BarManager() : nullptr;
  if (APaintType == ptMenu) {
    // Menu glyphs scale by the parent's ratio. If both scaled sides grew and both leftover margins
    // are odd, one pixel is taken off so the glyph centres exactly. For example, ratio 1.5 turns
    // 16 into 24, and a 29-pixel cell then leaves 5, so the image becomes 23 with 3 pixels on each
    // side.
    if (AStretchGlyph && parent) {
      const Integer sw = Integer(Round(iw * parent->Ratio())), sh = Integer(Round(ih * parent->Ratio()));
      const Boolean grew = sw > iw && sh > ih;
      iw = sw;
      ih = sh;
      if (grew && (w - iw) % 2 != 0 && (h - ih) % 2 != 0) {
        --iw;
        --ih;
      }
    }
  } else if (manager && manager->LargeIcons() && const_cast<TnbBarPainter*>(this)->CanUseLargeIcons()) {
    // On bars with large icons, a large image list sets the size. Otherwise the small size is
    // doubled, unless the large-images option is on and the control has a non-empty large glyph,
    // in which case the glyph size is kept.
    TCustomImageList* large = manager->UseLargeImagesForLargeIcons() ? manager->LargeImages() : nullptr;
    if (large) {
      iw = large->Width();
      ih = large->Height();
    } else if (!(manager->UseLargeImagesForLargeIcons() && AItemControl->GetLargeGlyph() &&
                 !AItemControl->GetLargeGlyph()->Empty())) {
      iw *= 2;
      ih *= 2;
    }
  }
  TRect r;
  // Integer division puts an odd leftover pixel on the right or bottom side. For example, a cell
  // of 23 and an image of 16 give an offset of 3.
  r.Left = ADrawRect.Left + (w - iw) / 2;
  r.Top = ADrawRect.Top + (h - ih) / 2;
  r.Right = r.Left + iw;
  r.Bottom = r.Top + ih;
  // The pressed shift and the draw-downed shift add up, and each moves the glyph diagonally.
  if (ADowned) {
    const Integer shift = GlyphDownShift(AItemControl);
    OffsetItemRect(r, shift, shift);
  }
  if (ADrawDowned) {
    const Integer shift = GlyphDrawDownedShift(AItemControl, ADowned);
    OffsetItemRect(r, shift, shift);
  }
  return r;
}

// --- Caption rectangle ----------------------------------------------------------------------

void TnbBarPainter::CalculateButtonCaptionRect(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& ARect,
                                               const TRect& AImageBounds, Cardinal& AAlignment) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  const Boolean horizontal = ADrawParams.PaintType != ptVert;
  // In the large view the caption takes the side away from the image. Left and right layouts leave
  // a 3-pixel gap and align the text towards the image. Top and bottom layouts leave no gap and
  // centre the text. On vertical bars the edges are turned, so glTop, for example, ends the
  // caption at the image's left edge.
  if (ADrawParams.ViewSize() == cvsLarge) {
    AAlignment = win::DT_CENTER;
    TnbBarItem* item = control ? control->Item() : nullptr;
    switch (item ? item->GlyphLayout() : glLeft) {
      case glLeft:
        AAlignment = win::DT_LEFT;
        if (horizontal)
          ARect.Left = AImageBounds.Right + 3;
        else
          ARect.Top = AImageBounds.Bottom + 3;
        break;
      case glRight:
        AAlignment = win::DT_RIGHT;
        if (horizontal)
          ARect.Right = AImageBounds.Left - 3;
        else
          ARect.Bottom = AImageBounds.Top - 3;
        break;
      case glTop:
        if (horizontal)
          ARect.Top = AImageBounds.Bottom;
        else
          ARect.Right = AImageBounds.Left;
        break;
      case glBottom:
        if (horizontal)
          ARect.Bottom = AImageBounds.Top;
        else
          ARect.Left = AImageBounds.Right;
        break;
    }
    return;
  }
  // Small view: the text is left-aligned and indented by the icon square when an icon is shown,
  // otherwise by the control's caption margin. The indent goes along Left for every paint type
  // except ptVert, menus included.
  AAlignment = win::DT_LEFT;
  Integer indent = 0;
  if (ADrawParams.ViewStructure.Contains(cpIcon))
    indent = horizontal ? ADrawParams.DefaultButtonSize.cx : ADrawParams.DefaultButtonSize.cy;
  else if (control)
    indent = control->GetCaptionMargin();
  if (horizontal)
    ARect.Left += indent;
  else
    ARect.Top += indent;
  // Flat-highlighted controls keep the caption in place; the others move it with the pressed
  // state.
  if (!IsItemControlFlatHighlighted(control)) OffsetCaptionBounds(ADrawParams.Downed, ADrawParams.DrawDowned, ARect);
}

// --- Item text -----------------------------------------------------------------------------

void TnbBarPainter::DrawItemText(TnbBarItemControl* ABarItemControl, win::HDC ADC, const String& S, TRect APaintRect,
                                 Cardinal AAlignment, Boolean AEnabled, Boolean ASelected, Boolean ARotated,
                                 Boolean AClipped, Boolean AFlatText, Cardinal AFormat) {
  if (!ADC || S.empty()) return;
  // Restoring the DC on every exit undoes the clip region, text colour and background mode set
  // below.
  const int saved = win::SaveDC(ADC);
  Finally restore([&] { win::RestoreDC(ADC, saved); });
  TRect r = APaintRect;
  Cardinal flags = AFormat;
  // Unclipped text may spill past the rectangle.
  if (!AClipped) flags |= win::DT_NOCLIP;
  // Turned text is drawn from a moved rectangle, so DrawText's own clipping would not match the
  // paint rectangle. The clip is set on the DC to APaintRect instead.
  if (AClipped && ARotated) {
    flags |= win::DT_NOCLIP;
    win::IntersectClipRect(ADC, APaintRect.Left, APaintRect.Top, APaintRect.Right, APaintRect.Bottom);
  }
  String text = S;
  Integer marked = -1;
  Integer underlineStart = 0, underlineLength = 0;
  win::SIZE extent{};
  if (ARotated) {
    // Turned text is laid out by hand: the marks are taken out (the text is
    // then drawn as it is, so that a doubled mark's "&" is no prefix) and
    // the accelerator's underline is drawn as a line beside its character.
    text = StripItemAccelMarks(S, marked);
    flags |= win::DT_NOPREFIX;
    // The text's width runs along the rectangle's height. For example, a 20x100 rectangle, a 60x13
    // extent and centring give shift 20 and an X move of (20+13)/2 = 16.
    extent = ItemTextExtent(ADC, text.c_str(), Integer(text.size()));
    const Integer height = r.Bottom - r.Top;
    Integer shift = 0;
    if (AAlignment == win::DT_CENTER)
      shift = (height - extent.cx) / 2;
    else if (AAlignment == win::DT_RIGHT)
      shift = height - extent.cx;
    OffsetItemRect(r, (r.Right - r.Left + extent.cy) / 2, shift);
    if (marked >= 0) {
      // The underline starts at the width of the text before the marked character plus the shift,
      // and is as long as that one character's width.
      underlineStart = ItemTextExtent(ADC, text.c_str(), marked).cx + shift;
      underlineLength = ItemTextExtent(ADC, text.c_str() + marked, 1).cx;
    }
  } else {
    // Flat text gets its alignment from DrawText. DT_VCENTER only acts together with DT_SINGLELINE
    // in the caller's format.
    flags |= AAlignment | win::DT_VCENTER;
  }
  TColor color1 = clDefault, color2 = clDefault;
  // The two colours differ only when an embossed look is wanted. Flat text is used only when both
  // this painter and the caller ask for it.
  GetTextColors(ABarItemControl, AEnabled, ASelected, IsFlatItemText() && AFlatText, color1, color2);
  win::SetBkMode(ADC, win::TRANSPARENT);
  Integer underlineX = 0;
  if (marked >= 0) {
    win::TEXTMETRICW metrics{};
    win::GetTextMetricsW(ADC, &metrics);
    // The underline's X is the centred text's left side plus the font's descent less 2. For
    // example, a paint rectangle from 0 to 20, a text height of 13 and a descent of 3 give
    // (20-13)/2 + 3 - 2 = 4.
    underlineX = (APaintRect.Left + APaintRect.Right - extent.cy) / 2 + Integer(metrics.tmDescent) - 2;
  }
  // Each pass moves both the text and its underline by AShift along both axes and draws them in
  // the same colour.
  const auto drawOnce = [&](TColor AColor, Integer AShift) {
    win::SetTextColor(ADC, ColorToRGB(AColor));
    TRect place = r;
    OffsetItemRect(place, AShift, AShift);
    win::DrawTextW(ADC, text.c_str(), int(text.size()), &place, flags);
    if (marked >= 0) {
      const Integer y = APaintRect.Top + underlineStart + AShift;
      DrawItemUnderline(ADC, AColor, underlineX + AShift, y, y + underlineLength);
    }
  };
  // The embossed disabled look: the light colour one pixel right and down,
  // the dark one in place.
  if (color1 != color2) drawOnce(color1, 1);
  // The dark pass comes last so that it lies over the light one.
  drawOnce(color2, 0);
}

void TnbBarPainter::DrawItemMultilineText(const TnbBarItemControlDrawParams& ADrawParams, const String& AText,
                                          const TRect& ATextRect, Cardinal AAlignment, Integer AMaxLineCount) {
  TvlCanvas* canvas = ADrawParams.Canvas;
  // Nothing is drawn without a canvas, for empty text, or when the line limit is zero or below.
  if (!canvas || AText.empty() || AMaxLineCount <= 0) return;
  TStringList* lines = New<TStringList>();
  // The list is freed on every exit, including when splitting or drawing throws.
  Finally freeLines([&] { Free(lines); });
  // The text is split by the canvas's font into lines that fit the rectangle's width.
  vlSplitTextToLines(AText, canvas, ATextRect, lines);
  if (lines->Count() > AMaxLineCount) {
    // The lines past the last but one become one line, shortened with an
    // ellipsis when drawn.
    String rest;
    // For example, with a limit of 2 the lines "A", "B", "C" become "A" and "B C". With a limit of
    // 1, every line is joined into one.
    for (Integer i = AMaxLineCount - 1; i < lines->Count(); ++i) {
      if (!rest.empty()) rest += u' ';
      rest += lines->Strings(i);
    }
    while (lines->Count() > AMaxLineCount - 1) lines->Delete(lines->Count() - 1);
    lines->Add(Trim(rest));
  }
  // "Wg" spans both the ascent and the descent, so lines do not overlap. Only the top moves down,
  // so each later line gets a shorter rectangle, clipped and ended with an ellipsis.
  const Integer lineHeight = canvas->TextHeight(u"Wg");
  TRect r = ATextRect;
  const win::HDC dc = canvas->Handle();
  for (Integer i = 0; i < lines->Count(); ++i) {
    DrawItemText(ADrawParams.BarItemControl(), dc, lines->Strings(i), r, AAlignment, ADrawParams.Enabled,
                 ADrawParams.DrawSelected, false, true, IsFlatItemTextForMenu(), win::DT_END_ELLIPSIS);
    r.Top += lineHeight;
  }
}

void TnbBarPainter::DrawItemTextInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) {
  TvlCanvas* canvas = ADrawParams.Canvas;
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!canvas) return;
  // The text rectangle grows by the internal border size at the top and bottom.
  R.Top -= SubMenuControlInternalBorderSize();
  R.Bottom += SubMenuControlInternalBorderSize();
  TnbBarSubMenuControl* menu = control ? control->GetSubMenuParent() : nullptr;
  const Integer menuTextSize = menu ? menu->TextSize() : 0;
  const TFontStyles style = canvas->Font()->Style();
  // The font style is put back on every exit, undoing the bold set for captions with descriptions.
  Finally restoreStyle([&] { canvas->Font()->SetStyle(style); });
  if (control && control->ShowsDescriptions() && !ADrawParams.Description.empty()) {
    const Integer h = canvas->TextHeight(u"Wg");
    const Integer height = R.Bottom - R.Top;
    // The description takes two lines' worth at the bottom, and the caption gets what is left
    // above. For example, a height of 60 and a line height of 13 give 2*((60-39)/4+13) = 36 pixels
    // for the description and 24 for the caption.
    TRect description{R.Left, R.Bottom - 2 * ((height - 3 * h) / 4 + h), R.Right - menuTextSize, R.Bottom};
    R.Bottom = description.Top;
    DrawItemMultilineText(ADrawParams, ADrawParams.Description, description, win::DT_LEFT, 2);
    canvas->Font()->SetStyle(TFontStyles{fsBold});
  }
  const win::HDC dc = canvas->Handle();
  // The caption is left-aligned on a single line and is not clipped.
  DrawItemText(control, dc, ADrawParams.Caption, R, win::DT_LEFT, ADrawParams.Enabled, ADrawParams.DrawSelected,
               false, false, IsFlatItemTextForMenu(), win::DT_SINGLELINE);
  if (control && control->ShowsShortCuts() && !ADrawParams.ShortCut.empty()) {
    // The shortcut shares the caption's rectangle, right-aligned, with its right edge pulled in by
    // the menu text size plus 5 pixels.
    R.Right -= menuTextSize + 5;
    DrawItemText(control, canvas->Handle(), ADrawParams.ShortCut, R, win::DT_RIGHT, ADrawParams.Enabled,
                 ADrawParams.DrawSelected, false, false, IsFlatItemTextForMenu(), win::DT_SINGLELINE);
  }
}
