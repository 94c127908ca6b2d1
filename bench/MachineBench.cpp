// What this machine gives the benchmarks: the cost of a load that depends on the one before, at
// random within a working set of a given size. Where it jumps from a cache's cost to memory's
// is the working set that still runs at cache speed; a benchmark whose data outgrows it between
// two sizes becomes slower than linear there, whatever its instruction count. On a machine
// shared with other tenants that size is the share of the last-level cache left to this one,
// often well below the size the processor reports.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <random>
#include <vector>

namespace {

constexpr std::size_t LineBytes = 64;
// Indices per cache line: the cycle uses the first index of each line.
constexpr std::size_t Stride = LineBytes / sizeof(std::size_t);
constexpr std::size_t LoadsPerIteration = 1 << 16;

// One random cycle through every cache line of `kib` KiB: each line holds the index of the next.
std::vector<std::size_t> RandomCycle(std::size_t kib) {
    const std::size_t lines = kib * 1024 / LineBytes;
    std::vector<std::size_t> order(lines);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), std::mt19937_64(1));
    std::vector<std::size_t> next(lines * Stride);
    for (std::size_t i = 0; i < lines; ++i)
        next[order[i] * Stride] = order[(i + 1) % lines] * Stride;
    return next;
}

void MachineRandomLoad(benchmark::State& state) {
    const std::vector<std::size_t> next = RandomCycle(static_cast<std::size_t>(state.range(0)));
    std::size_t at = 0;
    // One round before timing, so that the first iteration does not pay for the first touch.
    for (std::size_t i = 0; i < next.size() / Stride; ++i)
        at = next[at];
    for (auto _ : state) {
        for (std::size_t i = 0; i < LoadsPerIteration; ++i)
            at = next[at];
        benchmark::DoNotOptimize(at);
    }
    state.counters["per_load"] =
        benchmark::Counter(static_cast<double>(state.iterations() * LoadsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

// Working sets from 256 KiB to 64 MiB, in KiB.
BENCHMARK(MachineRandomLoad)->RangeMultiplier(2)->Range(256, 64 * 1024);
