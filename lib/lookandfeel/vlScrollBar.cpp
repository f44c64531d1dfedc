/*
 * Draws a scroll bar entirely through the look and feel's painter and runs its own mouse, timer
 * and scroll-code logic. TvlScrollBarViewInfo turns the bar's size, kind, range, page and position
 * into rectangles for the two arrows, the thumb and the two page areas, and painting, hit-testing
 * and dragging all read those rectangles. User scrolling passes through ExecuteScrollCode, which
 * lets OnScroll adjust the value before SetScrollParams stores it, recomputes the thumb and fires
 * OnChange. Thumb tracking stores FPosition directly and fires no OnChange. Handlers may free the
 * bar, so after calls into them the code checks csDestroying before touching its fields again.
 */
#include "lib/lookandfeel/vlScrollBar.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Along-the-bar accessors: the start and end coordinate of a rectangle.
Integer StartOf(const TRect& R, Boolean AVertical) { return AVertical ? R.Top : R.Left; }
Integer EndOf(const TRect& R, Boolean AVertical) { return AVertical ? R.Bottom : R.Right; }

// A band across the bar's whole thickness from AStart to AEnd along it.
TRect Band(Integer AStart, Integer AEnd, Integer AThickness, Boolean AVertical) {
  // For a vertical bar 17 wide, Band(20, 50, 17, true) is {0, 20, 17, 50}. Horizontal swaps the
  // axes, giving {20, 0, 50, 17}.
  return AVertical ? TRect{0, AStart, AThickness, AEnd} : TRect{AStart, 0, AEnd, AThickness};
}

}  // namespace

// --- TvlScrollBarViewInfo --------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlScrollBarViewInfo)

void TvlScrollBarViewInfo::Create(TvlScrollBar* AScrollBar) {
  inherited::Create();
  // Only a back pointer is kept here; the scroll bar creates this object and frees it in its
  // Destroy.
  ScrollBar = AScrollBar;
}

// Lays out both arrows at the ends first, then the thumb and page areas between them. SetBounds,
// SetKind, RecalculateAll and the enabled change all reach this through Calculate.
void TvlScrollBarViewInfo::CalculateRects() {
  const Boolean vertical = ScrollBar->Kind() == sbVertical;
  const Integer w = ScrollBar->Width(), h = ScrollBar->Height();
  const Integer length = vertical ? h : w, thickness = vertical ? w : h;
  // Each arrow is the system scroll-arrow size, capped at half the length so the two arrows never
  // overlap. On a 30-pixel vertical bar both arrows become 15 long and the track between them is
  // empty, so the thumb is hidden.
  const Integer arrow =
      vertical ? std::min(GetSystemMetrics(SM_CXVSCROLL), h / 2) : std::min(GetSystemMetrics(SM_CYHSCROLL), w / 2);
  TopLeftArrowRect = Band(0, arrow, thickness, vertical);
  BottomRightArrowRect = Band(length - arrow, length, thickness, vertical);
  CalculateThumbnailRect();
}

// Called by RecalculateAll before Calculate, so CalculateThumbnailRect uses the current painter's
// minimal thumb.
void TvlScrollBarViewInfo::CalculateMinThumnailSize() { ThumbnailSize = ScrollBar->GetMinThumbSize(); }

