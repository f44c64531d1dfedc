/*
 * Paints the banded grid: the table painter decides when a scroll may shift pixels and which
 * data-row rects are opaque, the rows painter paints each data row's cells band by band, the
 * header painter paints root bands, and each band paints its header and then its children or
 * column headers. The band header painter draws through the look-and-feel painter, with a pressed
 * overlay. The footer painter narrows the clip in stages so fixed and scrolled cells do not
 * overlap. PaintOrder is the shared rule: every walk by fixed kind goes left-fixed, right-fixed,
 * then scrolled.
 */
#include "lib/grid/banded/vlGridBandedPainters.h"

#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"

CL_IMPLEMENT_CLASS(TvlGridBandedTablePainter)
CL_IMPLEMENT_CLASS(TvlGridBandedRowsPainter)
CL_IMPLEMENT_CLASS(TvlGridBandedHeaderPainter)
CL_IMPLEMENT_CLASS(TvlGridBandedFooterPainter)
CL_IMPLEMENT_CLASS(TvlGridBandPainter)
CL_IMPLEMENT_CLASS(TvlGridBandHeaderPainter)
CL_IMPLEMENT_CLASS(TvlGridIndicatorBandHeaderItemPainter)
CL_IMPLEMENT_CLASS(TvlGridBandedDataRowCellsAreaItemPainter)

namespace {

// Loops over this array run outermost, so a band list is scanned three times, once per kind.
constexpr TvlGridBandFixedKind PaintOrder[] = {fkLeft, fkRight, fkNone};

// clNone and clDefault give no fill of their own, so only other colours count as opaque.
Boolean IsOpaqueColor(TColor AColor) { return AColor != clNone && AColor != clDefault; }

// Whether a band's share of a data row writes every pixel of its bounds
// opaquely: its cells (painted first, then cut out of the clip) each fill
// their bounds or do not paint; then its separator, lines, background and
// borders are fills of a colour, over all that the cells left.
Boolean ItemFillsItsBounds(TvlGridBandedDataRowCellsAreaItemViewInfo* AItem, TvlGridDataRowViewInfo* ARow,
                           Boolean ALinesOpaque, Boolean ASeparatorOpaque,
                           Boolean (*ACellFills)(TvlGridDataCellViewInfo*, Boolean, Boolean)) {
  // The item must be exactly the cells area item class, calculated, visible and not transparent; a
  // derived item class or a different painter class is refused.
  if (AItem->ClassType() != TvlGridBandedDataRowCellsAreaItemViewInfo::StaticClass() || !AItem->Calculated() ||
      !AItem->GetIsVisibleForPainting() || AItem->Transparent())
    return false;
  if (AItem->GetPainterClass().Class() != TvlGridBandedDataRowCellsAreaItemPainter::StaticClass()) return false;
  if (!IsOpaqueColor(AItem->Params.Color)) return false;
  // Borders and the lines inside the record paint in the grid line colour, and the separator in
  // the fixed band separator colour, so each is opaque only when its colour is.
  if (!AItem->Borders().Empty() && !ALinesOpaque) return false;
  if (AItem->LineCount() > 0 && !ALinesOpaque) return false;
  if (AItem->FixedBandsSeparatorLocation() != slNone && !ASeparatorOpaque) return false;
  TvlGridBandViewInfo* Band = AItem->BandViewInfo();
  // Each band column finds its row cell through its visible index; a column with no cell, an index
  // out of range or an unpainted cell is skipped, and one painted cell that does not fill its
  // bounds fails the whole item.
  for (Integer I = 0; I < Band->ColumnViewInfoCount(); ++I) {
    const Integer Index = Band->ColumnViewInfos(I)->Column()->VisibleIndex();
    if (Index < 0 || Index >= ARow->CellViewInfoCount()) continue;
    TvlGridDataCellViewInfo* Cell = ARow->InternalCellViewInfo(Index);
    if (!Cell || !Cell->GetIsVisibleForPainting()) continue;
    if (!ACellFills(Cell, true, ALinesOpaque)) return false;
  }
  return true;
}

// A column that is not banded, or has no band, counts as scrolled (fkNone).
TvlGridBandFixedKind ColumnFixedKind(TvlGridColumn* AColumn) {
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(AColumn);
  TvlGridBand* Band = Column ? Column->Position()->Band() : nullptr;
  return Band ? Band->FixedKind() : fkNone;
}

}  // namespace

