// Element conversions of the raw reader, one template body per kind of widening.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/widen_impl.h"  // widen_in_place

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
