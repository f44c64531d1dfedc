/*
 * Provides the library's general-purpose classes. These are component and collection bases, owning
 * and event-handler lists, a registry of classes in ancestor order, a described-class list kept as
 * "Description|Hint" strings, a collection of components with notifications suppressed during
 * updates, most-recently-used lists, and weak object links held in one process-wide map.
 * Collections and lists count BeginUpdate/EndUpdate nesting and report a change only when the
 * count is zero. Items of TvlComponentCollection join or leave through InsertItem and RemoveItem,
 * which their own SetCollection and Destroy call. Object links are cleared by vlClearObjectLinks,
 * which TvlComponent calls while it is destroyed or detached. The remaining free routines build
 * unique component names and do small arithmetic, stream, hook and text jobs.
 */
#include "lib/foundation/vlClasses.h"

#include <cstring>
#include <unordered_map>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WinHandles.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Windows.h"

// Registers each class with the class system; TvlComponent also publishes its three fake links, so
// streaming reads and writes them as properties.
CL_IMPLEMENT_CLASS(TvlIUnknownObject)
CL_IMPLEMENT_CLASS(TvlInterfacedPersistent)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlComponent, P) {
  P.Property(u"FakeComponentLink1", &TvlComponent::FakeComponentLink1, &TvlComponent::SetFakeComponentLink1);
  P.Property(u"FakeComponentLink2", &TvlComponent::FakeComponentLink2, &TvlComponent::SetFakeComponentLink2);
  P.Property(u"FakeComponentLink3", &TvlComponent::FakeComponentLink3, &TvlComponent::SetFakeComponentLink3);
}
CL_IMPLEMENT_CLASS(TvlInterfacedCollectionItem)
CL_IMPLEMENT_CLASS(TvlOwnedInterfacedCollection)
CL_IMPLEMENT_CLASS(TvlObjectList)
CL_IMPLEMENT_CLASS(TvlEventHandlerCollection)
CL_IMPLEMENT_CLASS(TvlStringList)
CL_IMPLEMENT_CLASS(TvlOpenList)
CL_IMPLEMENT_CLASS(TvlRegisteredClassListItemData)
CL_IMPLEMENT_CLASS(TvlRegisteredClassList)
CL_IMPLEMENT_CLASS(TvlRegisteredClassesStringList)
CL_IMPLEMENT_CLASS(TvlRegisteredClasses)
CL_IMPLEMENT_CLASS(TvlComponentCollectionItem)
CL_IMPLEMENT_CLASS(TvlComponentCollection)
CL_IMPLEMENT_CLASS(TvlComponentList)
CL_IMPLEMENT_CLASS(TvlMRUItem)
CL_IMPLEMENT_CLASS(TvlMRUItems)
CL_IMPLEMENT_CLASS(TvlObjectLink)
CL_IMPLEMENT_CLASS(TvlFreeNotificator)

namespace {

// The message for every bounds check in this unit; %d receives the rejected index.
const char16_t kListIndexError[] = u"List index out of bounds (%d)";

// Whether S begins with Prefix, ASCII case ignored.
bool StartsTextAscii(const String& Prefix, const String& S) {
  // Compares only the first Prefix.size() characters, so a prefix longer than S never matches;
  // "tvl" starts "TvlButton".
  return S.size() >= Prefix.size() && SameText(S.substr(0, Prefix.size()), Prefix);
}

// The library's components belong to the class group of the controls, so
// that streaming finds them wherever the controls' group is active.
void Startup() {
  // Runs at unit start-up, so every TvlComponent descendant is grouped with TControl before any
  // form is streamed.
  StartClassGroup(TControl::StaticClass());
  GroupDescendentsWith(TvlComponent::StaticClass(), TControl::StaticClass());
}

}  // namespace

CL_UNIT_STEPS(vlClasses, &Startup, nullptr);

// --- TvlIUnknownObject ---------------------------------------------------------------

HRESULT TvlIUnknownObject::QueryInterface(const TGUID& IID, void** Obj) {
  // Answers S_OK only when the object itself implements IID; there is no aggregation or
  // delegation.
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

// --- TvlInterfacedPersistent --------------------------------------------------------------

void TvlInterfacedPersistent::Create(TPersistent* AOwner) { FOwner = AOwner; }

// --- TvlComponent ----------------------------------------------------------------------------

void TvlComponent::Destroy() {
  // Links pointing at this component are set to nil before the inherited destruction, so a link
  // holder sees nil rather than a freed object.
  vlClearObjectLinks(this);
  inherited::Destroy();
}

void TvlComponent::Detach() {
  // Detaching clears the links of this component and of every component it owns, recursively.
  vlClearObjectLinksOfTree(this);
  inherited::Detach();
}

void TvlComponent::BeforeDestruction() {
  // Ensures the destroying state is set once before the inherited step, so UpdateFakeLinks and
  // other state checks see it.
  if (!IsDestroying()) Destroying();
  inherited::BeforeDestruction();
}

void TvlComponent::Loaded() {
  inherited::Loaded();
  // Fake links are rebuilt only after loading, when the components they name have been streamed
  // in.
  UpdateFakeLinks();
}

// Adds nothing by default; descendants put up to three components in AList, and any beyond the
// third are ignored.
void TvlComponent::GetFakeComponentLinks(TList* AList) {}

void TvlComponent::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removal matters: every slot holding the removed component is cleared, because the same
  // component may sit in more than one slot.
  if (Operation == opRemove)
    for (TComponent*& link : FFakeComponentLinks)
      if (link == AComponent) link = nullptr;
}

