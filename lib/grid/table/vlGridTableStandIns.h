// The table view's stand-ins are all replaced by their real units; this
// header forwards to them for the units and tests that still include it.
#pragma once

#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableGroupRows.h"
#include "lib/grid/table/vlGridTableHeaderPainters.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableRowPainters.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
