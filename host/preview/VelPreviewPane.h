// VelPreviewPane: a Qt widget that shows the rendered preview of one shader and follows the
// model: every change the scene's history tells of (an edit, a drag's live values, an undo or a
// redo) schedules one redraw for the next turn of the event loop, so that any number of changes
// in one turn cost one picture, and a picture is drawn only when the surface changed.
//
// A header button folds the pane away (the picture is then neither drawn nor kept current until
// it is unfolded) and a combo chooses the shape. Where no renderer can run, the pane shows why
// in one line instead of a picture. All panes of the process share one renderer
// (SharedRenderer), made on first use.
#pragma once

#include "host/model/VelRmaChangeHistory.h"
#include "host/preview/VelPreviewRenderer.h"
#include "host/preview/VelPreviewSurface.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class VelPreviewPicture;
class QToolButton;
class VelRmaScene;
class VelRmaShaderObject;

class VelPreviewPane : public QWidget, private VelRmaChangeListener {
    Q_OBJECT
public:
    /// A pane showing `shader` of `scene` (both must outlive the pane; a null shader shows
    /// "no material"). The pane listens to the scene's history until it is destroyed.
    VelPreviewPane(VelRmaScene& scene, const VelRmaShaderObject* shader, QWidget* parent = nullptr);
    ~VelPreviewPane() override;

    /// The renderer every pane uses; needs the QGuiApplication. Valid until the application's
    /// end (it is released when the application is about to quit).
    static VelPreviewRenderer& SharedRenderer();
    /// Destroys the shared renderer (made again on next use). A host whose application does not
    /// end through its event loop (aboutToQuit) calls this before the application goes.
    static void ReleaseSharedRenderer();

    void SetShader(const VelRmaShaderObject* shader);
    const VelRmaShaderObject* Shader() const { return Shown; }
    /// Relative map files are found in `folder` (the scene's).
    void SetImageFolder(const QString& folder);
    void SetShape(VelPreviewShape shape);
    /// Pixels of the square picture (at least 16; 160 by default).
    void SetPictureSize(int size);

    /// Folds the pane away or unfolds it (which draws the picture at once when it is stale).
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const { return Collapsed; }

    /// Draws now what a scheduled redraw would (for pictures of the window and tests).
    void Flush();
    /// The picture shown (null when none could be drawn or none is drawn yet).
    const QImage& Picture() const { return Current; }
    /// The line under the picture: empty, "approximate: ..." or why no picture is drawn.
    QString Status() const;
    /// The pictures this pane had the renderer draw (a surface drawn before counts none).
    int Redraws() const { return RedrawCount; }
    /// Whether a redraw is scheduled and not done yet.
    bool IsPending() const { return Pending; }

signals:
    void CollapsedChanged(bool collapsed);

private:
    void OnModelChanged(const VelRmaChange& change, ChangeCause cause) override;
    void Schedule();
    void Redraw();

    VelRmaScene& Scene;
    const VelRmaShaderObject* Shown = nullptr;
    QString ImageFolder;
    VelPreviewShape Shape = VelPreviewShape::Sphere;
    int PictureSize = 160;
    bool Collapsed = false;
    bool Pending = false;
    bool Stale = true;
    int RedrawCount = 0;
    VelPreviewSurface LastSurface;
    bool HasLast = false;
    QImage Current;
    QStringList LastWarnings;
    QToolButton* Header = nullptr;
    QComboBox* ShapeBox = nullptr;
    VelPreviewPicture* PictureLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QWidget* Body = nullptr;
};
