/*
 * Pairs each CL_CLASS declared in the item control fixture header with its CL_IMPLEMENT_CLASS.
 */
#include "tests/lib/bars/controls/ItemControlsFixture.h"

namespace controlstest {

CL_IMPLEMENT_CLASS(TRecBarControl)
CL_IMPLEMENT_CLASS(TRecBar)
CL_IMPLEMENT_CLASS(TTestMenuWindow)

}  // namespace controlstest
