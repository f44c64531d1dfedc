// The grid in the freed-from-handler table (the harness and the inputs:
// tests/lib/editors/FreedFromHandler.h): a grid of two top levels, each
// with a view of the tests' own kind, freed from each of its handlers by
// the mouse, the keys and the program. The grid has a table of its own
// because its headers and the editors' cannot meet in one file. Its site,
// in-place editor and popups add their rows here as they come.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomView.h"
#include "lib/grid/vlGridLevel.h"
#include "lib/grid/vlGridTableOptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/lib/editors/FreedFromHandler.h"
#include "tests/lib/grid/GridTestTableView.h"
#include "tests/lib/grid/GridTestView.h"

namespace freedtest {
CL_IMPLEMENT_CLASS(TFreer)
}  // namespace freedtest

namespace {

using namespace freedtest;
using gridtest::TTestView;

// The grid's handlers of its own signatures.
class TGridFreer : public TFreer {
  CL_CLASS(TGridFreer, TFreer)
 public:
  void Tab(TvlCustomGrid*, TvlGridLevel*) { Drop(); }
  void Focus(TvlCustomGrid*, TvlCustomGridView*, TvlCustomGridView*) { Drop(); }
  void Layout(TvlCustomGrid*, TvlCustomGridView*) { Drop(); }
  void FocusedRecord(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
};
CL_IMPLEMENT_CLASS(TGridFreer)
TGridFreer* Gf(TFreer* F) { return static_cast<TGridFreer*>(F); }

class FreedFromHandler : public TFixture {
 protected:
  TFreer* NewFreer() override { return New<TGridFreer>(); }
};

TvlGrid* Grid(TControl* C) { return static_cast<TvlGrid*>(C); }
TTestView* View(TControl* C, Integer AIndex) {
  return static_cast<TTestView*>(Grid(C)->Levels()->Items(AIndex)->GridView());
}

TControl* MakeGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  for (int i = 0; i < 2; ++i) g->Levels()->Add()->SetGridView(g->CreateView(ClassOf<TTestView>()));
  return g;
}

// The program's steps that reach the grid's own events.
void ActivateSecondTab(TControl* C) { Grid(C)->Levels()->Items(1)->SetActive(true); }
void FocusSecondView(TControl* C) { View(C, 1)->SetFocused(true); }
void ChangeLayout(TControl* C) {
  Grid(C)->BeginUpdate();
  View(C, 0)->LayoutChanged(true);
  View(C, 1)->ViewChanged();
  Grid(C)->EndUpdate();
}

const THook OnActiveTabChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(Gf(F), &TGridFreer::Tab));
};
const THook OnFocusedViewChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(Gf(F), &TGridFreer::Focus));
};
const THook OnLayoutChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnLayoutChanged(TvlGridLayoutChangedEvent(Gf(F), &TGridFreer::Layout));
};

