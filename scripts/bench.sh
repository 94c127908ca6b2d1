#!/usr/bin/env bash
# Builds the benchmarks (default preset: a RelWithDebInfo build) and runs them, then prints one
# table of the speed goals, each computed from ratios measured in this one run and marked met
# or not met (panel and dialog figures are medians of five runs). Takes a few minutes (the
# large scenes dominate), then, when valgrind is installed, counts the panel benchmarks'
# instructions under callgrind (another minute or two) and prints the panel goals in
# instructions too: a count that the load of a shared machine and its caches do not change.
# Its last lines say how much of the caches the machine left to the run (MachineRandomLoad).
#
#   scripts/bench.sh            # build, run, print the table
#   scripts/bench.sh --raw      # also print Google Benchmark's own report
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --target velrma_bench system_tests >/dev/null

# The short benchmarks run five times, their runs interleaved in random order, and are judged by
# their medians: a shared machine's load, which comes and goes over tens of seconds, then weighs on
# every size alike instead of on whichever ran during it. The scene benchmarks, which take seconds
# each, run once.
quick="$(mktemp -t velrma-bench-quick.XXXXXX.json)"
scenes="$(mktemp -t velrma-bench-scenes.XXXXXX.json)"
instructions="$(mktemp -d -t velrma-bench-instructions.XXXXXX)"
panel_memory="$(mktemp -t velrma-bench-panel-memory.XXXXXX.json)"
baseline_memory="$(mktemp -t velrma-bench-baseline-memory.XXXXXX.json)"
trap 'rm -f "$quick" "$scenes" "$panel_memory" "$baseline_memory"; rm -rf "$instructions"' EXIT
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

# The panel benchmarks once more under callgrind, which counts only their timed parts (see
# VelBench::InstructionCount): one dump per benchmark run.
if command -v valgrind >/dev/null 2>&1; then
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$instructions/dump" \
        build/default/bin/velrma_bench \
        --benchmark_filter='^(Panel|Baseline)(Open|Close)/(500|1000|2000)$' \
        --benchmark_min_time=0.01 >/dev/null 2>&1 || true
fi

# Parsing each catalog file once is a behaviour, checked by its test.
catalogs=0
build/default/bin/system_tests --gtest_filter='StoreTest.EachFileIsParsedOnce*' \
    >/dev/null 2>&1 || catalogs=1

python3 - "$quick" "$scenes" "$catalogs" "$instructions" "$panel_memory" "$baseline_memory" <<'PY'
import glob, json, re, sys

runs = json.load(open(sys.argv[1]))["benchmarks"] + json.load(open(sys.argv[2]))["benchmarks"]
times = {}
per_load = {}  # MachineRandomLoad's seconds per load
for run in runs:
    if run.get("error_occurred"):
        print("benchmark failed:", run["name"], run.get("error_message", ""))
        sys.exit(1)
    if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
        continue
    name = run.get("run_name", run["name"]).split("/min_time")[0]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
    times[name] = run["real_time"] * scale
    if "per_load" in run:
        per_load[name] = run["per_load"]

def t(name):
    return times[name]

rows = []
def goal(text, value, limit, shown, less=True):
    met = value <= limit if less else value >= limit
    rows.append((text, shown, "met" if met else "NOT MET"))

# The panel goals, from times (t) or from instruction counts (i).
def panel_goals(measure, letter, prefix=""):
    for n in (500, 2000):
        r = measure(f"PanelOpen/{n}") / measure(f"BaselineOpen/{n}")
        goal(f"{prefix}panel open / baseline, N={n} (<= 1.25)", r, 1.25, f"{r:.2f}x")
    for n in (500, 2000):
        r = measure(f"PanelClose/{n}") / measure(f"BaselineClose/{n}")
        goal(f"{prefix}panel close / baseline close, N={n} (<= 1.25)", r, 1.25, f"{r:.2f}x")
    for kind in ("PanelClose", "BaselineClose"):
        for n in (500, 1000):
            r = measure(f"{kind}/{2 * n}") / measure(f"{kind}/{n}")
            goal(f"{prefix}{kind} {letter}({2 * n})/{letter}({n}) (<= 2.3)", r, 2.3, f"{r:.2f}")

panel_goals(t, "t")
worst = max(t(f"ConnectionDialogOnRandomContainer/{2 * v}") /
            t(f"ConnectionDialogOnRandomContainer/{v}") for v in (100, 200, 400, 800, 1600))
