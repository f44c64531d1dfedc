// The grid control, its change queue, the level tree and the view base,
// driven through a minimal view kind of the tests' own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestView.h"

using gridtest::TTestView;

namespace {

// Each test gets a new ownerless form with a grid owned by and parented to it; TearDown frees the
// form, and the owned grid goes with it unless a test has already freed the grid.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
  }
  void TearDown() override { FreeAndNil(Form); }

  // Views are made through the grid's CreateView, so the grid counts them in ViewCount and
  // ViewExists.
  TTestView* NewView() { return static_cast<TTestView*>(Grid->CreateView(ClassOf<TTestView>())); }
  // A top level with a new view.
  TvlGridLevel* AddTop(TTestView** AView = nullptr) {
    // Levels()->Add appends a top level; the tests expect the first visible top level to become
    // active and its view focused as soon as it has one.
    TvlGridLevel* L = Grid->Levels()->Add();
    TTestView* V = NewView();
    L->SetGridView(V);
    if (AView) *AView = V;
    return L;
  }
  // Value-initialising the counters zeroes them, so each case counts only its own calculations and
  // repaints.
  void ResetCounters(TTestView* V) { V->Counters = {}; }

  TForm* Form{};
  TvlGrid* Grid{};
};

// A change that records when it runs and may queue another while running.
struct TRunLog {
  std::vector<std::string> Order;
  std::vector<std::string> Freed;
};

class TRecordingChange : public TvlCustomGridChange {
  CL_CLASS(TRecordingChange, TvlCustomGridChange)
 public:
  // AQueues names a change to queue from Execute; an empty string queues nothing. The change
  // queued that way is always made with RunsLocked true and writes to the same log.
  void Create(TRunLog* ALog, std::string AName, Boolean ARunsLocked, std::string AQueues = {}) {
    inherited::Create();
    Log = ALog;
    Name = std::move(AName);
    RunsLocked = ARunsLocked;
    Queues = std::move(AQueues);
  }
  // A change answering false here waits for the closing unlock and for everything queued before
  // it, as RunOrderOfQueuedChanges expects.
  Boolean CanExecuteWhenLocked() override { return RunsLocked; }
  Boolean IsCumulative() override { return false; }
  void Destroy() override {
    Log->Freed.push_back(Name);
    inherited::Destroy();
  }
  // A name beginning with "!" raises after queuing what it queues.
  void Execute() override {
    // Control() is the grid the change was given to; the suffix shows whether the run happened
    // inside the lock.
    Log->Order.push_back(Name + (Control()->UpdateLocked() ? "(locked)" : ""));
    // The change is queued before a possible raise below, so it already belongs to the grid when
    // the exception leaves Execute.
    if (!Queues.empty()) Control()->Changed(New<TRecordingChange>(Log, Queues, true));
    if (Name[0] == '!') throw EAbort(u"raised");
  }
  TRunLog* Log{};
  std::string Name, Queues;
  Boolean RunsLocked{};
};
CL_IMPLEMENT_CLASS(TRecordingChange)

// Event handlers of the tests.
struct TEvents : TObject {
  std::vector<TvlGridLevel*> Tabs;
  int Layouts = 0;
  TvlCustomGridView* Substitute{};
  void ActiveTabChanged(TvlCustomGrid*, TvlGridLevel* L) { Tabs.push_back(L); }
  void LayoutChanged(TvlCustomGrid*, TvlCustomGridView*) { ++Layouts; }
  // Writing Substitute into AView makes the level clone that view instead of its own pattern for
  // this master record.
  void GetGridView(TvlGridLevel*, TvlCustomGridRecord*, TvlCustomGridView*& AView) { AView = Substitute; }
  // A and B are empty and exist only as two distinct handlers for SameCode comparisons.
  void A(TObject*) {}
  void B(TObject*) {}
};

TEST_F(GridTest, NewGridIsEmptyWithItsDefaults) {
  EXPECT_EQ(250, Grid->Width());
  EXPECT_EQ(200, Grid->Height());
  ASSERT_NE(nullptr, Grid->Levels());
  EXPECT_EQ(0, Grid->Levels()->Count());
  EXPECT_EQ(-1, Grid->Levels()->Level());
  EXPECT_EQ(0, Grid->RootLevelOptions()->DetailFrameWidth());
  EXPECT_EQ(nullptr, Grid->ActiveLevel());
  EXPECT_EQ(nullptr, Grid->FocusedView());
  EXPECT_EQ(800, Grid->DragOpeningWaitTime());
  EXPECT_TRUE(Grid->DragOpening());
  // A negative wait time is stored as 0.
  Grid->SetDragOpeningWaitTime(-5);
  EXPECT_EQ(0, Grid->DragOpeningWaitTime());
  Integer W = 10;
  // The expectation is that vlGridAddTextOffsets widens a text width by 4 in all: 10 becomes 14.
  vlGridAddTextOffsets(W);
  EXPECT_EQ(14, W);
  EXPECT_EQ(vlbsHot, vlGridCellStateToButtonState(gcsSelected));
}

