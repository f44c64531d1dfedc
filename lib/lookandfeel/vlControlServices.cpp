/*
 * Provides the services that the look-and-feel controls share: hidden-window timers, mouse-leave
 * tracking, hint preparation and display, and the steps that start up and shut down the unit. Each
 * TvlTimer takes a unique event id and registers itself under that id in a map while its system
 * timer runs; the single hidden timer window turns each WM_TIMER back into TimerFired on the timer
 * it belongs to. Mouse tracking gives each caller a TMouseTrackingTimer that polls every 10 ms;
 * its Tick reports a leave and then stops the tracking, which frees the timer.
 * vlControlsInitialize must run before the other calls. vlControlsFinalize sets Finalized, after
 * which the lazy getters create nothing.
 */
#include "lib/lookandfeel/vlControlServices.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "lib/foundation/nbCore.h"
#include "lib/foundation/nbGDIPlusAPI.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlControlCursors.h"
#include "lib/lookandfeel/vlControls.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Threads.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

class TMouseTrackingTimer;

// Process-wide state of the unit; nothing is made after shut-down began.
Boolean Finalized = false;
// Created on first use by Tracking(). It holds one timer per tracked caller: vlStartMouseTracking
// refuses a caller that is already listed.
std::vector<TMouseTrackingTimer*>* TrackingList{};
// Filled by TvlTimer::SetTimer only when the system accepted the timer, and emptied by KillTimer,
// so a lookup finds only running timers.
std::map<Cardinal, TvlTimer*>* TimerList{};  // running timers by event id
// Created lazily by GetTimerWindow. Its handle owns the system timer of every TvlTimer.
TvlTimerWindow* TimerWindow{};
TvlMessageWindow* MessageWindow{};
TvlSystemController* SystemController{};
// Loaded by vlControlsInitialize and released by vlControlsFinalize.
HMODULE User32{};
// Incremented by every TvlTimer::Create, so each timer gets its own id counting up from 1.
Cardinal LastEventID = 0;

using TAnimateWindow = BOOL (*)(HWND, DWORD, DWORD);

// Allocates the list on first use. The only caller is vlStartMouseTracking, which checks Finalized
// before calling.
std::vector<TMouseTrackingTimer*>& Tracking() {
  if (!TrackingList) TrackingList = new std::vector<TMouseTrackingTimer*>();
  return *TrackingList;
}

// Allocates the map on first use. Only SetTimer calls this, after a successful start, so code that
// must not allocate tests TimerList directly.
std::map<Cardinal, TvlTimer*>& Timers() {
  if (!TimerList) TimerList = new std::map<Cardinal, TvlTimer*>();
  return *TimerList;
}

// Returns null once Finalized is set, and SetTimer then starts nothing.
TvlTimerWindow* GetTimerWindow() {
  if (!TimerWindow && !Finalized) TimerWindow = New<TvlTimerWindow>();
  return TimerWindow;
}

// The timer of one tracked area: every tick looks whether the cursor is
// still inside.
class TMouseTrackingTimer : public TvlTimer {
  CL_CLASS(TMouseTrackingTimer, TvlTimer)
 public:
  // Runs on each 10 ms tick and returns early while the pointer is still inside a control that can
  // be reached; otherwise it reports the leave and ends the tracking.
  void Tick(TObject* Sender);

  // The interface that is told of the leave; IndexOfCaller also matches entries by this pointer.
  IvlMouseTrackingCaller* Caller{};
  // nil once the control was freed (then it counts as gone).
  TWeakRef<TWinControl> Control;
  // Set when tracking began with a control, so a null Control later means the control was freed,
  // not that none was given.
  Boolean HasControl{};
  // The tracked area in screen coordinates. It is used only when Caller is not an
  // IvlMouseTrackingArea.
  TRect Bounds{};
};

CL_IMPLEMENT_CLASS(TMouseTrackingTimer)

Integer IndexOfCaller(IvlMouseTrackingCaller* ACaller) {
  // A null list means nothing was ever tracked, or the unit has shut down.
  if (!TrackingList) return -1;
  for (size_t i = 0; i < TrackingList->size(); ++i)
    if ((*TrackingList)[i]->Caller == ACaller) return Integer(i);
  return -1;
}

