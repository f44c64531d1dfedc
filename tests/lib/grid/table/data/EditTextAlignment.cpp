/*
 * Maps a text edit view info's draw-text flags back to an alignment; any other view info gives
 * false.
 */
#include "tests/lib/grid/table/data/EditTextAlignment.h"

#include "lib/editors/text/vlTextEditViewInfo.h"

namespace gridtabletest {

Boolean EditTextAlignment(TvlCustomEditViewInfo* AViewInfo, TAlignment& AAlignment) {
  auto* Info = dynamic_cast<TvlCustomTextEditViewInfo*>(AViewInfo);
  if (!Info) return false;
  const Cardinal Flags = Info->DrawTextFlags;
  // The right flag is tested first, so it wins over centering.
  AAlignment = (Flags & VLTO_RIGHT) ? taRightJustify : (Flags & VLTO_CENTER_HORIZONTALLY) ? taCenter : taLeftJustify;
  return true;
}

}  // namespace gridtabletest
