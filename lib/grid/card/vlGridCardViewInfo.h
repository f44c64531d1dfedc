// The content of one card: the per-record cache item that remembers how far
// a card's rows are scrolled.
#pragma once

#include "lib/grid/records/vlGridRecordViewInfo.h"

class TvlGridCardViewInfoCacheItem : public TvlCustomGridTableViewInfoCacheItem {
  CL_CLASS(TvlGridCardViewInfoCacheItem, TvlCustomGridTableViewInfoCacheItem)
 public:
  // Forgets the top row too: the card starts at row 0 again.
  void UnassignValues(Boolean AKeepMaster) override;
  Integer TopRowIndex() const { return FTopRowIndex; }
  void SetTopRowIndex(Integer Value) {
    FTopRowIndex = Value;
    FIsTopRowIndexAssigned = true;
  }
  Boolean IsTopRowIndexAssigned() const { return FIsTopRowIndexAssigned; }

 private:
  Integer FTopRowIndex{};
  Boolean FIsTopRowIndexAssigned{};
};