void TvlScrollBarViewInfo::CalculateThumbnailRect() {
  // All three start empty, so every early return below leaves neither thumb nor page areas, which
  // PaintScrollBar and GetPartAtPos treat as no thumb.
  ThumbnailRect = PageUpRect = PageDownRect = TRect{};
  // A disabled bar shows its arrows only.
  if (!ScrollBar->Enabled()) return;
  const Boolean vertical = ScrollBar->Kind() == sbVertical;
  const Integer thickness = vertical ? ScrollBar->Width() : ScrollBar->Height();
  // The track is the span between the inner ends of the two arrows.
  const Integer start = EndOf(TopLeftArrowRect, vertical), end = StartOf(BottomRightArrowRect, vertical);
  const Integer track = end - start;
  const Integer min = ScrollBar->Min(), max = ScrollBar->Max(), page = ScrollBar->PageSize(),
                pos = ScrollBar->Position();
  Integer length, offset;
  // With a page size, the thumb is proportional to the page over the value count max - min + 1 and
  // never shorter than ThumbnailSize. Example: 20-pixel arrows on a 200-pixel bar leave a 160
  // track, and Min 0, Max 99, PageSize 20 give a thumb of 20 * 160 / 100 = 32.
  if (page > 0) {
    length = std::min(track, MulDiv(page, track, max - min + 1));
    // A track too short for the smallest thumb, or a range of a single value, hides the thumb.
    if (track < ThumbnailSize || max == min) return;
    length = std::max(length, ThumbnailSize);
    // d counts the positions the thumb can take. In the example d = 99 - 0 - 20 + 1 = 80, and
    // Position 40 gives offset 128 * 40 / 80 = 64, so the thumb spans 84 to 116. Positions past
    // Min + d pin it against the second arrow.
    const Integer d = max - min - page + 1;
    // A page wider than the range past Min leaves nothing to move through.
    offset = d > 0 ? MulDiv(track - length, std::min(pos - min, d), d) : 0;
  } else {
    // Without a page size the thumb has the fixed system thumb length and slides over max - min.
    length = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (track < length) return;
    // Position at Max puts the thumb flush against the second arrow; equal Min and Max keep it at
    // the start of the track.
    offset = (track - length <= 0 || max == min) ? 0 : MulDiv(track - length, pos - min, max - min);
  }
  ThumbnailRect = Band(start + offset, start + offset + length, thickness, vertical);
  // The page areas depend on where the thumb is, so they are rebuilt after every thumb change.
  AdjustPageRects();
}

void TvlScrollBarViewInfo::AdjustPageRects() {
  PageUpRect = PageDownRect = TRect{};
  // Page areas exist only beside a visible thumb. They fill the track from the first arrow to the
  // thumb and from the thumb to the second arrow, and either may have zero length when the thumb
  // touches an arrow.
  if (vlIsRectEmpty(ThumbnailRect)) return;
  const Boolean vertical = ScrollBar->Kind() == sbVertical;
  const Integer thickness = vertical ? ScrollBar->Width() : ScrollBar->Height();
  PageUpRect = Band(EndOf(TopLeftArrowRect, vertical), StartOf(ThumbnailRect, vertical), thickness, vertical);
  PageDownRect = Band(EndOf(ThumbnailRect, vertical), StartOf(BottomRightArrowRect, vertical), thickness, vertical);
}

void TvlScrollBarViewInfo::SetThumbnailPos(const TPoint& APos) {
  // The rectangle keeps its size and the page areas are left as they were, so MouseMove calls
  // AdjustPageRects right after this.
  ThumbnailRect = vlOffsetRect(ThumbnailRect, APos.X - ThumbnailRect.Left, APos.Y - ThumbnailRect.Top);
}

