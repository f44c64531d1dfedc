// The spin editor's buttons: their layout in the three arrangements and
// their painting in every look.
#include <algorithm>

#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/masks/vlSpinEdit.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Selected is the hot state here (ButtonStateOf maps it to vlbsHot), so this is true for hot and
// pressed buttons.
Boolean IsHotOrPressed(TvlEditButtonState AState) { return AState == ebsPressed || AState == ebsSelected; }

// Maps the editor button state to the painter's state; any state not listed, normal included,
// becomes vlbsNormal.
TvlButtonState ButtonStateOf(TvlEditButtonState AState) {
  switch (AState) {
    case ebsDisabled: return vlbsDisabled;
    case ebsPressed: return vlbsPressed;
    case ebsSelected: return vlbsHot;
    default: return vlbsNormal;
  }
}

// Gives the theme state number that Calculate stores in NativeState and that
// DrawThemedButtonBackground passes to the theme engine; any state not listed gets 1.
Integer ThemeStateOf(TvlEditButtonState AState) {
  switch (AState) {
    case ebsDisabled: return 4;
    case ebsPressed: return 3;
    case ebsSelected: return 2;
    default: return 1;
  }
}

// Backward buttons take the down or left arrow and theme part. Fast buttons are FW wide and,
// without a painter, always take side arrows, even in the vertical arrangement.
Boolean IsBackward(TvlSpinEditButton AButton) { return AButton == sebBackward || AButton == sebFastBackward; }
Boolean IsFast(TvlSpinEditButton AButton) { return AButton == sebFastBackward || AButton == sebFastForward; }

// The platform's MulDiv(A, 3, 2) for a positive width: halves away from zero.
Integer ThreeHalves(Integer A) { return (A * 3 + 1) / 2; }

// Gives an empty rect when A and B do not overlap; rects that only touch give a zero-width or
// zero-height result.
TRect Intersect(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  if (r.Right < r.Left || r.Bottom < r.Top) return TRect{};
  return r;
}

// Which sides of a hot-flat button are drawn in its brush colour (the
// others in the shadow colour), by arrangement, button count and button.
Integer HotFlatBrushSides(TvlSpinEditButtonsPosition APosition, Boolean AFast, TvlSpinEditButton AButton) {
  // Each table has four entries, indexed by SpinButtonOf's clamped value. With two buttons in the
  // left-right arrangement, every side takes the shadow colour.
  const Integer L = vlEditFrameLeft, T = vlEditFrameTop, R = vlEditFrameRight;
  switch (APosition) {
    case sbpHorzLeftRight: {
      static const Integer sides[] = {0, 0, R, L};
      return AFast ? sides[AButton] : 0;
    }
    case sbpHorzRight: {
      static const Integer two[] = {0, L, 0, 0}, four[] = {L, L, 0, L};
      return (AFast ? four : two)[AButton];
    }
    default: {
      static const Integer two[] = {T, 0, 0, 0}, four[] = {L | T, L, 0, L};
      return (AFast ? four : two)[AButton];
    }
  }
}

// The sides on which a hot or pressed ultra-flat button of a bordered
// editor draws a line; the second value marks the sides left out when they
// lie on the border's left edge.
struct TLineSides {
  Integer Sides;
  Integer LeftUnlessOnBorder;
};

