// Item links and their collections: effective values, the lists with their
// separator rules (and the extended lists equal to rebuilt ones), the
// recent count of personalized menus, accelerators on the Turkish layout,
// merging placement, layout keys, form data of links and what a freed
// item leaves.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/IniFiles.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

// Each test starts from its own manager named "Manager" that owns one sub-item, Menu; Menu's
// ItemLinks are the lists most tests fill and inspect. ManagerFixture::SetUp runs before anything
// here uses the fixture's helpers.
class ItemLinksTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Manager->SetName(u"Manager");
    Menu = static_cast<TCustomnbBarSubItem*>(Manager->AddSubItem());
    // Menu and every item the helpers below add go to category 0.
    Menu->SetCategory(0);
  }

  // Adds a button in category 0; its caption is the word the list printers show for its links.
  TnbBarItem* Button(const String& ACaption) {
    TnbBarItem* item = Manager->AddButton();
    item->SetCategory(0);
    item->SetCaption(ACaption);
    return item;
  }
  // Adds a separator through the generic AddItem with the separator class; the printers show any
  // separator as "-" whatever its caption.
  TnbBarItem* Separator() {
    TnbBarItem* item = Manager->AddItem(ClassOf<TnbBarSeparator>());
    item->SetCategory(0);
    return item;
  }
  // Links described by words: "-" a separator, "x" a hidden link, "X" a
  // shown one, "!" before a word a begin-group flag, "~" an item never
  // visible.
  std::vector<TnbBarItemLink*> Fill(TnbBarItemLinks* ALinks, const std::vector<std::string>& AWords) {
    // Links are returned in word order, so a test can reach the link of its n-th word as
    // result[n].
    std::vector<TnbBarItemLink*> result;
    // Each word is taken by copy because a leading '!' is erased from it before the rest is read.
    for (std::string w : AWords) {
      const bool group = !w.empty() && w[0] == '!';
      if (group) w.erase(0, 1);
      // After the '!' is stripped, only "-" makes a separator; every other word, "~" included,
      // becomes a button captioned with the word. For example "!b" gives a button "b" whose link
      // begins a group and is hidden.
      TnbBarItem* item = w == "-" ? Separator() : Button(String(w.begin(), w.end()));
      // The "~" item is never visible, yet its link keeps the shown flag, since '~' is not a
      // lowercase letter.
      if (w == "~") item->SetVisible(ivNever);
      TnbBarItemLink* link = ALinks->Add(item);
      // The begin-group flag is set on the link, not on the item, and only once the link is in the
      // list.
      if (group) link->SetBeginGroup(true);
      // The link is hidden only when the word starts with a lowercase letter: "b" is hidden, "B"
      // is shown, and "-" and "~" keep the default.
      if (!w.empty() && w[0] >= 'a' && w[0] <= 'z') link->SetVisible(false);
      result.push_back(link);
    }
    return result;
  }
  static std::string Words(TnbBarItemLinks* ALinks, Integer (TnbBarItemLinks::*ACount)() const,
                           TnbBarItemLink* (TnbBarItemLinks::*AAt)(Integer) const) {
    // Prints one list through the member pointers it is given, so a single routine serves the
    // visible, can-visible and available lists. Words are separated by single spaces, and a '|'
    // comes before each link whose BeginGroup() is true: links A and C with C's flag set print "A
    // |C".
    std::string s;
    for (Integer i = 0; i < (ALinks->*ACount)(); ++i) {
      TnbBarItemLink* link = (ALinks->*AAt)(i);
      // Other links print their effective Caption, so a user caption shows in place of the item's.
      const String c = Is<TnbBarSeparator>(link->Item()) ? String(u"-") : link->Caption();
      if (!s.empty()) s += ' ';
      if (link->BeginGroup()) s += '|';
      // Each UTF-16 unit is narrowed to a char, which only reproduces ASCII captions faithfully;
      // every caption printed this way in these tests is ASCII.
      s += std::string(c.begin(), c.end());
    }
    return s;
  }
  static std::string Visible(TnbBarItemLinks* L) {
    return Words(L, &TnbBarItemLinks::VisibleItemCount, &TnbBarItemLinks::VisibleItems);
  }
  static std::string CanVisible(TnbBarItemLinks* L) {
    return Words(L, &TnbBarItemLinks::CanVisibleItemCount, &TnbBarItemLinks::CanVisibleItems);
  }
  static std::string Available(TnbBarItemLinks* L) {
    return Words(L, &TnbBarItemLinks::AvailableItemCount, &TnbBarItemLinks::AvailableItems);
  }

  // Both are set in SetUp; Menu is created by Manager.
  TnbBarManager* Manager{};
  TCustomnbBarSubItem* Menu{};
};

