// The table painter: the grid lines of all rows in one poly-polyline per paint.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/vlGridTableController.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiCallCounts.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

CL_IMPLEMENT_CLASS(TProbeTablePainter)
CL_IMPLEMENT_CLASS(TProbeTableView)

namespace {

using tablepainttest::TablePaintTest;

class TablePainterTest : public TablePaintTest {
 protected:
  void AddManyLoads(Integer ACount) {
    for (Integer I = 0; I < ACount; ++I) AddRecord(1000 + I, I % 2 ? u"İzmir" : u"Rize", 2.5 * I);
  }
  // PolyPolyline calls made by one paint of the site.
  unsigned long PolyPolylinesOfOnePaint() {
    Pump();
    const unsigned long Before = win::PolyPolylineCallCount();
    Site()->Invalidate();
    Site()->Update();
    return win::PolyPolylineCallCount() - Before;
  }
  TColor PixelAt(Integer X, Integer Y) {
    Display.Compose();
    const TPoint P = Site()->ClientToScreen(TPoint{X, Y});
    return TColor(Display.Pixel(P.X, P.Y) & 0xFFFFFF);
  }
};

// Every data cell's borders go into one call after all rows; without grid
// lines nothing is collected and nothing is drawn; without visible columns
// the rows draw their cells areas with their own borders.
TEST_F(TablePainterTest, AllGridLinesOfAPaintAreOnePolyPolyline) {
  AddManyLoads(8);
  View->OptionsView()->SetGridLineColor(clMaroon);
  struct Case {
    TvlGridLines Lines;
    Boolean HideColumns;
    unsigned long Calls;
  };
  for (Case C : {Case{glBoth, false, 1}, Case{glVertical, false, 1}, Case{glHorizontal, false, 1},
                 Case{glNone, false, 0}, Case{glBoth, true, 0}}) {
    SCOPED_TRACE(testing::Message() << "lines " << Integer(C.Lines) << ", columns hidden " << C.HideColumns);
    View->OptionsView()->SetGridLines(C.Lines);
    for (TvlGridColumn* Col : {SeriNo, Sehir, Fiyat}) Col->SetVisible(!C.HideColumns);
    Relayout();
    ASSERT_GT(Rows()->VisibleCount(), 3);
    EXPECT_EQ(C.Calls, PolyPolylinesOfOnePaint());
    if (C.Lines == glBoth && !C.HideColumns) {
      // The right line of the first data cell and the bottom line of the first row.
      auto* First = static_cast<TvlGridDataRowViewInfo*>(Row(0));
      const TRect Cell = First->CellViewInfos(0)->Bounds;
      EXPECT_EQ(clMaroon, PixelAt(Cell.Right - 1, Cell.Top + 2));
      EXPECT_EQ(clMaroon, PixelAt(Cell.Left + 2, Cell.Bottom - 1));
    }
  }
}

}  // namespace
