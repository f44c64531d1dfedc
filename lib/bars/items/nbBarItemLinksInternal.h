// Helpers shared by the units of the item links (not part of their
// interface).
#pragma once

#include "lib/bars/items/nbBarItemLinks.h"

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

}  // namespace nblinks_detail
