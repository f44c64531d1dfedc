// The table view's customization form: one page, "Columns", listing the
// hidden columns that can be moved (vlGridTableColumnsListBox.h); a column
// dragged from it goes back into the header or the group-by box.
#pragma once

#include "lib/grid/customization/vlGridRecordViewCustomization.h"

class TvlGridTableController;

class TvlGridTableCustomizationForm : public TvlCustomGridTableCustomizationForm {
  CL_CLASS(TvlGridTableCustomizationForm, TvlCustomGridTableCustomizationForm)
 public:
  // The items page (its list box is a TvlGridTableColumnsListBox).
  TvlTabSheet* ColumnsPage() const { return ItemsPage(); }
  TvlGridTableController* Controller() const;
  String GetHiddenItemsPageCaption() override;
  TClass GetHiddenItemsListBoxClass() override;
};
