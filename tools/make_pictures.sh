#!/usr/bin/env bash
# Draws the pictures that come with Plover: the "no tile" placeholder
# data/sat/empty.jpg, the background data/fon.jpg shown while tiles arrive,
# and the application icon in the sizes the desktop entry uses
# (packaging/icons/plover-<size>.png). Needs ImageMagick and the DejaVu fonts.
# The results are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."

font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
font_bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
for f in "$font" "$font_bold"; do
  [ -r "$f" ] || { echo "missing font $f (Debian package fonts-dejavu-core)" >&2; exit 1; }
done
mkdir -p data/sat packaging/icons

# Placeholder: plainly not a map, so a missing tile is never mistaken for land
# or water. Grey with light hatching, a frame and the words "нет снимка".
convert -size 256x256 xc:'#9a9a9a' \
  -fill none -stroke '#a8a8a8' -strokewidth 6 \
  -draw 'line -256,0 0,256' -draw 'line -192,0 64,256' -draw 'line -128,0 128,256' \
  -draw 'line -64,0 192,256' -draw 'line 0,0 256,256' -draw 'line 64,0 320,256' \
  -draw 'line 128,0 384,256' -draw 'line 192,0 448,256' \
  -stroke '#7a7a7a' -strokewidth 2 -draw 'rectangle 1,1 254,254' \
  -stroke none -fill '#5a5a5a' -draw 'roundrectangle 38,104 218,152 8,8' \
  -fill white -font "$font_bold" -pointsize 22 -gravity center -annotate +0+0 'нет снимка' \
  -type TrueColor -strip -quality 85 -sampling-factor 4:2:0 data/sat/empty.jpg

# Background: a quiet paper tone with a faint grid; it fills the cells for the
# moment between the start of a map build and the arrival of each tile.
convert -size 256x256 xc:'#ecebe6' \
  -stroke '#e0ded6' -strokewidth 1 \
  -draw 'line 0,32 256,32' -draw 'line 0,64 256,64' -draw 'line 0,96 256,96' -draw 'line 0,128 256,128' \
  -draw 'line 0,160 256,160' -draw 'line 0,192 256,192' -draw 'line 0,224 256,224' \
  -draw 'line 32,0 32,256' -draw 'line 64,0 64,256' -draw 'line 96,0 96,256' -draw 'line 128,0 128,256' \
  -draw 'line 160,0 160,256' -draw 'line 192,0 192,256' -draw 'line 224,0 224,256' \
  -type TrueColor -strip -quality 90 data/fon.jpg

# Icon: the map marker Plover draws (white ring between red rings, red cross)
# on a rounded tile of green land and a blue river. Drawn once at 256 and
# scaled down, so every size shows the same picture.
big=$(mktemp --suffix=.png)
trap 'rm -f "$big"' EXIT
convert -size 256x256 xc:'#6f9f5a' \
  -fill none -stroke '#4f86c6' -strokewidth 22 -draw 'bezier 0,190 90,150 150,230 256,160' \
  -stroke '#e9e4d2' -strokewidth 8 -draw 'line 40,0 112,256' -draw 'line 0,70 256,110' \
  -stroke white -strokewidth 10 -draw 'circle 128,128 128,62' \
  -stroke '#d01c1c' -strokewidth 4 -draw 'circle 128,128 128,56' -draw 'circle 128,128 128,70' \
  -draw 'circle 128,128 128,95' \
  -draw 'line 48,128 208,128' -draw 'line 128,48 128,208' \
  \( -size 256x256 xc:none -fill white -draw 'roundrectangle 8,8 247,247 36,36' \) \
  -alpha set -compose DstIn -composite \
  "$big"
for size in 32 48 64 128 256; do
  convert "$big" -resize "${size}x${size}" -depth 8 -strip "packaging/icons/plover-$size.png"
done
echo "pictures written"
