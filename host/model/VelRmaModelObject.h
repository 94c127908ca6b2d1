// VelRmaModelObject: what every object of the rendering-material model has in common: a name and
// a display name (VelIAlias), a place in the object tree (VelISpecObject), the scene that
// made it, and the read-only mark of VelRmaScene::SetReadOnly.
//
// Model objects are made only by their scene (VelRmaScene), which holds one reference on each
// until it is destroyed. Links up the tree are weak: an object holds no reference on its father
// or on its document, and when either dies first the link becomes null. An object that outlives
// its scene (someone still holds a reference) is detached: IsNull() answers nonzero, it belongs
// to no scene, and every change that needs a scene is refused.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelIAlias.h"
#include "host/model/VelISpecObject.h"
#include "host/objects/VelResult.h"
#include "host/system/VelString.h"

#include <vector>

class VelRmaDocument;
class VelRmaScene;

class VEL_HOST_API VelRmaModelObject : public VelISpecObject, public VelIAlias {
public:
    /// Answers the interfaces the object implements itself (VelISpecObject, VelIAlias and those
    /// of its class, see OwnInterface) with that interface's own pointer, then the component
    /// identity and the dictionary's extensions (VelBaseUnknown).
    HRESULT QueryInterface(const GUID& iid, void** object) override;
    // By interface name: VelBaseUnknown's (the object behind the interface, with a reference).
    using VelBaseUnknown::QueryInterface;

    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    /// Class "VelRmaModelObject", late type "VelNull": the base of every model metaclass.
    static VelMetaClass* MetaObject();

    // VelISpecObject.
    VelBaseUnknown* GetFather() override;
    /// The document the object lives in; a document answers itself.
    VelBaseUnknown_var GetContainer() override;
    void ListPointingSpecs(VelListPtrVelSpecPointing& records) override;

    // VelIAlias.
    VelString GetAlias() override { return DisplayName; }

    /// The object's own name, as given to the scene.
    const VelString& GetObjectName() const { return Name; }
    const VelString& GetDisplayName() const { return DisplayName; }
    /// Replaces the display name; an empty text gives the object its own name back.
    void SetDisplayName(const VelString& displayName);

    /// The father in the object tree (no reference added), or null.
    VelRmaModelObject* GetFatherObject() const { return Father; }
    /// The document the object lives in (no reference added), or null; a document answers
    /// itself.
    VelRmaDocument* GetDocumentObject() const;
    /// The scene that made the object; null once that scene is destroyed.
    VelRmaScene* GetScene() const { return Scene; }
    /// The object's own read-only mark (VelRmaScene::SetReadOnly); marks of its fathers are not
    /// looked at here (CanRenderingPropBeModified does).
    bool IsReadOnly() const { return ReadOnly; }
    /// The objects pointing to this one (for a shader: the parameters connected to it), in the
    /// order they began to; no references added.
    const std::vector<VelRmaModelObject*>& GetPointingObjects() const;

    /// Makes the object answer `iid` with `object`, after the interfaces it implements itself
    /// and before the dictionary's extensions: a host object can so carry an implementation of
    /// an interface of its own (for example a shader's own mapping manipulation). `object` is
    /// handed out as the interface pointer, so it must point to that interface, and the
    /// interface must derive VelBaseUnknown non-virtually (as the module's interfaces do). The
    /// model object holds a reference on `object` until the entry is replaced or cleared or the
    /// model object dies; `object` must not hold the model object, or the two keep each other
    /// alive. A null `object` withholds the interface: QueryInterface then answers
    /// E_NOINTERFACE for `iid`, even where the dictionary has an extension for it. An interface
    /// the object implements itself cannot be replaced or withheld: false, and no change.
    bool SetOwnInterface(const IID& iid, VelBaseUnknown* object);
    /// Drops the entry SetOwnInterface made for `iid` (no entry: nothing happens).
    void ClearOwnInterface(const IID& iid);

    /// True when the object, or one of its fathers, is marked read-only.
    bool IsReadOnlyThroughFathers() const;

    /// The model object behind `object` (any part of its component), or null when `object` is
    /// null or belongs to no model object.
    static VelRmaModelObject* FromObject(VelBaseUnknown* object);

protected:
    VelRmaModelObject(VelRmaScene* scene, const VelString& name, VelRmaDocument* document);
    ~VelRmaModelObject() override;

    /// The pointer of interface `iid` when the object implements it itself (no reference
    /// added), else null. Each class answers its own interfaces and asks its base for the rest.
    virtual void* OwnInterface(const GUID& iid);

private:
    // The model classes keep each other's links.
    friend class VelRmaScene;
    friend class VelRmaDocument;
    friend class VelRmaMaterial;
    friend class VelRmaShaderContainer;
    friend class VelRmaShaderObject;
    friend class VelRmaParameterObject;
    friend class VelRmaChangeHistory;

    /// Moves the weak father link (null clears it).
    void SetFather(VelRmaModelObject* father);
    /// Moves the weak document link (null clears it; a document links to itself).
    void SetDocument(VelRmaModelObject* document);

    // Pointing records, kept by the pointing object: it adds itself when it begins to point
    // here and removes itself when it stops (at the latest before it dies).
    void AddPointing(VelRmaModelObject* pointing);
    void RemovePointing(VelRmaModelObject* pointing);

    // Adds or drops the weak link of `dependent` as father (`asFather`) or as document.
    void AddWeakLink(VelRmaModelObject* dependent, bool asFather);
    void RemoveWeakLink(std::size_t slot);
    // Called by the scene when it dies: the object belongs to no scene any more.
    void Detach();

    VelRmaScene* Scene;
    VelString Name;
    VelString DisplayName;
    VelRmaModelObject* Father = nullptr;
    // The document, kept as a model object so that the link can be cleared while it dies.
    VelRmaModelObject* Document = nullptr;
    bool ReadOnly = false;
    // The pointing objects in the order they began to point. An object that stops leaves a hole
    // (null) at its slot, so that stopping costs constant work whatever the list's length; the
    // holes are closed up before the list is read, or once they are half of it.
    mutable std::vector<VelRmaModelObject*> Pointing;
    mutable std::size_t PointingHoles = 0;
    // This object's slot in the Pointing list of the object it points to.
    std::size_t PointingSlot = 0;
    struct AddedInterface {
        IID Iid;
        VelBaseUnknown* Object;
    };
    std::vector<AddedInterface> AddedInterfaces;
    // One entry per weak link held on this object (as father or as document), so that the links
    // can be cleared when this object dies; in no particular order. Each dependent knows the
    // slots of its two links, so a link is dropped in constant work.
    struct WeakLink {
        VelRmaModelObject* Dependent;
        bool AsFather;
    };
    std::vector<WeakLink> WeakLinks;
    std::size_t FatherLinkSlot = 0;
    std::size_t DocumentLinkSlot = 0;

    void CloseUpPointing() const;
};
