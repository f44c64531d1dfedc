// What the filter popup tests read of the filter popups, shared by the
// tests that open them.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Geometry.h"

class TvlCustomGridPopup;

namespace gridtest {

// The list's entries as shown (UTF-8), the checked ones, the focused one.
std::vector<std::string> PopupEntries(TvlCustomGridPopup* APopup);
std::vector<int> PopupCheckedEntries(TvlCustomGridPopup* APopup);
int PopupFocusedEntry(TvlCustomGridPopup* APopup);
bool PopupShowsChecks(TvlCustomGridPopup* APopup);
// How many entries the list shows before it scrolls.
int PopupShownLines(TvlCustomGridPopup* APopup);
// The middle of entry AIndex on the screen.
TPoint PopupEntryPoint(TvlCustomGridPopup* APopup, int AIndex);
// The filter popup's "Apply Filter" button: shown, enabled, its middle on the screen.
bool PopupApplyButtonShown(TvlCustomGridPopup* APopup);
bool PopupApplyButtonEnabled(TvlCustomGridPopup* APopup);
TPoint PopupApplyButtonPoint(TvlCustomGridPopup* APopup);
// The program chooses the entry with text AText (as a click or Enter does).
void ChoosePopupEntry(TvlCustomGridPopup* APopup, const std::string& AText);
// The program presses the "Apply Filter" button.
void PressPopupApplyButton(TvlCustomGridPopup* APopup);
// The popup's bounds on the screen.
TRect PopupScreenBounds(TvlCustomGridPopup* APopup);

}  // namespace gridtest
