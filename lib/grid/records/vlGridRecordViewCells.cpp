#include "lib/grid/records/vlGridRecordViewCells.h"

#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/editors/text/vlTextEditViewInfo.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/VariantTexts.h"
#include "platform/rtl/Variants.h"

// --- The data cells' editor view infos ---------------------------------------------------------

namespace {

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


TvlCustomEditViewInfo* vlGridCreateEditViewInfo(TvlCustomEditProperties* AProperties) {
  return CreateFrom(AProperties->GetViewInfoClass());
}

void vlGridFreeEditViewInfo(TvlCustomEditViewInfo* AViewInfo) { Free(AViewInfo); }

// Turns ADisplayValue into the draw value and lays the view info out in
// ABounds for AMousePos, as for an in-place editor, no button or shift.
void vlGridCalculateEditViewInfo(TvlCustomEditViewData* AViewData, TvlCustomEditViewInfo* AViewInfo,
                                 TvlCanvas* ACanvas, const Variant& ADisplayValue, const TRect& ABounds,
                                 const TPoint& AMousePos, const TvlGridCellEditParams& AParams) {
  SetUpViewData(AViewData, AParams);
  AViewInfo->Transparent = AParams.Transparent;
  AViewData->EditValueToDrawValue(ACanvas, ADisplayValue, AViewInfo);
  AViewData->Calculate(ACanvas, ABounds, AMousePos, vlmbNone, TShiftState{}, AViewInfo, false);
}

// The editor's height for ADisplayValue within AWidth (unbounded height).
Integer vlGridMeasureEditHeight(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, const Variant& ADisplayValue,
                                Integer AWidth, const TvlGridCellEditParams& AParams) {
  SetUpViewData(AViewData, AParams);
  TvlEditSizeProperties Size;
  Size.Width = AWidth;
  Size.Height = -1;
  Size.MaxLineCount = AParams.MaxLineCount;
  return AViewData->GetEditSize(ACanvas, ADisplayValue, Size).cy;
}

// The text of a text editor's view info; False for other view infos.
Boolean vlGridEditViewInfoText(TvlCustomEditViewInfo* AViewInfo, String& AText) {
  // Asked for every cell laid out: the class chain, not a dynamic cast.
  if (!Is<TvlCustomTextEditViewInfo>(AViewInfo)) return false;
  AText = static_cast<TvlCustomTextEditViewInfo*>(AViewInfo)->Text;
  return true;
}

// The look that travels between the cell's Params and the view info.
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

// Paints the view info; without its background fill when ABackgroundFilled
// (the caller filled what vlGridEditViewInfoPlainBackground gave).
void vlGridPaintEditViewInfo(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas,
                             Boolean ABackgroundFilled = false) {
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
// The fill the view info's painting starts with, when that fill is its whole
// background (one colour over ABounds) and nothing of it lies under the
// fill: a text editor's in-place view info, not native, without border,
// shadow, selection bar or handlers of its own. False for every other kind of view info.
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

// Fills ABounds as such a view info fills its background (a solid brush of AColor).
void vlGridFillPlainBackground(TvlCanvas* ACanvas, const TRect& ABounds, TColor AColor) {
  vlFillRectByColor(ACanvas, ABounds, AColor);
}

Boolean vlGridEditViewInfoNeedShowHint(TvlCustomEditViewInfo* AViewInfo, TvlCanvas* ACanvas, const TPoint& P,
                                       const TRect& AVisibleBounds, TRect& ATextRect, Boolean& AIsMultiLine,
                                       String& AText) {
  TRect Visible = AVisibleBounds;
  return AViewInfo->NeedShowHint(ACanvas, P, ATextRect, AIsMultiLine, AText, Visible);
}

// Repaints in AControl what differs between ANew and AOld; True when anything does.
Boolean vlGridRepaintEditViewInfo(TvlCustomEditViewInfo* ANew, TvlCustomEditViewInfo* AOld, TWinControl* AControl) {
  return ANew->Repaint(AControl, AOld);
}

}  // namespace

CL_IMPLEMENT_CLASS(TvlGridTableCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableDataCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableDataCellPainter)

// --- Table cell ---------------------------------------------------------------------------------

void TvlGridTableCellViewInfo::Create(TvlCustomGridRecordViewInfo* ARecordViewInfo) {
  inherited::Create(ARecordViewInfo->GridViewInfo());
  FRecordViewInfo = ARecordViewInfo;
}

Boolean TvlGridTableCellViewInfo::CalculateSelected() {
  TvlCustomGridRecord* Record = GridRecord();
  return Record && GridView()->DrawRecordSelected(Record);
}

TvlCanvas* TvlGridTableCellViewInfo::GetCanvas() { return FRecordViewInfo->GetCanvas(); }

TClass TvlGridTableCellViewInfo::GetHitTestClass() { return ClassOf<TvlGridRecordHitTest>(); }

void TvlGridTableCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest)) H->SetGridRecord(GridRecord());
}

