/*
 * Keeps the preview of one shader current without drawing more than needed. Setters and model
 * changes end in Schedule, which marks the pane stale and queues a single zero-delay timer; Redraw
 * then reads the surface again and decides whether to ask the shared renderer for a picture. Stale
 * means the shown state is out of date, Pending that a redraw is queued, and HasLast that
 * LastSurface describes the current picture. Shape, size and folder are not part of the surface,
 * so changing them clears HasLast to force a new request.
 */
#include "host/preview/VelPreviewPane.h"

#include "host/model/VelRmaScene.h"
#include "host/preview/VelPreviewBinding.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// The picture, painted as it is (no conversion to a pixmap), or a line of text in its place.
class VelPreviewPicture : public QWidget {
public:
    explicit VelPreviewPicture(QWidget* parent) : QWidget(parent) {}
    void SetImage(const QImage& image) {
        Image = image;
        Text.clear();
        update();
    }
    // Drops the image, because paintEvent prefers an image to text; an empty text leaves the area
    // blank.
    void SetText(const QString& text) {
        Image = QImage();
        Text = text;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!Image.isNull()) {
            // The image's size is in device pixels and the widget's in logical ones, so it is
            // divided first: 160 pixels at ratio 2 cover 80, and start at 60 in a widget 200 wide.
            const QSize size = Image.size() / Image.devicePixelRatio();
            painter.drawImage(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                              Image);
        } else if (!Text.isEmpty()) {
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, Text);
        }
    }

private:
    QImage Image;
    QString Text;
};

namespace {

std::unique_ptr<VelPreviewRenderer>& SharedSlot() {
    static std::unique_ptr<VelPreviewRenderer> renderer;
    return renderer;
}

} // namespace

VelPreviewRenderer& VelPreviewPane::SharedRenderer() {
    std::unique_ptr<VelPreviewRenderer>& slot = SharedSlot();
    if (!slot) {
        slot = std::make_unique<VelPreviewRenderer>();
        // The renderer's OpenGL objects must go while the application still runs: when its
        // event loop ends, or, where none ran (a test, a command), when the application object
        // goes, before it takes the platform's windows down with it.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            QObject::connect(application, &QCoreApplication::aboutToQuit,
                             [] { SharedSlot().reset(); });
            // A static is initialised once, so the routine is registered once however often the
            // renderer is made again. Resetting an empty slot does nothing, so both hooks may run.
            static const bool added = (qAddPostRoutine([] { SharedSlot().reset(); }), true);
            (void)added;
        }
    }
    return *slot;
}

// Panes hold their last picture themselves, so what they show survives this.
void VelPreviewPane::ReleaseSharedRenderer() {
    SharedSlot().reset();
}

