// The bar painter's operations for item controls: glyphs, text, colours,
// buttons and drop-down arrows.
#include <algorithm>
#include <iterator>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// Returns null for a null control, so callers can treat "no control" and "no parent" the same way
// and skip drawing through the parent.
TCustomnbBarControl* ParentOf(TnbBarItemControl* AControl) { return AControl ? AControl->Parent() : nullptr; }

// False for a null control, so the opacity checks below can call it without their own null test.
Boolean NonRecentOf(TnbBarItemControl* AControl) { return AControl && AControl->NonRecent(); }

}  // namespace

// --- Glyphs, text and colours ---------------------------------------------------------------

void TnbBarPainter::DrawGlyphEdge(TnbBarItemControl*, win::HDC, win::HBRUSH, Boolean, const TRect&, TnbBarPaintType,
                                  Boolean, Boolean, Boolean, Boolean, Boolean, Boolean) {}

void TnbBarPainter::DrawCheckSign(TnbBarItemControl*, win::HDC, Integer, Integer, Integer) {}

void TnbBarPainter::FrameSelectedRect(win::HDC, const TRect&) {}

// Only a selected, non-flat item gets the highlight-text colour. Flat selected items and
// unselected items both use the button-text colour.
TColor TnbBarPainter::GetSystemTextColor(TnbBarItemControl*, Boolean ASelected, Boolean AFlat) {
  return nb_painters::SysColor(ASelected && !AFlat ? win::COLOR_HIGHLIGHTTEXT : win::COLOR_BTNTEXT);
}

void TnbBarPainter::GetDisabledTextColorPair(TnbBarItemControl*, Boolean ASelected, Boolean AFlat, TColor& AColor1,
                                             TColor& AColor2) {
  // Selected or flat disabled text uses one gray for both colours. Otherwise the pair differs: the
  // button highlight first, the button shadow second.
  if (ASelected || AFlat) {
    AColor1 = nb_painters::SysColor(win::COLOR_GRAYTEXT);
    AColor2 = AColor1;
  } else {
    AColor1 = nb_painters::SysColor(win::COLOR_BTNHIGHLIGHT);
    AColor2 = nb_painters::SysColor(win::COLOR_BTNSHADOW);
  }
}

TColor TnbBarPainter::GetEnabledTextColor(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat) {
  return GetSystemTextColor(ABarItemControl, ASelected, AFlat);
}

// False when there is no bar control, when it has no manager, or when the manager does not ask for
// faded disabled images.
Boolean TnbBarPainter::UseFadedDisabledImages(TCustomnbBarControl* ABarControl) {
  TnbBarManager* manager = ABarControl ? ABarControl->BarManager() : nullptr;
  return manager && manager->MakeDisabledImagesFaded();
}

Boolean TnbBarPainter::IsItemControlFlatHighlighted(TnbBarItemControl*) { return false; }

Boolean TnbBarPainter::UseTextColorForArrows() { return false; }

void TnbBarPainter::DrawButtonCaptionText(const TnbBarButtonLikeControlDrawParams& ADrawParams, const TRect& ARect,
                                          Cardinal AAlignment, Cardinal AFormat) {
  // Without a canvas there is no DC to draw into, so nothing is drawn.
  if (!ADrawParams.Canvas) return;
  DrawItemText(ADrawParams.BarItemControl(), ADrawParams.Canvas->Handle(), ADrawParams.Caption, ARect, AAlignment,
               ADrawParams.Enabled, ADrawParams.IsTextSelected, ADrawParams.PaintType == ptVert, true,
               ADrawParams.IsFlatText, AFormat);
}

void TnbBarPainter::CalculateButtonTextRect(const TnbBarItemControlDrawParams& ADrawParams, TRect& ARect) {
  // One row of the caption as the text call shows it: a single "&" marks
  // the accelerator and takes no room, "&&" shows one "&". Measured by the
  // text extent of the shown characters (the line layout of the text call
  // is not needed for one row), in the canvas font, which the canvas keeps.
  if (!ADrawParams.Canvas) return;
  const String& caption = ADrawParams.Caption;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  win::SIZE extent{};
  // A caption without "&" is measured as it stands.
  if (caption.find(u'&') == String::npos) {
    win::GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &extent);
  } else {
    // The shown characters, on the stack for captions of menu length.
    char16_t local[128];
    String longer;
    char16_t* shown = local;
    // The shown text is never longer than the caption, because each source character yields at
    // most one shown character. Captions over 128 characters therefore get a heap buffer of the
    // caption's length instead of the stack array.
    if (caption.size() > std::size(local)) {
      longer.resize(caption.size());
      shown = longer.data();
    }
    int n = 0;
    for (size_t i = 0; i < caption.size(); ++i) {
      // A "&" is skipped and the next character is kept. For example, "&File" becomes "File" (n =
      // 4), and "A&&B" becomes "A&B" (n = 3).
      if (caption[i] == u'&') {
        // A lone "&" at the very end has no character after it and is dropped.
        if (i + 1 >= caption.size()) break;
        ++i;
      }
      shown[n++] = caption[i];
    }
    win::GetTextExtentPoint32W(dc, shown, n, &extent);
  }
  // Left and Top are left as the caller gave them; only the size is set from the measured extent.
  ARect.Right = ARect.Left + extent.cx;
  ARect.Bottom = ARect.Top + extent.cy;
}

