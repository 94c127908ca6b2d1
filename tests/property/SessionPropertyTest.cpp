// Random sessions as a property: on a generated scene (random parameter types and widgets,
// catalogs, owners, read-only marks, shared shaders, chains of connections), a generated
// sequence of a person's actions is played through velrma's script commands, and after every
// step:
//   - the model has no connection cycle;
//   - the ledger holds exactly the scene's model objects, each with a reference;
//   - every panel shows what the model holds;
//   - the scene saved and loaded again is the same scene (the same text when saved again, the
//     same shaders, values and connections), and with no window open every model object has the
//     references of its twin in the reloaded scene;
//   - an undo gives back exactly the model before its step (every value, connection and shader
//     placed in a material), a redo exactly the model after it.
// Connection dialogs may stay open while other windows act, so that several are open at once and
// a choice can go stale under the person.
// and at the end nothing is left alive. On failure rapidcheck shrinks to the smallest session.
//
// The default run is small, so that the suite stays fast; a larger one is one environment
// variable away: RC_PARAMS="max_success=2000 max_size=200" bin/property_tests
#include "app/scene/VelRmaSceneFile.h"
#include "app/script/VelRmaScript.h"
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDialogPath.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/model/VelRmaShaderTypeLibrary.h"
#include "host/objects/VelObjectLedger.h"
#include "host/system/VelCatalogStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const char* const ParameterTypes[] = {"VelRmaBoolean", "VelRmaInteger", "VelRmaScalar",
                                      "VelRmaColor",   "VelRmaVector",  "VelRmaString",
                                      "VelRmaTexture", "VelRmaVoid"};
const char* const OutputTypes[] = {"", "VelRmaColor", "VelRmaScalar", "VelRmaVector"};
const char* const Words[] = {"Oak", "Walnut table", "Eiche \xC3\xA9", "", "x y z"};
const char* const Images[] = {"oak.jpg", "checker.png", "a b.tif"};

// --- Generated scenes ------------------------------------------------------------------------

struct ParameterRecipe {
    std::string Type;
    std::string Widget; // the ".Widget" resource, "" for none
    int Number = 0;     // a value, read by type
    bool ReadOnly = false;
    int Connect = -1; // the index of the shader it is connected to, -1 for none
};

struct ShaderRecipe {
    std::string Output;
    bool ReadOnly = false;
    int Owner = 0; // 0, 1: material 1 or 2's container; 2: the document; 3: the previous shader's
                   // first parameter (a chain)
    std::vector<ParameterRecipe> Parameters;
};

struct SceneRecipe {
    bool MaterialReadOnly = false;
    std::vector<ShaderRecipe> Shaders;
    std::vector<std::string> TypeOutputs; // the shader-type library
};

std::string ShaderName(std::size_t i) {
    return "S" + std::to_string(i);
}

Json ValueOf(const ParameterRecipe& p) {
    const int n = p.Number;
    if (p.Type == "VelRmaBoolean")
        return n % 2 == 0;
    if (p.Type == "VelRmaInteger")
        return p.Widget == "combo" ? n % 4 : n % 11;
    if (p.Type == "VelRmaScalar")
        return (n % 101) / 100.0;
    if (p.Type == "VelRmaColor")
        return {(n % 5) / 4.0, (n % 3) / 2.0, (n % 7) / 6.0};
    if (p.Type == "VelRmaVector")
        return {n % 5 - 2, (n % 9) / 4.0, -1.5};
    if (p.Type == "VelRmaString")
        return Words[n % 5];
    if (p.Type == "VelRmaTexture")
        return Images[n % 3];
    return nullptr;
}

