// VelRmaSession: one editor session of the reference host: a scene loaded from a file, the module
// loaded from disk, a shader manager and the editor windows, and the script commands that a
// person's session is made of.
//
// Editors are opened the way a host opens them: a VelIMaterialEditorDialog handle on the shader,
// handed to the shader manager's EditShader, whose editor service opens a window and calls
// CreateEditorFrame in it. Editors opened from inside a panel (a connected shader's) are windows
// of the same service.
//
// Everything the session prints goes to the stream it was given and is deterministic.
#pragma once

#include "app/scene/VelRmaSceneFile.h"
#include "app/script/VelRmaScript.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderManager.h"

// MaterialX is an option of the build (VEL_MATERIALX); without it, stand-ins refuse its files.
#if VEL_MATERIALX
#include "app/materialx/VelMtlxDocument.h"
#include "app/materialx/VelMtlxLibrary.h"
#else
#include "app/materialx/VelMtlxAbsent.h"
#endif

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class VelDialog;
class VelRmaParameterObject;
class VelRmaShaderObject;

class VelRmaSession {
public:
    explicit VelRmaSession(std::ostream& out);
    /// Closes the windows, then uninstalls the manager, then destroys the scene.
    ~VelRmaSession();
    VelRmaSession(const VelRmaSession&) = delete;
    VelRmaSession& operator=(const VelRmaSession&) = delete;

    /// Loads the module library (its registrations); false with `message` set on failure. The
    /// catalogs of the module's own panels are read from the folder "catalogs" beside it.
    bool LoadModule(const std::string& path, std::string& message);
    /// Loads the scene file, or the MaterialX document when `path` ends in ".mtlx"
    /// (docs/materialx.md), and installs the manager; false with `message` ("FILE:LINE:COLUMN:
    /// ...") on failure. `libraries` are folders of MaterialX node-definition libraries: their
    /// definitions become shader types and their catalogs are added to the catalog store for
    /// the session's lifetime.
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
    /// Saves the scene as a scene file (atomically); a MaterialX document is written back as a
    /// MaterialX document when `path` ends in ".mtlx", and a scene file cannot be saved as one.
    /// A scene file saved names the libraries the scene was loaded with (its own "libraries"
    /// and those given to LoadScene, as absolute folders).
    bool Save(const std::string& path, std::string& message) const;

    VelRmaScene& GetScene() { return *Scene; }
    VelRmaEditorWindows& GetWindows() { return *Windows; }
    /// Takes back (`undo`) or makes again the last step of the scene's history, as one action of
    /// its own (panels follow when it is done); false with `problem` when there is none or it
    /// cannot be made (nothing changed then).
    bool UndoStep(bool undo, std::string& problem);
    /// Sets `parameter` of `shader` (names as scripts give them) to the default the module's
    /// parameter dialog answers, as one action; false with `problem` otherwise.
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
    // One command; false with `problem` set when it failed.
    bool Execute(const VelRmaScriptCommand& command, std::string& problem);
    bool Action(const std::string& name, const std::vector<std::string>& arguments,
                std::string& problem);
    bool Expect(const std::vector<std::string>& arguments, std::string& problem);
    bool ExpectValue(const std::vector<std::string>& arguments, std::string& problem);
    bool ExpectConnection(const std::vector<std::string>& arguments, std::string& problem);
    // undo and redo COUNT times, each step as one action of its own.
    bool UndoRedo(bool undo, const std::vector<std::string>& arguments, std::string& problem);
    bool Reset(const std::vector<std::string>& arguments, std::string& problem);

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
    VelRmaSceneCatalogPath CatalogPath;
    // The "libraries" entry of the scene file, and the folders of LoadScene (absolute); a scene
    // file saved names both.
    VelRmaSceneCatalogPath Libraries;
    std::vector<std::string> CommandLibraries;
    VelMtlxLibrary Library;
    std::unique_ptr<VelMtlxDocument> Materialx;
    // The catalog sources the session added to the store, removed when it ends.
    std::vector<std::shared_ptr<const VelCatalogSource>> Sources;
    std::string ModuleCatalogs;
    // The folders of AddCatalogFolder, in the order added.
    std::vector<std::string> HostCatalogs;
    // The window that paths without "N:" address: 1-based in opening order; 0 follows the last
    // window opened.
    int Current = 0;
};
