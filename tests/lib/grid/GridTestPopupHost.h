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

class TObject;
class TvlCustomGridHitTest;
class TvlCustomGridItemsListBox;

namespace gridtest {

// What the item moving object of the tests saw.
struct TItemMove {
  TObject* Item{};       // the item Init was given
  int Begun = 0;
  bool ImageShown = false;  // the drag image showed while moving
  int Drops = 0;         // accepted drops: the item came back
  int Cancels = 0;
};
TItemMove& ItemMove();
// The parameters of a drag out of AList: they name AItem and the item
// moving object, which asks AList for the entry's picture.
TvlCustomGridHitTest* ItemDragParams(TvlCustomGridItemsListBox* AList, TObject* AItem);
// Whether the view's site runs a drag and drop.
bool SiteDragging(TvlCustomGridView* AView);

}  // namespace gridtest
