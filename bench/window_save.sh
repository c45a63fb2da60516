#!/usr/bin/env bash
# Save All of the photo corpus through the resizer's real window (under
# Xvfb) with one worker per core and with one worker, next to quillmon-batch
# -j 2 on the same files with the same settings (1600x1200 under 195 KB,
# no turning). Each figure is the best of REPEAT runs (default 3); the
# ratios compare the best times. Other work on the machine skews them: run
# it when `uptime` shows a low load.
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
  sed 's/.* written, \([0-9.]*\) s.*/\1/' <<<"$line"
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
declare -A T
for ((r = 0; r < REPEAT; r++)); do
  T[wn]+="$(window "$cores") "
  T[w1]+="$(window 1) "
  T[b2]+="$(batch 2) "
done
echo "runs (s): window ${T[wn]}| one worker ${T[w1]}| quillmon-batch -j 2 ${T[b2]}"
for k in wn w1 b2; do T[$k]=$(tr ' ' '\n' <<<"${T[$k]}" | grep . | best); done
printf 'window, %d workers:   %6.2f s  (%.2f photos/s)\n' "$cores" "${T[wn]}" \
  "$(awk -v n=${#FILES[@]} -v t="${T[wn]}" 'BEGIN{print n/t}')"
printf 'window, one worker:   %6.2f s\n' "${T[w1]}"
printf 'quillmon-batch -j 2:  %6.2f s\n' "${T[b2]}"
awk -v wn="${T[wn]}" -v w1="${T[w1]}" -v b2="${T[b2]}" 'BEGIN{
  printf "window throughput: %.2fx quillmon-batch -j 2, %.2fx its one-worker run\n", b2/wn, w1/wn }'