VelPreviewPane::VelPreviewPane(VelRmaScene& scene, const VelRmaShaderObject* shader,
                               QWidget* parent)
    : QWidget(parent), Scene(scene), Shown(shader) {
    setObjectName(QStringLiteral("previewPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout();
    Header = new QToolButton(this);
    Header->setObjectName(QStringLiteral("previewHeader"));
    Header->setText(tr("Preview"));
    Header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Header->setArrowType(Qt::DownArrow);
    Header->setAutoRaise(true);
    Header->setCheckable(true);
    Header->setChecked(true);
    ShapeBox = new QComboBox(this);
    ShapeBox->setObjectName(QStringLiteral("previewShape"));
    // The items must follow the values of VelPreviewShape, since the index is cast to it.
    ShapeBox->addItems({tr("Sphere"), tr("Plane"), tr("Cube")});
    top->addWidget(Header);
    top->addStretch(1);
    top->addWidget(ShapeBox);
    layout->addLayout(top);
    Body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(Body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    PictureLabel = new VelPreviewPicture(Body);
    PictureLabel->setObjectName(QStringLiteral("previewPicture"));
    PictureLabel->setMinimumSize(PictureSize, PictureSize);
    StatusLabel = new QLabel(Body);
    StatusLabel->setObjectName(QStringLiteral("previewStatus"));
    StatusLabel->setWordWrap(true);
    StatusLabel->setVisible(false);
    bodyLayout->addWidget(PictureLabel);
    bodyLayout->addWidget(StatusLabel);
    layout->addWidget(Body);

    // Connected only after the check state and the items are set, so that setting them does not
    // call these slots.
    connect(Header, &QToolButton::toggled, this, [this](bool open) { SetCollapsed(!open); });
    connect(ShapeBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { SetShape(static_cast<VelPreviewShape>(index)); });
    Scene.GetHistory().AddListener(this);
    Schedule();
}

VelPreviewPane::~VelPreviewPane() {
    Scene.GetHistory().RemoveListener(this);
}

// HasLast stays set, so a shader whose surface draws like the last one keeps the picture.
void VelPreviewPane::SetShader(const VelRmaShaderObject* shader) {
    if (shader == Shown)
        return;
    Shown = shader;
    Schedule();
}

void VelPreviewPane::SetImageFolder(const QString& folder) {
    ImageFolder = folder;
    HasLast = false;
    Schedule();
}

void VelPreviewPane::SetShape(VelPreviewShape shape) {
    if (shape == Shape)
        return;
    Shape = shape;
    if (ShapeBox->currentIndex() != static_cast<int>(shape)) {
        const QSignalBlocker blocker(ShapeBox);
        ShapeBox->setCurrentIndex(static_cast<int>(shape));
    }
    HasLast = false;
    Schedule();
}

void VelPreviewPane::SetPictureSize(int size) {
    // 16 is the smallest size Render accepts.
    PictureSize = std::max(16, size);
    PictureLabel->setMinimumSize(PictureSize, PictureSize);
    HasLast = false;
    Schedule();
}

void VelPreviewPane::SetCollapsed(bool collapsed) {
    if (collapsed == Collapsed)
        return;
    Collapsed = collapsed;
    {
        const QSignalBlocker blocker(Header);
        Header->setChecked(!collapsed);
    }
    Header->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    Body->setVisible(!collapsed);
    ShapeBox->setVisible(!collapsed);
    // A change made while folded only set Stale, so it is drawn now; without one the kept picture
    // still holds.
    if (!collapsed && Stale)
        Redraw();
    emit CollapsedChanged(collapsed);
}

void VelPreviewPane::Flush() {
    if (Pending || Stale)
        Redraw();
}

QString VelPreviewPane::Status() const {
    // As shown once the pane is (a pane just added to a shown window is shown a turn later).
    return StatusLabel->isVisibleTo(const_cast<VelPreviewPane*>(this)) ? StatusLabel->text()
                                                                       : QString();
}

void VelPreviewPane::OnModelChanged(const VelRmaChange&, ChangeCause) {
    // Any change may reach the shown shader through its connections; the surface read again
    // decides whether anything is drawn.
    Schedule();
}

void VelPreviewPane::Schedule() {
    Stale = true;
    if (Pending || Collapsed)
        return;
    Pending = true;
    // Flush or unfolding may draw before the timer fires, and the check then skips a second
    // drawing. With `this` as context, the timer does nothing once the pane is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (Pending)
            Redraw();
    });
}

void VelPreviewPane::Redraw() {
    // Cleared even when folded, or Schedule would queue nothing after unfolding; Stale stays set
    // for SetCollapsed to see.
    Pending = false;
    if (Collapsed)
        return;
    Stale = false;
    if (!Shown) {
        Current = QImage();
        PictureLabel->SetText(tr("No material"));
        StatusLabel->setVisible(false);
        HasLast = false;
        return;
    }
    const VelPreviewSurface surface = VelPreviewBinding::Describe(Shown);
    if (!HasLast || !surface.DrawsLike(LastSurface) || Current.isNull()) {
        VelPreviewRenderer& renderer = SharedRenderer();
        renderer.SetImageFolder(ImageFolder);
        // Render may return a picture it already holds, so the difference is 0 or 1.
        const int before = renderer.FramesDrawn();
        QString error;
        const QImage picture = renderer.Render(surface, Shape, PictureSize, error);
        RedrawCount += renderer.FramesDrawn() - before;
        if (picture.isNull()) {
            Current = QImage();
            // Forgetting the surface makes the next redraw try again even if the surface is
            // unchanged.
            HasLast = false;
            PictureLabel->SetText(QString());
            StatusLabel->setText(tr("No preview: %1").arg(error));
            StatusLabel->setVisible(true);
            return;
        }
        Current = picture;
        // Copied because the next pane to draw replaces the shared renderer's list.
        LastWarnings = renderer.Warnings();
        PictureLabel->SetImage(picture);
    }
    LastSurface = surface;
    HasLast = true;
    // Built again even when the picture was kept, from the new notes and the stored warnings:
    // notes "a" and "b" give "Approximate: a; b".
    QStringList notes;
    for (const std::string& note : surface.Notes)
        notes << QString::fromStdString(note);
    notes << LastWarnings;
    const QString line =
        notes.isEmpty() ? QString() : tr("Approximate: %1").arg(notes.join(QStringLiteral("; ")));
    StatusLabel->setText(line);
    StatusLabel->setVisible(!line.isEmpty());
}
