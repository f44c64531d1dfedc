// How a view meets the window system: its site window, its controller (mouse
// routing through hit tests, drag start, cell hints, the customization
// form), the grid's drag-and-drop object base, the design controllers and
// the view painter with its background region.
#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"

// --- TvlCustomGridController --------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridController)

void TvlCustomGridController::Destroy() {
  HideHint();
  FreeAndNil(FHintWindow);
  FreeAndNil(FHintCheckerTimer);
  FreeAndNil(FDesignController);
  if (FCustomizationForm) DestroyCustomizationForm();
  inherited::Destroy();
}

void TvlCustomGridController::MouseLeave() { HideHint(); }

// Decides whether a point still belongs to the current hint's owner. The most specific owner wins:
// the hint cell if one is set, then the stored hint area, then the whole client of the site. With
// no site the answer is false.
Boolean TvlCustomGridController::PtInCaller(const TPoint& P) {
  if (FHintCellViewInfo) return FHintCellViewInfo->HasHintPoint(P);
  if (!vlIsRectEmpty(FHintAreaBounds)) return vlPointInRect(FHintAreaBounds, P);
  TvlGridSite* S = Site();
  return S && vlPointInRect(S->ClientRect(), P);
}

// Only a drag that is in process hears of the change. The dynamic_cast lets a drag object that is
// not a grid drag object pass without a call. Paint brackets its work with BeforeViewChange and
// then AfterViewChange.
void TvlCustomGridController::AfterViewChange() {
  TvlGridSite* S = Site();
  if (S && S->DragAndDropState() == ddsInProcess)
    if (auto* Obj = dynamic_cast<TvlCustomGridDragAndDropObject*>(S->DragAndDropObject())) Obj->DoAfterViewChange();
}

void TvlCustomGridController::BeforeViewChange() {
  TvlGridSite* S = Site();
  if (S && S->DragAndDropState() == ddsInProcess)
    if (auto* Obj = dynamic_cast<TvlCustomGridDragAndDropObject*>(S->DragAndDropObject())) Obj->DoBeforeViewChange();
}

// A hit test that is not a view hit test counts as belonging to this view. Only a view hit test
// that names a different view is rejected, so the caller must still handle a null pointer.
Boolean TvlCustomGridController::HitTestBelongsToView(TvlCustomGridHitTest* AHitTest) {
  auto* ViewHitTest = dynamic_cast<TvlCustomGridViewHitTest*>(AHitTest);
  return !ViewHitTest || ViewHitTest->GridView() == GridView();
}

// The previous flag value is restored, not cleared. A nested FocusGained therefore leaves the
// outer call's value in place, and an exception cannot leave the flag set.
void TvlCustomGridController::FocusGained(Boolean AFocusing) {
  const Boolean Was = FIsFocusing;
  FIsFocusing = true;
  Finally done([&] { FIsFocusing = Was; });
  DoFocusGained(AFocusing);
}

TClass TvlCustomGridController::GetDesignControllerClass() { return TvlGridViewDesignController::StaticClass(); }

// A null hit test gives false. Otherwise the point starts a drag when the hit test names a drag
// object class, or when its code is 3.
Boolean TvlCustomGridController::IsDragStartHitTest(TvlCustomGridHitTest* AHitTest) {
  return AHitTest && (AHitTest->DragAndDropObjectClass() || AHitTest->HitTestCode() == 3);
}

// Only the view itself is mapped, to its pattern view. Any other object comes back unchanged. The
// design controller's MapObject uses this for views that are not patterns.
TPersistent* TvlCustomGridController::GetPatternObject(TPersistent* AObject) {
  TvlCustomGridView* Pattern = GridView()->PatternGridView();
  if (AObject == GridView()) return Pattern;
  return AObject;
}

void TvlCustomGridController::ViewChanged() {
  if (FCustomizationForm) FCustomizationForm->GridViewChanged();
}

// After the view's own focus-lost work, the view stops being a tab stop. A view that is no longer
// visible also detaches its site from the parent. SetParent(nullptr) hands focus back to the old
// parent if the site held it.
void TvlCustomGridController::FocusLost() {
  DoFocusLost();
  GridView()->SetTabStop(false);
  if (!GridView()->Visible())
    if (TvlGridSite* S = Site()) S->SetParent(nullptr);
}

// The site takes real window focus only when the grid is focused, the site can take focus and it
// does not have it yet. Only a detail view that gained focus through focusing reports itself to
// its master.
void TvlCustomGridController::DoFocusGained(Boolean AFocusing) {
  GridView()->SetTabStop(true);
  ViewInfo()->DoVisibilityChanged(true);
  TvlCustomGrid* Grid = Control();
  TvlGridSite* S = Site();
  if (Grid && Grid->IsFocused() && S && S->CanFocus() && !S->Focused()) S->SetFocus();
  if (AFocusing && GridView()->IsDetail())
    if (TvlCustomGridView* Master = GridView()->MasterGridView()) Master->Controller()->DetailFocused(GridView());
}

void TvlCustomGridController::LevelChanging(Boolean AKeep) {
  // Customization is turned off unless the caller keeps it. Through SetCustomization and
  // CustomizationChanged, this destroys the form.
  if (!AKeep) SetCustomization(false);
}

void TvlCustomGridController::CustomizationChanged() {
  // The form is created or destroyed before listeners hear of the change, so they see the new
  // state. The hold keeps the view alive across the notifications. A listener that destroyed the
  // view stops DoCustomization from running.
  if (FCustomization)
    CreateCustomizationForm();
  else
    DestroyCustomizationForm();
  TvlCustomGridView* View = GridView();
  TDispatchHold hold(View);
  if (TvlCustomGrid* Grid = Control()) Grid->SendNotifications(gnkCustomization);
  if (View->IsDestroying()) return;
  View->DoCustomization();
}

TClass TvlCustomGridController::GetCustomizationFormClass() {
  return TvlCustomGridCustomizationForm::StaticClass();
}

void TvlCustomGridController::ControlFocusChanged() {
  if (ViewInfo()) ViewInfo()->ControlFocusChanged();
}

TCursor TvlCustomGridController::GetCursor(Integer X, Integer Y) {
  // A hit test from another view yields crDefault. The site takes crDefault to mean "use the
  // inherited cursor".
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  return HitTestBelongsToView(HitTest) ? HitTest->Cursor() : crDefault;
}

TvlMouseWheelScrollingKind TvlCustomGridController::GetMouseWheelScrollingKind() {
  TvlGridSite* S = Site();
  // The wheel scrolls vertically only while the vertical scroll bar is shown. Otherwise the wheel
  // does nothing here.
  return S && S->VScrollBarVisible() ? mwskVertical : mwskNone;
}

