/*
 * Keeps the name, the links and the added interfaces that model objects share. Father and document
 * links hold no reference, so a link to another object is also listed in the target's WeakLinks,
 * and the target's destructor walks that list to null it. Pointing is the reverse record of who
 * points here; removals leave null holes that GetPointingObjects closes before it hands the list
 * out. Positions in both lists are stored in the linked objects, so code that moves an entry must
 * also update the slot kept there.
 */
#include "host/model/VelRmaModelObject.h"

#include "host/model/VelRmaDocument.h"
#include "host/objects/VelMetaClass.h"

#include <algorithm>

VelRmaModelObject::VelRmaModelObject(VelRmaScene* scene, const VelString& name,
                                     VelRmaDocument* document)
    : Scene(scene), Name(name), DisplayName(name) {
    SetDocument(document);
}

VelRmaModelObject::~VelRmaModelObject() {
    // Whoever still links here weakly loses the link.
    for (const WeakLink& link : WeakLinks) {
        // The fields are written directly because SetFather and SetDocument would call
        // RemoveWeakLink and change the list under this loop.
        if (link.AsFather)
            link.Dependent->Father = nullptr;
        else
            link.Dependent->Document = nullptr;
    }
    WeakLinks.clear();
    // Takes this object's entries out of the lists of its father and document, which would
    // otherwise keep a pointer to it.
    SetFather(nullptr);
    SetDocument(nullptr);
    std::vector<AddedInterface> added;
    // The list is emptied before the releases, so code run by a Release finds no entry here that
    // is about to go.
    added.swap(AddedInterfaces);
    for (const AddedInterface& entry : added)
        if (entry.Object)
            entry.Object->Release();
}

VelMetaClass* VelRmaModelObject::MetaObject() {
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelRmaModelObject", TypeOfClass_Implementation, VelBaseUnknown::MetaObject(),
        VelNullLateType, "VelRmaModel", sizeof(VelRmaModelObject));
    return meta;
}

VelMetaClass* VelRmaModelObject::GetMetaObject() const {
    return MetaObject();
}

const char* VelRmaModelObject::IsA() const {
    return MetaObject()->GetName();
}

int VelRmaModelObject::IsAKindOf(const char* name) const {
    return MetaObject()->IsAKindOf(name);
}

void* VelRmaModelObject::OwnInterface(const GUID& iid) {
    if (iid == IID_VelISpecObject)
        return static_cast<VelISpecObject*>(this);
    if (iid == IID_VelIAlias)
        return static_cast<VelIAlias*>(this);
    return nullptr;
}

HRESULT VelRmaModelObject::QueryInterface(const GUID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (void* own = OwnInterface(iid)) {
        AddRef();
        *object = own;
        return S_OK;
    }
    for (const AddedInterface& entry : AddedInterfaces) {
        if (entry.Iid != iid)
            continue;
        // A null entry ends the search, so the base class is not asked and cannot supply the
        // interface.
        if (!entry.Object)
            return E_NOINTERFACE;
        entry.Object->AddRef();
        *object = entry.Object;
        return S_OK;
    }
    return VelBaseUnknown::QueryInterface(iid, object);
}

bool VelRmaModelObject::SetOwnInterface(const IID& iid, VelBaseUnknown* object) {
    if (OwnInterface(iid))
        return false;
    // The new reference is taken before the old entry is dropped: when the same object is set
    // again, the entry's reference could be the last one.
    if (object)
        object->AddRef();
    // Clearing first keeps one entry per interface, which lets ClearOwnInterface stop at its first
    // match.
    ClearOwnInterface(iid);
    AddedInterfaces.push_back({iid, object});
    return true;
}

void VelRmaModelObject::ClearOwnInterface(const IID& iid) {
    for (auto entry = AddedInterfaces.begin(); entry != AddedInterfaces.end(); ++entry) {
        if (entry->Iid != iid)
            continue;
        VelBaseUnknown* former = entry->Object;
        AddedInterfaces.erase(entry);
        if (former)
            former->Release();
        return;
    }
}

VelBaseUnknown* VelRmaModelObject::GetFather() {
    if (!Father)
        return nullptr;
    Father->AddRef();
    return Father;
}

VelBaseUnknown_var VelRmaModelObject::GetContainer() {
    return VelBaseUnknown_var(Document);
}

