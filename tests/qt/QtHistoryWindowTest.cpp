// The Edit menu names the step Undo and Redo take, and the Undo History window lists the steps,
// marks the saved one, follows the history live and jumps to any step both ways: with real Qt
// events on the offscreen platform.
#include "app/gui/VelRmaHistoryWindow.h"
#include "app/gui/VelRmaMainWindow.h"
#include "tests/qt/QtViewFixture.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

class HistoryWindowTest : public QtViewTest {
protected:
    void SetUp() override {
        QtViewTest::SetUp();
        Main = std::make_unique<VelRmaMainWindow>(VEL_MODULE_PATH);
        Main->SetInteractive(false);
        std::string message;
        ASSERT_TRUE(Main->LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
        ASSERT_TRUE(Main->OpenShader("Surface", message)) << message;
        QApplication::processEvents();
    }
    void TearDown() override {
        Main.reset();
        QtViewTest::TearDown();
    }
    VelDialog* Panel() const {
        return Main->GetSession()->GetWindows().GetLastWindow()->GetPanel();
    }
    // A real click on the panel's check box (a step "Glossy on → off").
    void ClickGlossy() {
        QWidget* check =
            Main->GetView().WidgetFor(VelDialogPath::Find(Panel(), "frame[1]/booleanCheck"));
        ASSERT_NE(nullptr, check);
        QTest::mouseClick(check, Qt::LeftButton);
    }
    // The Edit menu's texts as a person sees them once it opens.
    std::vector<std::string> EditTexts() {
        QMenu* edit = nullptr;
        for (QAction* action : Main->menuBar()->actions())
            if (action->text() == "&Edit")
                edit = action->menu();
        EXPECT_NE(nullptr, edit);
        if (!edit)
            return {};
        emit edit->aboutToShow();
        std::vector<std::string> texts;
        for (QAction* action : edit->actions())
            if (!action->isSeparator())
                texts.push_back(action->text().toStdString() +
                                (action->isEnabled() ? "" : " (disabled)"));
        return texts;
    }
    std::vector<std::string> Lines(QListWidget* list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString() +
                            (list->item(i)->font().bold() ? " <" : ""));
        return lines;
    }

    std::unique_ptr<VelRmaMainWindow> Main;
};

TEST_F(HistoryWindowTest, EditMenuNamesTheStepsUndoAndRedoTake) {
    EXPECT_EQ((std::vector<std::string>{"&Undo (disabled)", "&Redo (disabled)", "Undo &History"}),
              EditTexts());
    ClickGlossy();
    EXPECT_EQ((std::vector<std::string>{"&Undo Glossy on \u2192 off", "&Redo (disabled)",
                                        "Undo &History"}),
              EditTexts());
    // Ctrl+Z from the editor window takes the step back; Redo now names it.
    QWidget* editor = Main->GetView().Windows().back();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Main->GetSession()->GetScene().GetHistory().IsClean());
    EXPECT_EQ((std::vector<std::string>{"&Undo (disabled)", "&Redo Glossy on \u2192 off",
                                        "Undo &History"}),
              EditTexts());
}

TEST_F(HistoryWindowTest, ListsTheStepsMarksTheSavedOneAndJumpsBothWays) {
    VelRmaHistoryWindow* history = Main->GetHistoryWindow();
    ASSERT_NE(nullptr, history);
    QListWidget* list = history->GetList();
    EXPECT_EQ((std::vector<std::string>{"(as loaded)  \u25CF saved <"}), Lines(list));

    // Followed live: an edit in the panel, and script commands.
    ClickGlossy();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main->GetView().Windows().back()));
    const VelRmaScriptParseResult script = VelRmaParseScript(
        "drag frame[2]/scalarSlider 0.7\nchoose frame[6]/integerCombo 3\n", "test");
    ASSERT_TRUE(script.Ok) << script.Message;
    std::string message;
    ASSERT_TRUE(Main->GetSession()->Run(script.Script, message)) << message;
    EXPECT_EQ((std::vector<std::string>{"(as loaded)  \u25CF saved", "Glossy on \u2192 off",
                                        "Roughness 0.3 \u2192 0.7", "Finish Matte \u2192 Gloss <"}),
              Lines(list));
    EXPECT_EQ(3, history->GetCurrentLine());
    EXPECT_EQ(0, history->GetSavedLine());

    // Shown from the Edit menu; a click on the first step undoes back to it.
    Main->show();
    for (QAction* action : Main->menuBar()->actions())
        if (action->menu())
            for (QAction* item : action->menu()->actions())
                if (item->text() == "Undo &History")
                    item->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(1, history->GetCurrentLine());
    VelRmaShaderObject* surface = Main->GetSession()->FindShader("Surface");
    ASSERT_NE(nullptr, surface);
    EXPECT_FLOAT_EQ(0.3f, surface->FindParameter("roughness")->GetScalar());
    EXPECT_FALSE(surface->FindParameter("glossy")->GetBoolean());
    EXPECT_EQ((std::vector<std::string>{"(as loaded)  \u25CF saved", "Glossy on \u2192 off <",
                                        "Roughness 0.3 \u2192 0.7", "Finish Matte \u2192 Gloss"}),
              Lines(list));
    EXPECT_TRUE(list->item(3)->font().italic()) << "an undone step is shown as such";

    // Saved here, then the keyboard redoes to the last step: Down twice and Return.
    QTemporaryDir folder;
    ASSERT_TRUE(Main->SaveTo(folder.filePath("saved.json")));
    EXPECT_EQ(1, history->GetSavedLine());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(3, history->GetCurrentLine());
    EXPECT_EQ(3, surface->FindParameter("finish")->GetInteger());
    EXPECT_EQ("Glossy on \u2192 off  \u25CF saved", list->item(1)->text().toStdString());
    EXPECT_TRUE(Main->HasUnsavedChanges());
    // Back to the saved step: the unsaved mark goes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(Main->HasUnsavedChanges());
    history->close();
}

} // namespace
