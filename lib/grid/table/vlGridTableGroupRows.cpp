/*
 * Lays out and describes a group row of the table view: the caption cell, the cells of the group's
 * summaries and the spacer texts around them. TvlGridGroupRowViewInfo owns one caption cell, one
 * summary cell per summary item positioned in the group row, and a beginning and an ending spacer
 * when a summary list is shown. Each summary cell also owns a separator spacer after its value.
 * Calculate places the row, then the caption cell, then the summary list after the caption's
 * measured end, and then, outside the standard layout, the cells linked to columns under those
 * columns' headers. Offsets and destruction are passed by hand to every owned cell, and the spacer
 * pointers may be null.
 */
#include "lib/grid/table/vlGridTableGroupRows.h"

#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlAutoWidth.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

CL_IMPLEMENT_CLASS(TvlGridGroupCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupRowSpacerViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupSummaryCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupRowViewInfo)

namespace {

// A rectangle shrunk by ADY at the top and bottom.
TRect ShrunkVertically(TRect R, Integer ADY) {
  R.Top += ADY;
  R.Bottom -= ADY;
  // Clamps so the height never goes negative: Top 10, Bottom 12 and ADY 2 give Top 12 and Bottom
  // 10, so Bottom becomes 12 and the height is 0.
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return R;
}

// A cell's text measured in its font (the view's canvas measures only while it paints).
Integer MeasuredTextWidth(TvlCustomGridCellViewInfo* ACell) {
  // The view params are computed first so that Params.Font is the cell's current font; with no
  // font or an empty text the width is 0.
  ACell->CalculateViewParams();
  return ACell->Params.Font && !ACell->Text().empty() ? vlMeasureTextWidth(ACell->Params.Font, ACell->Text()) : 0;
}

Integer MeasuredTextHeight(TvlCustomGridCellViewInfo* ACell) {
  ACell->CalculateViewParams();
  // Measures a fixed sample text, so the height depends only on the font and not on the cell's own
  // text.
  return ACell->Params.Font ? vlMeasureTextHeight(ACell->Params.Font, u"Wg") : 0;
}

// The line under an Office 2003 group row: the scheme's dark edge when its
// colours are in use, else the button shadow.
TColor Office11GroupSeparatorColor() {
  return nbUsesOffice11SchemeColors() ? nbOffice11SeparatorDarkColor : clBtnShadow;
}

}  // namespace

// --- Group cell ------------------------------------------------------------------------------------

TvlGridGroupRow* TvlGridGroupCellViewInfo::GridRecord() const {
  // The cast holds because the group row view info creates this cell for itself.
  return static_cast<TvlGridGroupRow*>(inherited::GridRecord());
}

TvlGridGroupRowViewInfo* TvlGridGroupCellViewInfo::RecordViewInfo() const {
  return static_cast<TvlGridGroupRowViewInfo*>(inherited::RecordViewInfo());
}

TvlAlignmentVert TvlGridGroupCellViewInfo::GetAlignmentVert() { return RecordViewInfo()->CellAlignmentVert(); }

TvlBorders TvlGridGroupCellViewInfo::GetBorders() {
  TvlBorders Result = GridViewInfo()->GetCellBorders(true, true);
  // The Office 2003 style adds a bottom border, whose colour and width come from GetBorderColor
  // and GetBorderWidth below.
  if (RecordViewInfo()->IsOffice11Style()) Result += bBottom;
  return Result;
}

// An expanded framed row draws no bottom line under its expand button column.
TRect TvlGridGroupCellViewInfo::GetBorderBounds(TvlBorder ASide) {
  TRect Result = inherited::GetBorderBounds(ASide);
  // Example: with Bounds.Left 0, LevelIndent 16 and a border from 0 to 300, the line starts at 16;
  // the min with Right keeps Left no greater than Right in a cell narrower than the indent.
  if (ASide == bBottom && !RecordViewInfo()->IsOffice11Style() && RecordViewInfo()->Expanded())
    Result.Left = std::min(Result.Right, Bounds.Left + GridViewInfo()->LevelIndent());
  return Result;
}

TColor TvlGridGroupCellViewInfo::GetBorderColor(TvlBorder ASide) {
  if (ASide == bBottom && RecordViewInfo()->IsOffice11Style()) return Office11GroupSeparatorColor();
  return inherited::GetBorderColor(ASide);
}

Integer TvlGridGroupCellViewInfo::GetBorderWidth(TvlBorder ASide) {
  if (ASide == bBottom && RecordViewInfo()->IsOffice11Style())
    return RecordViewInfo()->RecordsViewInfo()->GroupRowSeparatorWidth();
  return inherited::GetBorderWidth(ASide);
}

