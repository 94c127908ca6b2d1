#include "host/model/VelRmaShaderContainer.h"

#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelMetaClass.h"

#include <new>

VelRmaShaderContainer::VelRmaShaderContainer(VelRmaScene* scene, const VelString& name,
                                             VelRmaMaterial* material)
    : VelRmaModelObject(scene, name, material->GetDocumentObject()) {
    SetFather(material);
}

VelRmaShaderContainer::~VelRmaShaderContainer() {
    std::vector<VelRmaShaderObject*> shaders;
    shaders.swap(Shaders);
    Members.clear();
    for (VelRmaShaderObject* shader : shaders)
        shader->Release();
}

VelMetaClass* VelRmaShaderContainer::MetaObject() {
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelRmaShaderContainer", TypeOfClass_Implementation, VelRmaModelObject::MetaObject(),
        "VelRmaShaderContainer", "VelRmaModel", sizeof(VelRmaShaderContainer));
    return meta;
}

VelMetaClass* VelRmaShaderContainer::GetMetaObject() const {
    return MetaObject();
}

const char* VelRmaShaderContainer::IsA() const {
    return MetaObject()->GetName();
}

int VelRmaShaderContainer::IsAKindOf(const char* name) const {
    return MetaObject()->IsAKindOf(name);
}

void* VelRmaShaderContainer::OwnInterface(const GUID& iid) {
    if (iid == IID_VelIRmaShaderContainer)
        return static_cast<VelIRmaShaderContainer*>(this);
    return VelRmaModelObject::OwnInterface(iid);
}

HRESULT VelRmaShaderContainer::AddShader(VelIRmaShader* shader) {
    return Append(dynamic_cast<VelRmaShaderObject*>(shader)) ? S_OK : E_FAIL;
}

HRESULT VelRmaShaderContainer::GetShaders(VelListPtrVelBaseUnknown*& shaders) {
    shaders = new (std::nothrow) VelListPtrVelBaseUnknown;
    if (!shaders)
        return E_OUTOFMEMORY;
    for (VelRmaShaderObject* shader : Shaders) {
        shader->AddRef();
        shaders->Append(shader);
    }
    return S_OK;
}

VelRmaMaterial* VelRmaShaderContainer::GetMaterialObject() const {
    return dynamic_cast<VelRmaMaterial*>(GetFatherObject());
}

bool VelRmaShaderContainer::Append(VelRmaShaderObject* shader) {
    if (!shader || !GetScene() || shader->GetScene() != GetScene())
        return false;
    if (shader->GetDocumentObject() != GetDocumentObject())
        return false;
    if (!Members.insert(shader).second)
        return false;
    shader->AddRef();
    Shaders.push_back(shader);
    if (!shader->GetFatherObject())
        shader->SetFather(this);
    return true;
}
