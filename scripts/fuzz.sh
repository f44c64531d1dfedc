#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short time over
# its seeds (fuzz/seeds/<name>). Exits non-zero when a fuzzer finds a fault.
# CL_FUZZ_SECONDS sets the time per target (default 10). CL_FUZZ_BUILD names
# a build folder already configured with clang and CL_FUZZ (the test script's);
# without it the targets are built in build/fuzz. CL_FUZZ_MALLOC_MB sets the
# largest single allocation allowed (default 128 MB). CL_FUZZ_JOBS sets how
# many targets run at once (default: the number of cores).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="${CL_FUZZ_BUILD:-$top/build/fuzz}"
secs=${CL_FUZZ_SECONDS:-10}
# No single allocation may pass this: a reader that lets a few bytes of
# input reserve a huge picture or buffer fails its target.
malloc_mb=${CL_FUZZ_MALLOC_MB:-128}
if [ -z "${CL_FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCL_FUZZ=ON -DCL_SANITIZE=ON -DCL_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target fuzz_all
export ASAN_OPTIONS=detect_leaks=1
# Each target runs on one core for its fixed time: as many run at once as
# the machine has cores (CL_FUZZ_JOBS), so the time per target stays whole.
jobs=${CL_FUZZ_JOBS:-$(nproc)}
run_one() {
  local exe=$1 name=${1##*/fuzz_} corpus rc=0
  corpus=$(mktemp -d)
  "$exe" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb="$malloc_mb" -print_final_stats=0 \
    -artifact_prefix="$build/$name-" "$corpus" "$top/fuzz/seeds/$name" 2>"$build/$name.log" || rc=$?
  rm -rf "$corpus"
  if [ "$rc" -ne 0 ]; then
    { echo "fuzz: $name failed"; tail -40 "$build/$name.log"; } >&2
    return 1
  fi
}
failed=0
running=0
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  echo "fuzz: ${exe##*/fuzz_} for ${secs}s"
  run_one "$exe" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
