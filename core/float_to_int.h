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

// Truncates toward zero; values beyond the int range give its ends, NaN gives
// INT32_MIN (a box start or header number that is no number lies before all).
inline int truncate_to_int_nan_min(double v)
{
    if (!(v > -2147483649.0)) return INT32_MIN;
    if (v >= 2147483648.0) return INT32_MAX;
    return static_cast<int>(v);
}

// Truncates toward zero; NaN and every value beyond the int range give
// INT32_MIN (the HDF5 library's conversion of floating point to int).
inline int truncate_to_int_or_min(double v)
{
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int>(v);
    return INT32_MIN;
}

// Rounds to the nearest integer, halves to the even neighbour; NaN and values
// beyond the int range give INT32_MIN like truncate_to_int_or_min. Adding and
// removing 1.5 * 2^52 rounds any |x| < 2^51; larger values are out of range.
inline int round_even_to_int_or_min(double v)
{
    if (!(__builtin_fabs(v) < 2251799813685248.0)) return INT32_MIN;
    double r = (v + 6755399441055744.0) - 6755399441055744.0;
    if (r >= -2147483648.0 && r <= 2147483647.0) return static_cast<int>(r);
    return INT32_MIN;
}

// A 64-bit integer brought into the int range, its ends for values beyond it.
inline int saturate_to_int(int64_t v)
{
    if (v < INT32_MIN) return INT32_MIN;
    if (v > INT32_MAX) return INT32_MAX;
    return static_cast<int>(v);
}
