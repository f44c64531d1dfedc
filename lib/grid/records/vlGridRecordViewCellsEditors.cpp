// The editors' side of the data cells (see vlGridRecordViewCellsEditors.h).
#include "lib/grid/records/vlGridRecordViewCellsEditors.h"

#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/editors/text/vlTextEditViewInfo.h"
#include "lib/foundation/vlGeometry.h"
#include "platform/rtl/Finally.h"

namespace {

// The check box's own view info (not a descendant's, which may paint otherwise).
TvlCustomCheckBoxViewInfo* OwnCheckBox(TvlCustomEditViewInfo* AViewInfo) {
  if (AViewInfo->ClassType() != TvlCustomCheckBoxViewInfo::StaticClass()) return nullptr;
  return static_cast<TvlCustomCheckBoxViewInfo*>(AViewInfo);
}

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
  return CreateFrom(AProperties->GetViewInfoClass());
}

void vlGridFreeEditViewInfo(TvlCustomEditViewInfo* AViewInfo) { Free(AViewInfo); }

void vlGridCalculateEditViewInfo(TvlCustomEditViewData* AViewData, TvlCustomEditViewInfo* AViewInfo,
                                 TvlCanvas* ACanvas, const Variant& ADisplayValue, const TRect& ABounds,
                                 const TPoint& AMousePos, const TvlGridCellEditParams& AParams) {
  SetUpViewData(AViewData, AParams);
  AViewInfo->Transparent = AParams.Transparent;
  AViewData->EditValueToDrawValue(ACanvas, ADisplayValue, AViewInfo);
  AViewData->Calculate(ACanvas, ABounds, AMousePos, vlmbNone, TShiftState{}, AViewInfo, false);
}

Integer vlGridMeasureEditHeight(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, const Variant& ADisplayValue,
                                Integer AWidth, const TvlGridCellEditParams& AParams) {
  SetUpViewData(AViewData, AParams);
  TvlEditSizeProperties Size;
  Size.Width = AWidth;
  Size.Height = -1;
  Size.MaxLineCount = AParams.MaxLineCount;
  return AViewData->GetEditSize(ACanvas, ADisplayValue, Size).cy;
}

Boolean vlGridEditViewInfoText(TvlCustomEditViewInfo* AViewInfo, String& AText) {
  // Asked for every cell laid out: the class chain, not a dynamic cast.
  if (!Is<TvlCustomTextEditViewInfo>(AViewInfo)) return false;
  AText = static_cast<TvlCustomTextEditViewInfo*>(AViewInfo)->Text;
  return true;
}

void vlGridGetEditViewInfoLook(TvlCustomEditViewInfo* AViewInfo, TColor& AColor, TFont*& AFont, TColor& ATextColor) {
  AColor = AViewInfo->BackgroundColor();
  if (dynamic_cast<TvlCustomTextEditViewInfo*>(AViewInfo)) {
    AFont = AViewInfo->Font;
    ATextColor = AViewInfo->TextColor;
  }
}

void vlGridSetEditViewInfoLook(TvlCustomEditViewInfo* AViewInfo, TColor AColor, TFont* AFont, TColor ATextColor) {
  AViewInfo->SetBackgroundColor(AColor);
  if (dynamic_cast<TvlCustomTextEditViewInfo*>(AViewInfo)) {
    AViewInfo->Font = AFont;
    AViewInfo->TextColor = ATextColor;
  }
}

void vlGridOffsetEditViewInfo(TvlCustomEditViewInfo* AViewInfo, Integer DX, Integer DY) {
  AViewInfo->Offset(DX, DY);
}

void vlGridPaintEditViewInfo(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas, Boolean ABackgroundFilled) {
  if (!ABackgroundFilled) {
    AViewInfo->Paint(ACanvas);
    return;
  }
  // A check box keeps its opaque mark: only its own fill is left out.
  if (auto* Check = OwnCheckBox(AViewInfo)) {
    Check->BackgroundFilled = true;
    Finally Restore([&] { Check->BackgroundFilled = false; });
    Check->Paint(ACanvas);
    return;
  }
  // Painted as over a background of its own (a cell's bitmap): without the fill.
  const Boolean WasTransparent = AViewInfo->Transparent;
  AViewInfo->Transparent = true;
  Finally Restore([&] { AViewInfo->Transparent = WasTransparent; });
  AViewInfo->Paint(ACanvas);
}

// Only the text editor's own view info, not native: its painting is the fill
// of its bounds by a solid brush of its colour (whatever the canvas's brush),
// then the buttons and the text over it; a transparent one leaves out the
// fill and nothing else.
// A check box's likewise: its bounds filled by its colour, then its mark and caption.
Boolean vlGridEditViewInfoPlainBackground(TvlCustomEditViewInfo* AViewInfo, TRect& ABounds, TColor& AColor) {
  if (auto* Check = OwnCheckBox(AViewInfo)) {
    if (!Check->HasPlainBackground(AColor)) return false;
    ABounds = Check->Bounds;
    return true;
  }
  if (AViewInfo->ClassType() != TvlCustomTextEditViewInfo::StaticClass()) return false;
  auto* Info = static_cast<TvlCustomTextEditViewInfo*>(AViewInfo);
  if (!Info->IsInplace || Info->NativeStyle || Info->Transparent || Info->DrawSelectionBar || Info->Shadow ||
      Info->BorderStyle != ebsNone || Info->BorderWidth != 0 || Info->DrawsCustomBackground() ||
      Assigned(Info->OnPaint) || (Info->IsOwnerDrawing && Assigned(Info->CustomDrawHandler)))
    return false;
  AColor = Info->BackgroundColor();
  ABounds = Info->Bounds;
  return AColor != clNone && AColor != clDefault && !vlIsRectEmpty(ABounds);
}

void vlGridFillPlainBackground(TvlCanvas* ACanvas, const TRect& ABounds, TColor AColor) {
  vlFillRectByColor(ACanvas, ABounds, AColor);
}

Boolean vlGridEditViewInfoNeedShowHint(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas, const TPoint& P,
                                       const TRect& AVisibleBounds, TRect& ATextRect, Boolean& AIsMultiLine,
                                       String& AText) {
  TRect Visible = AVisibleBounds;
  return AViewInfo->NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText, Visible);
}

Boolean vlGridRepaintEditViewInfo(TvlCustomEditViewInfo* ANew, TvlCustomEditViewInfo* AOld, TWinControl* AControl) {
  return ANew->Repaint(AControl, AOld);
}
