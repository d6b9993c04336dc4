#!/bin/bash
# Makes the seven sample photos and their thumbnails that the program carries
# (shell/home/samples/photos and thumbnails) from freely licensed photographs
# of Debian's wallpaper packages (each file's licence is in its package's
# /usr/share/doc/<package>/copyright; the README lists them): each photo is
# cropped to the sample's size, 2048 pixels wide, and written as a
# progressive JPEG with a JFIF header and the sRGB profile of
# icc-profiles-free, without EXIF; each thumbnail is the same photo filled
# into 640 x 400.
#
# Needs: apt-get (download only), dpkg-deb, ImageMagick's convert, cjpeg of
# libjpeg-turbo-progs and /usr/share/color/icc/sRGB.icc (icc-profiles-free).
# Run from anywhere; the output replaces the committed files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$here/../../shell/home/samples" && pwd)
profile=/usr/share/color/icc/sRGB.icc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# id, package, photograph in the package, height, vertical offset of the crop
# after scaling (pixels from the top, or "center"), the same for the
# thumbnail, and a turn in degrees (0: none).
samples=(
  "frontenac|plasma-workspace-wallpapers|usr/share/wallpapers/DarkestHour/contents/images/2560x1600.jpg|1181|center|center|0"
  "champlain|lomiri-wallpapers-16.04|usr/share/backgrounds/sunset_by_Aitzol_Berasategi.jpg|1871|center|center|0"
  # A horizon to straighten: the photograph is turned a little, then cropped
  # inside the turned frame.
  "sailboat|plasma-workspace-wallpapers|usr/share/wallpapers/summer_1am/contents/images/2560x1600.jpg|1299|center|center|-2.5"
  "lavender|mate-backgrounds|usr/share/backgrounds/mate/nature/Garden.jpg|1155|center|center|0"
  "stable|lomiri-wallpapers-16.04|usr/share/backgrounds/picosdeeuropa_by_Aitzol_Berasategi.jpg|1388|0|0|0"
  "kayaks|plasma-workspace-wallpapers|usr/share/wallpapers/EveningGlow/contents/images/2560x1600.jpg|1291|center|center|0"
  "field|lomiri-wallpapers-16.04|usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg|1337|center|center|0"
)

declare -A unpacked
for entry in "${samples[@]}"; do
  IFS='|' read -r _ package _ <<<"$entry"
  [[ -n ${unpacked[$package]:-} ]] && continue
  (cd "$work" && apt-get download "$package" >/dev/null)
  dpkg-deb -x "$work/${package}"_*.deb "$work/$package"
  unpacked[$package]=1
done

mkdir -p "$out/photos" "$out/thumbnails"

# fill WIDTH HEIGHT OFFSET TURN SOURCE TARGET QUALITY: turn, scale to cover,
# crop, encode. A turned photograph is first cut to the largest frame that
# holds no corner of the turn.
fill() {
  local width=$1 height=$2 offset=$3 turn=$4 source=$5 target=$6 quality=$7
  local crop turned=()
  if [[ $offset == center ]]; then
    crop=(-gravity center -extent "${width}x${height}")
  else
    crop=(-gravity north -crop "${width}x${height}+0+${offset}" +repage)
  fi
  if [[ $turn != 0 ]]; then
    read -r inner_w inner_h < <(identify -format '%w %h' "$source" | awk -v t="$turn" -v a="$width/$height" '
      { pi = atan2(0, -1); r = (t < 0 ? -t : t) * pi / 180; c = cos(r); s = sin(r); split(a, q, "/"); k = q[1] / q[2]
        h = $1 / (k * c + s); if ($2 / (k * s + c) < h) h = $2 / (k * s + c); printf "%d %d\n", h * k, h }')
    turned=(-background black -rotate "$turn" +repage -gravity center -crop "${inner_w}x${inner_h}+0+0" +repage)
  fi
  convert -limit memory 2GiB "$source" -auto-orient -colorspace sRGB "${turned[@]}" -filter Lanczos \
    -resize "${width}x${height}^" "${crop[@]}" -strip ppm:- |
    cjpeg -quality "$quality" -progressive -optimize -icc "$profile" -outfile "$target"
}

for entry in "${samples[@]}"; do
  IFS='|' read -r id package file height offset thumb_offset turn <<<"$entry"
  fill 2048 "$height" "$offset" "$turn" "$work/$package/$file" "$out/photos/$id.jpg" 86
  fill 640 400 "$thumb_offset" "$turn" "$work/$package/$file" "$out/thumbnails/$id.jpg" 84
done
echo "written to $out"
