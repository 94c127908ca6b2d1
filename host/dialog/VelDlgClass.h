// Metaclass accessors of the toolkit classes.
//
// Every toolkit class has a static MetaObject() and overrides the three accessors of
// VelBaseUnknown. The metaclass chain follows the toolkit hierarchy (VelDlgDialog ->
// VelDlgWindow -> VelDialog -> VelCommand -> VelBaseUnknown), so IsAKindOf answers as the
// class's place in the toolkit. Classes derived outside the toolkit override the accessors with
// their own metaclass, whose base they choose (often VelDlgFrame::MetaObject()).
#pragma once

#include "host/objects/VelMetaClass.h"

/// Declares MetaObject() and the three accessor overrides inside a toolkit class.
#define VEL_DLG_DECLARE_CLASS()                                                                    \
public:                                                                                            \
    static VelMetaClass* MetaObject();                                                             \
    VelMetaClass* GetMetaObject() const override;                                                  \
    const char* IsA() const override;                                                              \
    int IsAKindOf(const char* name) const override;

/// Defines them in the class's source: a plain class (kind 1, late type "VelNull") whose
/// metaclass base is that of `Base`, registered by `Framework`.
#define VEL_DLG_DEFINE_CLASS(Class, Base, Framework)                                               \
    VelMetaClass* Class::MetaObject() {                                                            \
        static VelMetaClass* meta =                                                                \
            fct_RetrieveMetaObject(#Class, TypeOfClass_Implementation, Base::MetaObject(),         \
                                   VelNullLateType, Framework, sizeof(Class));                     \
        return meta;                                                                               \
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

/// Framework names of the toolkit's metaclasses.
#define VEL_DLG_FRAMEWORK "VelDialog"
#define VEL_RMA_WIDGETS_FRAMEWORK "VelRmaWidgets"