// A grid showing a record view of three records; the data controller's
// selection and focus changes reach the view's handlers.
TControl* MakeTableGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  TvlCustomGridView* v = g->CreateView(ClassOf<gridtest::TTestTableView>());
  g->Levels()->Add()->SetGridView(v);
  static_cast<TvlCustomGridTableView*>(v)->TableOptionsSelection()->SetMultiSelect(true);
  for (Integer i = 0; i < 3; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 1, i);
  return g;
}
gridtest::TTestTableView* TableView(TControl* C) {
  return static_cast<gridtest::TTestTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
void SelectRow(TControl* C) { TableView(C)->DataController()->ChangeRowSelection(1, true); }
void FocusRow(TControl* C) { TableView(C)->DataController()->ChangeFocusedRowIndex(2); }
const THook OnSelectionChanged = [](TControl* C, TFreer* F) {
  TableView(C)->SetOnSelectionChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnFocusedRecordChanged = [](TControl* C, TFreer* F) {
  TableView(C)->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(Gf(F), &TGridFreer::FocusedRecord));
};

// The grid's own window reaches the mouse's coming and going; the clicks in
// it, the keys and Tab from it belong to its view's site (the focus goes to
// the site), whose rows come with the site.
std::vector<THandler> GridInput() {
  return {{"OnMouseEnter", OnMouseEnter, TInput::MouseIn}, {"OnMouseLeave", OnMouseLeave, TInput::MouseOut},
          {"OnEnter", OnEnter, TInput::TabIn},             {"OnExit", OnExit, TInput::ClickOut}};
}

std::vector<TRow> Rows() {
  const std::vector<TControlRows> controls = {
      {"grid",
       MakeGrid,
       {GridInput(),
        {{"OnActiveTabChanged", OnActiveTabChanged, TInput::Code, ActivateSecondTab},
         {"OnFocusedViewChanged", OnFocusedViewChanged, TInput::Code, FocusSecondView},
         {"OnLayoutChanged", OnLayoutChanged, TInput::Code, ChangeLayout}}}},
      {"record view",
       MakeTableGrid,
       {{{"OnSelectionChanged", OnSelectionChanged, TInput::Code, SelectRow},
         {"OnFocusedRecordChanged", OnFocusedRecordChanged, TInput::Code, FocusRow}}}},
  };
  return ExpandRows(controls);
}

TEST_P(FreedFromHandler, FreesItself) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(TheGrid, FreedFromHandler, testing::ValuesIn(Rows()), RowName);

// A handler that frees what holds the grid (its panel, with the grid in it)
// frees the grid too: the step stops there as when the grid itself is
// freed, and no handler of the freed grid runs again.
class TPanelFreer : public TObject {
  CL_CLASS(TPanelFreer, TObject)
 public:
  TControl* Panel{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    FreeAndNil(Panel);
  }
  void Tab(TvlCustomGrid*, TvlGridLevel*) { Drop(); }
  void Focus(TvlCustomGrid*, TvlCustomGridView*, TvlCustomGridView*) { Drop(); }
  void Layout(TvlCustomGrid*, TvlCustomGridView*) { Drop(); }
  void FocusedRecord(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
};
CL_IMPLEMENT_CLASS(TPanelFreer)

class GridPanelFreedFromHandler : public controltest::ControlFixture,
                                  public testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(GridPanelFreedFromHandler, StopsAsWhenTheGridIsFreed) {
  auto* panel = Add<TPanel>(10, 40, 300, 200);
  TvlGrid* g = New<TvlGrid>(static_cast<TComponent*>(panel));
  g->SetBounds(5, 5, 280, 180);
  g->SetParent(panel);
  for (int i = 0; i < 2; ++i) g->Levels()->Add()->SetGridView(g->CreateView(ClassOf<TTestView>()));
  Pump();
  TPanelFreer* freer = New<TPanelFreer>();
  freer->Panel = panel;
  TWeakRef<TControl> grid(g);
  switch (GetParam().second) {
    case 0:
      g->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(freer, &TPanelFreer::Tab));
      g->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(freer, &TPanelFreer::Focus));
      ActivateSecondTab(g);
      break;
    case 1:
      g->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(freer, &TPanelFreer::Focus));
      g->SetOnLayoutChanged(TvlGridLayoutChangedEvent(freer, &TPanelFreer::Layout));
      FocusSecondView(g);
      break;
    default:
      g->SetOnLayoutChanged(TvlGridLayoutChangedEvent(freer, &TPanelFreer::Layout));
      ChangeLayout(g);
      break;
  }
  Pump();
  EXPECT_EQ(freer->Runs, 1) << "a handler of the freed grid ran";
  EXPECT_FALSE(grid) << "the grid was not freed";
  Free(freer);
}

INSTANTIATE_TEST_SUITE_P(TheGridsPanel, GridPanelFreedFromHandler,
                         testing::Values(std::make_pair("OnActiveTabChanged", 0), std::make_pair("OnFocusedViewChanged", 1),
                                         std::make_pair("OnLayoutChanged", 2)),
                         [](const testing::TestParamInfo<std::pair<const char*, int>>& I) { return std::string(I.param.first); });

}  // namespace
