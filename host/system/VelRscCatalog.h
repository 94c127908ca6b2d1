// VelRscCatalog: settings read as narrow text from the resource files of the catalogs.
#pragma once

#include "host/HostExport.h"
#include "host/system/VelString.h"

class VEL_HOST_API VelRscCatalog {
public:
    /// Looks up `key` in the resources of catalog `catalogName` (see VelCatalogStore for how
    /// catalogs are found and layered). When found, returns 1 and sets `output` to the value
    /// with "{1}".."{N}" replaced by parameters[0..N-1] where N is `parameterCount`; a
    /// placeholder beyond `parameterCount`, "{0}" and any other brace text stay as written.
    /// `parameters` may be null when `parameterCount` is 0; a null `parameters` or a negative
    /// count is taken as no parameters. A found value is never the null text, even when empty.
    ///
    /// When the catalog or the key is missing, the catalog is malformed, or `catalogName` is not
    /// a plain name (a path such as "../x" finds nothing), returns 0 and sets `output` to a copy
    /// of `defaultValue`; so a null default leaves `output` as the null text.
    static int BuildResource(const VelString& catalogName, const VelString& key, VelString& output,
                             const VelString* parameters, int parameterCount,
                             const VelString& defaultValue);
};
