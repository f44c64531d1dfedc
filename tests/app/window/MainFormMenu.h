// The main window's menu bar as its tests reach it: where an entry or a
// menu item lies on the screen, and the menu a sub-item has open. Kept in
// a unit of its own: the bar windows' header and the editors' do not go
// into one unit.
#pragma once

#include "platform/rtl/Geometry.h"
#include "platform/rtl/Types.h"

class TnbBar;
class TnbBarItemLink;
class TCustomnbBarSubItem;
class TWinControl;

namespace mainform_test {

// The screen rectangle of a link on its bar window (empty while the link
// has no window).
TRect LinkScreenRect(TnbBarItemLink* ALink);
TPoint Middle(const TRect& R);
// The window of a bar (nil while hidden).
TWinControl* BarWindow(TnbBar* ABar);
// The drop-down menu the sub-item has open, nil when closed.
TWinControl* OpenMenu(TCustomnbBarSubItem* AItem);

}  // namespace mainform_test
