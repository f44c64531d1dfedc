/*
 * Registers the record views' hit-test classes. A record hit test keeps its record as view data,
 * kind and index, and resolves that back through the view data on every read.
 */
#include "lib/grid/records/vlGridRecordViewHitTests.h"

#include "lib/grid/records/vlGridRecordViewRecords.h"

CL_IMPLEMENT_CLASS(TvlGridFilterHitTest)
CL_IMPLEMENT_CLASS(TvlGridFilterActivateButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridFilterCloseButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridFilterDropDownButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridFilterCustomizeButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridRecordHitTest)
CL_IMPLEMENT_CLASS(TvlGridRecordCellHitTest)
CL_IMPLEMENT_CLASS(TvlGridExpandButtonHitTest)

TvlCustomGridRecord* TvlGridRecordHitTest::GridRecord() const {
  // Nil when no record was set or the view data finds none of that kind and index.
  return FViewData ? FViewData->FindRecordByKind(FGridRecordKind, FGridRecordIndex) : nullptr;
}

void TvlGridRecordHitTest::SetGridRecord(TvlCustomGridRecord* Value) {
  // Clearing resets the kind and index to -1.
  if (!Value) {
    FViewData = nullptr;
    FGridRecordIndex = -1;
    FGridRecordKind = -1;
    return;
  }
  FViewData = Value->ViewData();
  FGridRecordIndex = Value->Index();
  FGridRecordKind = FViewData->KindOfRecord(Value);
}
