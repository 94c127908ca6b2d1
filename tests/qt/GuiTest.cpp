// The desktop host's main window: the scene browser opens editors, a person's changes mark the
// scene as changed, saving writes the scene file (and a failed save loses nothing), and a scene
// that does not load leaves the current one in place.
#include "app/gui/VelRmaMainWindow.h"
#include "host/dialog/VelDlgCheckButton.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>
#include <stdexcept>

namespace {

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.front();
}

class GuiTest : public QtViewTest {
protected:
    void SetUp() override {
        QtViewTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Scene = Folder.filePath("scene.json");
        ASSERT_TRUE(QFile::copy(VEL_EXAMPLES "/materials.json", Scene));
        // The scene's catalogs are found beside it.
        const QString catalogs = Folder.filePath("catalogs");
        QDir().mkpath(catalogs);
        for (const QString& file : QDir(VEL_EXAMPLES "/catalogs").entryList(QDir::Files))
            QFile::copy(QStringLiteral(VEL_EXAMPLES "/catalogs/") + file,
                        catalogs + QLatin1Char('/') + file);
    }

    /// Loads the scene into `window` (not interactive: no message box waits) and opens the
    /// Surface shader's editor; its panel, or null with the reason reported.
    VelDialog* OpenSurface(VelRmaMainWindow& window) {
        window.SetInteractive(false);
        std::string message;
        if (!window.LoadScene(Scene, message) || !window.OpenShader("Surface", message)) {
            ADD_FAILURE() << message;
            return nullptr;
        }
        return window.GetSession()->GetWindows().GetLastWindow()->GetPanel();
    }

    QTemporaryDir Folder;
    QString Scene;
};

TEST_F(GuiTest, BrowserListsTheSceneAndOpensEditors) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    window.SetInteractive(false);
    std::string message;
    ASSERT_TRUE(window.LoadScene(Scene, message)) << message;
    QTreeWidget* browser = window.GetBrowser();
    QTreeWidgetItem* document = FindItem(browser, "Showroom");
    ASSERT_NE(nullptr, document);
    QTreeWidgetItem* material = FindItem(browser, "Table top");
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(document, material->parent());
    QTreeWidgetItem* legs = FindItem(browser, "Legs");
    ASSERT_NE(nullptr, legs);
    // A connected shader is listed under the shader that uses it.
    ASSERT_NE(nullptr, FindItem(browser, "Relief"));
    EXPECT_EQ("Surface", FindItem(browser, "Relief")->parent()->text(0).toStdString());

    window.show();
    browser->scrollToItem(legs);
    const QRect row = browser->visualItemRect(legs);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(browser->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(1, window.GetSession()->GetWindows().GetWindowCount());
    EXPECT_EQ("Legs", window.GetView().Windows().back()->windowTitle().toStdString());
}

TEST_F(GuiTest, ChangesAreMarkedAndSaved) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    VelDialog* panel = OpenSurface(window);
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(window.HasUnsavedChanges());
    QWidget* check =
        window.GetView().WidgetFor(VelDialogPath::Find(panel, "frame[1]/booleanCheck"));
    ASSERT_NE(nullptr, check);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(window.HasUnsavedChanges());

    // A save that cannot be written leaves the scene marked as changed and the file untouched.
    const QByteArray original = [&] {
        QFile file(Scene);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    EXPECT_FALSE(window.SaveTo(Folder.filePath("missing-folder/scene.json")));
    EXPECT_TRUE(window.HasUnsavedChanges());

    ASSERT_TRUE(window.Save());
    EXPECT_FALSE(window.HasUnsavedChanges());
    QFile saved(Scene);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_NE(original, text);

    // The saved scene loads back with the change.
    ViewedSession reloaded;
    std::string problem;
    VelRmaSession again(reloaded.Out);
    ASSERT_TRUE(again.LoadModule(VEL_MODULE_PATH, problem)) << problem;
    ASSERT_TRUE(again.LoadScene(Scene.toStdString(), problem)) << problem;
    const VelRmaScriptParseResult check2 =
        VelRmaParseScript("expect-value Surface glossy false\n", "check");
    ASSERT_TRUE(check2.Ok);
    EXPECT_TRUE(again.Run(check2.Script, problem)) << problem;
}

