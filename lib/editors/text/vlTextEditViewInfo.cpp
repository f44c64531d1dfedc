/*
 * Turns a text editor's value into what is painted, and paints it. The view data's Calculate fills
 * a view info with the text rect, editing style, line limit and draw flags, and marks its layout
 * stale. EditValueToDrawValue then sets the text and the selection colours. At paint time DoPaint
 * draws the background, buttons and frame, and calls DrawText, which keeps the built text rows in
 * TextOutData and rebuilds them only when their inputs change. vlCalculateEditTextSize measures
 * text for auto-sizing with the same flags.
 */
#include "lib/editors/text/vlTextEditViewInfo.h"

#include <algorithm>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/VariantTexts.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

namespace {

// The two vertical placement bits, masked together to read or to clear where the text sits
// vertically.
constexpr Cardinal kVertMask = VLTO_CENTER_VERTICALLY | VLTO_BOTTOM;

// System colours are resolved to RGB first; the complement sets the high byte, so the mask clears
// it again. For example, white 0xFFFFFF gives 0.
TColor InvertedColor(TColor AColor) { return TColor(~ColorToRGB(AColor) & 0xFFFFFF); }

// A line's height, measured on a sample with both an ascender and a descender.
Integer LineHeight(TvlCanvas* ACanvas) { return ACanvas->TextHeight(u"Zg"); }

// Styles whose text cannot be typed in; standalone editors give them one extra pixel of offset and
// width.
Boolean IsListStyle(TvlEditEditingStyle AStyle) { return AStyle == esFixedList || AStyle == esNoEdit; }

}  // namespace

// --- The font a layout was made in ---

Boolean TvlTextLayoutFont::SameAs(const TFont* AFont) const {
  // Compares the same attributes that Assign copies. Colour is neither compared nor copied, so a
  // colour change alone keeps a built layout.
  return Height == AFont->Height() && Style == AFont->Style() && Charset == AFont->Charset() &&
         Pitch == AFont->Pitch() && Orientation == AFont->Orientation() && Quality == AFont->Quality() &&
         Name == AFont->Name();
}

void TvlTextLayoutFont::Assign(const TFont* AFont) {
  if (Name != AFont->Name()) Name = AFont->Name();
  Height = AFont->Height();
  Style = AFont->Style();
  Charset = AFont->Charset();
  Pitch = AFont->Pitch();
  Orientation = AFont->Orientation();
  Quality = AFont->Quality();
}

// --- View info ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTextEditViewInfo)

void TvlCustomTextEditViewInfo::Destroy() {
  // The rows' storage is released before the base class tears down the rest.
  vlResetTextRows(TextOutData.TextRows);
  inherited::Destroy();
}

void TvlCustomTextEditViewInfo::Assign(TObject* Source) {
  inherited::Assign(Source);
  if (auto* src = dynamic_cast<TvlCustomTextEditViewInfo*>(Source)) {
    ComboBoxStyle = src->ComboBoxStyle;
    DrawSelectionBar = src->DrawSelectionBar;
    DrawTextFlags = src->DrawTextFlags;
    EditingStyle = src->EditingStyle;
    HasPopupWindow = src->HasPopupWindow;
    IsEditClass = src->IsEditClass;
    IsOwnerDrawing = src->IsOwnerDrawing;
    MaxLineCount = src->MaxLineCount;
    SelStart = src->SelStart;
    SelLength = src->SelLength;
    SelTextColor = src->SelTextColor;
    SelBackgroundColor = src->SelBackgroundColor;
    Text = src->Text;
    TextRect = src->TextRect;
    // The source's rows are not taken over, so the copy lays its text out again at its first
    // DrawText.
    TextOutData.Initialized = false;
  }
}

void TvlCustomTextEditViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  TextRect = vlOffsetRect(TextRect, DX, DY);
  // With no layout yet, DrawText will build one from the shifted TextRect. Shifting LaidOutRect
  // along with TextRect keeps DrawText's comparison equal, so the rows stay valid after a scroll.
  if (!TextOutData.Initialized) return;
  TextOutData.LaidOutRect = vlOffsetRect(TextOutData.LaidOutRect, DX, DY);
  TextOutData.TextRect = vlOffsetRect(TextOutData.TextRect, DX, DY);
  for (Integer i = 0; i < TextOutData.RowCount; ++i) {
    TvlTextRow* row = vlGetTextRow(TextOutData.TextRows, i);
    row->TextOriginX += DX;
    row->TextOriginY += DY;
  }
}

Integer TvlCustomTextEditViewInfo::GetTextBaseLine() {
  TvlScreenCanvas* canvas = vlGetScreenCanvas();
  // The screen canvas is put back to dormant on every exit, the early returns included.
  Finally dormant([&] { canvas->Dormant(); });
  if (Font) canvas->SetFont(Font);
  win::TEXTMETRICW tm{};
  win::GetTextMetricsW(canvas->Handle(), &tm);
  // For example, centred in a rect with Top 10 and height 20, with tmHeight 16 and tmAscent 13,
  // the baseline is 10 + 2 + 13 + 1 = 26.
  if ((DrawTextFlags & kVertMask) == VLTO_TOP) return TextRect.Top + tm.tmAscent + 1;
  if ((DrawTextFlags & kVertMask) == VLTO_BOTTOM) return TextRect.Bottom - tm.tmDescent + 1;
  return TextRect.Top + (TextRect.Height() - tm.tmHeight) / 2 + tm.tmAscent + 1;
}

Boolean TvlCustomTextEditViewInfo::NeedShowHint(TvlCanvas* ACanvas, const TPoint& P, TRect& ATextRect,
                                                Boolean& AIsMultiLine, String& AText, TRect& AVisibleBounds) {
  // The hit area is the text rect clipped to the visible bounds; those arrive in outer coordinates
  // and are moved into the view info's own coordinates.
  TRect area = TextRect;
  if (!vlIsRectEmpty(AVisibleBounds)) {
    TRect vb = vlOffsetRect(AVisibleBounds, -Left, -Top);
    area = TRect{std::max(vb.Left, TextRect.Left), std::max(vb.Top, TextRect.Top), std::min(vb.Right, TextRect.Right),
                 std::min(vb.Bottom, TextRect.Bottom)};
  }
  const TPoint p{P.X - Left, P.Y - Top};
  if (vlPointInRect(area, p) && !Text.empty()) {
    if (Font) ACanvas->SetFont(Font);
    TRect r = area;
    // Measured without single-line and vertical placement, so CALCRECT returns the text's full
    // extent. A hint is wanted when that extent is wider or taller than the area.
    vlRenderText(ACanvas, Text, r, (DrawTextFlags & ~(VLTO_SINGLELINE | kVertMask)) | VLTO_CALCRECT, Font);
    if (r.Width() > area.Width() || r.Height() > area.Height()) {
      AText = Text;
      AIsMultiLine = (DrawTextFlags & VLTO_WORDBREAK) && !(DrawTextFlags & VLTO_SINGLELINE);
      // The returned rect is moved back into outer coordinates.
      ATextRect = vlOffsetRect(TextRect, Left, Top);
      return true;
    }
  }
  return inherited::NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText, AVisibleBounds);
}

