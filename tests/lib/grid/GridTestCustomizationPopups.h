// What the quick customization tests read of the popup and of the item
// list boxes, shared by the tests that drive them.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Geometry.h"

class TvlCustomGridPopup;

namespace gridtest {

// The entries as shown (UTF-8), the checked and the selected ones.
std::vector<std::string> QuickEntries(TvlCustomGridPopup* APopup);
std::vector<int> QuickCheckedEntries(TvlCustomGridPopup* APopup);
std::vector<int> QuickSelectedEntries(TvlCustomGridPopup* APopup);
// The program selects exactly the entries AIndexes.
void QuickSelectEntries(TvlCustomGridPopup* APopup, const std::vector<int>& AIndexes);
// On the screen: the middle of entry AIndex's text, a point of its lower
// half, the middle of its check box.
TPoint QuickEntryPoint(TvlCustomGridPopup* APopup, int AIndex);
TPoint QuickEntryLowerPoint(TvlCustomGridPopup* APopup, int AIndex);
TPoint QuickCheckPoint(TvlCustomGridPopup* APopup, int AIndex);
TRect QuickEntryScreenRect(TvlCustomGridPopup* APopup, int AIndex);
// The list's layout: columns (0: one), whole rows shown, its client size,
// its entries' best-fit width, its first shown entry.
int QuickColumns(TvlCustomGridPopup* APopup);
int QuickShownRows(TvlCustomGridPopup* APopup);
TPoint QuickListClientSize(TvlCustomGridPopup* APopup);
// The inner list window's client width (less any vertical scroll bar it shows).
int QuickInnerListClientWidth(TvlCustomGridPopup* APopup);
int QuickBestFitWidth(TvlCustomGridPopup* APopup);
int QuickTopIndex(TvlCustomGridPopup* APopup);
// The drop place during a drag (-1: none) and its left arrow (screen).
int QuickDragItemIndex(TvlCustomGridPopup* APopup);
TRect QuickDragMarkLeft(TvlCustomGridPopup* APopup);
// The popup's bounds on the screen.
TRect QuickScreenBounds(TvlCustomGridPopup* APopup);
// The list's screen rectangle.
TRect QuickListScreenBounds(TvlCustomGridPopup* APopup);

}  // namespace gridtest

class TvlCustomGridItemsListBox;

namespace gridtest {

// The entries of an item list box (UTF-8), in list order.
std::vector<std::string> ItemsListBoxEntries(TvlCustomGridItemsListBox* AListBox);
// The middle of an item list box's entry AIndex on the screen.
TPoint ItemsListBoxEntryPoint(TvlCustomGridItemsListBox* AListBox, int AIndex);

}  // namespace gridtest
