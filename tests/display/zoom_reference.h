// A deliberately naive reference of the zoom-out box rules, written from the
// rules alone: every output value on its own, every box pixel tested against
// the image, sums in 64 bits, no edge-band bookkeeping. The kernels are checked
// bit for bit against it. The float steps (single-precision box starts and
// thresholds) are exact: this file is built with -ffp-contract=off like the
// kernels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zoom_reference {

struct image {
    int nx, ny;
    std::vector<int32_t> v;  // row-major, exactly nx * ny values
    int32_t at(int x, int y) const
    {
        if (x < 0 || x >= nx || y < 0 || y >= ny) {
            ADD_FAILURE() << "reference read outside the image at " << x << "," << y;
            return 0;
        }
        return v[size_t(y) * nx + x];
    }
};

// Where a box starts: trunc(k / scale - h + 0.5). In double precision for every
// kernel but the parallel any-width ones, which divide and subtract in single
// precision and add the 0.5 in double.
struct geometry {
    int w;         // box width, odd
    double scale;  // output pixels per source pixel
    bool single;   // single-precision starts and edge band

    int start(int k) const
    {
        if (single) {
            const float s = float(scale);
            const float h = float(w / 2);
            const float q = float(k) / s - h;
            return int(std::trunc(double(q) + 0.5));
        }
        return int(std::trunc(double(k) / scale - (w - 1) / 2 + 0.5));
    }
    // d: the last d output rows and columns form the edge band.
    int band() const
    {
        if (single) {
            const float product = float(w) * float(scale);
            return int(std::trunc(double(product) + 0.5));
        }
        return int(std::trunc(w * scale + 0.5));
    }
};

inline int32_t saturated(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// s / n rounded half away from zero, divisions truncating.
inline int64_t rounded_mean(int64_t s, int64_t n) { return s >= 0 ? (s + n / 2) / n : (s - n / 2) / n; }

// The source value a border copies: row 0 at column trunc(j / scale).
inline int32_t row0_copy(const image& im, int j, double scale) { return im.at(int(std::trunc(j / scale)), 0); }

// ------------------------------------------------------------- plain rule

enum class plain_border { copy, zero };  // width-specialised kernels copy, any-width ones write 0

struct plain_setup {
    geometry g;
    plain_border border;
    bool special;  // overload rule on: data_max >= ovf and show_ovf
    int ovf;       // overload value
};

inline int32_t plain_value(const image& im, const plain_setup& p, int i, int j)
{
    const int r0 = p.g.start(i);
    if (r0 < 0) return p.border == plain_border::zero ? 0 : row0_copy(im, j, p.g.scale);
    const int c0 = p.g.start(j);
    if (c0 < 0) return p.border == plain_border::zero ? 0 : im.at(0, r0);
    int64_t s = 0, n = 0, z = 0, o = 0;
    for (int y = r0; y < r0 + p.g.w; y++)
        for (int x = c0; x < c0 + p.g.w; x++) {
            if (y >= im.ny || x >= im.nx) continue;
            const int32_t v = im.at(x, y);
            s += v;
            n++;
            z += v == 0;
            o += v >= p.ovf;
        }
    const int w = p.g.w;
    if (n == 0) return 0;
    const int64_t m = rounded_mean(s, n);
    if (!p.special) return z >= w ? 0 : saturated(m);
    if (z < w && o < w) return saturated(m);
    if (o > z) return saturated(std::max<int64_t>(m, p.ovf));
    return 0;
}

inline std::vector<int32_t> plain(const image& im, const plain_setup& p, int out_w, int out_h)
{
    std::vector<int32_t> out(size_t(out_w) * out_h);
    for (int i = 0; i < out_h; i++)
        for (int j = 0; j < out_w; j++) out[size_t(i) * out_w + j] = plain_value(im, p, i, j);
    return out;
}

// ---------------------------------------------------------- weak-data rule

// T = trunc(x + 0.5), x in single precision, the 0.5 added in double.
inline int threshold(float x) { return int(std::trunc(double(x) + 0.5)); }

// The tile kernels' threshold: 10 sigma + mean of the tile holding (r0, c0).
inline int tile_threshold(const float* sigma, const float* mean, int nx, int ny, int r0, int c0)
{
    const int t = (r0 * 16 / ny) * 16 + c0 * 16 / nx;
    if (t < 0 || t > 255) {
        ADD_FAILURE() << "tile index " << t << " for box at " << r0 << "," << c0;
        return 0;
    }
    const float ten_sigma = 10.0f * sigma[t];
    return threshold(ten_sigma + mean[t]);
}

struct padded_setup {
    geometry g;
    const float* sigma;  // tile tables; null for the small-image kernel
    const float* mean;
    int flat_t;          // the small-image kernel's one threshold
};

inline int32_t padded_value(const image& im, const padded_setup& p, int i, int j, int out_w, int out_h)
{
    const int d = p.g.band();
    const bool edge_row = i >= out_h - d, edge_col = j >= out_w - d;
    const int r0 = p.g.start(i);
    if (r0 < 0) return edge_row ? 0 : saturated(32 * int64_t(row0_copy(im, j, p.g.scale)));
    const int c0 = p.g.start(j);
    if (c0 < 0) return edge_row || edge_col ? 0 : saturated(32 * int64_t(im.at(0, r0)));
    const int T = p.sigma ? tile_threshold(p.sigma, p.mean, im.nx, im.ny, r0, c0) : p.flat_t;
    int64_t s_neg = 0, s_sig = 0, s_bg = 0, n_neg = 0, n_sig = 0, n_bg = 0;
    for (int y = r0; y < r0 + p.g.w; y++)
        for (int x = c0; x < c0 + p.g.w; x++) {
            if (y >= im.ny || x >= im.nx) continue;
            const int32_t v = im.at(x, y);
            if (v < 0) {
                s_neg += v;
                n_neg++;
            } else if (v > T) {
                s_sig += v;
                n_sig++;
            } else {
                s_bg += v;
                n_bg++;
            }
        }
    if (n_sig + n_bg == 0 || n_neg >= p.g.w) {
        if (n_neg == 0) return 0;  // no value inside the image
        return saturated((32 * s_neg - n_neg / 2) / n_neg);
    }
    if (n_sig >= 2) return saturated((32 * s_sig + n_sig / 2) / n_sig);
    if (n_bg >= 1) return saturated((32 * s_bg + n_bg / 2) / n_bg);
    return saturated(32 * s_sig);
}

inline std::vector<int32_t> padded(const image& im, const padded_setup& p, int out_w, int out_h)
{
    std::vector<int32_t> out(size_t(out_w) * out_h);
    for (int i = 0; i < out_h; i++)
        for (int j = 0; j < out_w; j++) out[size_t(i) * out_w + j] = padded_value(im, p, i, j, out_w, out_h);
    return out;
}

}  // namespace zoom_reference
