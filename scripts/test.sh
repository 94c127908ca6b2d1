#!/usr/bin/env bash
# Builds and runs every test. With "asan", the same suite in the AddressSanitizer and
# UndefinedBehaviorSanitizer build (build/asan).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/bootstrap.sh
cmake --workflow --preset "$preset"
