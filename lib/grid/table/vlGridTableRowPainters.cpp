/*
 * Implements the painters of the table view's rows area, rows, data cells, footers and indicator.
 * The rows painter paints the filter row and the new-item row, then hands the records to its base.
 * A data row paints its cells inside a saved clip region, then its footers, level indents, closing
 * grid line and separator. While a row's cells area is hidden, data cell borders are not drawn but
 * passed to the table painter's AddGridLine, so they must be painted while the table painter
 * collects lines. Footer and indicator painters leave the actual drawing to the look-and-feel
 * painter, with the item/background order chosen by DrawItemsFirst.
 */
#include "lib/grid/table/vlGridTableRowPainters.h"

#include <algorithm>
#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridRowsPainter)
CL_IMPLEMENT_CLASS(TvlCustomGridRowPainter)
CL_IMPLEMENT_CLASS(TvlGridDataRowPainter)
CL_IMPLEMENT_CLASS(TvlGridNewItemRowPainter)
CL_IMPLEMENT_CLASS(TvlGridDataCellPainter)
CL_IMPLEMENT_CLASS(TvlGridFooterPainter)
CL_IMPLEMENT_CLASS(TvlGridFooterCellPainter)
CL_IMPLEMENT_CLASS(TvlGridIndicatorPainter)
CL_IMPLEMENT_CLASS(TvlCustomGridIndicatorItemPainter)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHeaderItemPainter)
CL_IMPLEMENT_CLASS(TvlGridIndicatorRowItemPainter)
CL_IMPLEMENT_CLASS(TvlGridIndicatorFooterItemPainter)

namespace {

// Selected cells show as hot, pressed cells as pressed, and every other state as normal.
TvlButtonState ButtonStateOf(TvlGridCellState AState) {
  switch (AState) {
    case gcsSelected:
      return vlbsHot;
    case gcsPressed:
      return vlbsPressed;
    default:
      return vlbsNormal;
  }
}

}  // namespace

// --- Rows -------------------------------------------------------------------------------------

TvlGridRowsViewInfo* TvlGridRowsPainter::ViewInfo() const {
  return static_cast<TvlGridRowsViewInfo*>(inherited::ViewInfo());
}

void TvlGridRowsPainter::Paint() {
  TvlGridRowsViewInfo* Rows = ViewInfo();
  // Both special rows are painted before inherited::Paint paints the calculated rows, so they are
  // drawn first.
  if (TvlCustomGridRowViewInfo* Row = Rows->FilterRowViewInfo()) Row->Paint(Canvas());
  if (TvlCustomGridRowViewInfo* Row = Rows->NewItemRowViewInfo()) Row->Paint(Canvas());
  inherited::Paint();
}

// Runs of neighbouring cells with equal backgrounds are filled once. The
// row's cells are gathered on the stack (a heap block only for a row of more
// than RowCellsOnStack cells).
void TvlGridRowsPainter::DrawDataRowCells(TvlGridDataRowViewInfo* ARowViewInfo) {
  constexpr Integer RowCellsOnStack = 64;
  // A negative cell count counts as zero, so nothing is gathered and the loop does not run.
  const Integer Count = std::max<Integer>(ARowViewInfo->CellViewInfoCount(), 0);
  TvlGridTableDataCellViewInfo* OnStack[RowCellsOnStack];
  std::vector<TvlGridTableDataCellViewInfo*> OnHeap;
  TvlGridTableDataCellViewInfo** Cells = OnStack;
  // For example, 40 cells use the 64-slot stack array, while 100 cells resize the vector to 100
  // pointers and point Cells at its storage.
  if (Count > RowCellsOnStack) {
    OnHeap.resize(size_t(Count));
    Cells = OnHeap.data();
  }
  for (Integer I = 0; I < Count; ++I) Cells[I] = ARowViewInfo->InternalCellViewInfo(I);
  vlGridPaintDataCells(nullptr, Cells, Count);
  // The cells area is painted after every cell of the row.
  ARowViewInfo->CellsAreaViewInfo()->Paint();
}

