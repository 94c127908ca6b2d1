// VelRmaStepNames: names a history step after what it changed, in the words of the panels that
// show it: "Roughness 0.5 → 0.7", "Connect Tint to Grain", "Disconnect Bump", "Reset Angle".
// Labels are those the module's parameter dialog gives (else the parameter's display name, else
// its name); values are written as the row shows them (in its unit, with the row's precision,
// trailing zeros dropped; enumerated integers by their label). The editor's action steps name
// every step of their history this way (VelRmaChangeHistory::SetStepNamer).
#pragma once

#include "host/HostExport.h"

#include <string>

struct VelRmaHistoryStep;
class VelRmaParameterObject;
class VelRmaShaderObject;
struct VelRmaParameterValue;

/// The said name of a step that sets parameters back to their defaults: the step is then named
/// "Reset " and the labels of what it changed.
VEL_HOST_API extern const char* const VelRmaResetStepName;

/// The name of `step` built from its changes (see the top of this file); "" when its changes
/// say nothing a person would recognise (the said name is then kept).
VEL_HOST_API std::string VelRmaStepName(const VelRmaHistoryStep& step);

/// The label a panel shows for `parameter`.
VEL_HOST_API std::string VelRmaParameterLabel(VelRmaParameterObject& parameter);
/// `value` of `parameter` as its row shows it.
VEL_HOST_API std::string VelRmaShownValue(VelRmaParameterObject& parameter,
                                          const VelRmaParameterValue& value);
/// The name a panel shows for `shader`: its display name, else its name.
VEL_HOST_API std::string VelRmaShaderLabel(const VelRmaShaderObject& shader);
