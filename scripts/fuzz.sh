#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (the `fuzz` preset) and runs each for SECONDS seconds
# (default 60) on its committed seed corpus and dictionary. New inputs found go to
# build/fuzz/corpus/<name>, never into the committed corpus; a failure leaves its input in
# build/fuzz/crashes/ and makes the script fail.
#   scripts/fuzz.sh [SECONDS] [NAME]...     NAME: scene, script, catalog, numbers, session,
#                                           materialx
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(scene script catalog numbers session materialx)

scripts/bootstrap.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p build/fuzz/crashes
status=0
for name in "${names[@]}"; do
    work="build/fuzz/corpus/$name"
    mkdir -p "$work"
    echo "fuzz: $name for $seconds s"
    # Findings go to the working corpus; the committed seeds are only read.
    if ! ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
        "build/fuzz/bin/fuzz_$name" "$work" "fuzz/corpus/$name" \
        -dict="fuzz/$name.dict" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name-" \
        > "build/fuzz/$name.log" 2>&1; then
        echo "fuzz: $name FAILED; the input is in build/fuzz/crashes/, the log in build/fuzz/$name.log"
        tail -n 40 "build/fuzz/$name.log"
        status=1
    else
        grep -E "^stat::number_of_executed_units|^stat::new_units_added" "build/fuzz/$name.log" |
            sed "s/^/fuzz: $name: /"
    fi
done
exit $status
