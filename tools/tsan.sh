#!/usr/bin/env bash
# Builds with ThreadSanitizer (clang) and runs the tests whose code runs on
# more than one thread: the ordered work pool, the engine (the preview worker beside this thread's
# decoding), the batch run and quillmon-batch with workers, the hardening
# races, the image list's intake with workers, and the window tests of the
# previews (the dialog's and the view's), the Save All run with workers and
# the dropped tree, on a private X display. Any data race fails the run.
#   bash tools/tsan.sh [BUILD_DIR]   (default: build/tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/tsan}
# Warnings stay warnings here: clang flags the deprecated parts of the Exiv2
# headers, which the GCC build does not see.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSNAPFIT_SANITIZE_THREAD=ON -DSNAPFIT_WERROR=OFF >/dev/null
cmake --build "$dir" -j2 --target platform_tests engine_tests batch_tests hardening_tests quillmon-batch \
  imagelist_tests settingsdlg_tests mainview_tests viewlist_tests
# GTK, GLib and fontconfig are not built with the sanitizer: races inside
# them, which it cannot see whole, are left to tests/tsan_suppressions.txt.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/tsan_suppressions.txt"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 LC_ALL=en_US.UTF-8
run() {  # in the test's build folder, as CTest runs it
  local bin=$1
  shift
  (cd "$(dirname "$bin")" && "$@" "$PWD/$(basename "$bin")" --gtest_brief=1 "${ARGS[@]}")
}
ARGS=(--gtest_filter='OrderedPool.*')
run "$dir/tests/platform/platform_tests"
ARGS=()
run "$dir/tests/engine/engine_tests"
run "$dir/tests/batch/batch_tests"
run "$dir/tests/imagelist/imagelist_tests"
# (A run killed within 100 ms finishes no file under the sanitizer's slow start.)
ARGS=(--gtest_filter='RaceTest.*:HardeningTest.*-*AKilledRunLeavesOnlyWholeOutputs')
run "$dir/tests/hardening/hardening_tests"
ARGS=(--gtest_filter='-*Screenshots:*Measure*')
run "$dir/tests/shell/settingsdlg_tests" xvfb-run -a -s '-screen 0 1600x1200x24'
ARGS=(--gtest_filter='*Preview*:*Settings*:*SaveAll*:*AClickDuringTheRun*')
run "$dir/tests/shell/mainview_tests" xvfb-run -a -s '-screen 0 1600x1200x24'
ARGS=(--gtest_filter='*Tree*:*Restore*')
run "$dir/tests/shell/viewlist_tests" xvfb-run -a -s '-screen 0 1600x1200x24'
echo "tsan: no data race"
