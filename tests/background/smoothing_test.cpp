// The two smoothing passes and the radial shell means against numpy.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "background/estimate.h"
#include "background/radial_shells.h"
#include "background/smoothing.h"
#include "core/run_modes.h"
#include "tests/background/reference.h"

using bg_test::lcg;
using bg_test::reference;

namespace {

// A smooth background with a step, noise, masked holes, gaps of 0 and a few
// isolated valid pixels.
std::vector<int32_t> random_image(int w, int h, uint64_t seed)
{
    lcg g{seed};
    std::vector<int32_t> a(size_t(w) * h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int v = 300 + 2 * i + j + (i > w / 2 ? 250 : 0) + g.uniform(-20, 20);
            int roll = g.uniform(0, 999);
            a[j * w + i] = roll < 60 ? -1 : roll < 80 ? 0 : v;
        }
    for (int j = h / 3; j < h / 3 + 6 && j < h; j++)  // a masked block
        for (int i = 4; i < 12 && i < w; i++) a[j * w + i] = -1;
    return a;
}

// The same with few holes, so that most windows are far from any steep
// pixel and take the 11 x 11 mean: a frame large enough for threads.
std::vector<int32_t> sparse_holes_image(int w, int h, uint64_t seed)
{
    lcg g{seed};
    std::vector<int32_t> a(size_t(w) * h);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            int v = 3000 + i / 4 + j / 8 + (i > w / 2 ? 600 : 0) + g.uniform(-20, 20);
            int roll = g.uniform(0, 9999);
            a[j * w + i] = roll < 3 ? -1 : roll < 5 ? 0 : v;
        }
    for (int j = h / 3; j < h / 3 + 6; j++)
        for (int i = 40; i < 52; i++) a[j * w + i] = -1;
    return a;
}

// Image passes take every thread of the team while it lives, whatever the
// machine's load, as with "-parallel".
struct all_threads {
    int before = parallel;
    all_threads() { parallel = 1; }
    ~all_threads() { parallel = before; }
};

// Runs f on one thread of a two-thread team, where a nested region gets one
// thread however many it asks for: a team smaller than asked, as
// OMP_THREAD_LIMIT or OMP_DYNAMIC may give at any region.
template <class F>
void in_a_smaller_team(F f)
{
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
#pragma omp parallel num_threads(2)
#pragma omp single
    f();
    omp_set_max_active_levels(levels);
}

std::vector<int32_t> smooth_with_qelm(const std::vector<int32_t>& a, int w, int h)
{
    std::vector<int32_t> g(a.size(), 12345), out(a.size(), 12345);
    gradient_map(a.data(), w, h, g.data());
    adaptive_smooth(a.data(), w, h, g.data(), out.data());
    return out;
}

TEST(BackgroundSmoothing, MatchesNumpyReference)
{
    struct shape {
        int w, h;
        uint64_t seed;
        bool sparse;
    } shapes[] = {{64, 48, 1, false}, {5, 7, 2, false}, {97, 3, 3, false}, {120, 80, 4, false},
                  // rows cut among threads, each with its own band
                  {700, 420, 5, false}, {700, 420, 6, true}};
    all_threads team;
    for (const shape& s : shapes) {
        std::vector<int32_t> a = s.sparse ? sparse_holes_image(s.w, s.h, s.seed) : random_image(s.w, s.h, s.seed);
        std::vector<int32_t> ref = reference<int32_t>("smooth", s.w, s.h, a);
        ASSERT_EQ(ref.size(), a.size());
        std::vector<int32_t> out = smooth_with_qelm(a, s.w, s.h);
        int differ = 0;
        for (size_t k = 0; k < a.size(); k++) differ += out[k] != ref[k];
        EXPECT_EQ(differ, 0) << s.w << "x" << s.h;
    }
}

TEST(BackgroundSmoothing, FlatImageAndLonePixels)
{
    const int w = 30, h = 20;
    std::vector<int32_t> flat(w * h, 500), g(w * h, 1);
    gradient_map(flat.data(), w, h, g.data());
    for (int32_t v : g) EXPECT_EQ(v, 0);
    EXPECT_EQ(smooth_with_qelm(flat, w, h), flat);

    std::vector<int32_t> lone(w * h, -1);
    lone[5 * w + 7] = 321;
    EXPECT_EQ(smooth_with_qelm(lone, w, h), lone);  // the only valid pixel of every window keeps its value
    // A level of 100 beside a -1 pixel: the difference spans the -1.
    std::vector<int32_t> edge = {100, 100, -1};
    std::vector<int32_t> edge_g(3);
    gradient_map(edge.data(), 3, 1, edge_g.data());
    EXPECT_EQ(edge_g[1], 1010);
}

TEST(BackgroundSmoothing, WiderImageGrowsTheCache)
{
    for (int w : {16, 200, 40}) {
        std::vector<int32_t> a = random_image(w, 12, uint64_t(w));
        EXPECT_EQ(smooth_with_qelm(a, w, 12), reference<int32_t>("smooth", w, 12, a)) << w;
    }
}

TEST(RadialShells, MatchNumpyBincount)
{
    struct shape {
        int w, h, cx, cy;
        uint64_t seed;
    } shapes[] = {{80, 60, 40, 30, 5}, {50, 50, -20, 70, 6}, {33, 17, 0, 0, 7},
                  // large enough that the shells are cut among threads
                  {640, 480, 300, 200, 8}, {600, 450, -150, 500, 9}, {700, 400, 350, -900, 10}};
    all_threads team;
    for (const shape& s : shapes) {
        std::vector<int32_t> b = random_image(s.w, s.h, s.seed);
        lcg g{s.seed};
        for (int32_t& v : b)
            if (v > 0 && g.uniform(0, 99) == 0) v *= 20;  // outliers for the clipping
        std::vector<double> ref = reference<double>(
            "radial", s.w, s.h, b, std::to_string(s.cx) + " " + std::to_string(s.cy));
        ASSERT_EQ(ref.size(), size_t(max_shell_radius + 1));
        std::vector<double> shells(max_shell_radius + 1, -1.0), in_fewer(max_shell_radius + 1, -1.0);
        radial_shell_means(b.data(), s.w, s.h, s.cx, s.cy, shells.data());
        in_a_smaller_team([&] { radial_shell_means(b.data(), s.w, s.h, s.cx, s.cy, in_fewer.data()); });
        for (size_t r = 0; r < shells.size(); r++) EXPECT_DOUBLE_EQ(shells[r], ref[r]) << "shell " << r;
        // bincount adds each shell's values in pixel order, as every pass
        // does however the shells are cut among threads and whatever team
        // runs them: the same doubles.
        int differ = 0, differ_in_fewer = 0;
        for (size_t r = 0; r < shells.size(); r++) {
            differ += shells[r] != ref[r];
            differ_in_fewer += in_fewer[r] != ref[r];
        }
        EXPECT_EQ(differ, 0) << s.w << "x" << s.h;
        EXPECT_EQ(differ_in_fewer, 0) << s.w << "x" << s.h << " in a team smaller than asked";
    }
}

TEST(RadialShells, StepsAlongARowMeetTheRoundedDistance)
{
    // Rows near and far from the centre, columns across every shell an image can have.
    for (int64_t dy : {0, 1, 2, 7, 100, 2895, 5000, 8191, 8192}) {
        int64_t s = shell_of(9000, dy);
        for (int64_t dx = 9000; dx >= -9000; dx--) {
            s = step_shell(s, dx * dx + dy * dy);
            ASSERT_EQ(s, shell_of(dx, dy)) << dx << "," << dy;
        }
    }
}

}  // namespace
