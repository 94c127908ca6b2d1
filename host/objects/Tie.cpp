/*
 * Ties an adapter, which exposes one interface, to the component it serves and to the extension
 * object that does the work. Tie_Construct makes the extension, takes one reference on the
 * component and records a bond; Tie_Link later finds cached adapters by component and interface.
 * The bond ends once, through EndBond, either when Tie_Release drops the last reference or when
 * Tie_Destruct meets an adapter still bound. Tie_StackCtx::Run sets the current call context and
 * counts calls in a record shared by all adapters of a class. The maps, the current context and
 * the tracking switch live in one process-wide state.
 */
#include "host/objects/Tie.h"

#include "host/objects/VelObjectLedger.h"
#include "host/system/VelFlatMap.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

struct VelTieCallContextMaker {
    static VelTieCallContext* Make(const VelMetaClass* adapterMeta) {
        return ::new VelTieCallContext(adapterMeta);
    }
};

namespace {

// What the object modeler knows of one constructed adapter.
struct Bond {
    // Where the adapter keeps its extension pointer. EndBond reads it and writes null through it,
    // so the location must stay valid as long as the bond does.
    VelBaseUnknown** Implementation;
    VelBaseUnknown* Primary;
    // The object the bond holds a reference on: the `second` given to Tie_Construct or, without
    // one, the primary.
    VelBaseUnknown* Controlling;
    IID InterfaceId;
    bool Cached;
};

struct CacheKey {
    const VelBaseUnknown* Primary = nullptr;
    IID InterfaceId{};
    bool operator==(const CacheKey& other) const {
        return Primary == other.Primary &&
               std::memcmp(&InterfaceId, &other.InterfaceId, sizeof(IID)) == 0;
    }
};

struct CacheKeyHash {
    std::size_t operator()(const CacheKey& key) const {
        // Two words cover the 16 bytes of an IID (4 + 2 + 2 + 8). Equality compares the same
        // bytes, so equal keys hash alike.
        std::uint64_t words[2];
        std::memcpy(words, &key.InterfaceId, sizeof(words));
        return std::hash<const void*>()(key.Primary) ^ (words[0] * 31 + words[1]);
    }
};

// Flat maps: a panel makes and drops adapters by the thousand.
struct TieState {
    VelFlatMap<const VelBaseUnknown*, Bond> Bonds;
    // The adapter that owns each bound implementation-pointer location (Tie_Release is given
    // the location, not the adapter).
    VelFlatMap<VelBaseUnknown**, VelBaseUnknown*> ByImplementation;
    // Entries hold no reference on the adapter; EndBond must remove them before the adapter goes
    // away.
    VelFlatMap<CacheKey, VelBaseUnknown*, CacheKeyHash> Cache;
    std::unordered_map<const VelMetaClass*, VelTieCallContext*> Contexts;
    VelBaseUnknown* CurrentContext = nullptr;
    bool Tracking = true;
};

// Never destroyed, like the dictionary whose adapters it accounts for.
TieState& Ties() {
    static TieState* state = new TieState;
    return *state;
}

// Ends the bond of `adapter`: the extension object dies, the cache entry goes, the component
// reference is given back. Safe to call for an adapter that is not bound.
void EndBond(VelBaseUnknown* adapter) {
    TieState& state = Ties();
    const Bond* found = state.Bonds.Find(adapter);
    if (!found)
        return;
    // Copied because `found` points into the map that the next line changes.
    const Bond bond = *found;
    // The maps are cleaned before anything is released. If a Release below leads back here for the
    // same adapter, no bond is found and nothing is released twice.
    state.Bonds.Erase(adapter);
    state.ByImplementation.Erase(bond.Implementation);
    if (bond.Cached) {
        const CacheKey key{bond.Primary, bond.InterfaceId};
        VelBaseUnknown** cached = state.Cache.Find(key);
        // The entry goes only if it still names this adapter; one that another adapter has since
        // put under the same key stays.
        if (cached && *cached == adapter)
            state.Cache.Erase(key);
    }
    VelBaseUnknown* extension = *bond.Implementation;
    *bond.Implementation = nullptr;
    // The extension goes before the component's reference, so the component is still held while
    // the extension is being released.
    if (extension)
        extension->Release();
    if (bond.Controlling)
        bond.Controlling->Release();
}

} // namespace

