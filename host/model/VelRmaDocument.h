// VelRmaDocument: a document of the rendering-material model: the container in which materials
// and shaders live (VelISpecObject::GetContainer answers a handle on it). It has no father, and
// its own container is itself. It holds no references on what lives in it: the scene owns
// everything.
#pragma once

#include "host/HostExport.h"
#include "host/model/VelRmaModelObject.h"

class VEL_HOST_API VelRmaDocument : public VelRmaModelObject {
public:
    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    /// Class and late type "VelRmaDocument", base VelRmaModelObject.
    static VelMetaClass* MetaObject();

private:
    friend class VelRmaScene;
    VelRmaDocument(VelRmaScene* scene, const VelString& name);
    ~VelRmaDocument() override = default;
};
