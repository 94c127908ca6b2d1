/*
 * Tests the adapters that a component hands out when it is asked for an interface: how they are
 * created, shared, counted, described by metaclasses, and used to forward calls to an extension
 * object. Most tests follow one path: create a TestObject with a late type name, ask it for an
 * interface through Query, call through the adapter, then release adapter and object. The object
 * ledger shows which adapters and extensions are alive at each point. Allocation faults and call
 * tracking are switched through static calls that outlive a single test, so the fixture resets
 * both after each one.
 */
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/objects/Tie.h"
#include "host/objects/VelAllocationFaults.h"
#include "tests/module/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Hands the caller one reference, which the caller must release. A failed query is recorded but
// does not stop the test, so a caller that depends on the result asserts on it. The cast from
// void* is valid only because the object stores a pointer to exactly the interface that was asked
// for.
template <class I> I* Query(VelBaseUnknown* object) {
    void* found = nullptr;
    EXPECT_EQ(S_OK, object->QueryInterface(I::ClassId(), &found)) << object->IsA();
    return static_cast<I*>(found);
}

class Adapters : public ModuleTest {
protected:
    // Runs even when an ASSERT leaves a test early, so an armed allocation fault or disabled
    // tracking does not carry over into the next test.
    void TearDown() override {
        VelAllocationFaults::Clear();
        VelTieCallContext::SetTracking(true);
        ModuleTest::TearDown();
    }
};

// Pairs the late type of a component with the extension class expected to serve it. The names
// mostly correspond, but VelRmaVoid is served by the shader dialog.
const char* const ParameterTypes[][2] = {
    {"VelRmaBoolean", "VelRmaParameterBooleanDialog"},
    {"VelRmaColor", "VelRmaParameterColorDialog"},
    {"VelRmaInteger", "VelRmaParameterIntegerDialog"},
    {"VelRmaScalar", "VelRmaParameterScalarDialog"},
    {"VelRmaVoid", "VelRmaParameterShaderDialog"},
    {"VelRmaString", "VelRmaParameterStringDialog"},
    {"VelRmaTexture", "VelRmaParameterTextureDialog"},
    {"VelRmaVector", "VelRmaParameterVectorDialog"},
};

} // namespace

TEST_F(Adapters, SecondRequestReturnsTheSameAdapterAndExtension) {
    auto* object = new TestObject("VelRmaBoolean");
    auto* first = Query<VelIRmaParameterDialog>(object);
    auto* second = Query<VelIRmaParameterDialog>(object);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    // The ledger files an adapter under its interface name and the extension under its own class
    // name, so the two counts show that the second request created neither object again.
    EXPECT_EQ(1u, VelObjectLedger::LiveObjectsOf("VelIRmaParameterDialog").size());
    EXPECT_EQ(1u, VelObjectLedger::LiveObjectsOf("VelRmaParameterBooleanDialog").size());
    EXPECT_EQ(object, first->GetImpl(0));

    // Two queries gave the adapter two references, so this release leaves one.
    EXPECT_EQ(1u, second->Release());
    // The adapter keeps its component alive while it holds references.
    EXPECT_EQ(1u, object->Release());
    EXPECT_EQ(1u, VelObjectLedger::LiveObjectsOf("TestObject_VelRmaBoolean").size());
    // Release answers what the object modeler answered, also when the adapter destroys itself.
    EXPECT_EQ(0u, first->Release());
}

TEST_F(Adapters, EveryParameterTypeGetsItsOwnDialogExtension) {
    for (const auto& type : ParameterTypes) {
        SCOPED_TRACE(type[0]);
        auto* object = new TestObject(type[0]);
        auto* dialog = Query<VelIRmaParameterDialog>(object);
        ASSERT_NE(nullptr, dialog);
        // Query yields only the adapter, so the extension behind it is fetched from the ledger.
        // Exactly one may be alive, or extensions[0] could belong to another component.
        const auto extensions = VelObjectLedger::LiveObjectsOf(type[1]);
        ASSERT_EQ(1u, extensions.size());
        VelBaseUnknown* extension = extensions[0];
        EXPECT_STREQ(type[1], extension->IsA());
        EXPECT_EQ(VelFindMetaObject(type[1]), extension->GetMetaObject());
        EXPECT_EQ(1, extension->IsAKindOf(type[1]));
        // The metaclass chain leads straight to VelBaseUnknown, so the shared dialog base is not
        // reported as a kind.
        EXPECT_EQ(0, extension->IsAKindOf("VelRmaParameterDialog"));
        EXPECT_EQ(1, extension->IsAKindOf("VelBaseUnknown"));
        EXPECT_EQ(object, extension->GetImpl(0));
        // The adapter's metaclass points to the metaclass of the extension it serves, which ties
        // the two objects together without comparing names.
        EXPECT_EQ(extension->GetMetaObject(), dialog->GetMetaObject()->GetImplementation());

        // The typed dialogs have no catalog behaviour yet: every look-up reports a failure.
        VelUnicodeString label;
        EXPECT_EQ(E_FAIL, dialog->GetLabel(label));
        dialog->Release();
        object->Release();
    }
}