// --- Table --------------------------------------------------------------------------------------------

TvlGridBandedTableViewInfo* TvlGridBandedTablePainter::ViewInfo() const {
  return static_cast<TvlGridBandedTableViewInfo*>(inherited::ViewInfo());
}

// Once the base agrees, an item offset is always accepted; only a pixel shift (AItemsOffset 0)
// faces the banded checks, and any layout other than blNonFixed counts as having fixed bands.
Boolean TvlGridBandedTablePainter::CanOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY) {
  if (!inherited::CanOffset(AItemsOffset, AOffsetX, AOffsetY)) return false;
  if (AItemsOffset != 0) return true;
  TvlGridBandedTableViewInfo* VI = ViewInfo();
  TvlGridBandedTableView* View = VI->GridView();
  if (TvlGridBandedHeaderViewInfo* Header = VI->HeaderViewInfo()) {
    TvlGridBandsViewInfo* Bands = Header->BandsViewInfo();
    if (Bands->BandBackgroundBitmap() || Bands->BandHeaderBackgroundBitmap()) return false;
  }
  if (View->Bands()->Layout() != blNonFixed && (View->GroupedColumnCount() > 0 || View->Preview()->Active()))
    return false;
  return true;
}

// The white clear of the site's paint skips these. A scrolled band's share
// is cut to the scrollable area (the fixed bands paint first and keep their
// pixels), every share to its row's cells area (the rows' paint clips to it).
Integer TvlGridBandedTablePainter::GetOpaqueRects(TRect* ARects, Integer ACapacity) {
  TvlGridBandedTableViewInfo* VI = ViewInfo();
  auto* Rows = VI ? dynamic_cast<TvlGridBandedRowsViewInfo*>(VI->RowsViewInfo()) : nullptr;
  // Without the cells areas shown, the table painter's rects apply; a capacity of zero or less
  // returns no rects.
  if (!Rows || !Rows->RowCellsAreaVisible()) return inherited::GetOpaqueRects(ARects, ACapacity);
  if (ACapacity <= 0) return 0;
  TvlGridBandedTableView* View = VI->GridView();
  // A merged cell paints across its rows.
  for (Integer I = 0; I < View->VisibleColumnCount(); ++I)
    if (View->VisibleColumns(I)->CanCellMerging()) return 0;
  // Both colours are read once here and passed to ItemFillsItsBounds for every item.
  const Boolean LinesOpaque = IsOpaqueColor(VI->GridLineColor());
  const Boolean SeparatorOpaque = IsOpaqueColor(VI->FixedBandSeparatorColor());
  const TRect Area = VI->ClientBounds();
  const TRect Scrolled = VI->ScrollableAreaBoundsHorz();
  Integer Count = 0;
  // Add clips a rect to the client bounds and drops it when nothing is left; an empty Run gives no
  // intersection, so the flushes below may pass it freely.
  auto Add = [&](TRect R) {
    if (win::IntersectRect(&R, &R, &Area)) AddOpaqueRect(ARects, ACapacity, Count, R);
  };
  for (Integer I = 0; I < Rows->Count(); ++I) {
    auto* Row = dynamic_cast<TvlGridDataRowViewInfo*>(Rows->Items(I));
    if (!Row || !Row->Calculated() || Row->Transparent()) continue;
    // Only calculated, non-transparent data rows that use the base data row painter are
    // considered.
    if (Row->GetPainterClass().Class() != TvlGridDataRowPainter::StaticClass()) continue;
    auto* CellsArea = dynamic_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(Row->CellsAreaViewInfo());
    if (!CellsArea || !CellsArea->Calculated()) continue;
    // Run collects the qualifying items of one row. An item widens it when its left edge meets the
    // run's right edge at the same top and bottom. Example: [0,100) and [100,250) at the same
    // height become one rect [0,250).
    TRect Run{};
    for (Integer K = 0; K < CellsArea->Count(); ++K) {
      TvlGridBandedDataRowCellsAreaItemViewInfo* Item = CellsArea->Items(K);
      // A failing item flushes the run and starts an empty one, so no rect spans it.
      if (!ItemFillsItsBounds(Item, Row, LinesOpaque, SeparatorOpaque, &CellFillsItsBounds)) {
        Add(Run);
        Run = TRect{};
        continue;
      }
      TRect R;
      if (!win::IntersectRect(&R, &Item->Bounds, &CellsArea->Bounds)) continue;
      // A scrolled band's share is also cut to the scrollable area; a share that ends up empty is
      // skipped without breaking the run.
      if (Item->BandViewInfo()->FixedKind() == fkNone && !win::IntersectRect(&R, &R, &Scrolled)) continue;
      // Run.Left < Run.Right is false for an empty run, so the first share always starts a new
      // run.
      if (Run.Left < Run.Right && R.Left == Run.Right && R.Top == Run.Top && R.Bottom == Run.Bottom) {
        Run.Right = R.Right;
      } else {
        Add(Run);
        Run = R;
      }
    }
    // Flushes the row's last run.
    Add(Run);
  }
  return Count;
}

