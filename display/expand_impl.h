// One body for the enlargement of every pixel size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace expand_detail {

// Truncates rather than rounds: at scale 1.5 output 4 gives 2.67 and reads source 2. With limit 4,
// output 6 gives 4 and is clamped to 3, so an output wider than the scaled source repeats its last
// pixel.
inline int32_t source_index(int i, float scale, int limit)
{
    int32_t s = int32_t(float(i) / scale);
    return s < 0 ? 0 : s >= limit ? limit - 1 : s;
}

template <typename Pixel>
void expand_picture(const Pixel* src, int src_width, int src_height, Pixel* dst, int out_width, int out_height,
                    double scale, std::vector<int32_t>& columns)
{
    if (src_width <= 0 || src_height <= 0 || out_width <= 0 || out_height <= 0 || !(scale > 0.0)) return;
    const float s = float(scale);
    // The caller's buffer only grows, so later calls can reuse it; entries past out_width may be
    // stale and are not read.
    if (columns.size() < size_t(out_width)) columns.resize(size_t(out_width));
    for (int j = 0; j < out_width; j++) columns[size_t(j)] = source_index(j, s, src_width);
    for (int r = 0; r < out_height; r++) {
        const Pixel* row = src + int64_t(source_index(r, s, src_height)) * src_width;
        Pixel* out = dst + int64_t(r) * out_width;
        for (int j = out_width - 1; j >= 0; j--) out[j] = row[columns[size_t(j)]];
    }
}

}  // namespace expand_detail
