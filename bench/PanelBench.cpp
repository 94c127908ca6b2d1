// Opening and closing a shader panel through the real path (the editor service asks the shader
// for its material editor through the object modeler, and the module builds the panel from the
// model and the shader's catalogs), against a baseline that builds the same widget tree directly
// with the toolkit classes and fixed values. The set-up checks that both trees dump the same.
//
// Parameters cycle through six kinds: a check button, a scalar slider, a scalar wheel in
// millimetres, an integer spinner, a string editor and a colour slider; each has a label and a
// description in the catalog, and every row gets a child button with its connection menu.
#include "bench/BenchSupport.h"

#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "host/dialog/VelDlgContextualMenu.h"
#include "host/dialog/VelDlgEditor.h"
#include "host/dialog/VelDlgFrame.h"
#include "host/dialog/VelDlgLabel.h"
#include "host/dialog/VelDlgPushButton.h"
#include "host/dialog/VelDlgPushItem.h"
#include "host/dialog/VelDlgSpinner.h"
#include "host/dialog/VelDlgWindow.h"
#include "host/dialog/VelRmaColorSlider.h"
#include "host/dialog/VelRmaScalarSlider.h"
#include "host/dialog/VelRmaScalarWheel.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/system/VelCatalogStore.h"
#include "host/system/VelMsgCatalog.h"
#include "host/system/VelRscCatalog.h"

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int KindCount = 6;
const char* const KindTypes[KindCount] = {"VelRmaBoolean", "VelRmaScalar", "VelRmaScalar",
                                          "VelRmaInteger", "VelRmaString", "VelRmaColor"};

std::string Name(int position) {
    return "p" + std::to_string(position);
}

std::string Label(int position) {
    return "Parameter " + std::to_string(position);
}

std::string Description(int position) {
    return "What parameter " + std::to_string(position) + " does";
}

// The catalogs of the shader ("BenchPanel") and the shader frame's own texts.
void WriteCatalogs(const VelBench::TemporaryFolder& folder, int count) {
    std::string messages, resources;
    for (int position = 1; position <= count; ++position) {
        const std::string table = "[" + Name(position) + "]\n";
        messages += table + "Label = \"" + Label(position) + "\"\nDescription = \"" +
                    Description(position) + "\"\n";
        switch ((position - 1) % KindCount) {
        case 1:
            resources += table + "Widget = \"slider\"\nMin = \"0\"\nMax = \"1\"\nStep = \"0.01\"\n";
            break;
        case 2:
            resources += table + "Widget = \"wheel\"\nUnit = \"mm\"\nMin = \"0\"\nMax = \"50\"\n"
                                 "Step = \"1\"\n";
            break;
        case 3:
            resources += table + "Min = \"0\"\nMax = \"10\"\nStep = \"1\"\n";
            break;
        default:
            break;
        }
    }
    folder.Write("BenchPanel.messages.toml", messages);
    folder.Write("BenchPanel.resources.toml", resources);
    folder.Write("VelRmaShaderFrame.messages.toml",
                 "connect = \"Connect...\"\ndisconnect = \"Disconnect\"\nedit = \"Edit\"\n");
}

// A scene with one shader of `count` parameters and one shader type that feeds every parameter.
struct PanelScene {
    explicit PanelScene(int count) : Folder("velrma-bench-panel"), Count(count) {
        WriteCatalogs(Folder, count);
        VelCatalogStore::Get().SetSearchPath({Folder.String()});
        VelRmaMaterial* material = Scene.AddMaterial(Scene.AddDocument("Doc"), "Mat");
        Shader = Scene.AddShader(material->GetContainerObject(), "Panel", "BenchPanel", "");
        for (int position = 1; position <= count; ++position) {
            VelRmaParameterObject* parameter = Scene.AddParameter(
                Shader, Name(position).c_str(), KindTypes[(position - 1) % KindCount]);
            Parameters.push_back(parameter);
            switch ((position - 1) % KindCount) {
            case 0:
                parameter->SetBoolean(position % 2 == 1);
                break;
            case 1:
                parameter->SetScalar(0.25f);
                break;
            case 2:
                parameter->SetScalar(12.0f);
                break;
            case 3:
                parameter->SetInteger(position % 10);
                break;
            case 4:
                parameter->SetText("text");
                break;
            default:
                parameter->SetColor(0.5f, 0.25f, 1.0f, 1.0f);
                break;
            }
        }
        VelRmaShaderType noise;
        noise.Name = "Noise";
        noise.Label = "Noise";
        Scene.GetShaderTypeLibrary().Add(noise);
        Manager = std::make_unique<VelRmaShaderManager>(Scene);
        VelRmaShaderManager::Install(Manager.get());
        Windows = std::make_unique<VelRmaEditorWindows>(Manager.get());
    }
    ~PanelScene() {
        Windows.reset();
        VelRmaShaderManager::Install(nullptr);
        Manager.reset();
        VelCatalogStore::Get().Reset();
    }

