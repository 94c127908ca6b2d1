// What a person did not change stays as it was, bit for bit: colours edited as floats (above 1,
// alpha kept) through the colour dialog and the component fields beside the swatch, and values
// a document holds outside a widget's range shown as they are and saved unchanged. Real Qt
// events on the offscreen platform; the saved file is compared byte for byte.
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/qt/VelQtColorDialog.h"
#include "host/qt/VelQtParts.h"
#include "tests/qt/QtViewFixture.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// A lamp whose colour is brighter than white and half transparent, and values outside the
// ranges their widgets are given.
const char* const LampScene = R"({
  "version": 1,
  "documents": [
    {"name": "Doc", "materials": [
      {"name": "Mat", "shaders": [
        {"name": "Lamp", "catalog": "Lamp", "outputType": "VelRmaColor", "parameters": [
          {"name": "emission", "type": "VelRmaColor", "value": [2.5, 1, 0.55, 0.5]},
          {"name": "gain", "type": "VelRmaScalar", "value": 1.7},
          {"name": "count", "type": "VelRmaInteger", "value": 42},
          {"name": "level", "type": "VelRmaScalar", "value": -3},
          {"name": "mode", "type": "VelRmaInteger", "value": 1},
          {"name": "ior", "type": "VelRmaScalar", "value": 4},
          {"name": "width", "type": "VelRmaScalar", "value": 10},
          {"name": "shape", "type": "VelRmaInteger", "value": 7},
          {"name": "copies", "type": "VelRmaInteger", "value": 3}
        ]}
      ]}
    ]}
  ]
}
)";

const char* const LampResources = R"([gain]
Widget = "slider"
Min = "0"
Max = "1"

[count]
Min = "0"
Max = "10"

[level]
Min = "0"
Max = "5"

[mode]
Widget = "combo"
Min = "0"
Max = "3"

[ior]
Widget = "slider"
Min = "0"
Max = "3.4028235e+38"
Step = "0.02"
SoftMin = "1"
SoftMax = "3"

[copies]
Min = "1"
Max = "2147483647"
Step = "1"

[shape]
Widget = "combo"
Min = "0"
Max = "3"

[width]
Widget = "slider"
Unit = "cm"
Min = "0"
Max = "100"
SoftMax = "4"
)";

void Write(const QString& path, const char* text) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << text;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class QtValuesTest : public QtViewTest {
protected:
    void SetUp() override {
        QtViewTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Scene = Folder.filePath("lamp.json");
        Write(Scene, LampScene);
        Write(Folder.filePath("Lamp.resources.toml"), LampResources);
    }

    // The lamp's editor opened in a session viewed by Qt.
    std::unique_ptr<ViewedSession> OpenLamp() {
        auto session = std::make_unique<ViewedSession>(QString(), Scene.toStdString());
        session->Play("open Lamp");
        if (QWidget* window = session->View->WidgetFor(session->Widget("/")))
            window->show();
        return session;
    }

    static const VelRmaParameterValue& Value(ViewedSession& session, const char* name) {
        return session.Session->FindShader("Lamp")->FindParameter(name)->GetStoredValue();
    }
    static int Steps(ViewedSession& session) {
        return session.Session->GetScene().GetHistory().GetUndoCount();
    }
    // Saves over the scene file and answers what it holds then.
    QByteArray Saved(ViewedSession& session) {
        std::string message;
        EXPECT_TRUE(session.Session->Save(Scene.toStdString(), message)) << message;
        return Read(Scene);
    }

    // Opens the colour dialog with a click on the emission swatch.
    static VelQtColorDialog* OpenDialog(ViewedSession& session) {
        auto* swatch = session.Qt<VelQtSwatch>("frame[1]/colorSlider");
        EXPECT_NE(nullptr, swatch);
        if (!swatch)
            return nullptr;
        QTest::mouseClick(swatch, Qt::LeftButton);
        return swatch->window()->findChild<VelQtColorDialog*>();
    }
    static VelQtComponentField* Field(QWidget* in, const char* name) {
        return in->findChild<VelQtComponentField*>(QLatin1String(name));
    }
    static void TypeInto(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }
    static QPushButton* Button(QDialog* dialog, QDialogButtonBox::StandardButton which) {
        return dialog->findChild<QDialogButtonBox*>()->button(which);
    }

    QTemporaryDir Folder;
    QString Scene;
};