// The queue as the views use it: what runs at the last unlock.
TEST_F(GridTest, QueuedChangesRunOnceAtTheLastUnlock) {
  // Queue puts changes on the view inside the lock; Calculations and Repaints are the counts
  // expected once EndUpdate has run the queue.
  struct Case {
    const char* Name;
    void (*Queue)(TTestView*);
    int Calculations, Repaints;
  };
  const Case Cases[] = {
      {"two equal size changes run once", [](TTestView* V) { V->SizeChanged(true, true); V->SizeChanged(true, true); },
       1, 1},
      {"a repaint before and after a layout change is dropped",
       [](TTestView* V) { V->ViewChanged(); V->LayoutChanged(true); V->ViewChanged(TRect{0, 0, 5, 5}); }, 1, 1},
      {"repaints alone run each", [](TTestView* V) { V->ViewChanged(TRect{0, 0, 5, 5}); V->ViewChanged(TRect{1, 1, 5, 5}); },
       0, 2},
      {"equal repaints merge", [](TTestView* V) { V->ViewChanged(TRect{0, 0, 5, 5}); V->ViewChanged(TRect{0, 0, 5, 5}); },
       0, 1},
      {"10,000 mixed changes end in one layout pass and one repaint",
       [](TTestView* V) {
         // Kinds cycle by I % 4: 0 is a layout change, 1 a one-row repaint at row I, 2 a size
         // change, 3 a whole-view repaint. That makes 2500 of each, all expected to collapse into
         // one calculation and one repaint.
         for (int I = 0; I < 10000; ++I) {
           switch (I % 4) {
             case 0: V->LayoutChanged(true); break;
             case 1: V->ViewChanged(TRect{0, I, 100, I + 1}); break;
             case 2: V->SizeChanged(true, true); break;
             default: V->ViewChanged(); break;
           }
         }
       },
       1, 1},
  };
  TTestView* V = nullptr;
  AddTop(&V);
  // All cases share one view, so its counters are zeroed first and the queue must be empty after
  // each case.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ResetCounters(V);
    Grid->BeginUpdate();
    C.Queue(V);
    // While locked, nothing has run yet.
    EXPECT_EQ(0, V->Counters.Calculations + V->Counters.Repaints);
    Grid->EndUpdate();
    EXPECT_EQ(C.Calculations, V->Counters.Calculations);
    EXPECT_EQ(C.Repaints, V->Counters.Repaints);
    EXPECT_EQ(0, Grid->QueuedChangeCount());
  }
}

// Unmatched EndUpdate or CancelUpdate calls leave no lock behind. CancelUpdate at the outermost
// level discards the queue without running any of it.
TEST_F(GridTest, CancelUpdateDiscardsAndUnmatchedUnlocksDoNothing) {
  TTestView* V = nullptr;
  AddTop(&V);
  ResetCounters(V);
  // There is no lock yet, so both calls must do nothing.
  Grid->EndUpdate();
  Grid->CancelUpdate();
  Grid->BeginUpdate();
  Grid->BeginUpdate();
  V->LayoutChanged(true);
  V->ViewChanged();
  Grid->CancelUpdate();  // inner: keeps the queue
  EXPECT_EQ(2, Grid->QueuedChangeCount());
  // Outer cancel: both queued changes are dropped, the lock count reaches zero, and no calculation
  // or repaint happens.
  Grid->CancelUpdate();
  EXPECT_EQ(0, Grid->QueuedChangeCount());
  EXPECT_FALSE(Grid->UpdateLocked());
  EXPECT_EQ(0, V->Counters.Calculations);
  EXPECT_EQ(0, V->Counters.Repaints);
}