Boolean TvlCustomGridController::StartDragAndDrop(const TPoint& P) {
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(P);
  // Nothing changes when the point belongs to another view or names no drag object class. In that
  // case false lets the site skip the drag.
  if (!HitTestBelongsToView(HitTest) || !HitTest->DragAndDropObjectClass()) return false;
  // The hit test is kept for the drag object's Init while other code asks again.
  TvlGridHitTestHold hold(HitTest);
  // The hint is hidden before the drag starts, so it does not stay on the screen during the drag.
  HideHint();
  TvlGridSite* S = Site();
  // Setting the class on the site makes the site's drag object. The cast assumes that object is a
  // grid drag object, and Init receives the same point and hit test.
  S->SetDragAndDropObjectClass(HitTest->DragAndDropObjectClass());
  static_cast<TvlCustomGridDragAndDropObject*>(S->DragAndDropObject())->Init(P, HitTest);
  return true;
}

Boolean TvlCustomGridController::CanShowHint() {
  // The same test guards ShowHint and drives the checker timer that hides a shown hint. Within a
  // form, the application must be active, and the form must be active unless it is an MDI form.
  // The site's window must exist and be visible, and the window under the cursor must be the site
  // itself, so a child control or an overlapping window blocks the hint.
  TvlGridSite* S = Site();
  if (!S) return false;
  if (TCustomForm* Form = GetParentForm(S)) {
    if (!Application->Active()) return false;
    if (!Form->Active() && Form->FormStyle() != fsMDIForm) return false;
  }
  if (!S->HandleAllocated() || !S->Visible() || !win::IsWindowVisible(S->Handle())) return false;
  return FindVCLWindow(vlGetMouseCursorPos()) == S;
}

THintWindowClass TvlCustomGridController::GetHintWindowClass() { return Application->HintWindowClass(); }

void TvlCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The double-click flag is recorded for later handlers. The press goes only to the cell under
  // the point; mouse capture plays no part for a press.
  FIsDblClick = Shift.Contains(ssDouble);
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  if (TvlCustomGridCellViewInfo* Cell = HitTest->ViewInfo()) Cell->MouseDown(HitTest, Button, Shift);
}

void TvlCustomGridController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  // A cell holding the mouse capture gets every move, even outside its bounds, with the hit test
  // for the real point. Only without capture does the cell under the point receive it.
  if (TvlCustomGridCellViewInfo* Captured = MouseCaptureViewInfo())
    Captured->MouseMove(HitTest, Shift);
  else if (TvlCustomGridCellViewInfo* Cell = HitTest->ViewInfo())
    Cell->MouseMove(HitTest, Shift);
}

void TvlCustomGridController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(X, Y);
  // Releases follow the same rule as moves: the capturing cell first, otherwise the cell under the
  // point.
  if (TvlCustomGridCellViewInfo* Captured = MouseCaptureViewInfo())
    Captured->MouseUp(HitTest, Button, Shift);
  else if (TvlCustomGridCellViewInfo* Cell = HitTest->ViewInfo())
    Cell->MouseUp(HitTest, Button, Shift);
}

Boolean TvlCustomGridController::ProcessDialogChar(Word ACharCode) {
  // Only a detail view forwards the character, and its master decides whether it is used. A
  // missing master gives false.
  if (!GridView()->IsDetail()) return false;
  TvlCustomGridView* Master = GridView()->MasterGridView();
  return Master && Master->Controller()->ProcessDetailDialogChar(GridView(), ACharCode);
}

void TvlCustomGridController::WndProc(TMessage& Message) {
  // Alt+letter a master takes for its tab accelerators is handled.
  if (Message.Msg == CN_SYSCHAR && ProcessDialogChar(Word(Message.WParam))) Message.Msg = 0;
}

void TvlCustomGridController::DoControlFocusChanged() {
  GridView()->Changed(New<TvlGridControlFocusChange>(GridView()));
}

void TvlCustomGridController::DoCheckCoordinates() {
  // The flag is restored to its previous value even if CheckCoordinates raises, so nested checks
  // keep the outer state.
  const Boolean Was = FIsCheckingCoordinates;
  FIsCheckingCoordinates = true;
  Finally done([&] { FIsCheckingCoordinates = Was; });
  CheckCoordinates();
}

void TvlCustomGridController::DesignerModified() {
  // The designer is told of a change only while the site is in design mode.
  if (TvlGridSite* S = Site(); S && S->IsDesigning()) vlDesignerModified(S);
}

void TvlCustomGridController::SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax,
                                               Integer AStep, Integer APage, Integer APos, Boolean AAllowShow,
                                               Boolean AAllowHide) {
  if (TvlGridSite* S = Site()) S->SetScrollBarInfo(AScrollBarKind, AMin, AMax, AStep, APage, APos, AAllowShow, AAllowHide);
}

void TvlCustomGridController::UpdateScrollBars(Boolean AIgnoreUpdateLock) {
  // The site's IgnoreUpdateLock is overridden just for this one update and restored afterwards,
  // even on an exception. TvlGridSite::UpdateScrollBars reads it to proceed while the grid is
  // update-locked.
  TvlGridSite* S = Site();
  if (!S) return;
  const Boolean Was = S->IgnoreUpdateLock();
  S->SetIgnoreUpdateLock(AIgnoreUpdateLock);
  Finally done([&] { S->SetIgnoreUpdateLock(Was); });
  S->UpdateScrollBars();
}

void TvlCustomGridController::RefreshCustomizationForm() {
  if (FCustomizationForm) FCustomizationForm->RefreshData();
}

