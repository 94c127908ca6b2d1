// Reading the texts of parameter metadata (".Default", ".Min", ".Max", ".Step") into numbers.
// Shared by the typed parameter dialogs.
#pragma once

#include "host/objects/VelResult.h"

#include <cstdint>

class VelRmaParameterDialog;

/// The outcome of scanning a decimal integer at the start of a text.
enum class VelRmaIntegerScan {
    /// The text is empty or only white space: nothing to convert (counted as read by callers
    /// that follow the standard scanning rule).
    Nothing,
    /// The text does not start with an integer; the output is untouched.
    NoConversion,
    /// An integer was read into the output.
    Converted,
};

/// Reads an integer as the standard "%d" conversion accepts it (optional white space, an
/// optional sign, decimal digits up to the first character that cannot continue them), but
/// saturates numbers outside the 32-bit range to INT32_MIN or INT32_MAX instead of leaving the
/// result undefined.
VelRmaIntegerScan VelRmaScanInteger(const char* text, std::int32_t& value);

/// Reads up to `count` blank-separated numbers of `text` into components[0..count-1] with
/// SScanScalar. Only the space character separates fields (a tab stays inside its field); a
/// leading space makes the first field empty. A field that cannot be read leaves its component
/// as preset. S_OK when at least one field was read, else E_FAIL; fields past `count` are
/// ignored.
HRESULT VelRmaScanBlankSeparated(const char* text, float* components, int count);

/// The range of a scalar or vector parameter, in model units, from the dialog's ".Min", ".Max"
/// and ".Step" texts: min and max preset 0.0 and 1.0; a missing or zero step becomes
/// (max - min) / 100, or 1.0 when that is zero too; then all three are multiplied by the unit
/// factor. The step is always finite: for bounds whose difference exceeds the float range (".Min"
/// -3.4e38, ".Max" 3.4e38) it is derived in double precision (6.8e36), and a step that the unit
/// factor would make infinite becomes the largest float of its sign. Missing ".Min" or ".Max": the
/// failure of GetRangeStrings, outputs untouched. A null output: E_FAIL.
HRESULT VelRmaGetScalarRange(VelRmaParameterDialog& dialog, void* min, void* max, void* step);
