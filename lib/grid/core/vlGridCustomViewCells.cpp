// The cells of a view (look, text, state machine, hit tests, hints), their
// transient painter, the popup a cell may own and the design selector.
#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"

namespace {

// The measuring rectangle of a text width: no limit.
constexpr Integer MeasureExtent = 1073741823;

// A and B overlapping, empty (0, 0, 0, 0) when they do not.
TRect IntersectRects(const TRect& A, const TRect& B) {
  // The overlap takes the larger left and top edges and the smaller right and bottom edges; for
  // example A {0,0,10,10} and B {5,5,20,20} give {5,5,10,10}.
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  // Rectangles that only touch, such as A.Right == B.Left, leave Left == Right and count as not
  // overlapping.
  if (R.Left >= R.Right || R.Top >= R.Bottom) return TRect{};
  return R;
}

// R clipped to AClip when AClip is not empty.
TRect ClipWhenSet(const TRect& R, const TRect& AClip) {
  // An empty AClip means no limit, so R passes unchanged; a set clip that misses R yields an empty
  // rectangle.
  return vlIsRectEmpty(AClip) ? R : IntersectRects(R, AClip);
}

// Edges are inclusive, so a rectangle equal to AOuter counts as inside.
Boolean RectInside(const TRect& AInner, const TRect& AOuter) {
  return AInner.Left >= AOuter.Left && AInner.Top >= AOuter.Top && AInner.Right <= AOuter.Right &&
         AInner.Bottom <= AOuter.Bottom;
}

}  // namespace

// --- TvlCustomGridCellViewInfo ------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridCellViewInfo)

void TvlCustomGridCellViewInfo::Create() {
  inherited::Create();
  // A cell starts visible.
  FVisible = true;
}

void TvlCustomGridCellViewInfo::AfterConstruction() {
  // A cell reclaims the popup only when the popup is visible and has no owner.
  inherited::AfterConstruction();
  // A cell made anew by a recalculation takes over the popup its
  // predecessor left open.
  if (ClosePopupOnOwnerLoss() || !HasPopup()) return;
  TvlCustomGridPopup* Popup = GetPopup();
  if (Popup && Popup->Visible() && CanReclaimPopup()) {
    Popup->SetOwner(this);
    // Through StateChanged this may capture the mouse; its ShowPopup call returns at once because
    // the popup is already visible.
    SetState(gcsPressed);
  }
}

void TvlCustomGridCellViewInfo::BeforeDestruction() {
  // The flag is set before the inherited teardown, so DoInvalidate requests no repaint from that
  // point on.
  FIsDestroying = true;
  inherited::BeforeDestruction();
}

void TvlCustomGridCellViewInfo::Destroy() {
  FIsDestroying = true;
  // The linked hit test is cleared only while it still names this cell, so it never keeps a
  // pointer to a freed cell.
  if (FLinkedHitTest && FLinkedHitTest->ViewInfo() == this) FLinkedHitTest->SetViewInfo(nullptr);
  // A held hit test may name the cell too.
  if (TGridHitTests* Pool = GridHitTests()) Pool->ViewInfoDestroyed(this);
  // dynamic_cast<void*> compares the addresses of the complete objects, so the test holds even
  // when Owner() returns a pointer to another base of the same cell.
  if (HasPopup())
    if (TvlCustomGridPopup* Popup = GetPopup();
        Popup && Popup->Owner() &&
        dynamic_cast<void*>(Popup->Owner()) == dynamic_cast<void*>(this))
      Popup->SetOwner(nullptr);
  // Capture is released first, because CaptureLost or later mouse events could otherwise reach a
  // cell that is being destroyed.
  SetMouseCapture(false);
  // No repaint any more (FIsDestroying), but the mouse tracking stops.
  SetState(gcsNone);
  // SetState returns early when the state is already gcsNone and then stops no tracking, so
  // tracking is stopped here as well.
  vlStopMouseTracking(this);
  inherited::Destroy();
}

// A cell is quiet only when no state, capture, tracking, linked hit test or owned popup still
// refers to it.
Boolean TvlCustomGridCellViewInfo::IsQuiet() {
  if (FState != gcsNone || MouseCapture() || vlIsMouseTracking(this)) return false;
  if (FLinkedHitTest && FLinkedHitTest->ViewInfo() == this) return false;
  if (HasPopup())
    if (TvlCustomGridPopup* Popup = GetPopup();
        Popup && Popup->Owner() && dynamic_cast<void*>(Popup->Owner()) == dynamic_cast<void*>(this))
      return false;
  return true;
}

void TvlCustomGridCellViewInfo::ForgetCalculation() {
  // Hit tests held in the pool that name this cell are dropped, and both flags are cleared, so the
  // next CalculateViewParams and Calculate start over.
  if (TGridHitTests* Pool = GridHitTests()) Pool->ViewInfoDestroyed(this);
  FCalculated = false;
  FParamsCalculated = false;
  ResetContentBounds();
}

// Losing capture from outside ends any hot or pressed state.
void TvlCustomGridCellViewInfo::CaptureLost() { SetState(gcsNone); }

void TvlCustomGridCellViewInfo::MouseLeave() {
  // While the mouse is captured, MouseMove decides the state, so leaving changes nothing.
  if (MouseCapture()) return;
  // A pressed toggle stays pressed when the mouse leaves; only a hot cell or a pressed plain
  // button is reset.
  if (FState == gcsSelected || (FState == gcsPressed && !IsToggle())) SetState(gcsNone);
}

// New bounds make the cached client and content rectangles stale; they are recomputed on their
// next read.
void TvlCustomGridCellViewInfo::AfterCalculateBounds() { ResetContentBounds(); }

void TvlCustomGridCellViewInfo::AfterCustomDraw(TvlCanvas* ACanvas) {
  // Runs only when the custom draw left default painting to proceed, so any canvas changes made by
  // the handler flow into the default painting through Params.
  Params.Color = ACanvas->Brush()->Color();
  Params.Font = ACanvas->Font();
  Params.TextColor = ACanvas->Font()->Color();
}

