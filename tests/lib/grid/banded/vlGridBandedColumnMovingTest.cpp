// Column headers dragged by the injected mouse over 1,000 logged loads: into
// another band, into another row, into a new row below a band's last row or
// below a row with room, places that change nothing, bands holding their own
// columns; each drop followed by the tree's invariants. Band and column
// drags cancelled by Escape and by the loss of the mouse capture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/grid/banded/vlGridBandedMoving.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/banded/BandedScreenFixture.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace {

using namespace bandedscreentest;

class BandedColumnMovingTest : public BandedScreenTest {
 public:
  void SetUp() override {
    BandedScreenTest::SetUp();
    View->OptionsCustomize()->SetBandMoving(true);
    View->OptionsCustomize()->SetNestedBands(true);
    View->SetOnColumnPosChanged(TvlGridColumnEvent(this, &BandedColumnMovingTest::Count));
    Moved = 0;
    Relayout();
  }
  void Count(TvlGridTableView*, TvlGridColumn*) { ++Moved; }
  // The tree's shape with the captions' Turkish letters as plain ones.
  std::string Tree() {
    std::string S = gridbandedtest::Shape(View);
    for (char& Ch : S) {
      if (Ch == '\xFC') Ch = 'u';
      if (Ch == '\xF6') Ch = 'o';
    }
    return S;
  }
  // A point in the header cell of AColumn: its left or right quarter.
  TPoint LeftOf(TvlGridColumn* AColumn) {
    const TRect R = HeaderOf(AColumn);
    return TPoint{R.Left + R.Width() / 4, (R.Top + R.Bottom) / 2};
  }
  TPoint RightOf(TvlGridColumn* AColumn) {
    const TRect R = HeaderOf(AColumn);
    return TPoint{R.Right - R.Width() / 4, (R.Top + R.Bottom) / 2};
  }
  // A few pixels below AColumn's header cell.
  TPoint Below(TvlGridColumn* AColumn) {
    const TRect R = HeaderOf(AColumn);
    return TPoint{(R.Left + R.Right) / 2, R.Bottom + 4};
  }
  void DragColumn(TvlGridColumn* AColumn, const TPoint& ATo) {
    Pull(Center(HeaderOf(AColumn)), ATo);
    Release(ATo);
    Relayout();
  }
  TvlGridBandedColumnHeaderDragObject* ColumnDrag() {
    return dynamic_cast<TvlGridBandedColumnHeaderDragObject*>(Site()->DragAndDropObject());
  }
  Integer Moved{};
};

