/*
 * Implements the class records, through CL_IMPLEMENT_CLASS, for each test class of the record view
 * kind: controllers, view infos, painter, view, record and view data.
 */
#include "tests/lib/grid/GridTestTableView.h"

CL_IMPLEMENT_CLASS(gridtest::TPlainEditingController)
CL_IMPLEMENT_CLASS(gridtest::TLogController)
CL_IMPLEMENT_CLASS(gridtest::TShownRecordViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TShownRecordsViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TShownTableViewInfo)
CL_IMPLEMENT_CLASS(gridtest::TCountingPainter)
CL_IMPLEMENT_CLASS(gridtest::TTestTableView)
CL_IMPLEMENT_CLASS(gridtest::TTestRecord)
CL_IMPLEMENT_CLASS(gridtest::TTestViewData)
