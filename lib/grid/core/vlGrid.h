// The grid control: its level tree and views, the active level and focused
// view, notification listeners, the update lock with its change queue, the
// navigator forwarding, streaming and renaming, and its three handlers (the
// grid controller with the drag-opening of level tabs, the grid painter and
// the grid view info).
#pragma once

#include <vector>

#include "lib/editors/buttons/vlNavigator.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/lookandfeel/vlControls.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"

class TChangeLink;
class TCustomImageList;
class TvlTimer;
class TvlTabSlants;
class TvlCustomGrid;
class TvlCustomGridChange;
class TvlCustomGridView;
class TvlCustomGridHitTest;
class TvlCustomGridController;
class TvlGridLevel;
class TvlGridLevelOptions;
class TvlGridLevelStyles;

using TvlCustomGridViewClass = TClassOf<TvlCustomGridView>;

CL_ENUM(TvlGridNotificationKind, Byte, gnkFocusedViewChanged, gnkFocusedRecordChanged, gnkRecordCountChanged,
        gnkContextMenu, gnkCustomization, gnkKeyDown)
using TvlGridNotificationKinds = TSet<TvlGridNotificationKind, 1>;
CL_ENUM(TvlGridCellState, Byte, gcsNone, gcsSelected, gcsPressed)

using TvlGridActiveTabChangedEvent = TDelegate<void(TvlCustomGrid* Sender, TvlGridLevel* ALevel)>;
CL_EVENT_TYPEINFO(TvlGridActiveTabChangedEvent)
using TvlGridFocusedViewChangedEvent =
    TDelegate<void(TvlCustomGrid* Sender, TvlCustomGridView* APrevFocusedView, TvlCustomGridView* AFocusedView)>;
CL_EVENT_TYPEINFO(TvlGridFocusedViewChangedEvent)
using TvlGridLayoutChangedEvent = TDelegate<void(TvlCustomGrid* Sender, TvlCustomGridView* AGridView)>;
CL_EVENT_TYPEINFO(TvlGridLayoutChangedEvent)

// Adds the cell text offsets (2 pixels each side) to a text width or height.
void vlGridAddTextOffsets(Integer& AValue);
TvlButtonState vlGridCellStateToButtonState(TvlGridCellState AState);
// A Boolean carried as the AData of a notification (gnkContextMenu: asked
// for from the keyboard): nil for False, the address 1 for True.
TObject* vlGridBooleanData(Boolean AValue);

// A listener of the grid's notifications.
class TvlCustomGridNotification : public TObject {
  CL_CLASS(TvlCustomGridNotification, TObject)
 public:
  virtual TvlGridNotificationKinds GetKinds();  // abstract
  virtual void Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled);  // abstract
};

// How the top-level tabs look.
class TvlGridLevelTabs : public TPersistent {
  CL_CLASS(TvlGridLevelTabs, TPersistent)
 public:
  virtual void Create(TvlCustomGrid* AOwner);
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  Integer ImageBorder() const { return FImageBorder; }
  void SetImageBorder(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TvlTabSlants* Slants() const { return FSlants; }
  void SetSlants(TvlTabSlants* Value);
  TvlPCStyleID Style() const { return FStyle; }
  void SetStyle(TvlPCStyleID Value);
  TvlCustomGrid* Owner() const { return FOwner; }
  // The grid's component notification: a freed image list is dropped.
  void Notification(TComponent* AComponent, TOperation AOperation);

 protected:
  TPersistent* GetOwner() override;
  virtual void Changed();

 private:
  void ImagesChanged(TObject* Sender);
  void SlantsChanged(TObject* Sender) { Changed(); }

  TvlCustomGrid* FOwner{};
  TvlTabSlants* FSlants{};
  TAlignment FCaptionAlignment{};
  Integer FImageBorder{};
  TCustomImageList* FImages{};
  TChangeLink* FImagesChangeLink{};
  TvlPCStyleID FStyle{};
};
using TvlGridLevelTabsClass = TClassOf<TvlGridLevelTabs>;

// --- Handlers of the grid -----------------------------------------------------------------------

class TvlCustomGridHandler : public TObject {
  CL_CLASS(TvlCustomGridHandler, TObject)
 public:
  virtual void Create(TvlCustomGrid* AControl);
  TvlCustomGrid* Control() const { return FControl; }
  TvlCustomGridView* ActiveView() const;
  TvlCustomGridController* ActiveController() const;

