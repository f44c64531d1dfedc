// The editors' side the grid tests reach, apart from the grid's headers.
#pragma once

#include "platform/classes/ObjectModel.h"

class TvlEditRepositoryItem;

namespace gridtest {

// Registers AItem as the default editor of a value type (the highest version wins).
void RegisterDataEditor(TClass AValueTypeClass, Integer AVersion, TvlEditRepositoryItem* AItem);

}  // namespace gridtest
