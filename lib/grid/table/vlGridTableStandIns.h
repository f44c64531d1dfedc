// Least stand-ins of the table view's collaborators that later units build
// whole: the table controller, view info, rows view info and painter, and the
// header and indicator cells that custom-draw events hand out. Each carries
// only what the table view, its options and styles ask of it; the units that
// build the real classes replace them (docs/grid-table.md, "Stand-ins").
#pragma once

#include <vector>

#include "lib/grid/vlGridTableController.h"
#include "lib/grid/vlGridTablePainters.h"
#include "lib/grid/vlGridTableRecordViewInfo.h"
#include "lib/grid/vlGridTableViewInfo.h"

class TvlGridColumn;
class TvlGridTableView;

// The table view's controller: the cell-selection anchor and grouping.
class TvlGridTableController : public TvlCustomGridTableController {
  CL_CLASS(TvlGridTableController, TvlCustomGridTableController)
 public:
  // The column where a cell range selection starts.
  TvlGridColumn* CellSelectionAnchor() const { return FCellSelectionAnchor; }
  virtual void SetCellSelectionAnchor(TvlGridColumn* Value) { FCellSelectionAnchor = Value; }
  // The focused item as a column (nil when none is focused).
  TvlGridColumn* FocusedColumn() const;
  // Inside one update bracket: every grouped column made visible, then the
  // data controller's grouping cleared.
  virtual void ClearGrouping();

  // Columns and rows (g81b's share): the selected columns, the cell
  // selection, and the filter row's focus.
  Integer SelectedColumnCount() const { return Integer(FSelectedColumns.size()); }
  TvlGridColumn* SelectedColumns(Integer AIndex) const { return FSelectedColumns.at(size_t(AIndex)); }
  // Appends or removes the column, then tells the view its selection changed.
  virtual void AddSelectedColumn(TvlGridColumn* AColumn);
  virtual void RemoveSelectedColumn(TvlGridColumn* AColumn);
  // Unselects every selected column.
  virtual void ClearCellSelection();
  // The view's filter row holds the focus.
  Boolean IsFilterRowFocused() const;
  // While set, a filter change keeps the focus in the filter row.
  Boolean KeepFilterRowFocusing() const { return FKeepFilterRowFocusing; }
  void SetKeepFilterRowFocusing(Boolean Value) { FKeepFilterRowFocusing = Value; }
  // While the editor applies the filter row's value as the user types.
  Boolean IsApplyingImmediateFiltering() const { return FApplyingImmediateFiltering; }
  void SetApplyingImmediateFiltering(Boolean Value) { FApplyingImmediateFiltering = Value; }
  // Before the filter row takes (posts the focused record's edits) or loses
  // (hides the editor unless the view goes) the focus.
  virtual void FilterRowFocusChanging(Boolean AFocusing);
  // After: a focused-record change for the current focused record, the navigators refreshed.
  virtual void FilterRowFocusChanged();

 private:
  TvlGridColumn* FCellSelectionAnchor{};
  std::vector<TvlGridColumn*> FSelectedColumns;
  Boolean FKeepFilterRowFocusing{};
  Boolean FApplyingImmediateFiltering{};
};

// The rows area: the least row heights the view's options are raised to.
class TvlGridRowsViewInfo : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TvlGridRowsViewInfo, TvlCustomGridRecordsViewInfo)
 public:
  // The least data row height (the content font's height and the cell's text offsets).
  virtual Integer CalculateRowDefaultHeight();
  // The least group row height (AMinHeight: the least, not the usual one).
  virtual Integer CalculateGroupRowDefaultHeight(Boolean AMinHeight);
};

// The table view's view info: what it supports, and its rows area.
class TvlGridTableViewInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TvlGridTableViewInfo, TvlCustomGridTableViewInfo)
 public:
  // Group summaries may be laid out under their columns.
  virtual Boolean SupportsGroupSummaryLayout() { return true; }
  // A footer cell may show several summaries.
  virtual Boolean SupportsMultipleFooterSummaries() { return true; }
  TvlGridRowsViewInfo* RowsViewInfo() const;
  // The header's re-assignment of column widths under ColumnAutoWidth (nothing yet).
  virtual void AssignColumnWidths() {}
  // The widths a column's best fit takes into account (0 until the header,
  // footer and group footers are laid out): its cells' vertical grid lines,
  // its header, its footer cell, its widest group footer cell.
  virtual Integer GetColumnBordersWidth(TvlGridColumn* AColumn) { return 0; }
  virtual Integer GetHeaderBestFitWidth(TvlGridColumn* AColumn) { return 0; }
  virtual Integer GetFooterBestFitWidth(TvlGridColumn* AColumn) { return 0; }
  virtual Integer GetGroupFootersBestFitWidth(TvlGridColumn* AColumn) { return 0; }

 protected:
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override;
};

class TvlGridTablePainter : public TvlCustomGridTablePainter {
  CL_CLASS(TvlGridTablePainter, TvlCustomGridTablePainter)
};

// An indicator cell, handed to OnCustomDrawIndicatorCell.
class TvlCustomGridIndicatorItemViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridIndicatorItemViewInfo, TvlCustomGridViewCellViewInfo)
};

// The row view infos and view-info cache items the rows name (g81b's share).
class TvlGridDataRowViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TvlGridDataRowViewInfo, TvlCustomGridRecordViewInfo)
};

class TvlGridMasterDataRowViewInfo : public TvlGridDataRowViewInfo {
  CL_CLASS(TvlGridMasterDataRowViewInfo, TvlGridDataRowViewInfo)
};

class TvlGridGroupRowViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TvlGridGroupRowViewInfo, TvlCustomGridRecordViewInfo)
};

class TvlGridTableViewInfoCacheItem : public TvlCustomGridTableViewInfoCacheItem {
  CL_CLASS(TvlGridTableViewInfoCacheItem, TvlCustomGridTableViewInfoCacheItem)
};

class TvlGridMasterTableViewInfoCacheItem : public TvlGridTableViewInfoCacheItem {
  CL_CLASS(TvlGridMasterTableViewInfoCacheItem, TvlGridTableViewInfoCacheItem)
};
