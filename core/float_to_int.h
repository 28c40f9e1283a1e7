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
