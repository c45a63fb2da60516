#!/usr/bin/env bash
# Compares quillmon-batch with other resizers on the photo corpus, side by
# side in one run, single-threaded and with two cores:
#   (a) fit 1600x1200 at quality 80      (b) fit 640x480 at quality 80
#   (c) fit 1600x1200 under 195 KB       (d) 96x96 thumbnails at quality 80
# and prints wall time, throughput relative to the fastest peer, output KB and
# mean SSIM (luma, against a Lanczos-3 reduction of the full decode) per tool.
# Then: peak memory of one 20-megapixel photo, the resampler's quality bar,
# shrink-on-load against the full decode, the micro-benchmarks, and phone
# photos (turned JPEGs with a profile, HEIC) against vipsthumbnail.
#
# Usage: bash bench/run.sh [CORPUS_DIR]   (default: build/bench-corpus)
#   SNAPFIT_BENCH_REPEAT=N   runs every timing N times and keeps the fastest
#                            (default 2; the machine is shared, so single
#                            timings carry other people's load)
#   SNAPFIT_BENCH_QUICK=1    skips the SSIM columns and the micro-benchmarks
#   SNAPFIT_BENCH_NOCORPUS=1 takes CORPUS_DIR as it is (no download check)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
CORPUS=${1:-$ROOT/build/bench-corpus}
BUILD=$ROOT/build/bench
WORK=$(mktemp -d /tmp/snapfit-bench.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# --- peers and corpus ---------------------------------------------------------
bash tools/setup-debian.sh --test >&2
[ -n "${SNAPFIT_BENCH_NOCORPUS:-}" ] || bash bench/corpus.sh "$CORPUS" >&2
bash tools/build.sh "$BUILD" -DCMAKE_BUILD_TYPE=Release -DSNAPFIT_BUILD_BENCH=ON \
  -DSNAPFIT_BUILD_TESTS=OFF >&2
BIN=$BUILD/bin
# The real ImageMagick, never a wrapper earlier in PATH.
MOGRIFY=/usr/bin/mogrify
CONVERT=/usr/bin/convert

mapfile -t FILES < <(ls "$CORPUS"/*.jpg)
N=${#FILES[@]}
echo "corpus: $N photos in $CORPUS, $(nproc) cores, $(date -u +%FT%TZ)"

# Two lists of about equal bytes (biggest first, each to the lighter list), so
# two processes of a peer share the work as evenly as our two workers do.
python3 - "$WORK" "${FILES[@]}" <<'EOF'
import os, sys
work, files = sys.argv[1], sys.argv[2:]
lists, sizes = [[], []], [0, 0]
for f in sorted(files, key=os.path.getsize, reverse=True):
    i = sizes.index(min(sizes))
    lists[i].append(f)
    sizes[i] += os.path.getsize(f)
for i in range(2):
    open(f"{work}/half{i}", "w").write("\n".join(lists[i]) + "\n")
EOF

now() { date +%s.%N; }

# run_tool OUTDIR PROCS -- command...   runs the command once per list (one list
# of all files with PROCS=1, the two halves in parallel with PROCS=2), with the
# file names appended.
run_tool() {
  local out=$1 procs=$2
  shift 3
  mkdir -p "$out"
  if [ "$procs" = 1 ]; then
    "$@" "${FILES[@]}" >/dev/null 2>&1
  else
    local pids=()
    for i in 0 1; do
      mapfile -t part <"$WORK/half$i"
      "$@" "${part[@]}" >/dev/null 2>&1 &
      pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p"; done
  fi
}

# Per-file pipeline of the libjpeg-turbo floor: DCT-scaled decode, encode.
floor_one() {
  local scale=$1 out=$2 f=$3
  djpeg -scale "$scale" "$f" | cjpeg -quality 80 -optimize >"$out/$(basename "$f")"
}
export -f floor_one

declare -A TIME KB SSIM

# measure SCENARIO TOOL PROCS FUNCTION args...: FUNCTION OUTDIR PROCS args...
measure() {
  local sc=$1 tool=$2 procs=$3 fn=$4
  shift 4
  local out=$WORK/$sc/$procs/$tool
  local t0 t1 t best=""
  for ((run = 0; run < ${SNAPFIT_BENCH_REPEAT:-2}; run++)); do
    rm -rf "$out"
    mkdir -p "$out"
    t0=$(now)
    "$fn" "$out" "$procs" "$@"
    t1=$(now)
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.2f", b-a}')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a < b)}'; then best=$t; fi
  done
  TIME[$sc,$tool,$procs]=$best
  KB[$sc,$tool,$procs]=$(du -sk --apparent-size "$out" | cut -f1)
}

ours() { # out procs -- size [extra...]
  local out=$1 procs=$2 size=$3
  shift 3
  "$BIN/quillmon-batch" --size "$size" --rotate off -j "$procs" "$@" -o "$out" "${FILES[@]}" >/dev/null
}
vips() { # out procs size
  local out=$1 procs=$2 size=$3
  run_tool "$out" "$procs" -- env VIPS_CONCURRENCY=1 vipsthumbnail --size "$size" \
    -o "$out/%s.jpg[Q=80,optimize_coding,strip]"
}
im() { # out procs size hint|nohint [extent]
  local out=$1 procs=$2 size=$3 hint=$4 extent=${5:-}
  local args=(-resize "$size" -quality 80)
  [ "$size" = 96x96 ] && args=(-thumbnail "$size" -quality 80)
  [ -n "$extent" ] && args=(-resize "$size" -define "jpeg:extent=$extent")
  if [ "$hint" = hint ]; then
    local w=${size%x*} h=${size#*x}
    args=(-define "jpeg:size=$((w * 2))x$((h * 2))" "${args[@]}")
  fi
  run_tool "$out" "$procs" -- env MAGICK_THREAD_LIMIT=1 "$MOGRIFY" -path "$out" "${args[@]}" \
    -strip -sampling-factor 2x2 -define jpeg:optimize-coding=true
}
gm_() { # out procs size
  # gm's -output-directory keeps the path it is given, so it runs in the
  # corpus folder on bare names.
  local out=$1 procs=$2 size=$3
  local w=${size%x*} h=${size#*x}
  local cmd=(env OMP_NUM_THREADS=1 gm mogrify -output-directory "$out" -size "$((w * 2))x$((h * 2))"
    -resize "$size" -quality 80 +profile '*' -sampling-factor 2x2)
  if [ "$procs" = 1 ]; then
    (cd "$CORPUS" && "${cmd[@]}" "${FILES[@]##*/}")
  else
    local pids=()
    for i in 0 1; do
      (cd "$CORPUS" && xargs -a "$WORK/half$i" -d '\n' basename -a | xargs -d '\n' "${cmd[@]}") &
      pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p"; done
  fi
}
floor_() { # out procs scale
  local out=$1 procs=$2 scale=$3
  printf '%s\n' "${FILES[@]}" | xargs -P "$procs" -I{} bash -c 'floor_one "$0" "$1" "$2"' "$scale" "$out" {}
}

