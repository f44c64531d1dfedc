/*
 * Implements assignment between persistent objects, components that own, name and notify one
 * another, deferred freeing under dispatch holds, and collections of typed items. An owner keeps
 * its components in FComponents, checks each name against their siblings and points a published
 * field of that name at the component. Removal and destruction reach owners and free-notification
 * partners through Notification. FreeLater and TDispatchHold::Release split Free in two: the
 * leading part runs at once, and the rest runs when the hold covering the component is released.
 * Collections give each item a rising ID and report changes through Update unless an update count
 * is held.
 */
#include "platform/classes/Classes.h"

#include <algorithm>
#include <exception>
#include <mutex>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TPersistent)
CL_IMPLEMENT_CLASS(TInterfacedPersistent)
// Name is written in the component's header, not as a property.
CL_IMPLEMENT_CLASS_PUBLISHED(TComponent, P) {
  P.Property(u"Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  P.Property(u"Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}
CL_IMPLEMENT_CLASS(TCollectionItem)
CL_IMPLEMENT_CLASS(TCollection)
CL_IMPLEMENT_CLASS(TOwnedCollection)
CL_IMPLEMENT_CLASS(TComponentList)

// --- TPersistent --------------------------------------------------------------

void TPersistent::Assign(TPersistent* Source) {
  // Double dispatch: the source may copy itself into this object through AssignTo, whose default
  // raises the conversion error. A nil source raises that error at once, with nil as the source's
  // name.
  if (Source) {
    Source->AssignTo(this);
  } else {
    AssignError(nullptr);
  }
}

// This is reached when neither side knows the other. The error is raised from the destination's
// side, so the message names the source, then the destination.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  // Example: assigning nil to a TCollection raises "Cannot assign a nil to a TCollection".
  String source = Source ? Source->ClassName() : String(u"nil");
  throw EConvertError(u"Cannot assign a " + source + u" to a " + ClassName());
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

// With an owner whose path is "Form1", the result is "Form1." followed by this class's name. With
// no owner, or an owner whose path is empty, the result is the class name alone.
String TPersistent::GetNamePath() {
  TPersistent* owner = GetOwner();
  String s = owner ? owner->GetNamePath() : String();
  if (!s.empty()) s += u'.';
  return s + ClassName();
}

HRESULT TInterfacedPersistent::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

HRESULT TComponent::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

// --- TComponent ---------------------------------------------------------------

namespace {

[[noreturn]] void ComponentError(const String& Msg) { throw EComponentError(Msg); }

// Guards the finder list. FindGlobalComponent copies the list under this lock and calls the
// finders without it, so a finder may register or unregister finders.
std::mutex gGlobalFindersLock;
std::vector<TFindGlobalComponent>& GlobalFinders() {
  static std::vector<TFindGlobalComponent> finders;
  return finders;
}

}  // namespace

// With an owner, joining goes through InsertComponent, so the name is checked and the owner is
// notified.
void TComponent::Create(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

void TComponent::BeforeDestruction() {
  // Destroy calls Destroying again; the csDestroying flag makes that second call return at once.
  if (!FComponentState.Contains(csDestroying)) Destroying();
}

// The order is: mark this component and all it owns as destroying, drop fixups and free
// notifications, free the owned components last to first, and only then leave the owner's list.
void TComponent::Destroy() {
  Destroying();
  RemoveFixupReferences(this);
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
  inherited::Destroy();
}

// Clears any weak reference taken after RemoveFreeNotifications cleared them.
TComponent::~TComponent() { ClearWeakRefs(); }

bool TComponent::FreeLater() {
  // Answers true when the free is deferred now or already was. Answers false when the caller must
  // free at once, because no hold covers this component and it is not inside a dispatch.
  if (FFreePending) return true;
  // The outermost hold on this component or on one it encloses: an inner
  // edit's message may outlast the editor's own focus message.
  TDispatchHold* hold = TDispatchHold::FInnermost ? TDispatchHold::OutermostWithin(this) : nullptr;
  if (!hold && FDispatchDepth == 0) return false;
  // When the hold is on another component (one enclosing or enclosed by this), this component
  // joins that hold's deferred chain and gains one dispatch depth, which Release takes back. A
  // hold on this component itself is finished directly through ALast.
  if (hold && hold->FComponent != this) {
    ++FDispatchDepth;
    FNextDeferred = hold->FDeferred;
    hold->FDeferred = this;
  }
  FFreePending = true;
  // What Free runs first keeps its place: BeforeDestruction (a form hides
  // and tells OnDestroy there), then the leading part of the destruction.
  BeforeDestruction();
  Destroying();
  // The component leaves its owner and its notification partners now, so nothing reaches it while
  // its freeing waits.
  Detach();
  return true;
}

void TComponent::Detach() {
  RemoveFixupReferences(this);
  RemoveFreeNotifications();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::FinishFree() noexcept(false) {
  FFreePending = false;
  // BeforeDestruction ran when Free was asked. The hold's destructor runs
  // this; while another exception unwinds the stack, one raised by the
  // destruction would end the program, so it is dropped then.
  if (std::uncaught_exceptions() > 0) {
    try {
      Destroy();
    } catch (...) {
    }
  } else {
    Destroy();
  }
  // The memory is released only after Destroy has returned, or after its error was dropped during
  // an unwind.
  FreeInstance();
}

namespace {

// AInner lies within AOuter: AOuter is one of its parents or owners, or
// theirs.
bool Encloses(TComponent* AOuter, TComponent* AInner) {
  // Checks the parent chain first, then the owner chain. A component does not enclose itself.
  for (TComponent* c = AInner->GetParentComponent(); c; c = c->GetParentComponent())
    if (c == AOuter) return true;
  for (TComponent* c = AInner->Owner(); c; c = c->Owner())
    if (c == AOuter) return true;
  return false;
}

}  // namespace

TDispatchHold* TDispatchHold::OutermostWithin(TComponent* AComponent) {
  // Walks outwards from the innermost hold and keeps the last match. The result is the outermost
  // hold that is on AComponent, on something it encloses, or, for holds with contents, on
  // something enclosing it.
  TDispatchHold* found = nullptr;
  for (TDispatchHold* h = FInnermost; h; h = h->FOuter)
    if (h->FComponent == AComponent || Encloses(AComponent, h->FComponent) ||
        (h->FWithContents && Encloses(h->FComponent, AComponent)))
      found = h;
  return found;
}

// Drains this hold's deferred chain. ALast says the held component itself is to be finished as
// well.
void TDispatchHold::Release(bool ALast) noexcept(false) {
  // Each freeing runs even when one raises; the first error goes on.
  std::exception_ptr error;
  // Errors are caught per component so the rest still run; only the first is kept and rethrown at
  // the end.
  const auto finish = [&error](TComponent* c) {
    try {
      c->FinishFree();
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  };
  const auto release = [&finish](TComponent* c) {
    c->FNextDeferred = nullptr;
    // A deferred component is finished only when its last dispatch depth goes. Example: at depth 2
    // (its own dispatch plus the hold's), release drops it to 1, and it waits for its own dispatch
    // to end.
    if (--c->FDispatchDepth == 0 && c->FFreePending) finish(c);
  };
  // What the held component encloses goes before it: the held one's
  // destruction would reach it again, and its own reads its parent (and may
  // hold it: it stays held meanwhile, so that it goes below, once).
  if (ALast && FWithContents) {
    ++FComponent->FDispatchDepth;
    // Unlinks the enclosed entries in place through a pointer to each link, leaving the others in
    // their chain order.
    for (TComponent** link = &FDeferred; TComponent* c = *link;) {
      if (!Encloses(FComponent, c)) {
        link = &c->FNextDeferred;
        continue;
      }
      *link = c->FNextDeferred;
      release(c);
    }
    --FComponent->FDispatchDepth;
  }
  if (ALast) finish(FComponent);
  // FDeferred is read afresh on each turn, so entries added while the held component was finished
  // are released too.
  while (TComponent* c = FDeferred) {
    FDeferred = c->FNextDeferred;
    release(c);
  }
  if (error) std::rethrow_exception(error);
}

void TComponent::ClearWeakRefs() {
  // Unlinks each reference from the head and nils its target, so a reference read later sees nil
  // instead of a freed component.
  while (FWeakRefs) {
    TWeakReference* r = FWeakRefs;
    FWeakRefs = r->FNext;
    r->FTarget = nullptr;
    r->FPrev = r->FNext = nullptr;
  }
}

void TComponent::Destroying() {
  // Marks this component and every component it owns, skipping subtrees that are already marked.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Takes components from the back and removes each before Free, so the list never holds a freed
    // pointer.
    TComponent* instance = FComponents.back();
    RemoveComponent(instance);
    Free(instance);
  }
}

TComponent* TComponent::Components(Integer Index) const {
  // An index out of range raises through TList::Error, with the index in the message.
  if (Index < 0 || Index >= ComponentCount()) TList::Error(u"List index out of bounds (%d)", Index);
  return FComponents[static_cast<size_t>(Index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

void TComponent::SetComponentIndex(Integer Value) {
  if (!FOwner) return;
  Integer cur = ComponentIndex();
  if (cur < 0) return;
  Integer count = FOwner->ComponentCount();
  // Clamps the target. Example: with 3 siblings, Value 7 becomes 2 and -1 becomes 0. An unowned or
  // unlisted component is left where it is.
  if (Value < 0) Value = 0;
  if (Value >= count) Value = count - 1;
  if (Value == cur) return;
  auto& list = FOwner->FComponents;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TComponent::Insert(TComponent* AComponent) {
  // Sets only the list entry and the owner link. InsertComponent adds validation, the owner's
  // field and the notification around this.
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  // The owner link is cleared even when the component was not in the list.
  AComponent->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Order: the container must accept the component and its name must be free among the new
  // siblings. Then it leaves its old owner (which notifies there), joins this one, sets the
  // owner's field, and the insertion is announced.
  AComponent->ValidateContainer(this);
  ValidateRename(AComponent, String(), AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  ValidateRename(AComponent, AComponent->FName, String());
  Notification(AComponent, opRemove);
  // The owner's field is cleared before Remove, while FOwner still points at this owner, because
  // SetReference needs the owner.
  AComponent->SetReference(false);
  Remove(AComponent);
}

TComponent* TComponent::FindComponent(const String& AName) const {
  // An empty name never matches; names are compared without regard to case through SameText.
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::SetName(const String& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    ComponentError(u"Component name \"" + NewName + u"\" is not valid");
  if (FOwner) {
    FOwner->ValidateRename(this, FName, NewName);
  } else {
    // An unowned component's new name is checked against the components it owns itself. With no
    // component to exempt, any match raises.
    ValidateRename(nullptr, FName, NewName);
  }
  // The owner's field follows the rename: it is cleared under the old name and set under the new
  // one.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ChangeName(const String& NewName) { FName = NewName; }

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
  // An empty name never clashes. The same component may change only the case of its name, for
  // example "Button1" to "BUTTON1". Any other component with that name raises.
  if (NewName.empty()) return;
  if (AComponent && SameText(CurName, NewName)) return;
  TComponent* found = FindComponent(NewName);
  if (found && found != AComponent) ComponentError(u"A component named " + NewName + u" already exists");
}

// The new container asks the component whether it accepts the insertion; the default accepts it.
void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::ValidateInsert(TComponent*) {}

// Points the owner's published field of this component's name at it (or
// clears it), as form classes expect of their component fields.
void TComponent::SetReference(Boolean Enable) {
  if (!FOwner || FName.empty()) return;
  // The field is set only when it has a setter and its recorded class, if any, is one this
  // component inherits from.
  const TPublishedField* field = FindPublishedField(FOwner->ClassType(), FName);
  if (field && field->Set && (!field->FieldClass || InheritsFrom(field->FieldClass)))
    field->Set(*field, FOwner, Enable ? this : nullptr);
}

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

void TComponent::SetAncestor(Boolean Value) {
  if (Value) FComponentState.Include(csAncestor);
  else FComponentState.Exclude(csAncestor);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetDesigning(Boolean Value, Boolean SetChildren) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  // With SetChildren false, only this component changes.
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::SetInline(Boolean Value) {
  if (Value) FComponentState.Include(csInline);
  else FComponentState.Exclude(csInline);
}

void TComponent::SetDesignInstance(Boolean Value) {
  if (Value) FComponentState.Include(csDesignInstance);
  else FComponentState.Exclude(csDesignInstance);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  // Nil and self are ignored. Links are two-way: the partner's call finds this component already
  // listed and stops, so the recursion ends after one round.
  if (!AComponent || AComponent == this) return;
  if (!FOwner || AComponent->FOwner != FOwner) {
    // Components of one owner are told through the owner's broadcast.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  // The flag is set even for same-owner partners, which get no list entry.
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
  if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
  // An owned component keeps the flag even when its list empties.
  if (FFreeNotifies.empty() && !FOwner) FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  // Unlinks both sides, so neither is told when the other goes.
  AComponent->RemoveNotification(this);
}

// Tells every component linked by a free notification that this one goes.
// Each link is taken out before the call, so an override that does not call
// the inherited Notification cannot make this loop forever.
void TComponent::RemoveFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  // After the notifications, so that a reference taken by one of them turns
  // nil too.
  ClearWeakRefs();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // A removal first drops any free-notification link to the removed component; then the event goes
  // to every owned component.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // From the last down; a handler may remove components from the list.
  for (size_t i = FComponents.size(); i > 0; --i) {
    // Skips indices that an earlier handler made stale by shrinking the list.
    if (i > FComponents.size()) continue;
    FComponents[i - 1]->Notification(AComponent, Operation);
  }
}

void TComponent::GetChildren(TGetChildProc, TComponent*) {}
TComponent* TComponent::GetChildOwner() { return nullptr; }
TComponent* TComponent::GetChildParent() { return this; }
void TComponent::SetChildOrder(TComponent*, Integer) {}
Boolean TComponent::HasParent() { return false; }
TComponent* TComponent::GetParentComponent() { return nullptr; }
void TComponent::SetParentComponent(TComponent*) {}

// Loading ends here, with csLoading cleared.
void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

String TComponent::GetNamePath() { return FName; }

void TComponent::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Without a component ancestor, the stored position is compared against 0.
  auto* ancestor = Is<TComponent>(Filer->Ancestor()) ? static_cast<TComponent*>(Filer->Ancestor()) : nullptr;
  // FDesignInfo packs Left in the low 16 bits and Top in the high 16. Each half is written only
  // when it differs from the ancestor's. Example: 0x00200010 against 0x00200000 writes Left (16)
  // only.
  uint32_t mine = static_cast<uint32_t>(FDesignInfo);
  uint32_t theirs = ancestor ? static_cast<uint32_t>(ancestor->FDesignInfo) : 0;
  Filer->DefineProperty(u"Left", TReaderProc(this, &TComponent::ReadLeft), TWriterProc(this, &TComponent::WriteLeft),
                        (mine & 0xFFFF) != (theirs & 0xFFFF));
  Filer->DefineProperty(u"Top", TReaderProc(this, &TComponent::ReadTop), TWriterProc(this, &TComponent::WriteTop),
                        (mine >> 16) != (theirs >> 16));
}

void TComponent::ReadLeft(TReader* Reader) {
  // Only the low 16 bits of the value read are kept; they replace Left and leave Top as it was.
  uint32_t v = static_cast<uint32_t>(Reader->ReadInteger()) & 0xFFFF;
  FDesignInfo = static_cast<LongInt>((static_cast<uint32_t>(FDesignInfo) & 0xFFFF0000u) | v);
}

void TComponent::ReadTop(TReader* Reader) {
  uint32_t v = static_cast<uint32_t>(Reader->ReadInteger()) & 0xFFFF;
  FDesignInfo = static_cast<LongInt>((static_cast<uint32_t>(FDesignInfo) & 0xFFFFu) | (v << 16));
}

void TComponent::WriteLeft(TWriter* Writer) {
  // The SmallInt cast writes a half above 0x7FFF as a negative number, so 0xFFFF is written as -1,
  // and ReadLeft masks it back to 0xFFFF.
  Writer->WriteInteger(static_cast<SmallInt>(static_cast<uint32_t>(FDesignInfo) & 0xFFFF));
}

void TComponent::WriteTop(TWriter* Writer) {
  Writer->WriteInteger(static_cast<SmallInt>(static_cast<uint32_t>(FDesignInfo) >> 16));
}

TPersistent* TComponent::GetOwner() { return FOwner; }

void RegisterFindGlobalComponentProc(TFindGlobalComponent AFindGlobalComponent) {
  std::lock_guard<std::mutex> lock(gGlobalFindersLock);
  auto& list = GlobalFinders();
  // Registering a finder that is already listed does nothing.
  if (std::find(list.begin(), list.end(), AFindGlobalComponent) == list.end()) list.push_back(AFindGlobalComponent);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent AFindGlobalComponent) {
  std::lock_guard<std::mutex> lock(gGlobalFindersLock);
  auto& list = GlobalFinders();
  // Removes every copy of the finder.
  list.erase(std::remove(list.begin(), list.end(), AFindGlobalComponent), list.end());
}

TComponent* FindGlobalComponent(const String& Name) {
  std::vector<TFindGlobalComponent> finders;
  {
    std::lock_guard<std::mutex> lock(gGlobalFindersLock);
    finders = GlobalFinders();
  }
  // Finders are asked in registration order, and the first non-nil answer wins.
  for (TFindGlobalComponent f : finders)
    if (TComponent* c = f(Name)) return c;
  return nullptr;
}

// --- TCollectionItem ----------------------------------------------------------

void TCollectionItem::Create(TCollection* Collection) { SetCollection(Collection); }

void TCollectionItem::Destroy() {
  // Leaving the collection goes through RemoveItem, which sends cnExtracting and calls Changed.
  RemoveFixupReferences(this);
  SetCollection(nullptr);
  inherited::Destroy();
}

void TCollectionItem::SetCollection(TCollection* Value) {
  // To move between collections, the item leaves the old one first, then enters the new one
  // through InsertItem, which raises for a wrong item class.
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

Integer TCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<Integer>(it - items.begin());
}

void TCollectionItem::SetIndex(Integer Value) {
  Integer cur = GetIndex();
  // MoveItem clamps the target index. An item outside any collection ignores the call.
  // Changed(true) reports the whole collection.
  if (cur >= 0 && cur != Value) {
    FCollection->MoveItem(cur, Value);
    Changed(true);
  }
}

String TCollectionItem::GetDisplayName() { return ClassName(); }

void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

String TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  // Example: an item at index 2 of a collection whose path is "Form1.Columns" gives
  // "Form1.Columns[2]".
  return FCollection->GetNamePath() + u"[" + IntToStr(GetIndex()) + u"]";
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

void TCollectionItem::Changed(Boolean AllItems) {
  // Nothing is reported while the collection's update count is held. AllItems passes nil, which
  // stands for the whole collection.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection --------------------------------------------------------------

void TCollection::Create(TCollectionItemClass ItemClass) { FItemClass = ItemClass; }

void TCollection::Destroy() {
  // Holds the update count at 1, so freeing each item calls no Update. Each item's own removal
  // shortens the list, which ends the loop.
  FUpdateCount = 1;
  while (!FItems.empty()) Free(FItems.back());
  inherited::Destroy();
}

TCollectionItem* TCollection::Add() {
  // The new item joins this collection through InsertItem while it is being made.
  if (!FItemClass) throw EListError(u"Collection has no item class");
  return CreateFrom(FItemClass, this);  // FItemClass.Create(Self)
}

TCollectionItem* TCollection::Insert(Integer Index) {
  // The item is added at the end, then moved. Insert(0) on 3 items puts the new one first; an
  // index past the end leaves it last.
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error(u"List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)];
}

// Copies Value into the existing item instead of replacing the pointer.
void TCollection::SetItems(Integer Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

void TCollection::SetCapacity(Integer Value) {
  // Only grows the reserved storage; zero or a negative value does nothing.
  if (Value > 0) FItems.reserve(static_cast<size_t>(Value));
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  // cnDeleting is sent before the free; the item's own removal then sends cnExtracting.
  Notify(item, cnDeleting);
  Free(item);
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // Clearing sends a single Update, which EndUpdate sends even when a free raises.
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  while (!FItems.empty()) Free(FItems.back());
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // The count never goes below zero, and Changed sends Update only once it reaches zero.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::SetItemName(TCollectionItem*) {}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  // Only another collection is accepted here: this one is cleared and one item is added per source
  // item, each copied by its own Assign, all under one update. Any other source goes to
  // TPersistent::Assign.
  if (auto* src = Is<TCollection>(Source) ? static_cast<TCollection*>(Source) : nullptr) {
    BeginUpdate();
    {
      Finally endUpdate([&] { EndUpdate(); });
      Clear();
      // The loop walks a copy of the source's list, so changes to that list during the copy do not
      // disturb it.
      for (TCollectionItem* item : std::vector<TCollectionItem*>(src->FItems)) Add()->Assign(item);
    }
    return;
  }
  inherited::Assign(Source);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  // An item of another class is refused before anything changes.
  if (!FItemClass || !Item->InheritsFrom(FItemClass.Class())) throw EListError(u"Invalid property value");
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID;
  // IDs rise with each insertion and are not reused. The counter steps through unsigned
  // arithmetic, so past the largest Integer it wraps to the smallest.
  FNextID = static_cast<Integer>(static_cast<Cardinal>(FNextID) + 1u);
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Extraction is announced while the item is still in the list.
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::MoveItem(Integer CurIndex, Integer NewIndex) {
  // NewIndex is clamped to the list, while CurIndex must already be valid, as SetIndex ensures.
  Integer count = Count();
  if (NewIndex < 0) NewIndex = 0;
  if (NewIndex >= count) NewIndex = count - 1;
  TCollectionItem* item = FItems[static_cast<size_t>(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, item);
}

String TCollection::PropName() {
  TPersistent* owner = GetOwner();
  // Looks for the owner's class property that returns this collection. The cached name is kept
  // while it still does; otherwise the property list is searched. An empty result means no
  // property holds this collection.
  if (!owner) return FPropName;
  if (!FPropName.empty()) {
    const TPropInfo* p = GetPropInfo(owner, FPropName);
    if (p && p->PropType && p->PropType->Kind == tkClass && GetObjectProp(owner, p) == this) return FPropName;
  }
  FPropName.clear();
  for (const TPropInfo* p : GetPropList(owner)) {
    if (!p->PropType || p->PropType->Kind != tkClass || !p->Getter) continue;
    if (GetObjectProp(owner, p) == this) {
      FPropName = p->Name;
      break;
    }
  }
  return FPropName;
}

String TCollection::GetNamePath() {
  String result = ClassName();
  TPersistent* owner = GetOwner();
  // Falls back to the class name when the owner, its path or the property name is missing;
  // otherwise the result is the owner's path, a dot and the property name.
  if (!owner) return result;
  String s = owner->GetNamePath();
  if (s.empty()) return result;
  String p = PropName();
  if (p.empty()) return result;
  return s + u'.' + p;
}

void TOwnedCollection::Create(TPersistent* AOwner, TCollectionItemClass ItemClass) {
  FOwner = AOwner;
  TCollection::Create(ItemClass);
}

// --- TComponentList -----------------------------------------------------------

// The hidden component that receives the free notifications of the listed
// components.
class TComponentListNexus : public TComponent {
  CL_CLASS(TComponentListNexus, TComponent)
 public:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    // The list is told first; then the base Notification drops the link.
    if (Operation == opRemove && FList) FList->HandleFreeNotify(AComponent);
    inherited::Notification(AComponent, Operation);
  }
  TComponentList* FList{};
};
CL_IMPLEMENT_CLASS(TComponentListNexus)

void TComponentList::Destroy() {
  inherited::Destroy();
  // The nexus is detached from this list before it is freed, so its own destruction no longer
  // reaches the list.
  if (FNexus) static_cast<TComponentListNexus*>(FNexus)->FList = nullptr;
  FreeAndNil(FNexus);
}

void TComponentList::HandleFreeNotify(TComponent* AComponent) {
  // The component is being freed: take it out without freeing it again.
  while (TObjectList::IndexOf(AComponent) >= 0) TObjectList::Extract(AComponent);
}

void TComponentList::Notify(Pointer Ptr, TListNotification Action) {
  auto* comp = static_cast<TComponent*>(static_cast<TObject*>(Ptr));
  if (comp) {
    // The nexus is made, unowned, when the first component is listed.
    if (!FNexus) {
      auto* nexus = New<TComponentListNexus>(nullptr);
      nexus->FList = this;
      FNexus = nexus;
    }
    // Each add links the nexus to the component. A removal unlinks it only once no copy remains,
    // because the link has one entry per component however often it is listed.
    if (Action == lnAdded) {
      FNexus->FreeNotification(comp);
    } else if (TObjectList::IndexOf(comp) < 0) {
      // The last copy left the list.
      FNexus->RemoveFreeNotification(comp);
    }
  }
  inherited::Notify(Ptr, Action);
}

void (*ApplicationHandleException)(TObject* Sender) = nullptr;
