// Plain routines between the grid's popups and list boxes (container side)
// and the views (grid side): the container headers and the view's style
// values cannot meet in one unit, so each side reaches the other here.
#pragma once

#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Geometry.h"

class TFont;
class TObject;
class TWinControl;
class TvlCanvas;
class TvlLookAndFeel;
class TvlCustomGridView;
class TvlCustomGridHitTest;
class TvlCustomGridItemsListBox;

// Defined with the views (vlGridCustomizationForm.cpp).
TvlLookAndFeel* vlGridViewLookAndFeel(TvlCustomGridView* AView);
TvlCustomLookAndFeelPainterClass vlGridViewLookAndFeelPainter(TvlCustomGridView* AView);
// The grid's font, nil without a grid.
TFont* vlGridViewGridFont(TvlCustomGridView* AView);
TWinControl* vlGridViewSite(TvlCustomGridView* AView);
// Starts the site's drag and drop of the class AParams names, from a
// screen point; AParams initialises the drag object.
void vlGridViewStartDragAndDrop(TvlCustomGridView* AView, TvlCustomGridHitTest* AParams, const TPoint& AScreenPoint);
// Ends a running drag and drop of the site without dropping.
void vlGridViewCancelDragAndDrop(TvlCustomGridView* AView);

// Defined with the list boxes (vlGridPopup.cpp).
// The entry of AItem in screen coordinates, empty when the list lacks it.
TRect vlGridItemsListBoxItemScreenRect(TvlCustomGridItemsListBox* AListBox, TObject* AItem);
void vlGridItemsListBoxPaintItem(TvlCustomGridItemsListBox* AListBox, TvlCanvas* ACanvas, const TRect& R,
                                 TObject* AItem);
