// The user's rearranging of the banded view, each step's report handled by
// a handler that frees the view, the grid's form, the band or the column
// the step works on: a column header dropped in another band, a band
// header dropped beside another, a band dragged back from the Bands page,
// a band unchecked and a band reordered in the quick popup. Each ends
// quietly (the sanitizer watches), and what is left keeps its invariants.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/grid/banded/vlGridBandedCustomization.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "tests/lib/grid/GridTestCustomizationPopups.h"
#include "tests/lib/grid/banded/BandedScreenFixture.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace {

using namespace bandedscreentest;

class TMovedFreer : public TObject {
  CL_CLASS(TMovedFreer, TObject)
 public:
  std::function<void()> Free;
  Integer Runs{};
  void Run() {
    ++Runs;
    if (!Free) return;
    auto Act = std::move(Free);
    Free = nullptr;
    Act();
  }
  void ColumnMoved(TvlGridTableView*, TvlGridColumn*) { Run(); }
  void BandMoved(TvlGridBandedTableView*, TvlGridBand*) { Run(); }
};
CL_IMPLEMENT_CLASS(TMovedFreer)

class BandedMovingHandlerTest : public BandedScreenTest {
 public:
  // Presses at AFrom and moves to ATo (screen points) in four steps; releases there.
  void DragOnScreen(const TPoint& AFrom, const TPoint& ATo) {
    Display.MouseMove(AFrom.X, AFrom.Y);
    Display.MouseDown(AFrom.X, AFrom.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(AFrom.X + (ATo.X - AFrom.X) * Step / 4, AFrom.Y + (ATo.Y - AFrom.Y) * Step / 4);
      Pump();
    }
    Display.MouseUp(ATo.X, ATo.Y);
    Pump();
  }
  TvlCustomGridPopup* OpenPopup() {
    const TPoint P = Screen(Center(Info()->IndicatorViewInfo()->Items(0)->Bounds));
    Display.Click(P.X, P.Y);
    Pump();
    return Controller()->BandsCustomizationPopup();
  }
  TRect BandHeader(TvlGridBand* ABand) { return BandInfo(ABand)->HeaderViewInfo()->Bounds; }
  void ClickOnScreen(const TPoint& AAt) {
    Display.Click(AAt.X, AAt.Y);
    Pump();
  }
};

TEST_F(BandedMovingHandlerTest, AMoveReportFreeingTheViewTheFormTheBandOrTheColumn) {
  using T = BandedMovingHandlerTest;
  struct TStep {
    const char* Name;
    Boolean ColumnEvent;
    // Readies the view; then the user's step.
    std::function<void(T&)> Prepare, Act;
    // The band and the column the step works on (the victims).
    TvlGridBand* T::*Band;
    TvlGridBandedColumn* T::*Column;
  };
  const TStep Steps[] = {
      {"a column header dropped in another band", true, nullptr,
       [](T& F) {
         const TRect To = F.HeaderOf(F.T3);
         F.Pull(F.Center(F.HeaderOf(F.T1)), TPoint{To.Right - 5, (To.Top + To.Bottom) / 2});
         F.Release(TPoint{To.Right - 5, (To.Top + To.Bottom) / 2});
       },
       &T::TarifeA, &T::T1},
      {"a band header dropped beside another", false, nullptr,
       [](T& F) {
         const TRect From = F.BandHeader(F.Tarifeler), To = F.BandHeader(F.Yukleme);
         F.Pull(TPoint{From.Left + 6, From.Top + 4}, TPoint{To.Left + 3, From.Top + 4});
         F.Release(TPoint{To.Left + 3, From.Top + 4});
       },
       &T::Tarifeler, &T::T1},
      {"a band dragged from the Bands page", false,
       [](T& F) {
         F.Tarifeler->SetVisible(false);
         F.Controller()->SetCustomization(true);
       },
       [](T& F) {
         auto* Form = static_cast<TvlGridBandedTableCustomizationForm*>(F.Controller()->CustomizationForm());
         const TRect To = F.BandHeader(F.Yukleme);
         F.DragOnScreen(gridtest::ItemsListBoxEntryPoint(Form->BandsListBox(), 0),
                        F.Screen(TPoint{To.Left + 3, (To.Top + To.Bottom) / 2}));
       },
       &T::Tarifeler, &T::T1},
      {"a band unchecked in the quick popup", false,
       [](T& F) { F.View->OptionsCustomize()->SetBandsQuickCustomization(true); },
       [](T& F) {
         F.ClickOnScreen(gridtest::QuickCheckPoint(F.OpenPopup(), 2));
       },
       &T::Tarifeler, &T::T1},
      {"a band reordered in the quick popup", false,
       [](T& F) {
         F.View->BeginUpdate();
         F.Kart->SetFixedKind(fkNone);
         Free(F.TarifeA);
         Free(F.TarifeB);
         F.View->EndUpdate();
         F.TarifeA = F.TarifeB = nullptr;
         F.View->OptionsCustomize()->SetBandsQuickCustomization(true);
       },
       [](T& F) {
         TvlCustomGridPopup* P = F.OpenPopup();
         F.DragOnScreen(gridtest::QuickEntryPoint(P, 0), gridtest::QuickEntryLowerPoint(P, 2));
       },
       &T::Kart, &T::SeriNo},
  };
  const char* Victims[] = {"view", "form", "band", "column"};
  for (const TStep& S : Steps)
    for (const char* Victim : Victims) {
      SCOPED_TRACE(std::string(S.Name) + ", freeing the " + Victim);
      TearDown();
      SetUp();
      View->OptionsCustomize()->SetBandMoving(true);
      View->OptionsCustomize()->SetNestedBands(true);
      if (S.Prepare) S.Prepare(*this);
      Relayout();
      TMovedFreer* Freer = New<TMovedFreer>();
      const std::string V = Victim;
      TvlGridBand* Band = this->*S.Band;
      TvlGridBandedColumn* Column = this->*S.Column;
      Freer->Free = [this, V, Band, Column] {
        if (V == "view") Free(View);
        else if (V == "form") FreeAndNil(Form);
        else if (V == "band") Free(Band);
        else Free(Column);
      };
      if (S.ColumnEvent)
        View->SetOnColumnPosChanged(TvlGridColumnEvent(Freer, &TMovedFreer::ColumnMoved));
      else
        View->SetOnBandPosChanged(TvlGridBandEvent(Freer, &TMovedFreer::BandMoved));
      S.Act(*this);
      ClickOnScreen(TPoint{0, 0});  // the next press is no double click, and messages are handled
      Wait(600);
      EXPECT_EQ(1, Freer->Runs);
      EXPECT_FALSE(Freer->Free) << "the handler did not free";
      if (V == "band" || V == "column") {
        EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
        EXPECT_EQ(nullptr, Controller()->MovingBand());
        EXPECT_EQ(nullptr, Controller()->MovingItem());
        // The view goes on: laid out and painted again.
        Relayout();
      }
      Free(Freer);
    }
}

}  // namespace
