#include "lib/grid/table/vlGridTableCustomizationForm.h"

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/foundation/nbCore.h"

CL_IMPLEMENT_CLASS(TvlGridTableCustomizationForm)

TvlGridTableController* TvlGridTableCustomizationForm::Controller() const {
  return static_cast<TvlGridTableController*>(inherited::Controller());
}

String TvlGridTableCustomizationForm::GetHiddenItemsPageCaption() {
  return vlGetResourceStringText(svlGridCustomizationFormColumnsPageCaption);
}

TClass TvlGridTableCustomizationForm::GetHiddenItemsListBoxClass() { return vlGridTableColumnsListBoxClass(); }

// --- Grid side of the columns list box ----------------------------------------------------------

Boolean vlGridTableViewHeaderEndEllipsis(TvlCustomGridView* AView) {
  auto* View = dynamic_cast<TvlGridTableView*>(AView);
  return View && View->OptionsView()->HeaderEndEllipsis();
}

Boolean vlGridTableViewDrawHeaderBackground(TvlCustomGridView* AView, TvlCanvas* ACanvas, const TRect& ABounds) {
  auto* View = dynamic_cast<TvlGridTableView*>(AView);
  TvlGridHeaderViewInfo* Header = View && View->ViewInfo() ? View->ViewInfo()->HeaderViewInfo() : nullptr;
  return Header && Header->DrawItemsAreaBackground(ACanvas, ABounds);
}

TvlCustomGridHitTest* vlGridTableColumnFormHitTest(TvlCustomGridView* AView, TObject* AColumn) {
  auto* Column = dynamic_cast<TvlGridColumn*>(AColumn);
  if (!Column || Column->GridView() != AView) return nullptr;
  auto* H = static_cast<TvlGridColumnHeaderHitTest*>(
      TvlCustomGridHitTestClass(ClassOf<TvlGridColumnHeaderHitTest>())->Instance(TPoint{}));
  H->SetViewInfo(nullptr);
  H->SetGridView(AView);
  H->SetColumn(Column);
  H->ColumnContainerKind = vlGridItemContainerCustomizationForm;
  return H;
}
