// Band headers dragged by the injected mouse over 1,000 logged loads: each
// drop place of a band (beside a sibling, above or below a band, beside its
// own child, out of the header, a fixed band among others), each followed by
// the tree's invariants; refusals of bands holding their own columns; a drag
// cancelled by Escape or by the capture's loss changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "lib/grid/banded/vlGridBandedMoving.h"
#include "lib/grid/customization/vlGridItemContainerZone.h"
#include "lib/grid/customization/vlGridRecordViewCustomization.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/banded/BandedScreenFixture.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace {

using namespace bandedscreentest;

class BandedMovingTest : public BandedScreenTest {
 public:
  void SetUp() override {
    BandedScreenTest::SetUp();
    View->OptionsCustomize()->SetBandMoving(true);
    View->OptionsCustomize()->SetNestedBands(true);
    Relayout();
  }
  TRect HeaderOfBand(TvlGridBand* ABand) { return BandInfo(ABand)->HeaderViewInfo()->Bounds; }
  // Drags ABand's header to the point and drops it there; counts OnBandPosChanged.
  void DragBand(TvlGridBand* ABand, const TPoint& ATo) {
    const TRect H = HeaderOfBand(ABand);
    Pull(TPoint{H.Left + 6, (H.Top + H.Bottom) / 2}, ATo);
    Release(ATo);
    Relayout();
  }
  void Count(TvlGridBandedTableView*, TvlGridBand*) { ++Moved; }
  std::string Tree() { return gridbandedtest::Shape(View); }
  Integer Moved{};
};

