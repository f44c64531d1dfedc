/*
 * Keeps two sorted lists of (key, version, item) entries, one keyed by value type and one
 * single-key list of default items, and answers which repository item serves a key. Find is a
 * binary search that either hits an exact (key, version) pair or, for lookups, moves to the
 * highest version of a key. AddItem and Delete both go through it, which keeps each list sorted
 * and free of duplicate pairs. The registry listens to every item it holds and drops all of that
 * item's entries when the item reports being freed. A process-wide instance keyed by class
 * identity is made on first request and freed by the unit's shut-down step.
 */
#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"

#include "lib/editors/framework/vlEditRepository.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Controls.h"

namespace {

// Set by the first vlGetDataRepositoryItems call and reset to null by Shutdown;
// vlDataRepositoryItemsExist reads it without creating anything.
TvlEditDataRegisteredRepositoryItems* gDataRepositoryItems = nullptr;

// The sign of A - B, without forming the difference (keys are pointer-wide).
template <class T>
Integer CompareValues(T A, T B) {
  return A < B ? -1 : (A > B ? 1 : 0);
}

}  // namespace

// --- TvlEditRegisteredRepositoryItems -------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditRegisteredRepositoryItems)

void TvlEditRegisteredRepositoryItems::Destroy() {
  // The flag is set before any entry is removed, so Destroying() already reports true while the
  // Delete calls below run Changed().
  BeginDestroying();
  // A null item selects every entry; each Delete stops listening to an item once its last entry is
  // gone, so no item calls back into this registry after it is destroyed.
  RemoveEntriesOf(FDefaultItems, nullptr);
  RemoveEntriesOf(FItems, nullptr);
  inherited::Destroy();
}

Boolean TvlEditRegisteredRepositoryItems::Find(const TvlEditRegisteredRepositoryItemsDataArray& AItems,
                                               NativeInt ADataType, Integer AVersion, Boolean AHighestVersion,
                                               Integer& AIndex) {
  // Example: entries (7,1),(7,3),(9,0), looking up key 7 with AHighestVersion: middle 1 holds
  // (7,3), the version is not compared, so it is a hit; index 2 has key 9, so the walk stays at 1
  // and (7,3) is the answer.
  Integer low = 0;
  Integer high = Integer(AItems.size()) - 1;
  Integer found = -1;
  while (low <= high) {
    const Integer middle = (low + high) / 2;
    const TvlEditRegisteredRepositoryItemsData& entry = AItems[size_t(middle)];
    Integer c = CompareValues(entry.DataType, ADataType);
    if (c == 0 && !AHighestVersion) c = CompareValues(entry.Version, AVersion);
    if (c < 0) {
      low = middle + 1;
    } else if (c > 0) {
      high = middle - 1;
    } else {
      found = middle;
      break;
    }
  }
  // On a miss, low is where the pair would be inserted to keep the order, possibly equal to size.
  // Example: (7,2) in (7,1),(7,3) ends with low 1.
  AIndex = found >= 0 ? found : low;
  if (AHighestVersion)
    while (AIndex + 1 < Integer(AItems.size()) && AItems[size_t(AIndex) + 1].DataType == ADataType) ++AIndex;
  // AIndex may be an insertion position past the end or on another key, so the entry is checked
  // again before reporting a hit.
  return AIndex >= 0 && AIndex < Integer(AItems.size()) && AItems[size_t(AIndex)].DataType == ADataType &&
         (AHighestVersion || AItems[size_t(AIndex)].Version == AVersion);
}

Integer TvlEditRegisteredRepositoryItems::AddItem(TvlEditRegisteredRepositoryItemsDataArray& AItems,
                                                  NativeInt ADataType, TvlEditRepositoryItem* ARepositoryItem,
                                                  Integer AVersion) {
  Integer index = 0;
  // An existing pair returns its index without replacing its item or listening again.
  if (Find(AItems, ADataType, AVersion, false, index)) return index;
  AItems.insert(AItems.begin() + index,
                TvlEditRegisteredRepositoryItemsData{ADataType, AVersion, ARepositoryItem});
  // AddListener ignores a listener it already has, so an item registered under several keys lists
  // this registry once; Delete depends on that.
  if (ARepositoryItem) ARepositoryItem->AddListener(this);
  Changed();
  return index;
}

void TvlEditRegisteredRepositoryItems::Delete(TvlEditRegisteredRepositoryItemsDataArray& AItems,
                                              Integer AIndex) {
  // The pointer is read before the erase, which invalidates the reference into the vector.
  TvlEditRepositoryItem* item = AItems[size_t(AIndex)].RepositoryItem;
  AItems.erase(AItems.begin() + AIndex);
  // An item listens once however many entries hold it: the registry stops
  // listening only with its last entry, so that freeing the item still
  // reaches the entries that remain.
  if (item && !HoldsItem(item)) item->RemoveListener(this);
  Changed();
}

