// The table view's layout: where the group-by box, filter box, column header,
// rows, footer, indicator and navigator lie in the view's site, how wide the
// data is (column widths, automatic column width), the scrollable areas and
// the rectangles to scroll and repaint, the popup heights of a view shown as
// a drop-down list, and the cell border rules. Rebuilt at every calculation;
// the per-record values that outlive it are in the cache items below.
#pragma once

#include "lib/grid/records/vlGridRecordViewInfo.h"

class TBitmap;
class TvlCustomGridDetailsSiteViewInfoCachedInfo;
class TvlGridColumn;
class TvlGridColumnHeaderViewInfo;
class TvlGridFooterViewInfo;
class TvlGridGroupByBoxViewInfo;
class TvlGridHeaderViewInfo;
class TvlGridHeaderViewInfoSpecific;
class TvlGridIndicatorViewInfo;
class TvlGridRowsViewInfo;
class TvlGridTableController;
class TvlGridTableView;
enum TvlGridLines : Byte;

class TvlGridTableViewInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TvlGridTableViewInfo, TvlCustomGridTableViewInfo)
 public:
  // --- Operations this view info adds ---
  virtual Integer CalculateDataWidth();
  // The expand button's indent (3) and one level indent (button size + 6).
  virtual void CalculateExpandButtonParams();
  // The group-by box, the filter box, the header and the footer, in this order.
  virtual void CalculateParts();
  virtual Integer GetFirstItemAdditionalWidth();
  virtual Integer GetGridLineWidth() { return 1; }
  virtual TColor GetLevelSeparatorColor() { return GridLineColor(); }
  virtual Integer GetVisualLevelCount();
  // Header, footer and cell auto height, a set DataRowHeight and row sizing apply.
  virtual Boolean SupportsAutoHeight() { return true; }
  // Group summaries may be laid out under their columns.
  virtual Boolean SupportsGroupSummaryLayout() { return true; }
  // A footer cell may show several summaries.
  virtual Boolean SupportsMultipleFooterSummaries() { return true; }
  virtual TvlCustomGridCellPainterClass GetFooterPainterClass();
  virtual TClassOf<TvlGridFooterViewInfo> GetFooterViewInfoClass();
  virtual TClassOf<TvlGridGroupByBoxViewInfo> GetGroupByBoxViewInfoClass();
  virtual TClassOf<TvlGridHeaderViewInfo> GetHeaderViewInfoClass();
  virtual TClassOf<TvlGridIndicatorViewInfo> GetIndicatorViewInfoClass();
  virtual TClassOf<TvlGridHeaderViewInfoSpecific> GetHeaderViewInfoSpecificClass();
  // The borders a cell draws (never left or top).
  virtual TvlBorders GetCellBorders(Boolean AIsRight, Boolean AIsBottom);
  // The height and top offset of the cell of visible column AIndex in a row of cells ACellHeight high.
  virtual Integer GetCellHeight(Integer AIndex, Integer ACellHeight) { return ACellHeight; }
  virtual Integer GetCellTopOffset(Integer AIndex, Integer ACellHeight) { return 0; }
  // The area to scroll (result) and to repaint when the rows move by AItemsOffset pixels.
  virtual TRect GetOffsetBounds(Integer AItemsOffset, TRect& AUpdateBounds);
  // The same for a scroll by pixels.
  virtual TRect GetOffsetBounds(Integer ADX, Integer ADY, TRect& AUpdateBounds);
  // The indentation level at which a row of grouping level ALevel is drawn.
  virtual Integer GetVisualLevel(Integer ALevel);
  // The data controller's grid-mode buffer count for this view (0: not known yet).
  Integer GetDefaultGridModeBufferCount() override;
  // Rows of the common data row height that fit in the view (ARestHeight: the pixels left).
  virtual Integer GetEqualHeightRecordCount(Integer& ARestHeight);

  // --- Overrides of the record views' view info ---
  void CreateViewInfos() override;
  void DestroyViewInfos(Boolean AIsRecreating) override;
  void RecreateViewInfos() override;
  void BeforeCalculating() override;
  void AfterCalculating() override;
  void Calculate() override;
  void CalculateClientBounds(TRect& R) override;
  void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible) override;
  void CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) override;
  TvlCustomGridHitTest* GetContentHitTest(const TPoint& APos) override;
  void CalculatePartBounds(TvlCustomGridPartViewInfo* APart, TRect& R) override;
  Integer GetNonRecordsAreaHeight(Boolean ACheckScrollBar) override;
  TRect GetScrollableAreaBoundsHorz() override;
  TRect GetScrollableAreaBoundsVert() override;
  void OffsetView(Integer AOffsetX, Integer AOffsetY) override;
  Integer GetNearestPopupHeight(Integer AHeight, Boolean AAdditionalRecord) override;
  Integer GetPopupHeight(Integer ADropDownRecordCount) override;

  // --- What columns and the controller ask ---
  // The header re-assigns column widths under ColumnAutoWidth.
  virtual void AssignColumnWidths();
  // The widths a column's best fit takes into account: its cells' vertical
  // grid lines, its header, its footer cell, its widest group footer cell.
  virtual Integer GetColumnBordersWidth(TvlGridColumn* AColumn);
  virtual Integer GetHeaderBestFitWidth(TvlGridColumn* AColumn);
  virtual Integer GetFooterBestFitWidth(TvlGridColumn* AColumn);
  virtual Integer GetGroupFootersBestFitWidth(TvlGridColumn* AColumn);
  // A column's header cell bounds; False for a column without a header cell.
  virtual Boolean GetColumnHeaderBounds(TvlGridColumn* AColumn, TRect& R);
  // The column whose header cell holds P (nil: none).
  virtual TvlGridColumn* GetColumnAtHeaderPoint(const TPoint& P);
  // The left and right edges a column's footer and group footer cells are
  // clipped to (R comes as the scrollable area; here nothing changes).
  virtual void CheckColumnVisibleBoundsHorz(TvlGridColumn* AColumn, TRect& R) {}
  // A column header cell of the header row (nil for a hidden column).
  TvlGridColumnHeaderViewInfo* GetColumnHeaderViewInfo(TvlGridColumn* AColumn);

  // --- Properties ---
  Integer DataWidth();
  Integer ExpandButtonIndent() const { return FExpandButtonIndent; }
  void SetExpandButtonIndent(Integer Value) { FExpandButtonIndent = Value; }
  Integer FirstItemAdditionalWidth() { return GetFirstItemAdditionalWidth(); }
  TvlGridFooterViewInfo* FooterViewInfo() const { return FFooterViewInfo; }
  TColor GridLineColor();
  TvlGridLines GridLines();
  Integer GridLineWidth() { return GetGridLineWidth(); }
  TvlGridTableView* GridView() const;
  TvlGridTableController* Controller() const;
  TvlGridGroupByBoxViewInfo* GroupByBoxViewInfo() const { return FGroupByBoxViewInfo; }
  TvlGridHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo; }
  TvlGridIndicatorViewInfo* IndicatorViewInfo() const { return FIndicatorViewInfo; }
  Integer LeftPos();
  Integer LevelIndent() const { return FLevelIndent; }
  void SetLevelIndent(Integer Value) { FLevelIndent = Value; }
  TBitmap* LevelIndentBackgroundBitmap();
  TColor LevelSeparatorColor() { return GetLevelSeparatorColor(); }
  // A group level's colour (the view's group style for the level).
  TColor GetLevelColor(Integer ALevel);
  TvlGridRowsViewInfo* RecordsViewInfo() const;
  TvlGridRowsViewInfo* RowsViewInfo() const { return RecordsViewInfo(); }
  Integer VisualLevelCount() { return GetVisualLevelCount(); }

 protected:
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override;
  // The records may be calculated (not internal use, not only measuring, the items not updating).
  Boolean CanCalculateRecords();

 private:
  Integer FDataWidth{};
  Integer FExpandButtonIndent{};
  TvlGridFooterViewInfo* FFooterViewInfo{};
  TvlGridGroupByBoxViewInfo* FGroupByBoxViewInfo{};
  TvlGridHeaderViewInfo* FHeaderViewInfo{};
  TvlGridIndicatorViewInfo* FIndicatorViewInfo{};
  Integer FLevelIndent{};
  Integer FPrevDataRowHeight{};
};