void TvlCustomTextEditViewInfo::DoPaint(TvlCanvas* ACanvas) {
  Byte combo = 0;
  // 0 means no combo look, 1 an editable combo, and 2 a combo whose text cannot be typed in.
  if (ComboBoxStyle) combo = (EditingStyle == esEdit || EditingStyle == esEditList) ? 1 : 2;
  vlDrawEditBackgroundAndButtons(ACanvas, this, !Transparent && !DrawSelectionBar,
                                 TvlEditBackgroundPaintingStyle(combo));
  TRect r = ClientRect;
  // Standalone editors frame the client rect in the background colour, unless it is native without
  // a selection bar, transparent, or esNoEdit. In every case the content is inset by one pixel.
  if (!IsInplace) {
    if (!((NativeStyle && !DrawSelectionBar) || Transparent || EditingStyle == esNoEdit))
      ACanvas->FrameRect(r, BackgroundColor());
    r = vlInflateRectBy(r, -1, -1);
  }
  if (IsOwnerDrawing && Assigned(CustomDrawHandler)) {
    CustomDrawHandler(ACanvas, r);
  } else {
    if (DrawSelectionBar) ACanvas->FillRect(r, clHighlight);
    // The text is painted here only when no live inner edit control shows it, or when a DB paint
    // copy is drawn.
    if (IsDBEditPaintCopyDrawing || !HasInnerEdit || !IsEditClass) DrawText(ACanvas);
  }
  // The focus rectangle is drawn only for a standalone editor that is not an edit class and has no
  // popup open. The colours are set to match the selection bar or the background.
  if (!IsInplace && !IsEditClass && Focused && !HasPopupWindow) {
    if (DrawSelectionBar) {
      ACanvas->Font()->SetColor(clHighlightText);
      ACanvas->SetBrushColor(clHighlight);
    } else {
      ACanvas->Font()->SetColor(clBtnText);
      ACanvas->SetBrushColor(BackgroundColor());
    }
    ACanvas->DrawFocusRect(r);
  }
}

void TvlCustomTextEditViewInfo::DrawText(TvlCanvas* ACanvas) {
  // Empty text returns before any layout work, so TextOutData keeps its previous state.
  if (Text.empty()) return;
  if (Font) ACanvas->SetFont(Font);
  ACanvas->Font()->SetColor(DrawSelectionBar ? clHighlightText : TextColor);
  PrepareCanvasFont(ACanvas);
  TvlTextOutData& d = TextOutData;
  // The canvas's objects are valid from here on: nothing below goes through
  // the canvas, so its handle is asked once.
  const win::HDC dc = ACanvas->Handle();
  // The kept rows are made again when what they were made from changed since:
  // a cell laid out again in place, or a custom draw handler's text or font.
  const TFont* font = ACanvas->Font();
  // Any change among text, rect, flags, line limit and font discards the rows. For example, a cell
  // laid out again in place with a new TextRect is rebuilt here.
  if (d.Initialized && (d.TextRows.Text != Text || d.LaidOutRect != TextRect || d.LaidOutFlags != DrawTextFlags ||
                        d.LaidOutMaxLineCount != MaxLineCount || !d.LaidOutFont.SameAs(font)))
    d.Initialized = false;
  if (!d.Initialized) {
    // The text's parameters follow from the font, the flags and the mapping
    // alone (a new text in a scrolled cell keeps them).
    const Boolean plain = win::GetMapMode(dc) == win::MM_TEXT && win::GetGraphicsMode(dc) == win::GM_COMPATIBLE;
    // Parameters are reused only if the mapping is plain now and was plain at the last build, as
    // recorded in ParamsKept, and the flags and font are unchanged.
    const Boolean keepParams =
        plain && d.ParamsKept && d.LaidOutFlags == DrawTextFlags && d.LaidOutFont.SameAs(font);
    d.LaidOutRect = TextRect;
    d.LaidOutFlags = DrawTextFlags;
    d.LaidOutMaxLineCount = MaxLineCount;
    if (!keepParams) d.LaidOutFont.Assign(font);
    d.RowCount = 0;
    if (!keepParams) d.TextParams = vlGetTextParams(ACanvas, DrawTextFlags);
    d.ParamsKept = plain;
    d.TextRect = vlApplyTextIndents(TextRect, d.TextParams, 0, 0);
    // An empty indented rect leaves RowCount at 0 and Initialized false, so the next paint tries
    // again.
    if (vlIsRectEmpty(d.TextRect)) return;
    // A false answer from vlBuildTextRows makes the drawing end with an ellipsis.
    d.ForceEndEllipsis = !vlBuildTextRows(dc, Text.data(), Integer(Text.size()), MaxLineCount, d.RowCount,
                                          d.TextRows, d.TextParams, d.TextRect);
    vlPlaceTextRows(dc, d.TextRect, d.TextParams, d.RowCount, d.TextRows);
    d.Initialized = true;
  }
  // The highlight is read at every paint: it changes without the layout.
  const Integer len = Integer(Text.size());
  d.SelStart = SelStart;
  // Clamped to the text. With a length of 5: SelStart 3 and SelLength 10 give 2; SelStart 5 or a
  // negative start gives 0.
  d.SelLength = SelStart < 0 || SelStart >= len ? 0 : std::min(SelLength, len - SelStart);
  d.SelBackgroundColor = SelBackgroundColor;
  d.SelTextColor = SelTextColor;
  if (d.RowCount <= 0) return;
  vlDrawTextRowsHighlighted(dc, d.TextRect, d.TextParams, d.TextRows, d.RowCount, d.SelStart,
                            d.SelLength, Integer(d.SelBackgroundColor), Integer(d.SelTextColor),
                            d.ForceEndEllipsis);
}

