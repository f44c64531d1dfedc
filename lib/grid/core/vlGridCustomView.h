// The view framework of the grid: the change objects the grid queues, the
// handler base shared by a view's collaborators, the bases of those
// collaborators (controller, painter, view data, view info, view-info cache,
// site window), the option and style bases, the listener link and the view
// base itself with its update lock, change reporting and the synchronization
// of a detail pattern with its clones.
//
// The collaborators' bases here carry only what the view, the grid and the
// change queue call; the view kinds and the later units fill them in.
#pragma once

#include <vector>

#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlStorage.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/customization/vlGridPopupOwner.h"
#include "lib/lookandfeel/vlControls.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"

class TvlCustomDataController;
class TvlCustomDataRelation;
class TvlUpdateControlInfo;
class TvlRegion;
class TvlCustomGrid;
class TvlGridLevel;
class TvlCustomGridView;
class TvlCustomGridController;
class TvlCustomGridPainter;
class TvlCustomGridViewData;
class TvlCustomGridViewInfo;
class TvlCustomGridViewInfoCache;
class TvlCustomGridHitTest;
class TvlGridSite;
class TvlCustomGridCellViewInfo;
class TvlCustomGridViewCellViewInfo;
class TCustomForm;
namespace win {
struct TEXTMETRICW;
}

CL_ENUM(TvlGridViewChangeKind, Byte, vcProperty, vcLayout, vcSize)

// --- Changes ------------------------------------------------------------------------------------

// A re-measure, re-layout or repaint request handed to the grid, which owns
// it from then on: it runs at once, or waits in the grid's queue while the
// grid is locked (the queue merges equal changes and drops the ones a
// broader change covers). A change is covered only by a change of its own
// view, of one of that view's masters, or of the whole grid (view nil); the
// queue's indexed thinning relies on that.
class TvlCustomGridChange : public TObject {
  CL_CLASS(TvlCustomGridChange, TObject)
 public:
  virtual Boolean CanExecuteWhenLocked() { return true; }
  virtual void Execute();  // abstract
  // This change is covered by AChange.
  virtual Boolean IsCompatibleWith(TvlCustomGridChange* AChange) { return false; }
  virtual Boolean IsCumulative() { return true; }
  virtual Boolean IsEqual(TvlCustomGridChange* AChange);
  virtual Boolean IsLockable() { return true; }
  // Whether, as the AChange of IsCompatibleWith, this change answers for its
  // class and view alone (no other field of it decides), so that the
  // indexed thinning may test one change of its kind per view.
  virtual Boolean CoversAsItsKind() { return false; }

  // The grid, set just before the change runs (nil without a grid).
  TvlCustomGrid* Control() const { return FControl; }

 private:
  friend class TvlCustomGrid;
  friend class TvlCustomGridView;
  TvlCustomGrid* FControl{};
};

class TvlCustomGridViewChange : public TvlCustomGridChange {
  CL_CLASS(TvlCustomGridViewChange, TvlCustomGridChange)
 public:
  virtual void Create(TvlCustomGridView* AGridView);
  Boolean IsEqual(TvlCustomGridChange* AChange) override;
  // nil means the whole grid.
  TvlCustomGridView* GridView() const { return FGridView; }

 private:
  TvlCustomGridView* FGridView{};
};

class TvlGridLayoutChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridLayoutChange, TvlCustomGridViewChange)
 public:
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override;
  Boolean CoversAsItsKind() override { return true; }
};

class TvlGridSizeChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridSizeChange, TvlCustomGridViewChange)
 public:
  void Create(TvlCustomGridView* AGridView) override { Create(AGridView, false, false); }
  virtual void Create(TvlCustomGridView* AGridView, Boolean AKeepMaster, Boolean AUpdateGridViewOnly);
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override;
  Boolean IsEqual(TvlCustomGridChange* AChange) override;
  Boolean KeepMaster() const { return FKeepMaster; }
  Boolean UpdateGridViewOnly() const { return FUpdateGridViewOnly; }

 private:
  Boolean FKeepMaster{};
  Boolean FUpdateGridViewOnly{};
};

// The view's site changed size while a master of the view was laid out (its
// scroll bars came or went): the view takes it as BoundsChanged(false) does.
class TvlGridSiteBoundsChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridSiteBoundsChange, TvlCustomGridViewChange)
 public:
  void Execute() override;
};

// A repaint of the whole view, of a rectangle or of a region (owned).
class TvlGridViewChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridViewChange, TvlCustomGridViewChange)
 public:
  void Create(TvlCustomGridView* AGridView) override { Create(AGridView, TRect{}, nullptr); }
  // Takes ownership of AUpdateRegion.
  virtual void Create(TvlCustomGridView* AGridView, const TRect& AUpdateBounds, TvlRegion* AUpdateRegion);
  void Destroy() override;
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override;
  Boolean IsEqual(TvlCustomGridChange* AChange) override;
  Boolean CoversAsItsKind() override { return true; }
  const TRect& UpdateBounds() const { return FUpdateBounds; }
  TvlRegion* UpdateRegion() const { return FUpdateRegion; }

 private:
  TRect FUpdateBounds{};
  TvlRegion* FUpdateRegion{};
};

// A view's or item's style set, changed or freed by a handler while the
// grid painted. The paint took each cell's look as it painted it; at its end
// the view measures its records, lays them out anew and, with ARepaint,
// paints its site again, so that the screen shows the rows where the layout
// has them. A style changed within that repaint lays the view out without
// another one (a handler setting a style on every paint would otherwise
// repaint for ever). Covered by a layout or size change of the view, a
// master or the whole grid.
class TvlGridStylesChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridStylesChange, TvlCustomGridViewChange)
 public:
  using inherited::Create;
  void Create(TvlCustomGridView* AGridView, Boolean ARepaint);
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override;
  Boolean IsEqual(TvlCustomGridChange* AChange) override;

 private:
  Boolean FRepaint{};
};

class TvlGridControlFocusChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridControlFocusChange, TvlCustomGridViewChange)
 public:
  void Execute() override;
  Boolean CoversAsItsKind() override { return true; }
};

// --- Handlers -------------------------------------------------------------------------------------

// The base of a view's controller, painter, view data, view info and cache.
class TvlGridViewHandler : public TvlInterfacedPersistent {
  CL_CLASS(TvlGridViewHandler, TvlInterfacedPersistent)
 public:
  virtual void Create(TvlCustomGridView* AGridView);
  void BeginUpdate();
  void EndUpdate();

  TvlCustomGrid* Control() const;
  TvlCustomGridController* Controller() const;
  TvlCustomDataController* DataController() const;
  TvlCustomGridView* GridView() const { return FGridView; }
  TvlCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  TvlCustomGridPainter* Painter() const;
  TvlGridSite* Site() const;
  TvlCustomGridViewData* ViewData() const;
  TvlCustomGridViewInfo* ViewInfo() const;

 private:
  TvlCustomGridView* FGridView{};
};
using TvlGridViewHandlerClass = TClassOf<TvlGridViewHandler>;

class TvlCustomGridCustomizationForm;
class TvlGridViewDesignController;
class TvlCustomGridDragAndDropObject;

