/*
 * Implements a material as a model object whose father is its document and which gives out one
 * shader container. The scene sets that container after construction; the material owns one
 * reference and gives it back when destroyed.
 */
#include "host/model/VelRmaMaterial.h"

#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/objects/VelMetaClass.h"

VelRmaMaterial::VelRmaMaterial(VelRmaScene* scene, const VelString& name, VelRmaDocument* document)
    : VelRmaModelObject(scene, name, document) {
    SetFather(document);
}

VelRmaMaterial::~VelRmaMaterial() {
    if (VelRmaShaderContainer* container = Container) {
        // Cleared before Release, so nothing run by the release can reach the container through
        // this material.
        Container = nullptr;
        container->Release();
    }
}

VelMetaClass* VelRmaMaterial::MetaObject() {
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelRmaMaterial", TypeOfClass_Implementation, VelRmaModelObject::MetaObject(),
        "VelRmaMaterial", "VelRmaModel", sizeof(VelRmaMaterial));
    return meta;
}

VelMetaClass* VelRmaMaterial::GetMetaObject() const {
    return MetaObject();
}

const char* VelRmaMaterial::IsA() const {
    return MetaObject()->GetName();
}

int VelRmaMaterial::IsAKindOf(const char* name) const {
    return MetaObject()->IsAKindOf(name);
}

void* VelRmaMaterial::OwnInterface(const GUID& iid) {
    // The cast must happen here: the result is a void pointer, and this base lies at another
    // address than the object's start.
    if (iid == IID_VelIRmaShaderSupport)
        return static_cast<VelIRmaShaderSupport*>(this);
    return VelRmaModelObject::OwnInterface(iid);
}

HRESULT VelRmaMaterial::GetShaderContainer(VelBaseUnknown*& container) {
    container = nullptr;
    if (!Container)
        return E_FAIL;
    Container->AddRef();
    container = Container;
    return S_OK;
}
