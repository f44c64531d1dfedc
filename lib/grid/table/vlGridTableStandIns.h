// Least stand-ins of the table view's collaborators that later units build
// whole: the table view info, rows view info and painter, and the
// header and indicator cells that custom-draw events hand out. Each carries
// only what the table view, its options and styles ask of it; the units that
// build the real classes replace them (docs/grid-table.md, "Stand-ins").
#pragma once

#include <vector>

#include "lib/grid/vlGridTableController.h"
#include "lib/grid/vlGridTablePainters.h"
#include "lib/grid/vlGridTableRecordViewInfo.h"
#include "lib/grid/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"

class TvlGridColumn;
class TvlGridTableView;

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
  // The width of the visible columns side by side (the content that scrolls horizontally).
  virtual Integer DataWidth();
  // A column's header cell: the visible columns side by side from the
  // scrollable area's left less LeftPos, one content line high at its top.
  // False for a hidden column.
  virtual Boolean GetColumnHeaderBounds(TvlGridColumn* AColumn, TRect& R);
  // The column whose header cell holds P (nil: none).
  virtual TvlGridColumn* GetColumnAtHeaderPoint(const TPoint& P);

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
