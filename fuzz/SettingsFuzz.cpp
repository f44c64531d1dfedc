// The program's settings file: any text reads without fault into the port
// number and the default card record, every default builds a card text of
// the card's length, and what is written and read back is written the same
// again. The file lives in memory (an INI file store).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/CardRecord.h"
#include "app/Settings.h"
#include "platform/classes/IniFiles.h"

namespace {

RawByteString gFile;
bool gExists = false;

bool ReadMemory(const String&, RawByteString& Bytes, bool& Missing) {
  Missing = !gExists;
  Bytes = gExists ? gFile : RawByteString();
  return gExists;
}

bool WriteMemory(const String&, const RawByteString& Bytes) {
  gFile = Bytes;
  gExists = true;
  return true;
}

const TIniFileStore kMemoryStore{&ReadMemory, &WriteMemory};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  SetIniFileStore(&kMemoryStore);
  const String name = u"settings.ini";
  gFile = RawByteString("[TALVIK]\n") + RawByteString(reinterpret_cast<const char*>(Data), Size);
  gExists = true;
  Byte port = 0;
  TCardRecord defaults;
  LoadSettings(name, port, defaults);
  if (CardRecordToText(defaults, 40000.5).size() != 56) __builtin_trap();

  gFile.clear();
  SaveSettings(name, port, defaults);
  const RawByteString once = gFile;
  Byte port2 = 0;
  TCardRecord again;
  LoadSettings(name, port2, again);
  gFile.clear();
  SaveSettings(name, port2, again);
  if (gFile != once || port2 != port) __builtin_trap();
  return 0;
}
