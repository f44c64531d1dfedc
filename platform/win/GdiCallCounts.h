// How often the GDI layer was asked for some drawing calls: painters that
// batch their lines into one call are tested by these counts.
#pragma once

namespace win {

// PolyPolyline calls made by the process so far.
unsigned long PolyPolylineCallCount();

}  // namespace win
