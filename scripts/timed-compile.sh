#!/usr/bin/env bash
# A compiler launcher that records the CPU time (user + system, seconds) of
# each compile or link: "seconds<TAB>output" lines appended to $CL_CPU_LOG.
# On a shared machine the ninja log's durations are wall times that grow
# with the load; these do not. It runs the command through ccache when the
# machine has it. Used by scripts/test.sh when CL_CPU_LOG is set;
# scripts/cpu-times.sh sums the log.
set -uo pipefail
out=""
prev=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  prev=$a
done
launcher=()
if [ "${CL_CPU_NO_CCACHE:-}" != 1 ] && command -v ccache >/dev/null 2>&1; then launcher=(ccache); fi
tmp=$(mktemp)
/usr/bin/time -f "%U %S" -o "$tmp" "${launcher[@]}" "$@"
rc=$?
if [ -n "${CL_CPU_LOG:-}" ] && [ -s "$tmp" ]; then
  tail -1 "$tmp" | awk -v o="$out" '{ printf "%.2f\t%s\n", $1 + $2, o }' >> "$CL_CPU_LOG"
fi
rm -f "$tmp"
exit $rc
