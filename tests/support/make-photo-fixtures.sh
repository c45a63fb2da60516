#!/usr/bin/env bash
# Makes the photo fixtures of the engine tests with Debian's own tools, as
# phones and cameras write them: each EXIF orientation with a marked corner,
# colour profiles (Adobe RGB, grey, and sRGB references converted by
# ImageMagick's Little CMS), photo information with GPS and a thumbnail,
# HEIC, PNG with transparency and with 16-bit samples, WebP, TIFF, JPEGs
# named .jfif/.jpe and a tiny photo. Nothing is kept in git.
#
# Usage: make-photo-fixtures.sh DEST_DIR
# DEST_DIR is made whole or not at all (built beside it, then renamed), so
# test processes running at once share one set. Needs: imagemagick,
# libimage-exiftool-perl, libheif-examples, webp, icc-profiles-free,
# libgs-common (a CMYK profile), libjpeg-turbo-progs.
set -euo pipefail

dest=${1:?usage: make-photo-fixtures.sh DEST_DIR}
[ -f "$dest/DONE" ] && exit 0
parent=$(dirname "$dest")
mkdir -p "$parent"
work=$(mktemp -d "$parent/.photo-fixtures.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

icc=/usr/share/color/icc
srgb=$icc/sRGB.icc
adobe=$icc/compatibleWithAdobeRGB1998.icc
grey=$icc/Gray-CIE_L.icc
cmyk=$icc/ghostscript/default_cmyk.icc

# A photo-like picture: smooth colour fields, fine texture, sharp edges.
convert -size 240x160 -seed 7 plasma:orange-royalblue -blur 0x1 \
  -fill none -stroke black -strokewidth 2 -draw 'line 20,140 220,30' \
  -attenuate 0.3 +noise Gaussian -strip base.png
# The upright picture with its top-left corner marked red (a 40x40 square).
convert base.png -fill 'rgb(255,0,0)' -stroke none -draw 'rectangle 0,0 39,39' upright.png
convert upright.png -quality 95 upright.jpg

# Orientation n: the pixels stored so that a viewer applying n shows the
# upright picture.
ops=("" "" "-flop" "-rotate 180" "-flip" "-transpose" "-rotate 270" "-transverse" "-rotate 90")
for n in 1 2 3 4 5 6 7 8; do
  # shellcheck disable=SC2086
  convert upright.png ${ops[$n]} -quality 95 "orient$n.jpg"
  exiftool -q -overwrite_original -n "-Orientation=$n" "orient$n.jpg"
done
# A phone's portrait shot: landscape sensor pixels, tagged to turn clockwise,
# with photo information.
cp orient6.jpg phone6.jpg
exiftool -q -overwrite_original -Make=Snapco -Model="Q1" \
  "-DateTimeOriginal=2024:05:06 07:08:09" phone6.jpg

# Colour profiles. Adobe RGB: the sRGB picture converted into Adobe RGB, the
# profile embedded; the reference is that file converted back to sRGB by
# ImageMagick (Little CMS), and "noprofile" the same JPEG data without the
# profile (what a program ignoring it shows).
convert base.png -profile "$srgb" -profile "$adobe" -quality 95 adobergb.jpg
convert adobergb.jpg -profile "$srgb" +profile '*' adobergb-ref.png
jpegtran -copy none adobergb.jpg > adobergb-noprofile.jpg
# Grey with a grey profile whose tones are L* (not sRGB's curve).
convert base.png -colorspace Gray -type Grayscale -quality 95 grey-plain.jpg
cp grey-plain.jpg greyprofile.jpg
exiftool -q -overwrite_original "-ICC_Profile<=$grey" greyprofile.jpg
convert greyprofile.jpg -profile "$srgb" +profile '*' -colorspace Gray greyprofile-ref.png
# Printer's inks: a CMYK JPEG (Adobe's inverted form) with its profile.
convert base.png -profile "$srgb" -profile "$cmyk" -quality 95 cmyk.jpg
convert cmyk.jpg -profile "$srgb" +profile '*' cmyk-ref.png
jpegtran -copy none cmyk.jpg > cmyk-noprofile.jpg
# An sRGB PNG with Adobe RGB pixels and its profile (iCCP).
convert base.png -profile "$srgb" -profile "$adobe" adobergb.png

# Photo information: date, camera, exposure, artist, copyright, GPS and an
# embedded thumbnail.
convert base.png -quality 90 info.jpg
convert base.png -resize 80x54 thumb.jpg
exiftool -q -overwrite_original -Make=Snapco -Model="Q1" \
  "-DateTimeOriginal=2024:05:06 07:08:09" "-CreateDate=2024:05:06 07:08:09" \
  -ExposureTime=1/250 -FNumber=2.8 -ISO=200 -FocalLength=4.2 \
  -Artist="A. Walker" -Copyright="(c) A. Walker" \
  -GPSLatitude=48.8584 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E \
  "-ThumbnailImage<=thumb.jpg" info.jpg

# Other formats (a HEIC with colours described by numbers is made by the
# test itself, as heif-enc cannot write one).
heif-enc -q 90 -o photo.heic base.png >/dev/null
convert base.png -alpha set -channel A -fx '0.5' +channel -fill 'rgba(255,0,0,1)' \
  -draw 'rectangle 0,0 39,39' -region 120x160+120+0 -alpha transparent +region alpha.png
convert base.png -depth 16 deep16.png
cwebp -quiet -q 92 base.png -o photo.webp
cwebp -quiet -lossless alpha.png -o alpha.webp
convert base.png -compress lzw photo.tif
convert base.png grey-plain.jpg multipage.tif
cp upright.jpg photo.jfif
cp upright.jpg photo.jpe
convert base.png -resize 20x13! -quality 95 tiny.jpg

touch DONE
# Another process may have finished first; its set is as good as this one.
mv -T "$work" "$dest" 2>/dev/null || true
trap - EXIT
rm -rf "$work"
