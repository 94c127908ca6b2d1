#!/usr/bin/env bash
# Builds the project and runs the main job: the reference host loads the module from the build
# tree and lists what it registered.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/app/velrma modules "$@"
