// Per-element-type conversion of array data to the image record's signed
// 32-bit values: one body for every element type of the EDF, NumPy, MRC and
// TIFF readers. Elements are read through memcpy, so any alignment works and
// an int32 buffer may hold narrower elements at its start.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/float_to_int.h"
#include "core/raw_layout.h"

// Element i of type T in a byte buffer.
template <typename T>
inline T element_at(const unsigned char* bytes, int64_t i)
{
    T v;
    std::memcpy(&v, bytes + i * int64_t(sizeof(T)), sizeof(T));
    return v;
}

// True when "-iscale" or "-offset" asks for a change of the values.
inline bool scale_or_offset()
{
    return iscale != 1.0 || ioffset != 0;
}

// v + ioffset as the formats define the sum: single precision for 32-bit
// floats, exact for narrow integers, and wrapping in the element's own width
// for 32- and 64-bit integers (unsigned ones stay unsigned).
template <typename T>
inline double offset_sum(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return double(v + static_cast<T>(ioffset));
    } else if constexpr (sizeof(T) < 4) {
        return double(int64_t(v) + ioffset);
    } else {
        using U = std::make_unsigned_t<T>;
        return double(T(U(v) + U(ioffset)));
    }
}

// The value without scale or offset: floats truncated toward zero (saturated,
// NaN 0), integers of up to 32 bits as their 32 bits, 64-bit integers as their
// low 32 bits.
template <typename T>
inline int32_t plain_value(T v)
{
    if constexpr (std::is_floating_point_v<T>) return truncate_to_int(v);
    else return int32_t(uint32_t(v));
}

// (v + ioffset) x iscale, truncated toward zero.
template <typename T>
inline int32_t scaled_value(T v)
{
    return truncate_to_int(offset_sum(v) * iscale);
}

// Converts count elements of type T held at the start of data (room for count
// int32 values) in place. Works from the last element to the first, so an
// element narrower than 4 bytes is read before its bytes are overwritten.
template <typename T, typename Convert>
void convert_in_place(int32_t* data, int64_t count, Convert convert)
{
    static_assert(sizeof(T) <= sizeof(int32_t), "wider elements need a separate buffer");
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    for (int64_t i = count - 1; i >= 0; --i) {
        int32_t v = convert(element_at<T>(bytes, i));
        std::memcpy(data + i, &v, sizeof v);
    }
}

// Converts count elements of type T from a separate buffer into data.
template <typename T, typename Convert>
void convert_from(const unsigned char* source, int32_t* data, int64_t count, Convert convert)
{
    for (int64_t i = 0; i < count; ++i) data[i] = convert(element_at<T>(source, i));
}

// The default conversion of an integer or float array: plain values, or
// scaled ones with "-iscale" or "-offset".
template <typename T>
void convert_values_in_place(int32_t* data, int64_t count)
{
    if (scale_or_offset()) convert_in_place<T>(data, count, scaled_value<T>);
    else convert_in_place<T>(data, count, plain_value<T>);
}

template <typename T>
void convert_values_from(const unsigned char* source, int32_t* data, int64_t count)
{
    if (scale_or_offset()) convert_from<T>(source, data, count, scaled_value<T>);
    else convert_from<T>(source, data, count, plain_value<T>);
}

// Largest absolute value of count float elements, starting from 0 (NaN never wins).
template <typename T>
double largest_magnitude(const unsigned char* bytes, int64_t count)
{
    double m = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        double a = std::fabs(double(element_at<T>(bytes, i)));
        if (a > m) m = a;
    }
    return m;
}
