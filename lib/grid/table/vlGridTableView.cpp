#include "lib/grid/table/vlGridTableView.h"

#include "lib/grid/table/vlGridTableStandIns.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