void TvlComponent::SetFakeComponentLink(Integer AIndex, TComponent* Value) {
  // AIndex must be 0 to 2; the caller passes a valid slot.
  TComponent*& link = FFakeComponentLinks[AIndex];
  if (link == Value) return;
  TComponent* old = link;
  link = Value;
  // Another form's component may be freed first: follow it so that the link
  // never dangles.
  bool stillUsed = false;
  // The old component may still sit in another slot; its free notification is kept until no slot
  // refers to it.
  for (TComponent* other : FFakeComponentLinks) stillUsed = stillUsed || other == old;
  if (old && !stillUsed) old->RemoveFreeNotification(this);
  if (Value) Value->FreeNotification(this);
}

void TvlComponent::UpdateFakeLinks() {
  // Fake links exist only at design time for an owned component that is not being destroyed;
  // otherwise the slots are left as they are.
  if (!IsDesigning() || IsDestroying() || !Owner()) return;
  TList* list = New<TList>();
  Finally release([&] { Free(list); });
  GetFakeComponentLinks(list);
  // Fills all three slots, so slots beyond the list's count become nil; with one component listed,
  // slots 1 and 2 are cleared.
  for (Integer i = 0; i < 3; ++i)
    SetFakeComponentLink(
        i, i < list->Count() ? static_cast<TComponent*>(static_cast<TObject*>(list->Items(i))) : nullptr);
}

// --- TvlInterfacedCollectionItem -----------------------------------------------------------

void TvlInterfacedCollectionItem::AfterConstruction() {
  inherited::AfterConstruction();
  // An owner that does not implement IInterface leaves FOwnerInterface nil, and reference counting
  // is then disabled.
  if (TPersistent* owner = GetOwner()) FOwnerInterface = dynamic_cast<IInterface*>(owner);
}

void TvlInterfacedCollectionItem::Destroy() {
  // Cleared first so that reference-count calls made during the inherited destruction answer -1
  // instead of reaching the owner.
  FOwnerInterface = nullptr;
  inherited::Destroy();
}

HRESULT TvlInterfacedCollectionItem::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

// The item has no count of its own: its lifetime follows the owner's count, and -1 means nothing
// is counted.
Integer TvlInterfacedCollectionItem::_AddRef() { return FOwnerInterface ? FOwnerInterface->_AddRef() : -1; }

Integer TvlInterfacedCollectionItem::_Release() { return FOwnerInterface ? FOwnerInterface->_Release() : -1; }

// --- TvlOwnedInterfacedCollection ------------------------------------------------------------

void TvlOwnedInterfacedCollection::Destroy() {
  // Set before the inherited step frees the items, so Update raises no OnChange during teardown.
  FInternalState.Include(cisDestroying);
  inherited::Destroy();
}

HRESULT TvlOwnedInterfacedCollection::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

void TvlOwnedInterfacedCollection::SetSorted(Boolean Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Turning sorting on sorts at once; turning it off leaves the current order.
  if (FSorted) Sort();
}

