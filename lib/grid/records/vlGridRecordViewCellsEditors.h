// The editors' side of the data cells, reached through plain routines since
// the editors' view-info headers cannot meet the grid's in one unit. Only
// vlGridRecordViewCells.cpp and vlGridRecordViewCellsEditors.cpp include this.
#pragma once

#include "lib/editors/framework/vlEditProperties.h"

class TvlCanvas;
class TvlCustomEditViewData;
class TvlCustomEditViewInfo;
class TFont;
class TWinControl;

// What a data cell sets on the view data before it calculates or measures.
struct TvlGridCellEditParams {
  TRect ContentOffsets{};
  TvlEditPaintOptions PaintOptions{};
  Integer MaxLineCount{};
  Boolean Selected{};
  Boolean Transparent{};
  // The incremental-search highlight (SelLength 0: none) and its colours.
  Integer SelStart{};
  Integer SelLength{};
  TColor SelTextColor{};
  TColor SelBackgroundColor{};
  TvlInplaceEditPosition Position{};
  TObject* Record{};
};

TvlCustomEditViewInfo* vlGridCreateEditViewInfo(TvlCustomEditProperties* AProperties);
void vlGridFreeEditViewInfo(TvlCustomEditViewInfo* AViewInfo);
// Turns ADisplayValue into the draw value and lays the view info out in
// ABounds for AMousePos, as for an in-place editor, no button or shift.
void vlGridCalculateEditViewInfo(TvlCustomEditViewData* AViewData, TvlCustomEditViewInfo* AViewInfo,
                                 TvlCanvas* ACanvas, const Variant& ADisplayValue, const TRect& ABounds,
                                 const TPoint& AMousePos, const TvlGridCellEditParams& AParams);
// The editor's height for ADisplayValue within AWidth (unbounded height).
Integer vlGridMeasureEditHeight(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, const Variant& ADisplayValue,
                                Integer AWidth, const TvlGridCellEditParams& AParams);
// The text of a text editor's view info; False for other view infos.
Boolean vlGridEditViewInfoText(TvlCustomEditViewInfo* AViewInfo, String& AText);
// The look that travels between the cell's Params and the view info.
void vlGridGetEditViewInfoLook(TvlCustomEditViewInfo* AViewInfo, TColor& AColor, TFont*& AFont, TColor& ATextColor);
void vlGridSetEditViewInfoLook(TvlCustomEditViewInfo* AViewInfo, TColor AColor, TFont* AFont, TColor ATextColor);
void vlGridOffsetEditViewInfo(TvlCustomEditViewInfo* AViewInfo, Integer DX, Integer DY);
// Paints the view info; without its background fill when ABackgroundFilled
// (the caller filled what vlGridEditViewInfoPlainBackground gave).
void vlGridPaintEditViewInfo(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas, Boolean ABackgroundFilled = false);
// The fill the view info's painting starts with, when that fill is its whole
// background (one colour over ABounds) and nothing of it lies under the
// fill: a text editor's in-place view info, not native, without border,
// shadow, selection bar or handlers of its own. False for every other kind of view info.
Boolean vlGridEditViewInfoPlainBackground(TvlCustomEditViewInfo* AViewInfo, TRect& ABounds, TColor& AColor);
// Fills ABounds as such a view info fills its background (a solid brush of AColor).
void vlGridFillPlainBackground(TvlCanvas* ACanvas, const TRect& ABounds, TColor AColor);
Boolean vlGridEditViewInfoNeedShowHint(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas, const TPoint& P,
                                       const TRect& AVisibleBounds, TRect& ATextRect, Boolean& AIsMultiLine,
                                       String& AText);
// Repaints in AControl what differs between ANew and AOld; True when anything does.
Boolean vlGridRepaintEditViewInfo(TvlCustomEditViewInfo* ANew, TvlCustomEditViewInfo* AOld, TWinControl* AControl);
