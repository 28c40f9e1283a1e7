// The points of a circle's samples: directions close to the C library's cos
// and sin, worked out or turned from a batch's first, and float points equal
// to float(cx + t cos a), float(cy - t sin a) bit for bit, also where that
// rounding is a near thing, with both the wide and the plain forms.
#include "ui/views/ring_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr double two_pi = 6.283185307179586;

double angle(int n, int k) { return double(k) * two_pi / n; }

// The forms to try: the wide ones only where the processor has them.
std::vector<bool> forms()
{
    std::vector<bool> f = {false};
    if (wide_lanes_available()) f.push_back(true);
    return f;
}

// The directions of a batch, worked out or turned by the steps of the circle.
void directions_of(int n, int k0, int count, bool wide, bool turned, ring_directions& d)
{
    if (!turned) {
        find_ring_directions(n, k0, count, wide, d);
        return;
    }
    ring_steps steps;
    find_ring_steps(n, count, wide, steps);
    turn_ring_directions(steps, k0, count, d);
}

TEST(RingPoints, DirectionsLieWithinTheirBoundOfTheLibrary)
{
    struct Case { int n, k0, count; } cases[] = {
        {1, 0, 1}, {3, 0, 3}, {4, 0, 4}, {63, 0, 63}, {7, 0, 7}, {1000, 0, 256}, {1000, 744, 256},
        {50265, 12566, 256}, {50265, 50009, 256}, {2147483647, 2147483391, 256}, {2147483647, 536870912, 256},
    };
    for (bool wide : forms())
        for (Case c : cases) {
            ring_directions d;
            find_ring_directions(c.n, c.k0, c.count, wide, d);
            ASSERT_EQ(d.count, c.count);
            for (int j = 0; j < c.count; j++) {
                double a = angle(c.n, c.k0 + j);
                EXPECT_NEAR(d.c[j], std::cos(a), 2e-16) << c.n << " " << c.k0 + j << " wide " << wide;
                EXPECT_NEAR(d.s[j], std::sin(a), 2e-16) << c.n << " " << c.k0 + j << " wide " << wide;
            }
        }
    // Every angle of many circles, as a radial profile takes them, and turned
    // from the first angle of each batch; the circles of a large profile too.
    for (bool turned : {false, true}) {
        double worst = 0;
        for (bool wide : forms())
            for (int n = 1; n < 60000; n += n < 6000 ? 7 : 4999)
                for (int k0 = 0; k0 < n; k0 += ring_batch) {
                    ring_directions d;
                    directions_of(n, k0, n - k0 < ring_batch ? n - k0 : ring_batch, wide, turned, d);
                    EXPECT_EQ(d.error, turned && d.count > 0 ? turned_direction_error : direction_error);
                    for (int j = 0; j < d.count; j++) {
                        double a = angle(n, k0 + j);
                        worst = std::max({worst, std::fabs(d.c[j] - std::cos(a)), std::fabs(d.s[j] - std::sin(a))});
                    }
                }
        EXPECT_LE(worst, turned ? turned_direction_error : direction_error) << "turned " << turned;
    }
}

// Angles no circle samples (k at or past n, n below 1) are still cos and sin.
TEST(RingPoints, AnglesOutsideTheTurnComeFromTheLibrary)
{
    struct Case { int n, k0, count; } cases[] = {{10, 5, 8}, {-3, 0, 4}, {0, 0, 2}, {5, -2, 3}};
    for (bool wide : forms())
        for (Case c : cases) {
            ring_directions d;
            find_ring_directions(c.n, c.k0, c.count, wide, d);
            for (int j = 0; j < c.count; j++) {
                double a = angle(c.n, c.k0 + j);
                if (!std::isfinite(a)) continue;  // no point to compare: cos and sin are NaN
                EXPECT_EQ(d.c[j], std::cos(a)) << c.n << " " << c.k0 + j;
                EXPECT_EQ(d.s[j], std::sin(a)) << c.n << " " << c.k0 + j;
            }
        }
}

void expect_library_points(const ring_directions& d, double cx, double cy, double t, const char* what)
{
    float xs[ring_batch], ys[ring_batch];
    ring_points(d, cx, cy, t, xs, ys);
    for (int j = 0; j < d.count; j++) {
        double a = angle(d.n, d.k0 + j);
        float x = float(cx + t * std::cos(a)), y = float(cy - t * std::sin(a));
        ASSERT_EQ(xs[j], x) << what << ": n " << d.n << " k " << d.k0 + j << " centre " << cx << ", " << cy
                            << " radius " << t << " wide " << d.wide;
        ASSERT_EQ(ys[j], y) << what << ": n " << d.n << " k " << d.k0 + j << " centre " << cx << ", " << cy
                            << " radius " << t << " wide " << d.wide;
    }
}

TEST(RingPoints, PointsAreTheLibrarysFloats)
{
    uint32_t seed = 99;
    auto uniform = [&seed](double lo, double hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * double(seed >> 8) / double(1 << 24);
    };
    struct Centre { double cx, cy; } centres[] = {{2048.3, 2047.6}, {100, 100}, {100.5, 99.5}, {0, 0},
                                                  {-37.25, 5000.125}, {1e6 + 0.1, -3.3}};
    for (bool wide : forms())
        for (bool turned : {false, true})
            for (Centre c : centres)
                for (int n : {63, 1000, 50265}) {
                    ring_directions d;
                    for (int k0 = 0; k0 < n; k0 += 3 * ring_batch) {
                        directions_of(n, k0, n - k0 < ring_batch ? n - k0 : ring_batch, wide, turned, d);
                        for (double t : {0.0, 1.0, 10.0, 2000.25, uniform(0, 3000)})
                            expect_library_points(d, c.cx, c.cy, t, "plain centre");
                    }
                }
}

// Centres chosen so that the points fall within a few units in the last
// place of a double from the midpoint between two floats, where the rounding
// of a point a direction's last bit away goes the other way.
TEST(RingPoints, PointsNearARoundingBoundaryAreTheLibrarysFloats)
{
    int near_things = 0;
    for (bool wide : forms())
        for (bool turned : {false, true})
            for (int n : {101, 4096, 50265})
                for (double t : {1.0, 333.0, 1999.75})
                    for (int k0 = 0; k0 < n; k0 += 5 * ring_batch) {
                        ring_directions d;
                        directions_of(n, k0, n - k0 < ring_batch ? n - k0 : ring_batch, wide, turned, d);
                        for (int j = 0; j < d.count; j += 17) {
                            double a = angle(n, d.k0 + j);
                            // Midpoints above and below 1000 (float spacing 2^-14 there).
                            double mid_x = 1000.0 + (j + 0.5) * std::ldexp(1.0, -14);
                            double mid_y = 1000.0 - (j + 0.5) * std::ldexp(1.0, -14);
                            double cx = mid_x - t * std::cos(a), cy = mid_y + t * std::sin(a);
                            expect_library_points(d, cx, cy, t, "near a boundary");
                            double x = cx + t * std::cos(a);
                            near_things += std::fabs(x - mid_x) < 1e-12;
                        }
                    }
    EXPECT_GT(near_things, 2000);  // the cases are near things indeed
}

}  // namespace