Integer TvlOwnedInterfacedCollection::CompareItemsByIndex(TCollectionItem* Item1, TCollectionItem* Item2) {
  // Items with equal indexes cannot occur, so without OnCompare the order stays as it was.
  Integer d = Item1->Index() - Item2->Index();  // indexes are small: no overflow
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

Integer TvlOwnedInterfacedCollection::CompareListItems(TvlStringList* AList, Integer Index1, Integer Index2) {
  auto* item1 = static_cast<TCollectionItem*>(AList->Objects(Index1));
  auto* item2 = static_cast<TCollectionItem*>(AList->Objects(Index2));
  // OnCompare, when assigned, decides the order; otherwise the current index does, which keeps the
  // sort stable.
  if (FOnCompare) return FOnCompare(this, item1, item2);
  return CompareItemsByIndex(item1, item2);
}

void TvlOwnedInterfacedCollection::Sort() {
  // Skipped inside an update and when a sort is already running, because SetIndex below triggers
  // updates that would call Sort again.
  if (UpdateCount() > 0 || FInternalState.Contains(cisSorting)) return;
  FInternalState.Include(cisSorting);
  TvlStringList* list = nullptr;
  Finally release([&] {
    Free(list);
    FInternalState.Exclude(cisSorting);
  });
  list = New<TvlStringList>();
  // The strings are only placeholders; each item rides in the object slot so the comparison
  // reaches it.
  for (Integer i = 0; i < Count(); ++i) list->AddObject(IntToStr(i), Items(i));
  list->SetOnCompare(TvlStringListCompareEvent(this, &TvlOwnedInterfacedCollection::CompareListItems));
  list->Sort();
  BeginUpdate();
  // This guard is destroyed before release, so EndUpdate runs while cisSorting is still set, and
  // the update it causes cannot start a second sort.
  Finally endUpdate([&] { EndUpdate(); });
  for (Integer i = 0; i < list->Count(); ++i)
    static_cast<TCollectionItem*>(list->Objects(i))->SetIndex(i);
}

void TvlOwnedInterfacedCollection::Update(TCollectionItem* Item) {
  // Re-entry guard: the inherited update or OnChange may change the collection again.
  if (FInternalState.Contains(cisUpdating)) return;
  FInternalState.Include(cisUpdating);
  Finally restore([&] { FInternalState.Exclude(cisUpdating); });
  // A nil item means a general change, so a sorted collection re-sorts; a single item's change
  // does not move it.
  if (FSorted && !Item) Sort();
  inherited::Update(Item);
  if (!FInternalState.Contains(cisDestroying) && FOnChange) FOnChange(this, Item);
}

// --- TvlObjectList --------------------------------------------------------------------------------

void TvlObjectList::Create(Boolean AOwnObjects) { FOwnObjects = AOwnObjects; }

void TvlObjectList::Clear() {
  // Owned objects are freed before the inherited clear drops the pointers.
  if (FOwnObjects)
    for (Integer i = 0; i < Count(); ++i) Free(static_cast<TObject*>(Items(i)));
  inherited::Clear();
}

// --- TvlEventHandlerCollection ------------------------------------------------------------------

Integer TvlEventHandlerCollection::IndexOf(const TvlEventHandler& AHandler) const {
  for (size_t i = 0; i < FHandlers.size(); ++i)
    if (FHandlers[i] == AHandler) return static_cast<Integer>(i);
  return -1;
}

void TvlEventHandlerCollection::Add(const TvlEventHandler& AHandler) {
  // A handler already present is not added twice, so each one runs at most once per CallEvents.
  if (IndexOf(AHandler) < 0) FHandlers.push_back(AHandler);
}

void TvlEventHandlerCollection::Remove(const TvlEventHandler& AHandler) {
  Integer i = IndexOf(AHandler);
  if (i >= 0) Delete(i);
}

void TvlEventHandlerCollection::Delete(Integer AIndex) {
  // TList::Error raises, so the erase below is never reached with a bad index.
  if (AIndex < 0 || AIndex >= Count()) TList::Error(kListIndexError, AIndex);
  FHandlers.erase(FHandlers.begin() + AIndex);
}

const TvlEventHandler& TvlEventHandlerCollection::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(kListIndexError, AIndex);
  return FHandlers[static_cast<size_t>(AIndex)];
}

void TvlEventHandlerCollection::CallEvents(TObject* Sender, const void* EventArgs) {
  // A handler may add or remove handlers: call the ones registered now that
  // are still registered.
  const std::vector<TvlEventHandler> handlers = FHandlers;
  for (const TvlEventHandler& h : handlers)
    if (IndexOf(h) >= 0) h(Sender, EventArgs);
}

// --- TvlStringList ----------------------------------------------------------------------------------

Integer TvlStringList::CompareByEvent(TStringList* AList, Integer Index1, Integer Index2) {
  // CustomSort takes a plain function, so the list is cast back to reach its OnCompare.
  auto* list = static_cast<TvlStringList*>(AList);
  return list->FOnCompare(list, Index1, Index2);
}

void TvlStringList::Sort() {
  if (FOnCompare)
    CustomSort(&TvlStringList::CompareByEvent);
  else
    inherited::Sort();
}

// --- TvlOpenList ----------------------------------------------------------------------------------------

void TvlOpenList::SetItems(Integer Index, Pointer Item) {
  if (Index < 0) Error(kListIndexError, Index);
  // Writing past the end grows the list: index 5 on a list of 2 sets the count to 6 (new slots
  // nil), then stores the item.
  if (Index >= Count()) SetCount(Index + 1);
  Put(Index, Item);
}

// --- TvlRegisteredClassList -------------------------------------------------------------------------------

void TvlRegisteredClassList::Destroy() {
  Clear();
  inherited::Destroy();
}

void TvlRegisteredClassList::Clear() {
  std::vector<TvlRegisteredClassListItemData*> items;
  // The list is emptied before the items are freed, so nothing freed is still reachable through
  // FItems.
  items.swap(FItems);
  for (TvlRegisteredClassListItemData* item : items) Free(item);
}

TvlRegisteredClassListItemData* TvlRegisteredClassList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(kListIndexError, AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

Boolean TvlRegisteredClassList::Find(TClass AClass, Integer& AIndex) {
  AIndex = -1;
  if (!AClass) return false;
  // Scans from the end, where the most derived registrations sit, and answers the first entry
  // whose class is AClass or an ancestor of it.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TClass itemClass = FItems[static_cast<size_t>(i)]->ItemClass;
    if (AClass->InheritsFrom(itemClass)) {
      AIndex = i;
      return true;
    }
    // While scanning, AIndex keeps the lowest entry that descends from AClass; Register inserts
    // before it when no ancestor is found.
    if (itemClass && itemClass->InheritsFrom(AClass)) AIndex = i;
  }
  return false;
}

void TvlRegisteredClassList::Register(TClass AItemClass, TClass ARegisteredClass) {
  Integer index;
  // Keeps ancestors before descendants: with TControl at 0, TButton goes to 1; TWinControl then
  // finds TControl at 0 and is inserted at 1, ahead of TButton.
  if (Find(AItemClass, index))
    ++index;
  else if (index < 0)
    index = Count();
  auto* item = New<TvlRegisteredClassListItemData>();
  item->ItemClass = AItemClass;
  item->RegisteredClass = ARegisteredClass;
  FItems.insert(FItems.begin() + index, item);
}

