// Opening many editor windows, one user action each, as a host opens them: the time per window
// stays the same as the number of windows open grows fourfold when opening is linear (the
// fitted complexity says the same).
#include "bench/BenchSupport.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times going from no open window to `count` of them: each iteration builds its own scene, manager
// and window set, so no window carries over from the one before.
void EditorWindowsOpen(benchmark::State& state) {
    if (!VelBench::LoadModule()) {
        state.SkipWithError("the module cannot be loaded");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<VelRmaScene>();
        VelRmaMaterial* material = scene->AddMaterial(scene->AddDocument("Doc"), "Mat");
        VelRmaShaderObject* shader =
            scene->AddShader(material->GetContainerObject(), "Shader", "", "");
        scene->AddParameter(shader, "weight", "VelRmaScalar")->SetScalar(0.5f);
        scene->AddParameter(shader, "tint", "VelRmaColor")->SetColor(1.0f, 0.5f, 0.25f, 1.0f);
        // The manager is built on the scene and the window set on the manager, so they are made in
        // this order.
        auto manager = std::make_unique<VelRmaShaderManager>(*scene);
        VelRmaShaderManager::Install(manager.get());
        auto windows = std::make_unique<VelRmaEditorWindows>(manager.get());
        state.ResumeTiming();
        for (int i = 0; i < count; ++i) {
            // The scope ends with each pass of the loop, so every opening is a separate action
            // rather than one large batch.
            VelDialogEvents::DispatchScope action;
            VelBaseUnknown& edited = *shader;
            manager->EditShader(VelIMaterialEditorDialog_var(&edited));
        }
        state.PauseTiming();
        // All requests name the same shader, yet each must add a window of its own; a reused
        // window would make the time per window meaningless.
        if (windows->GetWindows().size() != static_cast<std::size_t>(count))
            state.SkipWithError("a window did not open");
        // Teardown runs untimed and in reverse, uninstalling the manager before it is destroyed.
        windows.reset();
        VelRmaShaderManager::Install(nullptr);
        manager.reset();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// Range keeps both ends and adds the powers of 4 between them: 250, 256, 1024, 4000.
BENCHMARK(EditorWindowsOpen)
    ->RangeMultiplier(4)
    ->Range(250, 4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
