// The grid operation helpers: the registry's choice of helper by view class,
// the operations each helper offers, the showing operations set and queried
// on the log grid's bound view, the enabling rules, the record commands on a
// real SQLite log, and the helper component's notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/table/vlGridOperationHelpers.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"
#include "tests/lib/grid/table/TableViewFixture.h"

namespace {

using gridtabletest::kLoads;

// Each case pairs a view class with the helper class the registry must return. Classes with no
// helper of their own (TvlGridDBTableView, TKindsTableView) expect the helper of the nearest class
// above them. TObject and a null class expect no helper.
TEST(GridViewOperationHelpers, TheRegistryTakesTheHelperOfTheNearestViewClass) {
  struct TCase {
    TClass View;
    TClass Helper;
  };
  for (const TCase& C : {TCase{ClassOf<TvlCustomGridView>(), ClassOf<TvlCustomGridViewOperationHelper>()},
                         TCase{ClassOf<TvlCustomGridTableView>(), ClassOf<TvlGridCustomTableViewOperationHelper>()},
                         TCase{ClassOf<TvlGridTableView>(), ClassOf<TvlGridTableViewOperationHelper>()},
                         TCase{ClassOf<TvlGridDBTableView>(), ClassOf<TvlGridTableViewOperationHelper>()},
                         TCase{ClassOf<TKindsTableView>(), ClassOf<TvlGridTableViewOperationHelper>()},
                         TCase{ClassOf<TvlGridCardView>(), ClassOf<TvlGridCardViewOperationHelper>()},
                         TCase{ClassOf<TObject>(), nullptr}, TCase{nullptr, nullptr}}) {
    // The lookup may return null, so the helper's class is compared as nullptr in that case. This
    // lets the no-helper cases match a null expected class.
    TvlCustomGridViewOperationHelper* H = vlGetGridViewOperationHelper(C.View);
    // The failure message names the view class, or "nil" for the null case, so the failing case
    // can be told apart.
    EXPECT_EQ(H ? H->ClassType() : nullptr, C.Helper) << (C.View ? UTF16ToUTF8(C.View->ClassName()) : "nil");
  }
}

TEST(GridViewOperationHelpers, EachHelperOffersItsOwnOperationsAndItsParents) {
  // Each expected set is built from its parent's set, so a helper must keep every operation its
  // parent offers. For example, Table has the six base operations, plus two from CustomTable, plus
  // nine of its own: seventeen in all.
  const std::set<Integer> Base{0, 1, 2, 3, 4, 5};
  std::set<Integer> CustomTable = Base;
  CustomTable.insert({6, 110});
  std::set<Integer> Table = CustomTable;
  Table.insert({100, 101, 102, 103, 104, 105, 107, 108, 109});
  std::set<Integer> Card = CustomTable;
  Card.insert({100, 111});
  struct TCase {
    TClass View;
    std::set<Integer> Offered;
  };
  for (const TCase& C : {TCase{ClassOf<TvlCustomGridView>(), Base},
                         TCase{ClassOf<TvlCustomGridTableView>(), CustomTable},
                         TCase{ClassOf<TvlGridTableView>(), Table}, TCase{ClassOf<TvlGridCardView>(), Card}}) {
    TvlCustomGridViewOperationHelper* H = vlGetGridViewOperationHelper(C.View);
    ASSERT_NE(H, nullptr);
    std::set<Integer> Offered;
    // Only ids 0 to 120 are probed, so an accessible operation outside that range would not show
    // up in Offered.
    for (Integer I = 0; I <= 120; ++I)
      if (H->IsOperationAccessible(I)) Offered.insert(I);
    EXPECT_EQ(Offered, C.Offered) << UTF16ToUTF8(C.View->ClassName());
  }
}

// The helper component bound to the log grid, its view focused.
class GridOperationHelperTest : public gridtabletest::LogTableViewTest {
 protected:
  void SetUp() override {
    LogTableViewTest::SetUp();
    // The view is focused before the helper is bound; later tests expect FocusedView() to be this
    // View.
    OpenWithAllColumns();
    Grid->SetFocusedView(View);
    Helper = New<TvlGridOperationHelper>(static_cast<TComponent*>(Form));
    Helper->SetGrid(Grid);
  }
  TvlGridTableOptionsView* Options() const { return View->OptionsView(); }
  // The load counts still in the log.
  Integer LoadsInTheLog() {
    // A new query on the fixture's connection counts rows in the log table itself, not in the
    // view, so a delete is checked where it is stored. The query has no owner and is freed by the
    // unique_ptr on return.
    std::unique_ptr<TADOQuery, TObjectFree> Q(New<TADOQuery>(static_cast<TComponent*>(nullptr)));
    Q->SetConnection(Conn);
    Q->SQL()->SetText(u"select count(*) from log");
    Q->Open();
    return Q->Fields()->Fields(0)->AsInteger();
  }

