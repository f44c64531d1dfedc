// Group rows: the group cell (expand button and caption) and the group's
// summaries after the caption, either as one list in brackets ("(5, 12,50)")
// or aligned under the columns they belong to, optionally stretched over the
// column. Two looks: a framed row, and the Office 2003 row (twice as high,
// the caption at the bottom over a thick coloured line).
#pragma once

#include <vector>

#include "lib/grid/table/vlGridTableRowsViewInfo.h"

class TList;
class TvlAutoWidthObject;
class TvlDataSummaryItem;
class TvlGridColumn;
class TvlGridColumnHeaderViewInfo;
class TvlGridGroupRow;
class TvlGridGroupRowViewInfo;
class TvlGridTableView;

// The caption area of a group row.
class TvlGridGroupCellViewInfo : public TvlGridCellViewInfo {
  CL_CLASS(TvlGridGroupCellViewInfo, TvlGridCellViewInfo)
 public:
  Boolean CanDrawSelected() override { return true; }
  TvlGridGroupRow* GridRecord() const;
  TvlGridGroupRowViewInfo* RecordViewInfo() const;

  TvlAlignmentVert GetAlignmentVert() override;
  TvlBorders GetBorders() override;
  TRect GetBorderBounds(TvlBorder ASide) override;
  TColor GetBorderColor(TvlBorder ASide) override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  String GetText() override;
  TRect GetTextAreaBounds() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean HasCustomDraw() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TBitmap* GetBackgroundBitmap() override;
};

// A text between or around the summary cells of a group row.
class TvlGridGroupRowSpacerViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridGroupRowSpacerViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridGroupRowViewInfo* ARowViewInfo, const String& AText);

  TvlGridTableView* GridView() const;
  TvlGridGroupRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  // Updates the text (a summary cell's separator when IsLast changes).
  void SetSpacerText(const String& AText);

  Integer CalculateWidth() override;
  TvlAlignmentVert GetAlignmentVert() override;
  String GetText() override { return FText; }
  TRect GetTextAreaBounds() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean HasBackground() override { return false; }
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;

 private:
  TvlGridGroupRowViewInfo* FRowViewInfo{};
  String FText;
};

// One group summary value of a group row, followed by its separator text.
class TvlGridGroupSummaryCellViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridGroupSummaryCellViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void GetSeparatorBounds(TRect& ABounds);
  virtual String GetSeparatorText();
  virtual void Create(TvlGridGroupRowViewInfo* ARowViewInfo, const Variant& AValue, TvlDataSummaryItem* ASummaryItem);
  void Destroy() override;

  // The summary item's linked item as a column; nil when it has none.
  TvlGridColumn* Column() const;
  TvlGridTableView* GridView() const;
  Boolean IsLast() const { return FIsLast; }
  void SetIsLast(Boolean Value);
  TvlGridGroupRowViewInfo* RowViewInfo() const { return FRowViewInfo; }
  TvlGridGroupRowSpacerViewInfo* SeparatorViewInfo() const { return FSeparatorViewInfo; }
  TvlDataSummaryItem* SummaryItem() const { return FSummaryItem; }
  const Variant& Value() const { return FValue; }
  // The cell's bounds shrunk by 1 at the top and bottom.
  virtual TRect GetFocusRectBounds();
  TRect FocusRectBounds() { return GetFocusRectBounds(); }

  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using inherited::Calculate;
  Integer CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TvlAlignmentVert GetAlignmentVert() override;
  Boolean GetShowEndEllipsis() override { return true; }
  String GetText() override;
  TRect GetTextAreaBounds() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean HasBackground() override { return false; }
  Boolean HasCustomDraw() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

 private:
  Integer TextWidthOfValue();

  Boolean FIsLast{};
  TvlGridGroupRowViewInfo* FRowViewInfo{};
  TvlGridGroupRowSpacerViewInfo* FSeparatorViewInfo{};
  TvlDataSummaryItem* FSummaryItem{};
  Integer FTextWidth{};  // -1 until measured
  Variant FValue;
};
using TvlGridGroupSummaryCells = std::vector<TvlGridGroupSummaryCellViewInfo*>;

