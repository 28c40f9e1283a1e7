#include "ui/views/sampling.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/geometry.h"
#include "core/messages.h"
#include "core/region_copy.h"
#include "core/run_modes.h"
#include "core/spline.h"
#include "ui/views/ring_points.h"

namespace {
constexpr double two_pi = 6.283185307179586;

int32_t pixel(const int32_t* data, int width, int i, int j) { return data[size_t(j) * size_t(width) + size_t(i)]; }

// The spline through seven unit-spaced knots is linear in their values: a
// fraction du past knot 2 (or 3) it is the sum of value k times a cubic in du,
// the spline of the k-th unit vector. Those cubics' coefficients (value, b, c,
// d of make_spline) are made once, so a sample costs 2 x 7 cubics and a 7 x 7
// weighted sum instead of eight spline solves. Knots run along eight lanes,
// the eighth of weight 0, so a row of the 7 x 7 block is one run of eight.
struct spline7_basis {
    alignas(32) float coef[2][4][8];      // [interval 2 or 3][value, b, c, d][knot; lane 7 is 0]
    alignas(32) float each[2][4][7][8];   // coef[i][p][k] in all eight lanes
};

spline7_basis make_spline7_basis()
{
    spline7_basis basis{};
    const float x[7] = {0, 1, 2, 3, 4, 5, 6};
    for (int k = 0; k < 7; k++) {
        float y[7] = {}, b[7], c[7], d[7];
        y[k] = 1.0f;
        make_spline(7, x, y, b, c, d);
        for (int interval : {2, 3}) {
            auto& to = basis.coef[interval - 2];
            to[0][k] = y[interval], to[1][k] = b[interval], to[2][k] = c[interval], to[3][k] = d[interval];
        }
    }
    for (int i = 0; i < 2; i++)
        for (int p = 0; p < 4; p++)
            for (int k = 0; k < 7; k++)
                for (int lane = 0; lane < 8; lane++) basis.each[i][p][k][lane] = basis.coef[i][p][k];
    return basis;
}

const spline7_basis spline7 = make_spline7_basis();

// Eight float or int lanes (two SSE registers, or one AVX register where the
// caller is built for AVX2); lane by lane the same arithmetic as scalar code.
typedef float lanes_f32 __attribute__((vector_size(32)));
typedef int32_t lanes_i32 __attribute__((vector_size(32)));

// The weights of the seven knots centre - 3 .. centre + 3 at u (centre is u
// rounded to the nearest integer, so u lies in interval 2 or 3), in w[0 .. 6];
// w[7] is 0.
inline void spline7_weights(float u, int centre, float* w)
{
    int interval = u < float(centre) ? 2 : 3;
    float du = u - float(centre - 3 + interval);
    const auto& c = spline7.coef[interval - 2];
    for (int k = 0; k < 8; k++) w[k] = c[0][k] + du * (c[1][k] + du * (c[2][k] + du * c[3][k]));
}

// u rounded to the nearest integer, halves to even: adding and taking away
// 1.5 * 2^23 rounds in the default mode, as nearbyint does, without a
// library call, for |u| < 2^22.
inline float nearest_whole(float u)
{
    constexpr float shift = 12582912.0f;
    return std::fabs(u) < 4194304.0f ? (u + shift) - shift : std::nearbyint(u);
}

// The three samplers at a position already in single precision; the
// interp_* routines and the ring sampling share them.
inline __attribute__((always_inline)) double nearest_at(int width, int height, const int32_t* data, float x, float y)
{
    float fi = nearest_whole(x), fj = nearest_whole(y);
    if (!(fi >= 0.0f && fi < float(width) && fj >= 0.0f && fj < float(height))) return 0.0;
    return pixel(data, width, int(fi), int(fj));
}

inline __attribute__((always_inline)) double linear_at(int width, int height, const int32_t* data, float x, float y)
{
    if (!(x > -1.0f && x < float(width) && y > -1.0f && y < float(height))) return 0.0;
    if (width < 1 || height < 1) return 0.0;  // (-1, 0) is inside an empty image's test, but has no pixel
    int i = int(x), j = int(y);  // toward zero: (-1, 0) reads column or row 0
    float fx = x - float(i), fy = y - float(j);
    bool last_col = i == width - 1, last_row = j == height - 1;
    if (last_col && last_row) return pixel(data, width, i, j);
    if (last_col) return (1.0f - fy) * pixel(data, width, i, j) + fy * pixel(data, width, i, j + 1);
    if (last_row) return (1.0f - fx) * pixel(data, width, i, j) + fx * pixel(data, width, i + 1, j);
    return (1.0f - fx) * (1.0f - fy) * pixel(data, width, i, j) + fx * (1.0f - fy) * pixel(data, width, i + 1, j) +
           (1.0f - fx) * fy * pixel(data, width, i, j + 1) + fx * fy * pixel(data, width, i + 1, j + 1);
}

inline __attribute__((always_inline)) double spline_at(int width, int height, const int32_t* data, float x, float y)
{
    if (!(x >= 0.0f && x <= float(width - 1) && y >= 0.0f && y <= float(height - 1))) return 0.0;
    int i = int(nearest_whole(x)), j = int(nearest_whole(y));
    float wx[8], wy[8];
    spline7_weights(x, i, wx);
    spline7_weights(y, j, wy);
    int32_t block[7 * 8];
    const int32_t* rows = block;
    size_t stride = 8;
    if (i >= 3 && i + 4 < width && j >= 3 && j + 3 < height)
        rows = data + size_t(j - 3) * size_t(width) + size_t(i - 3), stride = size_t(width);
    else
        copy_region(data, width, height, block, 8, 7, i - 3, j - 3);  // zeros outside the image
    // Down the seven rows in eight lanes, then across in knot order.
    float down[8] = {};
    for (int row = 0; row < 7; row++) {
        const int32_t* v = rows + size_t(row) * stride;
        for (int k = 0; k < 8; k++) down[k] += wy[row] * float(v[k]);
    }
    float sum = 0.0f;
    for (int k = 0; k < 8; k++) sum += wx[k] * down[k];
    return sum;
}

// Columns 0 .. 6 of the 8 x 8 matrix whose rows are r: column k's lane s is r[s][k].
inline __attribute__((always_inline)) void transpose_eight(const lanes_f32* r, lanes_f32* col)
{
    lanes_f32 t[8], u[8];
#pragma GCC unroll 8
    for (int q = 0; q < 4; q++) {  // pairs of rows interleaved within each half
        t[2 * q] = __builtin_shufflevector(r[2 * q], r[2 * q + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[2 * q + 1] = __builtin_shufflevector(r[2 * q], r[2 * q + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
#pragma GCC unroll 8
    for (int q = 0; q < 2; q++)  // then pairs of those
#pragma GCC unroll 8
        for (int h = 0; h < 2; h++) {
            u[4 * q + 2 * h] = __builtin_shufflevector(t[4 * q + h], t[4 * q + h + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[4 * q + 2 * h + 1] = __builtin_shufflevector(t[4 * q + h], t[4 * q + h + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
#pragma GCC unroll 8
    for (int k = 0; k < 4; k++) col[k] = __builtin_shufflevector(u[k], u[k + 4], 0, 1, 2, 3, 8, 9, 10, 11);
#pragma GCC unroll 8
    for (int k = 4; k < 7; k++) col[k] = __builtin_shufflevector(u[k - 4], u[k], 4, 5, 6, 7, 12, 13, 14, 15);
}

// The weights of the seven knots about each lane's centre (u rounded), knot k in w[k].
inline __attribute__((always_inline)) void spline7_weights_eight(const lanes_f32& u, const lanes_f32& centre,
                                                                 lanes_f32* w)
{
    lanes_i32 second = u < centre;  // interval 2, else 3
    lanes_f32 du = u - (second ? centre - 1.0f : centre);
#pragma GCC unroll 8
    for (int k = 0; k < 7; k++) {
        lanes_f32 c[4];
#pragma GCC unroll 8
        for (int p = 0; p < 4; p++) {
            lanes_f32 two, three;
            std::memcpy(&two, spline7.each[0][p][k], sizeof two);
            std::memcpy(&three, spline7.each[1][p][k], sizeof three);
            c[p] = second ? two : three;
        }
        w[k] = c[0] + du * (c[1] + du * (c[2] + du * c[3]));
    }
}

// All lanes set.
inline __attribute__((always_inline)) bool all_lanes(const lanes_i32& m)
{
    uint64_t half[4];
    std::memcpy(half, &m, sizeof half);
    return (half[0] & half[1] & half[2] & half[3]) == ~uint64_t(0);
}

// Eight points from xs and ys, which need not be aligned; the vectors go
// by reference, as passing them by value would depend on the AVX ABI.
inline __attribute__((always_inline)) void points_eight(const float* xs, const float* ys, lanes_f32& x,
                                                        lanes_f32& y)
{
    std::memcpy(&x, xs, sizeof x);
    std::memcpy(&y, ys, sizeof y);
}

// Eight points and their nearest pixel centres, each coordinate rounded as
// nearest_whole rounds it (exact below 2^22).
inline __attribute__((always_inline)) void centred_points_eight(const float* xs, const float* ys, lanes_f32& x,
                                                                lanes_f32& y, lanes_f32& ci, lanes_f32& cj)
{
    constexpr float shift = 12582912.0f;
    points_eight(xs, ys, x, y);
    ci = (x + shift) - shift;
    cj = (y + shift) - shift;
}

// Eight pixels at indices idx where use is set, 0 elsewhere, as floats.
inline __attribute__((always_inline)) void pixels_eight(const int32_t* data, const lanes_i32& idx,
                                                        const lanes_i32& use, lanes_f32& to)
{
    lanes_i32 at = use & idx, v;
#pragma GCC unroll 8
    for (int s = 0; s < 8; s++) v[s] = data[at[s]];
    to = __builtin_convertvector(v & use, lanes_f32);
}

// The *_eight samplers: the sampler's value at eight points, one per lane,
// as one call per point gives it, for images less than 2^22 pixels wide and
// high and of less than 2^31 pixels. False, and nothing written, when a
// point lies on the image's rim, where the one-point routine takes its own
// branches.
inline __attribute__((always_inline)) bool nearest_eight(int width, int height, const int32_t* data, const float* xs,
                                                         const float* ys, float* values)
{
    lanes_f32 x, y, ci, cj;
    centred_points_eight(xs, ys, x, y, ci, cj);
    lanes_i32 inside = (ci >= 0.0f) & (ci < float(width)) & (cj >= 0.0f) & (cj < float(height));
    ci = inside ? ci : lanes_f32{}, cj = inside ? cj : lanes_f32{};  // only lanes inside are converted
    lanes_i32 idx = __builtin_convertvector(cj, lanes_i32) * width + __builtin_convertvector(ci, lanes_i32);
    lanes_f32 v;
    pixels_eight(data, idx, inside, v);
    std::memcpy(values, &v, sizeof v);
    return true;
}

inline __attribute__((always_inline)) bool linear_eight(int width, int height, const int32_t* data, const float* xs,
                                                        const float* ys, float* values)
{
    lanes_f32 x, y;
    points_eight(xs, ys, x, y);
    lanes_i32 inside = (x > -1.0f) & (x < float(width)) & (y > -1.0f) & (y < float(height));
    lanes_f32 keep_x = inside ? x : lanes_f32{}, keep_y = inside ? y : lanes_f32{};
    lanes_i32 i = __builtin_convertvector(keep_x, lanes_i32), j = __builtin_convertvector(keep_y, lanes_i32);
    lanes_i32 rim = inside & ((i == width - 1) | (j == height - 1));
    for (int s = 0; s < 8; s++)
        if (rim[s]) return false;
    lanes_f32 fx = x - __builtin_convertvector(i, lanes_f32), fy = y - __builtin_convertvector(j, lanes_f32);
    lanes_i32 idx = j * width + i;
    lanes_f32 p00, p10, p01, p11;
    pixels_eight(data, idx, inside, p00);
    pixels_eight(data, idx + 1, inside, p10);
    pixels_eight(data, idx + width, inside, p01);
    pixels_eight(data, idx + width + 1, inside, p11);
    lanes_f32 v = (1.0f - fx) * (1.0f - fy) * p00 + fx * (1.0f - fy) * p10 + (1.0f - fx) * fy * p01 + fx * fy * p11;
    v = inside ? v : lanes_f32{};
    std::memcpy(values, &v, sizeof v);
    return true;
}

inline __attribute__((always_inline)) bool spline_eight(int width, int height, const int32_t* data, const float* xs,
                                                        const float* ys, float* values)
{
    lanes_f32 x, y, ci, cj;
    centred_points_eight(xs, ys, x, y, ci, cj);
    lanes_i32 interior = (ci >= 3.0f) & (ci + 4.0f < float(width)) & (cj >= 3.0f) & (cj + 3.0f < float(height));
    if (!all_lanes(interior)) return false;
    lanes_f32 wx[7], wy[7];
    spline7_weights_eight(x, ci, wx);
    spline7_weights_eight(y, cj, wy);
    alignas(32) float wy_lanes[7][8];
    std::memcpy(wy_lanes, wy, sizeof wy_lanes);
    // Each row's weight is read back from memory in all lanes at once, not
    // moved across lanes from a register (which would take two shuffles).
    asm("" : "+m"(wy_lanes));
    lanes_i32 i = __builtin_convertvector(ci, lanes_i32), j = __builtin_convertvector(cj, lanes_i32);
    lanes_f32 down[8];
#pragma GCC unroll 8
    for (int s = 0; s < 8; s++) {
        const int32_t* rows = data + size_t(j[s] - 3) * size_t(width) + size_t(i[s] - 3);
        lanes_f32 sum = {};
#pragma GCC unroll 8
        for (int row = 0; row < 7; row++) {
            lanes_i32 v;
            std::memcpy(&v, rows + size_t(row) * size_t(width), sizeof v);
            sum += wy_lanes[row][s] * __builtin_convertvector(v, lanes_f32);
        }
        down[s] = sum;
    }
    lanes_f32 col[7];
    transpose_eight(down, col);
    // Across in knot order, as spline_at sums (its eighth term is 0 and changes nothing).
    lanes_f32 sum = {};
#pragma GCC unroll 8
    for (int k = 0; k < 7; k++) sum += wx[k] * col[k];
    std::memcpy(values, &sum, sizeof sum);
    return true;
}
}  // namespace

double interp_nearest(int width, int height, const int32_t* data, double x, double y)
{
    return nearest_at(width, height, data, float(x), float(y));
}

double interp_linear(int width, int height, const int32_t* data, double x, double y)
{
    return linear_at(width, height, data, float(x), float(y));
}

double interp_spline(int width, int height, const int32_t* data, double x, double y)
{
    return spline_at(width, height, data, float(x), float(y));
}

sampler_fn choose_sampler(int interp)
{
    switch (interp) {
    case 0: return interp_nearest;
    case 1: return interp_linear;
    case 2: return interp_spline;
    default:
        report_warning("qelm: bad lineinterp: %d\n", interp);
        return interp_linear;
    }
}

int line_sample_count(float length, int s)
{
    int whole = int(1.0f + length);
    return s == 1 ? whole : (whole - 1) * s + 1;
}

void sample_line(const sample_source& src, const sample_target& out, int count, double x0, double y0, double x1,
                 double y1, int thickness, int s)
{
    if (count < 2 || s < 1) return;
    size_t n = size_t(count) < out.capacity ? size_t(count) : out.capacity;
    double dx = (x1 - x0) / (count - 1), dy = (y1 - y0) / (count - 1);
    // Thick lines: offsets across a horizontal or vertical line go along the
    // other axis, on a slanted one along the unit normal.
    double nx_ = 0.0, ny_ = 0.0, cx0 = x0, cy0 = y0;
    if (std::nearbyint(y0) == std::nearbyint(y1)) {
        ny_ = 1.0, dy = 0.0;
    } else if (std::nearbyint(x0) == std::nearbyint(x1)) {
        nx_ = 1.0, dx = 0.0;
    } else {
        double a = std::atan2(x0 - x1, y1 - y0);
        nx_ = std::cos(a), ny_ = std::sin(a);
    }
    int offsets = thickness * s + 1;  // -w/2, -w/2 + 1/s, ... +w/2
    for (size_t k = 0; k < n; k++) {
        double px, py;
        if (thickness <= 1) {
            px = x0 + double(k) * (x1 - x0) / (count - 1), py = y0 + double(k) * (y1 - y0) / (count - 1);
            out.values[k] = float(src.sampler(src.width, src.height, src.data, px, py));
        } else {
            px = cx0 + double(k) * dx, py = cy0 + double(k) * dy;
            float sum = 0.0f;
            for (int m = 0; m < offsets; m++) {
                double t = -0.5 * thickness + double(m) / s;
                sum += float(src.sampler(src.width, src.height, src.data, px + t * nx_, py + t * ny_));
            }
            out.values[k] = sum / float(offsets);
        }
        out.q[k] = float(q_at_pixel(px, py));
    }
}

int circle_sample_count(double outer, int sample)
{
    int n = int(two_pi * outer + 1.0);
    return sample != 1 ? n * sample : n;
}

namespace {
// A circle's or ring's angles and radii: inner .. outer whole-pixel radii
// (inner >= 0) at n angles k 2 pi / n, q taken at the middle radius.
struct ring_span {
    double cx, cy, inner, outer, middle;
    int n;
};

ring_span ring_about(int sample, double cx, double cy, double r1, double r2)
{
    double outer = r1 > r2 ? r1 : r2, inner = r1 > r2 ? r2 : r1;
    if (inner < 0.0) inner = 0.0;
    return {cx, cy, inner, outer, 0.5 * (inner + outer), circle_sample_count(outer, sample)};
}

// Rings of a radial profile taken together, sector by sector.
constexpr int ring_run = 16;
// Sectors from which a ring's directions are turned rather than each worked out.
constexpr size_t turned_from_sectors = 4;

// q at the ring's middle radius of its first got angles.
void ring_q(const ring_span& g, int k0, int got, float* q)
{
    for (int k = k0; k < k0 + got; k++) {
        double a = double(k) * two_pi / g.n;
        double ca = std::cos(a), sa = std::sin(a);
        q[k - k0] = float(q_at_pixel(g.cx + g.middle * ca, g.cy - g.middle * sa));
    }
}

// Rings read by a sampler from elsewhere: one call per point at its double
// position, on the calling thread (such a sampler may keep state).
struct foreign_rings {
    const sample_source& src;

    double at(double x, double y) const { return src.sampler(src.width, src.height, src.data, x, y); }
    // The mean over the ring's radii at angle k.
    float across(const ring_span& g, int k) const
    {
        double a = double(k) * two_pi / g.n;
        double ca = std::cos(a), sa = std::sin(a);
        float sum = 0.0f;
        int used = 0;
        for (double t = g.inner; t <= g.outer; t += 1.0, used++) sum += float(at(g.cx + t * ca, g.cy - t * sa));
        return used ? sum / float(used) : 0.0f;
    }
    void angle_means(const ring_span& g, int k0, int count, float* means) const
    {
        for (int k = k0; k < k0 + count; k++) means[k - k0] = across(g, k);
    }
    // The mean of each ring's first got angle means, summed in angle order.
    void run_means(const ring_span* g, const size_t* got, int rings, float* out) const
    {
        for (int r = 0; r < rings; r++) {
            float sum = 0.0f;
            for (size_t k = 0; k < got[r]; k++) sum += across(g[r], int(k));
            out[r] = got[r] < 1 ? 0.0f : sum / float(got[r]);
        }
    }
};

// One sampler kind for the ring sampling: its value at a point and at eight.
template <double (*At)(int, int, const int32_t*, float, float),
          bool (*Eight)(int, int, const int32_t*, const float*, const float*, float*)>
struct sampler_kind {
    static __attribute__((always_inline)) double at(int w, int h, const int32_t* d, float x, float y)
    {
        return At(w, h, d, x, y);
    }
    static __attribute__((always_inline)) bool eight(int w, int h, const int32_t* d, const float* xs, const float* ys,
                                                     float* values)
    {
        return Eight(w, h, d, xs, ys, values);
    }
};
using nearest_sampler = sampler_kind<nearest_at, nearest_eight>;
using linear_sampler = sampler_kind<linear_at, linear_eight>;
using spline_sampler = sampler_kind<spline_at, spline_eight>;

// sums[j] += the sampler's value at (xs[j], ys[j]) for j < count: point by
// point, or (eights) eight points at a time where the image allows it. Built
// for any x86-64 point by point, and for processors with AVX2 eight at a
// time; both give the same floats (no fused products).
template <class Sampler, bool eights>
inline __attribute__((always_inline)) void add_samples(const int32_t* data, int width, int height, const float* xs,
                                                       const float* ys, int count, float* sums)
{
    int j = 0;
    if (eights && width > 0 && height > 0 && width < 4194304 && height < 4194304 &&
        int64_t(width) * height < INT32_MAX)
        for (float eight[8]; j + 8 <= count; j += 8) {
            if (!Sampler::eight(width, height, data, xs + j, ys + j, eight))
                for (int s = 0; s < 8; s++) eight[s] = float(Sampler::at(width, height, data, xs[j + s], ys[j + s]));
            for (int s = 0; s < 8; s++) sums[j + s] += eight[s];
        }
    for (; j < count; j++) sums[j] += float(Sampler::at(width, height, data, xs[j], ys[j]));
}

#if defined(__x86_64__) && defined(__GNUC__)
template <class Sampler>
__attribute__((target("avx2"))) void add_samples_wide(const int32_t* data, int width, int height, const float* xs,
                                                      const float* ys, int count, float* sums)
{
    add_samples<Sampler, true>(data, width, height, xs, ys, count, sums);
}
#else
template <class Sampler>
void add_samples_wide(const int32_t* data, int width, int height, const float* xs, const float* ys, int count,
                      float* sums)
{
    add_samples<Sampler, false>(data, width, height, xs, ys, count, sums);
}
#endif

// Rings read by one of the samplers here, a batch of angles at a time: the
// points of a batch come from ring_points (the same floats as cos and sin
// give), and each sample is that sampler's value at them, so the means are
// those of one call per point, bit for bit.
template <class Sampler>
struct batched_rings {
    const int32_t* data;
    int width, height;
    bool wide;  // the AVX2 forms

    // The means over the ring's radii of the angles k0 .. k0 + count - 1
    // (count <= ring_batch), each summed in radius order; the directions
    // turned by steps when given (their points are the same floats).
    void batch_means(const ring_span& g, int k0, int count, float* means, const ring_steps* steps = nullptr) const
    {
        ring_directions d;
        if (steps)
            turn_ring_directions(*steps, k0, count, d);
        else
            find_ring_directions(g.n, k0, count, wide, d);
        float sums[ring_batch], xs[ring_batch], ys[ring_batch];
        for (int j = 0; j < count; j++) sums[j] = 0.0f;
        int used = 0;
        for (double t = g.inner; t <= g.outer; t += 1.0, used++) {
            ring_points(d, g.cx, g.cy, t, xs, ys);
            if (d.wide)
                add_samples_wide<Sampler>(data, width, height, xs, ys, count, sums);
            else
                add_samples<Sampler, false>(data, width, height, xs, ys, count, sums);
        }
        for (int j = 0; j < count; j++) means[j] = used ? sums[j] / float(used) : 0.0f;
    }
    void angle_means(const ring_span& g, int k0, int count, float* means) const
    {
        for (int done = 0; done < count; done += ring_batch)
            batch_means(g, k0 + done, count - done < ring_batch ? count - done : ring_batch, means + done);
    }
    // The mean of each ring's first got angle means, summed in angle order.
    // The rings (at most ring_run) are taken slice by slice: the same sector
    // of every ring in turn, so the pixels of a sector are read again while
    // they are in cache. A ring of many sectors has its directions turned
    // from each sector's first, by steps made once.
    void run_means(const ring_span* g, const size_t* got, int rings, float* out) const
    {
        size_t most = 0;
        for (int r = 0; r < rings; r++) most = got[r] > most ? got[r] : most;
        size_t sectors = (most + ring_batch - 1) / ring_batch;  // no ring has more than ring_batch angles in one
        std::unique_ptr<ring_steps[]> steps;
        if (sectors >= turned_from_sectors) {
            steps.reset(new ring_steps[size_t(rings)]);
            for (int r = 0; r < rings; r++)
                find_ring_steps(g[r].n, int((got[r] + sectors - 1) / sectors), wide, steps[r]);
        }
        float sums[ring_run] = {}, means[ring_batch];
        for (size_t sector = 0; sector < sectors; sector++)
            for (int r = 0; r < rings; r++) {
                size_t k0 = got[r] * sector / sectors, k1 = got[r] * (sector + 1) / sectors;
                batch_means(g[r], int(k0), int(k1 - k0), means, steps ? &steps[r] : nullptr);
                for (size_t j = 0; j < k1 - k0; j++) sums[r] += means[j];
            }
        for (int r = 0; r < rings; r++) out[r] = got[r] < 1 ? 0.0f : sums[r] / float(got[r]);
    }
};

// Calls body(rings, threadable) with the rings reader for the source's
// sampler; threadable is true for the three samplers here, which keep no state.
template <class Body>
void with_rings(const sample_source& src, Body body)
{
    bool wide = !src.plain && wide_lanes_available();
    if (src.sampler == interp_nearest)
        body(batched_rings<nearest_sampler>{src.data, src.width, src.height, wide}, true);
    else if (src.sampler == interp_linear)
        body(batched_rings<linear_sampler>{src.data, src.width, src.height, wide}, true);
    else if (src.sampler == interp_spline)
        body(batched_rings<spline_sampler>{src.data, src.width, src.height, wide}, true);
    else
        body(foreign_rings{src}, false);
}

// Below this many samples a profile runs on the calling thread alone.
constexpr double parallel_samples = 20000.0;
}  // namespace

int sample_circle(const sample_source& src, const sample_target& out, int sample, double cx, double cy, double r1,
                  double r2)
{
    ring_span g = ring_about(sample, cx, cy, r1, r2);
    int got = size_t(g.n) < out.capacity ? g.n : int(out.capacity);
    int batches = (got + ring_batch - 1) / ring_batch;
    bool big = double(got) * (g.outer - g.inner + 1.0) > parallel_samples;
    with_rings(src, [&](const auto& rings, bool threadable) {
#pragma omp parallel for schedule(static) if (threadable && big)
        for (int b = 0; b < batches; b++) {
            int k0 = b * ring_batch, count = got - k0 < ring_batch ? got - k0 : ring_batch;
            rings.angle_means(g, k0, count, out.values + k0);
            ring_q(g, k0, count, out.q + k0);
        }
    });
    return g.n;
}

void radius(const sample_source& src, int rmax, int sample, float* out, double cx, double cy, int thickness,
            float* q, size_t q_capacity)
{
    long outputs = long(rmax) * sample + 1;
    // Each ring counts no more angles than the largest ring has, nor than q holds.
    size_t largest = size_t((thickness * 0.5 + rmax + 1) * two_pi * sample + 1);
    size_t capacity = largest < q_capacity ? largest : q_capacity;
    int half = thickness / 2;
    bool big = two_pi * rmax * rmax * sample * thickness > parallel_samples;
    // With oversampling 1 and thickness 1: whole radii, one circle each,
    // every angle counted; otherwise rings of the thickness about i / sample.
    bool whole = sample == 1 && thickness == 1;
    auto ring_of = [&](long i, size_t& got) {
        if (whole) {
            double r = double(i);
            ring_span g{cx, cy, r, r, r, int(two_pi * r + 1.0)};
            got = size_t(g.n);
            return g;
        }
        double r = double(i) / sample;
        ring_span g = ring_about(sample, cx, cy, r - half, r + half);
        got = size_t(g.n) < capacity ? size_t(g.n) : capacity;
        return g;
    };
    long runs = (outputs + ring_run - 1) / ring_run;
    with_rings(src, [&](const auto& rings, bool threadable) {
        // The outer runs, the longest, are handed out first, so that the last
        // ones to finish are short.
#pragma omp parallel for schedule(dynamic, 1) if (threadable && big)
        for (long back = 0; back < runs; back++) {
            long run = runs - 1 - back;
            long first = run * ring_run, count = outputs - first < ring_run ? outputs - first : ring_run;
            ring_span g[ring_run];
            size_t got[ring_run];
            for (long r = 0; r < count; r++) g[r] = ring_of(first + r, got[r]);
            rings.run_means(g, got, int(count), out + first);
            // Rings grow outward, so the q left by the largest ring is all there is.
            if (!whole && first + count == outputs) ring_q(g[count - 1], 0, int(got[count - 1]), q);
        }
    });
}

double q_at_pixel(double x, double y)
{
    if (!(pixelsize > 0.0) || !(detector_distance > 0.0) || !(xray_wavelength > 0.0)) return 0.0;
    double D = detector_distance / pixelsize;
    double dx = x - beam_x_px, dy = y - beam_y_px;
    double g = D * std::tan(detector_twotheta * two_pi / 360.0);
    double vx = dx, vy = dy, dot;
    if (twotheta_axis == 1) {
        vy += g;
        dot = g * (dy + g) + D * D;
    } else {
        vx += g;
        dot = g * (dx + g) + D * D;
    }
    double len = std::sqrt(vx * vx + vy * vy + D * D) * std::sqrt(g * g + D * D);
    double c = dot / len;
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    double two_theta = std::acos(c);
    if (two_theta == 0.0) return 0.0;
    return 12.566370614359172 * std::sin(two_theta / 2.0) / xray_wavelength;
}
