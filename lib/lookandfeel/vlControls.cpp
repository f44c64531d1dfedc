/*
 * Implements TvlControl, the base of the library's controls, with its helpers: the drag-and-drop
 * object, the internal scroll bars and size grip, and the settings and design controllers. A
 * control with scroll bars owns two TvlControlScrollBar and a TvlSizeGrip. It parents them once
 * its window exists and lays them out inside its border. UpdateScrollBars computes their data in
 * rounds and then applies it. When nbOSWindows7 holds, painting goes through one shared off-screen
 * 32-bit picture that is cleared outside the rectangles the control declares opaque. Its own drag
 * and drop moves from none to starting to in process and is tied to mouse capture: losing the
 * capture or releasing the button finishes it. The globals here are freed through
 * vlFreeControlPaintBuffer and vlFreeSettingsController.
 */
#include "lib/lookandfeel/vlControls.h"

#include <algorithm>
#include <cstdlib>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlImages.h"
#include "lib/lookandfeel/vlControlCursors.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The control whose WM_LBUTTONUP is being handled: the capture it releases
// there ends its press through the mouse-up itself.
TvlControl* gReleasingOnMouseUp = nullptr;

// The platform drag object of the drag running now (its image is hidden
// around painting and scrolling so that it leaves no trails).
TDragObject* CurrentDragObject{};

// Created lazily by vlSettingsController. Once vlFreeSettingsController has run,
// SettingsControllerFreed keeps it from coming back until the next start-up.
TvlSettingsController* SettingsController{};

// The off-screen picture of TvlControl::WMPaint, kept between paints (freed
// at the unit's shut-down) and whether a paint is drawing into it now. It is
// 32 bits a pixel, the drawing layer's own form: drawing into it and copying
// it to the window convert nothing (a 24-bit picture was decoded and encoded
// again around every drawing call).
TvlBitmap* PaintBuffer{};
// True while a paint draws into PaintBuffer. A paint nested in it then takes a temporary picture.
Boolean PaintBufferBusy = false;
// When not clNone, ClearPaintArea fills each opaque rectangle it took off with this color, so
// those rectangles can be seen on screen.
TColor OpaquePaintCheckColor = clNone;
Boolean SettingsControllerFreed = false;
// Created by vlDesignController and freed together with the settings controller.
TvlDesignController* DesignController{};

// Reads the point from LParam as signed 16-bit values, so a low word of 65526 gives X = -10. A
// control wider or taller than 32768 pixels could have coordinates that don't fit, so the current
// cursor position is used instead.
TPoint MessagePoint(TControl* AControl, const TMessage& Message) {
  if (AControl->Width() > 32768 || AControl->Height() > 32768) {
    TPoint p{};
    GetCursorPos(&p);
    return AControl->ScreenToClient(p);
  }
  return TPoint{SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam))};
}

}  // namespace

// --- TvlDragAndDropObject ---------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlDragAndDropObject)

void TvlDragAndDropObject::Create(TvlControl* AControl) {
  inherited::Create();
  FControl = AControl;
  // Keeps the control and its canvas for the object's lifetime, so AControl must not be null.
  FCanvas = AControl->Canvas();
}

TCursor TvlDragAndDropObject::GetDragAndDropCursor(Boolean Accepted) { return Accepted ? crDrag : crNoDrop; }

// The base step only clears the dirty flag and shows the accept or reject cursor; subclasses draw
// their own feedback.
void TvlDragAndDropObject::DragAndDrop(const TPoint&, Boolean& Accepted) {
  SetDirty(false);
  Screen->SetCursor(GetDragAndDropCursor(Accepted));
}

void TvlDragAndDropObject::SetDirty(Boolean Value) {
  // DirtyStateChanged runs only on a real change.
  if (FDirty == Value) return;
  FDirty = Value;
  DirtyStateChanged();
}

void TvlDragAndDropObject::DoBeginDragAndDrop() {
  TPoint p{};
  GetCursorPos(&p);
  // Both positions start at the cursor, so the first DoDragAndDrop measures its move from the
  // starting point.
  CurMousePos = PrevMousePos = FControl->ScreenToClient(p);
  BeginDragAndDrop();
}

void TvlDragAndDropObject::DoDragAndDrop(const TPoint& P, Boolean& Accepted) {
  PrevMousePos = CurMousePos;
  CurMousePos = P;
  DragAndDrop(P, Accepted);
}

void TvlDragAndDropObject::DoEndDragAndDrop(Boolean Accepted) {
  // AfterDragAndDrop runs before EndDragAndDrop.
  AfterDragAndDrop(Accepted);
  EndDragAndDrop(Accepted);
}

CL_IMPLEMENT_CLASS(TvlDragControlObject)
CL_IMPLEMENT_CLASS(TvlDragImageList)

TCursor TvlDragControlObject::GetDragCursor(Boolean Accepted, Integer X, Integer Y) {
  TvlControl* source = dynamic_cast<TvlControl*>(Control());
  // The copy cursor is used only for an accepted drop whose source is a TvlControl that reports a
  // copy, which by default means Ctrl is held.
  if (Accepted && source && source->IsCopyDragDrop()) return crvlDragCopy;
  return inherited::GetDragCursor(Accepted, X, Y);
}

// --- Internal controls ------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlControlScrollBar)
CL_IMPLEMENT_CLASS(TvlSizeGrip)

void TvlControlScrollBar::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Exclude(csFramed);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetTabStop(false);
  // Starts hidden and out of the tab order; ApplyData decides its visibility later.
  SetVisible(false);
}

void TvlControlScrollBar::Destroy() {
  vlClearObjectLinks(this);
  inherited::Destroy();
}

void TvlControlScrollBar::ApplyData() {
  // Range and steps are pushed only to a bar that is to be visible, so a hidden bar keeps its last
  // range. A change of visibility is followed by CM_SHOWINGCHANGED.
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  if (Visible() != Data.Visible) {
    SetVisible(Data.Visible);
    Perform(CM_SHOWINGCHANGED, 0, 0);
  }
}

void TvlControlScrollBar::FocusParent() {
  // A click on the bar moves focus to the parent: a TvlControl decides through FocusOnChildClick,
  // and any other parent is focused only when it can be.
  TWinControl* parent = Parent();
  if (!parent) return;
  if (TvlControl* control = dynamic_cast<TvlControl*>(parent)) {
    if (control->FocusOnChildClick(this)) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

void TvlControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) {
    FocusParent();
    // Focusing the parent may free the bar; the click is then dropped instead of reaching a
    // destroyed control.
    if (ComponentState().Contains(csDestroying)) return;
  }
  inherited::WndProc(Message);
}

void TvlControlScrollBar::Dispatch(TMessage& Message) {
  // At design time the bar claims the design hit test, so its own mouse handling runs.
  if (Message.Msg == CM_DESIGNHITTEST && ComponentState().Contains(csDesigning)) {
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

void TvlSizeGrip::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetColor(clBtnFace);
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  // Its own look-and-feel; a TvlControl makes the control's look-and-feel its master.
  FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlSizeGrip::LookAndFeelChanged));
}

void TvlSizeGrip::Destroy() {
  FreeAndNil(FLookAndFeel);
  inherited::Destroy();
}

void TvlSizeGrip::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) { Invalidate(); }

void TvlSizeGrip::Paint() {
  // Fills the whole client area with the painter's size-grip color. WM_ERASEBKGND is answered with
  // 1, so no erase happens before this paint.
  inherited::Canvas()->Brush()->SetColor(FLookAndFeel->Painter()->DefaultSizeGripAreaColor());
  inherited::Canvas()->FillRect(ClientRect());
}

void TvlSizeGrip::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

// --- TvlControl: life ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlControl)

void TvlControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // HasDragImages is asked once, in the constructor, so the drag-image style is fixed there.
  if (HasDragImages()) {
    TControlStyle style = ControlStyle();
    style.Include(csDisplayDragImage);
    SetControlStyle(style);
  }
  FCanvas = New<TvlCanvas>(inherited::Canvas());
  // The cursor at creation is kept as the default; MouseMove protects it while it shows the cursor
  // for each spot.
  FDefaultCursor = Cursor();
  FFocusOnClick = true;
  FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlControl::LookAndFeelChangeHandler));
  FScrollBars = ssBoth;
  // The internal controls are made before any window exists; they are parented only once the
  // window has been created.
  CreateInternalControls();
  SetTabStop(MayFocus());
  // Starts true to match the csParentBackground set next, so the first WM_PAINT sees no change.
  FLastParentBackground = true;
  TControlStyle style = ControlStyle();
  style.Include(csParentBackground);
  SetControlStyle(style);
  nbResourceStringsRepository()->AddListener(this);
}