String TvlGridGroupCellViewInfo::GetText() {
  TvlGridGroupRow* Row = GridRecord();
  String Result = Row->DisplayCaption();
  // The grouped column may rewrite the caption through its display text handler; a row without a
  // grouped column keeps DisplayCaption.
  if (TvlGridColumn* Column = Row->GroupedColumn()) Column->DoGetDisplayText(Row, Result);
  return Result;
}

TRect TvlGridGroupCellViewInfo::GetTextAreaBounds() {
  TRect Result = inherited::GetTextAreaBounds();
  // An expandable row keeps one LevelIndent for the expand button, the same width that
  // GetExpandButtonAreaBounds takes.
  if (GridRecord()->Expandable()) Result.Left = std::min(Result.Right, Result.Left + GridViewInfo()->LevelIndent());
  return Result;
}

void TvlGridGroupCellViewInfo::GetViewParams(TvlViewParams& AParams) {
  // The style is chosen by the row and its Level, so nested groups can differ.
  GridView()->Styles()->GetGroupParams(GridRecord(), GridRecord()->Level(), AParams);
}

TBitmap* TvlGridGroupCellViewInfo::GetBackgroundBitmap() { return RecordViewInfo()->BackgroundBitmap(); }

Boolean TvlGridGroupCellViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawGroupCell(); }

Boolean TvlGridGroupCellViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  // Done starts false, so the result is true only if the view's handler sets it.
  Boolean Done = false;
  GridView()->DoCustomDrawGroupCell(ACanvas, this, Done);
  return Done;
}

TvlCustomGridCellPainterClass TvlGridGroupCellViewInfo::GetPainterClass() {
  return ClassOf<TvlGridGroupCellPainter>();
}

// --- Spacer --------------------------------------------------------------------------------------

void TvlGridGroupRowSpacerViewInfo::Create(TvlGridGroupRowViewInfo* ARowViewInfo, const String& AText) {
  inherited::Create(ARowViewInfo->GridViewInfo());
  FRowViewInfo = ARowViewInfo;
  // The row view info is kept for the style, alignment and hit tests; the text can be changed
  // later through SetSpacerText.
  FText = AText;
}

TvlGridTableView* TvlGridGroupRowSpacerViewInfo::GridView() const { return FRowViewInfo->GridView(); }

void TvlGridGroupRowSpacerViewInfo::SetSpacerText(const String& AText) { FText = AText; }

Integer TvlGridGroupRowSpacerViewInfo::CalculateWidth() {
  // The width is measured on every call in the group summary style's font, so a text set by
  // SetSpacerText counts at the next layout.
  return MeasuredTextWidth(this);
}

TvlAlignmentVert TvlGridGroupRowSpacerViewInfo::GetAlignmentVert() { return FRowViewInfo->CellAlignmentVert(); }

// Uses the same 2-pixel inset as the summary cell's text area, so the spacer text lines up with
// the values.
TRect TvlGridGroupRowSpacerViewInfo::GetTextAreaBounds() { return ShrunkVertically(ContentBounds(), 2); }

void TvlGridGroupRowSpacerViewInfo::GetViewParams(TvlViewParams& AParams) {
  // A null summary item styles the spacer as a summary cell of the row that belongs to no item.
  GridView()->Styles()->GetGroupSummaryCellParams(FRowViewInfo->GridRecord(), nullptr, AParams);
}

// Spacers report hits as the row itself.
TClass TvlGridGroupRowSpacerViewInfo::GetHitTestClass() { return FRowViewInfo->GetHitTestClass(); }

void TvlGridGroupRowSpacerViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) { FRowViewInfo->InitHitTest(AHitTest); }

// --- Summary cell ----------------------------------------------------------------------------------

void TvlGridGroupSummaryCellViewInfo::Create(TvlGridGroupRowViewInfo* ARowViewInfo, const Variant& AValue,
                                             TvlDataSummaryItem* ASummaryItem) {
  inherited::Create(ARowViewInfo->GridViewInfo());
  FRowViewInfo = ARowViewInfo;
  FValue = AValue;
  FSummaryItem = ASummaryItem;
  // -1 marks the value's text width as not measured yet (see TextWidthOfValue).
  FTextWidth = -1;
  // The separator's text follows FIsLast; SetIsLast updates it.
  FSeparatorViewInfo = CreateFrom(ARowViewInfo->GetSpacerViewInfoClass(), &TvlGridGroupRowSpacerViewInfo::Create,
                                  ARowViewInfo, GetSeparatorText());
}

