// The group box's view data (extents, caption layout by the panel, skin and
// standard rules) and view info (background, caption, frame).
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/buttons/vlGroupBox.h"
#include "lib/foundation/vlControlBasics.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlTextLayout.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

constexpr Integer kCaptionOffset = 8;  // the standard caption's distance from the frame's corner
// Width of the shadow strip. PanelRect cuts it from the right and bottom of Bounds, and
// CalculateStandardCaption subtracts it from the width and height when it centres a caption or
// pushes one to the right or bottom.
constexpr Integer kShadowSize = 3;
constexpr Integer kCaptionGap = 3;     // between the caption band and the client area


// Maps a caption side to the side facing it. DrawCaption uses this to get the border size of that
// opposite side when the box has no border. vlgpCenter and any other value map to vlgpCenter.
TvlGroupBoxCaptionPosition OppositePosition(TvlGroupBoxCaptionPosition APosition) {
  switch (APosition) {
    case vlgpTop: return vlgpBottom;
    case vlgpBottom: return vlgpTop;
    case vlgpLeft: return vlgpRight;
    case vlgpRight: return vlgpLeft;
    default: return vlgpCenter;
  }
}

// Tells which sides of the box an alignment touches. A side-caption alignment touches two sides:
// alLeftTop touches both left and top. alCenterCenter touches none. The panel layout and the
// panel's text flags are built from these tests.
Boolean TouchesLeft(TvlCaptionAlignment A) {
  return A == alTopLeft || A == alBottomLeft || A == alLeftTop || A == alLeftCenter || A == alLeftBottom;
}
Boolean TouchesRight(TvlCaptionAlignment A) {
  return A == alTopRight || A == alBottomRight || A == alRightTop || A == alRightCenter || A == alRightBottom;
}
Boolean TouchesTop(TvlCaptionAlignment A) {
  return A == alTopLeft || A == alTopCenter || A == alTopRight || A == alLeftTop || A == alRightTop;
}
Boolean TouchesBottom(TvlCaptionAlignment A) {
  return A == alBottomLeft || A == alBottomCenter || A == alBottomRight || A == alLeftBottom || A == alRightBottom;
}
// alCenterCenter counts as centred both ways, so a panel caption with it gets both DT_CENTER and
// DT_VCENTER.
Boolean CentredHorizontally(TvlCaptionAlignment A) {
  return A == alTopCenter || A == alBottomCenter || A == alCenterCenter;
}
Boolean CentredVertically(TvlCaptionAlignment A) {
  return A == alLeftCenter || A == alRightCenter || A == alCenterCenter;
}

// The Office 2003 panel colours: the button face blended with the window colour.
constexpr Integer kPanelColor1Percent = 22, kPanelColor2Percent = 96;
// APercent is passed straight to nbBlendColors as the mix of the button face and window colours.
// The lfOffice11 panel background uses two such blends as its end colours.
TColor Office11PanelColor(Integer APercent) {
  return nbBlendColors(ColorToRGB(clBtnFace), ColorToRGB(clWindow), APercent);
}

// The skin's non-client caption band of a group box (empty without a skin or for a panel).
TRect NonClientBandOf(TvlCustomGroupBox* ABox, TvlCustomLookAndFeelPainterClass APainter) {
  // Only a skinned framed box has a band. With no box, no painter or a panel, the result is all
  // zero, so callers can add its fields without checking.
  if (!ABox || !APainter || ABox->IsPanel()) return TRect{};
  const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(ABox->Alignment());
  const TRect s = APainter->GroupBoxBorderSize(true, pos);
  TRect r{};
  switch (pos) {
    // The band's thickness is the painter's two borders across the caption side of a
    // caption-bearing box. For example, top 4 and bottom 6 give a top band of 10. The other three
    // fields stay 0.
    case vlgpTop: r.Top = s.Top + s.Bottom; break;
    case vlgpBottom: r.Bottom = s.Top + s.Bottom; break;
    case vlgpLeft: r.Left = s.Left + s.Right; break;
    case vlgpRight: r.Right = s.Left + s.Right; break;
    default: break;
  }
  return r;
}

}  // namespace

// --- Properties -------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGroupBoxProperties)

TvlCustomEditClass TvlCustomGroupBoxProperties::GetContainerClass() const { return ClassOf<TvlCustomGroupBox>(); }
// The editor framework builds the view info and view data from the classes returned here, which
// ties the control to its layout and painting code.
TvlCustomEditViewInfoClass TvlCustomGroupBoxProperties::GetViewInfoClass() const {
  return ClassOf<TvlGroupBoxViewInfo>();
}
TvlCustomEditViewDataClass TvlCustomGroupBoxProperties::EditViewDataClass() const {
  return ClassOf<TvlGroupBoxViewData>();
}