rc::Gen<SceneRecipe> GenScene() {
    return rc::gen::exec([] {
        SceneRecipe scene;
        scene.MaterialReadOnly = *rc::gen::weightedElement<bool>({{9, false}, {1, true}});
        // Larger sizes (RC_PARAMS max_size) give more shaders and longer chains.
        const int shaders =
            *rc::gen::withSize([](int size) { return rc::gen::inRange(1, 3 + size / 16); });
        for (int i = 0; i < shaders; ++i) {
            ShaderRecipe shader;
            shader.Output = *rc::gen::elementOf(
                std::vector<std::string>(std::begin(OutputTypes), std::end(OutputTypes)));
            shader.ReadOnly = *rc::gen::weightedElement<bool>({{9, false}, {1, true}});
            shader.Owner = i == 0 ? 0 : *rc::gen::inRange(0, 4);
            const int parameters = *rc::gen::inRange(0, 6);
            for (int k = 0; k < parameters; ++k) {
                ParameterRecipe p;
                p.Type = *rc::gen::elementOf(
                    std::vector<std::string>(std::begin(ParameterTypes), std::end(ParameterTypes)));
                if (p.Type == "VelRmaScalar")
                    p.Widget = *rc::gen::elementOf(std::vector<std::string>{"", "slider", "wheel"});
                if (p.Type == "VelRmaInteger")
                    p.Widget = *rc::gen::elementOf(std::vector<std::string>{"", "slider", "combo"});
                p.Number = *rc::gen::inRange(0, 1000);
                p.ReadOnly = *rc::gen::weightedElement<bool>({{9, false}, {1, true}});
                shader.Parameters.push_back(p);
            }
            // A chain: the previous shader's first parameter owns this one and feeds from it.
            if (shader.Owner == 3 && scene.Shaders.back().Parameters.empty())
                shader.Owner = 2;
            scene.Shaders.push_back(shader);
        }
        // Connections only go to later shaders, so the scene has no cycle; shaders may be shared.
        for (std::size_t i = 0; i < scene.Shaders.size(); ++i) {
            for (ParameterRecipe& p : scene.Shaders[i].Parameters) {
                std::vector<int> feeders;
                for (std::size_t j = i + 1; j < scene.Shaders.size(); ++j)
                    if (VelRmaShaderTypeLibrary::CanFeed(scene.Shaders[j].Output, p.Type))
                        feeders.push_back(static_cast<int>(j));
                if (!feeders.empty() && *rc::gen::weightedElement<bool>({{2, false}, {1, true}}))
                    p.Connect = *rc::gen::elementOf(feeders);
            }
            if (i + 1 < scene.Shaders.size() && scene.Shaders[i + 1].Owner == 3) {
                ParameterRecipe& first = scene.Shaders[i].Parameters.front();
                if (VelRmaShaderTypeLibrary::CanFeed(scene.Shaders[i + 1].Output, first.Type))
                    first.Connect = static_cast<int>(i + 1);
            }
        }
        const int types = *rc::gen::inRange(0, 4);
        for (int t = 0; t < types; ++t)
            scene.TypeOutputs.push_back(*rc::gen::elementOf(
                std::vector<std::string>(std::begin(OutputTypes), std::end(OutputTypes))));
        return scene;
    });
}

Json ShaderJson(const SceneRecipe& recipe, std::size_t i, std::vector<Json>& chained) {
    const ShaderRecipe& shader = recipe.Shaders[i];
    Json parameters = Json::array();
    for (std::size_t k = 0; k < shader.Parameters.size(); ++k) {
        const ParameterRecipe& p = shader.Parameters[k];
        Json parameter = {{"name", "p" + std::to_string(k + 1)}, {"type", p.Type}};
        if (p.Type != "VelRmaVoid")
            parameter["value"] = ValueOf(p);
        if (p.ReadOnly)
            parameter["readOnly"] = true;
        if (p.Connect >= 0)
            parameter["connect"] = ShaderName(static_cast<std::size_t>(p.Connect));
        if (k == 0 && !chained[i].is_null())
            parameter["ownedShaders"] = Json::array({chained[i]});
        parameters.push_back(parameter);
    }
    Json json = {{"name", ShaderName(i)},
                 {"catalog", "C" + std::to_string(i)},
                 {"outputType", shader.Output},
                 {"parameters", parameters}};
    if (shader.ReadOnly)
        json["readOnly"] = true;
    return json;
}

// The scene file of `recipe`.
Json SceneJson(const SceneRecipe& recipe) {
    // Shaders owned by a parameter are written inside it: from the last one back.
    std::vector<Json> chained(recipe.Shaders.size());
    std::vector<Json> owned[3];
    for (std::size_t i = recipe.Shaders.size(); i-- > 0;) {
        Json shader = ShaderJson(recipe, i, chained);
        if (recipe.Shaders[i].Owner == 3)
            chained[i - 1] = shader;
        else
            owned[recipe.Shaders[i].Owner].insert(owned[recipe.Shaders[i].Owner].begin(), shader);
    }
    Json materials = Json::array();
    for (int m = 0; m < 2; ++m) {
        Json material = {{"name", "M" + std::to_string(m + 1)}, {"shaders", owned[m]}};
        if (m == 1 && recipe.MaterialReadOnly)
            material["readOnly"] = true;
        materials.push_back(material);
    }
    Json types = Json::array();
    for (std::size_t t = 0; t < recipe.TypeOutputs.size(); ++t)
        types.push_back({{"name", "T" + std::to_string(t + 1)},
                         {"outputType", recipe.TypeOutputs[t]},
                         {"parameters", Json::array({{{"name", "q"}, {"type", "VelRmaScalar"}}})}});
    const Json scene = {
        {"catalogPath", {"."}},
        {"shaderTypes", types},
        {"documents", {{{"name", "D"}, {"materials", materials}, {"ownedShaders", owned[2]}}}}};
    return scene;
}

