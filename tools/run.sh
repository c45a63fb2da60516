#!/usr/bin/env bash
# Installs what is needed (Debian 12), builds, installs the programs into the
# per-user program folder and starts the launcher (or, while it is not built,
# the resizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
prefix=${SNAPFIT_PROGRAM_DIR:-$HOME/.local/lib/snapfit}
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DSNAPFIT_BUILD_TESTS=OFF \
  -DSNAPFIT_PROGRAM_DIR="$prefix"
cmake --install build/release >/dev/null
for program in kicker quillmon.bin; do
  if [ -x "$prefix/$program" ]; then
    exec "$prefix/$program"
  fi
done
echo "Installed into $prefix: $(ls "$prefix" | tr '\n' ' ')"
