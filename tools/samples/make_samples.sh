#!/bin/bash
# Makes the seven sample photos and their thumbnails that the program carries
# (shell/home/samples/photos and thumbnails) from freely licensed photographs
# of Debian's lomiri-wallpapers-16.04 package: each photo is cropped to the
# sample's size, 2048 pixels wide, and written as a progressive JPEG with a
# JFIF header and the sRGB profile of icc-profiles-free, without EXIF; each
# thumbnail is the same photo filled into 640 x 400.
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

(cd "$work" && apt-get download lomiri-wallpapers-16.04 >/dev/null)
dpkg-deb -x "$work"/lomiri-wallpapers-16.04_*.deb "$work/pkg"
src="$work/pkg/usr/share/backgrounds"

mkdir -p "$out/photos" "$out/thumbnails"

# id, source photograph, height, vertical offset of the crop after scaling
# (pixels from the top of the photo, or "center"), the same for the thumbnail.
samples=(
  "frontenac|picosdeeuropa_by_Aitzol_Berasategi.jpg|1181|center|center"
  "champlain|Wine_by_Jakkub_Mede.jpg|1871|center|center"
  "sailboat|sunset_by_Aitzol_Berasategi.jpg|1299|center|center"
  "lavender|Picture_0B_by_freespace.jpg|1155|center|center"
  "stable|friends_by_Aitzol_Berasategi.jpg|1388|80|70"
  "kayaks|life_by_Aitzol_Berasategi.jpg|1291|center|center"
  "field|seeding_by_Clements_Engelhardt.jpg|1337|center|center"
)

# fill WIDTH HEIGHT OFFSET SOURCE TARGET QUALITY: scale to cover, crop, encode.
fill() {
  local width=$1 height=$2 offset=$3 source=$4 target=$5 quality=$6
  local crop
  if [[ $offset == center ]]; then
    crop=(-gravity center -extent "${width}x${height}")
  else
    crop=(-gravity north -crop "${width}x${height}+0+${offset}" +repage)
  fi
  convert -limit memory 2GiB "$source" -auto-orient -colorspace sRGB -filter Lanczos \
    -resize "${width}x${height}^" "${crop[@]}" -strip ppm:- |
    cjpeg -quality "$quality" -progressive -optimize -icc "$profile" -outfile "$target"
}

for entry in "${samples[@]}"; do
  IFS='|' read -r id file height offset thumb_offset <<<"$entry"
  fill 2048 "$height" "$offset" "$src/$file" "$out/photos/$id.jpg" 86
  fill 640 400 "$thumb_offset" "$src/$file" "$out/thumbnails/$id.jpg" 84
done
echo "written to $out"
