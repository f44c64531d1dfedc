/*
 * Lays out the filter box before the table layout and paints the filter bar before the table
 * content.
 */
#include "tests/lib/grid/GridFilterBoxView.h"

CL_IMPLEMENT_CLASS(TFilterBoxViewInfo)
CL_IMPLEMENT_CLASS(TFilterBoxPainter)
CL_IMPLEMENT_CLASS(TFilterBoxTableView)

void TFilterBoxViewInfo::Calculate() {
  FilterViewInfo()->MainCalculate();
  inherited::Calculate();
}

void TFilterBoxPainter::PaintContent() {
  DrawFilterBar();
  inherited::PaintContent();
}