TEST_F(GridTest, RunOrderOfQueuedChanges) {
  struct Case {
    const char* Name;
    // Each tuple is a change's name, whether it may run locked, and the name of the change it
    // queues when run.
    std::vector<std::tuple<std::string, bool, std::string>> Queue;
    std::vector<std::string> Expected;
  };
  // Third case: A runs locked and queues A2. F cannot run locked, so the lock is left, and A2 runs
  // before F because it was queued first. Then B runs under the lock again.
  const Case Cases[] = {
      {"a single change runs unlocked", {{"A", true, ""}}, {"A"}},
      {"several run locked; what they queue runs at the closing unlock",
       {{"A", true, "A2"}, {"B", true, ""}},
       {"A(locked)", "B(locked)", "A2"}},
      {"a change that cannot run locked waits for what was queued before it",
       {{"A", true, "A2"}, {"F", false, ""}, {"B", true, ""}},
       {"A(locked)", "A2", "F", "B(locked)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRunLog Log;
    Grid->BeginUpdate();
    // The changes are handed to the grid in this order; once given, the grid frees them.
    for (auto& [Name, RunsLocked, Queues] : C.Queue) Grid->Changed(New<TRecordingChange>(&Log, Name, RunsLocked, Queues));
    EXPECT_TRUE(Log.Order.empty());
    Grid->EndUpdate();
    EXPECT_EQ(C.Expected, Log.Order);
    EXPECT_FALSE(Grid->UpdateLocked());
  }
}

// Freeing a view drops its queued changes, so the queue never touches a freed view.
TEST_F(GridTest, FreedViewsQueuedChangesAreNeverRun) {
  TTestView* Other = nullptr;
  AddTop(&Other);
  TTestView* V = NewView();  // on no level: freeing it moves no focus
  Grid->BeginUpdate();
  V->ViewChanged(TRect{0, 0, 10, 10});
  V->SizeChanged(true, true);
  Other->ViewChanged();
  EXPECT_EQ(3, Grid->QueuedChangeCount());
  // V's repaint and size change leave the queue, and only Other's repaint stays: 3 becomes 1.
  Free(V);
  EXPECT_EQ(1, Grid->QueuedChangeCount());
  Grid->EndUpdate();  // the sanitizers would stop on a touch of V
  // Only Other remains, since V was freed and no other view was made.
  EXPECT_EQ(1, Grid->ViewCount());
}

// --- Thinning -----------------------------------------------------------------------------------

// A master-detail chain of views: Top shows Detail (a clone of Pattern), which
// shows Deeper.
class ThinningTest : public GridTest {
 protected:
  // Pattern and DeeperPattern sit on the detail levels. Detail is created from record 0 of Top
  // through Top's data controller, and Deeper from record 0 of Detail through the relation to the
  // deeper level.
  void SetUp() override {
    GridTest::SetUp();
    TvlGridLevel* TopLevel = AddTop(&Top);
    TvlGridLevel* DetailLevel = TopLevel->Add();
    Pattern = NewView();
    DetailLevel->SetGridView(Pattern);
    TvlGridLevel* DeeperLevel = DetailLevel->Add();
    DeeperPattern = NewView();
    DeeperLevel->SetGridView(DeeperPattern);
    Detail = static_cast<TTestView*>(Top->DataController()->CreateDetailLinkObject(DetailLevel->DataRelation(), 0));
    ASSERT_NE(nullptr, Detail);
    Deeper =
        static_cast<TTestView*>(Detail->DataController()->CreateDetailLinkObject(Detail->DataController()->Relations()->Items(0), 0));
    ASSERT_NE(nullptr, Deeper);
  }
  // Deeper is freed before its master Detail, and both go before the form frees the grid.
  void TearDown() override {
    Free(Deeper);
    Free(Detail);
    GridTest::TearDown();
  }
  // Index 0 means no view, that is, a whole-grid change; 1 to 3 walk down the chain; 4 is another
  // top view.
  TvlCustomGridView* ViewOf(int I) {
    TvlCustomGridView* Views[] = {nullptr, Top, Detail, Deeper, Other()};
    return Views[I];
  }
  TvlCustomGridView* Other() {
    // Made on first use, so cases that never name view 4 add no second top level.
    if (!OtherView) AddTop(&OtherView);
    return OtherView;
  }
  // Kind 0 layout, 1 size (flags), 2 repaint (rectangle), 3 control focus.
  struct Spec {
    // Extra gives the size flags for Kind 1 (bit 0 and bit 1), the row of a one-row rectangle for
    // Kind 2, and is unused otherwise.
    int Kind, View, Extra;
  };
  TvlCustomGridChange* Make(const Spec& S) {
    TvlCustomGridView* V = ViewOf(S.View);
    switch (S.Kind) {
      case 0: return New<TvlGridLayoutChange>(V);
      case 1:
        // The member-pointer cast picks the Create overload that takes two Booleans.
        return NewBy<TvlGridSizeChange>(
            static_cast<void (TvlGridSizeChange::*)(TvlCustomGridView*, Boolean, Boolean)>(&TvlGridSizeChange::Create), V,
            Boolean(S.Extra & 1), Boolean(S.Extra & 2));
      case 2:
        // The cast picks the rectangle-and-region overload; the region passed is null.
        return NewBy<TvlGridViewChange>(
            static_cast<void (TvlGridViewChange::*)(TvlCustomGridView*, const TRect&, TvlRegion*)>(&TvlGridViewChange::Create),
            V, TRect{0, S.Extra, 10, S.Extra + 1}, static_cast<TvlRegion*>(nullptr));
      default: return New<TvlGridControlFocusChange>(V);
    }
  }
  // The specs of the changes left by a thinning.
  std::vector<int> Thin(const std::vector<Spec>& ASpecs, void (*AThin)(std::vector<TvlCustomGridChange*>&)) {
    std::vector<TvlCustomGridChange*> L;
    for (const Spec& S : ASpecs) L.push_back(Make(S));
    std::vector<TvlCustomGridChange*> Original = L;
    AThin(L);
    std::vector<int> Left;
    for (TvlCustomGridChange* C : L) Left.push_back(int(std::find(Original.begin(), Original.end(), C) - Original.begin()));
    // Only the survivors are freed here.
    for (TvlCustomGridChange* C : L) Free(C);
    return Left;
  }

  TTestView *Top{}, *Pattern{}, *DeeperPattern{}, *Detail{}, *Deeper{}, *OtherView{};
};

TEST_F(ThinningTest, CoveredChangesAreDropped) {
  struct Case {
    const char* Name;
    std::vector<Spec> Changes;
    std::vector<int> Left;
  };
  // Specs read {Kind, View, Extra}. For example, {0, 2, 0}, {0, 1, 0} is a layout change of Detail
  // and one of Top; Top's covers Detail's, so only index 1 is left.
  const Case Cases[] = {
      {"a detail's layout is covered by its master's", {{0, 2, 0}, {0, 1, 0}}, {1}},
      {"and by its master's master's, in either order", {{0, 1, 0}, {0, 3, 0}}, {0}},
      {"a whole-grid size change covers a view layout", {{0, 3, 0}, {1, 0, 0}}, {1}},
      {"a whole-grid layout is not covered by a view's (the view's is)", {{0, 0, 0}, {0, 1, 0}}, {0}},
      {"a view's layout does not cover another top view's", {{0, 4, 0}, {0, 1, 0}}, {0, 1}},
      {"a repaint is covered by the same view's size change", {{2, 2, 1}, {1, 2, 0}}, {1}},
      {"but not by its master's layout", {{2, 2, 1}, {0, 1, 0}}, {0, 1}},
      {"a view-only size change is covered by a broader one of the same view",
       {{1, 1, 2}, {1, 1, 0}}, {1}},
      {"focus changes are never covered", {{3, 1, 0}, {0, 0, 0}}, {0, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(C.Left, Thin(C.Changes, vlGridThinChangesByPairs));
  }
}

TEST_F(ThinningTest, IndexedThinningGivesThePairwiseResult) {
  // The fixed seed makes every run draw the same 60 change lists, so a mismatch reproduces.
  std::mt19937 Random(7);
  for (int Round = 0; Round < 60; ++Round) {
    SCOPED_TRACE(Round);
    std::vector<Spec> Specs;
    // N runs from 40 to 339.
    const int N = 40 + int(Random() % 300);
    // When Round is a multiple of 3, Extra goes up to 49, so repaint rows mostly differ. Otherwise
    // it stays in 0 to 3, so equal repaints and every size-flag mix are common.
    for (int I = 0; I < N; ++I) Specs.push_back({int(Random() % 4), int(Random() % 5), int(Random() % (Round % 3 ? 4 : 50))});
    // The indexed thinning must keep the same changes in the same order as the pairwise one.
    EXPECT_EQ(Thin(Specs, vlGridThinChangesByPairs), Thin(Specs, vlGridThinChangesIndexed));
  }
}

// --- Levels -------------------------------------------------------------------------------------

TEST_F(GridTest, LevelTreeOperations) {
  TvlGridLevel* A = Grid->Levels()->Add();
  TvlGridLevel* B = Grid->Levels()->Add();
  TvlGridLevel* C = Grid->Levels()->Add();
  TvlGridLevel* Child = A->Add();
  EXPECT_EQ(0, A->Level());
  EXPECT_EQ(1, Child->Level());
  EXPECT_TRUE(A->IsTop());
  EXPECT_FALSE(Child->IsTop());
  // A becomes active even though no level has a view.
  EXPECT_EQ(A, Grid->ActiveLevel());  // the first visible top level

  // SetIndex clamps: with three levels, 99 goes to the last index 2, and -1 goes to 0.
  A->SetIndex(99);
  EXPECT_EQ(2, A->Index());
  A->SetIndex(-1);
  EXPECT_EQ(0, A->Index());
  EXPECT_EQ(B, Grid->Levels()->Items(1));

  // Making A a child of itself or of its own child raises, and leaves the tree as it was.
  for (TvlGridLevel* Target : {A, Child}) {
    try {
      A->SetParent(Target);
      ADD_FAILURE() << "no exception";
    } catch (const EnbException& E) {
      EXPECT_EQ(u"You cannot create recursive levels", E.Message());
    }
  }
  EXPECT_EQ(Grid->Levels(), A->Parent());
  EXPECT_EQ(A, Child->Parent());

  // Moving Child under B takes it out of A's children.
  Child->SetParent(B);
  EXPECT_EQ(0, A->Count());
  EXPECT_EQ(B, Child->Parent());

  // The display caption drops a single "&" and shows "&&" as one "&".
  A->SetCaption(u"&Kartlar && Yükler");
  EXPECT_EQ(u"Kartlar & Yükler", A->DisplayCaption());
  // A negative maximum leaves a height unchanged (150 stays 150); a maximum of 100 cuts 150 down
  // to 100.
  A->SetMaxDetailHeight(-3);
  Integer H = 150;
  A->CheckHeight(H);
  EXPECT_EQ(150, H);
  A->SetMaxDetailHeight(100);
  A->CheckHeight(H);
  EXPECT_EQ(100, H);
  // Any negative image index is stored as -1.
  A->SetImageIndex(-7);
  EXPECT_EQ(-1, A->ImageIndex());
  A->Options()->SetDetailFrameWidth(-2);
  EXPECT_EQ(0, A->Options()->DetailFrameWidth());
  (void)C;
}

// Hiding the active top level moves activation and focus to the next visible one. With none
// visible, both are null. OnActiveTabChanged fires only for B and then A, never for the null
// state.
TEST_F(GridTest, ActivationFollowsVisibility) {
  TTestView *VA = nullptr, *VB = nullptr;
  TvlGridLevel* A = AddTop(&VA);
  TvlGridLevel* B = AddTop(&VB);
  EXPECT_EQ(A, Grid->ActiveLevel());
  EXPECT_EQ(VA, Grid->FocusedView());

  TEvents E;
  std::vector<TvlGridLevel*>& Tabs = E.Tabs;
  Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(&E, &TEvents::ActiveTabChanged));
  A->SetVisible(false);
  EXPECT_EQ(B, Grid->ActiveLevel());
  EXPECT_EQ(VB, Grid->FocusedView());
  // A hidden level cannot be made active.
  Grid->SetActiveLevel(A);  // invisible: ignored
  EXPECT_EQ(B, Grid->ActiveLevel());
  B->SetVisible(false);
  EXPECT_EQ(nullptr, Grid->ActiveLevel());
  EXPECT_EQ(nullptr, Grid->FocusedView());
  A->SetVisible(true);
  EXPECT_EQ(A, Grid->ActiveLevel());
  EXPECT_EQ(VA, Grid->FocusedView());
  EXPECT_EQ((std::vector<TvlGridLevel*>{B, A}), Tabs);
  B->SetVisible(true);
  // Null picks the first visible top level, A.
  Grid->SetActiveLevel(nullptr);  // the first visible top level
  EXPECT_EQ(A, Grid->ActiveLevel());
}

// Giving a view to another level takes it off its old one; a view on a top level is not a pattern.
TEST_F(GridTest, AViewMovesBetweenLevels) {
  TTestView* V = nullptr;
  TvlGridLevel* A = AddTop(&V);
  TvlGridLevel* B = Grid->Levels()->Add();
  B->SetGridView(V);
  EXPECT_EQ(nullptr, A->GridView());
  EXPECT_EQ(B, V->Level());
  EXPECT_FALSE(V->IsPattern() && V->Level()->IsTop());
}

// A view on a detail level acts as a pattern. CreateLinkObject makes a clone of it for one master
// record, and that clone belongs to the level, the pattern and the master.
TEST_F(GridTest, DetailLevelsClonePatternViewsPerMasterRecord) {
  TTestView* Master = nullptr;
  TvlGridLevel* Top = AddTop(&Master);
  TvlGridLevel* DetailLevel = Top->Add();
  TTestView* Pattern = NewView();
  DetailLevel->SetGridView(Pattern);
  ASSERT_NE(nullptr, DetailLevel->DataRelation());
  EXPECT_TRUE(Pattern->IsPattern());
  EXPECT_TRUE(Master->IsMaster());
  // The pattern itself is never shown.
  EXPECT_FALSE(Pattern->Visible());

  auto* Clone = static_cast<TTestView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 3));
  ASSERT_NE(nullptr, Clone);
  EXPECT_EQ(Pattern, Clone->PatternGridView());
  EXPECT_TRUE(Pattern->HasAsClone(Clone));
  EXPECT_TRUE(Grid->ViewExists(Clone));
  EXPECT_EQ(DetailLevel, Clone->Level());
  EXPECT_TRUE(Clone->IsDetail());
  EXPECT_FALSE(Clone->IsPattern());
  EXPECT_EQ(Master, Clone->MasterGridView());
  EXPECT_EQ(3, Clone->MasterRecordIndex());
  EXPECT_TRUE(Clone->HasParent());  // never written by its owner
  EXPECT_EQ(-1, Master->MasterGridRecordIndex());
  // A detail is not visible while its master does not show it.
  EXPECT_FALSE(Clone->Visible());
  // DetailsShown is the test view's own switch for whether its details show; the clone's
  // visibility follows it.
  Master->DetailsShown = true;
  EXPECT_TRUE(Clone->Visible());

  // OnGetGridView may put another pattern in for one master record.
  TTestView* Substitute = NewView();
  TEvents E;
  E.Substitute = Substitute;
  DetailLevel->SetOnGetGridView(TvlGridLevelGetGridViewEvent(&E, &TEvents::GetGridView));
  // For record 4 the handler hands back Substitute, which becomes the clone's pattern.
  auto* Other = static_cast<TTestView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 4));
  EXPECT_EQ(Substitute, Other->PatternGridView());
  Free(Other);

  DetailLevel->SetVisible(false);
  // A hidden detail level makes no clone.
  EXPECT_EQ(nullptr, DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 5));

  // Focus falls back to the nearest living master.
  DetailLevel->SetVisible(true);
  Grid->SetFocusedView(Clone);
  EXPECT_EQ(Clone, Grid->FocusedView());
  // Freeing the focused clone moves focus to its master and removes it from the pattern's clones.
  Free(Clone);
  EXPECT_EQ(Master, Grid->FocusedView());
  EXPECT_EQ(0, Pattern->CloneCount());
}

