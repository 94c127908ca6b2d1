// What a person does with a whole row, with real Qt events: the row's menu from any of its widgets
// (reset showing the default, disabled at it), copy and paste of values between rows (one step,
// another type refused), an image file dropped on a texture row, the mark of a row changed from
// its default, the shader that feeds a connected row, and a parameter's display name as label.
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "tests/qt/QtPanelFixture.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <fstream>

namespace {

// The menu a right click on `widget` opens (the window's "rowActions" or "labelActions" menu).
QMenu* RightClick(QWidget* widget) {
    const QPoint at(3, 3);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    QWidget* window = widget->window();
    QMenu* menu = window->findChild<QMenu*>(QStringLiteral("rowActions"));
    return menu ? menu : window->findChild<QMenu*>(QStringLiteral("labelActions"));
}

QAction* ActionNamed(QMenu* menu, const char* name) {
    return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

void Choose(QMenu* menu, QAction* action) {
    action->trigger();
    menu->close();
    QApplication::processEvents();
}

// A drag of `file` over `target`, then its drop: whether each was taken.
std::pair<bool, bool> DropFile(QWidget* target, const QString& file, bool drop = true) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at(4, 4);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    bool dropped = false;
    if (drop && enter.isAccepted()) {
        QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        dropped = event.isAccepted();
        QApplication::processEvents();
    }
    return {enter.isAccepted(), dropped};
}

class QtRowActionsTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        Viewed = std::make_unique<SectionedSession>(QStringLiteral(VEL_EXAMPLES "/materials.json"));
        Window = Viewed->Open("Surface");
        ASSERT_NE(nullptr, Window);
    }
    void TearDown() override {
        Viewed.reset();
        LedgerTest::TearDown();
    }
    float Number(const char* parameter) const {
        return Viewed->Value("Surface", parameter).Numbers[0];
    }

    std::unique_ptr<SectionedSession> Viewed;
    QWidget* Window = nullptr;
};

// A right click on a value widget, not only on the label, offers the reset, which shows the
// default and is disabled when the value is the default already; a text field keeps its own
// editing actions first.
TEST_F(QtRowActionsTest, EveryWidgetOfARowOffersTheResetShowingTheDefault) {
    auto* slider = Viewed->Qt<QSlider>("frame[2]/scalarSlider");
    ASSERT_NE(nullptr, slider);
    QMenu* menu = RightClick(slider);
    ASSERT_NE(nullptr, menu);
    QAction* reset = ActionNamed(menu, "resetToDefault");
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ("Reset to default (0.5)", reset->text().toStdString());
    EXPECT_TRUE(reset->isEnabled());
    const int steps = Viewed->Steps();
    Choose(menu, reset);
    EXPECT_FLOAT_EQ(0.5f, Number("roughness"));
    EXPECT_EQ(steps + 1, Viewed->Steps());

    // At its default now: the reset is there, disabled.
    slider = Viewed->Qt<QSlider>("frame[2]/scalarSlider");
    ASSERT_NE(nullptr, slider);
    menu = RightClick(slider);
    reset = ActionNamed(menu, "resetToDefault");
    ASSERT_NE(nullptr, reset);
    EXPECT_FALSE(reset->isEnabled());
    menu->close();
    QApplication::processEvents();

    // The glossy check box is at its default (true).
    auto* check = Viewed->Qt<QCheckBox>("frame[1]/booleanCheck");
    ASSERT_NE(nullptr, check);
    menu = RightClick(check);
    reset = ActionNamed(menu, "resetToDefault");
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ("Reset to default (true)", reset->text().toStdString());
    EXPECT_FALSE(reset->isEnabled());
    menu->close();
    QApplication::processEvents();

    // A text field: its own actions, then the row's.
    auto* caption = Viewed->Qt<QLineEdit>("frame[10]/frame/stringEditor");
    ASSERT_NE(nullptr, caption);
    menu = RightClick(caption);
    ASSERT_NE(nullptr, menu);
    EXPECT_NE(nullptr, ActionNamed(menu, "copyValue"));
    EXPECT_NE(nullptr, ActionNamed(menu, "resetToDefault"));
    EXPECT_GT(menu->actions().size(), 5);
    EXPECT_NE(ActionNamed(menu, "copyValue"), menu->actions().front());
    menu->close();
    QApplication::processEvents();
}

