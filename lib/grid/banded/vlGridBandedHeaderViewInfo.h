// The banded view's header: band headers in rows by nesting level over the
// column headers of every bottom band, which stand in the band's rows with
// their line heights. The bands view info places the root bands (left-fixed
// at the left edge, right-fixed at the right edge, the others between them,
// scrolled), each band its header and its children or rows, each row its
// column headers. Band widths follow the minimum and maximum rules of the
// bands and columns; hit tests, column drop zones, band insert positions
// and the indicator's band header item come from the same geometry.
// Rebuilt with every calculation of the view.
#pragma once

#include <vector>

#include "lib/grid/banded/vlGridBandedHitTests.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"

class TvlAutoWidthItem;
class TvlGridBand;
class TvlGridBandRow;
class TvlGridBandRows;
class TvlGridBandRowsViewInfo;
class TvlGridBandViewInfo;
class TvlGridBandedColumn;
class TvlGridBandedColumnHeaderViewInfo;
class TvlGridBandedHeaderViewInfo;
class TvlGridBandedTableView;
class TvlGridBands;
enum TvlGridBandFixedKind : Byte;
enum TvlPosition : Byte;

// The bands of the header.
class TvlGridBandsViewInfo : public TObject {
  CL_CLASS(TvlGridBandsViewInfo, TObject)
 public:
  virtual void Create(TvlGridBandedHeaderViewInfo* AContainerViewInfo);
  void Destroy() override;

  // Gives each visible root band its content width as Width, inside one view update.
  void AssignRootItemWidths();
  // The first hit: left-fixed roots, right-fixed roots, then the others (nil: none).
  TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  // The clip area of ABand's cells (the scrollable area; a fixed band's own edges).
  void GetItemAreaBounds(TvlGridBand* ABand, TRect& R);
  // The band and side a dragged band header at P would be dropped at.
  void InsertPositionAtPos(const TPoint& P, TvlGridBand*& ABand, TvlPosition& AInsertPosition);
  // Moves the bands (their headers, rows and row bounds) by ADX.
  void Offset(Integer ADX);
  // Places the root bands in ABounds (the header's bounds).
  void Calculate(const TRect& ABounds);
  // Root bands share the client width (ColumnAutoWidth).
  void CalculateRootItemAutoWidths();

  // The height of one band's header (its level's row, before rows add up).
  Integer CalculateBandHeaderHeight(TvlGridBand* ABand);
  Integer BandHeaderRowCount();
  Integer BandHeaderRowHeight(Integer AIndex);
  Integer BandHeadersAreaHeight();
  Integer ColumnHeadersAreaHeight();
  // Band headers and column headers.
  Integer Height();
  // The sum of the visible root bands' widths.
  Integer ItemsWidth();

  TBitmap* BandBackgroundBitmap();
  TBitmap* BandHeaderBackgroundBitmap();
  // Tiles the band header bitmap over ABounds; False without one.
  Boolean DrawBandHeaderBackground(TvlCanvas* ACanvas, const TRect& ABounds);
  TvlGridBands* Bands() const;
  Integer BottomItemCount() const;
  // The view infos stand for the bands shown now (the band list has not
  // changed since the layout; otherwise none is answered until the next).
  Boolean IsCurrent() const;
  TvlGridBandedHeaderViewInfo* ContainerViewInfo() const { return FContainerViewInfo; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlGridBandedTableView* GridView() const;
  // By visible index; made on first access.
  TvlGridBandViewInfo* Items(Integer AIndex);
  TvlGridBandViewInfo* RootItems(Integer AIndex);
  TvlGridBandViewInfo* BottomItems(Integer AIndex);
  // The view info of a visible band (nil for a hidden one).
  TvlGridBandViewInfo* ItemOf(TvlGridBand* ABand);
  Integer LineCount();
  Integer RootItemCount() const;
  Integer RowCount();

 private:
  void CalculateBandHeaderRowHeights();

  TvlGridBandedHeaderViewInfo* FContainerViewInfo{};
  std::vector<Integer> FBandHeaderRowHeights;
  Boolean FBandHeaderRowsCalculated{};
  Integer FBandHeadersAreaHeight{-1};
  std::vector<TvlGridBandViewInfo*> FItems;
  Integer FLineCount{-1};
  Integer FRowCount{-1};
  Cardinal FVisibleItemsVersion{};
};
using TvlGridBandsViewInfoClass = TClassOf<TvlGridBandsViewInfo>;

// A band's header cell.
class TvlGridBandHeaderViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridBandHeaderViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridBandViewInfo* ABandViewInfo);

  String GetText() override;
  TAlignment GetAlignmentHorz() override;
  TvlAlignmentVert GetAlignmentVert() override;
  TvlBorders GetBorders() override { return vlBordersAll; }
  Integer GetBorderWidth(TvlBorder ASide) override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean GetShowEndEllipsis() override;
  Boolean GetMultiLine() override;
  Boolean HasHint() override;
  Boolean IsHintForTruncatedText() override { return true; }
  Boolean GetHotTrack() override;
  Boolean GetVisible() override;
  Boolean GetVisibleForHitTest() override { return Visible(); }
  TRect GetVisibleBounds() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  Boolean HasCustomDraw() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;
  // At design time while the band is selected in the designer.
  Boolean GetIsDesignSelected() override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  // The sizing edge reaches this far either side of the right edge.
  static constexpr Integer SizingEdgeReach = 4;

  TvlGridBand* Band() const;
  TvlGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  TvlGridBandedTableView* GridView() const;
  Boolean IsPressed() { return State() == gcsPressed; }
  // 1 for a band with visible children; else the header rows from its level down.
  Integer RowCount();

 private:
  TvlGridBandViewInfo* FBandViewInfo{};
};

