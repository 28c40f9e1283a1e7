// Placeholder until the mapping family arrives: the value-to-colour rule in
// its plainest form, so that pictures have their colours meanwhile.
#include "display/map.h"

#include <cstring>

#include "core/settings.h"
#include "display/state.h"

namespace {
unsigned long pixel_of(int64_t v, int lo, int hi, int n)
{
    if (show_ovf && data_max >= ovf_value && v >= ovf_value) return overload_pixel;
    if (show_unf && data_min < unf_value && v < unf_value) return underload_pixel;
    if (n < 1) return 0;
    if (v <= lo) return color_table[0].pixel;
    if (v >= hi) return color_table[n - 1].pixel;
    return color_table[int64_t(double(v - lo) * (n - 1) / double(hi - lo) + 0.5)].pixel;
}

void map_values(const int32_t* data, uint8_t* pixels, int w, int h, int lo, int hi, int n, int divisor)
{
    if (!data || !pixels || w <= 0 || h <= 0) return;
    if (n > max_colors) n = max_colors;
    for (int64_t i = 0; i < int64_t(w) * h; i++) {
        unsigned long p = pixel_of(data[i] / divisor, lo, hi, n);
        if (bytes_per_pixel == 1) {
            pixels[i] = uint8_t(p);
        } else if (bytes_per_pixel == 2) {
            uint16_t q = uint16_t(p);
            if (swap_pixel_bytes) q = uint16_t(q << 8 | q >> 8);
            std::memcpy(pixels + 2 * i, &q, 2);
        } else {
            uint32_t q = uint32_t(p);
            if (swap_pixel_bytes) q = __builtin_bswap32(q);
            std::memcpy(pixels + 4 * i, &q, 4);
        }
    }
}
}  // namespace

void data_to_pixel(const int32_t* data, uint8_t* pixels, int w, int h, int lo, int hi, const unsigned long*, int n)
{
    map_values(data, pixels, w, h, lo, hi, n, 1);
}

void data_to_pixel_padsmooth(const int32_t* data, uint8_t* pixels, int w, int h, int lo, int hi,
                             const unsigned long*, int n)
{
    map_values(data, pixels, w, h, lo, hi, n, weak_data && scale_factor != 1.0 ? 32 : 1);
}
