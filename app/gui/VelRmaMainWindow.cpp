#include "app/gui/VelRmaMainWindow.h"
#include "app/gui/VelRmaPanelRows.h"
#include "app/gui/VelRmaPreviews.h"
#include "app/gui/VelRmaRowActions.h"

#include "app/session/VelRmaParameterInfo.h"
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderManager.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/qt/VelQtView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>

namespace {

QString ToQt(const VelString& text) {
    return QString::fromUtf8(text.Str().data(), static_cast<int>(text.Str().size()));
}

QString Shown(const VelRmaModelObject& object) {
    return object.GetDisplayName().IsEmpty() ? ToQt(object.GetObjectName())
                                             : ToQt(object.GetDisplayName());
}

constexpr int ShaderRole = Qt::UserRole + 1;

// A shader and, below it, the shaders its parameters are connected to.
void AddShader(QTreeWidgetItem* parent, VelRmaShaderObject* shader,
               std::set<const VelRmaShaderObject*>& path) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, Shown(*shader));
    item->setText(1, QObject::tr("shader"));
    item->setData(0, ShaderRole, QVariant::fromValue(reinterpret_cast<quintptr>(shader)));
    item->setToolTip(0, QObject::tr("Double-click to open its editor"));
    if (!path.insert(shader).second)
        return;
    for (VelRmaParameterObject* parameter : shader->GetParameterObjects())
        if (VelRmaShaderObject* connected = parameter->GetConnectedShaderObject())
            if (!path.count(connected))
                AddShader(item, connected, path);
    path.erase(shader);
}

} // namespace

VelRmaMainWindow::VelRmaMainWindow(const std::string& modulePath,
                                   const std::vector<std::string>& libraries, QWidget* parent)
    : QMainWindow(parent), ModulePath(modulePath), Libraries(libraries), View(new VelQtView) {
    Browser = new QTreeWidget(this);
    Browser->setColumnCount(2);
    Browser->setHeaderLabels({tr("Scene"), tr("Kind")});
    Browser->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Browser->header()->setStretchLastSection(false);
    setCentralWidget(Browser);
    connect(Browser, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        auto* shader =
            reinterpret_cast<VelRmaShaderObject*>(item->data(0, ShaderRole).value<quintptr>());
        if (!shader)
            return;
        std::string message;
        if (!OpenShader(shader, message))
            ShowError(QString::fromStdString(message));
    });

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), QKeySequence::Open, this, &VelRmaMainWindow::Open);
    file->addAction(tr("&Save"), QKeySequence::Save, this, &VelRmaMainWindow::Save);
    file->addAction(tr("Save &As..."), QKeySequence::SaveAs, this, &VelRmaMainWindow::SaveAs);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    UndoAction = edit->addAction(tr("&Undo"), this, &VelRmaMainWindow::Undo);
    RedoAction = edit->addAction(tr("&Redo"), this, &VelRmaMainWindow::Redo);
    // From the editor windows too: they are windows of their own.
    UndoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    RedoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    UndoAction->setShortcutContext(Qt::ApplicationShortcut);
    RedoAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(edit, &QMenu::aboutToShow, this, &VelRmaMainWindow::UpdateEditMenu);
    UpdateEditMenu();
    // A row's menu, from its label or any of its widgets: copy, paste, reset to default.
    View->SetRowHost(std::make_unique<VelRmaRowActions>([this] { return Session.get(); }));
    // Panels in sections with a filter; which sections are closed is kept between runs.
    View->SetPanelRows(VelRmaPanelRows([this] { return Session.get(); }));
    View->SetSectionFile(
        QSettings(QSettings::UserScope,
                  QCoreApplication::organizationName().isEmpty()
                      ? QStringLiteral("velrma")
                      : QCoreApplication::organizationName(),
                  QCoreApplication::applicationName() + QStringLiteral("-sections"))
            .fileName());
    WindowMenu = menuBar()->addMenu(tr("&Window"));
    connect(WindowMenu, &QMenu::aboutToShow, this, &VelRmaMainWindow::FillWindowMenu);
    FillWindowMenu();

    connect(View.get(), &VelQtView::InputDelivered, this, &VelRmaMainWindow::Delivered);
    connect(View.get(), &VelQtView::WindowsChanged, this, &VelRmaMainWindow::FillWindowMenu);
    // The selected row's material (or shader) is shown in the preview dock.
    Previews = new VelRmaPreviews(*this, *View);
    connect(Browser, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        for (; item; item = item->child(0)) {
            if (auto* shader = reinterpret_cast<const VelRmaShaderObject*>(
                    item->data(0, ShaderRole).value<quintptr>())) {
                Previews->Select(shader);
                return;
            }
        }
    });
    resize(640, 480);
    UpdateTitle();
}

