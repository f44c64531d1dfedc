// The content of one card: the card view info with one row view info per
// visible row of the view, the card row layout that places the rows visible
// in this card layer by layer, the scroll buttons of a card whose rows do not
// fit, the card's expand button, and the per-record cache item that
// remembers how far a card's rows are scrolled.
//
// The row view infos here carry what the layout needs (their width and
// height, their header width, their visibility); their cells, looks and
// painting belong to the rows' own unit.
#pragma once

#include <vector>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewRowLayout.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"

class TvlGridCard;
class TvlGridCardView;
class TvlGridCardViewInfo;
class TvlGridCardViewRow;
class TvlGridCardRowLayout;
class TvlGridCardRowCaptionViewInfo;
class TvlGridCardRowDataViewInfo;
class TvlGridCardsViewInfo;
class TvlTimer;
class TvlGridItemContainerZone;

class TvlGridCardViewInfoCacheItem : public TvlCustomGridTableViewInfoCacheItem {
  CL_CLASS(TvlGridCardViewInfoCacheItem, TvlCustomGridTableViewInfoCacheItem)
 public:
  // Forgets the top row too: the card starts at row 0 again.
  void UnassignValues(Boolean AKeepMaster) override;
  Integer TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(Integer Value) {
    FTopRowIndex = Value;
    FIsTopRowIndexAssigned = true;
  }
  Boolean IsTopRowIndexAssigned() const { return FIsTopRowIndexAssigned; }

 private:
  Integer FTopRowIndex{};
  Boolean FIsTopRowIndexAssigned{};
};

// --- Row view infos ---------------------------------------------------------------------------

// One row visible in a card: its width (its share of a layer), height and
// header width, its caption and value cells, the category indent and the
// expand button in front of them, and whether it is part or fully visible.
class TvlGridCardRowViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridCardRowViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridCardViewInfo* ACardViewInfo, Integer AIndex);
  void Destroy() override;
  // The row's width minus its content width, plus the caption's real width, plus 2.
  virtual Integer CalculateHeaderWidth();
  // Both the caption and the value are shown.
  virtual Boolean HasLimitedHeaderSpace();
  // A category row's expand button; the card's indent rule.
  virtual Boolean HasExpandButton();
  virtual Boolean HasIndent();
  virtual Integer GetIndentWidth();
  // The look of the indent: the category row's in this card.
  virtual void GetIndentViewParams(TvlViewParams& AParams);
  virtual TClassOf<TvlGridCardRowCaptionViewInfo> GetCaptionViewInfoClass();
  virtual TClassOf<TvlGridCardRowDataViewInfo> GetDataViewInfoClass();
  // Raises AHeight for the card's expand button, the row's expand button
  // and (category rows) the category separator.
  virtual void AdjustHeight(Integer& AHeight);
  // The caption's and the value's width in the content.
  virtual Integer CalculateCaptionWidth();
  virtual Integer CalculateDataWidth();
  // The default height of a row with no card: the larger of its caption's
  // and its value's, raised as AdjustHeight does.
  static Integer GetDefaultHeight(TvlGridCardView* AView, TvlGridCardViewRow* ARow, TvlCanvas* ACanvas);
  // The row view info may show its row in another record of the card: its
  // cells are still the row's, and none is hot, pressed, clicked or editing.
  virtual Boolean CanShowRecord();
  // The card shows another record: what was worked out for the old one goes.
  virtual void RecordChanged();

  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridViewCellViewInfo::Calculate;
  TRect CalculateContentBounds() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TClass GetHitTestClass() override { return nullptr; }
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Boolean GetIsDesignSelected() override;

  // The height once computed; can be written.
  Integer RowHeight();
  void SetRowHeight(Integer Value) { FHeight = Value; }
  // The width asked for: the card's content width in a simple layout, else
  // Position.Width (0: an automatic share).
  Integer RequestedWidth();
  // The width given by the layer.
  Integer RowWidth() const { return FRowWidth; }
  void SetRowWidth(Integer Value) { FRowWidth = Value; }
  // OptionsView.CaptionWidth when not 0, else the own header width.
  Integer HeaderWidth();
  // The width in front of the cells: the indent and the expand area.
  Integer LeadingWidth();
  TRect IndentBounds();
  TRect ExpandButtonAreaBounds();
  TRect ExpandButtonBounds();
  Boolean Expanded();
  void SetExpanded(Boolean Value);
  // The row is not among the rows of the card's layout.
  Boolean Hidden();

  TvlGridCardRowCaptionViewInfo* CaptionViewInfo() const { return FCaptionViewInfo; }
  TvlGridCardRowDataViewInfo* DataViewInfo() const { return FDataViewInfo; }
  TvlGridCardViewInfo* CardViewInfo() const { return FCardViewInfo; }
  TvlGridCard* GridRecord() const;
  TvlGridCardView* CardView() const;
  Integer Index() const { return FIndex; }
  TvlGridCardViewRow* Row() const;
  Boolean PartVisible() const { return FPartVisible; }
  void SetPartVisible(Boolean Value) { FPartVisible = Value; }
  Boolean FullyVisible() const { return FFullyVisible; }
  void SetFullyVisible(Boolean Value) { FFullyVisible = Value; }
  // Placed by the card's layout in its latest calculation.
  Boolean Placed() const { return FPlaced; }
  void SetPlaced(Boolean Value) { FPlaced = Value; }

 protected:
  Integer CalculateHeight() override { return RowHeight(); }
  Integer CalculateWidth() override { return FRowWidth; }
  virtual Integer DoCalculateRowHeight();
  virtual Boolean HasCategorySeparator() { return false; }

 private:
  TvlGridCardRowCaptionViewInfo* FCaptionViewInfo{};
  TvlGridCardViewInfo* FCardViewInfo{};
  TvlGridCardRowDataViewInfo* FDataViewInfo{};
  Integer FHeight{};
  Integer FIndex{};
  Boolean FPartVisible{};
  Boolean FFullyVisible{};
  Boolean FPlaced{};
  Integer FRowWidth{};
};
using TvlGridCardRowViewInfoClass = TClassOf<TvlGridCardRowViewInfo>;