// Kart<{Seri No} Yükleme{Kontör Fatura|T0} Tarifeler[T1-T2{T1 T2} T3-T4{T3 T4}]
TEST_F(BandedColumnMovingTest, EachDropPlaceOfAColumn) {
  using T = BandedColumnMovingTest;
  struct TCase {
    const char* Name;
    std::function<void(T&)> Prepare;
    TvlGridBandedColumn* T::*Column;
    std::function<TPoint(T&)> To;
    const char* Tree;  // "": unchanged
  };
  const TCase Cases[] = {
      {"T3 on T1's right half: after T1 in T1-T2", nullptr, &T::T3, [](T& F) { return F.RightOf(F.T1); },
       "Kart<{Seri No} Yukleme{Kontor,Fatura|T0} Tarifeler[T1-T2{T1,T3,T2},T3-T4{T4}]"},
      {"T1 below its band's only row: a new last row", nullptr, &T::T1, [](T& F) { return F.Below(F.T2); },
       "Kart<{Seri No} Yukleme{Kontor,Fatura|T0} Tarifeler[T1-T2{T2|T1},T3-T4{T3,T4}]"},
      {"Seri No below T3-T4's row: a new row there", nullptr, &T::SeriNo, [](T& F) { return F.Below(F.T3); },
       "Kart< Yukleme{Kontor,Fatura|T0} Tarifeler[T1-T2{T1,T2},T3-T4{T3,T4|Seri No}]"},
      {"T1 on the room below T2 in a two-line row: a new row below it",
       [](T& F) { F.T1->Position()->SetLineCount(2); }, &T::T1,
       [](T& F) { return F.Below(F.T2); },
       "Kart<{Seri No} Yukleme{Kontor,Fatura|T0} Tarifeler[T1-T2{T2|T1},T3-T4{T3,T4}]"},
      {"T0, alone in its row, on the room just above its row: nothing",
       [](T& F) { F.Kontor->Position()->SetLineCount(2); }, &T::T0, [](T& F) { return F.Below(F.FaturaNo); }, ""},
      {"Kontör on its own left half: nothing", nullptr, &T::Kontor, [](T& F) { return F.LeftOf(F.Kontor); }, ""},
      {"Kontör on Fatura's left half, its own place: nothing", nullptr, &T::Kontor,
       [](T& F) { return F.LeftOf(F.FaturaNo); }, ""},
      {"Kontör on Fatura's right half: after Fatura", nullptr, &T::Kontor,
       [](T& F) { return F.RightOf(F.FaturaNo); },
       "Kart<{Seri No} Yukleme{Fatura,Kontor|T0} Tarifeler[T1-T2{T1,T2},T3-T4{T3,T4}]"},
      {"T0 on Kontör's left half: first of the upper row, its own row gone", nullptr, &T::T0,
       [](T& F) { return F.LeftOf(F.Kontor); },
       "Kart<{Seri No} Yukleme{T0,Kontor,Fatura} Tarifeler[T1-T2{T1,T2},T3-T4{T3,T4}]"},
      {"Seri No out of Kart holding its own columns: refused",
       [](T& F) { F.Kart->Options()->SetHoldOwnColumnsOnly(true); }, &T::SeriNo,
       [](T& F) { return F.LeftOf(F.Kontor); }, ""},
      {"T1 into T3-T4 holding its own columns: refused",
       [](T& F) { F.TarifeB->Options()->SetHoldOwnColumnsOnly(true); }, &T::T1,
       [](T& F) { return F.LeftOf(F.T3); }, ""},
      {"T3 inside T3-T4 holding its own columns: moves", [](T& F) { F.TarifeB->Options()->SetHoldOwnColumnsOnly(true); },
       &T::T3, [](T& F) { return F.RightOf(F.T4); },
       "Kart<{Seri No} Yukleme{Kontor,Fatura|T0} Tarifeler[T1-T2{T1,T2},T3-T4{T4,T3}]"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    if (C.Prepare) {
      C.Prepare(*this);
      Relayout();
    }
    const std::string Before = Tree();
    DragColumn(this->*C.Column, C.To(*this));
    EXPECT_EQ(C.Tree[0] ? std::string(C.Tree) : Before, Tree());
    EXPECT_EQ(C.Tree[0] ? 1 : 0, Moved);
    EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
    EXPECT_EQ(nullptr, Controller()->MovingItem());
  }
}

// While the column is over a place, the drag's destination names it; the
// arrows stand there only where a drop changes something.
TEST_F(BandedColumnMovingTest, TheDestinationFollowsTheMouse) {
  Pull(Center(HeaderOf(T1)), Below(T3));
  TvlGridBandedColumnHeaderDragObject* D = ColumnDrag();
  ASSERT_TRUE(D);
  auto* M = dynamic_cast<TvlGridBandedColumnHeaderMovingObject*>(D->Moving());
  ASSERT_TRUE(M);
  EXPECT_EQ(TarifeB, M->DestBand());
  EXPECT_TRUE(M->IsDestInsertion());
  EXPECT_EQ(1, M->DestRowIndex());
  EXPECT_TRUE(D->IsValidDestination());
  EXPECT_TRUE(D->Arrows(0)->Visible());
  // The new row's mark spans the band's rows area below its row.
  const TRect Area = D->GetArrowAreaBounds(apLeft);
  EXPECT_EQ(HeaderOf(T3).Bottom, Area.Top);
  EXPECT_EQ(BandInfo(TarifeB)->RowsViewInfo()->Bounds.Right, Area.Right);
  // Back over its own place: no arrows.
  const TPoint Own = LeftOf(T1);
  const TPoint S = Screen(Own);
  Display.MouseMove(S.X, S.Y);
  Pump();
  EXPECT_EQ(TarifeA, M->DestBand());
  EXPECT_FALSE(M->IsDestInsertion());
  EXPECT_FALSE(D->IsValidDestination());
  EXPECT_FALSE(D->Arrows(0)->Visible());
  Release(Own);
  EXPECT_EQ(0, Moved);
}

// A drag ends without a drop when Escape is pressed or another window takes the mouse capture.
TEST_F(BandedColumnMovingTest, BandAndColumnDragsCancelledByEscapeOrTheCaptureLoss) {
  struct TCase {
    const char* Name;
    Boolean Band;
    Boolean ByEscape;
  } Cases[] = {
      {"band drag, Escape", true, true},
      {"band drag, capture taken", true, false},
      {"column drag, Escape", false, true},
      {"column drag, capture taken", false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    const std::string Before = Tree();
    TPoint To;
    if (C.Band) {
      const TRect H = BandInfo(Tarifeler)->HeaderViewInfo()->Bounds;
      To = TPoint{BandInfo(Yukleme)->HeaderViewInfo()->Bounds.Left + 3, H.Top + 4};
      Pull(TPoint{H.Left + 6, H.Top + 4}, To);
      EXPECT_EQ(Tarifeler, Controller()->MovingBand());
    } else {
      To = RightOf(T4);
      Pull(Center(HeaderOf(T1)), To);
      EXPECT_EQ(T1, Controller()->MovingItem());
    }
    if (C.ByEscape) {
      Display.KeyDown(win::VK_ESCAPE);
      Display.KeyUp(win::VK_ESCAPE);
    } else {
      win::SetCapture(Form->Handle());
    }
    Pump();
    EXPECT_EQ(ddsNone, Site()->DragAndDropState());
    if (!C.ByEscape) win::ReleaseCapture();
    Release(To);
    Relayout();
    EXPECT_EQ(nullptr, Controller()->MovingBand());
    EXPECT_EQ(nullptr, Controller()->MovingItem());
    EXPECT_EQ(Before, Tree());
    EXPECT_EQ(0, Moved);
  }
}

}  // namespace