TvlCustomGridRowViewInfo* TvlCustomGridRowPainter::RowViewInfo() const {
  return static_cast<TvlCustomGridRowViewInfo*>(ViewInfo());
}

void TvlCustomGridRowPainter::BeforePaint() {
  // The record painter's background only for a transparent row.
  if (RowViewInfo()->Transparent()) inherited::BeforePaint();
}

void TvlCustomGridRowPainter::DoPaint() {
  TvlCustomGridRowViewInfo* Row = RowViewInfo();
  // Order of the row's own steps: footers, indents, closing horizontal grid line, separator; each
  // optional step only when the row reports it.
  if (Row->HasFooters()) DrawFooters();
  DrawIndents();
  if (Row->HasLastHorzGridLine()) DrawLastHorzGridLine();
  if (Row->HasSeparator()) DrawSeparator();
}

void TvlCustomGridRowPainter::DrawFooters() {
  if (TvlGridRowFootersViewInfo* Footers = RowViewInfo()->FootersViewInfo()) Footers->Paint();
}

void TvlCustomGridRowPainter::DrawIndents() {
  TvlCustomGridRowViewInfo* Row = RowViewInfo();
  // One indent per visual level, with indexes 0 to VisualLevel() - 1.
  for (Integer I = 0; I < Row->VisualLevel(); ++I) DrawIndent(I, Row->GetLevelIndentBounds(I));
}

// The indent's fill, the level separator at its right and, under the last
// row of the level's group, the closing grid line at its bottom.
void TvlCustomGridRowPainter::DrawIndent(Integer AIndex, const TRect& ABounds) {
  TvlCustomGridRowViewInfo* Row = RowViewInfo();
  TvlGridTableViewInfo* VI = Row->GridViewInfo();
  const TvlGridLines Lines = VI->GridLines();
  const Boolean HorzLines = Lines == glBoth || Lines == glHorizontal;
  const Integer LineWidth = VI->GridLineWidth();
  // The indent at AIndex belongs to the group one level further out, e.g. Level 3 gives group
  // levels 2, 1 and 0 for indexes 0, 1 and 2.
  const Integer GroupLevel = Row->Level() - AIndex - 1;
  const Boolean LastOfGroup = Row->IsLastAtLevel(GroupLevel);
  TRect Fill = ABounds;
  // With horizontal grid lines the fill leaves LineWidth pixels at the right for the level
  // separator and, on the group's last row, LineWidth at the bottom for the closing grid line.
  if (HorzLines) Fill.Right -= LineWidth;
  if (LastOfGroup && HorzLines) Fill.Bottom -= LineWidth;
  Integer FooterTop = 0;
  // Only whether the footers have a top bound at level Level() - AIndex is used here, to decide if
  // a footer follows.
  const Boolean HasFooterBelow =
      Row->FootersViewInfo() && Row->FootersViewInfo()->GetTopBound(Row->Level() - AIndex, FooterTop);
  // The last row of a group with no footer below also keeps the row separator's width free at the
  // bottom.
  if (LastOfGroup && !HasFooterBelow) Fill.Bottom -= Row->SeparatorWidth();
  TvlCanvas* C = Canvas();
  // A level indent background bitmap takes precedence over the level's colour.
  if (TBitmap* Bitmap = VI->LevelIndentBackgroundBitmap())
    C->FillRect(Fill, Bitmap);
  else
    C->FillRect(Fill, VI->GetLevelColor(AIndex));
  // The separator strip runs from the fill's right edge to the bounds' right edge and from the top
  // down to the fill's bottom, so it does not enter the bottom strip.
  if (Fill.Right < ABounds.Right) C->FillRect(TRect{Fill.Right, ABounds.Top, ABounds.Right, Fill.Bottom}, VI->LevelSeparatorColor());
  if (Fill.Bottom < ABounds.Bottom) {
    const Integer Bottom = std::min(ABounds.Bottom, Fill.Bottom + LineWidth);
    C->FillRect(TRect{ABounds.Left, Fill.Bottom, ABounds.Right, Bottom}, VI->GridLineColor());
  }
}

