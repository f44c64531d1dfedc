// The default editors of data-set fields: repository items keyed by the
// field type, with one list for lookup fields and one for currency fields.
#pragma once

#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"
#include "platform/db/DB.h"

class TvlEditDBRegisteredRepositoryItems : public TvlEditRegisteredRepositoryItems {
  CL_CLASS(TvlEditDBRegisteredRepositoryItems, TvlEditRegisteredRepositoryItems)
 public:
  // Removes its entries in the order default, field types, lookup, currency.
  void Destroy() override;

  using TvlEditRegisteredRepositoryItems::GetItem;
  using TvlEditRegisteredRepositoryItems::RegisterItem;
  using TvlEditRegisteredRepositoryItems::UnregisterItem;
  TvlEditRepositoryItem* GetItem(TFieldType AFieldType) { return GetItem(NativeInt(AFieldType)); }
  void RegisterItem(TFieldType AFieldType, Integer AVersion, TvlEditRepositoryItem* ARepositoryItem) {
    RegisterItem(NativeInt(AFieldType), AVersion, ARepositoryItem);
  }
  void UnregisterItem(TFieldType AFieldType, Integer AVersion) {
    UnregisterItem(NativeInt(AFieldType), AVersion);
  }

  // The first entry of the list (lowest version); GetDefaultItem when it is empty.
  TvlEditRepositoryItem* GetCurrencyItem();
  TvlEditRepositoryItem* GetLookupItem();
  void RegisterCurrencyItem(Integer AVersion, TvlEditRepositoryItem* ARepositoryItem);
  void RegisterLookupItem(Integer AVersion, TvlEditRepositoryItem* ARepositoryItem);
  void UnregisterCurrencyItem(Integer AVersion);
  void UnregisterLookupItem(Integer AVersion);

  // No field: the default item; a lookup field: the lookup item; a numeric
  // currency field: the currency item; else the item of its data type.
  TvlEditRepositoryItem* GetItemByField(TField* AField);

  const TvlEditRegisteredRepositoryItemsDataArray& CurrencyItems() const { return FCurrencyItems; }
  const TvlEditRegisteredRepositoryItemsDataArray& LookupItems() const { return FLookupItems; }

 protected:
  void RepositoryItemRemoved(TvlEditRepositoryItem* Sender) override;
  Boolean HoldsItem(TvlEditRepositoryItem* AItem) const override;

 private:
  TvlEditRegisteredRepositoryItemsDataArray FCurrencyItems;
  TvlEditRegisteredRepositoryItemsDataArray FLookupItems;
};

// Whether AField has a published Boolean property "currency" that is True.
Boolean vlIsCurrencyField(TField* AField);

// The process-wide field-type registry, made on first use with no owner;
// freed by the unit's shut-down. vlDBRepositoryItemsExist tells whether it
// is there without making it.
TvlEditDBRegisteredRepositoryItems* vlGetDBRepositoryItems();
Boolean vlDBRepositoryItemsExist();
