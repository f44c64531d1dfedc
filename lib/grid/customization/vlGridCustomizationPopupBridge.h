// The quick customization popup and the hidden-items list box between the
// two sides: they are list-box containers (vlGridCustomizationPopup.h),
// whose headers cannot meet the view's style values in one unit. The
// controller and the customization form make them through the routines of
// the container side; they reach the view's items and options through the
// routines of the grid side (vlGridRecordViewCustomization.cpp).
#pragma once

#include <vector>

#include "platform/classes/Classes.h"

class TStrings;
class TWinControl;
class TvlCustomGridPopup;
class TvlCustomGridView;
class TvlCustomGridItemsListBox;

// --- Container side (vlGridCustomizationPopup.cpp) ------------------------------------------

TClass vlGridItemsCustomizationPopupClass();
TClass vlGridTableItemsListBoxClass();
// The view lost AItem: an open customization popup drops its entry.
void vlGridCustomizationPopupObjectRemoved(TvlCustomGridPopup* APopup, TObject* AItem);
// A list box of class AClass (an item list box) owned by AOwner, listing AView's
// items, filling AParent's client area and filled.
TvlCustomGridItemsListBox* vlGridCreateItemsListBox(TClass AClass, TComponent* AOwner,
                                                    TvlCustomGridView* AView, TWinControl* AParent);
// Refills an item list box, keeping its top entry and selection.
void vlGridRefreshItemsListBox(TvlCustomGridItemsListBox* AListBox);

// --- Grid side (vlGridRecordViewCustomization.cpp) ---------------------------------------

// An item of a record view as the quick customization popup lists it.
struct TvlGridCustomizationEntry {
  TObject* Item{};
  String Caption;
  Boolean Visible{};
};

// The items of AView visible for customization, in item order.
std::vector<TvlGridCustomizationEntry> vlGridCustomizationEntries(TvlCustomGridView* AView);
// OptionsCustomize: the popup's row count (0: all), whether its entries reorder the items.
Integer vlGridItemsQuickCustomizationDropDownCount(TvlCustomGridView* AView);
Boolean vlGridItemsQuickCustomizationReordering(TvlCustomGridView* AView);
// The item's Visible (its own rules apply) and Index; the view's item order.
void vlGridSetItemVisible(TObject* AItem, Boolean AVisible);
Boolean vlGridItemVisible(TObject* AItem);
Integer vlGridItemIndex(TObject* AItem);
void vlGridSetItemIndex(TObject* AItem, Integer AIndex);
// The view's update bracket and its focus.
void vlGridViewBeginUpdate(TvlCustomGridView* AView);
void vlGridViewEndUpdate(TvlCustomGridView* AView);
void vlGridViewFocus(TvlCustomGridView* AView);
// The view as a component (to hold it around calls out to its handlers).
TComponent* vlGridViewComponent(TvlCustomGridView* AView);
// The hidden items the customization form lists: each item that can be moved
// (OptionsCustomize.ItemMoving and its Options.Moving), is visible for
// customization and is hidden, with its alternate caption, in item order.
void vlGridGetHiddenItems(TvlCustomGridView* AView, TStrings* AStrings);
