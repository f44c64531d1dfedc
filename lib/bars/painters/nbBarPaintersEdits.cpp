// The bar painter's operations for edits, combos, colour combos, spin edits,
// progress bars, in-place sub-items, static items, drop-down windows and
// date navigator buttons.
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "platform/classes/StringLists.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinControls.h"
#include "platform/win/Windows.h"

namespace {

// Moves each side of R inward by the matching field of AOffsets, so R {0,0,100,20} with offsets
// {2,2,2,2} gives {2,2,98,18}; nothing is clamped, so offsets wider than R yield Left greater than
// Right.
TRect Shrunk(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}

// True only when the item is being painted in a menu rather than on a toolbar.
Boolean InMenu(const TnbBarItemControlDrawParams& ADrawParams) { return ADrawParams.PaintType == ptMenu; }

// Yields false when the draw params carry no item control, so callers need not check for one.
Boolean NonRecentOf(const TnbBarItemControlDrawParams& ADrawParams) {
  return ADrawParams.BarItemControl() && ADrawParams.BarItemControl()->NonRecent();
}

// The one-pixel frame of R filled with the bar window's background.
void FrameInBarBackground(TCustomnbBarControl* ABarControl, win::HDC DC, const TRect& R) {
  // Top and bottom strips span the full width, while the left and right strips leave out the
  // corner rows so no pixel is painted twice; for R {0,0,10,5} this gives {0,0,10,1}, {0,4,10,5},
  // {0,1,1,4} and {9,1,10,4}.
  const TRect sides[] = {{R.Left, R.Top, R.Right, R.Top + 1},
                         {R.Left, R.Bottom - 1, R.Right, R.Bottom},
                         {R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1},
                         {R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1}};
  // Empty strips are skipped; with a height of 2 or less the side strips have no rows left.
  for (const TRect& side : sides)
    if (!nb_painters::IsEmptyRect(side)) ABarControl->DrawBackground(DC, side, ABarControl->BkBrush(), clNone, true);
}

}  // namespace

// --- Edits and combos ------------------------------------------------------------------------

void TnbBarPainter::EditControlCorrectTextRect(TnbBarEditControl*, TRect& R) {
  // The offsets start at zero so that R is only shrunk by what GetEditTextParams reports; just the
  // offsets are applied to R here.
  TRect offsets{};
  Integer correction = 0;
  GetEditTextParams(offsets, correction);
  R = Shrunk(R, offsets);
}

// The combo arrow area is roughly twice the given arrow width, so an arrow width of 5 gives 9.
Integer TnbBarPainter::ComboBoxArrowWidth(TCustomnbBarControl*, Integer AArrowWidth) { return 2 * AArrowWidth - 1; }

// The edit text is inset by a fixed 2 pixels at top and bottom, whatever the control.
void TnbBarPainter::GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) const {
  ATop = 2;
  ABottom = 2;
}

TColor TnbBarPainter::ComboControlArrowColor(const TnbBarItemControlDrawParams&) { return clBtnText; }

// The combo drop-down button reuses the button arrow brush, so both kinds of button look alike.
win::HBRUSH TnbBarPainter::ComboControlButtonBrush(const TnbBarItemControlDrawParams& ADrawParams) {
  return ButtonControlArrowBrush(ADrawParams);
}

Integer TnbBarPainter::ComboControlArrowOffset() const { return 1; }

// The button is inset by the same amounts as the edit border, so both stay aligned.
TRect TnbBarPainter::ComboControlButtonOffsets(TnbBarPaintType APaintType) const {
  return EditControlBorderOffsets(APaintType);
}

void TnbBarPainter::ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams&, TRect&, win::HBRUSH) const {}

// Two pixels, matching the two one-pixel frames that DropDownListBoxDrawBorder paints.
Integer TnbBarPainter::DropDownListBoxBorderSize() const { return 2; }

