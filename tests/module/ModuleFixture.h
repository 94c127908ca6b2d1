// Loads the rendering-material UI module once per test program, as a host does at start-up,
// and checks that each test leaves no object alive.
#pragma once

#include "host/objects/VelModuleLoader.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

class ModuleTest : public LedgerTest {
protected:
    static void SetUpTestSuite() {
        const VelModuleLoadResult loaded = VelModuleLoader::Load(VEL_MODULE_PATH);
        ASSERT_TRUE(loaded) << loaded.Message;
        Module = loaded.Module;
    }

    static const VelLoadedModule* Module;
};

inline const VelLoadedModule* ModuleTest::Module = nullptr;
