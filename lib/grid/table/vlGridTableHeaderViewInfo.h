// Column containers of the table view: the column header row and the
// group-by box (the footer derives from the header). A container holds one
// column header cell per visible (header) or grouped (group-by box) column,
// made when first asked for; each header cell places its areas (sizing
// edge, filter button, sorting mark, glyph) inside itself. Containers also
// answer the drop zone of a column dragged over them.
#pragma once

#include <vector>

#include "lib/grid/customization/vlGridPopupOwner.h"
#include "lib/grid/customization/vlGridItemContainerZone.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"

class TBitmap;
class TvlAutoWidthItem;
class TvlGridColumn;
class TvlGridColumnHeaderViewInfo;
class TvlGridColumnHeaderAreaViewInfo;
class TvlGridIndicatorViewInfo;
class TvlGridTableView;
class TvlGridTableViewInfo;

// The container kinds a column hit test names.
constexpr Integer vlGridContainerKindCustomizationForm = 1;
constexpr Integer vlGridContainerKindHeader = 2;
constexpr Integer vlGridContainerKindGroupByBox = 3;
constexpr Integer vlGridContainerKindFooter = 4;

// A strip of column header cells.
class TvlGridColumnContainerViewInfo : public TvlCustomGridPartViewInfo {
  CL_CLASS(TvlGridColumnContainerViewInfo, TvlCustomGridPartViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  // Frees every item made.
  void Destroy() override;

  virtual TvlGridColumnHeaderViewInfo* CreateItem(Integer AIndex);
  virtual void CreateItems();
  virtual void DestroyItems();
  virtual TvlGridColumn* GetColumn(Integer AIndex);  // abstract
  virtual Integer GetColumnCount();                  // abstract
  virtual TClass GetItemClass();
  virtual Integer CalculateItemHeight();
  virtual Boolean GetItemsMultiLine() { return false; }
  virtual Integer GetItemMinWidth(TvlGridColumn* AColumn);
  virtual TvlNeighbors GetItemNeighbors(TvlGridColumn* AColumn) { return TvlNeighbors(); }
  virtual Integer GetItemWidth(TvlGridColumn* AColumn);
  virtual TRect GetItemVisibleBounds();
  virtual Boolean GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) { return false; }
  virtual TRect GetItemsAreaBounds() { return Bounds; }
  virtual TvlCustomGridHitTest* GetItemsHitTest(const TPoint& P);
  virtual Integer GetKind();  // abstract
  virtual TRect GetZoneAreaBounds();
  // The drop zone at P (a new object the caller frees); nil when the
  // container is hidden or P is outside its zone area.
  virtual TvlGridItemContainerZone* GetZone(const TPoint& P);

  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  Integer Count() const { return Integer(FItems.size()); }
  // The header of the AIndex-th column, made on first access.
  TvlGridColumnHeaderViewInfo* Items(Integer AIndex);
  // The item made so far at AIndex (nil when not made).
  TvlGridColumnHeaderViewInfo* InternalItems(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  Integer ItemHeight();
  TRect ItemsAreaBounds() { return GetItemsAreaBounds(); }
  Integer Kind() { return GetKind(); }
  TvlGridTableView* GridView() const;
  TvlGridTableViewInfo* GridViewInfo() const;

 private:
  Integer FItemHeight{-1};
  std::vector<TvlGridColumnHeaderViewInfo*> FItems;
};

// A column's header cell (in the header, the group-by box or, as a footer cell, the footer).
class TvlGridColumnHeaderViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridColumnHeaderViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridColumnContainerViewInfo* AContainer, TvlGridColumn* AColumn);
  // Frees the areas.
  void Destroy() override;

  virtual Boolean HasAreaAligned(TAlignment AAlignment);
  virtual void CalculateTextAreaBounds();
  virtual void CalculateVisible(Integer ALeftBound, Integer AWidth);
  virtual Boolean HasFilterButton();
  virtual Boolean HasSizingEdge();
  virtual Boolean CanPress() { return true; }
  virtual Boolean HasSortingMark();
  virtual void CheckWidth(Integer& AValue);
  virtual void EnumAreaClasses(std::vector<TClass>& AClasses);
  virtual String GetCaption();
  virtual Integer GetDataOffset();
  virtual Boolean GetIsPressed();
  virtual Integer GetMaxWidth();
  virtual Integer GetMinWidth();
  virtual Boolean ReserveAreasSpace() { return false; }
  virtual Boolean HasGlyph();

  // Cell overrides.
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridCellViewInfo::Calculate;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TvlAlignmentVert GetAlignmentVert() override;
  TvlBorders GetBorders() override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  Integer GetCellHeight(Integer ATextHeight) const override;
  TClass GetHitTestClass() override;
  Boolean GetHotTrack() override;
  Integer GetHeight() override;
  Integer GetWidth() override;
  Boolean GetMultiLine() override;
  Boolean CalculateMultiLinePainting() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TRect GetRealBounds() override;
  Boolean GetShowEndEllipsis() override;
  String GetText() override { return GetCaption(); }
  TRect GetTextAreaBounds() override { return FTextAreaBounds; }
  TRect GetVisibleBounds() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean HasCustomDraw() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;
  Boolean HasHint() override;
  Boolean IsHintForTruncatedText() override { return true; }
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  void SetWidth(Integer Value) override;
  void StateChanged(TvlGridCellState APrevState) override;
  Integer GetBestFitWidth() override;
  Boolean GetVisible() override;
  Boolean GetVisibleForHitTest() override { return Visible(); }
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  // Fills MinWidth, Width and Fixed of an auto-width item.
  void InitAutoWidthItem(TvlAutoWidthItem* AAutoWidthItem);

  Integer AreaViewInfoCount() const { return Integer(FAreaViewInfos.size()); }
  TvlGridColumnHeaderAreaViewInfo* AreaViewInfos(Integer AIndex) const { return FAreaViewInfos[size_t(AIndex)]; }
  TvlGridColumn* Column() const { return FColumn; }
  TvlGridColumnContainerViewInfo* Container() const { return FContainer; }
  // The left edge of the column's data cells in a row.
  Integer DataOffset() { return GetDataOffset(); }
  // The column's visible index.
  Integer Index();
  // The column's width cannot change (the controller forces it or it is fixed).
  Boolean IsFixed();
  Boolean IsPressed() { return GetIsPressed(); }
  Integer MaxWidth() { return GetMaxWidth(); }
  Integer MinWidth() { return GetMinWidth(); }
  TvlNeighbors Neighbors() const { return FNeighbors; }
  void SetNeighbors(TvlNeighbors Value) { FNeighbors = Value; }
  // The header's width less the first column's level indents.
  Integer RealWidth();
  // How far the cell reaches over the neighbour's border on the left and at the top.
  Integer AdditionalWidthAtLeft() const { return FAdditionalWidthAtLeft; }
  Integer AdditionalHeightAtTop() const { return FAdditionalHeightAtTop; }
  TvlGridTableView* GridView() const;
  TvlGridTableViewInfo* GridViewInfo() const;
  // The width of each border the look-and-feel painter draws for this kind of cell.
  virtual Integer GetCellBorderWidth() const;
  // The height of a cell of this class whose text is ATextHeight high, drawn
  // by APainter: the text, 2 pixels above and below it, and two of the
  // class's borders (the painter's header border size). A class operation:
  // containers ask their item class before any item exists.
  virtual Integer GetCellHeightForTextHeight(Integer ATextHeight, TvlCustomLookAndFeelPainterClass APainter) const;

 protected:
  void CreateAreaViewInfos();
  void DestroyAreaViewInfos();
  void SetIsVisible(Boolean Value) { FIsVisible = Value; }

 private:
  friend class TvlGridColumnHeaderAreaViewInfo;
  // The caption's width with its text offsets (0 without a caption).
  Integer CaptionWidthWithOffset();

  Integer FAdditionalHeightAtTop{};
  Integer FAdditionalWidthAtLeft{};
  std::vector<TvlGridColumnHeaderAreaViewInfo*> FAreaViewInfos;
  Boolean FIsVisible{};
  TvlGridColumn* FColumn{};
  TvlGridColumnContainerViewInfo* FContainer{};
  TvlNeighbors FNeighbors{};
  Integer FRealWidth{};
  TRect FTextAreaBounds{};
  Integer FWidth{-1};
};
using TvlGridColumnHeaderViewInfoClass = TClassOf<TvlGridColumnHeaderViewInfo>;

