// The check box's layout (view data) and its painting result (view info).
#include <algorithm>
#include <climits>

#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlControlBasics.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/rtl/Finally.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

using namespace win;

// vlCheckGlyph.cpp
Boolean vlIsCheckGlyphUsable(TBitmap* AGlyph, Integer AGlyphCount);

namespace {

// The gap between the mark and the caption.
constexpr Integer kCheckToTextGap = 3;
// The margin of a stand-alone check box, and of the mark's side in place.
constexpr Integer kStandAloneMargin = 2;
// Used only on the mark's side in place, so the caption side keeps its own margin.
constexpr Integer kInplaceMargin = 2;

// The border a selected (hot) mark takes on: none becomes flat, single becomes thick, flat becomes
// 3D, and thick and 3D stay as they are.
TvlEditBorderStyle HotBorderStyle(TvlEditBorderStyle AStyle) {
  switch (AStyle) {
    case ebsNone: return ebsFlat;
    case ebsSingle: case ebsThick: return ebsThick;
    case ebsFlat: case ebs3D: return ebs3D;
    default: return AStyle;
  }
}

}  // namespace

// --- View info -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCheckBoxViewInfo)

void TvlCustomCheckBoxViewInfo::Assign(TObject* Source) {
  // Only the two states are copied here, and only from another check box view info; every other
  // field comes from the inherited Assign.
  if (TvlCustomCheckBoxViewInfo* src = dynamic_cast<TvlCustomCheckBoxViewInfo*>(Source)) {
    CheckBoxState = src->CheckBoxState;
    State = src->State;
  }
  inherited::Assign(Source);
}

void TvlCustomCheckBoxViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // The mark and the focus rectangle move with the rest of the view info, or the next paint would
  // draw them at the old place.
  CheckBoxRect = vlOffsetRect(CheckBoxRect, DX, DY);
  FocusRect = vlOffsetRect(FocusRect, DX, DY);
}

TvlRegion* TvlCustomCheckBoxViewInfo::GetUpdateRegion(TvlContainerViewInfo* AOldViewInfo) {
  TvlRegion* r = inherited::GetUpdateRegion(AOldViewInfo);
  TvlCustomCheckBoxViewInfo* old = dynamic_cast<TvlCustomCheckBoxViewInfo*>(AOldViewInfo);
  // The mark's rectangle joins the update region only when the checked state or the drawn state
  // (normal, hot, pressed, disabled) has changed.
  if (old && (old->State != State || old->CheckBoxState != CheckBoxState)) r->Combine(New<TvlRegion>(CheckBoxRect), roAdd);
  return r;
}

Boolean TvlCustomCheckBoxViewInfo::Repaint(TWinControl* AControl, const TRect& AInnerEditRect,
                                           TvlContainerViewInfo* AViewInfo) {
  const Boolean result = inherited::Repaint(AControl, AInnerEditRect, AViewInfo);
  TvlCustomCheckBoxViewInfo* old = dynamic_cast<TvlCustomCheckBoxViewInfo*>(AViewInfo);
  if (old && AControl && AControl->HandleAllocated() &&
      (old->State != State || old->CheckBoxState != CheckBoxState)) {
    // CheckBoxRect is relative to the view info, so it is offset by Left and Top into window
    // coordinates; the last argument asks for no erase of the background.
    const RECT r = vlOffsetRect(CheckBoxRect, Left, Top);
    InvalidateRect(AControl->WindowHandle(), &r, false);
  }
  return result;
}

Boolean TvlCustomCheckBoxViewInfo::IsCheckPartiallyTransparent() {
  // A painter or a user glyph always counts as see-through, whatever it actually draws.
  if (Painter || HasGlyph) return true;
  // Without native style a classic mark is opaque; with it, the button theme is asked about the
  // check box part in the state that will be drawn.
  return NativeStyle && IsThemeBackgroundPartiallyTransparent(nbGetThemeHandle(totButton), BP_CHECKBOX,
                                                              vlCheckBoxThemeState(State, CheckBoxState));
}

