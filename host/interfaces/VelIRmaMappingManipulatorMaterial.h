// VelIRmaMappingManipulatorMaterial: how the host manipulates the mapping of a material through
// one of its shaders.
//
// Operand widths: pointers are passed through untouched by whoever forwards them; the triple
// and number outputs are doubles; GetMappingNumberC writes one 8-byte value; GetMappingFlag one
// byte; GetMappingHandle answers a pointer-sized value.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelMetaClass.h"

#include <cstdint>

extern VEL_HOST_API const IID IID_VelIRmaMappingManipulatorMaterial;

class VEL_HOST_API VelIRmaMappingManipulatorMaterial : public VelBaseUnknown {
public:
    virtual std::intptr_t GetMappingHandle() = 0;
    virtual HRESULT MappingRequestA(void* request) = 0;
    virtual HRESULT MappingRequestB(void* request) = 0;
    virtual HRESULT GetMappingTripleA(double* first, double* second, double* third) = 0;
    virtual HRESULT GetMappingNumberA(double* number) = 0;
    virtual HRESULT MappingRequestC(void* request) = 0;
    virtual HRESULT GetMappingNumberB(double* number) = 0;
    virtual HRESULT GetMappingNumberC(double* number) = 0;
    virtual HRESULT GetMappingFlag(unsigned char* flag) = 0;
    virtual HRESULT GetMappingTripleB(double* first, double* second, double* third) = 0;
    virtual HRESULT MappingRequestD(void* request) = 0;
    virtual HRESULT MappingRequestE(void* request) = 0;
    virtual HRESULT MappingRequestF(void* request) = 0;
    virtual HRESULT MappingRequestG(void* request) = 0;
    virtual HRESULT MappingRequestH(void* request) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIRmaMappingManipulatorMaterial; }
};

typedef VelHandle<VelIRmaMappingManipulatorMaterial> VelIRmaMappingManipulatorMaterial_var;
