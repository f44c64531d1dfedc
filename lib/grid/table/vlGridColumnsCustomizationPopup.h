// The table view's quick customization popup (TvlGridColumnsCustomizationPopup):
// the grid core's items popup with a check box per column; after a column is
// shown, hidden or moved from it, the view's OnColumnPosChanged fires for the
// column. The popup is a list-box container whose headers cannot meet the
// view's style values in one unit: the controller reaches it through these
// plain routines.
#pragma once

#include "platform/classes/Classes.h"

class TvlCustomGridView;

// Container side (vlGridColumnsCustomizationPopup.cpp): the popup class the
// table controller makes.
TClass vlGridColumnsCustomizationPopupClass();
// Grid side (vlGridColumnsCustomizationPopupView.cpp): the view's
// OnColumnPosChanged for AColumn (a TvlGridColumn of AView).
void vlGridTableViewColumnPosChanged(TvlCustomGridView* AView, TObject* AColumn);
