// Classification of a spot's residual box into peak and background pixels,
// and the robust box statistics of the spot masks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "background/estimate.h"
#include "background/patch_stats.h"
#include "core/display_settings.h"
#include "core/image.h"
#include "tests/background/reference.h"

using bg_test::lcg;

namespace {

// The n x n values are normal noise around 0 with the given sigma, rounded to the nearest integer.
// The seed fixes them, so the expected flags below hold on every run.
std::vector<int32_t> noise_box(int n, uint64_t seed, double sigma)
{
    lcg g{seed};
    std::vector<int32_t> box(size_t(n) * n);
    for (int32_t& v : box) v = int32_t(std::lround(sigma * g.normal()));
    return box;
}

// The flags go in as 0 and must all come back as 1, so the box is classified even when the return
// value of -1 says that no peak was found.
TEST(PatchStatistics, NoiseHoldsNoReflection)
{
    for (uint64_t seed : {11u, 12u, 13u}) {
        std::vector<int32_t> box = noise_box(21, seed, 3.0), flags(box.size(), 0);
        EXPECT_EQ(patch_statistics(box.data(), 21, 21, flags.data(), 0), -1) << seed;
        for (int32_t f : flags) EXPECT_EQ(f, 1);
    }
}

// The spot is 600 high with a sigma of 1.5 pixels, on noise of sigma 2. At the corners of the
// central 3 x 3 pixels it still adds 600 * exp(-2 / 4.5), about 384, so those nine must be peak
// pixels.
TEST(PatchStatistics, GaussianSpotIsACompactSetOfPeakPixels)
{
    const int n = 21, c = n / 2;
    std::vector<int32_t> box = noise_box(n, 21, 2.0), flags(box.size(), 0);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            box[j * n + i] += int32_t(600 * std::exp(-((i - c) * (i - c) + (j - c) * (j - c)) / (2 * 1.5 * 1.5)));
    EXPECT_EQ(patch_statistics(box.data(), n, n, flags.data(), 0), 1);
    int peaks = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            if (std::abs(i - c) <= 1 && std::abs(j - c) <= 1) {
                EXPECT_EQ(flags[j * n + i], 2) << i << "," << j;
            }
            if (flags[j * n + i] != 2) continue;
            peaks++;
            // At a distance of 6 pixels the spot adds 600 * exp(-8), about 0.2, which truncates to
            // 0. A peak pixel farther out could only be noise.
            EXPECT_LE((i - c) * (i - c) + (j - c) * (j - c), 36) << i << "," << j;
        }
    EXPECT_GE(peaks, 9);
}

