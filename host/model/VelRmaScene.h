// VelRmaScene: the root of a rendering-material model and the builder that makes it.
//
//   VelRmaScene scene;
//   VelRmaDocument* doc = scene.AddDocument("Doc");
//   VelRmaMaterial* mat = scene.AddMaterial(doc, "Mat");
//   VelRmaShaderObject* glossy =
//       scene.AddShader(mat->GetContainerObject(), "Glossy", "Glossy", "VelRmaColor");
//   VelRmaParameterObject* rough = scene.AddParameter(glossy, "roughness", "VelRmaScalar");
//   rough->SetScalar(0.5f);
//   scene.Connect(someParameter, glossy);
//   scene.SetReadOnly(mat, true);
//
// Ownership: the scene owns every object it makes and holds one reference on each; the pointers
// it returns stay valid until the scene is destroyed. Besides, a material holds its container,
// a container the shaders added to it, a shader its parameters and a parameter its connected
// shader; fathers and documents are weak links. Connections may form cycles (nothing here
// refuses them); the scene's destructor first breaks every connection, detaches every object
// (IsNull() then answers nonzero, and the object belongs to no scene) and then gives back its
// references, so a scene with cycles leaves nothing alive unless someone else still holds a
// reference.
//
// Changes made through the model's own operations (VelIRmaParameter::SetValue and
// SetConnectedShader, VelIRmaShaderContainer::AddShader and RemoveShader) are recorded in the
// scene's history (GetHistory: undo and redo, see VelRmaChangeHistory); the builder calls here
// are not.
//
// A builder call that is refused (a null or foreign argument, an unknown type, an object of the
// wrong kind) or that runs out of memory answers null (or false) and leaves the scene as it was.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelRmaChangeHistory.h"
#include "host/model/VelRmaDocument.h"
#include "host/model/VelRmaMaterial.h"
#include "host/model/VelRmaParameterObject.h"
#include "host/model/VelRmaShaderContainer.h"
#include "host/model/VelRmaShaderObject.h"
#include "host/model/VelRmaShaderTypeLibrary.h"
#include "host/objects/VelResult.h"
#include "host/system/VelString.h"

#include <vector>

class VEL_HOST_API VelRmaScene {
public:
    VelRmaScene();
    ~VelRmaScene();
    VelRmaScene(const VelRmaScene&) = delete;
    VelRmaScene& operator=(const VelRmaScene&) = delete;

    /// Gives back every object and every shader type, as the destructor does (connections broken,
    /// objects detached, references released), leaving a scene with no document, shader or
    /// shader type; the history and its listeners are kept. Used to take back a build that
    /// failed part way.
    void Clear();

    /// A new document named `name`.
    VelRmaDocument* AddDocument(const VelString& name);
    /// A new material of `document` (its father), with its shader container (named after the
    /// material). Null for a null or foreign document.
    VelRmaMaterial* AddMaterial(VelRmaDocument* document, const VelString& name);
    /// A new shader, without parameters, whose father is `father`: a shader container (the
    /// shader is also added at the end of its shaders), a parameter, a material, a document, or
    /// null. It lives in the father's document; `document` names it when the father has none
    /// (or no father is given), and must otherwise be null or that same document. Null for a
    /// father of another kind or scene, or a conflicting or foreign document. Its display name
    /// is its name.
    VelRmaShaderObject* AddShader(VelRmaModelObject* father, const VelString& name,
                                  const VelString& catalogName, const VelString& outputType,
                                  VelRmaDocument* document = nullptr);
    /// A new shader of the library type `typeName`, with the type's parameters at their
    /// defaults, in `document` (which may be null only when `father` gives one); father as for
    /// AddShader. Its name is the type name and its display name the type's label, made unique
    /// among the shaders of the document ("Wood", "Wood 2", "Wood 3"...). Null for an unknown
    /// type and as AddShader. With `displayName`, the shader gets that one as it is instead
    /// (without looking at the other shaders, which a reader of a large file relies on).
    VelRmaShaderObject* AddShaderOfType(const VelString& typeName, VelRmaDocument* document,
                                        VelRmaModelObject* father = nullptr,
                                        const VelString* displayName = nullptr);
    /// A new parameter at the end of `shader`'s parameters (its father), at the default value
    /// of its type (0, false, "", colour (0, 0, 0, 1)). An empty display name gives the name.
    /// `type` may be qualified (VelRmaParameterValue::IsFeedingType). Null for a null or foreign
    /// shader or a `type` that is no parameter type, qualified or not.
    VelRmaParameterObject* AddParameter(VelRmaShaderObject* shader, const VelString& name,
                                        const VelString& type,
                                        const VelString& displayName = VelString());