// An adapter metaclass belongs to a pair of interface and extension class, not to one adapter. Two
// scalar components therefore have different adapters but share the metaclass, while a boolean
// component gets another one for the same interface.
TEST_F(Adapters, AdapterMetaclassIsStableAndOfKindSeven) {
    auto* a = new TestObject("VelRmaScalar");
    auto* b = new TestObject("VelRmaScalar");
    auto* dialogA = Query<VelIRmaParameterDialog>(a);
    auto* dialogB = Query<VelIRmaParameterDialog>(b);
    ASSERT_NE(dialogA, dialogB);
    VelMetaClass* meta = dialogA->GetMetaObject();
    EXPECT_EQ(meta, dialogA->GetMetaObject());
    EXPECT_EQ(meta, dialogB->GetMetaObject());
    EXPECT_EQ(TypeOfClass_TieAdapter, meta->GetTypeOfClass());
    EXPECT_STREQ("VelIRmaParameterDialog", meta->GetName());
    EXPECT_STREQ("VelIRmaParameterDialog", dialogA->IsA());
    // The adapter's metaclass and its base both carry the interface name, yet they are two
    // metaclasses: the base is the interface's own.
    EXPECT_EQ(VelIRmaParameterDialog::MetaObject(), meta->GetBase());
    EXPECT_EQ(IID_VelIRmaParameterDialog, meta->GetClassId());
    EXPECT_EQ(VelFindMetaObject("VelRmaParameterScalarDialog"), meta->GetImplementation());
    EXPECT_EQ(1, dialogA->IsAKindOf("VelIRmaParameterDialog"));
    // Another extension class of the same interface has an adapter class of its own.
    auto* boolean = new TestObject("VelRmaBoolean");
    auto* dialogC = Query<VelIRmaParameterDialog>(boolean);
    EXPECT_NE(meta, dialogC->GetMetaObject());
    for (VelBaseUnknown* p :
         {static_cast<VelBaseUnknown*>(dialogA), static_cast<VelBaseUnknown*>(dialogB),
          static_cast<VelBaseUnknown*>(dialogC), static_cast<VelBaseUnknown*>(a),
          static_cast<VelBaseUnknown*>(b), static_cast<VelBaseUnknown*>(boolean)})
        p->Release();
}

// An adapter answers queries for its whole component, and each successful query adds a reference
// to whatever it returned. The releases must follow the returned pointer: the editor for its own
// interface, the shader for VelBaseUnknown.
TEST_F(Adapters, QueryOnAnAdapterAnswersForTheWholeComponent) {
    auto* shader = new TestObject("VelRmaShader");
    auto* editor = Query<VelIMaterialEditorDialog>(shader);
    ASSERT_NE(nullptr, editor);

    void* found = nullptr;
    EXPECT_EQ(S_OK, editor->QueryInterface(IID_VelIMaterialEditorDialog, &found));
    EXPECT_EQ(static_cast<void*>(editor), found);
    editor->Release();

    EXPECT_EQ(S_OK, editor->QueryInterface(IID_VelBaseUnknown, &found));
    EXPECT_EQ(static_cast<void*>(shader), found);
    shader->Release();

    // The shader's two extensions are distinct adapters of one component.
    EXPECT_EQ(S_OK, editor->QueryInterface(IID_VelIRmaMappingManipulatorMaterial, &found));
    auto* mapping = static_cast<VelIRmaMappingManipulatorMaterial*>(found);
    ASSERT_NE(nullptr, mapping);
    EXPECT_NE(static_cast<void*>(editor), found);
    EXPECT_TRUE(mapping->IsEqual(editor));
    // Asking the shader gives the adapter already obtained through the editor. This takes a second
    // reference, which the next line gives back.
    EXPECT_EQ(mapping, Query<VelIRmaMappingManipulatorMaterial>(shader));
    mapping->Release();

    // Neither failing query adds a reference, so there is nothing to release for them.
    EXPECT_EQ(E_NOINTERFACE, editor->QueryInterface(IID_VelIRmaParameterDialog, &found));
    EXPECT_EQ(E_POINTER, editor->QueryInterface(IID_VelBaseUnknown, nullptr));

    // By name, through the object modeler's registry of interfaces.
    VelBaseUnknown* byName = shader->QueryInterface("VelIRmaMappingManipulatorMaterial");
    EXPECT_EQ(static_cast<VelBaseUnknown*>(mapping), byName);
    byName->Release();

    mapping->Release();
    editor->Release();
    // A count of 1 shows that the adapters have returned every reference they held on the shader.
    EXPECT_EQ(1, shader->GetRefCount());
    shader->Release();
}

