/*
 * Runs the commands of a script against one loaded scene and its editor windows, stopping at the
 * first that fails. The expected order is LoadModule, LoadScene, then Run, which hands each
 * command to Execute; from there it goes either to Action, which plays user input on a widget, or
 * to a member function that checks, prints or changes something. The commands share the scene, its
 * change history, the open windows and Current, the number of the window that paths refer to. A
 * command that fails returns false and leaves the reason in its string argument.
 */
#include "app/session/VelRmaSession.h"

#include "app/script/VelRmaText.h"
#include "app/session/VelRmaParameterInfo.h"

#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogDump.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/dialog/VelUserInput.h"
#include "host/editor/VelRmaStepNames.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelModuleLoader.h"

#include <nlohmann/json.hpp>

#include "host/system/VelCatalogStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// The parameter's value as the scripts write it.
nlohmann::json ValueOf(const VelRmaParameterObject& parameter) {
    // Reads the live parameter, where VelRmaValueJson reads a stored value. The numbers are not
    // shortened here: Same allows for the rounding, and "%g" prints 0.0099999998 as 0.01 anyway. A
    // shader-valued parameter gives null.
    const VelRmaParameterKind kind = parameter.GetKind();
    if (kind == VelRmaParameterKind::Boolean)
        return parameter.GetBoolean();
    if (kind == VelRmaParameterKind::Integer)
        return parameter.GetInteger();
    if (kind == VelRmaParameterKind::Scalar)
        return parameter.GetScalar();
    if (kind == VelRmaParameterKind::Color) {
        const auto c = parameter.GetColor();
        return {c[0], c[1], c[2], c[3]};
    }
    if (kind == VelRmaParameterKind::Vector) {
        const auto v = parameter.GetVector();
        return {v[0], v[1], v[2]};
    }
    if (kind == VelRmaParameterKind::String || kind == VelRmaParameterKind::Texture)
        return parameter.GetText().Str();
    return nullptr;
}

// Numbers agree to a relative 1e-5 (values pass through single precision).
bool Same(const nlohmann::json& expected, const nlohmann::json& actual) {
    if (expected.is_number() && actual.is_number()) {
        const double e = expected.get<double>(), a = actual.get<double>();
        // The tolerance grows with the expected number but never falls below 1e-5. For an expected
        // 100 it is 0.001, so 100.0005 agrees and 100.002 does not; for an expected 0 a found
        // 0.000005 still agrees.
        return std::fabs(e - a) <= 1e-5 * std::max(1.0, std::fabs(e));
    }
    if (expected.is_array() && actual.is_array()) {
        // Arrays are compared element by element, so that the tolerance reaches the numbers inside
        // them; plain == would ask for exact equality. The length has to match first, which also
        // keeps actual[i] within bounds.
        if (expected.size() != actual.size())
            return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!Same(expected[i], actual[i]))
                return false;
        return true;
    }
    return expected == actual;
}

// A check's value: JSON when the word is JSON (numbers, true, false, null, [arrays]), else the
// word itself as a text, so that `expect label title Roughness` and `"Two words"` read naturally.
// Values nested deeper than the scripts allow stay texts, so that no check recurses through
// them (the script reader refuses them before this).
nlohmann::json ParseValue(const std::string& text) {
    // The depth is measured on the raw text before parsing, because both Same and the destruction
    // of a parsed value work through the nesting.
    if (VelRmaJsonDepth(text) > VelRmaMaxValueDepth)
        return text;
    // With exceptions switched off, a word that is not JSON comes back as a discarded value. So
    // 0.5 becomes a number and [1, 0] an array, while Roughness stays a text.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded())
        return text;
    return value;
}

std::string ValueText(const nlohmann::json& value) {
    return VelRmaValueText(value);
}

} // namespace

// The scene exists from the start, so the lookups can use it before anything is loaded; Manager,
// Windows and Document stay null until LoadScene succeeds. The stream is held by reference and has
// to outlive the session.
VelRmaSession::VelRmaSession(std::ostream& out, std::unique_ptr<VelRmaSceneFormats> formats)
    : Out(out), Scene(new VelRmaScene), Formats(std::move(formats)) {}

