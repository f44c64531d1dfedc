/*
 * Supplies cursors and drag-and-drop object classes for the banded view's sizing and band header
 * hit tests. A column header's bottom edge gets the vertical sizing cursor, and a band header's
 * edge gets the horizontal one. A null class means the point starts no drag: a band header drags
 * only if its band may move, and a sizing edge only if it carries a band.
 */
#include "lib/grid/banded/vlGridBandedHitTests.h"

#include "lib/grid/banded/vlGridBandedMoving.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/lookandfeel/vlControlServices.h"

CL_IMPLEMENT_CLASS(TvlGridColumnHeaderVertSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridBandHitTest)
CL_IMPLEMENT_CLASS(TvlGridBandHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridBandHeaderSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridIndicatorBandHeaderHitTest)

TCursor TvlGridColumnHeaderVertSizingEdgeHitTest::Cursor() const { return crvlVertSize; }

TCursor TvlGridBandHeaderSizingEdgeHitTest::Cursor() const { return crvlHorzSize; }

TvlCustomGridDragAndDropObjectClass TvlGridColumnHeaderVertSizingEdgeHitTest::DragAndDropObjectClass() const {
  // The cast gives null for a column that is not banded, so such a column offers no vertical
  // sizing drag.
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(this->Column());
  return Column && Column->CanVertSize() ? ClassOf<TvlGridColumnVertSizingObject>() : nullptr;
}

TvlCustomGridDragAndDropObjectClass TvlGridBandHeaderHitTest::DragAndDropObjectClass() const {
  return Band && Band->CanMove() ? ClassOf<TvlGridBandHeaderMovingObject>() : nullptr;
}

TvlCustomGridDragAndDropObjectClass TvlGridBandHeaderSizingEdgeHitTest::DragAndDropObjectClass() const {
  return Band ? ClassOf<TvlGridBandSizingObject>() : nullptr;
}
