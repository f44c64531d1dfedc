// Scratch timing (not committed).
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"

namespace {
using Scratch = gridtabletest::LogTableViewTest;
double Ms(std::chrono::steady_clock::time_point A) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - A).count();
}
// Disabled, so it runs only when asked for by name; it prints how long filtering and clearing take
// over N generated log rows.
TEST_F(Scratch, DISABLED_GroupedFilterClear) {
  const char* E = getenv("SCRATCH_N");
  const int N = E ? atoi(E) : 100000;
  // The recursive query yields x from 1 to N, one inserted row each; %% leaves a literal % for
  // SQLite's modulo and printf, so Kontor spans 0 to 996.
  Conn->Execute(Format(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x<%d) "
                       u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, CokluTarife, YuklemeTS, KartSeriNo, TahsilatYeri) "
                       u"SELECT x%%997, printf('%%08d', x%%5000), 'F'||x, x*0.5, x%%2, 45000.5 + x%%300, 'K'||x, 'T'||(x%%7) FROM c",
                       {N}));
  OpenWithAllColumns();
  const char* Mode = getenv("SCRATCH_MODE");
  std::string M = Mode ? Mode : "group";
  // SCRATCH_MODE is matched by substring, so "groupsortsum" turns on grouping, sorting and the
  // footer sum together.
  if (M.find("group") != std::string::npos) Column(u"TahsilatYeri")->SetGroupIndex(0);
  if (M.find("sort") != std::string::npos) Column(u"SeriNo")->SetSortOrder(soAscending);
  if (M.find("sum") != std::string::npos)
    View->DataController()->Summary()->FooterSummaryItems()->Add(Column(u"Kontor"), spFooter, skSum);
  // Pumping first keeps work already queued out of the filter timing.
  Application->ProcessMessages();
  auto T = std::chrono::steady_clock::now();
  Column(u"Kontor")->DataBinding()->AddToFilter(nullptr, foGreaterEqual, Variant(500), u"500");
  View->DataController()->Filter()->SetActive(true);
  Application->ProcessMessages();
  std::printf("filter %s: %.0f ms\n", M.c_str(), Ms(T));
  T = std::chrono::steady_clock::now();
  View->DataController()->Filter()->Clear();
  Application->ProcessMessages();
  std::printf("clear %s: %.0f ms\n", M.c_str(), Ms(T));
}
}  // namespace
