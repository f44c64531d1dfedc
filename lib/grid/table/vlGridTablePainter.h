// The table view's painter and the painters of its rows area, group rows and
// master rows.
//
// The table painter paints the parts in a fixed order (group-by box, filter
// box, indicator, header, footer, rows); the cells of the rows hand their
// grid lines to it instead of filling them, and it draws them all with one
// poly-polyline after the rows, the lines that continue each other joined. Scrolling moves the window's picture and
// repaints only the uncovered strip whenever nothing on screen stays put
// while the rows move (background bitmaps, merged cells, the special rows'
// info texts, a master view scrolled sideways).
#pragma once

#include <vector>

#include "lib/grid/table/vlGridTableRowPainters.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"

class TvlGridDataCellViewInfo;
class TvlGridDataRowViewInfo;
class TvlGridTableViewInfo;

class TvlGridTablePainter : public TvlCustomGridTablePainter {
  CL_CLASS(TvlGridTablePainter, TvlCustomGridTablePainter)
 public:
  // Collects a grid line drawn after all rows (a one-pixel-high rectangle is
  // a horizontal line, any other a vertical one). Only while the rows paint.
  void AddGridLine(const TRect& R);
  TvlGridTableViewInfo* ViewInfo() const;
  // The bands of the data rows' cells that fill their bounds themselves.
  Integer GetOpaqueRects(TRect* ARects, Integer ACapacity) override;

 protected:
  virtual void PaintFooter();
  virtual void PaintGroupByBox();
  virtual void PaintHeader();
  virtual void PaintIndicator();

  void PaintContent() override;
  void DrawRecords() override;
  Boolean CanOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY) override;
  void OffsetRecords(Integer AItemsOffset) override;
  void OffsetView(Integer AOffsetX, Integer AOffsetY) override;

  // Whether a data cell's paint writes every pixel of its bounds opaquely:
  // its client by its starting fill, each border as a fill (ABordersAsFills)
  // or as a one-pixel grid line drawn opaquely (ALinesOpaque).
  static Boolean CellFillsItsBounds(TvlGridDataCellViewInfo* ACell, Boolean ABordersAsFills, Boolean ALinesOpaque);
  // Adds R below a rectangle of ARects it continues (same sides, touching),
  // or as a new one while there is room.
  static void AddOpaqueRect(TRect* ARects, Integer ACapacity, Integer& ACount, const TRect& R);

 private:
  void DrawGridLines(Boolean ALinesClaimed);
  // Exists only while the rows paint.
  std::vector<TRect>* FGridLines{};
  // The list of the outermost paint, kept with its room between paints.
  std::vector<TRect> FGridLineStore;
  // The grid lines were counted as opaque for the next paint.
  Boolean FLinesClaimed{};
};

class TvlGridMasterDataRowPainter : public TvlGridDataRowPainter {
  CL_CLASS(TvlGridMasterDataRowPainter, TvlGridDataRowPainter)
 protected:
  virtual void DrawDetailsSite();
  virtual void DrawExpandButtonCell();
  // Also when only the details area meets the clip.
  Boolean CanPaint() override;
  void DoPaint() override;
  void DrawCells() override;
};

class TvlGridGroupRowPainter : public TvlCustomGridRowPainter {
  CL_CLASS(TvlGridGroupRowPainter, TvlCustomGridRowPainter)
 protected:
  virtual void DrawSummaryCells();
  // The group cell covers the row: no background of its own.
  void DrawBackground() override {}
  void DoPaint() override;
  void DrawSeparator() override;
};

// A master row's expand button column: beside the data part it has no right
// border, the strip is filled with the cell's background.
class TvlGridExpandButtonCellPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridExpandButtonCellPainter, TvlCustomGridCellPainter)
 protected:
  void DrawBorder(TvlBorder ABorder) override;
};

// A group cell: under an expanded row's expand button column the bottom
// line leaves room for the level's colour.
class TvlGridGroupCellPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridGroupCellPainter, TvlCustomGridCellPainter)
 protected:
  void DrawBorder(TvlBorder ABorder) override;
};

// A group summary value, then its separator text.
class TvlGridGroupSummaryCellPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridGroupSummaryCellPainter, TvlCustomGridCellPainter)
 protected:
  void DoPaint() override;
};

// The left tabs of a master row's site, then the grid line under them.
class TvlGridMasterDataRowDetailsSiteTabsPainter : public TvlGridDetailsSiteTabsPainter {
  CL_CLASS(TvlGridMasterDataRowDetailsSiteTabsPainter, TvlGridDetailsSiteTabsPainter)
 public:
  void Paint() override;

 protected:
  virtual void DrawBottomGridLine();
};
