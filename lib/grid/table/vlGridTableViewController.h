// The table view's controller: horizontal scrolling by pixels (LeftPos),
// the focus of the filter row and the new-item row, arrow and page keys,
// cell multi-selection (selected columns crossed with selected rows) and
// header clicks that sort.
#pragma once

#include <functional>
#include <vector>

#include "lib/grid/records/vlGridRecordViewController.h"

class TvlGridColumn;
class TvlGridTableView;
class TvlGridTableController;

// In-place editing of the table view, adapted to the filter row: every cell
// of the filter row may be edited; its editor's value goes to the column's
// filter value (as the user types, with FilterRow.ApplyChanges
// fracImmediately), never to the data controller.
class TvlGridTableEditingController : public TvlGridEditingController {
  CL_CLASS(TvlGridTableEditingController, TvlGridEditingController)
 public:
  TvlGridTableController* Controller() const;
  // While the editor's value is applied to the filter row as the user types.
  Boolean ApplyingImmediateFiltering() const { return FApplyingImmediateFiltering; }
  // While the view shows a filter row an editor always shows at once.
  Boolean IsImmediateEditing() override;
  Boolean ItemCanInitEditing(TvlCustomGridTableItem* AItem) override;
  Boolean CanInitEditing() override;
  // Refused while the typed value is being applied to the filter row.
  Boolean CanUpdateEditValue() override;

 protected:
  void EditChanged(TObject* Sender) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void InitEdit() override;
  void DoPostEditingData() override;

 private:
  Boolean IsFilterRowEditing();
  Boolean IsApplyingImmediately();
  Boolean FApplyingImmediateFiltering{};
};

class TvlGridTableController : public TvlCustomGridTableController {
  CL_CLASS(TvlGridTableController, TvlCustomGridTableController)
 public:
  TvlGridTableView* TableView() const;

  // --- Horizontal position ---
  Integer LeftPos() const { return FLeftPos; }
  // Clamped to 0..(data width - client width); a change shifts or relays the view, then OnLeftPosChanged.
  void SetLeftPos(Integer Value);
  void MakeItemVisible(TvlCustomGridTableItem* AItem) override;
  void CheckCoordinates() override;
  Boolean CanScroll(TvlDirection ADirection) override;
  void DoScroll(TvlDirection ADirection) override;
  void CheckScrolling(const TPoint& P) override;
  void ScrollPageDown() override;
  // Horizontal bar: 0..data width - 1 by 10 pixels, page the client width,
  // at LeftPos; vertical bar: the records by one, page the visible records.
  void InitScrollBarsParameters() override;
  // Horizontal: lines of 10 pixels, pages of the scrollable width, the
  // thumb while tracking; vertical: records, pages, the thumb on release in
  // grid mode and while tracking otherwise.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  // The customization form opens no higher than the top of the view's header.
  void CheckCustomizationFormBounds(TRect& R) override;
  // The columns' customization form (vlGridTableCustomizationForm.h).
  TClass GetCustomizationFormClass() override;
  // The columns' quick customization popup (vlGridColumnsCustomizationPopup.h).
  TClass GetItemsCustomizationPopupClass() override;
  // The drag object of a column header dragged with the mouse (a TvlGridColumnHeaderDragObject).
  virtual TClass GetColumnHeaderDragObjectClass();
  // While a column's width is forced (ForcingWidthItem, with ColumnAutoWidth):
  // whether AColumn keeps its width: the forced column, and the columns left
  // of it unless it is the last.
  virtual Boolean IsColumnFixedDuringHorzSizing(TvlGridColumn* AColumn);
  // Over a master row's detail tab: that tab opens after the drag-opening wait; else the base's.
  TvlCustomGridDragOpenInfo* GetDragOpenInfo(TvlCustomGridHitTest* AHitTest) override;
  // The drag-and-drop hot zones: 15 pixels inside the rows' top and bottom, then the data area's left and right.
  TvlDirection GetDragScrollDirection(Integer X, Integer Y) override;
  void ScrollPageUp() override;