// Takes things down in the reverse of the order in which LoadScene builds them. This also works
// when no scene was loaded, since resetting a null pointer does nothing and Sources is then empty.
VelRmaSession::~VelRmaSession() {
    // Panels hold references on the model: they go first, then the manager, then the model.
    Windows.reset();
    // Carries out the destructions still pending now, while the manager and the scene they may
    // refer to exist.
    VelDialogEvents::FlushDelayedDestructions();
    Manager.reset();
    Scene.reset();
    Document.reset();
    for (const auto& source : Sources)
        VelCatalogStore::Get().RemoveSource(source.get());
}

bool VelRmaSession::LoadModule(const std::string& path, std::string& message) {
    const VelModuleLoadResult loaded = VelModuleLoader::Load(path);
    if (!loaded) {
        message = loaded.Message;
        return false;
    }
    // The folder is made absolute so that a later change of the working directory cannot move it.
    // It is only remembered here; LoadScene adds it to the search path, so a module loaded after
    // the scene does not get its catalogs searched by this call.
    const std::filesystem::path catalogs =
        std::filesystem::absolute(path).parent_path() / "catalogs";
    if (std::filesystem::is_directory(catalogs))
        ModuleCatalogs = catalogs.lexically_normal().string();
    return true;
}

bool VelRmaSession::LoadScene(const std::string& path, std::string& message,
                              const std::vector<std::string>& libraries) {
    // The libraries come first: if they cannot be loaded, the call ends before the scene file is
    // read.
    VelRmaTypeLibraries& types = Formats->Libraries();
    if (!libraries.empty() && !types.LoadFolders(libraries, message))
        return false;
    // Kept as absolute paths because Save passes them on later, when the working directory may be
    // another.
    for (const std::string& folder : libraries)
        CommandLibraries.push_back(std::filesystem::absolute(folder).lexically_normal().string());
    std::unique_ptr<VelRmaSceneDocument> document = Formats->Load(path, Scene, message);
    if (!document)
        return false;
    // The document is taken over only after a successful load; a failed one leaves the previous
    // Document in place.
    Document = std::move(document);
    // The document's first: what it says of its own nodes completes the libraries' catalogs.
    for (const auto& source : {Document->Catalogs(), types.Catalogs()})
        if (source) {
            // Each source added to the process-wide store is also noted in Sources, so that the
            // destructor removes exactly these and leaves the others.
            VelCatalogStore::Get().AddSource(source);
            Sources.push_back(source);
        }
    // The scene's catalogs first, then the module's own, then the host's.
    if (!ModuleCatalogs.empty()) {
        std::vector<std::string> search = VelCatalogStore::Get().SearchPath();
        search.push_back(ModuleCatalogs);
        VelCatalogStore::Get().SetSearchPath(search);
    }
    for (const std::string& folder : HostCatalogs)
        AppendCatalogFolder(folder);
    // Loading is no change a person could take back.
    Scene->GetHistory().Clear();
    // The manager refers to the scene and the windows refer to the manager, which fixes this
    // order. Windows is set last, and the commands that need windows test it for null.
    Manager = std::make_unique<VelRmaShaderManager>(*Scene);
    VelRmaShaderManager::Install(Manager.get());
    Windows = std::make_unique<VelRmaEditorWindows>(Manager.get());
    return true;
}

// Remembers the folder for later and also adds it at once, so it takes effect whether or not a
// scene is loaded yet. Empty names and folders already remembered are ignored.
void VelRmaSession::AddCatalogFolder(const std::string& folder) {
    if (folder.empty() ||
        std::find(HostCatalogs.begin(), HostCatalogs.end(), folder) != HostCatalogs.end())
        return;
    HostCatalogs.push_back(folder);
    AppendCatalogFolder(folder);
}

// Does nothing when the folder is already on the search path. LoadScene relies on this when it
// goes through the remembered folders again, as they were usually added before.
void VelRmaSession::AppendCatalogFolder(const std::string& folder) {
    VelCatalogStore& store = VelCatalogStore::Get();
    std::vector<std::string> search = store.SearchPath();
    if (std::find(search.begin(), search.end(), folder) != search.end())
        return;
    search.push_back(folder);
    store.SetSearchPath(search);
}

// The scene's own lookup decides first; only when it finds nothing are the object names compared,
// and then the first match in scene order wins. Null when neither finds one.
VelRmaShaderObject* VelRmaSession::FindShader(const std::string& name) const {
    if (VelRmaShaderObject* shader = Scene->FindShader(name.c_str()))
        return shader;
    for (VelRmaShaderObject* shader : Scene->GetShaders())
        if (shader->GetObjectName() == name.c_str())
            return shader;
    return nullptr;
}

