// The byte-offset compression of CBF binary sections: each value is stored
// as its difference from the previous one (the first from 0): one signed
// byte, or the byte 0x80 and a little-endian signed 16-bit difference, or
// 0x80, the 16-bit 0x8000 and a little-endian signed 32-bit difference.
// Values accumulate in 32 bits with wrap-around. The decoders need no CBF
// library: miniCBF files are decoded in memory with them.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr size_t byte_offset_longest_step = 7;  // 0x80, 0x8000 and a 32-bit difference

// One step at p, which has at least byte_offset_longest_step readable bytes.
inline const unsigned char* byte_offset_step(const unsigned char* p, uint32_t& acc)
{
    if (p[0] != 0x80) {
        acc += uint32_t(int32_t(int8_t(p[0])));
        return p + 1;
    }
    int16_t e = int16_t(uint16_t(p[1] | (p[2] << 8)));
    if (e != -32768) {
        acc += uint32_t(int32_t(e));
        return p + 3;
    }
    acc += uint32_t(p[3]) | uint32_t(p[4]) << 8 | uint32_t(p[5]) << 16 | uint32_t(p[6]) << 24;
    return p + 7;
}

// One step at p within [p, end); null (acc untouched) when its bytes run past end.
inline const unsigned char* byte_offset_step_checked(const unsigned char* p, const unsigned char* end,
                                         uint32_t& acc)
{
    size_t left = size_t(end - p);
    if (left >= byte_offset_longest_step) return byte_offset_step(p, acc);
    if (left == 0) return nullptr;
    if (p[0] != 0x80) return byte_offset_step(p, acc);
    if (left < 3) return nullptr;
    if (p[1] == 0x00 && p[2] == 0x80) return nullptr;  // a 32-bit difference that is cut off
    return byte_offset_step(p, acc);
}

// Decodes steps from p into out[i, limit) while a longest step still fits
// before end, and returns where it stopped (i: the values stored). Runs of
// sixteen one-byte steps go sixteen at a time, with the same values.
const unsigned char* byte_offset_decode_ahead(const unsigned char* p, const unsigned char* end, uint32_t& acc,
                                              int32_t* out, int64_t& i, int64_t limit);

// Decodes every step that lies wholly within data[0, size) and returns the
// number of values the data hold; the first capacity of them are stored in out.
int64_t uncompress_byte_offset(const unsigned char* data, size_t size, int32_t* out,
                               int64_t capacity);

// Decodes count values into out, stopping early only where data[0, size)
// ends. Returns the number of bytes consumed; *decoded gets the values stored.
int64_t uncompress_byte_offset_count(const unsigned char* data, size_t size, int64_t count,
                                     int32_t* out, int64_t* decoded);
