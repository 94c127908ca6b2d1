/*
 * Metaclasses are kept in one process-wide table keyed by name alone, and the first registration
 * under a name wins. The two retrieve functions look there first and build and enter a metaclass
 * only on a miss, so a base has to be retrieved before the class that names it. The base pointers
 * then form the chain that IsAKindOf walks. Conflicts go to an error list beside the table, which
 * the module loader compares before and after opening a library.
 */
#include "host/objects/VelMetaClass.h"

#include "host/objects/VelAllocationFaults.h"
#include "host/objects/VelBaseUnknown.h"

#include <cstring>
#include <new>
#include <unordered_map>

namespace {

struct MetaRegistry {
    std::unordered_map<std::string, VelMetaClass*> ByName;
    std::vector<std::string> Errors;
};

// Never destroyed: metaclasses must stay valid while any module or static object uses them.
MetaRegistry& Registry() {
    static MetaRegistry* registry = new MetaRegistry;
    return *registry;
}

// A std::string must not be built from null, so a missing text is stored as an empty one.
const char* Text(const char* text) {
    return text ? text : "";
}

} // namespace

VelMetaClass::VelMetaClass(const GUID& classId, const char* name, ENUMTypeOfClass kind,
                           VelMetaClass* base, const char* lateType, const char* framework,
                           std::size_t size)
    : ClassId(classId), Name(Text(name)), Kind(kind), Base(base), LateType(Text(lateType)),
      Framework(Text(framework)), Size(size) {}

// This constructor enters nothing in the registry. The adapter carries the interface's name, yet
// VelFindMetaObject goes on finding the interface's own metaclass under it.
VelMetaClass::VelMetaClass(const GUID& interfaceId, const char* interfaceName,
                           VelMetaClass* interfaceMeta, VelMetaClass* implementationMeta,
                           ENUMTypeOfClass kind)
    : ClassId(interfaceId), Name(Text(interfaceName)), Kind(kind), Base(interfaceMeta),
      LateType(implementationMeta ? implementationMeta->GetLateType() : VelNullLateType),
      Framework(implementationMeta ? implementationMeta->GetFramework() : ""), Size(0),
      Implementation(implementationMeta) {}

VelBaseUnknown* VelMetaClass::InterfaceToObject(void* interfacePointer) const {
    if (!interfacePointer)
        return nullptr;
    // Without a converter the address is taken over unchanged, which holds only where the
    // VelBaseUnknown part starts at the same address as the interface class.
    return ToObject ? ToObject(interfacePointer) : static_cast<VelBaseUnknown*>(interfacePointer);
}

int VelMetaClass::IsAKindOf(const char* name) const {
    if (!name)
        return 0;
    // The walk starts at this metaclass, so a class is a kind of itself. Names are compared as
    // text, not metaclasses by address.
    for (const VelMetaClass* meta = this; meta; meta = meta->Base)
        if (meta->Name == name)
            return 1;
    return 0;
}

// Being noexcept matters: it makes a new expression test for null before it runs the constructor.
// Code that creates a metaclass this way has to test the result.
void* VelMetaClass::operator new(std::size_t size) noexcept {
    if (VelAllocationFaults::ShouldFail())
        return nullptr;
    return ::operator new(size, std::nothrow);
}

void VelMetaClass::operator delete(void* memory) noexcept {
    ::operator delete(memory);
}

VelMetaClass* fct_RetrieveMetaObject(const char* name, ENUMTypeOfClass kind, VelMetaClass* base,
                                     const char* lateType, const char* framework,
                                     std::size_t size) {
    MetaRegistry& registry = Registry();
    const std::string key = Text(name);
    auto found = registry.ByName.find(key);
    if (found != registry.ByName.end()) {
        VelMetaClass* meta = found->second;
        // Base is compared by address and late type by text. Framework and size are not compared:
        // if "X" was first made by framework "A", a matching call from "B" gets the same
        // metaclass, with the identifier derived from "A/X".
        if (meta->GetTypeOfClass() != kind || meta->GetBase() != base ||
            std::strcmp(meta->GetLateType(), Text(lateType)) != 0)
            registry.Errors.push_back("metaclass \"" + key +
                                      "\" retrieved again with another kind, base or late "
                                      "type; the first definition is kept");
        return meta;
    }
    // Made with the global allocator: a metaclass the registry hands out never fails to exist.
    auto* meta = ::new VelMetaClass(VelGuidFromName(std::string(Text(framework)) + "/" + key), name,
                                    kind, base, lateType, framework, size);
    registry.ByName.emplace(key, meta);
    return meta;
}

VelMetaClass* VelRetrieveInterfaceMetaObject(const IID& iid, const char* name, VelMetaClass* base,
                                             const char* framework, VelInterfaceToObject toObject) {
    MetaRegistry& registry = Registry();
    const std::string key = Text(name);
    auto found = registry.ByName.find(key);
    // A hit returns the registered metaclass whatever its kind, and the identifier, base and
    // converter of this call are ignored. The first call therefore has to bring the right
    // converter.
    if (found != registry.ByName.end())
        return found->second;
    auto* meta =
        ::new VelMetaClass(iid, name, TypeOfClass_Interface, base, VelNullLateType, framework, 0);
    meta->SetInterfaceToObject(toObject);
    registry.ByName.emplace(key, meta);
    return meta;
}

VelMetaClass* VelFindMetaObject(const char* name) {
    if (!name)
        return nullptr;
    MetaRegistry& registry = Registry();
    auto found = registry.ByName.find(name);
    return found == registry.ByName.end() ? nullptr : found->second;
}

std::vector<std::string> VelObjectModelerErrors() {
    return Registry().Errors;
}

// Not to be called while a module is loading: VelModuleLoader::Load remembers the list's length
// and later reads from that index.
void VelClearObjectModelerErrors() {
    Registry().Errors.clear();
}

void VelReportObjectModelerError(const std::string& message) {
    Registry().Errors.push_back(message);
}
