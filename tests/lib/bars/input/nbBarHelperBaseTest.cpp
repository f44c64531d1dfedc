// The bar helper base on a made-up tree: unique key tips, key-tip texts,
// Tab order with its wrapping, the first selectable object, the key tips a
// container collects and the directional search on a grid.
#include "tests/lib/bars/input/NavigationFakes.h"

// The class registrations of the two fakes declared in NavigationFakes.h.
CL_IMPLEMENT_CLASS(navtest::TFakeHelper)
CL_IMPLEMENT_CLASS(navtest::TRecordingKeyTipWindows)

namespace {

using navtest::NavigationFixture;
using navtest::Narrow;
using navtest::TFakeHelper;

// Wraps each string in key-tip data, runs MakeKeyTipsUnique over the list, reads the tips back in
// order and frees the data.
std::vector<String> Unique(const std::vector<String>& ATips) {
  TnbBarKeyTipDataList list;
  for (const String& tip : ATips) {
    TnbBarKeyTipInfo info;
    info.KeyTip = tip;
    list.push_back(New<TnbBarKeyTipData>(info));
  }
  TnbBarAccessibilityHelper::MakeKeyTipsUnique(list);
  std::vector<String> result;
  for (TnbBarKeyTipData* data : list) result.push_back(data->KeyTip());
  // The strings have already been copied into result, so freeing the list here loses nothing.
  nbFreeKeyTipDataList(list);
  return result;
}

TEST(KeyTipsUnique, MakesEveryTipUnique) {
  struct TCase {
    const char* Name;
    std::vector<String> In, Out;
  };
  std::vector<String> twelveA(12, u"A"), a01to12;
  // Builds A01 … A12, with a zero before the single digits, to match the two-digit suffixes used
  // for twelve equal tips.
  for (Integer i = 1; i <= 12; ++i) a01to12.push_back(String(u"A") + (i < 10 ? u"0" : u"") + IntToStr(i));
  // Traces: "S" is a prefix of "SA", so only S gets a suffix. B, B, B1 become B1, B2, B1 after the
  // first pass, and the two B1s become B11 and B12. A single empty tip is left alone.
  const TCase cases[] = {
      {"three equal tips", {u"F", u"F", u"F"}, {u"F1", u"F2", u"F3"}},
      {"twelve padded to two digits", twelveA, a01to12},
      {"a tip another begins with", {u"S", u"SA"}, {u"S1", u"SA"}},
      {"the second pass", {u"B", u"B", u"B1"}, {u"B11", u"B2", u"B12"}},
      {"already unique", {u"S", u"Y", u"DE"}, {u"S", u"Y", u"DE"}},
      {"case counts", {u"a", u"A"}, {u"a", u"A"}},
      {"empty tips are equal", {u"", u"", u"S"}, {u"1", u"2", u"S"}},
      {"one empty tip begins nothing", {u"", u"S"}, {u"", u"S"}},
      {"F beside FI", {u"F", u"FI"}, {u"F1", u"FI"}},
  };
  // The case name is printed with any failure, since one test checks every case.
  for (const TCase& c : cases) EXPECT_EQ(Unique(c.In), c.Out) << c.Name;
}

class HelperBaseTest : public NavigationFixture {};

TEST_F(HelperBaseTest, KeyTipTextPrefersTheAssignedOneAndCutsToThree) {
  struct TCase {
    const char16_t *Assigned, *Default, *Expected;
  };
  // A non-empty assigned tip wins over the default, and either is cut to three characters, so
  // "SISTEM" gives "SIS".
  const TCase cases[] = {
      {u"", u"S", u"S"},      {u"Q", u"S", u"Q"},         {u"", u"", u""},
      {u"ABCD", u"S", u"ABC"}, {u"", u"SISTEM", u"SIS"}, {u"XY", u"SISTEM", u"XY"},
  };
  TFakeHelper* h = Make(u"h");
  for (const TCase& c : cases) {
    h->Assigned = c.Assigned;
    h->Default = c.Default;
    String tip;
    h->KeyTipText(tip);
    EXPECT_EQ(tip, String(c.Expected)) << Narrow(c.Assigned) << "/" << Narrow(c.Default);
  }
  // The suffixes come after the cut.
  TFakeHelper* root = Make(u"root");
  // Both children default to "ABCD", which is cut to "ABC" first; the duplicates then get the
  // suffixes 1 and 2, so a tip can end up four characters long.
  for (const char16_t* name : {u"a", u"b"}) Make(name, root)->Default = u"ABCD";
  TnbBarKeyTipDataList list;
  root->CollectKeyTips(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->KeyTip(), u"ABC1");
  EXPECT_EQ(list[1]->KeyTip(), u"ABC2");
  nbFreeKeyTipDataList(list);
}

// root: bar1 [a, b (invisible), c], bar2 [d, group [e, f]], bar3 (invisible) [g]
class TabTreeTest : public NavigationFixture {
 protected:
  // The root, the bars and the group are not selectable, so the Tab stops are a, c, d, e and f; b
  // is hidden and g sits under the hidden bar3.
  void SetUp() override {
    NavigationFixture::SetUp();
    Root = Make(u"root");
    Root->CanSelect = false;
    TFakeHelper* bar1 = Make(u"bar1", Root);
    TFakeHelper* bar2 = Make(u"bar2", Root);
    TFakeHelper* bar3 = Make(u"bar3", Root);
    for (TFakeHelper* bar : {bar1, bar2, bar3}) bar->CanSelect = false;
    bar3->Shown = false;
    A = Make(u"a", bar1);
    Make(u"b", bar1)->Shown = false;
    Make(u"c", bar1);
    Make(u"d", bar2);
    TFakeHelper* group = Make(u"group", bar2);
    group->CanSelect = false;
    Make(u"e", group);
    Make(u"f", group);
    Make(u"g", bar3);
  }
  // Takes ASteps FindTabNeighbour steps, appends each name, writes "-" for nullptr, and stops
  // after the first nullptr.
  String Walk(TFakeHelper* AFrom, TShiftState AShift, Integer ASteps) {
    String result;
    TnbBarAccessibilityHelper* at = AFrom;
    for (Integer i = 0; i < ASteps && at; ++i) {
      TnbBarAccessibilityHelper* next = nullptr;
      at->FindTabNeighbour(AShift, next);
      at = next;
      result += at ? static_cast<TFakeHelper*>(at)->Name : String(u"-");
    }
    return result;
  }
  TFakeHelper* Root{};
  TFakeHelper* A{};
};

TEST_F(TabTreeTest, TabWalksTheSelectableObjectsAndWraps) {
  // From a: c (b skipped), d, e and f inside the group, then back to a and c. Shift runs the same
  // ring backwards: f, e, d, c, a, f.
  EXPECT_EQ(Walk(A, {}, 6), u"cdefac");
  EXPECT_EQ(Walk(A, {ssShift}, 6), u"fedcaf");
  EXPECT_EQ(static_cast<TFakeHelper*>(Root->GetFirstSelectableObject())->Name, u"a");
  EXPECT_EQ(static_cast<TFakeHelper*>(Root->GetLastSelectableObject())->Name, u"f");
}

TEST_F(TabTreeTest, AnInvisibleHelperHasNoFirstSelectableObject) {
  // Kids[2] is bar3, so a visible child is not enough when its bar is hidden.
  Root->Kids[2]->Kids[0]->Shown = true;  // g itself is visible, its bar is not
  EXPECT_EQ(Root->Kids[2]->GetFirstSelectableObject(), nullptr);
  Root->Shown = false;
  EXPECT_EQ(Root->GetFirstSelectableObject(), nullptr);
}

TEST_F(TabTreeTest, KeyTipsOfInvisibleContainersAndSelectableParents) {
  // Every helper's default tip is its name; the group becomes selectable so
  // that its own tip hides e's and f's.
  std::function<void(TFakeHelper*)> name = [&](TFakeHelper* h) {
    h->Default = h->Name;
    for (TFakeHelper* k : h->Kids) name(k);
  };
  name(Root);
  // Kids[1]->Kids[1] is the group; its default tip "group" is cut to "gro", and its children's
  // tips do not appear.
  Root->Kids[1]->Kids[1]->CanSelect = true;
  TnbBarKeyTipDataList list;
  Root->CollectKeyTips(list);
  std::vector<String> tips;
  for (TnbBarKeyTipData* d : list) tips.push_back(d->KeyTip());
  nbFreeKeyTipDataList(list);
  // b is invisible (not selectable, nothing below it), bar3 too.
  EXPECT_EQ(tips, (std::vector<String>{u"a", u"c", u"d", u"gro"}));
  // Once the root is hidden, collecting from it yields no data at all.
  Root->Shown = false;
  Root->CollectKeyTips(list);
  EXPECT_TRUE(list.empty());
}

// A 3 x 3 grid of 20-pixel items 10 apart inside one bar, and a lone item
// below the grid's right column.
class GridTest : public NavigationFixture {
 protected:
  void SetUp() override {
    NavigationFixture::SetUp();
    // Cells cover x and y 10–30, 40–60 and 70–90, named a to i row by row, so the middle cell
    // (1,1) is "e". The lone z spans x 75–95 and y 120–140.
    Root = Make(u"root", nullptr, TRect{0, 0, 200, 200});
    Root->CanSelect = false;
    for (Integer row = 0; row < 3; ++row)
      for (Integer col = 0; col < 3; ++col) {
        const Integer x = 10 + col * 30, y = 10 + row * 30;
        Cells[row][col] = Make(String(1, Char(u'a' + row * 3 + col)), Root, TRect{x, y, x + 20, y + 20});
      }
    Lone = Make(u"z", Root, TRect{75, 120, 95, 140});
  }
  String From(Integer ARow, Integer ACol, TvlNavigationDirection ADirection) {
    TFakeHelper* from = Cells[ARow][ACol];
    // The start cell is made the assigned selection under Root before the search, so the search
    // runs from a selected object.
    Controller()->AssignSelection(from, Root);
    TnbBarAccessibilityHelper* next = nullptr;
    from->FindNeighbour(ADirection, next);
    return next ? static_cast<TFakeHelper*>(next)->Name : String(u"-");
  }
  TFakeHelper* Root{};
  TFakeHelper* Cells[3][3]{};
  TFakeHelper* Lone{};
};

TEST_F(GridTest, DirectionalSearchKeepsToTheRowOrColumn) {
  struct TCase {
    Integer Row, Col;
    TvlNavigationDirection Direction;
    const char16_t* Expected;
  };
  // e finds b, h, d and f. Down from i reaches z, which overlaps its column; h and g have nothing
  // below them. Right from f wraps to d, left from d wraps to f, and ndPrevious from b finds
  // nothing.
  const TCase cases[] = {
      {1, 1, ndUp, u"b"},    {1, 1, ndDown, u"h"},  {1, 1, ndLeft, u"d"}, {1, 1, ndRight, u"f"},
      {0, 0, ndUp, u"-"},    {2, 2, ndDown, u"z"},  {2, 1, ndDown, u"-"}, {2, 0, ndDown, u"-"},
      {1, 2, ndRight, u"d"},  // left and right wrap around the row
      {1, 0, ndLeft, u"f"},   {0, 1, ndPrevious, u"-"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(From(c.Row, c.Col, c.Direction), String(c.Expected))
        << c.Row << "," << c.Col << " direction " << Integer(c.Direction);
  // An invisible helper is skipped with what lies below it.
  Cells[0][1]->Shown = false;
  // With b hidden, nothing is left above e in its column.
  EXPECT_EQ(From(1, 1, ndUp), u"-");
}

TEST_F(HelperBaseTest, LeaveKeyTipsGoesToTheContainerAboveOrStops) {
  // The tree is bar (container) > entry "S" > menu (container) > item "P"; the menu's key tips are
  // shown directly, with empty typed text.
  TFakeHelper* bar = Make(u"bar");
  bar->CanSelect = false;
  bar->Container = true;
  TFakeHelper* entry = Make(u"entry", bar);
  entry->Default = u"S";
  TFakeHelper* menu = Make(u"menu", entry);
  menu->CanSelect = false;
  menu->Container = true;
  Make(u"item", menu)->Default = u"P";
  Controller()->SetKeyTipsShowingState(menu, String());
  ASSERT_EQ(Controller()->ActiveKeyTipContainer(), menu);
  // Esc in the menu's key tips: the bar's key tips, the menu selected again.
  nbHandleKeyTipsEscape(menu);
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), bar);
  ASSERT_EQ(Controller()->KeyTipsData().size(), 1u);
  EXPECT_EQ(Controller()->KeyTipsData()[0]->KeyTip(), u"S");
  EXPECT_EQ(Controller()->AssignedSelectedObject(), menu);
  // The top has no container above: navigation ends.
  nbHandleKeyTipsEscape(bar);
  EXPECT_EQ(Controller()->ActiveKeyTipContainer(), nullptr);
  EXPECT_EQ(Controller()->AssignedSelectedObject(), nullptr);
  EXPECT_FALSE(Controller()->KeyTipsHandlingMode());
}

// With Raises set, the fake passes both calls to the base class.
TEST_F(HelperBaseTest, OperationsWithoutAnAnswerRaiseForADirectCaller) {
  TFakeHelper* h = Make(u"h");
  h->Raises = true;
  EXPECT_THROW(h->DefaultSelectionTarget(), EnbException);
  // The qualified call skips the fake's override, which would return nullptr, and reaches the base
  // OwnerBarManager.
  EXPECT_THROW(static_cast<TnbBarAccessibilityHelper*>(h)->TnbBarAccessibilityHelper::OwnerBarManager(),
               EnbException);
}

}  // namespace
