#include "ui/views/sampling.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/messages.h"
#include "core/region_copy.h"
#include "core/settings.h"
#include "core/spline.h"

namespace {
constexpr double two_pi = 6.283185307179586;

int32_t pixel(const int32_t* data, int width, int i, int j) { return data[size_t(j) * size_t(width) + size_t(i)]; }

// Spline through seven equally spaced knots first .. first + 6, evaluated at u.
double spline7(const float* values, int first, double u)
{
    float x[7], b[7], c[7], d[7];
    for (int k = 0; k < 7; k++) x[k] = float(first + k);
    make_spline(7, x, values, b, c, d);
    return eval_spline(7, x, values, b, c, d, u);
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
    int i = int(std::nearbyint(xf)), j = int(std::nearbyint(yf));
    int32_t block[49];
    copy_region(data, width, height, block, 7, 7, i - 3, j - 3);
    float across[7];
    for (int row = 0; row < 7; row++) {
        float values[7];
        for (int k = 0; k < 7; k++) values[k] = float(block[row * 7 + k]);
        across[row] = float(spline7(values, i - 3, xf));
    }
    return spline7(across, j - 3, yf);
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

int sample_circle(const sample_source& src, const sample_target& out, int sample, double cx, double cy, double r1,
                  double r2)
{
    double outer = r1 > r2 ? r1 : r2, inner = r1 > r2 ? r2 : r1;
    if (inner < 0.0) inner = 0.0;
    int n = circle_sample_count(outer, sample);
    double middle = 0.5 * (inner + outer);
    for (int k = 0; k < n && size_t(k) < out.capacity; k++) {
        double a = double(k) * two_pi / n, ca = std::cos(a), sa = std::sin(a);
        float sum = 0.0f;
        int used = 0;
        for (double t = inner; t <= outer; t += 1.0, used++)
            sum += float(src.sampler(src.width, src.height, src.data, cx + t * ca, cy - t * sa));
        out.values[k] = used ? sum / float(used) : 0.0f;
        out.q[k] = float(q_at_pixel(cx + middle * ca, cy - middle * sa));
    }
    return n;
}

void radius(const sample_source& src, int rmax, int sample, float* out, double cx, double cy, int thickness,
            float* q, size_t q_capacity)
{
    size_t outputs = size_t(rmax) * size_t(sample) + 1;
    size_t work_size = size_t((thickness * 0.5 + rmax + 1) * two_pi * sample + 1);
    std::vector<float> work;
    try {
        work.resize(work_size);
    } catch (const std::bad_alloc&) {
        report_warning("qelm: memory allocation error in radius(). Could not alloc %d bytes.\n",
                     int(work_size * sizeof(float)));
        for (size_t i = 0; i < outputs; i++) out[i] = 0.0f;
        return;
    }
    if (sample == 1 && thickness == 1) {
        for (int r = 0; r <= rmax; r++) {
            int n = int(two_pi * r + 1.0);
            float sum = 0.0f;
            for (int k = 0; k < n; k++) {
                double a = double(k) * two_pi / n;
                sum += float(src.sampler(src.width, src.height, src.data, cx + r * std::cos(a), cy - r * std::sin(a)));
            }
            out[r] = n < 1 ? 0.0f : sum / float(n);
        }
        return;
    }
    size_t capacity = work_size < q_capacity ? work_size : q_capacity;
    sample_target ring{work.data(), q, capacity};
    int half = thickness / 2;
    for (size_t i = 0; i < outputs; i++) {
        double r = double(i) / sample;
        int n = sample_circle(src, ring, sample, cx, cy, r - half, r + half);
        size_t got = size_t(n) < capacity ? size_t(n) : capacity;
        float sum = 0.0f;
        for (size_t k = 0; k < got; k++) sum += work[k];
        out[i] = got < 1 ? 0.0f : sum / float(got);
    }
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
