/*
 * Implements the top-level window layer of a Win32 UI framework: forms, the screen object that
 * tracks forms, monitors, cursors and the active control, the popup hint window, and the
 * application object that owns the message loop. Startup creates the global Screen and then
 * Application. Every form registers with Screen while it is built and unregisters in Destroy.
 * Application pumps messages, runs idle work such as action updates and hint tracking, and routes
 * action messages to the active form; ShowModal runs its own nested loop on top of Application's.
 * Free notifications keep the shared pointers (active control, hint control, popup parent, main
 * form) cleared when their targets are freed, and Shutdown frees the application's forms while
 * Screen still exists.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Threads.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdActns.h"
#include "platform/win/Backend.h"

// Global application object, set by Startup and cleared by Shutdown. Code that can run before or
// after that window tests it for null.
TApplication* Application = nullptr;
// Global screen object, created by Startup before Application and freed after it. Forms built
// without it fall back to 96 pixels per inch and skip registration.
TScreen* Screen = nullptr;

namespace {

using namespace win;

// The application window's timer of the hint (one at a time).
constexpr UINT_PTR HintTimerId = 1;
// Stored in FHintTimerKind to say what the one hint timer means when it fires; 0 means no timer is
// running.
constexpr Integer HintTimerShow = 1, HintTimerHide = 2;

// How far below the cursor's hot spot a hint starts: the height of the
// arrow cursor's picture.
constexpr Integer CursorHeightMargin = 20;

// Null when Control is null or is not a form.
TCustomForm* FormOf(TControl* Control) { return dynamic_cast<TCustomForm*>(Control); }

// The framework control under a screen point: the deepest windowed control
// of the window there, then its graphic child at the point.
TControl* ControlAtScreen(const TPoint& P) {
  // Walks up native parents until one maps to a framework control, so a native child window with
  // no wrapper resolves to its nearest wrapped ancestor.
  HWND h = WindowFromPoint(P);
  TWinControl* w = nullptr;
  while (h && !(w = FindControl(h))) h = GetParent(h);
  if (!w) return nullptr;
  // The point is converted to the found control's client coordinates; when no child sits there,
  // the windowed control itself is the answer.
  TControl* c = w->ControlAtPos(w->ScreenToClient(P), true);
  return c ? c : w;
}

// The control whose hint shows for Control: itself or the nearest parent
// with ShowHint.
TControl* HintControlOf(TControl* Control) {
  while (Control && !Control->ShowHint()) Control = Control->Parent();
  // Null when no control in the chain has ShowHint set; callers take null as "cancel the hint".
  return Control;
}

// The hint of a control, or of its nearest parent that has one.
String HintTextOf(TControl* Control) {
  // Walks up parents until a non-empty Hint is found, so a control with no hint of its own shows
  // the first hint found among its ancestors.
  while (Control) {
    if (!Control->Hint().empty()) return Control->Hint();
    Control = Control->Parent();
  }
  // Empty when neither the control nor any ancestor has a hint; empty input gives empty output
  // too.
  return String();
}

// Runs InitiateAction on every action client among the controls of Root.
void UpdateActionsOf(TWinControl* Root) {
  // Depth first over the whole control tree of Root. Only visible action clients get
  // InitiateAction, but every windowed child is descended regardless of its visibility.
  for (Integer i = 0; i < Root->ControlCount(); ++i) {
    TControl* c = Root->Controls(i);
    if (c->ControlStyle().Contains(csActionClient) && c->Visible()) c->InitiateAction();
    if (auto* w = dynamic_cast<TWinControl*>(c)) UpdateActionsOf(w);
  }
}

// The context that EnumWindows hands through its LPARAM: the window to leave alone and the vector
// that collects the windows this pass disabled.
struct TTaskWindows {
  HWND Skip{};
  std::vector<HWND>* List{};
};

// Disables only top-level windows that are visible, enabled, not Skip, and owned by the calling
// thread. It returns TRUE so the enumeration goes on through every window.
BOOL DisableTaskWindow(HWND Wnd, LPARAM Data) {
  auto* t = reinterpret_cast<TTaskWindows*>(Data);
  if (Wnd != t->Skip && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd) &&
      GetWindowThreadProcessId(Wnd, nullptr) == GetCurrentThreadId()) {
    // Only windows that were enabled before are recorded, so EnableTaskWindows later turns back on
    // exactly those and leaves windows that were already disabled as they were.
    t->List->push_back(Wnd);
    EnableWindow(Wnd, FALSE);
  }
  return TRUE;
}

}  // namespace

// The context lives in this frame, which is enough because EnumWindows calls back synchronously. A
// null ActiveWindow skips nothing. The returned list must be handed to EnableTaskWindows.
std::vector<HWND> DisableTaskWindows(HWND ActiveWindow) {
  std::vector<HWND> list;
  TTaskWindows t{ActiveWindow, &list};
  EnumWindows(&DisableTaskWindow, reinterpret_cast<LPARAM>(&t));
  return list;
}

// Windows destroyed while they were disabled, for example during a modal loop, are skipped by the
// IsWindow test.
void EnableTaskWindows(const std::vector<HWND>& WindowList) {
  for (HWND w : WindowList)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

// Null when the control that GetParentFormControl finds is not a form.
TCustomForm* GetParentForm(TControl* Control, Boolean TopForm) {
  return FormOf(GetParentFormControl(Control, TopForm));
}

// Throws instead of returning null; the message carries an empty name when Control itself is null.
TCustomForm* ValidParentForm(TControl* Control, Boolean TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (!f) throw EInvalidOperation(u"Control '" + (Control ? Control->Name() : String()) + u"' has no parent window");
  return f;
}

// --- TCustomForm -------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TScrollingWinControl)
CL_IMPLEMENT_CLASS(TCustomForm)

void TCustomForm::Create(TComponent* AOwner) {
  // CreateNew sets the defaults and registers with Screen before any stored form data is read, so
  // stored values override the defaults.
  CreateNew(AOwner);
  // Only descendant classes have stored data to read; a bare TForm or TCustomForm gets just the
  // defaults from CreateNew.
  if (ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
    // While fsCreating is set, SetVisible only records the wish in fsVisible instead of showing
    // the window mid-load; the Finally clears the flag even when reading throws.
    FFormState.Include(fsCreating);
    Finally created([this] { FFormState.Exclude(fsCreating); });
    // A descendant class without stored form data fails here with EResNotFound carrying the class
    // name.
    if (!InitInheritedComponent(this, TForm::StaticClass()))
      throw EResNotFound(u"Resource " + ClassName() + u" not found");
  }
  // With OldCreateOrder, OnCreate runs at the end of this constructor; otherwise AfterConstruction
  // runs it.
  if (FOldCreateOrder) DoCreate();
}

void TCustomForm::CreateNew(TComponent* AOwner, Integer) {
  // The second parameter is ignored.
  TScrollingWinControl::Create(AOwner);
  // Calls TControl's SetVisible directly, past the form's override, since fsCreating is not set
  // yet.
  TControl::SetVisible(false);
  SetParentColor(false);
  SetParentFont(false);
  SetCtl3D(true);
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
  SetBounds(0, 0, 320, 240);
  FBorderIcons = TBorderIcons{biSystemMenu, biMinimize, biMaximize};
  FBorderStyle = bsSizeable;
  FWindowState = wsNormal;
  FDefaultMonitor = dmActiveForm;
  FPosition = poDefaultPosOnly;
  FPopupMode = pmNone;
  FAlphaBlendValue = 255;
  FScaled = true;
  // ReadState later replaces this with the density stored with the form, compares the two, and
  // then sets the screen's value.
  FPixelsPerInch = Screen ? Screen->PixelsPerInch() : 96;
  SetColor(clBtnFace);
  // The form owns the canvas and frees it in Destroy after the base class is gone.
  FCanvas = New<TControlCanvas>();
  FCanvas->SetControl(this);
  // Registration puts the form into Screen's lists; Screen also asks to be told when the form is
  // freed.
  if (Screen) Screen->AddForm(this);
}

// OnCreate (new order) runs before the deferred visibility is applied, so a form loaded with
// Visible true shows only after its OnCreate handler.
void TCustomForm::AfterConstruction() {
  TScrollingWinControl::AfterConstruction();
  if (!FOldCreateOrder) DoCreate();
  // fsCreating is already gone, so fsVisible is cleared first and SetVisible(true) then really
  // shows the window.
  if (FFormState.Contains(fsVisible)) {
    FFormState.Exclude(fsVisible);
    SetVisible(true);
  }
}

// Hiding first lets OnHide and deactivation run while the form is whole; OnDestroy (new order)
// follows before the base class tears down.
void TCustomForm::BeforeDestruction() {
  if (WindowHandle() && Visible()) Hide();
  if (!FOldCreateOrder) DoDestroy();
  TScrollingWinControl::BeforeDestruction();
}

// With OldCreateOrder, OnDestroy runs here instead of in BeforeDestruction.
void TCustomForm::Destroy() {
  if (FOldCreateOrder) DoDestroy();
  // Screen drops the form from its lists and, if it was active, clears its active form and
  // control.
  if (Screen) Screen->RemoveForm(this);
  // The component's destruction unlinks the popup parent's free notification;
  // a form whose freeing waited for a handler was unlinked when it was asked,
  // and its popup parent may be gone since.
  FPopupParent = nullptr;
  TScrollingWinControl::Destroy();
  FreeAndNil(FCanvas);
}

// An exception from OnCreate goes to Application's handler and is swallowed so construction
// completes; with no Application it propagates.
void TCustomForm::DoCreate() {
  try {
    if (FOnCreate.Assigned()) FOnCreate(this);
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(this);
  }
}

// Same as DoCreate for OnDestroy, so a failing handler does not stop the destruction.
void TCustomForm::DoDestroy() {
  try {
    if (FOnDestroy.Assigned()) FOnDestroy(this);
  } catch (...) {
    if (!Application) throw;
    Application->HandleException(this);
  }
}

void TCustomForm::DoShow() {
  if (FOnShow.Assigned()) FOnShow(this);
}
void TCustomForm::DoHide() {
  if (FOnHide.Assigned()) FOnHide(this);
}
// Action is passed by reference; the handler may change it, and Close and CloseModal act on the
// value it leaves.
void TCustomForm::DoClose(TCloseAction& Action) {
  if (FOnClose.Assigned()) FOnClose(this, Action);
}
void TCustomForm::DoActivate() {
  if (FOnActivate.Assigned()) FOnActivate(this);
}
void TCustomForm::DoDeactivate() {
  if (FOnDeactivate.Assigned()) FOnDeactivate(this);
}

// During construction only fsVisible records the request; AfterConstruction applies it once
// loading is over.
void TCustomForm::SetVisible(Boolean Value) {
  if (FFormState.Contains(fsCreating)) {
    if (Value)
      FFormState.Include(fsVisible);
    else
      FFormState.Exclude(fsVisible);
    return;
  }
  TControl::SetVisible(Value);
}

// Makes the form visible, then raises it above its siblings.
void TCustomForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

// Runs a nested message loop until FModalResult turns nonzero and returns that value. The form
// must be hidden, enabled, not already modal and not under construction, or this throws.
Integer TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormState.Contains(fsCreating))
    throw EInvalidOperation(u"Cannot make a visible window modal");
  // Ends a capture held by another window, such as a drag, before that window gets disabled.
  if (HWND cap = GetCapture()) SendMessageW(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  if (Application) Application->CancelHint();
  // fsModal makes Close set mrCancel instead of closing; the Finally clears it on every way out.
  FFormState.Include(fsModal);
  Finally modal([this] { FFormState.Exclude(fsModal); });
  HWND activeWindow = GetActiveWindow();
  // Screen and Application are used without null checks from here on, so ShowModal needs both.
  TCursor saveCursor = Screen->Cursor();
  Screen->SetCursor(crDefault);
  // SetCursor counts each change. saveCount is taken after switching to crDefault, so the restore
  // can tell whether anything changed the cursor during the loop. Example: saveCursor crHourGlass,
  // count 6 after the switch; if nothing else changes it, the count is still 6 and crHourGlass
  // comes back; otherwise crDefault is used.
  Integer saveCount = Screen->CursorCount();
  // The form is still hidden here, so IsWindowVisible keeps it out of the list and it stays
  // enabled while every other visible window of the thread is disabled.
  std::vector<HWND> windows = DisableTaskWindows(nullptr);
  // Also when the loop ends by an exception: the cursor, the other windows
  // and the activation of the window that was active come back.
  Finally restore([&] {
    Screen->SetCursor(Screen->CursorCount() == saveCount ? saveCursor : crDefault);
    EnableTaskWindows(windows);
    // activeWindow is nulled at the end when another window took activation, so the restore does
    // not steal it back.
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
  });
  // Shown only after the other windows are disabled.
  Show();
  // Finally objects run in reverse order, so the form hides before the other windows are
  // re-enabled and the old active window is restored.
  Finally hide([this] { Hide(); });
  // Activates the form through CMActivate even if no WM_ACTIVATE arrives.
  SendMessageW(Handle(), CM_ACTIVATE, 0, 0);
  // Cleared after Show, so a result set before this point does not end the loop.
  FModalResult = 0;
  // Each pass handles one message or waits while idle. Termination ends the loop as mrCancel. A
  // nonzero result goes through CloseModal, which may reset it to 0 and so keep the loop going.
  do {
    Application->HandleMessage();
    if (Application->Terminated())
      FModalResult = mrCancel;
    else if (FModalResult != 0)
      CloseModal();
  } while (FModalResult == 0);
  Integer result = FModalResult;
  // CMDeactivate deactivates only if the form's window is no longer the active one.
  SendMessageW(Handle(), CM_DEACTIVATE, 0, 0);
  // Another window has taken activation, so the restore Finally leaves activation alone.
  if (GetActiveWindow() != Handle()) activeWindow = nullptr;
  return result;
}

// Runs OnCloseQuery and then OnClose with caHide as the default. caNone, including a veto, resets
// FModalResult and keeps the loop running. caFree posts the release, so the form is freed from the
// queue after ShowModal returns. caHide and caMinimize let the loop end.
void TCustomForm::CloseModal() {
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone)
      FModalResult = 0;
    else if (action == caFree)
      Release();
  } catch (...) {
    // A handler that throws keeps the modal form open; the exception is reported rather than
    // leaving the loop.
    FModalResult = 0;
    Application->HandleException(this);
  }
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // Inside a modal loop Close only asks for mrCancel; the loop then calls CloseModal, where
    // OnCloseQuery and OnClose run.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application whatever the action was, unless it was caNone.
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

Boolean TCustomForm::CloseQuery() {
  Boolean canClose = true;
  if (FOnCloseQuery.Assigned()) FOnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Release() { PostMessageW(Handle(), CM_RELEASE, 0, 0); }

// An inactive form must be visible and enabled; it activates its window and moves the focus to its
// active control. An active form takes the base behaviour.
void TCustomForm::SetFocus() {
  if (!FActive) {
    if (!Visible() || !Enabled()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
    if (HandleAllocated()) SetActiveWindow(Handle());
    SetWindowFocus();
  } else {
    TScrollingWinControl::SetFocus();
  }
}

// Does nothing without a window. Otherwise it picks a target window and gives it the keyboard
// focus.
void TCustomForm::SetWindowFocus() {
  if (!HandleAllocated()) return;
  HWND w = FActiveControl && FActiveControl->HandleAllocated() ? FActiveControl->WindowHandle() : WindowHandle();
  // An active control that can take focus wins, and its window is fetched with Handle(). Otherwise
  // the target is the active control's existing window or, failing that, the form's own window.
  if (FActiveControl && FActiveControl->CanFocus()) w = FActiveControl->Handle();
  win::SetFocus(w);
}

// An already active form has its focus moved by SetActiveControl itself; only a form that was
// inactive, visible and enabled needs SetFocus.
void TCustomForm::FocusControl(TWinControl* Control) {
  Boolean wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive && Visible() && Enabled()) SetFocus();
}

// Validation is skipped while loading, because the stored ActiveControl is set before the form is
// ready.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && !ComponentState().Contains(csLoading)) {
    // The control must be a focusable control whose parent form is this form, and not the form
    // itself.
    if (Control == this || GetParentForm(Control) != this || !Control->CanFocus())
      throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  }
  // Only a control owned by someone else drops its free notification here; a control the form owns
  // keeps it.
  if (FActiveControl && FActiveControl->Owner() != this) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  // When the form is active, the focus moves right away.
  if (!ComponentState().Contains(csLoading) && FActive) SetWindowFocus();
  if (Screen && FActive) Screen->UpdateActive(this, FActiveControl);
}

// Called when a window of the form gets the focus; the base class decides first, and a false
// result leaves everything unchanged.
Boolean TCustomForm::SetFocusedControl(TWinControl* Control) {
  if (!TScrollingWinControl::SetFocusedControl(Control)) return false;
  // Focus on the form's own window counts as no control: FActiveControl is kept, and only
  // FLastActiveControl becomes null.
  if (Control == this) Control = nullptr;
  if (Control && FActiveControl != Control) {
    if (FActiveControl && FActiveControl->Owner() != this) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = Control;
    Control->FreeNotification(this);
  }
  FLastActiveControl = Control;
  if (Screen) {
    // Screen learns both the focused form and the control that now holds the focus.
    Screen->SetFocusedForm(this);
    Screen->UpdateActive(this, Control);
  }
  return true;
}

// Acts only when the active control is Control or lies inside it.
void TCustomForm::DefocusControl(TWinControl* Control, Boolean Removing) {
  TScrollingWinControl::DefocusControl(Control, Removing);
  if (!Control->ContainsControl(FActiveControl)) return;
  // Removed while the focus already went to another window of the form (a
  // click elsewhere, and the active control's OnExit frees it): the focus
  // stays where the user put it rather than falling back to the form.
  const HWND focus = win::GetFocus();
  // Example: Control is being removed and the focus is already on an edit elsewhere in the same
  // form, outside Control. movedOn is true, so FActiveControl is cleared without SetActiveControl,
  // which would otherwise pull the focus back to the form.
  const bool movedOn = Removing && focus && HandleAllocated() && focus != WindowHandle() &&
                       win::IsChild(WindowHandle(), focus) &&
                       !(Control->HandleAllocated() && (focus == Control->WindowHandle() ||
                                                        win::IsChild(Control->WindowHandle(), focus)));
  if (!movedOn) {
    // In every other case the form clears its active control the usual way, which refocuses the
    // form's window when it is active.
    SetActiveControl(nullptr);
    return;
  }
  if (FActiveControl->Owner() != this) FActiveControl->RemoveFreeNotification(this);
  FActiveControl = nullptr;
  if (Screen && FActive) Screen->UpdateActive(this, nullptr);
}

Boolean TCustomForm::IsShortCut(TWMKey& Message) {
  // The form's action lists answer the shortcut of one of their actions.
  TShortCut sc = ShortCutFromMessage(Message);
  // Only action lists among the form's own components are asked; the first one that knows the
  // shortcut ends the search.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TCustomActionList*>(Components(i)))
      if (list->IsShortCut(sc)) return true;
  return false;
}

// Border style is read in CreateParams, so an existing window has to be recreated to pick it up.
void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (HandleAllocated()) RecreateWnd();
}

// A change into or out of an MDI style changes the window's parent and styles and needs a new
// window; any other change only toggles topmost in place.
void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  // Computed before FFormStyle is overwritten, since it needs the old style as well as the new
  // one.
  const Boolean mdi =
      FFormStyle == fsMDIForm || FFormStyle == fsMDIChild || Value == fsMDIForm || Value == fsMDIChild;
  FFormStyle = Value;
  if (HandleAllocated() && mdi)
    RecreateWnd();
  else if (HandleAllocated())
    SetWindowPos(WindowHandle(), Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetPosition(TPosition Value) { FPosition = Value; }

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // Without a visible window the state is only stored; CMShowingChanged applies it when the form
  // shows.
  if (HandleAllocated() && Showing()) {
    // Indexed by Value's ordinal, so the entries must follow the order of TWindowState.
    static const int cmds[] = {SW_RESTORE, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(WindowHandle(), cmds[Value]);
  }
}

void TCustomForm::SetPopupMode(TPopupMode Value) {
  if (FPopupMode == Value) return;
  FPopupMode = Value;
  // A form being freed keeps its window as it is: it goes with the form.
  if (HandleAllocated() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    RecreateWnd();
}

// Passing the form itself counts as clearing. A non-null parent switches the mode to pmExplicit;
// clearing keeps the current mode.
void TCustomForm::SetPopupParent(TCustomForm* Value) {
  if (Value == this) Value = nullptr;
  if (FPopupParent == Value) return;
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = Value;
  if (Value) {
    Value->FreeNotification(this);
    // Assigned directly rather than through SetPopupMode, so only the single recreate below
    // happens.
    FPopupMode = pmExplicit;
  }
  if (HandleAllocated() && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
    RecreateWnd();
}

void TCustomForm::SetAlphaBlend(Boolean Value) {
  if (FAlphaBlend == Value) return;
  FAlphaBlend = Value;
  ApplyLayeredAttributes();
}

void TCustomForm::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  ApplyLayeredAttributes();
}

void TCustomForm::SetTransparentColor(Boolean Value) {
  if (FTransparentColor == Value) return;
  FTransparentColor = Value;
  ApplyLayeredAttributes();
}

void TCustomForm::SetTransparentColorValue(TColor Value) {
  if (FTransparentColorValue == Value) return;
  FTransparentColorValue = Value;
  ApplyLayeredAttributes();
}

// Layered attributes of the window: constant alpha and/or a colour key.
void TCustomForm::ApplyLayeredAttributes() {
  // Without a window, or while loading, nothing is applied; CreateWnd and Loaded apply the
  // attributes later.
  if (!HandleAllocated() || ComponentState().Contains(csLoading)) return;
  HWND h = WindowHandle();
  LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
  if (FAlphaBlend || FTransparentColor) {
    // The layered bit is added only if it is missing, which avoids a needless style change.
    if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    // Example: AlphaBlend on with value 128 and no colour key gives LWA_ALPHA alone, so the window
    // is drawn at about half opacity and the key colour is ignored.
    DWORD flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
    SetLayeredWindowAttributes(h, COLORREF(ColorToRGB(FTransparentColorValue)), FAlphaBlendValue, flags);
  } else if (ex & WS_EX_LAYERED) {
    // Clearing the layered bit stops layered composition, so the whole window is invalidated to be
    // drawn the normal way.
    SetWindowLongPtrW(h, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    InvalidateRect(h, nullptr, TRUE);
  }
}

void TCustomForm::SetPixelsPerInch(Integer Value) {
  // Accepts 0 or values of 36 and up; 30, for example, is ignored. 0 marks "no stored density",
  // which ReadState takes as a reason not to scale.
  if (Value != FPixelsPerInch && (Value == 0 || Value >= 36)) FPixelsPerInch = Value;
}

TCanvas* TCustomForm::Canvas() { return FCanvas; }

TMonitor* TCustomForm::Monitor() {
  // Needs Screen in both branches.
  return HandleAllocated() ? Screen->MonitorFromWindow(WindowHandle()) : Screen->PrimaryMonitor();
}

void TCustomForm::SetClientWidthProp(Integer Value) {
  // While reading, the client size is only stored; ReadState applies it after the border style and
  // every other property are known.
  if (ComponentState().Contains(csReading)) {
    FClientWidth = Value;
    return;
  }
  SetClientWidth(Value);
}

void TCustomForm::SetClientHeightProp(Integer Value) {
  if (ComponentState().Contains(csReading)) {
    FClientHeight = Value;
    return;
  }
  SetClientHeight(Value);
}

// Without a window the client rectangle is the bounds less the frame that
// the window will have.
TRect TCustomForm::GetClientRect() {
  // Once a window exists, the system's client rectangle is used.
  if (HandleAllocated()) return TScrollingWinControl::GetClientRect();
  TCreateParams p;
  CreateParams(p);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, p.Style, FALSE, p.ExStyle);
  // Frame sizes come from the styles CreateParams would build. Example: if the frame adds 16
  // across and 39 down, a 320×240 form reports 304×201; a form smaller than its frame is clamped
  // to 0.
  Integer w = std::max(0, Width() - (frame.right - frame.left));
  Integer h = std::max(0, Height() - (frame.bottom - frame.top));
  return TRect{0, 0, w, h};
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  // An embedded form, with a parent control or a parent window, keeps the base class's child
  // styles.
  if (Parent() || ParentWindow()) return;
  // All frame-related styles are cleared first, then rebuilt from the border style and border
  // icons.
  Params.Style &= ~DWORD(WS_CHILD | WS_GROUP | WS_TABSTOP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME |
                         WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_POPUP);
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT);
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.WindowClass.style |= CS_DBLCLKS;
  switch (FBorderStyle) {
    case bsNone: Params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: Params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) Params.ExStyle |= WS_EX_TOOLWINDOW;
  // bsNone never gets a system menu, and only bsSingle and bsSizeable get minimize and maximize
  // boxes. Example: bsDialog with biSystemMenu gets WS_SYSMENU but no boxes.
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FAlphaBlend || FTransparentColor) Params.ExStyle |= WS_EX_LAYERED;
  // The owner window: none for the usual form (a top-level window of its
  // own), the active form (pmAuto) or the popup parent (pmExplicit).
  Params.WndParent = nullptr;
  TCustomForm* owner = nullptr;
  // pmExplicit without a popup parent falls back to the main form.
  if (FPopupMode == pmExplicit)
    owner = FPopupParent ? FPopupParent : (Application ? Application->MainForm() : nullptr);
  else if (FPopupMode == pmAuto && Screen)
    owner = Screen->ActiveCustomForm();
  // A form never owns itself, which can happen when it is the main form or the active form.
  if (owner == this) owner = nullptr;
  // Handle() is asked for the owner's window to use as this form's owner.
  if (owner) Params.WndParent = owner->Handle();
  // An MDI child needs a main form of style fsMDIForm and becomes a child of that form's MDI
  // client window; at design time this is skipped.
  if (FFormStyle == fsMDIChild && !ComponentState().Contains(csDesigning)) {
    TCustomForm* frame = Application ? Application->MainForm() : nullptr;
    if (!frame || frame == this || frame->FormStyle() != fsMDIForm)
      throw EInvalidOperation(u"Cannot create form. No MDI forms are currently active");
    // Makes sure the frame's window, and with it the MDI client, exists before its handle is read
    // below.
    frame->HandleNeeded();
    Params.Style &= ~DWORD(WS_POPUP);
    Params.Style |= WS_CHILD;
    Params.ExStyle |= WS_EX_MDICHILD;
    Params.WndParent = frame->ClientHandle();
  }
}

void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // Layered attributes are applied once the window exists, since they were skipped before.
  ApplyLayeredAttributes();
  if (ComponentState().Contains(csDesigning)) return;
  if (FFormStyle == fsMDIForm && !FClientHandle) {
    const TRect r = ClientRect();
    // Created once, filling the client area; Realign then fits it into the room the aligned
    // controls leave, through AlignControls.
    FClientHandle = CreateWindowExW(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr,
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, r.Left, r.Top,
                                    r.Width(), r.Height(), WindowHandle(), nullptr, win::HInstance, nullptr);
    if (!FClientHandle) throw EOSError(u"Cannot create the MDI client window of " + Name());
    Realign();
  } else if (FFormStyle == fsMDIChild) {
    // The parent of an MDI child's window is the MDI client, which is told to activate the new
    // child.
    SendMessageW(GetParent(WindowHandle()), WM_MDIACTIVATE, WPARAM(WindowHandle()), 0);
  }
}

void TCustomForm::DestroyWnd() {
  // The client window (and the children's windows in it) go with the frame's.
  TScrollingWinControl::DestroyWnd();
  // Cleared so the next CreateWnd makes a new client window.
  FClientHandle = nullptr;
}

void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  // The base class shrinks Rect by the aligned controls; the client window takes what is left and
  // goes to the bottom of the z order, under those controls.
  TScrollingWinControl::AlignControls(AControl, Rect);
  // The client window takes the room the aligned controls leave, below them.
  if (FClientHandle)
    SetWindowPos(FClientHandle, HWND_BOTTOM, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                 SWP_NOACTIVATE);
}

// Walks the MDI client's child windows in z order and keeps framework forms with style fsMDIChild.
// Without a client window the list is empty. Each call builds the list anew, so an index is only
// stable while the z order does not change.
std::vector<TForm*> TCustomForm::MDIChildList() {
  std::vector<TForm*> list;
  if (!FClientHandle) return list;
  for (HWND w = GetWindow(FClientHandle, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (auto* form = dynamic_cast<TForm*>(FindControl(w)))
      if (form->FormStyle() == fsMDIChild) list.push_back(form);
  return list;
}

Integer TCustomForm::MDIChildCount() { return Integer(MDIChildList().size()); }

TForm* TCustomForm::MDIChildren(Integer I) {
  const std::vector<TForm*> list = MDIChildList();
  if (I < 0 || size_t(I) >= list.size()) throw EListError(u"List index out of bounds (" + IntToStr(I) + u")");
  return list[size_t(I)];
}

TForm* TCustomForm::ActiveMDIChild() {
  if (!FClientHandle) return nullptr;
  // WM_MDIGETACTIVE returns the window handle of the active child, which is then mapped back to a
  // framework form.
  auto* form = dynamic_cast<TForm*>(
      FindControl(reinterpret_cast<HWND>(SendMessageW(FClientHandle, WM_MDIGETACTIVE, 0, 0))));
  return form && form->FormStyle() == fsMDIChild ? form : nullptr;
}

void TCustomForm::ReadState(TReader* Reader) {
  DisableAlign();
  Finally enableAlign([&] { EnableAlign(); });
  // Zeroed so values missing from the stream stay 0 and are recognised below as not stored.
  FClientWidth = 0;
  FClientHeight = 0;
  FTextHeight = 0;
  FPixelsPerInch = 0;
  // A form read as the root is not its own parent.
  if (Reader->Parent() == this) Reader->SetParent(nullptr);
  TScrollingWinControl::ReadState(Reader);
  // The client size that was recorded during reading is applied now, after the border styles are
  // known.
  if (FClientWidth > 0) SetClientWidth(FClientWidth);
  if (FClientHeight > 0) SetClientHeight(FClientHeight);
  // A form made at another pixel density is scaled to the screen's.
  Integer screenPpi = Screen ? Screen->PixelsPerInch() : 96;
  // Example: stored at 96, screen at 144, so m=144 and d=96. Controls scale by 3/2, a client width
  // of 400 becomes 600, and a font height of -12 becomes -18. With Scaled off, or no stored
  // density, nothing is scaled.
  if (FScaled && FPixelsPerInch > 0 && FPixelsPerInch != screenPpi) {
    Integer m = screenPpi, d = FPixelsPerInch;
    ScaleControls(m, d);
    SetClientWidth(MulDiv(ClientWidth(), m, d));
    SetClientHeight(MulDiv(ClientHeight(), m, d));
    Font()->SetHeight(MulDiv(Font()->Height(), m, d));
  }
  // From now on the form counts as being at the screen's density.
  FPixelsPerInch = screenPpi;
}

void TCustomForm::Loaded() {
  TScrollingWinControl::Loaded();
  // Applies the layered attributes that were skipped while loading.
  ApplyLayeredAttributes();
}

void TCustomForm::MouseWheelHandler(TMessage& Message) {
  // The wheel goes to the active control as CM_MOUSEWHEEL, and its answer becomes the message's
  // result.
  if (FActiveControl && FActiveControl != this)
    Message.Result = FActiveControl->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
  else
    inherited::MouseWheelHandler(Message);
}

void TCustomForm::ChangeScale(Integer M, Integer D) {
  TScrollingWinControl::ChangeScale(M, D);
  // Keeps the recorded density in step with the scale. Example: 96 scaled by 3/2 becomes 144. A
  // zero divisor and an unset density of 0 are left alone.
  if (D != 0 && FPixelsPerInch > 0) FPixelsPerInch = MulDiv(FPixelsPerInch, M, D);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Each pointer that refers to the freed component is cleared, so none of them dangles.
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  // The screen forgets it too (it goes without the focus leaving it first,
  // e.g. freed from its own OnExit).
  if (Screen && AComponent == Screen->ActiveControl()) Screen->UpdateActive(Screen->ActiveCustomForm(), nullptr);
  // Also clears the last focused control and the popup parent when they are freed.
  if (AComponent == FLastActiveControl) FLastActiveControl = nullptr;
  if (AComponent == FPopupParent) FPopupParent = nullptr;
}

void TCustomForm::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // First the form's own components without a parent (lists, menus,
  // dialogs), then its controls.
  for (Integer i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    // Components that have a parent are left out here, because the base class reports them among
    // the controls.
    if (!c->HasParent()) Proc(c);
  }
  TScrollingWinControl::GetChildren(Proc, Root);
}

void TCustomForm::PaintWindow(HDC DC) {
  // Ties the canvas to the paint DC for as long as Paint runs.
  controls_detail::TCanvasPaintScope scope(FCanvas, DC);
  Paint();
}

void TCustomForm::Paint() {
  if (FOnPaint.Assigned()) FOnPaint(this);
}

// Placement when the form is shown: centred on the screen or on the main
// form as Position asks.
void TCustomForm::PlaceOnFirstShow() {
  // Called on every show by CMShowingChanged; minimized and maximized forms keep their bounds.
  if (FWindowState != wsNormal) return;
  TRect around;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: around = TRect{0, 0, Screen->Width(), Screen->Height()}; break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = nullptr;
      // poOwnerFormCenter tries the owner form first, then the main form, and finally the screen
      // when the target is this form itself or has no window.
      if (FPosition == poOwnerFormCenter) center = dynamic_cast<TCustomForm*>(Owner());
      if (!center && Application) center = Application->MainForm();
      if (center && center != this && center->HandleAllocated()) {
        RECT r;
        GetWindowRect(center->WindowHandle(), &r);
        around = r;
      } else {
        around = TRect{0, 0, Screen->Width(), Screen->Height()};
      }
      break;
    }
    default: return;
  }
  // Example: a 1920×1080 screen and a 320×240 form give x = 800 and y = 420.
  Integer x = around.Left + (around.Width() - Width()) / 2;
  Integer y = around.Top + (around.Height() - Height()) / 2;
  SetBounds(x, y, Width(), Height());
}

void TCustomForm::SetActive(Boolean Value) {
  // On activation Screen is told, the first control in tab order is chosen when none is active,
  // OnActivate runs, and then the window gets the focus.
  if (FActive == Value) return;
  FActive = Value;
  if (Value) {
    if (Screen) Screen->UpdateActive(this, FActiveControl);
    if (!FActiveControl && !ComponentState().Contains(csDesigning)) {
      TWinControl* first = FindNextControl(nullptr, true, true, false);
      if (first) SetActiveControl(first);
    }
    DoActivate();
    // Re-checked because OnActivate may have deactivated the form.
    if (FActive) SetWindowFocus();
  } else {
    DoDeactivate();
  }
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); break;
    case WM_PAINT: WMPaint(Message); break;
    case WM_ACTIVATE: WMActivate(Message); break;
    case WM_ACTIVATEAPP: WMActivateApp(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case CM_ACTIVATE: CMActivate(Message); break;
    case CM_DEACTIVATE: CMDeactivate(Message); break;
    case CM_RELEASE: CMRelease(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_ACTIONEXECUTE: CMActionExecute(Message); break;
    case CM_ACTIONUPDATE: CMActionUpdate(Message); break;
    default: TScrollingWinControl::Dispatch(Message);
  }
}

void TCustomForm::WMClose(TMessage&) { Close(); }

// A form paints itself (Paint, OnPaint) also when it has no controls.
void TCustomForm::WMPaint(TMessage& Message) {
  // A minimized form gets default painting; otherwise the form paints itself through
  // WMPaintCustom.
  if (HandleAllocated() && IsIconic(WindowHandle()))
    TScrollingWinControl::Dispatch(Message);
  else
    WMPaintCustom(Message);
}

void TCustomForm::WMActivate(TMessage& Message) {
  // The low word of WParam is the activation state; WA_INACTIVE deactivates and any other value
  // activates.
  SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
  Message.Result = 0;
}

void TCustomForm::WMActivateApp(TMessage& Message) {
  // Application activation is copied into Application before the default handling.
  if (Application) Application->SetActive(Message.WParam != 0);
  TScrollingWinControl::Dispatch(Message);
}

void TCustomForm::WMSize(TMessage& Message) {
  switch (Message.WParam) {
    // Records state changes the user makes with the window buttons; other size kinds leave the
    // state as it is.
    case SIZE_MINIMIZED: FWindowState = wsMinimized; break;
    case SIZE_MAXIMIZED: FWindowState = wsMaximized; break;
    case SIZE_RESTORED: FWindowState = wsNormal; break;
    default: break;
  }
  TScrollingWinControl::Dispatch(Message);
}

void TCustomForm::CMActivate(TMessage&) { SetActive(true); }

void TCustomForm::CMDeactivate(TMessage&) {
  // Ignored while the form's window is still the active one.
  if (GetActiveWindow() != WindowHandle()) SetActive(false);
}

// Reached through Release's posted message, so the form is freed only after the handlers that
// asked for it have returned.
void TCustomForm::CMRelease(TMessage&) { Free(this); }

void TCustomForm::CMShowingChanged(TMessage&) {
  // Re-entrancy guard: ShowWindow and SetActive below can send messages that lead back here.
  if (FFormState.Contains(fsShowing)) return;
  FFormState.Include(fsShowing);
  Finally showing([&] { FFormState.Exclude(fsShowing); });
  // Showing runs OnShow, places the form, shows its window in the stored state, and activates it
  // only in the normal state.
  if (Showing()) {
    DoShow();
    PlaceOnFirstShow();
    int cmd = FWindowState == wsMaximized ? SW_SHOWMAXIMIZED
              : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                            : SW_SHOWNORMAL;
    ShowWindow(Handle(), cmd);
    if (FWindowState == wsNormal) SetActiveWindow(Handle());
  } else {
    // Hiding: the form stops being Screen's focused form, then its window hides, it deactivates,
    // and OnHide runs last.
    if (Screen && Screen->FocusedForm() == this) Screen->SetFocusedForm(nullptr);
    ShowWindow(Handle(), SW_HIDE);
    SetActive(false);
    DoHide();
  }
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  TWMKey key(Message);
  // A negative key state means the key is down; with Alt held, nothing here applies and the base
  // handles the message.
  if (GetKeyState(VK_MENU) >= 0) {
    switch (key.CharCode()) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          // Tab without Ctrl moves through the tab order, backwards with Shift; Ctrl+Tab falls
          // through to the base.
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        // Arrow keys move among the active control's siblings, forward for Right and Down. Without
        // an active control the message ends here unhandled and is not passed to the base.
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                                  key.CharCode() == VK_RIGHT || key.CharCode() == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
      default: break;
    }
  }
  TScrollingWinControl::Dispatch(Message);
}

namespace {

// Offers the action to the visible controls of AContainer, depth first,
// until one takes it (a status bar takes the application's hints). A
// handler that freed the control it ran on, or the form, ends the walk.
Boolean ExecuteActionInClients(TCustomForm* AForm, TWinControl* AContainer, TBasicAction* AAction, Boolean& AStop) {
  // A container that is not showing is skipped with all of its children.
  if (!AContainer->Showing()) return false;
  for (Integer i = 0; i < AContainer->ControlCount() && !AStop; ++i) {
    TControl* control = AContainer->Controls(i);
    // The weak reference tells whether the control's own ExecuteAction freed it.
    TWeakRef<TControl> alive(control);
    if (control->Visible() && control->ExecuteAction(AAction)) return true;
    // Once set, AStop also ends every enclosing loop of the recursion.
    if (!alive.Get() || AForm->FreePending()) {
      AStop = true;
      return false;
    }
    if (auto* container = dynamic_cast<TWinControl*>(control))
      if (ExecuteActionInClients(AForm, container, AAction, AStop)) return true;
  }
  return false;
}

}  // namespace

void TCustomForm::CMActionExecute(TMessage& Message) {
  // The action pointer travels in LParam.
  auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
  // A handler may free the form: it stays until this returns.
  TDispatchHold hold(this);
  // The active control is asked first, then the form itself; the hold makes FreePending the way to
  // learn that a handler asked to free the form.
  if ((FActiveControl && FActiveControl->ExecuteAction(action)) || (!FreePending() && ExecuteAction(action))) {
    Message.Result = 1;
    return;
  }
  Boolean stop = false;
  // Finally every visible control is offered the action, but not at design time and not when the
  // form is due to be freed.
  if (!FreePending() && !ComponentState().Contains(csDesigning) && ExecuteActionInClients(this, this, action, stop))
    Message.Result = 1;
}

void TCustomForm::CMActionUpdate(TMessage& Message) {
  auto* action = reinterpret_cast<TBasicAction*>(Message.LParam);
  // Updates ask only the active control and the form; unlike execution, they do not walk the other
  // controls.
  if ((FActiveControl && FActiveControl->UpdateAction(action)) || UpdateAction(action)) Message.Result = 1;
}

// Published properties for streaming. The Default values match what CreateNew sets, such as
// bsSizeable, poDefaultPosOnly, clBtnFace, 255 alpha and Visible false.
CL_IMPLEMENT_CLASS_PUBLISHED(TForm, P) {
  P.Property(u"ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  P.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  P.Property(u"AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(false);
  P.Property(u"AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(Byte(255));
  P.Property(u"Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  P.Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(false);
  P.Property(u"BiDiMode", &TControl::BiDiMode, &TControl::SetBiDiMode).Default(bdLeftToRight);
  P.Property(u"BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  P.Property(u"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  P.Property(u"BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  P.Property(u"Caption", &TControl::Caption, &TControl::SetCaption);
  // Client size goes through the Prop setters, which only record the values while reading.
  P.Property(u"ClientHeight", &TCustomForm::ClientHeightProp, &TCustomForm::SetClientHeightProp);
  P.Property(u"ClientWidth", &TCustomForm::ClientWidthProp, &TCustomForm::SetClientWidthProp);
  P.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(TypeInfoTColor()).Default(clBtnFace);
  P.Property(u"TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor)
      .Default(false);
  P.Property(u"TransparentColorValue", &TCustomForm::TransparentColorValue,
             &TCustomForm::SetTransparentColorValue)
      .Type(TypeInfoTColor())
      .Default(0);
  P.Property(u"Constraints", &TControl::Constraints, &TControl::SetConstraints);
  P.Property(u"Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true);
  P.Property(u"DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor)
      .Default(dmActiveForm);
  P.Property(u"DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
  P.Property(u"DragMode", &TControl::DragMode, &TControl::SetDragModeProp).Default(dmManual);
  P.Property(u"Enabled", &TControl::Enabled, &TControl::SetEnabledProp).Default(true);
  P.Property(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(false);
  P.Property(u"Font", &TControl::Font, &TControl::SetFont);
  P.Property(u"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  P.Property(u"HelpFile", &TCustomForm::HelpFile, &TCustomForm::SetHelpFile);
  P.Property(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
  P.Property(u"OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder);
  P.Property(u"ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode).Default(true);
  P.Property(u"PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch);
  P.Property(u"PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  P.Property(u"PopupMode", &TCustomForm::PopupMode, &TCustomForm::SetPopupMode).Default(pmNone);
  P.Property(u"PopupParent", &TCustomForm::PopupParent, &TCustomForm::SetPopupParent);
  P.Property(u"Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDefaultPosOnly);
  P.Property(u"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
  P.Property(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
  P.Property(u"TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  // The form's SetVisible is the setter, so a stored Visible true is deferred until construction
  // is done.
  P.Property(u"Visible", &TControl::Visible, &TCustomForm::SetVisible).Default(false);
  P.Property(u"WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  P.Property(u"OnActivate", &TCustomForm::OnActivate, &TCustomForm::SetOnActivate);
  P.Property(u"OnCanResize", &TControl::OnCanResize, &TControl::SetOnCanResize);
  P.Property(u"OnClick", &TControl::OnClick, &TControl::SetOnClick);
  P.Property(u"OnClose", &TCustomForm::OnClose, &TCustomForm::SetOnClose);
  P.Property(u"OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::SetOnCloseQuery);
  P.Property(u"OnConstrainedResize", &TControl::OnConstrainedResize, &TControl::SetOnConstrainedResize);
  P.Property(u"OnContextPopup", &TControl::OnContextPopup, &TControl::SetOnContextPopup);
  P.Property(u"OnCreate", &TCustomForm::OnCreate, &TCustomForm::SetOnCreate);
  P.Property(u"OnDblClick", &TControl::OnDblClick, &TControl::SetOnDblClick);
  P.Property(u"OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::SetOnDestroy);
  P.Property(u"OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::SetOnDeactivate);
  P.Property(u"OnDragDrop", &TControl::OnDragDrop, &TControl::SetOnDragDrop);
  P.Property(u"OnDragOver", &TControl::OnDragOver, &TControl::SetOnDragOver);
  P.Property(u"OnHide", &TCustomForm::OnHide, &TCustomForm::SetOnHide);
  P.Property(u"OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::SetOnKeyDown);
  P.Property(u"OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::SetOnKeyPress);
  P.Property(u"OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::SetOnKeyUp);
  P.Property(u"OnMouseDown", &TControl::OnMouseDown, &TControl::SetOnMouseDown);
  P.Property(u"OnMouseMove", &TControl::OnMouseMove, &TControl::SetOnMouseMove);
  P.Property(u"OnMouseUp", &TControl::OnMouseUp, &TControl::SetOnMouseUp);
  P.Property(u"OnMouseWheel", &TControl::OnMouseWheel, &TControl::SetOnMouseWheel);
  P.Property(u"OnMouseWheelDown", &TControl::OnMouseWheelDown, &TControl::SetOnMouseWheelDown);
  P.Property(u"OnMouseWheelUp", &TControl::OnMouseWheelUp, &TControl::SetOnMouseWheelUp);
  P.Property(u"OnPaint", &TCustomForm::OnPaint, &TCustomForm::SetOnPaint);
  P.Property(u"OnResize", &TControl::OnResize, &TControl::SetOnResize);
  P.Property(u"OnShow", &TCustomForm::OnShow, &TCustomForm::SetOnShow);
}

// --- TMonitor and TScreen ------------------------------------------------------------

CL_IMPLEMENT_CLASS(TMonitor)

TRect TMonitor::BoundsRect() const {
  MONITORINFO mi;
  mi.cbSize = sizeof mi;
  // If the monitor info is unavailable, the primary screen's size from the system metrics is used.
  if (!GetMonitorInfoW(FHandle, &mi)) return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return mi.rcMonitor;
}

TRect TMonitor::WorkareaRect() const {
  MONITORINFO mi;
  mi.cbSize = sizeof mi;
  // Falls back to the whole monitor rectangle.
  if (!GetMonitorInfoW(FHandle, &mi)) return BoundsRect();
  return mi.rcWork;
}

Boolean TMonitor::Primary() const {
  MONITORINFO mi;
  mi.cbSize = sizeof mi;
  // False also when the info cannot be read.
  return GetMonitorInfoW(FHandle, &mi) && (mi.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

CL_IMPLEMENT_CLASS(TScreen)

void TScreen::Create(TComponent* AOwner) {
  TComponent::Create(AOwner);
  HDC dc = GetDC(nullptr);
  // Vertical logical pixels per inch of the screen DC; a value of 0 or less falls back to 96.
  FPixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  if (FPixelsPerInch <= 0) FPixelsPerInch = 96;
  FMenuFont = New<TFont>();
  FHintFont = New<TFont>();
  FIconFont = New<TFont>();
  FMessageFont = New<TFont>();
  // The four font objects must exist before ResetFonts gives them handles.
  ResetFonts();
  LoadStandardCursors();
  // The list gets only this one entry, the monitor holding point (0,0) or else the primary one.
  // With a single entry, MonitorFromPoint, MonitorFromRect, MonitorFromWindow and PrimaryMonitor
  // all return it.
  auto* m = New<TMonitor>();
  m->FHandle = win::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  m->FMonitorNum = 0;
  FMonitors.push_back(m);
}

void TScreen::Destroy() {
  for (TMonitor* m : FMonitors) Free(m);
  FMonitors.clear();
  FreeAndNil(FMenuFont);
  FreeAndNil(FHintFont);
  FreeAndNil(FIconFont);
  FreeAndNil(FMessageFont);
  // Registered cursors belong to the screen; the standard ones to the system.
  FCursorList.clear();
  TComponent::Destroy();
}

void TScreen::ResetFonts() {
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  // If the system metrics cannot be read, the menu, hint and message fonts keep what they had; the
  // colours below are set either way.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    FMenuFont->SetHandle(CreateFontIndirectW(&ncm.lfMenuFont));
    FHintFont->SetHandle(CreateFontIndirectW(&ncm.lfStatusFont));
    FMessageFont->SetHandle(CreateFontIndirectW(&ncm.lfMessageFont));
  }
  // Hint and menu fonts take the system's colours for those surfaces.
  FHintFont->SetColor(clInfoText);
  FMenuFont->SetColor(clMenuText);
  LOGFONTW lf{};
  if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) FIconFont->SetHandle(CreateFontIndirectW(&lf));
  FIconFont->SetColor(clWindowText);
}

void TScreen::SetHintFont(TFont* Value) { FHintFont->Assign(Value); }
void TScreen::SetMenuFont(TFont* Value) { FMenuFont->Assign(Value); }
void TScreen::SetIconFont(TFont* Value) { FIconFont->Assign(Value); }

// Size of the primary display; DesktopRect covers all displays.
Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

// The virtual screen spans every monitor; its left and top can be negative when a monitor sits
// left of or above the primary one.
TRect TScreen::DesktopRect() const {
  return TRect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
               GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

TRect TScreen::WorkAreaRect() const {
  RECT r{};
  // The work area leaves out areas such as the taskbar; if it cannot be read, the full screen is
  // used.
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return TRect{0, 0, Width(), Height()};
  return r;
}

// The standard cursors: the system's cursors by the platform's ids. The
// drag cursors have no picture of their own here and show the arrow.
void TScreen::LoadStandardCursors() {
  struct TStd {
    TCursor Id;
    LPCWSTR Name;
  };
  // Pairs of a framework cursor id and a system cursor; several ids share a picture, such as both
  // split cursors with the sizing arrows.
  const TStd table[] = {
      {crArrow, IDC_ARROW},     {crCross, IDC_CROSS},      {crIBeam, IDC_IBEAM},       {crSizeNESW, IDC_SIZENESW},
      {crSizeNS, IDC_SIZENS},   {crSizeNWSE, IDC_SIZENWSE}, {crSizeWE, IDC_SIZEWE},    {crUpArrow, IDC_UPARROW},
      {crHourGlass, IDC_WAIT},  {crDrag, IDC_ARROW},       {crNoDrop, IDC_NO},         {crHSplit, IDC_SIZEWE},
      {crVSplit, IDC_SIZENS},   {crMultiDrag, IDC_ARROW},  {crSQLWait, IDC_WAIT},      {crNo, IDC_NO},
      {crAppStart, IDC_APPSTARTING}, {crHelp, IDC_HELP},   {crHandPoint, IDC_HAND},    {crSizeAll, IDC_SIZEALL},
  };
  FDefaultCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Stored as id-and-handle pairs and searched linearly by Cursors and SetCursors.
  for (const TStd& s : table) FCursorList.emplace_back(s.Id, LoadCursorW(nullptr, s.Name));
}

HCURSOR TScreen::Cursors(Integer Index) const {
  // crDefault gives the default cursor, crNone gives null (no cursor), and an unknown id also
  // gives the default.
  if (Index == crDefault) return FDefaultCursor;
  if (Index == crNone) return nullptr;
  for (const auto& e : FCursorList)
    if (e.first == Index) return e.second;
  return FDefaultCursor;
}

void TScreen::SetCursors(Integer Index, HCURSOR Handle) {
  if (Index == crDefault) {
    // A null handle for crDefault restores the arrow, so the default cursor is never null.
    FDefaultCursor = Handle ? Handle : LoadCursorW(nullptr, IDC_ARROW);
    return;
  }
  if (Index == crNone) return;
  auto it = std::find_if(FCursorList.begin(), FCursorList.end(), [&](const auto& e) { return e.first == Index; });
  // A null handle removes the id's entry, so the id then resolves to the default cursor; crNone
  // cannot be changed.
  if (!Handle) {
    if (it != FCursorList.end()) FCursorList.erase(it);
    return;
  }
  if (it != FCursorList.end())
    it->second = Handle;
  else
    FCursorList.emplace_back(Index, Handle);
}

void TScreen::SetCursor(TCursor Value) {
  // Setting the same value again counts nothing and shows nothing.
  if (Value == FCursor) return;
  FCursor = Value;
  // Counts every change; ShowModal reads the count to detect changes made during its loop.
  ++FCursorCount;
  ApplyCursor();
}

// Shows the screen cursor now; crDefault lets the window under the mouse
// choose its own again.
void TScreen::ApplyCursor() {
  // Any cursor other than crDefault is shown straight away.
  if (FCursor != crDefault) {
    win::SetCursor(Cursors(FCursor));
    return;
  }
  POINT p;
  if (!GetCursorPos(&p)) return;
  // Over no window, the default cursor is shown.
  HWND w = WindowFromPoint(p);
  if (!w) {
    win::SetCursor(FDefaultCursor);
    return;
  }
  // Asks the window under the mouse which part of it the point is in. WORD keeps the low 16 bits
  // of each coordinate, as the message packs them.
  LRESULT hit = SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(WORD(p.x), WORD(p.y)));
  // Sends WM_SETCURSOR as a mouse move would, so the window picks its own cursor again.
  SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(WORD(hit), WORD(WM_MOUSEMOVE)));
}

// Out-of-range indexes throw EListError instead of reading past the list.
TCustomForm* TScreen::CustomForms(Integer Index) const {
  if (Index < 0 || Index >= CustomFormCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FCustomForms[size_t(Index)];
}

TForm* TScreen::Forms(Integer Index) const {
  if (Index < 0 || Index >= FormCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FForms[size_t(Index)];
}

TMonitor* TScreen::Monitors(Integer Index) const {
  if (Index < 0 || Index >= MonitorCount()) throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FMonitors[size_t(Index)];
}

// The first monitor marked primary, else the first entry, else null when the list is empty.
TMonitor* TScreen::PrimaryMonitor() const {
  for (TMonitor* m : FMonitors)
    if (m->Primary()) return m;
  return FMonitors.empty() ? nullptr : FMonitors.front();
}

TMonitor* TScreen::MonitorFromPoint(const TPoint& Point) const {
  // The nearest monitor's handle is matched against the list; no match falls back to
  // PrimaryMonitor.
  HMONITOR h = win::MonitorFromPoint(Point, MONITOR_DEFAULTTONEAREST);
  for (TMonitor* m : FMonitors)
    if (m->Handle() == h) return m;
  return PrimaryMonitor();
}

TMonitor* TScreen::MonitorFromRect(const TRect& Rect) const {
  RECT r = Rect;
  HMONITOR h = win::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  for (TMonitor* m : FMonitors)
    if (m->Handle() == h) return m;
  return PrimaryMonitor();
}

TMonitor* TScreen::MonitorFromWindow(HWND Handle) const {
  HMONITOR h = win::MonitorFromWindow(Handle, MONITOR_DEFAULTTONEAREST);
  for (TMonitor* m : FMonitors)
    if (m->Handle() == h) return m;
  return PrimaryMonitor();
}

void TScreen::AddForm(TCustomForm* AForm) {
  // Every form goes into the custom form list, and TForm descendants also into the form list.
  FCustomForms.push_back(AForm);
  // The form notifies Screen when it is freed.
  if (auto* f = dynamic_cast<TForm*>(AForm)) FForms.push_back(f);
  AForm->FreeNotification(this);
}

void TScreen::RemoveForm(TCustomForm* AForm) {
  // Removes every occurrence from both lists.
  FCustomForms.erase(std::remove(FCustomForms.begin(), FCustomForms.end(), AForm), FCustomForms.end());
  FForms.erase(std::remove(FForms.begin(), FForms.end(), AForm), FForms.end());
  if (FFocusedForm == AForm) FFocusedForm = nullptr;
  // If it was the active form, the active form and control are cleared and OnActiveFormChange
  // fires.
  if (FActiveCustomForm == AForm) {
    FActiveCustomForm = nullptr;
    FActiveForm = nullptr;
    FActiveControl = nullptr;
    if (FOnActiveFormChange.Assigned()) FOnActiveFormChange(this);
  }
}

void TScreen::SetFocusedForm(TCustomForm* AForm) { FFocusedForm = AForm; }

// A control freed while it is the active one (from its own OnExit while the
// focus moves on, say) is forgotten, whoever owns it: the focus change that
// follows must not read it.
void TScreen::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only removal of the current active control matters; the active form stays.
  if (Operation == opRemove && AComponent && AComponent == FActiveControl) UpdateActive(FActiveCustomForm, nullptr);
}

void TScreen::UpdateActive(TCustomForm* AForm, TWinControl* AControl) {
  // Form and control are compared separately, and each fires its own event; the form event comes
  // first.
  if (AForm != FActiveCustomForm) {
    FActiveCustomForm = AForm;
    FActiveForm = dynamic_cast<TForm*>(AForm);
    if (FOnActiveFormChange.Assigned()) FOnActiveFormChange(this);
  }
  if (AControl != FActiveControl) {
    // The free notification is removed only from a control that has an owner.
    if (FActiveControl && FActiveControl->Owner() != nullptr) FActiveControl->RemoveFreeNotification(this);
    FActiveControl = AControl;
    if (AControl) AControl->FreeNotification(this);
    if (FOnActiveControlChange.Assigned()) FOnActiveControlChange(this);
  }
}

// --- THintWindow -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(THintWindow)

void THintWindow::Create(TComponent* AOwner) {
  TCustomControl::Create(AOwner);
  // Bypasses the visibility logic of derived classes; the hint starts hidden.
  TControl::SetVisible(false);
  SetColor(clInfoBk);
  if (Screen) Font()->Assign(Screen->HintFont());
  // Opaque: the window paints its whole area itself.
  SetControlStyle(ControlStyle() + csOpaque);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The style is replaced outright: a bordered popup with no caption.
  Params.Style = WS_POPUP | WS_BORDER;
  // A tool window (no taskbar button), always on top, and never activated when shown or clicked.
  Params.ExStyle = (Params.ExStyle & ~DWORD(WS_EX_CLIENTEDGE)) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  // CS_SAVEBITS lets the system restore what lies under the hint when it hides.
  Params.WindowClass.style |= CS_SAVEBITS;
  // Owned by the application's hidden window, when there is one.
  Params.WndParent = Application ? Application->Handle() : nullptr;
}

void THintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    default: TCustomControl::Dispatch(Message);
  }
}

// HTTRANSPARENT passes the mouse through to the windows below, so the hint never takes mouse
// input.
void THintWindow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

void THintWindow::Paint() {
  TRect r = ClientRect();
  TCanvas* c = Canvas();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  // Fills the background in the hint colour, then draws the text with a clear brush over it.
  c->FillRect(r);
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  // Text starts 2 pixels in from the left and 1 from the top, inside the padding CalcHintRect
  // adds.
  r.Left += 2;
  r.Top += 1;
  String text = Caption();
  DrawTextW(c->Handle(), text.c_str(), Integer(text.size()), &r,
            DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | UINT(DrawTextBiDiModeFlagsReadingOnly()));
}

TRect THintWindow::CalcHintRect(Integer MaxWidth, const String& AHint, Pointer) {
  // DT_CALCRECT wraps the text at MaxWidth and sets the right and bottom of this rectangle to the
  // space it needs.
  TRect r{0, 0, MaxWidth, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  DrawTextW(dc, AHint.c_str(), Integer(AHint.size()), &r,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | UINT(DrawTextBiDiModeFlagsReadingOnly()));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Example: text measured at 100×16 gives a rectangle of 0,0,106,20.
  r.Right += 6;
  r.Bottom += 4;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const String& AHint) {
  SetCaption(AHint);
  Integer w = Rect.Width(), h = Rect.Height();
  // The work area used is that of the monitor under the rectangle's top-left corner.
  TRect wa = Screen ? Screen->MonitorFromPoint(TPoint{Rect.Left, Rect.Top})->WorkareaRect()
                    : TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Clamps the hint into the work area. Example: right edge 1920, width 200 and Left 1800 give x =
  // max(min(1800, 1720), 0) = 1720.
  Integer x = std::max(std::min(Rect.Left, wa.Right - w), wa.Left);
  Integer y = std::max(std::min(Rect.Top, wa.Bottom - h), wa.Top);
  SetBounds(x, y, w, h);
  // Shows the window topmost without activating it.
  SetWindowPos(Handle(), HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void THintWindow::ActivateHintData(TRect Rect, const String& AHint, Pointer) { ActivateHint(Rect, AHint); }

Boolean THintWindow::IsHintMsg(const MSG& Msg) {
  UINT m = Msg.message;
  // Key messages, activation, application keys and commands, every mouse message after
  // WM_MOUSEMOVE (clicks, wheel) and non-client moves cancel a shown hint; a plain client mouse
  // move does not.
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == CM_ACTIVATE || m == CM_DEACTIVATE || m == CM_APPKEYDOWN ||
         m == CM_APPSYSCOMMAND || m == WM_COMMAND || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) ||
         m == WM_NCMOUSEMOVE;
}

void THintWindow::ReleaseHandle() {
  if (HandleAllocated()) {
    // Hides the window and then destroys it; the component itself lives on.
    ShowWindow(WindowHandle(), SW_HIDE);
    DestroyHandle();
  }
}

// --- TApplication ----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TApplication)

namespace {

void HandleExceptionHook(TObject* Sender) {
  // Installed as the shared exception hook; with no Application the exception is left unreported.
  if (Application)
    Application->HandleException(Sender);
}

HCURSOR ScreenCursorHandle(TCursor Cursor) {
  return Screen ? Screen->Cursors(Cursor) : LoadCursorW(nullptr, IDC_ARROW);
}

TCursor ScreenCursorNow() { return Screen ? Screen->Cursor() : crDefault; }

void HintMouseMessageHook(TControl*, TMessage& Message) {
  // Only client mouse moves feed the hint logic.
  if (Application && Message.Msg == WM_MOUSEMOVE) Application->HintMouseMove();
}

Boolean ApplicationHandlesAction(TBasicAction* Action, Boolean Execute) {
  if (!Application) return false;
  return Execute ? Application->ExecuteAction(Action) : Application->UpdateAction(Action);
}

// Sent synchronously to the application's window, where WndProc forwards it to the active form;
// success is a result of exactly 1.
Boolean SendActionToApplication(TBasicAction* Action, Boolean Execute) {
  if (!Application || !Application->Handle()) return false;
  return SendMessageW(Application->Handle(), Execute ? CM_ACTIONEXECUTE : CM_ACTIONUPDATE, 0,
                      reinterpret_cast<LPARAM>(Action)) == 1;
}

}  // namespace

void TApplication::Create(TComponent* AOwner) {
  TComponent::Create(AOwner);
  String exe = ParamStr(0);
  // The title defaults to the program file's name without its extension: a program named edit.exe
  // gets edit.
  FTitle = ChangeFileExt(ExtractFileName(exe), String());
  FHintColor = clInfoBk;
  // Hint delays in milliseconds: 500 before a first hint, 50 when a hint is already showing, and
  // 2500 before a shown hint hides.
  FHintPause = 500;
  FHintShortPause = 50;
  FHintHidePause = 2500;
  FHintShortCuts = true;
  FShowHint = true;
  FShowMainForm = true;
  FUpdateFormatSettings = true;
  FBiDiMode = bdLeftToRight;
  FHintWindowClass = ClassOf<THintWindow>();
  // A hidden utility window whose messages go to WndProc; the hint timer and action messages
  // arrive there.
  FHandle = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
  // Shared hooks let code that does not know these classes reach the application and the screen.
  ApplicationHandleException = &HandleExceptionHook;
  ScreenCursorHandleHook = &ScreenCursorHandle;
  ScreenCursorHook = &ScreenCursorNow;
  ApplicationHintMouseMessage = &HintMouseMessageHook;
  TActionApplicationHooks hooks;
  hooks.ApplicationHandles = &ApplicationHandlesAction;
  hooks.SendAppMessage = &SendActionToApplication;
  SetActionApplicationHooks(hooks);
}

void TApplication::Destroy() {
  // Each hook is reset only if it still points to this file's function, so hooks set by other code
  // stay.
  if (ApplicationHandleException == &HandleExceptionHook) ApplicationHandleException = nullptr;
  if (ScreenCursorHandleHook == &ScreenCursorHandle) ScreenCursorHandleHook = nullptr;
  if (ScreenCursorHook == &ScreenCursorNow) ScreenCursorHook = nullptr;
  if (ApplicationHintMouseMessage == &HintMouseMessageHook) ApplicationHintMouseMessage = nullptr;
  SetActionApplicationHooks(TActionApplicationHooks());
  StopHintTimer();
  SetHintControl(nullptr);
  SetMouseControl(nullptr);
  FreeAndNil(FHintWindow);
  TComponent::Destroy();
  // The window goes last, after the timer is stopped and the components are destroyed.
  if (FHandle) {
    DeallocateHWnd(FHandle);
    FHandle = nullptr;
  }
}

void TApplication::Initialize() {
  if (InitProc) InitProc();
}

void TApplication::DoCreateForm(TClass InstanceClass, void* Reference, TReferenceSetter Set) {
  // The class must be a component, or the cast error is raised.
  if (!InstanceClass || !InstanceClass->InheritsFrom(TComponent::StaticClass())) RaiseInvalidCast();
  auto* instance = static_cast<TComponent*>(InstanceClass->NewInstance());
  // The reference is set before construction, so code run while the form is being built can
  // already use the variable; it is reset to null if construction throws.
  Set(Reference, instance);
  try {
    classes_detail::Construct(instance, &TComponent::Create, this);
  } catch (...) {
    Set(Reference, nullptr);
    throw;
  }
  // The first TForm created becomes the main form, and its window is created at once.
  if (!FMainForm)
    if (auto* form = dynamic_cast<TForm*>(instance)) {
      form->HandleNeeded();
      FMainForm = form;
    }
}

void TApplication::Run() {
  FRunning = true;
  Finally reset([&] { FRunning = false; });
  if (FMainForm) {
    // The main form shows unless that is turned off or termination was already requested.
    if (FShowMainForm && !FTerminate) FMainForm->SetVisible(true);
    do {
      try {
        // An exception from one message is reported and the loop goes on; only termination ends
        // Run. Without a main form Run returns at once.
        HandleMessage();
      } catch (...) {
        HandleException(this);
      }
    } while (!FTerminate);
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  // Idle runs only when the queue was empty.
  if (!ProcessMessage(msg)) Idle(msg);
}

void TApplication::ProcessMessages() {
  MSG msg;
  // Drains the queue without ever waiting.
  while (ProcessMessage(msg)) {
  }
  // The synchronized calls of worker threads are served even when no
  // message woke the queue.
  if (IsMainThread()) CheckSynchronize();
}

Boolean TApplication::ProcessMessage(MSG& Msg) {
  // PM_REMOVE takes the message off the queue; an empty queue returns false.
  if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    // WM_QUIT, posted by Terminate, is consumed here and only sets the flag the loops test.
    FTerminate = true;
    return true;
  }
  // A visible hint is cancelled before a key press, click or command is dispatched.
  if (FShowHint && FHintWindow && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->WindowHandle()) &&
      FHintWindow->IsHintMsg(Msg))
    CancelHint();
  // Key messages the framework handled are neither translated nor dispatched.
  if (!IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  return true;
}

// A key message goes first to the framework control that holds the focus
// window as CN_KEYDOWN, CN_CHAR, ... (shortcuts, key preview and dialog
// keys happen there); it is dispatched only when that control lets it pass.
Boolean TApplication::IsKeyMsg(MSG& Msg) { return ::IsKeyMsg(Msg); }

void TApplication::Idle(const MSG&) {
  // Brings the control under the mouse up to date before the hint text is read from it.
  DoMouseIdle();
  // Over no framework control, any hint is cancelled.
  if (FShowHint && !FMouseControl) CancelHint();
  // SetHint does nothing when the text is unchanged, so calling it on every idle pass is cheap.
  SetHint(GetLongHint(HintTextOf(FMouseControl)));
  Boolean done = true;
  try {
    if (FOnIdle.Assigned()) FOnIdle(this, done);
    // Action updates run only when OnIdle leaves done as true; exceptions from either are
    // reported.
    if (done && Screen)
      for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
        TCustomForm* f = Screen->CustomForms(i);
        if (f->Visible()) UpdateActionsOf(f);
      }
  } catch (...) {
    HandleException(this);
  }
  // A served synchronized call means more may be waiting, so this pass does not block.
  if (IsMainThread() && CheckSynchronize()) done = false;
  // WaitMessage blocks until a new message arrives.
  if (done) WaitMessage();
}

void TApplication::DoMouseIdle() {
  POINT p;
  TControl* c = nullptr;
  if (GetCursorPos(&p)) {
    // A control that holds the mouse capture wins over the control under the cursor.
    c = GetCaptureControl();
    if (!c) c = ControlAtScreen(p);
  }
  SetMouseControl(c);
}

void TApplication::SetMouseControl(TControl* Control) {
  if (FMouseControl == Control) return;
  // Mouse and hint control may be the same control; its notification is removed only when the
  // other pointer is not also holding it.
  if (FMouseControl && FMouseControl != FHintControl) FMouseControl->RemoveFreeNotification(this);
  FMouseControl = Control;
  if (Control) Control->FreeNotification(this);
}

void TApplication::SetHintControl(TControl* Control) {
  if (FHintControl == Control) return;
  if (FHintControl && FHintControl != FMouseControl) FHintControl->RemoveFreeNotification(this);
  FHintControl = Control;
  if (Control) Control->FreeNotification(this);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Each pointer to the freed component is cleared.
  if (AComponent == FMainForm) FMainForm = nullptr;
  if (AComponent == FHintWindow) FHintWindow = nullptr;
  // Losing the hint control also stops the timer and hides the hint.
  if (AComponent == FHintControl) {
    FHintControl = nullptr;
    StopHintTimer();
    HideHint();
  }
  if (AComponent == FMouseControl) FMouseControl = nullptr;
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr ep = std::current_exception();
  // Outside a catch handler there is no current exception, and nothing happens.
  if (!ep) return;
  // A window holding the mouse capture is told to cancel before any message box appears.
  if (HWND cap = GetCapture()) SendMessageW(cap, WM_CANCELMODE, 0, 0);
  try {
    // EAbort is silent. Framework exceptions go to OnException or ShowException, and any other
    // exception is wrapped in an Exception carrying its text.
    std::rethrow_exception(ep);
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    if (FOnException.Assigned())
      FOnException(Sender, E);
    else
      ShowException(E);
  } catch (const std::exception& e) {
    // The standard exception's text is converted from UTF-8.
    Exception E(UTF8ToUTF16(e.what()));
    if (FOnException.Assigned())
      FOnException(Sender, E);
    else
      ShowException(E);
  } catch (...) {
    Exception E(u"Exception of unknown type");
    if (FOnException.Assigned())
      FOnException(Sender, E);
    else
      ShowException(E);
  }
}

void TApplication::ShowException(const Exception& E) {
  String msg = E.Message();
  // Adds a full stop unless the last code unit sorts at or below '.': "File not found" gains one,
  // while "Done." and "Done!" stay as they are.
  if (!msg.empty() && msg.back() > u'.') msg += u'.';
  MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

Integer TApplication::MessageBox(const String& Text, const String& Caption, Integer Flags) {
  HWND owner = GetActiveWindow();
  // All visible, enabled windows of the thread are disabled while the box is up and re-enabled by
  // the Finally, even if MessageBoxW throws.
  std::vector<HWND> windows = DisableTaskWindows(nullptr);
  Integer result = 0;
  {
    Finally enable([&] { EnableTaskWindows(windows); });
    // An empty caption falls back to the application's title.
    result = MessageBoxW(owner, Text.c_str(), (Caption.empty() ? FTitle : Caption).c_str(), UINT(Flags));
  }
  // The window that was active before comes back if it still exists.
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

void TApplication::SetTitle(const String& Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextW(FHandle, Value.c_str());
}

String TApplication::ExeName() const { return ParamStr(0); }

Boolean TApplication::HelpContext(THelpContext) { return false; }
Boolean TApplication::HelpCommand(Integer, NativeInt) { return false; }

void TApplication::SetActive(Boolean Value) {
  if (FActive == Value) return;
  FActive = Value;
  // Losing activation cancels any hint before OnDeactivate runs.
  if (!Value) CancelHint();
  if (Value) {
    if (FOnActivate.Assigned()) FOnActivate(this);
  } else if (FOnDeactivate.Assigned()) {
    FOnDeactivate(this);
  }
}

void TApplication::SetHint(const String& Value) {
  // Unchanged text does nothing and fires nothing.
  if (FHint == Value) return;
  FHint = Value;
  if (FOnHint.Assigned()) {
    FOnHint(this);
    return;
  }
  // Without a handler the hint goes out as a hint action, which the
  // controls that show hints take.
  THintAction* action = New<THintAction>(static_cast<TComponent*>(this));
  // A temporary action owned by the application; the Finally frees it even if Execute throws.
  Finally freeAction([&] { Free(action); });
  action->SetHint(Value);
  action->Execute();
}

void TApplication::SetHintColor(TColor Value) {
  FHintColor = Value;
  if (FHintWindow) {
    FHintWindow->SetColor(Value);
    FHintWindow->Invalidate();
  }
}

void TApplication::SetShowHint(Boolean Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  // Turning hints off hides any current hint and frees the hint window; a later hint makes a new
  // one.
  if (!Value) {
    CancelHint();
    FreeAndNil(FHintWindow);
  }
}

void TApplication::StartHintTimer(Integer Value, Integer Kind) {
  StopHintTimer();
  FHintTimerKind = Kind;
  // A single timer id, so a new start replaces the old one. Delays of 0 or less become 1 ms, and
  // without a window only the kind is recorded.
  if (FHandle) SetTimer(FHandle, HintTimerId, UINT(std::max(Value, 1)), nullptr);
}

void TApplication::StopHintTimer() {
  // KillTimer runs only while a timer kind is set.
  if (FHintTimerKind != 0 && FHandle) KillTimer(FHandle, HintTimerId);
  FHintTimerKind = 0;
}

// A mouse move: a new hint control (or leaving the cursor rectangle of the
// shown hint) starts the wait; a control without hint cancels.
void TApplication::HintMouseMove() {
  // Ignored when hints are off or the cursor position cannot be read.
  if (!FShowHint) return;
  POINT p;
  if (GetCursorPos(&p)) HintMouseMessage(p);
}

void TApplication::HintMouseMessage(const TPoint& CursorPos) {
  TControl* under = GetCaptureControl();
  // A captured control counts as the one under the cursor.
  if (!under) under = ControlAtScreen(CursorPos);
  TControl* hintControl = HintControlOf(under);
  if (!hintControl) {
    CancelHint();
    return;
  }
  // Moves inside the cursor rectangle of the hint already set change nothing; the rectangle is
  // empty until a hint is shown.
  if (hintControl == FHintControl && CursorPos.X >= FHintCursorRect.Left && CursorPos.X < FHintCursorRect.Right &&
      CursorPos.Y >= FHintCursorRect.Top && CursorPos.Y < FHintCursorRect.Bottom)
    return;
  // Example: while a hint is showing, moving to another control with ShowHint waits 50 ms instead
  // of 500.
  Integer pause = FHintActive ? FHintShortPause : FHintPause;
  // The control may change the pause through the pointer in LParam; WParam tells it whether a hint
  // is active.
  hintControl->Perform(CM_HINTSHOWPAUSE, FHintActive ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
  // A shown hint is hidden but keeps its window for reuse.
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->WindowHandle(), SW_HIDE);
  SetHintControl(hintControl);
  // Reset so moves over the new control are judged only once its hint is shown.
  FHintCursorRect = TRect{};
  // A pause of 0 or less shows the hint at once.
  if (pause <= 0)
    ShowHintNow();
  else
    StartHintTimer(pause, HintTimerShow);
}

void TApplication::ShowHintNow() {
  StopHintTimer();
  // The timer is stopped first, so even the early returns leave no timer running.
  if (!FHintControl || !FShowHint) return;
  POINT cur;
  GetCursorPos(&cur);
  TControl* under = GetCaptureControl();
  if (!under) under = ControlAtScreen(cur);
  // If the mouse has left the hint control since the timer started, the hint is cancelled instead.
  if (HintControlOf(under) != FHintControl) {
    CancelHint();
    return;
  }
  THintInfo info;
  info.HintControl = FHintControl;
  info.HintWindowClass = FHintWindowClass;
  // The hint starts below the cursor's hot spot.
  info.HintPos = TPoint{cur.x, cur.y + CursorHeightMargin};
  // The hint may be as wide as the primary screen.
  info.HintMaxWidth = Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN);
  info.HintColor = FHintColor;
  // By default the cursor rectangle is the whole control in its client coordinates; it is
  // converted to screen coordinates below.
  info.CursorRect = TRect{0, 0, FHintControl->Width(), FHintControl->Height()};
  info.CursorPos = FHintControl->ScreenToClient(cur);
  info.ReshowTimeout = 0;
  info.HideTimeout = FHintHidePause;
  info.HintStr = GetShortHint(FHintControl->Hint());
  TControl* control = FHintControl;
  // A nonzero result from CM_HINTSHOW vetoes the hint; the control may also change any field of
  // info.
  Boolean canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
  if (!FHintControl) return;  // the control went away meanwhile
  // The hint of a control whose action has a shortcut names the shortcut.
  if (canShow && FHintShortCuts && !info.HintStr.empty())
    if (auto* action = dynamic_cast<TCustomAction*>(control->Action()); action && action->ShortCut() != 0)
      info.HintStr += u" (" + ShortCutToText(action->ShortCut()) + u")";
  // OnShowHint may change the text, veto the hint or edit info; it runs after the shortcut text is
  // added.
  if (canShow && FOnShowHint.Assigned()) FOnShowHint(info.HintStr, canShow, info);
  if (!FHintControl) return;  // the control went away meanwhile
  // A vetoed hint, or one left with empty text, is hidden instead of shown.
  FHintActive = canShow && !info.HintStr.empty();
  if (!FHintActive) {
    HideHint();
    return;
  }
  // Info may name another hint window class; a null class falls back to THintWindow.
  THintWindowClass cls = info.HintWindowClass ? ClassAs<THintWindow>(info.HintWindowClass) : FHintWindowClass;
  if (!cls) cls = ClassOf<THintWindow>();
  // A window of another class is freed and a new one made; one of the same class is reused.
  if (FHintWindow && FHintWindow->ClassType() != cls.Class()) FreeAndNil(FHintWindow);
  if (!FHintWindow) {
    FHintWindow = static_cast<THintWindow*>(CreateFrom(cls, &TComponent::Create, static_cast<TComponent*>(this)));
    FHintWindow->FreeNotification(this);
  }
  FHintWindow->SetColor(info.HintColor);
  FHintWindow->SetBiDiMode(control->BiDiMode());
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // The measured rectangle is moved to HintPos. Example: 0,0,106,20 at HintPos (500,320) becomes
  // 500,320,606,340.
  r = TRect{r.Left + info.HintPos.X, r.Top + info.HintPos.Y, r.Right + info.HintPos.X, r.Bottom + info.HintPos.Y};
  TPoint tl = control->ClientToScreen(TPoint{info.CursorRect.Left, info.CursorRect.Top});
  TPoint br = control->ClientToScreen(TPoint{info.CursorRect.Right, info.CursorRect.Bottom});
  // Stored in screen coordinates; HintMouseMessage ignores moves inside it.
  FHintCursorRect = TRect{tl.X, tl.Y, br.X, br.Y};
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  // A hide timeout of 0 or less keeps the hint up until something cancels it.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, HintTimerHide);
}

void TApplication::ActivateHint(const TPoint& CursorPos) {
  // Shows at once, with no pause, for the control with hint under the point; a point over no such
  // control only clears the hint control.
  TControl* c = HintControlOf(ControlAtScreen(CursorPos));
  SetHintControl(c);
  if (c) ShowHintNow();
}

void TApplication::HideHint() {
  // Clears the active flag, so the next hint waits the long pause again.
  FHintActive = false;
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->WindowHandle(), SW_HIDE);
}

void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  SetHintControl(nullptr);
  // The hint control and the cursor rectangle are cleared as well, so the next mouse move starts
  // afresh.
  FHintCursorRect = TRect{};
}

Boolean TApplication::ExecuteAction(TBasicAction*) { return false; }
Boolean TApplication::UpdateAction(TBasicAction*) { return false; }

// Application shortcuts come only from the main form's action lists.
Boolean TApplication::IsShortCut(TWMKey& Message) { return FMainForm && FMainForm->IsShortCut(Message); }

void TApplication::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == HintTimerId) {
        // The kind is read before StopHintTimer resets it to 0.
        Integer kind = FHintTimerKind;
        StopHintTimer();
        if (kind == HintTimerShow)
          ShowHintNow();
        else if (kind == HintTimerHide)
          HideHint();
        return;
      }
      break;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE: {
      // Action messages go to the active form, or to the main form when none is active; with
      // neither, the result is 0 (not handled).
      TCustomForm* f = Screen ? Screen->ActiveCustomForm() : nullptr;
      if (!f) f = FMainForm;
      Message.Result = f ? f->Perform(Message.Msg, Message.WParam, Message.LParam) : 0;
      return;
    }
    // After recording the activation, the message still falls through to default processing.
    case WM_ACTIVATEAPP: SetActive(Message.WParam != 0); break;
    default: break;
  }
  // All other messages, and WM_TIMER with another id, get default processing.
  Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// --- Start-up and shut-down -----------------------------------------------------------------

namespace {

void Startup() {
  // Registers TForm so it can be found by its name when streaming.
  RegisterClasses({TForm::StaticClass()});
  // Screen comes first, so forms created from then on find it.
  Screen = New<TScreen>(nullptr);
  Application = New<TApplication>(nullptr);
}

void Shutdown() {
  if (Application) {
    // Turning hints off cancels the hint and frees the hint window first.
    Application->SetShowHint(false);
    // Frees the forms the application owns while Screen still exists, so they unregister from it.
    Application->DestroyComponents();
  }
  // The application goes before the screen, mirroring the start-up order.
  FreeAndNil(Application);
  FreeAndNil(Screen);
}

}  // namespace

// Registers Startup and Shutdown as this unit's start-up and shut-down steps.
CL_UNIT_STEPS(Forms, &Startup, &Shutdown);
