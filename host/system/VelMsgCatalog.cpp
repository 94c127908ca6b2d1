/*
 * Looks a message up in the process-wide store and returns it as a new text, substituting only
 * when there are parameters.
 */
#include "host/system/VelMsgCatalog.h"

#include "host/system/VelCatalogStore.h"

#include <string_view>
#include <vector>

VelUnicodeString VelMsgCatalog::BuildMessage(const VelString& catalogName, const VelString& key,
                                             const VelUnicodeString* parameters, int parameterCount,
                                             const VelUnicodeString& defaultText) {
    const std::string* text = VelCatalogStore::Get().FindMessage(catalogName.Str(), key.Str());
    if (!text)
        return defaultText;
    if (!parameters || parameterCount <= 0)
        return VelUnicodeString(*text);
    std::vector<std::string_view> values;
    values.reserve(static_cast<std::size_t>(parameterCount));
    // The order matters: parameters[0] becomes values[0], which replaces "{1}", so "{2}/{1}" with
    // "a", "b" gives "b/a".
    for (int i = 0; i < parameterCount; ++i)
        values.emplace_back(parameters[i].ConvertToUTF8());
    return VelUnicodeString(VelCatalogStore::SubstituteParameters(*text, values));
}
