// The links of one place: the lists, the recent order, accelerators,
// options, form data, layouts and merging; and the items' link hooks.
#include <algorithm>
#include <climits>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItemLinksInternal.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WeakRef.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"


using nblinks_detail::EraseFrom;
using nblinks_detail::IndexIn;
using nblinks_detail::IsSeparatorLink;
using nblinks_detail::TLinkHandlerHolds;

namespace {

// Computes A*B/C in 64 bits and rounds half away from zero; a zero C answers -1. For example A=10,
// B=20, C=100 gives 200+50=250, then 2; A=-3, B=50, C=100 gives -150-50=-200, then -2.
Integer MulDivRound(Integer A, Integer B, Integer C) {
  if (C == 0) return -1;
  const long long p = static_cast<long long>(A) * B;
  return static_cast<Integer>((p >= 0 ? p + C / 2 : p - C / 2) / C);
}

// Drops separators from the visible list (and from the can-visible list):
// one followed by another separator, and the last one.
void TrimSeparators(std::vector<TnbBarItemLink*>& AVisible, std::vector<TnbBarItemLink*>& ACanVisible) {
  // Walks from the end, so an erase never shifts a position still to be visited and the look at
  // the next entry sees the list as already trimmed. For example A,S1,S2,B,S3 loses S3 (last) and
  // S1 (followed by S2), leaving A,S2,B. A leading separator stays.
  for (Integer i = Integer(AVisible.size()) - 1; i >= 0; --i) {
    TnbBarItemLink* link = AVisible[size_t(i)];
    if (!IsSeparatorLink(link)) continue;
    if (i == Integer(AVisible.size()) - 1 || IsSeparatorLink(AVisible[size_t(i + 1)])) {
      AVisible.erase(AVisible.begin() + i);
      EraseFrom(ACanVisible, link);
    }
  }
}

}  // namespace

// --- TnbBarItemLinks: life ------------------------------------------------------------

void TnbBarItemLinks::Create(TnbBarManager* ABarManager, TComponent* ALinksOwner) {
  inherited::Create(ClassOf<TnbBarItemLink>());
  FBarManager = ABarManager;
  FLinksOwner = ALinksOwner;
  // A recent count of -1 means no recent limit: every can-visible link is visible. The options
  // object is owned here and freed in Destroy.
  FRecentItemCount = -1;
  FPrevRecentItemCount = -1;
  FUseRecentItems = true;
  FItemOptions = New<TnbBarItemOptions>(this);
}

void TnbBarItemLinks::Destroy() {
  // The control pointer is cleared before the control is touched, so nothing reached from its
  // teardown finds it through these links.
  if (FBarControl) {
    TCustomnbBarControl* control = FBarControl;
    FBarControl = nullptr;
    // A window whose freeing a hold defers (a menu whose item's handler
    // freed the sub-item) must not reach these links afterwards.
    if (control->ItemLinks() == this) {
      control->DestroyControls();
      control->SetItemLinks(nullptr);
    }
    // A control that is already being destroyed is left to whatever is freeing it.
    if (!control->ComponentState().Contains(csDestroying)) Free(control);
  }
  // The update is begun before the links go. They are freed from the last, so each removal leaves
  // the remaining indexes in place.
  BeginUpdate();
  while (Count() > 0) Free(Items(Count() - 1));
  FreeAndNil(FItemOptions);
  inherited::Destroy();
}

// OnItemLinkAdd (and OnChange) may free the links' owner, the item, the
// manager or the form: the new link goes with them, and nil is answered.
TnbBarItemLink* TnbBarItemLinks::Add() {
  // The hold notes whether the handlers run by the inherited Add freed these links; in that case
  // nil is answered instead of a dangling link.
  TLinkHandlerHolds holds(this, nullptr);
  auto* link = static_cast<TnbBarItemLink*>(inherited::Add());
  return holds.Freed() ? nullptr : link;
}

// The update bracket lets the whole-collection change be reported by EndUpdate after the item is
// set. The hold also watches AItem, so a handler that frees it gives nil.
TnbBarItemLink* TnbBarItemLinks::Add(TnbBarItem* AItem) {
  TLinkHandlerHolds holds(this, AItem);
  BeginUpdate();
  TnbBarItemLink* link;
  {
    // EndUpdate runs on every exit from this block, including the early nil return and a rethrown
    // exception.
    Finally endUpdate([&] { EndUpdate(); });
    link = Add();
    if (!link || holds.Freed()) return nullptr;
    try {
      link->SetItem(AItem);
    } catch (...) {
      // A refused item leaves no link behind.
      Free(link);
      throw;
    }
  }
  return holds.Freed() ? nullptr : link;
}

// Works like Add, but at AIndex; nil when a handler freed these links.
TnbBarItemLink* TnbBarItemLinks::Insert(Integer AIndex) {
  TLinkHandlerHolds holds(this, nullptr);
  auto* link = static_cast<TnbBarItemLink*>(inherited::Insert(AIndex));
  return holds.Freed() ? nullptr : link;
}

TnbBarItemLink* TnbBarItemLinks::Items(Integer AIndex) const {
  return static_cast<TnbBarItemLink*>(inherited::Items(AIndex));
}

// Answers -1 for nil or for a link of another collection, without searching.
Integer TnbBarItemLinks::IndexOf(const TnbBarItemLink* ALink) const {
  if (!ALink || ALink->Collection() != this) return -1;
  return ALink->Index();
}

// Compares case-insensitively and answers the first match; links without an item are skipped.
Integer TnbBarItemLinks::IndexOfItemName(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Item() && SameText(Items(i)->Item()->Name(), AName)) return i;
  return -1;
}

void TnbBarItemLinks::Move(Integer ACurIndex, Integer ANewIndex) {
  // Out-of-range indexes and a move onto the same index are ignored, with no change report.
  if (ACurIndex < 0 || ACurIndex >= Count() || ANewIndex < 0 || ANewIndex >= Count() || ACurIndex == ANewIndex)
    return;
  TLinkHandlerHolds holds(this, nullptr);  // OnChange may free the owner
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  Items(ACurIndex)->SetIndex(ANewIndex);
}

// Searches nested sub-item menus too. A sub-item whose links are these very links is not entered
// again, which stops the nearest self-recursion.
Boolean TnbBarItemLinks::HasItem(TnbBarItem* AItem) const {
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarItem* item = Items(i)->Item();
    if (!item) continue;
    if (item == AItem) return true;
    if (auto* sub = dynamic_cast<TCustomnbBarSubItem*>(item))
      if (sub->ItemLinks() && sub->ItemLinks() != this && sub->ItemLinks()->HasItem(AItem)) return true;
  }
  return false;
}

