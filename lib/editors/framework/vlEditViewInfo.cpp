// The painting result of an editor: background, border and the seven
// button styles, the repaint decisions and the hint parts.
#include "lib/editors/framework/vlEditViewInfo.h"

#include <algorithm>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "lib/lookandfeel/vlSolidBrushCache.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {


// Selected is the hover state here, as ButtonStateOf maps ebsSelected to vlbsHot. The border and
// colour code below uses this test to treat hover and press alike.
Boolean IsHotOrPressed(TvlEditButtonState AState) { return AState == ebsPressed || AState == ebsSelected; }

// Translates the edit button state into the painter's button state. Every state not listed,
// including ebsNormal, becomes vlbsNormal.
TvlButtonState ButtonStateOf(TvlEditButtonState AState) {
  switch (AState) {
    case ebsDisabled: return vlbsDisabled;
    case ebsPressed: return vlbsPressed;
    case ebsSelected: return vlbsHot;
    default: return vlbsNormal;
  }
}

// A frame of two colours, left and top in the first.
void DrawTwoColorFrame(TvlCanvas* ACanvas, TRect& R, TColor ALeftTop, TColor ARightBottom) {
  TRect r = R;
  vlDrawEditButtonFrame(ACanvas, r, vlEditFrameLeft | vlEditFrameTop, ALeftTop);
  TRect r2 = R;
  vlDrawEditButtonFrame(ACanvas, r2, vlEditFrameRight | vlEditFrameBottom, ARightBottom);
  R = vlInflateRectBy(R, -1, -1);
}

// Unlike DrawTwoColorFrame, R is handed straight to vlDrawEditButtonFrame, so whatever that call
// does to the rectangle is what the caller works with next.
void DrawFrame(TvlCanvas* ACanvas, TRect& R, TColor AColor) {
  vlDrawEditButtonFrame(ACanvas, R, vlEditFrameLeft | vlEditFrameTop | vlEditFrameRight | vlEditFrameBottom, AColor);
}

}  // namespace

// --- TvlEditButtonViewInfo -------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditButtonViewInfo)

void TvlEditButtonViewInfo::Assign(TPersistent* Source) {
  // Any other source type goes to the base Assign. Only these five values are copied;
  // VisibleBounds, Index and the remaining data keep their current values.
  TvlEditButtonViewInfo* src = dynamic_cast<TvlEditButtonViewInfo*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  Data.NativeState = src->Data.NativeState;
  Data.BackgroundColor = src->Data.BackgroundColor;
  Bounds = src->Bounds;
  Data.Style = src->Data.Style;
  Data.State = src->Data.State;
}

// Compares only the values that change how the button is drawn. Bounds are not compared, so a
// button that only moved still looks alike. A null AOther never looks alike.
Boolean TvlEditButtonViewInfo::LooksLike(TvlEditButtonViewInfo* AOther) const {
  return AOther && Data.Style == AOther->Data.Style && Data.State == AOther->Data.State &&
         Data.BackgroundColor == AOther->Data.BackgroundColor && Data.NativeState == AOther->Data.NativeState;
}

// An unchanged look gives an empty region. Any visible change gives the whole button bounds.
TvlRegion* TvlEditButtonViewInfo::GetUpdateRegion(TvlEditButtonViewInfo* AOldViewInfo) {
  if (LooksLike(AOldViewInfo)) return New<TvlRegion>();
  return New<TvlRegion>(Bounds);
}

// AEditPosition turns the button's edit-local Bounds into window coordinates, and HasBackground
// decides whether the area is erased. The result is true whenever the look changed, even when no
// window handle exists to invalidate.
Boolean TvlEditButtonViewInfo::Repaint(TWinControl* AControl, TvlEditButtonViewInfo* AOldViewInfo,
                                       const TPoint& AEditPosition) {
  if (LooksLike(AOldViewInfo)) return false;
  if (AControl && AControl->HandleAllocated()) {
    const TRect r = vlOffsetRectByPoint(Bounds, AEditPosition);
    InvalidateRect(AControl->WindowHandle(), &r, HasBackground);
  }
  return true;
}

// --- TvlCustomEditViewInfo: life and comparison --------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomEditViewInfo)

void TvlCustomEditViewInfo::Create() {
  inherited::Create();
  // -1 marks "no button" for all four indices.
  LastPressedButton = LastSelectedButton = PressedButton = SelectedButton = -1;
}

void TvlCustomEditViewInfo::Destroy() {
  // Frees every button view info before the base class is destroyed.
  SetButtonCount(0);
  inherited::Destroy();
}

// Shrinking frees entries from the back, and growing appends new instances of
// ButtonViewInfoClass(), so entries below ACount keep their index and content. A negative ACount
// empties the list, the same as zero.
void TvlCustomEditViewInfo::SetButtonCount(Integer ACount) {
  while (ButtonCount() > ACount) {
    Free(ButtonsInfo.back());
    ButtonsInfo.pop_back();
  }
  while (ButtonCount() < ACount) ButtonsInfo.push_back(CreateFrom(ButtonViewInfoClass()));
}

// The button list is first resized to the source count and then assigned pair by pair.
// LastPressedButton and LastSelectedButton are not copied. The base Assign runs in every case,
// including after this copy.
void TvlCustomEditViewInfo::Assign(TObject* Source) {
  if (TvlCustomEditViewInfo* src = dynamic_cast<TvlCustomEditViewInfo*>(Source)) {
    SetBackgroundColor(src->BackgroundColor());
    BorderColor = src->BorderColor;
    BorderStyle = src->BorderStyle;
    ContainerState = src->ContainerState;
    NativeState = src->NativeState;
    SetButtonCount(src->ButtonCount());
    for (Integer i = 0; i < ButtonCount(); ++i) ButtonsInfo[size_t(i)]->Assign(src->ButtonsInfo[size_t(i)]);
    PressedButton = src->PressedButton;
    SelectedButton = src->SelectedButton;
  }
  inherited::Assign(Source);
}