// --- Rows ---------------------------------------------------------------------------------------------

void TvlGridBandedRowsPainter::PaintDataRowCells(TvlGridDataRowViewInfo* ARowViewInfo) const {
  // Each band's cells paint before the band's strip, so the strip fills only what the cells left;
  // bands go in PaintOrder over the bottom bands.
  auto* Rows = static_cast<TvlGridBandedRowsViewInfo*>(ARowViewInfo->RecordsViewInfo());
  auto* Area = static_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(ARowViewInfo->CellsAreaViewInfo());
  TvlGridBandedHeaderViewInfo* Header = Rows->GridViewInfo()->HeaderViewInfo();
  TvlGridBandsViewInfo* Bands = Header ? Header->BandsViewInfo() : nullptr;
  TvlCanvas* Canvas = Area->GetCanvas();
  const Boolean AreaVisible = Rows->RowCellsAreaVisible() && Area->Calculated();
  TvlRegion* Saved = nullptr;
  // The clip narrows only when the cells area is shown and calculated; otherwise Saved stays nil
  // and the restore does nothing.
  if (AreaVisible) {
    Saved = Canvas->GetClipRegion();
    Canvas->IntersectClipRect(Area->Bounds);
  }
  // This also runs when painting throws. The cells area is excluded after the saved region is set
  // back, so whatever the row paints next leaves the cells and strips alone.
  Finally Restore([&] {
    if (!Saved) return;
    Canvas->SetClipRegion(Saved, roSet);
    Canvas->ExcludeClipRect(Area->Bounds);
  });
  // Up to 64 cells per band go into the stack array; a larger band uses the vector, which is
  // resized and reused by later bands.
  constexpr Integer CellsOnStack = 64;
  TvlGridTableDataCellViewInfo* OnStack[CellsOnStack];
  std::vector<TvlGridTableDataCellViewInfo*> OnHeap;
  // Without a bands view info no band is walked, and only the area itself paints.
  const Integer BottomCount = Bands ? Bands->BottomItemCount() : 0;
  for (TvlGridBandFixedKind Kind : PaintOrder)
    for (Integer B = 0; B < BottomCount; ++B) {
      TvlGridBandViewInfo* Band = Bands->BottomItems(B);
      if (!Band || Band->FixedKind() != Kind) continue;
      const Integer Count = Band->ColumnViewInfoCount();
      TvlGridTableDataCellViewInfo** Cells = OnStack;
      if (Count > CellsOnStack) {
        OnHeap.resize(size_t(Count));
        Cells = OnHeap.data();
      }
      Integer N = 0;
      for (Integer I = 0; I < Count; ++I) {
        // A missing or out-of-range cell is left out, so N can be less than Count.
        const Integer Index = Band->ColumnViewInfos(I)->Column()->VisibleIndex();
        if (Index >= 0 && Index < ARowViewInfo->CellViewInfoCount())
          if (TvlGridDataCellViewInfo* Cell = ARowViewInfo->InternalCellViewInfo(Index)) Cells[N++] = Cell;
      }
      vlGridPaintDataCells(nullptr, Cells, N);
      // The band's strip is the area item at its bottom index; it paints only when the area is
      // visible, the index is in range and the item is calculated.
      if (AreaVisible && Band->BottomIndex() >= 0 && Band->BottomIndex() < Area->Count())
        if (TvlGridBandedDataRowCellsAreaItemViewInfo* Item = Area->Items(Band->BottomIndex()); Item->Calculated())
          Item->Paint();
    }
  // The area paints after every band's cells and strip.
  Area->Paint();
}

// --- Header -------------------------------------------------------------------------------------------

