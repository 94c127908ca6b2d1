// velrma describe: what the module's parameter dialog answers for every parameter of a scene's
// shaders (label, description, group, widget, unit, range, default, enumeration labels) and the
// shader types that can feed each, asked through the object modeler as a host asks.
#include "app/commands/VelRmaCommands.h"

#include "app/session/VelRmaParameterInfo.h"
#include "app/session/VelRmaSession.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// Loads the module and a scene into one session, turns the parameter objects of the chosen shaders
// into VelRmaParameterInfo records, and prints those to stdout as indented text or as one JSON
// array. Command-line parsing fills a DescribeOptions, which the Run closure later hands to
// Describe. Text leaves shader by shader through PrintText, while JSON is gathered first and
// written once at the end. The session has to be destroyed before VelRmaCheckNothingLeft runs,
// which is why it lives in a block of its own.
struct DescribeOptions {
    std::string Scene;
    std::string Shader;
    bool Json = false;
};

// A number as people read it: the shortest text that reads back as the same single-precision
// value.
std::string Number(const nlohmann::json& value) {
    // Only floats need shortening. Everything else is dumped as JSON, which would put quotes
    // around a string, so Shown takes strings out before it calls this.
    if (!value.is_number_float())
        return value.dump();
    char text[32];
    // The JSON value is a double, so it is narrowed to float before printing: 0.1f held as
    // 0.10000000149011612 comes out as 0.1. The shortest form of a float fits in 32 characters,
    // and to_chars writes no terminating zero, so the string is built up to written.ptr.
    const auto written = std::to_chars(text, text + sizeof text, value.get<float>());
    return std::string(text, written.ptr);
}

std::string Shown(const nlohmann::json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // Components are joined by single blanks, so [0.2, 0.4, 0.6] becomes "0.2 0.4 0.6"; an empty
    // array gives an empty text.
    if (value.is_array()) {
        std::string text;
        for (const auto& item : value)
            text += (text.empty() ? "" : " ") + Number(item);
        return text;
    }
    return Number(value);
}

void PrintText(const VelRmaShaderObject& shader, const std::vector<VelRmaParameterInfo>& infos) {
    std::cout << "shader " << shader.GetDisplayName().Str() << " (catalog "
              << shader.GetCatalog().Str() << ")\n";
    for (const VelRmaParameterInfo& info : infos) {
        std::cout << "  " << info.Name << " (" << info.Type << ")\n";
        if (!info.HasDialog) {
            std::cout << "    no parameter dialog\n";
            continue;
        }
        // Null means there is no answer, and the line is left out; an empty string is an answer
        // and still prints its heading.
        const auto line = [](const char* what, const nlohmann::json& value) {
            if (!value.is_null())
                std::cout << "    " << what << ": " << Shown(value) << "\n";
        };
        line("label", info.Label);
        line("description", info.Description);
        line("group", info.Group);
        line("widget", info.Widget);
        line("unit", info.Unit);
        // The record is const, and operator[] on a const JSON object must not be given a missing
        // key, so a range that is not null has to hold min, max and step together.
        if (!info.Range.is_null())
            std::cout << "    range: " << Number(info.Range["min"]) << " to "
                      << Number(info.Range["max"]) << ", step " << Number(info.Range["step"])
                      << (info.Unit.is_null() ? "" : " (in the model's units)") << "\n";
        line("default", info.Default);
        if (!info.EnumLabels.empty()) {
            std::cout << "    enumeration:";
            bool first = true;
            for (const auto& entry : info.EnumLabels) {
                std::cout << (first ? " " : ", ") << entry["value"].get<int>() << " "
                          << entry["label"].get<std::string>();
                first = false;
            }
            std::cout << "\n";
        }
        if (!info.FeedingTypes.empty()) {
            std::cout << "    fed by:";
            for (std::size_t i = 0; i < info.FeedingTypes.size(); ++i)
                std::cout << (i ? ", " : " ") << info.FeedingTypes[i];
            std::cout << "\n";
        }
    }
}

int Describe(const VelRmaHostOptions& host, const DescribeOptions& describe) {
    {
        VelRmaSession session(std::cout);
        std::string message;
        // The module is loaded first, and the scene is not tried when that fails, so the message
        // belongs to the step that stopped the command.
        if (!session.LoadModule(host.ModulePath, message) ||
            !session.LoadScene(describe.Scene, message, host.Libraries))
            return VelRmaFail(message);
        std::vector<VelRmaShaderObject*> shaders;
        if (!describe.Shader.empty()) {
            VelRmaShaderObject* shader = session.FindShader(describe.Shader);
            if (!shader)
                return VelRmaFail(describe.Scene + ": no shader named '" + describe.Shader +
                                  "' in the scene");
            shaders.push_back(shader);
        } else {
            shaders = session.GetScene().GetShaders();
        }
        // Starting as an array rather than null makes a scene without shaders print [] in JSON
        // mode.
        nlohmann::json json = nlohmann::json::array();
        for (VelRmaShaderObject* shader : shaders) {
            std::vector<VelRmaParameterInfo> infos;
            for (VelRmaParameterObject* parameter : shader->GetParameterObjects())
                infos.push_back(VelRmaDescribeParameter(*parameter, session.GetManager()));
            if (!describe.Json) {
                PrintText(*shader, infos);
                continue;
            }
            // JSON has to be one document, so nothing is printed inside the loop in this mode.
            nlohmann::json parameters = nlohmann::json::array();
            for (const VelRmaParameterInfo& info : infos)
                parameters.push_back(info.Json());
            // Each inner pair starts with a string, so nlohmann reads the braces as an object with
            // four keys, not as an array of arrays.
            json.push_back({{"shader", shader->GetDisplayName().Str()},
                            {"name", shader->GetObjectName().Str()},
                            {"catalog", shader->GetCatalog().Str()},
                            {"parameters", parameters}});
        }
        if (describe.Json)
            std::cout << json.dump(2) << "\n";
    }
    return VelRmaCheckNothingLeft(0);
}

} // namespace

VelRmaCommand VelRmaAddDescribeCommand(CLI::App& app, VelRmaHostOptions& options) {
    // CLI11 writes into these fields when it parses, after this function has returned. The copy of
    // the pointer in Run keeps them alive until then; options is captured by reference and must be
    // kept alive by the caller.
    auto describe = std::make_shared<DescribeOptions>();
    VelRmaCommand command;
    command.Command = app.add_subcommand(
        "describe", "Print what the module answers for each parameter of a scene's shaders");
    command.Command->add_option("SCENE", describe->Scene, "The scene file (JSON)")->required();
    command.Command->add_option("SHADER", describe->Shader,
                                "Only this shader (display name or name; default: every shader)");
    command.Command->add_flag("--json", describe->Json, "Print JSON");
    VelRmaAddHostOptions(command.Command, options);
    command.Run = [&options, describe] { return Describe(options, *describe); };
    return command;
}