class TvlGridCardDataRowViewInfo : public TvlGridCardRowViewInfo {
  CL_CLASS(TvlGridCardDataRowViewInfo, TvlGridCardRowViewInfo)
 public:
  TClassOf<TvlGridCardRowDataViewInfo> GetDataViewInfoClass() override;
};
class TvlGridCardCaptionRowViewInfo : public TvlGridCardRowViewInfo {
  CL_CLASS(TvlGridCardCaptionRowViewInfo, TvlGridCardRowViewInfo)
 public:
  TClassOf<TvlGridCardRowCaptionViewInfo> GetCaptionViewInfoClass() override;
  TClassOf<TvlGridCardRowDataViewInfo> GetDataViewInfoClass() override;
};
// A category row: taller by the category separator, drawn as a band at its
// top in the CategorySeparator colour (a middle row of the card only).
class TvlGridCardCategoryRowViewInfo : public TvlGridCardCaptionRowViewInfo {
  CL_CLASS(TvlGridCardCategoryRowViewInfo, TvlGridCardCaptionRowViewInfo)
 public:
  virtual TColor GetCategorySeparatorColor();
  void AdjustHeight(Integer& AHeight) override;
  TvlBorders GetBorders() override;
  Integer GetBorderWidth(TvlBorder ASide) override;
  TColor GetBorderColor(TvlBorder ASide) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;

 protected:
  Boolean HasCategorySeparator() override;
};

// --- Layers and layouts -----------------------------------------------------------------------

class TvlGridCardRowLayer : public TObject {
  CL_CLASS(TvlGridCardRowLayer, TObject)
 public:
  virtual void ResetCache();
  virtual Integer CalculateLength();     // abstract
  virtual Integer CalculateThickness();  // abstract
  virtual void SetThickness(Integer Value);
  virtual void Create(TvlGridCardRowLayout* AOwner, Integer AIndex);
  virtual void Calculate(Integer AOwnerWidth) {}
  virtual void CalculateRows(const TRect& ABounds, Integer ATopRowIndex, Integer& APartVisibleRowCount,
                             Integer& AVisibleRowCount);  // abstract
  virtual Boolean HasPoint(const TPoint& P);          // abstract