// As the cases show, runs of separators collapse to one and a trailing separator goes. A leading
// one stays ("- - A" gives "- A"). A hidden link's group flag passes to the next shown link ("A !b
// C" gives "A |C"). The first link, and a link right after a separator, never prints a '|' ("!A !B
// - !C" gives "A |B - C"). Available keeps hidden links and every separator but leaves out the
// never-visible "~" item.
TEST_F(ItemLinksTest, ListsDropHiddenLinksAndExtraSeparatorsAndPassAGroupOn) {
  struct TCase {
    std::vector<std::string> Links;
    const char* Visible;
    const char* Available;
  };
  const std::vector<TCase> cases{
      {{"-", "X", "-", "-", "Y", "-"}, "- X - Y", "- X - - Y -"},
      {{"A", "!b", "C"}, "A |C", "A |b |C"},
      {{"-", "-", "A"}, "- A", "- - A"},
      {{"A", "-", "b", "-", "C"}, "A - C", "A - b - C"},
      {{"A", "~", "-", "B"}, "A - B", "A - B"},
      {{"A", "!-", "B"}, "A |- B", "A |- B"},
      {{"!A", "!B", "-", "!C"}, "A |B - C", "A |B - C"},
  };
  for (const TCase& c : cases) {
    TnbBarItemLinks* links = Menu->ItemLinks();
    while (links->Count() > 0) Free(links->Items(0));
    Fill(links, c.Links);
    EXPECT_EQ(Visible(links), c.Visible);
    EXPECT_EQ(Available(links), c.Available);
    // Checked for every case: on a sub-item's menu the can-visible list equals the visible one.
    EXPECT_EQ(CanVisible(links), Visible(links)) << "a menu shows every can-visible link";
  }
}

TEST_F(ItemLinksTest, AHiddenLinksGroupGoesWithItAndInsideAnUpdateSeparatorsStay) {
  TnbBarItemLinks* links = Menu->ItemLinks();
  auto l = Fill(links, {"A", "!b", "C", "-"});
  // The hidden "!b" lends its group to C, and the trailing separator is trimmed.
  EXPECT_EQ(Visible(links), "A |C");
  EXPECT_TRUE(l[1]->BeginGroup()) << "a hidden link keeps its flag";
  // Freeing the hidden link also takes away the group flag C showed, so C prints without '|'.
  Free(l[1]);
  EXPECT_EQ(Visible(links), "A C");
  links->BeginUpdate();
  // A rebuild between BeginUpdate and EndUpdate keeps the trailing separator; EndUpdate then
  // applies the trimming again.
  links->RebuildLists();
  EXPECT_EQ(Visible(links), "A C -") << "no trimming inside an update";
  links->EndUpdate();
  EXPECT_EQ(Visible(links), "A C");
}

TEST_F(ItemLinksTest, ListsExtendedLinkByLinkEqualListsBuiltAnew) {
  // Links of every kind added one by one; after each the lists are those a
  // full rebuild gives.
  std::mt19937 random(113);
  // Kinds 0 and 1 add separators (two chances in five), kind 2 reuses the one never-visible item
  // so it gets many links, and kinds 3 and 4 add new buttons. The fixed seed makes every run draw
  // the same 200 links.
  TnbBarItemLinks* links = Menu->ItemLinks();
  TnbBarItem* hiddenItem = Button(u"never");
  hiddenItem->SetVisible(ivNever);
  for (int n = 0; n < 200; ++n) {
    const int kind = int(random() % 5);
    TnbBarItem* item = kind == 0 || kind == 1 ? Separator() : kind == 2 ? hiddenItem : Button(u"B" + IntToStr(n));
    // Some links are added empty and given their item afterwards.
    TnbBarItemLink* link = random() % 3 == 0 ? links->Add() : links->Add(item);
    // Only links made by the argument-less Add() are given their item here, so both ways of
    // attaching an item get exercised.
    if (!link->Item()) link->SetItem(item);
    if (random() % 4 == 0) link->SetVisible(false);
    // The lists are captured as the list built them while links were added, before RebuildLists
    // recomputes them from scratch; ASSERT stops at the first link whose lists differ and reports
    // its number.
    const std::string visible = Visible(links), canVisible = CanVisible(links), available = Available(links);
    links->RebuildLists();
    ASSERT_EQ(Visible(links), visible) << "after link " << n;
    ASSERT_EQ(CanVisible(links), canVisible);
    ASSERT_EQ(Available(links), available);
  }
}