// A setting made on the pattern reaches the clone at once, unless synchronization is postponed
// while the clone is hidden. In that case CheckSynchronizationAssignNeeded takes it once the clone
// is shown.
TEST_F(GridTest, ClonesFollowTheirPattern) {
  TTestView* Master = nullptr;
  TvlGridLevel* Top = AddTop(&Master);
  TvlGridLevel* DetailLevel = Top->Add();
  TTestView* Pattern = NewView();
  DetailLevel->SetGridView(Pattern);
  auto* Clone = static_cast<TTestView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 0));

  // Synchronization is the pattern's; a clone cannot set it.
  Clone->SetSynchronization(false);
  EXPECT_TRUE(Clone->Synchronization());
  struct Case {
    const char* Name;
    Boolean Postponed, Shown, TakesAtOnce;
  };
  const Case Cases[] = {
      {"postponed, hidden: waits until shown", true, false, false},
      {"not postponed: at once", false, false, true},
      {"postponed, shown: at once", true, true, true},
  };
  int Step = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Pattern->OptionsBehavior()->SetPostponedSynchronization(C.Postponed);
    Master->DetailsShown = C.Shown;
    // Steps 1, 2 and 3 get automatic, manual and automatic, so each step sets a value different
    // from the one before it.
    const TDragMode Mode = ++Step % 2 ? dmAutomatic : dmManual;
    Pattern->SetDragMode(Mode);
    EXPECT_EQ(C.TakesAtOnce, Clone->DragMode() == Mode);
    if (!C.TakesAtOnce) {
      Master->DetailsShown = true;
      Clone->CheckSynchronizationAssignNeeded();
      EXPECT_EQ(Mode, Clone->DragMode());
    }
  }
  // A change made in a clone reaches the pattern.
  Master->DetailsShown = true;
  // Setting manual and then automatic makes the last set a real change, whatever the drag mode
  // was.
  Clone->SetDragMode(dmManual);
  Clone->SetDragMode(dmAutomatic);
  EXPECT_EQ(dmAutomatic, Pattern->DragMode());
  Free(Clone);
}