// The handler starts from a canvas that already holds the cell's colour and font.
void TvlCustomGridCellViewInfo::BeforeCustomDraw(TvlCanvas* ACanvas) { ACanvas->SetParams(Params); }

// Only the sides present in FBorders are taken off; for example Bounds {0,0,100,20} with left and
// bottom borders of width 1 give {1,0,100,19}.
TRect TvlCustomGridCellViewInfo::CalculateClientBounds() {
  TRect R = Bounds;
  if (FBorders.Contains(bLeft)) R.Left += GetBorderWidth(bLeft);
  if (FBorders.Contains(bTop)) R.Top += GetBorderWidth(bTop);
  if (FBorders.Contains(bRight)) R.Right -= GetBorderWidth(bRight);
  if (FBorders.Contains(bBottom)) R.Bottom -= GetBorderWidth(bBottom);
  return R;
}

// The width is set last, after the alignment, params, borders, text and line flags it may use are
// in place.
void TvlCustomGridCellViewInfo::DoCalculateParams() {
  FAlignmentHorz = GetAlignmentHorz();
  FAlignmentVert = GetAlignmentVert();
  GetViewParams(Params);
  FBorders = GetBorders();
  if (IsTextKnownWithLook()) FText = GetText();
  MultiLine = GetMultiLine();
  MultiLinePainting = CalculateMultiLinePainting();
  SetWidth(CalculateWidth());
}

void TvlCustomGridCellViewInfo::DoInvalidate() {
  // A cell being destroyed never asks for a repaint.
  if (FIsDestroying) return;
  if (TvlControl* Control = GetControl()) Control->InvalidateRect(Bounds, true);
}

// A true result means the handler painted the cell; on false the canvas changes are copied back
// and default painting follows.
Boolean TvlCustomGridCellViewInfo::DoCustomDraw(TvlCanvas* ACanvas) {
  if (!HasCustomDraw()) return false;
  BeforeCustomDraw(ACanvas);
  const Boolean Result = CustomDraw(ACanvas);
  if (!Result) AfterCustomDraw(ACanvas);
  return Result;
}

Boolean TvlCustomGridCellViewInfo::DoCustomDrawBackground(TvlCanvas* ACanvas) {
  if (!HasCustomDrawBackground()) return false;
  BeforeCustomDraw(ACanvas);
  const Boolean Result = CustomDrawBackground(ACanvas);
  if (!Result) AfterCustomDraw(ACanvas);
  return Result;
}

// Each strip lies just outside ClientBounds; for example client {1,1,99,19} with a left border of
// width 1 gives {0,1,1,19}.
TRect TvlCustomGridCellViewInfo::GetBorderBounds(TvlBorder ASide) {
  const TRect C = ClientBounds();
  TRect R = C;
  switch (ASide) {
    case bLeft:
      R.Right = C.Left;
      R.Left = C.Left - GetBorderWidth(bLeft);
      break;
    case bRight:
      R.Left = C.Right;
      R.Right = C.Right + GetBorderWidth(bRight);
      break;
    case bTop:
      R.Bottom = C.Top;
      R.Top = C.Top - GetBorderWidth(bTop);
      break;
    case bBottom:
      R.Top = C.Bottom;
      R.Bottom = C.Bottom + GetBorderWidth(bBottom);
      break;
  }
  // The side strips cover the corners of the top and bottom strips.
  if (ASide == bLeft || ASide == bRight) {
    // The top and bottom corners are painted by the side strips, so the top and bottom strips
    // never overlap them; with a top border of width 1 the left strip above becomes {0,0,1,19}.
    if (FBorders.Contains(bTop)) R.Top -= GetBorderWidth(bTop);
    if (FBorders.Contains(bBottom)) R.Bottom += GetBorderWidth(bBottom);
  }
  return R;
}

// The base cell has no canvas of its own, and every subclass that paints must override this.
TvlCanvas* TvlCustomGridCellViewInfo::GetCanvas() { AbstractError(); }

TvlControl* TvlCustomGridCellViewInfo::GetControl() {
  TvlCanvas* Canvas = GetCanvas();
  // The result is null when no canvas exists or the canvas does not wrap a control canvas.
  if (!Canvas || !Canvas->Canvas()) return nullptr;
  // A control canvas names the control it paints.
  if (auto* CC = dynamic_cast<TControlCanvas*>(Canvas->Canvas()))
    return dynamic_cast<TvlControl*>(CC->Control());
  return nullptr;
}

// The design frame lies one pixel inside the cell on every side.
TRect TvlCustomGridCellViewInfo::GetDesignSelectionBounds() { return vlInflateRectBy(Bounds, -1, -1); }

TClass TvlCustomGridCellViewInfo::GetHitTestClass() { AbstractError(); }

Boolean TvlCustomGridCellViewInfo::GetMouseCapture() {
  TvlControl* Control = GetControl();
  // The control holds capture per object, so this is true only when this very cell is the captured
  // object.
  return Control && Control->MouseCaptureObject() == this;
}

TvlCustomGridCellPainterClass TvlCustomGridCellViewInfo::GetPainterClass() {
  return ClassOf<TvlCustomGridCellPainter>();
}

TRect TvlCustomGridCellViewInfo::GetTextAreaBounds() {
  // For example, content {0,0,100,20} with a TextOffset of 2 gives {2,2,98,18}.
  return vlInflateRectBy(ContentBounds(), -TextOffset, -TextOffset);
}

