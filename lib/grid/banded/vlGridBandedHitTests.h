// The banded view's hit tests (codes 251 to 255): a column header's bottom
// edge that sizes the column's height, a band, a band header, a band
// header's sizing edge, and the indicator's band header item. Pooled per
// class as every hit test of the grid.
#pragma once

#include "lib/grid/table/vlGridTableViewHitTests.h"

class TvlGridBand;

CL_ENUM(TvlGridBandContainerKind, Byte, bcHeader, bcCustomizationForm)

// The 8-pixel strip across a column header's bottom border.
class TvlGridColumnHeaderVertSizingEdgeHitTest : public TvlCustomGridColumnHitTest {
  CL_CLASS(TvlGridColumnHeaderVertSizingEdgeHitTest, TvlCustomGridColumnHitTest)
 public:
  Integer GetHitTestCode() const override { return 251; }
  TCursor Cursor() const override;
  // Sizes the column's line count when it may be sized vertically.
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// A band: its area in the header, or (from a bottom band) one of its rows.
class TvlGridBandHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridBandHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 252; }

  TvlGridBand* Band{};
  TvlGridBandContainerKind BandContainerKind{};
  // The band row under the point (-1: none; the row count: below the last).
  Integer VisibleRowIndex{-1};
};

class TvlGridBandHeaderHitTest : public TvlGridBandHitTest {
  CL_CLASS(TvlGridBandHeaderHitTest, TvlGridBandHitTest)
 public:
  Integer GetHitTestCode() const override { return 253; }
  // Moves the band when it may be moved.
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// 4 pixels either side of a sizable band header's right edge.
class TvlGridBandHeaderSizingEdgeHitTest : public TvlGridBandHitTest {
  CL_CLASS(TvlGridBandHeaderSizingEdgeHitTest, TvlGridBandHitTest)
 public:
  Integer GetHitTestCode() const override { return 254; }
  TCursor Cursor() const override;
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TvlGridIndicatorBandHeaderHitTest : public TvlGridIndicatorHitTest {
  CL_CLASS(TvlGridIndicatorBandHeaderHitTest, TvlGridIndicatorHitTest)
 public:
  Integer GetHitTestCode() const override { return 255; }
};
