/*
 * Implements the table painter's content step: it paints the group-by box, the filter bar, the
 * indicator, the header and the footer, and only then the base content. Grid lines are drawn as
 * rectangles filled with the view info's grid line colour.
 */
#include "lib/grid/table/vlGridTableStandIns.h"

#include "lib/foundation/vlGraphics.h"
#include "lib/grid/table/vlGridTableView.h"

CL_IMPLEMENT_CLASS(TvlGridTablePainter)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupRowViewInfo)

// --- Table painter --------------------------------------------------------------------------

void TvlGridTablePainter::PaintContent() {
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  VI->GroupByBoxViewInfo()->Paint(Canvas());
  DrawFilterBar();
  VI->IndicatorViewInfo()->Paint(Canvas());
  VI->HeaderViewInfo()->Paint(Canvas());
  VI->FooterViewInfo()->Paint(Canvas());
  inherited::PaintContent();
}

void TvlGridTablePainter::AddGridLine(const TRect& R) {
  // A grid line is a filled rectangle rather than a pen stroke, so the width or height of R sets
  // the line's thickness.
  Canvas()->FillRect(R, static_cast<TvlGridTableViewInfo*>(ViewInfo())->GridLineColor());
}
