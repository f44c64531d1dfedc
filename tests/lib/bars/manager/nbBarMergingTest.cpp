// Merging bars and managers: every refusal with its message, the links a
// merge shows and an unmerge takes back, visibility remembered across two
// merges, new top bars for unmatched bars, merges undone while customizing
// and redone afterwards, a bar freed while it waits in a saved list, and a
// form freed with its bars merged into another form's.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarMerging.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Conversions.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Exceptions.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

using managertest::ManagerFixture;

// Each test has two managers: Manager, from the base fixture, and ChildManager, on a second form,
// so that bars of two managers can be merged.
class BarMergingTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    // The form has no owner, so nothing else frees it and TearDown has to. The tests that free
    // Child give it a new form again, so TearDown still has one to free.
    Child = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Child->SetBounds(50, 50, 300, 200);
    // ChildManager is owned by Child, so freeing the form also takes the child manager and its
    // bars. AFormFreedWithMergedBarsTakesItsLinksAlong depends on this.
    ChildManager = New<TnbBarManager>(static_cast<TComponent*>(Child));
  }
  void TearDown() override {
    // The child form goes before the base fixture's teardown, while Manager, into whose bars the
    // child's bars may still be merged, still exists.
    FreeAndNil(Child);
    ManagerFixture::TearDown();
  }

  // A visible top bar with a button per caption.
  static TnbBar* NewBar(TnbBarManager* AManager, const String& ACaption, std::initializer_list<const char16_t*> AItems) {
    // The buttons are created on the manager, and the bar only gets links to them. So Captions
    // reads link captions, and a merge adds links, not items.
    TnbBar* bar = AManager->Bars()->Add();
    bar->SetCaption(ACaption);
    for (const char16_t* caption : AItems) {
      TnbBarItem* item = AManager->AddButton();
      item->SetCaption(caption);
      bar->ItemLinks()->Add(item);
    }
    bar->SetDockingStyle(dsTop);
    bar->SetVisible(true);
    return bar;
  }
  static std::vector<String> Captions(TnbBar* ABar) {
    std::vector<String> result;
    // Captions are listed in link order, the order a merge appends links in.
    for (Integer i = 0; i < ABar->ItemLinks()->Count(); ++i) result.push_back(ABar->ItemLinks()->Items(i)->Caption());
    return result;
  }

  TnbBarManager* Manager{};
  TForm* Child{};
  TnbBarManager* ChildManager{};
};

TEST_F(BarMergingTest, EveryRefusalHasItsMessage) {
  TnbBar* a = NewBar(Manager, u"A", {u"a1"});
  TnbBar* b = NewBar(Manager, u"B", {u"b1"});
  TnbBar* c = NewBar(Manager, u"C", {u"c1"});
  TnbBar* d = NewBar(ChildManager, u"D", {u"d1"});
  // After this, b is merged into a and a has merged bars. Every case below relies on this state,
  // so each one has to be refused before it changes anything.
  a->Merge(b);
  struct Case {
    const char* Name;
    std::function<void()> Call;
    const char16_t* Message;
  };
  const Case cases[] = {
      {"a merged bar merges", [&] { b->Merge(c); }, u"You cannot merge a toolbar with a toolbar that is already merged"},
      {"nil", [&] { c->Merge(nullptr); }, u"You cannot merge with the specified toolbar"},
      {"itself", [&] { c->Merge(c); }, u"You cannot merge with the specified toolbar"},
      {"twice", [&] { a->Merge(b); }, u"The 'B' toolbar is already merged with the 'A' toolbar"},
      {"a bar with merged bars", [&] { c->Merge(a); }, u"The 'A' toolbar has merged toolbars"},
      {"unmerge itself", [&] { a->Unmerge(a); }, u"You cannot unmerge the specified toolbar"},
      {"unmerge from another bar", [&] { c->Unmerge(b); }, u"The 'B' toolbar is not merged with the 'C' toolbar"},
      {"a nil manager", [&] { Manager->Merge(nullptr, false); }, u"You cannot merge with the specified bar manager"},
      {"the manager itself", [&] { ChildManager->Merge(ChildManager, false); },
       u"You cannot merge with the specified bar manager"},
      {"a manager with a bar that has merged bars", [&] { ChildManager->Merge(Manager, false); },
       u"One of the toolbars of the specified bar manager has merged toolbars"},
  };
  // The cases run in order on shared bars. A call that returns normally is recorded as "no error".
  // An exception that is not EnbException is not caught here and fails the test.
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.Name);
    try {
      cs.Call();
      ADD_FAILURE() << "no error";
    } catch (const EnbException& e) {
      EXPECT_EQ(e.Message(), cs.Message);
    }
  }
  // A bar of the manager merged into another manager's bar.
  a->Unmerge(b);
  // Now c, a bar of Manager, is merged into ChildManager's d. Merging Manager into ChildManager is
  // refused with a different message than the earlier case, where a bar of Manager had merged
  // bars.
  d->Merge(c);
  try {
    ChildManager->Merge(Manager, false);
    ADD_FAILURE() << "no error";
  } catch (const EnbException& e) {
    EXPECT_EQ(e.Message(), u"One of the toolbars of the specified bar manager is already merged");
  }
  // With nullptr, every bar merged into d is taken back, here c.
  d->Unmerge(nullptr);
  // Unmerging a bar merged into nothing does nothing.
  a->Unmerge(c);
  EXPECT_TRUE(c->Visible());
  EXPECT_EQ(c->MergeData()->MergedWith, nullptr);
}