// The check depends on the owner. A bar asks the item whether it may be placed on that bar, and a
// sub-item owner decides itself. Any other owner is treated as a menu that must not end up
// containing itself. Links without an owner accept any item.
Boolean TnbBarItemLinks::CanContainItem(TnbBarItem* AItem, String& AErrorText) {
  AErrorText.clear();
  if (auto* bar = dynamic_cast<TnbBar*>(FLinksOwner)) return AItem->CanBePlacedOn(false, bar, AErrorText);
  if (auto* sub = dynamic_cast<TCustomnbBarSubItem*>(FLinksOwner)) return sub->CanContainItem(AItem, AErrorText);
  if (FLinksOwner) {
    // A popup menu (or a button's drop-down menu): a menu that does not
    // contain itself.
    if (auto* sub = dynamic_cast<TCustomnbBarSubItem*>(AItem))
      if (sub->ItemLinks() && sub->ItemLinks()->IsReferencedBy(FLinksOwner)) {
        AErrorText = vlGetResourceStringText(nbSBAR_RECURSIVEMENUS);
        return false;
      }
    return AItem->CanBePlacedOn(true, nullptr, AErrorText);
  }
  return true;
}

// True when ALinksOwner owns these links, is one of their items, or owns or appears in the links
// of any nested item. CanContainItem uses it to refuse a sub-item whose menu leads back to the
// owner.
Boolean TnbBarItemLinks::IsReferencedBy(TComponent* ALinksOwner) const {
  if (FLinksOwner == ALinksOwner) return true;
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarItem* item = Items(i)->Item();
    if (!item) continue;
    if (item == ALinksOwner) return true;
    TnbBarItemLinks* own = item->GetItemLinks();
    if (own && own != this && own->IsReferencedBy(ALinksOwner)) return true;
  }
  return false;
}

void TnbBarItemLinks::FreeForeignItems(TnbBarManager* AForeignBarManager) {
  // Walks backwards because freeing a link removes it from the collection. With
  // AForeignBarManager, links whose item belongs to that manager go. With nil, links whose item
  // belongs to any manager other than FBarManager go, and so do links without an item unless
  // FBarManager is nil.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TnbBarItem* item = Items(i)->Item();
    TnbBarManager* m = item ? item->BarManager() : nullptr;
    if (AForeignBarManager ? m == AForeignBarManager : m != FBarManager) Free(Items(i));
  }
}

Boolean TnbBarItemLinks::IsControlExists(const TnbBarItemControl* AControl) const {
  if (!AControl) return false;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Control() == AControl) return true;
  return false;
}

// The new item is owned by AOwner, or by the bar manager when AOwner is nil. If adding the link or
// setting its item throws, both the link and the item are freed before the exception goes on.
TnbBarItemLink* TnbBarItemLinks::AddNewItem(TnbBarItemClass AItemClass, TComponent* AOwner) {
  TnbBarItem* item =
      CreateFrom(AItemClass, &TnbBarItem::Create, AOwner ? AOwner : static_cast<TComponent*>(FBarManager));
  TnbBarItemLink* link = nullptr;
  try {
    link = Add();
    if (link) link->SetItem(item);
  } catch (...) {
    Free(link);
    Free(item);
    throw;
  }
  return link;
}

void TnbBarItemLinks::ClearItemRects() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetItemRect(TRect{});
}

void TnbBarItemLinks::ResetItemsToSavedState(TCustomIniFile* AIniFile, const String& ABaseSection) {
  // An item's reset reads its links anew: the items are taken first.
  std::vector<TnbBarItem*> items;
  // An item linked more than once is collected, and so reset, only once.
  for (Integer i = 0; i < Count(); ++i)
    if (TnbBarItem* item = Items(i)->Item(); item && std::find(items.begin(), items.end(), item) == items.end())
      items.push_back(item);
  for (TnbBarItem* item : items) item->ResetToSavedState(AIniFile, ABaseSection);
}

void TnbBarItemLinks::SetUseRecentItems(Boolean Value) {
  if (FUseRecentItems == Value) return;
  FUseRecentItems = Value;
  // Re-applying the current count lets SetRecentItemCount check CanUseRecentItems again, which
  // forces -1 (no limit) when recent items are turned off.
  SetRecentItemCount(FRecentItemCount);
}

Boolean TnbBarItemLinks::IsDesigning() const {
  // Without a manager the links never count as designing.
  return FBarManager && FBarManager->ComponentState().Contains(csDesigning);
}

// Only a bar owner may clip its links, so for a bar GetFullyVisibleCount counts just those that
// fit its client area.
Boolean TnbBarItemLinks::ShowsAllVisibleLinks() const { return !Is<TnbBar>(FLinksOwner); }

// --- Change reports -------------------------------------------------------------------

void TnbBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  nbBarLayoutChanged();
  inherited::Notify(Item, Action);
  if (Action == cnAdded) return;  // appended: the lists still hold for the others
  // On removal or any other non-add action, the link is taken out of every cached list, so no list
  // keeps a pointer to a link that leaves.
  auto* link = static_cast<TnbBarItemLink*>(Item);
  EraseFrom(FAvailableItems, link);
  EraseFrom(FCanVisibleItems, link);
  EraseFrom(FVisibleItems, link);
  EraseFrom(FTrimmedCanVisibleItems, link);
  EraseFrom(FTrimmedVisibleItems, link);
  EraseFrom(FPrimaryForDistributionItems, link);
  InvalidateLists();
}

void TnbBarItemLinks::Update(TCollectionItem* Item) {
  // OnItemLinkChange and OnChange may free the owner, the link's item, the
  // manager or the form.
  TLinkHandlerHolds holds(this, Item ? static_cast<TnbBarItemLink*>(Item)->Item() : nullptr);
  nbBarLayoutChanged();
  inherited::Update(Item);
  // A nil Item means the whole collection changed. Only then are the lists brought up to date, by
  // appending where possible.
  if (!Item) RebuildListsAfterChange();
  // While the owner is being destroyed, no designer report, event or repaint follows.
  if (FLinksOwner && FLinksOwner->ComponentState().Contains(csDestroying)) return;
  if (!FInternal && FBarManager) FBarManager->NotifyDesignerModified();
  // A change of one link goes to OnItemLinkChange, but not while the manager loads. For it the
  // control is not repainted and OnChange does not run.
  if (Item) {
    if (FBarManager && !FBarManager->IsLoading() && FBarManager->OnItemLinkChange.Assigned()) {
      TDispatchHold hold(FBarManager);
      FBarManager->OnItemLinkChange(FBarManager, static_cast<TnbBarItemLink*>(Item));
    }
    return;
  }
  if (FBarControl && FBarControl->Enabled()) FBarControl->Invalidate();
  if (OnChange.Assigned()) OnChange(this);
}