// --- View data ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGroupBoxViewData)

TvlCustomGroupBox* TvlGroupBoxViewData::GroupBox() const { return dynamic_cast<TvlCustomGroupBox*>(Edit()); }

// A group box has no hot or pressed states. Whatever the mouse does, the state is csNormal, or
// csDisabled while the view data is disabled.
TvlContainerState TvlGroupBoxViewData::CalculateContainerState(const TRect&, const TPoint&, TvlMouseButton,
                                                               TShiftState) {
  return TvlContainerState{Enabled ? csNormal : csDisabled};
}

// Themed painting applies to a native or lfOffice11 look and feel only when edit themes are
// available and no skin painter is set. A skin always turns it off.
Boolean TvlGroupBoxViewData::IsNativeStyle(TvlLookAndFeel* ALookAndFeel) const {
  return (ALookAndFeel->NativeStyle() || ALookAndFeel->Kind() == lfOffice11) && nbIsThemeAvailable(totEdit) &&
         !ALookAndFeel->SkinPainter();
}

// Ultra-flat and lfOffice11 borders take the flat edit border colour while enabled and clBtnShadow
// when disabled. Every other border style uses the style's own BorderColor.
TColor TvlGroupBoxViewData::GetBorderColor() {
  const TvlEditBorderStyle border = FStyle->EditBorderStyle();
  if (border == ebsUltraFlat || border == ebsOffice11)
    return Enabled ? vlGetFlatEditBorderColor(border == ebsOffice11) : clBtnShadow;
  return FStyle->BorderColor();
}

// If there is no box, or the box has no caption font, the style's visible font is used. "Wg"
// covers both a tall capital and a descender, so the height does not depend on the caption's
// letters.
Integer TvlGroupBoxViewData::CaptionTextHeight() {
  TvlCustomGroupBox* box = GroupBox();
  TFont* font = box && box->CaptionFont() ? box->CaptionFont() : FStyle->GetVisibleFont();
  return vlMeasureTextHeight(font, u"Wg");
}

TRect TvlGroupBoxViewData::GetBorderExtent() {
  TRect r = inherited::GetBorderExtent();
  TvlCustomGroupBox* box = GroupBox();
  // The inherited extent is kept when in place, without a box, for a centred caption or for a
  // panel. Otherwise the caption side becomes half the caption height, so the frame runs through
  // the caption's middle. A 15-pixel caption gives Top = 8 for a top caption and Left = 7 for a
  // left one.
  if (IsInplace() || !box || box->Alignment() == alCenterCenter || box->IsPanel()) return r;
  const Integer h = CaptionTextHeight();
  switch (vlGetCaptionPosition(box->Alignment())) {
    case vlgpTop: r.Top = h / 2 + 1; break;
    case vlgpBottom: r.Bottom = h / 2 + 1; break;
    case vlgpLeft: r.Left = h / 2; break;
    case vlgpRight: r.Right = h / 2; break;
    default: break;
  }
  return r;
}

TRect TvlGroupBoxViewData::GetClientExtent(TvlCanvas*, TvlCustomEditViewInfo* AViewInfo) {
  // This calls TvlCustomEditViewData's own GetBorderExtent directly, which skips the half-caption
  // override above.
  TRect r = TvlCustomEditViewData::GetBorderExtent();
  TvlCustomGroupBox* box = GroupBox();
  if (!box) return r;
  const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(box->Alignment());
  if (!IsInplace()) {
    // With a skin, the painter's client border is added side by side. A panel uses the panel
    // border; a framed box uses the group box border without the caption.
    if (TvlCustomLookAndFeelPainterClass skin = FStyle->LookAndFeel()->SkinPainter()) {
      const TRect s = box->IsPanel() ? skin->PanelBorderSize() : skin->GroupBoxBorderSize(false, pos);
      r = TRect{r.Left + s.Left, r.Top + s.Top, r.Right + s.Right, r.Bottom + s.Bottom};
      // When the caption band lives in the non-client area, its thickness is added to the side
      // opposite a top or left caption.
      if (box->HasNonClientArea()) {
        const TRect band = NonClientBandOf(box, skin);
        if (pos == vlgpTop) r.Bottom += band.Top;
        if (pos == vlgpLeft) r.Right += band.Left;
      }
    }
  }
  // For a framed box, the caption side becomes caption height, plus the 3-pixel gap, plus the
  // current top extent. For example, a 15-pixel caption over a top extent of 2 gives 20. The top
  // extent is used whichever side holds the caption.
  if (IsInplace() || box->IsPanel() || box->Alignment() == alCenterCenter) return r;
  const Integer side = CaptionTextHeight() + kCaptionGap + r.Top;
  switch (pos) {
    case vlgpTop: r.Top = side; break;
    case vlgpBottom: r.Bottom = side; break;
    case vlgpLeft: r.Left = side; break;
    case vlgpRight: r.Right = side; break;
    default: break;
  }
  (void)AViewInfo;
  return r;
}

