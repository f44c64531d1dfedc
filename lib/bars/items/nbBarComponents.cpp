/*
 * Bar components pass change notices to every TnbBarComponentList that holds them: a list enters
 * the component's FChangeNotifies in NotifyItem when the component is added and leaves it on
 * removal, and Changed walks that record. TnbObjectList is a list that owns nothing and keeps each
 * object at most once. A group keeps its members in a TnbBarComponentList, refuses any addition
 * that would make a cycle, and passes Enabled and Visible on to every member inside one manager
 * update. Members are streamed as a list of names; names read while loading wait in FItemsNames
 * until Loaded, when every component of the form exists.
 */
#include "lib/bars/items/nbBarComponents.h"

#include <vector>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/Filer.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TnbBarComponent)
CL_IMPLEMENT_CLASS(TnbObjectList)
CL_IMPLEMENT_CLASS(TnbBarComponentList)

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarGroup, P) {
  using T = TnbBarGroup;
  // These defaults equal the values Create sets.
  P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).Default(ivAlways);
}

TnbBarManager* nbBarManagerForOwner(TComponent* AOwner) {
  // The checks run in order: the owner itself, then a manager owned by AOwner (the first in
  // nbBarManagers order wins), then the fallback.
  if (auto* manager = dynamic_cast<TnbBarManager*>(AOwner)) return manager;
  for (Integer i = 0; i < nbBarManagerCount(); ++i)
    if (nbBarManagers(i)->TComponent::Owner() == AOwner) return nbBarManagers(i);
  // The fallback can be a manager with another owner.
  return nbBarManagerCount() > 0 ? nbBarManagers(0) : nullptr;
}

// --- TnbBarComponent ------------------------------------------------------------

void TnbBarComponent::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The list owns no entries; it only records the lists that hold this component.
  FChangeNotifies = New<TObjectList>(false);
}

void TnbBarComponent::Destroy() {
  // With the record freed, later calls to Changed and NotifyItem find nil and do nothing.
  FreeAndNil(FChangeNotifies);
  inherited::Destroy();
}

void TnbBarComponent::Changed(Boolean) {
  if (IsDestroyingNow() || !FChangeNotifies) return;
  for (Integer i = 0; i < FChangeNotifies->Count(); ++i)
    static_cast<TnbBarComponentList*>(FChangeNotifies->Items(i))->ComponentChanged(this);
}

Boolean TnbBarComponent::GetEnabled() { AbstractError(); }
void TnbBarComponent::SetEnabled(Boolean) { AbstractError(); }
void TnbBarComponent::SetVisible(TnbBarItemVisible) { AbstractError(); }

Boolean TnbBarComponent::CanDeleteSelectable(Boolean) {
  TnbBarManager* manager = GetBarManager();
  // Without a manager, deletion is always allowed.
  return !manager || manager->CanDeleteComponent(this);
}

void TnbBarComponent::Delete(TnbBarComponent** AReference, Boolean ADestruction) {
  if (!CanDeleteSelectable(ADestruction)) return;
  if (AReference) *AReference = nullptr;
  TnbBarComponent* self = this;
  // The object is gone after this call, so nothing may touch it afterwards.
  Free(self);
}

void TnbBarComponent::AddOwnerObjects(TList* AList) {
  if (Owner()) AList->Add(Owner());
}

TnbBarSelectionStatus TnbBarComponent::GetSelectionStatus() { return ssUnselected; }

TnbBarCustomizationActions TnbBarComponent::SupportedCustomizationActions() {
  // The base offers delete only.
  return TnbBarCustomizationActions{caDelete};
}

// --- TnbObjectList --------------------------------------------------------------

Integer TnbObjectList::Add(TObject* AObject) {
  // nil is not stored and returns -1.
  if (!AObject) return -1;
  const Integer index = IndexOf(AObject);
  // A repeat returns the existing index; adding X to [A, X] returns 1.
  return index >= 0 ? index : inherited::Add(AObject);
}

void TnbObjectList::AddList(TList* AObjects) {
  if (!AObjects) return;
  // Repeats inside the source collapse to one entry.
  for (Integer i = 0; i < AObjects->Count(); ++i) Add(static_cast<TObject*>(AObjects->Items(i)));
}

void TnbObjectList::CopyFrom(TList* ASource) {
  // Copying the list onto itself would clear the source first, so it is skipped.
  if (!ASource || ASource == this) return;
  Clear();
  SetCapacity(ASource->Capacity());
  for (Integer i = 0; i < ASource->Count(); ++i) Add(static_cast<TObject*>(ASource->Items(i)));
}

