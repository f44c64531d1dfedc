/*
 * Finds the menu bar's links and open drop-downs on the screen for the tests: a link's rectangle
 * in screen coordinates, a rectangle's middle, a bar's window, and a sub-item's visible menu. Each
 * answers an empty rectangle or nil when the window is missing.
 */
#include "tests/app/window/MainFormMenu.h"

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"

namespace mainform_test {

TRect LinkScreenRect(TnbBarItemLink* ALink) {
  TCustomnbBarControl* bar = ALink ? ALink->BarControl() : nullptr;
  if (!bar || !bar->HandleAllocated()) return TRect{};
  const TRect r = ALink->ItemRect();
  // Only the top-left corner is mapped and the size carries over: an item at 10,2,60,22 on a bar
  // whose client starts at screen 100,50 gives 110,52,160,72.
  const TPoint p = bar->ClientToScreen(TPoint{r.Left, r.Top});
  return TRect{p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
}

TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

TWinControl* BarWindow(TnbBar* ABar) { return ABar ? ABar->Control() : nullptr; }

TWinControl* OpenMenu(TCustomnbBarSubItem* AItem) {
  if (!AItem || !AItem->ItemLinks()) return nullptr;
  auto* menu = dynamic_cast<TnbBarSubMenuControl*>(AItem->ItemLinks()->BarControl());
  // A sub-menu control that exists but has no handle or is hidden still answers nil.
  return menu && menu->HandleAllocated() && menu->Visible() ? menu : nullptr;
}

}  // namespace mainform_test