Boolean TvlCustomCheckBoxViewInfo::HasPlainBackground(TColor& AColor) {
  // Any one of these makes the look depend on more than one colour, so a caller-made fill could
  // not stand in for the paint.
  if (!IsInplace || NativeStyle || Painter || HasGlyph || Assigned(OnPaint) || vlIsRectEmpty(Bounds) ||
      GetBackgroundPaintingStyle() != 3)
    return false;
  AColor = BackgroundColor();
  // AColor is set even when false comes back for clNone or clDefault, which are not real colours
  // to fill with.
  return AColor != clNone && AColor != clDefault;
}

void TvlCustomCheckBoxViewInfo::DoPaint(TvlCanvas* ACanvas) {
  const Boolean transparent = IsBackgroundTransparent();
  // A theme mark does not fill its corners: the background goes under it.
  const Boolean markFillsItself = !NativeStyle || Painter || HasGlyph;
  // The background is drawn under the mark only when the mark is see-through and either the editor
  // is transparent or the mark is a theme one.
  const Boolean underMark = IsCheckPartiallyTransparent() && (transparent || !markFillsItself);
  // The rectangle the mark's frame actually covers; with an offset of 2 a 13 by 13 check rectangle
  // shrinks to 9 by 9.
  const TRect mark = vlInflateRectBy(CheckBoxRect, -CheckBorderOffset, -CheckBorderOffset);
  // Over a fill of its colour made by the caller only the mark and caption remain.
  TColor color{};
  // HasPlainBackground is asked only when BackgroundFilled is set; a filled background that is not
  // plain is still painted again.
  if (!BackgroundFilled || !HasPlainBackground(color))
    DrawEditBackground(ACanvas, Bounds, underMark ? TRect{} : mark, !underMark);
  const TvlCustomCheckBoxProperties* props = dynamic_cast<TvlCustomCheckBoxProperties*>(EditProperties);
  // The grayed-glyph flag is AllowGrayed, and the mark fills its own background only when the
  // editor is not transparent.
  vlPaintCheckGlyph(ACanvas, CheckBoxRect, State, NullValueShowingStyle, Painter, props && props->AllowGrayed(),
                    Focused, IsDesigning, !transparent, BackgroundColor(), BorderColor, NativeStyle,
                    CheckBoxBorderStyle, CheckBoxGlyphCount, CheckBoxGlyph, CheckBoxState);
  // With centred alignment no caption is drawn at all, whatever TextRect holds.
  if (Alignment != taCenter) DrawText(ACanvas);
  if (!vlIsRectEmpty(FocusRect)) ACanvas->DrawFocusRect(FocusRect);
}

