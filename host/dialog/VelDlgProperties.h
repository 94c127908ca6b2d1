// VelDlgProperties: the state of one widget as an ordered list of named values, which every
// widget class fills in DescribeProperties and which the text and JSON dumps render.
//
// Each entry says whether it holds the widget's default (for example sensitivity 8 or an unset
// title): the JSON dump shows every entry, the text dump leaves defaults out.
#pragma once

#include "host/HostExport.h"
#include "host/dialog/VelDlgValue.h"

#include <string>
#include <vector>

class VEL_HOST_API VelDlgProperties {
public:
    struct Entry {
        std::string Key;
        VelDlgValue Value;
        bool AtDefault;
    };

    /// Appends an entry; a key given twice appears twice.
    void Add(const std::string& key, VelDlgValue value, bool atDefault = false);

    const std::vector<Entry>& GetEntries() const { return Entries; }
    /// The first entry called `key`, or null.
    const Entry* Find(const std::string& key) const;

private:
    std::vector<Entry> Entries;
};
