/*
 * Keeps the list of registered extensions and builds the adapter when an object is asked for an
 * interface it does not implement. VelFillDictionary objects add their entry on construction and
 * take it out on destruction, with their own address as the key. QueryExtension walks from the
 * object's metaclass towards the base classes, looks each late type up with Find and calls the
 * factory of the entry it settles on. It remembers results as pointers into the list, so each
 * change of the list must drop them.
 */
#include "host/objects/VelComponentDictionary.h"

#include "host/objects/IUnknown.h"
#include "host/objects/Tie.h"
#include "host/objects/VelBaseUnknown.h"
#include "host/objects/VelMetaClass.h"
#include "host/objects/VelModuleLoader.h"

#include <algorithm>
#include <cstring>

namespace {
std::string Describe(const VelDictionaryEntry& entry) {
    std::string text = entry.FactoryName.empty() ? "(unnamed factory)" : entry.FactoryName;
    text += " of class " + entry.ClassName;
    text += entry.ModulePath.empty() ? " (host process)" : " (" + entry.ModulePath + ")";
    return text;
}

// Null, an empty text and VelNullLateType all mean that a class has no late type of its own.
bool IsLateType(const char* lateType) {
    return lateType && *lateType && std::strcmp(lateType, VelNullLateType) != 0;
}
} // namespace

VelComponentDictionary& VelComponentDictionary::Get() {
    // Never destroyed: modules withdraw their entries from their own static destructors.
    static VelComponentDictionary* dictionary = new VelComponentDictionary;
    return *dictionary;
}

// The result points into List and holds only until an entry is added or withdrawn.
const VelDictionaryEntry* VelComponentDictionary::Find(const std::string& lateType,
                                                       const IID& iid) const {
    for (const VelDictionaryEntry& entry : List)
        if (entry.InterfaceId == iid && entry.LateType == lateType)
            return &entry;
    return nullptr;
}

std::vector<VelDictionaryEntry> VelComponentDictionary::EntriesOf(const std::string& path) const {
    std::vector<VelDictionaryEntry> entries;
    for (const VelDictionaryEntry& entry : List)
        if (entry.ModulePath == path)
            entries.push_back(entry);
    return entries;
}

void VelComponentDictionary::Add(const VelFillDictionary* owner, VelMetaClass* classMeta,
                                 VelMetaClass* interfaceMeta, VelExtensionFactory factory,
                                 VelExtensionCondition condition) {
    VelDictionaryEntry entry;
    entry.Owner = owner;
    entry.Factory = factory;
    entry.Condition = condition;
    entry.ModulePath = LoadingModule;
    // The factory name is found before the checks so that the refusal messages below can give it.
    entry.FactoryName = VelModuleLoader::SymbolName(reinterpret_cast<const void*>(factory));
    if (!classMeta || !interfaceMeta) {
        ErrorList.push_back("registration of " + Describe(entry) +
                            " refused: it names no class or no interface metaclass");
        return;
    }
    entry.LateType = classMeta->GetLateType();
    entry.ClassName = classMeta->GetName();
    entry.InterfaceName = interfaceMeta->GetName();
    entry.InterfaceId = interfaceMeta->GetClassId();
    const std::string pair = "(" + entry.LateType + ", " + entry.InterfaceName + ")";
    if (!factory) {
        ErrorList.push_back("registration of " + pair + " by class " + entry.ClassName +
                            " refused: it has no factory");
        return;
    }
    // The interface is compared by identifier, not by name, and the entry registered first stays
    // in place.
    if (const VelDictionaryEntry* existing = Find(entry.LateType, entry.InterfaceId)) {
        ErrorList.push_back("duplicate registration of " + pair + ": " + Describe(entry) +
                            " refused, " + Describe(*existing) + " is already registered");
        return;
    }
    List.push_back(std::move(entry));
    // Adding may move the entries in memory, which would leave the remembered pointers dangling. A
    // remembered "no entry" may also have become wrong through the new entry.
    ForgetResolutions();
}

void VelComponentDictionary::Withdraw(const VelFillDictionary* owner) {
    // Erasing shifts the later entries, so remembered pointers to them would name the wrong entry
    // or none.
    ForgetResolutions();
    List.erase(std::remove_if(List.begin(), List.end(),
                              [owner](const VelDictionaryEntry& e) { return e.Owner == owner; }),
               List.end());
}

void VelComponentDictionary::WithdrawModule(const std::string& path) {
    ForgetResolutions();
    List.erase(
        std::remove_if(List.begin(), List.end(),
                       [&path](const VelDictionaryEntry& e) { return e.ModulePath == path; }),
        List.end());
}

HRESULT VelComponentDictionary::QueryExtension(VelBaseUnknown* primary, const IID& iid,
                                               void** object) {
    *object = nullptr;
    VelMetaClass* const start = primary->GetMetaObject();
    const VelDictionaryEntry* found = nullptr;
    // A separate flag is needed because a remembered answer may be null, meaning that the walk
    // found nothing. Without it such pairs would be walked again on each query.
    bool known = false;
    for (const Resolution& resolution : Resolutions) {
        if (resolution.Meta == start && resolution.InterfaceId == iid) {
            found = resolution.Entry;
            known = true;
            break;
        }
    }
    if (!known) {
        bool conditional = false;
        // The walk starts at the object's own class, so an entry for a derived late type wins over
        // one for its base. When a condition refuses the object, the walk goes on and a base class
        // may still supply the interface.
        for (VelMetaClass* meta = start; meta && !found; meta = meta->GetBase()) {
            if (!IsLateType(meta->GetLateType()))
                continue;
            const VelDictionaryEntry* entry = Find(meta->GetLateType(), iid);
            // This is noted before the condition is asked, so a refusal also keeps the result from
            // being remembered. Otherwise one refused object would settle the answer for other
            // objects of its class.
            if (entry && entry->Condition)
                conditional = true;
            if (entry && (!entry->Condition || entry->Condition(primary)))
                found = entry;
        }
        // A condition answers per object: its pairs are looked for each time.
        if (!conditional && Resolutions.size() < MaxResolutions)
            Resolutions.push_back({start, iid, found});
    }
    if (!found)
        return E_NOINTERFACE;

    IUnknown* made = found->Factory(primary, primary);
    if (!made)
        return E_OUTOFMEMORY;
    // The cast relies on the factory returning an object that derives from VelBaseUnknown.
    auto* adapter = static_cast<VelBaseUnknown*>(made);
    if (!Tie_IsConstructed(adapter)) {
        // The factory built an adapter that the object modeler could not give an extension
        // object: it was never handed out, so it is discarded here.
        delete adapter;
        return E_OUTOFMEMORY;
    }
    // A factory may return a cached adapter from Tie_Link, which adds no reference, so the
    // caller's reference is added here.
    adapter->AddRef();
    *object = adapter;
    return S_OK;
}

// The last parameter has no name because its value is not used: pairs are exclusive whatever is
// passed.
VelFillDictionary::VelFillDictionary(VelMetaClass* classMeta, VelMetaClass* interfaceMeta,
                                     VelExtensionFactory factory, VelExtensionCondition condition,
                                     int) {
    // The entry is tied to this object's address, so the object must live as long as the extension
    // is to be available.
    VelComponentDictionary::Get().Add(this, classMeta, interfaceMeta, factory, condition);
}

VelFillDictionary::~VelFillDictionary() {
    VelComponentDictionary::Get().Withdraw(this);
}
