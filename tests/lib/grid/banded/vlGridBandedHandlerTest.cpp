// Changes of bands and column places that move the focus off a column: the
// view's OnFocusedItemChanged may free the view, its form or the column
// while the change is still under way.
#include <functional>

#include "lib/grid/banded/vlGridBandedTableController.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace gridbandedtest {
namespace {

class TFocusFreer : public TObject {
  CL_CLASS(TFocusFreer, TObject)
 public:
  std::function<void()> Free;
  Integer Runs{};
  void FocusedItem(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomGridTableItem*) {
    ++Runs;
    if (!Free) return;
    auto Act = std::move(Free);
    Free = nullptr;
    Act();
  }
};
CL_IMPLEMENT_CLASS(TFocusFreer)

using HandlerTest = BandedViewTest;

TEST_F(HandlerTest, AFocusHandlerFreeingTheViewItsFormOrTheColumnDuringABandChange) {
  // P[A{a,a2}] B{b} ~H: the focus on a.
  // The band freed by the "band" victim: the one the change works on, or
  // another when the change frees that band itself.
  struct TChange {
    const char* Name;
    std::function<void(HandlerTest&)> Do;
    const char16_t* Band;
    Boolean Frees;
  };
  const TChange Changes[] = {
      {"the column's band hidden", [](HandlerTest& T) { T.Band(u"A")->SetVisible(false); }, u"A", false},
      {"the column's parent band hidden", [](HandlerTest& T) { T.Band(u"P")->SetVisible(false); }, u"P", false},
      {"the column's band freed", [](HandlerTest& T) { Free(T.Band(u"A")); }, u"A", true},
      {"the column taken out of its band", [](HandlerTest& T) { T.Column(u"a")->Position()->SetBandIndex(-1); },
       u"A", false},
      {"the column moved to a hidden band",
       [](HandlerTest& T) { T.Column(u"a")->Position()->SetBandIndex(T.Band(u"H")->Index()); }, u"H", false},
      {"the band moved under a hidden band",
       [](HandlerTest& T) { T.Band(u"A")->Position()->SetBandIndex(T.Band(u"H")->Index()); }, u"A", false},
      {"the column hidden", [](HandlerTest& T) { T.Column(u"a")->SetVisible(false); }, u"A", false},
      {"the focused column freed", [](HandlerTest& T) { Free(T.Column(u"a")); }, u"A", false},
  };
  const char* Victims[] = {"view", "form", "column", "band"};
  for (const TChange& Change : Changes)
    for (const char* Victim : Victims) {
      SCOPED_TRACE(std::string(Change.Name) + ", freeing the " + Victim);
      TearDown();
      SetUp();
      TvlGridBand* P = AddBand(u"P");
      TvlGridBand* A = AddBand(u"A", P);
      AddBand(u"B");
      AddBand(u"H")->SetVisible(false);
      TvlGridBandedColumn* Focused = AddColumn(u"a", A);
      AddColumn(u"a2", A);
      AddColumn(u"b", Band(u"B"));
      View->DataController()->SetValue(View->DataController()->AppendRecord(), 0, 1);
      View->Controller()->SetFocusedItem(Focused);
      ASSERT_EQ(Focused, View->Controller()->FocusedItem());
      TFocusFreer* Freer = New<TFocusFreer>();
      // The band the change works on, unless the change frees it itself.
      TvlGridBand* Worked = Change.Frees ? Band(u"B") : Band(Change.Band);
      // The column freed by the "column" victim: the focused one, or its
      // neighbour when the change frees the focused column itself.
      const Boolean FreesFocused = std::string(Change.Name) == "the focused column freed";
      TvlGridBandedColumn* Doomed = FreesFocused ? Column(u"a2") : Focused;
      Freer->Free = [this, Victim, Doomed, Worked] {
        if (Victim == std::string("view")) Free(View);
        else if (Victim == std::string("form")) FreeAndNil(Form);
        else if (Victim == std::string("column")) Free(Doomed);
        else Free(Worked);
      };
      View->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(Freer, &TFocusFreer::FocusedItem));
      Change.Do(*this);
      EXPECT_LE(1, Freer->Runs);
      EXPECT_FALSE(Freer->Free) << "the handler did not free";
      if (Victim == std::string("column")) EXPECT_EQ(nullptr, Column(u"a"));
      if (Victim == std::string("column") || Victim == std::string("band")) EXPECT_EQ("", BrokenInvariant(View));
      Free(Freer);
    }
}