# SSIM of every tool's outputs of one scenario (single-core run), mean over files.
ssim_of() {
  local sc=$1
  shift
  [ "${SNAPFIT_BENCH_QUICK:-0}" = 1 ] && return
  local f name args tool
  : >"$WORK/ssim_$sc"
  for f in "${FILES[@]}"; do
    name=$(basename "$f")
    args=()
    for tool in "$@"; do args+=("$WORK/$sc/1/$tool/$name"); done
    "$BIN/imgcompare" "$f" "${args[@]}" >>"$WORK/ssim_$sc"
  done
  for tool in "$@"; do
    SSIM[$sc,$tool]=$(grep "/$sc/1/$tool/" "$WORK/ssim_$sc" |
      awk '$1 >= 0 {s += $1; n++} $1 < 0 {bad++} END {if (bad) printf "missing %d", bad; else printf "%.4f", s / n}')
  done
}

table() { # scenario title tools...
  local sc=$1 title=$2
  shift 2
  echo
  echo "== ($sc) $title"
  printf '%-18s %9s %9s %9s %9s %9s\n' tool "1 core s" "ratio" "2 cores s" "ratio" "KB" && true
  for procs in 1 2; do
    local best=""
    for tool in "$@"; do
      case $tool in ours|floor) continue ;; esac
      local t=${TIME[$sc,$tool,$procs]}
      if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a < b)}'; then best=$t; fi
    done
    BEST[$procs]=$best
  done
  for tool in "$@"; do
    local t1=${TIME[$sc,$tool,1]} t2=${TIME[$sc,$tool,2]}
    printf '%-18s %9s %9s %9s %9s %9s  SSIM %s\n' "$tool" "$t1" \
      "$(awk -v a="$t1" -v b="${BEST[1]}" 'BEGIN{printf "%.2f", b / a}')" "$t2" \
      "$(awk -v a="$t2" -v b="${BEST[2]}" 'BEGIN{printf "%.2f", b / a}')" \
      "${KB[$sc,$tool,1]}" "${SSIM[$sc,$tool]:-n/a}"
  done
  echo "(ratio: throughput relative to the fastest peer; above 1 is faster)"
}
declare -A BEST