  // --- The last master row's detail ---
  // The view is scrolled to its end while its last row is an expanded master
  // row whose detail shows only part of its data (and the site has no height
  // limit): one more scroll step brings that row up. From a master: the view
  // holds one row; otherwise more than one row must be shown.
  virtual Boolean NeedsAdditionalRowsScrolling(Boolean AIsCallFromMaster = false);
  Integer GetMaxTopRecordIndex() override;
  Integer GetScrollBarRecordCount() override;
  // Rows of one height are counted without laying them out.
  Integer GetVisibleRecordCount(Integer AFirstRecordIndex, Boolean ACalculateDown = true) override;
  // The base's answer, no extra scroll step pending, and the first row shown whole.
  Boolean IsDataFullyVisible(Boolean AIsCallFromMaster = false) override;

  // --- Columns ---
  // The column where a cell range selection starts.
  TvlGridColumn* CellSelectionAnchor() const { return FCellSelectionAnchor; }
  virtual void SetCellSelectionAnchor(TvlGridColumn* Value) { FCellSelectionAnchor = Value; }
  // The focused item as a column (nil when none is focused).
  TvlGridColumn* FocusedColumn() const;
  // The column whose header is pressed; a change repaints both headers.
  TvlGridColumn* PressedColumn() const { return FPressedColumn; }
  // The filter popup was last opened from a button of the header row (not
  // of the group-by box): a remade header takes an open popup over only then.
  Boolean IsFilterPopupOpenedFromHeader() const { return FIsFilterPopupOpenedFromHeader; }
  void SetIsFilterPopupOpenedFromHeader(Boolean Value) { FIsFilterPopupOpenedFromHeader = Value; }
  void SetPressedColumn(TvlGridColumn* Value);
  // The column the user is resizing.
  TvlGridColumn* HorzSizingColumn() const { return FHorzSizingColumn; }
  void SetHorzSizingColumn(TvlGridColumn* Value) { FHorzSizingColumn = Value; }
  Boolean IsColumnHorzSizing() const { return FHorzSizingColumn != nullptr; }
  // Inside one update bracket: every grouped column made visible, then the
  // data controller's grouping cleared.
  virtual void ClearGrouping();

  // --- Cell selection ---
  Integer SelectedColumnCount() const { return Integer(FSelectedColumns.size()); }
  TvlGridColumn* SelectedColumns(Integer AIndex) const { return FSelectedColumns.at(size_t(AIndex)); }
  // Appends or removes the column (a column's Selected), then repaints.
  virtual void AddSelectedColumn(TvlGridColumn* AColumn);
  virtual void RemoveSelectedColumn(TvlGridColumn* AColumn);
  // Unselects every selected column, last first.
  virtual void ClearCellSelection();
  void ClearSelection() override;
  void SelectAll() override;
  void SelectAllColumns() { SelectColumns(nullptr, nullptr); }
  // The visible columns between the two (nil: the first, the last) become
  // the selected ones; a changed selection is reported once.
  void SelectColumns(TvlGridColumn* AFromColumn, TvlGridColumn* AToColumn);
  // Rows AFromRowIndex..AToRowIndex (-1: the first, the last) crossed with the columns.
  void SelectCells(TvlGridColumn* AFromColumn, TvlGridColumn* AToColumn, Integer AFromRowIndex,
                   Integer AToRowIndex);
  void SelectFocusedRecordOnly() override;
  virtual Boolean IsCellMultiSelect();
  // While a selection step runs (keys, mouse, the Select operations) the
  // view's selection reports wait: True, and the step reports once at its end.
  Boolean DeferSelectionReport();