Boolean TvlGroupBoxViewData::HasShadow() {
  TvlCustomGroupBox* box = GroupBox();
  // A box that hides its shadow never reports one. Otherwise the inherited rule decides.
  if (box && !box->IsShadowVisible()) return false;
  return inherited::HasShadow();
}

void TvlGroupBoxViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                                   TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  TvlGroupBoxViewInfo* vi = static_cast<TvlGroupBoxViewInfo*>(AViewInfo);
  vi->IsDesigning = IsDesigning;
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  TvlCustomGroupBox* box = GroupBox();
  // The three caption rectangles are cleared on every pass. An in-place editor, or view data with
  // no box, therefore keeps empty rectangles and paints no caption.
  vi->CaptionRect = TRect{};
  vi->TextRect = TRect{};
  vi->NonClientBand = TRect{};
  if (IsInplace() || !box) return;
  // The font and visible caption are refreshed before measuring, so Text and the measuring font
  // match what DrawCaption later uses.
  box->UpdateCaptionFont();
  box->UpdateVisibleCaption();
  vi->Text = box->VisibleCaption();
  // The control's canvas may be outside painting: the caption is measured on the screen's.
  TvlScreenCanvas* measure = vlGetScreenCanvas();
  // The screen canvas is made dormant on every way out of Calculate, including when measuring
  // throws.
  Finally dormant([&] { measure->Dormant(); });
  // The panel style wins over a skin: a skinned panel is laid out by the panel rule. The skin rule
  // only runs for framed boxes that have a painter.
  if (box->IsPanel())
    CalculatePanelCaption(measure, vi);
  else if (vi->Painter)
    CalculateSkinCaption(measure, vi);
  else
    CalculateStandardCaption(measure, vi);
}

void TvlGroupBoxViewData::CalculatePanelCaption(TvlCanvas* ACanvas, TvlGroupBoxViewInfo* AViewInfo) {
  TvlCustomGroupBox* box = GroupBox();
  const TvlCaptionAlignment a = box->Alignment();
  const Integer indent = box->PanelStyle()->CaptionIndent();
  const Integer border = vlGetBorderStyleWidth(TvlContainerBorderStyle(AViewInfo->BorderStyle));
  // Content is the panel rect less the border width on every side, then less CaptionIndent on each
  // side the alignment touches. Example: alTopRight, border 1, indent 5, on a 100x50 panel gives
  // content 1,6 to 94,49.
  TRect content = vlInflateRectBy(AViewInfo->PanelRect(), -border, -border);
  if (TouchesLeft(a)) content.Left += indent;
  if (TouchesRight(a)) content.Right -= indent;
  if (TouchesTop(a)) content.Top += indent;
  if (TouchesBottom(a)) content.Bottom -= indent;
  TRect text = content;
  // VLTO_CALCRECT only measures the text from the content's top-left corner. Word wrap lets the
  // text break within the content width.
  Cardinal flags = VLTO_CALCRECT | VLTO_LEFT | VLTO_TOP;
  if (box->PanelStyle()->WordWrap()) flags |= VLTO_WORDBREAK;
  // Empty text gets a zero-size rect at the content's corner, so CaptionRect ends up empty.
  if (!AViewInfo->Text.empty())
    vlRenderText(ACanvas, AViewInfo->Text, text, flags, box->CaptionFont(), 0, 0, 0, 0x20000000, 1.0);
  else
    text = TRect{text.Left, text.Top, text.Left, text.Top};
  // The measured size is placed inside content by the alignment. Horizontally it is centred,
  // pushed to the right edge, or left at the left. Vertically it is pushed to the bottom, centred,
  // or left at the top.
  const Integer w = text.Width(), h = text.Height();
  text = TRect{content.Left, content.Top, content.Left + w, content.Top + h};
  if (CentredHorizontally(a))
    text = vlOffsetRect(text, (content.Width() - w) / 2, 0);
  else if (TouchesRight(a))
    text = vlOffsetRect(text, content.Right - text.Right, 0);
  if (TouchesBottom(a))
    text = vlOffsetRect(text, 0, content.Bottom - text.Bottom);
  else if (CentredVertically(a))
    text = vlOffsetRect(text, 0, (content.Height() - h) / 2);
  AViewInfo->TextRect = text;
  // TextRect keeps the whole measured text, which may spill past content. CaptionRect is only the
  // part inside content, which DrawCaption clips to. If the two do not overlap, IntersectRect
  // leaves it empty.
  TRect caption{};
  IntersectRect(&caption, &text, &content);
  AViewInfo->CaptionRect = caption;
}