Integer TvlCustomGridCellViewInfo::GetTextAttributes(Boolean AForPainting) {
  Integer Result = 0;
  // Alignments other than right or centre fall back to left, and on the vertical axis to top.
  switch (FAlignmentHorz) {
    case taRightJustify: Result |= vlAlignRight; break;
    case taCenter: Result |= vlAlignHCenter; break;
    default: Result |= vlAlignLeft; break;
  }
  switch (FAlignmentVert) {
    case vaBottom: Result |= vlAlignBottom; break;
    case vaCenter: Result |= vlAlignVCenter; break;
    default: Result |= vlAlignTop; break;
  }
  // Painting and measuring may use different line modes, because MultiLine and MultiLinePainting
  // are computed separately.
  if (AForPainting ? MultiLinePainting : MultiLine)
    Result |= vlWordBreak;
  else
    Result |= vlSingleLine;
  if (GetShowEndEllipsis()) Result |= vlShowEndEllipsis;
  return Result;
}

Integer TvlCustomGridCellViewInfo::GetTextCellHeight(TvlCustomGridViewInfo* AGridViewInfo, TFont* AFont) {
  CalculateViewParams();
  // A multi-line cell uses its measured text height; a single-line cell uses the height of its own
  // font, or of AFont when it has none.
  const Integer H = MultiLine ? TextHeight() : AGridViewInfo->GetFontHeight(Params.Font ? Params.Font : AFont);
  return GetCellHeight(H);
}

Boolean TvlCustomGridCellViewInfo::IsOwnHitTest(TvlCustomGridHitTest* AHitTest) {
  // The class must match exactly, so a hit test of a derived class does not count as this cell's
  // own.
  return AHitTest && AHitTest->ClassType() == GetHitTestClass();
}

void TvlCustomGridCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  AHitTest->SetViewInfo(this);
}

void TvlCustomGridCellViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  Bounds = vlOffsetRect(Bounds, AOffsetX, AOffsetY);
  // Empty cached rectangles stay empty, so they are computed lazily at the new place instead of
  // being moved.
  if (!vlIsRectEmpty(FClientBounds)) FClientBounds = vlOffsetRect(FClientBounds, AOffsetX, AOffsetY);
  if (!vlIsRectEmpty(FContentBounds)) FContentBounds = vlOffsetRect(FContentBounds, AOffsetX, AOffsetY);
}

void TvlCustomGridCellViewInfo::RestoreParams(const TvlViewParams& ASavedParams) { Params = ASavedParams; }

void TvlCustomGridCellViewInfo::SaveParams(TvlViewParams& ASavedParams) { ASavedParams = Params; }

// Only the bottom edge moves; Top stays fixed.
void TvlCustomGridCellViewInfo::SetHeight(Integer Value) { Bounds.Bottom = Bounds.Top + Value; }

// Only the right edge moves; Left stays fixed.
void TvlCustomGridCellViewInfo::SetWidth(Integer Value) { Bounds.Right = Bounds.Left + Value; }

void TvlCustomGridCellViewInfo::SetMouseCapture(Boolean Value) {
  TvlControl* Control = GetControl();
  // Nothing happens without a control or when capture already matches, so releasing never takes
  // capture away from another object.
  if (!Control || MouseCapture() == Value) return;
  Control->SetMouseCaptureObject(Value ? this : nullptr);
}

void TvlCustomGridCellViewInfo::SetState(TvlGridCellState Value) {
  // Setting the same state again runs no hooks and causes no repaint.
  if (FState == Value) return;
  const TvlGridCellState Prev = FState;
  // BeforeStateChange still sees the old state in FState.
  BeforeStateChange();
  FState = Value;
  StateChanged(Prev);
}

void TvlCustomGridCellViewInfo::StateChanged(TvlGridCellState APrevState) {
  if (InvalidateOnStateChange()) Invalidate();
  // Hot starts tracking over RealBounds on the control, none stops it, and pressed may capture the
  // mouse and open the popup.
  switch (FState) {
    case gcsNone:
      vlStopMouseTracking(this);
      break;
    case gcsSelected:
      if (TvlControl* Control = GetControl()) vlStartMouseTracking(Control, RealBounds(), this);
      break;
    case gcsPressed:
      if (CaptureMouseOnPress()) SetMouseCapture(true);
      if (HasPopup()) ShowPopup();
      break;
  }
}

void TvlCustomGridCellViewInfo::ShowPopup() {
  TvlCustomGridPopup* Popup = GetPopup();
  // Nothing happens when there is no popup or it is already open, so repeated presses never reopen
  // it.
  if (!Popup || Popup->Visible()) return;
  Popup->SetOwner(this);
  Popup->Popup();
}

Boolean TvlCustomGridCellViewInfo::CanReclaimPopup() {
  TvlCustomGridPopup* Popup = GetPopup();
  // Only a popup with no owner can be taken over.
  return Popup && !Popup->Owner();
}

void TvlCustomGridCellViewInfo::BeforeRecalculation() {
  FParamsCalculated = false;
  // Bounds is reset to RealBounds because Recalculate then passes Bounds to Calculate, so the cell
  // is recalculated at its real place.
  Bounds = RealBounds();
}

void TvlCustomGridCellViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                          Integer AHeight) {
  CalculateViewParams();
  // A width or height of -1 asks the cell to compute its own size.
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound + AWidth, ATopBound + AHeight};
  AfterCalculateBounds();
  FCalculated = true;
}

void TvlCustomGridCellViewInfo::Calculate(const TRect& ABounds) {
  // Negative extents are clamped to 0, so an inverted rectangle with a width of -1 is laid out as
  // zero-width and never taken as a request for a computed width.
  Calculate(ABounds.Left, ABounds.Top, std::max(0, ABounds.Width()), std::max(0, ABounds.Height()));
}

Integer TvlCustomGridCellViewInfo::GetBestFitWidth() {
  CalculateViewParams();
  // The best fit is the text width with its offsets plus the left and right border widths.
  return GetBorderWidth(bLeft) + TextWidthWithOffset() + GetBorderWidth(bRight);
}

