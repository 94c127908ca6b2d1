// The two root interfaces of every object: identity and reference counting (IUnknown), then
// late binding (IDispatch). VelBaseUnknown implements both.
#pragma once

#include "host/objects/GUID.h"
#include "host/objects/VelDispatch.h"
#include "host/objects/VelResult.h"

// The three slots keep the COM order and derived interfaces add theirs after them, so reordering
// would break binary callers.
class IUnknown {
public:
    virtual HRESULT QueryInterface(const GUID& iid, void** object) = 0;
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;

protected:
    // Protected and non-virtual: nobody can delete through an interface pointer, so clients let go
    // with Release.
    ~IUnknown() = default;
};

class IDispatch : public IUnknown {
public:
    virtual long GetTypeInfoCount(unsigned int* count) = 0;
    virtual long GetTypeInfo(unsigned int index, unsigned long locale, ITypeInfo** info) = 0;
    // Turns names into the ids that Invoke takes, so a late-bound caller that knows only a name
    // comes here first.
    virtual long GetIDsOfNames(const GUID& iid, unsigned short** names, unsigned int count,
                               unsigned long locale, long* ids) = 0;
    virtual long Invoke(long id, const GUID& iid, unsigned long locale, unsigned short flags,
                        DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* failure,
                        unsigned int* failedArgument) = 0;

protected:
    ~IDispatch() = default;
};