void TvlRegisteredClassList::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  // Walks backwards so that erasing does not skip entries; every entry with this exact pair is
  // removed.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TvlRegisteredClassListItemData* item = FItems[static_cast<size_t>(i)];
    if (item->ItemClass == AItemClass && item->RegisteredClass == ARegisteredClass) {
      FItems.erase(FItems.begin() + i);
      Free(item);
    }
  }
}

TClass TvlRegisteredClassList::FindClass(TClass AItemClass) {
  Integer index;
  // The registration for the closest registered ancestor wins, so a class with no registration of
  // its own takes its ancestor's.
  return Find(AItemClass, index) ? FItems[static_cast<size_t>(index)]->RegisteredClass : nullptr;
}

// --- TvlRegisteredClasses
// -------------------------------------------------------------------------------------

namespace {

Integer CompareRegisteredClasses(TStringList* AList, Integer Index1, Integer Index2) {
  // A plain callback for CustomSort; the string list's Owner leads back to this object.
  return static_cast<TvlRegisteredClassesStringList*>(AList)->Owner->CompareItems(Index1, Index2);
}

}  // namespace

void TvlRegisteredClasses::Create(Boolean ARegisterClasses) {
  FRegisterClasses = ARegisterClasses;
  // Each entry's string is "Description|Hint", and the class is stored in the object slot.
  FItems = New<TvlRegisteredClassesStringList>();
  FItems->Owner = this;
}

void TvlRegisteredClasses::Destroy() {
  if (FItems) FItems->Clear();
  FreeAndNil(FItems);
  inherited::Destroy();
}

void TvlRegisteredClasses::Clear() { FItems->Clear(); }

Integer TvlRegisteredClasses::Count() const { return FItems->Count(); }

TClass TvlRegisteredClasses::Items(Integer AIndex) const {
  // The class reference is stored as an object pointer by Register and is converted back here.
  return reinterpret_cast<TClass>(FItems->Objects(AIndex));
}

String TvlRegisteredClasses::Descriptions(Integer AIndex) const {
  // Text before the first bar; without a bar, the whole string.
  return vlGetTextBeforeBar(FItems->Strings(AIndex));
}

String TvlRegisteredClasses::Hints(Integer AIndex) const {
  // Text after the first bar; without a bar, the whole string, so the description serves as the
  // hint.
  return vlGetTextAfterBar(FItems->Strings(AIndex));
}

Integer TvlRegisteredClasses::GetIndexByClass(TClass AClass) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) == AClass) return i;
  return -1;
}

void TvlRegisteredClasses::Register(TClass AClass, const String& ADescription) {
  // A class already listed keeps its first description.
  if (GetIndexByClass(AClass) >= 0) return;
  // The list holds objects; the class reference rides in the object slot.
  FItems->AddObject(ADescription, reinterpret_cast<TObject*>(const_cast<TMetaClass*>(AClass)));
  if (FSorted) Sort();
  // With ARegisterClasses, the class is also registered with the streaming class registry;
  // Unregister does not undo this.
  if (FRegisterClasses) ::RegisterClass(AClass);
}

void TvlRegisteredClasses::Unregister(TClass AClass) {
  Integer i = GetIndexByClass(AClass);
  if (i >= 0) FItems->Delete(i);
}

TClass TvlRegisteredClasses::FindByClassName(const String& AClassName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i) && Items(i)->ClassName() == AClassName) return Items(i);
  return nullptr;
}

TClass TvlRegisteredClasses::FindByDescription(const String& ADescription) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Descriptions(i) == ADescription) return Items(i);
  return nullptr;
}

String TvlRegisteredClasses::GetDescriptionByClass(TClass AClass) const {
  Integer i = GetIndexByClass(AClass);
  return i >= 0 ? Descriptions(i) : String();
}

String TvlRegisteredClasses::GetHintByClass(TClass AClass) const {
  Integer i = GetIndexByClass(AClass);
  return i >= 0 ? Hints(i) : String();
}

void TvlRegisteredClasses::SetSorted(Boolean Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FSorted) Sort();
}

Integer TvlRegisteredClasses::CompareItems(Integer AIndex1, Integer AIndex2) {
  String s1 = Descriptions(AIndex1);
  String s2 = Descriptions(AIndex2);
  // CompareStringW answers CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN (1, 2, 3); subtracting
  // CSTR_EQUAL gives -1, 0 or 1, with case ignored in the user's locale.
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, s1.c_str(), static_cast<Integer>(s1.size()),
                        s2.c_str(), static_cast<Integer>(s2.size())) -
         CSTR_EQUAL;
}

void TvlRegisteredClasses::Sort() { FItems->CustomSort(&CompareRegisteredClasses); }

// --- TvlComponentCollectionItem
// ------------------------------------------------------------------------------

void TvlComponentCollectionItem::Destroy() {
  // Leaving the collection here keeps FItems free of freed items.
  if (FCollection) FCollection->RemoveItem(this);
  inherited::Destroy();
}

