// Least stand-ins of the table view's collaborators that later units build
// whole: the table controller, view info, rows view info and painter, and the
// header and indicator cells that custom-draw events hand out. Each carries
// only what the table view, its options and styles ask of it; the units that
// build the real classes replace them (docs/grid-table.md, "Stand-ins").
#pragma once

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

 private:
  TvlGridColumn* FCellSelectionAnchor{};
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