void TvlCustomGridController::ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText,
                                       Boolean AIsHintMultiLine, TFont* AFont,
                                       TvlCustomGridViewCellViewInfo* AHintCellViewInfo) {
  // Steps in order: an existing hint window is reused when its class still matches; the hint
  // rectangle is sized from the text; it is moved onto the cell text in screen coordinates and
  // grown by the window frame; it is kept on the desktop; then the application's hint event may
  // change the text or cancel the hint.
  if (!CanShowHint()) return;
  TvlGridSite* S = Site();
  const THintWindowClass WindowClass = GetHintWindowClass();
  // If the application's hint window class has changed, the old window is freed. A new one is made
  // with the application's hint color.
  if (FHintWindow && FHintWindow->ClassType() == TClass(WindowClass)) {
    const Boolean Visible = FHintWindow->HandleAllocated() && win::IsWindowVisible(FHintWindow->Handle());
    // The same text at the same place stays as it is (no flicker).
    if (Visible && FHintWindow->Caption() == AText && vlRectsEqual(FHintTextRect, ATextRect)) return;
    // A visible hint with different text or a different place first stops the tracking of the hint
    // before it.
    if (Visible) vlStopMouseTracking(this);
  } else {
    FreeAndNil(FHintWindow);
    FHintWindow = CreateFrom(WindowClass, static_cast<TComponent*>(nullptr));
    FHintWindow->SetColor(Application->HintColor());
  }
  FHintTextRect = ATextRect;
  if (AFont) FHintWindow->Canvas()->Font()->Assign(AFont);
  if (AFont) FHintWindow->Font()->Assign(AFont);

  // A multi-line hint wraps at the width of the cell's text rectangle. A single-line hint is
  // limited only by SingleLineHintMaxWidth.
  const Integer MaxWidth = AIsHintMultiLine ? ATextRect.Width() : SingleLineHintMaxWidth;
  TRect R = FHintWindow->CalcHintRect(MaxWidth, AText, nullptr);
  R.Right -= 6;
  R.Bottom -= 2;
  // Example: the text rectangle's top-left is (10,20) in the site's client area, and the client
  // origin is at (300,400) on screen. The hint rectangle is then moved by (310,420).
  const TPoint TextOrigin = S->ClientToScreen(ATextRect.TopLeft());
  R = vlOffsetRect(R, TextOrigin.X, TextOrigin.Y);
  // The window's frame around its client area, so that the text lands
  // exactly on the cell text.
  FHintWindow->HandleNeeded();
  const TPoint ClientOrigin = FHintWindow->ClientToScreen(TPoint{0, 0});
  const TRect WindowRect = FHintWindow->BoundsRect();
  // The growth is the frame offset plus 2 on each side. Example: a window whose left edge is at
  // 500 with its client origin at 501 grows by 3 on the left and right.
  R = vlInflateRectBy(R, ClientOrigin.X - WindowRect.Left + 2, ClientOrigin.Y - WindowRect.Top + 2);
  // Fully on the desktop.
  const TRect Desktop = Screen->DesktopRect();
  // Right and bottom are clamped first, then left and top. A hint larger than the desktop
  // therefore keeps its left and top edges visible. Example: desktop right 1920 and hint right
  // 2000 shift the hint left by 80.
  if (R.Right > Desktop.Right) R = vlOffsetRect(R, Desktop.Right - R.Right, 0);
  if (R.Bottom > Desktop.Bottom) R = vlOffsetRect(R, 0, Desktop.Bottom - R.Bottom);
  if (R.Left < Desktop.Left) R = vlOffsetRect(R, Desktop.Left - R.Left, 0);
  if (R.Top < Desktop.Top) R = vlOffsetRect(R, 0, Desktop.Top - R.Top);
  R.Bottom -= 4;

  THintInfo HintInfo{};
  TRect PrepareRect = R;
  TvlCustomGrid* Grid = Control();
  // The hint event sees the grid as the control when there is one. Otherwise it sees the site.
  TControl* HintControl = Grid ? static_cast<TControl*>(Grid) : static_cast<TControl*>(S);
  THintWindow* Window = FHintWindow;
  // The application's hint event may free the view or its grid.
  TDispatchHold hold(GridView());
  const Boolean Show = vlPrepareControlHint(HintInfo, Window, HintControl, nullptr, PrepareRect, AText);
  // If the event destroyed the view or the grid, nothing more is touched. The hint is neither
  // shown nor tracked.
  if (GridView()->IsDestroying() || (Grid && Grid->IsDestroying())) return;
  if (!Show) {
    // Cancelled: the hint of the cell before (its tracking already stopped)
    // does not stay on the screen.
    HideHint();
    return;
  }
  FHintWindow = Window;
  FHintAreaBounds = AHintAreaBounds;
  FHintCellViewInfo = AHintCellViewInfo;
  // An empty hint string from the event leaves the cell's own text in place.
  FHintWindow->ActivateHint(R, HintInfo.HintStr.empty() ? AText : HintInfo.HintStr);
  // Tracking covers the stored hint area of the site. The checker timer is made once and
  // afterwards only enabled. On each tick it hides the hint when CanShowHint fails, for example
  // after the application is deactivated.
  vlStartMouseTracking(S, FHintAreaBounds, this);
  if (!FHintCheckerTimer) {
    FHintCheckerTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
    FHintCheckerTimer->SetInterval(HintCheckerIntervalMs);
    FHintCheckerTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomGridController::HintCheckerTimerHandler));
  }
  FHintCheckerTimer->SetEnabled(true);
}

void TvlCustomGridController::HideHint() {
  // This also works when nothing is shown, since each step checks or resets its own state. The
  // window is only hidden, not freed, so the next ShowHint can reuse it. Clearing the cell and
  // area makes PtInCaller fall back to the client rectangle.
  if (FHintCheckerTimer) FHintCheckerTimer->SetEnabled(false);
  vlStopMouseTracking(this);
  FHintCellViewInfo = nullptr;
  FHintAreaBounds = TRect{};
  if (FHintWindow && FHintWindow->HandleAllocated()) win::ShowWindow(FHintWindow->Handle(), win::SW_HIDE);
}

void TvlCustomGridController::HintCheckerTimerHandler(TObject*) {
  if (!CanShowHint()) HideHint();
}

void TvlCustomGridController::SetCustomization(Boolean Value) {
  // Setting the value the controller already has does nothing. Turning customization on is refused
  // for pattern views and for a site without a window handle; turning it off always goes ahead.
  if (FCustomization == Value) return;
  if (Value) {
    TvlGridSite* S = Site();
    if (GridView()->IsPattern() || !S || !S->HandleAllocated()) return;
  }
  FCustomization = Value;
  CustomizationChanged();
}

void TvlCustomGridController::CreateCustomizationForm() {
  TClass FormClass = GetCustomizationFormClass();
  // The form is owned by the controller. Stored bounds from an earlier form are reused when they
  // are not empty.
  FCustomizationForm = CreateFrom(ClassAs<TvlCustomGridCustomizationForm>(FormClass), this);
  TRect R = FCustomizationFormBounds;
  if (vlIsRectEmpty(R)) {
    TvlGridSite* S = Site();
    const TRect Client = S->ClientRect();
    // Without stored bounds, the form's default size is anchored at the bottom-right corner of the
    // site's client area on screen. Example: a corner at (800,600) and a default of 200x300 give
    // (600,300,800,600), before CheckCustomizationFormBounds adjusts it.
    const TPoint BottomRight = S->ClientToScreen(TPoint{Client.Right, Client.Bottom});
    R = TRect{BottomRight.X - GetCustomizationFormDefaultWidth(), BottomRight.Y - GetCustomizationFormDefaultHeight(),
              BottomRight.X, BottomRight.Y};
    CheckCustomizationFormBounds(R);
  }
  FCustomizationForm->SetBoundsRect(R);
  FCustomizationForm->Show();
}

