// The filter popup tests' reading of the popups (tests/lib/grid), built into
// the table view's program too: its header's filter button opens them.
#include "tests/lib/grid/GridTestFilterPopups.cpp"