IUnknown* Tie_Link(VelBaseUnknown* object, VelBaseUnknown*, const IID& iid) {
    if (!object)
        return nullptr;
    TieState& state = Ties();
    // Uses the same key as Tie_Construct: the primary object and the adapter's class id. The
    // adapter comes back without an added reference, and null means that none is cached.
    VelBaseUnknown* const* found = state.Cache.Find({object->GetImpl(0), iid});
    return found ? *found : nullptr;
}

VelBaseUnknown* Tie_Construct(VelBaseUnknown* adapter, VelMetaClass* adapterMeta,
                              VelBaseUnknown** implementation, int cacheFlag,
                              VelBaseUnknown* object, const GUID& classId, ENUMTypeOfClass,
                              VelBaseUnknown* callContext, VelCreationFunction create,
                              VelBaseUnknown* second, VelBaseUnknown** secondObject) {
    // A refused call hands `callContext` back and leaves the outputs and maps as they were.
    if (!adapter || !adapterMeta || !implementation || !object || !create || !secondObject)
        return callContext;
    TieState& state = Ties();
    // A second bond would overwrite the first and lose the extension and the reference it holds.
    if (state.Bonds.Find(adapter))
        return callContext;

    // No AddRef follows: the bond takes over the reference the extension is created with, and
    // EndBond releases it.
    VelBaseUnknown* extension = create();
    if (!extension)
        return callContext;
    // A mismatch is only reported; the binding goes on with the object that was made.
    if (extension->GetMetaObject()->GetClassId() != classId)
        VelReportObjectModelerError(std::string("adapter of ") + adapterMeta->GetName() +
                                    ": its creation function made a " + extension->IsA() +
                                    ", not an instance of the class it was registered for");

    VelBaseUnknown* primary = object->GetImpl(0);
    VelBaseUnknown* controlling = second ? second : primary;
    extension->SetImpl(primary);
    adapter->SetImpl(primary);
    *implementation = extension;
    *secondObject = controlling;
    // One reference for the whole bond, however many the adapter itself hands out.
    controlling->AddRef();

    const bool cached = cacheFlag == 1;
    state.Bonds.Set(adapter,
                    Bond{implementation, primary, controlling, adapterMeta->GetClassId(), cached});
    state.ByImplementation.Set(implementation, adapter);
    if (cached)
        state.Cache.Set({primary, adapterMeta->GetClassId()}, adapter);

    // The adapter is fully bound by now. Null only means there is no record, and Run counts
    // nothing for a null context.
    if (!state.Tracking)
        return nullptr;
    // A reference to the map's slot, null on first use, so assigning to it below also stores the
    // record.
    VelTieCallContext*& record = state.Contexts[adapterMeta];
    if (!record) {
        // Kept for the life of the process, like the adapter class's metaclass.
        record = VelTieCallContextMaker::Make(adapterMeta);
        VelObjectLedger::Forget(record);
    }
    return record;
}

HRESULT Tie_Query(VelBaseUnknown* adapter, VelBaseUnknown*, VelBaseUnknown* second,
                  VelMetaClass* adapterMeta, int delegate, const GUID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The adapter answers for its own interface only, and adds a reference for the caller.
    if (adapterMeta && iid == adapterMeta->GetClassId()) {
        adapter->AddRef();
        *object = adapter;
        return S_OK;
    }
    // Other identifiers, IID_IUnknown among them, go to `second`, so identity comes from that
    // object and not from the adapter.
    if (delegate == 1 && second)
        return second->QueryInterface(iid, object);
    return E_NOINTERFACE;
}

// Counts on the adapter alone; the component's count does not move.
unsigned long Tie_AddRef(VelBaseUnknown*, ENUMTypeOfClass, long* count) {
    return static_cast<unsigned long>(++*count);
}

unsigned long Tie_Release(int* destroy, VelBaseUnknown** implementation, VelBaseUnknown*,
                          ENUMTypeOfClass, long* count) {
    // `destroy` is left alone here, so a surplus release cannot ask for a second destruction.
    if (*count <= 0) {
        VelReportObjectModelerError("release of an adapter that holds no reference");
        return 0;
    }
    // From 2 the count drops to 1 and 1 is returned; from 1 it drops to 0, the bond ends and
    // `destroy` is set.
    if (--*count > 0)
        return static_cast<unsigned long>(*count);
    TieState& state = Ties();
    if (VelBaseUnknown* const* bound = state.ByImplementation.Find(implementation))
        EndBond(*bound);
    *destroy = 1;
    return 0;
}

