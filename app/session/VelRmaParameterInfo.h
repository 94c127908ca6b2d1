// VelRmaParameterInfo: what the module's parameter dialog (VelIRmaParameterDialog) answers for a
// parameter, asked the way a host asks: the interface is taken from the parameter through the
// object modeler, so the answers are the module's own (catalog texts, its reading of numbers,
// its defaults), not a second reading of the catalogs.
#pragma once

#include "host/model/VelRmaParameterValue.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class VelRmaParameterObject;
class VelRmaShaderManager;

/// The parameter's value as scripts and dumps write it: a boolean, a number, an array of
/// numbers, a text; null for a shader-valued parameter.
nlohmann::json VelRmaValueJson(const std::string& type, const VelRmaParameterValue& value);

/// The default the module's dialog answers (GetDefaultValue) into `value`; false when the
/// parameter has no dialog (the module is not loaded) or the dialog gives no default (a
/// shader-valued parameter).
bool VelRmaModuleDefault(VelRmaParameterObject& parameter, VelRmaParameterValue& value);

/// Everything the dialog answers for one parameter. Each member is null where the dialog
/// answers nothing (E_FAIL).
struct VelRmaParameterInfo {
    std::string Name;
    /// The type with its qualifier ("VelRmaVoid:BSDF"), as the module and the manager match it.
    std::string Type;
    /// False when the parameter offers no dialog; nothing else is then filled.
    bool HasDialog = false;
    nlohmann::json Label, Description, Group, Widget, Unit;
    /// {"min", "max", "step"} for numbers with a range, else null.
    nlohmann::json Range;
    nlohmann::json Default;
    /// [{"value": N, "label": TEXT}] for the enumerated values the dialog has a label for.
    nlohmann::json EnumLabels = nlohmann::json::array();
    /// The shader types (names) that can feed the parameter, from the shader manager.
    std::vector<std::string> FeedingTypes;

    nlohmann::json Json() const;
};

/// Asks the parameter's dialog everything. `manager` (may be null) lists the feeding types.
VelRmaParameterInfo VelRmaDescribeParameter(VelRmaParameterObject& parameter,
                                            VelRmaShaderManager* manager);
