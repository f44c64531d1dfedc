// The input of the record views: the table controller (focused item and
// record, navigation through the data controller, keys, incremental search,
// the top record and the vertical scroll bar; selection, mouse, pull
// focusing and record drag and drop) and its in-place editing controller
// (one editor over the focused cell, taken from a cache per properties).
//
// The concrete views (table, banded, card) derive from these and add arrow
// keys, Home/End, horizontal scrolling and the visual order of items; what
// only they know of their layout (how many records fit, where an item is)
// comes through the virtual operations marked below.
#pragma once

#include <functional>

#include "lib/foundation/vlClasses.h"
#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomEdit;
class TvlCustomEditData;
class TvlCustomEditProperties;
class TvlInplaceEditList;
class TvlTimer;
class TvlCustomGridRecord;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridTableController;
class TvlCustomGridDragOpenInfo;
class TvlGridRecordHitTest;

// --- The in-place editing controller ------------------------------------------------------------

class TvlGridEditingController : public TObject {
  CL_CLASS(TvlGridEditingController, TObject)
 public:
  virtual void Create(TvlCustomGridTableController* AController);
  void Destroy() override;

  // AItem nil: the focused item. Activated plainly, by a typed character, or
  // by a click replayed inside the editor.
  virtual void ShowEdit(TvlCustomGridTableItem* AItem = nullptr);
  virtual void ShowEdit(TvlCustomGridTableItem* AItem, Char AKey);
  virtual void ShowEdit(TvlCustomGridTableItem* AItem, TShiftState AShift, Integer X, Integer Y);
  // Accept: the editor validates and posts first (a refusal raises EAbort or
  // the editor's validation error, and the editor stays).
  virtual void HideEdit(Boolean Accept);
  // An item's properties changed kind: its cached editor goes.
  virtual void RemoveEdit(TvlCustomEditProperties* AProperties);
  // Places the editor over the focused cell (now, or before the next paint).
  // From within a cell's calculation it always waits: placing fires OnInitEdit,
  // whose handler may free a column and with it the cells being calculated.
  void UpdateEdit(Boolean AInCalculation = false);
  // Reloads the editing item's value into the editor.
  void UpdateEditValue();
  // Posts the editor's modified value into the data controller's edit buffer.
  void UpdateValue();
  // With AlwaysShowEditor: shows the editor for the focused item, or hides it.
  void CheckEditShowing();
  // Shows AItem's editor after the double-click time.
  virtual void StartEditShowingTimer(TvlCustomGridTableItem* AItem);
  void StopEditShowingTimer();
  // Whether a record change hides the editor (else it is moved and refilled).
  virtual Boolean IsNeedingEditHiding();
  // Around the view info's calculation after an offset: a shown editor whose
  // cell left the view is parked at Left 30000, keeping value and focus.
  virtual void BeforeViewInfoCalculate();
  virtual void AfterViewInfoCalculate();
  // The focus may leave the editor (no editor, or one without focus or hiding).
  virtual Boolean CanRemoveEditFocus();
  // A click on a focused cell shows the editor at once (OptionsBehavior.ImmediateEditor here).
  virtual Boolean IsImmediateEditing();
  virtual Boolean CanHideEditOnExit() { return true; }
  // The postponed placement, run before the next paint.
  void DoUpdateEdit();
  void CheckPostponedPlacement() {
    if (FEditUpdateNeeded) DoUpdateEdit();
  }

  TvlCustomGridTableController* Controller() const { return FController; }
  TvlCustomGridTableView* GridView() const;
  TvlCustomEdit* Edit() const { return FEdit; }
  TvlCustomGridTableItem* EditingItem() const { return FEditingItem; }
  void SetEditingItem(TvlCustomGridTableItem* Value);
  Boolean IsEditing() const { return FEditingItem != nullptr; }
  Boolean IsEditPlaced() const { return FIsEditPlaced; }
  Boolean IsErrorOnEditExit() const { return FIsErrorOnEditExit; }
  Boolean EditHiding() const { return FEditHiding; }
  Boolean EditPreparing() const { return FEditPreparing; }
  Boolean EditingItemSetting() const { return FEditingItemSetting; }
  TvlInplaceEditList* EditList() const { return FEditList; }
  TvlTimer* EditShowingTimer() const { return FEditShowingTimer; }
  // The editor's active properties while an item is edited.
  TvlCustomEditProperties* EditingProperties() const;

