// The editors' registries the grid tests reach.
#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"
#include "tests/lib/grid/GridTestEditors.h"

namespace gridtest {

void RegisterDataEditor(TClass AValueTypeClass, Integer AVersion, TvlEditRepositoryItem* AItem) {
  vlGetDataRepositoryItems()->RegisterItem(AValueTypeClass, AVersion, AItem);
}

}  // namespace gridtest
