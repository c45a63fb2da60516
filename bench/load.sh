#!/usr/bin/env bash
# Load run of quillmon-batch on a folder tree of N files: real photos (made
# smaller, so the run measures the batch and not one big decode) mixed with
# broken JPEGs, text files and PNGs, 20 a folder, as hard links of a few
# files. Prints per N: files, written, failed, wall time, peak RSS and the
# most file descriptors the process had open (sampled every 50 ms).
#   bash bench/load.sh [PHOTO_DIR] [N...]     (default N: 1000 10000)
#   QUILLMON_BATCH=path   the program to run (default build/dev/bin/quillmon-batch)
set -euo pipefail
cd "$(dirname "$0")/.."
# The peers, Xvfb and the other test tools (tools/run.sh installs none of them).
bash tools/setup-debian.sh --test >&2
photos_from=${1:-}
[ $# -gt 0 ] && shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)
qb=${QUILLMON_BATCH:-build/dev/bin/quillmon-batch}
[ -x "$qb" ] || bash tools/build.sh build/dev >/dev/null
work=$(mktemp -d /tmp/snapfit-load.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Five source photos of about 1024 x 768.
mkdir -p "$work/photos"
if [ -n "$photos_from" ] && ls "$photos_from"/*.jpg >/dev/null 2>&1; then
  i=0
  for f in "$photos_from"/*.jpg; do
    convert "$f" -resize 1024x1024 -quality 88 "$work/photos/p$i.jpg"
    i=$((i + 1)); [ $i -lt 5 ] || break
  done
else
  for i in 0 1 2 3 4; do
    convert -seed $((i + 1)) -size 1024x768 plasma:fractal -quality 88 "$work/photos/p$i.jpg"
  done
fi
head -c 20000 "$work/photos/p0.jpg" > "$work/broken.jpg"
echo "not a picture" > "$work/notes.txt"
convert -size 64x48 xc:navy "$work/pic.png"

printf '%8s %8s %7s %7s %9s %12s %8s\n' files jpeg written failed "wall s" "peak RSS MB" "max fds"
for n in "${counts[@]}"; do
  tree=$work/tree$n out=$work/out$n
  rm -rf "$tree" "$out"
  for ((k = 0; k < n; k++)); do
    d=$tree/d$((k / 20 / 50))/s$((k / 20))
    [ $((k % 20)) -eq 0 ] && mkdir -p "$d"
    case $((k % 20)) in
      1[5-6]) ln "$work/broken.jpg" "$d/f$k.jpg" ;;
      1[7-8]) ln "$work/notes.txt" "$d/f$k.txt" ;;
      19) ln "$work/pic.png" "$d/f$k.png" ;;
      *) ln "$work/photos/p$((k % 5)).jpg" "$d/f$k.jpg" ;;
    esac
  done
  /usr/bin/time -f '%e %M' -o "$work/time$n" "$qb" -j2 --size 320x240 -o "$out" "$tree" \
    >"$work/log$n" 2>"$work/err$n" &
  timer=$!
  sleep 0.05
  pid=$(cat "/proc/$timer/task/$timer/children" 2>/dev/null | tr -d ' ' || true)
  maxfd=0
  while kill -0 "$pid" 2>/dev/null; do
    c=$( (ls "/proc/$pid/fd" 2>/dev/null || true) | wc -l)
    if [ "$c" -gt "$maxfd" ]; then maxfd=$c; fi
    sleep 0.05
  done
  wait || true
  read -r wall rss < <(tail -n 1 "$work/time$n")
  summary=$(tail -n 1 "$work/log$n")
  written=$(echo "$summary" | awk '{print $1}')
  failed=$(echo "$summary" | awk '{print $3}')
  jpeg=$(find "$tree" -name '*.jpg' | wc -l)
  printf '%8d %8d %7s %7s %9s %12.1f %8d\n' "$n" "$jpeg" "$written" "$failed" "$wall" "$(awk "BEGIN{print $rss/1024}")" "$maxfd"
  rm -rf "$tree" "$out"
done
