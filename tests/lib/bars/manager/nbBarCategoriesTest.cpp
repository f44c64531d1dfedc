// The manager's categories: item numbering kept in step by Delete, Insert,
// Exchange, Move and CustomSort; their settings' streaming; key-tip data
// and the option objects' owner.
#include "lib/bars/manager/nbBarCategories.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/bars/manager/nbBarOptions.h"
#include "platform/rtl/Strings.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

using managertest::ManagerFixture;

// A manager with the categories A, B, C (in that order) and the items
// a1 a2 (A), b1 (B), c1 c2 (C); the items keep their names so a test can
// say which category each one ends in.
class CategoriesTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    M = NewManager();
    // Clear first, so the list holds exactly A, B, C at indexes 0, 1, 2.
    M->Categories()->Clear();
    for (const char16_t* name : {u"A", u"B", u"C"}) M->Categories()->Add(name);
    struct {
      const char16_t* Name;
      Integer Category;
    } const items[] = {{u"a1", 0}, {u"a2", 0}, {u"b1", 1}, {u"c1", 2}, {u"c2", 2}};
    for (const auto& it : items) {
      // Owned by the form, as a form's items are, so that they stream.
      TnbBarItem* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
      item->SetName(it.Name);
      item->SetCategory(it.Category);
    }
  }
  // M is freed before the base teardown frees the form that owns the items.
  void TearDown() override {
    Free(M);
    ManagerFixture::TearDown();
  }
  // Each item as "name:category name", in item-list order.
  std::vector<String> Placement() {
    std::vector<String> result;
    for (Integer i = 0; i < M->ItemCount(); ++i) {
      TnbBarItem* item = M->Items(i);
      // An index outside the list shows as "?", so a wrong renumbering shows up in the expected
      // strings instead of being read past the list's end.
      const Integer c = item->Category();
      result.push_back(item->Name() + u":" +
                       (c >= 0 && c < M->Categories()->Count() ? M->Categories()->Strings(c) : u"?"));
    }
    return result;
  }
  std::vector<String> Sorted(std::vector<String> V) {
    // Sorting removes the dependence on item-list order, which changes when an item moves to
    // another category.
    std::sort(V.begin(), V.end());
    return V;
  }
  TnbBarManager* M{};
};

