// The column filter popup and the filter MRU popup between the two sides:
// the popups are list-box containers (vlGridFilterPopup.h), whose headers
// cannot meet the view's style values in one unit; the controller and the
// filter box make and open them through the routines of the container side,
// and the popups reach the view's filtering through the routines of the
// grid side (vlGridFilterPopupView.cpp).
#pragma once

#include <vector>

#include "lib/grid/customization/vlGridPopupOwner.h"
#include "platform/classes/Classes.h"

class TStrings;
class TvlCustomGridPopup;
class TvlCustomGridView;
class TvlCustomGridTableItem;
class TvlGridFilterValueList;

// The owner of a column filter popup names the item whose values it lists.
class IvlGridFilterPopupOwner : public virtual IvlCustomGridPopupOwner {
  CL_INTERFACE(IvlGridFilterPopupOwner, "{8E3B5D21-4C6A-4F0E-9A17-2B5C7D9E1F43}")
 public:
  virtual TvlCustomGridTableItem* GetItem() = 0;
};

// --- Container side (vlGridFilterPopup.cpp) ---------------------------------------------------

TClass vlGridFilterPopupClass();
TClass vlGridFilterMRUItemsPopupClass();
// A popup of class AClass (a grid popup) for AView.
TvlCustomGridPopup* vlGridCreatePopup(TClass AClass, TvlCustomGridView* AView);
void vlGridFreePopup(TvlCustomGridPopup* APopup);
// The view lost AItem: a filter popup open for it closes and forgets it.
void vlGridFilterPopupItemRemoved(TvlCustomGridPopup* APopup, TvlCustomGridTableItem* AItem);
// The item a filter popup lists (nil: none, or no popup).
TvlCustomGridTableItem* vlGridFilterPopupItem(TvlCustomGridPopup* APopup);
// How far the filter MRU popup's texts stand right of its left edge (its
// border and its text offset), so that they can line up with another text.
Integer vlGridFilterMRUPopupTextIndent(TvlCustomGridPopup* APopup);

// --- Grid side (vlGridFilterPopupView.cpp) ----------------------------------------------------

// The options a column filter popup opens with, for AItem of AView.
struct TvlGridFilterPopupSettings {
  Integer MaxDropDownItemCount{};
  Integer DropDownWidth{};
  // The check column: the view's and the item's multi-select options.
  Boolean MultiSelect{};
  // Checks apply at once (else by the "Apply Filter" button).
  Boolean ApplyImmediately{};
};
TvlGridFilterPopupSettings vlGridFilterPopupSettings(TvlCustomGridTableItem* AItem);
TvlGridFilterValueList* vlGridCreateFilterValueList(TvlCustomGridView* AView);
void vlGridFreeFilterValueList(TvlGridFilterValueList* AValueList);
// The value list loaded for AItem and the entries' texts (each with its
// value-list entry as object).
void vlGridGetFilterStrings(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList, TStrings* AStrings);
// The entries the item's filter selects, and the entry of its condition (-1: none).
std::vector<Integer> vlGridFilterActiveValueIndexes(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList);
Integer vlGridFilterFocusedValueIndex(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList);
// The item's filter becomes exactly the entries AIndexes.
void vlGridSetFilterActiveValueIndexes(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList,
                                       const std::vector<Integer>& AIndexes);
// Entry AIndex applied to the item (replacing its condition, remembering
// the value); the view's filter then joins its MRU list unless the entry is
// "(Custom...)" or a user entry.
void vlGridApplyFilterValue(TvlCustomGridTableItem* AItem, TvlGridFilterValueList* AValueList, Integer AIndex);
// The view's filter joins its filter MRU list.
void vlGridAddFilterToMRUItems(TvlCustomGridView* AView);
// The filter MRU list: the lines to show (caption, the remembered filter as
// object), how many show before the list scrolls (0: all), and applying one.
void vlGridGetFilterMRUItems(TvlCustomGridView* AView, TStrings* AStrings);
Integer vlGridFilterMRUItemsDropDownCount(TvlCustomGridView* AView);
void vlGridApplyFilterMRUItem(TvlCustomGridView* AView, TObject* AMRUItem);
