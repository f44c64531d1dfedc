// The radio group's view data (metrics, checked item, native parts) and view
// info (the buttons of cells and paint copies: glyph and caption).
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/buttons/vlRadioGroup.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlTextLayout.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlRadioButtonImageList.h"
#include "platform/rtl/Finally.h"
#include "platform/win/UxTheme.h"

using namespace win;

namespace {

// Radio-group button metrics, stand-alone and in place.
constexpr Integer kLeftOffset = 6, kInplaceLeftOffset = 1;
// Each pair holds the stand-alone value first and the in-place value second, except the gap and
// indent pairs, which hold the classic value first and the native-theme value second.
// GetButtonMetrics picks one value from each pair, by IsInplace or by native style.
constexpr Integer kAreaWidthCorrection = -6, kInplaceAreaWidthCorrection = -2;
constexpr Integer kGlyphToTextGap = 7, kNativeGlyphToTextGap = 5;
constexpr Integer kTextIndent = 3, kNativeTextIndent = 1;
constexpr Integer kExtraWidth = 6, kInplaceExtraWidth = 1;
constexpr Integer kWidthCorrection = -6, kInplaceWidthCorrection = -5;

// Theme states of a radio button: unchecked, then checked, by button state
// (disabled, normal, pressed, hot).
constexpr Integer kUncheckedStates[] = {RBS_UNCHECKEDDISABLED, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDPRESSED,
                                        RBS_UNCHECKEDHOT};
// The order of both arrays must match the ordinal order of TvlEditButtonState, because
// CalculateButtonNativeInfo indexes them with Integer(Data.State). For example, a checked button
// in the state at index 2 gets RBS_CHECKEDPRESSED.
constexpr Integer kCheckedStates[] = {RBS_CHECKEDDISABLED, RBS_CHECKEDNORMAL, RBS_CHECKEDPRESSED, RBS_CHECKEDHOT};

// Maps an edit-button state to the look-and-feel button state used by DrawRadioButton. A selected
// button draws as hot, and every state not listed here draws as normal.
TvlButtonState ButtonStateOf(TvlEditButtonState AState) {
  switch (AState) {
    case ebsDisabled: return vlbsDisabled;
    case ebsPressed: return vlbsPressed;
    case ebsSelected: return vlbsHot;
    default: return vlbsNormal;
  }
}

// This is only used when the view info has no Painter of its own. Any style not listed here falls
// back to the standard look and feel.
TvlLookAndFeelKind KindOfButtonStyle(TvlEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

}  // namespace

CL_IMPLEMENT_CLASS(TvlRadioGroupButtonViewInfo)

TRect TvlRadioGroupButtonViewInfo::GetGlyphRect(const TSize& AGlyphSize, TAlignment AAlignment,
                                                Boolean AIsPaintCopy) {
  TRect r = inherited::GetGlyphRect(AGlyphSize, AAlignment, AIsPaintCopy);
  // A paint copy in classic style moves the glyph one pixel to the right. A native-themed glyph
  // keeps the inherited position.
  if (AIsPaintCopy && !Data.NativeStyle) r = vlOffsetRect(r, 1, 0);
  return r;
}

CL_IMPLEMENT_CLASS(TvlCustomRadioGroupViewInfo)

void TvlCustomRadioGroupViewInfo::Create() {
  inherited::Create();
  // -1 means no button is checked until Calculate or EditValueToDrawValue sets the real index.
  ItemIndex = -1;
  vlGetRadioButtonImages();
}

TvlEditButtonViewInfoClass TvlCustomRadioGroupViewInfo::ButtonViewInfoClass() const {
  // This makes the inherited layout create its button view infos as TvlRadioGroupButtonViewInfo,
  // so the GetGlyphRect override above takes effect.
  return ClassOf<TvlRadioGroupButtonViewInfo>();
}

Boolean TvlCustomRadioGroupViewInfo::IsButtonGlyphTransparent(TvlGroupBoxButtonViewInfo* AButtonViewInfo) {
  if (IsBackgroundTransparent()) return true;
  // BackgroundPartiallyTransparent is filled in by CalculateButtonNativeInfo, so this answer is
  // only meaningful after that call has run.
  return AButtonViewInfo->Data.NativeStyle && AButtonViewInfo->Data.BackgroundPartiallyTransparent;
}

void TvlCustomRadioGroupViewInfo::DrawButtonGlyph(TvlCanvas* ACanvas, TvlGroupBoxButtonViewInfo* AButtonViewInfo,
                                                  const TRect& AGlyphRect) {
  ACanvas->SaveClipRegion();
  // The Finally guard restores the saved clip on every exit, including the early return after a
  // native draw and any exception. That keeps the button-bounds clip below from leaking into later
  // painting on the canvas.
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(AButtonViewInfo->Bounds);
  if (AButtonViewInfo->Data.NativeStyle) {
    // NativeState comes from CalculateButtonNativeInfo, which must have run for this button before
    // drawing.
    DrawThemeBackground(nbGetThemeHandle(totButton), ACanvas->Handle(), BP_RADIOBUTTON,
                        AButtonViewInfo->Data.NativeState, &AGlyphRect, nullptr);
    return;
  }
  TvlCustomLookAndFeelPainterClass painter =
      Painter ? Painter : vlGetButtonPainterClass(false, KindOfButtonStyle(AButtonViewInfo->Data.Style));
  // The button is drawn checked only when its Index equals ItemIndex, so with ItemIndex -1 every
  // button draws unchecked. A transparent background passes clDefault instead of a colour.
  painter->DrawRadioButton(ACanvas, AGlyphRect.Left, AGlyphRect.Top, ButtonStateOf(AButtonViewInfo->Data.State),
                           ItemIndex == AButtonViewInfo->Index, false,
                           IsBackgroundTransparent() ? clDefault : BackgroundColor(), IsDesigning);
}

void TvlCustomRadioGroupViewInfo::DrawButtonCaption(TvlCanvas* ACanvas, TvlGroupBoxButtonViewInfo* AButtonViewInfo,
                                                    const TRect& AGlyphRect) {
  ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(TextColor);
  PrepareCanvasFont(ACanvas);
  TRect r = AButtonViewInfo->Bounds;
  // Calculate always sets taRightJustify, so the caption normally starts at the glyph's right
  // edge. Any other alignment puts the caption on the glyph's left side.
  if (Alignment == taRightJustify)
    r.Left = AGlyphRect.Right;
  else
    r.Right = AGlyphRect.Left;
  // These are per-side border amounts in left, top, right, bottom order. The native style indents
  // the caption 3 pixels and uses -1 on top and bottom, while the classic style indents it 5
  // pixels and trims 1 on the right.
  const TRect offsets = AButtonViewInfo->Data.NativeStyle ? TRect{3, -1, 0, -1} : TRect{5, 0, 1, 0};
  r = vlDeflateRectByBorders(r, offsets);
  if (IsDBEditPaintCopyDrawing) r = vlOffsetRect(r, 0, -1);
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawTexT(AButtonViewInfo->Caption, r, Integer(DrawTextFlags), true);
  // The focus rectangle is drawn only for a focused stand-alone editor, never in place.
  if (!Focused || IsInplace) return;
  TRect focus = r;
  // The text is measured with the same flags used to draw it, so the focus rectangle hugs the
  // caption. It is then grown by 1 pixel on the left, top and right and by 2 on the bottom.
  ACanvas->TextExtent(AButtonViewInfo->Caption, focus, Integer(DrawTextFlags));
  focus = vlInflateRectSides(focus, 1, 1, 1, 2);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(BackgroundColor());
  ACanvas->DrawFocusRect(focus);
}

CL_IMPLEMENT_CLASS(TvlCustomRadioGroupViewData)

void TvlCustomRadioGroupViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                            TvlMouseButton Button, TShiftState Shift,
                                            TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  TvlCustomRadioGroupViewInfo* vi = static_cast<TvlCustomRadioGroupViewInfo*>(AViewInfo);
  // Captions always sit to the right of the glyphs. This is set before the inherited Calculate
  // runs.
  vi->Alignment = taRightJustify;
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  vi->GlyphSize = FStyle->LookAndFeel()->GetAvailablePainter(totButton)->RadioButtonSize();
  vi->SetBackgroundColor(FStyle->Color());
  // When the edit is a live radio group, its current ItemIndex wins. Otherwise the value set by
  // EditValueToDrawValue stays.
  if (TvlCustomRadioGroup* group = dynamic_cast<TvlCustomRadioGroup*>(Edit())) vi->ItemIndex = group->ItemIndex();
}

