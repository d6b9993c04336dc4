#!/usr/bin/env bash
# Installs the model files that come from packages (the ONNX Runtime library
# of the npm package onnxruntime-node) into the models folder, each checked
# against the size and SHA-256 the built-in manifest names, so the program
# finds them ready without a download. Usage: scripts/install-models.sh
# [models folder] (default: $XDG_DATA_HOME/app.orvek.models, else
# ~/.local/share/app.orvek.models).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
models=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/app.orvek.models}
exec /usr/bin/python3 - "$root" "$models" <<'PY'
import hashlib, json, os, sys, tempfile, tomllib

root, models = sys.argv[1], sys.argv[2]
with open(os.path.join(root, "shell/ml/models/manifest.toml"), "rb") as f:
    manifest = tomllib.load(f)

def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for piece in iter(lambda: f.read(1 << 20), b""):
            digest.update(piece)
    return digest.hexdigest()

failed = False
for model in manifest["model"]:
    source = model["source"]
    files = [f for f in model["file"] if f.get("platform") in (None, "linux-x86_64")]
    if not source.startswith("npm:") or not files:
        print(f"{model['id']}: no packaged file for this computer")
        continue
    package, _, inner = source[len("npm:"):].partition("/")
    name, _, version = package.rpartition("@")
    package_dir = os.path.join(root, "third_party/npm/node_modules", name)
    with open(os.path.join(package_dir, "package.json")) as f:
        found = json.load(f)["version"]
    if found != version:
        print(f"{model['id']}: {name} is {found}, the manifest names {version}", file=sys.stderr)
        failed = True
        continue
    for entry in files:
        origin = os.path.join(package_dir, inner)
        if os.path.getsize(origin) != entry["size"] or sha256(origin) != entry["sha256"]:
            print(f"{model['id']}: {origin} is not the file the manifest names", file=sys.stderr)
            failed = True
            continue
        folder = os.path.join(models, model["name"], model["version"])
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, entry["name"])
        # Written under a temporary name in the same folder, then renamed.
        handle, temporary = tempfile.mkstemp(dir=folder, prefix=".install-")
        with os.fdopen(handle, "wb") as out, open(origin, "rb") as f:
            for piece in iter(lambda: f.read(1 << 20), b""):
                out.write(piece)
            out.flush()
            os.fsync(out.fileno())
        os.chmod(temporary, 0o644)
        os.replace(temporary, target)
        print(f"{model['id']}: {target}")
sys.exit(1 if failed else 0)
PY
