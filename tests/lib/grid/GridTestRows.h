// A record view kind that lays its records out as rows of data cells, one
// cell per visible item side by side at the item's width, from the first
// record down until the area is full: what the grid's row views do, as far
// as the record view infos and the data cells need it. Counts the record
// view infos made and freed and the rows measured.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"

namespace gridtest {

struct TRowCounters {
  int Made = 0, Freed = 0, Measured = 0, Toggles = 0;
};

class TRowViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TRowViewInfo, TvlCustomGridRecordViewInfo)
 public:
  void Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) override;
  void Destroy() override;
  void Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth = -1, Integer AHeight = -1) override;
  using TvlCustomGridRecordViewInfo::Calculate;
  Integer CalculateHeight() override;
  Integer GetWidth() override;
  // An expandable record's button: the row's first 10 pixels.
  void CalculateExpandButtonBounds(TRect& R) override { R = TRect{Bounds.Left, Bounds.Top, Bounds.Left + 10, Bounds.Bottom}; }
  TRect GetExpandButtonAreaBounds() override { return ExpandButtonBounds(); }
  Boolean IsAutoHeight() override;
  TvlCustomGridCellViewInfo* GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) override;
  TRect GetBoundsForItem(TvlCustomGridTableItem* AItem) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void OffsetBounds(Integer AOffsetX, Integer AOffsetY) override;
  void Paint(TvlCanvas* ACanvas = nullptr) override;
  TvlCustomGridCellPainterClass GetPainterClass() override;
  void GetViewParams(TvlViewParams& AParams) override;

  std::vector<TvlGridTableDataCellViewInfo*> Cells;
};

class TRowsViewInfo : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TRowsViewInfo, TvlCustomGridRecordsViewInfo)
 public:
  void CalculateBounds() override;
  using TvlCustomGridRecordsViewInfo::CalculateBounds;
  Integer CalculateVisibleCount() override;
  Integer GetItemLeftBound(Integer AIndex) override { return ContentBounds().Left; }
  Integer GetItemTopBound(Integer AIndex) override;
  Integer GetItemsOffset(Integer ARecordCountDelta) override;
  void OffsetItem(Integer AIndex, Integer AOffset) override;
  Boolean IsCellMultiLine(TvlCustomGridTableItem* AItem) override { return AutoDataCellHeight(); }

  TRowCounters* Counters{};
};

class TRowsTableViewInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TRowsTableViewInfo, TvlCustomGridTableViewInfo)
 public:
  TRowsViewInfo* Rows() const { return static_cast<TRowsViewInfo*>(RecordsViewInfo()); }

 protected:
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override { return ClassOf<TRowsViewInfo>(); }
};

class TRowRecord : public TvlCustomGridRecord {
  CL_CLASS(TRowRecord, TvlCustomGridRecord)
 public:
  Boolean GetHasCells() override { return true; }
  TClass RecordViewInfoClass() override { return ClassOf<TRowViewInfo>(); }
  TClass ViewInfoCacheItemClass() override { return ClassOf<TvlCustomGridTableViewInfoCacheItem>(); }
};

// A record with an expand button; toggling it is counted.
class TExpandableRowRecord : public TRowRecord {
  CL_CLASS(TExpandableRowRecord, TRowRecord)
 public:
  Boolean GetExpandable() override { return true; }
  void ToggleExpanded() override;
};

class TRowsViewData : public TvlCustomGridTableViewData {
  CL_CLASS(TRowsViewData, TvlCustomGridTableViewData)
 public:
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo&) override;
};

// Notes what the data cells ask of the editing side.
class TRowsController : public TvlCustomGridTableController {
  CL_CLASS(TRowsController, TvlCustomGridTableController)
 public:
  std::vector<std::string> Log;
  void PostCheckEdit() override { Log.push_back("check later"); }
  // The rows the records area shows fully (one at least).
  Integer GetVisibleRecordCount(Integer AFirst, Boolean ADown) override;
  // Moves the top record exactly where asked (even past the last full page),
  // leaving the records view info as it is: the test offsets or recalculates it.
  void PlaceTop(Integer ARecordIndex) {
    FPlacingTop = true;
    SetTopRecordIndex(ARecordIndex);
    FPlacingTop = false;
  }

 protected:
  TvlGridEditingControllerClass GetEditingControllerClass() override;
  Boolean OffsetRecords(Integer ADelta) override { return FPlacingTop || inherited::OffsetRecords(ADelta); }
  void CheckTopRecordIndex(Integer& AValue) override {
    if (!FPlacingTop) inherited::CheckTopRecordIndex(AValue);
  }

 private:
  Boolean FPlacingTop{};
};

// The editing controller of the rows view: notes in its controller's log.
class TRowsEditingController : public TvlGridEditingController {
  CL_CLASS(TRowsEditingController, TvlGridEditingController)
 public:
  using TvlGridEditingController::ShowEdit;
  void ShowEdit(TvlCustomGridTableItem* AItem) override { Say("show"); }
  void ShowEdit(TvlCustomGridTableItem* AItem, TShiftState, Integer, Integer) override { Say("show at"); }
  void StartEditShowingTimer(TvlCustomGridTableItem* AItem) override { Say("timer"); }

 private:
  void Say(const char* AText) { static_cast<TRowsController*>(Controller())->Log.push_back(AText); }
};

inline TvlGridEditingControllerClass TRowsController::GetEditingControllerClass() {
  return ClassOf<TRowsEditingController>();
}

// Paints the background and the rows.
class TRowsPainter : public TvlCustomGridPainter {
  CL_CLASS(TRowsPainter, TvlCustomGridPainter)
 protected:
  void PaintContent() override;
};

// The view; its items are added by the test. SetRecordCount sizes the
// controller's records and the view-info cache together.
class TRowsView : public TvlCustomGridTableView {
  CL_CLASS(TRowsView, TvlCustomGridTableView)
 public:
  TRowCounters Counters;
  // The records made from now on have expand buttons.
  Boolean ExpandableRecords = false;
  TvlCustomGridTableItem* AddColumn(const String& ACaption, TClass AValueType, Integer AWidth);
  void SetRecordCount(Integer ACount);
  TRowsViewInfo* Rows() const { return static_cast<TRowsTableViewInfo*>(ViewInfo())->Rows(); }
  TRowsController* RowsController() const { return static_cast<TRowsController*>(Controller()); }
  void SetTop(Integer ARecordIndex) { RowsController()->PlaceTop(ARecordIndex); }
  // Run by the view's cell click and double-click handling (then not handled).
  std::function<void()> CellClicked, CellDblClicked;
  void DoCellClick(TvlCustomGridCellViewInfo*, TMouseButton, TShiftState, Boolean&) override {
    if (CellClicked) CellClicked();
  }
  void DoCellDblClick(TvlCustomGridCellViewInfo*, TMouseButton, TShiftState, Boolean&) override {
    if (CellDblClicked) CellDblClicked();
  }

 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TRowsController>(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TRowsPainter>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TRowsTableViewInfo>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TRowsViewData>(); }
  TvlCustomGridViewInfoCacheClass GetViewInfoCacheClass() override {
    return ClassOf<TvlCustomGridTableViewInfoCache>();
  }
};

}  // namespace gridtest