Boolean TvlEditRegisteredRepositoryItems::HoldsItem(TvlEditRepositoryItem* AItem) const {
  // A linear scan of both lists, run on every Delete.
  for (const auto* list : {&FDefaultItems, &FItems})
    for (const TvlEditRegisteredRepositoryItemsData& entry : *list)
      if (entry.RepositoryItem == AItem) return true;
  return false;
}

void TvlEditRegisteredRepositoryItems::UnregisterFrom(TvlEditRegisteredRepositoryItemsDataArray& AItems,
                                                      NativeInt ADataType, Integer AVersion) {
  Integer index = 0;
  // Only the exact pair is removed, since AHighestVersion is false.
  if (Find(AItems, ADataType, AVersion, false, index)) Delete(AItems, index);
}

void TvlEditRegisteredRepositoryItems::RemoveEntriesOf(TvlEditRegisteredRepositoryItemsDataArray& AItems,
                                                       TvlEditRepositoryItem* AItem) {
  // Walking from the end keeps the unvisited entries in place after each erase. The bound is
  // checked again on every step because Delete calls out to RemoveListener and Changed before the
  // loop continues.
  for (Integer i = Integer(AItems.size()) - 1; i >= 0; --i)
    if (i < Integer(AItems.size()) && (!AItem || AItems[size_t(i)].RepositoryItem == AItem))
      Delete(AItems, i);
}

TvlEditRepositoryItem* TvlEditRegisteredRepositoryItems::GetItem(NativeInt ADataType) {
  Integer index = 0;
  // The version argument is ignored when AHighestVersion is true. With no entry for the key, the
  // lookup falls back to the default list.
  if (Find(FItems, ADataType, 0, true, index)) return FItems[size_t(index)].RepositoryItem;
  return GetDefaultItem();
}

TvlEditRepositoryItem* TvlEditRegisteredRepositoryItems::GetDefaultItem() { return FirstItem(FDefaultItems); }

void TvlEditRegisteredRepositoryItems::RegisterItem(NativeInt ADataType, Integer AVersion,
                                                    TvlEditRepositoryItem* ARepositoryItem) {
  AddItem(FItems, ADataType, ARepositoryItem, AVersion);
}

void TvlEditRegisteredRepositoryItems::RegisterDefaultItem(Integer AVersion,
                                                           TvlEditRepositoryItem* ARepositoryItem) {
  // Every default entry has key 0, so the list is ordered by version alone and FirstItem gives the
  // lowest version.
  AddItem(FDefaultItems, 0, ARepositoryItem, AVersion);
}

void TvlEditRegisteredRepositoryItems::UnregisterItem(NativeInt ADataType, Integer AVersion) {
  UnregisterFrom(FItems, ADataType, AVersion);
}

void TvlEditRegisteredRepositoryItems::UnregisterDefaultItem(Integer AVersion) {
  UnregisterFrom(FDefaultItems, 0, AVersion);
}

void TvlEditRegisteredRepositoryItems::RepositoryItemRemoved(TvlEditRepositoryItem* Sender) {
  // The freed item has already taken this registry off its listener list, so the RemoveListener
  // calls made by Delete find nothing.
  RemoveEntriesOf(FDefaultItems, Sender);
  RemoveEntriesOf(FItems, Sender);
}

// Any property change of a held item is reported as a change of the registry.
void TvlEditRegisteredRepositoryItems::PropertiesChanged(TvlEditRepositoryItem*) { Changed(); }

// --- TvlEditDataRegisteredRepositoryItems ---------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditDataRegisteredRepositoryItems)

TvlEditDataRegisteredRepositoryItems* vlGetDataRepositoryItems() {
  if (!gDataRepositoryItems)
    gDataRepositoryItems = New<TvlEditDataRegisteredRepositoryItems>(static_cast<TPersistent*>(nullptr));
  return gDataRepositoryItems;
}

Boolean vlDataRepositoryItemsExist() { return gDataRepositoryItems != nullptr; }

namespace {

// Repository items and repositories belong to the control class group; the
// value-type registry goes at shut-down (the areas have taken their entries
// back by then).
void Startup() {
  StartClassGroup(ClassOf<TControl>());
  GroupDescendentsWith(ClassOf<TvlEditRepositoryItem>(), ClassOf<TControl>());
  GroupDescendentsWith(ClassOf<TvlEditRepository>(), ClassOf<TControl>());
}

// FreeAndNil also resets the pointer, so vlDataRepositoryItemsExist then returns false and a later
// vlGetDataRepositoryItems would make a new registry.
void Shutdown() { FreeAndNil(gDataRepositoryItems); }

}  // namespace

// Registers Startup and Shutdown as this unit's start-up and shut-down steps.
CL_UNIT_STEPS(vlEditRegisteredRepositoryItems, &Startup, &Shutdown);
