// The render tests' main: a virtual display (Xvfb) for the whole run, then the Qt application on
// it, then the tests. Without Xvfb the tests are skipped and say why.
#include "tests/preview/PreviewRenderSupport.h"
#include "tests/preview/XvfbDisplay.h"

#include "host/preview/VelPreviewPane.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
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
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        QApplication application(argc, argv);
        auto renderer = std::make_unique<VelPreviewRenderer>();
        QString problem;
        if (renderer->IsAvailable(problem))
            Shared = renderer.get();
        else
            Why = "the renderer cannot run: " + problem.toStdString();
        status = RUN_ALL_TESTS();
        Shared = nullptr;
        VelPreviewPane::ReleaseSharedRenderer();
    }
    return status;
}
