// The table view's footer (summaries under their columns, several per
// column in stacked rows), the group footers that close groups inside the
// rows, and the indicator column at the left edge with its header, row and
// footer items.
#pragma once

#include <exception>
#include <vector>

#include "lib/grid/table/vlGridTableHeaderViewInfo.h"

class TvlCustomGridRow;
class TvlDataSummaryItem;
class TvlDataSummaryItems;
class TvlCustomGridRowViewInfo;
class TvlGridColumn;
class TvlGridRowFooterViewInfo;
class TvlGridTableView;
class TvlGridTableViewInfo;
enum TvlIndicatorKind : Byte;  // vlLookAndFeelPainters.h

// The text a summary cell shows in place of a summary whose text could not be produced.
extern const char16_t* const vlGridSummaryErrorMark;

// Producing a summary's text failed while the view was laid out or painted:
// the failure goes to the application's handler once, after control is back
// in the message loop (never in the middle of a calculation or a paint); the
// same failure of the item again is not reported until its text was produced.
void vlGridNoteSummaryTextFailure(TvlDataSummaryItem* AItem, std::exception_ptr AError);
// The item's text was produced: a later failure is reported again.
void vlGridNoteSummaryTextProduced(TvlDataSummaryItem* AItem);
// Hands the failures noted and not yet reported to the application's handler
// (the message posted by a note does this).
void vlGridReportSummaryTextFailures();

// The view's footer: one cell per shown summary item under its column.
class TvlGridFooterViewInfo : public TvlGridHeaderViewInfo {
  CL_CLASS(TvlGridFooterViewInfo, TvlGridHeaderViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  void Destroy() override;

  // Container and part overrides.
  void CreateItems() override;
  TvlGridColumnHeaderViewInfo* CreateItem(Integer AIndex) override;
  TvlGridColumn* GetColumn(Integer AIndex) override;
  Integer GetColumnCount() override;
  TClass GetItemClass() override;
  Integer CalculateItemHeight() override;
  Boolean GetItemsMultiLine() override;
  Boolean GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) override;
  TvlNeighbors GetItemNeighbors(TvlGridColumn*) override { return TvlNeighbors(); }
  Integer GetItemWidth(TvlGridColumn* AColumn) override;
  TRect GetItemsAreaBounds() override;
  TvlCustomGridHitTest* GetItemsHitTest(const TPoint& P) override;
  Integer GetKind() override { return vlGridContainerKindFooter; }
  TvlGridPartAlignment GetAlignment() override { return gpaBottom; }
  Boolean GetIsAutoWidth() override;
  Boolean GetIsScrollable() override;
  Boolean GetVisible() override;
  Boolean IsAlwaysCalculated() override { return false; }
  Boolean IsHeightAssigned() override { return false; }
  void AddIndicatorItem(TvlGridIndicatorViewInfo* AIndicatorViewInfo, Integer ATopBound) override;
  TBitmap* GetItemsAreaBackgroundBitmap() override;
  TBitmap* GetBackgroundBitmap() override { return GetItemsAreaBackgroundBitmap(); }
  TvlBorders GetBorders() override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  void CalculatePartBounds(TRect& R) override;
  void CalculateVisible() override;
  void CalculateInvisible() override;
  Integer CalculateHeight() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridCellViewInfo::Calculate;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  // The operations the footer adds.
  // A hook to reorder the items shown (nothing here).
  virtual void PrepareSummaryItems(std::vector<TvlDataSummaryItem*>& AList) {}
  virtual void CalculateItem(Integer AIndex);
  virtual Integer CalculateRowCount();
  virtual TRect GetBordersBounds();
  virtual Integer GetItemHeight(TvlGridColumn* AColumn);
  virtual TClass GetCellHitTestClass();
  virtual Integer GetItemLeftBound(TvlGridColumn* AColumn);
  virtual Integer GetItemRowIndex(Integer AIndex);
  virtual Integer GetItemTopBound(TvlGridColumn* AColumn);
  virtual Integer GetItemTopBoundByIndex(Integer AIndex);
  virtual TRect GetSeparatorBounds();
  virtual Integer GetSeparatorWidth();
  virtual TvlDataSummaryItems* GetSummaryItems();
  virtual Boolean HasSeparator() { return true; }
  virtual Boolean CanSearchCellBelowCell() { return false; }
  virtual Boolean IsItemVisible(Integer AIndex);
  virtual Boolean SearchAllColumns() { return false; }
  virtual Boolean CanShowMultipleSummaries();
  virtual Integer GetCellBestFitWidth(TvlGridColumn* AColumn);
  // The footer style's parameters (the view footer: no row, group level -1).
  virtual void GetFooterParams(TvlGridColumn* AColumn, TvlDataSummaryItem* ASummaryItem, TvlViewParams& AParams);
  // The indent of the left-most column's cell (group footers: their level's).
  virtual Integer GetLeftMostIndent() { return 0; }

