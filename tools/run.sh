#!/usr/bin/env bash
# Installs what building and running need (Debian 12; the test tools come
# only with tools/test.sh), builds, installs the programs, the menu entry, the
# icon and the quillmon-batch link for this user (under ~/.local) and starts
# the launcher. Any arguments (photos, folders) are handed to the resizer.
#   SNAPFIT_PREFIX=/usr/local bash tools/run.sh   installs for every user (as root)
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
prefix=${SNAPFIT_PREFIX:-$HOME/.local}
program_dir=${SNAPFIT_PROGRAM_DIR:-$prefix/lib/snapfit}
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DSNAPFIT_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSNAPFIT_PROGRAM_DIR="$program_dir"
cmake --install build/release >/dev/null
echo "Installed into $program_dir; the menu has Snapfit now (bash tools/uninstall.sh removes it)."
exec "$program_dir/kicker" "$@"
