#!/usr/bin/env bash
# Configures and builds one build tree: tools/build.sh DIR [cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
# Two cores and plenty of memory: one job per core plus one waiting on I/O.
cmake --build "$dir" -j "$(( $(nproc) + 1 ))"
