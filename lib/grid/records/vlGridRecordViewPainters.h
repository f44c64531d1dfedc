// How a record view paints on top of the view painter's order: the table
// painter adds the navigator, the records, the text shown without records
// and scrolling by offsetting; the records painter paints each shown record;
// the record painter a record's background, expand button and focus
// rectangle.
#pragma once

#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridTableController;
class TvlCustomGridTableViewInfo;
class TvlCustomGridRecordsViewInfo;
class TvlCustomGridRecordViewInfo;

class TvlCustomGridTablePainter : public TvlCustomGridPainter {
  CL_CLASS(TvlCustomGridTablePainter, TvlCustomGridPainter)
 public:
  // Called once the view info moved records (AItemsOffset, in pixels) or the
  // view by offsetting; repaints what moved.
  void DoOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY);
  // Only with the view's OptionsView.FocusRect on.
  void DrawFocusRect(const TRect& R, Boolean AHideFocusRect) override;

  TvlCustomGridTableController* Controller() const;
  TvlCustomGridTableViewInfo* ViewInfo() const;

 protected:
  virtual Boolean CanOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY);
  virtual void DrawFilterBar();
  virtual void DrawNoDataInfoText();
  virtual void DrawNavigator();
  virtual void DrawRecords();
  virtual void OffsetRecords(Integer AItemsOffset);
  virtual void OffsetView(Integer AOffsetX, Integer AOffsetY);

  void BeforePaint() override;
  void PaintContent() override;
  void DrawBackground() override;
};

// Paints the records view info's entries, in order; made for one paint.
class TvlCustomGridRecordsPainter : public TObject {
  CL_CLASS(TvlCustomGridRecordsPainter, TObject)
 public:
  virtual void Create(TvlCanvas* ACanvas, TvlCustomGridRecordsViewInfo* AViewInfo);
  void MainPaint() { Paint(); }
  TvlCanvas* Canvas() const { return FCanvas; }
  TvlCustomGridRecordsViewInfo* ViewInfo() const { return FViewInfo; }

 protected:
  virtual void Paint();

 private:
  TvlCanvas* FCanvas{};
  TvlCustomGridRecordsViewInfo* FViewInfo{};
};
using TvlCustomGridRecordsPainterClass = TClassOf<TvlCustomGridRecordsPainter>;

// A record's own painting: its cells paint themselves.
class TvlCustomGridRecordPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlCustomGridRecordPainter, TvlCustomGridCellPainter)
 public:
  TvlCustomGridRecordViewInfo* RecordViewInfo() const;

 protected:
  virtual void DrawExpandButton();
  virtual Boolean DrawExpandButtonBeforePaint() { return false; }
  virtual void DrawFocusRect();

  void BeforePaint() override;
  void DrawBackground() override;
  void DoPaint() override {}
  // After painting: focus rectangle, expand button, leaving the background
  // region, then the design selection.
  void DrawDesignSelection() override;
};

// The navigator site's painter: the site leaves the clip region.
class TvlNavigatorSitePainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlNavigatorSitePainter, TvlCustomGridCellPainter)
 protected:
  Boolean ExcludeFromClipRect() override { return true; }
};