void TvlCustomGridRowPainter::DrawLastHorzGridLine() {
  Canvas()->FillRect(RowViewInfo()->GetLastHorzGridLineBounds(), RowViewInfo()->GridViewInfo()->GridLineColor());
}

void TvlCustomGridRowPainter::DrawSeparator() {
  Canvas()->FillRect(RowViewInfo()->SeparatorBounds(), RowViewInfo()->SeparatorColor());
}

TvlGridDataRowViewInfo* TvlGridDataRowPainter::DataRowViewInfo() const {
  return static_cast<TvlGridDataRowViewInfo*>(ViewInfo());
}

void TvlGridDataRowPainter::DrawCells() {
  TvlGridDataRowViewInfo* Row = DataRowViewInfo();
  // The records' painter class decides how cells are painted: a TvlGridRowsPainter descendant uses
  // its virtual class operation PaintDataRowCells, and any other class, or none, uses the static
  // DrawDataRowCells.
  const TClass Rows = Row->RecordsViewInfo()->GetPainterClass();
  if (Rows && Rows->InheritsFrom(TvlGridRowsPainter::StaticClass()))
    TClassOf<TvlGridRowsPainter>(Rows)->PaintDataRowCells(Row);
  else
    TvlGridRowsPainter::DrawDataRowCells(Row);
  TvlGridPreviewCellViewInfo* Preview = DataRowViewInfo()->PreviewViewInfo();
  // A preview with zero height is skipped.
  if (Preview && Preview->Bounds.Height() != 0) Preview->Paint();
}

void TvlGridDataRowPainter::DoPaint() {
  if (GetShowCells()) {
    // Painting cells can narrow the clip region (ExcludeFromClipRect). Finally restores it even if
    // DrawCells throws, so the row's later steps are not clipped by the cells.
    Canvas()->SaveClipRegion();
    Finally Restore([&] { Canvas()->RestoreClipRegion(); });
    DrawCells();
  }
  // The base row steps run after the cells, so footers, indents and the separator paint over them.
  inherited::DoPaint();
}

// --- New-item and filter rows -----------------------------------------------------------------

TvlGridNewItemRowViewInfo* TvlGridNewItemRowPainter::NewItemRowViewInfo() const {
  return static_cast<TvlGridNewItemRowViewInfo*>(ViewInfo());
}

// The cells are hidden exactly while the info text is shown.
Boolean TvlGridNewItemRowPainter::GetShowCells() { return !NewItemRowViewInfo()->ShowInfoText(); }

void TvlGridNewItemRowPainter::DrawBackground() {
  TvlGridNewItemRowViewInfo* Row = NewItemRowViewInfo();
  // An opaque row showing its info text fills its content bounds with its own colour; every other
  // case uses the inherited background.
  if (Row->ShowInfoText() && !Row->Transparent())
    Canvas()->FillRect(Row->ContentBounds(), Row->Params.Color);
  else
    inherited::DrawBackground();
}

void TvlGridNewItemRowPainter::DrawSeparator() {
  TvlGridNewItemRowViewInfo* Row = NewItemRowViewInfo();
  const TRect R = Row->SeparatorBounds();
  // The separator is drawn as a header with all four borders, normal state, no text and no image,
  // filled with the separator colour.
  Row->LookAndFeelPainter()->DrawHeader(Canvas(), R, R, TvlNeighbors(), TvlBorders{bLeft, bTop, bRight, bBottom},
                                        vlbsNormal, taLeftJustify, vaTop, false, false, String(), nullptr,
                                        Row->LookAndFeelPainter()->DefaultHeaderTextColor(), Row->SeparatorColor());
}