// When the frame is unchanged, the region is the union of only the buttons that look different.
// The frame counts as unchanged when it has the same border style, the same border colour (ignored
// without a border), the same button count and the same native state. For example, with two
// buttons where only button 1 changed state, the region is button 1's bounds. Anything else
// repaints all of Bounds, or nothing when Bounds is empty.
TvlRegion* TvlCustomEditViewInfo::GetUpdateRegion(TvlContainerViewInfo* AOldViewInfo) {
  TvlCustomEditViewInfo* old = dynamic_cast<TvlCustomEditViewInfo*>(AOldViewInfo);
  if (old && old->BorderStyle == BorderStyle && (old->BorderColor == BorderColor || BorderStyle == ebsNone) &&
      old->ButtonCount() == ButtonCount() && old->NativeState == NativeState) {
    TvlRegion* r = New<TvlRegion>();
    for (Integer i = 0; i < ButtonCount(); ++i)
      r->Combine(ButtonsInfo[size_t(i)]->GetUpdateRegion(old->ButtonsInfo[size_t(i)]), roAdd);
    return r;
  }
  if (vlIsRectEmpty(Bounds)) return New<TvlRegion>();
  return New<TvlRegion>(Bounds);
}

// Besides what the base moves, the inner edit rect, the shadow and both rectangles of every button
// move by the same amount.
void TvlCustomEditViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  InnerEditRect = vlOffsetRect(InnerEditRect, DX, DY);
  ShadowRect = vlOffsetRect(ShadowRect, DX, DY);
  for (TvlEditButtonViewInfo* b : ButtonsInfo) {
    b->Bounds = vlOffsetRect(b->Bounds, DX, DY);
    b->VisibleBounds = vlOffsetRect(b->VisibleBounds, DX, DY);
  }
}

Boolean TvlCustomEditViewInfo::Repaint(TWinControl* AControl, TvlContainerViewInfo* AViewInfo) {
  // An empty inner edit rect means nothing is excluded from invalidation.
  return Repaint(AControl, TRect{}, AViewInfo);
}

// Bounds are local to the edit, and Left/Top place it in the window, so r is the window area of
// the whole editor. Without an old view info of this type, everything except AInnerEditRect is
// invalidated without erasing, and the result is false.
Boolean TvlCustomEditViewInfo::Repaint(TWinControl* AControl, const TRect& AInnerEditRect,
                                       TvlContainerViewInfo* AViewInfo) {
  if (!AControl || !AControl->HandleAllocated()) return false;
  const HWND wnd = AControl->WindowHandle();
  const TRect r = vlOffsetRect(Bounds, Left, Top);
  TvlCustomEditViewInfo* old = dynamic_cast<TvlCustomEditViewInfo*>(AViewInfo);
  if (!old) {
    vlInvalidateRectExcept(wnd, r, AInnerEditRect, false);
    return false;
  }
  // Erasing follows whether the previous view info had a background.
  const Boolean erase = old->HasBackground;
  Boolean result = false;
  // A change of native state, background colour or button count, or a container state change when
  // RepaintOnStateChange() allows it, repaints the whole editor.
  if (old->NativeState != NativeState || old->BackgroundColor() != BackgroundColor() ||
      old->ButtonCount() != ButtonCount() || (old->ContainerState != ContainerState && RepaintOnStateChange())) {
    // The excluded inner rect is clipped to the client area first. For example, inner {0,0,200,30}
    // with client {2,2,198,28} excludes {2,2,198,28}, so the border ring is still invalidated.
    TRect inner = AInnerEditRect;
    if (!vlIsRectEmpty(inner)) {
      const TRect client = vlOffsetRect(ClientRect, Left, Top);
      inner = TRect{std::max(inner.Left, client.Left), std::max(inner.Top, client.Top),
                    std::min(inner.Right, client.Right), std::min(inner.Bottom, client.Bottom)};
    }
    vlInvalidateRectExcept(wnd, r, inner, erase);
    result = true;
  } else if ((old->BorderColor != BorderColor && BorderStyle != ebsNone) || old->BorderStyle != BorderStyle) {
    vlInvalidateRectExcept(wnd, r, vlOffsetRect(BorderRect, Left, Top), erase);
    result = true;
  }
  // When the counts differ, the full invalidation above already covered the buttons, so the
  // pairwise check is skipped.
  if (old->ButtonCount() == ButtonCount())
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (ButtonsInfo[size_t(i)]->Repaint(AControl, old->ButtonsInfo[size_t(i)], TPoint{Left, Top})) result = true;
  return result;
}

// --- Colours, hints, hot tracking --------------------------------------------------------------------------------

void TvlCustomEditViewInfo::GetEditPainterColors(TColor& ABackground, TColor& ATextColor) {
  // Both colours stay clDefault unless a non-inplace Edit supplies its painter colours.
  ABackground = clDefault;
  ATextColor = clDefault;
  if (Edit && !IsInplace) Edit->GetPainterColors(ABackground, ATextColor);
}

// P is compared with Bounds as given, without subtracting Left/Top. The first button hit returns
// its Index, a point inside BorderRect returns -1, and any other point returns -2.
Integer TvlCustomEditViewInfo::GetHintPartAt(const TPoint& P) {
  for (TvlEditButtonViewInfo* b : ButtonsInfo)
    if (vlPointInRect(b->Bounds, P)) return b->Index;
  return vlPointInRect(BorderRect, P) ? -1 : -2;
}

