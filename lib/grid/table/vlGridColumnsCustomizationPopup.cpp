#include "lib/grid/table/vlGridColumnsCustomizationPopup.h"

#include "lib/grid/customization/vlGridCustomizationPopup.h"

namespace {

class TvlGridColumnsCustomizationPopup : public TvlCustomGridItemsCustomizationPopup {
  CL_CLASS(TvlGridColumnsCustomizationPopup, TvlCustomGridItemsCustomizationPopup)
 protected:
  void ItemChanged(TObject* AItem) override { vlGridTableViewColumnPosChanged(GridView(), AItem); }
};
CL_IMPLEMENT_CLASS(TvlGridColumnsCustomizationPopup)

}  // namespace

TClass vlGridColumnsCustomizationPopupClass() { return ClassOf<TvlGridColumnsCustomizationPopup>(); }