  // From the top-left of the first row to the bottom-right of the last.
  TRect Bounds();
  Integer Index() const { return FIndex; }
  Integer Length();
  TvlGridCardRowLayout* Owner() const { return FOwner; }
  Integer RowCount();
  TvlGridCardRowViewInfo* Rows(Integer AIndex);
  Integer Thickness();

 protected:
  // Places and calculates one row, counting it.
  void CalculateRow(TvlGridCardRowViewInfo* ARow, const TRect& ABounds, Integer& APartVisibleRowCount,
                    Integer& AVisibleRowCount);
  Integer FLength{-1};
  Integer FThickness{-1};

 private:
  Integer FIndex{};
  TvlGridCardRowLayout* FOwner{};
};
using TvlGridCardRowLayerClass = TClassOf<TvlGridCardRowLayer>;

// A line of rows side by side: the rows share the width.
class TvlGridCardRowHorizontalLayer : public TvlGridCardRowLayer {
  CL_CLASS(TvlGridCardRowHorizontalLayer, TvlGridCardRowLayer)
 public:
  Integer CalculateLength() override;
  Integer CalculateThickness() override;
  void Calculate(Integer AOwnerWidth) override;
  void CalculateRows(const TRect& ABounds, Integer ATopRowIndex, Integer& APartVisibleRowCount,
                     Integer& AVisibleRowCount) override;
  Boolean HasPoint(const TPoint& P) override;
  // Shares AOwnerWidth among the rows by their requests.
  virtual void CalculateRowWidths(Integer AOwnerWidth);
};

// A column of rows stacked: all as wide as the layer.
class TvlGridCardRowVerticalLayer : public TvlGridCardRowLayer {
  CL_CLASS(TvlGridCardRowVerticalLayer, TvlGridCardRowLayer)
 public:
  Integer CalculateLength() override;
  Integer CalculateThickness() override;
  void SetThickness(Integer Value) override;
  void Calculate(Integer AOwnerWidth) override;
  void CalculateRows(const TRect& ABounds, Integer ATopRowIndex, Integer& APartVisibleRowCount,
                     Integer& AVisibleRowCount) override;
  Boolean HasPoint(const TPoint& P) override;
  // The common header width of the rows.
  virtual void CalculateRowsHeaderWidth();
  Integer RowsHeaderWidth() const { return FRowsHeaderWidth; }

 private:
  Integer FRowsHeaderWidth{-1};
};

// The rows visible in one card, laid out layer by layer.
class TvlGridCardRowLayout : public TvlGridCardVisibleRowLayoutObject {
  CL_CLASS(TvlGridCardRowLayout, TvlGridCardVisibleRowLayoutObject)
 public:
  virtual void ResetLayers();
  // Moves the running rectangle to layer ALayer (abstract).
  virtual void AdvanceLayerBounds(TRect& ARunning, const TRect& ABounds, TvlGridCardRowLayer* ALayer, Boolean AFirst,
                                  Integer AMaxRowHeight);
  virtual void CalculateLayers(Integer AWidth);
  virtual Integer GetMaxHeaderWidth(const std::vector<TvlGridCardRowViewInfo*>& ARows, Integer ALimit);
  virtual TvlGridCardRowLayerClass GetLayerClass();  // abstract
  virtual Integer GetLayersHeight();                 // abstract
  virtual Integer GetMaxLayerLength();
  virtual Integer GetLayersThicknessWithSeparators();
  virtual Integer GetTotalSeparatorWidth();
  virtual Boolean IsLayerCalculated(TvlGridCardRowLayer* ALayer, Integer ATopRowIndex) { return true; }
  virtual Boolean IsLayerInBounds(const TRect& ALayerBounds, const TRect& ABounds) { return true; }
  virtual void Create(TvlGridCardViewInfo* ACardViewInfo, Boolean ASimple);
  void Destroy() override;
  virtual void Calculate(Integer AWidth);
  virtual void CalculateRows(const TRect& ABounds, Integer ATopRowIndex, Integer& APartVisibleRowCount,
                             Integer& AVisibleRowCount, Integer AMaxRowHeight);
  // -1: the row's own.
  virtual Integer GetHeaderWidth(TvlGridCardRowViewInfo* ARowViewInfo);  // abstract
  virtual TRect GetSeparatorBounds(Integer AIndex);                       // abstract
  virtual Boolean IsLeft(TvlGridCardRowViewInfo* ARowViewInfo);          // abstract
  virtual Boolean IsTop(TvlGridCardRowViewInfo* ARowViewInfo);           // abstract

