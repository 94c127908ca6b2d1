/*
 * Defines the root interface identifiers, derives stable identifiers from text with two chained
 * FNV-1a passes, and prints identifiers in registry form.
 */
#include "host/objects/GUID.h"

#include <cstdio>

const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_VelBaseUnknown = {
    0x5b1e0c61, 0x2f0a, 0x4c1e, {0x9a, 0x3d, 0x10, 0x7e, 0x44, 0x01, 0x00, 0x01}};

namespace {
std::uint64_t Fnv1a(const std::string& text, std::uint64_t seed) {
    std::uint64_t hash = seed;
    // Reading bytes as unsigned char keeps the result the same where plain char is signed. An
    // empty text returns the seed.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001B3ull;
    }
    return hash;
}
} // namespace

GUID VelGuidFromName(const std::string& text) {
    const std::uint64_t high = Fnv1a(text, 0xCBF29CE484222325ull);
    const std::uint64_t low = Fnv1a(text, high ^ 0x84222325CBF29CE4ull);
    GUID id;
    // `high` gives its top 32 bits, the next 16, then its lowest 12. Bits 12 to 15 give way to the
    // version nibble: low bits 0xABCD become 0x8BCD.
    id.Data1 = static_cast<std::uint32_t>(high >> 32);
    id.Data2 = static_cast<std::uint16_t>(high >> 16);
    // Version nibble 8 ("custom"), RFC 4122 variant: recognisably a derived identifier.
    id.Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x8000);
    // Shifts run from 56 down to 0, so the bytes do not depend on the machine's byte order.
    for (int i = 0; i < 8; ++i)
        id.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
    id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3F) | 0x80);
    return id;
}

std::string VelGuidToString(const GUID& id) {
    // The text takes 38 characters plus the terminator, so 40 is enough.
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                  id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}
