#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumenfold
exec "$build/app/lumenfold" "$@"