void TvlCustomGridController::DestroyCustomizationForm() {
  // The field is cleared before Free, so code run during the free sees no form. A form that is
  // already being destroyed is not freed again here.
  TvlCustomGridCustomizationForm* Form = FCustomizationForm;
  FCustomizationForm = nullptr;
  if (Form && !Form->ComponentState().Contains(csDestroying)) Free(Form);
}

TvlGridViewDesignController* TvlCustomGridController::DesignController() {
  // The design controller is made on first request, and only at design time. Outside the designer
  // this returns null.
  if (!FDesignController && GridView()->ComponentState().Contains(csDesigning))
    FDesignController = CreateFrom(ClassAs<TvlGridViewDesignController>(GetDesignControllerClass()), this);
  return FDesignController;
}

TvlDragAndDropObjectClass TvlCustomGridController::DragAndDropObjectClass() const {
  TvlGridSite* S = Site();
  // The drag class, drag images and mouse capture all live on the site. Without a site they read
  // as empty or null, and setting them does nothing.
  return S ? S->DragAndDropObjectClass() : TvlDragAndDropObjectClass();
}

void TvlCustomGridController::SetDragAndDropObjectClass(TvlDragAndDropObjectClass Value) {
  if (TvlGridSite* S = Site()) S->SetDragAndDropObjectClass(Value);
}

TDragImageList* TvlCustomGridController::DragImages() const {
  TvlGridSite* S = Site();
  return S ? S->GetDragImages() : nullptr;
}

TvlCustomGridCellViewInfo* TvlCustomGridController::MouseCaptureViewInfo() const {
  TvlGridSite* S = Site();
  // A capture object that is not a cell view info reads as null. Mouse moves and releases then go
  // to the cell under the point.
  return S ? dynamic_cast<TvlCustomGridCellViewInfo*>(S->MouseCaptureObject()) : nullptr;
}

void TvlCustomGridController::SetMouseCaptureViewInfo(TvlCustomGridCellViewInfo* Value) {
  if (TvlGridSite* S = Site()) S->SetMouseCaptureObject(Value);
}

// --- Drag-and-drop objects ----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridDragAndDropObject)

void TvlCustomGridDragAndDropObject::EndDragAndDrop(Boolean Accepted) {
  // Only an accepted drop marks the designer as modified, and that in turn acts only at design
  // time.
  inherited::EndDragAndDrop(Accepted);
  if (Accepted) Controller()->DesignerModified();
}

// The accessors chain from the drag control to the site, then the view, then its controller or
// view info. The static cast takes the drag control to be a grid site.
TvlGridSite* TvlCustomGridDragAndDropObject::Site() const { return static_cast<TvlGridSite*>(Control()); }
TvlCustomGridView* TvlCustomGridDragAndDropObject::GridView() const { return Site()->GridView(); }
TvlCustomGridController* TvlCustomGridDragAndDropObject::Controller() const { return GridView()->Controller(); }
TvlCustomGridViewInfo* TvlCustomGridDragAndDropObject::ViewInfo() const { return GridView()->ViewInfo(); }
TvlCustomGridCustomizationForm* TvlCustomGridDragAndDropObject::CustomizationForm() const {
  return Controller()->CustomizationForm();
}

// --- Design controllers -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridDesignController)
CL_IMPLEMENT_CLASS(TvlGridViewDesignController)

// No structure navigator exists outside the designer: nothing is selected.
TvlControl* TvlCustomGridDesignController::GetControl() { AbstractError(); }
Boolean TvlCustomGridDesignController::IsObjectSelected(TPersistent*) { return false; }
void TvlCustomGridDesignController::SelectObject(TPersistent*, Boolean) {}
// Each entry is replaced in place by MapObject's result; a null list ends the loop at once. In
// this base class nothing else is done with the list.
void TvlCustomGridDesignController::SelectObjects(TList* AObjects) {
  for (Integer I = 0; AObjects && I < AObjects->Count(); ++I)
    AObjects->SetItems(I, MapObject(static_cast<TPersistent*>(AObjects->Items(I))));
}
void TvlCustomGridDesignController::UnselectObject(TPersistent*) {}

void TvlGridViewDesignController::Create(TvlCustomGridController* AController) {
  inherited::Create();
  // The controller is stored after the inherited construction. GetControl and MapObject read it
  // later.
  FController = AController;
}

TvlControl* TvlGridViewDesignController::GetControl() { return FController->GridView()->Grid(); }

TPersistent* TvlGridViewDesignController::MapObject(TPersistent* AObject) {
  // A pattern view maps every object to itself. Any other view maps itself to its pattern view
  // through GetPatternObject, and leaves all other objects as they are.
  return FController->GridView()->IsPattern() ? AObject : FController->GetPatternObject(AObject);
}

// --- TvlCustomGridPainter -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridPainter)

TvlCanvas* TvlCustomGridPainter::Canvas() const { return FCanvas ? FCanvas : PaintViewInfo()->Canvas(); }

// While Paint runs with an explicit view info or canvas, these win. Otherwise the view's own view
// info and that view info's canvas are used.
TvlCustomGridViewInfo* TvlCustomGridPainter::PaintViewInfo() const { return FViewInfo ? FViewInfo : ViewInfo(); }