void TnbBarItemLinks::RemoveFromRecent(TnbBarItemLink* ALink) {
  // The most recent link sits at the front, so it is dropped directly; any other link is searched
  // for.
  if (!FRecentItems.empty() && FRecentItems.front() == ALink)
    FRecentItems.pop_front();
  else
    EraseFrom(FRecentItems, ALink);
}

// --- The lists --------------------------------------------------------------------------

Boolean TnbBarItemLinks::TrimsSeparators() const {
  // Separators are trimmed only outside customizing and while no update is pending. During
  // customizing the untrimmed lists, every separator included, are answered.
  return !(FBarManager && FBarManager->IsCustomizing()) && UpdateCount() == 0;
}

const std::vector<TnbBarItemLink*>& TnbBarItemLinks::CanVisibleList() const {
  // Both lists are always built; FTrimmed picks which one the accessors answer.
  return FTrimmed ? FTrimmedCanVisibleItems : FCanVisibleItems;
}

const std::vector<TnbBarItemLink*>& TnbBarItemLinks::VisibleList() const {
  return FTrimmed ? FTrimmedVisibleItems : FVisibleItems;
}

void TnbBarItemLinks::RebuildLists() { FullRebuild(); }

void TnbBarItemLinks::FullRebuild() {
  // Builds three nested lists. Available links have an item that is actually visible. Can-visible
  // links are also visible themselves. Visible links are what is shown. In design mode every link
  // with an item passes each test.
  FAvailableItems.clear();
  FCanVisibleItems.clear();
  FVisibleItems.clear();
  const Boolean designing = IsDesigning();
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarItemLink* link = Items(i);
    if (!link->Item() || !(designing || link->Item()->ActuallyVisible())) continue;
    FAvailableItems.push_back(link);
    if (!(designing || link->Visible())) continue;
    FCanVisibleItems.push_back(link);
    // Without a recent limit, or while designing, every can-visible link is visible. Otherwise the
    // visible list is filled from the recent list below.
    if (designing || FRecentItemCount == -1) FVisibleItems.push_back(link);
  }
  // Takes the most recent can-visible links up to FRecentItemCount, then restores collection
  // order. For example can-visible A,B,C,D with recent order D,A,C,B and a count of 2 gives D,A,
  // sorted to A,D. A count of 0 leaves the visible list empty.
  if (!designing && FRecentItemCount > 0) {
    for (TnbBarItemLink* link : FRecentItems) {
      if (Integer(FVisibleItems.size()) >= FRecentItemCount) break;
      if (IndexIn(FCanVisibleItems, link) >= 0) FVisibleItems.push_back(link);
    }
    std::stable_sort(FVisibleItems.begin(), FVisibleItems.end(), [&](TnbBarItemLink* a, TnbBarItemLink* b) {
      return IndexIn(FCanVisibleItems, a) < IndexIn(FCanVisibleItems, b);
    });
  }
  // The trimmed copies are built every time; TrimsSeparators decides afterwards whether they are
  // answered.
  FTrimmedCanVisibleItems = FCanVisibleItems;
  FTrimmedVisibleItems = FVisibleItems;
  TrimSeparators(FTrimmedVisibleItems, FTrimmedCanVisibleItems);
  FTrimmed = TrimsSeparators();
  FBuiltDesigning = designing;
  // Only the lists that show every can-visible link are extended later.
  FBuiltCount = (designing || FRecentItemCount == -1) ? Count() : -1;
}

void TnbBarItemLinks::AppendToLists(TnbBarItemLink* ALink) {
  // Judges the link by the design flag the lists were built with, as the earlier links were.
  // RebuildListsAfterChange calls this only while that flag still holds and the visible list shows
  // every can-visible link.
  const Boolean designing = FBuiltDesigning;
  if (!ALink->Item() || !(designing || ALink->Item()->ActuallyVisible())) return;
  FAvailableItems.push_back(ALink);
  if (!(designing || ALink->Visible())) return;
  // The untrimmed lists take it; of the trimmed ones a separator is never
  // last, and the last of the separators before another link comes back.
  TnbBarItemLink* before = FVisibleItems.empty() ? nullptr : FVisibleItems.back();
  FCanVisibleItems.push_back(ALink);
  FVisibleItems.push_back(ALink);
  // Example: with trimmed A, appending a separator S leaves trimmed A. Appending B then adds S and
  // B, giving A,S,B. After A,S1,S2, a following B brings back only S2, as TrimSeparators would.
  if (IsSeparatorLink(ALink)) return;
  if (before && IsSeparatorLink(before)) {
    FTrimmedCanVisibleItems.push_back(before);
    FTrimmedVisibleItems.push_back(before);
  }
  FTrimmedCanVisibleItems.push_back(ALink);
  FTrimmedVisibleItems.push_back(ALink);
}

void TnbBarItemLinks::RebuildListsAfterChange() {
  // Appending is enough only when the lists were built as full lists, no link was lost since, and
  // the design state is unchanged. Any other case rebuilds from scratch.
  if (FBuiltCount < 0 || FBuiltCount > Count() || FBuiltDesigning != IsDesigning() ||
      !(FBuiltDesigning || FRecentItemCount == -1)) {
    FullRebuild();
    return;
  }
  // Links from FBuiltCount on are treated as new ones at the end; the earlier links keep their
  // places in the lists as built.
  for (Integer i = FBuiltCount; i < Count(); ++i) AppendToLists(Items(i));
  FBuiltCount = Count();
  // The trim choice is made again, since the update count or customizing state may differ from the
  // last build.
  FTrimmed = TrimsSeparators();
}

