/*
 * Tests the edit repository: finding items by name regardless of case, building an item's base
 * name, notifying listeners, freeing items, clearing, moving items between repositories, and the
 * default repository. The fixture makes a parentless owner and a repository named
 * "EditRepository1" for each test. It frees only the owner in TearDown and relies on it to free
 * the repository and the items the tests create. The listener class counts its two notifications,
 * so tests can check exactly how often each one arrives.
 */
#include <gtest/gtest.h>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "platform/rtl/Finally.h"

namespace {

// Counts how often each notification arrives, so a test can tell one batched notification from one
// per setter call.
class TTextItemListener : public TvlIUnknownObject, public IvlEditRepositoryItemListener {
  CL_CLASS(TTextItemListener, TvlIUnknownObject)
 public:
  Integer Changes{};
  Integer Freed{};
  void RepositoryItemFreed(TvlEditRepositoryItem*) override { ++Freed; }
  void RepositoryItemPropertiesChanged(TvlEditRepositoryItem*) override { ++Changes; }
};
CL_IMPLEMENT_CLASS(TTextItemListener)

class TvlEditRepositoryTextItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryTextItem, TvlEditRepositoryItem)
};
CL_IMPLEMENT_CLASS(TvlEditRepositoryTextItem)

class EditRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The owner has no owner of its own. Freeing it in TearDown is the only cleanup, so tests
    // never free the repository or its items themselves.
    Owner = New<TComponent>(static_cast<TComponent*>(nullptr));
    Repository = New<TvlEditRepository>(Owner);
    Repository->SetName(u"EditRepository1");
  }
  void TearDown() override { Free(Owner); }
  TComponent* Owner{};
  TvlEditRepository* Repository{};
};

TEST_F(EditRepositoryTest, ItemsAreFoundByNameIgnoringCase) {
  TvlEditRepositoryItem* item = Repository->CreateItem(ClassOf<TvlEditRepositoryTextItem>());
  item->SetName(u"TextItem");
  EXPECT_EQ(Repository->ItemByName(u"textitem"), item);
  EXPECT_EQ(Repository->ItemByName(u"TEXTITEM"), item);
  EXPECT_EQ(Repository->ItemByName(u"Other"), nullptr);
  EXPECT_EQ(item->Owner(), Repository);
  // The base name joins the repository's name to the item's: "EditRepository1" + "TextItem".
  EXPECT_EQ(item->GetBaseName(), u"EditRepository1TextItem");
  // TvlEditRepositoryTextItem does not override GetEditPropertiesClass, so its properties are of
  // the base TvlCustomEditProperties class.
  EXPECT_TRUE(item->PropertiesAreOfClass(ClassOf<TvlCustomEditProperties>()));
}

TEST_F(EditRepositoryTest, ListenersHearOnceEvenWhenAddedTwiceAndOncePerBatch) {
  TvlEditRepositoryItem* item = Repository->CreateItem(ClassOf<TvlEditRepositoryTextItem>());
  TTextItemListener* a = New<TTextItemListener>();
  TTextItemListener* b = New<TTextItemListener>();
  Finally freed([&] {
    Free(a);
    Free(b);
  });
  item->AddListener(a);
  // The second AddListener of the same object is ignored, so the count below is 2, not 3.
  item->AddListener(a);
  item->AddListener(b);
  EXPECT_EQ(item->ListenerCount(), 2);
  // The three setter calls between BeginUpdate and EndUpdate reach each listener as a single
  // change notification.
  item->Properties()->BeginUpdate();
  item->Properties()->SetAutoSelect(false);
  item->Properties()->SetReadOnly(true);
  item->Properties()->SetMaxValue(4);
  item->Properties()->EndUpdate();
  EXPECT_EQ(a->Changes, 1);
  EXPECT_EQ(b->Changes, 1);
  // b leaves before the free, so only a hears RepositoryItemFreed.
  item->RemoveListener(b);
  Free(item);
  EXPECT_EQ(a->Freed, 1);
  EXPECT_EQ(b->Freed, 0);
  // Freeing an item also takes it out of its repository's list.
  EXPECT_EQ(Repository->Count(), 0);
}

TEST_F(EditRepositoryTest, ClearingFreesItemsOwnedByOthers) {
  TComponent* otherOwner = New<TComponent>(static_cast<TComponent*>(nullptr));
  Finally freed([&] { Free(otherOwner); });
  // CreateItemEx gives the items another owner. The repository still lists them, and Clear frees
  // them, so the other owner's component count drops from 2 to 0.
  Repository->CreateItemEx(ClassOf<TvlEditRepositoryTextItem>(), otherOwner);
  Repository->CreateItemEx(ClassOf<TvlEditRepositoryTextItem>(), otherOwner);
  EXPECT_EQ(otherOwner->ComponentCount(), 2);
  Repository->Clear();
  EXPECT_EQ(Repository->Count(), 0);
  EXPECT_EQ(otherOwner->ComponentCount(), 0);
}

TEST_F(EditRepositoryTest, MovingAnItemBetweenRepositories) {
  TvlEditRepository* second = New<TvlEditRepository>(Owner);
  TvlEditRepositoryItem* item = Repository->CreateItem(ClassOf<TvlEditRepositoryTextItem>());
  // SetRepository moves the item from one list to the other (counts 1 to 0 and 0 to 1) and
  // reparents it. Passing nullptr detaches it, leaving no parent.
  item->SetRepository(second);
  EXPECT_EQ(Repository->Count(), 0);
  EXPECT_EQ(second->Count(), 1);
  EXPECT_EQ(item->GetParentComponent(), second);
  item->SetRepository(nullptr);
  EXPECT_EQ(second->Count(), 0);
  EXPECT_FALSE(item->HasParent());
}

TEST(vlEditRepository, TheDefaultRepositoryIsMadeOnce) {
  TvlEditRepository* r = vlGetDefaultEditRepository();
  ASSERT_NE(r, nullptr);
  // A second call returns the same object, and that object has no owner.
  EXPECT_EQ(vlGetDefaultEditRepository(), r);
  EXPECT_EQ(r->Owner(), nullptr);
}

}  // namespace
