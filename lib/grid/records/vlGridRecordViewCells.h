// The cells inside a record, and the data cell that shows one item's value.
//
// The data cell draws nothing itself: it fills an editor view info through
// the item's editor view data (the item's shared one during a calculation,
// else a local copy) and lets that view info paint, so a cell looks exactly
// like the in-place editor that replaces it. It measures its height through
// the editor too (auto height), shows hints for cut text, highlights the
// incremental-search prefix, and decides on clicks whether and when the
// in-place editor shows.
#pragma once

#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomEditProperties;
class TvlCustomEditStyle;
class TvlCustomEditViewData;
class TvlCustomEditViewInfo;
class TvlCustomGridRecord;
class TvlCustomGridRecordViewInfo;
class TvlCustomGridRecordsViewInfo;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridTableViewInfo;

// A cell that lies inside a record.
class TvlGridTableCellViewInfo : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TvlGridTableCellViewInfo, TvlCustomGridViewCellViewInfo)
 public:
  virtual void Create(TvlCustomGridRecordViewInfo* ARecordViewInfo);
  virtual Boolean CalculateSelected();
  // Rows of grouped views draw as their record's level; the base does not.
  virtual Boolean IsRecordLevelCell() { return false; }
  Boolean CanDrawSelected() override { return false; }
  Boolean IsSelected() override { return Selected(); }

  TvlCanvas* GetCanvas() override;
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  Boolean GetTransparent() override;
  void BeforeRecalculation() override;
  void ForgetCalculation() override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  TvlCustomGridRecord* GridRecord() const;
  TvlCustomGridTableView* GridView() const;
  TvlCustomGridTableViewInfo* GridViewInfo() const;
  TvlCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  // Calculated on first read, forgotten by every calculation, recalculation
  // and a change of record (a row's height is measured before its cells are
  // calculated, and the measuring reads the look that follows from it).
  Boolean Selected();
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridCellViewInfo::Calculate;

 private:
  TvlCustomGridRecordViewInfo* FRecordViewInfo{};
  Boolean FSelected{};
  Boolean FSelectedCalculated{};
};

// The cell of one item in one record.
class TvlGridTableDataCellViewInfo : public TvlGridTableCellViewInfo {
  CL_CLASS(TvlGridTableDataCellViewInfo, TvlGridTableCellViewInfo)
 public:
  virtual void Create(TvlCustomGridRecordViewInfo* ARecordViewInfo, TvlCustomGridTableItem* AItem);
  // Stops being the clicked cell, gives the item's cell style back and
  // leaves the item's cells.
  void Destroy() override;

  virtual void InitEditViewInfo(TvlCustomEditViewInfo* AViewInfo, const TPoint& AMousePos);
  virtual Boolean ShowEditOnMouseDown(TMouseButton AButton);
  virtual Boolean CanShowEdit() { return true; }
  virtual Boolean IsAutoHeight();
  virtual Variant GetDisplayValue();
  virtual TRect GetEditBounds();
  virtual TRect GetEditViewDataBounds() { return ContentBounds(); }
  virtual TRect GetEditContentOffsets() { return TRect{1, 1, 1, 1}; }
  virtual Boolean GetFocused();
  virtual Integer GetMaxLineCount();
  virtual Variant GetValue();
  virtual Boolean ShowFocusRect();
  virtual void InitTextSelection();
  virtual Boolean IsIncSearchCell();
  virtual Boolean AllowZeroHeight() { return false; }
  virtual Boolean GetShowCellHints();
  virtual Boolean HasItemHint();
  virtual Boolean UseTextHint() { return false; }
  virtual void UpdateEditStyle();
  // Recalculates first when asked, then repaints; nothing once destruction began.
  virtual void Invalidate(Boolean ARecalculate);
  using TvlGridTableCellViewInfo::Invalidate;

