// Where the cards go: the records area of the card view works out the card
// width (fixed, or CardAutoWidth filling the area with whole columns) and
// height, and places the cards from the top record on down columns
// (ldHorizontal) or along lines (ldVertical), remembering them in a table of
// columns. The separators between columns or lines of cards are also the
// handles that size the cards. The view's view info ties these together;
// the painters draw the view (separators, then the cards) and each card
// (borders, scroll buttons, layer separators, rows, expand button).
#pragma once

#include <vector>

#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"

class TvlGridCardView;
class TvlGridCardViewInfo;
class TvlGridCardsViewInfo;
class TvlGridCardViewViewInfo;
class TvlGridItemContainerZone;
class TvlRegion;

// The cards of one column (ldHorizontal) or, in ldVertical, the cards at one
// place of every line, from top to bottom.
class TvlGridCardViewColumn : public TObject {
  CL_CLASS(TvlGridCardViewColumn, TObject)
 public:
  virtual void Create(TvlGridCardsViewInfo* ACardsViewInfo, Integer AIndex);
  // The first card whose bottom is below APos, else the last (nil when empty).
  TvlGridCardViewInfo* GetNearestRow(Integer APos);
  // Stores ACard at AIndex (replacing or appending) and gives it its place.
  void SetRow(Integer AIndex, TvlGridCardViewInfo* ACard);
  Integer Index() const { return FIndex; }
  // The last visible card (nil when none).
  TvlGridCardViewInfo* LastRow();
  Integer RowCount() const { return Integer(FRows.size()); }
  TvlGridCardViewInfo* Rows(Integer AIndex) const { return FRows.at(size_t(AIndex)); }
  // The cards up to and including the last visible one.
  Integer VisibleRowCount();

 private:
  TvlGridCardsViewInfo* FCardsViewInfo{};
  Integer FIndex{};
  std::vector<TvlGridCardViewInfo*> FRows;
};

class TvlGridCardViewColumns : public TObject {
  CL_CLASS(TvlGridCardViewColumns, TObject)
 public:
  virtual void Create(TvlGridCardsViewInfo* ACardsViewInfo);
  void Destroy() override;
  void Clear();
  Integer Count() const { return Integer(FItems.size()); }
  // AIndex just past the end appends a new column.
  TvlGridCardViewColumn* Items(Integer AIndex);
  TvlGridCardViewColumn* Last() const { return FItems.empty() ? nullptr : FItems.back(); }
  // The columns up to and including the last whose first card is visible.
  Integer VisibleCount();

 private:
  TvlGridCardsViewInfo* FCardsViewInfo{};
  std::vector<TvlGridCardViewColumn*> FItems;
};

