// VelDlgUnit: the units in which the toolkit's number fields show their values.
//
// A number field holds its value in the base unit of its quantity (lengths in metres, angles in
// radians) and shows it converted into its display unit: a field of unit VelDlgUnit_Centimeter
// holding 0.025 shows "2.50 cm" with the format "%.2f". VelDlgUnit_None shows the value as held,
// without a symbol. A code outside the enumeration is kept as given and shown like
// VelDlgUnit_None.
#pragma once

#include "host/HostExport.h"

enum VelDlgUnit : int {
    VelDlgUnit_None = 0,
    VelDlgUnit_Radian = 10,
    VelDlgUnit_Degree = 12,
    VelDlgUnit_Micrometer = 42,
    VelDlgUnit_Meter = 43,
    VelDlgUnit_Decimeter = 44,
    VelDlgUnit_Millimeter = 45,
    VelDlgUnit_Centimeter = 46,
    VelDlgUnit_Kilometer = 47,
    VelDlgUnit_Inch = 48,
    VelDlgUnit_Foot = 49,
};

/// The symbol shown after a value ("mm", "deg"); "" for VelDlgUnit_None and unknown codes.
VEL_HOST_API const char* VelDlgUnitSymbol(VelDlgUnit unit);
/// The factor from the base unit to the display unit (1000 for millimetres, 180/pi for
/// degrees); 1 for VelDlgUnit_None and unknown codes.
VEL_HOST_API double VelDlgUnitFactor(VelDlgUnit unit);
