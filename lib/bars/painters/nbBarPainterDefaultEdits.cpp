// The base bar painter's layout and drawing of edit-like items: the parts of
// an edit and a combo (glyph, caption, text field, drop-down button), their
// background, border, caption, glyph and text field, the combo's arrow; and
// the kinds the painter serves without an item class here: the colour
// combo's custom-colour button, the spin edit's buttons, the progress bar,
// the in-place sub-item and the date navigator's buttons.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// The arrow size a bar window's combo buttons are made for (a 15-pixel
// button).
constexpr Integer EdComboArrowSize = 8;

// True for items painted as part of a menu.
Boolean EdInMenu(const TnbBarItemControlDrawParams& AParams) { return AParams.PaintType == ptMenu; }

// Insets each side by its own offset. Example: R {0,0,100,22} with offsets {1,2,3,4} gives
// {1,2,97,18}.
TRect EdShrunk(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}

// Insets every side by D. With D = 1, {0,0,100,22} becomes {1,1,99,21}.
TRect EdDeflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// An index past the array's length is skipped without error, so a control with fewer parts simply
// does not receive the later ones.
void EdSetPart(TRect* AParts, Integer APartCount, Integer AIndex, const TRect& R) {
  if (AParts && AIndex < APartCount) AParts[AIndex] = R;
}

// Gives an empty rect when the part is not in the array.
TRect EdPartOf(TRect* AParts, Integer APartCount, Integer AIndex) {
  return AParts && AIndex < APartCount ? AParts[AIndex] : TRect{};
}

// Null when there is no control or no parent.
win::HBRUSH EdParentBrush(TnbBarItemControl* AControl) {
  return AControl && AControl->Parent() ? AControl->Parent()->BkBrush() : nullptr;
}

// Draws a one-pixel solid line in a system colour. GDI's LineTo stops one pixel short of the end
// point, which callers allow for.
void EdLine(win::HDC DC, Integer X1, Integer Y1, Integer X2, Integer Y2, int ASysColor) {
  const win::HGDIOBJ previous = win::SelectObject(DC, win::CreatePen(win::PS_SOLID, 1, win::GetSysColor(ASysColor)));
  win::MoveToEx(DC, X1, Y1, nullptr);
  win::LineTo(DC, X2, Y2);
  nbRestoreGdiObject(DC, previous);
}

// A filled triangle pointing up or down, AWidth wide at its base.
void EdSpinTriangle(win::HDC DC, Integer X, Integer Y, Integer AWidth, Integer AHeight, Boolean AUp, TColor AColor) {
  // The height shrinks by one to give the last row's offset, never below zero, and the apex sits
  // over the middle of the base. Example: X=10, Y=5, width 7, height 4 give an up triangle of
  // (10,8), (16,8), (13,5).
  const Integer h = std::max<Integer>(AHeight - 1, 0);
  const TPoint up[3] = {{X, Y + h}, {X + AWidth - 1, Y + h}, {X + (AWidth - 1) / 2, Y}};
  const TPoint down[3] = {{X, Y}, {X + AWidth - 1, Y}, {X + (AWidth - 1) / 2, Y + h}};
  nbDrawColoredPolygon(DC, AUp ? up : down, 2, AColor, AColor);
}

}  // namespace

// --- Edit and combo layout ---------------------------------------------------------------------------

void TnbBarPainter::CalculateEditParts(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect* AParts,
                                       Integer APartCount, const TRect& AItemRect) {
  // Every part starts as the item rect. Transparent controls outside menus push the glyph right by
  // the border's left offset.
  nb_painters::FillItemParts(AParts, APartCount, AItemRect);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!AParts || !control) return;
  const Integer x =
      ADrawParams.IsTransparent && !EdInMenu(ADrawParams) ? EditControlBorderOffsets(ADrawParams.PaintType).Left : 0;
  // The glyph is the icon-area width, collapsed to zero width when the view has no icon. The
  // caption starts at the glyph's right edge and is widened only when text is shown. Example: Left
  // 0, icon area 22 and caption area 50 give a glyph of 0..22 and a caption of 22..72.
  TRect glyph{AItemRect.Left + x, AItemRect.Top, AItemRect.Left + x + control->GetIconAreaWidth(), AItemRect.Bottom};
  if (!ADrawParams.ViewStructure.Contains(cpIcon)) glyph.Right = glyph.Left;
  TRect caption{glyph.Right, AItemRect.Top, glyph.Right, AItemRect.Bottom};
  if (ADrawParams.ViewStructure.Contains(cpText)) caption.Right += control->GetCaptionAreaWidth();
  TRect field{};
  control->GetTextFieldRect(field);
  // The field part is the control's text-field rect reduced to its content area by the painter's
  // border rules.
  EdSetPart(AParts, APartCount, nbEditFieldPart, EditControlGetContentRect(ADrawParams.PaintType, field));
  EdSetPart(AParts, APartCount, nbEditGlyphPart, glyph);
  EdSetPart(AParts, APartCount, nbEditCaptionPart, caption);
}

