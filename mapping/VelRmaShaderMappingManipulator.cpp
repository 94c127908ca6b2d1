#include "mapping/VelRmaShaderMappingManipulator.h"

#include "module/VelRmaTrace.h"

#include <cstring>

VELRMA_IMPLEMENT_EXTENSION(VelRmaShaderMappingManipulator, "VelRmaShader")

VelRmaShaderMappingManipulator::VelRmaShaderMappingManipulator() {
    VelRmaResetTrace();
}

VelRmaShaderMappingManipulator::~VelRmaShaderMappingManipulator() {
    VELRMA_TRACE_DESTRUCTOR_START(VelRmaShaderMappingManipulator);
    VELRMA_TRACE_DESTRUCTOR_DONE(VelRmaShaderMappingManipulator);
}

// Delegation needs the rendering-material model's connections; until it is there no shader has
// a delegate, which is the answer of a shader whose parameters are all unconnected.
HRESULT VelRmaShaderMappingManipulator::MappingRequestA(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestB(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestC(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestD(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestE(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestF(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestG(void*) {
    return E_FAIL;
}
HRESULT VelRmaShaderMappingManipulator::MappingRequestH(void*) {
    return E_FAIL;
}
std::intptr_t VelRmaShaderMappingManipulator::GetMappingHandle() {
    return 0;
}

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
