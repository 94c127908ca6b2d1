// A session on the example scene watched by a Qt view, and helpers that find a toolkit widget's
// Qt counterpart. The fixture checks that nothing the test made is left alive.
#pragma once

#include "app/script/VelRmaScript.h"
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialog.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/dialog/VelDialogPath.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/qt/VelQtView.h"
#include "tests/support/TestObjects.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

/// `outer` as a `T`, else its first child that is one; null for null.
template <class T> T* QtPart(QWidget* outer) {
    if (!outer)
        return nullptr;
    if (T* itself = qobject_cast<T*>(outer))
        return itself;
    return outer->findChild<T*>();
}

/// One editor session with its Qt view.
struct ViewedSession {
    std::ostringstream Out;
    // The view outlives the session, so it sees every window go.
    std::unique_ptr<VelQtView> View;
    std::unique_ptr<VelRmaSession> Session{new VelRmaSession(Out)};

    /// `resources`: the view's resource folder (empty: its default), which the session puts on
    /// the catalog search path as a host does; `scene`: the scene file loaded.
    explicit ViewedSession(const QString& resources = QString(),
                           const std::string& scene = VEL_EXAMPLES "/materials.json")
        : View(new VelQtView(resources)) {
        std::string message;
        EXPECT_TRUE(Session->LoadModule(VEL_MODULE_PATH, message)) << message;
        Session->AddCatalogFolder(View->GetResourceFolder().toStdString());
        EXPECT_TRUE(Session->LoadScene(scene, message)) << message;
    }
    ~ViewedSession() {
        Session.reset();
        VelDialogEvents::FlushDelayedDestructions();
        View.reset();
    }

    /// Plays script text; fails the test with the script's message when it stops.
    bool Play(const std::string& text) {
        const VelRmaScriptParseResult parsed = VelRmaParseScript(text, "test");
        EXPECT_TRUE(parsed.Ok) << parsed.Message;
        if (!parsed.Ok)
            return false;
        std::string message;
        const bool ok = Session->Run(parsed.Script, message);
        EXPECT_TRUE(ok) << message;
        QApplication::processEvents();
        return ok;
    }

    /// What a script prints for the model of `shader` and the open windows.
    std::string State(const std::string& shader) {
        Out.str("");
        Play("model " + shader + "\nwindows\ndump\n");
        return Out.str();
    }

    /// The panel of the window opened last.
    VelDialog* Panel() const {
        VelRmaEditorWindow* window = Session->GetWindows().GetLastWindow();
        return window ? window->GetPanel() : nullptr;
    }
    /// The widget at `path` under the last window's panel (or, for "/...", under the window).
    VelDialog* Widget(const std::string& path) const {
        VelRmaEditorWindow* window = Session->GetWindows().GetLastWindow();
        if (!window)
            return nullptr;
        if (!path.empty() && path[0] == '/')
            return VelDialogPath::Find(window, path.substr(1));
        return VelDialogPath::Find(window->GetPanel(), path);
    }
    /// The Qt counterpart of the widget at `path`, cast to `T` (or a child of that type).
    template <class T> T* Qt(const std::string& path) const {
        return QtPart<T>(View->WidgetFor(Widget(path)));
    }
};

/// Types `text` into `field` as a person does, replacing what it holds (Ctrl+A first), without
/// pressing Return: the text stays pending.
inline void TypeWithoutReturn(QWidget* field, const QString& text) {
    ASSERT_NE(nullptr, field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Once the message box named `name` is shown (from its own event loop), `look` sees it, then its
// button whose text is `button` (without the shortcut's '&') is clicked. Pending answers go with
// `owner`.
inline void AnswerBox(QObject* owner, const QString& name, const QString& button,
                      std::function<void(QMessageBox&)> look = nullptr) {
    // Each try is held by the timer that runs it, and holds the next one's.
    auto attempt = std::make_shared<std::function<void(int)>>();
    const std::weak_ptr<std::function<void(int)>> self = attempt;
    *attempt = [owner, name, button, look, self](int left) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != name) {
            if (const auto next = self.lock(); next && left > 0)
                QTimer::singleShot(0, owner, [next, left] { (*next)(left - 1); });
            return;
        }
        if (look)
            look(*box);
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text().remove(QLatin1Char('&')) == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    };
    QTimer::singleShot(0, owner, [attempt] { (*attempt)(1000); });
}

/// The same, then Return.
inline void TypeInto(QWidget* field, const QString& text) {
    TypeWithoutReturn(field, text);
    if (field)
        QTest::keyClick(field, Qt::Key_Return);
}

/// Writes into `folder` a scene "long.json" with one shader "Long" of `rows` parameters that
/// cycle through scalar, boolean, integer, colour, string, texture and vector (row k, from 1,
/// is kind (k - 1) % 7); answers the file.
inline std::string WriteLongScene(const std::string& folder, int rows) {
    const std::string path = folder + "/long.json";
    std::ofstream out(path);
    out << "{\"version\": 1, \"documents\": [{\"name\": \"Doc\", \"materials\": [{\"name\": "
           "\"Mat\", \"shaders\": [{\"name\": \"Long\", \"parameters\": [\n";
    const char* kinds[] = {"\"VelRmaScalar\", \"value\": 0.5",
                           "\"VelRmaBoolean\", \"value\": true",
                           "\"VelRmaInteger\", \"value\": 3",
                           "\"VelRmaColor\", \"value\": [0.5, 0.25, 0.125, 1]",
                           "\"VelRmaString\", \"value\": \"text\"",
                           "\"VelRmaTexture\", \"value\": \"picture.png\"",
                           "\"VelRmaVector\", \"value\": [1, 2, 3]"};
    for (int row = 0; row < rows; ++row)
        out << (row ? ",\n" : "") << "{\"name\": \"p" << row + 1
            << "\", \"type\": " << kinds[row % 7] << "}";
    out << "]}]}]}]}\n";
    return path;
}

class QtViewTest : public LedgerTest {};

/// A person's input on the Qt widgets and the script action that does the same.
struct InputCase {
    const char* Name;
    /// Played in both sessions first.
    const char* Setup;
    /// The shader whose model is compared.
    const char* Shader;
    /// What the person does on the Qt widgets.
    std::function<void(ViewedSession&)> Person;
    /// The same as a script.
    std::string Script;
};

inline void PrintTo(const InputCase& input, std::ostream* out) {
    *out << input.Name;
}

/// Plays the person's input in one session and the script in another, after the same setup,
/// and expects the same model and widget trees; and that the input changed something.
inline void ExpectTheInputDoesWhatTheScriptDoes(const InputCase& input) {
    std::string byPerson, byScript;
    {
        ViewedSession session;
        ASSERT_TRUE(session.Play(input.Setup));
        const std::string before = session.State(input.Shader);
        input.Person(session);
        QApplication::processEvents();
        byPerson = session.State(input.Shader);
        EXPECT_NE(before, byPerson) << "the person's input changed nothing";
    }
    {
        ViewedSession session;
        ASSERT_TRUE(session.Play(input.Setup));
        ASSERT_TRUE(session.Play(input.Script));
        byScript = session.State(input.Shader);
    }
    EXPECT_EQ(byScript, byPerson);
}
