// VelRmaPreviews: the rendered previews of the desktop host: a dock of the main window showing
// the material selected in the scene browser, a pane beside the panel of each shader editor
// window (VelQtView::AddPane), and small swatches as the browser's icons of shaders. Each pane
// follows the model live (VelPreviewPane). Each editor's pane keeps its own folding, by the
// shader it edits, and so does the dock, in this run and the next (the user's settings of the
// application); a pane of a shader never folded or unfolded before starts as the last pane was
// left. Where no renderer can run (no
// OpenGL, as on the offscreen platform), the panes say why and the browser has no swatches.
#pragma once

#include "host/preview/VelPreviewSurface.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>

class QDockWidget;
class QMainWindow;
class QTreeWidget;
class VelPreviewPane;
class VelQtView;
class VelRmaEditorWindow;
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
    /// Gives the browser's rows whose data at `role` names a shader a swatch of it. A swatch is
    /// drawn again only when its shader's surface changed since it was last drawn.
    void DecorateBrowser(QTreeWidget& browser, int role);
    /// The swatches drawn so far (for tests: a refresh without changes draws none).
    int SwatchesDrawn() const { return SwatchCount; }

    /// Puts a preview pane beside the panel of `editor` when it edits a shader and `view` shows
    /// it (unfolded, following `session`'s scene; map files found in `imageFolder`), and answers
    /// it; null otherwise. The pane belongs to the window and must go before the session does.
    static VelPreviewPane* AddEditorPane(VelQtView& view, VelRmaSession& session,
                                         const VelRmaEditorWindow* editor,
                                         const QString& imageFolder);

    VelPreviewPane* MainPane() const { return Main; }
    /// The pane of the editor window shown as `window`, or null.
    VelPreviewPane* PaneOf(const QWidget* window) const;

private:
    void AttachEditorPanes();
    /// Folds `pane` as the settings' `foldKey` say (or as the last folding chosen), and keeps
    /// its folding there.
    void KeepFolding(VelPreviewPane* pane, const QString& foldKey);

    QMainWindow& MainWindow;
    VelQtView& View;
    VelRmaSession* Session = nullptr;
    QString ImageFolder;
    QDockWidget* Dock = nullptr;
    VelPreviewPane* Main = nullptr;
    std::map<const QWidget*, QPointer<VelPreviewPane>> EditorPanes;
    struct Swatch {
        VelPreviewSurface Surface;
        QIcon Icon;
    };
    std::map<const VelRmaShaderObject*, Swatch> Swatches;
    int SwatchCount = 0;
    bool Folded = false;
};
