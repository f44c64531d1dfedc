// The grid in the freed-from-handler table (the harness and the inputs:
// tests/lib/editors/FreedFromHandler.h): a grid of two top levels, each
// with a view of the tests' own kind, freed from each of its handlers by
// the mouse, the keys and the program. The grid has a table of its own
// because its headers and the editors' cannot meet in one file. Its site,
// in-place editor and popups add their rows here as they come.
#include <gtest/gtest.h>

#include <vector>

#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomView.h"
#include "lib/grid/vlGridLevel.h"
#include "tests/lib/editors/FreedFromHandler.h"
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

// The grid's own window reaches the mouse's coming and going and the keys;
// the clicks in it and Tab from it belong to its view's site, whose rows
// come with the site.
std::vector<THandler> GridInput() {
  return {{"OnMouseEnter", OnMouseEnter, TInput::MouseIn}, {"OnMouseLeave", OnMouseLeave, TInput::MouseOut},
          {"OnEnter", OnEnter, TInput::TabIn},             {"OnExit", OnExit, TInput::ClickOut},
          {"OnKeyDown", OnKeyDown, TInput::Key},           {"OnKeyPress", OnKeyPress, TInput::Key},
          {"OnKeyUp", OnKeyUp, TInput::Key}};
}

std::vector<TRow> Rows() {
  const std::vector<TControlRows> controls = {
      {"grid",
       MakeGrid,
       {GridInput(),
        {{"OnActiveTabChanged", OnActiveTabChanged, TInput::Code, ActivateSecondTab},
         {"OnFocusedViewChanged", OnFocusedViewChanged, TInput::Code, FocusSecondView},
         {"OnLayoutChanged", OnLayoutChanged, TInput::Code, ChangeLayout}}}},
  };
  return ExpandRows(controls);
}

TEST_P(FreedFromHandler, FreesItself) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(TheGrid, FreedFromHandler, testing::ValuesIn(Rows()), RowName);

}  // namespace
