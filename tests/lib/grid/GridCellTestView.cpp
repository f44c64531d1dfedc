// The cell view kind's classes.
#include "tests/lib/grid/GridCellTestView.h"

// Pairs each CL_CLASS declaration of the cell view kind's six classes with its class
// implementation.
CL_IMPLEMENT_CLASS(gridtest::TCellHitTest)
CL_IMPLEMENT_CLASS(gridtest::TTestCell)
CL_IMPLEMENT_CLASS(gridtest::TCellViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TCellPainter)
CL_IMPLEMENT_CLASS(gridtest::TCellController)
CL_IMPLEMENT_CLASS(gridtest::TCellView)
