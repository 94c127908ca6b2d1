#include "app/gui/VelRmaMainWindow.h"
#include "app/gui/VelRmaCandidates.h"
#include "app/gui/VelRmaEditorTabs.h"
#include "app/gui/VelRmaHistoryWindow.h"
#include "app/gui/VelRmaPanelRows.h"
#include "app/gui/VelRmaPendingTyping.h"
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

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <utility>

namespace {

QString ToQt(const VelString& text) {
    return QString::fromUtf8(text.Str().data(), static_cast<int>(text.Str().size()));
}

QString Shown(const VelRmaModelObject& object) {
    return object.GetDisplayName().IsEmpty() ? ToQt(object.GetObjectName())
                                             : ToQt(object.GetDisplayName());
}

constexpr int ShaderRole = Qt::UserRole + 1;
// Where a row is in the scene: the objects from its document down to it.
constexpr int KeyRole = Qt::UserRole + 2;

// A row of the browser, in the order the tree lists them (a row, then the rows below it).
struct BrowserRow {
    int Depth = 0;
    QString Key;
    QString Text;
    QString Kind;
    VelRmaShaderObject* Shader = nullptr;
};

QString KeyOf(const QString& parentKey, const void* object) {
    return parentKey + QLatin1Char('/') + QString::number(reinterpret_cast<quintptr>(object), 16);
}

// A shader and, below it, the shaders its parameters are connected to.
void AddShader(std::vector<BrowserRow>& rows, int depth, const QString& parentKey,
               VelRmaShaderObject* shader, std::set<const VelRmaShaderObject*>& path) {
    const QString key = KeyOf(parentKey, shader);
    rows.push_back({depth, key, Shown(*shader), QObject::tr("shader"), shader});
    if (!path.insert(shader).second)
        return;
    for (VelRmaParameterObject* parameter : shader->GetParameterObjects())
        if (VelRmaShaderObject* connected = parameter->GetConnectedShaderObject())
            if (!path.count(connected))
                AddShader(rows, depth + 1, key, connected, path);
    path.erase(shader);
}

std::vector<BrowserRow> BrowserRows(VelRmaScene& scene) {
    std::vector<BrowserRow> rows;
    for (VelRmaDocument* document : scene.GetDocuments()) {
        const QString documentKey = KeyOf(QString(), document);
        rows.push_back({0, documentKey, Shown(*document), QObject::tr("document")});
        for (VelRmaMaterial* material : scene.GetMaterials(document)) {
            const QString materialKey = KeyOf(documentKey, material);
            rows.push_back({1, materialKey, Shown(*material), QObject::tr("material")});
            std::set<const VelRmaShaderObject*> path;
            for (VelRmaShaderObject* shader : material->GetContainerObject()->GetShaderObjects())
                AddShader(rows, 2, materialKey, shader, path);
        }
    }
    return rows;
}

// The browser's items in the order of BrowserRows.
std::vector<QTreeWidgetItem*> ItemsInOrder(QTreeWidget& tree) {
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        items.push_back(*it);
    return items;
}

void ShowRow(QTreeWidgetItem& item, const BrowserRow& row) {
    if (item.text(0) != row.Text)
        item.setText(0, row.Text);
    if (item.text(1) != row.Kind)
        item.setText(1, row.Kind);
}

// Where the list of File > Open Recent is kept between runs: the user's settings of the
// application.
QSettings UserSettings() {
    const QString organization = QCoreApplication::organizationName().isEmpty()
                                     ? QStringLiteral("velrma")
                                     : QCoreApplication::organizationName();
    return QSettings(QSettings::UserScope, organization, QCoreApplication::applicationName());
}

// Ctrl+Z and Ctrl+Shift+Z in a text field of an editor: the field's own undo takes back typing
// not yet committed; once it is committed (Return, the focus gone) the keys are the scene's
// Undo and Redo, as from anywhere else in the window, rather than the field's undo of texts the
// view set.
class FieldUndoKeys : public QObject {
public:
    FieldUndoKeys(QObject* owner, const QAction& undo, const QAction& redo,
                  std::function<bool(const QWidget*)> inEditor)
        : QObject(owner), Undo(undo), Redo(redo), InEditor(std::move(inEditor)) {
        setObjectName(QStringLiteral("fieldUndoKeys"));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::FocusIn)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        QLineEdit* field = widget ? qobject_cast<QLineEdit*>(widget) : nullptr;
        if (!field && qobject_cast<QAbstractSpinBox*>(widget))
            field = widget->findChild<QLineEdit*>();
        if (!field || !InEditor(widget))
            return false;
        if (event->type() == QEvent::FocusIn) {
            // Committed typing is no longer the field's to take back.
            if (!field->property(Watched).toBool()) {
                field->setProperty(Watched, true);
                connect(field, &QLineEdit::editingFinished, field,
                        [field] { field->setModified(false); });
            }
            return false;
        }
        const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
        if (key != Undo.shortcut() && key != Redo.shortcut())
            return false;
        // Not taken by the field: the application's shortcut fires.
        return !field->isModified();
    }

private:
    static constexpr const char* Watched = "velrmaUndoKeysWatched";
    const QAction& Undo;
    const QAction& Redo;
    std::function<bool(const QWidget*)> InEditor;
};

