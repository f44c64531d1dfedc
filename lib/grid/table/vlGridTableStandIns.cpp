#include "lib/grid/table/vlGridTableStandIns.h"

#include <algorithm>
#include <vector>

#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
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
CL_IMPLEMENT_CLASS(TvlGridDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableViewInfoCacheItem)
CL_IMPLEMENT_CLASS(TvlGridMasterTableViewInfoCacheItem)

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

// --- Controller: columns and the filter row (g81b's share) --------------------------------

void TvlGridTableController::AddSelectedColumn(TvlGridColumn* AColumn) {
  FSelectedColumns.push_back(AColumn);
  GridView()->Changed(vcProperty);
}

void TvlGridTableController::RemoveSelectedColumn(TvlGridColumn* AColumn) {
  auto It = std::find(FSelectedColumns.begin(), FSelectedColumns.end(), AColumn);
  if (It == FSelectedColumns.end()) return;
  FSelectedColumns.erase(It);
  GridView()->Changed(vcProperty);
}

void TvlGridTableController::ClearCellSelection() {
  while (!FSelectedColumns.empty()) FSelectedColumns.back()->SetSelected(false);
}

Boolean TvlGridTableController::IsFilterRowFocused() const {
  TvlGridFilterRow* Row = static_cast<TvlGridViewData*>(GridView()->ViewData())->FilterRow();
  return Row && Row->Selected();
}

void TvlGridTableController::FilterRowFocusChanging(Boolean AFocusing) {
  if (AFocusing)
    GridView()->DataController()->PostPendingEdit();
  else if (!GridView()->IsDestroying())
    EditingController()->HideEdit(false);
}

void TvlGridTableController::FilterRowFocusChanged() {
  TvlCustomGridTableView* View = GridView();
  TDispatchHold Hold(View);  // OnFocusedRecordChanged may free the grid
  const Integer Focused = View->DataController()->FocusedRecordIndex();
  View->FocusedRecordChanged(Focused, Focused, false);
  if (View->IsDestroying()) return;
  View->RefreshNavigators();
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
