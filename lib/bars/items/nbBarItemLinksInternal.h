// Helpers shared by the units of the item links (not part of their
// interface).
#pragma once

#include <optional>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"

namespace nblinks_detail {

// The position of AValue in a list of links, searched from the end (the
// links looked up most are the last ones); -1 when absent.
template <class C, class T>
Integer IndexIn(const C& AList, const T* AValue) {
  for (size_t i = AList.size(); i-- > 0;)
    if (AList[i] == AValue) return static_cast<Integer>(i);
  return -1;
}

template <class C, class T>
void EraseFrom(C& AList, const T* AValue) {
  const Integer i = IndexIn(AList, AValue);
  if (i >= 0) AList.erase(AList.begin() + i);
}

inline Boolean IsSeparatorLink(const TnbBarItemLink* ALink) {
  return ALink->Item() && Is<TnbBarSeparator>(ALink->Item());
}

// Holds, while a handler of the links' events runs, what the handler may
// free: the links' owner (a bar, sub-item or popup menu), an item and the
// manager, so that they go only when the outermost hold lets go. Freed
// answers whether one of them, or what encloses it, was freed meanwhile:
// the operation that fired the event stops.
class TLinkHandlerHolds {
 public:
  TLinkHandlerHolds(const TnbBarItemLinks* ALinks, TComponent* AItem)
      : FOwner(ALinks ? ALinks->LinksOwner() : nullptr),
        FItem(AItem),
        FManager(ALinks ? static_cast<TComponent*>(ALinks->BarManager()) : nullptr) {
    if (FOwner) FOwnerHold.emplace(FOwner);
    if (FItem) FItemHold.emplace(FItem);
    if (FManager) FManagerHold.emplace(FManager);
  }
  Boolean Freed() const {
    return nbFreedInDispatch(FOwner) || nbFreedInDispatch(FItem) || nbFreedInDispatch(FManager);
  }

 private:
  TComponent* FOwner;
  TComponent* FItem;
  TComponent* FManager;
  // Made in this order, released in the reverse one (holds nest).
  std::optional<TDispatchHold> FOwnerHold, FItemHold, FManagerHold;
};

}  // namespace nblinks_detail