// A view's input: the site window hands it the mouse, keys, focus, scrolling
// and drag and drop. The mouse goes to the cell under the pointer (through
// the view info's hit test) or to the cell holding the mouse capture; a drag
// of the library's own starts where the hit test names a drag-and-drop
// object class. Cells show their hints through ShowHint / HideHint: the
// hint hides when the mouse leaves its area and, by a 100 ms checker, when
// the application or the form is deactivated.
//
// View kinds override the key and mouse handlers and the focus steps; the
// site calls the operations below in the order its table gives.
class TvlCustomGridController : public TvlGridViewHandler,
                                public IvlMouseTrackingCaller,
                                public IvlMouseTrackingArea {
  CL_CLASS(TvlCustomGridController, TvlGridViewHandler)
 public:
  // Hides the hint; frees the hint window and the design controller.
  void Destroy() override;

  // IvlMouseTrackingCaller: the mouse left the tracked hint area.
  void MouseLeave() override;
  // IvlMouseTrackingArea: with a hint cell, its hint area; else the hint
  // area bounds, or the site's bounds when they are empty.
  Boolean PtInCaller(const TPoint& P) override;

  // Drag and drop in progress around a repaint of the view.
  virtual void AfterViewChange();
  virtual void BeforeViewChange();
  // The focus-lost hook (empty).
  virtual void DoFocusLost() {}
  virtual Boolean CanFocusOnClick(Integer X, Integer Y) { return true; }
  // False only for a view hit test of another view.
  virtual Boolean HitTestBelongsToView(TvlCustomGridHitTest* AHitTest);
  virtual void CheckCoordinates() {}
  // A detail's controller calls its master's when the detail gains the focus.
  virtual void DetailFocused(TvlCustomGridView* ADetail) {}
  // The site gained or lost the focus (empty).
  virtual void DoEnter() {}
  virtual void DoExit() {}
  // The view gained the focus (AFocusing: the view itself was focused).
  virtual void FocusGained(Boolean AFocusing);
  virtual TClass GetDesignControllerClass();
  // The hit test names a drag-and-drop object class, or is the design selector.
  virtual Boolean IsDragStartHitTest(TvlCustomGridHitTest* AHitTest);
  // A design-time object of a clone mapped to its pattern's.
  virtual TPersistent* GetPatternObject(TPersistent* AObject);
  // The view's settings changed (an open customization form is told).
  virtual void ViewChanged();
  // Whether the site may take the focus.
  virtual Boolean MayFocus() { return true; }
  virtual void FocusLost();
  virtual void DoFocusGained(Boolean AFocusing);
  // The view moves to another level (AKeep False closes the customization form).
  virtual void LevelChanging(Boolean AKeep);
  virtual void CheckCustomizationFormBounds(TRect& R) {}
  virtual void CustomizationChanged();
  virtual TClass GetCustomizationFormClass();
  virtual Integer GetCustomizationFormDefaultWidth() { return CustomizationFormDefaultWidth; }
  virtual Integer GetCustomizationFormDefaultHeight() { return CustomizationFormDefaultHeight; }

  virtual void ControlFocusChanged();
  virtual void DoCancelMode() {}
  virtual TCursor GetCursor(Integer X, Integer Y);
  virtual Boolean HasFocusedControls() { return false; }
  virtual void InitScrollBarsParameters() {}
  virtual Boolean IsDataFullyVisible(Boolean AIsCallFromMaster = false) { return true; }
  virtual void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {}
  virtual Boolean AllowHideBothScrollBars(TScrollBarKind AKind) { return false; }
  virtual TvlMouseWheelScrollingKind GetMouseWheelScrollingKind();
  virtual void BeginDragAndDrop() {}
  virtual void DragAndDrop(const TPoint& P, Boolean& Accepted) {}
  virtual void EndDragAndDrop(Boolean Accepted) {}
  virtual Boolean StartDragAndDrop(const TPoint& P);
  virtual void BeforeStartDrag() {}
  virtual Boolean CanDrag(Integer X, Integer Y) { return true; }
  virtual void DragDrop(TObject* Source, Integer X, Integer Y) {}
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {}
  virtual void DrawDragImage(TvlCanvas* ACanvas, const TRect& R) {}
  virtual void EndDrag(TObject* Target, Integer X, Integer Y) {}
  virtual TPoint GetDragImagesSize() { return TPoint{}; }
  virtual Boolean HasDragImages() { return false; }
  virtual void StartDrag(TDragObject*& DragObject) {}
  virtual Boolean CanShowHint();
  virtual THintWindowClass GetHintWindowClass();
  virtual void DoKeyDown(Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
  virtual void KeyDown(Word& Key, TShiftState Shift) {}
  virtual void KeyPress(Char& Key) {}
  virtual void KeyUp(Word& Key, TShiftState Shift) {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual Boolean ProcessDetailDialogChar(TvlCustomGridView* ADetail, Word ACharCode) { return false; }
  virtual Boolean ProcessDialogChar(Word ACharCode);
  virtual void WndProc(TMessage& Message);

  // Queues a control-focus change for the view.
  void DoControlFocusChanged();
  void DoCheckCoordinates();
  void DesignerModified();
  void SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep, Integer APage,
                        Integer APos, Boolean AAllowShow, Boolean AAllowHide);
  // The site's scroll bars, with AIgnoreUpdateLock also while the grid is locked.
  void UpdateScrollBars(Boolean AIgnoreUpdateLock = false);
  void RefreshCustomizationForm();

  // Shows AText over ATextRect (site coordinates) until the mouse leaves
  // AHintAreaBounds; a visible hint of the same text and place stays as it is.
  void ShowHint(const TRect& AHintAreaBounds, const TRect& ATextRect, const String& AText, Boolean AIsHintMultiLine,
                TFont* AFont, TvlCustomGridViewCellViewInfo* AHintCellViewInfo);
  void HideHint();

  Boolean Customization() const { return FCustomization; }
  void SetCustomization(Boolean Value);
  // The open customization form, nil when none.
  TvlCustomGridCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  const TRect& CustomizationFormBounds() const { return FCustomizationFormBounds; }
  void SetCustomizationFormBounds(const TRect& Value) { FCustomizationFormBounds = Value; }
  // Made on first request, only at design time.
  TvlGridViewDesignController* DesignController();
  TvlDragAndDropObjectClass DragAndDropObjectClass() const;
  void SetDragAndDropObjectClass(TvlDragAndDropObjectClass Value);
  TDragImageList* DragImages() const;
  TvlCustomGridViewCellViewInfo* HintCellViewInfo() const { return FHintCellViewInfo; }
  THintWindow* HintWindow() const { return FHintWindow; }
  TvlTimer* HintCheckerTimer() const { return FHintCheckerTimer; }
  const TRect& HintAreaBounds() const { return FHintAreaBounds; }
  Boolean IsDblClick() const { return FIsDblClick; }
  Boolean IsFocusing() const { return FIsFocusing; }
  Boolean IsCheckingCoordinates() const { return FIsCheckingCoordinates; }
  TvlCustomGridCellViewInfo* MouseCaptureViewInfo() const;
  void SetMouseCaptureViewInfo(TvlCustomGridCellViewInfo* Value);

  static constexpr Integer CustomizationFormDefaultWidth = 180, CustomizationFormDefaultHeight = 300;
  static constexpr Cardinal HintCheckerIntervalMs = 100;
  // The width of a single-line hint: no limit.
  static constexpr Integer SingleLineHintMaxWidth = 107374182;

 private:
  void HintCheckerTimerHandler(TObject* Sender);
  void CreateCustomizationForm();
  void DestroyCustomizationForm();

  Boolean FCustomization{};
  TvlCustomGridCustomizationForm* FCustomizationForm{};
  TRect FCustomizationFormBounds{};
  TvlGridViewDesignController* FDesignController{};
  TRect FHintAreaBounds{};
  TvlCustomGridViewCellViewInfo* FHintCellViewInfo{};
  TvlTimer* FHintCheckerTimer{};
  TRect FHintTextRect{};
  THintWindow* FHintWindow{};
  Boolean FIsCheckingCoordinates{};
  Boolean FIsDblClick{};
  Boolean FIsFocusing{};
};
using TvlCustomGridControllerClass = TClassOf<TvlCustomGridController>;

// The grid's own drag operations (moving items, sizing) on a view's site.
class TvlCustomGridDragAndDropObject : public TvlDragAndDropObject {
  CL_CLASS(TvlCustomGridDragAndDropObject, TvlDragAndDropObject)
 public:
  // Called by the controller around a repaint; forward to the next two.
  virtual void DoAfterViewChange() { AfterViewChange(); }
  virtual void DoBeforeViewChange() { BeforeViewChange(); }
  virtual void AfterScrolling() {}
  virtual void BeforeScrolling() {}
  virtual void AfterViewChange() {}
  virtual void BeforeViewChange() {}
  // P: where the drag started; AParams: the hit test that started it.
  virtual void Init(const TPoint& P, TvlCustomGridHitTest* AParams) { SourcePoint = P; }
  // Inherited, then, when accepted, the designer is told.
  void EndDragAndDrop(Boolean Accepted) override;

  TvlGridSite* Site() const;
  TvlCustomGridView* GridView() const;
  TvlCustomGridController* Controller() const;
  TvlCustomGridViewInfo* ViewInfo() const;
  TvlCustomGridCustomizationForm* CustomizationForm() const;
  TPoint SourcePoint{};
};

// The link to the design-time structure navigator; acts only at design time.
class TvlCustomGridDesignController : public TObject {
  CL_CLASS(TvlCustomGridDesignController, TObject)
 public:
  virtual TvlControl* GetControl();  // abstract
  virtual TPersistent* MapObject(TPersistent* AObject) { return AObject; }
  Boolean IsObjectSelected(TPersistent* AObject);
  void SelectObject(TPersistent* AObject, Boolean AClearSelection);
  void SelectObjects(TList* AObjects);
  void UnselectObject(TPersistent* AObject);
};

class TvlGridViewDesignController : public TvlCustomGridDesignController {
  CL_CLASS(TvlGridViewDesignController, TvlCustomGridDesignController)
 public:
  virtual void Create(TvlCustomGridController* AController);
  TvlControl* GetControl() override;
  TPersistent* MapObject(TPersistent* AObject) override;
  TvlCustomGridController* Controller() const { return FController; }

 private:
  TvlCustomGridController* FController{};
};

// The paint order of a whole view: the content paints first, each opaque
// element removing its rectangle from the background region
// (ExcludeFromBackground); at the end only what is left of the background
// region is filled with the view's background colour or tiled bitmap.
class TvlCustomGridPainter : public TvlGridViewHandler {
  CL_CLASS(TvlCustomGridPainter, TvlGridViewHandler)
 public:
  virtual void DrawBackground();
  virtual void AfterPaint();
  virtual void BeforePaint();
  // The view's content (nothing in the base).
  virtual void PaintContent() {}
  // With the grid focused in this view the dotted focus rectangle; otherwise,
  // unless AHideFocusRect, R's one-pixel edges inverted.
  virtual void DrawFocusRect(const TRect& R, Boolean AHideFocusRect);

  // Both may be nil: the view info's canvas and the view's view info.
  void Paint(TvlCanvas* ACanvas, TvlCustomGridViewInfo* AViewInfo);
  void ExcludeFromBackground(const TRect& R);
  // The whole site, a rectangle of it, a region of it (without erasing).
  virtual void Invalidate();
  virtual void Invalidate(const TRect& R);
  virtual void Invalidate(TvlRegion* ARegion);

  TvlCanvas* Canvas() const;
  TvlCustomGridViewInfo* PaintViewInfo() const;
  // During a paint: what is not yet painted of the view's bounds.
  TvlRegion* BackgroundRegion();
  Boolean IsPainting() const { return FPainting; }
  // Rectangles of the site (at most ACapacity) whose every pixel the next
  // paint of the view writes opaquely (TvlControl::GetOpaquePaintRects).
  // None here.
  virtual Integer GetOpaqueRects(TRect* ARects, Integer ACapacity) { return 0; }

 private:
  // Takes the waiting rectangle out of the background region.
  void ExcludeWaiting();

  TvlRegion* FBackgroundRegion{};
  // The rectangles excluded last, joined while they come one under another
  // (the rows): taken out of the background region at once.
  TRect FExcludeWaiting{};
  TvlRegion* FBeforePaintClipRegion{};
  TvlCanvas* FCanvas{};
  TvlCustomGridViewInfo* FViewInfo{};
  Boolean FPainting{};
};
using TvlCustomGridPainterClass = TClassOf<TvlCustomGridPainter>;

class TvlSortingBySummaryEngine;

class TvlCustomGridViewData : public TvlGridViewHandler {
  CL_CLASS(TvlCustomGridViewData, TvlGridViewHandler)
 public:
  // The data controller has no rows.
  virtual Boolean IsEmpty();
  // Opens ADetailLevel's detail under a master row and answers its view;
  // nil here (the record views have master rows).
  virtual TvlCustomGridView* MakeDetailVisible(TvlGridLevel* ADetailLevel) { return nullptr; }
  // The engine that orders group rows by their summaries.
  virtual TClassOf<TvlSortingBySummaryEngine> GetSortingBySummaryEngineClass();
};
using TvlCustomGridViewDataClass = TClassOf<TvlCustomGridViewData>;

// The window one view is shown in; created and owned by the view's view
// info. It hands input, focus, scrolling, drag and drop and drag images to
// the view's controller, asks the view's painter to paint and tells the view
// when its size changes.
class TvlGridSite : public TvlControl {
  CL_CLASS(TvlGridSite, TvlControl)
 public:
  using TvlControl::Create;
  virtual void Create(TvlCustomGridViewInfo* AViewInfo);
  void Destroy() override;
  TvlCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TvlCustomGridView* GridView() const;
  // The grid control (the view's control).
  TvlCustomGrid* Container() const;
  // The view's controller; nil once the view info let the site go (a site
  // freed during its own message outlives its view info until it returns).
  TvlCustomGridController* ViewController() const;
  TvlTimer* BoundsChangedTimer() const { return FBoundsChangedTimer; }
  Boolean IgnoreUpdateLock() const { return FIgnoreUpdateLock; }
  void SetIgnoreUpdateLock(Boolean Value) { FIgnoreUpdateLock = Value; }
  Boolean IsUpdatingScrollBars() const { return FUpdatingScrollBars; }
  using TvlControl::MouseCapture;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetFocus() override;
  void UpdateScrollBars() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void RequestAlign() override {}
  Integer GetOpaquePaintRects(TRect* ARects, Integer ACapacity) override;
  static constexpr Cardinal BoundsChangedTimerIntervalMs = 1;

 protected:
  void InternalMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave(TControl* AControl) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void FocusChanged() override;
  Boolean HasFocusState() override;
  Boolean MayFocus() override;
  Boolean CanFocusOnClickAtPos(Integer X, Integer Y) override;
  Boolean FocusOnChildClick(TControl* AChild) override;
  Boolean AllowMouseDownWithoutFocus() override;
  void CancelMouseOperations() override;
  void DoContextPopup(TPoint MousePos, Boolean& Handled) override;
  TCursor GetCurrentCursor(Integer X, Integer Y) override;
  Boolean GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) override;
  Boolean IsDesignTime() override;
  TvlMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  Boolean CorrectMousePosAfterFocus() override { return false; }
  Boolean AllowHideBothScrollBars(TScrollBarKind AKind) override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  TRect GetClientBounds() override;
  TRect GetHScrollBarBounds() override;
  Boolean AllowAutoDragAndDropAtDesignTime(Integer X, Integer Y, TShiftState Shift) override { return false; }
  Boolean CanDrag(Integer X, Integer Y) override;
  Boolean StartDragAndDrop(const TPoint& P) override;
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  void EndDragAndDrop(Boolean Accepted) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  void DrawDragImage(TvlCanvas* ACanvas, const TRect& R) override;
  TPoint GetDragImagesSize() override;
  Boolean HasDragImages() override;
  void BoundsChanged() override;
  void Paint() override;
  void CreateWnd() override;

 private:
  void BoundsChangedTimerHandler(TObject* Sender);
  void CreateBoundsChangedTimer();

  TvlTimer* FBoundsChangedTimer{};
  Boolean FIgnoreUpdateLock{};
  TPoint FSize{};
  TvlCustomGridViewInfo* FViewInfo{};
  Boolean FUpdatingScrollBars{};
  Boolean FCreatingWindow{};
  friend class TvlCustomGridViewInfo;
};
using TvlGridSiteClass = TClassOf<TvlGridSite>;