TnbBarItemLink* TnbBarItemLinks::AvailableItems(Integer AIndex) const {
  // TList::Error raises the out-of-bounds error, so the read below is not reached for a bad index.
  if (AIndex < 0 || AIndex >= AvailableItemCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  return FAvailableItems[size_t(AIndex)];
}

TnbBarItemLink* TnbBarItemLinks::CanVisibleItems(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= CanVisibleItemCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  return CanVisibleList()[size_t(AIndex)];
}

TnbBarItemLink* TnbBarItemLinks::VisibleItems(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= VisibleItemCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  return VisibleList()[size_t(AIndex)];
}

Integer TnbBarItemLinks::AvailableIndexOf(const TnbBarItemLink* ALink) const { return IndexIn(FAvailableItems, ALink); }
Integer TnbBarItemLinks::CanVisibleIndexOf(const TnbBarItemLink* ALink) const {
  return IndexIn(CanVisibleList(), ALink);
}
Integer TnbBarItemLinks::VisibleIndexOf(const TnbBarItemLink* ALink) const { return IndexIn(VisibleList(), ALink); }

// --- Personalized menus -------------------------------------------------------------------

TnbBarItemLink* TnbBarItemLinks::RecentItems(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= RecentCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  return FRecentItems[size_t(AIndex)];
}

TnbBarItemLinks* TnbBarItemLinks::ParentLinks() const {
  // The parent bar of the control supplies the links from which item options and the recent-items
  // permission are inherited.
  TCustomnbBarControl* parent = FBarControl ? FBarControl->ParentBar() : nullptr;
  return parent ? parent->ItemLinks() : nullptr;
}

Boolean TnbBarItemLinks::CanUseRecentItems() const {
  // Recent items need a manager that shows them and this flag set, and every ancestor's links must
  // allow them too. A parent that is these links ends the climb.
  if (!FBarManager || !FBarManager->CanShowRecentItems() || !FUseRecentItems) return false;
  TnbBarItemLinks* parent = ParentLinks();
  return !parent || parent == this || parent->CanUseRecentItems();
}

Integer TnbBarItemLinks::CalcRecentItemCount() const {
  if (!CanUseRecentItems()) return -1;
  const auto& canVisible = CanVisibleList();
  Integer minCount = INT_MAX, maxCount = 0;
  for (TnbBarItemLink* link : canVisible) {
    minCount = std::min(minCount, link->UseCount());
    maxCount = std::max(maxCount, link->UseCount());
  }
  // The threshold lies between the lowest and highest use counts of the can-visible links. With
  // min 2, max 12 and MostRecentItemsPercents 80 it is 2 + round(10 * 20 / 100) = 4.
  const Integer threshold = minCount + MulDivRound(maxCount - minCount, 100 - FBarManager->MostRecentItemsPercents(), 100);
  Integer result = 0;
  const Integer walked = std::min<Integer>(Integer(canVisible.size()), RecentCount());
  // Scans the first entries of the recent list, no more than there are can-visible links, from the
  // back. The deepest position holding a link of this collection with a use count at or above the
  // threshold becomes the count. With use counts 9,3,5,1 and threshold 4 the result is 3.
  for (Integer i = walked - 1; i >= 0; --i) {
    TnbBarItemLink* link = FRecentItems[size_t(i)];
    if (link->Collection() == this && link->UseCount() >= threshold) {
      result = i + 1;
      break;
    }
  }
  // A count equal to the number of can-visible links hides nothing, so it is reported as -1.
  return result == Integer(canVisible.size()) ? -1 : result;
}

void TnbBarItemLinks::SetRecentItemCount(Integer ACount) {
  if (!CanUseRecentItems()) ACount = -1;
  // The previous count is saved even when the new one is equal, so RestoreRecentItemCount returns
  // to the value before this last call. The lists are rebuilt only when the count changes.
  FPrevRecentItemCount = FRecentItemCount;
  if (FRecentItemCount == ACount) return;
  FRecentItemCount = ACount;
  RebuildLists();
}

void TnbBarItemLinks::RestoreRecentItemCount() {
  FRecentItemCount = FPrevRecentItemCount;
  RebuildLists();
}

void TnbBarItemLinks::CompactRecentList() {
  const auto& canVisible = CanVisibleList();
  auto isCanVisible = [&](TnbBarItemLink* l) { return IndexIn(canVisible, l) >= 0; };
  size_t first = 0;
  while (first < FRecentItems.size() && isCanVisible(FRecentItems[first])) ++first;
  std::stable_partition(FRecentItems.begin() + std::ptrdiff_t(first), FRecentItems.end(), isCanVisible);
}

// --- Accelerators and shortcuts ---------------------------------------------------------

TnbBarItemLink* TnbBarItemLinks::FindLinkByAccel(Word AKey, TShiftState AShift, TnbBarItemLink* AStartLink) {
  const auto& links = CanVisibleList();
  const Integer count = Integer(links.size());
  if (count == 0) return nullptr;
  // Searches the can-visible links, starting after AStartLink and wrapping, so AStartLink itself
  // is tried last. With no start link (index -1) the search begins at the first. For count 4 and a
  // start at 3, step 1 gives (3+1)%4 = 0.
  Integer start = AStartLink ? IndexIn(links, AStartLink) : -1;
  for (Integer step = 1; step <= count; ++step) {
    TnbBarItemLink* link = links[size_t(((start + step) % count + count) % count)];
    if (link->Item() && link->Item()->CanUseAccelerator(link) && link->MatchesAccelerator(AKey, AShift)) return link;
  }
  return nullptr;
}

TnbBarItemLink* TnbBarControlItemLinks::FindLinkByAccel(Word AKey, TShiftState AShift, TnbBarItemLink* AStartLink) {
  // This version searches the visible links instead, and finds nothing while the bar control is
  // missing or hidden.
  if (!BarControl() || !BarControl()->Visible()) return nullptr;
  const Integer count = VisibleItemCount();
  if (count == 0) return nullptr;
  const Integer start = AStartLink ? VisibleIndexOf(AStartLink) : -1;
  for (Integer step = 1; step <= count; ++step) {
    TnbBarItemLink* link = VisibleItems(((start + step) % count + count) % count);
    if (link->Item() && link->Item()->CanUseAccelerator(link) && link->MatchesAccelerator(AKey, AShift)) return link;
  }
  return nullptr;
}

void TnbBarItemLinks::UpdateActionLinks() {
  // An action's OnUpdate may free the owner, an item, the manager or the
  // form, or change the links: the items are taken first.
  TLinkHandlerHolds holds(this, nullptr);
  // Weak references let an item freed by an earlier action's OnUpdate be skipped.
  std::vector<TWeakRef<TnbBarItem>> items;
  for (Integer i = 0; i < Count(); ++i)
    if (TnbBarItem* item = Items(i)->Item(); item && item->Action()) items.emplace_back(item);
  for (auto& ref : items) {
    if (holds.Freed()) return;
    if (TnbBarItem* item = ref.Get(); item && !nbFreedInDispatch(item))
      if (TBasicAction* action = item->Action()) action->Update();
  }
}

Boolean TnbBarItemLinks::FindShortCut(TShortCut AShortCut) {
  // A zero shortcut matches nothing. Actions are updated first. Then the available links are
  // offered the shortcut in order, including links hidden by their own Visible flag, and the first
  // item that handles it ends the search.
  if (AShortCut == 0) return false;
  TLinkHandlerHolds holds(this, nullptr);
  UpdateActionLinks();
  if (holds.Freed()) return false;
  for (size_t i = 0; i < FAvailableItems.size(); ++i) {
    TnbBarItem* item = FAvailableItems[i]->Item();
    if (item && item->HandleShortCut(AShortCut)) return true;
  }
  return false;
}

// --- Selection order -----------------------------------------------------------------------

Integer TnbBarItemLinks::GetFullyVisibleCount() const {
  const auto& visible = VisibleList();
  // Counts from the start of the visible list and stops at the first link whose rect is empty or
  // leaves the client area. A fitting link after a clipped one is not counted.
  if (ShowsAllVisibleLinks() || !FBarControl) return Integer(visible.size());
  const TRect client = FBarControl->ClientRect();
  Integer count = 0;
  for (TnbBarItemLink* link : visible) {
    const TRect& r = link->ItemRect();
    if (r.Right <= r.Left || r.Bottom <= r.Top || r.Left < client.Left || r.Top < client.Top ||
        r.Right > client.Right || r.Bottom > client.Bottom)
      break;
    ++count;
  }
  return count;
}

// A link is selected through its control: one without a control cannot be.
Boolean TnbBarItemLinks::IsLinkSelectable(const TnbBarItemLink* ALink) {
  return ALink->Control() && ALink->Control()->IsSelectable();
}

TnbBarItemLink* TnbBarItemLinks::StepSelectable(TnbBarItemLink* ALink, Boolean AAnyLink, Integer ADirection) const {
  // From ALink the walk answers nil after a full turn and never answers ALink itself. A link at or
  // past the fully visible count is treated as no link. AAnyLink skips the selectability test.
  const Integer count = GetFullyVisibleCount();
  if (count == 0) return nullptr;
  const auto& visible = VisibleList();
  Integer index = ALink ? IndexIn(visible, ALink) : -1;
  if (index >= count) index = -1;
  // From nil the walk starts before the first (forwards) or after the last.
  Integer at = index >= 0 ? index : (ADirection > 0 ? -1 : count);
  for (Integer n = 0; n < count; ++n) {
    // Wraps both ways. With count 5, at -1 forwards gives 0, at 5 backwards gives 4, and at 4
    // forwards wraps to 0.
    at = ((at + ADirection) % count + count) % count;
    if (index >= 0 && at == index) return nullptr;  // a full turn
    TnbBarItemLink* link = visible[size_t(at)];
    if (AAnyLink || IsLinkSelectable(link)) return link;
  }
  return nullptr;
}

TnbBarItemLink* TnbBarItemLinks::GetFirstSelectableLink() const { return StepSelectable(nullptr, false, 1); }
TnbBarItemLink* TnbBarItemLinks::GetLastSelectableLink() const { return StepSelectable(nullptr, false, -1); }

TnbBarItemLink* TnbBarItemLinks::GetNextSelectableLink(TnbBarItemLink* ALink, Boolean AAnyLink) const {
  return StepSelectable(ALink, AAnyLink, 1);
}

TnbBarItemLink* TnbBarItemLinks::GetPrevSelectableLink(TnbBarItemLink* ALink, Boolean AAnyLink) const {
  return StepSelectable(ALink, AAnyLink, -1);
}

// --- Item options -------------------------------------------------------------------------

Boolean TnbBarItemLinks::GetDefaultOptionValue(TnbBarItemOptionValue AOption) const {
  // Only the display of shortcuts is on by default.
  return AOption == ioShowShortCuts;
}

Integer TnbBarItemLinks::GetItemOptionValue(TnbBarItemOptionValue AOption, const TnbBarItemLinks* AAskingLinks) const {
  TnbBarItemLinks* parent = ParentLinks();
  // A value assigned in these options wins. Otherwise the parent links are asked, up to links with
  // no parent or that are their own parent, whose options answer even if unassigned. Any option
  // other than descriptions and shortcuts reads the size.
  if (FItemOptions->AssignedValues().Contains(AOption) || !parent || parent == this) {
    switch (AOption) {
      case ioShowDescriptions: return FItemOptions->ShowDescriptions();
      case ioShowShortCuts: return FItemOptions->ShowShortCuts();
      default: return Integer(FItemOptions->Size());
    }
  }
  return parent->GetItemOptionValue(AOption, AAskingLinks);
}

TnbBarMenuItemSize TnbBarItemLinks::GetItemSizeOption() const {
  return TnbBarMenuItemSize(GetItemOptionValue(ioSize, this));
}
Boolean TnbBarItemLinks::GetShowDescriptionsOption() const { return GetItemOptionValue(ioShowDescriptions, this) != 0; }
Boolean TnbBarItemLinks::GetShowShortCutsOption() const { return GetItemOptionValue(ioShowShortCuts, this) != 0; }

// --- Form data ----------------------------------------------------------------------------

void TnbBarItemLinks::ResolveLoadedItems() {
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarItemLink* link = Items(i);
    // The stored name is cleared before the lookup, so a failure does not leave it to be resolved
    // again. An unknown name, or an EnbException from setting the item, becomes an EReadError
    // naming the item.
    if (link->FLoadedItemName.empty()) continue;
    const String name = link->FLoadedItemName;
    link->FLoadedItemName.clear();
    TnbBarItem* item = FBarManager ? FBarManager->GetItemByName(name) : nullptr;
    if (!item) throw EReadError(u"The item link names no item of the bar manager: " + name);
    try {
      link->SetItem(item);
    } catch (const EnbException& e) {
      throw EReadError(e.Message() + u" (" + name + u")");
    }
  }
  ApplyLoadedState(true);
}

