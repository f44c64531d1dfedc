/*
 * Repository items each own a properties object of the class their type asks for, and pass its
 * change events on to a list of listeners. When an item is destroyed, each listener is removed and
 * told. An item links to at most one repository through SetRepository, which keeps that
 * repository's item list in step. A repository reports the items that share a given owner as its
 * streaming children and frees all its items when cleared or destroyed; each item unlinks itself
 * as it goes. A process-wide default repository is made on first request and freed by an explicit
 * call.
 */
#include "lib/editors/framework/vlEditRepository.h"

#include <algorithm>

#include "lib/editors/framework/vlEdit.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Strings.h"

namespace {

TvlEditRepository* gDefaultRepository = nullptr;

// GetBaseName strips this prefix from the class name.
const char16_t kItemClassPrefix[] = u"TvlEditRepository";

}  // namespace

TvlEditRepository* vlGetDefaultEditRepository() {
  // Made with a null owner, so only vlFreeDefaultEditRepository frees it.
  if (!gDefaultRepository) gDefaultRepository = New<TvlEditRepository>(static_cast<TComponent*>(nullptr));
  return gDefaultRepository;
}

void vlFreeDefaultEditRepository() { FreeAndNil(gDefaultRepository); }

// --- TvlEditRepositoryItem ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryItem::Properties, &TvlEditRepositoryItem::SetProperties);
  P.Property(u"Repository", &TvlEditRepositoryItem::Repository, &TvlEditRepositoryItem::SetRepository);
}

void TvlEditRepositoryItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FProperties = CreateFrom(GetEditPropertiesClass(), static_cast<TPersistent*>(this));
  // Routes the properties' change event to PropertiesChanged, which passes it on to every
  // listener.
  FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TvlEditRepositoryItem::PropertiesChanged));
}

void TvlEditRepositoryItem::Destroy() {
  // Each listener forgets the item and may leave the list meanwhile.
  while (!FListeners.empty()) {
    // The listener is popped before it is called, so its own RemoveListener finds nothing. The
    // loop re-reads the size because a callback may remove other listeners too.
    IvlEditRepositoryItemListener* listener = FListeners.back();
    FListeners.pop_back();
    listener->RepositoryItemFreed(this);
  }
  // Unlinks from the repository's list before the properties are freed.
  SetRepository(nullptr);
  FreeAndNil(FProperties);
  inherited::Destroy();
}

void TvlEditRepositoryItem::AddListener(IvlEditRepositoryItemListener* AListener) {
  // Null and duplicate listeners are ignored, so each listener appears at most once.
  if (!AListener || std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  FListeners.push_back(AListener);
}

void TvlEditRepositoryItem::RemoveListener(IvlEditRepositoryItemListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TvlEditRepositoryItem::PropertiesChanged(TObject*) {
  // From the last added to the first, on a copy: a listener may leave.
  const std::vector<IvlEditRepositoryItemListener*> listeners = FListeners;
  // Each copied listener is checked against the live list, so one removed by an earlier callback
  // in this round is not called.
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
    if (std::find(FListeners.begin(), FListeners.end(), *it) != FListeners.end())
      (*it)->RepositoryItemPropertiesChanged(this);
}

Boolean TvlEditRepositoryItem::PropertiesAreOfClass(TClass AClass) {
  // False when there is no properties object.
  return FProperties && FProperties->InheritsFrom(AClass);
}

String TvlEditRepositoryItem::GetBaseName() {
  const String name = ClassName();
  const String prefix = kItemClassPrefix;
  const Integer p = Pos(prefix, name);
  // Pos is 1-based, so Copy starts just past the prefix. Example: TvlEditRepositoryTextItem in
  // repository Repo gives "Repo" + "TextItem". Without the prefix, only the repository name is
  // returned.
  const String rest = p > 0 ? Copy(name, p + Integer(prefix.size()), Integer(name.size())) : String();
  return (FRepository ? FRepository->Name() : String()) + rest;
}

void TvlEditRepositoryItem::SetRepository(TvlEditRepository* Value) {
  // Avoids removing the item from a repository and adding it back to the same one.
  if (FRepository == Value) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = Value;
  if (FRepository) FRepository->AddItem(this);
}

void TvlEditRepositoryItem::ReadState(TReader* Reader) {
  // While loading, the reader's parent repository is linked before the inherited read of the
  // stored properties.
  if (TvlEditRepository* r = dynamic_cast<TvlEditRepository*>(Reader->Parent())) SetRepository(r);
  inherited::ReadState(Reader);
}

TComponent* TvlEditRepositoryItem::GetParentComponent() { return FRepository; }
Boolean TvlEditRepositoryItem::HasParent() { return FRepository != nullptr; }

void TvlEditRepositoryItem::SetParentComponent(TComponent* Value) {
  // While loading, the link is made in ReadState from the reader's parent instead.
  if (ComponentState().Contains(csLoading)) return;
  if (TvlEditRepository* r = dynamic_cast<TvlEditRepository*>(Value)) SetRepository(r);
}

// --- TvlEditRepository --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditRepository)

void TvlEditRepository::Destroy() {
  // Items are freed while the repository is still intact, because each one unlinks through
  // RemoveItem.
  Clear();
  inherited::Destroy();
}

void TvlEditRepository::Clear() {
  while (!FItems.empty()) Free(FItems.back());
}

TvlEditRepositoryItem* TvlEditRepository::CreateItem(TvlEditRepositoryItemClass ARepositoryItemClass) {
  return CreateItemEx(ARepositoryItemClass, this);
}

TvlEditRepositoryItem* TvlEditRepository::CreateItemEx(TvlEditRepositoryItemClass ARepositoryItemClass,
                                                       TComponent* AOwner) {
  // The owner can differ from the repository; GetChildren streams an item only under the root that
  // owns it.
  TvlEditRepositoryItem* item = CreateFrom(ARepositoryItemClass, AOwner);
  item->SetRepository(this);
  return item;
}

TvlEditRepositoryItem* TvlEditRepository::ItemByName(const String& AName) {
  // Names are identifiers: compared without regard to ASCII case, so that
  // "textitem" finds "TextItem" under the Turkish locale too (where I and i
  // are not each other's capitals).
  for (TvlEditRepositoryItem* item : FItems)
    if (CompareText(item->Name(), AName) == 0) return item;
  return nullptr;
}

void TvlEditRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Items owned by another root are not streamed from this one.
  for (TvlEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TvlEditRepository::AddItem(TvlEditRepositoryItem* AItem) {
  // Keeps FItems free of duplicates.
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}

void TvlEditRepository::RemoveItem(TvlEditRepositoryItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
}
