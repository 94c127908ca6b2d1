// The connection dialog's cycle filter alone, on the diamond chains of ConnectionDialogBench:
// one IsParameterInTree search per candidate (what the dialog did) against one pass upwards
// from the parameter's shader for all candidates (what it does). Both are called directly.
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "shader/VelRmaConnectionDialog.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Levels of two shaders, both feeding both shaders of the next level; "Top" feeds the first
// level. Answers the shaders, Top first.
std::vector<VelRmaShaderObject*> Diamonds(VelRmaScene& scene, int depth) {
    VelRmaMaterial* material = scene.AddMaterial(scene.AddDocument("Doc"), "Mat");
    VelRmaModelObject* container = material->GetContainerObject();
    std::vector<VelRmaShaderObject*> all{scene.AddShader(container, "Top", "", "")};
    scene.AddParameter(all[0], "input", "VelRmaVoid");
    std::vector<VelRmaShaderObject*> above{all[0], all[0]};
    for (int level = 0; level < depth; ++level) {
        std::vector<VelRmaShaderObject*> shaders;
        for (const char* side : {"a", "b"}) {
            VelRmaShaderObject* shader =
                scene.AddShader(container, (side + std::to_string(level)).c_str(), "", "");
            scene.AddParameter(shader, "left", "VelRmaVoid");
            scene.AddParameter(shader, "right", "VelRmaVoid");
            shaders.push_back(shader);
            all.push_back(shader);
        }
        if (level > 0)
            for (VelRmaShaderObject* from : above) {
                scene.Connect(from->GetParameterObjects()[0], shaders[0]);
                scene.Connect(from->GetParameterObjects()[1], shaders[1]);
            }
        above = shaders;
    }
    return all;
}

// The parameter searched for sits at the bottom of the chain, so every search goes all the way.
void CandidateSearch(benchmark::State& state, bool onePass) {
    VelRmaScene scene;
    const std::vector<VelRmaShaderObject*> shaders =
        Diamonds(scene, static_cast<int>(state.range(0)));
    VelRmaParameterObject* parameter = shaders.back()->GetParameterObjects()[0];
    for (auto _ : state) {
        int cycles = 0;
        if (onePass) {
            const auto reaching = VelRmaConnectionDialog::ShadersReaching(parameter);
            for (VelRmaShaderObject* shader : shaders) {
                VelBaseUnknown& candidate = *shader;
                cycles += static_cast<int>(reaching.count(candidate.GetImpl(0)));
            }
        } else {
            for (VelRmaShaderObject* shader : shaders)
                cycles += VelRmaConnectionDialog::IsParameterInTree(parameter, shader) ? 1 : 0;
        }
        benchmark::DoNotOptimize(cycles);
    }
    state.counters["shaders"] = static_cast<double>(shaders.size());
}

void CandidateSearchPerCandidate(benchmark::State& state) {
    CandidateSearch(state, false);
}

void CandidateSearchOnePass(benchmark::State& state) {
    CandidateSearch(state, true);
}

BENCHMARK(CandidateSearchPerCandidate)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(CandidateSearchOnePass)->Arg(10)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace
