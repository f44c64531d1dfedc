// The band tree, band rows and column positions: every move keeps the tree
// free of cycles, each column in one band and one row, and the derived
// lists in step.
#include <functional>
#include <random>

#include "platform/rtl/Conversions.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace gridbandedtest {
namespace {

using BandsTest = BandedViewTest;

// Build makes the state before the step, and that state must already keep the invariants. Step
// does one operation. In Expected, [] holds child bands and {} holds columns with | between rows;
// < and > mark left-fixed and right-fixed bands, and ~ marks a hidden band.
struct TreeCase {
  const char* Name;
  std::function<void(BandsTest&)> Build;  // the state before the step
  std::function<void(BandsTest&)> Step;
  const char* Expected;                   // Shape after the step
};

// Each case tears down and re-creates the fixture, so the cases share no bands or columns.
TEST_F(BandsTest, TreeAndRowOperationsEndInTheShapeTheRulesGive) {
  const TreeCase Cases[] = {
      {"a run-time column lands at the end of row 0 of the first visible bottom band",
       [](BandsTest& T) {
         T.AddBand(u"A");
         T.AddBand(u"B");
         T.AddColumn(u"a", T.Band(u"A"));
         // A stays a root band, and the run-time column x later follows a in A.
         T.Band(u"A")->Position()->SetBandIndex(-1);
       },
       [](BandsTest& T) { T.AddColumn(u"x"); }, "A{a,x} B"},
      {"the first visible bottom band skips a hidden one",
       [](BandsTest& T) {
         // A is hidden, so the new column passes over it and goes to B.
         T.AddBand(u"A")->SetVisible(false);
         T.AddBand(u"B");
       },
       [](BandsTest& T) { T.AddColumn(u"x"); }, "~A B{x}"},
      {"a row index equal to the row count appends a row",
       [](BandsTest& T) {
         TvlGridBand* A = T.AddBand(u"A");
         T.AddColumn(u"a", A);
         T.AddColumn(u"b", A);
       },
       [](BandsTest& T) { T.Column(u"b")->Position()->SetRowIndex(1); }, "A{a|b}"},
      {"a row index far beyond clamps to a new last row",
       [](BandsTest& T) {
         TvlGridBand* A = T.AddBand(u"A");
         // b asks for row 1000000 in a band with one row and lands in row 1, the new last row.
         T.AddColumn(u"a", A);
         T.AddColumn(u"b", A);
       },
       [](BandsTest& T) { T.Column(u"b")->Position()->SetRowIndex(1000000); }, "A{a|b}"},
      {"the last column leaving a row above the target removes it and the target shifts",
       [](BandsTest& T) {
         TvlGridBand* A = T.AddBand(u"A");
         T.AddColumn(u"a", A);
         T.AddColumn(u"b", A);
         T.AddColumn(u"c", A);
         // Before the step, a is in row 0, b in row 1 and c in row 2. Moving b to row 2 empties
         // and removes row 1, so c's row becomes row 1 and b joins its end.
         T.Column(u"b")->Position()->SetRowIndex(1);
         T.Column(u"c")->Position()->SetRowIndex(2);
       },
       [](BandsTest& T) { T.Column(u"b")->Position()->SetRowIndex(2); }, "A{a|c,b}"},
      {"a negative row index is ignored",
       [](BandsTest& T) { T.AddColumn(u"a", T.AddBand(u"A")); },
       [](BandsTest& T) { T.Column(u"a")->Position()->SetRowIndex(-5); }, "A{a}"},
      {"a column index beyond the row clamps to its end",
       [](BandsTest& T) {
         // a asks for column 99 in a row of three and goes to the end, after b and c.
         TvlGridBand* A = T.AddBand(u"A");
         T.AddColumn(u"a", A);
         T.AddColumn(u"b", A);
         T.AddColumn(u"c", A);
       },
       [](BandsTest& T) { T.Column(u"a")->Position()->SetColIndex(99); }, "A{b,c,a}"},
      {"a column given to a band with children lifts them to roots after its root band",
       [](BandsTest& T) {
         // Before the step the tree is R[P[C1,C2]] Z. Giving x to P lifts C1 and C2 to roots
         // placed right after R, before Z.
         TvlGridBand* R = T.AddBand(u"R");
         TvlGridBand* P = T.AddBand(u"P", R);
         T.AddBand(u"C1", P);
         T.AddBand(u"C2", P);
         T.AddBand(u"Z");
       },
       [](BandsTest& T) { T.AddColumn(u"x", T.Band(u"P")); }, "R[P{x}] C1 C2 Z"},
      {"making a band the child of its own descendant first lifts its children",
       [](BandsTest& T) {
         // Before the step the tree is B[C[D],E]. B cannot go under D while D descends from it, so
         // C and E become roots first and B then goes under D.
         TvlGridBand* B = T.AddBand(u"B");
         TvlGridBand* C = T.AddBand(u"C", B);
         T.AddBand(u"D", C);
         T.AddBand(u"E", B);
       },
       [](BandsTest& T) { T.Band(u"B")->Position()->SetBandIndex(T.Band(u"D")->Index()); }, "C[D[B]] E"},
      {"a band with columns made a parent hands its rows to the new child",
       [](BandsTest& T) {
         // A holds the rows {a,b|c}. Once K becomes A's child, A has children, and its rows and
         // columns move to K.
         TvlGridBand* A = T.AddBand(u"A");
         T.AddColumn(u"a", A);
         T.AddColumn(u"b", A);
         T.AddColumn(u"c", A);
         T.Column(u"c")->Position()->SetRowIndex(1);
         T.AddBand(u"K");
       },
       [](BandsTest& T) { T.Band(u"K")->Position()->SetBandIndex(T.Band(u"A")->Index()); }, "A[K{a,b|c}]"},
      {"a child given another fixed kind detaches to the root",
       [](BandsTest& T) {
         // C becomes left-fixed while P is unfixed, so C leaves P for the root.
         TvlGridBand* P = T.AddBand(u"P");
         T.AddBand(u"C", P);
       },
       [](BandsTest& T) { T.Band(u"C")->SetFixedKind(fkLeft); }, "P C<"},
      {"a fixed kind set on a parent reaches its children",
       [](BandsTest& T) {
         TvlGridBand* P = T.AddBand(u"P");
         T.AddBand(u"C", P);
       },
       [](BandsTest& T) { T.Band(u"P")->SetFixedKind(fkRight); }, "P>[C>]"},
      {"a band joining a fixed parent takes its kind",
       [](BandsTest& T) {
         // P is left-fixed, so C turns left-fixed when it joins, shown as "P<[C<]".
         T.AddBand(u"P")->SetFixedKind(fkLeft);
         T.AddBand(u"C");
       },
       [](BandsTest& T) { T.Band(u"C")->Position()->SetBandIndex(T.Band(u"P")->Index()); }, "P<[C<]"},
      {"a band cannot be its own parent",
       [](BandsTest& T) { T.AddBand(u"A"); },
       [](BandsTest& T) { T.Band(u"A")->Position()->SetBandIndex(T.Band(u"A")->Index()); }, "A"},
      {"a parent index outside the collection is ignored",
       [](BandsTest& T) {
         // Index 7 names no band, so C stays under P.
         TvlGridBand* P = T.AddBand(u"P");
         T.AddBand(u"C", P);
       },
       [](BandsTest& T) { T.Band(u"C")->Position()->SetBandIndex(7); }, "P[C]"},
      {"moving among siblings clamps the index",
       [](BandsTest& T) {
         // 50 is more than the number of siblings, so C1 goes last among them.
         TvlGridBand* P = T.AddBand(u"P");
         T.AddBand(u"C1", P);
         T.AddBand(u"C2", P);
         T.AddBand(u"C3", P);
       },
       [](BandsTest& T) { T.Band(u"C1")->Position()->SetColIndex(50); }, "P[C2,C3,C1]"},
      {"a root band's column index is its root position",
       [](BandsTest& T) {
         // For root bands ColIndex is the place among the roots, so C at 0 gives "C A B".
         T.AddBand(u"A");
         T.AddBand(u"B");
         T.AddBand(u"C");
       },
       [](BandsTest& T) { T.Band(u"C")->Position()->SetColIndex(0); }, "C A B"},
      {"a destroyed band's children take its place in order and its columns leave",
       [](BandsTest& T) {
         // Before the step the tree is R[X,M[C1,C2],Y]. Freeing M puts C1 and C2 in its place,
         // between X and Y.
         TvlGridBand* R = T.AddBand(u"R");
         T.AddBand(u"X", R);
         TvlGridBand* M = T.AddBand(u"M", R);
         T.AddBand(u"Y", R);
         T.AddBand(u"C1", M);
         T.AddBand(u"C2", M);
       },
       [](BandsTest& T) { Free(T.Band(u"M")); }, "R[X,C1,C2,Y]"},
      {"a destroyed bottom band leaves its columns without band",
       [](BandsTest& T) {
         // Freeing A leaves column a without a band, so only B appears in the shape.
         T.AddColumn(u"a", T.AddBand(u"A"));
         T.AddBand(u"B");
       },
       [](BandsTest& T) { Free(T.Band(u"A")); }, "B"},
  };
  for (const TreeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    C.Build(*this);
    // A broken Build stops the case before its step runs.
    ASSERT_EQ("", BrokenInvariant(View));
    C.Step(*this);
    EXPECT_EQ(C.Expected, Shape(View));
    EXPECT_EQ("", BrokenInvariant(View));
  }
}

TEST_F(BandsTest, VisibleBandsAndColumnsFollowLeftFixedNonFixedRightFixed) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  TvlGridBand* C = AddBand(u"C");
  TvlGridBand* D = AddBand(u"D");
  AddColumn(u"a", A);
  AddColumn(u"b", B);
  AddColumn(u"c", C);
  AddColumn(u"d", D);
  C->SetFixedKind(fkRight);
  D->SetFixedKind(fkLeft);
  A->SetFixedKind(fkRight);
  TvlGridBands* Bands = View->Bands();
  ASSERT_EQ(4, Bands->VisibleCount());
  // Visible bands go left-fixed, then unfixed, then right-fixed, in collection order within each
  // group: D, then B, then A before C.
  EXPECT_EQ(D, Bands->VisibleItems(0));
  EXPECT_EQ(B, Bands->VisibleItems(1));
  EXPECT_EQ(A, Bands->VisibleItems(2));
  EXPECT_EQ(C, Bands->VisibleItems(3));
  EXPECT_EQ("d b a c", VisibleOrder(View));
  EXPECT_EQ(blLeftRightFixed, Bands->Layout());
  // Each group's first and last visible index gives its range in that list: left 0 to 0, unfixed 1
  // to 1, right 2 to 3.
  EXPECT_EQ(0, Bands->GetFirstVisibleIndex(fkLeft));
  EXPECT_EQ(0, Bands->GetLastVisibleIndex(fkLeft));
  EXPECT_EQ(1, Bands->GetFirstVisibleIndex(fkNone));
  EXPECT_EQ(1, Bands->GetLastVisibleIndex(fkNone));
  EXPECT_EQ(2, Bands->GetFirstVisibleIndex(fkRight));
  EXPECT_EQ(3, Bands->GetLastVisibleIndex(fkRight));
  // Inside a band: by row, then by column.
  TvlGridBandedColumn* X = AddColumn(u"x", B);
  AddColumn(u"y", B);
  X->Position()->SetRowIndex(1);
  EXPECT_EQ("d b y x a c", VisibleOrder(View));
  // Hiding D removes the only left-fixed band, which leaves right-fixed bands alone.
  D->SetVisible(false);
  EXPECT_EQ(blRightFixed, Bands->Layout());
  EXPECT_EQ("b y x a c", VisibleOrder(View));
  EXPECT_EQ("", BrokenInvariant(View));
}

