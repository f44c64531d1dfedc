// Master rows: left tabs' bottom grid line under an expanded row's details site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/vlGridDetailsSite.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;
using tablepainttest::TablePictureTest;

// A master view of loads with detail levels of payments ("Ödemeler") and notes ("Notlar").
template <class TBase>
class MasterDetailFixture : public TBase {
 protected:
  void SetUp() override {
    TBase::SetUp();
    if (this->IsSkipped()) return;
    this->AddLoads();
    Payments = AddDetailLevel(u"Ödemeler");
    Notes = AddDetailLevel(u"Notlar");
    this->DC()->Refresh();
  }
  TvlGridLevel* AddDetailLevel(const String& ACaption) {
    TvlGridLevel* L = this->Level->Add();
    L->SetCaption(ACaption);
    auto* Pattern = static_cast<TvlGridTableView*>(this->Grid->CreateView(ClassOf<TvlGridTableView>()));
    this->AddColumn(Pattern, u"Tutar", ClassOf<TvlFloatValueType>(), 90);
    this->AddColumn(Pattern, u"Açıklama", ClassOf<TvlStringValueType>(), 120);
    L->SetGridView(Pattern);
    return L;
  }
  TvlGridMasterDataRow* MasterRow(Integer AIndex) const { return this->Data()->Rows(AIndex)->AsMasterDataRow(); }
  // The detail of master row AIndex at level ALevel, filled with ACount records.
  TvlGridTableView* FillDetail(Integer AIndex, TvlGridLevel* ALevel, Integer ACount) {
    TvlGridMasterDataRow* Row = MasterRow(AIndex);
    auto* Detail = static_cast<TvlGridTableView*>(
        this->DC()->GetDetailLinkObject(Row->RecordIndex(), ALevel->DataRelation()->Index()));
    EXPECT_NE(nullptr, Detail);
    TvlCustomDataController* D = Detail->DataController();
    for (Integer I = 0; I < ACount; ++I) {
      const Integer R = D->AppendRecord();
      D->SetValue(R, 0, 50.0 * (I + 1));
      D->SetValue(R, 1, Variant(String(u"Yükleme ") + IntToStr(I + 1)));
    }
    return Detail;
  }
  TvlGridMasterDataRowViewInfo* MasterRowInfo(Integer AIndex) const {
    return dynamic_cast<TvlGridMasterDataRowViewInfo*>(this->Row(AIndex));
  }

  TvlGridLevel* Payments{};
  TvlGridLevel* Notes{};
};

using MasterRowsTest = MasterDetailFixture<TablePaintTest>;

// Left tabs draw a grid line under them when the view's cells have bottom
// borders: one grid line more in height, the tab control above it.
TEST_F(MasterRowsTest, LeftTabsCarryTheBottomGridLineOnlyWithHorizontalLines) {
  Level->Options()->SetDetailTabsPosition(dtpLeft);
  FillDetail(0, Payments, 2);
  MasterRow(0)->SetExpanded(true);
  struct Case {
    TvlGridLines Lines;
    Boolean HasLine;
  };
  for (Case C : {Case{glBoth, true}, Case{glHorizontal, true}, Case{glVertical, false}, Case{glNone, false}}) {
    SCOPED_TRACE(Integer(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    Relayout();
    auto* Tabs = dynamic_cast<TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(
        MasterRowInfo(0)->DetailsSiteViewInfo()->TabsViewInfo());
    ASSERT_NE(nullptr, Tabs);
    EXPECT_EQ(C.HasLine, Tabs->HasBottomGridLine());
    if (C.HasLine) {
      const TRect Line = Tabs->BottomGridLineBounds();
      EXPECT_EQ(1, Line.Height());
      EXPECT_EQ(Tabs->Bounds.Bottom, Line.Bottom);
      EXPECT_LE(Tabs->TabControl()->BoundsRect().Bottom, Line.Top);
    }
  }
}

}  // namespace