TvlCustomGridHitTest* TvlCustomGridCellViewInfo::GetHitTest(const TPoint& P) {
  // Hidden cells, and points outside the cell, produce no hit test.
  if (!VisibleForHitTest() || !HasHitTestPoint(P)) return nullptr;
  const TClass HitTestClass = GetHitTestClass();
  if (!HitTestClass) return nullptr;
  TvlCustomGridHitTest* Result = TvlCustomGridHitTestClass(HitTestClass)->Instance(P);
  // The new hit test is bound to this cell, and subclasses add their own data to it.
  InitHitTest(Result);
  return Result;
}

Boolean TvlCustomGridCellViewInfo::HasPoint(const TPoint& P) {
  // The real bounds are clipped to the visible bounds when those are set, so a point in a hidden
  // part of the cell does not hit it.
  return vlPointInRect(ClipWhenSet(RealBounds(), GetVisibleBounds()), P);
}

Boolean TvlCustomGridCellViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                             TShiftState AShift) {
  // Only the left button acts, and only on a hot-tracked cell hit through its own hit test class.
  if (AButton != mbLeft || !GetHotTrack() || !IsOwnHitTest(AHitTest)) return false;
  // A plain button always becomes pressed; a toggle goes from hot to pressed, from pressed back to
  // hot, and from none to pressed.
  if (!IsToggle() || FState == gcsSelected)
    SetState(gcsPressed);
  else if (FState == gcsPressed)
    SetState(gcsSelected);
  else
    SetState(gcsPressed);
  return true;
}

Boolean TvlCustomGridCellViewInfo::MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  if (!GetHotTrack()) return false;
  // The mouse counts as over the cell only when the hit test is of the cell's own class and names
  // this cell.
  const Boolean Over = IsOwnHitTest(AHitTest) && AHitTest->ViewInfo() == this;
  if (IsToggle()) {
    // A pressed toggle keeps its state while the mouse moves; otherwise it follows the hover.
    if (FState != gcsPressed) SetState(Over ? gcsSelected : gcsNone);
  } else if (Over) {
    // A captured plain button is pressed while over the cell and drops to hot when outside, so
    // dragging out and back re-presses it.
    SetState(MouseCapture() ? gcsPressed : gcsSelected);
  } else {
    SetState(MouseCapture() ? gcsSelected : gcsNone);
  }
  return true;
}

Boolean TvlCustomGridCellViewInfo::MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                           TShiftState AShift) {
  // Toggles act on mouse down, so a release is not handled for them.
  if (AButton != mbLeft || IsToggle()) return false;
  const Boolean WasPressed = FState == gcsPressed;
  SetState(gcsNone);
  // Click fires only if the cell was still pressed; a captured press dragged outside became hot,
  // so releasing there does not click.
  if (WasPressed) Click();
  return WasPressed;
}

void TvlCustomGridCellViewInfo::Paint(TvlCanvas* ACanvas) {
  if (!GetIsVisibleForPainting()) return;
  TvlCustomGridCellPainterClass PainterClass = GetPainterClass();
  if (!PainterClass) return;
  TvlCanvas* Canvas = ACanvas ? ACanvas : GetCanvas();
  // An active reuse scope paints with a kept painter; when it declines, a temporary painter is
  // made.
  if (TvlGridCellPainterReuse* Reuse = TvlGridCellPainterReuse::Current())
    if (Reuse->Paint(PainterClass, Canvas, this)) return;
  TvlCustomGridCellPainter* Painter = CreateFrom(PainterClass, &TvlCustomGridCellPainter::Create, Canvas, this);
  // The temporary painter is freed on every exit, including one by exception.
  Finally done([&] { Free(Painter); });
  Painter->MainPaint();
}

void TvlCustomGridCellViewInfo::CalculateViewParams() {
  // The busy flag makes a nested call made during DoCalculateParams return at once instead of
  // recursing.
  if (FParamsCalculated || FCalculatingParams) return;
  FCalculatingParams = true;
  // The params count as calculated even when DoCalculateParams throws, so a failing calculation is
  // not retried on every call.
  Finally done([&] {
    FCalculatingParams = false;
    FParamsCalculated = true;
  });
  DoCalculateParams();
}

void TvlCustomGridCellViewInfo::Recalculate() {
  BeforeRecalculation();
  Calculate(Bounds);
}

void TvlCustomGridCellViewInfo::Update() {
  Recalculate();
  Invalidate();
}

void TvlCustomGridCellViewInfo::ResetContentBounds() {
  FClientBounds = TRect{};
  FContentBounds = TRect{};
}

void TvlCustomGridCellViewInfo::DoOffset(Integer AOffsetX, Integer AOffsetY) {
  // An uncalculated cell has no bounds to move.
  if (!FCalculated) return;
  OffsetBounds(AOffsetX, AOffsetY);
  // Moving the cell from under the mouse ends any hot or pressed state.
  SetState(gcsNone);
  MouseLeave();
}

Integer TvlCustomGridCellViewInfo::MeasureTextWidth(Integer AFontAngle) {
  CalculateViewParams();
  TvlCanvas* Canvas = GetCanvas();
  // The shared canvas is given the cell's font, and a rotated font angle is undone on every exit.
  if (Params.Font) Canvas->Font()->Assign(Params.Font);
  if (AFontAngle != 0) Canvas->SetFontAngle(AFontAngle);
  Finally reset([&] {
    if (AFontAngle != 0) Canvas->SetFontAngle(0);
  });
  // The measuring rectangle is made so large that it never forces a line break.
  TRect R{0, 0, MeasureExtent, MeasureExtent};
  // The horizontal and vertical centre flags and the right flag are stripped and left is forced,
  // so the measured rectangle starts at 0 and its width is the text width.
  const Integer Flags = (GetTextAttributes(false) & ~(vlAlignHCenter | vlAlignRight | vlAlignVCenter)) | vlAlignLeft;
  Canvas->TextExtent(FText, R, Flags);
  return R.Width();
}

