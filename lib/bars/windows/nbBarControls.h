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
CL_ENUM(TnbBarBehaviorOption, Byte, bboAllowDetach, bboAllowSelectWindowItemsWithoutFocusing, bboAllowShowHints,
        bboClickItemsBySpaceKey, bboExtendItemWhenAlignedToClient, bboNeedsFocusWhenActive,
        bboMouseCantUnselectNavigationItem, bboUnmoved, bboItemCustomizePopup, bboSubMenuCaptureMouse)
using TnbBarBehaviorOptions = TSet<TnbBarBehaviorOption, 2>;
// The side a popup toolbar opens to.
CL_ENUM(TXDirection, Byte, xdLeft, xdRight)
// The side a drop-down menu prefers to open to, across.
CL_ENUM(TYDirection, Byte, ydTop, ydBottom)
enum TnbBarMenuAnimations : Byte;

class TBitmap;
class TCanvas;
class TvlCanvas;
class TvlScreenCanvas;
class TnbBar;
class TnbBarItemControl;
class TnbBarItemLink;
class TnbBarItemLinks;
struct TnbBarToolbarItemSize;
class TnbBarManager;
class TnbBarPainter;
class TvlObjectLink;

class TCustomnbBarControl : public TCustomControl {
  CL_CLASS(TCustomnbBarControl, TCustomControl)
 public:
  // Whether the mouse is over the window. A member of the class: the
  // editors' button view style has a value named bvsNormal too.
  enum TnbBarViewState : Byte { bvsNormal, bvsHot };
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
  // The width of a menu item's sub-menu arrow (drop-down menus set it).
  Integer MenuArrowWidth() const { return FMenuArrowWidth; }
  // The active toolbar was entered by a mouse press (or one of its menus is
  // open): its drop-downs then open on hover.
  Boolean IsDowned() const { return FIsDowned; }
  void SetIsDowned(Boolean Value) { FIsDowned = Value; }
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
  TnbBarMarkState MarkState() const { return FMarkState; }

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

  // --- Input: the selection by keyboard and by hover, and the mouse over the
  // items (nbBarControlsInput.cpp) ---
  // The visible control whose rectangle holds the client point (nil: none).
  virtual TnbBarItemControl* ItemAtPos(const TPoint& AClientPoint);
  // Selects AControl as by the keyboard (or a program): an active previous
  // control is inactivated at once; the new one counts as not selected by
  // the mouse.
  virtual void SetKeySelectedControl(TnbBarItemControl* AControl);
  // Selects AControl under the mouse: an active previous control is
  // inactivated with its delay, the new one is activated with its delay.
  void SetMouseSelectedControl(TnbBarItemControl* AControl);
  // A left press on an enabled control: key-selected, then pressed.
  virtual void ItemMouseDown(TnbBarItemControl* AControl);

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
  // The mouse over the client area (client coordinates); each stops when
  // what it ran freed the window.
  virtual void MouseDownHandler(TMouseButton AButton, const TPoint& APoint);
  virtual void MouseUpHandler(TMouseButton AButton, const TPoint& APoint);
  virtual void MouseMoveHandler(const TPoint& APoint);
  virtual void MouseLeaveHandler();
  // Answers whether the message was a mouse message it handled.
  Boolean HandleMouseMessage(TMessage& Message);

  Boolean FIgnoreMouseClick{};

