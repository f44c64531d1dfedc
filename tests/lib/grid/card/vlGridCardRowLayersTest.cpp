// The card view's row layers: the structure after each operation as a table
// of cases (adding, breaking, merging, deleting, moving single rows and
// category blocks, insertion places, offsets, the next row to focus), and
// random sequences of operations checked against a plain list-of-lists
// model of the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewRowLayout.h"
#include "tests/lib/grid/card/CardViewFixture.h"

namespace {

using gridcardtest::CardViewTest;

class CardRowLayersTest : public CardViewTest {
 public:
  // Rows a.. in ARowLayout, then the layers given as counts (rows stay in order).
  void Make(TvlGridCardViewRowLayout ARowLayout, std::vector<Integer> ACounts) {
    // The layout is set before any row is added, because an added row takes a new layer in the
    // horizontal layout and joins the last layer in the vertical one, as the first test shows.
    View->SetRowLayout(ARowLayout);
    Integer Total = 0;
    // Total is the sum of the counts: {1, 2, 1} gives four rows, a to d.
    for (Integer C : ACounts) Total += C;
    AddRows(Total);
    // Start from one layer, then break it where the counts say.
    for (Integer I = 0; I < Total; ++I) View->Rows(I)->Position()->SetBeginsLayer(false);
    // Index walks to the first row of each layer in turn: for {3, 1}, rows a and d begin layers.
    // Row a gets its begins-layer set again, which the first row keeps anyway.
    Integer Index = 0;
    for (Integer C : ACounts) {
      View->Rows(Index)->Position()->SetBeginsLayer(true);
      Index += C;
    }
  }
  // The layer structure that the cases work on directly (BreakLayer, MergeLayer, SetLayerIndex),
  // next to the rows' own positions.
  TvlGridCardViewRowLayoutObject* Structure() { return View->RowLayoutController()->LayoutObject(); }
};

TEST_F(CardRowLayersTest, AddedRowsTakeANewLayerInHorizontalAndJoinTheLastInVertical) {
  // Each pair holds a layout and the layers expected after three rows are added: three one-row
  // layers in the horizontal layout, one layer of three rows in the vertical.
  for (auto [Layout, Expected] : {std::pair{rlHorizontal, "[a] [b] [c]"}, std::pair{rlVertical, "[a b c]"}}) {
    // TearDown and SetUp give each round a new view, so the rows of the earlier round are gone.
    TearDown();
    SetUp();
    View->SetRowLayout(Layout);
    AddRows(3);
    EXPECT_EQ(Layers(), Expected);
  }
}

TEST_F(CardRowLayersTest, BreakingAndMergingLayers) {
  struct TCase {
    const char* Name;
    std::function<void(CardRowLayersTest&)> Do;
    const char* Expected;
  };
  // Each case starts from the one vertical layer [a b c] that Make builds, and gives the expected
  // layers in the "[a b] [c]" text of Layers().
  const TCase Cases[] = {
      {"b begins a layer", [](CardRowLayersTest& T) { T.Row('b')->Position()->SetBeginsLayer(true); }, "[a] [b c]"},
      {"b begins a layer, then not",
       [](CardRowLayersTest& T) {
         // Setting the break and then clearing it joins b back onto the layer before it.
         T.Row('b')->Position()->SetBeginsLayer(true);
         T.Row('b')->Position()->SetBeginsLayer(false);
       },
       "[a b c]"},
      {"the first row does not end its begins-layer",
       [](CardRowLayersTest& T) { T.Row('a')->Position()->SetBeginsLayer(false); }, "[a b c]"},
      {"a break at index 0 does nothing", [](CardRowLayersTest& T) { T.Structure()->BreakLayer(0, 0); }, "[a b c]"},
      {"a break past the layer does nothing", [](CardRowLayersTest& T) { T.Structure()->BreakLayer(0, 3); },
       "[a b c]"},
      {"merging layer 0 does nothing", [](CardRowLayersTest& T) { T.Structure()->MergeLayer(0); }, "[a b c]"},
      {"c begins a layer, b too",
       [](CardRowLayersTest& T) {
         // The break at c is set first, and the break at b then splits [a b] as well, which leaves
         // three layers.
         T.Row('c')->Position()->SetBeginsLayer(true);
         T.Row('b')->Position()->SetBeginsLayer(true);
       },
       "[a] [b] [c]"},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    Make(rlVertical, {3});
    C.Do(*this);
    EXPECT_EQ(Layers(), C.Expected) << C.Name;
    // Whatever the case did, even clearing it directly, row a still begins a layer.
    EXPECT_EQ(Row('a')->Position()->BeginsLayer(), true) << C.Name;
  }
}

TEST_F(CardRowLayersTest, DeletingTheOnlyRowOfALayerDeletesTheLayer) {
  // Starting layers [a] [b c] [d]: freeing the only row of a layer removes that layer. Freeing
  // every row leaves no layer and an empty text.
  Make(rlHorizontal, {1, 2, 1});
  Free(Row('a'));
  EXPECT_EQ(Layers(), "[b c] [d]");
  Free(Row('d'));
  EXPECT_EQ(Layers(), "[b c]");
  Free(Row('b'));
  Free(Row('c'));
  EXPECT_EQ(Layers(), "");
  EXPECT_EQ(Structure()->LayerCount(), 0);
}

TEST_F(CardRowLayersTest, SettingTheLayerIndex) {
  struct TCase {
    const char* Name;
    char Row;
    Integer Layer;
    Boolean NewLayer;
    const char* Expected;
  };
  // Each case starts from [a b c] [d]. Targets past the count open a new last layer, and targets
  // below 0 go to layer 0. With NewLayer a layer is put before the target, unless the row is
  // already alone there.
  const TCase Cases[] = {
      {"above the count opens a new last layer", 'a', 7, false, "[b c] [d] [a]"},
      {"below 0 is the first layer", 'd', -4, false, "[a b c d]"},
      {"to the end of an earlier layer", 'd', 0, false, "[a b c d]"},
      {"to the end of a later layer", 'a', 1, false, "[b c] [d a]"},
      {"the same layer does nothing", 'b', 0, false, "[a b c] [d]"},
      {"a new layer on its own layer splits it off", 'b', 0, true, "[b] [a c] [d]"},
      {"a new layer on a row alone does nothing", 'd', 1, true, "[a b c] [d]"},
      {"a new layer before a later one", 'a', 1, true, "[b c] [a] [d]"},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    Make(rlVertical, {3, 1});
    // The last argument is false here. In the category test it is true, and there a category's
    // items move with it.
    Structure()->SetLayerIndex(Row(C.Row), C.Layer, C.NewLayer, false);
    EXPECT_EQ(Layers(), C.Expected) << C.Name;
  }
}

TEST_F(CardRowLayersTest, PositionsAndCoordinatesFollowTheLayout) {
  Make(rlHorizontal, {1, 2});
  struct TCase {
    char Row;
    Integer Layer, InLayer;
  };
  // In the horizontal layout a layer is a row of the card and the index in the layer is its
  // column: b is layer 1, index 0, so it is at row 1, column 0.
  for (const TCase& C : {TCase{'a', 0, 0}, TCase{'b', 1, 0}, TCase{'c', 1, 1}}) {
    TvlGridCardViewRowPosition* P = Row(C.Row)->Position();
    EXPECT_EQ(P->LayerIndex(), C.Layer) << C.Row;
    EXPECT_EQ(P->IndexInLayer(), C.InLayer) << C.Row;
    EXPECT_EQ(P->RowIndex(), C.Layer) << C.Row;
    EXPECT_EQ(P->ColIndex(), C.InLayer) << C.Row;
  }
  // The same in the vertical layout, read the other way.
  EXPECT_EQ(TvlCustomGridCardRowLayoutObject::PositionToCoordinates(rlVertical, {1, 0}).ColIndex, 1);
  // In the vertical layout the layers are columns: layer 1, index 0 reads as column 1, row 0.
  EXPECT_EQ(TvlCustomGridCardRowLayoutObject::PositionToCoordinates(rlVertical, {1, 0}).RowIndex, 0);
  // Writing coordinates moves the row.
  Row('a')->Position()->SetRowIndex(1);
  EXPECT_EQ(Layers(), "[b c a]");
  // The column index moves a within its layer, from index 2 to 1.
  Row('a')->Position()->SetColIndex(1);
  EXPECT_EQ(Layers(), "[b a c]");
}

TEST_F(CardRowLayersTest, SwitchingTheRowLayoutKeepsEveryRowsCoordinates) {
  // Layers [a] [b]: b stands at row 1, column 0.
  Make(rlHorizontal, {1, 1});
  EXPECT_EQ(Row('b')->Position()->RowIndex(), 1);
  EXPECT_EQ(Row('b')->Position()->ColIndex(), 0);
  // After the switch, row 1, column 0 is the second place of vertical layer 0, so a and b share
  // one layer and b keeps its coordinates.
  View->SetRowLayout(rlVertical);
  EXPECT_EQ(Layers(), "[a b]");
  EXPECT_EQ(Row('b')->Position()->LayerIndex(), 0);
  EXPECT_EQ(Row('b')->Position()->IndexInLayer(), 1);
  EXPECT_EQ(Row('b')->Position()->RowIndex(), 1);
  EXPECT_EQ(Row('b')->Position()->ColIndex(), 0);
  // Switching back restores the two layers from the same coordinates.
  View->SetRowLayout(rlHorizontal);
  EXPECT_EQ(Layers(), "[a] [b]");
}

TEST_F(CardRowLayersTest, ACategoryMovesWithItsItemsKeepingTheirBreaks) {
  // x, category C with items p and q (broken apart), category Z with r.
  Make(rlVertical, {1, 2, 1, 2});
  // Rows get the captions x, C, p, q, Z and r in order, so Row('C') and the like find them. The
  // counts {1, 2, 1, 2} make [x] [C p] [q] [Z r].
  for (Integer I = 0; I < View->RowCount(); ++I) View->Rows(I)->SetCaption(String(1, Char(u"xCpqZr"[I])));
  Row('C')->SetKind(rkCategory);
  Row('Z')->SetKind(rkCategory);
  ASSERT_EQ(Layers(), "[x] [C p] [q] [Z r]");
  // C's items are p and q, although q lies in a layer of its own.
  ASSERT_EQ(Row('C')->CategoryItemCount(), 2);
  // The true argument moves C together with its items. C and p join x, and q keeps its break and
  // stays a layer by itself.
  Structure()->SetLayerIndex(Row('C'), 0, false, true);
  EXPECT_EQ(Layers(), "[x C p] [q] [Z r]");
  // Target 3 equals the layer count, so the block goes to the end. C and p, then q, still form two
  // layers.
  Structure()->SetLayerIndex(Row('C'), 3, false, true);
  EXPECT_EQ(Layers(), "[x] [Z r] [C p] [q]");
  EXPECT_EQ(Row('C')->CategoryItemCount(), 2) << "the items still follow their category";
  EXPECT_EQ(Row('r')->CategoryRow(), Row('Z'));
  // MoveTo with the items keeps the block together too.
  Row('C')->MoveTo(1, true);
  EXPECT_EQ(Layers(), "[x] [C p] [q] [Z r]");
  EXPECT_EQ(Row('p')->CategoryRow(), Row('C'));
  EXPECT_EQ(Row('r')->CategoryRow(), Row('Z'));
}

TEST_F(CardRowLayersTest, RowAtOffsetCountsLineSpansInTheVerticalLayout) {
  Make(rlVertical, {3});
  // Row a spans two lines, so offsets 0 and 1 fall on a, 2 on b and 3 on c. Offsets past the end,
  // such as 9, give the last row, and c's offset is 2 + 1 = 3.
  Row('a')->Position()->SetLineCount(2);
  struct TCase {
    Integer Offset;
    char Expected;
  };
  for (const TCase& C : {TCase{0, 'a'}, TCase{1, 'a'}, TCase{2, 'b'}, TCase{3, 'c'}, TCase{9, 'c'}})
    EXPECT_EQ(Structure()->GetRowAtOffset(0, C.Offset), Row(C.Expected)) << C.Offset;
  EXPECT_EQ(Structure()->GetOffsetInLayer(Row('c')), 3);
  // In the horizontal layout every row spans one line.
  View->SetRowLayout(rlHorizontal);
  // The horizontal layout gives a one line, although its line count was set to 2.
  EXPECT_EQ(Structure()->GetRowLineCount(Row('a')), 1);
}

TEST_F(CardRowLayersTest, WholeLinesAndSimpleLayouts) {
  Make(rlHorizontal, {1, 2});
  // In [a] [b c], a fills its line and b shares one. Once c begins a layer, every layer holds one
  // row and the layout counts as simple.
  EXPECT_TRUE(Structure()->IsWholeLine(Row('a')));
  EXPECT_FALSE(Structure()->IsWholeLine(Row('b')));
  EXPECT_FALSE(Structure()->IsSimpleLayout());
  Row('c')->Position()->SetBeginsLayer(true);
  EXPECT_TRUE(Structure()->IsSimpleLayout());
  View->SetRowLayout(rlVertical);
  // The coordinates carry [a] [b] [c] over into one vertical layer, and there b still counts as a
  // whole line.
  EXPECT_TRUE(Structure()->IsWholeLine(Row('b')));
  EXPECT_TRUE(Structure()->IsSimpleLayout()) << Layers();
}

TEST_F(CardRowLayersTest, InsertionPlacesOfADrop) {
  struct TCase {
    TvlGridCardViewRowLayout Layout;
    char Row;
    TvlPosition Position;
    TvlGridCardRowInsertionPos Pos;
    Integer Index;
  };
  // Layers [a b] [c]: visible indexes 0, 1, 2.
  const TCase Cases[] = {
      {rlHorizontal, 'b', posRight, ripPrevLayer, 2},  // right of the last row: the next layer's first index
      {rlHorizontal, 'c', posRight, ripPrevLayer, 3},  // the last layer: the visible row count
      {rlHorizontal, 'a', posRight, ripSameLayer, 1},
      {rlHorizontal, 'b', posLeft, ripSameLayer, 1},
      {rlHorizontal, 'b', posNone, ripSameLayer, 1},
      {rlHorizontal, 'b', posTop, ripNewLayer, 0},
      {rlHorizontal, 'a', posBottom, ripNewLayer, 2},
      {rlVertical, 'b', posBottom, ripPrevLayer, 2},
      {rlVertical, 'a', posBottom, ripSameLayer, 1},
      {rlVertical, 'b', posLeft, ripNewLayer, 0},
      {rlVertical, 'c', posRight, ripNewLayer, 3},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    // Layers [a b] [c] on a view with one record, so that card 0 exists. A visible-row layout
    // object is made on that card and freed at the end of each case.
    Make(C.Layout, {2, 1});
    View->DataController()->SetRecordCount(1);
    TvlGridCard* Card = View->CardViewData()->Cards(0);
    auto* Layout = New<TvlGridCardVisibleRowLayoutObject>(Card);
    TvlGridCardRowInsertionPos Pos = ripSameLayer;
    // Index starts at -1, so a case where it is left unset does not pass by chance.
    Integer Index = -1;
    Layout->GetInsertionParams(Row(C.Row), C.Position, Pos, Index);
    // In the horizontal layout, top and bottom open a new layer (b's top gives index 0, a's bottom
    // gives index 2). In the vertical layout the same is done by left and right.
    EXPECT_EQ(Pos, C.Pos) << C.Row << " " << Integer(C.Position) << " layout " << Integer(C.Layout);
    EXPECT_EQ(Index, C.Index) << C.Row << " " << Integer(C.Position) << " layout " << Integer(C.Layout);
    Free(Layout);
  }
}

TEST_F(CardRowLayersTest, FindNextRowWithinALayerAndAcrossLayers) {
  // Layers [a b] [c d]: across a layer the search goes along one line, and down it goes to the
  // next layer.
  Make(rlHorizontal, {2, 2});
  View->OptionsSelection()->SetCellSelect(true);
  View->DataController()->SetRecordCount(1);
  TvlGridCard* Card = View->CardViewData()->Cards(0);
  TvlGridCardViewRowLayoutController* C = View->RowLayoutController();
  Boolean Cycled = false;
  EXPECT_EQ(C->FindNextRowHorizontally(Card, Row('a'), true, false, Cycled), Row('b'));
  // From b, the last row of its layer, nothing follows unless cycling is allowed. Then the search
  // wraps to a and sets Cycled.
  EXPECT_EQ(C->FindNextRowHorizontally(Card, Row('b'), true, false, Cycled), nullptr);
  EXPECT_EQ(C->FindNextRowHorizontally(Card, Row('b'), true, true, Cycled), Row('a'));
  EXPECT_TRUE(Cycled);
  // Down from b, the search lands on d, the row at the same place in the next layer.
  EXPECT_EQ(C->FindNextRowVertically(Card, Row('b'), true, false, Cycled), Row('d'));
  EXPECT_FALSE(Cycled);
  // A caption row is never focused: the search passes it.
  Row('c')->SetKind(rkCaption);
  // Down from a, the only row below is the caption c, so nothing is found even with cycling. The
  // same holds going back from d along its layer.
  EXPECT_EQ(C->FindNextRowVertically(Card, Row('a'), true, true, Cycled), nullptr);
  EXPECT_EQ(C->FindNextRowHorizontally(Card, Row('d'), false, true, Cycled), nullptr);
}

// --- Random sequences against a list-of-lists model -------------------------------------------

using TModel = std::vector<std::vector<TvlGridCardViewRow*>>;

// ModelText writes the model in the same "[a b] [c]" form as Layers(), and gives an empty string
// for no layers.
std::string ModelText(const TModel& M) {
  std::string S;
  for (const auto& Layer : M) {
    if (!S.empty()) S += ' ';
    S += '[';
    for (size_t I = 0; I < Layer.size(); ++I) {
      if (I) S += ' ';
      S += UTF16ToUTF8(Layer[I]->Caption());
    }
    S += ']';
  }
  return S;
}

// ModelFind sets L to the row's layer and K to its index there, or both to -1 when the row is not
// in the model.
void ModelFind(const TModel& M, TvlGridCardViewRow* R, Integer& L, Integer& K) {
  for (L = 0; L < Integer(M.size()); ++L)
    for (K = 0; K < Integer(M[size_t(L)].size()); ++K)
      if (M[size_t(L)][size_t(K)] == R) return;
  L = K = -1;
}

// Layers emptied by a removal or a move are dropped, which keeps the structure's rule that no
// layer is empty.
void ModelDropEmpty(TModel& M) {
  M.erase(std::remove_if(M.begin(), M.end(), [](const auto& Layer) { return Layer.empty(); }), M.end());
}

class CardRowLayersModelTest : public CardRowLayersTest,
                               public testing::WithParamInterface<std::pair<TvlGridCardViewRowLayout, unsigned>> {};

TEST_P(CardRowLayersModelTest, RandomOperationsMatchTheModel) {
  const auto [Layout, Seed] = GetParam();
  View->SetRowLayout(Layout);
  std::mt19937 Rng(Seed);
  // Pick(N) draws evenly from 0 to N - 1.
  auto Pick = [&](Integer N) { return Integer(std::uniform_int_distribution<Integer>(0, N - 1)(Rng)); };
  TModel M;
  Integer Made = 0;
  for (Integer Step = 0; Step < 300; ++Step) {
    const Integer Count = View->RowCount();
    // With fewer than three rows only adds are drawn. Once 26 rows have been made, an add does
    // nothing and the step only checks.
    const Integer Op = Count < 3 ? 0 : Pick(7);
    std::string What;
    if (Op == 0 && Made < 26) {
      TvlGridCardViewRow* R = View->CreateRow();
      R->SetCaption(String(1, Char(u'a' + Made++)));
      // The model follows the first test: a new layer in the horizontal layout, the last layer in
      // the vertical.
      if (Layout == rlHorizontal || M.empty())
        M.push_back({R});
      else
        M.back().push_back(R);
      What = "add";
    } else if (Op == 1 && Count > 0) {
      TvlGridCardViewRow* R = View->Rows(Pick(Count));
      Integer L, K;
      ModelFind(M, R, L, K);
      M[size_t(L)].erase(M[size_t(L)].begin() + K);
      ModelDropEmpty(M);
      // The caption is read into What before Free releases the row.
      What = "remove " + UTF16ToUTF8(R->Caption());
      Free(R);
    } else if (Op == 2 || Op == 3) {
      TvlGridCardViewRow* R = View->Rows(Pick(Count));
      const Boolean Begins = Op == 2;
      Integer L, K;
      ModelFind(M, R, L, K);
      // A break at a row that is not first splits its layer, and the tail becomes the next layer.
      // A row that is already first changes nothing.
      if (Begins && K > 0) {
        std::vector<TvlGridCardViewRow*> Tail(M[size_t(L)].begin() + K, M[size_t(L)].end());
        M[size_t(L)].resize(size_t(K));
        M.insert(M.begin() + L + 1, Tail);
      } else if (!Begins && K == 0 && L > 0) {
        M[size_t(L) - 1].insert(M[size_t(L) - 1].end(), M[size_t(L)].begin(), M[size_t(L)].end());
        M.erase(M.begin() + L);
      }
      What = std::string(Begins ? "begins " : "ends ") + UTF16ToUTF8(R->Caption());
      R->Position()->SetBeginsLayer(Begins);
    } else if (Op == 4 || Op == 5) {
      TvlGridCardViewRow* R = View->Rows(Pick(Count));
      // RawTarget runs from -1 to the layer count + 1, so targets below 0 and past the end are
      // drawn too. The model clamps them to 0..count, as in the SetLayerIndex cases.
      const Integer RawTarget = Pick(Integer(M.size()) + 3) - 1;
      Integer Target = RawTarget;
      const Boolean NewLayer = Op == 5;
      What = "layer " + UTF16ToUTF8(R->Caption()) + " " + std::to_string(Target) + (NewLayer ? " new" : "");
      Integer L, K;
      ModelFind(M, R, L, K);
      Target = std::clamp(Target, 0, Integer(M.size()));
      // As in the table: the same layer does nothing, unless NewLayer is set and the row shares
      // that layer with others.
      if (!(L == Target && !(NewLayer && M[size_t(L)].size() > 1))) {
        // A target at the count always appends a layer, whether or not NewLayer is set.
        if (Target == Integer(M.size())) {
          M.push_back({});
        } else if (NewLayer) {
          // The new empty layer goes before the target, and the row's own layer shifts along with
          // it. Example: [a b c] [d], b to 0 as new: L becomes 1, and the result is [b] [a c] [d].
          M.insert(M.begin() + Target, std::vector<TvlGridCardViewRow*>());
          if (L >= Target) ++L;
        }
        M[size_t(L)].erase(M[size_t(L)].begin() + K);
        M[size_t(Target)].push_back(R);
        ModelDropEmpty(M);
      }
      Structure()->SetLayerIndex(R, RawTarget, NewLayer, false);
    } else if (Op == 6) {
      TvlGridCardViewRow* R = View->Rows(Pick(Count));
      // Place runs from -1 to 4 and is clamped after the erase: -1 puts the row first, and a place
      // past the end puts it last.
      const Integer Place = Pick(6) - 1;
      Integer L, K;
      ModelFind(M, R, L, K);
      auto& Layer = M[size_t(L)];
      Layer.erase(Layer.begin() + K);
      Layer.insert(Layer.begin() + std::clamp(Place, 0, Integer(Layer.size())), R);
      What = "in layer " + UTF16ToUTF8(R->Caption()) + " " + std::to_string(Place);
      R->Position()->SetIndexInLayer(Place);
    }
    // The model is checked after every step. The first mismatch stops the test, naming the step
    // and its operation.
    ASSERT_EQ(Layers(), ModelText(M)) << "step " << Step << ": " << What;
    // The structure's own invariants: the counts add up and no layer is empty.
    Integer Sum = 0;
    for (Integer C : Structure()->LayerRowCounts()) {
      ASSERT_GT(C, 0) << "step " << Step;
      Sum += C;
    }
    ASSERT_EQ(Sum, View->RowCount()) << "step " << Step;
  }
}

// Three seeds for each layout. mt19937 gives the same sequence on each run, so a failing step can
// be run again.
INSTANTIATE_TEST_SUITE_P(Seeds, CardRowLayersModelTest,
                         testing::Values(std::pair{rlHorizontal, 1u}, std::pair{rlHorizontal, 2u},
                                         std::pair{rlHorizontal, 3u}, std::pair{rlVertical, 1u},
                                         std::pair{rlVertical, 2u}, std::pair{rlVertical, 3u}));

}  // namespace
