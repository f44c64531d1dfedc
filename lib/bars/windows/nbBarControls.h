// The bar windows (toolbars, the menu bar, drop-down menus): the window
// base shared by all of them (life cycle and the list of live windows, the
// parent and child chain, the active chain, the painter lookup, the drawing
// constants, the window procedure that never takes the focus) and the two
// kinds as far as the base and the painter need them.
#pragma once

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/painters/nbBarPainterTypes.h"

CL_ENUM(TnbBarState, Byte, bsCreatingControls, bsDestroyingControls, bsDestroyingWindow, bsDestroying, bsDestroyed,
        bsHideAll, bsPaintItem, bsRepaintBar, bsUpdatingCanvasFont)
using TnbBarStates = TSet<TnbBarState, 2>;
CL_ENUM(TnbBarViewState, Byte, bvsNormal, bvsHot)
CL_ENUM(TnbBarBehaviorOption, Byte, bboAllowDetach, bboAllowSelectWindowItemsWithoutFocusing, bboAllowShowHints,
        bboClickItemsBySpaceKey, bboExtendItemWhenAlignedToClient, bboNeedsFocusWhenActive,
        bboMouseCantUnselectNavigationItem, bboUnmoved, bboItemCustomizePopup, bboSubMenuCaptureMouse)
using TnbBarBehaviorOptions = TSet<TnbBarBehaviorOption, 2>;

class TBitmap;
class TnbBarManager;
class TnbBarPainter;

class TCustomnbBarControl : public TCustomControl {
  CL_CLASS(TCustomnbBarControl, TCustomControl)
 public:
  // AOwner is the manager. The window joins the list of live bar windows
  // and stays hidden until a descendant places and shows it.
  void Create(TComponent* AOwner) override;
  // Frees an open drop-down first and unhooks the parent from this window.
  void BeforeDestruction() override;
  void Destroy() override;

  TnbBarStates State() const { return FState; }
  TNotifyEvent OnDestroy;

  // The chain of open windows: a window and the drop-down it opened point
  // to each other; setting one side sets the other.
  TCustomnbBarControl* ChildBar() const { return FChildBar; }
  void SetChildBar(TCustomnbBarControl* Value);
  // The parent bar, except nil when this window belongs to a popup bar and
  // the parent does not.
  TCustomnbBarControl* GetParentBarInChain();
  // True when this window is found among AControl's parent bars.
  Boolean IsChildBar(TCustomnbBarControl* AControl);
  // True when no bar window is active, or this window is the active one or
  // one of its parents up the chain.
  virtual Boolean IsInActiveChain();
  virtual Boolean BelongsToPopupBar() { return false; }
  virtual TnbBarBehaviorOptions GetBehaviorOptions();
  virtual TnbBarKind Kind() { return bkBarControl; }

  // Activation: the active window heads the process-wide active chain and
  // keeps the previous head to give it back.
  Boolean IsActive() const { return FIsActive; }
  void SetIsActive(Boolean Value);
  virtual Boolean CanActivate();
  Boolean IsCustomizing();
  Boolean IsWindowEnabled();
  // Closes the chain from this window up to its root; re-entry is refused.
  void HideAll();
  // Toolbars hide, drop-downs free themselves.
  virtual void Hide();
  void CloseByEscape();
  Boolean ClosedByEscape() const { return FClosedByEscape; }

  // Rebuilds (AFull) or repaints the window; refused while the window is
  // destroyed, has no handle, rebuilds its controls or the manager's
  // updates are locked.
  void RefreshBar(Boolean AFull);
  void RepaintBar() { RefreshBar(true); }
  virtual Boolean IsUpdateLocked();
  virtual Boolean IsVertical() { return false; }
  virtual Boolean HasNonClientArea() { return true; }
  // Paints the frame (nothing in the base).
  virtual void DrawNonClient(win::HDC DC);
  void RepaintNonClient();

  TnbBarManager* BarManager() const;
  // The painter set on the window, else the parent window's, else the
  // dock's, else the manager's.
  virtual TnbBarPainter* GetPainter();
  TnbBarPainter* Painter() { return GetPainter(); }
  void SetPainter(TnbBarPainter* Value) { FPainter = Value; }

  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  virtual void SetDockingStyle(TnbBarDockingStyle Value);
  TnbDockControl* DockControl() const { return FDockControl; }
  TCustomnbBarControl* ParentBar() const { return FParentBar; }
  void SetParentBar(TCustomnbBarControl* Value);

  // The brush of the item being painted.
  win::HBRUSH BkBrush() const { return FBkBrush; }
  void SetBkBrush(win::HBRUSH Value) { FBkBrush = Value; }
  Integer TextSize() const { return FTextSize; }
  Double Ratio() const { return FRatio; }
  Integer IconAreaSize() const { return FIconAreaSize; }
  Integer MenuArrowHeight() const { return FMenuArrowHeight; }
  // Text size, scale ratio (at least 1), menu arrow height (at least 4)
  // and icon column from the painter.
  virtual void CalcDrawingConsts();
  // The canvas font: the bar font, turned by 270 degrees for a vertical bar.
  void UpdateCanvasFont();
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
  void WndProc(TMessage& Message) override;
  // Instead of taking the focus: the manager's owner window gets it when it
  // exists and is visible.
  virtual void DoSetFocus();
  virtual void DoSetIsActive(Boolean Value);
  virtual void DoHideAll();
  virtual void DoRefreshBar(Boolean AFull);
  virtual void DoDestroy();

  TnbBarStates FState{};
  TnbBarViewState FViewState{};
  TnbBarMarkState FMarkState{};
  TPoint FLastMousePos{-1, -1};
  TCustomnbBarControl* FChildBar{};
  TCustomnbBarControl* FPrevActiveBarControl{};
  Boolean FIsActive{};
  Boolean FClosedByEscape{};
  Integer FMenuArrowHeight{};
  TnbBarPainter* FPainter{};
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
  TnbBarKind Kind() override { return bkBarControl; }
  // Hides the window without activating another.
  void Hide() override;
  Boolean IsVertical() override { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  void SetDockControl(TnbDockControl* Value) { FDockControl = Value; }
};

// A drop-down menu.
class TnbBarSubMenuControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarSubMenuControl, TCustomnbBarControl)
 public:
  TnbBarPaintType GetPaintType() override { return ptMenu; }
  TnbBarKind Kind() override { return bkSubMenu; }
  Boolean BelongsToPopupBar() override { return FParentBar && FParentBar->BelongsToPopupBar(); }
  // A closed drop-down destroys and frees itself.
  void Hide() override;
  // The rectangle of the menu's items.
  const TRect& ItemsRect() const { return FItemsRect; }
  // The height of the detach caption (0 without one).
  virtual Integer DetachCaptionHeight();
  // The brush of the menu's content area.
  virtual win::HBRUSH ContentBrush();

 protected:
  TRect FItemsRect{};
};