  // The left position of a parked editor.
  static constexpr Integer ParkedEditLeft = 30000;

 protected:
  // The item may start editing (its CanInitEditing).
  virtual Boolean ItemCanInitEditing(TvlCustomGridTableItem* AItem);
  virtual Boolean CanInitEditing();
  virtual Boolean CanUpdateEditValue();
  virtual void EditChanged(TObject* Sender) {}
  virtual void DoEditKeyDown(Word& Key, TShiftState Shift);
  virtual void InitEdit();
  virtual void DoHideEdit();
  virtual void DoPostEditingData();
  virtual Boolean PrepareEdit(TvlCustomGridTableItem* AItem, Boolean AOnMouseEvent);
  virtual void AssignEditEvents();
  virtual void UnassignEditEvents();

  void EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditChangedHandler(TObject* Sender);
  void EditEditing(TObject* Sender, Boolean& CanEdit);
  void EditExit(TObject* Sender);
  void EditFocusChanged(TObject* Sender);
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditKeyPress(TObject* Sender, Char& Key);
  void EditKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void EditPostEditValue(TObject* Sender);
  void EditValueChangedHandler(TObject* Sender);

 private:
  // A key's handler ended AEdit's editing: the key is dropped (Key 0).
  Boolean EditPutAway(TvlCustomEdit* AEdit, Word& Key);
  void InitEditPosition();
  void EditShowingTimerHandler(TObject* Sender);
  Boolean IsEditCut();
  // The shown editor was freed elsewhere (with the site it is placed on).
  void EditFreed(TComponent* Sender);
  void SetEdit(TvlCustomEdit* Value);
  TvlFreeNotificator* FEditNotificator{};

  TvlCustomGridTableController* FController{};
  TvlCustomEdit* FEdit{};
  TvlCustomEditData* FEditData{};
  Boolean FEditHiding{};
  TvlCustomGridTableItem* FEditingItem{};
  Boolean FEditingItemSetting{};
  TvlInplaceEditList* FEditList{};
  Boolean FEditPreparing{};
  TvlTimer* FEditShowingTimer{};
  TvlCustomGridTableItem* FEditShowingTimerItem{};
  Boolean FEditUpdateNeeded{};
  Boolean FInitiatingEditing{};
  Boolean FIsEditPlaced{};
  Boolean FIsErrorOnEditExit{};
  Boolean FPosting{};
  // The last ShowEdit found the editor ready.
  Boolean FEditPrepared{};
  TNotifyEvent FPrevEditOnChange;
  TNotifyEvent FPrevEditOnEditValueChanged;
  TvlCustomEditProperties* FEditProperties{};
};
using TvlGridEditingControllerClass = TClassOf<TvlGridEditingController>;

// --- The table controller -----------------------------------------------------------------------

class TvlCustomGridTableController : public TvlCustomGridController {
  CL_CLASS(TvlCustomGridTableController, TvlCustomGridController)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;

  TvlCustomGridTableView* GridView() const;
  TvlGridEditingController* EditingController() const { return FEditingController; }

  // --- Focused item ---
  TvlCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  virtual void SetFocusedItem(TvlCustomGridTableItem* Value);
  Integer FocusedItemIndex() const;
  void SetFocusedItemIndex(Integer Value);
  virtual void FocusedItemChanged(TvlCustomGridTableItem* APrevFocusedItem);
  void FocusFirstAvailableItem();
  // Focuses the next focusable item after AItem, wrapping (an item giving up its focus).
  Boolean FocusNextItem(TvlCustomGridTableItem* AItem);
  Boolean FocusNextItem(Integer AFocusedItemIndex, Boolean AGoForward, Boolean AGoOnCycle,
                        Boolean AGoToNextRecordOnCycle, Boolean AFollowVisualOrder);
  Boolean FocusNextCell(Boolean AGoForward, Boolean AProcessCellsOnly = true, Boolean AAllowCellsCycle = true,
                        Boolean AFollowVisualOrder = true);
  virtual Integer FindNextItem(Integer AFocusedItemIndex, Boolean AGoForward, Boolean AGoOnCycle,
                               Boolean AFollowVisualOrder, Boolean& ACycleChanged, TvlCustomGridRecord* ARecord);
  virtual Boolean CanFocusNextItem(Integer AFocusedItemIndex, Integer ANextItemIndex, Boolean AGoForward,
                                   Boolean AGoOnCycle, Boolean AGoToNextRecordOnCycle);
  // Scrolls the item into view (the concrete views do; nothing here).
  virtual void MakeItemVisible(TvlCustomGridTableItem* AItem) {}
  void MakeFocusedItemVisible();

