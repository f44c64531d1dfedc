// The rows of the table view: the rows view info (row heights, how many
// rows fit, the filter and new-item rows on top), the row view infos with
// their level indents, group footers, separator and indicator item, the data
// row with its cells, cell merging and preview, and the new-item and filter
// rows.
#pragma once

#include <vector>

#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"

class TvlCustomGridIndicatorItemViewInfo;
class TvlCustomGridRow;
class TvlGridColumn;
class TvlGridDataRow;
class TvlGridDataRowCellsAreaViewInfo;
class TvlGridFilterRow;
class TvlGridPreviewCellViewInfo;
class TvlGridRowFootersViewInfo;
class TvlGridSpecialRowOptions;
class TvlGridTableView;
class TvlGridTableViewInfo;
struct TvlViewParams;

enum TvlGridLines : Byte;  // vlGridTableView.h

class TvlCustomGridRowViewInfo;

// The rows area of the table view.
class TvlGridRowsViewInfo : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TvlGridRowsViewInfo, TvlCustomGridRecordsViewInfo)
 public:
  void Create(TvlCustomGridTableViewInfo* AGridViewInfo) override;
  void Destroy() override;

  // Record view overrides.
  void AfterCalculate() override;
  void AfterOffset() override;
  void BeforeOffset() override;
  void CalculateBounds() override;
  void CalculateBounds(TRect& R) override;
  void CalculateContentBounds(TRect& R) override;
  Integer CalculateVisibleCount() override;
  Boolean GetAutoDataCellHeight() override;
  Integer GetItemLeftBound(Integer AIndex) override;
  Integer GetItemTopBound(Integer AIndex) override;
  Integer GetItemsOffset(Integer ARecordCountDelta) override;
  void OffsetItem(Integer AIndex, Integer AOffset) override;
  Integer GetCellHeight(Integer ACellContentHeight) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlCustomGridRecordViewInfo* GetRealItem(TvlCustomGridRecord* ARecord) override;
  Boolean IsCellMultiLine(TvlCustomGridTableItem* AItem) override;
  void Offset(Integer AOffsetX, Integer AOffsetY) override;
  using TvlCustomGridRecordsViewInfo::Offset;
  TClassOf<TvlCustomGridRecordsPainter> GetPainterClass() override;

  // The operations the rows add.
  virtual void CalculateRowHeights();
  virtual Integer CalculateDataRowHeight() { return FRowHeight; }
  // The least group row height (AMinHeight) or the usual default one.
  virtual Integer CalculateGroupRowDefaultHeight(Boolean AMinHeight);
  virtual Integer CalculateGroupRowHeight();
  virtual Integer CalculateRestHeight(Integer ATopBound);
  // The least data row height: the tallest default cell of the visible columns.
  virtual Integer CalculateRowDefaultHeight();
  virtual Integer CalculateRowHeight();
  virtual Integer GetCommonDataRowHeight();
  virtual TClassOf<TvlCustomGridRowViewInfo> GetFilterRowViewInfoClass();
  virtual TBitmap* GetGroupBackgroundBitmap();
  virtual Integer GetGroupRowSeparatorWidth();
  virtual Boolean IsScrollable();
  virtual TClassOf<TvlCustomGridRowViewInfo> GetNewItemRowViewInfoClass();
  virtual Integer GetRowWidth();
  virtual Integer GetSeparatorWidth();
  virtual Boolean HasLastHorzGridLine(TvlCustomGridRowViewInfo* ARowViewInfo);
  virtual Boolean ShowFilterRow();
  virtual Boolean ShowNewItemRow();
  virtual Integer CalculateCustomGroupRowHeight(Boolean AMinHeight, const TvlViewParams& AParams);
  virtual Boolean CanDataRowSize();
  virtual TClassOf<TvlGridDataRowCellsAreaViewInfo> GetDataRowCellsAreaViewInfoClass();
  // The room below ATopBound for the row being measured.
  virtual Integer GetRestHeight(Integer ATopBound);
  virtual Boolean IsDataRowHeightAssigned();

  // The widest group footer cell of AColumn over the rows that have footers.
  Integer GetFooterCellBestFitWidth(TvlGridColumn* AColumn);
  // How many rows from the record at AFirstRecordIndex (downward, or upward)
  // the shown layout would count as visible, worked out from the common row
  // height when every row is a data row of that height; False (the rows must
  // be laid out to know) otherwise or while the layout is not current.
  Boolean GetEqualHeightVisibleCount(Integer AFirstRecordIndex, Boolean ACalculateDown, Integer& ACount);

  Integer CommonDataRowHeight() { return GetCommonDataRowHeight(); }
  Integer DataRowHeight() const { return FDataRowHeight; }
  TvlCustomGridRowViewInfo* FilterRowViewInfo() const;
  TvlCustomGridRowViewInfo* NewItemRowViewInfo() const;
  TvlGridLines GridLines();
  TBitmap* GroupBackgroundBitmap() { return GetGroupBackgroundBitmap(); }
  Integer GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(Integer Value) { FGroupRowHeight = Value; }
  Integer GroupRowSeparatorWidth() { return GetGroupRowSeparatorWidth(); }
  Boolean IsFirstRowFullyVisible() const { return FIsFirstRowFullyVisible; }
  Integer PartVisibleCount() const { return FPartVisibleCount; }
  Integer RowHeight() const { return FRowHeight; }
  void SetRowHeight(Integer Value) { FRowHeight = Value; }
  Integer RowWidth() { return GetRowWidth(); }
  Integer SeparatorWidth() { return GetSeparatorWidth(); }
  // The row view info at list position AIndex.
  TvlCustomGridRowViewInfo* Rows(Integer AIndex);
  TvlGridTableView* GridView() const;
  TvlGridTableViewInfo* GridViewInfo() const;

 private:
  void CreateSpecialRows();
  void DestroySpecialRows();

  Integer FDataRowHeight{};
  TvlCustomGridRowViewInfo* FFilterRowViewInfo{};
  Integer FGroupRowHeight{};
  TvlCustomGridRowViewInfo* FNewItemRowViewInfo{};
  Integer FRestHeight{};
  Integer FRowHeight{};
  Boolean FIsFirstRowFullyVisible{};
  Integer FPartVisibleCount{};
  Boolean FCalculatingVisibleCount{};
};

