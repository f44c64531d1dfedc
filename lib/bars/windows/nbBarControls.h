// The bar windows (toolbars, the menu bar, drop-down menus): the window
// base shared by all of them (life cycle and the list of live windows, the
// parent and child chain, the active chain, the painter lookup, the drawing
// constants, the window procedure that never takes the focus); a toolbar
// window's placing for the bars (a child of its dock, or a tool window of
// its own owned by the form while floating), its size, its agreement to
// move and close and the notices of its bar, virtual so that the toolbar
// window's own area (and the tests' fake windows) override them.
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
class TCanvas;
class TvlCanvas;
class TvlScreenCanvas;
class TnbBar;
class TnbBarItemControl;
class TnbBarItemLink;
class TnbBarItemLinks;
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
  virtual void RepaintBar() { RefreshBar(true); }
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

  // The links the window shows.
  TnbBarItemLinks* ItemLinks() const { return FItemLinks; }
  void SetItemLinks(TnbBarItemLinks* Value) { FItemLinks = Value; }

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
  // The canvas to measure and draw on: the window's own once it exists;
  // before that a screen canvas in the window's font, so that items are
  // measured without making the window.
  TvlCanvas* GetCanvas();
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

  // --- What the item controls ask of their bar window ---
  // The selected link and its control (nil when none).
  TnbBarItemLink* SelectedLink() const { return FSelectedLink; }
  void SetSelectedLink(TnbBarItemLink* Value) { FSelectedLink = Value; }
  TnbBarItemControl* GetSelectedControl() const;
  // Selects AControl (nil: none): the previous selection, when active, is
  // inactivated; both are repainted.
  virtual void SetSelectedControl(TnbBarItemControl* AControl);
  // The view level a new control of the window starts at.
  virtual TnbBarItemViewLevel GetItemViewLevel(TnbBarItemControl* AItemControl) { return ivlDefault; }
  // The glyph an item without image falls back to.
  virtual TBitmap* GetDefaultItemGlyph() { return nullptr; }
  // Whether the window lets the control keep an alignment other than left.
  virtual Boolean CanAlignItem(TnbBarItemControl* AItemControl) { return false; }
  // Whether the selected control may show its hint now.
  virtual Boolean CanShowHints() { return !FIsActive; }
  // Whether menus opened from the window's controls have shadows.
  virtual Boolean ChildrenHaveShadows();
  // The window vanishes when a command runs (drop-down menus, popup bars).
  virtual Boolean ShowsAsPopup() { return false; }
  virtual Boolean IsRealVertical() { return false; }
  // The control's rectangle in the window (empty for nil).
  void GetItemRect(TnbBarItemControl* AItem, TRect& ARect);
  // Repaints one control.
  virtual void RepaintItem(TnbBarItemControl* AItemControl);
  // Frees the controls of the window's links (the window is going).
  void DestroyControls();

 protected:
  void WndProc(TMessage& Message) override;
  // Instead of taking the focus: the manager's owner window gets it when it
  // exists and is visible.
  virtual void DoSetFocus();
  virtual void DoSetIsActive(Boolean Value);
  virtual void DoHideAll();
  virtual void DoRefreshBar(Boolean AFull);
  virtual void DoDestroy();
  // The canvas the window's font goes to (none is made or freed).
  TCanvas* FontCanvas();

  TnbBarStates FState{};
  TnbBarViewState FViewState{};
  TvlCanvas* FCanvas{};
  TvlScreenCanvas* FActiveCanvas{};
  TnbBarMarkState FMarkState{};
  TPoint FLastMousePos{-1, -1};
  TCustomnbBarControl* FChildBar{};
  TCustomnbBarControl* FPrevActiveBarControl{};
  Boolean FIsActive{};
  Boolean FClosedByEscape{};
  Integer FMenuArrowHeight{};
  TnbBarPainter* FPainter{};
  TnbBarItemLinks* FItemLinks{};
  TCustomnbBarControl* FParentBar{};
  TnbBarItemLink* FSelectedLink{};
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
  // A window of ABarManager (its owner) for ABar; it stays hidden until the
  // bar places and shows it.
  virtual void CreateEx(TnbBarManager* ABarManager, TnbBar* ABar);
  void Destroy() override;

  TnbBar* Bar() const { return FBar; }
  // The bar lets go of the window before freeing it (a hold may defer the
  // freeing past the bar's and its links' own).
  void DetachBar() {
    FBar = nullptr;
    FItemLinks = nullptr;
  }
  Boolean IsVertical() override { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }
  void SetDockControl(TnbDockControl* Value) { FDockControl = Value; }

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
  // Whether the window shows the grip fingers a docked bar is dragged by
  // (docked windows; a floating one has its caption instead).
  virtual Boolean ShowsFingers() { return FDockingStyle != dsNone; }
  // Notices from the bar: repaint, caption and frame, caption buttons.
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
  TnbBarKind Kind() override { return bkSubMenu; }
  Boolean ShowsAsPopup() override { return true; }
  Boolean ChildrenHaveShadows() override { return false; }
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
