// What the grid shows after a change made from outside its views: a new look
// and feel (the grid's own border), a new grid font (the rows measured anew)
// and a column's own style set, replaced or freed (the view laid out and
// repainted; set by a cell's handler while painting, taken when the paint
// ends). After each, the screen is what a fresh layout painted whole shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/foundation/vlStyles.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/table/TablePaintFixture.h"
#include "tests/support/SurfaceDump.h"

namespace {

using tablepainttest::TablePaintTest;

class RepaintOnChangeTest : public TablePaintTest {
 public:
  struct TChanger {
    std::function<void(Integer)> Change;
    Integer Calls{};
    void Draw(TvlCustomGridView*, TvlCanvas*, TObject*, Boolean&) { Change(++Calls); }
  };

 protected:
  void SetUp() override {
    TablePaintTest::SetUp();
    for (Integer I = 0; I < 40; ++I) AddRecord(1000 + I, I % 3 ? u"İzmir Karşıyaka" : u"Rize", 2.5 * I);
    Relayout();
  }
  TvlStyle* NewStyle(TColor AColor) {
    if (!Repository) Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
    auto* S = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    S->SetColor(AColor);
    return S;
  }
  // The screen as the change left it, then after a fresh layout (the records
  // measured anew) painted whole, the grid with its sites.
  void ExpectTheScreenOfAFreshLayout(const std::string& ATag) {
    Pump();
    const std::vector<uint32_t> Shown = GridScreenPixels();
    View->SizeChanged(false, false);
    Pump();
    win::RedrawWindow(Grid->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
    Pump();
    const std::vector<uint32_t> Fresh = GridScreenPixels();
    ExpectGridPixelsAlike(Shown, Fresh, "", ATag);
  }

  TvlStyleRepository* Repository{};
};

// The border is the grid's own window's (the sites cover the rest): a new
// look lays the grid out and paints that window again, whatever the border's
// width becomes.
TEST_F(RepaintOnChangeTest, ANewLookPaintsTheGridsBorderAgain) {
  for (TvlLookAndFeelKind Kind : {lfFlat, lfStandard, lfOffice11, lfUltraFlat, lfStandard, lfFlat}) {
    SCOPED_TRACE(int(Kind));
    Grid->LookAndFeel()->SetKind(Kind);
    ExpectTheScreenOfAFreshLayout("look-" + std::to_string(int(Kind)));
    if (HasFatalFailure()) return;
  }
}

// The view's styles take the grid's font by default: a new size or style of
// it has the records measured anew, their heights as a fresh layout's.
TEST_F(RepaintOnChangeTest, ANewGridFontMeasuresTheRowsAnew) {
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"larger", [this] { Grid->Font()->SetSize(14); }},
      {"bold", [this] { Grid->Font()->SetStyle(TFontStyles{fsBold}); }},
      {"smaller", [this] { Grid->Font()->SetSize(7); }},
      {"another name", [this] { Grid->Font()->SetName(u"Courier New"); }},
  };
  View->OptionsView()->SetIndicator(true);
  Relayout();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.first);
    const Integer Before = Row(0)->Height();
    C.second();
    Pump();
    const Integer After = Row(0)->Height();
    View->SizeChanged(false, false);
    Pump();
    EXPECT_EQ(Row(0)->Height(), After) << "measured before: " << Before;
    ExpectTheScreenOfAFreshLayout(std::string("font-") + C.first);
    if (HasFatalFailure()) return;
  }
}

// A view stops listening to the grid's font when it goes: freed, or its
// styles with it (a font change afterwards must not reach them).
TEST_F(RepaintOnChangeTest, AFreedViewNoLongerHearsTheGridsFont) {
  auto* Other = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  Other->Styles()->SetContent(NewStyle(clYellow));
  Free(Other);
  Grid->Font()->SetSize(13);
  Pump();
  ExpectTheScreenOfAFreshLayout("font-after-a-view-freed");
  Free(View);
  View = nullptr;
  Grid->Font()->SetSize(9);
  Pump();
}

// A column's own style reaches its view though the styles' owner is the
// column: set, replaced and freed, each shown at once as a fresh layout shows it.
TEST_F(RepaintOnChangeTest, AColumnsOwnStyleSetReplacedOrFreedIsShown) {
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"set", [this] { Sehir->Styles()->SetContent(NewStyle(clYellow)); }},
      {"replaced", [this] { Sehir->Styles()->SetContent(NewStyle(clMoneyGreen)); }},
      {"its colour changed", [this] { Sehir->Styles()->Content()->SetColor(clSkyBlue); }},
      {"freed", [this] { Free(Sehir->Styles()->Content()); }},
      {"set on another column", [this] { Fiyat->Styles()->SetContent(NewStyle(clAqua)); }},
      {"removed", [this] { Fiyat->Styles()->SetContent(nullptr); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.first);
    C.second();
    ExpectTheScreenOfAFreshLayout(std::string("column-style-") + C.first);
    if (HasFatalFailure()) return;
  }
}

// A cell's handler sets a column's style once while the rows paint: the
// paint is not laid out again under it, and no second paint runs the handler
// again; when the paint ends the view takes the style, so that painting the
// rows again alone (no new layout) shows it as a fresh layout does.
TEST_F(RepaintOnChangeTest, AColumnStyleSetWhilePaintingIsTakenWhenThePaintEnds) {
  TvlStyle* Yellow = NewStyle(clYellow);
  TChanger Changer;
  Changer.Change = [&](Integer N) {
    if (N == 1) Sehir->Styles()->SetContent(Yellow);
  };
  SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Changer, &TChanger::Draw));
  Site()->Invalidate();
  Pump();
  const Integer Calls = Changer.Calls;
  ASSERT_GT(Calls, 0);
  Pump();
  EXPECT_EQ(Calls, Changer.Calls) << "painted again after the paint that set the style";
  SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
  Site()->Invalidate();
  ExpectTheScreenOfAFreshLayout("column-style-set-while-painting");
}

}  // namespace