void TMouseTrackingTimer::Tick(TObject*) {
  TPoint cursor{};
  GetCursorPos(&cursor);
  Boolean inside;
  // An area caller does the hit test itself, in the control's client coordinates; any other caller
  // is judged by the screen rectangle stored at start.
  IvlMouseTrackingArea* area = dynamic_cast<IvlMouseTrackingArea*>(Caller);
  if (area)
    inside = Control && Control->HandleAllocated() && area->PtInCaller(Control->ScreenToClient(cursor));
  else
    inside = vlPointInRect(Bounds, cursor);
  // A disabled or hidden control (or one whose form is) is no longer under
  // the pointer. A caller that tracks screen bounds alone has no control
  // that can go.
  auto unreachable = [&] {
    // Called only after Control was found non-null with a handle; the evaluation order at each use
    // ensures this.
    return !vlIsWindowEnabledWithParents(Control->Handle()) || !IsWindowVisible(Control->Handle());
  };
  // Example: a control is hidden while the pointer is still over it. Then inside is true but gone
  // is also true, so the leave is still reported.
  const Boolean gone = HasControl && (!Control || !Control->HandleAllocated() || unreachable());
  if (inside && !gone) return;
  // Copied first, because the steps below may free this timer.
  IvlMouseTrackingCaller* caller = Caller;
  if (Control && Control->HandleAllocated()) {
    // CM_MOUSELEAVE is sent only when the pointer is really off the client area or the control
    // can't be reached. A custom area that is left while the pointer is still over the control
    // reports only to the caller.
    if (unreachable() || !vlPointInRect(Control->ClientRect(), Control->ScreenToClient(cursor))) {
      // The control's leave handling may stop the tracking, which frees this
      // timer (or free the caller): then the caller has been told already.
      TWeakRef<TMouseTrackingTimer> self(this);
      // The control travels in LParam, and vlNotifyMouseEnterLeave reports it as the control that
      // was left.
      Control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Control.Get()));
      if (!self) return;
    }
  }
  caller->MouseLeave();
  vlStopMouseTracking(caller);  // frees this timer: nothing of it is used after
}

// Writes to stderr only when NDEBUG is not defined; otherwise the text is ignored.
void DebugMessage(const char* AText) {
#ifndef NDEBUG
  std::fprintf(stderr, "%s\n", AText);
#else
  (void)AText;
#endif
}

// The library cursors, drawn at start-up (vlControlCursors.cpp); the hand
// is the system's own.
const TCursor LibraryCursors[] = {crvlDragCopy, crvlFullScroll,  crvlHorScroll,   crvlVerScroll,
                                  crvlUpScroll, crvlRightScroll, crvlDownScroll,  crvlLeftScroll,
                                  crvlRemove,   crvlVertSize,    crvlHorzSize,    crvlMultiDrag,
                                  crvlNoDrop,   crvlDrag,        crvlColorPicker, crvlMultiDragCopy};
// The cursors made at start-up, freed at shut-down.
std::vector<HCURSOR> MadeCursors;

}  // namespace

// Clears Finalized so that the services can be created again after an earlier shut-down. Library
// cursors are installed only when a Screen object exists, and each handle made is kept so that
// finalize can destroy it.
void vlControlsInitialize() {
  Finalized = false;
  if (Screen) {
    for (TCursor id : LibraryCursors) {
      HCURSOR cursor = vlCreateLibraryCursor(id);
      MadeCursors.push_back(cursor);
      Screen->SetCursors(id, cursor);
    }
    // The hand is loaded, not made, so it is not added to MadeCursors and is never destroyed here.
    Screen->SetCursors(crvlHandPoint, LoadCursorW(nullptr, IDC_HAND));
  }
  User32 = LoadLibraryW(u"user32.dll");
  GroupDescendentsWith(ClassOf<TvlControlChildComponent>(), ClassOf<TControl>());
  // Clears the freed flag so that vlSettingsController may create a controller again.
  vlResetSettingsControllerForStartup();
  // In a library module the controller takes over WakeMainThread from its constructor.
  SystemController = New<TvlSystemController>();
}

// In vlControls.cpp: frees the picture controls paint into off screen.
void vlFreeControlPaintBuffer();

