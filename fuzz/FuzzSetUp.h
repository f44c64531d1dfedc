// Set-up shared by the fuzz targets that make windows or drawing objects.
#pragma once

#include "platform/win/Gdi.h"

// The drawing layer frees a deleted object's memory only after 1024 later
// deletions (a stale handle then fails every call instead of reaching a new
// object; platform/win/GdiCore.cpp). Filled once before the first input, so
// that each input then frees as much memory as it takes: libFuzzer takes an
// input that allocates more than it frees for a possible leak and runs it
// again with a scan of the whole heap, which the early inputs otherwise all
// did. A few more than 1024, should the number grow a little.
inline void FillDeletedObjectsKept() {
  for (int I = 0; I < 1100; ++I) win::DeleteObject(win::CreateSolidBrush(0));
}