void TvlComponentCollectionItem::SetCollection(TvlComponentCollection* AValue) {
  if (FCollection == AValue) return;
  if (FCollection) FCollection->RemoveItem(this);
  // InsertItem sets FCollection; an item of the wrong class is refused there and stays outside any
  // collection.
  if (AValue) AValue->InsertItem(this);
}

Integer TvlComponentCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TvlComponentCollectionItem::SetIndex(Integer AValue) {
  if (!FCollection || Index() == AValue) return;
  // MoveItem raises for an index outside 0..Count-1.
  FCollection->MoveItem(this, AValue);
  FCollection->Changed(nullptr, ccnChanged);
}

TvlComponentCollection* TvlComponentCollectionItem::GetCollectionFromParent(TComponent* AParent) {
  AbstractError();
}

String TvlComponentCollectionItem::GetDisplayName() { return Name(); }

void TvlComponentCollectionItem::Changed(Boolean AAllItems) {
  // No notification while the item is being destroyed or while it belongs to no collection.
  if (ComponentState().Contains(csDestroying) || !FCollection) return;
  // AAllItems sends nil, which listeners treat as a change to the whole collection.
  FCollection->Changed(AAllItems ? nullptr : this, ccnChanged);
}

TComponent* TvlComponentCollectionItem::GetParentComponent() {
  if (FCollection && FCollection->ParentComponent()) return FCollection->ParentComponent();
  return inherited::GetParentComponent();
}

Boolean TvlComponentCollectionItem::HasParent() { return GetParentComponent() != nullptr; }

void TvlComponentCollectionItem::SetParentComponent(TComponent* Value) {
  // A nil parent removes the item from its collection; otherwise the descendant maps the parent to
  // its collection.
  SetCollection(Value ? GetCollectionFromParent(Value) : nullptr);
}

// --- TvlComponentCollection
// ---------------------------------------------------------------------------------------

void TvlComponentCollection::Create(TComponent* AParentComponent,
                                    TvlComponentCollectionItemClass AItemClass) {
  FParentComponent = AParentComponent;
  FItemClass = AItemClass;
}

void TvlComponentCollection::Destroy() {
  // Silences Changed for the rest of the object's life; each freed item removes itself through
  // RemoveItem, so the loop ends.
  FUpdateCount = 1;
  while (!FItems.empty()) Free(FItems.back());
  inherited::Destroy();
}

TvlComponentCollectionItem* TvlComponentCollection::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(kListIndexError, AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

Integer TvlComponentCollection::IndexOf(const TvlComponentCollectionItem* AItem) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == AItem) return static_cast<Integer>(i);
  return -1;
}

TvlComponentCollectionItem* TvlComponentCollection::Add() {
  if (!FItemClass) throw EListError(u"Collection has no item class");
  // The item is owned by the parent's owner (usually the form), so it is streamed and named
  // alongside the parent.
  TComponent* owner = FParentComponent ? FParentComponent->Owner() : nullptr;
  TvlComponentCollectionItem* item = CreateFrom(FItemClass, owner);
  try {
    // SetParentComponent places the item in the collection; if this or naming fails, the
    // half-built item is freed and the error re-raised.
    item->SetParentComponent(FParentComponent);
    AssignItemName(item);
  } catch (...) {
    Free(item);
    throw;
  }
  return item;
}

TvlComponentCollectionItem* TvlComponentCollection::Insert(Integer AIndex) {
  TvlComponentCollectionItem* item = Add();
  // The item is added at the end and then moved, so the notifications report an add, not an
  // insert.
  item->SetIndex(AIndex);
  return item;
}

void TvlComponentCollection::Delete(Integer AIndex) {
  TvlComponentCollectionItem* item = Items(AIndex);
  // Listeners hear ccnDeleting while the item is still listed; freeing it then sends the
  // extraction notices.
  ItemNotify(item, ccnDeleting);
  Free(item);
}

void TvlComponentCollection::Remove(TvlComponentCollectionItem* AItem) {
  Integer i = IndexOf(AItem);
  if (i >= 0) Delete(i);
}

void TvlComponentCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  // Listeners receive one ccnChanged at the end instead of one per item, provided no outer update
  // is active.
  Finally endUpdate([&] { EndUpdate(true); });
  while (!FItems.empty()) Free(FItems.back());
}

void TvlComponentCollection::BeginUpdate() { ++FUpdateCount; }

void TvlComponentCollection::EndUpdate(Boolean AForceUpdate) {
  if (FUpdateCount > 0) --FUpdateCount;
  // AForceUpdate reports a change, but Changed drops it while an outer update still holds the
  // count above zero.
  if (AForceUpdate) Changed(nullptr, ccnChanged);
}

void TvlComponentCollection::Assign(TPersistent* Source) {
  auto* source = Is<TvlComponentCollection>(Source) ? static_cast<TvlComponentCollection*>(Source) : nullptr;
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(true); });
  Clear();
  // Items are added in the source's order, and each one copies the properties of its counterpart.
  for (Integer i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
}

TvlComponentCollectionItem* TvlComponentCollection::FindItemByID(Integer AID) const {
  for (TvlComponentCollectionItem* item : FItems)
    if (item->FID == AID) return item;
  return nullptr;
}

void TvlComponentCollection::NotifyChange(TvlComponentCollectionItem* AItem,
                                          TvlComponentCollectionNotification AAction) {
  if (FOnChange) FOnChange(this, AItem, AAction);
}