    // Opens the shader's editor the way a host does; answers the window.
    VelRmaEditorWindow* Open() {
        VelDialogEvents::DispatchScope action;
        VelBaseUnknown& shader = *Shader;
        Manager->EditShader(VelIMaterialEditorDialog_var(&shader));
        return Windows->GetLastWindow();
    }
    void Close(VelRmaEditorWindow* window) { Windows->CloseWindow(window); }

    VelBench::TemporaryFolder Folder;
    int Count;
    VelRmaScene Scene;
    VelRmaShaderObject* Shader = nullptr;
    std::vector<VelRmaParameterObject*> Parameters;
    std::unique_ptr<VelRmaShaderManager> Manager;
    std::unique_ptr<VelRmaEditorWindows> Windows;
};

// --- The baseline: the same tree, built with the toolkit and fixed values -------------------

void NoCallback(VelCommand*, VelNotification*, void*) {}

VelString Numbered(const char* role, int position) {
    VelString name(role);
    name += position;
    return name;
}

void* PositionData(int position) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(position));
}

// One parameter's frame with its widget, as the typed frames build it.
VelDlgFrame* BuildParameterFrame(VelDlgFrame* panel, int position) {
    auto* frame = new VelDlgFrame(panel, "frame", 0xc0000);
    switch ((position - 1) % KindCount) {
    case 0: {
        auto* check = new VelDlgCheckButton(frame, "booleanCheck", 0);
        check->SetTitle(VelUnicodeString(""));
        frame->AddAnalyseNotificationCB(check, check->GetChkBModifyNotification(), NoCallback,
                                        nullptr);
        check->SetState(position % 2 == 1 ? VelDlgChecked : VelDlgUnchecked, 0);
        break;
    }
    case 1: {
        auto* slider = new VelRmaScalarSlider(frame, "scalarSlider", 120, 16, 0xa0000);
        frame->AddAnalyseNotificationCB(slider, slider->GetSliderModifyNotification(), NoCallback,
                                        nullptr);
        frame->AddAnalyseNotificationCB(slider, slider->GetSliderDragNotification(), NoCallback,
                                        nullptr);
        slider->SetMinMaxStep(0.0f, 1.0f, 0.01f);
        slider->SetSliderBackgroundGradient(1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100);
        slider->SetFormat("%.2f");
        slider->SetVisibleTextWidth(6);
        slider->SetValue(0.25f, 0);
        break;
    }
    case 2: {
        auto* wheel = new VelRmaScalarWheel(frame, "scalarWheel", 120, 16, 0x8a0000);
        frame->AddAnalyseNotificationCB(wheel, wheel->GetSliderModifyNotification(), NoCallback,
                                        nullptr);
        frame->AddAnalyseNotificationCB(wheel, wheel->GetSliderDragNotification(), NoCallback,
                                        nullptr);
        wheel->SetUnit(VelDlgUnit_Millimeter);
        const float factor = 0.001f;
        wheel->SetMinMaxStep(0.0f * factor, 50.0f * factor, 1.0f * factor);
        wheel->SetFormat("%.2f");
        wheel->SetVisibleTextWidth(6);
        wheel->SetValue(12.0f * factor, 0);
        break;
    }
    case 3: {
        auto* spinner = new VelDlgSpinner(frame, "integerSpinner", 0x60000);
        frame->AddAnalyseNotificationCB(spinner, spinner->GetSpinnerModifyNotification(),
                                        NoCallback, nullptr);
        spinner->SetMinMaxStep(0, 10, 1, 1);
        spinner->SetFormat("%d");
        spinner->SetVisibleTextWidth(6);
        spinner->SetValue(position % 10, 0);
        break;
    }
    case 4: {
        auto* inner = new VelDlgFrame(frame, "frame", 0xc0000);
        auto* editor = new VelDlgEditor(inner, "stringEditor", 0);
        frame->AddAnalyseNotificationCB(editor, editor->GetEditModifyNotification(), NoCallback,
                                        nullptr);
        editor->SetVisibleTextWidth(18);
        editor->SetText(VelUnicodeString("text"), 0);
        break;
    }
    default: {
        auto* color = new VelRmaColorSlider(frame, "colorSlider", 120, 16, 0x10c0000);
        frame->AddAnalyseNotificationCB(color, color->GetSliderModifyNotification(), NoCallback,
                                        nullptr);
        frame->AddAnalyseNotificationCB(color, color->GetSliderDragNotification(), NoCallback,
                                        nullptr);
        color->SetVisibleTextWidth(6);
        color->SetCurrentColor(0.5f, 0.25f, 1.0f, 0);
        break;
    }
    }
    return frame;
}

