// Bar components whose neighbours go first: a popup menu that outlives its
// manager, groups whose members or whose group is freed, a sub-item whose
// detaching bar is freed, and the objects an item names as its masters.
#include <gtest/gtest.h>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/classes/Lists.h"
#include "tests/lib/bars/items/ItemsFixture.h"

namespace {

using itemstest::ItemsFixture;

class BarComponentLifetimeTest : public ItemsFixture {};

// A menu of the form keeps no manager that was freed before it; a new
// manager is not taken up either (the menu was made for the old one).
TEST_F(BarComponentLifetimeTest, APopupMenuForgetsItsFreedManager) {
  auto* menu = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  EXPECT_EQ(menu->BarManager(), Manager);
  FreeAndNil(Manager);
  EXPECT_EQ(menu->BarManager(), nullptr);
  EXPECT_TRUE(menu->CanDeleteSelectable());
  Free(menu);
}

TEST_F(BarComponentLifetimeTest, GroupsLoseFreedMembersAndMembersOutliveTheirGroups) {
  struct TCase {
    const char* Name;
    Boolean FreeGroup;
  };
  for (const TCase& c : {TCase{"a member is freed", false}, TCase{"the group is freed", true}}) {
    SCOPED_TRACE(c.Name);
    TnbBarGroup* group = Manager->CreateGroup();
    auto* kept = NewItem<TnbBarButton>();
    auto* other = NewItem<TnbBarButton>();
    group->Add(kept);
    group->Add(other);
    if (c.FreeGroup) {
      Free(group);
      EXPECT_EQ(kept->ChangeNotifyCount(), 0);
      // A change of the member tells no freed list.
      kept->SetName(u"Kept");
      kept->SetCaption(u"Yeni");
      Free(kept);
      Free(other);
      continue;
    }
    Free(other);
    ASSERT_EQ(group->Count(), 1);
    EXPECT_EQ(group->Items(0), kept);
    group->SetEnabled(false);
    group->SetVisible(ivNever);
    EXPECT_FALSE(kept->Enabled());
    EXPECT_EQ(kept->Visible(), ivNever);
    Free(group);
    Free(kept);
  }
}

// The bar a sub-item was detached to goes: the sub-item names no bar, and
// the bars after it keep their places.
TEST_F(BarComponentLifetimeTest, ASubItemForgetsAFreedDetachingBar) {
  struct TCase {
    const char* Name;
    Integer Detaching;
    Integer Freed;
    Integer After;
  };
  const TCase cases[] = {
      {"its own bar is freed", 1, 1, -1},
      {"a bar before it is freed", 1, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->Bars()->Add();
    Manager->Bars()->Add();
    auto* sub = NewItem<TnbBarSubItem>();
    sub->SetDetachingBar(c.Detaching);
    Free(Manager->Bars()->Bars(c.Freed));
    EXPECT_EQ(sub->DetachingBar(), c.After);
    Free(sub);
    while (Manager->Bars()->Count() > 0) Free(Manager->Bars()->Bars(0));
  }
}

// An item's master object is its manager's owner, also for an item that
// the manager itself owns.
TEST_F(BarComponentLifetimeTest, AnItemsMasterIsItsManagersOwner) {
  struct TCase {
    const char* Name;
    Boolean OwnedByManager;
  };
  for (const TCase& c : {TCase{"owned by the form", false}, TCase{"owned by the manager", true}}) {
    SCOPED_TRACE(c.Name);
    TComponent* owner = c.OwnedByManager ? static_cast<TComponent*>(Manager) : static_cast<TComponent*>(Form);
    auto* item = New<TnbBarButton>(owner);
    TList* masters = New<TList>();
    item->AddOwnerObjects(masters);
    ASSERT_EQ(masters->Count(), 1);
    EXPECT_EQ(masters->Items(0), static_cast<TObject*>(Form));
    Free(masters);
    Free(item);
  }
}

}  // namespace