 private:
  TvlCustomGrid* FControl{};
};

// What the drag-opening does when the wait is over.
class TvlCustomGridDragOpenInfo : public TObject {
  CL_CLASS(TvlCustomGridDragOpenInfo, TObject)
 public:
  // Same class.
  virtual Boolean Equals(TvlCustomGridDragOpenInfo* AInfo);
  virtual void Run();  // abstract
};

class TvlGridDragOpenInfoTab : public TvlCustomGridDragOpenInfo {
  CL_CLASS(TvlGridDragOpenInfoTab, TvlCustomGridDragOpenInfo)
 public:
  virtual void Create(TvlGridLevel* ALevel);
  Boolean Equals(TvlCustomGridDragOpenInfo* AInfo) override;
  // Makes Level active.
  void Run() override;
  TvlGridLevel* Level{};
};

class TvlGridController : public TvlCustomGridHandler {
  CL_CLASS(TvlGridController, TvlCustomGridHandler)
 public:
  void Destroy() override;
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}
  virtual TCursor GetCursor(Integer X, Integer Y) { return crDefault; }
  virtual void DoCancelMode();
  virtual void FocusChanged();
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept);
  virtual void EndDrag(TObject* Target, Integer X, Integer Y);
  virtual void StartDrag(TDragObject*& DragObject) {}
  // A new info for a level tab under the hit test, else nil.
  virtual TvlCustomGridDragOpenInfo* GetDragOpenInfo(TvlCustomGridHitTest* AHitTest);
  void StartDragOpen(TvlCustomGridDragOpenInfo* AOpenInfo);
  void StopDragOpen();
  TvlCustomGridDragOpenInfo* DragOpenInfo() const { return FDragOpenInfo; }
  TvlTimer* DragOpenTimer() const { return FDragOpenTimer; }

 private:
  void DragOpenTimerHandler(TObject* Sender);

  TvlCustomGridDragOpenInfo* FDragOpenInfo{};
  TvlTimer* FDragOpenTimer{};
};
using TvlGridControllerClass = TClassOf<TvlGridController>;

class TvlGridPainter : public TvlCustomGridHandler {
  CL_CLASS(TvlGridPainter, TvlCustomGridHandler)
 public:
  TvlCanvas* Canvas() const;
  virtual void Paint();
  // The grid and, with AInvalidateDetails, every view site in it.
  virtual void Invalidate(Boolean AInvalidateDetails);
  virtual void Invalidate(const TRect& R);
};
using TvlGridPainterClass = TClassOf<TvlGridPainter>;

// The details site of the root level: the whole grid. Its tabs are the top
// levels, its active level and view the grid's, and a tab change sets the
// grid's ActiveLevel.
class TvlGridTopDetailsSiteViewInfo : public TvlCustomGridDetailsSiteViewInfo {
  CL_CLASS(TvlGridTopDetailsSiteViewInfo, TvlCustomGridDetailsSiteViewInfo)
 public:
  using inherited::Create;
  virtual void Create(TvlCustomGrid* AControl);
  // Hides the sites of the views that are not active, then lays out.
  void Calculate(Integer ALeftBound, Integer ATopBound) override;
  using inherited::GetHitTest;
  TvlCustomGridHitTest* GetHitTest(Integer X, Integer Y) { return GetHitTest(TPoint{X, Y}); }
  void ChangeActiveTab(TvlGridLevel* ALevel, Boolean AFocusView) override;
  Boolean DetailHasData(TvlGridLevel* ALevel) override;
  Boolean SupportsTabAccelerators() override { return true; }
  void VisibilityChanged(Boolean AVisible) override;
  TvlControl* GetContainer() override;
  TvlCustomGridDesignController* GetDesignController() override;
  TvlCanvas* GetCanvas() override;
  void InitTabHitTest(TvlGridDetailsSiteTabHitTest* AHitTest) override;
  TvlCustomGrid* Control() const { return FControl; }

 protected:
  TvlCustomGridRecord* GetMasterRecord() override { return nullptr; }
  Integer GetMaxHeight() override;
  Integer GetMaxWidth() override;
  TvlCustomGridView* FindActiveGridView() override;
  TvlGridLevel* GetActiveLevel() override;
  // With an active view or with tabs.
  Boolean GetVisible() override;

 private:
  TvlCustomGrid* FControl{};
};

