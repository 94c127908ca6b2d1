/*
 * Appends entries in call order and searches them from the front, so the earliest of several equal
 * keys is found.
 */
#include "host/dialog/VelDlgProperties.h"

void VelDlgProperties::Add(const std::string& key, VelDlgValue value, bool atDefault) {
    Entries.push_back({key, std::move(value), atDefault});
}

// The result points into Entries, so a later Add may invalidate it.
const VelDlgProperties::Entry* VelDlgProperties::Find(const std::string& key) const {
    for (const Entry& entry : Entries)
        if (entry.Key == key)
            return &entry;
    return nullptr;
}
