// Least stand-ins of the table view's collaborators that later units build
// whole: the table painter and the group and master row view infos. Each
// carries only what the table view, its options and styles ask of it; the
// units that build the real classes replace them (docs/grid-table.md,
// "Stand-ins").
#pragma once

#include <vector>

#include "lib/grid/vlGridTableController.h"
#include "lib/grid/vlGridTablePainters.h"
#include "lib/grid/vlGridTableRecordViewInfo.h"
#include "lib/grid/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderPainters.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowPainters.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"

class TvlGridColumn;
class TvlGridTableView;

// The view's painter: the group-by box, filter box, indicator, header and
// footer, then the records.
class TvlGridTablePainter : public TvlCustomGridTablePainter {
  CL_CLASS(TvlGridTablePainter, TvlCustomGridTablePainter)
 public:
  // A data cell's border: filled at once with the grid line colour.
  void AddGridLine(const TRect& R);

 protected:
  void PaintContent() override;
};

// The row view infos the rows name (g81b's share).
class TvlGridMasterDataRowViewInfo : public TvlGridDataRowViewInfo {
  CL_CLASS(TvlGridMasterDataRowViewInfo, TvlGridDataRowViewInfo)
};

class TvlGridGroupRowViewInfo : public TvlCustomGridRowViewInfo {
  CL_CLASS(TvlGridGroupRowViewInfo, TvlCustomGridRowViewInfo)
};