TEST_F(Adapters, MappingManipulatorAnswersThroughTheAdapter) {
    auto* shader = new TestObject("VelRmaShader");
    VelIRmaMappingManipulatorMaterial_var mapping(shader);
    ASSERT_TRUE(mapping);

    double a = 0, b = 0, c = 0;
    EXPECT_EQ(S_OK, mapping->GetMappingTripleA(&a, &b, &c));
    EXPECT_EQ(1.0, a);
    EXPECT_EQ(1.0, b);
    EXPECT_EQ(1.0, c);
    a = b = c = 0;
    EXPECT_EQ(S_OK, mapping->GetMappingTripleB(&a, &b, &c));
    // Checks only the sum: three values of 1.0 give 3.0, and 3.0 - 2.0 is 1.0.
    EXPECT_EQ(1.0, a + b + c - 2.0);
    double number = 0;
    EXPECT_EQ(S_OK, mapping->GetMappingNumberA(&number));
    EXPECT_EQ(1.0, number);
    number = 0;
    EXPECT_EQ(S_OK, mapping->GetMappingNumberB(&number));
    EXPECT_EQ(1.0, number);
    // Starts from a nonzero value, so a call that returned S_OK without writing the result would
    // be noticed.
    number = -1.0;
    EXPECT_EQ(S_OK, mapping->GetMappingNumberC(&number));
    // Compares the bits because -0.0 == 0.0 is true for doubles. A negative zero has its sign bit
    // set and would fail here.
    std::uint64_t bits = ~0ull;
    std::memcpy(&bits, &number, sizeof bits);
    EXPECT_EQ(0u, bits);
    unsigned char flag = 9;
    EXPECT_EQ(S_OK, mapping->GetMappingFlag(&flag));
    EXPECT_EQ(0, flag);

    // A shader with no connected delegate: every request fails.
    int request = 0;
    EXPECT_EQ(0, mapping->GetMappingHandle());
    // The operations share one signature, so they run through a pointer to member. Get() supplies
    // the raw interface pointer that the ->* operator needs.
    for (auto operation : {&VelIRmaMappingManipulatorMaterial::MappingRequestA,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestB,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestC,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestD,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestE,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestF,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestG,
                           &VelIRmaMappingManipulatorMaterial::MappingRequestH})
        EXPECT_EQ(E_FAIL, (mapping.Get()->*operation)(&request));
    // The failing requests must also leave the caller's argument untouched.
    EXPECT_EQ(0, request);

    mapping.Clear();
    shader->Release();
}

TEST_F(Adapters, ForwardedCallsRunThroughTheLatestCallContext) {
    auto* a = new TestObject("VelRmaColor");
    auto* dialogA = Query<VelIRmaParameterDialog>(a);
    VelTieCallContext* record = VelTieCallContext::Find(dialogA->GetMetaObject());
    ASSERT_NE(nullptr, record);
    // The record belongs to the adapter class and may already have counted calls from other tests,
    // so the counts below are relative to this value.
    const long before = record->GetCallCount();

    VelString widget;
    dialogA->GetWidget(widget);
    EXPECT_EQ(before + 1, record->GetCallCount());
    // A record is current only while a forwarded call is running.
    EXPECT_EQ(nullptr, VelTieCallContext::Current());

    // A second adapter of the class: both go through the value its factory call stored.
    auto* b = new TestObject("VelRmaColor");
    auto* dialogB = Query<VelIRmaParameterDialog>(b);
    dialogA->GetWidget(widget);
    dialogB->GetWidget(widget);
    // One earlier call plus one through each adapter makes three, all counted in the same record.
    EXPECT_EQ(before + 3, record->GetCallCount());

    // With tracking off, the next factory call stores a null value: no adapter of the class
    // runs through a record any more, and calls go straight to the extension.
    VelTieCallContext::SetTracking(false);
    auto* c = new TestObject("VelRmaColor");
    auto* dialogC = Query<VelIRmaParameterDialog>(c);
    dialogA->GetWidget(widget);
    dialogB->GetWidget(widget);
    dialogC->GetWidget(widget);
    EXPECT_EQ(before + 3, record->GetCallCount());
    // Without a record the call still reaches the extension, whose look-up answers E_FAIL.
    EXPECT_EQ(E_FAIL, dialogC->GetUnit(widget));

    // Asking again returns the cached adapter without a factory call reaching Tie_Construct:
    // the slot stays null until a new adapter is constructed.
    VelTieCallContext::SetTracking(true);
    // This is the same adapter as dialogA with one more reference, which is released separately
    // below.
    auto* again = Query<VelIRmaParameterDialog>(a);
    again->GetWidget(widget);
    EXPECT_EQ(before + 3, record->GetCallCount());
    again->Release();

    // The list type is spelled out because the elements have different pointer types, from which
    // the loop could not deduce a common one.
    for (VelBaseUnknown* p :
         std::initializer_list<VelBaseUnknown*>{dialogA, dialogB, dialogC, a, b, c})
        p->Release();
}

