// The shader mapping manipulator as a host reaches it: a shader's
// VelIRmaMappingManipulatorMaterial, delegating to connected shaders of a model.
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "tests/module/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A host shader's own mapping implementation: answers with fixed values and records its calls.
class RecordingMapping : public VelIRmaMappingManipulatorMaterial {
public:
    // Every operation that returns an HRESULT answers with result, so a test can give each
    // delegate its own code and tell who answered.
    RecordingMapping(std::intptr_t handle, HRESULT result) : Handle(handle), Result(result) {}

    // The comma operator records the call, drops the HRESULT and returns the handle.
    std::intptr_t GetMappingHandle() override { return Record("Handle", nullptr), Handle; }
    HRESULT MappingRequestA(void* r) override { return Record("A", r); }
    HRESULT MappingRequestB(void* r) override { return Record("B", r); }
    HRESULT MappingRequestC(void* r) override { return Record("C", r); }
    HRESULT MappingRequestD(void* r) override { return Record("D", r); }
    HRESULT MappingRequestE(void* r) override { return Record("E", r); }
    HRESULT MappingRequestF(void* r) override { return Record("F", r); }
    HRESULT MappingRequestG(void* r) override { return Record("G", r); }
    HRESULT MappingRequestH(void* r) override { return Record("H", r); }
    // The neutral queries are never forwarded; answering something else shows it if they were.
    HRESULT GetMappingTripleA(double* a, double* b, double* c) override {
        *a = *b = *c = 5.0;
        return Record("TripleA", nullptr);
    }
    // 5.0 is none of the neutral answers, which are 1.0 and 0, so a forwarded query would show in
    // the value as well as in Calls.
    HRESULT GetMappingNumberA(double* n) override { return *n = 5.0, Record("NumberA", nullptr); }
    HRESULT GetMappingNumberB(double* n) override { return *n = 5.0, Record("NumberB", nullptr); }
    HRESULT GetMappingNumberC(double* n) override { return *n = 5.0, Record("NumberC", nullptr); }
    HRESULT GetMappingFlag(unsigned char* f) override { return *f = 5, Record("Flag", nullptr); }
    HRESULT GetMappingTripleB(double* a, double* b, double* c) override {
        *a = *b = *c = 5.0;
        return Record("TripleB", nullptr);
    }

    // Operation names in call order. Tests compare the whole list, so a call too many fails just
    // as a missing one does.
    std::vector<std::string> Calls;
    // The pointer as it was received, to check that a request is handed on and not copied. Calls
    // without a request reset it to null.
    void* LastRequest = nullptr;

private:
    HRESULT Record(const char* operation, void* request) {
        Calls.push_back(operation);
        LastRequest = request;
        return Result;
    }
    std::intptr_t Handle;
    HRESULT Result;
};

// Builds small shader graphs in a scene of its own. Tests create shaders, some with a
// RecordingMapping, connect them through numbered parameters, and compare reference counts before
// and after using a manipulator.
class MappingManipulator : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        Scene = std::make_unique<VelRmaScene>();
        Document = Scene->AddDocument("Doc");
    }
    void TearDown() override {
        // The scene goes first because its shaders were given the mappings. Only then does the
        // fixture drop the references it has held since creating them, and the module is torn down
        // last.
        Scene.reset();
        for (RecordingMapping* mapping : Mappings)
            mapping->Release();
        ModuleTest::TearDown();
    }

    // Makes parameters p1, p2 and so on, counted from 1 as in Connect. With the default of 0 the
    // shader has nothing to connect.
    VelRmaShaderObject* Shader(const char* name, int parameters = 0) {
        VelRmaShaderObject* shader = Scene->AddShader(nullptr, name, name, "", Document);
        for (int i = 1; i <= parameters; ++i)
            Scene->AddParameter(shader, ("p" + std::to_string(i)).c_str(), "VelRmaVoid");
        return shader;
    }
    // A shader with a mapping implementation of its own.
    VelRmaShaderObject* MappingShader(const char* name, std::intptr_t handle, HRESULT result,
                                      RecordingMapping** mapping) {
        VelRmaShaderObject* shader = Shader(name);
        *mapping = new RecordingMapping(handle, result);
        // The fixture keeps the reference that came with new until TearDown, so tests can read
        // Calls through the output pointer and must not release it.
        Mappings.push_back(*mapping);
        shader->SetOwnInterface(IID_VelIRmaMappingManipulatorMaterial, *mapping);
        return shader;
    }
    // Takes the parameter's number from 1: Connect(shader, 2, x) uses element 1, named p2. The
    // shader must have been made with at least that many parameters.
    void Connect(VelRmaShaderObject* shader, int parameter, VelRmaShaderObject* to) {
        ASSERT_EQ(S_OK, Scene->Connect(shader->GetParameterObjects()[parameter - 1], to));
    }
    // Every model object's reference count, to compare before and after a call.
    std::vector<long> Counts() const {
        // Lists shaders first, then parameters. Two results compare meaningfully only if no shader
        // or parameter was added to the scene in between.
        std::vector<long> counts;
        for (VelRmaShaderObject* s : Scene->GetShaders())
            counts.push_back(s->GetRefCount());
        for (VelRmaParameterObject* p : Scene->GetParameters())
            counts.push_back(p->GetRefCount());
        return counts;
    }

    std::unique_ptr<VelRmaScene> Scene;
    VelRmaDocument* Document = nullptr;
    std::vector<RecordingMapping*> Mappings;
};