// The records area of the card view.
class TvlGridCardsViewInfo : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TvlGridCardsViewInfo, TvlCustomGridRecordsViewInfo)
 public:
  void Create(TvlCustomGridTableViewInfo* AGridViewInfo) override;
  void Destroy() override;

  virtual Integer CalculateCardHeight();
  virtual Integer CalculateCardRowDefaultHeight(Integer AVisibleIndex);
  virtual Integer CalculateCardWidth();
  virtual Integer CalculateDataHeight();
  virtual Integer CalculateMaxCardHeight();
  virtual Integer CalculateDataWidth(Integer AWidth);
  virtual Boolean GetAutoCellHeight();
  virtual Integer GetColumnSpacing();  // abstract
  virtual Integer GetLineSpacing();    // abstract
  virtual TvlGridItemContainerZone* GetZone(TvlCustomGridHitTest* AHitTest);
  virtual Boolean UseCardHeight();
  virtual Boolean UseCardRowHeights();
  // The cards PlaceCards would count visible from the record AFirstRecordIndex
  // on (down) or back (up), worked out from the card size of the last layout
  // when every card has it (UseCardHeight); False when it must lay out.
  Boolean GetEqualSizeVisibleCount(Integer AFirstRecordIndex, Boolean ACalculateDown, Integer& ACount);
  // Places the cards from the first record on (the variants).
  virtual void PlaceCards() {}

  // Record view overrides.
  void CalculateBounds() override;
  void CalculateContentBounds(TRect& R) override;
  Integer CalculateVisibleCount() override;
  Boolean GetAutoRecordHeight() override;
  // The card view never scrolls by pixels.
  Integer GetItemLeftBound(Integer AIndex) override { return 0; }
  Integer GetItemTopBound(Integer AIndex) override { return 0; }
  Integer GetItemsOffset(Integer ARecordCountDelta) override { return 0; }
  void OffsetItem(Integer AIndex, Integer AOffset) override {}
  Boolean CanOffset(Integer ARecordCountDelta) override { return false; }
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TvlCustomGridRecordViewInfo* GetRealItem(TvlCustomGridRecord* ARecord) override;
  Boolean IsCellMultiLine(TvlCustomGridTableItem* AItem) override;

  // The default height of every visible row, by visible index.
  std::vector<Integer> CardRowHeights;

  Boolean AutoCellHeight() { return GetAutoCellHeight(); }
  Integer CardBorderWidth();
  Integer CardContentWidth() { return FCardWidth - 2 * CardBorderWidth(); }
  Integer CardHeight() const { return FCardHeight; }
  Integer CardWidth() const { return FCardWidth; }
  TvlGridCardViewColumns* Columns() const { return FColumns; }
  Integer ColumnSpacing() { return GetColumnSpacing(); }
  Integer ColumnWidth() { return FCardWidth + GetColumnSpacing(); }
  Integer LineSpacing() { return GetLineSpacing(); }
  Integer MaxCardHeight() const { return FMaxCardHeight; }
  Integer PartVisibleCount() const { return FPartVisibleCount; }
  Integer RowHeight() { return FCardHeight + GetLineSpacing(); }
  TvlGridCardView* GridView() const;
  TvlGridCardViewViewInfo* GridViewInfo() const;
  TvlGridCardViewInfo* Cards(Integer AIndex);

 protected:
  // Takes the card at position AIndex (made on first need); nil past the records.
  TvlGridCardViewInfo* TakeCard(Integer AIndex);
  Integer FPartVisibleCount{};
  Integer FVisible{};

 private:
  Integer FCardHeight{-1};
  Integer FCardWidth{};
  TvlGridCardViewColumns* FColumns{};
  Integer FMaxCardHeight{};
};
using TvlGridCardsViewInfoClass = TClassOf<TvlGridCardsViewInfo>;

// Cards down columns, then into the next column (ldHorizontal).
class TvlGridCardsHorizontalViewInfo : public TvlGridCardsViewInfo {
  CL_CLASS(TvlGridCardsHorizontalViewInfo, TvlGridCardsViewInfo)
 public:
  Integer GetColumnSpacing() override;
  Integer GetLineSpacing() override;
  void PlaceCards() override;
};

// Cards along lines, then into the next line (ldVertical).
class TvlGridCardsVerticalViewInfo : public TvlGridCardsViewInfo {
  CL_CLASS(TvlGridCardsVerticalViewInfo, TvlGridCardsViewInfo)
 public:
  Integer GetColumnSpacing() override;
  Integer GetLineSpacing() override;
  void PlaceCards() override;
};

