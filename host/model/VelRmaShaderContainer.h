// VelRmaShaderContainer: the shader container of a material (VelIRmaShaderContainer): the shaders
// that were added to it, in order, with one reference held on each. Its father is its material.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelRmaModelObject.h"

#include <unordered_set>
#include <vector>

class VelRmaMaterial;
class VelRmaShaderObject;

class VEL_HOST_API VelRmaShaderContainer : public VelRmaModelObject, public VelIRmaShaderContainer {
public:
    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    /// Class and late type "VelRmaShaderContainer", base VelRmaModelObject.
    static VelMetaClass* MetaObject();

    // VelIRmaShaderContainer. AddShader also refuses (E_FAIL, no change) a shader that lives in
    // another document than the container, and a detached container. It is not refused for
    // read-only marks: adding a shader changes no rendering property.
    HRESULT AddShader(VelIRmaShader* shader) override;
    /// E_OUTOFMEMORY and a null list when the list cannot be made.
    HRESULT GetShaders(VelListPtrVelBaseUnknown*& shaders) override;

    /// The shaders added, in order (no references added).
    const std::vector<VelRmaShaderObject*>& GetShaderObjects() const { return Shaders; }
    /// The material whose container this is, or null once it is gone.
    VelRmaMaterial* GetMaterialObject() const;

protected:
    // Adds VelIRmaShaderContainer to what every model object implements.
    void* OwnInterface(const GUID& iid) override;

private:
    friend class VelRmaScene;
    VelRmaShaderContainer(VelRmaScene* scene, const VelString& name, VelRmaMaterial* material);
    ~VelRmaShaderContainer() override;

    // Appends `shader` (a reference is taken) and gives it the container as father when it has
    // none. False, and no change, for a null shader, one already added, or one of another scene
    // or document.
    bool Append(VelRmaShaderObject* shader);

    std::vector<VelRmaShaderObject*> Shaders;
    // The same shaders, to refuse a second addition without scanning the list.
    std::unordered_set<const VelRmaShaderObject*> Members;
};