TEST_F(BandsTest, RowsAreVisibleWithAVisibleColumnOrNoneAndSpanAtLeastOneLine) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBandedColumn* Ca = AddColumn(u"a", A);
  TvlGridBandedColumn* Cb = AddColumn(u"b", A);
  Cb->Position()->SetRowIndex(1);
  TvlGridBandRows* Rows = A->Rows();
  EXPECT_EQ(2, Rows->VisibleCount());
  // A row whose columns are all hidden is not visible, and its hidden column gets -1 as its
  // visible column index.
  Cb->SetVisible(false);
  EXPECT_FALSE(Rows->Items(1)->Visible());
  EXPECT_EQ(1, Rows->VisibleCount());
  EXPECT_EQ(-1, Cb->Position()->VisibleColIndex());
  // A line count of 0 is raised to 1.
  Ca->Position()->SetLineCount(0);
  EXPECT_EQ(1, Ca->Position()->LineCount());
  Ca->Position()->SetLineCount(3);
  EXPECT_EQ(3, Rows->Items(0)->LineCount());
  EXPECT_EQ(3, Rows->LineCount());
  Cb->SetVisible(true);
  Cb->Position()->SetLineCount(2);
  EXPECT_EQ(5, Rows->LineCount());
  EXPECT_EQ(3, Rows->GetLineIndex(1));
  EXPECT_EQ(0, Rows->GetRowIndex(2));
  EXPECT_EQ(1, Rows->GetRowIndex(4));
  EXPECT_EQ(-1, Rows->GetRowIndex(5));
  EXPECT_EQ(5, View->Bands()->LineCount());
  // An empty row shows.
  Rows->Insert(99);
  EXPECT_EQ(3, Rows->Count());
  EXPECT_TRUE(Rows->Items(2)->Visible());
  EXPECT_EQ(1, Rows->Items(2)->LineCount());
  // No column is left without a row: row 0 stays and takes them.
  Rows->SetCount(-4);
  EXPECT_EQ(1, Rows->Count());
  EXPECT_EQ(Rows->Items(0), Ca->Position()->Row());
  EXPECT_EQ(Rows->Items(0), Cb->Position()->Row());
}