TEST_F(BarMergingTest, AMergeShowsTheLinksAndHidesTheBarUntilUnmerged) {
  TnbBar* a = NewBar(Manager, u"A", {u"a1", u"a2"});
  TnbBar* b = NewBar(ChildManager, u"B", {u"b1"});
  a->Merge(b);
  EXPECT_EQ(Captions(a), (std::vector<String>{u"a1", u"a2", u"b1"}));
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(b->MergeData()->MergedWith, a);
  // Index 2 is the third link, b1. It is the first link after a's own two, and it records the bar
  // it came from.
  EXPECT_EQ(a->ItemLinks()->Items(2)->CreatedFromMergingWith(), b);
  a->Unmerge(b);
  EXPECT_EQ(Captions(a), (std::vector<String>{u"a1", u"a2"}));
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->MergeData()->MergedWith, nullptr);
  // A bar hidden before merging stays hidden after.
  b->SetVisible(false);
  a->Merge(b);
  // nullptr unmerges every merged bar. b then returns to the visibility it had when merged, which
  // was hidden.
  a->Unmerge(nullptr);
  EXPECT_FALSE(b->Visible());
}

TEST_F(BarMergingTest, ABarMovedToASecondMergeLeavesTheFirstAndKeepsItsFirstVisibility) {
  TnbBar* a = NewBar(Manager, u"A", {u"a1"});
  TnbBar* b = NewBar(Manager, u"B", {u"b1"});
  TnbBar* c = NewBar(ChildManager, u"C", {u"c1"});
  a->Merge(c);
  // This is not refused even though c is already merged: c leaves a first, as the checks of a
  // below show.
  b->Merge(c);
  EXPECT_EQ(Captions(a), (std::vector<String>{u"a1"}));
  EXPECT_EQ(Captions(b), (std::vector<String>{u"b1", u"c1"}));
  EXPECT_EQ(a->MergeData()->MergedBarCount(), 0);
  b->Unmerge(c);
  // Between the merges c was hidden by the first merge. The second merge does not overwrite the
  // visibility remembered from before the first one.
  EXPECT_TRUE(c->Visible()) << "the visibility it had before the first merge";
}

TEST_F(BarMergingTest, AManagerMergeMatchesCaptionsAndMakesNewTopBarsForTheRest) {
  TnbBar* menu = NewBar(Manager, u"Menu", {u"File"});
  NewBar(ChildManager, u"Menu", {u"Edit"});
  TnbBar* tools = NewBar(ChildManager, u"Tools", {u"Cut"});
  TnbBar* hidden = NewBar(ChildManager, u"Hidden", {u"x"});
  hidden->SetVisible(false);
  // The row count is taken before merging. The new bar goes at index rows, the first row after the
  // existing ones: with one row, rows is 1 and the new bar's Row is 1.
  const Integer rows = Manager->BuiltInDockControl(dsTop)->RowCount();
  Manager->Merge(ChildManager, true);
  EXPECT_EQ(Captions(menu), (std::vector<String>{u"File", u"Edit"}));
  // Menu matches Menu by caption and gets Edit. Tools has no match, so it gets a new bar. Hidden
  // is not visible, so it gets none. That makes 2: menu plus the new bar.
  ASSERT_EQ(Manager->Bars()->Count(), 2) << "one new bar, for the visible unmatched bar only";
  TnbBar* created = Manager->Bars()->Bars(1);
  EXPECT_TRUE(created->MergeData()->CreatedByMerging);
  EXPECT_EQ(created->Caption(), u"Tools");
  EXPECT_EQ(created->DockingStyle(), dsTop);
  EXPECT_EQ(created->Row(), rows);
  EXPECT_TRUE(created->Visible());
  EXPECT_EQ(Captions(created), (std::vector<String>{u"Cut"}));
  // Bars made by merging are not stored; the merged bar stores its earlier visibility.
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  ChildManager->WriteLayout(ini, u"C.", skIni);
  // C.Bar1 is Tools, the child's second bar. It is stored as visible although the merge has hidden
  // it.
  EXPECT_TRUE(ini->ReadBool(u"C.Bar1", u"Visible", false));
  Manager->WriteLayout(ini, u"M.", skIni);
  // Only menu is counted: the bar made by merging is skipped.
  EXPECT_EQ(ini->ReadInteger(u"M.Main", u"BarCount", -1), 1);
  EXPECT_FALSE(ini->SectionExists(u"M.Bar1"));
  // Unmerging frees the emptied new bar and gives the bars back.
  TWeakRef<TnbBar> createdRef(created);
  Manager->Unmerge(ChildManager);
  EXPECT_EQ(createdRef.Get(), nullptr);
  EXPECT_EQ(Manager->Bars()->Count(), 1);
  EXPECT_EQ(Captions(menu), (std::vector<String>{u"File"}));
  // Tools comes back visible. Hidden keeps the hidden state it had before the merge.
  EXPECT_TRUE(tools->Visible());
  EXPECT_FALSE(hidden->Visible());
}

