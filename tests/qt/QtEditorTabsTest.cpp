// Editors as tabs of the main window: a shader opens in a tab named after it and its material, a
// second open brings the first editor forward, nested editors share one breadcrumb that goes back
// up, a tab's close button closes its editor, and the choice of separate windows is remembered.
// Real Qt events on the offscreen platform; the settings are a file of the test's own.
#include "app/gui/VelRmaEditorTabs.h"
#include "app/gui/VelRmaHistoryWindow.h"
#include "app/gui/VelRmaMainWindow.h"
#include "host/dialog/VelUserInput.h"
#include "tests/qt/QtClickHelpers.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

class EditorTabsTest : public QtViewTest {
protected:
    void SetUp() override {
        QtViewTest::SetUp();
        ASSERT_TRUE(Settings.isValid());
        qputenv("VELRMA_SETTINGS", Settings.filePath("velrma.ini").toLocal8Bit());
        Main = MakeMain();
    }
    void TearDown() override {
        Main.reset();
        qunsetenv("VELRMA_SETTINGS");
        QtViewTest::TearDown();
    }
    std::unique_ptr<VelRmaMainWindow> MakeMain() {
        auto main = std::make_unique<VelRmaMainWindow>(VEL_MODULE_PATH);
        main->SetInteractive(false);
        std::string message;
        EXPECT_TRUE(main->LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
        return main;
    }
    bool Open(const char* shader) {
        std::string message;
        const bool opened = Main->OpenShader(shader, message);
        EXPECT_TRUE(opened) << message;
        QApplication::processEvents();
        return opened;
    }
    QTabWidget* Tabs() const { return Main->GetEditorTabs()->GetTabs(); }
    int Editors() const { return Main->GetSession()->GetWindows().GetWindowCount(); }
    std::string CurrentTab() const { return Tabs()->tabText(Tabs()->currentIndex()).toStdString(); }
    QStringList Breadcrumb() const { return Main->GetEditorTabs()->GetBreadcrumbTexts(); }
    // A real click on the child button of row `row` of the current tab's panel.
    void PressChildButton(int row) {
        VelRmaEditorWindow* acting = nullptr;
        for (VelRmaEditorWindow* window : Main->GetSession()->GetWindows().GetWindows())
            if (Main->GetView().WidgetFor(window) == Tabs()->currentWidget())
                acting = window;
        ASSERT_NE(nullptr, acting);
        ClickChildButton(Main->GetView(), acting->GetPanel(), row);
    }

    QTemporaryDir Settings;
    std::unique_ptr<VelRmaMainWindow> Main;
};

TEST_F(EditorTabsTest, EditorsOpenAsTabsAndASecondOpenBringsTheFirstForward) {
    ASSERT_TRUE(Open("Surface"));
    ASSERT_TRUE(Open("Legs"));
    ASSERT_EQ(2, Tabs()->count());
    EXPECT_EQ("Legs (Table top)", CurrentTab());
    EXPECT_EQ("Surface (Table top)", Tabs()->tabText(0).toStdString());
    EXPECT_EQ("materials.json[*] - Legs (Table top) - velrma", Main->windowTitle().toStdString())
        << "the main window's title names the editor in front";
    for (QWidget* window : Main->GetView().Windows()) {
        EXPECT_FALSE(window->isWindow()) << "an editor is a tab, not a window";
        EXPECT_TRUE(Main->GetEditorTabs()->IsTab(window));
    }
    EXPECT_TRUE(Main->isVisible()) << "the main window shows the editors it holds";

    // Opening Surface again: its tab comes forward, no second editor.
    ASSERT_TRUE(Open("Surface"));
    EXPECT_EQ(2, Editors());
    EXPECT_EQ("Surface (Table top)", CurrentTab());
    // So does a child button whose shader has an editor: Grain, from Surface's tint...
    PressChildButton(9);
    EXPECT_EQ(3, Editors());
    EXPECT_EQ("Grain (Table top)", CurrentTab());
    // ...and from Legs' tint, which the same Grain feeds.
    Tabs()->setCurrentIndex(1);
    PressChildButton(1);
    EXPECT_EQ(3, Editors());
    EXPECT_EQ("Grain (Table top)", CurrentTab());

    // A tab's close button closes its editor through the toolkit.
    QWidget* close = Tabs()->tabBar()->tabButton(Tabs()->currentIndex(), QTabBar::RightSide);
    ASSERT_NE(nullptr, close);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(2, Editors());
    EXPECT_EQ(2, Tabs()->count());
}

// Closing a tab is closing its editor: what was typed without Return goes in first.
TEST_F(EditorTabsTest, ClosingATabKeepsTheTypingNotYetCommitted) {
    ASSERT_TRUE(Open("Surface"));
    VelDialog* panel = Main->GetSession()->GetWindows().GetLastWindow()->GetPanel();
    QWidget* spinner =
        Main->GetView().WidgetFor(VelDialogPath::Find(panel, "frame[5]/scalarSpinner"));
    ASSERT_NE(nullptr, spinner);
    auto* field = spinner->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, field);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(field->window()));
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "45");
    QWidget* close = Tabs()->tabBar()->tabButton(Tabs()->currentIndex(), QTabBar::RightSide);
    ASSERT_NE(nullptr, close);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(0, Editors());
    EXPECT_EQ(0, Tabs()->count());
    EXPECT_NEAR(0.7853982f,
                Main->GetSession()->FindShader("Surface")->FindParameter("angle")->GetScalar(),
                1e-5f);
}