// --- TvlScrollBar ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlScrollBar, P) {
  // Published defaults match the values Create sets, so properties left at them are not written to
  // form files.
  PublishControlProperties(P, {u"Align", u"Anchors", u"Constraints", u"Ctl3D", u"DragCursor", u"DragMode",
                               u"Enabled", u"ParentCtl3D", u"ParentShowHint", u"PopupMenu", u"ShowHint",
                               u"Visible", u"OnContextPopup", u"OnDragDrop", u"OnDragOver", u"OnEndDrag",
                               u"OnEnter", u"OnExit", u"OnKeyDown", u"OnKeyPress", u"OnKeyUp", u"OnStartDrag"});
  P.Property(u"Kind", &TvlScrollBar::Kind, &TvlScrollBar::SetKind).Default(sbHorizontal);
  P.Property(u"LargeChange", &TvlScrollBar::LargeChange, &TvlScrollBar::SetLargeChange).Default(TScrollBarInc(1));
  P.Property(u"LookAndFeel", &TvlScrollBar::LookAndFeel, &TvlScrollBar::SetLookAndFeel);
  P.Property(u"Max", &TvlScrollBar::Max, &TvlScrollBar::SetMax).Default(100);
  P.Property(u"Min", &TvlScrollBar::Min, &TvlScrollBar::SetMin).Default(0);
  P.Property(u"PageSize", &TvlScrollBar::PageSize, &TvlScrollBar::SetPageSize).Default(0);
  P.Property(u"Position", &TvlScrollBar::Position, &TvlScrollBar::SetPosition).Default(0);
  P.Property(u"SmallChange", &TvlScrollBar::SmallChange, &TvlScrollBar::SetSmallChange).Default(TScrollBarInc(1));
  P.Property(u"UnlimitedTracking", &TvlScrollBar::UnlimitedTracking, &TvlScrollBar::SetUnlimitedTracking)
      .Default(false);
  P.Property(u"OnChange", &TvlScrollBar::OnChange, &TvlScrollBar::SetOnChange);
  P.Property(u"OnScroll", &TvlScrollBar::OnScroll, &TvlScrollBar::SetOnScroll);
}

void TvlScrollBar::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FBitmap = New<TBitmap>();
  FBitmap->SetPixelFormat(pfDevice);
  FCanvas = New<TvlCanvas>(FBitmap->Canvas());
  // Changes of the look and feel reach LookAndFeelChanged, which switches Ctl3D for skins and
  // recomputes the rectangles.
  FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlScrollBar::LookAndFeelChanged));
  // The view info must exist before the first SetWidth, because once FBitmap exists SetBounds
  // resizes it and calls FViewInfo->Calculate.
  FViewInfo = CreateFrom(GetViewInfoClass(), this);
  SetWidth(121);
  SetControlStyle(TControlStyle{csCaptureMouse, csFramed, csOpaque});
  FKind = sbHorizontal;
  SetHeight(GetSystemMetrics(SM_CYHSCROLL));
  FThemeChangedNotificator = New<TnbThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged(TnbThemeChangedEvent(this, &TvlScrollBar::ThemeChanged));
  // FRealCtl3D keeps the Ctl3D value that is wanted while a skin painter forces the inherited one
  // off.
  FRealCtl3D = inherited::Ctl3D();
  FPosition = 0;
  FMin = 0;
  FMax = 100;
  FSmallChange = 1;
  FLargeChange = 1;
  // The repeat timer starts disabled. MouseDown arms it with 400, and RepeatTimerHandler shortens
  // that to 60 after the first tick.
  FTimer = New<TvlTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(400);
  FTimer->SetOnTimer(TNotifyEvent(this, &TvlScrollBar::RepeatTimerHandler));
  // The rectangles are first computed only after all range fields hold their defaults.
  RecalculateAll();
}

void TvlScrollBar::Destroy() {
  FreeAndNil(FTimer);
  FreeAndNil(FThemeChangedNotificator);
  FreeAndNil(FViewInfo);
  FreeAndNil(FLookAndFeel);
  // FCanvas wraps FBitmap's canvas, so it is freed before the bitmap.
  FreeAndNil(FCanvas);
  FreeAndNil(FBitmap);
  inherited::Destroy();
}

void TvlScrollBar::RecalculateAll() {
  // The minimal thumb size comes first because CalculateThumbnailRect reads it.
  FViewInfo->CalculateMinThumnailSize();
  FViewInfo->Calculate();
}

TvlScrollBarViewInfoClass TvlScrollBar::GetViewInfoClass() { return ClassOf<TvlScrollBarViewInfo>(); }

TvlCustomLookAndFeelPainterClass TvlScrollBar::CurrentPainter() { return FLookAndFeel->GetAvailablePainter(totScrollBar); }

void TvlScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // While loading, the bounds are read as stored, so only the rectangles change. Otherwise width
  // and height are swapped through SetBounds, turning a 121 by 17 bar into a 17 by 121 one and
  // recomputing.
  if (ComponentState().Contains(csLoading))
    FViewInfo->Calculate();
  else
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TvlScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect before = BoundsRect();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Nothing is recomputed before Create has made the bitmap, when the bounds did not change, or
  // for an empty size. Otherwise the bitmap follows the client size that Paint copies.
  if (!FBitmap || vlRectsEqual(before, BoundsRect()) || Width() <= 0 || Height() <= 0) return;
  FBitmap->SetSize(Width(), Height());
  FViewInfo->Calculate();
}

void TvlScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize,
                                   Boolean ARedraw) {
  // Invalid combinations throw before any field changes. Position is clamped rather than rejected,
  // so SetPosition(500) on a range of 0 to 100 stores 100.
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(u"Scrollbar property out of range");
  // An immediate repaint needs a window handle.
  const Boolean redraw = ARedraw && HandleAllocated();
  APosition = std::min(std::max(APosition, AMin), AMax);
  // Setting the same values again does nothing and fires no OnChange.
  if (FMin == AMin && FMax == AMax && FPageSize == APageSize && FPosition == APosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  // Redrawn at once only when the bar looks otherwise: over a long range a
  // new position often leaves the thumb on the same pixels (a grid of a
  // million records scrolled by a page), and the bar would be painted
  // again unchanged. Anything else that dirtied it is painted as usual.
  const Boolean wasEnabled = Enabled();
  const TRect thumb = FViewInfo->ThumbnailRect, pageUp = FViewInfo->PageUpRect,
              pageDown = FViewInfo->PageDownRect;
  auto redrawIfChanged = [&] {
    if (redraw && !(Enabled() == wasEnabled && FViewInfo->ThumbnailRect == thumb &&
                    FViewInfo->PageUpRect == pageUp && FViewInfo->PageDownRect == pageDown))
      Repaint();
  };
  // The range or page changed but the position did not: the thumb is recomputed, but OnChange is
  // not fired.
  if (FPosition == APosition) {
    FViewInfo->CalculateThumbnailRect();
    redrawIfChanged();
    return;
  }
  // A position change re-enables the bar, so the thumb computed next is shown even if the bar was
  // disabled. OnChange follows through SignalChange.
  SetEnabled(true);
  FPosition = APosition;
  FViewInfo->CalculateThumbnailRect();
  redrawIfChanged();
  SignalChange();
}

void TvlScrollBar::SignalChange() {
  Changed();
  if (Assigned(FOnChange)) FOnChange(this);
}

// --- Painting ---------------------------------------------------------------------------

void TvlScrollBar::Paint() {
  PaintScrollBar(FCanvas);
  // The whole bar is drawn off screen into FBitmap through FCanvas and copied in one BitBlt.
  // WM_ERASEBKGND is answered without erasing, so the background is not cleared before the copy.
  BitBlt(inherited::Canvas()->Handle(), 0, 0, Width(), Height(), FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TvlScrollBar::PaintScrollBar(TvlCanvas* ACanvas) {
  // The background is drawn first and the parts on top of it. The thumb and page areas are skipped
  // while empty, which they are on a disabled or too short bar.
  DrawBackground(ACanvas, TRect{0, 0, Width(), Height()});
  DrawPart(ACanvas, FViewInfo->TopLeftArrowRect, sbpLineUp);
  DrawPart(ACanvas, FViewInfo->BottomRightArrowRect, sbpLineDown);
  if (!vlIsRectEmpty(FViewInfo->ThumbnailRect)) DrawPart(ACanvas, FViewInfo->ThumbnailRect, sbpThumbnail);
  if (!vlIsRectEmpty(FViewInfo->PageUpRect)) DrawPart(ACanvas, FViewInfo->PageUpRect, sbpPageUp);
  if (!vlIsRectEmpty(FViewInfo->PageDownRect)) DrawPart(ACanvas, FViewInfo->PageDownRect, sbpPageDown);
}

void TvlScrollBar::DrawBackground(TvlCanvas* ACanvas, const TRect& R) {
  CurrentPainter()->DrawScrollBarBackground(ACanvas, R, FKind == sbHorizontal);
}

void TvlScrollBar::DrawPartState(TvlCanvas* ACanvas, const TRect& R, TvlScrollBarPart APart, TvlButtonState AState) {
  CurrentPainter()->DrawScrollBarPart(ACanvas, FKind == sbHorizontal, R, APart, AState);
}

void TvlScrollBar::DrawPart(TvlCanvas* ACanvas, const TRect& R, TvlScrollBarPart APart) {
  DrawPartState(ACanvas, R, APart, GetPartState(APart));
}

Boolean TvlScrollBar::IsHotTrackEnabled() { return CurrentPainter()->IsButtonHotTrack(); }

Integer TvlScrollBar::GetMinThumbSize() { return CurrentPainter()->ScrollBarMinimalThumbSize(FKind == sbVertical); }

void TvlScrollBar::DoScroll(TScrollCode AScrollCode, Integer& APosition) {
  if (Assigned(FOnScroll)) FOnScroll(this, AScrollCode, APosition);
}

TvlScrollBarPart TvlScrollBar::GetPartAtPos(const TPoint& P) {
  // Arrows are tested before the thumb. With no thumb the page areas are empty too, so a click on
  // a disabled bar's track hits nothing.
  if (!vlPointInRect(ClientRect(), P)) return sbpNone;
  if (vlPointInRect(FViewInfo->TopLeftArrowRect, P)) return sbpLineUp;
  if (vlPointInRect(FViewInfo->BottomRightArrowRect, P)) return sbpLineDown;
  if (vlIsRectEmpty(FViewInfo->ThumbnailRect)) return sbpNone;
  if (vlPointInRect(FViewInfo->ThumbnailRect, P)) return sbpThumbnail;
  if (vlPointInRect(FViewInfo->PageUpRect, P)) return sbpPageUp;
  if (vlPointInRect(FViewInfo->PageDownRect, P)) return sbpPageDown;
  return sbpNone;
}

TvlButtonState TvlScrollBar::GetPartState(TvlScrollBarPart APart) {
  if (!Enabled()) return vlbsDisabled;
  // Only the hot part can look hot or pressed. When the painter does not hot-track, the thumb
  // keeps its normal look even while dragged.
  if (APart != FState.HotPart || (APart == sbpThumbnail && !IsHotTrackEnabled())) return vlbsNormal;
  // With nothing pressed, the hot part shows hot except at design time. While a part is pressed,
  // it shows pressed only while the mouse is still over it, because MouseMove moves HotPart away.
  if (FState.PressedPart == sbpNone)
    return ComponentState().Contains(csDesigning) ? vlbsNormal : vlbsHot;
  return FState.PressedPart == APart ? vlbsPressed : vlbsNormal;
}

// --- Scrolling ----------------------------------------------------------------------------

void TvlScrollBar::ExecuteScrollCode(TScrollCode ACode) {
  // Starts from the current position. scTrack, scPosition and scEndScroll leave it unchanged here
  // and only give OnScroll its say.
  Integer pos = FPosition;
  switch (ACode) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  // Clamped before OnScroll and again after it, since the handler may return any value. A
  // line-down by 5 from 98 on 0 to 100 hands OnScroll 100.
  pos = std::min(std::max(pos, FMin), FMax);
  TDispatchHold hold(this);
  DoScroll(ACode, pos);
  if (ComponentState().Contains(csDestroying)) return;  // the handler freed the bar (or the control owning it)
  pos = std::min(std::max(pos, FMin), FMax);
  if (pos == FPosition) return;
  // Tracking stores the position and repaints the thumb without SetScrollParams, so OnChange does
  // not fire while dragging. Every other code goes through SetPosition and fires it.
  if (ACode == scTrack) {
    FPosition = pos;
    FViewInfo->CalculateThumbnailRect();
    Repaint();
  } else {
    SetPosition(pos);
  }
}

void TvlScrollBar::ScrollForPart(TvlScrollBarPart APart) {
  switch (APart) {
    case sbpLineUp: ExecuteScrollCode(scLineUp); break;
    case sbpLineDown: ExecuteScrollCode(scLineDown); break;
    // The thumb maps to scTrack, so after a thumb move OnScroll sees the current FPosition and may
    // still change it.
    case sbpThumbnail: ExecuteScrollCode(scTrack); break;
    case sbpPageUp: ExecuteScrollCode(scPageUp); break;
    case sbpPageDown: ExecuteScrollCode(scPageDown); break;
    default: break;
  }
}

Integer TvlScrollBar::GetPositionFromThumbnail() {
  const Boolean vertical = FKind == sbVertical;
  const Integer start = EndOf(FViewInfo->TopLeftArrowRect, vertical);
  const Integer track = StartOf(FViewInfo->BottomRightArrowRect, vertical) - start;
  const Integer thumb = EndOf(FViewInfo->ThumbnailRect, vertical) - StartOf(FViewInfo->ThumbnailRect, vertical);
  // This inverts CalculateThumbnailRect; with a page, the range is the d used there. In its
  // example, a 32-pixel thumb 64 pixels into a 160 track gives 0 + 80 * 64 / 128 = 40.
  const Integer range = FPageSize > 0 ? FMax - FMin - FPageSize + 1 : FMax - FMin;
  const Integer free = track - thumb;
  // A thumb that fills the whole track stands for Min.
  if (free <= 0) return FMin;
  return FMin + MulDiv(range, StartOf(FViewInfo->ThumbnailRect, vertical) - start, free);
}

Integer TvlScrollBar::GetPositionFromTrackedThumbnail() {
  // The thumb back where it was pressed stands for the position it had: the
  // pixels map back to it only approximately.
  const TPoint at{FViewInfo->ThumbnailRect.Left, FViewInfo->ThumbnailRect.Top};
  return at == FSaveThumbnailPos ? FSavePosition : GetPositionFromThumbnail();
}

void TvlScrollBar::RepeatTimerHandler(TObject*) {
  const TvlScrollBarPart pressed = FState.PressedPart;
  // Repeats only while the mouse is still captured and an arrow or page area is pressed; anything
  // else ends the press.
  if (MouseCapture() && pressed != sbpNone && pressed != sbpThumbnail) {
    // The first tick comes after the 400 set by MouseDown, and later ticks come every 60.
    if (FTimer->Interval() == 400) FTimer->SetInterval(60);
    TDispatchHold hold(this);
    ScrollForPart(pressed);
    if (ComponentState().Contains(csDestroying)) return;
    TPoint cursor{};
    GetCursorPos(&cursor);
    // Repeats only while the cursor is over the pressed part. Paging towards the cursor therefore
    // stops once the thumb reaches it, because the point then lies on the thumb, and MouseMove
    // resumes it when the mouse re-enters the part.
    FTimer->SetEnabled(GetPartAtPos(ScreenToClient(cursor)) == pressed);
  } else {
    FinishScrolling();
  }
}

void TvlScrollBar::FinishScrolling() {
  // Returns at once when no press is in progress, so mouse-up, cancel-mode, hiding and disabling
  // can all call it.
  if (FState.PressedPart == sbpNone) return;
  // Each scroll code runs handlers that may free the bar.
  TDispatchHold hold(this);
  if (FState.PressedPart == sbpThumbnail) {
    // A dragged thumb commits the position its pixels stand for, then reports scPosition before
    // scEndScroll.
    SetPosition(GetPositionFromTrackedThumbnail());
    if (ComponentState().Contains(csDestroying)) return;
    ExecuteScrollCode(scPosition);
    if (ComponentState().Contains(csDestroying)) return;
  }
  FTimer->SetEnabled(false);
  FState.PressedPart = sbpNone;
  FState.HotPart = sbpNone;
  ExecuteScrollCode(scEndScroll);
  if (ComponentState().Contains(csDestroying)) return;
  // The thumb moves from its dragged pixels to the rectangle that the stored position gives.
  FViewInfo->CalculateThumbnailRect();
  Invalidate();
}

// --- Mouse ----------------------------------------------------------------------------------

void TvlScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const TvlScrollBarPart part = GetPartAtPos(TPoint{X, Y});
  if (part == sbpNone) return;
  if (part == sbpThumbnail) {
    // These three saved values are what MouseMove measures the drag from and what the bar returns
    // to when the drag leaves the tracking zone.
    FDownMousePos = TPoint{X, Y};
    FSavePosition = FPosition;
    FSaveThumbnailPos = TPoint{FViewInfo->ThumbnailRect.Left, FViewInfo->ThumbnailRect.Top};
    ExecuteScrollCode(scTrack);
    if (ComponentState().Contains(csDestroying)) return;
  }
  FState.PressedPart = part;
  FState.HotPart = part;
  // Arrows and page areas scroll once on the press, then repeat after the first timer delay.
  if (part != sbpThumbnail) {
    ScrollForPart(part);
    if (ComponentState().Contains(csDestroying)) return;
    FTimer->SetInterval(400);
    FTimer->SetEnabled(true);
  }
  Repaint();
}

void TvlScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  const Boolean vertical = FKind == sbVertical;
  // Without a dragged thumb, movement only updates HotPart and pauses or resumes auto-repeat as
  // the mouse leaves or re-enters the pressed part.
  if (FState.PressedPart != sbpThumbnail) {
    const TvlScrollBarPart part = GetPartAtPos(TPoint{X, Y});
    if (FState.PressedPart != sbpNone) FTimer->SetEnabled(part == FState.PressedPart);
    if (part != FState.HotPart) {
      FState.HotPart = part;
      if (IsHotTrackEnabled()) Repaint();
    }
    return;
  }
  const Integer w = Width(), h = Height();
  // The tracking zone reaches 34 pixels past each end of the bar and 136 pixels to either side of
  // it. For a vertical bar 17 by 200, x runs from -136 to 153 and y from -34 to 234.
  const TRect zone = vertical ? TRect{-136, -34, w + 136, h + 34} : TRect{-34, -136, w + 34, h + 136};
  if (FUnlimitedTracking || vlPointInRect(zone, TPoint{X, Y})) {
    // The thumb follows the mouse by the distance moved since the press, measured from its saved
    // corner and clamped between the two arrows.
    const Integer delta = vertical ? Y - FDownMousePos.Y : X - FDownMousePos.X;
    if (delta == 0 && (vertical ? FViewInfo->ThumbnailRect.Top == FSaveThumbnailPos.Y
                                : FViewInfo->ThumbnailRect.Left == FSaveThumbnailPos.X))
      return;
    const Integer thumb = EndOf(FViewInfo->ThumbnailRect, vertical) - StartOf(FViewInfo->ThumbnailRect, vertical);
    const Integer first = EndOf(FViewInfo->TopLeftArrowRect, vertical);
    const Integer last = StartOf(FViewInfo->BottomRightArrowRect, vertical) - thumb;
    const Integer saved = vertical ? FSaveThumbnailPos.Y : FSaveThumbnailPos.X;
    const Integer start = std::max(first, std::min(saved + delta, last));
    FViewInfo->SetThumbnailPos(vertical ? TPoint{FSaveThumbnailPos.X, start} : TPoint{start, FSaveThumbnailPos.Y});
    FViewInfo->AdjustPageRects();
    Repaint();
    // The new position goes to OnScroll through scTrack, and ExecuteScrollCode repaints again only
    // if the handler altered it.
    const Integer pos = GetPositionFromTrackedThumbnail();
    if (pos != FPosition) {
      FPosition = pos;
      ScrollForPart(sbpThumbnail);
    }
  } else if (FSavePosition != FPosition) {
    SetPosition(FSavePosition);
    if (!ComponentState().Contains(csDestroying)) ScrollForPart(sbpThumbnail);
  }
}

void TvlScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  FinishScrolling();
  // FinishScrolling cleared HotPart, so it is taken again from the release point.
  if (!ComponentState().Contains(csDestroying)) FState.HotPart = GetPartAtPos(TPoint{X, Y});
}