// The gnkKeyDown notification carries the key message (CN_KEYDOWN or
// CN_SYSKEYDOWN) as its data; a listener that handles the key sets Result.
TObject* vlGridKeyMessageData(TMessage& Message);
TMessage& vlGridKeyMessage(TObject* AData);

// --- Cells ------------------------------------------------------------------------------------

class TvlCustomGridCellPainter;
using TvlCustomGridCellPainterClass = TClassOf<TvlCustomGridCellPainter>;

// Something a view draws and the mouse can point at: a calculated
// rectangle (site coordinates), a look (Params), a text, a hot/pressed state
// and a link to the pooled hit test that names it. Painted by a transient
// painter of GetPainterClass.
//
// Descendants override the Get... answers (look, text, borders, hit-test
// and painter classes) and Click; the base calculates the look before the
// bounds (CalculateViewParams), runs the state machine of MouseDown,
// MouseMove and MouseUp (a toggle, a cell with a popup, stays pressed until
// pressed again; only the left button; a click only from gcsPressed).
class TvlCustomGridCellViewInfo : public TvlIUnknownObject,
                                  public virtual IvlCustomGridPopupOwner,
                                  public IvlMouseTrackingCaller,
                                  public IvlMouseCaptureNotify {
  CL_CLASS(TvlCustomGridCellViewInfo, TvlIUnknownObject)
 public:
  void Create();
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Unlinks every hit test that names the cell.
  void Destroy() override;

  // IvlMouseCaptureNotify
  void MouseCaptureLost() override { CaptureLost(); }
  virtual void CaptureLost();
  // IvlMouseTrackingCaller
  void MouseLeave() override;
  virtual Boolean PtInCaller(const TPoint& P) { return HasPoint(P); }
  // IvlCustomGridPopupOwner
  Boolean ClosePopupWhenOwnerLost() override { return ClosePopupOnOwnerLoss(); }
  TRect GetOwnerBounds() override { return GetPopupOwnerBounds(); }
  void PopupClosed() override { CellPopupClosed(); }

  virtual void AfterCalculateBounds();
  virtual void AfterCustomDraw(TvlCanvas* ACanvas);
  virtual void BeforeCustomDraw(TvlCanvas* ACanvas);
  virtual void BeforeStateChange() {}
  virtual TRect CalculateClientBounds();
  virtual TRect CalculateContentBounds() { return ClientBounds(); }
  virtual Integer CalculateHeight() { return Bounds.Height(); }
  virtual Integer CalculateWidth() { return Bounds.Width(); }
  virtual Boolean CaptureMouseOnPress() { return false; }
  virtual void Click() {}
  virtual Boolean CustomDraw(TvlCanvas* ACanvas) { return false; }
  virtual Boolean CustomDrawBackground(TvlCanvas* ACanvas) { return false; }
  virtual void DoCalculateParams();
  virtual void DoInvalidate();
  virtual Boolean DoCustomDraw(TvlCanvas* ACanvas);
  virtual Boolean DoCustomDrawBackground(TvlCanvas* ACanvas);
  virtual TvlGridCellState GetActualState() { return FState; }
  virtual TAlignment GetAlignmentHorz() { return taLeftJustify; }
  virtual TvlAlignmentVert GetAlignmentVert() { return vaTop; }
  virtual TRect GetVisibleBounds() { return TRect{}; }
  virtual TBitmap* GetBackgroundBitmap() { return Params.Bitmap; }
  virtual TRect GetBorderBounds(TvlBorder ASide);
  virtual TColor GetBorderColor(TvlBorder ASide) { return clDefault; }
  virtual TvlBorders GetBorders() { return TvlBorders(); }
  virtual Integer GetBorderWidth(TvlBorder ASide) { return 0; }
  virtual TvlCanvas* GetCanvas();  // abstract
  // The text height plus the text offsets (class operation).
  virtual Integer GetCellHeight(Integer ATextHeight) const { return ATextHeight + 4; }
  virtual Integer GetContentHeight() { return ContentBounds().Height(); }
  virtual Integer GetContentWidth() { return ContentBounds().Width(); }
  virtual TvlControl* GetControl();
  virtual TRect GetDesignSelectionBounds();
  virtual Integer GetDesignSelectionWidth() { return 2; }
  virtual Integer GetHeight() { return Bounds.Height(); }
  virtual TClass GetHitTestClass();  // abstract
  virtual Boolean GetHotTrack() { return IsToggle(); }
  virtual Boolean IsToggle() { return HasPopup(); }
  virtual Boolean GetIsDesignSelected() { return false; }
  // What the record views' selection rules ask of a cell (the table cells answer).
  virtual Boolean CanDrawSelected() { return true; }
  virtual Boolean IsAlwaysSelected() { return false; }
  virtual Boolean IsSelected() { return false; }
  virtual Boolean IsEditing() { return false; }
  virtual Boolean GetIsVisibleForPainting() { return Visible(); }
  virtual Boolean GetMouseCapture();
  virtual Boolean GetMultiLine() { return false; }
  virtual Boolean CalculateMultiLinePainting() { return MultiLine; }
  virtual TvlCustomGridCellPainterClass GetPainterClass();
  virtual TRect GetRealBounds() { return Bounds; }
  virtual Boolean GetShowEndEllipsis() { return false; }
  virtual String GetText() { return String(); }
  virtual TRect GetTextAreaBounds();
  virtual Integer GetTextAttributes(Boolean AForPainting);
  virtual Integer GetTextCellHeight(TvlCustomGridViewInfo* AGridViewInfo, TFont* AFont);
  virtual String GetTextForPainting() { return FText; }
  virtual Boolean GetTransparent() { return BackgroundBitmap() != nullptr; }
  virtual void GetViewParams(TvlViewParams& AParams) {}
  virtual Boolean GetVisible() { return FVisible; }
  virtual Boolean GetVisibleForHitTest() { return FVisible; }
  virtual Integer GetWidth() { return Bounds.Width(); }
  virtual Boolean HasBackground() { return true; }
  virtual Boolean HasCustomDraw() { return false; }
  virtual Boolean HasCustomDrawBackground() { return false; }
  virtual Boolean HasHitTestPoint(const TPoint& P) { return HasPoint(P); }
  virtual Boolean IsOwnHitTest(TvlCustomGridHitTest* AHitTest);
  virtual void InitHitTest(TvlCustomGridHitTest* AHitTest);
  virtual Boolean InvalidateOnStateChange() { return true; }
  // False while the text comes only after the look (a data cell's, once its
  // editor view info is calculated): DoCalculateParams then leaves it.
  virtual Boolean IsTextKnownWithLook() { return true; }
  virtual void OffsetBounds(Integer AOffsetX, Integer AOffsetY);
  virtual void RestoreParams(const TvlViewParams& ASavedParams);
  virtual void SaveParams(TvlViewParams& ASavedParams);
  virtual void SetHeight(Integer Value);
  virtual void SetMouseCapture(Boolean Value);
  virtual void SetWidth(Integer Value);
  virtual void StateChanged(TvlGridCellState APrevState);
  virtual void ShowPopup();
  virtual void CellPopupClosed() { SetState(gcsNone); }
  virtual Boolean ClosePopupOnOwnerLoss() { return true; }
  virtual Boolean HasPopup() { return false; }
  virtual TvlCustomGridPopup* GetPopup() { return nullptr; }
  virtual TRect GetPopupOwnerBounds() { return Bounds; }
  virtual Boolean CanReclaimPopup();
  virtual void AfterRecalculation() {}
  virtual void BeforeRecalculation();
  virtual void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1);
  void Calculate(const TRect& ABounds);
  virtual TRect GetAreaBoundsForPainting() { return Bounds; }
  virtual Integer GetBestFitWidth();
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual Boolean HasPoint(const TPoint& P);
  virtual void Invalidate() { DoInvalidate(); }
  virtual Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  virtual Boolean MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift);
  virtual Boolean MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  virtual void Paint(TvlCanvas* ACanvas = nullptr);

  void CalculateViewParams();
  void Recalculate();
  void Update();
  void ResetContentBounds();
  // Nothing outside the view info refers to the cell: no state, no mouse
  // capture or tracking, no hit test linked to it, no popup owned. Only
  // such a cell may be turned to another record.
  virtual Boolean IsQuiet();
  // Forgets the calculation (params, bounds) and the pooled hit tests'
  // references, as for a cell made anew: the cell is about to show another
  // record and is calculated again.
  virtual void ForgetCalculation();
  // Moves a calculated cell; the state goes back to gcsNone.
  void DoOffset(Integer AOffsetX, Integer AOffsetY);
  // The text measured in Params.Font with the measuring flags (AFontAngle in
  // degrees for rotated texts).
  Integer MeasureTextWidth(Integer AFontAngle = 0);
  Integer MeasureTextHeight(Integer AFontAngle = 0);

  TRect Bounds{};
  Boolean MultiLine{};
  Boolean MultiLinePainting{};
  TvlViewParams Params{};

  TvlGridCellState ActualState() { return GetActualState(); }
  TAlignment AlignmentHorz() const { return FAlignmentHorz; }
  TvlAlignmentVert AlignmentVert() const { return FAlignmentVert; }
  TBitmap* BackgroundBitmap() { return GetBackgroundBitmap(); }
  TvlBorders Borders() const { return FBorders; }
  TvlButtonState ButtonState();
  Boolean Calculated() const { return FCalculated; }
  TRect ClientBounds();
  TRect ContentBounds();
  Integer ContentHeight() { return GetContentHeight(); }
  Integer ContentWidth() { return GetContentWidth(); }
  Integer Height() { return GetHeight(); }
  Boolean MouseCapture() { return GetMouseCapture(); }
  TRect RealBounds() { return GetRealBounds(); }
  TvlGridCellState State() const { return FState; }
  void SetState(TvlGridCellState Value);
  const String& Text() const { return FText; }
  // For cells whose text is known only after the look (the data cell's editor text).
  void SetText(const String& Value) { FText = Value; }
  // The text to fill in place (no copy made on the way).
  String& MutableText() { return FText; }
  TRect TextBounds();
  String TextForPainting() { return GetTextForPainting(); }
  Integer TextHeight() { return MeasureTextHeight(); }
  Integer TextHeightWithOffset() { return TextHeight() + 4; }
  Integer TextWidth() { return MeasureTextWidth(); }
  Integer TextWidthWithOffset() { return TextWidth() + 4; }
  TRect TextAreaBounds() { return GetTextAreaBounds(); }
  Boolean Transparent() { return GetTransparent(); }
  Boolean Visible() { return GetVisible(); }
  Boolean VisibleForHitTest() { return GetVisibleForHitTest(); }
  Integer Width() { return GetWidth(); }
  Boolean IsDestroying() const { return FIsDestroying; }
  Boolean ParamsCalculated() const { return FParamsCalculated; }
  TvlCustomGridHitTest* LinkedHitTest() const { return FLinkedHitTest; }
  void SetLinkedHitTest(TvlCustomGridHitTest* Value) { FLinkedHitTest = Value; }

  // The text offset on each side of a cell text, in pixels.
  static constexpr Integer TextOffset = 2;

 private:
  Boolean FCalculated{};
  Boolean FCalculatingParams{};
  TAlignment FAlignmentHorz{};
  TvlAlignmentVert FAlignmentVert{};
  TvlBorders FBorders{};
  Boolean FIsDestroying{};
  TvlCustomGridHitTest* FLinkedHitTest{};
  Boolean FParamsCalculated{};
  TvlGridCellState FState{};
  String FText;
  Boolean FVisible{};
  TRect FClientBounds{};
  TRect FContentBounds{};
};