void TvlCustomCheckBoxViewInfo::DrawText(TvlCanvas* ACanvas) {
  // Nothing is drawn for an empty caption or an empty text rectangle.
  if (Text.empty() || vlIsRectEmpty(TextRect)) return;
  ACanvas->Font()->Assign(Font);
  ACanvas->Font()->SetColor(TextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // False only for a disabled stand-alone classic box with no assigned text colour, the same case
  // Calculate widens TextRect by one pixel for.
  const Boolean enabledLooking = IsContainerInnerControl || Enabled || IsTextColorAssigned || NativeStyle;
  ACanvas->DrawTexT(Text, TextRect, DrawCaptionFlags, enabledLooking);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// --- View data -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCheckBoxViewData)

Boolean TvlCustomCheckBoxViewData::ShowsCaption() {
  // A stand-alone box always shows its caption; in place only when the properties say so.
  return !IsInplace() || CheckBoxProperties()->ShowsCaptionInplace();
}

Integer TvlCustomCheckBoxViewData::GetDrawTextFlags() {
  TvlCustomCheckBoxProperties* props = CheckBoxProperties();
  const TAlignment align = HorzAlignment;
  // Right alignment still uses left-aligned text, since the mark sits on the right and the text
  // rectangle already ends before it.
  Integer flags = (align == taCenter ? vlAlignHCenter : vlAlignLeft) | vlShowPrefix;
  if (props->MultiLine())
    flags |= vlWordBreak | vlDontClip;
  else
    flags |= vlSingleLine;
  // Only a stand-alone multi-line caption starts at the top; every other case centres vertically.
  flags |= (IsInplace() || !props->MultiLine()) ? vlAlignVCenter : vlAlignTop;
  return flags;
}

void TvlCustomCheckBoxViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TvlMouseButton Button, TShiftState Shift,
                                          TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  // Kept for the press test below: a left button held over the mark stays pressed if the last
  // calculation already showed it pressed.
  const TvlEditCheckState prevState = static_cast<TvlCustomCheckBoxViewInfo*>(AViewInfo)->CheckBoxState;
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  TvlCustomCheckBoxViewInfo* vi = static_cast<TvlCustomCheckBoxViewInfo*>(AViewInfo);
  TvlCustomCheckBoxProperties* props = CheckBoxProperties();
  const TRect client = vi->ClientRect;
  // Without an edit (a grid painting a cell) Text keeps what the inherited Calculate set.
  if (Edit()) vi->Text = Edit()->Caption();

  // The side of the mark.
  const Boolean useAlignment =
      !IsInplace() || props->ShowsCaptionInplace() || props->UseAlignmentWhenInplace() || !vi->Text.empty();
  vi->Alignment = useAlignment ? props->Alignment()->Horz() : taCenter;
  // Stored before GetDrawTextFlags, which reads HorzAlignment.
  HorzAlignment = vi->Alignment;
  vi->DrawCaptionFlags = GetDrawTextFlags();

  const TvlEditBorderStyle styleBorder = TvlEditBorderStyle(Style()->BorderStyle());
  // While the pointer selects the box, the mark draws with the hotter border of HotBorderStyle.
  vi->CheckBoxBorderStyle = vi->HotState == chsSelected ? HotBorderStyle(styleBorder) : styleBorder;
  vi->CheckBoxGlyph = props->GlyphOrNil();
  vi->CheckBoxGlyphCount = props->GlyphCount();
  vi->NullValueShowingStyle = props->NullStyle();
  vi->HasGlyph = vlIsCheckGlyphUsable(vi->CheckBoxGlyph, vi->CheckBoxGlyphCount);
  // Computed from the possibly hot border, so the offset matches the frame that DoPaint draws.
  vi->CheckBorderOffset = vlCheckGlyphBorderOffset(vi->CheckBoxBorderStyle, vi->NativeStyle, vi->HasGlyph, vi->Painter);
  vi->IsTextColorAssigned = Style()->IsValueAssigned(TvlContainerStyle::svTextColor) ||
                            (vi->Painter && vi->Painter->DefaultEditorTextColor(true) != clDefault);

  TSize check{};
  vlCheckGlyphSize(ACanvas, vi->NativeStyle, vi->CheckBoxGlyph, check, vi->Painter, vi->CheckBoxGlyphCount);

  // The mark.
  TRect r = client;
  // In place without a caption, only the mark's side gets a margin; stand-alone the margin is on
  // every side; in place with a caption the whole client rectangle is used.
  if (IsInplace() && !props->ShowsCaptionInplace()) {
    if (vi->Alignment == taLeftJustify) r.Left += kInplaceMargin;
    if (vi->Alignment == taRightJustify) r.Right -= kInplaceMargin;
  } else if (!IsInplace())
    r = vlInflateRectBy(r, -kStandAloneMargin, -kStandAloneMargin);
  // The mark is centred by default; with a rectangle 40 wide and a mark 13 wide it starts 13
  // pixels in, or at r.Left when left-justified, or 13 before r.Right when right-justified.
  const Integer checkWidth = std::min<Integer>(check.cx, r.Width());
  TRect checkRect;
  checkRect.Left = r.Left + (r.Width() - checkWidth) / 2;
  checkRect.Top = r.Top + (r.Height() - check.cy) / 2;
  // When the mark is as wide as r or wider, its width is cut to r's and the alignment is ignored;
  // a mark taller than r starts above it, for example 1 pixel above for a height of 10 and a mark
  // 13 high.
  if (r.Width() > check.cx) {
    if (vi->Alignment == taLeftJustify) checkRect.Left = r.Left;
    if (vi->Alignment == taRightJustify) checkRect.Left = r.Right - checkWidth;
  }
  checkRect.Right = checkRect.Left + checkWidth;
  checkRect.Bottom = checkRect.Top + check.cy;
  vi->CheckBoxRect = checkRect;

  // The caption.
  TRect t = client;
  if (IsInplace()) {
    if (vi->Alignment == taLeftJustify) t.Right -= kInplaceMargin;
    if (vi->Alignment == taRightJustify) t.Left += kInplaceMargin;
    t.Top += ContentOffset.Top;
    t.Bottom -= ContentOffset.Bottom;
  } else {
    t = vlInflateRectBy(t, -kStandAloneMargin, -kStandAloneMargin);
    // A stand-alone caption rises by one pixel unless the global edit option is on together with
    // native style or a painter.
    if (!(vlGetEditGlobalOption() && (vi->NativeStyle || vi->Painter))) t.Top -= 1;
  }
  // A mark that fills the client width leaves no room for the caption; otherwise the caption
  // starts or ends 3 pixels from the mark on the side away from it.
  if (checkRect.Width() == client.Width())
    t = TRect{};
  else if (vi->Alignment == taLeftJustify)
    t.Left = checkRect.Right + kCheckToTextGap;
  else if (vi->Alignment == taRightJustify)
    t.Right = checkRect.Left - kCheckToTextGap;
  // The same test as in DrawText: embossed disabled text draws one pixel right and down, so the
  // rectangle grows by one pixel to hold it, except with a painter.
  const Boolean embossed = !vi->IsContainerInnerControl && !Enabled && !vi->IsTextColorAssigned && !vi->NativeStyle;
  if (embossed && !vi->Painter && !vlIsRectEmpty(t)) {
    t.Right += 1;
    t.Bottom += 1;
  }
  vi->TextRect = t;

  // How the mark looks.
  TvlEditCheckState state = ecsNormal;
  const TvlCustomCheckBox* box = dynamic_cast<TvlCustomCheckBox*>(Edit());
  // Priority: disabled first, then a press held by the box itself (mouse or Space), then the
  // pointer over the border when not designing.
  if (!Enabled)
    state = ecsDisabled;
  else if (box && box->IsCheckPressed())
    state = ecsPressed;
  else if (!IsDesigning && vlPointInRect(vi->BorderRect, P)) {
    // With no button held the mark is hot; it shows pressed only when the left button is held and
    // either this is a left-button event or it was pressed already; other held buttons leave it
    // normal.
    const Boolean held = Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle);
    if (!held)
      state = ecsHot;
    else if (Shift.Contains(ssLeft) && (Button == vlmbLeft || prevState == ecsPressed))
      state = ecsPressed;
  }
  vi->CheckBoxState = state;

  CalculateFocusRect(ACanvas, vi);
  // An in-place single border is highlighted while hot, or at design time unless disabled, and
  // shadowed otherwise.
  if (IsInplace() && vi->CheckBoxBorderStyle == ebsSingle)
    vi->BorderColor = (state == ecsHot || (IsDesigning && state != ecsDisabled)) ? clHighlight : clBtnShadow;
}

