// Interface adapters: one class per registration (an interface I and the extension class E that
// implements it), all made from the templates below.
//
// An adapter is an instance of the host's interface class. Its fields are, in order: the
// implementation pointer (the extension object, filled by the object modeler), its reference
// count and the second object pointer (the component's controlling object). Reference
// counting, queries, destruction and the dispatch operations are handed to the object
// modeler's Tie_* functions; every interface operation is forwarded by name to the operation of
// the same name on the extension object, unchanged in both directions.
//
// Class-wide data, one of each per adapter class: the adapter metaclass (made once, by the
// factory or GetMetaObject, and kept) and the call-context slot (overwritten by every factory
// call, read by every forwarded call of every adapter of the class).
#pragma once

#include "host/interfaces/VelIMaterialEditorDialog.h"
#include "host/interfaces/VelIRmaMappingManipulatorMaterial.h"
#include "host/interfaces/VelIRmaParameterDialog.h"
#include "host/objects/Tie.h"

#include <utility>

/// The creation function of extension class E: one new instance, or null.
template <class E> VelBaseUnknown* VelRmaCreateExtension() {
    return new E;
}

// I: the interface class; E: the extension class; Adapter: the most derived adapter class, which
// adds the interface's forwarding operations.
template <class I, class E, class Adapter> class VelRmaTie : public I {
public:
    using Interface = I;
    using Extension = E;

    /// The factory: the adapter the object modeler already has for this object and interface,
    /// or a new one handed to Tie_Construct; null when the allocation fails.
    static IUnknown* Create(VelBaseUnknown* object, VelBaseUnknown* second) {
        if (IUnknown* existing = Tie_Link(object, second, I::ClassId()))
            return existing;
        auto* adapter = new Adapter;
        if (!adapter)
            return nullptr;
        VelMetaClass* adapterMeta = AdapterMetaObject();
        VelMetaClass* classMeta = E::MetaObject();
        CallContext =
            Tie_Construct(adapter, adapterMeta, &adapter->Implementation, 1, object,
                          classMeta->GetClassId(), classMeta->GetTypeOfClass(), CallContext,
                          &VelRmaCreateExtension<E>, second, &adapter->SecondObject);
        return adapter;
    }

    /// The adapter metaclass, made on first use; stays null (and is tried again next time) when
    /// its allocation fails.
    static VelMetaClass* AdapterMetaObject() {
        if (!AdapterMeta)
            AdapterMeta =
                new VelMetaClass(I::ClassId(), I::MetaObject()->GetName(), I::MetaObject(),
                                 E::MetaObject(), TypeOfClass_TieAdapter);
        return AdapterMeta;
    }

    HRESULT QueryInterface(const GUID& iid, void** object) override {
        return Tie_Query(this, Implementation, SecondObject, AdapterMeta, 1, iid, object);
    }
    unsigned long AddRef() override { return Tie_AddRef(Implementation, Kind(), &RefCount); }
    unsigned long Release() override {
        int destroy = 0;
        const unsigned long count =
            Tie_Release(&destroy, &Implementation, SecondObject, Kind(), &RefCount);
        if (destroy)
            delete this;
        return count;
    }
    long GetTypeInfoCount(unsigned int* count) override {
        return Tie_GetTypeInfoCount(this, AdapterMeta, count);
    }
    long GetTypeInfo(unsigned int index, unsigned long locale, ITypeInfo** info) override {
        return Tie_GetTypeInfo(this, AdapterMeta, index, locale, info);
    }
    long GetIDsOfNames(const GUID& iid, unsigned short** names, unsigned int count,
                       unsigned long locale, long* ids) override {
        return Tie_GetIDsOfNames(this, AdapterMeta, iid, names, count, locale, ids);
    }
    long Invoke(long id, const GUID& iid, unsigned long locale, unsigned short flags,
                DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* failure,
                unsigned int* failedArgument) override {
        return Tie_Invoke(this, AdapterMeta, id, iid, locale, flags, parameters, result, failure,
                          failedArgument);
    }
    using VelBaseUnknown::QueryInterface;

    ~VelRmaTie() override { Tie_Destruct(this, &Implementation, Kind(), RefCount); }

    VelMetaClass* GetMetaObject() const override { return AdapterMetaObject(); }

protected:
    /// Forwards one interface call to the extension object. With a call context, the receiver
    /// is the object Tie_StackCtx::Run gives, and the record is restored when the call ends,
    /// also when it leaves by an exception.
    template <class Operation, class... Arguments>
    decltype(auto) Forward(Operation operation, Arguments&&... arguments) {
        VelBaseUnknown* receiver = Implementation;
        Tie_StackCtx record;
        ContextRestore restore;
        if (CallContext) {
            receiver = record.Run(CallContext, Implementation);
            restore.Record = &record;
        }
        return (static_cast<E*>(receiver)->*operation)(std::forward<Arguments>(arguments)...);
    }

private:
    struct ContextRestore {
        Tie_StackCtx* Record = nullptr;
        ~ContextRestore() {
            if (Record)
                *Record->Location = Record->Saved;
        }
    };

    ENUMTypeOfClass Kind() const {
        return AdapterMeta ? AdapterMeta->GetTypeOfClass() : TypeOfClass_TieAdapter;
    }

    VelBaseUnknown* Implementation = nullptr;
    long RefCount = 0;
    VelBaseUnknown* SecondObject = nullptr;

    static VelMetaClass* AdapterMeta;
    static VelBaseUnknown* CallContext;
};

