// Hit tests and their pool: one instance per class for unnested requests, an
// instance of its own for a request made while a caller holds one, and cells
// unlinked whichever side goes first.
#include <gtest/gtest.h>

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestView.h"

namespace {

// A cell that answers TvlGridNavigatorHitTest over its bounds.
class TTestCell : public TvlCustomGridViewCellViewInfo {
  CL_CLASS(TTestCell, TvlCustomGridViewCellViewInfo)
 protected:
  TClass GetHitTestClass() override { return TvlGridNavigatorHitTest::StaticClass(); }
};
CL_IMPLEMENT_CLASS(TTestCell)

class HitTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
    Grid->Levels()->Add()->SetGridView(View);
  }
  void TearDown() override { FreeAndNil(Form); }
  TTestCell* NewCell(const TRect& R) {
    TTestCell* Cell = New<TTestCell>(View->ViewInfo());
    Cell->Calculate(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    return Cell;
  }

  TForm* Form{};
  TvlGrid* Grid{};
  gridtest::TTestView* View{};
};

TEST_F(HitTestTest, ClassesAnswerTheirCodesCursorsAndDragClassWithoutAnInstance) {
  struct Case {
    TvlCustomGridHitTestClass Class;
    Integer Code;
    TCursor Cursor;
  } const Cases[] = {
      {ClassOf<TvlCustomGridHitTest>(), -1, crDefault},
      {ClassOf<TvlGridNoneHitTest>(), 0, crDefault},
      {ClassOf<TvlGridViewNoneHitTest>(), 0, crDefault},
      {ClassOf<TvlGridNavigatorHitTest>(), 1, crDefault},
      {ClassOf<TvlGridCustomizationFormHitTest>(), 2, crDefault},
      {ClassOf<TvlGridDesignSelectorHitTest>(), 3, crvlHandPoint},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Class.Class()->ClassName().size());
    EXPECT_EQ(C.Code, C.Class->HitTestCode());
    EXPECT_EQ(C.Cursor, C.Class->Cursor());
    EXPECT_FALSE(C.Class->DragAndDropObjectClass());
  }
  EXPECT_EQ(-2099, crvlHandPoint);
}

TEST_F(HitTestTest, ThePoolHandsOutOneInstancePerExactClass) {
  TvlCustomGridHitTest* A = ClassOf<TvlGridViewNoneHitTest>()->Instance(TPoint{1, 2});
  TvlCustomGridHitTest* B = ClassOf<TvlGridViewNoneHitTest>()->Instance(TPoint{5, 6});
  EXPECT_EQ(A, B);
  EXPECT_EQ((TPoint{5, 6}), A->Pos());
  EXPECT_EQ(TvlGridViewNoneHitTest::StaticClass(), A->ClassType());
  // A subclass has its own instance, held at the same time.
  TvlCustomGridHitTest* Base = ClassOf<TvlCustomGridViewHitTest>()->Instance(TPoint{});
  EXPECT_NE(Base, A);
  EXPECT_EQ(TvlCustomGridViewHitTest::StaticClass(), Base->ClassType());

  // The grid answers the pooled "no view" hit test where no view is.
  TvlGrid* Empty = New<TvlGrid>(static_cast<TComponent*>(Form));
  Empty->SetParent(Form);
  TvlCustomGridHitTest* None = Empty->ViewInfo()->GetHitTest(7, 8);
  ASSERT_NE(nullptr, None);
  EXPECT_EQ(TvlGridNoneHitTest::StaticClass(), None->ClassType());
  EXPECT_EQ((TPoint{7, 8}), None->Pos());
  EXPECT_EQ(None, ClassOf<TvlGridNoneHitTest>()->Instance(TPoint{}));

  // Through a view info: the view is stamped, no cell named.
  TvlCustomGridHitTest* H = View->GetHitTest(3, 4);
  EXPECT_EQ(A, H);
  EXPECT_EQ(View, static_cast<TvlCustomGridViewHitTest*>(H)->GridView());
  EXPECT_EQ(nullptr, H->ViewInfo());
  EXPECT_EQ((TPoint{3, 4}), H->Pos());
}