void TvlGroupBoxViewData::CalculateSkinCaption(TvlCanvas* ACanvas, TvlGroupBoxViewInfo* AViewInfo) {
  TvlCustomGroupBox* box = GroupBox();
  TvlCustomLookAndFeelPainterClass skin = AViewInfo->Painter;
  const TvlCaptionAlignment a = box->Alignment();
  const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(a);
  const Boolean nonClient = box->HasNonClientArea();
  const TRect band = NonClientBandOf(box, skin);
  AViewInfo->NonClientBand = band;
  // BorderRect is reset to the whole control in client coordinates. The non-client band is
  // subtracted from it further down.
  AViewInfo->BorderRect = TRect{0, 0, box->Width(), box->Height()};
  TRect caption = AViewInfo->Bounds;
  // The canvas font is changed for measuring, and the saved state comes back on leaving.
  ACanvas->SaveState();
  Finally restore([&] { ACanvas->RestoreState(); });
  AViewInfo->PrepareCaptionFont(ACanvas);
  TSize size = ACanvas->TextExtent(AViewInfo->Text);
  // The height is at least that of "Qq", so an empty or short caption still gets a full-height
  // band.
  size.cy = std::max(size.cy, ACanvas->TextExtent(u"Qq").cy);
  // The band is cut from Bounds along the caption side, one text height thick, and the painter's
  // band is added. Example: Bounds.Top 0, height 15, band 10. Non-client, the band is moved
  // outward to -10..15. In the client area it grows inward to 0..25.
  switch (pos) {
    case vlgpTop:
      caption.Bottom = caption.Top + size.cy;
      if (nonClient)
        caption.Top -= band.Top;
      else
        caption.Bottom += band.Top;
      break;
    case vlgpBottom: caption.Top = caption.Bottom - size.cy - band.Bottom; break;
    case vlgpLeft:
      caption.Right = caption.Left + size.cy;
      if (nonClient)
        caption.Left -= band.Left;
      else
        caption.Right += band.Left;
      break;
    case vlgpRight: caption.Left = caption.Right - size.cy - band.Right; break;
    // For alCenterCenter, a text-sized rect is centred in Bounds.
    default: caption = vlCenterSizeInRect(caption, size); break;
  }
  // With a non-client band, BorderRect loses the band's thickness on the side opposite a top or
  // left caption, matching GetClientExtent.
  if (nonClient) {
    if (pos == vlgpTop) AViewInfo->BorderRect.Bottom -= band.Top;
    if (pos == vlgpLeft) AViewInfo->BorderRect.Right -= band.Left;
  }
  AViewInfo->CaptionRect = caption;
  // TextRect starts as the band less the painter's caption borders. It is then cut to the text
  // length along the caption's run, which is vertical for left and right captions. Alignments that
  // start at the left, such as alTopLeft, keep the full rect.
  TRect text = vlDeflateRectByBorders(caption, skin->GroupBoxBorderSize(true, pos));
  const Integer length = size.cx;
  switch (a) {
    case alTopRight:
    case alBottomRight: text.Left = text.Right - length; break;
    case alTopCenter:
    // Example: a text rect from 10 to 110 with a 40-pixel caption gives Left = (10 + 110 - 40) / 2
    // = 40. Right stays at 110.
    case alBottomCenter: text.Left = (text.Left + text.Right - length) / 2; break;
    case alLeftTop:
    case alRightTop: text.Bottom = text.Top + length; break;
    case alLeftBottom:
    case alRightBottom: text.Top = text.Bottom - length; break;
    case alLeftCenter:
    case alRightCenter:
      text.Top = (text.Top + text.Bottom - length) / 2;
      text.Bottom = text.Top + length;
      break;
    default: break;
  }
  AViewInfo->TextRect = text;
  // Last, OnMeasureCaptionHeight may resize the band. Of the three layout rules, only this skin
  // rule offers that event.
  AViewInfo->AdjustCaptionRect(skin);
}