Boolean TvlGridTableCellViewInfo::GetTransparent() { return FRecordViewInfo->IsCellTransparent(this); }

void TvlGridTableCellViewInfo::BeforeRecalculation() {
  FRecordViewInfo->RecordsViewInfo()->BeforeItemRecalculation();
  FSelectedCalculated = false;
  inherited::BeforeRecalculation();
}

void TvlGridTableCellViewInfo::ForgetCalculation() {
  FSelectedCalculated = false;
  inherited::ForgetCalculation();
}

// The record is focused first (its own mouse down), then, while the cell is
// still alive, the cell's state handling runs.
Boolean TvlGridTableCellViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  TvlCustomGridViewInfo* ViewInfo = GridViewInfo();
  TvlCustomGridTableView* View = GridView();
  TDispatchHold ViewHold(View);
  ViewInfo->AddActiveViewInfo(this);
  Boolean Result = FRecordViewInfo->MouseDown(AHitTest, AButton, AShift);
  // A cell freed by the handlers (the focusing may lay the view out again)
  // has left the active cells; only what was read before is touched.
  if (View->IsDestroying() || !ViewInfo->IsViewInfoActive(this)) return Result;
  ViewInfo->RemoveActiveViewInfo(this);
  if (inherited::MouseDown(AHitTest, AButton, AShift)) Result = true;
  return Result;
}

TvlCustomGridRecord* TvlGridTableCellViewInfo::GridRecord() const { return FRecordViewInfo->GridRecord(); }

TvlCustomGridTableView* TvlGridTableCellViewInfo::GridView() const { return FRecordViewInfo->GridView(); }

TvlCustomGridTableViewInfo* TvlGridTableCellViewInfo::GridViewInfo() const {
  return FRecordViewInfo->GridViewInfo();
}

Boolean TvlGridTableCellViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

void TvlGridTableCellViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  FSelectedCalculated = false;
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
}

// --- Data cell ----------------------------------------------------------------------------------

void TvlGridTableDataCellViewInfo::Create(TvlCustomGridRecordViewInfo* ARecordViewInfo,
                                          TvlCustomGridTableItem* AItem) {
  inherited::Create(ARecordViewInfo);
  FItem = AItem;
  FItem->AddCell(this);
  FProperties = FItem->GetProperties(GridRecord());
  FEditViewInfo = vlGridCreateEditViewInfo(FProperties);
  FStyle = FItem->AcquireCellStyle();
}

void TvlGridTableDataCellViewInfo::Destroy() {
  if (FItem) {
    TvlCustomGridTableView* View = FItem->GridView();
    if (View && View->Controller() && View->Controller()->ClickedCellViewInfo() == this)
      View->Controller()->SetClickedCellViewInfo(nullptr);
    if (FStyle && !(View && View->IsDestroying())) FItem->ReleaseCellStyle();
    FItem->RemoveCell(this);
  }
  if (FEditViewInfo) vlGridFreeEditViewInfo(FEditViewInfo);
  inherited::Destroy();
}

Boolean TvlGridTableDataCellViewInfo::CalculateSelected() {
  return GridRecord() && GridView()->DrawDataCellSelected(GridRecord(), FItem, this, true);
}

void TvlGridTableDataCellViewInfo::ItemDestroyed() {
  FItem = nullptr;
  FStyle = nullptr;
  FProperties = nullptr;
}

void TvlGridTableDataCellViewInfo::RecordChanged() {
  ForgetCalculation();
  FWasFocusedBeforeClick = false;
  FBackgroundFilled = false;
  if (!FItem) return;
  TvlCustomEditProperties* Properties = FItem->GetProperties(GridRecord());
  if (Properties == FProperties) return;
  FProperties = Properties;
  if (FEditViewInfo) vlGridFreeEditViewInfo(FEditViewInfo);
  FEditViewInfo = nullptr;
  FEditViewInfo = vlGridCreateEditViewInfo(FProperties);
}

