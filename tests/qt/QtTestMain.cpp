// The Qt view's tests run on the offscreen platform: no display is needed. One QApplication
// lives for the whole program, as in an application.
#include "app/gui/VelRmaEditorTabs.h"
#include "host/qt/VelQtScreenshots.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        VelQtScreenshots::QuietOffscreenRemarks();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // What the windows keep in the user's settings (recent files, folded panes) goes to a
    // folder of this run, never to the settings of the person running the tests.
    const QTemporaryDir settings;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings.path());
    // The main window's tests drive editors as windows of their own; the tests of the tabs
    // choose tabs with a settings file of their own (VELRMA_SETTINGS).
    VelRmaEditorTabs::RememberFloating(true);
    return RUN_ALL_TESTS();
}
