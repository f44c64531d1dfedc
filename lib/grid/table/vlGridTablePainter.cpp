#include "lib/grid/table/vlGridTablePainter.h"

#include <algorithm>

#include "lib/foundation/vlGraphics.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableGroupRows.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/vlGridEditBridge.h"
#include "lib/grid/vlGridTableController.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlGridTablePainter)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowPainter)
CL_IMPLEMENT_CLASS(TvlGridGroupRowPainter)
CL_IMPLEMENT_CLASS(TvlGridExpandButtonCellPainter)
CL_IMPLEMENT_CLASS(TvlGridGroupCellPainter)
CL_IMPLEMENT_CLASS(TvlGridGroupSummaryCellPainter)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowDetailsSiteTabsPainter)

namespace {

// A special row's info text stays put while the rows scroll sideways; only
// while it is on screen (a focused new-item row, a filter row with a
// condition show their cells instead, which move with the rows).
Boolean ShowsInfoText(TvlCustomGridRowViewInfo* ARow) {
  auto* Row = dynamic_cast<TvlGridNewItemRowViewInfo*>(ARow);
  return Row && Row->ShowInfoText() && !Row->GetInfoText().empty();
}

// The level's colour under an expand button column (the level indent's bitmap when there is one).
void FillLevelIndent(TvlCanvas* ACanvas, TvlGridTableViewInfo* AViewInfo, const TRect& R, Integer ALevel) {
  if (TBitmap* B = AViewInfo->LevelIndentBackgroundBitmap())
    ACanvas->FillRect(R, B);
  else
    ACanvas->FillRect(R, AViewInfo->GetLevelColor(ALevel));
}

}  // namespace

// --- Table painter --------------------------------------------------------------------------------

TvlGridTableViewInfo* TvlGridTablePainter::ViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(inherited::ViewInfo());
}

void TvlGridTablePainter::AddGridLine(const TRect& R) {
  if (FGridLines) FGridLines->push_back(R);
}

void TvlGridTablePainter::PaintContent() {
  PaintGroupByBox();
  DrawFilterBar();
  PaintIndicator();
  PaintHeader();
  PaintFooter();
  DrawRecords();
}

void TvlGridTablePainter::PaintFooter() {
  if (TvlCustomGridCellViewInfo* Part = ViewInfo()->FooterViewInfo()) Part->Paint(Canvas());
}

void TvlGridTablePainter::PaintGroupByBox() {
  if (TvlCustomGridCellViewInfo* Part = ViewInfo()->GroupByBoxViewInfo()) Part->Paint(Canvas());
}

void TvlGridTablePainter::PaintHeader() {
  if (TvlCustomGridCellViewInfo* Part = ViewInfo()->HeaderViewInfo()) Part->Paint(Canvas());
}

void TvlGridTablePainter::PaintIndicator() {
  if (TvlCustomGridCellViewInfo* Part = ViewInfo()->IndicatorViewInfo()) Part->Paint(Canvas());
}

// The rows collect their grid lines; all are drawn at once afterwards.
void TvlGridTablePainter::DrawRecords() {
  std::vector<TRect> Lines;
  FGridLines = &Lines;
  Finally done([&] { FGridLines = nullptr; });
  inherited::DrawRecords();
  DrawGridLines();
}

void TvlGridTablePainter::DrawGridLines() {
  if (FGridLines->empty()) return;
  std::vector<win::POINT> Points;
  std::vector<win::DWORD> Counts(FGridLines->size(), 2);
  Points.reserve(FGridLines->size() * 2);
  for (const TRect& R : *FGridLines) {
    Points.push_back(win::POINT{R.Left, R.Top});
    if (R.Top + 1 == R.Bottom)
      Points.push_back(win::POINT{R.Right, R.Top});
    else
      Points.push_back(win::POINT{R.Left, R.Bottom});
  }
  TCanvas* C = Canvas()->Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(ViewInfo()->GridLineColor());
  C->RequiredState(TCanvasStates{csHandleValid, csPenValid});
  win::PolyPolyline(C->Handle(), Points.data(), Counts.data(), static_cast<win::DWORD>(Counts.size()));
}