    /// Connects `parameter` to `shader` (null disconnects), ignoring read-only marks. E_FAIL,
    /// and no change, for a null or foreign parameter or a foreign shader. Cycles are allowed.
    HRESULT Connect(VelRmaParameterObject* parameter, VelRmaShaderObject* shader);
    /// Marks (or unmarks) any model object of the scene, given through any part of its
    /// component: while marked, it and everything below it in the object tree may not
    /// change (CanRenderingPropBeModified answers 0, SetValue and SetConnectedShader refuse).
    /// False for a null object or one that is no model object of this scene.
    bool SetReadOnly(VelBaseUnknown* object, bool readOnly);

    /// Whether `object` (any part of its component) is a model object of this scene.
    bool Contains(const VelBaseUnknown* object) const;

    // Enumeration, in the order of creation; no references added.
    const std::vector<VelRmaDocument*>& GetDocuments() const { return Documents; }
    /// The materials of `document`, or of every document when it is null.
    std::vector<VelRmaMaterial*> GetMaterials(const VelRmaDocument* document = nullptr) const;
    /// The shaders living in `document`, or every shader of the scene when it is null.
    std::vector<VelRmaShaderObject*> GetShaders(const VelRmaDocument* document = nullptr) const;
    /// Every parameter of the scene.
    const std::vector<VelRmaParameterObject*>& GetParameters() const { return Parameters; }

    /// The first document with that name, or null.
    VelRmaDocument* FindDocument(const VelString& name) const;
    /// The first material with that display name (in `document` when it is not null), or null.
    VelRmaMaterial* FindMaterial(const VelString& displayName,
                                 const VelRmaDocument* document = nullptr) const;
    /// The first shader with that display name (in `document` when it is not null), or null.
    VelRmaShaderObject* FindShader(const VelString& displayName,
                                   const VelRmaDocument* document = nullptr) const;

    /// The record of the changes made through the model's operations (undo, redo).
    VelRmaChangeHistory& GetHistory() { return History; }

    /// Whether `shader` is a shader the shader manager created (CreateShader) that is placed
    /// nowhere now: no father and no parameter connected to it (a connection that failed, or
    /// one taken back). Such a shader is not part of the scene a person sees or saves.
    bool IsDiscarded(const VelRmaShaderObject* shader) const;

    VelRmaShaderTypeLibrary& GetShaderTypeLibrary() { return Library; }
    const VelRmaShaderTypeLibrary& GetShaderTypeLibrary() const { return Library; }

private:
    // Checks father and document for a new shader and gives the document it will live in.
    bool ResolveShaderPlace(VelRmaModelObject* father, VelRmaDocument* document,
                            VelRmaDocument*& place) const;
    // Makes a shader that the scene does not own yet; null when memory is short.
    VelRmaShaderObject* MakeShader(const VelString& name, const VelString& catalogName,
                                   const VelString& outputType, VelRmaDocument* document);
    // Makes a parameter of `shader` that the scene does not own yet; null when memory is short.
    VelRmaParameterObject* MakeParameter(VelRmaShaderObject* shader, const VelString& name,
                                         const VelString& type, const VelString& displayName);
    // Takes `shader` and its parameters into the scene and gives it its father.
    void Adopt(VelRmaShaderObject* shader, VelRmaModelObject* father);
    // Takes the creation reference of `object` as the scene's.
    void Own(VelRmaModelObject* object);
    VelString UniqueShaderName(const VelString& label, const VelRmaDocument* document) const;

    VelRmaShaderTypeLibrary Library;
    VelRmaChangeHistory History;
    // The shaders made by the shader manager.
    std::vector<const VelRmaShaderObject*> Created;
    friend class VelRmaShaderManager;
    // Every object made, each with the scene's reference, in the order of creation.
    std::vector<VelRmaModelObject*> Objects;
    std::vector<VelRmaDocument*> Documents;
    std::vector<VelRmaMaterial*> Materials;
    std::vector<VelRmaShaderObject*> Shaders;
    std::vector<VelRmaParameterObject*> Parameters;
};