TEST_F(BarMergingTest, CustomizingUndoesTheMergesAndRedoesThemAfterwards) {
  TnbBar* menu = NewBar(Manager, u"Menu", {u"File"});
  TnbBar* own = NewBar(Manager, u"Own", {u"o1"});
  TnbBar* childMenu = NewBar(ChildManager, u"Menu", {u"Edit"});
  NewBar(ChildManager, u"Tools", {u"Cut"});
  Manager->Merge(ChildManager, true);
  // This bar-to-bar merge of the manager's own bar comes after the manager merge, so its link o1
  // follows Edit in menu.
  menu->Merge(own);
  // Index 2: menu and own come first, and the bar made for Tools follows them.
  TnbBar* created = Manager->Bars()->Bars(2);
  ASSERT_TRUE(created->MergeData()->CreatedByMerging);
  // The new bar is hidden before customizing, to check that MergeAfterCustomizing gives this state
  // back.
  created->SetVisible(false);
  Manager->UnmergeBeforeCustomizing();
  EXPECT_EQ(Captions(menu), (std::vector<String>{u"File"}));
  EXPECT_TRUE(own->Visible()) << "a bar of this manager shows while customizing";
  EXPECT_FALSE(childMenu->Visible()) << "another manager's bar stays hidden";
  EXPECT_EQ(Manager->Bars()->Count(), 3) << "the emptied new bar is kept, hidden";
  // Hidden is separate from Visible: the emptied bar is kept, but marked Hidden.
  EXPECT_TRUE(created->Hidden());
  Manager->MergeAfterCustomizing();
  // The merges are redone in their first order: the manager merge first, then own.
  EXPECT_EQ(Captions(menu), (std::vector<String>{u"File", u"Edit", u"o1"}));
  EXPECT_FALSE(own->Visible());
  EXPECT_FALSE(created->Hidden());
  EXPECT_FALSE(created->Visible()) << "the visibility it had before customizing";
  EXPECT_EQ(Captions(created), (std::vector<String>{u"Cut"}));
}

TEST_F(BarMergingTest, ABarFreedWhileItWaitsInASavedListIsNotMergedAgain) {
  TnbBar* menu = NewBar(Manager, u"Menu", {u"File"});
  TnbBar* b = NewBar(ChildManager, u"B", {u"b1"});
  TnbBar* c = NewBar(ChildManager, u"C", {u"c1"});
  menu->Merge(b);
  menu->Merge(c);
  Manager->UnmergeBeforeCustomizing();
  // Both b and c wait in menu's saved list while customizing.
  EXPECT_EQ(menu->MergeData()->SavedMergedBarCount(), 2);
  Free(b);
  // Freeing b removes it from the saved list at once, so MergeAfterCustomizing never sees it.
  EXPECT_EQ(menu->MergeData()->SavedMergedBarCount(), 1);
  Manager->MergeAfterCustomizing();
  EXPECT_EQ(Captions(menu), (std::vector<String>{u"File", u"c1"}));
  EXPECT_EQ(menu->MergeData()->SavedMergedBarCount(), 0);
}

TEST_F(BarMergingTest, AFormFreedWithMergedBarsTakesItsLinksAlong) {
  TnbBar* menu = NewBar(Manager, u"Menu", {u"File"});
  NewBar(ChildManager, u"Menu", {u"Edit"});
  NewBar(ChildManager, u"Tools", {u"Cut"});
  Manager->Merge(ChildManager, true);
  ASSERT_EQ(Manager->Bars()->Count(), 2);
  // Freeing the form frees ChildManager and its bars, and they leave the merges they are in.
  FreeAndNil(Child);
  EXPECT_EQ(Captions(menu), (std::vector<String>{u"File"}));
  EXPECT_EQ(menu->MergeData()->MergedBarCount(), 0);
  EXPECT_EQ(Manager->Bars()->Count(), 1) << "the bar made for the freed bar goes";
  // The other way round: the main form's manager goes first.
  Child = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  // A new child form and manager, so the second half has fresh bars and TearDown has a form to
  // free.
  ChildManager = New<TnbBarManager>(static_cast<TComponent*>(Child));
  TnbBar* childBar = NewBar(ChildManager, u"Menu", {u"Edit"});
  // This merge matches childBar by caption into Manager's menu bar, which is still the one bar
  // there.
  Manager->Merge(ChildManager, false);
  FreeAndNil(Manager);
  // Freeing the main manager frees menu. childBar is left unmerged and keeps its own link.
  EXPECT_EQ(childBar->MergeData()->MergedWith, nullptr);
  EXPECT_EQ(Captions(childBar), (std::vector<String>{u"Edit"}));
}

}  // namespace