TEST_F(CategoriesTest, OperationsKeepEveryItemWithItsCategory) {
  struct Case {
    const char* Name;
    void (*Act)(TStrings* C);
    std::vector<String> Names;
    std::vector<String> Placement;  // sorted
  };
  // Each case gives the category names after the act and each item's placement, sorted.
  const Case cases[] = {
      {"delete the middle", [](TStrings* C) { C->Delete(1); }, {u"A", u"C"},
       {u"a1:A", u"a2:A", u"c1:C", u"c2:C"}},
      {"delete the first", [](TStrings* C) { C->Delete(0); }, {u"B", u"C"}, {u"b1:B", u"c1:C", u"c2:C"}},
      {"delete out of range", [](TStrings* C) { C->Delete(3); }, {u"A", u"B", u"C"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"insert at 0", [](TStrings* C) { C->Insert(0, u"N"); }, {u"N", u"A", u"B", u"C"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"insert in the middle", [](TStrings* C) { C->Insert(2, u"N"); }, {u"A", u"B", u"N", u"C"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"insert at count", [](TStrings* C) { C->Insert(3, u"N"); }, {u"A", u"B", u"C", u"N"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"exchange", [](TStrings* C) { C->Exchange(0, 2); }, {u"C", u"B", u"A"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"exchange out of range", [](TStrings* C) { C->Exchange(0, 5); }, {u"A", u"B", u"C"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"move 0 to 2", [](TStrings* C) { C->Move(0, 2); }, {u"B", u"C", u"A"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"move 2 to 0", [](TStrings* C) { C->Move(2, 0); }, {u"C", u"A", u"B"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"move out of range", [](TStrings* C) { C->Move(-1, 1); }, {u"A", u"B", u"C"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"sort descending",
       [](TStrings* C) {
         // CustomSort is a member of TStringList, so the list is cast to it; negating CompareText
         // turns A, B, C into C, B, A.
         static_cast<TStringList*>(C)->CustomSort(
             [](TStringList* L, Integer I1, Integer I2) { return -CompareText(L->Strings(I1), L->Strings(I2)); });
       },
       {u"C", u"B", u"A"},
       {u"a1:A", u"a2:A", u"b1:B", u"c1:C", u"c2:C"}},
      {"sort two descending",
       [](TStrings* C) {
         // Deleting A also destroys a1 and a2, so only three items are left to sort.
         C->Delete(0);
         static_cast<TStringList*>(C)->CustomSort(
             [](TStringList* L, Integer I1, Integer I2) { return -CompareText(L->Strings(I1), L->Strings(I2)); });
       },
       {u"C", u"B"},
       {u"b1:B", u"c1:C", u"c2:C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // TearDown and SetUp run again for each case, so every case starts from three categories and
    // five items; the fixture's own TearDown still runs once after the test.
    TearDown();
    SetUp();
    c.Act(M->Categories());
    EXPECT_EQ(CategoryNames(M), c.Names);
    EXPECT_EQ(Sorted(Placement()), c.Placement);
  }
}

TEST_F(CategoriesTest, MovingZeroToTwoOfThreeRenumbersAsGiven) {
  M->Categories()->Move(0, 2);
  // The old items of 0 get 2; those of 1 and 2 go down by one.
  EXPECT_EQ(M->GetItemByName(u"a1")->Category(), 2);
  EXPECT_EQ(M->GetItemByName(u"a2")->Category(), 2);
  EXPECT_EQ(M->GetItemByName(u"b1")->Category(), 0);
  EXPECT_EQ(M->GetItemByName(u"c1")->Category(), 1);
}

TEST_F(CategoriesTest, InsertingAtZeroRaisesEveryIndexAndAtCountNone) {
  // Inserting at Count (3) shifts nothing, so the indexes stay {0,0,1,2,2}; inserting at 0 raises
  // every index by one to {1,1,2,3,3}.
  M->Categories()->Insert(3, u"Last");
  EXPECT_EQ(CategoriesOfItems(M), (std::vector<Integer>{0, 0, 1, 2, 2}));
  M->Categories()->Insert(0, u"First");
  EXPECT_EQ(CategoriesOfItems(M), (std::vector<Integer>{1, 1, 2, 3, 3}));
}

TEST_F(CategoriesTest, DeletingACategoryDestroysItsItemsAndTheOnlyOneLeavesDefault) {
  // The owner is taken up front, so FindComponent can show that c1 was destroyed and not just
  // unlisted.
  TComponent* owner = M->TComponent::Owner();
  M->Categories()->Delete(2);
  EXPECT_EQ(owner->FindComponent(u"c1"), nullptr);
  EXPECT_EQ(M->ItemCount(), 3);
  // These two deletions would empty the list; Default is left in its place.
  M->Categories()->Delete(0);
  M->Categories()->Delete(0);
  EXPECT_EQ(M->ItemCount(), 0);
  EXPECT_EQ(CategoryNames(M), std::vector<String>{u"Default"});
}

TEST_F(CategoriesTest, CategorySettingsFollowTheirCategoryAndAreFreedWithIt) {
  M->SetCategoryItemsVisible(0, ivInCustomizing);
  M->SetCategoryVisible(2, false);
  // The settings travel with the names: category 0's ivInCustomizing ends at 2, 2's hidden flag
  // ends at 0, and 0's default visible flag ends at 2.
  M->Categories()->Exchange(0, 2);
  EXPECT_EQ(M->GetCategoryItemsVisible(2), ivInCustomizing);
  EXPECT_FALSE(M->GetCategoryVisible(0));
  EXPECT_TRUE(M->GetCategoryVisible(2));
  // The sanitizer build reports a data object left behind.
  M->Categories()->Delete(0);
  M->Categories()->Clear();
  EXPECT_EQ(M->Categories()->Count(), 0);
}

// Categories assigned from another manager, or from a list whose objects
// are something else, take the names and their own copies of the settings:
// each manager frees only its own (the sanitizer build reports a second
// free) and a foreign object is never read as settings.
TEST_F(CategoriesTest, AssignedCategoriesTakeCopiesOfTheSettingsAndNoForeignObjects) {
  M->SetCategoryItemsVisible(1, ivInCustomizing);
  M->SetCategoryVisible(2, false);
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  TnbBarManager* copy = New<TnbBarManager>(static_cast<TComponent*>(other));
  copy->SetCategories(M->Categories());
  EXPECT_EQ(CategoryNames(copy), (std::vector<String>{u"A", u"B", u"C"}));
  EXPECT_EQ(copy->GetCategoryItemsVisible(1), ivInCustomizing);
  EXPECT_FALSE(copy->GetCategoryVisible(2));
  // Each list's settings are its own.
  copy->SetCategoryVisible(2, true);
  EXPECT_FALSE(M->GetCategoryVisible(2));
  // M's setting is still readable after the copy is freed, because the copy freed only its own
  // settings.
  Free(copy);
  EXPECT_EQ(M->GetCategoryItemsVisible(1), ivInCustomizing);

  TStringList* plain = New<TStringList>();
  Finally freePlain([&] { Free(plain); });
  // P's object is the list itself, a foreign TObject; it must not be read as settings, so
  // Objects(0) comes out null and the defaults ivAlways and visible apply.
  plain->AddObject(u"P", plain);
  plain->Add(u"Q");
  M->SetCategories(plain);
  EXPECT_EQ(CategoryNames(M), (std::vector<String>{u"P", u"Q"}));
  EXPECT_EQ(M->Categories()->Objects(0), nullptr);
  EXPECT_EQ(M->GetCategoryItemsVisible(0), ivAlways);
  EXPECT_TRUE(M->GetCategoryVisible(0));
}

TEST_F(CategoriesTest, AnItemTakesOnlyACategoryTheListHolds) {
  TnbBarItem* b1 = M->GetItemByName(u"b1");
  // 7 and then -2 lie outside 0..2, so b1 stays in B (1) both times.
  b1->SetCategory(7);
  EXPECT_EQ(b1->Category(), 1);
  b1->SetCategory(-2);
  EXPECT_EQ(b1->Category(), 1);
  // Moving into another category puts the item after that category's items.
  b1->SetCategory(0);
  EXPECT_EQ(Placement(), (std::vector<String>{u"a1:A", u"a2:A", u"b1:A", u"c1:C", u"c2:C"}));
}

// The sort of the categories swapping through Exchange, as the list's
// quicksort does it (middle pivot): every swap renumbers the items of the
// two categories.
void SortBySwaps(TStringList* L, Integer Lo, Integer Hi, TStringListSortCompare Compare) {
  Integer i, j, p;
  do {
    i = Lo;
    j = Hi;
    // The pivot is the middle index, as in the list's own quicksort, so both sorts make the same
    // swaps.
    p = (Lo + Hi) >> 1;
    do {
      while (Compare(L, i, p) < 0) ++i;
      while (Compare(L, j, p) > 0) --j;
      if (i <= j) {
        // Each Exchange renumbers the items of both swapped categories; this per-swap renumbering
        // is what CustomSort is compared against.
        if (i != j) L->Exchange(i, j);
        // When the pivot's row is swapped, p follows it to its new index, so later compares keep
        // using the same pivot string.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    // The left part recurses, and the loop continues on the right part (Lo = i) until i reaches
    // Hi.
    if (Lo < j) SortBySwaps(L, Lo, j, Compare);
    Lo = i;
  } while (i < Hi);
}

Integer ByName(TStringList* L, Integer I1, Integer I2) { return CompareText(L->Strings(I1), L->Strings(I2)); }

TEST_F(CategoriesTest, SortingGivesTheItemsTheNumbersThatSwappingEveryPairGives) {
  // Two managers alike: one sorted by CustomSort, the other by swaps.
  const char16_t* const names[] = {u"m", u"c", u"x", u"a", u"q", u"c2", u"b", u"z", u"k", u"d"};
  auto fill = [&](TnbBarManager* m, TForm* f) {
    m->Categories()->Clear();
    for (const char16_t* n : names) m->Categories()->Add(n);
    // Because 7 and 10 share no factor, i*7%10 reaches every category: i = 0, 1, 2, 3 give 0, 7,
    // 4, 1, and 37 items give each category three or four.
    for (Integer i = 0; i < 37; ++i) New<TnbBarButton>(static_cast<TComponent*>(f))->SetCategory(i * 7 % 10);
  };
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  TnbBarManager* byCustomSort = New<TnbBarManager>(static_cast<TComponent*>(other));
  // M is made again so that it and byCustomSort are filled the same way from the start.
  Free(M);
  M = NewManager();
  fill(M, Form);
  fill(byCustomSort, other);
  // The items of both, each with its category's name before the sort.
  auto namesOfItems = [](TnbBarManager* m) {
    std::vector<String> result;
    for (Integer i = 0; i < m->ItemCount(); ++i) result.push_back(m->Categories()->Strings(m->Items(i)->Category()));
    return result;
  };
  // The item pointers are taken in list order before sorting, so pairs are matched by their
  // position before the sort, whatever the sort does to the item lists.
  std::vector<TnbBarItem*> swappedItems, sortedItems;
  for (Integer i = 0; i < M->ItemCount(); ++i) swappedItems.push_back(M->Items(i));
  for (Integer i = 0; i < byCustomSort->ItemCount(); ++i) sortedItems.push_back(byCustomSort->Items(i));
  const std::vector<String> before = namesOfItems(M);

  SortBySwaps(static_cast<TStringList*>(M->Categories()), 0, M->Categories()->Count() - 1, &ByName);
  static_cast<TStringList*>(byCustomSort->Categories())->CustomSort(&ByName);

  EXPECT_EQ(CategoryNames(byCustomSort), CategoryNames(M));
  ASSERT_EQ(sortedItems.size(), swappedItems.size());
  for (size_t i = 0; i < sortedItems.size(); ++i) {
    EXPECT_EQ(sortedItems[i]->Category(), swappedItems[i]->Category()) << i;
    // Each item still names the category it had before the sort: the numbering followed the names.
    EXPECT_EQ(M->Categories()->Strings(swappedItems[i]->Category()), before[i]) << i;
  }
}

// --- Streaming ----------------------------------------------------------------------

TEST_F(CategoriesTest, CategoriesWithoutSettingsAreWrittenAsAlwaysAndVisible) {
  const RawByteString text = WriteText(Form);
  // With no settings made, each of the three categories is written as 2 and True, with the text
  // form's indent and CRLF line ends.
  EXPECT_NE(text.find("Categories.ItemsVisibles = (\r\n      2\r\n      2\r\n      2)"), RawByteString::npos) << text;
  EXPECT_NE(text.find("Categories.Visibles = (\r\n      True\r\n      True\r\n      True)"), RawByteString::npos)
      << text;
}

TEST_F(CategoriesTest, AManagerWithCategoriesItemsAndGroupsReadsBackAsItWasWritten) {
  M->SetCategoryItemsVisible(1, ivInCustomizing);
  M->SetCategoryVisible(2, false);
  M->GetItemByName(u"a2")->SetVisible(ivNever);
  M->GetItemByName(u"c1")->SetCaption(u"Çık");
  TnbBarGroup* group = M->CreateGroup();
  group->SetName(u"Group1");
  group->SetEnabled(false);
  M->SetStyle(bmsOffice11);
  M->SetName(u"Manager");
  M->BuiltInDockControl(dsLeft)->SetWidth(30);
  auto* bar = static_cast<TnbBar*>(M->Bars()->Add());
  bar->SetName(u"Bar1");
  bar->SetCaption(u"Tools");
  // The text holds categories with their settings, an item with its own visibility, a non-ASCII
  // caption, a disabled group, a style, a dock width and a captioned bar, so one round trip covers
  // them all.
  const RawByteString text = WriteText(Form);

  TForm* copy = ReadForm(text);
  Finally freeCopy([&] { Free(copy); });
  TnbBarManager* m = ManagerOf(copy);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CategoryNames(m), (std::vector<String>{u"A", u"B", u"C"}));
  EXPECT_EQ(CategoriesOfItems(m), CategoriesOfItems(M));
  EXPECT_EQ(m->GetCategoryItemsVisible(1), ivInCustomizing);
  EXPECT_EQ(m->GetCategoryItemsVisible(0), ivAlways);
  EXPECT_FALSE(m->GetCategoryVisible(2));
  EXPECT_TRUE(m->GetCategoryVisible(1));
  EXPECT_EQ(m->GetItemByName(u"a2")->Visible(), ivNever);
  // b1 followed its category's ivAlways to ivInCustomizing.
  EXPECT_EQ(m->GetItemByName(u"b1")->Visible(), ivInCustomizing);
  EXPECT_EQ(m->GetItemByName(u"c1")->Caption(), u"Çık");
  ASSERT_EQ(m->GroupCount(), 1);
  EXPECT_EQ(m->Groups(0)->Name(), u"Group1");
  EXPECT_FALSE(m->Groups(0)->Enabled());
  EXPECT_EQ(m->Style(), bmsOffice11);
  EXPECT_EQ(m->BuiltInDockControl(dsLeft)->Width(), 30);
  ASSERT_EQ(m->Bars()->Count(), 1);
  EXPECT_EQ(m->BarByCaption(u"Tools"), m->Bars()->Bars(0));
  // Written again, the copy gives the same text.
  const RawByteString again = WriteText(copy);
  ASSERT_NE(again.find("object Manager"), RawByteString::npos) << again;
  // Only the text from the manager's object on is compared; the form's own lines before it are
  // left out.
  EXPECT_EQ(again.substr(again.find("object Manager")), text.substr(text.find("object Manager")));
}

// --- Key tips and persistents --------------------------------------------------------

class TKeyTipWindows : public TInterfacedObject, public InbBarKeyTipWindowsManager {
  CL_CLASS(TKeyTipWindows, TInterfacedObject)
 public:
  // Add records the caption and returns this object as the window, so a shown tip has a non-null
  // KeyTipWindow.
  void Add(const String& ACaption, const TPoint&, TAlignment, TvlAlignmentVert, Boolean AEnabled,
           TObject*& AWindow) override {
    Shown.push_back(ACaption);
    AWindow = this;
  }
  void Delete(TObject*) override { ++Hidden; }
  std::vector<String> Shown;
  int Hidden = 0;
};

}  // namespace

CL_IMPLEMENT_CLASS(TKeyTipWindows)

namespace {

TEST(KeyTipData, ShowsOneWindowAtMostWithTheUpperCasedTipAndHidesItOnce) {
  // keep holds an interface reference, so the reference-counted windows object lives through the
  // test and is released with keep.
  TInterfacePtr<InbBarKeyTipWindowsManager> keep;
  TKeyTipWindows* windows = New<TKeyTipWindows>();
  keep = windows;
  TnbBarKeyTipInfo info;
  info.KeyTip = u"iş";
  info.Enabled = true;
  TnbBarKeyTipData* data = New<TnbBarKeyTipData>(info);
  // Hiding before any show has no window to delete, so Hidden stays 0.
  data->HideKeyTipWindow(windows);
  EXPECT_EQ(windows->Hidden, 0);
  data->ShowKeyTipWindow(windows);
  // The second show is ignored: there is one window at most, and its caption is the tip
  // upper-cased, iş to IŞ.
  data->ShowKeyTipWindow(windows);
  EXPECT_EQ(windows->Shown, std::vector<String>{u"IŞ"});
  data->HideKeyTipWindow(windows);
  // The second hide finds no window, so Hidden stays 1 and KeyTipWindow is null.
  data->HideKeyTipWindow(windows);
  EXPECT_EQ(windows->Hidden, 1);
  EXPECT_EQ(data->KeyTipWindow(), nullptr);
  Free(data);
}

TEST_F(CategoriesTest, OptionObjectsNameThemselvesAsTheManagersSubObjects) {
  M->SetName(u"Manager");
  EXPECT_EQ(M->ImageOptions()->BarManager(), M);
  // The name path is the manager's name, a dot and the options' class name.
  EXPECT_EQ(M->ImageOptions()->GetNamePath(), u"Manager.TnbBarImageOptions");
  EXPECT_EQ(M->Backgrounds()->GetOwner(), M);
}

}  // namespace
