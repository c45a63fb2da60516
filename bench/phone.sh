#!/usr/bin/env bash
# "Phone photos": the corpus photos as phones write them, against
# vipsthumbnail (which also turns, converts profiles and reads HEIC):
#   (a) JPEG tagged to turn clockwise, with an Adobe RGB profile
#   (b) HEIC (heif-enc, quality 80)
# each fitted into 1600x1200 at quality 80 on one core, printed as wall time
# (fastest of SNAPFIT_BENCH_REPEAT runs, default 3) and the ratio to vips.
#
# Usage: bash bench/phone.sh [CORPUS_DIR] [QUILLMON_BATCH]
#   CORPUS_DIR      the JPEG corpus (bench/corpus.sh; default build/bench-corpus)
#   QUILLMON_BATCH  the program to time (default build/bench/bin/quillmon-batch,
#                   built by bench/run.sh)
#   SNAPFIT_PHONE_COUNT=N   photos taken from the corpus (default 8)
# The phone versions are made once into CORPUS_DIR/phone/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
CORPUS=${1:-$ROOT/build/bench-corpus}
QB=${2:-$ROOT/build/bench/bin/quillmon-batch}
COUNT=${SNAPFIT_PHONE_COUNT:-8}
REPEAT=${SNAPFIT_BENCH_REPEAT:-3}
PHONE=$CORPUS/phone
ADOBE=/usr/share/color/icc/compatibleWithAdobeRGB1998.icc
SRGB=/usr/share/color/icc/sRGB.icc
WORK=$(mktemp -d /tmp/snapfit-phone.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

mapfile -t SOURCES < <(ls "$CORPUS"/*.jpg | head -n "$COUNT")
mkdir -p "$PHONE/jpeg" "$PHONE/heic"
for f in "${SOURCES[@]}"; do
  name=$(basename "$f" .jpg)
  j=$PHONE/jpeg/$name.jpg
  if [ ! -f "$j" ]; then
    # Stored as the sensor saw a portrait shot: turned back, tagged to turn.
    convert "$f" -rotate 270 -profile "$SRGB" -profile "$ADOBE" -quality 92 "$j"
    exiftool -q -overwrite_original -n -Orientation=6 "$j"
  fi
  h=$PHONE/heic/$name.heic
  [ -f "$h" ] || heif-enc -q 80 -o "$h" "$f" >/dev/null
done

now() { date +%s.%N; }
# best_of CMD...: the fastest wall time of REPEAT runs.
best_of() {
  local best="" s e t
  for _ in $(seq "$REPEAT"); do
    rm -rf "$WORK/out" && mkdir -p "$WORK/out"
    s=$(now)
    "$@" >/dev/null 2>&1
    e=$(now)
    t=$(echo "$e - $s" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

echo "phone photos: $COUNT from $CORPUS, one core, $(date -u +%FT%TZ)"
printf '%-34s %10s %10s %8s\n' scenario quillmon vips ratio
for kind in jpeg heic; do
  mapfile -t FILES < <(ls "$PHONE/$kind"/*)
  q=$(best_of "$QB" -j1 --size 1600x1200 --quality 80 -o "$WORK/out" "${FILES[@]}")
  v=$(best_of env VIPS_CONCURRENCY=1 vipsthumbnail -s 1600x1200 --export-profile srgb \
        -o "$WORK/out/%s.jpg[Q=80,strip]" "${FILES[@]}")
  label="(a) JPEG, orientation 6, Adobe RGB"
  [ "$kind" = heic ] && label="(b) HEIC"
  printf '%-34s %9.2fs %9.2fs %7.2fx\n' "$label" "$q" "$v" "$(echo "$v / $q" | bc -l)"
done
