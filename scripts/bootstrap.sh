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
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
