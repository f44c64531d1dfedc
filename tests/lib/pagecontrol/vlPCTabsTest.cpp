// The tab model: inserting, moving, deleting and freeing tabs, the visible
// list's bisection, the error texts, selection and Assign.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/foundation/nbCore.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/rtl/Conversions.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

// The message of what AAction raises ("" when it raises nothing).
String RaisedMessage(const std::function<void()>& AAction) {
  // Only EnbException is caught, so any other exception leaves the helper and fails the test; an
  // empty String means the action finished without raising.
  try {
    AAction();
  } catch (const EnbException& E) {
    return E.Message();
  }
  return String();
}

using PCTabs = TabControlFixture;

TEST_F(PCTabs, ResourceStringsAreRegisteredUnderTheProduct) {
  TnbResourceStringsRepository* repository = nbResourceStringsRepository();
  // The lookup returns -1 when no product has that name, and the ASSERT stops the test before
  // Products would be indexed with -1.
  const Integer index = repository->GetProductIndexByName(u"NimboPageControl");
  ASSERT_NE(index, -1);
  TnbProductResourceStrings* product = repository->Products(index);
  // The count pins the exact number of strings the product registers, so adding or removing one
  // also means changing this expectation.
  ASSERT_EQ(12, product->ResStringsCount());
  // The stored texts are templates with %d placeholders; the next test checks them filled in and
  // prefixed with the class and method name.
  EXPECT_EQ(u"Tab's index (%d) out of bounds", product->Values(product->GetIndexByName(u"svlPCTabIndexError")));
  EXPECT_EQ(u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d",
            product->Values(product->GetIndexByName(u"svlPCPageIndexError")));
}

// Errors name the class and the operation, and a failed call changes nothing.
TEST_F(PCTabs, IndexErrorsNameTheOperationAndLeaveTheListUnchanged) {
  // Five tabs give the valid indexes 0..4, so 5 and -1 are the first invalid values on either
  // side.
  TvlTabControl* control = AddTabControl({u"a", u"b", u"c", u"d", u"e"});
  TvlTabs* tabs = control->Tabs();
  // Each case pairs a label for SCOPED_TRACE, the failing call and its exact message; Insert
  // accepts Count (5) as an append position, so its first invalid index is 6, and Put, GetObject
  // and PutObject report under the GetTab name.
  const struct {
    const char* Name;
    std::function<void()> Action;
    const char16_t* Message;
  } cases[] = {
      {"Delete at Count", [&] { tabs->Delete(5); }, u"TvlTabs.Delete: Tab's index (5) out of bounds"},
      {"Delete at -1", [&] { tabs->Delete(-1); }, u"TvlTabs.Delete: Tab's index (-1) out of bounds"},
      {"Insert past Count", [&] { tabs->Insert(6, u"x"); }, u"TvlTabs.Insert: Tab's index (6) out of bounds"},
      {"Insert at -1", [&] { tabs->Insert(-1, u"x"); }, u"TvlTabs.Insert: Tab's index (-1) out of bounds"},
      {"Get", [&] { tabs->Strings(5); }, u"TvlTabs.Get: Tab's index (5) out of bounds"},
      {"Put", [&] { tabs->SetStrings(7, u"x"); }, u"TvlTabs.GetTab: Tab's index (7) out of bounds"},
      {"GetObject", [&] { tabs->Objects(-2); }, u"TvlTabs.GetTab: Tab's index (-2) out of bounds"},
      {"PutObject", [&] { tabs->SetObjects(5, nullptr); }, u"TvlTabs.GetTab: Tab's index (5) out of bounds"},
      {"Move from Count", [&] { tabs->Move(5, 0); }, u"TvlTabs.Move: Tab's index (5) out of bounds"},
      {"Move to Count", [&] { tabs->Move(0, 5); }, u"TvlTabs.Move: Tab's index (5) out of bounds"},
      {"Move from -1", [&] { tabs->Move(-1, 4); }, u"TvlTabs.Move: Tab's index (-1) out of bounds"},
      {"Move to -1", [&] { tabs->Move(4, -1); }, u"TvlTabs.Move: Tab's index (-1) out of bounds"},
      {"GetVisibleTab", [&] { tabs->VisibleTabs(5); },
       u"TvlTabs.GetVisibleTab: TabVisibleIndex (5) must be between 0 and 4"},
      {"visible list", [&] { control->VisibleTabList()->GetTab(-1); },
       u"TvlVisibleTabList.GetTab: TabVisibleIndex (-1) must be between 0 and 4"},
  };
  // After every failed call the captions and each tab's Index must still match the starting order,
  // which shows the call left no partial change behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(String(c.Message), RaisedMessage(c.Action));
    EXPECT_EQ(u"a,b,c,d,e", Captions(tabs));
    for (Integer i = 0; i < tabs->Count(); ++i) EXPECT_EQ(i, tabs->Tabs(i)->Index());
  }
  // With no tabs the visible list has no valid range, so GetTab raises a different text without an
  // index.
  tabs->Clear();
  EXPECT_EQ(u"TvlVisibleTabList.GetTab: There are no visible tabs",
            RaisedMessage([&] { control->VisibleTabList()->GetTab(0); }));
}

