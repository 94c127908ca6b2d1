#!/usr/bin/env bash
# Builds the benchmarks (default preset: a RelWithDebInfo build) and runs them, then prints one
# table of the speed goals, each computed from ratios measured in this one run and marked met
# or not met (panel and dialog figures are medians of five runs). Takes a few minutes (the
# large scenes dominate), then, when valgrind is installed, counts the panel benchmarks'
# instructions under callgrind (another minute or two) and prints the panel goals in
# instructions too: a count that the load of a shared machine and its caches do not change.
# Its last lines say how much of the caches the machine left to the run (MachineRandomLoad).
# With Qt, the Qt view's benchmark runs too (velrma_qt_bench, offscreen: the view at 10 to 8000
# rows against bare QWidgets and a QTableView). The goals are computed by scripts/bench_goals.py.
#
#   scripts/bench.sh            # build, run, print the table
#   scripts/bench.sh --raw      # also print Google Benchmark's own report
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --target velrma_bench system_tests >/dev/null
# The Qt view's benchmark, when this build has Qt.
qt_bench=build/default/bin/velrma_qt_bench
cmake --build --preset default --target velrma_qt_bench >/dev/null 2>&1 || qt_bench=

# The short benchmarks run five times, their runs interleaved in random order, and are judged by
# their medians: a shared machine's load, which comes and goes over tens of seconds, then weighs on
# every size alike instead of on whichever ran during it. The scene benchmarks, which take seconds
# each, run once.
quick="$(mktemp -t velrma-bench-quick.XXXXXX.json)"
scenes="$(mktemp -t velrma-bench-scenes.XXXXXX.json)"
instructions="$(mktemp -d -t velrma-bench-instructions.XXXXXX)"
panel_memory="$(mktemp -t velrma-bench-panel-memory.XXXXXX.json)"
baseline_memory="$(mktemp -t velrma-bench-baseline-memory.XXXXXX.json)"
qt="$(mktemp -t velrma-bench-qt.XXXXXX.json)"
trap 'rm -f "$quick" "$scenes" "$panel_memory" "$baseline_memory" "$qt"; rm -rf "$instructions"' EXIT
# Pinned to one processor: a thread the scheduler moves to a core behind another cache finds
# none of its data there, which on this kind of machine doubles a single run now and then.
pin=()
if command -v taskset >/dev/null 2>&1; then
    cpu="$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')"
    pin=(taskset -c "$cpu")
fi
run() {
    local out="$1"
    shift
    if [ "$raw" = 1 ]; then
        "${pin[@]}" build/default/bin/velrma_bench "$@" --benchmark_out="$out" \
            --benchmark_out_format=json
    else
        "${pin[@]}" build/default/bin/velrma_bench "$@" --benchmark_out="$out" \
            --benchmark_out_format=json >/dev/null 2>&1
    fi
}
raw=0
[ "${1:-}" = "--raw" ] && raw=1
run "$quick" --benchmark_filter='PanelOpen|PanelClose|BaselineOpen|BaselineClose|ConnectionDialog|CandidateSearch|MachineRandomLoad' \
    --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true
run "$scenes" --benchmark_filter='Scene'
# The memory of a tree, each in a process of its own (the first tree pays for the pools' slabs).
run "$panel_memory" --benchmark_filter='^PanelMemory/'
run "$baseline_memory" --benchmark_filter='^BaselineMemory/'

# The Qt view at every size, offscreen: three runs interleaved, judged by their medians.
if [ -n "$qt_bench" ] && [ -x "$qt_bench" ]; then
    qt_out=/dev/null
    [ "$raw" = 1 ] && qt_out=/dev/stdout
    QT_QPA_PLATFORM=offscreen "${pin[@]}" "$qt_bench" --benchmark_repetitions=3 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_out="$qt" --benchmark_out_format=json >"$qt_out" 2>&1 || : >"$qt"
fi

# The panel benchmarks once more under callgrind, which counts only their timed parts (see
# VelBench::InstructionCount): one dump per benchmark run.
if command -v valgrind >/dev/null 2>&1; then
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$instructions/dump" \
        build/default/bin/velrma_bench \
        --benchmark_filter='^(Panel|Baseline|CallingBaseline)(Open|Close)/(500|1000|2000)$' \
        --benchmark_min_time=0.01 >/dev/null 2>&1 || true
fi

# Parsing each catalog file once is a behaviour, checked by its test.
catalogs=0
build/default/bin/system_tests --gtest_filter='StoreTest.EachFileIsParsedOnce*' \
    >/dev/null 2>&1 || catalogs=1

# The goals, each from ratios of this run (scripts/bench_goals.py).
qt_args=()
[ -s "$qt" ] && qt_args=("$qt")
scripts/bench_goals.py "$quick" "$scenes" "$catalogs" "$instructions" "$panel_memory" \
    "$baseline_memory" "${qt_args[@]}"