// The first shader of the first material that has any; materials with an empty container are
// passed over. Null when no material has a shader.
VelRmaShaderObject* VelRmaSession::DefaultShader() const {
    for (VelRmaMaterial* material : Scene->GetMaterials()) {
        const auto& shaders = material->GetContainerObject()->GetShaderObjects();
        if (!shaders.empty())
            return shaders.front();
    }
    return nullptr;
}

bool VelRmaSession::OpenEditor(const std::string& name, std::string& message) {
    VelRmaShaderObject* shader = FindShader(name);
    if (!shader) {
        message = "no shader named '" + name + "' in the scene";
        return false;
    }
    // The editor interface is asked of the shader itself; the variable stays null when the shader
    // does not offer it.
    VelIMaterialEditorDialog_var editor(static_cast<VelIRmaShader*>(shader));
    if (!editor) {
        message = "shader '" + name + "' offers no material editor (is the module loaded?)";
        return false;
    }
    VelDialogEvents::DispatchScope action;
    if (!Manager || FAILED(Manager->EditShader(editor))) {
        message = "the editor of shader '" + name + "' could not be opened";
        return false;
    }
    // Zero stands for "the last window", so the commands that follow act on the editor just
    // opened.
    Current = 0;
    return true;
}

// Current is 0 for the last window or a number counted from 1. A number picked earlier can exceed
// the count once windows have closed; the result is then null rather than some other window.
VelRmaEditorWindow* VelRmaSession::CurrentWindow() const {
    if (!Windows || Windows->GetWindowCount() == 0)
        return nullptr;
    if (Current == 0)
        return Windows->GetLastWindow();
    if (Current > Windows->GetWindowCount())
        return nullptr;
    return Windows->GetWindows()[static_cast<std::size_t>(Current - 1)];
}

// Splits a script path into the dialog to start from and the path below it. "2:/a/b" starts at
// window 2 itself with "a/b" below; "a/b" starts at the panel of the current window. On failure
// the problem is set and the outputs are not to be used.
bool VelRmaSession::Resolve(const std::string& path, VelDialog*& root, std::string& below,
                            std::string& problem) const {
    std::string rest = path;
    VelRmaEditorWindow* window = CurrentWindow();
    // What stands before the first colon has to be a whole number, and it overrides the current
    // window for this path only.
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        int number = 0;
        if (!VelRmaScriptInteger(rest.substr(0, colon), number, problem))
            return false;
        if (!Windows || number < 1 || number > Windows->GetWindowCount()) {
            problem = "there is no window " + std::to_string(number);
            return false;
        }
        window = Windows->GetWindows()[static_cast<std::size_t>(number - 1)];
        rest.erase(0, colon + 1);
    }
    if (!window) {
        problem = "no editor window is open";
        return false;
    }
    // A leading slash starts at the window, so that its own widgets outside the panel can be
    // reached too; without one the path is relative to the panel.
    if (!rest.empty() && rest[0] == '/') {
        root = window;
        below = rest.substr(1);
    } else {
        root = window->GetPanel();
        below = rest;
    }
    if (!root) {
        problem = "the window has no panel";
        return false;
    }
    return true;
}

// Plays one user action on the widget that the first argument names. Both ways of failing end in
// the same string: an action that could not be tried, and one that was tried and turned down.
// Refused tells them apart by the text.
bool VelRmaSession::Action(const VelRmaScriptCommandForm& action, const Arguments& arguments,
                           std::string& problem) {
    VelDialog* root = nullptr;
    std::string path;
    if (!Resolve(arguments[0], root, path, problem))
        return false;
    // A window the action opens (a panel opening a further editor) becomes the current one, as
    // a person sees it come up in front, also when another was picked with "window N".
    const int windowsBefore = Windows ? Windows->GetWindowCount() : 0;
    const VelRmaEditorWindow* lastBefore = Windows ? Windows->GetLastWindow() : nullptr;
    // The destructor does the work, so it runs on each return below, also when the action fails
    // after opening a window. The count test keeps a mere closing from counting: if the last of
    // three windows closes, the last window differs but two is fewer than three, so Current stays.
    // Closing one and opening another leaves three and does switch.
    struct FollowNewWindow {
        VelRmaSession& Session;
        int Before;
        const VelRmaEditorWindow* LastBefore;
        ~FollowNewWindow() {
            if (Session.Windows && Session.Windows->GetWindowCount() > 0 &&
                Session.Windows->GetLastWindow() != LastBefore &&
                Session.Windows->GetWindowCount() >= Before)
                Session.Current = 0;
        }
    } follow{*this, windowsBefore, lastBefore};
    VelUserInputResult done;
    if (!action.Input(root, path, arguments, done, problem))
        return false;
    if (!done) {
        problem = done.Message;
        return false;
    }
    return true;
}

