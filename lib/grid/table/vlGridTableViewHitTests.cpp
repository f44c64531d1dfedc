#include "lib/grid/table/vlGridTableViewHitTests.h"

#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/lookandfeel/vlControlServices.h"

CL_IMPLEMENT_CLASS(TvlGridGroupByBoxHitTest)
CL_IMPLEMENT_CLASS(TvlCustomGridColumnHitTest)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderHorzSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderFilterButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridFooterHitTest)
CL_IMPLEMENT_CLASS(TvlGridFooterCellHitTest)
CL_IMPLEMENT_CLASS(TvlGridGroupFooterHitTest)
CL_IMPLEMENT_CLASS(TvlGridGroupFooterCellHitTest)
CL_IMPLEMENT_CLASS(TvlGridRowIndicatorHitTest)
CL_IMPLEMENT_CLASS(TvlGridRowSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHitTest)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridRowLevelIndentHitTest)
CL_IMPLEMENT_CLASS(TvlGridHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridGroupSummaryHitTest)
CL_IMPLEMENT_CLASS(TvlGridPreviewHitTest)

TvlCustomGridDragAndDropObjectClass TvlGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  if (!Column() || !Column()->CanMove()) return nullptr;
  return ClassOf<TvlGridColumnHeaderDragObject>();
}

// The sizing objects start themselves from the hit test in Init.
TvlCustomGridDragAndDropObjectClass TvlGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const {
  if (!Column() || !Column()->CanHorzSize()) return nullptr;
  return ClassOf<TvlGridColumnHorzSizingObject>();
}

TvlCustomGridDragAndDropObjectClass TvlGridRowSizingEdgeHitTest::DragAndDropObjectClass() const {
  return ClassOf<TvlGridRowSizingObject>();
}

TCursor TvlGridColumnHeaderHorzSizingEdgeHitTest::Cursor() const { return crvlHorzSize; }

TCursor TvlGridRowIndicatorHitTest::Cursor() const { return inherited::Cursor(); }

TCursor TvlGridRowSizingEdgeHitTest::Cursor() const { return crvlVertSize; }

TvlGridColumn* TvlGridGroupSummaryHitTest::Column() const {
  return SummaryItem ? dynamic_cast<TvlGridColumn*>(SummaryItem->ItemLink()) : nullptr;
}
