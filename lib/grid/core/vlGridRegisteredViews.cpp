// The registry of view kinds.
#include "lib/grid/core/vlGridRegisteredViews.h"

namespace {

// Null until vlSetGridRegisteredViews installs a registry.
TvlGridRegisteredViews* gRegisteredViews = nullptr;

// Case-sensitive and looks at the first two characters only: "DBTable" matches, while "DbTable"
// and "D" do not.
Boolean IsDBDescription(const String& ADescription) { return ADescription.compare(0, 2, u"DB") == 0; }

}  // namespace

TvlGridRegisteredViews* vlGridRegisteredViews() { return gRegisteredViews; }
void vlSetGridRegisteredViews(TvlGridRegisteredViews* Value) { gRegisteredViews = Value; }

CL_IMPLEMENT_CLASS(TvlGridRegisteredViews)

Integer TvlGridRegisteredViews::CompareItems(Integer AIndex1, Integer AIndex2) {
  const Boolean DB1 = IsDBDescription(Descriptions(AIndex1));
  const Boolean DB2 = IsDBDescription(Descriptions(AIndex2));
  // A DB description sorts after a non-DB one (DB1 true, DB2 false gives 1). When both or neither
  // are DB, the inherited order decides.
  if (DB1 != DB2) return DB1 ? 1 : -1;
  return inherited::CompareItems(AIndex1, AIndex2);
}
