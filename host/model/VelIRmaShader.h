// VelIRmaShader: a shader of the rendering-material model: the catalog that describes its
// parameters, the type of value it yields, and its parameters in display order.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelObjectLists.h"
#include "host/system/VelString.h"

extern VEL_HOST_API const IID IID_VelIRmaShader;

class VEL_HOST_API VelIRmaShader : public virtual VelBaseUnknown {
public:
    /// The name of the message and resource catalogs that hold its parameters' metadata; S_OK.
    virtual HRESULT GetCatalogName(VelString& name) = 0;
    /// The type of value the shader yields (a parameter type name); may be empty; S_OK.
    virtual HRESULT GetType(VelString& type) = 0;
    /// A new list (the caller deletes it) of the shader's parameters in display order, one
    /// reference per entry for the caller; S_OK. A shader without parameters gives an empty list.
    virtual HRESULT GetParameters(VelListPtrVelBaseUnknown*& parameters) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIRmaShader; }
};

typedef VelHandle<VelIRmaShader> VelIRmaShader_var;