using Manipulator = VelIRmaMappingManipulatorMaterial;
// Lets a test run all eight requests in one loop. The pointers are applied to the plain pointer
// from Get(), since they need a real object pointer on the left.
HRESULT(Manipulator::*const Requests[])
(void*) = {
    &Manipulator::MappingRequestA, &Manipulator::MappingRequestB, &Manipulator::MappingRequestC,
    &Manipulator::MappingRequestD, &Manipulator::MappingRequestE, &Manipulator::MappingRequestF,
    &Manipulator::MappingRequestG, &Manipulator::MappingRequestH,
};

// The shader as the object modeler sees it (through a reference: no null test to convert).
VelBaseUnknown* Unknown(VelRmaShaderObject& shader) {
    VelBaseUnknown& object = shader;
    return &object;
}

void ExpectNeutralAnswers(Manipulator* mapping) {
    // Each output is preset to something else, so that every component is seen written.
    using Triple = HRESULT (Manipulator::*)(double*, double*, double*);
    for (Triple triple : {&Manipulator::GetMappingTripleA, &Manipulator::GetMappingTripleB}) {
        double a = -2.0, b = 0.5, c = 7.0;
        EXPECT_EQ(S_OK, (mapping->*triple)(&a, &b, &c));
        EXPECT_EQ(1.0, a);
        EXPECT_EQ(1.0, b);
        EXPECT_EQ(1.0, c);
    }
    double n = 0;
    EXPECT_EQ(S_OK, mapping->GetMappingNumberA(&n));
    EXPECT_EQ(1.0, n);
    n = -3.0;
    EXPECT_EQ(S_OK, mapping->GetMappingNumberB(&n));
    EXPECT_EQ(1.0, n);
    n = -3.0;
    EXPECT_EQ(S_OK, mapping->GetMappingNumberC(&n));
    // Comparing with == would also accept negative zero, so the bytes are compared.
    const double zero = 0.0;
    EXPECT_EQ(0, std::memcmp(&n, &zero, sizeof n)) << "all 64 bits zero";
    unsigned char flag = 9;
    EXPECT_EQ(S_OK, mapping->GetMappingFlag(&flag));
    EXPECT_EQ(0, flag);
}

} // namespace

TEST_F(MappingManipulator, WithoutDelegateEveryRequestFails) {
    VelRmaShaderObject* empty = Shader("Empty");
    VelRmaShaderObject* unconnected = Shader("Unconnected", 3);
    // Two ways of having no delegate: no parameters at all, and three parameters with nothing
    // connected.
    for (VelRmaShaderObject* shader : {empty, unconnected}) {
        const auto before = Counts();
        VelIRmaMappingManipulatorMaterial_var mapping(Unknown(*shader));
        ASSERT_TRUE(mapping);
        int request = 0;
        EXPECT_EQ(0, mapping->GetMappingHandle());
        for (auto operation : Requests)
            EXPECT_EQ(E_FAIL, (mapping.Get()->*operation)(&request));
        // A failed request must leave the caller's data alone.
        EXPECT_EQ(0, request);
        ExpectNeutralAnswers(mapping);
        // The variable holds a reference to the manipulator, so it has to be cleared before the
        // counts can match again.
        mapping.Clear();
        EXPECT_EQ(before, Counts());
    }
}

