// Helpers of the module for the counted references and the object lists that the model
// hands out: each gives back what it holds however the scope is left, also when an error raised
// inside the host passes through.
#pragma once

#include "host/objects/VelObjectLists.h"

#include <utility>

/// Holds one reference that was handed out (by GetFather, GetConnectedShader, GetShader...) and
/// releases it at the end of the scope. A null pointer holds nothing.
template <class T> class VelRmaReference {
public:
    explicit VelRmaReference(T* object = nullptr) : Object(object) {}
    ~VelRmaReference() {
        if (Object)
            Object->Release();
    }
    VelRmaReference(const VelRmaReference&) = delete;
    VelRmaReference& operator=(const VelRmaReference&) = delete;

    T* Get() const { return Object; }
    T* operator->() const { return Object; }
    explicit operator bool() const { return Object != nullptr; }

    /// Gives the reference back now; the holder is empty afterwards.
    void Reset() {
        if (T* former = std::exchange(Object, nullptr))
            former->Release();
    }
    /// Hands the reference over to the caller; the holder is empty afterwards.
    T* Take() { return std::exchange(Object, nullptr); }

private:
    T* Object;
};

/// Releases every non-null entry of a list filled for the caller (one reference per entry) and
/// deletes the list.
inline void VelRmaDeleteList(VelListPtrVelBaseUnknown*& list) {
    if (!list)
        return;
    for (int i = 1; i <= list->Size(); ++i)
        if (VelBaseUnknown* entry = std::exchange((*list)[i], nullptr))
            entry->Release();
    delete list;
    list = nullptr;
}

/// Owns such a list for the length of a scope (VelRmaDeleteList at its end).
class VelRmaListScope {
public:
    explicit VelRmaListScope(VelListPtrVelBaseUnknown* list) : List(list) {}
    ~VelRmaListScope() { VelRmaDeleteList(List); }
    VelRmaListScope(const VelRmaListScope&) = delete;
    VelRmaListScope& operator=(const VelRmaListScope&) = delete;

private:
    VelListPtrVelBaseUnknown* List;
};