void TvlGridGroupSummaryCellViewInfo::Destroy() {
  // The cell owns its separator and frees it before its own destruction.
  FreeAndNil(FSeparatorViewInfo);
  inherited::Destroy();
}

TvlGridColumn* TvlGridGroupSummaryCellViewInfo::Column() const {
  // Null when the item's link is not a column; such cells go into the row's summary list rather
  // than under a column.
  return dynamic_cast<TvlGridColumn*>(FSummaryItem->ItemLink());
}

TvlGridTableView* TvlGridGroupSummaryCellViewInfo::GridView() const { return FRowViewInfo->GridView(); }

String TvlGridGroupSummaryCellViewInfo::GetSeparatorText() {
  if (FIsLast) return String();
  // Any cell but the last gets the items' separator plus a space; for a separator "," the spacer
  // shows ", ".
  return FRowViewInfo->GridRecord()->GroupSummaryItems()->Separator() + u" ";
}

void TvlGridGroupSummaryCellViewInfo::SetIsLast(Boolean Value) {
  if (FIsLast == Value) return;
  FIsLast = Value;
  // The spacer keeps its own text, so it must be told whenever FIsLast changes.
  FSeparatorViewInfo->SetSpacerText(GetSeparatorText());
}

// A value whose formatting raises shows no text; the application's handler reports the error.
String TvlGridGroupSummaryCellViewInfo::GetText() {
  try {
    return FSummaryItem->FormatValue(FValue, false);
  } catch (const Exception&) {
    Application->HandleException(this);
    return String();
  }
}

Integer TvlGridGroupSummaryCellViewInfo::TextWidthOfValue() {
  // The value's text is measured on the first use, and later calls reuse the cached width.
  if (FTextWidth < 0) FTextWidth = MeasuredTextWidth(this);
  return FTextWidth;
}

Integer TvlGridGroupSummaryCellViewInfo::CalculateWidth() {
  // Example: a separator 8 pixels wide and a value 40 wide give 48.
  return FSeparatorViewInfo->CalculateWidth() + TextWidthOfValue();
}

TAlignment TvlGridGroupSummaryCellViewInfo::GetAlignmentHorz() {
  if (Column() && GridView()->OptionsView()->GroupSummaryLayout() == gslAlignWithColumnsAndDistribute)
    return Column()->GroupSummaryAlignment();
  return taLeftJustify;
}

// The focus rectangle sits 1 pixel inside the top and bottom.
TRect TvlGridGroupSummaryCellViewInfo::GetFocusRectBounds() { return ShrunkVertically(Bounds, 1); }

TvlAlignmentVert TvlGridGroupSummaryCellViewInfo::GetAlignmentVert() { return FRowViewInfo->CellAlignmentVert(); }

TRect TvlGridGroupSummaryCellViewInfo::GetTextAreaBounds() {
  TRect Result = ShrunkVertically(ContentBounds(), 2);
  // The separator's width is kept free at the right of the text area, clamped so that Right never
  // passes Left.
  Result.Right = std::max(Result.Left, Result.Right - FSeparatorViewInfo->CalculateWidth());
  return Result;
}

// Right after the value's text, up to the cell's right.
void TvlGridGroupSummaryCellViewInfo::GetSeparatorBounds(TRect& ABounds) {
  const TRect Area = TextAreaBounds();
  // Example with Area 100..200 and a text 40 wide: left-justified gives 140, right-justified 200,
  // and centred (100+200+40)/2 = 170.
  Integer TextRight = Area.Left + TextWidthOfValue();
  switch (AlignmentHorz()) {
    case taRightJustify: TextRight = Area.Right; break;
    case taCenter: TextRight = (Area.Left + Area.Right + TextWidthOfValue()) / 2; break;
    default: break;
  }
  ABounds = Bounds;
  // The separator is then capped by the text area and the cell's right edge.
  ABounds.Left = std::min(std::min(TextRight, Area.Right), Bounds.Right);
}

void TvlGridGroupSummaryCellViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  TRect R;
  // The separator's bounds are derived from the cell's text area, so they are calculated only
  // after the inherited call has placed the cell.
  GetSeparatorBounds(R);
  FSeparatorViewInfo->Calculate(R);
}

void TvlGridGroupSummaryCellViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  // The cell owns the separator, so it moves the separator along with itself.
  FSeparatorViewInfo->DoOffset(AOffsetX, AOffsetY);
}

void TvlGridGroupSummaryCellViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetGroupSummaryCellParams(FRowViewInfo->GridRecord(), FSummaryItem, AParams);
}

Boolean TvlGridGroupSummaryCellViewInfo::HasCustomDraw() {
  // A custom draw happens when the column or the view has a handler.
  return (Column() && Column()->HasCustomDrawGroupSummaryCell()) || GridView()->HasCustomDrawGroupSummaryCell();
}

// The column's handler first, then the view's.
Boolean TvlGridGroupSummaryCellViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  Boolean Done = false;
  TvlGridGroupRow* Row = FRowViewInfo->GridRecord();
  if (TvlGridColumn* C = Column()) C->DoCustomDrawGroupSummaryCell(ACanvas, Row, FSummaryItem, this, Done);
  // The view's handler runs only when the column's handler left Done false; it receives Column(),
  // which is null for an item without a column.
  if (!Done) GridView()->DoCustomDrawGroupSummaryCell(ACanvas, Row, Column(), FSummaryItem, this, Done);
  return Done;
}

TClass TvlGridGroupSummaryCellViewInfo::GetHitTestClass() { return ClassOf<TvlGridGroupSummaryHitTest>(); }

// The hit test names the row (a click on a summary acts on the row).
void TvlGridGroupSummaryCellViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  FRowViewInfo->InitHitTest(AHitTest);
  // The item is recorded only when the hit test is a group summary hit test, which is the class
  // GetHitTestClass gives.
  if (auto* H = dynamic_cast<TvlGridGroupSummaryHitTest*>(AHitTest)) H->SummaryItem = FSummaryItem;
}

TvlCustomGridCellPainterClass TvlGridGroupSummaryCellViewInfo::GetPainterClass() {
  return ClassOf<TvlGridGroupSummaryCellPainter>();
}

// --- Group row -------------------------------------------------------------------------------------

void TvlGridGroupRowViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  inherited::Create(ARecordsViewInfo, ARecord);
  // The caption cell is created with this row as its record view info, and the cast of GridRecord
  // in the group cell relies on it.
  FCellViewInfo = static_cast<TvlGridGroupCellViewInfo*>(CreateFrom(
      TClass(ClassOf<TvlGridGroupCellViewInfo>()), &TvlGridTableCellViewInfo::Create, static_cast<TvlCustomGridRecordViewInfo*>(this)));
  CreateSummaryCells();
  // Cells without a column are gathered first, because HasSummaryList reads this list to decide
  // whether spacers are needed.
  for (TvlGridGroupSummaryCellViewInfo* Cell : FSummaryCellViewInfos)
    if (!Cell->Column()) FSummaryCellsWithoutColumns.push_back(Cell);
  // Without a summary list the spacers stay null, and every user of them checks for that.
  if (HasSummaryList()) CreateSpacers();
}

void TvlGridGroupRowViewInfo::Destroy() {
  // The owned cells go first, since the inherited destructor does not know them.
  DestroySpacers();
  DestroySummaryCells();
  FreeAndNil(FCellViewInfo);
  inherited::Destroy();
}

TvlGridGroupRow* TvlGridGroupRowViewInfo::GridRecord() const {
  return static_cast<TvlGridGroupRow*>(inherited::GridRecord());
}

Boolean TvlGridGroupRowViewInfo::IsOffice11Style() { return GridView()->OptionsView()->GroupRowStyle() == grsOffice11; }

// Office 2003 rows align at the bottom, above their separator line; framed rows are centred.
TvlAlignmentVert TvlGridGroupRowViewInfo::CellAlignmentVert() { return IsOffice11Style() ? vaBottom : vaCenter; }

void TvlGridGroupRowViewInfo::CreateSpacers() {
  FSummaryBeginningSpacerViewInfo = CreateFrom(GetSpacerViewInfoClass(), &TvlGridGroupRowSpacerViewInfo::Create, this,
                                               GetSummaryBeginningSpacerText());
  FSummaryEndingSpacerViewInfo = CreateFrom(GetSpacerViewInfoClass(), &TvlGridGroupRowSpacerViewInfo::Create, this,
                                            GetSummaryEndingSpacerText());
}

void TvlGridGroupRowViewInfo::DestroySpacers() {
  FreeAndNil(FSummaryEndingSpacerViewInfo);
  FreeAndNil(FSummaryBeginningSpacerViewInfo);
}

TClassOf<TvlGridGroupRowSpacerViewInfo> TvlGridGroupRowViewInfo::GetSpacerViewInfoClass() {
  return ClassOf<TvlGridGroupRowSpacerViewInfo>();
}

