// VelRmaSession: one editor session of the reference host: a scene read in its format, the module
// loaded from disk, a shader manager and the editor windows, and the script commands played on
// them. Everything it prints goes to the stream it was given and is deterministic. See
// docs/architecture.md.
#pragma once

#include "app/formats/VelRmaSceneFormats.h"
#include "app/script/VelRmaScript.h"
#include "app/script/VelRmaScriptCommands.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class VelDialog;
class VelRmaParameterObject;
class VelRmaShaderObject;

class VelRmaSession {
public:
    /// A session that reads and writes scenes in `formats` (by default, those of this build).
    explicit VelRmaSession(std::ostream& out, std::unique_ptr<VelRmaSceneFormats> formats =
                                                  VelRmaSceneFormats::Built());
    /// Closes the windows, then uninstalls the manager, then destroys the scene.
    ~VelRmaSession();
    VelRmaSession(const VelRmaSession&) = delete;
    VelRmaSession& operator=(const VelRmaSession&) = delete;

    /// Loads the module library (its registrations); false with `message` set on failure. The
    /// catalogs of the module's own panels are read from the folder "catalogs" beside it.
    bool LoadModule(const std::string& path, std::string& message);
    /// Loads the scene from `path` in the format of its kind (VelRmaSceneFormats: a scene file,
    /// or a MaterialX document when `path` ends in ".mtlx") and installs the manager; false with
    /// `message` ("FILE:LINE:COLUMN: ...") on failure. `libraries` are folders of node-definition
    /// libraries: their definitions become shader types and their catalogs are added to the
    /// catalog store for the session's lifetime.
    bool LoadScene(const std::string& path, std::string& message,
                   const std::vector<std::string>& libraries = {});
    /// Adds `folder` to the catalog search path after the scene's and the module's catalogs,
    /// now and for every scene loaded later (a Qt view's icon catalog, say): the host sets the
    /// process-wide path, never a view.
    void AddCatalogFolder(const std::string& folder);
    /// Opens the editor of the shader named `name` (its display name, else its own name).
    bool OpenEditor(const std::string& name, std::string& message);
    /// The first material's first shader, or null.
    VelRmaShaderObject* DefaultShader() const;

    /// Plays `script` command by command; stops at the first failure with `message`
    /// "FILE:LINE: what went wrong".
    bool Run(const VelRmaScript& script, std::string& message);
    /// Prints every open window's widget tree, in opening order.
    void PrintWindows(bool json) const;
    /// Saves the scene (atomically) in the format of the kind of `path` (VelRmaSceneFormats::Save):
    /// a MaterialX document is written back as one when `path` ends in ".mtlx", and a scene file
    /// cannot be saved as one. A scene file saved names the libraries the scene was loaded with
    /// (its own "libraries" and those given to LoadScene, as absolute folders). On success
    /// `message` is empty or says what of the replaced file could not be kept (its owner...).
    bool Save(const std::string& path, std::string& message) const;

    VelRmaScene& GetScene() { return *Scene; }
    VelRmaEditorWindows& GetWindows() { return *Windows; }
    /// Takes back (`undo`) or makes again the last step of the scene's history, in a step of its
    /// own (panels follow when it is done); false with `problem`, made from the history's reason,
    /// when there is none or it cannot be made (nothing changed then).
    bool UndoStep(bool undo, std::string& problem);
    /// Sets `parameter` of `shader` (names as scripts give them) to the default the module's
    /// parameter dialog answers, as one step ("Reset LABEL", the label its row shows); false with
    /// `problem` otherwise.
    bool ResetToDefault(const std::string& shader, const std::string& parameter,
                        std::string& problem);
    /// The same for a parameter of the session's scene.
    bool ResetToDefault(VelRmaParameterObject& parameter, std::string& problem);

    /// The shader manager installed by LoadScene, or null before.
    VelRmaShaderManager* GetManager() const { return Manager.get(); }
    /// The shader named `name` (its display name, else its own name), or null.
    VelRmaShaderObject* FindShader(const std::string& name) const;

private:
    // Puts `folder` at the end of the catalog search path unless it is on it.
    static void AppendCatalogFolder(const std::string& folder);
    // The table of script commands names their actions here.
    friend const std::vector<VelRmaScriptCommandForm>& VelRmaScriptCommands();
    using Arguments = std::vector<std::string>;
    // One command; false with `problem` set when it failed.
    bool Execute(const VelRmaScriptCommand& command, std::string& problem);
    // The script commands (app/session/VelRmaSessionCommands.cpp lists them), each with the
    // command's arguments; false with `problem` when it failed.
    bool Open(const Arguments& arguments, std::string& problem);
    bool SelectWindow(const Arguments& arguments, std::string& problem);
    bool Close(const Arguments& arguments, std::string& problem);
    bool ListWindows(const Arguments& arguments, std::string& problem);
    bool Dump(const Arguments& arguments, std::string& problem);
    bool Model(const Arguments& arguments, std::string& problem);
    bool Echo(const Arguments& arguments, std::string& problem);
    bool Expect(const Arguments& arguments, std::string& problem);
    bool ExpectValue(const Arguments& arguments, std::string& problem);
    bool ExpectConnection(const Arguments& arguments, std::string& problem);
    bool ExpectWindows(const Arguments& arguments, std::string& problem);
    bool ExpectMissing(const Arguments& arguments, std::string& problem);
    bool Refused(const Arguments& arguments, std::string& problem);
    bool Undo(const Arguments& arguments, std::string& problem);
    bool Redo(const Arguments& arguments, std::string& problem);
    bool Reset(const Arguments& arguments, std::string& problem);
    bool PrintHistory(const Arguments& arguments, std::string& problem);
    // A user action (`action`'s Input) on the widget its first argument names.
    bool Action(const VelRmaScriptCommandForm& action, const Arguments& arguments,
                std::string& problem);
    // undo and redo COUNT times, each in a step of its own.
    bool UndoRedo(bool undo, const std::vector<std::string>& arguments, std::string& problem);

    // The widget root a script path is relative to, and the path below it: "N:" picks window N;
    // a leading '/' starts at the window itself, otherwise at its panel.
    bool Resolve(const std::string& path, VelDialog*& root, std::string& below,
                 std::string& problem) const;
    VelRmaEditorWindow* CurrentWindow() const;
    void PrintModel(const VelRmaShaderObject& shader) const;

    std::ostream& Out;
    std::unique_ptr<VelRmaScene> Scene;
    std::unique_ptr<VelRmaShaderManager> Manager;
    std::unique_ptr<VelRmaEditorWindows> Windows;
    std::unique_ptr<VelRmaSceneFormats> Formats;
    // What the scene's format kept of the file it was read from (null before LoadScene).
    std::unique_ptr<VelRmaSceneDocument> Document;
    // The folders of LoadScene (absolute); a scene file saved names them.
    std::vector<std::string> CommandLibraries;
    // The catalog sources the session added to the store, removed when it ends.
    std::vector<std::shared_ptr<const VelCatalogSource>> Sources;
    std::string ModuleCatalogs;
    // The folders of AddCatalogFolder, in the order added.
    std::vector<std::string> HostCatalogs;
    // The window that paths without "N:" address: 1-based in opening order; 0 follows the last
    // window opened.
    int Current = 0;
};
