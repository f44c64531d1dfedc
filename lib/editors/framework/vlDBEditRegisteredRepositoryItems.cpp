/*
 * Keeps the field-type registry of default editors with two extra lists, one for lookup fields and
 * one for currency fields, and picks an item for a field in a fixed order: lookup first, then
 * numeric currency, then data type. Registration adds entries to a list at slot 0 with a version.
 * The list getters fall back to the default item when a list is empty. One process-wide instance
 * is made lazily and freed at unit shut-down. RepositoryItemRemoved drops a removed item's entries
 * from both extra lists as well as from the base lists.
 */
#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"

#include "lib/editors/framework/vlEditRepository.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Variants.h"

namespace {

TvlEditDBRegisteredRepositoryItems* gDBRepositoryItems = nullptr;

}  // namespace

CL_IMPLEMENT_CLASS(TvlEditDBRegisteredRepositoryItems)

void TvlEditDBRegisteredRepositoryItems::Destroy() {
  BeginDestroying();
  RemoveEntriesOf(DefaultItemList(), nullptr);
  RemoveEntriesOf(ItemList(), nullptr);
  RemoveEntriesOf(FLookupItems, nullptr);
  RemoveEntriesOf(FCurrencyItems, nullptr);
  inherited::Destroy();
}

TvlEditRepositoryItem* TvlEditDBRegisteredRepositoryItems::GetCurrencyItem() {
  return FCurrencyItems.empty() ? GetDefaultItem() : FirstItem(FCurrencyItems);
}

TvlEditRepositoryItem* TvlEditDBRegisteredRepositoryItems::GetLookupItem() {
  return FLookupItems.empty() ? GetDefaultItem() : FirstItem(FLookupItems);
}

void TvlEditDBRegisteredRepositoryItems::RegisterCurrencyItem(Integer AVersion,
                                                              TvlEditRepositoryItem* ARepositoryItem) {
  AddItem(FCurrencyItems, 0, ARepositoryItem, AVersion);
}

void TvlEditDBRegisteredRepositoryItems::RegisterLookupItem(Integer AVersion,
                                                            TvlEditRepositoryItem* ARepositoryItem) {
  AddItem(FLookupItems, 0, ARepositoryItem, AVersion);
}

void TvlEditDBRegisteredRepositoryItems::UnregisterCurrencyItem(Integer AVersion) {
  UnregisterFrom(FCurrencyItems, 0, AVersion);
}

void TvlEditDBRegisteredRepositoryItems::UnregisterLookupItem(Integer AVersion) {
  UnregisterFrom(FLookupItems, 0, AVersion);
}

TvlEditRepositoryItem* TvlEditDBRegisteredRepositoryItems::GetItemByField(TField* AField) {
  if (!AField) return GetDefaultItem();
  if (AField->Lookup()) return GetLookupItem();
  // Lookup is tested first, so a lookup field that is also a currency field still gets the lookup
  // item. The Is<TNumericField> test limits the property probe to numeric fields.
  if (Is<TNumericField>(AField) && vlIsCurrencyField(AField)) return GetCurrencyItem();
  return GetItem(AField->DataType());
}

void TvlEditDBRegisteredRepositoryItems::RepositoryItemRemoved(TvlEditRepositoryItem* Sender) {
  inherited::RepositoryItemRemoved(Sender);
  RemoveEntriesOf(FLookupItems, Sender);
  RemoveEntriesOf(FCurrencyItems, Sender);
}

Boolean TvlEditDBRegisteredRepositoryItems::HoldsItem(TvlEditRepositoryItem* AItem) const {
  if (inherited::HoldsItem(AItem)) return true;
  // Both extra lists are searched after the base class, so an item registered only as a lookup or
  // currency editor still counts as held.
  for (const auto* list : {&FLookupItems, &FCurrencyItems})
    for (const TvlEditRegisteredRepositoryItemsData& entry : *list)
      if (entry.RepositoryItem == AItem) return true;
  return false;
}

Boolean vlIsCurrencyField(TField* AField) {
  if (!AField) return false;
  // The property is found by name at run time, so any field class that publishes a "currency"
  // property qualifies. A property of another variant type yields false, because VType must be
  // varBoolean.
  const TPropInfo* info = GetPropInfo(AField, u"currency");
  if (!info) return false;
  const Variant value = GetPropValue(AField, info);
  return value.VType() == varBoolean && value.AsBoolean();
}

TvlEditDBRegisteredRepositoryItems* vlGetDBRepositoryItems() {
  // Made with no owner on first call, and every later call returns that object. Shutdown frees it
  // and resets the pointer, so a call after that builds a new registry.
  if (!gDBRepositoryItems)
    gDBRepositoryItems = New<TvlEditDBRegisteredRepositoryItems>(static_cast<TPersistent*>(nullptr));
  return gDBRepositoryItems;
}

Boolean vlDBRepositoryItemsExist() { return gDBRepositoryItems != nullptr; }

namespace {

// The areas take their entries back at their own shut-down; what is left
// (the lookup and currency items among it) goes with the registry.
void Shutdown() { FreeAndNil(gDBRepositoryItems); }

}  // namespace

CL_UNIT_STEPS(vlDBEditRegisteredRepositoryItems, nullptr, &Shutdown);