class TvlGridViewInfo : public TvlCustomGridHandler {
  CL_CLASS(TvlGridViewInfo, TvlCustomGridHandler)
 public:
  void Create(TvlCustomGrid* AControl) override;
  void Destroy() override;
  virtual void MainCalculate();
  virtual TvlCustomGridHitTest* GetHitTest(Integer X, Integer Y);
  TRect Bounds() const;
  TRect ClientBounds() const;
  TColor EmptyAreaColor() const;
  TvlGridTopDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSiteViewInfo; }
  Boolean IsCalculating() const { return FIsCalculating; }

 private:
  void CreateDetailsSiteViewInfo();
  void DestroyDetailsSiteViewInfo();

  TvlGridTopDetailsSiteViewInfo* FDetailsSiteViewInfo{};
  // What the site keeps across its recreations (the scrolled tab row).
  TvlCustomGridDetailsSiteViewInfoCachedInfo* FDetailsSiteCachedInfo{};
  Boolean FIsCalculating{};
};
using TvlGridViewInfoClass = TClassOf<TvlGridViewInfo>;

// --- The grid control ---------------------------------------------------------------------------

class TvlCustomGrid : public TvlControl, public IvlNavigator, public IvlSkinnableControl {
  CL_CLASS(TvlCustomGrid, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Views.
  TvlCustomGridView* CreateView(TvlCustomGridViewClass AViewClass);
  void AddView(TvlCustomGridView* AView);
  void RemoveView(TvlCustomGridView* AView);
  Boolean ViewExists(TvlCustomGridView* AView);
  void DestroyViews();

  // Focus and activation.
  void CheckFocusedView();
  void RemoveFocus(Boolean AGoForward);
  void UpdateFocusState(Boolean AIsFocused);

  // Notifications.
  void RegisterNotification(TvlCustomGridNotification* ANotification);
  void UnregisterNotification(TvlCustomGridNotification* ANotification);
  Boolean SendNotifications(TvlGridNotificationKind AKind, TObject* AData = nullptr);

  // Update lock and changes.
  void BeginUpdate();
  void EndUpdate();
  void CancelUpdate();
  Boolean UpdateLocked() const { return FUpdateLockCount > 0; }
  // Takes ownership of AGridChange.
  using inherited::Changed;
  void Changed(TvlCustomGridChange* AGridChange);
  void ExecuteChange(TvlCustomGridChange* AGridChange);
  void RemoveViewChanges(TvlCustomGridView* AView);
  // Drops the queued changes that AChange covers (their IsCompatibleWith):
  // for a change that runs at once, past the queue.
  void RemoveChangesCoveredBy(TvlCustomGridChange* AChange);
  Integer QueuedChangeCount() const { return static_cast<Integer>(FChanges.size()); }
  // Takes AObject, which the data no longer names but a paint or layout in
  // progress may still read (a record of the rows being painted or laid
  // out), and frees it when the outermost paint or layout ends, after the
  // changes held back meanwhile ran. False when no view paints or lays out:
  // then the caller frees it.
  Boolean KeepUntilPaintEnds(TObject* AObject);
  // Runs AGridChange when the outermost paint or layout ends (at once when
  // none is in progress): a view whose records were renewed while its info
  // calculated is laid out again after that calculation.
  void ChangedAfterWork(TvlCustomGridChange* AGridChange);
  // A paint or layout is in progress, so that ChangedAfterWork waits for its
  // end; false also deep in the changes run after work (a layout flipping
  // scroll bars for ever asks again each round).
  Boolean CanChangeAfterWork() const;
  // A view paints, outside any layout: a handler of the paint runs now.
  Boolean IsPainting() const { return FPaintDepth > 0 && FLayoutDepth == 0; }
  virtual void LayoutChanged();
  virtual void SizeChanged();
  virtual void RootViewDataChanged(TvlCustomGridView* AView);
  virtual Boolean HideTabsForEmptyRoot();
  void Invalidate(Boolean AHardUpdate);
  using TvlControl::Invalidate;
  virtual void DoLayoutChanged(TvlCustomGridView* AGridView);
  void TranslationChanged() override { SizeChanged(); }

  // Properties.
  TvlGridLevel* ActiveLevel() const { return FActiveLevel; }
  void SetActiveLevel(TvlGridLevel* Value);
  TvlCustomGridView* ActiveView() const;
  TvlGridController* Controller() const { return FController; }
  Boolean DragOpening() const { return FDragOpening; }
  void SetDragOpening(Boolean Value) { FDragOpening = Value; }
  Integer DragOpeningWaitTime() const { return FDragOpeningWaitTime; }
  // Never below 0.
  void SetDragOpeningWaitTime(Integer Value);
  TvlCustomGridView* FocusedView() const { return FFocusedView; }
  void SetFocusedView(TvlCustomGridView* Value);
  TvlGridLevel* Levels() const { return FLevels; }
  TvlGridLevelTabs* LevelTabs() const { return FLevelTabs; }
  void SetLevelTabs(TvlGridLevelTabs* Value);
  TvlCustomLookAndFeelPainterClass LookAndFeelPainter();
  TvlGridPainter* Painter() const { return FPainter; }
  TvlGridLevelOptions* RootLevelOptions() const;
  void SetRootLevelOptions(TvlGridLevelOptions* Value) {}
  TvlGridLevelStyles* RootLevelStyles() const;
  void SetRootLevelStyles(TvlGridLevelStyles* Value) {}
  Boolean TabStop() const { return FTabStop; }
  void SetTabStop(Boolean Value);
  // The grid lives in a drop-down window (its sites then count as focused).
  Boolean IsPopupControl() const { return FIsPopupControl; }
  void SetIsPopupControl(Boolean Value) { FIsPopupControl = Value; }
  Integer ViewCount() const { return static_cast<Integer>(FViews.size()); }
  TvlCustomGridView* Views(Integer AIndex) const { return FViews[size_t(AIndex)]; }
  TvlGridViewInfo* ViewInfo() const { return FViewInfo; }
  TvlNavigatorControlNotifier* NavigatorNotifier() const { return FNavigatorNotifier; }
  const TvlGridActiveTabChangedEvent& OnActiveTabChanged() const { return FOnActiveTabChanged; }
  void SetOnActiveTabChanged(const TvlGridActiveTabChangedEvent& Value) { FOnActiveTabChanged = Value; }
  const TvlGridFocusedViewChangedEvent& OnFocusedViewChanged() const { return FOnFocusedViewChanged; }
  void SetOnFocusedViewChanged(const TvlGridFocusedViewChangedEvent& Value) { FOnFocusedViewChanged = Value; }
  const TvlGridLayoutChangedEvent& OnLayoutChanged() const { return FOnLayoutChanged; }
  void SetOnLayoutChanged(const TvlGridLayoutChangedEvent& Value) { FOnLayoutChanged = Value; }

  // IvlNavigator: forwarded to the focused view.
  Boolean IsAppendAllowed() override;
  Boolean IsDeleteAllowed() override;
  Boolean IsEditAllowed() override;
  Boolean IsInsertAllowed() override;
  Boolean IsDataActive() override;
  Boolean IsAtFirstRecord() override;
  Boolean HasSavedBookmark() override;
  Boolean IsInEditState() override;
  Boolean IsAtLastRecord() override;
  void DropSavedBookmark() override;
  void ExecuteNavigatorAction(Integer AButtonIndex) override;
  TvlNavigatorControlNotifier* GetControlNotifier() override { return FNavigatorNotifier; }
  Boolean IsNavigatorSupported() override { return true; }

  // IInterface (a component: not counted).
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override { return TvlControl::QueryInterface(IID, Obj); }
  Integer _AddRef() override { return TvlControl::_AddRef(); }
  Integer _Release() override { return TvlControl::_Release(); }

  // Streaming and renaming.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void Loaded() override;
  void SetName(const String& Value) override;

  // Child components (views read from a form attach here).
  void AddChildComponent(TvlControlChildComponent* AComponent) override;
  void RemoveChildComponent(TvlControlChildComponent* AComponent) override;

  // Platform overrides.
  Boolean HasFocusState() override;
  Boolean MayFocus() override { return false; }
  void BoundsChanged() override;
  // The views' styles hear it (font listeners): their size changes run once.
  void FontChanged() override;
  void FocusChanged() override;
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) override;
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, Integer X, Integer Y) override;
  void DoContextPopup(TPoint MousePos, Boolean& Handled) override;
  TCursor GetCurrentCursor(Integer X, Integer Y) override;
  void CancelMouseOperations() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // CM_DIALOGCHAR: a top-level tab's accelerator is taken here.
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void CreateHandlers();
  virtual void DestroyHandlers();
  virtual void DoActiveTabChanged(TvlGridLevel* ALevel);
  virtual void FocusedViewChanged(TvlCustomGridView* APrevFocusedView, TvlCustomGridView* AFocusedView);
  virtual TvlGridControllerClass GetControllerClass();
  virtual TvlCustomGridViewClass GetDefaultViewClass() { return nullptr; }
  virtual TClass GetLevelsClass();
  virtual TvlGridLevelTabsClass GetLevelTabsClass();
  virtual TvlGridPainterClass GetPainterClass();
  virtual TvlGridViewInfoClass GetViewInfoClass();

 private:
  friend class TvlGridLevel;
  friend class TvlGridUse;
  void SetLevels(TvlGridLevel* Value);
  void ProcessChanges();
  // Frees the queued and not yet run changes for which ARemove answers true.
  template <typename F>
  void RemoveChangesIf(F ARemove);
  IvlNavigator* FocusedNavigator();
  TComponent* GetRenameItem(Integer AIndex);

  TvlGridLevel* FActiveLevel{};
  std::vector<TvlCustomGridChange*> FChanges;
  // The working lists of the queue runs in progress (nested runs stack up):
  // a removed view's changes leave them too.
  std::vector<std::vector<TvlCustomGridChange*>*> FRunningChanges;
  // The changes asked for while a view paints (TvlGridUse), and those that
  // wait for a layout (ChangedAfterWork), run when the outermost paint or
  // layout ends; the depths of the paints and layouts in progress.
  std::vector<TvlCustomGridChange*> FPaintChanges;
  Integer FPaintDepth{};
  Integer FLayoutDepth{};
  // The runs of the changes held back for the work's end, nested.
  Integer FAfterWorkDepth{};
  static constexpr Integer MaxAfterWorkDepth = 4;
  // What the data let go of while a view painted or laid out (KeepUntilPaintEnds).
  std::vector<TObject*> FPaintLeftovers;
  void RunPaintChanges();
  // The outermost paint ended: the held-back changes run, then the leftovers go.
  void EndPaint();
  void FreePaintLeftovers();
  TvlGridController* FController{};
  Boolean FDragOpening{};
  Integer FDragOpeningWaitTime{};
  TvlCustomGridView* FFocusedView{};
  Boolean FLastFocused{};
  TvlGridLevel* FLevels{};
  TvlGridLevelTabs* FLevelTabs{};
  TvlNavigatorControlNotifier* FNavigatorNotifier{};
  std::vector<TvlCustomGridNotification*> FNotifications;
  TvlGridPainter* FPainter{};
  TvlGridViewInfo* FViewInfo{};
  Boolean FTabStop{};
  Boolean FIsPopupControl{};
  Integer FUpdateLockCount{};
  std::vector<TvlCustomGridView*> FViews;
  std::vector<TComponent*> FRenameItems;
  TvlGridActiveTabChangedEvent FOnActiveTabChanged;
  TvlGridFocusedViewChangedEvent FOnFocusedViewChanged;
  TvlGridLayoutChangedEvent FOnLayoutChanged;
};

