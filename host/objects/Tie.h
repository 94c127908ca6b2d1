// Adapter support: the calls through which an interface adapter (the object that implements one
// interface of a component by forwarding to an extension object) hands its life to the object
// modeler: Tie_Construct builds and binds the extension object, Tie_Link finds a cached adapter,
// Tie_AddRef and Tie_Release count its references, Tie_Destruct cleans up after one destroyed
// early, and Tie_StackCtx makes the adapter class's call record current while a forwarded call
// runs. The life of an adapter, step by step: docs/architecture.md (the object modeler).
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelMetaClass.h"

class IUnknown;

/// The creation function of an extension class: a new instance, or null when memory is short.
typedef VelBaseUnknown* (*VelCreationFunction)();

/// The cached adapter of `object`'s component for interface `iid`, or null. No reference is
/// added: the caller that hands the adapter out adds it.
VEL_HOST_API IUnknown* Tie_Link(VelBaseUnknown* object, VelBaseUnknown* second, const IID& iid);

/// Constructs the adapter's bond with the component (see above). `cacheFlag` 1 enters the
/// adapter in the component's cache, so that Tie_Link finds it; 0 makes a private adapter.
/// `classId` and `kind` are those of the extension class's metaclass. Returns the adapter class's
/// call-context value (the record, or null when tracking is off); `callContext` is the value the
/// class held so far. If anything needed is null or the extension object cannot be created,
/// nothing is constructed: the implementation pointer stays null and the dictionary discards the
/// adapter (Tie_IsConstructed answers false).
VEL_HOST_API VelBaseUnknown* Tie_Construct(VelBaseUnknown* adapter, VelMetaClass* adapterMeta,
                                           VelBaseUnknown** implementation, int cacheFlag,
                                           VelBaseUnknown* object, const GUID& classId,
                                           ENUMTypeOfClass kind, VelBaseUnknown* callContext,
                                           VelCreationFunction create, VelBaseUnknown* second,
                                           VelBaseUnknown** secondObject);

/// QueryInterface of an adapter: its own interface (adapterMeta's identifier) gives the adapter
/// itself with one reference; with `delegate` 1 every other identifier is asked of `second`, the
/// controlling object, which answers for the whole component; with 0 they get E_NOINTERFACE.
/// A null output gives E_POINTER.
VEL_HOST_API HRESULT Tie_Query(VelBaseUnknown* adapter, VelBaseUnknown* implementation,
                               VelBaseUnknown* second, VelMetaClass* adapterMeta, int delegate,
                               const GUID& iid, void** object);

/// Adds one reference to the adapter's count and returns the new count.
VEL_HOST_API unsigned long Tie_AddRef(VelBaseUnknown* implementation, ENUMTypeOfClass kind,
                                      long* count);

/// Takes one reference off the adapter's count and returns the new count. On the last reference
/// it ends the adapter's bond (see above) and sets *destroy to 1, and the adapter then deletes
/// itself. A release with no reference left changes nothing, is reported, and returns 0.
VEL_HOST_API unsigned long Tie_Release(int* destroy, VelBaseUnknown** implementation,
                                       VelBaseUnknown* second, ENUMTypeOfClass kind, long* count);

/// Called by an adapter's destructor with its current count. Ends the bond of an adapter that is
/// still bound (destroyed without being released to zero); a positive count is reported.
VEL_HOST_API void Tie_Destruct(VelBaseUnknown* adapter, VelBaseUnknown** implementation,
                               ENUMTypeOfClass kind, long count);

/// Whether Tie_Construct bound this adapter and it has not been ended since.
VEL_HOST_API bool Tie_IsConstructed(const VelBaseUnknown* adapter);

/// The dispatch calls of an adapter. Adapters publish no type information; these answer as
/// VelBaseUnknown's own dispatch operations do.
VEL_HOST_API long Tie_GetTypeInfoCount(VelBaseUnknown* adapter, VelMetaClass* adapterMeta,
                                       unsigned int* count);
VEL_HOST_API long Tie_GetTypeInfo(VelBaseUnknown* adapter, VelMetaClass* adapterMeta,
                                  unsigned int index, unsigned long locale, ITypeInfo** info);
VEL_HOST_API long Tie_GetIDsOfNames(VelBaseUnknown* adapter, VelMetaClass* adapterMeta,
                                    const GUID& iid, unsigned short** names, unsigned int count,
                                    unsigned long locale, long* ids);
VEL_HOST_API long Tie_Invoke(VelBaseUnknown* adapter, VelMetaClass* adapterMeta, long id,
                             const GUID& iid, unsigned long locale, unsigned short flags,
                             DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* failure,
                             unsigned int* failedArgument);

/// A call-context record on the caller's stack: where the current call context lives and the
/// value saved from it. The adapter writes Saved back through Location when its call ends.
struct VEL_HOST_API Tie_StackCtx {
    VelBaseUnknown** Location = nullptr;
    VelBaseUnknown* Saved = nullptr;

    /// Makes `callContext` the current call context (saving the former one in this record),
    /// counts one call on it, and returns the object that is to receive the call: the
    /// implementation pointer.
    VelBaseUnknown* Run(VelBaseUnknown* callContext, VelBaseUnknown* implementation);
};

/// The object modeler's call record of one adapter class.
class VEL_HOST_API VelTieCallContext final : public VelBaseUnknown {
public:
    /// The record of the innermost forwarded call in progress, or null.
    static VelTieCallContext* Current();
    /// The record of an adapter class, or null when none was made yet.
    static VelTieCallContext* Find(const VelMetaClass* adapterMeta);
    /// Turns call tracking on or off for adapters constructed from now on.
    static void SetTracking(bool on);
    static bool Tracking();

    const VelMetaClass* GetAdapterMeta() const { return AdapterMeta; }
    /// The number of forwarded calls that ran through this record.
    long GetCallCount() const { return CallCount; }

    VelMetaClass* GetMetaObject() const override;
    const char* IsA() const override;
    int IsAKindOf(const char* name) const override;
    static VelMetaClass* MetaObject();

private:
    // Tie_Construct makes the records (through this helper of Tie.cpp).
    friend struct VelTieCallContextMaker;
    friend struct Tie_StackCtx;
    explicit VelTieCallContext(const VelMetaClass* adapterMeta) : AdapterMeta(adapterMeta) {}

    const VelMetaClass* AdapterMeta;
    long CallCount = 0;
};
