#!/usr/bin/env bash
# The launcher's download of a 60 MB update package from the reference web
# host on 127.0.0.1, next to `curl -o` fetching the same package the same way
# (an empty POST). The launcher should stay within 2x of curl.
#
# Usage: bash bench/package_download.sh [BUILD_DIR]   (default: build/dev)
set -euo pipefail
cd "$(dirname "$0")/.."
# The peers, Xvfb and the other test tools (tools/run.sh installs none of them).
bash tools/setup-debian.sh --test >&2
BUILD=${1:-build/dev}
WORK=$(mktemp -d /tmp/snapfit-download.XXXXXX)
HOST_PID=
cleanup() {
  if [ -n "$HOST_PID" ]; then kill "$HOST_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
cmake --build "$BUILD" -j2 --target packagefetch >/dev/null

SIZE=60000000
head -c "$SIZE" /dev/urandom > "$WORK/package.pkg"
python3 -u tools/webhost/webhost.py --port 0 --package "$WORK/package.pkg" > "$WORK/host.out" &
HOST_PID=$!
for _ in $(seq 50); do grep -q '^port ' "$WORK/host.out" 2>/dev/null && break; sleep 0.1; done
PORT=$(sed -n 's/^port //p' "$WORK/host.out")
URL="http://127.0.0.1:$PORT/versioninfo.php?product=quillmon_e&action=getfile"

# Milliseconds of the best of three runs of the command.
best_ms() {
  for i in 1 2 3; do
    rm -f "$WORK/out"
    s=$(date +%s%N)
    "$@" >/dev/null
    echo $(( ($(date +%s%N) - s) / 1000000 ))
    cmp -s "$WORK/out" "$WORK/package.pkg" || { echo "wrong bytes from: $*" >&2; exit 1; }
  done | sort -n | head -1
}

curl_ms=$(best_ms curl -s -X POST -d '' -o "$WORK/out" "$URL")
ours_ms=$(best_ms "$BUILD/bin/packagefetch" "$URL" "$WORK/out")
echo "package: $SIZE bytes"
echo "curl -o:  $curl_ms ms (best of 3)"
echo "launcher: $ours_ms ms (best of 3)"
awk -v a="$ours_ms" -v b="$curl_ms" 'BEGIN { printf "ratio:    %.2f (goal: 2.00 or less)\n", a / (b > 0 ? b : 1) }'