  TRect BordersBounds() { return GetBordersBounds(); }
  Boolean MultipleSummaries() { return RowCount() > 1; }
  Integer RowCount();
  Integer RowHeight();
  TRect SeparatorBounds() { return GetSeparatorBounds(); }
  Integer SeparatorWidth() { return GetSeparatorWidth(); }
  TvlDataSummaryItems* SummaryItems() { return GetSummaryItems(); }
  Integer SummaryItemCount() const { return static_cast<Integer>(FSummaryItems.size()); }
  TvlDataSummaryItem* ShownSummaryItems(Integer AIndex) const { return FSummaryItems[size_t(AIndex)]; }

 protected:
  // The cell of AColumn's area at P when the footer holds no cell there.
  virtual TvlCustomGridHitTest* GetColumnAreaHitTest(const TPoint& P);

 private:
  Integer FRowCount{};
  std::vector<TvlDataSummaryItem*> FSummaryItems;
};

// A summary's cell in the footer.
class TvlGridFooterCellViewInfo : public TvlGridColumnHeaderViewInfo {
  CL_CLASS(TvlGridFooterCellViewInfo, TvlGridColumnHeaderViewInfo)
 public:
  TAlignment GetAlignmentHorz() override;
  TvlBorders GetBorders() override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  TRect GetTextAreaBounds() override;
  String GetText() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean HasCustomDraw() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;
  Boolean CanPress() override { return false; }
  Boolean HasFilterButton() override { return false; }
  Boolean HasSizingEdge() override { return false; }
  Boolean HasSortingMark() override { return false; }
  Boolean HasGlyph() override { return false; }
  Boolean GetHotTrack() override { return false; }
  Integer CalculateHeight() override;
  // The footer cell's borders: the painter's footer cell border size.
  Integer GetCellHeightForTextHeight(Integer ATextHeight, TvlCustomLookAndFeelPainterClass APainter) const override;
  Integer GetBestFitWidth() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlGridColumnHeaderViewInfo::Calculate;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  // The footer's clip area, narrowed or widened for the column by the view info.
  TRect GetVisibleBounds() override;

  TvlGridFooterViewInfo* Container() const { return static_cast<TvlGridFooterViewInfo*>(inherited::Container()); }
  TvlDataSummaryItem* SummaryItem() const { return FSummaryItem; }
  void SetSummaryItem(TvlDataSummaryItem* Value) { FSummaryItem = Value; }

 protected:
  // The summary's text; raises what producing it raises.
  virtual String GetSummaryText();

 private:
  TvlDataSummaryItem* FSummaryItem{};
};

class TvlGridRowFootersViewInfo;

// One group footer of a row (not a part of the view).
class TvlGridRowFooterViewInfo : public TvlGridFooterViewInfo {
  CL_CLASS(TvlGridRowFooterViewInfo, TvlGridFooterViewInfo)
 public:
  virtual void Create(TvlGridRowFootersViewInfo* AContainer, Integer ALevel);
  using TvlGridFooterViewInfo::Create;

  Boolean HasPartsList() override { return false; }
  Boolean GetVisible() override { return true; }
  Boolean HasSeparator() override { return false; }
  TClass GetItemClass() override;
  TClass GetCellHitTestClass() override;
  TClass GetHitTestClass() override;
  TvlDataSummaryItems* GetSummaryItems() override;
  Boolean CanShowMultipleSummaries() override;
  TRect GetItemVisibleBounds() override;
  Integer GetItemWidth(TvlGridColumn* AColumn) override;
  Integer GetLeftMostIndent() override;
  Integer CalculateWidth() override;
  void GetFooterParams(TvlGridColumn* AColumn, TvlDataSummaryItem* ASummaryItem, TvlViewParams& AParams) override;
  void PrepareSummaryItems(std::vector<TvlDataSummaryItem*>& AList) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;

  virtual Integer GetVisualLevel();

  TvlGridRowFootersViewInfo* Container() const { return FContainer; }
  TvlCustomGridRow* GridRecord() const;
  // The group whose summaries the footer shows.
  Integer GroupLevel();
  Integer Level() const { return FLevel; }
  TvlCustomGridRowViewInfo* RowViewInfo() const;
  Integer VisualLevel() { return GetVisualLevel(); }

 private:
  TvlGridRowFootersViewInfo* FContainer{};
  Integer FLevel{};
};

class TvlGridRowFooterCellViewInfo : public TvlGridFooterCellViewInfo {
  CL_CLASS(TvlGridRowFooterCellViewInfo, TvlGridFooterCellViewInfo)
 public:
  TvlGridRowFooterViewInfo* Container() const {
    return static_cast<TvlGridRowFooterViewInfo*>(TvlGridFooterCellViewInfo::Container());
  }
  TvlCustomGridRow* GridRecord() const;

 protected:
  String GetSummaryText() override;
};

// The group footers of one row, innermost group first.
class TvlGridRowFootersViewInfo : public TObject {
  CL_CLASS(TvlGridRowFootersViewInfo, TObject)
 public:
  virtual void Create(TvlCustomGridRowViewInfo* ARowViewInfo);
  void Destroy() override;