template <class I, class E, class A> VelMetaClass* VelRmaTie<I, E, A>::AdapterMeta = nullptr;
template <class I, class E, class A> VelBaseUnknown* VelRmaTie<I, E, A>::CallContext = nullptr;

/// The adapter of VelIRmaParameterDialog for extension class E.
template <class E>
class VelRmaParameterDialogTie final
    : public VelRmaTie<VelIRmaParameterDialog, E, VelRmaParameterDialogTie<E>> {
public:
    HRESULT CreateFrame(VelDialog* parent, VelDlgFrame** frame) override {
        return this->Forward(&E::CreateFrame, parent, frame);
    }
    HRESULT GetLabel(VelUnicodeString& label) override {
        return this->Forward(&E::GetLabel, label);
    }
    HRESULT GetDescription(VelUnicodeString& description) override {
        return this->Forward(&E::GetDescription, description);
    }
    HRESULT GetGroup(VelUnicodeString& group) override {
        return this->Forward(&E::GetGroup, group);
    }
    HRESULT GetDefaultValue(void* value) override {
        return this->Forward(&E::GetDefaultValue, value);
    }
    HRESULT GetRange(void* min, void* max, void* step) override {
        return this->Forward(&E::GetRange, min, max, step);
    }
    HRESULT GetEnumLabel(const int& value, VelUnicodeString& label) override {
        return this->Forward(&E::GetEnumLabel, value, label);
    }
    HRESULT GetWidget(VelString& widget) override { return this->Forward(&E::GetWidget, widget); }
    HRESULT GetUnit(VelString& unit) override { return this->Forward(&E::GetUnit, unit); }
};

/// The adapter of VelIMaterialEditorDialog for extension class E.
template <class E>
class VelRmaMaterialEditorDialogTie final
    : public VelRmaTie<VelIMaterialEditorDialog, E, VelRmaMaterialEditorDialogTie<E>> {
public:
    VelDlgFrame* CreateEditorFrame(VelDialog* parent) override {
        return this->Forward(&E::CreateEditorFrame, parent);
    }
    void EditorHook1() override { this->Forward(&E::EditorHook1); }
    void EditorHook2() override { this->Forward(&E::EditorHook2); }
    void EditorHook3() override { this->Forward(&E::EditorHook3); }
};

/// The adapter of VelIRmaMappingManipulatorMaterial for extension class E. The extension declares
/// its operations in an order of its own; they are reached by name.
template <class E>
class VelRmaMappingManipulatorTie final
    : public VelRmaTie<VelIRmaMappingManipulatorMaterial, E, VelRmaMappingManipulatorTie<E>> {
public:
    std::intptr_t GetMappingHandle() override { return this->Forward(&E::GetMappingHandle); }
    HRESULT MappingRequestA(void* request) override {
        return this->Forward(&E::MappingRequestA, request);
    }
    HRESULT MappingRequestB(void* request) override {
        return this->Forward(&E::MappingRequestB, request);
    }
    HRESULT GetMappingTripleA(double* first, double* second, double* third) override {
        return this->Forward(&E::GetMappingTripleA, first, second, third);
    }
    HRESULT GetMappingNumberA(double* number) override {
        return this->Forward(&E::GetMappingNumberA, number);
    }
    HRESULT MappingRequestC(void* request) override {
        return this->Forward(&E::MappingRequestC, request);
    }
    HRESULT GetMappingNumberB(double* number) override {
        return this->Forward(&E::GetMappingNumberB, number);
    }
    HRESULT GetMappingNumberC(double* number) override {
        return this->Forward(&E::GetMappingNumberC, number);
    }
    HRESULT GetMappingFlag(unsigned char* flag) override {
        return this->Forward(&E::GetMappingFlag, flag);
    }
    HRESULT GetMappingTripleB(double* first, double* second, double* third) override {
        return this->Forward(&E::GetMappingTripleB, first, second, third);
    }
    HRESULT MappingRequestD(void* request) override {
        return this->Forward(&E::MappingRequestD, request);
    }
    HRESULT MappingRequestE(void* request) override {
        return this->Forward(&E::MappingRequestE, request);
    }
    HRESULT MappingRequestF(void* request) override {
        return this->Forward(&E::MappingRequestF, request);
    }
    HRESULT MappingRequestG(void* request) override {
        return this->Forward(&E::MappingRequestG, request);
    }
    HRESULT MappingRequestH(void* request) override {
        return this->Forward(&E::MappingRequestH, request);
    }
};
