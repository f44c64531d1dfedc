// Opening a date column's filter drop-down: the value list of 1,000,000
// records holding 100,000 distinct dates, with the year and month entries
// added over every value entry; and the whole opening of the column filter
// popup on the headless screen (the list above, the entries' texts, the list
// box filled and sized to its widest text, shown), then its closing. The
// reference, measured in the same run, is the data controller's value list
// of the same column alone (no date entries). Goal: within 1.5 times the
// reference.
#include <benchmark/benchmark.h>

#include "lib/data/vlDataController.h"
#include "lib/data/vlValueTypes.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestTableView.h"

using gridtest::TTestTableView;

namespace {

constexpr Integer kRecords = 1000000;
constexpr Integer kDates = 100000;

TModulesScope* Modules() {
  static TModulesScope Scope;
  return &Scope;
}

// The date column's filter button: the popup opens against it for the column.
class TFilterButton : public TComponent, public IvlGridFilterPopupOwner {
  CL_CLASS(TFilterButton, TComponent)
 public:
  TvlCustomGridTableItem* Item{};
  Boolean ClosePopupWhenOwnerLost() override { return true; }
  TRect GetOwnerBounds() override { return TRect{0, 0, 120, 18}; }
  void PopupClosed() override {}
  TvlCustomGridTableItem* GetItem() override { return Item; }
};
CL_IMPLEMENT_CLASS(TFilterButton)

backend::THeadlessBackend* Display() {
  static backend::THeadlessBackend D(1280, 1024);
  return &D;
}

struct TFixture {
  TFixture() {
    Display();
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetBounds(100, 100, 500, 400);
    Form->Show();
    auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetBounds(0, 0, 480, 380);
    Grid->SetParent(Form);
    View = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->DateTimeHandling()->SetFilters({dtfMonths, dtfYears});
    TvlCustomDataController* DC = View->DataController();
    DC->ChangeValueTypeClass(1, ClassOf<TvlDateTimeValueType>());
    DC->BeginUpdate();
    DC->SetRecordCount(kRecords);
    const TDateTime Start = EncodeDate(1990, 1, 1);
    for (Integer R = 0; R < kRecords; ++R)
      DC->SetValue(R, 1, VarFromDateTime(Start + Integer((R * 7919LL) % kDates) * 0.25));
    DC->EndUpdate();
    List = New<TvlGridFilterValueList>(static_cast<TvlFilterCriteria*>(DC->Filter()));
    Button = New<TFilterButton>(static_cast<TComponent*>(Form));
    Button->Item = View->Items(1);
    Application->ProcessMessages();
  }
  ~TFixture() {
    Free(List);
    FreeAndNil(Form);
  }
  TForm* Form{};
  TTestTableView* View{};
  TvlGridFilterValueList* List{};
  TFilterButton* Button{};
};

TFixture* Fixture() {
  static TFixture* F = [] {
    Modules();
    return new TFixture;
  }();
  return F;
}

void BM_DateColumnFilterList(benchmark::State& State) {
  TFixture* F = Fixture();
  for (auto _ : State) F->List->Load(F->View->Items(1), false, false);
  State.counters["entries"] = F->List->Count();
}
BENCHMARK(BM_DateColumnFilterList)->Unit(benchmark::kMillisecond);

void BM_DateColumnFilterPopupOpenClose(benchmark::State& State) {
  TFixture* F = Fixture();
  TvlCustomGridPopup* P = F->View->Controller()->FilterPopup();
  P->SetOwner(F->Button);
  Integer Shown = 0;
  for (auto _ : State) {
    P->Popup();
    Shown += P->Visible() ? 1 : 0;
    P->CloseUp();
  }
  if (Shown != Integer(State.iterations())) State.SkipWithError("the popup did not open");
}
BENCHMARK(BM_DateColumnFilterPopupOpenClose)->Unit(benchmark::kMillisecond);

void BM_Reference_DataControllerValueList(benchmark::State& State) {
  TFixture* F = Fixture();
  for (auto _ : State) F->List->TvlDataFilterValueList::Load(1, false, false);
  State.counters["entries"] = F->List->Count();
}
BENCHMARK(BM_Reference_DataControllerValueList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