// A cell of a view's view info: repaints through the view, draws on the
// view info's canvas, belongs to the view's site and shows hints for text
// that does not fit.
class TvlCustomGridViewCellViewInfo : public TvlCustomGridCellViewInfo {
  CL_CLASS(TvlCustomGridViewCellViewInfo, TvlCustomGridCellViewInfo)
 public:
  virtual void Create(TvlCustomGridViewInfo* AGridViewInfo);
  // Leaves the view info's active cells and hides the hint it shows first.
  void Destroy() override;
  TvlCustomGridViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TvlCustomGridView* GridView() const;
  TvlCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  String HintText() { return GetHintText(); }

  void AfterCalculateBounds() override;
  void DoInvalidate() override;
  TvlCanvas* GetCanvas() override;
  TvlControl* GetControl() override;
  Boolean IsOwnHitTest(TvlCustomGridHitTest* AHitTest) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  void BeforeRecalculation() override;
  void Invalidate() override;
  Boolean MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) override;
  // Also not active (a handler running for it) and not showing the hint.
  Boolean IsQuiet() override;

  virtual Boolean RecheckMouseAfterCalculate() { return false; }
  virtual Boolean HasHint() { return false; }
  virtual TRect GetHintAreaBounds() { return GetVisibleBounds(); }
  virtual TRect GetCellBoundsForHint() { return TextAreaBounds(); }
  virtual String GetHintText() { return Text(); }
  virtual TRect GetHintTextRect(const TPoint& P) { return TextAreaBounds(); }
  virtual Boolean HasHintPoint(const TPoint& P);
  virtual void GetHintInfo(const TPoint& P, String& AText, TRect& ATextRect, Boolean& AIsMultiLine);
  virtual Boolean IsHintForTruncatedText() { return true; }
  virtual Boolean IsHintMultiLine() { return MultiLinePainting; }
  virtual Boolean NeedShowHint(const TPoint& P, String& AText, TRect& ATextRect, Boolean& AIsMultiLine);

 private:
  void CheckHint(const TPoint& P);
  TvlCustomGridViewInfo* FGridViewInfo{};
};

