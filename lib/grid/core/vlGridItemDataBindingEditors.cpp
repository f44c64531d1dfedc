// The default editors of the item data binding, apart from the grid's style
// classes (the editors' container style values share their names).
#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"

TvlEditRepositoryItem* vlGridGetDataRepositoryItem(TClass AValueTypeClass) {
  return vlGetDataRepositoryItems()->GetItem(AValueTypeClass);
}
