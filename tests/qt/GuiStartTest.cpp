// The start of the desktop host and what stays between its runs: every problem of the start is
// shown (in a message box, recorded here) and printed on stderr; without a scene the window
// opens empty; File > Open Recent keeps the last ten scenes; the browser keeps what a person
// folded and selected across edits and shows what a structural change added.
#include "tests/qt/GuiWindowFixture.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>

namespace {

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.front();
}

struct StartCase {
    const char* Name;
    /// The scene ("" none) and the shader of the command line; "@" is the test's folder.
    std::string Scene;
    std::string Shader;
    /// What the message box and stderr both say.
    std::vector<std::string> Texts;
};

void PrintTo(const StartCase& start, std::ostream* out) {
    *out << start.Name;
}

const StartCase StartCases[] = {
    {"MaterialXWithoutLibraries",
     VEL_EXAMPLES "/materialx/materials.mtlx",
     "",
     {"no library defines category 'vel_plastic'", "--library DIR"}},
    {"UnknownShader", "@/scene.json", "Nothing", {"scene.json: no shader named 'Nothing'"}},
    {"MissingScene", "@/missing.json", "", {"missing.json: cannot be read"}},
    {"BrokenScene", "@/broken.json", "", {"broken.json:1:"}},
    {"ShaderWithoutScene", "", "Surface", {"--shader Surface", "no scene"}},
};

class GuiStartTest : public GuiWindowTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(GuiStartTest, AProblemIsShownAndPrinted) {
    const StartCase& start = GetParam();
    std::ofstream(Folder.filePath("broken.json").toStdString()) << "{ \"version\": 1, [ }";
    QString scene = QString::fromStdString(start.Scene);
    scene.replace(QLatin1Char('@'), Folder.path());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Window->Start(scene, start.Shader));
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(1, Shown.size()) << printed;
    const std::string shown = Shown.front().toStdString();
    EXPECT_EQ("velrma: " + shown + "\n", printed);
    for (const std::string& text : start.Texts)
        EXPECT_NE(std::string::npos, shown.find(text)) << shown;
}

INSTANTIATE_TEST_SUITE_P(CommandLines, GuiStartTest, ::testing::ValuesIn(StartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.Name);
                         });

QAction* MenuAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

QMenu* FileMenu(VelRmaMainWindow& window) {
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == "&File")
            return action->menu();
    return nullptr;
}

class GuiStartupTest : public GuiWindowTest {
protected:
    void SetUp() override {
        GuiWindowTest::SetUp();
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // The list is the user's, kept between runs (here: of this test program).
        Window->ClearRecent();
    }

    // The scenes File > Open Recent offers, in its order, as the menu shows them.
    QStringList Offered() {
        QMenu* recent = Window->GetRecentMenu();
        emit recent->aboutToShow();
        QStringList paths;
        for (QAction* action : recent->actions())
            if (action->data().isValid())
                paths << action->data().toString();
        return paths;
    }

    // Picks `path` from File > Open Recent.
    void Pick(const QString& path) {
        QMenu* recent = Window->GetRecentMenu();
        emit recent->aboutToShow();
        for (QAction* action : recent->actions())
            if (action->data().toString() == path) {
                action->trigger();
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << path.toStdString() << " is not in the menu";
    }
};

TEST_F(GuiStartupTest, WithoutASceneTheWindowOpensEmpty) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Window->Start(QString(), ""));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(Shown.isEmpty());
    Window->show();
    EXPECT_EQ(nullptr, Window->GetSession());
    EXPECT_EQ(0, Window->GetBrowser()->topLevelItemCount());
    EXPECT_TRUE(Window->windowTitle().startsWith("no scene"))
        << Window->windowTitle().toStdString();
    EXPECT_FALSE(Window->GetSaveAction()->isEnabled());
    EXPECT_FALSE(Window->GetSaveAsAction()->isEnabled());
    EXPECT_FALSE(Window->GetUndoAction()->isEnabled());

    // File > Open loads a scene into it.
    QAction* open = MenuAction(FileMenu(*Window), "&Open...");
    ASSERT_NE(nullptr, open);
    ASSERT_TRUE(open->isEnabled());
    AnswerFileDialog(Scene);
    open->trigger();
    ASSERT_NE(nullptr, Window->GetSession());
    EXPECT_EQ(Scene, Window->GetScenePath());
    EXPECT_NE(nullptr, FindItem(Window->GetBrowser(), "Legs"));
    EXPECT_TRUE(Window->GetSaveAction()->isEnabled());
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('\n').toStdString();
}

TEST_F(GuiStartupTest, OpenRecentListsTheLastTenScenes) {
    EXPECT_TRUE(Offered().isEmpty());
    QAction* clear = Window->GetRecentMenu()->findChild<QAction*>("clearRecent");
    ASSERT_NE(nullptr, clear);
    EXPECT_FALSE(clear->isEnabled());

    QStringList scenes;
    for (int i = 1; i <= 12; ++i)
        scenes << CopyScene(QStringLiteral("scene-%1.json").arg(i));
    std::string message;
    for (const QString& scene : scenes)
        ASSERT_TRUE(Window->LoadScene(scene, message)) << message;
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << scenes[i];
    EXPECT_EQ(expected, Offered());
    EXPECT_EQ(expected, Window->RecentFiles());

    // Picked again, a scene moves to the top, once.
    Pick(scenes[4]);
    EXPECT_EQ(scenes[4], Window->GetScenePath());
    expected.removeAll(scenes[4]);
    expected.prepend(scenes[4]);
    EXPECT_EQ(expected, Offered());
    // Saved under a new name, the new name is the latest.
    const QString copy = Folder.filePath("copy.json");
    ASSERT_TRUE(Window->SaveTo(copy));
    EXPECT_EQ(copy, Offered().front());
    EXPECT_EQ(10, Offered().size());
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('\n').toStdString();

    emit Window->GetRecentMenu()->aboutToShow();
    clear = Window->GetRecentMenu()->findChild<QAction*>("clearRecent");
    ASSERT_NE(nullptr, clear);
    EXPECT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_TRUE(Offered().isEmpty());
    EXPECT_TRUE(Window->RecentFiles().isEmpty());
}

