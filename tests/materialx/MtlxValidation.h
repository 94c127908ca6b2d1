// MaterialX's own validation of the documents the tests save: tests/materialx/mtlx-validate.cjs
// runs MaterialX's core (WebAssembly, from the npm package that scripts/bootstrap.sh fetches)
// under node, reads each document with the standard libraries and the given library folders,
// and asks Document.validate().
#pragma once

#include <string>
#include <vector>

struct VelMtlxValidation {
    /// True when node or the package is missing: nothing was checked (Report says why).
    bool Skipped = false;
    /// True when every document passed.
    bool Valid = false;
    /// What the check printed: one line per document, MaterialX's message for each that failed.
    std::string Report;
};

/// Checks `documents` (paths) with the definitions below `libraries` besides the standard ones;
/// `work` is a folder for the list handed to the checker.
VelMtlxValidation VelMtlxValidate(const std::vector<std::string>& libraries,
                                  const std::vector<std::string>& documents,
                                  const std::string& work);
