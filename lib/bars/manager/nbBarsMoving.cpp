// Moving bars: the bar's Move operations and the collection's modal moving
// of a bar window with the mouse.
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

// --- TnbBar: Move -------------------------------------------------------------------

void TnbBar::Move(Integer X, Integer Y) {
  // OnBarVisibleChange may free the bar, its manager or the form.
  TDispatchHold hold(this);
  SetDockingStyle(dsNone);
  if (FreedInHandler()) return;
  SetFloatLeft(X);
  SetFloatTop(Y);
}

void TnbBar::Move(TnbDockControl* ADockControl, Integer ARow, Integer APosition) {
  TnbBarManager* m = BarManager();
  if (!ADockControl) ADockControl = RealDockControl();
  if (!ADockControl || ADockControl->BarManager() != m) return;
  const Boolean vertical = ADockControl->IsVertical();
  if (ADockControl == RealDockControl() && ARow == FRow && APosition == (vertical ? FDockedTop : FDockedLeft)) return;
  const Boolean oneOnRow = FOneOnRow;
  const Boolean visible = FVisible;
  // OnBarVisibleChange and OnBarDockingStyleChange may free the bar, its
  // manager, the form or the dock: the move stops there.
  TDispatchHold hold(this);
  TWeakRef<TnbDockControl> dock(ADockControl);
  const auto stopped = [&] { return FreedInHandler() || !dock.Get(); };
  SetVisible(false);
  if (stopped()) return;
  if (ADockControl->IsDocked())
    SetDockingStyle(ADockControl->DockingStyle());
  else
    SetDockControl(ADockControl);
  if (stopped()) return;
  FOneOnRow = false;
  if (ARow >= ADockControl->RowCount()) ARow = ADockControl->RowCount();
  if (vertical)
    SetDockedTop(APosition);
  else
    SetDockedLeft(APosition);
  if (FDockRow) ADockControl->RemoveBarFromRow(this);
  FRow = std::max(ARow, 0);
  FOneOnRow = oneOnRow;
  SetVisible(visible);
  if (stopped()) return;
  if (!FDockRow) SetRow(FRow);
  ADockControl->AssignPositions();
}

void TnbBar::Move(TnbBarDockingStyle ADockingStyle, Integer ARow, Integer APosition) {
  TnbBars* bars = Bars();
  if (TnbDockControl* dock = bars ? bars->DockControls(ADockingStyle) : nullptr) Move(dock, ARow, APosition);
}

void TnbBar::Move(TnbBar* ABar, Boolean AInsertAfter) {
  if (!ABar || ABar == this) return;
  TnbDockControl* dock = ABar->RealDockControl();
  if (!dock || ABar->BarManager() != BarManager() || (AInsertAfter && !ABar->Control())) return;
  SetOneOnRow(false);
  const Boolean vertical = dock->IsVertical();
  Integer position = vertical ? ABar->DockedTop() : ABar->DockedLeft();
  if (AInsertAfter) position += vertical ? ABar->Control()->Height() : ABar->Control()->Width();
  const Integer row = ABar->DockRow() ? dock->IndexOfRow(ABar->DockRow()) : ABar->Row();
  Move(dock, row, position);
}

// --- TnbBars: the moving loop ---------------------------------------------------------

