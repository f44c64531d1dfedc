// The least record view a grid fuzz target needs: a table view whose view
// data makes plain records. Included by one source of each fuzz target.
#pragma once

#include <memory>

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"

namespace {

class TFuzzRecord : public TvlCustomGridRecord {
  CL_CLASS(TFuzzRecord, TvlCustomGridRecord)
};
class TFuzzViewData : public TvlCustomGridTableViewData {
  CL_CLASS(TFuzzViewData, TvlCustomGridTableViewData)
 public:
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo&) override { return ClassOf<TFuzzRecord>(); }
};
class TFuzzTableView : public TvlCustomGridTableView {
  CL_CLASS(TFuzzTableView, TvlCustomGridTableView)
 protected:
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TFuzzViewData>(); }
};
CL_IMPLEMENT_CLASS(TFuzzRecord)
CL_IMPLEMENT_CLASS(TFuzzViewData)
CL_IMPLEMENT_CLASS(TFuzzTableView)

using TViewPtr = std::unique_ptr<TvlCustomGridTableView, TObjectFree>;

}  // namespace