VelRmaMainWindow::~VelRmaMainWindow() {
    // The previews let go of the scene first; the editors go with the session, and the view
    // sees them go.
    Previews->SetSession(nullptr, QString());
    Session.reset();
    VelDialogEvents::FlushDelayedDestructions();
    View.reset();
}

bool VelRmaMainWindow::LoadScene(const QString& path, std::string& message) {
    auto session = std::make_unique<VelRmaSession>(std::cout);
    // The view's icons are found on the catalog search path, which the host sets.
    session->AddCatalogFolder(View->GetResourceFolder().toStdString());
    if (!session->LoadModule(ModulePath, message) ||
        !session->LoadScene(path.toStdString(), message, Libraries))
        return false;
    // The former editors close with their session; the new manager is installed already.
    Previews->SetSession(nullptr, QString());
    Session = std::move(session);
    VelDialogEvents::FlushDelayedDestructions();
    ScenePath = path;
    View->SetImageFolder(QFileInfo(path).absolutePath());
    Previews->SetSession(Session.get(), QFileInfo(path).absolutePath());
    setWindowModified(false);
    RefreshBrowser();
    UpdateTitle();
    UpdateEditMenu();
    statusBar()->showMessage(tr("Double-click a shader to open its editor"));
    return true;
}

bool VelRmaMainWindow::OpenShader(const std::string& name, std::string& message) {
    if (!Session) {
        message = "no scene is loaded";
        return false;
    }
    return Session->OpenEditor(name, message);
}

bool VelRmaMainWindow::OpenShader(VelRmaShaderObject* shader, std::string& message) {
    VelRmaShaderManager* manager = VelRmaShaderManager::GetManager();
    if (!Session || !manager || !shader) {
        message = "no scene is loaded";
        return false;
    }
    // Through a reference: the shader is known here, and a pointer conversion's null branch
    // makes the optimiser warn.
    VelIRmaShader& asShader = *shader;
    VelIMaterialEditorDialog_var editor(&asShader);
    if (!editor) {
        message = "shader '" + shader->GetObjectName().Str() +
                  "' offers no material editor (is the module loaded?)";
        return false;
    }
    VelDialogEvents::DispatchScope action;
    if (FAILED(manager->EditShader(editor))) {
        message =
            "the editor of shader '" + shader->GetObjectName().Str() + "' could not be opened";
        return false;
    }
    return true;
}

void VelRmaMainWindow::RefreshBrowser() {
    Browser->clear();
    if (!Session)
        return;
    VelRmaScene& scene = Session->GetScene();
    for (VelRmaDocument* document : scene.GetDocuments()) {
        auto* documentItem = new QTreeWidgetItem(Browser);
        documentItem->setText(0, Shown(*document));
        documentItem->setText(1, tr("document"));
        for (VelRmaMaterial* material : scene.GetMaterials(document)) {
            auto* materialItem = new QTreeWidgetItem(documentItem);
            materialItem->setText(0, Shown(*material));
            materialItem->setText(1, tr("material"));
            std::set<const VelRmaShaderObject*> path;
            for (VelRmaShaderObject* shader : material->GetContainerObject()->GetShaderObjects())
                AddShader(materialItem, shader, path);
        }
    }
    Browser->expandAll();
    Browser->resizeColumnToContents(1);
    Previews->DecorateBrowser(*Browser, ShaderRole);
}

void VelRmaMainWindow::Open() {
    if (!ConfirmDiscard())
        return;
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Open a scene"), QFileInfo(ScenePath).absolutePath(),
                                     tr("Scenes (*.json *.mtlx);;All files (*)"));
    if (path.isEmpty())
        return;
    std::string message;
    if (!LoadScene(path, message))
        ShowError(QString::fromStdString(message));
}

bool VelRmaMainWindow::Save() {
    if (ScenePath.isEmpty())
        return SaveAs();
    return SaveTo(ScenePath);
}

bool VelRmaMainWindow::SaveAs() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the scene as"), ScenePath,
                                                      tr("Scenes (*.json *.mtlx);;All files (*)"));
    if (path.isEmpty())
        return false;
    return SaveTo(path);
}

bool VelRmaMainWindow::SaveTo(const QString& path) {
    if (!Session) {
        ShowError(tr("no scene is loaded"));
        return false;
    }
    std::string message;
    if (!Session->Save(path.toStdString(), message)) {
        ShowError(QString::fromStdString(message));
        return false;
    }
    ScenePath = path;
    // The file now holds the model as it is: undoing from here makes it unsaved again.
    Session->GetScene().GetHistory().SetClean();
    ShowUnsaved();
    UpdateTitle();
    statusBar()->showMessage(
        message.empty() ? tr("Saved %1").arg(path) : QString::fromStdString(message), 5000);
    return true;
}