// A small area inside a column header cell.
class TvlGridColumnHeaderAreaViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridColumnHeaderAreaViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual Boolean DependsOnHeaderState() { return false; }
  virtual Boolean OccupiesSpace() { return true; }
  virtual Boolean ResidesInContent() { return true; }
  virtual void Create(TvlGridColumnHeaderViewInfo* AColumnHeaderViewInfo);
  // Places the area in ABounds (or in the text area when it resides in the
  // content) and takes its room from the text area.
  virtual void Calculate(const TRect& ABounds, TRect& ATextAreaBounds);
  using TvlCustomGridCellViewInfo::Calculate;

  virtual TAlignment GetAreaAlignmentHorz() { return taRightJustify; }
  virtual TvlAlignmentVert GetAreaAlignmentVert() { return vaCenter; }
  // Width and height (0: the whole space).
  virtual Integer GetAreaWidth() { return 0; }
  virtual Integer GetAreaHeight() { return 0; }
  TClass GetHitTestClass() override { return nullptr; }
  Boolean GetVisibleForHitTest() override { return Visible(); }
  void GetViewParams(TvlViewParams& AParams) override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  Boolean HasBackground() override { return false; }

  TAlignment AreaAlignmentHorz() { return GetAreaAlignmentHorz(); }
  TvlAlignmentVert AreaAlignmentVert() { return GetAreaAlignmentVert(); }
  Integer AreaWidth() { return GetAreaWidth(); }
  Integer AreaHeight() { return GetAreaHeight(); }
  TvlGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const { return FColumnHeaderViewInfo; }
  TvlGridColumn* Column() const;

 private:
  TvlGridColumnHeaderViewInfo* FColumnHeaderViewInfo{};
};
using TvlGridColumnHeaderAreaViewInfoClass = TClassOf<TvlGridColumnHeaderAreaViewInfo>;

