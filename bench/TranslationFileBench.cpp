// The text translation file reader over a file of a few hundred bytes (the
// fuzz target's seed of two languages, 453 bytes). Reported, in one run
// (thread CPU time, best of the iterations):
// - ms per load of the file into a new component of three languages with
//   lines of its own (the component made and freed included, as each load of
//   the fuzz target does), and the component made and freed alone;
// - ms per save of what was loaded;
// - the floor: the same bytes decoded from UTF-8 to UTF-16 and cut into
//   lines and fields by a plain scan (what any reader must do at least).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "localization/qlComp.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "CpuClock.h"

namespace {

const int kRounds = [] {
  const char* rounds = getenv("CL_BENCH_ROUNDS");
  return rounds && atoi(rounds) > 0 ? atoi(rounds) : 20000;
}();

template <class F>
double MsPerRound(F&& AStep) {
  const double t0 = ThreadCpuSeconds();
  for (int i = 0; i < kRounds; ++i) AStep();
  return (ThreadCpuSeconds() - t0) * 1e3 / kRounds;
}

// The seed beside this source (__FILE__ is relative to the build folder when
// the build names sources so: run from there), or CL_TRANSLATION_SEED.
std::string SeedBytes() {
  const char* named = getenv("CL_TRANSLATION_SEED");
  std::string path(named ? "" : __FILE__);
  if (named) {
    std::ifstream in(named, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  path = path.substr(0, path.rfind('/')) + "/../fuzz/seeds/translation_file/two_languages";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using TRootPtr = std::unique_ptr<TComponent, TObjectFree>;
using TStreamPtr = std::unique_ptr<TStream, TObjectFree>;

TqlLang* Filled(TComponent* ARoot) {
  TqlLang* lang = New<TqlLang>(ARoot);
  for (const char16_t* name : {u"Türkçe", u"English", u"Deutsch"}) lang->LangNames()->Add(name);
  lang->SetNumOfLanguages(3);
  const String d(1, lang->D());
  lang->Captions()->Add(u"TComponent" + d + u"Başlık" + d + u"Title" + d + u"Titel" + d);
  lang->SetActiveLanguage(2);
  return lang;
}

TStreamPtr StreamOf(const std::string& ABytes) {
  const auto* b = reinterpret_cast<const Byte*>(ABytes.data());
  return TStreamPtr(New<TBytesStream>(TBytes(b, b + ABytes.size())));
}

// The floor: UTF-8 to UTF-16 by hand, then lines and fields counted.
[[gnu::noinline]] size_t PlainScan(const std::string& ABytes) {
  std::u16string text;
  text.reserve(ABytes.size());
  for (size_t i = 0; i < ABytes.size();) {
    const unsigned char c = static_cast<unsigned char>(ABytes[i]);
    char32_t cp = c;
    size_t n = 1;
    if (c >= 0xF0 && i + 3 < ABytes.size()) {
      cp = ((c & 7u) << 18) | ((ABytes[i + 1] & 0x3Fu) << 12) | ((ABytes[i + 2] & 0x3Fu) << 6) | (ABytes[i + 3] & 0x3Fu);
      n = 4;
    } else if (c >= 0xE0 && i + 2 < ABytes.size()) {
      cp = ((c & 15u) << 12) | ((ABytes[i + 1] & 0x3Fu) << 6) | (ABytes[i + 2] & 0x3Fu);
      n = 3;
    } else if (c >= 0xC0 && i + 1 < ABytes.size()) {
      cp = ((c & 31u) << 6) | (ABytes[i + 1] & 0x3Fu);
      n = 2;
    }
    if (cp >= 0x10000) {
      text += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      text += char16_t(cp);
    }
    i += n;
  }
  std::vector<std::u16string> lines;
  size_t start = 0, fields = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == u'\n') {
      lines.emplace_back(text, start, i - start);
      fields += size_t(std::count(lines.back().begin(), lines.back().end(), u'~'));
      start = i + 1;
    }
  return lines.size() + fields;
}

void BM_TranslationFile(benchmark::State& state) {
  const std::string bytes = SeedBytes();
  if (bytes.empty()) {
    state.SkipWithError("the seed file was not found");
    return;
  }
  std::vector<double> best(4, 1e9);
  size_t sink = 0;
  for (auto _ : state) {
    const double floor = MsPerRound([&] { sink += PlainScan(bytes); });
    const double component = MsPerRound([&] {
      TRootPtr root(New<TComponent>(static_cast<TComponent*>(nullptr)));
      Filled(root.get());
    });
    const double load = MsPerRound([&] {
      TRootPtr root(New<TComponent>(static_cast<TComponent*>(nullptr)));
      TqlLang* lang = Filled(root.get());
      TStreamPtr s = StreamOf(bytes);
      lang->LoadAllFromStream(s.get(), true, false);
    });
    TRootPtr root(New<TComponent>(static_cast<TComponent*>(nullptr)));
    TqlLang* lang = Filled(root.get());
    TStreamPtr s = StreamOf(bytes);
    lang->LoadAllFromStream(s.get(), true, false);
    const double save = MsPerRound([&] {
      std::unique_ptr<TMemoryStream, TObjectFree> out(New<TMemoryStream>());
      lang->SaveAllToStream(out.get(), u"~!@#");
      sink += size_t(out->Size());
    });
    const double now[] = {floor, component, load, save};
    for (size_t i = 0; i < best.size(); ++i) best[i] = std::min(best[i], now[i]);
  }
  benchmark::DoNotOptimize(sink);
  state.counters["file_bytes"] = double(bytes.size());
  state.counters["floor_plain_scan_ms"] = best[0];
  state.counters["component_ms"] = best[1];
  state.counters["component_and_load_ms"] = best[2];
  state.counters["load_ms"] = best[2] - best[1];
  state.counters["save_ms"] = best[3];
  state.counters["load_over_floor"] = (best[2] - best[1]) / best[0];
}

}  // namespace

BENCHMARK(BM_TranslationFile)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