void Tie_Destruct(VelBaseUnknown* adapter, VelBaseUnknown**, ENUMTypeOfClass, long count) {
    // After a last Tie_Release the bond is already gone and this returns. The rest serves adapters
    // destroyed in another way.
    if (!Tie_IsConstructed(adapter))
        return;
    if (count > 0)
        VelReportObjectModelerError("adapter destroyed while it still held " +
                                    std::to_string(count) + " reference(s)");
    EndBond(adapter);
}

bool Tie_IsConstructed(const VelBaseUnknown* adapter) {
    return Ties().Bonds.Find(adapter) != nullptr;
}

long Tie_GetTypeInfoCount(VelBaseUnknown*, VelMetaClass*, unsigned int* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

long Tie_GetTypeInfo(VelBaseUnknown*, VelMetaClass*, unsigned int, unsigned long,
                     ITypeInfo** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // Tie_GetTypeInfoCount reports zero descriptions, so every index is out of range.
    return DISP_E_BADINDEX;
}

long Tie_GetIDsOfNames(VelBaseUnknown*, VelMetaClass*, const GUID&, unsigned short**,
                       unsigned int count, unsigned long, long* ids) {
    // Null `ids` is accepted when no names are asked for, since the loop then writes nothing.
    if (!ids && count > 0)
        return E_POINTER;
    for (unsigned int i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

long Tie_Invoke(VelBaseUnknown*, VelMetaClass*, long, const GUID&, unsigned long, unsigned short,
                DISPPARAMS*, VARIANT*, EXCEPINFO*, unsigned int*) {
    return DISP_E_MEMBERNOTFOUND;
}

VelBaseUnknown* Tie_StackCtx::Run(VelBaseUnknown* callContext, VelBaseUnknown* implementation) {
    TieState& state = Ties();
    Location = &state.CurrentContext;
    // The enclosing call's context is kept before it is replaced, so that nested forwarded calls
    // can return to it.
    Saved = state.CurrentContext;
    state.CurrentContext = callContext;
    // Only the object modeler makes call records, all of this one class: comparing metaclasses
    // answers what a dynamic_cast would, without the cost of one on every forwarded call.
    if (callContext && callContext->GetMetaObject() == VelTieCallContext::MetaObject())
        ++static_cast<VelTieCallContext*>(callContext)->CallCount;
    // Handed back unchanged, so the call can be forwarded within the same expression.
    return implementation;
}

VelTieCallContext* VelTieCallContext::Current() {
    return static_cast<VelTieCallContext*>(Ties().CurrentContext);
}

VelTieCallContext* VelTieCallContext::Find(const VelMetaClass* adapterMeta) {
    TieState& state = Ties();
    // Uses find because operator[] would add a null record for an unknown class. A class has no
    // record until one of its adapters is bound with tracking on.
    auto found = state.Contexts.find(adapterMeta);
    return found == state.Contexts.end() ? nullptr : found->second;
}

void VelTieCallContext::SetTracking(bool on) {
    // Only Tie_Construct acts on the switch. Turning it off keeps existing records, and calls that
    // pass one are still counted.
    Ties().Tracking = on;
}

bool VelTieCallContext::Tracking() {
    return Ties().Tracking;
}

VelMetaClass* VelTieCallContext::MetaObject() {
    // Created once, which lets Run recognise a call record by comparing metaclass pointers.
    static VelMetaClass* meta = fct_RetrieveMetaObject(
        "VelTieCallContext", TypeOfClass_Implementation, VelBaseUnknown::MetaObject(),
        VelNullLateType, "VelObjectModeler", sizeof(VelTieCallContext));
    return meta;
}

VelMetaClass* VelTieCallContext::GetMetaObject() const {
    return MetaObject();
}

const char* VelTieCallContext::IsA() const {
    return MetaObject()->GetName();
}

int VelTieCallContext::IsAKindOf(const char* name) const {
    return MetaObject()->IsAKindOf(name);
}
