// A stand-in for the bar windows in the bar tests: a bar whose window is a
// TFakeBarControl, a window of a fixed size that records what the bar and
// the moving loop tell it, and that runs the steps of a test script when it
// receives ScriptMessage (so a test drives the modal moving loop from
// inside: set the cursor, post a mouse or key message, advance the clock,
// take the capture away).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/win/Windows.h"

namespace barstest {

class TFakeBarControl : public TnbBarControl {
  CL_CLASS(TFakeBarControl, TnbBarControl)
 public:
  static constexpr win::UINT ScriptMessage = win::WM_APP + 17;
  static constexpr Integer Width = 80;
  static constexpr Integer Height = 22;

  TPoint CalcSize(TnbBarDockingStyle ADockingStyle) override;
  // The same fixed size whatever the extent.
  Integer GetMinWidth(TnbBarDockingStyle AStyle) override { return CalcSize(AStyle).X; }
  Integer GetMinHeight(TnbBarDockingStyle AStyle) override { return CalcSize(AStyle).Y; }
  Integer GetMaxWidth(TnbBarDockingStyle AStyle) override { return CalcSize(AStyle).X; }
  Integer GetMaxHeight(TnbBarDockingStyle AStyle) override { return CalcSize(AStyle).Y; }
  TPoint GetSizeForWidth(TnbBarDockingStyle AStyle, Integer) override { return CalcSize(AStyle); }
  TPoint GetSizeForHeight(TnbBarDockingStyle AStyle, Integer) override { return CalcSize(AStyle); }
  Boolean CanMoving() override { return AllowMoving; }
  Boolean CanClose() override { return AllowClosing; }
  void MovingChanged(Boolean AMoving) override;
  void MoveToDockControl(TnbDockControl* ADockControl, TnbBarDockingStyle ADockingStyle) override;

  Boolean AllowMoving = true;
  Boolean AllowClosing = true;

  // What happened to the windows of the fake bars, in order: "moving",
  // "moved", "dock top", "float" ...
  static std::vector<std::string>& Log();
  // The steps a ScriptMessage runs, one each.
  static std::deque<std::function<void()>>& Script();
  // Posts ScriptMessage to the window.
  static void PostStep(TnbBarControl* AControl);
  // Runs the next step from a thread timer of AMilliseconds, so after the
  // timers due before it.
  static void NextStepAfter(win::UINT AMilliseconds);

 protected:
  void WndProc(TMessage& Message) override;
};

// A bar without a border: its window has no frame, so the window's size is
// the fixed size of its content.
class TFakeBar : public TnbBar {
  CL_CLASS(TFakeBar, TnbBar)
 public:
  void Create(TComponent* AOwner) override {
    inherited::Create(AOwner);
    SetBorderStyle(bbsNone);
  }
  TnbBarControlClassRef GetBarControlClass() override;
};

}  // namespace barstest
