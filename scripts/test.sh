#!/usr/bin/env bash
# Installs what is missing, builds every library and test, and runs the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

# The official protocol client for the bridge's end-to-end test (never committed)
mcp_tests="$root/shell/ai/tests/mcp"
if [[ ! -d "$mcp_tests/node_modules/@modelcontextprotocol/sdk" ]]; then
  (cd "$mcp_tests" && npm install --no-audit --no-fund --silent >/dev/null)
fi

build="$root/build/test"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLF_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Qt tests never need a display.
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