void TnbObjectList::CopyTo(TList* ADestination) {
  if (!ADestination || ADestination == this) return;
  ADestination->Clear();
  ADestination->SetCapacity(Capacity());
  // A TnbObjectList destination goes through its own Add, which drops nil and repeats; any other
  // list takes every entry as it is.
  auto* unique = dynamic_cast<TnbObjectList*>(ADestination);
  for (Integer i = 0; i < Count(); ++i)
    if (unique)
      unique->Add(Items(i));
    else
      ADestination->Add(Items(i));
}

void TnbObjectList::XorList(TList* ASourceA, TList* ASourceB) {
  // Either source may be this list: the result is gathered first.
  std::vector<TObject*> result;
  // Takes the objects of AFrom absent from AOther, or all of them when AOther is nil; A=[1,2,3]
  // and B=[2,4] give [1,3,4].
  const auto collect = [&](TList* AFrom, TList* AOther) {
    if (!AFrom) return;
    for (Integer i = 0; i < AFrom->Count(); ++i) {
      auto* object = static_cast<TObject*>(AFrom->Items(i));
      if (!AOther || AOther->IndexOf(object) < 0) result.push_back(object);
    }
  };
  collect(ASourceA, ASourceB);
  collect(ASourceB, ASourceA);
  // The list is cleared only after both passes, since clearing earlier would empty a source that
  // is this list.
  Clear();
  // Add drops repeats, so an object listed twice in A appears once.
  for (TObject* object : result) Add(object);
}

TObject* TnbObjectList::Items(Integer AIndex) const {
  // An index out of range answers nil instead of raising; First and Last rely on this when the
  // list is empty.
  return AIndex >= 0 && AIndex < Count() ? inherited::Items(AIndex) : nullptr;
}

// --- TnbBarComponentList --------------------------------------------------------

TClass TnbBarComponentList::GetItemClass() const { return TnbBarComponent::StaticClass(); }

void TnbBarComponentList::NotifyItem(TComponent* AItem, TListNotification AAction) {
  auto* component = static_cast<TnbBarComponent*>(AItem);
  if (component->FChangeNotifies) {
    // The IndexOf guard keeps each list in the record once, even if it is notified twice.
    if (AAction == lnAdded) {
      if (component->FChangeNotifies->IndexOf(this) < 0) component->FChangeNotifies->Add(this);
    } else if (!component->IsDestroyingNow()) {
      component->FChangeNotifies->Remove(this);
    }
  }
  inherited::NotifyItem(AItem, AAction);
}

// --- TnbBarGroup ----------------------------------------------------------------

void TnbBarGroup::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FItems = New<TnbBarComponentList>();
  FEnabled = true;
  FVisible = ivAlways;
}

void TnbBarGroup::Destroy() {
  FreeAndNil(FItems);
  FreeAndNil(FItemsNames);
  // The group leaves the manager's group list before the inherited destruction.
  if (FBarManager) FBarManager->RemoveFromGroupList(this);
  FBarManager = nullptr;
  inherited::Destroy();
}

// Count is 0 once FItems is nil, which Items relies on during destruction.
Integer TnbBarGroup::Count() const { return FItems ? FItems->Count() : 0; }

TnbBarComponent* TnbBarGroup::Items(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems->Items(AIndex) : nullptr;
}

Integer TnbBarGroup::IndexOf(TnbBarComponent* AItem) const { return FItems->IndexOf(AItem); }

Boolean TnbBarGroup::IsContainedIn(TnbBarComponent* AComponent) {
  // Depth-first over nested groups: if G1 holds G2, G2.IsContainedIn(G1) finds G2 among G1's
  // members and answers true, so G2.Add(G1) raises.
  if (AComponent == this) return true;
  auto* group = dynamic_cast<TnbBarGroup*>(AComponent);
  if (!group) return false;
  for (Integer i = 0; i < group->Count(); ++i)
    if (IsContainedIn(group->Items(i))) return true;
  return false;
}

void TnbBarGroup::Add(TnbBarComponent* AItem) {
  if (!AItem || IndexOf(AItem) >= 0) return;
  // The exception comes before any change, so the members stay as they were.
  if (IsContainedIn(AItem)) throw EnbException(vlGetResourceStringText(nbSBAR_RECURSIVEGROUPS));
  FItems->Add(AItem);
}

void TnbBarGroup::Delete(Integer AIndex) {
  if (AIndex >= 0 && AIndex < Count()) FItems->Delete(AIndex);
}

void TnbBarGroup::Move(Integer AFromIndex, Integer AToIndex) {
  // An index out of range on either side does nothing.
  if (AFromIndex < 0 || AFromIndex >= Count() || AToIndex < 0 || AToIndex >= Count()) return;
  FItems->Move(AFromIndex, AToIndex);
}

void TnbBarGroup::Remove(TnbBarComponent* AItem) { FItems->Remove(AItem); }

Integer TnbBarGroup::Index() { return FBarManager && FBarManager->FGroups ? FBarManager->FGroups->IndexOf(this) : -1; }

