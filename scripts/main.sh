#!/usr/bin/env bash
# Builds the project and runs the main job: an editor session on the bundled example scene (the
# reference host loads the module from the build tree, opens material editors through the object
# modeler and plays examples/tour.velrma).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/default/bin/velrma run examples/materials.json examples/tour.velrma "$@"