// The rows of a bottom band.
class TvlGridBandRowViewInfo;
class TvlGridBandRowsViewInfo : public TObject {
  CL_CLASS(TvlGridBandRowsViewInfo, TObject)
 public:
  // Virtual operations, in slot order.
  virtual void Calculate(const TRect& ABounds);
  virtual void CalculateColumnWidths();
  virtual Integer CalculateWidth();
  virtual TClass GetRowViewInfoClass();
  virtual void Create(TvlGridBandViewInfo* ABandViewInfo);
  void Destroy() override;

  // The visible row at P: -1 outside, Count below the last row.
  Integer IndexAtPos(const TPoint& P);
  void Offset(Integer ADX, Integer ADY);

  TRect Bounds{};
  TvlGridBandRows* BandRows() const;
  TvlGridBandViewInfo* BandViewInfo() const { return FBandViewInfo; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlGridBandRowViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  // The widest row's minimum width.
  Integer MinWidth();
  // The widest row's width.
  Integer Width() { return CalculateWidth(); }

 private:
  TvlGridBandViewInfo* FBandViewInfo{};
  std::vector<TvlGridBandRowViewInfo*> FItems;
};

// One visible row of a bottom band.
class TvlGridBandRowViewInfo : public TObject {
  CL_CLASS(TvlGridBandRowViewInfo, TObject)
 public:
  // Virtual operations, in slot order.
  virtual void AddColumnViewInfos();
  virtual void Calculate(const TRect& ABounds);
  virtual void CalculateColumnWidths();
  virtual Integer CalculateHeight();
  virtual Integer CalculateMaxColumnHeight();
  virtual Integer CalculateWidth();
  virtual void Create(TvlGridBandRowsViewInfo* ARowsViewInfo, Integer AIndex);
  virtual void Offset(Integer ADX, Integer ADY);

  // Gives every column of the row its header's real width as Width.
  void AssignColumnWidths();
  // Set while the row shares its band's width among its columns.
  Boolean AssigningWidths() const { return FAssigningWidths; }

  TRect Bounds{};
  TvlGridBandRow* BandRow() const;
  TvlGridBandViewInfo* BandViewInfo() const;
  Integer ColumnViewInfoCount() const { return static_cast<Integer>(FColumnViewInfos.size()); }
  TvlGridBandedColumnHeaderViewInfo* ColumnViewInfos(Integer AIndex) const { return FColumnViewInfos[size_t(AIndex)]; }
  Integer Height();
  Integer Index() const { return FIndex; }
  // The sum of the column headers' minimum widths.
  Integer MinWidth();
  TvlGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo; }
  // The sum of the column headers' widths.
  Integer Width() { return CalculateWidth(); }

 private:
  Boolean FAssigningWidths{};
  std::vector<TvlGridBandedColumnHeaderViewInfo*> FColumnViewInfos;
  Integer FHeight{-1};
  Integer FIndex{};
  TvlGridBandRowsViewInfo* FRowsViewInfo{};
};

// A visible band: its header, and its children or (a bottom band) its rows.
class TvlGridBandViewInfo : public TvlCustomGridCellViewInfo {
  CL_CLASS(TvlGridBandViewInfo, TvlCustomGridCellViewInfo)
 public:
  virtual void Create(TvlGridBandsViewInfo* ABandsViewInfo, Integer AIndex);
  void Destroy() override;