void TvlCustomGridPainter::Paint(TvlCanvas* ACanvas, TvlCustomGridViewInfo* AViewInfo) {
  // A custom draw may free an item, the view or the grid: it goes when the
  // paint ends; so do the changes it asks for.
  // A handler may ask for the view's paint within it (Repaint, Update): the
  // painter's state belongs to the paint in progress, so the site paints
  // again after it instead.
  if (FPainting) {
    // Only a repaint is queued here; the nested call returns without painting.
    if (TvlGridSite* Site = GridView()->Site()) Site->Invalidate();
    return;
  }
  TvlGridUse Use(GridView(), TvlGridUse::Painting);
  FPainting = true;
  FCanvas = ACanvas;
  FViewInfo = AViewInfo;
  // The repaint a style change asked for (TvlGridStylesChange) is this one.
  TvlCustomGridView* View = GridView();
  if (View->StylesRepaint() == TvlCustomGridView::srAsked) View->SetStylesRepaint(TvlCustomGridView::srPainting);
  // The cleanup also runs if the paint raises. The style state is reset only while it still reads
  // srPainting, so a style change asked for during this paint (srAsked again) survives for the
  // next paint.
  Finally forget([&] {
    if (View->StylesRepaint() == TvlCustomGridView::srPainting) View->SetStylesRepaint(TvlCustomGridView::srNone);
    FPainting = false;
    FCanvas = nullptr;
    FViewInfo = nullptr;
    // Left by a paint that raised before its end.
    FExcludeWaiting = TRect{};
    FreeAndNil(FBackgroundRegion);
    FreeAndNil(FBeforePaintClipRegion);
  });
  // The order matters. BeforePaint sets up the background region, PaintContent cuts the painted
  // rectangles out of it, and AfterPaint fills what is left with the background and restores the
  // clip.
  Controller()->BeforeViewChange();
  BeforePaint();
  PaintContent();
  AfterPaint();
  Controller()->AfterViewChange();
}

void TvlCustomGridPainter::BeforePaint() {
  // The clip in force before painting is kept for AfterPaint. The background region starts as the
  // whole bounds of the view info, and the design selector, when present, is drawn first.
  FBeforePaintClipRegion = Canvas()->GetClipRegion();
  FBackgroundRegion = New<TvlRegion>(PaintViewInfo()->Bounds());
  FExcludeWaiting = TRect{};
  if (TvlGridDesignSelectorViewInfo* Selector = PaintViewInfo()->DesignSelectorViewInfo()) Selector->Paint(Canvas());
}

void TvlCustomGridPainter::AfterPaint() {
  // Background drawing flushes any pending exclusion first. So a rectangle still waiting is not
  // painted over.
  DrawBackground();
  FExcludeWaiting = TRect{};
  FreeAndNil(FBackgroundRegion);
  TvlRegion* Saved = FBeforePaintClipRegion;
  FBeforePaintClipRegion = nullptr;
  // The field is cleared before the saved region is handed back, so the FreeAndNil in Paint's
  // cleanup finds nothing to free.
  Canvas()->SetClipRegion(Saved, roSet);
}

void TvlCustomGridPainter::DrawBackground() {
  ExcludeWaiting();
  TvlCustomGridViewInfo* VI = PaintViewInfo();
  TvlCanvas* C = Canvas();
  // With a bitmap, a copy of the background region is intersected with the clip and the bitmap
  // fills the whole bounds, so only the uncovered parts change. The clip is restored afterwards,
  // even on an exception. Without a bitmap, the region is filled with the background color
  // directly.
  if (TBitmap* Bitmap = VI->BackgroundBitmap()) {
    C->SaveClipRegion();
    Finally restore([&] { C->RestoreClipRegion(); });
    TvlRegion* Region = New<TvlRegion>();
    Region->Combine(FBackgroundRegion, roSet, false);
    C->SetClipRegion(Region, roIntersect);
    C->FillRect(VI->Bounds(), Bitmap);
  } else {
    C->FillRegion(FBackgroundRegion, VI->BackgroundColor());
  }
}

void TvlCustomGridPainter::DrawFocusRect(const TRect& R, Boolean AHideFocusRect) {
  TvlCanvas* C = Canvas();
  // A focused control gets the standard focus rectangle. An unfocused one either draws nothing
  // when hiding is asked for, or has its four edges inverted.
  if (GridView()->IsControlFocused()) {
    C->DrawFocusRect(R);
    return;
  }
  if (AHideFocusRect) return;
  // The four edges, no pixel inverted twice.
  C->InvertRect(TRect{R.Left, R.Top, R.Right, R.Top + 1});
  C->InvertRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom});
  C->InvertRect(TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1});
  C->InvertRect(TRect{R.Right - 1, R.Top + 1, R.Right, R.Bottom - 1});
}

// A rectangle with the sides of the waiting one that continues it below or
// above joins it: the region left is the same, made with one subtraction.
void TvlCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  // Outside a paint there is no background region, and exclusions are ignored.
  if (!FBackgroundRegion) return;
  // An empty rectangle never joins the waiting one. The waiting rectangle is flushed first, then
  // the empty one is subtracted as it stands.
  if (R.Left >= R.Right || R.Top >= R.Bottom) {
    ExcludeWaiting();
    FBackgroundRegion->Combine(New<TvlRegion>(R), roSubtract);
    return;
  }
  TRect& W = FExcludeWaiting;
  // Example: with (0,0,100,20) waiting, (0,20,100,40) makes it (0,0,100,40), and (0,-10,100,0)
  // would make it (0,-10,100,20). A rectangle in another column flushes the waiting one and takes
  // its place.
  if (W.Left < W.Right && W.Top < W.Bottom && R.Left == W.Left && R.Right == W.Right) {
    if (R.Top == W.Bottom) {
      W.Bottom = R.Bottom;
      return;
    }
    if (R.Bottom == W.Top) {
      W.Top = R.Top;
      return;
    }
  }
  ExcludeWaiting();
  W = R;
}

void TvlCustomGridPainter::ExcludeWaiting() {
  // The field is copied and cleared before the subtraction, so a waiting rectangle is never
  // subtracted twice.
  const TRect W = FExcludeWaiting;
  FExcludeWaiting = TRect{};
  if (FBackgroundRegion && W.Left < W.Right && W.Top < W.Bottom)
    FBackgroundRegion->Combine(New<TvlRegion>(W), roSubtract);
}

TvlRegion* TvlCustomGridPainter::BackgroundRegion() {
  // Callers get the region with the waiting rectangle already removed.
  ExcludeWaiting();
  return FBackgroundRegion;
}

void TvlCustomGridPainter::Invalidate() {
  // Without a site, invalidation does nothing. The two-argument overloads pass false for erasing
  // the background.
  if (TvlGridSite* S = Site()) S->Invalidate();
}

void TvlCustomGridPainter::Invalidate(const TRect& R) {
  if (TvlGridSite* S = Site()) S->InvalidateRect(R, false);
}

void TvlCustomGridPainter::Invalidate(TvlRegion* ARegion) {
  if (TvlGridSite* S = Site(); S && ARegion) S->InvalidateRgn(ARegion->Handle(), false);
}

// --- TvlGridSite --------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridSite)

TObject* vlGridKeyMessageData(TMessage& Message) { return reinterpret_cast<TObject*>(&Message); }
// This reverses vlGridKeyMessageData. The notification data is the message itself, so a listener
// can set Result, which Dispatch then checks.
TMessage& vlGridKeyMessage(TObject* AData) { return *reinterpret_cast<TMessage*>(AData); }