  TnbBarStates FState{};
  TnbBarViewState FViewState{};
  TvlCanvas* FCanvas{};
  TvlScreenCanvas* FActiveCanvas{};
  TnbBarMarkState FMarkState{};
  TPoint FLastMousePos{-1, -1};
  TCustomnbBarControl* FChildBar{};
  TCustomnbBarControl* FPrevActiveBarControl{};
  Boolean FIsActive{};
  Boolean FIsDowned{};
  Boolean FClosedByEscape{};
  Integer FMenuArrowHeight{};
  Integer FMenuArrowWidth{};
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

// Docked and floating toolbars, popup toolbars and the menu bar. The window
// is in nbBarToolbarWindow.cpp, its sizes and rows in nbBarToolbarSizing.cpp.
class TnbBarControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarControl, TCustomnbBarControl)
 public:
  TnbBarKind Kind() override { return bkBarControl; }
  // Hides the window without moving, sizing or activating anything.
  void Hide() override;
  // A window of ABarManager (its owner) for ABar; it stays hidden until the
  // bar places and shows it.
  virtual void CreateEx(TnbBarManager* ABarManager, TnbBar* ABar);
  // A popup toolbar under AParentBarControl for ABar (the bar whose mark
  // opened it): the window shows a hidden bar of its own, which it frees.
  virtual void CreateForPopup(TCustomnbBarControl* AParentBarControl, TnbBar* ABar);
  void BeforeDestruction() override;
  void Detach() override;
  void Destroy() override;

  TnbBar* Bar() const { return FBar; }
  // The bar lets go of the window before freeing it (a hold may defer the
  // freeing past the bar's and its links' own).
  void DetachBar() {
    FBar = nullptr;
    FItemLinks = nullptr;
  }
  TnbBar* PopupBar() const { return FPopupBar; }
  Boolean IsPopup() const { return FPopupBar != nullptr; }
  Boolean BelongsToPopupBar() override { return IsPopup(); }
  Boolean ShowsAsPopup() override { return IsPopup(); }
  // Docked left or right; IsVertical besides turns the items (the bar's
  // RotateWhenVertical).
  Boolean IsRealVertical() override { return FDockingStyle == dsLeft || FDockingStyle == dsRight; }
  Boolean IsVertical() override;
  Boolean IsDockedHorizontally() const { return FDockingStyle == dsTop || FDockingStyle == dsBottom; }
  Boolean IsFloating() const { return FDockingStyle == dsNone; }
  void SetDockControl(TnbDockControl* Value) { FDockControl = Value; }
  void SetDockingStyle(TnbBarDockingStyle Value) override;

  // Gives the window a dock control and a side (nil and dsNone: floating):
  // a docked window becomes a child of its dock, a floating one a window of
  // its own owned by the form.
  virtual void MoveToDockControl(TnbDockControl* ADockControl, TnbBarDockingStyle ADockingStyle);
  void LockInternal() { ++FLockInternal; }
  void UnlockInternal() {
    if (FLockInternal > 0) --FLockInternal;
  }
  Integer InternalLockCount() const { return FLockInternal; }
  Boolean IsInternalLocked() const { return FLockInternal > 0; }
  // Takes the font the manager (or the bar, with its own font) gives.
  virtual void UpdateFont();
  virtual TFont* GetBarFont();
  virtual String GetCaption();
  // Text := the caption, and the frame repaints.
  void UpdateCaption();
  // Whether the window may be dragged (not every side refused) and agrees
  // to be moved with the mouse, or to close.
  virtual Boolean CanMove();
  virtual Boolean CanMoving() { return CanMove(); }
  virtual Boolean CanClose() { return true; }
  Boolean IsShowing();
  virtual Boolean HasCaption() { return true; }
  Boolean HasCloseButton();
  // Told when a moving starts and ends.
  virtual void MovingChanged(Boolean AMoving);
  // The grab ratios of a drag, from the cursor's screen place in the window.
  void SetGrabPoint(const TPoint& AScreenPoint);
  // Where the cursor lies in the window while it moves: for the side the
  // moving began on, the moving's own offsets; else the window's size on
  // AStyle scaled by the grab ratios.
  TPoint GetDragOffset(TnbBarDockingStyle AStyle);
  Boolean Moving() const { return FMoving; }
  // Writes the window's place back into its bar: side, dock, row and
  // position when docked, float position and client size when floating.
  virtual void StoreBarPosition();
  Boolean IsStoringPosition() const { return FPosSaving; }
  // The docked place recorded when a moving starts.
  TPoint DockedPosition() const { return FDockedPosition; }
  void SetDockedPosition(const TPoint& Value) { FDockedPosition = Value; }
  // Shows the window without activating it.
  void ShowWithoutActivation();
  // The double click on the drag area: a docked bar floats, a floating one
  // docks on its last side (the top when it never was docked), when the
  // manager's docking check agrees. Answers whether the bar moved.
  Boolean ToggleDocking();
  // The floating window's alpha (the bar's AlphaBlendValue while floating
  // or moving, else opaque) through the layered attributes.
  void UpdateLayeredAttributes();
  // Whether the window shows the grip fingers a docked bar is dragged by
  // (docked windows; a floating one has its caption instead).
  virtual Boolean ShowsFingers() { return FDockingStyle != dsNone; }
  // Notices from the bar: repaint, caption and frame, caption buttons.
  virtual void CaptionChanged() { UpdateCaption(); }
  virtual void FrameChanged();
  // The frame recalculated and the bar laid out and repainted.
  void RefreshFrame();
  // The manager's style (its painter) changed: the drawing constants are
  // taken again; a docked window refreshes its frame, a floating bar is
  // hidden and shown again (a new window).
  virtual void ManagerStyleChanged();
  // The cursor while the window is dragged: crSizeAll, else crDefault.
  void SetMovingCursor(Boolean AMoving);
  virtual void CaptionButtonsChanged() {}

  // --- The bar focus: the window takes the keyboard for its items without
  // the Windows focus, and gives the focused window back afterwards ---
  // AControl (nil: the first selectable link's) becomes the key selection.
  void BarGetFocus(TnbBarItemControl* AControl = nullptr);
  void BarLostFocus();
  // A press on an item control: the bar takes the focus (or the control is
  // pressed again), the toolbar is downed, then the control is pressed.
  void ItemMouseDown(TnbBarItemControl* AControl) override;
  void SetKeySelectedControl(TnbBarItemControl* AControl) override;
  Boolean HasBarFocus();
  // The toolbar window that has AManager's bar focus (nil when none).
  static TnbBarControl* GetFocusedBarControl(TnbBarManager* AManager);

  // --- Popup toolbars ---
  void Popup(const TRect& AOwnerRect) { PopupEx(AOwnerRect, xdRight); }
  // Shows the window next to AOwnerRect (screen) inside the work area: under
  // a vertical parent to its right (left when that crosses the work area),
  // under a horizontal parent below it (above when that crosses it).
  void PopupEx(const TRect& AOwnerRect, TXDirection ADirection);
  // The parent's mark is no longer pressed.
  void CloseUp();
  virtual TPoint GetPopupSize() { return TPoint{}; }
  // The parent bar window's mark in screen coordinates.
  TRect GetOwnerMarkRect();

  // --- Sizes and rows ---
  // The window size for a side.
  virtual TPoint CalcSize(TnbBarDockingStyle ADockingStyle);
  virtual Integer GetMinWidth(TnbBarDockingStyle AStyle);
  virtual Integer GetMinHeight(TnbBarDockingStyle AStyle);
  virtual Integer GetMaxWidth(TnbBarDockingStyle AStyle);
  virtual Integer GetMaxHeight(TnbBarDockingStyle AStyle);
  // The client size for a given extent; they set the recent item count, the
  // row breaks and the layout.
  virtual TPoint GetSizeForWidth(TnbBarDockingStyle AStyle, Integer AWidth);
  virtual TPoint GetSizeForHeight(TnbBarDockingStyle AStyle, Integer AHeight);
  // Marks the items that begin a row of a multi-line layout for AExtent and
  // grows ASize to the rows' size.
  void CalcRowBreaks(TnbBarDockingStyle AStyle, Integer AExtent, TPoint& ASize);
  // Places the visible items in their rows (columns when vertical) and the
  // separators of the groups.
  void CalcViewInfo();
  virtual void CalcItemRects();
  // Floating or MultiLine.
  virtual Boolean CanWrap();
  virtual Boolean CanTruncateFirstItem() { return false; }
  // Only the last item of a bar with UseRestSpace may align otherwise than
  // left.
  Boolean CanAlignItem(TnbBarItemControl* AItemControl) override;
  Boolean CanAlignLink(TnbBarItemLink* ALink);
  // The grip before the client area of a docked bar (client coordinates;
  // empty floating or without a border): where the moving cursor shows.
  virtual TRect GetGripRect();
  // The item's rectangle widened across its row to the row's thickness.
  TRect GetItemRectEx(TnbBarItemLink* ALink);
  Boolean Truncated() const { return FTruncated; }
  // Counts the calculations of the view info (the items' places).
  uint64_t ViewInfoStamp() const { return FViewInfoStamp; }
  void SetTruncated(Boolean Value) { FTruncated = Value; }
  // The row data of the visible item of link ALink.
  Boolean IsBreakingRow(TnbBarItemLink* ALink) const;
  Boolean IsLastInRow(TnbBarItemLink* ALink) const;
  Integer RowHeight(TnbBarItemLink* ALink) const;
  // The item's size (see nbBarToolbarItemSizes.h), measured once while one
  // sizing or layout call runs.
  TnbBarToolbarItemSize MeasureItem(TnbBarItemLink* ALink);
  Integer GetMarkSize();
  virtual Boolean IsMarkVisible();
  Integer GetBeginGroupSize();
  // The menu bar's system buttons of a maximized child form (none here).
  virtual Boolean HasSystemButtons() { return false; }
  virtual Integer GetMDIButtonsWidth() { return 0; }
  virtual Integer GetMDIButtonsHeight() { return 0; }
  // The separators of the groups, as laid out.
  struct TSeparator {
    TRect Bounds;
    Boolean Horizontal;  // a horizontal line (else a vertical one)
    TnbBarItemLink* Link;
  };
  const std::vector<TSeparator>& Separators() const { return FSeparators; }

  // --- The frame, hit testing and painting (nbBarToolbarFrame.cpp) ---
  // The hit-test code as the window understands it: HTCAPTION on every empty
  // place (a press there starts the bars' own drag), HTCLOSE on a close
  // button the window draws itself, HTBOTTOMRIGHT on a size grip.
  Integer HitTestCode() const { return FHitTest; }
  // The status-bar grip shown (set with the non-client size).
  Boolean HasSizeGrip() const { return FHasSizeGrip; }
  // The state of the floating caption's close button.
  TnbBarMarkState CloseButtonState() const { return FCloseButtonState; }
  // The caption of a floating window in window coordinates, and moved into
  // client coordinates.
  virtual void GetCaptionRect(TRect& ARect);
  TRect GetCaptionRectInClient();
  // Where the client area lies in the window (the left and top margins).
  TPoint ClientOriginInWindow();
  // The mark in client coordinates (empty while it is not visible).
  void GetMarkRect(TRect& ARect) override;
  // The floating caption's close button in client coordinates (empty
  // without one).
  virtual TRect GetCloseButtonRect();
  // The size grip of a status-bar-like bar in client coordinates.
  virtual TRect GetSizeGripRect();
  // Whether a client point lies on an MDI or close button.
  virtual Boolean IsOnCaptionButton(const TPoint& P);
  // Whether the caption is drawn as active (the form or the window active).
  Boolean IsCaptionActive();
  // The brush the painter draws the bar's background with.
  win::HBRUSH GetToolbarBrush();
  void DrawNonClient(win::HDC DC) override;
  virtual void DrawNonClientArea(win::HDC DC);
  // Paints the client area: items, separators, the mark, the background.
  virtual void DrawBar();
  virtual void DrawBarBackground();
  virtual void DrawItems();
  virtual void DrawMarks();
  virtual void DrawSeparator(const TRect& ARect, Boolean AHorizontal);
  void DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor, Boolean AToClient) override;
  // Another bar manager of the process customizes: this bar looks disabled.
  virtual Boolean IsOtherManagerCustomizing();

  // A floating window's border dragged (WM_SIZING): ARect snaps to the
  // layout's steps; corners do not size, the top stays at -15 or below.
  void SizeFloating(Integer AEdge, TRect& ARect);
  // A floating window placed outside every monitor comes back to the edge of
  // the monitor under the cursor; answers whether X or Y changed.
  static Boolean KeepOnMonitors(Integer& X, Integer& Y, Integer W, Integer H);

  // Set and read by the dock's row layout.
  Integer MinSize{}, MaxSize{};
  Integer NewLeft{}, NewTop{}, NewWidth{}, NewHeight{};
  void ApplyNewBounds();

  // The bitmap a painter renders the window's whole background into before
  // copying it (made on first use, freed with the window).
  TBitmap* BackgroundTempBitmap();

  // Default floating width and the height of a row.
  static constexpr Integer DefaultBarWidth = 100;
  static constexpr Integer DefaultBarHeight = 23;
  static constexpr Integer MinFloatingWidth = 51;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void DoHideAll() override;
  // Presses and releases reach the items only in the client area (the grip
  // and caption report their own hit test: the window is dragged there).
  void MouseDownHandler(TMouseButton AButton, const TPoint& APoint) override;
  void MouseUpHandler(TMouseButton AButton, const TPoint& APoint) override;
  void Paint() override;
  // WM_NCCALCSIZE: the painter's content offsets shrink the proposed client
  // rectangle (window coordinates).
  void CalcNonClientSize(TRect& AClientRect);
  // WM_NCHITTEST after the default processing gave ADefault: sets FHitTest
  // and answers what the window system gets.
  Integer NonClientHitTest(Integer ADefault, const TPoint& AScreenPoint);

  void DoRefreshBar(Boolean AFull) override;
  void DoSetIsActive(Boolean Value) override;
  // Escape closes the chain; answers whether the key was taken.
  virtual Boolean KeyDownHandler(Word& AKey);
  Boolean ReleaseWaits();
  Integer FHitTest{};

 private:
  struct TMeasureScope;
  struct TMeasureCache;
  static void FreeMeasureCache(TMeasureCache*& ACache);
  TMeasureCache* FMeasureCache{};
  Integer FMeasureDepth{};
  uint64_t FViewInfoStamp{};
  struct TRowData {
    Boolean BreakingRow;
    Boolean LastInRow;
    Integer RowHeight;
  };
  TRowData* RowDataOf(TnbBarItemLink* ALink) const;
  void EnsureRowData();
  Integer SumOfItems(Boolean AHorizontal);
  Integer LargestItem(Boolean AHorizontal, Boolean AAcross);
  Integer FirstRecentItemExtent(Boolean AHorizontal);
  Boolean FitsInRow(Integer AAvailable, TPoint& ASize);
  Boolean FitsInColumn(Integer AAvailable, TPoint& ASize);
  void AlignRow(Integer AFirst, Integer ALast, Integer ARowSize, Boolean AVertical);
  void SetLastInRow(Integer AVisibleIndex);
  void CalcSeparators();
  void DoubleClickOnDragArea();

  Boolean FHasSizeGrip{};
  TBitmap* FBackgroundTempBitmap{};
  TnbBarMarkState FCloseButtonState{};
  TPoint FClientOrigin{};
  TnbBar* FBar{};
  TnbBar* FPopupBar{};
  TnbBar* FOwnBar{};
  Integer FLockInternal{};
  Boolean FMoving{};
  Boolean FPosSaving{};
  Boolean FTruncated{};
  TPoint FDockedPosition{};
  // Grab ratios (cursor offset, window extent) of the drag.
  TPoint RX{0, 1}, RY{0, 1};
  win::HWND FBeforeBarGetFocusFocusedWnd{};
  TvlObjectLink* FPrevFocusedBarControlLink{};
  std::vector<TRowData> FRowData;
  std::vector<TSeparator> FSeparators;
};

