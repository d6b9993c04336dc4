#!/usr/bin/env bash
# The main road beside its peers, on the same generated 24-megapixel photos,
# in one run: import to thumbnails and the edited exports as whole processes on
# every side (road_bench, repetitions interleaved at random so the machine's
# load falls on all sides alike), with each ratio to a peer from this run;
# then the real program's start until the thumbnails in view are drawn.
# Usage: bench/road/peers.sh [build-dir] [repetitions]   (a Release build with LF_BUILD_BENCH=ON)
set -euo pipefail
build=${1:-build/bench}
repetitions=${2:-3}
bench="$build/bench/road/road_bench"
program="$build/app/lumenfold"
[[ -x $program ]] || program=$(find "$build" -name lumenfold -type f -perm -u+x | head -1)
work=/tmp/lumenfold-road-bench
mkdir -p "$work"

echo "load before: $(uptime)"
echo "cores: $(nproc); every side runs 8 threads"
"$bench" --benchmark_filter='Process' --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/road.json" --benchmark_out_format=json --benchmark_counters_tabular=true
echo "load after the file work: $(uptime)"

python3 - "$work/road.json" <<'PY'
import json, sys
rows = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") != "median":
        continue
    rows[b["run_name"].split("/iterations")[0]] = (b["real_time"] / 1000.0, b.get("peak_MiB", 0.0))
def show(label, ours, peers):
    if ours not in rows:
        return
    t, m = rows[ours]
    print(f"{label}: ours {t:6.2f} s, {m:5.0f} MiB peak")
    for name, key in peers:
        if key in rows:
            pt, pm = rows[key]
            print(f"    {name:<28} {pt:6.2f} s, {pm:5.0f} MiB peak   ours / peer = {t / pt:.2f}")
print("medians of the repetitions, each side a whole process")
for edge, what in (("0", "full-size edited export"), ("2048", "2048 px edited export")):
    show(what, f"BM_OursExportProcess/{edge}",
         [("ours after a 1 GiB free", f"BM_OursExportProcessAfterFree/{edge}"),
          ("libvips, one process", f"BM_VipsEditProcess/{edge}"),
          ("darktable-cli with XMP", f"BM_DarktableCliXmpProcess/{edge}"),
          ("rawtherapee-cli with pp3", f"BM_RawTherapeeCliPp3Process/{edge}")])
show("import of 200 photos", "BM_OursImport200Process", [("vipsthumbnail -s 512, 8 at once", "BM_VipsThumbnail200Processes")])
PY

# --- start to grid --------------------------------------------------------
[[ -d $work/grid.lumfold ]] || "$bench" --benchmark_filter=BM_MakeGridLibrary >/dev/null
home=$(mktemp -d /tmp/lf-road-home-XXXXXX)
Xvfb -screen 0 1920x1080x24 -displayfd 3 3>"$home/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 50); do [[ -s $home/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$home/display")"

# One start: the screen is read every few milliseconds from spawning the
# program until 4 s later; the time is that of the first frame that already
# shows what the last one shows (all but a caret's few rows), that is the
# thumbnails in view drawn. A screenshot of the last frame is kept.
start_once() {
  local shot=$1; shift
  python3 - "$program" "$home" "$shot" "$@" <<'PY'
import ctypes, os, subprocess, sys, time
program, home, shot, *args = sys.argv[1:]
x11 = ctypes.CDLL("libX11.so.6")
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
root = x11.XDefaultRootWindow(display)
W, H = 1920, 1080
def frame():
    image = x11.XGetImage(display, root, 0, 0, W, H, 0xFFFFFFFF, 2)
    line = image.contents.bytes_per_line
    data = ctypes.string_at(image.contents.data, line * H)
    x11.XFree(image.contents.data)
    x11.XFree(image)
    return data, line
env = {"HOME": home, "XDG_DATA_HOME": home + "/data", "PATH": "/usr/bin:/bin", "DISPLAY": os.environ["DISPLAY"]}
start = time.monotonic()
p = subprocess.Popen([program, *args], env=env, stdin=subprocess.DEVNULL,
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
frames = []
while time.monotonic() - start < 4.0:
    data, line = frame()
    frames.append((time.monotonic() - start, [hash(data[r * line:(r + 1) * line]) for r in range(H)]))
last_data, line = frame()
last = [hash(last_data[r * line:(r + 1) * line]) for r in range(H)]
p.terminate()
p.wait()
steps = [b - a for (a, _), (b, _) in zip(frames, frames[1:])]
shown = next((t for t, rows in frames if sum(a != b for a, b in zip(rows, last)) <= 24), None)
if shot != "-":
    with open(shot, "wb") as f:  # a binary PPM of the last frame
        f.write(b"P6 %d %d 255\n" % (W, H))
        for r in range(H):
            row = last_data[r * line:r * line + 4 * W]
            f.write(bytes(c for i in range(0, len(row), 4) for c in (row[i + 2], row[i + 1], row[i])))
print(f"{shown * 1000:.0f} ms (screen read every {1000 * sorted(steps)[len(steps) // 2]:.0f} ms)" if shown else "never settled")
PY
}

# The first start writes the data folder; the library is then made the
# last-opened one in the program's own settings file, as after a session.
library="$work/grid.lumfold"
echo "first start (empty data folder, start screen shown): $(start_once - )"
python3 - "$home/data/app.orvek.photo/photo.json" "$library" <<'PY'
import json, sys
path, library = sys.argv[1:]
settings = json.load(open(path))
settings["library"] = library
json.dump(settings, open(path, "w"), indent=2)
PY
echo "opening start (library read into the page cache): $(start_once - )"
for i in 1 2 3 4 5; do
  echo "warm start $i to the thumbnails in view of the last-opened 10,000-photo library: $(start_once "$work/shot-warm-$i.ppm")"
done
echo "screenshots: $work/shot-warm-*.ppm"
echo "load at the end: $(uptime)"