void TvlScrollBar::MouseEnter(TControl*) {
  // Repaints only when the look can change: with hot tracking, or while an arrow or page area is
  // pressed.
  if (IsHotTrackEnabled() || (FState.PressedPart != sbpNone && FState.PressedPart != sbpThumbnail)) Repaint();
}

void TvlScrollBar::MouseLeave(TControl*) {
  // While the thumb is dragged HotPart is kept, so the thumb keeps its pressed look while the
  // mouse is outside the bar.
  if (FState.PressedPart == sbpThumbnail) return;
  FState.HotPart = sbpNone;
  Invalidate();
}

// --- Look and feel, 3-D border, themes -----------------------------------------------------

void TvlScrollBar::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) {
  // FChangingCtl3D marks the inherited Ctl3D changes made here, so the CM_CTL3DCHANGED handler
  // does not record them as wanted values. A skin painter forces Ctl3D off after saving it;
  // without a skin the saved value comes back.
  FChangingCtl3D = true;
  if (FLookAndFeel->SkinPainter() && inherited::Ctl3D()) {
    FRealCtl3D = inherited::Ctl3D();
    inherited::SetCtl3D(false);
  } else if (!FLookAndFeel->SkinPainter()) {
    inherited::SetCtl3D(FRealCtl3D);
  }
  FChangingCtl3D = false;
  RecalculateAll();
  Invalidate();
}