// Ctrl+C on one row and Ctrl+V on another of the same type copies the value, in one step that
// undo takes back; a value of another type, or a text that is no number, is refused with a
// message and changes nothing.
TEST_F(QtRowActionsTest, CopyAndPasteBetweenRowsOfTheSameType) {
    QSignalSpy delivered(Viewed->View.get(), &VelQtView::InputDelivered);
    auto* slider = Viewed->Qt<QSlider>("frame[2]/scalarSlider");
    ASSERT_NE(nullptr, slider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ("0.300000012", QApplication::clipboard()->text().toStdString());

    auto* angle = Viewed->Qt<QAbstractSpinBox>("frame[5]/scalarSpinner");
    ASSERT_NE(nullptr, angle);
    angle->setFocus();
    QWidget* field = QApplication::focusWidget();
    ASSERT_NE(nullptr, field);
    const int steps = Viewed->Steps();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(0.3f, Number("angle"));
    EXPECT_EQ(steps + 1, Viewed->Steps());
    std::string problem;
    ASSERT_TRUE(Viewed->Session->UndoStep(true, problem)) << problem;
    QApplication::processEvents();
    EXPECT_NEAR(0.5235988f, Number("angle"), 1e-6f);

    // A colour is no number.
    auto* tint = Viewed->Qt<QLabel>("parameterLabel9");
    ASSERT_NE(nullptr, tint);
    QMenu* menu = RightClick(tint);
    ASSERT_NE(nullptr, ActionNamed(menu, "copyValue"));
    Choose(menu, ActionNamed(menu, "copyValue"));
    EXPECT_EQ("0.800000012, 0.600000024, 0.400000006, 0.75",
              QApplication::clipboard()->text().toStdString());
    slider = Viewed->Qt<QSlider>("frame[2]/scalarSlider");
    slider->setFocus();
    delivered.clear();
    QTest::keyClick(slider, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(0.3f, Number("roughness"));
    ASSERT_EQ(1, delivered.size());
    EXPECT_EQ(VelUserInputResult::Status::Refused,
              delivered.front().at(0).value<VelUserInputResult::Status>());
    EXPECT_TRUE(delivered.front().at(1).toString().contains(QStringLiteral("takes a number")))
        << delivered.front().at(1).toString().toStdString();

    // Text from elsewhere is read as the row's type.
    QApplication::clipboard()->setText(QStringLiteral("0.75"));
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(0.75f, Number("roughness"));
    QApplication::clipboard()->setText(QStringLiteral("plenty"));
    slider = Viewed->Qt<QSlider>("frame[2]/scalarSlider");
    slider->setFocus();
    delivered.clear();
    const int before = Viewed->Steps();
    QTest::keyClick(slider, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(0.75f, Number("roughness"));
    EXPECT_EQ(before, Viewed->Steps());
    ASSERT_EQ(1, delivered.size());
    EXPECT_TRUE(delivered.front().at(1).toString().contains(QStringLiteral("plenty")));
}

// An image file dropped on a texture row is chosen for it, one step; other rows and other files
// do not take the drop.
TEST_F(QtRowActionsTest, ImageFileDroppedOnTextureRow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Viewed->View->SetImageFolder(folder.path());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("walnut.png"))));
    std::ofstream(folder.filePath(QStringLiteral("notes.txt")).toStdString()) << "no image\n";

    auto* line = Viewed->Qt<QLineEdit>("frame[11]/textureSelector");
    ASSERT_NE(nullptr, line);
    const int steps = Viewed->Steps();
    EXPECT_EQ(std::make_pair(false, false),
              DropFile(line, folder.filePath(QStringLiteral("notes.txt"))));
    EXPECT_EQ(std::make_pair(true, true),
              DropFile(line, folder.filePath(QStringLiteral("walnut.png"))));
    EXPECT_EQ("walnut.png", Viewed->Value("Surface", "map").Text.Str());
    EXPECT_EQ(steps + 1, Viewed->Steps());

    auto* slider = Viewed->Qt<QSlider>("frame[2]/scalarSlider");
    ASSERT_NE(nullptr, slider);
    EXPECT_FALSE(DropFile(slider, folder.filePath(QStringLiteral("walnut.png")), false).first);
}

