// The previews of the desktop host on the virtual display: the pane of an editor window follows a
// person's drag and undo, the dock follows the browser's selection, the browser shows swatches,
// a folded pane stays folded in the editors opened after, and each editor keeps the folding of
// its own pane.
#include "app/gui/VelRmaMainWindow.h"
#include "app/gui/VelRmaPreviews.h"
#include "app/session/VelRmaSession.h"
#include "host/dialog/VelDialogEvents.h"
#include "host/editor/VelRmaEditorWindows.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/preview/VelPreviewPane.h"
#include "host/qt/VelQtView.h"
#include "tests/preview/PreviewRenderSupport.h"
#include "tests/support/TestObjects.h"

#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class PreviewGuiTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        if (!PreviewRenderSupport::Ready())
            GTEST_SKIP() << PreviewRenderSupport::Problem();
        ASSERT_NO_FATAL_FAILURE(Start());
    }
    // The desktop editor started on the example scene (as the next run of the program, once the
    // former window has gone).
    void Start() {
        VelDialogEvents::FlushDelayedDestructions();
        Window = std::make_unique<VelRmaMainWindow>(VEL_MODULE_PATH);
        Window->SetInteractive(false);
        std::string message;
        ASSERT_TRUE(Window->LoadScene(VEL_EXAMPLES "/materials.json", message)) << message;
        Window->show();
        Settle();
    }
    void TearDown() override {
        Window.reset();
        VelDialogEvents::FlushDelayedDestructions();
        LedgerTest::TearDown();
    }
    static void Settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The pane of the editor window opened last.
    VelPreviewPane* LastEditorPane() {
        QWidget* qt =
            Window->GetView().WidgetFor(Window->GetSession()->GetWindows().GetLastWindow());
        return Window->GetPreviews()->PaneOf(qt);
    }

    std::unique_ptr<VelRmaMainWindow> Window;
};

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.front();
}

TEST_F(PreviewGuiTest, AnEditorsPaneFollowsADragLiveAndUndoRestoresItExactly) {
    std::string message;
    ASSERT_TRUE(Window->OpenShader("Legs", message)) << message;
    Settle();
    VelPreviewPane* pane = LastEditorPane();
    ASSERT_NE(nullptr, pane);
    pane->Flush();
    const QImage before = pane->Picture();
    ASSERT_FALSE(before.isNull()) << pane->Status().toStdString();

    QWidget* editor = pane->window();
    // On a real display, input reaches only a window that is shown on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // The Legs' rows: the tint's colour slider (fed by Grain: insensitive), the roughness'
    // slider, the sheen's colour slider.
    const QList<QSlider*> sliders = editor->findChildren<QSlider*>();
    ASSERT_EQ(3, sliders.size());
    QSlider* roughness = sliders[1];
    ASSERT_TRUE(roughness->isEnabled());
    // From the handle (as a person grabs it) to the slider's start.
    const double fraction = static_cast<double>(roughness->value() - roughness->minimum()) /
                            std::max(1, roughness->maximum() - roughness->minimum());
    const QPoint from(5 + static_cast<int>(fraction * (roughness->width() - 10)),
                      roughness->height() / 2);
    const QPoint to(2, roughness->height() / 2);
    VelRmaParameterObject* model =
        Window->GetSession()->FindShader("Legs")->FindParameter("roughness");
    ASSERT_NE(nullptr, model);
    const float valueBefore = model->GetScalar();
    QTest::mousePress(roughness, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 3; ++step) {
        const QPoint at = from + (to - from) * step / 3;
        QMouseEvent move(QEvent::MouseMove, at, roughness->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(roughness, &move);
        Settle();
    }
    const QImage during = pane->Picture();
    const float valueDuring = model->GetScalar();
    QTest::mouseRelease(roughness, Qt::LeftButton, {}, to);
    Settle();
    // The view hands the slider's positions to the model while it is dragged; the picture
    // follows them before the release.
    EXPECT_NE(valueBefore, valueDuring);
    EXPECT_NE(before, during) << "the picture did not change before the release";
    EXPECT_NE(valueBefore, model->GetScalar());
    const QImage after = pane->Picture();
    EXPECT_NE(before, after);

    ASSERT_TRUE(Window->Undo());
    Settle();
    EXPECT_EQ(before, pane->Picture());
}

TEST_F(PreviewGuiTest, TheDockFollowsTheBrowsersSelectionAndRowsHaveSwatches) {
    QTreeWidget* browser = Window->GetBrowser();
    VelPreviewPane* dock = Window->GetPreviews()->MainPane();
    ASSERT_NE(nullptr, dock);
    for (const char* name : {"Surface", "Legs", "Marble"}) {
        QTreeWidgetItem* row = FindItem(browser, name);
        ASSERT_NE(nullptr, row) << name;
        EXPECT_FALSE(row->icon(0).isNull()) << name;
    }
    // A refresh with nothing changed draws no swatch again.
    const int swatches = Window->GetPreviews()->SwatchesDrawn();
    Window->RefreshBrowser();
    EXPECT_EQ(swatches, Window->GetPreviews()->SwatchesDrawn());
    // A change of one shader draws its swatch alone again.
    Window->GetSession()->FindShader("Surface")->FindParameter("roughness")->SetScalar(0.9f);
    Window->RefreshBrowser();
    EXPECT_EQ(swatches + 1, Window->GetPreviews()->SwatchesDrawn());
    browser->setCurrentItem(FindItem(browser, "Surface"));
    dock->Flush();
    const QImage surface = dock->Picture();
    browser->setCurrentItem(FindItem(browser, "Marble"));
    dock->Flush();
    EXPECT_EQ("Marble", dock->Shader()->GetDisplayName().Str());
    EXPECT_NE(surface, dock->Picture());
    // A material's row shows its first shader.
    browser->setCurrentItem(FindItem(browser, "Table top"));
    EXPECT_EQ("Surface", dock->Shader()->GetDisplayName().Str());
}

TEST_F(PreviewGuiTest, AFoldedPaneStaysFoldedInEditorsOpenedAfter) {
    std::string message;
    ASSERT_TRUE(Window->OpenShader("Marble", message)) << message;
    Settle();
    VelPreviewPane* first = LastEditorPane();
    ASSERT_NE(nullptr, first);
    QTest::mouseClick(first->findChild<QToolButton*>("previewHeader"), Qt::LeftButton);
    EXPECT_TRUE(first->IsCollapsed());
    ASSERT_TRUE(Window->OpenShader("Legs", message)) << message;
    Settle();
    VelPreviewPane* second = LastEditorPane();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->IsCollapsed());

    // And in the next run's.
    Window.reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Window->GetPreviews()->MainPane()->IsCollapsed());
    QTest::mouseClick(Window->GetPreviews()->MainPane()->findChild<QToolButton*>("previewHeader"),
                      Qt::LeftButton);
    EXPECT_FALSE(Window->GetPreviews()->MainPane()->IsCollapsed());
}