TRect TvlCustomEditViewInfo::GetHintPartBounds(Integer AIndex) {
  // Part -1 is the text area. BorderRect is narrowed past every button: left-aligned buttons push
  // Left to their right edge, and the others pull Right to their left edge. For example, border
  // {2,2,150,22} with a right button starting at 130 gives {2,2,130,22}.
  if (AIndex == -1) {
    TRect r = BorderRect;
    for (TvlEditButtonViewInfo* b : ButtonsInfo) {
      if (b->Data.LeftAlignment)
        r.Left = std::max(r.Left, b->Bounds.Right);
      else
        r.Right = std::min(r.Right, b->Bounds.Left);
    }
    return r;
  }
  for (TvlEditButtonViewInfo* b : ButtonsInfo)
    if (b->Index == AIndex) return b->Bounds;
  // An index that matches no button gives an empty rectangle.
  return TRect{};
}

// True while any button is in the selected (hot) state.
Boolean TvlCustomEditViewInfo::IsHotTrack() {
  for (TvlEditButtonViewInfo* b : ButtonsInfo)
    if (b->Data.State == ebsSelected) return true;
  return false;
}

Boolean TvlCustomEditViewInfo::IsHotTrack(const TPoint& P) {
  // Unlike GetHintPartAt, P is first made local by subtracting Left/Top. The result is true over
  // any button, whatever its state.
  const TPoint local{P.X - Left, P.Y - Top};
  for (TvlEditButtonViewInfo* b : ButtonsInfo)
    if (vlPointInRect(b->Bounds, local)) return true;
  return false;
}

Boolean TvlCustomEditViewInfo::NeedShowHint(TvlCanvas* ACanvas, const TPoint& P, TRect& ATextRect,
                                            Boolean& AIsMultiLine, String& AText) {
  // The visible bounds of the hinted button are computed and then dropped.
  TRect visible;
  return NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText, visible);
}

