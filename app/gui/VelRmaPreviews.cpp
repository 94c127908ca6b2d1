#include "app/gui/VelRmaPreviews.h"

#include "app/session/VelRmaSession.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewBinding.h"
#include "host/preview/VelPreviewPane.h"
#include "host/qt/VelQtView.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace {

// Where the folding of the panes is kept between runs: the user's settings of the application.
QSettings Settings() {
    const QString organization = QCoreApplication::organizationName().isEmpty()
                                     ? QStringLiteral("velrma")
                                     : QCoreApplication::organizationName();
    return QSettings(QSettings::UserScope, organization, QCoreApplication::applicationName());
}

// The last folding chosen anywhere: a pane whose own folding is not known yet starts so.
const char* const FoldedKey = "preview/folded";
// The folding of each editor's pane, by its shader's name, and of the main window's dock.
const char* const EditorFoldedGroup = "preview/editorFolded";
const char* const MainFoldedKey = "preview/mainFolded";

// A shader's name as one settings key: '/' and '\\' would open groups, so they are escaped.
QString FoldKey(const QString& shader) {
    return QString::fromLatin1(QUrl::toPercentEncoding(shader));
}

} // namespace

VelRmaPreviews::VelRmaPreviews(QMainWindow& main, VelQtView& view)
    : QObject(&main), MainWindow(main), View(view) {
    Folded = Settings().value(FoldedKey, false).toBool();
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

void VelRmaPreviews::KeepFolding(VelPreviewPane* pane, const QString& foldKey) {
    pane->SetCollapsed(Settings().value(foldKey, Folded).toBool());
    connect(pane, &VelPreviewPane::CollapsedChanged, this, [this, foldKey](bool folded) {
        Folded = folded;
        QSettings settings = Settings();
        settings.setValue(FoldedKey, folded);
        settings.setValue(foldKey, folded);
    });
}

void VelRmaPreviews::SetSession(VelRmaSession* session, const QString& imageFolder) {
    for (auto& entry : EditorPanes)
        delete entry.second.data();
    EditorPanes.clear();
    delete Main;
    Main = nullptr;
    Swatches.clear();
    Session = session;
    ImageFolder = imageFolder;
    if (!Session)
        return;
    Main = new VelPreviewPane(Session->GetScene(), Session->DefaultShader(), Dock);
    Main->SetImageFolder(ImageFolder);
    KeepFolding(Main, QString::fromLatin1(MainFoldedKey));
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

VelPreviewPane* VelRmaPreviews::AddEditorPane(VelQtView& view, VelRmaSession& session,
                                              const VelRmaEditorWindow* editor,
                                              const QString& imageFolder) {
    QWidget* window = editor ? view.WidgetFor(editor) : nullptr;
    auto* shader =
        editor ? dynamic_cast<const VelRmaShaderObject*>(editor->GetEditedObject()) : nullptr;
    if (!window || !shader)
        return nullptr;
    auto* pane = new VelPreviewPane(session.GetScene(), shader, window);
    pane->SetImageFolder(imageFolder);
    // Beside the panel; the view sizes the window to both once it is placed.
    if (!view.AddPane(window, pane)) {
        delete pane;
        return nullptr;
    }
    return pane;
}

void VelRmaPreviews::AttachEditorPanes() {
    if (!Session)
        return;
    for (VelRmaEditorWindow* editor : Session->GetWindows().GetWindows()) {
        QWidget* window = View.WidgetFor(editor);
        if (!window || PaneOf(window))
            continue;
        VelPreviewPane* pane = AddEditorPane(View, *Session, editor, ImageFolder);
        if (!pane)
            continue;
        // Each editor keeps the folding of its own pane, by the shader it edits.
        KeepFolding(pane,
                    QString::fromLatin1(EditorFoldedGroup) + QLatin1Char('/') +
                        FoldKey(QString::fromStdString(pane->Shader()->GetObjectName().Str())));
        EditorPanes[window] = pane;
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
        const VelPreviewSurface surface = VelPreviewBinding::Describe(shader);
        auto known = Swatches.find(shader);
        if (known == Swatches.end() || !known->second.Surface.DrawsLike(surface)) {
            QString error;
            const QImage swatch = renderer.Render(surface, VelPreviewShape::Sphere, 32, error);
            if (swatch.isNull())
                continue;
            ++SwatchCount;
            known =
                Swatches
                    .insert_or_assign(shader, Swatch{surface, QIcon(QPixmap::fromImage(swatch))})
                    .first;
        }
        (*it)->setIcon(0, known->second.Icon);
    }
}
