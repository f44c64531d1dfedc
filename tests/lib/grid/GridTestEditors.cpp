// The editors' side the grid tests reach (their headers' style values clash
// with the grid's in one unit).
#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"
#include "tests/lib/grid/GridTestEditors.h"

namespace gridtest {

void RegisterDataEditor(TClass AValueTypeClass, Integer AVersion, TvlEditRepositoryItem* AItem) {
  vlGetDataRepositoryItems()->RegisterItem(AValueTypeClass, AVersion, AItem);
}

}  // namespace gridtest