TEST_F(GridTest, SettingAnEventReportsOnlyADifferentHandler) {
  TTestView* V = nullptr;
  AddTop(&V);
  TEvents Target;
  // The repaint a reported change brings (the view's Changed runs inside its lock).
  V->SetOnDblClick(TNotifyEvent(&Target, &TEvents::A));
  Grid->BeginUpdate();
  V->SetOnDblClick(TNotifyEvent(&Target, &TEvents::A));
  EXPECT_EQ(0, Grid->QueuedChangeCount());
  EXPECT_TRUE(SameCode(V->OnDblClick(), TNotifyEvent(&Target, &TEvents::A)));
  // A different handler is stored; CancelUpdate then discards what it queued.
  V->SetOnDblClick(TNotifyEvent(&Target, &TEvents::B));
  EXPECT_TRUE(SameCode(V->OnDblClick(), TNotifyEvent(&Target, &TEvents::B)));
  Grid->CancelUpdate();
}

// --- Notifications, navigator, renaming, invalidation ------------------------------------------

class TListener : public TvlCustomGridNotification {
  CL_CLASS(TListener, TvlCustomGridNotification)
 public:
  TvlGridNotificationKinds Kinds;
  Boolean Handles{};
  std::vector<std::pair<TvlGridNotificationKind, TObject*>>* Log{};
  TvlGridNotificationKinds GetKinds() override { return Kinds; }
  void Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled) override {
    Log->push_back({AKind, AData});
    AHandled = Handles;
  }
};
CL_IMPLEMENT_CLASS(TListener)