// The arguments are a path, a property name and the expected value. The property is looked up in
// the widget's JSON dump, so whatever the dump writes can be checked.
bool VelRmaSession::Expect(const std::vector<std::string>& arguments, std::string& problem) {
    VelDialog* root = nullptr;
    std::string path;
    if (!Resolve(arguments[0], root, path, problem))
        return false;
    VelDialog* widget = VelDialogPath::Find(root, path, &problem);
    if (!widget)
        return false;
    const nlohmann::json state = nlohmann::json::parse(VelDialogDump::Json(widget, -1));
    const nlohmann::json expected = ParseValue(arguments[2]);
    // A property that is absent fails with its own message, so that a misspelled name is not
    // reported as a wrong value, and the lookup below always finds its key.
    if (!state.contains(arguments[1])) {
        problem = arguments[0] + " (" + state.value("class", "") + ") has no property '" +
                  arguments[1] + "'";
        return false;
    }
    const nlohmann::json& actual = state[arguments[1]];
    if (!Same(expected, actual)) {
        problem = "expected " + arguments[0] + " " + arguments[1] + " " + ValueText(expected) +
                  ", found " + ValueText(actual);
        return false;
    }
    return true;
}

bool VelRmaSession::ExpectValue(const std::vector<std::string>& arguments, std::string& problem) {
    VelRmaShaderObject* shader = FindShader(arguments[0]);
    if (!shader) {
        problem = "no shader named '" + arguments[0] + "'";
        return false;
    }
    VelRmaParameterObject* parameter = shader->FindParameter(arguments[1].c_str());
    if (!parameter) {
        problem = "shader '" + arguments[0] + "' has no parameter '" + arguments[1] + "'";
        return false;
    }
    // The expected word is read by the same rules as in Expect, so a text parameter holding 12
    // does not match the word 12, which reads as a number; the script has to give it as a JSON
    // string.
    const nlohmann::json expected = ParseValue(arguments[2]);
    const nlohmann::json actual = ValueOf(*parameter);
    if (!Same(expected, actual)) {
        problem = "expected " + arguments[0] + "." + arguments[1] + " = " + ValueText(expected) +
                  ", found " + ValueText(actual);
        return false;
    }
    return true;
}

bool VelRmaSession::ExpectConnection(const std::vector<std::string>& arguments,
                                     std::string& problem) {
    VelRmaShaderObject* shader = FindShader(arguments[0]);
    VelRmaParameterObject* parameter =
        shader ? shader->FindParameter(arguments[1].c_str()) : nullptr;
    if (!parameter) {
        problem = "no parameter '" + arguments[1] + "' on a shader named '" + arguments[0] + "'";
        return false;
    }
    // The shaders are compared by identity, not by name, and null on both sides means "not
    // connected". The display name only serves the message.
    const VelRmaShaderObject* connected = parameter->GetConnectedShaderObject();
    const std::string actual = connected ? connected->GetDisplayName().Str() : "none";
    const VelRmaShaderObject* expected =
        arguments[2] == "none" ? nullptr : FindShader(arguments[2]);
    // "none" is the word for no connection. Any other name has to exist in the scene; otherwise
    // its null would pass as "not connected" and a misspelled name could make the check succeed.
    if (arguments[2] != "none" && !expected) {
        problem = "no shader named '" + arguments[2] + "'";
        return false;
    }
    if (connected != expected) {
        problem = "expected " + arguments[0] + "." + arguments[1] + " connected to " +
                  arguments[2] + ", found " + actual;
        return false;
    }
    return true;
}

bool VelRmaSession::UndoRedo(bool undo, const std::vector<std::string>& arguments,
                             std::string& problem) {
    int count = 1;
    // Without an argument one step is taken. For "2.5" the number reader has already set the
    // problem; for "0" it has not, so the text about the count is added. This relies on the
    // problem being empty on entry, as Run provides it.
    if (!arguments.empty() && (!VelRmaScriptInteger(arguments[0], count, problem) || count < 1)) {
        if (problem.empty())
            problem = "the count must be 1 or more, not " + arguments[0];
        return false;
    }
    // Steps already taken stay taken when a later one fails: a count of 3 with two steps in the
    // history takes back both and then reports that nothing is left.
    for (int i = 0; i < count; ++i)
        if (!UndoStep(undo, problem))
            return false;
    return true;
}