  // --- Special rows ---
  Boolean IsFilterRowFocused() const;
  Boolean IsNewItemRowFocused();
  virtual Boolean IsSpecialRowFocused();
  // Up keys at the top: the new-item row, else the filter row takes the focus.
  virtual Boolean FocusSpecialRowAbove();
  // Down keys: from the filter row to the new-item row or the top record; from the new-item row to the top record.
  virtual Boolean FocusRowBelowSpecialRow();
  TvlCustomGridRecord* GetFocusedRecord() override;
  void SetFocusedRecord(TvlCustomGridRecord* Value) override;
  void FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                            Boolean ANewItemRecordFocusingChanged) override;
  // While set, a filter change keeps the focus in the filter row.
  Boolean KeepFilterRowFocusing() const { return FKeepFilterRowFocusing; }
  void SetKeepFilterRowFocusing(Boolean Value) { FKeepFilterRowFocusing = Value; }
  TvlGridTableEditingController* EditingController() const;
  // While the editor applies the filter row's value as the user types.
  Boolean IsApplyingImmediateFiltering() const;
  // Before a special row takes (posts the pending edit) or loses (hides the editor unless the view goes) the focus.
  virtual void FilterRowFocusChanging(Boolean AFocusing);
  // After: a focused-record change for the current focused record, the navigators refreshed.
  virtual void FilterRowFocusChanged();
  Boolean CanAppendRecord(Boolean ACheckOptions) override;
  Boolean CanDeleteRecord(Boolean ACheckOptions) override;
  Boolean CanEdit() override;
  Boolean CanInsertRecord(Boolean ACheckOptions) override;

  // --- Keys and mouse ---
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  Boolean IsKeyForMultiSelect(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged) override;
  Boolean SupportsRecordSelectionToggle() override { return !IsCellMultiSelect(); }
  Boolean SupportsAdditiveRangeSelection() override { return !IsCellMultiSelect(); }
  Boolean IsPullFocusingEnabled() override;
  // Left and right of the data area (besides above and below the rows).
  TvlDirection GetPullFocusingScrollingDirection(Integer X, Integer Y) override;
  // Left and right move the focused cell (and, with cell multi-selection, the selected columns).
  void DoPullFocusingScrolling(TvlDirection ADirection) override;
  // Not over the filter row; with cell multi-selection, not a release or a
  // right click over a cell already selected (the selected cells stay).
  Boolean IsMouseSelectionNeeded(TvlCustomGridHitTest* AHitTest, TShiftState AShift) override;
  // With cell multi-selection: the row indicator selects every column.
  void DoMouseSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift) override;
  void DoMouseUpSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift) override;
  // With cell multi-selection the columns from the anchor to the focused one as well.
  void DoRangeSelection(Boolean AReplace) override;
  // Never deferred to the release under cell multi-selection.
  Boolean CanPostponeRecordSelection(TShiftState AShift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoCancelMode() override;
  void EndDragAndDrop(Boolean Accepted) override;
  void DoFocusLost() override;
  // The sorting of a header click on AColumn (Shift keeps the other sorted
  // columns, Ctrl removes the column's sorting).
  virtual void ColumnHeaderClickSort(TvlGridColumn* AColumn, TShiftState AShift);

  static constexpr Integer HorzScrollStep = 10;
  // The row indicator's hit test (its class comes with the indicator's layout).
  static constexpr Integer RowIndicatorHitTestCode = 209;
  static constexpr Integer ScrollHotZone = 15;

 protected:
  TvlGridEditingControllerClass GetEditingControllerClass() override;
  void DoFocusedItemChanged(TvlCustomGridTableItem* APrev, TvlCustomGridTableItem* ACurrent) override;
  // Whether a focused-column change by key moves the cell selection.
  virtual Boolean IsCellSelectionFollowingFocus() { return IsCellMultiSelect(); }

 protected:
  // A horizontal scroll the view cannot shift its picture for: the view lays itself out again.
  virtual void RelayoutAfterHorzScroll();

 private:
  Integer MaxLeftPos();
  // Runs AStep as one selection step: the row and column changes it makes are reported once.
  void RunSelectionStep(const std::function<void()>& AStep);

  TvlGridColumn* FCellSelectionAnchor{};
  TvlGridColumn* FHorzSizingColumn{};
  Boolean FKeepFilterRowFocusing{};
  Integer FLeftPos{};
  TvlGridColumn* FPressedColumn{};
  Boolean FIsFilterPopupOpenedFromHeader{};
  std::vector<TvlGridColumn*> FSelectedColumns;
  Integer FSelectionReportLock{};
  Boolean FSelectionReportPending{};
};
