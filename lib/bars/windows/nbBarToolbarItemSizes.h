// The size a toolbar window gives one of its items. The item controls answer
// it once they measure themselves; until then a replaceable measure does
// (the caption's width on the window's canvas, a button's height).
#pragma once

#include "platform/rtl/Types.h"

class TnbBarControl;
class TnbBarItemLink;

struct TnbBarToolbarItemSize {
  Integer Width;     // across a horizontal bar
  Integer Height;
  Integer MinWidth;  // the least length of an item aligned to the client
};

using TnbBarToolbarItemMeasure = TnbBarToolbarItemSize (*)(TnbBarControl* ABarControl, TnbBarItemLink* ALink);

// Replaces the measure (nil: the default one); answers the previous one.
TnbBarToolbarItemMeasure nbSetToolbarItemMeasure(TnbBarToolbarItemMeasure AMeasure);
TnbBarToolbarItemSize nbMeasureToolbarItem(TnbBarControl* ABarControl, TnbBarItemLink* ALink);