void TvlGroupBoxViewData::CalculateStandardCaption(TvlCanvas* ACanvas, TvlGroupBoxViewInfo* AViewInfo) {
  // Without text, CaptionRect and TextRect stay empty, as Calculate left them.
  if (AViewInfo->Text.empty()) return;
  TvlCustomGroupBox* box = GroupBox();
  TSize extent{};
  {
    // The font is prepared inside a nested scope, so the canvas state is restored before the
    // layout below.
    ACanvas->SaveState();
    Finally restore([&] { ACanvas->RestoreState(); });
    AViewInfo->PrepareCaptionFont(ACanvas);
    vlMeasureTextExtent(ACanvas->Font(), AViewInfo->Text, 0, extent);
  }
  const Integer w = extent.cx, h = extent.cy;
  const Integer W = AViewInfo->Bounds.Width(), H = AViewInfo->Bounds.Height();
  // When the shadow shows, its 3 pixels are taken off the width and height used for centring and
  // for placing at the right or bottom.
  const Integer s = HasShadow() ? kShadowSize : 0;
  TRect r{};
  // The table works in Bounds-relative coordinates. A vertical caption swaps width and height,
  // because its text runs along the side. Example: alTopRight with W = 200, a shadow and w = 50
  // gives left = 200 - 3 - 8 - 50 = 139.
  switch (box->Alignment()) {
    case alTopLeft: r = TRect{kCaptionOffset, 0, kCaptionOffset + w, h}; break;
    case alTopCenter: r = vlRectFromBounds((W - s - w) / 2, 0, w, h); break;
    case alTopRight: r = vlRectFromBounds(W - s - kCaptionOffset - w, 0, w, h); break;
    case alBottomLeft: r = TRect{kCaptionOffset, H - h, kCaptionOffset + w, H}; break;
    case alBottomCenter: r = TRect{(W - s - w) / 2, H - h, (W - s - w) / 2 + w, H}; break;
    case alBottomRight: r = TRect{W - s - kCaptionOffset - w, H - h, W - s - kCaptionOffset, H}; break;
    case alCenterCenter: r = vlRectFromBounds((W - s - w) / 2, (H - s - h) / 2, w, h); break;
    case alLeftTop: r = TRect{0, kCaptionOffset, h, kCaptionOffset + 1 + w}; break;
    case alLeftCenter: {
      // b is the bottom of the centred run. With H = 100, no shadow and w = 40, b = 100 - 30 = 70,
      // and the rect spans 29 to 70, one pixel longer than the text.
      const Integer b = (H - s) - (H - s - w) / 2;
      r = TRect{0, b - w - 1, h, b};
      break;
    }
    case alLeftBottom: {
      const Integer b = H - s - kCaptionOffset;
      r = TRect{0, b - w - 1, h, b};
      break;
    }
    case alRightTop: r = TRect{W - h, kCaptionOffset, W, kCaptionOffset + w}; break;
    case alRightCenter: {
      const Integer t = (H - w) / 2;
      r = TRect{W - h, t, W, t + w};
      break;
    }
    case alRightBottom: r = TRect{W - h, H - kCaptionOffset - w, W, H - kCaptionOffset}; break;
  }
  // The rect is moved from Bounds-relative to Bounds' own coordinates. For this rule, CaptionRect
  // and TextRect are the same.
  r = vlOffsetRect(r, AViewInfo->Bounds.Left, AViewInfo->Bounds.Top);
  AViewInfo->CaptionRect = r;
  AViewInfo->TextRect = r;
}

// --- View info ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGroupBoxViewInfo)

TvlCustomGroupBox* TvlGroupBoxViewInfo::GroupBox() const { return dynamic_cast<TvlCustomGroupBox*>(Edit); }

TvlEditButtonViewInfoClass TvlGroupBoxViewInfo::ButtonViewInfoClass() const {
  return ClassOf<TvlGroupBoxButtonViewInfo>();
}

// Besides what the inherited Offset moves, only CaptionRect is shifted here.
void TvlGroupBoxViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  CaptionRect = vlOffsetRect(CaptionRect, DX, DY);
}

TRect TvlGroupBoxViewInfo::PanelRect() {
  TRect r = Bounds;
  // The strip is cut only for the classic shadow; native style and skins keep all of Bounds.
  // Example: Bounds 0,0,100,50 with a shadow gives 0,0,97,47.
  if (Shadow && !NativeStyle && !Painter) {
    r.Right -= kShadowSize;
    r.Bottom -= kShadowSize;
  }
  return r;
}

TRect TvlGroupBoxViewInfo::FrameRect() {
  TvlCustomGroupBox* box = GroupBox();
  // A panel's frame is its panel rect. A framed box uses BorderRect adjusted by BorderWidth on its
  // Edges.
  if (box && box->IsPanel()) return PanelRect();
  TRect r = BorderRect;
  vlExtendRectByEdges(r, BorderWidth, Edges);
  return r;
}

void TvlGroupBoxViewInfo::PrepareCaptionFont(TvlCanvas* ACanvas) {
  TvlCustomGroupBox* box = GroupBox();
  // Without a box, the view info's own Font is used and the caption position is taken as top.
  ACanvas->Font()->Assign(box ? box->CaptionFont() : Font);
  const TvlGroupBoxCaptionPosition pos = box ? vlGetCaptionPosition(box->Alignment()) : vlgpTop;
  // clDefault means no override: the font keeps its colour unless a skin or the themed painter
  // supplies one.
  TColor color = clDefault;
  if (Painter)
    color = Painter->GroupBoxTextColor(Enabled, pos);
  else if (NativeStyle)
    color = ClassOf<TvlWinXPLookAndFeelPainter>()->GroupBoxTextColor(Enabled, pos);
  if (color != clDefault) ACanvas->Font()->SetColor(color);
}

