// The cost of opening the connection dialog, whose candidate filter searches the connections
// below every existing shader: on a chain of "diamonds" (two shaders per level, both feeding
// both shaders of the next level) a search that forgot what it had seen would cost 2^depth.
#include "bench/BenchSupport.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

void ConnectionDialogOnDiamondChain(benchmark::State& state) {
    if (!VelBench::LoadModule()) {
        state.SkipWithError("cannot load the module");
        return;
    }
    const int depth = static_cast<int>(state.range(0));
    {
        VelRmaScene scene;
        VelRmaMaterial* material = scene.AddMaterial(scene.AddDocument("Doc"), "Mat");
        VelRmaModelObject* container = material->GetContainerObject();
        VelRmaShaderObject* top = scene.AddShader(container, "Top", "", "");
        scene.AddParameter(top, "input", "VelRmaVoid");
        VelRmaShaderObject* user = scene.AddShader(container, "User", "", "");
        std::vector<VelRmaShaderObject*> above;
        for (int level = 0; level < depth; ++level) {
            std::vector<VelRmaShaderObject*> shaders;
            for (const char* side : {"a", "b"}) {
                const std::string name = side + std::to_string(level);
                VelRmaShaderObject* shader = scene.AddShader(container, name.c_str(), "", "");
                scene.AddParameter(shader, "left", "VelRmaVoid");
                scene.AddParameter(shader, "right", "VelRmaVoid");
                shaders.push_back(shader);
            }
            for (VelRmaShaderObject* from : above) {
                scene.Connect(from->GetParameterObjects()[0], shaders[0]);
                scene.Connect(from->GetParameterObjects()[1], shaders[1]);
            }
            if (level == 0)
                for (VelRmaShaderObject* shader : shaders)
                    scene.Connect(scene.AddParameter(user, shader->GetObjectName(), "VelRmaVoid"),
                                  shader);
            above = shaders;
        }
        VelRmaShaderTypeLibrary& library = scene.GetShaderTypeLibrary();
        VelRmaShaderType noise;
        noise.Name = "Noise";
        library.Add(noise);

        VelRmaShaderManager manager(scene);
        VelRmaShaderManager::Install(&manager);
        VelRmaEditorWindows windows(&manager);
        {
            VelDialogEvents::DispatchScope action;
            VelBaseUnknown& shader = *top;
            manager.EditShader(VelIMaterialEditorDialog_var(&shader));
        }
        VelDialog* panel = windows.GetLastWindow()->GetPanel();
        for (auto _ : state) {
            VelUserInput::PressPushButton(panel, "parameterButton1");
            VelUserInput::PressCancel(panel, "connectionDialog");
        }
        state.counters["shaders"] = 2.0 * depth + 2;
    }
}
BENCHMARK(ConnectionDialogOnDiamondChain)
    ->Arg(10)
    ->Arg(20)
    ->Arg(40)
    ->Arg(60)
    ->Arg(80)
    ->Unit(benchmark::kMicrosecond);

// A container of `count` shaders with two parameters each; each parameter is connected, with
// even odds, to a shader further down the list (so the connections form no cycle), the same
// container for every run (fixed seed). The dialog is opened for the first parameter of the
// first shader.
void ConnectionDialogOnRandomContainer(benchmark::State& state) {
    if (!VelBench::LoadModule()) {
        state.SkipWithError("cannot load the module");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    {
        VelRmaScene scene;
        VelRmaMaterial* material = scene.AddMaterial(scene.AddDocument("Doc"), "Mat");
        VelRmaModelObject* container = material->GetContainerObject();
        std::vector<VelRmaShaderObject*> shaders;
        for (int k = 0; k < count; ++k) {
            VelRmaShaderObject* shader =
                scene.AddShader(container, ("s" + std::to_string(k)).c_str(), "", "");
            scene.AddParameter(shader, "left", "VelRmaVoid");
            scene.AddParameter(shader, "right", "VelRmaVoid");
            shaders.push_back(shader);
        }
        std::mt19937 random(12345);
        for (int k = 0; k + 1 < count; ++k)
            for (VelRmaParameterObject* parameter : shaders[k]->GetParameterObjects())
                if (random() % 2 == 0)
                    scene.Connect(parameter,
                                  shaders[k + 1 + static_cast<int>(random() % (count - k - 1))]);
        VelRmaShaderTypeLibrary& library = scene.GetShaderTypeLibrary();
        VelRmaShaderType noise;
        noise.Name = "Noise";
        library.Add(noise);

        VelRmaShaderManager manager(scene);
        VelRmaShaderManager::Install(&manager);
        VelRmaEditorWindows windows(&manager);
        {
            VelDialogEvents::DispatchScope action;
            VelBaseUnknown& shader = *shaders[0];
            manager.EditShader(VelIMaterialEditorDialog_var(&shader));
        }
        VelDialog* panel = windows.GetLastWindow()->GetPanel();
        // Opening the editor of a connected parameter is not the dialog: free the first one.
        shaders[0]->GetParameterObjects()[0]->SetConnectedShader(nullptr);
        for (auto _ : state) {
            VelUserInput::PressPushButton(panel, "parameterButton1");
            VelUserInput::PressCancel(panel, "connectionDialog");
        }
        state.counters["shaders"] = count;
        VelRmaShaderManager::Install(nullptr);
    }
}
BENCHMARK(ConnectionDialogOnRandomContainer)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Arg(3200)
    ->Unit(benchmark::kMicrosecond);

} // namespace
