// Conversions from floating point to int that stay defined for any input.
#pragma once
#include <cstdint>

// Truncates toward zero; values beyond the int range give its ends, NaN gives 0.
inline int truncate_to_int(double v)
{
    if (v != v) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int>(v);
}

// Rounds to the nearest integer, halves to the even neighbour; saturates like
// truncate_to_int.
inline int round_even_to_int(double v)
{
    if (v != v) return 0;
    if (v <= -2147483648.0) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    double r = __builtin_nearbyint(v);  // the default rounding mode: halves to even
    return static_cast<int>(r);
}

// A 64-bit integer brought into the int range, its ends for values beyond it.
inline int saturate_to_int(int64_t v)
{
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int>(v);
}
