// The small types the bar painter's operations take: how a bar lays out
// (horizontal, menu, vertical), an item control's view size and structure,
// the states of marks, MDI buttons, static borders, spin buttons and the
// corners of a drop-down window, the view levels of item controls (glyph
// layouts are the items').
#pragma once

#include "platform/classes/Sets.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Types.h"

CL_ENUM(TnbBarPaintType, Byte, ptHorz, ptMenu, ptVert)
CL_ENUM(TnbBarItemControlViewSize, Byte, cvsSmall, cvsMedium, cvsLarge)
CL_ENUM(TnbBarItemControlPart, Byte, cpIcon, cpText)
using TnbBarItemControlViewStructure = TSet<TnbBarItemControlPart, 1>;
CL_SET_TYPEINFO(TnbBarItemControlViewStructure)
// The kind of a bar window.
CL_ENUM(TnbBarKind, Byte, bkBarControl, bkBarQuickControl, bkSubMenu)
CL_ENUM(TnbBarMarkState, Byte, msNone, msSelected, msPressed)
CL_ENUM(TnbBarMDIButton, Byte, mdibMinimize, mdibRestore, mdibClose)
CL_ENUM(TnbBarStaticBorderStyle, Byte, sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump)
CL_ENUM(TnbBarSpinEditButton, Byte, sbNone, sbUp, sbDown)
CL_ENUM(TnbCorner, Byte, coTopLeft, coTopRight, coBottomLeft, coBottomRight)
// The levels an item control may be shown at, largest first; ivlDefault is
// the bar window's own choice and never stands in a set of levels.
CL_ENUM(TnbBarItemViewLevel, Byte, ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly,
        ivlDefault)
using TnbBarItemViewLevels = TSet<TnbBarItemViewLevel, 1>;
CL_SET_TYPEINFO(TnbBarItemViewLevels)
// Where an item control stands in a button group, as the layout placed it.
CL_ENUM(TnbBarButtonGroupRealPosition, Byte, bgrpNone, bgrpStart, bgrpMember, bgrpFinish, bgrpSingle)

// The part rectangles of item controls. Button-like controls: the button
// and the drop-down arrow; edit-like controls: the text field inside its
// border, the glyph area, the caption area, then the combo's drop-down
// button or the spin edit's up button, and the colour combo's custom-colour
// button or the spin edit's down button.
constexpr Integer nbButtonPart = 0;
constexpr Integer nbArrowPart = 1;
constexpr Integer nbEditFieldPart = 0;
constexpr Integer nbEditGlyphPart = 1;
constexpr Integer nbEditCaptionPart = 2;
constexpr Integer nbEditButtonPart = 3;
constexpr Integer nbSpinUpPart = 3;
constexpr Integer nbCustomColorButtonPart = 4;
constexpr Integer nbSpinDownPart = 4;
