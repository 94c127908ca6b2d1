// VelFlatMap: a hash map kept in one array (open addressing, linear probing), for tables that are
// asked far more often than they change, or that a panel fills and empties by the thousand (the
// object modeler's adapters, the catalogs' merged texts): a node-based map would allocate a node
// per entry and chase a pointer per look-up, this one only grows its array.
//
// Unlike std::unordered_map, inserting or erasing moves other entries: no pointer or reference
// into the map stays valid across a change.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <class Key, class Value, class Hash = std::hash<Key>> class VelFlatMap {
public:
    /// The value held for `key`, or null.
    Value* Find(const Key& key) {
        if (Count == 0)
            return nullptr;
        for (std::size_t at = Home(key);; at = (at + 1) & Mask()) {
            Slot& slot = Slots[at];
            if (!slot.Used)
                return nullptr;
            if (slot.Entry.first == key)
                return &slot.Entry.second;
        }
    }
    const Value* Find(const Key& key) const { return const_cast<VelFlatMap*>(this)->Find(key); }

    /// Holds `value` for `key`, replacing what was held.
    void Set(const Key& key, Value value) {
        if (2 * (Count + 1) > Slots.size())
            Grow();
        for (std::size_t at = Home(key);; at = (at + 1) & Mask()) {
            Slot& slot = Slots[at];
            if (!slot.Used) {
                slot.Used = true;
                slot.Entry = {key, std::move(value)};
                ++Count;
                return;
            }
            if (slot.Entry.first == key) {
                slot.Entry.second = std::move(value);
                return;
            }
        }
    }

    /// Forgets `key`; answers whether it was held.
    bool Erase(const Key& key) {
        if (Count == 0)
            return false;
        std::size_t at = Home(key);
        for (;; at = (at + 1) & Mask()) {
            if (!Slots[at].Used)
                return false;
            if (Slots[at].Entry.first == key)
                break;
        }
        // Backward shift: later entries of the same run move up, so no search stops early.
        std::size_t hole = at;
        for (std::size_t next = (hole + 1) & Mask(); Slots[next].Used; next = (next + 1) & Mask()) {
            const std::size_t home = Home(Slots[next].Entry.first);
            const bool movable =
                hole <= next ? (home <= hole || home > next) : (home <= hole && home > next);
            if (movable) {
                Slots[hole].Entry = std::move(Slots[next].Entry);
                hole = next;
            }
        }
        Slots[hole].Used = false;
        Slots[hole].Entry = {};
        --Count;
        return true;
    }

    std::size_t Size() const { return Count; }

private:
    struct Slot {
        bool Used = false;
        std::pair<Key, Value> Entry{};
    };

    std::size_t Mask() const { return Slots.size() - 1; }
    std::size_t Home(const Key& key) const {
        // Mixed, so that keys differing only in their low bits (aligned pointers) spread out.
        std::size_t hash = Hash()(key);
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        return hash & Mask();
    }

    void Grow() {
        std::vector<Slot> former = std::move(Slots);
        Slots.assign(former.empty() ? 16 : 2 * former.size(), Slot{});
        Count = 0;
        for (Slot& slot : former)
            if (slot.Used)
                Set(slot.Entry.first, std::move(slot.Entry.second));
    }

    std::vector<Slot> Slots;
    std::size_t Count = 0;
};
