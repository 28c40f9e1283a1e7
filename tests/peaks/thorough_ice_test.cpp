// The thorough search's measurement of analytic spots, and the ice-ring
// filter on radial profiles with and without a step.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/run_modes.h"
#include "peak_support.h"
#include "peaks/ice_rings.h"
#include "peaks/peak_search.h"

namespace {

// Share of a unit Gaussian of width sigma about centre within pixel i.
double pixel_share(int i, double centre, double sigma)
{
    const double k = 1.0 / (sigma * std::sqrt(2.0));
    return 0.5 * (std::erf((i + 0.5 - centre) * k) - std::erf((i - 0.5 - centre) * k));
}

// A spot of total counts over a flat background, integrated over each pixel.
struct analytic_spot {
    double cx, cy, sigma, total;
    int32_t background;
    double excess(int x, int y) const { return total * pixel_share(x, cx, sigma) * pixel_share(y, cy, sigma); }
};

peak_test::image spot_image(const analytic_spot& s, int side)
{
    peak_test::image im(side, side, s.background);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) im.at(x, y) += int32_t(std::lround(s.excess(x, y)));
    return im;
}

// The I/sigma of the spot's counts over the pixels of the rings 0..24 about
// its nearest pixel, against the Poisson noise of spot and background. The
// rings miss some pixels (the centre's diagonal neighbours among them), so
// this measures less than the spot's whole integral.
double analytic_isigma(const analytic_spot& s)
{
    const int X = int(std::lround(s.cx)), Y = int(std::lround(s.cy));
    double counts = 0;
    int pixels = 0;
    for (int r = 0; r < circle_table_radii; r++)
        for (int p = 0; p < qelm_ncircle[r]; p++, pixels++)
            counts += s.excess(X + qelm_circle[r][p].x, Y + qelm_circle[r][p].y);
    return counts / std::sqrt(counts + 2.0 * s.background * pixels);
}

TEST(ThoroughSearch, AnAnalyticSpotIsMeasuredWithinFivePercent)
{
    peak_test::search_settings({0, 0, 0});
    init_circle_tables();
    const analytic_spot spots[] = {
        {40.3, 39.6, 1.2, 20000, 100}, {40.45, 40.1, 0.8, 5000, 40}, {39.7, 40.2, 2.0, 100000, 400},
        {40.0, 40.0, 1.5, 3.0e9, 1000},  // bright: ring sums beyond 32 bits
    };
    for (const analytic_spot& s : spots) {
        SCOPED_TRACE(testing::Message() << "sigma " << s.sigma << " total " << s.total);
        peak_test::image im = spot_image(s, 80);
        ovf_value = INT32_MAX;
        peak_record* list = nullptr;
        ASSERT_EQ(dps_peaksearch_full(im.v.data(), 80, 80, 0, 5, 1, 5.0, &list), 1);
        ASSERT_EQ(list, peak_list);
        EXPECT_NEAR(list[0].column, s.cx, 0.5);
        EXPECT_NEAR(list[0].row, s.cy, 0.5);
        EXPECT_EQ(std::lround(list[0].column), std::lround(s.cx));
        EXPECT_EQ(std::lround(list[0].row), std::lround(s.cy));
        EXPECT_EQ(list[0].background, float(s.background));
        const double expected = analytic_isigma(s);
        EXPECT_NEAR(list[0].isigma / expected, 1.0, 0.05) << list[0].isigma << " vs " << expected;
    }
}

TEST(ThoroughSearch, AFlatTopGivesOneRecord)
{
    peak_test::search_settings({0, 0, 0});
    init_circle_tables();
    struct plateau {
        int x0, y0, w, h, spacing;
    };
    for (const plateau& p : {plateau{40, 40, 2, 2, 3}, plateau{40, 40, 3, 3, 5}, plateau{38, 41, 4, 2, 5},
                             plateau{40, 40, 1, 3, 9}}) {
        SCOPED_TRACE(testing::Message() << p.w << " x " << p.h << ", spacing " << p.spacing);
        peak_test::image im(80, 80, 100);
        for (int y = p.y0; y < p.y0 + p.h; y++)
            for (int x = p.x0; x < p.x0 + p.w; x++) im.at(x, y) = 2000;
        ASSERT_EQ(dps_peaksearch_full(im.v.data(), 80, 80, 0, p.spacing, 1, 5.0, nullptr), 1);
        EXPECT_NEAR(peak_list[0].column, p.x0 + (p.w - 1) / 2.0, 0.5);
        EXPECT_NEAR(peak_list[0].row, p.y0 + (p.h - 1) / 2.0, 0.5);
        EXPECT_GT(peak_list[0].isigma, 5.0f);
    }
}

