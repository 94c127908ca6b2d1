// VelDlgLine: one line of a combo or selector list, with the position and flag values it was
// given by SetLine.
#pragma once

#include "host/HostExport.h"
#include "host/system/VelUnicodeString.h"

#include <vector>

class VelDlgProperties;

struct VelDlgLine {
    VelUnicodeString Text;
    /// The position argument of the SetLine call that set the line.
    int Position = -1;
    /// The flag argument of that call, kept as given.
    int Flags = 0;
};

/// Adds lines, linePositions and lineFlags (three lists in line order) to `properties`.
VEL_HOST_API void VelDlgDescribeLines(const std::vector<VelDlgLine>& lines,
                                      VelDlgProperties& properties);