Boolean TvlGridTablePainter::CanOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY) {
  if (!inherited::CanOffset(AItemsOffset, AOffsetX, AOffsetY)) return false;
  TvlGridTableViewInfo* VI = ViewInfo();
  TvlGridTableView* View = VI->GridView();
  TvlGridRowsViewInfo* Rows = VI->RowsViewInfo();
  const Boolean ByPixels = AItemsOffset == 0;
  if (ByPixels && View->IsMaster()) return false;
  if (Rows->GroupBackgroundBitmap()) return false;
  if (ByPixels && VI->HeaderViewInfo() && VI->HeaderViewInfo()->BackgroundBitmap()) return false;
  if (VI->FooterViewInfo() && VI->FooterViewInfo()->BackgroundBitmap()) return false;
  if (ByPixels && (ShowsInfoText(Rows->FilterRowViewInfo()) || ShowsInfoText(Rows->NewItemRowViewInfo())))
    return false;
  if (!ByPixels)
    for (Integer I = 0; I < View->VisibleColumnCount(); ++I)
      if (View->VisibleColumns(I)->CanCellMerging()) return false;
  return true;
}

void TvlGridTablePainter::OffsetRecords(Integer AItemsOffset) {
  TRect Update;
  const TRect R = ViewInfo()->GetOffsetBounds(AItemsOffset, Update);
  TvlGridSite* S = Site();
  S->ScrollWindow(0, AItemsOffset, R);
  win::InvalidateRect(S->Handle(), &Update, true);
  Controller()->InvalidateFocusedRecord();
  if (TvlGridEditingController* E = Controller()->EditingController())
    if (E->IsEditing() && E->Edit())
      if (TWinControl* Edit = vlGridEditControl(E->Edit()); Edit && Edit->HandleAllocated())
        win::RedrawWindow(Edit->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN);
}

void TvlGridTablePainter::OffsetView(Integer AOffsetX, Integer AOffsetY) {
  TRect Update;
  const TRect R = ViewInfo()->GetOffsetBounds(AOffsetX, AOffsetY, Update);
  TvlGridSite* S = Site();
  if (!win::IsRectEmpty(&R)) S->ScrollWindow(AOffsetX, 0, R);
  if (!win::IsRectEmpty(&Update)) win::InvalidateRect(S->Handle(), &Update, true);
  Controller()->InvalidateFocusedRecord();
  S->Update();
}

// --- Master row painter ---------------------------------------------------------------------------

Boolean TvlGridMasterDataRowPainter::CanPaint() {
  if (inherited::CanPaint()) return true;
  auto* Row = static_cast<TvlGridMasterDataRowViewInfo*>(ViewInfo());
  if (!Row->Calculated() || !Row->DetailsSiteVisible() || !Row->DetailsAreaViewInfo()) return false;
  TRect Clip;
  win::GetClipBox(Canvas()->Handle(), &Clip);
  TRect Dummy;
  return win::IntersectRect(&Dummy, &Row->DetailsAreaViewInfo()->Bounds, &Clip);
}

void TvlGridMasterDataRowPainter::DoPaint() {
  auto* Row = static_cast<TvlGridMasterDataRowViewInfo*>(ViewInfo());
  if (Row->DetailsSiteVisible() && Row->DetailsSiteViewInfo()) DrawDetailsSite();
  inherited::DoPaint();
}

void TvlGridMasterDataRowPainter::DrawDetailsSite() {
  auto* Row = static_cast<TvlGridMasterDataRowViewInfo*>(ViewInfo());
  TvlGridDetailsSiteViewInfo* Site = Row->DetailsSiteViewInfo();
  Site->Paint(Canvas());
  Row->GridView()->Painter()->ExcludeFromBackground(Site->Bounds);
}

void TvlGridMasterDataRowPainter::DrawCells() {
  inherited::DrawCells();
  DrawExpandButtonCell();
}