Integer TvlCustomGridCellViewInfo::MeasureTextHeight(Integer AFontAngle) {
  CalculateViewParams();
  TvlCanvas* Canvas = GetCanvas();
  if (Params.Font) Canvas->Font()->Assign(Params.Font);
  if (AFontAngle != 0) Canvas->SetFontAngle(AFontAngle);
  Finally reset([&] {
    if (AFontAngle != 0) Canvas->SetFontAngle(0);
  });
  // Height is measured within the text area's width, so word-broken text wraps there; top
  // alignment makes R.Height() the text height.
  TRect R = TextAreaBounds();
  const Integer Flags = (GetTextAttributes(false) & ~(vlAlignBottom | vlAlignVCenter)) | vlAlignTop;
  Canvas->TextExtent(FText, R, Flags);
  return R.Height();
}

TvlButtonState TvlCustomGridCellViewInfo::ButtonState() { return vlGridCellStateToButtonState(ActualState()); }

TRect TvlCustomGridCellViewInfo::ClientBounds() {
  // The rectangle is cached until ResetContentBounds; an empty result is recomputed on each call.
  if (vlIsRectEmpty(FClientBounds)) FClientBounds = CalculateClientBounds();
  return FClientBounds;
}

TRect TvlCustomGridCellViewInfo::ContentBounds() {
  if (vlIsRectEmpty(FContentBounds)) FContentBounds = CalculateContentBounds();
  return FContentBounds;
}

TRect TvlCustomGridCellViewInfo::TextBounds() {
  const TRect Area = TextAreaBounds();
  const Integer W = TextWidth();
  // A text painted on several lines that is wider than its area takes the
  // whole area.
  if (MultiLinePainting && W > Area.Width()) return Area;
  TRect R = Area;
  switch (FAlignmentHorz) {
    case taRightJustify: R.Left = R.Right - W; break;
    case taCenter:
      // For example, area {10,0,110,20} with a text width of 40 centres to Left 40 and Right 80.
      R.Left = (Area.Left + Area.Right - W) / 2;
      R.Right = R.Left + W;
      break;
    default: R.Right = R.Left + W; break;
  }
  const Integer H = TextHeight();
  switch (FAlignmentVert) {
    case vaBottom: R.Top = R.Bottom - H; break;
    case vaCenter:
      R.Top = (Area.Top + Area.Bottom - H) / 2;
      R.Bottom = R.Top + H;
      break;
    default: R.Bottom = R.Top + H; break;
  }
  return R;
}

// --- TvlCustomGridViewCellViewInfo -------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridViewCellViewInfo)

void TvlCustomGridViewCellViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) {
  // The grid view info is stored before the inherited Create, so any hook run during creation can
  // already reach it.
  FGridViewInfo = AGridViewInfo;
  inherited::Create();
}

void TvlCustomGridViewCellViewInfo::Destroy() {
  if (FGridViewInfo) {
    // The cell is removed from the active list, and the hint it shows is hidden, so neither refers
    // to a freed cell.
    FGridViewInfo->RemoveActiveViewInfo(this, true);
    if (TvlCustomGridController* C = FGridViewInfo->Controller(); C && C->HintCellViewInfo() == this)
      C->HideHint();
  }
  inherited::Destroy();
}

TvlCustomGridView* TvlCustomGridViewCellViewInfo::GridView() const { return FGridViewInfo->GridView(); }

TvlCustomLookAndFeelPainterClass TvlCustomGridViewCellViewInfo::LookAndFeelPainter() const {
  return GridView()->LookAndFeelPainter();
}

void TvlCustomGridViewCellViewInfo::AfterCalculateBounds() {
  inherited::AfterCalculateBounds();
  // Rechecking applies only to hot-tracked cells that ask for it.
  if (!RecheckMouseAfterCalculate() || !GetHotTrack()) return;
  TvlGridSite* Site = FGridViewInfo->Site();
  // Hit testing needs a site with a window handle whose visibility may be changed.
  if (!Site || !Site->HandleAllocated() || !FGridViewInfo->CanChangeSiteVisibility()) return;
  // A cell that appears under a resting mouse becomes hot.
  TvlCustomGridHitTest* HitTest = FGridViewInfo->GetHitTest(FGridViewInfo->MousePos());
  // The empty shift state stands for a move with no keys held.
  if (HitTest && HitTest->ViewInfo() == this) MouseMove(HitTest, TShiftState());
}

// A view cell repaints through its view, passing its bounds, rather than invalidating the control
// directly.
void TvlCustomGridViewCellViewInfo::DoInvalidate() { GridView()->ViewChanged(Bounds); }

TvlCanvas* TvlCustomGridViewCellViewInfo::GetCanvas() { return FGridViewInfo->Canvas(); }

TvlControl* TvlCustomGridViewCellViewInfo::GetControl() { return FGridViewInfo->Site(); }

Boolean TvlCustomGridViewCellViewInfo::IsOwnHitTest(TvlCustomGridHitTest* AHitTest) {
  if (!inherited::IsOwnHitTest(AHitTest)) return false;
  auto* ViewHitTest = dynamic_cast<TvlCustomGridViewHitTest*>(AHitTest);
  // Hit tests not tied to a view are accepted; view hit tests must belong to this cell's own view.
  return !ViewHitTest || ViewHitTest->GridView() == GridView();
}

void TvlCustomGridViewCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // The grid view info adds its own data after the cell has set itself into the hit test.
  FGridViewInfo->InitHitTest(AHitTest);
}

Boolean TvlCustomGridViewCellViewInfo::IsQuiet() {
  if (!inherited::IsQuiet()) return false;
  if (!FGridViewInfo) return true;
  TvlCustomGridController* C = FGridViewInfo->Controller();
  // A view cell is also busy while it is active in its grid view info or is the controller's hint
  // cell.
  return !FGridViewInfo->IsViewInfoActive(this) && !(C && C->HintCellViewInfo() == this);
}

