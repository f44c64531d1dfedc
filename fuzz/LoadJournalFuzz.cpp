// The journal of loads not yet logged, as a later run reads it: any bytes
// read without fault, either as a whole journal or refused; what is read is
// written and read back to the same loads (the same text again).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/LoadLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  std::vector<TJournalLoad> loads;
  if (!ParseJournal(text, loads)) {
    if (!loads.empty()) std::abort();
    return 0;
  }
  const std::string again = JournalText(loads);
  std::vector<TJournalLoad> back;
  if (!ParseJournal(again, back) || back.size() != loads.size() || JournalText(back) != again) std::abort();
  return 0;
}