TvlGridBandedHeaderViewInfo* TvlGridBandedHeaderPainter::HeaderViewInfo() const {
  return static_cast<TvlGridBandedHeaderViewInfo*>(ViewInfo());
}

void TvlGridBandedHeaderPainter::DrawItems() { DrawBands(); }

// Root bands are scanned once per fixed kind, and each band paints its own descendants through
// TvlGridBandPainter.
void TvlGridBandedHeaderPainter::DrawBands() {
  TvlGridBandsViewInfo* Bands = HeaderViewInfo()->BandsViewInfo();
  for (TvlGridBandFixedKind Kind : PaintOrder)
    for (Integer I = 0; I < Bands->RootItemCount(); ++I)
      if (TvlGridBandViewInfo* Band = Bands->RootItems(I); Band && Band->FixedKind() == Kind && Band->Calculated())
        Band->Paint(Canvas());
}

// --- Band ---------------------------------------------------------------------------------------------

TvlGridBandViewInfo* TvlGridBandPainter::BandViewInfo() const { return static_cast<TvlGridBandViewInfo*>(ViewInfo()); }

void TvlGridBandPainter::DrawBandHeader() {
  TvlGridBandHeaderViewInfo* Header = BandViewInfo()->HeaderViewInfo();
  if (Header->Calculated() && Header->Visible()) Header->Paint(Canvas());
}

void TvlGridBandPainter::DrawColumnHeaders() {
  TvlGridBandViewInfo* Band = BandViewInfo();
  // With column headers switched off in the view options, the band's rows are not painted, but its
  // band header still is.
  if (!Band->GridView()->OptionsView()->Header()) return;
  TvlGridBandRowsViewInfo* Rows = Band->RowsViewInfo();
  for (Integer R = 0; R < Rows->Count(); ++R) {
    TvlGridBandRowViewInfo* Row = Rows->Items(R);
    for (Integer C = 0; C < Row->ColumnViewInfoCount(); ++C)
      if (TvlGridBandedColumnHeaderViewInfo* Item = Row->ColumnViewInfos(C); Item->Calculated()) Item->Paint(Canvas());
  }
}

void TvlGridBandPainter::DrawChildBands() {
  TvlGridBandViewInfo* Band = BandViewInfo();
  for (Integer I = 0; I < Band->ChildBandViewInfoCount(); ++I)
    if (TvlGridBandViewInfo* Child = Band->ChildBandViewInfos(I); Child && Child->Calculated()) Child->Paint(Canvas());
}

void TvlGridBandPainter::DrawContent() {
  if (!BandViewInfo()->Band()) return;  // a layout older than the bands
  DrawBandHeader();
  // A band with rows holds columns and paints their headers; a band without rows paints its child
  // bands instead, never both.
  if (BandViewInfo()->RowsViewInfo())
    DrawColumnHeaders();
  else
    DrawChildBands();
  inherited::DrawContent();
}

// --- Band header ----------------------------------------------------------------------------------------

TvlGridBandHeaderViewInfo* TvlGridBandHeaderPainter::HeaderViewInfo() const {
  return static_cast<TvlGridBandHeaderViewInfo*>(ViewInfo());
}

Boolean TvlGridBandHeaderPainter::IsViewCanvas() { return Canvas() == HeaderViewInfo()->GetCanvas(); }

Boolean TvlGridBandHeaderPainter::IsDrawnPressed() {
  TvlGridBandHeaderViewInfo* H = HeaderViewInfo();
  // On any canvas other than the header's own view canvas, the header is not drawn pressed.
  if (!IsViewCanvas()) return false;
  if (H->IsPressed()) return true;
  TvlGridBandedTableController* C = H->GridView()->Controller();
  // The controller's pressed band is set and cleared by SetPressedBand, so a band header can look
  // pressed while the mouse is elsewhere.
  return C && H->Band() && C->PressedBand() == H->Band();
}

