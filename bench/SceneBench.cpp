// Loading scene files and tearing the scenes down again, at sizes where anything quadratic
// shows: many parameters (shaders of ten parameters of mixed types, all in one material), and
// long chains of connected shaders, each connected to the next one defined (forward) or to the
// one defined before (backward).
#include "bench/BenchSupport.h"

#include "app/scene/VelRmaSceneFile.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/system/VelCatalogStore.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Shared by the JSON text and the model builder: it sizes both kind tables and turns a parameter
// count into a shader count by whole division. 1000 gives 100 shaders, and so would 1005, so a
// size must be a multiple of ten for the "parameters" counter to equal what was built.
constexpr int ParametersPerShader = 10;

// Entry p has the same type as Types[p] in BuildManyParameters. Change both together, or the load
// and teardown benchmarks no longer measure the same mix.
const char* const Parameters[ParametersPerShader] = {
    R"({"name": "p0", "type": "VelRmaBoolean", "value": true})",
    R"({"name": "p1", "type": "VelRmaScalar", "value": 0.5})",
    R"({"name": "p2", "type": "VelRmaInteger", "value": 7})",
    R"({"name": "p3", "type": "VelRmaColor", "value": [0.1, 0.2, 0.3, 1]})",
    R"({"name": "p4", "type": "VelRmaString", "value": "text"})",
    R"({"name": "p5", "type": "VelRmaVector", "value": [0, 0, 1]})",
    R"({"name": "p6", "type": "VelRmaTexture", "value": "map.png"})",
    R"({"name": "p7", "type": "VelRmaScalar", "value": 12})",
    R"({"name": "p8", "type": "VelRmaInteger", "value": 3})",
    R"({"name": "p9", "type": "VelRmaVoid"})",
};

// Leaves seven brackets open, ending inside the "shaders" array. Tail closes exactly these,
// innermost first, so a level added here needs its closing bracket there.
std::string Head() {
    return "{\"version\": 1, \"catalogPath\": [\".\"], \"documents\": [{\"name\": \"Doc\", "
           "\"materials\": [{\"name\": \"Mat\", \"shaders\": [\n";
}

std::string Tail() {
    return "]}]}]}\n";
}

// For 1000 parameters this writes shaders s0 to s99, each with p0 to p9, so parameter names repeat
// across shaders while shader names stay unique. Fewer than ten parameters give an empty "shaders"
// array.
std::string ManyParameters(int parameters) {
    std::string text = Head();
    const int shaders = parameters / ParametersPerShader;
    for (int shader = 0; shader < shaders; ++shader) {
        // The separator goes before every shader but the first, since JSON allows no comma after
        // the last element.
        text += shader ? ",\n" : "";
        text += "{\"name\": \"s" + std::to_string(shader) +
                "\", \"catalog\": \"Bench\", \"outputType\": \"\", \"parameters\": [";
        for (int p = 0; p < ParametersPerShader; ++p)
            text += std::string(p ? ", " : "") + Parameters[p];
        text += "]}";
    }
    return text + Tail();
}

// Shader i's input connects to shader i + 1 (forward) or i - 1 (backward); the last (first)
// one ends the chain.
std::string Chain(int shaders, bool forward) {
    std::string text = Head();
    for (int shader = 0; shader < shaders; ++shader) {
        // With three shaders, forward gives s0 to s1 and s1 to s2, and s2 gets next = 3 and no
        // "connect". Backward, s0 gets next = -1 and ends the chain. A forward link names a shader
        // that appears only later in the text.
        const int next = forward ? shader + 1 : shader - 1;
        text += shader ? ",\n" : "";
        text += "{\"name\": \"s" + std::to_string(shader) +
                "\", \"outputType\": \"\", \"parameters\": [{\"name\": \"input\", \"type\": "
                "\"VelRmaVoid\"";
        if (next >= 0 && next < shaders)
            text += ", \"connect\": \"s" + std::to_string(next) + "\"";
        text += "}]}";
    }
    return text + Tail();
}

// Writes the scene and the two "Bench" catalog files that ManyParameters names in its shaders.
// Only p1 has catalog entries. Chain's shaders name no catalog.
struct SceneFolder {
    explicit SceneFolder(const std::string& text) : Folder("velrma-bench-scene") {
        Folder.Write("Bench.messages.toml", "[p1]\nLabel = \"Roughness\"\n");
        Folder.Write("Bench.resources.toml", "[p1]\nMin = \"0\"\nMax = \"1\"\n");
        Folder.Write("scene.json", text);
    }
    std::string Scene() const { return (Folder.GetPath() / "scene.json").string(); }
    VelBench::TemporaryFolder Folder;
};

