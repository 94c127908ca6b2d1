// Text typed in a field and not yet delivered (no Return, the focus still there) is never lost:
// closing its editor window, saving and quitting deliver it first, as one undoable step; text
// that is not taken asks the person (fix it, discard it, cancel), and without a person the window
// stays open and the text is reported. An editor whose shader goes away while it holds typing
// says so, and closes once the person confirms.
#include "app/gui/VelRmaMainWindow.h"
#include "host/qt/VelQtFieldFeedback.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

int UndoCount(VelRmaSession& session) {
    return session.GetScene().GetHistory().GetUndoCount();
}

class TypedText : public QtViewTest {};

// The close box of an editor window delivers its typing first: one step, which undo takes back.
TEST_F(TypedText, ClosingAnEditorDeliversItsTyping) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    auto* angle = session.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    auto* caption = session.Qt<QLineEdit>("frame[10]/frame/stringEditor");
    QWidget* window = angle->window();
    const int steps = UndoCount(*session.Session);
    TypeWithoutReturn(caption, "Walnut");
    TypeWithoutReturn(angle, "45");
    EXPECT_TRUE(session.View->HasPendingText(window));
    EXPECT_TRUE(session.View->HasPendingText());
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(0, session.Session->GetWindows().GetWindowCount());
    EXPECT_TRUE(session.Play("expect-value Surface angle 0.7853982\n"
                             "expect-value Surface caption Walnut"));
    EXPECT_EQ(steps + 2, UndoCount(*session.Session));
    EXPECT_TRUE(session.Play("undo\nexpect-value Surface angle 0.5235988\n"
                             "expect-value Surface caption Walnut\n"
                             "undo\nexpect-value Surface caption \"Oak table\""));
}

// Without anybody to ask, text that is not taken keeps the window open, stays in its field,
// marked, and is reported; once fixed, the window closes with it.
TEST_F(TypedText, TextNotTakenKeepsTheWindowOpenWithoutAPerson) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    auto* angle = session.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    QWidget* window = angle->window();
    TypeWithoutReturn(angle, "steep");
    testing::internal::CaptureStderr();
    window->close();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              said.find("typed text not taken: \u201csteep\u201d in Grain angle: \u201csteep\u201d "
                        "is not a number: must be a number from 0 to 90 deg"))
        << said;
    EXPECT_EQ(1, session.Session->GetWindows().GetWindowCount());
    EXPECT_EQ("steep", angle->text().toStdString());
    EXPECT_TRUE(VelQtFieldFeedback::IsMarked(angle));
    EXPECT_TRUE(session.View->HasPendingText(window));

    TypeWithoutReturn(angle, "60");
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(0, session.Session->GetWindows().GetWindowCount());
    EXPECT_TRUE(session.Play("expect-value Surface angle 1.0471976"));
}

// A colour component typed and not yet delivered goes in when the window closes; one that is not
// a number keeps the window open.
TEST_F(TypedText, AColourComponentGoesInWhenTheWindowCloses) {
    QTemporaryDir folder;
    ViewedSession session(QString(), WriteLongScene(folder.path().toStdString(), 7));
    ASSERT_TRUE(session.Play("open Long"));
    QWidget* colour = session.View->WidgetFor(session.Widget("frame[4]/colorSlider"));
    ASSERT_NE(nullptr, colour);
    auto* green = colour->findChild<QLineEdit*>("green");
    ASSERT_NE(nullptr, green);
    QWidget* window = green->window();
    TypeWithoutReturn(green, "lots");
    testing::internal::CaptureStderr();
    window->close();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("\u201clots\u201d is not a number")) << said;
    EXPECT_EQ(1, session.Session->GetWindows().GetWindowCount());

    TypeWithoutReturn(green, "2.5");
    EXPECT_TRUE(session.View->HasPendingText(window));
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(0, session.Session->GetWindows().GetWindowCount());
    EXPECT_TRUE(session.Play("expect-value Long p4 [0.5,2.5,0.125,1]"));
}

// An arrow of a spin box steps from what was typed there: the typing goes in first, as its own
// step.
TEST_F(TypedText, AnArrowStepsFromTheTypedValue) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    const int steps = UndoCount(*session.Session);
    auto* angle = session.Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    TypeWithoutReturn(angle, "45");
    QTest::keyClick(angle, Qt::Key_Up);
    EXPECT_EQ("50.00 deg", angle->text().toStdString());
    EXPECT_EQ(steps + 2, UndoCount(*session.Session));
    EXPECT_TRUE(session.Play("undo\nexpect frame[5]/scalarSpinner text \"45.00 deg\""));
}

// A pending text is named by the labels of the rows it sits in.
TEST_F(TypedText, PendingTextIsNamedByItsRow) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface"));
    TypeWithoutReturn(session.Qt<QAbstractSpinBox>("frame[13]/ySpinner"), "wide");
    const std::vector<VelQtView::PendingText> pending = session.View->GetPendingTexts();
    ASSERT_EQ(1u, pending.size());
    EXPECT_EQ("wide", pending[0].Typed.toStdString());
    EXPECT_EQ("Tiling Y", pending[0].Label.toStdString());
    EXPECT_EQ(session.Qt<QAbstractSpinBox>("frame[13]/ySpinner"), pending[0].Field);
    // Nothing was delivered.
    EXPECT_TRUE(session.Play("expect-value Surface tiling [2,2,0]"));
}

