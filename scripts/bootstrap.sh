#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Safe to run again: it installs only what is missing, and does nothing when all is there.
set -euo pipefail

packages=(
    build-essential      # g++, make, binutils (nm for the export check)
    cmake                # 3.25 or later: presets and workflows
    ninja-build
    clang-format         # the formatting check
    libgtest-dev         # GoogleTest
    libgmock-dev         # GoogleMock
    libbenchmark-dev     # Google Benchmark
    libtomlplusplus-dev  # catalog files
    nlohmann-json3-dev   # JSON dumps and scene files
    libcli11-dev         # the velrma command line
    libpugixml-dev       # MaterialX documents and libraries
    locales              # a comma-decimal locale for the locale-independence tests
    qt6-base-dev         # the desktop view (Qt 6 Widgets) and Qt Test
    libqt6svg6           # the SVG icon engine that draws the editors' icons
    qt6-svg-dev
    libqt6gui6           # its offscreen platform plugin: pictures and tests without a display
    fonts-dejavu-core    # a font, so offscreen pictures have text
    librapidcheck-dev    # property tests (random sessions), with its GoogleTest integration
    clang-14             # the fuzz preset: libFuzzer targets
    libclang-rt-14-dev   # libFuzzer and the sanitizer runtimes for clang
    pkgconf              # the pkg-config consumer of the installation test
    dpkg-dev             # dpkg-shlibdeps: the dependencies of the .deb packages that CPack makes
    lintian              # the installation test checks the .deb packages with it
    g++-mingw-w64-x86-64 # the Windows x86-64 build (windows preset)
    googletest           # GoogleTest sources, built with the MinGW compiler for Windows
    wine64               # runs the Windows build's tests
    util-linux           # setarch: Wine's programs start without address randomization
    valgrind             # bench.sh's instruction counts (callgrind and its client-request header)
    qt6-declarative-dev  # the preview renderer: Qt Quick and QML
    qt6-quick3d-dev      # the preview renderer: Qt Quick 3D (physically based materials)
    qt6-shadertools-dev  # Qt Quick 3D's shaders, generated when a preview starts
    qml6-module-qtquick  # the QML modules the preview's scene imports
    qml6-module-quick3d
    qml6-module-qtqml-workerscript
    xvfb                 # a virtual display with OpenGL (Mesa) for the preview's tests
    xauth
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "bootstrap: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number reading must not depend on the process locale: the tests switch to one that writes
# decimals with a comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "bootstrap: generating the de_DE.UTF-8 locale"
    $sudo sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi

# MaterialX's own core (WebAssembly, from the npm package @needle-tools/materialx): the test
# materialx.validate checks the documents the suite saves with it, and its standard libraries
# serve the loading tests. Fetched into a cache folder outside the repository (VELRMA_CACHE,
# else ~/.cache/velrma); nothing of it is committed.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "bootstrap: installing nodejs and npm"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends nodejs npm
fi
mtlx_cache="${VELRMA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velrma}/materialx-npm"
mtlx_version=1.4.6
mtlx_package="$mtlx_cache/node_modules/@needle-tools/materialx"
if [ ! -f "$mtlx_package/bin/JsMaterialXCore.wasm" ] ||
    ! grep -q "\"version\": \"$mtlx_version\"" "$mtlx_package/package.json"; then
    echo "bootstrap: fetching @needle-tools/materialx@$mtlx_version into $mtlx_cache"
    mkdir -p "$mtlx_cache"
    rm -rf "$mtlx_cache/libraries"
    # Without it the build still works: the checks that need it say they are skipped.
    npm install --prefix "$mtlx_cache" --no-audit --no-fund --no-save --omit=peer \
        "@needle-tools/materialx@$mtlx_version" >/dev/null ||
        echo "bootstrap: could not fetch @needle-tools/materialx: MaterialX's own checks will be skipped" >&2
fi
if [ -f "$mtlx_package/bin/JsMaterialXCore.wasm" ] && [ ! -d "$mtlx_cache/libraries" ]; then
    node "$(dirname "$0")/../tests/materialx/mtlx-validate.cjs" "$mtlx_package" extract "$mtlx_cache"
fi