// A data or group row's layout values kept across calculations: adds the preview height.
class TvlGridTableViewInfoCacheItem : public TvlCustomGridTableViewInfoCacheItem {
  CL_CLASS(TvlGridTableViewInfoCacheItem, TvlCustomGridTableViewInfoCacheItem)
 public:
  void UnassignValues(Boolean AKeepMaster) override;
  Boolean IsPreviewHeightAssigned() const { return FIsPreviewHeightAssigned; }
  void SetIsPreviewHeightAssigned(Boolean Value) { FIsPreviewHeightAssigned = Value; }
  Integer PreviewHeight() const { return FPreviewHeight; }
  void SetPreviewHeight(Integer Value) {
    FPreviewHeight = Value;
    FIsPreviewHeightAssigned = true;
  }

 private:
  Boolean FIsPreviewHeightAssigned{};
  Integer FPreviewHeight{};
};

// A master row's values: adds its details site's size, state and cached info.
class TvlGridMasterTableViewInfoCacheItem : public TvlGridTableViewInfoCacheItem {
  CL_CLASS(TvlGridMasterTableViewInfoCacheItem, TvlGridTableViewInfoCacheItem)
 public:
  // Frees the cached info.
  void Destroy() override;
  // Clears the sizes (not the cached info) and, through the active detail's
  // cache, the sizes inside the detail.
  void UnassignValues(Boolean AKeepMaster) override;