Boolean TvlCustomEditViewInfo::NeedShowHint(TvlCanvas* ACanvas, const TPoint& P, TRect& ATextRect,
                                            Boolean& AIsMultiLine, String& AText, TRect& AVisibleBounds) {
  // AIsMultiLine is always false. AVisibleBounds is written as soon as a button is under the
  // point, even when its short hint turns out empty.
  const TPoint local{P.X - Left, P.Y - Top};
  AIsMultiLine = false;
  AText = String();
  for (TvlEditButtonViewInfo* b : ButtonsInfo) {
    if (!vlPointInRect(b->Bounds, local)) continue;
    AText = GetShortHint(b->Data.Hint);
    AVisibleBounds = b->VisibleBounds;
    break;
  }
  // No button under the point, or an empty short hint, means no hint.
  if (AText.empty()) return false;
  TSize cursor;
  vlGetCursorSize(cursor);
  // The text is measured as a single line against the screen width.
  TRect r{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  ACanvas->TextExtent(AText, r, vlSingleLine);
  // The hint box is placed at the unshifted P, moved down by the cursor height. For example,
  // P=(100,50), a cursor height of 32 and text measuring 80x16 give {100,82,180,98}.
  ATextRect = vlOffsetRect(TRect{0, 0, r.Width(), r.Height()}, P.X, P.Y + cursor.cy);
  return true;
}

// --- Painting ---------------------------------------------------------------------------------------------------

void TvlCustomEditViewInfo::Paint(TvlCanvas* ACanvas) {
  // OnPaint runs before, not instead of, the base painting.
  if (Assigned(OnPaint)) OnPaint(this, ACanvas);
  inherited::Paint(ACanvas);
}

// Moving the window origin back by Left/Top makes drawing in edit-local coordinates land at
// Left/Top on the canvas. Finally restores the origin even if Paint throws.
void TvlCustomEditViewInfo::PaintEx(TvlCanvas* ACanvas) {
  const TPoint origin = ACanvas->WindowOrg();
  ACanvas->SetWindowOrg(TPoint{origin.X - Left, origin.Y - Top});
  Finally restore([&] { ACanvas->SetWindowOrg(origin); });
  Paint(ACanvas);
}

void TvlCustomEditViewInfo::DoPaint(TvlCanvas* ACanvas) { vlDrawEditBackgroundAndButtons(ACanvas, this, true); }

// The result is a style code. 0 means the in-place OnDrawBackground handler draws. 2 means
// transparent in place, and nothing is drawn. 3 means a plain fill with the background colour. 4
// means the edit is transparent at the moment, and 5 means the edit is always transparent. 1 means
// the usual non-native drawing. The in-place handler wins over transparency. Standalone,
// TransparentNow is checked before AlwaysTransparent, and a native-style editor falls to 3.
Integer TvlCustomEditViewInfo::GetBackgroundPaintingStyle() {
  if (IsInplace) {
    if (Assigned(FOnDrawBackground)) return 0;
    if (Transparent || (Edit && Edit->IsTransparentBackground())) return 2;
    return 3;
  }
  if (Edit && Edit->TransparentNow()) return 4;
  if (Edit && Edit->AlwaysTransparent()) return 5;
  return NativeStyle ? 3 : 1;
}

Boolean TvlCustomEditViewInfo::IsBackgroundTransparent() {
  // Only codes 1 and 3 paint an opaque background, so even the handler code 0 counts as
  // transparent.
  const Integer kind = GetBackgroundPaintingStyle();
  return kind != 1 && kind != 3;
}

void TvlCustomEditViewInfo::DrawEditBackground(TvlCanvas* ACanvas, const TRect& ARect, const TRect& AInnerEditRect,
                                               Boolean AExcludeInnerEditRect) {
  // SaveDC/RestoreDC keep the clip changes below from reaching the caller's canvas.
  ACanvas->SaveDC();
  Finally restore([&] { ACanvas->RestoreDC(); });
  if (AExcludeInnerEditRect && !vlIsRectEmpty(AInnerEditRect)) ACanvas->ExcludeClipRect(AInnerEditRect);
  switch (GetBackgroundPaintingStyle()) {
    // The handler is clipped to ARect, and its handled flag is ignored.
    case 0: {
      ACanvas->IntersectClipRect(ARect);
      Boolean handled = false;
      FOnDrawBackground(this, ACanvas, handled);
      break;
    }
    // Code 1 draws background and buttons through vlDrawEditBackgroundAndButtons. Code 2 falls to
    // default and draws nothing.
    case 1: vlDrawEditBackgroundAndButtons(ACanvas, this, true); break;
    case 3: ACanvas->FillRect(ARect, BackgroundColor()); break;
    case 4:
      if (Edit) vlDrawTransparentBackground(Edit, ACanvas, ARect, true);
      break;
    case 5:
      if (Edit) vlDrawParentBackground(Edit, ACanvas, ARect);
      break;
    default: break;
  }
}

void TvlCustomEditViewInfo::DrawUsualEditBackground(TvlCanvas* ACanvas, Boolean AFill) {
  // r starts as BorderRect grown by BorderWidth to the left and top, and to the right and bottom
  // only where Edges has those sides. The shadow is drawn around that rectangle, and then the
  // missing sides are grown as well for the border. For example, BorderRect {2,2,100,22}, w=2 and
  // Edges without bRight give a shadow around {0,0,100,24} and a border at {0,0,102,24}.
  const Integer w = BorderWidth;
  TRect r = BorderRect;
  r.Left -= w;
  r.Top -= w;
  if (Edges.Contains(bRight)) r.Right += w;
  if (Edges.Contains(bBottom)) r.Bottom += w;
  if (Shadow) vlDrawShadow(ACanvas, r);
  if (!Edges.Contains(bRight)) r.Right += w;
  if (!Edges.Contains(bBottom)) r.Bottom += w;
  // The base DrawBorder reads its own BorderStyle, so the edit's style is copied into it first.
  TvlContainerViewInfo::BorderStyle = TvlContainerBorderStyle(BorderStyle);
  // Without a painter the border is always drawn. With a painter it is drawn only when a border
  // style is set.
  if (!Painter || BorderStyle != ebsNone) DrawBorder(ACanvas, r);
  if (Transparent) return;
  // In place, AFill fills all of Bounds. Otherwise only the ring between Bounds and BorderRect is
  // filled, and only when there are content offsets. Standalone, only BorderRect is filled, and
  // only with AFill.
  if (IsInplace) {
    if (AFill)
      vlFillRectByColor(ACanvas, Bounds, BackgroundColor());
    else if (HasContentOffsets)
      vlFillRectExceptInner(ACanvas, Bounds, BorderRect, vlGetSolidBrush(BackgroundColor()));
  } else if (AFill)
    vlFillRectByColor(ACanvas, BorderRect, BackgroundColor());
}

void TvlCustomEditViewInfo::DrawNativeStyleEditBackground(TvlCanvas* ACanvas, Boolean AFill,
                                                          TColor ABackgroundBrush,
                                                          TvlEditBackgroundPaintingStyle ABackgroundStyle) {
  // content is the inner area that the theme frame must not cover and that the fill below paints.
  // It stays Bounds in place or without a border.
  TRect content = Bounds;
  if (!IsInplace && BorderStyle != ebsNone) {
    HTHEME theme = nbGetThemeHandle(totEdit);
    // On Vista or later, the edit border part without scroll bars is used. A combo list edit on
    // those systems is drawn as a push button one pixel larger on each side.
    Integer part = nbOSWindowsVistaOrLater ? EP_EDITBORDER_NOSCROLL : EP_EDITTEXT;
    TRect themeRect = Bounds;
    if (ABackgroundStyle == bpsComboListEdit && nbOSWindowsVistaOrLater) {
      theme = nbGetThemeHandle(totButton);
      part = BP_PUSHBUTTON;
      themeRect = vlInflateRectBy(Bounds, 1, 1);
    }
    switch (ABackgroundStyle) {
      case bpsComboEdit:
        // Combo edit: inset by 3 and one more pixel on the right. For example, Bounds {0,0,120,21}
        // gives {3,3,116,18}.
        content = vlInflateRectBy(Bounds, -3, -3);
        --content.Right;
        break;
      // A combo list edit keeps no content area on Vista or later, so the whole theme part shows.
      // On older systems its content is ClientRect.
      case bpsComboListEdit: content = nbOSWindowsVistaOrLater ? TRect{} : ClientRect; break;
      default:
        // On Vista or later the content is the bounds inset by 2. Otherwise the theme reports the
        // content rect.
        if (nbOSWindowsVistaOrLater)
          content = vlInflateRectBy(Bounds, -2, -2);
        else
          ::GetThemeBackgroundContentRect(theme, ACanvas->Handle(), part, NativeState, &Bounds, &content);
        break;
    }
    // With content excluded from the clip, the theme draws only the frame. A partially transparent
    // part gets the parent background underneath first.
    ACanvas->SaveClipRegion();
    Finally restore([&] { ACanvas->RestoreClipRegion(); });
    if (!vlIsRectEmpty(content)) ACanvas->ExcludeClipRect(content);
    if (::IsThemeBackgroundPartiallyTransparent(theme, part, NativeState) && Edit)
      vlDrawParentBackground(Edit, ACanvas, Bounds);
    ::DrawThemeBackground(theme, ACanvas->Handle(), part, NativeState, themeRect);
  }
  if (Transparent) return;
  // The whole content area is filled when asked, in place, or without a border. Otherwise only the
  // part of content outside BorderRect is filled, and a combo list edit gets no fill at all.
  if (AFill || IsInplace || BorderStyle == ebsNone)
    ACanvas->FillRect(content, ABackgroundBrush);
  else if (ABackgroundStyle != bpsComboListEdit)
    vlFillRectExceptInner(ACanvas, content, BorderRect, vlGetSolidBrush(ABackgroundBrush));
}

// --- Buttons -----------------------------------------------------------------------------------------------------

void TvlCustomEditViewInfo::DrawButtons(TvlCanvas* ACanvas) {
  // evsPaintButtons blocks nested calls while buttons are being drawn. Nothing is drawn onto a
  // handle that the edit owns as a child window. Finally clears the flag even on exceptions.
  if (FState.Contains(evsPaintButtons)) return;
  if (Edit && Edit->OwnsChildWindow(ACanvas->Handle())) return;
  FState.Include(evsPaintButtons);
  Finally done([&] { FState.Exclude(evsPaintButtons); });
  for (Integer i = 0; i < ButtonCount(); ++i) DrawButton(ACanvas, i);
}

void TvlCustomEditViewInfo::DrawButton(TvlCanvas* ACanvas, Integer AIndex) {
  // The button takes the editor's current background colour before the visibility test, so even a
  // hidden button keeps it up to date.
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  b->Data.BackgroundColor = BackgroundColor();
  if (vlIsRectEmpty(b->VisibleBounds)) return;
  // Clipping to VisibleBounds is needed only when the button sticks out of BorderRect to the left
  // or right.
  const Boolean clip = b->Bounds.Left < BorderRect.Left || b->Bounds.Right > BorderRect.Right;
  if (clip) {
    ACanvas->SaveClipRegion();
    ACanvas->IntersectClipRect(b->VisibleBounds);
  }
  Finally restore([&] {
    if (clip) ACanvas->RestoreClipRegion();
  });
  Boolean handled = false;
  // OnDrawButton can take over the whole button by setting handled.
  if (Assigned(OnDrawButton)) OnDrawButton(this, ACanvas, AIndex, handled);
  if (!handled) DrawButtonDefault(ACanvas, AIndex);
}

void TvlCustomEditViewInfo::DrawButtonDefault(TvlCanvas* ACanvas, Integer AIndex) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  TRect background, content;
  // These are the defaults. The border step may replace both colours and decides both rectangles,
  // and an empty rectangle skips its step.
  TColor brush = clBtnFace, pen = clBtnText;
  DrawButtonBorder(ACanvas, AIndex, background, content, brush, pen);
  if (!vlIsRectEmpty(background)) DrawButtonBackground(ACanvas, AIndex, brush, background);
  // Pressed content shifts by one pixel unless an Edit is present without ecoOffsetButtonContent.
  const Boolean offset = b->Data.State == ebsPressed &&
                         (!Edit || Edit->ContentParams.Options.Contains(ecoOffsetButtonContent));
  if (!vlIsRectEmpty(content)) DrawButtonContent(ACanvas, AIndex, offset, brush, pen, content);
}

