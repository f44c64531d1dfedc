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

#include "lib/grid/card/vlGridCardViewRowLayout.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"

class TvlGridCard;
class TvlGridCardView;
class TvlGridCardViewInfo;
class TvlGridCardViewRow;
class TvlGridCardRowLayout;
class TvlTimer;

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
// header width, and whether it is part or fully visible.
class TvlGridCardRowViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridCardRowViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlGridCardViewInfo* ACardViewInfo, Integer AIndex);
  // The own header width: what the caption takes.
  virtual Integer CalculateHeaderWidth();
  // Both the caption and the value are shown.
  virtual Boolean HasLimitedHeaderSpace();
  void BeforeRecalculation() override;

  // The height once computed (a text line per LineCount); can be written.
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

  TvlGridCardViewInfo* CardViewInfo() const { return FCardViewInfo; }
  Integer Index() const { return FIndex; }
  TvlGridCardViewRow* Row() const;
  Boolean PartVisible() const { return FPartVisible; }
  void SetPartVisible(Boolean Value) { FPartVisible = Value; }
  Boolean FullyVisible() const { return FFullyVisible; }
  void SetFullyVisible(Boolean Value) { FFullyVisible = Value; }

 protected:
  Integer CalculateHeight() override { return RowHeight(); }
  Integer CalculateWidth() override { return FRowWidth; }

 private:
  TvlGridCardViewInfo* FCardViewInfo{};
  Integer FHeight{};
  Integer FIndex{};
  Boolean FPartVisible{};
  Boolean FFullyVisible{};
  Integer FRowWidth{};
};
using TvlGridCardRowViewInfoClass = TClassOf<TvlGridCardRowViewInfo>;

class TvlGridCardDataRowViewInfo : public TvlGridCardRowViewInfo {
  CL_CLASS(TvlGridCardDataRowViewInfo, TvlGridCardRowViewInfo)
};
class TvlGridCardCaptionRowViewInfo : public TvlGridCardRowViewInfo {
  CL_CLASS(TvlGridCardCaptionRowViewInfo, TvlGridCardRowViewInfo)
};
class TvlGridCardCategoryRowViewInfo : public TvlGridCardCaptionRowViewInfo {
  CL_CLASS(TvlGridCardCategoryRowViewInfo, TvlGridCardCaptionRowViewInfo)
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

  // Cell and record overrides.
  void BeforeRecalculation() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  void CalculateExpandButtonBounds(TRect& R) override;
  Boolean HasExpandButtonHitTest() override { return false; }
  TRect GetContentBounds() override;
  TRect GetBoundsForItem(TvlCustomGridTableItem* AItem) override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Boolean GetFullyVisible() override;

  // The card's content width for its layout (the border taken off).
  Integer LayoutWidth();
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
