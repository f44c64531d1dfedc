// A table view of three columns on a shown form of the headless screen, for
// the layout tests: the view info, its header and group-by box.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/rtl/Strings.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace gridlayouttest {

// Each test gets a grid 400 by 300 on the fixture's form, with three 100-wide columns and three
// records.
class TableLayoutTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(0, 0, 400, 300);
    Grid->LookAndFeel()->SetNativeStyle(false);
    // The non-native standard look is fixed so that every test lays out the same painting style.
    Grid->LookAndFeel()->SetKind(lfStandard);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Level = Grid->Levels()->Add();
    Level->SetGridView(View);
    // The order of creation gives the columns item indices 0, 1 and 2, the indices SetValue uses
    // below.
    SeriNo = AddColumn(u"Seri No", ClassOf<TvlIntegerValueType>());
    Sehir = AddColumn(u"Şehir", ClassOf<TvlStringValueType>());
    Kredi = AddColumn(u"Kredi", ClassOf<TvlIntegerValueType>());
    const struct {
      int SeriNo;
      const char16_t* Sehir;
      int Kredi;
    } Rows[] = {{1234, u"İzmir", 50}, {99, u"Isparta", 20}, {7, u"Bursa", 20}};
    for (const auto& R : Rows) {
      const Integer I = View->DataController()->AppendRecord();
      View->DataController()->SetValue(I, 0, R.SeriNo);
      View->DataController()->SetValue(I, 1, Variant(String(R.Sehir)));
      View->DataController()->SetValue(I, 2, R.Kredi);
    }
    Pump();
  }
  TvlGridColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    // Every column asks for 100 pixels, so the three together ask for 300.
    C->SetWidth(100);
    return C;
  }
  TvlGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TvlGridHeaderViewInfo* Header() const { return Info()->HeaderViewInfo(); }
  TvlGridGroupByBoxViewInfo* Box() const { return Info()->GroupByBoxViewInfo(); }
  // Lays the view out anew now.
  void Relayout() {
    Pump();
    Info()->Recalculate();
  }
  // Widens or narrows the grid until the view's client area is AWidth wide.
  void SetClientWidth(Integer AWidth) {
    // Each step resizes the grid by the client area's shortfall. For example, a client width of
    // 380 when 300 is wanted shrinks the grid by 80. At most three steps are made.
    for (int Step = 0; Step < 3 && Info()->ClientWidth() != AWidth; ++Step) {
      Grid->SetWidth(Grid->Width() + AWidth - Info()->ClientWidth());
      Relayout();
    }
    // A fatal assertion here returns only from this helper, so the calling test goes on after the
    // failure is recorded.
    ASSERT_EQ(AWidth, Info()->ClientWidth());
  }
  std::vector<Integer> HeaderWidths() {
    std::vector<Integer> R;
    // The widths are collected in header item order.
    for (Integer I = 0; I < Header()->Count(); ++I) R.push_back(Header()->Items(I)->Width());
    return R;
  }
  // A site point to the hit test's code there.
  Integer CodeAt(const TPoint& P) { return Info()->GetHitTest(P)->HitTestCode(); }

  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TvlGridTableView* View{};
  TvlGridColumn* SeriNo{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Kredi{};
};

// Integer halves round toward zero, so the midpoint of 0 and 5 is 2.
inline TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

}  // namespace gridlayouttest
