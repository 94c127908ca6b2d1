#include "app/gui/VelRmaPreviews.h"

#include "app/session/VelRmaSession.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewBinding.h"
#include "host/preview/VelPreviewPane.h"
#include "host/qt/VelQtView.h"

#include <QBoxLayout>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

VelRmaPreviews::VelRmaPreviews(QMainWindow& main, VelQtView& view)
    : QObject(&main), MainWindow(main), View(view) {
    Dock = new QDockWidget(tr("Preview"), &main);
    Dock->setObjectName(QStringLiteral("previewDock"));
    main.addDockWidget(Qt::RightDockWidgetArea, Dock);
    // A window is told of as it is made, before its editor is set up: the panes are added once
    // the event loop runs again.
    connect(&view, &VelQtView::WindowsChanged, this,
            [this] { QTimer::singleShot(0, this, &VelRmaPreviews::AttachEditorPanes); });
}

VelRmaPreviews::~VelRmaPreviews() {
    SetSession(nullptr, QString());
}

VelPreviewPane* VelRmaPreviews::MakePane(const VelRmaShaderObject* shader, QWidget* parent) {
    auto* pane = new VelPreviewPane(Session->GetScene(), shader, parent);
    pane->SetImageFolder(ImageFolder);
    pane->SetCollapsed(Folded);
    connect(pane, &VelPreviewPane::CollapsedChanged, this,
            [this](bool folded) { Folded = folded; });
    return pane;
}

void VelRmaPreviews::SetSession(VelRmaSession* session, const QString& imageFolder) {
    for (auto& entry : EditorPanes)
        delete entry.second.data();
    EditorPanes.clear();
    delete Main;
    Main = nullptr;
    Session = session;
    ImageFolder = imageFolder;
    if (!Session)
        return;
    Main = MakePane(Session->DefaultShader(), Dock);
    Main->SetPictureSize(200);
    Dock->setWidget(Main);
    AttachEditorPanes();
}

void VelRmaPreviews::Select(const VelRmaShaderObject* shader) {
    if (Main)
        Main->SetShader(shader);
}

VelPreviewPane* VelRmaPreviews::PaneOf(const QWidget* window) const {
    auto found = EditorPanes.find(window);
    return found == EditorPanes.end() ? nullptr : found->second.data();
}

void VelRmaPreviews::AttachEditorPanes() {
    if (!Session)
        return;
    for (VelRmaEditorWindow* editor : Session->GetWindows().GetWindows()) {
        QWidget* window = View.WidgetFor(editor);
        auto* shader = dynamic_cast<const VelRmaShaderObject*>(editor->GetEditedObject());
        auto* column = window ? qobject_cast<QBoxLayout*>(window->layout()) : nullptr;
        if (!shader || !column || PaneOf(window))
            continue;
        VelPreviewPane* pane = MakePane(shader, window);
        column->addWidget(pane);
        EditorPanes[window] = pane;
        // The window grows by the pane rather than squeezing the panel, once the view has sized
        // it to the panel.
        QPointer<QWidget> grown(window);
        QTimer::singleShot(0, pane, [grown, pane] {
            if (!grown)
                return;
            auto* scroll = grown->findChild<QScrollArea*>();
            const int panel = scroll && scroll->widget()
                                  ? scroll->widget()->sizeHint().height() + 2 * scroll->frameWidth()
                                  : grown->height();
            const int wanted = panel + grown->layout()->spacing() + pane->sizeHint().height();
            const int limit = grown->screen()->availableGeometry().height() * 9 / 10;
            grown->resize(std::max(grown->width(), pane->sizeHint().width()),
                          std::min(limit, std::max(grown->height(), wanted)));
        });
    }
    // Windows that went took their panes with them.
    for (auto entry = EditorPanes.begin(); entry != EditorPanes.end();)
        entry = entry->second ? std::next(entry) : EditorPanes.erase(entry);
}

void VelRmaPreviews::DecorateBrowser(QTreeWidget& browser, int role) {
    VelPreviewRenderer& renderer = VelPreviewPane::SharedRenderer();
    QString why;
    if (!Session || !renderer.IsAvailable(why))
        return;
    renderer.SetImageFolder(ImageFolder);
    for (QTreeWidgetItemIterator it(&browser); *it; ++it) {
        auto* shader =
            reinterpret_cast<const VelRmaShaderObject*>((*it)->data(0, role).value<quintptr>());
        if (!shader)
            continue;
        QString error;
        const QImage swatch = renderer.Render(VelPreviewBinding::Describe(shader),
                                              VelPreviewShape::Sphere, 32, error);
        if (!swatch.isNull())
            (*it)->setIcon(0, QIcon(QPixmap::fromImage(swatch)));
    }
}
