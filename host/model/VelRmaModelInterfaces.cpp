// Identifiers and metaclasses of the model interfaces, and the pointing records.
#include "host/model/VelIAlias.h"
#include "host/model/VelIRmaParameter.h"
#include "host/model/VelIRmaShader.h"
#include "host/model/VelIRmaShaderSupport.h"
#include "host/model/VelISpecObject.h"
#include "host/objects/VelMetaClass.h"

namespace {
constexpr const char* ModelFramework = "VelRmaModel";

// The model interfaces derive VelBaseUnknown virtually: their pointers need converting.
template <class I> VelMetaClass* InterfaceMeta(const IID& iid, const char* name) {
    // The converter is passed because a virtual base has no fixed offset from the interface, so a
    // plain reinterpretation of the pointer would give a wrong address.
    return VelRetrieveInterfaceMetaObject(iid, name, VelBaseUnknown::MetaObject(), ModelFramework,
                                          &VelInterfaceToObjectOf<I>);
}
} // namespace

// The six identifiers differ only in their last byte, 0x01 to 0x06. A new interface needs a value
// of its own, and existing ones must stay as they are for code built against them.
const IID IID_VelIRmaParameter = {
    0x3e8a5c10, 0x94d2, 0x4b7e, {0xa1, 0x5f, 0x62, 0x0c, 0xd8, 0x37, 0x20, 0x01}};
const IID IID_VelIRmaShader = {
    0x3e8a5c10, 0x94d2, 0x4b7e, {0xa1, 0x5f, 0x62, 0x0c, 0xd8, 0x37, 0x20, 0x02}};
const IID IID_VelISpecObject = {
    0x3e8a5c10, 0x94d2, 0x4b7e, {0xa1, 0x5f, 0x62, 0x0c, 0xd8, 0x37, 0x20, 0x03}};
const IID IID_VelIAlias = {
    0x3e8a5c10, 0x94d2, 0x4b7e, {0xa1, 0x5f, 0x62, 0x0c, 0xd8, 0x37, 0x20, 0x04}};
const IID IID_VelIRmaShaderSupport = {
    0x3e8a5c10, 0x94d2, 0x4b7e, {0xa1, 0x5f, 0x62, 0x0c, 0xd8, 0x37, 0x20, 0x05}};
const IID IID_VelIRmaShaderContainer = {
    0x3e8a5c10, 0x94d2, 0x4b7e, {0xa1, 0x5f, 0x62, 0x0c, 0xd8, 0x37, 0x20, 0x06}};

VelMetaClass* VelIRmaParameter::MetaObject() {
    // Built at the first call and kept in a function static, so later calls return the same
    // metaclass, even when the first call comes from another file's static initialisation.
    static VelMetaClass* meta =
        InterfaceMeta<VelIRmaParameter>(IID_VelIRmaParameter, "VelIRmaParameter");
    return meta;
}

VelMetaClass* VelIRmaShader::MetaObject() {
    static VelMetaClass* meta = InterfaceMeta<VelIRmaShader>(IID_VelIRmaShader, "VelIRmaShader");
    return meta;
}

VelMetaClass* VelISpecObject::MetaObject() {
    static VelMetaClass* meta = InterfaceMeta<VelISpecObject>(IID_VelISpecObject, "VelISpecObject");
    return meta;
}

VelMetaClass* VelIAlias::MetaObject() {
    static VelMetaClass* meta = InterfaceMeta<VelIAlias>(IID_VelIAlias, "VelIAlias");
    return meta;
}

VelMetaClass* VelIRmaShaderSupport::MetaObject() {
    static VelMetaClass* meta =
        InterfaceMeta<VelIRmaShaderSupport>(IID_VelIRmaShaderSupport, "VelIRmaShaderSupport");
    return meta;
}

VelMetaClass* VelIRmaShaderContainer::MetaObject() {
    static VelMetaClass* meta =
        InterfaceMeta<VelIRmaShaderContainer>(IID_VelIRmaShaderContainer, "VelIRmaShaderContainer");
    return meta;
}

namespace {
// The interfaces are known by name (VelBaseUnknown::QueryInterface(const char*)) from the
// moment the library is loaded, not only once a handle of theirs has been used.
[[maybe_unused]] const bool InterfacesRegistered = [] {
    // Only the side effect of these calls counts; their results are dropped. An interface added to
    // this file must be listed here too, or it stays unknown by name until something else calls
    // its MetaObject.
    VelIRmaParameter::MetaObject();
    VelIRmaShader::MetaObject();
    VelISpecObject::MetaObject();
    VelIAlias::MetaObject();
    VelIRmaShaderSupport::MetaObject();
    VelIRmaShaderContainer::MetaObject();
    // The value has no meaning; it gives the constant an initialiser, which makes the calls run at
    // load time.
    return true;
}();
} // namespace

VelSpecPointing::VelSpecPointing(VelBaseUnknown* pointing) : Pointing(pointing) {
    // A null object is allowed: the record then holds nothing and GetAccess answers null.
    if (Pointing)
        Pointing->AddRef();
}

VelSpecPointing::~VelSpecPointing() {
    // Pairs with the AddRef in the constructor. Records cannot be copied, so the reference is
    // given back once.
    if (Pointing)
        Pointing->Release();
}