// Paints one cell once: made over a canvas and the cell, MainPaint, freed;
// or, while a TvlGridCellPainterReuse lives, kept and turned to the next
// cell of its class (Reuse).
//
// The paint order (MainPaint): CanPaint, BeforePaint, DoPaint (the Params
// saved; DrawContent unless custom drawing handled the cell; the Params
// restored; DrawBorders), DrawDesignSelection, and, when
// ExcludeFromClipRect, the cell's bounds removed from the clip region.
class TvlCustomGridCellPainter : public TObject {
  CL_CLASS(TvlCustomGridCellPainter, TObject)
 public:
  virtual void Create(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo);
  void MainPaint();
  // Turns a kept painter to another cell of its class; only painters
  // without state of their own beyond the canvas and the cell are kept.
  void Reuse(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo) {
    FCanvas = ACanvas;
    FViewInfo = AViewInfo;
  }
  // Only when the cell is design-selected and ACanvas is the cell's own (class operation).
  void DoDrawDesignSelection(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo) const;

  TvlCanvas* Canvas() const { return FCanvas; }
  TvlCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }

 protected:
  virtual void DrawDesignSelection();
  virtual void BeforePaint() {}
  virtual Boolean CanDrawDesignSelection() { return true; }
  virtual void DoExcludeFromClipRect();
  virtual void DrawBackground();
  virtual void DrawBackground(const TRect& R);
  virtual Boolean DrawBackgroundBitmap(TvlCanvas* ACanvas, const TRect& R);
  virtual void DrawBorder(TvlBorder ABorder);
  virtual void DrawBorders();
  virtual void DrawContent();
  // The canvas's design selection frame (class operation).
  virtual void DrawDesignSelection(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo) const;
  virtual void DrawText();
  virtual Boolean ExcludeFromClipRect() { return false; }
  virtual Boolean CanPaint();
  virtual void DoPaint();
  virtual void BeginDrawText() {}
  virtual void EndDrawText() {}

 private:
  TvlCanvas* FCanvas{};
  TvlCustomGridCellViewInfo* FViewInfo{};
};

// While it lives (on the stack, innermost wins), cells painted through
// TvlCustomGridCellViewInfo::Paint whose painter class descends from
// AReusableBase share one painter per class instead of one made and freed
// per cell. A painter still painting (a handler or a cell painting another
// cell of its class) is not handed out again: that cell gets its own.
class TvlGridCellPainterReuse {
 public:
  explicit TvlGridCellPainterReuse(TClass AReusableBase);
  ~TvlGridCellPainterReuse();
  TvlGridCellPainterReuse(const TvlGridCellPainterReuse&) = delete;
  TvlGridCellPainterReuse& operator=(const TvlGridCellPainterReuse&) = delete;

  static TvlGridCellPainterReuse* Current();
  // Paints AViewInfo on ACanvas with a kept painter of AClass, made on first
  // use; False (nothing painted) when none may be used for it.
  Boolean Paint(TvlCustomGridCellPainterClass AClass, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo);
  // True when R surely shows on ACanvas: the canvas's clip, read once while
  // the painters are kept, is one rectangle that R meets. False means only
  // that the canvas must be asked. A cell that shows by the rectangle but
  // not by a clip narrowed meanwhile is painted and clipped away.
  Boolean KnownVisible(TvlCanvas* ACanvas, const TRect& R);
  // The clip is read again at the next question (a painter changed it).
  void ForgetClip() { FClipCanvas = nullptr; }

 private:
  struct TKept {
    TClass Class{};
    TvlCustomGridCellPainter* Painter{};
    Boolean Busy{};
  };
  static constexpr int MaxKept = 4;
  TClass FReusableBase;
  TvlGridCellPainterReuse* FPrevious;
  TKept FKept[MaxKept]{};
  int FCount{};
  TvlCanvas* FClipCanvas{};
  Pointer FClipDC{};
  TRect FClipBox{};
  Boolean FClipSimple{};
};

// The design-time view selector: a right triangle at the view's top-left
// corner, 20 x 20, hot-tracking; painted filled and framed with a small
// right-pointing mark.
class TvlGridDesignSelectorViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridDesignSelectorViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  void Destroy() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  Boolean HasPoint(const TPoint& P) override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Integer CalculateHeight() override { return DefaultHeight; }
  Integer CalculateWidth() override { return DefaultWidth; }
  Boolean GetHotTrack() override { return true; }
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  // Whether the view is selected in the designer (never at run time).
  Boolean IsViewSelected();
  TvlRegion* Region() const { return FRegion; }
  static constexpr Integer DefaultWidth = 20, DefaultHeight = 20;

 private:
  TvlRegion* FRegion{};
};
using TvlGridDesignSelectorViewInfoClass = TClassOf<TvlGridDesignSelectorViewInfo>;

class TvlGridDesignSelectorPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridDesignSelectorPainter, TvlCustomGridCellPainter)
 protected:
  void DrawContent() override;
  void DrawBorders() override {}
  Boolean ExcludeFromClipRect() override { return true; }
  // Subtracts the selector's region rather than its rectangle.
  void DoExcludeFromClipRect() override;
};

// --- View info ----------------------------------------------------------------------------------

// A view's geometry: owns the view's site window, lays the view out for the
// site's bounds, shows, parks or removes the site, answers hit tests and size
// questions, and keeps the cells that are busy handling a click.
class TvlCustomGridViewInfo : public TvlGridViewHandler {
  CL_CLASS(TvlCustomGridViewInfo, TvlGridViewHandler)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;
  void BeforeDestruction() override;

  // Lays the view out with the site at ABounds (its parent's coordinates);
  // the after-steps run also when the calculation raises.
  void MainCalculate(const TRect& ABounds);
  // MainCalculate with the site's current bounds rectangle.
  void Recalculate();
  void DoVisibilityChanged(Boolean AVisible);
  void GetHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible);
  void GetWidth(const TPoint& AMaxSize, Integer& AWidth);
  // The height of "Qq" in AFont on the view's canvas.
  Integer GetFontHeight(TFont* AFont);
  void GetFontMetrics(TFont* AFont, win::TEXTMETRICW& AMetrics);
  // The master view's site for a detail view, the grid otherwise.
  TWinControl* GetSiteParent();

  // Cells handling a click (a cell may be added more than once).
  void AddActiveViewInfo(TvlCustomGridCellViewInfo* AViewInfo);
  Boolean IsViewInfoActive(TvlCustomGridCellViewInfo* AViewInfo);
  void RemoveActiveViewInfo(TvlCustomGridCellViewInfo* AViewInfo, Boolean AAll = false);

  virtual void CreateViewInfos();
  virtual void DestroyViewInfos(Boolean AIsRecreating);
  virtual void RecreateViewInfos();
  virtual TvlGridDesignSelectorViewInfoClass GetDesignSelectorViewInfoClass();
  virtual Boolean CanHideSite();
  virtual TvlGridSiteClass GetSiteClass();
  virtual void AdjustSiteClientBounds(TRect& R) {}
  virtual void AfterCalculating();
  virtual void BeforeCalculating();
  virtual void Calculate();
  virtual void CalculateClientBounds(TRect& R);
  virtual void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible);
  virtual void CalculateWidth(const TPoint& AMaxSize, Integer& AWidth);
  virtual Boolean CanCheckCoordinates();
  virtual void ControlFocusChanged() {}
  virtual TvlCustomGridHitTest* GetContentHitTest(const TPoint& APos);
  virtual Boolean IsPaintAllowed();
  virtual TBitmap* GetBackgroundBitmap();
  virtual TColor GetBackgroundColor();
  virtual TPoint GetDesignSelectorPosition();
  virtual void AdjustHScrollBarBounds(TRect& R) {}
  virtual Boolean GetIsInternalUse() { return FIsInternalUse; }
  virtual Boolean CanChangeSiteVisibility();
  virtual void InitHitTest(TvlCustomGridHitTest* AHitTest);
  virtual void VisibilityChanged(Boolean AVisible);
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  TvlCustomGridHitTest* GetHitTest(Integer X, Integer Y);

  Boolean AllowCheckCoordinates() const { return FAllowCheckCoordinates; }
  void SetAllowCheckCoordinates(Boolean Value) { FAllowCheckCoordinates = Value; }
  Boolean AllowHideSite() const { return FAllowHideSite; }
  void SetAllowHideSite(Boolean Value) { FAllowHideSite = Value; }
  TBitmap* BackgroundBitmap() { return GetBackgroundBitmap(); }
  TColor BackgroundColor() { return GetBackgroundColor(); }
  const TRect& Bounds() const { return FBounds; }
  Boolean Calculated() const { return FBounds.Right > FBounds.Left && FBounds.Bottom > FBounds.Top; }
  TvlCanvas* Canvas() const;
  TRect ClientBounds();
  void SetClientBounds(const TRect& Value);
  Integer ClientHeight();
  Integer ClientWidth();
  TvlGridDesignSelectorViewInfo* DesignSelectorViewInfo() const { return FDesignSelectorViewInfo; }
  Boolean IsCalculating() const { return FIsCalculating; }
  Boolean IsVisibilityChanging() const { return FVisibilityChanging; }
  // The own flag, or, for a detail view, its master's view info is internal.
  Boolean IsInternalUse();
  void SetIsInternalUse(Boolean Value) { FIsInternalUse = Value; }
  const TPoint& MousePos() const { return FMousePos; }
  TvlGridSite* Site() const { return FSite; }
  // A parked site waits at this Left, out of sight but still parented.
  static constexpr Integer ParkedSiteLeft = 30000;

 public:
  // Re-reads the mouse position over the site (far away while designing or unparked).
  void UpdateMousePos();

 private:

  std::vector<TvlCustomGridCellViewInfo*> FActiveViewInfos;
  Boolean FAllowCheckCoordinates{};
  Boolean FAllowHideSite{};
  TRect FBounds{};
  TRect FClientBounds{};
  Boolean FClientBoundsAssigned{};
  TvlGridDesignSelectorViewInfo* FDesignSelectorViewInfo{};
  Boolean FIsCalculating{};
  Boolean FIsInternalUse{};
  TPoint FMousePos{};
  TvlGridSite* FSite{};
  Boolean FSizeCalculating{};
  Boolean FVisibilityChanging{};
};
using TvlCustomGridViewInfoClass = TClassOf<TvlCustomGridViewInfo>;

