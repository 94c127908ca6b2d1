// VelRmaMainWindow: the main window of the interactive host (`velrma gui`): a browser of the
// scene's documents, materials and shaders, the File menu (Open, Save, Save As, Quit), the Edit
// menu (Undo, Ctrl+Z; Redo, Ctrl+Shift+Z; both also from every editor window) and the Window menu
// (the open editors). A right click on a row of an editor, its label or any of its widgets,
// offers Copy value, Paste value and "Reset to default (DEFAULT)": the default the module's
// parameter dialog gives, as one undoable step (VelRmaRowActions); panels show their rows in
// sections by group, with a filter (VelRmaPanelRows). Editors are opened the way a
// host opens them (the shader manager's EditShader) and shown by a VelQtView, one Qt window per
// toolkit window.
//
// Unsaved changes. Every action a person delivers to an editor marks the scene as changed; Open
// and Quit then ask whether to save, discard or cancel. Save writes the scene file atomically
// (VelRmaSession::Save): a failed save leaves the file as it was and the scene marked changed.
//
// Errors (a scene that does not load, a failed save, an action whose callback failed) are shown
// in a message box and printed on stderr as "velrma: ..."; a refused action (a click on a widget
// that cannot take it) is shown in the status bar and printed on stderr.
#pragma once

#include "host/dialog/VelUserInputResult.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class VelDialog;
class VelQtView;
class VelRmaEditorWindow;
class VelRmaPreviews;
class VelRmaSession;
class VelRmaShaderObject;

class VelRmaMainWindow : public QMainWindow {
    Q_OBJECT
public:
    /// A main window without a scene; `modulePath` is the module loaded with each scene, and
    /// `libraries` the folders of MaterialX node-definition libraries each scene is loaded with.
    explicit VelRmaMainWindow(const std::string& modulePath,
                              const std::vector<std::string>& libraries = {},
                              QWidget* parent = nullptr);
    /// Closes the session (and so every editor) before the view goes.
    ~VelRmaMainWindow() override;

    /// Loads the scene at `path` in a new session, replacing the current one (without asking);
    /// false, with `message`, and the current session kept, when it cannot be loaded.
    bool LoadScene(const QString& path, std::string& message);
    /// Opens the editor of the shader named `name` (display name, else name); false with
    /// `message` otherwise.
    bool OpenShader(const std::string& name, std::string& message);
    /// Opens the editor of `shader`; false with `message` when no editor opens.
    bool OpenShader(VelRmaShaderObject* shader, std::string& message);
    /// Saves the scene to `path`; on failure reports it (message box, stderr) and answers false.
    bool SaveTo(const QString& path);

    /// Whether the scene has changes not yet saved.
    bool HasUnsavedChanges() const { return isWindowModified(); }
    QString GetScenePath() const { return ScenePath; }
    VelRmaSession* GetSession() const { return Session.get(); }
    VelQtView& GetView() const { return *View; }
    QTreeWidget* GetBrowser() const { return Browser; }
    /// The rendered previews: the dock of the selected material, the editors' panes, swatches.
    VelRmaPreviews* GetPreviews() const { return Previews; }
    /// Message boxes are not shown when false (tests); errors still go to stderr.
    void SetInteractive(bool interactive) { Interactive = interactive; }

    /// Rebuilds the browser from the scene.
    void RefreshBrowser();

public slots:
    void Open();
    bool Save();
    bool SaveAs();
    /// Takes back the last step of the scene's history (Edit > Undo); false, with the reason in
    /// the status bar, when there is none or it cannot be taken back.
    bool Undo();
    /// Makes the last undone step again (Edit > Redo).
    bool Redo();
    /// Sets parameter `position` (1-based) of the shader edited in `window` to its default.
    bool ResetRow(VelRmaEditorWindow* window, int position);

public:
    /// The actions of the Edit menu.
    QAction* GetUndoAction() const { return UndoAction; }
    QAction* GetRedoAction() const { return RedoAction; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks whether to save the changes; false when the person cancels.
    bool ConfirmDiscard();
    void ShowError(const QString& message);
    void FillWindowMenu();
    void Delivered(VelUserInputResult::Status status, const QString& message);
    void UpdateTitle();
    void UpdateEditMenu();
    // Shows the unsaved mark: whether the model has left its history's clean point.
    void ShowUnsaved();
    // An action was delivered, or a step taken back or made again: the scene may have changed.
    void Changed();
    bool UndoOrRedo(bool undo);

    std::string ModulePath;
    std::vector<std::string> Libraries;
    std::unique_ptr<VelQtView> View;
    std::unique_ptr<VelRmaSession> Session;
    QString ScenePath;
    QTreeWidget* Browser = nullptr;
    VelRmaPreviews* Previews = nullptr;
    QMenu* WindowMenu = nullptr;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    bool Interactive = true;
};