// Fewer rows: the columns of the rows freed go to the end of the last row
// kept, row 0 staying while the band has columns.
TEST_F(BandsTest, SettingTheRowCountKeepsEveryColumnInARow) {
  const struct {
    const char* Name;
    Integer Count;
    const char* Shape;
    Integer Rows;
  } Cases[] = {
      {"three rows to two", 2, "A{a|b,c}", 2},
      {"three rows to one", 1, "A{a,b,c}", 1},
      {"to none: row 0 stays", 0, "A{a,b,c}", 1},
      {"negative: as none", -4, "A{a,b,c}", 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    TvlGridBand* A = AddBand(u"A");
    AddColumn(u"a", A);
    AddColumn(u"b", A)->Position()->SetRowIndex(1);
    AddColumn(u"c", A)->Position()->SetRowIndex(2);
    ASSERT_EQ("A{a|b|c}", Shape(View));
    // Going from three rows to two, for example, moves c from the freed row 2 to the end of row 1,
    // giving "A{a|b,c}". The visible order stays a b c in every case.
    A->Rows()->SetCount(C.Count);
    EXPECT_EQ(C.Rows, A->Rows()->Count());
    EXPECT_EQ(C.Shape, Shape(View));
    EXPECT_EQ("a b c", VisibleOrder(View));
    EXPECT_EQ("", BrokenInvariant(View));
  }
  // A band without columns may have no row.
  TvlGridBand* E = AddBand(u"E");
  E->Rows()->SetCount(2);
  E->Rows()->SetCount(0);
  EXPECT_EQ(0, E->Rows()->Count());
}

TEST_F(BandsTest, MinWidthCanHideDisplayNameAndIDs) {
  TvlGridBand* A = AddBand(u"");
  // An empty caption shows as "<Empty caption>" in the display name.
  EXPECT_EQ(u"<Empty caption>", A->GetDisplayName());
  EXPECT_FALSE(A->CanHide());  // the only visible root band
  // A band without columns has a MinWidth of 20; once it holds a column, its MinWidth is 0.
  EXPECT_EQ(20, A->MinWidth());
  AddColumn(u"a", A);
  EXPECT_EQ(0, A->MinWidth());
  // A negative width is stored as 0.
  A->SetWidth(-8);
  EXPECT_EQ(0, A->Width());
  A->SetWidth(70);
  // With sizing off the band cannot be narrowed, so MinWidth equals its width of 70.
  A->Options()->SetSizing(false);
  EXPECT_EQ(70, A->MinWidth());
  TvlGridBand* B = AddBand(u"B");
  // A second visible root band lets A be hidden. Hiding B makes A the only visible root band
  // again.
  EXPECT_TRUE(A->CanHide());
  TvlGridBand* C = AddBand(u"C", B);
  EXPECT_TRUE(C->CanHide());
  B->SetVisible(false);
  EXPECT_FALSE(A->CanHide());
  // IDs: handed out in order, the last one given back, none reused otherwise.
  EXPECT_EQ(0, A->ID());
  EXPECT_EQ(2, C->ID());
  Free(C);
  // C held the last ID, so NextID drops back to 2. A's ID 0 is not handed back, and FindItemID
  // then finds no band for it.
  EXPECT_EQ(2, View->Bands()->NextID());
  Free(A);
  EXPECT_EQ(2, View->Bands()->NextID());
  EXPECT_EQ(B, View->Bands()->FindItemID(1));
  EXPECT_EQ(nullptr, View->Bands()->FindItemID(0));
  // Clear resets the ID counter to 0.
  View->Bands()->Clear();
  EXPECT_EQ(0, View->Bands()->NextID());
}

TEST_F(BandsTest, AssigningBandsFromAnotherCollectionMatchesByIDAndKeepsPositions) {
  TvlGridBand* R = AddBand(u"R");
  AddBand(u"C1", R);
  AddBand(u"C2", R)->SetFixedKind(fkNone);
  AddBand(u"S")->SetFixedKind(fkLeft);
  // The second view starts with one band, "Old", which Assign must replace.
  auto* Other = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
  Other->Bands()->Add()->SetCaption(u"Old");
  Other->Bands()->Assign(View->Bands());
  EXPECT_EQ(Shape(View), Shape(Other));
  // After Assign the other view has the same tree and fixed kinds and the same next ID.
  EXPECT_EQ(View->Bands()->NextID(), Other->Bands()->NextID());
  EXPECT_EQ("", BrokenInvariant(Other));
  Free(Other);
  // Assign takes a band collection; an options object raises EInvalidCast.
  EXPECT_THROW(View->Bands()->Assign(View->OptionsView()), EInvalidCast);
}

// Random sequences of tree and column operations, the invariants checked after each step.
TEST_F(BandsTest, RandomOperationSequencesKeepTheInvariants) {
  for (unsigned Seed = 1; Seed <= 15; ++Seed) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    TearDown();
    SetUp();
    std::mt19937 Rng(Seed);
    // Pick(N) returns a value from 0 to N - 1, so N must be positive.
    auto Pick = [&](Integer N) { return static_cast<Integer>(Rng() % unsigned(N)); };
    // Every seed starts from six root bands and ten columns without a band.
    for (Integer I = 0; I < 6; ++I) AddBand(u"B" + IntToStr(I));
    for (Integer I = 0; I < 10; ++I) AddColumn(u"c" + IntToStr(I));
    // The grid lays the view out once at the end: the steps run at the speed of the band model.
    View->BeginUpdate();
    for (Integer Step = 0; Step < 150; ++Step) {
      TvlGridBands* Bands = View->Bands();
      const Integer Op = Pick(16);
      std::string What = "step " + std::to_string(Step) + " op " + std::to_string(Op);
      if (Bands->Count() == 0) AddBand(u"N");
      TvlGridBand* B = Bands->Items(Pick(Bands->Count()));
      TvlGridBandedColumn* C = View->Columns(Pick(View->ColumnCount()));
      switch (Op) {
        // Pick(Count + 2) - 1 ranges from -1, the root, to Count, one past the last band, so
        // invalid parents are tried too.
        case 0: B->Position()->SetBandIndex(Pick(Bands->Count() + 2) - 1); break;
        case 1: B->Position()->SetColIndex(Pick(6) - 1); break;
        case 2: B->SetFixedKind(static_cast<TvlGridBandFixedKind>(Pick(3))); break;
        case 3: B->SetVisible(!B->Visible()); break;
        case 4: C->Position()->SetBandIndex(Pick(Bands->Count() + 2) - 1); break;
        // The -1 that Pick(5) - 1 can give is a row index that SetRowIndex ignores.
        case 5: C->Position()->SetRowIndex(Pick(5) - 1); break;
        case 6: C->Position()->SetColIndex(Pick(5) - 1); break;
        case 7: C->SetVisible(!C->Visible()); break;
        case 8: B->MoveColumn(C, Pick(4) - 1, Pick(4) - 1); break;
        case 9:
          // A band is freed only while more than two remain, so the band picks never get a count
          // of zero.
          if (Pick(4) == 0 && Bands->Count() > 2)
            Free(B);
          else
            AddBand(u"N" + IntToStr(Step), Pick(2) ? B : nullptr);
          break;
        case 10: Bands->Items(Pick(Bands->Count()))->MoveBand(B, Pick(4)); break;
        case 11: B->SetRootIndex(Pick(8) - 1); break;
        case 12:
          // Positions given while the view assigns bands wait, then apply together.
          View->BeginAssigningBands();
          B->Position()->SetBandIndex(Pick(Bands->Count() + 1) - 1);
          Bands->Items(Pick(Bands->Count()))->Position()->SetColIndex(Pick(4));
          View->EndAssigningBands();
          break;
        case 13:
          // The places saved, scrambled and put back as a restore does.
          View->SaveBandPositions();
          View->SaveColumnPositions(false);
          C->Position()->SetBandIndex(Pick(Bands->Count() + 1) - 1);
          B->Position()->SetBandIndex(-1);
          View->RestoreBandPositions();
          View->RestoreColumnPositions(true, true);
          break;
        case 14:
          // A column is freed only while more than four remain, so the column pick never gets a
          // count of zero.
          if (View->ColumnCount() > 4 && Pick(2)) Free(C); else AddColumn(u"n" + IntToStr(Step), Pick(2) ? B : nullptr);
          break;
        // The line counts range from 0 to 3, and 0 is raised to 1.
        default: C->Position()->SetLineCount(Pick(4)); break;
      }
      const std::string Broken = BrokenInvariant(View);
      // The first broken step stops the seed and reports the step, the operation and the shape at
      // that point.
      ASSERT_EQ("", Broken) << What << " shape " << Shape(View);
    }
    // EndUpdate lets the grid lay the view out once, and the invariants must hold after that too.
    View->EndUpdate();
    EXPECT_EQ("", BrokenInvariant(View));
  }
}

}  // namespace
}  // namespace gridbandedtest