// For example, entry 0 with four buttons on the right gives {L | R, L}: lines on the left and
// right, with the left line dropped when that button starts at the border's left edge.
TLineSides UltraFlatLineSides(TvlSpinEditButtonsPosition APosition, Boolean AFast, TvlSpinEditButton AButton) {
  const Integer L = vlEditFrameLeft, T = vlEditFrameTop, R = vlEditFrameRight, B = vlEditFrameBottom;
  switch (APosition) {
    case sbpHorzLeftRight: {
      static const TLineSides two[] = {{R, 0}, {L, 0}, {0, 0}, {0, 0}};
      static const TLineSides four[] = {{L | R, L}, {L | R, L}, {R, 0}, {L, 0}};
      return (AFast ? four : two)[AButton];
    }
    case sbpHorzRight: {
      static const TLineSides two[] = {{L | R, L}, {L, 0}, {0, 0}, {0, 0}};
      static const TLineSides four[] = {{L | R, L}, {L | R, L}, {L | R, L}, {L, 0}};
      return (AFast ? four : two)[AButton];
    }
    default: {
      static const TLineSides two[] = {{L | T, L}, {L | B, L}, {0, 0}, {0, 0}};
      static const TLineSides four[] = {{L | T | R, 0}, {L | R | B, 0}, {L | R, L}, {L, 0}};
      return (AFast ? four : two)[AButton];
    }
  }
}

}  // namespace

// --- View info ---------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlSpinEditViewInfo)

void TvlSpinEditViewInfo::Assign(TObject* Source) {
  // The spin-only fields are copied only from another spin view info; any other Source changes
  // just the inherited fields.
  inherited::Assign(Source);
  if (auto* src = dynamic_cast<TvlSpinEditViewInfo*>(Source)) {
    ArrowSize = src->ArrowSize;
    ButtonsPosition = src->ButtonsPosition;
    DelimiterLine[0] = src->DelimiterLine[0];
    DelimiterLine[1] = src->DelimiterLine[1];
  }
}

TvlSpinEditButton TvlSpinEditViewInfo::SpinButtonOf(Integer AVisibleIndex) const {
  // Index is clamped so that HotFlatBrushSides and UltraFlatLineSides never read past their
  // four-entry tables.
  const Integer index = ButtonsInfo[size_t(AVisibleIndex)]->Index;
  return TvlSpinEditButton(std::clamp(index, 0, Integer(sebFastForward)));
}

void TvlSpinEditViewInfo::DoPaint(TvlCanvas* ACanvas) {
  inherited::DoPaint(ACanvas);
  // In the themed look a line in the background colour fills the gap between the buttons.
  if (ButtonCount() == 0 || ButtonsInfo[0]->Data.NativePart == 0 || ButtonsPosition == sbpHorzLeftRight ||
      Assigned(OnDrawButton))
    return;
  // Both DelimiterLine points are inclusive, hence the +1. For example, (10, 20) to (29, 20)
  // becomes {10, 20, 30, 21}, one pixel high.
  const TRect line{DelimiterLine[0].X, DelimiterLine[0].Y, DelimiterLine[1].X + 1, DelimiterLine[1].Y + 1};
  if (line.Right > line.Left && line.Bottom > line.Top) vlFillRectByColor(ACanvas, line, BackgroundColor());
}

// The whole border is one hint part: -1 inside BorderRect and -2 elsewhere, and GetHintPartBounds
// maps -1 back to BorderRect.
Integer TvlSpinEditViewInfo::GetHintPartAt(const TPoint& P) { return vlPointInRect(BorderRect, P) ? -1 : -2; }

TRect TvlSpinEditViewInfo::GetHintPartBounds(Integer AIndex) { return AIndex == -1 ? BorderRect : TRect{}; }