// The view info of one row: its level indents, its group footers, its
// separator or closing grid line, and its item in the indicator.
class TvlCustomGridRowViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TvlCustomGridRowViewInfo, TvlCustomGridRecordViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  void Destroy() override;

  // Record view overrides.
  // Also the footers go (made again for the new record).
  void ShowRecord(TvlCustomGridRecord* ARecord) override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridRecordViewInfo::Calculate;
  Integer CalculateHeight() override;
  Integer GetHeight() override;
  Integer GetWidth() override;
  void CalculateExpandButtonBounds(TRect& R) override;
  TRect GetContentBounds() override;
  TRect GetFocusRectBounds() override;
  Boolean Click(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  using TvlCustomGridRecordViewInfo::Click;
  TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  // A row shown only in part (below the last whole one) is painted too.
  Boolean GetIsVisibleForPainting() override;

  // The operations a row adds.
  virtual void CalculateCellsMerging() {}
  virtual void ResetCellsMerging() {}
  virtual Boolean CanSize() { return false; }
  // Any height below 1 becomes 1.
  virtual void CheckHeight(Integer& AValue);
  virtual Integer GetSizableHeight() { return Height(); }
  virtual Integer GetBottomPartHeight();
  virtual Integer GetContentIndent();
  virtual Integer GetDataHeight();
  virtual Integer GetDataIndent() { return GetContentIndent(); }
  virtual Integer GetDataWidth();
  virtual TClassOf<TvlGridRowFootersViewInfo> GetFootersViewInfoClass();
  virtual TRect GetLastHorzGridLineBounds();
  virtual Integer GetMaxHeight() { return Height(); }
  virtual Integer GetFixedHeight() { return Height() - GetSizableHeight(); }
  virtual Integer GetRowHeight() { return Height(); }
  virtual TRect GetSeparatorBounds();
  virtual TColor GetSeparatorColor();
  virtual Integer GetSeparatorWidth();
  virtual Boolean ShowSeparator() { return true; }
  // A group footer closes the row's group at ALevel (0: the innermost).
  virtual Boolean HasFooter(Integer ALevel);
  virtual Boolean HasFooters() { return true; }
  virtual Boolean HasLastHorzGridLine();
  virtual Boolean ShowsFullHeight() { return Height() == MaxHeight(); }
  // Sets the row's height (the row sizing object, a double click on the
  // indicator's sizing edge).
  virtual void ApplyHeight(Integer AValue) {}

  // The row is the last of its group ALevel levels above it (0: the innermost).
  Boolean IsLastAtLevel(Integer ALevel);
  // The strip of level indent AIndex (0 <= AIndex < VisualLevel).
  TRect GetLevelIndentBounds(Integer AIndex);
  Boolean HasSeparator() { return SeparatorWidth() != 0; }

  Integer ContentIndent() { return GetContentIndent(); }
  Integer DataHeight() { return GetDataHeight(); }
  Integer DataIndent() { return GetDataIndent(); }
  Integer DataWidth() { return GetDataWidth(); }
  Integer MaxHeight() { return GetMaxHeight(); }
  TRect SeparatorBounds() { return GetSeparatorBounds(); }
  TColor SeparatorColor() { return GetSeparatorColor(); }
  Integer SeparatorWidth() { return GetSeparatorWidth(); }
  TvlGridRowFootersViewInfo* FootersViewInfo() const { return FFootersViewInfo; }
  TvlCustomGridIndicatorItemViewInfo* IndicatorItem() const { return FIndicatorItem; }
  // The indicator item leaves (it is being freed).
  void IndicatorItemFreed() { FIndicatorItem = nullptr; }
  TvlGridTableView* GridView() const;
  TvlGridLines GridLines();
  TvlCustomGridRow* GridRecord() const;
  TvlGridTableViewInfo* GridViewInfo() const;
  TvlGridRowsViewInfo* RecordsViewInfo() const;
  // The level at which the row is indented.
  Integer VisualLevel();
  Integer Level();

 protected:
  void RecreateFooters();

 private:
  TvlGridRowFootersViewInfo* FFootersViewInfo{};
  TvlCustomGridIndicatorItemViewInfo* FIndicatorItem{};
};
using TvlCustomGridRowViewInfoClass = TClassOf<TvlCustomGridRowViewInfo>;

