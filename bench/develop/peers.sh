#!/bin/sh
# Times the closest peer work on the benchmark's generated 24-megapixel photo
# and prints each as a ratio to our own renders:
#   darktable-cli: its full default pipeline to a full-size JPEG;
#   vips: brightness/contrast, saturation and sharpen, to a full-size JPEG.
# Usage: peers.sh PATH/TO/develop_bench [runs]
set -eu
BENCH=$1
RUNS=${2:-3}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

"$BENCH" --write-ppm "$WORK/photo.ppm"
vips copy "$WORK/photo.ppm" "$WORK/photo.tif"

. "$(dirname "$0")/../best_of.sh"

darktable_run() {
  rm -rf "$WORK/dt" "$WORK/dt.jpg"
  mkdir -p "$WORK/dt"
  darktable-cli "$WORK/photo.tif" "$WORK/dt.jpg" --core --configdir "$WORK/dt" --library :memory:
}

vips_run() {
  # A leading blank keeps the negative offsets from reading as options.
  vips linear "$WORK/photo.tif" "$WORK/a.v" "1.15 1.15 1.15" " -4000 -4000 -4000"
  vips colourspace "$WORK/a.v" "$WORK/b.v" lch
  vips linear "$WORK/b.v" "$WORK/c.v" "1 1.2 1" "0 0 0"
  vips colourspace "$WORK/c.v" "$WORK/d.v" srgb
  vips sharpen "$WORK/d.v" "$WORK/vips.jpg[Q=90]"
}

DT=$(best darktable_run)
VIPS=$(best vips_run)
[ -s "$WORK/dt.jpg" ] || { echo "darktable-cli wrote no image" >&2; exit 1; }

"$BENCH" --benchmark_filter='BM_RenderFull/1/|BM_RenderPreview/2560/1/|BM_Scaling/8/2560/' \
  --benchmark_min_time=1 --benchmark_format=json >"$WORK/ours.json"

/usr/bin/python3 - "$WORK/ours.json" "$DT" "$VIPS" <<'PY'
import json, sys
ours = {b["name"]: b["real_time"] / 1000.0 for b in json.load(open(sys.argv[1]))["benchmarks"]}
dt, vips = float(sys.argv[2]) / 1e9, float(sys.argv[3]) / 1e9
full = ours["BM_RenderFull/1/real_time"]
print(f"typical edit, full size (ours):  {full:8.3f} s")
print(f"darktable-cli full pipeline:    {dt:8.3f} s   ours / darktable = {full / dt:.3f}")
print(f"vips linear+lch+sharpen:        {vips:8.3f} s   ours / vips      = {full / vips:.3f}")
print(f"2560 px preview, all threads:   {ours['BM_RenderPreview/2560/1/real_time'] * 1000:8.1f} ms")
print(f"2560 px preview, 8 threads:     {ours['BM_Scaling/8/2560/real_time'] * 1000:8.1f} ms (target 60 ms)")
PY