void TvlGridGroupRowViewInfo::CreateSummaryCells() {
  TvlDataSummaryItems* Items = nullptr;
  Variant* Values = nullptr;
  // A row without group summary info gets no summary cells.
  if (!GridRecord()->GetGroupSummaryInfo(Items, Values)) return;
  for (Integer I = 0; I < Items->Count(); ++I) {
    TvlDataSummaryItem* Item = Items->Items(I);
    // Only items positioned in the group row get a cell.
    if (Item->Position() != spGroup) continue;
    const Variant Value = VarIsArray(*Values) && I >= VarArrayLowBound(*Values, 1) && I <= VarArrayHighBound(*Values, 1)
                              ? (*Values)[I]
                              : Null();
    FSummaryCellViewInfos.push_back(CreateFrom(GetSummaryCellViewInfoClass(), &TvlGridGroupSummaryCellViewInfo::Create,
                                               this, Value, Item));
  }
}

void TvlGridGroupRowViewInfo::DestroySummaryCells() {
  // This list only borrows cells from FSummaryCellViewInfos, so it is cleared before they are
  // freed.
  FSummaryCellsWithoutColumns.clear();
  for (TvlGridGroupSummaryCellViewInfo*& Cell : FSummaryCellViewInfos) FreeAndNil(Cell);
  FSummaryCellViewInfos.clear();
}

TClassOf<TvlGridGroupSummaryCellViewInfo> TvlGridGroupRowViewInfo::GetSummaryCellViewInfoClass() {
  return ClassOf<TvlGridGroupSummaryCellViewInfo>();
}

Boolean TvlGridGroupRowViewInfo::HasSummaryList() {
  // The list is shown in the standard layout, or whenever some summary has no column to sit under.
  return GridView()->OptionsView()->GroupSummaryLayout() == gslStandard || !FSummaryCellsWithoutColumns.empty();
}

TvlGridGroupSummaryCells TvlGridGroupRowViewInfo::GetStandardSummaryCells() {
  // Standard layout: every cell goes in the list; otherwise only the cells without a column. A
  // copy is returned.
  return GridView()->OptionsView()->GroupSummaryLayout() == gslStandard ? FSummaryCellViewInfos
                                                                        : FSummaryCellsWithoutColumns;
}

Boolean TvlGridGroupRowViewInfo::DistributeColumnSummaries() {
  return GridView()->OptionsView()->GroupSummaryLayout() == gslAlignWithColumnsAndDistribute;
}

String TvlGridGroupRowViewInfo::GetSummaryBeginningSpacerText() {
  // A leading space separates the begin text from the caption.
  return u" " + GridRecord()->GroupSummaryItems()->BeginText();
}

String TvlGridGroupRowViewInfo::GetSummaryEndingSpacerText() { return GridRecord()->GroupSummaryItems()->EndText(); }

// The caption's right end up to the group cell's text area right; the list
// leaves room for its spacers, aligned cells start after the list.
void TvlGridGroupRowViewInfo::GetSummaryCellsAreaBounds(Boolean AForAlignedCells, TRect& ABounds) {
  const TRect TextArea = FCellViewInfo->TextAreaBounds();
  ABounds = FCellViewInfo->ContentBounds();
  ABounds.Right = TextArea.Right;
  // Example: a text area of 20..300 and a caption 80 wide give a caption right of 100.
  Integer CaptionRight = TextArea.Left + MeasuredTextWidth(FCellViewInfo);
  // A right-justified caption fills the text area, so the area starts at its right edge.
  if (FCellViewInfo->AlignmentHorz() == taRightJustify) CaptionRight = TextArea.Right;
  ABounds.Left = std::min(CaptionRight, ABounds.Right);
  if (!AForAlignedCells) {
    if (FSummaryBeginningSpacerViewInfo) ABounds.Left += FSummaryBeginningSpacerViewInfo->CalculateWidth();
    if (FSummaryEndingSpacerViewInfo) ABounds.Right -= FSummaryEndingSpacerViewInfo->CalculateWidth();
    // Keeps the width non-negative when the spacers are wider than the room left.
    ABounds.Right = std::max(ABounds.Right, ABounds.Left);
  } else {
    // Aligned cells start after the ending spacer's calculated bounds, so the list must be placed
    // first, as CalculateSummaryCells does.
    if (HasSummaryList() && FSummaryEndingSpacerViewInfo) ABounds.Left = FSummaryEndingSpacerViewInfo->Bounds.Right;
    ABounds.Left += 4;
  }
}