void TnbBarPainter::CalculateComboParts(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect* AParts,
                                        Integer APartCount, const TRect& AItemRect) {
  // The combo button sits at the right of the item rect, after the button offsets, and is sized
  // for an 8-pixel arrow. The field is then clipped to end an arrow offset before the button.
  CalculateEditParts(ADrawParams, AParts, APartCount, AItemRect);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  if (!AParts || !parent) return;
  TRect button = EdShrunk(AItemRect, ComboControlButtonOffsets(ADrawParams.PaintType));
  button.Left = button.Right - ComboBoxArrowWidth(parent, EdComboArrowSize);
  EdSetPart(AParts, APartCount, nbEditButtonPart, button);
  TRect field = EdPartOf(AParts, APartCount, nbEditFieldPart);
  // The field's right edge never passes its left edge. Example: a field of 30..120, button.Left
  // 105 and offset 2 give Right = 103. If the button came left of 32, the field would collapse to
  // zero width at 30.
  field.Right = std::max(field.Left, std::min(field.Right, button.Left - ComboControlArrowOffset()));
  EdSetPart(AParts, APartCount, nbEditFieldPart, field);
}

// Adds the top and bottom border, the text offsets and the correction to the text height.
// Horizontal borders are assumed when no bar control is given. Example: 13 + 2 + 2 + 1 + 1 + 0 =
// 19.
Integer TnbBarPainter::EditTextSize(TCustomnbBarControl* ABarControl, Integer ATextHeight) const {
  const TRect border = EditControlBorderOffsets(ABarControl ? ABarControl->GetPaintType() : ptHorz);
  TRect offsets{};
  Integer correction = 0;
  GetEditTextParams(offsets, correction);
  return ATextHeight + border.Top + border.Bottom + offsets.Top + offsets.Bottom + correction;
}

// --- Edit drawing ------------------------------------------------------------------------------------------

void TnbBarPainter::DrawEditLikeControl(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  // Backgrounds go first. Glyph and caption drawing each exclude their rect from the clip
  // afterwards, so the later text-field painting cannot cover them.
  EditControlDrawBackground(ADrawParams);
  // The selection frame is drawn only for selected items in menus.
  if (EdInMenu(ADrawParams) && ADrawParams.DrawSelected) EditControlDrawSelectionFrame(ADrawParams, ARect);
  // The border around the control's text field (with a combo's button).
  TRect field{};
  // The border works on a local copy of the field rect, so its deflation does not reach the parts
  // used later.
  control->GetTextFieldRect(field);
  EditControlDrawBorder(ADrawParams, field);
  if (ADrawParams.ViewStructure.Contains(cpIcon)) EditControlDrawGlyph(ADrawParams, control->Part(nbEditGlyphPart));
  if (ADrawParams.ViewStructure.Contains(cpText))
    EditControlDrawCaption(ADrawParams, control->Part(nbEditCaptionPart));
  // The control draws its text field (a combo control its button too).
  if (auto* edit = dynamic_cast<TnbBarEditControl*>(control)) edit->DrawTextField();
  // Only non-combo controls that have a non-empty button part get their arrow button from here.
  if (!dynamic_cast<TCustomnbBarComboControl*>(control) && control->PartCount() > nbEditButtonPart &&
      !nb_painters::IsEmptyRect(control->Part(nbEditButtonPart)))
    ComboControlDrawArrowButton(ADrawParams, control->Part(nbEditButtonPart), true);
}

void TnbBarPainter::EditControlDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  const Boolean icon = ADrawParams.ViewStructure.Contains(cpIcon);
  // The caption background is also painted for a menu item with a band and no icon, even when no
  // text is shown.
  if (ADrawParams.ViewStructure.Contains(cpText) || (EdInMenu(ADrawParams) && SubMenuControlHasBand() && !icon)) {
    TRect c = control->Part(nbEditCaptionPart);
    const TRect indents = EditControlIndents(ADrawParams, cpText);
    // The caption splits into the caption itself and a right-indent strip with its own brush and
    // opacity. The strip never extends left of the caption. Example: caption 22..72 with a right
    // indent of 4 gives a strip of 68..72 and a caption of 22..68.
    const TRect zone{std::max(c.Left, c.Right - indents.Right), c.Top, c.Right, c.Bottom};
    c.Right = zone.Left;
    // The edit control answers the caption's brush (the selection's when
    // selected in a menu).
    auto* edit = dynamic_cast<TnbBarCustomEditControl*>(control);
    const win::HBRUSH captionBrush = edit && edit->GetCaptionBkBrush() ? edit->GetCaptionBkBrush() : control->GetBkBrush();
    DrawBackground(control, dc, c, captionBrush, EditControlCaptionBackgroundIsOpaque(ADrawParams));
    DrawBackground(control, dc, zone,
                   EditControlGetRightCaptionIndentBrush(dynamic_cast<TnbBarCustomEditControl*>(control)),
                   EditControlCaptionRightIndentIsOpaque(ADrawParams));
  }
  // The glyph area gets its own background only outside menus.
  if (icon && !EdInMenu(ADrawParams))
    DrawBackground(control, dc, control->Part(nbEditGlyphPart), control->GetBkBrush(),
                   EditControlCaptionBackgroundIsOpaque(ADrawParams));
}

