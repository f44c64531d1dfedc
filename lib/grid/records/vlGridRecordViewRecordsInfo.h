// The records area of a record view and the view info of each shown record.
//
// The records view info keeps one record view info per record on screen, by
// visible position (0 = the first visible record), made only when a
// descendant asks for the entry while it lays records out. Scrolling by
// whole records (Offset) moves the kept view infos and turns the ones that
// leave the screen to the records that come in (CanShowRecord, ShowRecord:
// only what depends on the record is calculated again); a view info that
// cannot show the entering record is freed and one is made for it.
// Record heights are kept in the view's view-info cache, so a record is
// measured once until the cache forgets it.
//
// Descendants (rows, cards) give the geometry: GetItemLeftBound,
// GetItemTopBound, GetItemsOffset, OffsetItem and CalculateVisibleCount; a
// record view info gives its expand-button rectangle and its cells.
#pragma once

#include <vector>

#include "lib/grid/core/vlGridCustomView.h"

class TBitmap;
class TvlCustomGridRecordsPainter;
class TvlCustomGridRecord;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridTableViewInfo;
class TvlCustomGridRecordsViewInfo;
class TvlGridTableDataCellViewInfo;

// The view info of one shown record.
class TvlCustomGridRecordViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlCustomGridRecordViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord);
  // Unlinks the record's view info when this one set it.
  void Destroy() override;

  virtual void CalculateExpandButtonBounds(TRect& R);  // abstract
  virtual Boolean CalculateSelected();
  virtual Boolean HasExpandButtonHitTest() { return true; }
  virtual void ControlFocusChanged() {}
  virtual Boolean IsAutoHeight() { return false; }
  virtual TRect GetBackgroundBitmapBounds() { return ContentBounds(); }
  virtual Boolean IsCellTransparent(TvlCustomGridCellViewInfo* ACell) { return Transparent(); }
  virtual TRect GetContentBounds() { return Bounds; }
  virtual TRect GetExpandButtonAreaBounds() { return TRect{}; }
  virtual TRect GetFocusRectBounds() { return Bounds; }
  virtual Boolean GetFullyVisible();
  virtual Boolean GetHideFocusRectOnExit();
  virtual Boolean HasFocusRect();
  virtual Boolean IsClickHitTest(TvlCustomGridHitTest* AHitTest);
  virtual void VisibilityChanged(Boolean AVisible) {}
  // A click on the record: focuses it (a double click answers True at once);
  // False when the view went meanwhile.
  virtual Boolean Click(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift);
  using TvlCustomGridCellViewInfo::Click;
  // What to repaint of the record for AItem (the whole record for nil).
  virtual TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem);
  virtual TRect GetBoundsForItem(TvlCustomGridTableItem* AItem) { return TRect{}; }
  // The cell of AItem; nil when the record shows no cell of it.
  virtual TvlCustomGridCellViewInfo* GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) { return nullptr; }
  // Forgets Selected, calculates at (ALeftBound, ATopBound) with GetWidth and
  // GetHeight, and places the expand button of an expandable record.
  virtual void MainCalculate(Integer ALeftBound, Integer ATopBound);
  virtual Boolean ProcessDialogChar(Word ACharCode) { return false; }
  // The record shows ADetail (a master record's expanded detail).
  virtual Boolean IsDetailVisible(TvlCustomGridView* ADetail) { return false; }
  // Calculates again where the record is (a record or cell change).
  virtual void Recalculate();
  // The view info may show ARecord instead of its own after a scroll: a
  // view info of the class ARecord asks for, that nothing outside the view
  // info refers to. False in the base (each kind of record view info says).
  virtual Boolean CanShowRecord(TvlCustomGridRecord* ARecord) { return false; }
  // Turns the view info to ARecord: the record links move, and what was
  // calculated for the old record is forgotten (the caller calculates it).
  virtual void ShowRecord(TvlCustomGridRecord* ARecord);

  // Cell overrides.
  TBitmap* GetBackgroundBitmap() override;
  Integer GetHeight() override;
  TClass GetHitTestClass() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  Boolean GetVisible() override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  void BeforeRecalculation() override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  TRect ContentBounds() { return GetContentBounds(); }
  const TRect& ExpandButtonBounds() const { return FExpandButtonBounds; }
  // The record's expansion, read from the record once.
  Boolean Expanded();
  // The view draws the record focused.
  Boolean Focused();
  TRect FocusRectBounds() { return GetFocusRectBounds(); }
  Boolean FullyVisible() { return GetFullyVisible(); }
  TvlCustomGridTableView* GridView() const;
  TvlCustomGridRecord* GridRecord() const { return FRecord; }
  // Shows Value and becomes its view info; nil (the record being freed drops
  // itself) leaves the view info without record.
  void SetGridRecord(TvlCustomGridRecord* Value);
  TvlCustomGridTableViewInfo* GridViewInfo() const;
  Boolean HideFocusRectOnExit() { return GetHideFocusRectOnExit(); }
  // The position in the records view info's list; -1 when not listed.
  Integer Index() const;
  TvlCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  // Calculated on first read, forgotten by MainCalculate.
  Boolean Selected();

 protected:
  // The record's height when the view-info cache has none (the content's).
  Integer CalculateHeight() override { return inherited::CalculateHeight(); }

 private:
  TRect FExpandButtonBounds{};
  Boolean FExpanded{};
  Boolean FExpandedCalculated{};
  Boolean FIsRecordViewInfoAssigned{};
  TvlCustomGridRecordsViewInfo* FRecordsViewInfo{};
  Boolean FSelected{};
  Boolean FSelectedCalculated{};
  TvlCustomGridRecord* FRecord{};
};
using TvlCustomGridRecordViewInfoClass = TClassOf<TvlCustomGridRecordViewInfo>;

