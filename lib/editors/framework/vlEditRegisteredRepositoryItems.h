// The default editors: registries of repository items keyed by the kind of
// value they edit. An item that shows values without editor settings of its
// own asks them for the repository item whose properties it then uses. The
// entries of a key are ordered by version; the highest version of a key wins,
// and of the single-key lists (the default item) the lowest.
//
// The registries live here, below every editor area; each area's start-up
// registers the items of its own editor kinds (docs/editors.md lists them).
#pragma once

#include <vector>

#include "lib/editors/framework/vlEdit.h"
#include "lib/foundation/vlClasses.h"

class TvlEditRepositoryItem;

// One entry: the key (a value-type class identity or a field type's
// ordinal; 0 in the single-key lists), the version and the item (not owned).
struct TvlEditRegisteredRepositoryItemsData {
  NativeInt DataType{};
  Integer Version{};
  TvlEditRepositoryItem* RepositoryItem{};
};
// Kept sorted by DataType, then Version, without two equal pairs.
using TvlEditRegisteredRepositoryItemsDataArray = std::vector<TvlEditRegisteredRepositoryItemsData>;

class TvlEditRegisteredRepositoryItems : public TvlInterfacedPersistent,
                                         public IvlEditRepositoryItemListener {
  CL_CLASS(TvlEditRegisteredRepositoryItems, TvlInterfacedPersistent)
 public:
  void Destroy() override;

  // The entry of ADataType with the highest version; GetDefaultItem when the type has none.
  virtual TvlEditRepositoryItem* GetItem(NativeInt ADataType);
  // The default entry with the lowest version; nil when there is none.
  virtual TvlEditRepositoryItem* GetDefaultItem();
  // A pair already registered keeps its first item.
  virtual void RegisterItem(NativeInt ADataType, Integer AVersion, TvlEditRepositoryItem* ARepositoryItem);
  virtual void RegisterDefaultItem(Integer AVersion, TvlEditRepositoryItem* ARepositoryItem);
  // Remove exactly that pair; nothing when it is not there.
  virtual void UnregisterItem(NativeInt ADataType, Integer AVersion);
  virtual void UnregisterDefaultItem(Integer AVersion);

  const TvlEditRegisteredRepositoryItemsDataArray& Items() const { return FItems; }
  const TvlEditRegisteredRepositoryItemsDataArray& DefaultItems() const { return FDefaultItems; }

  // IvlEditRepositoryItemListener
  void RepositoryItemFreed(TvlEditRepositoryItem* Sender) override { RepositoryItemRemoved(Sender); }
  void RepositoryItemPropertiesChanged(TvlEditRepositoryItem* Sender) override { PropertiesChanged(Sender); }

 protected:
  virtual void RepositoryItemRemoved(TvlEditRepositoryItem* Sender);
  virtual void PropertiesChanged(TvlEditRepositoryItem* Sender);
  virtual Integer AddItem(TvlEditRegisteredRepositoryItemsDataArray& AItems, NativeInt ADataType,
                          TvlEditRepositoryItem* ARepositoryItem, Integer AVersion);
  // A hook for descendants; does nothing here.
  virtual void Changed() {}

  // The binary search of the entries; with AHighestVersion the index ends on
  // the highest version of ADataType. AIndex is the position found or the
  // insertion position.
  static Boolean Find(const TvlEditRegisteredRepositoryItemsDataArray& AItems, NativeInt ADataType,
                      Integer AVersion, Boolean AHighestVersion, Integer& AIndex);
  void Delete(TvlEditRegisteredRepositoryItemsDataArray& AItems, Integer AIndex);
  void UnregisterFrom(TvlEditRegisteredRepositoryItemsDataArray& AItems, NativeInt ADataType,
                      Integer AVersion);
  // Removes every entry of AItems (last first) whose item is AItem; all of them when AItem is nil.
  void RemoveEntriesOf(TvlEditRegisteredRepositoryItemsDataArray& AItems, TvlEditRepositoryItem* AItem);
  // Whether any list of this registry still holds AItem (the registry listens while one does).
  virtual Boolean HoldsItem(TvlEditRepositoryItem* AItem) const;
  static TvlEditRepositoryItem* FirstItem(const TvlEditRegisteredRepositoryItemsDataArray& AItems) {
    return AItems.empty() ? nullptr : AItems.front().RepositoryItem;
  }
  Boolean Destroying() const { return FDestroying; }
  void BeginDestroying() { FDestroying = true; }
  TvlEditRegisteredRepositoryItemsDataArray& DefaultItemList() { return FDefaultItems; }
  TvlEditRegisteredRepositoryItemsDataArray& ItemList() { return FItems; }

 private:
  Boolean FDestroying{};
  TvlEditRegisteredRepositoryItemsDataArray FDefaultItems;
  TvlEditRegisteredRepositoryItemsDataArray FItems;
};

// Keyed by the value-type class of the data controller.
class TvlEditDataRegisteredRepositoryItems : public TvlEditRegisteredRepositoryItems {
  CL_CLASS(TvlEditDataRegisteredRepositoryItems, TvlEditRegisteredRepositoryItems)
 public:
  using TvlEditRegisteredRepositoryItems::GetItem;
  using TvlEditRegisteredRepositoryItems::RegisterItem;
  using TvlEditRegisteredRepositoryItems::UnregisterItem;
  TvlEditRepositoryItem* GetItem(TClass AValueTypeClass) { return GetItem(Key(AValueTypeClass)); }
  void RegisterItem(TClass AValueTypeClass, Integer AVersion, TvlEditRepositoryItem* ARepositoryItem) {
    RegisterItem(Key(AValueTypeClass), AVersion, ARepositoryItem);
  }
  void UnregisterItem(TClass AValueTypeClass, Integer AVersion) {
    UnregisterItem(Key(AValueTypeClass), AVersion);
  }

 private:
  static NativeInt Key(TClass AClass) { return reinterpret_cast<NativeInt>(AClass); }
};

// The process-wide value-type registry, made on first use with no owner;
// freed by the unit's shut-down. vlDataRepositoryItemsExist tells whether it
// is there without making it.
TvlEditDataRegisteredRepositoryItems* vlGetDataRepositoryItems();
Boolean vlDataRepositoryItemsExist();