for procs in 1 2; do
  measure a ours "$procs" ours 1600x1200 --quality 80
  measure a vipsthumbnail "$procs" vips 1600x1200
  measure a magick "$procs" im 1600x1200 nohint
  measure a magick-hint "$procs" im 1600x1200 hint
  measure a gm "$procs" gm_ 1600x1200
  measure a floor "$procs" floor_ 1/2

  measure b ours "$procs" ours 640x480 --quality 80
  measure b vipsthumbnail "$procs" vips 640x480
  measure b magick "$procs" im 640x480 nohint
  measure b magick-hint "$procs" im 640x480 hint
  measure b gm "$procs" gm_ 640x480
  measure b floor "$procs" floor_ 1/4

  # 195 KB is the largest whole-KB limit under ImageMagick's 200KB (200,000 bytes);
  # every tool gets the same byte limit.
  measure c ours "$procs" ours 1600x1200 --max-kb 195
  measure c magick "$procs" im 1600x1200 nohint 199680
  measure c magick-hint "$procs" im 1600x1200 hint 199680

  measure d ours "$procs" ours 96x96 --quality 80
  measure d vipsthumbnail "$procs" vips 96x96
  measure d magick "$procs" im 96x96 nohint
  measure d magick-hint "$procs" im 96x96 hint
  measure d gm "$procs" gm_ 96x96
  measure d floor "$procs" floor_ 1/8
done

ssim_of a ours vipsthumbnail magick magick-hint gm
ssim_of b ours vipsthumbnail magick magick-hint gm
ssim_of c ours magick magick-hint
ssim_of d ours vipsthumbnail magick magick-hint gm

table a "fit 1600x1200, quality 80" ours vipsthumbnail magick magick-hint gm floor
table b "fit 640x480, quality 80" ours vipsthumbnail magick magick-hint gm floor
table c "fit 1600x1200 under 195 KB (199,680 bytes)" ours magick magick-hint
table d "96x96 thumbnails, quality 80" ours vipsthumbnail magick magick-hint gm floor

echo
echo "== targets"
for sc in a b d; do
  best=""
  for tool in vipsthumbnail magick magick-hint gm; do
    t=${TIME[$sc,$tool,1]}
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a < b)}'; then best=$t; fi
  done
  awk -v o="${TIME[$sc,ours,1]}" -v b="$best" -v f="${TIME[$sc,floor,1]}" -v s="$sc" \
    'BEGIN{printf "(%s) one core: %.2f x the throughput of the fastest peer (target >= 1.30); time %.2f x the floor (target <= 1.25)\n", s, b / o, o / f}'
done
awk -v o="${TIME[c,ours,1]}" -v m="${TIME[c,magick,1]}" \
  'BEGIN{printf "(c) one core: %.2f x the throughput of ImageMagick jpeg:extent (target >= 2)\n", m / o}'