// The scene file and its catalogs, written into `folder`.
std::string WriteScene(const SceneRecipe& recipe, const fs::path& folder) {
    const Json scene = SceneJson(recipe);
    for (std::size_t i = 0; i < recipe.Shaders.size(); ++i) {
        std::ofstream messages(folder / ("C" + std::to_string(i) + ".messages.toml"));
        std::ofstream resources(folder / ("C" + std::to_string(i) + ".resources.toml"));
        for (std::size_t k = 0; k < recipe.Shaders[i].Parameters.size(); ++k) {
            const ParameterRecipe& p = recipe.Shaders[i].Parameters[k];
            messages << "[p" << k + 1 << "]\nLabel = \"Parameter " << k + 1 << "\"\n";
            if (p.Widget == "combo")
                messages
                    << "Enum0 = \"Raw\"\nEnum1 = \"Matte\"\nEnum2 = \"Satin\"\nEnum3 = \"Gloss\"\n";
            if (p.Widget.empty())
                continue;
            resources << "[p" << k + 1 << "]\nWidget = \"" << p.Widget << "\"\n";
            resources << (p.Widget == "combo"         ? "Min = \"0\"\nMax = \"4\"\n"
                          : p.Type == "VelRmaInteger" ? "Min = \"0\"\nMax = \"10\"\n"
                                                      : "Min = \"0\"\nMax = \"1\"\n");
        }
    }
    const std::string path = (folder / "scene.json").string();
    std::ofstream(path) << scene.dump(2) << "\n";
    return path;
}

// --- Actions -----------------------------------------------------------------------------

enum class Kind {
    Open,
    Edit,
    Connect,
    Disconnect,
    EditConnected,
    Close,
    CloseAll,
    Undo,
    Redo,
    Reset,
    OpenDialog,
    ChooseInDialog
};

struct Action {
    Kind What = Kind::Open;
    int Window = 0, Parameter = 0, Choice = 0, Number = 0;
    bool Confirm = true;
};

rc::Gen<Action> GenAction() {
    return rc::gen::exec([] {
        Action action;
        action.What = *rc::gen::weightedElement<Kind>({{3, Kind::Open},
                                                       {8, Kind::Edit},
                                                       {3, Kind::Connect},
                                                       {1, Kind::Disconnect},
                                                       {1, Kind::EditConnected},
                                                       {2, Kind::Close},
                                                       {1, Kind::CloseAll},
                                                       {2, Kind::Undo},
                                                       {1, Kind::Redo},
                                                       {1, Kind::Reset},
                                                       {2, Kind::OpenDialog},
                                                       {2, Kind::ChooseInDialog}});
        action.Window = *rc::gen::inRange(0, 8);
        action.Parameter = *rc::gen::inRange(0, 8);
        action.Choice = *rc::gen::inRange(0, 16);
        action.Number = *rc::gen::inRange(0, 1000);
        action.Confirm = *rc::gen::arbitrary<bool>();
        return action;
    });
}

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Open:
        return "open";
    case Kind::Edit:
        return "edit";
    case Kind::Connect:
        return "connect";
    case Kind::Disconnect:
        return "disconnect";
    case Kind::EditConnected:
        return "edit-connected";
    case Kind::Close:
        return "close";
    case Kind::CloseAll:
        return "close-all";
    case Kind::Undo:
        return "undo";
    case Kind::Redo:
        return "redo";
    case Kind::Reset:
        return "reset";
    case Kind::OpenDialog:
        return "open-dialog";
    case Kind::ChooseInDialog:
        return "choose-in-dialog";
    }
    return "?";
}

void showValue(const Action& action, std::ostream& out) {
    out << KindName(action.What) << "(window " << action.Window << ", parameter "
        << action.Parameter << ", choice " << action.Choice << ", number " << action.Number
        << (action.Confirm ? ", ok)" : ", cancel)");
}

void showValue(const SceneRecipe& recipe, std::ostream& out) {
    out << SceneJson(recipe).dump(1);
}

} // namespace

namespace rc {
template <> struct Arbitrary<Action> {
    static Gen<Action> arbitrary() { return GenAction(); }
};
} // namespace rc

namespace {

// --- Playing and checking ------------------------------------------------------------------

// Whether `shader` belongs to a document through its fathers (a shader whose creation was undone
// stays in the scene, out of every material, for a redo).
bool BelongsToADocument(const VelRmaShaderObject* shader) {
    const VelRmaModelObject* at = shader;
    while (at->GetFatherObject())
        at = at->GetFatherObject();
    return dynamic_cast<const VelRmaDocument*>(at) != nullptr;
}

class Player {
public:
    Player(VelRmaSession& session, std::string folder, std::vector<std::string>& log)
        : Session(session), Folder(std::move(folder)), Log(log) {}