void TvlGridSite::Create(TvlCustomGridViewInfo* AViewInfo) {
  // The view info is set before the inherited construction, so any GridView call made during that
  // construction already finds the view.
  FViewInfo = AViewInfo;
  inherited::Create(nullptr);
  SetControlStyle(ControlStyle() + csNoDesignVisible);
  SetKeys(TvlKeys{kArrows, kChars});
  SetParentColor(false);
}

void TvlGridSite::Destroy() {
  // The bounds timer is freed before the inherited teardown. Its handler can no longer reach a
  // site being destroyed.
  FreeAndNil(FBoundsChangedTimer);
  inherited::Destroy();
}

TvlCustomGridView* TvlGridSite::GridView() const { return FViewInfo ? FViewInfo->GridView() : nullptr; }

TvlCustomGridController* TvlGridSite::ViewController() const {
  TvlCustomGridView* V = GridView();
  // A handler that freed the site, its view or its grid ends the forwarding.
  if (!V || IsDestroying() || V->IsDestroying()) return nullptr;
  TvlCustomGrid* Grid = V->Grid();
  return Grid && Grid->IsDestroying() ? nullptr : V->Controller();
}

TvlCustomGrid* TvlGridSite::Container() const {
  TvlCustomGridView* V = GridView();
  return V ? V->Grid() : nullptr;
}

void TvlGridSite::InternalMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::InternalMouseDown(Button, Shift, X, Y);
  // A press is forwarded only while the site has a window handle.
  if (TvlCustomGridController* C = ViewController(); C && HandleAllocated()) C->MouseDown(Button, Shift, X, Y);
}

void TvlGridSite::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying()) return;
  // During a drag the inherited handling owns the moves. The controller gets them only when no
  // drag state is active.
  if (TvlCustomGridController* C = ViewController(); C && DragAndDropState() == ddsNone) C->MouseMove(Shift, X, Y);
}

void TvlGridSite::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // During a drag, the inherited release ends the drag first and the controller hears of it
  // afterwards. Otherwise the controller comes first, and the inherited release runs only if the
  // site survived.
  if (DragAndDropState() != ddsNone) {
    inherited::MouseUp(Button, Shift, X, Y);
    if (TvlCustomGridController* C = ViewController()) C->MouseUp(Button, Shift, X, Y);
  } else {
    if (TvlCustomGridController* C = ViewController()) C->MouseUp(Button, Shift, X, Y);
    if (!IsDestroying()) inherited::MouseUp(Button, Shift, X, Y);
  }
}

void TvlGridSite::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // Leaving the site hides any hint shown through the controller.
  if (TvlCustomGridController* C = ViewController()) C->MouseLeave();
}

void TvlGridSite::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (TvlCustomGridController* C = ViewController()) C->DoKeyDown(Key, Shift);
}

void TvlGridSite::KeyPress(Char& Key) {
  inherited::KeyPress(Key);
  if (TvlCustomGridController* C = ViewController()) C->KeyPress(Key);
}

void TvlGridSite::KeyUp(Word& Key, TShiftState Shift) {
  inherited::KeyUp(Key, Shift);
  if (TvlCustomGridController* C = ViewController()) C->KeyUp(Key, Shift);
}

void TvlGridSite::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_KEYDOWN || Message.Msg == CN_SYSKEYDOWN) {
    // A key a grid listener answers (sets the result) never reaches the view.
    if (TvlCustomGrid* Grid = Container()) {
      // Grid listeners see the key before the view does. A nonzero Result, or a site destroyed by
      // a listener, stops the message here.
      Grid->SendNotifications(gnkKeyDown, vlGridKeyMessageData(Message));
      if (IsDestroying() || Message.Result != 0) return;
    }
  }
  inherited::Dispatch(Message);
  // Another window took the mouse in the middle of a drag: the release will
  // not come here, and a later one must not drop. The drag ends, not accepted.
  if (Message.Msg == win::WM_CAPTURECHANGED && !IsDestroying() && DragAndDropState() == ddsInProcess &&
      Message.LParam != 0 && reinterpret_cast<win::HWND>(Message.LParam) != WindowHandle())
    FinishDragAndDrop(false);
}

void TvlGridSite::WndProc(TMessage& Message) {
  if (TvlCustomGridView* V = GridView(); V && V->Controller()) {
    // The controller sees every message first and may zero Msg, as it does for a used CN_SYSCHAR.
    // The inherited step then sees message 0.
    V->Controller()->WndProc(Message);
    if (IsDestroying()) return;
  }
  inherited::WndProc(Message);
}

void TvlGridSite::DoEnter() {
  inherited::DoEnter();
  if (TvlCustomGridController* C = ViewController()) C->DoEnter();
}

void TvlGridSite::DoExit() {
  // The controller leaves before the inherited exit. The inherited step is skipped if the site was
  // destroyed meanwhile.
  if (TvlCustomGridController* C = ViewController(); C && !GridView()->IsDestroying()) C->DoExit();
  if (!IsDestroying()) inherited::DoExit();
}

void TvlGridSite::FocusChanged() {
  // Focusing the site marks its view focused, and the grid's focus state follows the site's.
  // Destruction is checked after each call, since each can free the site.
  inherited::FocusChanged();
  if (IsDestroying()) return;
  if (Focused() && GridView()) GridView()->SetFocused(true);
  if (IsDestroying()) return;
  if (TvlCustomGrid* Grid = Container()) Grid->UpdateFocusState(Focused());
}

void TvlGridSite::SetFocus() {
  TvlCustomGrid* Grid = Container();
  // The view focused before finishes its work first (the record views close
  // their editors through their focus-lost step).
  if (Grid && GridView() && Grid->FocusedView() && Grid->FocusedView() != GridView()) {
    TDispatchHold hold(this);
    // The hold keeps the site alive across the other view's cancel step. A site destroyed by it is
    // not focused.
    Grid->FocusedView()->Controller()->DoCancelMode();
    if (IsDestroying()) return;
  }
  inherited::SetFocus();
}

Boolean TvlGridSite::HasFocusState() {
  // A grid used as a popup always counts as having focus state. So does a focused site, or a
  // controller that reports focused controls.
  TvlCustomGrid* Grid = Container();
  return (Grid && Grid->IsPopupControl()) || Focused() ||
         (ViewController() && ViewController()->HasFocusedControls());
}

