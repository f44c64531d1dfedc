// The column's questions to the filter helpers, apart from the column's unit
// because the editors' container style values clash with the grid's style
// values in one unit. The column declares this routine where it calls it.
#include "lib/editors/text/vlFilterEdit.h"

Boolean vlGridFilterHelperSupportsLike(TvlCustomEditProperties* AProperties, TvlValueTypeClass AValueTypeClass) {
  if (!AProperties) return false;
  TvlCustomFilterEditHelperClass Helper = vlFilterEditsController()->FindHelper(AProperties->ClassType());
  return Helper && Helper->GetSupportedFilterOperators(AProperties, AValueTypeClass).Contains(fcoLike);
}