    // Plays one script line; true when it ran, false when the toolkit refused it (a read-only
    // or insensitive widget) or the change history had nothing to take back or make again. Any
    // other failure fails the property.
    bool Play(const std::string& line) {
        Log.push_back(line);
        RC_LOG() << line << "\n";
        const VelRmaScriptParseResult parsed = VelRmaParseScript(line + "\n", "step.velrma");
        RC_ASSERT(parsed.Ok);
        std::string message;
        if (Session.Run(parsed.Script, message))
            return true;
        Log.push_back("  -> " + message);
        RC_LOG() << "  -> " << message << "\n";
        const bool expected = message.find("refused") != std::string::npos ||
                              message.find("nothing to undo") != std::string::npos ||
                              message.find("nothing to redo") != std::string::npos ||
                              message.find("cannot be taken back") != std::string::npos ||
                              message.find("cannot be made again") != std::string::npos ||
                              message.find("has no default value") != std::string::npos ||
                              message.find("read-only") != std::string::npos;
        RC_ASSERT(expected);
        return false;
    }

    int WindowCount() const { return Session.GetWindows().GetWindowCount(); }

    VelRmaShaderObject* ShaderOf(int window) const {
        const VelRmaEditorWindow* w =
            Session.GetWindows().GetWindows()[static_cast<std::size_t>(window - 1)];
        return dynamic_cast<VelRmaShaderObject*>(w->GetEditedObject());
    }

    VelDialog* Find(int window, const std::string& path) const {
        VelRmaEditorWindow* w =
            Session.GetWindows().GetWindows()[static_cast<std::size_t>(window - 1)];
        return w->GetPanel() ? VelDialogPath::Find(w->GetPanel(), path, nullptr) : nullptr;
    }

    void Do(const Action& action) {
        const std::size_t shaders = Session.GetScene().GetShaders().size();
        // The change history's commands, where the host has them.
        if (action.What == Kind::Undo || action.What == Kind::Redo) {
            if (!VelRmaScriptUsage("undo").empty())
                Play(std::string(action.What == Kind::Undo ? "undo" : "redo"));
            return;
        }
        if (action.What == Kind::Reset) {
            const VelRmaShaderObject* shader =
                Session.GetScene().GetShaders()[static_cast<std::size_t>(action.Choice) % shaders];
            const auto& parameters = shader->GetParameterObjects();
            if (VelRmaScriptUsage("reset").empty() || parameters.empty())
                return;
            Play("reset \"" + shader->GetDisplayName().Str() + "\" " +
                 parameters[static_cast<std::size_t>(action.Parameter) % parameters.size()]
                     ->GetObjectName()
                     .Str());
            return;
        }
        if (action.What == Kind::Open) {
            // A person opens what the scene shows: not a shader whose creation was undone.
            std::vector<const VelRmaShaderObject*> shown;
            for (const VelRmaShaderObject* shader : Session.GetScene().GetShaders())
                if (BelongsToADocument(shader))
                    shown.push_back(shader);
            Play("open " + shown[static_cast<std::size_t>(action.Choice) % shown.size()]
                               ->GetObjectName()
                               .Str());
            return;
        }
        if (WindowCount() == 0)
            return;
        const int window = action.Window % WindowCount() + 1;
        const std::string at = std::to_string(window) + ":";
        if (action.What == Kind::Close) {
            Play("close " + std::to_string(window));
            return;
        }
        if (action.What == Kind::CloseAll) {
            while (WindowCount() > 0)
                Play("close 1");
            return;
        }
        VelRmaShaderObject* shader = ShaderOf(window);
        RC_ASSERT(shader != nullptr);
        const auto& parameters = shader->GetParameterObjects();
        if (parameters.empty())
            return;
        const std::size_t k = static_cast<std::size_t>(action.Parameter) % parameters.size();
        const std::string position = std::to_string(k + 1);
        const std::string menu =
            at + "parameterButton" + position + "/connectionMenu" + position + "/";
        if (action.What == Kind::Edit) {
            Edit(at, *parameters[k], k, action);
        } else if (action.What == Kind::Disconnect) {
            if (Find(window, menu.substr(at.size()) + "disconnectItem"))
                Play("activate " + menu + "disconnectItem");
        } else if (action.What == Kind::EditConnected) {
            if (Find(window, menu.substr(at.size()) + "editItem"))
                Play("activate " + menu + "editItem");
        } else if (action.What == Kind::Connect || action.What == Kind::OpenDialog) {
            // One dialog a window: a person finishes the one open first.
            if (HasOpenDialog(window) || !Find(window, menu.substr(at.size()) + "connectItem") ||
                !Play("activate " + menu + "connectItem"))
                return;
            if (action.What == Kind::Connect)
                Choose(window, action);
        } else if (action.What == Kind::ChooseInDialog) {
            Choose(window, action);
        }
    }

    bool HasOpenDialog(int window) const {
        VelDialog* dialog = Find(window, "connectionDialog");
        return dialog && dialog->GetVisibility() != VelDlgHidden;
    }

private:
    // Chooses a line of the window's open connection dialog, if it has one, and confirms or
    // cancels. A refused OK (the choice went stale) leaves the dialog open; it is cancelled.
    void Choose(int window, const Action& action) {
        if (!HasOpenDialog(window))
            return;
        const std::string at = std::to_string(window) + ":";
        VelDialog* selector = Find(window, "connectionDialog/shaderSelector");
        const std::size_t lines =
            selector ? Json::parse(VelDialogDump::Json(selector, -1))["lines"].size() : 0;
        if (lines > 0)
            Play("select " + at + "connectionDialog/shaderSelector " +
                 std::to_string(static_cast<std::size_t>(action.Choice) % lines));
        if (action.Confirm && lines > 0 && Play("ok " + at + "connectionDialog") &&
            !HasOpenDialog(window))
            return;
        if (HasOpenDialog(window))
            Play("cancel " + at + "connectionDialog");
    }