// One side over the limit is enough for refusal. The flags start at 7, which is neither the
// background flag 1 nor the peak flag 2, so any write to them before the size check would show.
TEST(PatchStatistics, BoxLargerThan64IsRefused)
{
    std::vector<int32_t> box(65 * 10, 5), flags(box.size(), 7);
    testing::internal::CaptureStderr();
    EXPECT_EQ(patch_statistics(box.data(), 65, 10, flags.data(), 0), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: background box too large (65 x 10). Max is 64 x 64.\n");
    for (int32_t f : flags) EXPECT_EQ(f, 7);
}

// With one pixel there is no surrounding background to compare with, and the result is a peak for
// positive, zero and strongly negative values alike.
TEST(PatchStatistics, SinglePixelBoxIsAPeak)
{
    for (int32_t v : {50, 0, -99999}) {
        int32_t flag = 0;
        EXPECT_EQ(patch_statistics(&v, 1, 1, &flag, 0), 1) << v;
        EXPECT_EQ(flag, 2) << v;
    }
}

// Index 4 is the centre of the 3 x 3 box; 1, 3, 5 and 7 share a side with it, while 0, 2, 6 and 8
// touch it only at a corner.
TEST(PatchStatistics, GapFillingNeedsAllFourNeighbours)
{
    struct gap_case {
        const char* name;
        std::vector<int> seeds;  // indices of a 3 x 3 box flagged 2
        int centre;              // the centre's flag afterwards
    } cases[] = {
        {"four neighbours", {1, 3, 5, 7}, 2},
        {"three neighbours", {1, 3, 5}, 1},
        {"corners only", {0, 2, 6, 8}, 1},
    };
    for (const gap_case& c : cases) {
        std::vector<int32_t> flags(9, 1);
        for (int k : c.seeds) flags[k] = 2;
        fill_peak_gaps(flags.data(), 3, 3);
        EXPECT_EQ(flags[4], c.centre) << c.name;
    }
}

// Smoothing leaves the no-data pixel out of the sum and the count, and adds half the count, 3 / 2
// = 1, to round. Each window here covers the whole 2 x 2 box, so every valid pixel becomes 2.
TEST(PatchStatistics, SmoothingAndNeighbourMeans)
{
    const int32_t residual[] = {1, 2, patch_no_data, 2};
    int32_t smoothed[4];
    smooth_patch(residual, smoothed, 2, 2);
    EXPECT_EQ(smoothed[0], 2);  // (5 + 1) / 3
    EXPECT_EQ(smoothed[2], patch_no_data);
    peak_candidate c{0, 0, 0, 0};
    neighbour_mean(smoothed, 2, 2, c);
    // Unlike the smoothing, the neighbour mean takes patch_no_data as an ordinary number: the
    // three neighbours of (0, 0) are 2, the marker and 2, and the divisor stays 3.
    EXPECT_EQ(c.neighbour_mean, int32_t(std::trunc((2.0 + patch_no_data + 2.0) / 3 + 0.5)));
    const int32_t negative[] = {-3, -4};
    smooth_patch(negative, smoothed, 2, 1);
    EXPECT_EQ(smoothed[0], -3);  // (-7 + 1) / 2, truncated toward zero
}

// The values used are 4, 4, 4 and 10, with mean 5.5. Their deviations of -1.5 and 4.5 cube to
// -3.375 and 91.125, so skew is the plain third central moment, 20.25, not divided by the cube of
// sigma.
TEST(PatchStatistics, MomentsUseOnlyPositiveValues)
{
    const int32_t values[] = {4, 4, 4, -99999, 0, 10};
    value_moments m = patch_moments(values, 6);
    ASSERT_TRUE(m.exists);
    EXPECT_EQ(m.n, 4);
    EXPECT_DOUBLE_EQ(m.mean, 5.5);
    EXPECT_DOUBLE_EQ(m.skew, (3 * -3.375 + 91.125) / 4);
    const int32_t none[] = {0, -1};
    EXPECT_FALSE(patch_moments(none, 2).exists);
}

// The statistics depend on the globals minval and ovf_value, so both are set before each test and
// put back to the same values for whatever test follows in the binary.
class ClippedMeanSigma : public testing::Test {
protected:
    void SetUp() override { minval = -1, ovf_value = 65000; }
    void TearDown() override { minval = -1, ovf_value = 65000; }
};

TEST_F(ClippedMeanSigma, Table)
{
    struct box_case {
        const char* name;
        std::vector<int32_t> box;
        double mean, sigma, tolerance;  // expected within tolerance
    };
    std::vector<int32_t> sevens(spot_box_pixels, 7), invalid(spot_box_pixels, -1), single(spot_box_pixels, -1),
        overloads(spot_box_pixels, 70000), noise(spot_box_pixels), spot(spot_box_pixels);
    // One valid value has no spread, so it must end in the same zeros as a box with nothing valid.
    single[100] = 42;
    lcg g{31};
    for (int32_t& v : noise) v = int32_t(std::lround(1000 + 10 * g.normal()));
    spot = noise;
    // 50000 is below the overload limit of 65000, so the validity limits let the streak through
    // and only the clipping can remove it.
    for (int k = 1190; k < 1210; k++) spot[k] = 50000;  // a bright streak is clipped away
    box_case cases[] = {
        {"all equal: sigma 0 keeps nothing", sevens, 0, 0, 0},
        {"nothing valid", invalid, 0, 0, 0},
        {"overloads only", overloads, 0, 0, 0},
        {"a single valid value", single, 0, 0, 0},
        {"noise", noise, 1000, 10, 1.5},
        {"noise with a bright streak", spot, 1000, 10, 1.5},
    };
    for (const box_case& c : cases) {
        // Starting from -1 shows that the zeros of the first four cases are really written. Their
        // tolerance of 0 demands exact equality.
        double mean = -1, sigma = -1;
        clipped_mean_sigma(c.box.data(), &mean, &sigma);
        EXPECT_NEAR(mean, c.mean, c.tolerance) << c.name;
        EXPECT_NEAR(sigma, c.sigma, c.tolerance) << c.name;
    }
}

}  // namespace
