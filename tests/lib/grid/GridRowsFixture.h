// A grid on a shown form with a rows view (tests/lib/grid/GridTestRows.h):
// a text, an integer and a Boolean column and 100 records.
#pragma once

#include <gtest/gtest.h>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/rtl/Conversions.h"
#include "tests/lib/grid/GridTestRows.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace gridtest {

class RowsFixture : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(0, 0, 300, 200);
    View = static_cast<TRowsView*>(Grid->CreateView(ClassOf<TRowsView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Grid->SetFocusedView(View);
    Name = View->AddColumn(u"Name", ClassOf<TvlStringValueType>(), 120);
    Total = View->AddColumn(u"Total", ClassOf<TvlIntegerValueType>(), 60);
    Ok = View->AddColumn(u"Ok", ClassOf<TvlBooleanValueType>(), 40);
    View->SetRecordCount(100);
    for (Integer R = 0; R < 100; ++R) {
      View->DataController()->SetValue(R, 0, Variant(String(u"Row ") + IntToStr(R)));
      View->DataController()->SetValue(R, 1, R);
      View->DataController()->SetValue(R, 2, R % 2 == 0);
    }
    View->Counters = TRowCounters{};  // count from the first layout of the filled view
    View->ViewInfoCache()->UnassignValues(true);
    Calculate();
  }
  // Lays the view out again from the controller's top record.
  void Calculate() {
    View->ViewInfo()->Recalculate();
    Pump();
  }
  TRowsViewInfo* Rows() const { return View->Rows(); }
  TvlGridTableDataCellViewInfo* CellOf(Integer APosition, TvlCustomGridTableItem* AItem) {
    auto* Row = static_cast<TRowViewInfo*>(Rows()->GetItem(APosition));
    return Row ? static_cast<TvlGridTableDataCellViewInfo*>(Row->GetCellViewInfoByItem(AItem)) : nullptr;
  }

  TvlGrid* Grid{};
  TRowsView* View{};
  TvlCustomGridTableItem* Name{};
  TvlCustomGridTableItem* Total{};
  TvlCustomGridTableItem* Ok{};
};

}  // namespace gridtest