TRect TnbBarPainter::EditControlIndents(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                        TnbBarItemControlPart ADrawAreaType) const {
  // For the caption, this returns only the left and right caption indents.
  if (ADrawAreaType == cpText)
    return TRect{EditControlCaptionLeftIndent(ADrawParams), 0, EditControlCaptionRightIndent(), 0};
  if (EdInMenu(ADrawParams)) return EditControlSubMenuGlyphIndents(ADrawParams);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TSize image{};
  if (control) control->GetGlyphSize(ADrawParams.ViewSize(), false, image);
  // Outside menus, the glyph is centred in the default button width, and the right indent is the
  // arrow's left indent. Example: a button 23 wide and an image 16 wide give a left indent of 3.
  // The const_cast lets a non-const member be called from this const method.
  const Integer left = (ADrawParams.DefaultButtonSize.cx - image.cx) / 2;
  return TRect{left, 0, const_cast<TnbBarPainter*>(this)->GetControlArrowIndents().Left, 0};
}

void TnbBarPainter::EditControlDrawCaption(const TnbBarEditLikeControlDrawParams& ADrawParams, const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  TRect r = ARect;
  // Only the right indent is taken off before the text is drawn. The clip exclusion then covers
  // the whole caption part.
  r.Right -= EditControlIndents(ADrawParams, cpText).Right;
  DrawItemText(control, ADrawParams.Canvas->Handle(), ADrawParams.Caption, r, 2, ADrawParams.Enabled,
               EdInMenu(ADrawParams) && ADrawParams.DrawSelected, false, false, IsFlatItemTextForMenu(),
               win::DT_SINGLELINE);
  ADrawParams.Canvas->ExcludeClipRect(ARect);
}

void TnbBarPainter::EditControlDrawGlyph(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const TRect glyphRect = ARect;
  const TRect indents = EditControlIndents(ADrawParams, cpIcon);
  // Outside menus both indents apply. In menus only the left one does. The glyph is drawn centred,
  // with no background rect.
  if (!EdInMenu(ADrawParams)) {
    ARect.Left += indents.Left;
    ARect.Right -= indents.Right;
  } else
    ARect.Left += indents.Left;
  DrawGlyph(control, ADrawParams.Canvas->Handle(), ARect, TRect{}, ADrawParams.PaintType, false,
            EditControlGlyphIsDrawSelected(dynamic_cast<TnbBarCustomEditControl*>(control)), false, false, false, true,
            false, false);
  ADrawParams.Canvas->ExcludeClipRect(glyphRect);
}

void TnbBarPainter::EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  const win::HBRUSH background = EdParentBrush(control);
  const Boolean nonRecent = control->NonRecent();
  // This draws two one-pixel rings. The outer one is a sunken edge when selected, otherwise a
  // frame in the parent's brush.
  if (ADrawParams.DrawSelected) {
    TRect r = ARect;
    win::DrawEdge(dc, &r, win::BDR_SUNKENOUTER, win::BF_RECT);
  } else
    DrawBackgroundFrameRect(control, dc, ARect, background, nonRecent);
  ARect = EdDeflated(ARect, 1);
  // The inner ring uses the parent brush when enabled or transparent, and the button-highlight
  // brush when disabled and opaque.
  const win::HBRUSH inner = ADrawParams.Enabled || ADrawParams.IsTransparent
                                ? background
                                : nb_painters::SysBrush(win::COLOR_BTNHIGHLIGHT);
  const Boolean opaque =
      nonRecent || ((ADrawParams.DrawSelected || !ADrawParams.Enabled) && !ADrawParams.IsTransparent);
  DrawBackgroundFrameRect(control, dc, ARect, inner, opaque);
  // ARect is updated in place, so after both rings it is two pixels smaller on every side.
  // Example: {0,0,100,22} becomes {2,2,98,20}.
  ARect = EdDeflated(ARect, 1);
}