    void Edit(const std::string& at, const VelRmaParameterObject& parameter, std::size_t k,
              const Action& action) {
        const std::string type = parameter.GetTypeName().Str();
        if (type == "VelRmaVoid")
            return;
        // Editing frames are numbered among the parameters that have one (all but VelRmaVoid).
        std::size_t frame = 0;
        const auto& all = parameter.GetShaderObject()->GetParameterObjects();
        for (std::size_t i = 0; i <= k; ++i)
            if (all[i]->GetTypeName() != "VelRmaVoid")
                ++frame;
        const std::string path = at + "frame[" + std::to_string(frame) + "]/";
        const int n = action.Number;
        char number[32];
        std::snprintf(number, sizeof number, "%g", (n % 101) / 100.0);
        const std::string fraction = number;
        const std::string below = path.substr(at.size());
        const int window = std::stoi(at);
        if (type == "VelRmaBoolean") {
            Play("toggle " + path + "booleanCheck");
        } else if (type == "VelRmaInteger") {
            if (Find(window, below + "integerCombo"))
                Play("choose " + path + "integerCombo " + std::to_string(n % 4));
            else if (Find(window, below + "integerSlider"))
                Play("drag " + path + "integerSlider " + std::to_string(n % 11));
            else
                Play("spin " + path + "integerSpinner " + std::to_string(n % 2001 - 1000));
        } else if (type == "VelRmaScalar") {
            for (const char* widget : {"scalarSlider", "scalarWheel"})
                if (Find(window, below + widget)) {
                    Play("drag " + path + widget + " " + fraction);
                    return;
                }
            Play("spin " + path + "scalarSpinner " + std::to_string(n % 200 - 100));
        } else if (type == "VelRmaColor") {
            Play("pick " + path + "colorSlider " + fraction + " 0.5 " + std::to_string(n % 2));
        } else if (type == "VelRmaVector") {
            const char* axis[] = {"xSpinner", "ySpinner", "zSpinner"};
            Play("spin " + path + axis[n % 3] + " " + std::to_string(n % 40 - 20));
        } else if (type == "VelRmaString") {
            Play("type " + path + "frame/stringEditor \"" + Words[n % 5] + "\"");
        } else if (type == "VelRmaTexture") {
            Play("image " + path + "textureSelector \"" + Images[n % 3] + "\"");
        }
    }