// --- View-info cache --------------------------------------------------------------------------

class TvlCustomGridViewInfoCache;

// Layout values of one record kept across recalculations.
class TvlCustomGridViewInfoCacheItem : public TObject {
  CL_CLASS(TvlCustomGridViewInfoCacheItem, TObject)
 public:
  virtual void Create(TvlCustomGridViewInfoCache* AOwner, Integer AIndex);
  virtual void UnassignValues(Boolean AKeepMaster) {}
  Integer Index() const { return FIndex; }
  TvlCustomGridViewInfoCache* Owner() const { return FOwner; }

 private:
  Integer FIndex{};
  TvlCustomGridViewInfoCache* FOwner{};
};
using TvlCustomGridViewInfoCacheItemClass = TClassOf<TvlCustomGridViewInfoCacheItem>;

// One slot per record, each empty until asked for.
class TvlCustomGridViewInfoCache : public TvlGridViewHandler {
  CL_CLASS(TvlCustomGridViewInfoCache, TvlGridViewHandler)
 public:
  void Destroy() override;
  // Every item, and (without AKeepMaster) the master rows up the chain.
  virtual void UnassignValues(Boolean AKeepMaster);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // Frees every item; all slots empty. Only the slots that hold an item are
  // walked, and the memory is kept for the next count.
  void SetCount(Integer Value);
  // The item, made from GetItemClass when missing.
  TvlCustomGridViewInfoCacheItem* Items(Integer AIndex);
  // The item or nil.
  TvlCustomGridViewInfoCacheItem* InternalItems(Integer AIndex) const;

 protected:
  virtual TvlCustomGridViewInfoCacheItemClass GetItemClass(Integer AIndex);  // abstract

 private:
  void FreeItems();
  std::vector<TvlCustomGridViewInfoCacheItem*> FItems;
  std::vector<Integer> FFilled;  // the slots of FItems that hold an item
  Boolean FUnassigningValues{};
};
using TvlCustomGridViewInfoCacheClass = TClassOf<TvlCustomGridViewInfoCache>;

// --- Options and styles -------------------------------------------------------------------------

// A setting group of a view: joins the view's options list and reports its
// changes to the view.
class TvlCustomGridOptions : public TvlInterfacedPersistent {
  CL_CLASS(TvlCustomGridOptions, TvlInterfacedPersistent)
 public:
  // Keeps the view and joins its options list.
  virtual void Create(TvlCustomGridView* AGridView);
  void Destroy() override;
  // From other options nothing of its own (descendants copy their fields).
  void Assign(TPersistent* Source) override;
  virtual void Changed(TvlGridViewChangeKind AChangeKind);
  virtual TvlCustomGridView* GetGridView() { return FGridView; }
  // Called for every option object by the view's component notification.
  virtual void Notification(TComponent* AComponent, TOperation AOperation) {}
  TvlCustomGridView* GridView() const { return FGridView; }
  TvlCustomLookAndFeelPainterClass LookAndFeelPainter() const;

 private:
  TvlCustomGridView* FGridView{};
};
using TvlCustomGridOptionsClass = TClassOf<TvlCustomGridOptions>;

// The view's background bitmaps by index (0: Background); a slot without a
// bitmap of its own falls back to the bitmap of a view style. Defined in
// vlGridRecordViewBackgroundBitmaps.cpp.
class TvlCustomGridBackgroundBitmaps : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridBackgroundBitmaps, TvlCustomGridOptions)
 public:
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  // The style whose bitmap serves when the slot has none (-1: none).
  virtual Integer GetBitmapStyleIndex(Integer Index);
  virtual TBitmap* GetStyleBitmap(Integer Index);
  // The slot's own bitmap when not empty, else the style's.
  virtual TBitmap* GetBitmap(Integer Index);
  // The slot's bitmap, made empty on first access (the published properties' accessor).
  TBitmap* GetBitmapByIndex(Integer Index);
  void SetBitmapByIndex(Integer Index, TBitmap* Value);
  TBitmap* Background() { return GetBitmapByIndex(0); }
  void SetBackground(TBitmap* Value) { SetBitmapByIndex(0, Value); }

 private:
  void BitmapChanged(TObject* Sender);
  std::vector<TBitmap*> FItems;
};

class TvlCustomGridOptionsBehavior : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridOptionsBehavior, TvlCustomGridOptions)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  // A clone answers its pattern's value.
  Boolean PostponedSynchronization();
  void SetPostponedSynchronization(Boolean Value);

 private:
  Boolean FPostponedSynchronization{};
};

class TvlCustomGridOptionsData : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridOptionsData, TvlCustomGridOptions)
};
class TvlCustomGridOptionsSelection : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridOptionsSelection, TvlCustomGridOptions)
};

// ScrollBars lives on the view's site; the table views publish it.
class TvlCustomGridOptionsView : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridOptionsView, TvlCustomGridOptions)
 public:
  void Assign(TPersistent* Source) override;
  TScrollStyle ScrollBars() const;
  void SetScrollBars(TScrollStyle Value);
};

// The styles of a view or of a part of it (the owner).
// A view's styles listen to the grid's font, their default font: a change
// of it reaches the view as a change of each style that takes it.
class TvlCustomGridStyles : public TvlStyles, public IvlFontListener {
  CL_CLASS(TvlCustomGridStyles, TvlStyles)
 public:
  using inherited::Create;
  // The owner is kept as the view when it is one (styles of a style sheet have none).
  void Create(TPersistent* AOwner) override;
  virtual void Create(TvlCustomGridView* AGridView);
  // Inherited, then for a view's styles a size change of the view
  // (ReportChange).
  void NotifyChanged(Integer AIndex) override;
  // The font is the grid's (without a grid, the view painter's canvas's).
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  // The owner when it is a view, else nil.
  TvlCustomGridView* GetGridView() const;
  TvlCustomGridView* GridView() const { return GetGridView(); }
  // Adds, once each, the style repositories of the styles used that another
  // owner than the view's owns.
  void GetFakeComponentLinks(TList* AList);
  // The grid's font changed (IvlFontListener).
  void Changed(TObject* Sender, TFont* AFont) override { DefaultFontChanged(Sender, AFont); }

 protected:
  // A style of AView changed: a size change of the view; set by a handler
  // while the grid paints, a TvlGridStylesChange when the paint ends.
  static void ReportChange(TvlCustomGridView* AView);

 private:
  // The owner as a view, found once: every cell's look asks for it.
  TvlCustomGridView* FGridView{};
};

constexpr Integer vsBackground = 0;

class TvlCustomGridViewStyles : public TvlCustomGridStyles {
  CL_CLASS(TvlCustomGridViewStyles, TvlCustomGridStyles)
 public:
  void Assign(TPersistent* Source) override;
  // Background: the painter's content colour and clGrayText.
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  TvlStyle* Background() { return GetIndexedStyle(vsBackground); }
  void SetBackground(TvlStyle* Value) { SetIndexedStyle(vsBackground, Value); }
};
using TvlCustomGridStylesClass = TClassOf<TvlCustomGridStyles>;

// --- Listener link ------------------------------------------------------------------------------

// A handle on a view that turns nil when the view is destroyed.
class TvlGridListenerLink : public TObject {
  CL_CLASS(TvlGridListenerLink, TObject)
 public:
  virtual void Create(TvlCustomGridView* AGridView);
  void Destroy() override;
  void Clear() { FGridView = nullptr; }
  TvlCustomGridView* GridView() const { return FGridView; }

 private:
  TvlCustomGridView* FGridView{};
};

// What a grid data controller answers about the view that owns it.
class IvlGridOwnerLink : public virtual IInterface {
  CL_INTERFACE(IvlGridOwnerLink, "{B9ABDC6B-1A4A-4F11-A629-09B6FB9FB4BA}")
 public:
  // Copies all records of another data controller.
  virtual void CopyDataFrom(TvlCustomDataController* ADataController) = 0;
  // One item per field of the bound data set (only the fields without one when
  // AMissingItemsOnly), and their removal (data-set views).
  virtual void CreateAllItems(Boolean AMissingItemsOnly) = 0;
  virtual void RemoveAllItems() = 0;
  // The components the controller refers to that the view's owner does not own.
  virtual void AddLinkedComponents(TList* AList) = 0;
  virtual TvlCustomGridView* GetGridView() = 0;
  // Every field of the bound data set has an item (True without a data set's fields).
  virtual Boolean HasAllItems() = 0;
  // The records are the controller's own (kept in the form, copied from
  // another controller), not a data set's.
  virtual Boolean KeepsOwnRecords() = 0;
  // A data set is bound.
  virtual Boolean IsDataLinked() = 0;
  // Items can be made from the bound data set's fields.
  virtual Boolean CanCreateAllItems() = 0;
};

