/*
 * Reorders pixel data and header words within the caller's buffer. The byte-order and bit routines
 * share each_unit, which loads one unit, applies a small function and stores the result, so each
 * routine supplies just a unit type and a change. Rotations are passed to rotate_detail, while
 * flips are done here by reversing or exchanging rows.
 */
#include "core/byte_order.h"

#include <algorithm>
#include <cstring>

#include "core/rotate_impl.h"

namespace {

// Whole units of unit_bytes in byte_count (0 for counts below one unit).
size_t whole_units(int64_t byte_count, size_t unit_bytes)
{
    // The sign is tested before the cast, since a negative count would turn into a huge size_t.
    // Seven bytes in units of four give 1, so the last three stay untouched.
    return byte_count > 0 ? static_cast<size_t>(byte_count) / unit_bytes : 0;
}

// Applies change to every whole unit of type U; memcpy keeps unaligned
// buffers (header words at odd offsets) well defined.
template <typename U, typename F>
void each_unit(void* buffer, int64_t byte_count, F change)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    const size_t units = whole_units(byte_count, sizeof(U));
    for (size_t i = 0; i < units; ++i) {
        U u;
        std::memcpy(&u, bytes + i * sizeof(U), sizeof(U));
        u = change(u);
        std::memcpy(bytes + i * sizeof(U), &u, sizeof(U));
    }
}

// Rotating a 32-bit word by 16 bits exchanges its halves whatever the host order.
uint32_t exchange_halves(uint32_t u) { return (u << 16) | (u >> 16); }

// Exchanges the nibbles, then the bit pairs in each nibble, then the neighbouring bits: 0x01
// becomes 0x10, 0x40 and finally 0x80.
unsigned char reversed_byte(unsigned char b)
{
    b = static_cast<unsigned char>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<unsigned char>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<unsigned char>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

}  // namespace

void swap_bytes_16(void* buffer, int64_t byte_count)
{
    each_unit<uint16_t>(buffer, byte_count, [](uint16_t u) { return __builtin_bswap16(u); });
}

void swap_bytes_32(void* buffer, int64_t byte_count)
{
    each_unit<uint32_t>(buffer, byte_count, [](uint32_t u) { return __builtin_bswap32(u); });
}

void swap_halfwords_32(void* buffer, int64_t byte_count)
{
    each_unit<uint32_t>(buffer, byte_count, exchange_halves);
}

void swap_words_64(void* buffer, int64_t byte_count)
{
    each_unit<uint64_t>(buffer, byte_count, [](uint64_t u) { return (u << 32) | (u >> 32); });
}

void swap_halfwords(void* word) { swap_halfwords_32(word, 4); }

void reverse_bits(void* buffer, int64_t byte_count)
{
    each_unit<unsigned char>(buffer, byte_count, reversed_byte);
}

int32_t is_big_endian()
{
    // The value 1 has its set bit in the least significant byte, so a first byte of 0 means the
    // most significant byte is stored first.
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 0 ? 1 : 0;
}

int rotate_image_u16(uint16_t* image, int width, int height)
{
    return rotate_detail::quarter_turn(image, width, height, rotate_detail::turn::ccw);
}

int rotate_image_i32(int32_t* image, int width, int height, int32_t angle)
{
    using namespace rotate_detail;
    if (angle == -90) return quarter_turn(image, width, height, turn::ccw);
    if (angle == 90) return quarter_turn(image, width, height, turn::cw);
    half_turn(image, width, height);
    return 1;
}

void flip_image(int32_t* image, int width, int height, int32_t axis)
{
    // Must precede the casts, which would turn a negative side into an enormous loop bound.
    if (width <= 0 || height <= 0) return;
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    if (axis == 2) {
        for (size_t y = 0; y < h; ++y) std::reverse(image + y * w, image + (y + 1) * w);
        return;
    }
    // Each exchange settles two rows, so running over the full height would undo the flip. With
    // five rows, 0 and 4 trade places, then 1 and 3, and row 2 stays.
    for (size_t y = 0; y < h / 2; ++y)
        std::swap_ranges(image + y * w, image + (y + 1) * w, image + (h - 1 - y) * w);
}
