// What a host pays per interface request and per forwarded call.
#include "bench/BenchSupport.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/objects/Tie.h"
#include "host/system/VelCatalogStore.h"
#include "host/system/VelMsgCatalog.h"
#include "tests/support/TestObjects.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

void LoadModule() {
    if (!VelBench::LoadModule())
        std::fprintf(stderr, "cannot load %s\n", VEL_MODULE_PATH);
}

// A request whose adapter is already cached: the factory finds it through Tie_Link.
void CachedInterfaceRequest(benchmark::State& state) {
    LoadModule();
    auto* object = new TestObject("VelRmaScalar");
    VelIRmaParameterDialog_var keep(object);
    for (auto _ : state) {
        void* found = nullptr;
        object->QueryInterface(IID_VelIRmaParameterDialog, &found);
        static_cast<VelBaseUnknown*>(found)->Release();
    }
    keep.Clear();
    object->Release();
}
BENCHMARK(CachedInterfaceRequest);

// The first request on an object: adapter, extension object and cache entry are made, and
// the last Release destroys them again.
void FirstInterfaceRequest(benchmark::State& state) {
    LoadModule();
    auto* object = new TestObject("VelRmaScalar");
    for (auto _ : state) {
        void* found = nullptr;
        object->QueryInterface(IID_VelIRmaParameterDialog, &found);
        static_cast<VelBaseUnknown*>(found)->Release();
    }
    object->Release();
}
BENCHMARK(FirstInterfaceRequest);

// One forwarded call, with the call context tracked (argument 1) or not (0).
void ForwardedCall(benchmark::State& state) {
    LoadModule();
    VelTieCallContext::SetTracking(state.range(0) != 0);
    auto* object = new TestObject(state.range(0) ? "VelRmaInteger" : "VelRmaVector");
    VelIRmaParameterDialog_var dialog(object);
    VelString unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(dialog->GetUnit(unit));
    dialog.Clear();
    object->Release();
    VelTieCallContext::SetTracking(true);
}
BENCHMARK(ForwardedCall)->Arg(0)->Arg(1);

// A message look-up in a catalog that is already parsed.
void CatalogMessage(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "velrma-bench-catalogs";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "Bench.messages.toml") << "[roughness]\nLabel = \"Roughness\"\n";
    VelCatalogStore::Get().SetSearchPath({dir.string()});
    const VelString catalog("Bench"), key("roughness.Label");
    const VelUnicodeString none(static_cast<const char*>(nullptr));
    for (auto _ : state)
        benchmark::DoNotOptimize(VelMsgCatalog::BuildMessage(catalog, key, nullptr, 0, none));
    VelCatalogStore::Get().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(CatalogMessage);

} // namespace

BENCHMARK_MAIN();
