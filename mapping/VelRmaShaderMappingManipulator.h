// VelRmaShaderMappingManipulator: the mapping manipulation extension of shaders (late type
// "VelRmaShader"). It holds no mapping data: requests go to the first shader connected to one of
// the shader's parameters that offers mapping manipulation itself, and six queries get fixed
// neutral answers.
#pragma once

#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelResult.h"
#include "module/VelRmaClass.h"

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
};
