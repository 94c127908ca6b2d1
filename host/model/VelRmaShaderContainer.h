// VelRmaShaderContainer: the shader container of a material (VelIRmaShaderContainer): the shaders
// that were added to it, in order, with one reference held on each. Its father is its material.
// AddShader and RemoveShader record what they change in the scene's history (VelRmaChangeHistory).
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
    HRESULT RemoveShader(VelIRmaShader* shader) override;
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
    friend class VelRmaChangeHistory;
    VelRmaShaderContainer(VelRmaScene* scene, const VelString& name, VelRmaMaterial* material);
    ~VelRmaShaderContainer() override;

    // Appends `shader` (a reference is taken) and gives it the container as father when it has
    // none. False, and no change, for a null shader, one already added, or one of another scene
    // or document.
    bool Append(VelRmaShaderObject* shader);
    // Puts `shader` back at `position` (the end when beyond it), taking a reference, and makes
    // the container its father when `giveFather` and it has none. False when it is there already.
    bool Insert(VelRmaShaderObject* shader, std::size_t position, bool giveFather);
    // Takes `shader` out (its reference is given back, and the father link when it was this
    // container): where it was and whether the container was its father. False when absent.
    bool Take(VelRmaShaderObject* shader, std::size_t& position, bool& wasFather);

    std::vector<VelRmaShaderObject*> Shaders;
    // The same shaders, to refuse a second addition without scanning the list.
    std::unordered_set<const VelRmaShaderObject*> Members;
};
