// Opening large MaterialX documents: N nodes of one definition (each shader named after its node,
// where a unique name once meant looking at every shader made before), and a chain of N
// documents each including the next. The fitted complexity and the time per node, which stays
// the same as N grows fourfold when loading is linear, are the ratios to read.
#include "app/materialx/VelMtlxDocument.h"
#include "app/materialx/VelMtlxLibrary.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

const char* const Definitions = R"(<?xml version="1.0"?>
<materialx version="1.39">
  <nodedef name="ND_layer_bsdf" node="layer">
    <input name="weight" type="float" value="0.5" />
    <input name="base" type="BSDF" />
    <output name="out" type="BSDF" />
  </nodedef>
</materialx>
)";

struct Library {
    VelBench::TemporaryFolder Folder{"velrma-large-document-bench-library"};
    VelMtlxLibrary Definitions;
    Library() {
        Folder.Write("defs.mtlx", ::Definitions);
        std::string message;
        Definitions.LoadFolders({Folder.String()}, message);
    }
};

const VelMtlxLibrary& Shared() {
    static Library library;
    return library.Definitions;
}

// `count` layer nodes, each over the first. (Over the one before would measure the cycle checks of
// a connection chain as deep as the document, which look at every node below.)
std::string Nodes(int count) {
    std::ostringstream text;
    text << "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\">\n";
    for (int i = 0; i < count; ++i) {
        text << "  <layer name=\"n" << i << "\" type=\"BSDF\">\n"
             << "    <input name=\"weight\" type=\"float\" value=\"0.25\" />\n";
        if (i > 0)
            text << "    <input name=\"base\" type=\"BSDF\" nodename=\"n0\" />\n";
        text << "  </layer>\n";
    }
    text << "</materialx>\n";
    return text.str();
}

void Load(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::unique_ptr<VelRmaScene> scene;
        std::string message;
        std::unique_ptr<VelMtlxDocument> document =
            VelMtlxDocument::Load(path, Shared(), scene, message);
        if (!document) {
            state.SkipWithError(message.c_str());
            return;
        }
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void MaterialxLoadNodes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VelBench::TemporaryFolder folder("velrma-large-document-bench-" + std::to_string(count));
    folder.Write("nodes.mtlx", Nodes(count));
    Load(state, (folder.GetPath() / "nodes.mtlx").string());
}

void MaterialxLoadIncludeChain(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    VelBench::TemporaryFolder folder("velrma-large-document-bench-chain-" + std::to_string(count));
    for (int i = 0; i < count; ++i) {
        std::ostringstream text;
        text << "<?xml version=\"1.0\"?>\n<materialx version=\"1.39\">\n";
        if (i + 1 < count)
            text << "  <xi:include href=\"d" << i + 1 << ".mtlx\" />\n";
        text << "  <layer name=\"n" << i << "\" type=\"BSDF\" />\n</materialx>\n";
        folder.Write("d" + std::to_string(i) + ".mtlx", text.str());
    }
    Load(state, (folder.GetPath() / "d0.mtlx").string());
}

} // namespace

BENCHMARK(MaterialxLoadNodes)->RangeMultiplier(4)->Range(500, 8000)->Complexity();
BENCHMARK(MaterialxLoadIncludeChain)->RangeMultiplier(4)->Range(250, 4000)->Complexity();