TEST_F(MappingManipulator, FirstConnectedDelegateInParameterOrderAnswers) {
    RecordingMapping *first = nullptr, *second = nullptr;
    // The first parameter stays unconnected, so the search has to step over it to reach First at
    // the second.
    VelRmaShaderObject* shader = Shader("Top", 3);
    // The results 0x10 and 0x20 are neither S_OK nor one of the usual failures, so they show that
    // the delegate's code is returned untouched and which delegate gave it.
    Connect(shader, 2, MappingShader("First", 111, 0x10, &first));
    Connect(shader, 3, MappingShader("Second", 222, 0x20, &second));
    const auto before = Counts();

    VelIRmaMappingManipulatorMaterial_var mapping(Unknown(*shader));
    int request = 0;
    EXPECT_EQ(111, mapping->GetMappingHandle());
    EXPECT_EQ(0x10, mapping->MappingRequestD(&request));
    // The recorded letter proves that request D arrives as D and not as one of its neighbours.
    EXPECT_EQ((std::vector<std::string>{"Handle", "D"}), first->Calls);
    EXPECT_EQ(&request, first->LastRequest);
    EXPECT_TRUE(second->Calls.empty());
    // The neutral queries do not reach the delegate.
    ExpectNeutralAnswers(mapping);
    // Still the two calls from above: none of the neutral queries was recorded.
    EXPECT_EQ(2u, first->Calls.size());
    mapping.Clear();
    EXPECT_EQ(before, Counts());
}

TEST_F(MappingManipulator, ShaderWithoutTheInterfaceIsPassedOver) {
    RecordingMapping* third = nullptr;
    VelRmaShaderObject* shader = Shader("Top", 3);
    VelRmaShaderObject* plain = Shader("Plain");
    // Registering null as the shader's own interface makes it a connected shader that offers no
    // manipulator. The search must go on to the third parameter and not stop here with a failure.
    plain->SetOwnInterface(IID_VelIRmaMappingManipulatorMaterial, nullptr);
    Connect(shader, 1, plain);
    Connect(shader, 3, MappingShader("Third", 333, E_INVALIDARG, &third));

    VelIRmaMappingManipulatorMaterial_var mapping(Unknown(*shader));
    int request = 0;
    EXPECT_EQ(333, mapping->GetMappingHandle());
    // The delegate's failure comes back unchanged.
    EXPECT_EQ(E_INVALIDARG, mapping->MappingRequestH(&request));
    // The handle query and request H each reached the delegate once; the error did not lead to a
    // second attempt.
    EXPECT_EQ(2u, third->Calls.size());
}

TEST_F(MappingManipulator, DelegationFollowsConnectionsDownAndIsSearchedAtEveryCall) {
    RecordingMapping* leaf = nullptr;
    VelRmaShaderObject* top = Shader("Top", 1);
    VelRmaShaderObject* middle = Shader("Middle", 1);
    VelRmaShaderObject* bottom = MappingShader("Bottom", 444, S_OK, &leaf);
    Connect(top, 1, middle);
    Connect(middle, 1, bottom);

    VelIRmaMappingManipulatorMaterial_var mapping(Unknown(*top));
    EXPECT_EQ(444, mapping->GetMappingHandle());
    // The middle shader has no implementation of its own: its manipulator searched on.
    ASSERT_EQ(S_OK, Scene->Connect(middle->GetParameterObjects()[0], nullptr));
    // The manipulator was obtained before the disconnection, so a delegate remembered from the
    // first call would still answer 444 here.
    EXPECT_EQ(0, mapping->GetMappingHandle());
    EXPECT_EQ(E_FAIL, mapping->MappingRequestA(nullptr));
    // Only the first handle query reached the leaf; the two calls after the disconnection did not.
    EXPECT_EQ(1u, leaf->Calls.size());
}