void TnbBarPainter::GetTextColors(TnbBarItemControl* ABarItemControl, Boolean AEnabled, Boolean ASelected,
                                  Boolean AFlat, TColor& AColor1, TColor& AColor2) {
  // Disabled text always takes the painter's disabled pair; the item's style colours are not
  // consulted.
  if (!AEnabled) {
    GetDisabledTextColorPair(ABarItemControl, ASelected, AFlat, AColor1, AColor2);
    return;
  }
  TColor color = clDefault, background = clDefault;
  // The item's own style colour wins unless it is clDefault. Its background colour is read but not
  // used here.
  if (ABarItemControl) ABarItemControl->GetItemStyleColors(color, background);
  if (color == clDefault) color = GetEnabledTextColor(ABarItemControl, ASelected, AFlat);
  // Enabled text uses one colour for both outputs.
  AColor1 = color;
  AColor2 = color;
}

TRect TnbBarPainter::GetLargeImageBounds(TnbBarItemControl*, const TSize& AImageSize, const TRect& ADrawRect,
                                         TnbBarPaintType APaintType, TnbBarItemControlViewStructure AViewStructure,
                                         TnbBarGlyphLayout AGlyphLayout) {
  TRect r;
  // The image starts centred. For example, a draw rect from 0 to 40 with a 16-pixel image gives
  // Left = (0 + 40 - 16) / 2 = 12.
  r.Left = (ADrawRect.Left + ADrawRect.Right - AImageSize.cx) / 2;
  r.Top = (ADrawRect.Top + ADrawRect.Bottom - AImageSize.cy) / 2;
  // The layout only moves the image when the item also shows text and is not painted as a menu
  // item. Otherwise it stays centred.
  if (AViewStructure.Contains(cpText) && APaintType != ptMenu) {
    const Boolean horizontal = APaintType == ptHorz;
    // In vertical paint the axes swap. glLeft/glRight move along Top/Bottom, and glTop pins the
    // image to the right edge. For example, horizontal glLeft in a rect starting at 0 gives Left =
    // 4.
    switch (AGlyphLayout) {
      case glLeft:
        if (horizontal)
          r.Left = ADrawRect.Left + 4;
        else
          r.Top = ADrawRect.Top + 4;
        break;
      case glRight:
        if (horizontal)
          r.Left = ADrawRect.Right - 4 - AImageSize.cx;
        else
          r.Top = ADrawRect.Bottom - 4 - AImageSize.cy;
        break;
      case glTop:
        if (horizontal)
          r.Top = ADrawRect.Top + 2;
        else
          r.Left = ADrawRect.Right - 2 - AImageSize.cx;
        break;
      case glBottom:
        if (horizontal)
          r.Top = ADrawRect.Bottom - 2 - AImageSize.cy;
        else
          r.Left = ADrawRect.Left + 2;
        break;
    }
  }
  // Right and Bottom always follow from the chosen corner and the image size, so the result is
  // exactly the image size.
  r.Right = r.Left + AImageSize.cx;
  r.Bottom = r.Top + AImageSize.cy;
  return r;
}

void TnbBarPainter::DrawBackground(TnbBarItemControl* ABarItemControl, win::HDC DC, const TRect& R,
                                   win::HBRUSH ABrush, Boolean AOpaque) const {
  // Empty rects are skipped before any brush or parent is touched.
  if (nb_painters::IsEmptyRect(R)) return;
  if (AOpaque) {
    if (ABrush) win::FillRect(DC, &R, ABrush);
  } else if (TCustomnbBarControl* parent = ParentOf(ABarItemControl)) {
    parent->DrawBackground(DC, R, ABrush, clNone, true);
  }
}