TEST_F(Adapters, DispatchOperationsReachTheObjectModeler) {
    auto* object = new TestObject("VelRmaString");
    auto* dialog = Query<VelIRmaParameterDialog>(object);
    // The nonzero start value shows that the call really writes 0.
    unsigned int count = 3;
    EXPECT_EQ(S_OK, dialog->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(DISP_E_BADINDEX, dialog->GetTypeInfo(0, 0, &info));
    long id = 0;
    EXPECT_EQ(DISP_E_UNKNOWNNAME, dialog->GetIDsOfNames(IID_IUnknown, nullptr, 1, 0, &id));
    EXPECT_EQ(DISPID_UNKNOWN, id);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              dialog->Invoke(0, IID_IUnknown, 0, 0, nullptr, nullptr, nullptr, nullptr));
    dialog->Release();
    object->Release();
}

TEST_F(Adapters, AllocationFailuresLeaveNothingBehind) {
    // A first request allocates the adapter, the adapter class's metaclass (only on the first
    // request of the class; when it fails it is tried again next time) and the extension
    // object. Whichever of them fails, the request fails and leaves nothing behind.
    auto* object = new TestObject("VelRmaTexture");
    void* found = nullptr;
    int failingPositions = 0;
    // Each round lets one more allocation succeed before the next one fails. Round 0 fails the
    // first allocation, round 1 the second, and so on until the request needs no more than the
    // allowed number.
    for (int successes = 0;; ++successes) {
        VelAllocationFaults::FailAfter(successes);
        const HRESULT result = object->QueryInterface(IID_VelIRmaParameterDialog, &found);
        // Disarms the fault at once. In the successful round it was not reached and would
        // otherwise hit a later allocation.
        VelAllocationFaults::Clear();
        if (result == S_OK)
            break;
        ++failingPositions;
        EXPECT_EQ(E_OUTOFMEMORY, result) << "allocation " << successes << " failing";
        EXPECT_EQ(nullptr, found);
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelIRmaParameterDialog").empty());
        EXPECT_TRUE(VelObjectLedger::LiveObjectsOf("VelRmaParameterTextureDialog").empty());
        EXPECT_EQ(1, object->GetRefCount());
        // Bounds the loop: a request that still fails after ten allowed allocations ends the test
        // instead of repeating forever.
        ASSERT_LT(successes, 10) << "a request that never succeeds";
    }
    // The adapter and the extension account for at least two failures. The metaclass may add a
    // third, but not if it already exists from an earlier test or survives from a failed round, so
    // the exact number is not fixed.
    EXPECT_GE(failingPositions, 2);
    static_cast<VelBaseUnknown*>(found)->Release();
    object->Release();
}

// The first hook returns normally and the second throws. Together they show that the current call
// context is set during a call and put back on both ways out.
TEST_F(Adapters, CallContextIsRestoredWhenTheCallLeavesByAnException) {
    const VelModuleLoadResult fixture = VelModuleLoader::Load(
        std::string(VEL_FIXTURE_DIR) + "/" + VelModuleLoader::FileName("VelFixtureGood"));
    ASSERT_TRUE(fixture) << fixture.Message;
    auto contextSeen = reinterpret_cast<VelTieCallContext* (*)()>(
        VelModuleLoader::Symbol(*fixture.Module, "VelFixtureContextSeen"));
    ASSERT_NE(nullptr, contextSeen);

    auto* thing = new TestObject("VelFixtureThing");
    auto* editor = Query<VelIMaterialEditorDialog>(thing);
    ASSERT_NE(nullptr, editor);
    VelTieCallContext* record = VelTieCallContext::Find(editor->GetMetaObject());
    ASSERT_NE(nullptr, record);

    editor->EditorHook2();
    // The fixture module reports the context it saw inside the hook, which must be the record of
    // this adapter's class.
    EXPECT_EQ(record, contextSeen());
    EXPECT_EQ(nullptr, VelTieCallContext::Current());

    EXPECT_THROW(editor->EditorHook1(), std::runtime_error);
    // Had the context been reset only after a normal return, it would still be the record here.
    EXPECT_EQ(nullptr, VelTieCallContext::Current());

    editor->Release();
    thing->Release();
}
