/*
 * Hosts shader editors as tabs of one widget, under a breadcrumb of the shaders that lead to the
 * current one. The view is given Place as its window placement; Place works out the path of
 * shaders for an editor, keeps it in Paths under the page widget, and adds the tab.
 * UpdateBreadcrumb rebuilds the links from the current page's entry. A click on a link runs
 * GoUpTo, which leaves the shortened path in PendingPath while it calls Open, so that a Place call
 * made during it can take that path over. Entries are dropped once their page is no longer a tab.
 */
#include "app/gui/VelRmaEditorTabs.h"

#include "app/session/VelRmaSession.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/editor/VelRmaStepNames.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/qt/VelQtView.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const char* const FloatingKey = "editors/floating";
// "›" between the shaders of a breadcrumb.
const char* const Separator = "\xE2\x80\xBA";

QString ToQt(const std::string& text) {
    return QString::fromStdString(text);
}

// The material `shader` lives in, or null.
const VelRmaMaterial* MaterialOf(const VelRmaShaderObject& shader) {
    // The walk starts above the shader and climbs the father chain; a shader outside any material
    // gives null.
    for (const VelRmaModelObject* at = shader.GetFatherObject(); at; at = at->GetFatherObject())
        if (const auto* material = dynamic_cast<const VelRmaMaterial*>(at))
            return material;
    return nullptr;
}

// The shaders above `shader` in the object tree, outermost first, then `shader`.
std::vector<VelRmaShaderObject*> PlaceOf(VelRmaShaderObject& shader) {
    // Each shader found is put in front, so C inside B inside A gives A, B, C. Fathers that are
    // not shaders are skipped.
    std::vector<VelRmaShaderObject*> path{&shader};
    for (VelRmaModelObject* at = shader.GetFatherObject(); at; at = at->GetFatherObject())
        if (auto* above = dynamic_cast<VelRmaShaderObject*>(at))
            path.insert(path.begin(), above);
    return path;
}

bool Feeds(const VelRmaShaderObject& feeding, const VelRmaShaderObject& fed) {
    // Only direct connections count, not a shader that feeds through another one.
    for (const VelRmaParameterObject* parameter : fed.GetParameterObjects())
        if (parameter->GetConnectedShaderObject() == &feeding)
            return true;
    return false;
}

} // namespace

std::unique_ptr<QSettings> VelRmaEditorTabs::Settings() {
    // The environment variable redirects the settings to an INI file of its own, leaving the
    // user's settings untouched.
    const QString file = qEnvironmentVariable("VELRMA_SETTINGS");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    // QSettings needs an organization name to find its storage, so a fixed one stands in when the
    // application has set none.
    const QString organization = QCoreApplication::organizationName().isEmpty()
                                     ? QStringLiteral("velrma")
                                     : QCoreApplication::organizationName();
    return std::make_unique<QSettings>(QSettings::UserScope, organization,
                                       QCoreApplication::applicationName());
}