void TnbBarPainter::EditControlDrawTextField(TnbBarEditControl* ABarEditControl, TvlCanvas* ACanvas,
                                             const TRect& ARect) {
  if (!ABarEditControl || !ACanvas || nb_painters::IsEmptyRect(ARect)) return;
  Cardinal text = 0, background = 0;
  EditGetColors(ABarEditControl, text, background);
  // The colours are set on the canvas first because the interior fill and text draw with the
  // canvas brush and font.
  ACanvas->Font()->SetColor(TColor(text));
  ACanvas->Brush()->SetColor(TColor(background));
  // The clip is saved before the intersect and restored after the interior, so the field clip does
  // not leak into later painting.
  ACanvas->SaveClipRegion();
  ACanvas->IntersectClipRect(ARect);
  // The edit item draws its interior (a combo its entry); a control
  // without one only fills its field.
  if (auto* edit = dynamic_cast<TnbBarEdit*>(ABarEditControl->Item()))
    edit->DrawInterior(ABarEditControl, ACanvas->Canvas(), ABarEditControl->ItemLink(), ARect);
  else
    EditDrawInterior(ABarEditControl, nullptr, ACanvas->Canvas(), ARect, ABarEditControl->ItemLink());
  ACanvas->RestoreClipRegion();
}

void TnbBarPainter::EditDrawInterior(TnbBarEditControl* ABarEditControl, TnbBarEdit* ABarEdit, TCanvas* ACanvas,
                                     TRect R, TnbBarItemLink* AItemLink) const {
  if (!ACanvas || nb_painters::IsEmptyRect(R)) return;
  // The whole rect is filled with the canvas brush before the text rect is corrected. Without an
  // edit item, the fill is all that is drawn.
  ACanvas->FillRect(R);
  const_cast<TnbBarPainter*>(this)->EditControlCorrectTextRect(ABarEditControl, R);
  if (!ABarEdit) return;
  // The text being edited for the edit's focused link, else the edit's text.
  const String text = AItemLink && AItemLink == ABarEdit->FocusedItemLink() ? ABarEdit->CurText() : ABarEdit->Text();
  // Transparent mode draws only the glyph pixels over the fill, and the old mode is put back
  // afterwards. DT_NOPREFIX shows "&" literally instead of underlining the next character.
  const Integer mode = win::SetBkMode(ACanvas->Handle(), win::TRANSPARENT);
  win::RECT r{R.Left, R.Top, R.Right, R.Bottom};
  win::DrawTextW(ACanvas->Handle(), text.c_str(), Integer(text.size()), &r, win::DT_NOPREFIX);
  win::SetBkMode(ACanvas->Handle(), mode);
}

// --- Combo button --------------------------------------------------------------------------------------------

void TnbBarPainter::ComboControlDrawArrowButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect,
                                                Boolean) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HBRUSH brush = ComboControlButtonBrush(ADrawParams);
  ComboControlDrawSimpleButton(ADrawParams, ARect, brush);
  // The arrow is a quarter of the button width, forced odd so the point has a centre pixel.
  // Example: width 15 gives 3, width 16 gives 4, which becomes 5. The unnamed flag is ignored.
  Integer size = (ARect.Right - ARect.Left) / 4;
  if (size % 2 == 0) size += 1;
  DrawComboDropDownArrow(ADrawParams, ARect, ComboControlArrowColor(ADrawParams), size);
}

void TnbBarPainter::DrawComboDropDownArrow(const TnbBarEditLikeControlDrawParams& ADrawParams, const TRect& R,
                                           TColor AColor, Integer ASize) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(R)) return;
  TColor color = AColor;
  // A disabled, non-flat arrow drops its colour, and clDefault maps to the library's default arrow
  // colour.
  if (!IsFlatItemText() && !ADrawParams.Enabled) color = clDefault;
  nbDrawArrow(ADrawParams.Canvas->Handle(), R, true, color == clDefault ? nbArrowDefaultColor : color,
              ADrawParams.Enabled, false, IsFlatItemText(), ASize);
}

// --- Colour combos -------------------------------------------------------------------------------------------

TRect TnbBarPainter::CalculateCustomColorButtonRect(const TnbBarColorComboControlDrawParams& ADrawParams,
                                                    const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // The rect is empty when there is no control or the button is hidden.
  if (!control || !ADrawParams.IsShowCustomColorButton) return TRect{};
  const TRect indents = GetCustomColorButtonIndents(ADrawParams.PaintType);
  const Integer width = GetCustomColorButtonWidth(ADrawParams.PaintType, ARect);
  TRect r{ARect.Right - indents.Right - width, ARect.Top + indents.Top, ARect.Right - indents.Right,
          ARect.Bottom - indents.Bottom};
  TRect field{};
  control->GetTextFieldRect(field);
  // The button is also dropped when it, with both side indents, would take half the field or more.
  // Example: width 15 with indents 2 and 2 makes 38, so a 70-pixel field keeps the button and a
  // 38-pixel field loses it.
  if ((width + indents.Left + indents.Right) * 2 >= field.Right - field.Left) return TRect{};
  return r;
}