void TvlGridNewItemRowPainter::DoPaint() {
  TvlGridNewItemRowViewInfo* Row = NewItemRowViewInfo();
  // The info text's background even for a row that is not transparent.
  if (Row->ShowInfoText() && !Row->Transparent()) DrawBackground();
  inherited::DoPaint();
  // The info text comes last, over the background and the row's other steps.
  if (Row->ShowInfoText()) DrawText();
}

// --- Data cell --------------------------------------------------------------------------------

Boolean TvlGridDataCellPainter::CellsAreaVisible() {
  auto* Cell = static_cast<TvlGridDataCellViewInfo*>(ViewInfo());
  // False when the cell's record has no cells area, or has one that is hidden.
  TvlGridDataRowCellsAreaViewInfo* Area = Cell->RecordViewInfo()->CellsAreaViewInfo();
  return Area && Area->Visible();
}

void TvlGridDataCellPainter::DrawBorder(TvlBorder ABorder) {
  if (CellsAreaVisible()) {
    inherited::DrawBorder(ABorder);
    return;
  }
  auto* Cell = static_cast<TvlGridDataCellViewInfo*>(ViewInfo());
  // The static_cast assumes the grid view's painter is a TvlGridTablePainter; the strip becomes
  // one of its collected grid lines instead of being drawn now.
  static_cast<TvlGridTablePainter*>(Cell->GridView()->Painter())->AddGridLine(Cell->GetBorderBounds(ABorder));
}

// The cells area, the table painter and (for a plain data cell, whose
// borders are all a grid line wide) the width are asked once for all the
// sides; the strips are those of GetBorderBounds.
void TvlGridDataCellPainter::DrawBorders() {
  auto* Cell = static_cast<TvlGridDataCellViewInfo*>(ViewInfo());
  const TvlBorders Borders = Cell->Borders();
  if (Borders.Empty()) return;
  // Painter subclasses, and rows showing their cells area, draw their borders the inherited way.
  if (ClassType() != StaticClass() || CellsAreaVisible()) {
    inherited::DrawBorders();
    return;
  }
  auto* Painter = static_cast<TvlGridTablePainter*>(Cell->GridView()->Painter());
  // For a view info derived from TvlGridDataCellViewInfo, each present side still asks
  // GetBorderBounds.
  if (Cell->ClassType() != TvlGridDataCellViewInfo::StaticClass()) {
    for (TvlBorder Side : {bLeft, bTop, bRight, bBottom})
      if (Borders.Contains(Side)) Painter->AddGridLine(Cell->GetBorderBounds(Side));
    return;
  }
  const TRect C = Cell->ClientBounds();
  // The left border's width serves every side of a plain cell.
  const Integer W = Cell->GetBorderWidth(bLeft);
  // The side strips cover the corners of the top and bottom strips.
  const Integer Top = C.Top - (Borders.Contains(bTop) ? W : 0);
  const Integer Bottom = C.Bottom + (Borders.Contains(bBottom) ? W : 0);
  // Example: client (10,20,50,40), W 1, all borders gives left (9,19,10,41), top (10,19,50,20),
  // right (50,19,51,41) and bottom (10,40,50,41); the four strips never overlap.
  if (Borders.Contains(bLeft)) Painter->AddGridLine(TRect{C.Left - W, Top, C.Left, Bottom});
  if (Borders.Contains(bTop)) Painter->AddGridLine(TRect{C.Left, C.Top - W, C.Right, C.Top});
  if (Borders.Contains(bRight)) Painter->AddGridLine(TRect{C.Right, Top, C.Right + W, Bottom});
  if (Borders.Contains(bBottom)) Painter->AddGridLine(TRect{C.Left, C.Bottom, C.Right, C.Bottom + W});
}

// Cells cut themselves out of the clip only while the cells area is visible.
Boolean TvlGridDataCellPainter::ExcludeFromClipRect() { return CellsAreaVisible(); }

// --- Footer -----------------------------------------------------------------------------------

