// A session whose shader panels a Qt view shows as the desktop editor does: in sections, with a
// filter, and the rows' menus, copy and paste (VelRmaPanelRows, VelRmaRowActions); helpers that
// find a row by its label. The tests using it check that nothing they made is left alive.
#pragma once

#include "app/gui/VelRmaPanelRows.h"
#include "app/gui/VelRmaRowActions.h"
#include "host/qt/VelQtPanelSections.h"
#include "tests/qt/QtViewFixture.h"

#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A session whose shader panels the view shows in sections, as the desktop editor does.
struct SectionedSession {
    std::ostringstream Out;
    std::unique_ptr<VelQtView> View{new VelQtView};
    std::unique_ptr<VelRmaSession> Session{new VelRmaSession(Out)};

    SectionedSession(const QString& scene, const std::vector<std::string>& libraries = {},
                     const QString& sectionFile = QString()) {
        VelRmaSession* session = Session.get();
        View->SetPanelRows(VelRmaPanelRows([session] { return session; }));
        View->SetSectionFile(sectionFile);
        View->SetRowHost(std::make_unique<VelRmaRowActions>([session] { return session; }));
        std::string message;
        EXPECT_TRUE(Session->LoadModule(VEL_MODULE_PATH, message)) << message;
        Session->AddCatalogFolder(View->GetResourceFolder().toStdString());
        EXPECT_TRUE(Session->LoadScene(scene.toStdString(), message, libraries)) << message;
    }
    ~SectionedSession() {
        Session.reset();
        VelDialogEvents::FlushDelayedDestructions();
        View.reset();
    }

    /// Opens the editor of `shader`, shows its window and makes it the active one; null when
    /// none opens.
    QWidget* Open(const std::string& shader) {
        std::string message;
        EXPECT_TRUE(Session->OpenEditor(shader, message)) << message;
        QApplication::processEvents();
        const std::vector<QWidget*> windows = View->Windows();
        QWidget* window = windows.empty() ? nullptr : windows.back();
        if (window) {
            window->show();
            window->activateWindow();
            QApplication::setActiveWindow(window);
            QApplication::processEvents();
        }
        return window;
    }

    /// The widget at `path` under the last window's panel.
    VelDialog* Widget(const std::string& path) const {
        VelRmaEditorWindow* window = Session->GetWindows().GetLastWindow();
        return window ? VelDialogPath::Find(window->GetPanel(), path) : nullptr;
    }
    /// The Qt counterpart of the widget at `path`, cast to `T` (or a child of that type).
    template <class T> T* Qt(const std::string& path) const {
        return QtPart<T>(View->WidgetFor(Widget(path)));
    }
    /// The stored value of parameter `parameter` of shader `shader`.
    const VelRmaParameterValue& Value(const std::string& shader,
                                      const std::string& parameter) const {
        static const VelRmaParameterValue none;
        VelRmaShaderObject* found = Session->FindShader(shader);
        VelRmaParameterObject* held = found ? found->FindParameter(VelString(parameter)) : nullptr;
        return held ? held->GetStoredValue() : none;
    }
    /// How many steps the history can take back.
    int Steps() const { return static_cast<int>(Session->GetScene().GetHistory().GetUndoCount()); }

    // The toolkit label of the row titled `title` in the last window's panel.
    const VelDialog* Label(const QString& title) const {
        VelRmaEditorWindow* window = Session->GetWindows().GetLastWindow();
        const VelDialog* panel = window ? window->GetPanel() : nullptr;
        for (const VelDialog* child = panel ? panel->GetFirstChild() : nullptr; child;
             child = child->GetNextSibling())
            if (child->GetName().Str().rfind("parameterLabel", 0) == 0 &&
                QString::fromStdString(child->GetTitle().ConvertToUTF8()) == title)
                return child;
        return nullptr;
    }
    // Whether the row titled `title` is shown: its label is made and visible in `window`.
    bool Shown(QWidget* window, const QString& title) const {
        QWidget* label = View->WidgetFor(Label(title));
        return label && label->isVisibleTo(window);
    }
    // Where the label of row `title` is, from the top of the window (-1 when not shown).
    int Top(QWidget* window, const QString& title) const {
        QWidget* label = View->WidgetFor(Label(title));
        return label && label->isVisibleTo(window) ? label->mapTo(window, QPoint(0, 0)).y() : -1;
    }
};

/// Writes into `folder` (which holds a "catalogs" folder) a scene "long.json" with one shader
/// "Long" of `count` scalar rows p1..pN labelled "Row K", in groups of `perGroup` rows ("Group 1",
/// "Group 2"...), every `advancedEvery`-th row advanced (0: none); answers the scene's path.
inline QString WriteLongSectionedScene(const QString& folder, int count, int perGroup,
                                       int advancedEvery = 0) {
    std::ofstream catalog((folder + "/catalogs/Long.messages.toml").toStdString());
    for (int row = 1; row <= count; ++row)
        catalog << "[p" << row << "]\nLabel = \"Row " << row << "\"\nGroup = \"Group "
                << (row - 1) / perGroup + 1 << "\"\n";
    if (advancedEvery > 0) {
        std::ofstream resources((folder + "/catalogs/Long.resources.toml").toStdString());
        for (int row = advancedEvery; row <= count; row += advancedEvery)
            resources << "p" << row << ".Advanced = true\n";
    }
    const QString path = folder + "/long.json";
    std::ofstream scene(path.toStdString());
    scene << R"({"version": 1, "catalogPath": ["catalogs"], "documents": [{"name": "Doc",
  "materials": [{"name": "Mat", "shaders": [{"name": "Long", "catalog": "Long",
  "parameters": [)";
    for (int row = 1; row <= count; ++row)
        scene << (row > 1 ? ", " : "") << R"({"name": "p)" << row
              << R"(", "type": "VelRmaScalar", "value": 0.5})";
    scene << "]}]}]}]}\n";
    return path;
}

/// The header of the section titled `title` in `window`, or null.
inline QToolButton* Header(QWidget* window, const QString& title) {
    return window->findChild<QToolButton*>(QStringLiteral("section:") + title);
}

/// The titles of the section headers shown in `window`, top to bottom.
inline QStringList ShownHeaders(QWidget* window) {
    QList<QToolButton*> headers = window->findChildren<QToolButton*>();
    std::sort(headers.begin(), headers.end(), [window](QToolButton* a, QToolButton* b) {
        return a->mapTo(window, QPoint(0, 0)).y() < b->mapTo(window, QPoint(0, 0)).y();
    });
    QStringList titles;
    for (QToolButton* header : headers)
        if (header->objectName().startsWith(QStringLiteral("section:")) &&
            header->isVisibleTo(window))
            titles << header->text();
    return titles;
}