void TvlControl::BeforeDestruction() {
  // A drag of the control's own that is still running is cancelled before destruction begins,
  // while the control is still whole.
  if (FDragAndDropState != ddsNone) FinishDragAndDrop(false);
  inherited::BeforeDestruction();
}

void TvlControl::Destroy() {
  // The internal controls go before the look-and-feel that their own look-and-feels use as master.
  nbResourceStringsRepository()->RemoveListener(this);
  EndDrag(false);
  DestroyInternalControls();
  FFontListenerList.clear();
  FreeAndNil(FDragAndDropObject);
  FreeAndNil(FDragImages);
  FreeAndNil(FActiveCanvas);
  FreeAndNil(FCanvas);
  FreeAndNil(FLookAndFeel);
  vlClearObjectLinks(this);
  inherited::Destroy();
}

void TvlControl::Detach() {
  vlClearObjectLinksOfTree(this);
  inherited::Detach();
}

void TvlControl::CreateInternalControls() {
  // FHScrollBar stands for all three internal controls, because they are always made and freed
  // together. Nothing happens without scroll bars or when they already exist.
  if (!HasScrollBars() || FHScrollBar) return;
  auto makeBar = [&](TScrollBarKind AKind) {
    // Made without an owner. DestroyInternalControls frees them, or they go with the control as
    // its children.
    TvlControlScrollBar* bar = New<TvlControlScrollBar>(static_cast<TComponent*>(nullptr));
    bar->SetKind(AKind);
    // The bar's scroll events all end in the control's Scroll.
    bar->SetOnScroll(TScrollEvent(this, &TvlControl::ScrollBarScroll));
    TControlStyle style = bar->ControlStyle();
    style.Include(csReplicatable);
    bar->SetControlStyle(style);
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel);
    return bar;
  };
  FHScrollBar = makeBar(sbHorizontal);
  FVScrollBar = makeBar(sbVertical);
  FSizeGrip = New<TvlSizeGrip>(static_cast<TComponent*>(nullptr));
  TControlStyle style = FSizeGrip->ControlStyle();
  style.Include(csReplicatable);
  FSizeGrip->SetControlStyle(style);
  FSizeGrip->SetVisible(false);
  FSizeGrip->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel);
  // Listening makes the bars follow changes to the system scroll bar size.
  if (TvlSettingsController* s = vlSettingsController()) s->AddListener(this);
}

void TvlControl::DestroyInternalControls() {
  // The global is used directly, not vlSettingsController, so no controller is created during
  // destruction.
  if (SettingsController) SettingsController->RemoveListener(this);
  if (!FHScrollBar) return;
  // While the control is destroyed the bars it parents go with it.
  if (IsDestroying() && FHScrollBar->Parent() == this) {
    FHScrollBar = FVScrollBar = nullptr;
    FSizeGrip = nullptr;
    return;
  }
  // When the control is not being destroyed, the three are freed here, grip first.
  FreeAndNil(FSizeGrip);
  FreeAndNil(FVScrollBar);
  FreeAndNil(FHScrollBar);
}

void TvlControl::UpdateInternalControls() {
  if (HasScrollBars()) {
    CreateInternalControls();
    // Without a handle the bars wait; CreateWnd parents them later.
    if (HandleAllocated()) ParentInternalControls();
  } else {
    DestroyInternalControls();
  }
}

void TvlControl::ParentInternalControls() {
  if (!FHScrollBar) return;
  FHScrollBar->SetParent(this);
  FVScrollBar->SetParent(this);
  FSizeGrip->SetParent(this);
}

// Called at the end of CreateWnd; subclasses may extend it.
void TvlControl::InitializeControl() { ParentInternalControls(); }

void TvlControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // WS_CLIPCHILDREN keeps the control's painting off its scroll bars and other child windows.
  Params.Style |= WS_CLIPCHILDREN;
}

void TvlControl::CreateWnd() {
  // True for the whole creation of the window, and reset even if creation raises.
  FCreatingWindow = true;
  Finally done([&] { FCreatingWindow = false; });
  inherited::CreateWnd();
  // The internal controls are made or freed to match HasScrollBars now, and then parented to the
  // new window.
  UpdateInternalControls();
  InitializeControl();
}

void TvlControl::DestroyWindowHandle() {
  inherited::DestroyWindowHandle();
  TControlState state = ControlState();
  // Clearing csClicked means a press that was in progress when the handle went leaves no clicked
  // state behind.
  state.Exclude(csClicked);
  SetControlState(state);
}

TvlCanvas* TvlControl::ActiveCanvas() {
  // With a window the control's own canvas is used and any screen canvas is freed; without one,
  // drawing goes to a screen canvas made on demand.
  if (HandleAllocated()) {
    FreeAndNil(FActiveCanvas);
    return FCanvas;
  }
  if (!FActiveCanvas) FActiveCanvas = New<TvlScreenCanvas>();
  return FActiveCanvas;
}

// --- Bounds and painting -----------------------------------------------------------------

TvlCustomLookAndFeelPainterClass TvlControl::CurrentPainter() { return GetLookAndFeelValue()->Painter(); }

// No border gives 0; otherwise the current painter decides the width.
Integer TvlControl::GetBorderSize() { return FBorderStyle == vlcbsNone ? 0 : CurrentPainter()->BorderSize(); }

void TvlControl::SetBorderStyle(TvlControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // A new border changes the client area, so the scroll bars and the layout are computed again.
  BoundsChanged();
}

TRect TvlControl::ControlBoundsRect() {
  // FBounds when it is set; otherwise the client rectangle, or, before a window exists, the
  // control's size.
  if (!vlIsRectEmpty(FBounds)) return FBounds;
  if (HandleAllocated()) return ClientRect();
  return TRect{0, 0, Width(), Height()};
}

TRect TvlControl::GetClientBounds() {
  const Integer border = GetBorderSize();
  // Example: bounds 0,0,200,100 with a 2-pixel border and both bars 17 pixels thick give a client
  // of 2,2,181,81.
  TRect r = vlInflateRectBy(Bounds(), -border, -border);
  if (HScrollBarVisible()) r.Bottom -= FHScrollBar->Height();
  if (VScrollBarVisible()) r.Right -= FVScrollBar->Width();
  return r;
}

TRect TvlControl::GetHScrollBarBounds() {
  const TRect c = ClientBounds();
  // The bars sit just outside the client area, along its bottom and right edges.
  return TRect{c.Left, c.Bottom, c.Right, c.Bottom + FHScrollBar->Height()};
}

TRect TvlControl::GetVScrollBarBounds() {
  const TRect c = ClientBounds();
  return TRect{c.Right, c.Top, c.Right + FVScrollBar->Width(), c.Bottom};
}

TRect TvlControl::GetSizeGripBounds() {
  const TRect v = GetVScrollBarBounds(), h = GetHScrollBarBounds();
  // The grip fills the corner where the two bar rectangles meet.
  return TRect{v.Left, h.Top, v.Right, h.Bottom};
}

void TvlControl::SetInternalControlsBounds() {
  if (!FHScrollBar) return;
  auto place = [](TControl* C, const TRect& R) { C->SetBounds(R.Left, R.Top, R.Width(), R.Height()); };
  // Only visible internal controls are moved.
  if (FHScrollBar->Visible()) place(FHScrollBar, GetHScrollBarBounds());
  if (FVScrollBar->Visible()) place(FVScrollBar, GetVScrollBarBounds());
  if (FSizeGrip->Visible()) place(FSizeGrip, GetSizeGripBounds());
}

void TvlControl::UpdateInternalControlsState() {
  if (!FHScrollBar) return;
  if (FHScrollBar->Visible()) FHScrollBar->UpdateControlState();
  if (FVScrollBar->Visible()) FVScrollBar->UpdateControlState();
  if (FSizeGrip->Visible()) FSizeGrip->UpdateControlState();
}

void TvlControl::BringInternalControlsToFront() {
  if (!FHScrollBar) return;
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  FSizeGrip->BringToFront();
}

