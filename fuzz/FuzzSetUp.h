// Set-up shared by the fuzz targets that make windows or drawing objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/backend/Headless.h"
#include "platform/classes/FormText.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Exceptions.h"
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

// Form data from a fuzz input: a text form (starting with "object") turned
// into the binary form format, any other bytes taken as they are. False for
// an input over 64 KiB or a text form that cannot be read.
inline bool FormBytesFromFuzzInput(const uint8_t* AData, size_t ASize, RawByteString& ABytes) {
  if (ASize > (1u << 16)) return false;
  ABytes.assign(reinterpret_cast<const char*>(AData), ASize);
  if (ASize < 6 || std::memcmp(AData, "object", 6) != 0) return true;
  try {
    ABytes = ObjectTextToBinary(ABytes);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The modules and the headless display for the whole run, made once before
// the first input.
inline void SetUpWindowsForFuzzing() {
  static TModulesScope* modules = new TModulesScope();
  static backend::THeadlessBackend* display = new backend::THeadlessBackend();
  (void)modules;
  (void)display;
  FillDeletedObjectsKept();
}
