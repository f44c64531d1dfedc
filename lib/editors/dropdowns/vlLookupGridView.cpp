// The lookup grid's layout (view info) and painting (painter).
#include <algorithm>

#include "lib/editors/dropdowns/vlLookupGrid.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/foundation/vlAutoWidth.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

namespace {

// Insets R by D on every side: {0,0,20,10} with D = 2 gives {2,2,18,8}. Cells are calculated 1
// pixel in from their content bounds, and header text 2 pixels in.
TRect Shrunk(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// True for a zero or negative width or height; the painter uses it to skip headers, rows and empty
// areas that have no area.
Boolean IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace

// --- Parts ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLookupGridPartViewInfo)
CL_IMPLEMENT_CLASS(TvlLookupGridColumnViewInfo)
CL_IMPLEMENT_CLASS(TvlLookupGridCellViewInfo)
CL_IMPLEMENT_CLASS(TvlLookupGridRowViewInfo)
CL_IMPLEMENT_CLASS(TvlLookupGridColumnsViewInfo)
CL_IMPLEMENT_CLASS(TvlLookupGridRowsViewInfo)

void TvlLookupGridColumnViewInfo::Destroy() {
  // The view data goes before the style it was created with.
  FreeAndNil(FEditViewData);
  FreeAndNil(FStyle);
  inherited::Destroy();
}

void TvlLookupGridCellViewInfo::Destroy() {
  FreeAndNil(FEditViewInfo);
  inherited::Destroy();
}

void TvlLookupGridRowViewInfo::Destroy() {
  // A row owns its cells, so freeing the row frees all of them.
  for (TvlLookupGridCellViewInfo* C : FCells) Free(C);
  FCells.clear();
  inherited::Destroy();
}

TvlLookupGridCellViewInfo* TvlLookupGridRowViewInfo::Add() {
  FCells.push_back(New<TvlLookupGridCellViewInfo>());
  return FCells.back();
}

void TvlLookupGridColumnsViewInfo::Clear() {
  for (TvlLookupGridColumnViewInfo* C : FItems) Free(C);
  FItems.clear();
}

void TvlLookupGridRowsViewInfo::Clear() {
  for (TvlLookupGridRowViewInfo* R : FItems) Free(R);
  FItems.clear();
}

// Linear scan over the laid-out rows; the first match wins, and the result is null when none
// matches.
TvlLookupGridRowViewInfo* TvlLookupGridRowsViewInfo::FindByRowIndex(Integer ARowIndex) const {
  for (TvlLookupGridRowViewInfo* R : FItems)
    if (R->RowIndex == ARowIndex) return R;
  return nullptr;
}

// --- TvlLookupGridViewInfo ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLookupGridViewInfo)

void TvlLookupGridViewInfo::Create(TvlCustomLookupGrid* AGrid) {
  FGrid = AGrid;
  FColumns = New<TvlLookupGridColumnsViewInfo>();
  FRows = New<TvlLookupGridRowsViewInfo>();
}

void TvlLookupGridViewInfo::Destroy() {
  FreeAndNil(FRows);
  FreeAndNil(FColumns);
  inherited::Destroy();
}

TRect TvlLookupGridViewInfo::Bounds() { return FGrid->Bounds(); }
TRect TvlLookupGridViewInfo::ClientBounds() { return FGrid->ClientBounds(); }
// The painter's canvas, so measuring works before the grid has a window.
TvlCanvas* TvlLookupGridViewInfo::Canvas() { return FGrid->Painter()->Canvas(); }
TColor TvlLookupGridViewInfo::EmptyAreaColor() { return FGrid->Color(); }
TvlGridLines TvlLookupGridViewInfo::GridLines() { return FGrid->Options()->GridLines(); }
Integer TvlLookupGridViewInfo::RowCount() { return FGrid->RowCount(); }

// With FRowMinHeight 18 and a line width of 1, glBoth or glHorizontal gives 19, and glVertical or
// glNone gives 18.
Integer TvlLookupGridViewInfo::RowHeight() {
  const TvlGridLines L = GridLines();
  return FRowMinHeight + (L == glBoth || L == glHorizontal ? GridLineWidth() : 0);
}

Integer TvlLookupGridViewInfo::TopRowIndex() {
  return FTopRowIndexCalculation != ticNone ? FInternalTopRowIndex : FGrid->TopRowIndex();
}

TColor TvlLookupGridViewInfo::GetContentColor() { return FGrid->Color(); }
TFont* TvlLookupGridViewInfo::GetContentFont() { return FGrid->Font(); }
TColor TvlLookupGridViewInfo::GetContentFontColor() { return GetContentFont()->Color(); }
TColor TvlLookupGridViewInfo::GetHeaderColor() { return FGrid->LFPainterClass()->DefaultHeaderColor(); }
TColor TvlLookupGridViewInfo::GetHeaderFontColor() { return FGrid->LFPainterClass()->DefaultHeaderTextColor(); }
TColor TvlLookupGridViewInfo::GetSelectedColor() { return FGrid->LFPainterClass()->DefaultSelectionColor(); }
TColor TvlLookupGridViewInfo::GetSelectedFontColor() {
  return FGrid->LFPainterClass()->DefaultSelectionTextColor();
}

// The header font is set on the canvas before the font height is measured.
Integer TvlLookupGridViewInfo::GetHeaderHeight() {
  TvlCanvas* C = Canvas();
  C->SetFont(GetHeaderFont());
  return FGrid->LFPainterClass()->HeaderHeight(C->FontHeight(GetHeaderFont()));
}

void TvlLookupGridViewInfo::CalcCellColors(Boolean ARowIsSelected, Boolean ACellIsSelected, TColor& AFontColor,
                                           TColor& AColor) {
  if (ARowIsSelected && !ACellIsSelected) {
    AColor = GetSelectedColor();
    AFontColor = GetSelectedFontColor();
  } else {
    AColor = GetContentColor();
    AFontColor = GetContentFontColor();
  }
}

// The style's class comes from the column's editor properties. It is created without an owner or
// container style, in the normal state, with button transparency ebtHideInactive; it takes the
// grid's font and the grid's look and feel as master. The cast picks the Create overload with this
// parameter list.
TvlCustomEditStyle* TvlLookupGridViewInfo::CreateEditStyle(TvlLookupGridColumn* AColumn) {
  using TCreate = void (TvlCustomEditStyle::*)(TPersistent*, Boolean, TvlContainerStyle*, TvlContainerStateItem);
  TvlCustomEditStyle* Style =
      CreateFrom(AColumn->Properties()->GetStyleClass(), static_cast<TCreate>(&TvlCustomEditStyle::Create),
                 static_cast<TPersistent*>(nullptr), true, static_cast<TvlContainerStyle*>(nullptr), csNormal);
  Style->SetButtonTransparency(ebtHideInactive);
  Style->SetFont(GetContentFont());
  Style->LookAndFeel()->SetMasterLookAndFeel(FGrid->LookAndFeel());
  return Style;
}

TvlCustomEditViewData* TvlLookupGridViewInfo::CreateEditViewData(TvlLookupGridColumn* AColumn,
                                                                 TvlCustomEditStyle* AStyle) {
  return AColumn->Properties()->CreateViewData(AStyle, true);
}

void TvlLookupGridViewInfo::DestroyEditViewData(TvlCustomEditViewData*& AViewData) { FreeAndNil(AViewData); }

void TvlLookupGridViewInfo::Calculate() {
  BorderSize = FGrid->IsPopupControl() ? 0 : FGrid->LFPainterClass()->BorderSize();
  CalcColumns();
  CalcRows();
  CalcEmptyAreas();
}

// Clearing frees the styles and view data made by the last pass, so each pass builds them afresh.
// With no columns HeadersRect stays empty, and the row step, the empty area step and the painter
// then skip the grid body.
void TvlLookupGridViewInfo::CalcColumns() {
  FColumns->Clear();
  HeadersRect = TRect{};
  TvlLookupGridColumns* Columns = FGrid->Columns();
  if (Columns->Count() == 0) return;
  const TRect Client = ClientBounds();
  HeadersRect = Client;
  // With headers hidden the header band has zero height, and rows begin at the client top.
  HeadersRect.Bottom = FGrid->Options()->ShowHeader() ? Client.Top + GetHeaderHeight() : Client.Top;
  TvlCustomLookAndFeelPainterClass LF = FGrid->LFPainterClass();
  for (Integer I = 0; I < Columns->Count(); ++I) {
    TvlLookupGridColumn* Column = Columns->Items(I);
    auto* Info = New<TvlLookupGridColumnViewInfo>();
    FColumns->Add(Info);
    Info->Column = Column;
    Info->Alignment = Column->HeaderAlignment();
    Info->Neighbors = {};
    // For three columns the first gets {nRight}, the middle {nLeft, nRight} and the last {nLeft};
    // a single column gets none.
    if (I > 0) Info->Neighbors.Include(nLeft);
    if (I < Columns->Count() - 1) Info->Neighbors.Include(nRight);
    Info->Borders = LF->HeaderBorders(Info->Neighbors);
    Info->SortOrder = Column->SortOrder();
    Info->Text = Column->Caption();
    Info->FStyle = CreateEditStyle(Column);
    Info->FEditViewData = CreateEditViewData(Column, Info->FStyle);
  }
  CalcHeaders();
}

void TvlLookupGridViewInfo::CalcHeaders() {
  if (FColumns->Count() == 0) return;
  // Freed by the Finally object even when the calculation throws.
  TvlAutoWidthObject* Widths = New<TvlAutoWidthObject>(FColumns->Count());
  Finally FreeWidths([&] { Free(Widths); });
  for (Integer I = 0; I < FColumns->Count(); ++I) {
    TvlLookupGridColumn* Column = FColumns->Items(I)->Column;
    TvlAutoWidthItem* Item = Widths->AddItem();
    Item->MinWidth = Column->MinWidth();
    Item->Width = Column->Width();
    Item->Fixed = Column->Fixed();
  }
  // Each column's MinWidth, Width and Fixed form one auto width item. The object is given the
  // header band's width, and its AutoWidth results place the columns left to right with no gaps.
  Widths->SetAvailableWidth(HeadersRect.Width());
  Widths->Calculate();
  TvlCustomLookAndFeelPainterClass LF = FGrid->LFPainterClass();
  Integer X = HeadersRect.Left;
  for (Integer I = 0; I < FColumns->Count(); ++I) {
    TvlLookupGridColumnViewInfo* Info = FColumns->Items(I);
    Info->Bounds = TRect{X, HeadersRect.Top, X + Widths->Items(I)->AutoWidth, HeadersRect.Bottom};
    Info->ContentBounds = LF->HeaderContentBounds(Info->Bounds, Info->Borders);
    X = Info->Bounds.Right;
  }
  // Columns that come out narrower than the band trim it. A client width of 300 with widths 100
  // and 120 leaves HeadersRect 220 wide, and CalcEmptyAreas fills the remaining 80 on the right.
  if (X < HeadersRect.Right) HeadersRect.Right = X;
}

void TvlLookupGridViewInfo::CalcRows() {
  FRows->Clear();
  PartialVisibleRowCount = 0;
  VisibleRowCount = 0;
  FRowMinHeight = 0;
  // Rows start as an empty band at the header bottom. With no columns or no width nothing is laid
  // out, and both counts stay 0.
  RowsRect = TRect{HeadersRect.Left, HeadersRect.Bottom, HeadersRect.Right, HeadersRect.Bottom};
  VisibleRowsRect = RowsRect;
  if (FColumns->Count() == 0 || HeadersRect.Width() < 1) return;
  TvlCanvas* C = Canvas();
  const TvlEditSizeProperties SizeProperties{};
  for (Integer I = 0; I < FColumns->Count(); ++I) {
    TvlLookupGridColumnViewInfo* Info = FColumns->Items(I);
    // The row height is the tallest edit size any column gives for a null value, plus 2: sizes 16
    // and 18 give 20. CalcCell works 1 pixel inside the cell on each side, so the 2 leaves the
    // editor its full height.
    FRowMinHeight = std::max(FRowMinHeight, Info->FEditViewData->GetEditSize(C, Null(), SizeProperties).cy + 2);
  }
  CalcRowsFrom(TopRowIndex(), ticNone);
}

void TvlLookupGridViewInfo::CalcRowsFrom(Integer ATopRowIndex, TvlLookupGridTopRowIndexCalculation) {
  const Integer ClientBottom = ClientBounds().Bottom;
  const Integer Count = RowCount();
  const Boolean Backward = FTopRowIndexCalculation == ticBackward;
  Integer Top = RowsRect.Bottom;
  // Rows are stacked downward from RowsRect.Bottom in either direction; a backward run walks the
  // indexes down from ATopRowIndex. With a client bottom of 100 and rows of height 19 starting at
  // 20, the rows end at 39, 58, 77 and 96 and are all wholly visible. The next ends at 115, counts
  // only as partly visible and stops the loop, giving counts of 5 and 4.
  for (Integer R = ATopRowIndex; Backward ? R >= 0 : R < Count; Backward ? --R : ++R) {
    if (R < 0 || R >= Count) break;
    TvlLookupGridRowViewInfo* Row = CalcRow(R, Top, R == Count - 1);
    ++PartialVisibleRowCount;
    if (Row->Bounds.Bottom <= ClientBottom) {
      ++VisibleRowCount;
      VisibleRowsRect.Bottom = Row->Bounds.Bottom;
    }
    RowsRect.Bottom = Row->Bounds.Bottom;
    Top = Row->Bounds.Bottom;
    if (Row->Bounds.Bottom > ClientBottom) break;
  }
  // A single row taller than the space left still counts as one visible row.
  if (VisibleRowCount == 0 && PartialVisibleRowCount > 0) VisibleRowCount = 1;
}

TvlLookupGridRowViewInfo* TvlLookupGridViewInfo::CalcRow(Integer ARowIndex, Integer ATop, Boolean AIsLast) {
  TvlCustomDataController* DC = FGrid->DataController();
  auto* Row = New<TvlLookupGridRowViewInfo>();
  FRows->Add(Row);
  Row->RowIndex = ARowIndex;
  // The record behind the row; CalcCell reads values through it.
  Row->RecordIndex = DC->GetRowInfo(ARowIndex).RecordIndex;
  Row->IsFocused = ARowIndex == DC->FocusedRowIndex();
  Row->Bounds = TRect{HeadersRect.Left, ATop, HeadersRect.Right, ATop + FRowMinHeight};
  Row->ContentBounds = Row->Bounds;
  const TvlGridLines Lines = GridLines();
  const Integer W = GridLineWidth();
  // A row is drawn selected only when it is both the focused row and selected in the controller.
  const Boolean RowIsSelected = Row->IsFocused && DC->IsRowSelected(ARowIndex);
  for (Integer I = 0; I < FColumns->Count(); ++I) {
    TvlLookupGridColumnViewInfo* Column = FColumns->Items(I);
    TvlLookupGridCellViewInfo* Cell = Row->Add();
    const Boolean LastCell = I == FColumns->Count() - 1;
    Cell->Index = I;
    Cell->IsFocused = FGrid->FocusedColumn() == Column->Column;
    Cell->Bounds = TRect{Column->Bounds.Left, ATop, Column->Bounds.Right, ATop + FRowMinHeight};
    Cell->ContentBounds = Cell->Bounds;
    // Vertical lines take their width from each cell's right side. The last cell's line also
    // narrows the row's content and is framed on the row; the other lines are framed on their
    // cells. With glHorizontal only the last cell gets this right line, closing the grid on the
    // right.
    if (Lines == glBoth || Lines == glVertical || (Lines == glHorizontal && LastCell)) {
      Cell->ContentBounds.Right -= W;
      if (LastCell) {
        Row->ContentBounds.Right -= W;
        Row->Borders.Include(bRight);
      } else {
        Cell->Borders.Include(bRight);
      }
    }
  }
  // Horizontal lines add their width under every row. With vertical lines only, the last data row
  // also gets a bottom line, unless it ends exactly at the client bottom, and only in a real
  // layout.
  if (Lines == glBoth || Lines == glHorizontal ||
      (Lines == glVertical && AIsLast && FTopRowIndexCalculation == ticNone &&
       Row->Bounds.Bottom != ClientBounds().Bottom)) {
    Row->Bounds.Bottom += W;
    Row->Borders.Include(bBottom);
  }
  // Trial runs stop here, and their cells keep no edit view info.
  if (FTopRowIndexCalculation == ticNone)
    for (Integer I = 0; I < Row->Count(); ++I) CalcCell(Row, Row->Items(I), FColumns->Items(I), RowIsSelected);
  return Row;
}

void TvlLookupGridViewInfo::CalcCell(TvlLookupGridRowViewInfo* ARow, TvlLookupGridCellViewInfo* ACell,
                                     TvlLookupGridColumnViewInfo* AColumn, Boolean ARowIsSelected) {
  TvlLookupGridColumn* Column = AColumn->Column;
  TColor FontColor = clDefault, Color = clDefault;
  // The colours follow CalcCellColors; the column's shared style is re-initialised with them for
  // this cell.
  CalcCellColors(ARowIsSelected, ACell->IsFocused, FontColor, Color);
  TvlViewParams Params{};
  Params.Color = Color;
  Params.Font = GetContentFont();
  Params.TextColor = FontColor;
  AColumn->FStyle->Init(Params);
  TvlCustomEditProperties* P = Column->Properties();
  // A new view info for each cell, owned by the cell view info.
  ACell->FEditViewInfo = CreateFrom(P->GetViewInfoClass(), &TvlCustomEditViewInfo::Create);
  TvlCustomDataController* DC = FGrid->DataController();
  P->BeginUpdate();
  // The properties are locked and this column's default values provider is swapped in. Keep holds
  // a reference to the provider it replaces. The Finally object puts that provider back and calls
  // EndUpdate(false), even when the calculation throws.
  IvlEditDefaultValuesProvider* Saved = P->IDefaultValuesProvider();
  TInterfacePtr<IvlEditDefaultValuesProvider> Keep(Saved);
  P->SetIDefaultValuesProvider(Column->DefaultValuesProvider());
  Finally Restore([&] {
    P->SetIDefaultValuesProvider(Saved);
    P->EndUpdate(false);
  });
  Variant Value;
  // A value is read only for a row with a record and a column within the controller's items;
  // otherwise the cell gets an empty Variant. Properties whose edit value source is not evsValue
  // get the display text, and the rest get the raw value.
  if (ARow->RecordIndex >= 0 && ACell->Index < DC->GetItemCount()) {
    if (P->GetEditValueSource(false) != evsValue)
      Value = Variant(DC->GetDisplayText(ARow->RecordIndex, ACell->Index));
    else
      Value = DC->GetValue(ARow->RecordIndex, ACell->Index);
  }
  TvlCanvas* C = Canvas();
  AColumn->FEditViewData->EditValueToDrawValue(C, Value, ACell->FEditViewInfo);
  // Calculated 1 pixel inside the content bounds, with no mouse position, button or shift.
  // DrawCell fills that 1-pixel ring afterwards.
  AColumn->FEditViewData->CalculateEx(C, Shrunk(ACell->ContentBounds, 1), TPoint{-1, -1}, vlmbNone, TShiftState{},
                                      ACell->FEditViewInfo, false);
}

// Runs two trial layouts into a spare row list. Example: 10 rows, room for 4, AValue 8. The
// forward run lays out rows 8 and 9 and stops above the client bottom, so Last = min(8 + 2 - 1, 9)
// = 9. The backward run from 9 fits rows 9, 8, 7 and 6, VisibleRowCount becomes 4, and the answer
// is 9 - 4 + 1 = 6.
Integer TvlLookupGridViewInfo::CheckTopRowIndex(Integer AValue) {
  if (FColumns->Count() == 0 || HeadersRect.Width() < 1 || RowCount() == 0) return AValue;
  const Integer Count = RowCount();
  // The counts and rectangles of the real layout. The Finally object restores them, along with the
  // original row list, and resets the trial mode even when a run throws.
  const TRect SavedRows = RowsRect, SavedVisible = VisibleRowsRect;
  const Integer SavedPartial = PartialVisibleRowCount, SavedCount = VisibleRowCount;
  // The trial rows go to a list of their own; the laid-out rows stay.
  TvlLookupGridRowsViewInfo* SavedList = FRows;
  FRows = New<TvlLookupGridRowsViewInfo>();
  auto Run = [&](Integer AFrom, TvlLookupGridTopRowIndexCalculation ACalculation) {
    FTopRowIndexCalculation = ACalculation;
    FInternalTopRowIndex = AFrom;
    FRows->Clear();
    PartialVisibleRowCount = 0;
    VisibleRowCount = 0;
    RowsRect = TRect{HeadersRect.Left, HeadersRect.Bottom, HeadersRect.Right, HeadersRect.Bottom};
    VisibleRowsRect = RowsRect;
    CalcRowsFrom(AFrom, ACalculation);
  };
  Finally Back([&] {
    FTopRowIndexCalculation = ticNone;
    Free(FRows);
    FRows = SavedList;
    RowsRect = SavedRows;
    VisibleRowsRect = SavedVisible;
    PartialVisibleRowCount = SavedPartial;
    VisibleRowCount = SavedCount;
  });
  Run(AValue, ticForward);
  // The rows from AValue run out before the client bottom: the last rows fill the grid.
  const Boolean RanOut = FRows->Count() > 0 && FRows->Items(FRows->Count() - 1)->RowIndex == Count - 1 &&
                         RowsRect.Bottom < ClientBounds().Bottom;
  // The value is kept as it is when the rows reach the client bottom, or when it is already the
  // first row.
  if (!RanOut || AValue == 0) return AValue;
  const Integer Last = std::min(AValue + VisibleRowCount - 1, Count - 1);
  Run(Last, ticBackward);
  // Never below 0: when fewer rows exist than fit, the first row comes out as the top.
  return std::max(Last - VisibleRowCount + 1, 0);
}

// The right area runs the full client height beside the header band. The bottom area spans the
// full client width below the last row, or below the client top when there are no columns. The two
// areas overlap in the bottom right corner.
void TvlLookupGridViewInfo::CalcEmptyAreas() {
  const TRect Client = ClientBounds();
  EmptyRectRight = TRect{};
  EmptyRectBottom = TRect{};
  if (FColumns->Count() > 0 && HeadersRect.Right < Client.Right)
    EmptyRectRight = TRect{HeadersRect.Right, Client.Top, Client.Right, Client.Bottom};
  const Integer Bottom = FColumns->Count() > 0 ? RowsRect.Bottom : Client.Top;
  if (Bottom < Client.Bottom) EmptyRectBottom = TRect{Client.Left, Bottom, Client.Right, Client.Bottom};
}

// --- TvlLookupGridPainter -------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLookupGridPainter)

void TvlLookupGridPainter::Create(TvlCustomLookupGrid* AGrid) { FGrid = AGrid; }

void TvlLookupGridPainter::Destroy() {
  // Only a screen canvas made here is freed; the grid's own canvas is not.
  if (FOwnsCanvas) FreeAndNil(FCanvas);
  inherited::Destroy();
}

// Once the grid has a window, any screen canvas made earlier is freed; without a window, one is
// made on the first call and reused.
TvlCanvas* TvlLookupGridPainter::Canvas() {
  if (FGrid->HandleAllocated()) {
    if (FOwnsCanvas) {
      FreeAndNil(FCanvas);
      FOwnsCanvas = false;
    }
    return FGrid->Canvas();
  }
  if (!FOwnsCanvas) {
    FCanvas = New<TvlScreenCanvas>();
    FOwnsCanvas = true;
  }
  return FCanvas;
}

TvlLookupGridViewInfo* TvlLookupGridPainter::ViewInfo() { return FGrid->ViewInfo(); }

void TvlLookupGridPainter::Invalidate() { FGrid->Invalidate(); }

void TvlLookupGridPainter::Paint() {
  TvlCanvas* C = Canvas();
  // The clip region is saved and restored around drawing, so the client clip that DrawBorder sets
  // does not outlast this paint.
  C->SaveClipRegion();
  Finally Restore([&] { C->RestoreClipRegion(); });
  DrawBorder();
  DrawContent();
}

void TvlLookupGridPainter::DrawBorder() {
  TvlLookupGridViewInfo* VI = ViewInfo();
  if (VI->BorderSize == 0) return;
  FLFPainterClass->DrawBorder(Canvas(), VI->Bounds());
  // Later drawing is clipped to the client area so that it cannot cover the border.
  Canvas()->IntersectClipRect(VI->ClientBounds());
}

void TvlLookupGridPainter::DrawContent() {
  TvlLookupGridViewInfo* VI = ViewInfo();
  // Headers come first, then the empty areas, then the rows; each part is skipped when its
  // rectangle is empty.
  if (!IsEmptyRect(VI->HeadersRect)) DrawHeaders();
  DrawEmptyArea(VI->EmptyRectRight);
  DrawEmptyArea(VI->EmptyRectBottom);
  if (!IsEmptyRect(VI->RowsRect)) DrawRows();
}

void TvlLookupGridPainter::DrawEmptyArea(const TRect& ARect) {
  if (!IsEmptyRect(ARect)) Canvas()->FillRect(ARect, ViewInfo()->EmptyAreaColor());
}

void TvlLookupGridPainter::DrawHeaders() {
  TvlLookupGridViewInfo* VI = ViewInfo();
  TvlCanvas* C = Canvas();
  TFont* Font = VI->GetHeaderFont();
  const TColor TextColor = VI->GetHeaderFontColor(), Color = VI->GetHeaderColor();
  for (Integer I = 0; I < VI->Columns()->Count(); ++I) {
    TvlLookupGridColumnViewInfo* Column = VI->Columns()->Items(I);
    // The caption sits 2 pixels inside the header content. With a sort order, the look and feel's
    // sorting mark area is cut from its right end, and the caption's right edge never passes its
    // left edge.
    TRect TextRect = Shrunk(Column->ContentBounds, 2);
    TRect MarkRect{};
    if (Column->SortOrder != soNone) {
      MarkRect = TextRect;
      MarkRect.Left = TextRect.Right - FLFPainterClass->SortingMarkAreaSize().X;
      TextRect.Right = std::max(MarkRect.Left, TextRect.Left);
    }
    FLFPainterClass->DrawHeader(C, Column->Bounds, TextRect, Column->Neighbors, Column->Borders, vlbsNormal,
                                Column->Alignment, vaCenter, false, true, Column->Text, Font, TextColor, Color);
    if (Column->SortOrder != soNone)
      FLFPainterClass->DrawSortingMark(C, MarkRect, Column->SortOrder == soAscending);
  }
}

void TvlLookupGridPainter::DrawRows() {
  TvlLookupGridViewInfo* VI = ViewInfo();
  // Draws the laid-out rows, at most PartialVisibleRowCount of them.
  for (Integer I = 0; I < std::min(VI->PartialVisibleRowCount, VI->Rows()->Count()); ++I)
    DrawRow(VI->Rows()->Items(I));
}

void TvlLookupGridPainter::FrameBorders(const TRect& ARect, TvlBorders ABorders, TColor AColor, Integer AWidth) {
  if (ABorders == TvlBorders{}) return;
  Canvas()->FrameRect(ARect, AColor, AWidth, ABorders);
}

void TvlLookupGridPainter::DrawCell(TvlLookupGridCellViewInfo* ACell) {
  TvlLookupGridViewInfo* VI = ViewInfo();
  TvlCanvas* C = Canvas();
  // Borders are drawn first. The editor then paints inside the 1-pixel inset that CalcCell used,
  // and the content rectangle's outline is filled with the editor's background, so the inset ring
  // takes that colour.
  FrameBorders(ACell->Bounds, ACell->Borders, VI->GetGridColor(), VI->GridLineWidth());
  // A cell without an edit view info gets only its borders.
  if (!ACell->FEditViewInfo) return;
  ACell->FEditViewInfo->PaintEx(C);
  C->FrameRect(ACell->ContentBounds, ACell->FEditViewInfo->BackgroundColor());
}

void TvlLookupGridPainter::DrawRow(TvlLookupGridRowViewInfo* ARow) {
  TvlLookupGridViewInfo* VI = ViewInfo();
  for (Integer I = 0; I < ARow->Count(); ++I) DrawCell(ARow->Items(I));
  // Row borders are framed after the cells, over their edges.
  FrameBorders(ARow->Bounds, ARow->Borders, VI->GetGridColor(), VI->GridLineWidth());
  // The focus rectangle marks the focused row only while the grid has focus or lives in a popup.
  if (ARow->IsFocused && (FGrid->Focused() || FGrid->IsPopupControl())) Canvas()->DrawFocusRect(ARow->ContentBounds);
}
