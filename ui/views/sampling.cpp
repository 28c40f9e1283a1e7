#include "ui/views/sampling.h"

#include <cmath>
#include <cstdio>

#include "core/messages.h"
#include "core/region_copy.h"
#include "core/settings.h"
#include "core/spline.h"

namespace {
constexpr double two_pi = 6.283185307179586;

int32_t pixel(const int32_t* data, int width, int i, int j) { return data[size_t(j) * size_t(width) + size_t(i)]; }

// The spline through seven unit-spaced knots is linear in their values: a
// fraction du past knot 2 (or 3) it is the sum of value k times a cubic in du,
// the spline of the k-th unit vector. Those cubics' coefficients (value, b, c,
// d of make_spline) are made once, so a sample costs 2 x 7 cubics and a 7 x 7
// weighted sum instead of eight spline solves.
struct spline7_basis {
    float coef[2][7][4];  // [interval 2 or 3][knot][value, b, c, d]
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
            float* to = basis.coef[interval - 2][k];
            to[0] = y[interval], to[1] = b[interval], to[2] = c[interval], to[3] = d[interval];
        }
    }
    return basis;
}

const spline7_basis spline7 = make_spline7_basis();

// The weights of the seven knots centre - 3 .. centre + 3 at u (centre is u
// rounded to the nearest integer, so u lies in interval 2 or 3).
inline void spline7_weights(float u, int centre, float* w)
{
    int interval = u < float(centre) ? 2 : 3;
    float du = u - float(centre - 3 + interval);
    for (int k = 0; k < 7; k++) {
        const float* c = spline7.coef[interval - 2][k];
        w[k] = c[0] + du * (c[1] + du * (c[2] + du * c[3]));
    }
}

// u rounded to the nearest integer, halves to even, for 0 <= u < 2^22: adding
// and taking away 1.5 * 2^23 rounds in the default mode, as nearbyint does,
// without a library call.
inline float nearest_whole(float u)
{
    constexpr float shift = 12582912.0f;
    return u < 4194304.0f ? (u + shift) - shift : std::nearbyint(u);
}
}  // namespace

double interp_nearest(int width, int height, const int32_t* data, double x, double y)
{
    float xf = float(x), yf = float(y);
    float fi = std::nearbyint(xf), fj = std::nearbyint(yf);
    if (!(fi >= 0.0f && fi < float(width) && fj >= 0.0f && fj < float(height))) return 0.0;
    return pixel(data, width, int(fi), int(fj));
}

double interp_linear(int width, int height, const int32_t* data, double x, double y)
{
    float xf = float(x), yf = float(y);
    if (!(xf > -1.0f && xf < float(width) && yf > -1.0f && yf < float(height))) return 0.0;
    int i = int(xf), j = int(yf);  // toward zero: (-1, 0) reads column or row 0
    float fx = xf - float(i), fy = yf - float(j);
    bool last_col = i == width - 1, last_row = j == height - 1;
    if (last_col && last_row) return pixel(data, width, i, j);
    if (last_col) return (1.0f - fy) * pixel(data, width, i, j) + fy * pixel(data, width, i, j + 1);
    if (last_row) return (1.0f - fx) * pixel(data, width, i, j) + fx * pixel(data, width, i + 1, j);
    return (1.0f - fx) * (1.0f - fy) * pixel(data, width, i, j) + fx * (1.0f - fy) * pixel(data, width, i + 1, j) +
           (1.0f - fx) * fy * pixel(data, width, i, j + 1) + fx * fy * pixel(data, width, i + 1, j + 1);
}

