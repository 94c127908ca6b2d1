/*
 * Builds a graph of documents, materials, shader containers, shaders and parameters, and keeps it
 * alive through one reference per object. A builder call first checks its arguments, then
 * constructs the object, and finally enters it in Objects and in the list for its type; the
 * finders and enumerations walk those typed lists. Shaders go through ResolveShaderPlace,
 * MakeShader and Adopt, so a refused or half-built shader does not reach the lists. Clear undoes
 * all this in a fixed order: connections, detaching, emptying the lists, releasing.
 */
#include "host/model/VelRmaScene.h"

#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"

#include <algorithm>

VelRmaScene::VelRmaScene() = default;

// Clearing in the destructor body releases the objects while the scene's members, the history
// among them, still exist.
VelRmaScene::~VelRmaScene() {
    Clear();
}

void VelRmaScene::Clear() {
    // Connections are the only references that can form cycles: break them all first.
    for (VelRmaParameterObject* parameter : Parameters)
        parameter->Connect(nullptr);
    // The scene's references are still held up to here, so the pointers in Parameters and Objects
    // stay valid even when breaking a connection gives up a reference.
    for (VelRmaModelObject* object : Objects)
        object->Detach();
    std::vector<VelRmaModelObject*> objects;
    // Moving the list into a local leaves the scene's own lists empty before the first Release, so
    // an object's destructor cannot find half-released entries in them.
    objects.swap(Objects);
    Documents.clear();
    Materials.clear();
    Shaders.clear();
    Parameters.clear();
    Created.clear();
    // Releases in reverse order of creation, so later objects lose the scene's reference before
    // the earlier ones they were built on.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object)
        (*object)->Release();
    Library = VelRmaShaderTypeLibrary();
}

VelRmaDocument* VelRmaScene::AddDocument(const VelString& name) {
    auto* document = new VelRmaDocument(this, name);
    if (!document)
        return nullptr;
    Own(document);
    Documents.push_back(document);
    return document;
}

VelRmaMaterial* VelRmaScene::AddMaterial(VelRmaDocument* document, const VelString& name) {
    if (!document || document->GetScene() != this)
        return nullptr;
    auto* material = new VelRmaMaterial(this, name, document);
    if (!material)
        return nullptr;
    // The material must exist first: the container's constructor reads its document and takes it
    // as father.
    auto* container = new VelRmaShaderContainer(this, name, material);
    if (!container) {
        material->Release();
        return nullptr;
    }
    // The material keeps the creation reference of its container; the scene takes its own.
    material->Container = container;
    container->AddRef();
    // Both objects are entered only once both exist, so a failed container leaves no trace in the
    // lists. The container now has two references, one for the material and one for the scene.
    Own(material);
    Own(container);
    Materials.push_back(material);
    return material;
}

// Example: with a father in document A, a null `document` gives A, and naming another document B
// is refused. With a father that has no document, naming B gives B. With neither father nor
// document the call succeeds and `place` is null, so a caller that needs a document must test for
// that.
bool VelRmaScene::ResolveShaderPlace(VelRmaModelObject* father, VelRmaDocument* document,
                                     VelRmaDocument*& place) const {
    place = document;
    if (document && document->GetScene() != this)
        return false;
    if (!father)
        return true;
    if (father->GetScene() != this)
        return false;
    // A shader cannot be the direct father of another shader; it has to go through one of the
    // shader's parameters.
    const bool allowed = dynamic_cast<VelRmaShaderContainer*>(father) ||
                         dynamic_cast<VelRmaParameterObject*>(father) ||
                         dynamic_cast<VelRmaMaterial*>(father) ||
                         dynamic_cast<VelRmaDocument*>(father);
    if (!allowed)
        return false;
    VelRmaDocument* fatherDocument = father->GetDocumentObject();
    if (!fatherDocument)
        return true;
    if (document && document != fatherDocument)
        return false;
    place = fatherDocument;
    return true;
}