void TvlGroupBoxViewInfo::AdjustCaptionRect(TvlCustomLookAndFeelPainterClass APainter) {
  TvlCustomGroupBox* box = GroupBox();
  // Without a handler this does nothing, and CaptionRect stays as calculated.
  if (!box || !Assigned(box->OnMeasureCaptionHeight())) return;
  const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(box->Alignment());
  const Boolean vertical = pos == vlgpLeft || pos == vlgpRight;
  // The handler gets the band's thickness across the caption side: the width for a vertical
  // caption, the height otherwise. The answer is applied from the outer side, so a top band 0..25
  // answered with 18 becomes 0..18. For a centred caption the answer is not applied.
  Integer value = vertical ? CaptionRect.Width() : CaptionRect.Height();
  box->OnMeasureCaptionHeight()(box, APainter, value);
  switch (pos) {
    case vlgpTop: CaptionRect.Bottom = CaptionRect.Top + value; break;
    case vlgpBottom: CaptionRect.Top = CaptionRect.Bottom - value; break;
    case vlgpLeft: CaptionRect.Right = CaptionRect.Left + value; break;
    case vlgpRight: CaptionRect.Left = CaptionRect.Right - value; break;
    default: break;
  }
}

void TvlGroupBoxViewInfo::DoPaint(TvlCanvas* ACanvas) {
  TvlCustomGroupBox* box = GroupBox();
  // In place or without a box, only a background is drawn: the inherited painting without a box,
  // otherwise a plain fill or the custom edit background.
  if (IsInplace || !box) {
    if (!box)
      inherited::DoPaint(ACanvas);
    else if (!DrawsCustomBackground())
      ACanvas->FillRect(Bounds, BackgroundColor());
    else
      DrawEditBackground(ACanvas, Bounds, TRect{}, false);
    return;
  }
  // Background comes first, then the caption. The caption is then clipped out, so the frame drawn
  // last cannot cross the text. Panels skip the clip.
  DrawBackground(ACanvas);
  DrawCaption(ACanvas);
  if (!box->IsPanel() && !vlIsRectEmpty(CaptionRect)) ACanvas->ExcludeClipRect(CaptionRect);
  DrawFrame(ACanvas);
  if (IsDBEditPaintCopyDrawing) DrawButtons(ACanvas);
}

