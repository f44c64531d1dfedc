// A record view kind for the grid tests: two items ("Name", a string, and
// "Total", an integer) made with the view, a controller that logs what the
// data changes ask of it, records view infos that are shown on request, and
// a painter that counts its repaints.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"

namespace gridtest {

// Editing without an editor: the item becomes the editing item when it may
// be edited (the tests of items and options need no cell or focused site).
class TPlainEditingController : public TvlGridEditingController {
  CL_CLASS(TPlainEditingController, TvlGridEditingController)
 protected:
  Boolean ItemCanInitEditing(TvlCustomGridTableItem* AItem) override { return AItem->Editable(); }
  Boolean PrepareEdit(TvlCustomGridTableItem* AItem, Boolean) override { return AItem && AItem == EditingItem(); }
};

class TLogController : public TvlCustomGridTableController {
  CL_CLASS(TLogController, TvlCustomGridTableController)
 public:
  std::vector<std::string> Log;
  void MakeFocusedRecordVisible() override { Log.push_back("visible"); }
  void UpdateScrollBars() override { Log.push_back("scrollbars"); }
  void CheckEdit() override { Log.push_back("checkedit"); }
  void UpdateEditValue() override { Log.push_back("editvalue"); }
  void UpdateRecord() override { Log.push_back("updaterecord"); }
  // Runs after the editing item is set (an editor's handler in a test).
  std::function<void(TvlCustomGridTableItem*)> EditingItemSet;
  void SetEditingItem(TvlCustomGridTableItem* Value) override {
    inherited::SetEditingItem(Value);
    if (EditingItemSet) EditingItemSet(Value);
  }
  void CancelIncSearching() override {
    Log.push_back("cancelsearch");
    inherited::CancelIncSearching();
  }
  // Five records fit (the view has no layout of its own).
  Integer GetVisibleRecordCount(Integer AFirst, Boolean ADown) override {
    const Integer Count = GridView()->ViewData()->RecordCount();
    if (AFirst < 0 || Count == 0) return 0;
    return std::min(5, ADown ? Count - AFirst : AFirst + 1);
  }

 protected:
  TvlGridEditingControllerClass GetEditingControllerClass() override {
    return ClassOf<TPlainEditingController>();
  }
};

// A shown record: its bounds are its index's row, 10 pixels high.
class TShownRecordViewInfo : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TShownRecordViewInfo, TvlCustomGridRecordViewInfo)
 public:
  Integer Row = 0;
  int Recalculations = 0;
  void Recalculate() override { ++Recalculations; }
  TRect GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) override {
    return TRect{AItem ? 50 : 0, Row * 10, AItem ? 100 : 200, Row * 10 + 10};
  }
};

class TShownRecordsViewInfo : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TShownRecordsViewInfo, TvlCustomGridRecordsViewInfo)
 public:
  std::vector<TShownRecordViewInfo*> Shown;  // by record index; nil: not shown
  void Destroy() override {
    for (auto* V : Shown) Free(V);
    inherited::Destroy();
  }
  void Show(Integer AIndex) {
    if (Integer(Shown.size()) <= AIndex) Shown.resize(size_t(AIndex) + 1);
    if (!Shown[size_t(AIndex)]) {
      Shown[size_t(AIndex)] = New<TShownRecordViewInfo>(static_cast<TvlCustomGridRecordsViewInfo*>(this), nullptr);
      Shown[size_t(AIndex)]->Row = AIndex;
    }
  }
  TvlCustomGridRecordViewInfo* GetRealItem(TvlCustomGridRecord* ARecord) override {
    const Integer I = ARecord->Index();
    return I < Integer(Shown.size()) ? Shown[size_t(I)] : nullptr;
  }
};

class TShownTableViewInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TShownTableViewInfo, TvlCustomGridTableViewInfo)
 protected:
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override {
    return ClassOf<TShownRecordsViewInfo>();
  }
};

// A data row with cells.
class TTestRecord : public TvlCustomGridRecord {
  CL_CLASS(TTestRecord, TvlCustomGridRecord)
 public:
  Boolean GetHasCells() override { return true; }
};

class TTestViewData : public TvlCustomGridTableViewData {
  CL_CLASS(TTestViewData, TvlCustomGridTableViewData)
 public:
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo&) override { return ClassOf<TTestRecord>(); }
};

class TCountingPainter : public TvlCustomGridPainter {
  CL_CLASS(TCountingPainter, TvlCustomGridPainter)
 public:
  std::vector<TRect> Rects;
  int Whole = 0;
  void Invalidate() override { ++Whole; }
  void Invalidate(const TRect& R) override { Rects.push_back(R); }
  void Invalidate(TvlRegion*) override { ++Whole; }
};

class TTestTableView : public TvlCustomGridTableView {
  CL_CLASS(TTestTableView, TvlCustomGridTableView)
 public:
  Boolean HeightFromContent = false;
  Boolean EditButtonsForFocusedOnly = false;
  std::vector<std::string> Focus;
  // The kinds of the changes reported, in order.
  std::vector<TvlGridViewChangeKind> Kinds;
  void Initialize() override {
    inherited::Initialize();
    for (const char16_t* Caption : {u"Name", u"Total"}) {
      auto* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(this));
      Item->SetCaption(Caption);
      AddItem(Item);
    }
    DataController()->ChangeValueTypeClass(1, ClassOf<TvlIntegerValueType>());
  }
  TLogController* LogController() const { return static_cast<TLogController*>(Controller()); }
  TShownRecordsViewInfo* Shown() const {
    return static_cast<TShownRecordsViewInfo*>(ViewInfo()->RecordsViewInfo());
  }
  TCountingPainter* CountingPainter() const { return static_cast<TCountingPainter*>(Painter()); }
  Boolean IsRecordHeightDependsOnData() override { return HeightFromContent; }
  Boolean ShowEditButtonsForFocusedRecordOnly() override { return EditButtonsForFocusedOnly; }
  void DoFocusedRecordChanged(Integer APrev, Integer AFocused, Boolean ANewItem) override {
    Focus.push_back(std::to_string(APrev) + ">" + std::to_string(AFocused) + (ANewItem ? "+new" : ""));
    inherited::DoFocusedRecordChanged(APrev, AFocused, ANewItem);
  }

 protected:
  void DoChanged(TvlGridViewChangeKind AChangeKind) override {
    Kinds.push_back(AChangeKind);
    inherited::DoChanged(AChangeKind);
  }
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TLogController>(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TCountingPainter>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TShownTableViewInfo>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TTestViewData>(); }
};

}  // namespace gridtest
