// VelRmaShaderMappingManipulator: the mapping manipulation extension of shaders (late type
// "VelRmaShader"). It holds no mapping data: the nine requests go to the delegate, the first
// shader connected to one of the shader's parameters that offers mapping manipulation itself
// (searched again at every call), and answer E_FAIL (GetMappingHandle: 0) without one; six
// queries get fixed neutral answers and never consult the shader.
#pragma once

#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelResult.h"
#include "module/VelRmaClass.h"

class VelIRmaMappingManipulatorMaterial;

#include <cstdint>

class VelRmaShaderMappingManipulator : public VelBaseUnknown {
public:
    VelRmaShaderMappingManipulator();
    ~VelRmaShaderMappingManipulator() override;
    VELRMA_DECLARE_CLASS

    // Declared in this class's own order; the adapter reaches them by name.
    virtual HRESULT MappingRequestC(void* request);
    virtual HRESULT MappingRequestG(void* request);
    virtual HRESULT MappingRequestH(void* request);
    virtual HRESULT MappingRequestD(void* request);
    virtual HRESULT MappingRequestE(void* request);
    virtual HRESULT MappingRequestF(void* request);
    virtual HRESULT MappingRequestA(void* request);
    virtual HRESULT MappingRequestB(void* request);
    /// (1.0, 1.0, 1.0), S_OK.
    virtual HRESULT GetMappingTripleA(double* first, double* second, double* third);
    /// 1.0, S_OK.
    virtual HRESULT GetMappingNumberA(double* number);
    /// 1.0, S_OK.
    virtual HRESULT GetMappingNumberB(double* number);
    /// All 64 bits zero (0.0), S_OK.
    virtual HRESULT GetMappingNumberC(double* number);
    /// 0, S_OK.
    virtual HRESULT GetMappingFlag(unsigned char* flag);
    /// (1.0, 1.0, 1.0), S_OK.
    virtual HRESULT GetMappingTripleB(double* first, double* second, double* third);
    virtual std::intptr_t GetMappingHandle();

private:
    // The mapping interface of the first shader, in the order of the extended shader's
    // parameters, that is connected to a parameter and offers it; with one reference for the
    // caller, or null. Every entry, connected shader and list it obtains is given back.
    VelIRmaMappingManipulatorMaterial* FindMappingDelegate();

    // Runs `call` (the operation numbered `operation`) on the delegate and gives it back;
    // `failure` without a delegate, or when the extended shader's manipulator is already
    // forwarding this same operation further up the call chain (connections that form a cycle
    // would otherwise forward for ever). A delegate that asks an upstream shader for another
    // operation while it answers is forwarded as any other call.
    template <class Result, class Call> Result Forward(int operation, Call call, Result failure);
};
