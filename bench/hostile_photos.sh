#!/usr/bin/env bash
# Time and peak memory of quillmon-batch on each hostile photo of the
# hardening tests (tests/hardening/make_hostile_photos.py), one photo a run,
# with the default budget (1 GiB) and with --memory-mb 64. A refused HEIF
# grid should take well under a second and little memory; the PNG full of
# compressed text under a second.
#
# Usage: bash bench/hostile_photos.sh [BUILD_DIR]   (default: build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/dev}
WORK=$(mktemp -d /tmp/snapfit-hostile.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cmake --build "$BUILD" -j2 --target quillmon-batch >/dev/null
python3 tests/hardening/make_hostile_photos.py "$WORK/src"
printf '%-26s %-8s %9s %11s  %s\n' photo budget seconds "peak RSS" result
for photo in "$WORK"/src/*; do
  for budget in 1024 64; do
    rm -rf "$WORK/out"
    /usr/bin/time -f '%e %M' -o "$WORK/time" "$BUILD/bin/quillmon-batch" --memory-mb "$budget" \
      --size 64x48 -o "$WORK/out" "$photo" >"$WORK/log" 2>&1 || true
    read -r seconds kb < <(tail -n 1 "$WORK/time")
    result=$(grep -o '[0-9]* written, [0-9]* failed' "$WORK/log" || echo "?")
    printf '%-26s %-8s %9s %8s MB  %s\n' "$(basename "$photo")" "$budget" "$seconds" \
      "$((kb / 1024))" "$result"
  done
done