void TvlSpinEditViewInfo::DrawHotFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex,
                                                  TColor& ABrushColor, TColor& APenColor) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  const TvlEditButtonState state = b->Data.State;
  const Boolean transparent = b->Data.Transparent;
  // The brush is the text colour when pressed, the shadow when hot and the face otherwise; a
  // transparent button takes its own background colour instead.
  switch (state) {
    case ebsPressed: ABrushColor = clBtnText; break;
    case ebsSelected: ABrushColor = clBtnShadow; break;
    default: ABrushColor = clBtnFace; break;
  }
  if (transparent) ABrushColor = b->Data.BackgroundColor;
  // The pen is the text colour at rest and the highlight when hot or pressed, except for a hot
  // transparent button, which takes the shadow.
  if (!IsHotOrPressed(state))
    APenColor = clBtnText;
  else
    APenColor = transparent && state == ebsSelected ? TColor(clBtnShadow) : TColor(clBtnHighlight);
  // Each side is drawn on its own, in the brush colour where HotFlatBrushSides sets its bit and in
  // the shadow elsewhere. Each side starts from a fresh copy of Bounds, so whatever the frame call
  // does to r does not reach the next side.
  const Integer brushSides = HotFlatBrushSides(ButtonsPosition, ButtonCount() == 4, SpinButtonOf(AIndex));
  for (Integer side : {vlEditFrameLeft, vlEditFrameTop, vlEditFrameRight, vlEditFrameBottom}) {
    TRect r = b->Bounds;
    vlDrawEditButtonFrame(ACanvas, r, side, (brushSides & side) ? ABrushColor : TColor(clBtnShadow));
  }
  // The content lies inside the one-pixel frame on all four sides.
  ARect = vlInflateRectBy(b->Bounds, -1, -1);
}

void TvlSpinEditViewInfo::DrawUltraFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex,
                                                    TColor& ABrushColor) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  const TvlEditButtonState state = b->Data.State;
  const Boolean office = b->Data.Style == btsOffice11;
  // The order of precedence is transparent, then disabled, then normal (the Office 11 painter's
  // normal button colour in that style), then the flat hot or pressed colour.
  if (b->Data.Transparent)
    ABrushColor = b->Data.BackgroundColor;
  else if (state == ebsDisabled)
    ABrushColor = clBtnFace;
  else if (state == ebsNormal)
    ABrushColor = office ? ClassOf<TvlOffice11LookAndFeelPainter>()->ButtonColor(vlbsNormal) : TColor(clBtnFace);
  else
    ABrushColor = vlGetFlatButtonColor(state == ebsPressed, office);
  const TColor border = vlGetFlatEditBorderColor(office);
  // An inplace editor counts as borderless unless the paint options report an external border; a
  // standalone editor counts as borderless when its BorderStyle is ebsNone.
  const Boolean ownBorderless = IsInplace ? !PaintOptions.Contains(epoHasExternalBorder) : BorderStyle == ebsNone;
  const TRect background = vlInflateRectBy(b->Bounds, -1, -1);
  // A button at rest, or a hot or pressed one without a border of its own, gets a full frame. The
  // frame is in the border colour when hot or pressed, in the background colour when at rest and
  // opaque, and is left out when transparent. The content is then the rect inside one pixel.
  if (!IsHotOrPressed(state) || ownBorderless) {
    TRect r = b->Bounds;
    if (IsHotOrPressed(state))
      vlDrawEditButtonFrame(ACanvas, r, vlEditFrameLeft | vlEditFrameTop | vlEditFrameRight | vlEditFrameBottom,
                            border);
    else if (!b->Data.Transparent)
      vlDrawEditButtonFrame(ACanvas, r, vlEditFrameLeft | vlEditFrameTop | vlEditFrameRight | vlEditFrameBottom,
                            b->Data.BackgroundColor);
    ARect = background;
    FUltraFlatContent = background;
    return;
  }
  // Lines only on the sides that do not lie on the editor's border.
  const TLineSides lines = UltraFlatLineSides(ButtonsPosition, ButtonCount() == 4, SpinButtonOf(AIndex));
  Integer sides = lines.Sides;
  // The left line is dropped only where the table marks it and the button starts at or before the
  // border's left edge.
  if ((lines.LeftUnlessOnBorder & vlEditFrameLeft) && b->Bounds.Left <= BorderRect.Left) sides &= ~vlEditFrameLeft;
  TRect content = b->Bounds;
  // The content shrinks by one pixel only on the sides that got a line, so ARect and
  // FUltraFlatContent can differ here.
  for (Integer side : {vlEditFrameLeft, vlEditFrameTop, vlEditFrameRight, vlEditFrameBottom})
    if (sides & side) {
      TRect r = b->Bounds;
      vlDrawEditButtonFrame(ACanvas, r, side, border);
      if (side == vlEditFrameLeft) ++content.Left;
      if (side == vlEditFrameTop) ++content.Top;
      if (side == vlEditFrameRight) --content.Right;
      if (side == vlEditFrameBottom) --content.Bottom;
    }
  ARect = background;
  FUltraFlatContent = content;
}

