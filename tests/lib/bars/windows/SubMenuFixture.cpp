/*
 * Pairs the event log's CL_CLASS declaration with its CL_IMPLEMENT_CLASS definition.
 */
#include "tests/lib/bars/windows/SubMenuFixture.h"

namespace submenutest {

CL_IMPLEMENT_CLASS(TEventLog)

}  // namespace submenutest