Boolean TvlGridSite::MayFocus() {
  // A missing parent or controller does not block focus. Only a present controller that refuses
  // can do so.
  return inherited::MayFocus() && (!Parent() || !ViewController() || ViewController()->MayFocus());
}

Boolean TvlGridSite::CanFocusOnClickAtPos(Integer X, Integer Y) {
  // Both the inherited rule and the controller must allow focusing at the point. A missing
  // controller refuses.
  return inherited::CanFocusOnClickAtPos(X, Y) && ViewController() && ViewController()->CanFocusOnClick(X, Y);
}

Boolean TvlGridSite::FocusOnChildClick(TControl* AChild) {
  TvlCustomGrid* Grid = Container();
  // A child click does not move focus to the site when the grid itself is focused.
  return inherited::FocusOnChildClick(AChild) && !(Grid && Grid->Focused());
}

Boolean TvlGridSite::AllowMouseDownWithoutFocus() {
  TvlCustomGrid* Grid = Container();
  return (Grid && Grid->IsPopupControl()) || inherited::AllowMouseDownWithoutFocus();
}

void TvlGridSite::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  if (TvlCustomGridController* C = ViewController()) C->DoCancelMode();
}

void TvlGridSite::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  // The position (-1,-1) marks a menu opened from the keyboard. The grid's listeners decide
  // whether the popup is handled.
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled || IsDestroying()) return;
  if (TvlCustomGrid* Grid = Container()) {
    const Boolean FromKeyboard = MousePos.X == -1 && MousePos.Y == -1;
    Handled = Grid->SendNotifications(gnkContextMenu, vlGridBooleanData(FromKeyboard));
  }
}

TCursor TvlGridSite::GetCurrentCursor(Integer X, Integer Y) {
  const TCursor Result = ViewController() ? ViewController()->GetCursor(X, Y) : crDefault;
  // The controller's crDefault means "no opinion", and the inherited cursor is used instead.
  return Result == crDefault ? inherited::GetCurrentCursor(X, Y) : Result;
}

Boolean TvlGridSite::GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) {
  // At design time, a press is given to the site over a drag-start hit test. A right button,
  // pressed or held, leaves it to the designer, and so does an update-locked grid.
  if (inherited::GetDesignHitTest(X, Y, Shift)) return true;
  if (Shift.Contains(ssRight) || win::GetAsyncKeyState(win::VK_RBUTTON) < 0) return false;
  TvlCustomGrid* Grid = Container();
  if (Grid && Grid->UpdateLocked()) return false;
  return ViewController() && ViewController()->IsDragStartHitTest(FViewInfo->GetHitTest(X, Y));
}

Boolean TvlGridSite::IsDesignTime() {
  // The grid's design state wins. Without a grid, the view's own state is used, and without a view
  // the answer is false.
  if (TvlCustomGrid* Grid = Container()) return Grid->ComponentState().Contains(csDesigning);
  return GridView() && GridView()->ComponentState().Contains(csDesigning);
}

TvlMouseWheelScrollingKind TvlGridSite::GetMouseWheelScrollingKind() {
  return ViewController() ? ViewController()->GetMouseWheelScrollingKind() : mwskNone;
}

Boolean TvlGridSite::AllowHideBothScrollBars(TScrollBarKind AKind) {
  return ViewController() && ViewController()->AllowHideBothScrollBars(AKind);
}

void TvlGridSite::InitScrollBarsParameters() {
  if (TvlCustomGridController* C = ViewController()) C->InitScrollBarsParameters();
}

void TvlGridSite::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (TvlCustomGridController* C = ViewController()) C->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

TRect TvlGridSite::GetClientBounds() {
  TRect R = inherited::GetClientBounds();
  // The view info may shrink or move the client bounds and the horizontal scroll bar the inherited
  // code computed.
  if (FViewInfo) FViewInfo->AdjustSiteClientBounds(R);
  return R;
}

TRect TvlGridSite::GetHScrollBarBounds() {
  TRect R = inherited::GetHScrollBarBounds();
  if (FViewInfo) FViewInfo->AdjustHScrollBarBounds(R);
  return R;
}

Boolean TvlGridSite::CanDrag(Integer X, Integer Y) {
  // Both the inherited rule and the controller must allow a drag. A missing controller refuses.
  return inherited::CanDrag(X, Y) && ViewController() && ViewController()->CanDrag(X, Y);
}

Boolean TvlGridSite::StartDragAndDrop(const TPoint& P) {
  return ViewController() && ViewController()->StartDragAndDrop(P);
}

void TvlGridSite::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  inherited::DragAndDrop(P, Accepted);
  if (TvlCustomGridController* C = ViewController()) C->DragAndDrop(P, Accepted);
}

void TvlGridSite::EndDragAndDrop(Boolean Accepted) {
  // The controller ends first. The inherited step runs only if the site survived it.
  if (TvlCustomGridController* C = ViewController()) C->EndDragAndDrop(Accepted);
  if (!IsDestroying()) inherited::EndDragAndDrop(Accepted);
}

void TvlGridSite::DoStartDrag(TDragObject*& DragObject) {
  // The controller prepares before the inherited step makes the drag object. It receives that
  // object afterwards.
  if (TvlCustomGridController* C = ViewController()) C->BeforeStartDrag();
  inherited::DoStartDrag(DragObject);
  if (TvlCustomGridController* C = ViewController()) C->StartDrag(DragObject);
}

void TvlGridSite::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {
  inherited::DragOver(Source, X, Y, State, Accept);
  if (TvlCustomGridController* C = ViewController()) C->DragOver(Source, X, Y, State, Accept);
}

void TvlGridSite::DragDrop(TObject* Source, Integer X, Integer Y) {
  // Drops and drag ends follow the same order as EndDragAndDrop: controller first, inherited only
  // on a live site.
  if (TvlCustomGridController* C = ViewController()) C->DragDrop(Source, X, Y);
  if (!IsDestroying()) inherited::DragDrop(Source, X, Y);
}

void TvlGridSite::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (TvlCustomGridController* C = ViewController()) C->EndDrag(Target, X, Y);
  if (!IsDestroying()) inherited::DoEndDrag(Target, X, Y);
}

void TvlGridSite::DrawDragImage(TvlCanvas* ACanvas, const TRect& R) {
  if (TvlCustomGridController* C = ViewController()) C->DrawDragImage(ACanvas, R);
}

TPoint TvlGridSite::GetDragImagesSize() {
  return ViewController() ? ViewController()->GetDragImagesSize() : TPoint{};
}

Boolean TvlGridSite::HasDragImages() { return ViewController() && ViewController()->HasDragImages(); }