void TnbBarPainter::CalculateColorComboParts(const TnbBarColorComboControlDrawParams& ADrawParams, TRect* AParts,
                                             Integer APartCount, const TRect& AItemRect) {
  // The combo is laid out in the space left of the custom button. Without a complete frame, that
  // space is extended back by the combo button's right offset.
  const TRect custom = CalculateCustomColorButtonRect(ADrawParams, AItemRect);
  TRect rest = AItemRect;
  if (!nb_painters::IsEmptyRect(custom)) {
    rest.Right = custom.Left - GetCustomColorButtonIndents(ADrawParams.PaintType).Left;
    if (!ColorComboHasCompleteFrame()) rest.Right += ComboControlButtonOffsets(ADrawParams.PaintType).Right;
  }
  CalculateComboParts(ADrawParams, AParts, APartCount, rest);
  // The custom part is written after CalculateComboParts, so nothing in that layout replaces it.
  EdSetPart(AParts, APartCount, nbCustomColorButtonPart, custom);
}

void TnbBarPainter::DrawCustomColorButtonDot(const TnbBarColorComboControlDrawParams& ADrawParams, const TRect& R) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(R)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  // A disabled dot is a shadowed rect. An enabled dot is button-text coloured, or button-face
  // coloured when the face is white and the item is selected.
  if (!ADrawParams.Enabled) {
    DrawDisabledShadowRect(ADrawParams.BarItemControl(), dc, R);
    return;
  }
  const Boolean whiteFace = (win::GetSysColor(win::COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF;
  const win::HBRUSH brush =
      nb_painters::SysBrush(whiteFace && ADrawParams.DrawSelected ? win::COLOR_BTNFACE : win::COLOR_BTNTEXT);
  win::FillRect(dc, &R, brush);
}

void TnbBarPainter::DrawCustomColorButtonDots(const TnbBarColorComboControlDrawParams& ADrawParams,
                                              const TRect& ARect) {
  const Integer width = ARect.Right - ARect.Left;
  // There are three square dots of side width/7, set 2d apart, so they span 5d and are centred.
  // Example: width 21 gives d = 3 and dots at Left+3, +9 and +15. Buttons narrower than 7 pixels
  // get no dots.
  const Integer d = width / 7;
  if (d <= 0) return;
  TRect dot{ARect.Left + (width - 5 * d) / 2, 0, 0, ARect.Bottom - CustomColorButtonDotOffset(d)};
  dot.Top = dot.Bottom - d;
  dot.Right = dot.Left + d;
  // The dots take the pressed offset before the loop, so all three move together.
  OffsetEllipsisBounds(ADrawParams.IsPressed, dot);
  for (Integer i = 0; i < 3; ++i) {
    DrawCustomColorButtonDot(ADrawParams, dot);
    dot.Left += 2 * d;
    dot.Right += 2 * d;
  }
}

void TnbBarPainter::ColorComboDrawCustomButton(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  TRect inner = ARect;
  // FrameAndFillRect gets a copy it may change. The dots are still laid out on the original rect.
  FrameAndFillRect(ADrawParams.BarItemControl(), ADrawParams.Canvas->Handle(), inner, ADrawParams.Enabled,
                   ADrawParams.DrawSelected, ADrawParams.IsPressed);
  DrawCustomColorButtonDots(ADrawParams, ARect);
}

// --- Spin edits ------------------------------------------------------------------------------------------------

TSize TnbBarPainter::GetSpinEditArrowSize(Integer AHeight) {
  // Each button is half the given height, and the arrow is (half − 2)/2 tall and 2·height − 1
  // wide, so the apex falls on a pixel. Example: height 22 gives 4 tall and 7 wide. Heights under
  // 6 give a zero size.
  const Integer h = AHeight / 2;
  const Integer height = std::max<Integer>((h - 2) / 2, 0);
  return TSize{std::max<Integer>(2 * height - 1, 0), height};
}

Integer TnbBarPainter::GetSpinEditButtonWidth(TnbBarPaintType APaintType, const TRect& ARect) {
  const TSize arrow = GetSpinEditArrowSize(ARect.Bottom - ARect.Top);
  const TRect indents = GetSpinEditButtonIndents(APaintType);
  // The width is the arrow width plus a margin of arrow height + 2 on each side, less the indents.
  // Example: a 7×4 arrow gives 19 minus the indents.
  return arrow.cx + 2 * (arrow.cy + 2) - indents.Left - indents.Right;
}

TRect TnbBarPainter::GetSpinEditButtonBounds(const TnbBarSpinEditDrawParams& ADrawParams, const TRect& ARect,
                                             TnbBarSpinEditButton AButton) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  const TRect indents = GetSpinEditButtonIndents(ADrawParams.PaintType);
  const Integer width = GetSpinEditButtonWidth(ADrawParams.PaintType, ARect);
  TRect column{ARect.Right - width - indents.Left - indents.Right, ARect.Top, ARect.Right, ARect.Bottom};
  TRect field{};
  if (control) control->GetTextFieldRect(field);
  // The result is empty for sbNone, or when the button column would take half the field or more.
  if (AButton == sbNone || (column.Right - column.Left) * 2 >= field.Right - field.Left) return TRect{};
  // The column is shrunk by the indents and split at its middle: the upper half goes to the up
  // button, the lower half to the down button.
  column = EdShrunk(column, indents);
  const Integer middle = (column.Top + column.Bottom) / 2;
  if (AButton == sbUp) column.Bottom = middle;
  else column.Top = middle;
  return column;
}

