/*
 * Keeps a material's shaders in order, holding one reference on each. Shaders stores the order and
 * Members the same pointers for quick duplicate and membership tests, so the two must change
 * together. AddShader and RemoveShader are the recorded operations: they change the list through
 * Append and Take, then describe the change to the scene's history. Append, Insert and Take record
 * nothing themselves.
 */
#include "host/model/VelRmaShaderContainer.h"

#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaScene.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/objects/VelMetaClass.h"

#include <algorithm>
#include <new>

// `material` must not be null: its document is read before the body runs.
VelRmaShaderContainer::VelRmaShaderContainer(VelRmaScene* scene, const VelString& name,
                                             VelRmaMaterial* material)
    : VelRmaModelObject(scene, name, material->GetDocumentObject()) {
    SetFather(material);
}

VelRmaShaderContainer::~VelRmaShaderContainer() {
    std::vector<VelRmaShaderObject*> shaders;
    // Empties the member list before releasing, so code run by a Release does not see shaders that
    // are already given up.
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
    auto* added = dynamic_cast<VelRmaShaderObject*>(shader);
    // Must be read before Append, which may make this container the father; afterwards the two
    // cases look alike.
    const bool hadFather = added && added->GetFatherObject();
    if (!Append(added))
        return E_FAIL;
    VelRmaChange change;
    change.Kind = VelRmaChange::ShaderAdded;
    change.Container = this;
    change.Shader = added;
    // Append puts the shader at the end, so with three shaders already present the recorded
    // position is 3.
    change.Position = Shaders.size() - 1;
    change.Fathered = !hadFather;
    GetScene()->GetHistory().Record(change);
    return S_OK;
}

HRESULT VelRmaShaderContainer::RemoveShader(VelIRmaShader* shader) {
    auto* removed = dynamic_cast<VelRmaShaderObject*>(shader);
    VelRmaChange change;
    change.Kind = VelRmaChange::ShaderRemoved;
    change.Container = this;
    change.Shader = removed;
    if (!removed || !Take(removed, change.Position, change.Fathered))
        return E_FAIL;
    // A container detached from its scene can still drop a shader, but has no history to record it
    // in.
    if (VelRmaScene* scene = GetScene())
        scene->GetHistory().Record(change);
    return S_OK;
}

HRESULT VelRmaShaderContainer::GetShaders(VelListPtrVelBaseUnknown*& shaders) {
    shaders = new (std::nothrow) VelListPtrVelBaseUnknown;
    if (!shaders)
        return E_OUTOFMEMORY;
    shaders->Reserve(static_cast<int>(Shaders.size()));
    for (VelRmaShaderObject* shader : Shaders) {
        // One reference is added per shader placed in the list. A container without shaders gives
        // an empty list, not null.
        shader->AddRef();
        shaders->Append(shader);
    }
    return S_OK;
}

VelRmaMaterial* VelRmaShaderContainer::GetMaterialObject() const {
    return dynamic_cast<VelRmaMaterial*>(GetFatherObject());
}

// Checks neither null nor scene nor document, unlike Append, so the caller must pass a shader that
// belongs here.
bool VelRmaShaderContainer::Insert(VelRmaShaderObject* shader, std::size_t position,
                                   bool giveFather) {
    if (!Members.insert(shader).second)
        return false;
    shader->AddRef();
    // A position past the end is clamped: 5 in a list of three inserts at 3, the end.
    Shaders.insert(
        Shaders.begin() + static_cast<std::ptrdiff_t>(std::min(position, Shaders.size())), shader);
    if (giveFather && !shader->GetFatherObject())
        shader->SetFather(this);
    return true;
}

// `position` and `wasFather` are written only on success; they hold what Insert needs to put the
// shader back.
bool VelRmaShaderContainer::Take(VelRmaShaderObject* shader, std::size_t& position,
                                 bool& wasFather) {
    if (!Members.count(shader))
        return false;
    const auto at = std::find(Shaders.begin(), Shaders.end(), shader);
    position = static_cast<std::size_t>(at - Shaders.begin());
    // The membership test above guarantees that the search found an entry, so the iterator can be
    // erased.
    Shaders.erase(at);
    Members.erase(shader);
    wasFather = shader->GetFatherObject() == this;
    // A shader with another father keeps it. The link is cleared before Release, which may destroy
    // the shader.
    if (wasFather)
        shader->SetFather(nullptr);
    shader->Release();
    return true;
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
    // A shader that already has a father can be listed here too, but keeps that father.
    if (!shader->GetFatherObject())
        shader->SetFather(this);
    return true;
}