  Integer GetIndexInLayer(TvlGridCardRowViewInfo* ARowViewInfo);
  Integer GetLayerIndexOf(TvlGridCardRowViewInfo* ARowViewInfo);
  // The first layer whose HasPoint holds, else -1.
  Integer GetLayerIndexAt(const TPoint& P);
  // The row view info of the layout's row AIndex.
  TvlGridCardRowViewInfo* RowViewInfo(Integer AIndex);

  TvlGridCardViewInfo* CardViewInfo() const { return FCardViewInfo; }
  Integer LayerObjectCount() const { return Integer(FLayers.size()); }
  TvlGridCardRowLayer* Layers(Integer AIndex) const { return FLayers.at(size_t(AIndex)); }
  Integer LayersHeight() { return GetLayersHeight(); }
  Integer SeparatorCount() const { return std::max(0, Integer(FLayers.size()) - 1); }
  Integer SeparatorWidth() const { return FSeparatorWidth; }
  void SetSeparatorWidth(Integer Value) { FSeparatorWidth = Value; }
  Boolean Simple() const { return FSimple; }

 private:
  TvlGridCardViewInfo* FCardViewInfo{};
  std::vector<TvlGridCardRowLayer*> FLayers;
  Integer FSeparatorWidth{};
  Boolean FSimple{};
};
using TvlGridCardRowLayoutClass = TClassOf<TvlGridCardRowLayout>;

class TvlGridCardRowHorizontalLayout : public TvlGridCardRowLayout {
  CL_CLASS(TvlGridCardRowHorizontalLayout, TvlGridCardRowLayout)
 public:
  void Create(TvlGridCardViewInfo* ACardViewInfo, Boolean ASimple) override;
  void AdvanceLayerBounds(TRect& ARunning, const TRect& ABounds, TvlGridCardRowLayer* ALayer, Boolean AFirst,
                          Integer AMaxRowHeight) override;
  void Calculate(Integer AWidth) override;
  TvlGridCardRowLayerClass GetLayerClass() override { return ClassOf<TvlGridCardRowHorizontalLayer>(); }
  Integer GetLayersHeight() override { return GetLayersThicknessWithSeparators(); }
  Boolean IsLayerCalculated(TvlGridCardRowLayer* ALayer, Integer ATopRowIndex) override;
  Boolean IsLayerInBounds(const TRect& ALayerBounds, const TRect& ABounds) override;
  Integer GetHeaderWidth(TvlGridCardRowViewInfo* ARowViewInfo) override;
  TRect GetSeparatorBounds(Integer AIndex) override;
  Boolean IsLeft(TvlGridCardRowViewInfo* ARowViewInfo) override;
  Boolean IsTop(TvlGridCardRowViewInfo* ARowViewInfo) override;
  Integer FirstColumnRowsHeaderWidth() const { return FFirstColumnRowsHeaderWidth; }

 private:
  Integer FFirstColumnRowsHeaderWidth{-1};
};

class TvlGridCardRowVerticalLayout : public TvlGridCardRowLayout {
  CL_CLASS(TvlGridCardRowVerticalLayout, TvlGridCardRowLayout)
 public:
  void AdvanceLayerBounds(TRect& ARunning, const TRect& ABounds, TvlGridCardRowLayer* ALayer, Boolean AFirst,
                          Integer AMaxRowHeight) override;
  void Calculate(Integer AWidth) override;
  TvlGridCardRowLayerClass GetLayerClass() override { return ClassOf<TvlGridCardRowVerticalLayer>(); }
  Integer GetLayersHeight() override { return GetMaxLayerLength(); }
  Integer GetHeaderWidth(TvlGridCardRowViewInfo* ARowViewInfo) override;
  TRect GetSeparatorBounds(Integer AIndex) override;
  Boolean IsLeft(TvlGridCardRowViewInfo* ARowViewInfo) override { return true; }
  Boolean IsTop(TvlGridCardRowViewInfo* ARowViewInfo) override;
  // Shares the width among the layers as their thicknesses.
  virtual void CalculateLayerWidths(Integer AWidth);
};

