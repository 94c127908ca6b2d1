#!/usr/bin/env bash
# Regenerates the README's pictures of the editors (docs/images/) from the example scene, drawn
# offscreen (with the preview panes drawn on the display, or under xvfb-run): the shader panel
# with every kind of editor, a nested editor and the connection dialog. Run it after changing the
# panels or the Qt view; nothing is drawn by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default --target velrma VelRmaManagerView >/dev/null
velrma=build/default/bin/velrma
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/images

# One picture per window: the Surface panel, the nested Grain editor that its tint opens, and
# the connection dialog of the Legs' roughness.
cat >"$work/pictures.velrma" <<'SCRIPT'
open Surface
press parameterButton9
open Legs
press parameterButton2
SCRIPT
# The editors' preview panes need OpenGL: on a display (or a virtual one) they show the picture.
on_display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    on_display=(xvfb-run -a)
fi
"${on_display[@]}" "$velrma" screenshot examples/materials.json "$work/pictures.velrma" \
    --out "$work/shots" >/dev/null
cp "$work/shots/1-Surface.png" docs/images/shader-panel.png
cp "$work/shots/2-Grain.png" docs/images/nested-editor.png
cp "$work/shots/4-Connect-roughness.png" docs/images/connection-dialog.png
echo "screenshots: wrote docs/images/shader-panel.png, nested-editor.png, connection-dialog.png"