  // Lays the header out at the top of the content bounds, then the rows or the children below.
  void Calculate(const TRect& ABounds);
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  void InitAutoWidthItem(TvlAutoWidthItem* AItem);
  // The band and side a dragged band header at P would be dropped at; False when P is not on this band.
  Boolean InsertPositionAtPos(const TPoint& P, TvlGridBand*& ABand, TvlPosition& AInsertPosition);
  // Moves the band, its header, its rows and its children by ADX.
  void Offset(Integer ADX);
  // Sets the band's cached width (an auto width's result).
  void AssignWidth(Integer AValue) { FWidth = AValue; }
  // Freezes the children's content widths into their bands' Width.
  void AssignChildWidths();
  // Freezes the column headers' real widths into the columns' Width (through the children).
  void AssignColumnWidths();
  // The children share the band's width.
  void CalculateChildAutoWidths();

  TvlCanvas* GetCanvas() override;
  TvlBorders GetBorders() override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  TColor GetBorderColor(TvlBorder ASide) override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Integer CalculateWidth() override;
  Integer CalculateHeight() override { return 0; }
  TRect GetVisibleBounds() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;

  Boolean AreAllColumnsFixed();
  // The band the view info was made for; nil once the visible bands have
  // changed since the layout (hidden, shown, moved or freed).
  TvlGridBand* Band() const;
  TvlGridBandsViewInfo* BandsViewInfo() const { return FBandsViewInfo; }
  Integer BottomIndex() const { return FBottomIndex; }
  Integer ChildBandViewInfoCount() const;
  TvlGridBandViewInfo* ChildBandViewInfos(Integer AIndex) const;
  Integer ColumnViewInfoCount() const { return static_cast<Integer>(FColumnViewInfos.size()); }
  TvlGridBandedColumnHeaderViewInfo* ColumnViewInfos(Integer AIndex) const { return FColumnViewInfos[size_t(AIndex)]; }
  TvlGridBandedHeaderViewInfo* ContainerViewInfo() const;
  Integer ContentWidth();
  TvlGridBandFixedKind FixedKind() const;
  TvlGridBandedTableView* GridView() const;
  TvlGridBandHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo; }
  Integer Index() const { return FIndex; }
  Boolean IsBottom() const;
  Boolean IsFixed();
  Boolean IsRight();
  Boolean IsRoot() const;
  Boolean HasLeftBorder();
  Boolean HasRightBorder();
  Integer LeftBorderWidth();
  Integer RightBorderWidth();
  Integer MaxContentWidth();
  Integer MaxWidth();
  Integer MinContentWidth();
  Integer MinWidth();
  TvlGridBandViewInfo* ParentBandViewInfo() const;
  Integer RowCount() const;
  TvlGridBandRowsViewInfo* RowsViewInfo() const { return FRowsViewInfo; }
  // The width the band's level shares: the client width for a root band,
  // the parent's width or maximum width for a child.
  Integer SameLevelAutoWidth();
  Integer SameLevelItemCount() const;
  // The band's siblings (itself included), in visible order.
  std::vector<TvlGridBandViewInfo*> SameLevelItems() const;

 private:
  TvlGridBandsViewInfo* FBandsViewInfo{};
  Integer FBottomIndex{-1};
  std::vector<TvlGridBandedColumnHeaderViewInfo*> FColumnViewInfos;
  TvlGridBandHeaderViewInfo* FHeaderViewInfo{};
  Integer FIndex{};
  TvlGridBandRowsViewInfo* FRowsViewInfo{};
  Integer FWidth{-1};
};

// A banded column's header: its band's limits and clip area, and the
// vertical sizing edge at its bottom.
class TvlGridBandedColumnHeaderViewInfo : public TvlGridColumnHeaderViewInfo {
  CL_CLASS(TvlGridBandedColumnHeaderViewInfo, TvlGridColumnHeaderViewInfo)
 public:
  void EnumAreaClasses(std::vector<TClass>& AClasses) override;
  Integer GetMaxWidth() override;
  TRect GetVisibleBounds() override;
  // The row's share of its band is taken as it is.
  void CheckWidth(Integer& AValue) override;

  TvlGridBandedColumn* Column() const;
  // The band row view info the header stands in (nil before the layout).
  TvlGridBandRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  void SetRowViewInfo(TvlGridBandRowViewInfo* Value) { FRowViewInfo = Value; }

 private:
  TvlGridBandRowViewInfo* FRowViewInfo{};
};