  // --- Focused record ---
  Integer FocusedRecordIndex();
  void SetFocusedRecordIndex(Integer Value);
  TvlCustomGridRecord* FocusedRecord() { return GetFocusedRecord(); }
  void SetFocusedRecordValue(TvlCustomGridRecord* Value) { SetFocusedRecord(Value); }
  virtual TvlCustomGridRecord* GetFocusedRecord();
  virtual void SetFocusedRecord(TvlCustomGridRecord* Value);
  // From the view's dispatch of the data controller's focus change.
  virtual void FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                    Boolean ANewItemRecordFocusingChanged);
  void DetailFocused(TvlCustomGridView* ADetail) override;
  Boolean NewItemRecordFocused();
  void SetNewItemRecordFocused(Boolean Value);
  TvlCustomGridTableController* MasterController();
  virtual Boolean IsStart();
  virtual Boolean IsFinish();
  virtual Boolean CanFocusCells() { return true; }

  // --- Navigation (each answers whether the focus moved) ---
  virtual Boolean GoToFirst(Boolean ASyncSelection = true);
  virtual Boolean GoToLast(Boolean AGoIntoDetail, Boolean ASyncSelection = true);
  virtual Boolean GoToNext(Boolean AGoIntoDetail, Boolean ASyncSelection = true);
  virtual Boolean GoToPrev(Boolean AGoIntoDetail, Boolean ASyncSelection = true);
  Boolean FocusNextRecord(Integer AFocusedRecordIndex, Boolean AGoForward, Boolean AGoOnCycle,
                          Boolean AGoIntoDetail, Boolean AGoOutOfDetail);
  Boolean FocusNextRecordWithSelection(Integer AFocusedRecordIndex, Boolean AGoForward, Boolean AGoOnCycle,
                                       Boolean AGoIntoDetail, Boolean ASyncSelection = true);
  Boolean FocusRecord(Integer AFocusedRecordIndex, Boolean ASyncSelection);
  virtual Integer FindNextRecord(Integer AFocusedRecordIndex, Boolean AGoForward, Boolean AGoOnCycle,
                                 Boolean& ACycleChanged);
  virtual void FocusNextPage(Boolean ASyncSelection);
  virtual void FocusPrevPage(Boolean ASyncSelection);
  virtual void MakeFocusedRecordVisible();
  virtual void MakeRecordVisible(TvlCustomGridRecord* ARecord);

  // --- Editing support ---
  virtual Boolean CanAppendRecord(Boolean ACheckOptions);
  virtual Boolean CanInsertRecord(Boolean ACheckOptions);
  virtual Boolean CanDeleteRecord(Boolean ACheckOptions);
  virtual Boolean CanEdit();
  // The views ask before hiding their horizontal scroll bar.
  virtual Boolean CanHideHorzScrollBar() { return true; }
  virtual Boolean IsCancelOnExitNeeded();
  virtual void CreateNewRecord(Boolean AtEnd);
  virtual void DeleteSelection();
  // True: stop, the move is done (or the view went).
  Boolean CheckEditing(Integer& AFocusedRecordIndex, Boolean AGoForward);
  virtual void CheckEdit();
  virtual void PostCheckEdit();
  Boolean CheckEditNeeded() const { return FCheckEditNeeded; }
  void DropCheckEdit() { FCheckEditNeeded = false; }
  TvlCustomGridTableItem* EditingItem() const;
  virtual void SetEditingItem(TvlCustomGridTableItem* Value);
  Boolean IsEditing() const;
  // The editing controller drops the editor it keeps for AProperties.
  virtual void RemoveEdit(TvlCustomEditProperties* AProperties);
  virtual TvlCustomEditProperties* EditingProperties();
  virtual void UpdateEditValue();
  virtual void UpdateRecord();
  Boolean AllowCheckEdit() const { return FAllowCheckEdit; }
  void SetAllowCheckEdit(Boolean Value) { FAllowCheckEdit = Value; }
  Boolean BlockRecordKeyboardHandling() const { return FBlockRecordKeyboardHandling; }
  void SetBlockRecordKeyboardHandling(Boolean Value) { FBlockRecordKeyboardHandling = Value; }

  // --- Top record and scroll bar ---
  Integer TopRecordIndex() const { return FTopRecordIndex; }
  void SetTopRecordIndex(Integer Value);
  virtual void CheckTopRecordIndex(Integer& AValue);
  virtual Integer GetMaxTopRecordIndex();
  // How many records fit from AFirstRecordIndex down (or up). The concrete
  // views answer from their layout; here every record from there fits.
  virtual Integer GetVisibleRecordCount(Integer AFirstRecordIndex, Boolean ACalculateDown = true);
  // The records shown now.
  Integer VisibleRecordCount() { return GetVisibleRecordCount(FTopRecordIndex, true); }
  virtual Integer GetScrollBarOffsetBegin();
  virtual Integer GetScrollBarOffsetEnd();
  virtual Integer GetScrollBarPos();
  virtual Integer GetScrollBarRecordCount();
  virtual void SetScrollBarPos(Integer APos);
  virtual void ScrollPage(Boolean AForward);
  virtual void ScrollData(Boolean AForward, Integer ACount);
  virtual void ScrollPageDown();
  virtual void ScrollPageUp();
  virtual void UpdateScrollBars() { TvlCustomGridController::UpdateScrollBars(false); }
  void PostGridModeBufferCountUpdate();
  void CheckCoordinates() override;
  Boolean AllowAppendRecord() const { return FAllowAppendRecord; }
  void SetAllowAppendRecord(Boolean Value) { FAllowAppendRecord = Value; }

  // --- Keyboard ---
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  virtual Boolean IsKeyForController(Word AKey, TShiftState AShift);
  virtual void DoIncSearchKeyDown(Word& Key, TShiftState Shift);
  virtual TvlCustomGridTableItem* GetIncSearchItem();
  // The item being searched (nil when no search runs).
  TvlCustomGridTableItem* IncSearchingItem();
  void SetIncSearchingItem(TvlCustomGridTableItem* Value) { FIncSearchingItem = Value; }
  String IncSearchingText();
  void SetIncSearchingText(const String& Value);
  Boolean IsIncSearching();
  virtual void CancelIncSearching();
  Boolean EatKeyPress() const { return FEatKeyPress; }
  void SetEatKeyPress(Boolean Value) { FEatKeyPress = Value; }

  // --- Selection ---
  Boolean MultiSelect();
  Boolean GetMultiSelect() { return MultiSelect(); }
  void SelectAllRecords() { SelectAll(); }
  Boolean IsMultiSelectPossible(Boolean ACheckFocus = true);
  Integer SelectedRecordCount();
  TvlCustomGridRecord* SelectedRecords(Integer AIndex);
  virtual Boolean IsRecordSelected(TvlCustomGridRecord* ARecord);
  virtual void ChangeRecordSelection(TvlCustomGridRecord* ARecord, Boolean Value);
  virtual void ClearSelection();
  virtual void SelectAll();
  void SetSelectionAnchor(Integer ARecordIndex);
  virtual void SelectFocusedRecordOnly();
  void SyncSelectionWithFocus(Boolean ASelectFocusedOnly);
  void SyncSelectionAfterFocusing();
  void SelectFromAnchorToFocused(Boolean AReplace);
  virtual void DoNormalSelection();
  virtual void DoRangeSelection(Boolean AReplace);
  void ToggleFocusedRecordSelection();
  void UnselectFocusedRecordOnExit(TvlCustomGridRecord* ARecord);
  virtual void InvalidateFocusedRecord();
  virtual void InvalidateSelection();
  virtual Boolean SupportsRecordSelectionToggle() { return true; }
  virtual Boolean SupportsAdditiveRangeSelection() { return true; }
  virtual void ResetRecordUnselecting();
  virtual Boolean IsKeyForMultiSelect(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged);
  virtual Boolean ProcessMultiSelectKey(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged);
  virtual void DoMultiSelectKey(Word AKey, TShiftState AShift);
  virtual Boolean IsMouseSelectionNeeded(TvlCustomGridHitTest* AHitTest, TShiftState AShift);
  virtual void DoMouseSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift);
  virtual void DoMouseUpSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift);
  virtual Boolean CanPostponeRecordSelection(TShiftState AShift);
  Boolean IsRecordUnselecting() const { return FIsRecordUnselecting; }
  Integer UnselectingRecordIndex() const { return FUnselectingRecordIndex; }

  // --- Mouse, pull focusing ---
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoCancelMode() override;
  Boolean CanFocusOnClick(Integer X, Integer Y) override;
  TvlCustomGridCellViewInfo* ClickedCellViewInfo() const { return FClickedCellViewInfo; }
  void SetClickedCellViewInfo(TvlCustomGridCellViewInfo* Value) { FClickedCellViewInfo = Value; }
  // What the records and data cells ask on clicks: whether a click at the hit
  // test may focus its record, focusing the clicked record, and a click that
  // focused the item without an editor (ImmediateEditor shows it on mouse up).
  virtual Boolean IsClickHitTest(TvlCustomGridHitTest* AHitTest) { return true; }
  virtual void FocusRecordOnClick(TvlCustomGridRecord* ARecord, TShiftState AShift) { SetFocusedRecord(ARecord); }
  Boolean IsReadyForImmediateEditing() const { return FIsReadyForImmediateEditing; }
  void SetIsReadyForImmediateEditing(Boolean Value) { FIsReadyForImmediateEditing = Value; }
  Boolean IsPullFocusing() const { return FIsPullFocusing; }
  // Where the pull began (held while pulling; nil otherwise).
  TvlCustomGridHitTest* PullFocusingOriginHitTest() const { return FPullFocusingOriginHitTest; }
  virtual Boolean IsPullFocusingEnabled();
  virtual void StartPullFocusing(TvlCustomGridHitTest* AHitTest);
  void StopPullFocusing();
  virtual void DoPullFocusing(TvlGridRecordHitTest* AHitTest);
  virtual void DoPullFocusingScrolling(TvlDirection ADirection);
  virtual TvlDirection GetPullFocusingScrollingDirection(Integer X, Integer Y);
  TvlTimer* PullFocusingScrollingTimer() const { return FPullFocusingScrollingTimer; }
  // Records run from left to right (card views); top to bottom here.
  virtual Boolean IsRecordsScrollHorizontal() { return false; }
  // The records area in site coordinates (the concrete views answer).
  virtual TRect GetRecordsAreaBounds();

  // --- Drag and drop ---
  Boolean CanDrag(Integer X, Integer Y) override;
  void BeforeStartDrag() override;
  void StartDrag(TDragObject*& DragObject) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void EndDrag(TObject* Target, Integer X, Integer Y) override;
  void DrawDragImage(TvlCanvas* ACanvas, const TRect& R) override;
  TPoint GetDragImagesSize() override;
  Boolean HasDragImages() override { return true; }
  void BeginDragAndDrop() override;
  void EndDragAndDrop(Boolean Accepted) override;
  virtual String GetDragDropText();
  virtual void GetDragDropTextViewParams(TvlViewParams& AParams);
  virtual TvlDirection GetDragScrollDirection(Integer X, Integer Y);
  virtual Cardinal GetDragScrollInterval() { return 20; }
  // The drag-open information at the hit test (an expand button); nil when none. The caller owns it.
  virtual TvlCustomGridDragOpenInfo* GetDragOpenInfo(TvlCustomGridHitTest* AHitTest);
  virtual void CheckScrolling(const TPoint& P) {}
  void FocusRecordAtPos(Integer X, Integer Y);
  const String& DragDropText() const { return FDragDropText; }
  TvlCustomGridRecord* DragHighlightedRecord() const;
  void SetDragHighlightedRecord(TvlCustomGridRecord* Value);
  TvlTimer* DragScrollTimer() const { return FDragScrollTimer; }
  TvlDirection DragScrollDirection() const { return FDragScrollDirection; }
  // The item-moving scroll (the concrete views scroll).
  void SetScrollDirection(TvlDirection ADirection);
  TvlDirection ScrollDirection() const { return FScrollDirection; }
  virtual Boolean CanScroll(TvlDirection ADirection) { return false; }
  virtual void DoScroll(TvlDirection ADirection) {}
  virtual Cardinal GetScrollDelay() { return 35; }

  // --- Focus and painting steps ---
  void AfterViewChange() override;
  void BeforeViewChange() override;
  void DoFocusLost() override;
  void FocusLost() override;
  void DoFocusGained(Boolean AFocusing) override;
  void DoEnter() override;
  void DoExit() override;
  Boolean MayFocus() override;
  void ControlFocusChanged() override;
  Boolean HasFocusedControls() override;
  Boolean IsDataFullyVisible(Boolean AIsCallFromMaster = false) override;
  TPersistent* GetPatternObject(TPersistent* AObject) override;
  // Around a scroll by whole records or pixels.
  virtual void BeforeOffset();
  virtual void AfterOffset();

  // The item being dragged to another place (the items' drag and drop).
  // The filter drop-downs, made on first use and kept (vlGridFilterPopup.h).
  TvlCustomGridPopup* FilterPopup();
  TvlCustomGridPopup* FilterMRUItemsPopup();
  Boolean HasFilterPopup() const { return FFilterPopup != nullptr; }
  Boolean HasFilterMRUItemsPopup() const { return FFilterMRUItemsPopup != nullptr; }
  virtual TClass GetFilterPopupClass();
  virtual TClass GetFilterMRUItemsPopupClass();
  // The quick customization popup of the items, made on first use and kept
  // (vlGridCustomizationPopup.h).
  TvlCustomGridPopup* ItemsCustomizationPopup();
  Boolean HasItemsCustomizationPopup() const { return FItemsCustomizationPopup != nullptr; }
  virtual TClass GetItemsCustomizationPopupClass();

  TvlCustomGridTableItem* MovingItem() const { return FMovingItem; }
  void SetMovingItem(TvlCustomGridTableItem* Value) { FMovingItem = Value; }
  Boolean IsItemMoving() const { return FMovingItem != nullptr; }
  // The record is the top (last) of the records shown.
  virtual Boolean IsFirstVisibleRecord(TvlCustomGridRecord* ARecord);
  virtual Boolean IsLastVisibleRecord(TvlCustomGridRecord* ARecord);
  // A record's tab accelerators (its detail tabs) work while it is focused.
  virtual Boolean SupportsTabAccelerators(TvlCustomGridRecord* ARecord);

  // The item ForceWidth is sizing (its fixed width yields meanwhile).
  TvlCustomGridTableItem* ForcingWidthItem() const { return FForcingWidthItem; }
  void SetForcingWidthItem(TvlCustomGridTableItem* Value) { FForcingWidthItem = Value; }
  Boolean FocusOnRecordFocusing() const { return FFocusOnRecordFocusing; }

  // What the view answers and tells around the in-place editor: its
  // OnEditing, OnInitEdit, OnInitEditValue and the editor key and change
  // events, for the editing item (the item asking, for CanStartEditing).
  virtual Boolean CanStartEditing(TvlCustomGridTableItem* AItem);
  virtual void DoInitEdit(TvlCustomEdit* AEdit);
  virtual void DoInitEditValue(TvlCustomEdit* AEdit, Variant& AValue);
  // The view has an OnEditing or OnInitEdit handler.
  virtual Boolean HasEditingHandlers();
  virtual void DoEditKeyDownEvent(TvlCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditKeyPressEvent(TvlCustomEdit* AEdit, Char& Key);
  virtual void DoEditKeyUpEvent(TvlCustomEdit* AEdit, Word& Key, TShiftState Shift);
  virtual void DoEditChangedEvent(TvlCustomEdit* AEdit);
  virtual void DoEditValueChangedEvent(TvlCustomEdit* AEdit);
  // The editor's place over a cell, and whether the view's edges cut the
  // cell for editing (the data cells answer; here the cell's bounds against
  // the view info's bounds).
  virtual TRect GetCellEditBounds(TvlCustomGridCellViewInfo* ACell);
  virtual Boolean IsCellCutForEditing(TvlCustomGridCellViewInfo* ACell);
  // The editor takes the look of the data cell it is placed over: the cell
  // brings its style up to date first (the focused or unfocused record's look).
  virtual void InitEditStyle(TvlCustomEdit* AEdit, TvlCustomGridCellViewInfo* ACell);

  // The drag cursors of one and of several records.
  static constexpr TCursor crDragRecord = 4005, crDragRecords = 4006;
  static constexpr Cardinal PullFocusingScrollInterval = 50;

 protected:
  // The grid hands the keyboard focus to the next (previous) control of its form.
  void FocusNextControl(Boolean AGoForward);
  virtual TvlGridEditingControllerClass GetEditingControllerClass();
  // Copies the selected records to the clipboard (the view does).
  virtual void CopyToClipboard();
  // The view's OnFocusedItemChanged and OnTopRecordIndexChanged.
  virtual void DoFocusedItemChanged(TvlCustomGridTableItem* APrev, TvlCustomGridTableItem* ACurrent);
  virtual void DoTopRecordIndexChanged();
  // Scrolls the view's content by whole records (False: it cannot, the layout is recalculated).
  virtual Boolean OffsetRecords(Integer ADelta);

 private:
  Boolean FindNextIndex(Integer AFocusedIndex, Integer ACount, Boolean AGoForward, Boolean AGoOnCycle,
                        Boolean& ACycleChanged, const std::function<Boolean(Integer)>& ATest, Integer& AResult);
  void DoSetTopRecordIndex(Integer AValue);
  void GridModeBufferCountUpdateTimerHandler(TObject* Sender);
  // Raises the top record until the record at Index is shown.
  void ScrollToRecord(Integer Index);
  void PullFocusingScrollingTimerHandler(TObject* Sender);
  void DragScrollTimerHandler(TObject* Sender);
  void ScrollTimerHandler(TObject* Sender);
  void StartPullFocusingScrolling(TvlDirection ADirection);
  void StopPullFocusingScrolling();
  void StartDragScroll(TvlDirection ADirection);
  void StopDragScroll();
  void SavePullFocusingPos();
  Boolean IsPullFocusingPosChanged();
  TvlCustomGridHitTest* HitTestAt(Integer X, Integer Y);
  static TvlCustomGridTableController* MasterGridController(TvlCustomGridView* AMaster);

  Boolean FAllowAppendRecord{};
  Boolean FAllowCheckEdit{};
  Boolean FBlockRecordKeyboardHandling{};
  Boolean FCheckEditNeeded{};
  Boolean FCheckingCoordinate{};
  Boolean FCountingVisibleRecords{};
  TvlCustomGridCellViewInfo* FClickedCellViewInfo{};
  Boolean FIsReadyForImmediateEditing{};
  String FDragDropText;
  TvlDirection FDragScrollDirection{dirNone};
  TvlTimer* FDragScrollTimer{};
  Integer FDragHighlightedRecordIndex{-1};
  Boolean FEatKeyPress{};
  TvlGridEditingController* FEditingController{};
  TvlCustomGridPopup* FFilterMRUItemsPopup{};
  TvlCustomGridPopup* FFilterPopup{};
  TvlCustomGridPopup* FItemsCustomizationPopup{};
  TvlCustomGridTableItem* FFocusedItem{};
  Boolean FFocusOnRecordFocusing{};
  TvlCustomGridTableItem* FForcingWidthItem{};
  Boolean FGridModeBufferCountUpdateNeeded{};
  TvlTimer* FGridModeBufferCountUpdateTimer{};
  Boolean FIsPullFocusing{};
  Boolean FIsRecordUnselecting{};
  // A page step holds the scroll's repaint of the focused record until the
  // focus has moved: the focus change lays out and repaints the record that
  // loses the focus, so the held one runs only when the focus stayed.
  Boolean FFocusedRecordInvalidationHeld{};
  Boolean FFocusedRecordInvalidationMissed{};
  void FocusPage(Boolean AForward, Boolean ASyncSelection);
  TvlCustomGridTableItem* FMovingItem{};
  TvlCustomGridTableItem* FPullFocusingItem{};
  TPoint FPullFocusingMousePos{-1, -1};
  TvlCustomGridHitTest* FPullFocusingOriginHitTest{};
  Integer FPullFocusingRecordId{-1};
  Boolean FPullFocusingRecordIdSet{};
  TvlDirection FPullFocusingScrollingDirection{dirNone};
  TvlTimer* FPullFocusingScrollingTimer{};
  TvlDirection FScrollDirection{dirNone};
  TvlTimer* FScrollTimer{};
  Integer FTopRecordIndex{};
  Integer FUnselectingRecordIndex{-1};
  TvlCustomGridTableItem* FIncSearchingItem{};
};