// --- The view ---------------------------------------------------------------------------------

// Which optional parts of its layout a view kind stores.
CL_ENUM(TvlGridStorageOption, Byte, gsoUseFilter, gsoUseSummary)
using TvlGridStorageOptions = TSet<TvlGridStorageOption, 1>;
const TvlGridStorageOptions vlGridDefaultStorageOptions{gsoUseFilter, gsoUseSummary};

using TvlGridGetStoredPropertiesEvent = TDelegate<void(TvlCustomGridView* Sender, TStrings* AProperties)>;
using TvlGridGetStoredPropertyValueEvent =
    TDelegate<void(TvlCustomGridView* Sender, const String& AName, Variant& AValue)>;
using TvlGridSetStoredPropertyValueEvent =
    TDelegate<void(TvlCustomGridView* Sender, const String& AName, const Variant& AValue)>;
using TvlGridInitStoredObjectEvent = TDelegate<void(TvlCustomGridView* Sender, TObject* AObject)>;

class TvlCustomGridView : public TvlControlChildComponent,
                          public IvlStoredPropertiesProvider,
                          public IvlStoredChildrenProvider {
  CL_CLASS(TvlCustomGridView, TvlControlChildComponent)
 public:
  // Layout storing. Every call sets StoringName and StorageOptions; with an
  // empty view name the store names the view after its owner ("Form.View").
  // A store that holds the view with another "Version" than 1 is refused
  // (EnbException) before anything changes; what the storage raises
  // propagates after the view was unlocked.
  void StoreToIniFile(const String& AStorageName, Boolean AReCreate = true,
                      TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                      const String& ASaveViewName = String());
  void StoreToRegistry(const String& AStorageName, Boolean AReCreate = true,
                       TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                       const String& ASaveViewName = String());
  void StoreToStream(TStream* AStream, TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                     const String& ASaveViewName = String());
  void StoreToStorage(const String& AStorageName, TvlCustomWriterClass AWriterClass, Boolean AReCreate = true,
                      TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                      const String& ASaveViewName = String());
  void RestoreFromIniFile(const String& AStorageName, Boolean AChildrenCreating = false,
                          Boolean AChildrenDeleting = false,
                          TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                          const String& ARestoreViewName = String());
  void RestoreFromRegistry(const String& AStorageName, Boolean AChildrenCreating = false,
                           Boolean AChildrenDeleting = false,
                           TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                           const String& ARestoreViewName = String());
  void RestoreFromStream(TStream* AStream, Boolean AChildrenCreating = false,
                         Boolean AChildrenDeleting = false,
                         TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                         const String& ARestoreViewName = String());
  void RestoreFromStorage(const String& AStorageName, TvlCustomReaderClass AReaderClass,
                          Boolean AChildrenCreating = false, Boolean AChildrenDeleting = false,
                          TvlGridStorageOptions AOptions = vlGridDefaultStorageOptions,
                          const String& ARestoreViewName = String());

  const String& StoringName() const { return FStoringName; }
  void SetStoringName(const String& Value) { FStoringName = Value; }
  TvlGridStorageOptions StorageOptions() const { return FStorageOptions; }
  void SetStorageOptions(TvlGridStorageOptions Value) { FStorageOptions = Value; }
  // The "Version" the last restore read.
  Integer StoredVersion() const { return FStoredVersion; }
  Boolean IsRestoring() const { return FIsRestoring; }
  void SetIsRestoring(Boolean Value);
  const TvlGridGetStoredPropertiesEvent& OnGetStoredProperties() const { return FOnGetStoredProperties; }
  void SetOnGetStoredProperties(const TvlGridGetStoredPropertiesEvent& Value) {
    FOnGetStoredProperties = Value;
  }
  const TvlGridGetStoredPropertyValueEvent& OnGetStoredPropertyValue() const {
    return FOnGetStoredPropertyValue;
  }
  void SetOnGetStoredPropertyValue(const TvlGridGetStoredPropertyValueEvent& Value) {
    FOnGetStoredPropertyValue = Value;
  }
  const TvlGridSetStoredPropertyValueEvent& OnSetStoredPropertyValue() const {
    return FOnSetStoredPropertyValue;
  }
  void SetOnSetStoredPropertyValue(const TvlGridSetStoredPropertyValueEvent& Value) {
    FOnSetStoredPropertyValue = Value;
  }
  const TvlGridInitStoredObjectEvent& OnInitStoredObject() const { return FOnInitStoredObject; }
  void SetOnInitStoredObject(const TvlGridInitStoredObjectEvent& Value) { FOnInitStoredObject = Value; }

  // IvlStoredPropertiesProvider
  String GetStoredObjectName() override;
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // IvlStoredChildrenProvider
  TObject* CreateStoredChild(const String& AObjectName, const String& AClassName) override;
  void DeleteStoredChild(const String& AObjectName, TObject* AObject) override;
  // The stored children (none here; the table views list their items).
  void GetStoredChildren(TStringList* AChildren) override {}

  virtual void CreateCloned(TvlCustomGrid* AControl);
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  void SetControl(TvlControl* Value) override;
  Boolean GetIsDestroying() override;
  TComponent* GetParentComponent() override;
  Boolean HasParent() override;
  void Updating() override;
  void Updated() override;

  // Update lock: the view, its grid and its data controller together.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  Boolean IsUpdateLocked() const { return FUpdateLockCount > 0; }

  // Change reporting.
  void Changed(TvlGridViewChangeKind AChangeKind);
  // Takes ownership of AGridChange; False when it was dropped.
  Boolean Changed(TvlCustomGridChange* AGridChange);
  void LayoutChanged(Boolean AUpdateSelfOnly = true);
  Boolean SizeChanged(Boolean AUpdateSelfOnly = false, Boolean AKeepMaster = false);
  void ViewChanged();
  void ViewChanged(const TRect& AUpdateRect);
  // The repaint a style changed by a paint's handler asks for (after the
  // paint, TvlGridStylesChange): asked, then taken by the view's next paint
  // (its painter marks its start and end). A style changed again within
  // that paint lays the view out without asking for another one.
  enum TStylesRepaint { srNone, srAsked, srPainting };
  TStylesRepaint StylesRepaint() const { return FStylesRepaint; }
  void SetStylesRepaint(TStylesRepaint Value) { FStylesRepaint = Value; }
  // A scroll turns the rows that leave to those that come in (the table
  // view's Offset): a change a handler asks for meanwhile waits for the
  // scroll's end (Changed), laid out at once it would free the rows still
  // being turned.
  Boolean IsOffsetting() const { return FOffsetting; }
  void SetOffsetting(Boolean Value) { FOffsetting = Value; }
  void ViewChanged(TvlRegion* ARegion);
  virtual void BoundsChanged(Boolean AUpdateSelfOnly = true, Boolean AKeepMaster = false);
  void Invalidate(Boolean AHardUpdate = false);
  void RefreshCustomizationForm();
  void DoCustomization();
  virtual void LookAndFeelChanged();
  // Counts the changes that may alter a cell's look (any view change, its
  // styles' or its items' styles', the look and feel): a look kept for the
  // cells of one layout pass is used only at the count it was made at.
  Integer LookStamp() const { return FLookStamp; }
  void LookMayHaveChanged() { ++FLookStamp; }
  virtual void DetailVisibleChanged(TvlGridLevel* ADetailLevel, Integer APrevVisibleDetailCount,
                                    Integer AVisibleDetailCount) {}
  virtual void DetailDataChanged(TvlCustomGridView* ADetail) {}
  virtual void FocusChanged(Boolean AFocused);
  virtual void SetLevel(TvlGridLevel* Value);
  virtual void RestoreDefaults() {}

  // Assignment.
  void AssignSettings(TvlCustomGridView* ASource);
  void AssignPattern(TvlCustomGridView* APattern);

  // Clones and listener links.
  void AddClone(TvlCustomGridView* AClone);
  void RemoveClone(TvlCustomGridView* AClone);
  TvlGridListenerLink* AddListenerLink();
  void RemoveListenerLink(TvlGridListenerLink* ALink);
  void CheckSynchronizationAssignNeeded();
  void SynchronizeClones(Boolean AIfUnlocked);
  void SynchronizeWith(TvlCustomGridView* ASource);

  // Queries.
  virtual Boolean CanFocus();
  virtual Boolean Changeable();
  Boolean Focused();
  void SetFocused(Boolean Value);
  Boolean IsControlFocused();
  Boolean IsDetail();
  Boolean IsMaster();
  Boolean IsPattern();
  virtual Boolean IsVisibleFor(Boolean ALevelVisible);
  virtual Boolean IsDetailVisible(TvlCustomGridView* AView) { return false; }
  Boolean Visible() { return GetVisible(); }
  virtual Boolean GetVisible();
  Boolean HasAsClone(TvlCustomGridView* AGridView);
  Boolean HasAsMaster(TvlCustomGridView* AGridView);
  TvlCustomGridView* MasterGridView();
  Integer MasterRecordIndex();
  Integer MasterGridRecordIndex();
  TvlCustomGridView* PatternGridView() { return FPatternGridView ? FPatternGridView : this; }
  TvlCustomGrid* Grid() const;
  TvlLookAndFeel* LookAndFeel() const;
  TvlCustomLookAndFeelPainterClass LookAndFeelPainter() const;
  TvlGridSite* Site() const;
  Boolean Synchronization();
  void SetSynchronization(Boolean Value);
  Boolean IsSynchronization();
  virtual void SetTabStop(Boolean Value);
  TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  TvlCustomGridHitTest* GetHitTest(Integer X, Integer Y);

  Integer CloneCount() const { return static_cast<Integer>(FClones.size()); }
  TvlCustomGridView* Clones(Integer AIndex) const { return FClones[size_t(AIndex)]; }
  TvlCustomGridController* Controller() const { return FController; }
  TvlCustomDataController* DataController() const { return FDataController; }
  TvlGridLevel* Level() const { return FLevel; }
  TvlCustomGridPainter* Painter() const { return FPainter; }
  TComponent* Repository() const { return FRepository; }
  TvlControl* StorageControl() const { return FStorageControl; }
  TvlCustomGridViewData* ViewData() const { return FViewData; }
  TvlCustomGridViewInfo* ViewInfo() const { return FViewInfo; }
  TvlCustomGridViewInfoCache* ViewInfoCache() const { return FViewInfoCache; }
  TvlCustomGridBackgroundBitmaps* BackgroundBitmaps() const { return FBackgroundBitmaps; }
  TvlCustomGridOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior; }
  TvlCustomGridOptionsData* OptionsData() const { return FOptionsData; }
  TvlCustomGridOptionsSelection* OptionsSelection() const { return FOptionsSelection; }
  TvlCustomGridOptionsView* OptionsView() const { return FOptionsView; }
  TvlCustomGridStyles* Styles() const { return FStyles; }
  Integer OptionsCount() const { return static_cast<Integer>(FOptionsList.size()); }

  // Published: the site's properties and events.
  TDragMode DragMode() const;
  void SetDragMode(TDragMode Value);
  TComponent* PopupMenu() const;
  void SetPopupMenu(TComponent* Value);
  TNotifyEvent OnDblClick() const;
  void SetOnDblClick(const TNotifyEvent& Value);
  TDragDropEvent OnDragDrop() const;
  void SetOnDragDrop(const TDragDropEvent& Value);
  TDragOverEvent OnDragOver() const;
  void SetOnDragOver(const TDragOverEvent& Value);
  TEndDragEvent OnEndDrag() const;
  void SetOnEndDrag(const TEndDragEvent& Value);
  TKeyEvent OnKeyDown() const;
  void SetOnKeyDown(const TKeyEvent& Value);
  TKeyPressEvent OnKeyPress() const;
  void SetOnKeyPress(const TKeyPressEvent& Value);
  TKeyEvent OnKeyUp() const;
  void SetOnKeyUp(const TKeyEvent& Value);
  TMouseEvent OnMouseDown() const;
  void SetOnMouseDown(const TMouseEvent& Value);
  TNotifyEvent OnMouseEnter() const;
  void SetOnMouseEnter(const TNotifyEvent& Value);
  TNotifyEvent OnMouseLeave() const;
  void SetOnMouseLeave(const TNotifyEvent& Value);
  TMouseMoveEvent OnMouseMove() const;
  void SetOnMouseMove(const TMouseMoveEvent& Value);
  TMouseEvent OnMouseUp() const;
  void SetOnMouseUp(const TMouseEvent& Value);
  TMouseWheelEvent OnMouseWheel() const;
  void SetOnMouseWheel(const TMouseWheelEvent& Value);
  TMouseWheelUpDownEvent OnMouseWheelDown() const;
  void SetOnMouseWheelDown(const TMouseWheelUpDownEvent& Value);
  TMouseWheelUpDownEvent OnMouseWheelUp() const;
  void SetOnMouseWheelUp(const TMouseWheelUpDownEvent& Value);
  TStartDragEvent OnStartDrag() const;
  void SetOnStartDrag(const TStartDragEvent& Value);
  const TNotifyEvent& OnCustomization() const { return FOnCustomization; }
  void SetOnCustomization(const TNotifyEvent& Value) { FOnCustomization = Value; }

  // The data controller's update notification.
  virtual void DataControllerUpdate(TvlUpdateControlInfo* AInfo);

 protected:
  void Initialize() override;
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void CreateOptions();
  virtual void DestroyOptions();
  virtual void ConnectDataController();
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void SetParentComponent(TComponent* Value) override;
  void GetFakeComponentLinks(TList* AList) override;

  // Class-returning operations.
  virtual TvlCustomGridControllerClass GetControllerClass();
  virtual TClass GetDataControllerClass();
  virtual TvlCustomGridPainterClass GetPainterClass();
  virtual TvlCustomGridViewDataClass GetViewDataClass();
  virtual TvlCustomGridViewInfoCacheClass GetViewInfoCacheClass() { return nullptr; }
  virtual TvlCustomGridViewInfoClass GetViewInfoClass();
  virtual TvlCustomGridOptionsClass GetBackgroundBitmapsClass();
  virtual TvlCustomGridOptionsClass GetOptionsBehaviorClass();
  virtual TvlCustomGridOptionsClass GetOptionsDataClass();
  virtual TvlCustomGridOptionsClass GetOptionsSelectionClass();
  virtual TvlCustomGridOptionsClass GetOptionsViewClass();
  virtual TvlCustomGridStylesClass GetStylesClass();

  virtual void BeforeAssign(TvlCustomGridView* ASource);
  virtual void AssignProperties(TvlCustomGridView* ASource);
  virtual void AfterAssign(TvlCustomGridView* ASource);
  virtual void DoAssign(TvlCustomGridView* ASource) {}
  virtual void BeforeRestoring() {}
  virtual void AfterRestoring() {}
  // A stored child missing from the view (nil here).
  virtual TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) { return nullptr; }
  // A child of the view missing from the store (freed here).
  virtual void DeleteStoredObject(const String& AObjectName, TObject* AObject);
  void DoInitStoredObject(TObject* AObject);
  virtual void AfterUnlock();
  // After Changed(kind): tells the controller (deferred while locked).
  virtual void DoChanged(TvlGridViewChangeKind AChangeKind);
  virtual Boolean IsControlFocusedEx();
  virtual Boolean IsSizeDependentOnBounds() { return false; }
  virtual void CreateViewInfo();

  Boolean AssigningPattern() const { return FAssigningPattern; }
  Boolean AssigningSettings() const { return FAssigningSettings; }

 private:
  friend class TvlCustomGridOptions;
  friend class TvlCustomGridStyles;
  friend class TvlGridListenerLink;
  void AddOptions(TvlCustomGridOptions* AOptions);
  void RemoveOptions(TvlCustomGridOptions* AOptions);
  void UnregisterListenerLink(TvlGridListenerLink* ALink);
  void ChangeSiteEvent();

  Boolean FAssigningPattern{};
  Boolean FAssigningSettings{};
  TStylesRepaint FStylesRepaint{srNone};
  Boolean FOffsetting{};
  TvlCustomGridBackgroundBitmaps* FBackgroundBitmaps{};
  std::vector<TvlCustomGridView*> FClones;
  TvlCustomGridController* FController{};
  Boolean FIsChangeNotificationForControllerNeeded{};
  Boolean FIsCustomizationFormRefreshNeeded{};
  Boolean FIsSynchronizing{};
  TvlGridLevel* FLevel{};
  Integer FLookStamp{};
  std::vector<TvlGridListenerLink*> FListenerLinks;
  std::vector<TvlCustomGridOptions*> FOptionsList;
  TvlCustomGridOptionsBehavior* FOptionsBehavior{};
  TvlCustomGridOptionsData* FOptionsData{};
  TvlCustomGridOptionsSelection* FOptionsSelection{};
  TvlCustomGridOptionsView* FOptionsView{};
  TvlCustomGridPainter* FPainter{};
  TvlCustomGridView* FPatternGridView{};
  TComponent* FRepository{};
  TvlControl* FStorageControl{};
  TvlCustomGridStyles* FStyles{};
  Boolean FSynchronization{};
  Boolean FSynchronizationAssignNeeded{};
  Boolean FSynchronizationNeeded{};
  Integer FUpdateLockCount{};
  TvlCustomGridViewData* FViewData{};
  TvlCustomGridViewInfo* FViewInfo{};
  TvlCustomGridViewInfoCache* FViewInfoCache{};
  TNotifyEvent FOnCustomization;
  String FStoringName;
  TvlGridStorageOptions FStorageOptions{};
  Integer FStoredVersion{};
  Boolean FIsRestoring{};
  TvlGridGetStoredPropertiesEvent FOnGetStoredProperties;
  TvlGridGetStoredPropertyValueEvent FOnGetStoredPropertyValue;
  TvlGridSetStoredPropertyValueEvent FOnSetStoredPropertyValue;
  TvlGridInitStoredObjectEvent FOnInitStoredObject;
  // A clone: never streamed.
  Boolean FIsTransient{};

 protected:
  TvlCustomDataController* FDataController{};
};
using TvlCustomGridViewClass = TClassOf<TvlCustomGridView>;
