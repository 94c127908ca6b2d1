#!/usr/bin/env bash
# One step of the installation test (tests/install/CMakeLists.txt gives the VEL_* variables):
#   prefix        cmake --install into a temporary prefix, then move it elsewhere; only the
#                 public headers are there, and together they compile against it alone
#   find-package  build examples/embed against it with find_package(VelRmaManagerView) and run it
#   pkg-config    build the same program with the flags pkg-config gives (--define-prefix, as the
#                 prefix was moved), and run it with nothing but its own run path
#   velrma        the installed velrma plays the installed example tour with its own module
#   deb           cpack makes libvelhost0, libvelhost-dev and velrma (and their -dbgsym); their
#                 files are where a Debian system expects them, lintian finds no error, and the
#                 three install in order into a scratch root and are removed again
# The Windows build runs prefix and velrma only (through Wine): the consumers are built with the
# host's compiler.
set -euo pipefail
step="$1"
installed="$VEL_WORK/moved"
read -r -a cxx_flags <<< "${VEL_CXX_FLAGS:-}"
read -r -a emulator <<< "${VEL_EMULATOR:-}"

expect_success() {
    local output="$1" what="$2"
    if ! grep -q "6\. roughness after typing 0\.75: 0\.75" <<< "$output" ||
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
    # The platform's internal headers stay out (cmake/VelLayers.cmake).
    for header in $VEL_INTERNAL_HEADERS; do
        if [ -e "$installed/include/$header" ]; then
            echo "an internal header was installed: $header"
            exit 1
        fi
    done
    # Every installed header, included together, compiles with the installed ones alone.
    if [ -z "$VEL_EXE_SUFFIX" ]; then
        all="$VEL_WORK/all-headers.cpp"
        (cd "$installed/include" && find host -name '*.h' | sort | sed 's/.*/#include "&"/') > "$all"
        "$VEL_CXX" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$installed/include" "$all" ||
            { echo "the installed headers do not compile on their own"; exit 1; }
        echo "$(wc -l < "$all") installed headers compile against the installation alone"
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
    # The prefix was moved: --define-prefix finds it from the .pc file's own place.
    pkg=(pkg-config --define-prefix)
    read -r -a cflags <<< "$("${pkg[@]}" --cflags VelRmaManagerView)"
    read -r -a libs <<< "$("${pkg[@]}" --libs VelRmaManagerView)"
    module=$("${pkg[@]}" --variable=module VelRmaManagerView)
    # Plain paths, not .../lib/pkgconfig/../../include.
    for flag in "${cflags[@]}" "${libs[@]}" "$module"; do
        case "$flag" in
        *..*|*//*) echo "pkg-config gives a path that is not plain: $flag"; exit 1 ;;
        esac
    done
    [ "$module" = "$installed/$VEL_MODULE" ] ||
        { echo "pkg-config names the module $module, not $installed/$VEL_MODULE"; exit 1; }
    "$VEL_CXX" -std=c++17 -Wall -Wextra -Werror "${cxx_flags[@]}" "${cflags[@]}" \
        -DVEL_EMBED_MODULE="\"$module\"" "$VEL_SOURCE/examples/embed/main.cpp" \
        -o "$build/velrma-embed" "${libs[@]}"
    # It starts from the run path the .pc gave it, with no library path of the environment.
    expect_success "$(env -u LD_LIBRARY_PATH "$build/velrma-embed")" "the pkg-config consumer"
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
    "$VEL_CPACK" -G DEB --config "$VEL_BUILD/CPackConfig.cmake" -B "$out" >/dev/null 2>&1 ||
        { echo "cpack failed"; "$VEL_CPACK" -G DEB --config "$VEL_BUILD/CPackConfig.cmake" -B "$out"; exit 1; }
    runtime=$(ls "$out"/libvelhost0_*.deb)
    dev=$(ls "$out"/libvelhost-dev_*.deb)
    app=$(ls "$out"/velrma_*.deb)
    debug=$(ls "$out"/*-dbgsym_*.ddeb)
    check_contents() {
        local deb="$1" contents
        shift
        contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
        for file in "$@"; do
            grep -qxF "$file" <<< "$contents" || { echo "not in $(basename "$deb"): $file"; exit 1; }
        done
    }
    check_contents "$runtime" ./usr/lib/libVelHost.so.0.1.0 ./usr/lib/libVelHost.so.0 \
        ./usr/lib/VelRmaManagerView/libVelRmaManagerView.so \
        ./usr/lib/VelRmaManagerView/catalogs/VelRmaShaderFrame.messages.toml \
        ./usr/share/doc/libvelhost0/copyright ./usr/share/doc/libvelhost0/changelog.gz
    check_contents "$dev" ./usr/lib/libVelHost.so \
        ./usr/lib/cmake/VelRmaManagerView/VelRmaManagerViewConfig.cmake \
        ./usr/lib/pkgconfig/VelRmaManagerView.pc ./usr/include/host/objects/VelModuleLoader.h \
        ./usr/share/doc/VelRmaManagerView/docs/embedding.md ./usr/share/doc/libvelhost-dev/copyright
    check_contents "$app" ./usr/bin/velrma ./usr/share/doc/velrma/copyright
    # What a host needs and no more: no Qt in the library, no headers with the application.
    if dpkg-deb -f "$runtime" Depends | grep -q qt; then
        echo "libvelhost0 depends on Qt: $(dpkg-deb -f "$runtime" Depends)"
        exit 1
    fi
    if dpkg-deb -c "$app" | grep -q '/include/\|\.so'; then
        echo "velrma holds library files"
        exit 1
    fi
    # The library is found by its SONAME, which the shlibs file gives to dpkg-shlibdeps.
    extract="$out/extract"
    dpkg-deb -x "$runtime" "$extract"
    dpkg-deb -x "$app" "$extract"
    soname=$(objdump -p "$extract/usr/lib/libVelHost.so.0.1.0" | awk '$1 == "SONAME" {print $2}')
    [ "$soname" = libVelHost.so.0 ] || { echo "libVelHost's SONAME is '$soname'"; exit 1; }
    dpkg-deb -I "$runtime" shlibs | grep -q '^libVelHost 0 libvelhost0' ||
        { echo "libvelhost0 has no shlibs entry for libVelHost.so.0"; exit 1; }
    # Stripped, with the debug symbols in the -dbgsym package under the build id.
    for binary in usr/lib/libVelHost.so.0.1.0 usr/lib/VelRmaManagerView/libVelRmaManagerView.so \
                  usr/bin/velrma; do
        if objdump -h "$extract/$binary" | grep -q '\.debug_info'; then
            echo "$binary is not stripped"
            exit 1
        fi
        id=$(readelf -n "$extract/$binary" | awk '/Build ID/ {print $3}')
        grep -q "${id:0:2}/${id:2}.debug" <<< "$(for d in $debug; do dpkg-deb -c "$d"; done)" ||
            { echo "no debug symbols for $binary (build id $id)"; exit 1; }
    done
    for deb in "$runtime" "$dev" "$app"; do
        dpkg-deb -f "$deb" Package Version Depends | tr '\n' ' '
        echo
    done
    if command -v lintian >/dev/null; then
        report=$(lintian --tag-display-limit 0 "$runtime" "$dev" "$app" $debug 2>&1 || true)
        if grep -q '^E: ' <<< "$report"; then
            echo "lintian finds errors:"
            echo "$report"
            exit 1
        fi
        echo "lintian: no errors; $(grep -c '^W: ' <<< "$report" || true) warnings:"
        grep '^W: ' <<< "$report" || true
    else
        echo "lintian is not installed (scripts/bootstrap.sh installs it)"
        exit 1
    fi
    # Installed in order into a scratch root of its own, with the system's package list as the
    # root's (so dependencies on system packages are met and nothing of the system is touched),
    # then removed in the reverse order; a package out of order is refused.
    root="$out/root"
    admin="$root/var/lib/dpkg"
    mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
    cp /var/lib/dpkg/status "$admin/status"
    touch "$admin/available"
    # The maintainer scripts of libvelhost0 do nothing (ldconfig is its trigger's), so running
    # them outside the root touches nothing.
    in_root() {
        local output
        output=$(dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null \
                 "$@" 2>&1) || { echo "$output" | grep -v 'files list file'; return 1; }
    }
    if in_root --install "$app" >/dev/null; then
        echo "velrma installed without libvelhost0"
        exit 1
    fi
    in_root --remove velrma || true
    for deb in "$runtime" "$dev" "$app"; do
        in_root --install "$deb" || { echo "$(basename "$deb") did not install"; exit 1; }
    done
    for file in usr/bin/velrma usr/lib/libVelHost.so usr/include/host/HostExport.h; do
        [ -e "$root/$file" ] || { echo "installed packages lack $file"; exit 1; }
    done
    for package in velrma libvelhost-dev libvelhost0; do
        in_root --purge "$package" || { echo "$package was not removed"; exit 1; }
    done
    left=$(cd "$root" && find . -path ./var -prune -o ! -type d -print)
    [ -z "$left" ] || { echo "left after removal: $left"; exit 1; }
    rm -rf "$out"
    echo "the three packages installed in order and were removed"
    ;;
*)
    echo "unknown step $step"
    exit 2
    ;;
esac