// The records area of a table view info.
class TvlCustomGridRecordsViewInfo : public TObject {
  CL_CLASS(TvlCustomGridRecordsViewInfo, TObject)
 public:
  virtual void Create(TvlCustomGridTableViewInfo* AGridViewInfo);
  // Frees every record view info.
  void Destroy() override;

  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  // Before a record view info recalculates: the mouse position is read
  // again and the incremental-search cell forgotten.
  virtual void BeforeItemRecalculation();
  virtual void AfterOffset() {}
  virtual void BeforeOffset();
  virtual void CalculateBounds();
  virtual void CalculateBounds(TRect& R);
  virtual void CalculateContentBounds(TRect& R) { R = FBounds; }
  virtual TvlGridTableDataCellViewInfo* FindIncSearchingCellViewInfo(Boolean& AFound);
  virtual Integer CalculateVisibleCount() { return 0; }
  virtual void GetCellVisibleBounds(TvlCustomGridCellViewInfo* ACell, TRect& R);
  virtual Boolean GetAutoDataCellHeight() { return AutoRecordHeight(); }
  virtual Boolean GetAutoDataRecordHeight() { return AutoDataCellHeight(); }
  virtual Boolean GetAutoRecordHeight();
  // An item sets its own cell heights (none in the base).
  virtual Boolean HasItemHeightRule() { return false; }
  virtual TBitmap* GetBackgroundBitmap();
  virtual Integer GetItemLeftBound(Integer AIndex);        // abstract
  virtual Integer GetItemsOffset(Integer ARecordCountDelta);  // abstract
  virtual Integer GetItemTopBound(Integer AIndex);         // abstract
  virtual Boolean GetIsEmpty() { return FItems.empty(); }
  virtual void OffsetItem(Integer AIndex, Integer AOffset);  // abstract
  virtual void ControlFocusChanged();
  virtual void VisibilityChanged(Boolean AVisible);

  // The records can scroll by ARecordCountDelta by reusing view infos.
  virtual Boolean CanOffset(Integer ARecordCountDelta);
  virtual Integer GetCellHeight(Integer ACellContentHeight) { return ACellContentHeight; }
  // The first record view info that answers P; nil when none.
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  // The view info that shows ARecord; nil when it is not on screen.
  virtual TvlCustomGridRecordViewInfo* GetRealItem(TvlCustomGridRecord* ARecord);
  virtual Boolean IsCellMultiLine(TvlCustomGridTableItem* AItem) { return false; }
  virtual void MainCalculate();
  // Scrolls by whole records, reusing the view infos that stay on screen.
  virtual void Offset(Integer ARecordCountDelta);
  // Moves the area (descendants also move their records).
  virtual void Offset(Integer AOffsetX, Integer AOffsetY);
  // Paints the record view infos in list order.
  virtual void Paint(TvlCanvas* ACanvas);
  virtual TClassOf<TvlCustomGridRecordsPainter> GetPainterClass();

