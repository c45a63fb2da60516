#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build/fuzz and runs
# each one: first on every kept regression input (fuzz/regressions/<target>/),
# then for SECONDS of fuzzing on its corpus (build/fuzz/corpus/<target>/,
# which grows from run to run) and the seeds (fuzz/make-seeds.sh).
#   tools/fuzz.sh [--ci] [SECONDS] [TARGET...]
# Default 600 s per target; --ci runs 8 s per target (tools/test.sh).
# SNAPFIT_FUZZ_BUILD names another build folder (for a long run beside CI).
# A crash, hang or sanitizer report stops with the input's path: keep it in
# fuzz/regressions/<target>/ once fixed, so every later run replays it.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
seconds=600
if [ "${1:-}" = --ci ]; then seconds=8; shift; fi
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jpeg_resize photo bmp resize_dat prof_dat img_dat version_answer package)

dir=${SNAPFIT_FUZZ_BUILD:-build/fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSNAPFIT_FUZZ=ON -DSNAPFIT_SANITIZE=ON -DSNAPFIT_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target fuzz_all -j "$(( $(nproc) + 1 ))" | tail -n 1
[ -f "$dir/seeds/.done" ] || { rm -rf "$dir/seeds"; bash fuzz/make-seeds.sh "$dir/seeds" && touch "$dir/seeds/.done"; }

# Work files of the targets go to a private folder removed at the end, in
# memory where possible (the state file writers flush to disk every time).
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
TMPDIR=$(mktemp -d -p "$shm")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1

for t in "${targets[@]}"; do
  bin=$dir/fuzz/fuzz_$t
  mkdir -p "$dir/corpus/$t" "$dir/crashes/$t"
  regressions=(fuzz/regressions/"$t"/*)
  if [ ${#regressions[@]} -gt 0 ]; then
    "$bin" -timeout=20 -rss_limit_mb=2048 "${regressions[@]}" >"$dir/crashes/$t.replay.log" 2>&1 || {
      echo "fuzz $t: a regression input fails again; see $dir/crashes/$t.replay.log" >&2
      exit 1
    }
  fi
  log=$dir/crashes/$t.log
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$t/" \
      "$dir/corpus/$t" "$dir/seeds/$t" >"$log" 2>&1; then
    echo "fuzz $t: FAILED; input and log in $dir/crashes/$t/ and $log" >&2
    grep -E 'ERROR|SUMMARY|check failed|Test unit written' "$log" >&2 || true
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "fuzz $t: ${runs:-?} inputs in ${seconds} s, ${#regressions[@]} kept input(s) replayed, no finding"
done
