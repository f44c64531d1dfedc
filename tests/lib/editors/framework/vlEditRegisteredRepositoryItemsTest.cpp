/*
 * Tests registries that map a key and a version to an edit repository item:
 * TvlEditDBRegisteredRepositoryItems, keyed by field data types and holding separate default,
 * currency and lookup lists, and TvlEditDataRegisteredRepositoryItems, keyed by field classes. Per
 * type the highest version answers, while each single list answers its lowest version, and empty
 * lists or unregistered types fall back to the default item. Items come from a repository owned by
 * the fixture's Owner, and the registry watches each item it holds with one listener, dropping
 * every entry of an item when that item is freed. GetItemByField tries the lookup list first, then
 * the currency list, then the field's data type.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>

#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "platform/db/DB.h"

namespace {

// A registry of its own over items of a repository of its own, so that the
// process-wide defaults stay out of it.
class RegisteredItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Owner = New<TComponent>(static_cast<TComponent*>(nullptr));
    Repository = New<TvlEditRepository>(Owner);
    // Unowned and freed before Owner in TearDown, so items that Owner frees later no longer reach
    // it.
    Registry = New<TvlEditDBRegisteredRepositoryItems>(static_cast<TPersistent*>(nullptr));
  }
  void TearDown() override {
    Free(Registry);
    Free(Owner);
  }
  // Each call adds a plain item to the fixture's repository; Owner frees it unless a test frees it
  // first.
  TvlEditRepositoryItem* NewItem() { return Repository->CreateItem(ClassOf<TvlEditRepositoryItem>()); }

  TComponent* Owner{};
  TvlEditRepository* Repository{};
  TvlEditDBRegisteredRepositoryItems* Registry{};
};

TEST_F(RegisteredItemsTest, TheHighestVersionOfATypeWinsAndTheLowestOfTheSingleLists) {
  TvlEditRepositoryItem* a = NewItem();
  TvlEditRepositoryItem* b = NewItem();
  TvlEditRepositoryItem* c = NewItem();
  // An empty registry with no default item answers null.
  EXPECT_EQ(Registry->GetItem(ftInteger), nullptr) << "no entry and no default";

  Registry->RegisterItem(ftInteger, 1, a);
  Registry->RegisterItem(ftInteger, 2, b);
  Registry->RegisterItem(ftInteger, 2, c);  // the pair is taken: the first stays
  // Of versions 1 and 2, the higher one, b, answers; c was refused, so only two entries exist.
  EXPECT_EQ(Registry->GetItem(ftInteger), b);
  EXPECT_EQ(Registry->Items().size(), 2u);

  Registry->RegisterDefaultItem(5, a);
  Registry->RegisterDefaultItem(-1, b);
  Registry->RegisterCurrencyItem(3, c);
  Registry->RegisterCurrencyItem(-2, a);
  Registry->RegisterLookupItem(0, b);
  Registry->RegisterLookupItem(-7, c);
  // The single lists answer their lowest version: default -1 gives b, currency -2 gives a, lookup
  // -7 gives c.
  EXPECT_EQ(Registry->GetDefaultItem(), b);
  EXPECT_EQ(Registry->GetCurrencyItem(), a);
  EXPECT_EQ(Registry->GetLookupItem(), c);
  EXPECT_EQ(Registry->GetItem(ftString), b) << "an unregistered type gets the default item";

  Registry->UnregisterItem(ftInteger, 2);
  EXPECT_EQ(Registry->GetItem(ftInteger), a);
  // Unregistering pairs that were never registered changes nothing.
  Registry->UnregisterItem(ftInteger, 9);  // never registered
  Registry->UnregisterItem(ftString, 1);
  Registry->UnregisterLookupItem(4);
  EXPECT_EQ(Registry->GetItem(ftInteger), a);
  // The lookup list still holds versions 0 and -7.
  EXPECT_EQ(Registry->LookupItems().size(), 2u);

  Registry->UnregisterLookupItem(-7);
  Registry->UnregisterLookupItem(0);
  Registry->UnregisterCurrencyItem(3);
  Registry->UnregisterCurrencyItem(-2);
  // Once emptied, the lookup and currency lists answer GetDefaultItem, which is b.
  EXPECT_EQ(Registry->GetLookupItem(), b) << "an empty lookup list answers the default item";
  EXPECT_EQ(Registry->GetCurrencyItem(), b);
}

// Entries stay sorted by type, then version, whatever the order of
// registration; each type answers its highest version.
TEST_F(RegisteredItemsTest, EntriesStaySortedAndAnswerAsAModelDoes) {
  std::vector<TvlEditRepositoryItem*> items;
  for (int i = 0; i < 8; ++i) items.push_back(NewItem());
  TvlEditRegisteredRepositoryItems* registry = Registry;
  std::map<std::pair<NativeInt, Integer>, TvlEditRepositoryItem*> model;
  // The fixed seed makes the 400 random steps repeat on every run.
  std::mt19937 random(63);
  for (int step = 0; step < 400; ++step) {
    // Types run from -3 to 8 and versions from -3 to 3.
    const NativeInt type = NativeInt(random() % 12) - 3;  // negative keys too
    const Integer version = Integer(random() % 7) - 3;
    TvlEditRepositoryItem* item = items[random() % items.size()];
    if (random() % 3 == 0) {
      registry->UnregisterItem(type, version);
      model.erase({type, version});
    } else {
      registry->RegisterItem(type, version, item);
      // emplace leaves an existing key untouched, mirroring the registry keeping the first item
      // for a pair that is already taken.
      model.emplace(std::make_pair(type, version), item);
    }
  }
  ASSERT_EQ(registry->Items().size(), model.size());
  size_t i = 0;
  // std::map iterates by (type, version) ascending, so the registry's entries must come out in
  // that same order.
  for (const auto& [key, item] : model) {
    const TvlEditRegisteredRepositoryItemsData& e = registry->Items()[i++];
    EXPECT_EQ(e.DataType, key.first);
    EXPECT_EQ(e.Version, key.second);
    EXPECT_EQ(e.RepositoryItem, item);
  }
  for (NativeInt type = -3; type <= 8; ++type) {
    TvlEditRepositoryItem* expected = nullptr;
    for (const auto& [key, item] : model)
      if (key.first == type) expected = item;  // the map is ordered: the last is the highest version
    // A type with no entries expects null, since this registry has no default item.
    EXPECT_EQ(registry->GetItem(type), expected) << "type " << type;
  }
}

TEST_F(RegisteredItemsTest, AFreedItemLeavesEveryListAndItsTypesFallBackToTheDefault) {
  TvlEditRepositoryItem* fallback = NewItem();
  TvlEditRepositoryItem* item = NewItem();
  Registry->RegisterDefaultItem(0, fallback);
  Registry->RegisterDefaultItem(-1, item);
  Registry->RegisterItem(ftDate, -1, item);
  Registry->RegisterItem(ftTime, -1, item);
  Registry->RegisterItem(ftTime, -2, fallback);
  Registry->RegisterLookupItem(-1, item);
  Registry->RegisterCurrencyItem(-1, item);
  EXPECT_EQ(item->ListenerCount(), 1) << "one listener however many entries";

  // Freeing the item removes every entry that holds it: default falls back to the version-0 entry,
  // ftDate now has no entry and gets the default, and ftTime keeps its -2 entry.
  Free(item);
  EXPECT_EQ(Registry->GetDefaultItem(), fallback);
  EXPECT_EQ(Registry->GetItem(ftDate), fallback);
  EXPECT_EQ(Registry->GetItem(ftTime), fallback);
  EXPECT_EQ(Registry->GetLookupItem(), fallback);
  EXPECT_EQ(Registry->GetCurrencyItem(), fallback);
  // Only the ftTime version -2 entry is left.
  EXPECT_EQ(Registry->Items().size(), 1u);
}

// Taking one of an item's entries back must not stop the registry hearing
// of the item's end: the entries left would point at a freed item.
TEST_F(RegisteredItemsTest, AnItemStillHeldAfterAnUnregisterIsStillWatched) {
  TvlEditRepositoryItem* item = NewItem();
  Registry->RegisterItem(ftDate, -1, item);
  Registry->RegisterItem(ftDateTime, -1, item);
  Registry->RegisterCurrencyItem(-1, item);
  Registry->UnregisterItem(ftDate, -1);
  Registry->UnregisterCurrencyItem(-1);
  // Still one listener, because the ftDateTime entry still holds the item.
  EXPECT_EQ(item->ListenerCount(), 1);
  Free(item);
  // Freeing the item also removed its last entry, ftDateTime.
  EXPECT_TRUE(Registry->Items().empty());
  EXPECT_EQ(Registry->GetItem(ftDateTime), nullptr);

  TvlEditRepositoryItem* last = NewItem();
  Registry->RegisterItem(ftDate, -1, last);
  Registry->UnregisterItem(ftDate, -1);
  EXPECT_EQ(last->ListenerCount(), 0) << "the last entry gone, the registry stops listening";
}

TEST_F(RegisteredItemsTest, ARegistryFreedFirstLeavesItsItemsWithoutItsListener) {
  TvlEditRepositoryItem* item = NewItem();
  Registry->RegisterDefaultItem(-1, item);
  Registry->RegisterItem(ftBoolean, -1, item);
  Registry->RegisterLookupItem(-1, item);
  // FreeAndNil also sets the fixture's Registry to null, which TearDown later passes to Free.
  FreeAndNil(Registry);
  // On being freed, the registry detaches its listener from every item it held.
  EXPECT_EQ(item->ListenerCount(), 0);
  Free(item);  // must not reach the freed registry
}

TEST_F(RegisteredItemsTest, ValueTypeKeysAreClasses) {
  TvlEditDataRegisteredRepositoryItems* registry =
      New<TvlEditDataRegisteredRepositoryItems>(static_cast<TPersistent*>(nullptr));
  TvlEditRepositoryItem* check = NewItem();
  TvlEditRepositoryItem* text = NewItem();
  registry->RegisterDefaultItem(-1, text);
  registry->RegisterItem(ClassOf<TBooleanField>(), -1, check);
  EXPECT_EQ(registry->GetItem(ClassOf<TBooleanField>()), check);
  EXPECT_EQ(registry->GetItem(ClassOf<TField>()), text) << "no entry for an ancestor's class";
  registry->UnregisterItem(ClassOf<TBooleanField>(), -1);
  EXPECT_EQ(registry->GetItem(ClassOf<TBooleanField>()), text);
  // Freed here, because TearDown frees only the fixture's Registry.
  Free(registry);
}

// --- GetItemByField ---------------------------------------------------------------------------------

template <class F>
F* NewField(TComponent* AOwner) {
  // Fields are owned by AOwner and freed with it.
  return New<F>(AOwner);
}

TEST_F(RegisteredItemsTest, GetItemByFieldAsksLookupThenCurrencyThenTheDataType) {
  TvlEditRepositoryItem* fallback = NewItem();
  TvlEditRepositoryItem* lookup = NewItem();
  TvlEditRepositoryItem* currency = NewItem();
  TvlEditRepositoryItem* integer = NewItem();
  Registry->RegisterDefaultItem(-1, fallback);
  Registry->RegisterLookupItem(-1, lookup);
  Registry->RegisterCurrencyItem(-1, currency);
  Registry->RegisterItem(ftInteger, -1, integer);

  TCurrencyField* money = NewField<TCurrencyField>(Owner);
  TCurrencyField* plainCurrency = NewField<TCurrencyField>(Owner);
  // With its flag off, this field is resolved by its data type, ftCurrency, which has no entry, so
  // it gets the default.
  plainCurrency->SetCurrency(false);
  TBCDField* bcdMoney = NewField<TBCDField>(Owner);
  bcdMoney->SetCurrency(true);
  TBCDField* bcd = NewField<TBCDField>(Owner);
  TFloatField* lookupMoney = NewField<TFloatField>(Owner);
  lookupMoney->SetCurrency(true);
  // A lookup field is answered from the lookup list before its currency flag is considered.
  lookupMoney->SetFieldKind(fkLookup);
  TIntegerField* count = NewField<TIntegerField>(Owner);
  TStringField* name = NewField<TStringField>(Owner);
  TAggregateField* total = NewField<TAggregateField>(Owner);
  total->SetCurrency(true);  // not a numeric field: its data type decides

  const struct {
    const char* what;
    TField* field;
    TvlEditRepositoryItem* expected;
  } cases[] = {
      {"no field", nullptr, fallback},
      {"lookup field marked currency", lookupMoney, lookup},
      {"currency field", money, currency},
      {"currency field whose flag is off (ftCurrency has no entry)", plainCurrency, fallback},
      {"BCD field marked currency", bcdMoney, currency},
      {"BCD field", bcd, fallback},
      {"integer field", count, integer},
      {"string field", name, fallback},
      {"aggregate marked currency", total, fallback},
  };
  // A null field gets the default item.
  for (const auto& c : cases) EXPECT_EQ(Registry->GetItemByField(c.field), c.expected) << c.what;
}

// vlIsCurrencyField reports the Currency property of classes that have one; it is false for a
// string field, which lacks the property, and for null.
TEST(IsCurrencyField, ReadsThePublishedCurrencyFlag) {
  TComponent* owner = New<TComponent>(static_cast<TComponent*>(nullptr));
  TFloatField* flt = New<TFloatField>(owner);
  TFMTBCDField* fmt = New<TFMTBCDField>(owner);
  TAggregateField* agg = New<TAggregateField>(owner);
  TStringField* str = New<TStringField>(owner);
  EXPECT_FALSE(vlIsCurrencyField(flt));
  flt->SetCurrency(true);
  fmt->SetCurrency(true);
  agg->SetCurrency(true);
  EXPECT_TRUE(vlIsCurrencyField(flt));
  EXPECT_TRUE(vlIsCurrencyField(fmt));
  EXPECT_TRUE(vlIsCurrencyField(agg));
  EXPECT_FALSE(vlIsCurrencyField(str)) << "no such property";
  EXPECT_FALSE(vlIsCurrencyField(nullptr));
  // Freeing the owner also frees the four fields it owns.
  Free(owner);
}

}  // namespace
