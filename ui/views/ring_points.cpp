#include "ui/views/ring_points.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double two_pi = 6.283185307179586;

// Rounds to the nearest integer, halves to even, for |u| < 2^51, with plain
// additions that vectorise (the default rounding mode does the work).
inline double nearest_integer(double u)
{
    constexpr double shift = 6755399441055744.0;  // 1.5 * 2^52
    return (u + shift) - shift;
}

// cos and sin of a in [0, 2 pi): a quarter-turn reduction (pi / 2 in two
// parts, the first exact in 33 bits, so a - q * pio2_hi is exact) and the
// minimax polynomials of fdlibm's kernels on [-pi / 4, pi / 4]. Over every
// angle k 2 pi / n with n < 60000 the results lie within 1.2e-16 of the C
// library's (the tests hold both builds below to 2e-16).
inline void polynomial_sincos(double a, double& c, double& s)
{
    constexpr double two_over_pi = 0.63661977236758134308;
    constexpr double pio2_hi = 1.57079632673412561417e+00, pio2_lo = 6.07710050650619224932e-11;
    double q = nearest_integer(a * two_over_pi);
    double r = (a - q * pio2_hi) - q * pio2_lo;
    double z = r * r;
    double sin_r = r + r * z *
                           (-1.66666666666666324348e-01 +
                            z * (8.33333333332248946124e-03 +
                                 z * (-1.98412698298579493134e-04 +
                                      z * (2.75573137070700676789e-06 +
                                           z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)))));
    double half_z = 0.5 * z, w = 1.0 - half_z;
    double cos_r = w + (((1.0 - w) - half_z) +
                        z * z *
                            (4.16666666666666019037e-02 +
                             z * (-1.38888888888741095749e-03 +
                                  z * (2.48015872894767294178e-05 +
                                       z * (-2.75573143513906633035e-07 +
                                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11))))));
    // q is 0 .. 4 here (quarter 4 is quarter 0 once more); the tests are
    // combined with & so that the loop has no branches and vectorises.
    bool odd = nearest_integer(0.5 * q) != 0.5 * q;
    double along = odd ? sin_r : cos_r, across = odd ? cos_r : sin_r;
    c = ((q > 0.5) & (q < 2.5)) ? -along : along;
    s = ((q > 1.5) & (q < 3.5)) ? -across : across;
}

// The point as the C library gives it. Kept out of line so that it is built
// as plain double arithmetic, never merged with the vectorised loops.
__attribute__((noinline)) void library_point(int n, int k, double cx, double cy, double t, float& x, float& y)
{
    double a = double(k) * two_pi / n;
    x = float(cx + t * std::cos(a));
    y = float(cy - t * std::sin(a));
}

// The loops of both calls, built twice: for any x86-64 and for processors
// with AVX2 and FMA (four lanes, fused products; the error bound holds for
// both, and the close points are redone by library_point either way).
inline __attribute__((always_inline)) void polynomial_directions(int n, int k0, int count, double* c, double* s)
{
    double nd = n;
#pragma omp simd
    for (int j = 0; j < count; j++) polynomial_sincos(double(k0 + j) * two_pi / nd, c[j], s[j]);
}

// The float points, and whether any lies close to a rounding boundary.
inline __attribute__((always_inline)) bool rounded_points(const double* c, const double* s, int count, double cx,
                                                          double cy, double t, double margin, float* xs, float* ys)
{
    int close = 0;
#pragma omp simd reduction(| : close)
    for (int j = 0; j < count; j++) {
        double x = cx + t * c[j], y = cy - t * s[j];
        xs[j] = float(x), ys[j] = float(y);
        // Both ends of the interval round to the same float: so does the library's point.
        close |= (float(x - margin) != float(x + margin)) | (float(y - margin) != float(y + margin));
    }
    return close != 0;
}

