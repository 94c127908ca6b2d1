// A main window of the desktop host on a copy of the example scene in a folder of the test's
// own, with its message boxes recorded instead of shown, and helpers that reach its windows
// the way a person does. The fixture checks that nothing the test made is left alive.
#pragma once

#include "app/gui/VelRmaMainWindow.h"
#include "tests/qt/QtViewFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

/// Answers the file dialog that is about to open modally with `path`, as a person picks or
/// types a name and presses Open (or Save). Qt's own dialogs (Qt::AA_DontUseNativeDialogs).
inline void AnswerFileDialog(const QString& path, int tries = 200) {
    QTimer::singleShot(0, qApp, [path, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0)
                AnswerFileDialog(path, tries - 1);
            return;
        }
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

class GuiWindowTest : public QtViewTest {
protected:
    void SetUp() override {
        QtViewTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Scene = CopyScene("scene.json");
        // The scene's catalogs are found beside it.
        const QString catalogs = Folder.filePath("catalogs");
        QDir().mkpath(catalogs);
        for (const QString& file : QDir(VEL_EXAMPLES "/catalogs").entryList(QDir::Files))
            QFile::copy(QStringLiteral(VEL_EXAMPLES "/catalogs/") + file,
                        catalogs + QLatin1Char('/') + file);
        Window = std::make_unique<VelRmaMainWindow>(VEL_MODULE_PATH);
        Window->SetInteractive(false);
        Window->SetMessageHooks([this](const QString& message) { Shown << message; },
                                [this](const QString& question) {
                                    Asked << question;
                                    return Answer;
                                });
    }
    void TearDown() override {
        Window.reset();
        QtViewTest::TearDown();
    }

    /// A copy of the example scene named `name` in the test's folder; its path.
    QString CopyScene(const QString& name) {
        const QString path = Folder.filePath(name);
        EXPECT_TRUE(QFile::copy(VEL_EXAMPLES "/materials.json", path));
        return path;
    }

    /// Loads the scene and opens the editor of `shader`; false with the reason reported.
    bool Open(const std::string& shader) {
        std::string message;
        if (!Window->LoadScene(Scene, message) || !Window->OpenShader(shader, message)) {
            ADD_FAILURE() << message;
            return false;
        }
        QApplication::processEvents();
        return true;
    }

    /// The Qt window of the editor opened last.
    QWidget* Editor() const { return Window->GetView().Windows().back(); }

    /// The toolkit widget at `path` under the panel of the editor opened last, and its Qt
    /// widget.
    VelDialog* Toolkit(const std::string& path) const {
        VelDialog* panel = Window->GetSession()->GetWindows().GetLastWindow()->GetPanel();
        return VelDialogPath::Find(panel, path);
    }
    QWidget* Qt(const std::string& path) const {
        return Window->GetView().WidgetFor(Toolkit(path));
    }

    /// Shows `window` and makes it the active one, as a click on it does.
    static void Activate(QWidget* window) {
        ASSERT_NE(nullptr, window);
        window->show();
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    /// Plays script lines on the window's session; false (and a failure) when one does not hold.
    bool Holds(const std::string& lines) {
        const VelRmaScriptParseResult parsed = VelRmaParseScript(lines, "check");
        std::string problem;
        const bool ok = parsed.Ok && Window->GetSession()->Run(parsed.Script, problem);
        EXPECT_TRUE(ok) << parsed.Message << problem;
        QApplication::processEvents();
        return ok;
    }

    int UndoCount() const { return Window->GetSession()->GetScene().GetHistory().GetUndoCount(); }

    QByteArray SceneText(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Folder;
    QString Scene;
    std::unique_ptr<VelRmaMainWindow> Window;
    /// The errors the window showed and the questions it asked, in order.
    QStringList Shown;
    QStringList Asked;
    /// The answer to the question whether to save.
    QMessageBox::StandardButton Answer = QMessageBox::Cancel;
};