// A link's caption, paint style and width come from the user value when its flag is in UserDefine,
// and otherwise from the item.
TEST_F(ItemLinksTest, EffectiveValuesAreTheUsersWhenDefinedElseTheItems) {
  TnbBarItem* item = Button(u"&Open");
  TnbBarItemLink* link = Menu->ItemLinks()->Add(item);
  EXPECT_EQ(link->Caption(), u"&Open");
  // Setting the value the link already shows leaves UserDefine empty, so a user caption equal to
  // the item's sets no flag.
  link->SetUserCaption(u"&Open");
  EXPECT_TRUE(link->UserDefine().Empty()) << "the effective value again sets nothing";
  link->SetUserCaption(u"O&pen file");
  EXPECT_EQ(link->Caption(), u"O&pen file");
  EXPECT_TRUE(link->UserDefine().Contains(udCaption));
  // Once the caption flag is set, a later change to the item's caption does not reach the link.
  item->SetCaption(u"Other");
  EXPECT_EQ(link->Caption(), u"O&pen file");
  link->SetUserPaintStyle(psCaptionGlyph);
  link->SetUserWidth(40);
  EXPECT_EQ(link->PaintStyle(), psCaptionGlyph);
  EXPECT_EQ(link->Width(), 40);
  // SetUserDefine replaces the whole set, so the caption and paint-style flags are dropped. Their
  // stored values reset to "" and psStandard, the caption falls back to the item's "Other", and
  // the width stays 40.
  link->SetUserDefine({udWidth});
  EXPECT_EQ(link->Caption(), u"Other");
  EXPECT_EQ(link->UserCaption(), u"") << "a removed flag clears its value";
  EXPECT_EQ(link->UserPaintStyle(), psStandard);
  EXPECT_EQ(link->Width(), 40);
  // The default view levels compare as 15, and the visible, distributed and most-recently-used
  // flags all start true.
  EXPECT_EQ(link->ViewLevels().ToInt(), 15);
  EXPECT_TRUE(link->Visible() && link->Distributed() && link->MostRecentlyUsed());
  // A link added without an item shows its user caption.
  TnbBarItemLink* bare = Menu->ItemLinks()->Add();
  bare->SetUserCaption(u"none");
  EXPECT_EQ(bare->Caption(), u"none") << "without item the user's value";
}

TEST_F(ItemLinksTest, TheRecentCountOfAPersonalizedMenu) {
  TnbBarItemLinks* links = Menu->ItemLinks();
  auto l = Fill(links, {"A", "B", "C", "D"});
  // With the flag cleared on all four links, they are all counted as recent or not by their use
  // counts.
  for (TnbBarItemLink* link : l) link->SetMostRecentlyUsed(false);
  for (int i = 0; i < 18; ++i) l[1]->CountUse(true);
  for (int i = 0; i < 20; ++i) l[0]->CountUse(true);
  // RecentItems is ordered by use count, largest first: A with 20 uses ahead of B with 18.
  ASSERT_EQ(links->RecentItems(0), l[0]);
  ASSERT_EQ(links->RecentItems(1), l[1]);
  EXPECT_EQ(Manager->MostRecentItemsPercents(), 95);
  // The expected 2 matches the two links that have uses, A and B; C and D have none.
  EXPECT_EQ(links->CalcRecentItemCount(), 2) << "threshold 0 + MulDiv(20, 5, 100) = 1";
  // Limiting the menu to the computed count of 2 shows only A and B; RestoreRecentItemCount shows
  // all four again.
  links->SetRecentItemCount(links->CalcRecentItemCount());
  EXPECT_EQ(Visible(links), "A B");
  links->RestoreRecentItemCount();
  EXPECT_EQ(Visible(links), "A B C D");
  // All equal: nothing to hide.
  for (int i = 0; i < 20; ++i) l[2]->CountUse(true), l[3]->CountUse(true);
  for (int i = 0; i < 2; ++i) l[1]->CountUse(true);
  // With all four counts at 20 the result is -1, meaning nothing is hidden.
  EXPECT_EQ(links->CalcRecentItemCount(), -1);
  // Never without recent items.
  l[3]->ApplyMostRecentlyUsed();  // not recently used: count 0, at the bottom
  // Once D falls back to count 0 at the bottom, the three links above it make the count 3.
  ASSERT_EQ(links->CalcRecentItemCount(), 3);
  links->SetUseRecentItems(false);
  EXPECT_EQ(links->CalcRecentItemCount(), -1);
  links->SetUseRecentItems(true);
  // Under the standard manager style no recent count is computed, and RecentItemCount stays -1
  // even after SetRecentItemCount(1).
  Manager->SetStyle(bmsStandard);
  EXPECT_EQ(links->CalcRecentItemCount(), -1);
  links->SetRecentItemCount(1);
  EXPECT_EQ(links->RecentItemCount(), -1);
}

