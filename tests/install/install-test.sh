#!/usr/bin/env bash
# One step of the installation test (tests/install/CMakeLists.txt gives the VEL_* variables):
#   prefix        cmake --install into a temporary prefix, then move it elsewhere
#   find-package  build examples/embed against it with find_package(VelRmaManagerView) and run it
#   pkg-config    build the same program with the flags pkg-config gives, and run it
#   velrma        the installed velrma plays the installed example tour with its own module
#   deb           cpack makes the .deb; its files are where a Debian system expects them
# The Windows build runs prefix and velrma only (through Wine): the consumers are built with the
# host's compiler.
set -euo pipefail
step="$1"
installed="$VEL_WORK/moved"
read -r -a cxx_flags <<< "${VEL_CXX_FLAGS:-}"
read -r -a emulator <<< "${VEL_EMULATOR:-}"

expect_success() {
    local output="$1" what="$2"
    if ! grep -q "5\. roughness after typing 0\.75: 0\.75" <<< "$output" ||
       ! grep -q "7\. objects alive: 0" <<< "$output"; then
        echo "$what did not finish its session:"
        echo "$output"
        exit 1
    fi
    echo "$what: ran to the end with nothing left alive"
}

case "$step" in
prefix)
    rm -rf "$VEL_WORK"
    mkdir -p "$VEL_WORK"
    "$VEL_CMAKE" --install "$VEL_BUILD" --prefix "$VEL_WORK/staging" >/dev/null
    # Nothing may remember where it was installed.
    mv "$VEL_WORK/staging" "$installed"
    for file in "bin/velrma$VEL_EXE_SUFFIX" "$VEL_HOST_LIBRARY" "$VEL_MODULE" \
                "$(dirname "$VEL_MODULE")/catalogs/VelRmaShaderFrame.messages.toml" \
                "$VEL_LIBDIR/cmake/VelRmaManagerView/VelRmaManagerViewConfig.cmake" \
                "$VEL_LIBDIR/pkgconfig/VelRmaManagerView.pc" \
                include/host/objects/VelModuleLoader.h include/host/HostExport.h \
                "$VEL_DOCDIR/README.md" "$VEL_DOCDIR/docs/embedding.md" $VEL_RUNTIME; do
        [ -e "$installed/$file" ] || { echo "not installed: $file"; exit 1; }
    done
    if [ -e "$installed/include/host/objects/VelModuleLoaderSystem.h" ]; then
        echo "the loader's own header was installed"
        exit 1
    fi
    echo "installed into $installed"
    ;;
find-package)
    build="$VEL_WORK/find-package"
    rm -rf "$build"
    "$VEL_CMAKE" -S "$VEL_SOURCE/examples/embed" -B "$build" -G "$VEL_GENERATOR" \
        -DCMAKE_PREFIX_PATH="$installed" -DCMAKE_CXX_COMPILER="$VEL_CXX" \
        -DCMAKE_CXX_FLAGS="${VEL_CXX_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${VEL_CXX_FLAGS:-}" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    "$VEL_CMAKE" --build "$build" >/dev/null
    expect_success "$("$build/velrma-embed")" "the find_package consumer"
    ;;
pkg-config)
    build="$VEL_WORK/pkg-config"
    rm -rf "$build"
    mkdir -p "$build"
    export PKG_CONFIG_PATH="$installed/$VEL_LIBDIR/pkgconfig"
    read -r -a cflags <<< "$(pkg-config --cflags VelRmaManagerView)"
    read -r -a libs <<< "$(pkg-config --libs VelRmaManagerView)"
    libdir=$(pkg-config --variable=libdir VelRmaManagerView)
    module=$(pkg-config --variable=module VelRmaManagerView)
    "$VEL_CXX" -std=c++17 -Wall -Wextra -Werror "${cxx_flags[@]}" "${cflags[@]}" \
        -DVEL_EMBED_MODULE="\"$module\"" "$VEL_SOURCE/examples/embed/main.cpp" \
        -o "$build/velrma-embed" "${libs[@]}" -Wl,-rpath,"$libdir"
    expect_success "$("$build/velrma-embed")" "the pkg-config consumer"
    ;;
velrma)
    # Run from elsewhere, so that only its own place tells velrma where its module is.
    velrma=("${emulator[@]}" "$installed/bin/velrma$VEL_EXE_SUFFIX")
    examples="$installed/$VEL_DOCDIR/examples"
    cd "$VEL_WORK"
    output=$("${velrma[@]}" run "$examples/materials.json" "$examples/tour.velrma")
    modules=$("${velrma[@]}" modules | head -1)
    echo "the installed velrma played the tour ($(wc -l <<< "$output") lines) with: $modules"
    module_file=$(basename "$VEL_MODULE")
    grep -q "moved.$(dirname "$VEL_MODULE" | sed 's|/|.|g').$module_file" <<< "$modules" ||
        { echo "velrma did not load the installed module"; exit 1; }
    ;;
deb)
    # Beside the installation test's folder, which the prefix step empties.
    out="$VEL_WORK-deb"
    rm -rf "$out"
    "$VEL_CPACK" -G DEB --config "$VEL_BUILD/CPackConfig.cmake" -B "$out" >/dev/null
    deb=$(ls "$out"/*.deb)
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    for file in ./usr/bin/velrma ./usr/lib/libVelHost.so \
                ./usr/lib/VelRmaManagerView/libVelRmaManagerView.so \
                ./usr/lib/VelRmaManagerView/catalogs/VelRmaShaderFrame.messages.toml \
                ./usr/lib/cmake/VelRmaManagerView/VelRmaManagerViewConfig.cmake \
                ./usr/lib/pkgconfig/VelRmaManagerView.pc \
                ./usr/include/host/objects/VelModuleLoader.h \
                ./usr/share/doc/VelRmaManagerView/docs/embedding.md; do
        grep -qxF "$file" <<< "$contents" || { echo "not in $deb: $file"; exit 1; }
    done
    dpkg-deb -f "$deb" Package Version Depends
    ;;
*)
    echo "unknown step $step"
    exit 2
    ;;
esac