void TvlCustomRadioGroupViewData::EditValueToDrawValue(TvlCanvas*, const Variant& AEditValue,
                                                       TvlCustomEditViewInfo* AViewInfo) {
  TvlCustomRadioGroupViewInfo* vi = static_cast<TvlCustomRadioGroupViewInfo*>(AViewInfo);
  // In preview mode the first item is shown as checked whatever the edit value is.
  vi->ItemIndex = PreviewMode ? 0 : RadioProperties()->GetRadioGroupItemIndex(AEditValue);
  // The auto-height option is mirrored from the view data onto the view info, both setting it and
  // clearing it.
  if (PaintOptions.Contains(epoAutoHeight))
    vi->PaintOptions.Include(epoAutoHeight);
  else
    vi->PaintOptions.Exclude(epoAutoHeight);
}

void TvlCustomRadioGroupViewData::GetButtonMetrics(TvlCanvas* ACanvas, TvlButtonMetrics& AMetrics) {
  const Boolean inplace = IsInplace();
  AMetrics.ColumnLeftOffset = inplace ? kInplaceLeftOffset : kLeftOffset;
  AMetrics.ColumnWidthCorrection = inplace ? kInplaceAreaWidthCorrection : kAreaWidthCorrection;
  AMetrics.ColumnGap = 0;
  // Without a canvas, only the column metrics are filled in, and the glyph and text fields of
  // AMetrics keep their previous values.
  if (!ACanvas) return;
  const TSize glyph = FStyle->LookAndFeel()->GetAvailablePainter(totButton)->RadioButtonSize();
  AMetrics.GlyphWidth = glyph.cx;
  AMetrics.GlyphHeight = glyph.cy;
  const Boolean native = IsButtonNativeStyle(FStyle->LookAndFeel());
  AMetrics.AutoWidthGlyphToTextGap = native ? kNativeGlyphToTextGap : kGlyphToTextGap;
  AMetrics.FixedWidthTextIndent = native ? kNativeTextIndent : kTextIndent;
  AMetrics.AutoWidthExtraWidth = inplace ? kInplaceExtraWidth : kExtraWidth;
  AMetrics.FixedWidthWidthCorrection = inplace ? kInplaceWidthCorrection : kWidthCorrection;
}

void TvlCustomRadioGroupViewData::CalculateButtonNativeInfo(TvlCustomEditViewInfo* AViewInfo,
                                                            TvlGroupBoxButtonViewInfo* AButtonViewInfo) {
  // Buttons in classic style return here, so their Native fields stay as they were.
  if (!AButtonViewInfo->Data.NativeStyle) return;
  TvlCustomRadioGroupViewInfo* vi = static_cast<TvlCustomRadioGroupViewInfo*>(AViewInfo);
  const Boolean checked = vi->ItemIndex == AButtonViewInfo->Index;
  // For example, a checked button whose state has ordinal 1 gets kCheckedStates[1], which is
  // RBS_CHECKEDNORMAL.
  const Integer state = (checked ? kCheckedStates : kUncheckedStates)[Integer(AButtonViewInfo->Data.State)];
  AButtonViewInfo->Data.NativePart = BP_RADIOBUTTON;
  AButtonViewInfo->Data.NativeState = state;
  AButtonViewInfo->Data.BackgroundPartiallyTransparent =
      IsThemeBackgroundPartiallyTransparent(nbGetThemeHandle(totButton), BP_RADIOBUTTON, state);
}
