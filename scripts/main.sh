#!/usr/bin/env bash
# Builds the project and runs the main job: an editor session on the bundled example scene (the
# reference host loads the module from the build tree, opens material editors through the object
# modeler and plays examples/tour.velrma). Then it draws the editors the tour leaves open, so
# they can be seen without a display, and names the folder of the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default
build/default/bin/velrma run examples/materials.json examples/tour.velrma "$@"
shots=build/default/tour-screenshots
rm -rf "$shots"
build/default/bin/velrma screenshot examples/materials.json examples/tour.velrma --out "$shots" \
    >/dev/null
echo "The tour's editors as pictures: $shots/"