void TvlSpinEditViewInfo::DrawButtonBorder(TvlCanvas* ACanvas, Integer AIndex, TRect& ABackgroundRect,
                                           TRect& AContentRect, TColor& ABrushColor, TColor& APenColor) {
  // A sentinel: only DrawUltraFlatButtonBorder writes FUltraFlatContent, so any other value
  // afterwards means it ran during the inherited call, and its content rect replaces the one the
  // inherited call gave.
  FUltraFlatContent = TRect{-1, -1, -1, -1};
  inherited::DrawButtonBorder(ACanvas, AIndex, ABackgroundRect, AContentRect, ABrushColor, APenColor);
  if (FUltraFlatContent.Left != -1 || FUltraFlatContent.Right != -1) AContentRect = FUltraFlatContent;
}

void TvlSpinEditViewInfo::DrawThemedButtonBorder(TvlCanvas* ACanvas, Integer AIndex, TRect& ABackgroundRect,
                                                 TRect& AContentRect) {
  // The theme part holds the arrow: nothing is drawn over it unless custom drawn.
  if (Assigned(OnDrawButton) || Assigned(OnDrawButtonBackground) || Assigned(OnDrawButtonBorder))
    AContentRect = ABackgroundRect;
  else
    AContentRect = TRect{};
}

void TvlSpinEditViewInfo::DrawThemedButtonBackground(TvlCanvas* ACanvas, Integer AIndex, const TRect& ARect) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  // The background colour is filled first so that the see-through parts of the theme part show it.
  if (b->Data.BackgroundPartiallyTransparent) ACanvas->FillRect(ARect, b->Data.BackgroundColor);
  ::DrawThemeBackground(nbGetThemeHandle(totSpin), ACanvas->Handle(), b->Data.NativePart, b->Data.NativeState, ARect);
}

void TvlSpinEditViewInfo::DrawButtonContent(TvlCanvas* ACanvas, Integer AIndex, Boolean AOffset, TColor ABrushColor,
                                            TColor APenColor, const TRect& AContentRect) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  const TvlSpinEditButton button = SpinButtonOf(AIndex);
  const Boolean backward = IsBackward(button), vertical = ButtonsPosition == sbpVert;
  // A painter draws the whole button. Its kind depends only on the arrangement and the direction,
  // so vertical fast buttons get up and down kinds here, while the fallback below draws them with
  // side arrows.
  if (Painter) {
    const TvlEditBtnKind kind = vertical ? (backward ? vlbkSpinDownBtn : vlbkSpinUpBtn)
                                         : (backward ? vlbkSpinLeftBtn : vlbkSpinRightBtn);
    Painter->DrawEditorButton(ACanvas, AContentRect, kind, ButtonStateOf(b->Data.State));
    return;
  }
  TvlArrowDirection direction = backward ? adLeft : adRight;
  // Only the non-fast buttons of the vertical arrangement point up or down.
  if (vertical && !IsFast(button)) direction = backward ? adDown : adUp;
  ACanvas->SaveClipRegion();
  // The clip keeps the arrow inside the content rect; the saved region is restored at the end.
  ACanvas->IntersectClipRect(AContentRect);
  // A disabled arrow is embossed: a highlight copy offset by (1, 1), with the shadow arrow drawn
  // over it.
  if (b->Data.State == ebsDisabled) {
    vlDrawButtonArrow(ACanvas, ArrowSize, vlOffsetRect(AContentRect, 1, 1), clBtnHighlight, AOffset, IsFast(button),
                      direction);
    vlDrawButtonArrow(ACanvas, ArrowSize, AContentRect, clBtnShadow, AOffset, IsFast(button), direction);
  } else
    vlDrawButtonArrow(ACanvas, ArrowSize, AContentRect, APenColor, AOffset, IsFast(button), direction);
  ACanvas->RestoreClipRegion();
}