Boolean TvlControl::IsInternalControl(TControl* AControl) {
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

void TvlControl::Paint() {
  if (FBorderStyle == vlcbsDefault) {
    // The painter draws the default border over the whole bounds. The canvas is then clipped to
    // the client area, so the inherited paint can't draw over the border.
    CurrentPainter()->DrawBorder(FCanvas, Bounds());
    FCanvas->IntersectClipRect(ClientBounds());
  }
  inherited::Paint();
  // The internal controls are brought up to date after each paint.
  UpdateInternalControlsState();
}

void TvlControl::InvalidateRect(const TRect& R, Boolean EraseBackground) {
  if (HandleAllocated()) win::InvalidateRect(WindowHandle(), &R, EraseBackground);
}

void TvlControl::InvalidateRgn(HRGN ARegion, Boolean EraseBackground) {
  if (!HandleAllocated() || !ARegion) return;
  RECT box{};
  // An empty region is not passed on.
  if (GetRgnBox(ARegion, &box) == NULLREGION) return;
  win::InvalidateRgn(WindowHandle(), ARegion, EraseBackground);
}

void TvlControl::InvalidateWithChildren() {
  // RDW_NOERASE: the children repaint without an erase first.
  if (HandleAllocated()) RedrawWindow(WindowHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_NOERASE);
}

void TvlControl::UpdateWithChildren() {
  if (HandleAllocated()) RedrawWindow(WindowHandle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void TvlControl::CMInvalidate(TMessage& Message) {
  // Ignored with no window or during destruction.
  if (!HandleAllocated() || IsDestroying()) return;
  // The parent is told with WParam 1; a parent that is a TvlControl only passes that on upward
  // without invalidating itself.
  if (Parent()) Parent()->Perform(CM_INVALIDATE, 1, 0);
  if (Message.WParam != 0) return;
  // WParam 0 invalidates the whole window and erases only when the control is not opaque. With
  // NeedsFullRepaint, each child window that is not opaque, or that uses its parent's background,
  // is invalidated too.
  win::InvalidateRect(WindowHandle(), nullptr, !ControlStyle().Contains(csOpaque));
  if (!NeedsFullRepaint()) return;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TWinControl* child = dynamic_cast<TWinControl*>(Controls(i));
    if (child && (!child->ControlStyle().Contains(csOpaque) || child->ControlStyle().Contains(csParentBackground)))
      child->Invalidate();
  }
}

// What a fresh picture showed, white, under the update area, except where
// the control paints every pixel itself: the area less the control's opaque
// rectangles, cut into at most four pieces per rectangle.
void TvlControl::ClearPaintArea(HDC ADC, const TRect& AArea) {
  constexpr Integer MaxOpaque = 16, MaxPieces = 64;
  TRect Opaque[MaxOpaque];
  // An empty area asks for no rectangles. The count the control reports is clamped to 0..16.
  const Integer Count = IsRectEmpty(&AArea) ? 0 : std::clamp<Integer>(GetOpaquePaintRects(Opaque, MaxOpaque), 0, MaxOpaque);
  TRect Pieces[MaxPieces];
  Integer PieceCount = 1;
  // Starts from the whole area as a single piece.
  Pieces[0] = AArea;
  Integer Used = 0;
  for (Integer I = 0; I < Count; ++I) {
    TRect O;
    // An opaque rectangle outside the area is skipped.
    if (!IntersectRect(&O, &Opaque[I], &AArea)) continue;
    TRect Next[MaxPieces];
    Integer NextCount = 0;
    Boolean Full = false;
    for (Integer P = 0; P < PieceCount && !Full; ++P) {
      const TRect& R = Pieces[P];
      TRect Common;
      if (!IntersectRect(&Common, &R, &O)) {
        Next[NextCount++] = R;
      } else {
        // A piece that the rectangle overlaps splits into up to four: full-width strips above and
        // below the overlap and side strips level with it. Example: piece 0,0,100,100 less
        // 20,30,60,50 gives 0,0,100,30, 0,50,100,100, 0,30,20,50 and 60,30,100,50.
        const TRect Parts[4] = {TRect{R.Left, R.Top, R.Right, Common.Top}, TRect{R.Left, Common.Bottom, R.Right, R.Bottom},
                                TRect{R.Left, Common.Top, Common.Left, Common.Bottom},
                                TRect{Common.Right, Common.Top, R.Right, Common.Bottom}};
        for (const TRect& Part : Parts)
          if (!IsRectEmpty(&Part)) Next[NextCount++] = Part;
      }
      // Room for the next piece's four parts; else this rectangle is not taken off.
      Full = NextCount > MaxPieces - 4 && P + 1 < PieceCount;
    }
    // A rectangle that would overflow the pieces is left out whole; its area stays among the
    // pieces and is painted white.
    if (Full) continue;
    std::copy(Next, Next + NextCount, Pieces);
    PieceCount = NextCount;
    // Rectangles that were taken off are packed at the front of Opaque for the check color.
    Opaque[Used++] = O;
  }
  // A stock brush, so it is not deleted; the check brush below is.
  const HBRUSH White = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  for (Integer P = 0; P < PieceCount; ++P) FillRect(ADC, &Pieces[P], White);
  if (OpaquePaintCheckColor == clNone || Used == 0) return;
  const HBRUSH Check = CreateSolidBrush(ColorToRGB(OpaquePaintCheckColor));
  for (Integer I = 0; I < Used; ++I) FillRect(ADC, &Opaque[I], Check);
  DeleteObject(Check);
}

void TvlControl::WMPaint(TMessage& Message) {
  // Only a paint with no DC in WParam and with DoubleBuffered off takes the off-screen path. Any
  // other paint hides the drag image around the inherited paint.
  if (nbOSWindows7 && Message.WParam == 0 && !DoubleBuffered()) {
    // Painted off screen and copied in one step. Only the update area is
    // cleared, painted (the memory DC is clipped to it) and copied, into a
    // picture kept for every control and grown as needed; a paint inside a
    // paint takes a picture of its own.
    const TRect client = ClientRect();
    // The update region, read before BeginPaint takes it: parts of the
    // window far apart (two rows, a cell and a row) are cleared, painted and
    // copied alone, not the box around them. Only a whole invalid window is
    // copied whole.
    constexpr Integer MaxParts = 8;
    TRect parts[MaxParts];
    Integer partCount = 0;
    HRGN updateRgn = CreateRectRgn(0, 0, 0, 0);
    Finally freeRgn([&] { DeleteObject(updateRgn); });
    // Only a complex region is split; a simple region is one rectangle and leaves partCount at 0.
    if (GetUpdateRgn(WindowHandle(), updateRgn, FALSE) == COMPLEXREGION) {
      alignas(RGNDATA) char data[sizeof(RGNDATAHEADER) + sizeof(RECT) * MaxParts];
      auto* rd = reinterpret_cast<RGNDATA*>(data);
      const DWORD needed = GetRegionData(updateRgn, 0, nullptr);
      // A region of more than MaxParts rectangles needs more room than data offers and is treated
      // as one box.
      if (needed > 0 && needed <= sizeof(data) && GetRegionData(updateRgn, needed, rd) == needed) {
        const auto* rects = reinterpret_cast<const RECT*>(rd->Buffer);
        // Each part is clipped to the client area, and empty intersections are dropped.
        for (DWORD i = 0; i < rd->rdh.nCount && partCount < MaxParts; ++i)
          if (IntersectRect(&parts[partCount], &rects[i], &client)) ++partCount;
      }
    }
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(WindowHandle(), &ps);
    Finally endPaint([&] { EndPaint(WindowHandle(), &ps); });
    TRect area;
    // A paint rectangle outside the client area gives an empty area.
    if (!IntersectRect(&area, &ps.rcPaint, &client)) area = TRect();
    // Several parts only when they are what was invalid (BeginPaint may add
    // to the region, e.g. an erase); otherwise the box.
    if (partCount > 1) {
      TRect box{};
      for (Integer i = 0; i < partCount; ++i) UnionRect(&box, &box, &parts[i]);
      if (!EqualRect(&box, &area)) partCount = 0;
    }
    if (partCount <= 1) {
      parts[0] = area;
      partCount = 1;
    }
    // The shared picture is taken unless a paint is already drawing into it; a nested paint gets a
    // temporary 1×1 picture that grows below.
    const Boolean shared = !PaintBufferBusy;
    TvlBitmap* bitmap = shared ? PaintBuffer : nullptr;
    if (!bitmap) bitmap = vlNewBitmap(1, 1, pf32bit);
    if (shared) PaintBuffer = bitmap;
    // The picture grows to the client size, never shrinks, and is at least 1×1. Example: a 300×200
    // picture and a 250×400 client give 300×400.
    bitmap->SetSize(std::max({bitmap->Width(), client.Width(), 1}), std::max({bitmap->Height(), client.Height(), 1}));
    // A DC of its own for each paint: the painting finds it as a fresh one.
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap->Handle());
    // Set to true by the paint that takes the shared picture; a nested paint leaves it as it is.
    PaintBufferBusy = PaintBufferBusy || shared;
    Finally release([&] {
      // WParam is reset so the message does not carry the deleted DC back to its sender.
      Message.WParam = 0;
      SelectObject(mem, old);
      DeleteDC(mem);
      if (shared)
        PaintBufferBusy = false;
      else
        Free(bitmap);
    });
    // The areas are cleared before any clipping is selected, so each part is filled in full.
    for (Integer i = 0; i < partCount; ++i) ClearPaintArea(mem, parts[i]);
    if (partCount > 1) {
      // The region (client coordinates are the picture's).
      HRGN clip = CreateRectRgn(client.Left, client.Top, client.Right, client.Bottom);
      // The update region is in client coordinates, the same as the picture's, so it can be used
      // as it is.
      CombineRgn(clip, clip, updateRgn, RGN_AND);
      SelectClipRgn(mem, clip);
      DeleteObject(clip);
    } else {
      IntersectClipRect(mem, area.Left, area.Top, area.Right, area.Bottom);
    }
    // The inherited handler paints into the memory DC passed in WParam.
    Message.WParam = reinterpret_cast<WPARAM>(mem);
    inherited::Dispatch(Message);
    for (Integer i = 0; i < partCount; ++i) {
      const TRect& r = parts[i];
      // Each part goes to the same place in the window DC, so parts outside the update area are
      // never copied.
      BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), mem, r.Left, r.Top, SRCCOPY);
    }
    return;
  }
  // The drag image is hidden while painting, so it leaves no trails behind.
  if (CurrentDragObject) CurrentDragObject->HideDragImage();
  Finally show([&] {
    if (CurrentDragObject) CurrentDragObject->ShowDragImage();
  });
  inherited::Dispatch(Message);
}