// Moving and deleting at and past both ends; the tab objects travel with
// their captions and stored image indexes, and TabIndex stays in range at once.
TEST_F(PCTabs, MovingAndDeletingAtTheEnds) {
  // Each case builds a fresh four-tab control with tab 3 active, runs one action and then checks
  // captions, image indexes, TabIndex and the visible count.
  const struct {
    const char* Name;
    std::function<void(TvlTabs*)> Action;
    const char16_t* Captions;
    const char16_t* ImageIndexes;
    // Example: deleting the active last tab of a,b,c,d leaves three tabs and TabIndex 2; deleting
    // every tab leaves -1.
    Integer TabIndex;  // after the action, with tab 3 (of 0..3) active before
  } cases[] = {
      {"move first to last", [](TvlTabs* t) { t->Move(0, 3); }, u"b,c,d,a", u"1,2,3,0", 3},
      {"move last to first", [](TvlTabs* t) { t->Move(3, 0); }, u"d,a,b,c", u"3,0,1,2", 3},
      {"move onto itself", [](TvlTabs* t) { t->Move(2, 2); }, u"a,b,c,d", u"0,1,2,3", 3},
      {"move past the end", [](TvlTabs* t) { t->Move(3, 4); }, u"a,b,c,d", u"0,1,2,3", 3},
      {"move before the start", [](TvlTabs* t) { t->Move(-1, 0); }, u"a,b,c,d", u"0,1,2,3", 3},
      {"delete the first", [](TvlTabs* t) { t->Delete(0); }, u"b,c,d", u"1,2,3", 2},
      {"delete the last (active)", [](TvlTabs* t) { t->Delete(3); }, u"a,b,c", u"0,1,2", 2},
      {"delete past the end", [](TvlTabs* t) { t->Delete(4); }, u"a,b,c,d", u"0,1,2,3", 3},
      {"delete before the start", [](TvlTabs* t) { t->Delete(-1); }, u"a,b,c,d", u"0,1,2,3", 3},
      {"delete all from the end", [](TvlTabs* t) { for (int i = 3; i >= 0; --i) t->Delete(i); }, u"", u"", -1},
      {"clear", [](TvlTabs* t) { t->Clear(); }, u"", u"", -1},
      {"free the last tab object", [](TvlTabs* t) { Free(t->Tabs(3)); }, u"a,b,c", u"0,1,2", 2},
      {"free the first tab object", [](TvlTabs* t) { Free(t->Tabs(0)); }, u"b,c,d", u"1,2,3", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlTabControl* control = AddTabControl({u"a", u"b", u"c", u"d"});
    control->SetTabIndex(3);
    TvlTabs* tabs = control->Tabs();
    // Out-of-range cases raise EnbException; it is swallowed so the checks below still run and
    // show that nothing changed.
    try {
      c.Action(tabs);
    } catch (const EnbException&) {
    }
    EXPECT_EQ(String(c.Captions), Captions(tabs));
    // Each tab's image index starts as its insertion index (0..3 for a..d), so the joined list
    // shows which tab ends up where: Move(0, 3) gives "1,2,3,0".
    String imageIndexes;
    for (Integer i = 0; i < tabs->Count(); ++i) {
      EXPECT_EQ(i, tabs->Tabs(i)->Index());
      if (i > 0) imageIndexes += u",";
      imageIndexes += IntToStr(tabs->Tabs(i)->StoredImageIndex());
    }
    EXPECT_EQ(String(c.ImageIndexes), imageIndexes);
    EXPECT_EQ(c.TabIndex, control->TabIndex());
    // Every tab is visible here, so the visible list must follow Count after each action.
    EXPECT_EQ(tabs->Count(), control->VisibleTabList()->Count());
    // Freeing the control per case keeps one case's tabs and TabIndex from reaching the next.
    Free(control);
  }
}

TEST_F(PCTabs, ImageIndexStartsAtTheInsertionIndexAndIsStoredOnceItDiffers) {
  TvlTabControl* control = AddTabControl({u"a", u"b", u"c"});
  // Inserting at 3, which equals Count, appends the tab.
  control->Tabs()->Insert(3, u"d");
  TvlTab* tab = control->Tabs()->Tabs(3);
  EXPECT_EQ(3, tab->StoredImageIndex());
  // While the image index still equals the tab's Index it does not count as stored.
  EXPECT_FALSE(tab->IsImageIndexStored());
  // After the move the tab sits at 1 but keeps image index 3, and the difference makes
  // IsImageIndexStored true.
  control->Tabs()->Move(3, 1);
  EXPECT_EQ(1, tab->Index());
  EXPECT_EQ(3, tab->StoredImageIndex());
  EXPECT_TRUE(tab->IsImageIndexStored());
  // Any value below -1 comes back as -1.
  tab->SetImageIndex(-7);
  EXPECT_EQ(-1, tab->StoredImageIndex());
  // Without images the effective index is -1.
  EXPECT_EQ(-1, tab->ImageIndex());
}

// FindVisibleTab: found and the position, or the insertion position.
TEST_F(PCTabs, VisibleListBisection) {
  // Visible is loaded straight into TabIndexA in ascending order; Position is the slot where
  // TabIndex was found, or the slot where inserting it keeps the order.
  const struct {
    std::vector<Integer> Visible;
    Integer TabIndex;
    bool Found;
    // Example: among 2,4,6,8,10 the value 9 is absent and lies between 8 at slot 3 and 10 at slot
    // 4, so Position is 4.
    Integer Position;
  } cases[] = {
      {{}, 3, false, 0},
      {{2, 4, 6, 8, 10}, 2, true, 0},  {{2, 4, 6, 8, 10}, 1, false, 0}, {{2, 4, 6, 8, 10}, 10, true, 4},
      {{2, 4, 6, 8, 10}, 11, false, 5}, {{2, 4, 6, 8, 10}, 6, true, 2}, {{2, 4, 6, 8, 10}, 8, true, 3},
      {{2, 4, 6, 8, 10}, 4, true, 1},  {{2, 4, 6, 8, 10}, 3, false, 1}, {{2, 4, 6, 8, 10}, 9, false, 4},
      {{5}, 5, true, 0},               {{5}, 6, false, 1},              {{5, 7}, 6, false, 1},
  };
  TvlTabControl* control = AddTabControl();
  TvlVisibleTabList* list = control->VisibleTabList();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "tab " << c.TabIndex << " among " << c.Visible.size());
    list->TabIndexA = c.Visible;
    // Starting from -5 makes a call that never writes the position fail the check.
    Integer position = -5;
    EXPECT_EQ(c.Found, list->FindVisibleTab(c.TabIndex, position));
    EXPECT_EQ(c.Position, position);
    // TabVisibleIndexOf yields the slot only when the tab is found, else -1.
    EXPECT_EQ(c.Found ? c.Position : -1, list->TabVisibleIndexOf(c.TabIndex));
  }
  // Emptying the list keeps the injected indexes from remaining in the control's visible list.
  list->TabIndexA.clear();
}