// A band's destruction takes its columns out, which moves the focus: the
// handler may free the band being destroyed (ignored: it goes anyway), its
// parent, clear the bands, or free the view or form.
TEST_F(HandlerTest, AFocusHandlerFreeingBandsWhileABandIsDestroyed) {
  const struct {
    const char* Name;
    std::function<void(HandlerTest&)> Do;
  } Changes[] = {
      {"A freed", [](HandlerTest& T) { Free(T.Band(u"A")); }},
      {"the bands cleared", [](HandlerTest& T) { T.View->Bands()->Clear(); }},
  };
  const char* Victims[] = {"the band being freed", "its parent", "every band", "view", "form"};
  for (const auto& Change : Changes)
    for (const char* Victim : Victims) {
      SCOPED_TRACE(std::string(Change.Name) + ", freeing " + Victim);
      TearDown();
      SetUp();
      // P[A{a,a2} C{c}] B{b}: the focus on a.
      TvlGridBand* P = AddBand(u"P");
      TvlGridBand* A = AddBand(u"A", P);
      AddBand(u"C", P);
      AddBand(u"B");
      TvlGridBandedColumn* Focused = AddColumn(u"a", A);
      AddColumn(u"a2", A);
      AddColumn(u"c", Band(u"C"));
      AddColumn(u"b", Band(u"B"));
      View->DataController()->SetValue(View->DataController()->AppendRecord(), 0, 1);
      View->Controller()->SetFocusedItem(Focused);
      ASSERT_EQ(Focused, View->Controller()->FocusedItem());
      TFocusFreer* Freer = New<TFocusFreer>();
      const std::string Who = Victim;
      Freer->Free = [this, Who, A, P] {
        if (Who == "the band being freed") Free(A);
        else if (Who == "its parent") Free(P);
        else if (Who == "every band") View->Bands()->Clear();
        else if (Who == "view") Free(View);
        else FreeAndNil(Form);
      };
      View->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(Freer, &TFocusFreer::FocusedItem));
      Change.Do(*this);
      EXPECT_LE(1, Freer->Runs);
      EXPECT_FALSE(Freer->Free) << "the handler did not free";
      if (Who != "view" && Who != "form") {
        EXPECT_EQ(nullptr, Band(u"A"));
        EXPECT_EQ(Change.Name == std::string("A freed") && Who == "the band being freed", Band(u"P") != nullptr);
        EXPECT_EQ("", BrokenInvariant(View));
      }
      Free(Freer);
    }
}

class TSizeFreer : public TObject {
  CL_CLASS(TSizeFreer, TObject)
 public:
  std::function<void()> Free;
  void ColumnSized(TvlGridTableView*, TvlGridColumn*) {
    if (!Free) return;
    auto Act = std::move(Free);
    Free = nullptr;
    Act();
  }
};
CL_IMPLEMENT_CLASS(TSizeFreer)

// The best fit of the bands fits column after column, each firing
// OnColumnSizeChanged; its handler frees something the fit still has to do.
TEST_F(HandlerTest, AColumnSizeHandlerFreeingDuringTheBestFitOfBands) {
  const char* Victims[] = {"view", "form", "first column", "last column", "first band", "parent band"};
  const char* Fits[] = {"the view's", "the parent band's"};
  for (const char* Fit : Fits)
    for (const char* Victim : Victims) {
      SCOPED_TRACE(std::string(Fit) + " best fit, freeing the " + Victim);
      TearDown();
      SetUp();
      // P[A{a,a2|a3},B{b}]
      TvlGridBand* P = AddBand(u"P");
      TvlGridBand* A = AddBand(u"A", P);
      AddBand(u"B", P);
      AddColumn(u"a", A);
      AddColumn(u"a2", A);
      AddColumn(u"a3", A)->Position()->SetRowIndex(1);
      AddColumn(u"b", Band(u"B"));
      View->DataController()->SetValue(View->DataController()->AppendRecord(), 0, 1);
      TSizeFreer* Freer = New<TSizeFreer>();
      const std::string V = Victim;
      Freer->Free = [this, V] {
        if (V == "view") Free(View);
        else if (V == "form") FreeAndNil(Form);
        else if (V == "first column") Free(Column(u"a"));
        else if (V == "last column") Free(Column(u"b"));
        else if (V == "first band") Free(Band(u"A"));
        else Free(Band(u"P"));
      };
      View->SetOnColumnSizeChanged(TvlGridColumnEvent(Freer, &TSizeFreer::ColumnSized));
      if (Fit == std::string("the view's"))
        View->ApplyBestFit(nullptr, false, true);
      else
        P->ApplyBestFit(false, true);
      EXPECT_FALSE(Freer->Free) << "the handler did not free";
      if (V != "view" && V != "form") EXPECT_EQ("", BrokenInvariant(View));
      Free(Freer);
    }
}

}  // namespace
}  // namespace gridbandedtest
