// VelRmaMainWindow: the main window of the interactive host (`velrma gui`): a browser of the
// scene's documents, materials and shaders, the File menu (Open, Open Recent, Save, Save As,
// Quit), the Edit menu (Undo, Redo, both named after the step they take: "Undo Roughness 0.3 →
// 0.7"; Undo History, VelRmaHistoryWindow) and the Window menu (the open editors). A right click
// on a row of an editor, its label or any of its widgets, offers Copy value, Paste value and
// "Reset to default (DEFAULT)": the default the module's parameter dialog gives, as one undoable
// step (VelRmaRowActions); panels show their rows in sections by group, with a filter
// (VelRmaPanelRows). Editors are opened the way a host opens them (the shader manager's
// EditShader) and shown by a VelQtView: as tabs of the main window with a breadcrumb, or windows
// of their own as the person chooses (Window > Editors in Separate Windows, VelRmaEditorTabs); a
// shader has one editor, brought forward when opened again.
//
// Unsaved changes. The `*` in the title comes from the change history: the model has left the
// clean point that loading and saving set, which undo and redo move across. Opening, looking
// and cancelling change nothing; undoing back to the saved model clears the mark. Open, Open
// Recent and Quit then ask whether to save, discard or cancel. Save writes the scene file
// atomically (VelRmaSession::Save): a failed save leaves the file as it was and the mark set.
//
// Keyboard. Ctrl+S (Save), Ctrl+Shift+S (Save As), Ctrl+Z (Undo), Ctrl+Shift+Z (Redo) and
// Ctrl+Q (Quit) work from every window of the application, each once: they are application-wide
// shortcuts of the menus' actions. Escape and Ctrl+W close an editor window as its close box
// does; in a dialog Return presses OK and Escape Cancel (VelQtWindow).
//
// Startup (Start). With no scene the window opens empty, with File > Open. Every problem of the
// start (a scene that does not load, a MaterialX document without the node libraries it needs,
// with a hint naming --library, a shader that is not there) is shown in a message box and
// printed on stderr. File > Open Recent lists the last ten scenes opened or saved (kept in the
// user's settings), with an entry that clears the list; a file gone since is reported when
// picked and leaves the list.
//
// The browser keeps what a person expanded, folded and selected across edits: it is built again
// only when the scene's structure changes (a shader added or removed, a connection changed),
// and otherwise only the rows' texts are updated.
//
// Typed text. Text typed in a field and not yet delivered goes in first, before Save, Save As,
// Open and Quit and when its editor closes; text that is not taken asks (VelRmaPendingTyping).
//
// Errors (a scene that does not load, a failed save, an action whose callback failed) are shown
// in a message box and printed on stderr as "velrma: ..."; a refused action (a click on a widget
// that cannot take it) is shown in the status bar and printed on stderr.
#pragma once

#include "host/dialog/VelUserInputResult.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class VelDialog;
class VelQtView;
class VelRmaCandidates;
class VelRmaEditorTabs;
class VelRmaEditorWindow;
class VelRmaHistoryWindow;
class VelRmaPendingTyping;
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
    /// Starts the window as `velrma gui` does: loads `scene` (empty: none, the window stays
    /// empty) and opens the editor of `shader` (if given). False when either fails; the problem
    /// has been shown (ShowError).
    bool Start(const QString& scene, const std::string& shader);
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
    bool IsInteractive() const { return Interactive; }
    /// Shows `message` in a message box (when interactive) and prints it on stderr.
    void ShowError(const QString& message);

    /// Where the window's message boxes go instead of the screen (a test's record): errors are
    /// handed to `shown` (and still printed on stderr), and the question whether to save changes
    /// is answered by `ask` (Save, Discard or Cancel). Null: message boxes, when interactive.
    using ErrorShown = std::function<void(const QString& message)>;
    using SaveAsked = std::function<QMessageBox::StandardButton(const QString& question)>;
    void SetMessageHooks(ErrorShown shown, SaveAsked ask);

    /// Brings the browser up to date with the scene: built again when the structure changed,
    /// keeping what was expanded and selected; otherwise only the rows' texts change.
    void RefreshBrowser();

    /// The scenes of File > Open Recent, the last one opened or saved first.
    QStringList RecentFiles() const;
    QMenu* GetRecentMenu() const { return RecentMenu; }

public slots:
    void Open();
    /// Opens the scene at `path` as File > Open does (asking about unsaved changes first); a
    /// file that is gone is reported and taken off the recent list.
    bool OpenRecent(const QString& path);
    /// Empties the list of File > Open Recent.
    void ClearRecent();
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
    /// The editors' tabs and breadcrumb (VelRmaEditorTabs).
    VelRmaEditorTabs* GetEditorTabs() const { return EditorTabs; }
    /// The connection dialogs' candidates, described (VelRmaCandidates).
    VelRmaCandidates* GetCandidates() const { return Candidates; }
    /// The Undo History window (Edit > Undo History shows it).
    VelRmaHistoryWindow* GetHistoryWindow() const { return HistoryWindow; }

    /// The application-wide actions of the File menu.
    QAction* GetSaveAction() const { return SaveAction; }
    QAction* GetSaveAsAction() const { return SaveAsAction; }
    QAction* GetQuitAction() const { return QuitAction; }

signals:
    /// The window accepted to close (Quit, its close box): the application should end now, also
    /// with editor windows open.
    void Quitting();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Asks whether to save the changes; false when the person cancels.
    bool ConfirmDiscard();
    void FillWindowMenu();
    void FillRecentMenu();
    void AddRecent(const QString& path);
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
    VelRmaPendingTyping* Typing = nullptr;
    QMenu* WindowMenu = nullptr;
    QAction* UndoAction = nullptr;
    QAction* RedoAction = nullptr;
    VelRmaHistoryWindow* HistoryWindow = nullptr;
    VelRmaEditorTabs* EditorTabs = nullptr;
    VelRmaCandidates* Candidates = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QAction* QuitAction = nullptr;
    QMenu* RecentMenu = nullptr;
    ErrorShown ShownHook;
    SaveAsked AskHook;
    bool Interactive = true;
};