// The editor window with the panel of `count` rows, as the editor service and the shader frame
// build it; answers the window.
VelDlgWindow* BuildBaseline(int count) {
    VelDialogEvents::DispatchScope action;
    auto* window = new VelDlgWindow(nullptr, "editorWindow", 0);
    auto* editor = new VelDlgFrame(window, "editor", 0);
    auto* inner = new VelDlgFrame(editor, "editorFrame", 0);
    window->AddAnalyseNotificationCB(window, window->GetWindCloseNotification(), NoCallback,
                                     nullptr);
    auto* panel = new VelDlgFrame(inner, "shaderFrame", 0xc0000 | 1);
    for (int position = 1; position <= count; ++position) {
        const int row = position - 1;
        VelDlgFrame* frame = BuildParameterFrame(panel, position);
        auto* label = new VelDlgLabel(panel, Numbered("parameterLabel", position), 0);
        label->SetTitle(VelUnicodeString(Label(position).c_str()));
        label->SetGridConstraints(row, 0, 1, 1, 0x5a);
        auto* blank = new VelDlgLabel(panel, Numbered("blankLabel", position), 0);
        blank->SetTitle("-");
        blank->SetVisibility(VelDlgHidden);
        blank->SetGridConstraints(row, 1, 1, 1, 0x5a);
        frame->SetGridConstraints(row, 2, 1, 1, 0x5e);
        const VelUnicodeString description(Description(position).c_str());
        label->SetShortHelp(description);
        frame->SetShortHelp(description);

        void* data = PositionData(position);
        auto* button = new VelDlgPushButton(panel, Numbered("parameterButton", position), 0x80000);
        button->SetGridConstraints(row, 3, 1, 1, 0x5a);
        panel->AddAnalyseNotificationCB(button, button->GetPushBActivateNotification(), NoCallback,
                                        data);
        auto* menu = new VelDlgContextualMenu(button, Numbered("connectionMenu", position), 0);
        auto* connect = new VelDlgPushItem(menu, "connectItem", 0);
        panel->AddAnalyseNotificationCB(connect, connect->GetMenuIActivateNotification(),
                                        NoCallback, data);
        auto* disconnect = new VelDlgPushItem(menu, "disconnectItem", 0);
        panel->AddAnalyseNotificationCB(disconnect, disconnect->GetMenuIActivateNotification(),
                                        NoCallback, data);
        auto* edit = new VelDlgPushItem(menu, "editItem", 0);
        panel->AddAnalyseNotificationCB(edit, edit->GetMenuIActivateNotification(), NoCallback,
                                        data);
        connect->SetTitle(VelUnicodeString("Connect..."));
        disconnect->SetTitle(VelUnicodeString("Disconnect"));
        edit->SetTitle(VelUnicodeString("Edit"));
        button->SetIconName("I_RmaNewChild", "I_RmaNewChildPressed", "I_RmaNewChildPressed", "", 0);
        disconnect->SetSensitivity(VelDlgInsensitive);
        edit->SetSensitivity(VelDlgInsensitive);
    }
    editor->SetTitle(VelUnicodeString("Panel"));
    window->SetTitle(VelUnicodeString("Panel"));
    window->SetVisibility(VelDlgShown);
    return window;
}