void TnbBarPainter::CalculateSpinEditParts(const TnbBarSpinEditDrawParams& ADrawParams, TRect* AParts,
                                           Integer APartCount, const TRect& AItemRect) {
  CalculateEditParts(ADrawParams, AParts, APartCount, AItemRect);
  const TRect up = GetSpinEditButtonBounds(ADrawParams, AItemRect, sbUp);
  const TRect down = GetSpinEditButtonBounds(ADrawParams, AItemRect, sbDown);
  EdSetPart(AParts, APartCount, nbSpinUpPart, up);
  EdSetPart(AParts, APartCount, nbSpinDownPart, down);
  // Both buttons come from the same rect, so when the up button is empty the down button is too,
  // and the field is left alone.
  if (nb_painters::IsEmptyRect(up)) return;
  TRect field = EdPartOf(AParts, APartCount, nbEditFieldPart);
  field.Right = std::max(field.Left, std::min(field.Right, up.Left - EditControlBorderOffsets(ADrawParams.PaintType).Right -
                                                              GetSpinEditButtonIndents(ADrawParams.PaintType).Left));
  EdSetPart(AParts, APartCount, nbEditFieldPart, field);
}

TPoint TnbBarPainter::GetSpinEditArrowPos(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                          Integer AButtonIndex) {
  // The arrow size comes from the whole item height, or twice this button's height without a
  // control. This matches the size GetSpinEditButtonWidth used for the buttons.
  const TSize arrow = GetSpinEditArrowSize(ADrawParams.BarItemControl()
                                               ? ADrawParams.BarItemControl()->ItemBounds().Height()
                                               : ARect.Height() * 2);
  TPoint p{ARect.Left + arrow.cy, (ARect.Top + ARect.Bottom - arrow.cy) / 2};
  // DrawSpinArrow treats P as the up arrow's base row, so the up position moves down by cy − 1.
  // Example: button {0,0,19,11} with cy 4 gives P (4,3), or (4,6) for up, and the triangle again
  // spans rows 3..6.
  if (AButtonIndex == nbSpinUpPart) p.Y += arrow.cy - 1;
  // The active (pressed) button's arrow moves one pixel right and down.
  if (ADrawParams.ActiveButtonIndex == AButtonIndex) {
    p.X += 1;
    p.Y += 1;
  }
  return p;
}

void TnbBarPainter::DrawSpinArrow(const TnbBarSpinEditDrawParams& ADrawParams, const TPoint& P, Integer AButtonIndex) {
  if (!ADrawParams.Canvas) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  const TSize arrow = ADrawParams.ArrowSize;
  const Boolean up = AButtonIndex == nbSpinUpPart;
  // The up arrow stands on its base at P, the down arrow hangs from it.
  const Integer y = up ? P.Y - arrow.cy + 1 : P.Y;
  // A disabled arrow is embossed: a highlight copy one pixel down and right, with the shadow copy
  // drawn over it.
  if (ADrawParams.Enabled) {
    EdSpinTriangle(dc, P.X, y, arrow.cx, arrow.cy, up, clBtnText);
    return;
  }
  EdSpinTriangle(dc, P.X + 1, y + 1, arrow.cx, arrow.cy, up, clBtnHighlight);
  EdSpinTriangle(dc, P.X, y, arrow.cx, arrow.cy, up, clBtnShadow);
}

void TnbBarPainter::SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                              Integer AButtonIndex) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  // The arrow position uses the untouched button rect, whatever FrameAndFillRect does to ARect.
  const TRect whole = ARect;
  FrameAndFillRect(ADrawParams.BarItemControl(), ADrawParams.Canvas->Handle(), ARect, ADrawParams.Enabled,
                   ADrawParams.DrawSelected, ADrawParams.ActiveButtonIndex == AButtonIndex);
  DrawSpinArrow(ADrawParams, GetSpinEditArrowPos(ADrawParams, whole, AButtonIndex), AButtonIndex);
}