VelRmaShaderObject* VelRmaScene::MakeShader(const VelString& name, const VelString& catalogName,
                                            const VelString& outputType, VelRmaDocument* document) {
    return new VelRmaShaderObject(this, name, catalogName, outputType, document);
}

// The caller must either pass the result to Own or release its creation reference. The type is not
// checked here; AddParameter does that before calling.
VelRmaParameterObject* VelRmaScene::MakeParameter(VelRmaShaderObject* shader, const VelString& name,
                                                  const VelString& type,
                                                  const VelString& displayName) {
    auto* parameter = new VelRmaParameterObject(this, name, type, shader);
    if (!parameter)
        return nullptr;
    parameter->SetDisplayName(displayName);
    shader->AppendParameter(parameter);
    return parameter;
}

// Handles the parameters the shader has at this moment; those added later are entered by
// AddParameter. Calling it twice for one shader would enter the same objects twice.
void VelRmaScene::Adopt(VelRmaShaderObject* shader, VelRmaModelObject* father) {
    Own(shader);
    Shaders.push_back(shader);
    for (VelRmaParameterObject* parameter : shader->GetParameterObjects()) {
        Own(parameter);
        Parameters.push_back(parameter);
    }
    // A container must also list the shader, so Append is used; it sets the father itself. Append
    // demands an equal document, which ResolveShaderPlace has arranged by taking the father's.
    if (auto* container = dynamic_cast<VelRmaShaderContainer*>(father))
        container->Append(shader);
    else
        shader->SetFather(father);
}

// Adds no reference, as the creation reference passes to the scene. Clear releases once per entry,
// so an object must be entered exactly once.
void VelRmaScene::Own(VelRmaModelObject* object) {
    Objects.push_back(object);
}

VelRmaShaderObject* VelRmaScene::AddShader(VelRmaModelObject* father, const VelString& name,
                                           const VelString& catalogName,
                                           const VelString& outputType, VelRmaDocument* document) {
    VelRmaDocument* place = nullptr;
    if (!ResolveShaderPlace(father, document, place))
        return nullptr;
    VelRmaShaderObject* shader = MakeShader(name, catalogName, outputType, place);
    if (!shader)
        return nullptr;
    Adopt(shader, father);
    return shader;
}

VelString VelRmaScene::UniqueShaderName(const VelString& label,
                                        const VelRmaDocument* document) const {
    VelString name = label;
    // If "Wood" and "Wood 2" exist in the document, the loop tries suffix 2, finds it taken, and
    // ends with "Wood 3". Each try scans the shader list again.
    for (int suffix = 2; FindShader(name, document); ++suffix) {
        name = label;
        name += " ";
        name += suffix;
    }
    return name;
}

VelRmaShaderObject* VelRmaScene::AddShaderOfType(const VelString& typeName,
                                                 VelRmaDocument* document,
                                                 VelRmaModelObject* father,
                                                 const VelString* displayName) {
    const VelRmaShaderType* type = Library.Find(typeName.Str());
    if (!type)
        return nullptr;
    VelRmaDocument* place = nullptr;
    // Unlike AddShader, this refuses a shader that would end up in no document.
    if (!ResolveShaderPlace(father, document, place) || !place)
        return nullptr;
    VelRmaShaderObject* shader = MakeShader(typeName, type->CatalogName, type->OutputType, place);
    if (!shader)
        return nullptr;
    shader->LibraryType = typeName;
    // The new shader is not in Shaders yet, so the search cannot collide with the shader itself. A
    // given display name skips the search altogether.
    shader->SetDisplayName(displayName ? *displayName : UniqueShaderName(type->Label, place));
    for (const VelRmaParameterDefinition& definition : type->Parameters) {
        VelRmaParameterObject* parameter =
            MakeParameter(shader, definition.Name, definition.Type, definition.DisplayName);
        if (!parameter) {
            // Nothing is owned by the scene yet: the shader takes its parameters with it.
            for (VelRmaParameterObject* made : shader->GetParameterObjects())
                made->Release();
            shader->Release();
            return nullptr;
        }
        parameter->SetStoredValue(definition.Default);
    }
    // Adopted last, when nothing can be refused any more, so the earlier returns leave the lists
    // untouched.
    Adopt(shader, father);
    return shader;
}

