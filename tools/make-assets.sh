#!/usr/bin/env bash
# Draws the picture assets that the build embeds: the Pixmora mark (setup icon and
# banner bitmap), the viewer stand-in's ten icons and the four toolbar skin strips.
# The results are committed; run this only when the art changes. Every picture is
# drawn from primitives and written with -strip and without date chunks, so a rerun
# gives the same bytes.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

teal='#1F6F8B'
sun='#F2C14E'
coral='#E0604F'
night='#2B2D42'
green='#4C9F70'
purple='#6A4C93'

# PNG without the date chunks ImageMagick would otherwise add.
png() {
    local out=${*: -1}
    convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "$out"
}

# The mark: a framed landscape with a sun, drawn on a 96 pixel master.
mark() { # $1 output, $2 frame colour
    convert -size 96x96 xc:none \
        -fill "$2" -draw 'roundrectangle 4,4 91,91 16,16' \
        -fill "$sun" -draw 'circle 66,30 66,42' \
        -fill white -draw 'polygon 10,82 38,40 56,66 66,54 86,82' "$1"
}

# A white page with a folded corner on which a motif is drawn.
page() { # $1 output, then the motif's drawing options
    convert -size 96x96 xc:none \
        -fill white -stroke '#5A6470' -strokewidth 3 \
        -draw 'polygon 18,6 62,6 80,24 80,90 18,90' \
        -fill '#C9D3DC' -draw 'polygon 62,6 62,24 80,24' \
        -stroke none "${@:2}" "$1"
}

tile() { # $1 output, $2 background colour, then the motif's drawing options
    convert -size 96x96 xc:none -fill "$2" -draw 'roundrectangle 4,4 91,91 16,16' "${@:3}" "$1"
}

# Icon file with 16, 32 and 48 pixel images of one master.
ico() { # $1 master, $2 output
    local s
    for s in 16 32 48; do convert "$1" -filter Lanczos -resize ${s}x${s} "$work/i$s.png"; done
    convert "$work/i16.png" "$work/i32.png" "$work/i48.png" -strip "$2"
}

# --- setup icon and banner ---------------------------------------------------
mark "$work/mark.png" "$teal"
ico "$work/mark.png" "$root/resources/setup.ico"
# Banner: the mark and the name, 89 x 31 pixels (59 x 19 dialog units at 96 dpi).
convert -size 89x31 xc:white \
    \( "$work/mark.png" -filter Lanczos -resize 27x27 \) -geometry +2+2 -composite \
    -font DejaVu-Sans-Bold -pointsize 12 -fill "$teal" -annotate +32+20 'Pixmora' \
    -fill "$sun" -draw 'rectangle 32,24 86,25' \
    -alpha off -type truecolor -strip "BMP3:$root/resources/banner.bmp"

# --- viewer icons, in resource order (index 0 to 9) --------------------------
icons=$root/payload/viewer/icons
mkdir -p "$icons"
mark "$work/v0.png" "$teal"                                                   # 0 program
page "$work/v1.png" -fill "$teal" -draw 'polygon 26,80 42,50 54,66 60,58 72,80' -fill "$sun" -draw 'circle 60,40 60,47'
tile "$work/v2.png" "$night" -fill white -draw 'roundrectangle 16,32 80,76 6,6' -fill "$night" -draw 'circle 48,54 48,68' -fill white -draw 'rectangle 26,24 42,32'
page "$work/v3.png" -stroke "$coral" -strokewidth 6 -draw 'line 28,78 70,36' -fill "$coral" -stroke none -draw 'circle 28,78 28,84' -draw 'circle 70,36 70,42'
tile "$work/v4.png" "$green" -fill '#9FD8B4' -draw 'rectangle 14,14 58,52' -fill '#CDEBD8' -draw 'rectangle 26,26 70,64' -fill white -draw 'rectangle 38,38 82,76'
tile "$work/v5.png" "$purple" -fill white -draw 'rectangle 14,16 82,62' -fill "$purple" -draw 'polygon 40,28 40,52 60,40' -fill white -draw 'polygon 48,62 36,84 42,84 48,72 54,84 60,84'
tile "$work/v6.png" '#5A6470' -fill white -draw 'rectangle 28,12 68,36' -fill '#C9D3DC' -draw 'roundrectangle 12,34 84,70 6,6' -fill white -draw 'rectangle 28,56 68,86' -fill "$coral" -draw 'circle 74,44 74,48'
tile "$work/v7.png" "$teal" -fill white -draw 'rectangle 14,14 34,34' -draw 'rectangle 38,14 58,34' -draw 'rectangle 62,14 82,34' -draw 'rectangle 14,38 34,58' -fill "$sun" -draw 'rectangle 38,38 58,58' -fill white -draw 'rectangle 62,38 82,58' -draw 'rectangle 14,62 34,82' -draw 'rectangle 38,62 58,82' -draw 'rectangle 62,62 82,82'
tile "$work/v8.png" "$coral" -fill white -draw 'ellipse 34,70 12,9 0,360' -draw 'ellipse 66,62 12,9 0,360' -draw 'rectangle 42,20 48,70' -draw 'rectangle 74,14 80,62' -draw 'polygon 42,20 80,12 80,24 42,32'
tile "$work/v9.png" "$night" -fill white -draw 'rectangle 24,8 72,88' -fill "$night" -draw 'rectangle 30,18 66,46' -draw 'rectangle 30,52 66,80' -fill "$sun" -draw 'rectangle 34,22 62,42' -fill '#9FD8B4' -draw 'rectangle 34,56 62,76'
for i in 0 1 2 3 4 5 6 7 8 9; do
    ico "$work/v$i.png" "$icons/icon$i.ico"
