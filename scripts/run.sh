#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Its log
# database and settings file lie beside the program file
# (build/release/app/cardloader.mdb and .ini); a missing log is made empty.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCL_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target cardloader mklogdb cardemu
program="$build/app/cardloader"
"$build/tools/mklogdb/mklogdb" "$program.mdb" >/dev/null
exec "$program" "$@"
