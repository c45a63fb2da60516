#!/usr/bin/env bash
# Draws the resizer's pictures and cursors into res/quillmon/pictures/ as
# 8-bit RLE8 BMP files (ImageMagick and the fonts of tools/setup-debian.sh),
# and the program's icon into res/desktop/icons/ (the scalable SVG, PNG files of the
# usual theme sizes made from it by rsvg-convert, and the window icon's BMPs).
# The files are committed; run this again after changing a picture.
#   bash tools/make-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=res/quillmon/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

LATIN=Liberation-Sans-Bold
KANJI=Noto-Sans-CJK-JP-Bold
SURFACE='rgb(245,250,254)'   # the view's surface behind every button
INK='rgb(52,80,127)'         # label colour
KEY='rgb(255,0,255)'         # transparent colour of the title buttons

bmp() {  # bmp in.png out.bmp: 8-bit palette, RLE8
  convert "$1" +dither -colors 255 -type Palette -compress RLE "BMP3:$2"
}

# face W H STATE FILE: an empty button face; STATE 0 normal, 1 focus, 2 pressed.
face() {
  local w=$1 h=$2 state=$3 file=$4 top bottom border
  case $state in
    0) top='rgb(255,255,255)'; bottom='rgb(222,232,244)'; border='rgb(138,164,200)' ;;
    1) top='rgb(255,255,255)'; bottom='rgb(206,224,246)'; border='rgb(58,110,196)' ;;
    2) top='rgb(196,212,234)'; bottom='rgb(228,236,246)'; border='rgb(58,110,196)' ;;
  esac
  convert -size "$((w - 2))x$((h - 2))" "gradient:$top-$bottom" \
    \( -size "$((w - 2))x$((h - 2))" xc:black -fill white \
       -draw "roundrectangle 0,0 $((w - 3)),$((h - 3)) 3,3" \) \
    -alpha off -compose CopyOpacity -composite \
    \( -size "${w}x${h}" "xc:$SURFACE" -fill "$border" \
       -draw "roundrectangle 0,0 $((w - 1)),$((h - 1)) 4,4" \) \
    +swap -gravity center -compose Over -composite "$file"
}

# label FILE TEXT FONT SIZE STATE [ICON.png]: writes TEXT (and an icon on its
# left) centred on the face in FILE; pressed faces move it down by one pixel.
label() {
  local file=$1 text=$2 font=$3 size=$4 state=$5 icon=${6:-} dy=0
  [ "$state" = 2 ] && dy=1
  convert -background none -fill "$INK" -font "$font" -pointsize "$size" \
    "label:$text" "$work/text.png"
  if [ -n "$icon" ]; then
    convert "$icon" \( -size 5x1 xc:none \) "$work/text.png" -background none \
      -gravity center +append "$work/text.png"
  fi
  convert "$file" "$work/text.png" -gravity center -geometry "+0+$dy" \
    -compose Over -composite "$file"
}

# button W H OUT.png STATE TEXT FONT SIZE [ICON]
button() {
  face "$1" "$2" "$4" "$3"
  label "$3" "$5" "$6" "$7" "$4" "${8:-}"
}

# grid OUT.bmp COLUMNS CELL... : cells row by row (row 0 normal, 1 focus, 2 pressed).
grid() {
  local target=$1 cols=$2 rows=() row=() i=0
  shift 2
  for cell in "$@"; do
    row+=("$cell")
    i=$((i + 1))
    if [ $((i % cols)) = 0 ]; then
      convert "${row[@]}" +append "$work/row$i.png"
      rows+=("$work/row$i.png")
      row=()
    fi
  done
  convert "${rows[@]}" -append "$work/grid.png"
  bmp "$work/grid.png" "$target"
}

# Icons for the save buttons: a disk, and a stack of disks.
convert -size 16x16 xc:none -fill 'rgb(58,96,168)' -draw 'roundrectangle 1,1 14,14 2,2' \
  -fill 'rgb(236,242,250)' -draw 'rectangle 4,2 11,6' -fill 'rgb(58,96,168)' \
  -draw 'rectangle 9,3 10,5' -fill white -draw 'rectangle 3,9 12,13' \
  -fill 'rgb(150,170,200)' -draw 'line 4,11 11,11' "$work/disk.png"
convert -size 18x16 xc:none \
  \( "$work/disk.png" -resize 12x12 \) -geometry +6+0 -composite \
  \( "$work/disk.png" -resize 12x12 \) -geometry +3+2 -composite \
  \( "$work/disk.png" -resize 12x12 \) -geometry +0+4 -composite "$work/disks.png"