void TnbBarItemLinks::ApplyLoadedState(Boolean AWithVisible) {
  // The most-recently-used flag is applied to each link that has an item, from the last.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->Item()) Items(i)->ApplyMostRecentlyUsed();
  if (AWithVisible)
    for (Integer i = Count() - 1; i >= 0; --i) Items(i)->SetVisible(Items(i)->FLoadedVisible);
  // Positions are taken in rising order, and the link stored at each is moved there, so each move
  // lands behind those already placed. The stored index is reset to -1 so a later call does not
  // apply it again. An index of -1 or at least Count matches no position.
  for (Integer position = 0; position < Count(); ++position)
    for (Integer i = 0; i < Count(); ++i) {
      TnbBarItemLink* link = Items(i);
      if (link->FLoadedRecentIndex != position) continue;
      link->FUseCount = link->FLoadedUseCount;
      link->MoveInRecentList(position);
      link->FLoadedRecentIndex = -1;
    }
  if (FBarControl) FBarControl->Invalidate();
}

void TnbBarItemLinks::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBarItemLinks*>(Source);
  // Anything other than item links is left to the inherited Assign.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // OnItemLinkAdd may free the owner (or the source's): the copying stops.
  TLinkHandlerHolds holds(this, nullptr);
  TLinkHandlerHolds sourceHolds(source, nullptr);
  // FAssigning is set around the copy and cleared on every exit by the Finally.
  FAssigning = true;
  {
    Finally done([&] { FAssigning = false; });
    BeginUpdate();
    Finally endUpdate([&] { EndUpdate(); });
    while (Count() > 0) Free(Items(Count() - 1));
    for (Integer i = 0; i < source->Count(); ++i) {
      // The handler may free the source link's item (and so the link).
      TLinkHandlerHolds itemHold(nullptr, source->Items(i)->Item());
      TnbBarItemLink* link = Add();
      // A handler that freed the source, the source link's item or these links ends the copy;
      // EndUpdate still runs.
      if (!link || sourceHolds.Freed() || itemHold.Freed()) return;
      link->Assign(source->Items(i));
    }
  }
  if (holds.Freed()) return;
  // Visibility is applied only after the update has ended, from each link's FLoadedVisible.
  for (Integer i = 0; i < Count(); ++i) Items(i)->SetVisible(Items(i)->FLoadedVisible);
}

