// The preview renderer, on a virtual display the test program starts: pictures of shaders built
// in the model, checked for what must be true of them given the material.
#include "host/preview/VelPreviewBinding.h"
#include "host/preview/VelPreviewRenderer.h"

#include "tests/model/ModelFixture.h"
#include "tests/preview/PreviewRenderSupport.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Renders a surface shader built in the model and measures the pixels for what its material must
// cause. Draw stores settings on the shader, has the binding describe it and passes that
// description to the shared renderer; small helpers then reduce the picture to a mean colour, a
// spread or a highlight, which the tests compare with wide margins. Settings stay on the shader
// from one Draw to the next within a test, so the order of draws matters. The renderer outlives
// each test, so a test that changes its state has to put it back.
struct Setting {
    std::string Name;
    VelRmaParameterValue Value;
};

class PreviewRenderTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (!PreviewRenderSupport::Ready())
            GTEST_SKIP() << PreviewRenderSupport::Problem();
        Doc = Scene->AddDocument("Doc");
        Material = Scene->AddMaterial(Doc, "Mat");
        VelRmaShaderType type;
        type.Name = "ND_standard_surface_surfaceshader";
        type.OutputType = "VelRmaVoid:surfaceshader";
        auto add = [&](const char* name, const char* typeName, VelRmaParameterValue value) {
            type.Parameters.push_back({name, typeName, "", value});
        };
        // These defaults hold for whatever a test does not set: a light grey, fairly smooth,
        // opaque surface that is no metal and does not glow.
        add("base_color", "VelRmaColor", VelRmaParameterValue::OfColor(0.8f, 0.8f, 0.8f));
        add("metalness", "VelRmaScalar", VelRmaParameterValue::OfScalar(0));
        add("specular_roughness", "VelRmaScalar", VelRmaParameterValue::OfScalar(0.2f));
        add("emission", "VelRmaScalar", VelRmaParameterValue::OfScalar(0));
        add("emission_color", "VelRmaColor", VelRmaParameterValue::OfColor(1, 1, 1));
        add("opacity", "VelRmaColor", VelRmaParameterValue::OfColor(1, 1, 1));
        ASSERT_TRUE(Scene->GetShaderTypeLibrary().Add(type));
        Surface = Scene->AddShaderOfType(type.Name, Doc, Material->GetContainerObject());
        ASSERT_NE(nullptr, Surface);
    }

    // The picture of the surface shader with `settings` applied, 128 pixels square.
    QImage Draw(const std::vector<Setting>& settings) {
        // Only the named parameters are written; the others keep what an earlier Draw of the same
        // test gave them. An unknown name fails the test, but the picture is still drawn.
        for (const Setting& setting : settings) {
            VelRmaParameterObject* parameter = Surface->FindParameter(setting.Name);
            EXPECT_NE(nullptr, parameter) << setting.Name;
            if (parameter)
                parameter->SetStoredValue(setting.Value);
        }
        QString error;
        const QImage picture = PreviewRenderSupport::Renderer().Render(
            VelPreviewBinding::Describe(Surface), VelPreviewShape::Sphere, Size, error);
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns a picture.
        EXPECT_FALSE(picture.isNull()) << error.toStdString();
        return picture;
    }

    // Patch positions and the sphere's disc are derived from this side length, but the pixel
    // counts and patch sizes in the tests are plain numbers that would need another look if it
    // changed.
    static constexpr int Size = 128;
    VelRmaDocument* Doc = nullptr;
    VelRmaMaterial* Material = nullptr;
    VelRmaShaderObject* Surface = nullptr;
};

VelRmaParameterValue Color(float r, float g, float b) {
    return VelRmaParameterValue::OfColor(r, g, b);
}
VelRmaParameterValue Scalar(float v) {
    return VelRmaParameterValue::OfScalar(v);
}