// --- View data ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTextEditViewData)

void TvlCustomTextEditViewData::InitializeFromProperties() {
  inherited::InitializeFromProperties();
  // Cached at initialisation, so DisplayTextOfValue does not ask the properties again for every
  // cell.
  IsValueEditorWithValueFormatting = Properties()->IsValueEditorWithValueFormatting();
}

void TvlCustomTextEditViewData::DisplayTextOfValue(const Variant& AEditValue, String& AText) {
  // Value-formatting editors turn the value's string straight into display text and skip
  // MakeDisplayValue.
  if (IsValueEditorWithValueFormatting) {
    AText = TextProperties()->DisplayValueToDisplayText(VarToStr(AEditValue));
    return;
  }
  // Most cells: the data's text shown as it is, copied once.
  if (const String* S = AEditValue.VType() == varUString ? VarStrRef(AEditValue) : nullptr)
    if (TextProperties()->ShowsStringsAsIs()) {
      AText = *S;
      return;
    }
  AText = TextProperties()->DisplayValueToDisplayText(
      VarToStr(TextProperties()->MakeDisplayValue(AEditValue, DisplayFocused())));
}

void TvlCustomTextEditViewData::EditValueToDrawValue(TvlCanvas*, const Variant& AEditValue,
                                                     TvlCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TvlCustomTextEditViewInfo*>(AViewInfo);
  // Preview mode paints no text, but the selection is still prepared.
  vi->Text = PreviewMode ? String() : EditValueToDisplayText(AEditValue);
  PrepareSelection(vi);
}

void TvlCustomTextEditViewData::DisplayValueToDrawValue(const Variant& ADisplayValue,
                                                        TvlCustomEditViewInfo* AViewInfo) {
  static_cast<TvlCustomTextEditViewInfo*>(AViewInfo)->Text =
      TextProperties()->DisplayValueToDisplayText(VarToStr(ADisplayValue));
}

void TvlCustomTextEditViewData::PrepareSelection(TvlCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->SelStart = SelStart;
  AViewInfo->SelLength = SelLength;
  // With nothing selected, the view info's selection colours are left as they are.
  if (SelLength == 0) return;
  // When no background is set, it is derived from the text colour. For example, SelTextColor
  // 0x0000FF gives 0xFFFF00. On a highlight-coloured style, white on black is used instead;
  // otherwise the system highlight pair is used. A set background with a default text colour gets
  // the inverse as its text colour.
  if (SelBackgroundColor == clDefault) {
    if (SelTextColor != clDefault) {
      AViewInfo->SelTextColor = SelTextColor;
      AViewInfo->SelBackgroundColor = InvertedColor(SelTextColor);
    } else if (FStyle->Color() == clHighlight) {
      AViewInfo->SelTextColor = clWhite;
      AViewInfo->SelBackgroundColor = clBlack;
    } else {
      AViewInfo->SelTextColor = clHighlightText;
      AViewInfo->SelBackgroundColor = clHighlight;
    }
  } else {
    AViewInfo->SelBackgroundColor = SelBackgroundColor;
    AViewInfo->SelTextColor = SelTextColor != clDefault ? SelTextColor : InvertedColor(SelBackgroundColor);
  }
}

