// The default editors of the data-set bound columns, apart from the grid's
// style classes (the editors' container style values share their names).
#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"

TvlEditRepositoryItem* vlGridGetFieldRepositoryItem(TField* AField) {
  return vlGetDBRepositoryItems()->GetItemByField(AField);
}
