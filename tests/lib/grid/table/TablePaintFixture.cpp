// The classes of the painted table view fixture, built into each table view
// program that paints through it.
#include "tests/lib/grid/table/TablePaintFixture.h"

CL_IMPLEMENT_CLASS(TProbeTablePainter)
CL_IMPLEMENT_CLASS(TProbeTableView)
