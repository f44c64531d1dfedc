// Helpers shared by the units of the bar painter (not part of its interface).
#pragma once

#include "platform/rtl/Geometry.h"
#include "platform/win/WinTypes.h"

using TColor = Integer;
class TnbBarPainter;
class TnbBarButtonLikeControlDrawParams;

namespace nb_painters {

// The current RGB value of a system colour index (as the platform reports it).
TColor SysColor(int AIndex);
win::HBRUSH SysBrush(int AIndex);
TRect AllSides(Integer AValue);
Boolean IsEmptyRect(const TRect& R);
// Fills R with a solid colour (a symbolic colour is resolved).
void FillSolid(win::HDC DC, const TRect& R, TColor AColor);
// The parts of an item control before its kind splits them: the first part
// is the whole item, the others are empty (a nil array is ignored).
void FillItemParts(TRect* AParts, Integer APartCount, const TRect& AItemRect);
// A menu item's background in its four parts: the icon column (its edge
// line, above and below the icon) in the glyph's brush, the text part in the
// text's; ABackground is the painter's unselected brush.
void DrawSubMenuItemBackgroundParts(TnbBarPainter* APainter, const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                    const TRect& R, win::HBRUSH ABackground);

}  // namespace nb_painters