TEST_F(ItemLinksTest, AcceleratorsOnTheTurkishLayout) {
  // The layout is switched so that keys map as on a Turkish keyboard; the Finally puts the
  // previous one back on every way out of the test, including a failed ASSERT.
  const win::HKL previous = win::ActivateKeyboardLayout(win::HKL_TURKISH_Q, 0);
  Finally restore([&] { win::ActivateKeyboardLayout(previous, 0); });
  struct TCase {
    const char16_t* Caption;
    Word Key;
    TShiftState Shift;
    bool Matches;
  };
  // As the cases show, a digit matches only without Shift, and a letter matches with or without
  // Shift but not with Ctrl. The dotted-cedilla letter matches the VK_OEM_1 key of this layout. A
  // caption with no '&', or with "&&" (a literal ampersand), matches nothing.
  const TCase cases[] = {
      {u"&1 Port", '1', {}, true},
      {u"&1 Port", '1', {ssShift}, false},
      {u"&1 Port", '2', {}, false},
      {u"&Sistem Ayarları", 'S', {}, true},
      {u"&Sistem Ayarları", 'S', {ssShift}, true},
      {u"&Sistem Ayarları", 'S', {ssCtrl}, false},
      {u"&Yardım", 'Y', {}, true},
      {u"&Yardım", 'S', {}, false},
      {u"&Şifre", win::VK_OEM_1, {}, true},
      {u"Seri Port Seç..", 'S', {}, false},
      {u"&&Sistem", 'S', {}, false},
  };
  for (const TCase& c : cases) {
    // Every case adds a new link to Menu, so the list then holds three "&Sistem Ayarları" links in
    // case order for the search below.
    TnbBarItemLink* link = Menu->ItemLinks()->Add(Button(c.Caption));
    EXPECT_EQ(link->MatchesAccelerator(c.Key, c.Shift), c.Matches) << UTF16ToUTF8(c.Caption) << " key " << c.Key;
  }
  // Found cyclically after the start link: the three "&Sistem" links in
  // turn, then the first again.
  TnbBarItemLinks* links = Menu->ItemLinks();
  // With no start link the search begins at the top of the list.
  TnbBarItemLink* first = links->FindLinkByAccel('S', {}, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Caption(), u"&Sistem Ayarları");
  TnbBarItemLink* second = links->FindLinkByAccel('S', {}, first);
  TnbBarItemLink* third = links->FindLinkByAccel('S', {}, second);
  EXPECT_TRUE(second != first && third != first && third != second);
  // Searching after the last match wraps to the first one again.
  EXPECT_EQ(links->FindLinkByAccel('S', {}, third), first);
  EXPECT_EQ(links->FindLinkByAccel('Y', {}, nullptr)->Caption(), u"&Yardım");
}

