// VelIAlias: the display name of a model object.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelHandle.h"
#include "host/system/VelString.h"

extern VEL_HOST_API const IID IID_VelIAlias;

class VEL_HOST_API VelIAlias : public virtual VelBaseUnknown {
public:
    /// The display name (the object's name when it was given no other).
    virtual VelString GetAlias() = 0;

    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelIAlias; }
};

typedef VelHandle<VelIAlias> VelIAlias_var;