// Finalized is set first so that no lazy getter recreates a service while the others are torn
// down.
void vlControlsFinalize() {
  Finalized = true;
  // Freed first, which puts back any WakeMainThread handler it replaced.
  FreeAndNil(SystemController);
  if (TrackingList) {
    // A caller that never stopped its tracking must not make the exit fail.
    if (!TrackingList->empty()) {
      DebugMessage("MouseTrackingTimerList.Count <> 0");
      // Moved out so that the shared list no longer refers to the timers while each one is freed.
      std::vector<TMouseTrackingTimer*> left;
      left.swap(*TrackingList);
      for (TMouseTrackingTimer* t : left) Free(t);
    }
    delete TrackingList;
    TrackingList = nullptr;
  }
  if (reinterpret_cast<uintptr_t>(User32) > 32) FreeLibrary(User32);
  User32 = nullptr;
  // Frees the settings controller, the design controller and the shared paint picture of
  // vlControls.cpp.
  vlFreeSettingsController();
  vlFreeControlPaintBuffer();
  // A timer that is freed after this finds both TimerWindow and TimerList null, so its KillTimer
  // only clears FTimerOn.
  FreeAndNil(TimerWindow);
  delete TimerList;
  TimerList = nullptr;
  FreeAndNil(MessageWindow);
  // The screen entries are unset before the handles are destroyed, so the screen never holds a
  // destroyed cursor.
  if (Screen)
    for (TCursor id : LibraryCursors) Screen->SetCursors(id, nullptr);
  for (HCURSOR cursor : MadeCursors) DestroyCursor(cursor);
  MadeCursors.clear();
}

// Registers the two functions as the unit's start-up and shut-down steps.
CL_UNIT_STEPS(vlControls, &vlControlsInitialize, &vlControlsFinalize);

void vlNotifyMouseEnterLeave(TControl* ASelf, IvlMouseEnterLeave* ATarget, const TMessage& Message) {
  // A non-zero LParam carries the control that was entered or left, as Tick sends it; otherwise
  // the receiving control itself is reported.
  TControl* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : ASelf;
  if (Message.Msg == CM_MOUSEENTER)
    ATarget->MouseEnter(control);
  else
    ATarget->MouseLeave(control);
}

// --- Mouse tracking -----------------------------------------------------------------

void vlStartMouseTracking(TWinControl* AControl, const TRect& ABounds, IvlMouseTrackingCaller* ACaller) {
  // Nothing starts after shut-down, and a caller that is already tracked is refused, so no caller
  // ever has two timers.
  if (Finalized || !ACaller || IndexOfCaller(ACaller) >= 0) return;
  TMouseTrackingTimer* t = New<TMouseTrackingTimer>(nullptr);
  t->SetInterval(10);
  t->Control = AControl;
  t->HasControl = AControl != nullptr;
  t->Bounds = ABounds;
  if (AControl) {
    // Client-relative bounds are turned into screen coordinates once, at start. Example: bounds
    // 10,20,60,40 with the client origin at screen 300,200 give 310,220,360,240.
    const TPoint tl = AControl->ClientToScreen(TPoint{ABounds.Left, ABounds.Top});
    t->Bounds = TRect{tl.X, tl.Y, tl.X + ABounds.Width(), tl.Y + ABounds.Height()};
  }
  t->Caller = ACaller;
  Tracking().push_back(t);
  // Assigning the handler last is what starts the system timer: SetOnTimer calls UpdateTimer, and
  // the timer is already enabled.
  t->SetOnTimer(TNotifyEvent(t, &TMouseTrackingTimer::Tick));
}

// The entry is removed before the timer is freed, so nothing that runs while the timer is
// destroyed can find this caller.
void vlStopMouseTracking(IvlMouseTrackingCaller* ACaller) {
  const Integer i = IndexOfCaller(ACaller);
  if (i < 0) return;
  TMouseTrackingTimer* t = (*TrackingList)[size_t(i)];
  TrackingList->erase(TrackingList->begin() + i);
  Free(t);
}

Boolean vlIsMouseTracking(IvlMouseTrackingCaller* ACaller) { return !Finalized && IndexOfCaller(ACaller) >= 0; }

// --- TvlTimer -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTimer, P) {
  // These defaults match the values Create sets.
  P.Property(u"Enabled", &TvlTimer::Enabled, &TvlTimer::SetEnabled).Default(true);
  P.Property(u"Interval", &TvlTimer::Interval, &TvlTimer::SetInterval).Default(Cardinal(1000));
  P.Property(u"OnTimer", &TvlTimer::OnTimer, &TvlTimer::SetOnTimer);
}