    VelRmaSession& Session;
    std::string Folder;
    std::vector<std::string>& Log;
};

bool Near(double expected, double actual) {
    return std::fabs(expected - actual) <= 1e-4 * std::max(1.0, std::fabs(expected));
}

// The connections of the model form no cycle: an iterative depth-first walk.
void CheckNoCycle(const VelRmaScene& scene) {
    std::map<const VelRmaShaderObject*, int> state; // 1: on the path, 2: done
    for (const VelRmaShaderObject* start : scene.GetShaders()) {
        if (state[start] == 2)
            continue;
        std::vector<std::pair<const VelRmaShaderObject*, std::size_t>> stack{{start, 0}};
        state[start] = 1;
        while (!stack.empty()) {
            auto& [shader, next] = stack.back();
            const auto& parameters = shader->GetParameterObjects();
            if (next == parameters.size()) {
                state[shader] = 2;
                stack.pop_back();
                continue;
            }
            const VelRmaShaderObject* fed = parameters[next++]->GetConnectedShaderObject();
            if (!fed)
                continue;
            RC_ASSERT(state[fed] != 1); // a cycle through `fed`
            if (state[fed] == 0) {
                state[fed] = 1;
                stack.push_back({fed, 0});
            }
        }
    }
}

// The ledger holds the scene's shaders and parameters and no other object of their classes.
void CheckLedger(const VelRmaScene& scene) {
    std::map<std::string, int> expected;
    for (const VelRmaShaderObject* shader : scene.GetShaders()) {
        RC_ASSERT(shader->GetRefCount() >= 1);
        ++expected[shader->IsA()];
        for (const VelRmaParameterObject* parameter : shader->GetParameterObjects()) {
            RC_ASSERT(parameter->GetRefCount() >= 1);
            ++expected[parameter->IsA()];
        }
    }
    RC_ASSERT(scene.GetParameters().size() == [&] {
        std::size_t count = 0;
        for (const VelRmaShaderObject* shader : scene.GetShaders())
            count += shader->GetParameterObjects().size();
        return count;
    }());
    const std::map<std::string, int> live = VelObjectLedger::LiveByClass();
    for (const auto& [name, count] : expected) {
        const auto found = live.find(name);
        RC_ASSERT(found != live.end());
        RC_ASSERT(found->second == count);
    }
}

// Every panel shows the values of its shader, also when the shader was changed through another
// window: the host rebuilds the panels after each action.
void CheckPanels(Player& player) {
    for (int w = 1; w <= player.WindowCount(); ++w) {
        // A panel whose connection dialog is open is brought up to date once the dialog goes.
        if (player.HasOpenDialog(w))
            continue;
        const VelRmaShaderObject* shader = player.ShaderOf(w);
        VelDialog* panel = player.Find(w, "");
        RC_ASSERT(panel != nullptr);
        const Json dump = Json::parse(VelDialogDump::Json(panel, -1));
        std::map<int, std::size_t> rows; // grid row -> parameter index
        std::map<int, const Json*> frames;
        for (const Json& child : dump["children"]) {
            const std::string name = child["name"];
            if (child["grid"].is_null())
                continue;
            const int row = child["grid"]["row"];
            if (name.rfind("parameterLabel", 0) == 0)
                rows[row] = std::stoul(name.substr(14)) - 1;
            const std::string cls = child["class"];
            if (cls.rfind("VelRmaParameter", 0) == 0)
                frames[row] = &child;
        }
        for (const auto& [row, frame] : frames) {
            RC_ASSERT(rows.count(row) == 1u);
            const VelRmaParameterObject& p = *shader->GetParameterObjects().at(rows[row]);
            // A parameter marked read-only on its own keeps an editable frame: the model refuses
            // the write, and the frame shows what was typed (CheckReadOnly checks the model).
            if (p.IsReadOnly())
                continue;
            const std::string type = p.GetTypeName().Str();
            std::map<std::string, const Json*> widgets;
            std::vector<const Json*> stack{frame};
            while (!stack.empty()) {
                const Json* node = stack.back();
                stack.pop_back();
                widgets[(*node)["name"]] = node;
                for (const Json& child : (*node)["children"])
                    stack.push_back(&child);
            }
            auto value = [&](const char* name) {
                RC_ASSERT(widgets.count(name) == 1u);
                return (*widgets[name])["value"].get<double>();
            };
            if (type == "VelRmaBoolean") {
                const int state = (*widgets.at("booleanCheck"))["state"];
                RC_ASSERT((state == 0x40000) == p.GetBoolean());
            } else if (type == "VelRmaInteger" && widgets.count("integerCombo")) {
                RC_ASSERT((*widgets.at("integerCombo"))["selected"].get<int>() == p.GetInteger());
            } else if (type == "VelRmaInteger") {
                RC_ASSERT(Near(p.GetInteger(), widgets.count("integerSlider")
                                                   ? value("integerSlider")
                                                   : value("integerSpinner")));
            } else if (type == "VelRmaScalar") {
                const char* name = widgets.count("scalarSlider")  ? "scalarSlider"
                                   : widgets.count("scalarWheel") ? "scalarWheel"
                                                                  : "scalarSpinner";
                RC_ASSERT(Near(p.GetScalar(), value(name)));
            } else if (type == "VelRmaColor") {
                const Json& color = (*widgets.at("colorSlider"))["color"];
                for (int i = 0; i < 3; ++i)
                    RC_ASSERT(Near(p.GetColor()[static_cast<std::size_t>(i)],
                                   color[static_cast<std::size_t>(i)].get<double>()));
            } else if (type == "VelRmaVector") {
                RC_ASSERT(Near(p.GetVector()[0], value("xSpinner")));
                RC_ASSERT(Near(p.GetVector()[1], value("ySpinner")));
                RC_ASSERT(Near(p.GetVector()[2], value("zSpinner")));
            } else if (type == "VelRmaString") {
                RC_ASSERT((*widgets.at("stringEditor"))["text"].get<std::string>() ==
                          p.GetText().Str());
            } else if (type == "VelRmaTexture") {
                RC_ASSERT((*widgets.at("textureSelector"))["imageName"].get<std::string>() ==
                          p.GetText().Str());
            }
        }
    }
}

// A parameter's value, exactly.
Json ModelValue(const VelRmaParameterObject& p) {
    const std::string type = p.GetTypeName().Str();
    if (type == "VelRmaBoolean")
        return p.GetBoolean();
    if (type == "VelRmaInteger")
        return p.GetInteger();
    if (type == "VelRmaScalar")
        return p.GetScalar();
    if (type == "VelRmaColor")
        return p.GetColor();
    if (type == "VelRmaVector")
        return p.GetVector();
    if (type == "VelRmaString" || type == "VelRmaTexture")
        return p.GetText().Str();
    return nullptr;
}

// Everything an undo must give back: each shader's values and connections, and the shaders
// placed in each material, by object.
struct ModelState {
    std::map<const VelRmaParameterObject*, std::pair<Json, const VelRmaShaderObject*>> Parameters;
    std::vector<std::vector<const VelRmaShaderObject*>> Placed;
    bool operator==(const ModelState& other) const {
        return Parameters == other.Parameters && Placed == other.Placed;
    }
};

std::set<const VelRmaShaderObject*> ShaderSet(const VelRmaScene& scene) {
    const std::vector<VelRmaShaderObject*> shaders = scene.GetShaders();
    return {shaders.begin(), shaders.end()};
}

// The state of the shaders the scene was loaded with and of those placed in a material or used
// now (a shader whose creation was undone stays in the scene, unused and out of every material,
// for a redo).
ModelState StateOf(const VelRmaScene& scene, const std::set<const VelRmaShaderObject*>& loaded) {
    ModelState state;
    std::set<const VelRmaShaderObject*> shown = loaded;
    for (const VelRmaMaterial* material : scene.GetMaterials()) {
        const auto& shaders = material->GetContainerObject()->GetShaderObjects();
        state.Placed.emplace_back(shaders.begin(), shaders.end());
        shown.insert(shaders.begin(), shaders.end());
    }
    for (const VelRmaShaderObject* shader : scene.GetShaders())
        if (!shader->GetPointingObjects().empty())
            shown.insert(shader);
    for (const VelRmaShaderObject* shader : shown)
        for (const VelRmaParameterObject* p : shader->GetParameterObjects())
            state.Parameters[p] = {ModelValue(*p), p->GetConnectedShaderObject()};
    return state;
}

// The states around each step of the history, as the session made them: an undo must come back
// to the state before the step it takes back, a redo to the state after it.
class HistoryMirror {
public:
    explicit HistoryMirror(VelRmaScene& scene)
        : Scene(scene), Loaded(ShaderSet(scene)), Last(StateOf(scene, Loaded)) {}

