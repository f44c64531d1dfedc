/*
 * Gives the table view's customization form its hidden-columns page: the page caption comes from
 * the resource strings and its list box is a TvlGridTableColumnsListBox. The form's controller is
 * exposed as the table controller.
 */
#include "lib/grid/table/vlGridTableCustomizationForm.h"

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableColumnsListBox.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/foundation/nbCore.h"

CL_IMPLEMENT_CLASS(TvlGridTableCustomizationForm)

TvlGridTableController* TvlGridTableCustomizationForm::Controller() const {
  // A static cast, which holds only when the form's controller is a TvlGridTableController.
  return static_cast<TvlGridTableController*>(inherited::Controller());
}

String TvlGridTableCustomizationForm::GetHiddenItemsPageCaption() {
  return vlGetResourceStringText(svlGridCustomizationFormColumnsPageCaption);
}

TClass TvlGridTableCustomizationForm::GetHiddenItemsListBoxClass() {
  return ClassOf<TvlGridTableColumnsListBox>();
}