// A new timer is enabled with a 1000 ms interval, but it starts no system timer until an OnTimer
// handler is assigned.
void TvlTimer::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FEnabled = true;
  FInterval = 1000;
  FEventID = ++LastEventID;
}

void TvlTimer::Destroy() {
  // Stops the system timer and drops the map entry before the object goes, so a late WM_TIMER
  // finds no entry.
  KillTimer();
  inherited::Destroy();
}

void TvlTimer::TimerFired() {
  if (Assigned(FOnTimer)) FOnTimer(this);
}

void TvlTimer::KillTimer() {
  if (!FTimerOn) return;
  FTimerOn = false;
  // Each step is guarded, because after shut-down the window or the map may already be gone.
  if (TimerWindow) win::KillTimer(TimerWindow->Handle(), FEventID);
  if (TimerList) TimerList->erase(FEventID);
}

void TvlTimer::SetTimer() {
  TvlTimerWindow* window = GetTimerWindow();
  if (!window) return;
  // The event id is the timer's key with the system. The map entry is made only when the start
  // succeeded.
  FTimerOn = win::SetTimer(window->Handle(), FEventID, FInterval, nullptr) != 0;
  if (FTimerOn) Timers()[FEventID] = this;
}

// Any change of enabled state, interval or handler kills the old system timer; a new one starts
// only when the timer is enabled and has a handler.
void TvlTimer::UpdateTimer() {
  KillTimer();
  if (FEnabled && Assigned(FOnTimer)) SetTimer();
}