void TvlCustomCheckBoxViewData::CalculateFocusRect(TvlCanvas*, TvlCustomCheckBoxViewInfo* AViewInfo) {
  TvlCustomCheckBoxViewInfo* vi = AViewInfo;
  TRect r{};
  if (vi->Focused) {
    // A shown, aligned caption gets its focus rectangle around the text; a centred in-place mark
    // gets one just inside the client rectangle, and only with the paint option set.
    if (ShowsCaption() && vi->Alignment != taCenter) {
      if (!vi->Text.empty() && !vlIsRectEmpty(vi->TextRect)) {
        r = vi->TextRect;
        // Without FullFocusRect the rectangle shrinks to the measured text, so it is as wide as
        // the caption rather than the space it may use.
        if (!CheckBoxProperties()->FullFocusRect()) {
          // The control's canvas may be outside painting: measure on the screen's.
          TvlScreenCanvas* canvas = vlGetScreenCanvas();
          // Dormant runs on leaving the block even if the measuring throws.
          Finally dormant([&] { canvas->Dormant(); });
          canvas->Font()->Assign(vi->Font);
          canvas->TextExtent(vi->Text, r, vi->DrawCaptionFlags);
        }
        // The frame sits one pixel outside the text and one more below it.
        r = vlInflateRectBy(r, 1, 1);
        r.Bottom += 1;
      }
    } else if (IsInplace() && vi->Alignment == taCenter && vi->PaintOptions.Contains(epoShowFocusRectWhenInplace))
      r = vlInflateRectBy(vi->ClientRect, -1, -1);
  }
  if (!vlIsRectEmpty(r)) {
    TRect limit;
    // A centred focus rectangle is kept within the client's height; an aligned one within the text
    // rectangle plus one pixel (less one above and below in place), and never past one pixel
    // inside the border's right edge.
    if (vi->Alignment == taCenter)
      limit = TRect{r.Left, vi->ClientRect.Top, r.Right, vi->ClientRect.Bottom};
    else {
      limit = vlInflateRectBy(vi->TextRect, 1, 1);
      if (IsInplace()) {
        limit.Top += 1;
        limit.Bottom -= 1;
      }
      limit.Right = std::min<Integer>(limit.Right, vi->BorderRect.Right - 1);
    }
    r = TRect{std::max(r.Left, limit.Left), std::max(r.Top, limit.Top), std::min(r.Right, limit.Right),
              std::min(r.Bottom, limit.Bottom)};
    // A rectangle cut down to nothing becomes the all-zero rectangle, so DoPaint skips the focus
    // frame.
    if (vlIsRectEmpty(r)) r = TRect{};
  }
  vi->FocusRect = r;
}