void TvlCustomEditViewInfo::DrawButtonBorder(TvlCanvas* ACanvas, Integer AIndex, TRect& ABackgroundRect,
                                             TRect& AContentRect, TColor& ABrushColor, TColor& APenColor) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  // The rectangles start as the full button. Only the classic styles below shrink them to what
  // remains inside the drawn border.
  ABackgroundRect = b->Bounds;
  AContentRect = b->Bounds;
  Boolean handled = false;
  if (Assigned(OnDrawButtonBorder)) OnDrawButtonBorder(this, ACanvas, AIndex, ABackgroundRect, AContentRect, handled);
  if (handled) return;
  // A native state hands the rectangles over to the theme. A painter only picks colours and draws
  // no border, so both rectangles stay the full bounds.
  if (b->Data.NativeState != 0) {
    DrawThemedButtonBorder(ACanvas, AIndex, ABackgroundRect, AContentRect);
    return;
  }
  if (Painter) {
    TColor text = clDefault;
    GetEditPainterColors(ABrushColor, text);
    if (ABrushColor == clDefault)
      ABrushColor = Edit ? BackgroundColor() : (b->Data.State == ebsDisabled ? TColor(clBtnFace) : TColor(clWindow));
    APenColor = text == clDefault ? TColor(clBtnText) : text;
    return;
  }
  const TvlEditButtonState state = b->Data.State;
  TvlEditButtonStyle style = b->Data.Style;
  // A hot or pressed simple button is bordered like a flat one.
  if (style == btsSimple && IsHotOrPressed(state)) style = btsFlat;
  ABrushColor = b->Data.Transparent ? b->Data.BackgroundColor : TColor(clBtnFace);
  APenColor = clBtnText;
  TRect r = b->Bounds;
  switch (style) {
    case bts3D: Draw3DButtonBorder(ACanvas, r, state, ABrushColor); break;
    case btsFlat: DrawFlatButtonBorder(ACanvas, r, state, ABrushColor); break;
    case btsSimple: DrawSimpleButtonBorder(ACanvas, r, AIndex, ABrushColor); break;
    case btsHotFlat: DrawHotFlatButtonBorder(ACanvas, r, AIndex, ABrushColor, APenColor); break;
    case btsUltraFlat:
    case btsOffice11: DrawUltraFlatButtonBorder(ACanvas, r, AIndex, ABrushColor); break;
    default: break;
  }
  ABackgroundRect = r;
  AContentRect = r;
  // Hot or pressed ultra-flat and Office11 buttons inside an editor that has its own border get
  // their content one more pixel inset than the background.
  if ((style == btsUltraFlat || style == btsOffice11) && IsHotOrPressed(state) && BorderStyle != ebsNone &&
      !(IsInplace && !PaintOptions.Contains(epoHasExternalBorder)))
    AContentRect = vlInflateRectBy(r, -1, -1);
}