// --- Layouts --------------------------------------------------------------------------------

namespace {
String LinkSection(const String& ASection, TnbBarStoringKind AKind, Integer AIndex) {
  // For example section Bar1 with index 3 gives Bar1.ItemLink3 in an ini layout and Bar1\ItemLink3
  // in the registry.
  return ASection + (AKind == skReg ? u"\\" : u".") + u"ItemLink" + IntToStr(AIndex);
}
}  // namespace

void TnbBarItemLinks::SaveToIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind) {
  Integer stored = 0;
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarItemLink* link = Items(i);
    // Links without a named item and links created by merging are skipped. Only written links are
    // numbered, so the sections run from 0 without gaps and ItemLinkCount is their number.
    if (!link->Item() || link->Item()->Name().empty() || link->CreatedFromMergingWith()) continue;
    const Boolean stateCopy = FBarManager && FBarManager->InternalState().Contains(bisStateSaving);
    link->SaveToIni(AIniFile, LinkSection(ASection, AKind, stored), AKind, stateCopy);
    ++stored;
  }
  AIniFile->WriteInteger(ASection, u"ItemLinkCount", stored);
}

void TnbBarItemLinks::LoadFromIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind) {
  // OnItemLinkAdd, OnItemLinkChange or OnItemLinkDelete may free the owner,
  // the manager or the form: the reading stops and touches nothing more.
  TLinkHandlerHolds holds(this, nullptr);
  BeginUpdate();
  Finally endUpdate([&] {
    if (!holds.Freed()) EndUpdate();
  });
  // Finally objects run in reverse order. On exit the kept links are placed first, then loaded
  // state is applied and the lists rebuilt, then EndUpdate runs. An exit before placeKept exists
  // runs only the last two. After a reported free none of them touches anything.
  Finally applyState([&] {
    if (holds.Freed()) return;
    ApplyLoadedState(true);
    RebuildLists();
  });
  // Items added to the program after the layout was stored keep their
  // links, each placed again after the item it followed; the rest go.
  std::vector<TnbBarItemLink*> kept;
  TStringList* newItems = FBarManager ? FBarManager->NewItems() : nullptr;
  if (newItems) {
    String previous;
    for (Integer i = 0; i < Count(); ++i) {
      TnbBarItemLink* link = Items(i);
      if (link->Item() && newItems->IndexOf(link->Item()->Name()) >= 0) {
        link->FCreatedFromMergingWith = nullptr;
        // The previous name is that of whichever link came before, kept or not; an empty name
        // means the link was first.
        link->FPrevItemName = previous;
        kept.push_back(link);
      }
      previous = link->Item() ? link->Item()->Name() : String();
    }
  }
  // Every other link is freed, from the last, and the loop stops if a handler frees these links.
  for (Integer i = Count() - 1; i >= 0 && !holds.Freed(); --i)
    if (std::find(kept.begin(), kept.end(), Items(i)) == kept.end()) Free(Items(i));
  if (holds.Freed()) return;
  Finally placeKept([&] {
    if (holds.Freed()) return;
    for (TnbBarItemLink* link : kept) {
      if (IndexOf(link) < 0) continue;
      if (link->FPrevItemName.empty()) {
        Move(IndexOf(link), 0);
        continue;
      }
      const Integer after = IndexOfItemName(link->FPrevItemName);
      // Moving the link out first shifts later links down, so an item after it is targeted at its
      // own index and one before it at the next index. For L at 1 and its item P at 4, Move(1,4)
      // gives ...,P,L.
      if (after >= 0 && after != IndexOf(link)) Move(IndexOf(link), after < IndexOf(link) ? after + 1 : after);
    }
  });
  // A negative stored count is read as zero.
  const Integer count = std::max(AIniFile->ReadInteger(ASection, u"ItemLinkCount", 0), 0);
  // The link sections to read, last first. An ini layout lists its sections:
  // only those that exist are visited, so a damaged count of billions costs
  // nothing.
  std::vector<Integer> indexes;
  if (AKind == skIni) {
    TStringList* sections = New<TStringList>();
    Finally freeSections([&] { Free(sections); });
    AIniFile->ReadSections(sections);
    String prefix = LinkSection(ASection, AKind, 0);
    prefix.pop_back();  // the section name without its index
    for (Integer i = 0; i < sections->Count(); ++i) {
      const String name = sections->Strings(i);
      Integer n = -1;
      // The final SameText check rejects names that the number parse accepts but LinkSection would
      // not produce, such as ItemLink03.
      if (StartsText(prefix, name) && TryStrToInt(Copy(name, Integer(prefix.size()) + 1), n) && n >= 0 &&
          n < count && SameText(name, LinkSection(ASection, AKind, n)))
        indexes.push_back(n);
    }
    // Sorted and freed of duplicates, each stored link is read once.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  } else {
    for (Integer n = 0; n < count; ++n) {
      if (AIniFile->SectionExists(LinkSection(ASection, AKind, n))) indexes.push_back(n);
      else if (n >= 1024 && indexes.size() < size_t(n) / 2) break;  // a damaged count: mostly gaps
    }
  }
  // Inserting at 0 from the highest index down leaves the read links in ascending order, ahead of
  // the kept ones. Indexes 0,2,5 are inserted as 5, then 2, then 0.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    const String section = LinkSection(ASection, AKind, *it);
    TnbBarItemLink* link = Insert(0);
    if (!link || holds.Freed()) return;
    Boolean read = false;
    try {
      read = link->LoadFromIni(AIniFile, section, AKind);
    } catch (const EnbException&) {
      read = false;  // an item the owner refuses
    }
    if (holds.Freed()) return;
    // A link that read nothing is freed.
    if (!read) Free(link);
  }
}

