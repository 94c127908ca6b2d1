// VelRmaPreviews: the rendered previews of the desktop host: a dock of the main window showing
// the material selected in the scene browser, a pane at the foot of each shader editor window,
// and small swatches as the browser's icons of materials and shaders. Each pane follows the
// model live (VelPreviewPane); folding one folds those opened later too, for the rest of the
// run. Where no renderer can run (no OpenGL, as on the offscreen platform), the panes say why
// and the browser has no swatches.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

class QDockWidget;
class QMainWindow;
class QTreeWidget;
class VelPreviewPane;
class VelQtView;
class VelRmaSession;
class VelRmaShaderObject;

class VelRmaPreviews : public QObject {
    Q_OBJECT
public:
    /// Adds the preview dock to `main`; editor windows shown by `view` get their panes.
    VelRmaPreviews(QMainWindow& main, VelQtView& view);
    ~VelRmaPreviews() override;

    /// Follows `session` (null: none). Must be called with null before a session goes: the
    /// panes let go of its scene.
    void SetSession(VelRmaSession* session, const QString& imageFolder);
    /// Shows `shader` (null: nothing) in the main window's dock.
    void Select(const VelRmaShaderObject* shader);
    /// Gives the browser's rows whose data at `role` names a shader a swatch of it.
    void DecorateBrowser(QTreeWidget& browser, int role);

    VelPreviewPane* MainPane() const { return Main; }
    /// The pane of the editor window shown as `window`, or null.
    VelPreviewPane* PaneOf(const QWidget* window) const;

private:
    void AttachEditorPanes();
    VelPreviewPane* MakePane(const VelRmaShaderObject* shader, QWidget* parent);

    QMainWindow& MainWindow;
    VelQtView& View;
    VelRmaSession* Session = nullptr;
    QString ImageFolder;
    QDockWidget* Dock = nullptr;
    VelPreviewPane* Main = nullptr;
    std::map<const QWidget*, QPointer<VelPreviewPane>> EditorPanes;
    bool Folded = false;
};
