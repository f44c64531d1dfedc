// A grid showing one view of the grid tests' kind, for the freed-from-handler
// table: its site window takes the input and raises the view's events. The
// grid's headers stay in GridHost.cpp, so that the table's sources need not
// compile them.
#pragma once

#include "platform/vcl/Controls.h"

namespace gridhost {

// A grid on AParent at ABounds, owned by AOwner, its one view focused.
TWinControl* NewGridWithView(TComponent* AOwner, TWinControl* AParent, const TRect& ABounds);

// The view's published events (the site's).
enum class TSiteEvent { MouseDown, MouseUp, DblClick, MouseEnter, MouseLeave, KeyDown, KeyUp };
void SetSiteEvent(TControl* AGrid, TSiteEvent AEvent, const TMouseEvent& AHandler);
void SetSiteEvent(TControl* AGrid, TSiteEvent AEvent, const TNotifyEvent& AHandler);
void SetSiteEvent(TControl* AGrid, TSiteEvent AEvent, const TKeyEvent& AHandler);
void SetSiteKeyPress(TControl* AGrid, const TKeyPressEvent& AHandler);

}  // namespace gridhost