bool VelRmaSession::UndoStep(bool undo, std::string& problem) {
    VelRmaChangeHistory& history = Scene->GetHistory();
    // A step of its own: the panels follow once it is done.
    VelRmaChangeHistory::StepScope step(history, undo ? "Undo" : "Redo");
    // The outcome is turned into a message here. For the last two cases one sentence is built from
    // the direction and the reason, and it ends by telling that nothing changed.
    const VelRmaStepResult result = undo ? history.Undo() : history.Redo();
    switch (result) {
    case VelRmaStepResult::Done:
        return true;
    case VelRmaStepResult::NothingToUndo:
        problem = "nothing to undo";
        break;
    case VelRmaStepResult::NothingToRedo:
        problem = "nothing to redo";
        break;
    case VelRmaStepResult::ReadOnly:
    case VelRmaStepResult::NotInScene:
        problem =
            std::string("the last ") + (undo ? "change" : "undone change") + " cannot be " +
            (undo ? "taken back" : "made again") + " (" +
            (result == VelRmaStepResult::ReadOnly ? "a parameter of it is read-only now"
                                                  : "an object of it is no longer in the scene") +
            "); nothing changed";
        break;
    }
    return false;
}

// Prints one numbered list of states, from the loaded scene through the steps done to those
// undone, so that the numbers run on without a gap.
bool VelRmaSession::PrintHistory(const Arguments&, std::string&) {
    const VelRmaChangeHistory& history = Scene->GetHistory();
    const auto& done = history.GetUndoSteps();
    const auto& undone = history.GetRedoSteps();
    // The clean index counts steps from the loaded state, as the line numbers do, so 0 marks the
    // "(as loaded)" line; an index outside the list marks none.
    const long clean = history.GetCleanIndex();
    auto line = [&](std::size_t number, const std::string& name, bool current, bool redo) {
        Out << number << ". " << name << (current ? " [current]" : "") << (redo ? " [undone]" : "")
            << (clean == static_cast<long>(number) ? " [saved]" : "") << "\n";
    };
    line(0, "(as loaded)", done.empty(), false);
    for (std::size_t i = 0; i < done.size(); ++i)
        line(i + 1, done[i].Name, i + 1 == done.size(), false);
    // The redo steps are read from the back, because the one undone last is the next to redo. With
    // A and B done and D, then C undone, the list shows 3. C and 4. D.
    for (std::size_t i = 0; i < undone.size(); ++i)
        line(done.size() + i + 1, undone[undone.size() - 1 - i].Name, false, true);
    return true;
}

bool VelRmaSession::Reset(const Arguments& arguments, std::string& problem) {
    return ResetToDefault(arguments[0], arguments[1], problem);
}

bool VelRmaSession::ResetToDefault(const std::string& shaderName, const std::string& parameterName,
                                   std::string& problem) {
    VelRmaShaderObject* shader = FindShader(shaderName);
    if (!shader) {
        problem = "no shader named '" + shaderName + "'";
        return false;
    }
    VelRmaParameterObject* parameter = shader->FindParameter(parameterName.c_str());
    if (!parameter) {
        problem = "shader '" + shaderName + "' has no parameter '" + parameterName + "'";
        return false;
    }
    return ResetToDefault(*parameter, problem);
}

// The default is fetched before the step is opened, so a parameter without one adds nothing to the
// history. The display name of the shader is put in front for the messages when the parameter
// belongs to one.
bool VelRmaSession::ResetToDefault(VelRmaParameterObject& parameter, std::string& problem) {
    const VelRmaShaderObject* shader = parameter.GetShaderObject();
    const std::string name = (shader ? shader->GetDisplayName().Str() + "." : std::string()) +
                             parameter.GetObjectName().Str();
    VelRmaParameterValue value;
    if (!VelRmaModuleDefault(parameter, value)) {
        problem = name + " has no default value";
        return false;
    }
    // Named after the parameter's label once it has changed ("Reset Roughness").
    VelRmaChangeHistory::StepScope step(Scene->GetHistory(), VelRmaResetStepName);
    // The buffer is chosen by the same kind that VelRmaModuleDefault used to fill the value, so
    // the parameter reads the member that was written.
    if (FAILED(static_cast<VelIRmaParameter&>(parameter).SetValue(
            value.BufferOf(parameter.GetKind())))) {
        problem = name + " cannot be changed (it is read-only)";
        return false;
    }
    return true;
}

