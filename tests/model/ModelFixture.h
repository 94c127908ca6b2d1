// Support for the model tests: a fixture that owns a scene and checks that the test leaves no
// object alive, and helpers that read the model through its interfaces.
#pragma once

#include "host/model/VelIAlias.h"
#include "host/model/VelISpecObject.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelObjectLists.h"
#include "tests/support/TestObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// Each test gets a fresh scene; it is destroyed before the ledger is read, so every object of
/// the scene must be gone by then. A test may destroy it earlier (Scene.reset()).
class ModelTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        Scene = std::make_unique<VelRmaScene>();
    }
    void TearDown() override {
        Scene.reset();
        LedgerTest::TearDown();
    }

public:
    // Public so that the lambdas of case tables can reach it.
    std::unique_ptr<VelRmaScene> Scene;
};

/// The entries of a list handed out by the model, which the helper then gives back (one release
/// per non-null entry, and the list deleted). The pointers stay valid while the scene lives.
inline std::vector<VelBaseUnknown*> TakeEntries(VelListPtrVelBaseUnknown* list) {
    std::vector<VelBaseUnknown*> entries;
    if (!list)
        return entries;
    for (VelBaseUnknown* entry : *list) {
        entries.push_back(entry);
        if (entry)
            entry->Release();
    }
    delete list;
    return entries;
}

/// The display names of the objects pointing to `object`, read through ListPointingSpecs; the
/// records are deleted.
inline std::vector<std::string> PointingAliases(VelBaseUnknown* object) {
    std::vector<std::string> aliases;
    VelISpecObject_var specObject(object);
    if (!specObject)
        return aliases;
    VelListPtrVelSpecPointing records;
    specObject->ListPointingSpecs(records);
    for (VelSpecPointing* record : records) {
        VelIAlias_var alias(record->GetAccess());
        aliases.push_back(alias ? alias->GetAlias().Str() : "?");
        delete record;
    }
    return aliases;
}

/// The VelBaseUnknown of a model object, as the model's lists and outputs give it.
inline VelBaseUnknown* Unknown(VelRmaModelObject* object) {
    return object;
}