TEST_F(PreviewGuiTest, EachEditorKeepsTheFoldingOfItsOwnPane) {
    std::string message;
    auto header = [](VelPreviewPane* pane) {
        return pane->findChild<QToolButton*>("previewHeader");
    };
    // Marble's pane folded, Legs' unfolded, side by side: folding one leaves the other be.
    ASSERT_TRUE(Window->OpenShader("Marble", message)) << message;
    Settle();
    VelPreviewPane* marble = LastEditorPane();
    ASSERT_NE(nullptr, marble);
    if (!marble->IsCollapsed())
        QTest::mouseClick(header(marble), Qt::LeftButton);
    ASSERT_TRUE(marble->IsCollapsed());
    ASSERT_TRUE(Window->OpenShader("Legs", message)) << message;
    Settle();
    VelPreviewPane* legs = LastEditorPane();
    ASSERT_NE(nullptr, legs);
    ASSERT_NE(marble, legs);
    if (legs->IsCollapsed())
        QTest::mouseClick(header(legs), Qt::LeftButton);
    ASSERT_FALSE(legs->IsCollapsed());
    EXPECT_TRUE(marble->IsCollapsed());

    // Opened again, in this run and the next, each shader's editor shows its pane as it was
    // left, whichever was folded or unfolded last.
    for (int run = 0; run < 2; ++run) {
        Window->GetSession()->GetWindows().CloseAll();
        VelDialogEvents::FlushDelayedDestructions();
        Settle();
        if (run == 1) {
            Window.reset();
            ASSERT_NO_FATAL_FAILURE(Start());
        }
        for (const auto& [shader, folded] : {std::pair{"Legs", false}, {"Marble", true}}) {
            ASSERT_TRUE(Window->OpenShader(shader, message)) << message;
            Settle();
            VelPreviewPane* pane = LastEditorPane();
            ASSERT_NE(nullptr, pane) << shader;
            EXPECT_EQ(folded, pane->IsCollapsed()) << shader << " in run " << run;
        }
    }
}

} // namespace