TEST_F(ItemLinksTest, MergedLinksTakeTheirPlaceByOrderOrMergeByCaption) {
  struct TCase {
    std::vector<Integer> Orders;
    Integer Order;
    Integer Index;
  };
  // The added link goes right after the links of equal order when there are any: index 3 after
  // both 5s in {0, 5, 5, 10}, and index 2 after the 5 in the unsorted {10, 5, 0}. With none it
  // goes before {5, 10} for order 0, to the end of {0, 5} for 20, and to index 0 of an empty list.
  for (const TCase& c : {TCase{{0, 5, 5, 10}, 5, 3}, TCase{{5, 10}, 0, 0}, TCase{{0, 5}, 20, 2},
                         TCase{{10, 5, 0}, 5, 2}, TCase{{}, 3, 0}}) {
    // Both lists are made on their own, with no owner component, and the Finally frees them at the
    // end of each case.
    TnbBarItemLinks* target = New<TnbBarItemLinks>(Manager, static_cast<TComponent*>(nullptr));
    TnbBarItemLinks* source = New<TnbBarItemLinks>(Manager, static_cast<TComponent*>(nullptr));
    Finally freeBoth([&] {
      Free(target);
      Free(source);
    });
    // The target's items are captioned "T" followed by their merge order.
    for (Integer order : c.Orders) target->Add(Button(u"T" + IntToStr(order)))->Item()->SetMergeOrder(order);
    TnbBarItem* added = Button(u"Added");
    added->SetMergeOrder(c.Order);
    source->Add(added);
    target->Merge(source);
    // The merge gives the target exactly one more link.
    ASSERT_EQ(target->Count(), Integer(c.Orders.size()) + 1);
    EXPECT_EQ(target->Items(c.Index)->Item(), added) << "order " << c.Order;
  }
  // Two sub-items of one caption merge their menus instead.
  TnbBarItemLinks* target = New<TnbBarItemLinks>(Manager, static_cast<TComponent*>(nullptr));
  TnbBarItemLinks* source = New<TnbBarItemLinks>(Manager, static_cast<TComponent*>(nullptr));
  Finally freeBoth([&] {
    Free(target);
    Free(source);
  });
  // Both sub-items share the caption "&File" and merge by caption, so the merge adds no link to
  // the target and instead appends theirs' "Print" after mine's "Open".
  auto* mine = static_cast<TCustomnbBarSubItem*>(Manager->AddSubItem());
  auto* theirs = static_cast<TCustomnbBarSubItem*>(Manager->AddSubItem());
  for (TnbBarItem* sub : {static_cast<TnbBarItem*>(mine), static_cast<TnbBarItem*>(theirs)}) {
    sub->SetCaption(u"&File");
    sub->SetMergeKind(mkMergeByCaption);
  }
  mine->ItemLinks()->Add(Button(u"Open"));
  theirs->ItemLinks()->Add(Button(u"Print"));
  target->Add(mine);
  source->Add(theirs);
  target->Merge(source);
  EXPECT_EQ(target->Count(), 1);
  ASSERT_EQ(mine->ItemLinks()->Count(), 2);
  EXPECT_EQ(mine->ItemLinks()->Items(1)->Caption(), u"Print");
  // mkNone adds nothing.
  theirs->SetMergeKind(mkNone);
  target->Merge(source);
  EXPECT_EQ(target->Count(), 1);
}

