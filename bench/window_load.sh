#!/usr/bin/env bash
# A folder tree dropped on the resizer's window (the viewlist test that drops
# a big tree), with the peak memory and wall time of each run.
#   bash bench/window_load.sh [COUNT...]
#     a mixed tree (small JPEGs, broken ones, text files) of 1,000 and 10,000
#     files by default
#   bash bench/window_load.sh --photos [COUNT] [REPEAT]
#     COUNT (1,000) copies of the 35 real photos of bench/corpus.sh, dropped
#     with one intake worker and with one per core, REPEAT (3) times each;
#     prints the drop's own time and the run's peak memory (measure when the
#     machine is otherwise idle: uptime)
# BUILD names the build tree (build/dev); CORPUS the photo folder
# (build/corpus, made by bench/corpus.sh when missing). Needs /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
# The peers, Xvfb and the other test tools (tools/run.sh installs none of them).
bash tools/setup-debian.sh --test >&2
build=${BUILD:-build/dev}
bin=$build/tests/shell/viewlist_tests
[ -x "$bin" ] || { echo "build first: bash tools/build.sh $build" >&2; exit 1; }
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LC_ALL=en_US.UTF-8

# One drop: prints "<drop seconds> <peak KB>".
drop() {
  local out
  out=$(xvfb-run -a -s '-screen 0 1600x1200x24' \
    /usr/bin/time -f 'peak %M KB, %e s' "$bin" \
    --gtest_filter='*ABigMixedTreeDropsWhole*' 2>&1)
  grep -q '\[  PASSED  \] 1 test' <<<"$out" || { echo "$out" >&2; exit 1; }
  echo "$(grep -o 'drop of [0-9]* files: [0-9.]* s' <<<"$out" | grep -o '[0-9.]* s$' | tr -d ' s')" \
    "$(grep -o 'peak [0-9]* KB' <<<"$out" | tr -dc '0-9')"
}

if [ "${1:-}" = --photos ]; then
  count=${2:-1000}
  repeat=${3:-3}
  corpus=${CORPUS:-build/corpus}
  [ -n "$(ls "$corpus"/*.jpg 2>/dev/null)" ] || bash bench/corpus.sh "$corpus" >&2
  cores=$(nproc)
  echo "$count copies of $(ls "$corpus"/*.jpg | wc -l) photos, $cores cores, load: $(cut -d' ' -f1-3 /proc/loadavg)"
  # Interleaved, so that load from elsewhere falls on both alike.
  for ((r = 1; r <= repeat; r++)); do
    for workers in 1 "$cores"; do
      res=$(SNAPFIT_DROP_LOAD_FILES=$count SNAPFIT_DROP_LOAD_PHOTOS=$corpus \
        SNAPFIT_INTAKE_WORKERS=$workers drop)
      read -r secs kb <<<"$res"
      echo "workers $workers, run $r: drop $secs s, peak $kb KB"
    done
  done
  exit 0
fi

counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)
for n in "${counts[@]}"; do
  res=$(SNAPFIT_DROP_LOAD_FILES=$n drop)
  read -r secs kb <<<"$res"
  echo "$n files dropped: peak $kb KB, drop $secs s"
done
