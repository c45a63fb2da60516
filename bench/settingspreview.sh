#!/usr/bin/env bash
# How long the settings dialog takes to show the result of a change for a
# 24-megapixel photo with a size limit (1600x1200 under 195 KB), next to the
# time quillmon-batch takes for the same file with the same settings.
#
# Usage: bash bench/settingspreview.sh [BUILD_DIR]   (default: build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
# The peers, Xvfb and the other test tools (tools/run.sh installs none of them).
bash tools/setup-debian.sh --test >&2
BUILD=${1:-build/dev}
WORK=$(mktemp -d /tmp/snapfit-preview.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cmake --build "$BUILD" -j2 --target settingsdlg_tests quillmon-batch >/dev/null

# A photo-like 6000x4000 picture: smooth gradients under fine noise.
convert -size 6000x4000 gradient:'#3a6ea5-#e8c07d' \( -size 6000x4000 xc:gray50 \
  +noise Gaussian -blur 0x0.6 \) -compose overlay -composite -quality 92 "$WORK/photo24mp.jpg"
echo "source: $(identify -format '%wx%h %b' "$WORK/photo24mp.jpg")"

best() { sort -n | head -1; }
for i in 1 2 3; do
  s=$(date +%s%N)
  "$BUILD/bin/quillmon-batch" -j 1 --size 1600x1200 --max-kb 195 -o "$WORK/out$i" \
    "$WORK/photo24mp.jpg" >/dev/null
  echo $(( ($(date +%s%N) - s) / 1000000 ))
done | best | sed 's/^/quillmon-batch, one file: /; s/$/ ms (best of 3)/'

SNAPFIT_PREVIEW_PHOTO="$WORK/photo24mp.jpg" LC_ALL=en_US.UTF-8 \
  xvfb-run -a -s '-screen 0 1600x1200x24' "$BUILD/tests/shell/settingsdlg_tests" \
  --gtest_filter='*MeasurePreviewOfALargePhoto' 2>/dev/null | grep '^preview'