// The resources the module reads for the row of a parameter of each kind (each once: the
// parameter's dialog keeps the ones it asks twice): every row its widget, the scalars their unit
// and range, the integer its range.
const std::vector<const char*>& RowResources(int position) {
    static const std::vector<const char*> widget = {".Widget"};
    static const std::vector<const char*> scalar = {".Widget", ".Unit", ".Min", ".Max", ".Step"};
    static const std::vector<const char*> integer = {".Widget", ".Min", ".Max", ".Step"};
    switch ((position - 1) % KindCount) {
    case 1:
    case 2:
        return scalar;
    case 3:
        return integer;
    default:
        return widget;
    }
}

// Whether shader types can feed a parameter type, asked of the manager once per type and panel.
struct FedTypes {
    explicit FedTypes(VelRmaShaderManager& manager) : Manager(manager) {}
    bool CanBeFed(const VelString& type) {
        for (const auto& [known, fed] : Known)
            if (known == type)
                return fed;
        VelListValVelString names;
        VelListValVelUnicodeString labels;
        Manager.ListShaderTypes(VelRmaShaderManager::ListTypesFeeding, type, names, labels);
        Known.emplace_back(type, names.Size() >= 1);
        return Known.back().second;
    }
    VelRmaShaderManager& Manager;
    std::vector<std::pair<VelString, bool>> Known;
};

// The look-ups and model reads the module makes for the row of `parameter` at `position`: its
// catalog texts and resources, its name, type, value and connection, and whether shader types
// can feed it.
void RowCalls(const VelString& catalog, VelRmaParameterObject* parameter, int position,
              FedTypes& fed) {
    VelString name;
    parameter->GetName(name);
    for (const char* suffix : {".Label", ".Description"}) {
        VelString key(name);
        key += suffix;
        benchmark::DoNotOptimize(
            VelMsgCatalog::BuildMessage(catalog, key, nullptr, 0, VelUnicodeString()));
    }
    for (const char* suffix : RowResources(position)) {
        VelString key(name), text;
        key += suffix;
        benchmark::DoNotOptimize(
            VelRscCatalog::BuildResource(catalog, key, text, nullptr, 0, VelString()));
    }
    VelString type;
    parameter->GetType(type);
    benchmark::DoNotOptimize(fed.CanBeFed(type));
    benchmark::DoNotOptimize(parameter->GetStoredValue());
    benchmark::DoNotOptimize(parameter->GetConnectedShaderObject());
}

// The baseline's tree, built after the same look-ups and model reads as the module's: the texts
// of the connection menu once per panel, then each row's.
VelDlgWindow* BuildBaselineWithCalls(PanelScene& scene) {
    VelString catalog;
    scene.Shader->GetCatalogName(catalog);
    for (const char* key : {"connect", "disconnect", "edit"})
        benchmark::DoNotOptimize(
            VelMsgCatalog::BuildMessage("VelRmaShaderFrame", key, nullptr, 0, VelUnicodeString()));
    FedTypes fed(*scene.Manager);
    for (int position = 1; position <= scene.Count; ++position)
        RowCalls(catalog, scene.Parameters[position - 1], position, fed);
    return BuildBaseline(scene.Count);
}

// Checks once per size that the module's window and the baseline's dump the same.
bool SameTrees(benchmark::State& state, PanelScene& scene) {
    VelRmaEditorWindow* window = scene.Open();
    if (!window) {
        state.SkipWithError("the editor did not open");
        return false;
    }
    VelDlgWindow* baseline = BuildBaseline(scene.Count);
    const std::string module = VelBench::ToolkitDump(window);
    const std::string direct = VelBench::ToolkitDump(baseline);
    scene.Close(window);
    delete baseline;
    if (module != direct) {
        static std::string message;
        message = "the trees differ: " + VelBench::FirstDifference(module, direct);
        state.SkipWithError(message.c_str());
        return false;
    }
    return true;
}

// Runs `open` and then `close` on what it made, once per iteration; only the open or only the
// close is timed, and counted under callgrind as `name`/<rows>.
template <class Open, class Close>
void TimedCycle(benchmark::State& state, bool timeOpen, const char* name, Open open, Close close) {
    VelBench::InstructionCount count(name + ("/" + std::to_string(state.range(0))));
    for (auto _ : state) {
        if (timeOpen)
            count.Start();
        else
            state.PauseTiming();
        auto* made = open();
        if (timeOpen) {
            count.Stop();
            state.PauseTiming();
        } else {
            state.ResumeTiming();
            count.Start();
        }
        close(made);
        if (timeOpen)
            state.ResumeTiming();
        else
            count.Stop();
    }
    state.counters["parameters"] = static_cast<double>(state.range(0));
}

