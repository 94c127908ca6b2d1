// The render tests' main: a virtual display (Xvfb) for the whole run, then the Qt application on
// it, then the tests. Without Xvfb the tests are skipped and say why.
#include "tests/preview/PreviewRenderSupport.h"
#include "tests/preview/XvfbDisplay.h"

#include "host/preview/VelPreviewPane.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>

#include <dlfcn.h>
#include <memory>

namespace {

std::string Why;
VelPreviewRenderer* Shared = nullptr;

} // namespace

bool PreviewRenderSupport::Ready() {
    return Shared != nullptr;
}

std::string PreviewRenderSupport::Problem() {
    return Why;
}

VelPreviewRenderer& PreviewRenderSupport::Renderer() {
    return *Shared;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest's discovery) needs no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    XvfbDisplay display;
    if (display.Display().empty()) {
        Why = display.Problem();
        return RUN_ALL_TESTS();
    }
    setenv("DISPLAY", display.Display().c_str(), 1);
    // Mesa's software driver is unloaded when the last OpenGL display closes; kept loaded, what
    // it keeps for the process's life is still named when the leak checker reports at exit (and
    // lsan.supp leaves it out), instead of being an unknown module's.
    dlopen("swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        QApplication application(argc, argv);
        // Settings the tests write (the previews' folding) go to a file of this run alone.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(
            QStringLiteral("velrma-preview-tests-%1").arg(QCoreApplication::applicationPid()));
        auto renderer = std::make_unique<VelPreviewRenderer>();
        QString problem;
        if (renderer->IsAvailable(problem))
            Shared = renderer.get();
        else
            Why = "the renderer cannot run: " + problem.toStdString();
        status = RUN_ALL_TESTS();
        QSettings(QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName())
            .clear();
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
             QCoreApplication::organizationName())
            .removeRecursively();
        Shared = nullptr;
        VelPreviewPane::ReleaseSharedRenderer();
    }
    return status;
}
