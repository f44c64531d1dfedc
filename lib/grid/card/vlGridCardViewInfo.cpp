#include "lib/grid/card/vlGridCardViewInfo.h"

CL_IMPLEMENT_CLASS(TvlGridCardViewInfoCacheItem)

void TvlGridCardViewInfoCacheItem::UnassignValues(Boolean AKeepMaster) {
  inherited::UnassignValues(AKeepMaster);
  FIsTopRowIndexAssigned = false;
}