// Text not taken at Save in an editor whose tab is behind another: "Fix it" brings that tab to
// the front and puts the focus in the field.
TEST_F(EditorTabsTest, FixingTypingBringsItsTabForward) {
    ASSERT_TRUE(Open("Surface"));
    VelDialog* panel = Main->GetSession()->GetWindows().GetLastWindow()->GetPanel();
    auto* angle = qobject_cast<QAbstractSpinBox*>(
        Main->GetView().WidgetFor(VelDialogPath::Find(panel, "frame[5]/scalarSpinner")));
    ASSERT_NE(nullptr, angle);
    QWidget* surface = Tabs()->currentWidget();
    ASSERT_TRUE(Open("Legs"));
    ASSERT_NE(surface, Tabs()->currentWidget());
    TypeWithoutReturn(angle, "steep");
    Main->SetInteractive(true);
    QObject owner;
    AnswerBox(&owner, "typingQuestion", "Fix it");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Main->SaveTo(Settings.filePath("copy.json")));
    testing::internal::GetCapturedStderr();
    Main->SetInteractive(false);
    EXPECT_EQ(surface, Tabs()->currentWidget());
    EXPECT_EQ(angle, Main->focusWidget());
    EXPECT_EQ("steep", angle->findChild<QLineEdit*>()->selectedText().toStdString());
}