void TvlGridTableDataCellViewInfo::AcquireEditViewData() {
  FEditViewData = FItem->GetEditViewData(FProperties, FIsLocalCopyOfEditViewData);
}

void TvlGridTableDataCellViewInfo::ReleaseEditViewData() {
  FItem->ReleaseEditViewData(FEditViewData, FIsLocalCopyOfEditViewData);
}

namespace {

// The view data's settings common to painting and measuring.
TvlGridCellEditParams CellEditParams(TvlGridTableDataCellViewInfo* ACell) {
  TvlGridCellEditParams Result;
  Result.Record = ACell->GridRecord();
  TvlCustomGridTableItem* Item = nullptr;
  Integer RecordIndex = 0;
  ACell->GetInplaceEditPosition(Item, RecordIndex);
  Result.Position.Item = Item;
  Result.Position.RecordIndex = RecordIndex;
  return Result;
}

}  // namespace

void TvlGridTableDataCellViewInfo::InitEditViewInfo(TvlCustomEditViewInfo* AViewInfo, const TPoint& AMousePos) {
  UpdateEditStyle();
  AcquireEditViewData();
  Finally Release([&] { ReleaseEditViewData(); });
  TvlGridCellEditParams P = CellEditParams(this);
  P.ContentOffsets = GetEditContentOffsets();
  if (IsAutoHeight() || MultiLine) {
    P.PaintOptions.Include(epoAutoHeight);
    P.MaxLineCount = GetMaxLineCount();
  }
  if (GetShowEndEllipsis()) P.PaintOptions.Include(epoShowEndEllipsis);
  P.Selected = Selected();
  P.Transparent = Transparent();
  if (IsIncSearchCell()) {
    const String SearchText = GridView()->Controller()->IncSearchingText();
    TvlViewParams IncSearch{};
    GridView()->Styles()->GetViewParams(vsIncSearch, GridRecord(), nullptr, IncSearch);
    P.SelStart = 0;
    P.SelLength = Integer(SearchText.size());
    P.SelBackgroundColor = IncSearch.Color == clDefault ? Params.Color : IncSearch.Color;
    P.SelTextColor = IncSearch.TextColor == clDefault ? Params.TextColor : IncSearch.TextColor;
  }
  vlGridCalculateEditViewInfo(FEditViewData, AViewInfo, GetCanvas(), GetDisplayValue(), GetEditViewDataBounds(),
                              AMousePos, P);
}

// The incremental-search highlight is set by InitEditViewInfo (it needs the
// view data); this hook stays for descendants that select otherwise.
void TvlGridTableDataCellViewInfo::InitTextSelection() {}

Boolean TvlGridTableDataCellViewInfo::ShowEditOnMouseDown(TMouseButton AButton) {
  return CanShowEdit() &&
         ((AButton == mbLeft && GetHotTrack()) || GridView()->TableOptionsBehavior()->AlwaysShowEditor());
}

Boolean TvlGridTableDataCellViewInfo::IsAutoHeight() { return RecordViewInfo()->IsAutoHeight(); }

Variant TvlGridTableDataCellViewInfo::GetDisplayValue() {
  TvlCustomGridRecord* Record = GridRecord();
  if (!Record) return Variant();
  if (FProperties && FProperties->GetEditValueSource(false) == evsValue) return Record->GetValue(FItem->Index());
  return VarFromStr(Record->GetDisplayText(FItem->Index()));  // the text moved in, not copied
}

TRect TvlGridTableDataCellViewInfo::GetEditBounds() {
  TRect R = GetEditViewDataBounds();
  R.Left += 1;
  R.Top += 1;
  R.Right -= 1;
  R.Bottom -= 1;
  if (FItem->IsInScrollableArea()) {
    const TRect Area = GridViewInfo()->ScrollableAreaBoundsForEdit();
    if (R.Right > Area.Right) R.Right = Area.Right;
    if (R.Bottom > Area.Bottom) R.Bottom = Area.Bottom;
  }
  return R;
}

Boolean TvlGridTableDataCellViewInfo::GetFocused() {
  // The record first: one row of a frame is focused, its cells ask the item.
  return RecordViewInfo()->Focused() && FItem->Focused() && FItem->FocusedCellViewInfo() == this;
}

Integer TvlGridTableDataCellViewInfo::GetMaxLineCount() {
  return GridView()->TableOptionsView()->CellTextMaxLineCount();
}