// Covers a loop of two shaders, A to B and back, entered from either side, and a shader connected
// to itself. No shader in them has a mapping of its own, so each call must return and fail like
// one without a delegate.
TEST_F(MappingManipulator, CyclicConnectionsEndTheSearch) {
    VelRmaShaderObject* a = Shader("A", 1);
    VelRmaShaderObject* b = Shader("B", 2);
    VelRmaShaderObject* self = Shader("Self", 1);
    Connect(a, 1, b);
    Connect(b, 2, a);
    Connect(self, 1, self);
    const auto before = Counts();
    for (VelRmaShaderObject* shader : {a, b, self}) {
        VelIRmaMappingManipulatorMaterial_var mapping(Unknown(*shader));
        int request = 0;
        EXPECT_EQ(0, mapping->GetMappingHandle()) << shader->GetObjectName().CastToCharPtr();
        for (auto operation : Requests)
            EXPECT_EQ(E_FAIL, (mapping.Get()->*operation)(&request));
        ExpectNeutralAnswers(mapping);
    }
    // Each manipulator variable ended with its pass through the loop, so a count that is still
    // higher is a reference lost while the search was cut short.
    EXPECT_EQ(before, Counts());
}

namespace {

// A host shader's own mapping whose request A runs a hook first (calls back upstream).
class HookedMapping : public RecordingMapping {
public:
    using RecordingMapping::RecordingMapping;
    // The call is recorded before the hook runs, so "A" stands ahead of whatever the hook causes
    // in Calls. The hook's result, if there is one, replaces the fixed one.
    HRESULT MappingRequestA(void* r) override {
        const HRESULT recorded = RecordingMapping::MappingRequestA(r);
        return Hook ? Hook() : recorded;
    }
    std::function<HRESULT()> Hook;
};

} // namespace

// The guard stops only the same operation coming back to the same shader's manipulator: a
// delegate may ask an upstream shader for another operation while it answers.
TEST_F(MappingManipulator, ADelegateAskingUpstreamForAnotherOperationIsForwarded) {
    VelRmaShaderObject* top = Shader("Top", 1);
    VelRmaShaderObject* middle = Shader("Middle", 1);
    VelRmaShaderObject* leaf = Shader("Leaf");
    auto* hooked = new HookedMapping(5, S_OK);
    // The mapping is wired by hand because MappingShader makes only plain recording ones. Adding
    // it to Mappings gives it the same release in TearDown.
    Mappings.push_back(hooked);
    leaf->SetOwnInterface(IID_VelIRmaMappingManipulatorMaterial, hooked);
    Connect(top, 1, middle);
    Connect(middle, 1, leaf);
    const auto before = Counts();
    {
        // The inner block ends the variable's life, and with it its reference, before the counts
        // are compared.
        VelIRmaMappingManipulatorMaterial_var mapping(Unknown(*top));
        int request = 0;
        // The presets are values none of the calls should give, so a hook that never ran would be
        // noticed.
        HRESULT other = S_FALSE, same = S_FALSE;
        std::intptr_t handle = -1;
        // Runs inside the leaf's request A, while the top and middle manipulators are still busy
        // with that operation. B and the handle query travel down the chain again; the second A is
        // stopped.
        hooked->Hook = [&] {
            other = mapping->MappingRequestB(&request);
            handle = mapping->GetMappingHandle();
            same = mapping->MappingRequestA(&request);
            return S_OK;
        };
        EXPECT_EQ(S_OK, mapping->MappingRequestA(&request));
        EXPECT_EQ(S_OK, other) << "another operation, forwarded down to the leaf again";
        EXPECT_EQ(5, handle);
        EXPECT_EQ(E_FAIL, same) << "the same operation re-entering the same manipulator";
        // A single "A" shows that the repeated request ended before it came back to the leaf.
        EXPECT_EQ((std::vector<std::string>{"A", "B", "Handle"}), hooked->Calls);
        // Without the hook the leaf answers with its fixed S_OK. The lambda refers to variables of
        // this block, so it must not be called after the block ends.
        hooked->Hook = nullptr;
        // Once the outer call is over, the operation is forwarded again.
        EXPECT_EQ(S_OK, mapping->MappingRequestA(&request));
    }
    EXPECT_EQ(before, Counts());
}

