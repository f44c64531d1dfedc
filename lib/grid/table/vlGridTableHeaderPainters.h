// Painters of the table view's column containers: the container base (its
// items before or after its background, inside its own clip), the header,
// the group-by box with the connectors of its staircase, a column header
// cell through the look-and-feel painter's header, and the header's areas
// (sorting mark, filter button, glyph). Every one leaves its bounds out of
// the clip once painted.
#pragma once

#include "lib/grid/records/vlGridRecordViewInfo.h"

class TvlGridColumnContainerViewInfo;
class TvlGridColumnHeaderViewInfo;
class TvlGridColumnHeaderAreaViewInfo;
class TvlGridGroupByBoxViewInfo;

class TvlGridColumnContainerPainter : public TvlCustomGridPartPainter {
  CL_CLASS(TvlGridColumnContainerPainter, TvlCustomGridPartPainter)
 public:
  TvlGridColumnContainerViewInfo* ContainerViewInfo() const;

 protected:
  // Each item made so far, in index order.
  virtual void DrawItems();
  virtual Boolean DrawItemsFirst() { return true; }
  void DrawContent() override;
  Boolean ExcludeFromClipRect() override { return true; }
};

class TvlGridHeaderPainter : public TvlGridColumnContainerPainter {
  CL_CLASS(TvlGridHeaderPainter, TvlGridColumnContainerPainter)
 protected:
  Boolean DrawItemsFirst() override;
};

class TvlGridGroupByBoxPainter : public TvlGridColumnContainerPainter {
  CL_CLASS(TvlGridGroupByBoxPainter, TvlGridColumnContainerPainter)
 public:
  TvlGridGroupByBoxViewInfo* GroupByBoxViewInfo() const;

 protected:
  Boolean DrawItemsFirst() override;
  void DrawBackground(const TRect& R) override;
  using TvlGridColumnContainerPainter::DrawBackground;
  void DrawContent() override;
  void DrawConnectors();
};

// A column header in the header or the group-by box.
class TvlGridColumnHeaderPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridColumnHeaderPainter, TvlCustomGridCellPainter)
 public:
  TvlGridColumnHeaderViewInfo* HeaderViewInfo() const;

 protected:
  // Each area in order inside a saved clip.
  virtual void DrawAreas();
  // The pressed overlay (only on the view's own canvas).
  virtual void DrawPressed();
  // The button state: pressed or the cell's state on the view's own canvas, else normal.
  TvlButtonState ButtonState();
  Boolean IsViewCanvas();

  void DrawContent() override;
  void DrawBorders() override {}
  void DoPaint() override;
  Boolean ExcludeFromClipRect() override { return true; }
};

class TvlGridColumnHeaderAreaPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridColumnHeaderAreaPainter, TvlCustomGridCellPainter)
 public:
  TvlGridColumnHeaderAreaViewInfo* AreaViewInfo() const;

 protected:
  void DrawBorders() override {}
  Boolean ExcludeFromClipRect() override { return true; }
};

class TvlGridColumnHeaderSortingMarkPainter : public TvlGridColumnHeaderAreaPainter {
  CL_CLASS(TvlGridColumnHeaderSortingMarkPainter, TvlGridColumnHeaderAreaPainter)
 protected:
  void DrawContent() override;
};

class TvlGridColumnHeaderFilterButtonPainter : public TvlGridColumnHeaderAreaPainter {
  CL_CLASS(TvlGridColumnHeaderFilterButtonPainter, TvlGridColumnHeaderAreaPainter)
 protected:
  void DrawContent() override;
};

class TvlGridColumnHeaderGlyphPainter : public TvlGridColumnHeaderAreaPainter {
  CL_CLASS(TvlGridColumnHeaderGlyphPainter, TvlGridColumnHeaderAreaPainter)
 protected:
  void DrawContent() override;
};
