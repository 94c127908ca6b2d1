// VelCatalogFile: one catalog file read as the catalog store reads it, for the store itself and
// for tools that check catalogs (velrma lint), so that both see the same keys and texts.
//
// Nested tables flatten to dotted keys ("roughness.Label"). Strings are kept as written;
// integers and booleans become their text ("3", "true"), floating-point numbers their shortest
// text that reads back the same ("0.1", "1e+20"). A file is refused whole, with "PATH:LINE:COLUMN:
// what" (or "PATH: what" when it cannot be opened or read), for the first problem in the order it
// is written: a TOML error, an array, date or time value, a key defined twice, or keys and values
// nested deeper than VelCatalogStore::MaxNesting (checked before the parser runs, so no nesting
// can exhaust the stack).
#pragma once

#include "host/HostExport.h"

#include <string>
#include <vector>

/// One value of a catalog file under its full key.
struct VEL_HOST_API VelCatalogFileValue {
    std::string Key;
    std::string Text;
    /// Whether the file wrote a string (else a number or a boolean rendered as text).
    bool IsString = false;
    /// Where the value starts in the file (1-based).
    int Line = 0;
    int Column = 0;
};

/// A catalog file read whole.
struct VEL_HOST_API VelCatalogFileContents {
    bool Ok = false;
    /// The first problem, when not Ok.
    std::string Error;
    /// The values in the order they are written; empty when not Ok.
    std::vector<VelCatalogFileValue> Values;
};

/// Reads and flattens the catalog file at `path`.
VEL_HOST_API VelCatalogFileContents VelReadCatalogFile(const std::string& path);
