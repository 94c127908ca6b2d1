// VelRmaMaterial: a material of the rendering-material model: a shader support
// (VelIRmaShaderSupport) with exactly one shader container, made with it and held by it. Its
// father is its document.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelRmaModelObject.h"
#include "host/model/VelRmaShaderContainer.h"

class VEL_HOST_API VelRmaMaterial : public VelRmaModelObject, public VelIRmaShaderSupport {
public:
    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    /// Class and late type "VelRmaMaterial", base VelRmaModelObject.
    static VelMetaClass* MetaObject();

    // VelIRmaShaderSupport.
    HRESULT GetShaderContainer(VelBaseUnknown*& container) override;

    /// The material's container (no reference added); never null for a material of a scene.
    VelRmaShaderContainer* GetContainerObject() const { return Container; }

protected:
    // Adds VelIRmaShaderSupport to what every model object implements.
    void* OwnInterface(const GUID& iid) override;

private:
    friend class VelRmaScene;
    VelRmaMaterial(VelRmaScene* scene, const VelString& name, VelRmaDocument* document);
    ~VelRmaMaterial() override;

    // Set once by the scene, which made the container; the material holds its reference.
    VelRmaShaderContainer* Container = nullptr;
};