  TvlGridOperationHelper* Helper{};
};

TEST_F(GridOperationHelperTest, ShowingOperationsSetTheViewsOptionsAndReportThem) {
  struct TCase {
    const char* Name;
    void (TvlCustomGridOperationHelper::*Do)(Boolean);
    Boolean (TvlCustomGridOperationHelper::*Is)();
    std::function<Boolean(TvlGridDBTableView*)> State;
  };
  using H = TvlCustomGridOperationHelper;
  // Each case pairs a Do setter and an Is getter with the view option they map to. Grid lines
  // count as shown only at glBoth, and edit buttons only at gsebAlways.
  const TCase Cases[] = {
      {"group-by box", &H::DoShowGroupingPanel, &H::IsGroupingPanelShowing,
       [](TvlGridDBTableView* V) { return V->OptionsView()->GroupByBox(); }},
      {"indicator", &H::DoShowIndicator, &H::IsShowIndicator,
       [](TvlGridDBTableView* V) { return V->OptionsView()->Indicator(); }},
      {"inverted selection", &H::DoInvertSelect, &H::IsInvertSelect,
       [](TvlGridDBTableView* V) { return V->OptionsSelection()->InvertSelect(); }},
      {"headers", &H::DoShowHeaders, &H::IsHeadersShowing,
       [](TvlGridDBTableView* V) { return V->OptionsView()->Header(); }},
      {"footer", &H::DoShowSummaryFooter, &H::IsSummaryFooterShowing,
       [](TvlGridDBTableView* V) { return V->OptionsView()->Footer(); }},
      {"grid lines", &H::DoShowGrid, &H::IsGridShowing,
       [](TvlGridDBTableView* V) { return V->OptionsView()->GridLines() == glBoth; }},
      {"column auto width", &H::DoColumnAutoWidth, &H::IsColumnAutoWidth,
       [](TvlGridDBTableView* V) { return V->OptionsView()->ColumnAutoWidth(); }},
      {"edit buttons", &H::DoShowEditButtons, &H::IsShowEditButtons,
       [](TvlGridDBTableView* V) { return V->OptionsView()->ShowEditButtons() == gsebAlways; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The sequence true, false, true checks both directions, and checks that showing again after
    // hiding works.
    for (Boolean Show : {true, false, true}) {
      (Helper->*C.Do)(Show);
      EXPECT_EQ(C.State(View), Show);
      EXPECT_EQ((Helper->*C.Is)(), Show);
    }
  }
  // When the option is changed directly on the view, the helper's getter follows it.
  Options()->SetGridLines(glNone);
  EXPECT_FALSE(Helper->IsGridShowing());
  EXPECT_EQ(Options()->GridLines(), glNone);
}

TEST_F(GridOperationHelperTest, PartialStatesReportNotShownAndShowingMakesThemWhole) {
  // A partial state such as vertical lines alone reports not shown. Showing sets both directions,
  // and hiding from horizontal lines clears them all to glNone.
  Options()->SetGridLines(glVertical);
  EXPECT_FALSE(Helper->IsGridShowing());
  Helper->DoShowGrid(true);
  EXPECT_EQ(Options()->GridLines(), glBoth);
  Options()->SetGridLines(glHorizontal);
  Helper->DoShowGrid(false);
  EXPECT_EQ(Options()->GridLines(), glNone);

  // Edit buttons for the focused record alone also report not shown. Hiding them gives gsebNever.
  Options()->SetShowEditButtons(gsebForFocusedRecord);
  EXPECT_FALSE(Helper->IsShowEditButtons());
  Helper->DoShowEditButtons(false);
  EXPECT_EQ(Options()->ShowEditButtons(), gsebNever);
}

TEST_F(GridOperationHelperTest, OperationsNotEnabledNowDoNothingAndReportNotShown) {
  // The indicator shows anyway while the columns' quick customization needs it.
  Options()->SetIndicator(true);
  View->OptionsCustomize()->SetItemsQuickCustomization(true);
  // While quick customization is on, the getter reports false even though the option is true.
  // DoShowIndicator(false) then leaves the option unchanged.
  EXPECT_FALSE(Helper->IsOperationEnabled(vlGridOperationIndicator));
  EXPECT_FALSE(Helper->IsShowIndicator());
  Helper->DoShowIndicator(false);
  EXPECT_TRUE(Options()->Indicator());
  View->OptionsCustomize()->SetItemsQuickCustomization(false);
  // With quick customization off, the getter again reports the stored value.
  EXPECT_TRUE(Helper->IsShowIndicator());

  // The preview only with a column.
  Helper->DoShowPreview(true);
  // The first DoShowPreview(true) runs before any preview column is assigned and leaves the
  // preview hidden. The same call shows it once the KartSeriNo column is set.
  EXPECT_FALSE(View->Preview()->Visible());
  View->Preview()->SetColumn(View->GetColumnByFieldName(u"KartSeriNo"));
  Helper->DoShowPreview(true);
  EXPECT_TRUE(View->Preview()->Visible());
  EXPECT_TRUE(Helper->IsShowPreview());

  // The table view has no card layout and no bands.
  EXPECT_FALSE(Helper->IsOperationAccessible(vlGridOperationVertLayoutDirection));
  Helper->DoLayoutDirection(true);
  EXPECT_FALSE(Helper->IsVertLayoutDirection());
  EXPECT_FALSE(Helper->IsBandsShowing());

  // Without a grid there is no focused view and nothing is offered.
  Helper->SetGrid(nullptr);
  // After unbinding, the Do calls no longer reach the view's options, and no operation is
  // accessible.
  EXPECT_EQ(Helper->FocusedViewClass(), nullptr);
  Options()->SetGroupByBox(false);
  Helper->DoShowGroupingPanel(true);
  EXPECT_FALSE(Options()->GroupByBox());
  EXPECT_FALSE(Helper->IsOperationAccessible(vlGridOperationFirst));
}

TEST_F(GridOperationHelperTest, RecordCommandsMoveInsertAndDeleteWhereAllowed) {
  TvlCustomDataController* DC = View->TvlCustomGridView::DataController();
  // From row 2, DoFirst moves to row 0, where Prev is disabled. DoLast moves to row kLoads-1,
  // where Next is disabled, and DoPrev then moves to row kLoads-2.
  DC->SetFocusedRowIndex(2);
  Helper->DoFirst();
  EXPECT_EQ(DC->FocusedRowIndex(), 0);
  EXPECT_FALSE(Helper->IsOperationEnabled(vlGridOperationPrev));
  Helper->DoNext();
  EXPECT_EQ(DC->FocusedRowIndex(), 1);
  Helper->DoLast();
  EXPECT_EQ(DC->FocusedRowIndex(), kLoads - 1);
  EXPECT_FALSE(Helper->IsOperationEnabled(vlGridOperationNext));
  Helper->DoPrev();
  EXPECT_EQ(DC->FocusedRowIndex(), kLoads - 2);

  // With inserting off, DoInsert leaves the dceInsert bit clear. With inserting on, it sets the
  // bit.
  View->OptionsData()->SetInserting(false);
  Helper->DoInsert();
  EXPECT_EQ(DC->EditState() & dceInsert, 0);
  View->OptionsData()->SetInserting(true);
  Helper->DoInsert();
  EXPECT_NE(DC->EditState() & dceInsert, 0);
  // Cancel drops the new record, so the log still holds kLoads rows for the delete counts below.
  DC->Cancel();

  // Three selected records go together; with none selected, the focused one.
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsData()->SetDeleting(true);
  // Rows 1 to 3 are selected. One DoDelete removes all three, from the table and from the view's
  // records.
  DC->ClearSelection();
  for (Integer Row : {1, 2, 3}) DC->ChangeRowSelection(Row, true);
  ASSERT_EQ(DC->GetSelectedCount(), 3);
  Helper->DoDelete();
  EXPECT_EQ(LoadsInTheLog(), kLoads - 3);
  EXPECT_EQ(View->ViewData()->RecordCount(), kLoads - 3);
  // With the selection cleared, DoDelete removes the focused row 0. That brings the count to
  // kLoads-4.
  DC->ClearSelection();
  DC->SetFocusedRowIndex(0);
  Helper->DoDelete();
  EXPECT_EQ(LoadsInTheLog(), kLoads - 4);

  // Nothing moves on a closed log.
  Set->Close();
  // With the dataset closed, DoFirst and DoDelete change nothing. After reopening, the count is
  // still kLoads-4.
  EXPECT_FALSE(Helper->IsOperationEnabled(vlGridOperationFirst));
  Helper->DoFirst();
  Helper->DoDelete();
  Set->Open();
  EXPECT_EQ(LoadsInTheLog(), kLoads - 4);
}

// Records the name of each fired event in firing order, so tests can check both how many fired and
// in what order.
class TEvents : public TObject {
  CL_CLASS(TEvents, TObject)
 public:
  std::vector<std::string> Fired;
  void Update(TObject*) { Fired.push_back("update"); }
  void Record(TObject*) { Fired.push_back("record"); }
  void Customization(TObject*) { Fired.push_back("customization"); }
};
CL_IMPLEMENT_CLASS(TEvents)

TEST_F(GridOperationHelperTest, TheComponentTellsOfFocusRecordAndCustomizationChanges) {
  std::unique_ptr<TEvents, TObjectFree> E(New<TEvents>());
  Helper->SetOnUpdateOperations(TNotifyEvent(E.get(), &TEvents::Update));
  Helper->SetonFocusedRecordChanged(TNotifyEvent(E.get(), &TEvents::Record));
  Helper->SetOnCustomizationFormVisibleChanged(TNotifyEvent(E.get(), &TEvents::Customization));
  // A second level's view takes the focus, and the first takes it back.
  auto* Other = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  Grid->Levels()->Add()->SetGridView(Other);
  Form->Show();
  Application->ProcessMessages();
  E->Fired.clear();
  Grid->Levels()->Items(1)->SetActive(true);
  EXPECT_EQ(Helper->FocusedView(), Other);
  // Each level switch moves the focused view and fires exactly one update; the counts add up,
  // giving 1 and then 2.
  EXPECT_EQ(std::count(E->Fired.begin(), E->Fired.end(), "update"), 1);
  Grid->Levels()->Items(0)->SetActive(true);
  EXPECT_EQ(Helper->FocusedView(), View);
  EXPECT_EQ(std::count(E->Fired.begin(), E->Fired.end(), "update"), 2);
  E->Fired.clear();
  View->TvlCustomGridView::DataController()->SetFocusedRowIndex(3);
  Application->ProcessMessages();
  // Only the first event is checked to be "record"; other events may follow it.
  ASSERT_FALSE(E->Fired.empty());
  EXPECT_EQ(E->Fired.front(), "record");
  E->Fired.clear();
  Helper->DoShowColumnCustomizing(true);
  EXPECT_TRUE(Helper->IsColumnsCustomizingShowing());
  Helper->DoShowColumnCustomizing(false);
  EXPECT_FALSE(View->Controller()->Customization());
  // The whole list is compared, so showing and hiding the customization must fire exactly two
  // customization events and nothing else.
  EXPECT_EQ(E->Fired, (std::vector<std::string>{"customization", "customization"}));

  // Unbound, and after the grid is gone, nothing more is heard.
  Helper->SetGrid(nullptr);
  E->Fired.clear();
  // Once unbound, a level switch reaches none of the handlers.
  Grid->Levels()->Items(1)->SetActive(true);
  EXPECT_TRUE(E->Fired.empty());
  Helper->SetGrid(Grid);
  // Freeing the bound grid clears the helper's Grid() and FocusedView(). DoFirst must then return
  // without a grid.
  FreeAndNil(Grid);
  EXPECT_EQ(Helper->Grid(), nullptr);
  EXPECT_EQ(Helper->FocusedView(), nullptr);
  Helper->DoFirst();
}

}  // namespace