void TvlGroupBoxViewInfo::DrawBackground(TvlCanvas* ACanvas) {
  TvlCustomGroupBox* box = GroupBox();
  const Boolean panel = box->IsPanel();
  TvlCustomLookAndFeelPainterClass lfPainter = box->Style()->LookAndFeel()->Painter();
  const Boolean office11Panel = panel && lfPainter == ClassOf<TvlOffice11LookAndFeelPainter>();
  const TRect local{0, 0, box->Width(), box->Height()};
  // There are three paths: themed or lfOffice11 painting, skin painting, and a classic fill with
  // an optional shadow.
  if (NativeStyle || office11Panel) {
    if (panel) {
      TRect r = PanelRect();
      TvlCustomLookAndFeelPainterClass painter = NativeStyle ? ClassOf<TvlWinXPLookAndFeelPainter>() : lfPainter;
      const Boolean hasBorder = BorderStyle != ebsNone;
      // With a border, the inner area is the panel rect less the painter's border size on every
      // side. The background is painted only there, or clipped to it.
      TRect inner = hasBorder ? vlInflateRectBy(r, -painter->BorderSize(), -painter->BorderSize()) : r;
      // A transparent panel lets the painter draw with clDefault colours over the whole rect,
      // clipped to the inner area.
      if (box->Transparent()) {
        ACanvas->SaveClipRegion();
        Finally restore([&] { ACanvas->RestoreClipRegion(); });
        ACanvas->IntersectClipRect(inner);
        painter->DrawPanelBackground(ACanvas, box, r, clDefault, clDefault);
      } else if (NativeStyle) {
        if (box->AlwaysTransparent())
          vlDrawParentBackground(box, ACanvas, inner);
        else
          painter->DrawPanelBackground(ACanvas, box, inner, BackgroundColor(), BackgroundColor());
      } else {
        // lfOffice11 panel: a gradient between the two blends, a flat 50 mix of them, or the
        // style's background colour.
        const TColor c1 = Office11PanelColor(kPanelColor1Percent), c2 = Office11PanelColor(kPanelColor2Percent);
        switch (box->PanelStyle()->OfficeBackgroundKind()) {
          case pobkGradient: painter->DrawPanelBackground(ACanvas, box, inner, c1, c2); break;
          case pobkOffice11Color: {
            const TColor c = nbBlendColors(c1, c2, 50);
            painter->DrawPanelBackground(ACanvas, box, inner, c, c);
            break;
          }
          default: painter->DrawPanelBackground(ACanvas, box, inner, BackgroundColor(), BackgroundColor()); break;
        }
      }
      return;
    }
    // Themed framed box: a transparent box paints the parent's look. An always-transparent box
    // shows the parent only when the theme's group box part is partly transparent in the current
    // state. Otherwise the background colour fills Bounds.
    ACanvas->SaveClipRegion();
    Finally restore([&] { ACanvas->RestoreClipRegion(); });
    if (box->Transparent()) {
      vlDrawTransparentBackground(box, ACanvas, Bounds, true);
      return;
    }
    const Integer state = Enabled ? GBS_NORMAL : GBS_DISABLED;
    if (box->AlwaysTransparent() &&
        IsThemeBackgroundPartiallyTransparent(nbGetThemeHandle(totButton), BP_GROUPBOX, state)) {
      vlDrawParentBackground(box, ACanvas, Bounds);
    } else
      ACanvas->FillRect(Bounds, BackgroundColor());
    return;
  }
  ACanvas->SaveClipRegion();
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  if (Painter) {
    // The skinned area is the panel rect, the border rect when there is a border, or all of
    // Bounds. A custom-draw handler that reports done skips the painter.
    const TRect r = panel ? PanelRect() : (BorderStyle != ebsNone ? BorderRect : Bounds);
    if (box->DoCustomDrawContentBackground(ACanvas, r, Painter)) return;
    if (panel) {
      Painter->DrawPanelContent(ACanvas, r, BorderStyle != ebsNone);
    } else if (BorderStyle != ebsNone) {
      // With an empty caption the painter is asked as for a centred caption.
      const TvlGroupBoxCaptionPosition pos =
          Text.empty() ? vlgpCenter : vlGetCaptionPosition(box->Alignment());
      // If the painter's group box is transparent with or without a caption, the parent background
      // is drawn over the whole control first.
      if (Painter->IsGroupBoxTransparent(false, pos) || Painter->IsGroupBoxTransparent(true, pos))
        vlDrawTransparentBackground(box, ACanvas, local, true);
      Painter->DrawGroupBoxContent(ACanvas, r, pos, Edges);
    } else
      Painter->DrawGroupBoxBackground(ACanvas, Bounds, r);
    return;
  }
  // Classic path: the shadow is drawn around the frame rect first, and a transparent view info
  // draws nothing more.
  if (box->IsShadowVisible()) vlDrawShadow(ACanvas, FrameRect());
  if (Transparent) return;
  if (box->Transparent())
    vlDrawTransparentBackground(box, ACanvas, local, true);
  else
    vlFillRectByColor(ACanvas, local, BackgroundColor());
}

void TvlGroupBoxViewInfo::DrawCaption(TvlCanvas* ACanvas) {
  TvlCustomGroupBox* box = GroupBox();
  if (!box) return;
  ACanvas->SaveClipRegion();
  Finally restoreClip([&] { ACanvas->RestoreClipRegion(); });
  // The clip to CaptionRect is set before the empty-text check. An empty caption draws nothing,
  // and the clip region is restored on return.
  ACanvas->IntersectClipRect(CaptionRect);
  if (Text.empty()) return;
  // A handler that reports done replaces all caption drawing, including the skin's caption box.
  if (box->DoCustomDrawCaption(ACanvas, CaptionRect, Painter)) return;
  ACanvas->SaveState();
  Finally restoreState([&] { ACanvas->RestoreState(); });
  PrepareCaptionFont(ACanvas);
  const Boolean panel = box->IsPanel();
  const TvlCaptionAlignment a = box->Alignment();
  // A skinned framed box gets the painter's caption box first. Without a border, that box is grown
  // by the opposite side's border size.
  if (Painter && !panel) {
    const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(a);
    TRect r = CaptionRect;
    if (BorderStyle == ebsNone) {
      const TRect s = Painter->GroupBoxBorderSize(false, OppositePosition(pos));
      r = vlInflateRectSides(r, s.Left, s.Top, s.Right, s.Bottom);
    }
    Painter->DrawGroupBoxCaption(ACanvas, r, pos);
  }
  // The text is drawn through GDI in transparent mode, in the prepared font's colour.
  ACanvas->Brush()->SetStyle(bsClear);
  const HDC dc = ACanvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(ACanvas->Font()->Color()));
  if (box->IsVerticalCaption()) {
    const Boolean left = vlGetCaptionPosition(a) == vlgpLeft;
    // Vertical text starts at the bottom-left of TextRect for a left caption and at the top-right
    // for a right one, clipped to TextRect.
    const TPoint p = left ? TPoint{TextRect.Left, TextRect.Bottom - 1} : TPoint{TextRect.Right, TextRect.Top + 1};
    vlWinExtTextOut(dc, Text, p, Integer(Text.size()), ETO_CLIPPED, &TextRect);
    return;
  }
  // A framed box draws one line from TextRect's top-left. A panel gets word wrap and alignment
  // flags, so the text lands where CalculatePanelCaption placed it.
  Cardinal flags = DT_SINGLELINE;
  if (panel) {
    flags = box->PanelStyle()->WordWrap() ? DT_WORDBREAK : DT_SINGLELINE;
    if (CentredHorizontally(a)) flags |= DT_CENTER;
    if (TouchesRight(a)) flags |= DT_RIGHT;
    if (CentredVertically(a)) flags |= DT_VCENTER;
    if (TouchesBottom(a)) flags |= DT_BOTTOM;
  }
  TRect r = TextRect;
  vlWinDrawText(dc, Text, r, Integer(Text.size()), flags);
}

