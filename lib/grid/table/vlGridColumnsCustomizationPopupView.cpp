// The grid side of the table view's quick customization popup
// (vlGridColumnsCustomizationPopup.h).
#include "lib/grid/table/vlGridColumnsCustomizationPopup.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"

void vlGridTableViewColumnPosChanged(TvlCustomGridView* AView, TObject* AColumn) {
  auto* View = dynamic_cast<TvlGridTableView*>(AView);
  auto* Column = dynamic_cast<TvlGridColumn*>(AColumn);
  if (View && Column && !View->IsDestroying()) TvlGridTableViewAccess::DoColumnPosChanged(View, Column);
}