make_buttons() {  # lang font settings save saveall delete deleteall
  local lang=$1 font=$2 cells=()
  for s in 0 1 2; do
    button 110 18 "$work/set$s.png" $s "$3" "$font" 11
    cells+=("$work/set$s.png")
  done
  grid "$out/settings_$lang.bmp" 1 "${cells[@]}"
  cells=()
  for s in 0 1 2; do
    button 160 24 "$work/save$s.png" $s "$4" "$font" 13 "$work/disk.png"
    button 160 24 "$work/saveall$s.png" $s "$5" "$font" 13 "$work/disks.png"
    cells+=("$work/save$s.png" "$work/saveall$s.png")
  done
  grid "$out/save_$lang.bmp" 2 "${cells[@]}"
  cells=()
  for s in 0 1 2; do
    button 110 18 "$work/del$s.png" $s "$6" "$font" 11
    button 110 18 "$work/delall$s.png" $s "$7" "$font" 11
    cells+=("$work/del$s.png" "$work/delall$s.png")
  done
  grid "$out/delete_$lang.bmp" 2 "${cells[@]}"
}
make_buttons ja "$KANJI" '設定' '保存' '全て保存' '削除' '全て削除'
make_buttons en "$LATIN" 'Settings' 'Save' 'Save All' 'Delete' 'Delete All'

# Arrows: previous and next, 20 by 18 cells.
cells=()
for s in 0 1 2; do
  for dir in left right; do
    face 20 18 $s "$work/arrow-$dir$s.png"
    dy=0; [ $s = 2 ] && dy=1
    if [ $dir = left ]; then pts="12,$((4 + dy)) 6,$((9 + dy)) 12,$((14 + dy))"
    else pts="8,$((4 + dy)) 14,$((9 + dy)) 8,$((14 + dy))"; fi
    convert "$work/arrow-$dir$s.png" -fill "$INK" -draw "polygon $pts" "$work/arrow-$dir$s.png"
    cells+=("$work/arrow-$dir$s.png")
  done
done
grid "$out/arrows.bmp" 2 "${cells[@]}"

# Title buttons, 17 by 17 cells on the transparent key, drawn without
# antialiasing so that no edge pixel mixes with the key colour.
title_cell() {  # title_cell OUT STATE SYMBOL
  local file=$1 state=$2 symbol=$3 ring fill d=0
  case $state in
    0) ring='rgb(120,150,196)'; fill='rgb(120,150,196)' ;;
    1) ring='rgb(58,110,196)'; fill='rgb(58,110,196)' ;;
    2) ring='rgb(36,70,140)'; fill='rgb(36,70,140)'; d=1 ;;
  esac
  local draw=()
  case $symbol in
    home) draw=(-draw "polygon 8,$((2 + d)) 1,$((8 + d)) 15,$((8 + d))"
                -draw "rectangle 3,$((8 + d)) 13,$((14 + d))"
                -fill "$KEY" -draw "rectangle 7,$((10 + d)) 9,$((14 + d))") ;;
    help) draw=(-draw "roundrectangle 1,$((1 + d)) 15,$((11 + d)) 3,3"
                -draw "polygon 4,$((11 + d)) 4,$((15 + d)) 8,$((11 + d))"
                -fill "$KEY" -draw "rectangle 6,$((2 + d)) 9,$((2 + d))"
                -draw "rectangle 5,$((3 + d)) 6,$((4 + d))"
                -draw "rectangle 9,$((3 + d)) 10,$((5 + d))"
                -draw "rectangle 8,$((6 + d)) 9,$((6 + d))"
                -draw "rectangle 7,$((7 + d)) 8,$((7 + d))"
                -draw "rectangle 7,$((9 + d)) 8,$((10 + d))") ;;
    min)  draw=(-draw "circle 8,$((8 + d)) 8,$((1 + d))"
                -fill "$KEY" -draw "rectangle 7,$((3 + d)) 9,$((8 + d))"
                -draw "polygon 4,$((8 + d)) 12,$((8 + d)) 8,$((12 + d))") ;;
    close) draw=(-draw "circle 8,$((8 + d)) 8,$((1 + d))"
                 -stroke "$KEY" -strokewidth 2
                 -draw "line 5,$((5 + d)) 11,$((11 + d))"
                 -draw "line 11,$((5 + d)) 5,$((11 + d))") ;;
  esac
  convert -size 17x17 "xc:$KEY" +antialias -fill "$fill" "${draw[@]}" "$file"
  if [ "$state" = 1 ]; then
    # The focused button is underlined.
    convert "$file" +antialias -fill "$ring" -draw "rectangle 4,16 12,16" "$file"
  fi
}
cells=()
for s in 0 1 2; do
  for sym in home help min close; do
    title_cell "$work/t-$sym$s.png" $s $sym
    cells+=("$work/t-$sym$s.png")
  done
done
grid "$out/titlebuttons.bmp" 4 "${cells[@]}"

# The banner: the maker's mark on the left (the link area, 168 by 36), the
# version line is drawn by the program at the bottom right.
convert -size 380x50 gradient:'rgb(40,84,160)'-'rgb(22,52,110)' -rotate 0 \
  \( -size 380x50 xc:none -fill 'rgba(255,255,255,0.07)' \
     -draw 'circle 330,-40 330,60' -draw 'circle 250,90 250,30' \) -compose Over -composite \
  -fill white -draw 'roundrectangle 9,8 35,32 5,5' \
  -fill 'rgb(40,84,160)' -draw 'rectangle 13,14 31,28' \
  -fill 'rgb(120,190,255)' -draw 'polygon 13,28 20,19 25,25 28,22 31,28' \
  -fill white -draw 'circle 27,17 27,15' \
  -font "$LATIN" -pointsize 18 -fill white -annotate +43+24 'Brindlecove' \
  -font Liberation-Sans -pointsize 10 -fill 'rgb(180,205,240)' -annotate +44+35 'photo tools' \
  "$work/banner.png"