void TnbBarPainter::DropDownListBoxDrawBorder(win::HDC DC, TColor AColor, TRect ARect) {
  if (nb_painters::IsEmptyRect(ARect)) return;
  // The outer frame uses the button-shadow system brush; unlike the brush created below, it is not
  // deleted here.
  win::FrameRect(DC, &ARect, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  // The second frame sits one pixel inside the first; a rect 2 pixels wide or high leaves this
  // inner rect empty and only the shadow frame is drawn.
  const TRect inner{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1};
  if (nb_painters::IsEmptyRect(inner)) return;
  // A solid brush of AColor is created for this single frame and deleted straight after use.
  const win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(AColor));
  win::FrameRect(DC, &inner, brush);
  win::DeleteObject(brush);
}

void TnbBarPainter::EditGetRealLookAndFeel(TnbBarManager* ABarManager, TvlLookAndFeel* ALookAndFeel) {
  // With no manager the look-and-feel object is left as passed in.
  if (ABarManager) ABarManager->UpdateLookAndFeel(ALookAndFeel);
}

Cardinal TnbBarPainter::EditGetEnabledBkColor(TnbBarCustomEditControl*) {
  return Cardinal(nb_painters::SysColor(win::COLOR_WINDOW));
}

Cardinal TnbBarPainter::EditGetDisabledBkColor(TnbBarCustomEditControl* ABarItemControl) {
  TCustomnbBarControl* parent = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  win::LOGBRUSH brush{};
  // GetObject reports how many bytes it filled; the parent's brush colour is used only when a
  // whole LOGBRUSH was read.
  if (parent && parent->BkBrush() && win::GetObject(parent->BkBrush(), sizeof(brush), &brush) == sizeof(brush))
    return Cardinal(brush.lbColor);
  // Without a brush of its own the bar window shows the button face.
  return Cardinal(nb_painters::SysColor(win::COLOR_BTNFACE));
}

Cardinal TnbBarPainter::EditGetBkColor(const TnbBarEditLikeControlDrawParams& ADrawParams) {
  TnbBarCustomEditControl* control = ADrawParams.BarEditControl();
  // Being disabled takes precedence over any style colours.
  if (!ADrawParams.Enabled) return EditGetDisabledBkColor(control);
  TColor text = clDefault, background = clDefault;
  if (control) control->GetEditStyleColors(text, background);
  // clDefault marks "no style colour", so the system window colour is used only when the style
  // gives none.
  return background != clDefault ? Cardinal(background) : EditGetEnabledBkColor(control);
}

Cardinal TnbBarPainter::EditGetEnabledTextColor() { return Cardinal(nb_painters::SysColor(win::COLOR_WINDOWTEXT)); }

Cardinal TnbBarPainter::EditGetDisabledTextColor() { return Cardinal(nb_painters::SysColor(win::COLOR_GRAYTEXT)); }

Cardinal TnbBarPainter::EditGetTextColor(TnbBarCustomEditControl* ABarItemControl) {
  // A null control is treated as disabled and gets the gray text colour.
  if (!ABarItemControl || !ABarItemControl->Enabled()) return EditGetDisabledTextColor();
  TColor text = clDefault, background = clDefault;
  ABarItemControl->GetEditStyleColors(text, background);
  return text != clDefault ? Cardinal(text) : EditGetEnabledTextColor();
}

void TnbBarPainter::EditGetColors(TnbBarCustomEditControl* ABarItemControl, Cardinal& ATextColor,
                                  Cardinal& ABkColor) {
  ATextColor = EditGetTextColor(ABarItemControl);
  // The control's draw params may not be edit-like; the cast then yields null and the disabled
  // background is used even for an enabled control.
  auto* params = ABarItemControl ? dynamic_cast<TnbBarEditLikeControlDrawParams*>(ABarItemControl->DrawParams())
                                 : nullptr;
  ABkColor = params ? EditGetBkColor(*params) : EditGetDisabledBkColor(ABarItemControl);
}

Boolean TnbBarPainter::EditButtonAllowOffsetContent() { return true; }

Boolean TnbBarPainter::EditButtonAllowCompositeFrame() { return false; }

Boolean TnbBarPainter::EditButtonAllowHotTrack(const TnbBarItemControlDrawParams& ADrawParams) const {
  // Edit buttons hot-track only while the item is drawn selected.
  return ADrawParams.DrawSelected;
}

