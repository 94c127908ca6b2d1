// VelRmaEditorTabs: the editors of the desktop host as tabs of its main window. The Qt view asks
// it where each toolkit window goes (VelQtView::SetWindowPlacement): a shader editor becomes a
// tab, named after its shader and material ("Relief (Table top)"), and made current; dialogs and,
// when the person chose separate windows (Window > Editors in Separate Windows, remembered in the
// application's settings), editors stay windows of their own. Opening a shader that already has
// an editor brings that editor forward instead of opening a second one
// (VelRmaEditorWindows::SetBringForward).
//
// Above the tabs, a breadcrumb names the material and the shaders the current editor was reached
// through ("Table top:  Surface › Relief › Ripples"): an editor opened from another whose shader
// feeds it continues that one's path, any other starts from its own place in the scene. A click on
// a shader of the path goes back up to its editor (brought forward, or opened again).
//
// Settings are read from the file VELRMA_SETTINGS names (INI) when it is set, else from the
// user's settings of the application.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QSettings;
class QTabWidget;
class VelDialog;
class VelQtView;
class VelRmaSession;
class VelRmaShaderObject;

class VelRmaEditorTabs : public QWidget {
    Q_OBJECT
public:
    /// Opens the editor of `shader` (brought forward when it has one); false when none opens.
    using OpenFunction = std::function<bool(VelRmaShaderObject* shader)>;
    /// Tabs for the editors `view` shows, which it places from now on; `open` opens an editor.
    VelRmaEditorTabs(QWidget* parent, VelQtView& view, OpenFunction open);
    ~VelRmaEditorTabs() override;

    /// Follows `session`'s editors (null: none): editors already open are brought forward.
    void SetSession(VelRmaSession* session);

    /// Whether editors opened from now on are windows of their own (remembered).
    bool IsFloating() const { return Floating; }
    void SetFloating(bool floating);
    /// Keeps the choice in the settings for the main windows made from now on.
    static void RememberFloating(bool floating);
    /// The checkable action of that choice (for the Window menu).
    QAction* GetFloatingAction() const { return FloatingAction; }

    /// Brings the editor shown as `qtWindow` forward: its tab made current, or its window raised.
    void Bring(QWidget* qtWindow);
    /// Whether `qtWindow` is shown as a tab.
    bool IsTab(const QWidget* qtWindow) const;

    QTabWidget* GetTabs() const { return Tabs; }
    QWidget* GetBreadcrumb() const { return Breadcrumb; }
    /// The breadcrumb of the current tab, as shown: the material, then each shader, outermost
    /// first; empty without a tab.
    QStringList GetBreadcrumbTexts() const;
    /// The text of the current tab ("Relief (Table top)"), or empty without a tab.
    QString GetCurrentText() const;
    /// Goes back up to shader `index` (0: the outermost) of the current tab's breadcrumb.
    bool GoUpTo(int index);

    /// The application's settings (see the top of this file).
    static std::unique_ptr<QSettings> Settings();

signals:
    /// Another tab became current, or the current one's text changed.
    void CurrentChanged();

private:
    bool Place(const VelDialog* window, QWidget* qtWindow);
    // The shader that the editor shown as `qtWindow` edits, or null.
    VelRmaShaderObject* ShaderOf(const QWidget* qtWindow) const;
    void UpdateBreadcrumb();
    void UpdateTab(QWidget* page);

    VelQtView& View;
    // The same view, to let go of its placement only while it lives.
    QPointer<VelQtView> ViewAlive;
    OpenFunction Open;
    VelRmaSession* Session = nullptr;
    QTabWidget* Tabs = nullptr;
    QWidget* Breadcrumb = nullptr;
    QLabel* Empty = nullptr;
    QAction* FloatingAction = nullptr;
    bool Floating = false;
    // The path of shaders each tab was reached through, its own shader last.
    std::map<const QWidget*, std::vector<VelRmaShaderObject*>> Paths;
    // Set while the breadcrumb goes back up: the path the editor opened then continues.
    std::vector<VelRmaShaderObject*> PendingPath;
};