void TvlComponentCollection::Changed(TvlComponentCollectionItem* AItem,
                                     TvlComponentCollectionNotification AAction) {
  if (FUpdateCount == 0) NotifyChange(AItem, AAction);
}

void TvlComponentCollection::InsertItem(TvlComponentCollectionItem* AItem) {
  // Items not of the collection's item class are ignored, with no error.
  if (!AItem->InheritsFrom(FItemClass.Class())) return;
  FItems.push_back(AItem);
  AItem->FCollection = this;
  AItem->FID = FNextID;
  // WrapAdd lets the ID counter wrap instead of overflowing.
  FNextID = WrapAdd(FNextID, 1);
  ItemNotify(AItem, ccnAdded);
  Changed(AItem, ccnAdded);
}

void TvlComponentCollection::RemoveItem(TvlComponentCollectionItem* AItem) {
  // Observers see ccnExtracting while the item is still listed and ccnExtracted after FCollection
  // is cleared.
  ItemNotify(AItem, ccnExtracting);
  Integer i = IndexOf(AItem);
  if (i >= 0) FItems.erase(FItems.begin() + i);
  AItem->FCollection = nullptr;
  ItemNotify(AItem, ccnExtracted);
  Changed(AItem, ccnExtracted);
}

void TvlComponentCollection::MoveItem(TvlComponentCollectionItem* AItem, Integer ANewIndex) {
  // ANewIndex is checked against the current count, since the item stays in the list.
  if (ANewIndex < 0 || ANewIndex >= Count()) TList::Error(kListIndexError, ANewIndex);
  Integer cur = IndexOf(AItem);
  // An item not in this collection is ignored.
  if (cur < 0 || cur == ANewIndex) return;
  FItems.erase(FItems.begin() + cur);
  FItems.insert(FItems.begin() + ANewIndex, AItem);
}

// --- TvlComponentList
// ------------------------------------------------------------------------------------------------

void TvlComponentList::Create() { inherited::Create(false); }

void TvlComponentList::Destroy() {
  // No change events while the inherited destructor empties the list.
  FUpdateCount = 1;
  inherited::Destroy();
}

void TvlComponentList::CancelUpdate() {
  // Closes an update level without the change event that EndUpdate sends.
  if (FUpdateCount > 0) --FUpdateCount;
}

void TvlComponentList::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  // The event is sent even if the list did not change; DoComponentListChanged drops it while
  // updates remain open.
  DoComponentListChanged(nullptr, ccnChanged);
}

void TvlComponentList::Clear() {
  if (Count() > 0) {
    BeginUpdate();
    Finally endUpdate([&] { EndUpdate(); });
    while (Count() > 0) Delete(0);
  }
  inherited::Clear();
}

TClass TvlComponentList::GetItemClass() const { return TComponent::StaticClass(); }

void TvlComponentList::Notify(Pointer Ptr, TListNotification Action) {
  auto* obj = static_cast<TObject*>(Ptr);
  // Objects outside GetItemClass are not kept: a non-component that is added is extracted at once.
  if (obj && obj->InheritsFrom(GetItemClass()))
    NotifyItem(static_cast<TComponent*>(obj), Action);
  else if (obj && Action == lnAdded)
    TList::Extract(Ptr);
}

void TvlComponentList::NotifyItem(TComponent* AItem, TListNotification AAction) {
  // The inherited notification and OnNotify run before the change event, so they see the list
  // already changed.
  inherited::Notify(AItem, AAction);
  if (FOnNotify) FOnNotify(this, AItem, AAction);
  TvlComponentCollectionNotification action = ccnAdded;
  switch (AAction) {
    case lnAdded:
      action = ccnAdded;
      break;
    case lnExtracted:
      action = ccnExtracted;
      break;
    case lnDeleted:
      // A deletion is reported as ccnDeleting, and anything unmapped as ccnAdded.
      action = ccnDeleting;
      break;
  }
  DoComponentListChanged(AItem, action);
}

void TvlComponentList::DoComponentListChanged(TComponent* AComponent,
                                              TvlComponentCollectionNotification AAction) {
  if (FUpdateCount == 0 && FOnComponentListChanged) FOnComponentListChanged(this, AComponent, AAction);
}

// --- MRU lists
// ----------------------------------------------------------------------------------------------------------

Boolean TvlMRUItem::Equals(TvlMRUItem* AItem) { AbstractError(); }

void TvlMRUItems::Destroy() {
  // The list owns its items and frees them all.
  ClearItems();
  inherited::Destroy();
}

TvlMRUItem* TvlMRUItems::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) TList::Error(kListIndexError, AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

Integer TvlMRUItems::IndexOf(TvlMRUItem* AItem) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->Equals(AItem)) return static_cast<Integer>(i);
  return -1;
}

void TvlMRUItems::Add(TvlMRUItem* AItem) {
  Integer i = IndexOf(AItem);
  if (i >= 0) {
    TvlMRUItem* found = FItems[static_cast<size_t>(i)];
    FItems.erase(FItems.begin() + i);
    // A listed item moves to the front; the count does not change, so nothing is cut.
    FItems.insert(FItems.begin(), found);
    // Adding an item that is listed already must not free the listed one.
    if (found != AItem) Free(AItem);
  } else {
    FItems.insert(FItems.begin(), AItem);
    // A new item goes to the front and the oldest drop off the end: with a maximum of 3 and 3
    // items, the fourth add deletes the last.
    Cut();
  }
}

