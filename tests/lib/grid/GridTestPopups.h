// Grid popups for the site tests, made where the popup's container headers
// may be included (they cannot meet the view's style values in one unit).
#pragma once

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

}  // namespace gridtest
