// VelBaseUnknown: the base of every object of the object modeler. An object is born with one
// reference, held by its creator, and Release() destroys it at zero. QueryInterface on any part
// of a component (a primary object, its extension objects and adapters, bound with SetImpl;
// GetImpl(0) gives the primary object) answers for the whole component: the identity, the
// interfaces the class implements, then the dictionary's extensions for the late type. Every
// pointer it hands out carries one reference and points to the interface class asked for: convert
// it with a handle or InterfaceToObject, never with a cast of the void*. See
// docs/architecture.md.
#pragma once

#include "host/HostExport.h"
#include "host/objects/IUnknown.h"

#include <cstddef>

class VelMetaClass;

/// The life state of a component (see ChangeComponentState).
enum ENUMComponentState {
    ComponentState_Alive = 0,
    /// The component has been withdrawn from its document; references may remain, but IsNull()
    /// answers nonzero on every part of it.
    ComponentState_Detached = 1,
};

class VEL_HOST_API VelBaseUnknown : public IDispatch {
public:
    VelBaseUnknown();

    // 1-3: identity and reference counting.
    HRESULT QueryInterface(const GUID& iid, void** object) override;
    unsigned long AddRef() override;
    unsigned long Release() override;

    // 4-7: late binding. Components publish no type information: GetTypeInfoCount gives 0,
    // GetTypeInfo DISP_E_BADINDEX, GetIDsOfNames DISP_E_UNKNOWNNAME (every id DISPID_UNKNOWN),
    // Invoke DISP_E_MEMBERNOTFOUND; a null output pointer gives E_POINTER.
    long GetTypeInfoCount(unsigned int* count) override;
    long GetTypeInfo(unsigned int index, unsigned long locale, ITypeInfo** info) override;
    long GetIDsOfNames(const GUID& iid, unsigned short** names, unsigned int count,
                       unsigned long locale, long* ids) override;
    long Invoke(long id, const GUID& iid, unsigned long locale, unsigned short flags,
                DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* failure,
                unsigned int* failedArgument) override;

    // 8: the object that implements the interface named `interfaceName` (an interface metaclass
    // name such as "VelIRmaParameterDialog") on this component, with one reference, or null when
    // the name is unknown or the component does not offer it. Take the interface itself from it
    // with a handle.
    virtual VelBaseUnknown* QueryInterface(const char* interfaceName) const;

    // 9.
    virtual ~VelBaseUnknown();

    // 10-12: the metaclass accessors. Every class overrides the three together.
    virtual VelMetaClass* GetMetaObject() const;
    /// The class name held by the metaclass.
    virtual const char* IsA() const;
    /// Nonzero when `name` is the class or one of its metaclass bases.
    virtual int IsAKindOf(const char* name) const;

    // 13-17.
    /// GetImpl(0): the primary object of the component (the object itself when it extends
    /// nothing); no reference is added. GetImpl(1): the object this one is directly bound to,
    /// or null. Other levels answer as 0.
    virtual VelBaseUnknown* GetImpl(int level = 0) const;
    /// Binds this object to the object it extends (null unbinds). Used by the object modeler.
    virtual void SetImpl(VelBaseUnknown* extended);
    /// Nonzero when the component has been detached (ComponentState_Detached).
    virtual int IsNull() const;
    /// Nonzero when `other` belongs to the same component (same primary object).
    virtual int IsEqual(const VelBaseUnknown* other) const;
    /// Sets the state of the whole component (it is kept by the primary object).
    virtual void ChangeComponentState(ENUMComponentState state);

    /// The metaclass of VelBaseUnknown itself (class "VelBaseUnknown", the root of every chain).
    static VelMetaClass* MetaObject();
    static const IID& ClassId() { return IID_VelBaseUnknown; }

    /// The object's own reference count, for diagnostics and tests.
    long GetRefCount() const { return RefCount; }

    /// The allocator of all objects (VelObjectMemory). Returns null (and constructs nothing) when
    /// memory is short or an allocation fault is injected (VelAllocationFaults). The destructor
    /// being virtual, delete gives the size of the object's own class back.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory, std::size_t size) noexcept;
    /// Objects may also be built in place (for example as members or on the stack).
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void*, void*) noexcept {}

    VelBaseUnknown(const VelBaseUnknown&) = delete;
    VelBaseUnknown& operator=(const VelBaseUnknown&) = delete;

private:
    friend class VelObjectLedger;

    long RefCount = 1;
    /// The object's place in the ledger of live objects (see VelObjectLedger).
    std::size_t LedgerSlot = 0;
    VelBaseUnknown* Impl = nullptr;
    ENUMComponentState State = ComponentState_Alive;
};
