/*
 * Runs the serial and the OpenMP forms of the image statistics and of the overflow count on the
 * same pixels and demands equal results for 1, 2, 3 and 8 threads. run_statistics collects the
 * numbers and the text printed to stderr, so reported positions are compared too. The routines
 * also depend on global settings such as image_nx, verbose and parallel, which the fixture resets
 * around each test.
 */
#include "core/statistics_par.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/after_load.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "core/raw_layout.h"
#include "core/run_modes.h"
#include "core/statistics.h"
#include "core/window_start.h"
#include "tests/core/resets.h"

namespace {

struct stats_result {
    int32_t lo, hi;
    float mean, sigma;
    std::string report;
};

// sigma_in matters as input: with 0 no sigma is requested and the field stays 0, while the
// equality test passes 1 to have it computed. Positions of the extremes are returned only in the
// captured text.
stats_result run_statistics(const std::vector<int32_t>& data, bool use_parallel, float sigma_in)
{
    stats_result r{0, 0, 0.0f, sigma_in, ""};
    testing::internal::CaptureStderr();
    if (use_parallel)
        image_statistics_par(data.data(), int64_t(data.size()), &r.lo, &r.hi, &r.mean, &r.sigma);
    else
        image_statistics(data.data(), int64_t(data.size()), &r.lo, &r.hi, &r.mean, &r.sigma);
    r.report = testing::internal::GetCapturedStderr();
    return r;
}

// Images of several shapes whose extremes repeat, so first positions matter.
std::vector<std::vector<int32_t>> sample_images(std::vector<int>& widths)
{
    std::mt19937 rng(7);
    std::vector<std::vector<int32_t>> images;
    const int shapes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {7, 5}, {37, 29}, {513, 301}};
    for (const auto& s : shapes) {
        std::vector<int32_t> img(size_t(s[0]) * s[1]);
        std::uniform_int_distribution<int32_t> value(-2, 40);
        for (auto& v : img) v = value(rng);
        images.push_back(img);
        widths.push_back(s[0]);
    }
    images.push_back(std::vector<int32_t>(1000, 17));  // all equal: extremes at 0,0
    widths.push_back(40);
    std::vector<int32_t> wide(4096);
    // Three neighbours add up to -2147483647, and the 4096 pixels to -1364 times 2147483647, far
    // outside 32 bits.
    for (size_t i = 0; i < wide.size(); i++) wide[i] = int32_t(i % 3 == 0 ? INT32_MAX : INT32_MIN + 1);
    images.push_back(wide);  // the sum needs 64 bits in every thread
    widths.push_back(64);
    // Longer than several of the runs threads take in turn, its extremes
    // repeating in later runs than the one of their first place.
    std::vector<int32_t> runs(5 * 65536 + 17, 5);
    // Counted in stretches of 65536 pixels, -3 lies in stretches 2, 3 and 4 at offsets 5, 3 and 1.
    // The first place, 131077, thus has the largest offset, so comparing offsets alone would pick
    // the wrong one.
    for (size_t at : {size_t(131077), size_t(196611), size_t(262145)}) runs[at] = -3;
    for (size_t at : {size_t(70000), size_t(300000), size_t(327696)}) runs[at] = 80;
    images.push_back(runs);
    widths.push_back(1000);
    return images;
}

class ParallelStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The thread count belongs to OpenMP, not to the core settings, so reset_core_state can't
        // bring it back.
        saved_threads = omp_get_max_threads();
        reset_core_state();
        standalone_mode = 1;
    }
    void TearDown() override
    {
        omp_set_num_threads(saved_threads);
        reset_core_state();
    }
    int saved_threads = 1;
};

}  // namespace

TEST_F(ParallelStatistics, EqualsSerialForAnyThreadCount)
{
    std::vector<int> widths;
    auto images = sample_images(widths);
    for (int v : {0, 1}) {
        verbose = v;
        for (size_t k = 0; k < images.size(); k++) {
            // The routines get only a pixel count; the width turns an index into the reported
            // column and row.
            image_nx = widths[k];
            stats_result serial = run_statistics(images[k], false, 1.0f);
            for (int threads : {1, 2, 3, 8}) {
                omp_set_num_threads(threads);
                stats_result par = run_statistics(images[k], true, 1.0f);
                std::string what = "image " + std::to_string(k) + " threads " +
                                   std::to_string(threads) + " verbose " + std::to_string(v);
                EXPECT_EQ(par.lo, serial.lo) << what;
                EXPECT_EQ(par.hi, serial.hi) << what;
                // Mean and sigma are compared without a tolerance: splitting the pixels among
                // threads may not change even the last bit.
                EXPECT_EQ(par.mean, serial.mean) << what;
                EXPECT_EQ(par.sigma, serial.sigma) << what;
                EXPECT_EQ(par.report, serial.report) << what;
            }
        }
    }
}

TEST_F(ParallelStatistics, ImageStatisticsHandsOverWithParallelSet)
{
    std::vector<int32_t> data = {5, -1, 9, 9, -1, 3};
    verbose = 1;
    image_nx = 3;
    omp_set_num_threads(3);
    stats_result serial = run_statistics(data, false, 0.0f);
    parallel = 1;
    // Same serial entry point as before; only the parallel setting differs now.
    stats_result handed = run_statistics(data, false, 0.0f);
    EXPECT_EQ(handed.report, serial.report);
    // With width 3, -1 stands at indices 1 and 4 and 9 at indices 2 and 3. The first of each is
    // reported: 1,0 and 2,0.
    EXPECT_EQ(handed.report, "MinI: -1 at 1,0\nMaxI: 9 at 2,0\n# of -1 pixels: 2\n# of -2 pixels: 0\n");
    EXPECT_EQ(handed.sigma, 0.0f);  // no request, nothing written

    // The parallel form leaves the sigma of an empty image alone.
    stats_result empty = run_statistics({}, true, 4.0f);
    EXPECT_EQ(empty.lo, 0);
    EXPECT_EQ(empty.mean, 0.0f);
    EXPECT_EQ(empty.sigma, 4.0f);
}

TEST_F(ParallelStatistics, OverflowCountEqualsSerialForAnyThreadCount)
{
    std::mt19937 rng(11);
    const int shapes[][2] = {{1, 1}, {1, 12}, {12, 1}, {2, 2}, {2, 9}, {3, 3}, {64, 37}, {257, 131}};
    for (const auto& s : shapes) {
        for (int density : {10, 45, 90}) {
            std::vector<int32_t> img(size_t(s[0]) * s[1]);
            std::uniform_int_distribution<int> pct(0, 99);
            // One draw decides whether the pixel overflows, a second gives its value: density 10
            // puts about one pixel in ten at 65000 to 65099, the limit itself included, and the
            // rest at 0 to 99.
            for (auto& v : img) v = pct(rng) < density ? 65000 + pct(rng) : pct(rng);
            int32_t count = -1, spots = -1;
            count_overflows(img.data(), s[0], s[1], 65000, &count, &spots);
            // Up to 8 threads also meet images with fewer rows or columns than threads, down to a
            // single pixel.
            for (int threads : {1, 2, 3, 8}) {
                omp_set_num_threads(threads);
                int32_t pc = -1, ps = -1;
                count_overflows_par(img.data(), s[0], s[1], 65000, &pc, &ps);
                EXPECT_EQ(pc, count) << s[0] << "x" << s[1] << " threads " << threads;
                EXPECT_EQ(ps, spots) << s[0] << "x" << s[1] << " threads " << threads;
            }
        }
    }
}
