#!/usr/bin/env bash
# Save All of the photo corpus through the resizer's real window (under
# Xvfb) with one worker per core and with one worker, next to quillmon-batch
# -j 2 on the same files with the same settings (1600x1200 under 195 KB,
# no turning). REPEAT rounds (default 3) of the three runs, each round's
# times and ratios, the best time of each, and the quietest round. Other
# work on the machine skews them: run it when `uptime` shows a low load.
#
# Usage: bash bench/window_save.sh [CORPUS_DIR] [BUILD_DIR]
#   (defaults: build/bench-corpus, build/dev; REPEAT=n sets the runs)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
CORPUS=${1:-$ROOT/build/bench-corpus}
BUILD=${2:-$ROOT/build/dev}
REPEAT=${REPEAT:-3}
bash tools/setup-debian.sh --test >&2
bash bench/corpus.sh "$CORPUS" >&2
cmake -S . -B "$BUILD" -DSNAPFIT_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" -j2 --target windowsave quillmon-batch >/dev/null
WORK=$(mktemp -d /tmp/snapfit-windowsave.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
mapfile -t FILES < <(ls "$CORPUS"/*.jpg)
"$BUILD/bench-window/windowsave" --make-settings 1600 1200 195 "$WORK/RESIZE.DAT"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LC_ALL=en_US.UTF-8
echo "${#FILES[@]} photos, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%FT%TZ)"

now() { date +%s.%N; }
best() { sort -n | head -1; }

# One Save All on the window; prints its seconds.
window() { # workers
  local out=$WORK/out-window-$1
  rm -rf "$out" && mkdir -p "$out"
  local line
  line=$(SNAPFIT_JOBS=$1 xvfb-run -a -s '-screen 0 1600x1200x24' \
    "$BUILD/bench-window/windowsave" "$WORK/RESIZE.DAT" "$out" "${FILES[@]}" 2>/dev/null)
  grep -q "${#FILES[@]} photos, ${#FILES[@]} written" <<<"$line" || { echo "$line" >&2; exit 1; }
  sed -n '1s/.* written, \([0-9.]*\) s.*/\1/p' <<<"$line"
}
batch() { # jobs
  local out=$WORK/out-batch-$1
  rm -rf "$out"
  local t0
  t0=$(now)
  "$BUILD/bin/quillmon-batch" --settings "$WORK/RESIZE.DAT" -j "$1" -o "$out" "${FILES[@]}" >/dev/null
  awk -v a="$t0" -v b="$(now)" 'BEGIN{printf "%.2f\n", b-a}'
}

cores=$(nproc)
# The three runs of a round follow each other, so a round's ratios see about
# the same load; the quietest round (least total time) is shown apart.
declare -A T
quiet="" quietSum=""
for ((r = 0; r < REPEAT; r++)); do
  wn=$(window "$cores") w1=$(window 1) b2=$(batch 2)
  T[wn]+="$wn " T[w1]+="$w1 " T[b2]+="$b2 "
  line=$(awk -v wn="$wn" -v w1="$w1" -v b2="$b2" -v r=$((r + 1)) 'BEGIN{
    printf "round %d: window %.2f s, one worker %.2f s, quillmon-batch -j 2 %.2f s: %.2fx batch, %.2fx one worker",
      r, wn, w1, b2, b2/wn, w1/wn }')
  echo "$line"
  sum=$(awk -v a="$wn" -v b="$w1" -v c="$b2" 'BEGIN{print a+b+c}')
  if [ -z "$quietSum" ] || awk -v a="$sum" -v b="$quietSum" 'BEGIN{exit !(a < b)}'; then
    quiet=$line quietSum=$sum
  fi
done
for k in wn w1 b2; do T[$k]=$(tr ' ' '\n' <<<"${T[$k]}" | grep . | best); done
printf 'best of %d: window, %d workers %.2f s (%.2f photos/s); one worker %.2f s; quillmon-batch -j 2 %.2f s\n' \
  "$REPEAT" "$cores" "${T[wn]}" "$(awk -v n=${#FILES[@]} -v t="${T[wn]}" 'BEGIN{print n/t}')" \
  "${T[w1]}" "${T[b2]}"
echo "quietest ${quiet}"