Boolean TnbBarPainter::EditButtonIsCustomBorder() { return false; }

Boolean TnbBarPainter::EditButtonIsCustomBackground(Integer) { return false; }

void TnbBarPainter::EditButtonCorrectDefaultWidth(Integer&) {}

void TnbBarPainter::EditButtonDrawBackground(const TnbBarEditLikeControlDrawParams&, Integer, TRect, win::HBRUSH) {}

void TnbBarPainter::EditButtonDrawBorder(const TnbBarItemControlDrawParams&, Integer, TRect& ADrawRect,
                                         TRect& AContentRect) {
  // No border is drawn, so the content rect is the whole draw rect.
  AContentRect = ADrawRect;
}

void TnbBarPainter::CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                        TRect ARect, TOwnerDrawState, Boolean) const {
  // Nothing is drawn without a combo, a canvas or a non-empty rect.
  if (!ABarCustomCombo || !ACanvas || nb_painters::IsEmptyRect(ARect)) return;
  // Index -1 stands for the combo's current text; an index outside the item list draws an empty
  // string, though the rect is still filled.
  const String text = AIndex == -1 ? ABarCustomCombo->Text()
                      : AIndex >= 0 && AIndex < ABarCustomCombo->Items()->Count()
                          ? ABarCustomCombo->Items()->Strings(AIndex)
                          : String();
  // The rect is filled with the canvas's current brush, then the text is drawn 2 pixels in from
  // the left at the top edge.
  ACanvas->FillRect(ARect);
  ACanvas->TextOut(ARect.Left + 2, ARect.Top, text);
}

TRect TnbBarPainter::EditControlBorderOffsets(TnbBarPaintType) const { return nb_painters::AllSides(2); }

void TnbBarPainter::EditControlDrawSelectionFrame(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                                  const TRect& ARect) {
  // Without a canvas the selection frame is skipped.
  if (ADrawParams.Canvas) FrameSelectedRect(ADrawParams.Canvas->Handle(), ARect);
}

Boolean TnbBarPainter::EditControlCaptionBackgroundIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  // The caption background is opaque only in menus, and there only when the item is selected or
  // non-recent.
  return InMenu(ADrawParams) && (ADrawParams.DrawSelected || NonRecentOf(ADrawParams));
}

Boolean TnbBarPainter::EditControlCaptionRightIndentIsOpaque(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  // Unlike the caption itself, the right indent is opaque in menus only for non-recent items,
  // whatever the selection.
  return InMenu(ADrawParams) && NonRecentOf(ADrawParams);
}

Boolean TnbBarPainter::EditControlShowIconDefault(const TnbBarEditLikeControlDrawParams&) const { return false; }

Integer TnbBarPainter::EditControlCaptionLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  // When an icon is shown, menus use the relative indent and other paint types use none; without
  // an icon the absolute indent applies.
  if (ADrawParams.ViewStructure.Contains(cpIcon))
    return InMenu(ADrawParams) ? EditControlCaptionRelativeLeftIndent(ADrawParams) : 0;
  return EditControlCaptionAbsoluteLeftIndent(ADrawParams);
}

Integer TnbBarPainter::EditControlCaptionRelativeLeftIndent(const TnbBarEditLikeControlDrawParams&) const {
  return 2;
}

Integer TnbBarPainter::EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams&) const {
  return 2;
}

Integer TnbBarPainter::EditControlCaptionRightIndent() const { return 4; }

TRect TnbBarPainter::EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams&) const {
  // Only the left side is indented, by 4 pixels, ahead of the submenu glyph.
  return TRect{4, 0, 0, 0};
}

win::HBRUSH TnbBarPainter::EditControlGetRightCaptionIndentBrush(TnbBarCustomEditControl* ABarEditControl) const {
  // The right caption indent is painted with the parent bar's background brush; null results when
  // there is no control or no parent.
  TCustomnbBarControl* parent = ABarEditControl ? ABarEditControl->Parent() : nullptr;
  return parent ? parent->BkBrush() : nullptr;
}

Boolean TnbBarPainter::EditControlGlyphIsDrawSelected(TnbBarCustomEditControl*) const { return false; }