void TvlCustomCheckBoxViewData::EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                     TvlCustomEditViewInfo* AViewInfo) {
  TvlCustomCheckBoxViewInfo* vi = static_cast<TvlCustomCheckBoxViewInfo*>(AViewInfo);
  // Preview mode always shows the checked state, whatever the value.
  vi->State = PreviewMode ? cbsChecked : CheckBoxProperties()->GetState(AEditValue);
  // Text set by Calculate is dropped for an in-place box without a caption, so the focus rectangle
  // is computed again right after.
  if (IsInplace() && !CheckBoxProperties()->ShowsCaptionInplace()) vi->Text = String();
  CalculateFocusRect(ACanvas, vi);
}

TSize TvlCustomCheckBoxViewData::GetEditContentSize(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                    const TvlEditSizeProperties& AEditSizeProperties) {
  TvlCustomCheckBoxProperties* props = CheckBoxProperties();
  // The size is measured with the look-and-feel's skin painter, not a view info's painter.
  TvlCustomLookAndFeelPainterClass painter = FStyle->LookAndFeel()->SkinPainter();
  TBitmap* glyph = props->GlyphOrNil();
  const Integer count = props->GlyphCount();
  TSize check{};
  vlCheckGlyphSize(ACanvas, NativeStyle, glyph, check, painter, count);
  const Integer offset = vlCheckGlyphBorderOffset(TvlEditBorderStyle(FStyle->BorderStyle()), NativeStyle,
                                                  vlIsCheckGlyphUsable(glyph, count), painter);
  String caption = Edit() ? Edit()->Caption() : String();
  const Boolean centred = !IsInplace() ? false : !(props->ShowsCaptionInplace() || props->UseAlignmentWhenInplace());
  TSize size = check;
  ACanvas->Font()->Assign(FStyle->GetVisibleFont());
  // For example a 13 pixel mark and a 40 pixel caption need 13 + 4 + 3 + 40 = 60 pixels; without a
  // caption next to the mark the width is 13 + 4 = 17.
  if (!centred && !caption.empty() && props->Alignment()->Horz() != taCenter)
    size.cx += kStandAloneMargin * 2 + kCheckToTextGap + ACanvas->TextWidth(vlStripAccelChars(caption));
  else
    size.cx += 4;
  // In place the height grows by twice (1 - offset): by 2 for offset 0, by 0 for offset 1, and
  // shrinks by 2 for offset 2; stand-alone it grows by 4.
  size.cy += IsInplace() ? 2 * (1 - offset) : 4;
  // When no caption is measured, a sample text still sets a height of one line of the visible
  // font.
  const Boolean measureGg = centred || IsInplace() || caption.empty();
  Integer flags = (props->MultiLine() ? (vlWordBreak | vlDontClip) : vlSingleLine) | vlShowPrefix;
  // The text width is the given width less the mark and 7 pixels, or effectively unlimited when
  // none is given; it is one pixel less for a disabled classic box, and never below 1.
  Integer width = AEditSizeProperties.Width > 0 ? AEditSizeProperties.Width - check.cx - 7 : INT_MAX / 2;
  if (!Enabled && !NativeStyle) width -= 1;
  TRect r{0, 0, std::max<Integer>(width, 1), 0};
  ACanvas->TextExtent(measureGg ? String(u"Gg") : caption, r, flags | vlCalcRect);
  // The height is the larger of the mark-based height and the measured text height.
  size.cy = std::max<Integer>(size.cy, r.Height());
  return size;
}
