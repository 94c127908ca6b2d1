// The metaclass accessors that every class of the module declares right after its destructor.
//
// Each class owns one class-wide metaclass pointer, null when the module is loaded and set on the
// first use of any accessor (or by the class's registration), never reset. MetaObject() is the
// static getter; GetMetaObject() answers the same without using the object.
#pragma once

#include "host/objects/VelMetaClass.h"

/// The framework every class of the module is registered with.
constexpr const char* VelRmaFramework = "RenderingMaterialUI";

// Leaves the access public.
#define VELRMA_DECLARE_CLASS                                                                       \
public:                                                                                            \
    VelMetaClass* GetMetaObject() const override;                                                  \
    const char* IsA() const override;                                                              \
    int IsAKindOf(const char* name) const override;                                                \
    static VelMetaClass* MetaObject();                                                             \
                                                                                                   \
private:                                                                                           \
    static VelMetaClass* ClassMeta;                                                                \
                                                                                                   \
public:

// Kind is an ENUMTypeOfClass, BaseMeta an expression giving the base metaclass (evaluated only
// when the metaclass is first made), LateType the late type text.
#define VELRMA_IMPLEMENT_CLASS(Class, Kind, BaseMeta, LateType)                                    \
    VelMetaClass* Class::ClassMeta = nullptr;                                                      \
    VelMetaClass* Class::MetaObject() {                                                            \
        if (!ClassMeta)                                                                            \
            ClassMeta = fct_RetrieveMetaObject(#Class, Kind, BaseMeta, LateType, VelRmaFramework,  \
                                               sizeof(Class));                                     \
        return ClassMeta;                                                                          \
    }                                                                                              \
    VelMetaClass* Class::GetMetaObject() const {                                                   \
        return MetaObject();                                                                       \
    }                                                                                              \
    const char* Class::IsA() const {                                                               \
        return MetaObject()->GetName();                                                            \
    }                                                                                              \
    int Class::IsAKindOf(const char* name) const {                                                 \
        return MetaObject()->IsAKindOf(name);                                                      \
    }

/// An extension class: kind 2, base VelBaseUnknown's metaclass, the late type it extends.
#define VELRMA_IMPLEMENT_EXTENSION(Class, LateType)                                                \
    VELRMA_IMPLEMENT_CLASS(Class, TypeOfClass_CodeExtension, VelBaseUnknown::MetaObject(), LateType)
