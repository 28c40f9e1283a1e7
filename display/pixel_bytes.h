// One display pixel in an X image's buffer: 1, 2 or 4 bytes, in the server's
// byte order (swapped when it differs from the host's).
#pragma once
#include <cstdint>
#include <cstring>

inline void store_display_pixel(uint8_t* at, unsigned long pixel, int bytes, bool swapped)
{
    if (bytes == 1) {
        *at = uint8_t(pixel);
    } else if (bytes == 2) {
        uint16_t q = uint16_t(pixel);
        if (swapped) q = uint16_t(q << 8 | q >> 8);
        std::memcpy(at, &q, 2);
    } else {
        uint32_t q = uint32_t(pixel);
        if (swapped) q = __builtin_bswap32(q);
        std::memcpy(at, &q, 4);
    }
}

inline unsigned long load_display_pixel(const uint8_t* at, int bytes, bool swapped)
{
    if (bytes == 1) return *at;
    if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return swapped ? uint16_t(v << 8 | v >> 8) : v;
    }
    uint32_t v;
    std::memcpy(&v, at, 4);
    return swapped ? __builtin_bswap32(v) : v;
}