void TvlCustomGridViewCellViewInfo::BeforeRecalculation() {
  // The stored mouse position is refreshed first, because AfterCalculateBounds hit-tests at that
  // position.
  FGridViewInfo->UpdateMousePos();
  inherited::BeforeRecalculation();
}

void TvlCustomGridViewCellViewInfo::Invalidate() {
  // A cell being destroyed neither computes params nor repaints.
  if (IsDestroying()) return;
  CalculateViewParams();
  inherited::Invalidate();
}

Boolean TvlCustomGridViewCellViewInfo::MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  const Boolean Result = inherited::MouseMove(AHitTest, AShift);
  // The hint follows the hit test position, or the last stored mouse position when there is no hit
  // test.
  if (Visible() && HasHint()) CheckHint(AHitTest ? AHitTest->Pos() : FGridViewInfo->MousePos());
  return Result;
}

void TvlCustomGridViewCellViewInfo::CheckHint(const TPoint& P) {
  TvlCustomGridController* Controller = FGridViewInfo->Controller();
  String Text;
  TRect TextRect{};
  Boolean IsMultiLine = false;
  // Any hint showing is hidden when this cell needs none at this point.
  if (!NeedShowHint(P, Text, TextRect, IsMultiLine)) {
    Controller->HideHint();
    return;
  }
  // The hint is placed over the cell bounds, clipped to the hint area when one is set.
  const TRect HintBounds = ClipWhenSet(GetCellBoundsForHint(), GetHintAreaBounds());
  Controller->ShowHint(HintBounds, TextRect, Text, IsMultiLine, Params.Font, this);
}

Boolean TvlCustomGridViewCellViewInfo::HasHintPoint(const TPoint& P) {
  return vlPointInRect(ClipWhenSet(GetCellBoundsForHint(), GetHintAreaBounds()), P);
}

void TvlCustomGridViewCellViewInfo::GetHintInfo(const TPoint& P, String& AText, TRect& ATextRect,
                                                Boolean& AIsMultiLine) {
  AText = HintText();
  ATextRect = GetHintTextRect(P);
  AIsMultiLine = IsHintMultiLine();
}

Boolean TvlCustomGridViewCellViewInfo::NeedShowHint(const TPoint& P, String& AText, TRect& ATextRect,
                                                    Boolean& AIsMultiLine) {
  // There is no hint without hint text or when the point lies outside the hint region.
  if (HintText().empty() || !HasHintPoint(P)) return false;
  // Text counts as truncated when its painted height exceeds the area, when single-line text is
  // wider than the area (for example 130 pixels in a 100-pixel area), or when its bounds leave the
  // visible hint region.
  if (IsHintForTruncatedText()) {
    const TRect Area = TextAreaBounds();
    // The painted height (with the painting flags).
    TvlCanvas* Canvas = GetCanvas();
    if (Params.Font) Canvas->Font()->Assign(Params.Font);
    TRect Painted = Area;
    Canvas->TextExtent(Text(), Painted, GetTextAttributes(true));
    Boolean Cut = Area.Height() < Painted.Height();
    if (!Cut && !MultiLinePainting) Cut = Area.Width() < TextWidth();
    if (!Cut) Cut = !RectInside(TextBounds(), ClipWhenSet(GetCellBoundsForHint(), GetHintAreaBounds()));
    if (!Cut) return false;
  }
  GetHintInfo(P, AText, ATextRect, AIsMultiLine);
  const TRect HintArea = GetHintAreaBounds();
  if (!vlIsRectEmpty(HintArea)) {
    // The text rectangle is clipped to the hint area, but kept unclipped when the clip would leave
    // nothing.
    const TRect Clipped = IntersectRects(ATextRect, HintArea);
    if (!vlIsRectEmpty(Clipped)) ATextRect = Clipped;
  }
  return true;
}

// --- TvlCustomGridCellPainter -------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridCellPainter)

void TvlCustomGridCellPainter::Create(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo) {
  inherited::Create();
  // The painter only refers to the canvas and the cell; it is made fresh for each paint or reset
  // through Reuse.
  FCanvas = ACanvas;
  FViewInfo = AViewInfo;
}

void TvlCustomGridCellPainter::MainPaint() {
  // CanPaint returns false for uncalculated or clipped-out cells.
  if (!CanPaint()) return;
  // The content and borders come first, and the design frame is drawn over them.
  BeforePaint();
  DoPaint();
  DrawDesignSelection();
  if (ExcludeFromClipRect()) {
    // The painted area is removed from the clip so later painting does not overdraw it; the reuse
    // scope then drops its cached clip box, which is now stale.
    DoExcludeFromClipRect();
    if (TvlGridCellPainterReuse* Reuse = TvlGridCellPainterReuse::Current()) Reuse->ForgetClip();
  }
}

void TvlCustomGridCellPainter::DoDrawDesignSelection(TvlCanvas* ACanvas,
                                                     TvlCustomGridCellViewInfo* AViewInfo) const {
  // The frame is drawn only for design-selected cells, and only on the canvas the cell itself
  // reports.
  if (AViewInfo->GetIsDesignSelected() && ACanvas == AViewInfo->GetCanvas()) DrawDesignSelection(ACanvas, AViewInfo);
}

void TvlCustomGridCellPainter::DrawDesignSelection() {
  if (CanDrawDesignSelection()) DoDrawDesignSelection(FCanvas, FViewInfo);
}

void TvlCustomGridCellPainter::DoExcludeFromClipRect() { FCanvas->ExcludeClipRect(FViewInfo->Bounds); }

void TvlCustomGridCellPainter::DrawBackground() { DrawBackground(FViewInfo->ClientBounds()); }

