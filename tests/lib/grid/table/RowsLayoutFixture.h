// A table view of card loads on the headless screen, laid out for real: the
// fixture of the rows, footer and indicator layout tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Locale.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace rowslayouttest {

// The messages the application's exception handler received.
struct TFailures {
  // Messages are kept in the order they were received. The list stays empty while the
  // application's exception handler never fires.
  std::vector<String> Messages;
  void Failed(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
};

class RowsLayoutFixture : public controltest::ControlFixture {
 protected:
  // Texts measure in the fixed test font, so heights do not move with the machine.
  void SetUp() override {
    // A skip here leaves Font null, and TearDown uses that to know that nothing else was set up.
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    SetSystemLocale(TSystemLocale::Turkish);
    ControlFixture::SetUp();
    // Exceptions reaching the application's handler are recorded in Failures. TearDown unhooks the
    // handler before Failures is destroyed with the fixture.
    Application->SetOnException(TExceptionEvent(&Failures, &TFailures::Failed));
    Grid = Add<TvlGrid>(0, 0, 380, 260);
    Grid->LookAndFeel()->SetNativeStyle(false);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Level = Grid->Levels()->Add();
    Level->SetGridView(View);
    // Creating the columns in this order gives them item indices 0, 1 and 2, the indices AddLoad
    // writes SeriNo, Sehir and Kredi to.
    SeriNo = AddColumn(u"Seri No", ClassOf<TvlIntegerValueType>(), 80);
    Sehir = AddColumn(u"Şehir", ClassOf<TvlStringValueType>(), 110);
    Kredi = AddColumn(u"Kredi", ClassOf<TvlIntegerValueType>(), 90);
    Pump();
  }
  void TearDown() override {
    // If SetUp skipped, ControlFixture::SetUp never ran, so there is nothing to tear down.
    if (!Font) return;
    FreeAndNil(Form);
    Application->SetOnException(TExceptionEvent());
    ControlFixture::TearDown();
    // The reference font is released last, after everything that measured text with it.
    Font.reset();
  }

  TvlGridColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType, Integer AWidth) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(AWidth);
    return C;
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlGridViewData* Data() const { return View->ViewData(); }
  TvlGridTableViewInfo* Info() const { return View->ViewInfo(); }
  TvlGridRowsViewInfo* Rows() const { return Info()->RecordsViewInfo(); }
  TvlGridFooterViewInfo* Footer() const { return Info()->FooterViewInfo(); }
  TvlGridIndicatorViewInfo* Indicator() const { return Info()->IndicatorViewInfo(); }

  void AddLoad(Integer ASeriNo, const String& ASehir, Integer AKredi) {
    // AppendRecord returns the index of the new record, and each value is set there by column item
    // index.
    const Integer R = DC()->AppendRecord();
    DC()->SetValue(R, 0, ASeriNo);
    DC()->SetValue(R, 1, Variant(ASehir));
    DC()->SetValue(R, 2, AKredi);
  }
  // Seven loads: three on meter 1234 (two in İzmir), two on 99, two on 7.
  void AddLoads() {
    AddLoad(1234, u"İzmir", 50);
    AddLoad(1234, u"İzmir", 70);
    AddLoad(1234, u"Ankara", 20);
    AddLoad(99, u"Isparta", 20);
    AddLoad(99, u"Çorum", 10);
    AddLoad(7, u"Bursa", 90);
    AddLoad(7, u"Edirne", 30);
  }
  // Lays the view out anew with the heights forgotten.
  void Relayout() {
    // The cache may be absent. UnassignValues(true) drops the stored values so that Recalculate
    // measures the heights again instead of reusing them.
    if (View->ViewInfoCache()) View->ViewInfoCache()->UnassignValues(true);
    Info()->Recalculate();
  }
  TvlGridDataRowViewInfo* DataRow(Integer AIndex) {
    // The result is null when item AIndex of the rows view info is not a data row.
    return dynamic_cast<TvlGridDataRowViewInfo*>(Rows()->Items(AIndex));
  }

  // Holds the fixed test font for the whole test, from before the controls are set up until after
  // they are freed.
  std::unique_ptr<foundation_test::TReferenceFont> Font;
  TFailures Failures;
  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TvlGridTableView* View{};
  TvlGridColumn* SeriNo{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Kredi{};
};

}  // namespace rowslayouttest
