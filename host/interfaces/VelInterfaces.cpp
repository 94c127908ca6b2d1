// Identifiers and metaclasses of the interfaces that the rendering-material UI module implements.
#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/interfaces/VelIRmaParameterDialog.h"

namespace {
// Passed with each registration below, so the three interfaces are filed under one framework name.
constexpr const char* InterfacesFramework = "VelRmaInterfaces";
}

// The three identifiers differ only in their last byte (0x01, 0x02, 0x03), so a new one copied
// from here needs a last byte of its own.
const IID IID_VelIRmaParameterDialog = {
    0x7c41d2a0, 0x51b3, 0x4e0f, {0x8a, 0x61, 0x3f, 0x02, 0xd4, 0x9b, 0x10, 0x01}};
const IID IID_VelIMaterialEditorDialog = {
    0x7c41d2a0, 0x51b3, 0x4e0f, {0x8a, 0x61, 0x3f, 0x02, 0xd4, 0x9b, 0x10, 0x02}};
const IID IID_VelIRmaMappingManipulatorMaterial = {
    0x7c41d2a0, 0x51b3, 0x4e0f, {0x8a, 0x61, 0x3f, 0x02, 0xd4, 0x9b, 0x10, 0x03}};

VelMetaClass* VelIRmaParameterDialog::MetaObject() {
    // The static is initialised on the first call, once even if threads race, and later calls
    // return the same pointer. The base's metaclass is fetched during that initialisation, before
    // this one is requested.
    static VelMetaClass* meta =
        VelRetrieveInterfaceMetaObject(IID_VelIRmaParameterDialog, "VelIRmaParameterDialog",
                                       VelBaseUnknown::MetaObject(), InterfacesFramework);
    return meta;
}

VelMetaClass* VelIMaterialEditorDialog::MetaObject() {
    static VelMetaClass* meta =
        VelRetrieveInterfaceMetaObject(IID_VelIMaterialEditorDialog, "VelIMaterialEditorDialog",
                                       VelBaseUnknown::MetaObject(), InterfacesFramework);
    return meta;
}

VelMetaClass* VelIRmaMappingManipulatorMaterial::MetaObject() {
    // The identifier and the name text must both be those of this class.
    static VelMetaClass* meta = VelRetrieveInterfaceMetaObject(
        IID_VelIRmaMappingManipulatorMaterial, "VelIRmaMappingManipulatorMaterial",
        VelBaseUnknown::MetaObject(), InterfacesFramework);
    return meta;
}