  Boolean DetailsSiteFullyVisible() const { return FDetailsSiteFullyVisible; }
  void SetDetailsSiteFullyVisible(Boolean Value) {
    FDetailsSiteFullyVisible = Value;
    FIsDetailsSiteFullyVisibleAssigned = true;
  }
  Integer DetailsSiteHeight() const { return FDetailsSiteHeight; }
  void SetDetailsSiteHeight(Integer Value) {
    FDetailsSiteHeight = Value;
    FIsDetailsSiteHeightAssigned = true;
  }
  Integer DetailsSiteNormalHeight() const { return FDetailsSiteNormalHeight; }
  void SetDetailsSiteNormalHeight(Integer Value) {
    FDetailsSiteNormalHeight = Value;
    FIsDetailsSiteNormalHeightAssigned = true;
  }
  Integer DetailsSiteWidth() const { return FDetailsSiteWidth; }
  void SetDetailsSiteWidth(Integer Value) {
    FDetailsSiteWidth = Value;
    FIsDetailsSiteWidthAssigned = true;
  }
  Boolean IsDetailsSiteFullyVisibleAssigned() const { return FIsDetailsSiteFullyVisibleAssigned; }
  void SetIsDetailsSiteFullyVisibleAssigned(Boolean Value) { FIsDetailsSiteFullyVisibleAssigned = Value; }
  Boolean IsDetailsSiteHeightAssigned() const { return FIsDetailsSiteHeightAssigned; }
  void SetIsDetailsSiteHeightAssigned(Boolean Value) { FIsDetailsSiteHeightAssigned = Value; }
  Boolean IsDetailsSiteNormalHeightAssigned() const { return FIsDetailsSiteNormalHeightAssigned; }
  void SetIsDetailsSiteNormalHeightAssigned(Boolean Value) { FIsDetailsSiteNormalHeightAssigned = Value; }
  Boolean IsDetailsSiteWidthAssigned() const { return FIsDetailsSiteWidthAssigned; }
  void SetIsDetailsSiteWidthAssigned(Boolean Value) { FIsDetailsSiteWidthAssigned = Value; }
  Boolean IsDetailsSiteCachedInfoAssigned() const { return DetailsSiteCachedInfo != nullptr; }

  // The details site's cached info (owned; may be nil).
  TvlCustomGridDetailsSiteViewInfoCachedInfo* DetailsSiteCachedInfo{};

 private:
  Boolean FIsDetailsSiteFullyVisibleAssigned{};
  Boolean FIsDetailsSiteHeightAssigned{};
  Boolean FIsDetailsSiteNormalHeightAssigned{};
  Boolean FIsDetailsSiteWidthAssigned{};
  Boolean FDetailsSiteFullyVisible{};
  Integer FDetailsSiteHeight{};
  Integer FDetailsSiteNormalHeight{};
  Integer FDetailsSiteWidth{};
  Boolean FUnassigningValues{};
};
