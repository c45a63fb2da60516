#!/usr/bin/env bash
# The processor time the resizer spends while the mouse button is held on its
# background (a move drag in which the pointer rests): the share of one core
# over a hold of SECONDS (3), from the process's user and system ticks in
# /proc/PID/stat, on a private Xvfb with openbox.
#   bash bench/dragcpu.sh [SECONDS]
# BUILD names the build tree (build/dev).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh --test >&2
build=$(realpath "${BUILD:-build/dev}")
bin=$build/bin/quillmon.bin
[ -x "$bin" ] || bin=$(find "$build" -name quillmon.bin -type f | head -1)
[ -x "$bin" ] || { echo "build first: bash tools/build.sh $build" >&2; exit 1; }
hold=${1:-3}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/prog"
cp "$bin" "$work/prog/"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
while [ ! -s "$work/display" ]; do sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox --sm-disable 2>/dev/null &
export LC_ALL=en_US.UTF-8 HOME=$work XDG_RUNTIME_DIR=$work/run GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
  SNAPFIT_TRACE=$work/trace SNAPFIT_ONLINE=0 SNAPFIT_WEB_HOST=127.0.0.1:9
"$work/prog/quillmon.bin" &
pid=$!
for _ in $(seq 300); do grep -q '^started' "$work/trace" 2>/dev/null && break; sleep 0.1; done
sleep 1
frame=
for w in $(xdotool search --onlyvisible --pid $pid); do
  if xwininfo -id "$w" | grep -q 'Width: 800'; then frame=$w; fi
done
[ -n "$frame" ] || { echo "no frame" >&2; exit 1; }
x=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print $4}')
y=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y/ {print $4}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)

# The view's background below the logo; the button goes down, the pointer rests.
xdotool mousemove $((x + 300)) $((y + 57)) sleep 0.3 mousedown 1 sleep 0.5
t0=$(ticks)
start=$(date +%s.%N)
sleep "$hold"
t1=$(ticks)
end=$(date +%s.%N)
xdotool mouseup 1
awk -v t=$((t1 - t0)) -v hz="$hz" -v s="$start" -v e="$end" \
  'BEGIN { printf "held %.1f s: %d ticks, %.1f %% of a core\n", e - s, t, 100 * t / hz / (e - s) }'
kill $pid