over=0
for f in "$WORK"/c/1/ours/*.jpg; do [ "$(stat -c %s "$f")" -lt 199680 ] || over=$((over + 1)); done
echo "(c) outputs at or over 199,680 bytes: $over of $(ls "$WORK"/c/1/ours | wc -l)"
awk -v a="${TIME[a,ours,1]}" -v b="${TIME[a,ours,2]}" \
  'BEGIN{printf "(a) two cores: %.2f x the one-core throughput (target >= 1.8)\n", a / b}'

echo
echo "== memory: one 20-megapixel photo into 1600x1200"
big=$(ls -S "$CORPUS"/*.jpg | while read -r f; do
  d=$(identify -format '%w %h %[interlace]' "$f"); set -- $d
  if [ $(($1 * $2)) -ge 19000000 ]; then echo "$f $1 $2 $3"; fi; done)
while read -r f w h il; do
  [ -n "$f" ] || continue
  rss=$( { /usr/bin/time -f %M "$BIN/quillmon-batch" --size 1600x1200 --quality 80 -j 1 \
    -o "$WORK/mem" "$f" >/dev/null; } 2>&1 | tail -1)
  echo "$(basename "$f") ${w}x${h} ($il): peak RSS $rss KB; full decode $((w * h * 3 / 1024)) KB;" \
    "ratio $(awk -v r="$rss" -v d="$((w * h * 3 / 1024))" 'BEGIN{printf "%.2f", r / d}') (target <= 0.33)"
done <<<"$big"

if [ "${SNAPFIT_BENCH_QUICK:-0}" != 1 ]; then
  echo
  echo "== resampler quality bar: SSIM against Lanczos-3, quality 100 (luma)"
  for size in 1600x1200 640x480 96x96; do
    rm -rf "$WORK/q"
    mkdir -p "$WORK/q/ours" "$WORK/q/magick" "$WORK/q/full"
    "$BIN/quillmon-batch" --size "$size" --rotate off --quality 100 -o "$WORK/q/ours" "${FILES[@]}" >/dev/null
    "$BIN/quillmon-batch" --size "$size" --rotate off --quality 100 --no-shrink-on-load \
      -o "$WORK/q/full" "${FILES[@]}" >/dev/null
    MAGICK_THREAD_LIMIT=2 "$MOGRIFY" -path "$WORK/q/magick" -resize "$size" -quality 100 "${FILES[@]}"
    : >"$WORK/q/ssim"
    : >"$WORK/q/pair"
    for f in "${FILES[@]}"; do
      n=$(basename "$f")
      "$BIN/imgcompare" "$f" "$WORK/q/ours/$n" "$WORK/q/magick/$n" >>"$WORK/q/ssim"
      "$BIN/imgcompare" --pair "$WORK/q/full/$n" "$WORK/q/ours/$n" >>"$WORK/q/pair"
    done
    for tool in ours magick; do
      grep "/q/$tool/" "$WORK/q/ssim" | awk -v t="$tool" -v s="$size" \
        '{x += $1; n++; if (min == "" || $1 < min) min = $1} END {printf "%s %-7s mean %.5f  min %.5f\n", s, t, x / n, min}'
    done
    wins=$(paste -d' ' <(grep /q/ours/ "$WORK/q/ssim" | cut -d' ' -f1) \
      <(grep /q/magick/ "$WORK/q/ssim" | cut -d' ' -f1) | awk '$1 >= $2 {w++} END {print w + 0}')
    echo "$size ours >= magick on $wins of $N photos"
    awk -v s="$size" '{x += $1; n++; if (min == "" || $1 < min) min = $1} END {printf "%s shrink-on-load vs full decode: SSIM mean %.5f  min %.5f (target >= 0.995)\n", s, x / n, min}' "$WORK/q/pair"
  done

  echo
  echo "== micro-benchmarks"
  "$BIN/snapfit_micro" --benchmark_min_time=0.3
fi

echo
echo "== phone photos (bench/phone.sh)"
bash bench/phone.sh "$CORPUS" "$BIN/quillmon-batch"
