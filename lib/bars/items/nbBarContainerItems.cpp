// The container items: their expansion into the links of a menu.
#include "lib/bars/items/nbBarContainerItems.h"

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarComponents.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TCustomnbBarContainerItem, P) {
  using T = TCustomnbBarContainerItem;
  P.Property(u"OnGetData", &T::OnGetData);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarListItem, P) {
  using T = TnbBarListItem;
  // DataIndex is derived from ItemIndex and Items, which are streamed, so it is not stored.
  P.Property(u"DataIndex", &T::DataIndex, &T::SetDataIndex).Stored(false);
  P.Property(u"ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  P.Property(u"Items", &T::Items, &T::SetItems);
  P.Property(u"ShowCheck", &T::ShowCheck, &T::SetShowCheck).Default(false);
  P.Property(u"ShowNumbers", &T::ShowNumbers, &T::SetShowNumbers).Default(true);
}

CL_IMPLEMENT_CLASS(TnbBarContainerItem)

namespace {

// An entry exactly equal to this is a separator: it starts a group and gets no button.
const String SeparatorEntry = u"-";

}  // namespace

// --- TCustomnbBarContainerItem -------------------------------------------------------------------

Boolean TCustomnbBarContainerItem::HasVisibleContent() { return OnGetData.Assigned(); }

void TCustomnbBarContainerItem::AddListedItemLinks(TnbBarItemLinks*, Integer, TnbBarItemLink*, Boolean AFireGetData) {
  // A pending clear runs once, before the data is fetched.
  if (FNeedClearItemList) {
    FNeedClearItemList = false;
    ClearItemList();
  }
  if (!AFireGetData || !OnGetData.Assigned()) return;
  TDispatchHold hold(this);
  // The flag makes ItemsChanged ignore the edits the handler makes, and the Finally resets it even
  // if the handler raises.
  FInOnGetData = true;
  Finally done([&] { FInOnGetData = false; });
  OnGetData(this);
}

void TCustomnbBarContainerItem::ItemsChanged(TObject*) {
  if (FInOnGetData) return;
  VisibleChanged();
}

// --- TnbBarListItem --------------------------------------------------------------------------------

void TnbBarListItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FItems = New<TStringList>();
  // Edits to Items reach ListChanged.
  FItems->SetOnChange(TNotifyEvent(this, &TnbBarListItem::ListChanged));
  FItemIndex = -1;
  FItemList = New<TnbBarComponentList>();
  FShowNumbers = true;
}

void TnbBarListItem::Destroy() {
  if (FItemList) {
    // The generated items go with the list item.
    while (FItemList->Count() > 0) {
      TComponent* item = static_cast<TComponent*>(FItemList->Items(FItemList->Count() - 1));
      FItemList->Delete(FItemList->Count() - 1);
      Free(item);
    }
  }
  FreeAndNil(FItemList);
  // OnChange is detached before FItems is freed, so its destruction calls nothing back.
  if (FItems) FItems->SetOnChange(TNotifyEvent());
  FreeAndNil(FItems);
  inherited::Destroy();
}

TStrings* TnbBarListItem::Items() const { return FItems; }

void TnbBarListItem::SetItems(TStrings* Value) { FItems->Assign(Value); }

// Any entry counts as content, even a list holding only separators.
Boolean TnbBarListItem::HasVisibleContent() { return inherited::HasVisibleContent() || FItems->Count() > 0; }

String TnbBarListItem::GetItemDisplayText(Integer AIndex) {
  return AIndex >= 0 && AIndex < FItems->Count() ? GetDisplayText(FItems->Strings(AIndex)) : String();
}

// The non-separator entries: the number of buttons made and of links removed by
// DeleteListedItemLinks.
Integer TnbBarListItem::RealEntryCount() const {
  Integer result = 0;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Strings(i) != SeparatorEntry) ++result;
  return result;
}

void TnbBarListItem::AddListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex, TnbBarItemLink* ALink,
                                        Boolean AFireGetData) {
  // OnGetData, run by the inherited call, may free this item; the weak reference then turns nil
  // and the method stops.
  TWeakRef<TnbBarListItem> self(this);
  inherited::AddListedItemLinks(ALinks, AIndex, ALink, AFireGetData);
  if (!self || !ALinks) return;
  // Buttons are made only while the list is empty; after that the existing ones are reused until
  // ClearItemList empties it.
  const Boolean generate = FItemList->Count() == 0;
  Integer I = 0;
  Boolean beginGroup = false;
  for (Integer J = 0; J < FItems->Count(); ++J) {
    const String entry = FItems->Strings(J);
    if (entry == SeparatorEntry) {
      beginGroup = true;
      continue;
    }
    if (generate) {
      TComponent* owner = BarManager() ? BarManager()->Owner() : Owner();
      auto* button = New<TnbBarButton>(owner);
      FItemList->Add(button);
      button->SetAction(Action());
      if (FShowCheck && J == FItemIndex) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      String caption = GetItemDisplayText(J);
      if (FShowNumbers) {
        const String number = I <= 8 ? IntToStr(I + 1) : String(1, Char(I + 56));
        caption = u"&" + number + u" " + caption;
      }
      button->SetCaption(caption);
      button->SetHint(GetItemHint(entry));
      // The Tag keeps J, the index into Items including separators, which EntryClick copies into
      // FItemIndex.
      button->SetTag(J);
      button->OnClick = TNotifyEvent(this, &TnbBarListItem::EntryClick);
      button->SetEnabled(Enabled());
    }
    // An entry with no button (Items grew after generation) gets no link.
    if (I < FItemList->Count()) {
      TnbBarItemLink* link = ALinks->Insert(AIndex + I);
      if (!link) return;
      link->SetItem(static_cast<TnbBarItem*>(FItemList->Items(I)));
      link->SetOriginalItemLink(ALink);
      // The first link starts a group, as does each link that follows a separator.
      if (I == 0 || beginGroup) link->SetBeginGroup(true);
      if (ALink) link->CopyRecentState(ALink);
    }
    beginGroup = false;
    ++I;
  }
}

