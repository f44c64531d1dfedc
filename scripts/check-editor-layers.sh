#!/usr/bin/env bash
# Checks that each area of lib/editors includes only headers of its own area
# or of the areas below it (docs/editors.md gives the order).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# An area and the areas it may include.
declare -A allowed=(
  [framework]="framework"
  [dates]="framework dates"
  [text]="framework dates text"
  [masks]="framework dates text masks"
  [dropdowns]="framework dates text masks dropdowns"
  [buttons]="framework dates text masks dropdowns buttons"
  [images]="framework dates text masks dropdowns buttons images"
  [filter]="framework dates text masks dropdowns buttons filter"
)
status=0
for dir in "$top"/lib/editors/*/; do
  area=$(basename "$dir")
  if [ -z "${allowed[$area]+x}" ]; then
    echo "lib/editors/$area: an area the layering check does not know; add it to scripts/check-editor-layers.sh and docs/editors.md" >&2
    status=1
    continue
  fi
  while IFS=: read -r file _ used; do
    [ -n "$file" ] || continue
    if [[ " ${allowed[$area]} " != *" $used "* ]]; then
      echo "${file#$top/}: includes lib/editors/$used from the area $area" >&2
      status=1
    fi
  done < <(grep -oE '#include "lib/editors/[a-z]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null |
           sed -E 's#:\#include "lib/editors/([a-z]+)/#::\1#')
done
exit $status
