#!/bin/sh
# Times `vips affine` (bilinear) making the fitted 3840 x 2160 view of the
# benchmark's 2560 px preview, file in to file out, beside our own canvas
# doing the same (PPM in, tiles rendered on the canvas pool and drawn as the
# photo area draws them, PPM out), and prints the ratio.
# Usage: peers.sh PATH/TO/canvas_bench [runs]
set -eu
BENCH=$1
RUNS=${2:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

# The preview, and the view's scale and offset in preview pixels.
set -- $("$BENCH" --write-preview "$WORK/preview.ppm")
SCALE=$1
LEFT=$(printf '%.0f' "$2")
TOP=$(printf '%.0f' "$3")

. "$(dirname "$0")/../best_of.sh"

vips_run() {
  # A leading blank keeps the negative offsets from reading as options.
  vips affine "$WORK/preview.ppm" "$WORK/vips.ppm" "$SCALE 0 0 $SCALE" --interpolate bilinear \
    --oarea " -$LEFT -$TOP 3840 2160"
}
ours_run() { "$BENCH" --view-file "$WORK/preview.ppm" "$WORK/ours.ppm"; }

VIPS=$(best vips_run)
OURS=$(best ours_run)
[ -s "$WORK/vips.ppm" ] && [ -s "$WORK/ours.ppm" ] || { echo "a view was not written" >&2; exit 1; }

/usr/bin/python3 - "$OURS" "$VIPS" <<'PY'
import sys
ours, vips = float(sys.argv[1]) / 1e6, float(sys.argv[2]) / 1e6
print(f"fitted 3840 x 2160 view, file in to file out (best of runs)")
print(f"  ours (canvas tiles + drawing): {ours:8.1f} ms")
print(f"  vips affine bilinear:          {vips:8.1f} ms   ours / vips = {ours / vips:.3f}")
PY