  // Cell overrides.
  void AfterCustomDraw(TvlCanvas* ACanvas) override;
  void BeforeCustomDraw(TvlCanvas* ACanvas) override;
  void SaveParams(TvlViewParams& ASavedParams) override;
  void RestoreParams(const TvlViewParams& ASavedParams) override;
  Integer CalculateHeight() override;
  Boolean CustomDraw(TvlCanvas* ACanvas) override;
  Boolean HasCustomDraw() override;
  void DoCalculateParams() override;
  Boolean IsTextKnownWithLook() override { return !FCalculatingText; }
  TRect GetVisibleBounds() override;
  TClass GetHitTestClass() override;
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  Boolean GetHotTrack() override;
  Boolean GetMultiLine() override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  Boolean GetShowEndEllipsis() override;
  String GetText() override;
  void GetViewParams(TvlViewParams& AParams) override;
  Boolean InvalidateOnStateChange() override { return false; }
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  void StateChanged(TvlGridCellState APrevState) override;
  void MouseLeave() override;
  Boolean MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) override;
  Boolean HasHint() override;
  TRect GetCellBoundsForHint() override { return ContentBounds(); }
  Boolean NeedShowHint(const TPoint& P, String& AText, TRect& ATextRect, Boolean& AIsMultiLine) override;
  void BeforeRecalculation() override;
  Boolean CanDrawSelected() override { return true; }
  // The view's answer for this cell: its record selected, and the cell too
  // (InvertSelect, the focused cell, MultiSelect).
  Boolean CalculateSelected() override;
  Boolean IsEditing() override { return Editing(); }
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlGridTableCellViewInfo::Calculate;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Boolean MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

  // The item and the record's record index: how the in-place editor and
  // the view data are matched.
  void GetInplaceEditPosition(TvlCustomGridTableItem*& AItem, Integer& ARecordIndex);
  // The editor view info differs from one for the current mouse position:
  // recalculates, repaints and tells the editing controller.
  void EditViewInfoChanged();
  // The item is being freed before the cell: the cell forgets it and its style.
  void ItemDestroyed();
  // The record view info now shows another record: the cell takes the
  // item's properties for it (a new editor view info when they differ) and
  // forgets its calculation.
  void RecordChanged();

  // The fill the cell's painting starts with (ARect in AColor), when its
  // neighbours may share it: the cell paints, no handler draws it, no bitmap
  // lies under it and its editor's whole background is that fill.
  virtual Boolean GetSharedBackground(TRect& ARect, TColor& AColor);
  // Its record filled the cell's background (a fill shared with its
  // neighbours): its painting leaves the fill out.
  Boolean BackgroundFilled() const { return FBackgroundFilled; }
  void SetBackgroundFilled(Boolean AValue) { FBackgroundFilled = AValue; }

  Variant DisplayValue() { return GetDisplayValue(); }
  TRect EditBounds() { return GetEditBounds(); }
  // The item is being edited in this cell's record.
  Boolean Editing();
  TvlCustomEditViewInfo* EditViewInfo() const { return FEditViewInfo; }
  Boolean Focused() { return GetFocused(); }
  TvlCustomGridTableItem* Item() const { return FItem; }
  TvlCustomEditProperties* Properties() const { return FProperties; }
  TvlCustomEditStyle* Style() const { return FStyle; }
  Variant Value() { return GetValue(); }

 private:
  // Takes the item's view data for this cell's properties (shared or a local copy).
  void AcquireEditViewData();
  void ReleaseEditViewData();
  Boolean IsEditViewInfoChanged(const TPoint& AMousePos);

  TvlCustomEditViewData* FEditViewData{};
  TvlCustomEditViewInfo* FEditViewInfo{};
  Boolean FIsLocalCopyOfEditViewData{};
  TvlCustomGridTableItem* FItem{};
  TvlCustomEditProperties* FProperties{};
  TvlCustomEditStyle* FStyle{};
  Boolean FWasFocusedBeforeClick{};
  Boolean FBackgroundFilled{};
  // The mouse was over the cell when its editor view info was calculated:
  // otherwise that view info already is the one for a mouse outside.
  Boolean FMouseOverWhenCalculated{};
  // Calculate sets the text from the editor view info it calculates after the look.
  Boolean FCalculatingText{};
  // SaveParams copied the editor view info's look (there is a custom draw handler).
  Boolean FIsLookSaved{};
  TvlViewParams FSavedLook{};
};
using TvlGridTableDataCellViewInfoClass = TClassOf<TvlGridTableDataCellViewInfo>;

// Paints a record's data cells in order (nil entries are skipped), each on
// ACanvas or, when nil, on its own. Neighbours whose painting starts with the
// same fill share one fill (one call for a run of equal backgrounds instead
// of one per cell), then each paints without its own. A gap between two
// neighbours joins the fill only where the left one's right border, drawn
// after it, covers the gap exactly (a grid line one pixel wide).
void vlGridPaintDataCells(TvlCanvas* ACanvas, TvlGridTableDataCellViewInfo* const* ACells, Integer ACount);

// Paints a data cell: the background bitmap of a transparent cell, the
// editor view info, and the focus rectangle.
class TvlGridTableDataCellPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridTableDataCellPainter, TvlCustomGridCellPainter)
 protected:
  void DrawContent() override;
  void DoPaint() override;
  virtual void DrawFocusRect();
  TvlGridTableDataCellViewInfo* DataCell() const {
    return static_cast<TvlGridTableDataCellViewInfo*>(ViewInfo());
  }
};