class TvlGridGroupRowViewInfo : public TvlCustomGridRowViewInfo {
  CL_CLASS(TvlGridGroupRowViewInfo, TvlCustomGridRowViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  void Destroy() override;

  virtual TRect GetSeparatorIndentBounds();
  virtual void CreateSpacers();
  virtual void DestroySpacers();
  virtual TClassOf<TvlGridGroupRowSpacerViewInfo> GetSpacerViewInfoClass();
  virtual void CreateSummaryCells();
  virtual void DestroySummaryCells();
  virtual TClassOf<TvlGridGroupSummaryCellViewInfo> GetSummaryCellViewInfoClass();
  virtual void CalculateSummaryCells();
  virtual void PlaceSummaryCells(const TvlGridGroupSummaryCells& ACells, TRect& AAreaBounds, Boolean AAutoWidth,
                                 TAlignment AAlignment);
  // Each cell's width in an auto-width object (the caller frees it).
  virtual TvlAutoWidthObject* CalculateSummaryCellWidths(const TvlGridGroupSummaryCells& ACells,
                                                         Integer AAvailableWidth, Boolean AAutoWidth);
  virtual void GetColumnSummaryCellsAreaBounds(TvlGridColumnHeaderViewInfo* AColumnHeaderViewInfo, TRect& ABounds);
  virtual void GetSummaryBeginningSpacerBounds(TRect& ABounds);
  virtual void GetSummaryEndingSpacerBounds(TRect& ABounds);
  virtual String GetSummaryBeginningSpacerText();
  virtual String GetSummaryEndingSpacerText();
  virtual Boolean DistributeColumnSummaries();
  virtual void GetSummaryCellsAreaBounds(Boolean AForAlignedCells, TRect& ABounds);
  virtual TRect GetSummaryCellsStartBounds(const TRect& AAreaBounds, TvlAutoWidthObject* AWidths, Boolean AAutoWidth,
                                           TAlignment AAlignment);
  virtual TvlGridGroupSummaryCells GetStandardSummaryCells();
  virtual Boolean HasSummaryList();

  // Row overrides.
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using inherited::Calculate;
  void CalculateExpandButtonBounds(TRect& R) override;
  TRect GetExpandButtonAreaBounds() override;
  TRect GetFocusRectBounds() override;
  TBitmap* GetBackgroundBitmap() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  Boolean CanSize() override;
  void ApplyHeight(Integer AValue) override;
  void CheckHeight(Integer& AValue) override;
  // The separator and group footers below are the fixed part.
  Integer GetSizableHeight() override { return DataHeight(); }
  Integer CalculateHeight() override;
  Integer GetRowHeight() override;
  TRect GetSeparatorBounds() override;
  Boolean ShowSeparator() override;
  Boolean HasFooter(Integer ALevel) override;

  TvlGridGroupCellViewInfo* CellViewInfo() const { return FCellViewInfo; }
  TvlGridGroupRow* GridRecord() const;
  TRect SeparatorIndentBounds() { return GetSeparatorIndentBounds(); }
  TvlGridGroupRowSpacerViewInfo* SummaryBeginningSpacerViewInfo() const { return FSummaryBeginningSpacerViewInfo; }
  TvlGridGroupRowSpacerViewInfo* SummaryEndingSpacerViewInfo() const { return FSummaryEndingSpacerViewInfo; }
  Integer SummaryCellViewInfoCount() const { return static_cast<Integer>(FSummaryCellViewInfos.size()); }
  TvlGridGroupSummaryCellViewInfo* SummaryCellViewInfos(Integer AIndex) const { return FSummaryCellViewInfos[size_t(AIndex)]; }
  // The group cell's vertical alignment (the summary cells and spacers share it).
  TvlAlignmentVert CellAlignmentVert();
  Boolean IsOffice11Style();

 private:
  TvlGridGroupCellViewInfo* FCellViewInfo{};
  TvlGridGroupRowSpacerViewInfo* FSummaryBeginningSpacerViewInfo{};
  TvlGridGroupSummaryCells FSummaryCellsWithoutColumns;
  TvlGridGroupSummaryCells FSummaryCellViewInfos;
  TvlGridGroupRowSpacerViewInfo* FSummaryEndingSpacerViewInfo{};
};
