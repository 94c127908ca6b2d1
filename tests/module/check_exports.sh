#!/usr/bin/env bash
# The module exports exactly the ten factories and the marker. A .so is read with nm -D; a
# Windows DLL with objdump -p (its export name table), given as the second argument (the
# MinGW-w64 x86_64-w64-mingw32-objdump).
set -euo pipefail
library="$1"
objdump="${2:-objdump}"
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
case "$library" in
*.dll)
    actual=$("$objdump" -p "$library" |
             sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
             sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort)
    ;;
*)
    actual=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
    ;;
esac
if [ "$actual" != "$expected" ]; then
    echo "exported symbols of $library differ from the expected eleven:"
    diff <(echo "$expected") <(echo "$actual") || true
    exit 1
fi
echo "$library exports exactly the ten factories and the marker"