// The grid or one of its views in use: painted or laid out. A handler run
// meanwhile (a custom draw, a summary's text) may free an item of a view, a
// view or the grid, none of which may be destroyed while the work still reads
// the view infos that name it. So the grid is held with all it encloses: what
// is freed meanwhile is detached at once and destroyed when the outermost use
// ends; an item's removal then lays the view out and repaints it.
// A change a handler asks for while a view paints (a column's width, the
// grid lines) would lay the view out at once and free the view infos the
// paint still reads: it waits until the outermost paint ends, then runs. A
// data change renews the view's records at once; those the paint or layout
// still reads wait, detached, until it ends (KeepUntilPaintEnds). A
// layout's changes are not held back: its own size changes (its scroll bars
// showing or hiding) run within it, where they settle, also in a paint.
class TvlGridUse {
 public:
  enum TPainting { Painting };
  explicit TvlGridUse(TvlCustomGrid* AGrid) : TvlGridUse(AGrid, AGrid, false) {}
  // A view outside any grid holds itself with its items.
  explicit TvlGridUse(TvlCustomGridView* AView);
  TvlGridUse(TvlCustomGridView* AView, TPainting);
  ~TvlGridUse() noexcept(false);
  TvlGridUse(const TvlGridUse&) = delete;
  TvlGridUse& operator=(const TvlGridUse&) = delete;

 private:
  TvlGridUse(TComponent* AHeld, TvlCustomGrid* AGrid, Boolean APainting);
  TDispatchHold FHold;
  TvlCustomGrid* FGrid;
  Boolean FPainting;
};

// The grid with its properties published for form streaming.
class TvlGrid : public TvlCustomGrid {
  CL_CLASS(TvlGrid, TvlCustomGrid)
};

// The queue's thinning of a working list (after merging): drops every change
// covered by a later one, then every one covered by an earlier survivor,
// freeing what it drops. The plain form compares every pair; the indexed form
// gives the same list comparing only changes of related views.
void vlGridThinChangesByPairs(std::vector<TvlCustomGridChange*>& AList);
void vlGridThinChangesIndexed(std::vector<TvlCustomGridChange*>& AList);
// Moves AQueue into AList, dropping (freeing) every cumulative change equal
// to one already moved.
void vlGridMergeChanges(std::vector<TvlCustomGridChange*>& AQueue, std::vector<TvlCustomGridChange*>& AList);