void TvlGridMasterDataRowPainter::DrawExpandButtonCell() {
  auto* Row = static_cast<TvlGridMasterDataRowViewInfo*>(ViewInfo());
  TvlCanvas* C = Canvas();
  C->SaveClipRegion();
  Finally restore([&] { C->RestoreClipRegion(); });
  C->ExcludeClipRect(Row->CellsAreaBounds());
  Row->ExpandButtonCellViewInfo()->Paint(C);
}

// --- Group row painter ----------------------------------------------------------------------------

void TvlGridGroupRowPainter::DoPaint() {
  auto* Row = static_cast<TvlGridGroupRowViewInfo*>(ViewInfo());
  Row->CellViewInfo()->Paint(Canvas());
  DrawSummaryCells();
  inherited::DoPaint();
}

void TvlGridGroupRowPainter::DrawSummaryCells() {
  auto* Row = static_cast<TvlGridGroupRowViewInfo*>(ViewInfo());
  if (TvlGridGroupRowSpacerViewInfo* S = Row->SummaryBeginningSpacerViewInfo()) S->Paint(Canvas());
  for (Integer I = 0; I < Row->SummaryCellViewInfoCount(); ++I) Row->SummaryCellViewInfos(I)->Paint(Canvas());
  if (TvlGridGroupRowSpacerViewInfo* S = Row->SummaryEndingSpacerViewInfo()) S->Paint(Canvas());
}

void TvlGridGroupRowPainter::DrawSeparator() {
  auto* Row = static_cast<TvlGridGroupRowViewInfo*>(ViewInfo());
  const TRect R = Row->SeparatorIndentBounds();
  if (!win::IsRectEmpty(&R)) DrawIndent(Row->Level(), R);
  inherited::DrawSeparator();
}

// --- Cell painters --------------------------------------------------------------------------------

void TvlGridExpandButtonCellPainter::DrawBorder(TvlBorder ABorder) {
  inherited::DrawBorder(ABorder);
  if (ABorder != bRight || ViewInfo()->Transparent()) return;
  TRect Strip = ViewInfo()->Bounds;
  Strip.Left = ViewInfo()->GetBorderBounds(bRight).Left;
  Strip.Bottom = ViewInfo()->GetBorderBounds(bRight).Top;
  if (!win::IsRectEmpty(&Strip)) Canvas()->FillRect(Strip, ViewInfo()->Params.Color);
}

void TvlGridGroupCellPainter::DrawBorder(TvlBorder ABorder) {
  inherited::DrawBorder(ABorder);
  auto* Cell = static_cast<TvlGridGroupCellViewInfo*>(ViewInfo());
  TvlGridGroupRowViewInfo* Row = Cell->RecordViewInfo();
  if (ABorder != bBottom || !Row->Expanded()) return;
  const TRect Border = Cell->GetBorderBounds(bBottom);
  TRect Left = Border;
  Left.Left = Cell->Bounds.Left;
  Left.Right = Border.Left;
  if (!win::IsRectEmpty(&Left)) FillLevelIndent(Canvas(), Row->GridViewInfo(), Left, Row->Level());
}

void TvlGridGroupSummaryCellPainter::DoPaint() {
  inherited::DoPaint();
  static_cast<TvlGridGroupSummaryCellViewInfo*>(ViewInfo())->SeparatorViewInfo()->Paint(Canvas());
}

// --- Tabs painter ---------------------------------------------------------------------------------

void TvlGridMasterDataRowDetailsSiteTabsPainter::Paint() {
  inherited::Paint();
  if (static_cast<TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(ViewInfo())->HasBottomGridLine())
    DrawBottomGridLine();
}

void TvlGridMasterDataRowDetailsSiteTabsPainter::DrawBottomGridLine() {
  auto* Tabs = static_cast<TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(ViewInfo());
  Canvas()->FillRect(Tabs->BottomGridLineBounds(), Tabs->BottomGridLineColor());
}