void TvlCustomEditViewInfo::Draw3DButtonBorder(TvlCanvas* ACanvas, TRect& ARect, TvlEditButtonState AState,
                                               TColor& ABrushColor) {
  // Pressed: a shadow line, then a frame in the brush colour inside it. Otherwise two nested
  // raised bevels, with the outer one in 3D light and dark shadow and the inner one in highlight
  // and shadow.
  if (AState == ebsPressed) {
    DrawFrame(ACanvas, ARect, clBtnShadow);
    DrawFrame(ACanvas, ARect, ABrushColor);
  } else {
    DrawTwoColorFrame(ACanvas, ARect, cl3DLight, cl3DDkShadow);
    DrawTwoColorFrame(ACanvas, ARect, clBtnHighlight, clBtnShadow);
  }
}

void TvlCustomEditViewInfo::DrawFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, TvlEditButtonState AState,
                                                 TColor& ABrushColor) {
  // A brush-coloured line on the left, a single bevel (sunken when pressed, with shadow at
  // top-left), then a brush-coloured line on the right.
  vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameLeft, ABrushColor);
  if (AState == ebsPressed)
    DrawTwoColorFrame(ACanvas, ARect, clBtnShadow, clBtnHighlight);
  else
    DrawTwoColorFrame(ACanvas, ARect, clBtnHighlight, clBtnShadow);
  vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameRight, ABrushColor);
}

void TvlCustomEditViewInfo::DrawSimpleButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex,
                                                   TColor& ABrushColor) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  // Opaque buttons get a frame in the editor background colour, then brush-coloured lines on the
  // left and right.
  if (!b->Data.Transparent) DrawFrame(ACanvas, ARect, b->Data.BackgroundColor);
  vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameLeft | vlEditFrameRight, ABrushColor);
}

void TvlCustomEditViewInfo::DrawHotFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex,
                                                    TColor& ABrushColor, TColor& APenColor) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  const TvlEditButtonState state = b->Data.State;
  const Boolean transparent = b->Data.Transparent;
  // Pressed inverts the colours: a dark brush with window-coloured content. Selected uses a shadow
  // brush, or the editor background when transparent. In that transparent case the content is
  // drawn in shadow so it stays visible.
  switch (state) {
    case ebsPressed: ABrushColor = clBtnText; break;
    case ebsSelected: ABrushColor = transparent ? b->Data.BackgroundColor : TColor(clBtnShadow); break;
    default: ABrushColor = transparent ? b->Data.BackgroundColor : TColor(clBtnFace); break;
  }
  if (IsHotOrPressed(state))
    APenColor = (transparent && state == ebsSelected) ? TColor(clBtnShadow) : TColor(clWindow);
  else
    APenColor = clBtnText;
  // The button nearest the text, which is the rightmost of the left-aligned or the leftmost of the
  // right-aligned, gets a full shadow frame. Every other button gets shadow on three sides and
  // brush colour on the side facing its neighbour.
  const Boolean nextToText = b->Data.LeftAlignment ? b->Data.Rightmost : b->Data.Leftmost;
  if (nextToText)
    DrawFrame(ACanvas, ARect, clBtnShadow);
  else if (b->Data.LeftAlignment) {
    vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameLeft | vlEditFrameTop | vlEditFrameBottom, clBtnShadow);
    vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameRight, ABrushColor);
  } else {
    vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameTop | vlEditFrameRight | vlEditFrameBottom, clBtnShadow);
    vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameLeft, ABrushColor);
  }
  vlDrawEditButtonFrame(ACanvas, ARect, vlEditFrameLeft | vlEditFrameRight, ABrushColor);
}

