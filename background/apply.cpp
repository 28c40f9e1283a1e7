/*
 * Combines an image with a background pixel by pixel, by subtraction or by division. Both entry
 * points narrow fraction to float before testing it, so one that rounds to 0 copies src. Output
 * pixel i depends on src[i], bg[i] and a mean taken before the first write, which lets dst be src.
 */
#include "background/apply.h"

#include <cstring>

#include "core/float_to_int.h"

namespace {

void copy_values(int32_t* dst, const int32_t* src, int64_t n)
{
    if (dst != src) std::memmove(dst, src, sizeof(int32_t) * size_t(n));
}

}  // namespace

void divide_background(int32_t* dst, const int32_t* src, const int32_t* bg, int width, int height, double fraction)
{
    const double f = double(float(fraction));
    const int64_t n = int64_t(width) * height;
    if (n <= 0) return;
    double m = 0.0;
    for (int64_t i = 0; i < n; i++) m += bg[i];
    m /= double(n);
    if (m == 0.0) m = 1.0;
    if (f == 0.0) {
        copy_values(dst, src, n);
        return;
    }
    for (int64_t i = 0; i < n; i++) {
        // With m = 100, bg 50, src 10 and f = 0.5 the blend gives ((2 - 1) * 0.5 + 1) * 10 = 15.
        if (bg[i] == 0)
            dst[i] = src[i];
        else if (f == 1.0)
            dst[i] = round_even_to_int((double(src[i]) * m) / bg[i]);
        else
            dst[i] = round_even_to_int(((m / bg[i] - 1.0) * f + 1.0) * src[i]);
    }
}

void apply_background(int32_t* dst, const int32_t* src, const int32_t* bg, int width, int height, int mode,
                      double fraction)
{
    const float f = float(fraction);
    const int64_t n = int64_t(width) * height;
    if (n <= 0) return;
    if (f == 0.0f) {
        copy_values(dst, src, n);
    } else if (mode == 10) {
        divide_background(dst, src, bg, width, height, fraction);
    } else if (f == 1.0f) {
        // Widened to 64 bits because the difference of two 32-bit values can overflow before it is
        // clamped.
        for (int64_t i = 0; i < n; i++) dst[i] = saturate_to_int(int64_t(src[i]) - bg[i]);
    } else {
        for (int64_t i = 0; i < n; i++) dst[i] = round_even_to_int(double(src[i]) - double(float(bg[i]) * f));
    }
}