void TvlGridBandHeaderPainter::DrawContent() {
  TvlGridBandHeaderViewInfo* H = HeaderViewInfo();
  TvlGridBand* Band = H->Band();
  if (!Band) return;
  TvlGridBandsViewInfo* Bands = H->BandViewInfo()->BandsViewInfo();
  // The band header background comes from the bands view info, the same drawer the indicator band
  // header uses.
  const TvlDrawBackgroundEvent Drawer(Bands, &TvlGridBandsViewInfo::DrawBandHeaderBackground);
  // Off the view canvas the state is vlbsNormal; on it, pressed takes precedence over the header's
  // own button state.
  const TvlButtonState State = !IsViewCanvas() ? vlbsNormal : IsDrawnPressed() ? vlbsPressed : H->ButtonState();
  H->LookAndFeelPainter()->DrawHeader(Canvas(), H->Bounds, H->TextAreaBounds(), TvlNeighbors(), H->Borders(), State,
                                      H->AlignmentHorz(), H->AlignmentVert(), H->MultiLinePainting,
                                      H->GetShowEndEllipsis(), H->TextForPainting(), H->Params.Font,
                                      H->Params.TextColor, H->Params.Color, Drawer, Band->IsMostRight(), false);
}

void TvlGridBandHeaderPainter::DrawPressed() {
  HeaderViewInfo()->LookAndFeelPainter()->DrawHeaderPressed(Canvas(), HeaderViewInfo()->Bounds);
}

void TvlGridBandHeaderPainter::DoPaint() {
  // The pressed overlay goes over the finished header, after the base paint.
  inherited::DoPaint();
  if (IsDrawnPressed()) DrawPressed();
}

// --- Indicator ----------------------------------------------------------------------------------------

TvlDrawBackgroundEvent TvlGridIndicatorBandHeaderItemPainter::GetBackgroundDrawer() {
  auto* VI = dynamic_cast<TvlGridBandedTableViewInfo*>(
      static_cast<TvlGridIndicatorHeaderItemViewInfo*>(ViewInfo())->GridViewInfo());
  TvlGridBandedHeaderViewInfo* Header = VI ? VI->HeaderViewInfo() : nullptr;
  // Falls back to the base drawer when the grid view info is not banded or has no header.
  if (!Header) return inherited::GetBackgroundDrawer();
  return TvlDrawBackgroundEvent(Header->BandsViewInfo(), &TvlGridBandsViewInfo::DrawBandHeaderBackground);
}

// --- Cells area item --------------------------------------------------------------------------------

TvlGridBandedDataRowCellsAreaItemViewInfo* TvlGridBandedDataRowCellsAreaItemPainter::ItemViewInfo() const {
  return static_cast<TvlGridBandedDataRowCellsAreaItemViewInfo*>(ViewInfo());
}

void TvlGridBandedDataRowCellsAreaItemPainter::DrawFixedBandsSeparator() {
  TvlGridBandedDataRowCellsAreaItemViewInfo* Item = ItemViewInfo();
  // The separator is filled and then excluded from the clip, so the item's later background and
  // content leave it intact.
  const TRect R = Item->FixedBandsSeparatorBounds();
  auto* VI = static_cast<TvlGridBandedTableViewInfo*>(Item->CellsAreaViewInfo()->GridViewInfo());
  Canvas()->FillRect(R, VI->FixedBandSeparatorColor());
  Canvas()->ExcludeClipRect(R);
}

void TvlGridBandedDataRowCellsAreaItemPainter::DrawLines() {
  TvlGridBandedDataRowCellsAreaItemViewInfo* Item = ItemViewInfo();
  auto* VI = static_cast<TvlGridBandedTableViewInfo*>(Item->CellsAreaViewInfo()->GridViewInfo());
  const TColor Color = VI->GridLineColor();
  for (Integer I = 0; I < Item->LineCount(); ++I) {
    // Each line is excluded right after its fill, for the same reason as the separator.
    Canvas()->FillRect(Item->LineBounds(I), Color);
    Canvas()->ExcludeClipRect(Item->LineBounds(I));
  }
}

void TvlGridBandedDataRowCellsAreaItemPainter::DoPaint() {
  // The separator is drawn in DoPaint, before the base paint, so it is cut out before anything
  // else of the item fills the clip.
  if (ItemViewInfo()->FixedBandsSeparatorLocation() != slNone) DrawFixedBandsSeparator();
  inherited::DoPaint();
}

void TvlGridBandedDataRowCellsAreaItemPainter::DrawContent() {
  DrawLines();
  inherited::DrawContent();
}

// --- Footer -------------------------------------------------------------------------------------------