TRect TvlCustomTextEditViewData::GetClientExtent(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo) {
  TRect r = inherited::GetClientExtent(ACanvas, AViewInfo);
  // A standalone editor with the native combo look gets one pixel more width.
  if (!IsInplace() && UsesNativeComboLook() && NativeStyle) r.Right += 1;
  return r;
}

Boolean TvlCustomTextEditViewData::IsEditClassNow() { return Edit() && Edit()->IsEditClass(); }

void TvlCustomTextEditViewData::CalculateNativeButtonPart(TvlEditButtonViewInfo* AButtonViewInfo) {
  inherited::CalculateNativeButtonPart(AButtonViewInfo);
  // A native button of a standalone fixed-list editor gets NativeState 1, unless its state is 4.
  if (!IsInplace() && NativeStyle && TextProperties()->GetTextEditingStyle() == esFixedList &&
      AButtonViewInfo->Data.NativeStyle && AButtonViewInfo->Data.NativeState != 4)
    AButtonViewInfo->Data.NativeState = 1;
}

Cardinal TvlCustomTextEditViewData::GetDrawTextFlags() {
  // Always single-line and kept from overflowing left or top. Left and top alignment add no bits.
  Cardinal r = VLTO_SINGLELINE | VLTO_PREVENT_LEFT_EXCEED | VLTO_PREVENT_TOP_EXCEED;
  if (HorzAlignment == taCenter)
    r |= VLTO_CENTER_HORIZONTALLY;
  else if (HorzAlignment == taRightJustify)
    r |= VLTO_RIGHT;
  if (VertAlignment == taVCenter)
    r |= VLTO_CENTER_VERTICALLY;
  else if (VertAlignment == taBottomJustify)
    r |= VLTO_BOTTOM;
  return r;
}

TRect vlGetTextEditContentOffsets(TvlCustomEditViewData* AViewData) {
  TRect r = AViewData->EditContentParams.Offsets;
  // In-place editors return the content offsets unchanged.
  if (AViewData->IsInplace()) return r;  // every cell of a grid: no cast asked
  auto* props = dynamic_cast<TvlCustomTextEditProperties*>(AViewData->Properties());
  // Larger offsets shrink the text rect. List styles lose one pixel at the top and the bottom, and
  // one on the side the text is aligned to.
  if (props && IsListStyle(props->GetTextEditingStyle())) {
    r.Top += 1;
    r.Bottom -= 1;
    if (AViewData->HorzAlignment == taRightJustify)
      r.Right += 1;
    else
      r.Left += 1;
  }
  return r;
}

TRect TvlCustomTextEditViewData::GetDrawTextOffset() { return vlGetTextEditContentOffsets(this); }

void TvlCustomTextEditViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TvlMouseButton Button, TShiftState Shift, TvlCustomEditViewInfo* AViewInfo,
                                          Boolean AIsMouseEvent) {
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TvlCustomTextEditViewInfo*>(AViewInfo);
  vi->DrawSelectionBar = false;
  vi->EditingStyle = TextProperties()->GetTextEditingStyle();
  vi->IsEditClass = IsEditClassNow();
  vi->HasPopupWindow = Edit() && Edit()->HasPopupWindow();
  const TRect off = GetDrawTextOffset();
  // The text rect is the client rect deflated by the draw offsets.
  TRect tr = vlDeflateRectByBorders(vi->ClientRect, off);
  if (!IsInplace()) {
    // Measured on the screen: the editor's canvas draws only while painting.
    TvlScreenCanvas* screen = vlGetScreenCanvas();
    Finally dormant([&] { screen->Dormant(); });
    if (vi->Font) screen->SetFont(vi->Font);
    const Integer h = LineHeight(screen);
    // A standalone text rect shorter than one line grows to one line, but not past the lower of
    // that line's bottom and the client bottom. For example, Top 2, Bottom 12, h 16 and client
    // Bottom 20 give 18.
    if (tr.Height() < h) tr.Bottom = std::min(tr.Top + h, std::max(tr.Bottom, vi->ClientRect.Bottom));
  }
  vi->TextRect = tr;
  vi->MaxLineCount = GetMaxLineCount();
  // TextRect may have changed, so DrawText must rebuild its rows.
  vi->TextOutData.Initialized = false;
  // Called last because it reads the TextRect set above.
  PrepareTextFlags(ACanvas, vi);
}