void TnbBarItemLinks::LoadMostRecentlyUsedFromIni(TCustomIniFile* AIniFile, const String& ASection) {
  // Flags are read by position for the first min(Count, stored) links, from ini-style section
  // names, and default to true when missing. Visibility is not applied, and the recent list is
  // compacted afterwards.
  const Integer stored = std::max(AIniFile->ReadInteger(ASection, u"ItemLinkCount", 0), 0);
  for (Integer n = 0; n < std::min(Count(), stored); ++n)
    Items(n)->FMostRecentlyUsed = AIniFile->ReadBool(LinkSection(ASection, skIni, n), u"MostRecentlyUsed", true);
  ApplyLoadedState(false);
  CompactRecentList();
}

// --- Merging --------------------------------------------------------------------------------

TnbBar*& TnbBarItemLinks::MergingBar() {
  // One function-local static is shared by every links object; callers set it through the returned
  // reference.
  static TnbBar* bar = nullptr;
  return bar;
}

void TnbBarItemLinks::Merge(TnbBarItemLinks* ASourceLinks) {
  // Each source link whose item takes part in merging is either merged into a destination link of
  // the same caption or copied in. The sub-menus of caption-merged items are merged recursively.
  if (!ASourceLinks || ASourceLinks == this) return;
  TLinkHandlerHolds holds(this, nullptr);
  for (Integer s = 0; s < ASourceLinks->Count(); ++s) {
    TnbBarItemLink* source = ASourceLinks->Items(s);
    TnbBarItem* sourceItem = source->Item();
    if (!sourceItem) continue;
    TnbBarItemMergeKind kind = sourceItem->MergeKind();
    if (kind == mkNone) continue;
    Integer index = -1;
    // A caption match needs both items to merge by caption and each to accept the other.
    if (kind == mkMergeByCaption)
      for (Integer i = 0; i < Count(); ++i) {
        TnbBarItem* item = Items(i)->Item();
        if (item && item->MergeKind() == mkMergeByCaption && Items(i)->Caption() == source->Caption() &&
            item->CanMergeWith(sourceItem) && sourceItem->CanMergeWith(item))
          index = i;  // the last such link wins
      }
    if (index < 0) {
      // After the last destination link whose order is not greater.
      TnbBarItem* candidate = nullptr;
      Integer candidateIndex = -1;
      for (Integer i = 0; i < Count(); ++i) {
        TnbBarItem* item = Items(i)->Item();
        // Ties go to the later link, since only a strictly smaller order is skipped. Orders
        // 1,3,3,5 and a source order of 3 pick index 2 and insert at 3. With no order small enough
        // the index is 0.
        if (!item || item->MergeOrder() > sourceItem->MergeOrder()) continue;
        if (candidate && item->MergeOrder() < candidate->MergeOrder()) continue;
        candidate = item;
        candidateIndex = i;
      }
      index = candidateIndex + 1;
      kind = mkAdd;
    }
    if (FBarManager && FBarManager->OnMergeItemLink.Assigned()) {
      // The handler may free either owner, the source item, the manager or
      // the form: the merge stops.
      TLinkHandlerHolds eventHolds(ASourceLinks, sourceItem);
      // The handler may change both kind and index before they are used.
      FBarManager->OnMergeItemLink(FBarManager, this, ASourceLinks, source, kind, index);
      if (eventHolds.Freed() || holds.Freed()) return;
    }
    // A negative index, from the search or the handler, cancels this source link.
    if (index < 0) kind = mkNone;
    if (kind == mkMergeByCaption) {
      // The caption-merge target is checked again here, since the handler may have pointed the
      // index at another link.
      TnbBarItem* target = index < Count() ? Items(index)->Item() : nullptr;
      if (!target || !target->CanMergeWith(sourceItem) || !sourceItem->CanMergeWith(target)) kind = mkNone;
      if (kind != mkNone) {
        TnbBarItemLinks* own = target->GetItemLinks();
        TnbBarItemLinks* sourceOwn = sourceItem->GetItemLinks();
        if (own && sourceOwn) own->Merge(sourceOwn);
      }
    } else if (kind == mkAdd && index <= Count()) {
      TnbBarItemLink* link = Insert(index);
      if (!link) return;
      try {
        link->Assign(source);
      } catch (...) {
        Free(link);
        throw;
      }
      if (holds.Freed()) return;
    }
  }
}

void TnbBarItemLinks::Unmerge(TnbBar* ABar) {
  // Walks backwards, freeing links created from merging with ABar, or with any bar when ABar is
  // nil. The sub-menus of the remaining links are unmerged recursively.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TnbBarItemLink* link = Items(i);
    if (link->CreatedFromMergingWith() && (!ABar || link->CreatedFromMergingWith() == ABar)) {
      Free(link);
      continue;
    }
    if (TnbBarItemLinks* own = link->Item() ? link->Item()->GetItemLinks() : nullptr)
      if (own != this) own->Unmerge(ABar);
  }
}

void TCustomnbBarSubItem::SetItemLinks(TnbBarItemLinks* Value) {
  // Copies Value's links into the existing ones rather than replacing the pointer; a sub-item
  // without links of its own does nothing.
  if (FItemLinks) FItemLinks->Assign(Value);
}

// --- The items' link hooks --------------------------------------------------------------------

