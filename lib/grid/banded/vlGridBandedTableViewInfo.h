// The banded view's layout below the header: the scrollable area between
// the fixed band groups, records as many lines high as the header, each
// cell at its column's line offset and line count, the cells area of a
// data row with one item per bottom band (band background, fixed band
// separator, grid lines inside a record), and the footer, whose fixed-band
// cells win over scrolled ones under them. Features the band layout cannot
// show are turned off: cell auto height with more than one line, group
// summaries aligned with columns with more than one row or a fixed band,
// several footer summaries with more than one row.
#pragma once

#include <vector>

#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"

class TvlGridBandViewInfo;
class TvlGridBandsViewInfo;
class TvlGridBandedDataRowCellsAreaViewInfo;
class TvlGridBandedHeaderViewInfo;
class TvlGridBandedTableView;

CL_ENUM(TvlGridFixedBandsSeparatorLocation, Byte, slNone, slLeft, slRight)

class TvlGridBandedTableViewInfo : public TvlGridTableViewInfo {
  CL_CLASS(TvlGridBandedTableViewInfo, TvlGridTableViewInfo)
 public:
  TvlCustomGridCellPainterClass GetFooterPainterClass() override;
  TClassOf<TvlGridFooterViewInfo> GetFooterViewInfoClass() override;
  TClassOf<TvlGridHeaderViewInfo> GetHeaderViewInfoClass() override;
  TClassOf<TvlGridIndicatorViewInfo> GetIndicatorViewInfoClass() override;
  TClassOf<TvlGridHeaderViewInfoSpecific> GetHeaderViewInfoSpecificClass() override;

  TRect GetScrollableAreaBoundsHorz() override;
  TRect GetScrollableAreaBoundsForEdit() override;
  Boolean SupportsAutoHeight() override;
  Boolean SupportsGroupSummaryLayout() override;
  Boolean SupportsMultipleFooterSummaries() override;
  Boolean CanOffset(Integer ARecordCountDelta, Integer AOffsetX, Integer AOffsetY) override;
  Integer GetCellHeight(Integer AIndex, Integer ACellHeight) override;
  Integer GetCellTopOffset(Integer AIndex, Integer ACellHeight) override;
  // The data is as wide as the root bands.
  Integer CalculateDataWidth() override;
  // Footer cells of a fixed band's column are clipped to their band, the
  // others to the scrollable area between the fixed bands.
  void CheckColumnVisibleBoundsHorz(TvlGridColumn* AColumn, TRect& R) override;

  // The bands as laid out, when the layout is current (nil while the view
  // is updating, being calculated or not laid out).
  TvlGridBandsViewInfo* CurrentBandsViewInfo();

  TColor FixedBandSeparatorColor();
  Integer FixedBandSeparatorWidth();
  TvlGridBandedTableView* GridView() const;
  TvlGridBandedHeaderViewInfo* HeaderViewInfo() const;

 protected:
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override;
};

class TvlGridBandedRowsViewInfo : public TvlGridRowsViewInfo {
  CL_CLASS(TvlGridBandedRowsViewInfo, TvlGridRowsViewInfo)
 public:
  void AfterConstruction() override;

  Integer CalculateDataRowHeight() override;
  TClassOf<TvlCustomGridRecordsPainter> GetPainterClass() override;
  void GetCellVisibleBounds(TvlCustomGridCellViewInfo* ACell, TRect& R) override;
  Integer GetRowWidth() override;
  TClassOf<TvlGridDataRowCellsAreaViewInfo> GetDataRowCellsAreaViewInfoClass() override;
  Boolean IsCellMultiLine(TvlCustomGridTableItem* AItem) override;

  // New virtual operations, in slot order.
  virtual Boolean CalculateRowCellsAreaVisible();
  // Vertical grid lines inside a band's area of a record.
  virtual Boolean HasVertLinesInsideBand();
  virtual Boolean HasVertLinesBetweenBandColumns() { return HasVertLinesInsideBand(); }
  // Horizontal grid lines between the band rows of a record.
  virtual Boolean HasHorzLinesBetweenBandRows();

  Boolean RowCellsAreaVisible() const { return FRowCellsAreaVisible; }
  TvlGridBandedTableViewInfo* GridViewInfo() const;
  TvlGridBandedTableView* GridView() const;

 private:
  Boolean FRowCellsAreaVisible{};
};

class TvlGridBandedDataRowCellsAreaItemViewInfo;

// The cells area of a data row: one item per visible bottom band.
class TvlGridBandedDataRowCellsAreaViewInfo : public TvlGridDataRowCellsAreaViewInfo {
  CL_CLASS(TvlGridBandedDataRowCellsAreaViewInfo, TvlGridDataRowCellsAreaViewInfo)
 public:
  void Create(TvlCustomGridRecordViewInfo* ARecordViewInfo) override;
  void Destroy() override;

  Boolean GetVisible() override;
  Boolean DrawMergedCells() override { return true; }
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlGridDataRowCellsAreaViewInfo::Calculate;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlGridBandedDataRowCellsAreaItemViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  TvlGridBandedRowsViewInfo* RecordsViewInfo() const;

 private:
  std::vector<TvlGridBandedDataRowCellsAreaItemViewInfo*> FItems;
};

// A bottom band's share of a data row's cells area.
class TvlGridBandedDataRowCellsAreaItemViewInfo : public TvlGridCellViewInfo {
  CL_CLASS(TvlGridBandedDataRowCellsAreaItemViewInfo, TvlGridCellViewInfo)
 public:
  virtual void Create(TvlGridBandedDataRowCellsAreaViewInfo* ACellsAreaViewInfo, TvlGridBandViewInfo* ABandViewInfo);
  void Destroy() override;

  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  TvlBorders GetBorders() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean CanDrawSelected() override { return true; }
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlGridCellViewInfo::Calculate;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  TvlGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  TvlGridBandedDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsAreaViewInfo; }
  TRect FixedBandsSeparatorBounds();
  TvlGridFixedBandsSeparatorLocation FixedBandsSeparatorLocation();
  Integer LineCount() const { return static_cast<Integer>(FLineBounds.size()); }
  const TRect& LineBounds(Integer AIndex) const { return FLineBounds[size_t(AIndex)]; }

 private:
  void CalculateLineBounds();

  TvlGridBandViewInfo* FBandViewInfo{};
  TvlGridBandedDataRowCellsAreaViewInfo* FCellsAreaViewInfo{};
  std::vector<TRect> FLineBounds;
};

class TvlGridBandedFooterViewInfo : public TvlGridFooterViewInfo {
  CL_CLASS(TvlGridBandedFooterViewInfo, TvlGridFooterViewInfo)
 public:
  Boolean GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) override;
  void PrepareSummaryItems(std::vector<TvlDataSummaryItem*>& AList) override;
  TvlCustomGridHitTest* GetItemsHitTest(const TPoint& P) override;

 protected:
  // Where a scrolled column's area lies under a fixed band's, the fixed one answers.
  TvlCustomGridHitTest* GetColumnAreaHitTest(const TPoint& P) override;
};
