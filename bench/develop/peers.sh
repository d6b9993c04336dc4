#!/bin/sh
# Our renders of the benchmark's generated 24-megapixel photo in memory, and,
# beside them, the typical edit file in to file out as a whole process on each
# side, so that each ratio compares the same work: ours (road_tool) against
# one libvips process doing the same edit, darktable-cli with the edit in an
# XMP sidecar and rawtherapee-cli with it in a processing profile, at quality
# 90 (bench/road/road_bench, where the peers are set up). No peer renders in
# memory, so the in-memory figures stand alone.
# Usage: peers.sh PATH/TO/develop_bench [repetitions]
set -eu
BENCH=$1
RUNS=${2:-3}
ROAD="$(dirname "$BENCH")/../road/road_bench"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

echo "load before: $(uptime)"
"$BENCH" --benchmark_filter='BM_RenderFull/1/|BM_RenderPreview/2560/1/|BM_Scaling/8/2560/' \
  --benchmark_min_time=1 --benchmark_format=json >"$WORK/ours.json"
"$ROAD" --benchmark_filter='BM_(OursExport|VipsEdit|DarktableCliXmp|RawTherapeeCliPp3)Process/0' \
  --benchmark_repetitions="$RUNS" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$WORK/road.json"
echo "load after: $(uptime)"

/usr/bin/python3 - "$WORK/ours.json" "$WORK/road.json" <<'PY'
import json, sys
ours = {b["name"]: b["real_time"] / 1000.0 for b in json.load(open(sys.argv[1]))["benchmarks"]}
road = {b["run_name"].split("/iterations")[0]: b["real_time"] / 1000.0
        for b in json.load(open(sys.argv[2]))["benchmarks"] if b.get("aggregate_name") == "median"}
print(f"typical edit, full size, in memory (ours):        {ours['BM_RenderFull/1/real_time']:8.3f} s")
print(f"2560 px preview, all threads, in memory:          {ours['BM_RenderPreview/2560/1/real_time'] * 1000:8.1f} ms")
print(f"2560 px preview, 8 threads, in memory:            {ours['BM_Scaling/8/2560/real_time'] * 1000:8.1f} ms")
full = road["BM_OursExportProcess/0"]
print(f"typical edit, full size, file to file (ours):     {full:8.3f} s")
for label, key in (("libvips, one process", "BM_VipsEditProcess/0"),
                   ("darktable-cli with XMP", "BM_DarktableCliXmpProcess/0"),
                   ("rawtherapee-cli with pp3", "BM_RawTherapeeCliPp3Process/0")):
    print(f"  {label:<47} {road[key]:8.3f} s   ours / peer = {full / road[key]:.3f}")
PY