// A cell of a row that is not a data cell (cells area, expand button cell,
// details area, group cell).
class TvlGridCellViewInfo : public TvlGridTableCellViewInfo {
  CL_CLASS(TvlGridCellViewInfo, TvlGridTableCellViewInfo)
 public:
  TColor GetBorderColor(TvlBorder ASide) override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  void GetViewParams(TvlViewParams& AParams) override;
  TvlGridTableView* GridView() const;
  TvlGridTableViewInfo* GridViewInfo() const;
  TvlCustomGridRowViewInfo* RecordViewInfo() const;
};

class TvlGridDataRowViewInfo;

// The data cell of one column in a data row; covers the equal cells below
// it when the column merges cells.
class TvlGridDataCellViewInfo : public TvlGridTableDataCellViewInfo {
  CL_CLASS(TvlGridDataCellViewInfo, TvlGridTableDataCellViewInfo)
 public:
  void Destroy() override;

  Boolean GetVisible() override { return !FIsMerged; }
  Boolean HasHitTestPoint(const TPoint& P) override;
  TColor GetBorderColor(TvlBorder ASide) override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  TvlBorders GetBorders() override;
  Boolean GetMultiLine() override;
  Integer GetWidth() override;
  Boolean CalculateSelected() override;
  Boolean GetFocused() override;
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlGridTableDataCellViewInfo::Calculate;
  Boolean MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) override;
  void Paint(TvlCanvas* ACanvas = nullptr) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;

  virtual void CalculateMerging();
  virtual void ResetMerging();
  virtual Boolean CanMergeWithNext();
  virtual Boolean CanMerge();

  Boolean IsMerged() const { return FIsMerged; }
  Boolean IsMerging() const { return FIsMerging; }
  TvlGridColumn* Item() const;
  Integer MergedCellCount() const { return static_cast<Integer>(FMergedCells.size()); }
  TvlGridDataCellViewInfo* MergedCells(Integer AIndex) const { return FMergedCells[size_t(AIndex)]; }
  TvlGridDataCellViewInfo* MergingCell() const { return FMergingCell; }
  TvlGridDataRowViewInfo* RecordViewInfo() const;

 protected:
  // The cell's own bounds before merging.
  TRect OriginalBounds{};

 private:
  Boolean FIsMerged{};
  Boolean FIsMerging{};
  std::vector<TvlGridDataCellViewInfo*> FMergedCells;
  TvlGridDataCellViewInfo* FMergingCell{};
  Integer FOriginalHeight{};
};