// The 8-pixel sizing edge straddling the header's right border; never painted.
class TvlGridColumnHeaderHorzSizingEdgeViewInfo : public TvlGridColumnHeaderAreaViewInfo {
  CL_CLASS(TvlGridColumnHeaderHorzSizingEdgeViewInfo, TvlGridColumnHeaderAreaViewInfo)
 public:
  Boolean OccupiesSpace() override { return false; }
  Boolean ResidesInContent() override { return false; }
  void Calculate(const TRect& ABounds, TRect& ATextAreaBounds) override;
  using TvlGridColumnHeaderAreaViewInfo::Calculate;
  Integer GetAreaWidth() override { return SizingEdgeWidth; }
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override { return nullptr; }
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  static constexpr Integer SizingEdgeWidth = 8;
};

// The filter drop-down button: shows always, or while the header is hot or
// pressed. A click opens the controller's filter popup for the column, below
// the button and against the whole header's width; a second click closes it.
class TvlGridColumnHeaderFilterButtonViewInfo : public TvlGridColumnHeaderAreaViewInfo,
                                                public IvlGridFilterPopupOwner {
  CL_CLASS(TvlGridColumnHeaderFilterButtonViewInfo, TvlGridColumnHeaderAreaViewInfo)
 public:
  // IvlCustomGridPopupOwner, IvlGridFilterPopupOwner
  Boolean ClosePopupWhenOwnerLost() override { return ClosePopupOnOwnerLoss(); }
  TRect GetOwnerBounds() override { return GetPopupOwnerBounds(); }
  void PopupClosed() override { CellPopupClosed(); }
  TvlCustomGridTableItem* GetItem() override;
  // The popup stays open while the header is made anew: the new button of
  // the same column in the same kind of container takes it over.
  Boolean HasPopup() override;
  TvlCustomGridPopup* GetPopup() override;
  TRect GetPopupOwnerBounds() override;
  Boolean ClosePopupOnOwnerLoss() override { return false; }
  Boolean CanReclaimPopup() override;
  void ShowPopup() override;
  // A press on the button closes its open popup; that press opens nothing.
  void CellPopupClosed() override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Boolean DependsOnHeaderState() override;
  Boolean OccupiesSpace() override;
  Integer GetAreaWidth() override;
  Integer GetAreaHeight() override;
  Boolean GetVisible() override;
  TClass GetHitTestClass() override;
  Boolean GetHotTrack() override { return true; }
  Boolean IsToggle() override { return true; }
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void StateChanged(TvlGridCellState APrevState) override;
  Boolean MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) override;
  // The column is filtered (the button shows active).
  Boolean Active();

 private:
  // The time of the mouse press that closed the popup (0: none).
  Integer FClosedByPressTime{};
};

