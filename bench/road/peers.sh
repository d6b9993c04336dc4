#!/usr/bin/env bash
# The main road beside its peers, on the same generated 24-megapixel photos,
# in one run: import to thumbnails and the edited exports (road_bench), then
# the real program's start to its grid of a 10,000-photo library, warm.
# Usage: bench/road/peers.sh [build-dir]   (a Release build with LF_BUILD_BENCH=ON)
set -euo pipefail
build=${1:-build/bench}
bench="$build/bench/road/road_bench"
program="$build/app/lumenfold"
[[ -x $program ]] || program=$(find "$build" -name lumenfold -type f -perm -u+x | head -1)
work=/tmp/lumenfold-road-bench

echo "load before: $(uptime)"
echo "cores: $(nproc)"
"$bench" --benchmark_filter='BM_Import200|BM_VipsThumbnail200|BM_ExportTypicalEdit|BM_VipsTypicalEdit|BM_DarktableCli' \
  --benchmark_counters_tabular=true
echo "load after the file work: $(uptime)"

# --- start to grid --------------------------------------------------------
[[ -d $work/grid.lumfold ]] || "$bench" --benchmark_filter=BM_MakeGridLibrary >/dev/null
home=$(mktemp -d /tmp/lf-road-home-XXXXXX)
Xvfb -screen 0 1920x1080x24 -displayfd 3 3>"$home/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 50); do [[ -s $home/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$home/display")"

# One start: the milliseconds from spawning it to "the main window is
# painted"; a screenshot 0.2 s later shows what the user sees.
start_once() {
  local shot=$1; shift
  python3 - "$program" "$home" "$shot" "$@" <<'PY'
import os, subprocess, sys, time
program, home, shot, *args = sys.argv[1:]
env = {"HOME": home, "XDG_DATA_HOME": home + "/data", "PATH": "/usr/bin:/bin",
       "DISPLAY": os.environ["DISPLAY"], "VELDRIN_LOG": "info"}
start = time.monotonic()
p = subprocess.Popen([program, *args], env=env, stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
painted = None
for line in p.stderr:
    if "the main window is painted" in line:
        painted = (time.monotonic() - start) * 1000
        break
if painted is not None and shot != "-":
    time.sleep(0.2)
    subprocess.run(["import", "-window", "root", shot], env=env, check=False)
p.terminate()
p.wait()
print(f"{painted:.0f}" if painted is not None else "none")
PY
}

# The first start writes the data folder; the library is then made the
# last-opened one in the program's own settings file, as after a session.
library="$work/grid.lumfold"
echo "first start (empty data folder, start screen): $(start_once - ) ms"
python3 - "$home/data/app.orvek.photo/photo.json" "$library" <<'PY'
import json, sys
path, library = sys.argv[1:]
settings = json.load(open(path))
settings["library"] = library
json.dump(settings, open(path, "w"), indent=2)
PY
echo "opening start (library read into the page cache): $(start_once - ) ms"
for i in 1 2 3 4 5; do
  echo "warm start $i to the grid of the last-opened 10,000-photo library: $(start_once "$work/shot-warm-$i.png") ms"
done
echo "screenshots: $work/shot-*.png"
echo "load at the end: $(uptime)"
