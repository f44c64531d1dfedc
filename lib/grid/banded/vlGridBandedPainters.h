// The banded view's painters. Fixed bands paint before scrolled ones and
// every painted cell cuts its bounds out of the clip, so a scrolled band
// under a fixed one never shows over it: the header paints its bands, a
// band its header and then its child bands or column headers over its
// background, a data row its cells band by band with the band strips of its
// cells area (fixed band separator, grid lines inside the record), the
// footer its fixed cells before the scrolled ones with the fixed areas cut
// out. Horizontal scrolling moves the picture only without band bitmaps
// and, with fixed bands, without group rows or previews.
#pragma once

#include "lib/grid/table/vlGridTableHeaderPainters.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableRowPainters.h"

class TvlGridBandedTableViewInfo;
class TvlGridBandViewInfo;
class TvlGridBandHeaderViewInfo;
class TvlGridBandedDataRowCellsAreaItemViewInfo;
class TvlGridBandedHeaderViewInfo;
class TvlGridBandedFooterViewInfo;

class TvlGridBandedTablePainter : public TvlGridTablePainter {
  CL_CLASS(TvlGridBandedTablePainter, TvlGridTablePainter)
 public:
  TvlGridBandedTableViewInfo* ViewInfo() const;
  // With the rows' cells areas shown: the data rows' band shares whose
  // cells and own fills cover them, joined along a row and down the rows.
  Integer GetOpaqueRects(TRect* ARects, Integer ACapacity) override;

 protected:
  Boolean CanOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY) override;
};

class TvlGridBandedRowsPainter : public TvlGridRowsPainter {
  CL_CLASS(TvlGridBandedRowsPainter, TvlGridRowsPainter)
 public:
  // Inside the cells area: fixed bands' cells and strips first, then the
  // scrolled ones; the clip comes back, less the cells area, also on failure.
  void PaintDataRowCells(TvlGridDataRowViewInfo* ARowViewInfo) const override;
};

class TvlGridBandedHeaderPainter : public TvlGridHeaderPainter {
  CL_CLASS(TvlGridBandedHeaderPainter, TvlGridHeaderPainter)
 public:
  TvlGridBandedHeaderViewInfo* HeaderViewInfo() const;

 protected:
  void DrawItems() override;
  // The root bands: left-fixed, right-fixed, then the others.
  virtual void DrawBands();
};

class TvlGridBandedFooterPainter : public TvlGridFooterPainter {
  CL_CLASS(TvlGridBandedFooterPainter, TvlGridFooterPainter)
 protected:
  // Fixed bands' cells at once, scrolled ones after them, kept out of the
  // fixed bands' footer areas.
  void DrawItems() override;
};

// A band: its header, then its child bands or its column headers, over its background.
class TvlGridBandPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridBandPainter, TvlCustomGridCellPainter)
 public:
  TvlGridBandViewInfo* BandViewInfo() const;

 protected:
  void DrawContent() override;
  Boolean ExcludeFromClipRect() override { return true; }
  virtual void DrawChildBands();
  virtual void DrawColumnHeaders();
  virtual void DrawBandHeader();
};

class TvlGridBandHeaderPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridBandHeaderPainter, TvlCustomGridCellPainter)
 public:
  TvlGridBandHeaderViewInfo* HeaderViewInfo() const;

 protected:
  // The look-and-feel header draws its own borders.
  void DrawBorders() override {}
  void DrawContent() override;
  Boolean ExcludeFromClipRect() override { return true; }
  void DoPaint() override;
  virtual void DrawPressed();
  // Held down, or the controller's pressed band (only on the view's own canvas).
  Boolean IsDrawnPressed();
  Boolean IsViewCanvas();
};

class TvlGridIndicatorBandHeaderItemPainter : public TvlGridIndicatorHeaderItemPainter {
  CL_CLASS(TvlGridIndicatorBandHeaderItemPainter, TvlGridIndicatorHeaderItemPainter)
 protected:
  // The band header bitmap, as the band headers beside it.
  TvlDrawBackgroundEvent GetBackgroundDrawer() override;
};

// A bottom band's strip of a data row's cells area.
class TvlGridBandedDataRowCellsAreaItemPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridBandedDataRowCellsAreaItemPainter, TvlCustomGridCellPainter)
 public:
  TvlGridBandedDataRowCellsAreaItemViewInfo* ItemViewInfo() const;

 protected:
  void DrawContent() override;
  Boolean ExcludeFromClipRect() override { return true; }
  void DoPaint() override;
  virtual void DrawFixedBandsSeparator();
  virtual void DrawLines();
};
