// Matching a text typed character by character against regular-expression
// masks: "(a|a)*" (every character reaches the same state twice), "(ab|a)*b"
// and the format controller's date mask (a date typed again and again, the
// automaton reset when a character no longer fits). Beside it, the floor in
// the same run: the same text typed into a hand-made deterministic automaton
// of the mask (a table of (state, character) to state, reset the same way
// when a character is refused), one table step a character, which no
// matcher of the mask can go below; for the date mask the automaton takes
// the date's digits and separators alone (day and month of one or two
// digits, a year of four), less than the mask, whose smart words it leaves
// out. Reported for 1,000 and 10,000 characters: thread CPU microseconds of
// both (best of five rounds), the ratio of the two text lengths' times
// (linear: about 10), the ratio to the floor, and the largest state set met
// (bounded by the mask's size).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "lib/editors/dates/vlDateUtils.h"
#include "lib/editors/masks/vlRegExpr.h"
#include "platform/classes/ModuleInit.h"
#include "CpuClock.h"

namespace {

String Repeat(const String& AUnit, size_t ALength) {
  String result;
  while (result.size() < ALength) result += AUnit;
  result.resize(ALength);
  return result;
}

struct Run {
  double Seconds = 1e9;
  Integer LargestSet = 0;
};

// Types AText into AExpr from the start; a refused character restarts it.
Run Type(TvlRegExpr* AExpr, const String& AText) {
  Run best;
  for (int round = 0; round < 5; ++round) {
    Integer largest = 0;
    const double start = ThreadCpuSeconds();
    AExpr->Reset();
    for (Char c : AText) {
      Char token = c;
      if (!AExpr->Next(token)) {
        AExpr->Reset();
        token = c;
        AExpr->Next(token);
      }
      largest = std::max(largest, AExpr->Automat()->CurrentStates()->Count());
    }
    benchmark::DoNotOptimize(AExpr->IsFinal());
    best.Seconds = std::min(best.Seconds, ThreadCpuSeconds() - start);
    best.LargestSet = largest;
  }
  return best;
}

// A deterministic automaton over the characters below 128: Next[state][c],
// -1 where c is refused; state 0 starts.
struct TDfa {
  std::vector<std::array<int16_t, 128>> Next;
  int Add() {
    Next.emplace_back();
    Next.back().fill(-1);
    return int(Next.size()) - 1;
  }
  void On(int AFrom, const char* AChars, int ATo) {
    for (const char* c = AChars; *c; ++c) Next[size_t(AFrom)][size_t(*c)] = int16_t(ATo);
  }
};

// "(a|a)*": one state that takes 'a'.
TDfa AmbiguousStarDfa() {
  TDfa d;
  d.On(d.Add(), "a", 0);
  return d;
}

// "(ab|a)*b": 0 start, 1 after an 'a', 2 final after "b" from the start,
// 3 final after "ab".
TDfa AlternativeStarDfa() {
  TDfa d;
  for (int i = 0; i < 4; ++i) d.Add();
  d.On(0, "a", 1);
  d.On(0, "b", 2);
  d.On(1, "a", 1);
  d.On(1, "b", 3);
  d.On(3, "a", 1);
  d.On(3, "b", 2);
  return d;
}

// The date's digits and separators: d[d].m[m].yyyy
TDfa DateDfa() {
  TDfa d;
  for (int i = 0; i < 11; ++i) d.Add();
  const char* digits = "0123456789";
  d.On(0, digits, 1);
  d.On(1, digits, 2);
  d.On(1, ".", 3);
  d.On(2, ".", 3);
  d.On(3, digits, 4);
  d.On(4, digits, 5);
  d.On(4, ".", 6);
  d.On(5, ".", 6);
  d.On(6, digits, 7);
  d.On(7, digits, 8);
  d.On(8, digits, 9);
  d.On(9, digits, 10);
  return d;
}

// AText typed into the automaton, restarted where a character is refused.
double Floor(const TDfa& ADfa, const String& AText) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const double start = ThreadCpuSeconds();
    int state = 0;
    size_t restarts = 0;
    for (Char c : AText) {
      const size_t k = c < 128 ? size_t(c) : 0;
      int next = c < 128 ? ADfa.Next[size_t(state)][k] : -1;
      if (next < 0) {
        ++restarts;
        next = c < 128 ? ADfa.Next[0][k] : -1;
        if (next < 0) next = 0;
      }
      state = next;
    }
    benchmark::DoNotOptimize(state);
    benchmark::DoNotOptimize(restarts);
    best = std::min(best, ThreadCpuSeconds() - start);
  }
  return best;
}

void Measure(benchmark::State& state, String (*AMask)(), const String& AUnit, const TDfa& ADfa) {
  TModulesScope modules;
  TvlRegExpr* expr = New<TvlRegExpr>();
  expr->Compile(AMask());
  for (auto _ : state) {
    const String small = Repeat(AUnit, 1000), large = Repeat(AUnit, 10000);
    const Run a = Type(expr, small), b = Type(expr, large);
    state.counters["us_1000"] = a.Seconds * 1e6;
    state.counters["us_10000"] = b.Seconds * 1e6;
    state.counters["ratio_10000_to_1000"] = b.Seconds / a.Seconds;
    const double floorSmall = Floor(ADfa, small), floorLarge = Floor(ADfa, large);
    state.counters["floor_us_1000"] = floorSmall * 1e6;
    state.counters["floor_us_10000"] = floorLarge * 1e6;
    state.counters["ratio_to_floor_10000"] = b.Seconds / floorLarge;
    state.counters["largest_set"] = std::max(a.LargestSet, b.LargestSet);
  }
  Free(expr);
}

void BM_MaskAmbiguousStar(benchmark::State& state) {
  Measure(state, [] { return String(u"(a|a)*"); }, u"a", AmbiguousStarDfa());
}
void BM_MaskAlternativeStar(benchmark::State& state) {
  Measure(state, [] { return String(u"(ab|a)*b"); }, u"ab", AlternativeStarDfa());
}
// The Turkish locale's date: day, ".", month, ".", year, or a smart word.
void BM_MaskDate(benchmark::State& state) {
  Measure(state, [] { return vlFormatController()->RegExprDateEditMask(); }, u"12.02.2011", DateDfa());
}

}  // namespace

BENCHMARK(BM_MaskAmbiguousStar)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskAlternativeStar)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskDate)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
