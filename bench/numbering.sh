#!/usr/bin/env bash
# Output numbering at scale: COUNT sources of one name (IMG_0001.JPG, a tiny
# photo, each in a folder of its own) saved by quillmon-batch into one
# folder, so that every output after the first is numbered. The time should
# grow with COUNT, not with its square.
#
# Usage: bash bench/numbering.sh [COUNT...]   (default: 1000 4000)
#   QUILLMON_BATCH=path   the program to run (default build/dev/bin/quillmon-batch)
set -euo pipefail
cd "$(dirname "$0")/.."
qb=${QUILLMON_BATCH:-build/dev/bin/quillmon-batch}
[ -x "$qb" ] || cmake --build build/dev -j2 --target quillmon-batch >/dev/null
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 4000)
WORK=$(mktemp -d /tmp/snapfit-numbering.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
convert -size 32x24 gradient:'#3a6ea5-#e8c07d' -quality 90 "$WORK/photo.jpg"
for n in "${counts[@]}"; do
  rm -rf "$WORK/in" "$WORK/out"
  for ((i = 0; i < n; i++)); do
    mkdir -p "$WORK/in/$i"
    cp "$WORK/photo.jpg" "$WORK/in/$i/IMG_0001.JPG"
  done
  t0=$(date +%s.%N)
  "$qb" --size 16x16 -j 2 -o "$WORK/out" "$WORK/in" >/dev/null
  t1=$(date +%s.%N)
  last=$(ls "$WORK/out" | sort -t_ -k3 -n | tail -1)
  printf '%6d sources of one name: %6.2f s (last name %s)\n' "$n" \
    "$(awk -v a="$t0" -v b="$t1" 'BEGIN{print b-a}')" "$last"
done