const char* const RecentKey = "recent/files";
constexpr int RecentCount = 10;

} // namespace

VelRmaMainWindow::VelRmaMainWindow(const std::string& modulePath,
                                   const std::vector<std::string>& libraries, QWidget* parent)
    : QMainWindow(parent), ModulePath(modulePath), Libraries(libraries), View(new VelQtView) {
    Browser = new QTreeWidget(this);
    Browser->setColumnCount(2);
    Browser->setHeaderLabels({tr("Scene"), tr("Kind")});
    Browser->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Browser->header()->setStretchLastSection(false);
    Browser->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Wide enough for a nested shader's name beside its kind, however wide the editors are.
    Browser->setMinimumWidth(260);
    Candidates = new VelRmaCandidates(this, *View);
    // The browser beside the editors' tabs.
    auto* sides = new QSplitter(this);
    sides->addWidget(Browser);
    EditorTabs = new VelRmaEditorTabs(sides, *View, [this](VelRmaShaderObject* shader) {
        std::string message;
        if (OpenShader(shader, message))
            return true;
        ShowError(QString::fromStdString(message));
        return false;
    });
    sides->addWidget(EditorTabs);
    connect(EditorTabs, &VelRmaEditorTabs::CurrentChanged, this, &VelRmaMainWindow::UpdateTitle);
    sides->setStretchFactor(1, 1);
    sides->setCollapsible(0, false);
    sides->setSizes({260, 620});
    setCentralWidget(sides);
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
    RecentMenu = file->addMenu(tr("Open &Recent"));
    RecentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(RecentMenu, &QMenu::aboutToShow, this, &VelRmaMainWindow::FillRecentMenu);
    FillRecentMenu();
    SaveAction = file->addAction(tr("&Save"), this, &VelRmaMainWindow::Save);
    SaveAsAction = file->addAction(tr("Save &As..."), this, &VelRmaMainWindow::SaveAs);
    file->addSeparator();
    QuitAction = file->addAction(tr("&Quit"), this, &QWidget::close);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    UndoAction = edit->addAction(tr("&Undo"), this, &VelRmaMainWindow::Undo);
    RedoAction = edit->addAction(tr("&Redo"), this, &VelRmaMainWindow::Redo);
    // From the editor windows and dialogs too: they are windows of their own. Each key is the
    // shortcut of one action, so it fires once whichever window is active. Named keys rather
    // than the platform's standard ones, which have no Save As or Quit on some platforms.
    const std::pair<QAction*, QKeySequence> keys[] = {
        {SaveAction, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {SaveAsAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {QuitAction, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {UndoAction, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {RedoAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}};
    for (const auto& [action, key] : keys) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    qApp->installEventFilter(
        new FieldUndoKeys(this, *UndoAction, *RedoAction, [this](const QWidget* widget) {
            // In an editor's window, also one shown as a tab of this window.
            for (const QWidget* at = widget; View && at; at = at->parentWidget())
                if (const VelDialog* toolkit = View->ToolkitWidgetOf(at))
                    if (!toolkit->GetParent())
                        return true;
            return false;
        }));
    edit->addSeparator();
    HistoryWindow =
        new VelRmaHistoryWindow(this, [this](bool undo) { return undo ? Undo() : Redo(); });
    edit->addAction(tr("Undo &History"), this, [this] {
        HistoryWindow->show();
        HistoryWindow->raise();
        HistoryWindow->activateWindow();
    });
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
    Typing = new VelRmaPendingTyping(*this, *View, [this] { return Interactive; });
    connect(Browser, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        for (; item; item = item->child(0)) {
            if (auto* shader = reinterpret_cast<const VelRmaShaderObject*>(
                    item->data(0, ShaderRole).value<quintptr>())) {
                Previews->Select(shader);
                return;
            }
        }
    });
    resize(960, 600);
    UpdateTitle();
    statusBar()->showMessage(tr("Open a scene with File > Open"));
}

VelRmaMainWindow::~VelRmaMainWindow() {
    // The keys' filter asks the view, which goes first.
    delete findChild<QObject*>(QStringLiteral("fieldUndoKeys"), Qt::FindDirectChildrenOnly);
    // The previews let go of the scene first; the editors go with the session, and the view
    // sees them go.
    Previews->SetSession(nullptr, QString());
    HistoryWindow->SetSession(nullptr);
    EditorTabs->SetSession(nullptr);
    Candidates->SetSession(nullptr);
    Session.reset();
    VelDialogEvents::FlushDelayedDestructions();
    View.reset();
}

bool VelRmaMainWindow::LoadScene(const QString& path, std::string& message) {
    auto session = std::make_unique<VelRmaSession>(std::cout);
    // The view's icons are found on the catalog search path, which the host sets.
    session->AddCatalogFolder(View->GetResourceFolder().toStdString());
    if (!session->LoadModule(ModulePath, message))
        return false;
    if (!session->LoadScene(path.toStdString(), message, Libraries)) {
        // A MaterialX document's nodes are defined by libraries the command line names.
        if (Libraries.empty() && path.endsWith(QLatin1String(".mtlx"), Qt::CaseInsensitive) &&
            message.find("library") != std::string::npos)
            message += " (a MaterialX document needs the node libraries that define its nodes: "
                       "name their folders with --library DIR)";
        return false;
    }
    // The former editors close with their session; the new manager is installed already.
    Previews->SetSession(nullptr, QString());
    HistoryWindow->SetSession(nullptr);
    EditorTabs->SetSession(nullptr);
    Candidates->SetSession(nullptr);
    Typing->SetSession(nullptr);
    Session = std::move(session);
    Typing->SetSession(Session.get());
    VelDialogEvents::FlushDelayedDestructions();
    ScenePath = path;
    View->SetImageFolder(QFileInfo(path).absolutePath());
    Previews->SetSession(Session.get(), QFileInfo(path).absolutePath());
    HistoryWindow->SetSession(Session.get());
    EditorTabs->SetSession(Session.get());
    Candidates->SetSession(Session.get());
    Candidates->SetImageFolder(QFileInfo(path).absolutePath());
    setWindowModified(false);
    // A new scene: nothing of the former browser is kept.
    Browser->clear();
    RefreshBrowser();
    AddRecent(path);
    UpdateTitle();
    UpdateEditMenu();
    statusBar()->showMessage(tr("Double-click a shader to open its editor"));
    return true;
}

bool VelRmaMainWindow::Start(const QString& scene, const std::string& shader) {
    if (scene.isEmpty()) {
        if (!shader.empty()) {
            ShowError(tr("--shader %1: there is no scene to open it in; name the scene first")
                          .arg(QString::fromStdString(shader)));
            return false;
        }
        return true;
    }
    std::string message;
    if (!LoadScene(scene, message)) {
        ShowError(QString::fromStdString(message));
        return false;
    }
    if (!shader.empty() && !OpenShader(shader, message)) {
        ShowError(scene + QStringLiteral(": ") + QString::fromStdString(message));
        return false;
    }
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
    if (!Session) {
        Browser->clear();
        return;
    }
    const std::vector<BrowserRow> rows = BrowserRows(Session->GetScene());
    const std::vector<QTreeWidgetItem*> items = ItemsInOrder(*Browser);
    const bool sameStructure = rows.size() == items.size() &&
                               std::equal(rows.begin(), rows.end(), items.begin(),
                                          [](const BrowserRow& row, const QTreeWidgetItem* item) {
                                              return item->data(0, KeyRole).toString() == row.Key;
                                          });
    if (sameStructure) {
        // Only texts changed (a renamed shader, say): the items, their folding and the
        // selection stay.
        for (std::size_t i = 0; i < rows.size(); ++i)
            ShowRow(*items[i], rows[i]);
    } else {
        // What a person folded and selected is kept for the rows still there; new rows open.
        std::set<QString> folded;
        // (a row without rows below is not folded: rows it gains are shown)
        for (const QTreeWidgetItem* item : items)
            if (item->childCount() > 0 && !item->isExpanded())
                folded.insert(item->data(0, KeyRole).toString());
        const QString current = Browser->currentItem()
                                    ? Browser->currentItem()->data(0, KeyRole).toString()
                                    : QString();
        // The preview keeps showing what it shows while the rows are made again.
        const QSignalBlocker quiet(Browser);
        Browser->clear();
        std::vector<QTreeWidgetItem*> parents;
        std::vector<std::pair<QTreeWidgetItem*, bool>> opened;
        QTreeWidgetItem* selected = nullptr;
        for (const BrowserRow& row : rows) {
            parents.resize(static_cast<std::size_t>(row.Depth));
            auto* item = parents.empty() ? new QTreeWidgetItem(Browser)
                                         : new QTreeWidgetItem(parents.back());
            ShowRow(*item, row);
            item->setData(0, KeyRole, row.Key);
            if (row.Shader) {
                item->setData(0, ShaderRole,
                              QVariant::fromValue(reinterpret_cast<quintptr>(row.Shader)));
                item->setToolTip(0, tr("Double-click to open its editor"));
            }
            opened.emplace_back(item, !folded.count(row.Key));
            if (!current.isEmpty() && row.Key == current)
                selected = item;
            parents.push_back(item);
        }
        // Once every row is in the tree.
        for (const auto& [item, open] : opened)
            item->setExpanded(open);
        if (selected)
            Browser->setCurrentItem(selected);
    }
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

bool VelRmaMainWindow::OpenRecent(const QString& path) {
    if (!QFileInfo::exists(path)) {
        QStringList recent = RecentFiles();
        recent.removeAll(path);
        UserSettings().setValue(RecentKey, recent);
        FillRecentMenu();
        ShowError(tr("%1: the file is no longer there (taken off the recent files)").arg(path));
        return false;
    }
    if (!ConfirmDiscard())
        return false;
    std::string message;
    if (!LoadScene(path, message)) {
        ShowError(QString::fromStdString(message));
        return false;
    }
    return true;
}

QStringList VelRmaMainWindow::RecentFiles() const {
    return UserSettings().value(RecentKey).toStringList();
}

void VelRmaMainWindow::AddRecent(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList recent = RecentFiles();
    recent.removeAll(full);
    recent.prepend(full);
    while (recent.size() > RecentCount)
        recent.removeLast();
    UserSettings().setValue(RecentKey, recent);
    FillRecentMenu();
}

void VelRmaMainWindow::ClearRecent() {
    UserSettings().remove(RecentKey);
    FillRecentMenu();
}

void VelRmaMainWindow::FillRecentMenu() {
    RecentMenu->clear();
    const QStringList recent = RecentFiles();
    for (int i = 0; i < recent.size(); ++i) {
        const QString& path = recent[i];
        // 1 to 9 and 0 for the tenth, as keys of the menu.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QAction* action = RecentMenu->addAction(
            QStringLiteral("%1 %2").arg(number, QDir::toNativeSeparators(path)));
        action->setData(path);
        // Once the menu has closed: opening replaces what the menu was opened on.
        connect(
            action, &QAction::triggered, this, [this, path] { OpenRecent(path); },
            Qt::QueuedConnection);
    }
    if (recent.isEmpty())
        RecentMenu->addAction(tr("(no recent file)"))->setEnabled(false);
    RecentMenu->addSeparator();
    QAction* clear =
        RecentMenu->addAction(tr("&Clear the list"), this, &VelRmaMainWindow::ClearRecent);
    clear->setObjectName(QStringLiteral("clearRecent"));
    clear->setEnabled(!recent.isEmpty());
}

bool VelRmaMainWindow::Save() {
    if (ScenePath.isEmpty())
        return SaveAs();
    return SaveTo(ScenePath);
}

bool VelRmaMainWindow::SaveAs() {
    if (!View->FinishTyping())
        return false;
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the scene as"), ScenePath,
                                                      tr("Scenes (*.json *.mtlx);;All files (*)"));
    if (path.isEmpty())
        return false;
    return SaveTo(path);
}

bool VelRmaMainWindow::SaveTo(const QString& path) {
    // What is typed in the editors' fields is saved too.
    if (Session && !View->FinishTyping())
        return false;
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
    AddRecent(path);
    // The file now holds the model as it is: undoing from here makes it unsaved again.
    Session->GetScene().GetHistory().SetClean();
    ShowUnsaved();
    UpdateTitle();
    statusBar()->showMessage(
        message.empty() ? tr("Saved %1").arg(path) : QString::fromStdString(message), 5000);
    return true;
}

bool VelRmaMainWindow::ConfirmDiscard() {
    // The question is about what the person typed too.
    if (!View->FinishTyping())
        return false;
    if (!isWindowModified())
        return true;
    const QString question = tr("The scene has changes that are not saved. Save them?");
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (AskHook)
        answer = AskHook(question);
    else if (!Interactive)
        return false;
    else
        answer = QMessageBox::question(
            this, tr("Unsaved changes"), question,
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
    // Quitting from the main window ends the application, also with editors open (the command
    // exits rather than quits: quitting would ask the editor windows first, and they only close
    // through the toolkit).
    emit Quitting();
}

void VelRmaMainWindow::ShowError(const QString& message) {
    std::cerr << "velrma: " << message.toStdString() << "\n";
    if (ShownHook)
        ShownHook(message);
    else if (Interactive)
        QMessageBox::critical(this, tr("velrma"), message);
}

void VelRmaMainWindow::SetMessageHooks(ErrorShown shown, SaveAsked ask) {
    ShownHook = std::move(shown);
    AskHook = std::move(ask);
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
        // The keys of File and Edit reach every editor window, also while the main window is
        // hidden.
        window->addActions({SaveAction, SaveAsAction, QuitAction, UndoAction, RedoAction});
        // A tab not shown is still open: hidden is what the toolkit hid.
        if (window->isHidden() && !EditorTabs->IsTab(window))
            continue;
        ++number;
        QAction* action =
            WindowMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(window->windowTitle()),
                                  window, [this, window] { EditorTabs->Bring(window); });
        if (number <= 9)
            action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
    }
    if (number == 0)
        WindowMenu->addAction(tr("(no editor open)"))->setEnabled(false);
    WindowMenu->addSeparator();
    WindowMenu->addAction(EditorTabs->GetFloatingAction());
}

void VelRmaMainWindow::UpdateTitle() {
    const QString scene = ScenePath.isEmpty() ? tr("no scene") : QFileInfo(ScenePath).fileName();
    // The editor in front, by shader and material.
    const QString editor = EditorTabs ? EditorTabs->GetCurrentText() : QString();
    setWindowTitle(editor.isEmpty() ? QStringLiteral("%1[*] - velrma").arg(scene)
                                    : QStringLiteral("%1[*] - %2 - velrma").arg(scene, editor));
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
    // Nothing to save before a scene is open.
    SaveAction->setEnabled(Session != nullptr);
    SaveAsAction->setEnabled(Session != nullptr);
    const VelRmaChangeHistory* history = Session ? &Session->GetScene().GetHistory() : nullptr;
    UndoAction->setEnabled(history && history->GetUndoCount() > 0);
    RedoAction->setEnabled(history && history->GetRedoCount() > 0);
    // "Undo Roughness 0.3 → 0.7": the step's name, an ampersand in it shown as written.
    auto named = [](const QString& verb, const std::string& name) {
        return name.empty() ? verb
                            : verb + QLatin1Char(' ') +
                                  QString::fromStdString(name).replace(QLatin1Char('&'),
                                                                       QStringLiteral("&&"));
    };
    UndoAction->setText(named(tr("&Undo"), history ? history->GetUndoName() : std::string()));
    RedoAction->setText(named(tr("&Redo"), history ? history->GetRedoName() : std::string()));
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
