/*
 * Looks up a unit's symbol and scale in one constant table. Both lookups fall back to neutral
 * results when Find returns null, as it does for VelDlgUnit_None and codes without a row.
 */
#include "host/dialog/VelDlgUnit.h"

namespace {

struct UnitRow {
    VelDlgUnit Unit;
    const char* Symbol;
    // Display units per base unit: multiply to show, divide to read back. An inch is 0.0254 m, so
    // its factor is 1 / 0.0254, about 39.37.
    double Factor;
};

constexpr double Pi = 3.14159265358979323846;

constexpr UnitRow Units[] = {
    {VelDlgUnit_Radian, "rad", 1.0},       {VelDlgUnit_Degree, "deg", 180.0 / Pi},
    {VelDlgUnit_Micrometer, "um", 1e6},    {VelDlgUnit_Meter, "m", 1.0},
    {VelDlgUnit_Decimeter, "dm", 10.0},    {VelDlgUnit_Millimeter, "mm", 1000.0},
    {VelDlgUnit_Centimeter, "cm", 100.0},  {VelDlgUnit_Kilometer, "km", 0.001},
    {VelDlgUnit_Inch, "in", 1.0 / 0.0254}, {VelDlgUnit_Foot, "ft", 1.0 / 0.3048},
};

const UnitRow* Find(VelDlgUnit unit) {
    for (const UnitRow& row : Units)
        if (row.Unit == unit)
            return &row;
    return nullptr;
}

} // namespace

const char* VelDlgUnitSymbol(VelDlgUnit unit) {
    const UnitRow* row = Find(unit);
    return row ? row->Symbol : "";
}

double VelDlgUnitFactor(VelDlgUnit unit) {
    const UnitRow* row = Find(unit);
    return row ? row->Factor : 1.0;
}
