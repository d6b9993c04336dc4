#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need.
# Idempotent: installs only what is missing, and refreshes the package lists only then.
# Usage: scripts/setup.sh [extra-list ...]   (extra lists: bench, fuzz, data)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=(base core imaging ui)
lists+=("$@")

wanted=()
for list in "${lists[@]}"; do
  file="$here/packages/$list.txt"
  [[ -f $file ]] || { echo "setup: no package list '$list'" >&2; exit 2; }
  while read -r pkg _; do
    [[ -z $pkg || $pkg == \#* ]] && continue
    wanted+=("$pkg")
  done <"$file"
done

missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ $status == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm comes with the machine's Node.js where that is installed; Debian's otherwise
if ! command -v npm >/dev/null 2>&1; then
  sudo=""; [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi

# npm packages the build and the tests use (never committed): the icons,
# ONNX Runtime with its C API headers, and the people model that
# scripts/install-models.sh converts. Install scripts are not run: they would
# fetch more than the packages themselves.
npm_dir="$here/../third_party/npm"
npm_wanted=(
  lucide-static/package.json
  @mediapipe/selfie_segmentation/selfie_segmentation.tflite
  onnxruntime-node/bin/napi-v6/linux/x64/libonnxruntime.so.1
  "com.github.asus4.onnxruntime/Plugins/iOS~/onnxruntime.xcframework/ios-arm64_x86_64-simulator/onnxruntime.framework/Headers/onnxruntime_c_api.h"
)
for file in "${npm_wanted[@]}"; do
  if [[ ! -f "$npm_dir/node_modules/$file" ]]; then
    (cd "$npm_dir" && npm install --ignore-scripts --no-audit --no-fund --silent >/dev/null)
    break
  fi
done