void TnbBarPainter::DrawBackgroundFrameRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect R,
                                            win::HBRUSH ABrush, Boolean AOpaque) const {
  if (nb_painters::IsEmptyRect(R)) return;
  if (AOpaque) {
    if (ABrush) win::FrameRect(DC, &R, ABrush);
    return;
  }
  TCustomnbBarControl* parent = ParentOf(ABarItemControl);
  if (!parent) return;
  // The frame is split into four one-pixel strips. Top and bottom span the full width, while left
  // and right leave out the corner pixels so no pixel is painted twice.
  const TRect sides[] = {{R.Left, R.Top, R.Right, R.Top + 1},
                         {R.Left, R.Bottom - 1, R.Right, R.Bottom},
                         {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1},
                         {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}};
  // A rect one pixel tall leaves the side strips empty, and those strips are skipped.
  for (const TRect& side : sides)
    if (!nb_painters::IsEmptyRect(side)) parent->DrawBackground(DC, side, ABrush, clNone, true);
}

void TnbBarPainter::DrawDisabledShadowRect(TnbBarItemControl*, win::HDC DC, TRect R) const {
  if (!nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
}

void TnbBarPainter::DrawItemBackground(TnbBarItemControl* ABarItemControl, TvlCanvas* ACanvas,
                                       const TRect& ASourceRect, win::HBRUSH ABrush) {
  TCustomnbBarControl* parent = ParentOf(ABarItemControl);
  // Needs a parent, a canvas and a non-empty rect; any one missing means nothing is drawn.
  if (!parent || !ACanvas || nb_painters::IsEmptyRect(ASourceRect)) return;
  parent->DrawBackground(ACanvas->Handle(), ASourceRect, ABrush, clNone, true);
}

void TnbBarPainter::DrawLowered(win::HDC DC, TRect& R) const {
  if (nb_painters::IsEmptyRect(R)) return;
  // R is shrunk by one pixel on every side after the sunken edge is drawn. The caller gets back
  // the interior inside the edge.
  win::DrawEdge(DC, &R, win::BDR_SUNKENOUTER, win::BF_RECT);
  R.Left += 1;
  R.Top += 1;
  R.Right -= 1;
  R.Bottom -= 1;
}

void TnbBarPainter::FrameAndFillRect(TnbBarItemControl*, win::HDC, TRect&, Boolean, Boolean, Boolean) const {}

TRect TnbBarPainter::GetCaptionOffsets() const { return TRect{2, 2, 2, 3}; }

win::HBRUSH TnbBarPainter::GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType, Boolean, Boolean,
                                           Boolean, Boolean, Boolean, Boolean, Boolean) const {
  // Null when there is no control.
  return ABarItemControl ? ABarItemControl->GetBkBrush() : nullptr;
}

Integer TnbBarPainter::GlyphDownShift(TnbBarItemControl*) const { return 0; }

Integer TnbBarPainter::GlyphDrawDownedShift(TnbBarItemControl*, Boolean) const { return 0; }

Boolean TnbBarPainter::IsFlatGlyphImage() const { return false; }

Boolean TnbBarPainter::IsFlatItemText() const { return false; }

Boolean TnbBarPainter::IsFlatItemTextForMenu() const {
  // True only when the painter reports flat item text and the system button face is not pure
  // white. Only the low 24 bits of the colour are compared.
  return IsFlatItemText() && (win::GetSysColor(win::COLOR_BTNFACE) & 0xFFFFFF) != 0xFFFFFF;
}

Boolean TnbBarPainter::IsCustomSelectedTextColorExists(TnbBarItemControl*) { return false; }

Boolean TnbBarPainter::IsGlyphImageBackgroundOpaque(TnbBarItemControl* ABarItemControl, Boolean ADown,
                                                    Boolean ADrawDowned, Boolean ASelected,
                                                    Boolean AGlyphEmpty) const {
  // An empty glyph area is opaque when the item is non-recent or is down, drawn down or selected.
  // A real glyph is opaque only when the item is non-recent or has its own background brush.
  if (AGlyphEmpty) return NonRecentOf(ABarItemControl) || ADown || ADrawDowned || ASelected;
  return NonRecentOf(ABarItemControl) || (ABarItemControl && ABarItemControl->HasOwnBkBrush());
}

Boolean TnbBarPainter::IsGlyphImageHasShadow() const { return false; }

Boolean TnbBarPainter::IsGlyphImageTransparent(TnbBarItemControl* ABarItemControl) const {
  // A native background always makes glyphs transparent.
  if (IsNativeBackground()) return true;
  TCustomnbBarControl* parent = ParentOf(ABarItemControl);
  // A non-null parent implies a non-null control, so the control can be used here. Non-recent
  // items stay opaque even over a parent background.
  return parent && !ABarItemControl->NonRecent() && parent->HasBackground();
}

Boolean TnbBarPainter::IsItemTextSelectedInverted() const { return true; }

Integer TnbBarPainter::LoweredBorderSize(TnbBarItemControl*) const { return 0; }

