/*
 * Gives objects their reference count, their answers to QueryInterface and their place in a
 * component. The parts of a component are linked through Impl, and GetImpl(0) follows the links to
 * the primary object, which keeps the state and answers interface questions for the others. What
 * the primary object does not answer itself goes on to VelComponentDictionary. Construction and
 * destruction keep VelObjectLedger in step with the live objects.
 */
#include "host/objects/VelBaseUnknown.h"

#include "host/objects/VelAllocationFaults.h"
#include "host/objects/VelComponentDictionary.h"
#include "host/objects/VelMetaClass.h"
#include "host/objects/VelObjectLedger.h"
#include "host/objects/VelObjectMemory.h"

#include <new>

VelBaseUnknown::VelBaseUnknown() {
    VelObjectLedger::Enter(this);
}

VelBaseUnknown::~VelBaseUnknown() {
    VelObjectLedger::Leave(this);
}

HRESULT VelBaseUnknown::QueryInterface(const GUID& iid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // A bound part hands the question to the primary object, so IID_IUnknown gives the same
    // pointer whichever part is asked. The primary object has a null Impl and goes on to the tests
    // below.
    if (Impl)
        return GetImpl(0)->QueryInterface(iid, object);
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_VelBaseUnknown) {
        AddRef();
        *object = this;
        return S_OK;
    }
    return VelComponentDictionary::Get().QueryExtension(this, iid, object);
}

unsigned long VelBaseUnknown::AddRef() {
    return static_cast<unsigned long>(++RefCount);
}

unsigned long VelBaseUnknown::Release() {
    // The count is copied first because the object, RefCount included, is gone after delete.
    const long count = --RefCount;
    if (count == 0)
        delete this;
    return count < 0 ? 0 : static_cast<unsigned long>(count);
}

long VelBaseUnknown::GetTypeInfoCount(unsigned int* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

long VelBaseUnknown::GetTypeInfo(unsigned int, unsigned long, ITypeInfo** info) {
    if (!info)
        return E_POINTER;
    *info = nullptr;
    return DISP_E_BADINDEX;
}

long VelBaseUnknown::GetIDsOfNames(const GUID&, unsigned short**, unsigned int count, unsigned long,
                                   long* ids) {
    // A null array is accepted when count is 0, since nothing is written then.
    if (!ids && count > 0)
        return E_POINTER;
    for (unsigned int i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

long VelBaseUnknown::Invoke(long, const GUID&, unsigned long, unsigned short, DISPPARAMS*, VARIANT*,
                            EXCEPINFO*, unsigned int*) {
    return DISP_E_MEMBERNOTFOUND;
}

VelBaseUnknown* VelBaseUnknown::QueryInterface(const char* interfaceName) const {
    VelMetaClass* meta = VelFindMetaObject(interfaceName);
    if (!meta || meta->GetTypeOfClass() != TypeOfClass_Interface)
        return nullptr;
    void* found = nullptr;
    // The cast is needed because a successful query changes a reference count. That reference
    // passes to the caller with the returned object.
    const_cast<VelBaseUnknown*>(this)->QueryInterface(meta->GetClassId(), &found);
    return meta->InterfaceToObject(found);
}

VelMetaClass* VelBaseUnknown::MetaObject() {
    static VelMetaClass* meta =
        fct_RetrieveMetaObject("VelBaseUnknown", TypeOfClass_Implementation, nullptr,
                               VelNullLateType, "VelSystem", sizeof(VelBaseUnknown));
    return meta;
}

VelMetaClass* VelBaseUnknown::GetMetaObject() const {
    return MetaObject();
}

const char* VelBaseUnknown::IsA() const {
    return GetMetaObject()->GetName();
}

int VelBaseUnknown::IsAKindOf(const char* name) const {
    return GetMetaObject()->IsAKindOf(name);
}

VelBaseUnknown* VelBaseUnknown::GetImpl(int level) const {
    if (level == 1)
        return Impl;
    const VelBaseUnknown* primary = this;
    // For an adapter bound to an extension object that is bound to a primary object, this takes
    // two steps. The links must end in an object with a null Impl.
    while (primary->Impl)
        primary = primary->Impl;
    return const_cast<VelBaseUnknown*>(primary);
}

void VelBaseUnknown::SetImpl(VelBaseUnknown* extended) {
    // An object linked to itself would keep the loop in GetImpl(0) running forever, so binding to
    // itself counts as unbinding.
    Impl = extended == this ? nullptr : extended;
}

int VelBaseUnknown::IsNull() const {
    return GetImpl(0)->State == ComponentState_Detached;
}

int VelBaseUnknown::IsEqual(const VelBaseUnknown* other) const {
    return other && GetImpl(0) == other->GetImpl(0);
}

void VelBaseUnknown::ChangeComponentState(ENUMComponentState state) {
    GetImpl(0)->State = state;
}

void* VelBaseUnknown::operator new(std::size_t size) noexcept {
    if (VelAllocationFaults::ShouldFail())
        return nullptr;
    return VelObjectMemory::Allocate(size);
}

void VelBaseUnknown::operator delete(void* memory, std::size_t size) noexcept {
    VelObjectMemory::Free(memory, size);
}