// The cells of a row while the view has no visible column.
class TvlGridDataRowCellsAreaViewInfo : public TvlGridCellViewInfo {
  CL_CLASS(TvlGridDataRowCellsAreaViewInfo, TvlGridCellViewInfo)
 public:
  Boolean CanDrawSelected() override { return true; }
  TvlBorders GetBorders() override;
  Boolean GetVisible() override;
  TClass GetHitTestClass() override;
  virtual Boolean GetIsBottom();
  Boolean IsBottom() { return GetIsBottom(); }
  virtual Boolean DrawMergedCells();
  TvlGridDataRowViewInfo* RecordViewInfo() const;
};

// The preview text of a data row.
class TvlGridPreviewCellViewInfo : public TvlGridDataCellViewInfo {
  CL_CLASS(TvlGridPreviewCellViewInfo, TvlGridDataCellViewInfo)
 public:
  Integer CalculateHeight() override;
  TBitmap* GetBackgroundBitmap() override;
  TvlBorders GetBorders() override;
  TClass GetHitTestClass() override;
  Integer GetMaxLineCount() override;
  Boolean GetMultiLine() override { return true; }
  TRect GetTextAreaBounds() override;
  TRect GetEditContentOffsets() override;
  Integer GetWidth() override;
  Boolean AllowZeroHeight() override { return true; }
  Boolean CanMerge() override { return false; }
  // The height, kept in the record's view-info cache item.
  Integer PreviewHeight();
};

// A data row: one cell per visible column, the cells area and the preview.
class TvlGridDataRowViewInfo : public TvlCustomGridRowViewInfo {
  CL_CLASS(TvlGridDataRowViewInfo, TvlCustomGridRowViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  void Destroy() override;

  // A row laid out again in place (its record focused, unfocused or
  // selected) has its cells' looks asked anew: they follow the row's state.
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridRowViewInfo::Calculate;
  Integer CalculateHeight() override;
  Boolean IsAutoHeight() override;
  TRect GetBackgroundBitmapBounds() override;
  TRect GetAreaBoundsForPainting() override;
  TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) override;
  TRect GetBoundsForItem(TvlCustomGridTableItem* AItem) override;
  TvlCustomGridCellViewInfo* GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void CalculateCellsMerging() override;
  void ResetCellsMerging() override;
  Boolean CanSize() override;
  void CheckHeight(Integer& AValue) override;
  Integer GetSizableHeight() override;
  void ApplyHeight(Integer AValue) override;
  // A plain data row, laid out for the columns shown now, without footers,
  // whose cells nothing outside the view holds (not clicked, not edited,
  // no mouse state, no hint), may show another data record.
  Boolean CanShowRecord(TvlCustomGridRecord* ARecord) override;
  void ShowRecord(TvlCustomGridRecord* ARecord) override;