// Prints a header line and then one line for each parameter: its value, if it has one, and the
// shader connected to it. A parameter can show both.
void VelRmaSession::PrintModel(const VelRmaShaderObject& shader) const {
    Out << "shader " << shader.GetDisplayName().Str() << " (catalog " << shader.GetCatalog().Str()
        << ", output " << (shader.GetOutputType().IsEmpty() ? "any" : shader.GetOutputType().Str())
        << ")\n";
    for (const VelRmaParameterObject* parameter : shader.GetParameterObjects()) {
        Out << "  " << parameter->GetObjectName().Str() << " " << parameter->GetTypeName().Str();
        const nlohmann::json value = ValueOf(*parameter);
        if (!value.is_null())
            Out << " = " << ValueText(value);
        if (const VelRmaShaderObject* connected = parameter->GetConnectedShaderObject())
            Out << " <- " << connected->GetDisplayName().Str();
        Out << "\n";
    }
}

void VelRmaSession::PrintWindows(bool json) const {
    if (!Windows)
        return;
    int number = 0;
    for (const VelRmaEditorWindow* window : Windows->GetWindows()) {
        if (json) {
            Out << VelDialogDump::Json(window) << "\n";
        } else {
            // Only the text form carries numbers; they count from 1 in the same order as the
            // window numbers in paths.
            Out << "window " << ++number << "\n" << VelDialogDump::Text(window);
        }
    }
}

bool VelRmaSession::Open(const Arguments& arguments, std::string& problem) {
    return OpenEditor(arguments[0], problem);
}

// Current changes only after the number has been checked, so a wrong number leaves the earlier
// choice in force.
bool VelRmaSession::SelectWindow(const Arguments& arguments, std::string& problem) {
    int number = 0;
    if (!VelRmaScriptInteger(arguments[0], number, problem))
        return false;
    if (!Windows || number < 1 || number > Windows->GetWindowCount()) {
        problem = "there is no window " + arguments[0];
        return false;
    }
    Current = number;
    return true;
}

bool VelRmaSession::Close(const Arguments& arguments, std::string& problem) {
    VelRmaEditorWindow* window = CurrentWindow();
    if (!arguments.empty()) {
        int number = 0;
        if (!VelRmaScriptInteger(arguments[0], number, problem))
            return false;
        // An explicit number replaces the current window even when it is out of range: the result
        // is then null and the command fails, instead of closing some other window.
        window = Windows && number >= 1 && number <= Windows->GetWindowCount()
                     ? Windows->GetWindows()[static_cast<std::size_t>(number - 1)]
                     : nullptr;
    }
    if (!window) {
        problem = "there is no such window to close";
        return false;
    }
    const VelUserInputResult closed = VelUserInput::CloseWindow(window, "");
    if (!closed) {
        problem = closed.Message;
        return false;
    }
    // The numbers after the closed window move down by one, so a kept number could mean another
    // window; the choice goes back to the last one.
    Current = 0;
    return true;
}

bool VelRmaSession::ListWindows(const Arguments&, std::string&) {
    if (!Windows)
        return true;
    int number = 0;
    for (const VelRmaEditorWindow* window : Windows->GetWindows())
        Out << ++number << ": " << window->GetTitle().ConvertToUTF8() << "\n";
    return true;
}

bool VelRmaSession::Dump(const Arguments& arguments, std::string& problem) {
    bool json = false;
    std::string path;
    // The words may come in any order, and a later one replaces an earlier one of its sort. "json"
    // and "text" are always taken as the format, never as a path.
    for (const std::string& argument : arguments) {
        if (argument == "json" || argument == "text")
            json = argument == "json";
        else
            path = argument;
    }
    if (path.empty()) {
        PrintWindows(json);
        return true;
    }
    // With a path only that widget is printed; without one the branch above prints the windows and
    // succeeds even when none is open.
    VelDialog* root = nullptr;
    std::string below;
    if (!Resolve(path, root, below, problem))
        return false;
    VelDialog* widget = VelDialogPath::Find(root, below, &problem);
    if (!widget)
        return false;
    Out << (json ? VelDialogDump::Json(widget) + "\n" : VelDialogDump::Text(widget));
    return true;
}