void TnbBarPainter::SpinEditControlDrawButtonsAdjacentZone(const TnbBarSpinEditDrawParams& ADrawParams,
                                                           const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  // A non-opaque fill with the parent's brush.
  DrawBackground(control, ADrawParams.Canvas->Handle(), ARect, EdParentBrush(control), false);
}

// --- Progress bars ---------------------------------------------------------------------------------------------

void TnbBarPainter::ProgressControlDrawBackground(const TnbBarItemControlDrawParams& ADrawParams, TRect& BarR) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  // The bar's background is the parent's brush, drawn non-opaque.
  DrawBackground(control, ADrawParams.Canvas->Handle(), BarR, EdParentBrush(control), false);
}

void TnbBarPainter::ProgressControlDrawBar(const TnbBarProgressControlDrawParams& ADrawParams, TRect BarR,
                                           Cardinal ABarBrushColor) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(BarR)) return;
  ProgressControlDrawBackground(ADrawParams, BarR);
  const Boolean vertical = ADrawParams.PaintType == ptVert;
  const Integer length = vertical ? BarR.Bottom - BarR.Top : BarR.Right - BarR.Left;
  const Integer range = ADrawParams.Max - ADrawParams.Min;
  // The filled length scales the clamped position over the range. Example: length 100, Min 0, Max
  // 50 and Position 20 give 40. An empty or inverted range fills nothing.
  const Integer done = range > 0 ? MulDiv(length, std::clamp(ADrawParams.Position, ADrawParams.Min, ADrawParams.Max) -
                                                      ADrawParams.Min,
                                          range)
                                 : 0;
  TRect band = BarR;
  // Vertical bars fill from the top, horizontal bars from the left.
  if (vertical)
    band.Bottom = band.Top + done;
  else
    band.Right = band.Left + done;
  // The brush is made from the colour's low 24 bits and deleted after the fill.
  const win::HBRUSH brush = win::CreateSolidBrush(ABarBrushColor & 0xFFFFFF);
  if (ADrawParams.Smooth)
    ProgressControlFillContent(ADrawParams, band, brush);
  else
    ProgressControlDrawChunks(ADrawParams, band, brush);
  win::DeleteObject(brush);
}

void TnbBarPainter::ProgressControlDrawChunks(const TnbBarItemControlDrawParams& ADrawParams, TRect BarR,
                                              win::HBRUSH ABarBrush) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(BarR)) return;
  const Boolean vertical = ADrawParams.PaintType == ptVert;
  const Integer thickness = vertical ? BarR.Right - BarR.Left : BarR.Bottom - BarR.Top;
  // Chunks are two thirds of the bar's thickness, at least 1, with 2-pixel gaps, and the last one
  // is clipped to the band. Example: thickness 12 and a 25-pixel band give chunks of 0..8, 10..18
  // and 20..25.
  const Integer chunk = std::max<Integer>(thickness * 2 / 3, 1);
  const Integer end = vertical ? BarR.Bottom : BarR.Right;
  for (Integer start = vertical ? BarR.Top : BarR.Left; start < end; start += chunk + 2) {
    TRect r = BarR;
    if (vertical) {
      r.Top = start;
      r.Bottom = std::min(start + chunk, end);
    } else {
      r.Left = start;
      r.Right = std::min(start + chunk, end);
    }
    ProgressControlFillDiscreteContent(ADrawParams, r, ABarBrush);
  }
}

// --- In-place sub-items ------------------------------------------------------------------------------------------

void TnbBarPainter::InPlaceSubItemControlDrawArrow(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                                   TvlArrowDirection ADirection, TRect ARect) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  // Never flat, always in the default colour.
  DrawSmallArrow(ADrawParams.Canvas->Handle(), ARect, ADirection, ADrawParams.Enabled,
                 InPlaceSubItemControlIsArrowSelected(ADrawParams), false, clDefault);
}