void TnbBarListItem::DeleteListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex) {
  if (!ALinks) return;
  // Each Free shifts the next link down to AIndex, so RealEntryCount links go, or fewer if the
  // list runs out.
  for (Integer i = RealEntryCount(); i > 0 && AIndex < ALinks->Count(); --i) Free(ALinks->Items(AIndex));
}

void TnbBarListItem::ClearItemList() {
  if (FItemList->Count() == 0) return;
  // Only the first button is checked: while it still has links, none of the buttons are freed.
  if (static_cast<TnbBarItem*>(FItemList->Items(0))->LinkCount() > 0) return;
  while (FItemList->Count() > 0) {
    TComponent* item = static_cast<TComponent*>(FItemList->Items(FItemList->Count() - 1));
    FItemList->Delete(FItemList->Count() - 1);
    Free(item);
  }
}

void TnbBarListItem::EntryClick(TObject* Sender) {
  auto* button = dynamic_cast<TnbBarButton*>(Sender);
  if (!button) return;
  // FItemIndex is set even when the click below is not made.
  FItemIndex = Integer(button->Tag());
  // The list item is clicked only while none of its own links is active.
  for (Integer i = 0; i < LinkCount(); ++i) {
    const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
    if (hooks.IsActive && hooks.IsActive(Links(i))) return;
  }
  DirectClick();
}

Integer TnbBarListItem::DataIndex() {
  // Counts the real entries up to FItemIndex: [a,-,b] with ItemIndex 2 gives 1, and ItemIndex 1
  // (the separator) gives 0.
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  Integer count = 0;
  for (Integer i = 0; i <= FItemIndex; ++i)
    if (FItems->Strings(i) != SeparatorEntry) ++count;
  return count - 1;
}

void TnbBarListItem::SetDataIndex(Integer Value) {
  if (FItems->Count() == 0) {
    FItemIndex = -1;
    return;
  }
  // [a,-,b] with Value 1 gives ItemIndex 2; a value that matches no entry, -1 included, sets
  // Count(), an index out of range that DataIndex answers with -1.
  Integer count = -1;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    if (FItems->Strings(i) != SeparatorEntry) ++count;
    if (count == Value && FItems->Strings(i) != SeparatorEntry) {
      FItemIndex = i;
      return;
    }
  }
  FItemIndex = FItems->Count();
}

// --- TnbBarContainerItem ---------------------------------------------------------------------------

void TnbBarContainerItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // OnChange is hooked only when the links exist.
  if (FItemLinks) FItemLinks->OnChange = TNotifyEvent(this, &TnbBarContainerItem::ItemsChanged);
}

Boolean TnbBarContainerItem::CanMergeWith(TnbBarItem* AItem) {
  return dynamic_cast<TnbBarContainerItem*>(AItem) != nullptr;
}

Boolean TnbBarContainerItem::HasVisibleLinks() {
  if (!FItemLinks || FItemLinks->Count() == 0) return false;
  Boolean anyItem = false;
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (TnbBarItem* item = FItemLinks->Items(i)->Item()) {
      anyItem = true;
      if (item->ActuallyVisible()) return true;
    }
  // Links without an item count as visible; if every link has an item and none is visible, the
  // answer is false.
  return !anyItem;
}

Boolean TnbBarContainerItem::HasVisibleContent() { return inherited::HasVisibleContent() || HasVisibleLinks(); }

void TnbBarContainerItem::AddListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex, TnbBarItemLink* ALink,
                                             Boolean AFireGetData) {
  TWeakRef<TnbBarContainerItem> self(this);
  inherited::AddListedItemLinks(ALinks, AIndex, ALink, AFireGetData);
  // Inserting into its own links, or into nil, is skipped.
  if (!self || !ALinks || ALinks == FItemLinks || !FItemLinks) return;
  ALinks->BeginUpdate();
  Finally done([&] { ALinks->EndUpdate(); });
  // CanVisibleItemCount is read again on each pass.
  for (Integer I = 0; I < FItemLinks->CanVisibleItemCount(); ++I) {
    TnbBarItemLink* link = ALinks->Insert(AIndex + I);
    if (!link) return;
    link->Assign(FItemLinks->CanVisibleItems(I));
    link->SetOriginalItemLink(ALink);
    if (I == 0) link->SetBeginGroup(BeginsGroupOnFirst());
    if (ALink) link->CopyRecentState(ALink);
  }
}

void TnbBarContainerItem::DeleteListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex) {
  if (!ALinks || !FItemLinks) return;
  // The same count AddListedItemLinks inserted is removed from AIndex, each Free moving the next
  // link down.
  for (Integer i = FItemLinks->CanVisibleItemCount(); i > 0 && AIndex < ALinks->Count(); --i)
    Free(ALinks->Items(AIndex));
}
