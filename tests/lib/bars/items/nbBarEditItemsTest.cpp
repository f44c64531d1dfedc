// The window, edit, combo, list and container items: the best match of a
// typed text, the drop-down placement, the combo's index and text rules,
// the edit's clamps, the keys a drop-down takes, a combo without a
// drop-down window, the list item's generated buttons and DataIndex, the
// container item's visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/items/nbBarContainerItems.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/StringLists.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

// Copies each UTF-16 code unit into one char, so non-ASCII letters come out mangled; the result
// only feeds trace labels and the recorder's log, never a comparison of item text.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// Records the handlers it is bound to, in call order, in Seen; the tests clear Seen and compare it
// with an expected sequence, so an extra or missing event fails the test.
class TEditItemRecorder : public TObject {
  CL_CLASS(TEditItemRecorder, TObject)
 public:
  std::vector<std::string> Seen;
  void Change(TObject* Sender) {
    // The text is read from the sender when the event fires, so each entry shows the item's text
    // after the change; an index set outside the list logs "change " with an empty text.
    Seen.push_back("change " + Narrow(static_cast<TnbBarWindowItem*>(Sender)->Text()));
  }
  void DropDown(TObject*) { Seen.push_back("dropdown"); }
  void CloseUp(TObject*) { Seen.push_back("closeup"); }
  void Click(TObject*) { Seen.push_back("click"); }
  // Accepts Tab and refuses 'Q' whatever AAccept held before; every other key keeps the answer the
  // item passed in, which is how the table in KeysTheDropDownTakes gets its BaseWithEvent column.
  void CheckKey(TObject*, Word AKey, TShiftState, Boolean& AAccept) {
    if (AKey == win::VK_TAB) AAccept = true;
    if (AKey == 'Q') AAccept = false;
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TEditItemRecorder)

namespace {

// Each test gets a fresh manager on the fixture's form and a fresh recorder; TearDown frees the
// manager first and the recorder after it.
class EditItemsTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Rec = New<TEditItemRecorder>();
  }
  void TearDown() override {
    FreeAndNil(Manager);
    Free(Rec);
    ManagerFixture::TearDown();
  }
  template <class T>
  T* NewItem() {
    T* item = New<T>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    return item;
  }
  // The caller owns the returned list; Combo and List free it right after SetItems, and the later
  // reads of entries show the item kept them.
  static TStringList* Strings(std::initializer_list<const char16_t*> AEntries) {
    TStringList* list = New<TStringList>();
    for (const char16_t* e : AEntries) list->Add(e);
    return list;
  }
  TnbBarCombo* Combo(std::initializer_list<const char16_t*> AEntries) {
    auto* combo = NewItem<TnbBarCombo>();
    TStringList* list = Strings(AEntries);
    combo->SetItems(list);
    Free(list);
    return combo;
  }

  TnbBarManager* Manager{};
  TEditItemRecorder* Rec{};
};

// --- Best match ---------------------------------------------------------------------------

TEST_F(EditItemsTest, BestMatchOfTypedTextComparesUpperCaseWithoutLocale) {
  // Expected is the index of the entry sharing the longest case-folded prefix with Typed, the
  // earliest entry winning a tie, or -1 when no entry shares even the first letter.
  struct TCase {
    std::vector<const char16_t*> Entries;
    const char16_t* Typed;
    Integer Expected;
  };
  // Worked cases: "ja" shares two letters with January and Jam, so the earlier January (0) wins;
  // "jamboree" shares three with Jam but two with January, giving 1; "jux" shares "ju" only with
  // June, giving 2; "i" is folded to "I" and so matches Irmak.
  const TCase cases[] = {
      {{u"January", u"Jam", u"June"}, u"ja", 0},
      {{u"January", u"Jam", u"June"}, u"jux", 2},
      {{u"January", u"Jam", u"June"}, u"x", -1},
      {{u"January", u"Jam", u"June"}, u"", -1},
      {{u"January", u"Jam", u"June"}, u"JAM", 1},
      {{u"January", u"Jam", u"June"}, u"jamboree", 1},
      {{}, u"ja", -1},
      // Turkish letters are compared as typed: the dotless and dotted I
      // have no ASCII upper case, so they match only themselves.
      {{u"ılık", u"İzmir", u"Irmak"}, u"ı", 0},
      {{u"ılık", u"İzmir", u"Irmak"}, u"İz", 1},
      {{u"ılık", u"İzmir", u"Irmak"}, u"i", 2},
      {{u"ılık", u"İzmir", u"Irmak"}, u"ıx", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Typed));
    TStringList* list = New<TStringList>();
    for (const char16_t* e : c.Entries) list->Add(e);
    EXPECT_EQ(nbComboBestMatch(list, c.Typed), c.Expected);
    Free(list);
  }
  // A nil list has no entries and gives -1 like an empty one.
  EXPECT_EQ(nbComboBestMatch(nullptr, u"a"), -1);
}