// A 400 x 400 image about a beam at (200, 200): 1000 counts with uniform
// noise of +-20, plus step x (r - a) for the radii r = a..a+3 and 3 step
// beyond, so that exactly the gradients a, a+1 and a+2 stand out. (A step
// below radius 8 goes unseen: the centre bin's profile of 0 widens the
// spread of the first windows so much that the step stays inside it.)
peak_test::image radial_image(int a, int step)
{
    peak_test::image im(400, 400, 0);
    uint32_t seed = 2024;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 400; x++) {
            seed = seed * 1664525u + 1013904223u;
            const int r = int(std::sqrt(double((x - 200) * (x - 200) + (y - 200) * (y - 200))) + 0.5);
            im.at(x, y) = 1000 + int(seed >> 24) % 41 - 20 + step * std::min(std::max(r - a, 0), 3);
        }
    return im;
}

std::vector<int> flagged()
{
    std::vector<int> radii;
    for (int r = 0; r < ice_ring_table_size; r++)
        if (ice_ring_radii[r]) radii.push_back(r);
    return radii;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int r = from; r <= to; r++) v.push_back(r);
    return v;
}

TEST(IceRings, AStepFlagsTheTwentyOneRadiiAboutItsMiddle)
{
    peak_test::search_settings({1, 0, 1});
    beam_x_px = beam_y_px = 200.4;  // truncated to 200
    struct step_case {
        int a;
        std::vector<int> radii;
    };
    for (const step_case& c : {step_case{120, range(111, 131)}, step_case{60, range(51, 71)},
                               step_case{8, range(0, 19)}, step_case{250, range(241, 261)}}) {
        SCOPED_TRACE(c.a);
        peak_test::image im = radial_image(c.a, 100);
        find_ice_rings(im.v.data(), 400, 400);
        EXPECT_EQ(flagged(), c.radii);
    }
    // A flat image flags nothing, and leaves nothing of the last call standing.
    peak_test::image flat = radial_image(0, 0);
    find_ice_rings(flat.v.data(), 400, 400);
    EXPECT_EQ(flagged(), std::vector<int>());
    peak_test::image constant(400, 400, 1000);
    ice_ring_radii[100] = 1;
    find_ice_rings(constant.v.data(), 400, 400);
    EXPECT_EQ(flagged(), std::vector<int>());
}

TEST(RingGrowth, ACentreBelowTheBackgroundEndsOnRingZero)
{
    peak_test::search_settings({0, 0, 0});
    init_circle_tables();
    peak_test::image im(60, 60, 10);
    im.at(30, 30) = 5;
    float background = 0;
    int overloads = -1;
    EXPECT_EQ(ring_growth_isigma(im.v.data(), 60, 60, 30, 30, &background), 0.0);
    EXPECT_EQ(background, 10.0f);
    // The counting form keeps the stopping pixel: N = 1, S = 5.
    EXPECT_DOUBLE_EQ(ring_growth_isigma_ovf(im.v.data(), 60, 60, 30, 30, &background, 65000, &overloads),
                     (5.0 - 10.0) / std::sqrt(15.0));
    EXPECT_EQ(overloads, 0);
}

// The records of a search as numbers, in list order.
std::vector<float> records(int n)
{
    std::vector<float> v;
    for (int k = 0; k < n; k++)
        v.insert(v.end(), {peak_list[k].row, peak_list[k].column, peak_list[k].isigma, peak_list[k].background});
    return v;
}

