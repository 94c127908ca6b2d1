// The module's entry: the ten exported factories, the ten registrations that run when the module
// is loaded (in this order), and the marker export.
#include "host/objects/VelComponentDictionary.h"
#include "mapping/VelRmaShaderMappingManipulator.h"
#include "module/ModuleExport.h"
#include "module/VelRmaTie.h"
#include "parameters/VelRmaParameterBooleanDialog.h"
#include "parameters/VelRmaParameterColorDialog.h"
#include "parameters/VelRmaParameterIntegerDialog.h"
#include "parameters/VelRmaParameterScalarDialog.h"
#include "parameters/VelRmaParameterShaderDialog.h"
#include "parameters/VelRmaParameterStringDialog.h"
#include "parameters/VelRmaParameterTextureDialog.h"
#include "parameters/VelRmaParameterVectorDialog.h"
#include "shader/VelRmaShaderDialog.h"

// CreateTIE<Interface><Class>: the factory of the adapter of Interface for extension Class.
#define VELRMA_FACTORY(Interface, Class, Tie)                                                      \
    VELRMA_EXPORT IUnknown* CreateTIE##Interface##Class(VelBaseUnknown* object,                    \
                                                        VelBaseUnknown* second) {                  \
        return Tie<Class>::Create(object, second);                                                 \
    }

// Each line defines one exported function, its name joined from the first two arguments, here
// CreateTIEVelIRmaParameterDialogVelRmaParameterBooleanDialog. It has C linkage, so renaming a
// class also renames the exported symbol and the registration below must follow. The third
// argument has to be the adapter template made for that interface.
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterBooleanDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterColorDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterIntegerDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterScalarDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterShaderDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterStringDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterTextureDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIRmaParameterDialog, VelRmaParameterVectorDialog, VelRmaParameterDialogTie)
VELRMA_FACTORY(VelIMaterialEditorDialog, VelRmaShaderDialog, VelRmaMaterialEditorDialogTie)
VELRMA_FACTORY(VelIRmaMappingManipulatorMaterial, VelRmaShaderMappingManipulator,
               VelRmaMappingManipulatorTie)

VELRMA_EXPORT int ORVANTEK_ZEB2_INTERNAL_VelRmaManagerView() {
    // A constant answer that depends on no state of the module.
    return 1;
}

namespace {

// One registration: the interface's metaclass first, then the extension class's (made now if
// its accessor has not made it yet), then the dictionary entry, which lives as long as the
// module.
template <class Interface, class Extension>
VelFillDictionary Register(VelExtensionFactory factory) {
    // Both metaclasses are fetched into locals because C++ leaves the order in which a call's
    // arguments are evaluated open; written inside the call below, either could be made first.
    VelMetaClass* interfaceMeta = Interface::MetaObject();
    // This runs while the module loads, possibly before other files' static objects are
    // constructed. The class's metaclass pointer is initialised with a constant null, which
    // happens before any such construction, so the accessor reliably sees null or a finished
    // metaclass.
    VelMetaClass* classMeta = Extension::MetaObject();
    // The returned object is constructed directly in the static that receives it, so no temporary
    // entry is made and destroyed on the way.
    return VelFillDictionary(classMeta, interfaceMeta, factory, nullptr, 1);
}

// Static objects of one translation unit are constructed in the order they are defined.
const VelFillDictionary Registration1 =
    Register<VelIRmaParameterDialog, VelRmaParameterBooleanDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterBooleanDialog);
// The factories all have the same function type, so the compiler accepts any of them here. The
// interface and class in the angle brackets and in the factory's name must be kept in step by
// hand.
const VelFillDictionary Registration2 =
    Register<VelIRmaParameterDialog, VelRmaParameterColorDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterColorDialog);
// Nothing reads these objects by name; constructing them is their whole purpose, and deleting one
// drops its registration without a compile error.
const VelFillDictionary Registration3 =
    Register<VelIRmaParameterDialog, VelRmaParameterIntegerDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterIntegerDialog);
const VelFillDictionary Registration4 =
    Register<VelIRmaParameterDialog, VelRmaParameterScalarDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterScalarDialog);
const VelFillDictionary Registration5 =
    Register<VelIRmaParameterDialog, VelRmaParameterShaderDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterShaderDialog);
const VelFillDictionary Registration6 =
    Register<VelIRmaParameterDialog, VelRmaParameterStringDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterStringDialog);
const VelFillDictionary Registration7 =
    Register<VelIRmaParameterDialog, VelRmaParameterTextureDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterTextureDialog);
const VelFillDictionary Registration8 =
    Register<VelIRmaParameterDialog, VelRmaParameterVectorDialog>(
        &CreateTIEVelIRmaParameterDialogVelRmaParameterVectorDialog);
// The only registration for the material editor interface; its factory makes a
// VelRmaMaterialEditorDialogTie instead of the parameter adapter.
const VelFillDictionary Registration9 = Register<VelIMaterialEditorDialog, VelRmaShaderDialog>(
    &CreateTIEVelIMaterialEditorDialogVelRmaShaderDialog);
// FindMappingDelegate queries connected shaders for this same interface, so one of them may answer
// through an adapter registered here, and a request can then pass along a chain of shaders.
const VelFillDictionary Registration10 =
    Register<VelIRmaMappingManipulatorMaterial, VelRmaShaderMappingManipulator>(
        &CreateTIEVelIRmaMappingManipulatorMaterialVelRmaShaderMappingManipulator);

} // namespace
