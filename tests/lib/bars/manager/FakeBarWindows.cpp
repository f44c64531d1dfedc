/*
 * Implements the fake bar window for the bar tests. Its size turns with the docking side, and it
 * writes moving and docking events to a single static log. It runs queued script steps either when
 * ScriptMessage arrives or when a one-shot thread timer fires. MovingChanged posts the first step
 * as moving starts. After that, each step hands over to the next through PostStep or
 * NextStepAfter.
 */
#include "tests/lib/bars/manager/FakeBarWindows.h"

namespace barstest {

CL_IMPLEMENT_CLASS(TFakeBarControl)
CL_IMPLEMENT_CLASS(TFakeBar)

TPoint TFakeBarControl::CalcSize(TnbBarDockingStyle ADockingStyle) {
  // Docking on the left or right swaps the two sides, so 80 by 22 becomes {22, 80}.
  return ADockingStyle == dsLeft || ADockingStyle == dsRight ? TPoint{Height, Width} : TPoint{Width, Height};
}

void TFakeBarControl::MovingChanged(Boolean AMoving) {
  inherited::MovingChanged(AMoving);
  Log().push_back(AMoving ? "moving" : "moved");
  // The script starts with the moving.
  if (AMoving && !Script().empty()) PostStep(this);
}

void TFakeBarControl::MoveToDockControl(TnbDockControl* ADockControl, TnbBarDockingStyle ADockingStyle) {
  inherited::MoveToDockControl(ADockControl, ADockingStyle);
  static const char* const Sides[] = {"float", "dock left", "dock top", "dock right", "dock bottom"};
  // The docking style's ordinal indexes Sides, so the strings must stay in the enumeration's
  // order.
  Log().push_back(Sides[DockingStyle()]);
}

void TFakeBarControl::WndProc(TMessage& Message) {
  if (Message.Msg == ScriptMessage) {
    // With an empty script the message is still swallowed and never reaches the inherited handler.
    if (!Script().empty()) {
      std::function<void()> step = Script().front();
      // The step is popped before it runs, so a step that posts or schedules the next one finds
      // the queue already advanced.
      Script().pop_front();
      step();
    }
    return;
  }
  inherited::WndProc(Message);
}

std::vector<std::string>& TFakeBarControl::Log() {
  static std::vector<std::string> log;
  return log;
}

std::deque<std::function<void()>>& TFakeBarControl::Script() {
  static std::deque<std::function<void()>> script;
  return script;
}

void TFakeBarControl::PostStep(TnbBarControl* AControl) {
  win::PostMessageW(AControl->Handle(), ScriptMessage, 0, 0);
}

namespace {
win::UINT_PTR gStepTimer = 0;

void RunTimedStep(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  // The timer is killed before the step runs, so it fires once and a step calling NextStepAfter
  // can store a fresh id in gStepTimer.
  win::KillTimer(nullptr, gStepTimer);
  gStepTimer = 0;
  auto& script = TFakeBarControl::Script();
  if (script.empty()) return;
  std::function<void()> step = script.front();
  script.pop_front();
  step();
}
}  // namespace

void TFakeBarControl::NextStepAfter(win::UINT AMilliseconds) {
  gStepTimer = win::SetTimer(nullptr, 0, AMilliseconds, &RunTimedStep);
}

TnbBarControlClassRef TFakeBar::GetBarControlClass() { return ClassOf<TFakeBarControl>(); }

}  // namespace barstest
