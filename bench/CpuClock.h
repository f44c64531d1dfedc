// The calling thread's CPU time, which the benchmarks report beside the wall
// clock: the machine they run on is often shared.
#pragma once

#include <time.h>

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The CPU seconds of ARounds calls of AStep(i).
template <class F>
double SecondsFor(int ARounds, F&& AStep) {
  const double t0 = ThreadCpuSeconds();
  for (int i = 0; i < ARounds; ++i) AStep(i);
  return ThreadCpuSeconds() - t0;
}
