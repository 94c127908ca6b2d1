// VelMsgCatalog: display texts read from the message files of the catalogs.
#pragma once

#include "host/HostExport.h"
#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"

class VEL_HOST_API VelMsgCatalog {
public:
    /// The text of `key` in the messages of catalog `catalogName` (see VelCatalogStore for how
    /// catalogs are found and layered), with "{1}".."{N}" replaced by parameters[0..N-1] where
    /// N is `parameterCount`. A placeholder beyond `parameterCount`, "{0}" and any other brace
    /// text stay as written. `parameters` may be null when `parameterCount` is 0; a null
    /// `parameters` or a negative count is taken as no parameters.
    ///
    /// When the catalog or the key is missing, the catalog is malformed, or `catalogName` is not
    /// a plain name (a path such as "../x" finds nothing), the result is a copy of `defaultText`
    /// without substitution; so a null default gives the null text. A found message is never
    /// the null text, even when empty.
    static VelUnicodeString BuildMessage(const VelString& catalogName, const VelString& key,
                                         const VelUnicodeString* parameters, int parameterCount,
                                         const VelUnicodeString& defaultText);
};