// --- Drop-down placement -----------------------------------------------------------------------

TEST_F(EditItemsTest, DropDownKeepsInWorkAreaAndFlipsWhereThereIsMoreRoom) {
  // The numbers show P as the corner just past the link: flipping above subtracts the link's
  // height (22) and the window's (300), and flipping left subtracts the link's width (120) and the
  // window's (200).
  const TRect area{0, 0, 1000, 800};
  const TSize window{200, 300};
  const TSize link{120, 22};
  struct TCase {
    const char* Name;
    TPoint P;
    Boolean Besides;
    TPoint Expected;
  };
  // Traced: at X 900 the 200-wide window would end at 1100, so below it is pulled left to
  // 1000-200=800, while beside it flips to 900-120-200=580; at Y 700 below, 700+300 passes 800 and
  // there is more room above, giving 378; beside, the same overflow is only shifted up to
  // 800-300=500.
  const TCase cases[] = {
      {"below, fits", {100, 100}, false, {100, 100}},
      {"below, crosses the right edge", {900, 100}, false, {800, 100}},
      {"below, opens above with more room there", {100, 700}, false, {100, 700 - 22 - 300}},
      {"below, left of the work area", {-50, 100}, false, {0, 100}},
      {"beside, fits", {300, 100}, true, {300, 100}},
      {"beside, opens left with more room there", {900, 100}, true, {900 - 120 - 200, 100}},
      {"beside, crosses the bottom", {300, 700}, true, {300, 500}},
      {"beside, no more room on the left", {250, 100}, true, {250, 100}},
      {"above the top", {100, -40}, false, {100, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint p = nbPlaceDropDown(c.P, window, link, area, c.Besides);
    EXPECT_EQ(p.X, c.Expected.X);
    EXPECT_EQ(p.Y, c.Expected.Y);
  }
  // Crossing the bottom with more room below than above: it stays below.
  EXPECT_EQ(nbPlaceDropDown(TPoint{100, 300}, TSize{200, 600}, link, area, false).Y, 300);
}

// --- Combo index and text -------------------------------------------------------------------

TEST_F(EditItemsTest, ComboIndexAndTextFollowEachOther) {
  TnbBarCombo* combo = Combo({u"January", u"Jam", u"June"});
  combo->OnChange = TNotifyEvent(Rec, &TEditItemRecorder::Change);
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->DropDownCount(), 8);

  combo->SetItemIndex(1);
  EXPECT_EQ(combo->Text(), u"Jam");
  combo->SetItemIndex(1);  // unchanged: nothing
  combo->SetItemIndex(7);  // outside: -1 and an empty text
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->Text(), u"");
  combo->SetText(u"June");  // the text finds its entry
  EXPECT_EQ(combo->ItemIndex(), 2);
  combo->SetText(u"Mars");
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Four changes for five setters: repeating index 1 logs nothing, and index 7 falls back to -1
  // and an empty text, which logs "change " with nothing after it.
  EXPECT_EQ(Rec->Seen, (std::vector<std::string>{"change Jam", "change ", "change June", "change Mars"}));

  // An index whose entry equals the text: the same text, Change still runs.
  TnbBarCombo* twins = Combo({u"Jam", u"Jam"});
  twins->OnChange = TNotifyEvent(Rec, &TEditItemRecorder::Change);
  twins->SetText(u"Jam");
  EXPECT_EQ(twins->ItemIndex(), 0);
  Rec->Seen.clear();
  // Both entries read "Jam", so the text does not change, yet moving the index from 0 to 1 still
  // logs one change.
  twins->SetItemIndex(1);
  EXPECT_EQ(twins->ItemIndex(), 1);
  EXPECT_EQ(Rec->Seen, std::vector<std::string>{"change Jam"});
}