// --- View data -----------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlSpinEditViewData)

TvlSpinEditButtonsPosition TvlSpinEditViewData::Position() const {
  auto* p = dynamic_cast<TvlCustomSpinEditProperties*>(Properties());
  // Properties that are not spin-edit properties count as the vertical arrangement.
  return p ? p->SpinButtons()->Position() : sbpVert;
}

Boolean TvlSpinEditViewData::ButtonMayBePressed(TvlCustomEditViewInfo*, Integer) {
  // A button may be pressed only while none is pressed; without an edit control every button may
  // be.
  return !Edit() || PressedState == epsNone;
}

Boolean TvlSpinEditViewData::ButtonIsPressed(TvlCustomEditViewInfo* AViewInfo, Integer AIndex) {
  // PressedState holds the pressed button's Index plus one, so the button with Index 2 is pressed
  // when PressedState is 3.
  return Edit() && PressedState != epsNone && AViewInfo->ButtonsInfo[size_t(AIndex)]->Index + 1 == PressedState;
}

void TvlSpinEditViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                                    TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  const Boolean themed = AViewInfo->NativeStyle && nbIsThemeAvailable(totSpin);
  const HTHEME theme = themed ? nbGetThemeHandle(totSpin) : nullptr;
  for (TvlEditButtonViewInfo* b : AViewInfo->ButtonsInfo) {
    TvlEditButtonViewInfoData& d = b->Data;
    // NativePart, which CalculateButtonBounds sets, is 0 for unthemed buttons; those get state 0
    // and no partial transparency.
    if (themed && d.NativePart != 0) {
      d.NativeState = ThemeStateOf(d.State);
      d.BackgroundPartiallyTransparent = ::IsThemeBackgroundPartiallyTransparent(theme, d.NativePart, d.NativeState);
    } else {
      d.NativeState = 0;
      d.BackgroundPartiallyTransparent = false;
    }
  }
}

void TvlSpinEditViewData::CalculateButtonViewInfo(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo,
                                                  TRect& AButtonsRect, Integer AIndex) {
  inherited::CalculateButtonViewInfo(ACanvas, AViewInfo, AButtonsRect, AIndex);
  TvlEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)];
  // CalculateButtonBounds also sets this flag for the backward buttons.
  if (Position() == sbpHorzLeftRight && (info->Index == sebBackward || info->Index == sebFastBackward))
    info->Data.LeftAlignment = true;
}

