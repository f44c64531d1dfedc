// The data cells' text alignment, which DB columns take from their fields
// through the editor properties they share.
#include <gtest/gtest.h>

#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/data/EditTextAlignment.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"

namespace gridtabletest {
namespace {

using DBCellAlignmentTest = LogTableViewTest;

// Every cell aligns its text as its own column does, in the focused row (whose
// cells recalculate alone, on hot tracking and state changes) as in the others:
// a text column after a number column keeps to the left, a number column
// after a text column to the right.
TEST_F(DBCellAlignmentTest, EachCellKeepsItsColumnsAlignmentInTheFocusedRowToo) {
  OpenWithAllColumns();
  Form->SetBounds(0, 0, 920, 320);
  Form->Show();
  DC()->SetFocusedRecordIndex(1);
  Grid->Repaint();
  Application->ProcessMessages();
  const struct {
    const char16_t* Field;
    TAlignment Alignment;
  } Cases[] = {{u"Kontor", taRightJustify}, {u"SeriNo", taLeftJustify}, {u"FaturaNo", taLeftJustify},
               {u"T1", taRightJustify}};
  for (Integer Row : {0, 1, 2}) {
    TvlCustomGridRecord* Record = View->ViewData()->Rows(Row);
    ASSERT_NE(nullptr, Record);
    ASSERT_NE(nullptr, Record->ViewInfo());
    for (Boolean Alone : {false, true})
      for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "row " << Row << (Record->Focused() ? " (focused) " : " ")
                                        << (Alone ? "recalculated alone, " : "") << "column " << Column(C.Field)->Index());
        auto* Cell =
            static_cast<TvlGridTableDataCellViewInfo*>(Record->ViewInfo()->GetCellViewInfoByItem(Column(C.Field)));
        ASSERT_NE(nullptr, Cell);
        if (Alone) Cell->Invalidate(true);
        TAlignment A = taCenter;
        ASSERT_TRUE(EditTextAlignment(Cell->EditViewInfo(), A));
        EXPECT_EQ(C.Alignment, A);
      }
  }
}

}  // namespace
}  // namespace gridtabletest
