#include "lib/grid/table/vlGridTableStandIns.h"

#include <vector>

#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomTableView.h"
#include "lib/grid/vlGridTableItem.h"
#include "lib/grid/vlGridTableStyles.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridTableController)
CL_IMPLEMENT_CLASS(TvlGridRowsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTablePainter)
CL_IMPLEMENT_CLASS(TvlCustomGridIndicatorItemViewInfo)

// --- Controller -----------------------------------------------------------------------------

TvlGridColumn* TvlGridTableController::FocusedColumn() const { return static_cast<TvlGridColumn*>(FocusedItem()); }

void TvlGridTableController::ClearGrouping() {
  auto* View = static_cast<TvlCustomGridTableView*>(TvlCustomGridController::GridView());
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  std::vector<TvlCustomGridTableItem*> Grouped;
  for (Integer I = 0; I < View->GroupedItemCount(); ++I) Grouped.push_back(View->GroupedItems(I));
  for (TvlCustomGridTableItem* Item : Grouped) Item->SetVisible(true);
  View->DataController()->ClearGrouping();
}

// --- Rows view info -------------------------------------------------------------------------

Integer TvlGridRowsViewInfo::CalculateRowDefaultHeight() {
  TvlViewParams Params{};
  GridView()->Styles()->GetContentParams(nullptr, nullptr, Params);
  Integer Height = Params.Font ? vlMeasureTextHeight(Params.Font, u"Wg") : 0;
  vlGridAddTextOffsets(Height);
  return GetCellHeight(Height);
}

Integer TvlGridRowsViewInfo::CalculateGroupRowDefaultHeight(Boolean) { return CalculateRowDefaultHeight(); }

// --- View info ------------------------------------------------------------------------------

TClassOf<TvlCustomGridRecordsViewInfo> TvlGridTableViewInfo::GetRecordsViewInfoClass() {
  return ClassOf<TvlGridRowsViewInfo>();
}

TvlGridRowsViewInfo* TvlGridTableViewInfo::RowsViewInfo() const {
  return static_cast<TvlGridRowsViewInfo*>(RecordsViewInfo());
}
