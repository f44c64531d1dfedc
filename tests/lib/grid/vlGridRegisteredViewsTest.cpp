// The registry of view kinds ("DB..." last) and the grid's texts registered
// under "NimboGrid".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "tests/lib/grid/GridTestView.h"

namespace {

// Stand-ins for the four view kinds (the real ones that exist register too;
// the order is checked among the stand-ins).
class TKindA : public gridtest::TTestView {
  CL_CLASS(TKindA, gridtest::TTestView)
};
class TKindB : public gridtest::TTestView {
  CL_CLASS(TKindB, gridtest::TTestView)
};
class TKindC : public gridtest::TTestView {
  CL_CLASS(TKindC, gridtest::TTestView)
};
class TKindD : public gridtest::TTestView {
  CL_CLASS(TKindD, gridtest::TTestView)
};
class TKindE : public gridtest::TTestView {
  CL_CLASS(TKindE, gridtest::TTestView)
};
CL_IMPLEMENT_CLASS(TKindA)
CL_IMPLEMENT_CLASS(TKindB)
CL_IMPLEMENT_CLASS(TKindC)
CL_IMPLEMENT_CLASS(TKindD)
CL_IMPLEMENT_CLASS(TKindE)

// The descriptions of the stand-in kinds, in the registry's order.
std::vector<std::u16string> Descriptions(TvlGridRegisteredViews* R) {
  std::vector<std::u16string> Result;
  // Only test-view kinds are kept, so the other registered kinds cannot change the compared order.
  for (Integer I = 0; I < R->Count(); ++I)
    if (R->Items(I)->InheritsFrom(gridtest::TTestView::StaticClass())) Result.push_back(R->Descriptions(I));
  return Result;
}

TEST(GridRegisteredViewsTest, DBKindsListAfterThePlainOnes) {
  TvlGridRegisteredViews* R = vlGridRegisteredViews();
  ASSERT_NE(nullptr, R);
  EXPECT_TRUE(R->Sorted());
  const Integer Before = R->Count();
  R->Register(TKindA::StaticClass(), u"Table");
  R->Register(TKindB::StaticClass(), u"DB Table");
  // The text before "|" is the description, and the text after it is the hint returned by
  // GetHintByClass.
  R->Register(TKindC::StaticClass(), u"Cards|Shows records as cards");
  R->Register(TKindD::StaticClass(), u"banded Table");
  R->Register(TKindE::StaticClass(), u"Table with DB");  // "DB" not at the start
  // The sort ignores case: "banded Table" comes before "Cards", although "C" precedes "b" by code.
  // "DB Table" goes last because it starts with "DB", while "Table with DB" sorts normally.
  EXPECT_EQ((std::vector<std::u16string>{u"banded Table", u"Cards", u"Table", u"Table with DB", u"DB Table"}),
            Descriptions(R));
  EXPECT_EQ(u"Shows records as cards", R->GetHintByClass(TKindC::StaticClass()));
  // Registered for streaming too.
  EXPECT_EQ(TKindB::StaticClass(), GetClass(u"TKindB"));

  R->Unregister(TKindA::StaticClass());
  EXPECT_EQ(-1, R->GetIndexByClass(TKindA::StaticClass()));
  // Re-registering puts TKindA back in the same place, so the position follows the text and not
  // the time of registration.
  R->Register(TKindA::StaticClass(), u"Table");
  EXPECT_EQ((std::vector<std::u16string>{u"banded Table", u"Cards", u"Table", u"Table with DB", u"DB Table"}),
            Descriptions(R));
  for (TClass C : {TKindA::StaticClass(), TKindB::StaticClass(), TKindC::StaticClass(), TKindD::StaticClass(),
                   TKindE::StaticClass()})
    R->Unregister(C);
  EXPECT_EQ(Before, R->Count());
}

TEST(GridConstsTest, NinetyTextsRegisterUnderNimboGrid) {
  TnbResourceStringsRepository* Repository = nbResourceStringsRepository();
  const Integer Index = Repository->GetProductIndexByName(u"NimboGrid");
  ASSERT_GE(Index, 0);
  TnbProductResourceStrings* Product = Repository->Products(Index);
  // The product's count must match the declared constant, and the constant must be 90.
  EXPECT_EQ(vlGridResourceStringCount, Product->ResStringsCount());
  EXPECT_EQ(90, Product->ResStringsCount());
  struct Case {
    const char16_t* Name;
    PResStringRec Rec;
    const char16_t* Text;
  } const Cases[] = {
      {u"svlGridRecursiveLevels", &svlGridRecursiveLevels, u"You cannot create recursive levels"},
      {u"svlGridNoDataInfoText", &svlGridNoDataInfoText, u"<No data to display>"},
      {u"svlGridGroupByBoxCaption", &svlGridGroupByBoxCaption,
       u"Drag a column header here to group by that column"},
      {u"vlSEditRepositoryExtLookupComboBoxItem", &vlSEditRepositoryExtLookupComboBoxItem,
       u"ExtLookupComboBox|Represents an ultra-advanced lookup using the NimboGrid as its drop down control"},
      {u"svlGridMonthFormat", &svlGridMonthFormat, u"mmmm yyyy"},
      {u"svlGridChartValueHints", &svlGridChartValueHints, u"Value Hints"},
  };
  for (const Case& C : Cases) {
    const Integer I = Product->GetIndexByName(C.Name);
    ASSERT_GE(I, 0);
    // The stored record is compared by address, so each entry must point at the named resource
    // record itself.
    EXPECT_EQ(C.Rec, Product->ResStrings(I));
    EXPECT_EQ(String(C.Text), Product->Values(I));
  }
}

// The program's shut-down removes the texts, the registry of view kinds and
// the hit-test pool; starting again brings all three back, the texts whole.
TEST(GridConstsTest, ShutDownRemovesTheTextsAndStartingAgainBringsThemBack) {
  // The state is only read while the modules are shut down. Starting them again before any
  // expectation means a failure cannot leave the modules stopped for later tests.
  ShutdownModules();
  const Integer Gone = nbResourceStringsRepository()->GetProductIndexByName(u"NimboGrid");
  const Boolean NoViews = vlGridRegisteredViews() == nullptr;
  const Boolean NoPool = GridHitTests() == nullptr;
  StartModules();
  EXPECT_EQ(-1, Gone);
  EXPECT_TRUE(NoViews);
  EXPECT_TRUE(NoPool);
  TnbResourceStringsRepository* Repository = nbResourceStringsRepository();
  const Integer Index = Repository->GetProductIndexByName(u"NimboGrid");
  ASSERT_GE(Index, 0);
  EXPECT_EQ(90, Repository->Products(Index)->ResStringsCount());
  Integer Registered = 0;
  // The products named "NimboGrid" are counted, so registering twice after a restart would show up
  // as 2.
  for (Integer I = 0; I < Repository->ProductsCount(); ++I)
    if (Repository->Products(I)->Name() == u"NimboGrid") ++Registered;
  EXPECT_EQ(1, Registered);
  ASSERT_NE(nullptr, vlGridRegisteredViews());
  EXPECT_TRUE(vlGridRegisteredViews()->Sorted());
  ASSERT_NE(nullptr, GridHitTests());
  // After the restart the pool hands out an instance of the none hit test again.
  EXPECT_NE(nullptr, ClassOf<TvlGridNoneHitTest>()->Instance(TPoint{}));
}

TEST(GridConstsTest, TheRecursiveLevelErrorShowsTheCurrentText) {
  TvlGridLevel* Root = New<TvlGridLevel>(static_cast<TComponent*>(nullptr));
  TvlGridLevel* Child = Root->Add();
  try {
    // Making the root's parent its own child would form a cycle, and the error carries the
    // registered text from the table above.
    Root->SetParent(Child);
    ADD_FAILURE() << "no error";
  } catch (const EnbException& E) {
    EXPECT_EQ(u"You cannot create recursive levels", E.Message());
  }
  Free(Root);
}

}  // namespace