// Loads the file once per iteration; the teardown is not timed.
void Load(benchmark::State& state, const std::string& text) {
    // Must outlive the loop, because every iteration reads scene.json from this folder again.
    const SceneFolder folder(text);
    for (auto _ : state) {
        // Held by pointer so that the scene can be destroyed at a chosen moment, inside the paused
        // section below. Its construction is part of the timed work.
        auto scene = std::make_unique<VelRmaScene>();
        const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(folder.Scene(), *scene);
        if (!loaded) {
            // After SkipWithError the loop has to be left at once. The unique_ptr still destroys
            // the partly loaded scene on the way out.
            state.SkipWithError(loaded.Message.c_str());
            break;
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    // Runs once, after a failed load too, and not between iterations, so whatever the store keeps
    // from one load is still there for the next.
    VelCatalogStore::Get().Reset();
}

// Tears down, once per iteration, a scene built (untimed) through the model's own calls with the
// same content as the files above, so that large sizes do not pay a file load per iteration.
void Teardown(benchmark::State& state, const std::function<void(VelRmaScene&)>& build) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<VelRmaScene>();
        // Teardown uses the scene up, so each iteration needs a newly built one.
        build(*scene);
        state.ResumeTiming();
        // The only timed work. It leaves the pointer null, so nothing remains to destroy at the
        // end of the iteration.
        scene.reset();
    }
}

// Every call adds another document and material, so a builder calls it once per scene and puts all
// its shaders into the one container.
VelRmaShaderContainer* Container(VelRmaScene& scene) {
    return scene.AddMaterial(scene.AddDocument("Doc"), "Mat")->GetContainerObject();
}

void BuildManyParameters(VelRmaScene& scene, int parameters) {
    static const char* const Types[ParametersPerShader] = {
        "VelRmaBoolean", "VelRmaScalar",  "VelRmaInteger", "VelRmaColor",   "VelRmaString",
        "VelRmaVector",  "VelRmaTexture", "VelRmaScalar",  "VelRmaInteger", "VelRmaVoid"};
    VelRmaShaderContainer* container = Container(scene);
    for (int shader = 0; shader < parameters / ParametersPerShader; ++shader) {
        VelRmaShaderObject* made =
            scene.AddShader(container, ("s" + std::to_string(shader)).c_str(), "Bench", "");
        for (int p = 0; p < ParametersPerShader; ++p)
            scene.AddParameter(made, ("p" + std::to_string(p)).c_str(), Types[p]);
    }
}

// Works in two passes, because a forward link needs the object of a shader made later: shader 0
// connects to made[1], which does not exist until the first pass has gone beyond it.
void BuildChain(VelRmaScene& scene, int shaders, bool forward) {
    VelRmaShaderContainer* container = Container(scene);
    std::vector<VelRmaShaderObject*> made;
    for (int shader = 0; shader < shaders; ++shader) {
        made.push_back(scene.AddShader(container, ("s" + std::to_string(shader)).c_str(), "", ""));
        scene.AddParameter(made.back(), "input", "VelRmaVoid");
    }
    for (int shader = 0; shader < shaders; ++shader) {
        const int next = forward ? shader + 1 : shader - 1;
        // The same end test as in Chain, which also keeps the index into made in range. Index 0
        // below is the "input" parameter that the first pass gave each shader.
        if (next >= 0 && next < shaders)
            scene.Connect(made[static_cast<std::size_t>(shader)]->GetParameterObjects()[0],
                          made[static_cast<std::size_t>(next)]);
    }
}

void SceneLoadParameters(benchmark::State& state) {
    // The text is generated before Load enters its loop, so building it is not timed.
    Load(state, ManyParameters(static_cast<int>(state.range(0))));
    state.counters["parameters"] = static_cast<double>(state.range(0));
}

void SceneTeardownParameters(benchmark::State& state) {
    const int parameters = static_cast<int>(state.range(0));
    Teardown(state, [parameters](VelRmaScene& scene) { BuildManyParameters(scene, parameters); });
    state.counters["parameters"] = static_cast<double>(state.range(0));
}

// range(1): 1 forward, 0 backward.
void SceneLoadChain(benchmark::State& state) {
    Load(state, Chain(static_cast<int>(state.range(0)), state.range(1) != 0));
    state.counters["shaders"] = static_cast<double>(state.range(0));
}

void SceneTeardownChain(benchmark::State& state) {
    const int shaders = static_cast<int>(state.range(0));
    const bool forward = state.range(1) != 0;
    Teardown(state,
             [shaders, forward](VelRmaScene& scene) { BuildChain(scene, shaders, forward); });
    state.counters["shaders"] = static_cast<double>(state.range(0));
}

// The first three sizes grow tenfold, so linear work takes about ten times as long at each step
// and quadratic work about a hundred times. The minimum time counts timed work only, so the paused
// building in Teardown makes a run last longer than that.
void ParameterSizes(benchmark::internal::Benchmark* benchmark) {
    for (int count : {1000, 10000, 100000, 500000, 1000000})
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.2);
}

void ChainSizes(benchmark::internal::Benchmark* benchmark) {
    for (int forward : {1, 0})
        for (int count : {1000, 10000, 50000, 100000})
            benchmark->Args({count, forward});
    benchmark->Unit(benchmark::kMillisecond)->MinTime(0.2);
}

BENCHMARK(SceneLoadParameters)->Apply(ParameterSizes);
BENCHMARK(SceneTeardownParameters)->Apply(ParameterSizes);
BENCHMARK(SceneLoadChain)->Apply(ChainSizes);
BENCHMARK(SceneTeardownChain)->Apply(ChainSizes);

} // namespace