// The main window: saving and quitting deliver the editors' typing first.
class TypedTextInTheMainWindow : public QtViewTest {
protected:
    void SetUp() override {
        QtViewTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Saved = Folder.filePath("saved.json");
    }

    // Loads the example scene (not interactive) and opens `shader`'s editor.
    void Open(VelRmaMainWindow& window, const std::string& shader) {
        window.SetInteractive(false);
        std::string message;
        ASSERT_TRUE(window.LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
        ASSERT_TRUE(window.OpenShader(shader, message)) << message;
    }

    QWidget* Field(VelRmaMainWindow& window, const std::string& path) {
        VelDialog* panel = window.GetSession()->GetWindows().GetLastWindow()->GetPanel();
        return window.GetView().WidgetFor(VelDialogPath::Find(panel, path));
    }

    bool Expect(VelRmaMainWindow& window, const std::string& script) {
        const VelRmaScriptParseResult parsed = VelRmaParseScript(script, "check");
        std::string problem;
        const bool ok = parsed.Ok && window.GetSession()->Run(parsed.Script, problem);
        EXPECT_TRUE(ok) << problem;
        return ok;
    }

    QByteArray SavedText() const {
        QFile file(Saved);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir Folder;
    QString Saved;
};

TEST_F(TypedTextInTheMainWindow, SaveAndQuitDeliverTheTypingFirst) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    Open(window, "Surface");
    TypeWithoutReturn(Field(window, "frame[10]/frame/stringEditor"), "Walnut");
    ASSERT_TRUE(window.SaveTo(Saved));
    EXPECT_TRUE(SavedText().contains("\"Walnut\"")) << SavedText().toStdString();
    EXPECT_FALSE(window.HasUnsavedChanges());
    Expect(window, "expect-value Surface caption Walnut");

    // Save writes the typing into the file it saved last.
    TypeWithoutReturn(Field(window, "frame[10]/frame/stringEditor"), "Cherry");
    ASSERT_TRUE(window.Save());
    EXPECT_TRUE(SavedText().contains("\"Cherry\""));

    // Quit: the typing goes in, so the scene has unsaved changes, which (without a person to
    // ask) keeps the main window open.
    TypeWithoutReturn(Field(window, "frame[10]/frame/stringEditor"), "Elm");
    window.show();
    EXPECT_FALSE(window.close());
    Expect(window, "expect-value Surface caption Elm");
    EXPECT_TRUE(window.HasUnsavedChanges());
    ASSERT_TRUE(window.Undo());
    EXPECT_FALSE(window.HasUnsavedChanges());
}

struct AnswerCase {
    const char* Name;
    const char* Button;
    bool Saved;
    /// What the field holds afterwards, and whether it is marked and has the focus.
    const char* Shown;
    bool Marked;
    bool Focused;
};

void PrintTo(const AnswerCase& input, std::ostream* out) {
    *out << input.Name;
}

class TypingQuestion : public TypedTextInTheMainWindow,
                       public ::testing::WithParamInterface<AnswerCase> {};

// Text not taken at Save asks the person: "Fix it" stops the save and puts the focus in the
// field, its text selected; "Discard the typing" shows the value kept and saves; Cancel stops the
// save and leaves the text.
TEST_P(TypingQuestion, IsAnsweredByThePerson) {
    const AnswerCase& input = GetParam();
    VelRmaMainWindow window(VEL_MODULE_PATH);
    Open(window, "Surface");
    window.SetInteractive(true);
    auto* angle = qobject_cast<QAbstractSpinBox*>(Field(window, "frame[5]/scalarSpinner"));
    ASSERT_NE(nullptr, angle);
    QWidget* editor = angle->window();
    editor->activateWindow();
    QApplication::setActiveWindow(editor);
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    TypeWithoutReturn(angle, "steep");
    angle->clearFocus();
    // Leaving the field delivered it already: it shows the value kept, marked.
    ASSERT_EQ("30.00 deg", angle->text().toStdString());
    TypeWithoutReturn(angle, "steep");

    QObject owner;
    QString asked;
    AnswerBox(&owner, "typingQuestion", input.Button,
              [&asked](QMessageBox& box) { asked = box.text(); });
    testing::internal::CaptureStderr();
    EXPECT_EQ(input.Saved, window.SaveTo(Saved));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(asked.contains(QStringLiteral("\u201csteep\u201d in Grain angle")))
        << asked.toStdString();
    EXPECT_EQ(input.Saved, QFile::exists(Saved));
    EXPECT_EQ(input.Shown, angle->text().toStdString());
    EXPECT_EQ(input.Marked, VelQtFieldFeedback::IsMarked(angle));
    if (input.Focused) {
        // The focus of its window (which the platform activates in its own time).
        EXPECT_EQ(angle, editor->focusWidget());
        EXPECT_EQ("steep", angle->findChild<QLineEdit*>()->selectedText().toStdString());
    }
    Expect(window, "expect-value Surface angle 0.5235988");
    window.SetInteractive(false);
}

const AnswerCase AnswerCases[] = {
    {"Fix", "Fix it", false, "steep", true, true},
    {"Discard", "Discard the typing", true, "30.00 deg", false, false},
    {"Cancel", "Cancel", false, "steep", true, false},
};

INSTANTIATE_TEST_SUITE_P(Save, TypingQuestion, ::testing::ValuesIn(AnswerCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Closing an editor whose typing is not taken asks too; "Discard the typing" closes it with the
// value kept.
TEST_F(TypedTextInTheMainWindow, ClosingAnEditorAsksAboutTextNotTaken) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    Open(window, "Surface");
    window.SetInteractive(true);
    QWidget* seed = Field(window, "frame[8]/integerSpinner");
    ASSERT_NE(nullptr, seed);
    QWidget* editor = seed->window();
    TypeWithoutReturn(seed, "lucky");
    QObject owner;
    QWidget* parent = nullptr;
    AnswerBox(&owner, "typingQuestion", "Discard the typing",
              [&parent](QMessageBox& box) { parent = box.parentWidget(); });
    testing::internal::CaptureStderr();
    editor->close();
    testing::internal::GetCapturedStderr();
    QApplication::processEvents();
    window.SetInteractive(false);
    // Asked in front of the editor, which then closed.
    EXPECT_EQ(editor, parent);
    EXPECT_EQ(0, window.GetSession()->GetWindows().GetWindowCount());
    Expect(window, "expect-value Surface seed 42");
    EXPECT_FALSE(window.HasUnsavedChanges());
}

// Without a person, text not taken stops the save; nothing is written.
TEST_F(TypedTextInTheMainWindow, TextNotTakenStopsTheSaveWithoutAPerson) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    Open(window, "Surface");
    TypeWithoutReturn(Field(window, "frame[8]/integerSpinner"), "many");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.SaveTo(Saved));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("\u201cmany\u201d in Random seed")) << said;
    EXPECT_FALSE(QFile::exists(Saved));
}