using TnbBarControlClass = TClassOf<TnbBarControl>;

// A drop-down menu: a top-level popup owned by the form, never activated,
// listing the links of its owner (a sub-item, a split button's drop-down, a
// popup menu) one below the other. The opener sets Left, Top, OwnerWidth and
// OwnerHeight and calls Show; the menu places itself inside the work area
// when its window is made, and frees itself when hidden. The window, its
// placing, keys and mouse are in nbBarSubMenuControl.cpp, its layout and
// painting in nbBarSubMenuControlPaint.cpp.
class TnbBarSubMenuControl : public TCustomnbBarControl {
  CL_CLASS(TnbBarSubMenuControl, TCustomnbBarControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  TnbBarPaintType GetPaintType() override { return ptMenu; }
  TnbBarKind Kind() override { return bkSubMenu; }
  Boolean ShowsAsPopup() override { return true; }
  Boolean ChildrenHaveShadows() override { return false; }
  Boolean BelongsToPopupBar() override { return FParentBar && FParentBar->BelongsToPopupBar(); }
  Boolean CanActivate() override { return true; }
  Boolean CanShowHints() override;
  TnbBarBehaviorOptions GetBehaviorOptions() override;
  Boolean HasBackground() override;
  TBitmap* GetBackgroundBitmap() override;
  void CalcDrawingConsts() override;
  void DrawNonClient(win::HDC DC) override;
  void RepaintItem(TnbBarItemControl* AItemControl) override;
  // A closed drop-down destroys its window and frees itself (unless it is
  // being destroyed already).
  void Hide() override;
  // While the manager's updates are locked, the end of the update rebuilds
  // the menu.
  Boolean IsUpdateLocked() override;

  // Opens the menu: OnPopup, the animation chosen, the window made, placed
  // and shown without activation.
  void Show();
  // Places the menu inside the work area of the monitor at (Left, Top) for
  // ASize (the null size: the menu's own size) and gives the window those
  // bounds; AFlippedX (AFlippedY) tells that it opened to the left of (above)
  // its point or item.
  void CalcPosition(const TSize& ASize, Boolean& AFlippedX, Boolean& AFlippedY);

  // The opener's item: OwnerWidth is its extent when the menu opens beside
  // it, OwnerHeight when below or above it; 0 otherwise.
  Integer OwnerWidth() const { return FOwnerWidth; }
  void SetOwnerWidth(Integer Value) { FOwnerWidth = Value; }
  Integer OwnerHeight() const { return FOwnerHeight; }
  void SetOwnerHeight(Integer Value) { FOwnerHeight = Value; }
  // The split button (else the sub-item) control that opened it.
  TnbBarItemControl* ParentItemControl() const { return FDropDownButton ? FDropDownButton : FSubItem; }
  void SetSubItem(TnbBarItemControl* Value) { FSubItem = Value; }
  // The split button whose drop-down the menu is: told when the menu closes.
  TnbBarItemControl* DropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(TnbBarItemControl* Value) { FDropDownButton = Value; }
  // The owner window (0: the manager's owner form).
  win::HWND ParentWnd() const { return FParentWnd; }
  void SetParentWnd(win::HWND Value) { FParentWnd = Value; }
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnPopup;

  // The animation of this showing (the manager's choice, maRandom resolved).
  TnbBarMenuAnimations MenuAnimations() const { return FMenuAnimations; }
  Boolean ShowAnimation() const { return FShowAnimation; }
  void SetShowAnimation(Boolean Value) { FShowAnimation = Value; }
  TXDirection XDirection() const { return FXDirection; }
  TYDirection YDirection() const { return FYDirection; }

  // --- Layout and what the painters read ---
  // The rectangle of the menu's items.
  const TRect& ItemsRect() const { return FItemsRect; }
  const TRect& VisibleItemsRect() const { return FVisibleItemsRect; }
  // The height of the detach caption (0 without one).
  virtual Integer DetachCaptionHeight();
  // The brush of the menu's content area.
  virtual win::HBRUSH ContentBrush();
  virtual void DrawBorder(win::HDC ADC, const TRect& ARect);
  // False and the null size: descendants may report a size their child
  // item controls changed.
  virtual Boolean GetChangedSize(TSize& ASize);
  // A right click acts as a left one, unless the menu opens from an item and
  // its parent is not a menu that accepts right clicks.
  virtual Boolean AcceptsRightClick();
  // The items' extent from the first shown: the widest, and the heights with
  // their group bands.
  virtual void GetContentSize(TSize& ASize);
  virtual Boolean CanClipWidth() { return false; }
  // An opener that opens by the keyboard selects the first selectable item.
  virtual Boolean SelectsFirstItemOnOpen() { return true; }
  virtual void GetClientSizeForContent(TSize& ASize) { GetContentSize(ASize); }
  // The window size for the content: content, content offsets and borders.
  TSize CalcSubMenuSize();
  virtual void ShowMenuWindow();
  virtual void DrawContent();
  virtual void DrawMenuBackground(TvlCanvas* ACanvas, const TRect& ARect);
  // The frame outside the client area (all sides the painter's non-client
  // border; with AWithCaption, a detachable menu's caption above).
  virtual void GetBorderOffsets(Boolean AWithCaption, TRect& ARect);
  // The client border, the left side grown by the side bar.
  virtual void GetContentOffsets(TRect& ARect);
  virtual Boolean IsDetachable();
  Integer GetDetachCaptionAreaSize();
  TRect GetDetachCaptionRect();
  Boolean DetachCaptionSelected() const { return FDetachCaptionSelected; }
  TRect GetSideBarRect();
  Integer GetSideBarSize();
  TRect GetContentRect();
  Integer GetBandSize();
  Integer GetMarkArrowSize();
  Integer MarkSize() const { return FMarkSize; }
  Integer GetBeginGroupSize();
  // The band before a link: the recent-group offset and the begin-group band
  // (not before the first shown link).
  Integer GetSeparatorSize(TnbBarItemLink* ALink);
  // The control's rectangle grown by its band above (with AWithSeparator).
  void GetItemRegionRect(TnbBarItemControl* AControl, Boolean AWithSeparator, TRect& ARect);
  // The begin-group band above the control (empty: none).
  TRect SeparatorRect(TnbBarItemControl* AControl) const;
  win::HBRUSH GetToolbarItemsBrush();
  win::HBRUSH LightBrush() const { return FLightBrush; }
  win::HPALETTE LightPalette() const { return FLightPalette; }
  Integer TopIndex() const { return FTopIndex; }
  Integer GetFirstVisibleIndex();
  Integer GetLastVisibleIndex();
  virtual TnbBarItemControl* GetFirstVisibleControl();
  virtual TnbBarItemControl* GetLastVisibleControl();
  Boolean IsScrollUpPossible() { return FTopIndex > 0; }
  Boolean IsScrollDownPossible();
  // Lays the items out from the first shown one.
  void UpdateItemsRect();
  void CalcItemRects();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void Paint() override;
  void DoHideAll() override;
  void DoSetFocus() override;
  void DoSetIsActive(Boolean Value) override;
  // A change of links or sizes: the menu goes back to where it was opened,
  // is placed again for its new size and laid out anew.
  void DoRefreshBar(Boolean AFull) override;
  void MouseMoveHandler(const TPoint& APoint) override;
  void MouseLeaveHandler() override;
  // Escape, Left and Right; answers whether the key was taken.
  virtual Boolean KeyDownHandler(Word& AKey);
  virtual void DoCloseUp();
  virtual void DoPopup();
  // The split button that opened the menu is told that it closed (and is
  // forgotten).
  void ReleaseDropDownButton();
  void DrawItems(TvlCanvas* ACanvas);
  void DrawItem(TnbBarItemControl* AControl, TvlCanvas* ACanvas, const TRect& ARect);
  void DrawScrollButtonsAndMark(TvlCanvas* ACanvas);

  TRect FItemsRect{};
  TRect FVisibleItemsRect{};
  Integer FOwnerWidth{};
  Integer FOwnerHeight{};
  Integer FOnShowLeft{};
  Integer FOnShowTop{};
  Integer FTopIndex{};
  Integer FMarkSize{};
  TnbBarMenuAnimations FMenuAnimations{};
  Boolean FShowAnimation{};
  Boolean FDetachCaptionSelected{};
  Boolean FExpandingMenu{};
  Boolean FLockChangeSizeByChildItemControl{};
  TXDirection FXDirection{};
  TYDirection FYDirection{};
  TnbBarItemControl* FSubItem{};
  TnbBarItemControl* FDropDownButton{};
  win::HWND FParentWnd{};
  win::HBRUSH FLightBrush{};
  win::HPALETTE FLightPalette{};

 private:
  struct TSeparatorBand {
    TnbBarItemControl* Control;
    TRect Bounds;
  };
  std::vector<TSeparatorBand> FSeparatorBands;
};

// The animation maRandom stands for, by a number 0..99: below 33 unfold,
// below 66 slide, else fade; any other choice is itself.
TnbBarMenuAnimations nbResolveMenuAnimation(TnbBarMenuAnimations AAnimation, Integer ARandom100);