Variant TvlGridTableDataCellViewInfo::GetValue() {
  TvlCustomGridRecord* Record = GridRecord();
  return Record ? Record->GetValue(FItem->Index()) : Variant();
}

Boolean TvlGridTableDataCellViewInfo::ShowFocusRect() {
  return !GridView()->TableOptionsSelection()->InvertSelect() && !Editing();
}

Boolean TvlGridTableDataCellViewInfo::IsIncSearchCell() {
  return RecordViewInfo()->RecordsViewInfo()->IncSearchingCellViewInfo() == this;
}

Boolean TvlGridTableDataCellViewInfo::GetShowCellHints() { return GridView()->TableOptionsBehavior()->CellHints(); }

Boolean TvlGridTableDataCellViewInfo::HasItemHint() { return FItem->HasCellHintHandler(); }

// The record's focus is asked only where the item's buttons depend on it.
void TvlGridTableDataCellViewInfo::UpdateEditStyle() {
  const Boolean FocusedRecord = FItem->ShowButtons(false) != FItem->ShowButtons(true) && RecordViewInfo()->Focused();
  FItem->InitStyle(FStyle, Params, FocusedRecord);
}

void TvlGridTableDataCellViewInfo::Invalidate(Boolean ARecalculate) {
  if (IsDestroying()) return;
  if (ARecalculate) Recalculate();
  Invalidate();
}

void TvlGridTableDataCellViewInfo::AfterCustomDraw(TvlCanvas* ACanvas) {
  inherited::AfterCustomDraw(ACanvas);
  vlGridSetEditViewInfoLook(FEditViewInfo, Params.Color, Params.Font, Params.TextColor);
}

// The handlers see the editor view info's look on the canvas.
void TvlGridTableDataCellViewInfo::BeforeCustomDraw(TvlCanvas* ACanvas) {
  vlGridGetEditViewInfoLook(FEditViewInfo, Params.Color, Params.Font, Params.TextColor);
  inherited::BeforeCustomDraw(ACanvas);
}

// Painting saves and restores the cell's Params and the editor view info's
// look: custom drawing leaves the canvas's brush and font in both, and that
// canvas may not outlive the paint. Without a custom draw handler nothing
// changes the look, and every cell of a frame skips its copies.
void TvlGridTableDataCellViewInfo::SaveParams(TvlViewParams& ASavedParams) {
  inherited::SaveParams(ASavedParams);
  FIsLookSaved = HasCustomDraw();
  if (FIsLookSaved) vlGridGetEditViewInfoLook(FEditViewInfo, FSavedLook.Color, FSavedLook.Font, FSavedLook.TextColor);
}

void TvlGridTableDataCellViewInfo::RestoreParams(const TvlViewParams& ASavedParams) {
  inherited::RestoreParams(ASavedParams);
  if (!FIsLookSaved) return;
  FIsLookSaved = false;
  vlGridSetEditViewInfoLook(FEditViewInfo, FSavedLook.Color, FSavedLook.Font, FSavedLook.TextColor);
}

Integer TvlGridTableDataCellViewInfo::CalculateHeight() {
  CalculateViewParams();
  Integer Result = 0;
  if (FProperties && FProperties->GetSupportedOperations().Contains(esoAutoHeight)) {
    AcquireEditViewData();
    Finally Release([&] { ReleaseEditViewData(); });
    TvlGridCellEditParams P = CellEditParams(this);
    P.PaintOptions.Include(epoAllowZeroHeight);
    P.MaxLineCount = GetMaxLineCount();
    const Integer Width = TextAreaBounds().Width() + 2;
    if (Width >= 1) Result = vlGridMeasureEditHeight(FEditViewData, GetCanvas(), GetDisplayValue(), Width, P);
    if (Result != 0)
      Result += 2;
    else if (!AllowZeroHeight())
      Result = FItem->CalculateDefaultCellHeight(GetCanvas(), Params.Font);
  } else {
    Result = FItem->CalculateDefaultCellHeight(GetCanvas(), Params.Font);
  }
  if (GridView()->HasGetCellHeight()) GridView()->DoGetCellHeight(GridRecord(), FItem, this, Result);
  return Result;
}

Boolean TvlGridTableDataCellViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  Boolean Done = false;
  FItem->DoCustomDrawCell(ACanvas, this, Done);
  if (!Done && !IsDestroying()) GridView()->DoCustomDrawCell(ACanvas, this, Done);
  return Done;
}

