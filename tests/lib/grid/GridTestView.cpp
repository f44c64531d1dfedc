// The test view kind's classes.
#include "tests/lib/grid/GridTestView.h"

CL_IMPLEMENT_CLASS(gridtest::TTestDataController)
CL_IMPLEMENT_CLASS(gridtest::TTestViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TTestPainter)
CL_IMPLEMENT_CLASS(gridtest::TTestView)
