/*
 * Checks what loading the UI module adds to the component dictionary, and that queries and
 * metaclasses agree with it. One expected table drives both the comparison of dictionary entries
 * and the comparison of metaclasses. The remaining tests call an exported marker function and ask
 * components for interfaces that nobody registered for them.
 */
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/objects/VelComponentDictionary.h"
#include "tests/module/ModuleFixture.h"

#include <gtest/gtest.h>

namespace {
// One expected dictionary entry: the extension class, the late type of the components it extends,
// and the interface it provides for them.
struct Registration {
    const char* className;
    const char* lateType;
    const char* interfaceName;
};

// The registrations in the order the module makes them.
const Registration Expected[] = {
    {"VelRmaParameterBooleanDialog", "VelRmaBoolean", "VelIRmaParameterDialog"},
    {"VelRmaParameterColorDialog", "VelRmaColor", "VelIRmaParameterDialog"},
    {"VelRmaParameterIntegerDialog", "VelRmaInteger", "VelIRmaParameterDialog"},
    {"VelRmaParameterScalarDialog", "VelRmaScalar", "VelIRmaParameterDialog"},
    {"VelRmaParameterShaderDialog", "VelRmaVoid", "VelIRmaParameterDialog"},
    {"VelRmaParameterStringDialog", "VelRmaString", "VelIRmaParameterDialog"},
    {"VelRmaParameterTextureDialog", "VelRmaTexture", "VelIRmaParameterDialog"},
    {"VelRmaParameterVectorDialog", "VelRmaVector", "VelIRmaParameterDialog"},
    {"VelRmaShaderDialog", "VelRmaShader", "VelIMaterialEditorDialog"},
    {"VelRmaShaderMappingManipulator", "VelRmaShader", "VelIRmaMappingManipulatorMaterial"},
};

using Registrations = ModuleTest;
} // namespace

// Entries are compared by position, so a change in the module's registration order fails here even
// if the set is the same.
TEST_F(Registrations, LoadingMakesTheTenRegistrationsInOrder) {
    // Selecting by module path keeps entries of other loaded modules out of the count.
    const auto entries = VelComponentDictionary::Get().EntriesOf(Module->Path);
    // Must stop the test on a mismatch, because the loop indexes Expected, which has ten rows, by
    // the number of entries.
    ASSERT_EQ(10u, entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(Expected[i].className);
        EXPECT_EQ(Expected[i].className, entries[i].ClassName);
        EXPECT_EQ(Expected[i].lateType, entries[i].LateType);
        EXPECT_EQ(Expected[i].interfaceName, entries[i].InterfaceName);
        // The factory name joins a prefix, the interface and the class, for example
        // CreateTIEVelIRmaParameterDialogVelRmaParameterBooleanDialog for the first row.
        EXPECT_EQ(std::string("CreateTIE") + Expected[i].interfaceName + Expected[i].className,
                  entries[i].FactoryName);
        // The registered pointer must be the function the module exports under that name, so an
        // entry with the right text but another factory fails.
        EXPECT_EQ(entries[i].Factory, reinterpret_cast<VelExtensionFactory>(VelModuleLoader::Symbol(
                                          *Module, entries[i].FactoryName.c_str())));
    }
    EXPECT_TRUE(VelComponentDictionary::Get().Errors().empty());
}

TEST_F(Registrations, ExtensionMetaclassesFollowTheTable) {
    for (const Registration& r : Expected) {
        SCOPED_TRACE(r.className);
        VelMetaClass* meta = VelFindMetaObject(r.className);
        ASSERT_NE(nullptr, meta);
        EXPECT_EQ(TypeOfClass_CodeExtension, meta->GetTypeOfClass());
        EXPECT_EQ(VelBaseUnknown::MetaObject(), meta->GetBase());
        EXPECT_STREQ(r.lateType, meta->GetLateType());
        EXPECT_STREQ("RenderingMaterialUI", meta->GetFramework());
        // Means at least the size of VelBaseUnknown, since an extension object contains that base.
        EXPECT_GT(meta->GetSize(), sizeof(VelBaseUnknown) - 1);
        // The typed dialogs derive from the dialog base, but their metaclass chain does not
        // name it.
        EXPECT_EQ(0, meta->IsAKindOf("VelRmaParameterDialog"));
        EXPECT_EQ(1, meta->IsAKindOf("VelBaseUnknown"));
    }
}

TEST_F(Registrations, MarkerAnswersOne) {
    auto marker = reinterpret_cast<int (*)()>(
        VelModuleLoader::Symbol(*Module, "ORVANTEK_ZEB2_INTERNAL_VelRmaManagerView"));
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ(1, marker());
    // The second call shows that the answer does not depend on being called for the first time.
    EXPECT_EQ(1, marker());
}

// A registration counts only as a pair of late type and interface. The first three cases combine a
// known type with an interface registered for other types, and the last uses a type with no
// registration at all.
TEST_F(Registrations, UnknownPairFindsNothing) {
    auto* shader = new TestObject("VelRmaShader");
    auto* boolean = new TestObject("VelRmaBoolean");
    auto* stranger = new TestObject("VelSomethingElse");
    struct Case {
        VelBaseUnknown* object;
        const IID& iid;
    } cases[] = {
        {shader, IID_VelIRmaParameterDialog},
        {boolean, IID_VelIMaterialEditorDialog},
        {boolean, IID_VelIRmaMappingManipulatorMaterial},
        {stranger, IID_VelIRmaParameterDialog},
    };
    for (const Case& c : cases) {
        void* found = nullptr;
        EXPECT_EQ(E_NOINTERFACE, c.object->QueryInterface(c.iid, &found)) << c.object->IsA();
        EXPECT_EQ(nullptr, found);
    }
    // The failed queries took no references, so one release per object is enough.
    shader->Release();
    boolean->Release();
    stranger->Release();
}