void VelRmaModelObject::ListPointingSpecs(VelListPtrVelSpecPointing& records) {
    for (VelRmaModelObject* pointing : GetPointingObjects())
        records.Append(new VelSpecPointing(pointing));
}

void VelRmaModelObject::SetDisplayName(const VelString& displayName) {
    DisplayName = displayName.IsEmpty() ? Name : displayName;
}

VelRmaDocument* VelRmaModelObject::GetDocumentObject() const {
    // The cast is unchecked, so SetDocument must be given nothing but documents.
    return static_cast<VelRmaDocument*>(Document);
}

bool VelRmaModelObject::IsReadOnlyThroughFathers() const {
    for (const VelRmaModelObject* object = this; object; object = object->Father)
        if (object->ReadOnly)
            return true;
    return false;
}

VelRmaModelObject* VelRmaModelObject::FromObject(VelBaseUnknown* object) {
    if (!object)
        return nullptr;
    return dynamic_cast<VelRmaModelObject*>(object->GetImpl(0));
}

void VelRmaModelObject::SetFather(VelRmaModelObject* father) {
    if (Father == father)
        return;
    // The old entry goes first because AddWeakLink overwrites FatherLinkSlot, which tells where
    // that entry is.
    if (Father)
        Father->RemoveWeakLink(FatherLinkSlot);
    Father = father;
    if (Father)
        Father->AddWeakLink(this, true);
}

void VelRmaModelObject::SetDocument(VelRmaModelObject* document) {
    if (Document == document)
        return;
    // A document's link to itself is never listed, so there is no entry to remove for it.
    if (Document && Document != this)
        Document->RemoveWeakLink(DocumentLinkSlot);
    Document = document;
    if (Document && Document != this)
        Document->AddWeakLink(this, false);
}

void VelRmaModelObject::AddPointing(VelRmaModelObject* pointing) {
    pointing->PointingSlot = Pointing.size();
    Pointing.push_back(pointing);
}

void VelRmaModelObject::RemovePointing(VelRmaModelObject* pointing) {
    std::size_t slot = pointing->PointingSlot;
    if (slot >= Pointing.size() || Pointing[slot] != pointing) {
        // Not where it was put: look for it (it was not listed through AddPointing here).
        const auto found = std::find(Pointing.begin(), Pointing.end(), pointing);
        if (found == Pointing.end())
            return;
        slot = static_cast<std::size_t>(found - Pointing.begin());
    }
    // Removing B from [A, B, C] gives [A, null, C] with one hole, and 2 > 3 is false. Removing A
    // next makes two holes, 4 > 3 holds, and the list closes up to [C] with C's slot set to 0.
    Pointing[slot] = nullptr;
    if (++PointingHoles * 2 > Pointing.size())
        CloseUpPointing();
}

// Compacts in place and keeps the order. The write position never passes the read position, so no
// entry is overwritten before it has been read.
void VelRmaModelObject::CloseUpPointing() const {
    std::size_t kept = 0;
    for (VelRmaModelObject* pointing : Pointing) {
        if (!pointing)
            continue;
        pointing->PointingSlot = kept;
        Pointing[kept++] = pointing;
    }
    Pointing.resize(kept);
    PointingHoles = 0;
}

// The reference is to the live list: connecting or disconnecting while a caller iterates over it
// can move entries or leave nulls, so such a caller needs a copy.
const std::vector<VelRmaModelObject*>& VelRmaModelObject::GetPointingObjects() const {
    if (PointingHoles)
        CloseUpPointing();
    return Pointing;
}

void VelRmaModelObject::AddWeakLink(VelRmaModelObject* dependent, bool asFather) {
    (asFather ? dependent->FatherLinkSlot : dependent->DocumentLinkSlot) = WeakLinks.size();
    WeakLinks.push_back({dependent, asFather});
}

// Fills the freed slot with the last entry and tells that entry's owner its new place: dropping
// slot 0 of [a, b, c] leaves [c, b], with c's slot now 0. The slot must be a current one, and the
// list must not be empty.
void VelRmaModelObject::RemoveWeakLink(std::size_t slot) {
    const WeakLink last = WeakLinks.back();
    WeakLinks[slot] = last;
    (last.AsFather ? last.Dependent->FatherLinkSlot : last.Dependent->DocumentLinkSlot) = slot;
    WeakLinks.pop_back();
}

void VelRmaModelObject::Detach() {
    Scene = nullptr;
    ChangeComponentState(ComponentState_Detached);
}
