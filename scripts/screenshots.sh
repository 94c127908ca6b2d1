#!/usr/bin/env bash
# Regenerates the README's pictures of the editors (docs/images/) from the example scene, drawn
# offscreen (with the preview panes drawn on the display, or under xvfb-run): the shader panel
# with every kind of editor, a nested editor and the connection dialog. Run it after changing the
# panels or the Qt view; nothing is drawn by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default --target velrma VelRmaManagerView qt_tests >/dev/null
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
# The main window with nested editors as tabs and their breadcrumb, the undo history, and the
# connection dialog's candidates described: drawn by the Qt tests that check them.
# On a display (or a virtual one) their preview panes and swatches are drawn too.
pictures_platform=offscreen
if [ -n "${DISPLAY:-}" ] || [ ${#on_display[@]} -gt 0 ]; then
    pictures_platform=xcb
fi
"${on_display[@]}" env VEL_PICTURES_OUT=docs/images QT_QPA_PLATFORM=$pictures_platform \
    build/default/bin/qt_tests \
    --gtest_filter='EditorTabsTest.PicturesOfTabbedEditorsAndTheHistory:CandidatesTest.*' >/dev/null
echo "screenshots: wrote docs/images/shader-panel.png, nested-editor.png, connection-dialog.png,"
echo "  editor-tabs.png, undo-history.png, connection-candidates.png"

# A standard_surface panel in its sections, and the same panel filtered by "coat". It needs the
# MaterialX libraries (the folder "libraries" of the MaterialX repository), named by
# VELRMA_MATERIALX_LIBRARIES, by default the copy of the npm package the bootstrap fetches;
# without them it says so.
npm_libraries="${VELRMA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velrma}/materialx-npm/libraries"
if [ -z "${VELRMA_MATERIALX_LIBRARIES:-}" ] && [ -d "$npm_libraries" ]; then
    VELRMA_MATERIALX_LIBRARIES=$npm_libraries
fi
if [ -n "${VELRMA_MATERIALX_LIBRARIES:-}" ]; then
    cat >"$work/gold.mtlx" <<'DOCUMENT'
<?xml version="1.0"?>
<materialx version="1.39">
  <standard_surface name="SR_gold" type="surfaceshader">
    <input name="base_color" type="color3" value="0.944, 0.776, 0.373" />
    <input name="metalness" type="float" value="1" />
    <input name="specular_roughness" type="float" value="0.25" />
    <input name="coat" type="float" value="0.3" />
  </standard_surface>
  <surfacematerial name="Gold" type="material">
    <input name="surfaceshader" type="surfaceshader" nodename="SR_gold" />
  </surfacematerial>
</materialx>
DOCUMENT
    # On a screen large enough for the whole panel.
    large=(env QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json")
    echo '{"screens": [{"name": "shots", "x": 0, "y": 0, "width": 1920, "height": 1200}]}' \
        >"$work/screen.json"
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
        large=(xvfb-run -a -s "-screen 0 1920x1200x24")
    elif [ -n "${DISPLAY:-}" ]; then
        large=()
    fi
    for filter in "" coat; do
        "${large[@]}" "$velrma" screenshot \
            "$work/gold.mtlx" --shader SR_gold --library "$VELRMA_MATERIALX_LIBRARIES" \
            ${filter:+--filter "$filter"} --out "$work/gold${filter:+-$filter}" >/dev/null
    done
    cp "$work/gold/1-SR_gold.png" docs/images/panel-sections.png
    cp "$work/gold-coat/1-SR_gold.png" docs/images/panel-filter.png
    echo "screenshots: wrote docs/images/panel-sections.png, panel-filter.png"
else
    echo "screenshots: VELRMA_MATERIALX_LIBRARIES is not set: panel-sections.png and" \
         "panel-filter.png left as they are"
fi