// --- Window procedure and messages ------------------------------------------------------------

// A message without a step of its own here (a mouse move above all) costs
// a comparison and a jump: the steps and their locals are out of line.
void TvlControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_PAINT:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The steps, out of line.
      [&]() __attribute__((noinline)) {
        // Runs after the message, also when its handling raises. The message's
        // dispatch holds the control, so a handler that freed it leaves it
        // detached and destroying here.
        Finally afterwards([&] {
          // A control that was freed during the message skips these follow-ups.
          if (IsDestroying()) return;
          switch (Message.Msg) {
            case WM_SETFOCUS:
            case WM_KILLFOCUS:
              FocusChanged();
              break;
            case WM_PAINT:
              // A change of ParentBackground is noticed at the next paint, by comparing it with
              // the value kept from the previous one.
              if (ParentBackground() != FLastParentBackground) {
                FLastParentBackground = ParentBackground();
                ParentBackgroundChanged();
              }
              break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN: {
              const TMouseButton button =
                  Message.Msg == WM_LBUTTONDOWN ? mbLeft : Message.Msg == WM_RBUTTONDOWN ? mbRight : mbMiddle;
              const TPoint p = MessagePoint(this, Message);
              // Runs after the platform handled the press, so the mouse-down handlers and the
              // capture have already run.
              AfterMouseDown(button, p.X, p.Y);
              break;
            }
            default:
              break;
          }
        });
        Boolean done = false;
        // Only a left press or double-click while no platform drag runs can take the direct path.
        if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && !Dragging()) {
          const TPoint p = MessagePoint(this, Message);
          // When design time claims the point, or at run time in automatic drag mode, the
          // inherited window procedure is bypassed.
          if ((IsDesignTime() && GetDesignHitTest(p.X, p.Y, TShiftState{ssLeft})) ||
              (!IsDesignTime() && DragMode() == dmAutomatic)) {
            // Straight to the handlers: the platform starts no drag on the press.
            if (!IsControlMouseMsg(Message)) {
              // When IsControlMouseMsg returns false, the press is dispatched directly, with
              // csLButtonDown set around it.
              TControlState state = ControlState();
              state.Include(csLButtonDown);
              SetControlState(state);
              Dispatch(Message);
              // If the handler freed the control, its state is not touched.
              if (!IsDestroying()) {
                state = ControlState();
                state.Exclude(csLButtonDown);
                SetControlState(state);
              }
            }
            done = true;
          }
        }
        if (!done) inherited::WndProc(Message);
      }();
      break;
    default:
      inherited::WndProc(Message);
  }
}

void TvlControl::Dispatch(TMessage& Message) {
  // Mouse moves take the short inline path; every other message goes through the out-of-line
  // switch.
  if (Message.Msg == WM_MOUSEMOVE)
    inherited::Dispatch(Message);
  else
    [&]() __attribute__((noinline)) {
      switch (Message.Msg) {
        case WM_PAINT:
          WMPaint(Message);
          break;
        case WM_ERASEBKGND:
          // A control that does not erase reports 0 and leaves the background to its paint.
          if (ErasesBackground())
            inherited::Dispatch(Message);
          else
            Message.Result = 0;
          break;
        case CM_INVALIDATE:
          CMInvalidate(Message);
          break;
        case WM_GETDLGCODE: {
          LRESULT code = 0;
          // Each key group the control wants adds its dialog code. Tab is wanted only while Ctrl
          // is up, so Ctrl+Tab is left to the dialog.
          if (FKeys.Contains(kAll)) code += DLGC_WANTALLKEYS;
          if (FKeys.Contains(kArrows)) code += DLGC_WANTARROWS;
          if (FKeys.Contains(kChars)) code += DLGC_WANTCHARS;
          if (FKeys.Contains(kTab) && GetKeyState(VK_CONTROL) >= 0) code += DLGC_WANTTAB;
          Message.Result = code;
          break;
        }
        case CN_KEYDOWN: {
          TWMKey key(Message);
          // A key that is a popup-menu shortcut of this control or of any TvlControl parent is
          // consumed. Otherwise any key during the control's own drag cancels the drag and is
          // consumed.
          if (IsPopupMenuShortCut(key)) {
            Message.Result = 1;
          } else if (FDragAndDropState != ddsNone) {
            FinishDragAndDrop(false);
            Message.Result = 1;
          } else {
            inherited::Dispatch(Message);
          }
          break;
        }
        case CN_SYSKEYDOWN: {
          TWMKey key(Message);
          if (IsPopupMenuShortCut(key))
            Message.Result = 1;
          else
            inherited::Dispatch(Message);
          break;
        }
        case WM_CANCELMODE:
          // Inherited handling comes first; then any drag ends without acceptance, and the pressed
          // state and capture object are dropped.
          inherited::Dispatch(Message);
          FinishDragAndDrop(false);
          CancelMouseOperations();
          break;
        case WM_LBUTTONUP: {
          // The platform's mouse-up releases the capture before the press ends:
          // that loss is no cancel (below).
          TvlControl* const outer = gReleasingOnMouseUp;
          // The outer value is restored afterwards, so nested mouse-ups on other controls leave
          // the right value behind.
          gReleasingOnMouseUp = this;
          Finally restore([&] { gReleasingOnMouseUp = outer; });
          inherited::Dispatch(Message);
          break;
        }
        case WM_CAPTURECHANGED:
          inherited::Dispatch(Message);
          // Nothing more to do when the control is going, has no window, or gained the capture
          // itself (LParam is the window that now has it).
          if (IsDestroying() || !HandleAllocated() || reinterpret_cast<HWND>(Message.LParam) == WindowHandle()) break;
          // Another window took the mouse before the drag began: it never will.
          if (FDragAndDropState == ddsStarting) FinishDragAndDrop(false);
          // The mouse was taken away (another window, the application
          // deactivated) in the middle of a press: the press ends, and the object
          // that held the mouse returns to normal without a click.
          if (!IsDestroying() && gReleasingOnMouseUp != this) {
            FMouseButtonPressed = false;
            SetMouseCaptureObject(nullptr);
          }
          break;
        case WM_SETCURSOR:
          // At design time, outside a drag, a point the control claims gets the cursor
          // GetCurrentCursor chooses for it.
          if (IsDesignTime() && FDragAndDropState == ddsNone) {
            TPoint p{};
            GetCursorPos(&p);
            p = ScreenToClient(p);
            if (GetDesignHitTest(p.X, p.Y, TShiftState{ssLeft})) {
              win::SetCursor(Screen->Cursors(GetCurrentCursor(p.X, p.Y)));
              Message.Result = 1;
              break;
            }
          }
          inherited::Dispatch(Message);
          break;
        case CM_DESIGNHITTEST:
          inherited::Dispatch(Message);
          // The design hit test is asked only when the inherited handling did not claim the point.
          if (Message.Result == 0) {
            const TPoint p{SmallInt(LOWORD(Message.LParam)), SmallInt(HIWORD(Message.LParam))};
            Message.Result = GetDesignHitTest(p.X, p.Y, TShiftState{ssLeft}) ? 1 : 0;
          }
          break;
        case CM_COLORCHANGED:
          // Color and cursor changes are handled before the inherited step; font, text and
          // visibility changes after it.
          ColorChanged();
          inherited::Dispatch(Message);
          break;
        case CM_CURSORCHANGED:
          CursorChanged();
          inherited::Dispatch(Message);
          break;
        case CM_FONTCHANGED:
          inherited::Dispatch(Message);
          FontChanged();
          break;
        case CM_TEXTCHANGED:
          inherited::Dispatch(Message);
          TextChanged();
          break;
        case CM_VISIBLECHANGED:
          inherited::Dispatch(Message);
          VisibleChanged();
          break;
        case CM_MOUSEENTER:
        case CM_MOUSELEAVE: {
          inherited::Dispatch(Message);  // may free the control: it is then destroying
          if (!IsDestroying()) vlNotifyMouseEnterLeave(this, this, Message);
          break;
        }
        case WM_NCCALCSIZE:
          inherited::Dispatch(Message);
          // The bar metrics are checked later through a posted message, outside the frame
          // calculation.
          if (HandleAllocated()) PostMessageW(WindowHandle(), VLM_SCROLLBARMETRICSCHANGED, 0, 0);
          break;
        case VLM_SCROLLBARMETRICSCHANGED:
          ScrollBarMetricsChanged();
          break;
        default:
          inherited::Dispatch(Message);
      }
    }();
}

void TvlControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // SetCursor may change FDefaultCursor, so it is saved and restored; the cursor for a spot never
  // becomes the default.
  const TCursor cursor = GetCurrentCursor(X, Y);
  if (cursor != Cursor()) {
    // The cursor of the spot shows; the control's own stays the default.
    const TCursor keep = FDefaultCursor;
    SetCursor(cursor);
    FDefaultCursor = keep;
  }
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying()) return;
  // A pending drag begins once the pointer leaves the drag-threshold square around the press.
  if (FDragAndDropState == ddsStarting && !IsMouseInPressedArea(X, Y)) BeginDragAndDrop();
  if (!IsDestroying() && FDragAndDropState == ddsInProcess) {
    Boolean accepted = false;
    DragAndDrop(TPoint{X, Y}, accepted);
  }
}


Boolean TvlControl::IsPopupMenuShortCut(TWMKey& Message) {
  // No shortcuts at design time; otherwise this control and every parent that is a TvlControl is
  // checked.
  if (IsDesignTime()) return false;
  for (TWinControl* c = this; c; c = c->Parent())
    if (TvlControl* control = dynamic_cast<TvlControl*>(c))
      if (control->FPopupMenu && vlIsPopupMenuShortCut(control->FPopupMenu, Message)) return true;
  return false;
}


void TvlControl::ScrollBarMetricsChanged() {
  if (!HasScrollBars() || !FHScrollBar) return;
  // Reads the system scroll bar sizes and relays out only when either differs from the current
  // bars.
  const Integer h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
  if (FHScrollBar->Height() == h && FVScrollBar->Width() == w) return;
  FHScrollBar->SetHeight(h);
  FVScrollBar->SetWidth(w);
  BoundsChanged();
}

void TvlControl::Resize() {
  inherited::Resize();
  BoundsChanged();
}

void TvlControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // SetPopupMenu asked for the free notification; this clears the reference when that component is
  // freed.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TvlControl::LookAndFeelChangeHandler(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  // Changes that arrive while the application or this control is being destroyed are dropped.
  if ((Application && Application->ComponentState().Contains(csDestroying)) || IsDestroying()) return;
  LookAndFeelChanged(Sender, AChangedValues);
}

// --- Notifications --------------------------------------------------------------------------

void TvlControl::BoundsChanged() {
  UpdateScrollBars();
  if (NeedsFullRepaint()) Invalidate();
}

void TvlControl::FocusChanged() {
  if (Assigned(FOnFocusChanged)) FOnFocusChanged(this);
}

void TvlControl::FontChanged() {
  // Copied first, so a listener that removes itself during Changed doesn't disturb the loop.
  std::vector<TInterfacePtr<IvlFontListener>> listeners = FFontListenerList;
  for (auto& l : listeners) l->Changed(this, Font());
  Invalidate();
}

void TvlControl::MouseEnter(TControl*) {
  if (Assigned(FOnMouseEnter)) FOnMouseEnter(this);
}

void TvlControl::MouseLeave(TControl*) {
  if (Assigned(FOnMouseLeave)) FOnMouseLeave(this);
}

// No duplicate check: a listener added twice is called twice and needs two removals.
void TvlControl::AddFontListener(IvlFontListener* AListener) { FFontListenerList.emplace_back(AListener); }

void TvlControl::RemoveFontListener(IvlFontListener* AListener) {
  for (auto it = FFontListenerList.begin(); it != FFontListenerList.end(); ++it)
    if (it->get() == AListener) {
      FFontListenerList.erase(it);
      return;
    }
}

void TvlControl::AddChildComponent(TvlControlChildComponent* AComponent) { AComponent->SetControl(this); }

void TvlControl::RemoveChildComponent(TvlControlChildComponent* AComponent) { AComponent->SetControl(nullptr); }

void TvlControl::CancelMouseOperations() {
  FMouseButtonPressed = false;
  SetMouseCaptureObject(nullptr);
}

Boolean TvlControl::GetDesignHitTest(Integer, Integer, TShiftState) {
  // By default the control claims design-time mouse input only while its own drag runs or a button
  // is pressed.
  return FDragAndDropState != ddsNone || FMouseButtonPressed;
}

void TvlControl::NotifyDesignerModified() {
  if (!IsDesignTime()) return;
  // Not reported while this control or any parent is loading, reading or being destroyed.
  for (TControl* c = this; c; c = c->Parent())
    if (c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csReading) ||
        c->ComponentState().Contains(csDestroying))
      return;
  vlDesignerModified(this);
}

// --- Focus and mouse ----------------------------------------------------------------------

Boolean TvlControl::CanFocusOnClick() { return !IsDesignTime() && FFocusOnClick && MayFocus() && CanFocus(); }

Boolean TvlControl::CanFocusEx() {
  if (!CanFocus()) return false;
  TCustomForm* form = GetParentForm(this);
  // The parent form, if any, must also be focusable, enabled and visible.
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

Boolean TvlControl::AcceptMousePosForClick(Integer X, Integer Y) {
  // In manual drag mode any position counts; in automatic mode the release must lie within the
  // drag threshold of the press.
  return DragMode() == dmManual || IsMouseInPressedArea(X, Y);
}

Boolean TvlControl::IsMouseInPressedArea(Integer X, Integer Y) {
  const Integer t = Mouse()->DragThreshold();
  // The comparison is strict: with a threshold of 5, a 4-pixel move stays inside and a 5-pixel
  // move leaves.
  return std::abs(X - FMouseDownPos.X) < t && std::abs(Y - FMouseDownPos.Y) < t;
}

void TvlControl::PostMouseMove() {
  if (!HandleAllocated()) return;
  TPoint p{};
  GetCursorPos(&p);
  PostMouseMove(ScreenToClient(p));
}

void TvlControl::PostMouseMove(const TPoint& AMousePos) {
  if (HandleAllocated()) PostMessageW(WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(AMousePos.X, AMousePos.Y));
}

void TvlControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  Finally pressed([&] {
    // Runs after everything below, early returns included. The button counts as pressed only if
    // the control still holds the capture.
    if (!IsDestroying() && MouseCapture()) FMouseButtonPressed = true;
  });
  FMouseDownPos = TPoint{X, Y};
  // A double-click does not move the focus again.
  if (CanFocusOnClickAtPos(X, Y) && !Shift.Contains(ssDouble)) {
    const TRect before = BoundsRect();
    SetFocus();
    if (IsDestroying()) return;
    TCustomForm* form = GetParentForm(this);
    // If the form already names this control as active but the window lacks focus, the window is
    // focused directly.
    if (form && form->ActiveControl() == this && !IsFocused()) win::SetFocus(Handle());
    // A press that could not take focus ends here and releases the capture, unless the control
    // allows a press without focus.
    if (!IsFocused() && !AllowMouseDownWithoutFocus()) {
      SetMouseCapture(false);
      return;
    }
    // Example: focusing moved the control's left from 10 to 0, so X grows by 10 and stays on the
    // same content.
    if (CorrectMousePosAfterFocus()) {
      X += before.Left - Left();
      Y += before.Top - Top();
    }
  }
  // A single left press may start the control's own drag, either at once or as ddsStarting until
  // MouseMove sees the threshold passed; any other press finishes a pending drag.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && StartDragAndDrop(TPoint{X, Y})) {
    if (IsDestroying()) return;
    if (DragAndDropObject()->ImmediateStart())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else {
    if (IsDestroying()) return;
    FinishDragAndDrop(false);
  }
  // IsDestroying is checked after each step, because handlers may free the control.
  if (IsDestroying()) return;
  InternalMouseDown(Button, Shift, X, Y);
  if (IsDestroying()) return;
  inherited::MouseDown(Button, Shift, X, Y);
}

void TvlControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Releasing the button finishes a drag as accepted and drops the capture object before the
  // inherited handling.
  FMouseButtonPressed = false;
  EndMouseOperations();
  if (!IsDestroying()) inherited::MouseUp(Button, Shift, X, Y);
}

void TvlControl::EndMouseOperations() {
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

void TvlControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  const Boolean hadCapture = MouseCapture();
  // The previous object is told it lost the capture before the new one is set; the window capture
  // then follows whether any object holds it.
  if (IvlMouseCaptureNotify* n = dynamic_cast<IvlMouseCaptureNotify*>(FMouseCaptureObject)) n->MouseCaptureLost();
  FMouseCaptureObject = Value;
  SetMouseCapture(Value != nullptr);
  // Losing the capture while a drag was only starting sends WM_CANCELMODE, whose handling finishes
  // the drag.
  if (hadCapture && !MouseCapture() && FDragAndDropState == ddsStarting && HandleAllocated())
    SendMessageW(WindowHandle(), WM_CANCELMODE, 0, 0);
}

void TvlControl::AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) {
  if (AButton == mbLeft) {
    // After a left press in automatic drag mode with capture, the platform drag begins only when
    // vlDragDetect returns 1. A middle press starts panning.
    if (DragMode() == dmAutomatic && MouseCapture() &&
        (!IsDesignTime() || AllowAutoDragAndDropAtDesignTime(X, Y, TShiftState{})) && CanDrag(X, Y) &&
        vlDragDetect(Handle()) == 1)
      BeginDrag(true, -1);
  } else if (AButton == mbMiddle) {
    DoMiddleButtonScrolling();
  }
}

// --- Popup menus -----------------------------------------------------------------------------

void TvlControl::SetPopupMenu(TComponent* Value) {
  // Anything other than a TPopupMenu or an IvlExternalPopupMenu is stored as null.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IvlExternalPopupMenu*>(Value)) Value = nullptr;
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

TPopupMenu* TvlControl::GetPopupMenu() { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

Boolean TvlControl::DoShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) {
  return vlShowPopupMenu(this, AMenu, X, Y);
}

void TvlControl::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // A position of -1,-1 is replaced by the control's top-left corner before it goes to the screen.
  if (MousePos.X == -1 && MousePos.Y == -1) MousePos = TPoint{0, 0};
  const TPoint p = ClientToScreen(MousePos);
  Handled = DoShowPopupMenu(FPopupMenu, p.X, p.Y);
}

// --- Scrolling ---------------------------------------------------------------------------------

Boolean TvlControl::HScrollBarVisible() {
  if (!HasScrollBars() || !FHScrollBar) return false;
  // During the calculation the planned visibility is reported, so the client bounds shrink as if
  // the bars planned so far were shown.
  return FCalculatingScrollBarsParams ? FHScrollBar->Data.Visible : FHScrollBar->Visible();
}

Boolean TvlControl::VScrollBarVisible() {
  if (!HasScrollBars() || !FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->Data.Visible : FVScrollBar->Visible();
}

void TvlControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

void TvlControl::SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep,
                                  Integer APage, Integer APos, Boolean AAllowShow, Boolean AAllowHide) {
  // Only fills the bar's Data; ApplyData moves it onto the bar later.
  TvlControlScrollBar* bar = AScrollBarKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!bar) return;
  TvlScrollBarData d = bar->Data;
  const TScrollStyle own = AScrollBarKind == sbHorizontal ? ssHorizontal : ssVertical;
  // A bar may show only when the ScrollBars style includes its direction.
  d.AllowShow = AAllowShow && (FScrollBars == ssBoth || FScrollBars == own);
  d.AllowHide = AAllowHide;
  if (!d.AllowShow) {
    d.Visible = false;
  } else if (AMin > AMax || APage >= AMax - AMin + 1 || APos < AMin) {
    if (AAllowHide) {
      d.Visible = false;
    } else {
      d.Enabled = false;
      d.Visible = true;
    }
  } else {
    d.Min = AMin;
    d.Max = AMax;
    d.Position = APos;
    d.PageSize = APage;
    d.SmallChange = TScrollBarInc(AStep);
    d.LargeChange = TScrollBarInc(APage);
    d.Enabled = true;
    d.Visible = true;
  }
  bar->Data = d;
}

void TvlControl::LockScrollBars() {
  // The outermost lock clears the pending flag. When the last unlock brings the count to zero, one
  // update runs if any was asked for meanwhile.
  if (FScrollBarsLockCount == 0) FScrollBarsUpdateNeeded = false;
  ++FScrollBarsLockCount;
}

void TvlControl::UnlockScrollBars() {
  // Extra unlocks are ignored.
  if (FScrollBarsLockCount < 1) return;
  --FScrollBarsLockCount;
  if (FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) UpdateScrollBars();
}

void TvlControl::UpdateScrollBars() {
  if (!HasScrollBars() || !FHScrollBar) return;
  if (FScrollBarsLockCount >= 1) {
    FScrollBarsUpdateNeeded = true;
    return;
  }
  // A nested call, from the relayout an outer call started, keeps the initial visibility that the
  // outer call recorded.
  const Boolean nested = FUpdatingScrollBars;
  if (!nested) {
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
  }
  FUpdatingScrollBars = true;
  Finally restore([&] {
    FUpdatingScrollBars = nested;
    // Only the outermost call clears the flip-flop flag.
    if (!nested) FIsInitialScrollBarsParams = false;
  });
  const Boolean hWas = FHScrollBar->Visible(), vWas = FVScrollBar->Visible();
  // Set by an inner call that found a flip-flop; the outer call then skips the recalculation.
  if (!FIsInitialScrollBarsParams) {
    if (!FCalculatingScrollBarsParams) {
      FCalculatingScrollBarsParams = true;
      Finally calculated([&] { FCalculatingScrollBarsParams = false; });
      // Starts from no bars; InitScrollBarsParameters then asks for those the content needs.
      FHScrollBar->Data.Visible = false;
      FVScrollBar->Data.Visible = false;
      // Each round sees the client bounds shrunk by the bars asked for so
      // far; the pair settles within a few rounds (bounded for safety).
      for (Integer round = 0; round < 8; ++round) {
        const Boolean h = FHScrollBar->Data.Visible, v = FVScrollBar->Data.Visible;
        InitScrollBarsParameters();
        if (h == FHScrollBar->Data.Visible && v == FVScrollBar->Data.Visible) break;
      }
      const TvlScrollBarData& hd = FHScrollBar->Data;
      const TvlScrollBarData& vd = FVScrollBar->Data;
      // When both bars appear only because each takes the room the other needs (each page plus the
      // other bar's thickness covers its range), both pages grow by that thickness so
      // SetScrollBarInfo hides them. Example: range 0..299, page 290, a bar 17 wide: 307 >= 300.
      if (hd.Visible && vd.Visible && hd.Enabled && vd.Enabled && hd.AllowHide && vd.AllowHide &&
          AllowHideBothScrollBars(sbHorizontal) && AllowHideBothScrollBars(sbVertical) &&
          FVScrollBar->Width() + hd.PageSize >= hd.Max - hd.Min + 1 &&
          FHScrollBar->Height() + vd.PageSize >= vd.Max - vd.Min + 1) {
        const TvlScrollBarData h = hd, v = vd;
        SetScrollBarInfo(sbHorizontal, h.Min, h.Max, h.SmallChange, h.PageSize + FVScrollBar->Width(), h.Position,
                         h.AllowShow, h.AllowHide);
        SetScrollBarInfo(sbVertical, v.Min, v.Max, v.SmallChange, v.PageSize + FHScrollBar->Height(), v.Position,
                         v.AllowShow, v.AllowHide);
      }
    }
    if (nested && FHScrollBar->Data.Visible == FInitialHScrollBarVisible &&
        FVScrollBar->Data.Visible == FInitialVScrollBarVisible) {
      // Flip-flop: the bars would come back to where the outer update began.
      FIsInitialScrollBarsParams = true;
      const Boolean initial[2] = {FInitialHScrollBarVisible, FInitialVScrollBarVisible};
      TvlControlScrollBar* bars[2] = {FHScrollBar, FVScrollBar};
      for (Integer i = 0; i < 2; ++i)
        if (bars[i]->Visible() != initial[i]) {
          // A bar that would change is shown disabled instead, which stops the oscillation.
          bars[i]->SetVisible(true);
          bars[i]->SetEnabledProp(false);
        }
    } else {
      FHScrollBar->ApplyData();
      FVScrollBar->ApplyData();
    }
  }
  // A visibility change relays out through BoundsChanged, which calls this function again;
  // otherwise the grip, the bounds and the order are settled here.
  if (hWas != FHScrollBar->Visible() || vWas != FVScrollBar->Visible()) {
    BoundsChanged();
  } else {
    FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
    SetInternalControlsBounds();
    if (KeepInternalControlsOnTop()) BringInternalControlsToFront();
  }
}

void TvlControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos) {
  Scroll(static_cast<TvlScrollBar*>(Sender)->Kind(), ScrollCode, ScrollPos);
}

void TvlControl::ScrollContent(TvlDirection ADirection) {
  if (ADirection == dirNone) return;
  const Boolean bars = HasScrollBars() && FHScrollBar;
  // Without bars the control must agree to scroll, and the position starts at 0.
  if (!bars && !CanScrollContentWithoutScrollBars(ADirection)) return;
  const TScrollBarKind kind = (ADirection == dirLeft || ADirection == dirRight) ? sbHorizontal : sbVertical;
  const TScrollCode code = (ADirection == dirLeft || ADirection == dirUp) ? scLineUp : scLineDown;
  Integer pos = bars ? (kind == sbHorizontal ? FHScrollBar : FVScrollBar)->Position() : 0;
  Scroll(kind, code, pos);
  // Repaints at once, so repeated steps show as they happen.
  Update();
}

void TvlControl::ScrollWindow(Integer DX, Integer DY, const TRect& AScrollRect) {
  if (!HandleAllocated()) return;
  // The drag image is hidden so the scroll moves no copy of it.
  if (CurrentDragObject) CurrentDragObject->HideDragImage();
  ScrollWindowEx(WindowHandle(), DX, DY, &AScrollRect, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  if (CurrentDragObject) CurrentDragObject->ShowDragImage();
}

TvlMouseWheelScrollingKind TvlControl::GetMouseWheelScrollingKind() {
  // The wheel scrolls vertically only while the vertical bar shows.
  return VScrollBarVisible() ? mwskVertical : mwskNone;
}

Boolean TvlControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  const TvlMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  if (kind == mwskNone) return false;
  TvlDirection dir;
  if (kind == mwskVertical)
    dir = WheelDelta >= 0 ? dirUp : dirDown;
  else
    dir = WheelDelta >= 0 ? dirLeft : dirRight;
  // A positive delta scrolls up or left. Each wheel message scrolls WheelScrollLines lines,
  // whatever the delta's size.
  for (Integer i = 0; i < Mouse()->WheelScrollLines(); ++i) ScrollContent(dir);
  return true;
}

// --- Middle-button panning -------------------------------------------------------------------

void TvlControl::DoMiddleButtonScrolling() {
  // A modal message loop pans the content until the capture is lost, Escape is pressed, another
  // mouse button is used, or the middle button is released after a move.
  const Boolean hBar = HScrollBarVisible(), vBar = VScrollBarVisible();
  if (!hBar && !vBar) return;
  FIsScrollingContent = true;
  TPoint start{};
  GetCursorPos(&start);
  const Integer size = vlScrollIndicatorSize;
  HBITMAP indicator = vlCreateScrollIndicatorBitmap(hBar, vBar);
  // A topmost round popup centred on the press shows the indicator. It is painted once, and later
  // WM_PAINTs are only validated.
  HWND wnd = CreateWindowExW(WS_EX_TOPMOST, u"STATIC", u"", WS_POPUP, start.X - size / 2, start.Y - size / 2, size,
                             size, Handle(), nullptr, nullptr, nullptr);
  SetWindowRgn(wnd, CreateEllipticRgn(0, 0, size + 1, size + 1), FALSE);
  ShowWindow(wnd, SW_SHOWNOACTIVATE);
  {
    HDC wdc = GetDC(wnd);
    HDC mdc = CreateCompatibleDC(wdc);
    HGDIOBJ old = SelectObject(mdc, indicator);
    BitBlt(wdc, 0, 0, size, size, mdc, 0, 0, SRCCOPY);
    SelectObject(mdc, old);
    DeleteDC(mdc);
    HRGN frame = CreateEllipticRgn(0, 0, size + 1, size + 1);
    FrameRgn(wdc, frame, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    DeleteObject(frame);
    ReleaseDC(wnd, wdc);
  }
  TvlDirection direction = dirNone;
  Integer speed = 1, counter = 0;
  Boolean moved = false;
  auto setCursor = [&] {
    TCursor c;
    switch (direction) {
      case dirUp: c = crvlUpScroll; break;
      case dirRight: c = crvlRightScroll; break;
      case dirDown: c = crvlDownScroll; break;
      case dirLeft: c = crvlLeftScroll; break;
      default: c = hBar && vBar ? crvlFullScroll : hBar ? crvlHorScroll : crvlVerScroll;
    }
    win::SetCursor(Screen->Cursors(c));
  };
  setCursor();
  // A thread timer every 20 ms drives the scrolling.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
  SetCapture(Handle());
  TDispatchHold hold(this);
  // Runs on every way out of the loop, exceptions included.
  Finally leave([&] {
    if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
    KillTimer(nullptr, timer);
    DestroyWindow(wnd);
    DeleteObject(indicator);
    FIsScrollingContent = false;
  });
  TPoint last = start;
  while (!IsDestroying() && HandleAllocated() && GetCapture() == WindowHandle()) {
    MSG msg{};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) break;
    // WM_QUIT is posted again so the outer message loop still ends.
    if (!got) {
      PostQuitMessage(Integer(msg.wParam));
      break;
    }
    if (msg.message == WM_PAINT && msg.hwnd == wnd) {
      ValidateRect(wnd, nullptr);
      continue;
    }
    // Escape is passed on and ends the panning.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) {
      DispatchMessageW(&msg);
      break;
    }
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
      ++counter;
      // A speed of 1..12 scrolls every 13 minus speed ticks: speed 12 every 20 ms, speed 1 every
      // 240 ms.
      if (speed > 0 && counter % (13 - speed) == 0) ScrollContent(direction);
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      TPoint p{};
      GetCursorPos(&p);
      if (p != last) {
        last = p;
        // The neutral zone: a square of the indicator's size around the start,
        // stretched along an axis that cannot scroll.
        const Boolean inH = !hBar || std::abs(p.X - start.X) <= size / 2;
        const Boolean inV = !vBar || std::abs(p.Y - start.Y) <= size / 2;
        if (inH && inV) {
          direction = dirNone;
          speed = 0;
        } else {
          moved = true;
          const Integer dx = p.X - start.X, dy = p.Y - start.Y;
          const Boolean vertical = !hBar || (vBar && std::abs(dy) >= std::abs(dx));
          const Integer d = vertical ? dy : dx;
          direction = vertical ? (d < 0 ? dirUp : dirDown) : (d < 0 ? dirLeft : dirRight);
          // Example: with size 32, a move 51 pixels down gives (51 - 16) / 5 + 1 = 8; the result
          // is capped at 12.
          speed = std::min((std::abs(d) - size / 2) / 5 + 1, 12);
        }
        setCursor();
      }
      DispatchMessageW(&msg);
      continue;
    }
    if (msg.message == WM_MBUTTONUP) {
      // A middle release before any move keeps panning; after a move it ends it.
      if (moved) {
        DispatchMessageW(&msg);
        break;
      }
      continue;
    }
    // A message in either of these ranges ends the panning without being dispatched.
    if ((msg.message >= 513 && msg.message <= 519) || (msg.message >= 521 && msg.message <= 526)) break;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// --- Drag and drop ------------------------------------------------------------------------------