// All buttons are placed together when the last visible one is calculated
// (the first call: the framework goes from the last button to the first).
void TvlSpinEditViewData::CalculateButtonBounds(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo, Integer AIndex,
                                                TRect& AButtonsRect) {
  auto* vi = static_cast<TvlSpinEditViewInfo*>(AViewInfo);
  const TvlSpinEditButtonsPosition position = Position();
  vi->ButtonsPosition = position;
  const Integer count = AViewInfo->ButtonCount();
  // Only two or four buttons get the spin layout; any other count is left to the inherited layout.
  if (count != 2 && count != 4) {
    inherited::CalculateButtonBounds(ACanvas, AViewInfo, AIndex, AButtonsRect);
    return;
  }
  if (AIndex != count - 1) return;
  auto info = [&](TvlSpinEditButton AButton) { return AViewInfo->ButtonsInfo[size_t(AButton)]; };
  // Every bound is cleared first, so an empty buttons rect leaves all buttons empty.
  for (TvlEditButtonViewInfo* b : AViewInfo->ButtonsInfo) b->Bounds = b->VisibleBounds = TRect{};
  TRect& R = AButtonsRect;
  if (vlIsRectEmpty(R)) return;
  const Boolean fast = count == 4;

  // Widths.
  const Integer D = vlCalculateEditButtonWidth(ACanvas, AViewInfo->ButtonsInfo[size_t(count - 1)]);
  // D is the width of the last visible button, and A is the arrow size for a box D + 2 wide and
  // half the rect's height plus 2 high.
  const Integer A = vlCalculateArrowSize(TSize{D + 2, R.Height() / 2 + 2}, adUp).cy;
  vi->ArrowSize = A;
  const Boolean themed = AViewInfo->NativeStyle && nbIsThemeAvailable(totSpin);
  Integer W = 0, FW = 0;
  if (themed) {
    ACanvas->SetFont(FStyle->GetVisibleFont());
    const TRect client = GetBorderExtent(), buttons = GetButtonsExtent(ACanvas);
    // The height is one text line in the visible font, plus the content correction and the client
    // border, less the buttons' extent and one pixel. For example, h = 17 gives W = 9 and FW =
    // ThreeHalves(9) = 14.
    const Integer h = GetEditContentSizeCorrection().cy + ACanvas->TextHeight(u"Zg") + client.Top + client.Bottom -
                      buttons.Top - buttons.Bottom - 1;
    W = (h + 1) / 2;
    FW = ThreeHalves(W);
  } else if (AViewInfo->Painter) {
    const Integer skinHeight = AViewInfo->Painter->EditButtonSize().cy;
    // For example, a skin height of 21 and A = 4 give W = 14 and FW = 21 + 1 = 22.
    W = skinHeight / 2 + A;
    FW = W * 3 / 2 + (skinHeight % 2);
  } else {
    // For example, A = 4 gives W = 13 and FW = 20.
    W = 4 * A - 3;
    FW = ThreeHalves(W);
  }
  W = std::max(W, 1);
  FW = std::max(FW, 1);
  const Boolean customDrawn = Assigned(AViewInfo->OnDrawButton);
  // DS is a one-pixel gap between the forward and backward buttons, which DoPaint fills with the
  // background colour through DelimiterLine.
  const Integer DS = themed && !customDrawn ? 1 : 0;
  const Integer BC = 0;  // the theme engine needs no bottom correction

  if (fast) {
    // The fast forward button takes the far right; each placement takes its width off
    // AButtonsRect, which the caller gets back narrowed.
    info(sebFastForward)->Bounds = TRect{R.Right - FW, R.Top, R.Right, R.Bottom - BC};
    R.Right -= FW;
  }
  if (position == sbpVert) {
    // For example, Top 2, height 17 and DS 1 give middle 10, so forward spans 2 to 10, the gap row
    // is 10, and backward spans 11 to 19.
    const Integer middle = R.Top + (R.Height() - DS) / 2;
    info(sebForward)->Bounds = TRect{R.Right - D, R.Top, R.Right, middle};
    info(sebBackward)->Bounds = TRect{R.Right - D, middle + DS, R.Right, R.Bottom};
    R.Right -= D;
    if (fast) {
      info(sebFastBackward)->Bounds = TRect{R.Right - FW, R.Top, R.Right, R.Bottom};
      R.Right -= FW;
    }
  } else {
    // Forward sits at the right, with the DS gap to its left.
    info(sebForward)->Bounds = TRect{R.Right - W, R.Top, R.Right, R.Bottom - BC};
    R.Right -= W + DS;
    if (position == sbpHorzRight) {
      info(sebBackward)->Bounds = TRect{R.Right - W, R.Top, R.Right, R.Bottom};
      R.Right -= W;
      if (fast) {
        info(sebFastBackward)->Bounds = TRect{R.Right - FW, R.Top, R.Right, R.Bottom};
        R.Right -= FW;
      }
    } else {
      // In the left-right arrangement the backward pair is laid out from the left edge, the fast
      // button outermost.
      if (fast) {
        info(sebFastBackward)->Bounds = TRect{R.Left, R.Top, R.Left + FW, R.Bottom};
        R.Left += FW;
      }
      info(sebBackward)->Bounds = TRect{R.Left, R.Top, R.Left + W, R.Bottom};
      R.Left += W;
    }
  }
  // Theme parts: up and down in the vertical arrangement, left and right otherwise.
  for (Integer i = 0; i < count; ++i) {
    TvlEditButtonViewInfo* b = AViewInfo->ButtonsInfo[size_t(i)];
    const auto button = TvlSpinEditButton(i);
    // VisibleBounds is clipped to BorderRect, which also makes it empty for a button lying wholly
    // outside.
    b->VisibleBounds = Intersect(b->Bounds, AViewInfo->BorderRect);
    Integer part = 0;
    // Without a theme the part stays 0, which DoPaint, Calculate and CheckButtonsOnly read as
    // unthemed.
    if (themed) {
      if (position == sbpVert && !IsFast(button))
        part = IsBackward(button) ? SPNP_DOWN : SPNP_UP;
      else
        part = IsBackward(button) ? SPNP_DOWNHORZ : SPNP_UPHORZ;
    }
    b->Data.NativePart = part;
    if (position == sbpHorzLeftRight && IsBackward(button)) b->Data.LeftAlignment = true;
  }
}