bool VelRmaSession::Model(const Arguments& arguments, std::string& problem) {
    const VelRmaShaderObject* shader = FindShader(arguments[0]);
    if (!shader) {
        problem = "no shader named '" + arguments[0] + "'";
        return false;
    }
    PrintModel(*shader);
    return true;
}

bool VelRmaSession::Echo(const Arguments& arguments, std::string&) {
    for (std::size_t i = 0; i < arguments.size(); ++i)
        Out << (i ? " " : "") << arguments[i];
    Out << "\n";
    return true;
}

bool VelRmaSession::ExpectWindows(const Arguments& arguments, std::string& problem) {
    int count = 0;
    if (!VelRmaScriptInteger(arguments[0], count, problem))
        return false;
    // Before a scene is loaded there is no window list, which counts as zero open windows.
    const int open = Windows ? Windows->GetWindowCount() : 0;
    if (open != count) {
        problem =
            "expected " + std::to_string(count) + " open windows, found " + std::to_string(open);
        return false;
    }
    return true;
}

bool VelRmaSession::ExpectMissing(const Arguments& arguments, std::string& problem) {
    VelDialog* root = nullptr;
    std::string below;
    // A path whose window does not exist fails the check: only a widget missing from an existing
    // window counts as missing.
    if (!Resolve(arguments[0], root, below, problem))
        return false;
    if (VelDialogPath::Find(root, below, nullptr)) {
        problem = "expected no widget at " + arguments[0];
        return false;
    }
    return true;
}

bool VelRmaSession::Undo(const Arguments& arguments, std::string& problem) {
    return UndoRedo(true, arguments, problem);
}

bool VelRmaSession::Redo(const Arguments& arguments, std::string& problem) {
    return UndoRedo(false, arguments, problem);
}

// Succeeds when the user action named by the first argument is turned down. The remaining words
// are that action's own arguments, passed on as if it stood alone in the script.
bool VelRmaSession::Refused(const Arguments& arguments, std::string& problem) {
    const VelRmaScriptCommandForm* action = VelRmaFindScriptCommand(arguments[0]);
    // Only commands that play user input can be refused in this sense; commands with a member
    // function of their own are rejected here.
    if (!action || !action->Input) {
        problem = "'" + arguments[0] + "' is no user action";
        return false;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    std::string refusal;
    // The action is really carried out. If it goes through, the check fails but its effects
    // remain.
    if (Action(*action, rest, refusal)) {
        problem = "expected '" + arguments[0] + " " + rest[0] + "' to be refused";
        return false;
    }
    // Only a refusal counts: a path that finds nothing is a mistake in the script.
    if (refusal.find("refused") == std::string::npos) {
        problem = refusal;
        return false;
    }
    return true;
}

bool VelRmaSession::Execute(const VelRmaScriptCommand& command, std::string& problem) {
    // The script reader checked the name and the number of arguments.
    const VelRmaScriptCommandForm* form = VelRmaFindScriptCommand(command.Name);
    if (!form) {
        problem = "unknown command '" + command.Name + "'";
        return false;
    }
    // A form with an Input function is played on a widget through Action; for the others Run
    // points to a member function of this class, called on this session.
    if (form->Input)
        return Action(*form, command.Arguments, problem);
    return (this->*form->Run)(command.Arguments, problem);
}

// Stops at the first command that fails; what the earlier ones changed stays. The message reads
// like "PATH:12: NAME: nothing to undo", with the line of the command in the script.
bool VelRmaSession::Run(const VelRmaScript& script, std::string& message) {
    for (const VelRmaScriptCommand& command : script.Commands) {
        // A fresh string for each command, so that a text left by an earlier one cannot be taken
        // for a new problem.
        std::string problem;
        if (!Execute(command, problem)) {
            // One line of UTF-8, whatever the script's words hold.
            message = VelRmaShownText(script.Path + ":" + std::to_string(command.Line) + ": " +
                                      command.Name + ": " + problem);
            return false;
        }
    }
    return true;
}

// Hands over the loaded document, which is null when no scene was loaded, together with the scene
// as it is now and the library folders given to LoadScene.
bool VelRmaSession::Save(const std::string& path, std::string& message) const {
    return Formats->Save(Document.get(), *Scene, path, CommandLibraries, message);
}
