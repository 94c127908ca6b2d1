// velrma screenshot draws each shader editor with its preview pane as the desktop editor shows
// it: on a display, the pane holds the very picture velrma preview draws of the shader; on the
// offscreen platform (no OpenGL) the pane and the command say why in one line.
#include "tests/preview/PreviewRenderSupport.h"
#include "tests/support/TestObjects.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test runs the built program as child processes that write into a temporary folder, then
// compares the pictures they leave there.
class PreviewScreenshotTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // A skip here returns from SetUp, and the test body does not run.
        if (!PreviewRenderSupport::Ready())
            GTEST_SKIP() << PreviewRenderSupport::Problem();
        ASSERT_TRUE(Folder.isValid());
    }

    // Runs velrma with `arguments`; `platform` empty: on the display of the tests.
    int Run(const QStringList& arguments, const QString& platform, QString& errors) {
        QProcess velrma;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited platform setting would reach the child and override the display, so it goes
        // first; an empty `platform` then leaves the choice to Qt.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        velrma.setProcessEnvironment(environment);
        velrma.start(QStringLiteral(VELRMA_PROGRAM), arguments);
        // This is also false when the program could not start, so a failed start and a run over
        // two minutes both give -1, with `errors` left as it was.
        if (!velrma.waitForFinished(120000)) {
            velrma.kill();
            velrma.waitForFinished();
            return -1;
        }
        errors = QString::fromLocal8Bit(velrma.readAllStandardError());
        // An exit code means nothing after a crash, so a crash gives -1 and cannot pass for
        // success.
        return velrma.exitStatus() == QProcess::NormalExit ? velrma.exitCode() : -1;
    }

    // A failed run is recorded without stopping here; the picture may then be null, which callers
    // must check before they compare.
    QImage Screenshot(const QString& platform, QString& errors) {
        const QString shots = Folder.filePath(QStringLiteral("shots-") + platform);
        EXPECT_EQ(0,
                  Run({QStringLiteral("screenshot"), QStringLiteral(VEL_EXAMPLES "/materials.json"),
                       QStringLiteral("--shader"), QStringLiteral("Surface"),
                       QStringLiteral("--out"), shots},
                      platform, errors))
            << errors.toStdString();
        return QImage(shots + QStringLiteral("/1-Surface.png"));
    }

    // The middle of the sphere velrma preview draws of the Surface at the pane's size.
    QImage SphereMiddle() {
        const QString file = Folder.filePath(QStringLiteral("surface.png"));
        QString errors;
        EXPECT_EQ(
            0, Run({QStringLiteral("preview"), QStringLiteral(VEL_EXAMPLES "/materials.json"),
                    QStringLiteral("--shader"), QStringLiteral("Surface"), QStringLiteral("--size"),
                    QStringLiteral("160"), QStringLiteral("--out"), file},
                   QString(), errors))
            << errors.toStdString();
        const QImage picture(file);
        // The square covers 64 to 95 on both axes of the 160-pixel picture, around its centre at
        // 80, so the background near the edges plays no part.
        return picture.isNull() ? picture : picture.copy(64, 64, 32, 32);
    }

    QTemporaryDir Folder;
};

// Whether `part` appears in `picture`, pixel for pixel.
bool Holds(const QImage& picture, const QImage& part) {
    // Both pictures get one format without alpha, so that only colours decide the match.
    const QImage whole = picture.convertToFormat(QImage::Format_RGB32);
    const QImage piece = part.convertToFormat(QImage::Format_RGB32);
    // The bounds keep the piece inside the picture: a height of 100 and a piece of 32 give y from
    // 0 to 68. A larger piece is never found.
    for (int y = 0; y + piece.height() <= whole.height(); ++y)
        for (int x = 0; x + piece.width() <= whole.width(); ++x) {
            // Comparing one pixel first spares the full comparison at most positions. It needs a
            // piece that is not empty.
            if (whole.pixel(x, y) != piece.pixel(0, 0))
                continue;
            bool same = true;
            for (int row = 0; row < piece.height() && same; ++row)
                for (int column = 0; column < piece.width() && same; ++column)
                    same = whole.pixel(x + column, y + row) == piece.pixel(column, row);
            if (same)
                return true;
        }
    return false;
}

TEST_F(PreviewScreenshotTest, OnADisplayThePaneShowsThePictureThePreviewDraws) {
    const QImage middle = SphereMiddle();
    ASSERT_FALSE(middle.isNull());
    QString errors;
    const QImage shot = Screenshot(QString(), errors);
    ASSERT_FALSE(shot.isNull()) << errors.toStdString();
    EXPECT_TRUE(Holds(shot, middle)) << "the pane's sphere is not in the picture";
    EXPECT_FALSE(errors.contains(QStringLiteral("show no picture"))) << errors.toStdString();
}

TEST_F(PreviewScreenshotTest, OffscreenThePaneAndTheCommandSayWhyThereIsNoPicture) {
    // The preview still runs on the display here, so there is a real picture whose absence can be
    // checked.
    const QImage middle = SphereMiddle();
    ASSERT_FALSE(middle.isNull());
    QString errors;
    const QImage shot = Screenshot(QStringLiteral("offscreen"), errors);
    ASSERT_FALSE(shot.isNull()) << errors.toStdString();
    EXPECT_FALSE(Holds(shot, middle));
    EXPECT_TRUE(errors.contains(QStringLiteral(
        "screenshot: the preview panes show no picture, only why: No preview: the preview needs "
        "OpenGL")))
        << errors.toStdString();
    // A single newline shows that the reason is the only line on standard error.
    EXPECT_EQ(1, errors.count(QLatin1Char('\n'))) << errors.toStdString();
}

} // namespace