void TvlCustomGridCellPainter::DrawBackground(const TRect& R) {
  // A transparent cell shows its background bitmap and draws nothing when it has none.
  if (FViewInfo->Transparent()) {
    DrawBackgroundBitmap(FCanvas, R);
    return;
  }
  FCanvas->FillRect(R, FViewInfo->Params.Color);
}

Boolean TvlCustomGridCellPainter::DrawBackgroundBitmap(TvlCanvas* ACanvas, const TRect& R) {
  TBitmap* Bitmap = FViewInfo->BackgroundBitmap();
  if (!Bitmap) return false;
  ACanvas->FillRect(R, Bitmap);
  return true;
}

void TvlCustomGridCellPainter::DrawBorder(TvlBorder ABorder) {
  FCanvas->FillRect(FViewInfo->GetBorderBounds(ABorder), FViewInfo->GetBorderColor(ABorder));
}

void TvlCustomGridCellPainter::DrawBorders() {
  // Sides are drawn in the order left, top, right, bottom; the side strips include the corners.
  for (TvlBorder Side : {bLeft, bTop, bRight, bBottom})
    if (FViewInfo->Borders().Contains(Side)) DrawBorder(Side);
}

void TvlCustomGridCellPainter::DrawContent() {
  // The plain background is drawn only when the cell has one and no custom background handler has
  // painted it.
  if (FViewInfo->HasBackground() && !FViewInfo->DoCustomDrawBackground(FCanvas)) DrawBackground();
  DrawText();
}

void TvlCustomGridCellPainter::DrawDesignSelection(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo) const {
  ACanvas->DrawDesignSelection(AViewInfo->GetDesignSelectionBounds(), AViewInfo->GetDesignSelectionWidth());
}

void TvlCustomGridCellPainter::DrawText() {
  const String Text = FViewInfo->TextForPainting();
  if (Text.empty()) return;
  if (FViewInfo->Params.Font) FCanvas->Font()->Assign(FViewInfo->Params.Font);
  // The text colour comes from Params and is set after the font, so it overrides the font's own
  // colour.
  FCanvas->Font()->SetColor(FViewInfo->Params.TextColor);
  // A clear brush keeps the text from painting a box over the background; the brush is set back to
  // solid afterwards.
  FCanvas->Brush()->SetStyle(bsClear);
  BeginDrawText();
  FCanvas->DrawTexT(Text, FViewInfo->TextAreaBounds(), FViewInfo->GetTextAttributes(true));
  EndDrawText();
  FCanvas->Brush()->SetStyle(bsSolid);
}

// Within a row's paint the clip is read once, not asked of every cell.
Boolean TvlCustomGridCellPainter::CanPaint() {
  // A cell that has not been calculated never paints.
  if (!FViewInfo->Calculated()) return false;
  const TRect R = FViewInfo->GetAreaBoundsForPainting();
  // A positive answer from the reuse scope skips the clip query; a negative one is not final, so
  // RectVisible still decides.
  if (TvlGridCellPainterReuse* Reuse = TvlGridCellPainterReuse::Current())
    if (Reuse->KnownVisible(FCanvas, R)) return true;
  return FCanvas->RectVisible(R);
}

void TvlCustomGridCellPainter::DoPaint() {
  TvlViewParams Saved{};
  // Custom drawing may rewrite Params through AfterCustomDraw, so Params is saved here and
  // restored before the borders are drawn.
  FViewInfo->SaveParams(Saved);
  {
    Finally restore([&] { FViewInfo->RestoreParams(Saved); });
    if (!FViewInfo->DoCustomDraw(FCanvas)) DrawContent();
  }
  DrawBorders();
}

// --- Kept cell painters ------------------------------------------------------------------------

namespace {
// Reuse scopes form a stack on each thread; the newest one is the current one.
thread_local TvlGridCellPainterReuse* CurrentPainterReuse = nullptr;
}  // namespace

TvlGridCellPainterReuse::TvlGridCellPainterReuse(TClass AReusableBase)
    : FReusableBase(AReusableBase), FPrevious(CurrentPainterReuse) {
  // The constructor pushes this scope, and the destructor restores the previous one.
  CurrentPainterReuse = this;
}

TvlGridCellPainterReuse::~TvlGridCellPainterReuse() {
  CurrentPainterReuse = FPrevious;
  // The kept painters live until the scope ends and are freed here.
  for (int I = 0; I < FCount; ++I) Free(FKept[I].Painter);
}

TvlGridCellPainterReuse* TvlGridCellPainterReuse::Current() { return CurrentPainterReuse; }

Boolean TvlGridCellPainterReuse::Paint(TvlCustomGridCellPainterClass AClass, TvlCanvas* ACanvas,
                                       TvlCustomGridCellViewInfo* AViewInfo) {
  TKept* Kept = nullptr;
  // Only an idle painter of exactly the requested class is taken; the Busy flag keeps a nested
  // paint from taking a painter that is still painting.
  for (int I = 0; I < FCount && !Kept; ++I)
    if (FKept[I].Class == AClass.Class() && !FKept[I].Busy) Kept = &FKept[I];
  if (!Kept) {
    // A full table, or a class not derived from the reusable base, makes the caller fall back to a
    // temporary painter.
    if (FCount == MaxKept || !AClass.Class()->InheritsFrom(FReusableBase)) return false;
    Kept = &FKept[FCount];
    Kept->Painter = CreateFrom(AClass, &TvlCustomGridCellPainter::Create, ACanvas, AViewInfo);
    Kept->Class = AClass.Class();
    ++FCount;
  }
  // A painter taken from the table is pointed at the new canvas and cell before it paints.
  Kept->Painter->Reuse(ACanvas, AViewInfo);
  Kept->Busy = true;
  // The painter is freed for the next cell even when painting throws.
  Finally done([&] { Kept->Busy = false; });
  Kept->Painter->MainPaint();
  return true;
}