TvlDragAndDropObjectClass TvlControl::ChooseDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : ClassOf<TvlDragAndDropObject>();
}

TvlDragAndDropObject* TvlControl::DragAndDropObject() {
  // Created lazily from the chosen class; FinishDragAndDrop frees it after every drag.
  if (!FDragAndDropObject) FDragAndDropObject = CreateFrom(ChooseDragAndDropObjectClass(), this);
  return FDragAndDropObject;
}

void TvlControl::SetDragAndDropState(TvlDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // Dropping to none outside FinishDragAndDrop also ends the press and the capture object.
  if (Value == ddsNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TvlControl::BeginDragAndDrop() {
  DragAndDropObject()->DoBeginDragAndDrop();
  SetMouseCapture(true);
  // The screen cursor is kept so EndDragAndDrop can restore it.
  FDragAndDropPrevCursor = Screen->Cursor();
  FDragAndDropState = ddsInProcess;
}

void TvlControl::DragAndDrop(const TPoint& P, Boolean& Accepted) { DragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TvlControl::EndDragAndDrop(Boolean Accepted) {
  // The state is cleared first, so handlers run by DoEndDragAndDrop see no drag in progress.
  FDragAndDropState = ddsNone;
  Screen->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoEndDragAndDrop(Accepted);
}

void TvlControl::FinishDragAndDrop(Boolean Accepted) {
  // Guards against re-entry, for example through WM_CANCELMODE sent while finishing.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  TDispatchHold hold(this);  // also when called from outside a message
  Finally done([&] { FFinishingDragAndDrop = false; });
  if (FDragAndDropState == ddsInProcess)
    EndDragAndDrop(Accepted);
  else
    SetDragAndDropState(ddsNone);
  // Each drag gets a fresh object, because this one is freed.
  FreeAndNil(FDragAndDropObject);
}

Boolean TvlControl::IsCopyDragDrop() { return GetAsyncKeyState(VK_CONTROL) < 0; }

void TvlControl::DoStartDrag(TDragObject*& DragObject) {
  // The control is repainted before the drag. An object is created when the inherited step gave
  // none, and StartDrag may reject it, which cancels the drag.
  Update();
  inherited::DoStartDrag(DragObject);
  if (!DragObject) DragObject = CreateFrom(GetDragObjectClass(), static_cast<TControl*>(this));
  if (!StartDrag(DragObject)) {
    FreeAndNil(DragObject);
    CancelDrag();
  }
}

void TvlControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  inherited::DoEndDrag(Target, X, Y);
  FreeAndNil(FDragImages);
}

void TvlControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {
  // Remembers the platform drag object while it is over a TvlControl, so painting and scrolling
  // can hide its image; a leave clears it.
  if (TDragObject* d = dynamic_cast<TDragObject*>(Source)) CurrentDragObject = State == dsDragLeave ? nullptr : d;
  inherited::DragOver(Source, X, Y, State, Accept);
}

TDragImageList* TvlControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    FDragImages = CreateFrom(GetDragImagesClass(), static_cast<TComponent*>(nullptr));
    InitDragImages(FDragImages);
  }
  // An empty list gives null, so no drag image is shown.
  return FDragImages->Count() > 0 ? FDragImages : nullptr;
}

void TvlControl::InitDragImages(TvlDragImageList* AImages) {
  const TPoint size = GetDragImagesSize();
  AImages->SetWidth(size.X);
  AImages->SetHeight(size.Y);
  // A zero size leaves the list empty.
  if (size.X == 0 || size.Y == 0) return;
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  bitmap->SetSize(size.X, size.Y);
  TvlCanvas* canvas = New<TvlCanvas>(bitmap->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  DrawDragImage(canvas, TRect{0, 0, size.X, size.Y});
  AImages->AddMasked(bitmap, bitmap->TransparentColor());
}

// --- Child components and the design controller ------------------------------------------

CL_IMPLEMENT_CLASS(TvlControlChildComponent)
CL_IMPLEMENT_CLASS(TvlDesignController)
CL_IMPLEMENT_CLASS(TvlSettingsController)

void TvlControlChildComponent::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  Initialize();
}

void TvlControlChildComponent::CreateEx(TComponent* AOwner, TvlControl* AControl, Boolean AAssignOwner) {
  FControl = AControl;
  // FControl is set before Create, so Initialize already sees it. With AAssignOwner the owner
  // becomes the control's owner instead of AOwner.
  Create(AAssignOwner && AControl ? AControl->Owner() : AOwner);
}

Boolean TvlControlChildComponent::GetIsLoading() {
  return ComponentState().Contains(csLoading) || (FControl && FControl->IsLoading());
}

void TvlControlChildComponent::Destroy() {
  if (FControl) FControl->RemoveChildComponent(this);
  inherited::Destroy();
}

void TvlControlChildComponent::SetParentComponent(TComponent* Value) {
  inherited::SetParentComponent(Value);
  // Becoming a child of a TvlControl registers the component with that control.
  if (TvlControl* control = dynamic_cast<TvlControl*>(Value)) control->AddChildComponent(this);
}

void TvlDesignController::DesignerModified(TCustomForm* AForm) {
  // Skipped while locked, and while a notification is already being handled.
  if (FLockDesignerModifiedCount > 0 || FState.Contains(dsDesignerModifying)) return;
  FState.Include(dsDesignerModifying);
  Finally done([&] { FState.Exclude(dsDesignerModifying); });
  // No form designer runs in this system: a form never has one to tell.
  (void)AForm;
}

TvlDesignController* vlDesignController() {
  if (!DesignController) DesignController = New<TvlDesignController>();
  return DesignController;
}

void TvlSettingsController::Destroy() {
  if (FWindow) DeallocateHWnd(FWindow);
  FWindow = nullptr;
  inherited::Destroy();
}

void TvlSettingsController::AddListener(TvlControl* AControl) {
  // Duplicates are ignored, and the hidden window exists only while some control listens.
  if (std::find(FList.begin(), FList.end(), AControl) != FList.end()) return;
  if (FList.empty()) FWindow = AllocateHWnd(TWndMethod(this, &TvlSettingsController::WndProc));
  FList.push_back(AControl);
}

void TvlSettingsController::RemoveListener(TvlControl* AControl) {
  auto it = std::find(FList.begin(), FList.end(), AControl);
  if (it == FList.end()) return;
  FList.erase(it);
  if (FList.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TvlSettingsController::NotifyListeners() {
  // SendNotifyMessageW does not wait for controls of other threads.
  for (TvlControl* c : FList)
    if (c->HandleAllocated()) SendNotifyMessageW(c->WindowHandle(), VLM_SCROLLBARMETRICSCHANGED, 0, 0);
}

void TvlSettingsController::WndProc(TMessage& Message) {
  HandleExceptionsOf(this, [&] {
    // Only a change of non-client metrics, which include the scroll bar sizes, is passed on to the
    // controls.
    if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
      NotifyListeners();
      Message.Result = 0;
    } else {
      Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
    }
  });
}

TvlSettingsController* vlSettingsController() {
  // Returns null between shut-down and the next start-up.
  if (!SettingsController && !SettingsControllerFreed) SettingsController = New<TvlSettingsController>();
  return SettingsController;
}

void vlFreeControlPaintBuffer() { FreeAndNil(PaintBuffer); }

void vlFreeSettingsController() {
  // The flag stops vlSettingsController from creating a new controller for the rest of shut-down.
  SettingsControllerFreed = true;
  FreeAndNil(SettingsController);
  FreeAndNil(DesignController);
}

void vlSetOpaquePaintCheckColor(TColor AColor) { OpaquePaintCheckColor = AColor; }

void vlResetSettingsControllerForStartup() { SettingsControllerFreed = false; }