void TvlGridBandedFooterPainter::DrawItems() {
  // Fixed cells paint in footer order, with the clip changing as the fixed kind changes, and
  // scrolled cells paint last; the clip is put back at the end.
  TvlGridFooterViewInfo* Footer = FooterViewInfo();
  auto* VI = static_cast<TvlGridBandedTableViewInfo*>(Footer->GridViewInfo());
  TvlGridBandedHeaderViewInfo* Header = VI->HeaderViewInfo();
  TvlGridBandsViewInfo* Bands = Header ? Header->BandsViewInfo() : nullptr;
  TvlGridBands* BandList = VI->GridView()->Bands();
  // The fixed groups' footer areas at nesting level 0.
  TRect LeftArea{}, RightArea{};
  // The indexes assume root items run with the left-fixed ones first and the right-fixed ones
  // last. Example: 5 roots, LeftCount 2 and RightCount 1 make root 1 the left edge and root 4 the
  // right edge. An area stays empty when its edge band is missing or not calculated.
  if (Bands && Bands->RootItemCount() > 0) {
    const Integer LeftCount = BandList->VisibleRootLeftFixedCount();
    const Integer RightCount = BandList->VisibleRootRightFixedCount();
    if (LeftCount > 0)
      if (TvlGridBandViewInfo* Edge = Bands->RootItems(LeftCount - 1); Edge && Edge->Calculated()) {
        LeftArea = Footer->Bounds;
        LeftArea.Right = Edge->Bounds.Right;
      }
    if (RightCount > 0)
      if (TvlGridBandViewInfo* Edge = Bands->RootItems(Bands->RootItemCount() - RightCount);
          Edge && Edge->Calculated()) {
        RightArea = Footer->Bounds;
        RightArea.Left = Edge->Bounds.Left;
      }
  }
  TvlCanvas* C = Canvas();
  TvlGridBandFixedKind State = fkLeft;
  TvlRegion* Saved = nullptr;
  Boolean LeftCut = false, RightCut = false;
  // Saved is freed on every exit, including an exception.
  Finally FreeSaved([&] { FreeAndNil(Saved); });
  // An empty area is not cut and is not flagged, so AddBack later skips it.
  auto CutOut = [&](const TRect& R, Boolean& AFlag) {
    if (R.Width() <= 0 || R.Height() <= 0) return;
    C->ExcludeClipRect(R);
    AFlag = true;
  };
  // Adding a rect back with roAdd can reach beyond the original clip, so each AddBack is followed
  // by IntersectSaved, which trims the clip to the saved region. The copy is made because Saved is
  // still needed.
  auto AddBack = [&](const TRect& R, Boolean& AFlag) {
    if (!AFlag) return;
    C->SetClipRegion(New<TvlRegion>(R), roAdd);
    AFlag = false;
  };
  auto IntersectSaved = [&] {
    TvlRegion* Copy = New<TvlRegion>();
    Copy->Combine(Saved, roSet, false);
    C->SetClipRegion(Copy, roIntersect);
  };
  auto SwitchTo = [&](TvlGridBandFixedKind AKind) {
    if (AKind == State) return;
    // Leaving the left-fixed state saves the clip and cuts the left area. Leaving the right-fixed
    // state first undoes that cut and trims to the saved clip, then saves again and cuts both
    // areas.
    if (State == fkLeft) {
      Saved = C->GetClipRegion();
      CutOut(LeftArea, LeftCut);
    } else if (State == fkRight) {
      AddBack(LeftArea, LeftCut);
      IntersectSaved();
      FreeAndNil(Saved);
      Saved = C->GetClipRegion();
      CutOut(LeftArea, LeftCut);
      CutOut(RightArea, RightCut);
    }
    State = AKind;
  };
  // Scrolled cells are collected and painted after all fixed ones, whatever their place in the
  // footer.
  std::vector<TvlGridColumnHeaderViewInfo*> Scrolled;
  for (Integer I = 0; I < Footer->Count(); ++I) {
    TvlGridColumnHeaderViewInfo* Item = Footer->InternalItems(I);
    if (!Item) continue;
    const TvlGridBandFixedKind Kind = ColumnFixedKind(Item->Column());
    if (Kind == fkNone) {
      Scrolled.push_back(Item);
      continue;
    }
    SwitchTo(Kind);
    Item->Paint(C);
  }
  if (!Scrolled.empty()) {
    SwitchTo(fkNone);
    for (TvlGridColumnHeaderViewInfo* Item : Scrolled) Item->Paint(C);
  }
  // Saved is non-nil only after a switch; both areas then go back and the clip is trimmed to the
  // last saved region.
  if (Saved) {
    AddBack(LeftArea, LeftCut);
    AddBack(RightArea, RightCut);
    IntersectSaved();
  }
}
