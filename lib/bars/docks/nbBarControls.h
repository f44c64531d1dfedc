// The bar window as far as the bars need it: the window that shows a bar's
// item links, docked in a dock control (a child of the dock) or floating
// (a tool window owned by the form). The bar creates it when it is shown
// and frees it when it is hidden; the window places itself where the bar
// or the dock says. Painting, the item controls, the caption, the mark and
// the mouse handling come with the bar windows' own area; a subclass
// overrides the virtual answers below (size, agreement to move and close).
#pragma once

#include "lib/bars/docks/nbDockControls.h"
#include "platform/vcl/Controls.h"

class TnbBar;
class TnbBarItemLinks;
class TnbBarManager;

class TCustomnbBarControl : public TCustomControl {
  CL_CLASS(TCustomnbBarControl, TCustomControl)
 public:
  TnbBarManager* BarManager() const { return FBarManager; }
  TnbBarItemLinks* ItemLinks() const { return FItemLinks; }
  void SetItemLinks(TnbBarItemLinks* Value) { FItemLinks = Value; }

 protected:
  TnbBarManager* FBarManager{};
  TnbBarItemLinks* FItemLinks{};
};

class TnbBarControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarControl, TCustomnbBarControl)
 public:
  // A window for ABar of ABarManager; it stays hidden until the bar places
  // and shows it.
  virtual void CreateEx(TnbBarManager* ABarManager, TnbBar* ABar);
  void Destroy() override;

  TnbBar* Bar() const { return FBar; }
  TnbDockControl* DockControl() const { return FDockControl; }
  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  Boolean IsVertical() const { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }

  // Gives the window a dock control and a side (nil and dsNone: floating):
  // a docked window becomes a child of its dock, a floating one a window of
  // its own; the bar's side and dock follow.
  virtual void MoveToDockControl(TnbDockControl* ADockControl, TnbBarDockingStyle ADockingStyle);
  void LockInternal() { ++FLockInternal; }
  void UnlockInternal() {
    if (FLockInternal > 0) --FLockInternal;
  }
  Integer InternalLockCount() const { return FLockInternal; }
  // The size the window takes for a side: floating from the bar's float
  // client width (at least DefaultBarWidth), whole-row bars the dock's
  // client width or height.
  virtual TPoint CalcSize(TnbBarDockingStyle ADockingStyle);
  // Takes the font the manager (or the bar, with its own font) gives.
  virtual void UpdateFont();
  // Whether the window agrees to be moved with the mouse, or to close.
  virtual Boolean CanMoving() { return true; }
  virtual Boolean CanClose() { return true; }
  // Told when a moving starts and ends.
  virtual void MovingChanged(Boolean AMoving) { FMoving = AMoving; }
  Boolean Moving() const { return FMoving; }
  // Stores the window's place in its bar: a docked window's dock stores
  // the positions of its bars, a floating one its float position.
  virtual void StorePosition();
  Boolean IsStoringPosition() const { return FStoringPosition; }
  // The docked place recorded when a moving starts.
  TPoint DockedPosition() const { return FDockedPosition; }
  void SetDockedPosition(const TPoint& Value) { FDockedPosition = Value; }
  // Shows the window without activating it.
  void ShowWithoutActivation();
  // Notices from the bar: repaint, caption and frame, caption buttons.
  virtual void RepaintBar() { Invalidate(); }
  virtual void CaptionChanged() {}
  virtual void FrameChanged() {}
  virtual void CaptionButtonsChanged() {}

  // Default floating width and the height of a row.
  static constexpr Integer DefaultBarWidth = 100;
  static constexpr Integer DefaultBarHeight = 23;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  TnbBar* FBar{};
  TnbDockControl* FDockControl{};
  TnbBarDockingStyle FDockingStyle{};
  Integer FLockInternal{};
  Boolean FMoving{};
  Boolean FStoringPosition{};
  TPoint FDockedPosition{};
};

using TnbBarControlClass = TClassOf<TnbBarControl>;