VelRmaParameterObject* VelRmaScene::AddParameter(VelRmaShaderObject* shader, const VelString& name,
                                                 const VelString& type,
                                                 const VelString& displayName) {
    if (!shader || shader->GetScene() != this || !VelRmaParameterValue::IsFeedingType(type))
        return nullptr;
    VelRmaParameterObject* parameter = MakeParameter(shader, name, type, displayName);
    if (!parameter)
        return nullptr;
    // The shader is already in the scene, so Adopt will not run for it again and the parameter is
    // entered here.
    Own(parameter);
    Parameters.push_back(parameter);
    return parameter;
}

HRESULT VelRmaScene::Connect(VelRmaParameterObject* parameter, VelRmaShaderObject* shader) {
    if (!parameter || parameter->GetScene() != this)
        return E_FAIL;
    if (shader && shader->GetScene() != this)
        return E_FAIL;
    parameter->Connect(shader);
    return S_OK;
}

bool VelRmaScene::SetReadOnly(VelBaseUnknown* object, bool readOnly) {
    VelRmaModelObject* model = VelRmaModelObject::FromObject(object);
    if (!model || model->GetScene() != this)
        return false;
    // Sets the mark on this one object; nothing is written to the objects below it.
    model->ReadOnly = readOnly;
    return true;
}

bool VelRmaScene::IsDiscarded(const VelRmaShaderObject* shader) const {
    // A shader without father or connection is not discarded unless it is listed in Created. The
    // linear search comes last, so placed shaders skip it.
    return shader && !shader->GetFatherObject() && shader->GetPointingObjects().empty() &&
           std::find(Created.begin(), Created.end(), shader) != Created.end();
}

bool VelRmaScene::Contains(const VelBaseUnknown* object) const {
    // FromObject is given a non-const pointer, hence the cast; the object is only asked for its
    // scene.
    VelRmaModelObject* model = VelRmaModelObject::FromObject(const_cast<VelBaseUnknown*>(object));
    return model && model->GetScene() == this;
}

std::vector<VelRmaMaterial*> VelRmaScene::GetMaterials(const VelRmaDocument* document) const {
    std::vector<VelRmaMaterial*> materials;
    for (VelRmaMaterial* material : Materials)
        if (!document || material->GetDocumentObject() == document)
            materials.push_back(material);
    return materials;
}

std::vector<VelRmaShaderObject*> VelRmaScene::GetShaders(const VelRmaDocument* document) const {
    std::vector<VelRmaShaderObject*> shaders;
    for (VelRmaShaderObject* shader : Shaders)
        if (!document || shader->GetDocumentObject() == document)
            shaders.push_back(shader);
    return shaders;
}

// Matches the object name, whereas FindMaterial and FindShader match the display name.
VelRmaDocument* VelRmaScene::FindDocument(const VelString& name) const {
    for (VelRmaDocument* document : Documents)
        if (document->GetObjectName() == name)
            return document;
    return nullptr;
}

VelRmaMaterial* VelRmaScene::FindMaterial(const VelString& displayName,
                                          const VelRmaDocument* document) const {
    for (VelRmaMaterial* material : Materials)
        if ((!document || material->GetDocumentObject() == document) &&
            material->GetDisplayName() == displayName)
            return material;
    return nullptr;
}

// When several shaders share a display name, the one created first is found.
VelRmaShaderObject* VelRmaScene::FindShader(const VelString& displayName,
                                            const VelRmaDocument* document) const {
    for (VelRmaShaderObject* shader : Shaders)
        if ((!document || shader->GetDocumentObject() == document) &&
            shader->GetDisplayName() == displayName)
            return shader;
    return nullptr;
}
