// A record view laid out as rows for the table controller's tests: from the
// top record down, one row of RowHeight pixels per record while it fits, a
// cell of ColumnWidth pixels per visible item. A click on a cell focuses its
// record and item the way a data cell does: the editor shows at mouse up
// (at once with ImmediateEditor, else after the double-click time when the
// cell was focused before the click). Its data controller is a data-set controller, so that
// the view edits a real table.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"

namespace gridrows {

constexpr Integer RowHeight = 20, ColumnWidth = 100;

class TRowsView;

class TRowRecord : public TvlCustomGridRecord {
  CL_CLASS(TRowRecord, TvlCustomGridRecord)
 public:
  Boolean GetHasCells() override { return true; }
  // The rows are not the records view info's entries: the shown row (or its
  // cell) is repainted directly.
  void Invalidate(TvlCustomGridTableItem* AItem = nullptr) override;
};

class TRowsViewData : public TvlCustomGridTableViewData {
  CL_CLASS(TRowsViewData, TvlCustomGridTableViewData)
 public:
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo&) override { return ClassOf<TRowRecord>(); }
};

// A data-set controller that answers the grid's questions.
class TRowsDataController : public TvlDBDataController, public IvlGridDataServices {
  CL_CLASS(TRowsDataController, TvlDBDataController)
 public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override {
    return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
  }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  void RefreshGridModeBufferCount() override {}
  Boolean ScrollByRecord(Boolean) override { return false; }
  Boolean ScrollByPage(Boolean) override { return false; }
  TClass GetDataBindingClass() override { return ClassOf<TvlGridItemDataBinding>(); }
  TClass GetValuesProviderClass() override { return ClassOf<TvlGridDefaultValuesProvider>(); }
  Boolean IsNavigatorAtStart() override { return false; }
  Boolean IsNavigatorAtEnd() override { return false; }
  Integer GetScrollPosition() override { return -1; }
  Integer GetScrollRecordCount() override { return -1; }
  Boolean SetScrollPosition(Integer) override { return false; }
  // Before the record is written or left, the view posts its editor's value
  // (as the grid's own data controllers do).
  void UpdateData() override {
    inherited::UpdateData();
    if (auto* V = dynamic_cast<TvlCustomGridTableView*>(Owner())) V->UpdateRecord();
  }
};

class TRowCell : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TRowCell, TvlCustomGridViewCellViewInfo)
 public:
  TvlCustomGridTableItem* Item{};
  Integer RecordIndex{};
  TClass GetHitTestClass() override { return TvlGridRecordCellHitTest::StaticClass(); }
  Boolean CaptureMouseOnPress() override { return true; }
  void InitHitTest(TvlCustomGridHitTest* AHitTest) override;
  Boolean MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  Boolean MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
};

class TRowViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TRowViewInfo, TvlCustomGridRecordViewInfo)
 public:
  void Destroy() override {
    for (TRowCell* C : Cells) Free(C);
    inherited::Destroy();
  }
  std::vector<TRowCell*> Cells;
  TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) override;
  TvlCustomGridCellViewInfo* GetCellViewInfoByItem(TvlCustomGridTableItem* AItem) override {
    for (TRowCell* C : Cells)
      if (C->Item == AItem) return C;
    return nullptr;
  }
};

// The records area: a scroll by offsetting moves the shown rows by whole
// rows of RowHeight pixels.
class TRowsRecordsViewInfo : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TRowsRecordsViewInfo, TvlCustomGridRecordsViewInfo)
 protected:
  Integer GetItemsOffset(Integer ARecordCountDelta) override { return -ARecordCountDelta * RowHeight; }
};

// Scrolling by offsetting moves the window's pixels; only the rows that
// come into view are painted.
class TRowsPainter : public TvlCustomGridTablePainter {
  CL_CLASS(TRowsPainter, TvlCustomGridTablePainter)
 protected:
  void OffsetRecords(Integer AItemsOffset) override;
};

class TRowsViewInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TRowsViewInfo, TvlCustomGridTableViewInfo)
 public:
  std::vector<TRowViewInfo*> Rows;
  int Calculations = 0;
  void DestroyViewInfos(Boolean AIsRecreating) override {
    ClearRows();
    inherited::DestroyViewInfos(AIsRecreating);
  }
  void ClearRows() {
    for (TRowViewInfo* R : Rows) Free(R);
    Rows.clear();
  }
  // How many rows fit in the bounds.
  Integer RowsThatFit() const { return std::max(0, Bounds().Height() / RowHeight); }

 protected:
  void Calculate() override;
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override {
    return ClassOf<TRowsRecordsViewInfo>();
  }
  // A scroll by fewer records than the shown rows keeps the rows that stay
  // (moved) while the rows still fill the view.
  Boolean CanOffsetView(Integer ARecordCountDelta) override;
  void OffsetRecords(Integer ARecordCountDelta) override;
  // The rows are not the records view info's entries.
  Boolean GetNoDataInfoTextAreaVisible() override { return Rows.empty() && inherited::GetNoDataInfoTextAreaVisible(); }

 private:
  // The row K of the view, showing record Index.
  TRowViewInfo* CreateRow(Integer K, Integer Index);
  TvlCustomGridHitTest* GetContentHitTest(const TPoint& APos) override;
};

class TRowsController : public TvlCustomGridTableController {
  CL_CLASS(TRowsController, TvlCustomGridTableController)
 public:
  std::vector<std::string> Events;
  // The clicked cell was focused before the mouse went down (cells are
  // recalculated between mouse down and up).
  Boolean WasFocusedBeforeClick = false;
  Integer GetVisibleRecordCount(Integer AFirst, Boolean ADown) override {
    const Integer Count = GridView()->ViewData()->RecordCount();
    if (AFirst < 0 || Count == 0) return 0;
    const Integer Fit = static_cast<TRowsViewInfo*>(ViewInfo())->RowsThatFit();
    return std::min(Fit, ADown ? Count - AFirst : AFirst + 1);
  }
  TRect GetRecordsAreaBounds() override { return ViewInfo()->Bounds(); }
  // The focus-change steps, each with whether the grid then held the focus.
  std::vector<std::string> FocusSteps;
  void ControlFocusChanged() override {
    inherited::ControlFocusChanged();
    FocusSteps.push_back(GridView()->IsControlFocused() ? "in" : "out");
  }

 protected:
  void CopyToClipboard() override { Events.push_back("copy"); }
};

class TRowsView : public TvlCustomGridTableView {
  CL_CLASS(TRowsView, TvlCustomGridTableView)
 public:
  TRowsController* Rows() const { return static_cast<TRowsController*>(Controller()); }
  TRowsViewInfo* Info() const { return static_cast<TRowsViewInfo*>(ViewInfo()); }
  TRowsDataController* DB() const { return static_cast<TRowsDataController*>(DataController()); }
  TvlCustomGridTableItem* AddField(const String& AFieldName) {
    auto* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(this));
    Item->SetCaption(AFieldName);
    AddItem(Item);
    DB()->ChangeFieldName(Item->Index(), AFieldName);
    return Item;
  }
  void DataControllerUpdate(TvlUpdateControlInfo* AInfo) override;
  void FocusedRecordChanged(Integer APrev, Integer AFocused, Boolean ANewItem) override {
    Focus.push_back(std::to_string(APrev) + ">" + std::to_string(AFocused));
  }
  std::vector<std::string> Focus;

 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TRowsController>(); }
  TClass GetDataControllerClass() override { return ClassOf<TRowsDataController>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TRowsViewInfo>(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TRowsPainter>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TRowsViewData>(); }
};

}  // namespace gridrows