Boolean TvlGridTableDataCellViewInfo::HasCustomDraw() {
  return FItem->HasCustomDrawCell() || GridView()->HasCustomDrawCell();
}

void TvlGridTableDataCellViewInfo::DoCalculateParams() {
  inherited::DoCalculateParams();
  UpdateEditStyle();
}

TRect TvlGridTableDataCellViewInfo::GetVisibleBounds() {
  TRect R{};
  RecordViewInfo()->RecordsViewInfo()->GetCellVisibleBounds(this, R);
  return R;
}

TClass TvlGridTableDataCellViewInfo::GetHitTestClass() { return ClassOf<TvlGridRecordCellHitTest>(); }

void TvlGridTableDataCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* H = dynamic_cast<TvlGridRecordCellHitTest*>(AHitTest)) H->Item = FItem;
}

Boolean TvlGridTableDataCellViewInfo::GetHotTrack() {
  if (FItem->ShowButtons(RecordViewInfo()->Focused())) return true;
  return FProperties && FProperties->GetSupportedOperations().Contains(esoAlwaysHotTrack) &&
         (GridView()->Controller()->EditingController()->IsImmediateEditing() || Focused());
}

Boolean TvlGridTableDataCellViewInfo::GetMultiLine() {
  return RecordViewInfo()->RecordsViewInfo()->IsCellMultiLine(FItem);
}

TvlCustomGridCellPainterClass TvlGridTableDataCellViewInfo::GetPainterClass() {
  return ClassOf<TvlGridTableDataCellPainter>();
}

Boolean TvlGridTableDataCellViewInfo::GetShowEndEllipsis() {
  return GridView()->TableOptionsView()->CellEndEllipsis();
}

String TvlGridTableDataCellViewInfo::GetText() {
  String Result;
  vlGridEditViewInfoText(FEditViewInfo, Result);
  return Result;
}

// The cells of one layout pass (while the item's cells share its view data)
// share their item's content look for each record parity where nothing else
// of the record can change it; the view's look stamp drops it on any change.
void TvlGridTableDataCellViewInfo::GetViewParams(TvlViewParams& AParams) {
  TvlCustomGridTableView* View = GridView();
  TvlCustomGridTableViewStyles* Styles = View->Styles();
  TvlCustomGridRecord* Record = GridRecord();
  if (FItem && FItem->HasCellsEditViewData() && !IsSelected() && Styles->IsDataCellContentByParity(Record, FItem)) {
    const Integer Parity = Record->Index() & 1;
    const Integer Stamp = View->LookStamp();
    if (FItem->SharedContentParams(Parity, Stamp, AParams)) return;
    // No handler runs in this look-up (IsDataCellContentByParity).
    Styles->GetDataCellContentParams(Record, FItem, AParams);
    FItem->SetSharedContentParams(Parity, Stamp, AParams);
    return;
  }
  Styles->GetDataCellParams(Record, FItem, AParams, false, this, true);
}

void TvlGridTableDataCellViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  vlGridOffsetEditViewInfo(FEditViewInfo, AOffsetX, AOffsetY);
}

void TvlGridTableDataCellViewInfo::StateChanged(TvlGridCellState APrevState) {
  inherited::StateChanged(APrevState);
  if (State() == gcsNone) EditViewInfoChanged();
}

void TvlGridTableDataCellViewInfo::MouseLeave() {
  inherited::MouseLeave();
  // Calculated for a mouse outside, the editor view info is already the one
  // this would make (every row moved by a scroll passes here).
  if (!IsDestroying() && FMouseOverWhenCalculated && GetHotTrack()) {
    // A point outside the cell: its bottom-right corner.
    if (IsEditViewInfoChanged(TPoint{Bounds.Right, Bounds.Bottom})) EditViewInfoChanged();
  }
}

Boolean TvlGridTableDataCellViewInfo::MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  TvlCustomGridViewInfo* ViewInfo = GridViewInfo();
  TvlCustomGridTableView* View = GridView();
  TDispatchHold ViewHold(View);
  ViewInfo->AddActiveViewInfo(this);
  const Boolean Result = inherited::MouseMove(AHitTest, AShift);
  if (View->IsDestroying() || !ViewInfo->IsViewInfoActive(this)) return Result;
  ViewInfo->RemoveActiveViewInfo(this);
  if (AHitTest && GetHotTrack() && IsEditViewInfoChanged(AHitTest->Pos())) EditViewInfoChanged();
  return Result;
}

