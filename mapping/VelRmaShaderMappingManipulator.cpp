/*
 * Answers the mapping requests made to a shader by passing them to another shader connected to it.
 * A request enters through a one-line operation, goes to Forward, which looks for its own shader
 * and operation in a module-wide list, adds them, finds the delegate and runs the call on it. If
 * shader S1 is connected to S2 and S2 back to S1, the second arrival of the same request at S1
 * finds its entry and fails, and that result travels back through S2. The queries with fixed
 * answers bypass all of this.
 */
#include "mapping/VelRmaShaderMappingManipulator.h"

#include "module/VelRmaReference.h"
#include "module/VelRmaTrace.h"

#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

// Defines the metaclass accessors declared in the class; the metaclass itself is made at the first
// accessor call, not by this line.
VELRMA_IMPLEMENT_EXTENSION(VelRmaShaderMappingManipulator, "VelRmaShader")

VelRmaShaderMappingManipulator::VelRmaShaderMappingManipulator() {
    VelRmaResetTrace();
}

VelRmaShaderMappingManipulator::~VelRmaShaderMappingManipulator() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaShaderMappingManipulator);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaShaderMappingManipulator);
}

namespace {

// One forwarding under way: the shader whose manipulator forwards, and which operation.
struct Forwarding {
    // Used for its address only; no reference is taken, as the entry lasts no longer than the call
    // that added it.
    const VelBaseUnknown* Shader;
    int Operation;
    bool operator==(const Forwarding& other) const {
        return Shader == other.Shader && Operation == other.Operation;
    }
};

// The forwardings under way, innermost last. The same operation met again on a shader while it
// is on this list closes a cycle of connections.
std::vector<Forwarding>& ForwardingShaders() {
    // Made on first use, so that loading the module runs no initialiser of it.
    static std::vector<Forwarding> shaders;
    return shaders;
}

// The operations' numbers for the guard.
enum ForwardedOperation {
    // The values only have to differ from one another, since the guard compares them for equality.
    OperationHandle,
    OperationA,
    OperationB,
    OperationC,
    OperationD,
    OperationE,
    OperationF,
    OperationG,
    OperationH,
};

class ForwardingScope {
public:
    explicit ForwardingScope(const Forwarding& forwarding) {
        ForwardingShaders().push_back(forwarding);
    }
    // Scopes are locals of nested calls and end in reverse order, so the last entry is this
    // scope's own, also when an exception unwinds the calls.
    ~ForwardingScope() { ForwardingShaders().pop_back(); }
    ForwardingScope(const ForwardingScope&) = delete;
    ForwardingScope& operator=(const ForwardingScope&) = delete;
};

} // namespace

VelIRmaMappingManipulatorMaterial* VelRmaShaderMappingManipulator::FindMappingDelegate() {
    VelIRmaShader_var shader(this);
    if (!shader)
        return nullptr;
    VelListPtrVelBaseUnknown* parameters = nullptr;
    shader->GetParameters(parameters);
    if (!parameters)
        return nullptr;
    // The holders give everything back also when a host error passes through; every non-null
    // entry is released with the list, also those after the delegate.
    VelRmaListScope parametersScope(parameters);
    const int size = parameters->Size();
    // The list counts from 1, so a size of 3 reads entries 1, 2 and 3.
    for (int i = 1; i <= size; ++i) {
        VelBaseUnknown* entry = (*parameters)[i];
        if (!entry)
            continue;
        // Stays null when the entry is not a parameter or has no connected shader; the entry is
        // then passed over.
        VelBaseUnknown* connected = nullptr;
        VelIRmaParameter_var parameter(entry);
        if (parameter)
            parameter->GetConnectedShader(connected);
        // Released at the end of each round, also on the early return below; the result survives
        // that because the query gave it a reference of its own.
        const VelRmaReference<VelBaseUnknown> connectedReference(connected);
        if (!connected)
            continue;
        VelIRmaMappingManipulatorMaterial* result = nullptr;
        connected->QueryInterface(VelIRmaMappingManipulatorMaterial::ClassId(),
                                  reinterpret_cast<void**>(&result));
        // The later parameters are not asked.
        if (result)
            return result;
    }
    return nullptr;
}

template <class Result, class Call>
Result VelRmaShaderMappingManipulator::Forward(int operation, Call call, Result failure) {
    // The key is the pair: operation B arriving at a shader that is still forwarding operation A
    // goes through, a second A does not.
    const Forwarding current{GetImpl(0), operation};
    const auto& forwarding = ForwardingShaders();
    if (std::find(forwarding.begin(), forwarding.end(), current) != forwarding.end())
        return failure;
    // Must follow the search above, which would otherwise find this call's own entry and refuse
    // every request. It precedes the delegate, so the delegate is released before the entry is
    // removed.
    ForwardingScope scope(current);
    // Given back however the forwarded call ends.
    const VelRmaReference<VelIRmaMappingManipulatorMaterial> delegate(FindMappingDelegate());
    if (!delegate)
        return failure;
    return call(delegate.Get());
}

std::intptr_t VelRmaShaderMappingManipulator::GetMappingHandle() {
    // The result type is spelled out because the literal 0 would otherwise make it int, and a
    // wider handle would be cut short.
    return Forward<std::intptr_t>(
        OperationHandle, [](VelIRmaMappingManipulatorMaterial* d) { return d->GetMappingHandle(); },
        0);
}

#define VELRMA_FORWARD_REQUEST(Operation, Number)                                                  \
    HRESULT VelRmaShaderMappingManipulator::Operation(void* request) {                             \
        return Forward<HRESULT>(                                                                   \
            Number,                                                                                \
            [request](VelIRmaMappingManipulatorMaterial* d) { return d->Operation(request); },     \
            E_FAIL);                                                                               \
    }

// Each operation needs a number of its own. If two shared one, a delegate asking for the second
// while answering the first would be taken for a cycle and get E_FAIL.
VELRMA_FORWARD_REQUEST(MappingRequestA, OperationA)
VELRMA_FORWARD_REQUEST(MappingRequestB, OperationB)
VELRMA_FORWARD_REQUEST(MappingRequestC, OperationC)
VELRMA_FORWARD_REQUEST(MappingRequestD, OperationD)
VELRMA_FORWARD_REQUEST(MappingRequestE, OperationE)
VELRMA_FORWARD_REQUEST(MappingRequestF, OperationF)
VELRMA_FORWARD_REQUEST(MappingRequestG, OperationG)
VELRMA_FORWARD_REQUEST(MappingRequestH, OperationH)

HRESULT VelRmaShaderMappingManipulator::GetMappingTripleA(double* first, double* second,
                                                          double* third) {
    *first = *second = *third = 1.0;
    // Like the other fixed answers, this writes through its pointers unchecked, so the caller must
    // pass valid ones.
    return S_OK;
}

HRESULT VelRmaShaderMappingManipulator::GetMappingNumberA(double* number) {
    *number = 1.0;
    return S_OK;
}

HRESULT VelRmaShaderMappingManipulator::GetMappingNumberB(double* number) {
    *number = 1.0;
    return S_OK;
}

HRESULT VelRmaShaderMappingManipulator::GetMappingNumberC(double* number) {
    std::memset(number, 0, sizeof *number);
    return S_OK;
}

HRESULT VelRmaShaderMappingManipulator::GetMappingFlag(unsigned char* flag) {
    *flag = 0;
    return S_OK;
}

HRESULT VelRmaShaderMappingManipulator::GetMappingTripleB(double* first, double* second,
                                                          double* third) {
    *first = *second = *third = 1.0;
    return S_OK;
}
