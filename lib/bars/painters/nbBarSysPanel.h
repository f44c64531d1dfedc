// The non-client frame and panel of sizable drop-down windows (a combo's
// list): the corner that holds the size grip, the panel's height, the close
// button and the size grip drawn into any corner. The painters' SysPanel
// operations use these; the drop-down window keeps the rectangles they
// return (screen coordinates) for its non-client hit tests.
#pragma once

#include "lib/bars/painters/nbBarPainterTypes.h"
#include "platform/rtl/Geometry.h"
#include "platform/win/WinTypes.h"

// The corner of the drop-down rectangle that holds the grip, from where it
// lies beside its control: right when the control's left is before the
// drop-down's right, bottom when the control's bottom is above the
// drop-down's bottom.
TnbCorner nbGetDropDownCorner(const TRect& AControlRect, const TRect& ADropDownRect);
Boolean nbIsTopCorner(TnbCorner ACorner);
Boolean nbIsLeftCorner(TnbCorner ACorner);

// The panel's height: C + 1 when H + 2 < C, else H + 3 (H the height of a
// horizontal scroll bar, C the height of a caption button).
Integer nbDropDownPanelHeightFor(Integer AScrollBarHeight, Integer ACaptionButtonHeight);
// The same from the system metrics.
Integer nbDropDownPanelHeight();
// The close button's square: the caption button width, at most the panel's
// height - 4, made odd; 0 when the panel leaves no room.
Integer nbDropDownCloseButtonSize(Integer ACaptionButtonWidth, Integer APanelHeight);

// Draws the system size grip turned to ACorner: ARect becomes the grip's
// square (a vertical scroll bar wide, a horizontal one high) in ARect's
// corner; two-pixel strips on its outer sides are button face.
void nbDrawMirroredSizeGrip(win::HDC DC, TRect& ARect, TnbCorner ACorner);

// Paints frame and panel of the drop-down window AHandle into its window DC.
// AFlat: the frame in button shadow and a flat close button. Without
// AllowResizing only the frame is drawn and both rectangles are empty;
// otherwise they are the close button's and the grip's, in screen
// coordinates.
void nbDrawDropDownSysPanel(win::HWND AHandle, Boolean AllowResizing, Boolean AFlat, Boolean MouseAboveCloseButton,
                            Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect,
                            TnbCorner Corner);