// A temporary view info for the mouse position, compared with the cell's own.
Boolean TvlGridTableDataCellViewInfo::IsEditViewInfoChanged(const TPoint& AMousePos) {
  if (!Calculated()) return false;
  TvlCustomEditViewInfo* Temp = vlGridCreateEditViewInfo(FProperties);
  Finally FreeTemp([&] { vlGridFreeEditViewInfo(Temp); });
  InitEditViewInfo(Temp, AMousePos);
  return vlGridRepaintEditViewInfo(Temp, FEditViewInfo, GridViewInfo()->Site());
}

void TvlGridTableDataCellViewInfo::EditViewInfoChanged() {
  if (IsDestroying() || !Calculated()) return;
  Recalculate();
  Invalidate();
  if (Editing()) GridView()->Controller()->EditingController()->UpdateEdit();
}

Boolean TvlGridTableDataCellViewInfo::HasHint() { return (GetShowCellHints() || HasItemHint()) && !Editing(); }

Boolean TvlGridTableDataCellViewInfo::NeedShowHint(const TPoint& P, String& AText, TRect& ATextRect,
                                                   Boolean& AIsMultiLine) {
  Boolean Result = false;
  if (GetShowCellHints()) {
    if (UseTextHint())
      Result = inherited::NeedShowHint(P, AText, ATextRect, AIsMultiLine);
    else
      Result = vlGridEditViewInfoNeedShowHint(FEditViewInfo, GetCanvas(), P, GetHintAreaBounds(), ATextRect,
                                              AIsMultiLine, AText);
  }
  if (HasItemHint()) {
    if (!Result && !vlPointInRect(GetHintAreaBounds(), P)) return false;
    if (!Result) {
      AText.clear();
      AIsMultiLine = false;
      ATextRect = GetHintTextRect(P);
    }
    const Boolean HadHint = Result;
    FItem->DoGetCellHint(GridRecord(), this, P, AText, AIsMultiLine, ATextRect);
    if (!HadHint) Result = !AText.empty();
  }
  return Result;
}

void TvlGridTableDataCellViewInfo::BeforeRecalculation() {
  GridViewInfo()->UpdateMousePos();
  inherited::BeforeRecalculation();
}

void TvlGridTableDataCellViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth,
                                             Integer AHeight) {
  FCalculatingText = true;
  {
    Finally Done([&] { FCalculatingText = false; });
    inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  }
  const TPoint MousePos = GridViewInfo()->MousePos();
  InitEditViewInfo(FEditViewInfo, MousePos);
  FMouseOverWhenCalculated = vlPointInRect(Bounds, MousePos);
  if (!vlGridEditViewInfoText(FEditViewInfo, MutableText())) MutableText().clear();
  if (!GridViewInfo()->IsInternalUse() && Editing()) GridView()->Controller()->EditingController()->UpdateEdit(true);
}

Boolean TvlGridTableDataCellViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                TShiftState AShift) {
  TvlCustomGridTableView* View = GridView();
  TvlCustomGridTableController* Controller = View->Controller();
  TvlCustomGridTableViewInfo* ViewInfo = GridViewInfo();
  TvlCustomGridTableItem* Item = FItem;
  FWasFocusedBeforeClick = Focused();
  const Boolean ShowEdit = ShowEditOnMouseDown(AButton);
  const Boolean HotTrack = GetHotTrack();
  const Boolean PrevAllowCheckEdit = Controller->AllowCheckEdit();
  const Boolean PrevDontMakeMasterRecordVisible = View->DontMakeMasterRecordVisible();
  Controller->SetAllowCheckEdit(false);
  View->SetDontMakeMasterRecordVisible(true);
  ViewInfo->AddActiveViewInfo(this);
  TDispatchHold ViewHold(View);
  Finally Restore([&] {
    if (View->IsDestroying()) return;
    ViewInfo->RemoveActiveViewInfo(this);
    View->SetDontMakeMasterRecordVisible(PrevDontMakeMasterRecordVisible);
    Controller->SetAllowCheckEdit(PrevAllowCheckEdit);
  });
  // The cell is alive while the view info still counts it as active.
  auto Alive = [&] { return !View->IsDestroying() && ViewInfo->IsViewInfoActive(this); };
  if (AShift.Contains(ssDouble)) {
    Boolean Handled = false;
    View->DoCellDblClick(this, AButton, AShift, Handled);
    if (Handled || !Alive()) return false;
  }
  // The focusing's handlers may free the clicked column: the click stops then.
  TvlObjectLinkScope ItemAlive(Item);
  const Boolean Result = inherited::MouseDown(AHitTest, AButton, AShift);
  if (!Result || View->IsDestroying() || !ItemAlive.Alive() || Controller->EditingController()->IsErrorOnEditExit())
    return Result;
  Item->SetFocused(true);
  if (View->IsDestroying() || !ItemAlive.Alive()) return Result;
  if (Item->Focused()) {
    if (AButton == mbMiddle || AShift.Contains(ssShift) || AShift.Contains(ssCtrl) || !ShowEdit) {
      Controller->SetIsReadyForImmediateEditing(true);
    } else {
      if (TvlGridSite* Site = ViewInfo->Site(); Site && Site->DragAndDropState() != ddsNone)
        Site->FinishDragAndDrop(false);
      if (HotTrack)
        Controller->EditingController()->ShowEdit(Item, AShift, AHitTest->Pos().X, AHitTest->Pos().Y);
      else
        Controller->EditingController()->ShowEdit(Item);
    }
    if (Alive() && Controller->EditingItem() != Item) Controller->SetClickedCellViewInfo(this);
  } else {
    Controller->PostCheckEdit();
  }
  return Result;
}