  // The entry at AIndex: a stored one (nil when it lost its record), or, at
  // the end of the list, a new one for the record at that position.
  TvlCustomGridRecordViewInfo* GetItem(Integer AIndex);
  TvlCustomGridRecordViewInfo* Items(Integer AIndex) { return GetItem(AIndex); }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // The position of ARecord in the list; -1 when it is not there.
  Integer IndexOf(const TvlCustomGridRecordViewInfo* AItem) const;
  // The record shown at position AIndex (nil outside the possible positions).
  TvlCustomGridRecord* GetRecordAt(Integer AIndex);
  // How many positions can show a record from the first record on.
  Integer MaxCount();
  // Record view infos made, freed and turned to another record by this
  // records view info so far (for tests and the scroll's figures).
  Integer MadeItemCount() const { return FMadeItemCount; }
  Integer FreedItemCount() const { return FFreedItemCount; }
  Integer ReusedItemCount() const { return FReusedItemCount; }

  Boolean AutoDataCellHeight() { return GetAutoDataCellHeight(); }
  Boolean AutoDataRecordHeight() { return GetAutoDataRecordHeight(); }
  Boolean AutoRecordHeight() { return GetAutoRecordHeight(); }
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap; }
  const TRect& Bounds() const { return FBounds; }
  const TRect& ContentBounds() const { return FContentBounds; }
  TvlCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TvlCustomGridTableView* GridView() const;
  TvlCanvas* Canvas() const;
  // The data cell in which incremental search shows its text; looked up on first need.
  TvlGridTableDataCellViewInfo* IncSearchingCellViewInfo();
  Integer ItemsOffset() const { return FItemsOffset; }
  Integer VisibleCount() const { return FVisibleCount; }
  Boolean IsEmpty() { return GetIsEmpty(); }

 protected:
  void SetVisibleCount(Integer Value) { FVisibleCount = Value; }
  // Creates and calculates entries at the given positions where missing.
  TvlCustomGridRecordViewInfo* CreateItem(Integer AIndex);
  void CalculateItem(TvlCustomGridRecordViewInfo* AItem, Integer AIndex);
  // Frees the entries from AIndex on.
  void TruncateTo(Integer ACount);
  void FreeItem(TvlCustomGridRecordViewInfo* AItem);
  // A view info for the record at AIndex: one of AFree that can show it
  // (taken out of AFree), else a new one.
  TvlCustomGridRecordViewInfo* ReuseOrCreateItem(Integer AIndex, std::vector<TvlCustomGridRecordViewInfo*>& AFree);
  // A layout from scratch that keeps the view infos it had: BeginReuse takes
  // every entry off the list (their records forget them at once, as if
  // freed), GetItem then turns them to the records laid out where they can
  // show them (CanShowRecord), and EndReuse frees those left over.
  void BeginReuse();
  void EndReuse();

 private:
  TBitmap* FBackgroundBitmap{};
  TRect FBounds{};
  TRect FContentBounds{};
  TvlCustomGridTableViewInfo* FGridViewInfo{};
  TvlGridTableDataCellViewInfo* FIncSearchingCellViewInfo{};
  Boolean FIsIncSearchingCellViewInfoCalculated{};
  std::vector<TvlCustomGridRecordViewInfo*> FItems;
  std::vector<TvlCustomGridRecordViewInfo*> FReusable;
  Integer FItemsOffset{};
  Integer FVisibleCount{};
  Integer FMadeItemCount{};
  Integer FFreedItemCount{};
  Integer FReusedItemCount{};
};
using TvlCustomGridRecordsViewInfoClass = TClassOf<TvlCustomGridRecordsViewInfo>;
