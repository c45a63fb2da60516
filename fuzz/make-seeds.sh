#!/usr/bin/env bash
# Builds the seed corpus of every fuzz target into DIR/<target>/: small real
# files made with ImageMagick and libjpeg-turbo's tools, and state files,
# version answers and packages written byte by byte.
#   fuzz/make-seeds.sh DIR
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
cd "$out"
for t in jpeg_resize photo bmp resize_dat prof_dat img_dat version_answer package; do mkdir -p "$t"; done

# Pictures: a 48x32 gradient with some texture, in the encodings photos come in.
convert -size 48x32 gradient:'#c04020-#2060e0' -swirl 60 src.ppm
j=jpeg_resize
convert src.ppm -quality 85 $j/baseline.jpg
convert src.ppm -quality 85 -interlace JPEG $j/progressive.jpg
convert src.ppm -colorspace Gray -quality 85 $j/grey.jpg
convert src.ppm -colorspace CMYK -quality 85 $j/cmyk.jpg
convert src.ppm -sampling-factor 1x1 -quality 95 $j/444.jpg
convert -size 8x8 xc:white -quality 50 $j/tiny.jpg
cjpeg -arithmetic -quality 85 src.ppm > $j/arithmetic.jpg
cjpeg -restart 1 -quality 85 src.ppm > $j/restart.jpg
cjpeg -progressive -quality 85 -sample 2x1 src.ppm > $j/progressive422.jpg
convert -size 40x60 gradient:white-black -rotate 90 -quality 80 $j/wide.jpg
# A 12-bit header: the frame's precision byte of a baseline file set to 12.
python3 - "$j/baseline.jpg" "$j/precision12.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
i = data.index(b'\xff\xc0')
data[i + 4] = 12
open(sys.argv[2], 'wb').write(data)
PY

# Photos in the other formats, with orientation, profile and photo information.
p=photo
convert src.ppm -quality 85 $p/exif.jpg
exiftool -q -overwrite_original -n -Orientation=6 -Make=Snapco "-DateTimeOriginal=2024:05:06 07:08:09" \
  -GPSLatitude=48.8 -GPSLatitudeRef=N $p/exif.jpg
convert src.ppm -profile /usr/share/color/icc/sRGB.icc \
  -profile /usr/share/color/icc/compatibleWithAdobeRGB1998.icc -quality 85 $p/adobergb.jpg
convert src.ppm $p/rgb.png
convert src.ppm -alpha set -channel A -fx 0.5 +channel -depth 16 $p/rgba16.png
convert src.ppm -interlace PNG -colorspace Gray $p/grey-interlaced.png
cwebp -quiet -q 80 $p/rgb.png -o $p/lossy.webp
cwebp -quiet -lossless $p/rgba16.png -o $p/alpha.webp
convert src.ppm -compress lzw $p/rgb.tif
heif-enc -q 50 -o $p/photo.heic $p/rgb.png >/dev/null
# HEIF grids and overlays larger than they declare, and an honest grid (the
# hardening tests' hostile photos; the PNG and JPEG ones are megabytes).
python3 "$here/../tests/hardening/make_hostile_photos.py" $p heic-grid-32000.heic \
  heic-grid-6000.heic heic-grid-short.heic heic-overlay-30000.heic heic-coded-2400.heic \
  heic-grid-good.heic

b=bmp
convert src.ppm -type TrueColor BMP3:$b/rgb24.bmp
convert src.ppm -colors 200 -type Palette BMP3:$b/pal8.bmp
convert src.ppm -colors 200 -type Palette -compress RLE BMP3:$b/rle8.bmp
convert src.ppm -colors 12 -type Palette BMP3:$b/pal4.bmp
convert src.ppm -monochrome BMP3:$b/mono.bmp
convert src.ppm -alpha on -define bmp:format=bmp4 $b/rgba32.bmp
cp $j/baseline.jpg $b/

python3 - <<'PY'
import struct
def resize_dat(w, h, portrait=0, kb=0, q=80, aspect=1, interp=0, rot=1, length=256):
    rec = struct.pack('<iiBBHBBBB', w, h, portrait, 0, kb, q, aspect, interp, rot)
    return (rec + bytes(240))[:length]
seeds = {
    'defaults.dat': resize_dat(320, 240),
    'portrait1600.dat': resize_dat(1600, 1200, portrait=1),
    'limit100.dat': resize_dat(640, 480, kb=100, aspect=2, interp=2, rot=2),
    'stretch.dat': resize_dat(160, 120, aspect=0, interp=3, rot=0),
    'short.dat': resize_dat(800, 600, length=10),
}
for name, data in seeds.items():
    open('resize_dat/' + name, 'wb').write(data)

prof = bytearray(1024); prof[1] = 80; prof[3] = 1
open('prof_dat/normal.dat', 'wb').write(prof)
open('prof_dat/zero.dat', 'wb').write(bytes(1024))
open('prof_dat/short.dat', 'wb').write(b'\x00\xc8\x00')

def record(path):
    return (path.encode() + b'\0').ljust(512, b'\0')
open('img_dat/two.dat', 'wb').write(record('/home/user/Pictures/a.jpg') + record('/tmp/b c.JPEG'))
open('img_dat/tail.dat', 'wb').write(record('/x.jpg') + b'/tail')
open('img_dat/empty.dat', 'wb').write(b'')

for name, text in {'newer': b'0001000A', 'same': b'01000100', 'spaces': b' 1 0 2 0', 'bad': b'zz00ff'}.items():
    open('version_answer/' + name, 'wb').write(text)
PY

# Packages: a tar and a gzip'd tar of a small program folder, bare and with
# the signed trailer the fuzz target's publisher ("Fuzz") expects.
mkdir -p pkg
printf 'quillmon program\n' > pkg/quillmon.bin
printf 'notes\n' > pkg/readme.txt
tar --format=ustar -C pkg -cf package/plain.tar quillmon.bin readme.txt
tar --format=ustar -C pkg -czf package/plain.tgz quillmon.bin readme.txt
python3 - <<'PY'
import struct
for src in ('plain.tar', 'plain.tgz'):
    archive = open('package/' + src, 'rb').read()
    name = b'Fuzz'
    trailer = b'QPKGSIG1' + struct.pack('<IIQH', 0x00010000, 0x00020000, len(archive), len(name)) + name
    open('package/signed-' + src, 'wb').write(archive + trailer + struct.pack('<I', len(trailer)))
PY
rm -rf pkg src.ppm
