#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test and then every libFuzzer
# target for a few seconds. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/test"
jobs=$(nproc)
# One clang build serves the tests and the fuzz targets, so the libraries are
# compiled once; clang compiles this tree in about half the time of g++.
# -O1 with line tables only keeps the sanitizers effective and the build short.
launcher=()
if [ -n "${CL_CPU_LOG:-}" ]; then
  # Each compile's and link's CPU time goes to $CL_CPU_LOG (scripts/cpu-times.sh sums it).
  timed="$top/scripts/timed-compile.sh"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$timed" -DCMAKE_C_COMPILER_LAUNCHER="$timed"
            -DCMAKE_CXX_LINKER_LAUNCHER="$timed")
elif command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# lld links the sanitized programs in about a third of the CPU time of the
# default linker (test_editors: 3.5 s against 9.3 s). The programs are linked
# position-dependent with their line tables compressed: about 60 test and fuzz
# programs of up to 230 MB each filled a small CI disk at the end of the build;
# this takes a third off each (test_editors 231 MB -> 155 MB). Only the link
# flags change, so the compiled objects stay in the cache.
link_flags="-no-pie -Wl,--compress-debug-sections=zlib"
if command -v ld.lld >/dev/null 2>&1; then
  link_flags="-fuse-ld=lld $link_flags"
fi
linker=(-DCMAKE_EXE_LINKER_FLAGS="$link_flags")
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCL_SANITIZE=ON -DCL_TESTS=ON -DCL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" "${launcher[@]}" "${linker[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 900
# Once more with the sanitizer's quarantine off, so that freed memory is
# reused at once, as a plain build's allocator does: a test that only passes
# because a freed object's address stays unused fails here. (A second, plain
# build would double the compile time on a small machine.)
ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0 \
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 900
# The parsers of outside data under libFuzzer, a few seconds each, from the
# same build.
CL_FUZZ_BUILD="$build" "$top/scripts/fuzz.sh"