void TvlScrollBar::SetCtl3D(Boolean Value) {
  // The wanted value is always recorded. Turning it on under a skin sends CM_CTL3DCHANGED, whose
  // handler runs LookAndFeelChanged and switches the inherited value off again.
  FRealCtl3D = Value;
  if (inherited::Ctl3D() != Value) inherited::SetCtl3D(Value);
}

void TvlScrollBar::ThemeChanged() {
  // A new theme can change the painter's minimal thumb, so RecalculateAll runs before repainting;
  // the parent is realigned as well.
  RecalculateAll();
  vlUpdateScrollBarBitmaps();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TvlScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Paint covers the whole client area from the bitmap, so erasing is reported as done without
    // drawing anything.
    case WM_ERASEBKGND:
      Message.Result = 1;
      break;
    case WM_CANCELMODE:
      inherited::Dispatch(Message);
      // Losing the mouse to another window ends any press as if the button had been released.
      FinishScrolling();
      break;
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The scroll code is the low word of WParam.
      ExecuteScrollCode(TScrollCode(LOWORD(Message.WParam)));
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      vlNotifyMouseEnterLeave(this, this, Message);
      break;
    case CM_VISIBLECHANGED:
      inherited::Dispatch(Message);
      if (!Visible()) FinishScrolling();
      break;
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      // Recomputed first, since a disabled bar has no thumb; disabling also ends any press.
      FViewInfo->Calculate();
      if (!Enabled()) FinishScrolling();
      Invalidate();
      break;
    case CM_CTL3DCHANGED:
      inherited::Dispatch(Message);
      if (!FChangingCtl3D) {
        // Only a Ctl3D change from outside updates FRealCtl3D, after which the skin rule is
        // applied again.
        FRealCtl3D = inherited::Ctl3D();
        LookAndFeelChanged(FLookAndFeel, TvlLookAndFeelValues{});
      }
      break;
    case CM_SYSCOLORCHANGE:
      // System colour changes and control-colour requests refresh the scroll-bar bitmaps before
      // the default handling runs.
      vlUpdateScrollBarBitmaps();
      inherited::Dispatch(Message);
      break;
    case CN_CTLCOLORSCROLLBAR:
      vlUpdateScrollBarBitmaps();
      Message.Result = DefWindowProcW(Handle(), Message.Msg, Message.WParam, Message.LParam);
      break;
    default:
      inherited::Dispatch(Message);
  }
}