TEST_F(GuiStartupTest, ARecentSceneThatIsGoneIsReported) {
    const QString gone = CopyScene("gone.json");
    std::string message;
    ASSERT_TRUE(Window->LoadScene(gone, message)) << message;
    ASSERT_TRUE(Window->LoadScene(Scene, message)) << message;
    ASSERT_EQ((QStringList{Scene, gone}), Offered());
    ASSERT_TRUE(QFile::remove(gone));
    Pick(gone);
    ASSERT_EQ(1, Shown.size());
    EXPECT_TRUE(Shown.front().contains("gone.json")) << Shown.front().toStdString();
    EXPECT_TRUE(Shown.front().contains("no longer there")) << Shown.front().toStdString();
    EXPECT_EQ((QStringList{Scene}), Offered());
    EXPECT_EQ(Scene, Window->GetScenePath());

    // With unsaved changes the person is asked first; Cancel keeps the scene.
    const QString other = CopyScene("other.json");
    ASSERT_TRUE(Window->LoadScene(other, message)) << message;
    ASSERT_TRUE(Window->OpenShader("Surface", message)) << message;
    QApplication::processEvents();
    QTest::mouseClick(Qt("frame[1]/booleanCheck"), Qt::LeftButton);
    ASSERT_TRUE(Window->HasUnsavedChanges());
    Answer = QMessageBox::Cancel;
    Pick(Scene);
    EXPECT_EQ(1, Asked.size());
    EXPECT_EQ(other, Window->GetScenePath());
    Answer = QMessageBox::Discard;
    Pick(Scene);
    EXPECT_EQ(2, Asked.size());
    EXPECT_EQ(Scene, Window->GetScenePath());
}

// An edit changes the rows' texts at most: what is folded and selected stays, and so do the
// items. A structural change (a shader connected) builds the rows again, keeping both, and
// shows the new shader.
TEST_F(GuiStartupTest, TheBrowserKeepsFoldingAndSelection) {
    ASSERT_TRUE(Open("Legs"));
    Window->show();
    QTreeWidget* browser = Window->GetBrowser();
    // The other material and the Surface shader (with the shaders feeding it) folded.
    QTreeWidgetItem* exhibit = FindItem(browser, "Museum piece");
    QTreeWidgetItem* surface = FindItem(browser, "Surface");
    QTreeWidgetItem* legs = FindItem(browser, "Legs");
    ASSERT_NE(nullptr, exhibit);
    ASSERT_NE(nullptr, surface);
    ASSERT_NE(nullptr, legs);
    ASSERT_TRUE(exhibit->isExpanded());
    ASSERT_TRUE(surface->isExpanded());
    exhibit->setExpanded(false);
    surface->setExpanded(false);
    auto folded = [&] {
        QTreeWidgetItem* a = FindItem(browser, "Museum piece");
        QTreeWidgetItem* b = FindItem(browser, "Surface");
        return a && b && !a->isExpanded() && !b->isExpanded();
    };
    browser->scrollToItem(legs);
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                      browser->visualItemRect(legs).center());
    ASSERT_EQ(legs, browser->currentItem());

    // An edit of a value, and a line chosen in a dialog.
    QWidget* row = Qt("frame[2]/scalarSlider");
    ASSERT_NE(nullptr, row);
    auto* slider =
        qobject_cast<QSlider*>(row) ? qobject_cast<QSlider*>(row) : row->findChild<QSlider*>();
    ASSERT_NE(nullptr, slider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(Holds("expect-value Legs roughness 0.61"));
    EXPECT_EQ(exhibit, FindItem(browser, "Museum piece")) << "built again for a value";
    EXPECT_TRUE(folded());
    EXPECT_EQ(legs, browser->currentItem());
    QTest::mouseClick(qobject_cast<QToolButton*>(Qt("parameterButton2")), Qt::LeftButton, {},
                      QPoint(4, 8));
    QApplication::processEvents();
    ASSERT_NE(nullptr, Toolkit("connectionDialog"));
    auto* list = qobject_cast<QListWidget*>(Qt("connectionDialog/shaderSelector"));
    ASSERT_NE(nullptr, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(exhibit, FindItem(browser, "Museum piece")) << "built again for a selection";
    EXPECT_TRUE(folded());
    EXPECT_EQ(legs, browser->currentItem());

    // The structure changes: the Legs' roughness is connected to a new Noise.
    QWidget* dialog = Window->GetView().WidgetFor(Toolkit("connectionDialog"));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(Holds("expect-connection Legs roughness Noise"));
    QTreeWidgetItem* noise = FindItem(browser, "Noise");
    ASSERT_NE(nullptr, noise);
    EXPECT_EQ("Legs", noise->parent()->text(0).toStdString());
    EXPECT_TRUE(noise->parent()->isExpanded()) << "the new shader is not shown";
    EXPECT_TRUE(folded());
    ASSERT_NE(nullptr, browser->currentItem());
    EXPECT_EQ("Legs", browser->currentItem()->text(0).toStdString());

    // An undo takes it away again; the rest stays.
    ASSERT_TRUE(Window->Undo());
    EXPECT_EQ(nullptr, FindItem(browser, "Noise"));
    EXPECT_TRUE(folded());
    EXPECT_EQ("Legs", browser->currentItem()->text(0).toStdString());
}

} // namespace
