// Interface handles (the `..._var` types): a handle is built by a cast that asks an object for
// one interface and holds the one reference that QueryInterface gave until the handle dies.
//
// A handle may be empty (the object was null or does not offer the interface); test it before
// use (`if (handle)`, `!handle`). Calling through an empty handle raises VelNullHandleError
// through ThrowErrorNullVar, naming the interface and why it may be missing
// (VelEmptyHandleReason): no module loaded, no loaded module registering it, or the late types
// that have it.
#pragma once

#include "host/HostExport.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelMetaClass.h"

#include <stdexcept>
#include <string>
#include <utility>

/// Raised by a call through an empty interface handle.
class VEL_HOST_API VelNullHandleError : public std::logic_error {
public:
    explicit VelNullHandleError(const std::string& interfaceName);
};

/// Why a handle of the interface named `interfaceName` can be empty, as far as the component
/// dictionary tells: "no module is loaded (VelModuleLoader::Load), so no extension offers I; ...",
/// "no loaded module registers I (loaded: PATHS); ..." or "the object was null or of a late type
/// that has no I (the component dictionary has it for TYPES)".
VEL_HOST_API std::string VelEmptyHandleReason(const std::string& interfaceName);

/// Raises VelNullHandleError for the interface named `interfaceName`; its message is
/// "call through an empty I_var handle: " and the reason.
[[noreturn]] VEL_HOST_API void ThrowErrorNullVar(const char* interfaceName);

template <class I> class VelHandle {
public:
    VelHandle() = default;
    /// Asks `object` for I; empty when `object` is null or does not offer I.
    VelHandle(VelBaseUnknown* object) { Query(object); }
    VelHandle(const VelHandle& other) : Pointer(other.Pointer) {
        if (Pointer)
            Pointer->AddRef();
    }
    VelHandle(VelHandle&& other) noexcept : Pointer(std::exchange(other.Pointer, nullptr)) {}
    ~VelHandle() { Clear(); }

    VelHandle& operator=(VelBaseUnknown* object) {
        I* former = Pointer;
        Pointer = nullptr;
        Query(object);
        if (former)
            former->Release();
        return *this;
    }
    VelHandle& operator=(const VelHandle& other) {
        if (other.Pointer)
            other.Pointer->AddRef();
        I* former = std::exchange(Pointer, other.Pointer);
        if (former)
            former->Release();
        return *this;
    }
    VelHandle& operator=(VelHandle&& other) noexcept {
        if (this != &other) {
            I* former = std::exchange(Pointer, std::exchange(other.Pointer, nullptr));
            if (former)
                former->Release();
        }
        return *this;
    }

    /// The interface, for a call. Empty: raises VelNullHandleError.
    I* operator->() const {
        if (!Pointer)
            ThrowErrorNullVar(I::MetaObject()->GetName());
        return Pointer;
    }
    /// The interface pointer (null when empty), without a new reference.
    operator I*() const { return Pointer; }
    I* Get() const { return Pointer; }

    /// Gives back the reference now; the handle is empty afterwards.
    void Clear() {
        if (I* former = std::exchange(Pointer, nullptr))
            former->Release();
    }

private:
    void Query(VelBaseUnknown* object) {
        if (!object)
            return;
        void* found = nullptr;
        object->QueryInterface(I::ClassId(), &found);
        Pointer = static_cast<I*>(found);
    }

    I* Pointer = nullptr;
};

typedef VelHandle<VelBaseUnknown> VelBaseUnknown_var;
