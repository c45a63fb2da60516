#!/usr/bin/env bash
# Takes the screenshot of the software centres' listing: the resizer's
# window in English with six photographs in its list, from a built tree, on
# a private X display. Writes res/desktop/screenshots/snapfit-main.png
# (palette PNG, kept small); cmake/SnapfitDesktop.cmake reads its size into
# the metainfo.
#   bash tools/make-screenshot.sh [BUILD_DIR]      (default build/test)
# tools/make-pictures.sh runs it when a built tree exists.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
[ -x "$build/bin/quillmon.bin" ] || { echo "make-screenshot: no $build/bin/quillmon.bin" >&2; exit 1; }
if [ -z "${SNAPFIT_SHOT_DISPLAY:-}" ]; then
  SNAPFIT_SHOT_DISPLAY=1 exec xvfb-run -a -s '-screen 0 1280x960x24' bash "$0" "$build"
fi
out=res/desktop/screenshots/snapfit-main.png
work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/prog" "$work/home" "$work/run" "$(dirname "$out")"
chmod 0700 "$work/run"
# A copy of the program in a folder of its own keeps its state files there.
cp "$build/bin/quillmon.bin" "$work/prog/"
# An empty RESIZE.DAT stands for the default settings: the view shows them
# and the preview instead of the hint to choose settings.
: >"$work/prog/RESIZE.DAT"
mapfile -t photos < <(find /usr/share/backgrounds -maxdepth 1 -name '*.jpg' | sort | head -n 6)
[ ${#photos[@]} -eq 6 ] || { echo "make-screenshot: photos missing (tools/setup-debian.sh --test)" >&2; exit 1; }

HOME=$work/home XDG_RUNTIME_DIR=$work/run TMPDIR=$work LC_ALL=en_US.UTF-8 SNAPFIT_ONLINE=0 \
  SNAPFIT_TRACE=$work/trace GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
  "$work/prog/quillmon.bin" "${photos[@]}" &
pid=$!
# The photos are in the list once the drop's intake has ended.
for _ in $(seq 600); do
  grep -q '^drop-end 6' "$work/trace" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || { echo "make-screenshot: the resizer ended" >&2; exit 1; }
  sleep 0.1
done
grep -q '^drop-end 6' "$work/trace" || { echo "make-screenshot: the photos did not arrive" >&2; exit 1; }
window=$(xdotool search --sync --name '^Brindlecove Snapfit$' | head -n 1)
# The frame's place on the screen: the logo is a window of its own above it.
eval "$(xdotool getwindowgeometry --shell "$window")"
# The preview of the first photo is made on a worker after the intake; the
# picture is taken once two shots a moment apart agree.
prev=""
for _ in $(seq 50); do
  import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$work/shot.png"
  sum=$(md5sum <"$work/shot.png")
  [ "$sum" = "$prev" ] && break
  prev=$sum
  sleep 0.3
done
convert "$work/shot.png" +dither -colors 128 -strip -define png:exclude-chunks=date,time "PNG8:$out"
identify -format 'screenshot: %wx%h, ' "$out"
stat -c '%s bytes' "$out"