    // Called after each action of the session.
    void Follow(const Action& action) {
        const VelRmaChangeHistory& history = Scene.GetHistory();
        const int undoCount = history.GetUndoCount();
        const int redoCount = history.GetRedoCount();
        ModelState now = StateOf(Scene, Loaded);
        if (action.What == Kind::Undo && undoCount == LastUndo - 1) {
            RC_ASSERT(!Done.empty());
            RC_ASSERT(now == Done.back().first);
            Redone.push_back(Done.back());
            Done.pop_back();
        } else if (action.What == Kind::Redo && redoCount == LastRedo - 1) {
            RC_ASSERT(!Redone.empty());
            RC_ASSERT(now == Redone.back().second);
            Done.push_back(Redone.back());
            Redone.pop_back();
        } else if (undoCount == LastUndo + 1) {
            // One person's action is one step; a new step clears what could be made again.
            RC_ASSERT(!(now == Last));
            Done.push_back({Last, now});
            Redone.clear();
            RC_ASSERT(redoCount == 0);
        } else {
            // Nothing was recorded, so nothing changed.
            RC_ASSERT(undoCount == LastUndo);
            RC_ASSERT(now == Last);
        }
        Last = std::move(now);
        LastUndo = undoCount;
        LastRedo = redoCount;
    }

private:
    VelRmaScene& Scene;
    const std::set<const VelRmaShaderObject*> Loaded;
    ModelState Last;
    int LastUndo = 0;
    int LastRedo = 0;
    std::vector<std::pair<ModelState, ModelState>> Done, Redone;
};

// Values that the model holds for parameters it forbids changing, by shader and parameter name.
using Frozen = std::map<std::pair<std::string, std::string>, Json>;

Frozen ReadOnlyValues(const VelRmaScene& scene) {
    Frozen values;
    for (const VelRmaShaderObject* shader : scene.GetShaders())
        for (const VelRmaParameterObject* p : shader->GetParameterObjects())
            if (p->IsReadOnlyThroughFathers() || p->IsReadOnly())
                values[{shader->GetDisplayName().Str(), p->GetObjectName().Str()}] = ModelValue(*p);
    return values;
}

// Nothing a person does changes a value the model forbids changing.
void CheckReadOnly(const VelRmaScene& scene, const Frozen& before) {
    for (const VelRmaShaderObject* shader : scene.GetShaders())
        for (const VelRmaParameterObject* p : shader->GetParameterObjects()) {
            const auto found =
                before.find({shader->GetObjectName().Str(), p->GetObjectName().Str()});
            if (found != before.end())
                RC_ASSERT(found->second == ModelValue(*p));
        }
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Connected(const VelRmaParameterObject& p) {
    const VelRmaShaderObject* shader = p.GetConnectedShaderObject();
    return shader ? shader->GetDisplayName().Str() : "";
}

// The scene saved and loaded again is the same scene; with no window open, every object has the
// references of its twin.
void CheckSaved(VelRmaSession& session, const fs::path& folder, bool noWindow) {
    VelCatalogStore& store = VelCatalogStore::Get();
    const std::vector<std::string> searchPath = store.SearchPath();
    const std::string first = (folder / "first.json").string();
    const std::string second = (folder / "second.json").string();
    std::string message;
    RC_ASSERT(session.Save(first, message));
    VelRmaScene reloaded;
    const VelRmaSceneLoadResult loaded = VelRmaSceneFile::Load(first, reloaded);
    store.SetSearchPath(searchPath);
    RC_ASSERT(loaded.Ok);
    // The ids a save gives shaders that share a name follow the order the shaders were made in,
    // which a load changes (see docs/scene-format.md); from a loaded scene on, the text is fixed.
    RC_ASSERT(VelRmaSceneFile::Save(reloaded, second, loaded.CatalogPath).Ok);
    {
        VelRmaScene again;
        const VelRmaSceneLoadResult loadedAgain = VelRmaSceneFile::Load(second, again);
        store.SetSearchPath(searchPath);
        RC_ASSERT(loadedAgain.Ok);
        const std::string third = (folder / "third.json").string();
        RC_ASSERT(VelRmaSceneFile::Save(again, third, loadedAgain.CatalogPath).Ok);
        RC_ASSERT(ReadText(second) == ReadText(third));
    }

    const std::vector<VelRmaShaderObject*> live = session.GetScene().GetShaders();
    const std::vector<VelRmaShaderObject*> twins = reloaded.GetShaders();
    RC_ASSERT(live.size() >= twins.size());
    std::map<std::string, const VelRmaShaderObject*> byName;
    for (const VelRmaShaderObject* twin : twins)
        byName[twin->GetDisplayName().Str()] = twin;
    // Shaders made from one type share their name; display names tell them apart.
    std::size_t matched = 0;
    for (const VelRmaShaderObject* shader : live) {
        const VelRmaShaderObject* twin = byName[shader->GetDisplayName().Str()];
        // A shader the file leaves out is one that nothing uses any more (one whose creation
        // was undone, kept for a redo).
        if (!twin) {
            RC_ASSERT(shader->GetPointingObjects().empty());
            continue;
        }
        ++matched;
        RC_ASSERT(twin->GetOutputType() == shader->GetOutputType());
        RC_ASSERT(twin->IsReadOnly() == shader->IsReadOnly());
        if (noWindow)
            RC_ASSERT(twin->GetRefCount() == shader->GetRefCount());
        const auto& parameters = shader->GetParameterObjects();
        const auto& twinParameters = twin->GetParameterObjects();
        RC_ASSERT(parameters.size() == twinParameters.size());
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            const VelRmaParameterObject& p = *parameters[k];
            const VelRmaParameterObject& q = *twinParameters[k];
            RC_ASSERT(p.GetObjectName() == q.GetObjectName());
            RC_ASSERT(p.GetTypeName() == q.GetTypeName());
            RC_ASSERT(ModelValue(p) == ModelValue(q));
            RC_ASSERT(Connected(p) == Connected(q));
            RC_ASSERT(p.IsReadOnly() == q.IsReadOnly());
            if (noWindow)
                RC_ASSERT(p.GetRefCount() == q.GetRefCount());
        }
    }
    RC_ASSERT(matched == twins.size());
}

struct TempFolder {
    fs::path Path;
    TempFolder() {
        static int counter = 0;
        static const unsigned run = std::random_device()();
        Path = fs::temp_directory_path() /
               ("velrma-property-" + std::to_string(run) + "-" + std::to_string(counter++));
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
};

} // namespace

RC_GTEST_PROP(RandomSessions, KeepModelPanelsAndFileInStep, ()) {
    const SceneRecipe recipe = *GenScene();
    const std::vector<Action> actions =
        *rc::gen::scale(0.5, rc::gen::arbitrary<std::vector<Action>>());
    const std::size_t aliveBefore = VelObjectLedger::LiveCount();
    TempFolder folder;
    const std::string path = WriteScene(recipe, folder.Path);
    std::vector<std::string> log;
    try {
        std::ostringstream out;
        VelRmaSession session(out);
        std::string message;
        RC_ASSERT(session.LoadModule(VEL_MODULE_PATH, message));
        if (!session.LoadScene(path, message)) {
            RC_LOG() << message << "\n" << ReadText(path);
            RC_FAIL("the generated scene does not load");
        }
        Player player(session, folder.Path.string(), log);
        const Frozen frozen = ReadOnlyValues(session.GetScene());
        HistoryMirror history(session.GetScene());
        for (const Action& action : actions) {
            player.Do(action);
            history.Follow(action);
            CheckReadOnly(session.GetScene(), frozen);
            CheckNoCycle(session.GetScene());
            CheckLedger(session.GetScene());
            CheckPanels(player);
            CheckSaved(session, folder.Path, player.WindowCount() == 0);
        }
    } catch (...) {
        VelCatalogStore::Get().Reset();
        throw;
    }
    VelCatalogStore::Get().Reset();
    RC_ASSERT(VelObjectLedger::LiveCount() == aliveBefore);
}