double interp_spline(int width, int height, const int32_t* data, double x, double y)
{
    float xf = float(x), yf = float(y);
    if (!(xf >= 0.0f && xf <= float(width - 1) && yf >= 0.0f && yf <= float(height - 1))) return 0.0;
    int i = int(nearest_whole(xf)), j = int(nearest_whole(yf));
    // Rows of eight columns i - 3 .. i + 4, the eighth of weight 0, so each
    // row's step is one run of eight lanes.
    float wx[8], wy[7];
    spline7_weights(xf, i, wx);
    wx[7] = 0.0f;
    spline7_weights(yf, j, wy);
    int32_t block[7 * 8];
    const int32_t* rows = block;
    size_t stride = 8;
    if (i >= 3 && i + 4 < width && j >= 3 && j + 3 < height)
        rows = data + size_t(j - 3) * size_t(width) + size_t(i - 3), stride = size_t(width);
    else
        copy_region(data, width, height, block, 8, 7, i - 3, j - 3);  // zeros outside the image
    float down[8] = {};
    for (int row = 0; row < 7; row++) {
        const int32_t* v = rows + size_t(row) * stride;
        for (int k = 0; k < 8; k++) down[k] += wy[row] * float(v[k]);
    }
    float sum = 0.0f;
    for (int k = 0; k < 8; k++) sum += wx[k] * down[k];
    return sum;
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
// Calls body(at, threadable) with at(x, y) the source's sampler on its image;
// threadable is true for the three samplers here, which keep no state.
template <class Body>
void with_sampler(const sample_source& src, Body body)
{
    int w = src.width, h = src.height;
    const int32_t* d = src.data;
    if (src.sampler == interp_nearest)
        body([=](double x, double y) { return interp_nearest(w, h, d, x, y); }, true);
    else if (src.sampler == interp_linear)
        body([=](double x, double y) { return interp_linear(w, h, d, x, y); }, true);
    else if (src.sampler == interp_spline)
        body([=](double x, double y) { return interp_spline(w, h, d, x, y); }, true);
    else
        body([&src](double x, double y) { return src.sampler(src.width, src.height, src.data, x, y); }, false);
}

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

// The mean over the ring's radii at angle k.
template <class Sample>
float across_ring(const Sample& at, const ring_span& g, int k, double& ca, double& sa)
{
    double a = double(k) * two_pi / g.n;
    ca = std::cos(a), sa = std::sin(a);
    float sum = 0.0f;
    int used = 0;
    for (double t = g.inner; t <= g.outer; t += 1.0, used++) sum += float(at(g.cx + t * ca, g.cy - t * sa));
    return used ? sum / float(used) : 0.0f;
}

// The mean of the ring's first min(n, capacity) angle means (summed in angle
// order); their q go to q when it is not null.
template <class Sample>
float ring_mean(const Sample& at, const ring_span& g, size_t capacity, float* q)
{
    size_t got = size_t(g.n) < capacity ? size_t(g.n) : capacity;
    float sum = 0.0f;
    for (size_t k = 0; k < got; k++) {
        double ca, sa;
        sum += across_ring(at, g, int(k), ca, sa);
        if (q) q[k] = float(q_at_pixel(g.cx + g.middle * ca, g.cy - g.middle * sa));
    }
    return got < 1 ? 0.0f : sum / float(got);
}

// Below this many samples a profile runs on the calling thread alone.
constexpr double parallel_samples = 20000.0;
}  // namespace

int sample_circle(const sample_source& src, const sample_target& out, int sample, double cx, double cy, double r1,
                  double r2)
{
    ring_span g = ring_about(sample, cx, cy, r1, r2);
    int got = size_t(g.n) < out.capacity ? g.n : int(out.capacity);
    bool big = double(got) * (g.outer - g.inner + 1.0) > parallel_samples;
    with_sampler(src, [&](const auto& at, bool threadable) {
#pragma omp parallel for schedule(static) if (threadable && big)
        for (int k = 0; k < got; k++) {
            double ca, sa;
            out.values[k] = across_ring(at, g, k, ca, sa);
            out.q[k] = float(q_at_pixel(g.cx + g.middle * ca, g.cy - g.middle * sa));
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
    with_sampler(src, [&](const auto& at, bool threadable) {
        if (sample == 1 && thickness == 1) {
#pragma omp parallel for schedule(dynamic, 8) if (threadable && big)
            for (int r = 0; r <= rmax; r++) {
                int n = int(two_pi * r + 1.0);
                float sum = 0.0f;
                for (int k = 0; k < n; k++) {
                    double a = double(k) * two_pi / n;
                    sum += float(at(cx + r * std::cos(a), cy - r * std::sin(a)));
                }
                out[r] = n < 1 ? 0.0f : sum / float(n);
            }
            return;
        }
        // Rings grow outward, so the q left by the largest ring is all there is.
#pragma omp parallel for schedule(dynamic, 8) if (threadable && big)
        for (long i = 0; i < outputs; i++) {
            double r = double(i) / sample;
            ring_span g = ring_about(sample, cx, cy, r - half, r + half);
            out[i] = ring_mean(at, g, capacity, i == outputs - 1 ? q : nullptr);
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
