/*
 * Implements a shader as a model object that also answers VelIRmaShader. Its parameters sit in one
 * vector that holds a reference on each: AppendParameter takes it and the destructor gives it
 * back. GetParameters copies that vector into a new list for outside callers, while FindParameter
 * searches it in place.
 */
#include "host/model/VelRmaShaderObject.h"

#include "host/model/VelRmaParameterObject.h"
#include "host/objects/VelMetaClass.h"

#include <new>

VelRmaShaderObject::VelRmaShaderObject(VelRmaScene* scene, const VelString& name,
                                       const VelString& catalogName, const VelString& outputType,
                                       VelRmaDocument* document)
    : VelRmaModelObject(scene, name, document), CatalogName(catalogName), OutputType(outputType) {}

VelRmaShaderObject::~VelRmaShaderObject() {
    // The member list is emptied before any release, so code that runs during a Release and
    // reaches this shader finds no parameters instead of pointers already given back.
    std::vector<VelRmaParameterObject*> parameters;
    parameters.swap(Parameters);
    for (VelRmaParameterObject* parameter : parameters)
        parameter->Release();
}

VelMetaClass* VelRmaShaderObject::MetaObject() {
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelRmaShaderObject", TypeOfClass_Implementation, VelRmaModelObject::MetaObject(),
        "VelRmaShader", "VelRmaModel", sizeof(VelRmaShaderObject));
    return meta;
}

VelMetaClass* VelRmaShaderObject::GetMetaObject() const {
    return MetaObject();
}

const char* VelRmaShaderObject::IsA() const {
    return MetaObject()->GetName();
}

int VelRmaShaderObject::IsAKindOf(const char* name) const {
    return MetaObject()->IsAKindOf(name);
}

void* VelRmaShaderObject::OwnInterface(const GUID& iid) {
    // The cast moves the pointer to the VelIRmaShader base. With two base classes, a plain `this`
    // turned into void* could point at the wrong one.
    if (iid == IID_VelIRmaShader)
        return static_cast<VelIRmaShader*>(this);
    return VelRmaModelObject::OwnInterface(iid);
}

HRESULT VelRmaShaderObject::GetCatalogName(VelString& name) {
    name = CatalogName;
    return S_OK;
}

HRESULT VelRmaShaderObject::GetType(VelString& type) {
    type = OutputType;
    return S_OK;
}

HRESULT VelRmaShaderObject::GetParameters(VelListPtrVelBaseUnknown*& parameters) {
    parameters = new (std::nothrow) VelListPtrVelBaseUnknown;
    if (!parameters)
        return E_OUTOFMEMORY;
    parameters->Reserve(static_cast<int>(Parameters.size()));
    for (VelRmaParameterObject* parameter : Parameters) {
        // Each entry gets its own reference, apart from the one the shader holds.
        parameter->AddRef();
        parameters->Append(parameter);
    }
    return S_OK;
}

VelRmaParameterObject* VelRmaShaderObject::FindParameter(const VelString& name) const {
    for (VelRmaParameterObject* parameter : Parameters)
        if (parameter->GetObjectName() == name)
            return parameter;
    return nullptr;
}

// The parameter must not be null. Nothing checks for duplicates: one appended twice is listed
// twice and holds two references, both released by the destructor.
void VelRmaShaderObject::AppendParameter(VelRmaParameterObject* parameter) {
    parameter->AddRef();
    Parameters.push_back(parameter);
}