void TvlSpinEditViewData::CheckButtonsOnly(TvlCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth,
                                           Integer AButtonsWidth) {
  inherited::CheckButtonsOnly(AViewInfo, APrevButtonsWidth, AButtonsWidth);
  auto* vi = static_cast<TvlSpinEditViewInfo*>(AViewInfo);
  // Both points are reset, so the arrangements and looks that get no delimiter keep zero points.
  vi->DelimiterLine[0] = vi->DelimiterLine[1] = TPoint{};
  const Integer count = AViewInfo->ButtonCount();
  if (count != 2 && count != 4) return;
  TvlEditButtonViewInfo* backward = AViewInfo->ButtonsInfo[sebBackward];
  TvlEditButtonViewInfo* forward = AViewInfo->ButtonsInfo[sebForward];
  const TvlSpinEditButtonsPosition position = Position();
  // In the vertical arrangement the backward button is given the forward button's columns again
  // after the inherited check.
  if (position == sbpVert) {
    backward->Bounds.Left = forward->Bounds.Left;
    backward->Bounds.Right = forward->Bounds.Right;
  }
  for (TvlEditButtonViewInfo* b : AViewInfo->ButtonsInfo) b->VisibleBounds = Intersect(b->Bounds, AViewInfo->BorderRect);
  // A delimiter exists only for themed buttons.
  if (forward->Data.NativePart == 0) return;
  if (position == sbpHorzRight) {
    // A one-pixel column just right of backward, which is the DS gap before forward.
    vi->DelimiterLine[0] = TPoint{backward->Bounds.Right, backward->Bounds.Top};
    vi->DelimiterLine[1] = TPoint{backward->Bounds.Right, backward->Bounds.Bottom - 1};
  } else if (position == sbpVert) {
    // The row just below forward, which is the DS gap above backward.
    vi->DelimiterLine[0] = TPoint{forward->Bounds.Left, forward->Bounds.Bottom};
    vi->DelimiterLine[1] = TPoint{forward->Bounds.Right - 1, forward->Bounds.Bottom};
  }
}

Boolean TvlSpinEditViewData::IgnoreButtonWhileStretching(Integer AIndex) {
  // Only the vertical backward button is skipped; it shares forward's column, below it.
  return Position() == sbpVert && AIndex == sebBackward;
}