goal("connection dialog, random containers 100-3200: worst t(2V)/t(V) (<= 2.3)", worst, 2.3,
     f"{worst:.2f}")
speedup = t("CandidateSearchPerCandidate/60") / t("CandidateSearchOnePass/60")
goal("cycle filter, diamond depth 60: per-candidate / one pass (>= 10)", speedup, 10,
     f"{speedup:.1f}x", less=False)
dialog60 = t("ConnectionDialogOnDiamondChain/60")
rows.append(("connection dialog opened, diamond depth 60", f"{dialog60 * 1e6:.0f} us", "-"))
for kind in ("SceneLoadParameters", "SceneTeardownParameters"):
    r = t(f"{kind}/1000000") / t(f"{kind}/500000")
    goal(f"{kind} t(10^6)/t(5*10^5) (<= 2.3)", r, 2.3, f"{r:.2f}")
load = t("SceneLoadParameters/1000000")
goal("scene load, 10^6 parameters (< 10 s)", load, 10.0, f"{load:.1f} s")
for order, arg in (("forward", 1), ("backward", 0)):
    for kind in ("SceneLoadChain", "SceneTeardownChain"):
        r = t(f"{kind}/100000/{arg}") / t(f"{kind}/50000/{arg}")
        goal(f"{kind} {order} t(10^5)/t(5*10^4) (<= 2.3)", r, 2.3, f"{r:.2f}")
rows.append(("every catalog file parsed once (StoreTest.EachFileIsParsedOnce...)",
             "test", "met" if sys.argv[3] == "0" else "NOT MET"))

# Instructions per iteration of each panel benchmark, from the run with the most iterations.
counted = {}
for path in glob.glob(sys.argv[4] + "/dump*"):
    name = iterations = total = None
    for line in open(path):
        found = re.match(r"desc: Trigger: Client Request: (\S+) iterations=(\d+)", line)
        if found:
            name, iterations = found.group(1), int(found.group(2))
        elif line.startswith("summary:"):
            total = int(line.split()[1])
    if name and iterations and total is not None:
        if name not in counted or counted[name][0] <= iterations:
            counted[name] = (iterations, total / iterations)
wanted = [f"{kind}/{n}" for kind in ("PanelOpen", "BaselineOpen", "PanelClose", "BaselineClose")
          for n in (500, 1000, 2000)]
if all(name in counted for name in wanted):
    def i(name):
        return counted[name][1]
    rows.append(("-- the panel goals counted in instructions (callgrind) --", "", ""))
    panel_goals(i, "i", "instructions: ")
    for kind in ("PanelOpen", "BaselineOpen", "PanelClose", "BaselineClose"):
        rows.append((f"instructions per row, {kind} N=2000", f"{i(kind + '/2000') / 2000:.0f}", "-"))
else:
    rows.append(("the panel goals in instructions (needs valgrind)", "-", "not run"))

# What the machine gave this run: a dependent load at random in working sets of 1 to 64 MiB, and
# the largest working set whose loads cost under a third of memory's (the 64 MiB one's). A
# benchmark whose data outgrows that size between two sizes is slower than linear there in time,
# not in instructions.
def load(kib):
    return per_load[f"MachineRandomLoad/{kib}"] * 1e9
rows.append(("-- this machine --", "", ""))
for mib in (1, 2, 4, 8, 16, 64):
    rows.append((f"a random load in a {mib} MiB working set", f"{load(mib * 1024):.0f} ns", "-"))
held = 0
for kib in (256 << k for k in range(9)):
    if load(kib) >= load(65536) / 3:
        break
    held = kib
rows.append(("working set held by the caches (loads < 1/3 of memory's)",
             f"{held // 1024} MiB" if held >= 1024 else f"{held} KiB", "-"))
for kind, path in (("panel", sys.argv[5]), ("baseline", sys.argv[6])):
    per_row = json.load(open(path))["benchmarks"][0]["bytes_per_row"]
    rows.append((f"{kind} tree, bytes per row (a fresh tree of 1000 rows)", f"{per_row:.0f}", "-"))
    rows.append((f"{kind} rows whose tree the caches hold", f"{held * 1024 / per_row:.0f}", "-"))

width = max(len(r[0]) for r in rows)
print(f"{'goal'.ljust(width)}  {'measured':>10}  status")
for text, shown, status in rows:
    print(f"{text.ljust(width)}  {shown:>10}  {status}")
PY