TEST_F(ItemLinksTest, LayoutKeysAreWrittenAndReadWithTheirDefaults) {
  TnbBarItemLinks* links = Menu->ItemLinks();
  auto l = Fill(links, {"Open", "!Save"});
  l[0]->Item()->SetName(u"btnOpen");
  l[1]->Item()->SetName(u"btnSave");
  // This item has no name, so SaveToIni skips its link and ItemLinkCount becomes 2, not 3.
  links->Add(Button(u"Unnamed"));  // an item without a name is not stored
  l[1]->SetUserCaption(u"Kaydet");
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  // With skIni each link gets a section named "Menu.ItemLink" followed by its index among the
  // stored links.
  links->SaveToIni(ini, u"Menu", skIni);
  EXPECT_EQ(ini->ReadInteger(u"Menu", u"ItemLinkCount", -1), 2);
  EXPECT_EQ(ini->ReadString(u"Menu.ItemLink1", u"ItemName", u""), l[1]->Item()->Name());
  EXPECT_EQ(ini->ReadString(u"Menu.ItemLink1", u"UserCaption", u""), u"Kaydet");
  // Only values that differ from their defaults are written: link 0 has no user caption, and on a
  // menu no Visible key is written.
  EXPECT_FALSE(ini->ValueExists(u"Menu.ItemLink0", u"UserCaption"));
  EXPECT_FALSE(ini->ValueExists(u"Menu.ItemLink0", u"Visible")) << "only a bar's links store Visible";
  // Read back: the stored links in their order.
  const String saveName = l[1]->Item()->Name();
  // Loading replaces the list, so the unnamed link is gone and the two stored links come back in
  // their order, with Save's user caption and begin group.
  links->LoadFromIni(ini, u"Menu", skIni);
  ASSERT_EQ(links->Count(), 2);
  EXPECT_EQ(links->Items(1)->Caption(), u"Kaydet");
  EXPECT_TRUE(links->Items(1)->OwnBeginGroup());
  // Hand-written sections: defaults, the one-character UserDefine, a
  // deleted item and a missing section.
  ini->Clear();
  ini->WriteInteger(u"M", u"ItemLinkCount", 4);
  ini->WriteString(u"M.ItemLink0", u"ItemName", saveName);
  ini->WriteString(u"M.ItemLink0", u"UserDefine", u"8");
  ini->WriteString(u"M.ItemLink1", u"ItemName", saveName);
  ini->WriteString(u"M.ItemLink1", u"UserDefine", u"5");
  ini->WriteString(u"M.ItemLink1", u"UserCaption", u"Benim");
  ini->WriteString(u"M.ItemLink2", u"ItemName", u"NoSuchItem");
  // ItemLinkCount says 4, but section 2 names an item that does not exist and section 3 is
  // missing, so only links 0 and 1 are made.
  links->LoadFromIni(ini, u"M", skIni);
  ASSERT_EQ(links->Count(), 2) << "the deleted item's link and the missing section are dropped";
  // The expected sets show how each one-character UserDefine value is read.
  EXPECT_EQ(links->Items(0)->UserDefine(), TnbBarUserDefines{udWidth});
  // A flag without its key takes the default: width 100, paint style psStandard, and Visible true.
  EXPECT_EQ(links->Items(0)->UserWidth(), 100) << "UserWidth read by default";
  EXPECT_FALSE(links->Items(0)->OwnBeginGroup());
  EXPECT_EQ(links->Items(1)->UserDefine(), (TnbBarUserDefines{udCaption, udPaintStyle}));
  EXPECT_EQ(links->Items(1)->Caption(), u"Benim");
  EXPECT_EQ(links->Items(1)->UserPaintStyle(), psStandard);
  EXPECT_TRUE(links->Items(1)->Visible());
  // A damaged count of two billion reads the sections there are, at once.
  ini->Clear();
  // With a count of two billion, sections 0 and 7 are read and "ItemLinkX" is not, and the test
  // finishes without working through two billion indexes.
  ini->WriteInteger(u"M", u"ItemLinkCount", 2000000000);
  ini->WriteString(u"M.ItemLink0", u"ItemName", saveName);
  ini->WriteString(u"M.ItemLink7", u"ItemName", saveName);
  ini->WriteString(u"M.ItemLinkX", u"ItemName", saveName);
  links->LoadFromIni(ini, u"M", skIni);
  EXPECT_EQ(links->Count(), 2);
  // Only sections named exactly as link 0 to ItemLinkCount - 1 are read.
  ini->Clear();
  ini->WriteInteger(u"M", u"ItemLinkCount", 2);
  // Of these sections only "M.ItemLink1" is read: -1 is negative, 2 and 5 are not below the count
  // of 2, and "01" is not written the way index 1 is.
  for (const char16_t* section : {u"M.ItemLink1", u"M.ItemLink-1", u"M.ItemLink2", u"M.ItemLink5", u"M.ItemLink01"})
    ini->WriteString(section, u"ItemName", saveName);
  links->LoadFromIni(ini, u"M", skIni);
  EXPECT_EQ(links->Count(), 1);
  ini->DeleteKey(u"M", u"ItemLinkCount");
  // With the count key gone, no link is read even though the section is still there.
  links->LoadFromIni(ini, u"M", skIni);
  EXPECT_EQ(links->Count(), 0) << "no count, no links";
}

// A registry layout names its link sections with a backslash and has no
// section list: the sections there are are read in their order, past gaps; a
// damaged count stops where the sections are mostly gaps.
TEST_F(ItemLinksTest, ARegistryLayoutReadsTheSectionsThereAre) {
  // The two named buttons are the items the written sections refer to by name.
  TnbBarItemLinks* links = Menu->ItemLinks();
  TnbBarItem* open = Button(u"Open");
  open->SetName(u"btnOpen");
  TnbBarItem* save = Button(u"Save");
  save->SetName(u"btnSave");
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  struct TCase {
    Integer Count;  // -1: no "ItemLinkCount"
    std::vector<std::pair<Integer, const char16_t*>> Sections;
    std::vector<String> Expected;
  };
  const Integer damaged = 2000000000;
  // Half the first 1024 sections there: not mostly gaps, read on to 1028.
  TCase half{damaged, {}, {}};
  // Sections 0, 2, and so on up to 1022 name Open: 512 of the first 1024 indexes.
  for (Integer n = 0; n < 1024; n += 2) {
    half.Sections.push_back({n, u"btnOpen"});
    half.Expected.push_back(u"Open");
  }
  // Of Save's two sections the expected list keeps one, the one at 1025; the one at 1300 is not
  // read.
  for (Integer n : {1025, 1300}) half.Sections.push_back({n, u"btnSave"});
  half.Expected.push_back(u"Save");
  // As the cases expect, with no count nothing is read, and under a small count the sections below
  // it are read in index order past gaps. Section 7 is read for count 10 but not for 7, and
  // sections written as 1 then 0 come back as 0 then 1. Under the damaged count, section 1024
  // after a lone 0 is read but 1025 is not, and 900 is read while 5000 is not.
  for (const TCase& c : {TCase{-1, {{0, u"btnSave"}}, {}},
                         TCase{damaged, {{0, u"btnSave"}, {1024, u"btnOpen"}}, {u"Save", u"Open"}},
                         TCase{damaged, {{0, u"btnSave"}, {1025, u"btnOpen"}}, {u"Save"}}, half,
                         TCase{10, {{0, u"btnSave"}, {7, u"btnOpen"}}, {u"Save", u"Open"}},
                         TCase{7, {{0, u"btnSave"}, {7, u"btnOpen"}}, {u"Save"}},
                         TCase{2, {{1, u"btnOpen"}, {0, u"btnSave"}}, {u"Save", u"Open"}},
                         TCase{0, {{0, u"btnSave"}}, {}},
                         TCase{2000000000, {{0, u"btnOpen"}, {900, u"btnSave"}, {5000, u"btnSave"}}, {u"Open", u"Save"}}}) {
    SCOPED_TRACE(c.Count);
    ini->Clear();
    if (c.Count >= 0) ini->WriteInteger(u"M", u"ItemLinkCount", c.Count);
    // Registry-style sections join the key and "ItemLink" followed by the index with a backslash.
    for (const auto& [n, name] : c.Sections) ini->WriteString(u"M\\ItemLink" + IntToStr(n), u"ItemName", name);
    links->LoadFromIni(ini, u"M", skReg);
    std::vector<String> captions;
    for (Integer i = 0; i < links->Count(); ++i) captions.push_back(links->Items(i)->Caption());
    EXPECT_EQ(captions, c.Expected);
  }
}

