#!/usr/bin/env bash
# The module exports exactly the ten factories and the marker.
set -euo pipefail
library="$1"
expected="CreateTIEVelIMaterialEditorDialogVelRmaShaderDialog
CreateTIEVelIRmaMappingManipulatorMaterialVelRmaShaderMappingManipulator
CreateTIEVelIRmaParameterDialogVelRmaParameterBooleanDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterColorDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterIntegerDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterScalarDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterShaderDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterStringDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterTextureDialog
CreateTIEVelIRmaParameterDialogVelRmaParameterVectorDialog
ORVANTEK_ZEB2_INTERNAL_VelRmaManagerView"
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
if [ "$actual" != "$expected" ]; then
    echo "exported symbols of $library differ from the expected eleven:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
echo "$library exports exactly the ten factories and the marker"
