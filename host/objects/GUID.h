// Class and interface identifiers.
#pragma once

#include "host/HostExport.h"

#include <cstdint>
#include <cstring>
#include <string>

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;

inline bool operator==(const GUID& left, const GUID& right) {
    return std::memcmp(&left, &right, sizeof(GUID)) == 0;
}
inline bool operator!=(const GUID& left, const GUID& right) {
    return !(left == right);
}

/// A stable identifier derived from a text (the same text always gives the same GUID, on every
/// run and machine). The object modeler derives class identifiers from "framework/class".
VEL_HOST_API GUID VelGuidFromName(const std::string& text);

/// The registry form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lower-case.
VEL_HOST_API std::string VelGuidToString(const GUID& id);

struct VelGuidHash {
    std::size_t operator()(const GUID& id) const {
        std::uint64_t a, b;
        std::memcpy(&a, &id, 8);
        std::memcpy(&b, reinterpret_cast<const char*>(&id) + 8, 8);
        return static_cast<std::size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

/// The identifier every object answers with itself (the component's identity).
extern VEL_HOST_API const IID IID_IUnknown;
extern VEL_HOST_API const IID IID_IDispatch;
extern VEL_HOST_API const IID IID_VelBaseUnknown;