void TnbBarGroup::SetIndex(Integer Value) {
  const Integer own = Index();
  // When own is negative there is no manager, and the check returns before FBarManager is read.
  if (own < 0 || Value < 0 || Value >= FBarManager->GroupCount() || Value == own) return;
  FBarManager->FGroups->Move(own, Value);
}

void TnbBarGroup::SetEnabled(Boolean Value) {
  FEnabled = Value;
  // While loading or reading, the members are set without an update bracket on the manager.
  const Boolean reading = ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
  TnbBarManager* manager = reading ? nullptr : FBarManager;
  if (manager) manager->BeginUpdate();
  // EndUpdate runs even when a member raises, so the BeginUpdate above is always balanced.
  Finally endUpdate([&] {
    if (manager) manager->EndUpdate(true);
  });
  // A nested group repeats this for its own members.
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetEnabled(Value);
}

void TnbBarGroup::SetVisible(TnbBarItemVisible Value) {
  FVisible = Value;
  const Boolean reading = ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
  TnbBarManager* manager = reading ? nullptr : FBarManager;
  if (manager) manager->BeginUpdate();
  Finally endUpdate([&] {
    if (manager) manager->EndUpdate(true);
  });
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetVisible(Value);
}

void TnbBarGroup::SetName(const String& NewName) {
  inherited::SetName(NewName);
  // Holding lists are told of the new name.
  Changed();
}

TComponent* TnbBarGroup::GetParentComponent() { return FBarManager; }

void TnbBarGroup::SetParentComponent(TComponent* AParent) {
  auto* manager = dynamic_cast<TnbBarManager*>(AParent);
  // A parent that is not a manager, or the current one, is ignored, so the group never joins a
  // manager's list twice.
  if (!manager || manager == FBarManager) return;
  // On a move between managers the group leaves the old list before joining the new one.
  if (FBarManager) FBarManager->RemoveFromGroupList(this);
  FBarManager = manager;
  FBarManager->AddToGroupList(this);
}

// --- Group streaming: "Items" holds the members' names --------------------------

void TnbBarGroup::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(u"Items", TReaderProc(this, &TnbBarGroup::ReadItems),
                        TWriterProc(this, &TnbBarGroup::WriteItems), ItemsDiffer(Filer));
}

Boolean TnbBarGroup::ItemsDiffer(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TnbBarGroup*>(Filer->Ancestor());
  // Without an ancestor, Items is written only when there are members; with one, it is written
  // when the count or a name at the same position differs, so [A,B] against [B,A] is written.
  if (!ancestor) return Count() > 0;
  if (ancestor->Count() != Count()) return true;
  for (Integer i = 0; i < Count(); ++i)
    if (ancestor->Items(i)->Name() != Items(i)->Name()) return true;
  return false;
}

void TnbBarGroup::ReadItems(TReader* Reader) {
  std::vector<String> names;
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) names.push_back(Reader->ReadString());
  Reader->ReadListEnd();
  // Outside loading, the members are replaced at once.
  if (ComponentState().Contains(csLoading)) {
    // Resolved once every component of the form exists.
    if (!FItemsNames) FItemsNames = New<TStringList>();
    FItemsNames->Clear();
    for (const String& name : names) FItemsNames->Add(name);
    return;
  }
  // The clear comes first, so a name that resolves to nothing simply drops out.
  FItems->Clear();
  for (const String& name : names) ResolveName(name);
}

void TnbBarGroup::WriteItems(TWriter* Writer) {
  Writer->WriteListBegin();
  for (Integer i = 0; i < Count(); ++i) Writer->WriteString(Items(i)->Name());
  Writer->WriteListEnd();
}

void TnbBarGroup::Loaded() {
  inherited::Loaded();
  if (!FItemsNames) return;
  TStringList* names = FItemsNames;
  // The names are detached before resolving, and the Finally frees them even if Add raises.
  FItemsNames = nullptr;
  Finally freeNames([&] { Free(names); });
  for (Integer i = 0; i < names->Count(); ++i) ResolveName(names->Strings(i));
}

// A member named in form data: looked up among the components of the
// manager's owner. A name that finds no item or group, or a group that
// would hold this one, is skipped.
void TnbBarGroup::ResolveName(const String& AName) {
  // The owner of the manager is searched first, and the group's own owner only when there is no
  // manager.
  TComponent* owner = FBarManager ? FBarManager->TComponent::Owner() : Owner();
  if (!owner) return;
  auto* member = dynamic_cast<TnbBarComponent*>(owner->FindComponent(AName));
  if (!member || IsContainedIn(member)) return;
  // Other kinds of TnbBarComponent are skipped.
  if (dynamic_cast<TnbBarGroup*>(member) || dynamic_cast<TnbBarItem*>(member)) Add(member);
}
