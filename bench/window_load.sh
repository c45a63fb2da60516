#!/usr/bin/env bash
# A mixed folder tree of 1,000 and 10,000 files dropped on the resizer's
# window (the viewlist test that drops a big tree), with the peak memory and
# wall time of each run. Needs a build in build/dev and /usr/bin/time.
#   bash bench/window_load.sh [COUNT...]
set -euo pipefail
cd "$(dirname "$0")/.."
# The peers, Xvfb and the other test tools (tools/run.sh installs none of them).
bash tools/setup-debian.sh --test >&2
bin=build/dev/tests/shell/viewlist_tests
[ -x "$bin" ] || { echo "build first: bash tools/build.sh build/dev" >&2; exit 1; }
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LC_ALL=en_US.UTF-8
for n in "${counts[@]}"; do
  out=$(SNAPFIT_DROP_LOAD_FILES=$n xvfb-run -a -s '-screen 0 1600x1200x24' \
    /usr/bin/time -f 'peak %M KB, %e s' "$bin" \
    --gtest_filter='*ABigMixedTreeDropsWhole*' 2>&1)
  grep -q '\[  PASSED  \] 1 test' <<<"$out" || { echo "$out" >&2; exit 1; }
  echo "$n files dropped: $(grep -o 'peak [0-9]* KB, [0-9.]* s' <<<"$out")"
done
