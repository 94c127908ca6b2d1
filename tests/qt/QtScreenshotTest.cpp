// Pictures of the editors: the size of the window and the pixels the model fixes (the colour
// swatches), never a golden image, since fonts differ between machines.
#include "host/qt/VelQtParts.h"
#include "host/qt/VelQtScreenshots.h"
#include "tests/qt/QtViewFixture.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

// The colour of the swatch of the colour slider at `path`, as drawn in `picture` of `window`.
QColor SwatchPixel(ViewedSession& session, const std::string& path, const QImage& picture,
                   QWidget* window) {
    VelQtSwatch* swatch = session.Qt<VelQtSwatch>(path);
    EXPECT_NE(nullptr, swatch);
    if (!swatch)
        return QColor();
    const QPoint centre = swatch->mapTo(window, swatch->rect().center());
    const qreal ratio = picture.devicePixelRatio();
    return picture.pixelColor(QPoint(qRound(centre.x() * ratio), qRound(centre.y() * ratio)));
}

void ExpectColor(const QColor& expected, const QColor& seen) {
    EXPECT_NEAR(expected.red(), seen.red(), 1);
    EXPECT_NEAR(expected.green(), seen.green(), 1);
    EXPECT_NEAR(expected.blue(), seen.blue(), 1);
}

TEST_F(QtViewTest, PictureShowsTheModelsColours) {
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Legs"));
    QWidget* window = session.View->WidgetFor(session.Widget("/"));
    ASSERT_NE(nullptr, window);
    QImage picture = VelQtScreenshots::Grab(window);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(window->size() * picture.devicePixelRatio(), picture.size());
    EXPECT_GT(picture.width(), 300);
    EXPECT_GT(picture.height(), 80);
    // The Legs' tint and sheen as the scene gives them.
    ExpectColor(QColor::fromRgbF(0.3f, 0.2f, 0.1f),
                SwatchPixel(session, "frame[1]/colorSlider", picture, window));
    ExpectColor(QColor(255, 255, 255),
                SwatchPixel(session, "frame[3]/colorSlider", picture, window));

    // A colour picked by a script is what the next picture shows.
    ASSERT_TRUE(session.Play("pick frame[3]/colorSlider 0 0.5 1"));
    picture = VelQtScreenshots::Grab(window);
    ExpectColor(QColor::fromRgbF(0.0f, 0.5f, 1.0f),
                SwatchPixel(session, "frame[3]/colorSlider", picture, window));
}

TEST_F(QtViewTest, OnePicturePerOpenWindowNamedAfterNumberAndCaption) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ViewedSession session;
    ASSERT_TRUE(session.Play("open Surface\npress parameterButton9\nopen Legs\n"
                             "press parameterButton2"));
    QString error;
    const QStringList written =
        VelQtScreenshots::WriteAll(*session.View, folder.filePath("pictures"), error);
    EXPECT_EQ("", error.toStdString());
    const QStringList expected = {"1-Surface.png", "2-Grain.png", "3-Legs.png",
                                  "4-Connect-roughness.png"};
    ASSERT_EQ(expected.size(), written.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(QDir(folder.filePath("pictures")).filePath(expected[i]), written[i]);
        const QImage image(written[i]);
        EXPECT_FALSE(image.isNull()) << written[i].toStdString();
    }
}

TEST(QtScreenshotNames, CaptionsBecomeSafeFileNames) {
    const struct {
        int Number;
        const char* Caption;
        const char* Expected;
    } cases[] = {
        {1, "Surface", "1-Surface.png"},
        {2, "Outer - Inner", "2-Outer-Inner.png"},
        {3, "../../etc/passwd", "3-etc-passwd.png"},
        {4, "", "4-window.png"},
        {5, "Bois clair \xc3\xa9t\xc3\xa9", "5-Bois-clair-t.png"},
        {6, "...", "6-window.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Expected,
                  VelQtScreenshots::FileName(c.Number, QString::fromUtf8(c.Caption)).toStdString())
            << c.Caption;
}

} // namespace