// Kart< | Yükleme | Tarifeler[T1-T2, T3-T4], each drop on the tree the one before left.
TEST_F(BandedMovingTest, EachDropPlaceOfABand) {
  View->SetOnBandPosChanged(TvlGridBandEvent(this, &BandedMovingTest::Count));
  struct {
    const char* Name;
    TvlGridBand* BandedMovingTest::*Band;
    TvlGridBand* BandedMovingTest::*Target;
    TvlPosition Side;
    const char* Tree;  // "" : unchanged
  } Cases[] = {
      {"Yükleme at the left of its right sibling: nothing", &BandedMovingTest::Yukleme, &BandedMovingTest::Tarifeler,
       posLeft, ""},
      {"Tarifeler at the left of Yükleme", &BandedMovingTest::Tarifeler, &BandedMovingTest::Yukleme, posLeft,
       "*"},
      {"Kart, fixed, among the others: refused", &BandedMovingTest::Kart, &BandedMovingTest::Yukleme, posRight, ""},
      {"T3-T4 below Yükleme: Yükleme's child, with its columns", &BandedMovingTest::TarifeB,
       &BandedMovingTest::Yukleme, posBottom, "*"},
      {"T1-T2 above Tarifeler: Tarifeler under it", &BandedMovingTest::TarifeA, &BandedMovingTest::Tarifeler, posTop,
       "*"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Before = Tree();
    const Integer MovedBefore = Moved;
    const TRect T = HeaderOfBand(this->*C.Target);
    TPoint To = Center(T);
    if (C.Side == posLeft) To.X = T.Left + 3;
    if (C.Side == posRight) To.X = T.Right - 3;
    if (C.Side == posTop) To.Y = T.Top + 1;
    if (C.Side == posBottom) To.Y = T.Bottom - 1;
    DragBand(this->*C.Band, To);
    const Boolean Changes = C.Tree[0] != 0;
    EXPECT_EQ(Changes, Tree() != Before) << Before << " -> " << Tree();
    if (Changes && C.Tree[0] != '*') EXPECT_EQ(C.Tree, Tree());
    EXPECT_EQ(Changes ? MovedBefore + 1 : MovedBefore, Moved);
    EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
  }
  EXPECT_EQ(Yukleme, TarifeB->ParentBand());
  EXPECT_EQ(TarifeA, Tarifeler->ParentBand());
}

// Drops that must change nothing, hiding out of the header, and the children
// lifted when a band goes beside one of them; each on a fresh view.
TEST_F(BandedMovingTest, RefusedDropsAndHidingOutOfTheHeader) {
  enum Where { Left, Right, Top, Bottom, Rows };
  using T = BandedMovingTest;
  struct {
    const char* Name;
    void (*Prepare)(T&);
    TvlGridBand* T::*Band;
    TvlGridBand* T::*Target;
    Where At;
    Boolean Changes;
    Boolean DraggedVisible;
  } Cases[] = {
      {"T3-T4 at the right of its left sibling", nullptr, &T::TarifeB, &T::TarifeA, Right, false, true},
      {"Tarifeler above its only visible child",
       [](T& F) { F.TarifeA->SetVisible(false); }, &T::Tarifeler, &T::TarifeB, Top, false, true},
      {"T3-T4 below its parent holding no other visible child",
       [](T& F) { F.TarifeA->SetVisible(false); }, &T::TarifeB, &T::Tarifeler, Bottom, false, true},
      {"Yükleme below T3-T4 holding its own columns",
       [](T& F) { F.TarifeB->Options()->SetHoldOwnColumnsOnly(true); }, &T::Yukleme, &T::TarifeB, Bottom, false,
       true},
      {"Yükleme, holding its own columns, above T3-T4",
       [](T& F) { F.Yukleme->Options()->SetHoldOwnColumnsOnly(true); }, &T::Yukleme, &T::TarifeB, Top, false, true},
      {"Tarifeler out of the header without band hiding", nullptr, &T::Tarifeler, nullptr, Rows, false, true},
      {"Tarifeler out of the header with band hiding",
       [](T& F) { F.View->OptionsCustomize()->SetBandHiding(true); }, &T::Tarifeler, nullptr, Rows, true, false},
      {"T1-T2 out of the header with band hiding",
       [](T& F) { F.View->OptionsCustomize()->SetBandHiding(true); }, &T::TarifeA, nullptr, Rows, true, false},
      {"the last visible root band out of the header with band hiding",
       [](T& F) {
         F.View->OptionsCustomize()->SetBandHiding(true);
         F.Kart->SetVisible(false);
         F.Tarifeler->SetVisible(false);
       },
       &T::Yukleme, nullptr, Rows, false, true},
      {"Tarifeler at the left of its own child: the children step up first", nullptr, &T::Tarifeler, &T::TarifeB,
       Left, true, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (&C != &Cases[0]) {
      TearDown();
      SetUp();
    }
    View->SetOnBandPosChanged(TvlGridBandEvent(this, &BandedMovingTest::Count));
    if (C.Prepare) C.Prepare(*this);
    Relayout();
    Moved = 0;
    const std::string Before = Tree();
    TPoint To;
    if (C.At == Rows) {
      To = TPoint{HeaderOfBand(Yukleme).Left + 20, Info()->HeaderViewInfo()->Bounds.Bottom + 60};
    } else {
      const TRect R = HeaderOfBand(this->*C.Target);
      To = Center(R);
      if (C.At == Left) To.X = R.Left + 3;
      if (C.At == Right) To.X = R.Right - 3;
      if (C.At == Top) To.Y = R.Top + 1;
      if (C.At == Bottom) To.Y = R.Bottom - 1;
    }
    TvlGridBand* Dragged = this->*C.Band;
    DragBand(Dragged, To);
    EXPECT_EQ(C.Changes, Tree() != Before) << Before << " -> " << Tree();
    EXPECT_EQ(C.Changes ? 1 : 0, Moved);
    EXPECT_EQ(C.DraggedVisible, Dragged->Visible());
    EXPECT_EQ(nullptr, Controller()->MovingBand());
    EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
  }
  // The last case: the children took Tarifeler's place in their order, and
  // Tarifeler went at the left of T3-T4: T1-T2 Tarifeler T3-T4, all roots.
  for (TvlGridBand* B : {TarifeA, Tarifeler, TarifeB}) EXPECT_EQ(nullptr, B->ParentBand());
  EXPECT_EQ(TarifeA->Position()->VisibleColIndex() + 1, Tarifeler->Position()->VisibleColIndex());
  EXPECT_EQ(Tarifeler->Position()->VisibleColIndex() + 1, TarifeB->Position()->VisibleColIndex());
}

TEST_F(BandedMovingTest, ACancelledDragChangesNothing) {
  const std::string Before = Tree();
  const TRect H = HeaderOfBand(Tarifeler);
  const TPoint To = TPoint{HeaderOfBand(Yukleme).Left + 3, H.Top + 4};
  Pull(TPoint{H.Left + 6, H.Top + 4}, To);
  EXPECT_EQ(Tarifeler, Controller()->MovingBand());
  Display.KeyDown(win::VK_ESCAPE);
  Display.KeyUp(win::VK_ESCAPE);
  Pump();
  Release(To);
  EXPECT_EQ(nullptr, Controller()->MovingBand());
  EXPECT_EQ(Before, Tree());
  // The next drag of the same band is not hindered by the cancelled one.
  DragBand(Tarifeler, To);
  EXPECT_EQ(Tarifeler->Position()->VisibleColIndex() + 1, Yukleme->Position()->VisibleColIndex());
  EXPECT_EQ(nullptr, Controller()->MovingBand());
}

// A band header dragged over another band, either band freed while the
// button is held (as a timer's handler may): the drag forgets it, and the
// release changes nothing else.
TEST_F(BandedMovingTest, ABandFreedDuringABandDragIsForgotten) {
  struct {
    const char* Name;
    TvlGridBand* BandedMovingTest::*Freed;
  } Cases[] = {
      {"the band under the mouse", &BandedMovingTest::Yukleme},
      {"the dragged band", &BandedMovingTest::Tarifeler},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (&C != &Cases[0]) {  // a fresh view for each case
      TearDown();
      SetUp();
    }
    const TRect H = HeaderOfBand(Tarifeler), T = HeaderOfBand(Yukleme);
    const TPoint To{T.Left + 3, Center(T).Y};
    Pull(TPoint{H.Left + 6, Center(H).Y}, To);
    auto* Drag = dynamic_cast<TvlGridBandHeaderMovingObject*>(Site()->DragAndDropObject());
    ASSERT_TRUE(Drag);
    ASSERT_EQ(Yukleme, Drag->DestBand());
    ASSERT_EQ(Tarifeler, Drag->Band());
    const Integer Columns = View->ItemCount();
    FreeAndNil(this->*C.Freed);
    if (!Tarifeler) EXPECT_EQ(nullptr, Drag->Band());
    if (!Yukleme) EXPECT_EQ(nullptr, Drag->DestBand());
    Release(To);
    Relayout();
    EXPECT_EQ(nullptr, Controller()->MovingBand());
    EXPECT_EQ(Columns, View->ItemCount());
    EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
  }
}

}  // namespace