bmp "$work/banner.png" "$out/banner.bmp"

# The corner decoration: pale rings in the bottom-left corner.
convert -size 38x34 "xc:$SURFACE" -fill none -strokewidth 3 \
  -stroke 'rgb(226,236,248)' -draw 'circle 0,34 0,4' \
  -stroke 'rgb(234,242,251)' -draw 'circle 0,34 0,14' \
  -stroke 'rgb(218,230,246)' -draw 'circle 0,34 0,24' "$work/corner.png"
bmp "$work/corner.png" "$out/corner.bmp"

# Cursors, 32 by 32 on the transparent key: '#' outline, '.' fill.
cursor() {  # cursor OUT.bmp ROWS...
  local file=$1 y=0 draw=()
  shift
  for row in "$@"; do
    for ((x = 0; x < ${#row}; x++)); do
      case ${row:x:1} in
        '#') draw+=(-fill black -draw "point $x,$y") ;;
        '.') draw+=(-fill white -draw "point $x,$y") ;;
      esac
    done
    y=$((y + 1))
  done
  convert -size 32x32 "xc:$KEY" +antialias "${draw[@]}" "$work/cursor.png"
  bmp "$work/cursor.png" "$file"
}
# Pointing hand, finger tip at (6, 0).
cursor "$out/cursor_point.bmp" \
  '     ##' \
  '    #..#' \
  '    #..#' \
  '    #..#' \
  '    #..#' \
  '    #..###' \
  '    #..#..###' \
  '    #..#..#..##' \
  ' ## #..#..#..#.#' \
  '#..##........#..#' \
  '#...#...........#' \
  ' #..............#' \
  '  #.............#' \
  '  #.............#' \
  '   #...........#' \
  '   #...........#' \
  '    #.........#' \
  '    #.........#' \
  '    ###########'
# Open hand, palm centre near (10, 8).
cursor "$out/cursor_hand.bmp" \
  '       ##' \
  '    ##.#..##' \
  '   #..##..#.#' \
  '   #..##..#..#' \
  '    #..#..#..# #' \
  '    #..#..#..##.#' \
  '  ## #.......#..#' \
  ' #..##..........#' \
  ' #...#.........#' \
  '  #............#' \
  '   #...........#' \
  '   #..........#' \
  '    #.........#' \
  '     #.......#' \
  '      #......#' \
  '      ########'

# The program's icon: a photograph in a blue rounded square, with an arrow
# drawing its corner in (the photo made smaller).
icons=res/desktop/icons
mkdir -p "$icons"
cat > "$icons/snapfit.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3f7fd6"/>
      <stop offset="1" stop-color="#1f4f9c"/>
    </linearGradient>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#bfe2ff"/>
      <stop offset="1" stop-color="#eef7ff"/>
    </linearGradient>
  </defs>
  <rect x="8" y="8" width="240" height="240" rx="44" fill="url(#body)"/>
  <rect x="40" y="52" width="176" height="140" rx="10" fill="#ffffff"/>
  <rect x="52" y="64" width="152" height="116" rx="4" fill="url(#sky)"/>
  <circle cx="168" cy="96" r="16" fill="#ffc93c"/>
  <path d="M52 180 L100 114 L132 152 L152 132 L204 180 Z" fill="#2f9e5a"/>
  <path d="M232 232 L166 232 L188 210 L158 180 L180 158 L210 188 L232 166 Z"
        fill="#ffffff" stroke="#1f4f9c" stroke-width="6" stroke-linejoin="round"/>
</svg>
SVG
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/snapfit.svg" -o "$work/icon.png"
  # Small and without the metadata (creation times) that would change each run.
  convert "$work/icon.png" -strip -define png:exclude-chunks=date,time "PNG32:$icons/snapfit-$size.png"
done
# The window icon: the same picture at the sizes a window switcher and a task
# bar use, on the transparent key (the BMP reader keeps no alpha channel; the
# outline is kept hard so no edge pixel mixes with the key).
for size in 16 32 48; do
  convert "$icons/snapfit-$size.png" -channel A -threshold 50% +channel \
    -background "$KEY" -flatten "$work/wicon.png"
  bmp "$work/wicon.png" "$out/icon_$size.bmp"
done
ls -l "$out" "$icons"

# The software centres' screenshot, from a built tree when one exists.
if [ -x build/test/bin/quillmon.bin ]; then
  bash tools/make-screenshot.sh build/test
else
  echo "make-pictures: no build/test; run tools/make-screenshot.sh BUILD_DIR for the screenshot"
fi