class TvlGridColumnHeaderSortingMarkViewInfo : public TvlGridColumnHeaderAreaViewInfo {
  CL_CLASS(TvlGridColumnHeaderSortingMarkViewInfo, TvlGridColumnHeaderAreaViewInfo)
 public:
  Integer GetAreaWidth() override;
  Integer GetAreaHeight() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean SortOrderAscending();
};

class TvlGridColumnHeaderGlyphViewInfo : public TvlGridColumnHeaderAreaViewInfo {
  CL_CLASS(TvlGridColumnHeaderGlyphViewInfo, TvlGridColumnHeaderAreaViewInfo)
 public:
  TAlignment GetAreaAlignmentHorz() override;
  TvlAlignmentVert GetAreaAlignmentVert() override;
  Integer GetAreaWidth() override;
  Integer GetAreaHeight() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TBitmap* Glyph() const;
};

class TvlGridHeaderViewInfo;

// The header's height rule (the banded view stacks rows of headers).
class TvlGridHeaderViewInfoSpecific : public TObject {
  CL_CLASS(TvlGridHeaderViewInfoSpecific, TObject)
 public:
  virtual Integer CalculateHeight();
  virtual Integer GetHeight() { return CalculateHeight(); }
  virtual void Create(TvlGridHeaderViewInfo* AContainerViewInfo) { FContainerViewInfo = AContainerViewInfo; }

  TvlGridHeaderViewInfo* ContainerViewInfo() const { return FContainerViewInfo; }
  TvlGridTableViewInfo* GridViewInfo() const;
  Integer Height() { return GetHeight(); }
  Integer ItemHeight();

 private:
  TvlGridHeaderViewInfo* FContainerViewInfo{};
};
using TvlGridHeaderViewInfoSpecificClass = TClassOf<TvlGridHeaderViewInfoSpecific>;

// The column header row.
class TvlGridHeaderViewInfo : public TvlGridColumnContainerViewInfo {
  CL_CLASS(TvlGridHeaderViewInfo, TvlGridColumnContainerViewInfo)
 public:
  void Create(TvlCustomGridViewInfo* AGridViewInfo) override;
  void Destroy() override;

  // The indicator's header item beside the header.
  virtual void AddIndicatorItem(TvlGridIndicatorViewInfo* AIndicatorViewInfo, Integer ATopBound);
  virtual void CalculateColumnAutoWidths();
  virtual void CalculateColumnWidths();
  virtual void CalculateItems();
  virtual Boolean IsColumnAutoWidth();
  // Fills ABounds with the header's background bitmap; False without one.
  virtual Boolean DrawItemsAreaBackground(TvlCanvas* ACanvas, const TRect& ABounds);
  virtual TBitmap* GetItemsAreaBackgroundBitmap();
  // Calculated even while hidden (the rows need the column widths).
  virtual Boolean IsAlwaysCalculated() { return true; }
  virtual Boolean IsHeightAssigned();