  virtual void CalculateCellViewInfo(Integer AIndex);
  virtual Integer GetCellHeightByIndex(Integer AIndex);
  virtual Integer CalculateCellsHeight();
  virtual Integer GetCellLeftBound(Integer AIndex);
  virtual Integer GetCellTopBound(Integer AIndex);
  virtual TRect GetCellsAreaBounds();
  virtual TClassOf<TvlGridDataRowCellsAreaViewInfo> GetCellsAreaViewInfoClass();
  virtual TClassOf<TvlGridDataCellViewInfo> GetCellViewInfoClass(Integer AIndex);
  virtual Integer GetCellWidth(Integer AIndex);
  virtual TClassOf<TvlGridPreviewCellViewInfo> GetPreviewViewInfoClass();
  virtual Boolean ShowPreview();
  virtual Boolean IsCellVisible(Integer AIndex);
  // A cell of the row (a data cell, or a part of the cells area) is about
  // to recalculate (nothing here).
  virtual void BeforeCellRecalculation(TvlGridTableCellViewInfo* ACell) {}
  virtual TvlBorders GetCellBorders(Boolean AIsRight, Boolean AIsBottom);

  TRect CellsAreaBounds() { return GetCellsAreaBounds(); }
  TvlGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsAreaViewInfo; }
  Integer CellHeight() const { return FCellHeight; }
  Integer CellViewInfoCount() const { return static_cast<Integer>(FCellViewInfos.size()); }
  // The cell at the header position AIndex, created on first access.
  TvlGridDataCellViewInfo* CellViewInfos(Integer AIndex);
  // The cell when it exists (no creation).
  TvlGridDataCellViewInfo* InternalCellViewInfo(Integer AIndex) const { return FCellViewInfos[size_t(AIndex)]; }
  TvlGridDataRow* GridRecord() const;
  Boolean HasPreview() const { return FPreviewViewInfo != nullptr; }
  TvlGridPreviewCellViewInfo* PreviewViewInfo() const { return FPreviewViewInfo; }

 protected:
  // The preview's height when shown, else 0.
  Integer PreviewHeight();

 private:
  // The column at the header position AIndex as the view was laid out: a
  // handler run while a scroll lays the entering rows out may hide or show
  // a column, and the view's visible list then differs until the layout
  // that follows.
  TvlGridColumn* LaidOutColumn(Integer AIndex);

  Integer FCellHeight{};
  TRect FCellsAreaBounds{};
  TvlGridDataRowCellsAreaViewInfo* FCellsAreaViewInfo{};
  std::vector<TvlGridDataCellViewInfo*> FCellViewInfos;
  TvlGridPreviewCellViewInfo* FPreviewViewInfo{};
};

// The new-item row on top of the rows; shows its info text while not focused.
class TvlGridNewItemRowViewInfo : public TvlGridDataRowViewInfo {
  CL_CLASS(TvlGridNewItemRowViewInfo, TvlGridDataRowViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  Integer CalculateHeight() override;
  Integer GetHeight() override;
  Boolean IsAutoHeight() override { return false; }
  Boolean HasFooters() override { return false; }
  Boolean HasLastHorzGridLine() override { return false; }
  Boolean ShowPreview() override { return false; }
  Integer GetCellLeftBound(Integer AIndex) override;
  Integer GetCellWidth(Integer AIndex) override;
  TColor GetSeparatorColor() override;
  Integer GetSeparatorWidth() override;
  TRect GetSeparatorBounds() override;
  String GetText() override;
  TRect GetTextAreaBounds() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TvlAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetViewParams(TvlViewParams& AParams) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;

  virtual String GetInfoText();
  virtual TvlGridSpecialRowOptions* GetOptions();
  virtual Boolean ShowInfoText();
  virtual Integer GetStyleIndex();

 private:
  Integer FHeight{};
};

// The filter row on top of the rows (above the new-item row).
class TvlGridFilterRowViewInfo : public TvlGridNewItemRowViewInfo {
  CL_CLASS(TvlGridFilterRowViewInfo, TvlGridNewItemRowViewInfo)
 public:
  TvlGridSpecialRowOptions* GetOptions() override;
  Boolean ShowInfoText() override;
  Integer GetStyleIndex() override;
  TvlGridFilterRow* GridRecord() const;
};
