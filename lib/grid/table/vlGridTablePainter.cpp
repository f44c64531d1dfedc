#include "lib/grid/table/vlGridTablePainter.h"

#include <algorithm>
#include <cstdint>

#include "lib/editors/framework/vlEdit.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableGroupRows.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/records/vlGridRecordViewController.h"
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

// The rows collect their grid lines; all are drawn at once afterwards. The
// list keeps its room from paint to paint.
void TvlGridTablePainter::DrawRecords() {
  const Boolean LinesClaimed = FLinesClaimed;
  FLinesClaimed = false;
  std::vector<TRect> Own;
  std::vector<TRect>* Lines = FGridLines ? &Own : &FGridLineStore;
  Lines->clear();
  std::vector<TRect>* Outer = FGridLines;
  FGridLines = Lines;
  Finally done([&] { FGridLines = Outer; });
  inherited::DrawRecords();
  DrawGridLines(LinesClaimed);
}

// The client's fill is the cell's starting fill: no handler, bitmap or
// editor of its own look.
Boolean TvlGridTablePainter::CellFillsItsBounds(TvlGridDataCellViewInfo* ACell, Boolean ABordersAsFills,
                                                Boolean ALinesOpaque) {
  if (ACell->GetPainterClass().Class() != TvlGridDataCellPainter::StaticClass()) return false;
  TRect Fill;
  TColor Color;
  if (!ACell->GetSharedBackground(Fill, Color)) return false;
  const TRect Client = ACell->ClientBounds();
  if (Fill.Left > Client.Left || Fill.Top > Client.Top || Fill.Right < Client.Right || Fill.Bottom < Client.Bottom)
    return false;
  const TvlBorders Borders = ACell->Borders();
  if (Borders.Empty()) return true;
  for (TvlBorder Side : {bLeft, bTop, bRight, bBottom}) {
    if (!Borders.Contains(Side)) continue;
    // A border strip is as thick as the border (GetBorderBounds).
    const Integer Width = ACell->GetBorderWidth(Side);
    if (Width <= 0) continue;
    if (ABordersAsFills) {
      const TColor C = ACell->GetBorderColor(Side);
      if (C == clNone || C == clDefault) return false;
    } else if (!ALinesOpaque || Width != 1) {
      // A grid line is one pixel wide.
      return false;
    }
  }
  return true;
}

void TvlGridTablePainter::AddOpaqueRect(TRect* ARects, Integer ACapacity, Integer& ACount, const TRect& R) {
  if (R.Left >= R.Right || R.Top >= R.Bottom) return;
  for (Integer I = ACount; I > 0; --I) {
    TRect& O = ARects[I - 1];
    if (O.Left == R.Left && O.Right == R.Right && O.Bottom == R.Top) {
      O.Bottom = R.Bottom;
      return;
    }
  }
  if (ACount < ACapacity) ARects[ACount++] = R;
}

// A data row's cells paint in runs of fills with their borders as grid lines
// or fills; the stretches of neighbouring cells that each fill their bounds
// are answered, joined down the rows, inside the rows' area (what the
// indicator, header and footer leave). Other rows and cells are left to the
// white clear.
Integer TvlGridTablePainter::GetOpaqueRects(TRect* ARects, Integer ACapacity) {
  FLinesClaimed = false;
  TvlGridTableViewInfo* VI = ViewInfo();
  if (!VI || ACapacity <= 0) return 0;
  TvlGridRowsViewInfo* Rows = VI->RowsViewInfo();
  if (!Rows) return 0;
  const TColor LineColor = VI->GridLineColor();
  const Boolean LinesOpaque = LineColor != clNone && LineColor != clDefault;
  const TRect Area = VI->ClientBounds();
  Integer Count = 0;
  auto Add = [&](TRect R) {
    if (win::IntersectRect(&R, &R, &Area)) AddOpaqueRect(ARects, ACapacity, Count, R);
  };
  for (Integer I = 0; I < Rows->Count(); ++I) {
    auto* Row = dynamic_cast<TvlGridDataRowViewInfo*>(Rows->Items(I));
    if (!Row || !Row->Calculated() || Row->Transparent()) continue;
    const TClass Painter = Row->GetPainterClass().Class();
    if (Painter != TvlGridDataRowPainter::StaticClass() && Painter != TvlGridMasterDataRowPainter::StaticClass())
      continue;
    TvlGridDataRowCellsAreaViewInfo* CellsArea = Row->CellsAreaViewInfo();
    const Boolean BordersAsFills = CellsArea && CellsArea->Visible();
    TRect Band{};
    for (Integer C = 0; C < Row->CellViewInfoCount(); ++C) {
      TvlGridDataCellViewInfo* Cell = Row->InternalCellViewInfo(C);
      if (!Cell || !CellFillsItsBounds(Cell, BordersAsFills, LinesOpaque)) {
        Add(Band);
        Band = TRect{};
        continue;
      }
      const TRect& B = Cell->Bounds;
      if (Band.Left < Band.Right && B.Left == Band.Right && B.Top == Band.Top && B.Bottom == Band.Bottom) {
        Band.Right = B.Right;
      } else {
        Add(Band);
        Band = B;
      }
    }
    Add(Band);
  }
  FLinesClaimed = Count > 0 && LinesOpaque;
  return Count;
}

namespace {

// A grid line as the pen draws it: from (From, Fixed) to (To, Fixed) when
// horizontal, from (Fixed, From) to (Fixed, To) when vertical, the end pixel
// left out.
struct TGridLine {
  Boolean Horizontal;
  win::LONG Fixed, From, To;
};

// Joins grid lines as they come: lines of one direction and row or column
// that touch or overlap become one, and so do two with a gap of one pixel
// that a crossing line draws. With a pen of one pixel copying its colour
// they cover the same pixels (a row's bottom borders become one line, a
// column's right borders down the rows another). An empty or reversed line
// is kept as it is. The lines last joined are tried first (the cells come
// row by row, left to right); else the search looks at the last few lines.
class TGridLineJoiner {
 public:
  explicit TGridLineJoiner(std::vector<TGridLine>& ALines) : FLines(ALines) {}