Boolean TvlGridTableDataCellViewInfo::MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                              TShiftState AShift) {
  TvlCustomGridTableView* View = GridView();
  TvlCustomGridTableController* Controller = View->Controller();
  TvlCustomGridViewInfo* ViewInfo = GridViewInfo();
  TDispatchHold ViewHold(View);
  ViewInfo->AddActiveViewInfo(this);
  // A cell freed by the handlers has left the active cells.
  auto Alive = [&] { return !View->IsDestroying() && ViewInfo->IsViewInfoActive(this); };
  Finally Leave([&] {
    if (Alive()) ViewInfo->RemoveActiveViewInfo(this);
  });
  const Boolean Result = inherited::MouseUp(AHitTest, AButton, AShift);
  if (!Alive()) return Result;
  if (Controller->ClickedCellViewInfo() == this) {
    Controller->SetClickedCellViewInfo(nullptr);
    Boolean Handled = false;
    View->DoCellClick(this, AButton, AShift, Handled);
    if (Handled) return true;
    if (!Alive()) return true;
  }
  if (AButton != mbLeft || AShift.Contains(ssShift) || AShift.Contains(ssCtrl) || !Focused() || !CanShowEdit())
    return Result;
  if (Editing()) return true;
  if (Controller->EditingController()->IsImmediateEditing()) {
    if (Controller->IsReadyForImmediateEditing()) {
      const Boolean Prev = View->DontMakeMasterRecordVisible();
      View->SetDontMakeMasterRecordVisible(true);
      Finally Restore([&] {
        if (!View->IsDestroying()) View->SetDontMakeMasterRecordVisible(Prev);
      });
      Controller->EditingController()->ShowEdit(FItem, AShift, AHitTest ? AHitTest->Pos().X : 0, AHitTest ? AHitTest->Pos().Y : 0);
    }
  } else if (FWasFocusedBeforeClick && !AShift.Contains(ssDouble)) {
    Controller->EditingController()->StartEditShowingTimer(FItem);
  }
  return true;
}

void TvlGridTableDataCellViewInfo::GetInplaceEditPosition(TvlCustomGridTableItem*& AItem, Integer& ARecordIndex) {
  AItem = FItem;
  TvlCustomGridRecord* Record = GridRecord();
  ARecordIndex = Record ? Record->RecordIndex() : -1;
}

Boolean TvlGridTableDataCellViewInfo::GetSharedBackground(TRect& ARect, TColor& AColor) {
  if (!Calculated() || !GetIsVisibleForPainting() || Transparent() || HasCustomDraw()) return false;
  const TClass Painter = GetPainterClass();
  if (!Painter || !Painter->InheritsFrom(TvlGridTableDataCellPainter::StaticClass())) return false;
  return vlGridEditViewInfoPlainBackground(FEditViewInfo, ARect, AColor);
}

Boolean TvlGridTableDataCellViewInfo::Editing() {
  return FItem->Editing() && RecordViewInfo()->Focused();
}

// --- A record's data cells ---------------------------------------------------------------------

namespace {

// The cells of a run, filled at once and then painted in order. The run is
// a stretch of the caller's array (nil entries within it are skipped).
class TDataCellRun {
 public:
  TDataCellRun(TvlCanvas* ACanvas, TvlGridTableDataCellViewInfo* const* ACells)
      : FCanvas(ACanvas), FCells(ACells) {}