// The bars between columns (ldHorizontal) or lines (ldVertical) of cards and
// their hit rectangles, which size the cards.
class TvlGridCardViewSeparatorsViewInfo : public TObject {
  CL_CLASS(TvlGridCardViewSeparatorsViewInfo, TObject)
 public:
  virtual void Create(TvlGridCardViewViewInfo* AGridViewInfo);
  void Destroy() override;
  // The client bounds shrunk by CardIndent.
  virtual TRect GetAreaBounds();
  virtual TRect GetHitRect(Integer AIndex);  // abstract
  virtual Integer GetHitRectCount();         // abstract
  virtual void Calculate();                  // abstract
  // Only with card sizing and inside the client bounds.
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);

  TColor Color();
  Integer Count() const { return Integer(FItems.size()); }
  Integer Width();
  const TRect& Items(Integer AIndex) const { return FItems.at(size_t(AIndex)); }
  TvlGridCardViewViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TvlGridCardsViewInfo* CardsViewInfo() const;

 protected:
  std::vector<TRect> FItems;

 private:
  TvlGridCardViewViewInfo* FGridViewInfo{};
};
using TvlGridCardViewSeparatorsViewInfoClass = TClassOf<TvlGridCardViewSeparatorsViewInfo>;

class TvlGridCardViewSeparatorsHorizontalViewInfo : public TvlGridCardViewSeparatorsViewInfo {
  CL_CLASS(TvlGridCardViewSeparatorsHorizontalViewInfo, TvlGridCardViewSeparatorsViewInfo)
 public:
  TRect GetHitRect(Integer AIndex) override;
  Integer GetHitRectCount() override { return Count(); }
  void Calculate() override;
};

class TvlGridCardViewSeparatorsVerticalViewInfo : public TvlGridCardViewSeparatorsViewInfo {
  CL_CLASS(TvlGridCardViewSeparatorsVerticalViewInfo, TvlGridCardViewSeparatorsViewInfo)
 public:
  TRect GetHitRect(Integer AIndex) override;
  Integer GetHitRectCount() override;
  void Calculate() override;
};

// The card view's view info.
class TvlGridCardViewViewInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TvlGridCardViewViewInfo, TvlCustomGridTableViewInfo)
 public:
  virtual TvlGridCardViewSeparatorsViewInfoClass GetSeparatorsViewInfoClass();

  void CreateViewInfos() override;
  void DestroyViewInfos(Boolean AIsRecreating) override;
  void Calculate() override;
  void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible) override;
  TvlCustomGridHitTest* GetContentHitTest(const TPoint& APos) override;
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override;
  TRect GetScrollableAreaBoundsForEdit() override;
  Boolean CanOffsetView(Integer ARecordCountDelta) override { return false; }
  Integer GetDefaultGridModeBufferCount() override;
  void AfterCalculating() override;
  void BeforeCalculating() override;

  TvlGridCardView* GridView() const;
  TvlGridCardsViewInfo* RecordsViewInfo() const;
  TvlGridCardViewSeparatorsViewInfo* SeparatorsViewInfo() const { return FSeparatorsViewInfo; }

 private:
  Integer FPrevCardHeight{-1};
  TvlGridCardViewSeparatorsViewInfo* FSeparatorsViewInfo{};
};

// --- Painters -----------------------------------------------------------------------------------

class TvlGridCardViewPainter : public TvlCustomGridTablePainter {
  CL_CLASS(TvlGridCardViewPainter, TvlCustomGridTablePainter)
 public:
  Integer GetOpaqueRects(TRect* ARects, Integer ACapacity) override;

 protected:
  virtual void DrawSeparators();
  void DrawBackground() override;
  void PaintContent() override;
};

class TvlGridCardPainter : public TvlCustomGridRecordPainter {
  CL_CLASS(TvlGridCardPainter, TvlCustomGridRecordPainter)
 public:
  void Destroy() override;

 protected:
  // The card's frame (or its bands filled with the border bitmap).
  void DrawBorders() override;
  virtual void DrawLayerSeparators();
  virtual void DrawRows();
  virtual void DrawScrollButtons();
  void BeforePaint() override;
  void DrawBackground() override;
  void DoPaint() override;
  // The card's expand button is a cell of its own, painted with the card.
  void DrawExpandButton() override {}
  void DrawDesignSelection() override;
  TvlGridCardViewInfo* CardViewInfo() const;

 private:
  TvlRegion* FClipRegion{};
};