Integer TnbBarPainter::TextAreaOffset(TnbBarItemControl* ABarItemControl) const {
  // Inside a submenu, the offset is the menu's text size plus one. Outside a submenu it is 0.
  TnbBarSubMenuControl* menu = ABarItemControl ? ABarItemControl->GetSubMenuParent() : nullptr;
  return menu ? menu->TextSize() + 1 : 0;
}

Integer TnbBarPainter::GetTailAreaSize(const TnbBarItemControlDrawParams& ADrawParams) const {
  TCustomnbBarControl* parent = ParentOf(ADrawParams.BarItemControl());
  return parent ? parent->IconAreaSize() : 0;
}

TRect TnbBarPainter::ItemControlGetIndents(const TnbBarItemControlDrawParams&, TnbBarItemControlPart) const {
  return TRect{3, 0, 3, 0};
}

// --- Buttons and drop-down arrows --------------------------------------------------------------

void TnbBarPainter::DrawSmallArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Boolean AEnabled,
                                   Boolean ASelected, Boolean AFlat, TColor AColor) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Only the down direction is passed as 1; every other direction is passed as 0.
  nbDrawArrowInRect(DC, R, ADirection == adDown ? 1 : 0, AColor, AEnabled, ASelected, AFlat);
}

void TnbBarPainter::DrawSizedArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Integer ASize,
                                   Boolean ASelected, Boolean AEnabled, Boolean AFlat, TColor AColor) {
  // A zero or negative size draws no arrow.
  if (nb_painters::IsEmptyRect(R) || ASize <= 0) return;
  nbDrawArrow(DC, R, ADirection == adDown, AColor, AEnabled, ASelected, AFlat, ASize);
}

TRect TnbBarPainter::GetControlArrowIndents() { return TRect{4, 0, 0, 0}; }

Integer TnbBarPainter::RealButtonArrowWidth(TnbBarManager* ABarManager) const {
  if (!ABarManager) return 0;
  // The width is doubled for large icons, then made odd, presumably so the arrow tip has a centre
  // pixel. For example, 5 with large icons becomes 10 and then 11; 7 without large icons stays 7.
  Integer result = ABarManager->ButtonArrowWidth();
  if (ABarManager->LargeIcons()) result *= 2;
  if (result % 2 == 0) result += 1;
  return result;
}

Integer TnbBarPainter::RealLargeButtonArrowWidth(TnbBarManager* ABarManager) const {
  return ABarManager ? ABarManager->LargeButtonArrowWidth() : 0;
}

win::HBRUSH TnbBarPainter::ButtonControlArrowBrush(const TnbBarItemControlDrawParams& ADrawParams) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  return control ? control->GetBkBrush() : nullptr;
}

Boolean TnbBarPainter::IsButtonControlArrowBackgroundOpaque(const TnbBarButtonLikeControlDrawParams& ADrawParams) {
  // Non-recent items always get an opaque arrow background. Otherwise it is opaque only for flat
  // text while dropped down or drawn selected.
  return NonRecentOf(ADrawParams.BarItemControl()) ||
         (IsFlatItemText() && (ADrawParams.DroppedDown || ADrawParams.DrawSelected));
}

Boolean TnbBarPainter::IsButtonControlArrowFlat() { return IsFlatItemText(); }

Boolean TnbBarPainter::IsDropDownRepaintNeeded() { return IsFlatItemText(); }

Integer TnbBarPainter::GetButtonBorderHeight() { return 6; }

Integer TnbBarPainter::GetButtonBorderWidth() { return 7; }

Integer TnbBarPainter::GetButtonHeight(Integer AIconSize, Integer) { return AIconSize + GetButtonBorderHeight(); }

Integer TnbBarPainter::GetButtonWidth(Integer AIconSize, Integer) { return AIconSize + GetButtonBorderWidth(); }

TSize TnbBarPainter::GetButtonSize(Integer AIconSize, Integer ATextSize) {
  return TSize{GetButtonWidth(AIconSize, ATextSize), GetButtonHeight(AIconSize, ATextSize)};
}

TSize TnbBarPainter::GetDefaultArrowSignSize() const { return TSize{5, 3}; }

void TnbBarPainter::CorrectButtonControlDefaultHeight(Integer&) const {}

void TnbBarPainter::CorrectButtonControlDefaultWidth(Integer&) const {}

void TnbBarPainter::OffsetEllipsisBounds(Boolean APressed, TRect& R) const {
  // A pressed ellipsis moves one pixel right and down, except with flat item text, where it stays
  // put.
  if (APressed && !IsFlatItemText()) {
    R.Left += 1;
    R.Top += 1;
    R.Right += 1;
    R.Bottom += 1;
  }
}

