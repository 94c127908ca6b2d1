// The system library's lists: ordered sequences addressed from 1 to Size().
//
// VelListVal<T> holds copies of its elements (for handles, a copy holds one reference). An
// index outside 1..Size() raises VelListIndexError, naming the index and the size; nothing is
// read or written then.
#pragma once

#include "host/HostExport.h"
#include "host/system/VelString.h"
#include "host/system/VelUnicodeString.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

/// Raised by a list for an index outside 1..Size().
class VEL_HOST_API VelListIndexError : public std::out_of_range {
public:
    VelListIndexError(int index, int size);
};

template <class T> class VelListVal {
public:
    VelListVal() = default;

    int Size() const { return static_cast<int>(Items.size()); }

    /// Makes room for `count` elements in all, so that appending up to them moves nothing.
    void Reserve(int count) {
        if (count > 0)
            Items.reserve(static_cast<std::size_t>(count));
    }
    /// Appends one element at the end; its position is the new Size().
    void Append(const T& item) { Items.push_back(item); }
    void Append(T&& item) { Items.push_back(std::move(item)); }

    /// Inserts before position `index` (1..Size()+1).
    void InsertAt(int index, const T& item) {
        if (index < 1 || index > Size() + 1)
            throw VelListIndexError(index, Size());
        Items.insert(Items.begin() + (index - 1), item);
    }

    T& operator[](int index) { return Items[Check(index)]; }
    const T& operator[](int index) const { return Items[Check(index)]; }

    /// The first position holding an element equal to `item`, or 0.
    int Locate(const T& item) const {
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (Items[i] == item)
                return static_cast<int>(i) + 1;
        return 0;
    }

    void RemovePosition(int index) { Items.erase(Items.begin() + Check(index)); }
    void RemoveAll() { Items.clear(); }

    typename std::vector<T>::const_iterator begin() const { return Items.begin(); }
    typename std::vector<T>::const_iterator end() const { return Items.end(); }

private:
    std::size_t Check(int index) const {
        if (index < 1 || index > Size())
            throw VelListIndexError(index, Size());
        return static_cast<std::size_t>(index - 1);
    }

    std::vector<T> Items;
};

using VelListValVelString = VelListVal<VelString>;
using VelListValVelUnicodeString = VelListVal<VelUnicodeString>;