TEST_F(EditItemsTest, ComboIndexFollowsTheListAndSorting) {
  TnbBarCombo* combo = Combo({u"c", u"a", u"b"});
  combo->SetItemIndex(2);
  // Deleting the entry at the current index leaves the index past the last entry, and the combo
  // reports -1.
  combo->Items()->Delete(2);  // the index is beyond the last entry now
  EXPECT_EQ(combo->ItemIndex(), -1);
  combo->SetText(u"a");
  EXPECT_EQ(combo->ItemIndex(), 1);
  // Sorting turns c, a, b into a, b, c; the index is found again from the text, moving from 1 to
  // 0.
  combo->SetSorted(true);  // the index follows the text
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(combo->Text(), u"a");
  combo->Items()->Clear();
  EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(EditItemsTest, EditValuesAreClamped) {
  auto* edit = NewItem<TnbBarEdit>();
  EXPECT_EQ(edit->Width(), 100);
  EXPECT_EQ(edit->GetStyleCount(), 2);
  EXPECT_FALSE(edit->CanClick());
  // A width of zero or below is not clamped to a bound but falls back to the default 100.
  for (Integer w : {0, -3}) {
    edit->SetWidth(w);
    EXPECT_EQ(edit->Width(), 100);
  }
  edit->SetWidth(40);
  EXPECT_EQ(edit->Width(), 40);
  // A negative maximum length becomes 0, while a positive one is kept as given.
  edit->SetMaxLength(-5);
  EXPECT_EQ(edit->MaxLength(), 0);
  edit->SetMaxLength(400);
  EXPECT_EQ(edit->MaxLength(), 400);

  auto* combo = NewItem<TnbBarCombo>();
  EXPECT_TRUE(combo->ShowEditor());
  combo->SetShowEditor(false);
  // Turning the editor off leaves the combo with an empty window.
  EXPECT_TRUE(combo->EmptyWindow());
  // Without a current link the text is the item's own.
  combo->SetCurText(u"abc");
  EXPECT_EQ(combo->Text(), u"abc");
  EXPECT_EQ(combo->CurText(), u"abc");
  EXPECT_EQ(combo->CurItemIndex(), -1);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST_F(EditItemsTest, KeysTheDropDownTakes) {
  auto* base = NewItem<TCustomnbBarCombo>();
  auto* list = Combo({u"a"});
  struct TCase {
    Word Key;
    TShiftState Shift;
    Boolean Base, BaseWithEvent, List;
  };
  // Columns: Base has no handler, BaseWithEvent binds the recorder's CheckKey, and List is a combo
  // with entries and the same handler; arrow and page keys pass in all three, Tab, Return and
  // Escape are refused unless the handler accepts them, and Shift+Down passes only for the base
  // item.
  const TCase cases[] = {
      {win::VK_TAB, {}, false, true, false},   {win::VK_RETURN, {}, false, false, false},
      {win::VK_ESCAPE, {}, false, false, false}, {'Q', {}, true, false, false},
      {win::VK_DOWN, {}, true, true, true},    {win::VK_UP, {}, true, true, true},
      {win::VK_PRIOR, {}, true, true, true},   {win::VK_NEXT, {}, true, true, true},
      {win::VK_DOWN, {ssShift}, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    // The handler is cleared at the start of each round because the line after the next check
    // binds it again.
    base->OnCheckKeyForDropDownWindow = TnbBarCheckKeyForDropDownWindowEvent();
    EXPECT_EQ(base->AcceptsDropDownKey(c.Key, c.Shift), c.Base);
    base->OnCheckKeyForDropDownWindow = TnbBarCheckKeyForDropDownWindowEvent(Rec, &TEditItemRecorder::CheckKey);
    EXPECT_EQ(base->AcceptsDropDownKey(c.Key, c.Shift), c.BaseWithEvent);
    list->OnCheckKeyForDropDownWindow = TnbBarCheckKeyForDropDownWindowEvent(Rec, &TEditItemRecorder::CheckKey);
    EXPECT_EQ(list->AcceptsDropDownKey(c.Key, c.Shift), c.List);
  }
}

TEST_F(EditItemsTest, ComboWithoutDropDownWindowDoesNotDropDown) {
  for (Boolean own : {false, true}) {
    SCOPED_TRACE(own);
    TCustomnbBarCombo* combo = own ? static_cast<TCustomnbBarCombo*>(Combo({u"a", u"b"}))
                                   : NewItem<TCustomnbBarCombo>();
    combo->OnDropDown = TNotifyEvent(Rec, &TEditItemRecorder::DropDown);
    combo->OnCloseUp = TNotifyEvent(Rec, &TEditItemRecorder::CloseUp);
    Rec->Seen.clear();
    // Neither a bare combo nor one with entries creates a window here: only OnDropDown runs,
    // OnCloseUp never follows, and DropDownWindow stays nil.
    combo->DropDown(100, 100);
    EXPECT_EQ(Rec->Seen, std::vector<std::string>{"dropdown"});
    EXPECT_EQ(combo->DropDownWindow(), nullptr);
  }
}

// --- List items ---------------------------------------------------------------------------------

class ListItemsTest : public EditItemsTest {
 protected:
  // The menu is owned by the form; its link collection receives the list item's own link at 0 and
  // the links generated after it.
  void SetUp() override {
    EditItemsTest::SetUp();
    Menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  }
  TnbBarListItem* List(std::initializer_list<const char16_t*> AEntries) {
    auto* list = NewItem<TnbBarListItem>();
    TStringList* s = Strings(AEntries);
    list->SetItems(s);
    Free(s);
    return list;
  }
  // The captions of the menu's links, "|" before one that begins a group.
  std::vector<std::string> Captions() {
    std::vector<std::string> result;
    for (Integer i = 0; i < Menu->ItemLinks()->Count(); ++i) {
      TnbBarItemLink* link = Menu->ItemLinks()->Items(i);
      result.push_back((link->OwnBeginGroup() ? "|" : "") + Narrow(link->Item()->Caption()));
    }
    return result;
  }
  TnbBarPopupMenu* Menu{};
};

TEST_F(ListItemsTest, EntriesBecomeNumberedButtonsWithGroups) {
  struct TCase {
    const char* Name;
    std::vector<const char16_t*> Entries;
    Boolean ShowNumbers, ShowCheck;
    Integer ItemIndex;
    std::vector<std::string> Expected;
    Integer CheckedAt;  // the link whose button is a down check button (-1: none)
  };
  // A "-" entry makes no button but makes the next button begin a group, and the first button
  // always begins one; leading separators are dropped, numbers run &1 to &9 and then letters, so
  // the tenth entry is &A and the eleventh &B.
  const TCase cases[] = {
      {"numbers and a group", {u"a", u"-", u"b"}, true, false, -1, {"|&1 a", "|&2 b"}, -1},
      {"without numbers", {u"a", u"-", u"b"}, false, false, -1, {"|a", "|b"}, -1},
      {"checked entry after a separator", {u"a", u"-", u"b"}, true, true, 2, {"|&1 a", "|&2 b"}, 1},
      {"leading separators", {u"-", u"-", u"a"}, true, false, -1, {"|&1 a"}, -1},
      {"the tenth entry is A",
       {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11"},
       true,
       false,
       -1,
       {"|&1 1", "&2 2", "&3 3", "&4 4", "&5 5", "&6 6", "&7 7", "&8 8", "&9 9", "&A 10", "&B 11"},
       -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbBarListItem* list = nullptr;
    list = NewItem<TnbBarListItem>();
    TStringList* s = New<TStringList>();
    for (const char16_t* e : c.Entries) s->Add(e);
    list->SetItems(s);
    Free(s);
    list->SetShowNumbers(c.ShowNumbers);
    list->SetShowCheck(c.ShowCheck);
    list->SetItemIndex(c.ItemIndex);
    TnbBarItemLink* own = Menu->ItemLinks()->Add(list);
    // Generated links go in from index 1, right after the list item's own link, and each records
    // that link as its original.
    list->AddListedItemLinks(Menu->ItemLinks(), 1, own, false);
    std::vector<std::string> captions = Captions();
    captions.erase(captions.begin());  // the list item's own link
    EXPECT_EQ(captions, c.Expected);
    for (Integer i = 1; i < Menu->ItemLinks()->Count(); ++i) {
      auto* button = static_cast<TnbBarButton*>(Menu->ItemLinks()->Items(i)->Item());
      EXPECT_EQ(Menu->ItemLinks()->Items(i)->OriginalItemLink(), own);
      // Link 0 is the list item's own, so link i shows button i - 1; only the checked entry's
      // button is down with the checked style.
      EXPECT_EQ(button->Down() && button->ButtonStyle() == bsChecked, i - 1 == c.CheckedAt);
    }
    // Removing the generated links from index 1 leaves only the list item's own link.
    list->DeleteListedItemLinks(Menu->ItemLinks(), 1);
    EXPECT_EQ(Menu->ItemLinks()->Count(), 1);
    Free(own);
    Free(list);  // its generated buttons go with it
  }
}

TEST_F(ListItemsTest, ChosenEntryBecomesItemIndexAndClicksOnce) {
  TnbBarListItem* list = List({u"a", u"-", u"b"});
  list->OnClick = TNotifyEvent(Rec, &TEditItemRecorder::Click);
  TnbBarItemLink* own = Menu->ItemLinks()->Add(list);
  list->AddListedItemLinks(Menu->ItemLinks(), 1, own, false);
  // Two buttons for three entries, since the separator makes none.
  ASSERT_EQ(list->ItemList()->Count(), 2);
  // Button 1 stands for "b": ItemIndex counts the separator and becomes 2, DataIndex skips it and
  // becomes 1, and OnClick runs once.
  static_cast<TnbBarItem*>(list->ItemList()->Items(1))->DirectClick();
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(list->DataIndex(), 1);
  EXPECT_EQ(Rec->Seen, std::vector<std::string>{"click"});
  // A second expansion reuses the generated buttons.
  list->DeleteListedItemLinks(Menu->ItemLinks(), 1);
  list->AddListedItemLinks(Menu->ItemLinks(), 1, own, false);
  EXPECT_EQ(list->ItemList()->Count(), 2);
  // Three links: the list item's own and its two reused buttons.
  EXPECT_EQ(Menu->ItemLinks()->Count(), 3);
}

TEST_F(ListItemsTest, DataIndexSkipsSeparators) {
  TnbBarListItem* list = List({u"a", u"-", u"b", u"c"});
  struct TCase {
    Integer ItemIndex, DataIndex;
  };
  // DataIndex counts only non-separator entries: for a, -, b, c the separator at 1 maps to 0, b at
  // 2 to 1, c at 3 to 2, while -1 and 4, outside the entries, give -1.
  for (const TCase& c : {TCase{-1, -1}, TCase{0, 0}, TCase{1, 0}, TCase{2, 1}, TCase{3, 2}, TCase{4, -1}}) {
    list->SetItemIndex(c.ItemIndex);
    EXPECT_EQ(list->DataIndex(), c.DataIndex) << c.ItemIndex;
  }
  for (const TCase& c : {TCase{0, 0}, TCase{2, 1}, TCase{3, 2}, TCase{4, 7}}) {
    list->SetDataIndex(c.DataIndex);
    EXPECT_EQ(list->ItemIndex(), c.ItemIndex) << c.DataIndex;
  }
  TnbBarListItem* empty = List({});
  // An empty list has no entry for data index 0, so ItemIndex stays -1.
  empty->SetDataIndex(0);
  EXPECT_EQ(empty->ItemIndex(), -1);
  EXPECT_FALSE(empty->HasVisibleContent());
  EXPECT_TRUE(list->HasVisibleContent());
}

TEST_F(ListItemsTest, ContainerIsVisibleByItsLinks) {
  auto* container = NewItem<TnbBarContainerItem>();
  EXPECT_FALSE(container->HasVisibleContent());  // no links
  auto* a = NewItem<TnbBarButton>();
  auto* b = NewItem<TnbBarButton>();
  container->ItemLinks()->Add(a);
  container->ItemLinks()->Add(b);
  // The container counts as visible while any linked item is; with both a and b set to ivNever it
  // is not.
  EXPECT_TRUE(container->ActuallyVisible());
  a->SetVisible(ivNever);
  EXPECT_TRUE(container->ActuallyVisible());
  b->SetVisible(ivNever);
  EXPECT_FALSE(container->ActuallyVisible());
  // Links without items count as visible.
  auto* bare = NewItem<TnbBarContainerItem>();
  // A link with no item counts as visible content.
  bare->ItemLinks()->Add();
  EXPECT_TRUE(bare->HasVisibleContent());
  // Another container can be merged with, a plain button cannot.
  EXPECT_TRUE(container->CanMergeWith(bare));
  EXPECT_FALSE(container->CanMergeWith(a));

  // Expanded into another collection: copies of its can-visible links.
  b->SetVisible(ivAlways);
  TnbBarItemLink* own = Menu->ItemLinks()->Add(container);
  // Only b, visible again, is copied, since a stays ivNever; the copy begins a group.
  container->AddListedItemLinks(Menu->ItemLinks(), 1, own, false);
  ASSERT_EQ(Menu->ItemLinks()->Count(), 2);
  EXPECT_EQ(Menu->ItemLinks()->Items(1)->Item(), b);
  EXPECT_TRUE(Menu->ItemLinks()->Items(1)->OwnBeginGroup());
  container->DeleteListedItemLinks(Menu->ItemLinks(), 1);
  EXPECT_EQ(Menu->ItemLinks()->Count(), 1);
  // Never into its own collection.
  const Integer before = container->ItemLinks()->Count();
  // Expanding into its own link collection adds nothing, so the count stays as it was.
  container->AddListedItemLinks(container->ItemLinks(), 0, nullptr, false);
  EXPECT_EQ(container->ItemLinks()->Count(), before);
}

}  // namespace