namespace {

// A host parameter that counts how often it is asked for its connected shader.
class CountingParameter : public VelIRmaParameter {
public:
    // Takes no reference to the connected object, so whoever creates the parameter must keep that
    // object alive. Null means nothing is connected.
    explicit CountingParameter(VelBaseUnknown* connected) : Connected(connected) {}
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (object && iid == VelIRmaParameter::ClassId()) {
            *object = static_cast<VelIRmaParameter*>(this);
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    HRESULT GetName(VelString& name) override {
        name = "counted";
        return S_OK;
    }
    HRESULT GetType(VelString& type) override {
        type = "VelRmaVoid";
        return S_OK;
    }
    HRESULT GetValue(void*) override { return E_FAIL; }
    HRESULT SetValue(const void*) override { return E_FAIL; }
    HRESULT SetConnectedShader(VelIRmaShader*) override { return E_FAIL; }
    // Counts the question even if nothing is connected, and answers S_OK with null in that case. A
    // shader that is returned carries a reference the caller must release.
    HRESULT GetConnectedShader(VelBaseUnknown*& shader) override {
        ++Asked;
        shader = Connected;
        if (shader)
            shader->AddRef();
        return S_OK;
    }
    VelBaseUnknown* Connected;
    int Asked = 0;
};

// A host shader (late type "VelRmaShader", so the module's manipulator extends it) whose
// parameters are counting parameters.
class CountingShader : public VelIRmaShader {
public:
    HRESULT QueryInterface(const GUID& iid, void** object) override {
        if (object && iid == VelIRmaShader::ClassId()) {
            *object = static_cast<VelIRmaShader*>(this);
            AddRef();
            return S_OK;
        }
        return VelBaseUnknown::QueryInterface(iid, object);
    }
    // The meta object is a local static: it is retrieved at the first call and shared by all
    // instances.
    VelMetaClass* GetMetaObject() const override {
        static VelMetaClass* meta =
            fct_RetrieveMetaObject("TestCountingShader", TypeOfClass_Implementation,
                                   VelBaseUnknown::MetaObject(), "VelRmaShader", "Tests", 0);
        return meta;
    }
    HRESULT GetCatalogName(VelString& name) override {
        name = "";
        return S_OK;
    }
    HRESULT GetType(VelString& type) override {
        type = "";
        return S_OK;
    }
    // Each call makes a new list and adds a reference to each entry. The caller has to release the
    // entries and dispose of the list.
    HRESULT GetParameters(VelListPtrVelBaseUnknown*& parameters) override {
        parameters = new VelListPtrVelBaseUnknown;
        for (CountingParameter* parameter : Parameters) {
            parameter->AddRef();
            parameters->Append(static_cast<VelIRmaParameter*>(parameter));
        }
        return S_OK;
    }
    // The references belong to the test that fills the vector; the shader does not release them.
    std::vector<CountingParameter*> Parameters;
};

} // namespace

TEST_F(MappingManipulator, LaterParametersAreNotAskedOnceADelegateIsFound) {
    RecordingMapping *first = nullptr, *second = nullptr;
    VelRmaShaderObject* a = MappingShader("First", 111, S_OK, &first);
    VelRmaShaderObject* b = MappingShader("Second", 222, S_OK, &second);
    auto* shader = new CountingShader;
    // The order matters: nothing connected, then the delegate that should answer, then one that
    // must not even be looked at.
    for (VelBaseUnknown* connected :
         {static_cast<VelBaseUnknown*>(nullptr), Unknown(*a), Unknown(*b)})
        shader->Parameters.push_back(new CountingParameter(connected));
    const auto before = Counts();
    {
        VelIRmaMappingManipulatorMaterial_var mapping(static_cast<VelIRmaShader*>(shader));
        ASSERT_TRUE(mapping);
        EXPECT_EQ(111, mapping->GetMappingHandle());
    }
    // The search asks the empty first parameter, finds First at the second and stops there,
    // leaving the third at 0.
    EXPECT_EQ(1, shader->Parameters[0]->Asked);
    EXPECT_EQ(1, shader->Parameters[1]->Asked);
    EXPECT_EQ(0, shader->Parameters[2]->Asked);
    EXPECT_TRUE(second->Calls.empty());
    // Every entry, connected shader and delegate was given back.
    EXPECT_EQ(before, Counts());
    // Counts covers only objects of the scene, so these parameters and the shader are checked one
    // by one. Each must be back at the single reference from its creation, which is then given up.
    for (CountingParameter* parameter : shader->Parameters) {
        EXPECT_EQ(1, parameter->GetRefCount());
        parameter->Release();
    }
    EXPECT_EQ(1, shader->GetRefCount());
    shader->Release();
}
