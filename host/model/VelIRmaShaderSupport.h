// VelIRmaShaderSupport: a model object that carries shaders (a material): it has one shader
// container. VelIRmaShaderContainer: that container.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/objects/VelObjectLists.h"

class VelIRmaShader;

extern VEL_HOST_API const IID IID_VelIRmaShaderSupport;
extern VEL_HOST_API const IID IID_VelIRmaShaderContainer;

class VEL_HOST_API VelIRmaShaderSupport : public virtual VelBaseUnknown {
public:
    /// The support's shader container with one reference for the caller; S_OK. E_FAIL and null
    /// when it has none.
    virtual HRESULT GetShaderContainer(VelBaseUnknown*& container) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIRmaShaderSupport; }
};

class VEL_HOST_API VelIRmaShaderContainer : public virtual VelBaseUnknown {
public:
    /// Adds `shader` at the end of the container's shaders (the container holds a reference).
    /// A shader without father gets the container as father. Adding a shader twice, a null
    /// shader, one of another model, or one living in another document than the container:
    /// E_FAIL, no change. Read-only marks do not refuse it.
    virtual HRESULT AddShader(VelIRmaShader* shader) = 0;
    /// A new list (the caller deletes it) of the container's shaders in the order they were
    /// added, one reference per entry for the caller; S_OK.
    virtual HRESULT GetShaders(VelListPtrVelBaseUnknown*& shaders) = 0;
    /// Takes `shader` out of the container (its reference is given back); a shader whose father
    /// was the container has none afterwards. A shader the container does not hold, or null:
    /// E_FAIL, no change. Read-only marks do not refuse it.
    virtual HRESULT RemoveShader(VelIRmaShader* shader) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIRmaShaderContainer; }
};

typedef VelHandle<VelIRmaShaderSupport> VelIRmaShaderSupport_var;
typedef VelHandle<VelIRmaShaderContainer> VelIRmaShaderContainer_var;
