/*
 * Makes a document the root of its own tree, a model object that is its own document, and supplies
 * its class information.
 */
#include "host/model/VelRmaDocument.h"

#include "host/objects/VelMetaClass.h"

VelRmaDocument::VelRmaDocument(VelRmaScene* scene, const VelString& name)
    : VelRmaModelObject(scene, name, nullptr) {
    // The base is given null because the document can only name itself once its base part exists.
    SetDocument(this);
}

VelMetaClass* VelRmaDocument::MetaObject() {
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelRmaDocument", TypeOfClass_Implementation, VelRmaModelObject::MetaObject(),
        "VelRmaDocument", "VelRmaModel", sizeof(VelRmaDocument));
    return meta;
}

VelMetaClass* VelRmaDocument::GetMetaObject() const {
    return MetaObject();
}

const char* VelRmaDocument::IsA() const {
    return MetaObject()->GetName();
}

int VelRmaDocument::IsAKindOf(const char* name) const {
    return MetaObject()->IsAKindOf(name);
}
