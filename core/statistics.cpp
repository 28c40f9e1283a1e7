#include "core/statistics.h"

#include <cmath>

#include "core/settings.h"

void sigma_of_pixels(const int32_t* values, int count, float* sigma)
{
    *sigma = 0.0f;
    if (count < 2) return;
    int64_t k = 0, s = 0;
    double q = 0.0;
    for (int i = 0; i < count; i++) {
        int64_t v = values[i];
        if (v <= minval) continue;
        k++;
        s += v;
        q += double(v * v);  // exact in 64 bits
    }
    if (k < 2) return;
    double ds = double(s);
    *sigma = float(std::sqrt((q - ds * ds / double(k)) / double(k - 1)));
}