TEST_F(GridTest, NotificationsGoInOrderUntilHandled) {
  std::vector<std::pair<TvlGridNotificationKind, TObject*>> Log;
  TListener* L1 = New<TListener>();
  TListener* L2 = New<TListener>();
  TListener* L3 = New<TListener>();
  L1->Kinds = {gnkFocusedViewChanged};
  L2->Kinds = {gnkContextMenu, gnkFocusedViewChanged};
  L2->Handles = true;
  L3->Kinds = {gnkContextMenu};
  for (TListener* L : {L1, L2, L3}) {
    L->Log = &Log;
    Grid->RegisterNotification(L);
  }
  Grid->RegisterNotification(L1);  // once only
  // L1 does not take context menus, and L2 takes and handles it, so L3 is never asked: one entry,
  // and the call reports true.
  EXPECT_TRUE(Grid->SendNotifications(gnkContextMenu, vlGridBooleanData(true)));
  ASSERT_EQ(1u, Log.size());
  EXPECT_EQ(vlGridBooleanData(true), Log[0].second);
  Log.clear();
  // Focusing the new view reaches L1 and then L2; L3 does not take that kind.
  AddTop();  // focusing its view notifies
  EXPECT_EQ(2u, Log.size());
  Grid->UnregisterNotification(L2);
  Log.clear();
  // With L2 gone, only L3 hears the context menu; it leaves it unhandled, so the call reports
  // false.
  EXPECT_FALSE(Grid->SendNotifications(gnkContextMenu));
  EXPECT_EQ(1u, Log.size());
  // The grid does not free listeners; each is unregistered and freed here.
  for (TListener* L : {L1, L2, L3}) {
    Grid->UnregisterNotification(L);
    Free(L);
  }
}

// The test view supplies no data, so the data queries answer false. The grid still reports
// navigator support, and running an action must not raise.
TEST_F(GridTest, WithoutANavigatorViewQueriesAnswerFalse) {
  AddTop();
  EXPECT_FALSE(Grid->IsDataActive());
  EXPECT_FALSE(Grid->IsAtFirstRecord());
  EXPECT_TRUE(Grid->IsNavigatorSupported());
  Grid->ExecuteNavigatorAction(NBDI_NEXT);
  EXPECT_NE(nullptr, Grid->GetControlNotifier());
}

// Renaming the grid replaces the old grid name at the start of its views' and levels' names,
// regardless of case ("grid1TableView" becomes "LogGridTableView"). A name without that prefix is
// left alone.
TEST_F(GridTest, RenamingTheGridRenamesItsItems) {
  Grid->SetName(u"Grid1");
  TTestView* V = nullptr;
  TvlGridLevel* L = AddTop(&V);
  TvlGridLevel* Deep = L->Add();
  V->SetName(u"grid1TableView");
  L->SetName(u"Grid1Level1");
  Deep->SetName(u"Grid1Level2");
  TTestView* Stranger = NewView();
  Stranger->SetName(u"OtherView");
  Grid->SetName(u"LogGrid");
  EXPECT_EQ(u"LogGridTableView", V->Name());
  EXPECT_EQ(u"LogGridLevel1", L->Name());
  EXPECT_EQ(u"LogGridLevel2", Deep->Name());
  EXPECT_EQ(u"OtherView", Stranger->Name());
}