void TvlCustomTextEditViewData::PrepareTextFlags(TvlCanvas* ACanvas, TvlCustomTextEditViewInfo* AViewInfo) {
  TvlCustomTextEditProperties* props = TextProperties();
  const TvlEditPaintOptions options = GetPaintOptions();
  AViewInfo->DrawTextFlags = GetDrawTextFlags();
  // Auto height switches to word-wrapped multi-line only when the text actually wraps into two or
  // more rows.
  if (!props->LaysOutOwnLines() && props->GetSupportedOperations().Contains(esoAutoHeight) &&
      options.Contains(epoAutoHeight) && !AViewInfo->Text.empty()) {
    ACanvas->SetFont(FStyle->GetVisibleFont());
    const Cardinal probe =
        (AViewInfo->DrawTextFlags & ~VLTO_SINGLELINE) | VLTO_WORDBREAK | VLTO_EDITCONTROL | VLTO_CALCROWCOUNT;
    const TRect off = GetDrawTextOffset();
    const TSize corr = GetEditContentSizeCorrection();
    // The width the text wraps in: TextRect with the draw offsets added back and the content
    // offsets and size correction taken off. Right alignment adds one pixel.
    Integer width = AViewInfo->TextRect.Width() + off.Left + off.Right - corr.cx - EditContentParams.Offsets.Left -
                    EditContentParams.Offsets.Right;
    if (HorzAlignment == taRightJustify) ++width;
    const TvlTextParams params = vlGetTextParams(ACanvas, probe);
    const Integer rowHeight = std::max(1, params.FullRowHeight);
    // The rows that fit, rounded up. For example, height 40 with 16-pixel rows gives 3, and
    // counting stops at 4 rows.
    const Integer fit = (AViewInfo->TextRect.Height() + rowHeight - 1) / rowHeight;
    TRect r{0, 0, std::max(width, 1), INT32_MAX / 4};
    const Integer rows = vlRenderText(ACanvas, AViewInfo->Text, r, probe, nullptr, fit + 1);
    if (rows >= 2) {
      AViewInfo->DrawTextFlags =
          (AViewInfo->DrawTextFlags & ~VLTO_SINGLELINE) | VLTO_WORDBREAK | VLTO_EDITCONTROL;
      // When the wrapped rows are taller than the rect, vertical placement is dropped so the text
      // starts at the top.
      if (AViewInfo->TextRect.Height() < rowHeight * rows) AViewInfo->DrawTextFlags &= ~kVertMask;
    }
  }
  if (options.Contains(epoShowEndEllipsis)) AViewInfo->DrawTextFlags |= VLTO_END_ELLIPSIS;
  AViewInfo->ComboBoxStyle = UsesNativeComboLook();
}

TSize TvlCustomTextEditViewData::ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                    const TvlEditSizeProperties& AEditSizeProperties) {
  // Each dimension takes the larger of the base content size and the text's size.
  TSize base = inherited::ContentSizeOfValue(ACanvas, AEditValue, AEditSizeProperties);
  TSize text{};
  vlCalculateEditTextSize(ACanvas, this, EditValueToDisplayText(AEditValue), text, true, 0, AEditSizeProperties,
                          GetDrawTextFlags());
  return TSize{std::max(base.cx, text.cx), std::max(base.cy, text.cy)};
}

