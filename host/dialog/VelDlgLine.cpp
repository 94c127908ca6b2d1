/*
 * Splits the lines into three parallel lists, so that entry i of each list describes line i, and
 * adds them even when there are no lines, then marked as defaults.
 */
#include "host/dialog/VelDlgLine.h"

#include "host/dialog/VelDlgProperties.h"

void VelDlgDescribeLines(const std::vector<VelDlgLine>& lines, VelDlgProperties& properties) {
    std::vector<VelDlgValue> texts;
    std::vector<VelDlgValue> positions;
    std::vector<VelDlgValue> flags;
    for (const VelDlgLine& line : lines) {
        texts.push_back(VelDlgValue::MakeText(line.Text));
        positions.push_back(VelDlgValue::MakeInteger(line.Position));
        // Going through unsigned int keeps a negative flag value at 32 bits: -1 is described as
        // 0xffffffff.
        flags.push_back(VelDlgValue::MakeFlags(static_cast<unsigned int>(line.Flags)));
    }
    properties.Add("lines", VelDlgValue::MakeList(texts), lines.empty());
    properties.Add("linePositions", VelDlgValue::MakeList(positions), lines.empty());
    properties.Add("lineFlags", VelDlgValue::MakeList(flags), lines.empty());
}