void TvlMRUItems::Cut() {
  // A maximum of 0 means no limit.
  if (FMaxCount > 0) SetCount(FMaxCount);
}

void TvlMRUItems::SetCount(Integer AValue) {
  if (AValue < 0) AValue = 0;
  while (Count() > AValue) Delete(Count() - 1);
}

void TvlMRUItems::SetMaxCount(Integer AValue) {
  if (AValue < 0) AValue = 0;
  if (FMaxCount == AValue) return;
  FMaxCount = AValue;
  Cut();
}

void TvlMRUItems::Delete(Integer AIndex) {
  TvlMRUItem* item = Items(AIndex);
  FItems.erase(FItems.begin() + AIndex);
  Free(item);
}

void TvlMRUItems::ClearItems() {
  while (!FItems.empty()) Delete(Count() - 1);
}

// --- Weak object links
// ------------------------------------------------------------------------------------------------------

namespace {

// The live links by the object they point at; exists while a link exists.
struct TObjectLinkController {
  // A target may have many links, so the map is a multimap keyed by the target.
  std::unordered_multimap<TObject*, TvlObjectLink*> Links;
};

TObjectLinkController* gLinkController = nullptr;
// Counts link objects, including those whose target is already cleared; the map holds only links
// whose target is still set.
Integer gLinkCount = 0;

}  // namespace

TvlObjectLink* vlAddObjectLink(TObject* AObject) {
  if (!AObject) return nullptr;
  // The controller is created with the first link and deleted when the count returns to zero.
  if (!gLinkController) gLinkController = new TObjectLinkController();
  auto* link = New<TvlObjectLink>();
  link->Ref = AObject;
  gLinkController->Links.emplace(AObject, link);
  ++gLinkCount;
  return link;
}

void vlRemoveObjectLink(TvlObjectLink* ALink) {
  if (!ALink) return;
  // A link whose target was cleared is no longer in the map, so only a still-set Ref is searched
  // for.
  if (ALink->Ref && gLinkController) {
    auto range = gLinkController->Links.equal_range(ALink->Ref);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == ALink) {
        gLinkController->Links.erase(it);
        break;
      }
  }
  Free(ALink);
  if (--gLinkCount == 0) {
    delete gLinkController;
    gLinkController = nullptr;
  }
}

void vlClearObjectLinks(TObject* AObject) {
  if (!gLinkController || !AObject) return;
  auto range = gLinkController->Links.equal_range(AObject);
  // Links stay allocated with Ref nil until their holders remove them; only the map entries go.
  for (auto it = range.first; it != range.second; ++it) it->second->Ref = nullptr;
  gLinkController->Links.erase(range.first, range.second);
}

void vlClearObjectLinksOfTree(TComponent* AComponent) {
  if (!gLinkController || !AComponent) return;
  vlClearObjectLinks(AComponent);
  // Recurses through owned components, so each level of the ownership tree is cleared.
  for (Integer i = 0; i < AComponent->ComponentCount(); ++i) vlClearObjectLinksOfTree(AComponent->Components(i));
}

Integer vlObjectLinkCount() { return gLinkCount; }

// --- TvlFreeNotificator
// ---------------------------------------------------------------------------------------------------------

void TvlFreeNotificator::AddSender(TComponent* ASender) {
  if (ASender) ASender->FreeNotification(this);
}

void TvlFreeNotificator::RemoveSender(TComponent* ASender) {
  if (ASender) ASender->RemoveFreeNotification(this);
}

void TvlFreeNotificator::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && FOnFreeNotification) FOnFreeNotification(AComponent);
}

// --- Free routines
// ---------------------------------------------------------------------------------------------------------------

void vlMakeUniqueComponentName(TComponent* AOwner, TComponent* AParentComponent, TComponent* ANewItem,
                               String& AName, const String& ABaseText, const String& AClassNamePrefix) {
  String s;
  for (Char c : ABaseText)
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_') s += c;
  // An empty name, or one that starts with a digit, is prefixed with the class name: "2nd" on
  // TvlFooItem with prefix "Tvl" becomes "FooItem2nd".
  if ((s.empty() || (s[0] >= u'0' && s[0] <= u'9')) && ANewItem) {
    String className = ANewItem->ClassName();
    if (!className.empty()) {
      if (!AClassNamePrefix.empty() && StartsTextAscii(AClassNamePrefix, className)) {
        s = className.substr(AClassNamePrefix.size()) + s;
      } else {
        s = className + s;
        // Without a matching prefix, a leading T is dropped: TColumn gives "Column".
        if (s[0] == u'T') s.erase(0, 1);
      }
    }
  }
  const String stem = (AParentComponent ? AParentComponent->Name() : String()) + s;
  // An empty ABaseText is always numbered: parent "Grid", class TvlFooItem and prefix "Tvl" give
  // "GridFooItem1", then "GridFooItem2" if that is taken.
  Integer counter = ABaseText.empty() ? 1 : 0;
  for (;;) {
    String candidate = counter > 0 ? stem + IntToStr(counter) : stem;
    bool taken = false;
    if (AOwner)
      for (Integer i = 0; i < AOwner->ComponentCount() && !taken; ++i) {
        TComponent* c = AOwner->Components(i);
        // The new item's own name does not count, and names are compared without case.
        taken = c != ANewItem && SameText(c->Name(), candidate);
      }
    if (!taken) {
      AName = candidate;
      return;
    }
    ++counter;
  }
}

