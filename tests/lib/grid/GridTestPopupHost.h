// A grid with one test view for the tests of the popups and list boxes,
// whose units cannot include the view's headers.
#pragma once

class TWinControl;
class TvlCustomGridView;

namespace gridtest {

// A grid (owned and parented by AParent) with one level and its view, laid
// out; answers the view.
TvlCustomGridView* NewHostView(TWinControl* AParent, int Left, int Top, int Width, int Height);

}  // namespace gridtest
