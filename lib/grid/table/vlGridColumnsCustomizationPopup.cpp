/*
 * Passes a changed popup item on to the table view's column-position handling, but only when the
 * item is a column and the view is a table view that is not being destroyed.
 */
#include "lib/grid/table/vlGridColumnsCustomizationPopup.h"

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"

CL_IMPLEMENT_CLASS(TvlGridColumnsCustomizationPopup)

void TvlGridColumnsCustomizationPopup::ItemChanged(TObject* AItem) {
  auto* View = dynamic_cast<TvlGridTableView*>(GridView());
  auto* Column = dynamic_cast<TvlGridColumn*>(AItem);
  if (View && Column && !View->IsDestroying()) TvlGridTableViewAccess::DoColumnPosChanged(View, Column);
}