// The unsaved mark tells whether the model differs from the file: opening editors and dialogs
// and cancelling them marks nothing; undoing back to the saved model clears the mark, and
// undoing past a save sets it again.
TEST_F(GuiTest, TheUnsavedMarkFollowsTheSavedModel) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    VelDialog* panel = OpenSurface(window);
    ASSERT_NE(nullptr, panel);
    // Editors and a connection dialog opened from the rows' child buttons, and cancelled.
    auto press = [&](const char* path) {
        QWidget* outer = window.GetView().WidgetFor(VelDialogPath::Find(panel, path));
        ASSERT_NE(nullptr, outer) << path;
        auto* button = qobject_cast<QToolButton*>(outer);
        if (!button)
            button = outer->findChild<QToolButton*>();
        ASSERT_NE(nullptr, button) << path;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button->window()));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
        QApplication::processEvents();
    };
    // A nested editor opened from the connected tint's child button.
    const int editors = window.GetSession()->GetWindows().GetWindowCount();
    press("parameterButton9");
    EXPECT_EQ(editors + 1, window.GetSession()->GetWindows().GetWindowCount());
    press("parameterButton2");
    QWidget* dialog = window.GetView().WidgetFor(VelDialogPath::Find(panel, "connectionDialog"));
    ASSERT_NE(nullptr, dialog);
    auto* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(window.HasUnsavedChanges());

    QWidget* check =
        window.GetView().WidgetFor(VelDialogPath::Find(panel, "frame[1]/booleanCheck"));
    ASSERT_NE(nullptr, check);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(window.HasUnsavedChanges());
    ASSERT_TRUE(window.Undo());
    EXPECT_FALSE(window.HasUnsavedChanges());
    ASSERT_TRUE(window.Redo());
    EXPECT_TRUE(window.HasUnsavedChanges());

    ASSERT_TRUE(window.Save());
    EXPECT_FALSE(window.HasUnsavedChanges());
    ASSERT_TRUE(window.Undo());
    EXPECT_TRUE(window.HasUnsavedChanges());
    ASSERT_TRUE(window.Redo());
    EXPECT_FALSE(window.HasUnsavedChanges());
}

TEST_F(GuiTest, SceneThatDoesNotLoadKeepsTheCurrentOne) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    window.SetInteractive(false);
    std::string message;
    ASSERT_TRUE(window.LoadScene(Scene, message)) << message;
    ASSERT_TRUE(window.OpenShader("Surface", message)) << message;
    const QString broken = Folder.filePath("broken.json");
    std::ofstream(broken.toStdString()) << "{ \"version\": 1, \"documents\": [ }";
    EXPECT_FALSE(window.LoadScene(broken, message));
    EXPECT_NE(std::string::npos, message.find("broken.json")) << message;
    EXPECT_EQ(Scene, window.GetScenePath());
    EXPECT_EQ(1, window.GetSession()->GetWindows().GetWindowCount());
    EXPECT_NE(nullptr, FindItem(window.GetBrowser(), "Legs"));
}

TEST_F(GuiTest, WindowMenuListsTheOpenEditors) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    window.SetInteractive(false);
    std::string message;
    ASSERT_TRUE(window.LoadScene(Scene, message)) << message;
    ASSERT_TRUE(window.OpenShader("Surface", message)) << message;
    ASSERT_TRUE(window.OpenShader("Legs", message)) << message;
    QApplication::processEvents();
    QMenu* menu = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == "&Window")
            menu = action->menu();
    ASSERT_NE(nullptr, menu);
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains("&1 Surface")) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains("&2 Legs")) << texts.join(", ").toStdString();
}

} // namespace

namespace {

// The toolkit widget at `path` under the panel of the window opened last, and its Qt widget.
QWidget* QtWidget(VelRmaMainWindow& window, const std::string& path) {
    VelDialog* panel = window.GetSession()->GetWindows().GetLastWindow()->GetPanel();
    return window.GetView().WidgetFor(VelDialogPath::Find(panel, path));
}

bool Value(VelRmaMainWindow& window, const char* shader, const char* parameter, bool expected) {
    const VelRmaScriptParseResult check = VelRmaParseScript(
        std::string("expect-value ") + shader + " " + parameter + (expected ? " true" : " false"),
        "check");
    std::string problem;
    return check.Ok && window.GetSession()->Run(check.Script, problem);
}

} // namespace