  // Joins the cell at AIndex to the run, or paints the run and starts
  // another with it; a cell that shares no fill is painted after the run, alone.
  void Add(Integer AIndex) {
    TvlGridTableDataCellViewInfo* Cell = FCells[AIndex];
    TRect R{};
    TColor Color{};
    if (!Cell->GetSharedBackground(R, Color)) {
      Paint();
      Cell->Paint(FCanvas);
      return;
    }
    if (FCount != 0 && !Joins(R, Color)) Paint();
    if (FCount == 0) {
      FFill = R;
      FColor = Color;
      FFirst = AIndex;
    } else {
      FFill.Right = R.Right;
    }
    FLast = AIndex;
    ++FCount;
  }

  void Paint() {
    if (FCount == 0) return;
    if (FCount == 1) {
      FCells[FFirst]->Paint(FCanvas);
    } else {
      vlGridFillPlainBackground(FCanvas ? FCanvas : FCells[FFirst]->GetCanvas(), FFill, FColor);
      for (Integer I = FFirst; I <= FLast; ++I) {
        TvlGridTableDataCellViewInfo* Cell = FCells[I];
        if (!Cell) continue;
        Cell->SetBackgroundFilled(true);
        Finally Reset([&] { Cell->SetBackgroundFilled(false); });
        Cell->Paint(FCanvas);
      }
    }
    FCount = 0;
  }

 private:
  // R lies right of the run at its height, in its colour; a gap between
  // them is the last cell's right border, one pixel wide and as tall.
  Boolean Joins(const TRect& R, TColor AColor) {
    if (AColor != FColor || R.Top != FFill.Top || R.Bottom != FFill.Bottom || R.Left < FFill.Right) return false;
    if (R.Left == FFill.Right) return true;
    if (R.Left != FFill.Right + 1) return false;
    TvlGridTableDataCellViewInfo* Last = FCells[FLast];
    if (!Last->Borders().Contains(bRight)) return false;
    const TRect Border = Last->GetBorderBounds(bRight);
    return Border.Left == FFill.Right && Border.Right == R.Left && Border.Top <= R.Top && Border.Bottom >= R.Bottom;
  }

  TvlCanvas* FCanvas;
  TvlGridTableDataCellViewInfo* const* FCells;
  Integer FFirst{};
  Integer FLast{};
  Integer FCount{};
  TRect FFill{};
  TColor FColor{};
};

}  // namespace

// The cells' painters are kept for the row: one per painter class.
void vlGridPaintDataCells(TvlCanvas* ACanvas, TvlGridTableDataCellViewInfo* const* ACells, Integer ACount) {
  TvlGridCellPainterReuse Painters(TvlGridTableDataCellPainter::StaticClass());
  TDataCellRun Run(ACanvas, ACells);
  for (Integer I = 0; I < ACount; ++I)
    if (ACells[I]) Run.Add(I);
  Run.Paint();
}

// --- Data cell painter --------------------------------------------------------------------------

// A cell over its run's fill was found neither transparent nor custom drawn
// just before (GetSharedBackground): it is not asked again.
void TvlGridTableDataCellPainter::DrawContent() {
  TvlGridTableDataCellViewInfo* Cell = DataCell();
  const Boolean Filled = Cell->BackgroundFilled();
  if (!Filled && Cell->Transparent()) DrawBackgroundBitmap(Canvas(), Cell->ContentBounds());
  vlGridPaintEditViewInfo(Cell->EditViewInfo(), Canvas(), Filled);
}

// Without a custom draw handler nothing changes the cell's look while it
// paints: it is neither saved nor restored.
void TvlGridTableDataCellPainter::DoPaint() {
  if (!DataCell()->BackgroundFilled() && DataCell()->HasCustomDraw()) {
    inherited::DoPaint();
  } else {
    DrawContent();
    DrawBorders();
  }
  DrawFocusRect();
}

void TvlGridTableDataCellPainter::DrawFocusRect() {
  TvlGridTableDataCellViewInfo* Cell = DataCell();
  // The options and the editing item first: asking the record whether it is focused costs more.
  if (!Cell->ShowFocusRect() || !Cell->Focused()) return;
  Cell->GridView()->Painter()->DrawFocusRect(Cell->ContentBounds(),
                                             Cell->GridView()->TableOptionsSelection()->HideFocusRectOnExit());
}
