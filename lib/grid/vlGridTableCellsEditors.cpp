// The editors' side of the data cells (see vlGridTableCellsEditors.h).
#include "lib/grid/vlGridTableCellsEditors.h"

#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/editors/text/vlTextEditViewInfo.h"

namespace {

// Copies the cell's record, offsets, paint options, line limit and selection into the view data;
// both calculating and measuring call this first, so they work from the same settings.
void SetUpViewData(TvlCustomEditViewData* AViewData, const TvlGridCellEditParams& AParams) {
  AViewData->SetDataObject(AParams.Record);
  AViewData->ContentOffset = AParams.ContentOffsets;
  AViewData->PaintOptions = AParams.PaintOptions;
  AViewData->MaxLineCount = AParams.MaxLineCount;
  AViewData->IsSelected = AParams.Selected;
  AViewData->SelStart = AParams.SelStart;
  AViewData->SelLength = AParams.SelLength;
  AViewData->SelTextColor = AParams.SelTextColor;
  AViewData->SelBackgroundColor = AParams.SelBackgroundColor;
  AViewData->InplaceEditParams.Position = AParams.Position;
}

}  // namespace

TvlCustomEditViewInfo* vlGridCreateEditViewInfo(TvlCustomEditProperties* AProperties) {
  // The view info class comes from the edit properties; the caller owns the result and releases it
  // with vlGridFreeEditViewInfo.
  return CreateFrom(AProperties->GetViewInfoClass());
}

void vlGridFreeEditViewInfo(TvlCustomEditViewInfo* AViewInfo) { Free(AViewInfo); }

void vlGridCalculateEditViewInfo(TvlCustomEditViewData* AViewData, TvlCustomEditViewInfo* AViewInfo,
                                 TvlCanvas* ACanvas, const Variant& ADisplayValue, const TRect& ABounds,
                                 const TPoint& AMousePos, const TvlGridCellEditParams& AParams) {
  SetUpViewData(AViewData, AParams);
  // Transparency is set before the draw value is worked out, and the layout is calculated with no
  // mouse button and no shift keys.
  AViewInfo->Transparent = AParams.Transparent;
  AViewData->EditValueToDrawValue(ACanvas, ADisplayValue, AViewInfo);
  AViewData->Calculate(ACanvas, ABounds, AMousePos, vlmbNone, TShiftState{}, AViewInfo, false);
}

Integer vlGridMeasureEditHeight(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, const Variant& ADisplayValue,
                                Integer AWidth, const TvlGridCellEditParams& AParams) {
  SetUpViewData(AViewData, AParams);
  TvlEditSizeProperties Size;
  Size.Width = AWidth;
  // The width is fixed and the height is passed as -1; only the height of the returned size is
  // used.
  Size.Height = -1;
  Size.MaxLineCount = AParams.MaxLineCount;
  return AViewData->GetEditSize(ACanvas, ADisplayValue, Size).cy;
}

Boolean vlGridEditViewInfoText(TvlCustomEditViewInfo* AViewInfo, String& AText) {
  // Only text edit view infos carry text; for any other info this returns false and leaves AText
  // unchanged.
  auto* TextInfo = dynamic_cast<TvlCustomTextEditViewInfo*>(AViewInfo);
  if (!TextInfo) return false;
  AText = TextInfo->Text;
  return true;
}

void vlGridGetEditViewInfoLook(TvlCustomEditViewInfo* AViewInfo, TColor& AColor, TFont*& AFont, TColor& ATextColor) {
  AColor = AViewInfo->BackgroundColor();
  // Font and text color are read only from text view infos; for other infos AFont and ATextColor
  // keep the caller's values.
  if (dynamic_cast<TvlCustomTextEditViewInfo*>(AViewInfo)) {
    AFont = AViewInfo->Font;
    ATextColor = AViewInfo->TextColor;
  }
}

void vlGridSetEditViewInfoLook(TvlCustomEditViewInfo* AViewInfo, TColor AColor, TFont* AFont, TColor ATextColor) {
  AViewInfo->SetBackgroundColor(AColor);
  // Mirrors the getter: the background is always set, but font and text color are written only to
  // text view infos.
  if (dynamic_cast<TvlCustomTextEditViewInfo*>(AViewInfo)) {
    AViewInfo->Font = AFont;
    AViewInfo->TextColor = ATextColor;
  }
}

void vlGridOffsetEditViewInfo(TvlCustomEditViewInfo* AViewInfo, Integer DX, Integer DY) {
  AViewInfo->Offset(DX, DY);
}

void vlGridPaintEditViewInfo(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas) { AViewInfo->Paint(ACanvas); }

Boolean vlGridEditViewInfoNeedShowHint(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas, const TPoint& P,
                                       const TRect& AVisibleBounds, TRect& ATextRect, Boolean& AIsMultiLine,
                                       String& AText) {
  // A local copy is passed, so NeedShowHint cannot change the caller's const bounds.
  TRect Visible = AVisibleBounds;
  return AViewInfo->NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText, Visible);
}

Boolean vlGridRepaintEditViewInfo(TvlCustomEditViewInfo* ANew, TvlCustomEditViewInfo* AOld, TWinControl* AControl) {
  // ANew repaints against AOld, and the result is whatever Repaint returns.
  return ANew->Repaint(AControl, AOld);
}