// Ctrl+Z and Ctrl+Shift+Z work from an editor window, the Edit menu follows the history, and
// the rebuilt panel is what the view shows.
TEST_F(GuiTest, UndoAndRedoFromTheKeyboardAndTheEditMenu) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    window.SetInteractive(false);
    std::string message;
    ASSERT_TRUE(window.LoadScene(Scene, message)) << message;
    ASSERT_TRUE(window.OpenShader("Surface", message)) << message;
    EXPECT_FALSE(window.GetUndoAction()->isEnabled());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Z), window.GetUndoAction()->shortcut());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), window.GetRedoAction()->shortcut());
    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ((QStringList{"&File", "&Edit", "&Window"}), menus);

    QWidget* check = QtWidget(window, "frame[1]/booleanCheck");
    ASSERT_NE(nullptr, check);
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(Value(window, "Surface", "glossy", false));
    EXPECT_TRUE(window.GetUndoAction()->isEnabled());

    QWidget* editor = window.GetView().Windows().back();
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Value(window, "Surface", "glossy", true));
    auto* box = qobject_cast<QCheckBox*>(QtWidget(window, "frame[1]/booleanCheck"));
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->isChecked()) << "the view shows the rebuilt panel";
    EXPECT_TRUE(window.GetRedoAction()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Value(window, "Surface", "glossy", false));
    // Nothing more to redo: refused, nothing changed.
    EXPECT_FALSE(window.Redo());
    EXPECT_TRUE(window.Undo());
    EXPECT_TRUE(Value(window, "Surface", "glossy", true));
}

// A right click on a row's label offers "Reset to default (DEFAULT)", which writes the module's
// default.
TEST_F(GuiTest, ResetToDefaultFromARowsLabel) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    window.SetInteractive(false);
    std::string message;
    ASSERT_TRUE(window.LoadScene(Scene, message)) << message;
    ASSERT_TRUE(window.OpenShader("Surface", message)) << message;
    QApplication::processEvents();
    auto* label = qobject_cast<QLabel*>(QtWidget(window, "parameterLabel2"));
    ASSERT_NE(nullptr, label);
    emit label->customContextMenuRequested(QPoint(2, 2));
    QMenu* menu = label->window()->findChild<QMenu*>("labelActions");
    ASSERT_NE(nullptr, menu);
    QAction* reset = menu->findChild<QAction*>("resetToDefault");
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ("Reset to default (0.5)", reset->text().toStdString());
    EXPECT_TRUE(reset->isEnabled());
    reset->trigger();
    menu->close();
    QApplication::processEvents();
    const VelRmaScriptParseResult check =
        VelRmaParseScript("expect-value Surface roughness 0.5\nundo\n"
                          "expect-value Surface roughness 0.3\n",
                          "check");
    ASSERT_TRUE(check.Ok);
    EXPECT_TRUE(window.GetSession()->Run(check.Script, message)) << message;
    EXPECT_TRUE(window.HasUnsavedChanges());

    // Labels that are no rows get no menu.
    auto* caption = qobject_cast<QLabel*>(QtWidget(window, "blankLabel2"));
    ASSERT_NE(nullptr, caption);
    emit caption->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(nullptr, caption->window()->findChild<QMenu*>("labelActions"));
}

namespace {

// What the main window makes of a person's action, by its status: a refusal goes to the status
// bar and changes nothing; a callback's failure is an error, and the unsaved mark says what the
// history holds (here nothing changed).
TEST_F(GuiTest, RefusalsAndFailuresAreToldApartByTheirStatus) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    VelDialog* panel = OpenSurface(window);
    ASSERT_NE(nullptr, panel);
    auto* spin = qobject_cast<QAbstractSpinBox*>(
        window.GetView().WidgetFor(VelDialogPath::Find(panel, "frame[5]/scalarSpinner")));
    ASSERT_NE(nullptr, spin);
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, "plenty");
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_NE(std::string::npos,
              window.statusBar()->currentMessage().toStdString().find(" refused: "))
        << window.statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(window.HasUnsavedChanges());

    VelDialog* check = VelDialogPath::Find(panel, "frame[1]/booleanCheck");
    ASSERT_NE(nullptr, check);
    auto* command = dynamic_cast<VelCommand*>(check);
    ASSERT_NE(nullptr, command);
    command->AddAnalyseNotificationCB(
        command, static_cast<VelDlgCheckButton*>(check)->GetChkBModifyNotification(),
        [](VelCommand*, VelNotification*, void*) { throw std::runtime_error("no room"); }, nullptr);
    window.statusBar()->clearMessage();
    QTest::mouseClick(window.GetView().WidgetFor(check), Qt::LeftButton);
    // The failure is an error, not a status line; the model did not change, so nothing is
    // unsaved (the mark follows the history, not the inputs).
    EXPECT_FALSE(window.HasUnsavedChanges());
    EXPECT_EQ("", window.statusBar()->currentMessage().toStdString());
}

} // namespace
