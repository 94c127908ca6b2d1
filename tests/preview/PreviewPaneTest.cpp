// The preview pane: a Qt widget on the virtual display that follows the model's changes, drawing
// once per turn of the event loop and only when the surface changed.
#include "host/preview/VelPreviewPane.h"

#include "tests/model/ModelFixture.h"
#include "tests/preview/PreviewRenderSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks one preview pane against changes of the scene by comparing whole pictures and counting
// redraws. The fixture registers a surface type, makes one shader of it inside a material and
// shows a pane bound to that scene and shader. Tests change the model, fold the pane or pick a
// shape, and then look at the pane. A model change only schedules a drawing, so a test must let
// the event loop run through Settle before it reads the new picture.
class PreviewPaneTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (!PreviewRenderSupport::Ready())
            GTEST_SKIP() << PreviewRenderSupport::Problem();
        VelRmaShaderType type;
        type.Name = "ND_open_pbr_surface_surfaceshader";
        type.OutputType = "VelRmaVoid:surfaceshader";
        type.Parameters.push_back(
            {"base_color", "VelRmaColor", "", VelRmaParameterValue::OfColor(0.7f, 0.2f, 0.1f)});
        type.Parameters.push_back(
            {"specular_roughness", "VelRmaScalar", "", VelRmaParameterValue::OfScalar(0.3f)});
        ASSERT_TRUE(Scene->GetShaderTypeLibrary().Add(type));
        VelRmaDocument* doc = Scene->AddDocument("Doc");
        VelRmaMaterial* material = Scene->AddMaterial(doc, "Mat");
        Shader = Scene->AddShaderOfType(type.Name, doc, material->GetContainerObject());
        ASSERT_NE(nullptr, Shader);
        Roughness = Shader->FindParameter("specular_roughness");
        Pane = std::make_unique<VelPreviewPane>(*Scene, Shader);
        Pane->SetPictureSize(96);
        Pane->show();
        Settle();
    }
    void TearDown() override {
        // The pane was built on the scene and its shader, so it goes before the base fixture is
        // torn down. After a skipped SetUp the pointer is null and the reset does nothing.
        Pane.reset();
        ModelTest::TearDown();
    }

    // Sets the roughness as the model's own operation does (recorded for undo).
    void SetRoughness(float value) {
        VelIRmaParameter_var parameter(Roughness);
        // The argument is the address of a value of the parameter's own type, here a float. A
        // failure ends only this helper, not the test that called it.
        ASSERT_EQ(S_OK, parameter->SetValue(&value));
    }
    // Lets the event loop run the scheduled redraw.
    void Settle() {
        // The second pass handles events that were posted while the first one ran.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    VelRmaShaderObject* Shader = nullptr;
    VelRmaParameterObject* Roughness = nullptr;
    std::unique_ptr<VelPreviewPane> Pane;
};

TEST_F(PreviewPaneTest, ChangesInOneTurnCostOnePictureAndUndoRestoresItExactly) {
    ASSERT_FALSE(Pane->Picture().isNull()) << Pane->Status().toStdString();
    const QImage before = Pane->Picture();
    // SetUp has already drawn, so the tests compare against this count instead of assuming a fixed
    // number.
    const int redraws = Pane->Redraws();

    // Three changes before the event loop runs again: one picture.
    SetRoughness(0.5f);
    SetRoughness(0.6f);
    SetRoughness(0.7f);
    EXPECT_TRUE(Pane->IsPending());
    EXPECT_EQ(before, Pane->Picture()); // nothing drawn inside the change itself
    Settle();
    EXPECT_FALSE(Pane->IsPending());
    EXPECT_EQ(redraws + 1, Pane->Redraws());
    EXPECT_NE(before, Pane->Picture());

    // Each SetValue recorded its own step, so three undos lead from 0.7 over 0.6 and 0.5 back to
    // 0.3. The single redo below then gives 0.5, which must look different from 0.3.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Undo());
    Settle();
    EXPECT_EQ(before, Pane->Picture());
    ASSERT_EQ(VelRmaStepResult::Done, Scene->GetHistory().Redo());
    Settle();
    EXPECT_NE(before, Pane->Picture());
}

TEST_F(PreviewPaneTest, AChangeThatDrawsTheSameDrawsNothing) {
    const int redraws = Pane->Redraws();
    // A change of a parameter the preview does not read.
    VelRmaParameterObject* extra = Scene->AddParameter(Shader, "label", "VelRmaString");
    ASSERT_NE(nullptr, extra);
    VelString text("x");
    VelIRmaParameter_var parameter(extra);
    ASSERT_EQ(S_OK, parameter->SetValue(&text));
    Settle();
    // Both the added parameter and its new value changed the model, yet neither may cost a
    // picture.
    EXPECT_EQ(redraws, Pane->Redraws());
}

TEST_F(PreviewPaneTest, AFoldedPaneDrawsNothingUntilItIsUnfolded) {
    QToolButton* header = Pane->findChild<QToolButton*>("previewHeader");
    ASSERT_NE(nullptr, header);
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(Pane->IsCollapsed());
    EXPECT_FALSE(Pane->findChild<QWidget*>("previewPicture")->isVisible());
    const int redraws = Pane->Redraws();
    SetRoughness(0.9f);
    Settle();
    EXPECT_EQ(redraws, Pane->Redraws());
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(Pane->IsCollapsed());
    // There is no Settle after the click: unfolding itself has to draw the change missed while
    // folded, and only once.
    EXPECT_EQ(redraws + 1, Pane->Redraws());
}

TEST_F(PreviewPaneTest, TheShapeComboRedraws) {
    QComboBox* shape = Pane->findChild<QComboBox*>("previewShape");
    ASSERT_NE(nullptr, shape);
    const QImage sphere = Pane->Picture();
    shape->setCurrentIndex(2);
    Settle();
    EXPECT_NE(sphere, Pane->Picture());
    shape->setCurrentIndex(0);
    Settle();
    // Index 0 must give back the first picture exactly, so it is also the shape the pane starts
    // with.
    EXPECT_EQ(sphere, Pane->Picture());
}

TEST_F(PreviewPaneTest, ApproximationsAreSaidUnderThePicture) {
    EXPECT_EQ(QString(), Pane->Status());
    VelRmaShaderType noise;
    noise.Name = "ND_noise3d_color3";
    noise.OutputType = "VelRmaColor";
    ASSERT_TRUE(Scene->GetShaderTypeLibrary().Add(noise));
    VelRmaShaderObject* feeding =
        Scene->AddShaderOfType("ND_noise3d_color3", Shader->GetDocumentObject());
    VelIRmaParameter_var color(Shader->FindParameter("base_color"));
    ASSERT_EQ(S_OK, color->SetConnectedShader(feeding));
    Settle();
    // Only the start of the message is compared; the wording after "fed by" is free to change.
    EXPECT_TRUE(Pane->Status().startsWith("Approximate: base_color: fed by"))
        << Pane->Status().toStdString();
}

} // namespace
