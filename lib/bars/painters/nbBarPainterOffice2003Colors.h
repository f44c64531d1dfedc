// The bar colours of the Office 2003 scheme under their own names: docks,
// toolbar faces, marks, edges, captions, menus and their bands, hot and
// pressed elements. They are entries of the scheme's palette
// (lib/lookandfeel/nbOffice11.h), read on every call, so that a reloaded
// scheme shows on the next repaint; the brushes are kept per colour and made
// anew when their colour changed. Main thread only.
#pragma once

#include "lib/bars/painters/nbBarPainterTypes.h"
#include "platform/win/WinTypes.h"

class TBitmap;
using TColor = Integer;

TColor nbOffice11DockColor1();
TColor nbOffice11DockColor2();
TColor nbOffice11BarFaceColor1();
TColor nbOffice11BarFaceColor2();
// Per mark state.
TColor nbOffice11MarkFaceColors1(TnbBarMarkState AState);
TColor nbOffice11MarkFaceColors2(TnbBarMarkState AState);
TColor nbOffice11MarkCornerColors(TnbBarMarkState AState);
TColor nbOffice11MarkEdgeColors(TnbBarMarkState AState);
TColor nbOffice11BarEdgeColor();
TColor nbOffice11BarEdgeCornerColor();
TColor nbOffice11GripDotDarkColor();
TColor nbOffice11GripDotLightColor();
TColor nbOffice11MarkSignColor();
TColor nbOffice11MarkSignLightColor();
TColor nbOffice11FloatingBorderColor();
TColor nbOffice11FloatingInnerBorderColor();
TColor nbOffice11FloatingCaptionColor();
TColor nbOffice11CaptionBackgroundColor();
TColor nbOffice11CaptionTextColor();
TColor nbOffice11CaptionSignHotColor();
TColor nbOffice11CaptionSignPressedColor();
TColor nbOffice11OwnerLinkColor1();
TColor nbOffice11OwnerLinkColor2();
TColor nbOffice11MenuBandColor1();
TColor nbOffice11MenuBandColor2();
TColor nbOffice11MenuBandNonRecentColor1();
TColor nbOffice11MenuBandNonRecentColor2();
TColor nbOffice11HotColor1();
TColor nbOffice11HotColor2();
TColor nbOffice11PressedHotColor1();
TColor nbOffice11PressedHotColor2();
TColor nbOffice11PressedColor();
TColor nbOffice11OwnerColor();
TColor nbOffice11SelectedTextColor();
TColor nbOffice11DateHeaderColor();

// Solid brushes of the scheme (owned by the unit, valid until the next
// call that finds their colour changed).
win::HBRUSH nbOffice11MenuFaceBrush();
win::HBRUSH nbOffice11BorderBrush();
win::HBRUSH nbOffice11HotBrush();
win::HBRUSH nbOffice11FrameBrush();
win::HBRUSH nbOffice11PressedHotBrush();
win::HBRUSH nbOffice11PressedBrush();
win::HBRUSH nbOffice11OwnerBrush();
win::HBRUSH nbOffice11DetachCaptionBrush();
win::HBRUSH nbOffice11InPlaceSubItemBrush();
win::HBRUSH nbOffice11SeparatorDarkBrush();
win::HBRUSH nbOffice11SeparatorLightBrush();
win::HBRUSH nbOffice11GripDotDarkBrush();
win::HBRUSH nbOffice11GripDotLightBrush();

// The menu's expand mark (the resource "NBSUBMENUEXPAND"); nil while the
// scheme's bitmaps are not made.
TBitmap* nbOffice11ExpandGlyph();

// Frees the unit's brushes (the last bar manager going, the tests).
void nbReleaseBarOffice11Brushes();
