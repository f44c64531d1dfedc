// A keystroke in a lookup combo box over an SQLite list table of 100,000
// rows, outside grid mode: with the list closed the typed text is searched
// (the first row whose shown text starts with it, ignoring case), with the
// list open it filters the list. Each is timed beside the data controller's
// own search or incremental filter of the same text, and beside a plain
// scan of the same texts kept as UTF-16 strings (none of the project's
// code: the floor). Reported: thread CPU ms per keystroke (the best of the
// rounds), and the ratios.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/editors/dropdowns/vlLookupComboBox.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"

#include "LogBenchSupport.h"

namespace {

constexpr int kRows = 100000;

// Row i's name: three to eight letters from a fixed generator, the first a
// capital, so that prefixes of one to three letters match thousands, tens
// and single rows.
std::string NameOf(int i) {
  unsigned x = unsigned(i) * 2654435761u + 12345u;
  const int len = 3 + int(x % 6);
  std::string s;
  for (int k = 0; k < len; ++k) {
    x = x * 1103515245u + 12345u;
    const char c = char('a' + (x >> 16) % 26);
    s += k == 0 ? char(c - 'a' + 'A') : c;
  }
  return s;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool StartsWithNoCase(const std::u16string& s, const std::u16string& p) {
  if (p.size() > s.size()) return false;
  for (size_t k = 0; k < p.size(); ++k)
    if (Lower(s[k]) != Lower(p[k])) return false;
  return true;
}

void BM_LookupKeystroke(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  TTempLog log("lookupbench");
  if (!log.Ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open_v2(log.Path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "CREATE TABLE item (Id INTEGER PRIMARY KEY, Name VARCHAR(20))", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  FillLog(log.Path(), "INSERT INTO item VALUES (?, ?)", "", kRows, [](sqlite3_stmt* st, int i) {
    sqlite3_bind_int(st, 1, i + 1);
    sqlite3_bind_text(st, 2, NameOf(i).c_str(), -1, SQLITE_TRANSIENT);
  });

  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(100, 100, 400, 300);
  form->Show();
  TADOConnection* conn = New<TADOConnection>(static_cast<TComponent*>(form));
  conn->SetLoginPrompt(false);
  conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(log.Path())));
  conn->Open();
  TADODataSet* set = New<TADODataSet>(static_cast<TComponent*>(form));
  set->SetConnection(conn);
  set->SetCursorType(ctStatic);
  set->SetCommandText(u"select * from item order by Id");
  set->Open();
  TDataSource* source = New<TDataSource>(static_cast<TComponent*>(form));
  source->SetDataSet(set);

  TvlLookupComboBox* combo = New<TvlLookupComboBox>(static_cast<TComponent*>(form));
  combo->SetBounds(10, 10, 150, 21);
  combo->SetParent(form);
  combo->Properties()->SetListSource(source);
  combo->Properties()->SetKeyFieldNames(u"Id");
  combo->Properties()->SetListFieldNames(u"Name");
  Application->ProcessMessages();
  TvlCustomLookupEditLookupData* data = combo->LookupEditData();
  TvlCustomDataController* dc = combo->Properties()->DataController();
  const Integer item = combo->Properties()->GetListIndex();

  std::vector<std::u16string> names;
  names.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    const std::string n = NameOf(i);
    names.emplace_back(n.begin(), n.end());
  }
  // Typed texts: prefixes of rows near the start, the middle and the end, in
  // lower case, and one that matches nothing.
  std::vector<String> typed;
  for (int row : {7, kRows / 2, kRows - 3})
    for (size_t len : {1u, 2u, 3u}) {
      String t = names[row].substr(0, len);
      for (char16_t& c : t) c = Lower(c);
      typed.push_back(t);
    }
  typed.push_back(u"zzzzzz");
  const double n = double(typed.size());

  double bestClosed = 1e9, bestSearch = 1e9, bestScan = 1e9;
  double bestOpen = 1e9, bestFilter = 1e9, bestFilterScan = 1e9;
  long long sink = 0;
  for (auto _ : state) {
    // The list closed: the combo's search of a keystroke, the controller's own, the plain scan.
    double t0 = ThreadCpu();
    for (const String& t : typed) {
      String text = t, tail;
      sink += data->Locate(text, tail, false);
    }
    bestClosed = std::min(bestClosed, (ThreadCpu() - t0) / n);
    t0 = ThreadCpu();
    for (const String& t : typed) sink += dc->FindRecordIndexByText(0, item, t, true, false, true);
    bestSearch = std::min(bestSearch, (ThreadCpu() - t0) / n);
    t0 = ThreadCpu();
    for (const String& t : typed) {
      const std::u16string p(t.begin(), t.end());
      int found = -1;
      for (int i = 0; i < kRows && found < 0; ++i)
        if (StartsWithNoCase(names[i], p)) found = i;
      sink += found;
    }
    bestScan = std::min(bestScan, (ThreadCpu() - t0) / n);

    // The list open: each keystroke filters it.
    combo->SetFocus();
    combo->SetDroppedDown(true);
    Application->ProcessMessages();
    t0 = ThreadCpu();
    for (const String& t : typed) {
      String text = t, tail;
      sink += data->Locate(text, tail, false);
    }
    bestOpen = std::min(bestOpen, (ThreadCpu() - t0) / n);
    combo->SetDroppedDown(false);
    Application->ProcessMessages();
    t0 = ThreadCpu();
    for (const String& t : typed) {
      sink += dc->SetIncrementalFilter(item, t);
      sink += dc->GetRowCount();
    }
    dc->ResetIncrementalFilter();
    bestFilter = std::min(bestFilter, (ThreadCpu() - t0) / n);
    t0 = ThreadCpu();
    std::vector<int> rows;
    rows.reserve(kRows);
    for (const String& t : typed) {
      const std::u16string p(t.begin(), t.end());
      rows.clear();
      for (int i = 0; i < kRows; ++i)
        if (StartsWithNoCase(names[i], p)) rows.push_back(i);
      sink += static_cast<long long>(rows.size());
    }
    bestFilterScan = std::min(bestFilterScan, (ThreadCpu() - t0) / n);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["closed_keystroke_ms"] = bestClosed * 1e3;
  state.counters["controller_search_ms"] = bestSearch * 1e3;
  state.counters["plain_scan_ms"] = bestScan * 1e3;
  state.counters["ratio_closed_to_controller"] = bestClosed / bestSearch;
  state.counters["ratio_closed_to_scan"] = bestClosed / bestScan;
  state.counters["open_keystroke_ms"] = bestOpen * 1e3;
  state.counters["controller_filter_ms"] = bestFilter * 1e3;
  state.counters["plain_filter_scan_ms"] = bestFilterScan * 1e3;
  state.counters["ratio_open_to_controller"] = bestOpen / bestFilter;
  state.counters["ratio_open_to_scan"] = bestOpen / bestFilterScan;
  Free(form);
}
BENCHMARK(BM_LookupKeystroke)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