// Weighs the stored 8-bit channels directly, without undoing their gamma. The weights add up to 1,
// so the result runs from 0 for black to 255 for white.
double Luminance(QRgb c) {
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The sphere fills a disc at the centre, of about 0.3 of the picture's side in radius; its lit
// side is up and left, its shadow side down and right.
bool OnSphere(int x, int y, int size) {
    const double dx = x - size / 2.0, dy = y - size / 2.0;
    // The limit is a little inside the sphere's edge, which keeps the rim and the backdrop out of
    // the measurements. At 128 pixels it is a radius of about 34.6.
    return std::sqrt(dx * dx + dy * dy) < 0.27 * size;
}

// The mean colour of a square patch of `half` pixels each side of (cx, cy).
QColor Mean(const QImage& picture, int cx, int cy, int half) {
    // The patch is 2 * half + 1 pixels wide, so a half of 3 averages 49 pixels. It must lie wholly
    // inside the picture, as no coordinate is clipped.
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const QRgb c = picture.pixel(x, y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// The standard deviation of the luminance over the patch, from the mean of the squares less the
// square of the mean. If half the pixels are 50 and half 150, that is sqrt(12500 - 10000) = 50.
double Spread(const QImage& picture, int cx, int cy, int half) {
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const double l = Luminance(picture.pixel(x, y));
            sum += l;
            squares += l * l;
            ++n;
        }
    const double mean = sum / n;
    // On an even patch rounding can make the difference slightly negative, and the square root
    // would then be no number.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

struct Highlight {
    double Peak = 0;
    QRgb Colour = 0;
    // Pixels of the sphere within 8 % of the peak.
    int Area = 0;
};

// Takes two passes, because the threshold for the area depends on the final peak: a peak of 200
// counts the pixels from 184 up. Among equally bright pixels the first in row order gives the
// colour. An all-black sphere has a peak of 0, and then its whole disc counts as area.
Highlight FindHighlight(const QImage& picture) {
    Highlight h;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (OnSphere(x, y, picture.width()) && Luminance(picture.pixel(x, y)) > h.Peak) {
                h.Peak = Luminance(picture.pixel(x, y));
                h.Colour = picture.pixel(x, y);
            }
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (OnSphere(x, y, picture.width()) && Luminance(picture.pixel(x, y)) >= 0.92 * h.Peak)
                ++h.Area;
    return h;
}

struct HueCase {
    const char* Name;
    float Rgb[3];
    int Dominant; // 0 red, 1 green, 2 blue
};

// Each hue runs as a test of its own with a fresh fixture, so no base colour carries over to the
// next.
class HueTable : public PreviewRenderTest, public ::testing::WithParamInterface<HueCase> {};

TEST_P(HueTable, TheLitCentresHueFollowsTheBaseColour) {
    const HueCase& c = GetParam();
    const QImage picture = Draw({{"base_color", Color(c.Rgb[0], c.Rgb[1], c.Rgb[2])},
                                 {"specular_roughness", Scalar(0.5f)}});
    // The patch lies 6 pixels up and left of the middle, towards the lit side, and covers pixels
    // 55 to 61 both ways.
    const QColor centre = Mean(picture, Size / 2 - 6, Size / 2 - 6, 3);
    const int channels[3] = {centre.red(), centre.green(), centre.blue()};
    for (int other = 0; other < 3; ++other) {
        if (other != c.Dominant) {
            // The margin of 40 steps makes a grey or merely tinted centre fail.
            EXPECT_GT(channels[c.Dominant], channels[other] + 40)
                << c.Name << ": centre " << centre.name().toStdString();
        }
    }
}

// The last argument names each test after its case, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Colours, HueTable,
                         ::testing::Values(HueCase{"red", {0.8f, 0.05f, 0.05f}, 0},
                                           HueCase{"green", {0.05f, 0.7f, 0.05f}, 1},
                                           HueCase{"blue", {0.05f, 0.1f, 0.9f}, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PreviewRenderTest, ALowerRoughnessGivesABrighterSmallerHighlight) {
    const Highlight rough = FindHighlight(
        Draw({{"base_color", Color(0.2f, 0.2f, 0.2f)}, {"specular_roughness", Scalar(0.6f)}}));
    // The dark base colour of the first draw still applies, so the two pictures differ in
    // roughness alone.
    const Highlight smooth = FindHighlight(Draw({{"specular_roughness", Scalar(0.1f)}}));
    EXPECT_GT(smooth.Peak, rough.Peak + 20);
    EXPECT_LT(smooth.Area * 2, rough.Area) << smooth.Area << " vs " << rough.Area;
}

TEST_F(PreviewRenderTest, MetalnessTintsTheHighlight) {
    const std::vector<Setting> gold = {{"base_color", Color(1, 0.6f, 0.1f)},
                                       {"specular_roughness", Scalar(0.35f)}};
    const Highlight plastic = FindHighlight(Draw(gold));
    // Gold's base colour and roughness remain from the draw before; only the metalness changes.
    const Highlight metal = FindHighlight(Draw({{"metalness", Scalar(1)}}));
    // A dielectric's highlight is the light's colour over the base colour; a metal's is the
    // base colour alone.
    auto blueOverRed = [](QRgb c) { return qBlue(c) / std::max(1.0, double(qRed(c))); };
    // A neutral highlight such as (200, 200, 200) gives a ratio of 1, an orange one such as (200,
    // 120, 40) gives 0.2. The lower bound of 1 in the ratio avoids a division by zero where red is
    // 0.
    EXPECT_GT(blueOverRed(plastic.Colour), blueOverRed(metal.Colour) + 0.25)
        << QColor(plastic.Colour).name().toStdString() << " "
        << QColor(metal.Colour).name().toStdString();
    EXPECT_LT(blueOverRed(metal.Colour), 0.5) << QColor(metal.Colour).name().toStdString();
}

TEST_F(PreviewRenderTest, EmissionLightsTheShadowSide) {
    // This is pixel (85, 85), about 30 pixels from the middle, so the whole 5 by 5 patch stays on
    // the sphere's shadow side.
    const int x = Size / 2 + Size / 6, y = Size / 2 + Size / 6;
    const QColor dark = Mean(Draw({{"base_color", Color(0.2f, 0.2f, 0.2f)}}), x, y, 2);
    const QColor glowing =
        Mean(Draw({{"emission", Scalar(1)}, {"emission_color", Color(1, 0.5f, 0)}}), x, y, 2);
    EXPECT_GT(glowing.red(), dark.red() + 80)
        << dark.name().toStdString() << " " << glowing.name().toStdString();
    // The emission colour has no blue, so the glow must show its own hue and not just more light.
    EXPECT_GT(glowing.red(), glowing.blue() + 60);
}

TEST_F(PreviewRenderTest, OpacityShowsTheBackdrop) {
    // The high roughness leaves no sharp highlight to add to the spread, and it still holds for
    // the second draw.
    const double opaque =
        Spread(Draw({{"specular_roughness", Scalar(0.9f)}}), Size / 2, Size / 2, 12);
    const double seeThrough =
        Spread(Draw({{"opacity", Color(0.2f, 0.2f, 0.2f)}}), Size / 2, Size / 2, 12);
    // The checker behind shows as a spread of light and dark pixels.
    EXPECT_GT(seeThrough, opaque + 15) << opaque << " vs " << seeThrough;
}

TEST_F(PreviewRenderTest, ATwoColourTextureShowsBothColours) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage stripes(64, 64, QImage::Format_RGB32);
    // The upper half is red and the lower half blue, so a texture that is sampled at one point
    // only would miss one of them.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, y < 32 ? qRgb(230, 20, 20) : qRgb(20, 20, 230));
    ASSERT_TRUE(stripes.save(folder.filePath("stripes.png")));

    VelRmaShaderType imageType;
    imageType.Name = "ND_image_color3";
    imageType.OutputType = "VelRmaColor";
    imageType.Parameters.push_back(
        {"file", "VelRmaTexture", "", VelRmaParameterValue::OfText("stripes.png")});
    ASSERT_TRUE(Scene->GetShaderTypeLibrary().Add(imageType));
    VelRmaShaderObject* image = Scene->AddShaderOfType("ND_image_color3", Doc);
    ASSERT_EQ(S_OK, Scene->Connect(Surface->FindParameter("base_color"), image));

    PreviewRenderSupport::Renderer().SetImageFolder(folder.path());
    const QImage picture = Draw({{"specular_roughness", Scalar(0.7f)}});
    // The folder is put back right after the draw, since the renderer is shared and the temporary
    // directory is deleted when this test ends.
    PreviewRenderSupport::Renderer().SetImageFolder(QString());
    EXPECT_TRUE(PreviewRenderSupport::Renderer().Warnings().isEmpty());
    int reddish = 0, bluish = 0;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            if (!OnSphere(x, y, Size))
                continue;
            const QRgb c = picture.pixel(x, y);
            // Each comparison adds 0 or 1. A pixel of (200, 40, 40) counts as reddish, while a
            // purple (150, 60, 150) counts as neither.
            reddish += qRed(c) > qBlue(c) + 60 && qRed(c) > qGreen(c) + 60;
            bluish += qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60;
        }
    EXPECT_GT(reddish, 200);
    EXPECT_GT(bluish, 200);

    // A file that is not there is said, and the picture drawn without it.
    image->FindParameter("file")->SetText("absent.png");
    QString error;
    EXPECT_FALSE(
        PreviewRenderSupport::Renderer()
            .Render(VelPreviewBinding::Describe(Surface), VelPreviewShape::Sphere, Size, error)
            .isNull());
    // Comparing the whole list also shows that the missing file is reported once and nothing else
    // is.
    EXPECT_EQ(QStringList{"base_color: image 'absent.png' not found"},
              PreviewRenderSupport::Renderer().Warnings());
}

TEST_F(PreviewRenderTest, OnlyAChangeDrawsAgain) {
    VelPreviewRenderer& renderer = PreviewRenderSupport::Renderer();
    const QImage first = Draw({{"specular_roughness", Scalar(0.33f)}});
    // Counted after the first draw, so it does not matter what the shared renderer drew in earlier
    // tests.
    const int frames = renderer.FramesDrawn();
    QString error;
    VelPreviewSurface same = VelPreviewBinding::Describe(Surface);
    same.Notes.push_back("a note changes nothing drawn");
    EXPECT_EQ(first, renderer.Render(same, VelPreviewShape::Sphere, Size, error));
    // The same surface, shape and size must be answered without a new frame, even though the notes
    // differ.
    EXPECT_EQ(frames, renderer.FramesDrawn());
    const QImage changed = Draw({{"specular_roughness", Scalar(0.34f)}});
    EXPECT_EQ(frames + 1, renderer.FramesDrawn());
    EXPECT_NE(first, changed);
    // Back to the first value: the first picture again, exactly.
    EXPECT_EQ(first, Draw({{"specular_roughness", Scalar(0.33f)}}));
}

TEST_F(PreviewRenderTest, EveryShapeIsDrawnAndDiffers) {
    VelPreviewRenderer& renderer = PreviewRenderSupport::Renderer();
    const VelPreviewSurface surface = VelPreviewBinding::Describe(Surface);
    QString error;
    std::vector<QImage> pictures;
    for (VelPreviewShape shape :
         {VelPreviewShape::Sphere, VelPreviewShape::Plane, VelPreviewShape::Cube}) {
        pictures.push_back(renderer.Render(surface, shape, Size, error));
        EXPECT_FALSE(pictures.back().isNull()) << error.toStdString();
    }
    // Only neighbours in the list are compared: sphere with plane, and plane with cube.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    // A side of 8 is below the accepted range, so the result is a null picture and the error text
    // names the limits.
    EXPECT_TRUE(renderer.Render(surface, VelPreviewShape::Sphere, 8, error).isNull());
    EXPECT_NE(std::string::npos, error.toStdString().find("16 to 4096"));
}

} // namespace