void TvlTimer::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TvlTimer::SetInterval(Cardinal Value) {
  // Zero is ignored and the previous interval stays.
  if (Value == 0 || FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TvlTimer::SetOnTimer(const TNotifyEvent& Value) {
  // Assigning a handler always restarts the timer, even the same handler, so the count-down starts
  // over.
  FOnTimer = Value;
  UpdateTimer();
}

// --- Hidden windows -------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlMessageWindow)
CL_IMPLEMENT_CLASS(TvlTimerWindow)
CL_IMPLEMENT_CLASS(TvlSystemController)

void TvlMessageWindow::Create() { FHandle = AllocateHWnd(TWndMethod(this, &TvlMessageWindow::MainWndProc)); }

void TvlMessageWindow::Destroy() {
  if (FHandle) DeallocateHWnd(FHandle);
  FHandle = nullptr;
  inherited::Destroy();
}

void TvlMessageWindow::MainWndProc(TMessage& Message) { WndProc(Message); }

void TvlMessageWindow::WndProc(TMessage& Message) {
  // The base hidden window answers every message with the default window procedure; subclasses
  // override WndProc for their own messages.
  Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

TvlMessageWindow* vlGetMessageWindow() {
  // Lazy, and returns null once Finalized is set.
  if (!MessageWindow && !Finalized) MessageWindow = New<TvlMessageWindow>();
  return MessageWindow;
}

void TvlTimerWindow::WndProc(TMessage& Message) {
  // Any message other than WM_TIMER goes to the default handling.
  if (Message.Msg != WM_TIMER) {
    inherited::WndProc(Message);
    return;
  }
  if (!TimerList) return;
  // The id in WParam is looked up, not cast to a pointer, so a tick for a timer that was killed or
  // freed is dropped.
  auto it = TimerList->find(Cardinal(Message.WParam));
  if (it == TimerList->end()) return;  // a timer stopped or freed meanwhile
  HandleExceptionsOf(this, [&] { it->second->TimerFired(); });
}

void TvlSystemController::Create() {
  inherited::Create();
  // The hook is installed only in a library module. The previous handler is kept so that Destroy
  // can restore it.
  if (nbIsLibraryModule) {
    FPrevWakeMainThread = ::WakeMainThread;
    ::WakeMainThread = TNotifyEvent(this, &TvlSystemController::WakeMainThread);
    FHooked = true;
  }
}

void TvlSystemController::Destroy() {
  if (FHooked) ::WakeMainThread = FPrevWakeMainThread;
  FHooked = false;
  inherited::Destroy();
}

// Posting to its own window makes CheckSynchronize run later in the message loop of the thread
// that owns the window.
void TvlSystemController::WakeMainThread(TObject*) { PostMessageW(Handle(), VLM_WAKEMAINTHREAD, 0, 0); }

void TvlSystemController::WndProc(TMessage& Message) {
  if (Message.Msg == VLM_WAKEMAINTHREAD)
    CheckSynchronize();
  else
    inherited::WndProc(Message);
}

// --- Hints ----------------------------------------------------------------------------

Boolean vlPrepareControlHint(THintInfo& AHintInfo, THintWindow*& AHintWindow, TControl* AControl, Pointer AHintData,
                             TRect& ARect, const String& AHint) {
  // Fills AHintInfo for the control, lets OnShowHint change or veto it, then makes sure
  // AHintWindow is of the wanted class and measures ARect.
  TPoint cursor{};
  GetCursorPos(&cursor);
  AHintInfo.HintControl = AControl;
  // A null class here means the application's hint window class is used further down.
  AHintInfo.HintWindowClass = AHintWindow ? AHintWindow->ClassType() : TClass();
  AHintInfo.HintPos = TPoint{ARect.Left, ARect.Top};
  // The width limit is the primary screen's width.
  AHintInfo.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
  AHintInfo.HintColor = Application->HintColor();
  AHintInfo.CursorPos = AControl->ScreenToClient(cursor);
  AHintInfo.ReshowTimeout = 0;
  AHintInfo.HideTimeout = Application->HintHidePause();
  AHintInfo.HintStr = AHint;
  AHintInfo.HintData = AHintData;
  const TRect bounds = AControl->BoundsRect();
  // CursorRect covers the control's whole area in its own client coordinates: its bounds, relative
  // to the parent, go to the screen and back.
  const TPoint origin = AControl->Parent() ? AControl->Parent()->ClientToScreen(TPoint{bounds.Left, bounds.Top})
                                           : TPoint{bounds.Left, bounds.Top};
  const TPoint topLeft = AControl->ScreenToClient(origin);
  AHintInfo.CursorRect = TRect{topLeft.X, topLeft.Y, topLeft.X + bounds.Width(), topLeft.Y + bounds.Height()};

  Boolean canShow = true;
  // Without an OnShowHint handler the result is true at once, and AHintWindow and ARect are left
  // as they were.
  if (!Assigned(Application->OnShowHint())) return canShow;
  Application->OnShowHint()(AHintInfo.HintStr, canShow, AHintInfo);
  // A vetoed or emptied hint also leaves the window and the rectangle untouched.
  if (!canShow || AHintInfo.HintStr.empty()) return canShow;
  TClassOf<THintWindow> cls = AHintInfo.HintWindowClass ? ClassAs<THintWindow>(AHintInfo.HintWindowClass)
                                                        : Application->HintWindowClass();
  // The window is recreated only when it is missing or of another class; its color is set only
  // when it is created.
  if (!AHintWindow || AHintWindow->ClassType() != TClass(cls)) {
    FreeAndNil(AHintWindow);
    AHintWindow = CreateFrom(cls, static_cast<TComponent*>(Application));
    AHintWindow->SetColor(AHintInfo.HintColor);
  }
  AHintWindow->SetBiDiMode(AControl->BiDiMode());
  // The rectangle is measured at the origin and then moved to HintPos.
  ARect = AHintWindow->CalcHintRect(AHintInfo.HintMaxWidth, AHintInfo.HintStr, AHintInfo.HintData);
  ARect = vlOffsetRect(ARect, AHintInfo.HintPos.X, AHintInfo.HintPos.Y);
  if (AHintWindow->UseRightToLeftAlignment()) {
    Integer widest = 0;
    const String& s = AHintInfo.HintStr;
    size_t start = 0;
    // Lines are split at every CR or LF, and the condition start <= size also measures a final
    // empty line. After the last line, start is size + 1 and the loop ends.
    while (start <= s.size()) {
      size_t end = s.find_first_of(u"\r\n", start);
      if (end == String::npos) end = s.size();
      widest = std::max(widest, AHintWindow->Canvas()->TextWidth(s.substr(start, end - start)));
      start = end + 1;
    }
    ARect = vlOffsetRect(ARect, -(widest + 5), 0);
  }
  return canShow;
}

void vlActivateHint(THintWindow* AHintWindow, const TRect& ARect, const String& AHint) {
  AHintWindow->ActivateHint(ARect, AHint);
}

// --- TvlBaseHintWindow ------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlBaseHintWindow)

void TvlBaseHintWindow::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FAnimationStyle = vlhaAuto;
  FAnimationDelay = 100;
}

// A standard hint keeps the inherited parameters. Otherwise bsNone removes the border and the
// window is made topmost.
void TvlBaseHintWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FStandardHint) return;
  if (FBorderStyle == bsNone) Params.Style &= ~WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
}