void TvlGridGroupRowViewInfo::GetSummaryBeginningSpacerBounds(TRect& ABounds) {
  GetSummaryCellsAreaBounds(false, ABounds);
  ABounds.Right = std::min(ABounds.Left, FCellViewInfo->TextAreaBounds().Right);
  // The spacer ends where the list starts: a list left of 130 and a spacer 30 wide give 100..130,
  // right after the caption.
  ABounds.Left -= FSummaryBeginningSpacerViewInfo->CalculateWidth();
}

void TvlGridGroupRowViewInfo::GetSummaryEndingSpacerBounds(TRect& ABounds) {
  GetSummaryCellsAreaBounds(false, ABounds);
  const TvlGridGroupSummaryCells Cells = GetStandardSummaryCells();
  // Starts after the last list cell, or at the list's left when the list is empty, so it must run
  // after PlaceSummaryCells.
  ABounds.Left = Cells.empty() ? ABounds.Left : Cells.back()->Bounds.Right;
  ABounds.Right = std::min(ABounds.Left + FSummaryEndingSpacerViewInfo->CalculateWidth(),
                           FCellViewInfo->TextAreaBounds().Right);
  ABounds.Right = std::max(ABounds.Right, ABounds.Left);
}

// Inside the column's extent: 2 pixels in from its data offset and its right edge.
void TvlGridGroupRowViewInfo::GetColumnSummaryCellsAreaBounds(TvlGridColumnHeaderViewInfo* AColumnHeaderViewInfo,
                                                              TRect& ABounds) {
  GetSummaryCellsAreaBounds(true, ABounds);
  ABounds.Left = std::max(ABounds.Left, AColumnHeaderViewInfo->DataOffset() + 2);
  // Example: a data offset of 50 and a header right of 150 limit the area to 52..148.
  ABounds.Right = std::min(ABounds.Right, AColumnHeaderViewInfo->Bounds.Right - 2);
}

TvlAutoWidthObject* TvlGridGroupRowViewInfo::CalculateSummaryCellWidths(const TvlGridGroupSummaryCells& ACells,
                                                                        Integer AAvailableWidth, Boolean AAutoWidth) {
  // One auto-width item per cell, starting at the cell's measured width; the caller frees the
  // result.
  auto* Result = New<TvlAutoWidthObject>(static_cast<Integer>(ACells.size()));
  for (TvlGridGroupSummaryCellViewInfo* Cell : ACells) {
    TvlAutoWidthItem* Item = Result->AddItem();
    Item->Width = Cell->CalculateWidth();
    Item->MinWidth = Item->Width;
    Item->Fixed = false;
  }
  if (AAutoWidth) {
    // With auto width the object fits the items into AAvailableWidth; without it each item keeps
    // its natural width.
    Result->SetAvailableWidth(AAvailableWidth);
    Result->Calculate();
  } else {
    for (Integer I = 0; I < Result->Count(); ++I) Result->Items(I)->AutoWidth = Result->Items(I)->Width;
  }
  return Result;
}

TRect TvlGridGroupRowViewInfo::GetSummaryCellsStartBounds(const TRect& AAreaBounds, TvlAutoWidthObject* AWidths,
                                                          Boolean AAutoWidth, TAlignment AAlignment) {
  TRect Result = AAreaBounds;
  const Integer Total = AWidths->Width();
  // Alignment moves the start only when the widths are natural and narrower than the area: for an
  // area of 100..300 and a total of 60, right gives 240 and centre gives 170.
  if (!AAutoWidth && Total < AAreaBounds.Width()) switch (AAlignment) {
      case taRightJustify: Result.Left = AAreaBounds.Right - Total; break;
      case taCenter: Result.Left = (AAreaBounds.Left + AAreaBounds.Right - Total) / 2; break;
      default: break;
    }
  return Result;
}

void TvlGridGroupRowViewInfo::PlaceSummaryCells(const TvlGridGroupSummaryCells& ACells, TRect& AAreaBounds,
                                                Boolean AAutoWidth, TAlignment AAlignment) {
  TvlAutoWidthObject* Widths = CalculateSummaryCellWidths(ACells, AAreaBounds.Width(), AAutoWidth);
  // Finally frees the widths even if calculating a cell raises.
  Finally done([&] { Free(Widths); });
  const TRect Start = GetSummaryCellsStartBounds(AAreaBounds, Widths, AAutoWidth, AAlignment);
  Integer Left = Start.Left;
  for (size_t I = 0; I < ACells.size(); ++I) {
    // Each cell is clipped at the area's right: with Left 180, a width of 40 and a right of 200
    // the cell is 20 wide, and any later cell is 0 wide at 200.
    const Integer Right = std::max(Left, std::min(Left + Widths->Items(Integer(I))->AutoWidth, AAreaBounds.Right));
    const Integer Height = std::max(0, AAreaBounds.Height());
    ACells[I]->Calculate(Left, AAreaBounds.Top, Right - Left, Height);
    Left = Right;
  }
}