Boolean TvlGridCellPainterReuse::KnownVisible(TvlCanvas* ACanvas, const TRect& R) {
  if (!ACanvas) return false;
  const win::HDC DC = ACanvas->Handle();
  // The clip box is queried again only when the canvas or its DC changes.
  if (ACanvas != FClipCanvas || DC != FClipDC) {
    FClipCanvas = ACanvas;
    FClipDC = DC;
    // Logical coordinates are device ones only in the plain mapping.
    win::RECT Box{};
    // Only with the text mapping mode, compatible graphics mode and a simple rectangular clip do
    // logical coordinates equal the device clip box.
    FClipSimple = DC && win::GetMapMode(DC) == win::MM_TEXT &&
                  win::GetGraphicsMode(DC) == win::GM_COMPATIBLE &&
                  win::GetClipBox(DC, &Box) == win::SIMPLEREGION;
    FClipBox = TRect{Box.left, Box.top, Box.right, Box.bottom};
  }
  // The overlap test is strict, so an empty R is never known visible; with a clip of
  // {0,0,100,100}, R {100,0,120,10} is not known visible and falls back to RectVisible.
  return FClipSimple && R.Left < R.Right && R.Top < R.Bottom && R.Left < FClipBox.Right &&
         FClipBox.Left < R.Right && R.Top < FClipBox.Bottom && FClipBox.Top < R.Bottom;
}

// --- The design selector ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridDesignSelectorViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDesignSelectorPainter)

void TvlGridDesignSelectorViewInfo::Destroy() {
  FreeAndNil(FRegion);
  inherited::Destroy();
}

void TvlGridDesignSelectorViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                              Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The old region is freed on every recalculation and rebuilt for the new bounds.
  FreeAndNil(FRegion);
  // A right triangle with its right angle at the top-left corner is built at the origin, then
  // offset; bounds {10,20,26,36} give corners (10,20), (26,20) and (10,36).
  const win::POINT Corners[3] = {{0, 0}, {Bounds.Width(), 0}, {0, Bounds.Height()}};
  FRegion = New<TvlRegion>(win::CreatePolygonRgn(Corners, 3, win::WINDING));
  FRegion->Offset(Bounds.Left, Bounds.Top);
}

// Only points inside the triangle hit the selector, not the whole bounds rectangle.
Boolean TvlGridDesignSelectorViewInfo::HasPoint(const TPoint& P) { return FRegion && FRegion->PtInRegion(P); }

// Selecting the view goes through the designer, which a running program does
// not have: the left button is taken and nothing more happens.
Boolean TvlGridDesignSelectorViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                 TShiftState AShift) {
  inherited::MouseDown(AHitTest, AButton, AShift);
  return AButton == mbLeft;
}

TClass TvlGridDesignSelectorViewInfo::GetHitTestClass() { return TvlGridDesignSelectorHitTest::StaticClass(); }

TvlCustomGridCellPainterClass TvlGridDesignSelectorViewInfo::GetPainterClass() {
  return ClassOf<TvlGridDesignSelectorPainter>();
}

Boolean TvlGridDesignSelectorViewInfo::IsViewSelected() {
  // Without a design controller, the view counts as not selected.
  TvlGridViewDesignController* DC = GridView()->Controller()->DesignController();
  return DC && DC->IsObjectSelected(GridView());
}

void TvlGridDesignSelectorViewInfo::GetViewParams(TvlViewParams& AParams) {
  // Fill and mark colours (BGR) by selection and hot state.
  static constexpr TColor Fill[2][2] = {{0x8DD5FF, 0x68B7F9}, {0xE4C19D, 0xD69E67}};
  static constexpr TColor Mark[2][2] = {{0x3695F2, 0x3695F2}, {0xAF8C68, 0x808080}};
  // Rows of the tables are chosen by whether the view is selected, columns by whether the selector
  // is hot, and each colour is mapped to the nearest screen colour.
  const int Selected = IsViewSelected() ? 1 : 0;
  const int Hot = State() == gcsSelected ? 1 : 0;
  AParams.Color = vlGetNearestScreenColor(Fill[Selected][Hot]);
  AParams.TextColor = vlGetNearestScreenColor(Mark[Selected][Hot]);
}

void TvlGridDesignSelectorPainter::DrawContent() {
  auto* Selector = static_cast<TvlGridDesignSelectorViewInfo*>(ViewInfo());
  TvlCanvas* C = Canvas();
  // The triangle is filled with the fill colour and framed with the mark colour.
  C->FillRegion(Selector->Region(), Selector->Params.Color);
  C->FrameRegion(Selector->Region(), Selector->Params.TextColor);
  // The mark: a column, then rows two pixels apart, each two pixels shorter,
  // forming a small right-pointing triangle.
  const TRect& B = Selector->Bounds;
  // The mark is inset by 3 at the top and left and by 8 at the right and bottom; bounds
  // {0,0,16,16} give R {3,3,8,8}, a column at x 3 and R.Height() / 2 = 2 rows, 4 and 2 pixels
  // wide.
  TRect R{B.Left + 3, B.Top + 3, B.Right - 8, B.Bottom - 8};
  C->FillRect(TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, Selector->Params.TextColor);
  TRect Row{R.Left + 1, R.Top, R.Right, R.Top + 1};
  for (Integer I = 0; I < R.Height() / 2; ++I) {
    C->FillRect(Row, Selector->Params.TextColor);
    Row = vlOffsetRect(Row, 0, 2);
    Row.Right -= 2;
  }
}

void TvlGridDesignSelectorPainter::DoExcludeFromClipRect() {
  auto* Selector = static_cast<TvlGridDesignSelectorViewInfo*>(ViewInfo());
  if (!Selector->Region()) return;
  // The selector removes only its triangle from the clip, through a copy of its region, so the
  // corners outside the triangle stay paintable.
  TvlRegion* Region = New<TvlRegion>();
  Region->Combine(Selector->Region(), roSet, false);
  Canvas()->SetClipRegion(Region, roSubtract);
}
