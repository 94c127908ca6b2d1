// The connection dialog's candidates as the desktop host shows them: each line's tooltip gives
// its label and a description (what a new shader yields and holds; an existing shader's type and
// values), and a description line beside the list follows the line a person picks. The lines'
// texts stay the module's. Real Qt events on the offscreen platform.
#include "app/gui/VelRmaCandidates.h"
#include "app/gui/VelRmaMainWindow.h"
#include "tests/qt/QtClickHelpers.h"
#include "tests/qt/QtViewFixture.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <QToolButton>
#include <algorithm>

namespace {

class CandidatesTest : public QtViewTest {};

TEST_F(CandidatesTest, EachCandidateShowsItsLabelAndDescription) {
    QTemporaryDir settings;
    qputenv("VELRMA_SETTINGS", settings.filePath("velrma.ini").toLocal8Bit());
    {
        VelRmaMainWindow main(VEL_MODULE_PATH);
        main.SetInteractive(false);
        std::string message;
        ASSERT_TRUE(main.LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
        ASSERT_TRUE(main.OpenShader("Legs", message)) << message;
        QApplication::processEvents();
        VelDialog* panel = main.GetSession()->GetWindows().GetLastWindow()->GetPanel();
        // The sheen's child button opens the dialog of a colour: new Wood and Checker shaders,
        // and the Grain that two tints share.
        ClickChildButton(main.GetView(), panel, 3);
        QWidget* dialog = main.GetView().WidgetFor(VelDialogPath::Find(panel, "connectionDialog"));
        ASSERT_NE(nullptr, dialog);
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(nullptr, list);
        ASSERT_EQ(3, list->count());
        EXPECT_EQ("Wood (new)", list->item(0)->text().toStdString()) << "the module's text";
        EXPECT_EQ("Wood\nA new Wood shader, added to the material; it yields a colour.\n"
                  "Parameters: Grain, Wood colour.",
                  list->item(0)->toolTip().toStdString());
        EXPECT_EQ("Checker (new)", list->item(1)->text().toStdString());
        EXPECT_EQ("Checker\nA new Checker shader, added to the material; it yields any value.\n"
                  "Parameters: Image.",
                  list->item(1)->toolTip().toStdString());
        const std::string grain = list->item(2)->toolTip().toStdString();
        EXPECT_EQ(0u, grain.find("Grain\nThe Wood shader already in the material, shared"))
            << grain;
        EXPECT_NE(std::string::npos, grain.find("Grain 0.25, Wood colour (0.55, 0.35, 0.2)"))
            << grain;

        // The description line follows the line a person clicks.
        auto* pane = dialog->findChild<QLabel*>("candidateDescription");
        ASSERT_NE(nullptr, pane);
        EXPECT_EQ("<b>Wood</b><br>A new Wood shader, added to the material; it yields a "
                  "colour.<br>Parameters: Grain, Wood colour.",
                  pane->text().toStdString())
            << "the line chosen at first";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        EXPECT_EQ(0, pane->text().indexOf("<b>Grain</b><br>The Wood shader"));
        EXPECT_EQ(list->item(2)->toolTip(), main.GetCandidates()->Describe(list->item(2)->text()));
        EXPECT_TRUE(main.GetCandidates()->Describe("Nothing (new)").isEmpty());
        // The README's picture of the dialog, where VEL_PICTURES_OUT says.
        if (qEnvironmentVariableIsSet("VEL_PICTURES_OUT")) {
            dialog->adjustSize();
            dialog->resize(std::max(dialog->width(), 560), std::max(dialog->height(), 180));
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_TRUE(dialog->grab().save(QDir(qEnvironmentVariable("VEL_PICTURES_OUT"))
                                                .filePath("connection-candidates.png")));
        }
    }
    qunsetenv("VELRMA_SETTINGS");
}

} // namespace
