// The dock control as far as the manager needs it: a control aligned to one
// side of its parent, the manager's built-in dock of that side (or a
// stand-alone one, side dsNone). Rows, bar windows, painting and the
// docking zone come with the bar windows; here a dock registers with its
// manager, answers its side and whether it allows docking, and re-aligns.
#pragma once

#include "platform/vcl/Controls.h"

class TnbBarManager;

// dsNone is floating.
CL_ENUM(TnbBarDockingStyle, Byte, dsNone, dsLeft, dsTop, dsRight, dsBottom)
using TnbBarDockingStyles = TSet<TnbBarDockingStyle, 1>;
CL_SET_TYPEINFO(TnbBarDockingStyles)

class TnbDockControl : public TCustomControl {
  CL_CLASS(TnbDockControl, TCustomControl)
 public:
  // A built-in dock of ADockingStyle for ABarManager (dsNone: stand-alone).
  virtual void CreateEx(TComponent* AOwner, TnbBarDockingStyle ADockingStyle, TnbBarManager* ABarManager);
  void Destroy() override;

  TnbBarManager* BarManager() const { return FBarManager; }
  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  Boolean AllowDocking() const { return FAllowDocking; }
  void SetAllowDocking(Boolean Value) { FAllowDocking = Value; }
  // Places the dock again on its side (after a change of its size).
  void UpdateDock();

 private:
  TnbBarManager* FBarManager{};
  TnbBarDockingStyle FDockingStyle{};
  Boolean FAllowDocking{};

  friend class TnbBarManager;
};