  virtual void BeforeRecalculation();
  // Places the footers from (ALeftBound, ATopBound) down.
  virtual void Calculate(Integer ALeftBound, Integer ATopBound);
  virtual Integer CalculateHeight();
  virtual TClass GetItemClass();
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void Offset(Integer ADeltaX, Integer ADeltaY);

  Integer GetCellBestFitWidth(TvlGridColumn* AColumn);
  // The top of the first footer whose Level is ALevel or more; False without one.
  Boolean GetTopBound(Integer ALevel, Integer& ATopBound);
  void Paint();

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlGridRowFooterViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  Integer Height();
  TvlCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  TvlGridTableViewInfo* GridViewInfo() const;

 private:
  void CreateItems();
  Integer FHeight{-1};
  std::vector<TvlGridRowFooterViewInfo*> FItems;
  TvlCustomGridRowViewInfo* FRowViewInfo{};
};

class TvlCustomGridIndicatorItemViewInfo;

// The indicator column: an item beside the header, each row and the footer.
class TvlGridIndicatorViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridIndicatorViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  void Destroy() override;

  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean GetVisible() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridViewCellViewInfo::Calculate;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  virtual Boolean GetAlwaysVisible();
  virtual TClass GetRowItemClass();

  TvlCustomGridIndicatorItemViewInfo* AddItem(TClass AItemClass);
  TvlCustomGridIndicatorItemViewInfo* AddItem(Integer ATopBound, Integer AHeight, TClass AItemClass);
  TvlCustomGridIndicatorItemViewInfo* AddRowItem(TvlCustomGridRowViewInfo* ARowViewInfo);
  void CalculateRowItem(TvlCustomGridRowViewInfo* ARowViewInfo, TvlCustomGridIndicatorItemViewInfo* AItem);
  TRect GetRowItemBounds(TvlCustomGridRecord* AGridRecord);
  // The item leaves the list (it is being freed).
  void RemoveItem(TvlCustomGridIndicatorItemViewInfo* AItem);

  Boolean AlwaysVisible() { return GetAlwaysVisible(); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlCustomGridIndicatorItemViewInfo* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  TvlGridTableView* GridView() const;
  TvlGridTableViewInfo* GridViewInfo() const;

 private:
  std::vector<TvlCustomGridIndicatorItemViewInfo*> FItems;
};

// An item of the indicator; handed to OnCustomDrawIndicatorCell.
class TvlCustomGridIndicatorItemViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridIndicatorItemViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridIndicatorViewInfo* AContainer);
  void Destroy() override;

  Integer CalculateWidth() override;
  TClass GetHitTestClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean HasCustomDraw() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;

  TvlGridIndicatorViewInfo* Container() const { return FContainer; }
  TvlGridTableView* GridView() const;
  TvlGridTableViewInfo* GridViewInfo() const;

 private:
  TvlGridIndicatorViewInfo* FContainer{};
};

class TvlGridIndicatorHeaderItemViewInfo : public TvlCustomGridIndicatorItemViewInfo {
  CL_CLASS(TvlGridIndicatorHeaderItemViewInfo, TvlCustomGridIndicatorItemViewInfo)
 public:
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean GetHotTrack() override { return IsCustomizationMarkVisible(); }
  String GetHintText() override;
  virtual Boolean IsCustomizationMarkVisible();
  // A click opens the controller's quick customization popup; the item
  // owns it while the controller has one and keeps it open when recreated.
  Boolean HasPopup() override { return IsCustomizationMarkVisible(); }
  TvlCustomGridPopup* GetPopup() override;
  void ShowPopup() override;
  Boolean ClosePopupOnOwnerLoss() override { return false; }
};

class TvlGridIndicatorRowItemViewInfo : public TvlCustomGridIndicatorItemViewInfo {
  CL_CLASS(TvlGridIndicatorRowItemViewInfo, TvlCustomGridIndicatorItemViewInfo)
 public:
  void Destroy() override;
  TBitmap* GetBackgroundBitmap() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  virtual TvlIndicatorKind GetIndicatorKind();
  virtual TRect GetSizingEdgeBounds();

  TvlIndicatorKind IndicatorKind() { return GetIndicatorKind(); }
  TvlCustomGridRow* GridRecord() const;
  TvlCustomGridRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  void SetRowViewInfo(TvlCustomGridRowViewInfo* Value) { FRowViewInfo = Value; }

 private:
  Boolean CanSizeRow();
  TvlCustomGridRowViewInfo* FRowViewInfo{};
};

class TvlGridIndicatorFooterItemViewInfo : public TvlCustomGridIndicatorItemViewInfo {
  CL_CLASS(TvlGridIndicatorFooterItemViewInfo, TvlCustomGridIndicatorItemViewInfo)
 public:
  TBitmap* GetBackgroundBitmap() override;
  TvlBorders GetBorders() override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  virtual TRect GetBordersBounds();
  virtual TRect GetSeparatorBounds();
  Integer SeparatorWidth();
  TRect BordersBounds() { return GetBordersBounds(); }
  TRect SeparatorBounds() { return GetSeparatorBounds(); }
};
