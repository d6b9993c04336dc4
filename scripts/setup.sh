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

# npm packages the build compiles into resources (never committed)
if [[ ! -d "$here/../third_party/npm/node_modules/lucide-static" ]]; then
  mkdir -p "$here/../third_party/npm"
  (cd "$here/../third_party/npm" && npm install --no-audit --no-fund --silent >/dev/null)
fi
