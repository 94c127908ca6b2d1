/*
 * Builds the message of the exception thrown for a call through an empty handle. The component
 * dictionary is consulted first, then the list of loaded modules, so the text names the likeliest
 * cause the process state can show.
 */
#include "host/objects/VelHandle.h"

#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelModuleLoader.h"

#include <set>

std::string VelEmptyHandleReason(const std::string& interfaceName) {
    // Several entries may share a late type or interface; the set names each late type once, in
    // sorted order.
    std::set<std::string> lateTypes;
    for (const VelDictionaryEntry& entry : VelComponentDictionary::Get().Entries())
        if (entry.InterfaceName == interfaceName)
            lateTypes.insert(entry.LateType);
    if (!lateTypes.empty()) {
        std::string list;
        for (const std::string& lateType : lateTypes)
            list += (list.empty() ? "" : ", ") + lateType;
        return "the object was null or of a late type that has no " + interfaceName +
               " (the component dictionary has it for " + list + ")";
    }
    // Reached only when no entry has this interface name, which leaves a module not loaded or an
    // interface the object lacks.
    const std::vector<const VelLoadedModule*> loaded = VelModuleLoader::Loaded();
    if (loaded.empty())
        return "no module is loaded (VelModuleLoader::Load), so no extension offers " +
               interfaceName + "; or the object was null or does not implement it itself";
    std::string list;
    for (const VelLoadedModule* module : loaded)
        list += (list.empty() ? "" : ", ") + module->Path;
    return "no loaded module registers " + interfaceName + " (loaded: " + list +
           "); or the object was null or does not implement it itself";
}

VelNullHandleError::VelNullHandleError(const std::string& interfaceName)
    : std::logic_error("call through an empty " + interfaceName +
                       "_var handle: " + VelEmptyHandleReason(interfaceName)) {}

void ThrowErrorNullVar(const char* interfaceName) {
    // A null name is replaced because building a std::string from a null pointer is undefined.
    throw VelNullHandleError(interfaceName ? interfaceName : "interface");
}