void TvlGroupBoxViewInfo::DrawFrame(TvlCanvas* ACanvas) {
  TvlCustomGroupBox* box = GroupBox();
  const Boolean panel = box->IsPanel();
  const TRect frame = FrameRect();
  if (NativeStyle) {
    // Themed painting draws no frame when there is no border. A panel gets a themed border around
    // its panel rect.
    if (BorderStyle == ebsNone) return;
    if (panel) {
      ClassOf<TvlWinXPLookAndFeelPainter>()->DrawBorder(ACanvas, PanelRect());
      return;
    }
    TRect r{0, 0, box->Width(), box->Height()};
    if (box->Alignment() != alCenterCenter) {
      ACanvas->SaveState();
      PrepareCaptionFont(ACanvas);
      // The themed frame is set in by half the "Qq" height on the caption side, so it runs through
      // the caption's middle; a 16-pixel height moves a top edge to 8. It is drawn on all borders,
      // with the caption already clipped out by DoPaint.
      const Integer half = ACanvas->TextExtent(u"Qq").cy / 2;
      ACanvas->RestoreState();
      switch (vlGetCaptionPosition(box->Alignment())) {
        case vlgpTop: r.Top = half; break;
        case vlgpBottom: r.Bottom -= half; break;
        case vlgpLeft: r.Left = half; break;
        case vlgpRight: r.Right -= half; break;
        default: break;
      }
    }
    ClassOf<TvlWinXPLookAndFeelPainter>()->DrawGroupBoxFrame(ACanvas, r, Enabled, vlgpCenter, vlBordersAll);
    return;
  }
  // With a skin painter, no frame is drawn here.
  if (Painter) return;
  // Classic styles: single and thick borders are 1- or 2-pixel lines in BorderColor. Flat and 3D
  // use the matching painters. 3D without Ctl3D draws a window-frame line with a
  // background-coloured line inside it.
  switch (BorderStyle) {
    case ebsSingle:
    case ebsThick: ACanvas->FrameRect(frame, BorderColor, BorderStyle == ebsThick ? 2 : 1, Edges, true); break;
    case ebsFlat:
      ClassOf<TvlFlatLookAndFeelPainter>()->DrawGroupBoxFrame(ACanvas, frame, Enabled, vlgpCenter, Edges);
      break;
    case ebs3D:
      if (box->Ctl3D())
        ClassOf<TvlStandardLookAndFeelPainter>()->DrawGroupBoxFrame(ACanvas, frame, Enabled, vlgpCenter, Edges);
      else {
        ACanvas->FrameRect(frame, clWindowFrame, 1, Edges, true);
        ACanvas->FrameRect(vlInflateRectBy(frame, -1, -1), BackgroundColor(), 1, Edges, true);
      }
      break;
    default: break;
  }
}

// --- Button view info of the button groups ----------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGroupBoxButtonViewInfo)

TRect TvlGroupBoxButtonViewInfo::GetGlyphRect(const TSize& AGlyphSize, TAlignment AAlignment, Boolean) {
  // Example: Bounds 10,0 to 110,20 with a 13x13 glyph gives top = (20 - 13) / 2 = 3.
  // taRightJustify puts left at 10; any other alignment puts it at 97.
  const Integer top = Bounds.Top + (Bounds.Height() - AGlyphSize.cy) / 2;
  const Integer left = AAlignment == taRightJustify ? Bounds.Left : Bounds.Right - AGlyphSize.cx;
  return vlRectFromBounds(left, top, AGlyphSize.cx, AGlyphSize.cy);
}