void TvlGridGroupRowViewInfo::CalculateSummaryCells() {
  // With no summary cells the spacers are not calculated either.
  if (FSummaryCellViewInfos.empty()) return;
  if (HasSummaryList()) {
    TRect R;
    GetSummaryBeginningSpacerBounds(R);
    FSummaryBeginningSpacerViewInfo->Calculate(R);
    const TvlGridGroupSummaryCells Cells = GetStandardSummaryCells();
    // The last cell drops its separator before the widths are measured.
    if (!Cells.empty()) Cells.back()->SetIsLast(true);
    GetSummaryCellsAreaBounds(false, R);
    PlaceSummaryCells(Cells, R, false, taLeftJustify);
    GetSummaryEndingSpacerBounds(R);
    // The ending spacer is placed after the list cells, because it reads the last cell's bounds.
    FSummaryEndingSpacerViewInfo->Calculate(R);
  }
  // In the standard layout every cell is already in the list.
  if (GridView()->OptionsView()->GroupSummaryLayout() == gslStandard) return;
  TvlGridHeaderViewInfo* Header = GridViewInfo()->HeaderViewInfo();
  if (!Header) return;
  // Works in header order and places each column's cells inside that column's extent, marking the
  // last one, distributing only in the distribute layout and aligning by the column's group
  // summary alignment.
  for (Integer I = 0; I < Header->Count(); ++I) {
    TvlGridColumnHeaderViewInfo* ColumnHeader = Header->Items(I);
    TvlGridGroupSummaryCells Cells;
    for (TvlGridGroupSummaryCellViewInfo* Cell : FSummaryCellViewInfos)
      if (Cell->Column() && Cell->Column() == ColumnHeader->Column()) Cells.push_back(Cell);
    if (Cells.empty()) continue;
    Cells.back()->SetIsLast(true);
    TRect R;
    GetColumnSummaryCellsAreaBounds(ColumnHeader, R);
    PlaceSummaryCells(Cells, R, DistributeColumnSummaries(), ColumnHeader->Column()->GroupSummaryAlignment());
  }
}

void TvlGridGroupRowViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The caption cell starts VisualLevel levels in: level 2 with an indent of 16 starts 32 pixels
  // from the row's left.
  const Integer Left = Bounds.Left + VisualLevel() * GridViewInfo()->LevelIndent();
  FCellViewInfo->Calculate(Left, Bounds.Top, std::max(0, Bounds.Right - Left), DataHeight());
  // The summary areas are derived from the caption cell's bounds, so the summary cells come after
  // it.
  CalculateSummaryCells();
}

TRect TvlGridGroupRowViewInfo::GetExpandButtonAreaBounds() {
  TRect Result = FCellViewInfo->ContentBounds();
  // The expand button area is the first LevelIndent of the caption's content, the same part the
  // text area skips.
  Result.Right = std::min(Result.Right, Result.Left + GridViewInfo()->LevelIndent());
  return Result;
}

void TvlGridGroupRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  TRect Area = GetExpandButtonAreaBounds();
  // Office 2003 style keeps only one text line plus 4 pixels at the bottom, so the button sits
  // beside the bottom-aligned caption.
  if (IsOffice11Style()) Area.Top = std::max(Area.Top, Area.Bottom - (MeasuredTextHeight(FCellViewInfo) + 4));
  const Integer Size = LookAndFeelPainter()->ExpandButtonSize();
  R.Left = Area.Left + GridViewInfo()->ExpandButtonIndent();
  R.Right = R.Left + Size;
  // The square is centred vertically: an area 20 high and a size of 9 put the top 5 pixels down.
  R.Top = Area.Top + (Area.Height() - Size) / 2;
  R.Bottom = R.Top + Size;
}

TRect TvlGridGroupRowViewInfo::GetFocusRectBounds() {
  TRect Result = inherited::GetFocusRectBounds();
  // The focus rectangle stops at the caption cell, leaving out any part of the row below it.
  Result.Bottom = FCellViewInfo->ContentBounds().Bottom;
  return Result;
}

TBitmap* TvlGridGroupRowViewInfo::GetBackgroundBitmap() { return RecordsViewInfo()->GroupBackgroundBitmap(); }

TvlCustomGridHitTest* TvlGridGroupRowViewInfo::GetHitTest(const TPoint& P) {
  TvlCustomGridHitTest* Result = inherited::GetHitTest(P);
  // When the row itself is hit, a summary cell under P is returned instead, so the hit test names
  // the item.
  if (Result && IsOwnHitTest(Result))
    for (TvlGridGroupSummaryCellViewInfo* Cell : FSummaryCellViewInfos)
      if (TvlCustomGridHitTest* H = Cell->GetHitTest(P)) return H;
  return Result;
}

TvlCustomGridCellPainterClass TvlGridGroupRowViewInfo::GetPainterClass() { return ClassOf<TvlGridGroupRowPainter>(); }

void TvlGridGroupRowViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  FCellViewInfo->DoOffset(AOffsetX, AOffsetY);
  // Spacers exist only with a summary list, hence the null checks.
  if (FSummaryBeginningSpacerViewInfo) FSummaryBeginningSpacerViewInfo->DoOffset(AOffsetX, AOffsetY);
  for (TvlGridGroupSummaryCellViewInfo* Cell : FSummaryCellViewInfos) Cell->DoOffset(AOffsetX, AOffsetY);
  if (FSummaryEndingSpacerViewInfo) FSummaryEndingSpacerViewInfo->DoOffset(AOffsetX, AOffsetY);
}

Boolean TvlGridGroupRowViewInfo::CanSize() { return GridView()->OptionsCustomize()->GroupRowSizing(); }

void TvlGridGroupRowViewInfo::ApplyHeight(Integer AValue) {
  // The stored option excludes the fixed part: a requested 40 with a fixed 10 stores 30.
  if (AValue != Height()) GridView()->OptionsView()->SetGroupRowHeight(AValue - GetFixedHeight());
}

// As for data rows: the fixed part is taken off, the group row's least height
// checked, and the fixed part added back.
void TvlGridGroupRowViewInfo::CheckHeight(Integer& AValue) {
  const Integer Fixed = GetFixedHeight();
  AValue -= Fixed;
  inherited::CheckHeight(AValue);
  // Example: with AValue 25, Fixed 10 and a default of 20, 15 is raised to 20 and 30 is returned.
  AValue = std::max(AValue, RecordsViewInfo()->CalculateGroupRowDefaultHeight(true));
  AValue += Fixed;
}

// The group row's own height comes first, and the inherited part is added to it.
Integer TvlGridGroupRowViewInfo::CalculateHeight() { return GetRowHeight() + inherited::CalculateHeight(); }

// Automatic: the least group row height for the group cell's font; else the rows' group row height.
Integer TvlGridGroupRowViewInfo::GetRowHeight() {
  // The automatic height is used only when records size themselves and no group row height is set
  // (0).
  if (RecordsViewInfo()->AutoRecordHeight() && GridView()->OptionsView()->GroupRowHeight() == 0) {
    FCellViewInfo->CalculateViewParams();
    return RecordsViewInfo()->CalculateCustomGroupRowHeight(false, FCellViewInfo->Params);
  }
  return RecordsViewInfo()->GroupRowHeight();
}

// An expanded row's separator starts after the expand button column.
TRect TvlGridGroupRowViewInfo::GetSeparatorBounds() {
  TRect Result = inherited::GetSeparatorBounds();
  if (Expanded()) Result.Left = std::min(Result.Right, Result.Left + GridViewInfo()->LevelIndent());
  return Result;
}

TRect TvlGridGroupRowViewInfo::GetSeparatorIndentBounds() {
  // The indent part runs from the full separator's left to where the shown separator starts.
  TRect Result = inherited::GetSeparatorBounds();
  Result.Right = GetSeparatorBounds().Left;
  return Result;
}

// Office 2003 rows draw their line as the caption's bottom border, so they show no separator.
Boolean TvlGridGroupRowViewInfo::ShowSeparator() { return !IsOffice11Style() && inherited::ShowSeparator(); }

// With footers always visible a collapsed group row closes its own group
// when the grouped column shows group footers.
Boolean TvlGridGroupRowViewInfo::HasFooter(Integer ALevel) {
  if (inherited::HasFooter(ALevel)) return true;
  // Only the innermost level, and only on a collapsed row, can add a footer here.
  if (ALevel != 0 || Expanded() || GridView()->OptionsView()->GroupFooters() != gfAlwaysVisible) return false;
  TvlGridColumn* Column = GridRecord()->GroupedColumn();
  return Column && Column->CanShowGroupFooters();
}
