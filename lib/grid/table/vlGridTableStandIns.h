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
#include "lib/grid/table/vlGridTableHeaderPainters.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"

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
  // The height of a data row's cells (the default row height here).
  Integer DataRowHeight() { return CalculateRowDefaultHeight(); }
  // A data row's height with its separator.
  Integer CommonDataRowHeight() { return DataRowHeight(); }
  // The width of a row: the view info's data width.
  Integer RowWidth();
  // The special rows at the top (none yet).
  TvlCustomGridRecordViewInfo* FilterRowViewInfo() const { return nullptr; }
  TvlCustomGridRecordViewInfo* NewItemRowViewInfo() const { return nullptr; }
};

// The footer: an empty strip at the bottom while the footer shows.
class TvlGridFooterViewInfo : public TvlGridHeaderViewInfo {
  CL_CLASS(TvlGridFooterViewInfo, TvlGridHeaderViewInfo)
 public:
  Integer GetColumnCount() override { return 0; }
  Integer GetKind() override { return vlGridContainerKindFooter; }
  TvlGridPartAlignment GetAlignment() override { return gpaBottom; }
  Boolean GetVisible() override;
  Boolean IsAlwaysCalculated() override { return false; }
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  // The best-fit width of the column's footer cells (none yet).
  Integer GetCellBestFitWidth(TvlGridColumn* AColumn) { return 0; }
};

class TvlGridFooterPainter : public TvlGridColumnContainerPainter {
  CL_CLASS(TvlGridFooterPainter, TvlGridColumnContainerPainter)
};

class TvlCustomGridIndicatorItemViewInfo;
using TvlCustomGridIndicatorItemViewInfoClass = TClassOf<TvlCustomGridIndicatorItemViewInfo>;

// The indicator column: IndicatorWidth wide while shown; no items yet.
class TvlGridIndicatorViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridIndicatorViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  Integer CalculateWidth() override;
  Integer CalculateHeight() override;
  TClass GetHitTestClass() override;
  Boolean GetVisible() override;
  TvlCustomGridCellPainterClass GetPainterClass() override { return nullptr; }
  TvlCustomGridIndicatorItemViewInfo* AddItem(Integer ATopBound, Integer AHeight,
                                              TvlCustomGridIndicatorItemViewInfoClass AItemClass) {
    return nullptr;
  }
};

// The view's painter: the group-by box, filter box, header and footer, then the records.
class TvlGridTablePainter : public TvlCustomGridTablePainter {
  CL_CLASS(TvlGridTablePainter, TvlCustomGridTablePainter)
 protected:
  void PaintContent() override;
};

// An indicator cell, handed to OnCustomDrawIndicatorCell.
class TvlCustomGridIndicatorItemViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridIndicatorItemViewInfo, TvlCustomGridViewCellViewInfo)
};

class TvlGridIndicatorHeaderItemViewInfo : public TvlCustomGridIndicatorItemViewInfo {
  CL_CLASS(TvlGridIndicatorHeaderItemViewInfo, TvlCustomGridIndicatorItemViewInfo)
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