void TnbBarPainter::EditControlUpdateWndText(TnbBarEditControl*, win::HWND AHandle, Boolean ANotEqual) const {
  if (!AHandle) return;
  // When the text differs, the window is sent a WM_COMMAND carrying EN_CHANGE with control id 0
  // and its own handle, so its handler sees a change notification.
  if (ANotEqual)
    win::SendMessage(AHandle, win::WM_COMMAND, win::MAKEWPARAM(0, win::EN_CHANGE), win::LPARAM(AHandle));
  // All of the text is then selected, whether or not it changed.
  win::SendMessage(AHandle, win::EM_SETSEL, 0, -1);
}

Boolean TnbBarPainter::HasEditControlExternalFrame(TnbBarPaintType, Boolean) const { return false; }

// --- Colour combos ---------------------------------------------------------------------------

Integer TnbBarPainter::CustomColorButtonDotOffset(Integer ADotSize) { return ADotSize; }

Integer TnbBarPainter::GetCustomColorButtonWidth(TnbBarPaintType APaintType, const TRect& ARect) {
  const TRect indents = GetCustomColorButtonIndents(APaintType);
  // The usable height is rounded down to a multiple of 7 before the indents come off; height 24
  // gives (20/7)*7 = 14, minus 1 and 1, plus 4, so 16. A height under 4 divides to 0 and gives 2.
  return (ARect.Bottom - ARect.Top - 4) / 7 * 7 - indents.Left - indents.Right + 4;
}

void TnbBarPainter::FillArrowRect(TvlCanvas* ACanvas, const TRect& R, TColor AColor) {
  // Nothing is filled without a canvas or for an empty rect.
  if (ACanvas && !nb_painters::IsEmptyRect(R)) nb_painters::FillSolid(ACanvas->Handle(), R, AColor);
}

Boolean TnbBarPainter::ColorComboHasCompleteFrame() { return false; }

Boolean TnbBarPainter::IsCustomColorButtonVisible(const TnbBarColorComboControlDrawParams& ADrawParams) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The button counts as visible when the item control has a non-empty custom colour button part.
  return control && !nb_painters::IsEmptyRect(control->Part(nbCustomColorButtonPart));
}

void TnbBarPainter::ColorComboCorrectFrameRect(const TnbBarColorComboControlDrawParams& ADrawParams, TRect& ARect) {
  // With ColorComboHasCompleteFrame returning false as shown, the rect stays unchanged; otherwise
  // its right edge moves to the button's right plus the right indent of 1.
  if (ColorComboHasCompleteFrame() && IsCustomColorButtonVisible(ADrawParams))
    ARect.Right = ADrawParams.BarItemControl()->Part(nbCustomColorButtonPart).Right +
                  GetCustomColorButtonIndents(ADrawParams.PaintType).Right;
}

TRect TnbBarPainter::GetCustomColorButtonIndents(TnbBarPaintType) { return TRect{1, 2, 1, 2}; }

void TnbBarPainter::ColorComboDrawCustomButtonAdjacentZone(const TnbBarColorComboControlDrawParams& ADrawParams,
                                                           TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  // Both a parent bar and a canvas are needed, since the paint uses the parent's background brush.
  if (!parent || !ADrawParams.Canvas) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  // Two nested one-pixel rings cover a two-pixel band just inside ARect with the bar background.
  FrameInBarBackground(parent, dc, ARect);
  FrameInBarBackground(parent, dc, TRect{ARect.Left + 1, ARect.Top + 1, ARect.Right - 1, ARect.Bottom - 1});
}

// --- Spin edits ------------------------------------------------------------------------------

void TnbBarPainter::SpinEditCorrectFrameRect(const TnbBarItemControlDrawParams&, TRect&) {}

// Spin buttons get 1 pixel of horizontal indent on each side and none vertically.
TRect TnbBarPainter::GetSpinEditButtonIndents(TnbBarPaintType) { return TRect{1, 0, 1, 0}; }