bool VelRmaMainWindow::ConfirmDiscard() {
    if (!isWindowModified())
        return true;
    if (!Interactive)
        return false;
    const auto answer = QMessageBox::question(
        this, tr("Unsaved changes"), tr("The scene has changes that are not saved. Save them?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return Save();
    return answer == QMessageBox::Discard;
}

void VelRmaMainWindow::closeEvent(QCloseEvent* event) {
    if (!ConfirmDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
    // Quitting from the main window ends the application, also with editors open: exit, not
    // quit, which would ask the editor windows first, and they only close through the toolkit.
    QApplication::exit(0);
}

void VelRmaMainWindow::ShowError(const QString& message) {
    std::cerr << "velrma: " << message.toStdString() << "\n";
    if (Interactive)
        QMessageBox::critical(this, tr("velrma"), message);
}

void VelRmaMainWindow::Delivered(VelUserInputResult::Status status, const QString& message) {
    if (status == VelUserInputResult::Status::Done) {
        Changed();
        return;
    }
    // A refusal is a click that did not take; an action whose callback failed is an error.
    if (status == VelUserInputResult::Status::Failed) {
        // What the action changed before its callback failed is in the history.
        ShowUnsaved();
        if (Interactive)
            QMessageBox::critical(this, tr("velrma"), message);
    } else {
        statusBar()->showMessage(message, 8000);
    }
}

void VelRmaMainWindow::FillWindowMenu() {
    WindowMenu->clear();
    QAction* browser = WindowMenu->addAction(tr("Scene browser"), this, [this] {
        raise();
        activateWindow();
    });
    browser->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    WindowMenu->addSeparator();
    int number = 0;
    for (QWidget* window : View->Windows()) {
        // Undo and redo reach every editor window, also while the main window is hidden.
        window->addAction(UndoAction);
        window->addAction(RedoAction);
        if (!window->isVisible())
            continue;
        ++number;
        QAction* action = WindowMenu->addAction(
            QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle()), window, [window] {
                window->raise();
                window->activateWindow();
            });
        if (number <= 9)
            action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
    }
    if (number == 0)
        WindowMenu->addAction(tr("(no editor open)"))->setEnabled(false);
}

void VelRmaMainWindow::UpdateTitle() {
    const QString scene = ScenePath.isEmpty() ? tr("no scene") : QFileInfo(ScenePath).fileName();
    setWindowTitle(QStringLiteral("%1[*] - velrma").arg(scene));
}

void VelRmaMainWindow::ShowUnsaved() {
    // The history's clean point, not a count of inputs: opening, looking and cancelling change
    // nothing, and undoing back to the saved model clears the mark.
    setWindowModified(Session && !Session->GetScene().GetHistory().IsClean());
}

void VelRmaMainWindow::Changed() {
    ShowUnsaved();
    UpdateTitle();
    RefreshBrowser();
    UpdateEditMenu();
}

void VelRmaMainWindow::UpdateEditMenu() {
    const VelRmaChangeHistory* history = Session ? &Session->GetScene().GetHistory() : nullptr;
    UndoAction->setEnabled(history && history->GetUndoCount() > 0);
    RedoAction->setEnabled(history && history->GetRedoCount() > 0);
}

bool VelRmaMainWindow::Undo() {
    return UndoOrRedo(true);
}

bool VelRmaMainWindow::Redo() {
    return UndoOrRedo(false);
}

bool VelRmaMainWindow::UndoOrRedo(bool undo) {
    std::string problem;
    if (!Session) {
        statusBar()->showMessage(tr("no scene is loaded"), 8000);
        return false;
    }
    if (!Session->UndoStep(undo, problem)) {
        std::cerr << "velrma: " << problem << "\n";
        statusBar()->showMessage(QString::fromStdString(problem), 8000);
        UpdateEditMenu();
        return false;
    }
    Changed();
    statusBar()->showMessage(undo ? tr("Undone") : tr("Redone"), 3000);
    return true;
}

namespace {

// The shader of `window`'s panel and parameter `position` of it, or null.
VelRmaParameterObject* RowParameter(VelRmaEditorWindow* window, int position) {
    auto* shader = dynamic_cast<VelRmaShaderObject*>(
        VelRmaModelObject::FromObject(window ? window->GetEditedObject() : nullptr));
    if (!shader || position < 1 ||
        position > static_cast<int>(shader->GetParameterObjects().size()))
        return nullptr;
    return shader->GetParameterObjects()[static_cast<std::size_t>(position - 1)];
}

} // namespace

bool VelRmaMainWindow::ResetRow(VelRmaEditorWindow* window, int position) {
    if (!Session)
        return false;
    const auto& windows = Session->GetWindows().GetWindows();
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        return false;
    VelRmaParameterObject* parameter = RowParameter(window, position);
    std::string problem;
    if (!parameter || !Session->ResetToDefault(*parameter, problem)) {
        if (!problem.empty()) {
            std::cerr << "velrma: " << problem << "\n";
            statusBar()->showMessage(QString::fromStdString(problem), 8000);
        }
        return false;
    }
    Changed();
    return true;
}