namespace {

void HookFreeLink(TnbBarItemLink* ALink) { Free(ALink); }

void HookNotify(TnbBarItemLink* ALink, TnbBarItemLinkNotification ANotification) {
  // Only the visibility and recreate notifications are handled on the link itself; the rest go to
  // its control.
  nbBarLayoutChanged();
  if (ANotification == lnVisibility) {
    // Re-evaluating the link tells its control.
    ALink->UpdateVisibility();
    return;
  }
  if (ANotification == lnRecreate) {
    ALink->RecreateControl();
    return;
  }
  // A link with a caption, glyph, paint style or width of its own ignores
  // the item's.
  const TnbBarUserDefines own = ALink->UserDefine();
  if ((ANotification == lnCaption && own.Contains(udCaption)) || (ANotification == lnGlyph && own.Contains(udGlyph)) ||
      (ANotification == lnPaintStyle && own.Contains(udPaintStyle)) ||
      (ANotification == lnWidth && own.Contains(udWidth)))
    return;
  // The control notify hook may be unset, in which case the control is not told.
  if (TnbBarItemControl* control = ALink->Control())
    if (const auto notify = nbBarItemControlHooks().Notify) notify(control, ANotification);
}

Boolean HookIsVisibleForUser(TnbBarItemLink* ALink) {
  TnbBarItemLinks* links = ALink->Links();
  // Visible for the user means present in the can-visible list, trimmed or untrimmed as that list
  // is answered.
  return links && links->CanVisibleIndexOf(ALink) >= 0;
}

TnbBarItemLinks* HookCreateOwnedLinks(TnbBarManager* AManager, TComponent* AOwner) {
  return New<TnbBarSubMenuControlItemLinks>(AManager, AOwner);
}

void HookFreeLinks(TnbBarItemLinks* ALinks) { Free(ALinks); }

Boolean HookLinksReference(TnbBarItemLinks* ALinks, TnbBarItem* AItem) {
  // True when the links lead back to AItem as an owner, or hold it anywhere in their nested menus.
  return ALinks->IsReferencedBy(AItem) || ALinks->HasItem(AItem);
}

Boolean HookLinksHandleShortCut(TnbBarItemLinks* ALinks, TShortCut AShortCut) { return ALinks->FindShortCut(AShortCut); }

void HookSetLinksInternal(TnbBarItemLinks* ALinks, Boolean AValue) { ALinks->SetInternal(AValue); }

void HookSetLinksManager(TnbBarItemLinks* ALinks, TnbBarManager* AManager) { ALinks->SetBarManager(AManager); }

void HookCountUse(TnbBarItemLink* ALink) { ALink->BringToTopInRecentList(true); }

Boolean HookShownOnToolbar(TnbBarItemLink* ALink) {
  TnbBarManager* m = ALink->BarManager();
  // True only on a toolbar control whose manager is not locked for update.
  return Is<TnbBarControl>(ALink->BarControl()) && !(m && m->IsUpdateLocked());
}

void HookRepaintBar(TnbBarItemLink* ALink, TnbBarKinds) {
  if (TCustomnbBarControl* control = ALink->BarControl()) control->Invalidate();
}

TPersistent* HookBarWindowOwner(TnbBarItemLink* ALink) { return ALink->Links() ? ALink->Links()->LinksOwner() : nullptr; }

void HookApplyLinkCustomizationAction(TnbBarItemLink* ALink, TnbBarCustomizationAction AAction) {
  ALink->ApplyCustomizationAction(AAction);
}

void HookSaveLinks(TnbBarItemLinks* ALinks, TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind) {
  ALinks->SaveToIni(AIniFile, ASection, AKind);
}

void HookLoadLinks(TnbBarItemLinks* ALinks, TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind) {
  ALinks->LoadFromIni(AIniFile, ASection, AKind);
}

void HookLoadMostRecentlyUsed(TnbBarItemLinks* ALinks, TCustomIniFile* AIniFile, const String& ASection) {
  ALinks->LoadMostRecentlyUsedFromIni(AIniFile, ASection);
}

TnbBarItemLink* HookNextVisibleLink(TnbBarItemLink* ALink) {
  TnbBarItemLinks* links = ALink->Links();
  const Integer i = links ? links->VisibleIndexOf(ALink) : -1;
  // Nil for the last visible link and for a link not in the visible list.
  return i >= 0 && i + 1 < links->VisibleItemCount() ? links->VisibleItems(i + 1) : nullptr;
}

TnbBarItem* HookLinkItem(TnbBarItemLink* ALink) { return ALink->Item(); }

Integer HookLinksItemCount(TnbBarItemLinks* ALinks) { return ALinks->Count(); }

TnbBarItem* HookLinksItem(TnbBarItemLinks* ALinks, Integer AIndex) { return ALinks->Items(AIndex)->Item(); }

void Startup() {
  // Startup fills every hook with this file's functions and registers the two classes; Shutdown
  // puts back an empty table.
  TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  hooks.FreeLink = &HookFreeLink;
  hooks.Notify = &HookNotify;
  hooks.IsVisibleForUser = &HookIsVisibleForUser;
  hooks.CreateOwnedLinks = &HookCreateOwnedLinks;
  hooks.FreeLinks = &HookFreeLinks;
  hooks.LinksReference = &HookLinksReference;
  hooks.LinksHandleShortCut = &HookLinksHandleShortCut;
  hooks.SetLinksInternal = &HookSetLinksInternal;
  hooks.SetLinksManager = &HookSetLinksManager;
  hooks.CountUse = &HookCountUse;
  hooks.ShownOnToolbar = &HookShownOnToolbar;
  hooks.RepaintBar = &HookRepaintBar;
  hooks.BarWindowOwner = &HookBarWindowOwner;
  hooks.ApplyLinkCustomizationAction = &HookApplyLinkCustomizationAction;
  hooks.SaveLinks = &HookSaveLinks;
  hooks.LoadLinks = &HookLoadLinks;
  hooks.LoadMostRecentlyUsed = &HookLoadMostRecentlyUsed;
  hooks.NextVisibleLink = &HookNextVisibleLink;
  hooks.LinkItem = &HookLinkItem;
  hooks.LinksItemCount = &HookLinksItemCount;
  hooks.LinksItem = &HookLinksItem;
  RegisterClasses({ClassOf<TnbBarItemLink>(), ClassOf<TnbBarItemLinks>()});
}

void Shutdown() { nbBarItemLinkHooks() = TnbBarItemLinkHooks{}; }

}  // namespace

// Startup and Shutdown are given here as this unit's start and end steps.
CL_UNIT_STEPS(nbBarItemLinks, &Startup, &Shutdown);