void TnbBarPainter::InPlaceSubItemControlDrawBackground(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                                        TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  if (!parent || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  // The parent brush covers the whole rect first. The selection or sub-item brush then covers all
  // but the bottom row, which keeps the parent's colour.
  DrawBackground(control, dc, ARect, parent->BkBrush(), false);
  const TRect upper{ARect.Left, ARect.Top, ARect.Right, ARect.Bottom - 1};
  DrawBackground(control, dc, upper, ADrawParams.DrawSelected ? BarToolbarSelBrush(parent) : InPlaceSubItemControlBrush(),
                 true);
  if (ADrawParams.DrawSelected) FrameSelectedRect(dc, upper);
}

void TnbBarPainter::InPlaceSubItemControlDrawInMenu(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                                    TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  InPlaceSubItemControlDrawBackground(ADrawParams, ARect);
  TRect text = ARect;
  text.Left += InPlaceSubItemGetTextIndent();
  // The text is indented and drawn with the enabled and selected arguments set whatever the item
  // state.
  DrawItemText(control, ADrawParams.Canvas->Handle(), ADrawParams.Caption, text, 0, true, true, false, false,
               InPlaceSubItemControlIsFlatItemText(ADrawParams), win::DT_SINGLELINE);
  // Disabled sub-items get no arrow.
  if (!ADrawParams.Enabled) return;
  const Integer width = InPlaceSubItemGetArrowWidth(ADrawParams);
  TRect arrow = ARect;
  arrow.Left = ARect.Right - width;
  // A collapsed item's arrow starts further right by the parent menu's arrow height. It points
  // down when expanded and right otherwise.
  if (!ADrawParams.IsExpanded) arrow.Left += control->Parent() ? control->Parent()->MenuArrowHeight() : 0;
  InPlaceSubItemControlDrawArrow(ADrawParams, ADrawParams.IsExpanded ? adDown : adRight, arrow);
}

// --- Date navigator buttons --------------------------------------------------------------------------------------

void TnbBarPainter::DrawCenteredText(win::HDC DC, const TRect& R, Boolean AOpaque, const String& AText,
                                     Integer AOffset) {
  if (nb_painters::IsEmptyRect(R)) return;
  // The old text colour, background colour and mode are saved here and restored in reverse order
  // at the end.
  const win::COLORREF text = win::SetTextColor(DC, win::GetSysColor(win::COLOR_BTNTEXT));
  const win::COLORREF bk = win::SetBkColor(DC, win::GetSysColor(win::COLOR_BTNFACE));
  const int mode = win::SetBkMode(DC, AOpaque ? win::OPAQUE : win::TRANSPARENT);
  win::SIZE extent{};
  win::GetTextExtentPoint32W(DC, AText.c_str(), int(AText.size()), &extent);
  // The offset moves the text both right and down. Example: R {0,0,40,20}, a 20×12 extent and
  // offset 1 give (11,5). Text is clipped to R, and R is filled with the face colour when opaque.
  const Integer x = (R.Left + R.Right - extent.cx) / 2 + AOffset;
  const Integer y = (R.Top + R.Bottom - extent.cy) / 2 + AOffset;
  win::ExtTextOutW(DC, x, y, win::ETO_CLIPPED | (AOpaque ? win::UINT(win::ETO_OPAQUE) : 0u), &R, AText.c_str(),
                   win::UINT(AText.size()), nullptr);
  win::SetBkMode(DC, mode);
  win::SetBkColor(DC, bk);
  win::SetTextColor(DC, text);
}

void TnbBarPainter::DateNavigatorDrawButton(TnbBarItem*, win::HDC DC, TRect R, const String& ACaption,
                                            Boolean APressed) {
  if (nb_painters::IsEmptyRect(R)) return;
  if (APressed) {
    // A pressed button uses the system push-button frame.
    win::DrawFrameControl(DC, &R, win::DFC_BUTTON, win::DFCS_BUTTONPUSH | win::DFCS_PUSHED);
  } else {
    const Integer l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
    // The rest is a hand-drawn raised border: an outer dark bottom and right, face-coloured top
    // and left, and an inner shadow and highlight. The bottom line runs to r + 1 because LineTo
    // leaves out its end pixel.
    EdLine(DC, l, b, r + 1, b, win::COLOR_BTNTEXT);
    EdLine(DC, r, t, r, b, win::COLOR_BTNTEXT);
    EdLine(DC, l, t, r, t, win::COLOR_BTNFACE);
    EdLine(DC, l, t, l, b, win::COLOR_BTNFACE);
    EdLine(DC, l + 1, b - 1, r, b - 1, win::COLOR_BTNSHADOW);
    EdLine(DC, r - 1, t + 1, r - 1, b - 1, win::COLOR_BTNSHADOW);
    EdLine(DC, l + 1, t + 1, r - 1, t + 1, win::COLOR_BTNHIGHLIGHT);
    EdLine(DC, l + 1, t + 1, l + 1, b - 1, win::COLOR_BTNHIGHLIGHT);
    // The inner corner at the top right, left in shadow by the inner right line, is set to the
    // face colour.
    win::SetPixel(DC, r - 1, t + 1, win::GetSysColor(win::COLOR_BTNFACE));
  }
  // The caption sits two pixels inside the border, is opaque, and moves one pixel when pressed.
  DrawCenteredText(DC, EdDeflated(R, 2), true, ACaption, APressed ? 1 : 0);
}
