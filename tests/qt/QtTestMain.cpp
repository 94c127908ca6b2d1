// The Qt view's tests run on the offscreen platform: no display is needed. One QApplication
// lives for the whole program, as in an application.
#include "host/qt/VelQtScreenshots.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        VelQtScreenshots::QuietOffscreenRemarks();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // Settings a test writes go to a test area, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