  void Add(const TGridLine& ALine) {
    if (ALine.From < ALine.To) {
      size_t& Hint = ALine.Horizontal ? FHorizontalHint : FVerticalHint;
      if (Hint < FLines.size() && Join(Hint, ALine)) return;
      for (size_t I = FLines.size(), Seen = 0; I > 0 && Seen < Lookback; --I, ++Seen) {
        const TGridLine& L = FLines[I - 1];
        if (L.Horizontal != ALine.Horizontal || L.Fixed != ALine.Fixed || L.From >= L.To) continue;
        if (Join(I - 1, ALine)) return;
        break;
      }
    }
    FLines.push_back(ALine);
    Joined(FLines.size() - 1, ALine.Horizontal);
  }

 private:
  static constexpr size_t Lookback = 64;

  // Joins ALine to the line at AIndex when they continue each other.
  Boolean Join(size_t AIndex, const TGridLine& ALine) {
    TGridLine& L = FLines[AIndex];
    if (L.Horizontal != ALine.Horizontal || L.Fixed != ALine.Fixed || L.From >= L.To) return false;
    const Boolean Touch = ALine.From <= L.To && L.From <= ALine.To;
    if (!Touch && !(ALine.From == L.To + 1 && Covers(!ALine.Horizontal, L.To, ALine.Fixed)) &&
        !(L.From == ALine.To + 1 && Covers(!ALine.Horizontal, ALine.To, ALine.Fixed)))
      return false;
    L.From = std::min(L.From, ALine.From);
    L.To = std::max(L.To, ALine.To);
    Joined(AIndex, ALine.Horizontal);
    return true;
  }

  // Whether a line in direction AHorizontal at AFixed draws the pixel at AAlong.
  Boolean Covers(Boolean AHorizontal, win::LONG AFixed, win::LONG AAlong) const {
    auto Draws = [&](const TGridLine& L) {
      return L.Horizontal == AHorizontal && L.Fixed == AFixed && L.From <= AAlong && AAlong < L.To;
    };
    for (size_t Hint : FRecent)
      if (Hint < FLines.size() && Draws(FLines[Hint])) return true;
    for (size_t I = FLines.size(), Seen = 0; I > 0 && Seen < Lookback; --I, ++Seen)
      if (Draws(FLines[I - 1])) return true;
    return false;
  }

  // The next line of a direction likely joins the one after the line last
  // joined (the next column's vertical line) or that line itself (a row's
  // horizontal line).
  void Joined(size_t AIndex, Boolean AHorizontal) {
    FRecent[FRecentNext] = AIndex;
    FRecentNext = (FRecentNext + 1) % 4;
    if (AHorizontal)
      FHorizontalHint = AIndex;
    else
      FVerticalHint = AIndex + 1;
  }

  std::vector<TGridLine>& FLines;
  size_t FHorizontalHint = SIZE_MAX, FVerticalHint = SIZE_MAX;
  size_t FRecent[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
  size_t FRecentNext = 0;
};

}  // namespace

void TvlGridTablePainter::DrawGridLines(Boolean ALinesClaimed) {
  if (FGridLines->empty()) return;
  TCanvas* C = Canvas()->Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(ViewInfo()->GridLineColor());
  C->RequiredState(TCanvasStates{csHandleValid, csPenValid});
  const win::HDC DC = C->Handle();
  // Joined only where the pen copies its colour: another mix (a handler's
  // XOR pen) would change where lines overlap.
  const Boolean Join = win::GetROP2(DC) == win::R2_COPYPEN;
  // Lines that mix with what lies under them where that was left uncleared
  // for them (counted as opaque): cleared here as the paint's start would.
  if (!Join && ALinesClaimed) {
    const win::HBRUSH White = static_cast<win::HBRUSH>(win::GetStockObject(win::WHITE_BRUSH));
    for (const TRect& R : *FGridLines) {
      const TRect Pixels = R.Top + 1 == R.Bottom ? R : TRect{R.Left, R.Top, R.Left + 1, R.Bottom};
      win::FillRect(DC, &Pixels, White);
    }
  }
  std::vector<TGridLine> Lines;
  Lines.reserve(Join ? 64 : FGridLines->size());
  TGridLineJoiner Joiner(Lines);
  for (const TRect& R : *FGridLines) {
    const TGridLine L = R.Top + 1 == R.Bottom ? TGridLine{true, R.Top, R.Left, R.Right}
                                              : TGridLine{false, R.Left, R.Top, R.Bottom};
    if (Join)
      Joiner.Add(L);
    else
      Lines.push_back(L);
  }
  std::vector<win::POINT> Points;
  std::vector<win::DWORD> Counts(Lines.size(), 2);
  Points.reserve(Lines.size() * 2);
  for (const TGridLine& L : Lines) {
    if (L.Horizontal) {
      Points.push_back(win::POINT{L.From, L.Fixed});
      Points.push_back(win::POINT{L.To, L.Fixed});
    } else {
      Points.push_back(win::POINT{L.Fixed, L.From});
      Points.push_back(win::POINT{L.Fixed, L.To});
    }
  }
  win::PolyPolyline(DC, Points.data(), Counts.data(), static_cast<win::DWORD>(Counts.size()));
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
      if (TWinControl* Edit = E->Edit(); Edit && Edit->HandleAllocated())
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