// A row whose value differs from its default has a bold label, which follows the value as a
// person changes it.
TEST_F(QtRowActionsTest, RowsChangedFromTheirDefaultAreMarked) {
    auto* roughness = Viewed->Qt<QLabel>("parameterLabel2");
    auto* glossy = Viewed->Qt<QLabel>("parameterLabel1");
    ASSERT_NE(nullptr, roughness);
    ASSERT_NE(nullptr, glossy);
    EXPECT_TRUE(roughness->font().bold());
    EXPECT_TRUE(roughness->toolTip().contains(QStringLiteral("default (0.5)")));
    EXPECT_FALSE(glossy->font().bold());
    QTest::mouseClick(Viewed->Qt<QCheckBox>("frame[1]/booleanCheck"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(Viewed->Value("Surface", "glossy").Boolean);
    glossy = Viewed->Qt<QLabel>("parameterLabel1");
    ASSERT_NE(nullptr, glossy);
    EXPECT_TRUE(glossy->font().bold());
}

// A connected row names the shader feeding it beside its child button, which says it too.
TEST_F(QtRowActionsTest, ConnectedRowNamesItsShader) {
    auto* feeding = Window->findChild<QLabel*>(QStringLiteral("feeding:tint"));
    ASSERT_NE(nullptr, feeding);
    EXPECT_TRUE(feeding->text().contains(QStringLiteral("Grain")));
    EXPECT_TRUE(feeding->isVisibleTo(Window));
    QWidget* button = Viewed->View->WidgetFor(Viewed->Widget("parameterButton9"));
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->toolTip().contains(QStringLiteral("Grain")));
    EXPECT_TRUE(feeding->toolTip().contains(QStringLiteral("Grain")));
    EXPECT_EQ(nullptr, Window->findChild<QLabel*>(QStringLiteral("feeding:roughness")));
}

// A parameter's display name labels its row where the catalog gives no label, and the filter
// finds it.
TEST_F(LedgerTest, DisplayNameLabelsARowTheCatalogDoesNotName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString scene = folder.filePath(QStringLiteral("named.json"));
    std::ofstream(scene.toStdString())
        << R"({"version": 1, "documents": [{"name": "Doc", "materials": [{"name": "Mat",
  "shaders": [{"name": "Knot", "parameters": [
  {"name": "k_rough", "displayName": "Knot roughness", "type": "VelRmaScalar", "value": 0.5},
  {"name": "k_size", "type": "VelRmaScalar", "value": 2}]}]}]}]})";
    SectionedSession viewed(scene);
    QWidget* window = viewed.Open("Knot");
    ASSERT_NE(nullptr, window);
    auto* named = viewed.Qt<QLabel>("parameterLabel1");
    auto* plain = viewed.Qt<QLabel>("parameterLabel2");
    ASSERT_NE(nullptr, named);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ("Knot roughness", named->text().toStdString());
    EXPECT_EQ("k_size", plain->text().toStdString());
    ASSERT_TRUE(viewed.View->SetFilter(window, QStringLiteral("knot")));
    EXPECT_TRUE(named->isVisibleTo(window));
    EXPECT_FALSE(plain->isVisibleTo(window));
}

} // namespace