TEST_F(ItemLinksTest, AnItemTheOwnerRefusesRaisesAndLeavesNoLink) {
  TnbBar* bar = Manager->Bars()->Add();
  TnbBarItemLinks* links = bar->ItemLinks();
  ASSERT_NE(links, nullptr);
  TnbBarItem* separator = Separator();
  // A bar does not take a separator: Add raises EnbException, and neither the bar's list nor the
  // item keeps a link.
  EXPECT_THROW(links->Add(separator), EnbException);
  EXPECT_EQ(links->Count(), 0);
  EXPECT_EQ(separator->LinkCount(), 0);
  // A menu that would contain itself.
  auto* outer = static_cast<TCustomnbBarSubItem*>(Manager->AddSubItem());
  outer->ItemLinks()->Add(Menu);
  try {
    // Menu is already inside outer, so adding outer to Menu would make a menu that contains
    // itself; Add raises this message and Menu's list stays empty.
    Menu->ItemLinks()->Add(outer);
    FAIL() << "no error";
  } catch (const EnbException& e) {
    EXPECT_EQ(e.Message(), u"You cannot create recursive menus");
  }
  EXPECT_EQ(Menu->ItemLinks()->Count(), 0);
}

TEST_F(ItemLinksTest, AFreedItemLeavesNoLinkAnywhere) {
  TnbBar* bar = Manager->Bars()->Add();
  TnbBarItem* item = Button(u"Shared");
  TnbBarItem* other = Button(u"Other");
  bar->ItemLinks()->Add(item);
  bar->ItemLinks()->Add(other);
  Menu->ItemLinks()->Add(item);
  Menu->ItemLinks()->Add(item);
  // One item can have several links, even two in the same list, and LinkCount counts them all.
  ASSERT_EQ(item->LinkCount(), 3);
  // Freeing the item removes all three of its links: the bar keeps only "Other", Menu's list
  // becomes empty, and the bar's RecentCount drops to 1.
  Free(item);
  EXPECT_EQ(bar->ItemLinks()->Count(), 1);
  EXPECT_EQ(Menu->ItemLinks()->Count(), 0);
  EXPECT_EQ(Visible(bar->ItemLinks()), "Other");
  EXPECT_EQ(bar->ItemLinks()->RecentCount(), 1);
}

// --- Form data ----------------------------------------------------------------------

