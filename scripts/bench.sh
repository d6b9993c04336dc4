#!/usr/bin/env bash
# Installs what is missing (with the peer tools the benchmarks time beside ours),
# builds the Release benchmarks and runs them. Pass a benchmark name to run one,
# for example: scripts/bench.sh json_bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" bench

build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLF_BUILD_TESTS=OFF -DLF_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
mapfile -t all < <(find "$build/bench" -maxdepth 2 -type f -executable -name '*_bench' | sort)
for exe in "${all[@]}"; do
  name=$(basename "$exe")
  if (($#)) && [[ " $* " != *" $name "* ]]; then continue; fi
  echo "== $name"
  "$exe"
done