// A caller that holds a hit test while a nested request for the same class
// runs (a handler asking the view again) keeps its answer.
TEST_F(HitTestTest, ANestedRequestLeavesTheHeldResultIntact) {
  TTestCell* Cell = NewCell(TRect{10, 10, 20, 20});
  TvlCustomGridHitTest* Outer = Cell->GetHitTest(TPoint{12, 13});
  ASSERT_NE(nullptr, Outer);
  {
    TvlGridHitTestHold Hold(Outer);
    TvlCustomGridHitTest* Nested = ClassOf<TvlGridNavigatorHitTest>()->Instance(TPoint{90, 91});
    EXPECT_NE(Outer, Nested);
    EXPECT_EQ(TvlGridNavigatorHitTest::StaticClass(), Nested->ClassType());
    EXPECT_EQ((TPoint{12, 13}), Outer->Pos());
    EXPECT_EQ(Cell, Outer->ViewInfo());
    EXPECT_EQ(View, static_cast<TvlCustomGridViewHitTest*>(Outer)->GridView());
    // The nested one names the same cell; freeing the cell clears both.
    Nested->SetViewInfo(Cell);
    Free(Cell);
    EXPECT_EQ(nullptr, Outer->ViewInfo());
    EXPECT_EQ(nullptr, Nested->ViewInfo());
  }
  // Released, the outer instance is again the one every request gets.
  EXPECT_EQ(Outer, ClassOf<TvlGridNavigatorHitTest>()->Instance(TPoint{}));
}

// Requests nested two deep through the views (a handler of a handler asking
// another view) while each caller holds its answer: each keeps its view and
// position; the instances made for the nesting stay in the pool for reuse.
TEST_F(HitTestTest, HitTestsNestedThroughViewsKeepTheirViews) {
  auto* Second = static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
  Grid->Levels()->Add()->SetGridView(Second);
  const Integer Before = GridHitTests()->Count();
  TvlCustomGridHitTest* Outer = View->GetHitTest(1, 2);
  TvlGridHitTestHold HoldOuter(Outer);
  TvlCustomGridHitTest* Middle = Second->GetHitTest(3, 4);
  ASSERT_NE(Outer, Middle);
  {
    TvlGridHitTestHold HoldMiddle(Middle);
    TvlCustomGridHitTest* Inner = View->GetHitTest(5, 6);
    EXPECT_NE(Outer, Inner);
    EXPECT_NE(Middle, Inner);
    EXPECT_EQ((TPoint{5, 6}), Inner->Pos());
  }
  EXPECT_EQ(View, static_cast<TvlCustomGridViewHitTest*>(Outer)->GridView());
  EXPECT_EQ((TPoint{1, 2}), Outer->Pos());
  EXPECT_EQ(Second, static_cast<TvlCustomGridViewHitTest*>(Middle)->GridView());
  EXPECT_EQ((TPoint{3, 4}), Middle->Pos());
  // Unnested again, the same request twice gets one instance, not a new one.
  const Integer Grown = GridHitTests()->Count();
  EXPECT_LE(Grown, Before + 2);
  EXPECT_EQ(Second->GetHitTest(7, 8), Second->GetHitTest(9, 9));
  EXPECT_EQ(Grown, GridHitTests()->Count());
}

TEST_F(HitTestTest, CellAndHitTestUnlinkWhicheverGoesFirst) {
  TTestCell* First = NewCell(TRect{0, 0, 10, 10});
  TTestCell* Second = NewCell(TRect{10, 0, 20, 10});
  EXPECT_EQ(nullptr, First->GetHitTest(TPoint{50, 50}));
  TvlCustomGridHitTest* H = First->GetHitTest(TPoint{1, 1});
  ASSERT_NE(nullptr, H);
  EXPECT_EQ(First, H->ViewInfo());
  EXPECT_EQ(H, First->LinkedHitTest());
  // Naming another cell unlinks the first.
  EXPECT_EQ(H, Second->GetHitTest(TPoint{11, 1}));
  EXPECT_EQ(nullptr, First->LinkedHitTest());
  EXPECT_EQ(H, Second->LinkedHitTest());
  Free(First);
  EXPECT_EQ(Second, H->ViewInfo());
  Free(Second);
  EXPECT_EQ(nullptr, H->ViewInfo());

  // Freeing the pool (as at shut-down) unlinks the cells still named.
  TGridHitTests* Saved = GridHitTests();
  SetGridHitTests(New<TGridHitTests>());
  TTestCell* Third = NewCell(TRect{0, 0, 10, 10});
  ASSERT_NE(nullptr, Third->GetHitTest(TPoint{2, 2}));
  TGridHitTests* Pool = GridHitTests();
  SetGridHitTests(Saved);
  Free(Pool);
  EXPECT_EQ(nullptr, Third->LinkedHitTest());
  Free(Third);
}

}  // namespace