// With its clone shown, invalidating the pattern queues exactly one change.
TEST_F(GridTest, InvalidatingAPatternLaysOutItsClones) {
  TTestView* Master = nullptr;
  TvlGridLevel* Top = AddTop(&Master);
  TvlGridLevel* DetailLevel = Top->Add();
  TTestView* Pattern = NewView();
  DetailLevel->SetGridView(Pattern);
  auto* Clone = static_cast<TTestView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 0));
  Master->DetailsShown = true;
  Grid->BeginUpdate();
  Pattern->Invalidate(true);
  EXPECT_EQ(1, Grid->QueuedChangeCount());
  Grid->CancelUpdate();
  Free(Clone);
}

}  // namespace

// --- Handlers that free, changes that raise -------------------------------------------------------

// Grid events that run a hook (once).
class THooks : public TObject {
  CL_CLASS(THooks, TObject)
 public:
  std::function<void()> Hook;
  std::vector<TvlGridLevel*> Tabs;
  void Run() {
    if (auto F = std::move(Hook)) F();
  }
  void Layout(TvlCustomGrid*, TvlCustomGridView*) { Run(); }
  // The level is recorded before the hook runs, so it is logged even when the hook frees the grid.
  void Tab(TvlCustomGrid*, TvlGridLevel* L) {
    Tabs.push_back(L);
    Run();
  }
  void Focus(TvlCustomGrid*, TvlCustomGridView*, TvlCustomGridView*) { Run(); }
};
CL_IMPLEMENT_CLASS(THooks)

class THookListener : public TvlCustomGridNotification {
  CL_CLASS(THookListener, TvlCustomGridNotification)
 public:
  THooks* Hooks{};
  int Calls = 0;
  TvlGridNotificationKinds GetKinds() override { return {gnkFocusedViewChanged}; }
  void Notify(TvlGridNotificationKind, TObject*, Boolean&) override {
    ++Calls;
    Hooks->Run();
  }
};
CL_IMPLEMENT_CLASS(THookListener)

// Two top levels, A active with its view focused.
class FreeingTest : public GridTest {
 public:
  void SetUp() override {
    GridTest::SetUp();
    A = AddTop(&VA);
    B = AddTop(&VB);
    Hooks = New<THooks>();
  }
  void TearDown() override {
    for (THookListener* L : Listeners) Free(L);
    Listeners.clear();
    FreeAndNil(Hooks);
    GridTest::TearDown();
  }
  THookListener* Listen() {
    THookListener* L = New<THookListener>();
    L->Hooks = Hooks;
    Listeners.push_back(L);
    Grid->RegisterNotification(L);
    return L;
  }
  using GridTest::Grid;
  TvlGridLevel *A{}, *B{};
  TTestView *VA{}, *VB{};
  THooks* Hooks{};
  std::vector<THookListener*> Listeners;
};

TEST_F(FreeingTest, AViewFreedWhileTheQueueRunsIsNeverTouched) {
  Grid->SetOnLayoutChanged(TvlGridLayoutChangedEvent(Hooks, &THooks::Layout));
  // The handler frees VB while VB's two repaints are still queued; the queue run must skip them.
  Hooks->Hook = [&] { FreeAndNil(VB); };
  Grid->BeginUpdate();
  VA->LayoutChanged(true);  // its OnLayoutChanged frees VB
  VB->ViewChanged(TRect{0, 0, 10, 10});
  VB->ViewChanged();
  Grid->EndUpdate();  // the sanitizers would stop on a repaint of VB
  // FreeAndNil cleared the fixture's pointer.
  EXPECT_EQ(nullptr, VB);
  EXPECT_EQ(1, Grid->ViewCount());
  EXPECT_FALSE(Grid->UpdateLocked());
}

TEST_F(FreeingTest, AHandlerMayFreeTheGrid) {
  struct Case {
    const char* Name;
    void (*Install)(FreeingTest*);
    void (*Trigger)(FreeingTest*);
  };
  // Each case binds a handler to the hook, and the trigger makes that handler run while the grid
  // is busy inside its own code.
  const Case Cases[] = {
      {"OnLayoutChanged during a queue run",
       [](FreeingTest* T) { T->Grid->SetOnLayoutChanged(TvlGridLayoutChangedEvent(T->Hooks, &THooks::Layout)); },
       [](FreeingTest* T) {
         T->Grid->BeginUpdate();
         T->VA->LayoutChanged(true);
         T->VB->ViewChanged();
         T->VA->ViewChanged(TRect{0, 0, 3, 3});
         T->Grid->EndUpdate();
       }},
      {"OnActiveTabChanged",
       [](FreeingTest* T) { T->Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(T->Hooks, &THooks::Tab)); },
       [](FreeingTest* T) { T->B->SetActive(true); }},
      {"OnFocusedViewChanged",
       [](FreeingTest* T) { T->Grid->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(T->Hooks, &THooks::Focus)); },
       [](FreeingTest* T) { T->VB->SetFocused(true); }},
      {"a listener's Notify",
       [](FreeingTest* T) {
         T->Listen();
         T->Listen();
         T->Grid->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(T->Hooks, &THooks::Focus));
       },
       [](FreeingTest* T) { T->VB->SetFocused(true); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // TearDown and SetUp restart the fixture, so each case has a new grid. They also free and
    // clear the listeners, so the ones checked below belong to the last case.
    TearDown();
    SetUp();
    C.Install(this);
    // The hook captures this, so FreeAndNil clears the fixture's Grid itself.
    Hooks->Hook = [this] { FreeAndNil(Grid); };
    C.Trigger(this);
    EXPECT_EQ(nullptr, Grid);
  }
  // The second listener never heard of the freed grid.
  EXPECT_EQ(1, Listeners[0]->Calls);
  EXPECT_EQ(0, Listeners[1]->Calls);
}