// The dialog shows the stored floats as they are; OK, Cancel or the close box without an edit
// leave the history without a step and the saved file byte for byte the same.
TEST_F(QtValuesTest, ColourDialogLeftUntouchedWritesNothing) {
    const QByteArray original = Read(Scene);
    struct Ending {
        const char* Name;
        void (*End)(VelQtColorDialog*);
    };
    const Ending endings[] = {
        {"OK",
         [](VelQtColorDialog* d) {
             QTest::mouseClick(Button(d, QDialogButtonBox::Ok), Qt::LeftButton);
         }},
        {"Return in a field left as shown",
         [](VelQtColorDialog* d) {
             Field(d, "green")->setFocus();
             QTest::keyClick(Field(d, "green"), Qt::Key_Return);
         }},
        {"Cancel",
         [](VelQtColorDialog* d) {
             QTest::mouseClick(Button(d, QDialogButtonBox::Cancel), Qt::LeftButton);
         }},
        {"the close box", [](VelQtColorDialog* d) { d->close(); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.Name);
        auto session = OpenLamp();
        VelQtColorDialog* dialog = OpenDialog(*session);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ("2.5", Field(dialog, "red")->text().toStdString());
        EXPECT_EQ("1", Field(dialog, "green")->text().toStdString());
        EXPECT_EQ("0.55", Field(dialog, "blue")->text().toStdString());
        EXPECT_EQ("2.5", Field(dialog, "intensity")->text().toStdString());
        const QPointer<VelQtColorDialog> watched(dialog);
        ending.End(dialog);
        QApplication::processEvents();
        // Closed and gone with its window's next events.
        EXPECT_TRUE(!watched || !watched->isVisible());
        EXPECT_EQ(0, Steps(*session));
        const VelRmaParameterValue& kept = Value(*session, "emission");
        EXPECT_TRUE(SameBits(2.5f, kept.Numbers[0]) && SameBits(1.0f, kept.Numbers[1]) &&
                    SameBits(0.55f, kept.Numbers[2]) && SameBits(0.5f, kept.Numbers[3]));
        EXPECT_EQ(original, Saved(*session));
    }
}

// An edit in the dialog changes the component typed and nothing else: above 1 stays above 1,
// the other components and alpha come back bit for bit.
TEST_F(QtValuesTest, ColourDialogEditChangesOnlyTheComponentTyped) {
    QByteArray expected = Read(Scene);
    expected.replace("[2.5, 1, 0.55, 0.5]", "[4, 1, 0.55, 0.5]");
    auto session = OpenLamp();
    VelQtColorDialog* dialog = OpenDialog(*session);
    ASSERT_NE(nullptr, dialog);
    // Typed, then OK clicked straight away: the text still being typed counts.
    Field(dialog, "red")->setFocus();
    Field(dialog, "red")->selectAll();
    QTest::keyClicks(Field(dialog, "red"), "4");
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(1, Steps(*session));
    const VelRmaParameterValue& value = Value(*session, "emission");
    EXPECT_TRUE(SameBits(4.0f, value.Numbers[0]) && SameBits(1.0f, value.Numbers[1]) &&
                SameBits(0.55f, value.Numbers[2]) && SameBits(0.5f, value.Numbers[3]));
    // The writer may give a whole number a decimal point.
    EXPECT_EQ(expected, Saved(*session).replace("[4.0, ", "[4, "));
}

// The pickers change the colour of 0 to 1 and keep its intensity; the intensity scales the
// whole colour; a text that is not a number changes nothing.
TEST_F(QtValuesTest, ColourDialogPickersKeepTheIntensity) {
    auto session = OpenLamp();
    VelQtColorDialog* dialog = OpenDialog(*session);
    ASSERT_NE(nullptr, dialog);
    auto* strip = dialog->findChild<QWidget*>(QStringLiteral("hueStrip"));
    ASSERT_NE(nullptr, strip);
    // Two thirds down the strip: blue.
    QTest::mouseClick(strip, Qt::LeftButton, {},
                      QPoint(strip->width() / 2, strip->height() * 2 / 3));
    const VelRmaColor picked = dialog->GetColor();
    EXPECT_NEAR(2.5, picked.Blue, 0.05);
    EXPECT_LT(picked.Red, picked.Blue);
    EXPECT_EQ("2.5", Field(dialog, "intensity")->text().toStdString());
    // The arrow keys move the pickers too: a step down in value.
    auto* area = dialog->findChild<QWidget*>(QStringLiteral("saturationValue"));
    ASSERT_NE(nullptr, area);
    area->setFocus();
    QTest::keyClick(area, Qt::Key_Down);
    EXPECT_NEAR(picked.Blue * 0.99, dialog->GetColor().Blue, 1e-4);
    const VelRmaColor darker = dialog->GetColor();

    TypeInto(Field(dialog, "intensity"), "5");
    EXPECT_NEAR(5.0, dialog->GetColor().Blue, 0.1);
    EXPECT_NEAR(darker.Red * 2.0, dialog->GetColor().Red, 1e-5);

    const VelRmaColor before = dialog->GetColor();
    TypeInto(Field(dialog, "green"), "plenty");
    EXPECT_TRUE(Field(dialog, "green")->WasRefused());
    EXPECT_EQ(VelQtComponentText(before.Green), Field(dialog, "green")->text());
    EXPECT_TRUE(SameBits(before.Green, dialog->GetColor().Green));

    QTest::mouseClick(Button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(1, Steps(*session));
    const VelRmaParameterValue& value = Value(*session, "emission");
    EXPECT_TRUE(SameBits(before.Blue, value.Numbers[2]));
    EXPECT_TRUE(SameBits(0.5f, value.Numbers[3]));
}

// Each component beside the swatch can be typed: that component is delivered, the others as
// held; a field focused and left as shown, or given a text that is no number, delivers nothing.
TEST_F(QtValuesTest, ComponentsBesideTheSwatchAreTyped) {
    auto session = OpenLamp();
    QWidget* row = session->View->WidgetFor(session->Widget("frame[1]/colorSlider"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("2.5", Field(row, "red")->text().toStdString());
    EXPECT_EQ("0.55", Field(row, "blue")->text().toStdString());

    Field(row, "blue")->setFocus();
    Field(row, "red")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(0, Steps(*session));

    TypeInto(Field(row, "green"), "plenty");
    EXPECT_EQ(0, Steps(*session));
    EXPECT_EQ("1", Field(row, "green")->text().toStdString());

    TypeInto(Field(row, "green"), "3");
    EXPECT_EQ(1, Steps(*session));
    const VelRmaParameterValue& value = Value(*session, "emission");
    EXPECT_TRUE(SameBits(2.5f, value.Numbers[0]) && SameBits(3.0f, value.Numbers[1]) &&
                SameBits(0.55f, value.Numbers[2]) && SameBits(0.5f, value.Numbers[3]));
    // The panel shows what the model kept.
    row = session->View->WidgetFor(session->Widget("frame[1]/colorSlider"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ("3", Field(row, "green")->text().toStdString());
}

// Values outside their widget's range are shown as they are; focusing and leaving the widgets,
// opening and closing the combo on its line, and closing the window save the file unchanged.
TEST_F(QtValuesTest, ValuesOutsideTheRangeAreShownAndKept) {
    const QByteArray original = Read(Scene);
    auto session = OpenLamp();
    QWidget* gain = session->View->WidgetFor(session->Widget("frame[2]/scalarSlider"));
    ASSERT_NE(nullptr, gain);
    EXPECT_EQ("1.70", gain->findChild<QLabel*>()->text().toStdString());
    auto* count = session->Qt<QAbstractSpinBox>("frame[3]/integerSpinner");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ("42", count->text().toStdString());
    EXPECT_NE(std::string::npos, count->toolTip().toStdString().find("From 0 to 10"));
    auto* level = session->Qt<QAbstractSpinBox>("frame[4]/scalarSpinner");
    ASSERT_NE(nullptr, level);
    EXPECT_EQ("-3.00", level->text().toStdString());

    count->setFocus();
    level->setFocus();
    gain->findChild<QSlider*>()->setFocus();
    QApplication::processEvents();

    auto* mode = session->Qt<QComboBox>("frame[5]/integerCombo");
    ASSERT_NE(nullptr, mode);
    EXPECT_EQ(1, mode->currentIndex());
    mode->setFocus();
    mode->showPopup();
    QApplication::processEvents();
    QTest::keyClick(mode->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(1, mode->currentIndex());

    // A value that is none of the combo's lines selects none, and says so.
    auto* shape = session->Qt<QComboBox>("frame[8]/integerCombo");
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(-1, shape->currentIndex());
    EXPECT_FALSE(shape->placeholderText().isEmpty());

    EXPECT_EQ(0, Steps(*session));
    EXPECT_EQ("42", count->text().toStdString());
    EXPECT_EQ(original, Saved(*session));
    session->Play("close");
    EXPECT_EQ(0, Steps(*session));
    EXPECT_EQ(original, Saved(*session));
}

// A slider shows the soft part of its range (in the catalog's unit), a value beyond it with the
// handle at the end and its text as it is; moving the handle enters values of that part, and the
// tooltip names both.
TEST_F(QtValuesTest, SlidersShowTheSoftRange) {
    auto session = OpenLamp();
    QWidget* ior = session->View->WidgetFor(session->Widget("frame[6]/scalarSlider"));
    ASSERT_NE(nullptr, ior);
    auto* bar = ior->findChild<QSlider*>();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ("4.00", ior->findChild<QLabel*>()->text().toStdString());
    EXPECT_EQ(bar->maximum(), bar->value());
    const std::string tip = ior->toolTip().toStdString();
    EXPECT_NE(std::string::npos, tip.find("From 0.00, no upper limit")) << tip;
    EXPECT_NE(std::string::npos, tip.find("The slider shows 1.00 to 3.00")) << tip;
    EXPECT_EQ(0, Steps(*session));

    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Home);
    EXPECT_FLOAT_EQ(1.0f, Value(*session, "ior").Numbers[0]);
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_FLOAT_EQ(3.0f, Value(*session, "ior").Numbers[0]);

    // Centimetres in the catalog: the extent 0 to 4 cm, the model in millimetres.
    QWidget* width = session->View->WidgetFor(session->Widget("frame[7]/scalarSlider"));
    ASSERT_NE(nullptr, width);
    auto* widthBar = width->findChild<QSlider*>();
    EXPECT_EQ(widthBar->maximum() / 4, widthBar->value());
    widthBar->setFocus();
    QTest::keyClick(widthBar, Qt::Key_End);
    EXPECT_FLOAT_EQ(40.0f, Value(*session, "width").Numbers[0]);

    // The largest integer as an end is no limit, and said so.
    auto* copies = session->Qt<QAbstractSpinBox>("frame[9]/integerSpinner");
    ASSERT_NE(nullptr, copies);
    EXPECT_NE(std::string::npos, copies->toolTip().toStdString().find("From 1, no upper limit"))
        << copies->toolTip().toStdString();
}

} // namespace
