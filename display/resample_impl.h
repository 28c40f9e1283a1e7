// Bodies of the shrinks and region copies (resample.h), once per element type.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/messages.h"

namespace resample_detail {

constexpr int max_side = 16384;  // largest output side of a shrink (size of the column table)

// Source index of output index j at scale s: j / s in single precision,
// widened, plus 0.5, truncated; never past the source's last index.
inline int source_index(int j, float s, int last)
{
    int k = int(double(float(j) / s) + 0.5);
    return k < last ? k : last;
}

template <typename T>
int shrink(const T* src, int width, int height, T* dst, double scale)
{
    const float s = float(scale);
    const int w = int(std::nearbyint(float(width) * s));
    const int h = int(std::nearbyint(float(height) * s));
    if (!(s > 0.0f) || s > 1.0f) {
        report_warning("Error: scale = %f\n", scale);
        return -1;
    }
    if (w > max_side || h > max_side) {
        report_warning("Warning: zoomed image too large: %d x %d, max = %d x %d\n", w, h,
                     max_side, max_side);
        return -1;
    }
    if (width < 1 || height < 1) return -1;
    const int out_w = w < 1 ? 1 : w, out_h = h < 1 ? 1 : h;
    int columns[max_side];
    for (int j = 0; j < out_w; j++) columns[j] = source_index(j, s, width - 1);
    for (int i = 0; i < out_h; i++) {
        const T* row = src + int64_t(source_index(i, s, height - 1)) * width;
        T* out = dst + int64_t(i) * out_w;
        for (int j = out_w - 1; j >= 0; j--) out[j] = row[columns[j]];
    }
    return 0;
}

}  // namespace resample_detail
