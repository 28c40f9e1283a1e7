#include "display/zoom/zoom_kernels.h"

#include <cmath>

#include "core/image.h"

namespace {

// Count, 64-bit sum and sum of squares (each square exact in 64 bits, added in
// double) of accepted values.
struct moments {
    int64_t k = 0;
    int64_t s = 0;
    double q = 0.0;
    void add(int64_t v)
    {
        k++;
        s += v;
        q += double(v * v);
    }
    double variance() const { return (q - double(s) * double(s) / double(k)) / double(k - 1); }
    float mean() const { return float(double(s) / double(k)); }
};

// Sums the tile's values at or above minval that accept() lets through.
template <typename Accept>
moments tile_moments(const int32_t* src, int nx, int x0, int y0, int tw, int th, Accept accept)
{
    moments m;
    for (int y = y0; y < y0 + th; y++) {
        const int32_t* row = src + int64_t(y) * nx;
        for (int x = x0; x < x0 + tw; x++)
            if (row[x] >= minval && accept(row[x])) m.add(row[x]);
    }
    return m;
}

// A variance below 0.09 in magnitude, or negative (rounding in the sums of a
// nearly flat tile), stands for a flat tile.
bool flat(double variance) { return std::fabs(variance) < 0.09 || variance < 0.0; }

void one_tile(const int32_t* src, int nx, int x0, int y0, int tw, int th, float& sigma, float& mean)
{
    const moments first = tile_moments(src, nx, x0, y0, tw, th, [](int32_t) { return true; });
    float m1 = 0.0f, window = 3.0f;
    if (first.k >= 2) {
        const double v1 = first.variance();
        m1 = first.mean();
        const float root = float(std::sqrt(v1));
        if (!flat(v1) && double(root) >= 0.3) window = 10.0f * root;
    }
    // Leave out values 10 sigma or more from the first mean (sigma at least 0.3).
    const moments second =
        tile_moments(src, nx, x0, y0, tw, th, [&](int32_t v) { return std::fabs(float(v) - m1) < window; });
    sigma = 0.3f;
    mean = 0.0f;
    if (second.k < 2) return;
    const double v2 = second.variance();
    mean = second.mean();
    if (flat(v2)) return;
    const float root = float(std::sqrt(v2));
    if (double(root) >= 0.3) sigma = root;
}

}  // namespace

void tile_noise_stats(const int32_t* src, int nx, int ny, float* sigma, float* mean)
{
    const int tw = nx / 16, th = ny / 16;
    for (int r = 0; r < 16; r++) {
        for (int c = 0; c < 16; c++) {
            const int t = r * 16 + c;
            if (th <= 0 || tw <= 0) {
                sigma[t] = 0.3f;
                mean[t] = 0.0f;
                continue;
            }
            one_tile(src, nx, c * tw, r * th, tw, th, sigma[t], mean[t]);
        }
    }
}
