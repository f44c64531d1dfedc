// The serial port's stored settings: any INI text reads into a port without
// fault (a value it cannot take is its documented fallback), and the
// settings written from the port read back to the same settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/classes/IniFiles.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "serial/ComPort.h"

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

RawByteString Written(TComPort* APort) {
  gFile.clear();
  gExists = false;
  APort->StoreSettings(stIniFile, u"com.ini");
  return gFile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TModulesScope* modules = new TModulesScope();
  (void)modules;
  SetIniFileStore(&kMemoryStore);
  // The character texts alone, or a whole section.
  const std::string input(reinterpret_cast<const char*>(Data), Size);
  const String text = AnsiToString(input);
  const AnsiChar c = CharFromText(text);
  if (CharFromText(CharText(c)) != c) __builtin_trap();
  // "#nn" gives the code nn, or #0 for what is no character code
  Integer code = 0;
  if (text.size() > 1 && text[0] == u'#' && c != 0 &&
      (!TryStrToInt(text.substr(1), code) || code != Integer(static_cast<Byte>(c))))
    __builtin_trap();

  TComPort* port = New<TComPort>(static_cast<TComponent*>(nullptr));
  port->SetName(u"ComPort1");
  gFile = RawByteString("[ComPort1]\n") + RawByteString(input);
  gExists = true;
  try {
    port->LoadSettings(stIniFile, u"com.ini");
  } catch (const EComPort&) {
    // a value the port refuses: the load's documented failure
  }
  const RawByteString once = Written(port);
  TComPort* again = New<TComPort>(static_cast<TComponent*>(nullptr));
  again->SetName(u"ComPort1");
  gExists = true;
  gFile = once;
  again->LoadSettings(stIniFile, u"com.ini");
  if (Written(again) != once) __builtin_trap();
  Free(again);
  Free(port);
  return 0;
}
