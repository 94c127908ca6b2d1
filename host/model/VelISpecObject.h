// VelISpecObject: an object of the object tree: who owns it, which container (document)
// it lives in, and which objects point to it.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/system/VelList.h"

/// One object that points to a tree object (for a shader: a parameter connected to
/// it). The record holds a reference on that object until the record is deleted; whoever
/// receives records deletes them.
class VEL_HOST_API VelSpecPointing {
public:
    explicit VelSpecPointing(VelBaseUnknown* pointing);
    ~VelSpecPointing();
    VelSpecPointing(const VelSpecPointing&) = delete;
    VelSpecPointing& operator=(const VelSpecPointing&) = delete;

    /// The pointing object, valid while the record lives; no reference is added.
    VelBaseUnknown* GetAccess() const { return Pointing; }

private:
    VelBaseUnknown* Pointing;
};

typedef VelListVal<VelSpecPointing*> VelListPtrVelSpecPointing;

extern VEL_HOST_API const IID IID_VelISpecObject;

class VEL_HOST_API VelISpecObject : public virtual VelBaseUnknown {
public:
    /// The owner, with one reference for the caller, or null (a parameter's father is its
    /// shader). Fathers are weak: when the father dies first, the answer becomes null.
    virtual VelBaseUnknown* GetFather() = 0;
    /// A handle on the container (document) the object lives in; empty when it lives in none
    /// (or its document is gone). A document answers itself.
    virtual VelBaseUnknown_var GetContainer() = 0;
    /// Appends one new record per object pointing to this one, in the order they began to point
    /// to it. The caller deletes the records.
    virtual void ListPointingSpecs(VelListPtrVelSpecPointing& records) = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelISpecObject; }
};

typedef VelHandle<VelISpecObject> VelISpecObject_var;