// The editor of a shader that an undo takes away, holding typing: the person is told, the
// editor stays until they confirm, and nothing typed there reaches the model; redo brings the
// shader back, not the editor.
TEST_F(TypedTextInTheMainWindow, AnOrphanEditorWithTypingAsksBeforeItCloses) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    Open(window, "Legs");
    // Roughness connected to a new Noise shader through the connection dialog, whose editor
    // opens.
    Expect(window, "press parameterButton2\nselect connectionDialog/shaderSelector 0\n"
                   "ok connectionDialog\nexpect-connection Legs roughness Noise");
    ASSERT_EQ(2, window.GetSession()->GetWindows().GetWindowCount());
    QWidget* octaves = Field(window, "frame[2]/integerSpinner");
    ASSERT_NE(nullptr, octaves);
    TypeWithoutReturn(octaves, "6");
    window.SetInteractive(true);

    QObject owner;
    QString told;
    int openWhileAsked = 0;
    AnswerBox(&owner, "orphanEditor", "Close the editor", [&](QMessageBox& box) {
        told = box.text();
        openWhileAsked = window.GetSession()->GetWindows().GetWindowCount();
        // Leaving the field while the person reads delivers nothing.
        octaves->clearFocus();
        octaves->setFocus();
        QApplication::processEvents();
    });
    testing::internal::CaptureStderr();
    ASSERT_TRUE(window.Undo());
    QApplication::processEvents();
    testing::internal::GetCapturedStderr();
    window.SetInteractive(false);
    EXPECT_EQ(2, openWhileAsked);
    EXPECT_TRUE(told.contains(QStringLiteral("\u201c6\u201d in Octaves"))) << told.toStdString();
    EXPECT_EQ(1, window.GetSession()->GetWindows().GetWindowCount());
    EXPECT_EQ(1, window.GetSession()->GetScene().GetHistory().GetRedoCount());
    ASSERT_TRUE(window.Redo());
    QApplication::processEvents();
    EXPECT_EQ(1, window.GetSession()->GetWindows().GetWindowCount());
    Expect(window, "expect-connection Legs roughness Noise\nexpect-value Noise octaves 4");
}

// Without a person, the orphan editor closes at once and its typing is reported.
TEST_F(TypedTextInTheMainWindow, AnOrphanEditorClosesAtOnceWithoutAPerson) {
    VelRmaMainWindow window(VEL_MODULE_PATH);
    Open(window, "Legs");
    Expect(window, "press parameterButton2\nselect connectionDialog/shaderSelector 0\n"
                   "ok connectionDialog");
    TypeWithoutReturn(Field(window, "frame[2]/integerSpinner"), "6");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(window.Undo());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, window.GetSession()->GetWindows().GetWindowCount());
    EXPECT_NE(std::string::npos, said.find("the editor 'Noise' closes")) << said;
    EXPECT_NE(std::string::npos, said.find("\u201c6\u201d in Octaves")) << said;
}

} // namespace
