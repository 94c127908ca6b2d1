// The Qt view's tests run on the offscreen platform: no display is needed. One QApplication
// lives for the whole program, as in an application.
#include "app/gui/VelRmaEditorTabs.h"
#include "host/qt/VelQtScreenshots.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

namespace {

// Waits (a few seconds at most) until this process runs on its main thread alone. Qt's painting
// hands large fills to a pool of threads that the application object stops as it goes, but a
// stopped thread may still be releasing what it holds when the process exits; the leak check
// that runs at exit under the sanitizers would then report Qt's bookkeeping of that thread.
void AwaitOtherThreads() {
    const std::filesystem::path tasks("/proc/self/task");
    std::error_code error;
    for (int tries = 0; tries < 300; ++tries) {
        const auto count = std::distance(std::filesystem::directory_iterator(tasks, error),
                                         std::filesystem::directory_iterator());
        if (error || count <= 1)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Runs every test with the settings of this run.
int RunTests() {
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

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        VelQtScreenshots::QuietOffscreenRemarks();
    ::testing::InitGoogleTest(&argc, argv);
    int failed = 0;
    {
        QApplication application(argc, argv);
        failed = RunTests();
    }
    AwaitOtherThreads();
    return failed;
}