// The directions of base turned by each step: cos and sin of the sum.
inline __attribute__((always_inline)) void turned_directions(double cb, double sb, const double* sc,
                                                             const double* ss, int count, double* c, double* s)
{
#pragma omp simd
    for (int j = 0; j < count; j++) {
        c[j] = cb * sc[j] - sb * ss[j];
        s[j] = sb * sc[j] + cb * ss[j];
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2,fma"))) void turned_directions_wide(double cb, double sb, const double* sc,
                                                                const double* ss, int count, double* c, double* s)
{
    turned_directions(cb, sb, sc, ss, count, c, s);
}
__attribute__((target("avx2,fma"))) void polynomial_directions_wide(int n, int k0, int count, double* c, double* s)
{
    polynomial_directions(n, k0, count, c, s);
}
__attribute__((target("avx2,fma"))) bool rounded_points_wide(const double* c, const double* s, int count, double cx,
                                                            double cy, double t, double margin, float* xs, float* ys)
{
    return rounded_points(c, s, count, cx, cy, t, margin, xs, ys);
}
bool processor_has_wide_lanes() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }
#else  // the plain forms under the wide forms' names: never chosen, as no processor has them
void turned_directions_wide(double cb, double sb, const double* sc, const double* ss, int count, double* c, double* s)
{
    turned_directions(cb, sb, sc, ss, count, c, s);
}
void polynomial_directions_wide(int n, int k0, int count, double* c, double* s)
{
    polynomial_directions(n, k0, count, c, s);
}
bool rounded_points_wide(const double* c, const double* s, int count, double cx, double cy, double t, double margin,
                         float* xs, float* ys)
{
    return rounded_points(c, s, count, cx, cy, t, margin, xs, ys);
}
bool processor_has_wide_lanes() { return false; }
#endif
}  // namespace

bool wide_lanes_available() { return processor_has_wide_lanes(); }

void find_ring_directions(int n, int k0, int count, bool wide, ring_directions& d)
{
    if (count > ring_batch) count = ring_batch;
    if (count < 0) count = 0;
    d.n = n, d.k0 = k0, d.count = count, d.wide = wide && processor_has_wide_lanes();
    d.error = direction_error;
    // The polynomial holds on [0, 2 pi) only: k < n there. Other angles (no
    // circle samples them, but the values must still be right) take cos and sin.
    if (n < 1 || k0 < 0 || count > n - k0) {
        for (int j = 0; j < count; j++) {
            double a = double(k0 + j) * two_pi / n;
            d.c[j] = std::cos(a), d.s[j] = std::sin(a);
        }
    } else if (d.wide) {
        polynomial_directions_wide(n, k0, count, d.c, d.s);
    } else {
        polynomial_directions(n, k0, count, d.c, d.s);
    }
}

void find_ring_steps(int n, int count, bool wide, ring_steps& steps)
{
    ring_directions d;
    find_ring_directions(n, 0, count, wide, d);
    steps.n = n, steps.count = d.count, steps.wide = d.wide;
    std::copy(d.c, d.c + d.count, steps.c);
    std::copy(d.s, d.s + d.count, steps.s);
}

// The turned direction of angle k0 + j is cos and sin of a0 + b_j, a0 and b_j
// the rounded angles of k0 and j, each direction within direction_error of
// the library's at its angle; the library's angle a_k0+j is rounded too. Each
// rounding of an angle below 2 pi (a product and a quotient) is within
// 2.2e-16 of it, so |a0 + b_j - a_k0+j| < 2.8e-15; with the two directions'
// errors, the turn's roundings and the library's own, under 4.3e-15.
void turn_ring_directions(const ring_steps& steps, int k0, int count, ring_directions& d)
{
    const int n = steps.n;
    if (n < 1 || k0 < 0 || count > steps.count || count > n - k0) {
        find_ring_directions(n, k0, count, steps.wide, d);
        return;
    }
    ring_directions first;
    find_ring_directions(n, k0, 1, steps.wide, first);
    d.n = n, d.k0 = k0, d.count = count, d.wide = steps.wide, d.error = turned_direction_error;
    if (d.wide)
        turned_directions_wide(first.c[0], first.s[0], steps.c, steps.s, count, d.c, d.s);
    else
        turned_directions(first.c[0], first.s[0], steps.c, steps.s, count, d.c, d.s);
}

void ring_points(const ring_directions& d, double cx, double cy, double t, float* xs, float* ys)
{
    // A bound on how far cx + t c and cy - t s may lie from the C library's:
    // t times the directions' error, the roundings of both products and sums,
    // with a margin of six or more (4e-15 for the polynomial's 2e-16).
    double margin = 20.0 * d.error * (std::fabs(cx) + std::fabs(cy) + std::fabs(t) + 1.0);
    bool close = d.wide ? rounded_points_wide(d.c, d.s, d.count, cx, cy, t, margin, xs, ys)
                            : rounded_points(d.c, d.s, d.count, cx, cy, t, margin, xs, ys);
    // Rare (a point within 1e-14 or so of a float's rounding boundary): the
    // whole batch is worked out as the library gives it.
    if (close)
        for (int j = 0; j < d.count; j++) library_point(d.n, d.k0 + j, cx, cy, t, xs[j], ys[j]);
}
