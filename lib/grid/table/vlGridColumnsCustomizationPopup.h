// The table view's quick customization popup: the grid core's items popup
// with a check box per column; after a column is shown, hidden or moved from
// it, the view's OnColumnPosChanged fires for the column.
#pragma once

#include "lib/grid/customization/vlGridCustomizationPopup.h"

class TvlGridColumnsCustomizationPopup : public TvlCustomGridItemsCustomizationPopup {
  CL_CLASS(TvlGridColumnsCustomizationPopup, TvlCustomGridItemsCustomizationPopup)
 protected:
  void ItemChanged(TObject* AItem) override;
};