// Hands `use` the open and the close of the panel through the editor service; with
// `compareTrees`, after checking that it dumps as the baseline does.
template <class Use> void WithPanel(benchmark::State& state, bool compareTrees, Use use) {
    if (!VelBench::LoadModule()) {
        state.SkipWithError("cannot load the module");
        return;
    }
    PanelScene scene(static_cast<int>(state.range(0)));
    if (compareTrees && !SameTrees(state, scene))
        return;
    use([&scene] { return scene.Open(); },
        [&scene](VelRmaEditorWindow* window) { scene.Close(window); });
}

// Hands `use` the open and the close of the same tree built by the baseline.
template <class Use> void WithBaseline(benchmark::State& state, Use use) {
    const int count = static_cast<int>(state.range(0));
    use([count] { return BuildBaseline(count); }, [](VelDlgWindow* window) { delete window; });
}

// Hands `use` the open and the close of the baseline that makes the module's calls.
template <class Use> void WithCallingBaseline(benchmark::State& state, Use use) {
    PanelScene scene(static_cast<int>(state.range(0)));
    // Once first, as the panel's benchmarks compare the trees first: the catalog files are
    // parsed then, not in a timed open.
    delete BuildBaselineWithCalls(scene);
    use([&scene] { return BuildBaselineWithCalls(scene); },
        [](VelDlgWindow* window) { delete window; });
}

void PanelOpen(benchmark::State& state) {
    WithPanel(state, true, [&state](auto open, auto close) {
        TimedCycle(state, true, "PanelOpen", open, close);
    });
}
void PanelClose(benchmark::State& state) {
    WithPanel(state, true, [&state](auto open, auto close) {
        TimedCycle(state, false, "PanelClose", open, close);
    });
}
void BaselineOpen(benchmark::State& state) {
    WithBaseline(state, [&state](auto open, auto close) {
        TimedCycle(state, true, "BaselineOpen", open, close);
    });
}
void BaselineClose(benchmark::State& state) {
    WithBaseline(state, [&state](auto open, auto close) {
        TimedCycle(state, false, "BaselineClose", open, close);
    });
}

void CallingBaselineOpen(benchmark::State& state) {
    WithCallingBaseline(state, [&state](auto open, auto close) {
        TimedCycle(state, true, "CallingBaselineOpen", open, close);
    });
}
void CallingBaselineClose(benchmark::State& state) {
    WithCallingBaseline(state, [&state](auto open, auto close) {
        TimedCycle(state, false, "CallingBaselineClose", open, close);
    });
}

// The memory a freshly built tree holds, per row: the bytes the allocator has in use just after
// the open less just before it. Meant to run alone in a process (bench.sh runs each so), since
// the object pools keep their slabs for the next tree: the first tree is the one that pays for
// them, as it does in a host.
template <class Open, class Close>
void MeasuredTree(benchmark::State& state, Open open, Close close) {
#ifdef __GLIBC__
    auto bytesInUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const auto rows = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const std::size_t before = bytesInUse();
        auto* made = open();
        const std::size_t after = bytesInUse();
        close(made);
        state.counters["bytes_per_row"] = static_cast<double>(after - before) / rows;
    }
#else
    (void)open;
    (void)close;
    state.SkipWithError("needs glibc's mallinfo2");
#endif
}

// The tree is not compared with the baseline's first: that would build both in this process.
void PanelMemory(benchmark::State& state) {
    WithPanel(state, false, [&state](auto open, auto close) { MeasuredTree(state, open, close); });
}
void BaselineMemory(benchmark::State& state) {
    WithBaseline(state, [&state](auto open, auto close) { MeasuredTree(state, open, close); });
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int count : {10, 100, 500, 1000, 2000, 4000})
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(PanelOpen)->Apply(Sizes);
BENCHMARK(BaselineOpen)->Apply(Sizes);
BENCHMARK(PanelClose)->Apply(Sizes);
BENCHMARK(CallingBaselineOpen)->Apply(Sizes);
BENCHMARK(CallingBaselineClose)->Apply(Sizes);
BENCHMARK(BaselineClose)->Apply(Sizes);
BENCHMARK(PanelMemory)->Arg(1000)->Iterations(1);
BENCHMARK(BaselineMemory)->Arg(1000)->Iterations(1);

} // namespace
