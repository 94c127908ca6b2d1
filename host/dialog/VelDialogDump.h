// VelDialogDump: a widget tree written out as indented text or as JSON, for tests, traces and
// the reference application. Both are deterministic: children in creation order, the state of
// each widget in the order its DescribeProperties gives (VelDialog's first).
//
// Text: one line per widget, indented by two blanks per level below the root, holding the class
// name (IsA()), the name in quotes, and the state that differs from the widget's defaults as
// key=value pairs (see VelDlgValue::ToText for how values are written):
//     VelDlgDialog "connect" style=0x2240200 title="Connect"
//       VelDlgSelectorList "list" lines=["a"] linePositions=[-1] lineFlags=[0x40] selected=[0]
//
// JSON: one object per widget, {"class", "name", every state entry including defaults (null for
// unset texts, icons and grid), "children": [...]}. Flags are written as numbers, reals as JSON
// numbers (null for NaN and infinities).
#pragma once

#include "host/HostExport.h"

#include <string>

class VelDialog;

class VEL_HOST_API VelDialogDump {
public:
    /// The tree under `root` (the root included) as text, each line ending with '\n'; "" for a
    /// null root.
    static std::string Text(const VelDialog* root);
    /// The same, each widget named by `className` instead of IsA().
    using ClassName = std::string (*)(const VelDialog* widget);
    static std::string Text(const VelDialog* root, ClassName className);
    /// The tree under `root` as JSON, indented by `indent` blanks per level (-1: one line);
    /// "null" for a null root.
    static std::string Json(const VelDialog* root, int indent = 2);
};