void TvlGridSite::Paint() {
  // The site does not paint while it has no view info, while the view info is calculating, or
  // while it is parked at ParkedSiteLeft. The painter then runs with null arguments, so it uses
  // the view's own canvas and view info.
  if (!FViewInfo || FViewInfo->IsCalculating() || Left() == TvlCustomGridViewInfo::ParkedSiteLeft) return;
  inherited::Paint();
  GridView()->Painter()->Paint(nullptr, nullptr);
}

// The painter's rectangles, when the site's paint runs the painter as it
// stands now, cut to the client that paint clips to.
Integer TvlGridSite::GetOpaquePaintRects(TRect* ARects, Integer ACapacity) {
  // No rectangles are reported under the conditions that skip Paint, at design time, or while the
  // painter is already painting.
  if (!FViewInfo || FViewInfo->IsCalculating() || Left() == TvlCustomGridViewInfo::ParkedSiteLeft || IsDesignTime())
    return 0;
  TvlCustomGridView* V = GridView();
  TvlCustomGridPainter* P = V ? V->Painter() : nullptr;
  if (!P || P->IsPainting()) return 0;
  // The painter's count is clamped to the range 0 to ACapacity. Rectangles are cut to the client,
  // and the ones kept move to the front. Example: client (0,0,100,50) turns (90,40,120,60) into
  // (90,40,100,50) and drops (200,0,210,10).
  const Integer Count = std::clamp<Integer>(P->GetOpaqueRects(ARects, ACapacity), 0, ACapacity);
  const TRect Client = ClientBounds();
  Integer Kept = 0;
  for (Integer I = 0; I < Count; ++I) {
    TRect R;
    if (win::IntersectRect(&R, &ARects[I], &Client)) ARects[Kept++] = R;
  }
  return Kept;
}

void TvlGridSite::CreateWnd() {
  // Size changes during window creation are ignored by BoundsChanged. The flag is cleared even if
  // creation raises.
  FCreatingWindow = true;
  Finally done([&] { FCreatingWindow = false; });
  inherited::CreateWnd();
}

void TvlGridSite::UpdateScrollBars() {
  // Scroll bars are left alone while the view info is calculating or the view is hidden. They are
  // also left alone unless the lock is ignored or a grid exists and is not update-locked.
  if (!FViewInfo || FViewInfo->IsCalculating()) return;
  TvlCustomGridView* V = GridView();
  TvlCustomGrid* Grid = Container();
  if (!V->Visible() || !(FIgnoreUpdateLock || (Grid && !Grid->UpdateLocked()))) return;
  const Boolean Was = FUpdatingScrollBars;
  // The flag lets BoundsChanged see that a size change comes from this update. The previous value
  // is restored, so nested updates keep it.
  FUpdatingScrollBars = true;
  Finally done([&] { FUpdatingScrollBars = Was; });
  inherited::UpdateScrollBars();
}

void TvlGridSite::BoundsChanged() {
  if (FCreatingWindow || !FViewInfo) return;
  // FSize holds the client's right and bottom. A first size, with an old size of (0,0), never
  // counts as a change. Example: (200,100) becoming (183,100) does count.
  const TPoint OldSize = FSize;
  const TRect Client = GetClientBounds();
  FSize = TPoint{Client.Right, Client.Bottom};
  if (FViewInfo->IsVisibilityChanging()) return;
  if ((OldSize.X != 0 || OldSize.Y != 0) && (OldSize.X != FSize.X || OldSize.Y != FSize.Y)) {
    // The view and every master above it can take a size change now.
    Boolean CanUpdateNow = true;
    // The walk goes up through masters while views are details. It checks the first view that is
    // not a detail and then stops.
    for (TvlCustomGridView* V = GridView(); V; V = V->MasterGridView()) {
      TvlCustomGridViewInfo* VI = V->ViewInfo();
      if (VI && (VI->IsCalculating() || VI->IsVisibilityChanging())) {
        CanUpdateNow = false;
        break;
      }
      if (!V->IsDetail()) break;
    }
    // An immediate update runs under a hold. A change that cannot run now is deferred only during
    // a scroll bar update; otherwise it is not handled here.
    if (CanUpdateNow) {
      TDispatchHold hold(this);
      GridView()->BoundsChanged(true);
      if (IsDestroying()) return;
    } else if (FUpdatingScrollBars) {
      // The masters' layout runs: the change waits for its end, which comes
      // before the next paint (the timer's message would come after it).
      TvlCustomGrid* Grid = Container();
      if (Grid && Grid->CanChangeAfterWork())
        Grid->ChangedAfterWork(New<TvlGridSiteBoundsChange>(GridView()));
      else
        CreateBoundsChangedTimer();
    }
  }
  inherited::BoundsChanged();
}

void TvlGridSite::CreateBoundsChangedTimer() {
  // Only one timer exists at a time. The handler frees it before doing its work, so a later change
  // can make a new one.
  if (FBoundsChangedTimer) return;
  FBoundsChangedTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FBoundsChangedTimer->SetInterval(BoundsChangedTimerIntervalMs);
  FBoundsChangedTimer->SetOnTimer(TNotifyEvent(this, &TvlGridSite::BoundsChangedTimerHandler));
}

void TvlGridSite::BoundsChangedTimerHandler(TObject*) {
  FreeAndNil(FBoundsChangedTimer);
  TDispatchHold hold(this);
  if (GridView()) GridView()->BoundsChanged(false);
}

void TvlGridSite::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The size is compared before the inherited call changes Width and Height. FSize is refreshed
  // from the new client bounds only on a live site.
  const Boolean SizeChanged = AWidth != Width() || AHeight != Height();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (SizeChanged && !IsDestroying()) {
    const TRect Client = GetClientBounds();
    FSize = TPoint{Client.Right, Client.Bottom};
  }
}

void TvlGridSite::SetParent(TWinControl* AParent) {
  TWinControl* Old = Parent();
  // When the site is attached, its look and feel follows the view's. The view becomes a tab stop
  // only on a top level. When a focused site is detached, focus goes to the old parent if that
  // parent can take it.
  if (AParent != Old) {
    TvlCustomGridView* V = GridView();
    if (AParent && V) {
      LookAndFeel()->SetMasterLookAndFeel(V->LookAndFeel());
      if (V->Level()) V->SetTabStop(V->Level()->IsTop());
    } else if (!AParent && Old && Focused()) {
      if (!Old->ComponentState().Contains(csDestroying) && Old->CanFocus()) Old->SetFocus();
    }
  }
  inherited::SetParent(AParent);
}
