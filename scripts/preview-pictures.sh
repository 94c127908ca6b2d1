#!/usr/bin/env bash
# Draws the README's preview pictures (docs/images/preview-*.png) with velrma preview: the example
# scene's materials and the MaterialX example's. The renderer needs OpenGL through a display:
# without DISPLAY, a virtual one (Xvfb) is started for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target velrma VelRmaManagerView >/dev/null
velrma=build/default/bin/velrma
out=docs/images

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
    read -r _ xvfb_pid <&3
    read -r number <&3
    export DISPLAY=":$number"
fi

draw() { # NAME SCENE [ARGUMENTS]...
    local name=$1 scene=$2
    shift 2
    "$velrma" preview "$scene" --out "$out/preview-$name.png" --size 192 "$@" >/dev/null
    echo "preview-pictures: wrote $out/preview-$name.png"
}
draw table examples/materials.json --shader Surface
draw legs examples/materials.json --shader Legs
draw marble examples/materials.json --shader Marble
draw marble-cube examples/materials.json --shader Marble --shape cube
library=(--library examples/materialx/library)
draw lamp examples/materialx/materials.mtlx "${library[@]}" --shader SR_lamp
draw plain examples/materialx/materials.mtlx "${library[@]}" --shader SR_plain --shape plane
