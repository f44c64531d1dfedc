// Master rows and the details site in a row.
//
// A master row shows an expand button column at the left of its cells and,
// while expanded, a details site under them: the row's active detail view,
// framed, with level tabs on the left or at the top. Row view infos are made
// anew at every calculation; what the site must keep (its sizes and the
// scrolled tab row) lives in the row's cache item.
#pragma once

#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/core/vlGridDetailsSite.h"

class TvlGridMasterDataRow;
class TvlGridMasterDataRowViewInfo;
class TvlGridTableView;
class TvlGridMasterTableViewInfoCacheItem;
class TvlGridTableViewInfo;

// --- Cells of a master row -----------------------------------------------------------------------

// The expand button column of a master row; it runs down beside the details.
class TvlGridExpandButtonCellViewInfo : public TvlGridCellViewInfo {
  CL_CLASS(TvlGridExpandButtonCellViewInfo, TvlGridCellViewInfo)
 public:
  virtual Integer GetButtonAreaWidth();
  TvlGridMasterDataRowViewInfo* RecordViewInfo() const;

  TBitmap* GetBackgroundBitmap() override;
  TvlBorders GetBorders() override;
  TRect GetBorderBounds(TvlBorder ASide) override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
};

// The cell under the details site; it carries the site's bottom grid line.
class TvlGridDetailsAreaViewInfo : public TvlGridCellViewInfo {
  CL_CLASS(TvlGridDetailsAreaViewInfo, TvlGridCellViewInfo)
 public:
  TvlGridMasterDataRowViewInfo* RecordViewInfo() const;
  TvlBorders GetBorders() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
};

// --- The details site of a master row ----------------------------------------------------------

class TvlGridDetailsSiteViewInfo : public TvlCustomGridDetailsSiteViewInfo {
  CL_CLASS(TvlGridDetailsSiteViewInfo, TvlCustomGridDetailsSiteViewInfo)
 public:
  // Restores (and frees) the tab state the row's cache item holds.
  virtual void Create(TvlGridMasterDataRowViewInfo* AMasterDataRowViewInfo);
  // Leaves the tab state in the row's cache item. A cache item that already
  // holds one is an inconsistency: it is reported (never thrown out of the
  // destruction) and the state held is kept.
  void Destroy() override;

  void ChangeActiveTab(TvlGridLevel* ALevel, Boolean AFocusView) override;
  Boolean DetailHasData(TvlGridLevel* ALevel) override;
  // The level's MaxDetailHeight is set and the site is that high.
  Boolean HasMaxHeight();
  Boolean SupportsTabAccelerators() override;
  // Lets the active detail view's controller re-evaluate the focus.
  virtual void UpdateActiveViewFocus();

  TvlControl* GetContainer() override;
  TvlCustomGridDesignController* GetDesignController() override;
  TvlCanvas* GetCanvas() override;
  void InitTabHitTest(TvlGridDetailsSiteTabHitTest* AHitTest) override;

  TvlGridMasterDataRowViewInfo* MasterDataRowViewInfo() const { return FMasterDataRowViewInfo; }
  Integer MaxWidth() { return GetMaxWidth(); }

 protected:
  Integer GetHeight() override;
  Integer GetNormalHeight() override;
  Integer GetWidth() override;
  Boolean GetFullyVisible() override;
  TvlCustomGridRecord* GetMasterRecord() override;
  Integer GetMaxHeight() override;
  Integer GetMaxNormalHeight() override;
  Integer GetMaxWidth() override;
  TvlCustomGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass() override;
  TvlCustomGridView* FindActiveGridView() override;
  TvlCustomGridView* GetActiveGridView() override;
  TvlGridLevel* GetActiveLevel() override;
  Boolean GetVisible() override;

 private:
  TvlGridMasterTableViewInfoCacheItem* CacheItem() const;
  // The height, normal height and fully-visible flag, measured together once.
  void CacheHeights(TvlGridMasterTableViewInfoCacheItem* AItem);
  TvlGridMasterDataRow* MasterRow() const;

  TvlGridMasterDataRowViewInfo* FMasterDataRowViewInfo{};
};

// Left tabs of a master row's site: with a bottom border in the view's grid
// lines they end one grid line higher and the line is drawn under them.
class TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo : public TvlGridDetailsSiteLeftTabsViewInfo {
  CL_CLASS(TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo, TvlGridDetailsSiteLeftTabsViewInfo)
 public:
  virtual TRect GetBottomGridLineBounds();
  virtual Boolean HasBottomGridLine();
  void GetClientBounds(TRect& ABounds) override;
  TvlGridDetailsSiteTabsPainterClass GetPainterClass() override;

  TRect BottomGridLineBounds() { return GetBottomGridLineBounds(); }
  TColor BottomGridLineColor();
  TvlGridDetailsSiteViewInfo* SiteViewInfo() const;

 protected:
  Integer CalculateHeight() override;
  TRect GetTabControlBounds() override;
};

// --- The master row ----------------------------------------------------------------------------

class TvlGridMasterDataRowViewInfo : public TvlGridDataRowViewInfo {
  CL_CLASS(TvlGridMasterDataRowViewInfo, TvlGridDataRowViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  void Destroy() override;

  Boolean ProcessDialogChar(Word ACharCode) override;
  virtual Boolean SupportsTabAccelerators();

  virtual Integer CalculateRestHeight(Integer AHeight);
  virtual Boolean GetDetailsSiteVisible();
  virtual TClassOf<TvlGridDetailsAreaViewInfo> GetDetailsAreaViewInfoClass();
  virtual TClassOf<TvlGridDetailsSiteViewInfo> GetDetailsSiteViewInfoClass();
  virtual TClassOf<TvlGridExpandButtonCellViewInfo> GetExpandButtonCellViewInfoClass();

  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using inherited::Calculate;
  void MainCalculate(Integer ALeftBound, Integer ATopBound) override;
  void CalculateExpandButtonBounds(TRect& R) override;
  TRect GetExpandButtonAreaBounds() override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  Boolean IsDetailVisible(TvlCustomGridView* ADetail) override;
  void VisibilityChanged(Boolean AVisible) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Integer CalculateHeight() override;
  // The cells and preview: the details site below them is not part of it.
  Integer GetDataHeight() override;
  Integer GetDataIndent() override;
  Integer GetDataWidth() override;
  Integer GetMaxHeight() override;
  Boolean ShowsFullHeight() override;

  TvlGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsAreaViewInfo; }
  TvlGridDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSiteViewInfo; }
  Boolean DetailsSiteVisible() { return GetDetailsSiteVisible(); }
  TvlGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const { return FExpandButtonCellViewInfo; }
  TvlGridMasterDataRow* GridRecord() const;
  // The row's cache item (nil when the view keeps none for it).
  TvlGridMasterTableViewInfoCacheItem* CacheItem() const;
  Integer RestHeight() const { return FRestHeight; }
  // The width of the level indents left of the row's content.
  Integer LevelIndentWidth();

 private:
  TvlGridDetailsAreaViewInfo* FDetailsAreaViewInfo{};
  TvlGridDetailsSiteViewInfo* FDetailsSiteViewInfo{};
  TvlGridExpandButtonCellViewInfo* FExpandButtonCellViewInfo{};
  Integer FRestHeight{};
  Boolean FDetailsSiteVisible{};
  Boolean FDetailsSiteVisibleCalculated{};
};