TvlGridFooterViewInfo* TvlGridFooterPainter::FooterViewInfo() const {
  return static_cast<TvlGridFooterViewInfo*>(ViewInfo());
}

// The look-and-feel painter decides whether the footer cells are drawn before the footer's own
// background.
Boolean TvlGridFooterPainter::DrawItemsFirst() { return FooterViewInfo()->LookAndFeelPainter()->FooterDrawCellsFirst(); }

void TvlGridFooterPainter::DrawBackground(const TRect& R) {
  FooterViewInfo()->LookAndFeelPainter()->DrawFooterContent(Canvas(), R, ViewInfo()->Params);
}

void TvlGridFooterPainter::DrawSeparator() {
  FooterViewInfo()->LookAndFeelPainter()->DrawFooterSeparator(Canvas(), FooterViewInfo()->SeparatorBounds());
}

void TvlGridFooterPainter::DrawBorders() {
  // The separator is drawn before the border.
  if (FooterViewInfo()->HasSeparator()) DrawSeparator();
  FooterViewInfo()->LookAndFeelPainter()->DrawFooterBorder(Canvas(), FooterViewInfo()->BordersBounds());
}

TvlGridFooterCellViewInfo* TvlGridFooterCellPainter::FooterCellViewInfo() const {
  return static_cast<TvlGridFooterCellViewInfo*>(ViewInfo());
}

void TvlGridFooterCellPainter::DrawContent() {
  TvlGridFooterCellViewInfo* Cell = FooterCellViewInfo();
  TvlDrawBackgroundEvent Drawer;
  // Without a background bitmap the drawer stays empty.
  if (Cell->BackgroundBitmap())
    Drawer = TvlDrawBackgroundEvent(static_cast<TvlCustomGridCellPainter*>(this),
                                    &TvlGridFooterCellPainter::DrawBackgroundBitmap);
  Cell->LookAndFeelPainter()->DrawFooterCell(Canvas(), Cell->Bounds, Cell->AlignmentHorz(), Cell->AlignmentVert(),
                                             Cell->MultiLinePainting, Cell->TextForPainting(), Cell->Params.Font,
                                             Cell->Params.TextColor, Cell->Params.Color, Drawer);
}

// A footer cell has no areas and is never pressed.
void TvlGridFooterCellPainter::DoPaint() { TvlCustomGridCellPainter::DoPaint(); }

// --- Indicator --------------------------------------------------------------------------------

TvlGridIndicatorViewInfo* TvlGridIndicatorPainter::IndicatorViewInfo() const {
  return static_cast<TvlGridIndicatorViewInfo*>(ViewInfo());
}

Boolean TvlGridIndicatorPainter::DrawItemsFirst() {
  return IndicatorViewInfo()->LookAndFeelPainter()->IndicatorDrawItemsFirst();
}

void TvlGridIndicatorPainter::DrawItems() {
  TvlGridIndicatorViewInfo* Indicator = IndicatorViewInfo();
  // Items are painted in index order on this painter's canvas.
  for (Integer I = 0; I < Indicator->Count(); ++I) Indicator->Items(I)->Paint(Canvas());
}

void TvlGridIndicatorPainter::DrawContent() {
  // The look-and-feel painter decides whether the items are drawn before or after the indicator's
  // own content.
  if (DrawItemsFirst()) {
    DrawItems();
    inherited::DrawContent();
  } else {
    inherited::DrawContent();
    DrawItems();
  }
}

TvlDrawBackgroundEvent TvlGridIndicatorHeaderItemPainter::GetBackgroundDrawer() {
  auto* Item = static_cast<TvlGridIndicatorHeaderItemViewInfo*>(ViewInfo());
  TvlGridHeaderViewInfo* Header = Item->GridViewInfo()->HeaderViewInfo();
  // Without a header view info the item gets an empty background drawer.
  if (!Header) return TvlDrawBackgroundEvent();
  return TvlDrawBackgroundEvent(Header, &TvlGridHeaderViewInfo::DrawItemsAreaBackground);
}