TEST_F(FreeingTest, AListenerMayFreeAnotherOne) {
  THookListener* First = Listen();
  THookListener* Second = Listen();
  // The second listener is freed during the first one's Notify. It is popped from Listeners so
  // TearDown does not free it again.
  Hooks->Hook = [&] {
    Grid->UnregisterNotification(Second);
    Listeners.pop_back();
    Free(Second);
  };
  VB->SetFocused(true);
  // Only First was called, and the focus still moved to VB.
  EXPECT_EQ(1, First->Calls);
  EXPECT_EQ(VB, Grid->FocusedView());
}

// Unfocusing the active top view keeps it focused (it is the first top
// view that can take the focus): the active tab does not move.
TEST_F(FreeingTest, UnfocusingTheActiveViewKeepsTheTab) {
  ASSERT_EQ(VA, Grid->FocusedView());
  VA->SetFocused(false);
  EXPECT_EQ(VA, Grid->FocusedView());
  EXPECT_EQ(A, Grid->ActiveLevel());
  B->SetActive(true);
  // With B active and VB focused, unfocusing VB gives the focus back to VA and makes A active
  // again.
  VB->SetFocused(false);  // the first top view takes it, and its tab
  EXPECT_EQ(VA, Grid->FocusedView());
  EXPECT_EQ(A, Grid->ActiveLevel());
}

// The drag-opening wait runs the tab's activation once; the activation may
// free the grid with its controller.
TEST_F(FreeingTest, TheDragOpeningWaitActivatesTheTabOnce) {
  // With the manual clock, time moves only through AdvanceManualClock, so the waits below are
  // exact. Finally turns it off again even if an expectation fails.
  win::SetManualClock(true);
  Finally manualClock([] { win::SetManualClock(false); });
  // Time moves in 10 ms steps, and messages are pumped after each one so due timers can fire.
  auto Wait = [](int AMilliseconds) {
    for (int T = 0; T < AMilliseconds; T += 10) {
      win::AdvanceManualClock(10);
      Application->ProcessMessages();
    }
  };
  Grid->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(Hooks, &THooks::Tab));
  Grid->Controller()->StartDragOpen(New<TvlGridDragOpenInfoTab>(B));
  Wait(400);
  // Restarting on the same tab keeps the running wait: 400 + 390 = 790 ms is still below the
  // default 800, and 20 more reach 810.
  Grid->Controller()->StartDragOpen(New<TvlGridDragOpenInfoTab>(B));  // the same tab: the wait goes on
  Wait(390);
  EXPECT_EQ(A, Grid->ActiveLevel());
  Wait(20);
  EXPECT_EQ(B, Grid->ActiveLevel());
  EXPECT_EQ(std::vector<TvlGridLevel*>{B}, Hooks->Tabs);
  // Once it fires, the drag-open information is cleared, and a further second brings no second
  // activation.
  EXPECT_EQ(nullptr, Grid->Controller()->DragOpenInfo());
  Wait(1000);
  EXPECT_EQ(1u, Hooks->Tabs.size());

  Hooks->Hook = [this] { FreeAndNil(Grid); };
  Grid->Controller()->StartDragOpen(New<TvlGridDragOpenInfoTab>(A));
  // After 810 ms the activation of A runs the hook, which frees the grid.
  Wait(810);
  EXPECT_EQ(nullptr, Grid);
}

// A change that raises inside the final run: the lock ends balanced, the
// changes left are freed once without running, and the grid works on.
TEST_F(GridTest, AChangeRaisingInsideEndUpdate) {
  struct Case {
    const char* Name;
    std::vector<std::tuple<std::string, bool, std::string>> Queue;
    std::vector<std::string> Ran;
  };
  const Case Cases[] = {
      {"one change", {{"!X", true, ""}}, {"!X"}},
      {"among others", {{"A", true, ""}, {"!X", true, ""}, {"B", true, ""}}, {"A(locked)", "!X(locked)"}},
      {"queued before a change that waits for the unlock",
       {{"A", true, "!Y"}, {"F", false, ""}, {"B", true, ""}},
       {"A(locked)", "!Y"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRunLog Log;
    Grid->BeginUpdate();
    for (auto& [Name, RunsLocked, Queues] : C.Queue) Grid->Changed(New<TRecordingChange>(&Log, Name, RunsLocked, Queues));
    EXPECT_THROW(Grid->EndUpdate(), EAbort);
    EXPECT_EQ(C.Ran, Log.Order);
    EXPECT_FALSE(Grid->UpdateLocked());
    EXPECT_EQ(0, Grid->QueuedChangeCount());
    // Every change given to the grid was freed exactly once.
    std::vector<std::string> Expected;
    for (auto& [Name, RunsLocked, Queues] : C.Queue) {
      Expected.push_back(Name);
      if (!Queues.empty()) Expected.push_back(Queues);
    }
    std::sort(Expected.begin(), Expected.end());
    std::sort(Log.Freed.begin(), Log.Freed.end());
    EXPECT_EQ(Expected, Log.Freed);
    Log.Order.clear();
    // The grid still works afterwards: a new change queued under a new lock runs at its unlock.
    Grid->BeginUpdate();
    Grid->Changed(New<TRecordingChange>(&Log, "after", true));
    Grid->EndUpdate();
    EXPECT_EQ(std::vector<std::string>{"after"}, Log.Order);
  }
}