void TvlCustomEditViewInfo::DrawUltraFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex,
                                                      TColor& ABrushColor) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  const TvlEditButtonState state = b->Data.State;
  const Boolean office = b->Data.Style == btsOffice11;
  // Office11 takes its normal colour from the Office11 painter. Hot and pressed colours come from
  // vlGetFlatButtonColor, and a transparent button keeps the editor background in every state.
  if (b->Data.Transparent)
    ABrushColor = b->Data.BackgroundColor;
  else if (state == ebsDisabled)
    ABrushColor = clBtnFace;
  else if (state == ebsNormal)
    ABrushColor = office ? ClassOf<TvlOffice11LookAndFeelPainter>()->ButtonColor(vlbsNormal) : TColor(clBtnFace);
  else
    ABrushColor = vlGetFlatButtonColor(state == ebsPressed, office);
  const TColor border = vlGetFlatEditBorderColor(office);
  // Borderless means in place without an external border, or standalone with no border style.
  const Boolean ownBorderless =
      IsInplace ? !PaintOptions.Contains(epoHasExternalBorder) : BorderStyle == ebsNone;
  // A normal button, or any button of a borderless editor: hot or pressed draws a full border
  // frame, opaque draws a frame in the background colour, and transparent just insets by one. Each
  // case then gives up one more pixel on the left and right.
  if (!IsHotOrPressed(state) || ownBorderless) {
    if (IsHotOrPressed(state))
      DrawFrame(ACanvas, ARect, border);
    else if (!b->Data.Transparent)
      DrawFrame(ACanvas, ARect, b->Data.BackgroundColor);
    else
      ARect = vlInflateRectBy(ARect, -1, -1);
    ARect.Left++;
    ARect.Right--;
    return;
  }
  // Hot or pressed inside a bordered editor: lines towards the neighbours only.
  const Boolean left = b->Data.LeftAlignment;
  // Outermost is the button farthest from the text, against the editor's own border. There the
  // side line is skipped and only a pixel is given up instead.
  const Boolean outermost = left ? b->Data.Leftmost : b->Data.Rightmost;
  const Integer outerSide = left ? vlEditFrameLeft : vlEditFrameRight;
  const Integer innerSide = left ? vlEditFrameRight : vlEditFrameLeft;
  const Boolean reachesEdge = left ? b->Bounds.Right >= BorderRect.Right : b->Bounds.Left <= BorderRect.Left;
  if (!outermost)
    vlDrawEditButtonFrame(ACanvas, ARect, outerSide, border);
  else if (left)
    ARect.Left++;
  else
    ARect.Right--;
  // The inner side gets a line unless the button reaches the opposite edge of BorderRect, in which
  // case that pixel is only given up.
  if (!reachesEdge)
    vlDrawEditButtonFrame(ACanvas, ARect, innerSide, border);
  else if (left)
    ARect.Right--;
  else
    ARect.Left++;
}

void TvlCustomEditViewInfo::DrawThemedButtonBorder(TvlCanvas* ACanvas, Integer AIndex, TRect& ABackgroundRect,
                                                   TRect& AContentRect) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  // With any custom drawing handler assigned, content is the full background rect. A
  // combo-box-style button gets no content area. Otherwise the push-button theme reports the
  // content rect.
  if (Assigned(OnDrawButton) || Assigned(OnDrawButtonBackground) || Assigned(OnDrawButtonBorder))
    AContentRect = ABackgroundRect;
  else if (b->Data.ComboBoxStyle)
    AContentRect = TRect{};
  else
    ::GetThemeBackgroundContentRect(nbGetThemeHandle(totButton), ACanvas->Handle(), BP_PUSHBUTTON,
                                    b->Data.NativeState, &ABackgroundRect, &AContentRect);
}

void TvlCustomEditViewInfo::DrawThemedButtonBackground(TvlCanvas* ACanvas, Integer AIndex, const TRect& ARect) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  // Combo-box-style buttons use the combo box theme class, with the part and state kept in the
  // button data. A partially transparent part is filled with the button background first.
  const TnbThemedObjectType type = b->Data.ComboBoxStyle ? totComboBox : totButton;
  if (b->Data.BackgroundPartiallyTransparent) ACanvas->FillRect(ARect, b->Data.BackgroundColor);
  ::DrawThemeBackground(nbGetThemeHandle(type), ACanvas->Handle(), b->Data.NativePart, b->Data.NativeState, ARect);
}

// The index is not used; the plain style just fills ARect.
void TvlCustomEditViewInfo::DrawPlainButtonBackground(TvlCanvas* ACanvas, Integer, const TRect& ARect,
                                                      TColor ABrushColor) {
  vlFillRectByColor(ACanvas, ARect, ABrushColor);
}

void TvlCustomEditViewInfo::DrawButtonBackground(TvlCanvas* ACanvas, Integer AIndex, TColor ABrushColor,
                                                 const TRect& ARect) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  Boolean handled = false;
  // The handler comes first, then the theme for native buttons, then the Office11 gradient, and
  // last a plain fill.
  if (Assigned(OnDrawButtonBackground)) OnDrawButtonBackground(this, ACanvas, ARect, AIndex, handled);
  if (handled) return;
  if (b->Data.NativeState != 0) {
    DrawThemedButtonBackground(ACanvas, AIndex, ARect);
    return;
  }
  const TvlEditButtonState state = b->Data.State;
  // The gradient applies only to an opaque, enabled Office11 button with Gradient set and no
  // painter. It picks a light/dark pair for normal, hot or pressed.
  if (b->Data.Style == btsOffice11 && b->Data.Gradient && !b->Data.Transparent && state != ebsDisabled && !Painter) {
    TColor c1 = nbOffice11GradientLightColor, c2 = nbOffice11GradientDarkColor;
    if (state == ebsPressed) {
      c1 = nbOffice11PressedButtonColor;
      c2 = nbOffice11PressedButtonColor2;
    } else if (state == ebsSelected) {
      c1 = nbOffice11HotButtonColor;
      c2 = nbOffice11HotButtonColor2;
    }
    // The gradient spans BorderRect's height rather than the button's and is clipped to ARect. In
    // the normal state it reaches one pixel beyond BorderRect at the top and bottom.
    TRect g{ARect.Left, BorderRect.Top, ARect.Right, BorderRect.Bottom};
    if (state == ebsNormal) g = vlInflateRectBy(g, 0, 1);
    ACanvas->SaveClipRegion();
    Finally restore([&] { ACanvas->RestoreClipRegion(); });
    ACanvas->IntersectClipRect(ARect);
    nbFillGradientRect(ACanvas->Handle(), g, c1, false, c2);
    return;
  }
  DrawPlainButtonBackground(ACanvas, AIndex, ARect, ABrushColor);
}