  // Sets each visible column's Width to its header's real width, inside one view update.
  void AssignColumnWidths();

  // Container and part overrides.
  TvlGridColumn* GetColumn(Integer AIndex) override;
  Integer GetColumnCount() override;
  Integer CalculateItemHeight() override;
  Boolean GetItemsMultiLine() override;
  Boolean GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) override;
  TvlNeighbors GetItemNeighbors(TvlGridColumn* AColumn) override;
  Integer GetKind() override;
  TRect GetZoneAreaBounds() override;
  TvlGridPartAlignment GetAlignment() override { return gpaTop; }
  Boolean GetIsAutoWidth() override { return false; }
  Boolean GetIsScrollable() override { return true; }
  Boolean GetVisible() override;
  TBitmap* GetBackgroundBitmap() override { return GetItemsAreaBackgroundBitmap(); }
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridCellViewInfo::Calculate;
  void CalculateVisible() override;
  void CalculateInvisible() override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;

  // The sum of the items' widths.
  Integer HeaderWidth();
  TvlGridHeaderViewInfoSpecific* Specific() const { return FSpecific; }

  // The drop zone reaches this far above and below the header.
  static constexpr Integer ZoneAreaMargin = 15;
  // The height a wrapped caption is measured in.
  static constexpr Integer MeasureExtentHeight = 10000;

 private:
  TvlGridHeaderViewInfoSpecific* FSpecific{};
};

// The box above the header holding the grouped columns as a staircase.
class TvlGridGroupByBoxViewInfo : public TvlGridColumnContainerViewInfo {
  CL_CLASS(TvlGridGroupByBoxViewInfo, TvlGridColumnContainerViewInfo)
 public:
  TvlGridColumn* GetColumn(Integer AIndex) override;
  Integer GetColumnCount() override;
  TClass GetItemClass() override;
  Integer CalculateItemHeight() override;
  Integer GetItemWidth(TvlGridColumn* AColumn) override;
  Integer GetKind() override;
  TvlGridPartAlignment GetAlignment() override { return gpaTop; }
  Boolean GetIsAutoWidth() override { return true; }
  Boolean GetIsScrollable() override { return false; }
  Boolean GetVisible() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TvlAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  String GetText() override;
  TRect GetTextAreaBounds() override;
  void GetViewParams(TvlViewParams& AParams) override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridCellViewInfo::Calculate;

  // The two connector rectangles from header AIndex to the next (vertical, then horizontal).
  void GetConnectorBounds(Integer AIndex, TRect& AVertical, TRect& AHorizontal);
  // While set, headers reserve room for hidden filter buttons (their widths are measured).
  Boolean CalculatingColumnWidth() const { return FCalculatingColumnWidth; }

  static constexpr Integer ItemsLeftOffset = 6;
  static constexpr Integer ItemsTopOffset = 8;
  static constexpr Integer ItemsSpacing = 4;

 private:
  Boolean FCalculatingColumnWidth{};
};

// A grouped column's header in the group-by box.
class TvlGridGroupByBoxColumnHeaderViewInfo : public TvlGridColumnHeaderViewInfo {
  CL_CLASS(TvlGridGroupByBoxColumnHeaderViewInfo, TvlGridColumnHeaderViewInfo)
 public:
  TvlGridGroupByBoxViewInfo* Container() const {
    return static_cast<TvlGridGroupByBoxViewInfo*>(inherited::Container());
  }
  String GetCaption() override;
  Boolean ReserveAreasSpace() override;
  TRect GetVisibleBounds() override { return TRect{}; }
  void CalculateVisible(Integer ALeftBound, Integer AWidth) override;
};
