/*
 * Looks a setting up in the process-wide store; the return value tells a found value from the
 * default.
 */
#include "host/system/VelRscCatalog.h"

#include "host/system/VelCatalogStore.h"

#include <string_view>
#include <vector>

int VelRscCatalog::BuildResource(const VelString& catalogName, const VelString& key,
                                 VelString& output, const VelString* parameters, int parameterCount,
                                 const VelString& defaultValue) {
    const std::string* value = VelCatalogStore::Get().FindResource(catalogName.Str(), key.Str());
    if (!value) {
        // Copying the VelString keeps its null flag, whereas the std::string assignments below
        // clear it.
        output = defaultValue;
        return 0;
    }
    if (!parameters || parameterCount <= 0) {
        output = *value;
        return 1;
    }
    std::vector<std::string_view> values;
    values.reserve(static_cast<std::size_t>(parameterCount));
    for (int i = 0; i < parameterCount; ++i)
        values.emplace_back(parameters[i].Str());
    // The views point into the caller's strings; `output` changes only once the substituted text
    // is complete, so it may itself be one of the parameters.
    output = VelCatalogStore::SubstituteParameters(*value, values);
    return 1;
}