TEST_F(EditorTabsTest, TheBreadcrumbFollowsNestedEditorsAndGoesBackUp) {
    ASSERT_TRUE(Open("Surface"));
    EXPECT_EQ((QStringList{"Table top:", "Surface"}), Breadcrumb());
    PressChildButton(14); // the bump, fed by Relief
    PressChildButton(1);  // Relief's height, fed by Ripples
    EXPECT_EQ(3, Tabs()->count());
    EXPECT_EQ("Ripples (Table top)", CurrentTab());
    EXPECT_EQ((QStringList{"Table top:", "Surface", "Relief", "Ripples"}), Breadcrumb());

    // A click on Surface goes back up to its editor; Relief's still shows its own path.
    auto* surface = Main->GetEditorTabs()->GetBreadcrumb()->findChild<QToolButton*>("breadcrumb0");
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ("Surface", surface->text().toStdString());
    QTest::mouseClick(surface, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ("Surface (Table top)", CurrentTab());
    EXPECT_EQ(3, Editors());
    EXPECT_EQ((QStringList{"Table top:", "Surface"}), Breadcrumb());
    Tabs()->setCurrentIndex(1);
    EXPECT_EQ((QStringList{"Table top:", "Surface", "Relief"}), Breadcrumb());

    // Going up to an editor that was closed opens it again, in its place on the path.
    Tabs()->setCurrentIndex(2);
    const VelDialog* first = Main->GetView().ToolkitWidgetOf(Tabs()->widget(0));
    ASSERT_NE(nullptr, first);
    VelUserInput::CloseWindow(const_cast<VelDialog&>(*first));
    QApplication::processEvents();
    EXPECT_EQ(2, Editors());
    auto* up = Main->GetEditorTabs()->GetBreadcrumb()->findChild<QToolButton*>("breadcrumb0");
    ASSERT_NE(nullptr, up);
    QTest::mouseClick(up, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(3, Editors());
    EXPECT_EQ("Surface (Table top)", CurrentTab());

    // A shader opened from the browser starts from its own place in the scene.
    ASSERT_TRUE(Open("Fine noise"));
    EXPECT_EQ((QStringList{"Table top:", "Surface", "Relief", "Ripples", "Fine noise"}),
              Breadcrumb());
}

TEST_F(EditorTabsTest, SeparateWindowsAreAChoiceRemembered) {
    QAction* floating = Main->GetEditorTabs()->GetFloatingAction();
    ASSERT_NE(nullptr, floating);
    EXPECT_FALSE(floating->isChecked());
    ASSERT_TRUE(Open("Surface"));
    floating->trigger();
    ASSERT_TRUE(Open("Legs"));
    EXPECT_EQ(1, Tabs()->count()) << "the tab already open stays";
    QWidget* legs = Main->GetView().Windows().back();
    EXPECT_TRUE(legs->isWindow());
    EXPECT_EQ("Legs", legs->windowTitle().toStdString());
    // Brought forward as a window too.
    ASSERT_TRUE(Open("Legs"));
    EXPECT_EQ(2, Editors());

    // The next main window starts with the choice made.
    EXPECT_TRUE(QSettings(Settings.filePath("velrma.ini"), QSettings::IniFormat)
                    .value("editors/floating")
                    .toBool());
    Main.reset();
    Main = MakeMain();
    EXPECT_TRUE(Main->GetEditorTabs()->GetFloatingAction()->isChecked());
    Main->GetEditorTabs()->GetFloatingAction()->trigger();
    EXPECT_FALSE(Main->GetEditorTabs()->IsFloating());
    ASSERT_TRUE(Open("Surface"));
    EXPECT_EQ(1, Tabs()->count());
}

// The README's pictures of the tabbed editors and the undo history, drawn where
// VEL_PICTURES_OUT says (scripts/screenshots.sh), else in a folder of the test's own; what
// must be true of them is checked, not their pixels.
TEST_F(EditorTabsTest, PicturesOfTabbedEditorsAndTheHistory) {
    QTemporaryDir scratch;
    const QString out = qEnvironmentVariableIsSet("VEL_PICTURES_OUT")
                            ? qEnvironmentVariable("VEL_PICTURES_OUT")
                            : scratch.path();
    Main->resize(1040, 700);
    ASSERT_TRUE(Open("Surface"));
    PressChildButton(14);
    PressChildButton(1);
    const VelRmaScriptParseResult script = VelRmaParseScript("window 1\n"
                                                             "drag frame[2]/scalarSlider 0.55\n"
                                                             "toggle frame[1]/booleanCheck\n"
                                                             "choose frame[6]/integerCombo 3\n"
                                                             "spin frame[5]/scalarSpinner 45\n"
                                                             "window 2\n"
                                                             "spin frame[2]/xSpinner 0.5\n"
                                                             "undo\n",
                                                             "pictures");
    ASSERT_TRUE(script.Ok) << script.Message;
    std::string message;
    ASSERT_TRUE(Main->GetSession()->Run(script.Script, message)) << message;
    Tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    Main->GetView().MakeEveryRow();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    const QImage tabs = Main->grab().toImage();
    ASSERT_FALSE(tabs.isNull());
    EXPECT_TRUE(tabs.save(QDir(out).filePath("editor-tabs.png")));

    VelRmaHistoryWindow* history = Main->GetHistoryWindow();
    history->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    EXPECT_EQ(6, history->GetList()->count());
    const QImage steps = history->grab().toImage();
    ASSERT_FALSE(steps.isNull());
    EXPECT_TRUE(steps.save(QDir(out).filePath("undo-history.png")));
    history->close();
    EXPECT_GT(steps.width(), 200);
}

} // namespace