// The 8-pixel strip across a column header's bottom border; never painted.
class TvlGridBandedColumnHeaderVertSizingEdgeViewInfo : public TvlGridColumnHeaderAreaViewInfo {
  CL_CLASS(TvlGridBandedColumnHeaderVertSizingEdgeViewInfo, TvlGridColumnHeaderAreaViewInfo)
 public:
  Boolean OccupiesSpace() override { return false; }
  Boolean ResidesInContent() override { return false; }
  TvlAlignmentVert GetAreaAlignmentVert() override { return vaBottom; }
  Integer GetAreaWidth() override { return 0; }
  Integer GetAreaHeight() override { return SizingEdgeHeight; }
  void Calculate(const TRect& ABounds, TRect& ATextAreaBounds) override;
  using TvlGridColumnHeaderAreaViewInfo::Calculate;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override { return nullptr; }

  static constexpr Integer SizingEdgeHeight = 8;
};

class TvlGridBandedHeaderViewInfo;

// The column headers area (and the footer) is the header's LineCount item heights high.
class TvlGridBandedHeaderViewInfoSpecific : public TvlGridHeaderViewInfoSpecific {
  CL_CLASS(TvlGridBandedHeaderViewInfoSpecific, TvlGridHeaderViewInfoSpecific)
 public:
  Integer CalculateHeight() override;
};

// A place a dragged column may be dropped at: before or after a column of
// a band row (ItemIndex its visible index), or a new row (ItemIndex -1).
class TvlGridBandedColumnContainerZone : public TvlGridItemContainerZone {
  CL_CLASS(TvlGridBandedColumnContainerZone, TvlGridItemContainerZone)
 public:
  virtual void Create(Integer AItemIndex, TvlGridBand* ABand, Integer AColIndex, Integer ARowIndex);
  Boolean IsEqual(TvlGridItemContainerZone* AZone) override;
  Boolean RefersTo(TObject* AObject) override;
  Boolean IsInsertion() const { return ItemIndex == -1; }

  TvlGridBand* Band{};
  Integer ColIndex{};
  Integer RowIndex{};
};

// The banded header.
class TvlGridBandedHeaderViewInfo : public TvlGridHeaderViewInfo {
  CL_CLASS(TvlGridBandedHeaderViewInfo, TvlGridHeaderViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  void Destroy() override;

  virtual TvlGridBandsViewInfoClass GetBandsViewInfoClass();

  Integer CalculateHeight() override;
  Boolean GetVisible() override;
  Boolean GetIsScrollable() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TClass GetItemClass() override;
  TvlNeighbors GetItemNeighbors(TvlGridColumn* AColumn) override;
  Boolean GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) override;
  TRect GetItemsAreaBounds() override;
  TvlCustomGridHitTest* GetItemsHitTest(const TPoint&) override { return nullptr; }
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlGridItemContainerZone* GetZone(const TPoint& P) override;
  void AddIndicatorItem(TvlGridIndicatorViewInfo* AIndicatorViewInfo, Integer ATopBound) override;
  void CalculateColumnAutoWidths() override;
  void CalculateItems() override;
  Boolean IsHeightAssigned() override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  TvlGridBandsViewInfo* BandsViewInfo() const { return FBandsViewInfo; }
  TvlGridBandedTableView* GridView() const;
  // The header's lines (the bands' largest line count) and band rows.
  Integer LineCount();
  Integer RowCount();
  TvlGridBandedHeaderViewInfoSpecific* Specific() const;

 private:
  TvlGridBandsViewInfo* FBandsViewInfo{};
};

// The indicator: always shown with the bands' quick customization.
class TvlGridBandedIndicatorViewInfo : public TvlGridIndicatorViewInfo {
  CL_CLASS(TvlGridBandedIndicatorViewInfo, TvlGridIndicatorViewInfo)
 public:
  Boolean GetAlwaysVisible() override;
};

// The indicator's item beside the band headers.
class TvlGridIndicatorBandHeaderItemViewInfo : public TvlGridIndicatorHeaderItemViewInfo {
  CL_CLASS(TvlGridIndicatorBandHeaderItemViewInfo, TvlGridIndicatorHeaderItemViewInfo)
 public:
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  String GetHintText() override;
  Boolean IsCustomizationMarkVisible() override;
  // A click opens the controller's bands quick customization popup; the
  // item owns it while the controller has one and keeps it open when recreated.
  Boolean HasPopup() override { return IsCustomizationMarkVisible(); }
  TvlCustomGridPopup* GetPopup() override;
  void ShowPopup() override;
};
