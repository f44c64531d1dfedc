// The grid host of the freed-from-handler table.
#include "tests/lib/editors/GridHost.h"

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "tests/lib/grid/GridTestView.h"

namespace gridhost {

namespace {
// View reaches the grid's first view through a static_cast, so AGrid must be a grid built by
// NewGridWithView. Any other control gives undefined behaviour.
TvlCustomGridView* View(TControl* AGrid) { return static_cast<TvlGrid*>(AGrid)->Views(0); }
}  // namespace

TWinControl* NewGridWithView(TComponent* AOwner, TWinControl* AParent, const TRect& ABounds) {
  TvlGrid* Grid = New<TvlGrid>(AOwner);
  Grid->SetBoundsRect(ABounds);
  Grid->SetParent(AParent);
  // The view is created as the test view class. It is then put on a new level so the grid shows
  // it, and focused so the site's input goes to it.
  TvlCustomGridView* V = Grid->CreateView(ClassOf<gridtest::TTestView>());
  Grid->Levels()->Add()->SetGridView(V);
  Grid->SetFocusedView(V);
  return Grid;
}

void SetSiteEvent(TControl* AGrid, TSiteEvent AEvent, const TMouseEvent& AHandler) {
  // Only MouseDown sets the down handler. Every other event value, including non-mouse ones, sets
  // the mouse-up handler.
  if (AEvent == TSiteEvent::MouseDown)
    View(AGrid)->SetOnMouseDown(AHandler);
  else
    View(AGrid)->SetOnMouseUp(AHandler);
}

void SetSiteEvent(TControl* AGrid, TSiteEvent AEvent, const TNotifyEvent& AHandler) {
  switch (AEvent) {
    case TSiteEvent::DblClick: View(AGrid)->SetOnDblClick(AHandler); break;
    case TSiteEvent::MouseEnter: View(AGrid)->SetOnMouseEnter(AHandler); break;
    // The default branch takes MouseLeave and also every other value not listed above.
    default: View(AGrid)->SetOnMouseLeave(AHandler); break;
  }
}

void SetSiteEvent(TControl* AGrid, TSiteEvent AEvent, const TKeyEvent& AHandler) {
  // Only KeyDown sets the key-down handler. Any other event value sets the key-up handler.
  if (AEvent == TSiteEvent::KeyDown)
    View(AGrid)->SetOnKeyDown(AHandler);
  else
    View(AGrid)->SetOnKeyUp(AHandler);
}

void SetSiteKeyPress(TControl* AGrid, const TKeyPressEvent& AHandler) { View(AGrid)->SetOnKeyPress(AHandler); }

}  // namespace gridhost