TvlButtonState TnbBarPainter::GetSpinEditButtonState(const TnbBarSpinEditDrawParams& ADrawParams,
                                                     Integer AButtonIndex) {
  // Precedence is disabled, then pressed, then hot, then normal; a button that is both active and
  // hot is drawn pressed.
  if (!ADrawParams.Enabled) return vlbsDisabled;
  if (ADrawParams.ActiveButtonIndex == AButtonIndex) return vlbsPressed;
  if (ADrawParams.HotPartIndex == AButtonIndex) return vlbsHot;
  return vlbsNormal;
}

// --- Progress bars ---------------------------------------------------------------------------

Cardinal TnbBarPainter::ProgressControlBarBrushColor() const { return Cardinal(nb_painters::SysColor(win::COLOR_HIGHLIGHT)); }

// The progress bar has a fixed height of 12 pixels, whatever the control.
Integer TnbBarPainter::ProgressControlBarHeight(TnbBarItemControl*) { return 12; }

Integer TnbBarPainter::ProgressControlIndent(const TnbBarItemControlDrawParams&) const { return 0; }

void TnbBarPainter::ProgressControlFillContent(const TnbBarItemControlDrawParams& ADrawParams, const TRect& R,
                                               win::HBRUSH ABarBrush) {
  // Filling needs a canvas, a brush and a non-empty rect.
  if (ADrawParams.Canvas && ABarBrush && !nb_painters::IsEmptyRect(R)) win::FillRect(ADrawParams.Canvas->Handle(), &R, ABarBrush);
}

void TnbBarPainter::ProgressControlFillDiscreteContent(const TnbBarItemControlDrawParams& ADrawParams, const TRect& R,
                                                       win::HBRUSH ABarBrush) {
  // Discrete progress is filled as one solid block, the same as continuous progress.
  ProgressControlFillContent(ADrawParams, R, ABarBrush);
}

// --- In-place sub-items and containers ---------------------------------------------------------

Integer TnbBarPainter::ContainerControlSubMenuOffset() const { return 0; }

win::HBRUSH TnbBarPainter::InPlaceSubItemControlBrush() const { return nb_painters::SysBrush(win::COLOR_BTNSHADOW); }

Integer TnbBarPainter::InPlaceSubItemGetArrowWidth(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbBarSubMenuControl* menu = control ? control->GetSubMenuParent() : nullptr;
  // The arrow width follows the submenu's text size, and is 0 when the control has no submenu
  // parent.
  return menu ? menu->TextSize() : 0;
}

Integer TnbBarPainter::InPlaceSubItemGetTextIndent() const { return 5; }

Boolean TnbBarPainter::InPlaceSubItemControlIsFlatItemText(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) {
  // The sub-item text is drawn flat only while the item is selected.
  return ADrawParams.DrawSelected;
}

Boolean TnbBarPainter::InPlaceSubItemControlIsArrowSelected(const TnbBarInPlaceSubItemControlDrawParams&) {
  return true;
}

// --- Static items ----------------------------------------------------------------------------

Boolean TnbBarPainter::StaticBackgroundIsOpaque(const TnbBarItemControlDrawParams& ADrawParams) const {
  // Static items paint an opaque background only when their control has its own background brush.
  return ADrawParams.BarItemControl() && ADrawParams.BarItemControl()->HasOwnBkBrush();
}

TRect TnbBarPainter::StaticControlGetBorderOffsets(TCustomnbBarControl*, TnbBarStaticBorderStyle ABorderStyle) {
  // Border widths by style: none 0, lowered or raised 1, etched or bump 2 on each side.
  switch (ABorderStyle) {
    case sbsNone: return nb_painters::AllSides(0);
    case sbsLowered:
    case sbsRaised: return nb_painters::AllSides(1);
    case sbsEtched:
    case sbsBump: return nb_painters::AllSides(2);
  }
  // A value outside the listed styles falls back to no border.
  return nb_painters::AllSides(0);
}

// --- Date navigator buttons --------------------------------------------------------------------

Boolean TnbBarPainter::IsDateNavigatorFlat() const { return false; }

// The date navigator header uses the button face colour.
TColor TnbBarPainter::DateNavigatorHeaderColor() { return clBtnFace; }