TEST_F(PCTabs, HidingAndShowingKeepsTheVisibleListInOrder) {
  TvlTabControl* control = AddTabControl({u"a", u"b", u"c", u"d"});
  TvlTabs* tabs = control->Tabs();
  tabs->Tabs(1)->SetVisible(false);
  tabs->Tabs(3)->SetVisible(false);
  // Hiding tabs 1 and 3 leaves only 0 and 2, still ascending.
  EXPECT_EQ((std::vector<Integer>{0, 2}), control->VisibleTabList()->TabIndexA);
  // A hidden tab reports VisibleIndex -1, and tab 2 has moved up to slot 1.
  EXPECT_EQ(-1, tabs->Tabs(1)->VisibleIndex());
  EXPECT_EQ(1, tabs->Tabs(2)->VisibleIndex());
  // Showing 3 before 1 checks that shown tabs are placed by index rather than appended in the
  // order shown.
  tabs->Tabs(3)->SetVisible(true);
  tabs->Tabs(1)->SetVisible(true);
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3}), control->VisibleTabList()->TabIndexA);
  EXPECT_EQ(u"c", tabs->VisibleTabs(2)->Caption());
}

// Hiding the active tab: a control that keeps its active tab visible moves
// to the tab that takes its visible place (or the last one), also inside an
// open update where no layout runs; a plain tab control stays on the hidden
// tab.
TEST_F(PCTabs, HidingTheActiveTab) {
  const struct {
    bool KeptVisible;
    // Example for a kept-visible control with {1, 0, 2}: hiding active 1 moves to 2, hiding 0
    // changes nothing, and hiding 2 moves to 3.
    std::vector<Integer> Hidden;  // hidden in this order; the first is active before
    Integer Expected;
  } cases[] = {{true, {1}, 2},    {true, {3}, 2},    {true, {0}, 1},      {false, {1}, 1},
               {false, {3}, 3},   {true, {0, 1}, 2}, {true, {3, 2}, 1},   {true, {1, 0, 2}, 3}};
  // Each case runs once plainly and once between BeginUpdate and EndUpdate, with the same expected
  // result both ways.
  for (bool inUpdate : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "kept " << c.KeptVisible << " first hidden " << c.Hidden.front()
                                      << " of " << c.Hidden.size() << (inUpdate ? " in an update" : ""));
      TvlTabControl* control = c.KeptVisible ? AddTabControl<TKeptVisibleTabControl>({u"a", u"b", u"c", u"d"})
                                             : AddTabControl({u"a", u"b", u"c", u"d"});
      control->SetTabIndex(c.Hidden.front());
      if (inUpdate) control->Tabs()->BeginUpdate();
      for (Integer index : c.Hidden) control->Tabs()->Tabs(index)->SetVisible(false);
      if (inUpdate) control->Tabs()->EndUpdate();
      EXPECT_EQ(c.Expected, control->TabIndex());
      Free(control);
    }
  }
}