void vlCalculateEditTextSize(TvlCanvas* ACanvas, TvlCustomEditViewData* AViewData, const String& AText, TSize& ASize,
                             Boolean AAddWidthCorrection, Integer ALineCount,
                             const TvlEditSizeProperties& AEditSizeProperties, Cardinal AFlags) {
  ACanvas->SetFont(AViewData->Style()->GetVisibleFont());
  const TSize corr = AViewData->GetEditContentSizeCorrection();
  auto* textData = dynamic_cast<TvlCustomTextEditViewData*>(AViewData);
  auto* props = dynamic_cast<TvlCustomTextEditProperties*>(AViewData->Properties());
  // When either cast fails, adjust stays false and no extra pixel is added.
  const Boolean adjust = textData && !AViewData->IsInplace() && props &&
                         IsListStyle(props->GetTextEditingStyle()) &&
                         !(textData->UsesNativeComboLook() && AViewData->NativeStyle);
  const TvlEditPaintOptions options = AViewData->GetPaintOptions();
  const Boolean autoHeight = options.Contains(epoAutoHeight) && AViewData->Properties()->GetSupportedOperations().Contains(esoAutoHeight);
  const Integer line = LineHeight(ACanvas);
  const Integer maxLines = ALineCount > 0 ? ALineCount : AEditSizeProperties.MaxLineCount;
  // A negative width asks for the text's natural width; otherwise the width is given and the
  // height follows from it.
  if (AEditSizeProperties.Width < 0) {
    if (!(AFlags & VLTO_SINGLELINE) || autoHeight) {
      TRect r{0, 0, INT32_MAX / 4, INT32_MAX / 4};
      const Cardinal f = (AFlags & ~VLTO_SINGLELINE) | VLTO_WORDBREAK | VLTO_EDITCONTROL | VLTO_CALCRECT;
      if (!AText.empty()) vlRenderText(ACanvas, AText, r, f, nullptr, maxLines);
      ASize.cx = AText.empty() ? 0 : r.Width();
      // The width comes from wrapping up to maxLines rows, but the height stays one line, or
      // ALineCount lines when that is set.
      ASize.cy = ALineCount > 0 ? line * ALineCount : line;
    } else {
      ASize.cx = AText.empty() ? 0 : ACanvas->TextWidth(AText);
      ASize.cy = line;
    }
    // One pixel more, plus one for list styles drawn without the native combo look.
    ASize.cx += 1 + (adjust ? 1 : 0);
    if (AAddWidthCorrection) ASize.cx += corr.cx;
  } else if (ALineCount > 0) {
    ASize.cy = line * ALineCount;
    ASize.cx = AEditSizeProperties.Width;
  } else {
    // For example, Width 100 in place and without adjust leaves 98 pixels to wrap in, while cx
    // stays 100.
    Integer avail = AEditSizeProperties.Width - (AViewData->IsInplace() ? 2 : 0) - (adjust ? 1 : 0);
    const Boolean zero = options.Contains(epoAllowZeroHeight);
    if (avail <= 0) {
      ASize.cx = 0;
      // With epoAllowZeroHeight, empty text takes no height.
      ASize.cy = (AText.empty() && zero) ? 0 : line;
    } else {
      ASize.cx = AEditSizeProperties.Width;
      if (AText.empty()) {
        ASize.cy = zero ? 0 : line;
      } else {
        TRect r{0, 0, avail, INT32_MAX / 4};
        const Cardinal f =
            (AFlags & ~(VLTO_SINGLELINE | kVertMask)) | VLTO_WORDBREAK | VLTO_EDITCONTROL | VLTO_CALCROWCOUNT;
        const Integer rows = vlRenderText(ACanvas, AText, r, f, nullptr, AEditSizeProperties.MaxLineCount);
        ASize.cy = line * std::max(1, rows);
      }
    }
  }
  // The correction is added only to a nonzero height, so a zero height stays zero.
  if (ASize.cy > 0) ASize.cy += corr.cy;
}
