#!/usr/bin/env bash
# Sums a CPU-time log written by scripts/timed-compile.sh (CL_CPU_LOG): the
# total, the shares of the libraries, the test programs, the fuzz targets and
# the links, and the costliest steps. A step answered by ccache counts only
# the cache's own time, so measure a build with CCACHE_RECACHE=1 (or
# CL_CPU_NO_CCACHE=1) for the whole cost.
#   scripts/cpu-times.sh LOG [TOP]
set -euo pipefail
log=${1:?usage: cpu-times.sh LOG [TOP]}
top=${2:-20}
# The last entry of each output counts (a step built twice was rebuilt).
awk -F'\t' '{ t[$2] = $1 } END { for (o in t) printf "%s\t%s\n", t[o], o }' "$log" >"$log.last"
awk -F'\t' '
  { s = $1; o = $2; total += s; n++
    if (o ~ /\.pch$/) k = "precompiled headers"
    else if (o ~ /\.o$/ && o ~ /^tests\//) k = "test program sources"
    else if (o ~ /\.o$/ && o ~ /^fuzz\//) k = "fuzz target sources"
    else if (o ~ /\.o$/) k = "library and tool sources"
    else k = "links and archives"
    sum[k] += s; cnt[k]++ }
  END {
    printf "%8.1f s CPU in %d steps\n", total, n
    for (k in sum) printf "%8.1f s %5.1f%%  %4d  %s\n", sum[k], 100 * sum[k] / total, cnt[k], k
  }' "$log.last"
echo "costliest steps:"
sort -rn "$log.last" | head -n "$top" | awk -F'\t' '{ printf "%8.2f s  %s\n", $1, $2 }'
rm -f "$log.last"
