// Free functions of the rendering-material model.
#pragma once

#include "host/HostExport.h"

class VelBaseUnknown;

/// Zero when the rendering properties of `object` may not change: the object, or any object on
/// its chain of fathers, is marked read-only (VelRmaScene::SetReadOnly). Nonzero
/// otherwise, and for a null object or one that is no model object.
VEL_HOST_API int CanRenderingPropBeModified(VelBaseUnknown* object);

/// Reads a number at the start of `text`, whatever the process locale: optional blanks (space,
/// tab, line breaks), an optional sign, digits with an optional '.' fraction (".5" and "5."
/// are numbers) and an optional exponent. Nonzero when a number was read (it is stored in
/// `*value`; the rest of the text is ignored, so "1.5abc" and "1,5" read 1.5 and 1). Zero, with
/// nothing written, for a null text or value, a text that does not start with a number ("",
/// "-", ".", "+-1"), and a number outside the range of float: too large ("1e39"), or so small
/// that it would read as zero although it is not ("1e-50"; subnormal values are read). "inf"
/// and "nan" are not numbers here, and there is no hexadecimal form ("0x1A" reads 0).
VEL_HOST_API int SScanScalar(const char* text, float* value);