void vlRenameOwnedItems(TComponent* AOwner, TComponent* AItemsOwner, const String& ANewName,
                        const TvlGetComponentItemEvent& AGetItem, Integer ACount, const String& AOldName) {
  // Components inherited from an ancestor form keep their names.
  if (AOwner && AOwner->ComponentState().Contains(csAncestor)) return;
  // Every name begins with the empty name: there is nothing to rename then.
  if (AOldName.empty()) return;
  for (Integer i = 0; i < ACount; ++i) {
    TComponent* item = AGetItem(i);
    if (!item || item->Owner() != AItemsOwner) continue;
    const String& name = item->Name();
    // Only names longer than the old prefix are renamed: old "Grid", new "Table", and
    // "GridColumn1" becomes "TableColumn1".
    if (name.size() > AOldName.size() && StartsTextAscii(AOldName, name)) {
      try {
        // A name clash raises EComponentError; that item keeps its old name and the loop goes on.
        item->SetName(ANewName + name.substr(AOldName.size()));
      } catch (const EComponentError&) {
      }
    }
  }
}

void vlCallNotifyEvent(const TNotifyEvent& AEvent, TObject* ASender) {
  if (AEvent) AEvent(ASender);
}

void vlCopyListItems(TList* ASource, TList* ADest) {
  // The destination's count is set first so that every index written already exists.
  ADest->SetCount(ASource->Count());
  for (Integer i = 0; i < ASource->Count(); ++i) ADest->SetItems(i, ASource->Items(i));
}

Boolean vlSameMethod(const TMethod& A, const TMethod& B) { return A == B; }

TPersistent* vlGetPersistentOwner(TPersistent* APersistent) { return APersistent->GetOwner(); }

Integer vlDivRoundUp(Integer A, Integer B) {
  Integer q = IntDiv(A, B);
  // Rounds the quotient up when a remainder is left: 7 and 2 give 3 remainder 1, hence 4.
  return IntMod(A, B) != 0 ? q + 1 : q;
}

TSize vlMakeExtent(Integer AWidth, Integer AHeight) { return TSize{AWidth, AHeight}; }

Integer vlRangeMiddle(Integer A, Integer B) {
  Int64 sum = Int64(A) + Int64(B);
  // Computes in 64 bits so the sum cannot overflow, and rounds toward minus infinity: 3 and 4 give
  // 3, while -3 and 0 give (-4)/2 = -2.
  return static_cast<Integer>(sum > 0 ? sum / 2 : (sum - 1) / 2);
}

Boolean vlMemoryStreamsEqual(TMemoryStream* AStream1, TMemoryStream* AStream2) {
  // Two nil streams are equal; one nil stream is not.
  if (!AStream1 || !AStream2) return AStream1 == AStream2;
  Int64 size = AStream1->Size();
  if (size != AStream2->Size()) return false;
  // Empty streams are equal without comparing memory, which may not be allocated.
  return size == 0 || std::memcmp(AStream1->Memory(), AStream2->Memory(), static_cast<size_t>(size)) == 0;
}

// Zero counts as positive, so the answer is never 0.
Integer vlFloatSign(Double AValue) { return AValue >= 0 ? 1 : -1; }

void vlSetThreadHook(win::HHOOK__*& AHook, Integer AHookKind, LRESULT (*AHookProc)(int, WPARAM, LPARAM)) {
  // Installs a hook on the current thread only, with no module handle; AHook is nil when the call
  // fails.
  AHook = win::SetWindowsHookExW(AHookKind, AHookProc, nullptr, win::GetCurrentThreadId());
}

void vlReleaseThreadHook(win::HHOOK__*& AHook) {
  if (AHook) {
    win::UnhookWindowsHookEx(AHook);
    // Cleared so that a second release does nothing.
    AHook = nullptr;
  }
}

String vlGetLocaleText(Cardinal ALocale, Cardinal ALCType, const String& ADefault) {
  String text;
  // ADefault is returned whenever the locale query fails.
  if (!GetLocaleText(ALocale, ALCType, text)) return ADefault;
  return text;
}

Integer vlCharSizeAt(const String& AText, Integer AIndex) {
  // AIndex is 1-based; outside 1..size the answer is 0.
  if (AIndex < 1 || static_cast<size_t>(AIndex) > AText.size()) return 0;
  const Char* p = AText.c_str() + (AIndex - 1);
  if (*p == 0) return 1;  // an embedded NUL is one character
  // CharNextW steps over the whole character, so a surrogate pair or combining sequence answers
  // more than 1.
  return static_cast<Integer>(CharNextW(p) - p);
}

String vlGetTextBeforeBar(const String& AText) {
  size_t bar = AText.find(u'|');
  return bar == String::npos ? AText : AText.substr(0, bar);
}

String vlGetTextAfterBar(const String& AText) {
  size_t bar = AText.find(u'|');
  return bar == String::npos ? AText : AText.substr(bar + 1);
}
