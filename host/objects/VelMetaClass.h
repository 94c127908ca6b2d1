// VelMetaClass: the object modeler's description of one class, and fct_RetrieveMetaObject, the
// registry that makes and finds them.
//
// A metaclass names its class, its kind, its base metaclass (the chain IsAKindOf walks, which
// need not follow the C++ class hierarchy), the late type of the objects it describes or
// extends, the framework that registered it, a class identifier and the instance size.
// Metaclasses are owned by the object modeler and never freed; their texts are copies, so they
// outlive the module that made them.
#pragma once

#include "host/HostExport.h"
#include "host/objects/GUID.h"

#include <cstddef>
#include <string>
#include <vector>

/// What kind of class a metaclass describes.
enum ENUMTypeOfClass {
    TypeOfClass_Unknown = 0,
    /// A plain implementation class (late type "VelNull" when it extends nothing).
    TypeOfClass_Implementation = 1,
    /// An extension class: adds an interface to every object of its late type.
    TypeOfClass_CodeExtension = 2,
    /// An interface class; its class identifier is the interface identifier.
    TypeOfClass_Interface = 3,
    /// The class of an interface adapter that forwards an interface to an extension object.
    TypeOfClass_TieAdapter = 7,
};

/// The late type of classes that extend nothing.
constexpr const char* VelNullLateType = "VelNull";

class VelBaseUnknown;

/// Turns the pointer that QueryInterface handed out for an interface (a pointer to that
/// interface class) into the object's VelBaseUnknown. Interface classes that derive VelBaseUnknown
/// virtually need one; for the others both pointers are the same.
typedef VelBaseUnknown* (*VelInterfaceToObject)(void* interfacePointer);

/// The converter of interface class I.
template <class I> VelBaseUnknown* VelInterfaceToObjectOf(void* interfacePointer) {
    return static_cast<I*>(interfacePointer);
}

class VEL_HOST_API VelMetaClass {
public:
    /// A class or interface metaclass. `base` may be null only for the root class.
    VelMetaClass(const GUID& classId, const char* name, ENUMTypeOfClass kind, VelMetaClass* base,
                 const char* lateType, const char* framework, std::size_t size);
    /// The metaclass of an adapter class: it is named after the interface, has the interface's
    /// metaclass as base (so an adapter IsAKindOf its interface), the interface identifier as
    /// class identifier, and keeps the extension class's metaclass as its implementation; late
    /// type and framework are the extension class's.
    VelMetaClass(const GUID& interfaceId, const char* interfaceName, VelMetaClass* interfaceMeta,
                 VelMetaClass* implementationMeta, ENUMTypeOfClass kind);

    VelMetaClass(const VelMetaClass&) = delete;
    VelMetaClass& operator=(const VelMetaClass&) = delete;

    const char* GetName() const { return Name.c_str(); }
    ENUMTypeOfClass GetTypeOfClass() const { return Kind; }
    VelMetaClass* GetBase() const { return Base; }
    const char* GetLateType() const { return LateType.c_str(); }
    const char* GetFramework() const { return Framework.c_str(); }
    const GUID& GetClassId() const { return ClassId; }
    std::size_t GetSize() const { return Size; }
    /// For an adapter metaclass, the extension class it forwards to; otherwise null.
    VelMetaClass* GetImplementation() const { return Implementation; }

    /// For an interface metaclass: the object behind a pointer that QueryInterface handed out
    /// for this interface (null stays null).
    VelBaseUnknown* InterfaceToObject(void* interfacePointer) const;
    void SetInterfaceToObject(VelInterfaceToObject convert) { ToObject = convert; }

    /// Nonzero when `name` is this class's name or that of a metaclass on its base chain.
    /// A null name answers 0.
    int IsAKindOf(const char* name) const;

    /// Allocation of metaclasses made by modules. Returns null (and constructs nothing) when
    /// memory is short or an allocation fault is injected (VelAllocationFaults).
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* memory) noexcept;

private:
    GUID ClassId;
    std::string Name;
    ENUMTypeOfClass Kind;
    VelMetaClass* Base;
    std::string LateType;
    std::string Framework;
    std::size_t Size;
    VelMetaClass* Implementation = nullptr;
    VelInterfaceToObject ToObject = nullptr;
};

/// The metaclass registered under `name`, made on the first call from the other arguments and
/// then returned on every call; never null. Its class identifier is
/// VelGuidFromName(framework + "/" + name). A later call with the same name but another kind,
/// base or late type returns the first metaclass unchanged and records the conflict in
/// VelObjectModelerErrors().
VEL_HOST_API VelMetaClass* fct_RetrieveMetaObject(const char* name, ENUMTypeOfClass kind,
                                                  VelMetaClass* base, const char* lateType,
                                                  const char* framework, std::size_t size);

/// The metaclass of the interface `name` with identifier `iid` (kind TypeOfClass_Interface, base
/// `base`), made on first use; never null. `toObject` converts the interface's pointers into
/// their object (VelInterfaceToObjectOf<I>); null means they are the same pointer.
VEL_HOST_API VelMetaClass* VelRetrieveInterfaceMetaObject(const IID& iid, const char* name,
                                                          VelMetaClass* base, const char* framework,
                                                          VelInterfaceToObject toObject = nullptr);

/// The registered class or interface metaclass called `name`, or null.
VEL_HOST_API VelMetaClass* VelFindMetaObject(const char* name);

/// Problems the object modeler noticed and could not report to a caller (conflicting
/// metaclasses, adapters destroyed while referenced, over-released adapters), oldest first.
VEL_HOST_API std::vector<std::string> VelObjectModelerErrors();
VEL_HOST_API void VelClearObjectModelerErrors();
VEL_HOST_API void VelReportObjectModelerError(const std::string& message);
