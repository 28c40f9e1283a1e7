// Element conversions of the raw reader, one template body per kind of widening.
#pragma once
#include <cstdint>
#include <cstring>

// Widens count elements of type T, packed at the start of data, to int32 in
// place through convert. Runs from the last element to the first, so each
// 32-bit store lands on bytes already read; the buffer is reached through
// memcpy because the two views alias.
template <typename T, typename Convert>
void widen_in_place(int32_t* data, int64_t count, Convert convert)
{
    static_assert(sizeof(T) <= sizeof(int32_t), "in-place widening needs narrow elements");
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
    for (int64_t i = count - 1; i >= 0; i--) {
        T v;
        std::memcpy(&v, bytes + i * int64_t(sizeof(T)), sizeof(T));
        int32_t wide = convert(v);
        std::memcpy(bytes + i * 4, &wide, 4);
    }
}

// Converts count elements of type T from source into data through convert.
template <typename T, typename Convert>
void convert_elements(const unsigned char* source, int32_t* data, int64_t count, Convert convert)
{
    for (int64_t i = 0; i < count; i++) {
        T v;
        std::memcpy(&v, source + i * int64_t(sizeof(T)), sizeof(T));
        int32_t wide = convert(v);
        std::memcpy(data + i, &wide, 4);  // data may be source itself
    }
}
