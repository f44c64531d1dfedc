// Grid popups for the site tests: kinds of popup the tests open from cells.
#pragma once

#include <functional>

class TComponent;
class TControl;
class TWinControl;
class TvlCustomGridPopup;
class TvlCustomGridView;

namespace gridtest {

// A popup that only shows and hides its window: no placing, no focus.
TvlCustomGridPopup* NewRecordingPopup(TvlCustomGridView* AView);
// A popup that takes the focus and the mouse capture (to AWindow) when it
// opens, as a drop-down window does.
TvlCustomGridPopup* NewFocusTakingPopup(TvlCustomGridView* AView, TWinControl* AWindow);
void FreePopup(TvlCustomGridPopup* APopup);

// A popup of AView, owned by AOwner, open with a list of three plain
// entries; answers the list.
TControl* NewOpenPopupList(TComponent* AOwner, TvlCustomGridView* AView);
// The list's OnAction runs ADrop.
void SetPopupListOnAction(TControl* AList, std::function<void()> ADrop);
// The program chooses the list's first entry.
void ChoosePopupListEntry(TControl* AList);

}  // namespace gridtest
