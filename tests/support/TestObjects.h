// Small host objects for tests: a primary object of any late type, and a fixture that checks
// that a test leaves no object alive.
#pragma once

#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelMetaClass.h"
#include "host/objects/VelObjectLedger.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

/// A primary host object whose metaclass ("TestObject_<late type>", base VelBaseUnknown) has the
/// given late type, so that the dictionary's extensions of that late type apply to it.
class TestObject : public VelBaseUnknown {
public:
    explicit TestObject(const std::string& lateType)
        : Meta(fct_RetrieveMetaObject(("TestObject_" + lateType).c_str(),
                                      TypeOfClass_Implementation, VelBaseUnknown::MetaObject(),
                                      lateType.c_str(), "Tests", sizeof(TestObject))) {}

    VelMetaClass* GetMetaObject() const override { return Meta; }
    const char* IsA() const override { return Meta->GetName(); }
    int IsAKindOf(const char* name) const override { return Meta->IsAKindOf(name); }

private:
    VelMetaClass* Meta;
};

/// Checks at the end of each test that every object the test made is gone again.
class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override { Before = VelObjectLedger::LiveByClass(); }
    void TearDown() override {
        EXPECT_EQ("", VelObjectLedger::Difference(Before, VelObjectLedger::LiveByClass()))
            << "objects left alive (class: before -> after)";
    }

    std::map<std::string, int> Before;
};