namespace {

Boolean PointIn(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

TPoint CursorPos() {
  win::POINT p{};
  win::GetCursorPos(&p);
  return TPoint{p.x, p.y};
}

Boolean CtrlHeld() { return win::GetKeyState(win::VK_CONTROL) < 0; }

}  // namespace

Boolean TnbBars::FindDockAt(TnbBar* ABar, const TPoint& APoint, TnbBarDockingStyle& AStyle,
                            TnbDockControl*& ADockControl) {
  // Every dock of the manager, the built-in and the stand-alone ones, side
  // by side in this order.
  for (auto side : {dsLeft, dsRight, dsTop, dsBottom})
    for (Integer i = 0; i < FBarManager->DockControlCount(); ++i) {
      TnbDockControl* dock = FBarManager->DockControls(i);
      if (!dock || dock->FreePending() || dock->DockingStyle() != side) continue;
      if (!dock->CanFocus() && !FBarManager->Designing()) continue;
      if (!FBarManager->DoDocking(ABar, side, dock)) continue;
      if (!PointIn(dock->DockingZone(), APoint)) continue;
      // A dock inside another control: the control under the point in the
      // grandparent must be the dock's parent (not a sibling over it).
      TWinControl* parent = dock->Parent();
      TWinControl* grand = parent ? parent->Parent() : nullptr;
      if (grand && grand->HandleAllocated() && parent->HandleAllocated()) {
        const TPoint p = grand->ScreenToClient(APoint);
        const win::HWND under = win::ChildWindowFromPoint(grand->Handle(), win::POINT{p.X, p.Y});
        if (under && under != grand->Handle() && under != parent->Handle()) continue;
      }
      AStyle = side;
      ADockControl = dock;
      return true;
    }
  return false;
}

void TnbBars::GetDockingTarget(const TPoint& APoint, TnbBarDockingStyle& AStyle, TnbDockControl*& ADockControl) {
  AStyle = dsNone;
  ADockControl = nullptr;
  if (FMoving && CtrlHeld()) return;
  TnbBar* bar = FMovingBarControl->Bar();
  if (FindDockAt(bar, APoint, AStyle, ADockControl)) return;
  if (FMoving)
    FindDockAt(bar, TPoint{APoint.X - FMovingOffset.X, APoint.Y - FMovingOffset.Y}, AStyle, ADockControl);
}

void TnbBars::MoveBarControlTo(const TPoint& APoint) {
  TnbBarControl* control = FMovingBarControl;
  TnbBar* bar = control->Bar();
  TnbBarDockingStyle style;
  TnbDockControl* dock;
  GetDockingTarget(APoint, style, dock);
  // OnDocking may free the window, the bar, a dock, the manager or the
  // form (all held by the loop): nothing more is placed then.
  if (!FBarManager->DoDocking(bar, style, dock) || nbFreedInDispatch(control) || nbFreedInDispatch(bar) ||
      (dock && nbFreedInDispatch(dock)))
    return;
  if (control->DockingStyle() == dsNone && style != dsNone && !FDocking) {
    // A floating window docks only once the mouse rests over the dock.
    win::SetTimer(FCaptureWindow, DockingTimerID, win::UINT(FBarManager->WaitForDockingTime()), nullptr);
    FDockingTimerOn = true;
    style = dsNone;
    dock = nullptr;
  }
  TPoint point = APoint;
  if (style == dsNone) point = TPoint{APoint.X - FMovingOffset.X, APoint.Y - FMovingOffset.Y};
  // A floating window keeps the cursor at the place of the window it was
  // grabbed by (its grab ratios), whatever its floating size: asked once the
  // window floats, since its floating size follows from it.
  const auto windowPoint = [&] {
    const TPoint grab = control->GetDragOffset(dsNone);
    return TPoint{point.X - grab.X, point.Y - grab.Y};
  };
  if (style == control->DockingStyle() && dock == control->DockControl()) {
    if (dock)
      dock->MoveBarControl(control, point);
    else {
      const TPoint at = windowPoint();
      win::SetWindowPos(control->Handle(), nullptr, at.X, at.Y, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    }
    return;
  }
  control->SetVisible(false);
  if (TnbDockControl* old = control->DockControl()) {
    old->RemoveBarControl(control, true);
    if (bar->ItemLinks()) bar->ItemLinks()->SetRecentItemCount(-1);
  }
  if (dock) {
    control->LockInternal();
    {
      Finally unlock([&] { control->UnlockInternal(); });
      control->MoveToDockControl(dock, style);
    }
    dock->AddBarControl(control, point);
  } else {
    control->MoveToDockControl(nullptr, dsNone);
    const TPoint size = control->CalcSize(dsNone);
    const TPoint at = windowPoint();
    control->SetBounds(at.X, at.Y, size.X, size.Y);
  }
  control->ShowWithoutActivation();
}

void TnbBars::MoveBarControl(TnbBarControl* ABarControl) {
  if (!ABarControl || FMoving || !ABarControl->CanMoving()) return;
  TnbBar* bar = ABarControl->Bar();
  if (!bar) return;
  // What the loop dispatches (a handler, a timer, the form closing) may free
  // the window, its bar or dock, the manager or the form: the holds keep
  // them (and this collection) until the loop has ended and cleaned up,
  // and the loop ends as soon as one of them was freed.
  TDispatchHold holdManager(FBarManager);
  TDispatchHold holdBar(bar);
  TDispatchHold holdControl(ABarControl);
  const auto freed = [&] {
    return nbFreedInDispatch(ABarControl) || nbFreedInDispatch(bar) || nbFreedInDispatch(FBarManager);
  };
  if (bar->DockingStyle() != dsNone) ABarControl->SetDockedPosition(TPoint{bar->DockedLeft(), bar->DockedTop()});
  FMoving = true;
  FMovingBarControl = ABarControl;
  const TPoint cursor = CursorPos();
  ABarControl->SetGrabPoint(cursor);
  FMovingBarOriginalDockingStyle = bar->DockingStyle();
  FMovingOffset = TPoint{};
  FMovingStaticOffset = TPoint{};
  // The capture and the docking timer are on a window of their own: the bar
  // window's handle is made again when it docks or floats.
  const win::HWND wnd =
      win::CreateWindowExW(0, u"STATIC", u"", win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  FCaptureWindow = wnd;

  // The moving ends in any case: the timer, the capture, the window's and
  // the dock's state.
  Finally finish([&] {
    if (FDockingTimerOn) win::KillTimer(wnd, DockingTimerID);
    FDockingTimerOn = false;
    if (win::GetCapture() == wnd) win::ReleaseCapture();
    win::DestroyWindow(wnd);
    FCaptureWindow = nullptr;
    if (ABarControl->Moving()) ABarControl->MovingChanged(false);
    if (TnbDockControl* dock = ABarControl->DockControl(); dock && !freed()) dock->AssignPositions();
    FMoving = false;
    FMovingBarControl = nullptr;
  });

  if (TnbDockControl* dock = ABarControl->DockControl()) {
    dock->RemoveBarControl(ABarControl, false);
    const Integer wouldSit = dock->GetBarPositionAt(ABarControl, cursor, bar->OneOnRow());
    const TPoint at = dock->ClientToScreen(TPoint{ABarControl->Left(), ABarControl->Top()});
    const TPoint client = dock->ScreenToClient(at);
    if (dock->IsVertical())
      FMovingOffset.Y = client.Y - wouldSit;
    else
      FMovingOffset.X = client.X - wouldSit;
    dock->AddBarControl(ABarControl, at, false);
  }
  const TPoint origin = ABarControl->ClientToScreen(TPoint{0, 0});
  FMovingStaticOffset = TPoint{cursor.X - origin.X, cursor.Y - origin.Y};

  Application->ProcessMessages();
  win::SetCapture(wnd);
  // Told once the messages that were waiting are done: what the window
  // posts from here on reaches the loop.
  ABarControl->MovingChanged(true);
  TPoint last = cursor;
  while (win::GetCapture() == wnd && !freed()) {
    win::MSG msg{};
    if (!win::GetMessageW(&msg, nullptr, 0, 0)) {
      win::PostQuitMessage(int(msg.wParam));
      break;
    }
    switch (msg.message) {
      case win::WM_KEYDOWN:
      case win::WM_KEYUP:
        if (msg.wParam == win::VK_CONTROL) {
          // Ctrl turns into a move at the cursor: the bar floats or docks.
          last = CursorPos();
          MoveBarControlTo(TPoint{last.X + FMovingOffset.X, last.Y + FMovingOffset.Y});
        } else if (msg.wParam == win::VK_ESCAPE && msg.message == win::WM_KEYDOWN)
          return;
        break;
      case win::WM_MOUSEMOVE: {
        const TPoint p = CursorPos();
        if (p.X != last.X || p.Y != last.Y) {
          last = p;
          MoveBarControlTo(TPoint{p.X + FMovingOffset.X, p.Y + FMovingOffset.Y});
        }
        break;
      }
      case win::WM_TIMER:
        if (msg.hwnd == wnd && msg.wParam == DockingTimerID) {
          win::KillTimer(wnd, DockingTimerID);
          FDockingTimerOn = false;
          FDocking = true;
          Finally done([&] { FDocking = false; });
          const TPoint p = CursorPos();
          MoveBarControlTo(TPoint{p.X + FMovingOffset.X, p.Y + FMovingOffset.Y});
        } else
          win::DispatchMessageW(&msg);
        break;
      case win::WM_LBUTTONUP: return;
      default:
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
  }
}