// Hints of 100 characters or more never animate. Neither does a hint when user32 lacks
// AnimateWindow or tooltip animation is off in the system. An explicit style wins; vlhaAuto
// follows the system's fade setting.
TvlHintAnimationStyle TvlBaseHintWindow::EffectiveAnimationStyle(const String& AHint) const {
  if (AHint.size() >= 100) return vlhaNone;
  HMODULE user32 = FindLoadedModule(u"user32");
  if (!user32 || !GetProcAddress(user32, "AnimateWindow")) return vlhaNone;
  BOOL animation = FALSE;
  SystemParametersInfoW(SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
  if (FAnimationStyle == vlhaNone || !animation) return vlhaNone;
  if (FAnimationStyle != vlhaAuto) return FAnimationStyle;
  BOOL fade = FALSE;
  SystemParametersInfoW(SPI_GETTOOLTIPFADE, 0, &fade, 0);
  return fade ? vlhaFadeIn : vlhaSlideDownward;
}

void TvlBaseHintWindow::ActivateHint(TRect ARect, const String& AHint) {
  if (FStandardHint) {
    inherited::ActivateHint(ARect, AHint);
    return;
  }
  SetCaption(AHint);
  AdjustActivateRect(ARect);
  SetBounds(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  if (nbOSWindowsXPOrLater) ApplyWindowRegion();
  const TvlHintAnimationStyle style = EffectiveAnimationStyle(AHint);
  if (style != vlhaNone) {
    // The style value is used as the index into this table, and AW_SLIDE is added to whichever
    // entry is picked.
    static const DWORD flags[] = {AW_HOR_POSITIVE, AW_HOR_NEGATIVE, AW_VER_POSITIVE, AW_VER_NEGATIVE,
                                  AW_CENTER,       AW_HIDE,         AW_ACTIVATE,     AW_BLEND};
    // Before XP the window region is cleared for the animation and applied again afterwards.
    if (!nbOSWindowsXPOrLater) ResetWindowRegion();
    auto animate = reinterpret_cast<TAnimateWindow>(GetProcAddress(FindLoadedModule(u"user32"), "AnimateWindow"));
    animate(Handle(), DWORD(FAnimationDelay), flags[style] | AW_SLIDE);
    if (!nbOSWindowsXPOrLater) ApplyWindowRegion();
  }
  ShowHintWindow();
  Invalidate();
  SetHintAreaBounds(TRect{});
}

void TvlBaseHintWindow::ResetWindowRegion() {
  if (HandleAllocated()) SetWindowRgn(Handle(), nullptr, TRUE);
}

void TvlBaseHintWindow::ShowHintWindow() { ShowWindow(Handle(), SW_SHOWNOACTIVATE); }

void TvlBaseHintWindow::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Clamps the window to the work area of the monitor under its top-left point. Example: work area
  // 0..1920, left 1900, width 100 gives left 1820. A window wider than the area starts at the
  // area's left edge, because the max is applied last.
  const TRect work = vlGetDesktopWorkAreaAtPoint(TPoint{ALeft, ATop});
  ALeft = std::max(std::min(ALeft, work.Right - AWidth), work.Left);
  ATop = std::max(std::min(ATop, work.Bottom - AHeight), work.Top);
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// A custom hint ignores CM_TEXTCHANGED. Background erasing happens only when FNeedEraseBackground
// is set. Hit tests return HTTRANSPARENT, so mouse input goes to the windows underneath.
void TvlBaseHintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      if (FStandardHint) inherited::Dispatch(Message);
      break;
    case WM_ERASEBKGND:
      if (FNeedEraseBackground)
        inherited::Dispatch(Message);
      else
        Message.Result = 1;
      break;
    case WM_NCHITTEST:
      Message.Result = HTTRANSPARENT;
      break;
    default:
      inherited::Dispatch(Message);
  }
}
