// velrma: the reference host of the rendering-material UI module.
//
//   velrma modules [--module PATH]                 the module's registrations, in order
//   velrma show SCENE [--shader NAME] [--json]     opens a shader's editor and prints the panels
//   velrma run SCENE SCRIPT [--save OUT]           plays a scripted session
//
// Every failure prints one message (with file and line where there is one) and exits non-zero.
#include "app/session/VelRmaSession.h"
#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelModuleLoader.h"
#include "host/objects/VelObjectLedger.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& message) {
    std::cerr << "velrma: " << message << "\n";
    return 1;
}

int ListModules(const std::string& modulePath) {
    const VelModuleLoadResult loaded = VelModuleLoader::Load(modulePath);
    if (!loaded)
        return Fail(loaded.Message);
    const std::vector<VelDictionaryEntry> entries =
        VelComponentDictionary::Get().EntriesOf(loaded.Module->Path);
    std::cout << "module " << loaded.Module->Name << " (" << loaded.Module->Path
              << "): " << entries.size() << " registrations\n";

    std::size_t lateWidth = std::string("late type").size();
    std::size_t interfaceWidth = std::string("interface").size();
    for (const VelDictionaryEntry& entry : entries) {
        lateWidth = std::max(lateWidth, entry.LateType.size());
        interfaceWidth = std::max(interfaceWidth, entry.InterfaceName.size());
    }
    auto row = [&](const std::string& number, const std::string& lateType,
                   const std::string& interfaceName, const std::string& factory) {
        std::cout << "  " << number << std::string(4 - number.size(), ' ') << lateType
                  << std::string(lateWidth - lateType.size() + 2, ' ') << interfaceName
                  << std::string(interfaceWidth - interfaceName.size() + 2, ' ') << factory << "\n";
    };
    row("#", "late type", "interface", "factory");
    int number = 0;
    for (const VelDictionaryEntry& entry : entries)
        row(std::to_string(++number), entry.LateType, entry.InterfaceName,
            entry.FactoryName.empty() ? "(not exported)" : entry.FactoryName);
    return 0;
}

// Reports objects a session left alive: a leak of the module or of the platform.
int CheckNothingLeft(int result) {
    if (VelObjectLedger::LiveCount() == 0)
        return result;
    std::cerr << "velrma: objects left alive at the end of the session:\n";
    for (const auto& entry : VelObjectLedger::LiveByClass())
        std::cerr << "  " << entry.first << ": " << entry.second << "\n";
    return result == 0 ? 2 : result;
}

int Show(const std::string& modulePath, const std::string& scenePath, const std::string& shader,
         bool json) {
    int result = 0;
    {
        VelRmaSession session(std::cout);
        std::string message;
        if (!session.LoadModule(modulePath, message) || !session.LoadScene(scenePath, message))
            return Fail(message);
        std::string name = shader;
        if (name.empty()) {
            const VelRmaShaderObject* first = session.DefaultShader();
            if (!first)
                return Fail(scenePath + ": the scene has no material with a shader to show");
            name = first->GetObjectName().Str();
        }
        if (!session.OpenEditor(name, message))
            return Fail(scenePath + ": " + message);
        session.PrintWindows(json);
    }
    return CheckNothingLeft(result);
}

int Run(const std::string& modulePath, const std::string& scenePath, const std::string& scriptPath,
        const std::string& savePath) {
    int result = 0;
    {
        const VelRmaScriptParseResult parsed = VelRmaParseScriptFile(scriptPath);
        if (!parsed.Ok)
            return Fail(parsed.Message);
        VelRmaSession session(std::cout);
        std::string message;
        if (!session.LoadModule(modulePath, message) || !session.LoadScene(scenePath, message))
            return Fail(message);
        if (!session.Run(parsed.Script, message))
            return Fail(message);
        if (!savePath.empty() && !session.Save(savePath, message))
            return Fail(message);
    }
    return CheckNothingLeft(result);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"velrma: the reference host of the rendering-material UI module"};
    app.require_subcommand(1);
    std::string modulePath = VELRMA_DEFAULT_MODULE;

    CLI::App* modules =
        app.add_subcommand("modules", "Load the module and list its registrations, in order");
    modules->add_option("--module", modulePath, "Path of the module library to load")
        ->capture_default_str();

    std::string scene, shader, script, save;
    bool json = false;
    CLI::App* show = app.add_subcommand(
        "show", "Open the material editor of a shader of a scene and print its panels");
    show->add_option("SCENE", scene, "The scene file (JSON)")->required();
    show->add_option("--shader", shader,
                     "The shader to edit (display name or name; default: the first material's "
                     "first shader)");
    show->add_flag("--json", json, "Print the widget trees as JSON");
    show->add_option("--module", modulePath, "Path of the module library to load")
        ->capture_default_str();

    CLI::App* run = app.add_subcommand("run", "Play a scripted editor session on a scene");
    run->add_option("SCENE", scene, "The scene file (JSON)")->required();
    run->add_option("SCRIPT", script, "The script (see docs/script-language.md)")->required();
    run->add_option("--save", save, "Write the resulting model as a scene file");
    run->add_option("--module", modulePath, "Path of the module library to load")
        ->capture_default_str();

    CLI11_PARSE(app, argc, argv);
    if (*modules)
        return ListModules(modulePath);
    if (*show)
        return Show(modulePath, scene, shader, json);
    if (*run)
        return Run(modulePath, scene, script, save);
    return 0;
}