void TvlGridIndicatorHeaderItemPainter::DrawContent() {
  auto* Item = static_cast<TvlGridIndicatorHeaderItemViewInfo*>(ViewInfo());
  const TvlDrawBackgroundEvent Drawer = GetBackgroundDrawer();
  // Drawn as a textless header with a right neighbour and all four borders, its button state
  // mapped from the item state by ButtonStateOf.
  Item->LookAndFeelPainter()->DrawHeader(Canvas(), Item->Bounds, Item->Bounds, TvlNeighbors{nRight},
                                         TvlBorders{bLeft, bTop, bRight, bBottom}, ButtonStateOf(Item->State()),
                                         taLeftJustify, vaTop, false, false, String(), nullptr, clNone,
                                         Item->Params.Color, Drawer);
  if (Item->IsCustomizationMarkVisible()) DrawQuickCustomizationMark();
  // The pressed overlay is drawn after the customization mark, so it covers it.
  if (Item->State() == gcsPressed) Item->LookAndFeelPainter()->DrawHeaderPressed(Canvas(), Item->Bounds);
}

void TvlGridIndicatorHeaderItemPainter::DrawQuickCustomizationMark() {
  auto* Item = static_cast<TvlGridIndicatorHeaderItemViewInfo*>(ViewInfo());
  Item->LookAndFeelPainter()->DrawIndicatorCustomizationMark(Canvas(), Item->Bounds, Item->Params.TextColor);
}

void TvlGridIndicatorRowItemPainter::DrawContent() {
  auto* Item = static_cast<TvlGridIndicatorRowItemViewInfo*>(ViewInfo());
  TvlDrawBackgroundEvent Drawer;
  if (Item->BackgroundBitmap())
    Drawer = TvlDrawBackgroundEvent(static_cast<TvlCustomGridCellPainter*>(this),
                                    &TvlGridIndicatorRowItemPainter::DrawBackgroundBitmap);
  Item->LookAndFeelPainter()->DrawIndicatorItem(Canvas(), Item->Bounds, Item->IndicatorKind(), Item->Params.Color,
                                                Drawer);
}

void TvlGridIndicatorFooterItemPainter::DrawBorders() {
  auto* Item = static_cast<TvlGridIndicatorFooterItemViewInfo*>(ViewInfo());
  TvlCustomLookAndFeelPainterClass Painter = Item->LookAndFeelPainter();
  TvlGridFooterViewInfo* Footer = Item->GridViewInfo()->FooterViewInfo();
  // The separator is drawn only when the grid has a footer that has a separator; the border is
  // always drawn.
  if (Footer && Footer->HasSeparator()) Painter->DrawFooterSeparator(Canvas(), Item->SeparatorBounds());
  Painter->DrawFooterBorder(Canvas(), Item->BordersBounds());
}

void TvlGridIndicatorFooterItemPainter::DrawContent() {
  auto* Item = static_cast<TvlGridIndicatorFooterItemViewInfo*>(ViewInfo());
  TvlLookAndFeel* LF = Item->GridView()->LookAndFeel();
  // Only a look-and-feel with a skin painter draws the item as a borderless, textless header;
  // every other case uses the inherited content.
  if (LF && LF->SkinPainter()) {
    TvlDrawBackgroundEvent Drawer;
    if (Item->BackgroundBitmap())
      Drawer = TvlDrawBackgroundEvent(static_cast<TvlCustomGridCellPainter*>(this),
                                      &TvlGridIndicatorFooterItemPainter::DrawBackgroundBitmap);
    Item->LookAndFeelPainter()->DrawHeader(Canvas(), Item->Bounds, Item->Bounds, TvlNeighbors(), TvlBorders(),
                                           vlbsNormal, taLeftJustify, vaTop, false, false, String(), nullptr, clNone,
                                           Item->Params.Color, Drawer);
    return;
  }
  inherited::DrawContent();
}
