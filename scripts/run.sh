#!/usr/bin/env bash
# Installs what is missing, builds the Release program and starts it. The
# program's launcher (its desktop file and icons) is installed for the user,
# so the desktop can open photos with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLF_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target lumenfold lumenfold-launcher

share="${XDG_DATA_HOME:-$HOME/.local/share}"
install -D -m 0644 "$build/share/applications/app.orvek.photo.desktop" \
  "$share/applications/app.orvek.photo.desktop"
(cd "$build/share/icons" && find hicolor -name app.orvek.photo.png) | while read -r icon; do
  install -D -m 0644 "$build/share/icons/$icon" "$share/icons/$icon"
done
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$share/applications" || true
fi
exec "$build/app/lumenfold" "$@"