void TvlCustomEditViewInfo::DrawButtonContent(TvlCanvas* ACanvas, Integer AIndex, Boolean AOffset,
                                              TColor ABrushColor, TColor APenColor, const TRect& AContentRect) {
  TvlEditButtonViewInfo* b = ButtonsInfo[size_t(AIndex)];
  const TvlEditButtonViewInfoData& d = b->Data;
  const Boolean disabled = d.State == ebsDisabled;
  ACanvas->SaveClipRegion();
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  // Nothing in the content may leave AContentRect.
  ACanvas->IntersectClipRect(AContentRect);
  if (Painter) {
    // Indexed by d.Kind, four entries. The painter draws ellipsis and down buttons completely. For
    // glyph and text buttons, the drawing below goes on top of the painter's button.
    static const TvlEditBtnKind kinds[] = {vlbkEllipsisBtn, vlbkComboBtn, vlbkEditorBtn, vlbkEditorBtn};
    Painter->DrawEditorButton(ACanvas, AContentRect, kinds[d.Kind], ButtonStateOf(d.State));
    if (d.Kind == bkEllipsis || d.Kind == bkDown) return;
  }
  // Draws the content once, or twice embossed for a disabled button.
  auto emboss = [&](auto draw) {
    // The highlight copy is shifted one pixel, and the shadow copy is drawn over it at the
    // original place.
    if (disabled) {
      draw(1, clBtnHighlight);
      draw(0, clBtnShadow);
    } else
      draw(0, APenColor);
  };
  switch (d.Kind) {
    case bkEllipsis: {
      // The dot side is 2 for content wider than 11, otherwise 1. Three dots with two-pixel gaps
      // need 3*side+4. For example, width 17 gives side 2, w 10 and x = Left+3.
      const Integer side = AContentRect.Width() > 11 ? 2 : 1;
      const Integer w = 3 * side + 4;
      Integer x = AContentRect.Left + (AContentRect.Width() - w) / 2;
      Integer y = AContentRect.Top + (AContentRect.Height() - side) / 2;
      if (AOffset) {
        // The press offset is applied only while the dots still fit inside the content.
        if (x + w + 1 <= AContentRect.Right) ++x;
        if (y + side + 1 <= AContentRect.Bottom) ++y;
      }
      emboss([&](Integer shift, TColor color) {
        for (Integer i = 0; i < 3; ++i) {
          const TRect dot = vlRectFromBounds(x + shift + i * (side + 2), y + shift, side, side);
          vlFillRectByColor(ACanvas, dot, color);
        }
      });
      break;
    }
    case bkDown: {
      // Centred on the whole button width (and, in place, its height); an
      // odd difference leans towards the press offset.
      TRect r{b->Bounds.Left, AContentRect.Top, b->Bounds.Right, AContentRect.Bottom};
      if (IsInplace) {
        r.Top = b->Bounds.Top;
        r.Bottom = b->Bounds.Bottom;
      }
      if ((r.Width() - AContentRect.Width()) % 2 != 0) ++r.Right;
      if (AOffset) r = vlOffsetRect(r, 1, 1);
      emboss([&](Integer shift, TColor color) {
        ClassOf<TvlStandardLookAndFeelPainter>()->DrawArrow(ACanvas, vlOffsetRect(r, shift, shift), adDown, color);
      });
      break;
    }
    case bkGlyph: {
      TBitmap* glyph = b->Glyph;
      if (!vlIsGlyphValid(glyph)) break;
      // The glyph is clamped to the content size and centred. Unlike the dots, the press offset is
      // applied without a room check, and the last argument turns off enabled drawing for a
      // disabled button.
      const Integer w = std::min(glyph->Width(), AContentRect.Width());
      const Integer h = std::min(glyph->Height(), AContentRect.Height());
      Integer x = AContentRect.Left + (AContentRect.Width() - w) / 2;
      Integer y = AContentRect.Top + (AContentRect.Height() - h) / 2;
      if (AOffset) {
        ++x;
        ++y;
      }
      vlDrawEditGlyph(ACanvas, x, y, glyph, clNone, !disabled);
      break;
    }
    default: {  // bkText
      // The rectangle is inset by one pixel on each side horizontally, and vertically too unless
      // in place, with one more pixel taken on the right.
      TRect r = vlInflateRectBy(AContentRect, -1, IsInplace ? 0 : -1);
      --r.Right;
      if (AOffset) r = vlOffsetRect(r, 1, 1);
      // A hot or pressed hot-flat button uses the pen colour so the text contrasts with its
      // inverted brush. Otherwise the button's text colour is used, with clDefault falling back to
      // the editor's TextColor.
      TColor color = (d.Style == btsHotFlat && IsHotOrPressed(d.State)) ? APenColor : d.TextColor;
      if (color == clDefault) color = TextColor;
      if (Font) ACanvas->SetFont(Font);
      PrepareCanvasFont(ACanvas);
      Integer flags = vlSingleLine | vlAlignVCenter | vlShowPrefix | vlShowEndEllipsis;
      flags |= d.ContentAlignment == taLeftJustify ? vlAlignLeft
               : d.ContentAlignment == taRightJustify ? vlAlignRight
                                                      : vlAlignHCenter;
      // A clear brush keeps the text from painting a background box, and the previous brush style
      // is put back afterwards. A disabled caption keeps the font colour and is drawn with the
      // enabled flag off.
      const TBrushStyle brushStyle = ACanvas->Brush()->Style();
      ACanvas->Brush()->SetStyle(bsClear);
      if (!disabled) ACanvas->Font()->SetColor(color);
      ACanvas->DrawTexT(d.Caption, r, flags, !disabled);
      ACanvas->Brush()->SetStyle(brushStyle);
      break;
    }
  }
}