TEST(ThoroughSearch, AllThreadsFindTheRecordsOfOne)
{
    init_circle_tables();
    // Large enough that the scan's rows and the records are cut among
    // threads: noise, a lattice of spots close enough in rows that every cut
    // falls among spots a spacing apart, some pairs within the spacing, and
    // module gaps of 0 that the zero-pixel test avoids.
    const int w = 700, h = 500;
    peak_test::image im(w, h, 0);
    uint32_t seed = 77;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int32_t& v : im.v) v = 100 + int(next() % 31) - 15;
    for (int y = 6; y < h - 6; y += 7)
        for (int x = 8 + (y % 3) * 4; x < w - 8; x += 23) {
            const double cx = x + (next() % 10) / 10.0, cy = y + (next() % 10) / 10.0;
            im.spot(cx, cy, 300 + next() % 5000, 0.8 + (next() % 8) / 10.0);
            if (next() % 4 == 0) im.spot(cx + 3, cy + 2 + next() % 3, 300 + next() % 3000, 1.0);
        }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (x % 233 >= 228 || y % 167 >= 163) im.at(x, y) = 0;
    for (peak_search_switches switches : {peak_search_switches{0, 1, 0}, peak_search_switches{0, 0, 0}})
        for (int overload_mode : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "avoid zero " << switches.avoid_zero_pixels << ", overloads "
                                            << overload_mode);
            peak_test::search_settings(switches);
            ovf_value = 15000;
            const int before = parallel, team = omp_get_max_threads();
            parallel = 1;  // every thread of the team, whatever the load
            const int n = dps_peaksearch_full(im.v.data(), w, h, 0, 5, overload_mode, 5.0, nullptr);
            const std::vector<float> threaded = records(n);
            parallel = 0;
            omp_set_num_threads(1);
            const int one = dps_peaksearch_full(im.v.data(), w, h, 0, 5, overload_mode, 5.0, nullptr);
            omp_set_num_threads(team);
            parallel = before;
            EXPECT_GT(n, 500);
            EXPECT_EQ(n, one);
            EXPECT_EQ(threaded, records(one));
        }
}

TEST(RingGrowth, TheBackgroundIsTheUpperMedianOfTheSortedBox)
{
    peak_test::search_settings({0, 0, 0});
    init_circle_tables();
    const int w = 90, h = 70;
    peak_test::image im(w, h, 0);
    uint32_t seed = 5;
    for (int32_t& v : im.v) v = int((seed = seed * 1664525u + 1013904223u) >> 24) % 400 - 60;
    // The box as the spot's surroundings: 49 x 49 about (x, y), its centre 5 x
    // 5 and the pixels off the image 0.
    auto expected = [&](int x, int y) {
        std::vector<int32_t> box;
        for (int dy = -24; dy <= 24; dy++)
            for (int dx = -24; dx <= 24; dx++) {
                const int px = x + dx, py = y + dy;
                const bool off = px < 0 || py < 0 || px >= w || py >= h || (std::abs(dx) <= 2 && std::abs(dy) <= 2);
                box.push_back(off ? 0 : im.at(px, py));
            }
        std::sort(box.begin(), box.end());
        const int first = int(std::upper_bound(box.begin(), box.end(), minval) - box.begin());
        const int32_t b = first < int(box.size()) ? box[(first + box.size()) / 2] : box.back();
        return b < 1 ? 1.0f : float(b);
    };
    struct place {
        int x, y, minval;
    } places[] = {{45, 35, -100}, {45, 35, 0}, {45, 35, 150}, {3, 4, -1}, {88, 2, 0}, {60, 68, 120}, {45, 35, 400}};
    for (const place& p : places) {
        minval = p.minval;
        float background = -1;
        ring_growth_isigma(im.v.data(), w, h, p.x, p.y, &background);
        EXPECT_EQ(background, expected(p.x, p.y)) << p.x << "," << p.y << " minval " << p.minval;
    }
    minval = 0;
}

TEST(IceRings, AFarBeamWarnsAndFlagsNothing)
{
    peak_test::search_settings({1, 0, 1});
    peak_test::image im(100, 100, 50);
    for (double b : {-10000.0, 1e300}) {
        beam_x_px = beam_y_px = b;
        ice_ring_radii[5] = 1;
        testing::internal::CaptureStderr();
        find_ice_rings(im.v.data(), 100, 100);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("WARNING: Radius Too Large: "), std::string::npos);
        EXPECT_NE(said.find("WARNING: Check the Beam Center (Edit->Settings)\n"), std::string::npos);
        EXPECT_NE(said.find("WARNING: Beam Center: "), std::string::npos);
        for (int r = 0; r < ice_ring_table_size; r++) ASSERT_EQ(ice_ring_radii[r], 0) << r;
    }
}

}  // namespace
