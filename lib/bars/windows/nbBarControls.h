// The bar windows (toolbars, the menu bar, drop-down menus) as far as the
// bar painter and the bars use them: the painter lookup, the manager, the
// docking style, the parent window, the item brush, the drawing constants
// (text size, scale ratio, icon column), the background fill and the
// rectangles of the owner link and the mark; and for the bars a toolbar
// window's placing (a child of its dock, or a tool window of its own owned
// by the form while floating), its size, its agreement to move and close
// and the notices of its bar, all virtual so that the bar windows' own
// area (and the tests' fake windows) override them. The window's layout,
// messages and chains come with the bar windows' own area.
#pragma once

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/painters/nbBarPainterTypes.h"

class TBitmap;
class TnbBar;
class TnbBarItemLinks;
class TnbBarManager;
class TnbBarPainter;

class TCustomnbBarControl : public TCustomControl {
  CL_CLASS(TCustomnbBarControl, TCustomControl)
 public:
  // AOwner is the manager.
  void Create(TComponent* AOwner) override;

  TnbBarManager* BarManager() const;
  // The painter set on the window, else the parent window's, else the
  // dock's, else the manager's.
  virtual TnbBarPainter* GetPainter();
  TnbBarPainter* Painter() { return GetPainter(); }
  void SetPainter(TnbBarPainter* Value) { FPainter = Value; }

  // The links the window shows.
  TnbBarItemLinks* ItemLinks() const { return FItemLinks; }
  void SetItemLinks(TnbBarItemLinks* Value) { FItemLinks = Value; }

  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  virtual void SetDockingStyle(TnbBarDockingStyle Value) { FDockingStyle = Value; }
  TnbDockControl* DockControl() const { return FDockControl; }
  TCustomnbBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TCustomnbBarControl* Value) { FParentBar = Value; }

  // The brush of the item being painted.
  win::HBRUSH BkBrush() const { return FBkBrush; }
  void SetBkBrush(win::HBRUSH Value) { FBkBrush = Value; }
  Integer TextSize() const { return FTextSize; }
  Double Ratio() const { return FRatio; }
  Integer IconAreaSize() const { return FIconAreaSize; }
  // The links of the window use large menu items (their item size option).
  virtual Boolean UsesLargeMenuItems();
  virtual TnbBarPaintType GetPaintType();

  // Fills ARect with the window's background: its background bitmap, else
  // the brush, else the colour. ARect is in window coordinates, or client
  // coordinates with AToClient.
  virtual void DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor, Boolean AToClient);
  virtual Boolean HasBackground();
  virtual TBitmap* GetBackgroundBitmap();
  virtual TRect GetOwnerLinkRect();
  virtual win::HBRUSH GetOwnerBrush();
  virtual void GetMarkRect(TRect& ARect);

 protected:
  TnbBarPainter* FPainter{};
  TnbBarItemLinks* FItemLinks{};
  TCustomnbBarControl* FParentBar{};
  TnbDockControl* FDockControl{};
  TnbBarDockingStyle FDockingStyle{};
  win::HBRUSH FBkBrush{};
  Integer FTextSize{};
  Integer FIconAreaSize{};
  Double FRatio{};
};

// Docked and floating toolbars and the menu bar.
class TnbBarControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarControl, TCustomnbBarControl)
 public:
  // A window of ABarManager (its owner) for ABar; it stays hidden until the
  // bar places and shows it.
  virtual void CreateEx(TnbBarManager* ABarManager, TnbBar* ABar);
  void Destroy() override;

  TnbBar* Bar() const { return FBar; }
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
  Integer FLockInternal{};
  Boolean FMoving{};
  Boolean FStoringPosition{};
  TPoint FDockedPosition{};
};

using TnbBarControlClass = TClassOf<TnbBarControl>;

// A drop-down menu.
class TnbBarSubMenuControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarSubMenuControl, TCustomnbBarControl)
 public:
  TnbBarPaintType GetPaintType() override { return ptMenu; }
  // The rectangle of the menu's items.
  const TRect& ItemsRect() const { return FItemsRect; }
  // The height of the detach caption (0 without one).
  virtual Integer DetachCaptionHeight();
  // The brush of the menu's content area.
  virtual win::HBRUSH ContentBrush();

 protected:
  TRect FItemsRect{};
};