done

# --- toolbar skins: twelve buttons in one strip per size ------------------------
# Order: open, save, previous, next, zoom in, zoom out, rotate, full screen,
# slide show, print, delete, properties. Drawn once at 48 pixels per button.
strip=$work/strip48.png
convert -size 576x48 xc:none \
    -fill "$sun" -draw 'polygon 4,14 18,14 22,18 44,18 44,42 4,42' \
    -fill "$teal" -draw 'roundrectangle 52,4 92,44 4,4' -fill white -draw 'rectangle 60,6 84,20' \
    -fill "$teal" -draw 'polygon 138,6 138,42 104,24' \
    -fill "$teal" -draw 'polygon 154,6 154,42 188,24' \
    -fill none -stroke "$night" -strokewidth 4 -draw 'circle 214,20 214,34' -draw 'line 224,30 236,42' \
    -stroke "$green" -draw 'line 207,20 221,20' -draw 'line 214,13 214,27' \
    -stroke "$night" -draw 'circle 262,20 262,34' -draw 'line 272,30 284,42' \
    -stroke "$coral" -draw 'line 255,20 269,20' \
    -stroke "$purple" -strokewidth 5 -fill none -draw 'arc 296,6 332,42 200,520' -stroke none \
    -fill "$purple" -draw 'polygon 326,4 334,18 318,18' \
    -fill none -stroke "$teal" -strokewidth 4 -draw 'rectangle 342,8 378,40' -stroke none \
    -fill "$teal" -draw 'polygon 342,8 354,8 342,20' -draw 'polygon 378,40 366,40 378,28' \
    -fill "$purple" -draw 'rectangle 388,6 428,34' -fill white -draw 'polygon 402,12 402,28 416,20' \
    -fill "$purple" -draw 'line 408,34 398,44' -draw 'line 408,34 418,44' \
    -fill '#5A6470' -draw 'rectangle 446,6 470,18' -draw 'roundrectangle 436,16 480,36 4,4' \
    -fill white -draw 'rectangle 446,30 470,44' \
    -fill "$coral" -draw 'rectangle 490,12 518,44' -draw 'rectangle 486,6 522,10' \
    -fill white -draw 'rectangle 496,16 500,40' -draw 'rectangle 508,16 512,40' \
    -fill "$teal" -draw 'circle 552,24 552,4' -fill white -draw 'rectangle 549,20 555,36' \
    -draw 'circle 552,13 552,10' \
    "$strip"
skins=$root/payload/toolbars
mkdir -p "$skins"
for pair in Compact:16 Classic:24 Medium:32 Large:48; do
    name=${pair%%:*} size=${pair##*:}
    png "$strip" -filter Lanczos -resize $((size * 12))x${size}! "$skins/${name}_${size}.png"
done
echo "assets written"