std::string MainWindow(const std::string& ABarLinks, const std::string& AExtraItems = "") {
  // The form text has the manager, one main-menu bar docked at the top and two sub-items, each
  // linking one button. ABarLinks is spliced between the bar's ItemLinks brackets, and AExtraItems
  // goes after the last button, inside the manager object. The #nnn codes in the strings are
  // character codes, which read back as the Turkish captions the tests expect.
  return R"(object MainForm: TForm
  Left = 0
  Top = 0
  ClientHeight = 411
  ClientWidth = 607
  object Manager: TnbBarManager
    Categories.Strings = (
      'Default')
    Categories.ItemsVisibles = (
      2)
    Categories.Visibles = (
      True)
    object ManagerBar1: TnbBar
      AllowClose = False
      Caption = 'Main Menu'
      DockingStyle = dsTop
      IsMainMenu = True
      ItemLinks = <)" +
         ABarLinks + R"(>
      NotDocking = [dsNone]
      OneOnRow = True
      Row = 0
      SizeGrip = False
      Visible = True
      WholeRow = True
    end
    object nbBarSubItem1: TnbBarSubItem
      Caption = '&Sistem Ayarlar'#305
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'nbBarButton2'
        end>
    end
    object nbBarSubItem2: TnbBarSubItem
      Caption = '&Yard'#305'm'
      Category = 0
      Visible = ivAlways
      ItemLinks = <
        item
          Visible = True
          ItemName = 'nbBarButton1'
        end>
    end
    object nbBarButton1: TnbBarButton
      Caption = 'Program Hakk'#305'nda..'
      Category = 0
      Hint = 'Program Hakk'#305'nda..'
      Visible = ivAlways
    end
    object nbBarButton2: TnbBarButton
      Caption = 'Seri Port Se'#231'..'
      Category = 0
      Hint = 'Seri Port Se'#231'..'
      Visible = ivAlways
    end)" + AExtraItems + R"(
  end
end
)";
}

// Two collection entries linking the bar to the two sub-items by their names.
const char* const TwoLinks = R"(
        item
          Visible = True
          ItemName = 'nbBarSubItem1'
        end
        item
          Visible = True
          ItemName = 'nbBarSubItem2'
        end)";

TEST_F(ItemLinksTest, TheMainWindowsMenuBarHasItsTwoSubItemsAndTheirButtons) {
  TForm* form = ReadForm(RawByteString(MainWindow(TwoLinks)));
  Finally freeForm([&] { Free(form); });
  TnbBarManager* m = ManagerOf(form);
  TnbBar* bar = m->Bars()->Bars(0);
  TnbBarItemLinks* links = bar->ItemLinks();
  ASSERT_EQ(links->Count(), 2);
  EXPECT_EQ(links->Items(0)->Caption(), u"&Sistem Ayarları");
  EXPECT_EQ(links->Items(1)->Caption(), u"&Yardım");
  EXPECT_EQ(links->VisibleItemCount(), 2);
  // DockingStyle dsTop puts the bar on the manager's built-in top dock control, and AllowClose and
  // SizeGrip False show as CanClose and IsSizeGripShown being false.
  EXPECT_EQ(bar->RealDockControl(), m->BuiltInDockControl(dsTop));
  EXPECT_FALSE(bar->CanClose());
  EXPECT_FALSE(bar->IsSizeGripShown());
  auto* system = static_cast<TCustomnbBarSubItem*>(links->Items(0)->Item());
  ASSERT_EQ(system->ItemLinks()->Count(), 1);
  EXPECT_EQ(system->ItemLinks()->Items(0)->Caption(), u"Seri Port Seç..");
  // Writing the form back keeps the links as ItemName values, those of the bar and of the
  // sub-items alike.
  const std::string written = WriteText(form);
  EXPECT_NE(written.find("ItemName = 'nbBarSubItem2'"), std::string::npos);
  EXPECT_NE(written.find("ItemName = 'nbBarButton1'"), std::string::npos);
}

TEST_F(ItemLinksTest, BadLinkFormDataIsAFormReadingError) {
  struct TCase {
    const char* Name;
    std::string Links, Extra;
    const char16_t* Mentions;
  };
  // A link naming a missing object, and a separator placed on the main-menu bar, each make the
  // read fail with an EReadError whose message contains the listed text.
  const std::vector<TCase> cases{
      {"an item that does not exist", "\n        item\n          ItemName = 'nbBarGone'\n        end", "",
       u"nbBarGone"},
      {"a separator on the menu bar", "\n        item\n          ItemName = 'nbBarSeparator1'\n        end",
       "\n    object nbBarSeparator1: TnbBarSeparator\n      Category = 0\n    end",
       u"A separator item cannot be placed on the specified toolbar"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The manager count is taken before reading so the test can check that a failed read leaves no
    // manager behind.
    const Integer managers = nbBarManagerCount();
    try {
      Free(ReadForm(RawByteString(MainWindow(c.Links, c.Extra))));
      ADD_FAILURE() << "read without error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.Mentions), String::npos) << UTF16ToUTF8(e.Message());
    }
    EXPECT_EQ(nbBarManagerCount(), managers);
  }
}

}  // namespace
