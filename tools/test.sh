#!/usr/bin/env bash
# Installs what is needed (Debian 12), builds with warnings as errors and runs
# every test, the window tests on a virtual X display. Ends with CTest's summary.
#   SNAPFIT_SANITIZE=1 tools/test.sh   builds and tests with ASan + UBSan
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh --test
dir=build/test
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSNAPFIT_WERROR=ON)
if [ "${SNAPFIT_SANITIZE:-0}" = 1 ]; then
  dir=build/test-sanitize
  opts+=(-DSNAPFIT_SANITIZE=ON)
  # The toolkit's libraries keep some memory until exit; programs the window
  # tests start must not fail on that.
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan_suppressions.txt"
fi
bash tools/build.sh "$dir" "${opts[@]}"

# Every fuzz target for a few seconds, after every input that ever crashed
# one (clang build in build/fuzz).
bash tools/fuzz.sh --ci

# Quiet, reproducible surroundings for window tests.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
# One X server for the whole suite: Xvfb resets when its last client leaves.
exec xvfb-run -a -s '-screen 0 1600x1200x24' \
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
