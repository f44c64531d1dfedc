#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Its log
# database and settings file lie beside the program file
# (build/release/app/cardloader.mdb and .ini); a missing log is made empty.
#
# The build takes the fast way where it can: clang (set up by setup.sh) with
# lld, ccache when installed, the library sources compiled in groups, -O2.
# The program needs a display (DISPLAY); without one it says so and ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/release"
opts=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
      "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DCL_TESTS=OFF -DCL_UNITY=ON)
if command -v clang++ >/dev/null 2>&1 && command -v clang >/dev/null 2>&1; then
  export CC=clang CXX=clang++
  command -v ld.lld >/dev/null 2>&1 && opts+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
fi
if command -v ccache >/dev/null 2>&1; then
  opts+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A build folder made by another compiler is made anew (CMake keeps the first).
if [ -f "$build/CMakeCache.txt" ] && [ -n "${CXX:-}" ] &&
   ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$CXX\$" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
cmake -S "$top" -B "$build" "${opts[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target cardloader mklogdb cardemu
program="$build/app/cardloader"
"$build/tools/mklogdb/mklogdb" "$program.mdb" >/dev/null
exec "$program" "$@"
