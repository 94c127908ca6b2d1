#include "mapping/VelRmaShaderMappingManipulator.h"

#include "module/VelRmaReference.h"
#include "module/VelRmaTrace.h"

#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"

#include <algorithm>
#include <cstring>
#include <vector>

VELRMA_IMPLEMENT_EXTENSION(VelRmaShaderMappingManipulator, "VelRmaShader")

VelRmaShaderMappingManipulator::VelRmaShaderMappingManipulator() {
    VelRmaResetTrace();
}

VelRmaShaderMappingManipulator::~VelRmaShaderMappingManipulator() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaShaderMappingManipulator);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaShaderMappingManipulator);
}

namespace {

// The shaders whose manipulators are forwarding right now, innermost last. A shader met again
// while it is on this list closes a cycle of connections.
std::vector<const VelBaseUnknown*>& ForwardingShaders() {
    static std::vector<const VelBaseUnknown*> shaders;
    return shaders;
}

class ForwardingScope {
public:
    explicit ForwardingScope(const VelBaseUnknown* shader) {
        ForwardingShaders().push_back(shader);
    }
    ~ForwardingScope() { ForwardingShaders().pop_back(); }
    ForwardingScope(const ForwardingScope&) = delete;
    ForwardingScope& operator=(const ForwardingScope&) = delete;
};

} // namespace

VelIRmaMappingManipulatorMaterial* VelRmaShaderMappingManipulator::FindMappingDelegate() {
    VelIRmaMappingManipulatorMaterial* result = nullptr;
    VelIRmaShader_var shader(this);
    if (!shader)
        return nullptr;
    VelListPtrVelBaseUnknown* parameters = nullptr;
    shader->GetParameters(parameters);
    if (!parameters)
        return nullptr;
    const int size = parameters->Size();
    for (int i = 1; i <= size; ++i) {
        VelBaseUnknown* entry = (*parameters)[i];
        if (!entry)
            continue;
        if (!result) {
            VelBaseUnknown* connected = nullptr;
            VelIRmaParameter_var parameter(entry);
            if (parameter)
                parameter->GetConnectedShader(connected);
            if (connected) {
                connected->QueryInterface(VelIRmaMappingManipulatorMaterial::ClassId(),
                                          reinterpret_cast<void**>(&result));
                connected->Release();
            }
        }
        entry->Release();
    }
    delete parameters;
    return result;
}

template <class Result, class Call>
Result VelRmaShaderMappingManipulator::Forward(Call call, Result failure) {
    const VelBaseUnknown* shader = GetImpl(0);
    const auto& forwarding = ForwardingShaders();
    if (std::find(forwarding.begin(), forwarding.end(), shader) != forwarding.end())
        return failure;
    ForwardingScope scope(shader);
    // Given back however the forwarded call ends.
    const VelRmaReference<VelIRmaMappingManipulatorMaterial> delegate(FindMappingDelegate());
    if (!delegate)
        return failure;
    return call(delegate.Get());
}

std::intptr_t VelRmaShaderMappingManipulator::GetMappingHandle() {
    return Forward<std::intptr_t>(
        [](VelIRmaMappingManipulatorMaterial* d) { return d->GetMappingHandle(); }, 0);
}

#define VELRMA_FORWARD_REQUEST(Operation)                                                          \
    HRESULT VelRmaShaderMappingManipulator::Operation(void* request) {                             \
        return Forward<HRESULT>(                                                                   \
            [request](VelIRmaMappingManipulatorMaterial* d) { return d->Operation(request); },     \
            E_FAIL);                                                                               \
    }

VELRMA_FORWARD_REQUEST(MappingRequestA)
VELRMA_FORWARD_REQUEST(MappingRequestB)
VELRMA_FORWARD_REQUEST(MappingRequestC)
VELRMA_FORWARD_REQUEST(MappingRequestD)
VELRMA_FORWARD_REQUEST(MappingRequestE)
VELRMA_FORWARD_REQUEST(MappingRequestF)
VELRMA_FORWARD_REQUEST(MappingRequestG)
VELRMA_FORWARD_REQUEST(MappingRequestH)

HRESULT VelRmaShaderMappingManipulator::GetMappingTripleA(double* first, double* second,
                                                          double* third) {
    *first = *second = *third = 1.0;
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
