// The component dictionary: which extension class adds which interface to the objects of which
// late type, and the factory that builds the interface adapter.
//
// Entries are made by constructing VelFillDictionary objects (modules do so in their static
// initialisers, so loading a module registers its extensions) and withdrawn when those objects
// are destroyed (when the module is unloaded). A (late type, interface) pair has at most one
// entry: a second registration is refused and recorded as an error naming both factories.
#pragma once

#include "host/HostExport.h"
#include "host/objects/GUID.h"
#include "host/objects/VelResult.h"

#include <string>
#include <vector>

class IUnknown;
class VelBaseUnknown;
class VelMetaClass;
class VelFillDictionary;

/// An exported factory: builds (or finds) the adapter of one interface on `object`. `second` is
/// the component's controlling object: the one that answers the component's other interfaces
/// and that the adapter keeps alive. The dictionary passes the primary object as both.
typedef IUnknown* (*VelExtensionFactory)(VelBaseUnknown* object, VelBaseUnknown* second);
/// An optional availability test of an entry: nonzero when the extension applies to `object`.
typedef int (*VelExtensionCondition)(VelBaseUnknown* object);

/// One entry of the dictionary, as listed.
struct VEL_HOST_API VelDictionaryEntry {
    std::string LateType;
    std::string InterfaceName;
    IID InterfaceId;
    std::string ClassName;
    /// The factory's exported symbol name, or "" when the loader cannot name it.
    std::string FactoryName;
    /// The module file that registered the entry ("" for the host process itself).
    std::string ModulePath;
    VelExtensionFactory Factory = nullptr;
    VelExtensionCondition Condition = nullptr;
    const VelFillDictionary* Owner = nullptr;
};

class VEL_HOST_API VelComponentDictionary {
public:
    static VelComponentDictionary& Get();

    /// The entry for (late type, interface), or null.
    const VelDictionaryEntry* Find(const std::string& lateType, const IID& iid) const;
    /// Every entry, in registration order.
    const std::vector<VelDictionaryEntry>& Entries() const { return List; }
    /// The entries registered by one module file, in registration order.
    std::vector<VelDictionaryEntry> EntriesOf(const std::string& modulePath) const;

    /// Registration errors (refused duplicates, entries without factory), oldest first.
    const std::vector<std::string>& Errors() const { return ErrorList; }
    void ClearErrors() { ErrorList.clear(); }

    /// Answers QueryInterface for an interface the primary object does not implement itself:
    /// finds the entry for the object's late type (walking the metaclass base chain), calls its
    /// factory with the object twice and hands out the adapter with one reference. No entry:
    /// E_NOINTERFACE. A factory that gives null, or an adapter the object modeler could not
    /// construct (its extension object could not be created): E_OUTOFMEMORY, nothing kept.
    HRESULT QueryExtension(VelBaseUnknown* primary, const IID& iid, void** object);

    /// Withdraws every entry registered by the module file `path`.
    void WithdrawModule(const std::string& path);

    /// The module file whose registrations are running now (set by the module loader while it
    /// opens a library); entries made meanwhile are attributed to it.
    void SetLoadingModule(const std::string& path) { LoadingModule = path; }

private:
    friend class VelFillDictionary;
    void Add(const VelFillDictionary* owner, VelMetaClass* classMeta, VelMetaClass* interfaceMeta,
             VelExtensionFactory factory, VelExtensionCondition condition);
    void Withdraw(const VelFillDictionary* owner);

    // Forgets the answers of QueryExtension kept so far (the entries changed).
    void ForgetResolutions() { Resolutions.clear(); }

    std::vector<VelDictionaryEntry> List;
    std::vector<std::string> ErrorList;
    std::string LoadingModule;
    // The entry QueryExtension found (or null) for objects of one metaclass and one interface,
    // kept when no entry on the way has a condition: panels ask the same few pairs thousands of
    // times. A few dozen pairs at most are kept; others are looked for each time.
    struct Resolution {
        const VelMetaClass* Meta;
        IID InterfaceId;
        const VelDictionaryEntry* Entry;
    };
    static constexpr std::size_t MaxResolutions = 64;
    std::vector<Resolution> Resolutions;
};

/// Constructing one enters (class metaclass's late type, interface) with its factory in the
/// dictionary; destroying it withdraws the entry. `condition` may be null (always available).
/// `exclusive` 1 refuses a second entry for the same pair (the only mode this dictionary has;
/// other values are treated as 1).
class VEL_HOST_API VelFillDictionary {
public:
    VelFillDictionary(VelMetaClass* classMeta, VelMetaClass* interfaceMeta,
                      VelExtensionFactory factory, VelExtensionCondition condition, int exclusive);
    ~VelFillDictionary();
    VelFillDictionary(const VelFillDictionary&) = delete;
    VelFillDictionary& operator=(const VelFillDictionary&) = delete;
};