// --- The card ---------------------------------------------------------------------------------

class TvlCustomGridCardScrollButtonViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridCardScrollButtonViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  static constexpr Cardinal ScrollInterval = 300;
  virtual Boolean GetIsDownButton();
  // TopRowIndex one further (down) or back (up).
  virtual void Scroll();
  virtual void Create(TvlGridCardViewInfo* ACardViewInfo);
  void Destroy() override;
  Boolean GetVisible() override;
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  void StateChanged(TvlGridCellState APrevState) override;
  Boolean GetHotTrack() override { return true; }
  Boolean CaptureMouseOnPress() override { return true; }
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TvlGridCardViewInfo* CardViewInfo() const { return FCardViewInfo; }
  Boolean IsDownButton() { return GetIsDownButton(); }
  Boolean IsScrolling() const { return FScrollTimer != nullptr; }

 private:
  void StopScrolling();
  void ScrollTimerHandler(TObject* Sender);
  TvlGridCardViewInfo* FCardViewInfo{};
  TvlTimer* FScrollTimer{};
};

class TvlGridCardScrollButtonDownViewInfo : public TvlCustomGridCardScrollButtonViewInfo {
  CL_CLASS(TvlGridCardScrollButtonDownViewInfo, TvlCustomGridCardScrollButtonViewInfo)
 public:
  Boolean GetIsDownButton() override { return true; }
};

class TvlGridCardScrollButtonUpViewInfo : public TvlCustomGridCardScrollButtonViewInfo {
  CL_CLASS(TvlGridCardScrollButtonUpViewInfo, TvlCustomGridCardScrollButtonViewInfo)
 public:
  Boolean GetIsDownButton() override { return false; }
};

class TvlGridCardExpandButtonViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridCardExpandButtonViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridCardViewInfo* ACardViewInfo);
  Boolean GetVisible() override;
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  Boolean GetHotTrack() override { return true; }
  Boolean CaptureMouseOnPress() override { return true; }
  Boolean HasPoint(const TPoint& P) override;
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  // Expands or collapses the card.
  void Click() override;
  TvlGridCardViewInfo* CardViewInfo() const { return FCardViewInfo; }

 private:
  TvlGridCardViewInfo* FCardViewInfo{};
};

class TvlGridCardViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TvlGridCardViewInfo, TvlCustomGridRecordViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  void Destroy() override;

  virtual void CalculateLayout();
  virtual void CalculateRows();
  // Counts again the rows from TopRowIndex on, up to the first not visible.
  virtual void RecountVisibleRows();
  virtual Integer GetExpandButtonAreaWidth();
  virtual Integer GetExpandButtonSize();
  virtual Integer GetMaxRowHeight();
  virtual TRect GetRestSpaceBounds();
  virtual TRect GetScrollableAreaBounds();
  virtual Integer GetScrollButtonHeight();
  virtual Boolean HasLayerSeparators();
  virtual Boolean IsRowPartVisible(TvlGridCardRowViewInfo* ARowViewInfo);
  virtual Boolean IsRowFullyVisible(TvlGridCardRowViewInfo* ARowViewInfo);
  virtual Boolean CanScrollRows();
  virtual TvlGridCardRowViewInfoClass GetRowViewInfoClass(TvlGridCardViewRow* ARow);
  virtual void MakeRowVisible(TvlGridCardViewRow* ARow);
  virtual Boolean NeedsScrollingDown();
  virtual Boolean NeedsScrollingUp();
  virtual TvlGridCardExpandButtonAlignment GetExpandButtonAlignment();
  virtual TColor GetLayerSeparatorColor();
  // A middle row that fills a whole line of the card's layout.
  virtual Boolean HasCategorySeparator(TvlGridCardRowViewInfo* ARowViewInfo);
  // The row belongs to a category and is at the left of its layer.
  virtual Boolean HasIndent(TvlGridCardRowViewInfo* ARowViewInfo);
  virtual void GetCardBorderViewParams(TvlViewParams& AParams);
  // The expand button's area in the first caption row when the card shows it.
  TRect GetExpandButtonAreaBounds() override;
  // The drop place of a dragged row at the hit test (nil: none).
  virtual TvlGridItemContainerZone* GetZone(TvlCustomGridHitTest* AHitTest);
  virtual TRect GetZoneBounds(TvlGridItemContainerZone* AZone);
  virtual Boolean IsZoneVertical(TvlGridItemContainerZone* AZone);
  // The row view info carrying the card's expand button (nil: none shown).
  TvlGridCardRowViewInfo* ExpandButtonRowViewInfo();

  // Cell and record overrides.
  // A card whose rows are the view's visible rows and in which nothing is
  // hot, pressed, clicked or editing shows another record after a scroll.
  Boolean CanShowRecord(TvlCustomGridRecord* ARecord) override;
  void ShowRecord(TvlCustomGridRecord* ARecord) override;
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  void CalculateExpandButtonBounds(TRect& R) override;
  Boolean HasExpandButtonHitTest() override { return false; }
  TRect GetContentBounds() override;
  TRect GetBoundsForItem(TvlCustomGridTableItem* AItem) override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Boolean GetFullyVisible() override;
  Boolean GetVisible() override;
  // At most the cards view info's MaxCardHeight.
  Integer GetHeight() override;
  Integer GetWidth() override { return CalculateWidth(); }
  void MainCalculate(Integer ALeftBound, Integer ATopBound) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  TvlCustomGridCellViewInfo* GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) override;
  TRect GetBackgroundBitmapBounds() override { return RestSpaceBounds(); }
  void GetViewParams(TvlViewParams& AParams) override;

  // The card's content width for its layout (the border taken off).
  Integer LayoutWidth();
  // The records area that placed the card (nil outside a card view's view info).
  TvlGridCardsViewInfo* CardsViewInfo() const;
  Integer Col() const { return FCol; }
  void SetCol(Integer Value) { FCol = Value; }
  Integer Row() const { return FRow; }
  void SetRow(Integer Value) { FRow = Value; }
  Integer CardBorderWidth();
  TvlGridCard* GridRecord() const;
  TvlGridCardView* GridView() const;
  TvlGridCardRowLayout* Layout() const { return FLayout; }
  Integer PartVisibleRowCount() const { return FPartVisibleRowCount; }
  Integer VisibleRowCount() const { return FVisibleRowCount; }
  Integer RowViewInfoCount() const { return Integer(FRowViewInfos.size()); }
  // By the row's visible index in the view.
  TvlGridCardRowViewInfo* RowViewInfos(Integer AIndex) const { return FRowViewInfos.at(size_t(AIndex)); }
  TvlGridCardScrollButtonDownViewInfo* ScrollButtonDown() const { return FScrollButtonDown; }
  TvlGridCardScrollButtonUpViewInfo* ScrollButtonUp() const { return FScrollButtonUp; }
  TvlGridCardExpandButtonViewInfo* ExpandButtonViewInfo() const { return FExpandButtonViewInfo; }
  TRect RestSpaceBounds() { return GetRestSpaceBounds(); }
  TRect ScrollableAreaBounds() { return GetScrollableAreaBounds(); }
  // Read from the record's cache item (0 when it holds none).
  Integer TopRowIndex();
  // Below 0 is 0; a change recalculates the card.
  void SetTopRowIndex(Integer Value);

 private:
  TvlGridCardViewInfoCacheItem* CacheItem();
  // The row layout of the card's record.
  void CreateLayout();
  Integer FCol{};
  TvlGridCardExpandButtonViewInfo* FExpandButtonViewInfo{};
  TvlGridCardRowLayout* FLayout{};
  Boolean FLayoutCalculated{};
  Integer FPartVisibleRowCount{};
  Integer FRow{};
  std::vector<TvlGridCardRowViewInfo*> FRowViewInfos;
  TvlGridCardScrollButtonDownViewInfo* FScrollButtonDown{};
  TvlGridCardScrollButtonUpViewInfo* FScrollButtonUp{};
  Integer FVisibleRowCount{};
  Integer FTopRowIndexOffline{};
  TRect FCalculatedBounds{};
};