VelRmaEditorTabs::VelRmaEditorTabs(QWidget* parent, VelQtView& view, OpenFunction open)
    : QWidget(parent), View(view), ViewAlive(&view), Open(std::move(open)) {
    setObjectName(QStringLiteral("editorArea"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    Breadcrumb = new QWidget(this);
    Breadcrumb->setObjectName(QStringLiteral("breadcrumb"));
    auto* row = new QHBoxLayout(Breadcrumb);
    row->setContentsMargins(6, 2, 6, 0);
    row->setSpacing(2);
    column->addWidget(Breadcrumb);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("editorTabs"));
    Tabs->setDocumentMode(true);
    Tabs->setTabsClosable(true);
    Tabs->setMovable(true);
    column->addWidget(Tabs, 1);
    // Shares the space with the tabs: UpdateBreadcrumb shows one of the two and hides the other.
    Empty = new QLabel(tr("Double-click a shader in the scene to open its editor here."), this);
    Empty->setObjectName(QStringLiteral("noEditor"));
    Empty->setAlignment(Qt::AlignCenter);
    Empty->setEnabled(false);
    column->addWidget(Empty, 1);

    connect(Tabs, &QTabWidget::currentChanged, this, [this] {
        // The breadcrumb is rebuilt before the signal goes out, so listeners that read it see the
        // new tab's path.
        UpdateBreadcrumb();
        emit CurrentChanged();
    });
    // A tab's close button closes its editor as the window's close box does: typing not yet
    // taken goes in (or the person is asked), then the toolkit closes it.
    connect(Tabs, &QTabWidget::tabCloseRequested, this, [this](int index) {
        if (QWidget* page = Tabs->widget(index))
            page->close();
    });

    Floating = Settings()->value(QLatin1String(FloatingKey), false).toBool();
    FloatingAction = new QAction(tr("Editors in Separate &Windows"), this);
    FloatingAction->setObjectName(QStringLiteral("floatingEditors"));
    FloatingAction->setCheckable(true);
    // Set before toggled is connected, so restoring the remembered choice does not write it back
    // to the settings.
    FloatingAction->setChecked(Floating);
    FloatingAction->setToolTip(tr("Open the editors opened from now on as windows of their own"));
    connect(FloatingAction, &QAction::toggled, this, &VelRmaEditorTabs::SetFloating);

    View.SetWindowPlacement(
        [this](const VelDialog* window, QWidget* qtWindow) { return Place(window, qtWindow); });
    // A tab's page goes when its editor does; the tab and the path with it.
    connect(&View, &VelQtView::WindowsChanged, this, [this] {
        // The erase call returns the next entry, so the iterator is advanced only when the entry
        // stays. A page pointer is used here just as a key to compare.
        for (auto at = Paths.begin(); at != Paths.end();)
            at = Tabs->indexOf(const_cast<QWidget*>(at->first)) < 0 ? Paths.erase(at) : ++at;
        UpdateBreadcrumb();
    });
    // Brings the empty state up: no tabs yet, so the hint is shown and the breadcrumb hidden.
    UpdateBreadcrumb();
}

VelRmaEditorTabs::~VelRmaEditorTabs() {
    // The placement callback captures this object and must not outlive it in the view; the guarded
    // pointer tells whether there still is a view.
    if (ViewAlive)
        ViewAlive->SetWindowPlacement(nullptr);
}

void VelRmaEditorTabs::SetSession(VelRmaSession* session) {
    Session = session;
    if (!Session)
        return;
    // A window asked to come forward is raised through its Qt widget; Bring ignores a null one.
    Session->GetWindows().SetBringForward(
        [this](VelRmaEditorWindow* window) { Bring(View.WidgetFor(window)); });
}

void VelRmaEditorTabs::SetFloating(bool floating) {
    Floating = floating;
    // Reached from the menu action and from direct calls. In a direct call setChecked emits
    // toggled and enters this method again, where the states now agree, so it goes no deeper.
    // Editors already open stay where they are.
    if (FloatingAction->isChecked() != floating)
        FloatingAction->setChecked(floating);
    RememberFloating(floating);
}

void VelRmaEditorTabs::RememberFloating(bool floating) {
    // The temporary settings object is destroyed at the end of this statement, which writes the
    // value out.
    Settings()->setValue(QLatin1String(FloatingKey), floating);
}

bool VelRmaEditorTabs::Place(const VelDialog* window, QWidget* qtWindow) {
    const auto* editor = dynamic_cast<const VelRmaEditorWindow*>(window);
    // False tells the view that the window was not placed here: it is no shader editor window, it
    // has no Qt widget, or editors are to float.
    if (!editor || !qtWindow || Floating)
        return false;
    VelRmaShaderObject* shader =
        dynamic_cast<VelRmaShaderObject*>(VelRmaModelObject::FromObject(editor->GetEditedObject()));
    // Its path: the one the breadcrumb goes back up along, else the current tab's when that
    // tab's shader feeds this one (an editor opened from a row's child button), else its place.
    std::vector<VelRmaShaderObject*> path;
    // An editor whose edited object is not a shader keeps an empty path: it still becomes a tab,
    // titled by its window, but has no breadcrumb.
    if (shader) {
        const auto current = Paths.find(Tabs->currentWidget());
        // The pending path applies only to the shader it ends in, so another editor opened during
        // the same call does not inherit it.
        if (!PendingPath.empty() && PendingPath.back() == shader)
            path = PendingPath;
        else if (current != Paths.end() && !current->second.empty() &&
                 Feeds(*shader, *current->second.back()) &&
                 std::find(current->second.begin(), current->second.end(), shader) ==
                     current->second.end()) {
            // With the current tab at Surface, Grain, opening Noise that feeds Grain gives
            // Surface, Grain, Noise. A shader already on the path is not appended, which keeps
            // loops and repeats out; it gets its place in the object tree instead.
            path = current->second;
            path.push_back(shader);
        } else {
            path = PlaceOf(*shader);
        }
    }
    // Drops the flags of a top-level window, since the page is about to become a child of the tab
    // widget.
    qtWindow->setWindowFlags(Qt::Widget);
    // A tab is taller than most panels: the rows keep their height at the top, as in a window
    // of their size.
    if (auto* scroll = qtWindow->findChild<QScrollArea*>())
        if (QWidget* content = scroll->widget())
            if (QLayout* grid = content->layout())
                grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Stored before addTab: the first tab added becomes current at once, and that signal rebuilds
    // the breadcrumb from this entry.
    Paths[qtWindow] = path;
    const int index = Tabs->addTab(qtWindow, QString());
    // The tab was added without a text, and UpdateTab can only name a page that already has an
    // index.
    UpdateTab(qtWindow);
    connect(qtWindow, &QWidget::windowTitleChanged, this,
            [this, qtWindow] { UpdateTab(qtWindow); });
    Tabs->setCurrentIndex(index);
    // Editors live in the main window: it is shown with its first one.
    QWidget* main = QWidget::window();
    // When this widget has no parent it is its own window, and showing it is left to others.
    if (main != this && !main->isVisible())
        main->show();
    // Needed although a change of tab does this too: setCurrentIndex emits nothing when the tab is
    // already current, as with the first one.
    UpdateBreadcrumb();
    return true;
}

void VelRmaEditorTabs::UpdateTab(QWidget* page) {
    // The title signal stays connected for the page's whole life, so it can arrive when the page
    // is not a tab; nothing is done then.
    const int index = Tabs->indexOf(page);
    if (index < 0)
        return;
    VelRmaShaderObject* shader = ShaderOf(page);
    const VelRmaMaterial* material = shader ? MaterialOf(*shader) : nullptr;
    // Gives "Grain (Gold)" for shader Grain in material Gold. The material's object name replaces
    // an empty display name, and a page without a shader shows its window title.
    QString text = shader ? ToQt(VelRmaShaderLabel(*shader)) : page->windowTitle();
    if (material)
        text += QStringLiteral(" (%1)").arg(ToQt(material->GetDisplayName().IsEmpty()
                                                     ? material->GetObjectName().Str()
                                                     : material->GetDisplayName().Str()));
    Tabs->setTabText(index, text);
    Tabs->setTabToolTip(index, page->windowTitle());
    // The current tab did not change, but its text may have, and listeners learn of that through
    // the same signal.
    if (index == Tabs->currentIndex())
        emit CurrentChanged();
}

VelRmaShaderObject* VelRmaEditorTabs::ShaderOf(const QWidget* qtWindow) const {
    // Goes from the Qt widget back to the toolkit window. A page that is no editor, or edits
    // something other than a shader, gives null.
    const auto* editor = dynamic_cast<const VelRmaEditorWindow*>(View.ToolkitWidgetOf(qtWindow));
    return editor ? dynamic_cast<VelRmaShaderObject*>(
                        VelRmaModelObject::FromObject(editor->GetEditedObject()))
                  : nullptr;
}

void VelRmaEditorTabs::Bring(QWidget* qtWindow) {
    if (!qtWindow)
        return;
    // A tab is selected and its main window raised; an editor in a window of its own is shown,
    // raised and activated by itself.
    if (IsTab(qtWindow)) {
        Tabs->setCurrentWidget(qtWindow);
        if (QWidget* main = window())
            main->raise();
        qtWindow->setFocus(Qt::OtherFocusReason);
        return;
    }
    qtWindow->show();
    qtWindow->raise();
    qtWindow->activateWindow();
}

bool VelRmaEditorTabs::IsTab(const QWidget* qtWindow) const {
    return qtWindow && Tabs->indexOf(const_cast<QWidget*>(qtWindow)) >= 0;
}

QStringList VelRmaEditorTabs::GetBreadcrumbTexts() const {
    QStringList texts;
    // Tests isHidden rather than visibility, so the texts can be read even while the main window
    // is not on screen.
    if (Breadcrumb->isHidden())
        return texts;
    QLayout* row = Breadcrumb->layout();
    for (int i = 0; i < row->count(); ++i) {
        // The stretch at the end has no widget; both casts then give null and it is skipped.
        QWidget* widget = row->itemAt(i)->widget();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (const auto* button = qobject_cast<const QToolButton*>(widget))
            texts << button->text();
    }
    // Leaves the material and the shaders, for example "Gold:", "Surface", "Grain".
    texts.removeAll(QString::fromUtf8(Separator));
    return texts;
}

QString VelRmaEditorTabs::GetCurrentText() const {
    return Tabs->currentIndex() < 0 ? QString() : Tabs->tabText(Tabs->currentIndex());
}

bool VelRmaEditorTabs::GoUpTo(int index) {
    const auto current = Paths.find(Tabs->currentWidget());
    // Index 0 is the outermost shader. A page without an entry, an index outside the path or an
    // unset Open function is answered with false.
    if (current == Paths.end() || index < 0 || index >= static_cast<int>(current->second.size()) ||
        !Open)
        return false;
    // For the path A, B, C and index 1 this keeps A, B and opens B. It is a copy because opening
    // an editor can change Paths and the current tab.
    PendingPath.assign(current->second.begin(), current->second.begin() + index + 1);
    const bool opened = Open(PendingPath.back());
    // Cleared at once, so that opening the same shader later by another way does not reuse this
    // path.
    PendingPath.clear();
    return opened;
}

void VelRmaEditorTabs::UpdateBreadcrumb() {
    // The cast relies on the constructor having given the breadcrumb a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(Breadcrumb->layout());
    // Never called from a link's own click (those are queued): the links can go at once.
    while (QLayoutItem* item = row->takeAt(0)) {
        // takeAt hands over the layout item but does not delete its widget, so both are freed. The
        // stretch has a null widget, which delete accepts.
        delete item->widget();
        delete item;
    }
    const bool any = Tabs->count() > 0;
    Tabs->setVisible(any);
    Empty->setVisible(!any);
    // Without tabs the current widget is null, a key Paths does not hold, so the breadcrumb is
    // hidden.
    const auto current = Paths.find(Tabs->currentWidget());
    if (current == Paths.end() || current->second.empty()) {
        Breadcrumb->hide();
        return;
    }
    // The path holds plain pointers and each is dereferenced below, so its shaders have to be
    // alive whenever the breadcrumb is rebuilt.
    const std::vector<VelRmaShaderObject*>& path = current->second;
    if (const VelRmaMaterial* material = MaterialOf(*path.back())) {
        auto* label = new QLabel(ToQt(material->GetDisplayName().IsEmpty()
                                          ? material->GetObjectName().Str()
                                          : material->GetDisplayName().Str()) +
                                     QLatin1Char(':'),
                                 Breadcrumb);
        label->setObjectName(QStringLiteral("breadcrumbMaterial"));
        row->addWidget(label);
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0)
            row->addWidget(new QLabel(QString::fromUtf8(Separator), Breadcrumb));
        auto* link = new QToolButton(Breadcrumb);
        link->setObjectName(QStringLiteral("breadcrumb%1").arg(i));
        link->setText(ToQt(VelRmaShaderLabel(*path[i])));
        link->setAutoRaise(true);
        // The last link stands for the editor being shown: it is bold and has no click handler.
        const bool last = i + 1 == path.size();
        if (last) {
            QFont font = link->font();
            font.setBold(true);
            link->setFont(font);
            link->setToolTip(tr("The shader this editor edits"));
        } else {
            link->setToolTip(tr("Go back up to the editor of %1").arg(link->text()));
            const int index = static_cast<int>(i);
            // Once the click is over: going up may rebuild this very breadcrumb.
            connect(
                link, &QToolButton::clicked, this, [this, index] { GoUpTo(index); },
                Qt::QueuedConnection);
        }
        row->addWidget(link);
    }
    // Takes up the spare width so that the links stay together at the left.
    row->addStretch(1);
    Breadcrumb->show();
}