TEST_F(PCTabs, SelectionFollowsThePainterStyle) {
  TvlTabControl* control = AddTabControl({u"a", u"b", u"c"});
  control->SetStyle(1);
  control->SetTabIndex(1);
  // A style without multi-selection only selects the active tab.
  control->Tabs()->Tabs(0)->SetSelected(true);
  EXPECT_FALSE(control->Tabs()->Tabs(0)->Selected());
  control->Tabs()->Tabs(1)->SetSelected(true);
  EXPECT_TRUE(control->Tabs()->Tabs(1)->Selected());
  // A single selected tab leaves MultiSelect off.
  EXPECT_FALSE(control->MultiSelect());
  // A style with multi-selection: a second selected tab turns MultiSelect on.
  control->SetStyle(6);
  // Tab 1 is still selected from before, so selecting tab 0 makes two selected tabs.
  control->Tabs()->Tabs(0)->SetSelected(true);
  EXPECT_TRUE(control->Tabs()->Tabs(0)->Selected());
  EXPECT_TRUE(control->MultiSelect());
}

TEST_F(PCTabs, AssignCopiesAllButTheColour) {
  TvlTabControl* control = AddTabControl({u"a", u"b"});
  TvlTab* source = control->Tabs()->Tabs(0);
  TvlTab* target = control->Tabs()->Tabs(1);
  source->SetCaption(u"source");
  // Source and target get different colours so the check can tell a copied colour from one left
  // alone.
  source->SetColor(clRed);
  // Enabled and Highlighted get non-default values so that copying them is visible on the target.
  source->SetEnabled(false);
  source->SetHighlighted(true);
  target->SetColor(clBlue);
  target->Assign(source);
  EXPECT_EQ(u"source", target->Caption());
  EXPECT_FALSE(target->Enabled());
  EXPECT_TRUE(target->Highlighted());
  EXPECT_EQ(clBlue, target->Color());
  // The effective image index (-1 without images) is what is copied.
  EXPECT_EQ(-1, target->StoredImageIndex());
}

// Repaint-only changes reach the painter's RepaintTab; changes that move
// tabs relayout; nothing reaches either while an update is open.
TEST_F(PCTabs, ChangesReachThePainterOrTheLayout) {
  TvlTabControl* control = AddTabControl({u"a", u"bb"});
  TvlTabs* tabs = control->Tabs();
  // Resetting the shared log means only the calls from the steps below are counted.
  PainterLog() = TPainterLog();
  tabs->SetHotTrackTab(1);
  tabs->SetHotTrackTab(0);
  // The first call logs tab 1; the switch to 0 then logs the old hot tab 1 and the new one 0.
  EXPECT_EQ((std::vector<std::pair<Integer, TvlPCTabChangeReason>>{{1, tcrHotTrack}, {1, tcrHotTrack}, {0, tcrHotTrack}}),
            PainterLog().Repaints);
  EXPECT_EQ(0, PainterLog().Layouts);
  // A longer caption changes the tab's width, so it reaches the layout rather than only a repaint.
  tabs->Tabs(0)->SetCaption(u"a longer caption");
  EXPECT_EQ(1, PainterLog().Layouts);
  EXPECT_EQ(10 + 6 * 16, tabs->Tabs(0)->TabPosition().TabNormalWidth);
  // Inside the update Add and Delete run no layout; EndUpdate runs one layout for both changes.
  tabs->BeginUpdate();
  tabs->Add(u"c");
  tabs->Delete(0);
  EXPECT_EQ(1, PainterLog().Layouts);
  tabs->EndUpdate();
  EXPECT_EQ(2, PainterLog().Layouts);
}

}  // namespace
}  // namespace pagecontrol_test
