/*
 * Moves one pointer along the text: strtof and strtoll skip leading blanks and set end past the
 * number, and end == p means nothing was converted, which ends the scan with the count so far.
 */
#include "peaks/number_fields.h"

#include <cstdlib>

#include "core/float_to_int.h"

int scan_fields(const char* text, float* floats, int n_floats, int32_t* ints, int n_ints)
{
    const char* p = text;
    int got = 0;
    for (int i = 0; i < n_floats; i++, got++) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) return got;
        floats[i] = v;
        p = end;
    }
    for (int i = 0; i < n_ints; i++, got++) {
        char* end = nullptr;
        const long long v = std::strtoll(p, &end, 10);  // saturates at the long long ends
        if (end == p) return got;
        ints[i] = saturate_to_int(int64_t(v));
        p = end;
    }
    return got;
}
