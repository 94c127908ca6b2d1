#!/usr/bin/env python3
"""The speed goals of scripts/bench.sh, computed from ratios measured in one run.

Reads Google Benchmark's JSON reports (and callgrind's dumps when valgrind ran) and prints one
table: each goal with its figure, met or NOT MET. Run by scripts/bench.sh; by hand:

    scripts/bench_goals.py QUICK SCENES CATALOGS INSTRUCTIONS PANEL_MEMORY BASELINE_MEMORY [QT]

QUICK and SCENES are velrma_bench's reports, CATALOGS is 0 when the parse-once test passed,
INSTRUCTIONS the folder of callgrind's dumps, PANEL_MEMORY and BASELINE_MEMORY the memory
benchmarks' reports, QT the report of velrma_qt_bench (the Qt view at every size).
"""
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
    # The bare tree skips the catalog look-ups and model reads the module must make; the calling
    # baseline makes them.
    for n in (500, 2000):
        r = measure(f"PanelOpen/{n}") / measure(f"BaselineOpen/{n}")
        goal(f"{prefix}panel open / bare tree, N={n} (<= 1.6)", r, 1.6, f"{r:.2f}x")
    for n in (500, 2000):
        r = measure(f"PanelOpen/{n}") / measure(f"CallingBaselineOpen/{n}")
        goal(f"{prefix}panel open / tree with the same calls, N={n} (<= 1.25)", r, 1.25,
             f"{r:.2f}x")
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
wanted = [f"{kind}/{n}" for kind in ("PanelOpen", "BaselineOpen", "CallingBaselineOpen",
                                     "PanelClose", "BaselineClose") for n in (500, 1000, 2000)]
if all(name in counted for name in wanted):
    def i(name):
        return counted[name][1]
    rows.append(("-- the panel goals counted in instructions (callgrind) --", "", ""))
    panel_goals(i, "i", "instructions: ")
    for kind in ("PanelOpen", "BaselineOpen", "CallingBaselineOpen", "PanelClose",
                 "BaselineClose"):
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

# The Qt view at every size, against the same rows made directly (bare) and a QTableView over a
# model (virtual), medians of the repetitions.
if len(sys.argv) > 7:
    qt = {}
    counters = {}
    for run in json.load(open(sys.argv[7]))["benchmarks"]:
        if run.get("error_occurred"):
            print("benchmark failed:", run["name"], run.get("error_message", ""))
            sys.exit(1)
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"]).split("/iterations")[0].split("/min_time")[0]
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run["time_unit"]]
        qt[name] = run["real_time"] * scale
        counters[name] = run
    sizes = (10, 140, 500, 2000, 8000)
    def q(kind, n):
        return qt[f"Qt{kind}/{n}"]
    rows.append(("-- the Qt view (offscreen) --", "", ""))
    r = q("PanelFirstPaint", 2000) / q("PanelFirstPaint", 140)
    goal("first paint t(2000)/t(140) (<= 2)", r, 2.0, f"{r:.2f}")
    for n in sizes:
        r = q("PanelFirstPaint", n) / q("VirtualFirstPaint", n)
        goal(f"first paint / virtual, N={n} (<= 5)", r, 5.0, f"{r:.2f}x")
    for n in sizes:
        # What the view adds to the module's own open of the panel, which is linear by design.
        view = max(q("PanelFirstPaint", n) - q("HeadlessOpen", n), 0.0)
        rows.append((f"  first paint less the headless open, / virtual, N={n}",
                     f"{view / q('VirtualFirstPaint', n):.2f}x", "-"))
    # Where a size cannot be within 5x the virtual anchor whatever the view does: the module
    # builds every row of the panel (the toolkit tree stays whole), which alone costs this.
    for n in (2000, 8000):
        rows.append((f"  the headless open alone / virtual, N={n}",
                     f"{q('HeadlessOpen', n) / q('VirtualFirstPaint', n):.2f}x", "-"))
    for kind in ("PanelFirstPaint", "PanelClose"):
        r = q(kind, 2000) / q(kind, 500)
        goal(f"{kind} t(2000)/t(500) (<= 4.6)", r, 4.6, f"{r:.2f}")
    for n in sizes:
        r = q("PanelClose", n) / q("BareClose", n)
        goal(f"close / bare close, N={n} (<= 2)", r, 2.0, f"{r:.2f}x")
    for n in (140, 2000):
        r = (counters[f"QtPanelMemory/{n}"]["bytes_per_made_row"] /
             counters[f"QtBareMemory/{n}"]["bytes_per_made_row"])
        goal(f"memory per made row / bare, N={n} (<= 1.2)", r, 1.2, f"{r:.2f}x")
    r = counters["QtPanelMemory/2000"]["bytes"] / counters["QtPanelMemory/140"]["bytes"]
    goal("memory of the view, 2000 rows / 140 rows (<= 2)", r, 2.0, f"{r:.2f}x")
    changes = [q("PanelValueChange", n) for n in sizes]
    r = max(changes) / min(changes)
    goal("one value change to repaint, slowest / fastest size (<= 1.5)", r, 1.5, f"{r:.2f}")
    change = q("PanelValueChange", 2000)
    goal("one value change to repaint, N=2000 (< 1 ms)", change, 1e-3, f"{change * 1e3:.2f} ms")
    # Rows scrolled far away are released: paging through a long panel holds about as many
    # rows as its first paint made, and a page costs the same at any length.
    for n in (2000, 8000):
        run = counters[f"QtPanelScrollPage/{n}"]
        r = run["most_made"] / max(run["made_at_open"], 1)
        goal(f"rows made at once paging through N={n} / rows made at open (<= 8)", r, 8.0,
             f"{r:.1f}x")
    rows.append(("  one page scrolled and drawn, N=500 / 2000 / 8000",
                 " / ".join(f"{q('PanelScrollPage', n) * 1e3:.1f}" for n in (500, 2000, 8000)) +
                 " ms", "-"))
    for n in sizes:
        rows.append((f"  first paint N={n}: panel / bare / virtual",
                     f"{q('PanelFirstPaint', n) * 1e3:.1f} / {q('BareFirstPaint', n) * 1e3:.1f}"
                     f" / {q('VirtualFirstPaint', n) * 1e3:.1f} ms", "-"))
else:
    rows.append(("the Qt view's goals (needs a build with Qt)", "-", "not run"))

width = max(len(r[0]) for r in rows)
print(f"{'goal'.ljust(width)}  {'measured':>10}  status")
for text, shown, status in rows:
    print(f"{text.ljust(width)}  {shown:>10}  {status}")